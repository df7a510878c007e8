// Messages of controls: the window procedures, the routing of each message to its handler, and the handlers
// of TControl and TWinControl.
#include "toolkit/Controls.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Window.h"
#include "toolkit/Controls_p.h"
#include "toolkit/Forms.h"
#include "toolkit/Menus.h"

#include <algorithm>
#include <memory>

namespace ovrel::toolkit {

using namespace ovrel::ui;
using namespace ovrel::toolkit::controls_detail;

namespace {

// The range runs from WM_MOUSEFIRST to WM_MOUSELAST and so includes the wheel;
// TWinControl::WndProc leaves the wheel out itself.
bool IsMouseMessage(std::uint32_t msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST; }

// A character the control does not take goes to its form (or the top of its tree) as CM_DIALOGCHAR.
bool OfferDialogChar(TControl* control, TMessage& message)
{
    // RootOf is used only when GetParentForm finds no form.
    TControl* form = control->GetParentForm();
    if (form == nullptr)
        form = RootOf(control);
    // The char counts as taken only when the form's handler returns nonzero; then Result is 0 and
    // the caller stops.
    if (form == nullptr || form->Perform(CM_DIALOGCHAR, message.WParam, message.LParam) == 0)
        return false;
    message.Result = 0;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TControl

void TControl::WndProc(TMessage& message)
{
    if (IsMouseMessage(message.Msg)) {
        // Without double clicks a second press is just a press.
        if (!FControlStyle.Contains(csDoubleClicks)) {
            switch (message.Msg) {
            case WM_LBUTTONDBLCLK:
            case WM_RBUTTONDBLCLK:
            // Each double-click code lies the same distance above its button-down code for all
            // three buttons, so one subtraction maps left, right and middle.
            case WM_MBUTTONDBLCLK: message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN; break;
            default: break;
            }
        }
        // csLButtonDown follows the left button: set on a press or double press, cleared on
        // release.
        if (message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK)
            FControlState.Include(csLButtonDown);
        else if (message.Msg == WM_LBUTTONUP)
            FControlState.Exclude(csLButtonDown);
    }
    Dispatch(message);
}

// Messages without a handler here go to TObject::Dispatch.
void TControl::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case WM_MOUSEMOVE: WMMouseMove(message); return;
    case WM_LBUTTONDOWN: WMLButtonDown(message); return;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(message); return;
    case WM_LBUTTONUP: WMLButtonUp(message); return;
    case WM_RBUTTONDOWN: WMRButtonDown(message); return;
    case WM_RBUTTONDBLCLK: WMRButtonDblClk(message); return;
    case WM_RBUTTONUP: WMRButtonUp(message); return;
    case WM_MBUTTONDOWN: WMMButtonDown(message); return;
    case WM_MBUTTONDBLCLK: WMMButtonDblClk(message); return;
    case WM_MBUTTONUP: WMMButtonUp(message); return;
    case WM_CONTEXTMENU: WMContextMenu(message); return;
    case WM_CANCELMODE: WMCancelMode(message); return;
    case WM_PAINT: WMPaint(message); return;
    case CM_VISIBLECHANGED: CMVisibleChanged(message); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(message); return;
    case CM_COLORCHANGED: CMColorChanged(message); return;
    case CM_FONTCHANGED: CMFontChanged(message); return;
    case CM_TEXTCHANGED: CMTextChanged(message); return;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(message); return;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(message); return;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(message); return;
    case CM_HINTSHOW: CMHintShow(message); return;
    case CM_MOUSEENTER: CMMouseEnter(message); return;
    case CM_MOUSELEAVE: CMMouseLeave(message); return;
    default: TObject::Dispatch(message);
    }
}

// A windowed control also lets the layer see the mouse input (cursor, native widgets): each mouse handler
// ends in DefaultHandler.

void TControl::DoMouseDown(TMessage& message, TMouseButton button, bool twice)
{
    // Only the left button captures the mouse and starts a click; right and middle presses reach
    // MouseDown alone.
    const bool left = button == mbLeft;
    if (left && FControlStyle.Contains(csCaptureMouse))
        SetMouseCapture(true);
    if (left && FControlStyle.Contains(csClickEvents))
        FControlState.Include(csClicked);
    const POINT p = PointFromLParam(message.LParam);
    const TShiftState shift = MouseKeysToShiftState(message.WParam);
    // A double press adds ssDouble to the shift state, and DblClick follows MouseDown, so handlers
    // see the press first.
    MouseDown(button, twice ? shift + TShiftState{ssDouble} : shift, p.x, p.y);
    if (left && twice && FControlStyle.Contains(csClickEvents))
        DblClick();
    DefaultHandler(message);
}

void TControl::DoMouseUp(TMessage& message, TMouseButton button)
{
    const POINT p = PointFromLParam(message.LParam);
    MouseUp(button, MouseKeysToShiftState(message.WParam), p.x, p.y);
    DefaultHandler(message);
}

void TControl::WMMouseMove(TMessage& message)
{
    const POINT p = PointFromLParam(message.LParam);
    MouseMove(MouseKeysToShiftState(message.WParam), p.x, p.y);
    DefaultHandler(message);
}

void TControl::WMLButtonDown(TMessage& message) { DoMouseDown(message, mbLeft, false); }

void TControl::WMLButtonDblClk(TMessage& message) { DoMouseDown(message, mbLeft, true); }

void TControl::WMLButtonUp(TMessage& message)
{
    if (FControlStyle.Contains(csCaptureMouse))
        SetMouseCapture(false);
    // csClicked is cleared before any test so a release always ends the click; Click fires only if
    // the press began on this control and the release lands in its client area.
    const bool clicked = FControlState.Contains(csClicked);
    FControlState.Exclude(csClicked);
    if (const RECT client = GetClientRect(); clicked && PtInRect(&client, PointFromLParam(message.LParam))) {
        // A click handler may free its own control (a button that closes its panel).
        const TComponentRef<TControl> watch(this);
        Click();
        // Once Click has freed the control nothing of it may be used, so the mouse-up handling is
        // skipped.
        if (watch == nullptr)
            return;
    }
    DoMouseUp(message, mbLeft);
}

void TControl::WMRButtonDown(TMessage& message) { DoMouseDown(message, mbRight, false); }

void TControl::WMRButtonDblClk(TMessage& message) { DoMouseDown(message, mbRight, true); }

void TControl::WMRButtonUp(TMessage& message) { DoMouseUp(message, mbRight); }

void TControl::WMMButtonDown(TMessage& message) { DoMouseDown(message, mbMiddle, false); }

void TControl::WMMButtonDblClk(TMessage& message) { DoMouseDown(message, mbMiddle, true); }

void TControl::WMMButtonUp(TMessage& message) { DoMouseUp(message, mbMiddle); }

void TControl::WMContextMenu(TMessage& message)
{
    POINT screen = PointFromLParam(message.LParam);
    // A point of -1,-1 means the menu was asked for from the keyboard; DoContextPopup then gets
    // -1,-1 rather than a converted point.
    const bool fromKeyboard = screen.x == -1 && screen.y == -1;
    bool handled = false;
    DoContextPopup(fromKeyboard ? POINT{-1, -1} : ScreenToClient(screen), handled);
    // A handled popup returns 1 and stops; otherwise the popup menu shows only if it pops up by
    // itself.
    if (handled) {
        message.Result = 1;
        return;
    }
    if (FPopupMenu != nullptr && FPopupMenu->GetAutoPopup()) {
        // From the keyboard the menu opens at the control's top-left corner in screen coordinates.
        if (fromKeyboard)
            screen = ClientToScreen(POINT{0, 0});
        FPopupMenu->SetPopupComponent(this);
        FPopupMenu->Popup(screen.x, screen.y);
        message.Result = 1;
        return;
    }
    DefaultHandler(message);
}

void TControl::WMCancelMode(TMessage& message)
{
    // Leaving the mode releases any capture this control holds.
    if (GetMouseCapture())
        SetMouseCapture(false);
    DefaultHandler(message);
}

void TControl::WMPaint(TMessage& message) { DefaultHandler(message); }

void TControl::CMVisibleChanged(TMessage&)
{
    // Also when the control has just been hidden: its area then shows what lies beneath, drawn again.
    if (FParent == nullptr || !FParent->HandleAllocated())
        return;
    const RECT r = GetBoundsRect();
    InvalidateRect(FParent->GetHandle(), &r, TRUE);
}

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }

