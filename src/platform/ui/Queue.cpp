// The one message queue: posted messages, routed input, generated WM_PAINT and WM_TIMER, hooks, capture and
// mouse tracking.

#include "platform/ui/Window.h"

#include "platform/ui/Lifetime.h"
#include "platform/ui/Services.h"
#include "platform/ui/Window_p.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace ovrel::ui {
namespace {

// Upper bound on remembered retrieved inputs; once it is reached, each new entry drops the oldest,
// so a lookup of an older message returns null.
constexpr std::size_t RetrievedCapacity = 32;
// Floor for every timer interval in milliseconds: SetTimer with an elapse of 0 or 5 schedules it
// 10 ms ahead.
constexpr UINT MinimumTimerInterval = 10;

// Ties a dispatched message to the input it was taken from, so handlers can reach the originating
// event and its text while they run.
struct DispatchRecord {
    std::shared_ptr<RetrievedInput> Input;
    // Set once the original event has been re-sent for this dispatch, so a second request within
    // the same dispatch is refused.
    bool Delivered;
};
// The messages being dispatched, innermost last; exit can come from inside a dispatch.
std::vector<DispatchRecord>& DispatchStack()
{
    // Never destroyed, so a dispatch still on the stack when the program exits does not touch a
    // destroyed vector.
    static NeverDestroyed<std::vector<DispatchRecord>> stack;
    return *stack;
}

bool InRange(UINT message, UINT filterMin, UINT filterMax)
{
    // Zero for both bounds means no message filter, as in the platform's GetMessage.
    if (filterMin == 0 && filterMax == 0)
        return true;
    return message >= filterMin && message <= filterMax;
}

// The window filter takes the window and its descendants; (HWND)-1 takes only window-less messages.
bool WindowMatches(HWND target, HWND filter)
{
    // A null filter matches every message, window-less ones included.
    if (filter == nullptr)
        return true;
    if (filter == reinterpret_cast<HWND>(-1))
        return target == nullptr;
    if (target == filter)
        return true;
    // IsChild takes any descendant, not only direct children, so a filter on a top-level window
    // also takes its controls' messages.
    return IsChild(filter, target) != FALSE;
}

bool IsUiThread() { return std::this_thread::get_id() == System().UiThread; }

void StoreCursorPos(POINT p)
{
    // Packs both coordinates into one atomic 64-bit value so other threads never see x from one
    // move and y from another; x goes in the high half and y in the low half as unsigned.
    System().CursorPos.store((static_cast<std::int64_t>(p.x) << 32) | static_cast<std::uint32_t>(p.y));
}

POINT LoadCursorPos()
{
    const std::int64_t packed = System().CursorPos.load();
    // The low half is read back through int32 so negative y survives: x=-5, y=-3 packs to a low
    // word of 0xFFFFFFFD, which comes back as -3.
    return POINT{static_cast<LONG>(packed >> 32), static_cast<LONG>(static_cast<std::int32_t>(packed & 0xFFFFFFFF))};
}

WPARAM MouseKeys(const RawInput& raw)
{
    // Raw button bits are already in MK_ form; only Shift and Control are added, because the mouse
    // key state has no Alt bit.
    WPARAM keys = raw.Buttons;
    if ((raw.Modifiers & MOD_SHIFT) != 0)
        keys |= MK_SHIFT;
    if ((raw.Modifiers & MOD_CONTROL) != 0)
        keys |= MK_CONTROL;
    return keys;
}

bool IsButtonDown(UINT m)
{
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_LBUTTONDBLCLK ||
           m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK;
}

bool IsDoubleClick(UINT m) { return m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK; }

// WM_LBUTTONDOWN + 0x200 - 0xA0 ... the client and non-client mouse messages differ by a fixed offset.
UINT NonClientMessage(UINT client) { return client - WM_MOUSEMOVE + WM_NCMOUSEMOVE; }

// Tracking ends before the leave is posted, so a new TrackMouseEvent from the leave handler starts
// cleanly; the client or non-client choice is read first because the flags are cleared next.
void PostLeave(Window* tracked)
{
    WindowSystem& s = System();
    const bool nonClient = (s.TrackFlags & TME_NONCLIENT) != 0;
    s.Tracked = nullptr;
    s.TrackFlags = 0;
    PostMessage(tracked, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
}

// The pointer is over `under` with hit code `hit`: end a tracking that no longer holds.
// True when a leave message was posted.
bool CheckTracking(Window* under, LRESULT hit)
{
    WindowSystem& s = System();
    // Recorded even when nothing is tracked, because TrackMouseEvent reads it to tell whether the
    // pointer has left the application.
    s.UnderPointer = under;
    Window* tracked = s.Tracked;
    if (tracked == nullptr)
        return false;
    const bool nonClient = (s.TrackFlags & TME_NONCLIENT) != 0;
    // Non-client tracking holds while the pointer is over the window's frame (any hit code but
    // HTCLIENT); client tracking holds only over the client area.
    const bool stays = under == tracked && (nonClient ? hit != HTCLIENT : hit == HTCLIENT);
    if (stays)
        return false;
    PostLeave(tracked);
    return true;
}

// A routed message and whether it should be dropped instead (no target, or eaten by activation).
struct Routed {
    // True when the input must be erased from the queue instead of being returned.
    bool Drop = false;
    MSG Msg;
};

Routed RouteMouse(RawInput& raw)
{
    WindowSystem& s = System();
    Routed r;
    // Time and point come from the raw input, so GetMessageTime-style readers see when the event
    // happened, not when it was routed.
    r.Msg.time = raw.Time;
    r.Msg.pt = raw.Screen;
    const auto [under, hit] = HitTestScreen(raw.Screen);
    // The wheel goes to the focus, then the active window, then the window under the pointer; it
    // skips capture and tracking, and lParam stays in screen coordinates.
    if (raw.Message == WM_MOUSEWHEEL) {
        Window* target = s.Focus != nullptr ? s.Focus : s.Active != nullptr ? s.Active : under;
        if (target == nullptr) {
            r.Drop = true;
            return r;
        }
        r.Msg.hwnd = target;
        r.Msg.message = WM_MOUSEWHEEL;
        r.Msg.wParam = MAKEWPARAM(static_cast<int>(MouseKeys(raw)), raw.WheelDelta);
        r.Msg.lParam = MAKELPARAM(raw.Screen.x, raw.Screen.y);
        return r;
    }
    // Tracking is checked before capture is applied, so a leave is still posted when a captured
    // drag moves off the tracked window.
    CheckTracking(under, hit);
    if (s.Capture != nullptr) {
        Window* target = s.Capture;
        POINT client = raw.Screen;
        // With capture, coordinates are client-relative to the capture window even when the
        // pointer is far outside it, so they may be negative or larger than the client area.
        ScreenToClient(target, &client);
        r.Msg.hwnd = target;
        r.Msg.message = raw.Message;
        // A double-click on a class without CS_DBLCLKS becomes a plain press: WM_LBUTTONDBLCLK
        // (0x203) minus 2 is WM_LBUTTONDOWN (0x201).
        if (IsDoubleClick(raw.Message) && (target->ClassStyle & CS_DBLCLKS) == 0)
            r.Msg.message = raw.Message - 2;  // a second press
        r.Msg.wParam = MouseKeys(raw);
        r.Msg.lParam = MAKELPARAM(client.x, client.y);
        s.LastMouseTarget = target;
        return r;
    }
    // With no capture and nothing under the pointer (outside every window) the input is dropped.
    if (under == nullptr) {
        r.Drop = true;
        return r;
    }
    Window* target = under;
    UINT message = raw.Message;
    if (hit == HTCLIENT) {
        if (IsDoubleClick(message) && (target->ClassStyle & CS_DBLCLKS) == 0)
            message -= 2;  // a second press
        POINT client = raw.Screen;
        ScreenToClient(target, &client);
        r.Msg.message = message;
        r.Msg.wParam = MouseKeys(raw);
        r.Msg.lParam = MAKELPARAM(client.x, client.y);
    } else {
        // Outside the client area the matching WM_NC message carries the hit code in wParam and
        // screen coordinates in lParam.
        r.Msg.message = NonClientMessage(message);
        r.Msg.wParam = static_cast<WPARAM>(hit);
        r.Msg.lParam = MAKELPARAM(raw.Screen.x, raw.Screen.y);
    }
    r.Msg.hwnd = target;
    s.LastMouseTarget = target;
    // Tested on the client message id, so a press on the frame also activates; the
    // WM_MOUSEACTIVATE lParam carries that client id in its high word.
    if (IsButtonDown(message)) {
        Window* top = Root(target);
        // Only presses into an inactive top-level window ask WM_MOUSEACTIVATE; message-only
        // windows never activate.
        if (top != s.Active && !top->MessageOnly) {
            const LRESULT answer = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                               MAKELPARAM(static_cast<int>(hit), static_cast<int>(message)));
            // The handler may have destroyed the window, so activation needs the top window to
            // still exist.
            if (answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT && ToWindow(top) != nullptr)
                ActivateWindow(top, WA_CLICKACTIVE);
            // An EAT answer drops the press after any activation has been done, so the click only
            // activates.
            if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) {
                r.Drop = true;
                return r;
            }
        }
    }
    // The WM_MOUSEACTIVATE or activation handlers may have destroyed the target; a dead target is
    // dropped rather than returned.
    if (ToWindow(target) == nullptr) {
        r.Drop = true;
        return r;
    }
    // WM_SETCURSOR is sent at routing time, once per input, and its handler can also destroy the
    // window, hence the second check.
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                MAKELPARAM(static_cast<int>(hit), static_cast<int>(message)));
    if (ToWindow(target) == nullptr)
        r.Drop = true;
    return r;
}

