// Where Qt meets the window layer: the widgets that show backing images, the application-wide event filter
// that turns Qt input into queued messages, focus and activation from Qt, cursors and the key map.

#include "platform/ui/Window.h"

#include "platform/ui/AccessibilityBridge_p.h"
#include "platform/ui/Gdi_p.h"
#include "platform/ui/Lifetime.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Services.h"
#include "platform/ui/SysTables.h"
#include "platform/ui/Window_p.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWheelEvent>

#include <map>

namespace ovrel::ui {
namespace {

bool Syncing = false;  // our own geometry changes: the filter must not take them for the window manager's

// Holder and Grabbed can differ: on the offscreen platform Holder is set while no widget is
// grabbed.
struct PointerGrab {
    Window* Holder = nullptr;  // the layer's choice, also where the platform cannot grab
    QPointer<QWidget> Grabbed;  // the widget Qt grabbed the pointer for
};

// Shared by UpdatePointerGrab and DestroyWindowWidget.
PointerGrab& TheGrab()
{
    static NeverDestroyed<PointerGrab> grab;
    return *grab;
}

// Shows a window's backing image. Detach clears FWindow before the widget is deleted or scheduled
// for deletion, so later paints draw nothing. Opaque paint spares Qt from clearing the area first,
// since the image covers it. Mouse tracking delivers moves with no button held, which become
// WM_MOUSEMOVE. Focus stays with the window layer.
class WindowWidget final : public QWidget {
public:
    explicit WindowWidget(Window* window) : FWindow(window)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        setFocusPolicy(Qt::NoFocus);
    }
    void Detach() { FWindow = nullptr; }
    // Lets DestroyWindowWidget defer deletion while a call into this widget is still running.
    bool InEvent() const { return FDepth > 0; }

protected:
    bool event(QEvent* e) override  // Qt calls in here; nothing may unwind through Qt
    {
        if (e->type() == QEvent::DeferredDelete)
            return QWidget::event(e);  // deletes this: nothing of it may be touched afterwards
        // Counted per call, so nested events keep the depth above zero until the outermost one
        // returns; the guard lowers it on return and on exception alike.
        ++FDepth;
        struct Depth {
            int& D;
            ~Depth() { --D; }
        } depth{FDepth};
        try {
            return QWidget::event(e);
        } catch (...) {
            ReportException(std::current_exception());
            return true;
        }
    }
    // There are three cases. A per-pixel picture is painted over the image; a native window draws
    // only its frame; any other window copies its image, whose coordinates are the widget's own.
    void paintEvent(QPaintEvent* e) override
    {
        if (FWindow == nullptr || FWindow->Image.isNull())
            return;
        QPainter painter(this);
        if (FWindow->Alpha != nullptr) {
            PaintTranslucency(painter, e->rect(), *FWindow->Alpha, &FWindow->Image);
            return;
        }
        if (FWindow->Native) {
            // Only the frame is ours here: the control covers the client area and the layer lies above it.
            painter.fillRect(e->rect(), ToQColor(GetSysColor(COLOR_BTNFACE)));
            // The fill above covers the whole rect; the clip then keeps the image off the client
            // area.
            painter.setClipRegion(e->region() - QRegion(QtFromRect(FWindow->Client)));
        }
        painter.drawImage(e->rect(), FWindow->Image, e->rect());
    }

private:
    Window* FWindow;
    int FDepth = 0;
};

// What a native window paints over its control: the client part of the window's image, input passing
// through to the control below.
class LayerWidget final : public QWidget {
public:
    // Placed at the client rectangle, so paint rectangles are in client coordinates and the image
    // source is shifted by the client origin.
    LayerWidget(Window* window, QWidget* parent) : QWidget(parent), FWindow(window)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    void Detach() { FWindow = nullptr; }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        if (FWindow == nullptr || FWindow->Image.isNull())
            return;
        QPainter painter(this);
        const QPoint client(FWindow->Client.left, FWindow->Client.top);
        painter.drawImage(e->rect(), FWindow->Image, e->rect().translated(client));
    }

private:
    Window* FWindow;
};

// Maps Qt modifiers to MOD_ flags; any other modifier, Meta included, is dropped.
UINT ModifiersOf(Qt::KeyboardModifiers m)
{
    UINT result = 0;
    if ((m & Qt::ShiftModifier) != 0)
        result |= MOD_SHIFT;
    if ((m & Qt::ControlModifier) != 0)
        result |= MOD_CONTROL;
    if ((m & Qt::AltModifier) != 0)
        result |= MOD_ALT;
    return result;
}

// Only the three main buttons have MK_ flags here; other buttons are dropped.
WPARAM ButtonsOf(Qt::MouseButtons b)
{
    WPARAM result = 0;
    if ((b & Qt::LeftButton) != 0)
        result |= MK_LBUTTON;
    if ((b & Qt::RightButton) != 0)
        result |= MK_RBUTTON;
    if ((b & Qt::MiddleButton) != 0)
        result |= MK_MBUTTON;
    return result;
}

