/*
 * Drawing helpers for the inspector: colour arithmetic (fixed-point blends, rounded mixes, a table
 * of scheme colours), text drawing with DrawText formats built from an alignment, focus
 * rectangles, gradients, expand boxes, clip regions, and compositing of 32-bit bitmaps that carry
 * per-pixel alpha. All text passes through DrawClearText, which clears the brush only for the
 * call. Alpha drawing passes through Composite: it copies the canvas area under the bitmap into a
 * work bitmap, blends the bitmap into that copy and copies the result back. The functions keep no
 * state of their own; they change the canvas's brush, pen and font, and only some of them restore
 * what they change.
 */
#include "inspector/Drawing.h"

#include "inspector/VisualStyleDrawing.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/SysTables.h"

#include <algorithm>
#include <cmath>

using namespace ovrel::toolkit;

namespace ovrel::inspector {

namespace {

constexpr std::uint32_t AlphaMask = 0xFF000000u;

// A 32-bit pixel (B, G, R, A bytes in memory) as a colour, its alpha byte left out.
TColor PixelColor(std::uint32_t pixel)
{
    // Bits 16–23 become red, 8–15 green and 0–7 blue, so the pixel 0x80112233 gives RGB(0x11,
    // 0x22, 0x33) and the 0x80 is dropped.
    return static_cast<TColor>(ui::RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF));
}

// The inverse of PixelColor with alpha in the top byte: RGB(0x11, 0x22, 0x33) with alpha 0xFF
// gives 0xFF112233. The colour must already be a plain RGB value.
std::uint32_t ColorPixel(TColor color, std::uint32_t alpha)
{
    const auto rgb = static_cast<ui::COLORREF>(color);
    return (alpha << 24) | (static_cast<std::uint32_t>(ui::GetRValue(rgb)) << 16) |
           (static_cast<std::uint32_t>(ui::GetGValue(rgb)) << 8) | ui::GetBValue(rgb);
}

// The arithmetic of BlendColors and BlendColor: one channel of each, system colours resolved first.
TColor Blend(TColor a, TColor b, int p)
{
    // p is a's weight out of 256, not 255. For channels 200 and 100 at p = 128 the result is
    // (25600 + 12700) / 256 = 149. Even at p = 255 a channel of 255 over 0 only reaches 254.
    Assert(p >= 0 && p < 256, "Assertion failure");
    // System colours are resolved to RGB first, so the channel bytes are real intensities.
    const ui::COLORREF ca = ColorToRGB(a);
    const ui::COLORREF cb = ColorToRGB(b);
    const auto channel = [p](int x, int y) { return (x * p + y * (255 - p)) / 256; };
    return static_cast<TColor>(ui::RGB(channel(ui::GetRValue(ca), ui::GetRValue(cb)),
                                       channel(ui::GetGValue(ca), ui::GetGValue(cb)),
                                       channel(ui::GetBValue(ca), ui::GetBValue(cb))));
}

ui::UINT HorizontalFormat(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify: return ui::DT_RIGHT;
    case taCenter: return ui::DT_CENTER;
    case taLeftJustify: break;
    }
    // taLeftJustify and any value not listed both give DT_LEFT.
    return ui::DT_LEFT;
}

// Text drawn over what is there: the brush is clear for the call and solid again afterwards.
void DrawClearText(TCanvas* canvas, const TRect& rect, std::string_view text, ui::UINT format)
{
    if (canvas == nullptr)
        return;
    // A clear brush keeps DrawText from filling the text's background. Afterwards the style is set
    // to bsSolid, not restored to what it was before.
    canvas->GetBrush()->SetStyle(bsClear);
    // A copy is made because the call takes a writable rectangle while the parameter is const.
    TRect r = rect;
    ui::DrawText(canvas->GetHandle(), text, &r, format);
    canvas->GetBrush()->SetStyle(bsSolid);
}

