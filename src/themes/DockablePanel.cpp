// The dockable panel: its settings and sizes, the sizing answers it gives its dock and its floating frame, its
// docked frame with the caption strip, what each point of that frame is, and its answers to theme changes.
#include "themes/DockablePanels.h"

#include "themes/Nexus.h"
#include "themes/ThemeUtils.h"
#include "themes/ThemedCommon.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SysTables.h"
#include "platform/ui/Window.h"
#include "toolbars/PrintEmulation.h"
#include "toolkit/SysUtils.h"

#include <algorithm>
#include <string>

namespace ovrel::themes {

using namespace ovrel::toolbars;
using namespace ovrel::toolkit;
using namespace ovrel::ui;

namespace {

// SetWindowPos with these flags leaves size, position, z-order and activation alone;
// SWP_FRAMECHANGED only makes Windows send WM_NCCALCSIZE again, so the docked frame is measured
// afresh.
constexpr UINT ReframeFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;

// The caption strip, the close button rectangle, its hit zone and the docked frame size all derive
// from this one system metric, which keeps them in step with each other.
int CaptionHeight() { return GetSystemMetrics(SM_CYSMCAPTION); }

}  // namespace

// ---- Life -------------------------------------------------------------------------------------------------

TTBXDockablePanel::TTBXDockablePanel(TComponent* owner) : TTBCustomDockableWindow(owner)
{
    SetCloseButtonWhenDocked(true);
    SetDblClickUndock(false);
    SetFullSize(true);
    SetColor(clNone);
    // The panel starts at 128 by 128 pixels at whatever position it already has.
    SetBounds(GetLeft(), GetTop(), 128, 128);
    // Paired with RemoveThemeControl in the destructor.
    AddThemeControl(this);
}

TTBXDockablePanel::~TTBXDockablePanel() { RemoveThemeControl(this); }

// ---- Settings ---------------------------------------------------------------------------------------------

void TTBXDockablePanel::SetBorderSize(int value)
{
    // Equal values return early so an unchanged border does not trigger a relayout.
    if (FBorderSize == value)
        return;
    FBorderSize = value;
    // The border shrinks the client rectangle through AdjustClientRect, so the children must be
    // aligned again.
    Realign();
}

void TTBXDockablePanel::SetCaptionRotation(TDPCaptionRotation value)
{
    if (FCaptionRotation == value)
        return;
    FCaptionRotation = value;
    // The rotation decides whether the caption strip takes the top or the left edge, so the
    // non-client frame has to be recalculated.
    DockedFrameChanged();
}

// True only when docked in a dock whose orientation matches; a vertical dock lets the user set the
// width, a horizontal one the height.
bool TTBXDockablePanel::IsDockedIn(bool verticalDock) const
{
    return GetDocked() && GetCurrentDock() != nullptr && GetCurrentDock()->IsVertical() == verticalDock;
}

// Stores without resizing the window, raising the value to the minimum client width if it is below
// it.
void TTBXDockablePanel::StoreDockedWidth(int value) { FDockedWidth = std::max(value, FMinClientWidth); }

void TTBXDockablePanel::StoreDockedHeight(int value) { FDockedHeight = std::max(value, FMinClientHeight); }

// The window width is the frame width plus the client value; with a 4-pixel frame, setting 150
// makes the window 154 wide.
void TTBXDockablePanel::SetDockedWidth(int value)
{
    value = std::max(value, FMinClientWidth);
    if (FDockedWidth == value)
        return;
    FDockedWidth = value;
    if (IsDockedIn(true)) {
        // Held across the resize; BeforeSizeChange leaves the stored sizes alone while
        // FOwnSizeChanges is above zero.
        const TOwnSizeChange own(*this);
        SetWidth(GetDockedFrameSize(GetCurrentDock()).x + value);
    }
}

void TTBXDockablePanel::SetDockedHeight(int value)
{
    value = std::max(value, FMinClientHeight);
    if (FDockedHeight == value)
        return;
    FDockedHeight = value;
    if (IsDockedIn(false)) {
        const TOwnSizeChange own(*this);
        SetHeight(GetDockedFrameSize(GetCurrentDock()).y + value);
    }
}

void TTBXDockablePanel::SetFloatingWidth(int value)
{
    // Outside a floating frame 0 is allowed, and ComputeSize treats 0 as "not yet floated" and
    // fills it from the docked size.
    value = std::max(value, GetFloating() ? FMinClientWidth : 0);
    if (FFloatingWidth == value)
        return;
    FFloatingWidth = value;
    if (GetFloating()) {
        const TOwnSizeChange own(*this);
        SetWidth(value);
    }
}

void TTBXDockablePanel::SetFloatingHeight(int value)
{
    value = std::max(value, GetFloating() ? FMinClientHeight : 0);
    if (FFloatingHeight == value)
        return;
    FFloatingHeight = value;
    if (GetFloating()) {
        const TOwnSizeChange own(*this);
        SetHeight(value);
    }
}

void TTBXDockablePanel::SetMinClientWidth(int value)
{
    // Minimum client sizes are never below 8 pixels.
    value = std::max(value, 8);
    if (FMinClientWidth == value)
        return;
    FMinClientWidth = value;
    // Re-storing the current docked width raises it to the new minimum if it now falls short.
    StoreDockedWidth(FDockedWidth);
    RecalcSize();
}

void TTBXDockablePanel::SetMinClientHeight(int value)
{
    value = std::max(value, 8);
    if (FMinClientHeight == value)
        return;
    FMinClientHeight = value;
    StoreDockedHeight(FDockedHeight);
    RecalcSize();
}

void TTBXDockablePanel::SetMaxClientWidth(int value)
{
    // Not clamped here; a maximum below the minimum counts as no maximum in GetSizeLimits and
    // ConstrainedResize.
    if (FMaxClientWidth == value)
        return;
    FMaxClientWidth = value;
    RecalcSize();
}

void TTBXDockablePanel::SetMaxClientHeight(int value)
{
    if (FMaxClientHeight == value)
        return;
    FMaxClientHeight = value;
    RecalcSize();
}

void TTBXDockablePanel::SetShowCaptionWhenDocked(bool value)
{
    if (FShowCaptionWhenDocked == value)
        return;
    FShowCaptionWhenDocked = value;
    DockedFrameChanged();
}

void TTBXDockablePanel::SetSnapDistance(int value)
{
    // Negative distances become 0, and the value reaches the floating frame only if that frame is
    // the current parent; SetParent passes it on later.
    FSnapDistance = std::max(value, 0);
    if (auto* frame = dynamic_cast<TTBXFloatingWindowParent*>(GetParent()))
        frame->SetSnapDistance(FSnapDistance);
}

void TTBXDockablePanel::SetSplitWidth(int value)
{
    value = std::max(value, 0);
    if (FSplitWidth == value)
        return;
    FSplitWidth = value;
    // The split width only matters in a horizontal multi dock, where panels sit side by side, so
    // only that dock is rearranged.
    if (auto* dock = dynamic_cast<TTBXMultiDock*>(GetCurrentDock()); dock != nullptr && !dock->IsVertical())
        dock->ArrangeDockedWindows();
}

void TTBXDockablePanel::SetSplitHeight(int value)
{
    value = std::max(value, 0);
    if (FSplitHeight == value)
        return;
    FSplitHeight = value;
    if (auto* dock = dynamic_cast<TTBXMultiDock*>(GetCurrentDock()); dock != nullptr && dock->IsVertical())
        dock->ArrangeDockedWindows();
}

void TTBXDockablePanel::DockedFrameChanged()
{
    // Only the docked frame depends on caption settings, and the frame can only be recalculated
    // once a window handle exists.
    if (!GetDocked() || !HandleAllocated())
        return;
    SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0, ReframeFlags);
    RecalcSize();  // the frame is part of the size the dock lays out
}

