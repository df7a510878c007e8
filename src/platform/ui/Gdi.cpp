// The objects behind the GDI handles: their registry and stock objects, image, screen and memory DCs, the
// creation, selection and deletion of pens, brushes, fonts, bitmaps and regions, and the helpers the drawing
// sources share.

#include "platform/ui/Gdi.h"

#include "platform/ui/Gdi_p.h"
#include "platform/ui/SysTables.h"

#include <algorithm>
#include <unordered_set>

namespace ovrel::ui {

namespace {

// Registry of every live GDI object pointer, stock ones included. IsLiveObject checks handles
// against it, so a handle not in it is rejected by every call that validates its argument, whether
// it was deleted or never made here.
std::unordered_set<const void*>& Objects()
{
    static auto* objects = new std::unordered_set<const void*>;  // lives as long as the stock objects
    return *objects;
}

// Registry of live DCs, checked through IsLiveDC and ToDC. A DC leaves it only in FreeDC.
std::unordered_set<const void*>& Dcs()
{
    static auto* dcs = new std::unordered_set<const void*>;
    return *dcs;
}

// Walks the whole registry and counts the entries whose Stock flag is set, so that GdiObjectCount
// can leave them out.
int CountStock()
{
    int n = 0;
    for (const void* p : Objects())
        if (static_cast<const GdiObject*>(p)->Stock)
            ++n;
    return n;
}

// The pointer leaves the registry before it is deleted, so a later call with the stale handle
// fails the IsLiveObject check.
void FreeObject(GdiObject* object)
{
    Objects().erase(object);
    delete object;
}

// Selections counts how many DC states, current and saved, hold the object. A null slot, such as
// the Bitmap of a non-memory DC, is skipped.
void Retain(GdiObject* object)
{
    if (object)
        ++object->Selections;
}

// Drops one hold. Only when the count reaches zero does it clear a bitmap's SelectedInto, and only
// if owner matches or none was given. It also frees an object whose DeleteObject was deferred,
// unless it is stock. Example: a bitmap that is in DC A's current state and also in one of A's
// saved states has Selections 2. Dropping one leaves 1, so SelectedInto stays A.
void Release(GdiObject* object, DeviceContext* owner = nullptr)
{
    if (!object)
        return;
    --object->Selections;
    if (object->Selections > 0)
        return;
    if (object->Type == OBJ_BITMAP) {
        auto* bitmap = static_cast<BitmapObject*>(object);
        if (bitmap->SelectedInto == owner || !owner)
            bitmap->SelectedInto = nullptr;
    }
    if (object->DeletePending && !object->Stock)
        FreeObject(object);
}

// A null image (failed allocation or a non-positive size) is returned unfilled; callers check
// isNull.
QImage NewColorImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    if (!image.isNull())
        image.fill(0xFF000000);  // black, as a new bitmap is
    return image;
}

// Index 0 is black and 1 is white, and every pixel starts at 0, so a new monochrome bitmap is
// black like a new colour one.
QImage NewMonoImage(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    if (!image.isNull()) {
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        image.fill(0);
    }
    return image;
}

// Stock objects are registered like any other but are never freed by DeleteObject or Release.
template <class T> T* MakeStock()
{
    auto* object = new T;
    object->Stock = true;
    RegisterObject(object);
    return object;
}

// The shared 1x1 monochrome bitmap. Every new memory DC starts with it, and CreateCompatibleBitmap
// returns it for a zero size. It is built on the first call.
BitmapObject* StockBitmap()
{
    static BitmapObject* bitmap = [] {
        auto* b = MakeStock<BitmapObject>();
        b->Image = NewMonoImage(1, 1);
        return b;
    }();
    return bitmap;
}

// Resets the state, then takes a hold on each default object, which the ReleaseState in FreeDC
// balances. Only memory DCs get a bitmap; the other kinds draw into Target or have no surface.
void InitState(DcState& s, bool memory)
{
    s = DcState{};
    s.Pen = static_cast<PenObject*>(GetStockObject(BLACK_PEN));
    s.Brush = static_cast<BrushObject*>(GetStockObject(WHITE_BRUSH));
    // The GUI font rather than the bold system font: nothing in this program wants the latter.
    s.Font = StockFont(DEFAULT_GUI_FONT);
    s.Bitmap = memory ? StockBitmap() : nullptr;
    RetainState(s);
}

HDC NewDC(bool memory)
{
    auto* dc = new DeviceContext;
    dc->Memory = memory;
    InitState(dc->State, memory);
    Dcs().insert(dc);
    return dc;
}

// Saved states are released as well as the current one, each with dc as owner. This clears
// SelectedInto on bitmaps held here and frees any pending-delete object that no other state still
// holds.
void FreeDC(DeviceContext* dc)
{
    for (const DcState& s : dc->Saved)
        ReleaseState(s, dc);
    ReleaseState(dc->State, dc);
    Dcs().erase(dc);
    delete dc;
}

// The outline DC reaches over every screen there may be.
const QRect DesktopExtent(-32768, -32768, 65536, 65536);

}  // namespace

