// The shared drawing and colour services: colour arithmetic as tables, and the drawing read back from an
// image canvas.

#include "inspector/Drawing.h"

#include "InspectorTestSupport.h"

#include "platform/ui/SysTables.h"
#include "toolkit/SysUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace ovrel::inspector;
using namespace ovrel::inspector::testing;
using namespace ovrel::toolkit;
namespace ui = ovrel::ui;

namespace {

// Casts the platform RGB value to TColor, so table rows compare directly with what the drawing
// functions return.
TColor Rgb(int r, int g, int b) { return static_cast<TColor>(ui::RGB(r, g, b)); }

// ---- Colour arithmetic --------------------------------------------------------------------------------------

struct BlendRow {
    const char* Name;
    TColor A;
    TColor B;
    // Weight of A out of 255; B gets the remaining 255 − Alpha, and the sum is divided by 256.
    int Alpha;
    TColor Expected;
};

TEST(ColorArithmetic, BlendsEveryChannelByAlphaDividedBy256)
{
    // Sets the highlight in the override's colour table, so clHighlight resolves to a known value
    // in the last row.
    ui::SystemTableOverride tables;
    tables.Table().Colors[ui::COLOR_HIGHLIGHT] = ui::RGB(10, 20, 30);
    // Each channel is (A × Alpha + B × (255 − Alpha)) / 256, truncated. For ChannelsStayApart
    // blue, (50 × 64 + 250 × 191) / 256 = 50950 / 256 gives 199. Alpha 0 therefore still scales B
    // by 255/256, which is why highlight (10, 20, 30) reads back as (9, 19, 29).
    const BlendRow rows[] = {
        {"WhiteOverBlackOpaqueIs254", clWhite, clBlack, 255, Rgb(254, 254, 254)},
        {"TransparentGivesTheSecond", clWhite, clBlack, 0, clBlack},
        {"Middle", clWhite, clBlack, 128, Rgb(127, 127, 127)},
        {"ChannelsStayApart", Rgb(200, 100, 50), Rgb(0, 50, 250), 64, Rgb(50, 62, 199)},
        // The system colour's own value, not its index bytes, takes part.
        {"SystemColourResolved", clWhite, clHighlight, 0, Rgb(9, 19, 29)},
    };
    // A std::function array puts the two static members and the free function through one loop, so
    // all three must give identical results for every row.
    const std::function<TColor(TColor, TColor, int)> blends[] = {TGraphicsProvider::BlendColors,
                                                                 TMaskProvider::BlendColors, BlendColor};
    for (const BlendRow& row : rows)
        for (const auto& blend : blends) {
            SCOPED_TRACE(row.Name);
            EXPECT_EQ(blend(row.A, row.B, row.Alpha), row.Expected);
        }
}

// 256 and 1000 lie just past and far past a byte, and −1 lies below it; each must raise
// EAssertionFailed rather than wrap or clamp.
TEST(ColorArithmetic, AnAlphaOutsideAByteFailsTheAssertion)
{
    for (int alpha : {256, 1000, -1}) {
        SCOPED_TRACE(alpha);
        EXPECT_THROW((void)BlendColor(clWhite, clBlack, alpha), EAssertionFailed);
        EXPECT_THROW((void)TGraphicsProvider::BlendColors(clWhite, clBlack, alpha), EAssertionFailed);
    }
    // TMaskProvider is checked on its own so that the assertion's message text is pinned as well
    // as its type.
    try {
        (void)TMaskProvider::BlendColors(clWhite, clBlack, 256);
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), "Assertion failure");
    }
}

