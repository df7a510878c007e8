/*
 * Implements forms, the application object, the screen and the mouse for a component toolkit built
 * on the ui layer's window-handle API, with Qt supplying tooltips and font names. A form places
 * itself when it is shown while hidden, and runs a modal session by pumping the application's
 * message loop until its FModalResult leaves mrNone. The application owns that loop and routes
 * key-downs through form shortcuts, popup menus and main-window hooks. It also runs idle action
 * updates and a timer-driven hint cycle, and reports exceptions through OnException, the
 * previously installed handler or stderr. gApplication is shared by all of these; Application()
 * and SetApplication create or swap the owned instance, and Screen() and Mouse() return
 * function-local statics.
 */
#include "toolkit/Forms.h"

#include "platform/ui/Lifetime.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Services.h"
#include "toolkit/Lists.h"
#include "toolkit/Menus.h"
#include "toolkit/SysUtils.h"

#include <QFontDatabase>
#include <QPoint>
#include <QString>
#include <QToolTip>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace ovrel::toolkit {

using namespace ovrel::ui;

namespace {

// The first TApplication constructed registers itself here, and its destructor clears the pointer.
// Forms read it to find the main form, and Application() creates an instance when it is null.
TApplication* gApplication = nullptr;

// Sends every exception the layer catches to the application, which may have an OnException.
class ApplicationExceptionHandler final : public IExceptionHandler {
public:
    explicit ApplicationExceptionHandler(TApplication& application) : FApplication(application) {}
    void Report(std::exception_ptr exception) noexcept override { FApplication.HandleException(exception); }

private:
    // This is a reference with no ownership: TApplication holds this handler inside its Impl, so
    // the handler lives exactly as long as the application.
    TApplication& FApplication;
};

// This is the last fallback in HandleException. It rethrows only to recover the message, printing
// what() for a std::exception and a fixed text for anything else; both catches absorb everything,
// which keeps the function noexcept.
void WriteToStandardError(std::exception_ptr exception) noexcept
{
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "unknown exception\n");
    }
}

