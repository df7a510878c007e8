/*
 * Converts colours between numbers, names and text, and implements fonts, pens, brushes, a canvas
 * that draws with them, bitmaps and an image list. Fonts, pens and brushes build their UI handle
 * on first GetHandle and drop it in Changed, then fire OnChange. A TCanvas listens to those events
 * and clears the matching state flag, so RequiredState selects the rebuilt handle before the next
 * drawing call. A TBitmap keeps its pixels as a QImage inside a UI bitmap object, draws through a
 * memory DC made on demand, and routes every pixel replacement through Replace. The image list
 * stores separate ARGB32 images and notifies registered change links after each edit.
 */
#include "toolkit/Graphics.h"

#include "toolkit/Filer.h"
#include "toolkit/Streams.h"
#include "toolkit/SysUtils.h"

#include "platform/ui/QtText.h"
#include "platform/ui/SysTables.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace ovrel::toolkit {

namespace {

// Pairs a colour constant with the identifier text that ColorToIdent and IdentToColor look up.
struct TColorIdent {
    TColor Color;
    const char* Name;
};

// Lookups scan this table in order, so if two constants share one value, the first entry's name is
// the one ColorToIdent returns; IdentToColor matches names through SameText.
constexpr std::array<TColorIdent, 52> ColorIdents{{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
}};

// Opaque white as a QRgb; pixel tests OR in 0xFF000000 first, so a white pixel with any alpha
// still matches it.
constexpr QRgb White = 0xFFFFFFFF;

// Rebuilds the COLORREF's red, green and blue with full alpha, for comparing against pixels that
// have been forced opaque.
QRgb OpaqueRgb(ui::COLORREF color) { return qRgb(ui::GetRValue(color), ui::GetGValue(color), ui::GetBValue(color)); }

// A QImage of straight-alpha 32-bit pixels in the GDI objects' own format.
QImage NewWhiteImage(int width, int height, bool mono)
{
    // Format_Mono stores indices; the two-entry table maps index 1 to white, so filling with 1
    // gives an all-white image like the colour path does.
    if (mono) {
        QImage image(width, height, QImage::Format_Mono);
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        image.fill(1);
        return image;
    }
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(White);
    return image;
}

// Wraps pixels into a bitmap object of the UI layer; null when the size cannot be had.
ui::HBITMAP NewBitmapObject(const QImage& pixels)
{
    // The bit depth given to CreateBitmap follows the image format: 1 for Format_Mono, 32 for
    // anything else.
    const bool mono = pixels.format() == QImage::Format_Mono;
    ui::HBITMAP handle = ui::CreateBitmap(pixels.width(), pixels.height(), 1, mono ? 1 : 32, nullptr);
    // A failed creation is reported as EOutOfMemory, so a caller that gets a value back gets a
    // non-null handle.
    if (handle == nullptr)
        throw EOutOfMemory("Out of system resources");
    *ui::GetBitmapImage(handle) = pixels;
    return handle;
}

// Colour pixels to monochrome as a blit does: white stays white (1), every other colour turns black.
QImage ToMono(const QImage& colour)
{
    // Starts all white, so only non-white pixels need index 0. For example 0x00FFFFFF ORed with
    // 0xFF000000 equals White and stays 1, while 0xFFFEFFFF becomes 0.
    QImage mono = NewWhiteImage(colour.width(), colour.height(), true);
    for (int y = 0; y < colour.height(); ++y)
        for (int x = 0; x < colour.width(); ++x)
            mono.setPixel(x, y, (colour.pixel(x, y) | 0xFF000000) == White ? 1 : 0);
    return mono;
}

// Stores value; true when it differs from what was there.
template <class T> bool Store(T& field, T value)
{
    // Comparing first lets each setter skip Changed, and the handle rebuild that Changed causes,
    // when the value is unchanged.
    if (field == value)
        return false;
    field = value;
    return true;
}

// Frees a drawing object the class made; a DC still holding it lets go of it later, and stock and system
// colour objects are never freed.
void FreeObject(ui::HGDIOBJ& handle)
{
    // The caller's field is nulled even when nothing was freed, so the next GetHandle always
    // builds a fresh object.
    if (handle != nullptr)
        ui::DeleteObject(handle);
    handle = nullptr;
}

}  // namespace

// ---- Colours ----------------------------------------------------------------------------------------------

ui::COLORREF ColorToRGB(TColor color)
{
    // A negative TColor names a system colour, and its low byte is the index passed to
    // GetSysColor. Non-negative values are already COLORREF numbers and pass through unchanged.
    if (color < 0)
        return ui::GetSysColor(color & 0xFF);
    return static_cast<ui::COLORREF>(color);
}

bool ColorToIdent(TColor color, std::string& ident)
{
    for (const TColorIdent& entry : ColorIdents)
        if (entry.Color == color) {
            ident = entry.Name;
            return true;
        }
    return false;
}

bool IdentToColor(std::string_view ident, TColor& color)
{
    for (const TColorIdent& entry : ColorIdents)
        if (SameText(ident, entry.Name)) {
            color = entry.Color;
            return true;
        }
    return false;
}

std::string ColorToString(TColor color)
{
    std::string ident;
    if (ColorToIdent(color, ident))
        return ident;
    // Unnamed colours are formatted as '$' and eight hex digits of the unsigned bit pattern, so
    // negative values print their full 32 bits instead of a minus sign.
    return Format("$%.8X", {static_cast<std::uint32_t>(color)});
}

TColor StringToColor(std::string_view text)
{
    // Names are tried first, on the trimmed text. Otherwise the text must parse as a 64-bit
    // integer between the int32 minimum and the uint32 maximum, or EConvertError is thrown.
    TColor color = 0;
    if (IdentToColor(Trim(std::string(text)), color))
        return color;
    long long value = 0;
    if (!TryStrToInt64(text, value) || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::uint32_t>::max())
        throw EConvertError(Format("'%s' is not a valid color value", {std::string(text)}));
    // Going through uint32 keeps the bit pattern. For example 4294967295 becomes TColor -1, and -5
    // makes the round trip back to -5.
    return static_cast<TColor>(static_cast<std::uint32_t>(value));
}

// ---- Drawing objects --------------------------------------------------------------------------------------

void TGraphicsObject::Changed() { OnChange(this); }

TFont::TFont() = default;

TFont::~TFont() { FreeHandle(); }

// Declared const because the const GetHandle also manages FHandle, so that field must be writable
// from const methods.
void TFont::FreeHandle() const { FreeObject(FHandle); }

// Every property setter ends here. The current handle is dropped so that the next GetHandle builds
// one from the new values, and then listeners such as a canvas are notified.
void TFont::Changed()
{
    FreeHandle();
    TGraphicsObject::Changed();
}

