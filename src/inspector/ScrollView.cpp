/*
 * Implements a scroll view whose two TControlScrollBar objects hold their own minimum, maximum,
 * page and position and copy them into the window's scroll bars through Update. Bar clicks, keys
 * and the thumb arrive as WM_HSCROLL or WM_VSCROLL and go to ScrollMessage, which turns each code
 * into SetPosition. SetPosition clamps the value, asks the view for a pixel delta through
 * GetVertScrollDelta or GetHorzScrollDelta, and moves the client area with ScrollWindowEx. A
 * middle-button press starts rolling: the mouse is captured, a mark-shaped popup appears at the
 * press point and a timer sends line steps until the button is released or capture is lost.
 */
#include "inspector/ScrollView.h"

#include "inspector/Resources.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "toolkit/Forms.h"

#include <algorithm>
#include <cstdlib>

using namespace ovrel::toolkit;

namespace ovrel::inspector {

// ---- Rolling ----------------------------------------------------------------------------------------------

TRollDirection RollDirection(int dy)
{
    // Offsets of five pixels or less either way give None: dy = -6 rolls up, dy = 5 stays still,
    // dy = 6 rolls down.
    if (dy < -5)
        return TRollDirection::Up;
    return dy > 5 ? TRollDirection::Down : TRollDirection::None;
}

TCursor RollCursor(TRollDirection direction)
{
    switch (direction) {
    case TRollDirection::Up: return crRollUp;
    case TRollDirection::Down: return crRollDown;
    case TRollDirection::None: break;
    }
    return crRoll;
}

// The interval shortens as the pointer moves away from the origin: dy = 30 gives 70, and dy = -120
// gives max(1, -20) = 1. The floor of 1 keeps the timer from getting a zero interval.
unsigned RollInterval(int dy) { return static_cast<unsigned>(std::max(1, 100 - std::abs(dy))); }

// ---- TControlScrollBar ------------------------------------------------------------------------------------

TControlScrollBar::TControlScrollBar(TScrollView* view, TScrollBarKind kind) : FView(view), FKind(kind) {}

void TControlScrollBar::Assign(const TPersistent* source)
{
    if (dynamic_cast<const TControlScrollBar*>(source) != nullptr)
        return;
    TPersistent::Assign(source);
}

void TControlScrollBar::SetEnabled(bool value)
{
    FEnabled = value;
    Update();
}

// A negative range is stored as 0. If the position still lies inside the new range, only the
// window bar is refreshed. Otherwise the position is pulled back and the whole view is
// invalidated, because no scroll delta is applied here.
void TControlScrollBar::SetRange(int value)
{
    FMax = std::max(value, 0);
    // A position left past the range would keep the rows above the client with no bar to bring them back.
    const int clamped = std::clamp(FPosition, FMin, std::max(FMin, FMax));
    if (clamped == FPosition) {
        Update();
        return;
    }
    FOldPosition = FPosition;
    FPosition = clamped;
    Update();
    FView->Scrolled(FKind);
    FView->Invalidate();
}

void TControlScrollBar::SetPage(int value)
{
    FPage = value;
    Update();
}

// The old position is kept so that the delta can be computed from both values. With FMin 0 and
// FMax 50, a value of 80 becomes 50. Scrolled is called even when the clamped value equals the old
// one.
void TControlScrollBar::SetPosition(int value)
{
    FOldPosition = FPosition;
    FPosition = std::clamp(value, FMin, std::max(FMin, FMax));
    Update();
    FView->Scrolled(FKind);
    // With a zero range there is nothing to move, so no client scrolling is done.
    if (FMax == 0)
        return;
    if (FKind == sbVertical)
        FView->ScrollClientBy(0, FView->GetVertScrollDelta(FOldPosition, FPosition));
    else
        FView->ScrollClientBy(FView->GetHorzScrollDelta(FOldPosition, FPosition), 0);
}

// The flag is stored even before the window exists, but it only reaches the window once a handle
// is there.
void TControlScrollBar::SetVisible(bool value)
{
    FVisible = value;
    if (FView->HandleAllocated())
        ui::ShowScrollBar(FView->GetHandle(), Bar(), value ? ui::TRUE : ui::FALSE);
}

void TControlScrollBar::LineUp() { Send(ui::SB_LINEUP); }
void TControlScrollBar::LineDown() { Send(ui::SB_LINEDOWN); }
void TControlScrollBar::PageUp() { Send(ui::SB_PAGEUP); }
void TControlScrollBar::PageDown() { Send(ui::SB_PAGEDOWN); }

// Perform sends the code back through Dispatch, so these steps take the same ScrollMessage path as
// a real click on the bar. Nothing is sent while the range is below 1.
void TControlScrollBar::Send(std::uint16_t code)
{
    if (FMax < 1)
        return;
    FView->Perform(FKind == sbVertical ? ui::WM_VSCROLL : ui::WM_HSCROLL, code, 0);
}

int TControlScrollBar::Bar() const { return FKind == sbVertical ? ui::SB_VERT : ui::SB_HORZ; }

// Without a handle the values wait in the fields, and CreateWnd pushes them later. nPage is
// unsigned, so a negative page is sent as 0.
void TControlScrollBar::Update()
{
    if (!FView->HandleAllocated())
        return;
    ui::HWND window = FView->GetHandle();
    ui::SCROLLINFO info;
    info.fMask = ui::SIF_RANGE | ui::SIF_PAGE | ui::SIF_POS;
    info.nMin = FMin;
    info.nMax = FMax;
    info.nPage = static_cast<ui::UINT>(std::max(FPage, 0));
    info.nPos = FPosition;
    ui::SetScrollInfo(window, Bar(), &info, ui::TRUE);
    ui::EnableScrollBar(window, Bar(), FEnabled ? ui::ESB_ENABLE_BOTH : ui::ESB_DISABLE_BOTH);
}

// ---- TCustomScrollView ------------------------------------------------------------------------------------

TCustomScrollView::TCustomScrollView(TComponent* owner) : TCustomControl(owner) {}

TCustomScrollView::~TCustomScrollView() = default;

// The base view moves no pixels; a view that scrolls its client returns the pixel distance between
// the two positions.
int TCustomScrollView::GetHorzScrollDelta(int, int) { return 0; }

int TCustomScrollView::GetVertScrollDelta(int, int) { return 0; }

// The clip rectangle depends on the axis: the horizontal one when dx is nonzero, otherwise the
// vertical one. SW_INVALIDATE marks the uncovered strip, so Paint redraws only that strip.
void TCustomScrollView::ScrollClientBy(int dx, int dy)
{
    if (!HandleAllocated())
        return;
    const TRect& clip = dx != 0 ? FHorzClipRect : FVertClipRect;
    ui::ScrollWindowEx(GetHandle(), dx, dy, nullptr, &clip, nullptr, nullptr, ui::SW_INVALIDATE);
}

// ---- TFlyoutControl and TRollShadow -----------------------------------------------------------------------

TFlyoutControl::TFlyoutControl(TComponent* owner) : TCustomControl(owner)
{
    SetControlStyle(GetControlStyle().Include(csOpaque));  // its background is never erased
}

void TFlyoutControl::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    // The flyout becomes a topmost popup tool window instead of a child. CS_SAVEBITS has the
    // system keep the screen pixels under the window so they can be restored when it hides.
    params.Style = (params.Style & ~(ui::WS_CHILD | ui::WS_TABSTOP | ui::WS_GROUP)) | ui::WS_POPUP;
    params.ExStyle |= ui::WS_EX_TOPMOST | ui::WS_EX_TOOLWINDOW;
    params.ClassStyle |= ui::CS_SAVEBITS;
}