void TControl::CMColorChanged(TMessage&) { Invalidate(); }

void TControl::CMFontChanged(TMessage&) { Invalidate(); }

void TControl::CMTextChanged(TMessage&) { Invalidate(); }

void TControl::CMParentColorChanged(TMessage& message)
{
    // Only a control that follows its parent's colour changes. A nonzero WParam carries the colour
    // in LParam; otherwise the parent's colour is read, and with no parent the current colour
    // stays.
    if (!FParentColor)
        return;
    const TColor color = message.WParam != 0  ? static_cast<TColor>(message.LParam)
                         : FParent != nullptr ? FParent->GetColor()
                                              : FColor;
    SetColor(color);
    // Set again after SetColor so the control keeps following its parent whatever SetColor did to
    // the flag.
    FParentColor = true;
}

void TControl::CMParentFontChanged(TMessage&)
{
    if (!FParentFont || FParent == nullptr)
        return;
    // The guard keeps FApplyingParentFont set only while the parent's font is copied in.
    const TRestore applying(FApplyingParentFont, true);
    FFont->Assign(FParent->GetFont());
}

void TControl::CMParentShowHintChanged(TMessage&)
{
    if (!FParentShowHint || FParent == nullptr)
        return;
    // Takes the parent's value, then tells this control, so a windowed one passes it on to its own
    // children through CMShowHintChanged.
    FShowHint = FParent->GetShowHint();
    Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::CMHintShow(TMessage& message) { message.Result = 0; }

void TControl::CMMouseEnter(TMessage& message) { DefaultHandler(message); }

void TControl::CMMouseLeave(TMessage& message) { DefaultHandler(message); }

// ---------------------------------------------------------------------------------------------------------
// TWinControl

void TWinControl::WndProc(TMessage& message)
{
    // Only with a window, and not for the wheel, which Dispatch sends to WMMouseWheel.
    if (IsMouseMessage(message.Msg) && message.Msg != WM_MOUSEWHEEL && FHandle != nullptr) {
        const POINT client = PointFromLParam(message.LParam);
        // Mouse moves also update which control is under the pointer, checked in screen
        // coordinates.
        if (message.Msg == WM_MOUSEMOVE) {
            POINT screen = client;
            ui::ClientToScreen(FHandle, &screen);
            CheckMouseControl(screen);
        }
        // A windowless child holding the mouse, or the one under it, takes the message in its coordinates.
        TControl* target = nullptr;
        // A windowless child of this control that holds capture gets every mouse message. With no
        // capture the child under the point gets it; capture on this control, or on any other
        // control, keeps the message here.
        if (gCaptureControl != nullptr && gCaptureControl->GetParent() == this &&
            dynamic_cast<TWinControl*>(gCaptureControl) == nullptr)
            target = gCaptureControl;
        else if (gCaptureControl == nullptr || gCaptureControl == this)
            target = gCaptureControl == this ? nullptr : ControlAtPos(client, false);
        if (target != nullptr) {
            TMessage forwarded = message;
            // The point is rebased to the child's corner: 50,40 in this client area with a child
            // at 10,10 becomes 40,30.
            forwarded.LParam = MAKELPARAM(client.x - target->GetLeft(), client.y - target->GetTop());
            // Sent through the child's window procedure, and the child's result is copied back.
            target->GetWindowProc()(forwarded);
            message.Result = forwarded.Result;
            return;
        }
    }
    TControl::WndProc(message);
}

// Unlisted messages fall through to TControl::Dispatch.
void TWinControl::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case WM_ERASEBKGND: WMEraseBkgnd(message); return;
    case WM_NCCALCSIZE: WMNCCalcSize(message); return;
    case WM_NCHITTEST: WMNCHitTest(message); return;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(message); return;
    case WM_SIZE: WMSize(message); return;
    case WM_SETCURSOR: WMSetCursor(message); return;
    case WM_SETFOCUS: WMSetFocus(message); return;
    case WM_KEYDOWN: WMKeyDown(message); return;
    case WM_SYSKEYDOWN: WMSysKeyDown(message); return;
    case WM_KEYUP: WMKeyUp(message); return;
    case WM_SYSKEYUP: WMSysKeyUp(message); return;
    case WM_CHAR: WMChar(message); return;
    case WM_SYSCHAR: WMSysChar(message); return;
    case WM_MOUSEWHEEL: WMMouseWheel(message); return;
    case WM_CAPTURECHANGED: WMCaptureChanged(message); return;
    case WM_COMMAND: WMCommand(message); return;
    case CN_COMMAND: CNCommand(message); return;
    case CM_ENTER: CMEnter(message); return;
    case CM_EXIT: CMExit(message); return;
    case CM_DIALOGKEY: CMDialogKey(message); return;
    case CM_DIALOGCHAR: CMDialogChar(message); return;
    case CM_SHOWINGCHANGED: CMShowingChanged(message); return;
    case CM_SHOWHINTCHANGED: CMShowHintChanged(message); return;
    case CM_SYSCOLORCHANGE: CMSysColorChange(message); return;
    case CM_WININICHANGE: CMWinIniChange(message); return;
    default: TControl::Dispatch(message);
    }
}

