/*
 * Checks a Win32-style window layer built on Qt widgets: activation and focus hand-over, ownership
 * and parenthood, z-order bands, the messages SetWindowPos and show-state changes send,
 * message-only windows, and monitor geometry. Each test builds windows with the fixture's Create
 * helper, and the Recorder Rec logs every message they receive. Most tests clear Rec.Log just
 * before the step under test, so setup traffic never reaches the assertions. Rec.OnMessage lets a
 * test copy or edit message data while the pointers are still valid. GetWindowWidget exposes the
 * backing QWidget, so tests can check the Qt side of the same change.
 */
#include "WindowTestSupport.h"

#include "platform/ui/SysTables.h"

#include <QWidget>

#include <algorithm>

namespace ovrel::ui::test {
namespace {

// Windows made with Popup start visible. Tests that must show a window themselves pass plain
// WS_POPUP, so the show call under test is the first one.
constexpr DWORD Popup = WS_POPUP | WS_VISIBLE;
constexpr DWORD Child = WS_CHILD | WS_VISIBLE;
// With these flags SetWindowPos changes neither position, size nor z-order, so only the show, hide
// or frame flags added at each call take effect.
constexpr UINT KeepPlace = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;

using ActivationTest = WindowTest;
using RelationsTest = WindowTest;
using WindowPosTest = WindowTest;
using MessageOnlyTest = WindowTest;
using MonitorTest = WindowTest;

// The (window, message, wParam) triples of the activation messages, in order.
std::vector<std::tuple<HWND, UINT, WPARAM>> Activations(const Recorder& rec)
{
    // Filters the log down to the three activation messages and keeps their order, since the tests
    // compare sequences. WParam is kept because it tells activation from deactivation.
    std::vector<std::tuple<HWND, UINT, WPARAM>> out;
    for (const Received& r : rec.Log) {
        if (r.Message == WM_NCACTIVATE || r.Message == WM_ACTIVATE || r.Message == WM_ACTIVATEAPP)
            out.emplace_back(r.Window, r.Message, r.WParam);
    }
    return out;
}

// Switching activation from a to b must fully deactivate a before b hears anything.
TEST_F(ActivationTest, TheOldWindowIsDeactivatedBeforeTheNewOneIsActivated)
{
    HWND a = Create(Popup, RECT{100, 100, 200, 200});
    HWND b = Create(Popup, RECT{300, 100, 400, 200});
    SetActiveWindow(a);
    // Clearing here drops the messages from creating and first activating a, so only the switch to
    // b is compared.
    Rec.Log.clear();
    // SetActiveWindow returns the window that was active before the call.
    EXPECT_EQ(SetActiveWindow(b), a);
    const std::vector<std::tuple<HWND, UINT, WPARAM>> expected{
        {a, WM_NCACTIVATE, FALSE},
        {a, WM_ACTIVATE, WA_INACTIVE},
        {b, WM_NCACTIVATE, TRUE},
        {b, WM_ACTIVATE, WA_ACTIVE},
    };
    EXPECT_EQ(Activations(Rec), expected);
    // Each WM_ACTIVATE names the other window in LParam. The first one, a's deactivation, names b,
    // and the second, b's activation, names a.
    EXPECT_EQ(Rec.Of(WM_ACTIVATE)[0].LParam, reinterpret_cast<LPARAM>(b));
    EXPECT_EQ(Rec.Of(WM_ACTIVATE)[1].LParam, reinterpret_cast<LPARAM>(a));
    // The default handler gives the focus to the window activated.
    EXPECT_EQ(GetFocus(), b);
    // Activation also raises b to the top of the top-level z-order.
    EXPECT_EQ(GetTopLevelWindows().front(), b);
}

// Deactivating the application clears the active, focus and foreground windows and sends
// WM_ACTIVATEAPP to each top-level window. Reactivating it through SetActiveWindow sends
// WM_ACTIVATEAPP before the window's own WM_ACTIVATE.
TEST_F(ActivationTest, TheApplicationFlagTellsEveryTopLevelWindowAndHooksSeeIt)
{
    HWND a = Create(Popup, RECT{100, 100, 200, 200});
    HWND b = Create(Popup, RECT{300, 100, 400, 200});
    SetActiveWindow(a);
    std::vector<std::pair<HWND, WPARAM>> hooked;
    // A WH_CALLWNDPROC hook sees each sent message before the window procedure does. The lambda
    // captures hooked by reference, so the hook is removed before the test returns.
    HHOOK hook = SetWindowsHookEx(
        WH_CALLWNDPROC,
        [&hooked](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
            if (sent->message == WM_ACTIVATEAPP)
                hooked.emplace_back(sent->hwnd, sent->wParam);
            // Passing the call down the chain lets the message still reach the window procedure
            // and Rec.
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    Rec.Log.clear();
    SetApplicationActive(false);
    EXPECT_FALSE(IsApplicationActive());
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    const auto apps = Rec.Of(WM_ACTIVATEAPP);
    // Two, because a and b are the only top-level windows this test made.
    ASSERT_EQ(apps.size(), 2u);
    for (const Received& r : apps)
        EXPECT_EQ(r.WParam, static_cast<WPARAM>(FALSE));
    // The hook saw the same two broadcasts, so the application message goes through the normal
    // send path.
    EXPECT_EQ(hooked.size(), 2u);
    // Deactivation reaches the active window before the application message.
    EXPECT_EQ(Activations(Rec).front(),
              std::make_tuple(a, static_cast<UINT>(WM_NCACTIVATE), static_cast<WPARAM>(FALSE)));

    // Activating a window while inactive makes the application active first.
    Rec.Log.clear();
    SetActiveWindow(b);
    EXPECT_TRUE(IsApplicationActive());
    const auto order = Activations(Rec);
    ASSERT_FALSE(order.empty());
    // The first activation message after becoming active is the application message, and the last
    // is b's WM_ACTIVATE.
    EXPECT_EQ(std::get<1>(order.front()), static_cast<UINT>(WM_ACTIVATEAPP));
    EXPECT_EQ(std::get<1>(order.back()), static_cast<UINT>(WM_ACTIVATE));
    EXPECT_EQ(GetActiveWindow(), b);
    UnhookWindowsHookEx(hook);
}

// Table-driven: every row shows a hidden pop-up while main is active. The activates column says
// whether that show call must take activation.
TEST_F(ActivationTest, ShowingWithoutActivationLeavesTheActiveWindowAlone)
{
    struct Row {
        const char* name;
        std::function<void(HWND)> show;
        bool activates;
    };
    const Row rows[] = {
        {"ShowNA", [](HWND w) { ShowWindow(w, SW_SHOWNA); }, false},
        {"ShowNoActivate", [](HWND w) { ShowWindow(w, SW_SHOWNOACTIVATE); }, false},
        {"SetWindowPosShowNoActivate",
         [](HWND w) { SetWindowPos(w, nullptr, 0, 0, 0, 0, KeepPlace | SWP_SHOWWINDOW | SWP_NOACTIVATE); }, false},
        {"Show", [](HWND w) { ShowWindow(w, SW_SHOW); }, true},
    };
    // Main is reactivated at the start of every row, so each row starts from the same active
    // window.
    HWND main = Create(Popup, RECT{100, 100, 200, 200});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetActiveWindow(main);
        // Created hidden, so the row's show call is the one that makes it visible.
        HWND shown = Create(WS_POPUP, RECT{300, 100, 400, 200});
        // Pumping before the clear keeps messages queued by creation out of the row's log.
        Pump();
        Rec.Log.clear();
        row.show(shown);
        Pump();
        EXPECT_TRUE(IsWindowVisible(shown));
        // The Qt widget must become visible too, not only the Win32 state.
        EXPECT_TRUE(GetWindowWidget(shown)->isVisible());
        EXPECT_EQ(GetActiveWindow(), row.activates ? shown : main);
        bool told = false;
        for (const Received& r : Rec.Of(WM_ACTIVATE))
            told = told || (r.Window == shown && LOWORD(r.WParam) != WA_INACTIVE);
        EXPECT_EQ(told, row.activates);
        // Hiding without activation gives nothing away either.
        SetWindowPos(shown, nullptr, 0, 0, 0, 0, KeepPlace | SWP_HIDEWINDOW | SWP_NOACTIVATE);
        EXPECT_FALSE(IsWindowVisible(shown));
        // Destroying the window lets the next row start with main as the only other window.
        DestroyWindow(shown);
        EXPECT_EQ(GetActiveWindow(), main);
    }
}

// When the active window goes away, activation moves to another window. An enabled, visible
// non-tool window is chosen over a tool window even if the tool window is higher. An owned window
// goes back to its owner instead.
TEST_F(ActivationTest, HidingTheActiveWindowHandsActivationOn)
{
    HWND normal = Create(Popup, RECT{100, 100, 200, 200});
    HWND tool = Create(Popup, RECT{300, 100, 400, 200}, nullptr, WS_EX_TOOLWINDOW);
    HWND leaving = Create(Popup, RECT{500, 100, 600, 200});
    SetActiveWindow(tool);
    // Z-order is now leaving, tool, normal from the top, so picking normal shows the preference
    // and not plain z-order.
    SetActiveWindow(leaving);  // the tool window is now above the normal one
    ShowWindow(leaving, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), normal);  // non-tool windows are preferred

    // An owned window hands activation back to its owner, tool window or not.
    CreateWindowInfo info;
    info.ClassName = "OvrelTest";
    info.Style = Popup;
    info.X = 320;
    info.Y = 120;
    info.Width = 40;
    info.Height = 40;
    info.Parent = tool;
    info.WindowProc = Rec.Proc();
    HWND owned = CreateWindowEx(info);
    SetActiveWindow(owned);
    ShowWindow(owned, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), tool);