// ---- State ------------------------------------------------------------------------------------------------

int TTBXDockablePanel::GetViewType() const
{
    // Themes pick colours and borders from these flags, so floating and resizable state are folded
    // in each time.
    return VT_DOCKPANEL | 1 | (GetFloating() ? VT_FLOATING : 0) | (GetResizable() ? VT_RESIZABLE : 0);
}

TColor TTBXDockablePanel::GetEffectiveColor() const
{
    // An explicit colour wins; clNone means follow the theme, and without a theme the button-face
    // colour is used.
    if (GetColor() != clNone)
        return GetColor();
    const TTBXTheme* theme = CurrentTheme();
    return theme != nullptr ? theme->GetViewColor(GetViewType()) : clBtnFace;
}

bool TTBXDockablePanel::IsVerticalCaptionIn(const TTBDock* dock) const
{
    if (dock == nullptr)
        return false;
    switch (FCaptionRotation) {
    case dpcrAlwaysHorz: return false;
    case dpcrAlwaysVert: return true;
    // In a horizontal dock the auto rotation puts the caption along the left edge, leaving the
    // user-set height to the client.
    case dpcrAuto: return !dock->IsVertical();
    }
    // Reached only for a rotation outside the three listed values.
    return false;
}

bool TTBXDockablePanel::IsVerticalCaption() const { return GetDocked() && IsVerticalCaptionIn(GetCurrentDock()); }

