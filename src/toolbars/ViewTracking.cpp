// Views during menu tracking: the selection, child pop-ups, view timers, scrolling, priority, the menu keys
// and the result of the loop.
#include "toolbars/View.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "toolbars/AccObjects.h"
#include "toolbars/CaptionText.h"
#include "toolbars/PlatformSettings.h"
#include "toolbars/View_p.h"
#include "toolkit/SysUtils.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace ovrel::toolbars {

using namespace ovrel::toolkit;
using namespace ovrel::ui;
using detail::HasStyle;

namespace {

// Scroll bands repeat this often while the mouse rests on them.
constexpr int kScrollInterval = 100;

// Holds the loop installed by SetModalLoop. A null value makes ModalLoop fall back to the default
// loop.
ITBModalLoop*& InstalledLoop()
{
    static ITBModalLoop* loop = nullptr;
    return loop;
}

// Each timer owns one bit of FActiveTimers. For example, a timer whose value is 2 maps to 0x04.
// Because the mask is eight bits wide, only timer values below 8 fit.
std::uint8_t TimerBit(TViewTimer timer) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(timer)); }

// A viewer counts as selectable when it is placed or scrolled out, its item is visible, and its
// item carries itsSelectable. A viewer that is scrolled out still qualifies, so keys can reach it
// and then scroll it into view.
bool Selectable(const TTBItemViewer* viewer)
{
    return (viewer->IsPlaced() || viewer->IsScrolledOut()) && viewer->GetItem()->GetVisible() &&
           HasStyle(viewer->GetItem(), itsSelectable);
}

}  // namespace

// Starts with x set to LastMousePosUnknown. CancelCapture puts it back to that value.
TPoint& LastMousePos()
{
    static TPoint position{LastMousePosUnknown, 0};
    return position;
}

// Returns the installed loop if there is one, and the default loop otherwise.
ITBModalLoop& ModalLoop()
{
    ITBModalLoop* loop = InstalledLoop();
    return loop != nullptr ? *loop : detail::DefaultModalLoop();
}

// Returns the previously installed loop so the caller can put it back later. Passing nullptr
// restores the default loop.
ITBModalLoop* SetModalLoop(ITBModalLoop* loop) { return std::exchange(InstalledLoop(), loop); }

// ---------------------------------------------------------------------------------------------------------
// Selection

bool TTBView::ComputeMouseOver(const TTBItemViewer* viewer)
{
    // Reports true only when all of these hold: the current message's point is over this view's
    // window, the viewer hit there is the given one, and, while the mouse is captured, the point
    // lies in the viewer's button part.
    if (viewer == nullptr || FWindow == nullptr || !FWindow->HandleAllocated())
        return false;
    const TPoint screen = GetMessagePoint();
    if (FindDragTarget(screen, true) != FWindow)
        return false;
    const TPoint client = FWindow->ScreenToClient(screen);
    if (ViewerFromPoint(client) != viewer)
        return false;
    const TRect& bounds = viewer->GetBoundsRect();
    // The button-part test uses viewer-relative coordinates. For example, client (30,12) with
    // bounds at (20,4) becomes (10,8).
    return !FCapture || viewer->IsPtInButtonPart(client.x - bounds.left, client.y - bounds.top);
}