// Idle-time action updates for a showing control and everything showing on it.
void UpdateActions(TControl* control)
{
    // Recursion only enters visible children, so a hidden container's whole subtree is skipped
    // even when its own children are flagged visible.
    control->InitiateAction();
    if (auto* win = dynamic_cast<TWinControl*>(control))
        for (int i = 0; i < win->GetControlCount(); ++i)
            if (TControl* child = win->GetControl(i); child->GetVisible())
                UpdateActions(child);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TCustomForm

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner)
{
    // A form shows when asked to, never by being made.
    FVisible = false;
    // csAcceptsControls lets controls be parented onto the form. The 320x240 bounds at the origin
    // are what ApplyPosition starts from if nothing else sizes the form.
    SetControlStyle(GetControlStyle().Include(csAcceptsControls));
    SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm() = default;

TWinControl* TCustomForm::GetActiveControl() const
{
    // GetRootFocus returning the form itself means no child holds focus, which is reported as
    // nullptr.
    TWinControl* focus = GetRootFocus(this);
    return focus == this ? nullptr : focus;
}

void TCustomForm::SetActiveControl(TWinControl* value)
{
    // Null or the form itself moves focus to the form window when one exists; without a handle the
    // call quietly does nothing.
    if (value == nullptr || value == this) {
        if (HandleAllocated())
            ui::SetFocus(GetHandle());
        return;
    }
    // Only a focusable control of this very form may become active; a control on another form
    // throws even if it could take focus.
    if (value->GetParentForm() != this || !value->CanFocus())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    value->SetFocus();
}

void TCustomForm::Show()
{
    // Only a hidden form is positioned, so showing an already visible form keeps it where the user
    // moved it.
    const bool placing = !GetVisible();
    if (placing)
        ApplyPosition();
    // FPlacing holds the value of placing for the rest of Show. CMShowingChanged reads it to
    // re-place a form whose OnShow changes its size.
    const TRestore placingScope(FPlacing, placing);
    SetVisible(true);
    // This runs after SetVisible because GetWindowState returns FWindowState while the form is not
    // showing, so ApplyWindowState would find no difference and send nothing.
    ApplyWindowState();
    BringToFront();
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::Close()
{
    // In a modal form, any action other than caNone just sets mrCancel; ShowModal's loop then ends
    // and hides the form. So caFree and caMinimize act like caHide here, and the main-form
    // termination below is never reached.
    if (FModal) {
        // A modal form closes by ending its loop, which hides it.
        TCloseAction action = caHide;
        OnClose(this, action);
        if (action != caNone)
            FModalResult = mrCancel;
        return;
    }
    TCloseAction action = caHide;
    OnClose(this, action);
    switch (action) {
    // caNone vetoes the close entirely, including the termination of the application below.
    case caNone: return;
    case caHide: Hide(); break;
    // Release posts CM_RELEASE, so the deletion happens later from the message loop and not while
    // Close is still running on this object.
    case caFree: Release(); break;
    case caMinimize:
        if (HandleAllocated())
            ShowWindow(GetHandle(), SW_MINIMIZE);
        break;
    }
    // Closing the main form terminates the application for every action but caNone, so even caHide
    // or caMinimize on the main form sets FTerminated.
    if (gApplication != nullptr && gApplication->GetMainForm() == this)
        gApplication->Terminate();
}

TModalResult TCustomForm::ShowModal()
{
    // A form that is already showing or already inside its own modal loop is rejected, so the loop
    // below never nests for the same form.
    if (GetVisible() || FModal)
        throw EInvalidOperation("Cannot make a visible window modal");
    SendCancelMode();
    // The other forms stay disabled while this one runs, as a modal dialog needs.
    std::vector<HWND> disabled;
    // Only windows that were visible and enabled are disabled and remembered, so restore leaves
    // windows that were disabled for other reasons as they were.
    for (HWND window : GetTopLevelWindows())
        if (IsWindowVisible(window) != FALSE && IsWindowEnabled(window) != FALSE) {
            EnableWindow(window, FALSE);
            disabled.push_back(window);
        }
    // Windows destroyed while the dialog ran are skipped through IsWindow before being re-enabled.
    auto restore = [&disabled] {
        for (HWND window : disabled)
            if (IsWindow(window) != FALSE)
                EnableWindow(window, TRUE);
    };
    FModal = true;
    FModalResult = mrNone;
    TModalResult result = mrNone;
    try {
        Show();
        // Shown again, a dialog would stay beneath the (now disabled) form that was active since its last use.
        SetActiveWindow(GetHandle());
        // A dialog opens with its first control focused, so typing and Enter reach it at once.
        if (GetActiveControl() == nullptr)
            SelectFirst();
        TApplication* application = Application();
        // Each turn handles one message, or idles and waits. The loop ends when Close or
        // SetModalResult stores a result; for example, a button setting mrOk makes ShowModal
        // return mrOk.
        while (FModalResult == mrNone) {
            application->HandleMessage();
            // Once the application is terminating, the dialog ends as cancelled instead of pumping
            // forever.
            if (application->GetTerminated() && FModalResult == mrNone)
                FModalResult = mrCancel;
        }
        result = FModalResult;
    } catch (...) {
        FModal = false;
        restore();
        Hide();
        throw;
    }
    FModal = false;
    restore();
    Hide();
    return result;
}

void TCustomForm::SetModalResult(TModalResult value)
{
    // Setting mrNone keeps the dialog running; any other value ends ShowModal at its loop's next
    // check.
    FModalResult = value;
    // A result set by input Qt delivered inside the wait (not through the queue) would leave the loop asleep.
    if (FModal && value != mrNone && HandleAllocated())
        PostMessage(GetHandle(), WM_NULL, 0, 0);
}

void TCustomForm::Release() { PostMessage(GetHandle(), CM_RELEASE, 0, 0); }

bool TCustomForm::IsShortCut(TMessage& message)
{
    // handled starts false, so a key counts as a shortcut only if the OnShortCut handler sets it.
    bool handled = false;
    OnShortCut(message, handled);
    return handled;
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value)
{
    // An equal value returns early, which avoids a needless window rebuild. A new style reaches an
    // existing window only through RecreateWnd, because CreateParams reads it when the window is
    // made.
    if (FBorderStyle == value)
        return;
    FBorderStyle = value;
    if (HandleAllocated())
        RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons value)
{
    if (FBorderIcons == value)
        return;
    FBorderIcons = value;
    if (HandleAllocated())
        RecreateWnd();
}

TWindowState TCustomForm::GetWindowState() const
{
    // Without a shown window the stored state is reported. Once the form is showing, the real
    // window wins, so a minimize done by the user is seen here.
    if (!HandleAllocated() || !GetShowing())
        return FWindowState;
    if (IsIconic(FHandle) != FALSE)
        return wsMinimized;
    return IsZoomed(FHandle) != FALSE ? wsMaximized : wsNormal;
}

void TCustomForm::SetWindowState(TWindowState value)
{
    FWindowState = value;
    if (GetShowing())
        ApplyWindowState();
}

void TCustomForm::ApplyWindowState()
{
    // The array is indexed by TWindowState, so wsNormal maps to SW_RESTORE, wsMinimized to
    // SW_MINIMIZE and wsMaximized to SW_MAXIMIZE.
    static constexpr int commands[] = {SW_RESTORE, SW_MINIMIZE, SW_MAXIMIZE};
    // ShowWindow is sent only when the real window differs from the requested state.
    if (HandleAllocated() && GetWindowState() != FWindowState)
        ShowWindow(FHandle, commands[FWindowState]);
}

void TCustomForm::ApplyPosition()
{
    // poDesigned keeps whatever bounds were set, untouched.
    if (FPosition == poDesigned)
        return;
    const std::vector<MonitorRects> monitors = Screens().Monitors();
    // The first monitor is the screen used for poDefault and for centring when there is no
    // reference form.
    const MonitorRects* screen = &monitors.front();
    // Centred on another form when it is there and shown, else on the screen.
    const TCustomForm* centre = nullptr;
    if (FPosition == poMainFormCenter && gApplication != nullptr)
        centre = gApplication->GetMainForm();
    else if (FPosition == poOwnerFormCenter)
        centre = dynamic_cast<const TCustomForm*>(GetOwner());
    // A form cannot centre on itself (for example the main form with poMainFormCenter), and a
    // hidden form gives no reference; both cases fall back to the screen's work area.
    if (centre == this || (centre != nullptr && !centre->GetShowing()))
        centre = nullptr;
    RECT around = screen->Work;
    if (centre != nullptr) {
        around = RECT{centre->GetLeft(), centre->GetTop(), centre->GetLeft() + centre->GetWidth(),
                      centre->GetTop() + centre->GetHeight()};
        // The form goes on the screen of the form it is centred on.
        const POINT middle{(around.left + around.right) / 2, (around.top + around.bottom) / 2};
        // The last monitor containing the reference form's centre point wins. If none contains it,
        // the first monitor stays.
        for (const MonitorRects& m : monitors)
            if (middle.x >= m.Monitor.left && middle.x < m.Monitor.right && middle.y >= m.Monitor.top &&
                middle.y < m.Monitor.bottom)
                screen = &m;
    }
    const RECT work = screen->Work;
    int left = work.left;
    int top = work.top;
    // poDefault places the form at the work area's top-left; every other position centres it in
    // around. For example, with around spanning 0..1920 and a width of 400, left = (0 + 1920 -
    // 400) / 2 = 760.
    if (FPosition != poDefault) {
        left = (around.left + around.right - GetWidth()) / 2;
        top = (around.top + around.bottom - GetHeight()) / 2;
    }
    // Kept on the work area, the top-left first, so the caption can always be reached.
    left = std::max(work.left, std::min(left, work.right - GetWidth()));
    top = std::max(work.top, std::min(top, work.bottom - GetHeight()));
    SetBounds(left, top, GetWidth(), GetHeight());
}

void TCustomForm::DoCreate()
{
    // The guard makes OnCreate fire at most once per form, however often DoCreate is called.
    if (FCreated)
        return;
    FCreated = true;
    OnCreate(this);
}

void TCustomForm::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    // Each border style replaces the inherited Style outright, while ExStyle bits are only added.
    switch (FBorderStyle) {
    case bsNone: params.Style = WS_POPUP; break;
    case bsSizeable:
        params.Style = WS_CAPTION | WS_THICKFRAME;
        if (FBorderIcons.Contains(biMinimize))
            params.Style |= WS_MINIMIZEBOX;
        if (FBorderIcons.Contains(biMaximize))
            params.Style |= WS_MAXIMIZEBOX;
        break;
    case bsDialog:
        params.Style = WS_POPUP | WS_CAPTION | WS_DLGFRAME;
        params.ExStyle |= WS_EX_DLGMODALFRAME;
        break;
    case bsToolWindow:
        params.Style = WS_CAPTION;
        params.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    }
    // A frameless window has no system menu; the help button shares the caption only with the close button.
    if (FBorderStyle != bsNone && FBorderIcons.Contains(biSystemMenu)) {
        params.Style |= WS_SYSMENU;
        // The help button appears only when neither the minimize nor the maximize box was set. So
        // bsDialog, which never sets them, can get it, while bsSizeable with biMinimize cannot.
        if (FBorderIcons.Contains(biHelp) && (params.Style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) == 0)
            params.ExStyle |= WS_EX_CONTEXTHELP;
    }
    params.Style |= WS_CLIPCHILDREN;
    // A disabled form is created disabled, so RecreateWnd keeps its enabled state.
    if (!GetEnabled())
        params.Style |= WS_DISABLED;
    // The owner window comes from GetParentWindow, so the form's window is parented there.
    params.WndParent = GetParentWindow();
}

void TCustomForm::BeforeDestruction()
{
    // Freeing cannot be stopped half-way: a failing handler is reported, not thrown.
    try {
        OnDestroy(this);
    } catch (...) {
        ReportException(std::current_exception());
    }
    // The base teardown always runs, even when OnDestroy threw.
    TWinControl::BeforeDestruction();
}

// Messages listed here are handled by the form and never reach TWinControl::Dispatch; each handler
// itself decides whether the default processing runs.
void TCustomForm::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case WM_ACTIVATE: WMActivate(message); return;
    case WM_CLOSE: WMClose(message); return;
    case WM_SYSCOMMAND: WMSysCommand(message); return;
    case WM_SYSCOLORCHANGE: WMSysColorChange(message); return;
    case WM_SETTINGCHANGE: WMSettingChange(message); return;
    case CM_RELEASE: CMRelease(message); return;
    default: TWinControl::Dispatch(message);
    }
}

