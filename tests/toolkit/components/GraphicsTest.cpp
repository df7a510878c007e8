// Colours, drawing objects, canvases, bitmaps and image lists, checked by reading pixels back.

#include "toolkit/Graphics.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/SysTables.h"

#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace ovrel::toolkit;
namespace ui = ovrel::ui;

namespace {

// An image with a canvas on a DC over it; pixels are read back as TColor (0x00BBGGRR).
class ImageCanvas {
public:
    // Filled first so untouched pixels read back as the background; the DC draws into FImage and
    // the canvas takes that DC.
    ImageCanvas(int width, int height, TColor background = clWhite) : FImage(width, height, QImage::Format_ARGB32)
    {
        const auto rgb = static_cast<ui::COLORREF>(background);
        FImage.fill(qRgb(ui::GetRValue(rgb), ui::GetGValue(rgb), ui::GetBValue(rgb)));
        FDC = ui::CreateImageDC(FImage, ui::POINT{0, 0}, nullptr);
        FCanvas.SetHandle(FDC);
    }
    ~ImageCanvas()
    {
        // The canvas is detached first, which gives the DC its own objects back, and only then is
        // the DC deleted.
        FCanvas.SetHandle(nullptr);
        ui::DeleteImageDC(FDC);
    }
    ImageCanvas(const ImageCanvas&) = delete;
    ImageCanvas& operator=(const ImageCanvas&) = delete;