TEST(ColorArithmetic, MixRoundsHalvesToEven)
{
    // 0.5 × (1, 3, 5): 0.5 goes to 0, 1.5 to 2, 2.5 to 2.
    EXPECT_EQ(TGraphicsProvider::MixColors(clBlack, Rgb(1, 3, 5), 0.5), Rgb(0, 2, 2));
    // Ratio 0 gives the first colour exactly and ratio 1 gives the second exactly.
    EXPECT_EQ(TGraphicsProvider::MixColors(Rgb(10, 20, 30), Rgb(200, 100, 0), 0.0), Rgb(10, 20, 30));
    EXPECT_EQ(TGraphicsProvider::MixColors(Rgb(10, 20, 30), Rgb(200, 100, 0), 1.0), Rgb(200, 100, 0));
    // 0.25 × 255 = 63.75, which rounds to 64.
    EXPECT_EQ(TGraphicsProvider::MixColors(Rgb(0, 0, 0), Rgb(255, 255, 255), 0.25), Rgb(64, 64, 64));
    // A system colour is resolved to its table value before mixing: button face set to (100, 100,
    // 100) mixes at ratio 0 to exactly that.
    ui::SystemTableOverride tables;
    tables.Table().Colors[ui::COLOR_BTNFACE] = ui::RGB(100, 100, 100);
    EXPECT_EQ(TGraphicsProvider::MixColors(clBtnFace, clBlack, 0.0), Rgb(100, 100, 100));
}

TEST(SchemeColors, FollowTheVisualStyles)
{
    ui::SystemTableOverride tables;
    tables.Table().Colors[ui::COLOR_HOTLIGHT] = ui::RGB(1, 2, 3);
    struct Row {
        int Index;
        TColor Classic;
        TColor Themed;
    };
    // Indices 0 to 12 have a classic and a themed colour; 13 and −1 fall outside and give clNone
    // in both modes.
    const Row rows[] = {
        {0, BlendColor(clHighlight, clWindow, 80), Rgb(255, 238, 194)},
        {1, cl3DLight, Rgb(255, 213, 140)},
        {2, cl3DLight, Rgb(255, 166, 76)},
        {3, Rgb(1, 2, 3), Rgb(1, 2, 3)},
        {4, Rgb(255, 213, 140), Rgb(255, 213, 140)},
        {5, Rgb(255, 173, 85), Rgb(255, 173, 85)},
        {6, Rgb(255, 244, 204), Rgb(255, 244, 204)},
        {7, Rgb(255, 208, 145), Rgb(255, 208, 145)},
        {8, Rgb(254, 145, 178), Rgb(254, 145, 78)},
        {9, Rgb(255, 211, 142), Rgb(255, 211, 142)},
        {10, clWindow, clInactiveCaptionText},
        {11, clBtnFace, BlendColor(clHighlight, clInactiveCaptionText, 132)},
        {12, clGrayText, Rgb(127, 157, 185)},
        {13, clNone, clNone},
        {-1, clNone, clNone},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Index);
        EXPECT_EQ(SchemeColor(row.Index), row.Classic);
    }
    // From here on the same indices are read again with visual styles on.
    ThemedScope themed;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Index);
        EXPECT_EQ(SchemeColor(row.Index), row.Themed);
    }
}

// ---- Gradient, focus, text ----------------------------------------------------------------------------------

TEST(Gradient, DrawsOneLinePerRowFromTheFirstColourDown)
{
    ImageCanvas image(6, 6, clWhite);
    // The rectangle spans rows 1 to 4 and columns 1 to 4, since right and bottom are exclusive.
    TGraphicsProvider::DrawGradient(image.Canvas(), TRect{1, 1, 5, 5}, clBlack, Rgb(0, 0, 255));
    // Ratios 0, 1/4, 1/2 and 3/4: the last row stops short of the second colour; 127.5 goes to 128.
    const int blues[] = {0, 64, 128, 191};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        // Columns 1 to 4 of each row must carry exactly that row's blue, and columns 0 and 5 must
        // not.
        EXPECT_EQ(image.Row(row + 1, Rgb(0, 0, blues[row]), 0, 6), ".####.");
    }
    // Rows 0 and 5 lie outside the rectangle and stay white.
    EXPECT_EQ(image.Row(0, clWhite, 0, 6), "######");
    EXPECT_EQ(image.Row(5, clWhite, 0, 6), "######");
}