void TCustomForm::WMActivate(TMessage& message)
{
    // On deactivation the default processing runs first, then OnDeactivate.
    if (LOWORD(message.WParam) == WA_INACTIVE) {
        DefaultHandler(message);
        OnDeactivate(this);
        return;
    }
    // Coming back, the focus returns to the control that had it, not to the form as the default would.
    TWinControl* active = GetActiveControl();
    if (active != nullptr && active->CanFocus()) {
        // A Result of 0 with focus restored by hand replaces the default handling, which would
        // focus the form window itself.
        message.Result = 0;
        if (!active->Focused())
            active->SetFocus();
    } else {
        DefaultHandler(message);
    }
    OnActivate(this);
}

void TCustomForm::WMClose(TMessage& message)
{
    // The default would destroy the window under the control; closing is the form's decision.
    Close();
    // A Result of 0 reports WM_CLOSE as processed, whatever action OnClose chose.
    message.Result = 0;
}

void TCustomForm::WMSysCommand(TMessage& message)
{
    // The keyboard's way into the menu bar is offered to the main-window hooks first.
    if ((message.WParam & SC_COMMANDMASK) == SC_KEYMENU && gApplication != nullptr) {
        // The original message travels by address in the third field, so a hook can read it. A
        // claiming hook makes the form answer 0 and skip the default menu handling.
        TMessage forwarded{CM_APPSYSCOMMAND, 0, reinterpret_cast<std::intptr_t>(&message), 0};
        if (gApplication->CallMainWindowHooks(forwarded)) {
            message.Result = 0;
            return;
        }
    }
    DefaultHandler(message);
}