    TCanvas& Canvas() { return FCanvas; }
    ui::HDC Dc() const { return FDC; }
    TColor At(int x, int y) const
    {
        // Red qRgb(255, 0, 0) comes back as 0x0000FF, which is clRed; the alpha channel is
        // dropped.
        const QRgb p = FImage.pixel(x, y);
        return static_cast<TColor>(ui::RGB(qRed(p), qGreen(p), qBlue(p)));
    }
    int Count(TColor color) const
    {
        // Counts exact matches over the whole image.
        int n = 0;
        for (int y = 0; y < FImage.height(); ++y)
            for (int x = 0; x < FImage.width(); ++x)
                n += At(x, y) == color ? 1 : 0;
        return n;
    }
    // One character per pixel of a row: '#' where the pixel has the colour, '.' elsewhere.
    std::string Row(int y, TColor color, int from, int to) const
    {
        // from is included and to is not, so Row(y, c, 0, 4) gives four characters.
        std::string row;
        for (int x = from; x < to; ++x)
            row += At(x, y) == color ? '#' : '.';
        return row;
    }

private:
    QImage FImage;
    ui::HDC FDC = nullptr;
    TCanvas FCanvas;
};

// Counts the change events of whatever it is attached to.
struct TCounter : TObject {
    int Count = 0;
    TObject* LastSender = nullptr;
    // Keeps the number of calls and the last sender, so a test can check who fired.
    void Hit(TObject* sender)
    {
        ++Count;
        LastSender = sender;
    }
    TNotifyEvent Event() { return TNotifyEvent(this, &TCounter::Hit); }
};

// A bitmap of 32-bit pixels, every row given as a string of colour keys.
std::unique_ptr<TBitmap> PaintedBitmap(const std::vector<std::string>& rows, TColor (*colorOf)(char))
{
    // The width comes from the first row and the height from the number of rows; each pixel is set
    // through the canvas.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            bitmap->GetCanvas()->SetPixel(static_cast<int>(x), static_cast<int>(y), colorOf(rows[y][x]));
    return bitmap;
}

TColor Key(char c)
{
    // Any other key, 'W' included, is white.
    switch (c) {
    case 'R': return clRed;
    case 'B': return clBlue;
    case 'L': return clLime;
    case 'K': return clBlack;
    default: return clWhite;
    }
}

// ---- Colours ----------------------------------------------------------------------------------------------

TEST(Colors, ColorToRGBResolvesSystemColoursThroughTheTableAndKeepsOthers)
{
    // Replaces the system colours while this object lives, so BtnFace and Highlight resolve to the
    // values set here.
    ui::SystemTableOverride table;
    table.Table().Colors[ui::COLOR_BTNFACE] = ui::RGB(1, 2, 3);
    table.Table().Colors[ui::COLOR_HIGHLIGHT] = ui::RGB(10, 20, 30);
    struct Row {
        const char* name;
        TColor color;
        ui::COLORREF expected;
    };
    // Plain and mixed RGB values pass through unchanged, and so does clNone.
    const std::array<Row, 5> rows{{
        {"BtnFace", clBtnFace, ui::RGB(1, 2, 3)},
        {"Highlight", clHighlight, ui::RGB(10, 20, 30)},
        {"Plain", clRed, 0x0000FF},
        {"Mixed", static_cast<TColor>(0x00123456), 0x00123456},
        {"None", clNone, 0x1FFFFFFF},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ColorToRGB(row.color), row.expected);
    }
}

TEST(Colors, NamesAndHexTextRoundTrip)
{
    struct Row {
        TColor color;
        const char* text;
    };
    // Known colours go by their names, others by $ and eight hex digits, the top byte included.
    const std::array<Row, 7> rows{{
        {clBlack, "clBlack"},
        {clLime, "clLime"},
        {clBtnFace, "clBtnFace"},
        {clNone, "clNone"},
        {clDefault, "clDefault"},
        {static_cast<TColor>(0x00123456), "$00123456"},
        {static_cast<TColor>(0xFF0000FFu), "$FF0000FF"},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ColorToString(row.color), row.text);
        EXPECT_EQ(StringToColor(row.text), row.color);
    }
}

TEST(Colors, StringToColorTakesAnyCaseDecimalAndHexButRejectsOtherText)
{
    // Names match in any case; "255" is 0x0000FF, clRed; "$FF00" is 0x00FF00, clLime; and
    // -16777201 is 0xFF00000F as 32 bits, which the test expects to be clBtnFace.
    EXPECT_EQ(StringToColor("CLWINDOW"), clWindow);
    EXPECT_EQ(StringToColor("255"), clRed);
    EXPECT_EQ(StringToColor("$FF00"), clLime);
    EXPECT_EQ(StringToColor("-16777201"), clBtnFace);
    // Empty text, an unknown name, bad hex digits, trailing letters and a number too large for 32
    // bits each raise EConvertError.
    for (const char* bad : {"", "clNoSuchColour", "$XYZ", "12a", "99999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(StringToColor(bad), EConvertError);
    }
    TColor color = clBlack;
    // "Red" lacks the cl prefix and is not found; the failed lookup leaves the output as it was.
    EXPECT_FALSE(IdentToColor("Red", color));
    EXPECT_EQ(color, clBlack);
    std::string ident;
    // A colour with no name gives false.
    EXPECT_FALSE(ColorToIdent(static_cast<TColor>(0x00010203), ident));
}

// ---- Drawing objects --------------------------------------------------------------------------------------

TEST(Fonts, SizeAndHeightConvertAtNinetySixPixelsPerInch)
{
    TFont font;
    // At 96 pixels per inch a point is 96 / 72 pixels: size 8 gives 10.67, rounded to height -11,
    // and size 10 gives 13.33, so -13.
    EXPECT_EQ(font.GetHeight(), -11);
    EXPECT_EQ(font.GetSize(), 8);
    font.SetSize(10);
    EXPECT_EQ(font.GetHeight(), -13);
    // Back the other way: 16 pixels times 72 / 96 is exactly 12 points.
    font.SetHeight(-16);
    EXPECT_EQ(font.GetSize(), 12);
}

TEST(Fonts, FiresOnceForEachChangeAndNeverForAnUnchangedValue)
{
    TFont font;
    TCounter counter;
    font.OnChange = counter.Event();
    // Only the first of each pair changes anything, and setting the size it already has changes
    // nothing, so name, style and colour make three events.
    font.SetName("DejaVu Sans");
    font.SetName("DejaVu Sans");
    font.SetSize(font.GetSize());
    font.SetStyle({fsBold});
    font.SetStyle({fsBold});
    font.SetColor(clRed);
    font.SetColor(clRed);
    EXPECT_EQ(counter.Count, 3);
    EXPECT_EQ(counter.LastSender, &font);

    TFont copy;
    copy.OnChange = counter.Event();
    // Assign copies the whole description with a single event, bringing the count to 4.
    copy.Assign(&font);
    EXPECT_EQ(counter.Count, 4);
    EXPECT_EQ(copy.GetName(), "DejaVu Sans");
    EXPECT_EQ(copy.GetStyle(), TFontStyles({fsBold}));
    EXPECT_EQ(copy.GetColor(), clRed);
    EXPECT_EQ(copy.GetLogFont(), font.GetLogFont());
}

TEST(Fonts, HandleRealisesTheDescriptionAndATakenHandleDescribesTheFont)
{
    TFont font;
    font.SetStyle({fsItalic, fsUnderline});
    font.SetHeight(-20);
    ui::LOGFONT log;
    // Asking for the handle creates the font from the description set above.
    ASSERT_TRUE(ui::GetObject(font.GetHandle(), log));
    EXPECT_EQ(log.lfHeight, -20);
    EXPECT_EQ(log.lfWeight, ui::FW_NORMAL);
    EXPECT_EQ(log.lfItalic, 1);
    EXPECT_EQ(log.lfUnderline, 1);

    ui::LOGFONT menu;
    menu.lfHeight = -12;
    menu.lfWeight = ui::FW_BOLD;
    menu.lfFaceName = "DejaVu Sans";
    ui::HFONT handle = ui::CreateFontIndirect(menu);
    TCounter counter;
    font.OnChange = counter.Event();
    // Taking over a handle reads its description back into name, height and style, with one event.
    font.SetHandle(handle);
    EXPECT_EQ(counter.Count, 1);
    EXPECT_EQ(font.GetHandle(), handle);
    EXPECT_EQ(font.GetName(), "DejaVu Sans");
    EXPECT_EQ(font.GetHeight(), -12);
    EXPECT_EQ(font.GetStyle(), TFontStyles({fsBold}));
    // A pointer that is not a font handle is refused.
    EXPECT_THROW(font.SetHandle(reinterpret_cast<ui::HFONT>(&counter)), EInvalidGraphicOperation);
}

TEST(Fonts, PropertiesAreReachableByName)
{
    TFont font;
    // Reached through the class's property table by name instead of through the setters.
    SetStrProp(font, "Name", "DejaVu Sans Mono");
    SetOrdProp(font, "Size", 14);
    EXPECT_EQ(font.GetName(), "DejaVu Sans Mono");
    EXPECT_EQ(font.GetSize(), 14);
    EXPECT_EQ(GetOrdProp(font, "Color"), clWindowText);
}

TEST(Brushes, AColourMakesAClearBrushSolidAndAssignCopiesEverything)
{
    TBrush brush;
    TCounter counter;
    brush.OnChange = counter.Event();
    // Setting a colour on a clear brush turns it solid; each setter fires once, hence two events.
    brush.SetStyle(bsClear);
    brush.SetColor(clRed);
    EXPECT_EQ(brush.GetStyle(), bsSolid);
    EXPECT_EQ(counter.Count, 2);

    TBitmap pattern;
    // The brush keeps the pointer, and Assign copies that same pointer.
    brush.SetBitmap(&pattern);
    TBrush copy;
    copy.Assign(&brush);
    EXPECT_EQ(copy.GetColor(), clRed);
    EXPECT_EQ(copy.GetBitmap(), &pattern);
    // Unlike TBitmap::Assign, a null source is an error for a brush.
    EXPECT_THROW(copy.Assign(nullptr), EConvertError);
}

TEST(Pens, StyleAndWidthReachTheHandle)
{
    TPen pen;
    pen.SetStyle(psDot);
    pen.SetWidth(3);
    pen.SetColor(clBlue);
    ui::LOGPEN log;
    ASSERT_TRUE(ui::GetObject(pen.GetHandle(), log));
    EXPECT_EQ(log.lopnStyle, static_cast<ui::UINT>(ui::PS_DOT));
    EXPECT_EQ(log.lopnWidth.x, 3);
    // clBlue in the 0x00BBGGRR layout.
    EXPECT_EQ(log.lopnColor, 0xFF0000u);
}

// ---- Canvas -----------------------------------------------------------------------------------------------

TEST(Canvas, FillsFramesAndOutlinesWithItsBrushAndPen)
{
    ImageCanvas image(12, 12);
    TCanvas& canvas = image.Canvas();
    canvas.GetBrush()->SetColor(clRed);
    // The right and bottom edges are excluded, so 4 by 4 pixels from (0, 0) fill 16.
    canvas.FillRect(Rect(0, 0, 4, 4));
    EXPECT_EQ(image.Count(clRed), 16);

    // A change of colour between two operations reaches the DC.
    canvas.GetBrush()->SetColor(clBlue);
    // FrameRect draws a one-pixel border in the brush colour and leaves the inside alone.
    canvas.FrameRect(Rect(4, 4, 8, 8));
    EXPECT_EQ(image.Row(4, clBlue, 4, 8), "####");
    EXPECT_EQ(image.Row(5, clBlue, 4, 8), "#..#");

    canvas.GetPen()->SetColor(clLime);
    canvas.GetBrush()->SetColor(clBlack);
    // The pen draws the border and the brush fills what lies inside it.
    canvas.Rectangle(8, 0, 12, 4);
    EXPECT_EQ(image.Row(0, clLime, 8, 12), "####");
    EXPECT_EQ(image.Row(1, clLime, 8, 12), "#..#");
    EXPECT_EQ(image.Row(1, clBlack, 8, 12), ".##.");
}

TEST(Canvas, ClearBrushLeavesTheInsideOfShapesAndTheBackOfText)
{
    ImageCanvas image(40, 20);
    TCanvas& canvas = image.Canvas();
    canvas.GetBrush()->SetColor(clLime);
    canvas.GetBrush()->SetStyle(bsClear);
    canvas.GetPen()->SetColor(clBlue);
    // With a clear brush only the pen's outline is drawn; the inside stays white.
    canvas.Rectangle(0, 0, 6, 6);
    EXPECT_EQ(image.Row(2, clBlue, 0, 6), "#....#");

    canvas.GetFont()->SetColor(clRed);
    canvas.TextOut(10, 2, "Wg");
    EXPECT_GT(image.Count(clRed), 0);
    // The clear brush also leaves the text background unpainted.
    EXPECT_EQ(image.Count(clLime), 0);
    // Text without a clear brush paints its background in the brush colour.
    canvas.GetBrush()->SetColor(clLime);
    canvas.TextOut(22, 2, "W");
    EXPECT_GT(image.Count(clLime), 0);
}

TEST(Canvas, TextOutMovesThePenToTheEndOfTheText)
{
    ImageCanvas image(100, 20);
    TCanvas& canvas = image.Canvas();
    const int width = canvas.TextWidth("Hello");
    EXPECT_GT(width, 0);
    EXPECT_GT(canvas.TextHeight("Hello"), 0);
    canvas.TextOut(5, 3, "Hello");
    // The pen ends at the start x plus the text width, on the same y.
    EXPECT_EQ(canvas.GetPenPos(), Point(5 + width, 3));
}

TEST(Canvas, TextRectFillsTheRectangleAndDrawsNothingOutsideIt)
{
    ImageCanvas image(60, 20);
    TCanvas& canvas = image.Canvas();
    canvas.GetBrush()->SetColor(clLime);
    canvas.GetFont()->SetColor(clRed);
    canvas.TextRect(Rect(10, 0, 20, 20), 0, 0, "WWWWWWWWWW");
    EXPECT_EQ(image.At(0, 5), clWhite);
    EXPECT_EQ(image.At(25, 5), clWhite);
    int inside = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            inside += image.At(x, y) == clWhite ? 0 : 1;
    // All 10 by 20 = 200 pixels inside the rectangle are painted, as lime background or red text,
    // while the columns on either side stay white.
    EXPECT_EQ(inside, 200);
}

TEST(Canvas, HatchesLeaveTheBackgroundAndPatternsTakeTheBrushColourForTheirOnes)
{
    ImageCanvas image(16, 16);
    TCanvas& canvas = image.Canvas();
    canvas.GetBrush()->SetColor(clRed);
    canvas.GetBrush()->SetStyle(bsFDiagonal);
    // A hatch paints only its lines in the brush colour and leaves the other pixels as they were.
    canvas.FillRect(Rect(0, 0, 16, 16));
    EXPECT_GT(image.Count(clRed), 0);
    EXPECT_EQ(image.Count(clRed) + image.Count(clWhite), 256);
    EXPECT_GT(image.Count(clWhite), image.Count(clRed));

    // Columns alternate: 0 bits in the DC's text colour (black here), 1 bits in the brush colour.
    TBitmap pattern;
    pattern.SetMonochrome(true);
    pattern.SetSize(8, 8);
    for (int y = 0; y < 8; ++y)
        static_cast<std::uint8_t*>(pattern.GetScanLine(y))[0] = 0x55;
    canvas.GetBrush()->SetStyle(bsSolid);
    canvas.GetBrush()->SetColor(clLime);
    canvas.GetBrush()->SetBitmap(&pattern);
    canvas.FillRect(Rect(0, 0, 16, 16));
    EXPECT_EQ(image.Row(0, clLime, 0, 8), ".#.#.#.#");
    EXPECT_EQ(image.Row(5, clBlack, 0, 8), "#.#.#.#.");
    // The brush holds a pointer to pattern, which is destroyed before the canvas, so it is taken
    // off first.
    canvas.GetBrush()->SetBitmap(nullptr);
}

TEST(Canvas, PixelsAndClipRect)
{
    ImageCanvas image(8, 8);
    TCanvas& canvas = image.Canvas();
    canvas.SetPixel(3, 4, clBtnShadow);
    // The canvas reports the resolved RGB value, not the system colour code that was set.
    EXPECT_EQ(canvas.GetPixel(3, 4), static_cast<TColor>(ColorToRGB(clBtnShadow)));
    EXPECT_EQ(image.At(3, 4), static_cast<TColor>(ColorToRGB(clBtnShadow)));
    EXPECT_EQ(canvas.GetClipRect(), Rect(0, 0, 8, 8));
    // A clip set directly on the DC is what the canvas reports, right and bottom edges excluded.
    ui::IntersectClipRect(image.Dc(), 2, 2, 5, 5);
    EXPECT_EQ(canvas.GetClipRect(), Rect(2, 2, 5, 5));
}

TEST(Canvas, SystemColourBrushFollowsTheColourTable)
{
    ImageCanvas image(4, 4);
    ui::SystemTableOverride table;
    table.Table().Colors[ui::COLOR_BTNFACE] = ui::RGB(0x12, 0x34, 0x56);
    image.Canvas().GetBrush()->SetColor(clBtnFace);
    image.Canvas().FillRect(Rect(0, 0, 4, 4));
    // The brush resolves clBtnFace through the overridden table, so all 16 pixels get that RGB
    // value.
    EXPECT_EQ(image.Count(static_cast<TColor>(ui::RGB(0x12, 0x34, 0x56))), 16);
}

TEST(Canvas, WithoutADcItRaisesAndChangeEventsSurroundEachOperation)
{
    TCanvas canvas;
    // A canvas with no DC refuses both to draw and to hand out a handle.
    EXPECT_THROW(canvas.FillRect(Rect(0, 0, 1, 1)), EInvalidGraphicOperation);
    EXPECT_THROW((void)canvas.GetHandle(), EInvalidGraphicOperation);

    ImageCanvas image(4, 4);
    TCounter changing;
    TCounter changed;
    image.Canvas().OnChanging = changing.Event();
    image.Canvas().OnChange = changed.Event();
    image.Canvas().FillRect(Rect(0, 0, 2, 2));
    image.Canvas().LineTo(3, 3);
    // Each of the two operations fires OnChanging once before and OnChange once after.
    EXPECT_EQ(changing.Count, 2);
    EXPECT_EQ(changed.Count, 2);
}

TEST(Canvas, GivesTheDcBackWithItsOwnObjectsAndLeaksNothing)
{
    QImage target(4, 4, QImage::Format_ARGB32);
    ui::HDC dc = ui::CreateImageDC(target, ui::POINT{0, 0}, nullptr);
    const ui::HGDIOBJ pen = ui::GetCurrentObject(dc, ui::OBJ_PEN);
    const ui::HGDIOBJ brush = ui::GetCurrentObject(dc, ui::OBJ_BRUSH);
    const ui::HGDIOBJ font = ui::GetCurrentObject(dc, ui::OBJ_FONT);
    // Counted after the DC exists, so only objects the canvas creates or deletes can change the
    // count.
    const int objects = ui::GdiObjectCount();
    {
        TCanvas canvas;
        canvas.SetHandle(dc);
        canvas.GetBrush()->SetColor(clRed);
        canvas.Rectangle(0, 0, 4, 4);
        canvas.GetFont()->SetSize(20);  // replaces a selected font
        canvas.GetPen()->SetWidth(2);
        canvas.TextOut(0, 0, "x");
        canvas.Rectangle(0, 0, 4, 4);
        // While drawing, the canvas's own brush is selected in place of the DC's.
        EXPECT_NE(ui::GetCurrentObject(dc, ui::OBJ_BRUSH), brush);
        // Detaching puts the DC's original pen, brush and font back.
        canvas.SetHandle(nullptr);
        EXPECT_EQ(ui::GetCurrentObject(dc, ui::OBJ_PEN), pen);
        EXPECT_EQ(ui::GetCurrentObject(dc, ui::OBJ_BRUSH), brush);
        EXPECT_EQ(ui::GetCurrentObject(dc, ui::OBJ_FONT), font);
    }
    // Whatever the canvas created has been deleted by the time it goes out of scope.
    EXPECT_EQ(ui::GdiObjectCount(), objects);
    ui::DeleteImageDC(dc);
}

TEST(Canvas, CopyRectStretchesAnotherCanvasThroughTheCopyMode)
{
    ImageCanvas source(2, 2);
    source.Canvas().SetPixel(0, 0, clRed);
    source.Canvas().SetPixel(1, 1, clBlue);
    ImageCanvas dest(4, 4);
    // Each source pixel becomes a 2 by 2 block: red at (0, 0) fills the top-left block and blue at
    // (1, 1) the bottom-right one.
    dest.Canvas().CopyRect(Rect(0, 0, 4, 4), &source.Canvas(), Rect(0, 0, 2, 2));
    EXPECT_EQ(dest.Row(0, clRed, 0, 4), "##..");
    EXPECT_EQ(dest.Row(1, clRed, 0, 4), "##..");
    EXPECT_EQ(dest.Row(3, clBlue, 0, 4), "..##");

    // NOTSRCCOPY inverts the source: red 0x0000FF becomes 0xFFFF00 and white becomes black.
    dest.Canvas().SetCopyMode(ui::NOTSRCCOPY);
    dest.Canvas().CopyRect(Rect(0, 0, 2, 2), &source.Canvas(), Rect(0, 0, 2, 2));
    EXPECT_EQ(dest.At(0, 0), static_cast<TColor>(0xFFFF00));  // not red
    EXPECT_EQ(dest.At(1, 0), clBlack);  // not white
}

TEST(ControlCanvas, AcquiresTheDcOnFirstUseAndReleasesIt)
{
    QImage target(4, 4, QImage::Format_ARGB32);
    target.fill(Qt::white);
    std::vector<std::string> log;
    TControlCanvas canvas;
    auto* control = reinterpret_cast<TControl*>(&log);  // only compared, never used
    canvas.SetControl(
        control,
        [&] {
            // Logged each time the canvas needs a DC.
            log.push_back("acquire");
            return ui::CreateImageDC(target, ui::POINT{0, 0}, nullptr);
        },
        [&](ui::HDC dc) {
            log.push_back("release");
            ui::DeleteImageDC(dc);
        });
    EXPECT_EQ(canvas.GetControl(), control);
    EXPECT_FALSE(canvas.HandleAllocated());
    canvas.GetBrush()->SetColor(clRed);
    // The first drawing acquires the DC and the second reuses it, so the log holds one acquire so
    // far.
    canvas.FillRect(Rect(0, 0, 2, 2));
    canvas.FillRect(Rect(2, 2, 4, 4));
    EXPECT_EQ(target.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(3, 3), qRgb(255, 0, 0));
    // A paint handler's DC in between: the acquired DC serves again afterwards.
    QImage other(2, 2, QImage::Format_ARGB32);
    ui::HDC paintDc = ui::CreateImageDC(other, ui::POINT{0, 0}, nullptr);
    // Setting and clearing another DC does not release the acquired one, so the blue fill below
    // still lands on target.
    canvas.SetHandle(paintDc);
    canvas.SetHandle(nullptr);
    ui::DeleteImageDC(paintDc);
    canvas.GetBrush()->SetColor(clBlue);
    canvas.FillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(target.pixel(0, 0), qRgb(0, 0, 255));
    // FreeHandle releases the DC, and the next drawing acquires a new one, giving the third log
    // entry.
    canvas.FreeHandle();
    EXPECT_FALSE(canvas.HandleAllocated());
    canvas.FillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"acquire", "release", "acquire"}));
}