// ---- Shared helpers ---------------------------------------------------------------------------------------

void RegisterObject(GdiObject* object) { Objects().insert(object); }
// Null is never live.
bool IsLiveObject(const void* handle) { return handle && Objects().count(handle) != 0; }
bool IsLiveDC(const void* handle) { return handle && Dcs().count(handle) != 0; }
DeviceContext* ToDC(HDC dc) { return IsLiveDC(dc) ? dc : nullptr; }

// Values from 1 to SysColorCount are read as a system colour index + 1, so (HBRUSH)6 gives
// SysColorBrushObject(5). Any other value must be a live brush object.
BrushObject* ResolveBrush(HBRUSH brush)
{
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    if (value > 0 && value <= static_cast<std::uintptr_t>(SysColorCount))
        return SysColorBrushObject(static_cast<int>(value) - 1);
    return ObjectAs<BrushObject>(brush, OBJ_BRUSH);
}

// COLORREF carries no alpha here, so the QColor is opaque.
QColor ToQColor(COLORREF color) { return QColor(GetRValue(color), GetGValue(color), GetBValue(color)); }
COLORREF FromQRgb(QRgb rgb) { return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

// RECT right and bottom are exclusive. An empty or inverted rectangle gives a null QRect. Example:
// {10,20,30,25} gives QRect(10,20,20,5).
QRect ToQRect(const RECT& rect)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return {};
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// Logical to device subtracts the window origin and adds the viewport origin; device to image then
// adds Origin. Example: WindowOrg (5,0), ViewportOrg (0,0), Origin (100,50) map logical (10,10) to
// (105,60).
QPoint LogicalToImage(const DeviceContext& dc, int x, int y)
{
    return QPoint(x - dc.State.WindowOrg.x + dc.State.ViewportOrg.x + dc.Origin.x,
                  y - dc.State.WindowOrg.y + dc.State.ViewportOrg.y + dc.Origin.y);
}

// Each copy of a state, current or saved, must be retained once and released once by ReleaseState.
void RetainState(const DcState& s)
{
    Retain(s.Pen);
    Retain(s.Brush);
    Retain(s.Font);
    Retain(s.Bitmap);
}

void ReleaseState(const DcState& s, DeviceContext* owner)
{
    Release(s.Pen, owner);
    Release(s.Brush, owner);
    Release(s.Font, owner);
    Release(s.Bitmap, owner);
}

// Black and white by brightness, index 0 black and 1 white. Qt's own conversion to Format_Mono may order
// its colour table the other way round, so the indices are set here.
QImage ThresholdToMono(const QImage& colour)
{
    // Pixels with qGray >= 128 become 1 (white); the rest keep the 0 that NewMonoImage filled in.
    QImage mono = NewMonoImage(colour.width(), colour.height());
    for (int y = 0; y < colour.height(); ++y)
        for (int x = 0; x < colour.width(); ++x)
            if (qGray(colour.pixel(x, y)) >= 128)
                mono.setPixel(x, y, 1);
    return mono;
}

// Both corners shift by the viewport origin minus the window origin. The result goes through
// ToQRect, so an empty logical rectangle stays empty.
QRect LogicalRectToDevice(const DeviceContext& dc, int left, int top, int right, int bottom)
{
    const int dx = dc.State.ViewportOrg.x - dc.State.WindowOrg.x;
    const int dy = dc.State.ViewportOrg.y - dc.State.WindowOrg.y;
    return ToQRect(RECT{left + dx, top + dy, right + dx, bottom + dy});
}

QRect LogicalRectToImage(const DeviceContext& dc, int left, int top, int right, int bottom)
{
    return LogicalRectToDevice(dc, left, top, right, bottom).translated(dc.Origin.x, dc.Origin.y);
}

// In device coordinates: the surface rectangle moved by -Origin. Example: Origin (100,50) on a
// 300x200 image gives QRect(-100,-50,300,200). It is empty when there is no surface.
QRegion DeviceExtent(DeviceContext& dc)
{
    if (dc.DesktopOutline)
        return QRegion(DesktopExtent);
    QImage* surface = dc.Surface();
    if (!surface)
        return {};
    return QRegion(QRect(-dc.Origin.x, -dc.Origin.y, surface->width(), surface->height()));
}

// In image coordinates: the surface rectangle, intersected with SystemClip (already in image
// coordinates) and with the DC's clip region (device coordinates, shifted by Origin). It is empty
// when there is nothing to draw on.
QRegion EffectiveClip(DeviceContext& dc)
{
    QImage* surface = dc.Surface();
    if (!surface && !dc.DesktopOutline)
        return {};
    QRegion clip(dc.DesktopOutline ? DesktopExtent : surface->rect());
    if (dc.SystemClip)
        clip &= *dc.SystemClip;
    if (dc.State.Clip)
        clip &= dc.State.Clip->translated(dc.Origin.x, dc.Origin.y);
    return clip;
}

// ---- Image, screen and memory DCs -------------------------------------------------------------------------

HDC CreateImageDC(QImage& target, POINT origin, HRGN clip)
{
    // A non-memory DC with no bitmap of its own; drawing goes to the borrowed target.
    HDC dc = NewDC(false);
    dc->Target = &target;
    dc->Origin = origin;
    SetImageDCClip(dc, clip);
    return dc;
}

// A null or unknown handle, or one of another type, removes the system clip, leaving the whole
// image drawable.
void SetImageDCClip(HDC dc, HRGN clip)
{
    DeviceContext* d = ToDC(dc);
    if (!d)
        return;
    if (auto* region = ObjectAs<RegionObject>(clip, OBJ_REGION))
        d->SystemClip = region->Region;
    else
        d->SystemClip.reset();
}

// Memory DCs are refused here and are left to DeleteDC.
void DeleteImageDC(HDC dc)
{
    if (DeviceContext* d = ToDC(dc); d && !d->Memory)
        FreeDC(d);
}

// The surface is a member of the DC itself, so Target stays valid for exactly as long as the DC
// does.
HDC CreateScreenDC()
{
    HDC dc = NewDC(false);
    dc->ScreenSurface = QImage(1, 1, QImage::Format_RGB32);
    dc->ScreenSurface.fill(0xFFFFFFFF);
    dc->Target = &dc->ScreenSurface;
    return dc;
}

// It has no surface; DesktopOutline makes DeviceExtent and EffectiveClip use the fixed desktop
// rectangle instead.
HDC CreateDesktopOutlineDC()
{
    HDC dc = NewDC(false);
    dc->DesktopOutline = true;
    return dc;
}

// A null dc (the screen) is accepted and an unknown non-null one fails. Otherwise dc does not
// shape the new DC.
HDC CreateCompatibleDC(HDC dc)
{
    if (dc && !ToDC(dc))
        return nullptr;
    return NewDC(true);
}

BOOL DeleteDC(HDC dc)
{
    DeviceContext* d = ToDC(dc);
    if (!d)
        return FALSE;
    FreeDC(d);
    return TRUE;
}

// Negative sizes or an unknown dc fail. A zero width or height returns the shared stock bitmap,
// which DeleteObject ignores. The result is monochrome only when dc is a memory DC whose selected
// bitmap is monochrome. A fresh memory DC holds the 1x1 mono stock bitmap, so it yields mono; a
// null dc or an image DC yields colour.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    if (width < 0 || height < 0 || (dc && !ToDC(dc)))
        return nullptr;
    if (width == 0 || height == 0)
        return StockBitmap();
    const bool mono = dc && dc->Memory && dc->State.Bitmap && dc->State.Bitmap->Monochrome();
    QImage image = mono ? NewMonoImage(width, height) : NewColorImage(width, height);
    if (image.isNull())
        return nullptr;
    auto* bitmap = new BitmapObject;
    bitmap->Image = std::move(image);
    RegisterObject(bitmap);
    return bitmap;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (width <= 0 || height <= 0 || planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32))
        return nullptr;
    QImage image = bitsPerPixel == 1 ? NewMonoImage(width, height) : NewColorImage(width, height);
    if (image.isNull())
        return nullptr;
    if (bits) {
        const auto* src = static_cast<const std::uint8_t*>(bits);
        if (bitsPerPixel == 1) {
            // Example: width 20 gives a stride of (20+15)/16*2 = 4 source bytes, of which (20+7)/8
            // = 3 are copied into each scan line.
            const int stride = (width + 15) / 16 * 2;
            for (int y = 0; y < height; ++y)
                std::copy_n(src + static_cast<std::ptrdiff_t>(y) * stride, (width + 7) / 8, image.scanLine(y));
        } else {
            for (int y = 0; y < height; ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < width; ++x) {
                    // Unlike 1-bit rows, 32-bit source rows are unpadded: width * 4 bytes each.
                    const std::uint8_t* p = src + (static_cast<std::ptrdiff_t>(y) * width + x) * 4;
                    // The fourth source byte is dropped and qRgb makes the pixel opaque.
                    line[x] = qRgb(p[2], p[1], p[0]);
                }
            }
        }
    }
    auto* bitmap = new BitmapObject;
    bitmap->Image = std::move(image);
    RegisterObject(bitmap);
    return bitmap;
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    LOGPEN log;
    log.lopnStyle = static_cast<UINT>(style);
    log.lopnWidth.x = width;
    log.lopnColor = color;
    return CreatePenIndirect(log);
}