void TWinControl::DefaultHandler(TMessage& message)
{
    // Without a window there is no default processing and Result stays as it is; a stored window
    // procedure is used in preference to DefWindowProc.
    if (FHandle == nullptr)
        return;
    if (FDefWndProc)
        message.Result = CallWindowProc(FDefWndProc, FHandle, message.Msg, message.WParam, message.LParam);
    else
        message.Result = DefWindowProc(FHandle, message.Msg, message.WParam, message.LParam);
}

void TWinControl::WMPaint(TMessage& message)
{
    PaintHandler(message);
    // Result 0 tells the system the paint was handled.
    message.Result = 0;
}

void TWinControl::WMEraseBkgnd(TMessage& message)
{
    // Non-opaque controls are filled with their colour; opaque ones are left to draw everything
    // themselves. Either way 1 reports the background as erased.
    if (!GetControlStyle().Contains(csOpaque)) {
        const OwnedObject brush(CreateSolidBrush(ColorToRGB(GetColor())));
        const RECT r = GetClientRect();
        FillRect(reinterpret_cast<HDC>(message.WParam), &r, brush.Get());
    }
    message.Result = 1;
}

void TWinControl::WMNCCalcSize(TMessage& message)
{
    // The default handler computes the client rectangle first; a nonzero WParam means rgrc[0]
    // holds it and may be changed.
    DefaultHandler(message);
    if (message.WParam == 0 || FBorderWidth <= 0)
        return;
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(message.LParam);
    RECT& r = params->rgrc[0];
    // The border comes off each side, e.g. 0..100 with border 5 gives 5..95; the max keeps the far
    // edges from crossing the near ones when the window is smaller than two borders.
    r.left += FBorderWidth;
    r.top += FBorderWidth;
    r.right = std::max(r.left, r.right - FBorderWidth);
    r.bottom = std::max(r.top, r.bottom - FBorderWidth);
}