TEST(ControlCanvas, ADcReleaseGivesTheDcBackOnEveryWayOutAndLeavesOtherCanvasesAlone)
{
    QImage target(2, 2, QImage::Format_ARGB32);
    int held = 0;
    TControlCanvas canvas;
    canvas.SetControl(
        reinterpret_cast<TControl*>(&held),  // only compared, never used
        [&] {
            ++held;
            return ui::CreateImageDC(target, ui::POINT{0, 0}, nullptr);
        },
        [&](ui::HDC dc) {
            --held;
            ui::DeleteImageDC(dc);
        });
    {
        // Keeps the acquired DC until the scope ends and then releases it, so held is 1 while
        // drawing and 0 afterwards.
        const TCanvasDCRelease release(&canvas);
        canvas.FillRect(Rect(0, 0, 1, 1));
        EXPECT_EQ(held, 1);
    }
    EXPECT_EQ(held, 0);
    EXPECT_FALSE(canvas.HandleAllocated());
    // The release also runs when the scope is left by an exception.
    EXPECT_THROW(
        {
            const TCanvasDCRelease release(&canvas);
            canvas.FillRect(Rect(0, 0, 1, 1));
            throw std::runtime_error("drawing failed");
        },
        std::runtime_error);
    EXPECT_EQ(held, 0);

    ImageCanvas plain(2, 2);
    const ui::HDC dc = plain.Canvas().GetHandle();
    {
        // A canvas that is not a control canvas keeps its DC through a release.
        const TCanvasDCRelease release(&plain.Canvas());
    }
    EXPECT_EQ(plain.Canvas().GetHandle(), dc);
}

