/*
 * A form that frames one floating dockable window. It paints its own non-client area (border,
 * small caption, close button) from the hosted window's frame metrics and answers hit tests with
 * the same geometry. Presses on an edge, the caption or the close button start the hosted window's
 * resize, drag or close-button loops. Activation, Alt+F4 and Escape are passed on to the owning
 * form, and that form's caption stays active while the frame is. Dispatch counts how deeply
 * handlers are nested, so Dispose can put off deleting the frame until the outermost handler has
 * returned.
 */
#include "toolbars/FloatingWindow.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SysTables.h"
#include "platform/ui/Window.h"
#include "toolbars/DockableWindow.h"
#include "toolbars/PrintEmulation.h"

#include <optional>

namespace ovrel::toolbars {

using namespace ovrel::toolkit;
using namespace ovrel::ui;

namespace {

bool GradientCaptions()
{
    BOOL on = FALSE;
    // True only when the query succeeds and the setting is on.
    return SystemParametersInfo(SPI_GETGRADIENTCAPTIONS, 0, &on, 0) != FALSE && on != FALSE;
}

}  // namespace

TTBFloatingWindowParent::TTBFloatingWindowParent(TComponent* owner) : TCustomForm(owner)
{
    SetControlStyle(GetControlStyle().Include(csDoubleClicks));
}

TTBFloatingWindowParent::~TTBFloatingWindowParent() = default;

void TTBFloatingWindowParent::Dispose()
{
    // The hosted window is dropped first, so handlers still running see none. Inside a handler the
    // frame is only hidden and marked; the outermost Dispatch deletes it.
    FDockableWindow = nullptr;
    if (FDispatchDepth == 0) {
        delete this;
        return;
    }
    FFreePending = true;
    if (HandleAllocated())
        ShowWindow(GetHandle(), SW_HIDE);
}

void TTBFloatingWindowParent::SetShouldShow(bool value)
{
    FShouldShow = value;
    // Visibility is worked out again through CM_SHOWINGCHANGED, and only once a handle exists.
    if (HandleAllocated())
        Perform(CM_SHOWINGCHANGED, 0, 0);
}

void TTBFloatingWindowParent::SetCloseButtonDown(bool value)
{
    // Repaints the close button only when its state changes.
    if (FCloseButtonDown == value)
        return;
    FCloseButtonDown = value;
    RedrawFloatingFrame(ffpCloseButton);
}

TCustomForm* TTBFloatingWindowParent::TargetForm() const
{
    // MDI forms are not used: the owning form itself is the target.
    return FOwnerForm;
}

TFloatingFrameMetrics TTBFloatingWindowParent::Metrics() const
{
    // Without a hosted window the default metrics apply.
    return FDockableWindow != nullptr ? FDockableWindow->GetFloatingFrameMetrics() : TFloatingFrameMetrics{};
}

TRect TTBFloatingWindowParent::GetCloseButtonRect() const
{
    return FloatingCloseButtonRect(TSize{GetWidth(), GetHeight()}, Metrics());
}

void TTBFloatingWindowParent::CreateParams(TCreateParams& params)
{
    TCustomForm::CreateParams(params);
    FloatingFrameCreateParams(params, FDockableWindow == nullptr || FDockableWindow->GetResizable(),
                              GetComponentState().Contains(csDesigning));
}

// Left empty, so the frame does not align its children; the resize loop sets the hosted window's
// bounds itself.
void TTBFloatingWindowParent::AlignControls(TControl*, RECT&) {}

// ---- Messages ---------------------------------------------------------------------------------------------

void TTBFloatingWindowParent::Dispatch(TMessage& message)
{
    // A handler may end with the frame given up (the window docked from its caption): it is freed only
    // once the outermost handler of the frame has returned.
    ++FDispatchDepth;
    try {
        switch (message.Msg) {
        case WM_GETMINMAXINFO: WMGetMinMaxInfo(message); break;
        case WM_NCPAINT: WMNCPaint(message); break;
        case WM_NCLBUTTONDOWN: WMNCLButtonDown(message); break;
        case WM_NCLBUTTONDBLCLK: WMNCLButtonDblClk(message); break;
        case WM_NCRBUTTONUP: WMNCRButtonUp(message); break;
        case WM_MOUSEACTIVATE: WMMouseActivate(message); break;
        case WM_MOVE: WMMove(message); break;
        case WM_PRINT:
            // WM_PRINT is answered by painting the whole frame into the DC it supplies.
            EmulatePrintMessage(GetHandle(), message,
                                [this](HWND, HDC dc) { PaintFloatingFrame(true, dc, ffpAll, nullptr); });
            break;
        case WM_PRINTCLIENT: PaintForPrintClient(this, message); break;
        default: TCustomForm::Dispatch(message);
        }
    } catch (...) {
        // The depth goes down on both paths; a pending free still happens before the exception
        // goes on, and nothing touches the object after delete.
        if (--FDispatchDepth == 0 && FFreePending)
            delete this;
        throw;
    }
    if (--FDispatchDepth == 0 && FFreePending)
        delete this;
}

void TTBFloatingWindowParent::WMGetMinMaxInfo(TMessage& message)
{
    // A null LParam is ignored.
    if (auto* info = reinterpret_cast<MINMAXINFO*>(message.LParam))
        FloatingFrameMinMaxInfo(*info);
    message.Result = 0;
}

void TTBFloatingWindowParent::WMNCCalcSize(TMessage& message)
{
    // A WParam of zero is the plain rectangle form, handled by the base; otherwise the first
    // rectangle becomes the client rectangle.
    if (message.WParam == 0) {
        TCustomForm::WMNCCalcSize(message);
        return;
    }
    RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(message.LParam)->rgrc[0];
    r = FloatingFrameClientRect(r, Metrics());
    message.Result = 0;
}

void TTBFloatingWindowParent::WMNCHitTest(TMessage& message)
{
    // The base answer is computed first and passed in, so FloatingFrameHitTest can keep it.
    TCustomForm::WMNCHitTest(message);
    TRect window{};
    GetWindowRect(GetHandle(), &window);
    const TPoint screen = PointFromLParam(message.LParam);
    // Screen to window coordinates. For example, a window at (100,50) and a point at (112,55) give
    // (12,5).
    const TPoint p{screen.x - window.left, screen.y - window.top};
    message.Result = FloatingFrameHitTest(p, TSize{window.right - window.left, window.bottom - window.top}, Metrics(),
                                          message.Result);
}

void TTBFloatingWindowParent::WMNCLButtonDown(TMessage& message)
{
    TTBCustomDockableWindow* window = FDockableWindow;
    const auto hit = static_cast<LRESULT>(message.WParam);
    // Edge hit codes map to the resize loop's edges 0 to 7 by subtracting HTLEFT; HTBOTTOMRIGHT,
    // for example, becomes 7.
    if (window != nullptr && hit >= HTLEFT && hit <= HTBOTTOMRIGHT && window->GetResizable()) {
        window->RunResizeLoop(static_cast<int>(hit - HTLEFT));
        message.Result = 0;
        return;
    }
    if (window != nullptr && hit == HT_TB_CLOSEBUTTON) {
        TRect button = GetCloseButtonRect();
        const bool released =
            TrackCloseButton(GetHandle(), button, [this](bool pressed) { SetCloseButtonDown(pressed); });
        SetCloseButtonDown(false);
        // The hosted window is read again after the loop, because the loop has pumped messages
        // meanwhile.
        if (released && FDockableWindow != nullptr)
            FDockableWindow->Close();
        message.Result = 0;
        return;
    }
    if (window != nullptr && hit == HT_TB_FLOATCAPTION) {
        // The drag loop expects the hosted window's client coordinates, which it turns back into
        // screen coordinates.
        const TPoint p = window->ScreenToClient(PointFromLParam(message.LParam));
        window->RunDragLoop(p.x, p.y);
        message.Result = 0;
        return;
    }
    DefaultHandler(message);
}

void TTBFloatingWindowParent::WMNCLButtonDblClk(TMessage& message)
{
    if (FDockableWindow != nullptr && static_cast<LRESULT>(message.WParam) == HT_TB_FLOATCAPTION) {
        FDockableWindow->DoubleClick();
        message.Result = 0;
        return;
    }
    DefaultHandler(message);
}

void TTBFloatingWindowParent::WMNCRButtonUp(TMessage& message)
{
    if (FDockableWindow != nullptr && FDockableWindow->HandleAllocated()) {
        const HWND hosted = FDockableWindow->GetHandle();
        // The hosted window gets the context menu request, with its own handle as the source and
        // the same screen point.
        SendMessage(hosted, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hosted), message.LParam);
        message.Result = 0;
        return;
    }
    DefaultHandler(message);
}