void TTBView::SetSelected(TTBItemViewer* viewer, bool viaMouse)
{
    TTBItemViewer* old = FSelected;
    const bool modal = (FState & ViewStateModal) != 0;
    if (viewer != old) {
        // The item that opened this pop-up stays highlighted in the parent. A pop-up selects its first item
        // before its parent records it as open: the parent then has no open viewer to go back to.
        if (viewer != nullptr && FParentView != nullptr && FParentView->FOpenViewer != nullptr &&
            FParentView->FOpenViewer != FParentView->FSelected) {
            FParentView->SetSelected(FParentView->FOpenViewer, false);
            FParentView->StopTimer(tiClose);
            FParentView->StopTimer(tiOpen);
        }
        // In a toolbar, or on a key selection, any other open pop-up closes at once. In a pop-up,
        // a mouse move away from the open submenu only arms tiClose, with the menu show delay as
        // its timeout.
        if (modal) {
            if (FIsToolbar || !viaMouse) {
                StopTimer(tiClose);
                if (viewer != FOpenViewer)
                    CloseChildPopups();
            } else if (FOpenViewer != nullptr) {
                // Back on the open submenu in time: it stays open.
                if (viewer == FOpenViewer)
                    StopTimer(tiClose);
                else if (!IsTimerRunning(tiClose))
                    StartTimer(tiClose, GetMenuShowDelay());
            }
        }
        // Capture ends while FSelected still points at the leaving viewer, so that viewer is the
        // one that receives LosingCapture.
        CancelCapture();
        if (old != nullptr) {
            // An OnSelect handler may rebuild the items, freeing the viewer that leaves or the one to select.
            const TLifeToken::TObserver oldLife = old->Observe();
            // With no new viewer, oldLife only stands in for newLife. It is read only when viewer
            // is non-null.
            const TLifeToken::TObserver newLife = viewer != nullptr ? viewer->Observe() : oldLife;
            old->Leaving();
            if (viewer != nullptr && newLife.Expired())
                viewer = nullptr;
            if (oldLife.Expired())
                old = nullptr;
        }
        FSelected = viewer;
        FSelectedViaMouse = viaMouse;
    }

    // This is computed even when the selection is unchanged, because it drives the hover state of
    // the same viewer.
    const bool mouseOver = ComputeMouseOver(viewer);
    // Reselecting the same viewer only refreshes the hover flag. It repaints only when the mouse
    // is captured and the item asks for hover redraws.
    if (viewer == old) {
        if (mouseOver != FMouseOverSelected) {
            FMouseOverSelected = mouseOver;
            if (FCapture && viewer != nullptr && HasStyle(viewer->GetItem(), itsRedrawOnHover))
                InvalidateViewer(viewer);
        }
        return;
    }
    FMouseOverSelected = mouseOver;
    if (old != nullptr && HasStyle(old->GetItem(), itsRedrawOnSelect))
        InvalidateViewer(old);
    if (viewer != nullptr) {
        if (HasStyle(viewer->GetItem(), itsRedrawOnSelect))
            InvalidateViewer(viewer);
        const TLifeToken::TObserver life = viewer->Observe();
        // Entering receives the previous viewer. That value is null if the leaving viewer was
        // freed during Leaving.
        viewer->Entering(old);
        // The handler rebuilt the items and freed the viewer, or selected another, which did its own work.
        if (life.Expired() || FSelected != viewer)
            return;
    }
    // Reports the new focus to accessibility clients, once the selection has survived its
    // handlers.
    NotifyFocus();

    if (!modal)
        return;
    // In a pop-up, only a mouse selection of a submenu item arms tiOpen, so the submenu opens
    // after the show delay. Key selections never open anything here. In a toolbar, opening happens
    // at once, and only in drop-down mode.
    if (!FIsToolbar) {
        StopTimer(tiOpen);
        if (viaMouse && viewer != nullptr && viewer != FOpenViewer && HasStyle(viewer->GetItem(), itsSubmenu))
            StartTimer(tiOpen, GetMenuShowDelay());
    } else if (viewer != nullptr) {
        if (viaMouse && FParentView != nullptr)
            FState |= ViewStateDropDownMode;
        // Key selections skip items marked itsNoAutoOpen. A keyboard open selects the pop-up's
        // first item, while a mouse open does not.
        if ((FState & ViewStateDropDownMode) != 0 && (viaMouse || !HasStyle(viewer->GetItem(), itsNoAutoOpen)))
            OpenChildPopup(!viaMouse);
    }
}

