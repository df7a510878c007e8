// Text drawn downwards: its font, centring, accelerator underline, ellipsis and clipping.
#include "toolbars/VerticalText.h"

#include "ToolbarsTestSupport.h"

#include "platform/ui/Gdi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovrel::toolbars {
namespace {

using namespace ovrel::ui;
using testing::MemoryCanvas;

// Records each TextOut call, with the DC's text alignment at that moment, and each Underline call.
// It then passes every call on to the base painter, so the canvas is still drawn on. Tests read
// Texts and Lines to check positions and strings without looking at pixels.
class RecordingPainter final : public TVerticalTextPainter {
public:
    using TVerticalTextPainter::TVerticalTextPainter;
    struct Output {
        int X;
        int Y;
        std::string Text;
        UINT Align;
    };
    struct Line {
        int X;
        int Y1;
        int Y2;
    };
    void TextOut(int x, int y, std::string_view text) override
    {
        // The alignment is read during the call because DrawVerticalText sets it only while
        // drawing. A later check on the DC expects the old alignment to be back.
        Texts.push_back({x, y, std::string(text), GetTextAlign(GetDC())});
        TVerticalTextPainter::TextOut(x, y, text);
    }
    void Underline(int x, int y1, int y2) override
    {
        Lines.push_back({x, y1, y2});
        TVerticalTextPainter::Underline(x, y1, y2);
    }
    std::vector<Output> Texts;
    std::vector<Line> Lines;
};

class VerticalText : public ::testing::Test {
protected:
    // Selects the test font into the canvas DC and keeps the font it replaced for the destructor.
    // Builds the vertical font from the selected font once, reads its height and descent, and
    // keeps it for measuring. The DC's horizontal font is selected again at the end, so each test
    // starts as a caller would.
    VerticalText()
    {
        FFont.SetName("Tahoma");
        // A negative GDI height asks for a character height of 11 pixels rather than a cell
        // height, which the vertical font is expected to copy unchanged.
        FFont.SetHeight(-11);
        FOldFont = SelectObject(FCanvas.Dc(), FFont.GetHandle());
        FCanvas.Image().fill(Qt::white);
        HFONT vertical = CreateVerticalFont(FCanvas.Dc());
        HGDIOBJ old = SelectObject(FCanvas.Dc(), vertical);
        TEXTMETRIC metrics;
        GetTextMetrics(FCanvas.Dc(), &metrics);
        FTextHeight = metrics.tmHeight;
        FDescent = metrics.tmDescent;
        // Selects the vertical font only for the measurement and then restores whatever was
        // selected, so Width gives the same answer whichever font a test has left in the DC. For
        // text running downwards, cx is the length the text covers from top to bottom.
        FMeasure = [this, vertical](std::string_view text) {
            HGDIOBJ previous = SelectObject(FCanvas.Dc(), vertical);
            SIZE size;
            GetTextExtentPoint32(FCanvas.Dc(), text, &size);
            SelectObject(FCanvas.Dc(), previous);
            return static_cast<int>(size.cx);
        };
        FVertical = vertical;
        SelectObject(FCanvas.Dc(), old);
    }
    // The saved font is selected back first, because a GDI font should not be deleted while it is
    // still selected into a DC.
    ~VerticalText() override
    {
        SelectObject(FCanvas.Dc(), FOldFont);
        DeleteObject(FVertical);
    }
    int Width(std::string_view text) const { return FMeasure(text); }