// Copies all font attributes from another TFont; any other source goes to the base Assign.
// Self-assignment returns early so no event fires, and Changed runs once after all fields are
// copied.
void TFont::Assign(const TPersistent* source)
{
    const auto* font = dynamic_cast<const TFont*>(source);
    if (font == nullptr) {
        TGraphicsObject::Assign(source);
        return;
    }
    if (font == this)
        return;
    FName = font->FName;
    FHeight = font->FHeight;
    FColor = font->FColor;
    FStyle = font->FStyle;
    FCharset = font->FCharset;
    FOrientation = font->FOrientation;
    Changed();
}

void TFont::SetName(const std::string& value)
{
    // An empty name is ignored and the current face is kept.
    if (!value.empty() && Store(FName, value))
        Changed();
}

// Height is in pixels and is negative for character height; Size converts it to points at the
// current pixels per inch. For example, at 96 ppi a height of -16 gives -MulDiv(-16, 72, 96) = 12
// points.
int TFont::GetSize() const { return -MulDiv(FHeight, 72, GetPixelsPerInch()); }

// The inverse conversion: 12 points at 96 ppi become height -MulDiv(12, 96, 72) = -16. It goes
// through SetHeight, so Changed fires only on a real change.
void TFont::SetSize(int value) { SetHeight(-MulDiv(value, GetPixelsPerInch(), 72)); }

void TFont::SetHeight(int value)
{
    if (Store(FHeight, value))
        Changed();
}

void TFont::SetColor(TColor value)
{
    if (Store(FColor, value))
        Changed();
}

void TFont::SetStyle(TFontStyles value)
{
    if (Store(FStyle, value))
        Changed();
}

void TFont::SetCharset(std::uint8_t value)
{
    if (Store(FCharset, value))
        Changed();
}

void TFont::SetOrientation(int value)
{
    if (Store(FOrientation, value))
        Changed();
}

// Both escapement and orientation take FOrientation. The weight has only two steps, bold or
// normal, and each style flag maps to one LOGFONT field.
ui::LOGFONT TFont::GetLogFont() const
{
    ui::LOGFONT log;
    log.lfHeight = FHeight;
    log.lfEscapement = FOrientation;
    log.lfOrientation = FOrientation;
    log.lfWeight = FStyle.Contains(fsBold) ? ui::FW_BOLD : ui::FW_NORMAL;
    log.lfItalic = FStyle.Contains(fsItalic) ? 1 : 0;
    log.lfUnderline = FStyle.Contains(fsUnderline) ? 1 : 0;
    log.lfStrikeOut = FStyle.Contains(fsStrikeOut) ? 1 : 0;
    log.lfCharSet = FCharset;
    log.lfFaceName = FName;
    return log;
}

// Built on first use and kept until a setter or FreeHandle drops it, so repeated drawing reuses
// one font object.
ui::HFONT TFont::GetHandle() const
{
    if (FHandle == nullptr)
        FHandle = ui::CreateFontIndirect(GetLogFont());
    return FHandle;
}

void TFont::SetHandle(ui::HFONT value)
{
    if (value == FHandle)
        return;
    ui::LOGFONT log;
    // A non-null handle that GetObject cannot describe is rejected before anything is freed, so
    // the font is left unchanged.
    if (value != nullptr && !ui::GetObject(value, log))
        throw EInvalidGraphicOperation("Invalid font handle");
    // The previous handle is freed before the new one is taken. Passing nullptr only drops the
    // handle, and GetHandle then rebuilds it from the current fields.
    FreeHandle();
    if (value != nullptr) {
        FHandle = value;
        // A blank face name in the object keeps the previous name, which matches SetName's refusal
        // of empty names. Colour is not part of LOGFONT and stays as it was.
        FName = log.lfFaceName.empty() ? FName : log.lfFaceName;
        FHeight = log.lfHeight;
        FStyle = TFontStyles();
        // Any weight at or above FW_BOLD counts as bold, so a heavier weight reads back as fsBold
        // and is later rebuilt as FW_BOLD.
        if (log.lfWeight >= ui::FW_BOLD)
            FStyle.Include(fsBold);
        if (log.lfItalic)
            FStyle.Include(fsItalic);
        if (log.lfUnderline)
            FStyle.Include(fsUnderline);
        if (log.lfStrikeOut)
            FStyle.Include(fsStrikeOut);
        FCharset = log.lfCharSet;
        FOrientation = log.lfEscapement;
    }
    TGraphicsObject::Changed();  // Changed would free the handle just taken
}