// ---- Bitmaps ----------------------------------------------------------------------------------------------

TEST(Bitmaps, ResizingKeepsThePixelsInsideAndMakesNewOnesWhite)
{
    TBitmap bitmap;
    EXPECT_TRUE(bitmap.GetEmpty());
    EXPECT_EQ(bitmap.GetHandle(), nullptr);
    // New pixels start white.
    bitmap.SetSize(2, 2);
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(1, 1), clWhite);
    bitmap.GetCanvas()->SetPixel(1, 1, clRed);
    // Growing keeps the pixels inside the old size and fills the new ones white.
    bitmap.SetSize(3, 3);
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(1, 1), clRed);
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(2, 2), clWhite);
    bitmap.SetWidth(1);
    EXPECT_EQ(bitmap.GetWidth(), 1);
    EXPECT_EQ(bitmap.GetHeight(), 3);
    // A height of 0 makes the bitmap empty again.
    bitmap.SetHeight(0);
    EXPECT_TRUE(bitmap.GetEmpty());

    // Width and height set one after the other on an empty bitmap.
    TBitmap fresh;
    // Width alone leaves the height at 0, so the bitmap stays empty until the height is set.
    fresh.SetWidth(5);
    EXPECT_TRUE(fresh.GetEmpty());
    fresh.SetHeight(4);
    EXPECT_EQ(fresh.GetWidth(), 5);
    EXPECT_EQ(fresh.GetHeight(), 4);
    EXPECT_FALSE(fresh.GetEmpty());
    EXPECT_EQ(fresh.GetCanvas()->GetPixel(4, 3), clWhite);
}