Routed RouteKey(const RawInput& raw)
{
    WindowSystem& s = System();
    Routed r;
    // Keys go to the focus window or, with no focus, to the active window; with neither they are
    // dropped.
    Window* target = s.Focus != nullptr ? s.Focus : s.Active;
    if (target == nullptr) {
        r.Drop = true;
        return r;
    }
    const bool up = raw.Message == WM_KEYUP;
    // A press of Alt itself counts as Alt held, but its release does not, so the release of a lone
    // Alt still becomes WM_SYSKEYUP through the VK_MENU rule below.
    const bool alt = (raw.Modifiers & MOD_ALT) != 0 || (raw.VirtualKey == VK_MENU && !up);
    const bool control = (raw.Modifiers & MOD_CONTROL) != 0;
    // Alt with Control is AltGr-like input and stays an ordinary key; F10 and Alt itself are
    // always system keys.
    const bool system = (alt && !control) || raw.VirtualKey == VK_F10 || raw.VirtualKey == VK_MENU;
    r.Msg.hwnd = target;
    r.Msg.message = system ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
    r.Msg.wParam = raw.VirtualKey;
    // lParam follows the platform key layout: repeat count 1, bit 29 for Alt, bit 30 for key
    // previously down, bit 31 for release. Alt+F press gives 0x20000001; release of A gives
    // 0xC0000001.
    std::uint32_t data = 1;
    if (alt && !control)
        data |= 1u << 29;
    if (up)
        data |= (1u << 30) | (1u << 31);
    else if (raw.AutoRepeat)
        data |= 1u << 30;
    // Passing through int32 sign-extends, so a release's lParam is negative on 64-bit builds as on
    // the platform.
    r.Msg.lParam = static_cast<LPARAM>(static_cast<std::int32_t>(data));
    r.Msg.time = raw.Time;
    // Keys carry no position of their own; the last stored pointer position is used.
    r.Msg.pt = LoadCursorPos();
    return r;
}

void SetKeyBit(std::array<BYTE, 256>& table, int vk, bool down)
{
    // Each byte keeps the down state in 0x80 and a toggle in 0x01; only the low 8 bits of the key
    // pick the slot.
    BYTE& b = table[static_cast<std::size_t>(vk & 0xFF)];
    // The toggle flips on an up-to-down change only: Caps Lock pressed gives 0x81, released 0x01,
    // pressed again 0x80; a repeat while down leaves it alone.
    if (down && (b & 0x80) == 0)
        b ^= 0x01;  // toggles on each press
    b = static_cast<BYTE>(down ? (b | 0x80) : (b & ~0x80));
}

