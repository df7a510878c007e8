/*
 * Checks how mouse and keyboard input is routed to windows and how much of that routing is visible
 * afterwards. Input is posted with PostMouseInput and PostKeyInput, or sent as Qt events to a
 * window's widget. Pump then dispatches the queue, and the recorder Rec logs the messages each
 * window receives so that assertions can filter them with Rec.Of. Rec.OnMessage can answer a
 * message before its default handling, and returning nullopt leaves the message to the normal
 * path. Most tests call Pump after creating windows and clear Rec.Log just before the step under
 * test, so that setup messages are not counted.
 */
#include "WindowTestSupport.h"
#include "support/QtInput.h"

#include "platform/ui/SysTables.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace ovrel::ui::test {
namespace {

// Visible top-level pop-up style for the outer windows. Child below is the visible child style
// used for windows placed inside them.
constexpr DWORD Popup = WS_POPUP | WS_VISIBLE;
constexpr DWORD Child = WS_CHILD | WS_VISIBLE;

using InputTest = WindowTest;

// A 200x150 pop-up at (100, 100) with a bordered child at (10, 10) of 50x40 in its client area.
struct TwoLevels {
    HWND Top;
    HWND Inner;
};

TEST_F(InputTest, MouseMessagesAreClientOrNonClientByHitTest)
{
    HWND top = Create(Popup, RECT{100, 100, 300, 250});
    HWND inner = Create(Child | WS_BORDER, RECT{10, 10, 60, 50}, top);
    Pump();
    struct Row {
        const char* name;
        POINT screen;
        HWND expectedWindow;
        UINT expectedMessage;
        LPARAM expectedLParam;  // client point, or the screen point for non-client messages
        WPARAM expectedWParam;
    };
    // Inner spans screen 110..160 by 110..150, and the rows imply a one-pixel border, which puts
    // its client origin at (111, 111). So (115, 115) becomes client point (4, 4). The point (110,
    // 112) lies on the left border and arrives as a non-client press, with HTBORDER in wParam and
    // the screen point in lParam.
    const Row rows[] = {
        {"ParentClient", POINT{105, 105}, top, WM_LBUTTONDOWN, MAKELPARAM(5, 5), MK_LBUTTON},
        {"ChildClientInsideItsBorder", POINT{115, 115}, inner, WM_LBUTTONDOWN, MAKELPARAM(4, 4), MK_LBUTTON},
        {"ChildBorder", POINT{110, 112}, inner, WM_NCLBUTTONDOWN, MAKELPARAM(110, 112), static_cast<WPARAM>(HTBORDER)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row counts only its own messages. The release is posted too, so no button is left
        // down going into the next row.
        Rec.Log.clear();
        PostMouseInput(WM_LBUTTONDOWN, row.screen);
        PostMouseInput(WM_LBUTTONUP, row.screen);
        Pump();
        // Only the press kind is filtered here, because the posted release is a different message.
        // Exactly one press must reach the expected window.
        std::vector<Received> downs = Rec.Of(row.expectedMessage);
        ASSERT_EQ(downs.size(), 1u);
        EXPECT_EQ(downs[0].Window, row.expectedWindow);
        EXPECT_EQ(downs[0].LParam, row.expectedLParam);
        EXPECT_EQ(downs[0].WParam, row.expectedWParam);
        // Every routed mouse message asked the hit test first and set the cursor.
        EXPECT_FALSE(Rec.Of(WM_NCHITTEST).empty());
        EXPECT_FALSE(Rec.Of(WM_SETCURSOR).empty());
    }
}

TEST_F(InputTest, TransparentWindowsPassThePointToTheWindowBelow)
{
    HWND top = Create(Popup, RECT{100, 100, 300, 250});
    HWND cover = Create(Child, RECT{0, 0, 100, 100}, top);
    // Cover fills top's client area from screen (100, 100) to (200, 200), so (120, 120) is over
    // it. Answering HTTRANSPARENT makes both the point lookup and the message routing fall through
    // to top.
    Rec.OnMessage = [cover](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (w == cover && m == WM_NCHITTEST)
            return HTTRANSPARENT;
        return std::nullopt;
    };
    Pump();
    // WindowFromPoint consults the hit test as well: it already skips the transparent cover.
    EXPECT_EQ(WindowFromPoint(POINT{120, 120}), top);
    Rec.Log.clear();
    PostMouseInput(WM_MOUSEMOVE, POINT{120, 120});
    Pump();
    ASSERT_EQ(Rec.Of(WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(Rec.Of(WM_MOUSEMOVE)[0].Window, top);
}

TEST_F(InputTest, DisabledWindowsGiveThePointToTheirParent)
{
    HWND top = Create(Popup, RECT{100, 100, 300, 250});
    HWND inner = Create(Child, RECT{10, 10, 60, 50}, top);
    EnableWindow(inner, FALSE);
    // A disabled child is skipped and the point goes to its parent. With its flag set to true,
    // WindowFromPointEx returns the disabled child itself.
    EXPECT_EQ(WindowFromPoint(POINT{120, 120}), top);
    EXPECT_EQ(WindowFromPointEx(POINT{120, 120}, true), inner);
    // Once the top-level window is disabled as well, no window answers the point.
    EnableWindow(top, FALSE);
    EXPECT_EQ(WindowFromPoint(POINT{120, 120}), nullptr);
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyle)
{
    HWND top = Create(Popup, RECT{100, 100, 300, 250});
    Pump();
    // Without CS_DBLCLKS on the class, a posted double click is delivered as a plain
    // WM_LBUTTONDOWN.
    PostMouseInput(WM_LBUTTONDBLCLK, POINT{150, 150});
    PostMouseInput(WM_LBUTTONUP, POINT{150, 150});
    Pump();
    EXPECT_TRUE(Rec.Of(WM_LBUTTONDBLCLK).empty());
    EXPECT_EQ(Rec.Of(WM_LBUTTONDOWN).size(), 1u);
    // After the class gains CS_DBLCLKS, the same input arrives as WM_LBUTTONDBLCLK.
    SetClassStyle(top, CS_DBLCLKS);
    Rec.Log.clear();
    PostMouseInput(WM_LBUTTONDBLCLK, POINT{150, 150});
    Pump();
    EXPECT_EQ(Rec.Of(WM_LBUTTONDBLCLK).size(), 1u);
}

TEST_F(InputTest, MouseMovesAreCoalesced)
{
    Create(Popup, RECT{100, 100, 300, 250});
    Pump();
    Rec.Log.clear();
    // Ten moves to x = 110..119 are queued before a single Pump.
    for (int x = 0; x < 10; ++x)
        PostMouseInput(WM_MOUSEMOVE, POINT{110 + x, 110});
    Pump();
    ASSERT_EQ(Rec.Of(WM_MOUSEMOVE).size(), 1u);
    // Only the last queued move survives. In client terms it is (119 - 100, 110 - 100) = (19, 10).
    EXPECT_EQ(Rec.Of(WM_MOUSEMOVE)[0].LParam, MAKELPARAM(19, 10));
}

TEST_F(InputTest, CaptureTakesAllMouseInputAndTheLoserIsTold)
{
    HWND a = Create(Popup, RECT{100, 100, 200, 200});
    HWND b = Create(Popup, RECT{300, 100, 400, 200});
    Pump();
    // Point (350, 150) lies over b, but capture sends the move to a.
    SetCapture(a);
    PostMouseInput(WM_MOUSEMOVE, POINT{350, 150});
    Pump();
    ASSERT_EQ(Rec.Of(WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(Rec.Of(WM_MOUSEMOVE)[0].Window, a);
    // Client coordinates are taken relative to the capturing window even outside it: (350 - 100,
    // 150 - 100) = (250, 50).
    EXPECT_EQ(Rec.Of(WM_MOUSEMOVE)[0].LParam, MAKELPARAM(250, 50));
    SetCapture(b);
    // No Pump comes first, so WM_CAPTURECHANGED is sent during SetCapture itself. Its lParam names
    // the new owner.
    ASSERT_EQ(Rec.Of(WM_CAPTURECHANGED).size(), 1u);
    EXPECT_EQ(Rec.Of(WM_CAPTURECHANGED)[0].Window, a);
    EXPECT_EQ(Rec.Of(WM_CAPTURECHANGED)[0].LParam, reinterpret_cast<LPARAM>(b));
    // Switching to another application ends capture.
    SetApplicationActive(false);
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_EQ(Rec.Of(WM_CAPTURECHANGED).size(), 2u);
    EXPECT_EQ(Rec.Of(WM_CAPTURECHANGED)[1].Window, b);
}

TEST_F(InputTest, LeaveTrackingSendsOneLeaveWhenThePointerGoes)
{
    HWND top = Create(Popup, RECT{100, 100, 300, 250});
    HWND inner = Create(Child | WS_BORDER, RECT{10, 10, 60, 50}, top);
    Pump();
    // Places the pointer in inner's client area, which runs from 111 to 158 because of the
    // one-pixel border, before tracking is armed.
    PostMouseInput(WM_MOUSEMOVE, POINT{120, 120});
    Pump();
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = inner;
    ASSERT_TRUE(TrackMouseEvent(&track));
    PostMouseInput(WM_MOUSEMOVE, POINT{121, 120});
    Pump();
    // A move that stays inside the client area does not end the tracking.
    EXPECT_TRUE(Rec.Of(WM_MOUSELEAVE).empty());
    // Onto the border: out of the client area.
    for (POINT p : {POINT{110, 112}, POINT{105, 105}, POINT{130, 130}}) {
        PostMouseInput(WM_MOUSEMOVE, p);
        Pump();
    }
    // Exactly one leave arrives. Tracking ends once the leave is sent, so moving back to (130,
    // 130) inside inner does not arm it again.
    ASSERT_EQ(Rec.Of(WM_MOUSELEAVE).size(), 1u);
    EXPECT_EQ(Rec.Of(WM_MOUSELEAVE)[0].Window, inner);
    // The frame variant ends when the pointer leaves the frame.
    PostMouseInput(WM_MOUSEMOVE, POINT{110, 112});
    Pump();
    // Re-armed with TME_NONCLIENT while the pointer is on the border. Moving into the client area
    // at (130, 130) then counts as leaving the non-client part.
    track.dwFlags = TME_LEAVE | TME_NONCLIENT;
    ASSERT_TRUE(TrackMouseEvent(&track));
    PostMouseInput(WM_MOUSEMOVE, POINT{130, 130});
    Pump();
    ASSERT_EQ(Rec.Of(WM_NCMOUSELEAVE).size(), 1u);
    // When the pointer leaves the application, no window is under it any more.
    PostMouseLeftApplication();
    Pump();
    EXPECT_EQ(GetWindowUnderPointer(), nullptr);
}

TEST_F(InputTest, KeysGoToTheFocusWindowWithKeyDataAndState)
{
    HWND top = Create(Popup, RECT{100, 100, 300, 250});
    HWND inner = Create(Child, RECT{10, 10, 60, 50}, top);
    SetFocus(inner);
    Pump();
    Rec.Log.clear();
    // Shift is pressed first, and both keys carry MOD_SHIFT, so 'A' is typed as a shifted letter.
    PostKeyInput(WM_KEYDOWN, VK_SHIFT, "", MOD_SHIFT);
    PostKeyInput(WM_KEYDOWN, 'A', "A", MOD_SHIFT);
    MSG msg;
    // GetKeyState follows message retrieval. Removing the Shift press sets its high bit even
    // though the 'A' press is still queued.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, inner);
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
    // The repeat count in bits 0..15 is 1. Bit 29, the Alt context flag, is clear because only
    // Shift is held.
    EXPECT_EQ(msg.lParam & 0xFFFF, 1);
    EXPECT_EQ(msg.lParam & (1 << 29), 0);
    PostKeyInput(WM_KEYUP, 'A', "", 0);
    PostKeyInput(WM_KEYUP, VK_SHIFT, "", 0);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYUP);
    // A key-up has bit 31, the transition state, set. The cast to unsigned keeps both the mask and
    // the shift of 1u by 31 well defined.
    EXPECT_NE(static_cast<std::uint32_t>(msg.lParam) & (1u << 31), 0u);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    // Removing the Shift release clears Shift's high bit.
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
}

TEST_F(InputTest, KeyboardOpensTheMenuBarAndAltF4Closes)
{
    HWND form = Create(Popup, RECT{100, 100, 300, 250});
    HWND inner = Create(Child, RECT{10, 10, 60, 50}, form);
    SetFocus(inner);
    Pump();
    struct Step {
        UINT message;
        WORD vk;
        const char* text;
        UINT modifiers;
        bool repeat = false;
    };
    struct Row {
        const char* name;
        std::vector<Step> keys;  // mouse messages are presses inside the inner window
        std::vector<std::pair<WPARAM, LPARAM>> commands;  // WM_SYSCOMMAND at the form
    };
    // A bare Alt or F10 press and release sends SC_KEYMENU with lParam 0, and Alt+F sends the
    // typed character 'f' in lParam. Another key, a click, Control or Space pressed in between
    // cancels the menu. Each row ends with all keys released.
    const Row rows[] = {
        {"BareAlt", {{WM_KEYDOWN, VK_MENU, "", MOD_ALT}, {WM_KEYUP, VK_MENU, "", 0}}, {{SC_KEYMENU, 0}}},
        {"AltLetter",
         {{WM_KEYDOWN, VK_MENU, "", MOD_ALT},
          {WM_KEYDOWN, 'F', "f", MOD_ALT},
          {WM_KEYUP, 'F', "", MOD_ALT},
          {WM_KEYUP, VK_MENU, "", 0}},
         {{SC_KEYMENU, 'f'}}},
        {"F10", {{WM_KEYDOWN, VK_F10, "", 0}, {WM_KEYUP, VK_F10, "", 0}}, {{SC_KEYMENU, 0}}},
        {"AltHeldWithRepeat",
         {{WM_KEYDOWN, VK_MENU, "", MOD_ALT}, {WM_KEYDOWN, VK_MENU, "", MOD_ALT, true}, {WM_KEYUP, VK_MENU, "", 0}},
         {{SC_KEYMENU, 0}}},
        {"AltWithAnotherKeyIsNoMenu",
         {{WM_KEYDOWN, VK_MENU, "", MOD_ALT},
          {WM_KEYDOWN, VK_LEFT, "", MOD_ALT},
          {WM_KEYUP, VK_LEFT, "", MOD_ALT},
          {WM_KEYUP, VK_MENU, "", 0}},
         {}},
        {"AltInterruptedByAClick",
         {{WM_KEYDOWN, VK_MENU, "", MOD_ALT},
          {WM_LBUTTONDOWN, 0, "", MOD_ALT},
          {WM_LBUTTONUP, 0, "", MOD_ALT},
          {WM_KEYUP, VK_MENU, "", 0}},
         {}},
        {"ControlAltLetterTypesInstead",
         {{WM_KEYDOWN, VK_CONTROL, "", MOD_CONTROL},
          {WM_KEYDOWN, VK_MENU, "", MOD_ALT | MOD_CONTROL},
          {WM_KEYDOWN, 'E', "e", MOD_ALT | MOD_CONTROL},
          {WM_KEYUP, 'E', "", MOD_ALT | MOD_CONTROL},
          {WM_KEYUP, VK_MENU, "", MOD_CONTROL},
          {WM_KEYUP, VK_CONTROL, "", 0}},
         {}},
        {"AltSpaceDoesNothing",
         {{WM_KEYDOWN, VK_MENU, "", MOD_ALT},
          {WM_KEYDOWN, VK_SPACE, " ", MOD_ALT},
          {WM_KEYUP, VK_SPACE, "", MOD_ALT},
          {WM_KEYUP, VK_MENU, "", 0}},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rec.Log.clear();
        for (const Step& key : row.keys) {
            // Mouse steps are posted at (120, 120), inside inner, whose screen span is 110..160 by
            // 110..150.
            if (key.message >= WM_MOUSEFIRST && key.message <= WM_MOUSELAST)
                PostMouseInput(key.message, POINT{120, 120}, key.modifiers);
            else
                PostKeyInput(key.message, key.vk, key.text, key.modifiers, key.repeat);
        }
        Pump();
        std::vector<std::pair<WPARAM, LPARAM>> commands;
        // Every system command goes to the top-level form, although the focus is in inner.
        for (const Received& r : Rec.Of(WM_SYSCOMMAND)) {
            EXPECT_EQ(r.Window, form);
            commands.emplace_back(r.WParam, r.LParam);
        }
        EXPECT_EQ(commands, row.commands);
    }
    // Alt+F4 is pressed without any release. Handling the key-down closes the form and destroys
    // its child with it.
    PostKeyInput(WM_KEYDOWN, VK_MENU, "", MOD_ALT);
    PostKeyInput(WM_KEYDOWN, VK_F4, "", MOD_ALT);
    Pump();
    EXPECT_FALSE(IsWindow(form));
    EXPECT_FALSE(IsWindow(inner));
}

TEST_F(InputTest, RightButtonUpAsksForAContextMenuThroughTheParents)
{
    HWND top = Create(Popup, RECT{100, 100, 300, 250});
    HWND inner = Create(Child, RECT{10, 10, 60, 50}, top);
    Pump();
    // Inner has no border here, so (120, 125) is client point (10, 15) in inner. The parent's
    // WM_CONTEXTMENU still carries the screen point (120, 125), with the clicked window in wParam.
    PostMouseInput(WM_RBUTTONDOWN, POINT{120, 125});
    PostMouseInput(WM_RBUTTONUP, POINT{120, 125});
    Pump();
    const auto menus = Rec.Of(WM_CONTEXTMENU);
    ASSERT_EQ(menus.size(), 2u);  // the child, then its parent through the default handler
    EXPECT_EQ(menus[0].Window, inner);
    EXPECT_EQ(menus[1].Window, top);
    EXPECT_EQ(menus[1].WParam, reinterpret_cast<WPARAM>(inner));
    EXPECT_EQ(menus[1].LParam, MAKELPARAM(120, 125));
}

TEST_F(InputTest, APressActivatesUnlessTheWindowSaysNo)
{
    HWND a = Create(Popup, RECT{100, 100, 200, 200});
    HWND b = Create(Popup, RECT{300, 100, 400, 200});
    SetActiveWindow(a);
    // When b answers MA_NOACTIVATE, the press is still delivered to b but activation stays on a.
    Rec.OnMessage = [b](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (w == b && m == WM_MOUSEACTIVATE)
            return MA_NOACTIVATE;
        return std::nullopt;
    };
    Pump();
    ASSERT_EQ(GetActiveWindow(), a);
    PostMouseInput(WM_LBUTTONDOWN, POINT{350, 150});
    Pump();
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(Rec.Of(WM_LBUTTONDOWN).size(), 1u);
    Rec.OnMessage = nullptr;
    // Completes the first click before the second press. Once the handler is removed, the second
    // press activates b by click.
    PostMouseInput(WM_LBUTTONUP, POINT{350, 150});
    PostMouseInput(WM_LBUTTONDOWN, POINT{350, 150});
    Pump();
    EXPECT_EQ(GetActiveWindow(), b);
    const auto activations = Rec.Of(WM_ACTIVATE);
    ASSERT_FALSE(activations.empty());
    EXPECT_EQ(activations.back().Window, b);
    EXPECT_EQ(LOWORD(activations.back().WParam), WA_CLICKACTIVE);
}

TEST_F(InputTest, QtEventsOfOurWidgetsBecomeQueuedMessages)
{
    HWND top = Create(Popup, RECT{100, 100, 300, 250});
    SetFocus(top);
    Pump();
    QWidget* widget = GetWindowWidget(top);
    ASSERT_NE(widget, nullptr);
    struct Row {
        const char* name;
        std::function<QEvent*()> event;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    // The widget sits at screen (100, 100), so the global point is the local one shifted by the
    // window origin.
    const QPointF local(5, 6);
    const QPointF global(105, 106);
    const Row rows[] = {
        {"LeftPress",
         [&] {
             return new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                                    Qt::NoModifier);
         },
         WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6)},
        {"LeftReleaseWithShift",
         [&] {
             // By the time of the release no button is held, so wParam carries only the Shift
             // state.
             return new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                                    Qt::ShiftModifier);
         },
         WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(5, 6)},
        {"RightPress",
         [&] {
             return new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::RightButton, Qt::RightButton,
                                    Qt::NoModifier);
         },
         WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 6)},
        {"MoveWhileHeld",
         [&] {
             // A move has no changed button; the held right button and Control together give
             // MK_RBUTTON | MK_CONTROL.
             return new QMouseEvent(QEvent::MouseMove, local, global, Qt::NoButton, Qt::RightButton,
                                    Qt::ControlModifier);
         },
         WM_MOUSEMOVE, MK_RBUTTON | MK_CONTROL, MAKELPARAM(5, 6)},
        {"WheelNotchToTheFocus",
         [&] {
             // Wheel messages carry the screen point (105, 106) rather than the client point. The
             // one-notch delta of 120 goes in the high word of wParam and the key state (0 here)
             // in the low word.
             return new QWheelEvent(local, global, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                    Qt::NoScrollPhase, false);
         },
         WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(105, 106)},
        {"Key", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")); },
         WM_KEYDOWN, 'A', 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rec.Log.clear();
        // sendEvent does not take ownership of the event, so the unique_ptr deletes it after each
        // row.
        std::unique_ptr<QEvent> event(row.event());
        QCoreApplication::sendEvent(widget, event.get());
        MSG msg;
        // The Qt event is turned into a queued message rather than dispatched at once, which lets
        // PeekMessage inspect it before it is translated and dispatched.
        ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.hwnd, top);
        EXPECT_EQ(msg.message, row.message);
        EXPECT_EQ(msg.wParam, row.wParam);
        EXPECT_EQ(msg.lParam, row.lParam);
        // TranslateMessage turns the queued WM_KEYDOWN into a WM_CHAR built from the event's text
        // "a".
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        Pump();
    }
    // The key typed its character through TranslateMessage.
    ASSERT_EQ(Rec.Of(WM_CHAR).size(), 1u);
    EXPECT_EQ(Rec.Of(WM_CHAR)[0].WParam, static_cast<WPARAM>('a'));

    // Leaving the top-level widget ends the window under the pointer and a tracking.
    PostMouseInput(WM_MOUSEMOVE, POINT{150, 150});
    Pump();
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = top;
    TrackMouseEvent(&track);
    EXPECT_EQ(GetWindowUnderPointer(), top);
    Rec.Log.clear();
    // A Qt Leave on the top-level widget clears the window under the pointer and fires the armed
    // TME_LEAVE to top.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
    Pump();
    EXPECT_EQ(GetWindowUnderPointer(), nullptr);
    ASSERT_EQ(Rec.Of(WM_MOUSELEAVE).size(), 1u);
    EXPECT_EQ(Rec.Of(WM_MOUSELEAVE)[0].Window, top);
}

TEST_F(InputTest, CaptureEdges)
{
    HWND a = Create(Popup, RECT{100, 100, 200, 200});
    HWND b = Create(Popup, RECT{300, 100, 400, 200});
    HWND inner = Create(Child, RECT{10, 10, 50, 50}, a);
    Pump();
    {
        SCOPED_TRACE("AMessageOnlyWindowMayHoldCapture");
        // HWND_MESSAGE as parent makes a message-only window that has no screen area. The press
        // over b still goes to it, because it holds capture.
        HWND hidden = Create(WS_POPUP, RECT{0, 0, 0, 0}, HWND_MESSAGE);
        SetCapture(hidden);
        Rec.Log.clear();
        PostMouseInput(WM_LBUTTONDOWN, POINT{350, 150});
        PostMouseInput(WM_LBUTTONUP, POINT{350, 150});
        Pump();
        // The window under the pointer may be hit-tested, but gets no mouse message and sets no cursor.
        for (const Received& r : Rec.Log) {
            const bool mouse = (r.Message >= WM_MOUSEFIRST && r.Message <= WM_MOUSELAST) ||
                               (r.Message >= WM_NCMOUSEMOVE && r.Message <= WM_NCMBUTTONDBLCLK) ||
                               r.Message == WM_SETCURSOR || r.Message == WM_MOUSEACTIVATE;
            EXPECT_FALSE(mouse && r.Window == b) << r.Message;
        }
        const auto downs = Rec.Of(WM_LBUTTONDOWN);
        ASSERT_EQ(downs.size(), 1u);
        EXPECT_EQ(downs[0].Window, hidden);
        // The message-only window sits at (0, 0), so the client point equals the screen point
        // (350, 150).
        EXPECT_EQ(downs[0].LParam, MAKELPARAM(350, 150));
        // Destroying the window that holds capture releases capture.
        DestroyWindow(hidden);
        EXPECT_EQ(GetCapture(), nullptr);
    }
    {
        SCOPED_TRACE("ReleaseTellsTheOwnerWithNoSuccessor");
        SetCapture(a);
        Rec.Log.clear();
        ReleaseCapture();
        EXPECT_EQ(GetCapture(), nullptr);
        ASSERT_EQ(Rec.Of(WM_CAPTURECHANGED).size(), 1u);
        EXPECT_EQ(Rec.Of(WM_CAPTURECHANGED)[0].Window, a);
        // With no successor, WM_CAPTURECHANGED's lParam is 0.
        EXPECT_EQ(Rec.Of(WM_CAPTURECHANGED)[0].LParam, 0);
    }
    {
        SCOPED_TRACE("ThePointerIsFollowedUnderCapture");
        // Window a starts at screen (100, 100) with no border, so inner spans 110..150 and (150,
        // 150) falls just outside inner, over a.
        PostMouseInput(WM_MOUSEMOVE, POINT{150, 150});
        Pump();
        SetCapture(inner);
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = inner;
        ASSERT_TRUE(TrackMouseEvent(&track));  // the pointer is over a, not inner: the leave comes at once
        Pump();
        EXPECT_EQ(Rec.Of(WM_MOUSELEAVE).size(), 1u);
        PostMouseInput(WM_MOUSEMOVE, POINT{130, 130});
        Pump();
        // Capture does not change which window the pointer is over: (130, 130) is inside inner.
        EXPECT_EQ(GetWindowUnderPointer(), inner);
        ASSERT_TRUE(TrackMouseEvent(&track));
        Rec.Log.clear();
        PostMouseInput(WM_MOUSEMOVE, POINT{350, 150});
        Pump();
        // The move still goes to inner under capture, but the window under the pointer becomes b.
        // The armed leave fires for inner because the real position left it.
        EXPECT_EQ(GetWindowUnderPointer(), b);
        ASSERT_EQ(Rec.Of(WM_MOUSEMOVE).size(), 1u);
        EXPECT_EQ(Rec.Of(WM_MOUSEMOVE)[0].Window, inner);
        ASSERT_EQ(Rec.Of(WM_MOUSELEAVE).size(), 1u);
        EXPECT_EQ(Rec.Of(WM_MOUSELEAVE)[0].Window, inner);
    }
    {
        SCOPED_TRACE("DestroyingAnAncestorEndsCapture");
        // Destroying a also destroys inner, which held capture, so capture ends and the next move
        // is routed to b by position.
        DestroyWindow(a);
        EXPECT_EQ(GetCapture(), nullptr);
        Rec.Log.clear();
        PostMouseInput(WM_MOUSEMOVE, POINT{351, 150});
        Pump();
        ASSERT_EQ(Rec.Of(WM_MOUSEMOVE).size(), 1u);
        EXPECT_EQ(Rec.Of(WM_MOUSEMOVE)[0].Window, b);
    }
}

TEST_F(InputTest, TrackingCanBeQueriedAndCancelled)
{
    HWND top = Create(Popup, RECT{100, 100, 300, 250});
    Pump();
    PostMouseInput(WM_MOUSEMOVE, POINT{150, 150});
    Pump();
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = top;
    ASSERT_TRUE(TrackMouseEvent(&track));
    TRACKMOUSEEVENT query;
    query.dwFlags = TME_QUERY;
    // TME_QUERY fills the structure with the current tracking: the window and the flags in effect.
    ASSERT_TRUE(TrackMouseEvent(&query));
    EXPECT_EQ(query.hwndTrack, top);
    EXPECT_EQ(query.dwFlags & (TME_LEAVE | TME_NONCLIENT), TME_LEAVE);
    // TME_CANCEL together with TME_LEAVE removes the leave tracking. Moving to (500, 500), outside
    // top's 100..300 by 100..250, then sends nothing.
    track.dwFlags = TME_LEAVE | TME_CANCEL;
    ASSERT_TRUE(TrackMouseEvent(&track));
    PostMouseInput(WM_MOUSEMOVE, POINT{500, 500});
    Pump();
    EXPECT_TRUE(Rec.Of(WM_MOUSELEAVE).empty());
    query.dwFlags = TME_QUERY;
    TrackMouseEvent(&query);
    // After the cancel, a query reports no tracked window.
    EXPECT_EQ(query.hwndTrack, nullptr);
    // Asked for while the pointer is already elsewhere, the leave comes at once, and only once.
    track.dwFlags = TME_LEAVE;
    ASSERT_TRUE(TrackMouseEvent(&track));
    PostMouseInput(WM_MOUSEMOVE, POINT{501, 500});
    Pump();
    EXPECT_EQ(Rec.Of(WM_MOUSELEAVE).size(), 1u);
}

TEST_F(InputTest, ButtonStateIsAsOfTheLastMessageRetrieved)
{
    Create(Popup, RECT{100, 100, 300, 250});
    Pump();
    struct Row {
        const char* name;
        UINT down;
        int vk;
    };
    const Row rows[] = {
        {"Left", WM_LBUTTONDOWN, VK_LBUTTON},
        {"Right", WM_RBUTTONDOWN, VK_RBUTTON},
        {"Middle", WM_MBUTTONDOWN, VK_MBUTTON},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PostMouseInput(row.down, POINT{150, 150});
        // GetKeyState reflects only retrieved messages, while GetAsyncKeyState already sees the
        // posted press.
        EXPECT_EQ(GetKeyState(row.vk) & 0x8000, 0);  // queued, not yet retrieved
        EXPECT_NE(GetAsyncKeyState(row.vk) & 0x8000, 0);
        Pump();
        EXPECT_NE(GetKeyState(row.vk) & 0x8000, 0);
        // Each button's up message is its down message plus one. Until the up is retrieved, the
        // button still reads as held.
        PostMouseInput(row.down + 1, POINT{150, 150});
        EXPECT_NE(GetKeyState(row.vk) & 0x8000, 0);
        Pump();
        EXPECT_EQ(GetKeyState(row.vk) & 0x8000, 0);
    }
    // GetMessagePos returns the screen point of the last retrieved message, packed like an lParam.
    EXPECT_EQ(GetMessagePos(), static_cast<DWORD>(MAKELPARAM(150, 150)));
}

TEST_F(InputTest, TheMessagePointKeepsTheSignOfAPositionLeftOfOrAboveTheFirstScreen)
{
    Create(Popup, RECT{-100, -60, 100, 100});
    Pump();
    // Each row has a negative coordinate, except the last, which checks an ordinary positive
    // point.
    const POINT rows[] = {{-20, 40}, {30, -5}, {-1, -1}, {60, 70}};
    for (const POINT& at : rows) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        PostMouseInput(WM_MOUSEMOVE, at);
        Pump();
        EXPECT_EQ(GetMessagePoint(), at);
        // GetMessagePos packs each coordinate in 16 bits, so unpacking must sign-extend it. For
        // example, (-1, -1) packs as all ones and must come back as -1, not 65535.
        EXPECT_EQ(PointFromLParam(static_cast<LPARAM>(GetMessagePos())), at);
    }
}

TEST_F(InputTest, TheKeyboardAsksForAContextMenuAtNoPoint)
{
    HWND top = Create(Popup, RECT{100, 100, 300, 250});
    HWND inner = Create(Child, RECT{10, 10, 60, 50}, top);
    SetFocus(inner);
    Pump();
    struct Row {
        const char* name;
        WORD vk;
        UINT modifiers;
    };
    const Row rows[] = {{"ShiftF10", VK_F10, MOD_SHIFT}, {"MenuKey", VK_APPS, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rec.Log.clear();
        // Shift is pressed before F10 and released after it. The menu-key row has no modifier.
        if (row.modifiers != 0)
            PostKeyInput(WM_KEYDOWN, VK_SHIFT, "", row.modifiers);
        PostKeyInput(WM_KEYDOWN, row.vk, "", row.modifiers);
        PostKeyInput(WM_KEYUP, row.vk, "", row.modifiers);
        if (row.modifiers != 0)
            PostKeyInput(WM_KEYUP, VK_SHIFT, "", 0);
        Pump();
        const auto menus = Rec.Of(WM_CONTEXTMENU);
        ASSERT_EQ(menus.size(), 2u);
        EXPECT_EQ(menus[0].Window, inner);
        EXPECT_EQ(menus[1].Window, top);
        // A keyboard request has no point, which is signalled by (-1, -1) in lParam. Shift+F10 is
        // also not taken as the menu-bar key the way a bare F10 is.
        EXPECT_EQ(menus[0].LParam, MAKELPARAM(-1, -1));
        EXPECT_TRUE(Rec.Of(WM_SYSCOMMAND).empty());
    }
}

TEST_F(InputTest, ANativeControlGetsItsOwnEventBackThroughTheDefaultProcedure)
{
    HWND form = Create(Popup, RECT{100, 100, 300, 250});
    bool swallow = false;
    Rec.OnMessage = [&swallow](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (swallow && m == WM_KEYDOWN)
            return 0;  // handled: the control never sees the key
        return std::nullopt;
    };
    auto* edit = new QLineEdit;
    // CreateNative binds the QLineEdit to a window of class EDIT. WindowFromWidget maps the widget
    // back to that window.
    HWND w = CreateNative("EDIT", edit, RECT{10, 10, 130, 34}, form);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(WindowFromWidget(edit), w);
    SetFocus(w);
    Pump();
    struct Row {
        const char* name;
        bool handled;
    };
    const Row rows[] = {{"PassedOn", false}, {"Handled", true}, {"PassedOnAgain", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Answering WM_KEYDOWN with 0 stops the default procedure, so the key is never handed back
        // to the edit.
        swallow = row.handled;
        Rec.Log.clear();
        const QString before = edit->text();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(edit, &press);
        EXPECT_EQ(edit->text(), before);  // queued, not yet typed
        Pump();
        ASSERT_EQ(Rec.Of(WM_KEYDOWN).size(), 1u);
        EXPECT_EQ(Rec.Of(WM_KEYDOWN)[0].Window, w);
        // The handled row sits between two passed-on rows. If it were only delayed rather than
        // dropped, the last row would show "xxx" instead of "x" + "x".
        EXPECT_EQ(edit->text(), row.handled ? before : before + QStringLiteral("x"));
    }
}

// Keys typed right after a click can come in before the click is handled (a busy program, or a window Qt has not
// made active yet, so that Qt itself moved no focus): they belong to the control the click focuses, whichever
// window, native or not, had the focus when they came in.
TEST_F(InputTest, KeysQueuedBehindAClickGoToTheControlTheClickFocuses)
{
    HWND form = Create(Popup, RECT{100, 100, 300, 250});
    auto* first = new QLineEdit;
    HWND firstWindow = CreateNative("EDIT", first, RECT{10, 10, 130, 34}, form);
    HWND custom = Create(Child, RECT{10, 90, 130, 120}, form);
    auto* second = new QLineEdit;
    HWND secondWindow = CreateNative("EDIT", second, RECT{10, 50, 130, 74}, form);
    // Like those controls, the second edit takes the focus only when its press is dispatched,
    // which happens after the typed keys are already queued.
    Rec.OnMessage = [secondWindow](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (w == secondWindow && m == WM_LBUTTONDOWN)
            SetFocus(w);  // as the class library's controls take the focus
        return std::nullopt;
    };
    struct Row {
        const char* name;
        HWND focused;
        QWidget* qtFocus;  // where the desktop sends the keys
    };
    // Before the click, the focus is either in the first edit or in a plain child window. qtFocus
    // is the widget the keys are sent to.
    const Row rows[] = {{"FromANativeControl", firstWindow, first},
                        {"FromACustomWindow", custom, GetWindowWidget(custom)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        first->clear();
        second->clear();
        SetFocus(row.focused);
        Pump();
        Rec.Log.clear();
        // The click and the text are both sent before any Pump, with empty callbacks, so the keys
        // wait in the queue behind the click.
        ovrel::test::SendQtClick(second, QPointF(5, 5), Qt::NoModifier, [] {});
        ovrel::test::SendQtText(row.qtFocus, QStringLiteral("xy"), [] {});
        Pump();
        // Both keys follow the focus set by the click, so they reach the second edit and none
        // reach the window that was focused when they came in.
        EXPECT_EQ(GetFocus(), secondWindow);
        EXPECT_EQ(second->text(), QStringLiteral("xy"));
        EXPECT_EQ(first->text(), QString());
        ASSERT_EQ(Rec.Of(WM_KEYDOWN).size(), 2u);
        for (const auto& key : Rec.Of(WM_KEYDOWN))
            EXPECT_EQ(key.Window, secondWindow);
    }
    Rec.OnMessage = nullptr;
}

// A native button's click handler that runs a loop of its own (a modal dialog): the input of that loop is new
// input, which goes through the procedures like any other, however it arrives.
TEST_F(InputTest, InputDuringALoopRunByANativeControlsOwnEventGoesThroughTheProcedures)
{
    // Private message: when the form receives it, the keys are sent to the edit synchronously from
    // within dispatch.
    constexpr UINT SendKeyNow = WM_USER + 1;
    HWND form = Create(Popup, RECT{100, 100, 300, 250});
    auto* button = new QPushButton;
    HWND buttonWindow = CreateNative("BUTTON", button, RECT{10, 50, 90, 74}, form);
    auto* edit = new QLineEdit;
    HWND editWindow = CreateNative("EDIT", edit, RECT{10, 10, 130, 34}, form);
    auto sendKey = [edit](bool posted) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            auto* key = new QKeyEvent(type, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            // A posted event is owned and deleted by Qt's queue, while a sent one must be deleted
            // here.
            if (posted) {
                QCoreApplication::postEvent(edit, key);  // arrives while the loop waits
            } else {
                QCoreApplication::sendEvent(edit, key);
                delete key;
            }
        }
    };
    Rec.OnMessage = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (w == form && m == SendKeyNow) {
            sendKey(false);
            return 0;
        }
        return std::nullopt;
    };
    struct Row {
        const char* name;
        bool posted;
    };
    const Row rows[] = {{"ArrivingWhileTheLoopWaits", true}, {"SentByAMessageTheLoopDispatches", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        edit->clear();
        bool clicked = false;
        // The handler runs inside the button's own click handling, so its Pump is a loop nested in
        // a native control's event.
        const QMetaObject::Connection connection = QObject::connect(button, &QPushButton::clicked, [&] {
            clicked = true;
            SetFocus(editWindow);
            // One row posts Qt key events for the nested loop to pick up. The other posts
            // SendKeyNow, which the nested Pump dispatches to the form, which then sends the keys.
            if (row.posted)
                sendKey(true);
            else
                PostMessage(form, SendKeyNow, 0, 0);
            Pump();
        });
        Pump();
        Rec.Log.clear();
        // The callback pumps during the click, so the button's messages are dispatched and its
        // clicked signal fires.
        ovrel::test::SendQtClick(button, QPointF(5, 5), Qt::NoModifier, [this] { Pump(); });
        // Disconnecting per row keeps the next row's connect from running two handlers.
        QObject::disconnect(connection);
        ASSERT_TRUE(clicked);
        EXPECT_EQ(Rec.Of(WM_LBUTTONUP).size(), 1u);
        EXPECT_EQ(Rec.Of(WM_LBUTTONUP).at(0).Window, buttonWindow);
        // Either way of arriving, exactly one WM_KEYDOWN reaches the edit's window, and the edit
        // types one "x".
        ASSERT_EQ(Rec.Of(WM_KEYDOWN).size(), 1u);
        EXPECT_EQ(Rec.Of(WM_KEYDOWN)[0].Window, editWindow);
        EXPECT_EQ(edit->text(), QStringLiteral("x"));
    }
    Rec.OnMessage = nullptr;
}

}  // namespace
}  // namespace ovrel::ui::test