    // A disabled or hidden window is never chosen; with none left, nothing is active.
    EnableWindow(normal, FALSE);
    ShowWindow(tool, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

// A hidden parent hides its children whatever their own style bits say. A minimised window cannot
// be hit and gives up activation, and restoring it brings both back.
TEST_F(ActivationTest, HiddenParentsAndMinimisedWindowsAreNotShownOrHit)
{
    HWND a = Create(Popup, RECT{100, 100, 200, 200});
    HWND inner = Create(Child, RECT{10, 10, 50, 50}, a);
    HWND b = Create(Popup, RECT{300, 100, 400, 200});
    ShowWindow(a, SW_HIDE);
    // inner keeps its own WS_VISIBLE bit. IsWindowVisible still returns false because an ancestor
    // is hidden.
    EXPECT_NE(GetWindowLongPtr(inner, GWL_STYLE) & WS_VISIBLE, 0);
    EXPECT_FALSE(IsWindowVisible(inner));
    // (120,120) lies inside inner (screen 110..150) and outside b, so with a hidden nothing is
    // there.
    EXPECT_EQ(WindowFromPoint(POINT{120, 120}), nullptr);
    ShowWindow(a, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(inner));
    EXPECT_EQ(WindowFromPoint(POINT{120, 120}), inner);
    // SW_SHOW also activates a.
    EXPECT_EQ(GetActiveWindow(), a);

    ShowWindow(a, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(a));
    // Minimising the active window hands activation to b, the only other candidate.
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(WindowFromPoint(POINT{120, 120}), nullptr);
    WINDOWPLACEMENT placement;
    ASSERT_TRUE(GetWindowPlacement(a, &placement));
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    // The placement keeps the rectangle from before the minimise, so a restore can return to it.
    EXPECT_EQ(placement.rcNormalPosition, RECT(100, 100, 200, 200));

    ShowWindow(a, SW_RESTORE);
    EXPECT_FALSE(IsIconic(a));
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(WindowFromPoint(POINT{120, 120}), inner);
}

// A pop-up created with another window as its parent is owned, not parented. The owner can be
// changed through GWL_HWNDPARENT, and destroying the current owner takes the owned window and its
// children with it.
TEST_F(RelationsTest, OwnedWindowsFollowTheirOwner)
{
    HWND owner = Create(Popup, RECT{100, 100, 200, 200});
    HWND other = Create(Popup, RECT{300, 100, 400, 200});
    HWND owned = Create(Popup, RECT{120, 120, 160, 160}, owner);
    HWND inner = Create(Child, RECT{0, 0, 10, 10}, owned);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    // For an owned pop-up, GetParent returns the owner, matching GW_OWNER.
    EXPECT_EQ(GetParent(owned), owner);  // a pop-up answers its owner
    EXPECT_EQ(GetWindowLongPtr(owned, GWL_HWNDPARENT), reinterpret_cast<LONG_PTR>(owner));
    // GA_PARENT ignores ownership, so an owned pop-up's real parent is the desktop.
    EXPECT_EQ(GetAncestor(owned, GA_PARENT), GetDesktopWindow());
    EXPECT_EQ(GetAncestor(inner, GA_ROOT), owned);
    // GA_ROOT climbs parents only and stops at the top-level window owned. GA_ROOTOWNER then
    // follows the owner link on to owner.
    EXPECT_EQ(GetAncestor(inner, GA_ROOTOWNER), owner);
    EXPECT_EQ(GetOwnedWindows(owner), std::vector<HWND>{owned});
    EXPECT_TRUE(GetOwnedWindows(other).empty());

    // On a pop-up, setting GWL_HWNDPARENT changes the owner. The owned lists of both windows
    // update, and visibility is unchanged.
    SetWindowLongPtr(owned, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(other));
    EXPECT_EQ(GetWindow(owned, GW_OWNER), other);
    EXPECT_EQ(GetOwnedWindows(other), std::vector<HWND>{owned});
    EXPECT_TRUE(GetOwnedWindows(owner).empty());
    EXPECT_TRUE(IsWindowVisible(owned));

    // Destroying the owner destroys what it owns, and tells each one.
    DestroyWindow(other);
    EXPECT_FALSE(IsWindow(owned));
    EXPECT_FALSE(IsWindow(inner));
    EXPECT_TRUE(IsWindow(owner));
    bool ownedDestroyed = false;
    for (const Received& r : Rec.Of(WM_DESTROY))
        ownedDestroyed = ownedDestroyed || r.Window == owned;
    EXPECT_TRUE(ownedDestroyed);
}

// Owned windows sit directly above their owner in owner order: dropDown over floating over form.
// Moving the owner to the top carries them along unless SWP_NOOWNERZORDER is given.
TEST_F(RelationsTest, OwnedWindowsStayAboveTheirOwner)
{
    HWND form = Create(Popup, RECT{100, 100, 400, 300});
    HWND floating = Create(Popup, RECT{150, 150, 250, 250}, form);
    HWND dropDown = Create(Popup, RECT{160, 160, 200, 200}, floating);
    HWND other = Create(Popup, RECT{500, 100, 600, 200});
    SetActiveWindow(other);
    // Activating the owner raises what it owns with it, and keeps it on top.
    SetActiveWindow(form);
    EXPECT_EQ(GetTopLevelWindows(), (std::vector<HWND>{dropDown, floating, form, other}));
    EXPECT_EQ(WindowFromPoint(POINT{170, 170}), dropDown);
    // (240,240) is inside floating (150..250) but outside dropDown (160..200), so floating is hit
    // there.
    EXPECT_EQ(WindowFromPoint(POINT{240, 240}), floating);
    // After other is raised, moving form to the top with SWP_NOACTIVATE must still lift floating
    // and dropDown above it.
    BringWindowToTop(other);
    SetWindowPos(form, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetTopLevelWindows(), (std::vector<HWND>{dropDown, floating, form, other}));
    // Unless the move says otherwise.
    SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(form, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    EXPECT_EQ(GetTopLevelWindows(), (std::vector<HWND>{form, other, dropDown, floating}));
}

// Table-driven check of the QWidget chosen for each kind of window. Unframed pop-ups become
// frameless Qt::Tool windows, WS_EX_TOPMOST adds the stays-on-top hint, WS_EX_TOOLWINDOW gives a
// framed Qt::Tool, and a child becomes an embedded widget.
TEST_F(RelationsTest, EachKindOfWindowGetsTheWidgetItNeeds)
{
    HWND form = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{50, 50, 450, 350});
    struct Row {
        const char* name;
        DWORD style;
        DWORD exStyle;
        HWND parent;
        bool topLevel;
        bool frameless;
        bool tool;
        bool staysOnTop;
    };
    // The FramedForm row uses style 0 as a marker for checking the framed form built above instead
    // of creating a new window.
    const Row rows[] = {
        {"FramedForm", 0, 0, nullptr, true, false, false, false},  // the form above; style unused
        {"Popup", Popup, 0, nullptr, true, true, true, false},
        {"TopmostPopup", Popup, WS_EX_TOPMOST, nullptr, true, true, true, true},
        {"FramedToolWindow", WS_CAPTION | WS_VISIBLE, WS_EX_TOOLWINDOW, nullptr, true, false, true, false},
        {"Child", Child, 0, form, false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HWND w = row.style == 0 ? form : Create(row.style, RECT{60, 60, 160, 160}, row.parent, row.exStyle);
        QWidget* widget = GetWindowWidget(w);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->isVisible());
        EXPECT_EQ(widget->isWindow(), row.topLevel);
        // A child is not a Qt window: its widget's parent is the parent window's widget, and
        // window flags do not apply to it.
        if (!row.topLevel) {
            EXPECT_EQ(widget->parentWidget(), GetWindowWidget(row.parent));
            continue;
        }
        const Qt::WindowFlags flags = widget->windowFlags();
        EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), row.frameless);
        EXPECT_EQ(widget->windowType() == Qt::Tool, row.tool);
        EXPECT_EQ(flags.testFlag(Qt::WindowStaysOnTopHint), row.staysOnTop);
        // Frameless windows never take activation from Qt; a framed form is ours to activate.
        EXPECT_EQ(widget->testAttribute(Qt::WA_ShowWithoutActivating), row.frameless);
    }
    // The window manager draws a framed form's frame: the whole window is client.
    RECT formRect;
    GetWindowRect(form, &formRect);
    // The form is 400 by 300 (450-50, 350-50), so the expected client inset is RECT(0, 0, 400,
    // 300).
    EXPECT_EQ(GetClientInset(form), RECT(0, 0, formRect.right - formRect.left, formRect.bottom - formRect.top));
}

// SetParent(nullptr) turns a child into a visible, frameless top-level window placed in screen
// coordinates. SetParent back to the form re-embeds it, and the form owns its lifetime again.
TEST_F(RelationsTest, AChildTakenOffItsParentBecomesAFramelessTopLevelWindow)
{
    HWND form = Create(Popup, RECT{100, 100, 400, 300});
    HWND panel = Create(Child | WS_BORDER, RECT{10, 10, 110, 60}, form);
    // SetParent returns the previous parent: the form here, and the desktop when a top-level
    // window is re-parented later.
    EXPECT_EQ(SetParent(panel, nullptr), form);
    EXPECT_TRUE(IsWindow(panel));
    EXPECT_TRUE(IsWindowVisible(panel));
    EXPECT_TRUE(GetChildWindows(form).empty());
    const std::vector<HWND> tops = GetTopLevelWindows();
    EXPECT_NE(std::find(tops.begin(), tops.end(), panel), tops.end());
    QWidget* widget = GetWindowWidget(panel);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isWindow());
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(widget->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Its position is now on the screen; the border stays emulated.
    SetWindowPos(panel, nullptr, 500, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The panel now covers 500..600 by 400..450 on screen, so (550,420) hits it directly.
    EXPECT_EQ(WindowFromPoint(POINT{550, 420}), panel);
    // The panel is 100 by 50 with WS_BORDER, and a one-pixel border on each side leaves the client
    // at (1,1)-(99,49).
    EXPECT_EQ(GetClientInset(panel), RECT(1, 1, 99, 49));

    EXPECT_EQ(SetParent(panel, form), GetDesktopWindow());
    EXPECT_EQ(GetChildWindows(form), std::vector<HWND>{panel});
    EXPECT_EQ(GetWindowWidget(panel)->parentWidget(), GetWindowWidget(form));
    EXPECT_TRUE(IsWindowVisible(panel));
    // Destroying the old parent now takes the panel with it.
    DestroyWindow(form);
    EXPECT_FALSE(IsWindow(panel));
}

TEST_F(RelationsTest, ATopLevelWindowsTextIsItsTitleFromTheStart)
{
    // The title given at creation is the widget's window title straight away, and SetWindowText
    // keeps it in step.
    HWND form = CreateWindowEx(0, "OvrelTest", "Named at birth", Popup, 100, 100, 300, 200, nullptr);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(GetWindowWidget(form)->windowTitle(), "Named at birth");
    SetWindowText(form, "Renamed");
    EXPECT_EQ(GetWindowWidget(form)->windowTitle(), "Renamed");
    HWND panel = CreateWindowEx(0, "OvrelTest", "Panel", Child, 10, 10, 100, 50, form);
    // The child's creation text was not a window title while it was embedded. Detaching it makes
    // that text the title.
    SetParent(panel, nullptr);
    EXPECT_EQ(GetWindowWidget(panel)->windowTitle(), "Panel") << "once it is a window of its own";
}

// New children stack on top of older siblings, and the GetWindow relations follow the same order.
// SetWindowPos can move a sibling to the top, to the bottom or below a chosen sibling, and
// hit-testing follows the order.
TEST_F(RelationsTest, SiblingsStackNewestOnTopAndSetWindowPosReordersThem)
{
    HWND top = Create(Popup, RECT{100, 100, 300, 300});
    HWND c1 = Create(Child, RECT{0, 0, 50, 50}, top);
    HWND c2 = Create(Child, RECT{0, 0, 50, 50}, top);
    HWND c3 = Create(Child, RECT{0, 0, 50, 50}, top);
    EXPECT_EQ(GetChildWindows(top), (std::vector<HWND>{c3, c2, c1}));
    EXPECT_EQ(GetWindow(top, GW_CHILD), c3);
    EXPECT_EQ(GetWindow(c3, GW_HWNDNEXT), c2);
    EXPECT_EQ(GetWindow(c1, GW_HWNDPREV), c2);
    EXPECT_EQ(GetWindow(c2, GW_HWNDLAST), c1);
    // (110,110) lies in all three children, which overlap at 0..50 in the parent, so the topmost
    // sibling wins.
    EXPECT_EQ(WindowFromPoint(POINT{110, 110}), c3);

    struct Row {
        const char* name;
        HWND moved;
        HWND insertAfter;
        std::vector<HWND> order;
    };
    // Rows build on each other. From c3, c2, c1: c1 to top gives c1,c3,c2; c3 to bottom gives
    // c1,c2,c3; c1 below c2 gives c2,c1,c3; c2 below c3 gives c1,c3,c2; then SWP_NOZORDER leaves
    // that order alone.
    const Row rows[] = {
        {"ToTheTop", c1, HWND_TOP, {c1, c3, c2}},
        {"ToTheBottom", c3, HWND_BOTTOM, {c1, c2, c3}},
        {"BelowASibling", c1, c2, {c2, c1, c3}},
        {"BelowTheLast", c2, c3, {c1, c3, c2}},
        {"ZOrderFlagIgnoresInsertAfter", c2, HWND_TOP, {c1, c3, c2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Only the last row adds SWP_NOZORDER, chosen by its name, so its HWND_TOP must be
        // ignored.
        const UINT keepOrder = std::string(row.name) == "ZOrderFlagIgnoresInsertAfter" ? SWP_NOZORDER : 0u;
        ASSERT_TRUE(SetWindowPos(row.moved, row.insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | keepOrder));
        EXPECT_EQ(GetChildWindows(top), row.order);
        EXPECT_EQ(WindowFromPoint(POINT{110, 110}), row.order.front());
    }
}

// Topmost windows form a band above all others. Activation, BringWindowToTop and insert-after
// requests move a window only within its own band, and HWND_TOPMOST or HWND_NOTOPMOST moves it
// between bands.
TEST_F(RelationsTest, TopmostWindowsStayAboveTheOthers)
{
    HWND pinned = Create(Popup, RECT{100, 100, 200, 200}, nullptr, WS_EX_TOPMOST);
    HWND normal = Create(Popup, RECT{100, 100, 200, 200});
    HWND other = Create(Popup, RECT{100, 100, 200, 200});
    // Activation raises a window, but not above the topmost band.
    SetActiveWindow(normal);
    // normal rises to the top of the normal band but stays under pinned. All three share one
    // rectangle, so the hit goes to pinned.
    EXPECT_EQ(GetTopLevelWindows(), (std::vector<HWND>{pinned, normal, other}));
    EXPECT_EQ(WindowFromPoint(POINT{150, 150}), pinned);
    BringWindowToTop(other);
    EXPECT_EQ(GetTopLevelWindows(), (std::vector<HWND>{pinned, other, normal}));
    // Inserting below a window of the other band keeps the band.
    SetWindowPos(pinned, normal, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetTopLevelWindows().front(), pinned);

    // HWND_TOPMOST sets WS_EX_TOPMOST on normal and puts it at the top of the topmost band, above
    // pinned.
    SetWindowPos(normal, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_NE(GetWindowLongPtr(normal, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(GetTopLevelWindows(), (std::vector<HWND>{normal, pinned, other}));
    // Leaving the band clears the flag and puts pinned at the top of the normal band, so the
    // listed order stays the same.
    SetWindowPos(pinned, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindowLongPtr(pinned, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(GetTopLevelWindows(), (std::vector<HWND>{normal, pinned, other}));
    EXPECT_EQ(WindowFromPoint(POINT{150, 150}), normal);
}

// What WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED carried, copied while the records are alive.
struct PosLog {
    std::vector<WINDOWPOS> Changing;
    std::vector<WINDOWPOS> Changed;
};

// The window procedure may edit the request in WM_WINDOWPOSCHANGING, and the edit decides the
// result. The request was x=27 and cy=60; after snapping x and forcing cy, WM_WINDOWPOSCHANGED
// reports (20,15) with size 80 by 30.
TEST_F(WindowPosTest, ChangingMayAlterTheRequestAndChangedReportsTheResult)
{
    HWND top = Create(Popup, RECT{100, 100, 300, 250});
    HWND inner = Create(Child | WS_BORDER, RECT{10, 10, 60, 50}, top);
    PosLog log;
    // The callback returns std::nullopt in every case, so it only reads or edits the WINDOWPOS and
    // supplies no result of its own.
    Rec.OnMessage = [&log, inner](HWND w, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (w != inner)
            return std::nullopt;
        auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
        if (m == WM_WINDOWPOSCHANGING) {
            log.Changing.push_back(*pos);
            // 27 - 27 % 10 = 20. A negative x would snap towards zero, since % keeps the sign of
            // x.
            pos->x -= pos->x % 10;  // snap to a grid of 10
            pos->cy = 30;
        } else if (m == WM_WINDOWPOSCHANGED) {
            log.Changed.push_back(*pos);
        }
        return std::nullopt;
    };
    Rec.Log.clear();
    ASSERT_TRUE(SetWindowPos(inner, nullptr, 27, 15, 80, 60, SWP_NOZORDER | SWP_NOACTIVATE));
    ASSERT_EQ(log.Changing.size(), 1u);
    EXPECT_EQ(log.Changing[0].x, 27);
    EXPECT_EQ(log.Changing[0].cx, 80);
    ASSERT_EQ(log.Changed.size(), 1u);
    const WINDOWPOS& done = log.Changed[0];
    EXPECT_EQ(done.hwnd, inner);
    EXPECT_EQ(RECT(done.x, done.y, done.x + done.cx, done.y + done.cy), RECT(20, 15, 100, 45));
    EXPECT_EQ(done.flags & (SWP_NOMOVE | SWP_NOSIZE), 0u);
    RECT r;
    GetWindowRect(inner, &r);
    // top has no border, so its client starts at screen (100,100), and the child's
    // (20,15)-(100,45) lands at (120,115)-(200,145).
    EXPECT_EQ(r, RECT(120, 115, 200, 145));
    // The default handler of the change reports the client origin in the parent and the client size.
    EXPECT_EQ(Rec.Sequence({WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    // With inner's one-pixel border, the client origin in the parent is (21,16), and the client
    // size is 80-2 by 30-2, that is 78 by 28.
    EXPECT_EQ(Rec.Of(WM_MOVE)[0].LParam, MAKELPARAM(21, 16));
    EXPECT_EQ(Rec.Of(WM_SIZE)[0].LParam, MAKELPARAM(78, 28));
}

// Table-driven check of which messages a SetWindowPos call sends, and which flags
// WM_WINDOWPOSCHANGED reports, for each kind of request.
TEST_F(WindowPosTest, FlagsDecideWhichMessagesFollow)
{
    HWND top = Create(Popup, RECT{100, 100, 300, 250});
    HWND inner = Create(Child, RECT{10, 10, 60, 50}, top);
    struct Row {
        const char* name;
        int x, y, cx, cy;
        UINT flags;
        std::vector<UINT> messages;
        UINT reported;  // flags of WM_WINDOWPOSCHANGED that must be set
    };
    // Rows run in order on the same window, which starts at (10,10) with size 50 by 40. SamePlace
    // asks for the place the two rows before it already set, (30,30) and 70 by 70, so nothing
    // moves and both NOMOVE and NOSIZE are reported.
    const Row rows[] = {
        {"Move",
         20,
         20,
         0,
         0,
         SWP_NOSIZE | SWP_NOZORDER,
         {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE},
         SWP_NOSIZE},
        {"Size",
         0,
         0,
         70,
         70,
         SWP_NOMOVE | SWP_NOZORDER,
         {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE},
         SWP_NOMOVE},
        {"NoSendChanging",
         30,
         30,
         0,
         0,
         SWP_NOSIZE | SWP_NOZORDER | SWP_NOSENDCHANGING,
         {WM_WINDOWPOSCHANGED, WM_MOVE},
         SWP_NOSIZE},
        {"FrameChanged",
         0,
         0,
         0,
         0,
         KeepPlace | SWP_NOACTIVATE | SWP_FRAMECHANGED,
         {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED},
         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE},
        {"SamePlace",
         30,
         30,
         70,
         70,
         SWP_NOZORDER,
         {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED},
         SWP_NOMOVE | SWP_NOSIZE},
    };
    PosLog log;
    Rec.OnMessage = [&log](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (m == WM_WINDOWPOSCHANGED)
            log.Changed.push_back(*reinterpret_cast<const WINDOWPOS*>(lp));
        return std::nullopt;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rec.Log.clear();
        log.Changed.clear();
        ASSERT_TRUE(SetWindowPos(inner, nullptr, row.x, row.y, row.cx, row.cy, row.flags));
        EXPECT_EQ(Rec.Sequence({WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
                  row.messages);
        ASSERT_EQ(log.Changed.size(), 1u);
        // Only the listed bits are required; other flags in the report may also be set.
        EXPECT_EQ(log.Changed[0].flags & row.reported, row.reported);
    }
}

// SWP_NOREDRAW shows the window without leaving anything to paint, while a plain show leaves an
// update region.
TEST_F(WindowPosTest, ShowingWithoutRedrawLeavesTheDrawingToTheCaller)
{
    HWND plain = Create(WS_POPUP, RECT{100, 100, 200, 200});
    HWND quiet = Create(WS_POPUP, RECT{300, 100, 400, 200});
    // The queue is pumped before the two show calls, so the update regions checked below come only
    // from those calls.
    Pump();
    ASSERT_TRUE(SetWindowPos(plain, nullptr, 0, 0, 0, 0, KeepPlace | SWP_NOACTIVATE | SWP_SHOWWINDOW));
    ASSERT_TRUE(SetWindowPos(quiet, nullptr, 0, 0, 0, 0, KeepPlace | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_SHOWWINDOW));
    EXPECT_TRUE(IsWindowVisible(quiet));
    RECT update;
    // GetUpdateRect returns nonzero when the window has an update region.
    EXPECT_TRUE(GetUpdateRect(plain, &update, FALSE));
    EXPECT_FALSE(GetUpdateRect(quiet, &update, FALSE));
}

// ShowWindow routes through the position change, so a WH_CALLWNDPROC hook sees SWP_SHOWWINDOW and
// then SWP_HIDEWINDOW in WM_WINDOWPOSCHANGED.
TEST_F(WindowPosTest, HooksSeeShowingAndHidingInTheChangeMessage)
{
    HWND w = Create(WS_POPUP, RECT{100, 100, 200, 200});
    std::vector<UINT> seen;
    HHOOK hook = SetWindowsHookEx(
        WH_CALLWNDPROC,
        [&seen, w](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
            if (sent->hwnd == w && sent->message == WM_WINDOWPOSCHANGED)
                seen.push_back(reinterpret_cast<const WINDOWPOS*>(sent->lParam)->flags &
                               (SWP_SHOWWINDOW | SWP_HIDEWINDOW));
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    ShowWindow(w, SW_SHOWNA);
    ShowWindow(w, SW_HIDE);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(seen, (std::vector<UINT>{SWP_SHOWWINDOW, SWP_HIDEWINDOW}));
}

// When Qt moves and resizes the widget, the window is only told afterwards: WM_WINDOWPOSCHANGED
// comes first, there is no WM_WINDOWPOSCHANGING, and WM_MOVE and WM_SIZE follow.
TEST_F(WindowPosTest, AMoveByTheWindowManagerIsOnlyReported)
{
    HWND w = Create(Popup, RECT{100, 100, 300, 250});
    Pump();
    Rec.Log.clear();
    GetWindowWidget(w)->setGeometry(400, 300, 250, 150);
    ProcessQtEvents();
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r, RECT(400, 300, 650, 450));
    const auto seen = Rec.Sequence({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE});
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), static_cast<UINT>(WM_WINDOWPOSCHANGED));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_WINDOWPOSCHANGING), 0);
    EXPECT_NE(std::find(seen.begin(), seen.end(), WM_MOVE), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), WM_SIZE), seen.end());
    RECT client;
    GetClientRect(w, &client);
    // The pop-up has no border, so its client is the full 250 by 150.
    EXPECT_EQ(client, RECT(0, 0, 250, 150));
}

// What a change of show state sent: the flags of each WM_WINDOWPOSCHANGED and each WM_SIZE (kind, size).
struct StateLog {
    std::vector<UINT> Changed;
    std::vector<std::pair<WPARAM, LPARAM>> Sizes;
};

// Replaces Rec.OnMessage with a recorder writing into log, so log must stay alive for as long as
// the callback can run.
void RecordStateChanges(Recorder& rec, StateLog& log)
{
    rec.OnMessage = [&log](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
        if (m == WM_WINDOWPOSCHANGED)
            log.Changed.push_back(reinterpret_cast<const WINDOWPOS*>(lp)->flags);
        else if (m == WM_SIZE)
            log.Sizes.emplace_back(wp, lp);
        return std::nullopt;
    };
}

// Changes of show state are offered with WM_WINDOWPOSCHANGING and then reported with
// SWP_STATECHANGED and SWP_FRAMECHANGED, followed by a WM_SIZE of the matching kind. A command
// that leaves the state as it is sends nothing.
TEST_F(WindowPosTest, MinimisingAndRestoringAreToldAsAPositionChangeWithTheNewState)
{
    HWND w = Create(Popup, RECT{100, 100, 300, 250});
    HWND hidden = Create(WS_POPUP, RECT{400, 100, 500, 200});
    constexpr UINT State = SWP_STATECHANGED | SWP_FRAMECHANGED;
    // w's client is 300-100 by 250-100. A restore reports this size, and a minimise reports zero.
    const LPARAM client = MAKELPARAM(200, 150);
    struct Row {
        const char* name;
        HWND window;
        int command;
        bool iconic;
        std::vector<UINT> changed;  // the flags each change must carry
        std::vector<std::pair<WPARAM, LPARAM>> sizes;
    };
    // Rows run in order on w. A command of -1 means minimising through WM_SYSCOMMAND SC_MINIMIZE
    // instead of ShowWindow. The last row shows the hidden window straight into the minimised
    // state, which must also carry SWP_SHOWWINDOW.
    const Row rows[] = {
        {"minimise", w, SW_MINIMIZE, true, {State}, {{SIZE_MINIMIZED, 0}}},
        {"minimised again", w, SW_SHOWMINNOACTIVE, true, {}, {}},
        {"restore", w, SW_RESTORE, false, {State}, {{SIZE_RESTORED, client}}},
        {"restored again", w, SW_RESTORE, false, {}, {}},
        {"minimise by the system command", w, -1, true, {State}, {{SIZE_MINIMIZED, 0}}},
        {"shown normal", w, SW_SHOWNORMAL, false, {State}, {{SIZE_RESTORED, client}}},
        {"hidden window shown minimised",
         hidden,
         SW_SHOWMINNOACTIVE,
         true,
         {State | SWP_SHOWWINDOW},
         {{SIZE_MINIMIZED, 0}}},
    };
    StateLog log;
    RecordStateChanges(Rec, log);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rec.Log.clear();
        // Resetting the log keeps each row's checks to its own messages.
        log = StateLog{};
        if (row.command < 0)
            SendMessage(row.window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        else
            ShowWindow(row.window, row.command);
        EXPECT_EQ(IsIconic(row.window) != FALSE, row.iconic);
        ASSERT_EQ(log.Changed.size(), row.changed.size());
        for (std::size_t i = 0; i < row.changed.size(); ++i)
            EXPECT_EQ(log.Changed[i] & row.changed[i], row.changed[i]);
        EXPECT_EQ(log.Sizes, row.sizes);
        if (!row.changed.empty()) {
            // Unlike a move made by the window manager, a state change requested here is offered
            // first with WM_WINDOWPOSCHANGING.
            EXPECT_EQ(Rec.Sequence({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE}).front(),
                      static_cast<UINT>(WM_WINDOWPOSCHANGING));
        }
    }
    RECT r;
    GetWindowRect(w, &r);
    // Minimising and restoring left the window's rectangle where it was.
    EXPECT_EQ(r, RECT(100, 100, 300, 250));  // the state changed, the place did not
}

// Minimising and restoring through Qt window states must reach the window as SWP_STATECHANGED
// changes that hooks see, with WM_SIZE reporting minimised and then the restored 200 by 150
// client.
TEST_F(WindowPosTest, MinimisingByTheWindowManagerIsToldAndHooksSeeIt)
{
    HWND w = Create(Popup, RECT{100, 100, 300, 250});
    Pump();
    std::vector<UINT> hooked;
    HHOOK hook = SetWindowsHookEx(
        WH_CALLWNDPROC,
        [&hooked, w](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
            if (sent->hwnd == w && sent->message == WM_WINDOWPOSCHANGED)
                hooked.push_back(reinterpret_cast<const WINDOWPOS*>(sent->lParam)->flags & SWP_STATECHANGED);
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    StateLog log;
    RecordStateChanges(Rec, log);
    QWidget* widget = GetWindowWidget(w);
    widget->setWindowState(widget->windowState() | Qt::WindowMinimized);
    ProcessQtEvents();
    EXPECT_TRUE(IsIconic(w));
    widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
    ProcessQtEvents();
    UnhookWindowsHookEx(hook);
    EXPECT_FALSE(IsIconic(w));
    EXPECT_EQ(hooked, (std::vector<UINT>{SWP_STATECHANGED, SWP_STATECHANGED}));
    EXPECT_EQ(log.Sizes,
              (std::vector<std::pair<WPARAM, LPARAM>>{{SIZE_MINIMIZED, 0}, {SIZE_RESTORED, MAKELPARAM(200, 150)}}));
}

// A WH_CBT HCBT_DESTROYWND hook runs before any destroy message. WM_DESTROY then goes from parent
// to child, and WM_NCDESTROY from child to parent.
TEST_F(WindowPosTest, DestroyObserversRunBeforeTheWindowIsTold)
{
    HWND top = Create(Popup, RECT{100, 100, 300, 250});
    HWND inner = Create(Child, RECT{10, 10, 60, 50}, top);
    std::vector<std::pair<HWND, UINT>> order;
    HHOOK hook = SetWindowsHookEx(
        WH_CBT,
        [&order](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (code == HCBT_DESTROYWND)
                order.emplace_back(reinterpret_cast<HWND>(wParam), 0u);
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    Rec.OnMessage = [&order](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_DESTROY || m == WM_NCDESTROY)
            order.emplace_back(w, m);
        return std::nullopt;
    };
    DestroyWindow(top);
    UnhookWindowsHookEx(hook);
    ASSERT_FALSE(order.empty());
    // The first entry must be the hook call for top, before either window has had a destroy
    // message.
    EXPECT_EQ(order.front(), std::make_pair(top, 0u));
    // WM_DESTROY parent first, WM_NCDESTROY children first.
    std::vector<std::pair<HWND, UINT>> told(order.begin() + 1, order.end());
    // Any hook call for inner is dropped as well, leaving only the messages the windows received.
    told.erase(std::remove_if(told.begin(), told.end(), [](const auto& e) { return e.second == 0; }), told.end());
    const std::vector<std::pair<HWND, UINT>> expected{
        {top, WM_DESTROY}, {inner, WM_DESTROY}, {inner, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(told, expected);
}

// A message-only window, made by passing HWND_MESSAGE as parent, has no widget or image. It never
// becomes visible, listed, hit, active or focused, yet still receives sent, posted and timer
// messages.
TEST_F(MessageOnlyTest, AMessageOnlyWindowTakesMessagesButIsNeverShownOrHit)
{
    HWND visible = Create(Popup, RECT{0, 0, 500, 500});
    HWND w = Create(WS_POPUP | WS_VISIBLE, RECT{0, 0, 500, 500}, HWND_MESSAGE);
    ASSERT_TRUE(IsWindow(w));
    EXPECT_EQ(GetWindowWidget(w), nullptr);
    EXPECT_EQ(GetWindowImage(w), nullptr);
    ShowWindow(w, SW_SHOW);
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(GetTopLevelWindows(), std::vector<HWND>{visible});
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), visible);
    // Both calls refuse the message-only window, return null and leave the visible window active
    // and focused.
    EXPECT_EQ(SetActiveWindow(w), nullptr);
    EXPECT_EQ(GetActiveWindow(), visible);
    EXPECT_EQ(SetFocus(w), nullptr);
    EXPECT_EQ(GetFocus(), visible);

    // It is reached by posts, sends and timers like any window.
    Rec.Log.clear();
    // The send is delivered at once and the post waits for Pump, so WM_USER + 2 is logged before
    // WM_USER + 1. The timer fires only after the fake clock has moved the full 50 and the queue
    // is pumped.
    PostMessage(w, WM_USER + 1, 7, 8);
    EXPECT_EQ(SendMessage(w, WM_USER + 2, 0, 0), 0);
    SetTimer(w, 5, 50);
    FakeClock.Advance(50);
    Pump();
    KillTimer(w, 5);
    std::vector<UINT> got;
    for (const Received& r : Rec.Log) {
        if (r.Window == w)
            got.push_back(r.Message);
    }
    EXPECT_EQ(got, (std::vector<UINT>{WM_USER + 2, WM_USER + 1, WM_TIMER}));
    // Whatever the first WM_PAINT was sent to, it was not the message-only window.
    EXPECT_TRUE(Rec.Of(WM_PAINT).empty() || Rec.Of(WM_PAINT)[0].Window != w);
    EXPECT_TRUE(DestroyWindow(w));
    EXPECT_FALSE(IsWindow(w));
}

// Application activation and system colour changes are broadcast to message-only windows as well
// as visible top-level ones.
TEST_F(MessageOnlyTest, HiddenWindowsHearApplicationAndSystemBroadcasts)
{
    HWND top = Create(Popup, RECT{100, 100, 200, 200});
    HWND hidden = Create(0, RECT{}, HWND_MESSAGE);
    SystemTableOverride keep;  // puts the colours back
    // Collects, in order, the WParam of every instance of message that reached w.
    auto heard = [this](HWND w, UINT message) {
        std::vector<WPARAM> out;
        for (const Received& r : Rec.Of(message)) {
            if (r.Window == w)
                out.push_back(r.WParam);
        }
        return out;
    };
    Rec.Log.clear();
    // Deactivating and then reactivating should give each window WM_ACTIVATEAPP with FALSE and
    // then TRUE.
    SetApplicationActive(false);
    SetApplicationActive(true);
    const int index = COLOR_BTNFACE;
    const COLORREF colour = 0x00123456;
    // Changing one system colour must send exactly one WM_SYSCOLORCHANGE to each window.
    SetSysColors(1, &index, &colour);
    for (HWND w : {top, hidden}) {
        SCOPED_TRACE(w == top ? "TopLevel" : "MessageOnly");
        EXPECT_EQ(heard(w, WM_ACTIVATEAPP), (std::vector<WPARAM>{FALSE, TRUE}));
        EXPECT_EQ(heard(w, WM_SYSCOLORCHANGE).size(), 1u);
    }
}

// The fixture provides two screens: the primary at (0,0)-(1024,768) and a second starting at
// x=1024. Lookups by point, rectangle and window return the screen hit, the screen with the
// largest overlap, or the default the flags choose when nothing is hit.
TEST_F(MonitorTest, PointsAndRectanglesFindTheirMonitor)
{
    const HMONITOR primary = MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONULL);
    const HMONITOR second = MonitorFromPoint(POINT{1500, 500}, MONITOR_DEFAULTTONULL);
    ASSERT_NE(primary, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(primary, second);
    struct PointRow {
        const char* name;
        POINT point;
        DWORD flags;
        HMONITOR expected;
    };
    // (500,900) is below the primary and outside the second. (1500,1500) is below the second and
    // outside both, so DEFAULTTOPRIMARY gives the primary. (1024,0) belongs to the second because
    // a screen's right edge is exclusive.
    const PointRow points[] = {
        {"LeftOfEverythingNearest", POINT{-100, 300}, MONITOR_DEFAULTTONEAREST, primary},
        {"BelowTheSecondNearest", POINT{2000, 1500}, MONITOR_DEFAULTTONEAREST, second},
        {"BelowThePrimaryToNull", POINT{500, 900}, MONITOR_DEFAULTTONULL, nullptr},
        {"BelowThePrimaryToPrimary", POINT{1500, 1500}, MONITOR_DEFAULTTOPRIMARY, primary},
        {"FirstPixelOfTheSecond", POINT{1024, 0}, MONITOR_DEFAULTTONULL, second},
    };
    for (const PointRow& row : points) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MonitorFromPoint(row.point, row.flags), row.expected);
    }
    struct RectRow {
        const char* name;
        RECT rect;
        DWORD flags;
        HMONITOR expected;
    };
    // 1000..1200 puts 24 pixels on the primary and 176 on the second. 900..1050 puts 124 on the
    // primary and 26 on the second, so the larger overlap decides.
    const RectRow rects[] = {
        {"MostlyOnTheSecond", RECT{1000, 100, 1200, 200}, MONITOR_DEFAULTTONULL, second},
        {"MostlyOnThePrimary", RECT{900, 100, 1050, 200}, MONITOR_DEFAULTTONULL, primary},
        {"OffEveryScreenToNull", RECT{-500, -500, -400, -400}, MONITOR_DEFAULTTONULL, nullptr},
        {"OffEveryScreenNearest", RECT{3000, 100, 3100, 200}, MONITOR_DEFAULTTONEAREST, second},
    };
    for (const RectRow& row : rects) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MonitorFromRect(&row.rect, row.flags), row.expected);
    }
    HWND w = Create(Popup, RECT{1100, 100, 1300, 300});
    // The window spans 1100..1300, entirely on the second screen.
    EXPECT_EQ(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), second);

    MONITORINFO info;
    ASSERT_TRUE(GetMonitorInfo(primary, &info));
    EXPECT_EQ(info.rcMonitor, RECT(0, 0, 1024, 768));
    // The primary's work area ends at 728, 40 pixels short of the screen, while its monitor
    // rectangle stays 768 high.
    EXPECT_EQ(info.rcWork, RECT(0, 0, 1024, 728));
    EXPECT_EQ(info.dwFlags & MONITORINFOF_PRIMARY, MONITORINFOF_PRIMARY);
    ASSERT_TRUE(GetMonitorInfo(second, &info));
    EXPECT_EQ(info.rcWork, RECT(1024, 0, 2304, 1024));
    EXPECT_EQ(info.dwFlags & MONITORINFOF_PRIMARY, 0u);
    EXPECT_FALSE(GetMonitorInfo(nullptr, &info));

    // The system tables answer from the same screens.
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work, RECT(0, 0, 1024, 728));
}

// ClampRectToWorkArea keeps a rectangle's size and shifts it into the work area of the screen
// nearest to it, cutting only a dimension larger than that work area. SetWindowPlacement applies
// the same rule to the normal position.
TEST_F(MonitorTest, RectanglesAndPlacementsAreKeptOnAWorkArea)
{
    struct Row {
        const char* name;
        RECT in;
        RECT out;
    };
    // Traces: bottom 760 is 32 past 728, giving 668..728. A left edge of -150 shifts by +150. A
    // right edge of 2400 is 96 past 2304. A height of 1000 is cut to 0..728. (5000,5000) is
    // nearest the second, so it lands in that screen's bottom-right corner.
    const Row rows[] = {
        {"Inside", RECT{100, 100, 300, 300}, RECT{100, 100, 300, 300}},
        {"UnderTheTaskBar", RECT{100, 700, 300, 760}, RECT{100, 668, 300, 728}},
        {"OffTheLeft", RECT{-150, 10, 50, 110}, RECT{0, 10, 200, 110}},
        {"OffTheRightOfTheSecond", RECT{2200, 10, 2400, 110}, RECT{2104, 10, 2304, 110}},
        {"TallerThanTheWorkArea", RECT{10, 10, 110, 1010}, RECT{10, 0, 110, 728}},
        {"FarAwayGoesToTheNearest", RECT{5000, 5000, 5100, 5100}, RECT{2204, 924, 2304, 1024}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ClampRectToWorkArea(row.in), row.out);
    }

    HWND w = Create(Popup, RECT{100, 100, 300, 300});
    WINDOWPLACEMENT placement;
    // A minimised placement with a normal rectangle off the left of the screen. After the call the
    // window is not iconic and reads back as SW_SHOWNORMAL at the clamped rectangle.
    placement.showCmd = SW_SHOWMINIMIZED;
    placement.rcNormalPosition = RECT{-400, 100, -200, 300};
    ASSERT_TRUE(SetWindowPlacement(w, &placement));
    EXPECT_FALSE(IsIconic(w));
    WINDOWPLACEMENT back;
    ASSERT_TRUE(GetWindowPlacement(w, &back));
    // 44 is the size of a WINDOWPLACEMENT structure, which GetWindowPlacement writes into length.
    EXPECT_EQ(back.length, 44u);
    EXPECT_EQ(back.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    // -400..-200 is shifted right by 400 onto the primary's work area, keeping its 200-pixel
    // width.
    EXPECT_EQ(back.rcNormalPosition, RECT(0, 100, 200, 300));
}

}  // namespace
}  // namespace ovrel::ui::test
