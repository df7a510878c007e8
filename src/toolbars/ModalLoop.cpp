// The menu loop: the modal handler that holds the capture, and the pump that routes the thread's messages
// to the open views while a menu or a toolbar is tracked.
#include "toolbars/Popup.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "toolbars/MessageQueue.h"
#include "toolbars/View_p.h"
#include "toolkit/Forms.h"
#include "toolkit/Menus.h"
#include "toolkit/SysUtils.h"

#include <vector>

namespace ovrel::toolbars {

using namespace ovrel::toolkit;
using namespace ovrel::ui;
using detail::HasStyle;

namespace {

// Left and right presses, double-clicks included; a middle press is not one, so Take never ends
// the loop for it.
bool IsPress(UINT message)
{
    return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN ||
           message == WM_RBUTTONDBLCLK;
}

// Only the left button's presses make Take track a toolbar root before deciding; a right press
// there is judged by IsInMenu alone.
bool IsLeftPress(UINT message) { return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK; }

// The views of the open chain, from the root down.
std::vector<TTBView*> OpenChain(TTBView* root)
{
    std::vector<TTBView*> chain;
    // Each view's open viewer leads to the next pop-up's view, and the chain stops at the first
    // view with none, so the vector runs root first, deepest last.
    for (TTBView* view = root; view != nullptr; view = view->GetOpenViewerView())
        chain.push_back(view);
    return chain;
}

// root must not be null; the result is root itself when nothing is open below it.
TTBView* Deepest(TTBView* root)
{
    TTBView* view = root;
    while (view->GetOpenViewerView() != nullptr)
        view = view->GetOpenViewerView();
    return view;
}

// The loop of the toolbar views: the handler on the view's window.
class TMenuLoop final : public ITBModalLoop {
public:
    // The handler lives only for this call, so the capture it takes is released when Run returns.
    void Run(TTBView& view, TTBEnterToolbarLoopOptions options) override
    {
        TWinControl* window = view.GetWindow();
        // A view without a window gives nullptr, and the handler then makes its own hidden window
        // to hold the capture.
        TTBModalHandler handler(window != nullptr ? window->GetHandle() : nullptr);
        // Each option bit becomes one flag; the right button is never tracked from here.
        handler.Loop(&view, (options & tbetMouseDown) != 0, (options & tbetExecuteSelected) != 0,
                     (options & tbetKeepPriority) != 0, false);
    }
};

}  // namespace

ITBModalLoop& detail::DefaultModalLoop()
{
    // Built on the first call and shared by every later caller; TMenuLoop has no fields, so the
    // one instance serves nested menus too.
    static TMenuLoop loop;
    return loop;
}

// ---------------------------------------------------------------------------------------------------------
// TTBModalHandler

TTBModalHandler::TTBModalHandler(HWND window)
{
    // Seeds the last position with the pointer of the current message, so a first WM_MOUSEMOVE at
    // that point does not rerun the cursor and hint update.
    LastMousePos() = GetMessagePoint();
    if (window != nullptr) {
        FWindow = window;
    } else {
        // No window given: a WS_POPUP tool window, never shown here, exists only to own the
        // capture, and FOwnWindow makes the destructor destroy it.
        CreateWindowInfo info;
        info.ClassName = "TTBModalHandlerWindow";
        info.ExStyle = WS_EX_TOOLWINDOW;
        info.Style = WS_POPUP;
        FWindow = CreateWindowEx(info);
        FOwnWindow = true;
    }
    // The loop in TLoop::Run lasts only while this window keeps the capture.
    SetCapture(FWindow);
    ui::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // Paired with EVENT_SYSTEM_MENUEND in the destructor.
    ui::NotifyWinEvent(EVENT_SYSTEM_MENUSTART, FWindow, OBJID_CLIENT, CHILDID_SELF);
}

TTBModalHandler::~TTBModalHandler()
{
    // Another window may have taken the capture meanwhile; it is released only if this window
    // still holds it.
    if (GetCapture() == FWindow)
        ReleaseCapture();
    ui::NotifyWinEvent(EVENT_SYSTEM_MENUEND, FWindow, OBJID_CLIENT, CHILDID_SELF);
    // A window passed in belongs to its caller and is left alone.
    if (FOwnWindow)
        DestroyWindow(FWindow);
}

// One run of the loop over a root view.
class TTBModalHandler::TLoop {
public:
    TLoop(HWND window, TTBView* root, bool trackRightButton)
        : FWindow(window), FRoot(root), FTrackRightButton(trackRightButton)
    {}
    TLoop(const TLoop&) = delete;
    TLoop& operator=(const TLoop&) = delete;

