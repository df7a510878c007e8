/*
 * Computes drop shadows for a menu item and its popup and shows them as up to six thin top-level
 * windows. PlaceShadows turns the two rectangles into vertical and horizontal bands kept in fixed
 * slots. HorzShadowAlpha and VertShadowAlpha build each band's per-pixel alpha, which fades across
 * the band's thickness and at any flagged end. TShadows creates and renders one TShadow per filled
 * slot, then passes save-bits and z-order calls on to each of them. Each TShadow draws in one of
 * three styles chosen from the platform's capabilities: a layered window fed premultiplied alpha,
 * an alpha-blended erase, or the inherited erase.
 */
#include "themes/Shadows.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "toolbars/MessageQueue.h"
#include "toolkit/Forms.h"

#include <algorithm>
#include <cstdlib>

namespace ovrel::themes {

using namespace ovrel::toolkit;

namespace {

// Slots of a TShadowLayout.
constexpr std::size_t V1 = 0;
constexpr std::size_t H1 = 1;
constexpr std::size_t V2 = 2;
constexpr std::size_t H2 = 3;
constexpr std::size_t V3 = 4;
constexpr std::size_t H3 = 5;

// Returns 255 at the inner corner point (dx = dy = 0) and fades with distance, counting the larger
// distance twice; m is the corner size. With m = 4, dx = 3 and dy = 0, t = 6 * 128 / 4 = 192,
// giving alpha 63. Any t above 254 gives 0 instead of wrapping below zero.
std::uint8_t CornerAlpha(int dx, int dy, int m)
{
    const int t = (dx + dy + std::max(dx, dy)) * 128 / m;
    return static_cast<std::uint8_t>(t > 254 ? 0 : 255 - t);
}

// The lengths of the two fading ends of a band of that length whose corners are thickness long.
void CornerLengths(int length, int thickness, unsigned edges, int& start, int& finish)
{
    start = (edges & SHADOW_START) != 0 ? thickness : 0;
    finish = (edges & SHADOW_FINISH) != 0 ? thickness : 0;
    // Ends keep the full thickness when they fit. Otherwise the band is too short and the ends
    // share its length: length 6, thickness 4 and both flags give 8 > 6, so each end gets 3.
    if (length >= start + finish)
        return;
    if (start > 0 && finish > 0) {
        start = length / 2;
        finish = length / 2;
    } else if (start > 0) {
        start = length;
    } else {
        // For a positive length, this branch is reached only when the finish flag is set alone,
        // because two zero ends always fit.
        finish = length;
    }
}

void Place(TShadowLayout& layout, std::size_t slot, bool vertical, const TRect& bounds, unsigned edges)
{
    // Bounds with no width or height leave the slot empty, so callers may pass bands that collapse
    // when the shapes nearly touch.
    if (bounds.right > bounds.left && bounds.bottom > bounds.top)
        layout[slot] = TShadowPart{vertical, bounds, edges};
}

}  // namespace

// Flat always gives Plain. Otherwise per-pixel layered windows are preferred over alpha blending,
// and Plain is the last resort.
TShadowStyle ChooseShadowStyle(bool flat, const ui::Capabilities& capabilities)
{
    if (flat)
        return TShadowStyle::Plain;
    if (capabilities.LayeredPerPixelAlpha)
        return TShadowStyle::Layered;
    if (capabilities.AlphaBlend)
        return TShadowStyle::AlphaBlended;
    return TShadowStyle::Plain;
}

// Builds row-major alpha, width by height, with row 0 the darkest, next to the shape casting the
// shadow. The middle fades linearly: with height 4 the rows get 255, 191, 127 and 63. Sizes that
// are not positive give an empty buffer.
std::vector<std::uint8_t> HorzShadowAlpha(int width, int height, unsigned edges)
{
    if (width <= 0 || height <= 0)
        return {};
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    int start = 0;
    int finish = 0;
    CornerLengths(width, height, edges, start, finish);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t a = 0;
            if (x < start) {
                // The start corner's origin is at column m - 1, row height - m. With start =
                // height = 4, column 3 of row 0 gets 255 and column 0 of row 0 gets 63, so the
                // band fades toward its left end.
                const int m = std::max(start, height);
                a = CornerAlpha(std::abs(x - m + 1), std::abs(y + m - height), m);
            } else if (x >= width - finish) {
                // cx counts columns into the finish corner. Full darkness sits at cx = finish - m,
                // which mirrors the start corner so the band fades toward its right end.
                const int cx = x - (width - finish);
                const int m = std::max(finish, height);
                a = CornerAlpha(std::abs(cx + m - finish), std::abs(y + m - height), m);
            } else {
                a = static_cast<std::uint8_t>(255 - y * 256 / height);
            }
            alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = a;
        }
    return alpha;
}