// This deletes the form from inside its own message handler, so nothing may touch the object once
// it returns; Release reaches it only through a posted message.
void TCustomForm::CMRelease(TMessage&) { delete this; }

void TCustomForm::WMSysColorChange(TMessage& message)
{
    // Controls hear about the colour change through CM_SYSCOLORCHANGE before the default
    // processing.
    Perform(CM_SYSCOLORCHANGE, 0, 0);
    DefaultHandler(message);
}

void TCustomForm::WMSettingChange(TMessage& message)
{
    // Both parameters are forwarded unchanged in CM_WININICHANGE.
    Perform(CM_WININICHANGE, message.WParam, message.LParam);
    DefaultHandler(message);
}

void TCustomForm::CMDialogKey(TMessage& message)
{
    // The controls see the key first (default and cancel buttons); then Tab walks the tab order.
    TWinControl::CMDialogKey(message);
    // Ctrl+Tab is left to others. GetKeyState is negative while a key is held, so Shift+Tab walks
    // backward. A Result of 1 marks the key as consumed.
    if (message.Result == 0 && message.WParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
        SelectNext(GetActiveControl(), GetKeyState(VK_SHIFT) >= 0, true);
        message.Result = 1;
    }
}

void TCustomForm::CMShowingChanged(TMessage& message)
{
    if (GetShowing()) {
        // The size is taken before OnShow so a change made by the handler can be detected.
        const int width = GetWidth();
        const int height = GetHeight();
        OnShow(this);
        // A form that sizes itself as it shows (a dialog fitting its rows) is placed on its final size, before
        // its window appears.
        if (FPlacing && (GetWidth() != width || GetHeight() != height))
            ApplyPosition();
    }
    // The base handling runs after OnShow, so a form resized and re-placed there appears at its
    // final bounds. OnHide fires only after the base has hidden it.
    TWinControl::CMShowingChanged(message);
    if (!GetShowing())
        OnHide(this);
}

// ---------------------------------------------------------------------------------------------------------
// TApplication

namespace {

// This timer id lives on the application's own window and is told apart in HandleProc.
inline constexpr UINT_PTR kHintTimer = 1;
inline constexpr UINT kHintPause = 500;  // ms the mouse rests before a hint shows
inline constexpr UINT kHintReshowPause = 50;  // ms from one control to the next while a hint shows
inline constexpr int kHintCursorOffset = 20;  // the hint shows below the pointer, clear of it

// This is the default hint display: empty text is the hide request that HideHint sends.
void ShowToolTip(const std::string& text, POINT screenPos)
{
    if (text.empty())
        QToolTip::hideText();
    else
        QToolTip::showText(QPoint(screenPos.x, screenPos.y), ToQString(text));
}

// A rectangle in the control's client coordinates, on the screen.
RECT ClientRectToScreen(const TControl* control, const RECT& r)
{
    const POINT topLeft = control->ClientToScreen({r.left, r.top});
    const POINT bottomRight = control->ClientToScreen({r.right, r.bottom});
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// ProcessMessage cancels any pending or shown hint when one of these presses or key-downs arrives.
bool IsPressOrKey(UINT msg)
{
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return true;
    default: return false;
    }
}

}  // namespace

// Holds the exception handler this application installs and the one it replaced, so reports can be
// chained to it and it can be put back later.
struct TApplication::Impl {
    explicit Impl(TApplication& application) : Handler(application) {}
    ApplicationExceptionHandler Handler;
    IExceptionHandler* Previous = nullptr;
};

TApplication::TApplication(TComponent* owner)
    : TComponent(owner), FHintDisplay(ShowToolTip), FImpl(std::make_unique<Impl>(*this))
{
    // Every application installs its handler and remembers the previous one, but only the first
    // becomes gApplication.
    FImpl->Previous = SetExceptionHandler(&FImpl->Handler);
    if (gApplication == nullptr)
        gApplication = this;
}