ui::HRGN RollMarkRegion()
{
    const ui::POINT up[] = {{-1, 7}, {7, -1}, {8, 0}, {14, 7}, {0, 6}};
    const ui::POINT down[] = {{-1, 15}, {14, 15}, {6, 22}, {6, 22}, {-1, 14}};
    // The region is the union of two polygons and an ellipse. The caller owns the returned region,
    // while the two helper regions are released by OwnedObject.
    ui::HRGN region = ui::CreatePolygonRgn(up, 5, ui::WINDING);
    const ui::OwnedObject arrow(ui::CreatePolygonRgn(down, 5, ui::WINDING));
    ui::CombineRgn(region, region, arrow.Get(), ui::RGN_OR);
    const ui::OwnedObject dot(ui::CreateEllipticRgn(5, 9, 10, 14));
    ui::CombineRgn(region, region, dot.Get(), ui::RGN_OR);
    return region;
}

TRollShadow::TRollShadow(TComponent* owner) : TFlyoutControl(owner)
{
    SetVisible(false);
    SetBounds(0, 0, 32, 32);
    SetColor(clGrayText);
}

void TRollShadow::ShowAt(TPoint screen)
{
    UpdateRegion();
    FShownAt = screen;
    // The fixed offsets place the 32-pixel window relative to the press point. They go together
    // with the coordinates in RollMarkRegion.
    SetBounds(screen.x - 7, screen.y - 11, 32, 32);
}