// Composites a 32-bit bitmap over the canvas at (x, y): what the canvas shows there is read into a work
// bitmap, blend mixes the bitmap into it, and the result goes back. Other bitmaps are drawn as they are.
template <class F> void Composite(TCanvas* canvas, int x, int y, TBitmap* bitmap, F blend)
{
    // Nothing is drawn for a missing canvas, a missing bitmap or an empty bitmap.
    if (canvas == nullptr || bitmap == nullptr || bitmap->GetEmpty())
        return;
    // Bitmaps that are not 32-bit have no alpha byte and are drawn as they are.
    if (bitmap->GetPixelFormat() != pf32bit) {
        canvas->Draw(x, y, bitmap);
        return;
    }
    const int width = bitmap->GetWidth();
    const int height = bitmap->GetHeight();
    TBitmap work;
    work.SetPixelFormat(pf32bit);
    work.SetSize(width, height);
    // The work bitmap is the bitmap's size and starts as a copy of the canvas pixels at (x, y).
    ui::BitBlt(work.GetCanvas()->GetHandle(), 0, 0, width, height, canvas->GetHandle(), x, y, ui::SRCCOPY);
    blend(work);
    ui::BitBlt(canvas->GetHandle(), x, y, width, height, work.GetCanvas()->GetHandle(), 0, 0, ui::SRCCOPY);
}

}  // namespace

// ---- TGraphicsProvider and friends ------------------------------------------------------------------------

TColor TGraphicsProvider::BlendColors(TColor color1, TColor color2, int alpha) { return Blend(color1, color2, alpha); }

// ratio is color2's weight. At ratio 0.5, channels 0 and 255 give 127.5, which rounds to 128 under
// the default rounding mode.
TColor TGraphicsProvider::MixColors(TColor color1, TColor color2, double ratio)
{
    const ui::COLORREF c1 = ColorToRGB(color1);
    const ui::COLORREF c2 = ColorToRGB(color2);
    const auto channel = [ratio](int x1, int x2) {
        const double v = std::nearbyint(x2 * ratio + x1 * (1.0 - ratio));  // half to even
        // NaN, infinities and huge values give 0. Other out-of-range results wrap to their low
        // byte: ratio 2 with channels 0 and 200 gives 400 & 0xFF = 144.
        if (!std::isfinite(v) || std::fabs(v) > 1e9)
            return 0;
        return static_cast<int>(static_cast<long long>(v) & 0xFF);
    };
    return static_cast<TColor>(ui::RGB(channel(ui::GetRValue(c1), ui::GetRValue(c2)),
                                       channel(ui::GetGValue(c1), ui::GetGValue(c2)),
                                       channel(ui::GetBValue(c1), ui::GetBValue(c2))));
}

void TGraphicsProvider::DrawFocusRect(TCanvas* canvas, const TRect& rect, bool solid)
{
    if (canvas == nullptr)
        return;
    // The solid frame is painted with the brush in clHighlight, and the brush's colour and style
    // are put back afterwards.
    if (solid) {
        TBrush* brush = canvas->GetBrush();
        const TColor oldColor = brush->GetColor();
        const TBrushStyle oldStyle = brush->GetStyle();
        brush->SetColor(clHighlight);
        canvas->FrameRect(rect);
        brush->SetColor(oldColor);
        brush->SetStyle(oldStyle);
        return;
    }
    ui::HDC dc = canvas->GetHandle();
    // The system focus rectangle is an XOR pattern, so drawing it twice erases it. The black
    // background and white text colours fix what it inverts, and both are restored.
    const ui::COLORREF oldBk = ui::SetBkColor(dc, ui::RGB(0, 0, 0));
    const ui::COLORREF oldText = ui::SetTextColor(dc, ui::RGB(255, 255, 255));
    ui::DrawFocusRect(dc, &rect);
    ui::SetBkColor(dc, oldBk);
    ui::SetTextColor(dc, oldText);
}

void TGraphicsProvider::DrawGradient(TCanvas* canvas, const TRect& rect, TColor color1, TColor color2)
{
    if (canvas == nullptr || rect.bottom <= rect.top || rect.right <= rect.left)
        return;
    TPen* pen = canvas->GetPen();
    const TColor oldColor = pen->GetColor();
    const double height = rect.bottom - rect.top;
    // Each row is drawn as one line whose ratio runs from 0 at the top to (h − 1) / h. A 4-pixel
    // band uses the ratios 0, 0.25, 0.5 and 0.75, so its last row is not quite color2. The pen
    // colour is restored afterwards, but the pen position is left at the band's last row.
    for (int y = rect.top; y < rect.bottom; ++y) {
        pen->SetColor(MixColors(color1, color2, (y - rect.top) / height));
        canvas->MoveTo(rect.left, y);
        canvas->LineTo(rect.right, y);
    }
    pen->SetColor(oldColor);
}