TEST(Gradient, OneRowIsTheFirstColourAndAnEmptyRectangleDrawsNothing)
{
    ImageCanvas image(6, 6, clWhite);
    // A rectangle one row high gets the first colour only, with no step toward the second.
    TGraphicsProvider::DrawGradient(image.Canvas(), TRect{0, 2, 6, 3}, Rgb(10, 20, 30), clBlack);
    EXPECT_EQ(image.Row(2, Rgb(10, 20, 30), 0, 6), "######");
    image.Fill(clWhite);
    // The three rectangles have zero height, bottom above top, and right left of left; none may
    // paint a pixel.
    for (const TRect& r : {TRect{0, 3, 6, 3}, TRect{0, 4, 6, 2}, TRect{4, 0, 2, 6}})
        TGraphicsProvider::DrawGradient(image.Canvas(), r, clBlack, clBlack);
    // An empty InkBounds means no pixel differs from the white background.
    EXPECT_EQ(image.InkBounds(clWhite), TRect{});
}

TEST(FocusRect, SolidFramesInTheHighlightColourAndLeavesTheBrush)
{
    ImageCanvas image(10, 10, clWhite);
    // Red is set first so the test can show that the call puts the caller's brush back.
    image.Canvas()->GetBrush()->SetColor(clRed);
    TGraphicsProvider::DrawFocusRect(image.Canvas(), TRect{2, 2, 8, 8}, true);
    // The highlight is resolved to RGB, because pixels hold real colours rather than system colour
    // indices.
    const TColor highlight = static_cast<TColor>(ColorToRGB(clHighlight));
    EXPECT_EQ(image.Row(2, highlight, 0, 10), "..######..");
    // Only columns 2 and 7 are inked inside the frame: it is an outline, not a fill.
    EXPECT_EQ(image.Row(4, highlight, 0, 10), "..#....#..");
    EXPECT_EQ(image.Canvas()->GetBrush()->GetColor(), clRed);
}

TEST(FocusRect, DottedDrawsInsideTheRectangleOnly)
{
    ImageCanvas image(10, 10, clWhite);
    // The dotted pattern itself is not pinned; only its extent is.
    TGraphicsProvider::DrawFocusRect(image.Canvas(), TRect{2, 2, 8, 8}, false);
    const TRect ink = image.InkBounds(clWhite);
    EXPECT_FALSE(ui::IsRectEmpty(&ink));
    EXPECT_GE(ink.left, 2);
    EXPECT_GE(ink.top, 2);
    EXPECT_LE(ink.right, 8);
    EXPECT_LE(ink.bottom, 8);
}

TEST(CellText, UsesTheExactFlagSets)
{
    const ui::UINT line = ui::DT_END_ELLIPSIS | ui::DT_NOPREFIX | ui::DT_SINGLELINE | ui::DT_VCENTER;
    // The last argument of DrawTextFormat adds DT_RTLREADING. Alignment maps to DT_LEFT, DT_RIGHT
    // or DT_CENTER on top of the fixed single-line set.
    EXPECT_EQ(TGraphicsProvider::DrawTextFormat(taLeftJustify, false), line | ui::DT_LEFT);
    EXPECT_EQ(TGraphicsProvider::DrawTextFormat(taRightJustify, false), line | ui::DT_RIGHT);
    EXPECT_EQ(TGraphicsProvider::DrawTextFormat(taCenter, true), line | ui::DT_CENTER | ui::DT_RTLREADING);
    EXPECT_EQ(TGraphicsProvider::DrawTextExFormat(taLeftJustify, vaTop, false), ui::DT_NOPREFIX | ui::DT_SINGLELINE);
    EXPECT_EQ(TGraphicsProvider::DrawTextExFormat(taCenter, vaMiddle, false),
              ui::DT_NOPREFIX | ui::DT_CENTER | ui::DT_VCENTER | ui::DT_SINGLELINE);
    // For DrawTextExFormat the last argument swaps DT_SINGLELINE for DT_WORDBREAK. Vertical
    // alignment adds DT_VCENTER or DT_BOTTOM; top adds nothing.
    EXPECT_EQ(TGraphicsProvider::DrawTextExFormat(taRightJustify, vaBottom, true),
              ui::DT_NOPREFIX | ui::DT_RIGHT | ui::DT_BOTTOM | ui::DT_WORDBREAK);
    EXPECT_EQ(EllipsisTextFormat,
              ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_END_ELLIPSIS | ui::DT_NOPREFIX | ui::DT_EXTERNALLEADING);
}