void TWinControl::WMNCHitTest(TMessage& message) { DefaultHandler(message); }

void TWinControl::WMWindowPosChanged(TMessage& message)
{
    DefaultHandler(message);
    // While SetBounds moves the window itself the fields are left to SetBounds; only moves from
    // elsewhere are read back.
    if (!FSettingBounds)
        UpdateBounds();
}

void TWinControl::WMSize(TMessage& message)
{
    DefaultHandler(message);
    if (!FSettingBounds)
        UpdateBounds();
    // Children are realigned on every size message, also while SetBounds is moving the window.
    Realign();
}

void TWinControl::WMSetCursor(TMessage& message)
{
    // The screen's cursor overrides all; else the control under the pointer, windowless ones included.
    if (LOWORD(message.LParam) == HTCLIENT && reinterpret_cast<HWND>(message.WParam) == FHandle) {
        TCursor cursor = Screen()->GetCursor();
        if (cursor == crDefault) {
            POINT screen{};
            ui::GetCursorPos(&screen);
            TControl* under = ControlAtPos(ScreenToClient(screen), false);
            // A windowless child under the pointer with its own cursor wins over this control's
            // cursor; if both are default the system handles it.
            cursor = under != nullptr && under->GetCursor() != crDefault ? under->GetCursor() : GetCursor();
        }
        if (cursor != crDefault) {
            ui::SetCursor(Screen()->GetCursors(cursor));
            message.Result = 1;
            return;
        }
    }
    DefaultHandler(message);
}

