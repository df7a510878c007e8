// The docked frame of a dockable window: its non-client area with the drag handle and the close button, what
// each point of it is, the cursor, presses and double clicks on it, the context menu, the background behind
// the content, repainting on moves, and the base look that the themed windows replace.
#include "toolbars/DockableWindow.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SysTables.h"
#include "platform/ui/Window.h"
#include "toolbars/FloatingWindow.h"
#include "toolbars/PlatformSettings.h"
#include "toolbars/PrintEmulation.h"

#include <algorithm>
#include <array>

namespace ovrel::toolbars {

using namespace ovrel::toolkit;
using namespace ovrel::ui;

namespace {

// The close cross, 8 x 8, most significant bit leftmost.
constexpr std::array<BYTE, 8> kCloseGlyph{0x00, 0xCC, 0x78, 0x30, 0x78, 0xCC, 0x00, 0x00};

// A raised strip of the grip, with the highlight carried to its far end.
void DrawGripStrip(HDC dc, TRect strip, bool alongY)
{
    // An empty strip is skipped, so a grip crowded out by the close button draws nothing.
    if (IsRectEmpty(&strip) != FALSE)
        return;
    DrawEdge(dc, &strip, BDR_RAISEDINNER, BF_RECT);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    // The pixel fills the one corner the inner raised edge leaves unlit: the bottom end of an
    // upright strip, or the right end of a lying one.
    if (alongY)
        SetPixel(dc, strip.left, strip.bottom - 1, highlight);
    else
        SetPixel(dc, strip.right - 1, strip.top, highlight);
}

}  // namespace

// ---- Geometry ---------------------------------------------------------------------------------------------

TPoint TTBCustomDockableWindow::GetDockedFrameSize(const TTBDock* dock) const
{
    // With no dock there is no docked frame, so the size is zero.
    if (dock == nullptr)
        return TPoint{0, 0};
    // Two pixels of border on each side, matching the two that WMNCCalcSize takes from every edge.
    TPoint size{4, 4};
    if (dock->GetAllowDrag()) {
        // The handle lies along the dock's axis: if DragHandleWidth gives 9, a vertical dock
        // yields {4, 13} and a horizontal one {13, 4}.
        const int along = DragHandleWidth(FDragHandleStyle, FCloseButtonWhenDocked) + 4;
        (dock->IsVertical() ? size.y : size.x) = along;
    }
    return size;
}

// Zero unless docked in a dock that allows dragging; WMNCCalcSize, the cursor test and the painter
// all rely on this one rule for whether a handle exists.
int TTBCustomDockableWindow::GetDragHandleSize() const
{
    if (!FDocked || FCurrentDock == nullptr || !FCurrentDock->GetAllowDrag())
        return 0;
    return DragHandleWidth(FDragHandleStyle, FCloseButtonWhenDocked);
}

// Returns the close button in window coordinates, the same ones WMNCHitTest tests against: on a
// vertical dock it sits at the right end of the handle running across the top, otherwise at the
// top of the handle running down the left side; its side is three pixels less than the handle
// width.
TRect TTBCustomDockableWindow::DockedCloseButtonRect(bool vertical)
{
    const int side = DragHandleWidth(FDragHandleStyle, FCloseButtonWhenDocked) - 3;
    if (vertical) {
        const int left = GetClientWidth() - 9;
        return TRect{left, 3, left + side, 3 + side};
    }
    return TRect{3, 2, 3 + side, 2 + side};
}

// Makes a screen point relative to the window's top-left corner, non-client area included, so it
// can be compared with frame and button rectangles.
TPoint TTBCustomDockableWindow::ScreenToWindow(TPoint screen) const
{
    TRect window{};
    GetWindowRect(const_cast<TTBCustomDockableWindow*>(this)->GetHandle(), &window);
    return TPoint{screen.x - window.left, screen.y - window.top};
}

// ---- Messages ---------------------------------------------------------------------------------------------

void TTBCustomDockableWindow::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case WM_NCPAINT: WMNCPaint(message); return;
    case WM_NCMOUSEMOVE: WMNCMouseMove(message); return;
    case WM_NCMOUSELEAVE: WMNCMouseLeave(message); return;
    case WM_NCLBUTTONDOWN: WMNCLButtonDown(message); return;
    case WM_NCLBUTTONDBLCLK: WMNCLButtonDblClk(message); return;
    case WM_NCRBUTTONUP: WMNCRButtonUp(message); return;
    case WM_MOVE: WMMove(message); return;
    case WM_ENABLE: WMEnable(message); return;
    case WM_PRINT:
        // Only a docked window has a frame of its own to print; drawToDC set to true paints the
        // whole frame without update-region clipping.
        EmulatePrintMessage(GetHandle(), message, [this](HWND, HDC dc) {
            if (FDocked)
                PaintDockedFrame(true, dc, nullptr);
        });
        return;
    case WM_PRINTCLIENT: PaintForPrintClient(this, message); return;
    default: TCustomControl::Dispatch(message);
    }
}