std::vector<std::uint8_t> VertShadowAlpha(int width, int height, unsigned edges)
{
    // The vertical band is the horizontal one turned on its side: the corner formulas are symmetric in their two
    // distances, so a transposed horizontal band is exact.
    const std::vector<std::uint8_t> lying = HorzShadowAlpha(height, width, edges);
    // Sized from the lying band, so a zero dimension gives an empty buffer here as well.
    std::vector<std::uint8_t> alpha(lying.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                lying[static_cast<std::size_t>(x) * static_cast<std::size_t>(height) + static_cast<std::size_t>(y)];
    return alpha;
}

// Each band lies just right of or just below a rectangle and begins s in from that rectangle's top
// or left edge. For a lone rectangle (0,0,100,50) with s = 4, V1 becomes (100,4,104,50) and H1
// becomes (4,50,104,54), so the corner square belongs to H1.
TShadowLayout PlaceShadows(const TRect& itemRect, const TRect& popupRect, int size, bool halveSize)
{
    TShadowLayout layout;
    // Used by TShadows for the plain style: size 7 becomes 3.
    const int s = halveSize ? size / 2 : size;
    const bool hasItem = !ui::IsRectEmpty(&itemRect);
    const bool hasPopup = !ui::IsRectEmpty(&popupRect);
    constexpr unsigned Both = SHADOW_START | SHADOW_FINISH;
    if (!hasItem && !hasPopup)
        return layout;
    // With exactly one non-empty rectangle, that rectangle gets a plain right band and bottom
    // band.
    if (hasItem != hasPopup) {
        const TRect& z = hasItem ? itemRect : popupRect;
        Place(layout, V1, true, Rect(z.right, z.top + s, z.right + s, z.bottom), SHADOW_START);
        Place(layout, H1, false, Rect(z.left + s, z.bottom, z.right + s, z.bottom + s), Both);
        return layout;
    }
    const TRect& i = itemRect;
    const TRect& p = popupRect;
    if (p.top + 2 < i.bottom && i.top < p.bottom - 2) {
        // Overlapping vertically: shadows only for rectangles side by side.
        const bool itemLeft = p.left + 2 >= i.right;
        if (!itemLeft && !(i.left >= p.right - 2))
            return layout;
        const TRect& a = itemLeft ? i : p;
        const TRect& c = itemLeft ? p : i;
        // V1 covers only the part of a's right edge above c, and is skipped when c starts within s
        // of a's top.
        if (a.top + s < c.top)
            Place(layout, V1, true, Rect(a.right, a.top + s, a.right + s, c.top), SHADOW_START);
        Place(layout, V2, true, Rect(c.right, c.top + s, c.right + s, c.bottom + s), Both);
        Place(layout, H1, false, Rect(a.left + s, a.bottom, a.right, a.bottom + s), SHADOW_START);
        // V3 continues a's right shadow below c when a reaches lower than c.
        if (c.bottom < a.bottom)
            Place(layout, V3, true, Rect(a.right, c.bottom, a.right + s, a.bottom + s), Both);
        // When c ends well below a, c's bottom band fades at its start. Otherwise it starts flush
        // at c's left edge with no faded ends.
        if (a.bottom + s < c.bottom)
            Place(layout, H2, false, Rect(c.left + s, c.bottom, c.right, c.bottom + s), SHADOW_START);
        else
            Place(layout, H2, false, Rect(c.left, c.bottom, c.right, c.bottom + s), 0);
        return layout;
    }
    // Otherwise the rectangles are stacked: a is the upper one and c the lower. The item counts as
    // upper when the popup's top is no more than 2 pixels above the item's bottom.
    const bool itemAbove = p.top + 2 >= i.bottom;
    const TRect& a = itemAbove ? i : p;
    const TRect& c = itemAbove ? p : i;
    // The side-by-side case with the axes swapped: H1 is a's bottom shadow left of c and H3
    // continues it right of c. V2 is c's right shadow; it is unfaded and starts one pixel below
    // c's top when a's shadow already reaches past c's right edge.
    if (a.left + s < c.left)
        Place(layout, H1, false, Rect(a.left + s, a.bottom, c.left, a.bottom + s), SHADOW_START);
    Place(layout, H2, false, Rect(c.left + s, c.bottom, c.right + s, c.bottom + s), Both);
    Place(layout, V1, true, Rect(a.right, a.top + s, a.right + s, a.bottom), SHADOW_START);
    if (c.right < a.right)
        Place(layout, H3, false, Rect(c.right, a.bottom, a.right + s, a.bottom + s), Both);
    if (a.right + s < c.right)
        Place(layout, V2, true, Rect(c.right, c.top + s, c.right + s, c.bottom), SHADOW_START);
    else
        Place(layout, V2, true, Rect(c.right, c.top + 1, c.right + s, c.bottom), 0);
    return layout;
}

// ---- Shadow windows ---------------------------------------------------------------------------------------

TShadow::TShadow(const TRect& bounds, std::uint8_t opacity, bool flat, unsigned edges)
    : TCustomControl(nullptr), FOpacity(opacity), FEdges(edges), FStyle(ChooseShadowStyle(flat, ui::GetCapabilities()))
{
    // Created hidden; ShowAfter later shows it at a chosen place in the z-order.
    SetVisible(false);
    SetColor(clBtnShadow);
    SetParentWindow(Application()->GetHandle());
    SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
}

// Drops the child, tab and group styles and makes the window a popup tool window, so the shadow
// floats free of any parent's client area. Save-bits is requested only if FSaveBits is already set
// when the window is created.
void TShadow::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.Style = (params.Style & ~(ui::WS_CHILD | ui::WS_TABSTOP | ui::WS_GROUP)) | ui::WS_POPUP;
    params.ExStyle |= ui::WS_EX_TOOLWINDOW;
    if (FSaveBits)
        params.ClassStyle |= ui::CS_SAVEBITS;
}