TApplication::~TApplication()
{
    HideHint();
    SetHintControl(nullptr);
    if (FHandle != nullptr)
        DeallocateHWnd(FHandle);
    // The previous handler is restored only if this application's handler is still the installed
    // one, so a handler set later is not overwritten.
    if (&ExceptionHandler() == &FImpl->Handler)
        SetExceptionHandler(FImpl->Previous);
    if (gApplication == this)
        gApplication = nullptr;
}

bool TApplication::ProcessMessage(MSG& msg)
{
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) == FALSE)
        return false;
    // WM_QUIT ends the loop and is not dispatched; the function still returns true because a
    // message was taken.
    if (msg.message == WM_QUIT) {
        FTerminated = true;
        return true;
    }
    if (IsPressOrKey(msg.message))
        CancelHint();
    // Shortcut matching may run user handlers. An exception there is reported, and the key counts
    // as handled so it is not dispatched.
    try {
        if (IsKeyMsg(msg))
            return true;
    } catch (...) {
        HandleException(std::current_exception());
        return true;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    // After a mouse move is dispatched, the hint state is updated for the control under the
    // pointer's current position.
    if (msg.message == WM_MOUSEMOVE) {
        POINT cursor{};
        if (GetCursorPos(&cursor) != FALSE)
            HintMouseCheck(GetMouseControl(), cursor);
    }
    return true;
}

bool TApplication::IsKeyMsg(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return false;
    TWinControl* target = nullptr;
    // The walk goes from the message's window up its parents to the first window owned by a
    // toolkit control, so keys typed into native child windows still find their control.
    for (HWND w = msg.hwnd; w != nullptr && target == nullptr; w = ui::GetParent(w))
        target = TWinControl::FindControl(w);
    if (target == nullptr)
        return false;
    TMessage message{msg.message, msg.wParam, msg.lParam, 0};
    // The first to claim the key wins, in this order: the form's OnShortCut, then popup menus from
    // the target up through its parents, then the main-window hooks.
    if (TCustomForm* form = target->GetParentForm(); form != nullptr && form->IsShortCut(message))
        return true;
    for (TControl* c = target; c != nullptr; c = c->GetParent())
        if (TPopupMenu* menu = c->GetPopupMenu(); menu != nullptr && menu->IsShortCut(message))
            return true;
    TMessage appKey{CM_APPKEYDOWN, msg.wParam, msg.lParam, 0};
    return CallMainWindowHooks(appKey);
}

void TApplication::HookMainWindow(const TWindowHook& hook) { FHooks.push_back(hook); }

void TApplication::UnhookMainWindow(const TWindowHook& hook)
{
    // One registration goes per call, so a hook added twice needs two removals.
    if (auto it = std::find(FHooks.begin(), FHooks.end(), hook); it != FHooks.end())
        FHooks.erase(it);
}

bool TApplication::CallMainWindowHooks(TMessage& message)
{
    // A hook may unhook itself or others while it runs: walk a copy and skip those gone.
    const std::vector<TWindowHook> hooks = FHooks;
    for (const TWindowHook& hook : hooks) {
        if (std::find(FHooks.begin(), FHooks.end(), hook) == FHooks.end())
            continue;
        bool handled = false;
        // The first hook that sets handled stops the walk, and later hooks never see the message.
        hook(message, handled);
        if (handled)
            return true;
    }
    return false;
}

void TApplication::ProcessMessages()
{
    MSG msg{};
    // Drains every queued message without idling or waiting, and stops when the queue is empty or
    // the application terminates.
    while (!FTerminated && ProcessMessage(msg)) {}
}

void TApplication::HandleMessage()
{
    MSG msg{};
    // Only an empty queue runs Idle. The loop then sleeps until a message arrives, unless Idle or
    // one of its handlers terminated the application.
    if (!ProcessMessage(msg)) {
        Idle();
        if (!FTerminated)
            WaitMessage();
    }
}

void TApplication::Run()
{
    while (!FTerminated)
        HandleMessage();
}

// This only sets the flag; Run, ProcessMessages and ShowModal notice it at their next check.
void TApplication::Terminate() { FTerminated = true; }

void TApplication::Idle()
{
    try {
        POINT cursor{};
        if (GetCursorPos(&cursor) != FALSE) {
            // The hint cycle is also checked from the current cursor position on idle, not only on
            // mouse-move messages.
            CheckMouseControl(cursor);
            HintMouseCheck(GetMouseControl(), cursor);
        }
        // GetFormCount and GetForm enumerate the windows afresh on every call, so the forms are
        // recounted on each pass.
        for (int i = 0; i < Screen()->GetFormCount(); ++i)
            if (TCustomForm* form = Screen()->GetForm(i); form->GetShowing())
                UpdateActions(form);
        bool done = true;
        OnIdle(this, done);
    } catch (...) {
        // Any exception raised by idle work or OnIdle is reported here rather than escaping
        // HandleMessage.
        HandleException(std::current_exception());
    }
}