void ApplyInputState(std::array<BYTE, 256>& table, const RawInput& raw)
{
    SetKeyBit(table, VK_LBUTTON, (raw.Buttons & MK_LBUTTON) != 0);
    SetKeyBit(table, VK_RBUTTON, (raw.Buttons & MK_RBUTTON) != 0);
    SetKeyBit(table, VK_MBUTTON, (raw.Buttons & MK_MBUTTON) != 0);
    // Leaving the application carries button state only, so modifiers keep their last known state.
    if (raw.Type == RawInput::Kind::LeftApplication)
        return;
    SetKeyBit(table, VK_SHIFT, (raw.Modifiers & MOD_SHIFT) != 0);
    SetKeyBit(table, VK_CONTROL, (raw.Modifiers & MOD_CONTROL) != 0);
    SetKeyBit(table, VK_MENU, (raw.Modifiers & MOD_ALT) != 0);
    // A key's own byte follows its message; the modifier bytes above follow the modifier mask, so
    // a Shift key event sets VK_SHIFT from both.
    if (raw.Type == RawInput::Kind::Key)
        SetKeyBit(table, raw.VirtualKey, raw.Message == WM_KEYDOWN);
}

// Runs the get-message observers; they may change the message.
void CallGetMessageHooks(MSG* msg, UINT removeFlags)
{
    if (!HasHooks(WH_GETMESSAGE))
        return;
    try {
        // The hook's wParam is PM_REMOVE when the message is being removed and 0 for a peek.
        CallHookChain(WH_GETMESSAGE, HC_ACTION, removeFlags & PM_REMOVE, reinterpret_cast<LPARAM>(msg));
    } catch (...) {
        // A throwing hook is reported and does not stop the message from being returned.
        ReportException(std::current_exception());
    }
}

bool NeedsPaint(const Window* w)
{
    // A window needs a paint when it has an update region, an invalid frame or an internal paint
    // request, and only while it is alive, not message-only and visible.
    return !w->Destroyed && !w->MessageOnly && (!w->Update.isEmpty() || w->FrameInvalid || w->InternalPaint) &&
           IsWindowVisible(const_cast<Window*>(w)) != FALSE;
}

Window* FindPaintWindow(const std::vector<Window*>& windows, HWND filter)
{
    // Walks from the end of each list, and checks a window before its children, so the last listed
    // window that needs paint wins, depth-first.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        Window* w = *it;
        if (NeedsPaint(w) && WindowMatches(w, filter))
            return w;
        // Children are searched even when the parent failed the filter, so a filtered child under
        // a non-matching parent is still found.
        if (Window* child = FindPaintWindow(w->Children, filter))
            return child;
    }
    return nullptr;
}

// Result is the wait before the earliest timer falls due; nullopt means no timers, and an overdue
// timer gives 0. Due 1050 at 1000 gives 50.
std::optional<std::uint64_t> MsUntilNextTimer()
{
    WindowSystem& s = System();
    if (s.Timers.empty())
        return std::nullopt;
    const std::uint64_t now = Clock().TickCount();
    std::uint64_t due = UINT64_MAX;
    for (const TimerRecord& t : s.Timers)
        due = std::min(due, t.Due);
    return due > now ? due - now : 0;
}

void RememberRetrieved(const MSG& msg, const RawInput& raw)
{
    WindowSystem& s = System();
    // A bounded history: the 33rd entry pushes out the oldest.
    if (s.Retrieved.size() >= RetrievedCapacity)
        s.Retrieved.pop_front();
    // Keeps the routed MSG with the input's text, original Qt event and original target, so
    // dispatch and translation can look them up from the MSG alone.
    s.Retrieved.push_back(
        std::make_shared<RetrievedInput>(RetrievedInput{msg, raw.Text, raw.Original, raw.OriginalTarget}));
}

std::shared_ptr<RetrievedInput> FindRetrieved(const MSG& msg)
{
    const auto& list = System().Retrieved;
    // Searched newest first and matched on handle, message, wParam, lParam and time; the point is
    // not compared, so two equal messages in one millisecond resolve to the newer entry.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const MSG& m = (*it)->Msg;
        if (m.hwnd == msg.hwnd && m.message == msg.message && m.wParam == msg.wParam && m.lParam == msg.lParam &&
            m.time == msg.time)
            return *it;
    }
    return nullptr;
}

// What a look at the input queue found; Again when routing it changed the queues, which are then looked at
// afresh from the posted messages on.
enum class InputTake { Found, None, Again };

