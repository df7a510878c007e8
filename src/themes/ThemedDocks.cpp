/*
 * Docks that paint their background from their parent, from the current theme or from the base
 * dock, and the frame that hosts a floating toolbar and paints its border through the theme.
 * TTBXDock picks one of those three sources in DrawBackground. It answers colour queries with its
 * own colour or its parent's. For a theme change it brackets BeginUpdate and EndUpdate and calls
 * DockThemeChanged on each TTBXToolbar child in between. FMoving and FSizing are raised only while
 * the base move and size handlers run. TTBXFloatingWindowParent tracks close-button hover from
 * non-client mouse messages and snaps its position to the edges of its monitor when a snap
 * distance is set.
 */
#include "themes/ThemedDocks.h"

#include "themes/FloatingSnap.h"
#include "themes/Nexus.h"
#include "themes/ThemeInterface.h"
#include "themes/ThemeUtils.h"
#include "themes/ThemedCommon.h"
#include "themes/ThemedToolbars.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "toolbars/DockableWindow.h"
#include "toolbars/Monitors.h"
#include "toolbars/PlatformSettings.h"
#include "toolbars/PrintEmulation.h"

#include <optional>
#include <string>
#include <utility>

namespace ovrel::themes {

using namespace ovrel::toolbars;
using namespace ovrel::toolkit;
using namespace ovrel::ui;

namespace {

// The position codes the theme paints docks by.
int ThemeDockPosition(TTBDockPosition position)
{
    switch (position) {
    case dpTop: return 1;
    case dpBottom: return 2;
    case dpLeft: return 3;
    case dpRight: return 4;
    }
    // A value outside the four cases is painted as a top dock.
    return 1;
}

// Returns the control's own colour unless it is clNone, otherwise asks the parent through
// GetEffectiveColor, and gives clBtnFace to a control with no parent.
TColor OwnOrParentColor(TControl* control)
{
    if (control->GetColor() != clNone)
        return control->GetColor();
    return control->GetParent() != nullptr ? GetEffectiveColor(control->GetParent()) : clBtnFace;
}

}  // namespace

// ---- TTBXDock ---------------------------------------------------------------------------------------------

TTBXDock::TTBXDock(TComponent* owner) : TTBDock(owner)
{
    // clNone means the dock has no colour of its own: UsesThemeBackground requires it, and
    // OwnOrParentColor then falls back to the parent.
    SetColor(clNone);
    // Paired with RemoveThemeControl in the destructor.
    AddThemeControl(this);
}

TTBXDock::~TTBXDock() { RemoveThemeControl(this); }

void TTBXDock::SetUseParentBackground(bool value)
{
    // An unchanged value skips the redraw.
    if (FUseParentBackground == value)
        return;
    FUseParentBackground = value;
    // Without a handle there is nothing on screen to redraw. RDW_ALLCHILDREN makes the toolbars on
    // the dock repaint against the new background as well.
    if (HandleAllocated())
        RedrawWindow(GetHandle(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

bool TTBXDock::UsesThemeBackground()
{
    // The theme background is used only when there is no background object, no own colour, a
    // current theme, and that theme's metric asks for it.
    const TTBXTheme* theme = CurrentTheme();
    return GetBackground() == nullptr && GetColor() == clNone && theme != nullptr &&
           theme->GetBooleanMetric(BM_DOCKTHEMEBACKGROUND);
}

bool TTBXDock::UsingBackground()
{
    // The theme paints each dock for itself, so a move does not change what it shows.
    return FUseParentBackground || (UsesThemeBackground() && !FMoving) || TTBDock::UsingBackground();
}

void TTBXDock::DrawBackground(HDC dc, const TRect& rect)
{
    if (FUseParentBackground) {
        // rect and the DC are in the parent's coordinates; the parent's background is asked for in this dock's.
        const ui::SavedDC saved(dc);
        // Shifting the origin by minus the dock's position makes dock coordinates land where the
        // dock lies. For a dock at (10,40), the rect (10,40,110,70) becomes (0,0,100,30) and is
        // still drawn at (10,40). SavedDC restores the origin afterwards.
        OffsetWindowOrgEx(dc, -GetLeft(), -GetTop(), nullptr);
        TRect own = rect;
        OffsetRect(&own, -GetLeft(), -GetTop());
        DrawParentBackground(this, dc, own);
        return;
    }
    if (UsesThemeBackground()) {
        // rect and the DC are in the parent's coordinates; so is the client rectangle handed on.
        TRect client = GetClientRect();
        // The client origin in the parent moves the client rectangle there. Client (0,0,200,26)
        // with its origin at (0,50) becomes (0,50,200,76).
        const TPoint origin = ClientToParent(TPoint{0, 0});
        OffsetRect(&client, origin.x, origin.y);
        TCanvas canvas;
        canvas.SetHandle(dc);
        CurrentTheme()->PaintDock(canvas, client, rect, ThemeDockPosition(GetPosition()));
        // The canvas is detached so that it no longer refers to the caller's DC once it goes out
        // of scope.
        canvas.SetHandle(nullptr);
        return;
    }
    TTBDock::DrawBackground(dc, rect);
}

void TTBXDock::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case WM_TBX_GETEFFECTIVECOLOR:
        // The colour travels back in WParam, and Result 1 marks the message as answered.
        message.WParam = static_cast<WPARAM>(OwnOrParentColor(this));
        message.Result = 1;
        return;
    case WM_TBX_THEMECHANGED: WMTBXThemeChanged(message); return;
    default: TTBDock::Dispatch(message);
    }
}

void TTBXDock::WMTBXThemeChanged(TMessage& message)
{
    switch (message.WParam) {
    case TSC_BEFORECHANGE:
        // Each toolbar takes its new sizes after the change; the dock arranges once for all of them.
        if (!FThemeUpdating) {
            // The flag keeps a repeated TSC_BEFORECHANGE from calling BeginUpdate a second time.
            FThemeUpdating = true;
            BeginUpdate();
        }
        break;
    case TSC_AFTERCHANGE:
        // TSC_AFTERCHANGE without a preceding TSC_BEFORECHANGE skips the toolbars and EndUpdate,
        // but the dock still repaints.
        if (FThemeUpdating) {
            for (int i = 0; i < GetControlCount(); ++i)
                if (auto* toolbar = dynamic_cast<TTBXToolbar*>(GetControl(i)))
                    toolbar->DockThemeChanged();
            FThemeUpdating = false;
            // EndUpdate runs only after every toolbar has applied the change, so the dock arranges
            // once.
            EndUpdate();
        }
        Invalidate();
        break;
    default: break;
    }
}

void TTBXDock::Resize()
{
    TTBDock::Resize();
    // With a plain colour nothing on the dock depends on its size, so no extra repaint is needed.
    if (!UsingBackground())
        return;
    // The background stretches with the dock: everything on it repaints, a toolbar only around its items.
    Invalidate();
    for (int i = 0; i < GetControlCount(); ++i) {
        if (auto* toolbar = dynamic_cast<TTBXToolbar*>(GetControl(i)))
            toolbar->DockBackgroundResized();
        else if (auto* window = dynamic_cast<TTBCustomDockableWindow*>(GetControl(i)))
            window->Invalidate();
    }
}

void TTBXDock::WMEraseBkgnd(TMessage& message)
{
    if (UsingBackground()) {
        TTBDock::WMEraseBkgnd(message);  // through DrawBackground, in the parent's coordinates
        return;
    }
    // Without a background, the client area is filled with the own or parent colour, and Result 1
    // reports the background as erased.
    FillRectColorDC(reinterpret_cast<HDC>(message.WParam), GetClientRect(), OwnOrParentColor(this));
    message.Result = 1;
}

void TTBXDock::WMMove(TMessage& message)
{
    // FMoving stays true only for the base handler and is then restored. During a move,
    // UsingBackground ignores the theme background.
    const TRestore moving(FMoving, true);
    TTBDock::WMMove(message);
}

void TTBXDock::WMSize(TMessage& message)
{
    // FSizing is read by toolbars through GetSizing, so they skip their own repaint while the
    // dock's size handler runs.
    const TRestore sizing(FSizing, true);
    TTBDock::WMSize(message);
}

void TTBXDock::CMColorChanged(TMessage& message)
{
    TTBDock::CMColorChanged(message);
    // Every windowed child redraws its frame, so docked frames pick up the dock's new colour.
    for (int i = 0; i < GetControlCount(); ++i)
        if (auto* child = dynamic_cast<TWinControl*>(GetControl(i)))
            RedrawFrame(child);
}

// ---- TTBXFloatingWindowParent -----------------------------------------------------------------------------

TTBXFloatingWindowParent::TTBXFloatingWindowParent(TComponent* owner) : TTBFloatingWindowParent(owner) {}

void TTBXFloatingWindowParent::SetCloseButtonHover(bool value)
{
    if (FCloseButtonHover == value)
        return;
    FCloseButtonHover = value;
    // Only the close-button part of the frame is redrawn.
    RedrawFloatingFrame(ffpCloseButton);
}

void TTBXFloatingWindowParent::PaintFloatingFrame(bool drawToDC, HDC dc, unsigned what, HRGN clip)
{
    TTBCustomDockableWindow* window = GetDockableWindow();
    const TTBXTheme* theme = CurrentTheme();
    // Without a hosted window or a theme, the base frame painting is used instead.
    if (window == nullptr || theme == nullptr) {
        TTBFloatingWindowParent::PaintFloatingFrame(drawToDC, dc, what, clip);
        return;
    }
    if (!HandleAllocated())
        return;
    const HWND handle = GetHandle();
    std::optional<WindowDC> ownDC;
    // When no DC is to be drawn on, a window DC is taken and held in ownDC until the function
    // returns.
    if (!drawToDC || dc == nullptr)
        dc = ownDC.emplace(handle).Get();
    {
        const ui::SavedDC saved(dc);
        // For a non-client paint, drawing is limited to the update region given in clip.
        if (!drawToDC)
            ClipToNonClientUpdateRegion(handle, dc, clip);
        IntersectClipRect(dc, 0, 0, GetWidth(), GetHeight());

        const std::string caption = GetCaption();
        TFloatingWindowInfo info;
        info.WindowHandle = handle;
        info.DockableWindowHandle = window->HandleAllocated() ? window->GetHandle() : nullptr;
        info.ViewType = GetWinViewType(window);
        info.ClientWidth = GetClientWidth();
        info.ClientHeight = GetClientHeight();
        info.ShowCaption = window->GetShowCaption();
        const TSize border = window->FloatingBorderSize();
        info.FloatingBorderSize = POINT{border.cx, border.cy};
        // The close button is shown only when the window has both a close button and a caption. A
        // pressed state takes precedence over hot.
        if (window->GetCloseButton() && window->GetShowCaption()) {
            info.CloseButtonState = CDBS_VISIBLE;
            if (GetCloseButtonDown())
                info.CloseButtonState |= CDBS_PRESSED;
            else if (FCloseButtonHover)
                info.CloseButtonState |= CDBS_HOT;
        }
        // Only the part bits within ffpAll are passed to the theme.
        info.RedrawPart = static_cast<std::int32_t>(what & ffpAll);
        info.CaptionText = caption;
        info.Active = !window->GetInactiveCaption();

        TCanvas canvas;
        canvas.SetHandle(dc);
        // The theme receives the hosted window's effective colour as the brush colour.
        canvas.GetBrush()->SetColor(GetEffectiveColor(window));
        theme->PaintFloatingBorder(canvas, TRect{0, 0, GetWidth(), GetHeight()}, info);
        canvas.SetHandle(nullptr);
    }
}

void TTBXFloatingWindowParent::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case WM_NCMOUSEMOVE: WMNCMouseMove(message); return;
    case WM_NCMOUSELEAVE: WMNCMouseLeave(message); return;
    case WM_WINDOWPOSCHANGING: WMWindowPosChanging(message); return;
    default: TTBFloatingWindowParent::Dispatch(message);
    }
}