void TTBXDockablePanel::GetFrameInfo(TFramePaintInfo& info)
{
    info = TFramePaintInfo{};
    info.WindowHandle = HandleAllocated() ? GetHandle() : nullptr;
    info.ViewType = GetViewType();
    info.IsVertical = !IsVerticalCaption();
    info.AllowDrag = GetCurrentDock() != nullptr && GetCurrentDock()->GetAllowDrag();
    info.BorderStyle = GetBorderStyle() == TBorderStyle::bsSingle ? 1 : 0;
    if (const TTBXTheme* theme = CurrentTheme()) {
        const TPoint border = theme->GetViewBorder(info.ViewType);
        info.BorderSize = POINT{border.x, border.y};
    }
    info.ClientWidth = GetClientWidth();
    info.ClientHeight = GetClientHeight();
    info.Handle = FShowCaptionWhenDocked ? 1 : 0;
    // The close button is reported only when the caption strip is shown as well, with pressed and
    // hot added as bit flags.
    if (FShowCaptionWhenDocked && GetCloseButtonWhenDocked()) {
        info.CloseButtonState = CDBS_VISIBLE;
        if (GetCloseButtonDown())
            info.CloseButtonState |= CDBS_PRESSED;
        if (GetCloseButtonHover())
            info.CloseButtonState |= CDBS_HOT;
    }
}

TResizeLimits TTBXDockablePanel::GetConstrainedLimits()
{
    const TSizeConstraints* constraints = GetConstraints();
    TResizeLimits limits{constraints->GetMinWidth(), constraints->GetMinHeight(), constraints->GetMaxWidth(),
                         constraints->GetMaxHeight()};
    // ConstrainedResize always replaces both minimums and replaces the maximums only when they are
    // valid, so the constraint minimums never survive.
    ConstrainedResize(limits.MinWidth, limits.MinHeight, limits.MaxWidth, limits.MaxHeight);
    return limits;
}

// ---- Sizes as the dock and the frame ask for them ---------------------------------------------------------

TPoint TTBXDockablePanel::GetDockedFrameSize(const TTBDock* dock) const
{
    if (dock == nullptr)
        return TPoint{0, 0};
    // The docked frame is 2 pixels on each side; a caption adds its height to the width for a
    // vertical caption or to the height otherwise, for example {4, 19} with a 15-pixel horizontal
    // caption.
    TPoint size{4, 4};
    if (FShowCaptionWhenDocked)
        (IsVerticalCaptionIn(dock) ? size.x : size.y) += CaptionHeight();
    return size;
}

bool TTBXDockablePanel::AcceptsDock(TTBDock* dock)
{
    if (!TTBCustomDockableWindow::AcceptsDock(dock))
        return false;
    // Both the base class and the supported-dock set must agree; any dock that is not a multi dock
    // counts as a standard dock.
    return FSupportedDocks.Contains(dynamic_cast<TTBXMultiDock*>(dock) != nullptr ? dkMultiDock : dkStandardDock);
}

TSize TTBXDockablePanel::ComputeSize(bool, TTBDockType dockType, TTBDock* dock, bool floating)
{
    // Floating sizes never go below the client minimums, even when stored smaller.
    if (floating || dockType == dtFloating) {
        // Floated for the first time: the size it has in its dock.
        if (FFloatingWidth == 0)
            FFloatingWidth = GetDocked() ? GetClientWidth() : FDockedWidth;
        if (FFloatingHeight == 0)
            FFloatingHeight = GetDocked() ? GetClientHeight() : FDockedHeight;
        return TSize{std::max(FFloatingWidth, FMinClientWidth), std::max(FFloatingHeight, FMinClientHeight)};
    }
    const TPoint frame = GetDockedFrameSize(dock);
    // The length along the dock follows the dock's client size less the frame, floored at 0; a
    // 400-pixel-high left dock with frame.y 19 gives 381.
    if (dockType == dtLeftRight && dock != nullptr)
        return TSize{FDockedWidth, std::max(0, dock->GetClientHeight() - frame.y)};
    if (dockType == dtTopBottom && dock != nullptr)
        return TSize{std::max(0, dock->GetClientWidth() - frame.x), FDockedHeight};
    // Without a known dock type the current client size is kept.
    return TSize{GetClientWidth(), GetClientHeight()};
}