InputTake TakeInput(MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    WindowSystem& s = System();
    for (std::size_t i = 0; i < s.Input.size();) {
        RawInput& raw = s.Input[i];
        // Leaving is handled only at the head of the queue, so input queued before it is routed
        // and retrieved first; later input is looked at past it.
        if (raw.Type == RawInput::Kind::LeftApplication) {
            if (i == 0) {
                const RawInput leaving = raw;
                s.Input.pop_front();
                s.UnderPointer = nullptr;
                // A tracked window gets its leave when the pointer leaves the application,
                // whatever the hit test says.
                if (s.Tracked != nullptr)
                    PostLeave(s.Tracked);
                // Only the async table is updated; the leave is never returned as a message, so
                // nothing would update KeyState for it.
                ApplyInputState(s.AsyncKeyState, leaving);
                return InputTake::Again;
            }
            ++i;
            continue;
        }
        // Routing happens once, when the input is first looked at, and is then kept.
        if (!raw.Routed) {
            const std::size_t before = s.Input.size();
            // Routing sends messages (activation, cursor) even for a PM_NOREMOVE peek, which is
            // why it is done only once per input.
            Routed routed = raw.Type == RawInput::Kind::Mouse ? RouteMouse(raw) : RouteKey(raw);
            // Routing sends messages; the handlers may have changed the queue.
            if (s.Input.size() != before || i >= s.Input.size())
                return InputTake::Again;
            // A fresh reference is taken because handlers may have grown the queue and moved its
            // elements.
            RawInput& again = s.Input[i];
            if (routed.Drop) {
                s.Input.erase(s.Input.begin() + static_cast<std::ptrdiff_t>(i));
                // The index is not advanced: the erase moved the next input into slot i.
                continue;
            }
            again.Routed = true;
            again.Result = routed.Msg;
            bool posted = false;
            {
                std::lock_guard lock(s.PostedLock);
                // Only whether anything is posted is read under the lock; returning Again makes
                // the caller take the posted queue first.
                posted = !s.Posted.empty();
            }
            // A leave was posted: it goes first. The lock is released before looking again.
            if (posted)
                return InputTake::Again;
        }
        RawInput& current = s.Input[i];
        // A target destroyed after routing drops the input.
        if (ToWindow(current.Result.hwnd) == nullptr) {
            s.Input.erase(s.Input.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Input that fails the filter stays queued in order for a later call with another filter.
        if (!WindowMatches(current.Result.hwnd, filter) || !InRange(current.Result.message, filterMin, filterMax)) {
            ++i;
            continue;
        }
        *out = current.Result;
        if (remove) {
            const RawInput taken = current;
            s.Input.erase(s.Input.begin() + static_cast<std::ptrdiff_t>(i));
            // KeyState follows input as it is removed, unlike AsyncKeyState, which follows it as
            // it is queued; a peek leaves both alone.
            ApplyInputState(s.KeyState, taken);
            if (taken.Type == RawInput::Kind::Key && taken.Message == WM_KEYDOWN)
                s.AltAlone = taken.VirtualKey == VK_MENU && (!taken.AutoRepeat || s.AltAlone);
            else if (taken.Type == RawInput::Kind::Mouse && IsButtonDown(taken.Message))
                s.AltAlone = false;
            RememberRetrieved(*out, taken);
            // GetMessagePos reports the input's screen point for mouse input and the cursor
            // position stored at routing for keys.
            s.LastMessagePos = static_cast<DWORD>(MAKELPARAM(taken.Screen.x, taken.Screen.y));
            if (taken.Type == RawInput::Kind::Key)
                s.LastMessagePos = static_cast<DWORD>(MAKELPARAM(out->pt.x, out->pt.y));
        }
        return InputTake::Found;
    }
    return InputTake::None;
}

// Takes a message in the platform's order: posted, quit, input, paint, timer; false when nothing matches.
bool TakeMessage(MSG* out, HWND filter, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    WindowSystem& s = System();
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    // The loop restarts from the posted queue whenever input routing changed the queues, so a
    // leave posted during routing is returned before the input that caused it.
    for (InputTake input = InputTake::Again; input == InputTake::Again;) {
        {
            std::lock_guard lock(s.PostedLock);
            for (auto it = s.Posted.begin(); it != s.Posted.end(); ++it) {
                if (!WindowMatches(it->hwnd, filter) || !InRange(it->message, filterMin, filterMax))
                    continue;
                *out = *it;
                if (remove)
                    s.Posted.erase(it);
                return true;
            }
        }
        // WM_QUIT is generated from a flag, after posted messages and before input, and only when
        // the window filter allows window-less messages.
        if (s.QuitPosted && InRange(WM_QUIT, filterMin, filterMax) &&
            (filter == nullptr || filter == reinterpret_cast<HWND>(-1))) {
            *out = MSG{};
            out->message = WM_QUIT;
            out->wParam = static_cast<WPARAM>(s.QuitCode);
            out->time = static_cast<DWORD>(Clock().TickCount());
            out->pt = LoadCursorPos();
            if (remove)
                s.QuitPosted = false;
            return true;
        }
        input = TakeInput(out, filter, filterMin, filterMax, remove);
        if (input == InputTake::Found)
            return true;
    }
    // Paint and timer messages are synthesized, not queued, and come only when no posted message,
    // quit or input matches.
    if (InRange(WM_PAINT, filterMin, filterMax)) {
        if (Window* w = FindPaintWindow(s.TopLevels, filter)) {
            *out = MSG{w, WM_PAINT, 0, 0, static_cast<DWORD>(Clock().TickCount()), LoadCursorPos()};
            // Removal does not clear the paint request; the message repeats until the window is
            // validated, which DispatchMessage ensures through FinishPaint.
            return true;  // stays until the window is validated
        }
    }
    if (InRange(WM_TIMER, filterMin, filterMax) && !s.Timers.empty()) {
        const std::uint64_t now = Clock().TickCount();
        TimerRecord* best = nullptr;
        for (TimerRecord& t : s.Timers) {
            // The most overdue matching timer goes first; a null owner matches only a null or
            // (HWND)-1 filter.
            if (t.Due <= now && WindowMatches(t.Owner, filter) && (best == nullptr || t.Due < best->Due))
                best = &t;
        }
        if (best != nullptr) {
            *out = MSG{best->Owner, WM_TIMER, best->Id, 0, static_cast<DWORD>(now), LoadCursorPos()};
            if (remove)
                best->Due = now + best->Interval;  // once per due time, however late
            return true;
        }
    }
    return false;
}

// A peek with no filter; it can still route waiting input, which sends activation and cursor
// messages.
bool AnyMessage()
{
    MSG msg;
    return TakeMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

void QueueRaw(RawInput raw)
{
    WindowSystem& s = System();
    // Zero time is taken as unset and stamped with the current tick.
    if (raw.Time == 0)
        raw.Time = static_cast<DWORD>(Clock().TickCount());
    // Async state and pointer position follow input as soon as it arrives, before the queue
    // reaches it.
    ApplyInputState(s.AsyncKeyState, raw);
    if (raw.Type != RawInput::Kind::Key && raw.Type != RawInput::Kind::LeftApplication)
        StoreCursorPos(raw.Screen);
    // Moves are coalesced: a newer position replaces a move still waiting at the end of the queue.
    if (raw.Type == RawInput::Kind::Mouse && raw.Message == WM_MOUSEMOVE && !s.Input.empty()) {
        RawInput& last = s.Input.back();
        // Only an unrouted move with the same buttons and modifiers is replaced, so a move that
        // handlers already saw, or one that changes button state, is kept.
        if (last.Type == RawInput::Kind::Mouse && last.Message == WM_MOUSEMOVE && !last.Routed &&
            last.Buttons == raw.Buttons && last.Modifiers == raw.Modifiers) {
            last = std::move(raw);
            return;
        }
    }
    s.Input.push_back(std::move(raw));
}

}  // namespace

// ---- Posting and retrieval --------------------------------------------------------------------------------

namespace {

// A re-sent event's handler may run a loop of its own (a button's click opening a modal form): what arrives
// while it waits or dispatches is new input, which the filter must take as any other, or the form would see
// no keys and no clicks.
class ScopedNewInput {
public:
    // Saves the pass-through count and zeroes it for the scope, restoring the saved value on exit
    // even when an exception unwinds.
    ScopedNewInput() : FSaved(std::exchange(System().PassThrough, 0)) {}
    ~ScopedNewInput() { System().PassThrough = FSaved; }
    ScopedNewInput(const ScopedNewInput&) = delete;
    ScopedNewInput& operator=(const ScopedNewInput&) = delete;

private:
    int FSaved;
};

void WaitForEvents()
{
    ScopedNewInput newInput;
    // Blocks until the earliest timer is due, or without a deadline when there are no timers.
    TimerDriver().Wait(MsUntilNextTimer());
}

}  // namespace

BOOL PeekMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (msg == nullptr)
        return FALSE;
    // Windows awaiting deletion are freed before looking, outside any dispatch.
    CollectGraveyard();
    // A miss lets Qt deliver pending events, which can queue input or posts, and then tries once
    // more before giving up.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (TakeMessage(msg, window, filterMin, filterMax, removeFlags)) {
            // Hooks run only on a returned message and may change it before the caller sees it.
            CallGetMessageHooks(msg, removeFlags);
            return TRUE;
        }
        if (attempt == 0)
            ProcessQtEvents();
    }
    return FALSE;
}

