/*
 * Keeps the process-wide window tree (live windows, top-level z-order, message-only windows,
 * focus, activation and capture) and implements the Windows-shaped calls over it. Each change is
 * pushed on to the Qt widgets that stand for the windows. A window's procedure runs under a
 * ProcFrame that marks the window as in use. DestroyWindow sends WM_DESTROY down the tree, and
 * FreeWindow then clears every system reference and removes the window from the live set before
 * parking its object in the graveyard. CollectGraveyard deletes parked objects only when no
 * procedure frame is open. Handles are checked against the live set by ToWindow, so a stale HWND
 * reads as null, and most operations check Destroyed again after each message they send.
 */
#include "platform/ui/Window.h"

#include "platform/ui/EditControl.h"
#include "platform/ui/Lifetime.h"
#include "platform/ui/Services.h"
#include "platform/ui/SysTables.h"
#include "platform/ui/Window_p.h"

#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace ovrel::ui {
namespace {

// The screen as a parent; never in the live set.
Window& DesktopSentinel()
{
    // Never inserted into Live, so ToWindow(GetDesktopWindow()) is null; callers compare against
    // GetDesktopWindow() explicitly instead.
    static NeverDestroyed<Window> desktop;
    return *desktop;
}

// Counts the open ProcFrames across all windows; while it is nonzero CollectGraveyard frees
// nothing, even for windows whose own InUse is zero.
int ProcDepth = 0;

// Keeps a window object alive in memory while code of ours on the stack still uses it.
struct ProcFrame {
    // The constructor and destructor raise and lower the two counts in pairs; copying is deleted
    // so that the counts cannot be unbalanced by a copy.
    explicit ProcFrame(Window* w) : FWindow(w)
    {
        ++FWindow->InUse;
        ++ProcDepth;
    }
    ~ProcFrame()
    {
        --FWindow->InUse;
        --ProcDepth;
    }
    ProcFrame(const ProcFrame&) = delete;
    ProcFrame& operator=(const ProcFrame&) = delete;
    Window* FWindow;
};

}  // namespace

bool InWindowShape(const Window* w, POINT screen)
{
    // A window without a shape takes its whole rectangle.
    if (!w->Shape)
        return true;
    const POINT origin = WindowOriginOnScreen(w);
    // The shape is in window-relative coordinates: screen (110,55) on a window whose origin is
    // (100,50) tests (10,5).
    return w->Shape->contains(QPoint(screen.x - origin.x, screen.y - origin.y));
}

bool IsFramedTopLevel(const Window* w)
{
    // WS_CAPTION is compared as a whole, so a style carrying only part of its bits does not count
    // as framed.
    return w->IsTopLevel() && (w->Style & WS_CHILD) == 0 && (w->Style & WS_CAPTION) == WS_CAPTION;
}

Window* Root(Window* w)
{
    // Follows Parent links only; ownership is not crossed, so an owned popup is its own root.
    while (w != nullptr && w->Parent != nullptr)
        w = w->Parent;
    return w;
}