void TTBCustomDockableWindow::WMNCCalcSize(TMessage& message)
{
    // A zero WParam asks for no valid-area calculation, and undocked windows keep the standard
    // frame, so both go to the base handler.
    if (!FDocked || FCurrentDock == nullptr || message.WParam == 0) {
        TCustomControl::WMNCCalcSize(message);
        return;
    }
    // On entry rgrc[0] is the proposed window rectangle; what is left in it becomes the client
    // rectangle.
    RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(message.LParam)->rgrc[0];
    InflateRect(&r, -2, -2);
    const int handle = GetDragHandleSize();
    (FCurrentDock->IsVertical() ? r.top : r.left) += handle;
    // If the window is smaller than border plus handle, the client area collapses to zero size
    // instead of turning inside out.
    r.right = std::max(r.left, r.right);
    r.bottom = std::max(r.top, r.bottom);
    message.Result = 0;
}

void TTBCustomDockableWindow::WMNCHitTest(TMessage& message)
{
    if (!FDocked || FCurrentDock == nullptr) {
        TCustomControl::WMNCHitTest(message);
        return;
    }
    // The point is made window-relative so it can be compared with the client inset and the close
    // button in one coordinate space.
    const TPoint p = ScreenToWindow(PointFromLParam(message.LParam));
    const TRect client = GetClientInset(GetHandle());
    if (PtInRect(&client, p) != FALSE) {
        message.Result = HTCLIENT;
        return;
    }
    // Everything outside the client area, borders included, counts as drag area unless the close
    // button claims the point.
    message.Result = HT_TB_DRAGAREA;
    // The button is only tested when a handle exists to hold it, mirroring the painter's
    // conditions.
    if (FCloseButtonWhenDocked && FCurrentDock->GetAllowDrag()) {
        const TRect button = DockedCloseButtonRect(FCurrentDock->IsVertical());
        if (PtInRect(&button, p) != FALSE)
            message.Result = HT_TB_CLOSEBUTTON;
    }
}

void TTBCustomDockableWindow::WMSetCursor(TMessage& message)
{
    // Only a drag-area hit on this window itself qualifies; child windows and other hit codes keep
    // the default cursor.
    if (FDocked && FCurrentDock != nullptr && FCurrentDock->GetAllowDrag() && FDragHandleStyle != dhNone &&
        reinterpret_cast<HWND>(message.WParam) == GetHandle() && LOWORD(message.LParam) == HT_TB_DRAGAREA) {
        TPoint cursor{};
        GetCursorPos(&cursor);
        const TPoint p = ScreenToWindow(cursor);
        // Only the handle and the border before it get the move cursor: with a handle of 9, the
        // first 11 pixels along the axis.
        if ((FCurrentDock->IsVertical() ? p.y : p.x) < GetDragHandleSize() + 2) {
            ui::SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
            // A result of 1 tells the system the cursor has been set.
            message.Result = 1;
            return;
        }
    }
    TCustomControl::WMSetCursor(message);
}

// ---- Close button -----------------------------------------------------------------------------------------

void TTBCustomDockableWindow::SetCloseButtonHover(bool value)
{
    // MouseMove calls this on every client move, so an unchanged state must not repaint.
    if (FCloseButtonHover == value)
        return;
    FCloseButtonHover = value;
    RedrawDockedFrame();
}

void TTBCustomDockableWindow::WMNCMouseMove(TMessage& message)
{
    const bool over = message.WParam == HT_TB_CLOSEBUTTON;
    // Leave tracking is requested only on entering the button, so a later WM_NCMOUSELEAVE clears
    // the hover.
    if (over && !FCloseButtonHover && NonClientLeaveSupported())
        RequestMouseTracking(GetHandle(), TME_LEAVE | TME_NONCLIENT);
    SetCloseButtonHover(over);
    DefaultHandler(message);
}