BOOL GetMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (msg == nullptr)
        return FALSE;
    for (;;) {
        if (PeekMessage(msg, window, filterMin, filterMax, PM_REMOVE) != FALSE)
            return msg->message == WM_QUIT ? FALSE : TRUE;
        WaitForEvents();
    }
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowSystem& s = System();
    // The existence check runs only on the UI thread; posts from other threads are always
    // accepted, and a null window posts a window-less message.
    if (IsUiThread() && window != nullptr && ToWindow(window) == nullptr)
        return FALSE;
    {
        std::lock_guard lock(s.PostedLock);
        s.Posted.push_back(
            MSG{window, message, wParam, lParam, static_cast<DWORD>(Clock().TickCount()), LoadCursorPos()});
    }
    if (!IsUiThread())
        WakeQueue();
    return TRUE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsUiThread()) {
        // Only the UI thread may run window procedures; another thread's send becomes a post.
        PostMessage(window, message, wParam, lParam);
        return 0;
    }
    Window* w = ToWindow(window);
    if (w == nullptr)
        return 0;
    try {
        // The call hook runs before the window procedure and may destroy the window, in which case
        // the send returns 0.
        if (HasHooks(WH_CALLWNDPROC)) {
            CWPSTRUCT cwp{lParam, wParam, message, window};
            CallHookChain(WH_CALLWNDPROC, HC_ACTION, 1, reinterpret_cast<LPARAM>(&cwp));
            if (ToWindow(window) == nullptr)
                return 0;
        }
        return CallProc(w, message, wParam, lParam);
    } catch (...) {
        ReportException(std::current_exception());
        return 0;
    }
}

BOOL SendNotifyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // From another thread this is a plain post; on the UI thread it is a synchronous send whose
    // result is discarded.
    if (!IsUiThread())
        return PostMessage(window, message, wParam, lParam);
    if (ToWindow(window) == nullptr)
        return FALSE;
    SendMessage(window, message, wParam, lParam);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (msg == nullptr)
        return 0;
    Window* w = ToWindow(msg->hwnd);
    if (w == nullptr)
        return 0;
    // A message dispatched while a re-sent event is handled is new, and so is any input its handler sends.
    ScopedNewInput newInput;
    // The record is pushed before the procedure runs so DeliverOriginalEvent and
    // TextOfDispatchedKey can find this message's input, and popped after, so nesting follows
    // dispatch depth.
    DispatchStack().push_back(DispatchRecord{FindRetrieved(*msg), false});
    LRESULT result = 0;
    try {
        // InUse counts dispatches in progress; the local Release struct decrements it on every
        // exit, including an exception.
        ++w->InUse;
        struct Release {
            Window* W;
            ~Release() { --W->InUse; }
        } release{w};
        result = CallProc(w, msg->message, msg->wParam, msg->lParam);
        // The frame is painted even by a handler that never called BeginPaint, and the window is always
        // validated, so a loop that dispatches pending paints ends.
        if (msg->message == WM_PAINT)
            FinishPaint(w);
    } catch (...) {
        // A throwing procedure is reported, the result stays 0, and FinishPaint is skipped.
        ReportException(std::current_exception());
    }
    DispatchStack().pop_back();
    // Windows destroyed during the dispatch are freed only now, after InUse has dropped.
    CollectGraveyard();
    return result;
}

bool DeliverOriginalEvent(HWND window, UINT message)
{
    if (DispatchStack().empty())
        return false;
    DispatchRecord& record = DispatchStack().back();
    // Works only inside a dispatch, once per record, and only for input that carried an original
    // Qt event.
    if (record.Delivered || record.Input == nullptr || !record.Input->Original)
        return false;
    if (record.Input->Msg.hwnd != window || record.Input->Msg.message != message)
        return false;
    // A key goes to the control of the window it was routed to; a mouse event to the widget it came to.
    const bool key = message >= WM_KEYFIRST && message <= WM_KEYLAST;
    // OriginalTarget is read through data(), so a widget deleted since the input arrived gives
    // null and nothing is sent.
    QWidget* target = key ? window->Control : record.Input->OriginalTarget.data();
    if (target == nullptr)
        return false;
    record.Delivered = true;
    // A clone is sent so the stored original stays intact in the retrieved history.
    std::unique_ptr<QEvent> copy(record.Input->Original->clone());
    // The counters stay raised only while sendEvent runs; Restore lowers them even when the
    // handler throws.
    ++System().PassThrough;
    ++System().Delivering;
    struct Restore {
        ~Restore()
        {
            --System().PassThrough;
            --System().Delivering;
        }
    } restore;
    QCoreApplication::sendEvent(target, copy.get());
    return true;
}