// In the Windows numbering, each button's up and double-click messages come one and two after its
// down message, which the arithmetic below uses. Buttons beyond the three, and other event types,
// give 0, which QueueMouse swallows.
UINT MouseMessage(QEvent::Type type, Qt::MouseButton button)
{
    UINT down = 0;
    switch (button) {
    case Qt::LeftButton: down = WM_LBUTTONDOWN; break;
    case Qt::RightButton: down = WM_RBUTTONDOWN; break;
    case Qt::MiddleButton: down = WM_MBUTTONDOWN; break;
    default: return 0;
    }
    switch (type) {
    case QEvent::MouseButtonPress: return down;
    case QEvent::MouseButtonRelease: return down + 1;
    case QEvent::MouseButtonDblClick: return down + 2;
    default: return 0;
    }
}

// toUcs4 joins surrogate pairs, so each element is one code point.
std::u32string Utf32(const QString& text)
{
    std::u32string result;
    for (char32_t c : text.toUcs4())
        result.push_back(c);
    return result;
}

// Framed top-level windows are ordinary Qt windows, or Qt::Tool with WS_EX_TOOLWINDOW. The rest
// are frameless tool windows, which never take focus when popup or child style is set. Topmost
// style and input transparency add their own hints.
Qt::WindowFlags TopLevelFlags(const Window* w)
{
    Qt::WindowFlags flags;
    if (IsFramedTopLevel(w)) {
        flags = (w->ExStyle & WS_EX_TOOLWINDOW) != 0 ? Qt::Tool : Qt::Window;
    } else {
        flags = Qt::Tool | Qt::FramelessWindowHint;
        if ((w->Style & WS_POPUP) != 0 || (w->Style & WS_CHILD) != 0)
            flags |= Qt::WindowDoesNotAcceptFocus;
    }
    if ((w->ExStyle & WS_EX_TOPMOST) != 0)
        flags |= Qt::WindowStaysOnTopHint;
    if (w->InputTransparent)
        flags |= Qt::WindowTransparentForInput;
    return flags;
}

// Puts the widget under its parent's widget (child windows) or its owner's (owned top-level windows). A top-level
// window's text is its title, for the window manager and for assistive technology.
void PlaceWidget(Window* w, QWidget* widget)
{
    if (w->Parent != nullptr) {
        widget->setParent(w->Parent->Widget);
    } else {
        // An owned window is parented to its owner's widget with window flags, which keeps it a
        // separate window linked to that owner.
        QWidget* owner = w->Owner != nullptr ? w->Owner->Widget : nullptr;
        widget->setParent(owner, TopLevelFlags(w));
        // Only framed windows may be activated when shown.
        widget->setAttribute(Qt::WA_ShowWithoutActivating, !IsFramedTopLevel(w));
        widget->setWindowTitle(ToQString(w->Text));
    }
}

// Only top-level windows with a sizing frame have track limits.
bool HasTrackLimits(const Window* w) { return w->IsTopLevel() && (w->Style & WS_THICKFRAME) != 0; }

// Hands the window's size limits to the window manager, which keeps a user's resize within them.
void ApplySizeHints(Window* w, const MINMAXINFO& limits)
{
    if (w->Widget == nullptr)
        return;
    // Limits are clamped into Qt's allowed range, and the maximum is raised to at least the
    // minimum: a minimum of 200×100 with a maximum of 150×0 gives a maximum of 200×100.
    const auto hint = [](LONG value) { return std::clamp<int>(value, 0, QWIDGETSIZE_MAX); };
    const bool syncing = Syncing;
    // Setting size limits may resize the widget, and the Resize events that follow are ours, not
    // the window manager's. The previous value is restored rather than cleared, since a caller may
    // already have set it.
    Syncing = true;
    w->Widget->setMinimumSize(hint(limits.ptMinTrackSize.x), hint(limits.ptMinTrackSize.y));
    w->Widget->setMaximumSize(hint(std::max(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x)),
                              hint(std::max(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y)));
    Syncing = syncing;
}