namespace {

// Half-open like PtInRect: a point on the right or bottom edge is outside.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool VisibleChain(const Window* w)
{
    for (; w != nullptr; w = w->Parent) {
        // A window counts as visible only when it and every ancestor carry WS_VISIBLE.
        if ((w->Style & WS_VISIBLE) == 0)
            return false;
    }
    return true;
}

bool EnabledChain(const Window* w)
{
    for (; w != nullptr; w = w->Parent) {
        if ((w->Style & WS_DISABLED) != 0)
            return false;
    }
    return true;
}

void RemoveFrom(std::vector<Window*>& list, Window* w)
{
    // Erase-remove takes out every copy of w and does nothing when w is absent.
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

RECT WindowRectOnScreen(const Window* w)
{
    const POINT origin = WindowOriginOnScreen(w);
    return RECT{origin.x, origin.y, origin.x + w->Width(), origin.y + w->Height()};
}

// Which window of a subtree is under a screen point, and its hit code. Null when the subtree lets it pass.
std::pair<Window*, LRESULT> DescendHit(Window* w, POINT screen, bool includeDisabled)
{
    // Children are tried front to back, and the front of the list is the top of the z-order as
    // ZOrderInsert keeps it.
    const POINT clientOrigin = ClientOriginOnScreen(w);
    const std::vector<Window*> children = w->Children;  // a hit-test handler may change the list
    for (Window* child : children) {
        if (child->Destroyed || (child->Style & WS_VISIBLE) == 0)
            continue;
        const RECT r{clientOrigin.x + child->Bounds.left, clientOrigin.y + child->Bounds.top,
                     clientOrigin.x + child->Bounds.right, clientOrigin.y + child->Bounds.bottom};
        if (!Contains(r, screen) || !InWindowShape(child, screen))
            continue;
        // This also ends the search among siblings, so the parent answers even when a lower,
        // enabled sibling covers the same point.
        if ((child->Style & WS_DISABLED) != 0 && !includeDisabled)
            break;  // the point belongs to the parent
        const auto found = DescendHit(child, screen, includeDisabled);
        // A subtree that answers transparent everywhere yields null, and the search goes on to the
        // next sibling below.
        if (found.first != nullptr)
            return found;
    }
    // HTTRANSPARENT hands the point to whatever lies beneath this window; a handler that destroys
    // the window also yields null.
    const LRESULT hit = SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    if (hit == HTTRANSPARENT || w->Destroyed)
        return {nullptr, HTNOWHERE};
    return {w, hit};
}

// Owned top-level windows stay just above their owner, in their present order, within the owner's band.
void LiftOwned(std::vector<Window*>& list, Window* owner, int depth = 0)
{
    // The depth limit bounds the recursion when owners form a cycle.
    if (depth > 32)  // an ownership cycle
        return;
    // Only owned windows in the owner's own band (topmost or normal) are lifted; an owned window
    // in the other band keeps its place.
    const DWORD band = owner->ExStyle & WS_EX_TOPMOST;
    std::vector<Window*> owned;
    for (Window* o : list) {
        if (o->Owner == owner && o != owner && (o->ExStyle & WS_EX_TOPMOST) == band)
            owned.push_back(o);
    }
    if (owned.empty())
        return;
    for (Window* o : owned)
        RemoveFrom(list, o);
    // Inserting just before the owner puts the owned windows directly above it, in the order they
    // already had.
    list.insert(std::find(list.begin(), list.end(), owner), owned.begin(), owned.end());
    // Recurses so that windows owned by the owned ones end up above their own owners in turn.
    for (Window* o : owned)
        LiftOwned(list, o, depth + 1);
}

void ZOrderInsert(std::vector<Window*>& list, Window* w, HWND insertAfter, bool withOwned = true)
{
    // Owned windows are lifted only on the top-level list: w is placed first without them, and
    // then its owned windows are pulled above it.
    if (withOwned && &list == &System().TopLevels) {
        ZOrderInsert(list, w, insertAfter, false);
        LiftOwned(list, w);
        return;
    }
    // w is removed first so that the band boundaries and the insertAfter position are found
    // without it.
    RemoveFrom(list, w);
    // Topmost windows form a band above all others; a window is placed only within its own band.
    const auto firstNormal =
        std::find_if(list.begin(), list.end(), [](const Window* o) { return (o->ExStyle & WS_EX_TOPMOST) == 0; });
    const bool topMost = (w->ExStyle & WS_EX_TOPMOST) != 0;
    const auto lo = topMost ? list.begin() : firstNormal;
    const auto hi = topMost ? firstNormal : list.end();
    auto at = lo;
    // HWND_BOTTOM goes to the bottom of w's band; HWND_TOP, HWND_TOPMOST, HWND_NOTOPMOST and an
    // insertAfter not in the list all go to the top of it.
    if (insertAfter == HWND_BOTTOM) {
        at = hi;
    } else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) {
        auto it = std::find(list.begin(), list.end(), insertAfter);
        if (it != list.end())
            at = std::clamp(it + 1, lo, hi);
    }
    list.insert(at, w);
}

void ApplyZOrderToWidget(Window* w, HWND insertAfter)
{
    if (w->Widget == nullptr)
        return;
    // Top-level stacking is the window manager's; offscreen there is none to ask.
    if (w->IsTopLevel() && QGuiApplication::platformName() == QStringLiteral("offscreen"))
        return;
    if (insertAfter == HWND_BOTTOM) {
        // stackUnder on the insertAfter sibling's widget matches "after" in the list, because a
        // later position in the list is lower in the z-order.
        w->Widget->lower();
        // Above a native parent's control and its painting, which stand for the parent's own surface.
        if (w->Parent != nullptr && w->Parent->Control != nullptr) {
            if (w->Parent->Layer != nullptr)
                w->Parent->Layer->lower();
            w->Parent->Control->lower();
        }
        return;
    }
    Window* after = ToWindow(insertAfter);
    // Only a sibling with a widget can be stacked under; HWND_TOP, the topmost markers and handles
    // that are not siblings all raise the widget.
    if (after != nullptr && after->Widget != nullptr && after->Parent == w->Parent)
        w->Widget->stackUnder(after->Widget);
    else
        w->Widget->raise();
}

void ApplyTopMost(Window* w, bool topMost)
{
    const bool was = (w->ExStyle & WS_EX_TOPMOST) != 0;
    // No change, no widget work: setting the flag again would hide the widget for nothing.
    if (was == topMost)
        return;
    if (topMost)
        w->ExStyle |= WS_EX_TOPMOST;
    else
        w->ExStyle &= ~WS_EX_TOPMOST;
    // Only top-level widgets get the stays-on-top hint; a child just carries the style bit.
    if (w->Widget != nullptr && w->IsTopLevel()) {
        // Visibility is read before the flag changes, because setting the flag hides the widget.
        const bool visible = w->Widget->isVisible();
        w->Widget->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
        if (visible)
            SyncWidgetVisibility(w, true, false);  // changing a window flag hides the widget
    }
}

void InvalidateAll(Window* w, bool erase)
{
    InvalidateRect(w, nullptr, erase ? TRUE : FALSE);
    // Marks the frame as well as the whole client, so both are painted again.
    w->FrameInvalid = true;
}

void SendDestroy(Window* w)
{
    // WM_DESTROY reaches the parent before its children, each child list being copied before the
    // loop.
    SendMessage(w, WM_DESTROY, 0, 0);
    const std::vector<Window*> children = w->Children;
    for (Window* child : children) {
        if (!child->Destroyed)
            SendDestroy(child);
    }
}

void FreeWindow(Window* w)
{
    const std::vector<Window*> children = w->Children;
    // Children are freed first, so WM_NCDESTROY arrives bottom-up, the reverse of the WM_DESTROY
    // order.
    for (Window* child : children)
        FreeWindow(child);
    SendMessage(w, WM_NCDESTROY, 0, 0);
    WindowSystem& s = System();
    // Destroyed is set only after WM_NCDESTROY, so the procedure still finds its window whole
    // during that message.
    w->Destroyed = true;
    PurgeWindowMessages(w);
    if (s.Focus == w)
        s.Focus = nullptr;
    if (s.Active == w)
        s.Active = nullptr;
    if (s.Capture == w)
        s.Capture = nullptr;
    if (s.Tracked == w)
        s.Tracked = nullptr;
    if (s.UnderPointer == w)
        s.UnderPointer = nullptr;
    if (s.LastMouseTarget == w)
        s.LastMouseTarget = nullptr;
    UpdatePointerGrab();
    // Any window that still names w as its owner loses the link, so no Owner is left pointing at a
    // freed window.
    for (const Window* live : s.Live) {
        if (live->Owner == w)
            const_cast<Window*>(live)->Owner = nullptr;
    }
    DestroyWindowWidget(w);
    ReleaseWindowRegion(w);
    if (w->Parent != nullptr)
        RemoveFrom(w->Parent->Children, w);
    RemoveFrom(s.TopLevels, w);
    RemoveFrom(s.MessageOnlyWindows, w);
    w->Children.clear();
    s.Live.erase(w);
    // The object is parked rather than deleted, because ProcFrames higher on the stack may still
    // use it; CollectGraveyard frees it later.
    s.Graveyard.emplace_back(w);
}

// Activates another visible, enabled top-level window, preferring the owner and then non-tool windows.
void ActivateOther(Window* leaving)
{
    WindowSystem& s = System();
    // A candidate must be live and not being destroyed, visible and enabled through all its
    // ancestors, and not minimised.
    auto usable = [leaving](const Window* w) {
        return w != nullptr && w != leaving && !w->Destroying && !w->Destroyed && VisibleChain(w) && EnabledChain(w) &&
               !w->Minimized;
    };
    Window* next = nullptr;
    if (usable(leaving->Owner))
        next = leaving->Owner;
    // Pass 0 skips tool windows and pass 1 accepts them; within a pass the highest usable window
    // in TopLevels order wins.
    for (int pass = 0; next == nullptr && pass < 2; ++pass) {
        for (Window* w : s.TopLevels) {
            if (usable(w) && (pass == 1 || (w->ExStyle & WS_EX_TOOLWINDOW) == 0)) {
                next = w;
                break;
            }
        }
    }
    if (next != nullptr) {
        SetActiveWindow(next);
    } else if (s.Active == leaving) {
        s.Active = nullptr;
        SendMessage(leaving, WM_NCACTIVATE, FALSE, 0);
        SendMessage(leaving, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, leaving->Minimized ? 1 : 0), 0);
        if (s.Focus != nullptr && Root(s.Focus) == leaving)
            SetFocus(nullptr);
    }
}

}  // namespace

HWND ActivateWindow(Window* w, WORD state)
{
    WindowSystem& s = System();
    Window* old = s.Active;
    if (w == old)
        return old;
    // Making the application active sends WM_ACTIVATEAPP first, and a handler of that message may
    // destroy w, hence the check that follows.
    if (w != nullptr && !s.AppActive)
        SetApplicationActive(true);
    if (w != nullptr && w->Destroyed)
        return old;
    // Active is set before any message, so the handlers of both windows already see the new active
    // window.
    s.Active = w;
    if (old != nullptr && !old->Destroyed) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, old->Minimized ? 1 : 0), reinterpret_cast<LPARAM>(w));
    }
    // s.Active is checked again because a deactivation handler may have activated some other
    // window.
    if (w != nullptr && s.Active == w && !w->Destroyed) {
        // The window becomes active at the top of its band, and windows it owns are lifted above
        // it.
        ZOrderInsert(s.TopLevels, w, HWND_TOP);
        SendMessage(w, WM_NCACTIVATE, TRUE, 0);
        SendMessage(w, WM_ACTIVATE, MAKEWPARAM(state, w->Minimized ? 1 : 0), reinterpret_cast<LPARAM>(old));
        // Only a visible, framed top-level asks the platform to activate its native window, and
        // not on the offscreen platform.
        if (!w->Destroyed && w->Widget != nullptr && w->Widget->isVisible() && IsFramedTopLevel(w) &&
            QGuiApplication::platformName() != QStringLiteral("offscreen"))
            w->Widget->activateWindow();
    }
    return old;
}