TEST(Bitmaps, ScanLinesAreThePixelsTheCanvasSees)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(3, 2);
    auto* row = static_cast<std::uint8_t*>(bitmap.GetScanLine(1));
    // Pixels are 4 bytes each in blue, green, red order, so bytes 4 to 6 make pixel 1 pure blue.
    row[4] = 0xFF;  // pixel 1: blue byte
    row[5] = 0x00;
    row[6] = 0x00;
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(1, 1), clBlue);
    bitmap.GetCanvas()->SetPixel(2, 0, clRed);
    const auto* top = static_cast<const std::uint8_t*>(bitmap.GetScanLine(0));
    // Pixel 2 starts at byte 8, so clRed leaves its blue byte 0 and puts 0xFF in byte 10.
    EXPECT_EQ(top[8], 0x00);
    EXPECT_EQ(top[10], 0xFF);
    // Valid rows run from 0 to height - 1, here 0 and 1.
    for (int bad : {-1, 2}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW((void)bitmap.GetScanLine(bad), EInvalidGraphicOperation);
    }
}

TEST(Bitmaps, MonochromeKeepsWhiteAndTurnsEveryOtherColourBlack)
{
    auto bitmap = PaintedBitmap({"RW", "WK"}, Key);
    bitmap->SetMonochrome(true);
    EXPECT_EQ(bitmap->GetPixelFormat(), pf1bit);
    const auto* row = static_cast<const std::uint8_t*>(bitmap->GetScanLine(0));
    // The first pixel is the top bit and the second the next, so red as 0 and white as 1 give 0x40
    // under the mask 0xC0.
    EXPECT_EQ(row[0] & 0xC0, 0x40);  // red became black (0), white stays 1
    // The bottom-left pixel is white, and the automatic transparent colour follows that pixel.
    EXPECT_EQ(bitmap->GetTransparentColor(), clWhite);
    bitmap->SetMonochrome(false);
    EXPECT_EQ(bitmap->GetCanvas()->GetPixel(0, 0), clBlack);
    EXPECT_EQ(bitmap->GetCanvas()->GetPixel(1, 0), clWhite);
    // pf8bit is refused.
    EXPECT_THROW(bitmap->SetPixelFormat(pf8bit), EInvalidGraphicOperation);
}