void TTBView::TrackMouse(const TPoint* screenPoint, bool allowNewSelection)
{
    EnsureLayout();
    // Outside modal mode nothing is kept selected. Inside it, the current selection is the default
    // when the point finds nothing.
    TTBItemViewer* candidate = (FState & ViewStateModal) != 0 ? FSelected : nullptr;
    const bool wasInView = (FState & ViewStateMouseInView) != 0;
    bool inView = false;
    // The mouse is in the view only when the control found at the point is this view's window. A
    // null point always counts as outside.
    if (screenPoint != nullptr && FWindow != nullptr && FindDragTarget(*screenPoint, true) == FWindow) {
        inView = true;
        FState |= ViewStateMouseInView;
        // Inside a pop-up, a point over empty space clears the selection. A toolbar keeps its
        // selection in that case.
        if (!FIsToolbar)
            candidate = nullptr;
        // A new viewer under the point is taken only if new selections are allowed or something is
        // already selected.
        if (allowNewSelection || FSelected != nullptr) {
            if (TTBItemViewer* under = ViewerFromPoint(FWindow->ScreenToClient(*screenPoint)))
                candidate = under;
        }
    } else {
        FState &= static_cast<TTBViewState>(~ViewStateMouseInView);
    }
    // While the mouse is captured, the pressed viewer stays selected wherever the mouse goes.
    if (FCapture) {
        candidate = FSelected;
    } else if (!FIsToolbar && wasInView && !inView) {
        // Leaving a pop-up for its open submenu keeps the item that opened it.
        if (FOpenViewer == nullptr || candidate == nullptr || !HasStyle(candidate->GetItem(), itsSubmenu))
            candidate = nullptr;
    }
    SetSelected(candidate, true);
    // Runs after the selection has settled, and only has an effect in modal mode.
    TrackScrollBands(screenPoint);
}

void TTBView::TrackScrollBands(const TPoint* screenPoint)
{
    if ((FState & ViewStateModal) == 0)
        return;
    bool up = false;
    bool down = false;
    if (screenPoint != nullptr && FWindow != nullptr) {
        const TPoint client = FWindow->ScreenToClient(*screenPoint);
        const TRect area = FWindow->GetClientRect();
        // The bands are the top and bottom ScrollBandHeight pixels of the client area, each
        // present only while its arrow shows. The up band wins if they overlap. For example, with
        // area.bottom 300 and a band height of 12, the down band starts at y 288.
        if (PtInRect(&area, client)) {
            up = FShowUpArrow && client.y < ScrollBandHeight;
            down = !up && FShowDownArrow && client.y >= area.bottom - ScrollBandHeight;
        }
    }
    if (up) {
        StopTimer(tiScrollDown);
        // A running timer is left alone so that mouse moves within a band do not keep restarting
        // its 100 ms repeat.
        if (!IsTimerRunning(tiScrollUp))
            StartTimer(tiScrollUp, kScrollInterval);
    } else if (down) {
        StopTimer(tiScrollUp);
        if (!IsTimerRunning(tiScrollDown))
            StartTimer(tiScrollDown, kScrollInterval);
    } else {
        StopTimer(tiScrollUp);
        StopTimer(tiScrollDown);
    }
}

TTBItemViewer* TTBView::NextSelectable(const TTBItemViewer* from, bool forward)
{
    EnsureLayout();
    const int count = GetViewerCount();
    if (count == 0)
        return nullptr;
    // The search walks one full lap with wraparound and stops when it comes back to the first
    // index it tried. For example, with 4 viewers and from at index 1 going forward, it tries 2,
    // 3, 0, 1, so from itself is returned only if it is the sole selectable viewer.
    int i = IndexOfViewer(from);
    int first = -1;
    for (;;) {
        // Wraps at both ends. Going forward from count-1 gives 0, and going backward from 0 gives
        // count-1.
        i = forward ? (i + 1 >= count ? 0 : i + 1) : (i - 1 < 0 ? count - 1 : i - 1);
        if (i == first)
            return nullptr;
        if (first < 0)
            first = i;
        if (Selectable(GetViewer(i)))
            return GetViewer(i);
    }
}

TTBItemViewer* TTBView::FirstSelectable()
{
    // Starts from the first selectable viewer and steps past those marked
    // itsSkipWhenSelectingFirst. A null result means nothing is selectable.
    TTBItemViewer* first = NextSelectable(nullptr, true);
    TTBItemViewer* viewer = first;
    while (viewer != nullptr && HasStyle(viewer->GetItem(), itsSkipWhenSelectingFirst)) {
        viewer = NextSelectable(viewer, true);
        // Every candidate asks to be skipped: a menu opened from the keyboard still gets a selection.
        if (viewer == first)
            return first;
    }
    return viewer;
}