TEST(CellText, CentresALineOverTheBackgroundAndCutsWhatDoesNotFit)
{
    ImageCanvas image(120, 30, clWhite);
    TCanvas* canvas = image.Canvas();
    canvas->GetFont()->SetName("DejaVu Sans");
    canvas->GetFont()->SetColor(clBlack);
    canvas->GetBrush()->SetColor(clRed);  // a solid brush that must not fill behind the text
    const TRect cell{10, 5, 110, 25};
    TGraphicsProvider::DrawText(canvas, cell, taCenter, "Mid", false);
    const TRect ink = image.InkBounds(clWhite);
    ASSERT_FALSE(ui::IsRectEmpty(&ink));
    EXPECT_EQ(image.At(cell.left, cell.top), clWhite);  // no fill behind the text
    // The left margin minus the right margin must be near zero: within 2 pixels horizontally and 3
    // vertically to allow for glyph shapes.
    EXPECT_NEAR((ink.left - cell.left) - (cell.right - ink.right), 0, 2);
    EXPECT_NEAR((ink.top - cell.top) - (cell.bottom - ink.bottom), 0, 3);
    // The brush must still be solid after drawing, even though the text went down without a
    // background fill.
    EXPECT_EQ(canvas->GetBrush()->GetStyle(), bsSolid);

    image.Fill(clWhite);
    const TRect narrow{10, 5, 50, 25};
    // Text far wider than a 40-pixel cell must leave no ink left or right of it.
    TGraphicsProvider::DrawText(canvas, narrow, taCenter, "A caption far too long for its cell", false);
    const TRect cut = image.InkBounds(clWhite);
    EXPECT_GE(cut.left, narrow.left);
    EXPECT_LE(cut.right, narrow.right);
}

TEST(CellText, EllipsisTextDrawsOverTheBackgroundInsideItsRectangle)
{
    ImageCanvas image(80, 20, clWhite);
    TCanvas* canvas = image.Canvas();
    canvas->GetFont()->SetName("DejaVu Sans");
    canvas->GetFont()->SetColor(clBlack);
    canvas->GetBrush()->SetColor(clRed);
    DrawEllipsisText(canvas, TRect{5, 0, 40, 20}, "Something rather long");
    const TRect ink = image.InkBounds(clWhite);
    EXPECT_GE(ink.left, 5);
    EXPECT_LE(ink.right, 40);
    EXPECT_EQ(image.At(5, 1), clWhite);  // no fill behind
    EXPECT_EQ(canvas->GetBrush()->GetStyle(), bsSolid);
}

TEST(FontSample, FillsItsRectangleWithTheHighlightAndLeavesTheFontChanged)
{
    ImageCanvas image(40, 20, clWhite);
    TDisplayProvider::DrawFontSample(image.Canvas(), TRect{2, 2, 30, 18}, "DejaVu Sans");
    // Right and bottom are exclusive: (29, 17) is the last filled pixel and (30, 17) is outside.
    EXPECT_EQ(image.At(29, 17), static_cast<TColor>(ColorToRGB(clHighlight)));
    EXPECT_EQ(image.At(30, 17), clWhite);
    // The call leaves the canvas font at size 8, with the sample's name and the highlight text
    // colour; callers must reset it themselves.
    EXPECT_EQ(image.Canvas()->GetFont()->GetSize(), 8);
    EXPECT_EQ(image.Canvas()->GetFont()->GetName(), "DejaVu Sans");
    EXPECT_EQ(image.Canvas()->GetFont()->GetColor(), clHighlightText);
}

