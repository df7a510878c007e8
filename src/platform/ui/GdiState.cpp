// Device context state: saved levels, origins, colours and modes, the clip region, and regions.

#include "platform/ui/Gdi.h"

#include "platform/ui/Gdi_p.h"

#include <QPolygon>

#include <algorithm>

namespace ovrel::ui {

namespace {

// A region's kind follows its rectangle count: none gives NULLREGION, one gives SIMPLEREGION, and
// more, such as an L shape of two rectangles, gives COMPLEXREGION.
int RegionKind(const QRegion& region)
{
    if (region.isEmpty())
        return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

// ---- State ------------------------------------------------------------------------------------------------

int SaveDC(HDC dc)
{
    DeviceContext* d = ToDC(dc);
    if (!d)
        return 0;
    // RetainState is applied to the live state before a copy is pushed. RestoreDC balances it with
    // ReleaseState on each state it discards. The result is the new depth (1 after the first
    // save), or 0 for a bad DC.
    RetainState(d->State);
    d->Saved.push_back(d->State);
    return static_cast<int>(d->Saved.size());
}

BOOL RestoreDC(HDC dc, int savedDC)
{
    DeviceContext* d = ToDC(dc);
    if (!d || savedDC == 0)
        return FALSE;
    const int count = static_cast<int>(d->Saved.size());
    // A negative value counts back from the newest save: with three saves, -1 is level 3 and -3 is
    // level 1. Zero, or a level outside 1 to count, fails and leaves the DC unchanged.
    const int level = savedDC < 0 ? count + savedDC + 1 : savedDC;
    if (level < 1 || level > count)
        return FALSE;
    // The live state is released before being overwritten, the chosen save becomes live without a
    // release of its own, and the saves above it are released. For count 3 and level 2, Saved[1]
    // becomes live, Saved[2] is released and one save remains.
    ReleaseState(d->State, d);
    d->State = d->Saved[static_cast<std::size_t>(level - 1)];
    for (int i = level; i < count; ++i)
        ReleaseState(d->Saved[static_cast<std::size_t>(i)], d);
    d->Saved.resize(static_cast<std::size_t>(level - 1));
    // Unless it is a stock bitmap, the restored state's bitmap is marked as selected into this DC
    // again.
    if (d->State.Bitmap && !d->State.Bitmap->Stock)
        d->State.Bitmap->SelectedInto = d;
    return TRUE;
}

namespace {

BOOL SetPoint(HDC dc, POINT DcState::*member, int x, int y, POINT* previous, bool offset)
{
    DeviceContext* d = ToDC(dc);
    if (!d)
        return FALSE;
    // The member pointer lets one routine serve the window, viewport and brush origins and the
    // current position. The old point is written out before the change, and offset adds to it
    // instead of replacing it.
    POINT& p = d->State.*member;
    if (previous)
        *previous = p;
    p = offset ? POINT{p.x + x, p.y + y} : POINT{x, y};
    return TRUE;
}

BOOL GetPoint(HDC dc, POINT DcState::*member, POINT* out)
{
    DeviceContext* d = ToDC(dc);
    if (!d || !out)
        return FALSE;
    *out = d->State.*member;
    return TRUE;
}

template <class T> T Exchange(HDC dc, T DcState::*member, T value, T failure)
{
    DeviceContext* d = ToDC(dc);
    if (!d)
        return failure;
    // Returns the old value, or failure for a bad DC; Read uses the same failure value.
    T previous = d->State.*member;
    d->State.*member = value;
    return previous;
}

template <class T> T Read(HDC dc, T DcState::*member, T failure)
{
    DeviceContext* d = ToDC(dc);
    return d ? d->State.*member : failure;
}

}  // namespace

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous)
{
    return SetPoint(dc, &DcState::WindowOrg, x, y, previous, false);
}
BOOL GetWindowOrgEx(HDC dc, POINT* point) { return GetPoint(dc, &DcState::WindowOrg, point); }
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous)
{
    return SetPoint(dc, &DcState::ViewportOrg, x, y, previous, false);
}
BOOL GetViewportOrgEx(HDC dc, POINT* point) { return GetPoint(dc, &DcState::ViewportOrg, point); }
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous)
{
    return SetPoint(dc, &DcState::WindowOrg, dx, dy, previous, true);
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous)
{
    return SetPoint(dc, &DcState::ViewportOrg, dx, dy, previous, true);
}
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous)
{
    return SetPoint(dc, &DcState::BrushOrg, x, y, previous, false);
}
BOOL GetBrushOrgEx(HDC dc, POINT* point) { return GetPoint(dc, &DcState::BrushOrg, point); }
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous)
{
    return SetPoint(dc, &DcState::CurrentPos, x, y, previous, false);
}
BOOL GetCurrentPositionEx(HDC dc, POINT* point) { return GetPoint(dc, &DcState::CurrentPos, point); }