TSize TTBXDockablePanel::GetNaturalSize() { return ComputeSize(false, GetDockType(), GetCurrentDock(), GetFloating()); }

void TTBXDockablePanel::BeforeSizeChange(int newWidth, int newHeight)
{
    // Resizes the panel makes itself already stored their values, so only outside resizes are
    // recorded here.
    if (FOwnSizeChanges > 0)
        return;
    if (GetFloating()) {
        // Floating sizes are stored as the whole new size, while the docked branch below subtracts
        // the frame first.
        FFloatingWidth = std::max(newWidth, 0);
        FFloatingHeight = std::max(newHeight, 0);
        return;
    }
    TTBDock* dock = GetCurrentDock();
    if (!GetDocked() || dock == nullptr)
        return;
    const TPoint frame = GetDockedFrameSize(dock);
    // Only the dimension the dock leaves to the user is stored: a new width of 160 with frame.x 4
    // stores 156, raised to the minimum if lower.
    if (dock->IsVertical())
        StoreDockedWidth(newWidth - frame.x);
    else
        StoreDockedHeight(newHeight - frame.y);
}

TRect TTBXDockablePanel::DockedCloseButtonRect(bool)
{
    const int caption = CaptionHeight();
    // The button is a square one pixel smaller than the caption height, at the bottom of a
    // vertical caption or the right end of a horizontal one; with client width 200 and caption 15
    // it spans 188 to 202.
    const int side = caption - 1;
    if (IsVerticalCaption()) {
        const int top = GetClientHeight() - caption + 3;
        return TRect{2, top, 2 + side, top + side};
    }
    const int left = GetClientWidth() - caption + 3;
    return TRect{left, 2, left + side, 2 + side};
}

TResizeLimits TTBXDockablePanel::GetSizeLimits()
{
    // A maximum below its minimum is reported as 0.
    const auto maximum = [](int max, int min) { return max >= min ? max : 0; };
    return TResizeLimits{FMinClientWidth, FMinClientHeight, maximum(FMaxClientWidth, FMinClientWidth),
                         maximum(FMaxClientHeight, FMinClientHeight)};
}

TSize TTBXDockablePanel::FloatingBorderSize()
{
    const TTBXTheme* theme = CurrentTheme();
    if (theme == nullptr)
        return TTBCustomDockableWindow::FloatingBorderSize();
    // The floating flag is added explicitly so the theme returns the floating border even when the
    // panel is not yet floating.
    const TPoint border = theme->GetViewBorder(GetViewType() | VT_FLOATING);
    return TSize{border.x, border.y};
}

TTBFloatingWindowParentClass TTBXDockablePanel::GetFloatingParentClass()
{
    return TTBFloatingWindowParentClass::Of<TTBXFloatingWindowParent>();
}

void TTBXDockablePanel::SetParent(TWinControl* value)
{
    // Reparenting into a floating frame hands that frame the stored snap distance.
    TTBCustomDockableWindow::SetParent(value);
    if (auto* frame = dynamic_cast<TTBXFloatingWindowParent*>(GetParent()))
        frame->SetSnapDistance(FSnapDistance);
}

bool TTBXDockablePanel::CanAutoSize(int&, int&) { return true; }

void TTBXDockablePanel::ConstrainedResize(int& minWidth, int& minHeight, int& maxWidth, int& maxHeight)
{
    // The frame only counts while docked, so floating limits are plain client limits.
    const TPoint frame = GetDockedFrameSize(GetDocked() ? GetCurrentDock() : nullptr);
    minWidth = FMinClientWidth + frame.x;
    minHeight = FMinClientHeight + frame.y;
    // A maximum below the minimum is none, as in a docked resize.
    if (FMaxClientWidth > 0 && FMaxClientWidth >= FMinClientWidth)
        maxWidth = FMaxClientWidth + frame.x;
    if (FMaxClientHeight > 0 && FMaxClientHeight >= FMinClientHeight)
        maxHeight = FMaxClientHeight + frame.y;
}