TTBItemViewer* TTBView::FindAccelerator(const TTBItemViewer* from, char32_t ch, bool explicitOnly, bool& unique)
{
    unique = false;
    EnsureLayout();
    const int count = GetViewerCount();
    if (count == 0)
        return nullptr;
    // A match must be placed or scrolled out, selectable, visible, showing its caption, and have
    // the enabled state of the current pass. Explicit accelerators are matched in one pass. The
    // other pass matches a caption's first character, only for captions with no accelerator, and
    // never for a space.
    const auto matches = [ch](const TTBItemViewer* viewer, bool explicitPass, bool enabledPass) {
        const TTBCustomItem* item = viewer->GetItem();
        if (!(viewer->IsPlaced() || viewer->IsScrolledOut()) || !HasStyle(item, itsSelectable) || !item->GetVisible() ||
            item->GetEnabled() != enabledPass || !viewer->CaptionShown())
            return false;
        const std::string caption = viewer->GetCaptionText();
        if (caption.empty())
            return false;
        const char32_t accel = FindAccelChar(caption);
        if (explicitPass)
            return accel != 0 && SameCharText(accel, ch);
        return accel == 0 && ch != U' ' && SameCharText(CodePointAt(caption, 0), ch);
    };
    const auto search = [&](const TTBItemViewer* start, bool explicitPass, bool enabledPass) -> TTBItemViewer* {
        // The search starts after start and wraps around, so repeated presses cycle through equal
        // matches. Adding count keeps the index non-negative for a start index of -1: with 4
        // viewers, (-1+1+4)%4 is 0.
        const int at = IndexOfViewer(start);
        for (int k = 1; k <= count; ++k) {
            TTBItemViewer* viewer = GetViewer((at + k + count) % count);
            if (matches(viewer, explicitPass, enabledPass))
                return viewer;
        }
        return nullptr;
    };
    // Explicit accelerators win over first letters, and enabled items win over disabled ones. When
    // explicitOnly is set, the first-letter pass is skipped.
    for (const bool explicitPass : {true, false}) {
        if (!explicitPass && explicitOnly)
            break;
        for (const bool enabledPass : {true, false}) {
            TTBItemViewer* found = search(from, explicitPass, enabledPass);
            if (found == nullptr)
                continue;
            // A disabled match is only selected: running it would end the menu without a command.
            if (enabledPass) {
                // A second search from the match covers the whole lap, including found itself.
                // Getting found back therefore means no other enabled item shares the key. A
                // disabled match always leaves unique false.
                const TTBItemViewer* other = search(found, explicitPass, enabledPass);
                unique = other == nullptr || other == found;
            }
            return found;
        }
    }
    return nullptr;
}

void TTBView::SelectAndScroll(TTBItemViewer* viewer)
{
    // A null result from NextSelectable leaves the selection and scroll position as they are.
    if (viewer == nullptr)
        return;
    Select(viewer);
    ScrollSelectedIntoView();
}

// ---------------------------------------------------------------------------------------------------------
// Child pop-ups

bool TTBView::OpenChildPopup(bool selectFirstItem)
{
    // Explicit opening cancels any pending delayed open or close, so neither fires later. A pop-up
    // belonging to a different viewer is closed first.
    StopTimer(tiClose);
    StopTimer(tiOpen);
    if (FSelected != FOpenViewer)
        CloseChildPopups();
    // The selection's pop-up opens once: a second press or Right on it must not orphan the first.
    if (FSelected != nullptr && FOpenViewer == nullptr) {
        TTBCustomItem* item = FSelected->GetItem();
        if (item->GetEnabled() && HasStyle(item, itsSubmenu))
            item->CreatePopup(this, FSelected, !FIsToolbar, selectFirstItem, false, TPoint{0, 0}, paLeft);
    }
    // Returns whether an open viewer is recorded afterwards. PopupOpened is what records it.
    return FOpenViewer != nullptr;
}

void TTBView::CloseChildPopups()
{
    // Closes the deepest pop-ups first, walking down the chain of open views.
    if (FOpenViewerView != nullptr)
        FOpenViewerView->CloseChildPopups();
    StopTimer(tiClose);
    // Unregisters the free notification that PopupOpened added, then deletes the window.
    if (TWinControl* window = FOpenViewerWindow) {
        // The open viewer stays recorded while the pop-up's view goes, so that it repaints as closed.
        window->RemoveFreeNotification(this);
        delete window;
    }
    FOpenViewerWindow = nullptr;
    FOpenViewerView = nullptr;
    FOpenViewer = nullptr;
}