TEST(CanvasClip, LimitsDrawingToTheRectangle)
{
    ImageCanvas image(10, 10, clWhite);
    SetCanvasClipRect(image.Canvas(), TRect{2, 3, 5, 6});
    image.Canvas()->GetBrush()->SetColor(clBlack);
    image.Canvas()->FillRect(TRect{0, 0, 10, 10});
    // The fill covers the whole canvas, so the ink bounds equal the clip rectangle exactly.
    EXPECT_EQ(image.InkBounds(clWhite), (TRect{2, 3, 5, 6}));
}

// ---- Bitmaps ----------------------------------------------------------------------------------------------

struct PixelRow {
    const char* Name;
    std::uint32_t Pixel;  // 0xAARRGGBB
    TColor Background;
    TColor DrawBitmap;  // the colour DrawBitmap leaves (BlendColors: div 256)
    TColor DrawAlphaBitmap;  // the colour DrawAlphaBitmap leaves (rounded, exact at 0 and 255)
};

// For the Middle row, DrawBitmap gives 255 × 128 / 256 = 127.5, truncated to 127. DrawAlphaBitmap
// gives (128 × 255 + 128) >> 8 = 32768 >> 8 = 128. The Opaque row shows the same split: 254
// against an exact 255.
const PixelRow PixelRows[] = {
    {"Transparent", 0x00FFFFFF, Rgb(10, 200, 30), Rgb(9, 199, 29), Rgb(10, 200, 30)},
    {"Opaque", 0xFFFFFFFF, clBlack, Rgb(254, 254, 254), clWhite},
    {"Middle", 0x80FFFFFF, clBlack, Rgb(127, 127, 127), Rgb(128, 128, 128)},
    // An alpha byte of 128 or more makes the whole pixel negative: it is still a colour, not a system colour.
    {"HighAlphaIsNoSystemColour", 0xC0FF0000, clBlack, Rgb(191, 0, 0), Rgb(191, 0, 0)},
};

TEST(Bitmaps, DrawBitmapBlendsEachPixelOverTheCanvasByItsAlpha)
{
    for (const PixelRow& row : PixelRows) {
        SCOPED_TRACE(row.Name);
        ImageCanvas image(8, 8, row.Background);
        auto bitmap = SolidBitmap(3, 2, row.Pixel);
        // A 3 × 2 bitmap at (2, 3) covers x 2 to 4 and y 3 to 4; (5, 3) and (2, 5) are the first
        // pixels just past it.
        TDrawProvider::DrawBitmap(image.Canvas(), 2, 3, bitmap.get());
        EXPECT_EQ(image.At(2, 3), row.DrawBitmap);
        EXPECT_EQ(image.At(4, 4), row.DrawBitmap);
        EXPECT_EQ(image.At(5, 3), row.Background);
        EXPECT_EQ(image.At(2, 5), row.Background);
    }
}

TEST(Bitmaps, DrawAlphaBitmapBlendsWithRoundingAndLeavesTransparentPixelsAlone)
{
    for (const PixelRow& row : PixelRows) {
        SCOPED_TRACE(row.Name);
        ImageCanvas image(8, 8, row.Background);
        auto bitmap = SolidBitmap(3, 2, row.Pixel);
        DrawAlphaBitmap(image.Canvas(), 2, 3, bitmap.get());
        EXPECT_EQ(image.At(2, 3), row.DrawAlphaBitmap);
        EXPECT_EQ(image.At(4, 4), row.DrawAlphaBitmap);
        EXPECT_EQ(image.At(5, 3), row.Background);
    }
}