void TWinControl::WMSetFocus(TMessage& message)
{
    DefaultHandler(message);
    // A tree being freed hands the focus from window to window; its handlers must not run half-destroyed.
    if (!InDestroyedTree(this))
        FocusChanged(this);
}

void TWinControl::WMKeyDown(TMessage& message)
{
    // DoKeyDown gets the key first; a key it leaves is tried as a dialog key, and only one neither
    // takes reaches the default procedure.
    if (DoKeyDown(message) || HandleDialogKey(message))
        message.Result = 0;
    else
        DefaultHandler(message);
}

// A system key the control does not eat (Alt, Alt with a key, F10) is offered to the form as a dialog key,
// whatever the control wants, before the default handling turns it into a menu key.
void TWinControl::WMSysKeyDown(TMessage& message)
{
    if (DoKeyDown(message) || OfferDialogKey(message))
        message.Result = 0;
    else
        DefaultHandler(message);
}

void TWinControl::WMKeyUp(TMessage& message)
{
    if (DoKeyUp(message))
        message.Result = 0;
    else
        DefaultHandler(message);
}

// Calls TWinControl's own key-up handling directly, so system key releases go the same way as
// plain ones.
void TWinControl::WMSysKeyUp(TMessage& message) { TWinControl::WMKeyUp(message); }

