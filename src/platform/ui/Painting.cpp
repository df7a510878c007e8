// Invalidation, paint DCs over the backing images, scrolling of window contents, and window regions. A
// native control paints itself; what its window paints goes to a transparent layer above it (erasing
// included, which the control's own paint then covers, as a control's paint covers its erased background).

#include "platform/ui/Window.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Gdi_p.h"
#include "platform/ui/SysTables.h"
#include "platform/ui/Window_p.h"

#include <QPainter>

namespace ovrel::ui {
namespace {

// Message-only and destroyed windows have no backing image; every other window paints into
// w->Image, which covers the whole window, frame included.
bool HasImage(const Window* w) { return !w->MessageOnly && !w->Destroyed; }

// The client rectangle in image coordinates; its size bounds every region given in client
// coordinates.
QRect ClientRectInWindow(const Window* w) { return QtFromRect(w->Client); }

QRegion RegionOf(HRGN region)
{
    // A handle that is not a region gives an empty region.
    auto* object = ObjectAs<RegionObject>(region, OBJ_REGION);
    return object != nullptr ? object->Region : QRegion();
}

// A DC over the window's image: origin at origin (image coordinates), clipped to clip (image coordinates)
// and to the window region.
HDC ImageDC(Window* w, POINT origin, const QRegion& clip)
{
    // A temporary region object carries the clip into CreateImageDC, narrowed to the window's
    // shape when one is set, and is freed when this function returns.
    const OwnedObject region(CreateNullRegion());
    if (auto* object = ObjectAs<RegionObject>(region.Get(), OBJ_REGION))
        object->Region = w->Shape ? clip.intersected(*w->Shape) : clip;
    return CreateImageDC(w->Image, origin, region.Get());
}

// Live DCs handed out for windows, so ReleaseDC knows what to show.
std::vector<std::pair<HDC, Window*>>& OpenDCs()
{
    // Holds each DC from BeginPaint, GetDC or GetDCEx together with its window (null for the
    // desktop) until ReleaseDC takes it out.
    static std::vector<std::pair<HDC, Window*>> list;
    return list;
}

// Adds a client-coordinate region, clipped to the client size, to the update region. For a 100×50
// client, invalidating a 20×20 square at (90,40) adds only the 10×10 part inside. Each rectangle
// added is reported to the invalidation observer. An empty result changes nothing, not even the
// erase flag.
void AddInvalid(Window* w, const QRegion& clientRegion, bool erase)
{
    const QRegion clipped = clientRegion.intersected(QRect(QPoint(0, 0), ClientRectInWindow(w).size()));
    if (clipped.isEmpty())
        return;
    w->Update += clipped;
    if (erase)
        w->UpdateErase = true;
    for (const QRect& r : clipped)
        NotifyInvalidated(w, r);
}

// Invalidation is applied before validation, so asking for both in one call leaves the region
// validated. Children get the region in their own client coordinates: for a child at (20,30) in
// its parent's client area, with its client at (2,2), parent point (25,35) becomes (3,3).
void ApplyRedraw(Window* w, const QRegion& region, UINT flags)
{
    if ((flags & RDW_INVALIDATE) != 0) {
        AddInvalid(w, region, (flags & RDW_ERASE) != 0);
        if ((flags & RDW_FRAME) != 0)
            w->FrameInvalid = true;
        if ((flags & RDW_INTERNALPAINT) != 0)
            w->InternalPaint = true;
        // A native control paints itself, so it is also asked to repaint the bounding box. Its
        // widget sits at the client rectangle, so client coordinates fit it.
        if (w->Control != nullptr)
            w->Control->update(region.boundingRect());
    }
    if ((flags & RDW_VALIDATE) != 0) {
        w->Update -= region;
        if ((flags & RDW_NOFRAME) != 0)
            w->FrameInvalid = false;
        if ((flags & RDW_NOINTERNALPAINT) != 0)
            w->InternalPaint = false;
    }
    if ((flags & RDW_NOERASE) != 0)
        w->UpdateErase = false;
    if ((flags & RDW_ALLCHILDREN) != 0) {
        // A copy, since observers called from AddInvalid may add or remove children.
        const std::vector<Window*> children = w->Children;
        for (Window* child : children) {
            if (child->Destroyed)
                continue;
            const QPoint offset(child->Bounds.left + child->Client.left, child->Bounds.top + child->Client.top);
            ApplyRedraw(child, region.translated(-offset), flags);
        }
    }
}

// The control's own paint of a native window covers that part of its layer again (image coordinates).
void UncoverControl(Window* w, const QRegion& imageRegion)
{
    // Clears the layer to transparent there, so the control below shows through. Windows that are
    // not native have no layer and keep their image.
    if (!w->Native || w->Destroyed || imageRegion.isEmpty())
        return;
    QPainter painter(&w->Image);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    for (const QRect& r : imageRegion)
        painter.fillRect(r, Qt::transparent);
}

// Sends WM_ERASEBKGND with dc, drawing into the update region (image coordinates); the answer.
LRESULT Erase(Window* w, HDC dc, const QRegion& imageRegion)
{
    // A nonzero answer from the window means it erased the background.
    const LRESULT erased = SendMessage(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    UncoverControl(w, imageRegion);
    return erased;
}

// Paints an invalid frame first, then erases the pending update region at once; the region itself
// stays pending for WM_PAINT. Each message may destroy the window, hence the checks between them.
void EraseNow(Window* w)
{
    if (w->Destroyed)
        return;
    if (w->FrameInvalid) {
        w->FrameInvalid = false;
        SendMessage(w, WM_NCPAINT, 1, 0);
    }
    if (w->UpdateErase && !w->Destroyed) {
        w->UpdateErase = false;
        const QRegion clip = w->Update.translated(w->Client.left, w->Client.top);
        HDC dc = ImageDC(w, POINT{w->Client.left, w->Client.top}, clip);
        Erase(w, dc, clip);
        DeleteImageDC(dc);
        if (!w->Destroyed)
            ShowBackingImage(w, clip.boundingRect());
    }
}

// Paints w, then each of its children depth-first when children is set; the list is copied because
// painting may change it.
void UpdateTree(Window* w, bool children)
{
    UpdateWindow(w);
    if (!children || w->Destroyed)
        return;
    const std::vector<Window*> list = w->Children;
    for (Window* child : list) {
        if (!child->Destroyed)
            UpdateTree(child, true);
    }
}

}  // namespace

// Runs after WM_PAINT. A frame that is still invalid is painted, then whatever the handler left is
// cleared, so a window that never called BeginPaint is not sent WM_PAINT again.
void FinishPaint(Window* w)
{
    if (w->Destroyed)
        return;
    if (w->FrameInvalid) {
        w->FrameInvalid = false;
        SendMessage(w, WM_NCPAINT, 1, 0);
    }
    if (!w->Destroyed) {
        w->Update = QRegion();
        w->UpdateErase = false;
        w->InternalPaint = false;
    }
}

// Keeps the image at the window's size, at least 1×1 since a zero-sized QImage is null. Native
// windows get a transparent, premultiplied image, so the control below stays visible through the
// layer; other windows start in the button-face colour. The old contents are copied to the
// top-left without blending, alpha included.
void ResizeBackingImage(Window* w)
{
    if (!HasImage(w))
        return;
    const QSize size(std::max(1, w->Width()), std::max(1, w->Height()));
    if (w->Image.size() == size)
        return;
    QImage image(size, w->Native ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (w->Native)
        image.fill(Qt::transparent);
    else
        image.fill(ToQColor(GetSysColor(COLOR_BTNFACE)));
    if (!w->Image.isNull()) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, w->Image);
    }
    w->Image = std::move(image);
}

// A null rectangle repaints the whole widget. The layer sits at the client rectangle, so for it
// the window-coordinate area is moved by the client origin.
void ShowBackingImage(Window* w, const QRect& windowRect)
{
    if (w->Widget == nullptr)
        return;
    const QRect area = windowRect.isNull() ? w->Widget->rect() : windowRect;
    w->Widget->update(area);
    if (w->Layer != nullptr)
        w->Layer->update(area.translated(-w->Client.left, -w->Client.top));
}

// Reported in client coordinates; nothing happens while no observer is set.
void NotifyInvalidated(Window* w, const QRect& clientRect)
{
    const InvalidationObserver& observer = System().OnInvalidate;
    if (observer)
        observer(w, RectFromQt(clientRect));
}

void SetInvalidationObserver(InvalidationObserver observer) { System().OnInvalidate = std::move(observer); }

// Null for unknown, message-only or destroyed windows.
QImage* GetWindowImage(HWND window)
{
    Window* w = ToWindow(window);
    return w != nullptr && HasImage(w) ? &w->Image : nullptr;
}

// A null window invalidates every top-level window, but not their children. A null rect means the
// whole client area.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    if (window == nullptr) {
        for (Window* top : System().TopLevels)
            InvalidateRect(top, nullptr, erase);
        return TRUE;
    }
    Window* w = ToWindow(window);
    if (w == nullptr)
        return FALSE;
    const QRect all(QPoint(0, 0), ClientRectInWindow(w).size());
    ApplyRedraw(w, rect != nullptr ? QRegion(QtFromRect(*rect)) : QRegion(all),
                RDW_INVALIDATE | (erase ? RDW_ERASE : 0u));
    return TRUE;
}