void TTBXDockablePanel::AdjustClientRect(RECT& rect)
{
    TTBCustomDockableWindow::AdjustClientRect(rect);
    // The border is taken from every side, so a border of 3 makes the client area 6 pixels
    // narrower and 6 shorter.
    InflateRect(&rect, -FBorderSize, -FBorderSize);
}

bool TTBXDockablePanel::DoDockedResizing(bool vertical, int& newSize, TTBXResizingStage stage)
{
    // Resizing is allowed unless the handler clears allow; the handler may also change newSize
    // through its reference.
    bool allow = true;
    OnDockedResizing(this, vertical, newSize, stage, allow);
    return allow;
}

// ---- The docked frame -------------------------------------------------------------------------------------

void TTBXDockablePanel::WMNCCalcSize(TMessage& message)
{
    // A zero WParam means Windows passed a single rectangle rather than NCCALCSIZE_PARAMS, so the
    // base handles it.
    if (!GetDocked() || GetCurrentDock() == nullptr || message.WParam == 0) {
        TTBCustomDockableWindow::WMNCCalcSize(message);
        return;
    }
    RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(message.LParam)->rgrc[0];
    // The same 2-pixel border per side that GetDockedFrameSize counts as 4.
    InflateRect(&r, -2, -2);
    if (FShowCaptionWhenDocked)
        (IsVerticalCaption() ? r.left : r.top) += CaptionHeight();
    // A panel smaller than its frame would get a negative client size, so right and bottom are
    // pulled back to left and top.
    r.right = std::max(r.left, r.right);
    r.bottom = std::max(r.top, r.bottom);
    // Returning 0 makes Windows use rgrc[0] as the new client rectangle.
    message.Result = 0;
}

void TTBXDockablePanel::PaintDockedFrame(bool drawToDC, HDC dc, HRGN clip)
{
    Assert(dc != nullptr, "TTBXToolWindow.DrawNCArea Error");
    const TTBXTheme* theme = CurrentTheme();
    if (theme == nullptr) {
        TTBCustomDockableWindow::PaintDockedFrame(drawToDC, dc, clip);
        return;
    }
    if (!GetDocked() || GetCurrentDock() == nullptr || !HandleAllocated())
        return;
    TFramePaintInfo info;
    GetFrameInfo(info);
    const HWND handle = GetHandle();
    const ui::SavedDC saved(dc);
    // When painting on its own, drawing is limited to the non-client update region with the client
    // area cut out, so only the frame is painted.
    if (!drawToDC) {
        ClipToNonClientUpdateRegion(handle, dc, clip);
        const TRect inner = GetClientInset(handle);
        ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    }
    const std::string caption = GetCaption();
    info.CaptionText = caption;
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.GetBrush()->SetColor(GetEffectiveColor());
    theme->PaintDockPanelNCArea(canvas, TRect{0, 0, GetWidth(), GetHeight()}, info);
    canvas.SetHandle(nullptr);
}

void TTBXDockablePanel::WMEraseBkgnd(TMessage& message)
{
    // Returning 1 tells Windows the background is already erased, here in the effective colour.
    FillRectColorDC(reinterpret_cast<HDC>(message.WParam), GetClientRect(), GetEffectiveColor());
    message.Result = 1;
}

// ---- What a point of the docked frame is ------------------------------------------------------------------