void TRollShadow::UpdateRegion()
{
    // The window is made here, hidden, ready to show, and shaped as the mark.
    HandleNeeded();
    ui::HRGN region = RollMarkRegion();
    // On success the window takes ownership of the region, so the region is deleted here only on
    // failure.
    if (ui::SetWindowRgn(GetHandle(), region, ui::TRUE) == 0)
        ui::DeleteObject(region);  // still ours when the window did not take it
}

// The fill uses the colour set in the constructor. The window region trims it to the mark shape.
void TRollShadow::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetColor(GetColor());
    canvas->FillRect(GetClientRect());
}

// ---- TScrollView ------------------------------------------------------------------------------------------

TScrollView::TScrollView(TComponent* owner)
    : TCustomScrollView(owner), FHorzScrollBar(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      FVertScrollBar(std::make_unique<TControlScrollBar>(this, sbVertical))
{
    FRollShadow = new TRollShadow(this);
    FRollShadow->SetParent(this);
    RegisterRollCursors();
}

TScrollView::~TScrollView() = default;

void TScrollView::Scrolled(TScrollBarKind) {}

// Only the two scroll messages and WM_GETDLGCODE are handled here; every other message goes to the
// base class.
void TScrollView::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case ui::WM_HSCROLL: WMHScroll(message); return;
    case ui::WM_VSCROLL: WMVScroll(message); return;
    case ui::WM_GETDLGCODE: WMGetDlgCode(message); return;
    default: TCustomScrollView::Dispatch(message);
    }
}

void TScrollView::WMHScroll(TMessage& message)
{
    // Default processing runs first, and then the bar's own state is updated from the message.
    DefaultHandler(message);
    ScrollMessage(*FHorzScrollBar, message);
}

void TScrollView::WMVScroll(TMessage& message)
{
    DefaultHandler(message);
    ScrollMessage(*FVertScrollBar, message);
}

// Each code becomes a SetPosition call, so clamping and client scrolling happen in one place. For
// example, position 10 with a line step of 3 and SB_LINEUP gives 7. The thumb position is read
// with SIF_TRACKPOS rather than from the message, because the message holds only 16 bits of
// position.
void TScrollView::ScrollMessage(TControlScrollBar& bar, const TMessage& message)
{
    const int position = bar.GetPosition();
    switch (ui::LOWORD(message.WParam)) {
    case ui::SB_LINEUP: bar.SetPosition(position - bar.GetLineStep()); break;
    case ui::SB_LINEDOWN: bar.SetPosition(position + bar.GetLineStep()); break;
    case ui::SB_PAGEUP: bar.SetPosition(position - bar.GetPageStep()); break;
    case ui::SB_PAGEDOWN: bar.SetPosition(position + bar.GetPageStep()); break;
    case ui::SB_THUMBPOSITION:
    case ui::SB_THUMBTRACK:
        if (HandleAllocated()) {
            ui::SCROLLINFO info;
            info.fMask = ui::SIF_TRACKPOS;
            ui::GetScrollInfo(GetHandle(), bar.GetKind() == sbVertical ? ui::SB_VERT : ui::SB_HORZ, &info);
            bar.SetPosition(info.nTrackPos);
        }
        break;
    case ui::SB_TOP: bar.SetPosition(0); break;
    case ui::SB_BOTTOM: bar.SetPosition(bar.GetMax()); break;
    default: break;
    }
    // The window may have shown the bar by itself; the bar's own setting decides.
    bar.SetVisible(bar.GetVisible());
    // Listeners get the position after clamping.
    if (bar.GetKind() == sbVertical)
        OnVerticalScroll(this, bar.GetPosition());
    else
        OnHorizontalScroll(this, bar.GetPosition());
}