namespace {

// The character a key produces when Qt gave no text, or a control code Qt may not give.
std::u32string CharactersOf(const std::shared_ptr<RetrievedInput>& input, const MSG& msg)
{
    // Modifier state comes from GetKeyState, which reflects input up to the removal of this
    // message.
    const WORD vk = static_cast<WORD>(msg.wParam);
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool alt = AltWasDown(msg.lParam);
    switch (vk) {
    // These keys always give their control code, whatever modifiers are held.
    case VK_BACK: return U"\x08";
    case VK_TAB: return U"\x09";
    case VK_RETURN: return U"\x0D";
    case VK_ESCAPE: return U"\x1B";
    default: break;
    }
    // Control plus a letter gives codes 1 to 26: Ctrl+C gives 3.
    if (control && !alt && vk >= 'A' && vk <= 'Z')
        return std::u32string(1, static_cast<char32_t>(vk - 'A' + 1));
    // Other Control combinations produce no character, even when Qt supplied text.
    if (control && !alt)
        return std::u32string();
    // Qt's text wins over every fallback below.
    if (input != nullptr && !input->Text.empty())
        return input->Text;
    // Fallback letters are lower case unless Shift is down; shifted digits give nothing, because
    // their symbol depends on the layout.
    if (vk >= 'A' && vk <= 'Z')
        return std::u32string(1, static_cast<char32_t>(shift ? vk : vk - 'A' + 'a'));
    if (vk >= '0' && vk <= '9' && !shift)
        return std::u32string(1, static_cast<char32_t>(vk));
    if (vk == VK_SPACE)
        return U" ";
    return std::u32string();
}

}  // namespace

std::u32string TextOfDispatchedKey(HWND window, UINT message)
{
    // Answers only for the innermost dispatch and only when it is this window and message;
    // otherwise empty.
    if (DispatchStack().empty())
        return std::u32string();
    const DispatchRecord& record = DispatchStack().back();
    if (record.Input == nullptr || record.Input->Msg.hwnd != window || record.Input->Msg.message != message)
        return std::u32string();
    return CharactersOf(record.Input, record.Input->Msg);
}

BOOL TranslateMessage(const MSG* msg)
{
    // Only key presses translate; releases and character messages return FALSE.
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    const std::u32string text = CharactersOf(FindRetrieved(*msg), *msg);
    if (text.empty())
        return FALSE;
    const UINT charMessage = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // One character message per code point, each carrying the press's lParam; being posted, they
    // come before any further input.
    for (char32_t c : text)
        PostMessage(msg->hwnd, charMessage, static_cast<WPARAM>(c), msg->lParam);
    return TRUE;
}

BOOL WaitMessage()
{
    for (;;) {
        // Returns without removing anything; the second check sees what Qt delivered in between.
        if (AnyMessage())
            return TRUE;
        ProcessQtEvents();
        if (AnyMessage())
            return TRUE;
        WaitForEvents();
    }
}

void PostQuitMessage(int exitCode)
{
    WindowSystem& s = System();
    // Only a flag and code: a second call replaces the exit code, and the quit is returned after
    // any posted messages.
    s.QuitPosted = true;
    s.QuitCode = exitCode;
}

DWORD GetMessagePos() { return System().LastMessagePos; }
POINT GetMessagePoint() { return PointFromLParam(static_cast<LPARAM>(GetMessagePos())); }

void ProcessQtEvents()
{
    ScopedNewInput newInput;
    // Without a Qt application instance this does nothing.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void ReportException(std::exception_ptr exception) noexcept { ExceptionHandler().Report(exception); }

void PurgeWindowMessages(Window* w)
{
    WindowSystem& s = System();
    {
        std::lock_guard lock(s.PostedLock);
        // Posted messages for the window go under the lock, since other threads post.
        s.Posted.erase(std::remove_if(s.Posted.begin(), s.Posted.end(), [w](const MSG& m) { return m.hwnd == w; }),
                       s.Posted.end());
    }
    // Only routed input is matched; unrouted input has no target yet and will be routed again.
    s.Input.erase(std::remove_if(s.Input.begin(), s.Input.end(),
                                 [w](const RawInput& r) { return r.Routed && r.Result.hwnd == w; }),
                  s.Input.end());
    s.Retrieved.erase(
        std::remove_if(s.Retrieved.begin(), s.Retrieved.end(), [w](const auto& r) { return r->Msg.hwnd == w; }),
        s.Retrieved.end());
    // Records still on the dispatch stack lose their input, so delivery and key text for the
    // window are refused from then on.
    for (DispatchRecord& record : DispatchStack()) {
        if (record.Input != nullptr && record.Input->Msg.hwnd == w)
            record.Input = nullptr;
    }
    // The driver is told each timer is gone (interval 0) before the records are erased.
    for (const TimerRecord& t : s.Timers) {
        if (t.Owner == w)
            TimerDriver().TimerChanged(w, t.Id, 0);
    }
    s.Timers.erase(std::remove_if(s.Timers.begin(), s.Timers.end(), [w](const TimerRecord& t) { return t.Owner == w; }),
                   s.Timers.end());
}

void ClearMessageQueue()
{
    WindowSystem& s = System();
    {
        std::lock_guard lock(s.PostedLock);
        s.Posted.clear();
    }
    // Input is discarded without updating key state; timers are kept.
    s.Input.clear();
    s.Retrieved.clear();
    s.QuitPosted = false;
    // Pending paint requests are cleared too, since WM_PAINT is synthesized from them and would
    // otherwise reappear.
    for (const Window* w : s.Live) {
        Window* m = const_cast<Window*>(w);
        m->Update = QRegion();
        m->FrameInvalid = false;
        m->InternalPaint = false;
    }
}

// ---- Timers -----------------------------------------------------------------------------------------------

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse)
{
    WindowSystem& s = System();
    Window* w = ToWindow(window);
    // A non-null handle that no longer names a window fails with 0; only a null handle makes a
    // window-less timer.
    if (window != nullptr && w == nullptr)
        return 0;
    if (w == nullptr) {
        // A timer without a window gets a fresh id, as the platform gives one.
        static UINT_PTR next = 0x7F00;
        // The caller's id is ignored; ids start at 0x7F01 and increase, never reused.
        id = ++next;
    }
    const UINT interval = std::max(elapse, MinimumTimerInterval);
    const std::uint64_t due = Clock().TickCount() + interval;
    // An existing timer with the same owner and id is rescheduled rather than duplicated.
    auto it = std::find_if(s.Timers.begin(), s.Timers.end(),
                           [w, id](const TimerRecord& t) { return t.Owner == w && t.Id == id; });
    if (it != s.Timers.end()) {
        it->Interval = interval;
        it->Due = due;
    } else {
        s.Timers.push_back(TimerRecord{w, id, interval, due});
    }
    // The driver learns the new interval so its wait can wake in time.
    TimerDriver().TimerChanged(w, id, interval);
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    WindowSystem& s = System();
    // An unknown handle becomes null, so it can kill a window-less timer with the same id.
    Window* w = ToWindow(window);
    auto it = std::find_if(s.Timers.begin(), s.Timers.end(),
                           [w, id](const TimerRecord& t) { return t.Owner == w && t.Id == id; });
    if (it == s.Timers.end())
        return FALSE;
    s.Timers.erase(it);
    // Interval 0 tells the driver the timer is gone.
    TimerDriver().TimerChanged(w, id, 0);
    return TRUE;
}