    // Whatever ends the loop, the root lets go of the mouse and the characters typed meanwhile go.
    ~TLoop()
    {
        // Runs on every return from Run, including when Take leaves a message queued.
        FRoot->CancelCapture();
        FRoot->SetCaptureWindow(nullptr);
        Application()->SetHint(std::string());
        // Characters produced by keys during the menu would otherwise reach the focused control
        // once the menu closes.
        RemovePendingMessages(WM_CHAR, WM_DEADCHAR);
        RemovePendingMessages(WM_SYSCHAR, WM_SYSDEADCHAR);
        RemovePendingMessages(WM_KEYF1, WM_KEYF1);
    }

    void Run(bool startedByMouse, bool executeSelectedFirst, bool keepPriority)
    {
        // Clears any done action left from an earlier loop; Done reads it after each step.
        FRoot->SetDoneAction(TMenuDoneAction{});
        // Layout comes first, so the selected viewer's position is valid when the starting press
        // is replayed.
        FRoot->EnsureLayout();
        FRoot->SetCaptureWindow(FWindow);
        // The press that opened the loop is replayed on the root's selection, at the current
        // message's point in the viewer's coordinates; FMouseDownOnMenu goes with it and is read
        // again by later presses and releases.
        if (startedByMouse) {
            if (TTBItemViewer* selected = FRoot->GetSelected()) {
                const TPoint p = selected->ScreenToViewer(GetMessagePoint());
                selected->MouseDown(TShiftState{}, p.x, p.y, FMouseDownOnMenu);
            }
        } else if (executeSelectedFirst) {
            FRoot->ExecuteSelected(!keepPriority);
        }
        // Either start may already have ended the menu, before any message is read.
        if (Done())
            return;

        // Starts true so the first pass looks at the queue without waiting.
        bool handled = true;
        while (GetCapture() == FWindow) {
            // Blocks only after a pass found nothing, until a new message arrives.
            if (!handled)
                WaitMessage();
            handled = false;
            MSG msg;
            // The message is only looked at here; Take removes it, or leaves it queued when the
            // loop ends for it. The capture is rechecked each time because a handler may have lost
            // it.
            while (GetCapture() == FWindow && PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
                handled = true;
                if (!Take(msg))
                    return;
                Handle(msg);
                // The done action is checked before AfterMessage, so the hint and cursor are not
                // updated for a menu that has ended.
                if (Done())
                    return;
                AfterMessage();
            }
        }
    }

private:
    // Any action other than tbdaNone ends the loop, whatever its kind.
    [[nodiscard]] bool Done() const { return FRoot->GetDoneAction().Action != tbdaNone; }

    // Looks at the waiting message and removes it; false when it ends the loop where it is, for its target.
    bool Take(MSG& msg)
    {
        // The quit of the application ends the menu and stays for the loop that waits for it.
        if (msg.message == WM_QUIT)
            return false;
        // A press outside the menu ends the loop and stays queued, so the window under it gets it
        // as usual.
        if (IsPress(msg.message)) {
            TControl* target = FindDragTarget(msg.pt, true);
            if (!IsInMenu(target, msg.pt))
                return false;
            // A left press on the toolbar root's own window: the selection is tracked to the press
            // point first, so the check below sees the item under it.
            if (IsLeftPress(msg.message) && FRoot->IsToolbar() && target == FRoot->GetWindow()) {
                TrackAll(&msg.pt, true);
                const TTBItemViewer* selected = FRoot->GetSelected();
                // No item, the pointer off it, or an item passing clicks: the press is left for
                // the toolbar window itself.
                if (selected == nullptr || !FRoot->GetMouseOverSelected() ||
                    HasStyle(selected->GetItem(), itsPassClicks))
                    return false;
            }
        }
        // Should tracking have queued messages ahead of the press, they come first and the press is looked
        // at again.
        PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
        return true;
    }