    MemoryCanvas FCanvas{120, 240};
    toolkit::TFont FFont;
    HGDIOBJ FOldFont = nullptr;
    HFONT FVertical = nullptr;
    int FTextHeight = 0;
    int FDescent = 0;
    std::function<int(std::string_view)> FMeasure;
};

// An escapement and orientation of 2700 tenths of a degree turn the text to run downwards. The
// height must match the selected font's -11, while the face name is replaced by a TrueType face
// whatever face was selected.
TEST_F(VerticalText, TheFontRunsDownwardsInTheSameSize)
{
    FFont.SetName("MS Sans Serif");
    SelectObject(FCanvas.Dc(), FFont.GetHandle());
    HFONT vertical = CreateVerticalFont(FCanvas.Dc());
    LOGFONT made;
    ASSERT_TRUE(GetObject(vertical, made));
    EXPECT_EQ(made.lfEscapement, 2700);
    EXPECT_EQ(made.lfOrientation, 2700);
    EXPECT_EQ(made.lfOutPrecision, OUT_TT_ONLY_PRECIS);
    EXPECT_EQ(made.lfFaceName, "Arial");
    EXPECT_EQ(made.lfHeight, -11);
    DeleteObject(vertical);
}

// The rectangle is 30 wide and 200 tall. X centres the text's height across the 30 columns: with a
// text height of 13 it would be 10 + 17 / 2 = 18. Y centres the measured length of the caption,
// with the ampersand stripped, down the 200 rows. The underline runs beside the text, from the end
// of "Save " for the length of "A".
TEST_F(VerticalText, IsCentredWithTheAcceleratorUnderlinedBesideIt)
{
    RecordingPainter painter(FCanvas.Dc());
    const RECT rect{10, 20, 40, 220};
    DrawVerticalText(painter, "Save &As", rect, DT_CENTER);
    ASSERT_EQ(painter.Texts.size(), 1u);
    const RecordingPainter::Output& out = painter.Texts[0];
    EXPECT_EQ(out.Text, "Save As");
    // The text is written with TA_BOTTOM while drawing, and TA_TOP is what the DC holds once the
    // call returns.
    EXPECT_EQ(out.Align, TA_BOTTOM);
    EXPECT_EQ(out.X, 10 + (30 - FTextHeight) / 2);
    EXPECT_EQ(out.Y, 20 + (200 - Width("Save As")) / 2);
    ASSERT_EQ(painter.Lines.size(), 1u);
    // The underline column sits two pixels inside the descent, measured from the text's X.
    EXPECT_EQ(painter.Lines[0].X, out.X + FDescent - 2);
    EXPECT_EQ(painter.Lines[0].Y1, out.Y + Width("Save "));
    EXPECT_EQ(painter.Lines[0].Y2, out.Y + Width("Save ") + Width("A"));
    EXPECT_EQ(GetTextAlign(FCanvas.Dc()), TA_TOP) << "alignment restored";
}

// For each case: the caption given, the DT_ flags, the string that must reach TextOut, and whether
// exactly one underline is drawn.
struct PrefixRow {
    const char* name;
    const char* caption;
    UINT format;
    const char* drawn;
    bool underlined;
};

class VerticalTextPrefixes : public VerticalText, public ::testing::WithParamInterface<PrefixRow> {};

TEST_P(VerticalTextPrefixes, AmpersandsFollowTheFormat)
{
    const PrefixRow& row = GetParam();
    RecordingPainter painter(FCanvas.Dc());
    DrawVerticalText(painter, row.caption, RECT{0, 0, 30, 200}, row.format);
    ASSERT_EQ(painter.Texts.size(), 1u);
    EXPECT_EQ(painter.Texts[0].Text, row.drawn);
    EXPECT_EQ(painter.Texts[0].Y, 0) << "without DT_CENTER the text starts at the top";
    EXPECT_EQ(painter.Lines.size(), row.underlined ? 1u : 0u);
}

// A doubled ampersand draws one ampersand with no underline. DT_NOPREFIX keeps the caption as
// written. DT_HIDEPREFIX strips the marker but draws no underline. Without flags the marker is
// stripped and the letter after it is underlined. The row name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(Rows, VerticalTextPrefixes,
                         ::testing::Values(PrefixRow{"Escaped", "A&&B", 0, "A&B", false},
                                           PrefixRow{"NoPrefix", "A&B", DT_NOPREFIX, "A&B", false},
                                           PrefixRow{"HidePrefix", "&Save", DT_HIDEPREFIX, "Save", false},
                                           PrefixRow{"Underlined", "&Save", 0, "Save", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// With a height of 2, not even the ellipsis fits, yet one character is still kept in front of it.
TEST_F(VerticalText, AnEllipsisDropsWholeCharactersUntilTheTextFits)
{
    RecordingPainter painter(FCanvas.Dc());
    DrawVerticalText(painter, "Properties", RECT{0, 0, 30, 2}, DT_END_ELLIPSIS);
    ASSERT_EQ(painter.Texts.size(), 1u);
    EXPECT_EQ(painter.Texts[0].Text, "P...") << "under 3 pixels only the first character is left";

    const std::string caption = "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC&\xC3\x9F";  // ÄÖÜäöü&ß
    // The height is chosen so that the first three characters of the caption plus the ellipsis fit
    // with one pixel spare, and a fourth does not. The accelerator mark comes later in the
    // caption, so its character and its underline are both cut.
    const int height = Width("\xC3\x84\xC3\x96\xC3\x9C...") + 1;
    painter.Texts.clear();
    DrawVerticalText(painter, caption, RECT{0, 0, 30, height}, DT_END_ELLIPSIS);
    ASSERT_EQ(painter.Texts.size(), 1u);
    EXPECT_EQ(painter.Texts[0].Text, "\xC3\x84\xC3\x96\xC3\x9C...");
    EXPECT_TRUE(painter.Lines.empty()) << "the underlined character was dropped";
}

// Compares every pixel with a copy taken before drawing. Any changed pixel outside columns 40 to
// 69 and rows 20 to 59 fails at once, with its coordinates.
TEST_F(VerticalText, DrawsOnlyInsideItsRectangleUnlessToldNotToClip)
{
    const QImage before = FCanvas.Image().copy();
    // This overload takes the DC itself rather than a painter, so the result can only be read from
    // the pixels.
    DrawVerticalText(FCanvas.Dc(), "A very long caption indeed", RECT{40, 20, 70, 60}, 0);
    const QImage& after = FCanvas.Image();
    int inside = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (after.pixel(x, y) == before.pixel(x, y))
                continue;
            ASSERT_TRUE(x >= 40 && x < 70 && y >= 20 && y < 60) << x << "," << y;
            ++inside;
        }
    }
    EXPECT_GT(inside, 0);
    // With DT_NOCLIP the same long caption runs past the bottom of the 40-pixel-tall rectangle, so
    // more pixels change than were counted inside it.
    DrawVerticalText(FCanvas.Dc(), "A very long caption indeed", RECT{40, 20, 70, 60}, DT_NOCLIP);
    EXPECT_GT(FCanvas.CountChanged(before), inside) << "the rest of the caption below the rectangle";
    EXPECT_EQ(GetCurrentObject(FCanvas.Dc(), OBJ_FONT), FFont.GetHandle()) << "the DC's own font is back";
}

// An empty caption leaves TextOut uncalled, even with DT_CENTER.
TEST_F(VerticalText, AnEmptyCaptionDrawsNothing)
{
    RecordingPainter painter(FCanvas.Dc());
    DrawVerticalText(painter, "", RECT{0, 0, 30, 200}, DT_CENTER);
    EXPECT_TRUE(painter.Texts.empty());
}

}  // namespace
}  // namespace ovrel::toolbars