// ---- Capture and tracking ---------------------------------------------------------------------------------

namespace {

// Mouse input looked at but left in the queue goes where the capture now sends it: a press that ends a menu
// loop stays for the window under it, not for the loop's capture window.
void RerouteWaitingMouseInput()
{
    for (RawInput& raw : System().Input) {
        // The wheel is left as routed because its target does not depend on capture.
        if (raw.Type == RawInput::Kind::Mouse && raw.Message != WM_MOUSEWHEEL)
            raw.Routed = false;
    }
}

}  // namespace

HWND SetCapture(HWND window)
{
    WindowSystem& s = System();
    Window* w = ToWindow(window);
    Window* old = s.Capture;
    // Setting the same window again returns at once, without a WM_CAPTURECHANGED.
    if (w == old)
        return old;
    // An unknown handle becomes null, so it releases capture.
    s.Capture = w;
    // Capture changes before WM_CAPTURECHANGED is sent, so the old owner's handler already sees
    // the new capture.
    UpdatePointerGrab();
    RerouteWaitingMouseInput();
    if (old != nullptr && ToWindow(old) != nullptr)
        SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(w));
    return old;
}

BOOL ReleaseCapture()
{
    WindowSystem& s = System();
    Window* old = s.Capture;
    s.Capture = nullptr;
    UpdatePointerGrab();
    // Waiting mouse input is rerouted only when there was a capture, since otherwise its routes
    // cannot change.
    if (old != nullptr)
        RerouteWaitingMouseInput();
    if (old != nullptr && ToWindow(old) != nullptr)
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    // Succeeds even with no capture to release.
    return TRUE;
}

HWND GetCapture() { return System().Capture; }

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    if (track == nullptr)
        return FALSE;
    WindowSystem& s = System();
    if ((track->dwFlags & TME_QUERY) != 0) {
        track->hwndTrack = s.Tracked;
        // A query fills in the current tracking, or nothing when none is active.
        track->dwFlags = s.Tracked != nullptr ? s.TrackFlags : 0;
        return TRUE;
    }
    Window* w = ToWindow(track->hwndTrack);
    if (w == nullptr)
        return FALSE;
    const DWORD kind = track->dwFlags & (TME_LEAVE | TME_NONCLIENT);
    if ((track->dwFlags & TME_CANCEL) != 0) {
        // Cancelling ends tracking only when it names the tracked window and the same client or
        // non-client kind; otherwise it still succeeds and changes nothing.
        if (s.Tracked == w && (s.TrackFlags & TME_NONCLIENT) == (kind & TME_NONCLIENT))
            s.Tracked = nullptr;
        return TRUE;
    }
    // A request without TME_LEAVE and without cancel or query changes nothing.
    if ((track->dwFlags & TME_LEAVE) == 0)
        return TRUE;
    // Moving tracking to another window first gives the old window its leave.
    if (s.Tracked != nullptr && s.Tracked != w)
        PostLeave(s.Tracked);
    s.Tracked = w;
    s.TrackFlags = kind;
    // Already outside: the leave comes at once, as the platform does.
    POINT pointer = LoadCursorPos();
    const auto [under, hit] = HitTestScreen(pointer);
    // Outside the application the leave is posted at once; otherwise CheckTracking posts it when
    // the pointer is not over the right part of the window.
    if (s.UnderPointer == nullptr && under == nullptr)
        PostLeave(w);
    else
        CheckTracking(under, hit);
    return TRUE;
}

// ---- Pointer and keyboard ---------------------------------------------------------------------------------

BOOL GetCursorPos(POINT* point)
{
    if (point == nullptr)
        return FALSE;
    *point = LoadCursorPos();
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    StoreCursorPos(POINT{x, y});
    // The real cursor moves only on the UI thread under a GUI application; elsewhere only the
    // stored position changes.
    if (IsUiThread() && QCoreApplication::instance() != nullptr &&
        QCoreApplication::instance()->inherits("QGuiApplication"))
        QCursor::setPos(x, y);
    return TRUE;
}

