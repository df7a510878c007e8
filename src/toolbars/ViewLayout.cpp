// Views: the viewer list kept in step with the item tree, when to lay out, and the painting. The layout itself
// is in ViewLayoutPass.cpp.
#include "toolbars/View.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/SysTables.h"
#include "platform/ui/Window.h"
#include "toolbars/AccObjects.h"
#include "toolbars/ListHelpers.h"
#include "toolbars/PlatformSettings.h"
#include "toolbars/PrintEmulation.h"
#include "toolbars/View_p.h"
#include "toolkit/SysUtils.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace ovrel::toolbars {

using namespace ovrel::toolkit;
using namespace ovrel::ui;
using detail::HasStyle;
using detail::IsControlItem;

namespace {

// The message of the ETBItemError that FindViewerOfItem throws.
constexpr const char* kNoViewerOfItem = "An item viewer associated the specified item could not be found";
// Inline groups nested deeper than this are not shown.
constexpr int kMaxGroupLevel = 10;

// A null component counts as not loading.
bool IsLoading(const TComponent* component)
{
    return component != nullptr && component->GetComponentState().Contains(csLoading);
}

/// Gives a canvas its font and brush back on exit, after it selected its own objects into its DC again.
class TCanvasStyleRestore {
public:
    // The font and brush are copied into objects owned by the guard, not referenced, so later
    // changes to the canvas do not affect them.
    explicit TCanvasStyleRestore(TCanvas& canvas) : FCanvas(canvas)
    {
        FFont.Assign(canvas.GetFont());
        FBrush.Assign(canvas.GetBrush());
    }
    // Refresh makes the canvas select its own objects into the DC again. This has to run after
    // SavedDC has restored the DC, which is why PaintViewer declares this guard first.
    ~TCanvasStyleRestore()
    {
        FCanvas.Refresh();
        FCanvas.GetFont()->Assign(&FFont);
        FCanvas.GetBrush()->Assign(&FBrush);
    }
    TCanvasStyleRestore(const TCanvasStyleRestore&) = delete;
    TCanvasStyleRestore& operator=(const TCanvasStyleRestore&) = delete;

private:
    TCanvas& FCanvas;
    TFont FFont;
    TBrush FBrush;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Life

TTBView::TTBView(TComponent* owner, TTBView* parentView, TTBCustomItem* parentItem, TWinControl* window, bool isToolbar,
                 bool customizing, bool usePriorityList)
    : TComponent(owner), FCustomizing(customizing), FIsToolbar(isToolbar), FParentView(parentView),
      FParentItem(parentItem), FUsePriorityList(usePriorityList), FWindow(window)
{
    // The view listens to its parent item's own changes (relinking, submenu images) and learns
    // when the item is freed. The item's children are registered separately in BuildViewers.
    if (FParentItem != nullptr) {
        FParentItem->RegisterNotification(ParentItemProc());
        FParentItem->FreeNotification(this);
    }
    // The window usually owns the view and frees it only after its own destructors have run.
    if (FWindow != nullptr)
        FWindow->FreeNotification(this);
}

// Viewers are built only after Create returns, so virtual calls such as GetChevronItem reach the
// derived class.
TTBView* TTBView::CreateView(const TTBViewClass& viewClass, TComponent* owner, TTBView* parentView,
                             TTBCustomItem* parentItem, TWinControl* window, bool isToolbar, bool customizing,
                             bool usePriorityList)
{
    TTBView* view = viewClass.Create(owner, parentView, parentItem, window, isToolbar, customizing, usePriorityList);
    view->BuildViewers();
    return view;
}

// FBuilt makes a second call do nothing. The view follows the item the parent links to
// (FCurParentItem), not the parent itself, and every shown item gets InitiateAction once its
// viewer exists.
void TTBView::BuildViewers()
{
    if (FBuilt)
        return;
    FBuilt = true;
    FCurParentItem = ResolveLinkSubitems(FParentItem);
    if (FCurParentItem != nullptr)
        FCurParentItem->RegisterNotification(ItemProc());
    RecreateAllViewers();
    for (const auto& viewer : FViewers)
        viewer->GetItem()->InitiateAction();
}

// Child pop-ups are closed first, while this view's viewers still exist.
TTBView::~TTBView()
{
    CloseChildPopups();
    // A client may still hold the object: it stays, answering that the view is gone.
    if (FAccObject != nullptr) {
        FAccObject->ClientIsDestroying();
        FAccObject->Release();
        FAccObject = nullptr;
    }
    // When a toolbar's pop-up goes away, its open viewer is repainted without animation.
    if (FParentView != nullptr && FParentView->FIsToolbar) {
        FParentView->FState |= ViewStateNoAnimation;
        if (FParentView->FOpenViewer != nullptr)
            FParentView->InvalidateViewer(FParentView->FOpenViewer);
    }
    if (FParentItem != nullptr)
        FParentItem->UnregisterNotification(ParentItemProc());
    if (FCurParentItem != nullptr)
        FCurParentItem->UnregisterNotification(ItemProc());
    // The selection and the priority list are cleared before the viewers are freed, so neither
    // points at a freed viewer. Afterwards the parent view re-announces its own selection.
    FSelected = nullptr;
    FPriorityList.clear();
    while (!FViewers.empty())
        FViewers.pop_back();
    if (FParentView != nullptr)
        FParentView->NotifyFocus();
}

// Only removals are handled. Each pointer the view holds to another component is cleared here,
// before that component is gone.
void TTBView::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation != opRemove || component == nullptr)
        return;
    if (component == FChevronParentView)
        FChevronParentView = nullptr;
    // Timers are stopped together with the window because they are set on its handle.
    if (component == FWindow) {
        CloseChildPopups();
        StopAllTimers();
        FWindow = nullptr;
    }
    // All three parts of the open pop-up record are cleared together, which SelfCheck demands.
    if (component == FOpenViewerWindow) {
        FOpenViewerWindow = nullptr;
        FOpenViewerView = nullptr;
        FOpenViewer = nullptr;
    }
    if (component == FParentItem) {
        FParentItem->UnregisterNotification(ParentItemProc());
        FParentItem = nullptr;
        UpdateCurParentItem();
        // Closing the parent's pop-ups frees this view: nothing of it may be touched afterwards.
        if (FParentView != nullptr)
            FParentView->CloseChildPopups();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Accessors

TTBItemViewer* TTBView::GetViewer(int index) const
{
    // An out-of-range index gives null instead of throwing.
    if (index < 0 || index >= GetViewerCount())
        return nullptr;
    return FViewers[static_cast<std::size_t>(index)].get();
}

TTBItemViewer* TTBView::FindViewerOfItem(const TTBCustomItem* item) const
{
    for (const auto& viewer : FViewers) {
        if (viewer->GetItem() == item)
            return viewer.get();
    }
    throw ETBItemError(kNoViewerOfItem);
}

int TTBView::IndexOfViewer(const TTBItemViewer* viewer) const
{
    if (viewer == nullptr)
        return -1;
    for (int i = 0; i < GetViewerCount(); ++i) {
        if (FViewers[static_cast<std::size_t>(i)].get() == viewer)
            return i;
    }
    return -1;
}

void TTBView::SetUsePriorityList(bool value)
{
    if (value == FUsePriorityList)
        return;
    FUsePriorityList = value;
    RecreateAllViewers();
}

void TTBView::SetIsToolbar(bool value) { FIsToolbar = value; }

void TTBView::SetOrientation(TTBViewOrientation value) { FOrientation = value; }

// The free notification moves from the old chevron parent to the new one, so Notification can
// clear the pointer in time.
void TTBView::SetChevronParentView(TTBView* value)
{
    if (value == FChevronParentView)
        return;
    if (FChevronParentView != nullptr)
        FChevronParentView->RemoveFreeNotification(this);
    FChevronParentView = value;
    if (value != nullptr)
        value->FreeNotification(this);
}

void TTBView::SetWrapOffset(int value) { FWrapOffset = value; }

void TTBView::SetChevronOffset(int value) { FChevronOffset = value; }

void TTBView::SetChevronSize(int value) { FChevronSize = value; }

void TTBView::SetMaxHeight(int value) { FMaxHeight = value; }

// A view counts as its own ancestor, since the walk starts at view itself.
bool TTBView::IsAncestorOf(const TTBView* view) const
{
    for (const TTBView* v = view; v != nullptr; v = v->FParentView) {
        if (v == this)
            return true;
    }
    return false;
}

TTBView* TTBView::GetRootView()
{
    TTBView* view = this;
    while (view->FParentView != nullptr)
        view = view->FParentView;
    return view;
}

TTBView* TTBView::GetToolbarView()
{
    for (TTBView* view = this; view != nullptr; view = view->FParentView) {
        if (view->FIsToolbar)
            return view;
    }
    return nullptr;
}

// The list is appended to, not cleared. Only overflowed control items whose control is a
// TWinControl are added.
void TTBView::GetOverflowedWinControls(std::vector<TWinControl*>& list) const
{
    for (const auto& viewer : FViewers) {
        const auto* item = dynamic_cast<const TTBControlItem*>(viewer->GetItem());
        if (item != nullptr && viewer->IsOverflowed()) {
            if (auto* control = dynamic_cast<TWinControl*>(item->GetControl()))
                list.push_back(control);
        }
    }
}

TFont* TTBView::GetFont() const { return SharedMenuFont(); }

// Gives (0, 0) when the view has no window.
TPoint TTBView::GetClientOriginOnScreen() const
{
    return FWindow != nullptr ? FWindow->GetClientOrigin() : TPoint{0, 0};
}

void TTBView::ForEachShownViewer(const std::function<void(const TRect&)>& visit) const
{
    for (const auto& viewer : FViewers) {
        if (viewer->IsPlaced())
            visit(viewer->GetBoundsRect());
    }
}

// ---------------------------------------------------------------------------------------------------------
// The viewer list

int TTBView::InsertItemViewers(int index, TTBCustomItem* item, int groupLevel, bool usePriority,
                               bool newGetsTopPriority)
{
    // Returns how many viewers were inserted: the item's own viewer plus, for an inline group when
    // not customizing, the viewers of the group's linked children, placed right after it one level
    // deeper. Example: group G with children A and B at index 3 puts G at 3, A at 4, B at 5 and
    // returns 3. Anything below kMaxGroupLevel adds nothing.
    if (groupLevel > kMaxGroupLevel)
        return 0;
    auto viewer = std::unique_ptr<TTBItemViewer>(item->GetItemViewerClass(this).Create(this, item, groupLevel));
    TTBItemViewer* made = viewer.get();
    FViewers.insert(FViewers.begin() + index, std::move(viewer));
    // The priority list is touched only when the caller asks for it and the view uses one. The
    // chevron is added with usePriority false, so it is never listed.
    if (usePriority && FUsePriorityList) {
        if (newGetsTopPriority)
            AddToFrontOfList(FPriorityList, made);
        else
            AddToList(FPriorityList, made);
    }
    int count = 1;
    if (!FCustomizing && HasStyle(item, itsInlineGroup)) {
        TTBCustomItem* linked = ResolveLinkSubitems(item);
        for (int i = 0; i < linked->GetCount(); ++i)
            count +=
                InsertItemViewers(index + count, linked->GetItem(i), groupLevel + 1, usePriority, newGetsTopPriority);
    }
    return count;
}

// Any reference to the viewer is dropped before it is freed. If it owned the open pop-up, that
// pop-up is closed.
void TTBView::ForgetViewer(TTBItemViewer* viewer)
{
    if (viewer == FSelected) {
        // Without a selection nothing holds the mouse or is under it, so no release reaches a freed viewer.
        FSelected = nullptr;
        FCapture = false;
        FMouseOverSelected = false;
    }
    if (viewer == FOpenViewer)
        CloseChildPopups();
    RemoveFromList(FPriorityList, viewer);
}

// The viewer is forgotten before erase, because erase destroys it.
void TTBView::RemoveViewer(int index)
{
    ForgetViewer(FViewers[static_cast<std::size_t>(index)].get());
    FViewers.erase(FViewers.begin() + index);
}

// The new viewer takes the old one's slot and its place in the priority list. The old one is
// destroyed only by the final assignment, after its item and level have been read.
void TTBView::RecreateViewer(int index)
{
    TTBItemViewer* old = FViewers[static_cast<std::size_t>(index)].get();
    const auto listed = std::find(FPriorityList.begin(), FPriorityList.end(), old);
    const auto place = listed - FPriorityList.begin();
    const bool inList = listed != FPriorityList.end();
    ForgetViewer(old);
    TTBCustomItem* item = old->GetItem();
    auto made = std::unique_ptr<TTBItemViewer>(item->GetItemViewerClass(this).Create(this, item, old->GetGroupLevel()));
    if (inList)
        FPriorityList.insert(FPriorityList.begin() + place, made.get());
    FViewers[static_cast<std::size_t>(index)] = std::move(made);
}

// Popups, the selection and the layout are dropped before any viewer is freed. The chevron's
// viewers go last and are counted as internal viewers at the end, so other insertions stay in
// front of them.
void TTBView::RecreateAllViewers()
{
    CloseChildPopups();
    Select(nullptr);
    InvalidatePositions();
    FPriorityList.clear();
    while (!FViewers.empty())
        FViewers.pop_back();
    FInternalViewersAtFront = 0;
    FInternalViewersAtEnd = 0;
    if (FCurParentItem != nullptr) {
        for (int i = 0; i < FCurParentItem->GetCount(); ++i)
            InsertItemViewers(GetViewerCount(), FCurParentItem->GetItem(i), 0, true, false);
    }
    if (TTBCustomItem* chevron = GetChevronItem())
        FInternalViewersAtEnd += InsertItemViewers(GetViewerCount(), chevron, 0, false, false);
}

// Runs when the parent item is freed or relinked. When the link target changes, notifications move
// to the new target and all viewers are rebuilt from it.
void TTBView::UpdateCurParentItem()
{
    TTBCustomItem* target = ResolveLinkSubitems(FParentItem);
    if (target == FCurParentItem)
        return;
    CloseChildPopups();
    if (FCurParentItem != nullptr)
        FCurParentItem->UnregisterNotification(ItemProc());
    FCurParentItem = target;
    if (target != nullptr)
        target->RegisterNotification(ItemProc());
    RecreateAllViewers();
    for (const auto& viewer : FViewers)
        viewer->GetItem()->InitiateAction();
}

// Invalidates this view and each view opened below it, following the chain of open pop-ups.
void TTBView::InvalidatePositionsAll()
{
    for (TTBView* view = this; view != nullptr; view = view->FOpenViewerView)
        view->InvalidatePositions();
}

// An item added while it loads goes to the back of the priority list, and one added later goes to
// the front. The new viewer is placed before the viewer of its next sibling so that viewer order
// follows tree order.
void TTBView::ItemInserted(TTBCustomItem* ancestor, int index, TTBCustomItem* item)
{
    InvalidatePositions();
    const TTBCustomItem* parent = item->GetParent();
    const TTBCustomItem* next =
        parent != nullptr && index + 1 < parent->GetCount() ? parent->GetItem(index + 1) : nullptr;
    const bool topPriority = !IsLoading(item);
    // Inserts before the viewer of the next sibling at level within [begin, end), else at end.
    const auto insertIn = [&](int begin, int end, int level) {
        int at = end;
        for (int i = begin; next != nullptr && i < end; ++i) {
            const TTBItemViewer* v = GetViewer(i);
            if (v->GetGroupLevel() == level && v->GetItem() == next) {
                at = i;
                break;
            }
        }
        InsertItemViewers(at, item, level, true, topPriority);
    };
    if (ancestor == FCurParentItem) {
        // Top-level items go before the internal end viewers, such as the chevron.
        insertIn(0, GetViewerCount() - FInternalViewersAtEnd, 0);
        return;
    }
    if (FCustomizing)
        return;  // inline groups show as items, without their children
    // The group may show more than once (through links): the first of its runs that lacks the item.
    for (int g = 0; g < GetViewerCount(); ++g) {
        if (GetViewer(g)->GetItem() != ancestor)
            continue;
        const int level = GetViewer(g)->GetGroupLevel();
        // A group's run is its viewer plus the deeper-level viewers that directly follow it.
        int end = g + 1;
        while (end < GetViewerCount() && GetViewer(end)->GetGroupLevel() > level)
            ++end;
        bool present = false;
        for (int i = g + 1; i < end && !present; ++i)
            present = GetViewer(i)->GetItem() == item && GetViewer(i)->GetGroupLevel() == level + 1;
        if (present)
            continue;
        if (end == GetViewerCount())
            end -= FInternalViewersAtEnd;
        insertIn(g + 1, end, level + 1);
        return;
    }
}

// Each viewer of the item is removed together with its group run, from the end backwards. i is not
// advanced, so whatever moves into slot i is checked next. Example: viewers X, G, A, Y with G
// removed at level 0 and A at 1: A and then G go, leaving X, Y.
void TTBView::ItemDeleting(TTBCustomItem* item)
{
    int i = 0;
    while (i < GetViewerCount()) {
        if (GetViewer(i)->GetItem() != item) {
            ++i;
            continue;
        }
        const int level = GetViewer(i)->GetGroupLevel();
        int end = i + 1;
        while (end < GetViewerCount() && GetViewer(end)->GetGroupLevel() > level)
            ++end;
        while (end > i)
            RemoveViewer(--end);
    }
}

// Kinds that are not listed return at once. Every handled change ends with TryEnsureLayout, which
// defers while updating or loading.
void TTBView::ItemNotification(TTBCustomItem* ancestor, bool, TTBItemChange kind, int index, TTBCustomItem* item)
{
    switch (kind) {
    case tbcInserted: ItemInserted(ancestor, index, item); break;
    case tbcDeleting:
        InvalidatePositions();
        ItemDeleting(item);
        break;
    case tbcSubitemsRelinked: RecreateAllViewers(); break;
    case tbcBeginUpdate: BeginUpdate(); break;
    case tbcEndUpdate: EndUpdate(); break;
    case tbcRepaint:
        for (const auto& viewer : FViewers) {
            if (viewer->GetItem() == item)
                InvalidateViewer(viewer.get());
        }
        break;
    case tbcRepaintAndResize: InvalidatePositions(); break;
    case tbcRebuildViewers:
        InvalidatePositions();
        for (int i = 0; i < GetViewerCount(); ++i) {
            if (GetViewer(i)->GetItem() == item)
                RecreateViewer(i);
        }
        break;
    case tbcSubMenuImages: InvalidatePositionsAll(); break;
    default: return;
    }
    TryEnsureLayout();
}

// Relayed changes are ignored. A relink of the parent may change the link target. Submenu images
// are handled here only when the parent links elsewhere; otherwise the item proc registered on the
// same item handles them.
void TTBView::ParentItemNotification(TTBCustomItem*, bool relayed, TTBItemChange kind, int, TTBCustomItem*)
{
    if (relayed)
        return;
    if (kind == tbcSubitemsRelinked)
        UpdateCurParentItem();
    else if (kind == tbcSubMenuImages && FCurParentItem != FParentItem)
        InvalidatePositionsAll();
}

// Rebuilds the viewer sequence the item tree calls for, using the same rules as InsertItemViewers
// (level limit, inline groups unless customizing, chevron last), and compares it with the actual
// state. The problems found are joined with "; ".
std::string TTBView::SelfCheck() const
{
    std::string problems;
    const auto fail = [&problems](const std::string& problem) {
        problems += problems.empty() ? problem : "; " + problem;
    };
    if (FBuilt && ResolveLinkSubitems(FParentItem) != FCurParentItem)
        fail("the current parent item is not what the parent item links to");

    std::vector<std::pair<const TTBCustomItem*, int>> expected;
    std::function<void(TTBCustomItem*, int)> add = [&](TTBCustomItem* item, int level) {
        if (level > kMaxGroupLevel)
            return;
        expected.emplace_back(item, level);
        if (!FCustomizing && HasStyle(item, itsInlineGroup)) {
            TTBCustomItem* linked = ResolveLinkSubitems(item);
            for (int i = 0; i < linked->GetCount(); ++i)
                add(linked->GetItem(i), level + 1);
        }
    };
    if (FCurParentItem != nullptr) {
        for (int i = 0; i < FCurParentItem->GetCount(); ++i)
            add(FCurParentItem->GetItem(i), 0);
    }
    const TTBCustomItem* chevron = GetChevronItem();
    if (chevron != nullptr)
        expected.emplace_back(chevron, 0);
    if (expected.size() != FViewers.size())
        fail(Format("%d viewers where the items call for %d", {GetViewerCount(), static_cast<int>(expected.size())}));
    for (std::size_t i = 0; i < std::min(expected.size(), FViewers.size()); ++i) {
        const TTBItemViewer* viewer = FViewers[i].get();
        if (viewer->GetItem() != expected[i].first || viewer->GetGroupLevel() != expected[i].second)
            fail(Format("viewer %d shows another item or level", {static_cast<int>(i)}));
        if (viewer->GetView() != this)
            fail(Format("viewer %d belongs to another view", {static_cast<int>(i)}));
    }
    if (FInternalViewersAtFront != 0 || FInternalViewersAtEnd != (chevron != nullptr ? 1 : 0))
        fail("the internal viewer counts are wrong");
    if (!FUsePriorityList && !FPriorityList.empty())
        fail("a priority list without its use");
    for (std::size_t i = 0; i < FPriorityList.size(); ++i) {
        if (IndexOfViewer(FPriorityList[i]) < 0)
            fail("the priority list holds a viewer that is gone");
        if (std::find(FPriorityList.begin() + static_cast<std::ptrdiff_t>(i) + 1, FPriorityList.end(),
                      FPriorityList[i]) != FPriorityList.end())
            fail("the priority list holds a viewer twice");
    }
    if (FSelected != nullptr && IndexOfViewer(FSelected) < 0)
        fail("the selection is gone");
    if (FSelected == nullptr && (FCapture || FMouseOverSelected))
        fail("capture or mouse-over without a selection");
    if (FOpenViewer != nullptr && IndexOfViewer(FOpenViewer) < 0)
        fail("the open viewer is gone");
    if ((FOpenViewer == nullptr) != (FOpenViewerWindow == nullptr) ||
        (FOpenViewer == nullptr) != (FOpenViewerView == nullptr))
        fail("the open pop-up is half recorded");
    return problems;
}

// ---------------------------------------------------------------------------------------------------------
// Lazy layout

void TTBView::BeginUpdate() { ++FUpdating; }

// An extra EndUpdate at zero is ignored instead of making the count negative. Only the call that
// reaches zero lays out.
void TTBView::EndUpdate()
{
    if (FUpdating > 0 && --FUpdating == 0)
        TryEnsureLayout();
}

// Only the first invalidation after a layout repaints. The whole window is invalidated and erased,
// since every viewer may move.
void TTBView::InvalidatePositions()
{
    if (!FValidated)
        return;
    FValidated = false;
    if (FWindow != nullptr && FWindow->HandleAllocated())
        InvalidateRect(FWindow->GetHandle(), nullptr, TRUE);
}

void TTBView::EnsureLayout()
{
    if (!FValidated)
        Relayout();
}

// Layout is put off while the parent item, or its owner, is still loading.
void TTBView::TryEnsureLayout()
{
    if (FUpdating > 0)
        return;
    if (IsLoading(FParentItem) || (FParentItem != nullptr && IsLoading(FParentItem->GetOwner())))
        return;
    EnsureLayout();
}

void TTBView::Relayout()
{
    TPoint size{0, 0};
    DoUpdatePositions(size);
}

// TRestore sets FReuseMeasurements for this relayout only. A view that is already invalid gets a
// full layout, because its measurements are stale.
void TTBView::RelayoutScrolled()
{
    if (!FValidated) {
        Relayout();
        return;
    }
    const TRestore reuse(FReuseMeasurements, true);
    Relayout();
}

// A floating view gets left 4, top 2, right 4, bottom 1; other orientations get no margins.
void TTBView::GetMargins(TTBViewOrientation orientation, TRect& margins) const
{
    margins = orientation == tbvoFloating ? TRect{4, 2, 4, 1} : TRect{0, 0, 0, 0};
}

void TTBView::AutoSize(int, int) {}

// The view is marked valid even when nothing changed, so later EnsureLayout calls do not lay out
// again. When viewers moved, the pending invalid region is validated and the whole window is
// repainted through a buffer instead.
void TTBView::DoUpdatePositions(TPoint& size)
{
    int lineCount = 0;
    const bool changed =
        ComputeLayout(true, FOrientation, FWrapOffset, FChevronOffset, FChevronSize, FBaseSize, size, lineCount);
    FValidated = true;
    if (!changed || FWindow == nullptr || !FWindow->HandleAllocated()) {
        AutoSize(size.x, size.y);
        return;
    }
    ValidateRect(FWindow->GetHandle(), nullptr);
    AutoSize(size.x, size.y);
    RepaintWindowOffscreen();
}

// Lays out first, so the bounds it tests are current.
TTBItemViewer* TTBView::ViewerFromPoint(TPoint point)
{
    EnsureLayout();
    for (const auto& viewer : FViewers) {
        if (viewer->IsPlaced() && PtInRect(&viewer->GetBoundsRect(), point))
            return viewer.get();
    }
    return nullptr;
}

// Uses the priority list when there is one, else viewer order. Unplaced viewers and separators are
// skipped, and the result is null when none is left.
TTBItemViewer* TTBView::HighestPriorityViewer()
{
    EnsureLayout();
    const auto shown = [](const TTBItemViewer* v) { return v->IsPlaced() && !HasStyle(v->GetItem(), itsSeparator); };
    if (!FPriorityList.empty()) {
        const auto it = std::find_if(FPriorityList.begin(), FPriorityList.end(), shown);
        return it != FPriorityList.end() ? *it : nullptr;
    }
    for (const auto& viewer : FViewers) {
        if (shown(viewer.get()))
            return viewer.get();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Painting

void TTBView::RepaintWindowOffscreen()
{
    // Expects an allocated handle, which DoUpdatePositions checks first. The buffer DC goes in
    // wParam, so the window erases and paints into the buffer, and the buffer is then shown in one
    // step.
    HWND window = FWindow->GetHandle();
    if (!IsWindowVisible(window))
        return;
    RECT client;
    GetClientRect(window, &client);
    if (IsRectEmpty(&client))
        return;
    PaintThroughBuffer(window, client, [window](HDC dc) {
        SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        SendMessage(window, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    });
}

// The selected viewer is painted last, so it is drawn over its neighbours. ViewStateDrawInOrder
// applies to one paint only.
void TTBView::PaintViewers(TCanvas* canvas)
{
    const bool inOrder = (FState & ViewStateDrawInOrder) != 0;
    for (int i = 0; i < GetViewerCount(); ++i) {
        TTBItemViewer* viewer = GetViewer(i);
        if (inOrder || viewer != FSelected)
            PaintViewer(viewer, canvas, false);
    }
    if (!inOrder && FSelected != nullptr)
        PaintViewer(FSelected, canvas, false);
    FState &= static_cast<TTBViewState>(~ViewStateDrawInOrder);
}

// A viewer marked by InvalidateViewer is always painted off-screen, and the mark is cleared.
// Unplaced, empty and control-item viewers are skipped, and so is a viewer whose clip area is
// empty.
void TTBView::PaintViewer(TTBItemViewer* viewer, TCanvas* canvas, bool offscreen)
{
    EnsureLayout();
    if (viewer->FPaintPending) {
        offscreen = true;
        viewer->FPaintPending = false;
    }
    const TRect bounds = viewer->GetBoundsRect();
    if (!viewer->IsPlaced() || IsRectEmpty(&bounds) || IsControlItem(viewer->GetItem()))
        return;
    HDC dc = canvas->GetHandle();
    const TCanvasStyleRestore style(*canvas);
    const SavedDC saved(dc);  // goes first, so the canvas selects its own objects into the restored DC
    IntersectClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
    TRect clip;
    GetClipBox(dc, &clip);
    if (IsRectEmpty(&clip))
        return;

    const bool selected = viewer == FSelected;
    const bool toolbarStyle = viewer->IsToolbarStyle();
    const TTBCustomItem* item = viewer->GetItem();
    TBrush* brush = canvas->GetBrush();
    if (selected && !toolbarStyle)
        brush->SetColor(AreFlatMenusEnabled() ? clMenuHighlight : clHighlight);
    else
        brush->SetStyle(bsClear);
    TFont* font = canvas->GetFont();
    font->Assign(GetFont());
    bool emboss = false;
    // Disabled items are grey, and they are embossed on toolbars or where the grey text would not
    // stand out against the window colour.
    if (item->GetEnabled() || FCustomizing) {
        font->SetColor(selected && !toolbarStyle ? clHighlightText : toolbarStyle ? clBtnText : clMenuText);
    } else {
        font->SetColor(clGrayText);
        const COLORREF window = ColorToRGB(FWindow != nullptr ? FWindow->GetColor() : clMenu);
        const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
        emboss = toolbarStyle || (selected && grey == window) ||
                 (!selected && (window == GetSysColor(COLOR_BTNFACE) || window == grey));
    }
    // Pushed means the viewer's pop-up is open, or it holds the mouse while the mouse is over it.
    const bool pushed = selected && (viewer == FOpenViewer || (FMouseOverSelected && FCapture));
    const TRect local{0, 0, WidthOf(bounds), HeightOf(bounds)};

    if (offscreen) {
        TBitmap bitmap;
        bitmap.SetSize(local.right, local.bottom);
        TCanvas* target = bitmap.GetCanvas();
        HDC bitmapDC = target->GetHandle();
        if (FWindow != nullptr && FWindow->HandleAllocated()) {
            // The window's own background, so that the viewer sits on what is around it.
            SetWindowOrgEx(bitmapDC, bounds.left, bounds.top, nullptr);
            SendMessage(FWindow->GetHandle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(bitmapDC), 0);
            SetWindowOrgEx(bitmapDC, 0, 0, nullptr);
        }
        target->SetFont(font);
        target->SetBrush(brush);
        // The brush origin follows the viewer's parity in window coordinates, so a two-pixel
        // pattern lines up with what the window paints around it.
        SetBrushOrgEx(target->GetHandle(), bounds.left % 2, bounds.top % 2, nullptr);
        viewer->Paint(target, local, selected, pushed, emboss);
        BitBlt(dc, bounds.left, bounds.top, local.right, local.bottom, target->GetHandle(), 0, 0, SRCCOPY);
    } else {
        POINT origin;
        GetWindowOrgEx(dc, &origin);
        // The window origin is moved so the viewer paints in local coordinates at (0, 0). SavedDC
        // restores the origin and the clip area on exit.
        SetWindowOrgEx(dc, origin.x - bounds.left, origin.y - bounds.top, nullptr);
        SetBrushOrgEx(dc, bounds.left % 2, bounds.top % 2, nullptr);
        viewer->Paint(canvas, local, selected, pushed, emboss);
    }
}

void TTBView::InvalidateViewer(TTBItemViewer* viewer)
{
    // While the view is invalid the whole window is already invalidated, so there is nothing to
    // add. erase is FALSE because an off-screen paint draws its own background.
    if (!FValidated || FWindow == nullptr || !FWindow->HandleAllocated() || viewer == nullptr)
        return;
    const TRect bounds = viewer->GetBoundsRect();
    if (!viewer->IsPlaced() || IsRectEmpty(&bounds) || IsControlItem(viewer->GetItem()))
        return;
    viewer->FPaintPending = true;
    InvalidateRect(FWindow->GetHandle(), &bounds, FALSE);
}

// ---------------------------------------------------------------------------------------------------------
// TTBPopupView

TFont* TTBPopupView::GetFont() const { return GetWindow() != nullptr ? GetWindow()->GetFont() : SharedMenuFont(); }

// The frame size applies to each side, so it is added twice. Example: layout 100 by 60 with a 3 by
// 3 frame gives a 106 by 66 window, kept at its current place.
void TTBPopupView::AutoSize(int width, int height)
{
    TWinControl* window = GetWindow();
    if (window == nullptr)
        return;
    TPoint frame{0, 0};
    if (const auto* popup = dynamic_cast<const ITBPopupWindow*>(window))
        frame = popup->GetNCSize();
    window->SetBounds(window->GetLeft(), window->GetTop(), width + 2 * frame.x, height + 2 * frame.y);
}

}  // namespace ovrel::toolbars