TEST(Bitmaps, BlendingReadsTheCanvasUnderEachPixel)
{
    ImageCanvas image(4, 1, clBlack);
    // Columns 2 and 3 are white and 0 and 1 black, so one half-alpha bitmap must give two
    // different results.
    image.Image().setPixel(2, 0, qRgb(255, 255, 255));
    image.Image().setPixel(3, 0, qRgb(255, 255, 255));
    auto bitmap = SolidBitmap(4, 1, 0x80FFFFFF);
    TDrawProvider::DrawBitmap(image.Canvas(), 0, 0, bitmap.get());
    EXPECT_EQ(image.At(1, 0), Rgb(127, 127, 127));
    // 255 × 127 / 256 truncates to 126 for the canvas term and 255 × 128 / 256 to 127, together
    // 254 over white, against 127 over black.
    EXPECT_EQ(image.At(2, 0), Rgb(254, 254, 254));
}

TEST(Bitmaps, OtherPixelFormatsAreDrawnAsTheyAre)
{
    for (auto draw : {&TDrawProvider::DrawBitmap, &DrawAlphaBitmap}) {
        ImageCanvas image(4, 4, clBlack);
        TBitmap bitmap;
        // A TBitmap left in the device format has no alpha to blend by, so both functions must
        // copy it as it is.
        bitmap.SetSize(2, 2);  // device format, white: no alpha to go by
        draw(image.Canvas(), 1, 1, &bitmap);
        EXPECT_EQ(image.At(1, 1), clWhite);
        EXPECT_EQ(image.At(2, 2), clWhite);
        // The 2 × 2 bitmap at (1, 1) stops at column and row 2, so (3, 3) keeps the black
        // background.
        EXPECT_EQ(image.At(3, 3), clBlack);
    }
}

TEST(AlphaRows, BlendEveryByteWithRounding)
{
    struct Row {
        const char* Name;
        std::uint32_t Src;
        std::uint32_t Dst;
        std::uint32_t Expected;
    };
    const Row rows[] = {
        {"TransparentKeeps", 0x00123456, 0xFF0000FF, 0xFF0000FF},
        {"OpaqueCopies", 0xFF123456, 0xFF000000, 0xFF123456},
        // a = 128 over opaque black: colour (128 × 255 + 128) >> 8 = 128; alpha 64 + 127 = 191.
        {"MiddleRoundsUpAndBlendsTheAlphaByte", 0x80FFFFFF, 0xFF000000, 0xBF808080},
        {"OneOverWhite", 0x01000000, 0xFFFFFFFF, 0xFDFDFDFD},  // 0 + (254 × 255 + 128) >> 8 = 253
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        std::uint32_t dst = row.Dst;
        AlphaBlendRow(&row.Src, &dst, 1);
        EXPECT_EQ(dst, row.Expected);
    }
    // Counts of zero and below must write nothing: the white destination stays unchanged.
    std::uint32_t src = 0xFF000000;
    std::uint32_t dst = 0xFFFFFFFF;
    AlphaBlendRow(&src, &dst, 0);
    AlphaBlendRow(&src, &dst, -3);
    EXPECT_EQ(dst, 0xFFFFFFFFu);
}