    // A press on one of the menu's own pop-ups, or in the client area of the toolbar whose loop this is.
    [[nodiscard]] bool IsInMenu(TControl* target, TPoint screen) const
    {
        // A pop-up belonging to another menu tree fails IsAncestorOf and counts as outside.
        if (const auto* popup = dynamic_cast<const ITBPopupWindow*>(target)) {
            if (popup->GetView() != nullptr && FRoot->IsAncestorOf(popup->GetView()))
                return true;
        }
        if (FRoot->IsToolbar() && target != nullptr && target == FRoot->GetWindow()) {
            const TWinControl* window = FRoot->GetWindow();
            const TRect client = window->GetClientRect();
            // The point is made client-relative, so a press on the toolbar's non-client area ends
            // the loop.
            return PtInRect(&client, window->ScreenToClient(screen)) != FALSE;
        }
        return false;
    }

    void Handle(const MSG& msg)
    {
        // These are already removed and are dropped here: neither dispatched nor seen by the
        // views.
        switch (msg.message) {
        case WM_KEYF1:
        case WM_CONTEXTMENU:
        case WM_SYSTIMER: return;
        default: break;
        }
        // Key, timer and mouse messages go to the views; anything else, paints included, is
        // dispatched as usual so the program's windows keep working.
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
            HandleKey(msg);
        } else if (msg.message == WM_TIMER) {
            HandleTimer(msg);
        } else if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
            HandleMouse(msg);
        } else {
            DispatchMessage(&msg);
        }
    }

    [[nodiscard]] bool ButtonHeld() const
    {
        // GetKeyState is negative while the key is down; the right button counts only when the
        // loop tracks it.
        return GetKeyState(VK_LBUTTON) < 0 || (FTrackRightButton && GetKeyState(VK_RBUTTON) < 0);
    }

    void HandleKey(const MSG& msg)
    {
        Application()->CancelHint();
        switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            auto key = static_cast<std::uint16_t>(msg.wParam);
            // Keys are ignored while a button is held, except F1.
            if (ButtonHeld() && key != VK_F1)
                return;
            const TShiftState shift = KeyDataToShiftState(msg.lParam);
            // The deepest open view gets the key, its selected viewer first.
            TTBView* view = Deepest(FRoot);
            if (TTBItemViewer* selected = view->GetSelected()) {
                selected->KeyDown(key, shift);
                if (Done())
                    return;
            }
            // The viewer may have closed pop-ups, the deepest view among them.
            if (key != 0)
                Deepest(FRoot)->KeyDown(key, shift);
            if (Done())
                return;
            // When key is zero, neither the view's KeyDown nor TranslateMessage runs; otherwise
            // TranslateMessage posts its character, which comes back as WM_CHAR or WM_SYSCHAR for
            // the accelerator search.
            if (key != 0)
                TranslateMessage(&msg);
            return;
        }
        case WM_CHAR:
        case WM_SYSCHAR: {
            if (ButtonHeld())
                return;
            const auto ch = static_cast<char32_t>(msg.wParam);
            TTBView* view = Deepest(FRoot);
            bool unique = false;
            // The search starts from the deepest view's selection; unique reports that ch matches
            // one item only, which then runs at once instead of just being selected.
            if (TTBItemViewer* match = view->FindAccelerator(view->GetSelected(), ch, false, unique)) {
                view->SelectAndScroll(match);
                if (unique)
                    view->ExecuteSelected(true);
                return;
            }
            HWND active = GetActiveWindow();
            // Space or minus typed on a toolbar root with no pop-up open ends the loop with that
            // key for the active window; any other unmatched character beeps.
            if ((ch == U' ' || ch == U'-') && view == FRoot && FRoot->IsToolbar() && active != nullptr)
                FRoot->EndModalWithSystemKey(active, ch);
            else
                MessageBeep(0);
            return;
        }
        default: return;
        }
    }

    void HandleTimer(const MSG& msg)
    {
        auto* popup = dynamic_cast<ITBPopupWindow*>(TWinControl::FindControl(msg.hwnd));
        // Only timers on a pop-up window whose id lies in ViewTimerBaseId..ViewTimerBaseId +
        // tiScrollDown belong to the views; every other timer is dispatched normally.
        if (popup == nullptr || msg.wParam < ViewTimerBaseId || msg.wParam > ViewTimerBaseId + tiScrollDown) {
            DispatchMessage(&msg);
            return;
        }
        // The id minus the base gives the timer: ViewTimerBaseId + tiScrollDown gives
        // tiScrollDown.
        if (TTBView* view = popup->GetView())
            view->HandleTimer(static_cast<TViewTimer>(msg.wParam - ViewTimerBaseId));
    }

    // The view and viewer a mouse message is for: the view holding the mouse, else the one whose selection
    // the mouse is over; the search stops without a viewer at the first view the mouse is in.
    struct TTarget {
        TTBView* View = nullptr;
        TTBItemViewer* Viewer = nullptr;
    };
    [[nodiscard]] TTarget FindTarget() const
    {
        // A view holding the mouse gets every mouse message, wherever the pointer is.
        for (TTBView* view = FRoot; view != nullptr; view = view->GetOpenViewerView()) {
            if (view->GetCapture())
                return TTarget{view, view->GetSelected()};
        }
        // Root first: the first view whose selection the pointer is over, or that the pointer is
        // in, decides.
        for (TTBView* view = FRoot; view != nullptr; view = view->GetOpenViewerView()) {
            if (view->GetSelected() != nullptr && view->GetMouseOverSelected())
                return TTarget{view, view->GetSelected()};
            if ((view->GetState() & ViewStateMouseInView) != 0)
                return TTarget{view, nullptr};
        }
        return TTarget{};
    }

    void HandleMouse(const MSG& msg)
    {
        TPoint screen = msg.pt;
        switch (msg.message) {
        case WM_MOUSEMOVE: {
            // Repeated moves at the same point skip the cursor and hint work, which tracks every
            // open view.
            if (screen.x != LastMousePos().x || screen.y != LastMousePos().y) {
                LastMousePos() = screen;
                UpdateCursorAndHint();
            }
            // UpdateCursorAndHint may have changed the selection, so the target is found
            // afterwards.
            if (TTBItemViewer* viewer = FindTarget().Viewer) {
                const TPoint p = viewer->ScreenToViewer(screen);
                viewer->MouseMove(p.x, p.y);
            }
            return;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK: {
            // A right press is dropped unless the loop tracks the right button.
            if (!IsLeftPress(msg.message) && !FTrackRightButton)
                return;
            Application()->CancelHint();
            FMouseDownOnMenu = false;
            // A new press clears the ignore flag, so the flag can only swallow a release that
            // comes before the next press.
            FRoot->SetState(static_cast<TTBViewState>(FRoot->GetState() & ~ViewStateIgnoreNextMouseUp));
            // The selection follows the press point before the target is looked up.
            TrackAll(&screen, true);
            if (TTBItemViewer* viewer = FindTarget().Viewer) {
                const bool twice = msg.message == WM_LBUTTONDBLCLK || msg.message == WM_RBUTTONDBLCLK;
                const TPoint p = viewer->ScreenToViewer(screen);
                viewer->MouseDown(twice ? TShiftState{ssDouble} : TShiftState{}, p.x, p.y, FMouseDownOnMenu);
            }
            // The press handler may have opened or closed pop-ups; resyncing the position keeps
            // the next move at this point from counting as movement.
            LastMousePos() = GetMessagePoint();
            return;
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: {
            if (msg.message == WM_RBUTTONUP && !FTrackRightButton)
                return;
            // A release tracks without starting a new selection.
            TrackAll(&screen, false);
            const TTarget target = FindTarget();
            if (target.Viewer != nullptr) {
                const TPoint p = target.Viewer->ScreenToViewer(screen);
                target.Viewer->MouseUp(p.x, p.y, FMouseDownOnMenu);
            } else if (target.View == nullptr || (target.View == FRoot && FRoot->IsToolbar())) {
                if ((FRoot->GetState() & ViewStateIgnoreNextMouseUp) != 0)
                    FRoot->SetState(static_cast<TTBViewState>(FRoot->GetState() & ~ViewStateIgnoreNextMouseUp));
                else
                    FRoot->EndModal();
            }
            return;
        }
        case WM_MOUSEWHEEL: {
            if (TTBItemViewer* viewer = FindTarget().Viewer) {
                const TPoint p = viewer->ScreenToViewer(screen);
                // The high word of wParam is the signed wheel delta: 0xFF88 read as short is -120.
                viewer->MouseWheel(static_cast<short>(HIWORD(msg.wParam)), p.x, p.y);
            }
            return;
        }
        default: return;
        }
    }

    // From the deepest view up; only the view holding the mouse when one does.
    void TrackAll(const TPoint* screen, bool allowNewSelection)
    {
        // The chain is collected once, before any view tracks.
        const std::vector<TTBView*> chain = OpenChain(FRoot);
        for (TTBView* view : chain) {
            // The first view holding the mouse, from the root down, tracks alone.
            if (view->GetCapture()) {
                view->TrackMouse(screen, allowNewSelection);
                return;
            }
        }
        // Otherwise each view tracks, deepest first.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            (*it)->TrackMouse(screen, allowNewSelection);
    }

    void UpdateCursorAndHint()
    {
        // A copy, since TrackAll takes a pointer.
        TPoint position = LastMousePos();
        TrackAll(&position, true);
        TTBView* view = Deepest(FRoot);
        HCURSOR cursor = nullptr;
        TTBItemViewer* selected = view->GetSelected();
        TWinControl* window = view->GetWindow();
        if (selected != nullptr && window != nullptr) {
            // Hints show when the view's style or the item's options ask for them, and never while
            // the view holds the mouse.
            const bool hints = (view->GetStyle() & ViewStyleShowHints) != 0 ||
                               selected->GetItem()->GetEffectiveOptions().Contains(tboShowHint);
            if (hints && !view->GetCapture()) {
                // Pending painting is done before the hint is placed over the window.
                window->Update();
                FeedHint(window, position);
            } else {
                Application()->CancelHint();
            }
            // The viewer may leave cursor null, and the arrow is used then, as also when nothing
            // is selected.
            selected->GetCursor(selected->ScreenToViewer(position), cursor);
        }
        ui::SetCursor(cursor != nullptr ? cursor : LoadCursor(nullptr, IDC_ARROW));
    }

    // The hint follows the pointer over the menu's windows as it would from the application's own loop.
    static void FeedHint(TWinControl* window, TPoint screen)
    {
        // Example: a point 10 pixels right of and 20 below the client origin gives MAKELPARAM(10,
        // 20), x in the low word and y in the high.
        const TPoint client = window->ScreenToClient(screen);
        TMessage move{WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y), 0};
        Application()->HintMouseMessage(window, move);
    }

    void AfterMessage()
    {
        // An x of LastMousePosUnknown marks the position unknown; it is read again and the cursor
        // and hint redone.
        if (LastMousePos().x == LastMousePosUnknown) {
            LastMousePos() = GetMessagePoint();
            UpdateCursorAndHint();
        }
        std::string hint;
        // Root down, each selection overwrites the last, so the deepest selection's long hint
        // wins; with no selection the hint is empty.
        for (TTBView* view = FRoot; view != nullptr; view = view->GetOpenViewerView()) {
            if (view->GetSelected() != nullptr)
                hint = GetLongHint(view->GetSelected()->GetItem()->GetHint());
        }
        Application()->SetHint(hint);
    }

    HWND FWindow;
    TTBView* FRoot;
    bool FTrackRightButton;
    // Passed to each viewer's MouseDown and MouseUp; cleared before each tracked press.
    bool FMouseDownOnMenu = false;
};

void TTBModalHandler::Loop(TTBView* rootView, bool startedByMouse, bool executeSelectedFirst, bool keepPriority,
                           bool trackRightButton)
{
    // The loop's destructor runs before Loop returns, so its cleanup comes before the handler
    // releases the capture.
    TLoop loop(FWindow, rootView, trackRightButton);
    loop.Run(startedByMouse, executeSelectedFirst, keepPriority);
}

}  // namespace ovrel::toolbars