const TPropertyTable& TFont::ClassProperties()
{
    // Built once as a function-local static. It extends TPersistent's table with the published
    // font properties, and Style's members are named as strings.
    static const TPropertyTable table =
        TPropertyTable(&TPersistent::ClassProperties())
            .Integer("Charset", &TFont::GetCharset, &TFont::SetCharset)
            .Integer("Color", &TFont::GetColor, &TFont::SetColor)
            .Integer("Height", &TFont::GetHeight, &TFont::SetHeight)
            .String("Name", &TFont::GetName, &TFont::SetName)
            .Integer("Orientation", &TFont::GetOrientation, &TFont::SetOrientation)
            .Integer("Size", &TFont::GetSize, &TFont::SetSize)
            .Set("Style", &TFont::GetStyle, &TFont::SetStyle, {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
    return table;
}

const TPropertyTable& TFont::GetPropertyTable() const { return ClassProperties(); }

TPen::~TPen() { FreeHandle(); }

void TPen::FreeHandle() const { FreeObject(FHandle); }

void TPen::Changed()
{
    FreeHandle();
    TGraphicsObject::Changed();
}

void TPen::Assign(const TPersistent* source)
{
    // Copies colour, width and style from another TPen, or defers to the base Assign.
    // Self-assignment returns before Changed.
    const auto* pen = dynamic_cast<const TPen*>(source);
    if (pen == nullptr) {
        TGraphicsObject::Assign(source);
        return;
    }
    if (pen == this)
        return;
    FColor = pen->FColor;
    FWidth = pen->FWidth;
    FStyle = pen->FStyle;
    Changed();
}

void TPen::SetColor(TColor value)
{
    if (Store(FColor, value))
        Changed();
}

void TPen::SetWidth(int value)
{
    // Negative widths clamp to 0, so SetWidth(-3) stores 0 and fires Changed only if the width was
    // not already 0.
    if (Store(FWidth, std::max(value, 0)))
        Changed();
}

void TPen::SetStyle(TPenStyle value)
{
    if (Store(FStyle, value))
        Changed();
}

ui::HPEN TPen::GetHandle() const
{
    // A system colour is resolved to RGB when the pen is created, so the pen keeps that RGB until
    // a change rebuilds it.
    if (FHandle == nullptr)  // the pen styles have the platform's numbers
        FHandle = ui::CreatePen(static_cast<int>(FStyle), FWidth, ColorToRGB(FColor));
    return FHandle;
}

const TPropertyTable& TPen::ClassProperties()
{
    static const TPropertyTable table =
        TPropertyTable(&TPersistent::ClassProperties())
            .Integer("Color", &TPen::GetColor, &TPen::SetColor)
            .Enumeration("Style", &TPen::GetStyle, &TPen::SetStyle,
                         {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"})
            .Integer("Width", &TPen::GetWidth, &TPen::SetWidth);
    return table;
}

const TPropertyTable& TPen::GetPropertyTable() const { return ClassProperties(); }

TBrush::~TBrush() { FreeHandle(); }

void TBrush::FreeHandle() const { FreeObject(FHandle); }

void TBrush::Changed()
{
    FreeHandle();
    TGraphicsObject::Changed();
}

void TBrush::Assign(const TPersistent* source)
{
    // The bitmap pointer is copied, not the bitmap, so both brushes then pattern from the same
    // TBitmap.
    const auto* brush = dynamic_cast<const TBrush*>(source);
    if (brush == nullptr) {
        TGraphicsObject::Assign(source);
        return;
    }
    if (brush == this)
        return;
    FColor = brush->FColor;
    FStyle = brush->FStyle;
    FBitmap = brush->FBitmap;
    Changed();
}

void TBrush::SetColor(TColor value)
{
    // Giving a colour to a clear brush also makes it solid. For example, a bsClear brush that is
    // already red becomes bsSolid red on SetColor(clRed), and Changed still fires.
    const bool colorChanged = Store(FColor, value);
    const bool styleChanged = FStyle == bsClear && Store(FStyle, bsSolid);
    if (colorChanged || styleChanged)
        Changed();
}

void TBrush::SetStyle(TBrushStyle value)
{
    if (Store(FStyle, value))
        Changed();
}

void TBrush::SetBitmap(TBitmap* value)
{
    // Only the pointer is stored and compared.
    if (Store(FBitmap, value))
        Changed();
}

ui::HBRUSH TBrush::GetHandle() const
{
    if (FHandle != nullptr)
        return FHandle;
    // The brush kind is chosen in priority order: a bitmap that has a handle gives a pattern brush
    // whatever the style, then clear, then solid system colour, then solid RGB, and last a hatch.
    // Hatch indices count from bsHorizontal, which maps to 0.
    if (FBitmap != nullptr && FBitmap->GetHandle() != nullptr)
        FHandle = ui::CreatePatternBrush(FBitmap->GetHandle());
    else if (FStyle == bsClear)
        FHandle = ui::GetStockObject(ui::NULL_BRUSH);
    else if (FStyle == bsSolid && FColor < 0)
        FHandle = ui::GetSysColorBrush(FColor & 0xFF);  // follows the colour table
    else if (FStyle == bsSolid)
        FHandle = ui::CreateSolidBrush(ColorToRGB(FColor));
    else
        FHandle = ui::CreateHatchBrush(static_cast<int>(FStyle) - bsHorizontal, ColorToRGB(FColor));
    if (FHandle == nullptr)  // an unknown system colour index
        FHandle = ui::CreateSolidBrush(ColorToRGB(FColor));
    return FHandle;
}

const TPropertyTable& TBrush::ClassProperties()
{
    // Only Color and Style are published; the pattern bitmap is not.
    static const TPropertyTable table = TPropertyTable(&TPersistent::ClassProperties())
                                            .Integer("Color", &TBrush::GetColor, &TBrush::SetColor)
                                            .Enumeration("Style", &TBrush::GetStyle, &TBrush::SetStyle,
                                                         {"bsSolid", "bsClear", "bsHorizontal", "bsVertical",
                                                          "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"});
    return table;
}

const TPropertyTable& TBrush::GetPropertyTable() const { return ClassProperties(); }

// ---- Canvas -----------------------------------------------------------------------------------------------

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>())
{
    // Each tool reports its changes to the canvas, and the canvas deselects that tool so the next
    // drawing call selects the rebuilt handle. The canvas owns the tools through unique_ptr.
    FFont->OnChange = TNotifyEvent(this, &TCanvas::FontChanged);
    FPen->OnChange = TNotifyEvent(this, &TCanvas::PenChanged);
    FBrush->OnChange = TNotifyEvent(this, &TCanvas::BrushChanged);
}

// Detaching the DC in the destructor body puts the DC's original objects back before the member
// tools are destroyed.
TCanvas::~TCanvas() { SetHandle(nullptr); }

// Ensures a DC exists and the current font, pen and brush are selected into it, for callers that
// draw on the handle directly.
ui::HDC TCanvas::GetHandle()
{
    RequiredState({csHandleValid, csFontValid, csPenValid, csBrushValid});
    return FHandle;
}

void TCanvas::SetHandle(ui::HDC value)
{
    if (value == FHandle)
        return;
    // The outgoing DC gets its original objects back before the canvas switches to the new one.
    if (FHandle != nullptr)
        DeselectHandles();
    FHandle = value;
    // A non-null DC is marked valid at once; font, pen and brush stay unselected until
    // RequiredState asks for them.
    if (FHandle != nullptr)
        FState.Include(csHandleValid);
    else
        FState.Exclude(csHandleValid);
}

// The base canvas cannot make a DC itself; subclasses override this, and RequiredState throws if
// the handle is still null afterwards.
void TCanvas::CreateHandle() {}

void TCanvas::RequiredState(TState state)
{
    // Acts only on flags missing from FState, so repeating a request does nothing. For example,
    // with FState {csHandleValid, csPenValid}, a request for handle, pen and brush leaves only
    // csBrushValid to satisfy.
    const TState needed = state - FState;
    if (needed.Empty())
        return;
    // The handle comes first because every later step selects objects into FHandle.
    if (needed.Contains(csHandleValid)) {
        CreateHandle();
        if (FHandle == nullptr)
            throw EInvalidGraphicOperation("Canvas does not allow drawing");
        FState.Include(csHandleValid);
    }
    if (needed.Contains(csFontValid)) {
        // SelectObject returns the object the DC held before, and FOldFont keeps it for restoring.
        // The text colour is set here because the font object carries no colour.
        FOldFont = ui::SelectObject(FHandle, FFont->GetHandle());
        ui::SetTextColor(FHandle, ColorToRGB(FFont->GetColor()));
        FState.Include(csFontValid);
    }
    if (needed.Contains(csPenValid)) {
        FOldPen = ui::SelectObject(FHandle, FPen->GetHandle());
        FState.Include(csPenValid);
    }
    if (needed.Contains(csBrushValid)) {
        FOldBrush = ui::SelectObject(FHandle, FBrush->GetHandle());
        // Hatches and clear brushes leave what is behind them; text behind a clear brush is transparent.
        if (FBrush->GetStyle() == bsSolid) {
            ui::SetBkColor(FHandle, ColorToRGB(FBrush->GetColor()));
            ui::SetBkMode(FHandle, ui::OPAQUE);
        } else {
            // The background becomes the 24-bit complement of the brush colour; for example, brush
            // 0x0000FF gives background 0xFFFF00.
            ui::SetBkColor(FHandle, ~ColorToRGB(FBrush->GetColor()) & 0xFFFFFF);
            ui::SetBkMode(FHandle, ui::TRANSPARENT);
        }
        FState.Include(csBrushValid);
    }
}

void TCanvas::DeselectHandles()
{
    // The objects that were in the DC go back in, so a borrowed DC is returned as it was given.
    if (FState.Contains(csFontValid) && FOldFont != nullptr)
        ui::SelectObject(FHandle, FOldFont);
    if (FState.Contains(csPenValid) && FOldPen != nullptr)
        ui::SelectObject(FHandle, FOldPen);
    if (FState.Contains(csBrushValid) && FOldBrush != nullptr)
        ui::SelectObject(FHandle, FOldBrush);
    // Old pointers are cleared and the three tool flags removed, but csHandleValid stays, so the
    // next draw reselects the tools into the same DC.
    FOldFont = FOldPen = FOldBrush = nullptr;
    FState = FState - TState{csFontValid, csPenValid, csBrushValid};
}

void TCanvas::FontChanged(TObject*)
{
    // Runs from the font's OnChange, after TFont::Changed has already dropped the font handle. If
    // the font is not selected, there is nothing to undo.
    if (!FState.Contains(csFontValid))
        return;
    // Clearing the flag makes the next text call select the rebuilt font.
    FState.Exclude(csFontValid);
    ui::SelectObject(FHandle, FOldFont);  // lets the old font object go
    FOldFont = nullptr;
}

void TCanvas::PenChanged(TObject*)
{
    // Same as FontChanged, for the pen: the pen is deselected and csPenValid cleared, so the next
    // draw selects the rebuilt pen.
    if (!FState.Contains(csPenValid))
        return;
    FState.Exclude(csPenValid);
    ui::SelectObject(FHandle, FOldPen);
    FOldPen = nullptr;
}

void TCanvas::BrushChanged(TObject*)
{
    // Same as FontChanged, for the brush: the brush is deselected and csBrushValid cleared, so
    // background colour and mode are set again with the next selection.
    if (!FState.Contains(csBrushValid))
        return;
    FState.Exclude(csBrushValid);
    ui::SelectObject(FHandle, FOldBrush);
    FOldBrush = nullptr;
}

// Forces all three tools to be selected again on the next draw, while keeping the DC.
void TCanvas::Refresh() { DeselectHandles(); }

void TCanvas::Changing() { OnChanging(this); }

void TCanvas::Changed() { OnChange(this); }

TRect TCanvas::GetClipRect()
{
    // Only a DC is needed; reading the clip box needs no tool selected.
    RequiredState({csHandleValid});
    TRect rect;
    ui::GetClipBox(FHandle, &rect);
    return rect;
}

TPoint TCanvas::GetPenPos()
{
    RequiredState({csHandleValid});
    TPoint point;
    ui::GetCurrentPositionEx(FHandle, &point);
    return point;
}

TColor TCanvas::GetPixel(int x, int y)
{
    RequiredState({csHandleValid});
    // The pixel's COLORREF is returned as a TColor without conversion.
    return static_cast<TColor>(ui::GetPixel(FHandle, x, y));
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    // The colour goes through ColorToRGB, so system colours work here too.
    Paint({csHandleValid, csPenValid}, [&] { ui::SetPixel(FHandle, x, y, ColorToRGB(color)); });
}

void TCanvas::FillRect(const TRect& rect)
{
    // Fills with the canvas brush, passed explicitly; no border is drawn.
    Paint({csHandleValid, csBrushValid}, [&] { ui::FillRect(FHandle, &rect, FBrush->GetHandle()); });
}

void TCanvas::FrameRect(const TRect& rect)
{
    Paint({csHandleValid, csBrushValid}, [&] { ui::FrameRect(FHandle, &rect, FBrush->GetHandle()); });
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    // The pen draws the outline and the brush fills the inside.
    Paint({csHandleValid, csPenValid, csBrushValid}, [&] { ui::Rectangle(FHandle, x1, y1, x2, y2); });
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    // x3 and y3 are the width and height of the ellipse that rounds the corners.
    Paint({csHandleValid, csPenValid, csBrushValid}, [&] { ui::RoundRect(FHandle, x1, y1, x2, y2, x3, y3); });
}

void TCanvas::Polygon(std::span<const TPoint> points)
{
    // The span's size is narrowed to int for the call.
    Paint({csHandleValid, csPenValid, csBrushValid},
          [&] { ui::Polygon(FHandle, points.data(), static_cast<int>(points.size())); });
}

void TCanvas::Polyline(std::span<const TPoint> points)
{
    Paint({csHandleValid, csPenValid, csBrushValid},
          [&] { ui::Polyline(FHandle, points.data(), static_cast<int>(points.size())); });
}

void TCanvas::MoveTo(int x, int y)
{
    // Only moves the current position; no tool is needed, and the previous position is not
    // returned.
    RequiredState({csHandleValid});
    ui::MoveToEx(FHandle, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y)
{
    // Draws with the pen from the current position and leaves the position at (x, y).
    Paint({csHandleValid, csPenValid, csBrushValid}, [&] { ui::LineTo(FHandle, x, y); });
}

void TCanvas::DrawFocusRect(const TRect& rect)
{
    Paint({csHandleValid, csBrushValid}, [&] { ui::DrawFocusRect(FHandle, &rect); });
}

void TCanvas::TextOut(int x, int y, std::string_view text)
{
    Paint({csHandleValid, csFontValid, csBrushValid}, [&] {
        // After drawing, the position moves to x plus the text's width, at the same y. For
        // example, text 40 pixels wide drawn at (10, 5) leaves the position at (50, 5).
        ui::ExtTextOut(FHandle, x, y, 0, nullptr, text);
        ui::MoveToEx(FHandle, x + TextWidth(text), y, nullptr);
    });
}

void TCanvas::TextRect(const TRect& rect, int x, int y, std::string_view text)
{
    Paint({csHandleValid, csFontValid, csBrushValid}, [&] {
        // Text is clipped to rect. Unless the brush is clear, the rectangle is also filled with
        // the background colour.
        ui::UINT options = ui::ETO_CLIPPED;
        if (FBrush->GetStyle() != bsClear)
            options |= ui::ETO_OPAQUE;
        ui::ExtTextOut(FHandle, x, y, options, &rect, text);
    });
}

TSize TCanvas::TextExtent(std::string_view text)
{
    // Measures with the canvas font, so the font is selected first.
    RequiredState({csHandleValid, csFontValid});
    TSize size;
    ui::GetTextExtentPoint32(FHandle, text, &size);
    return size;
}

void TCanvas::Draw(int x, int y, TGraphic* graphic)
{
    // Draws at natural size by stretching into a rectangle of the graphic's own width and height;
    // a null or empty graphic draws nothing.
    if (graphic == nullptr || graphic->GetEmpty())
        return;
    StretchDraw(Bounds(x, y, graphic->GetWidth(), graphic->GetHeight()), graphic);
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic* graphic)
{
    if (graphic == nullptr || graphic->GetEmpty())
        return;
    // Only a DC is required here; the graphic's Draw asks the canvas for anything more, as
    // TBitmap::Draw does through GetHandle.
    Paint({csHandleValid}, [&] { graphic->Draw(*this, rect); });
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source)
{
    if (canvas == nullptr)
        return;
    // Copies a rectangle from another canvas, stretching when the two sizes differ, using the
    // raster operation held in FCopyMode.
    Paint({csHandleValid, csFontValid, csBrushValid}, [&] {
        // The source canvas must have a DC of its own, which is created on demand here.
        canvas->RequiredState({csHandleValid, csBrushValid});
        ui::StretchBlt(FHandle, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, canvas->FHandle,
                       source.left, source.top, source.right - source.left, source.bottom - source.top, FCopyMode);
    });
}

TControlCanvas::~TControlCanvas() { FreeHandle(); }

// Any DC from the previous control is given back through the previous release callback before the
// new control and callbacks are stored.
void TControlCanvas::SetControl(TControl* control, TAcquireDC acquire, TReleaseDC release)
{
    FreeHandle();
    FControl = control;
    FAcquire = std::move(acquire);
    FRelease = std::move(release);
}

void TControlCanvas::CreateHandle()
{
    // A DC still held from before (a paint handler put another one in between) is used again.
    if (FAcquired == nullptr) {
        // Without a control or an acquire callback the handle stays null, and RequiredState turns
        // that into an exception.
        if (FControl == nullptr || !FAcquire)
            return;
        FAcquired = FAcquire();
    }
    SetHandle(FAcquired);
}

void TControlCanvas::FreeHandle()
{
    // The canvas lets go of the DC first and restores its original objects; only then is the DC
    // passed to the release callback.
    if (FAcquired == nullptr)
        return;
    ui::HDC dc = FAcquired;
    FAcquired = nullptr;
    if (HandleAllocated())
        SetHandle(nullptr);
    if (FRelease)
        FRelease(dc);
}

// ---- Graphics ---------------------------------------------------------------------------------------------

void TGraphic::SetTransparent(bool value)
{
    // Changed fires only when the flag actually changes.
    if (value == FTransparent)
        return;
    FTransparent = value;
    Changed();
}

void TGraphic::Changed() { OnChange(this); }

// The canvas of a bitmap: draws through the bitmap's memory DC and tells the bitmap of every change.
class TBitmapCanvas : public TCanvas {
public:
    // The canvas keeps a plain pointer back to the bitmap, which owns the canvas through FCanvas.
    explicit TBitmapCanvas(TBitmap* bitmap) : FBitmap(bitmap) {}

protected:
    // The DC belongs to the bitmap, which deletes it in FreeDrawingDC.
    void CreateHandle() override { SetHandle(FBitmap->DrawingDC()); }
    // A change made on the canvas reaches the canvas's own listeners first and then the bitmap, so
    // the bitmap's OnChange fires too.
    void Changed() override
    {
        TCanvas::Changed();
        FBitmap->Changed();
    }

private:
    TBitmap* FBitmap;
};

TBitmap::TBitmap() = default;

TBitmap::~TBitmap()
{
    // Order matters. The DC is released, detaching the canvas, before the canvas is destroyed, and
    // the bitmap object is deleted last, once no DC holds it.
    FreeDrawingDC();
    FCanvas.reset();
    if (FHandle != nullptr)
        ui::DeleteObject(FHandle);
}

// The pixels live inside the UI bitmap object, so a bitmap with no handle has no image.
QImage* TBitmap::Image() const { return FHandle ? ui::GetBitmapImage(FHandle) : nullptr; }

ui::HDC TBitmap::DrawingDC()
{
    // Created on first use and cached. The bitmap object, if there is one, is selected into the
    // DC, and the DC's previous bitmap is kept for FreeDrawingDC.
    if (FDC == nullptr) {
        FDC = ui::CreateCompatibleDC(nullptr);
        if (FHandle != nullptr)
            FOldBitmap = ui::SelectObject(FDC, FHandle);
    }
    return FDC;
}

void TBitmap::FreeDrawingDC()
{
    // The canvas drops the DC first so its tools go back out; then the original bitmap is
    // reselected and the DC deleted.
    if (FCanvas)
        FCanvas->SetHandle(nullptr);
    if (FDC == nullptr)
        return;
    if (FOldBitmap != nullptr)
        ui::SelectObject(FDC, FOldBitmap);
    ui::DeleteDC(FDC);
    FDC = nullptr;
    FOldBitmap = nullptr;
}

void TBitmap::Replace(ui::HBITMAP handle, int width, int height, TPixelFormat format)
{
    // The DC is freed first because it holds the old bitmap object. That object is deleted
    // afterwards, unless it is the one being installed.
    FreeDrawingDC();
    if (FHandle != nullptr && FHandle != handle)
        ui::DeleteObject(FHandle);
    FHandle = handle;
    FWidth = width;  // an empty bitmap keeps a width without a height, so both can be set in turn
    FHeight = height;
    FPixelFormat = format;
    Changed();
}

void TBitmap::Changed() { TGraphic::Changed(); }

void TBitmap::Assign(const TPersistent* source)
{
    // A null source empties the bitmap but keeps its pixel format.
    if (source == nullptr) {
        Replace(nullptr, 0, 0, FPixelFormat);
        return;
    }
    const auto* bitmap = dynamic_cast<const TBitmap*>(source);
    if (bitmap == nullptr) {
        TGraphic::Assign(source);
        return;
    }
    if (bitmap == this)
        return;
    FTransparentColor = bitmap->FTransparentColor;
    FTransparentMode = bitmap->FTransparentMode;
    // SetTransparent is called only on a difference and fires its own Changed; Replace below fires
    // another.
    if (bitmap->GetTransparent() != GetTransparent())
        SetTransparent(bitmap->GetTransparent());
    const QImage* pixels = bitmap->Image();
    // The pixels are deep-copied into a new bitmap object, so the two TBitmaps do not share one
    // handle.
    Replace(pixels ? NewBitmapObject(pixels->copy()) : nullptr, bitmap->FWidth, bitmap->FHeight, bitmap->FPixelFormat);
}

void TBitmap::SetSize(int width, int height)
{
    // Negative sizes clamp to 0. A zero in either dimension drops the pixels but keeps both
    // numbers; for example, SetSize(10, 0) gives width 10 and no image.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == FWidth && height == FHeight)
        return;
    if (width == 0 || height == 0) {
        Replace(nullptr, width, height, FPixelFormat);
        return;
    }
    const bool mono = GetMonochrome();
    QImage pixels = NewWhiteImage(width, height, mono);
    if (pixels.isNull())
        throw EOutOfMemory("Out of system resources");
    // The overlapping top-left area is copied: palette indices for mono, ARGB values for colour.
    // The rest stays white; for example, growing 4x4 to 6x3 keeps the 4x3 corner.
    if (const QImage* old = Image()) {
        const int w = std::min(width, old->width());
        const int h = std::min(height, old->height());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (mono)
                    pixels.setPixel(x, y, static_cast<uint>(old->pixelIndex(x, y)));
                else
                    pixels.setPixel(x, y, old->pixel(x, y));
            }
    }
    Replace(NewBitmapObject(pixels), width, height, FPixelFormat);
}

void TBitmap::SetPixelFormat(TPixelFormat value)
{
    // Only pfDevice, pf32bit and pf1bit are accepted; any other value throws before anything
    // changes.
    if (value != pfDevice && value != pf32bit && value != pf1bit)
        throw EInvalidGraphicOperation("Unsupported pixel format");
    if (value == FPixelFormat)
        return;
    const bool toMono = value == pf1bit;
    const QImage* old = Image();
    // With no pixels, or when GetMonochrome already matches the target, only the recorded format
    // changes; for example, pfDevice to pf32bit keeps the same ARGB32 image.
    if (old == nullptr || toMono == GetMonochrome()) {
        FPixelFormat = value;
        Changed();
        return;
    }
    // Colour to mono follows ToMono's rule that only white stays white; mono to colour maps
    // indices through the black and white table.
    QImage pixels = toMono ? ToMono(*old) : old->convertToFormat(QImage::Format_ARGB32);
    Replace(NewBitmapObject(pixels), FWidth, FHeight, value);
}

void* TBitmap::GetScanLine(int y)
{
    QImage* pixels = Image();
    // Rows count from the top, and y must be below FHeight. The returned pointer is into live
    // pixel memory, and writing through it does not call Changed.
    if (pixels == nullptr || y < 0 || y >= FHeight)
        throw EInvalidGraphicOperation("Scan line index out of range");
    return pixels->scanLine(y);
}

TCanvas* TBitmap::GetCanvas()
{
    // Made on the first request and kept for the bitmap's lifetime; it attaches to a fresh DC
    // whenever its handle has been dropped.
    if (!FCanvas)
        FCanvas = std::make_unique<TBitmapCanvas>(this);
    return FCanvas.get();
}

void TBitmap::SetHandle(ui::HBITMAP value)
{
    if (value == FHandle)
        return;
    if (value == nullptr) {
        Replace(nullptr, 0, 0, FPixelFormat);
        return;
    }
    // Adopts an outside bitmap object and reads its size and depth through GetObject. From then on
    // this bitmap deletes the object on replacement or destruction.
    ui::BITMAP info;
    if (!ui::GetObject(value, info))
        throw EInvalidGraphicOperation("Invalid bitmap handle");
    TPixelFormat format = FPixelFormat;
    // A 1-bit object forces pf1bit. A colour object turns a recorded pf1bit into pfDevice; any
    // other recorded format stays.
    if (info.bmBitsPixel == 1)
        format = pf1bit;
    else if (format == pf1bit)
        format = pfDevice;
    Replace(value, info.bmWidth, info.bmHeight, format);
}

ui::HBITMAP TBitmap::ReleaseHandle()
{
    FreeDrawingDC();
    // FHandle is cleared before Replace, so Replace does not delete the object being handed to the
    // caller; the bitmap is left empty.
    ui::HBITMAP handle = FHandle;
    FHandle = nullptr;
    if (handle != nullptr)
        Replace(nullptr, 0, 0, FPixelFormat);
    return handle;
}

TColor TBitmap::GetTransparentColor() const
{
    // In auto mode the colour comes from the bottom-left pixel; for example, qRgb(255, 0, 0) there
    // gives RGB(255, 0, 0). Mono images use white, and a bitmap without pixels reports clDefault.
    if (FTransparentMode == tmFixed)
        return FTransparentColor;
    const QImage* pixels = Image();
    if (pixels == nullptr)
        return clDefault;
    if (GetMonochrome())
        return clWhite;
    const QRgb corner = pixels->pixel(0, FHeight - 1);
    return static_cast<TColor>(ui::RGB(qRed(corner), qGreen(corner), qBlue(corner)));
}

void TBitmap::SetTransparentColor(TColor value)
{
    // clDefault selects auto mode and any other colour selects fixed mode.
    const TTransparentMode mode = value == clDefault ? tmAuto : tmFixed;
    if (value == FTransparentColor && mode == FTransparentMode)
        return;
    FTransparentColor = value;
    FTransparentMode = mode;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode value)
{
    if (value == FTransparentMode)
        return;
    // Switching to fixed mode freezes the colour that auto mode would pick right now.
    if (value == tmAuto)
        SetTransparentColor(clDefault);
    else
        SetTransparentColor(GetTransparentColor());
}

void TBitmap::LoadFromImage(const QImage& image)
{
    if (image.isNull()) {
        Replace(nullptr, 0, 0, FPixelFormat);
        return;
    }
    // Any image is converted to ARGB32 and recorded as pf32bit, whatever its source depth.
    QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    Replace(NewBitmapObject(pixels), pixels.width(), pixels.height(), pf32bit);
}

void TBitmap::LoadFromResourceName(std::string_view name)
{
    // Looks in the Qt resource system under ':/' plus the name, trying the name as given, then
    // with .png, then with .bmp; the first image that loads is used.
    const QString base = QStringLiteral(":/") + ui::ToQString(name);
    for (const char* extension : {"", ".png", ".bmp"}) {
        QImage image(base + QLatin1String(extension));
        if (!image.isNull()) {
            LoadFromImage(image);
            return;
        }
    }
    throw EResNotFound(Format("Resource %s not found", {std::string(name)}));
}

// "Data": uint32 width, uint32 height, uint8 pixel format, uint8 transparent, uint8 transparent mode,
// uint32 fixed transparent colour, then the rows top first (4 bytes a pixel, or 1 bit a pixel for pf1bit);
// numbers little-endian.
namespace {

// Writes the low byte first; for example, 0x12345678 goes out as 78 56 34 12.
void PutUint32(TStream& stream, std::uint32_t value)
{
    std::uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    stream.WriteBuffer(bytes, 4);
}

// Rebuilds the value from four bytes, low byte first, the reverse of PutUint32.
std::uint32_t TakeUint32(TStream& stream)
{
    std::uint8_t bytes[4];
    stream.ReadBuffer(bytes, 4);
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return value;
}

std::uint8_t TakeByte(TStream& stream)
{
    std::uint8_t value = 0;
    stream.ReadBuffer(&value, 1);
    return value;
}

std::int64_t RowBytes(std::int64_t width, TPixelFormat format)
{
    // Bytes per stored row: 4 per pixel, or for pf1bit one bit per pixel rounded up to whole
    // bytes. For example, width 10 gives 40 bytes, or (10 + 7) / 8 = 2 bytes.
    return format == pf1bit ? (width + 7) / 8 : width * 4;
}

}  // namespace

void TBitmap::DefineProperties(TFiler& filer)
{
    TGraphic::DefineProperties(filer);
    // The Data property is written only when the bitmap is not empty.
    filer.DefineBinaryProperty(
        "Data", [this](TStream& stream) { ReadData(stream); }, [this](TStream& stream) { WriteData(stream); },
        !GetEmpty());
}

void TBitmap::WriteData(TStream& stream)
{
    PutUint32(stream, static_cast<std::uint32_t>(FWidth));
    PutUint32(stream, static_cast<std::uint32_t>(FHeight));
    const std::uint8_t flags[3] = {static_cast<std::uint8_t>(FPixelFormat),
                                   GetTransparent() ? std::uint8_t{1} : std::uint8_t{0},
                                   static_cast<std::uint8_t>(FTransparentMode)};
    stream.WriteBuffer(flags, 3);
    PutUint32(stream, static_cast<std::uint32_t>(FTransparentColor));
    // Each row is written straight from its scan line, at the width RowBytes gives for the format.
    const auto bytes = static_cast<std::int32_t>(RowBytes(FWidth, FPixelFormat));
    for (int y = 0; y < FHeight; ++y)
        stream.WriteBuffer(GetScanLine(y), bytes);
}

void TBitmap::ReadData(TStream& stream)
{
    // Header fields are read into locals and checked before this bitmap is touched.
    const std::int64_t width = TakeUint32(stream);
    const std::int64_t height = TakeUint32(stream);
    const auto format = static_cast<TPixelFormat>(TakeByte(stream));
    const bool transparent = TakeByte(stream) != 0;
    const auto mode = static_cast<TTransparentMode>(TakeByte(stream));
    const auto color = static_cast<TColor>(TakeUint32(stream));
    // The rows must be exactly what is left: the size cannot promise more pixels than there are bytes.
    const std::int64_t rowBytes = RowBytes(width, format);
    const bool known = format == pfDevice || format == pf32bit || format == pf1bit;
    // Zero sizes and sizes above 32767 are refused. For example, a 10 by 3 pf1bit header needs
    // exactly 2 * 3 = 6 bytes left in the stream; 5 or 7 are rejected.
    if (!known || mode > tmFixed || width == 0 || height == 0 || width > 0x7FFF || height > 0x7FFF ||
        rowBytes * height != stream.GetSize() - stream.GetPosition())
        throw EReadError("Error reading stream: bitmap data that holds no bitmap");
    // Pixels are built in a temporary bitmap and copied in with Assign, so a failure partway
    // through leaves this bitmap unchanged.
    TBitmap bitmap;
    // The format is set before the size, so SetSize creates a mono or colour image to match it.
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(static_cast<int>(width), static_cast<int>(height));
    for (int y = 0; y < bitmap.FHeight; ++y)
        stream.ReadBuffer(bitmap.GetScanLine(y), static_cast<std::int32_t>(rowBytes));
    bitmap.SetTransparent(transparent);
    // Mode and colour are stored directly, so SetTransparentColor cannot derive the mode from the
    // colour and the pair survives exactly as read.
    bitmap.FTransparentMode = mode;
    bitmap.FTransparentColor = color;
    Assign(&bitmap);
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect)
{
    // Stretches the whole bitmap into rect; when Transparent is set, pixels of the transparent
    // colour are left out.
    if (GetEmpty())
        return;
    ui::HDC dest = canvas.GetHandle();
    ui::HDC source = DrawingDC();
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // A monochrome source takes the destination's text and background colours: black and white here.
    const ui::COLORREF oldText = ui::SetTextColor(dest, 0x000000);
    const ui::COLORREF oldBk = ui::SetBkColor(dest, 0xFFFFFF);
    if (GetTransparent()) {
        ui::TransparentBlt(dest, rect.left, rect.top, width, height, source, 0, 0, FWidth, FHeight,
                           ColorToRGB(GetTransparentColor()));
    } else {
        ui::StretchBlt(dest, rect.left, rect.top, width, height, source, 0, 0, FWidth, FHeight, canvas.GetCopyMode());
    }
    // The destination's colours are restored afterwards, so the canvas keeps the text and
    // background colours that RequiredState set.
    ui::SetTextColor(dest, oldText);
    ui::SetBkColor(dest, oldBk);
}

// ---- Image lists ------------------------------------------------------------------------------------------

TChangeLink::~TChangeLink()
{
    // A link that is still registered removes itself, so the list does not keep a pointer to a
    // destroyed link.
    if (FSender != nullptr)
        FSender->UnRegisterChanges(this);
}

void TChangeLink::Change()
{
    // A link whose list is gone does not fire.
    if (FSender != nullptr)
        OnChange(FSender);
}

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) {}

TCustomImageList::~TCustomImageList()
{
    // Each link is told its sender is gone, so its destructor and Change do nothing after the list
    // is destroyed.
    for (TChangeLink* link : FLinks)
        link->SetSender(nullptr);
}

void TCustomImageList::Assign(const TPersistent* source)
{
    const auto* list = dynamic_cast<const TCustomImageList*>(source);
    if (list == nullptr) {
        TComponent::Assign(source);
        return;
    }
    if (list == this)
        return;
    FWidth = list->FWidth;
    FHeight = list->FHeight;
    // Images are copied by value, and Change fires once afterwards.
    FImages = list->FImages;
    Change();
}

void TCustomImageList::SetSize(int width, int height)
{
    // Non-positive sizes throw. A real size change discards all images, because they were cut to
    // the old size.
    if (width <= 0 || height <= 0)
        throw EInvalidOperation("Invalid image size");
    if (width == FWidth && height == FHeight)
        return;
    FWidth = width;
    FHeight = height;
    FImages.clear();
    Change();
}

int TCustomImageList::AddStrips(const QImage& pixels)
{
    // Cuts the source into strips FWidth columns wide, one image per full strip, and drops
    // leftover columns. For example, FWidth 16 and a 40-pixel-wide source give 2 images from
    // columns 0 to 31.
    const int count = pixels.width() / FWidth;
    if (count == 0)
        return -1;
    const int first = GetCount();
    for (int i = 0; i < count; ++i) {
        QImage image(FWidth, FHeight, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // Rows below the source's height stay transparent, and source rows beyond FHeight are
        // ignored.
        const int rows = std::min(FHeight, pixels.height());
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < FWidth; ++x)
                image.setPixel(x, y, pixels.pixel(i * FWidth + x, y));
        FImages.push_back(std::move(image));
    }
    Change();
    // Returns the index of the first image added.
    return first;
}

namespace {

// The pixels of a bitmap as straight-alpha ARGB32; only a 32-bit bitmap brings alpha of its own.
QImage StripPixels(TBitmap& bitmap)
{
    // An empty bitmap, or one without an object, gives a null image, which callers treat as
    // nothing to add.
    if (bitmap.GetEmpty() || bitmap.GetHandle() == nullptr)
        return {};
    QImage pixels = ui::GetBitmapImage(bitmap.GetHandle())->convertToFormat(QImage::Format_ARGB32);
    if (bitmap.GetPixelFormat() != pf32bit)
        for (int y = 0; y < pixels.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
            for (int x = 0; x < pixels.width(); ++x)
                line[x] |= 0xFF000000;
        }
    return pixels;
}

}  // namespace

int TCustomImageList::Add(TBitmap* image, TBitmap* mask)
{
    if (image == nullptr)
        return -1;
    QImage pixels = StripPixels(*image);
    if (pixels.isNull())
        return -1;
    // White mask pixels make the matching image pixels fully transparent; other mask pixels leave
    // the image as it is. Only the overlap of the two sizes is masked.
    if (mask != nullptr && !mask->GetEmpty()) {
        const QImage maskPixels = StripPixels(*mask);
        for (int y = 0; y < std::min(pixels.height(), maskPixels.height()); ++y)
            for (int x = 0; x < std::min(pixels.width(), maskPixels.width()); ++x)
                if ((maskPixels.pixel(x, y) | 0xFF000000) == White)
                    pixels.setPixel(x, y, 0);
    }
    return AddStrips(pixels);
}

int TCustomImageList::AddMasked(TBitmap* image, TColor maskColor)
{
    if (image == nullptr)
        return -1;
    QImage pixels = StripPixels(*image);
    if (pixels.isNull())
        return -1;
    // clDefault takes the key from the bottom-left pixel, as TBitmap's auto transparency does;
    // otherwise the mask colour is resolved to opaque RGB.
    const QRgb key =
        maskColor == clDefault ? (pixels.pixel(0, pixels.height() - 1) | 0xFF000000) : OpaqueRgb(ColorToRGB(maskColor));
    for (int y = 0; y < pixels.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        // Pixels matching the key become 0, which is transparent black; every other pixel is
        // forced opaque.
        for (int x = 0; x < pixels.width(); ++x)
            line[x] = (line[x] | 0xFF000000) == key ? 0 : (line[x] | 0xFF000000);
    }
    return AddStrips(pixels);
}

void TCustomImageList::Delete(int index)
{
    if (index < 0 || index >= GetCount())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    // Later images shift down by one, so indices held elsewhere past this point change.
    FImages.erase(FImages.begin() + index);
    Change();
}

void TCustomImageList::Clear()
{
    if (FImages.empty())
        return;
    FImages.clear();
    Change();
}

void TCustomImageList::GetBitmap(int index, TBitmap* bitmap) const
{
    // A null bitmap or an out-of-range index leaves the bitmap untouched.
    if (bitmap == nullptr || index < 0 || index >= GetCount())
        return;
    bitmap->LoadFromImage(FImages[static_cast<std::size_t>(index)]);
}

void TCustomImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) const
{
    if (canvas == nullptr || index < 0 || index >= GetCount())
        return;
    const QImage& image = FImages[static_cast<std::size_t>(index)];
    ui::HDC dc = canvas->GetHandle();
    const TRect at = Bounds(x, y, FWidth, FHeight);
    // An enabled image is drawn as it is. A disabled one is drawn twice as a one-colour
    // silhouette: highlight offset one pixel right and down, then shadow on top at the original
    // spot.
    if (enabled) {
        ui::StretchImage(dc, at, image);
        return;
    }
    // The embossed shape is what shows and is not white, as a blit to monochrome would keep it.
    auto shape = [&](TColor color) {
        const QRgb ink = OpaqueRgb(ColorToRGB(color));
        QImage out(image.size(), QImage::Format_ARGB32);
        for (int yy = 0; yy < image.height(); ++yy)
            for (int xx = 0; xx < image.width(); ++xx) {
                const QRgb p = image.pixel(xx, yy);
                // A pixel is ink when its alpha is at least 128 and its colour, ignoring alpha, is
                // not white; every other pixel is left transparent.
                out.setPixel(xx, yy, qAlpha(p) >= 128 && (p | 0xFF000000) != White ? ink : 0);
            }
        return out;
    };
    TRect shifted = at;
    ui::OffsetRect(&shifted, 1, 1);
    ui::StretchImage(dc, shifted, shape(clBtnHighlight));
    ui::StretchImage(dc, at, shape(clBtnShadow));
}

void TCustomImageList::RegisterChanges(TChangeLink* value)
{
    // Null and duplicate links are ignored. A link registered with another list is moved here.
    if (value == nullptr || std::find(FLinks.begin(), FLinks.end(), value) != FLinks.end())
        return;
    if (value->GetSender() != nullptr && value->GetSender() != this)
        value->GetSender()->UnRegisterChanges(value);
    value->SetSender(this);
    FLinks.push_back(value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* value)
{
    // Links that are not registered here are ignored.
    const auto it = std::find(FLinks.begin(), FLinks.end(), value);
    if (it == FLinks.end())
        return;
    FLinks.erase(it);
    value->SetSender(nullptr);
}

void TCustomImageList::Change()
{
    // The list's own OnChange fires before any link.
    OnChange(this);
    // A link's handler may unregister links, its own included.
    const std::vector<TChangeLink*> links = FLinks;
    // Each link is checked against the live list, so a link removed by an earlier handler is not
    // called.
    for (TChangeLink* link : links)
        if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end())
            link->Change();
}

const TPropertyTable& TCustomImageList::ClassProperties()
{
    // Publishes Height and Width on top of TComponent's properties.
    static const TPropertyTable table =
        TPropertyTable(&TComponent::ClassProperties())
            .Integer("Height", &TCustomImageList::GetHeight, &TCustomImageList::SetHeight)
            .Integer("Width", &TCustomImageList::GetWidth, &TCustomImageList::SetWidth);
    return table;
}

const TPropertyTable& TCustomImageList::GetPropertyTable() const { return ClassProperties(); }

}  // namespace ovrel::toolkit
