// Edges, frame controls, focus rectangles and captions, drawn from the system colours.

#include "platform/ui/Gdi.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi_p.h"
#include "platform/ui/SysTables.h"
#include "platform/ui/Window.h"

#include <QFontMetrics>
#include <QLinearGradient>

#include <algorithm>
#include <array>

namespace ovrel::ui {

namespace {

// The kind of a frame control sits in the low byte of its state, and a button's type in the low bits of that.
constexpr UINT FrameKindMask = 0xFF;
constexpr UINT ButtonTypeMask = 0x0F;

// Callers pass right and bottom as exclusive edges: Ring asks for r.bottom - 1 to r.bottom to get
// one pixel row.
void Fill(HDC dc, int left, int top, int right, int bottom, int sysColor)
{
    const RECT r{left, top, right, bottom};
    FillRect(dc, &r, GetSysColorBrush(sysColor));
}

// Fills with any colour, not just a system one, by building a throwaway brush object. The box is
// moved to image coordinates and cut to the effective clip before filling. An empty or inverted
// box, or a bad DC, draws nothing.
void FillColor(HDC dc, const RECT& r, COLORREF color)
{
    BrushObject brush;
    brush.Log.lbColor = color;
    DeviceContext* d = ToDC(dc);
    if (!d)
        return;
    const QRect area(LogicalToImage(*d, r.left, r.top), QSize(r.right - r.left, r.bottom - r.top));
    if (r.right > r.left && r.bottom > r.top)
        FillImageRegion(*d, EffectiveClip(*d) & area, &brush);
}

// One ring of an edge: the top-left colour on the top and left sides, the bottom-right colour on the
// others, which own the corner pixels they reach.
void Ring(HDC dc, RECT& r, UINT sides, int topLeft, int bottomRight)
{
    // Top and left stop one short of a corner when the right or bottom side is also drawn, so that
    // corner takes the bottom-right colour. For r {0,0,10,10} with all sides, the top row covers x
    // 0 to 8, the bottom row x 0 to 9 at y 9, and r ends as {1,1,9,9}.
    if (sides & BF_TOP)
        Fill(dc, r.left, r.top, r.right - ((sides & BF_RIGHT) ? 1 : 0), r.top + 1, topLeft);
    if (sides & BF_LEFT)
        Fill(dc, r.left, r.top, r.left + 1, r.bottom - ((sides & BF_BOTTOM) ? 1 : 0), topLeft);
    if (sides & BF_BOTTOM)
        Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
    if (sides & BF_RIGHT)
        Fill(dc, r.right - 1, r.top, r.right, r.bottom, bottomRight);
    // Only the sides drawn are shrunk, so each call peels one pixel and DrawEdge's next ring lands
    // just inside this one.
    if (sides & BF_LEFT)
        ++r.left;
    if (sides & BF_TOP)
        ++r.top;
    if (sides & BF_RIGHT)
        --r.right;
    if (sides & BF_BOTTOM)
        --r.bottom;
}

// Paints a filled triangle in a system colour straight through a QPainter on the DC's surface; a
// null DC draws nothing.
void Triangle(HDC dc, const std::array<POINT, 3>& points, int sysColor)
{
    DeviceContext* d = ToDC(dc);
    if (!d)
        return;
    const SavedDC saved(dc);
    // ApplyBrush is handed d->State.Brush, which is why the system brush is selected into the DC
    // first.
    SelectObject(dc, GetSysColorBrush(sysColor));
    SelectObject(dc, GetStockObject(NULL_PEN));
    SurfacePainter sp(*d);
    if (sp.IsActive()) {
        QPainter& p = sp.Painter();
        ApplyBrush(*d, p, d->State.Brush);
        // The outline pen has the fill's colour, so the polygon's edge pixels match its inside.
        p.setPen(QPen(ToQColor(GetSysColor(sysColor)), 1));
        QPolygon poly;
        for (const POINT& pt : points)
            poly << LogicalToImage(*d, pt.x, pt.y);
        p.drawPolygon(poly);
    }
}

// A filled arrow in a square of side size centred in r; direction 0 up, 1 down, 2 left, 3 right.
void Arrow(HDC dc, const RECT& r, UINT direction, int sysColor, int shift)
{
    const int side = std::min(r.right - r.left, r.bottom - r.top);
    // half is a quarter of the shorter side, rounded, never below 1. It gives the half-width of
    // the base, and half / 2 gives the distance from the centre to the base and to the apex.
    const int half = std::max(1, (side + 2) / 4);  // 16 px gives a 7 x 4 arrow
    // shift moves the centre right and down by the same amount: one pixel for a pushed button, one
    // more for the highlight copy of a disabled glyph.
    const int cx = (r.left + r.right) / 2 + shift;
    const int cy = (r.top + r.bottom) / 2 + shift;
    std::array<POINT, 3> pts{};
    switch (direction) {
    case DFCS_SCROLLUP:
        // For a 16 px square at the origin, half is 4 and the centre (8,8). The base runs from
        // (5,10) to (11,10) and the apex is (8,5), one row higher than half / 2 alone gives,
        // because half is even.
        pts = {POINT{cx - half + 1, cy + half / 2}, POINT{cx + half - 1, cy + half / 2},
               POINT{cx, cy - half / 2 - (half % 2 == 0 ? 1 : 0)}};
        break;
    case DFCS_SCROLLLEFT:
        pts = {POINT{cx + half / 2, cy - half + 1}, POINT{cx + half / 2, cy + half - 1},
               POINT{cx - half / 2 - (half % 2 == 0 ? 1 : 0), cy}};
        break;
    case DFCS_SCROLLRIGHT:
        pts = {POINT{cx - half / 2, cy - half + 1}, POINT{cx - half / 2, cy + half - 1},
               POINT{cx + half / 2 + (half % 2 == 0 ? 1 : 0), cy}};
        break;
    default:  // down, and the combo box button
        pts = {POINT{cx - half + 1, cy - half / 2}, POINT{cx + half - 1, cy - half / 2},
               POINT{cx, cy + half / 2 + (half % 2 == 0 ? 1 : 0)}};
        break;
    }
    Triangle(dc, pts, sysColor);
}

void Glyph(HDC dc, const RECT& r, UINT direction, UINT state)
{
    const int shift = (state & DFCS_PUSHED) ? 1 : 0;
    // A disabled glyph is drawn twice: a highlight copy one pixel down and right, then the shadow
    // copy over it, which leaves a light rim at the lower right.
    if (state & DFCS_INACTIVE) {
        Arrow(dc, r, direction, COLOR_BTNHIGHLIGHT, shift + 1);  // the embossed look of a disabled glyph
        Arrow(dc, r, direction, COLOR_BTNSHADOW, shift);
    } else {
        Arrow(dc, r, direction, COLOR_BTNTEXT, shift);
    }
}

// The raised (or pushed) button face shared by push buttons, scroll arrows and caption buttons.
void ButtonFace(HDC dc, RECT& r, UINT state)
{
    // In both branches r ends as the inside of the face. The flat case shrinks it past the
    // one-pixel frame, and DrawEdge with BF_ADJUST writes back what its rings leave.
    if (state & DFCS_FLAT) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        InflateRect(&r, -1, -1);
        Fill(dc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
        return;
    }
    // A checked button is drawn sunken like a pushed one. The raised face adds BF_SOFT, which
    // makes DrawEdge swap which light colour goes on the outer and inner ring.
    if (state & (DFCS_PUSHED | DFCS_CHECKED))
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_MIDDLE | BF_ADJUST);
    else
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST | BF_SOFT);
}