// Arrow keys are delivered to this control instead of being used for dialog navigation.
void TScrollView::WMGetDlgCode(TMessage& message) { message.Result = ui::DLGC_WANTARROWS; }

// A nonzero result tells the system that the background is already handled.
void TScrollView::WMEraseBkgnd(TMessage& message) { message.Result = 1; }

void TScrollView::WMCaptureChanged(TMessage& message)
{
    TCustomScrollView::WMCaptureChanged(message);
    // LParam names the window that gains capture. Rolling ends when that window is not this view.
    if (FRolling && (!HandleAllocated() || reinterpret_cast<ui::HWND>(message.LParam) != GetHandle()))
        StopRolling();
}

void TScrollView::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomScrollView::MouseDown(button, shift, x, y);
    // Rolling starts only with the middle button, when FAutoScroll is set, and only if it is not
    // already rolling.
    if (button != mbMiddle || !FAutoScroll || FRolling)
        return;
    FRolling = true;
    FDirection = TRollDirection::None;
    FRollShadow->SetCursor(crRoll);
    FOrigin = TPoint{x, y};
    FRollShadow->ShowAt(ClientToScreen(FOrigin));
    FRollShadow->Show();
    TTimer* timer = GetRollTimer();
    // An interval of 1 makes the first tick come almost at once; RollTick then sets an interval
    // from the distance.
    timer->SetInterval(1);
    timer->SetEnabled(true);
    // Capture keeps MouseMove and MouseUp arriving while the pointer is outside the view.
    SetMouseCapture(true);
}

void TScrollView::MouseMove(TShiftState shift, int x, int y)
{
    TCustomScrollView::MouseMove(shift, x, y);
    if (!FRolling)
        return;
    // Only the vertical offset counts; horizontal movement is ignored.
    FDirection = RollDirection(y - FOrigin.y);
    Screen()->SetCursor(RollCursor(FDirection));
    FRollShadow->SetCursor(Screen()->GetCursor());
}

void TScrollView::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomScrollView::MouseUp(button, shift, x, y);
    // Releasing any button ends rolling. StopRolling does nothing when rolling is not active.
    StopRolling();
}

void TScrollView::StopRolling()
{
    if (!FRolling)
        return;
    FRolling = false;
    FDirection = TRollDirection::None;
    if (FRollTimer != nullptr)
        FRollTimer->SetEnabled(false);
    FRollShadow->Hide();
    Screen()->SetCursor(crDefault);
    if (GetMouseCapture())
        SetMouseCapture(false);
}

void TScrollView::RollTick(TObject*)
{
    // A capture taken away without a notice still ends rolling at the next tick.
    if (!HandleAllocated() || ui::GetCapture() != GetHandle()) {
        StopRolling();
        return;
    }
    const TPoint pointer = ScreenToClient(Mouse()->GetCursorPos());
    // The rate follows the current pointer position on every tick, but the direction changes only
    // in MouseMove.
    FRollTimer->SetInterval(RollInterval(pointer.y - FOrigin.y));
    if (FDirection == TRollDirection::Up)
        FVertScrollBar->LineUp();
    else if (FDirection == TRollDirection::Down)
        FVertScrollBar->LineDown();
}

void TScrollView::CreateParams(TCreateParams& params)
{
    TCustomScrollView::CreateParams(params);
    // The window is created with both scroll bars, so Update has bars to configure.
    params.Style |= ui::WS_HSCROLL | ui::WS_VSCROLL | ui::WS_CLIPCHILDREN;
}

void TScrollView::CreateWnd()
{
    TCustomScrollView::CreateWnd();
    // Bar settings made before the window existed are applied now.
    FVertScrollBar->Update();
    FHorzScrollBar->Update();
}

TTimer* TScrollView::GetRollTimer()
{
    // The timer is created on the first roll and stays disabled until MouseDown enables it.
    if (FRollTimer == nullptr) {
        FRollTimer = new TTimer(this);
        FRollTimer->SetEnabled(false);
        FRollTimer->SetInterval(1);
        FRollTimer->OnTimer = TNotifyEvent(this, &TScrollView::RollTick);
    }
    return FRollTimer;
}

}  // namespace ovrel::inspector