void TTBView::CancelChildPopups()
{
    // A toolbar leaves drop-down mode, so that selecting other buttons afterwards does not reopen
    // pop-ups (SetSelected opens only in that mode).
    if (FIsToolbar)
        FState &= static_cast<TTBViewState>(~ViewStateDropDownMode);
    CloseChildPopups();
}

void TTBView::PopupOpened(TWinControl* window, TTBView* view, TTBItemViewer* viewer)
{
    // A different pop-up already recorded is closed before the new one replaces it. Re-reporting
    // the same window keeps it open.
    if (FOpenViewerWindow != nullptr && FOpenViewerWindow != window)
        CloseChildPopups();
    FOpenViewerWindow = window;
    FOpenViewerView = view;
    FOpenViewer = viewer;
    window->FreeNotification(this);
    // A toolbar enters drop-down mode and repaints the opening button synchronously so that its
    // open state shows.
    if (FIsToolbar) {
        FState |= ViewStateDropDownMode;
        InvalidateViewer(viewer);
        if (FWindow != nullptr && FWindow->HandleAllocated())
            UpdateWindow(FWindow->GetHandle());
    }
}

// ---------------------------------------------------------------------------------------------------------
// Timers and scrolling

HWND TTBView::TimerWindow() const
{
    // Only a pop-up window with a handle can own timers. Everywhere else StartTimer sets nothing,
    // and the timer's bit stays clear.
    if (dynamic_cast<const ITBPopupWindow*>(FWindow) == nullptr || !FWindow->HandleAllocated())
        return nullptr;
    return FWindow->GetHandle();
}

void TTBView::StartTimer(TViewTimer timer, int milliseconds)
{
    // Restarting replaces any pending instance. Negative delays are clamped to 0.
    StopTimer(timer);
    if (HWND window = TimerWindow()) {
        SetTimer(window, ViewTimerBaseId + timer, static_cast<UINT>(std::max(milliseconds, 0)));
        // The bit is set only when a system timer was actually created.
        FActiveTimers |= TimerBit(timer);
    }
}

void TTBView::StopTimer(TViewTimer timer)
{
    // A timer whose bit is clear needs no system call. The bit is cleared even when the window's
    // handle is already gone.
    if ((FActiveTimers & TimerBit(timer)) == 0)
        return;
    if (HWND window = TimerWindow())
        KillTimer(window, ViewTimerBaseId + timer);
    FActiveTimers &= static_cast<std::uint8_t>(~TimerBit(timer));
}

void TTBView::StopAllTimers()
{
    for (TViewTimer timer : {tiOpen, tiClose, tiScrollUp, tiScrollDown})
        StopTimer(timer);
}

bool TTBView::IsTimerRunning(TViewTimer timer) const { return (FActiveTimers & TimerBit(timer)) != 0; }

void TTBView::HandleTimer(TViewTimer timer)
{
    switch (timer) {
    // Closes whatever is open, then opens the current selection's submenu without selecting its
    // first item.
    case tiOpen:
        CloseChildPopups();
        OpenChildPopup(false);
        break;
    case tiClose: CloseChildPopups(); break;
    case tiScrollUp:
        // A scroll timer stops itself once its arrow is hidden, that is, once there is nothing
        // more to scroll in that direction.
        if (FShowUpArrow)
            ScrollByItem(false);
        else
            StopTimer(tiScrollUp);
        break;
    case tiScrollDown:
        if (FShowDownArrow)
            ScrollByItem(true);
        else
            StopTimer(tiScrollDown);
        break;
    }
}

void TTBView::ScrollByItem(bool down)
{
    // Scrolling down finds, among scrolled-out non-separator viewers that reach past the lower
    // band, the one with the smallest bottom, and aligns that bottom with the band. For example,
    // with FMaxHeight 400 and a band of 12, bandBottom is 388. Bottoms at 396 and 416 pick 396,
    // and the offset grows by 8.
    const int bandBottom = FMaxHeight - ScrollBandHeight;
    bool found = false;
    int edge = 0;
    for (const auto& viewer : FViewers) {
        if (!viewer->IsScrolledOut() || HasStyle(viewer->GetItem(), itsSeparator))
            continue;
        const TRect& r = viewer->GetBoundsRect();
        if (down && r.bottom > bandBottom && (!found || r.bottom < edge)) {
            edge = r.bottom;
            found = true;
        } else if (!down && r.top < ScrollBandHeight && (!found || r.top > edge)) {
            edge = r.top;
            found = true;
        }
    }
    if (!found)
        return;
    FScrollOffset += down ? edge - bandBottom : edge - ScrollBandHeight;
    RelayoutScrolled();
}