// The window manager moved or resized a top-level window: take the new bounds, then tell the window with
// WM_WINDOWPOSCHANGED only (there was nothing to ask beforehand). A size outside what a resizable window
// allows is taken back to the nearest allowed one.
void TakeGeometryFromQt(Window* w, const QRect& geometry)
{
    // Example: with limits of 200×150 to 800×600, the window manager sizes the window to 150×700,
    // which is clamped to 200×600. If that is the current size nothing happens; otherwise the
    // window takes it and the widget is put back to it below.
    RECT bounds = RectFromQt(geometry);
    if (bounds == w->Bounds)
        return;
    // Limits are asked for only when the size changes; a move alone is taken as it is.
    if (HasTrackLimits(w) && (bounds.right - bounds.left != w->Width() || bounds.bottom - bounds.top != w->Height())) {
        const MINMAXINFO limits = QueryTrackLimits(w);
        // The window may be destroyed while answering.
        if (w->Destroyed)
            return;
        // The hints are renewed so the window manager keeps later resizes within the limits.
        if (IsFramedTopLevel(w))
            ApplySizeHints(w, limits);
        const int width = std::clamp<int>(bounds.right - bounds.left, limits.ptMinTrackSize.x,
                                          std::max(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x));
        const int height = std::clamp<int>(bounds.bottom - bounds.top, limits.ptMinTrackSize.y,
                                           std::max(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y));
        bounds.right = bounds.left + width;
        bounds.bottom = bounds.top + height;
        if (bounds == w->Bounds)
            return;
    }
    const bool moved = bounds.left != w->Bounds.left || bounds.top != w->Bounds.top;
    const bool sized = bounds.right - bounds.left != w->Width() || bounds.bottom - bounds.top != w->Height();
    w->Bounds = bounds;
    // Normal bounds follow only while the window is neither minimised nor maximised.
    if (!w->Minimized && !w->Maximized)
        w->NormalBounds = bounds;
    WINDOWPOS pos{w,
                  nullptr,
                  bounds.left,
                  bounds.top,
                  w->Width(),
                  w->Height(),
                  SWP_NOZORDER | SWP_NOACTIVATE | (moved ? 0u : SWP_NOMOVE) | (sized ? 0u : SWP_NOSIZE)};
    // On a size change, the image is resized and the client area recomputed before anything is
    // painted. Then everything is invalidated with erase, and the frame is marked for repainting.
    if (sized) {
        ResizeBackingImage(w);
        RecalcClientArea(w, &pos);
        if (w->Destroyed)
            return;
        InvalidateRect(w, nullptr, TRUE);
        w->FrameInvalid = true;
    }
    // A clamped size differs from the widget's, so the widget is set back to the window's bounds.
    if (QtFromRect(bounds) != geometry)
        SyncWidgetGeometry(w);
    // Sent last, when the bounds, image and client area are already new.
    SendMessage(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

// One bridge per QApplication, installed as its event filter, so it sees events for every object;
// it also receives focus, state and screen signals. Every entry point catches exceptions, since
// none may pass through Qt.
class Bridge final : public QObject {
public:
    explicit Bridge(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        try {
            return Filter(watched, event);
        } catch (...) {
            ReportException(std::current_exception());
            return true;
        }
    }

    // Nothing happens when focus leaves the application (now is null), lands on a widget of no
    // window, or goes to the window that already has focus.
    void FocusChanged(QWidget*, QWidget* now)
    {
        try {
            if (now == nullptr)
                return;
            Window* w = ToWindow(WindowFromWidget(now));
            if (w == nullptr || w == GetFocus())
                return;
            // Qt gives focus to windows it shows, pop-ups included; activation is the layer's. Only the window
            // manager activating a framed form on a real desktop moves focus into another top-level window.
            Window* root = Root(w);
            // The offscreen platform has no window manager, so there only windows under the active
            // window take focus from Qt.
            const bool byWindowManager =
                IsFramedTopLevel(root) && QGuiApplication::platformName() != QStringLiteral("offscreen");
            if (root != GetActiveWindow() && !byWindowManager)
                return;
            if (root != GetActiveWindow() && (root->Style & WS_DISABLED) != 0) {
                // A form disabled under a modal dialog: the window manager's activation of it came late (asked for
                // before the dialog showed) or from a click. Following it would activate the dialog again in turn,
                // and each late activation would answer the other without end; the dialog is asked back once.
                Window* active = GetActiveWindow();
                if (active != nullptr && active->Widget != nullptr && active->Widget->isVisible())
                    active->Widget->activateWindow();
                return;
            }
            SetFocus(w);
        } catch (...) {
            ReportException(std::current_exception());
        }
    }

    void StateChanged(Qt::ApplicationState state)
    {
        try {
            // Connected only off the offscreen platform; see EnsureQtBridge.
            SetApplicationActive(state == Qt::ApplicationActive);
        } catch (...) {
            ReportException(std::current_exception());
        }
    }

    // Both the full and the available geometry are watched, since either changes what the screen
    // facts report.
    void WatchScreen(QScreen* screen)
    {
        QObject::connect(screen, &QScreen::geometryChanged, this, &Bridge::ScreensChanged);
        QObject::connect(screen, &QScreen::availableGeometryChanged, this, &Bridge::ScreensChanged);
    }

    void ScreensChanged()
    {
        try {
            NotifyDisplayChange();
        } catch (...) {
            ReportException(std::current_exception());
        }
    }

private:
    // A mouse event for one of our windows becomes queued input; the event is kept for a native control, to be
    // handed back to its widget. A button the layer has no message for is swallowed.
    static bool QueueMouse(QWidget* widget, QSinglePointEvent* event, UINT msg, int wheelDelta)
    {
        // Widgets of no window return false, so Qt delivers the event normally.
        Window* w = ToWindow(WindowFromWidget(widget));
        if (w == nullptr)
            return false;
        if (msg == 0)
            return true;
        RawInput raw;
        raw.Type = RawInput::Kind::Mouse;
        raw.Message = msg;
        const QPointF global = event->globalPosition();
        // Fractions of a pixel are cut toward zero.
        raw.Screen = POINT{static_cast<LONG>(global.x()), static_cast<LONG>(global.y())};
        raw.Modifiers = ModifiersOf(event->modifiers());
        raw.Buttons = ButtonsOf(event->buttons());
        raw.WheelDelta = wheelDelta;
        // A wheel event leaves the remembered buttons alone; key input reports them as its button
        // state.
        if (msg != WM_MOUSEWHEEL)
            System().ButtonsDown = raw.Buttons;
        if (w->Native && widget != w->Widget) {  // the frame around a control takes nothing back
            // The event does not outlive this call, so a clone is kept for the widget that was
            // hit, which is the control or one of its children.
            raw.Original.reset(event->clone());
            raw.OriginalTarget = widget;
        }
        QueueInput(std::move(raw));
        return true;
    }

    bool Filter(QObject* watched, QEvent* event)
    {
        WindowSystem& s = System();
        // While PassThrough is raised, events go to Qt untouched; events for non-widget objects,
        // the bridge among them, always do.
        if (s.PassThrough > 0 || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        // Repaints are noted but left to Qt.
        case QEvent::Paint: NoteRepaint(widget, static_cast<QPaintEvent*>(event)->region()); return false;
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A button with no message gives 0 and is swallowed; moves always map to WM_MOUSEMOVE.
            const UINT msg =
                event->type() == QEvent::MouseMove ? WM_MOUSEMOVE : MouseMessage(event->type(), mouse->button());
            return QueueMouse(widget, mouse, msg, 0);
        }
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            return QueueMouse(widget, wheel, WM_MOUSEWHEEL, wheel->angleDelta().y());
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            Window* w = ToWindow(WindowFromWidget(widget));
            if (w == nullptr)
                return false;
            auto* key = static_cast<QKeyEvent*>(event);
            const WORD vk = VirtualKeyFromQtKey(key->key());
            // Keys with no virtual key and no text are left to Qt; a key with text but no mapping
            // is queued with a virtual key of 0.
            if (vk == 0 && key->text().isEmpty())
                return false;
            RawInput raw;
            raw.Type = RawInput::Kind::Key;
            raw.Message = event->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP;
            raw.VirtualKey = vk;
            raw.Modifiers = ModifiersOf(key->modifiers());
            raw.AutoRepeat = key->isAutoRepeat();
            raw.Text = Utf32(key->text());
            raw.Buttons = s.ButtonsDown;
            // Kept for whichever native control the key is routed to: which one that is, is known only once the
            // input before it (a click that moves the focus) has been handled.
            raw.Original.reset(event->clone());
            // Key events carry no position, so the cursor's current one is used.
            GetCursorPos(&raw.Screen);
            QueueInput(std::move(raw));
            return true;
        }
        case QEvent::Leave: {
            Window* w = ToWindow(WindowFromWidget(widget));
            // Only leaving a window widget counts as the mouse leaving the application; moving
            // between child widgets does not.
            if (w != nullptr && widget->isWindow())
                PostMouseLeftApplication();
            return false;
        }
        case QEvent::Close: {
            // Only a widget registered for a window counts, not a child inside one. count runs
            // first so that operator[] inserts nothing.
            Window* w = s.ByWidget.count(widget) != 0 ? s.ByWidget[widget] : nullptr;
            // While the window is being destroyed, or for a child widget, Qt closes as usual.
            if (w == nullptr || !widget->isWindow() || w->Destroying)
                return false;
            // The window manager's close button: the window decides, as with any WM_CLOSE.
            event->ignore();
            PostMessage(w, WM_CLOSE, 0, 0);
            return true;
        }
        case QEvent::Move:
        case QEvent::Resize: {
            // Only top-level widgets are taken, and only for moves the layer did not make itself.
            if (Syncing || !widget->isWindow())
                return false;
            Window* w = s.ByWidget.count(widget) != 0 ? s.ByWidget[widget] : nullptr;
            // Hidden widgets are skipped; geometry while hidden is the layer's own.
            if (w != nullptr && !w->Destroying && widget->isVisible())
                TakeGeometryFromQt(w, widget->geometry());
            return false;
        }
        case QEvent::WindowStateChange: {
            Window* w = s.ByWidget.count(widget) != 0 ? s.ByWidget[widget] : nullptr;
            if (w != nullptr && widget->isWindow()) {
                const bool wasMinimized = w->Minimized;
                // State is read from the widget; both flags are updated even when only
                // maximisation changed.
                w->Minimized = (widget->windowState() & Qt::WindowMinimized) != 0;
                w->Maximized = (widget->windowState() & Qt::WindowMaximized) != 0;
                // Minimised or restored by the window manager; ShowWindow has told its own changes already.
                if (w->Minimized != wasMinimized && !w->Destroying && (w->Style & WS_VISIBLE) != 0)
                    NotifyShowStateChanged(w);
            }
            return false;
        }
        default: return false;
        }
    }
};