void CheckMark(HDC dc, const RECT& box, int sysColor)
{
    // A 7 x 7 tick, three pixels thick, centred in the box.
    static constexpr std::array<int, 7> rise{2, 3, 4, 3, 2, 1, 0};
    // Column c is a three-pixel run starting rise[c] rows down: column 0 covers rows 2 to 4,
    // column 2 rows 4 to 6, column 6 rows 0 to 2. A box smaller than 7 gives a negative offset,
    // and the tick reaches past its edges.
    const int x0 = box.left + (box.right - box.left - 7) / 2;
    const int y0 = box.top + (box.bottom - box.top - 7) / 2;
    for (int c = 0; c < 7; ++c)
        Fill(dc, x0 + c, y0 + rise[static_cast<std::size_t>(c)], x0 + c + 1, y0 + rise[static_cast<std::size_t>(c)] + 3,
             sysColor);
}

BOOL CheckBox(HDC dc, RECT& r, UINT state)
{
    // The box is a square of the shorter side, centred: for r {0,0,20,13} it is {3,0,16,13}. r
    // itself is never changed, so DFCS_ADJUSTRECT hands a check box's rectangle back as given.
    const int side = std::min(r.right - r.left, r.bottom - r.top);
    RECT box{r.left + (r.right - r.left - side) / 2, r.top + (r.bottom - r.top - side) / 2, 0, 0};
    box.right = box.left + side;
    box.bottom = box.top + side;
    if (state & DFCS_FLAT) {
        FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
        InflateRect(&box, -1, -1);
    } else {
        // EDGE_SUNKEN has both an outer and an inner border, so BF_ADJUST leaves the box two
        // pixels smaller on each side before the fill.
        DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    }
    // Pushed and disabled boxes are filled with the button face colour instead of the window
    // colour.
    const bool grey = (state & (DFCS_PUSHED | DFCS_INACTIVE)) != 0;
    Fill(dc, box.left, box.top, box.right, box.bottom, grey ? COLOR_BTNFACE : COLOR_WINDOW);
    if (state & DFCS_CHECKED) {
        // A checked three-state box draws its tick in the shadow colour, as a disabled one does.
        // The test compares all of the low five bits, so it matches only when they equal
        // DFCS_BUTTON3STATE exactly.
        const bool third = (state & 0x1F) == DFCS_BUTTON3STATE;
        CheckMark(dc, box, (state & DFCS_INACTIVE) || third ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT);
    }
    return TRUE;
}