HPEN CreatePenIndirect(const LOGPEN& pen)
{
    auto* object = new PenObject;
    object->Log = pen;
    // A negative width is clamped to 0; style and colour are stored unchecked.
    if (object->Log.lopnWidth.x < 0)
        object->Log.lopnWidth.x = 0;
    RegisterObject(object);
    return object;
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    LOGBRUSH log;
    log.lbColor = color;
    // lbStyle keeps its LOGBRUSH default, BS_SOLID.
    return CreateBrushIndirect(log);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    LOGBRUSH log;
    log.lbStyle = BS_HATCHED;
    log.lbColor = color;
    log.lbHatch = static_cast<std::uintptr_t>(hatch);
    return CreateBrushIndirect(log);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    LOGBRUSH log;
    log.lbStyle = BS_PATTERN;
    // The handle travels in lbHatch and is validated by CreateBrushIndirect.
    log.lbHatch = reinterpret_cast<std::uintptr_t>(bitmap);
    return CreateBrushIndirect(log);
}

// Accepts only solid, null, hatched and pattern styles, and the hatch index goes unchecked. A
// pattern brush clears lbHatch, so GetObject reports 0 there rather than the bitmap handle.
HBRUSH CreateBrushIndirect(const LOGBRUSH& brush)
{
    QImage pattern;
    if (brush.lbStyle == BS_PATTERN) {
        auto* bitmap = ObjectAs<BitmapObject>(reinterpret_cast<HGDIOBJ>(brush.lbHatch), OBJ_BITMAP);
        if (!bitmap || bitmap->Image.isNull())
            return nullptr;
        pattern = bitmap->Image.copy();  // the brush keeps its own copy; the bitmap may go
    } else if (brush.lbStyle != BS_SOLID && brush.lbStyle != BS_NULL && brush.lbStyle != BS_HATCHED) {
        return nullptr;
    }
    auto* object = new BrushObject;
    object->Log = brush;
    if (brush.lbStyle == BS_PATTERN)
        object->Log.lbHatch = 0;
    object->Pattern = std::move(pattern);
    RegisterObject(object);
    return object;
}