// With a rectangle, only the update region shrinks. Without one, every pending paint state is
// cleared, frame and internal paint included.
BOOL ValidateRect(HWND window, const RECT* rect)
{
    Window* w = ToWindow(window);
    if (w == nullptr)
        return FALSE;
    if (rect == nullptr) {
        w->Update = QRegion();
        w->UpdateErase = false;
        w->FrameInvalid = false;
        w->InternalPaint = false;
    } else {
        w->Update -= QRegion(QtFromRect(*rect));
    }
    return TRUE;
}

// Gives the bounding box of the pending update in client coordinates, or an empty RECT. Erasing
// happens only when something is pending, and the answer says whether anything was.
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase)
{
    Window* w = ToWindow(window);
    if (w == nullptr)
        return FALSE;
    if (rect != nullptr)
        *rect = w->Update.isEmpty() ? RECT{} : RectFromQt(w->Update.boundingRect());
    const bool any = !w->Update.isEmpty();
    if (erase && any)
        EraseNow(w);
    return any ? TRUE : FALSE;
}

// Sends WM_PAINT directly, not through the queue, and only when something is pending. Hidden and
// message-only windows succeed and keep their update state.
BOOL UpdateWindow(HWND window)
{
    Window* w = ToWindow(window);
    if (w == nullptr)
        return FALSE;
    if (w->MessageOnly || IsWindowVisible(w) == FALSE)
        return TRUE;
    if (w->Update.isEmpty() && !w->FrameInvalid && !w->InternalPaint)
        return TRUE;
    SendMessage(w, WM_PAINT, 0, 0);
    FinishPaint(w);
    return TRUE;
}