// Builds black RGBA with the band alpha scaled by opacity: alpha 200 at opacity 128 becomes 200 *
// 128 / 255 = 100.
std::vector<std::uint8_t> TShadow::RgbaBuffer(std::uint8_t opacity) const
{
    const std::vector<std::uint8_t> alpha = FillBuffer();
    std::vector<std::uint8_t> rgba(alpha.size() * 4, 0);
    for (std::size_t i = 0; i < alpha.size(); ++i)
        rgba[i * 4 + 3] = static_cast<std::uint8_t>(alpha[i] * opacity / 255);
    return rgba;
}

void TShadow::Render()
{
    // Only the layered style draws here; the other styles paint when their background is erased.
    if (FStyle != TShadowStyle::Layered)
        return;
    const ui::HWND handle = GetHandle();
    // The layered flag is added before the size check, so even an empty shadow becomes layered.
    ui::SetWindowLong(handle, ui::GWL_EXSTYLE, ui::GetWindowLong(handle, ui::GWL_EXSTYLE) | ui::WS_EX_LAYERED);
    const int width = GetWidth();
    const int height = GetHeight();
    if (width <= 0 || height <= 0)
        return;
    // The buffer lives only while the platform takes the picture.
    const ui::ClientDC screen(nullptr);
    const ui::BufferDC buffer(screen.Get(), width, height);
    // Black pixels with their alpha in the top byte: premultiplied, as the per-pixel blend reads them.
    const std::vector<std::uint8_t> alpha = FillBuffer();
    std::vector<std::uint32_t> pixels(alpha.size());
    std::transform(alpha.begin(), alpha.end(), pixels.begin(),
                   [](std::uint8_t a) { return static_cast<std::uint32_t>(a) << 24; });
    (void)ui::SetBitmapBits(buffer.GetBitmap(), static_cast<ui::DWORD>(pixels.size() * sizeof(std::uint32_t)),
                            pixels.data());
    const ui::POINT position{GetLeft(), GetTop()};
    const ui::SIZE size{width, height};
    const ui::POINT origin{0, 0};
    ui::BLENDFUNCTION blend;
    // Opacity is applied here as the constant alpha, so the pixel buffer carries the unscaled
    // band.
    blend.SourceConstantAlpha = FOpacity;
    blend.AlphaFormat = ui::AC_SRC_ALPHA;
    ui::UpdateLayeredWindow(handle, screen.Get(), &position, &size, buffer.Get(), &origin, 0, &blend, ui::ULW_ALPHA);
}

