// Views painting into windows, read back from the window's pixels: a new layout repaints through one bitmap,
// a single viewer repaints off-screen over the window's own background, the selection is painted last.
#include "ViewsTestSupport.h"

#include "platform/ui/SysTables.h"
#include "toolkit/Forms.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovrel::toolbars {
namespace {

using namespace ovrel::toolbars::testing;
using toolkit::TRect;

// A global, because viewers are created by the view from their viewer class and so cannot be
// handed the log. The fixture points it at its own Log and sets it back to null in its destructor,
// so a paint after the test writes nowhere.
std::vector<std::string>* PaintLog = nullptr;

// Writes its caption into PaintLog when painted.
class TRecordingViewer : public TTBItemViewer {
public:
    using TTBItemViewer::TTBItemViewer;
    // The caption is logged before painting, so the log's order is the order of the Paint calls.
    void Paint(toolkit::TCanvas* canvas, const TRect& clientRect, bool selected, bool pushed, bool emboss) override
    {
        if (PaintLog != nullptr)
            PaintLog->push_back(GetCaptionText());
        TTBItemViewer::Paint(canvas, clientRect, selected, pushed, emboss);
    }
};

// Makes every view that shows this item use a TRecordingViewer for it.
class TRecordingItem : public TTBCustomItem {
public:
    using TTBCustomItem::TTBCustomItem;
    [[nodiscard]] TTBItemViewerClass GetItemViewerClass(TTBView*) const override
    {
        return TTBItemViewerClass::Of<TRecordingViewer>();
    }
};

// Takes the red, green and blue channels of a COLORREF and drops the alpha bits, so the result
// compares equal with what Pixel returns.
QRgb Rgb(ui::COLORREF c) { return qRgb(ui::GetRValue(c), ui::GetGValue(c), ui::GetBValue(c)) & 0xFFFFFF; }

class ViewPainting : public ::testing::Test {
protected:
    // Places a 200-by-150 window in menu colour inside a form, adds three recording items and
    // attaches a view to the window, so the window paints through that view. Layout and a flush
    // follow, so each test starts with zero counts, an empty log and nothing left to paint.
    ViewPainting()
    {
        PaintLog = &Log;
        Form->SetBounds(0, 0, 400, 300);
        Window->SetParent(Form.get());
        Window->SetBounds(10, 10, 200, 150);
        Window->SetColor(toolkit::clMenu);
        for (const char* caption : {"&Open", "&Save", "E&xit"})
            AddChild<TRecordingItem>(Items.get(), caption);
        View.reset(TTBView::CreateView(TTBViewClass::Of<TTBView>(), nullptr, nullptr, Items.get(), Window, false, false,
                                       false));
        Window->View = View.get();
        Form->Show();
        View->EnsureLayout();
        FlushPaints();
    }
    // The window is detached from the view before the view is destroyed, so a later paint of the
    // window, which lives on with the form, cannot reach a freed view.
    ~ViewPainting() override
    {
        Window->View = nullptr;
        View.reset();
        PaintLog = nullptr;
    }

    // UpdateWindow carries out any pending paint at once. Only after that are the log and both
    // counters cleared.
    void FlushPaints()
    {
        ui::UpdateWindow(Window->GetHandle());
        Log.clear();
        Window->PaintsIntoGivenDC = 0;
        Window->ErasesIntoGivenDC = 0;
    }
    [[nodiscard]] QRgb Pixel(int x, int y) const
    {
        return ui::GetWindowImage(Window->GetHandle())->pixel(x, y) & 0xFFFFFF;
    }
    // GetUpdateRect returns FALSE when the window has no update region left.
    [[nodiscard]] bool Validated() const
    {
        ui::RECT update{};
        return ui::GetUpdateRect(Window->GetHandle(), &update, ui::FALSE) == ui::FALSE;
    }