void TTBCustomDockableWindow::WMNCMouseLeave(TMessage& message)
{
    // While this window holds the capture the hover is kept, so a leave during a press does not
    // flatten the button.
    if (GetCapture() != GetHandle())
        SetCloseButtonHover(false);
    DefaultHandler(message);
}

void TTBCustomDockableWindow::CMMouseLeave(TMessage& message)
{
    SetCloseButtonHover(false);
    TCustomControl::CMMouseLeave(message);
}

void TTBCustomDockableWindow::MouseMove(TShiftState shift, int x, int y)
{
    // Any client-area move means the pointer is off the frame and therefore off the button.
    SetCloseButtonHover(false);
    TCustomControl::MouseMove(shift, x, y);
}

// ---- Presses ----------------------------------------------------------------------------------------------

void TTBCustomDockableWindow::WMNCLButtonDown(TMessage& message)
{
    if (FDocked && FCurrentDock != nullptr) {
        if (message.WParam == HT_TB_DRAGAREA && CanBeDragged()) {
            // The drag loop works in client coordinates; a press on the frame gives negative
            // values here.
            const TPoint p = ScreenToClient(PointFromLParam(message.LParam));
            RunDragLoop(p.x, p.y);
            message.Result = 0;
            return;
        }
        if (message.WParam == HT_TB_CLOSEBUTTON) {
            const TRect button = DockedCloseButtonRect(FCurrentDock->IsVertical());
            // The callback receives the pressed state as the pointer moves on and off the button,
            // and repaints only when it changes.
            const bool released = TrackCloseButton(GetHandle(), button, [this](bool pressed) {
                if (FCloseButtonDown != pressed) {
                    FCloseButtonDown = pressed;
                    RedrawDockedFrame();
                }
            });
            // After tracking the button must not stay drawn sunken, whether or not the window
            // closes.
            if (FCloseButtonDown) {
                FCloseButtonDown = false;
                RedrawDockedFrame();
            }
            // The window closes only when TrackCloseButton reports true.
            if (released)
                Close();
            message.Result = 0;
            return;
        }
    }
    DefaultHandler(message);
}

void TTBCustomDockableWindow::WMNCLButtonDblClk(TMessage& message)
{
    // HT_TB_DRAGAREA comes only from the docked hit test, so no separate docked check is needed
    // here.
    if (message.WParam == HT_TB_DRAGAREA && CanBeDragged()) {
        DoubleClick();
        message.Result = 0;
        return;
    }
    DefaultHandler(message);
}

void TTBCustomDockableWindow::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    // The base handler runs first, so mouse-down handlers see every press; only unblocked left
    // presses on a draggable window go on.
    if (button != mbLeft || !CanBeDragged() || PointBlocksDrag(TPoint{x, y}))
        return;
    if (shift.Contains(ssDouble)) {
        DoubleClick();
        return;
    }
    RunDragLoop(x, y);
    // The press has been used up by the drag: the control sees its release where no click can come of it.
    Perform(WM_LBUTTONUP, 0, MAKELPARAM(-1, -1));
}

void TTBCustomDockableWindow::WMNCRButtonUp(TMessage& message)
{
    // A right-button release on the frame becomes a context-menu request from this window at the
    // same screen point.
    message.Result = SendMessage(GetHandle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(GetHandle()), message.LParam);
}

void TTBCustomDockableWindow::WMContextMenu(TMessage& message)
{
    if (message.Result != 0)
        return;
    const TPoint screen = PointFromLParam(message.LParam);
    // The coordinates -1, -1 mark a menu opened from the keyboard, which has no point to test.
    const bool fromKeyboard = screen.x == -1 && screen.y == -1;
    if (!fromKeyboard) {
        const TPoint client = ScreenToClient(screen);
        const TRect clientRect = GetClientRect();
        // A click inside the client area takes the normal route, which may hand the menu to the
        // content.
        if (PtInRect(&clientRect, client) != FALSE) {
            TCustomControl::WMContextMenu(message);
            return;
        }
    }
    // The frame belongs to the window itself, not to what lies in its client area.
    TControl::WMContextMenu(message);
}

// ---- Background, moves, changes ---------------------------------------------------------------------------