void TShadow::ShowAfter(ui::HWND window)
{
    // Puts the shadow directly after window in the z-order and shows it without moving, sizing or
    // activating it.
    ui::SetWindowPos(GetHandle(), window, 0, 0, 0, 0,
                     ui::SWP_NOMOVE | ui::SWP_NOSIZE | ui::SWP_NOACTIVATE | ui::SWP_SHOWWINDOW | ui::SWP_NOOWNERZORDER |
                         ui::SWP_NOSENDCHANGING);
}

void TShadow::WMEraseBkgnd(TMessage& message)
{
    if (FStyle != TShadowStyle::AlphaBlended) {
        TCustomControl::WMEraseBkgnd(message);
        return;
    }
    // What lies behind must be up to date before the band is blended over it.
    toolbars::DispatchPendingPaintMessages();
    const TRect all{0, 0, GetWidth(), GetHeight()};
    // WParam carries the device context being erased. Result 1 reports the background as done.
    ui::StretchRgbaPixels(reinterpret_cast<ui::HDC>(message.WParam), all, all.right, all.bottom, RgbaBuffer(FOpacity));
    message.Result = 1;
}

// Transparent to hit testing, so mouse input reaches the windows under the shadow.
void TShadow::WMNCHitTest(TMessage& message) { message.Result = ui::HTTRANSPARENT; }

std::vector<std::uint8_t> THorzShadow::FillBuffer() const
{
    return HorzShadowAlpha(GetWidth(), GetHeight(), GetEdges());
}

std::vector<std::uint8_t> TVertShadow::FillBuffer() const
{
    return VertShadowAlpha(GetWidth(), GetHeight(), GetEdges());
}

TShadows::TShadows(const TRect& itemRect, const TRect& popupRect, int size, std::uint8_t opacity, bool flat)
{
    // Plain shadows are placed at half size. Each filled layout slot gets a shadow at the same
    // index in FShadows and is rendered at once; save bits are then set on all of them.
    const bool plain = ChooseShadowStyle(flat, ui::GetCapabilities()) == TShadowStyle::Plain;
    const TShadowLayout layout = PlaceShadows(itemRect, popupRect, size, plain);
    for (std::size_t i = 0; i < layout.size(); ++i) {
        if (!layout[i])
            continue;
        const TShadowPart& part = *layout[i];
        if (part.Vertical)
            FShadows[i] = std::make_unique<TVertShadow>(part.Bounds, opacity, flat, part.Edges);
        else
            FShadows[i] = std::make_unique<THorzShadow>(part.Bounds, opacity, flat, part.Edges);
        FShadows[i]->Render();
    }
    SetSaveBits(true);
}

TShadows::~TShadows()
{
    for (auto it = FShadows.rbegin(); it != FShadows.rend(); ++it)
        it->reset();
}

void TShadows::SetSaveBits(bool value)
{
    // Stored as well as passed on to every existing shadow.
    FSaveBits = value;
    for (const std::unique_ptr<TShadow>& shadow : FShadows)
        if (shadow)
            shadow->SetSaveBits(value);
}

void TShadows::ShowAfter(ui::HWND window)
{
    for (const std::unique_ptr<TShadow>& shadow : FShadows)
        if (shadow)
            shadow->ShowAfter(window);
}

}  // namespace ovrel::themes