void TApplication::HandleException(std::exception_ptr exception)
{
    // An assigned OnException gets the report alone. Otherwise it goes to the handler that was
    // installed before this application, and failing that to stderr.
    if (OnException) {
        try {
            OnException(this, exception);
            return;
        } catch (...) {
            // A failing handler must not lose the report: it falls through with its own exception.
            exception = std::current_exception();
        }
    }
    if (FImpl->Previous != nullptr)
        FImpl->Previous->Report(exception);
    else
        WriteToStandardError(exception);
}

TCustomForm* TApplication::CreateForm(const std::function<TCustomForm*(TComponent* owner)>& make)
{
    // make receives the application as owner, and the first non-null form created becomes the main
    // form.
    TCustomForm* form = make(this);
    if (form != nullptr && FMainForm == nullptr)
        SetMainForm(form);
    return form;
}

void TApplication::SetMainForm(TCustomForm* value)
{
    if (FMainForm == value)
        return;
    // Free notifications let Notification clear FMainForm when the form is destroyed.
    if (FMainForm != nullptr)
        FMainForm->RemoveFreeNotification(this);
    FMainForm = value;
    if (value != nullptr)
        value->FreeNotification(this);
}

std::string TApplication::GetTitle() const
{
    if (!FTitle.empty())
        return FTitle;
    // Without an explicit title, the executable's file name without its extension is used; for
    // example, /usr/bin/app.bin gives "app". An unreadable path gives an empty title.
    return std::filesystem::path(GetExeName()).stem().string();
}

void TApplication::SetTitle(const std::string& value)
{
    FTitle = value;
    if (FHandle != nullptr)
        SetWindowText(FHandle, GetTitle());
}