ui::UINT TGraphicsProvider::DrawTextFormat(TAlignment alignment, bool rightToLeft)
{
    // The format draws one vertically centred line, shortens overflowing text with an ellipsis and
    // shows & literally.
    ui::UINT format = ui::DT_END_ELLIPSIS | ui::DT_NOPREFIX | ui::DT_SINGLELINE | ui::DT_VCENTER;
    format |= HorizontalFormat(alignment);
    if (rightToLeft)
        format |= ui::DT_RTLREADING;
    return format;
}

ui::UINT TGraphicsProvider::DrawTextExFormat(TAlignment alignment, TVerticalAlignment verticalAlignment, bool wordWrap)
{
    ui::UINT format = ui::DT_NOPREFIX | HorizontalFormat(alignment);
    // vaTop adds no flag because DT_TOP is zero. Word wrap replaces DT_SINGLELINE.
    if (verticalAlignment == vaMiddle)
        format |= ui::DT_VCENTER;
    else if (verticalAlignment == vaBottom)
        format |= ui::DT_BOTTOM;
    format |= wordWrap ? ui::DT_WORDBREAK : ui::DT_SINGLELINE;
    return format;
}

void TGraphicsProvider::DrawText(TCanvas* canvas, const TRect& rect, TAlignment alignment, std::string_view text,
                                 bool rightToLeft)
{
    DrawClearText(canvas, rect, text, DrawTextFormat(alignment, rightToLeft));
}

void TGraphicsProvider::DrawTextEx(TCanvas* canvas, const TRect& rect, TAlignment alignment,
                                   TVerticalAlignment verticalAlignment, bool wordWrap, std::string_view text)
{
    DrawClearText(canvas, rect, text, DrawTextExFormat(alignment, verticalAlignment, wordWrap));
}

TColor TMaskProvider::BlendColors(TColor color1, TColor color2, int alpha) { return Blend(color1, color2, alpha); }

void TDrawProvider::DrawBitmap(TCanvas* canvas, int x, int y, TBitmap* bitmap)
{
    // Each source pixel's alpha byte becomes the weight p of Blend, and the result is written
    // fully opaque. Alpha 0 still goes through Blend, so a background channel of 200 comes back as
    // 199.
    Composite(canvas, x, y, bitmap, [bitmap](TBitmap& work) {
        for (int row = 0; row < work.GetHeight(); ++row) {
            const auto* src = static_cast<const std::uint32_t*>(bitmap->GetScanLine(row));
            auto* dst = static_cast<std::uint32_t*>(work.GetScanLine(row));
            for (int col = 0; col < work.GetWidth(); ++col) {
                // The colour bytes only: a whole pixel with a high alpha byte would read as a system colour.
                const TColor blended = TMaskProvider::BlendColors(PixelColor(src[col]), PixelColor(dst[col]),
                                                                  static_cast<int>(src[col] >> 24));
                dst[col] = ColorPixel(blended, 0xFF);
            }
        }
    });
}

void TDisplayProvider::DrawFontSample(TCanvas* canvas, const TRect& rect, const std::string& fontName)
{
    if (canvas == nullptr)
        return;
    // TextRect fills the rectangle with the highlight brush and clips "ab" to it. The canvas's
    // brush colour and font stay changed afterwards.
    canvas->GetBrush()->SetColor(clHighlight);
    TFont* font = canvas->GetFont();
    font->SetSize(8);
    font->SetColor(clHighlightText);
    font->SetName(fontName);
    canvas->TextRect(rect, rect.left, rect.top, "ab");
}

// ---- Scheme colours and alpha bitmaps ---------------------------------------------------------------------

TColor BlendColor(TColor a, TColor b, int p) { return Blend(a, b, p); }

TColor SchemeColor(int index)
{
    const auto rgb = [](int r, int g, int b) { return static_cast<TColor>(ui::RGB(r, g, b)); };
    // The hot-light colour is read from the system on every call. Indices 0–2, 8, 10, 11 and 12
    // depend on whether themes are enabled, and any index outside 0–12 gives clNone.
    const TColor hotLight = static_cast<TColor>(ui::GetSysColor(ui::COLOR_HOTLIGHT));
    const bool themed = ThemesEnabled();
    switch (index) {
    case 0: return themed ? rgb(255, 238, 194) : BlendColor(clHighlight, clWindow, 80);
    case 1: return themed ? rgb(255, 213, 140) : cl3DLight;
    case 2: return themed ? rgb(255, 166, 76) : cl3DLight;
    case 3: return hotLight;
    case 4: return rgb(255, 213, 140);
    case 5: return rgb(255, 173, 85);
    case 6: return rgb(255, 244, 204);
    case 7: return rgb(255, 208, 145);
    case 8: return themed ? rgb(254, 145, 78) : rgb(254, 145, 178);
    case 9: return rgb(255, 211, 142);
    case 10: return themed ? clInactiveCaptionText : clWindow;
    case 11: return themed ? BlendColor(clHighlight, clInactiveCaptionText, 132) : clBtnFace;
    case 12: return themed ? rgb(127, 157, 185) : clGrayText;
    default: return clNone;
    }
}