void TTBCustomDockableWindow::WMEraseBkgnd(TMessage& message)
{
    // The dock's background is drawn only when the dock uses one and extends it to its toolbars;
    // otherwise the normal erase applies.
    if (!FDocked || FCurrentDock == nullptr || !FCurrentDock->UsingBackground() ||
        !FCurrentDock->GetBackgroundOnToolbars()) {
        TCustomControl::WMEraseBkgnd(message);
        return;
    }
    auto* dc = reinterpret_cast<HDC>(message.WParam);
    // The dock draws in its parent's coordinates; the window's client origin lies this far into them.
    TPoint origin = ClientToScreen(TPoint{0, 0});
    if (TWinControl* dockParent = FCurrentDock->GetParent())
        origin = dockParent->ScreenToClient(origin);
    TRect client = GetClientRect();
    {
        // SavedDC restores the clip and origin afterwards, so later painting on this DC sees them
        // unchanged.
        const SavedDC saved(dc);
        // The clip is set before the origin moves, while client coordinates still apply.
        IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
        OffsetRect(&client, origin.x, origin.y);
        // With the origin moved, parent coordinates land on the client: a client origin at (100,
        // 20) in the parent maps parent point (100, 20) to pixel (0, 0).
        SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
        FCurrentDock->DrawBackground(dc, client);
    }
    // A result of 1 reports the background as erased.
    message.Result = 1;
}

void TTBCustomDockableWindow::WMMove(TMessage& message)
{
    DefaultHandler(message);
    FMoved = true;
    if (FDocked && FCurrentDock != nullptr && FCurrentDock->UsingBackground() && HandleAllocated()) {
        // The background behind the window moved with it: paint at once, off screen, so it does not flicker.
        const HWND handle = GetHandle();
        const TRect client = GetClientRect();
        TRect update{};
        // If the whole client area is already invalid, a normal paint follows anyway and the
        // buffered paint is skipped.
        const bool allInvalid = GetUpdateRect(handle, &update, FALSE) != FALSE && update == client;
        // The frame is repainted in every case, because its inner ring also shows the background.
        RedrawDockedFrame();
        if (!allInvalid && IsRectEmpty(&client) == FALSE) {
            PaintThroughBuffer(handle, client, [this](HDC dc) {
                // Erase and paint both go into the buffer DC, so the screen only ever receives the
                // finished picture.
                Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
                Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
            });
        }
    }
    // While FDisableOnMove is nonzero, OnMove is not raised.
    if (FDisableOnMove == 0)
        OnMove(this);
}

void TTBCustomDockableWindow::WMEnable(TMessage& message)
{
    DefaultHandler(message);
    // Enabling or disabling a floating window shown above all forms brings its frame's topmost
    // state back in line.
    if (FFloating && FFloatingMode == fmOnTopOfAllForms)
        SynchronizeFrameTopmost();
}

void TTBCustomDockableWindow::CMColorChanged(TMessage& message)
{
    TCustomControl::CMColorChanged(message);
    RedrawDockedFrame();
}

void TTBCustomDockableWindow::CMTextChanged(TMessage& message)
{
    TCustomControl::CMTextChanged(message);
    // Only when the parent is a floating frame is its caption kept equal to the window's text.
    if (TTBFloatingWindowParent* frame = dynamic_cast<TTBFloatingWindowParent*>(GetParent()))
        frame->SetCaption(GetCaption());
}

void TTBCustomDockableWindow::CMVisibleChanged(TMessage& message)
{
    TCustomControl::CMVisibleChanged(message);
    // At design time the dock's visible list is not updated.
    if (FCurrentDock != nullptr && !GetComponentState().Contains(csDesigning))
        FCurrentDock->UpdateVisibleList(this, false);
    OnVisibleChanged(this);
}

// ---- Painting ---------------------------------------------------------------------------------------------

void TTBCustomDockableWindow::RedrawDockedFrame()
{
    // A WParam of 1 asks to repaint the whole non-client area.
    if (HandleAllocated() && FDocked)
        SendMessage(GetHandle(), WM_NCPAINT, 1, 0);
}

void TTBCustomDockableWindow::WMNCPaint(TMessage& message)
{
    if (!FDocked || FCurrentDock == nullptr) {
        DefaultHandler(message);
        return;
    }
    // A window DC reaches the non-client area, which a client DC cannot.
    const WindowDC dc(GetHandle());
    // The WParam of WM_NCPAINT carries the update region used to clip the frame.
    PaintDockedFrame(false, dc.Get(), reinterpret_cast<HRGN>(message.WParam));
    message.Result = 0;
}