LRESULT TTBXDockablePanel::DockedHitTest(TPoint p, LRESULT standard)
{
    // Only border hits are refined, in order: resize edge, split edge, close button, then drag
    // area.
    if (standard != HTBORDER)
        return standard;  // the client, or outside the panel
    TTBDock* dock = GetCurrentDock();
    const int width = GetWidth();
    const int height = GetHeight();
    // Relies on a current dock, which WMNCHitTest checks before calling; the 2-pixel resize edge
    // is the one facing away from the form's border.
    if (GetResizable()) {
        // The edge away from the form's border.
        switch (dock->GetPosition()) {
        case dpTop:
            if (p.y >= height - 2)
                return HTBOTTOM;
            break;
        case dpBottom:
            if (p.y < 2)
                return HTTOP;
            break;
        case dpLeft:
            if (p.x >= width - 2)
                return HTRIGHT;
            break;
        case dpRight:
            if (p.x < 2)
                return HTLEFT;
            break;
        }
    }
    if (auto* multi = dynamic_cast<TTBXMultiDock*>(dock); multi != nullptr && multi->HandleAllocated()) {
        const int pos = GetEffectivePos();
        // A panel is last when no visible panel has a greater effective position and first at
        // position 0 or below; with panels at 0, 1 and 2 the middle one gets split edges on both
        // sides.
        bool last = true;
        for (int i = 0; i < multi->GetVisibleCount(); ++i)
            if (multi->GetVisibleWindow(i)->GetEffectivePos() > pos)
                last = false;
        const bool first = pos <= 0;
        if (!multi->IsVertical()) {
            if (p.x >= width - 2 && !last)
                return HT_TBX_SPLITRIGHT;
            if (p.x < 2 && !first)
                return HT_TBX_SPLITLEFT;
        } else {
            if (p.y >= height - 2 && !last)
                return HT_TBX_SPLITBOTTOM;
            if (p.y < 2 && !first)
                return HT_TBX_SPLITTOP;
        }
    }
    const TRect inner{2, 2, width - 2, height - 2};
    // Caption and close button only exist inside the 2-pixel border, and only when the caption is
    // shown.
    if (!FShowCaptionWhenDocked || PtInRect(&inner, p) == FALSE)
        return standard;
    if (GetCloseButtonWhenDocked()) {
        // As wide as the painted button and a little more, in both orientations.
        const int side = CaptionHeight() + 4;
        const TRect zone = IsVerticalCaption() ? TRect{inner.left, inner.bottom - side, inner.left + side, inner.bottom}
                                               : TRect{inner.right - side, inner.top, inner.right, inner.top + side};
        if (PtInRect(&zone, p) != FALSE)
            return HT_TB_CLOSEBUTTON;
    }
    // Any other non-client point inside the border lies in the caption strip, which drags the
    // panel.
    return HT_TB_DRAGAREA;
}

void TTBXDockablePanel::WMNCHitTest(TMessage& message)
{
    if (!GetDocked() || GetCurrentDock() == nullptr) {
        TTBCustomDockableWindow::WMNCHitTest(message);
        return;
    }
    // TCustomControl's plain result is used as the standard code, and the point is made
    // window-relative because the frame geometry is.
    TCustomControl::WMNCHitTest(message);
    TRect window{};
    GetWindowRect(GetHandle(), &window);
    const TPoint screen = PointFromLParam(message.LParam);
    const TPoint p{screen.x - window.left, screen.y - window.top};
    message.Result = DockedHitTest(p, message.Result);
}

void TTBXDockablePanel::WMSetCursor(TMessage& message)
{
    TTBDock* dock = GetCurrentDock();
    if (GetDocked() && dock != nullptr && dock->GetAllowDrag() &&
        reinterpret_cast<HWND>(message.WParam) == GetHandle()) {
        int cursor = 0;
        // The hit-test code in the low word is read as signed, since standard codes such as
        // HTERROR are negative.
        switch (static_cast<short>(LOWORD(message.LParam))) {
        // Without a caption the drag area leaves the cursor to the base handler.
        case HT_TB_DRAGAREA: cursor = FShowCaptionWhenDocked ? IDC_ARROW : 0; break;
        case HT_TBX_SPLITLEFT:
        case HT_TBX_SPLITRIGHT: cursor = IDC_SIZEWE; break;
        case HT_TBX_SPLITTOP:
        case HT_TBX_SPLITBOTTOM: cursor = IDC_SIZENS; break;
        default: break;
        }
        if (cursor != 0) {
            ui::SetCursor(LoadCursor(nullptr, cursor));
            message.Result = 1;
            return;
        }
    }
    TTBCustomDockableWindow::WMSetCursor(message);
}

void TTBXDockablePanel::WMNCLButtonDown(TMessage& message)
{
    if (GetDocked() && GetCurrentDock() != nullptr) {
        const auto hit = static_cast<LRESULT>(message.WParam);
        // The range also spans the corner codes, which DockedHitTest never returns.
        if (hit >= HTLEFT && hit <= HTBOTTOM) {
            RunDockedResize(static_cast<int>(hit));
            message.Result = 0;
            return;
        }
        // The four split codes are handled as one contiguous range from left to bottom.
        if (hit >= HT_TBX_SPLITLEFT && hit <= HT_TBX_SPLITBOTTOM) {
            RunSplitDrag(static_cast<int>(hit));
            message.Result = 0;
            return;
        }
        if (hit == HT_TB_DRAGAREA && CanBeDragged())
            ui::SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
    }
    TTBCustomDockableWindow::WMNCLButtonDown(message);
}

