// What shows over or through windows: the desktop's outline (drags that draw a frame instead of moving the
// window) with its overlay window and the update lock, and the alpha of layered windows (the per-pixel
// pictures are shown by Translucency.cpp).

#include "platform/ui/Window.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Gdi_p.h"
#include "platform/ui/Lifetime.h"
#include "platform/ui/Services.h"
#include "platform/ui/Services_p.h"
#include "platform/ui/SysTables.h"
#include "platform/ui/Window_p.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <memory>

namespace ovrel::ui {
namespace {

// The overlay window: frameless, on top, never activated and transparent for input, so the drag loop that
// draws the outline keeps every press and move.
class OverlayWidget final : public QWidget {
public:
    OverlayWidget()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus)
    {
        // The window flag keeps the platform window out of input; this attribute also makes Qt
        // treat the widget as absent for mouse events.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Showing the overlay leaves activation where it is.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setObjectName(QStringLiteral("OutlineOverlay"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Solid white goes under the pattern, so the pixels the pattern leaves out are white
        // rather than whatever was there; the mask set in Show limits all of it to the outline's
        // strips.
        painter.fillRect(rect(), Qt::white);
        painter.fillRect(rect(), QBrush(Qt::black, Qt::Dense4Pattern));  // the halftone of an inverted frame
    }
};

// The overlay window lives only while there is an outline to show, so none outlives the application.
class QtOutlineOverlay final : public IOutlineOverlay {
public:
    ~QtOutlineOverlay() override
    {
        if (QCoreApplication::instance() == nullptr)
            (void)FWidget.release();  // no widget may be freed after the application; the process ends anyway
    }
    // An empty list frees the widget, which hides the outline. Otherwise one widget is made on
    // first use and then reused: it spans the bounding box of all the rectangles, and its mask
    // keeps only their union. For a top strip and a bottom strip of a square, the widget covers
    // the whole square and shows only the two strips.
    void Show(const std::vector<RECT>& rects) override
    {
        if (rects.empty()) {
            FWidget.reset();
            return;
        }
        // Widgets need a QApplication; with only a QCoreApplication, or none at all, nothing is
        // drawn.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            return;
        if (!FWidget)
            FWidget = std::make_unique<OverlayWidget>();
        QRegion region;
        for (const RECT& r : rects)
            region += QtFromRect(r);
        const QRect bounds = region.boundingRect();
        FWidget->setGeometry(bounds);
        // The mask is in widget coordinates, so the screen region is moved by the widget's
        // top-left: a strip starting at screen (300,200), when the bounds also start there, lands
        // at (0,0).
        FWidget->setMask(region.translated(-bounds.topLeft()));
        FWidget->show();
        // This also repaints a widget that was already visible, for which show does nothing.
        FWidget->update();
    }

private:
    std::unique_ptr<OverlayWidget> FWidget;
};

// Built on first use and shared by OutlineOverlay and SetOutlineOverlay below.
Slot<IOutlineOverlay, QtOutlineOverlay>& OverlaySlot()
{
    static Slot<IOutlineOverlay, QtOutlineOverlay> slot;
    return slot;
}

// State of the desktop-wide outline. Locked is the window given to LockWindowUpdate, or null when
// there is none. Outline is the union of everything inverted and not yet inverted back.
struct Desktop {
    HWND Locked = nullptr;
    QRegion Outline;  // screen coordinates
};

Desktop& TheDesktop()
{
    static NeverDestroyed<Desktop> desktop;
    return *desktop;
}

// QRegion iterates as non-overlapping rectangles, which go to whichever overlay is installed. An
// empty region gives an empty list, which QtOutlineOverlay takes as hiding.
void ShowOutline(const QRegion& outline)
{
    std::vector<RECT> rects;
    for (const QRect& r : outline)
        rects.push_back(RectFromQt(r));
    OutlineOverlay().Show(rects);
}

// The layered window the alpha calls may change, or null.
Window* LayeredTopLevel(HWND window)
{
    // Constant alpha needs a known top-level window with WS_EX_LAYERED on a platform reporting
    // LayeredConstantAlpha; anything else makes the alpha calls fail.
    Window* w = ToWindow(window);
    if (w == nullptr || !w->IsTopLevel() || (w->ExStyle & WS_EX_LAYERED) == 0 ||
        !GetCapabilities().LayeredConstantAlpha)
        return nullptr;
    return w;
}

}  // namespace

IOutlineOverlay& OutlineOverlay() { return OverlaySlot().Get(); }
IOutlineOverlay* SetOutlineOverlay(IOutlineOverlay* overlay) { return OverlaySlot().Set(overlay); }

// Symmetric difference, as with inverting pixels: inverting the same region twice takes it away,
// so passing the old frame and then the new one moves the outline. An empty region changes nothing
// and is not shown again.
void InvertDesktopOutline(const QRegion& region)
{
    if (region.isEmpty())
        return;
    Desktop& desktop = TheDesktop();
    desktop.Outline ^= region;
    ShowOutline(desktop.Outline);
}

bool DesktopUpdateLocked() { return TheDesktop().Locked == GetDesktopWindow(); }