HFONT CreateFontIndirect(const LOGFONT& font)
{
    auto* object = new FontObject;
    object->Log = font;
    // The QFont is realised once, at creation; Log keeps the fields as given.
    object->Font = RealizeFont(font);
    RegisterObject(object);
    return object;
}

// Fails for an unknown handle. The result is a separate object that the caller must delete.
HFONT CreateVerticalFont(HFONT font)
{
    auto* source = ObjectAs<FontObject>(font, OBJ_FONT);
    if (!source)
        return nullptr;
    LOGFONT log = source->Log;
    log.lfEscapement = 2700;
    log.lfOrientation = 2700;
    return CreateFontIndirect(log);
}

// Any index other than SYSTEM_FONT gives the GUI font. Both statics are initialised on the first
// call, whichever index it asks for.
FontObject* StockFont(int index)
{
    static FontObject* gui = [] {
        auto* f = MakeStock<FontObject>();
        f->Log.lfHeight = -11;
        f->Log.lfFaceName = "MS Sans Serif";
        f->Font = RealizeFont(f->Log);
        return f;
    }();
    static FontObject* system = [] {
        auto* f = MakeStock<FontObject>();
        f->Log.lfHeight = 16;
        f->Log.lfWeight = FW_BOLD;
        f->Log.lfFaceName = "System";
        f->Font = RealizeFont(f->Log);
        return f;
    }();
    return index == SYSTEM_FONT ? system : gui;
}