void AlphaBlendRow(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    if (src == nullptr || dst == nullptr)
        return;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t s = src[i];
        // Alpha 0 leaves the destination untouched. Alpha 255 copies the whole source pixel, alpha
        // byte included.
        const std::uint32_t a = s >> 24;
        if (a == 0)
            continue;
        if (a == 255) {
            dst[i] = s;
            continue;
        }
        const std::uint32_t d = dst[i];
        std::uint32_t result = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const std::uint32_t sb = (s >> shift) & 0xFF;
            const std::uint32_t db = (d >> shift) & 0xFF;
            // All four bytes are mixed, alpha included, with rounding. For a = 128, a source byte
            // of 255 over 0 gives (32640 + 128) >> 8 + (0 + 128) >> 8 = 128.
            result |= ((((a * sb + 128) >> 8) + (((255 - a) * db + 128) >> 8)) & 0xFF) << shift;
        }
        dst[i] = result;
    }
}

void AlphaBlendBitmap(TBitmap* dst, TBitmap* src)
{
    // Monochrome bitmaps are skipped. Both bitmaps are read as 32 bits per pixel.
    if (dst == nullptr || src == nullptr || dst->GetMonochrome() || src->GetMonochrome())
        return;
    // Each row through its own scan line, and only as far as both bitmaps reach.
    const int rows = std::min(dst->GetHeight(), src->GetHeight());
    const int columns = std::min(dst->GetWidth(), src->GetWidth());
    for (int row = 0; row < rows; ++row)
        AlphaBlendRow(static_cast<const std::uint32_t*>(src->GetScanLine(row)),
                      static_cast<std::uint32_t*>(dst->GetScanLine(row)), columns);
}

void DrawAlphaBitmap(TCanvas* canvas, int x, int y, TBitmap* bitmap)
{
    // The work copy holds the canvas pixels, so the bitmap is blended with AlphaBlendRow's
    // rounding rather than with Blend's.
    Composite(canvas, x, y, bitmap, [bitmap](TBitmap& work) { AlphaBlendBitmap(&work, bitmap); });
}

void DrawEllipsisText(TCanvas* canvas, const TRect& rect, std::string_view text)
{
    DrawClearText(canvas, rect, text, EllipsisTextFormat);
}

void DrawExpandBox(TCanvas* canvas, TPoint point, bool expanded, TColor color, bool category)
{
    if (canvas == nullptr)
        return;
    // A category box is filled with color. A black colour in either kind switches the pen to
    // clWindow so the sign stays visible. Otherwise the box is filled with clWindow and drawn with
    // a clWindowFrame pen.
    TColor brush = clWindow;
    TColor pen = clWindowFrame;
    if (category) {
        brush = color;
        if (color == clBlack)
            pen = clWindow;
    } else if (color == clBlack) {
        pen = clWindow;
        brush = clBlack;
    }
    canvas->GetBrush()->SetColor(brush);
    canvas->GetPen()->SetColor(pen);
    const int x = point.x;
    const int y = point.y;
    // The box is 9 by 9 pixels. The minus sign runs along row 4 from column 2 to column 6 because
    // LineTo stops before its end point. A collapsed box adds column 4 to make a plus.
    canvas->Rectangle(x, y, x + 9, y + 9);
    canvas->MoveTo(x + 2, y + 4);
    canvas->LineTo(x + 7, y + 4);
    if (!expanded) {
        canvas->MoveTo(x + 4, y + 2);
        canvas->LineTo(x + 4, y + 7);
    }
}

void SetCanvasClipRect(TCanvas* canvas, const TRect& rect)
{
    if (canvas == nullptr)
        return;
    // The region is freed when region leaves scope, which is possible because SelectClipRgn keeps
    // its own copy. The call replaces any clip region the canvas had.
    const ui::OwnedObject region(ui::CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom));
    ui::SelectClipRgn(canvas->GetHandle(), region.Get());
}

}  // namespace ovrel::inspector