std::string TApplication::GetExeName() const
{
    std::error_code error;
    // /proc/self/exe is the Linux procfs link to the running executable; any error returns an
    // empty string.
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

HWND TApplication::GetHandle()
{
    if (FHandle == nullptr) {
        // The window is created on first need, such as the hint timer or the title, with
        // HandleProc as its window procedure; its text is set at that point.
        FHandle = AllocateHWnd(TWndMethod(this, &TApplication::HandleProc));
        SetWindowText(FHandle, GetTitle());
    }
    return FHandle;
}

void TApplication::HandleProc(TMessage& message)
{
    // Only the hint timer is handled here; everything else, other timers included, gets the
    // default window procedure.
    if (message.Msg == WM_TIMER && message.WParam == kHintTimer) {
        HintTimerFired();
        return;
    }
    message.Result = DefWindowProc(FHandle, static_cast<UINT>(message.Msg), message.WParam, message.LParam);
}

bool TApplication::GetActive() const { return IsApplicationActive() != FALSE; }

bool TApplication::GetMinimized() const
{
    return FMainForm != nullptr && FMainForm->HandleAllocated() && IsIconic(FMainForm->GetHandle()) != FALSE;
}

bool TApplication::HelpCommand(UINT command, std::uintptr_t data)
{
    // With no help file set, every request reports false without calling the help service.
    if (FHelpFile.empty())
        return false;
    return Help().Show(FHelpFile, command, data);
}

bool TApplication::HelpContext(int context) { return HelpCommand(HELP_CONTEXT, static_cast<std::uintptr_t>(context)); }

void TApplication::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // A freed hint control has its pending timer killed and its hint hidden, so HintTimerFired
    // never works on the freed object.
    if (operation == opRemove && component == FMainForm)
        FMainForm = nullptr;
    if (operation == opRemove && component != nullptr && component == FHintControl) {
        if (FHandle != nullptr)
            KillTimer(FHandle, kHintTimer);
        HideHint();
        FHintControl = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Hints

void TApplication::SetShowHint(bool value)
{
    if (FShowHint == value)
        return;
    FShowHint = value;
    // Turning hints off cancels both the pending and the visible hint and forgets the control;
    // turning them on waits for the next mouse check.
    if (!value) {
        if (FHandle != nullptr)
            KillTimer(FHandle, kHintTimer);
        HideHint();
        SetHintControl(nullptr);
    }
}

void TApplication::SetHintDisplay(THintDisplay display)
{
    // An empty display function falls back to ShowToolTip, so this setter never leaves
    // FHintDisplay empty.
    FHintDisplay = display ? std::move(display) : THintDisplay(ShowToolTip);
}

void TApplication::SetHint(const std::string& value)
{
    if (FHint == value)
        return;
    FHint = value;
    // OnHint fires only when the long hint actually changes.
    OnHint(this);
}

void TApplication::CancelHint()
{
    if (FHandle != nullptr)
        KillTimer(FHandle, kHintTimer);
    HideHint();
    // The mouse still rests where it was: it must leave the part of the control the last answer covered (or,
    // when none was asked yet, the control) before a hint comes again.
    if (FHintControl != nullptr && !FHintAsked)
        FHintCursorRect = ClientRectToScreen(FHintControl, FHintControl->GetClientRect());
    // FHintAsked blocks HintTimerFired until HintMouseCheck sees the pointer leave
    // FHintCursorRect.
    FHintAsked = true;
}

void TApplication::SetHintControl(TControl* control)
{
    if (FHintControl == control)
        return;
    if (FHintControl != nullptr)
        FHintControl->RemoveFreeNotification(this);
    FHintControl = control;
    // A newly tracked control starts unasked, so its first rest raises a hint.
    FHintAsked = false;
    if (control != nullptr)
        control->FreeNotification(this);
}

void TApplication::HideHint()
{
    if (!FHintShowing)
        return;
    FHintShowing = false;
    // Empty text with a zero point is the hide request passed to the display function.
    FHintDisplay(std::string(), POINT{});
}

void TApplication::HintMouseCheck(TControl* control, POINT screenPos)
{
    // The long hint follows whatever control is under the pointer, even when hints are off or the
    // control's ShowHint is false.
    SetHint(control != nullptr ? GetLongHint(control->GetHint()) : std::string());
    // A control without a short hint of its own is asked all the same: it may answer for a part of itself.
    TControl* hintable = control;
    if (!FShowHint || hintable == nullptr || !hintable->GetShowHint())
        hintable = nullptr;
    if (hintable != FHintControl) {
        const bool wasShowing = FHintShowing;
        if (FHandle != nullptr)
            KillTimer(FHandle, kHintTimer);
        HideHint();
        SetHintControl(hintable);
        if (hintable != nullptr)
            SetTimer(GetHandle(), kHintTimer, wasShowing ? kHintReshowPause : kHintPause);
        return;
    }
    // Leaving the part the last answer covered: another part may have a hint of its own.
    if (hintable != nullptr && FHintAsked && PtInRect(&FHintCursorRect, screenPos) == FALSE) {
        const bool wasShowing = FHintShowing;
        HideHint();
        FHintAsked = false;
        SetTimer(GetHandle(), kHintTimer, wasShowing ? kHintReshowPause : kHintPause);
    }
}

void TApplication::HintMouseMessage(TControl* control, TMessage& message)
{
    if (control == nullptr)
        return;
    // The message's coordinates are client-relative and are converted to screen coordinates for
    // the shared check.
    const POINT client = PointFromLParam(message.LParam);
    HintMouseCheck(control, control->ClientToScreen(client));
}

void TApplication::HintTimerFired()
{
    KillTimer(FHandle, kHintTimer);
    TControl* control = FHintControl;
    POINT cursor{};
    // Nothing is shown without a control, with a question already asked, with a hint already
    // showing, with hints off, or without a cursor position; the timer is killed in every case, so
    // it fires once per arming.
    if (control == nullptr || FHintAsked || FHintShowing || !FShowHint || GetCursorPos(&cursor) == FALSE)
        return;
    FHintAsked = true;  // one question per rest in a cursor rectangle
    THintInfo info;
    info.HintControl = control;
    info.CursorPos = control->ScreenToClient(cursor);
    // The hint's default place is 20 px below the cursor, and a CM_HINTSHOW handler may move it.
    info.HintPos = {cursor.x, cursor.y + kHintCursorOffset};
    // The cursor rectangle defaults to the whole client area; the handler may narrow it to a part
    // and change HintStr to match.
    info.CursorRect = control->GetClientRect();
    info.HintStr = GetShortHint(control->GetHint());
    // A nonzero result from the control's CM_HINTSHOW handling vetoes the hint.
    const std::intptr_t veto = control->Perform(CM_HINTSHOW, 0, reinterpret_cast<std::intptr_t>(&info));
    // The handler may have freed the control or moved the hint elsewhere.
    if (FHintControl != control)
        return;
    // The rectangle is stored even when nothing shows, so HintMouseCheck asks again only once the
    // pointer leaves the part that was answered.
    FHintCursorRect = ClientRectToScreen(control, info.CursorRect);
    // A hint belongs to its cursor rectangle: an answer for a part the pointer is not over shows nothing.
    if (veto != 0 || info.HintStr.empty() || PtInRect(&FHintCursorRect, cursor) == FALSE)
        return;
    FHintShowing = true;
    FHintDisplay(info.HintStr, info.HintPos);
}

// ---------------------------------------------------------------------------------------------------------
// TScreen

TScreen::TScreen(TComponent* owner) : TComponent(owner) {}

TScreen::~TScreen() = default;

// The list is rebuilt from the top-level windows on every call, in their enumeration order, so an
// index is only meaningful until the set of windows changes.
std::vector<TCustomForm*> TScreen::Forms() const
{
    std::vector<TCustomForm*> forms;
    for (HWND window : GetTopLevelWindows())
        if (auto* form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(window)))
            forms.push_back(form);
    return forms;
}

int TScreen::GetFormCount() const { return static_cast<int>(Forms().size()); }

TCustomForm* TScreen::GetForm(int index) const
{
    const auto forms = Forms();
    if (index < 0 || index >= static_cast<int>(forms.size()))
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return forms[static_cast<std::size_t>(index)];
}

TCustomForm* TScreen::GetActiveForm() const
{
    return dynamic_cast<TCustomForm*>(TWinControl::FindControl(GetActiveWindow()));
}

TWinControl* TScreen::GetActiveControl() const
{
    TCustomForm* form = GetActiveForm();
    return form != nullptr ? form->GetActiveControl() : nullptr;
}

int TScreen::GetWidth() const
{
    // Width and height are those of the first monitor only, including parts the work area leaves
    // out.
    const RECT r = Screens().Monitors().front().Monitor;
    return r.right - r.left;
}

int TScreen::GetHeight() const
{
    const RECT r = Screens().Monitors().front().Monitor;
    return r.bottom - r.top;
}

TStrings* TScreen::GetFonts() const
{
    // Built on the first call and cached, so later calls return the same list. Sorting with
    // dupIgnore drops repeated family names.
    if (FFonts == nullptr) {
        auto fonts = std::make_unique<TStringList>();
        fonts->SetSorted(true);
        fonts->SetDuplicates(dupIgnore);
        // Private families are the desktop's own, not for the user to choose.
        for (const QString& family : QFontDatabase::families())
            if (!QFontDatabase::isPrivateFamily(family))
                fonts->Add(ui::FromQString(family));
        FFonts = std::move(fonts);
    }
    return FFonts.get();
}

void TScreen::SetCursor(TCursor value)
{
    if (FCursor == value)
        return;
    FCursor = value;
    // Any cursor other than crDefault is set for the whole screen right away.
    if (value != crDefault) {
        ui::SetCursor(GetCursors(value));
        return;
    }
    // Back to the controls' own cursors: ask the window under the pointer again.
    POINT p{};
    ui::GetCursorPos(&p);
    if (HWND window = WindowFromPoint(p))
        ui::SendMessage(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

HCURSOR TScreen::GetCursors(TCursor id) const
{
    // Cursors registered through SetCursors override the standard table.
    if (auto it = FCursors.find(id); it != FCursors.end())
        return it->second;
    struct Standard {
        TCursor Id;
        int Resource;
    };
    static constexpr Standard standard[] = {
        {crArrow, IDC_ARROW},     {crCross, IDC_CROSS},
        {crIBeam, IDC_IBEAM},     {crSizeNESW, IDC_SIZENESW},
        {crSizeNS, IDC_SIZENS},   {crSizeNWSE, IDC_SIZENWSE},
        {crSizeWE, IDC_SIZEWE},   {crUpArrow, IDC_UPARROW},
        {crHourGlass, IDC_WAIT},  {crNo, IDC_NO},
        {crSizeAll, IDC_SIZEALL}, {crHandPoint, IDC_HAND},
        {crHSplit, IDC_HSPLIT},
    };
    // crNone gives no cursor, and ids missing from the table fall back to the arrow.
    if (id == crNone)
        return nullptr;
    for (const Standard& s : standard)
        if (s.Id == id)
            return LoadCursor(nullptr, s.Resource);
    return LoadCursor(nullptr, IDC_ARROW);
}

void TScreen::SetCursors(TCursor id, HCURSOR cursor)
{
    // A null cursor removes the registration, returning the id to its standard cursor.
    if (cursor == nullptr)
        FCursors.erase(id);
    else
        FCursors[id] = cursor;
}

// ---------------------------------------------------------------------------------------------------------
// TMouse

POINT TMouse::GetCursorPos() const
{
    POINT p{};
    ui::GetCursorPos(&p);
    return p;
}

void TMouse::SetCursorPos(POINT value) { ui::SetCursorPos(value.x, value.y); }

void TMouse::SetCapture(HWND value)
{
    // Null releases the mouse capture instead of capturing to no window.
    if (value == nullptr)
        ReleaseCapture();
    else
        ui::SetCapture(value);
}

// ---------------------------------------------------------------------------------------------------------

namespace {
/// The application made by Application() or installed by SetApplication.
std::unique_ptr<TApplication>& OwnedApplication()
{
    static ui::NeverDestroyed<std::unique_ptr<TApplication>> owned;
    return *owned;
}
}  // namespace

TApplication* Application()
{
    // An application is created and owned only when none exists; its constructor sets
    // gApplication, which is then returned.
    if (gApplication == nullptr)
        OwnedApplication() = std::make_unique<TApplication>(nullptr);
    return gApplication;
}

TApplication* SetApplication(TApplication* application)
{
    std::unique_ptr<TApplication>& owned = OwnedApplication();
    // Null, or the instance already owned, changes nothing and returns the current application.
    if (application == nullptr || owned.get() == application)
        return Application();
    std::unique_ptr<TApplication> previous = std::move(owned);
    if (previous != nullptr && application->FImpl->Previous == &previous->FImpl->Handler)
        // The new object took the exception handler from the one about to go: hand it the one before.
        application->FImpl->Previous = previous->FImpl->Previous;
    // gApplication is switched before the old instance is destroyed, so its destructor's
    // gApplication == this check fails and leaves the new pointer in place.
    gApplication = application;
    owned.reset(application);
    previous.reset();
    return application;
}

TScreen* Screen()
{
    // One screen serves the whole process, created on first use with no owner.
    static ui::NeverDestroyed<TScreen> screen(nullptr);
    return &*screen;
}

TMouse* Mouse()
{
    static TMouse mouse;
    return &mouse;
}

}  // namespace ovrel::toolkit