// A QPointer, so it becomes null when the application deletes the bridge, and a later application
// gets a new one.
QPointer<Bridge>& TheBridge()
{
    static NeverDestroyed<QPointer<Bridge>> bridge;
    return *bridge;
}

// One cursor per id, made on first load and kept for the whole run; DestroyCursor does not find
// them.
std::map<int, std::unique_ptr<Cursor>>& StockCursors()
{
    static NeverDestroyed<std::map<int, std::unique_ptr<Cursor>>> cursors;
    return *cursors;
}

// Cursors made from images, owned here until DestroyCursor.
std::vector<std::unique_ptr<Cursor>>& OwnCursors()
{
    static NeverDestroyed<std::vector<std::unique_ptr<Cursor>>> cursors;
    return *cursors;
}

// One entry per live ScopedOverrideCursor, in construction order. Null entries keep pushes and
// pops paired without touching Qt's override.
std::vector<Cursor*>& OverrideStack()
{
    static std::vector<Cursor*> stack;
    return stack;
}

}  // namespace

// Runs once per QApplication and does nothing without one. The bridge filters every event and
// forwards focus changes, plus application state on real desktops. Each screen is watched,
// including screens added later.
void EnsureQtBridge()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr || !TheBridge().isNull())
        return;
    auto* bridge = new Bridge(app);  // the application frees it
    TheBridge() = bridge;
    app->installEventFilter(bridge);
    InstallAccessibilityFactory();
    QObject::connect(app, &QApplication::focusChanged, bridge, &Bridge::FocusChanged);
    // Offscreen (tests) the active flag is ours to set; elsewhere it follows the desktop.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        QObject::connect(app, &QGuiApplication::applicationStateChanged, bridge, &Bridge::StateChanged);
    for (QScreen* screen : QGuiApplication::screens())
        bridge->WatchScreen(screen);
    QObject::connect(app, &QGuiApplication::screenAdded, bridge, [bridge](QScreen* screen) {
        bridge->WatchScreen(screen);
        bridge->ScreensChanged();
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, bridge, &Bridge::ScreensChanged);
    // The first monitor is taken as primary, so Monitors must return at least one. The virtual
    // screen is the union of all monitors: monitors at (0,0,1920,1080) and (1920,0,3200,1024) give
    // (0,0,3200,1080) and a count of 2.
    SetScreenFactsSource([] {
        ScreenFacts facts;
        const std::vector<MonitorRects> monitors = Screens().Monitors();
        facts.Primary = monitors.front().Monitor;
        facts.PrimaryWork = monitors.front().Work;
        RECT all = facts.Primary;
        for (const MonitorRects& m : monitors) {
            all.left = std::min(all.left, m.Monitor.left);
            all.top = std::min(all.top, m.Monitor.top);
            all.right = std::max(all.right, m.Monitor.right);
            all.bottom = std::max(all.bottom, m.Monitor.bottom);
        }
        facts.Virtual = all;
        facts.MonitorCount = static_cast<int>(monitors.size());
        return facts;
    });
    // Each target is checked again before its message, since an earlier handler may have destroyed
    // it.
    SetSystemChangeHandler([](UINT message, WPARAM wParam, LPARAM lParam) {
        for (Window* w : BroadcastTargets()) {
            if (ToWindow(w) != nullptr)
                SendMessage(w, message, wParam, lParam);
        }
    });
}