void TTBView::ScrollSelectedIntoView()
{
    EnsureLayout();
    // Only a selection that is scrolled out can be hidden under a band or out of range.
    if (FSelected == nullptr || !FSelected->IsScrolledOut())
        return;
    const TRect& r = FSelected->GetBoundsRect();
    const int bandBottom = FMaxHeight - ScrollBandHeight;
    // A top at or below ScrollBandHeight with a bottom past bandBottom scrolls down by the
    // overhang. A top above the band scrolls up until the top sits at the band's edge.
    if (r.top > ScrollBandHeight - 1) {
        if (r.bottom > bandBottom) {
            FScrollOffset += r.bottom - bandBottom;
            RelayoutScrolled();
        }
    } else {
        FScrollOffset += r.top - ScrollBandHeight;
        RelayoutScrolled();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Priority

void TTBView::GivePriority(TTBItemViewer* viewer)
{
    if (viewer == nullptr)
        return;
    // In a chevron pop-up, the same index in the toolbar, shifted past its internal front viewers,
    // names the toolbar's viewer for the same item, and that viewer gets the priority.
    if (FChevronParentView != nullptr) {
        const int index = IndexOfViewer(viewer);
        if (index >= 0) {
            TTBView* toolbar = FChevronParentView;
            if (TTBItemViewer* shown = toolbar->GetViewer(index + toolbar->FInternalViewersAtFront))
                toolbar->GivePriority(shown);
        }
        return;
    }
    const auto listed = std::find(FPriorityList.begin(), FPriorityList.end(), viewer);
    // Moves the viewer to the front of the priority list. A relayout happens only if layout is not
    // valid yet or the viewer was overflowed, since only then could its placement change.
    if (listed != FPriorityList.end()) {
        const bool wasOverflowed = viewer->IsOverflowed();
        FPriorityList.erase(listed);
        FPriorityList.insert(FPriorityList.begin(), viewer);
        if (!FValidated || wasOverflowed) {
            InvalidatePositions();
            TryEnsureLayout();
        }
    }
    // Each item that opened the chain of pop-ups gains priority too, walking up toward the root
    // view.
    if (FParentView != nullptr && FParentView->FOpenViewer != nullptr)
        FParentView->GivePriority(FParentView->FOpenViewer);
}

// ---------------------------------------------------------------------------------------------------------
// The menu loop

void TTBView::CancelCapture()
{
    if (!FCapture)
        return;
    FCapture = false;
    // Forgets the last mouse position, so it reads as unknown again.
    LastMousePos().x = LastMousePosUnknown;
    if (FSelected != nullptr)
        FSelected->LosingCapture();
}

void TTBView::EndModal()
{
    // Each EndModal variant stores its action on the root view, overwriting any earlier one.
    // EnterToolbarLoop takes it there after the loop returns.
    TMenuDoneAction action;
    action.Action = tbdaClose;
    GetRootView()->FDoneAction = action;
}

void TTBView::EndModalWithExecute(TTBItemViewer* viewer)
{
    TMenuDoneAction action;
    action.Action = tbdaExecuteItem;
    action.Item = viewer->GetItem();
    // Extra is 1 when the item runs from a pop-up view, and 0 when it runs from a toolbar.
    action.Extra = viewer->GetView()->IsPopup() ? 1 : 0;
    GetRootView()->FDoneAction = action;
}

void TTBView::EndModalWithHelp(int helpContext)
{
    TMenuDoneAction action;
    action.Action = tbdaHelp;
    action.HelpContext = helpContext;
    GetRootView()->FDoneAction = action;
}

void TTBView::EndModalWithSystemKey(HWND window, char32_t ch)
{
    TMenuDoneAction action;
    action.Action = tbdaSystemMenuKey;
    action.Window = window;
    // Extra carries the pressed character for the system menu key.
    action.Extra = ch;
    GetRootView()->FDoneAction = action;
}

void TTBView::ExecuteSelected(bool givePriority)
{
    // Nothing selected, or a disabled item, ends the menu without running anything.
    if (FSelected != nullptr && FSelected->GetItem()->GetEnabled()) {
        const TTBItemViewer* selected = FSelected;
        const TLifeToken::TObserver life = selected->Observe();
        const TTBCustomItem* item = selected->GetItem();
        // A submenu item opens its pop-up instead of running. A split button runs its own command
        // even though it has a submenu.
        if (!HasStyle(item, itsSplitButton) && OpenChildPopup(true))
            return;
        // The pop-up's handlers rebuilt the menu and freed the item, or chose another: the menu stays.
        if (life.Expired() || FSelected != selected)
            return;
        // An item that is not selectable ends the menu.
        if (HasStyle(item, itsSelectable)) {
            FSelected->Execute(givePriority);
            return;
        }
    }
    EndModal();
}

void TTBView::KeyDown(std::uint16_t& key, TShiftState shift)
{
    TTBView* toolbar = GetToolbarView();
    const bool horizontalToolbar = toolbar != nullptr && !toolbar->IsVertical();
    // Every branch that closes pop-ups may free this view, so each one ends the call.
    switch (key) {
    // Each handled key is set to 0 to mark it consumed. Unhandled keys fall to the default case
    // and keep their value.
    case VK_TAB:
        key = 0;
        // Shift+Tab moves backward, and plain Tab moves forward, with wraparound.
        SelectAndScroll(NextSelectable(FSelected, !shift.Contains(ssShift)));
        return;
    case VK_RETURN:
        key = 0;
        ExecuteSelected(true);
        return;
    case VK_ESCAPE:
        key = 0;
        // Escape in a pop-up closes only that level of pop-ups. At the root view it ends the loop.
        if (FParentView != nullptr)
            FParentView->CancelChildPopups();
        else
            EndModal();
        return;
    case VK_MENU:
    case VK_F10:
        key = 0;
        EndModal();
        return;
    case VK_HOME:
    case VK_END:
        // The key is tested before it is zeroed, so it must be cleared afterwards: Home picks the
        // first selectable viewer and End the last.
        SelectAndScroll(NextSelectable(nullptr, key == VK_HOME));
        key = 0;
        return;
    case VK_LEFT:
    case VK_RIGHT: {
        const bool left = key == VK_LEFT;
        key = 0;
        bool opened = false;
        if (toolbar == this && toolbar->IsVertical())
            opened = OpenChildPopup(true);
        // Under a horizontal toolbar, Left from the toolbar or its first pop-up level moves to the
        // previous toolbar button. From a deeper pop-up it closes just that submenu. Elsewhere it
        // cancels the parent view's pop-ups.
        if (left) {
            if (horizontalToolbar) {
                if (toolbar == this || FParentView == toolbar)
                    toolbar->SelectAndScroll(toolbar->NextSelectable(toolbar->FSelected, false));
                else
                    FParentView->CloseChildPopups();
            } else if (FParentView != nullptr) {
                FParentView->CancelChildPopups();
            }
            return;
        }
        // Right in a pop-up opens the selected submenu. If nothing opened, or if the key came from
        // the toolbar itself, a horizontal toolbar moves on to its next button.
        if (toolbar != this)
            opened = OpenChildPopup(true);
        if ((toolbar == this || !opened) && horizontalToolbar)
            toolbar->SelectAndScroll(toolbar->NextSelectable(toolbar->FSelected, true));
        return;
    }
    case VK_UP:
    case VK_DOWN:
        // Up or Down on a horizontal toolbar opens the selected button's pop-up. Anywhere else it
        // moves the selection, with the direction read before the key is zeroed.
        if (toolbar == this && !toolbar->IsVertical())
            OpenChildPopup(true);
        else
            SelectAndScroll(NextSelectable(FSelected, key == VK_DOWN));
        key = 0;
        return;
    case VK_F1:
        key = 0;
        // F1 walks from this view toward the root and uses the first selected item with a nonzero
        // help context. With none found, nothing else happens.
        for (TTBView* view = this; view != nullptr; view = view->FParentView) {
            if (view->FSelected != nullptr && view->FSelected->GetItem()->GetHelpContext() != 0) {
                EndModalWithHelp(view->FSelected->GetItem()->GetHelpContext());
                return;
            }
        }
        return;
    default: return;
    }
}

void TTBView::SetAccelsVisibility(bool show)
{
    bool target = show;
    // With the follow-system style, hiding keeps accelerators shown if the system asks for them to
    // be always shown.
    if (!show && (FStyle & ViewStyleAccelsFollowSystem) != 0)
        target = AlwaysShowAccelerators();
    if (target == ((FState & ViewStateAccelsShown) != 0))
        return;
    // The flag flips only on a real change. Repaints happen only for a visible window, and only
    // for viewers whose caption has an accelerator.
    FState ^= ViewStateAccelsShown;
    if (FWindow == nullptr || !FWindow->HandleAllocated() || !IsWindowVisible(FWindow->GetHandle()))
        return;
    for (const auto& viewer : FViewers) {
        if (viewer->CaptionShown() && FindAccelChar(viewer->GetCaptionText()) != 0)
            InvalidateViewer(viewer.get());
    }
}

void TTBView::NotifyFocus()
{
    if ((FState & ViewStateModal) == 0 || (GetRootView()->FState & ViewStateModal) == 0 || FWindow == nullptr ||
        !FWindow->HandleAllocated() || !IsWindowVisible(FWindow->GetHandle()))
        return;
    // The child id is the selection's 1-based position among present viewers, so a selection that
    // is the third present viewer reports 3. Without a selection, a pop-up defers to its parent,
    // and the root view reports 0 for its client object.
    LONG child = 0;
    if (FSelected != nullptr && FSelected->IsPresent()) {
        for (const auto& viewer : FViewers) {
            if (viewer.get() == FSelected)
                break;
            if (viewer->IsPresent())
                ++child;
        }
        ++child;
    } else if (FParentView != nullptr) {
        FParentView->NotifyFocus();
        return;
    }
    ui::NotifyWinEvent(EVENT_OBJECT_FOCUS, FWindow->GetHandle(), OBJID_CLIENT, child);
}

TTBViewAccObject* TTBView::GetAccObject()
{
    // Created on first request and then reused for later requests.
    if (FAccObject == nullptr)
        FAccObject = new TTBViewAccObject(this);
    return FAccObject;
}

bool TTBView::HandleGetObject(TMessage& message)
{
    // Only client-object requests are answered. Returning false leaves any other request to the
    // caller.
    if (static_cast<LONG>(message.LParam) != OBJID_CLIENT || !InitAccessibilityLibrary())
        return false;
    message.Result = LresultFromObject(GetAccObject());
    return true;
}

void TTBView::EnterToolbarLoop(TTBEnterToolbarLoopOptions options)
{
    // A view already in the loop ignores a nested entry.
    if ((FState & ViewStateModal) != 0)
        return;
    FDoneAction = TMenuDoneAction{};
    // Every state flag is reset except the accelerator flag, and the modal flag is then set.
    FState = static_cast<TTBViewState>((FState & ViewStateAccelsShown) | ViewStateModal);
    if (FSelected != nullptr)
        NotifyFocus();
    // Modal state is cleared first, so the TrackMouse call here neither starts timers nor opens
    // pop-ups through SetSelected. TrackMouse then refreshes the hover state at the cursor before
    // the selection is dropped.
    const auto afterLoop = [this] {
        FState &= static_cast<TTBViewState>(~ViewStateModal);
        StopAllTimers();
        CloseChildPopups();
        TPoint cursor;
        GetCursorPos(&cursor);
        TrackMouse(&cursor, true);
        SetAccelsVisibility(false);
        Select(nullptr);
    };
    try {
        ModalLoop().Run(*this, options);
    } catch (...) {
        afterLoop();
        FDoneAction = TMenuDoneAction{};
        throw;
    }
    // The action leaves FDoneAction empty. It runs only after the view has left modal state and
    // closed its pop-ups.
    detail::TDoneActionGuard done(std::exchange(FDoneAction, TMenuDoneAction{}));
    afterLoop();
    ExecuteDoneAction(done.Take());
}

}  // namespace ovrel::toolbars