TEST(Bitmaps, DrawCopiesAndStretchDrawScales)
{
    auto bitmap = PaintedBitmap({"RB", "BR"}, Key);
    ImageCanvas image(8, 8);
    // Drawn at (1, 1), the red pixels at (0, 0) and (1, 1) land at (1, 1) and (2, 2).
    image.Canvas().Draw(1, 1, bitmap.get());
    EXPECT_EQ(image.Row(1, clRed, 0, 4), ".#..");
    EXPECT_EQ(image.Row(2, clRed, 0, 4), "..#.");
    // Scaled from 2 by 2 to 4 by 4, each pixel becomes a 2 by 2 block.
    image.Canvas().StretchDraw(Rect(4, 4, 8, 8), bitmap.get());
    EXPECT_EQ(image.Row(4, clRed, 4, 8), "##..");
    EXPECT_EQ(image.Row(7, clRed, 4, 8), "..##");
    EXPECT_EQ(image.Row(7, clBlue, 4, 8), "##..");
    TBitmap empty;
    // An empty bitmap and a null pointer draw nothing and raise nothing.
    image.Canvas().Draw(0, 0, &empty);
    image.Canvas().Draw(0, 0, nullptr);
}

TEST(Bitmaps, TransparentDrawLeavesOutTheAutomaticOrFixedColour)
{
    struct Row {
        const char* name;
        TColor fixed;  // clDefault: the bottom-left pixel's colour
        TTransparentMode mode;
        const char* limeRow0;
        const char* limeRow1;
        const char* blueRow1;
    };
    // Bitmap "RLRB" over "BLBB", drawn on black: the left-out colour shows black.
    const std::array<Row, 2> rows{{
        {"BottomLeftPixelIsBlue", clDefault, tmAuto, ".#..", ".#..", "...."},
        {"FixedLime", clLime, tmFixed, "....", "....", "#.##"},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto bitmap = PaintedBitmap({"RLRB", "BLBB"}, Key);
        bitmap->SetTransparent(true);
        bitmap->SetTransparentColor(row.fixed);
        // The mode follows the colour: clDefault gives tmAuto, a given colour tmFixed.
        EXPECT_EQ(bitmap->GetTransparentMode(), row.mode);
        ImageCanvas image(4, 2, clBlack);
        image.Canvas().Draw(0, 0, bitmap.get());
        // Red is drawn in both cases, since neither leaves it out.
        EXPECT_EQ(image.Row(0, clRed, 0, 4), "#.#.");
        EXPECT_EQ(image.Row(0, clLime, 0, 4), row.limeRow0);
        EXPECT_EQ(image.Row(1, clLime, 0, 4), row.limeRow1);
        EXPECT_EQ(image.Row(1, clBlue, 0, 4), row.blueRow1);
    }
}

TEST(Bitmaps, AssignMakesAnIndependentCopy)
{
    auto original = PaintedBitmap({"RB"}, Key);
    original->SetTransparentColor(clBlue);
    TBitmap copy;
    copy.Assign(original.get());
    EXPECT_EQ(copy.GetWidth(), 2);
    EXPECT_EQ(copy.GetTransparentColor(), clBlue);
    // The copy has its own handle and pixels, so painting it leaves the original red.
    EXPECT_NE(copy.GetHandle(), original->GetHandle());
    copy.GetCanvas()->SetPixel(0, 0, clLime);
    EXPECT_EQ(original->GetCanvas()->GetPixel(0, 0), clRed);
    // Unlike a brush, a bitmap takes a null source and becomes empty.
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.GetEmpty());
}

TEST(Bitmaps, HandlesAreTakenOverAndGivenUp)
{
    const int objects = ui::GdiObjectCount();
    {
        TBitmap bitmap;
        TCounter counter;
        bitmap.OnChange = counter.Event();
        // One plane of one bit per pixel, so the bitmap reports monochrome once it takes the
        // handle.
        ui::HBITMAP handle = ui::CreateBitmap(5, 3, 1, 1, nullptr);
        bitmap.SetHandle(handle);
        EXPECT_EQ(bitmap.GetWidth(), 5);
        EXPECT_EQ(bitmap.GetHeight(), 3);
        EXPECT_TRUE(bitmap.GetMonochrome());
        EXPECT_EQ(counter.Count, 1);
        bitmap.GetCanvas()->FillRect(Rect(0, 0, 1, 1));  // a drawing DC is held now
        // The handle comes back even while the canvas holds a DC on it, and the bitmap is left
        // empty; deleting the handle is then up to the caller.
        EXPECT_EQ(bitmap.ReleaseHandle(), handle);
        EXPECT_TRUE(bitmap.GetEmpty());
        ui::DeleteObject(handle);
        // The bitmap can be sized and drawn on again after giving its handle up.
        bitmap.SetSize(4, 4);
        bitmap.GetCanvas()->TextOut(0, 0, "x");
        EXPECT_THROW(bitmap.SetHandle(reinterpret_cast<ui::HBITMAP>(&counter)), EInvalidGraphicOperation);
    }
    EXPECT_EQ(ui::GdiObjectCount(), objects);
}