TEST(AlphaRows, BitmapsBlendRowByRowOnlyWhereBothHavePixels)
{
    // A source wider and taller than the destination: nothing is written past the destination's rows.
    auto small = SolidBitmap(2, 2, 0xFF000000);
    auto large = SolidBitmap(5, 4, 0xFFFF0000);
    // The destination comes first: only the 2 × 2 overlap is written, all with the opaque red
    // source.
    AlphaBlendBitmap(small.get(), large.get());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(static_cast<std::uint32_t*>(small->GetScanLine(y))[x], 0xFFFF0000u);

    // A narrower source lands row for row, not packed into the destination's first row.
    auto wide = SolidBitmap(4, 3, 0xFF000000);
    auto source = SolidBitmap(2, 2, 0xFF0000FF);
    // The source's second row starts green, so a row-for-row copy and a packed copy give different
    // results.
    static_cast<std::uint32_t*>(source->GetScanLine(1))[0] = 0xFF00FF00;
    AlphaBlendBitmap(wide.get(), source.get());
    const auto* row0 = static_cast<std::uint32_t*>(wide->GetScanLine(0));
    const auto* row1 = static_cast<std::uint32_t*>(wide->GetScanLine(1));
    EXPECT_EQ(row0[0], 0xFF0000FFu);
    // Column 2 lies past the two-pixel source width and keeps the destination's black.
    EXPECT_EQ(row0[2], 0xFF000000u);
    EXPECT_EQ(row1[0], 0xFF00FF00u);
    EXPECT_EQ(row1[2], 0xFF000000u);
    // Row 2 lies past the source's two rows and stays black.
    EXPECT_EQ(static_cast<std::uint32_t*>(wide->GetScanLine(2))[0], 0xFF000000u);
}

// ---- Expand box -------------------------------------------------------------------------------------------

TEST(ExpandBox, DrawsAFrameAMinusAndForACollapsedRowAPlus)
{
    const TColor frame = static_cast<TColor>(ColorToRGB(clWindowFrame));
    const TColor window = static_cast<TColor>(ColorToRGB(clWindow));
    ImageCanvas image(12, 12, clRed);
    // The third argument false marks a collapsed row. The minus across row 5 plus the bar down
    // column 5 make a plus inside the 9-pixel frame from column 1 to 9.
    DrawExpandBox(image.Canvas(), TPoint{1, 1}, false, clBtnFace, false);
    EXPECT_EQ(image.Row(1, frame, 0, 11), ".#########.");
    EXPECT_EQ(image.Row(5, frame, 0, 11), ".#.#####.#.");
    EXPECT_EQ(image.Column(5, frame, 0, 11), ".#.#####.#.");
    // The inside of the box is filled with the window colour, not the margin colour passed in.
    EXPECT_EQ(image.At(2, 2), window);

    image.Fill(clRed);
    DrawExpandBox(image.Canvas(), TPoint{1, 1}, true, clBtnFace, false);
    EXPECT_EQ(image.Row(5, frame, 0, 11), ".#.#####.#.");
    // Expanded, column 5 holds only the frame ends and the minus's crossing pixel, so no vertical
    // bar is drawn.
    EXPECT_EQ(image.Column(5, frame, 0, 11), ".#...#...#.");
}

TEST(ExpandBox, ColoursFollowTheRowKindAndABlackMargin)
{
    const TColor frame = static_cast<TColor>(ColorToRGB(clWindowFrame));
    const TColor window = static_cast<TColor>(ColorToRGB(clWindow));
    struct Row {
        const char* Name;
        TColor Margin;
        bool Category;
        TColor Pen;
        TColor Fill;
    };
    // A black margin swaps the pen to the window colour and fills with black, whatever the row
    // kind. Otherwise a category fills with the margin colour and a normal row with the window
    // colour.
    const Row rows[] = {
        {"Normal", Rgb(1, 2, 3), false, frame, window},
        {"NormalOnBlack", clBlack, false, window, clBlack},
        {"Category", Rgb(1, 2, 3), true, frame, Rgb(1, 2, 3)},
        {"CategoryOnBlack", clBlack, true, window, clBlack},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        ImageCanvas image(12, 12, clRed);
        DrawExpandBox(image.Canvas(), TPoint{0, 0}, true, row.Margin, row.Category);
        EXPECT_EQ(image.At(0, 0), row.Pen);
        EXPECT_EQ(image.At(3, 4), row.Pen);  // the minus
        EXPECT_EQ(image.At(1, 1), row.Fill);
        // With the box at the origin, (9, 9) lies outside it and keeps the red background.
        EXPECT_EQ(image.At(9, 9), clRed);
    }
}

}  // namespace
