// Themed toolbars: the chevron and the view, the view type and effective colour, the docked frame and the
// background through the theme, colour propagation to child controls, and theme changes.
#include "themes/ThemedToolbars.h"

#include "themes/Nexus.h"
#include "themes/ThemeUtils.h"
#include "themes/ThemedCommon.h"
#include "themes/ThemedDocks.h"
#include "themes/ThemedItems.h"
#include "themes/ThemedPopups.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "toolbars/FloatingWindow.h"
#include "toolbars/PrintEmulation.h"

#include <algorithm>
#include <vector>

namespace ovrel::themes {

using namespace ovrel::toolbars;
using namespace ovrel::toolkit;
using namespace ovrel::ui;

namespace {

const std::vector<std::string>& TransparencyNames()
{
    // The names the ItemTransparency property is published with.
    static const std::vector<std::string> names{"itAuto", "itEnable", "itDisable"};
    return names;
}

bool IsDesigning(const TComponent* component) { return component->GetComponentState().Contains(csDesigning); }

}  // namespace

// ---- The chevron ------------------------------------------------------------------------------------------

TTBItemViewerClass TTBXChevronItem::GetItemViewerClass(TTBView*) const
{
    return TTBItemViewerClass::Of<TTBXChevronItemViewer>();
}

TTBPopupWindowClass TTBXChevronItem::GetPopupWindowClass() const
{
    return TTBPopupWindowClass::Of<TTBXChevronPopupWindow>();
}

void TTBXChevronItemViewer::Paint(TCanvas* canvas, const TRect& clientRect, bool selected, bool pushed, bool emboss)
{
    const TTBXTheme* theme = CurrentTheme();
    if (theme == nullptr) {
        TTBItemViewer::Paint(canvas, clientRect, selected, pushed, emboss);
        return;
    }
    const TTBView* view = GetView();
    TItemPaintInfo info;
    info.ViewType = GetViewType(view);
    // The design-time flag follows the item's component state.
    info.ItemOptions = IO_TOOLBARSTYLE | (IsDesigning(GetItem()) ? IO_DESIGNING : 0);
    // While the view is customizing, a disabled item paints as enabled.
    info.Enabled = GetItem()->GetEnabled() || view->GetCustomizing();
    info.Pushed = pushed;
    if (selected)
        info.HoverKind = info.Enabled ? HK_HOT : view->GetSelectedViaMouse() ? HK_NONE : HK_DISABLED;
    info.IsVertical = view->IsVertical();
    theme->PaintChevron(*canvas, clientRect, info);
}

// ---- The view ---------------------------------------------------------------------------------------------

void TTBXToolbarView::GetMargins(TTBViewOrientation orientation, TRect& margins) const
{
    const TTBXTheme* theme = CurrentTheme();
    if (theme == nullptr) {
        TTBToolbarView::GetMargins(orientation, margins);
        return;
    }
    int viewType = GetWinViewType(GetWindow());
    if ((viewType & (VT_TOOLBAR | VT_DOCKPANEL)) != 0)
        viewType = orientation == tbvoFloating ? viewType | VT_FLOATING : viewType & ~VT_FLOATING;
    TTBXMargins m;
    theme->GetViewMargins(viewType, m);
    // The rect carries four widths, not a rectangle.
    margins = TRect{m.LeftWidth, m.TopHeight, m.RightWidth, m.BottomHeight};
}

// ---- TTBXToolbar: life and settings -----------------------------------------------------------------------

TTBXToolbar::TTBXToolbar(TComponent* owner) : TTBCustomToolbar(owner)
{
    SetColor(clNone);
    // With csOpaque removed, the parent shows where the toolbar does not paint.
    SetControlStyle(GetControlStyle().Exclude(csOpaque));
    SetDblClickUndock(false);
    // Computed at once, so the colour is valid before any parent change.
    FEffectiveColor = ComputeEffectiveColor();
    AddThemeControl(this);
}

TTBXToolbar::~TTBXToolbar() { RemoveThemeControl(this); }

int TTBXToolbar::GetViewType() const
{
    int viewType = GetMenuBar() ? VT_MENUBAR : VT_TOOLBARVIEW;
    if (GetFloating())
        viewType |= VT_FLOATING;
    if (GetResizable())
        viewType |= VT_RESIZABLE;
    // itDisable is always opaque. itAuto is opaque only when the toolbar is neither floating nor
    // docked, for example on a form. itEnable never is.
    if (FItemTransparency == itDisable || (FItemTransparency == itAuto && !GetFloating() && !GetDocked()))
        viewType |= VT_OPAQUE;
    return viewType;
}

void TTBXToolbar::SetItemTransparency(TTBXItemTransparency value)
{
    // There is no check for an unchanged value, so the toolbar always repaints.
    FItemTransparency = value;
    Invalidate();
}

void TTBXToolbar::SetSnapDistance(int value)
{
    // Negative values become 0. The floating frame snaps only with a positive distance.
    FSnapDistance = std::max(value, 0);
    if (auto* frame = dynamic_cast<TTBXFloatingWindowParent*>(GetParent()))
        frame->SetSnapDistance(FSnapDistance);
}

void TTBXToolbar::SetParent(TWinControl* value)
{
    TTBCustomToolbar::SetParent(value);
    // A new floating frame receives the snap distance as soon as it becomes the parent.
    if (auto* frame = dynamic_cast<TTBXFloatingWindowParent*>(GetParent()))
        frame->SetSnapDistance(FSnapDistance);
    // Docked, floating or on a form: each shows another colour.
    if (!GetComponentState().Contains(csDestroying))
        UpdateEffectiveColor();
}

TTBChevronItemClass TTBXToolbar::GetChevronItemClass() const { return TTBChevronItemClass::Of<TTBXChevronItem>(); }

TTBToolbarRootItemClass TTBXToolbar::GetRootItemClass() const { return TTBToolbarRootItemClass::Of<TTBXRootItem>(); }

TTBViewClass TTBXToolbar::GetViewClass() const { return TTBViewClass::Of<TTBXToolbarView>(); }

TTBFloatingWindowParentClass TTBXToolbar::GetFloatingParentClass()
{
    return TTBFloatingWindowParentClass::Of<TTBXFloatingWindowParent>();
}

TSize TTBXToolbar::FloatingBorderSize()
{
    const TTBXTheme* theme = CurrentTheme();
    if (theme == nullptr)
        return TTBCustomToolbar::FloatingBorderSize();
    const TPoint border = theme->GetViewBorder(GetViewType() | VT_FLOATING);
    return TSize{border.x, border.y};
}

const TPropertyTable& TTBXToolbar::ClassProperties()
{
    // Built once, extending the base table with two entries.
    static const TPropertyTable table =
        TPropertyTable(&TTBCustomToolbar::ClassProperties())
            .Enumeration("ItemTransparency", &TTBXToolbar::GetItemTransparency, &TTBXToolbar::SetItemTransparency,
                         TransparencyNames())
            .Integer("SnapDistance", &TTBXToolbar::GetSnapDistance, &TTBXToolbar::SetSnapDistance);
    return table;
}

const TPropertyTable& TTBXToolbar::GetPropertyTable() const { return ClassProperties(); }

// ---- Colour -----------------------------------------------------------------------------------------------

TColor TTBXToolbar::ComputeEffectiveColor() const
{
    // The order is: own colour, then the parent's colour when on a form, then the theme's view
    // colour, then clBtnFace.
    if (GetColor() != clNone)
        return GetColor();
    if (!GetFloating() && !GetDocked() && GetParent() != nullptr)
        return themes::GetEffectiveColor(GetParent());
    const TTBXTheme* theme = CurrentTheme();
    return theme != nullptr ? theme->GetViewColor(GetViewType()) : clBtnFace;
}

void TTBXToolbar::BroadcastEffectiveColor()
{
    // WParam 1 marks the colour in LParam as given, as CMParentColorChanged does for messages that
    // arrive with WParam 0.
    NotifyChildren(CM_PARENTCOLORCHANGED, 1, static_cast<std::intptr_t>(FEffectiveColor));
}

void TTBXToolbar::UpdateEffectiveColor()
{
    const TColor color = ComputeEffectiveColor();
    // An unchanged colour sends no broadcast and no repaint.
    if (color == FEffectiveColor)
        return;
    FEffectiveColor = color;
    BroadcastEffectiveColor();
    Invalidate();
}

void TTBXToolbar::CMColorChanged(TMessage& message)
{
    TTBCustomToolbar::CMColorChanged(message);
    // Unlike UpdateEffectiveColor, this broadcasts even when the colour is unchanged.
    FEffectiveColor = ComputeEffectiveColor();
    BroadcastEffectiveColor();
    Invalidate();
    // A docked toolbar redraws its frame and children at once.
    if (GetDocked() && HandleAllocated())
        RedrawWindow(GetHandle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TTBXToolbar::CMParentColorChanged(TMessage& message)
{
    // The parent's colour is followed only on a form and without an own colour.
    if (!GetFloating() && !GetDocked() && GetColor() == clNone) {
        UpdateEffectiveColor();
        // WParam 0 means no colour was given. The message is rewritten to carry the toolbar's
        // effective colour before the base handler sees it.
        if (message.WParam == 0) {
            message.WParam = 1;
            message.LParam = static_cast<std::intptr_t>(FEffectiveColor);
        }
    }
    TTBCustomToolbar::CMParentColorChanged(message);
    Invalidate();
}

void TTBXToolbar::CMControlChange(TMessage& message)
{
    // A child that follows the toolbar's colour would take clNone.
    auto* child = reinterpret_cast<TControl*>(message.WParam);
    // Only with a nonzero LParam and no own colour is the child sent the effective colour.
    if (message.LParam != 0 && child != nullptr && GetColor() == clNone)
        child->Perform(CM_PARENTCOLORCHANGED, 1, static_cast<std::intptr_t>(FEffectiveColor));
    TTBCustomToolbar::CMControlChange(message);
}

// ---- The docked frame and the background ------------------------------------------------------------------

TPoint TTBXToolbar::GetFrameInfo(TFramePaintInfo& info)
{
    info = TFramePaintInfo{};
    const TTBDock* dock = GetCurrentDock();
    info.WindowHandle = HandleAllocated() ? GetHandle() : nullptr;
    info.ViewType = GetViewType();
    info.IsVertical = dock != nullptr && dock->IsVertical();
    info.AllowDrag = dock != nullptr && dock->GetAllowDrag();
    // bsSingle maps to 1 and every other style to 0.
    info.BorderStyle = GetBorderStyle() == TBorderStyle::bsSingle ? 1 : 0;
    TPoint border{0, 0};
    if (const TTBXTheme* theme = CurrentTheme())
        border = theme->GetViewBorder(info.ViewType);
    info.BorderSize = POINT{border.x, border.y};
    info.ClientWidth = GetClientWidth();
    info.ClientHeight = GetClientHeight();
    info.Handle = static_cast<std::int32_t>(GetDragHandleStyle());
    // The close button shows only when dragging is allowed and the docked close button is on.
    // Pressed takes precedence over hot.
    if (info.AllowDrag && GetCloseButtonWhenDocked()) {
        info.CloseButtonState = CDBS_VISIBLE;
        if (GetCloseButtonDown())
            info.CloseButtonState |= CDBS_PRESSED;
        else if (GetCloseButtonHover())
            info.CloseButtonState |= CDBS_HOT;
    }
    // Without a theme, the border is (0,0).
    return border;
}

TTBDock* TTBXToolbar::DockWithBackgroundOnToolbars() const
{
    TTBDock* dock = GetDocked() ? GetCurrentDock() : nullptr;
    // Gives null unless the toolbar is docked on a dock that uses a background and extends it onto
    // toolbars.
    return dock != nullptr && dock->UsingBackground() && dock->GetBackgroundOnToolbars() ? dock : nullptr;
}

void TTBXToolbar::PaintDockedFrame(bool drawToDC, HDC dc, HRGN clip)
{
    const TTBXTheme* theme = CurrentTheme();
    if (theme == nullptr) {
        TTBCustomToolbar::PaintDockedFrame(drawToDC, dc, clip);
        return;
    }
    TTBDock* dock = GetCurrentDock();
    // Nothing is painted unless the toolbar is docked, has a dock and a handle, and a DC is given.
    if (!GetDocked() || dock == nullptr || !HandleAllocated() || dc == nullptr)
        return;
    TFramePaintInfo info;
    GetFrameInfo(info);
    const HWND handle = GetHandle();
    const ui::SavedDC saved(dc);
    if (!drawToDC) {
        ClipToNonClientUpdateRegion(handle, dc, clip);
        // The client area as the frame leaves it, so the frame never paints over the items.
        const TRect inner = GetClientInset(handle);
        ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    }
    const TRect window{0, 0, GetWidth(), GetHeight()};
    TCanvas canvas;
    canvas.SetHandle(dc);
    if (dock->UsingBackground()) {
        {
            // The dock draws in its parent's coordinates: move the origin to where the window lies there.
            const ui::SavedDC background(dc);
            const TPoint origin = ClientToParent(TPoint{0, 0}, dock->GetParent());
            const TRect inset = GetClientInset(handle);
            TRect inParent = window;
            // The client origin in the dock's parent, minus the inset, is the window's top-left
            // there. An origin of (12,32) with an inset of (2,2) gives (10,30), so window
            // (0,0,w,h) becomes (10,30,10+w,30+h), and the window origin maps that back to device
            // (0,0).
            OffsetRect(&inParent, origin.x - inset.left, origin.y - inset.top);
            SetWindowOrgEx(dc, origin.x - inset.left, origin.y - inset.top, nullptr);
            dock->DrawBackground(dc, inParent);
        }
        // A clear brush lets the dock's background show through the theme's frame. Otherwise the
        // frame uses the effective colour.
        if (GetColor() == clNone && dock->GetBackgroundOnToolbars())
            canvas.GetBrush()->SetStyle(bsClear);
        else
            canvas.GetBrush()->SetColor(FEffectiveColor);
    } else {
        // Without a dock background, the frame is filled with the toolbar's own colour or the
        // dock's colour, as the metric chooses.
        FillRectColorDC(dc, window,
                        theme->GetBooleanMetric(BM_TOOLBARFILLSOWNCOLOR) ? FEffectiveColor
                                                                         : themes::GetEffectiveColor(dock));
        canvas.GetBrush()->SetColor(FEffectiveColor);
    }
    theme->PaintToolbarNCArea(canvas, window, info);
    canvas.SetHandle(nullptr);
}

void TTBXToolbar::WMEraseBkgnd(TMessage& message)
{
    const TTBXTheme* theme = CurrentTheme();
    if (theme == nullptr) {
        TTBCustomToolbar::WMEraseBkgnd(message);
        return;
    }
    auto* dc = reinterpret_cast<HDC>(message.WParam);
    const TRect client = GetClientRect();
    bool transparent = false;
    // transparent tells the theme that a background was already painted: the dock's when the
    // toolbar shows it, or the parent's on a form.
    if (GetColor() == clNone && DockWithBackgroundOnToolbars() != nullptr) {
        TTBCustomToolbar::WMEraseBkgnd(message);  // the dock's background behind the client area
        transparent = true;
    } else if (!GetFloating() && !GetDocked()) {
        DrawParentBackground(this, dc, client);
        transparent = true;
    }
    TCanvas canvas;
    canvas.SetHandle(dc);
    theme->PaintBackground(canvas, client, client, FEffectiveColor, transparent, GetViewType());
    canvas.SetHandle(nullptr);
    message.Result = 1;
}

std::vector<TRect> TTBXToolbar::ItemRects()
{
    std::vector<TRect> items;
    TTBToolbarView* view = GetView();
    for (int i = 0; i < view->GetViewerCount(); ++i) {
        const TTBItemViewer* viewer = view->GetViewer(i);
        const TRect& r = viewer->GetBoundsRect();
        // Collects placed, visible, non-empty viewers, leaving out control items.
        if (viewer->IsPlaced() && viewer->GetItem()->GetVisible() && !IsRectEmpty(&r) &&
            dynamic_cast<const TTBControlItem*>(viewer->GetItem()) == nullptr)
            items.push_back(r);
    }
    return items;
}

void TTBXToolbar::WMSize(TMessage& message)
{
    TTBCustomToolbar::WMSize(message);
    auto* dock = dynamic_cast<TTBXDock*>(DockWithBackgroundOnToolbars());
    // Nothing is done unless the toolbar shows a TTBXDock's background. It is also skipped while
    // the dock's own size handler runs.
    if (dock == nullptr || dock->GetSizing() || !HandleAllocated())
        return;
    const std::vector<TRect> items = ItemRects();
    const HWND handle = GetHandle();
    for (const TRect& r : items)
        InvalidateRect(handle, &r, TRUE);
    // The item areas are painted at once. Then the whole window is invalidated except the items,
    // so only the background around them repaints later.
    UpdateWindow(handle);
    InvalidateRect(handle, nullptr, TRUE);
    for (const TRect& r : items)
        ValidateRect(handle, &r);
}

void TTBXToolbar::DockBackgroundResized()
{
    if (!HandleAllocated())
        return;
    const std::vector<TRect> items = ItemRects();
    const HWND handle = GetHandle();
    InvalidateRect(handle, nullptr, TRUE);
    // SWP_FRAMECHANGED makes the system recompute and repaint the non-client frame.
    SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    RedrawDockedFrame();
    // Everything except the items stays invalid, so only the background around them repaints.
    for (const TRect& r : items)
        ValidateRect(handle, &r);
}

// ---- Messages and theme changes ---------------------------------------------------------------------------

void TTBXToolbar::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case WM_TBX_GETVIEWTYPE: message.Result = GetViewType(); return;
    case WM_TBX_GETEFFECTIVECOLOR:
        // The colour travels back in WParam, and Result 1 marks the message as answered.
        message.WParam = static_cast<WPARAM>(FEffectiveColor);
        message.Result = 1;
        return;
    case WM_TBX_THEMECHANGED: WMTBXThemeChanged(message); return;
    default: TTBCustomToolbar::Dispatch(message);
    }
}

void TTBXToolbar::WMTBXThemeChanged(TMessage& message)
{
    switch (message.WParam) {
    case TSC_BEFORECHANGE:
        // The step moves from Idle to Begun with BeginUpdate. DockThemeChanged moves it from Begun
        // to Applied. TSC_AFTERCHANGE then returns it to Idle, or applies the change here. Either
        // order of dock and toolbar messages leads to one application.
        if (FThemeStep == TThemeStep::Idle) {
            FThemeStep = TThemeStep::Begun;
            BeginUpdate();
        }
        break;
    case TSC_AFTERCHANGE:
        if (FThemeStep == TThemeStep::Applied)
            FThemeStep = TThemeStep::Idle;  // the dock applied it already
        else
            ApplyThemeChange();
        break;
    case TSC_APPACTIVATE:
    case TSC_APPDEACTIVATE:
        // Only menu bars repaint on application activation changes.
        if (GetMenuBar())
            Invalidate();
        break;
    default: break;
    }
}

void TTBXToolbar::DockThemeChanged()
{
    if (FThemeStep != TThemeStep::Begun)
        return;
    // Runs only between the dock's TSC_BEFORECHANGE and TSC_AFTERCHANGE. A toolbar that already
    // applied the change is Idle and is skipped.
    ApplyThemeChange();
    FThemeStep = TThemeStep::Applied;
}

void TTBXToolbar::ApplyThemeChange()
{
    // The theme's sizes may have changed: the layout is made again and the size it needs applied (through the
    // dock when docked).
    GetView()->InvalidatePositions();
    // In the Begun step, EndUpdate pairs with the earlier BeginUpdate. Otherwise the size is
    // recalculated directly.
    if (FThemeStep == TThemeStep::Begun)
        EndUpdate();
    else
        RecalcSize();
    // The step is reset only after the Begun check above.
    FThemeStep = TThemeStep::Idle;
    FEffectiveColor = ComputeEffectiveColor();
    // A floating toolbar updates its frame's non-client area, except while being destroyed.
    // Otherwise it updates its own.
    if (auto* frame = dynamic_cast<TTBXFloatingWindowParent*>(GetParent())) {
        if (!GetComponentState().Contains(csDestroying))
            UpdateNCArea(frame);
    } else {
        UpdateNCArea(this);
    }
    Invalidate();
    BroadcastEffectiveColor();
}

}  // namespace ovrel::themes