TEST(Bitmaps, DrawingOnTheCanvasTellsTheBitmap)
{
    TBitmap bitmap;
    bitmap.SetSize(2, 2);
    TCounter counter;
    bitmap.OnChange = counter.Event();
    // A change made through the canvas reaches the bitmap's OnChange with the bitmap as sender.
    bitmap.GetCanvas()->FillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(counter.Count, 1);
    EXPECT_EQ(counter.LastSender, &bitmap);
}

TEST(Bitmaps, LoadsImagesAndReportsMissingResources)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 255));
    TBitmap bitmap;
    // A 32-bit image loads as pf32bit with its colours intact.
    bitmap.LoadFromImage(image);
    EXPECT_EQ(bitmap.GetWidth(), 3);
    EXPECT_EQ(bitmap.GetPixelFormat(), pf32bit);
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(2, 1), clBlue);
    EXPECT_THROW(bitmap.LoadFromResourceName("NO_SUCH_RESOURCE"), EResNotFound);
}

// ---- Image lists ------------------------------------------------------------------------------------------

class ImageLists : public ::testing::Test {
protected:
    // Every image in the list is 3 by 2.
    ImageLists() { FList.SetSize(3, 2); }
    // Two 3 x 2 images in one strip, lime as the background.
    int AddTwo() { return FList.AddMasked(PaintedBitmap({"RLLBBL", "LRLLBB"}, Key).get(), clLime); }
    // AddTwo's strip is 6 pixels wide, so AddMasked splits it into two 3-wide images, makes lime
    // transparent and returns the index of the first.
    TImageList FList{nullptr};
};

TEST_F(ImageLists, AddingAStripAddsOneImagePerWidth)
{
    EXPECT_EQ(AddTwo(), 0);
    EXPECT_EQ(FList.GetCount(), 2);
    // The second strip starts at index 2, after the first two images.
    EXPECT_EQ(AddTwo(), 2);
    EXPECT_EQ(FList.AddMasked(PaintedBitmap({"RR"}, Key).get(), clDefault), -1);  // narrower than one image
    // A null image adds nothing either.
    EXPECT_EQ(FList.Add(nullptr, nullptr), -1);
    EXPECT_EQ(FList.GetCount(), 4);
    FList.Delete(0);
    EXPECT_EQ(FList.GetCount(), 3);
    // Valid indexes run from 0 to count - 1, here 0 to 2.
    for (int bad : {-1, 3}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(FList.Delete(bad), EListError);
    }
    // Changing the image width clears the list.
    FList.SetWidth(4);
    EXPECT_EQ(FList.GetCount(), 0);
    // A width of zero is refused.
    EXPECT_THROW(FList.SetSize(0, 2), EInvalidOperation);
}

TEST_F(ImageLists, DrawHonoursTransparencyAndIgnoresABadIndex)
{
    AddTwo();
    ImageCanvas image(8, 3, clBlack);
    // Image 0 is "RLL" over "LRL": drawn at (1, 1), red lands at (1, 1) and (2, 2), and the lime
    // pixels let the black through.
    FList.Draw(&image.Canvas(), 1, 1, 0);
    EXPECT_EQ(image.Row(1, clRed, 0, 8), ".#......");
    EXPECT_EQ(image.Row(1, clBlack, 0, 8), "#.######");
    EXPECT_EQ(image.Row(2, clRed, 0, 8), "..#.....");
    // Image 1 is "BBL" over "LBB", drawn from x 4.
    FList.Draw(&image.Canvas(), 4, 1, 1);
    EXPECT_EQ(image.Row(1, clBlue, 0, 8), "....##..");
    EXPECT_EQ(image.Row(2, clBlue, 0, 8), ".....##.");

    ImageCanvas untouched(4, 4, clBlack);
    // Indexes outside 0 to 1 and a null canvas draw nothing, so all 16 pixels stay black.
    for (int bad : {-1, 2, 100}) {
        SCOPED_TRACE(bad);
        FList.Draw(&untouched.Canvas(), 0, 0, bad);
    }
    FList.Draw(nullptr, 0, 0, 0);
    EXPECT_EQ(untouched.Count(clBlack), 16);
}

TEST_F(ImageLists, DisabledImagesAreEmbossedInTheButtonColours)
{
    ui::SystemTableOverride table;
    table.Table().Colors[ui::COLOR_BTNHIGHLIGHT] = ui::RGB(0xFF, 0xFF, 0xFE);
    table.Table().Colors[ui::COLOR_BTNSHADOW] = ui::RGB(0x80, 0x80, 0x80);
    const TColor highlight = static_cast<TColor>(ui::RGB(0xFF, 0xFF, 0xFE));
    const TColor shadow = static_cast<TColor>(ui::RGB(0x80, 0x80, 0x80));
    // A white pixel takes no part in the shape.
    FList.AddMasked(PaintedBitmap({"RLW", "LLL"}, Key).get(), clLime);
    ImageCanvas image(5, 4, clBlack);
    // The last argument draws the image disabled: the red pixel is drawn in shadow at (1, 1) and
    // in highlight one pixel down and right, at (2, 2).
    FList.Draw(&image.Canvas(), 1, 1, 0, false);
    EXPECT_EQ(image.Row(1, shadow, 0, 5), ".#...");
    EXPECT_EQ(image.Row(2, highlight, 0, 5), "..#..");
    EXPECT_EQ(image.Count(clRed), 0);
    // 20 pixels less the 2 embossed ones leave 18 black.
    EXPECT_EQ(image.Count(clBlack), 18);
}