// Posting any event wakes a Qt event loop that is waiting. The filter passes non-widget objects
// on, so the event itself is left unhandled.
void WakeQueue()
{
    Bridge* bridge = TheBridge().data();
    if (bridge != nullptr)
        QCoreApplication::postEvent(bridge, new QEvent(QEvent::User));
}

// Returns null without a QApplication. A native control is moved into the widget, and the layer is
// created after it, so the layer stacks above the control. The widget is then registered, placed
// and sized, and left hidden until the window is shown.
QWidget* CreateWindowWidget(Window* w)
{
    if (QCoreApplication::instance() == nullptr || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return nullptr;
    auto* widget = new WindowWidget(w);
    if (w->Control != nullptr) {
        // The control's own frame styles are its own; an emulated frame lies around it.
        w->Control->setParent(widget);
        w->Control->show();  // shown with the window; re-parenting hid it
        auto* layer = new LayerWidget(w, widget);
        layer->show();
        w->Layer = layer;
    }
    // Placing may move and resize the widget; those events are not the window manager's.
    Syncing = true;
    PlaceWidget(w, widget);
    Syncing = false;
    System().ByWidget[widget] = w;
    w->Widget = widget;
    SyncWidgetGeometry(w);
    widget->hide();
    return widget;
}

// Qt hides a widget whose parent changes, so a visible window is shown again, without activation.
void ReparentWidget(Window* w)
{
    if (w->Widget == nullptr)
        return;
    Syncing = true;
    PlaceWidget(w, w->Widget);
    Syncing = false;
    SyncWidgetGeometry(w);
    if ((w->Style & WS_VISIBLE) != 0)
        SyncWidgetVisibility(w, true, false);  // re-parenting in Qt hides the widget
}

// Order matters. Translucency is forgotten and the map entry removed first, so no event finds the
// window. Then any grab on the widget is let go. Finally the widget is hidden and detached, so a
// late paint draws nothing.
void DestroyWindowWidget(Window* w)
{
    QWidget* widget = w->Widget;
    if (widget == nullptr)
        return;
    ForgetTranslucency(w);
    WindowSystem& s = System();
    s.ByWidget.erase(widget);
    w->Widget = nullptr;
    if (TheGrab().Holder == w)
        TheGrab().Holder = nullptr;
    if (TheGrab().Grabbed.data() == widget) {
        if (QWidget::mouseGrabber() == widget)
            widget->releaseMouse();
        TheGrab().Grabbed = nullptr;
    }
    Syncing = true;
    widget->hide();
    Syncing = false;
    // Every window widget is made by CreateWindowWidget, so the cast holds.
    auto* own = static_cast<WindowWidget*>(widget);
    own->Detach();
    if (auto* layer = static_cast<LayerWidget*>(w->Layer))
        layer->Detach();
    w->Control = nullptr;  // freed with the widget it lies in
    w->Layer = nullptr;
    // A widget inside its own event handler, or being handed an event, goes once Qt is done with it.
    if (own->InEvent() || s.Delivering > 0 || s.ControlCalls > 0) {
        // Taken from its parent at once, so it no longer shows or gets deleted with the parent; Qt
        // deletes it later.
        widget->setParent(nullptr);
        widget->deleteLater();
    } else {
        delete widget;
    }
}

// A child widget sits at the parent's client origin plus its bounds: a parent client at (4,24) and
// child bounds (10,10)-(60,40) give a 50×30 widget at (14,34). A top-level widget takes its
// bounds, at least 1×1, unless the window is minimised or maximised, when the window manager's
// geometry stays. Translucency is told before and after a visible top-level window moves.
void SyncWidgetGeometry(Window* w)
{
    if (w->Widget == nullptr)
        return;
    const bool shown = w->IsTopLevel() && w->Widget->isVisible();
    if (shown)
        TranslucencyMoving(w);
    Syncing = true;
    if (w->Parent != nullptr) {
        w->Widget->setGeometry(w->Parent->Client.left + w->Bounds.left, w->Parent->Client.top + w->Bounds.top,
                               w->Width(), w->Height());
    } else if (!w->Minimized && !w->Maximized) {
        w->Widget->setGeometry(w->Bounds.left, w->Bounds.top, std::max(1, w->Width()), std::max(1, w->Height()));
    }
    Syncing = false;
    // The control and layer follow the client rectangle, which may have changed with the bounds.
    PlaceControlInClient(w);
    if (shown)
        TranslucencyMoved(w);
}

void PlaceControlInClient(Window* w)
{
    if (w->Control == nullptr)
        return;
    const QRect client = QtFromRect(w->Client);
    w->Control->setGeometry(client);
    if (w->Layer != nullptr)
        w->Layer->setGeometry(client);
}

// Focus goes to the native control when there is one.
QWidget* FocusWidget(const Window* w) { return w->Control != nullptr ? w->Control : w->Widget; }

void SyncWidgetVisibility(Window* w, bool visible, bool activate)
{
    if (w->Widget == nullptr)
        return;
    // Size hints are set before showing, so the window manager has them from the start; asking for
    // them may destroy the window.
    if (visible && IsFramedTopLevel(w) && HasTrackLimits(w)) {
        const MINMAXINFO limits = QueryTrackLimits(w);
        if (w->Destroyed || w->Widget == nullptr)
            return;
        ApplySizeHints(w, limits);
    }
    if (visible && w->IsTopLevel())
        TranslucencyShowing(w);
    Syncing = true;
    if (visible) {
        if (w->IsTopLevel())
            w->Widget->setAttribute(Qt::WA_ShowWithoutActivating, !activate || !IsFramedTopLevel(w));
        w->Widget->show();
    } else {
        w->Widget->hide();
    }
    Syncing = false;
    if (!w->IsTopLevel())
        return;
    if (visible)
        TranslucencyShown(w);
    else
        TranslucencyHidden(w);
}

// Asks the window for a hit test at its centre in screen coordinates: a 200×100 window at (50,40)
// is asked about (150,90). HTTRANSPARENT makes the widget let the mouse through, and a top-level
// window then also passes input on at the platform level.
void ApplyInputTransparency(Window* w)
{
    if (w->Widget == nullptr || w->Native || w->MessageOnly)
        return;
    const POINT origin = WindowOriginOnScreen(w);
    const LRESULT hit =
        SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(origin.x + w->Width() / 2, origin.y + w->Height() / 2));
    if (w->Destroyed || w->Widget == nullptr)
        return;
    const bool transparent = hit == HTTRANSPARENT;
    w->Widget->setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
    if (transparent == w->InputTransparent)
        return;
    w->InputTransparent = transparent;
    if (w->IsTopLevel()) {
        // The window is still hidden here, so changing its flags needs no re-show.
        Syncing = true;
        w->Widget->setWindowFlag(Qt::WindowTransparentForInput, transparent);
        Syncing = false;
    }
}