SHORT GetKeyState(int virtualKey)
{
    const BYTE b = System().KeyState[static_cast<std::size_t>(virtualKey & 0xFF)];
    // The down bit becomes 0x8000, so the SHORT is negative while the key is down, and the toggle
    // is kept in bit 0.
    return static_cast<SHORT>(((b & 0x80) != 0 ? 0x8000 : 0) | (b & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey)
{
    const BYTE b = System().AsyncKeyState[static_cast<std::size_t>(virtualKey & 0xFF)];
    // Only the down bit is reported; the toggle is not.
    return static_cast<SHORT>((b & 0x80) != 0 ? 0x8000 : 0);
}

void SetKeyState(int virtualKey, bool down)
{
    WindowSystem& s = System();
    SetKeyBit(s.KeyState, virtualKey, down);
    SetKeyBit(s.AsyncKeyState, virtualKey, down);
    // Mouse buttons also update the button mask that scripted input copies into each event.
    if (virtualKey == VK_LBUTTON || virtualKey == VK_RBUTTON || virtualKey == VK_MBUTTON) {
        const WPARAM bit = virtualKey == VK_LBUTTON ? MK_LBUTTON : virtualKey == VK_RBUTTON ? MK_RBUTTON : MK_MBUTTON;
        s.ButtonsDown = down ? (s.ButtonsDown | bit) : (s.ButtonsDown & ~bit);
    }
}

BOOL MessageBeep(UINT type)
{
    Sound().Beep(type);
    return TRUE;
}

// The id is derived from a hash of the thread id cut to 32 bits.
DWORD GetCurrentThreadId() { return static_cast<DWORD>(std::hash<std::thread::id>{}(std::this_thread::get_id())); }

// ---- Scripted input ---------------------------------------------------------------------------------------

void QueueInput(RawInput raw) { QueueRaw(std::move(raw)); }

void PostMouseInput(UINT message, POINT screen, UINT modifiers, int wheelDelta)
{
    WindowSystem& s = System();
    RawInput raw;
    raw.Type = RawInput::Kind::Mouse;
    raw.Message = message;
    raw.Screen = screen;
    raw.Modifiers = modifiers;
    raw.WheelDelta = wheelDelta;
    WPARAM bit = 0;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: bit = MK_LBUTTON; break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: bit = MK_RBUTTON; break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: bit = MK_MBUTTON; break;
    default: break;
    }
    // Presses and double-clicks set the button bit and releases clear it, so each event carries
    // the buttons held after it: left press gives MK_LBUTTON, the release gives 0.
    if (IsButtonDown(message))
        s.ButtonsDown |= bit;
    else if (bit != 0)
        s.ButtonsDown &= ~bit;
    raw.Buttons = s.ButtonsDown;
    QueueRaw(std::move(raw));
}

void PostKeyInput(UINT message, WORD virtualKey, std::string_view text, UINT modifiers, bool autoRepeat)
{
    RawInput raw;
    raw.Type = RawInput::Kind::Key;
    // System key messages are folded into plain up or down; RouteKey chooses the system form again
    // from the modifiers.
    raw.Message = message == WM_KEYUP || message == WM_SYSKEYUP ? WM_KEYUP : WM_KEYDOWN;
    raw.VirtualKey = virtualKey;
    raw.Modifiers = modifiers;
    raw.AutoRepeat = autoRepeat;
    raw.Buttons = System().ButtonsDown;
    raw.Screen = LoadCursorPos();
    // Decode UTF-8; invalid bytes are dropped.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length; a stray continuation or invalid lead gives 0
        // and is skipped one byte at a time, as is a sequence cut off at the end.
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || i + length > text.size()) {
            ++i;
            continue;
        }
        // The lead keeps its payload bits and each continuation adds six: 0xC3 0xA9 gives 0x03,
        // then (0x03 << 6) | 0x29 = 0xE9.
        char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        raw.Text.push_back(c);
        i += length;
    }
    QueueRaw(std::move(raw));
}

void PostMouseLeftApplication()
{
    RawInput raw;
    raw.Type = RawInput::Kind::LeftApplication;
    // Carries the held buttons so ApplyInputState keeps them in the async table.
    raw.Buttons = System().ButtonsDown;
    QueueRaw(std::move(raw));
}

// ---- Hooks ------------------------------------------------------------------------------------------------

namespace {

void PruneRemovedHooks()
{
    WindowSystem& s = System();
    // Removed hooks are erased only outside every hook call, so indices held by running chain
    // calls stay valid.
    if (s.HookDepth == 0)
        s.Hooks.erase(std::remove_if(s.Hooks.begin(), s.Hooks.end(), [](const auto& h) { return h->Removed; }),
                      s.Hooks.end());
}

// Calls the newest live hook of a type below index `below`.
LRESULT CallHookBelow(int type, std::size_t below, int code, WPARAM wParam, LPARAM lParam)
{
    WindowSystem& s = System();
    // Counts down from below-1 to 0, so newer hooks run first; removed hooks and other types are
    // skipped.
    for (std::size_t i = below; i-- > 0;) {
        HookRecord* h = s.Hooks[i].get();
        if (h->Type != type || h->Removed)
            continue;
        // The depth is raised before the call and lowered with a prune on exit, even when the hook
        // throws.
        ++s.HookDepth;
        struct Depth {
            ~Depth()
            {
                --System().HookDepth;
                PruneRemovedHooks();
            }
        } depth;
        // The procedure is copied because unhooking inside it could prune the record once the
        // depth reaches zero.
        const HOOKPROC proc = h->Proc;  // the hook may unhook itself while it runs
        // Only the first live hook runs; reaching older hooks is up to that hook through
        // CallNextHookEx.
        return proc(code, wParam, lParam);
    }
    // With no live hook of the type below, the result is 0.
    return 0;
}

}  // namespace

HHOOK SetWindowsHookEx(int idHook, HOOKPROC procedure, void*, DWORD)
{
    // Only the message, call and CBT hook types are accepted; the module and thread arguments are
    // ignored.
    if (!procedure || (idHook != WH_GETMESSAGE && idHook != WH_CALLWNDPROC && idHook != WH_CBT))
        return nullptr;
    auto& hooks = System().Hooks;
    hooks.push_back(std::make_unique<HookRecord>(HookRecord{idHook, std::move(procedure), false}));
    // The handle is the record's address, which stays stable while the vector of owners grows.
    return hooks.back().get();
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    WindowSystem& s = System();
    auto it = std::find_if(s.Hooks.begin(), s.Hooks.end(), [hook](const auto& h) { return h.get() == hook; });
    // Unhooking a hook twice, or one never set, fails.
    if (it == s.Hooks.end() || (*it)->Removed)
        return FALSE;
    (*it)->Removed = true;
    PruneRemovedHooks();
    return TRUE;
}

bool HasHooks(int type)
{
    const auto& hooks = System().Hooks;
    // Removed hooks still waiting to be pruned do not count.
    return std::any_of(hooks.begin(), hooks.end(), [type](const auto& h) { return h->Type == type && !h->Removed; });
}

LRESULT CallHookChain(int type, int code, WPARAM wParam, LPARAM lParam)
{
    // Starting below the list size includes the newest hook.
    return CallHookBelow(type, System().Hooks.size(), code, wParam, lParam);
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    WindowSystem& s = System();
    auto it = std::find_if(s.Hooks.begin(), s.Hooks.end(), [hook](const auto& h) { return h.get() == hook; });
    // A handle no longer in the list ends the chain with 0.
    if (it == s.Hooks.end())
        return 0;
    // The chain continues with hooks older than this one, even if it has unhooked itself but is
    // still in the list.
    return CallHookBelow((*it)->Type, static_cast<std::size_t>(it - s.Hooks.begin()), code, wParam, lParam);
}

}  // namespace ovrel::ui