// All nine brush and pen statics are built on the first call, in declaration order, and reused
// after that. HOLLOW_BRUSH shares NULL_BRUSH's index, and an unknown index gives null.
HGDIOBJ GetStockObject(int index)
{
    auto brush = [](COLORREF color, UINT style) {
        auto* b = MakeStock<BrushObject>();
        b->Log.lbStyle = style;
        b->Log.lbColor = color;
        return b;
    };
    auto pen = [](COLORREF color, UINT style) {
        auto* p = MakeStock<PenObject>();
        p->Log.lopnStyle = style;
        p->Log.lopnColor = color;
        p->Log.lopnWidth.x = 1;
        return p;
    };
    static GdiObject* white = brush(RGB(255, 255, 255), BS_SOLID);
    static GdiObject* ltgray = brush(RGB(192, 192, 192), BS_SOLID);
    static GdiObject* gray = brush(RGB(128, 128, 128), BS_SOLID);
    static GdiObject* dkgray = brush(RGB(64, 64, 64), BS_SOLID);
    static GdiObject* black = brush(RGB(0, 0, 0), BS_SOLID);
    static GdiObject* nullBrush = brush(0, BS_NULL);
    static GdiObject* whitePen = pen(RGB(255, 255, 255), PS_SOLID);
    static GdiObject* blackPen = pen(RGB(0, 0, 0), PS_SOLID);
    static GdiObject* nullPen = pen(0, PS_NULL);
    switch (index) {
    case WHITE_BRUSH: return white;
    case LTGRAY_BRUSH: return ltgray;
    case GRAY_BRUSH: return gray;
    case DKGRAY_BRUSH: return dkgray;
    case BLACK_BRUSH: return black;
    case NULL_BRUSH: return nullBrush;
    case WHITE_PEN: return whitePen;
    case BLACK_PEN: return blackPen;
    case NULL_PEN: return nullPen;
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT: return StockFont(index);
    default: return nullptr;
    }
}

// Stock objects report success without being freed. A selected object is only marked, and the last
// Release frees it.
BOOL DeleteObject(HGDIOBJ object)
{
    if (!IsLiveObject(object))
        return FALSE;
    if (object->Stock)
        return TRUE;
    if (object->Selections > 0) {
        object->DeletePending = true;  // freed when the last DC lets go of it
        return TRUE;
    }
    FreeObject(object);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ object) { return IsLiveObject(object) ? object->Type : 0; }

DWORD GetObjectType(HDC dc)
{
    DeviceContext* d = ToDC(dc);
    if (!d)
        return 0;
    return d->Memory ? OBJ_MEMDC : OBJ_DC;
}

bool GetObject(HGDIOBJ font, LOGFONT& out)
{
    auto* f = ObjectAs<FontObject>(font, OBJ_FONT);
    if (!f)
        return false;
    out = f->Log;
    return true;
}

bool GetObject(HGDIOBJ pen, LOGPEN& out)
{
    auto* p = ObjectAs<PenObject>(pen, OBJ_PEN);
    if (!p)
        return false;
    out = p->Log;
    return true;
}

// A system colour brush reports the current system colour, not the colour it stored.
bool GetObject(HGDIOBJ brush, LOGBRUSH& out)
{
    auto* b = ObjectAs<BrushObject>(brush, OBJ_BRUSH);
    if (!b)
        return false;
    out = b->Log;
    if (b->SysColorIndex >= 0)
        out.lbColor = GetSysColor(b->SysColorIndex);
    return true;
}