// For layered windows without a per-pixel picture, opacity is the stored alpha scaled to 0..1, so
// 128 gives about 0.5; otherwise it is 1. Only top-level widgets get an opacity.
void ApplyWindowOpacity(Window* w)
{
    if (w->Widget == nullptr || !w->IsTopLevel())
        return;
    // A per-pixel picture carries its constant alpha itself.
    const bool layered = (w->ExStyle & WS_EX_LAYERED) != 0 && w->Alpha == nullptr;
    w->Widget->setWindowOpacity(layered ? w->LayeredAlpha / 255.0 : 1.0);
}

// ---- Pointer grab -----------------------------------------------------------------------------------------

namespace {

// Picks the first top-level window, in TopLevels order, that is a visible, unframed popup with a
// widget and not minimised. There is none unless the capture is on a live window that is not
// native.
Window* GrabCandidate()
{
    const WindowSystem& s = System();
    // A native control holding the mouse needs Qt's own delivery of its drag; a grab would take it away.
    if (s.Capture == nullptr || s.Capture->Destroyed || s.Capture->Native)
        return nullptr;
    for (Window* w : s.TopLevels) {
        // A window that lets the mouse through (a shadow) never holds the grab.
        if (!w->Destroyed && !w->Native && w->Widget != nullptr && !w->Minimized && (w->Style & WS_VISIBLE) != 0 &&
            (w->Style & WS_POPUP) != 0 && !IsFramedTopLevel(w) && !w->InputTransparent)
            return w;
    }
    return nullptr;
}

}  // namespace