BOOL LPtoDP(HDC dc, POINT* points, int count)
{
    DeviceContext* d = ToDC(dc);
    if (!d || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i) {
        // Only a translation is applied: logical + viewport origin - window origin. With window
        // origin (10,0) and viewport origin (0,0), logical (15,5) becomes (5,5). A null array is
        // accepted when count is zero or less. DPtoLP subtracts the same shift.
        points[i].x += d->State.ViewportOrg.x - d->State.WindowOrg.x;
        points[i].y += d->State.ViewportOrg.y - d->State.WindowOrg.y;
    }
    return TRUE;
}

BOOL DPtoLP(HDC dc, POINT* points, int count)
{
    DeviceContext* d = ToDC(dc);
    if (!d || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i) {
        points[i].x -= d->State.ViewportOrg.x - d->State.WindowOrg.x;
        points[i].y -= d->State.ViewportOrg.y - d->State.WindowOrg.y;
    }
    return TRUE;
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    // The mask keeps the low three bytes of the COLORREF, its red, green and blue, and drops the
    // top byte.
    return Exchange(dc, &DcState::TextColor, color & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetTextColor(HDC dc) { return Read(dc, &DcState::TextColor, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF color) { return Exchange(dc, &DcState::BkColor, color & 0xFFFFFF, CLR_INVALID); }
COLORREF GetBkColor(HDC dc) { return Read(dc, &DcState::BkColor, CLR_INVALID); }

int SetBkMode(HDC dc, int mode)
{
    // An unknown mode returns 0, the same value as a bad DC, and leaves the mode as it was.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return Exchange(dc, &DcState::BkMode, mode, 0);
}

int GetBkMode(HDC dc) { return Read(dc, &DcState::BkMode, 0); }
UINT SetTextAlign(HDC dc, UINT align) { return Exchange(dc, &DcState::TextAlign, align, GDI_ERROR); }
UINT GetTextAlign(HDC dc) { return Read(dc, &DcState::TextAlign, GDI_ERROR); }

int SetPolyFillMode(HDC dc, int mode)
{
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return Exchange(dc, &DcState::PolyFillMode, mode, 0);
}

// ---- Clipping ---------------------------------------------------------------------------------------------

namespace {

// Each clipping call reports the kind of the effective clip, not of the stored Clip alone.
int ClipResult(DeviceContext& dc) { return RegionKind(EffectiveClip(dc)); }

}  // namespace

int SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

int ExtSelectClipRgn(HDC dc, HRGN region, int mode)
{
    DeviceContext* d = ToDC(dc);
    if (!d)
        return ERROR;
    auto* r = ObjectAs<RegionObject>(region, OBJ_REGION);
    // A null handle with RGN_COPY removes the clip altogether. A handle that is not a region, or a
    // null handle with any other mode, is an error.
    if (!r) {
        if (region || mode != RGN_COPY)
            return ERROR;
        d->State.Clip.reset();
        return ClipResult(*d);
    }
    // With no clip set, the combining modes start from the whole device extent. Each mode stores a
    // region value in Clip, so later edits to the region object do not reach it.
    const QRegion current = d->State.Clip ? *d->State.Clip : DeviceExtent(*d);
    switch (mode) {
    case RGN_COPY: d->State.Clip = r->Region; break;
    case RGN_AND: d->State.Clip = current & r->Region; break;
    case RGN_OR: d->State.Clip = current | r->Region; break;
    case RGN_XOR: d->State.Clip = current ^ r->Region; break;
    case RGN_DIFF: d->State.Clip = current - r->Region; break;
    default: return ERROR;
    }
    return ClipResult(*d);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    DeviceContext* d = ToDC(dc);
    if (!d)
        return ERROR;
    // With no clip set, the rectangle alone becomes the clip; it is not first cut to the device
    // extent.
    const QRect rect = LogicalRectToDevice(*d, left, top, right, bottom);
    d->State.Clip = d->State.Clip ? d->State.Clip->intersected(rect) : QRegion(rect);
    return ClipResult(*d);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom)
{
    DeviceContext* d = ToDC(dc);
    if (!d)
        return ERROR;
    const QRect rect = LogicalRectToDevice(*d, left, top, right, bottom);
    // Excluding from no clip starts from the whole device extent, so the result is the device less
    // the rectangle.
    const QRegion current = d->State.Clip ? *d->State.Clip : DeviceExtent(*d);
    d->State.Clip = current.subtracted(rect);
    return ClipResult(*d);
}

int OffsetClipRgn(HDC dc, int dx, int dy)
{
    DeviceContext* d = ToDC(dc);
    if (!d)
        return ERROR;
    // The offset is applied to the stored clip as given, with no logical conversion; with no clip,
    // nothing moves.
    if (d->State.Clip)
        d->State.Clip->translate(dx, dy);
    return ClipResult(*d);
}

int GetClipBox(HDC dc, RECT* rect)
{
    DeviceContext* d = ToDC(dc);
    if (!d || !rect)
        return ERROR;
    const QRegion clip = EffectiveClip(*d);
    const QRect box = clip.boundingRect();
    *rect = RECT{};
    if (!clip.isEmpty()) {
        // The box is moved back to logical coordinates by taking off the DC's origin and the
        // viewport-minus-window offset. QRect's right and bottom are inclusive, hence the +1: a
        // box at x 10, width 5, gives left 10 and right 15 before the shift.
        const int dx = d->Origin.x + d->State.ViewportOrg.x - d->State.WindowOrg.x;
        const int dy = d->Origin.y + d->State.ViewportOrg.y - d->State.WindowOrg.y;
        *rect = RECT{box.left() - dx, box.top() - dy, box.right() + 1 - dx, box.bottom() + 1 - dy};
    }
    return RegionKind(clip);
}

int GetClipRgn(HDC dc, HRGN region)
{
    DeviceContext* d = ToDC(dc);
    auto* r = ObjectAs<RegionObject>(region, OBJ_REGION);
    if (!d || !r)
        return -1;
    // With no clip set, the region is left untouched and 0 is returned; 1 means the clip was
    // copied, and -1 a bad DC or handle.
    if (!d->State.Clip)
        return 0;
    r->Region = *d->State.Clip;
    return 1;
}

BOOL RectVisible(HDC dc, const RECT* rect)
{
    DeviceContext* d = ToDC(dc);
    if (!d || !rect)
        return FALSE;
    // The rectangle is moved to image coordinates before it is tested against EffectiveClip, as
    // PtVisible does with its point.
    return EffectiveClip(*d).intersects(LogicalRectToImage(*d, rect->left, rect->top, rect->right, rect->bottom))
               ? TRUE
               : FALSE;
}

BOOL PtVisible(HDC dc, int x, int y)
{
    DeviceContext* d = ToDC(dc);
    if (!d)
        return FALSE;
    return EffectiveClip(*d).contains(LogicalToImage(*d, x, y)) ? TRUE : FALSE;
}

// ---- Regions ----------------------------------------------------------------------------------------------

namespace {

HRGN NewRegion(QRegion region)
{
    // The returned handle is the new object's address, recorded by RegisterObject.
    auto* r = new RegionObject;
    r->Region = std::move(region);
    RegisterObject(r);
    return r;
}

RegionObject* AsRegion(HRGN region) { return ObjectAs<RegionObject>(region, OBJ_REGION); }

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    // The platform orders the corners itself.
    return NewRegion(QRegion(
        ToQRect(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)})));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    const QRect box =
        ToQRect(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
    // A box of zero width or height gives an empty region, still returned as a valid handle.
    return NewRegion(box.isEmpty() ? QRegion() : QRegion(box, QRegion::Ellipse));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    // A null array fails even when count is 0, while fewer than three points succeed with an empty
    // region.
    if (!points || count < 0 || (fillMode != ALTERNATE && fillMode != WINDING))
        return nullptr;
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPoint(points[i].x, points[i].y);
    return NewRegion(count < 3 ? QRegion() : QRegion(polygon, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

HRGN CreateNullRegion() { return NewRegion(QRegion()); }

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode)
{
    RegionObject* dst = AsRegion(destination);
    RegionObject* a = AsRegion(source1);
    if (!dst || !a)
        return ERROR;
    // RGN_COPY never looks at source2, so it may be null. Each result is built as a new value
    // before assignment, so destination may be one of the sources.
    if (mode == RGN_COPY) {
        dst->Region = a->Region;
        return RegionKind(dst->Region);
    }
    RegionObject* b = AsRegion(source2);
    if (!b)
        return ERROR;
    switch (mode) {
    case RGN_AND: dst->Region = a->Region & b->Region; break;
    case RGN_OR: dst->Region = a->Region | b->Region; break;
    case RGN_XOR: dst->Region = a->Region ^ b->Region; break;
    case RGN_DIFF: dst->Region = a->Region - b->Region; break;
    default: return ERROR;
    }
    return RegionKind(dst->Region);
}

int OffsetRgn(HRGN region, int dx, int dy)
{
    RegionObject* r = AsRegion(region);
    if (!r)
        return ERROR;
    r->Region.translate(dx, dy);
    return RegionKind(r->Region);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom)
{
    RegionObject* r = AsRegion(region);
    if (!r)
        return FALSE;
    r->Region = QRegion(ToQRect(RECT{left, top, right, bottom}));
    return TRUE;
}

int GetRgnBox(HRGN region, RECT* rect)
{
    RegionObject* r = AsRegion(region);
    if (!r || !rect)
        return ERROR;
    const QRect box = r->Region.boundingRect();
    *rect = r->Region.isEmpty() ? RECT{} : RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    return RegionKind(r->Region);
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    RegionObject* r = AsRegion(region);
    // An invalid handle answers FALSE, not an error.
    return r && r->Region.contains(QPoint(x, y)) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect)
{
    RegionObject* r = AsRegion(region);
    return r && rect && r->Region.intersects(ToQRect(*rect)) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    RegionObject* ra = AsRegion(a);
    RegionObject* rb = AsRegion(b);
    // Regions compare by content, not by handle, and an invalid handle on either side gives FALSE.
    return ra && rb && ra->Region == rb->Region ? TRUE : FALSE;
}

}  // namespace ovrel::ui