BOOL RadioButton(HDC dc, RECT& r, UINT state)
{
    const int side = std::min(r.right - r.left, r.bottom - r.top);
    const int left = r.left + (r.right - r.left - side) / 2;
    const int top = r.top + (r.bottom - r.top - side) / 2;
    // The pen is declared before the SavedDC guard, so by C++ destruction order it is destroyed
    // after the guard on return.
    const OwnedObject shadow(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
    const SavedDC saved(dc);
    SelectObject(dc, shadow.Get());
    SelectObject(dc, GetSysColorBrush((state & (DFCS_PUSHED | DFCS_INACTIVE)) ? COLOR_BTNFACE : COLOR_WINDOW));
    Ellipse(dc, left, top, left + side, top + side);
    if (state & DFCS_CHECKED) {
        // The dot is a third of the side, at least 2. For side 13 it is 4, set 4 pixels in from
        // the circle's corner, and its box is one pixel wider and taller than dot.
        const int dot = std::max(2, side / 3);
        const int dl = left + (side - dot) / 2;
        const int dt = top + (side - dot) / 2;
        SelectObject(dc, GetStockObject(NULL_PEN));
        SelectObject(dc, GetSysColorBrush((state & DFCS_INACTIVE) ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT));
        Ellipse(dc, dl, dt, dl + dot + 1, dt + dot + 1);
    }
    return TRUE;
}

void CloseCross(HDC dc, const RECT& r, int sysColor, int shift)
{
    const int side = std::min(r.right - r.left, r.bottom - r.top);
    // The cross keeps a margin of a quarter of the side, at least 2, on each side, so side 16
    // gives size 8. Row i fills two pixels at x0 + i and two at x0 + size - 2 - i, so both
    // diagonals are two pixels thick.
    const int size = std::max(2, side - 2 * std::max(2, side / 4));
    const int x0 = r.left + (r.right - r.left - size) / 2 + shift;
    const int y0 = r.top + (r.bottom - r.top - size) / 2 + shift;
    for (int i = 0; i < size; ++i) {
        Fill(dc, x0 + i, y0 + i, x0 + i + 2, y0 + i + 1, sysColor);
        Fill(dc, x0 + size - 2 - i, y0 + i, x0 + size - i, y0 + i + 1, sysColor);
    }
}

// A window of the caption glyphs: a two-pixel title bar over a one-pixel frame.
void GlyphWindow(HDC dc, int left, int top, int width, int height, int sysColor)
{
    // The top bar is two rows tall and the other sides one pixel, all inside the width by height
    // box.
    Fill(dc, left, top, left + width, top + 2, sysColor);
    Fill(dc, left, top + height - 1, left + width, top + height, sysColor);
    Fill(dc, left, top, left + 1, top + height, sysColor);
    Fill(dc, left + width - 1, top, left + width, top + height, sysColor);
}

// The minimise, maximise, restore and help glyphs, in the box the close cross takes.
void CaptionGlyph(HDC dc, const RECT& r, UINT kind, int sysColor, int shift)
{
    const int side = std::min(r.right - r.left, r.bottom - r.top);
    // Same margin rule as CloseCross, but size never drops below 4.
    const int size = std::max(4, side - 2 * std::max(2, side / 4));
    const int x0 = r.left + (r.right - r.left - size) / 2 + shift;
    const int y0 = r.top + (r.bottom - r.top - size) / 2 + shift;
    switch (kind) {
    case DFCS_CAPTIONMIN:  // a bar at the foot: the window goes down
        // The minimise bar is two rows high and stops one pixel short of each side of the box.
        Fill(dc, x0 + 1, y0 + size - 2, x0 + size - 1, y0 + size, sysColor);
        break;
    case DFCS_CAPTIONMAX: GlyphWindow(dc, x0, y0, size, size, sysColor); break;
    case DFCS_CAPTIONRESTORE: {
        // Two smaller windows, the front one low at the left hiding part of the one behind it.
        const int small = std::max(3, size * 3 / 4);
        const int frontTop = y0 + size - small;
        {
            const SavedDC saved(dc);
            // Cutting the front window's square out of the clip keeps the back window's lines from
            // crossing it. The SavedDC guard lives only in this block, which ends before the front
            // window is drawn.
            ExcludeClipRect(dc, x0, frontTop, x0 + small, frontTop + small);
            GlyphWindow(dc, x0 + size - small, y0, small, small, sysColor);
        }
        GlyphWindow(dc, x0, frontTop, small, small, sysColor);
        break;
    }
    case DFCS_CAPTIONHELP: {
        // A question mark, seven by eight, with the dot apart from the stem.
        static constexpr std::array<const char*, 8> rows{" ####  ", "##  ## ", "    ## ", "   ##  ",
                                                         "  ##   ", "  ##   ", "       ", "  ##   "};
        // The question mark has a fixed 7 by 8 size centred on r itself, so it ignores size, x0
        // and y0 and takes only the shift.
        const int left = r.left + (r.right - r.left - 7) / 2 + shift;
        const int top = r.top + (r.bottom - r.top - 8) / 2 + shift;
        for (std::size_t y = 0; y < rows.size(); ++y)
            for (int x = 0; x < 7; ++x)
                if (rows[y][x] == '#')
                    Fill(dc, left + x, top + static_cast<int>(y), left + x + 1, top + static_cast<int>(y) + 1,
                         sysColor);
        break;
    }
    // The close kind, and any kind not listed above, draws the cross. DrawFrameControl calls this
    // only for kinds up to DFCS_CAPTIONHELP.
    default: CloseCross(dc, r, sysColor, shift); break;
    }
}

}  // namespace

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags)
{
    // Works on a copy of the rectangle, drawing the outer ring and then the inner one, each
    // shrinking the copy on the chosen sides. Only BF_ADJUST writes the copy back. A null DC or
    // rectangle returns FALSE.
    if (!ToDC(dc) || !rect)
        return FALSE;
    RECT r = *rect;
    const UINT sides = flags & BF_RECT;
    const UINT outer = edge & BDR_OUTER;
    const UINT inner = edge & BDR_INNER;
    // Mono and flat borders ignore raised versus sunken: any outer bit draws one single-colour
    // ring and any inner bit another.
    if (flags & BF_MONO) {
        if (outer)
            Ring(dc, r, sides, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
        if (inner)
            Ring(dc, r, sides, COLOR_WINDOW, COLOR_WINDOW);
    } else if (flags & BF_FLAT) {
        if (outer)
            Ring(dc, r, sides, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
        if (inner)
            Ring(dc, r, sides, COLOR_BTNFACE, COLOR_BTNFACE);
    } else {
        const bool soft = (flags & BF_SOFT) != 0;
        // Raised and sunken are compared exactly, so an outer part holding both bits draws no ring
        // and leaves r unshrunk. For EDGE_RAISED without BF_SOFT, the outer ring is 3D light over
        // dark shadow and the inner ring highlight over shadow.
        if (outer == BDR_RAISEDOUTER)
            Ring(dc, r, sides, soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        else if (outer == BDR_SUNKENOUTER)
            Ring(dc, r, sides, soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        if (inner == BDR_RAISEDINNER)
            Ring(dc, r, sides, soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        else if (inner == BDR_SUNKENINNER)
            Ring(dc, r, sides, soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    }
    // The middle is whatever the rings left. With both rings on all sides, that is the rectangle
    // less two pixels each way.
    if (flags & BF_MIDDLE)
        Fill(dc, r.left, r.top, r.right, r.bottom, (flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE);
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state)
{
    if (!ToDC(dc) || !rect)
        return FALSE;
    RECT r = *rect;
    // Only the low byte is the kind. Flags such as DFCS_PUSHED and DFCS_ADJUSTRECT are read from
    // state itself.
    const UINT kind = state & FrameKindMask;
    BOOL done = TRUE;
    switch (type) {
    case DFC_BUTTON:
        // Push buttons are found by a bit test on the kind, radio buttons by an exact match of its
        // low four bits, and every other button type is drawn as a check box.
        if (kind & DFCS_BUTTONPUSH) {
            ButtonFace(dc, r, state);
        } else if ((kind & ButtonTypeMask) == DFCS_BUTTONRADIO) {
            done = RadioButton(dc, r, state);
        } else {
            done = CheckBox(dc, r, state);
        }
        break;
    case DFC_SCROLL: {
        RECT face = r;
        // A pushed scroll button is drawn flat. The face works on its own copy, so the arrow is
        // centred on the whole button; r takes the inside only afterwards, for DFCS_ADJUSTRECT.
        ButtonFace(dc, face, state & DFCS_PUSHED ? state | DFCS_FLAT : state);
        Glyph(dc, r, kind == DFCS_SCROLLCOMBOBOX ? DFCS_SCROLLDOWN : kind, state);
        r = face;
        break;
    }
    case DFC_CAPTION: {
        RECT face = r;
        ButtonFace(dc, face, state);
        const int shift = (state & DFCS_PUSHED) ? 1 : 0;
        // Kinds above DFCS_CAPTIONHELP get the face and no glyph.
        if (kind <= DFCS_CAPTIONHELP) {
            if (state & DFCS_INACTIVE) {
                CaptionGlyph(dc, r, kind, COLOR_BTNHIGHLIGHT, shift + 1);  // embossed
                CaptionGlyph(dc, r, kind, COLOR_BTNSHADOW, shift);
            } else {
                CaptionGlyph(dc, r, kind, COLOR_BTNTEXT, shift);
            }
        }
        r = face;
        break;
    }
    case DFC_MENU:
        // Black on white: callers use the result as a mask.
        FillColor(dc, r, RGB(255, 255, 255));
        if (kind == DFCS_MENUARROW) {
            // ToDC already succeeded at the top of the function, so d is not null here.
            DeviceContext* d = ToDC(dc);
            const int side = std::min(r.right - r.left, r.bottom - r.top);
            // The arrow points right: side 16 gives half 4, a base at x cx - 2 from cy - 4 to cy +
            // 4, and a tip at (cx + 2, cy).
            const int half = std::max(1, side / 4);
            const int cx = (r.left + r.right) / 2;
            const int cy = (r.top + r.bottom) / 2;
            SurfacePainter sp(*d);
            if (sp.IsActive()) {
                QPainter& p = sp.Painter();
                p.setBrush(Qt::black);
                p.setPen(QPen(Qt::black, 1));
                p.drawPolygon(QPolygon({LogicalToImage(*d, cx - half / 2, cy - half),
                                        LogicalToImage(*d, cx - half / 2, cy + half),
                                        LogicalToImage(*d, cx - half / 2 + half, cy)}));
            }
        }
        break;
    // An unknown type returns FALSE before anything is drawn or written back.
    default: return FALSE;
    }
    // Push, scroll and caption types write back the face's inside; check boxes, radio buttons and
    // menus write back the rectangle unchanged.
    if (state & DFCS_ADJUSTRECT)
        *rect = r;
    // done stays TRUE on every path here, since CheckBox and RadioButton always return TRUE.
    return done;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect)
{
    DeviceContext* d = ToDC(dc);
    if (!d || !rect)
        return FALSE;
    // An empty or inverted rectangle is no error: it returns TRUE and draws nothing.
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return TRUE;
    static constexpr std::array<WORD, 8> halftone{0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    // PATINVERT XORs the pattern into the destination, so drawing the same rectangle a second time
    // removes the focus rectangle.
    const OwnedObject pattern(CreateBitmap(8, 8, 1, 1, halftone.data()));
    const OwnedObject brush(CreatePatternBrush(pattern.Get()));
    const SelectedObject selected(dc, brush.Get());
    const RECT& r = *rect;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // Four strips that never overlap, so no pixel is inverted twice.
    PatBlt(dc, r.left, r.top, w, 1, PATINVERT);
    // The side strips cover only the rows between top and bottom, and the bottom and right strips
    // are skipped for height or width 1, so a 1 by 1 rectangle inverts its single pixel once.
    if (h > 1)
        PatBlt(dc, r.left, r.bottom - 1, w, 1, PATINVERT);
    if (h > 2) {
        PatBlt(dc, r.left, r.top + 1, 1, h - 2, PATINVERT);
        if (w > 1)
            PatBlt(dc, r.right - 1, r.top + 1, 1, h - 2, PATINVERT);
    }
    return TRUE;
}

BOOL DrawCaptionText(HDC dc, const RECT* rect, std::string_view text, UINT flags)
{
    DeviceContext* d = ToDC(dc);
    if (!d || !rect)
        return FALSE;
    const bool active = (flags & DC_ACTIVE) != 0;
    const COLORREF from = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    const COLORREF to = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
    // A gradient needs both the DC_GRADIENT flag and the system table's GradientCaptions setting;
    // without one, only from is used, as a solid fill.
    const bool gradient = (flags & DC_GRADIENT) && CurrentSystemTable().GradientCaptions;
    if (gradient) {
        SurfacePainter sp(*d);
        const QRect area(LogicalToImage(*d, rect->left, rect->top),
                         QSize(std::max(0, rect->right - rect->left), std::max(0, rect->bottom - rect->top)));
        if (sp.IsActive() && !area.isEmpty()) {
            // The gradient runs left to right across the area, from the caption colour to the
            // gradient colour.
            QLinearGradient g(area.left(), 0, area.right(), 0);
            g.setColorAt(0, ToQColor(from));
            g.setColorAt(1, ToQColor(to));
            sp.Painter().fillRect(area, g);
        }
    } else {
        FillColor(dc, *rect, from);
    }
    if (flags & DC_TEXT) {
        const NONCLIENTMETRICS& ncm = CurrentSystemTable().NonClientMetrics;
        // DC_SMALLCAP picks the small caption font. The font is declared before SavedDC, so it is
        // destroyed after the guard.
        const OwnedObject font(CreateFontIndirect((flags & DC_SMALLCAP) ? ncm.lfSmCaptionFont : ncm.lfCaptionFont));
        const SavedDC saved(dc);
        SelectObject(dc, font.Get());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        // The text keeps two pixels clear of each side. It stays on one vertically centred line,
        // ends in an ellipsis when too long, and shows ampersands as written.
        RECT textRect{rect->left + 2, rect->top, rect->right - 2, rect->bottom};
        DrawText(dc, text, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    return TRUE;
}

BOOL DrawCaption(HWND window, HDC dc, const RECT* rect, UINT flags)
{
    // The window's text is fetched only when DC_TEXT is set and a window is given; otherwise an
    // empty string is passed.
    return DrawCaptionText(dc, rect, (flags & DC_TEXT) && window ? GetWindowText(window) : std::string(), flags);
}

}  // namespace ovrel::ui