TEST_F(ImageLists, MasksAndAlphaDecideWhatShowsAndGetBitmapKeepsAlpha)
{
    auto colour = PaintedBitmap({"RRR", "BBB"}, Key);
    auto mask = PaintedBitmap({"WKK", "KKW"}, Key);  // white: transparent
    // The mask's white pixels at (0, 0) and (2, 1) are left out; the rest of the colour image
    // shows.
    EXPECT_EQ(FList.Add(colour.get(), mask.get()), 0);

    TBitmap alpha;
    alpha.SetPixelFormat(pf32bit);
    alpha.SetSize(3, 2);
    for (int y = 0; y < 2; ++y) {
        auto* row = static_cast<std::uint8_t*>(alpha.GetScanLine(y));
        for (int x = 0; x < 3; ++x) {
            row[x * 4 + 0] = 0xFF;  // blue
            row[x * 4 + 1] = 0;
            row[x * 4 + 2] = 0;
            row[x * 4 + 3] = x == 0 ? 0 : 0xFF;  // first column fully transparent
        }
    }
    // A 32-bit image with alpha and no mask takes its transparency from the alpha bytes.
    EXPECT_EQ(FList.Add(&alpha, nullptr), 1);

    ImageCanvas image(3, 2, clBlack);
    FList.Draw(&image.Canvas(), 0, 0, 0);
    EXPECT_EQ(image.Row(0, clRed, 0, 3), ".##");
    EXPECT_EQ(image.Row(1, clBlue, 0, 3), "##.");
    ImageCanvas second(3, 2, clBlack);
    FList.Draw(&second.Canvas(), 0, 0, 1);
    // The first column has alpha 0, so black shows there.
    EXPECT_EQ(second.Row(0, clBlue, 0, 3), ".##");

    TBitmap out;
    FList.GetBitmap(1, &out);
    EXPECT_EQ(out.GetPixelFormat(), pf32bit);
    EXPECT_EQ(out.GetWidth(), 3);
    // Byte 3 is pixel 0's alpha and byte 7 pixel 1's, so the alpha survives being copied out.
    EXPECT_EQ(static_cast<const std::uint8_t*>(out.GetScanLine(0))[3], 0);
    EXPECT_EQ(static_cast<const std::uint8_t*>(out.GetScanLine(0))[7], 0xFF);
    TBitmap untouched;
    // An index with no image leaves the target untouched and empty.
    FList.GetBitmap(5, &untouched);
    EXPECT_TRUE(untouched.GetEmpty());
}

TEST_F(ImageLists, ChangeLinksHearChangesUntilEitherSideGoes)
{
    TCounter counter;
    TCounter listCounter;
    FList.OnChange = listCounter.Event();
    auto first = std::make_unique<TChangeLink>();
    TChangeLink second;
    first->OnChange = counter.Event();
    second.OnChange = counter.Event();
    FList.RegisterChanges(first.get());
    // A link registered twice is notified once, so AddTwo below counts two, one per link.
    FList.RegisterChanges(first.get());  // once only
    FList.RegisterChanges(&second);
    EXPECT_EQ(first->GetSender(), &FList);

    AddTwo();
    EXPECT_EQ(counter.Count, 2);
    EXPECT_EQ(counter.LastSender, &FList);
    // The list's own OnChange fires once for the whole strip of two images.
    EXPECT_EQ(listCounter.Count, 1);

    first.reset();  // unregisters itself
    FList.Delete(0);
    // Only second is left to hear the delete.
    EXPECT_EQ(counter.Count, 3);

    FList.UnRegisterChanges(&second);
    // Unregistering clears the link's sender.
    EXPECT_EQ(second.GetSender(), nullptr);
    FList.Clear();
    EXPECT_EQ(counter.Count, 3);

    // A list freed first leaves its links without a sender, so their destructors touch nothing.
    TChangeLink survivor;
    {
        // The list is destroyed at the end of this block while survivor is still registered.
        TImageList shortLived(nullptr);
        shortLived.RegisterChanges(&survivor);
    }
    EXPECT_EQ(survivor.GetSender(), nullptr);
}

// A link whose handler unregisters another link: the change must not reach a link already gone.
struct TUnregisterer : TObject {
    TCustomImageList* List = nullptr;
    TChangeLink* Victim = nullptr;
    int Count = 0;
    void Hit(TObject*)
    {
        ++Count;
        // Removes the victim from the list whose change is running.
        List->UnRegisterChanges(Victim);
    }
};

TEST_F(ImageLists, AHandlerMayUnregisterLinksWhileTheChangeRuns)
{
    TChangeLink killer;
    TChangeLink victim;
    TUnregisterer handler;
    handler.List = &FList;
    handler.Victim = &victim;
    killer.OnChange = TNotifyEvent(&handler, &TUnregisterer::Hit);
    TCounter victimCounter;
    victim.OnChange = victimCounter.Event();
    FList.RegisterChanges(&killer);
    FList.RegisterChanges(&victim);
    // killer was registered first and runs first; the victim it removes is not called.
    AddTwo();
    EXPECT_EQ(handler.Count, 1);
    EXPECT_EQ(victimCounter.Count, 0);
}

TEST_F(ImageLists, AssignCopiesSizeAndImages)
{
    AddTwo();
    TImageList copy(nullptr);
    copy.Assign(&FList);
    EXPECT_EQ(copy.GetWidth(), 3);
    EXPECT_EQ(copy.GetHeight(), 2);
    EXPECT_EQ(copy.GetCount(), 2);
    // Setting the width by name clears the copy's images but not the original's, so Assign copied
    // the images rather than sharing them.
    SetOrdProp(copy, "Width", 5);
    EXPECT_EQ(copy.GetCount(), 0);
    EXPECT_EQ(FList.GetCount(), 2);
}

}  // namespace