    std::vector<std::string> Log;
    ItemPtr Items = MakeRoot();
    std::unique_ptr<toolkit::TForm> Form = std::make_unique<toolkit::TForm>(nullptr);
    // Created with the form as its owner and never deleted by the fixture itself.
    TViewWindow* Window = new TViewWindow(Form.get());
    std::unique_ptr<TTBView> View;
};

// Adding an item changes the layout. The whole window is then erased and painted once into a given
// DC, and every viewer is painted in item order.
TEST_F(ViewPainting, ANewLayoutRepaintsTheWholeWindowThroughOneBitmap)
{
    AddChild<TRecordingItem>(Items.get(), "&Print");
    EXPECT_EQ(Window->PaintsIntoGivenDC, 1);
    EXPECT_EQ(Window->ErasesIntoGivenDC, 1);
    EXPECT_EQ(Log, (std::vector<std::string>{"&Open", "&Save", "E&xit", "&Print"}));
    EXPECT_TRUE(Validated()) << "nothing is left to paint again";
    // The new row shows: some of its pixels are text, not background.
    const TRect& row = View->GetViewer(3)->GetBoundsRect();
    // Counts pixels in the new row that differ from the system menu colour, which the window was
    // given as its background.
    int text = 0;
    for (int y = row.top; y < row.bottom; ++y)
        for (int x = row.left; x < row.right; ++x)
            text += Pixel(x, y) != Rgb(ui::GetSysColor(ui::COLOR_MENU)) ? 1 : 0;
    EXPECT_GT(text, 0);

    // A layout that changes nothing paints nothing.
    View->InvalidatePositions();
    // Clears the log and counters after InvalidatePositions, so only what EnsureLayout paints is
    // counted. The same items produce the same positions, so nothing is painted.
    FlushPaints();
    View->EnsureLayout();
    EXPECT_EQ(Window->PaintsIntoGivenDC, 0);
    EXPECT_TRUE(Log.empty());
}

// With "Save" selected, the other viewers are painted first and the selected one last.
TEST_F(ViewPainting, TheSelectionIsPaintedLastUnlessDrawnInOrder)
{
    View->Select(View->GetViewer(1));
    FlushPaints();
    Window->Repaint();
    EXPECT_EQ(Log, (std::vector<std::string>{"&Open", "E&xit", "&Save"}));

    // ViewStateDrawInOrder paints in item order for the next paint. The flag is cleared by that
    // paint, so the following repaint puts the selection last again.
    View->SetState(View->GetState() | ViewStateDrawInOrder);
    Log.clear();
    Window->Repaint();
    EXPECT_EQ(Log, (std::vector<std::string>{"&Open", "&Save", "E&xit"}));
    EXPECT_EQ(View->GetState() & ViewStateDrawInOrder, 0) << "for one paint only";
    Log.clear();
    Window->Repaint();
    EXPECT_EQ(Log.back(), "&Save");
}

// Only the selected viewer is painted. Its bitmap is first erased with the window's background and
// then drawn in the highlight colour. A point two pixels inside the right edge of "Save" shows the
// highlight, while the same point on "Open" keeps the menu colour.
TEST_F(ViewPainting, ASelectedViewerRepaintsAloneOffscreenInTheHighlight)
{
    TTBItemViewer* save = View->GetViewer(1);
    View->Select(save);  // its item asks for a repaint when selected
    EXPECT_TRUE(save->GetPaintPending());
    ui::UpdateWindow(Window->GetHandle());
    EXPECT_FALSE(save->GetPaintPending());
    EXPECT_EQ(Window->ErasesIntoGivenDC, 1) << "the viewer's bitmap gets the window's background first";
    const TRect& r = save->GetBoundsRect();
    // The middle row near the right edge is used because it is covered by the highlight and not by
    // the caption.
    EXPECT_EQ(Pixel(r.right - 2, (r.top + r.bottom) / 2), Rgb(ui::GetSysColor(ui::COLOR_HIGHLIGHT)));
    const TRect& open = View->GetViewer(0)->GetBoundsRect();
    EXPECT_EQ(Pixel(open.right - 2, (open.top + open.bottom) / 2), Rgb(ui::GetSysColor(ui::COLOR_MENU)));
}

// The separator's line starts one pixel above the middle of its row. The shadow row is followed by
// a highlight row below it, and both stop 12 pixels short of each side.
TEST_F(ViewPainting, AMenuSeparatorIsAnEtchedLineInsetFromBothSides)
{
    Items->Insert(1, new TTBSeparatorItem(nullptr));
    ui::UpdateWindow(Window->GetHandle());
    const TRect& r = View->GetViewer(1)->GetBoundsRect();
    // For a row 8 pixels tall starting at 20, the line is at 20 + 4 - 1 = 23 and its highlight at
    // 24.
    const int line = r.top + (r.bottom - r.top) / 2 - 1;
    EXPECT_EQ(Pixel(r.left + 12, line), Rgb(ui::GetSysColor(ui::COLOR_BTNSHADOW)));
    EXPECT_EQ(Pixel(r.left + 12, line + 1), Rgb(ui::GetSysColor(ui::COLOR_BTNHIGHLIGHT)));
    EXPECT_EQ(Pixel(r.left + 11, line), Rgb(ui::GetSysColor(ui::COLOR_MENU)));
    EXPECT_EQ(Pixel(r.right - 12, line), Rgb(ui::GetSysColor(ui::COLOR_MENU)));
}

// Counts pixels in the button-highlight colour within the disabled viewer. That colour appears
// only where the text is embossed.
TEST_F(ViewPainting, DisabledItemsAreEmbossedWhereGreyTextWouldNotShow)
{
    const auto highlights = [this](const TRect& r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += Pixel(x, y) == Rgb(ui::GetSysColor(ui::COLOR_BTNHIGHLIGHT)) ? 1 : 0;
        return n;
    };
    Items->GetItem(1)->SetEnabled(false);
    const TRect r = View->GetViewer(1)->GetBoundsRect();
    // On the button face, grey text would not show, so the item is embossed. On yellow no
    // highlight pixels appear. SCOPED_TRACE names the background in any failure.
    for (const auto& [color, embossed] : {std::pair{toolkit::clBtnFace, true}, std::pair{toolkit::clYellow, false}}) {
        SCOPED_TRACE(embossed ? "on button face" : "on yellow");
        Window->SetColor(color);
        Window->Repaint();
        EXPECT_EQ(highlights(r) > 0, embossed);
    }
}

// SystemTableOverride replaces the system settings read by the view for the rest of the test. With
// ViewStyleAccelsFollowSystem set and keyboard cues off, showing and hiding accelerators both take
// effect. Showing them marks viewers whose captions hold a mark for repainting.
TEST_F(ViewPainting, AcceleratorUnderlinesFollowTheSystemUnlessShown)
{
    // With cues on and the style set, a request to hide is ignored. Once the style is cleared,
    // hiding works again.
    ui::SystemTableOverride table;
    table.Table().KeyboardCues = ui::FALSE;  // underlines only once the keyboard is used
    View->SetStyle(ViewStyleAccelsFollowSystem);
    View->SetAccelsVisibility(true);
    EXPECT_NE(View->GetState() & ViewStateAccelsShown, 0);
    EXPECT_TRUE(View->GetViewer(0)->GetPaintPending()) << "captions with a mark repaint";
    ui::UpdateWindow(Window->GetHandle());
    View->SetAccelsVisibility(false);
    EXPECT_EQ(View->GetState() & ViewStateAccelsShown, 0);

    table.Table().KeyboardCues = ui::TRUE;  // always shown: hiding them leaves them
    View->SetAccelsVisibility(false);
    EXPECT_NE(View->GetState() & ViewStateAccelsShown, 0);
    View->SetStyle(0);
    View->SetAccelsVisibility(false);
    EXPECT_EQ(View->GetState() & ViewStateAccelsShown, 0);
}

}  // namespace
}  // namespace ovrel::toolbars