// ---- Messages and changes ---------------------------------------------------------------------------------

void TTBXDockablePanel::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    // Answers theme queries directly; the colour goes back in WParam, with Result 1 marking it
    // answered.
    case WM_TBX_GETVIEWTYPE: message.Result = GetViewType(); return;
    case WM_TBX_GETEFFECTIVECOLOR:
        message.WParam = static_cast<WPARAM>(GetEffectiveColor());
        message.Result = 1;
        return;
    case WM_TBX_THEMECHANGED: WMTBXThemeChanged(message); return;
    // CMControlChange passes the message on to the base Dispatch itself.
    case CM_CONTROLCHANGE: CMControlChange(message); return;
    default: TTBCustomDockableWindow::Dispatch(message);
    }
}

void TTBXDockablePanel::BroadcastEffectiveColor()
{
    // Children following the parent colour receive the effective colour, not clNone.
    NotifyChildren(CM_PARENTCOLORCHANGED, 1, static_cast<std::intptr_t>(GetEffectiveColor()));
}

void TTBXDockablePanel::Reframe()
{
    if (auto* frame = dynamic_cast<TTBXFloatingWindowParent*>(GetParent())) {
        // A floating frame only has its non-client area refreshed, and not while the panel is
        // being destroyed.
        if (!GetComponentState().Contains(csDestroying))
            UpdateNCArea(frame);
        return;
    }
    if (!HandleAllocated())
        return;
    const int clientWidth = GetClientWidth();
    const int clientHeight = GetClientHeight();
    SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0, ReframeFlags);
    // The client size is measured before and after the frame change; the window grows by the
    // difference and shifts by half of it, so a client 4 pixels narrower moves the window 2 left
    // and widens it by 4.
    const int dx = clientWidth - GetClientWidth();
    const int dy = clientHeight - GetClientHeight();
    if (dx != 0 || dy != 0)
        SetBounds(GetLeft() - dx / 2, GetTop() - dy / 2, GetWidth() + dx, GetHeight() + dy);
    RedrawWindow(GetHandle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
}

void TTBXDockablePanel::WMTBXThemeChanged(TMessage& message)
{
    switch (message.WParam) {
    // Updates are held back for the whole change, then the frame, painting and children's colours
    // are renewed once.
    case TSC_BEFORECHANGE: BeginUpdate(); break;
    case TSC_AFTERCHANGE:
        EndUpdate();
        Reframe();
        Invalidate();
        BroadcastEffectiveColor();
        break;
    default: break;
    }
}

void TTBXDockablePanel::CMControlChange(TMessage& message)
{
    // A child that follows the panel's colour would take clNone.
    auto* child = reinterpret_cast<TControl*>(message.WParam);
    // Only a nonzero LParam with a panel colour of clNone sends the child the effective colour at
    // once.
    if (message.LParam != 0 && child != nullptr && GetColor() == clNone)
        child->Perform(CM_PARENTCOLORCHANGED, 1, static_cast<std::intptr_t>(GetEffectiveColor()));
    TTBCustomDockableWindow::Dispatch(message);
}

void TTBXDockablePanel::WMWindowPosChanged(TMessage& message)
{
    TTBCustomDockableWindow::WMWindowPosChanged(message);
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(message.LParam);
    // A window that has just been shown gets its docked frame repainted.
    if (pos != nullptr && (pos->flags & SWP_SHOWWINDOW) != 0)
        RedrawDockedFrame();
}

void TTBXDockablePanel::CMColorChanged(TMessage& message)
{
    TTBCustomDockableWindow::CMColorChanged(message);
    // A colour change can switch between an explicit colour and the theme's, so children are told
    // the new effective colour.
    BroadcastEffectiveColor();
}

void TTBXDockablePanel::CMTextChanged(TMessage& message)
{
    TTBCustomDockableWindow::CMTextChanged(message);
    // The caption text is painted in the docked frame, so the frame is redrawn.
    RedrawDockedFrame();
}

}  // namespace ovrel::themes