void TTBFloatingWindowParent::WMClose(TMessage& message)
{
    // Alt+F4 on the frame means the application's form, not the toolbar.
    message.Result = 0;
    if (TCustomForm* form = TargetForm(); form != nullptr && form->HandleAllocated())
        SendMessage(form->GetHandle(), WM_CLOSE, 0, 0);
}

void TTBFloatingWindowParent::CMDialogKey(TMessage& message)
{
    const bool shifts = GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
    TCustomForm* form = TargetForm();
    // Escape without Shift, Ctrl or Alt moves focus to the form, and it counts as handled even
    // when the form cannot take the focus.
    if (message.WParam == VK_ESCAPE && !shifts && form != nullptr) {
        if (form->CanFocus())
            form->SetFocus();
        message.Result = 1;
        return;
    }
    TCustomForm::CMDialogKey(message);
}

void TTBFloatingWindowParent::CMTextChanged(TMessage& message)
{
    TCustomForm::CMTextChanged(message);
    RedrawFloatingFrame(ffpCaption);
}

void TTBFloatingWindowParent::CMShowingChanged(TMessage&)
{
    if (!HandleAllocated())
        return;
    // The frame is shown only while showing, meant to be shown and not waiting to be freed; it
    // changes only on a mismatch, and without activation.
    const bool show = GetShowing() && FShouldShow && !FFreePending;
    const bool visible = (GetWindowLongPtr(GetHandle(), GWL_STYLE) & WS_VISIBLE) != 0;
    if (show != visible)
        SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0,
                     SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                         (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TTBFloatingWindowParent::WMMove(TMessage& message)
{
    DefaultHandler(message);
    // Not while the window is still on its way in or out, when its moves are not announced.
    TTBCustomDockableWindow* window = FDockableWindow;
    // OnMove fires only while the window is hosted in this frame and its moves are not suppressed.
    if (window != nullptr && window->GetParent() == this && window->FDisableOnMove == 0)
        window->OnMove(window);
}

void TTBFloatingWindowParent::WMActivate(TMessage& message)
{
    if (GetComponentState().Contains(csDesigning)) {
        TCustomForm::WMActivate(message);
        return;
    }
    TCustomForm* form = TargetForm();
    const HWND formHandle = form != nullptr && form->HandleAllocated() ? form->GetHandle() : nullptr;
    const bool active = LOWORD(message.WParam) != WA_INACTIVE;
    // The form's caption stays active while its floating frame is.
    if (formHandle != nullptr)
        SendMessage(formHandle, WM_NCACTIVATE, active ? TRUE : FALSE, 0);
    if (active) {
        // A hidden frame gives the activation away to another top-level window.
        if (IsWindowVisible(GetHandle()) == FALSE) {
            ActivateOtherTopLevel(GetHandle());
            return;
        }
        // An activation that does not come from the form is handed to the form; one that does gets
        // the default handling.
        if (formHandle != nullptr && reinterpret_cast<HWND>(message.LParam) != formHandle) {
            SetActiveWindow(formHandle);
            return;
        }
    }
    TCustomForm::WMActivate(message);
}

void TTBFloatingWindowParent::WMMouseActivate(TMessage& message)
{
    // A click never activates the frame; at design time nothing more happens.
    message.Result = MA_NOACTIVATE;
    if (GetComponentState().Contains(csDesigning))
        return;
    const HWND handle = GetHandle();
    TCustomForm* form = TargetForm();
    // The form is activated first: activating it brings it forward, and the frame goes above it afterwards.
    if (FDockableWindow != nullptr && FDockableWindow->GetFloatingMode() == fmOnTopOfParentForm &&
        FDockableWindow->GetActivateParent() && GetActiveWindow() != handle && form != nullptr &&
        form->HandleAllocated())
        SetActiveWindow(form->GetHandle());
    // Each click raises the frame to the top without activating it.
    SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// ---- Painting ---------------------------------------------------------------------------------------------

void TTBFloatingWindowParent::WMNCPaint(TMessage& message)
{
    // WParam is the update region, which clips the paint.
    PaintFloatingFrame(false, nullptr, ffpAll, reinterpret_cast<HRGN>(message.WParam));
    message.Result = 0;
}

void TTBFloatingWindowParent::RedrawFloatingFrame(unsigned what)
{
    // Nothing is repainted while the frame is hidden.
    if (HandleAllocated() && IsWindowVisible(GetHandle()) != FALSE)
        PaintFloatingFrame(false, nullptr, what, nullptr);
}

void TTBFloatingWindowParent::PaintFloatingFrame(bool drawToDC, HDC dc, unsigned what, HRGN clip)
{
    if (!HandleAllocated())
        return;
    const HWND handle = GetHandle();
    std::optional<WindowDC> ownDC;
    // The window's own DC is used unless a caller DC was given for drawing.
    if (!drawToDC || dc == nullptr)
        dc = ownDC.emplace(handle).Get();
    // Restores the DC's state on every exit, including the exclusions made below.
    const SavedDC saved(dc);
    if (!drawToDC)
        ClipToNonClientUpdateRegion(handle, dc, clip);
    const TFloatingFrameMetrics metrics = Metrics();
    const TSize size{GetWidth(), GetHeight()};
    const TRect client = FloatingFrameClientRect(TRect{0, 0, size.cx, size.cy}, metrics);
    const TRect caption = FloatingCaptionRect(size, metrics, false);
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);

    if ((what & ffpBorder) != 0) {
        TRect r{0, 0, size.cx, size.cy};
        // BF_ADJUST shrinks r to inside the edge, and the band between edge and client is filled
        // with the face colour, with the caption kept out when shown.
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        const SavedDC band(dc);
        ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
        if (metrics.ShowCaption)
            ExcludeClipRect(dc, caption.left, caption.top, caption.right, caption.bottom);
        FillRect(dc, &r, face);
    }
    const bool closeShown = metrics.ShowCaption && metrics.CloseButton;
    const TRect square = FloatingCloseButtonRect(size, metrics);
    if ((what & ffpCaption) != 0 && metrics.ShowCaption) {
        const bool active = FDockableWindow == nullptr || !FDockableWindow->GetInactiveCaption();
        const bool gradient = GradientCaptions();
        // The caption bar is drawn without the close square, which is filled in the caption's end
        // colour and then gets the button.
        TRect bar = FloatingCaptionRect(size, metrics, closeShown);
        DrawCaption(handle, dc, &bar,
                    DC_SMALLCAP | DC_TEXT | (active ? DC_ACTIVE : 0u) | (gradient ? DC_GRADIENT : 0u));
        if (closeShown) {
            // Around the button the square takes the colour the caption ends in.
            const int index = active ? (gradient ? COLOR_GRADIENTACTIVECAPTION : COLOR_ACTIVECAPTION)
                                     : (gradient ? COLOR_GRADIENTINACTIVECAPTION : COLOR_INACTIVECAPTION);
            FillRect(dc, &square, GetSysColorBrush(index));
            what |= ffpCloseButton;
        }
        const TRect line{caption.left, caption.bottom, caption.right, caption.bottom + 1};
        FillRect(dc, &line, face);
    }
    if ((what & ffpCloseButton) != 0 && closeShown) {
        // The button sits inset 2 pixels at the top, right and bottom of its square. For example,
        // a 16 x 16 square gives a button of 14 x 12.
        TRect button{square.left, square.top + 2, square.right - 2, square.bottom - 2};
        DrawFrameControl(dc, &button, DFC_CAPTION, DFCS_CAPTIONCLOSE | (FCloseButtonDown ? DFCS_PUSHED : 0u));
    }
}

}  // namespace ovrel::toolbars