// The area is the region if one is given, else the rectangle, else the whole client area.
// RDW_UPDATENOW takes precedence over RDW_ERASENOW, and it paints children only with
// RDW_ALLCHILDREN.
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags)
{
    if (window == nullptr) {
        for (Window* top : System().TopLevels)
            RedrawWindow(top, rect, region, flags);
        return TRUE;
    }
    Window* w = ToWindow(window);
    if (w == nullptr)
        return FALSE;
    QRegion area;
    if (region != nullptr)
        area = RegionOf(region);
    else if (rect != nullptr)
        area = QRegion(QtFromRect(*rect));
    else
        area = QRegion(QRect(QPoint(0, 0), ClientRectInWindow(w).size()));
    ApplyRedraw(w, area, flags);
    if ((flags & RDW_UPDATENOW) != 0)
        UpdateTree(w, (flags & RDW_ALLCHILDREN) != 0);
    else if ((flags & RDW_ERASENOW) != 0)
        EraseNow(w);
    return TRUE;
}

// All rectangles are in client coordinates. For a 100×100 client scrolled by dy = -10 with no
// scroll or clip rectangle, target is the top 90 rows. The uncovered part is the bottom 10 rows, a
// single rectangle, so SIMPLEREGION is returned.
int ScrollWindowEx(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect,
                   UINT flags)
{
    Window* w = ToWindow(window);
    if (w == nullptr)
        return ERROR;
    const QRect client(QPoint(0, 0), ClientRectInWindow(w).size());
    const QRect area = scroll != nullptr ? QtFromRect(*scroll).intersected(client) : client;
    const QRect clipArea = clip != nullptr ? QtFromRect(*clip).intersected(client) : client;
    const QRect target = area.translated(dx, dy).intersected(clipArea);
    if (HasImage(w) && !w->Native && !area.isEmpty()) {  // a control scrolls its own contents
        const QPoint origin(w->Client.left, w->Client.top);
        // Copied first, because source and target overlap in the same image.
        const QImage copy = w->Image.copy(area.translated(origin));
        QPainter painter(&w->Image);
        painter.setClipRect(clipArea.translated(origin));
        painter.drawImage(area.topLeft() + QPoint(dx, dy) + origin, copy);
        painter.end();
        ShowBackingImage(w, clipArea.translated(origin));
    }
    // The pending update moves with the contents.
    const QRegion inside = w->Update.intersected(area);
    // Pending update inside the scrolled area moves with it, and whatever moves outside the clip
    // is dropped; update outside the area stays where it was.
    w->Update = (w->Update - inside) + inside.translated(dx, dy).intersected(clipArea);
    const QRegion uncovered = QRegion(clipArea.intersected(area)) - QRegion(target);
    // Children move by the same offset without redraw. With no scroll rectangle every child moves;
    // otherwise only the children meeting the area do.
    if ((flags & SW_SCROLLCHILDREN) != 0) {
        for (Window* child : w->Children) {
            if (scroll == nullptr || QtFromRect(child->Bounds).intersects(area))
                SetWindowPos(child, nullptr, child->Bounds.left + dx, child->Bounds.top + dy, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
    }
    if ((flags & SW_INVALIDATE) != 0)
        AddInvalid(w, uncovered, (flags & SW_ERASE) != 0);
    // The uncovered region is written into the caller's region object when update is one.
    if (auto* object = ObjectAs<RegionObject>(update, OBJ_REGION))
        object->Region = uncovered;
    if (updateRect != nullptr)
        *updateRect = uncovered.isEmpty() ? RECT{} : RectFromQt(uncovered.boundingRect());
    if (uncovered.isEmpty())
        return NULLREGION;
    return uncovered.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Takes the update region and clears all pending paint state before any painting, so a paint
// requested while painting starts a new update. rcPaint is the bounding box in client coordinates.
// A window without an image gets a screen DC.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    Window* w = ToWindow(window);
    if (w == nullptr || paint == nullptr)
        return nullptr;
    // An invalid frame is painted first; its handler may destroy the window, which ends the call
    // with no DC.
    if (w->FrameInvalid && HasImage(w)) {
        w->FrameInvalid = false;
        SendMessage(w, WM_NCPAINT, 1, 0);
        if (w->Destroyed)
            return nullptr;
    }
    const QRegion region = w->Update;
    const bool erase = w->UpdateErase;
    w->Update = QRegion();
    w->UpdateErase = false;
    w->InternalPaint = false;
    w->FrameInvalid = false;
    paint->rcPaint = region.isEmpty() ? RECT{} : RectFromQt(region.boundingRect());
    paint->fErase = FALSE;
    if (!HasImage(w)) {
        paint->hdc = CreateScreenDC();
        OpenDCs().emplace_back(paint->hdc, w);
        return paint->hdc;
    }
    const POINT origin{w->Client.left, w->Client.top};
    const QRegion imageRegion = region.translated(origin.x, origin.y);
    paint->hdc = ImageDC(w, origin, imageRegion);
    OpenDCs().emplace_back(paint->hdc, w);
    // TRUE in fErase asks the painter to erase: the background was not erased. A control erases its own.
    if (erase)
        paint->fErase = Erase(w, paint->hdc, imageRegion) == 0 && !w->Native ? TRUE : FALSE;
    else
        UncoverControl(w, imageRegion);
    return paint->hdc;
}

// The DC goes through ReleaseDC, which also shows the painted image.
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (paint == nullptr || paint->hdc == nullptr)
        return FALSE;
    ReleaseDC(window, paint->hdc);
    return TRUE;
}

// A null window gives a screen DC that is not recorded. A window's DC has its origin at the client
// area and is clipped to it, in image coordinates.
HDC GetDC(HWND window)
{
    if (window == nullptr)
        return CreateScreenDC();
    Window* w = ToWindow(window);
    if (w == nullptr)
        return nullptr;
    HDC dc = nullptr;
    if (!HasImage(w)) {
        dc = CreateScreenDC();
    } else {
        const QRect client = ClientRectInWindow(w);
        dc = ImageDC(w, POINT{w->Client.left, w->Client.top}, QRegion(client));
    }
    OpenDCs().emplace_back(dc, w);
    return dc;
}

HDC GetWindowDC(HWND window) { return GetDCEx(window, nullptr, DCX_WINDOW); }

// The desktop gets a screen DC, or with DCX_LOCKWINDOWUPDATE one that draws the outline; that one
// is refused unless the desktop holds the update lock. A region handle equal to 1 is never used as
// a clip.
HDC GetDCEx(HWND window, HRGN region, DWORD flags)
{
    if (window == nullptr)
        return CreateScreenDC();
    if (window == GetDesktopWindow()) {
        const bool outline = (flags & DCX_LOCKWINDOWUPDATE) != 0;
        if (outline && !DesktopUpdateLocked())
            return nullptr;
        HDC dc = outline ? CreateDesktopOutlineDC() : CreateScreenDC();
        if ((flags & DCX_INTERSECTRGN) != 0 && region != nullptr && region != reinterpret_cast<HRGN>(1))
            SelectClipRgn(dc, region);  // screen coordinates are the outline DC's own
        OpenDCs().emplace_back(dc, nullptr);
        return dc;
    }
    Window* w = ToWindow(window);
    if (w == nullptr)
        return nullptr;
    // With neither flag this is exactly GetDC.
    if ((flags & DCX_WINDOW) == 0 && (flags & DCX_INTERSECTRGN) == 0)
        return GetDC(window);
    HDC dc = nullptr;
    if (!HasImage(w)) {
        dc = CreateScreenDC();
    } else {
        // DCX_WINDOW puts the origin at the window's corner and clips to the whole image, frame
        // included; otherwise origin and clip are those of the client area.
        const bool whole = (flags & DCX_WINDOW) != 0;
        const POINT origin = whole ? POINT{0, 0} : POINT{w->Client.left, w->Client.top};
        QRegion clip(whole ? QRect(QPoint(0, 0), w->Image.size()) : ClientRectInWindow(w));
        if ((flags & DCX_INTERSECTRGN) != 0 && region != nullptr && region != reinterpret_cast<HRGN>(1)) {
            // The region is in screen coordinates.
            const POINT screen = WindowOriginOnScreen(w);
            clip &= RegionOf(region).translated(-screen.x, -screen.y);
        }
        dc = ImageDC(w, origin, clip);
    }
    OpenDCs().emplace_back(dc, w);
    return dc;
}

// An unrecorded DC fails when a window was named, and is still deleted when none was. A recorded
// DC is deleted, and its window, if it still exists, is shown again whole.
int ReleaseDC(HWND window, HDC dc)
{
    if (dc == nullptr)
        return 0;
    auto& open = OpenDCs();
    auto it = std::find_if(open.begin(), open.end(), [dc](const auto& entry) { return entry.first == dc; });
    Window* w = nullptr;
    if (it != open.end()) {
        w = it->second;
        open.erase(it);
    } else if (window != nullptr) {
        return 0;  // not a DC of ours
    }
    DeleteImageDC(dc);
    if (w != nullptr && ToWindow(w) != nullptr)
        ShowBackingImage(w, QRect());
    return 1;
}

// ---- Window regions ---------------------------------------------------------------------------------------

int SetWindowRgn(HWND window, HRGN region, BOOL redraw)
{
    // A handle that is not a region fails, and null removes the shape. On success the window keeps
    // the handle and deletes it when the shape is next replaced or released.
    Window* w = ToWindow(window);
    auto* object = ObjectAs<RegionObject>(region, OBJ_REGION);
    if (w == nullptr || (region != nullptr && object == nullptr))
        return 0;
    ReleaseWindowRegion(w);
    if (object != nullptr) {
        w->Shape = object->Region;
        w->ShapeHandle = region;
    }
    if (w->Widget != nullptr) {
        if (!w->Shape)
            w->Widget->clearMask();
        else if (w->Shape->isEmpty())
            w->Widget->setMask(QRegion(-1, -1, 1, 1));  // nothing shows; an empty mask would show everything
        else
            w->Widget->setMask(*w->Shape);
    }
    if (redraw != FALSE) {
        InvalidateRect(w, nullptr, TRUE);
        // Set after InvalidateRect, so the frame is painted again too.
        w->FrameInvalid = true;
    }
    return 1;
}

// Deletes the held handle and forgets the shape, leaving the window unshaped.
void ReleaseWindowRegion(Window* w)
{
    if (w->ShapeHandle != nullptr)
        DeleteObject(w->ShapeHandle);
    w->ShapeHandle = nullptr;
    w->Shape.reset();
}

}  // namespace ovrel::ui