// Records the candidate, then, off the offscreen platform, moves Qt's mouse grab to its widget.
// The old grab is released only if Qt still holds it there, and a hidden widget is recorded but
// not grabbed.
void UpdatePointerGrab()
{
    PointerGrab& grab = TheGrab();
    grab.Holder = GrabCandidate();
    // Offscreen nothing lies outside the program's windows, and a grab would only re-route Qt's own events.
    if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
        return;
    QWidget* widget = grab.Holder != nullptr ? grab.Holder->Widget : nullptr;
    if (grab.Grabbed.data() == widget)
        return;
    if (QWidget* old = grab.Grabbed.data(); old != nullptr && QWidget::mouseGrabber() == old)
        old->releaseMouse();
    grab.Grabbed = widget;
    if (widget != nullptr && widget->isVisible())
        widget->grabMouse();
}

// Null when the holder has gone.
HWND GetPointerGrabWindow()
{
    Window* holder = TheGrab().Holder;
    return ToWindow(holder) != nullptr && !holder->Destroyed ? holder : nullptr;
}

QWidget* GetWindowWidget(HWND window)
{
    Window* w = ToWindow(window);
    return w != nullptr ? FocusWidget(w) : nullptr;
}

// Walks up from the widget, so a control or layer inside a window's widget maps to that window;
// the nearest registered ancestor wins.
HWND WindowFromWidget(const QWidget* widget)
{
    const auto& map = System().ByWidget;
    for (const QWidget* up = widget; up != nullptr; up = up->parentWidget()) {
        auto it = map.find(up);
        if (it != map.end())
            return it->second;
    }
    return nullptr;
}

// ---- Cursors ----------------------------------------------------------------------------------------------

HCURSOR LoadCursor(std::nullptr_t, int id)
{
    static const std::map<int, Qt::CursorShape> shapes = {
        {IDC_ARROW, Qt::ArrowCursor},        {IDC_IBEAM, Qt::IBeamCursor},     {IDC_WAIT, Qt::WaitCursor},
        {IDC_CROSS, Qt::CrossCursor},        {IDC_UPARROW, Qt::UpArrowCursor}, {IDC_SIZENWSE, Qt::SizeFDiagCursor},
        {IDC_SIZENESW, Qt::SizeBDiagCursor}, {IDC_SIZEWE, Qt::SizeHorCursor},  {IDC_SIZENS, Qt::SizeVerCursor},
        {IDC_SIZEALL, Qt::SizeAllCursor},    {IDC_NO, Qt::ForbiddenCursor},    {IDC_HAND, Qt::PointingHandCursor},
        {IDC_APPSTARTING, Qt::BusyCursor},   {IDC_HELP, Qt::WhatsThisCursor},  {IDC_HSPLIT, Qt::SplitHCursor}};
    // Ids not listed give null.
    auto shape = shapes.find(id);
    if (shape == shapes.end())
        return nullptr;
    auto& stock = StockCursors();
    // The map slot is created only for known ids.
    auto& slot = stock[id];
    if (!slot) {
        slot = std::make_unique<Cursor>(QCursor(shape->second));
        slot->Stock = true;
    }
    return slot.get();
}