void TTBXFloatingWindowParent::WMNCMouseMove(TMessage& message)
{
    // The default handling runs first, then hover is updated from the hit-test code carried in
    // WParam.
    DefaultHandler(message);
    // Leave tracking is requested again on each move, so a WM_NCMOUSELEAVE follows when the
    // pointer leaves the frame.
    if (NonClientLeaveSupported())
        RequestMouseTracking(GetHandle(), TME_LEAVE | TME_NONCLIENT);
    SetCloseButtonHover(static_cast<LRESULT>(message.WParam) == HT_TB_CLOSEBUTTON);
}

void TTBXFloatingWindowParent::WMNCMouseLeave(TMessage& message)
{
    // While this window holds the mouse capture, leaving the frame keeps the hover state.
    if (GetCapture() != GetHandle())
        SetCloseButtonHover(false);
    DefaultHandler(message);
}

void TTBXFloatingWindowParent::CMMouseLeave(TMessage& message)
{
    SetCloseButtonHover(false);
    TTBFloatingWindowParent::CMMouseLeave(message);
}

void TTBXFloatingWindowParent::WMEraseBkgnd(TMessage& message)
{
    // The hosted window fills the whole client area.
    message.Result = 1;
}

void TTBXFloatingWindowParent::WMWindowPosChanging(TMessage& message)
{
    // Snapping happens only with a WINDOWPOS and a positive distance. The proposed rect keeps the
    // current size at the new position: current (100,100,300,160) moved to (50,20) gives
    // (50,20,250,80), and that rect picks the monitor.
    if (auto* pos = reinterpret_cast<WINDOWPOS*>(message.LParam); pos != nullptr && FSnapDistance > 0) {
        const TRect current = GetBoundsRect();
        const TRect proposed{pos->x, pos->y, pos->x + current.right - current.left,
                             pos->y + current.bottom - current.top};
        SnapWindowPos(*pos, current, GetRectOfMonitorContainingRect(proposed, true), FSnapDistance);
    }
    // The base Dispatch is called directly, so this handler is not re-entered, and the base sees
    // the snapped position.
    TTBFloatingWindowParent::Dispatch(message);
}

}  // namespace ovrel::themes