WindowSystem& System()
{
    static NeverDestroyed<WindowSystem> system;
    return *system;
}

Window* ToWindow(HWND window)
{
    if (window == nullptr)
        return nullptr;
    WindowSystem& s = System();
    // A destroyed window has left Live, so a stale handle reads as null here and every caller
    // treats it as invalid.
    return s.Live.count(window) != 0 ? window : nullptr;
}

// Uses left + width rather than QRect::right(), which is one pixel short of the exclusive right
// edge this layer uses.
RECT RectFromQt(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

QRect QtFromRect(const RECT& r)
{
    // An empty or inverted rectangle becomes a null QRect.
    if (r.right <= r.left || r.bottom <= r.top)
        return QRect();
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

POINT WindowOriginOnScreen(const Window* w)
{
    // A top-level's Bounds are screen coordinates; a child's Bounds are relative to its parent's
    // client origin.
    if (w->Parent == nullptr)
        return POINT{w->Bounds.left, w->Bounds.top};
    const POINT parent = ClientOriginOnScreen(w->Parent);
    return POINT{parent.x + w->Bounds.left, parent.y + w->Bounds.top};
}

POINT ClientOriginOnScreen(const Window* w)
{
    // For a parent at (100,50) with client inset (4,24), the client origin is (104,74), and a
    // child with Bounds.left 10 starts at screen x 114.
    const POINT origin = WindowOriginOnScreen(w);
    return POINT{origin.x + w->Client.left, origin.y + w->Client.top};
}

LRESULT CallProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    ProcFrame frame(w);
    const WNDPROC proc = w->Proc;  // the procedure may replace itself while it runs
    // With no procedure the message goes straight to DefWindowProc.
    if (proc)
        return proc(w, message, wParam, lParam);
    return DefWindowProc(w, message, wParam, lParam);
}

void CollectGraveyard()
{
    // Nothing is freed while any procedure frame is open anywhere; after that, each parked window
    // whose InUse is zero is deleted.
    if (ProcDepth != 0)
        return;
    auto& graveyard = System().Graveyard;
    graveyard.erase(std::remove_if(graveyard.begin(), graveyard.end(),
                                   [](const std::unique_ptr<Window>& w) { return w->InUse == 0; }),
                    graveyard.end());
}

std::vector<Window*> BroadcastTargets()
{
    const WindowSystem& s = System();
    // Top-level windows come first in z-order, then message-only windows; the result is a copy, so
    // handlers may create or destroy windows while it is walked.
    std::vector<Window*> targets = s.TopLevels;
    targets.insert(targets.end(), s.MessageOnlyWindows.begin(), s.MessageOnlyWindows.end());
    return targets;
}

void RecordTopLevel(Window* w, bool front) { ZOrderInsert(System().TopLevels, w, front ? HWND_TOP : HWND_BOTTOM); }

void RecalcClientArea(Window* w, WINDOWPOS* pos)
{
    NCCALCSIZE_PARAMS params;
    // rgrc[0] and rgrc[1] hold the window rectangle in parent coordinates, and rgrc[2] holds the
    // current client in the same coordinates; the handler shrinks rgrc[0] to the new client.
    params.rgrc[0] = w->Bounds;
    params.rgrc[1] = w->Bounds;
    params.rgrc[2] = RECT{w->Bounds.left + w->Client.left, w->Bounds.top + w->Client.top,
                          w->Bounds.left + w->Client.right, w->Bounds.top + w->Client.bottom};
    params.lppos = pos;
    SendMessage(w, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    if (w->Destroyed)
        return;
    RECT c = params.rgrc[0];
    // Whatever the answer, the client stays inside the window and has no negative size.
    c.left = std::clamp(c.left - w->Bounds.left, 0, w->Width());
    // With Bounds {10,10,110,60} an answer of {5,30,120,55} becomes client {0,20,100,45}: left
    // clamps from -5 to 0 and right from 110 to 100.
    c.top = std::clamp(c.top - w->Bounds.top, 0, w->Height());
    c.right = std::clamp(c.right - w->Bounds.left, c.left, w->Width());
    c.bottom = std::clamp(c.bottom - w->Bounds.top, c.top, w->Height());
    // Only a real change repaints, moves the native control and resyncs the children, whose screen
    // origins follow the client origin.
    if (!(c == w->Client)) {
        w->Client = c;
        InvalidateAll(w, true);
        PlaceControlInClient(w);
        for (Window* child : w->Children)
            SyncWidgetGeometry(child);
    }
}

// ---- Classes ----------------------------------------------------------------------------------------------

namespace {
// Built-in classes come in on the first class operation: a static initialiser in a static library might
// never be linked in.
void EnsureBuiltInClasses()
{
    static bool registered = false;
    if (registered)
        return;
    // The flag is set before registering, so a class call made while registering the built-ins
    // returns at once instead of registering again.
    registered = true;
    RegisterEditClass();
}
}  // namespace

BOOL RegisterClass(const WNDCLASS& windowClass)
{
    EnsureBuiltInClasses();
    // An empty name is refused; registering a name that exists replaces its class.
    if (windowClass.lpszClassName.empty())
        return FALSE;
    System().Classes[windowClass.lpszClassName] = windowClass;
    return TRUE;
}

BOOL UnregisterClass(std::string_view className)
{
    EnsureBuiltInClasses();
    auto& classes = System().Classes;
    auto it = classes.find(className);
    if (it == classes.end())
        return FALSE;
    classes.erase(it);
    return TRUE;
}

BOOL GetClassInfo(std::string_view className, WNDCLASS& out)
{
    EnsureBuiltInClasses();
    auto& classes = System().Classes;
    auto it = classes.find(className);
    if (it == classes.end())
        return FALSE;
    out = it->second;
    return TRUE;
}

std::string GetClassName(HWND window)
{
    Window* w = ToWindow(window);
    return w != nullptr ? w->ClassName : std::string();
}

// ---- Creation and destruction -----------------------------------------------------------------------------

HWND CreateWindowEx(DWORD exStyle, std::string_view className, std::string_view windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, void* param)
{
    // Packs the arguments; the procedure and the widget keep the defaults of CreateWindowInfo.
    CreateWindowInfo info;
    info.ExStyle = exStyle;
    info.ClassName = std::string(className);
    info.WindowName = std::string(windowName);
    info.Style = style;
    info.X = x;
    info.Y = y;
    info.Width = width;
    info.Height = height;
    info.Parent = parent;
    info.Param = param;
    return CreateWindowEx(info);
}

HWND CreateWindowEx(const CreateWindowInfo& info)
{
    WindowSystem& s = System();
    EnsureQtBridge();
    EnsureBuiltInClasses();
    auto owned = std::make_unique<Window>();
    Window* w = owned.get();
    WNDCLASS windowClass;
    // An unregistered class name still creates a window, with a default WNDCLASS.
    if (auto it = s.Classes.find(info.ClassName); it != s.Classes.end())
        windowClass = it->second;
    w->ClassName = info.ClassName;
    w->ClassStyle = windowClass.style;
    w->ClassCursor = windowClass.hCursor;
    w->ClassBrush = windowClass.hbrBackground;
    // A procedure given at creation takes the place of the class procedure.
    w->Proc = info.WindowProc ? info.WindowProc : windowClass.lpfnWndProc;
    // WS_VISIBLE is held back and applied through ShowWindow at the end, so the show messages come
    // after WM_CREATE.
    w->Style = info.Style & ~WS_VISIBLE;
    w->ExStyle = info.ExStyle;
    w->Text = info.WindowName;

    Window* parent = nullptr;
    if (info.Parent == HWND_MESSAGE) {
        w->MessageOnly = true;
    } else if (info.Parent != nullptr && info.Parent != GetDesktopWindow()) {
        Window* given = ToWindow(info.Parent);
        if (given == nullptr) {
            // A widget handed over with the call is deleted when creation fails here, because
            // nothing else takes ownership of it.
            if (info.Widget != nullptr)
                delete info.Widget;
            return nullptr;
        }
        if ((info.Style & WS_CHILD) != 0)
            parent = given;
        else
            w->Owner = Root(given);
    }
    w->Parent = parent;
    const int x = info.X == CW_USEDEFAULT ? 0 : info.X;
    const int y = info.Y == CW_USEDEFAULT ? 0 : info.Y;
    // CW_USEDEFAULT gives position 0 and size 400 by 300, and a negative size clamps to 0; the
    // client is the whole window until WM_NCCALCSIZE answers.
    const int cx = info.Width == CW_USEDEFAULT ? 400 : std::max(0, info.Width);
    const int cy = info.Height == CW_USEDEFAULT ? 300 : std::max(0, info.Height);
    w->Bounds = RECT{x, y, x + cx, y + cy};
    w->Client = RECT{0, 0, cx, cy};
    w->NormalBounds = w->Bounds;

    // From here on the raw pointer in Live holds the object, which is released only through
    // FreeWindow and the graveyard.
    s.Live.insert(owned.release());
    if (parent != nullptr)
        parent->Children.insert(parent->Children.begin(), w);
    else if (!w->MessageOnly)
        RecordTopLevel(w, true);
    else
        s.MessageOnlyWindows.push_back(w);

    // Message-only windows never get widgets, so a widget given for one is deleted.
    if (!w->MessageOnly) {
        if (info.Widget != nullptr)
            w->Control = info.Widget;
        else if (windowClass.widgetFactory)
            w->Control = windowClass.widgetFactory();
        w->Native = w->Control != nullptr;
        QWidget* control = w->Control;
        w->Widget = CreateWindowWidget(w);
        if (w->Widget == nullptr && control != nullptr) {  // no Qt application to show it in
            delete control;
            w->Control = nullptr;
            w->Native = false;
        }
        ResizeBackingImage(w);
    } else if (info.Widget != nullptr) {
        delete info.Widget;
    }

    CREATESTRUCT create;
    create.lpCreateParams = info.Param;
    create.hwndParent = info.Parent;
    create.x = x;
    create.y = y;
    create.cx = cx;
    create.cy = cy;
    create.style = static_cast<LONG>(info.Style);
    create.lpszName = info.WindowName;
    create.lpszClass = info.ClassName;
    create.dwExStyle = info.ExStyle;

    // CollectGraveyard right after the refusal frees the object at once when no procedure frame is
    // open.
    if (SendMessage(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0 && !w->Destroyed) {
        // A procedure that answers 0 refuses the window.
        DestroyWindow(w);
        CollectGraveyard();
        return nullptr;
    }
    // A handler may destroy the window during WM_NCCREATE without refusing it.
    if (w->Destroyed)
        return nullptr;
    // The client area is settled before WM_CREATE, so handlers already see the final client size.
    RecalcClientArea(w, nullptr);
    if (!w->Destroyed && SendMessage(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(w);
        CollectGraveyard();
        return nullptr;
    }
    if (w->Destroyed)
        return nullptr;
    SendMessage(w, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(w->Client.right - w->Client.left, w->Client.bottom - w->Client.top));
    // WM_MOVE carries the client origin in parent coordinates, that is Bounds plus the client
    // inset.
    SendMessage(w, WM_MOVE, 0, MAKELPARAM(w->Bounds.left + w->Client.left, w->Bounds.top + w->Client.top));
    if (!w->Destroyed && (info.Style & WS_VISIBLE) != 0 && !w->MessageOnly)
        ShowWindow(w, SW_SHOW);
    return w->Destroyed ? nullptr : w;
}

BOOL DestroyWindow(HWND window)
{
    Window* w = ToWindow(window);
    // Destroying stops re-entry: destroying a window again from one of its own handlers returns
    // FALSE.
    if (w == nullptr || w->Destroying)
        return FALSE;
    WindowSystem& s = System();
    // The frame keeps the object in memory until this call returns, even after FreeWindow has
    // parked it.
    ProcFrame frame(w);
    // The destroy observers see the window while it is still whole.
    if (HasHooks(WH_CBT) && CallHookChain(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(w), 0) != 0)
        return FALSE;
    // The hook may itself have destroyed the window.
    if (w->Destroyed)
        return TRUE;
    w->Destroying = true;
    // Owned windows go first, as the platform does.
    const std::vector<Window*> topLevels = s.TopLevels;
    for (Window* owned : topLevels) {
        if (owned->Owner == w && !owned->Destroyed)
            DestroyWindow(owned);
    }
    // Hiding first lets the hide messages, the activation handoff and the focus move run while the
    // window is still whole.
    if ((w->Style & WS_VISIBLE) != 0 && !w->MessageOnly)
        SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (s.Capture != nullptr && (s.Capture == w || IsChild(w, s.Capture)))
        ReleaseCapture();
    if (s.Focus != nullptr && (s.Focus == w || IsChild(w, s.Focus))) {
        // Focus inside the window moves to its parent, or is dropped when the parent is being
        // destroyed too.
        Window* next = (w->Parent != nullptr && !w->Parent->Destroying) ? w->Parent : nullptr;
        SetFocus(next);
    }
    if (s.Active == w)
        ActivateOther(w);
    SendDestroy(w);
    // FreeWindow runs after the whole WM_DESTROY pass, so every window in the tree gets WM_DESTROY
    // before any of them is freed.
    FreeWindow(w);
    return TRUE;
}

BOOL IsWindow(HWND window) { return ToWindow(window) != nullptr ? TRUE : FALSE; }

HWND GetDesktopWindow() { return &DesktopSentinel(); }

// ---- Procedures and data ----------------------------------------------------------------------------------

LRESULT CallWindowProc(const WNDPROC& procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = ToWindow(window);
    if (w == nullptr)
        return 0;
    ProcFrame frame(w);
    // The procedure passed in is called, not w->Proc, so a saved procedure can be chained to from
    // a replacement.
    if (procedure)
        return procedure(window, message, wParam, lParam);
    return DefWindowProc(window, message, wParam, lParam);
}

WNDPROC GetWindowProc(HWND window)
{
    Window* w = ToWindow(window);
    return w != nullptr ? w->Proc : WNDPROC();
}

WNDPROC SetWindowProc(HWND window, WNDPROC procedure)
{
    Window* w = ToWindow(window);
    if (w == nullptr)
        return WNDPROC();
    // Returns the previous procedure so that a replacement can chain to it through CallWindowProc.
    WNDPROC old = std::move(w->Proc);
    w->Proc = std::move(procedure);
    return old;
}

LONG_PTR GetWindowLongPtr(HWND window, int index)
{
    Window* w = ToWindow(window);
    if (w == nullptr)
        return 0;
    switch (index) {
    // Widened through LONG, so a style with its top bit set reads back as a negative LONG_PTR.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->Style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->ExStyle));
    case GWL_ID: return w->Id;
    case GWL_USERDATA: return w->UserData;
    // A child reports its parent and a top-level reports its owner.
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->Parent != nullptr ? w->Parent : w->Owner);
    default: return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value)
{
    Window* w = ToWindow(window);
    if (w == nullptr)
        return 0;
    // The old value is read before any change, and that value is what the call returns.
    const LONG_PTR old = GetWindowLongPtr(window, index);
    switch (index) {
    case GWL_STYLE: {
        const DWORD style = static_cast<DWORD>(value);
        const bool visible = (style & WS_VISIBLE) != 0;
        // WS_VISIBLE in the new value is not stored directly; a change of visibility goes through
        // ShowWindow, with SW_SHOWNA so that showing does not activate.
        w->Style = (style & ~WS_VISIBLE) | (w->Style & WS_VISIBLE);
        if (visible != ((w->Style & WS_VISIBLE) != 0))
            ShowWindow(w, visible ? SW_SHOWNA : SW_HIDE);
        break;
    }
    case GWL_EXSTYLE: {
        const DWORD exStyle = static_cast<DWORD>(value);
        // ApplyTopMost runs before the assignment, because it compares against the old bit and
        // updates the widget's flag.
        ApplyTopMost(w, (exStyle & WS_EX_TOPMOST) != 0);
        const bool wasLayered = (w->ExStyle & WS_EX_LAYERED) != 0;
        w->ExStyle = exStyle;
        if (wasLayered != ((exStyle & WS_EX_LAYERED) != 0)) {
            // Switching layering on or off resets the alpha to fully opaque and drops any
            // translucent picture.
            w->LayeredAlpha = 255;
            DropTranslucentPicture(w);
            ApplyWindowOpacity(w);
        }
        break;
    }
    case GWL_ID: w->Id = value; break;
    case GWL_USERDATA: w->UserData = value; break;
    case GWL_HWNDPARENT:
        // Only a top-level window changes owner; the owner is taken as the root of the value, and
        // an invalid handle clears the owner.
        if (w->IsTopLevel()) {
            Window* owner = ToWindow(reinterpret_cast<HWND>(value));
            w->Owner = owner != nullptr ? Root(owner) : nullptr;
            ReparentWidget(w);
        }
        break;
    // An unknown index changes nothing and returns 0.
    default: return 0;
    }
    return old;
}

LONG GetWindowLong(HWND window, int index) { return static_cast<LONG>(GetWindowLongPtr(window, index)); }
LONG SetWindowLong(HWND window, int index, LONG value)
{
    return static_cast<LONG>(SetWindowLongPtr(window, index, value));
}

UINT GetClassStyle(HWND window)
{
    Window* w = ToWindow(window);
    return w != nullptr ? w->ClassStyle : 0;
}

void SetClassStyle(HWND window, UINT style)
{
    if (Window* w = ToWindow(window))
        w->ClassStyle = style;
}

// ---- Text -------------------------------------------------------------------------------------------------

BOOL SetWindowText(HWND window, std::string_view text)
{
    if (ToWindow(window) == nullptr)
        return FALSE;
    // The copy provides the NUL-terminated text that WM_SETTEXT passes as a pointer.
    const std::string copy(text);
    return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str())) != 0 ? TRUE : FALSE;
}

int GetWindowTextLength(HWND window)
{
    if (ToWindow(window) == nullptr)
        return 0;
    return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}

std::string GetWindowText(HWND window)
{
    const int length = GetWindowTextLength(window);
    if (length <= 0)
        return std::string();
    // One byte more than the reported length leaves room for the terminator.
    std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT copied = SendMessage(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    // The count the handler reports is clamped to the reported length: with a length of 5, a
    // handler that reports 9 still yields 5 characters.
    buffer.resize(static_cast<std::size_t>(std::clamp<LRESULT>(copied, 0, length)));
    return buffer;
}

// ---- Relations --------------------------------------------------------------------------------------------

HWND GetParent(HWND window)
{
    Window* w = ToWindow(window);
    if (w == nullptr)
        return nullptr;
    if ((w->Style & WS_CHILD) != 0 && w->Parent != nullptr)
        return w->Parent;
    if (w->Parent != nullptr)
        return w->Parent;
    // Both branches above return Parent; only a window with no parent falls through to its owner.
    return w->Owner;
}

HWND SetParent(HWND window, HWND newParent)
{
    Window* w = ToWindow(window);
    if (w == nullptr || w->MessageOnly)
        return nullptr;
    // The desktop means "make top-level"; any other handle that is not live fails.
    Window* parent = newParent == GetDesktopWindow() ? nullptr : ToWindow(newParent);
    if (newParent != nullptr && newParent != GetDesktopWindow() && parent == nullptr)
        return nullptr;
    // Refuses w itself as the new parent and any of its descendants, so the tree can never form a
    // cycle.
    for (Window* p = parent; p != nullptr; p = p->Parent) {
        if (p == w)
            return nullptr;  // a window cannot become its own descendant
    }
    Window* old = w->Parent;
    // An unchanged parent returns at once, without restacking or repainting.
    if (old == parent)
        return old != nullptr ? old : GetDesktopWindow();
    WindowSystem& s = System();
    if (old != nullptr)
        RemoveFrom(old->Children, w);
    else
        RemoveFrom(s.TopLevels, w);
    w->Parent = parent;
    // The window goes to the top of its new siblings' z-order, or to the top of its band as a
    // top-level.
    if (parent != nullptr)
        parent->Children.insert(parent->Children.begin(), w);
    else
        RecordTopLevel(w, true);
    ReparentWidget(w);
    InvalidateAll(w, true);
    // Qt drops the focus of a widget it moves; the focus window stays what it was.
    if (Window* focus = s.Focus;
        focus != nullptr && (focus == w || IsChild(w, focus)) && focus->Widget != nullptr && !focus->Widget->hasFocus())
        focus->Widget->setFocus(Qt::OtherFocusReason);
    return old != nullptr ? old : GetDesktopWindow();
}

HWND GetAncestor(HWND window, UINT flags)
{
    Window* w = ToWindow(window);
    if (w == nullptr)
        return nullptr;
    switch (flags) {
    // A top-level window reports the desktop as its parent.
    case GA_PARENT: return w->Parent != nullptr ? w->Parent : GetDesktopWindow();
    case GA_ROOT: return Root(w);
    case GA_ROOTOWNER: {
        // Alternates between roots and owners: a child of popup P owned by frame F, where F is
        // top-level, yields F.
        Window* r = Root(w);
        while (r->Owner != nullptr)
            r = Root(r->Owner);
        return r;
    }
    default: return nullptr;
    }
}

HWND GetWindow(HWND window, UINT command)
{
    Window* w = ToWindow(window);
    if (w == nullptr)
        return nullptr;
    if (command == GW_OWNER)
        return w->Owner;
    if (command == GW_CHILD)
        return w->Children.empty() ? nullptr : w->Children.front();
    // Siblings are the parent's children or the top-level list; a message-only window is in
    // neither, so the sibling commands give null for it.
    const std::vector<Window*>& siblings = w->Parent != nullptr ? w->Parent->Children : System().TopLevels;
    auto it = std::find(siblings.begin(), siblings.end(), w);
    if (it == siblings.end())
        return nullptr;
    switch (command) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return it + 1 != siblings.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return it != siblings.begin() ? *(it - 1) : nullptr;
    default: return nullptr;
    }
}

BOOL IsChild(HWND parent, HWND window)
{
    Window* p = ToWindow(parent);
    Window* w = ToWindow(window);
    if (p == nullptr || w == nullptr)
        return FALSE;
    // Only strict descendants through Parent count: a window is not its own child, and owned
    // windows are not children.
    for (Window* up = w->Parent; up != nullptr; up = up->Parent) {
        if (up == p)
            return TRUE;
    }
    return FALSE;
}

std::vector<HWND> GetChildWindows(HWND parent)
{
    Window* p = ToWindow(parent);
    // A copy, so the caller may change the tree while walking it.
    return p != nullptr ? p->Children : std::vector<HWND>();
}

std::vector<HWND> GetTopLevelWindows() { return System().TopLevels; }

std::vector<HWND> GetOwnedWindows(HWND owner)
{
    std::vector<HWND> result;
    // Direct owner only, in z-order; the desktop or an invalid owner finds no windows.
    for (Window* w : System().TopLevels) {
        if (w->Owner == owner)
            result.push_back(w);
    }
    return result;
}

// ---- Bounds -----------------------------------------------------------------------------------------------

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    Window* w = ToWindow(window);
    if (w == nullptr)
        return FALSE;
    WindowSystem& s = System();
    ProcFrame frame(w);
    WINDOWPOS pos{w, insertAfter, x, y, cx, cy, flags};
    // Current values are filled in for the parts that do not change, so WM_WINDOWPOSCHANGING sees
    // real coordinates.
    if ((flags & SWP_NOMOVE) != 0) {
        pos.x = w->Bounds.left;
        pos.y = w->Bounds.top;
    }
    if ((flags & SWP_NOSIZE) != 0) {
        pos.cx = w->Width();
        pos.cy = w->Height();
    }
    if ((flags & SWP_NOSENDCHANGING) == 0) {
        SendMessage(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        if (w->Destroyed)
            return FALSE;
    }
    // The handler may have edited pos, flags included, and what it left there is what is applied.
    flags = pos.flags;
    const RECT old = w->Bounds;
    const int width = (flags & SWP_NOSIZE) != 0 ? w->Width() : std::max(0, pos.cx);
    const int height = (flags & SWP_NOSIZE) != 0 ? w->Height() : std::max(0, pos.cy);
    const int left = (flags & SWP_NOMOVE) != 0 ? old.left : pos.x;
    const int top = (flags & SWP_NOMOVE) != 0 ? old.top : pos.y;
    const RECT bounds{left, top, left + width, top + height};
    const bool moved = bounds.left != old.left || bounds.top != old.top;
    const bool sized = width != w->Width() || height != w->Height();
    const RECT oldClient = w->ClientSize();
    w->Bounds = bounds;
    // NormalBounds follows the bounds only while the window is neither minimised nor maximised.
    if (!w->Minimized && !w->Maximized)
        w->NormalBounds = bounds;
    if (sized || (flags & SWP_FRAMECHANGED) != 0) {
        ResizeBackingImage(w);
        RecalcClientArea(w, &pos);
        if (w->Destroyed)
            return FALSE;
        const RECT newClient = w->ClientSize();
        // CS_HREDRAW and CS_VREDRAW repaint the whole client when the matching dimension of the
        // client changes.
        const bool redrawAll = ((w->ClassStyle & CS_HREDRAW) != 0 && newClient.right != oldClient.right) ||
                               ((w->ClassStyle & CS_VREDRAW) != 0 && newClient.bottom != oldClient.bottom);
        if ((flags & SWP_NOREDRAW) == 0) {
            if (redrawAll) {
                InvalidateAll(w, true);
            } else {
                // Only what the larger size uncovered.
                QRegion uncovered(QtFromRect(newClient));
                // Growing the client from 100x50 to 120x50 invalidates only {100,0,120,50};
                // shrinking leaves an empty region, and only the frame is marked.
                uncovered -= QRegion(QtFromRect(oldClient));
                for (const QRect& r : uncovered) {
                    const RECT rr = RectFromQt(r);
                    InvalidateRect(w, &rr, TRUE);
                }
                w->FrameInvalid = true;
            }
        }
        if ((flags & SWP_FRAMECHANGED) != 0)
            w->FrameInvalid = true;
    }
    if ((flags & SWP_NOZORDER) == 0) {
        if (pos.hwndInsertAfter == HWND_TOPMOST)
            ApplyTopMost(w, true);
        else if (pos.hwndInsertAfter == HWND_NOTOPMOST)
            ApplyTopMost(w, false);
        // A message-only window is in no z-order list, so only its widget step, if any, runs.
        if (w->Parent != nullptr)
            ZOrderInsert(w->Parent->Children, w, pos.hwndInsertAfter);
        else if (!w->MessageOnly)
            ZOrderInsert(s.TopLevels, w, pos.hwndInsertAfter, (flags & SWP_NOOWNERZORDER) == 0);
        ApplyZOrderToWidget(w, pos.hwndInsertAfter);
    }
    if (moved || sized || (flags & SWP_FRAMECHANGED) != 0)
        SyncWidgetGeometry(w);
    if ((flags & SWP_SHOWWINDOW) != 0 && (w->Style & WS_VISIBLE) == 0 && !w->MessageOnly) {
        w->Style |= WS_VISIBLE;
        // Only a top-level window activates on show, and only without SWP_NOACTIVATE.
        const bool activate = (flags & SWP_NOACTIVATE) == 0 && w->IsTopLevel();
        ApplyInputTransparency(w);
        if (w->Destroyed)
            return FALSE;
        SyncWidgetVisibility(w, true, activate);
        UpdatePointerGrab();
        // Without redraw the caller draws what shows (a menu animating in from its captured image).
        if ((flags & SWP_NOREDRAW) == 0)
            InvalidateAll(w, true);
        if (activate)
            ActivateWindow(w, WA_ACTIVE);
    } else if ((flags & SWP_HIDEWINDOW) != 0 && (w->Style & WS_VISIBLE) != 0) {
        // The style is cleared first, so the activation handoff and the focus move below already
        // treat the window as hidden.
        w->Style &= ~WS_VISIBLE;
        SyncWidgetVisibility(w, false, false);
        UpdatePointerGrab();
        if (s.Active == w)
            ActivateOther(w);
        if (s.Focus != nullptr && (s.Focus == w || IsChild(w, s.Focus)) && !w->Destroying)
            SetFocus(w->Parent);
    }
    if (w->Destroyed)
        return FALSE;
    // WM_WINDOWPOSCHANGED reports what really happened: SWP_NOMOVE and SWP_NOSIZE are added when
    // the position or size ended up unchanged.
    pos.flags = flags | (moved ? 0u : SWP_NOMOVE) | (sized ? 0u : SWP_NOSIZE);
    pos.x = w->Bounds.left;
    pos.y = w->Bounds.top;
    pos.cx = w->Width();
    pos.cy = w->Height();
    SendMessage(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    Window* w = ToWindow(window);
    if (w == nullptr || rect == nullptr)
        return FALSE;
    *rect = WindowRectOnScreen(w);
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    Window* w = ToWindow(window);
    if (w == nullptr || rect == nullptr)
        return FALSE;
    *rect = w->ClientSize();
    return TRUE;
}

RECT GetClientInset(HWND window)
{
    Window* w = ToWindow(window);
    // The client rectangle relative to the window's own origin, unlike GetClientRect, which always
    // starts at 0,0.
    return w != nullptr ? w->Client : RECT{};
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    Window* w = ToWindow(window);
    if (w == nullptr || point == nullptr)
        return FALSE;
    const POINT origin = ClientOriginOnScreen(w);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    Window* w = ToWindow(window);
    if (w == nullptr || point == nullptr)
        return FALSE;
    const POINT origin = ClientOriginOnScreen(w);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    // A null or invalid handle stands for the screen, with origin 0,0.
    POINT fromOrigin{};
    POINT toOrigin{};
    if (Window* w = ToWindow(from))
        fromOrigin = ClientOriginOnScreen(w);
    if (Window* w = ToWindow(to))
        toOrigin = ClientOriginOnScreen(w);
    const int dx = fromOrigin.x - toOrigin.x;
    const int dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; points != nullptr && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // From a client origin (100,50) to one at (30,20) the points move by (70,30), and the return
    // packs 70 into the low word and 30 into the high word.
    return MAKELPARAM(dx, dy);
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement)
{
    Window* w = ToWindow(window);
    if (w == nullptr || placement == nullptr)
        return FALSE;
    // SetWindowPlacement accepts only a placement whose length carries this same value.
    placement->length = 44;
    placement->flags = 0;
    placement->showCmd = w->Minimized ? SW_SHOWMINIMIZED : w->Maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    // A top-level reports its restored bounds; a child reports its current Bounds.
    placement->rcNormalPosition = w->IsTopLevel() ? w->NormalBounds : w->Bounds;
    return TRUE;
}

BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement)
{
    Window* w = ToWindow(window);
    if (w == nullptr || placement == nullptr || placement->length != 44)
        return FALSE;
    RECT normal = placement->rcNormalPosition;
    // An inverted rectangle is refused; a zero-size one is accepted.
    if (normal.right < normal.left || normal.bottom < normal.top)
        return FALSE;
    if (w->IsTopLevel())
        normal = ClampRectToWorkArea(normal);
    const bool visible = (w->Style & WS_VISIBLE) != 0;
    // The state flags are cleared before SetWindowPos, so the new bounds also become NormalBounds.
    w->Minimized = false;
    w->Maximized = false;
    SetWindowPos(w, nullptr, normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // A minimised placement comes back as normal: a program restarted minimised would be lost to the user.
    if (placement->showCmd == SW_SHOWMAXIMIZED && visible)
        ShowWindow(w, SW_SHOWMAXIMIZED);
    else if (placement->showCmd == SW_SHOWMAXIMIZED)
        w->Maximized = true;
    return TRUE;
}

BOOL BringWindowToTop(HWND window) { return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// ---- Visibility and state ---------------------------------------------------------------------------------

void NotifyShowStateChanged(Window* w)
{
    // A frame change with no move, size or z-order change recomputes the client area and carries
    // SWP_STATECHANGED to WM_WINDOWPOSCHANGED.
    SetWindowPos(w, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_STATECHANGED);
}

BOOL ShowWindow(HWND window, int command)
{
    Window* w = ToWindow(window);
    if (w == nullptr || w->MessageOnly)
        return FALSE;
    ProcFrame frame(w);
    const bool wasVisible = (w->Style & WS_VISIBLE) != 0;
    const bool wasMinimized = w->Minimized;
    constexpr UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    // Showing the window tells its new state with the show; a shown one is told apart.
    const auto show = [&](UINT flags) {
        // State flags are added only when the minimised state changed in this call.
        const UINT state = w->Minimized != wasMinimized ? SWP_FRAMECHANGED | SWP_STATECHANGED : 0u;
        if (!wasVisible) {
            SendMessage(w, WM_SHOWWINDOW, TRUE, 0);
            SetWindowPos(w, nullptr, 0, 0, 0, 0, keep | SWP_SHOWWINDOW | flags | state);
        } else if (state != 0) {
            NotifyShowStateChanged(w);
        }
    };
    switch (command) {
    case SW_HIDE:
        // Hiding a window that is already hidden sends nothing.
        if (wasVisible) {
            SendMessage(w, WM_SHOWWINDOW, FALSE, 0);
            SetWindowPos(w, nullptr, 0, 0, 0, 0, keep | SWP_HIDEWINDOW | SWP_NOACTIVATE);
        }
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        // The flag is set before showing, so the show carries the state change; minimising never
        // activates and hands activation on to another window.
        w->Minimized = true;
        if (w->IsTopLevel() && w->Widget != nullptr)
            w->Widget->setWindowState(w->Widget->windowState() | Qt::WindowMinimized);
        show(SWP_NOACTIVATE);
        if (System().Active == w)
            ActivateOther(w);
        break;
    case SW_SHOWMAXIMIZED:
        w->Maximized = true;
        w->Minimized = false;
        if (w->IsTopLevel() && w->Widget != nullptr)
            w->Widget->setWindowState(Qt::WindowMaximized);
        show(0);
        break;
    default: {
        // SW_SHOWNA and SW_SHOWNOACTIVATE show without activating; every other command in this
        // branch activates.
        const bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
        if (command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWDEFAULT) {
            if (w->Minimized || w->Maximized) {
                w->Minimized = false;
                w->Maximized = false;
                if (w->IsTopLevel() && w->Widget != nullptr)
                    w->Widget->setWindowState(Qt::WindowNoState);
            }
        }
        show(activate ? 0u : SWP_NOACTIVATE);
        // show() does not show an already visible window again, so activating one is done here.
        if (wasVisible && activate && w->IsTopLevel() && !w->Destroyed)
            ActivateWindow(w, WA_ACTIVE);
        break;
    }
    }
    // The result is whether the window was visible before the call, not whether the call
    // succeeded.
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    Window* w = ToWindow(window);
    // Every ancestor must be visible, and a message-only window never is.
    return w != nullptr && !w->MessageOnly && VisibleChain(w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window)
{
    Window* w = ToWindow(window);
    return w != nullptr && w->Minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window)
{
    Window* w = ToWindow(window);
    return w != nullptr && w->Maximized ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable)
{
    Window* w = ToWindow(window);
    if (w == nullptr)
        return FALSE;
    const bool wasDisabled = (w->Style & WS_DISABLED) != 0;
    // The result is whether the window was disabled before the call; when nothing changes, no
    // message is sent.
    if (wasDisabled == !enable)
        return wasDisabled ? TRUE : FALSE;
    WindowSystem& s = System();
    if (enable) {
        w->Style &= ~WS_DISABLED;
    } else {
        w->Style |= WS_DISABLED;
        // Capture and focus are taken only from the window itself; descendants keep theirs.
        if (s.Capture == w)
            ReleaseCapture();
        if (s.Focus == w)
            SetFocus(nullptr);
    }
    if (w->Control != nullptr)
        w->Control->setEnabled(enable != FALSE);
    SendMessage(w, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window)
{
    Window* w = ToWindow(window);
    return w != nullptr && (w->Style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

// ---- Activation and focus ---------------------------------------------------------------------------------

HWND GetActiveWindow() { return System().Active; }

HWND SetActiveWindow(HWND window)
{
    Window* w = ToWindow(window);
    // A handle that is not live gives null, while a null handle deactivates; a child handle
    // activates its root.
    if (window != nullptr && w == nullptr)
        return nullptr;
    if (w != nullptr)
        w = Root(w);
    if (w != nullptr && w->MessageOnly)
        return nullptr;
    return ActivateWindow(w, WA_ACTIVE);
}

// Reports the active window only while the application itself is active.
HWND GetForegroundWindow() { return System().AppActive ? System().Active : nullptr; }

HWND GetFocus() { return System().Focus; }

HWND SetFocus(HWND window)
{
    WindowSystem& s = System();
    Window* w = ToWindow(window);
    // Null clears the focus; a stale or message-only handle changes nothing and returns null.
    if (window != nullptr && (w == nullptr || w->MessageOnly))
        return nullptr;
    Window* old = s.Focus;
    if (w == old)
        return old;
    if (w != nullptr) {
        Window* root = Root(w);
        if (root != s.Active)
            ActivateWindow(root, WA_ACTIVE);  // its default handler may move the focus itself
        if (w->Destroyed)
            return old;
        // The activation may already have given w the focus, and then WM_SETFOCUS is not sent a
        // second time.
        if (s.Focus == w)
            return old;
    }
    Window* losing = s.Focus;
    // Focus is set before WM_KILLFOCUS, so the losing window's handler already sees the new focus.
    s.Focus = w;
    if (losing != nullptr && !losing->Destroyed)
        SendMessage(losing, WM_KILLFOCUS, reinterpret_cast<WPARAM>(w), 0);
    // Checked again because a WM_KILLFOCUS handler may move the focus elsewhere; the Qt focus
    // moves before WM_SETFOCUS is sent.
    if (w != nullptr && s.Focus == w && !w->Destroyed) {
        QWidget* focus = FocusWidget(w);
        if (focus != nullptr && !focus->hasFocus())
            focus->setFocus(Qt::OtherFocusReason);
        SendMessage(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(losing), 0);
    }
    return old;
}

BOOL IsApplicationActive() { return System().AppActive ? TRUE : FALSE; }

void SetApplicationActive(bool active)
{
    WindowSystem& s = System();
    if (s.AppActive == active)
        return;
    s.AppActive = active;
    if (!active) {
        if (s.Capture != nullptr)
            ReleaseCapture();
        // Deactivating the application also deactivates its active window, with no successor named
        // in WM_ACTIVATE.
        if (Window* old = s.Active) {
            s.Active = nullptr;
            SendMessage(old, WM_NCACTIVATE, FALSE, 0);
            SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, old->Minimized ? 1 : 0), 0);
        }
    }
    for (Window* w : BroadcastTargets()) {
        // Checked again for each target, because an earlier handler may have destroyed a later
        // one.
        if (ToWindow(w) != nullptr && !w->Destroyed)
            SendMessage(w, WM_ACTIVATEAPP, active ? TRUE : FALSE, static_cast<LPARAM>(GetCurrentThreadId()));
    }
    // Focus is cleared only after the broadcast, so WM_ACTIVATEAPP handlers still see the focus
    // they had.
    if (!active && s.Focus != nullptr)
        SetFocus(nullptr);
}

// ---- Hit testing ------------------------------------------------------------------------------------------

HWND WindowFromPoint(POINT screen) { return WindowFromPointEx(screen, false); }

HWND WindowFromPointEx(POINT screen, bool includeDisabled)
{
    const std::vector<Window*> topLevels = System().TopLevels;
    // Top-level windows are walked from the top of the z-order; a subtree that lets the point
    // through passes it to the next window below.
    for (Window* top : topLevels) {
        if (top->Destroyed || (top->Style & WS_VISIBLE) == 0 || top->Minimized)
            continue;
        if (!Contains(WindowRectOnScreen(top), screen) || !InWindowShape(top, screen))
            continue;
        // A disabled top-level under the point swallows it: nothing below is tried.
        if ((top->Style & WS_DISABLED) != 0 && !includeDisabled)
            return nullptr;
        const auto found = DescendHit(top, screen, includeDisabled);
        if (found.first != nullptr)
            return found.first;
    }
    return nullptr;
}

// Used by the queue: the window and its hit code in one pass.
std::pair<Window*, LRESULT> HitTestScreen(POINT screen)
{
    const std::vector<Window*> topLevels = System().TopLevels;
    for (Window* top : topLevels) {
        if (top->Destroyed || (top->Style & WS_VISIBLE) == 0 || top->Minimized)
            continue;
        if (!Contains(WindowRectOnScreen(top), screen) || !InWindowShape(top, screen))
            continue;
        // Unlike WindowFromPointEx, disabled windows always stop the search here, and the hit code
        // comes back with the window.
        if ((top->Style & WS_DISABLED) != 0)
            return {nullptr, HTNOWHERE};
        const auto found = DescendHit(top, screen, false);
        if (found.first != nullptr)
            return found;
    }
    return {nullptr, HTNOWHERE};
}

HWND ChildWindowFromPointEx(HWND parent, POINT client, UINT flags)
{
    Window* p = ToWindow(parent);
    if (p == nullptr)
        return nullptr;
    // The point is in the parent's client coordinates; a point outside the client gives null.
    if (!Contains(p->ClientSize(), client))
        return nullptr;
    const POINT origin = ClientOriginOnScreen(p);
    for (Window* child : p->Children) {
        if ((flags & CWP_SKIPINVISIBLE) != 0 && (child->Style & WS_VISIBLE) == 0)
            continue;
        if ((flags & CWP_SKIPDISABLED) != 0 && (child->Style & WS_DISABLED) != 0)
            continue;
        if ((flags & CWP_SKIPTRANSPARENT) != 0 && (child->ExStyle & WS_EX_TRANSPARENT) != 0)
            continue;
        // Only immediate children are tried, front to back; their Bounds are already in the
        // parent's client coordinates, so they compare with the point directly.
        if (Contains(child->Bounds, client) && InWindowShape(child, POINT{origin.x + client.x, origin.y + client.y}))
            return child;
    }
    // When no child matches, the parent itself is the answer.
    return p;
}

HWND GetWindowUnderPointer() { return System().UnderPointer; }

}  // namespace ovrel::ui