// QPixmap needs a QGuiApplication, so without one this gives null.
HCURSOR CreateCursorFromImage(const QImage& image, POINT hotSpot)
{
    if (image.isNull() || qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return nullptr;
    OwnCursors().push_back(std::make_unique<Cursor>(QCursor(QPixmap::fromImage(image), hotSpot.x, hotSpot.y)));
    return OwnCursors().back().get();
}

// Stock cursors are not in this list, so destroying one fails. The current cursor is forgotten
// when it is the one destroyed.
BOOL DestroyCursor(HCURSOR cursor)
{
    auto& own = OwnCursors();
    auto it = std::find_if(own.begin(), own.end(), [cursor](const auto& c) { return c.get() == cursor; });
    if (it == own.end())
        return FALSE;
    WindowSystem& s = System();
    if (s.CurrentCursor == cursor)
        s.CurrentCursor = nullptr;
    own.erase(it);
    return TRUE;
}

// Applied to the widget of the last mouse target; a null cursor hides the pointer. Nothing happens
// while that target is gone or has no widget.
void ApplyCursor(HCURSOR cursor)
{
    WindowSystem& s = System();
    Window* target = ToWindow(s.LastMouseTarget);
    if (target == nullptr || target->Widget == nullptr)
        return;
    const QCursor shape = cursor != nullptr ? cursor->Shape : QCursor(Qt::BlankCursor);
    target->Widget->setCursor(shape);
    if (target->Control != nullptr)  // the control has a cursor of its own
        target->Control->setCursor(shape);
}

// Returns the previous cursor; the widget is touched only when the cursor changes.
HCURSOR SetCursor(HCURSOR cursor)
{
    WindowSystem& s = System();
    HCURSOR old = s.CurrentCursor;
    s.CurrentCursor = cursor;
    if (cursor != old)
        ApplyCursor(cursor);
    return old;
}

HCURSOR GetCursor() { return System().CurrentCursor; }

ScopedOverrideCursor::ScopedOverrideCursor(HCURSOR cursor)
{
    OverrideStack().push_back(cursor);
    if (cursor != nullptr && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
        QGuiApplication::setOverrideCursor(cursor->Shape);
}

ScopedOverrideCursor::~ScopedOverrideCursor()
{
    // Pops in reverse order of construction. Qt's override is restored only for a non-null cursor,
    // matching the constructor.
    Cursor* cursor = OverrideStack().back();
    OverrideStack().pop_back();
    if (cursor != nullptr && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
        QGuiApplication::restoreOverrideCursor();
}

BOOL ClipCursor(const RECT*) { return TRUE; }

// ---- Keys -------------------------------------------------------------------------------------------------

WORD VirtualKeyFromQtKey(int qtKey)
{
    // Virtual-key codes for letters and digits equal their upper-case ASCII characters, and F1 to
    // F24 are consecutive, so these ranges map by offset: Qt::Key_C gives 'C', and Qt::Key_F3
    // gives VK_F1 + 2. Shifted and unshifted symbols share keys, as Plus and Equal do; unmapped
    // keys give 0.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return static_cast<WORD>('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<WORD>('0' + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<WORD>(VK_F1 + (qtKey - Qt::Key_F1));
    static const std::map<int, WORD> keys = {{Qt::Key_Escape, VK_ESCAPE},
                                             {Qt::Key_Tab, VK_TAB},
                                             {Qt::Key_Backtab, VK_TAB},
                                             {Qt::Key_Backspace, VK_BACK},
                                             {Qt::Key_Return, VK_RETURN},
                                             {Qt::Key_Enter, VK_RETURN},
                                             {Qt::Key_Insert, VK_INSERT},
                                             {Qt::Key_Delete, VK_DELETE},
                                             {Qt::Key_Pause, VK_PAUSE},
                                             {Qt::Key_Print, VK_SNAPSHOT},
                                             {Qt::Key_Clear, VK_CLEAR},
                                             {Qt::Key_Home, VK_HOME},
                                             {Qt::Key_End, VK_END},
                                             {Qt::Key_Left, VK_LEFT},
                                             {Qt::Key_Up, VK_UP},
                                             {Qt::Key_Right, VK_RIGHT},
                                             {Qt::Key_Down, VK_DOWN},
                                             {Qt::Key_PageUp, VK_PRIOR},
                                             {Qt::Key_PageDown, VK_NEXT},
                                             {Qt::Key_Shift, VK_SHIFT},
                                             {Qt::Key_Control, VK_CONTROL},
                                             {Qt::Key_Meta, VK_LWIN},
                                             {Qt::Key_Alt, VK_MENU},
                                             {Qt::Key_AltGr, VK_MENU},
                                             {Qt::Key_CapsLock, VK_CAPITAL},
                                             {Qt::Key_NumLock, VK_NUMLOCK},
                                             {Qt::Key_ScrollLock, VK_SCROLL},
                                             {Qt::Key_Space, VK_SPACE},
                                             {Qt::Key_Menu, VK_APPS},
                                             {Qt::Key_Help, VK_HELP},
                                             {Qt::Key_Plus, VK_OEM_PLUS},
                                             {Qt::Key_Equal, VK_OEM_PLUS},
                                             {Qt::Key_Minus, VK_OEM_MINUS},
                                             {Qt::Key_Underscore, VK_OEM_MINUS},
                                             {Qt::Key_Comma, VK_OEM_COMMA},
                                             {Qt::Key_Period, VK_OEM_PERIOD},
                                             {Qt::Key_Slash, VK_OEM_2},
                                             {Qt::Key_Semicolon, VK_OEM_1},
                                             {Qt::Key_Asterisk, VK_MULTIPLY}};
    auto it = keys.find(qtKey);
    return it != keys.end() ? it->second : 0;
}

}  // namespace ovrel::ui
