/*
 * A dock control that holds dockable tool windows along one edge of its parent. Its FLayout holds
 * every window that belongs to it, the subset currently shown on it, the window being dragged, and
 * the orientation. ArrangeDockedWindows passes FLayout and the dock's length to the free layout
 * function and applies any thickness it returns. FChangingSize guards that resize, so it does not
 * start another layout. Settings that change frames recompute the non-client area and then lay out
 * again. The dock also paints one-pixel bound lines and an optional shared background, forwards
 * menu keys to floating windows that still list it, and emulates WM_PRINT.
 */
#include "toolbars/Dock.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SysTables.h"
#include "platform/ui/Window.h"
#include "toolbars/DockableWindow.h"
#include "toolbars/ListHelpers.h"
#include "toolbars/PrintEmulation.h"
#include "toolkit/SysUtils.h"

#include <algorithm>
#include <set>

namespace ovrel::toolbars {

using namespace ovrel::toolkit;
using namespace ovrel::ui;

namespace {

// Maps a position to the alignment the dock takes. Any value outside the four gives alTop.
constexpr TAlign AlignOf(TTBDockPosition position)
{
    switch (position) {
    case dpTop: return alTop;
    case dpBottom: return alBottom;
    case dpLeft: return alLeft;
    case dpRight: return alRight;
    }
    return alTop;
}

bool Contains(const std::vector<ITBDockedWindow*>& list, const ITBDockedWindow* link)
{
    return std::find(list.begin(), list.end(), link) != list.end();
}

}  // namespace

TTBDock::TTBDock(TComponent* owner) : TCustomControl(owner)
{
    // The dock accepts child controls and menu events. It does not capture the mouse, raise click
    // events, or mark itself opaque.
    SetControlStyle(GetControlStyle()
                        .Include(csAcceptsControls)
                        .Include(csMenuEvents)
                        .Exclude(csCaptureMouse)
                        .Exclude(csClickEvents)
                        .Exclude(csOpaque));
    SetColor(clBtnFace);
    SetAlign(alTop);
}

TTBDock::~TTBDock()
{
    // The same bound handler is unregistered, so the background stops calling into this dock.
    if (FBackground != nullptr)
        FBackground->UnregisterChanges(TNotifyEvent(this, &TTBDock::BackgroundChanged));
}

// ---- Settings ---------------------------------------------------------------------------------------------

void TTBDock::SetPosition(TTBDockPosition value)
{
    if (FLayout.Position == value)
        return;
    // Any child control present makes a position change throw, before anything is modified.
    if (GetControlCount() > 0)
        throw EInvalidOperation("Cannot change Position of a TTBDock if it already contains controls");
    FLayout.Position = value;
    SetAlign(AlignOf(value));
    ArrangeDockedWindows();
}

void TTBDock::SetAllowDrag(bool value)
{
    if (FAllowDrag == value)
        return;
    FAllowDrag = value;
    // The drag handle comes or goes on every window, so each one's frame and length change.
    for (int i = 0; i < GetControlCount(); ++i) {
        auto* window = dynamic_cast<TTBCustomDockableWindow*>(GetControl(i));
        if (window != nullptr && window->HandleAllocated())
            SetWindowPos(window->GetHandle(), nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ArrangeDockedWindows();
}

void TTBDock::SetBoundLines(TTBDockBoundLines value)
{
    if (FBoundLines == value)
        return;
    FBoundLines = value;
    // Each bound line is one pixel. For example, blLeft plus blRight gives a NonClientWidth of 2.
    FLayout.NonClientWidth = (value.Contains(blLeft) ? 1 : 0) + (value.Contains(blRight) ? 1 : 0);
    FLayout.NonClientHeight = (value.Contains(blTop) ? 1 : 0) + (value.Contains(blBottom) ? 1 : 0);
    // SWP_FRAMECHANGED makes the dock's non-client area be recomputed through WMNCCalcSize.
    if (HandleAllocated())
        SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The lines change both the room along the dock and its thickness.
    ArrangeDockedWindows();
}

void TTBDock::SetBackground(TTBBasicBackground* value)
{
    if (FBackground == value)
        return;
    // Unregistering relies on this handler comparing equal to the one registered earlier.
    const TNotifyEvent change(this, &TTBDock::BackgroundChanged);
    if (FBackground != nullptr) {
        FBackground->UnregisterChanges(change);
        FBackground->RemoveFreeNotification(this);
    }
    FBackground = value;
    if (value != nullptr) {
        // FreeNotification makes Notification clear FBackground when the background is destroyed.
        value->FreeNotification(this);
        value->RegisterChanges(change);
    }
    InvalidateBackground();
}

void TTBDock::SetBackgroundOnToolbars(bool value)
{
    if (FBackgroundOnToolbars == value)
        return;
    FBackgroundOnToolbars = value;
    InvalidateBackground();
}

void TTBDock::SetFixAlign(bool value)
{
    if (FLayout.FixAlign == value)
        return;
    FLayout.FixAlign = value;
    ArrangeDockedWindows();
}

void TTBDock::BackgroundChanged(TObject*) { InvalidateBackground(); }

void TTBDock::InvalidateBackground()
{
    if (!HandleAllocated())
        return;
    InvalidateRect(GetHandle(), nullptr, TRUE);
    // Every visible docked window is redrawn too, frame included, with its background erased.
    for (ITBDockedWindow* link : FLayout.VisibleList) {
        TTBCustomDockableWindow* window = TTBCustomDockableWindow::FromDockedLink(link);
        if (window->HandleAllocated())
            RedrawWindow(window->GetHandle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
    }
}

// ---- Drag state -------------------------------------------------------------------------------------------

TTBCustomDockableWindow* TTBDock::GetDragWindow() const
{
    return FLayout.DragWindow != nullptr ? TTBCustomDockableWindow::FromDockedLink(FLayout.DragWindow) : nullptr;
}

void TTBDock::SetDragWindow(TTBCustomDockableWindow* value)
{
    // A null window clears the drag reference. Otherwise the window's docked link is stored.
    FLayout.DragWindow = value != nullptr ? &value->GetDockedLink() : nullptr;
}

// ---- Arrangement ------------------------------------------------------------------------------------------

void TTBDock::EndUpdate()
{
    // Calls beyond the matching suspensions are ignored. Layout runs once, when the count reaches
    // zero and an arrangement is pending.
    if (FLayout.SuspendCount <= 0)
        return;
    if (--FLayout.SuspendCount == 0 && FLayout.ArrangePending)
        ArrangeDockedWindows();
}

void TTBDock::ArrangeDockedWindows()
{
    // The length along the dock is the height for a vertical dock and the width otherwise.
    const TDockArrangeInput input{.Length = IsVertical() ? GetHeight() : GetWidth(),
                                  .Loading = GetComponentState().Contains(csLoading),
                                  .Designing = GetComponentState().Contains(csDesigning)};
    // The dock is resized only when the layout function returns a thickness.
    const std::optional<int> thickness = toolbars::ArrangeDockedWindows(FLayout, input);
    if (thickness)
        TakeThickness(*thickness);
}

void TTBDock::TakeThickness(int thickness)
{
    // Taking the new thickness realigns the dock; the rows do not depend on it, so nothing is laid out again.
    const TRestore changingSize(FChangingSize, true);
    if (IsVertical())
        ChangeSize(thickness, GetHeight());
    else
        ChangeSize(GetWidth(), thickness);
}

void TTBDock::ChangeSize(int newWidth, int newHeight)
{
    // Bottom and right docks keep their far edge in place. For example, a bottom dock at top 200
    // and height 30 that grows to 40 moves to top 190.
    switch (GetAlign()) {
    case alBottom: SetBounds(GetLeft(), GetTop() + GetHeight() - newHeight, newWidth, newHeight); break;
    case alRight: SetBounds(GetLeft() + GetWidth() - newWidth, GetTop(), newWidth, newHeight); break;
    case alTop:
    case alLeft:
    case alNone: SetBounds(GetLeft(), GetTop(), newWidth, newHeight); break;
    default: break;
    }
}

void TTBDock::AlignControls(TControl*, RECT&)
{
    // Layout is skipped while the dock is taking its own new thickness.
    if (!FChangingSize)
        ArrangeDockedWindows();
}

void TTBDock::Loaded()
{
    TCustomControl::Loaded();
    ArrangeDockedWindows();
}

// ---- Windows ----------------------------------------------------------------------------------------------

TTBCustomDockableWindow* TTBDock::GetVisibleWindow(int index) const
{
    // Throws EListError for an index outside 0..GetVisibleCount()-1.
    if (index < 0 || index >= GetVisibleCount())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return TTBCustomDockableWindow::FromDockedLink(FLayout.VisibleList[static_cast<std::size_t>(index)]);
}

void TTBDock::UpdateWindowList(bool insert, TTBCustomDockableWindow* window)
{
    ITBDockedWindow* link = &window->GetDockedLink();
    if (insert) {
        // FreeNotification is requested only when the link is newly added, so a duplicate insert
        // registers nothing twice.
        if (AddToList(FLayout.WindowList, link))
            window->FreeNotification(this);
    } else {
        RemoveFromList(FLayout.WindowList, link);
    }
    // Visibility is re-evaluated after both an insert and a removal.
    UpdateVisibleList(window, false);
}

void TTBDock::UpdateVisibleList(TTBCustomDockableWindow* window, bool forceRemove)
{
    ITBDockedWindow* link = &window->GetDockedLink();
    // A window belongs in the visible list only when it is in the window list, shown on the dock,
    // and parented to this dock. forceRemove overrides all three.
    const bool belongs =
        !forceRemove && Contains(FLayout.WindowList, link) && link->IsShownOnDock() && window->GetParent() == this;
    // When membership is already right, nothing is laid out and no event fires.
    if (belongs == Contains(FLayout.VisibleList, link))
        return;
    if (belongs)
        FLayout.VisibleList.push_back(link);
    else
        RemoveFromList(FLayout.VisibleList, link);
    ArrangeDockedWindows();
    // The event fires after layout, with belongs telling an insert from a removal.
    OnInsertRemoveBar(this, belongs, window);
}

int TTBDock::RowLastThickness(int row, const TTBCustomDockableWindow* except) const
{
    return FLayout.RowLastThickness(row, except != nullptr ? &except->GetDockedLink() : nullptr);
}

std::string TTBDock::SelfCheck() const
{
    // Returns an empty string when the lists agree. Otherwise it returns a text naming the first
    // problem: duplicates, a window neither docked here nor last docked here, or a mismatch
    // between the visible list and the windows shown and parented here.
    std::set<const ITBDockedWindow*> seen;
    for (const ITBDockedWindow* link : FLayout.WindowList) {
        if (!seen.insert(link).second)
            return "a window is twice in the window list";
        const TTBCustomDockableWindow* window = TTBCustomDockableWindow::FromDockedLink(link);
        if (window->GetParent() != this && window->GetLastDock() != this)
            return "the window list holds " + window->GetName() + ", neither docked here nor its last dock";
    }
    std::set<const ITBDockedWindow*> visible;
    for (const ITBDockedWindow* link : FLayout.VisibleList) {
        if (!visible.insert(link).second)
            return "a window is twice in the visible list";
        if (seen.count(link) == 0)
            return "a visible window is missing from the window list";
        if (!link->IsShownOnDock() || TTBCustomDockableWindow::FromDockedLink(link)->GetParent() != this)
            return "the visible list holds a window that is not shown on the dock";
    }
    for (const ITBDockedWindow* link : FLayout.WindowList) {
        const TTBCustomDockableWindow* window = TTBCustomDockableWindow::FromDockedLink(link);
        if (window->GetParent() == this && link->IsShownOnDock() && visible.count(link) == 0)
            return window->GetName() + " is shown on the dock but missing from the visible list";
    }
    return {};
}

// ---- Overridable ------------------------------------------------------------------------------------------

bool TTBDock::AcceptsDockableWindow(TTBCustomDockableWindow*) { return FAllowDrag; }

void TTBDock::DrawBackground(HDC dc, const TRect& rect)
{
    if (FBackground != nullptr)
        FBackground->Draw(dc, rect);
}

// The background is used only when one is set and it reports itself as in use.
bool TTBDock::UsingBackground() { return FBackground != nullptr && FBackground->UsingBackground(); }

void TTBDock::SetParent(TWinControl* value)
{
    // Throws before the parent changes if the new parent is a dockable window or another dock.
    if (dynamic_cast<TTBCustomDockableWindow*>(value) != nullptr || dynamic_cast<TTBDock*>(value) != nullptr)
        throw EInvalidOperation("A TTBDock control cannot be placed inside a tool window or another TTBDock");
    TCustomControl::SetParent(value);
}

void TTBDock::Notification(TComponent* component, TOperation operation)
{
    TCustomControl::Notification(component, operation);
    if (operation != opRemove)
        return;
    // Only removals matter. A destroyed background or window is dropped from every reference
    // without a new layout, so no pointer is left to a freed object.
    if (component == FBackground)
        FBackground = nullptr;
    if (auto* window = dynamic_cast<TTBCustomDockableWindow*>(component)) {
        ITBDockedWindow* link = &window->GetDockedLink();
        RemoveFromList(FLayout.WindowList, link);
        RemoveFromList(FLayout.VisibleList, link);
        if (FLayout.DragWindow == link)
            FLayout.DragWindow = nullptr;
    }
}

void TTBDock::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    // Without these class styles, a resize does not invalidate the whole dock.
    params.ClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
}

// ---- Messages ---------------------------------------------------------------------------------------------

void TTBDock::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case WM_NCPAINT: WMNCPaint(message); return;
    case WM_MOVE: WMMove(message); return;
    // WM_PRINT is emulated, with the bound lines as the non-client painting.
    case WM_PRINT: EmulatePrintMessage(GetHandle(), message, [this](HWND, HDC dc) { PaintBoundLines(dc); }); return;
    case WM_PRINTCLIENT: PaintForPrintClient(this, message); return;
    case WM_SYSCOMMAND:
        // System commands go to floating windows first. Only unhandled ones reach the default
        // handler.
        if (!ForwardToFloatingWindows(message))
            DefaultHandler(message);
        return;
    default: TCustomControl::Dispatch(message);
    }
}

bool TTBDock::ForwardToFloatingWindows(TMessage& message)
{
    // A floating window stays in the list of its last dock, which is how its menu keys find it.
    const std::vector<ITBDockedWindow*> links = FLayout.WindowList;
    for (ITBDockedWindow* link : links) {
        if (!Contains(FLayout.WindowList, link))
            continue;
        TTBCustomDockableWindow* window = TTBCustomDockableWindow::FromDockedLink(link);
        // Only enabled, showing, floating windows that take menu events receive the message.
        if (!window->GetControlStyle().Contains(csMenuEvents) || !window->GetFloating() || !window->GetShowing() ||
            !window->GetEnabled())
            continue;
        message.Result = window->Perform(message.Msg, message.WParam, message.LParam);
        // The first nonzero result counts as handled and stops forwarding.
        if (message.Result != 0)
            return true;
    }
    return false;
}

void TTBDock::CMDialogKey(TMessage& message)
{
    if (!ForwardToFloatingWindows(message))
        TCustomControl::CMDialogKey(message);
}

void TTBDock::CMDialogChar(TMessage& message)
{
    if (!ForwardToFloatingWindows(message))
        TCustomControl::CMDialogChar(message);
}

void TTBDock::CMSysColorChange(TMessage& message)
{
    TCustomControl::CMSysColorChange(message);
    if (FBackground != nullptr)
        FBackground->SysColorChanged();
}

void TTBDock::WMNCCalcSize(TMessage& message)
{
    TCustomControl::WMNCCalcSize(message);
    // Only with a nonzero WParam does LParam point to NCCALCSIZE_PARAMS. The first rectangle is
    // then shrunk by one pixel per bound line, and its size never goes below zero.
    if (message.WParam == 0)
        return;
    RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(message.LParam)->rgrc[0];
    r.left += FBoundLines.Contains(blLeft) ? 1 : 0;
    r.top += FBoundLines.Contains(blTop) ? 1 : 0;
    r.right = std::max(r.left, r.right - (FBoundLines.Contains(blRight) ? 1 : 0));
    r.bottom = std::max(r.top, r.bottom - (FBoundLines.Contains(blBottom) ? 1 : 0));
}

void TTBDock::WMNCPaint(TMessage& message)
{
    const WindowDC dc(GetHandle());
    // The clip is limited to the update region, in window coordinates, before the lines are
    // painted.
    ClipToNonClientUpdateRegion(GetHandle(), dc.Get(), reinterpret_cast<HRGN>(message.WParam));
    PaintBoundLines(dc.Get());
    message.Result = 0;
}

void TTBDock::PaintBoundLines(HDC dc)
{
    // Nothing is painted when there are no lines or when HasVisibleWindows is false.
    if (FBoundLines.Empty() || !HasVisibleWindows())
        return;
    RECT window{};
    GetWindowRect(GetHandle(), &window);
    // In window-DC coordinates the window's top-left corner is 0,0.
    RECT r{0, 0, window.right - window.left, window.bottom - window.top};
    const auto line = [dc](int left, int top, int right, int bottom, int colorIndex) {
        const RECT part{left, top, right, bottom};
        FillRect(dc, &part, GetSysColorBrush(colorIndex));
    };
    // The top and left lines use the shadow color, and the bottom and right lines use the
    // highlight color.
    if (FBoundLines.Contains(blTop))
        line(r.left, r.top, r.right, r.top + 1, COLOR_BTNSHADOW);
    if (FBoundLines.Contains(blLeft))
        line(r.left, r.top, r.left + 1, r.bottom, COLOR_BTNSHADOW);
    if (FBoundLines.Contains(blBottom))
        line(r.left, r.bottom - 1, r.right, r.bottom, COLOR_BTNHIGHLIGHT);
    if (FBoundLines.Contains(blRight))
        line(r.right - 1, r.top, r.right, r.bottom, COLOR_BTNHIGHLIGHT);
    // r shrinks to the area inside the lines.
    r.left += FBoundLines.Contains(blLeft) ? 1 : 0;
    r.top += FBoundLines.Contains(blTop) ? 1 : 0;
    r.right -= FBoundLines.Contains(blRight) ? 1 : 0;
    r.bottom -= FBoundLines.Contains(blBottom) ? 1 : 0;
    // A descendant's frame may be wider than the lines: what lies between them and the client is the dock's.
    const RECT client = GetClientInset(GetHandle());
    // When the client area fills r exactly, there is no gap left to paint.
    if (client == r)
        return;
    const SavedDC saved(dc);
    // The gap between the lines and the client area is filled with the dock's color, and the
    // client area is excluded from the fill.
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    const OwnedObject brush(CreateSolidBrush(ColorToRGB(GetColor())));
    FillRect(dc, &r, brush.Get());
}

void TTBDock::WMEraseBkgnd(TMessage& message)
{
    if (!UsingBackground()) {
        TCustomControl::WMEraseBkgnd(message);
        return;
    }
    auto* dc = reinterpret_cast<HDC>(message.WParam);
    const RECT client = GetClientRect();
    {
        const SavedDC saved(dc);
        // Drawing is clipped to the client area. The window origin is moved to the dock's offset
        // in its parent, so the client rect passed in parent coordinates lands on the dock's own
        // pixels. For example, a dock at 0,30 gets the rect 0,30,w,h+30.
        IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
        // In the parent's coordinates, so that the picture runs on across docks side by side.
        RECT inParent = client;
        const POINT origin = ClientToParent(POINT{0, 0});
        OffsetRect(&inParent, origin.x, origin.y);
        SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
        DrawBackground(dc, inParent);
    }
    // A result of 1 tells the system the background is erased.
    message.Result = 1;
}

void TTBDock::WMMove(TMessage& message)
{
    DefaultHandler(message);
    // The background is laid out in parent coordinates, so after a move it is repainted at its new
    // offset.
    if (UsingBackground())
        InvalidateBackground();
}

}  // namespace ovrel::toolbars