void TTBCustomDockableWindow::PaintDockedFrame(bool drawToDC, HDC dc, HRGN clip)
{
    if (!FDocked || FCurrentDock == nullptr || !HandleAllocated() || dc == nullptr)
        return;
    const HWND handle = GetHandle();
    const SavedDC saved(dc);
    // For WM_NCPAINT the drawing is limited to the update region and kept out of the client area,
    // so the content is never overdrawn; the print path draws the whole frame.
    if (!drawToDC) {
        ClipToNonClientUpdateRegion(handle, dc, clip);
        const TRect inset = GetClientInset(handle);
        ExcludeClipRect(dc, inset.left, inset.top, inset.right, inset.bottom);
    }
    // The rectangle starts as the whole window in window coordinates.
    TRect r{0, 0, GetWidth(), GetHeight()};
    const OwnedObject faceBrush(CreateSolidBrush(ColorToRGB(GetColor())));
    HBRUSH face = faceBrush.Get();
    // Either branch uses up one pixel: the raised edge shrinks r through BF_ADJUST, or a
    // face-colour ring is drawn and r is inset by hand.
    if (FBorderStyle == TBorderStyle::bsSingle) {
        DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
    } else {
        FrameRect(dc, &r, face);
        InflateRect(&r, -1, -1);
    }
    if (FCurrentDock->UsingBackground() && FCurrentDock->GetBackgroundOnToolbars()) {
        // The inner ring shows the dock's background, continuous with the dock's own.
        const SavedDC ring(dc);
        TRect inner = r;
        InflateRect(&inner, -1, -1);
        // Only the one-pixel ring between r and inner is left open to the background.
        ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
        TRect inParent = r;
        const TPoint origin = ClientToParent(TPoint{0, 0}, FCurrentDock->GetParent());
        const TRect inset = GetClientInset(handle);
        // The client origin in the parent minus the client inset gives the window's own origin in
        // the parent: a client at (50, 10) with inset (2, 11) puts the window corner at parent
        // point (48, -1).
        OffsetRect(&inParent, origin.x - inset.left, origin.y - inset.top);
        SetWindowOrgEx(dc, origin.x - inset.left, origin.y - inset.top, nullptr);
        FCurrentDock->DrawBackground(dc, inParent);
    } else {
        FrameRect(dc, &r, face);
    }
    // After two rings r is inset by two pixels, the same amount WMNCCalcSize reserves; the handle
    // starts here.
    InflateRect(&r, -1, -1);

    const int handleSize = GetDragHandleSize();
    if (handleSize > 0) {
        const bool vertical = FCurrentDock->IsVertical();
        // The handle runs across the top on a vertical dock and down the left side on a horizontal
        // one.
        const TRect area = vertical ? TRect{r.left, r.top, r.right, r.top + handleSize}
                                    : TRect{r.left, r.top, r.left + handleSize, r.bottom};
        FillRect(dc, &area, face);
        const TRect button = DockedCloseButtonRect(vertical);
        // dhDouble draws two grip strips, dhSingle one, and any other style none.
        const int strips = FDragHandleStyle == dhDouble ? 2 : FDragHandleStyle == dhSingle ? 1 : 0;
        const int start = DragHandleGripOffset(FDragHandleStyle, FCloseButtonWhenDocked) + 2;
        for (int i = 0; i < strips; ++i) {
            // Strips are 3 pixels thick and 3 apart, so they touch: with a start of 4 they cover 4
            // to 7 and 7 to 10.
            const int at = start + 3 * i;
            // With a close button the strips stop two pixels short of it.
            if (vertical)
                DrawGripStrip(dc, TRect{r.left + 1, at, FCloseButtonWhenDocked ? button.left - 2 : r.right - 1, at + 3},
                              false);
            else
                DrawGripStrip(
                    dc, TRect{at, FCloseButtonWhenDocked ? button.bottom + 2 : r.top + 1, at + 3, r.bottom - 1}, true);
        }
        if (FCloseButtonWhenDocked) {
            TRect edge = button;
            // The button is sunken while pressed, raised while hovered, and flat otherwise.
            if (FCloseButtonDown)
                DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
            else if (FCloseButtonHover)
                DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
            // The cross moves one pixel right and down while pressed, so it appears pushed in.
            const int shift = FCloseButtonDown ? 1 : 0;
            DrawMonoGlyph(dc, kCloseGlyph, button.left + 3 + shift, button.top + 2 + shift,
                          GetSysColorBrush(COLOR_BTNTEXT));
        }
    }
}

}  // namespace ovrel::toolbars