// Only one window may hold the lock: locking the holder again succeeds, and locking another window
// fails. Passing null always unlocks and succeeds; if the desktop held the lock, any outline still
// drawn is cleared and hidden.
BOOL LockWindowUpdate(HWND window)
{
    Desktop& desktop = TheDesktop();
    if (window == nullptr) {
        const bool wasDesktop = desktop.Locked == GetDesktopWindow();
        desktop.Locked = nullptr;
        if (wasDesktop && !desktop.Outline.isEmpty()) {
            desktop.Outline = QRegion();
            ShowOutline(desktop.Outline);
        }
        return TRUE;
    }
    // The desktop handle is accepted here even when ToWindow does not know it.
    if (window != GetDesktopWindow() && ToWindow(window) == nullptr)
        return FALSE;
    if (desktop.Locked != nullptr && desktop.Locked != window)
        return FALSE;
    desktop.Locked = window;
    return TRUE;
}

// Colour keys are refused. Without LWA_ALPHA the call succeeds and changes nothing; with it, the
// new alpha is stored and handed to the widget's opacity.
BOOL SetLayeredWindowAttributes(HWND window, COLORREF, BYTE alpha, DWORD flags)
{
    Window* w = LayeredTopLevel(window);
    if (w == nullptr || (flags & LWA_COLORKEY) != 0)
        return FALSE;
    if ((flags & LWA_ALPHA) != 0) {
        w->LayeredAlpha = alpha;
        ApplyWindowOpacity(w);
    }
    return TRUE;
}

// Unlike the setter, this needs neither a top-level window nor the platform capability. It always
// reports a key of 0, the alpha as stored, and LWA_ALPHA as the only flag.
BOOL GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags)
{
    Window* w = ToWindow(window);
    if (w == nullptr || (w->ExStyle & WS_EX_LAYERED) == 0)
        return FALSE;
    if (key != nullptr)
        *key = 0;
    if (alpha != nullptr)
        *alpha = w->LayeredAlpha;
    if (flags != nullptr)
        *flags = LWA_ALPHA;
    return TRUE;
}

// There are two paths. With ULW_ALPHA and a blend carrying AC_SRC_ALPHA, the window shows a
// per-pixel picture taken from source. Otherwise source is copied into the window's image and a
// constant alpha applies, which is 255 without ULW_ALPHA. Colour keys, and any blend operation
// other than AC_SRC_OVER, fail.
BOOL UpdateLayeredWindow(HWND window, HDC, const POINT* position, const SIZE* size, HDC source,
                         const POINT* sourcePoint, COLORREF, const BLENDFUNCTION* blend, DWORD flags)
{
    const bool perPixel = (flags & ULW_ALPHA) != 0 && blend != nullptr && (blend->AlphaFormat & AC_SRC_ALPHA) != 0;
    // The per-pixel path checks its own conditions below, since it needs LayeredPerPixelAlpha
    // instead of LayeredConstantAlpha.
    Window* w = perPixel ? ToWindow(window) : LayeredTopLevel(window);
    if (w == nullptr || (flags & ULW_COLORKEY) != 0)
        return FALSE;
    if ((flags & ULW_ALPHA) != 0 && (blend == nullptr || blend->BlendOp != AC_SRC_OVER))
        return FALSE;
    // Without a source DC, the per-pixel path reuses the picture the window already shows, so it
    // fails when there is none.
    if (perPixel && (!w->IsTopLevel() || (w->ExStyle & WS_EX_LAYERED) == 0 || !GetCapabilities().LayeredPerPixelAlpha ||
                     (source == nullptr && w->Alpha == nullptr)))
        return FALSE;
    if (position != nullptr || size != nullptr) {
        const POINT at = position != nullptr ? *position : POINT{w->Bounds.left, w->Bounds.top};
        const SIZE extent = size != nullptr ? *size : SIZE{w->Width(), w->Height()};
        SetWindowPos(w, nullptr, at.x, at.y, extent.cx, extent.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE | (size == nullptr ? SWP_NOSIZE : 0u) |
                         (position == nullptr ? SWP_NOMOVE : 0u));
        // Moving or resizing sends messages to the window, and their handlers may destroy it.
        if (ToWindow(window) == nullptr)
            return FALSE;
    }
    const POINT from = sourcePoint != nullptr ? *sourcePoint : POINT{};
    if (perPixel) {
        DeviceContext* dc = source != nullptr ? ToDC(source) : nullptr;
        // The picture is the part of the source DC at the source point, as large as the window and
        // premultiplied. When no DC was given, or the handle is not a DC, it is the picture
        // already shown.
        QImage picture =
            dc != nullptr ? PremultipliedPart(*dc, from.x, from.y, w->Width(), w->Height()) : w->Alpha->Picture;
        if (picture.isNull())
            return FALSE;
        // Stored as well, so GetLayeredWindowAttributes reports the picture's constant alpha.
        w->LayeredAlpha = blend->SourceConstantAlpha;
        SetTranslucentPicture(w, std::move(picture), blend->SourceConstantAlpha);
        ApplyWindowOpacity(w);
        return TRUE;
    }
    // Any per-pixel picture is dropped, so the window's own image shows again.
    DropTranslucentPicture(w);
    if (source != nullptr) {
        const WindowDC dc(w);
        BitBlt(dc.Get(), 0, 0, w->Width(), w->Height(), source, from.x, from.y, SRCCOPY);
    }
    w->LayeredAlpha = (flags & ULW_ALPHA) != 0 ? blend->SourceConstantAlpha : 255;
    ApplyWindowOpacity(w);
    return TRUE;
}

}  // namespace ovrel::ui