void TWinControl::WMChar(TMessage& message)
{
    if (DoKeyPress(message)) {
        message.Result = 0;
        return;
    }
    // A control whose dialog code does not ask for chars hands them to its form; a char the form
    // does not take still gets default handling.
    if ((Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0 && OfferDialogChar(this, message))
        return;
    DefaultHandler(message);
}

void TWinControl::WMSysChar(TMessage& message)
{
    // System chars are always offered to the form before the default handling.
    if (!OfferDialogChar(this, message))
        DefaultHandler(message);
}

void TWinControl::WMMouseWheel(TMessage& message)
{
    // The high word of WParam is the signed wheel delta and the low word the key flags; the point
    // in LParam is in screen coordinates.
    const auto delta = static_cast<short>(HIWORD(message.WParam));
    const POINT screen = PointFromLParam(message.LParam);
    if (DoMouseWheel(MouseKeysToShiftState(LOWORD(message.WParam)), delta, screen))
        message.Result = 1;
    else
        DefaultHandler(message);
}

void TWinControl::WMContextMenu(TMessage& message)
{
    const POINT screen = PointFromLParam(message.LParam);
    // For a mouse-made request the control under the point answers first and a nonzero result ends
    // it; otherwise, and for keyboard requests, TControl's handling runs.
    if (!(screen.x == -1 && screen.y == -1) && FHandle != nullptr) {
        if (TControl* child = ControlAtPos(ScreenToClient(screen), false)) {
            message.Result = child->Perform(WM_CONTEXTMENU, message.WParam, message.LParam);
            if (message.Result != 0)
                return;
        }
    }
    TControl::WMContextMenu(message);
}

void TWinControl::WMCancelMode(TMessage& message)
{
    TControl* holder = gCaptureControl;
    // A windowless child holding capture here is told to cancel too, before this control releases
    // capture.
    if (holder != nullptr && holder->GetParent() == this && dynamic_cast<TWinControl*>(holder) == nullptr)
        holder->Perform(WM_CANCELMODE, 0, 0);
    TControl::WMCancelMode(message);
}

void TWinControl::WMCommand(TMessage& message)
{
    // LParam names the sending child window; its notification goes back to that child as
    // CN_COMMAND so the child handles its own notice. From this window itself or an unknown one it
    // goes to the default procedure.
    auto* from = reinterpret_cast<HWND>(message.LParam);
    TWinControl* child = from != FHandle ? FindControl(from) : nullptr;
    if (child == nullptr) {
        DefaultHandler(message);
        return;
    }
    message.Result = child->Perform(CN_COMMAND, message.WParam, message.LParam);
}

// The base control ignores command notifications sent back to it.
void TWinControl::CNCommand(TMessage&) {}

void TWinControl::WMCaptureChanged(TMessage& message)
{
    // LParam names the window taking capture. When capture was held by this window or a windowless
    // child of it and moves to another window, the global holder is cleared.
    if (gCaptureControl != nullptr && gCaptureControl->GetWindowedSelf() == this &&
        reinterpret_cast<HWND>(message.LParam) != FHandle)
        gCaptureControl = nullptr;
    DefaultHandler(message);
}

void TWinControl::CMEnter(TMessage&) { DoEnter(); }

void TWinControl::CMExit(TMessage&) { DoExit(); }

// Dialog keys and chars are passed on to the children.
void TWinControl::CMDialogKey(TMessage& message) { Broadcast(message); }

void TWinControl::CMDialogChar(TMessage& message) { Broadcast(message); }

void TWinControl::CMShowingChanged(TMessage&)
{
    // Shows or hides the window without changing its position, size, z-order or activation.
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                     (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::CMVisibleChanged(TMessage&) { UpdateControlState(); }

void TWinControl::CMEnabledChanged(TMessage&)
{
    // The window's own enabled state follows the control's before it is redrawn.
    if (FHandle != nullptr)
        EnableWindow(FHandle, GetEnabled());
    Invalidate();
}

void TWinControl::CMColorChanged(TMessage&)
{
    Invalidate();
    // Children are told so those that follow the parent's colour can pick up the new one.
    NotifyChildren(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChanged(TMessage&)
{
    Invalidate();
    // Children that follow the parent's font copy the new one in CMParentFontChanged.
    NotifyChildren(CM_PARENTFONTCHANGED);
}

void TWinControl::CMShowHintChanged(TMessage&) { NotifyChildren(CM_PARENTSHOWHINTCHANGED); }

// System colour and settings changes are passed down the tree with their parameters unchanged.
void TWinControl::CMSysColorChange(TMessage& message) { NotifyChildren(message.Msg, message.WParam, message.LParam); }

void TWinControl::CMWinIniChange(TMessage& message) { NotifyChildren(message.Msg, message.WParam, message.LParam); }

}  // namespace ovrel::toolkit