// A monochrome bitmap reports rows padded to 16 bits, as CreateBitmap takes them, and null bmBits.
// Example: width 20 gives 4 bytes when monochrome and 80 when colour. bmBits points into the
// bitmap's own image.
bool GetObject(HGDIOBJ bitmap, BITMAP& out)
{
    auto* b = ObjectAs<BitmapObject>(bitmap, OBJ_BITMAP);
    if (!b)
        return false;
    out = BITMAP{};
    out.bmWidth = b->Image.width();
    out.bmHeight = b->Image.height();
    if (b->Monochrome()) {
        out.bmBitsPixel = 1;
        out.bmWidthBytes = (out.bmWidth + 15) / 16 * 2;
    } else {
        out.bmBitsPixel = 32;
        out.bmWidthBytes = out.bmWidth * 4;
        out.bmBits = b->Image.bits();
    }
    return true;
}

// Returns the previously selected object, or null on failure. Bitmaps go only into memory DCs.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    DeviceContext* d = ToDC(dc);
    if (!d || !IsLiveObject(object))
        return nullptr;
    DcState& s = d->State;
    // The new object is retained before the old one is released. Reselecting the current object
    // therefore never lets its count hit zero, which would free it if a delete were pending.
    auto swap = [&](auto*& slot, auto* next) -> HGDIOBJ {
        auto* previous = slot;
        Retain(next);
        slot = next;
        Release(previous, d);
        return previous;
    };
    switch (object->Type) {
    case OBJ_PEN: return swap(s.Pen, static_cast<PenObject*>(object));
    case OBJ_BRUSH: return swap(s.Brush, static_cast<BrushObject*>(object));
    case OBJ_FONT: return swap(s.Font, static_cast<FontObject*>(object));
    case OBJ_BITMAP: {
        auto* bitmap = static_cast<BitmapObject*>(object);
        if (!d->Memory)
            return nullptr;
        // Stock bitmaps may sit in several DCs at once, and their SelectedInto is never set.
        if (bitmap->SelectedInto && bitmap->SelectedInto != d && !bitmap->Stock)
            return nullptr;  // a bitmap lives in one DC at a time
        if (!bitmap->Stock)
            bitmap->SelectedInto = d;
        return swap(s.Bitmap, bitmap);
    }
    // SelectClipRgn's result is carried in the pointer, so ERROR (0) reads as null.
    case OBJ_REGION: return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(SelectClipRgn(dc, object)));
    default: return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type)
{
    DeviceContext* d = ToDC(dc);
    if (!d)
        return nullptr;
    switch (type) {
    case OBJ_PEN: return d->State.Pen;
    case OBJ_BRUSH: return d->State.Brush;
    case OBJ_FONT: return d->State.Font;
    // Null for a non-memory DC.
    case OBJ_BITMAP: return d->State.Bitmap;
    default: return nullptr;
    }
}

QImage* GetBitmapImage(HBITMAP bitmap)
{
    auto* b = ObjectAs<BitmapObject>(bitmap, OBJ_BITMAP);
    return b ? &b->Image : nullptr;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits)
{
    auto* b = ObjectAs<BitmapObject>(bitmap, OBJ_BITMAP);
    if (!b || b->Monochrome() || !bits || b->Image.format() != QImage::Format_ARGB32)
        return 0;
    const auto rowBytes = static_cast<std::size_t>(b->Image.width()) * 4;
    // Only whole rows are copied, capped at the image height. Example: a 20-wide bitmap given 100
    // bytes copies one 80-byte row and returns 80.
    const std::size_t rows = std::min<std::size_t>(bytes / rowBytes, static_cast<std::size_t>(b->Image.height()));
    const auto* src = static_cast<const std::uint8_t*>(bits);
    for (std::size_t y = 0; y < rows; ++y)
        std::copy_n(src + y * rowBytes, rowBytes, b->Image.scanLine(static_cast<int>(y)));
    return static_cast<LONG>(rows * rowBytes);
}

QFont GetRealizedFont(HFONT font)
{
    auto* f = ObjectAs<FontObject>(font, OBJ_FONT);
    // An unknown handle falls back to the stock GUI font.
    return f ? f->Font : StockFont(DEFAULT_GUI_FONT)->Font;
}

// Registered objects minus stock ones, plus live DCs of every kind.
int GdiObjectCount() { return static_cast<int>(Objects().size()) - CountStock() + static_cast<int>(Dcs().size()); }

// The same fixed values for every DC kind, except the screen size, which comes from the system
// metrics.
int GetDeviceCaps(HDC dc, int index)
{
    DeviceContext* d = ToDC(dc);
    if (!d)
        return 0;
    switch (index) {
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    default: return 0;
    }
}

}  // namespace ovrel::ui
