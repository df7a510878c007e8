/*
 * Presents a list view control on a Qt tree view. The item and column lists live here, and a table
 * model reads them directly instead of holding its own copy. Changes to items, columns and
 * subitems flow back through the owner, which resets or refreshes model rows; BeginUpdate and
 * EndUpdate on the item list wrap bulk changes in one model reset. Selection and focus are kept on
 * the items and pushed to the view's selection model, with FPushing suppressing the echo. The
 * user's changes come back through selection-model signals and raise OnSelectItem. The model and
 * its connections exist only between CreateWindowHandle and DestroyWindowHandle, so each step that
 * touches the view checks for them first.
 */
#include "toolkit/ListView.h"

#include "platform/ui/Messages.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Window.h"
#include "toolkit/SysUtils.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeView>

#include <algorithm>

namespace ovrel::toolkit {

using namespace ovrel::ui;

namespace {

inline constexpr const char* kListViewClass = "OvrelListView";

// Anything other than right or centre, including left justify, maps to left with vertical
// centring.
Qt::Alignment QtAlignment(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

// ---- The model over our item list ----------------------------------------------------------------------

class TListViewModel : public QAbstractTableModel {
public:
    explicit TListViewModel(TListView* owner) : FOwner(owner) {}

    // Items are flat rows, so any valid parent has no children.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : FOwner->FItems->GetCount(); }
    int columnCount(const QModelIndex& parent) const override
    {
        // The model reports at least one column, so a list with no columns still shows captions in
        // column 0.
        return parent.isValid() ? 0 : std::max(1, FOwner->FColumns->GetCount());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // An index past the item count gets no data.
        if (!index.isValid() || index.row() >= FOwner->FItems->GetCount())
            return {};
        if (role == Qt::DisplayRole) {
            const TListItem* item = FOwner->FItems->FItems[static_cast<std::size_t>(index.row())].get();
            if (index.column() == 0)
                return ToQString(item->FCaption);
            // Column n above 0 shows subitem n-1, and a missing subitem shows empty. For example,
            // column 3 of an item with two subitems is blank.
            const int sub = index.column() - 1;
            TStrings* subItems = item->GetSubItems();
            return sub < subItems->GetCount() ? ToQString(subItems->Get(sub)) : QString();
        }
        // Alignment is given only for real columns; the single implicit column used when none
        // exist keeps the view's default.
        if (role == Qt::TextAlignmentRole && index.column() < FOwner->FColumns->GetCount())
            return QVariant::fromValue(QtAlignment(FOwner->FColumns->GetItem(index.column())->GetAlignment()));
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section >= FOwner->FColumns->GetCount())
            return {};
        const TListColumn* column = FOwner->FColumns->GetItem(section);
        if (role == Qt::DisplayRole)
            return ToQString(column->GetCaption());
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(QtAlignment(column->GetAlignment()));
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void BeginInsert(int row) { beginInsertRows({}, row, row); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(int row) { beginRemoveRows({}, row, row); }
    void EndRemove() { endRemoveRows(); }
    // The whole row is refreshed, because a subitem change may affect any cell.
    void RowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount({}) - 1)); }
    void HeaderChanged() { emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount({}) - 1)); }

private:
    TListView* FOwner;
};

// ---- Columns --------------------------------------------------------------------------------------------

void TListColumn::SetCaption(const std::string& value)
{
    // Each setter returns early on an equal value to avoid a needless model reset. Otherwise
    // Changed on the column list either runs ColumnsChanged now or defers it.
    if (FCaption == value)
        return;
    FCaption = value;
    FOwner->GetColumns()->Changed();
}

void TListColumn::SetWidth(int value)
{
    if (FWidth == value)
        return;
    FWidth = value;
    FOwner->GetColumns()->Changed();
}

void TListColumn::SetAlignment(TAlignment value)
{
    if (FAlignment == value)
        return;
    FAlignment = value;
    FOwner->GetColumns()->Changed();
}

void TListColumn::SetAutoSize(bool value)
{
    if (FAutoSize == value)
        return;
    FAutoSize = value;
    FOwner->GetColumns()->Changed();
}

TListColumn* TListColumns::Add()
{
    auto column = std::unique_ptr<TListColumn>(new TListColumn(FOwner));
    // The new column takes the next position; ColumnsChanged renumbers all columns anyway.
    column->FIndex = GetCount();
    FItems.push_back(std::move(column));
    Changed();
    return FItems.back().get();
}

void TListColumns::Clear()
{
    if (FItems.empty())
        return;
    FItems.clear();
    Changed();
}

TListColumn* TListColumns::GetItem(int index) const
{
    // An out-of-range index throws EListError rather than returning null.
    if (index < 0 || index >= GetCount())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return FItems[static_cast<std::size_t>(index)].get();
}

void TListColumns::EndUpdate()
{
    // An extra EndUpdate at a count of zero is ignored. Changes made during the update are
    // reported once, and only if any happened.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FPending)
        Changed();
}

void TListColumns::Changed()
{
    // Inside BeginUpdate the change is only recorded, for EndUpdate to report.
    if (FUpdateCount > 0) {
        FPending = true;
        return;
    }
    FPending = false;
    FOwner->ColumnsChanged();
}

// ---- Items ----------------------------------------------------------------------------------------------

class TListItem::TSubItems : public TStringList {
public:
    explicit TSubItems(TListItem* item) : FItem(item) {}

protected:
    // Every change to the subitem strings refreshes the owning item's row. The base handling runs
    // first, then the row refresh.
    void Changed() override
    {
        TStringList::Changed();
        FItem->FOwner->ItemChanged(FItem);
    }

private:
    TListItem* FItem;
};

TListItem::TListItem(TListView* owner) : FOwner(owner), FSubItems(std::make_unique<TSubItems>(this)) {}

TListItem::~TListItem() = default;

TStrings* TListItem::GetSubItems() const { return FSubItems.get(); }

void TListItem::SetCaption(const std::string& value)
{
    if (FCaption == value)
        return;
    FCaption = value;
    FOwner->ItemChanged(this);
}

// Notify is true, so OnSelectItem also fires when code sets the selection.
void TListItem::SetSelected(bool value) { FOwner->ChangeSelection(this, value, true); }

bool TListItem::GetFocused() const { return FOwner->FFocused == this; }

void TListItem::SetFocused(bool value)
{
    // Clearing acts only if this item has the focus, so unfocusing one item never clears another
    // item's focus.
    if (value)
        FOwner->SetItemFocused(this);
    else if (GetFocused())
        FOwner->SetItemFocused(nullptr);
}

TListItems::~TListItems() = default;

TListItem* TListItems::Add()
{
    const int row = GetCount();
    // During an update, or with no window, the model is not told of each row. The reset that ends
    // the update, or the model created with the window, shows the items instead.
    const bool live = FUpdateCount == 0 && FOwner->FModel != nullptr;
    // Qt requires the row count to change between BeginInsert and EndInsert, so push_back sits
    // between them.
    if (live)
        FOwner->FModel->BeginInsert(row);
    auto item = std::unique_ptr<TListItem>(new TListItem(FOwner));
    item->FIndex = row;
    FItems.push_back(std::move(item));
    if (live)
        FOwner->FModel->EndInsert();
    return FItems.back().get();
}

void TListItems::Delete(int index)
{
    // GetItem validates first, so an out-of-range delete throws before anything changes.
    TListItem* item = GetItem(index);
    // The item is deselected with a notice while still in the list, so FSelCount stays correct and
    // the handler sees a live item.
    if (item->FSelected)
        FOwner->ChangeSelection(item, false, true);
    if (FOwner->FFocused == item)
        FOwner->FFocused = nullptr;
    const bool live = FUpdateCount == 0 && FOwner->FModel != nullptr;
    if (live)
        FOwner->FModel->BeginRemove(index);
    FItems.erase(FItems.begin() + index);
    // Later items' FIndex must match their new rows: deleting row 1 of 4 renumbers old rows 2 and
    // 3 as 1 and 2.
    FOwner->Renumber(index);
    if (live)
        FOwner->FModel->EndRemove();
}

void TListItems::Clear()
{
    if (FItems.empty())
        return;
    const bool live = FUpdateCount == 0 && FOwner->FModel != nullptr;
    if (live)
        FOwner->FModel->BeginReset();
    FItems.clear();
    // Focus and selection count are reset directly, with no OnSelectItem notices.
    FOwner->FFocused = nullptr;
    FOwner->FSelCount = 0;
    if (live)
        FOwner->FModel->EndReset();
}

TListItem* TListItems::GetItem(int index) const
{
    if (index < 0 || index >= GetCount())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return FItems[static_cast<std::size_t>(index)].get();
}

void TListItems::BeginUpdate()
{
    // Only the outermost BeginUpdate starts a model reset, and only if a window exists. FResetting
    // records this so EndUpdate ends exactly that reset.
    if (FUpdateCount++ == 0 && FOwner->FModel != nullptr) {
        FOwner->FModel->BeginReset();
        FResetting = true;
    }
}

void TListItems::EndUpdate()
{
    // Unbalanced calls at zero are ignored, and inner calls only decrement.
    if (FUpdateCount == 0 || --FUpdateCount > 0)
        return;
    // The window may have been made (or remade) during the update: end only the reset that was begun.
    if (FResetting && FOwner->FModel != nullptr) {
        FOwner->FModel->EndReset();
        // Columns added during the update got the header's default size from the reset.
        FOwner->PushColumnWidths();
    }
    FResetting = false;
    if (FOwner->FModel != nullptr) {
        // Selection and focus pushes were skipped during the update, so the current state is
        // pushed once now.
        FOwner->PushSelection();
        FOwner->PushFocus();
    }
}

// ---- The list view --------------------------------------------------------------------------------------

TListView::TListView(TComponent* owner)
    : TWinControl(owner), FColumns(std::make_unique<TListColumns>(this)), FItems(std::make_unique<TListItems>(this))
{
    TControlStyle style = GetControlStyle();
    style.Include(csDoubleClicks);
    style.Include(csCaptureMouse);
    SetControlStyle(style);
    // The default size is 250 by 150, and the current position is kept.
    SetBounds(GetLeft(), GetTop(), 250, 150);
    SetTabStop(true);
}

TListView::~TListView()
{
    // The window's widget goes with the base class; it must not outlive the model it shows.
    if (QTreeView* view = View())
        view->setModel(nullptr);
    // Items are cleared directly, bypassing TListItems::Clear with its model reset and selection
    // bookkeeping.
    FItems->FItems.clear();
}

QTreeView* TListView::View() const
{
    // With no handle there is no view, and callers treat nullptr as having nothing to update.
    if (!HandleAllocated())
        return nullptr;
    // qobject_cast yields nullptr if the window's widget is not a tree view.
    return qobject_cast<QTreeView*>(GetWindowWidget(const_cast<TListView*>(this)->GetHandle()));
}

void TListView::WndProc(TMessage& message)
{
    // The header and the scroll bars are the view's but not the list's: a double click there sorts, fits a column
    // or scrolls, and is never the list's double click (which opens the focused item).
    if (message.Msg == WM_LBUTTONDBLCLK) {
        const QTreeView* view = View();
        const POINT p = PointFromLParam(message.LParam);
        // Only double clicks outside the viewport skip TWinControl's handling. The point is
        // compared with the viewport's geometry, which is in the view's coordinates.
        if (view != nullptr && !view->viewport()->geometry().contains(QPoint(p.x, p.y))) {
            DefaultHandler(message);
            return;
        }
    }
    TWinControl::WndProc(message);
}

void TListView::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    // This class name selects the tree-view registration made in CreateWindowHandle.
    params.WinClassName = kListViewClass;
}

void TListView::CreateWindowHandle(const TCreateParams& params)
{
    WNDCLASS windowClass;
    // The class is registered only when GetClassInfo does not find it yet, so later list views
    // reuse it.
    if (!GetClassInfo(params.WinClassName, windowClass)) {
        windowClass.lpszClassName = params.WinClassName;
        windowClass.style = params.ClassStyle;
        windowClass.widgetFactory = [] { return new QTreeView; };
        RegisterClass(windowClass);
    }
    TWinControl::CreateWindowHandle(params);
    QTreeView* view = View();
    if (view == nullptr)
        return;
    // Each window gets a fresh model that reads the current items, so items added before the
    // handle existed appear at once.
    FModel = std::make_unique<TListViewModel>(this);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setModel(FModel.get());
    view->header()->setSectionsClickable(true);
    view->header()->setSectionsMovable(false);
    view->header()->setContextMenuPolicy(Qt::CustomContextMenu);

    // The view is the connection context, so these connections end when the view is destroyed.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view,
                     [this] { ViewSelectionChanged(); });
    QObject::connect(
        view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
        [this](const QModelIndex& current) { ViewCurrentChanged(current.isValid() ? current.row() : -1); });
    QObject::connect(view->header(), &QHeaderView::sectionClicked, view,
                     [this](int section) { ColumnClicked(section); });
    QObject::connect(view->header(), &QHeaderView::sectionResized, view,
                     [this](int section, int, int width) { SectionResized(section, width); });
    QObject::connect(view->header(), &QHeaderView::customContextMenuRequested, view, [this, view](const QPoint& pos) {
        const QPoint p = view->header()->mapTo(view, pos);
        // The section under the mouse is stored for ColumnRightClicked, which receives only the
        // point, mapped from header to view coordinates.
        FRightClickSection = view->header()->logicalIndexAt(pos);
        ColumnRightClicked(POINT{p.x(), p.y()});
    });
    // ColumnsChanged resets the model and pushes widths. The options, selection and focus already
    // held by the items are then applied to the new view.
    ColumnsChanged();
    ApplyViewOptions();
    PushSelection();
    PushFocus();
}

void TListView::DestroyWindowHandle()
{
    if (QTreeView* view = View()) {
        // Disconnected before the model is removed, so no tear-down signal from the selection
        // model reaches the handlers.
        QObject::disconnect(view->selectionModel(), nullptr, view, nullptr);
        view->setModel(nullptr);
    }
    FModel.reset();
    // A reset begun for an update ended with the old model, so EndUpdate must not end it on a
    // later one.
    FItems->FResetting = false;
    TWinControl::DestroyWindowHandle();
}

void TListView::ApplyViewOptions()
{
    QTreeView* view = View();
    if (view == nullptr)
        return;
    // Multi-select maps to extended selection; otherwise a single row.
    view->setSelectionMode(FMultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    // The grid lines are drawn by the style sheet: a cell border keeps the model free of painting. An item rule
    // takes the selection's colours away too, so they are given again: the highlight while the view has the
    // focus, and without it the button face when the selection stays visible, nothing when it hides.
    QString sheet = QStringLiteral("QTreeView::item:selected:active { background: palette(highlight);"
                                   " color: palette(highlighted-text); }");
    sheet += FHideSelection ? QStringLiteral("QTreeView::item:selected:!active { background: transparent;"
                                             " color: palette(text); }")
                            : QStringLiteral("QTreeView::item:selected:!active { background: palette(button);"
                                             " color: palette(button-text); }");
    if (FGridLines)
        sheet += QStringLiteral("QTreeView::item { border: 1px solid #d0d0d0; }");
    // The whole sheet is replaced on each call, so turning an option off removes its rule.
    view->setStyleSheet(sheet);
}

void TListView::SetMultiSelect(bool value)
{
    if (FMultiSelect == value)
        return;
    FMultiSelect = value;
    if (!value) {
        // One selected item at most: keep the first.
        TListItem* first = GetSelected();
        for (auto& item : FItems->FItems)
            if (item.get() != first && item->FSelected)
                ChangeSelection(item.get(), false, true);
    }
    ApplyViewOptions();
}

void TListView::SetRowSelect(bool value) { FRowSelect = value; }

void TListView::SetHideSelection(bool value)
{
    if (FHideSelection == value)
        return;
    FHideSelection = value;
    ApplyViewOptions();
}

void TListView::SetGridLines(bool value)
{
    if (FGridLines == value)
        return;
    FGridLines = value;
    ApplyViewOptions();
}

void TListView::ColumnsChanged()
{
    // Columns are renumbered even without a window, so each column's FIndex matches its position.
    for (int i = 0; i < FColumns->GetCount(); ++i)
        FColumns->GetItem(i)->FIndex = i;
    QTreeView* view = View();
    if (view == nullptr || FModel == nullptr)
        return;
    // During an item update, the reset begun by BeginUpdate covers the new column count. Widths
    // are still pushed, and EndUpdate pushes them again.
    if (FItems->FUpdateCount == 0) {
        FModel->BeginReset();
        FModel->EndReset();
        PushSelection();
        PushFocus();
    }
    PushColumnWidths();
}

void TListView::PushColumnWidths()
{
    QTreeView* view = View();
    if (view == nullptr)
        return;
    // First: ending the stretch gives the last section back an old size, which would replace the column's.
    view->header()->setStretchLastSection(false);
    for (int i = 0; i < FColumns->GetCount(); ++i) {
        const TListColumn* column = FColumns->GetItem(i);
        // AutoSize columns fit their current contents. The others take the stored width, which
        // SectionResized keeps in step with the user's resizing.
        if (column->GetAutoSize())
            view->resizeColumnToContents(i);
        else
            view->setColumnWidth(i, column->GetWidth());
    }
}

void TListView::ItemChanged(TListItem* item)
{
    // The row is refreshed only if the item still sits at its FIndex, so an item already removed
    // or not yet renumbered is ignored. During updates, the closing reset shows the change.
    if (FModel != nullptr && FItems->FUpdateCount == 0 && item->FIndex < FItems->GetCount() &&
        FItems->FItems[static_cast<std::size_t>(item->FIndex)].get() == item)
        FModel->RowChanged(item->FIndex);
}

void TListView::ChangeSelection(TListItem* item, bool selected, bool notify)
{
    if (item->FSelected == selected)
        return;
    // In single selection, every other selected item is cleared first, each with its own notice,
    // before the new one is counted.
    if (selected && !FMultiSelect) {
        for (auto& other : FItems->FItems)
            if (other->FSelected) {
                other->FSelected = false;
                --FSelCount;
                if (notify)
                    OnSelectItem(this, other.get(), false);
            }
    }
    item->FSelected = selected;
    FSelCount += selected ? 1 : -1;
    // Skipped while a push to the view is in progress.
    if (!FPushing)
        PushSelection();
    // The notice comes after the view is updated, so a handler finds the view in agreement.
    if (notify)
        OnSelectItem(this, item, selected);
}

void TListView::PushSelection()
{
    QTreeView* view = View();
    // Also skipped during an item update, because EndUpdate pushes once at the end.
    if (view == nullptr || view->selectionModel() == nullptr || FItems->FUpdateCount > 0)
        return;
    QItemSelection selection;
    const int count = FItems->GetCount();
    const int lastColumn = FModel->columnCount({}) - 1;
    // Adjacent selected rows merge into one range across all columns: rows 1, 2, 3 and 6 give
    // ranges 1-3 and 6-6.
    for (int row = 0; row < count;) {
        if (!FItems->FItems[static_cast<std::size_t>(row)]->FSelected) {
            ++row;
            continue;
        }
        int end = row;
        while (end + 1 < count && FItems->FItems[static_cast<std::size_t>(end + 1)]->FSelected)
            ++end;
        selection.select(FModel->index(row, 0), FModel->index(end, lastColumn));
        row = end + 1;
    }
    // FPushing is true only for the select call, so the selectionChanged signal it raises is
    // ignored by ViewSelectionChanged.
    const TRestore pushing(FPushing, true);
    // ClearAndSelect replaces the view's selection entirely, so items no longer selected are
    // deselected in the view too.
    view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TListView::PushFocus()
{
    QTreeView* view = View();
    if (view == nullptr || view->selectionModel() == nullptr || FItems->FUpdateCount > 0)
        return;
    const TRestore pushing(FPushing, true);
    // NoUpdate moves the current index without touching the selection.
    view->selectionModel()->setCurrentIndex(FFocused != nullptr ? FModel->index(FFocused->FIndex, 0) : QModelIndex(),
                                            QItemSelectionModel::NoUpdate);
}

void TListView::ViewSelectionChanged()
{
    if (FPushing)
        return;
    QTreeView* view = View();
    // The user's change: compare each item with the view and tell of those that changed, in list order.
    std::vector<TListItem*> changed;
    // Flags and FSelCount are updated for all items before any notice, so each handler sees the
    // complete new state.
    for (auto& item : FItems->FItems) {
        const bool selected = view->selectionModel()->isRowSelected(item->FIndex, {});
        if (selected != item->FSelected) {
            item->FSelected = selected;
            FSelCount += selected ? 1 : -1;
            changed.push_back(item.get());
        }
    }
    // A handler may free the list view: stop telling as soon as it is gone.
    const TLifeToken::TObserver life = FLife.Observe();
    for (TListItem* item : changed) {
        if (life.Expired())
            return;
        // A throwing handler is reported, and the remaining items still get their notices.
        try {
            OnSelectItem(this, item, item->FSelected);
        } catch (...) {
            ReportException(std::current_exception());
        }
    }
}

void TListView::ViewCurrentChanged(int row)
{
    if (FPushing)
        return;
    // Focus follows the view's current row. A row of -1 or out of range gives no focused item, and
    // no notice is raised.
    FFocused = row >= 0 && row < FItems->GetCount() ? FItems->FItems[static_cast<std::size_t>(row)].get() : nullptr;
}

void TListView::ColumnClicked(int section)
{
    if (section < 0 || section >= FColumns->GetCount())
        return;
    try {
        OnColumnClick(this, FColumns->GetItem(section));
    } catch (...) {
        ReportException(std::current_exception());
    }
}

void TListView::SectionResized(int section, int width)
{
    // Kept without a change notice: the view shows the width already.
    if (section >= 0 && section < FColumns->GetCount())
        FColumns->GetItem(section)->FWidth = width;
}

void TListView::ColumnRightClicked(POINT point)
{
    // A click beside the last section gives -1 from logicalIndexAt, and no event is raised.
    if (FRightClickSection < 0 || FRightClickSection >= FColumns->GetCount())
        return;
    try {
        OnColumnRightClick(this, FColumns->GetItem(FRightClickSection), point);
    } catch (...) {
        ReportException(std::current_exception());
    }
}

TListItem* TListView::GetSelected() const
{
    // FSelCount lets the no-selection case skip the scan. Otherwise the first selected item in
    // list order is returned.
    if (FSelCount == 0)
        return nullptr;
    for (const auto& item : FItems->FItems)
        if (item->FSelected)
            return item.get();
    return nullptr;
}

void TListView::SetSelected(TListItem* item)
{
    // Others are deselected first, each with a notice, and then the item is selected; nullptr just
    // clears the selection.
    for (auto& other : FItems->FItems)
        if (other.get() != item && other->FSelected)
            ChangeSelection(other.get(), false, true);
    if (item != nullptr)
        ChangeSelection(item, true, true);
}

void TListView::SetItemFocused(TListItem* item)
{
    if (FFocused == item)
        return;
    FFocused = item;
    PushFocus();
}

int TListView::GetItemIndex() const
{
    const TListItem* item = GetSelected();
    return item != nullptr ? item->FIndex : -1;
}

void TListView::SetItemIndex(int index)
{
    // An index out of range clears the selection instead of throwing.
    SetSelected(index >= 0 && index < FItems->GetCount() ? FItems->GetItem(index) : nullptr);
}

TListItem* TListView::GetNextItem(TListItem* start, TSearchDirection, TItemStates states) const
{
    const int count = FItems->GetCount();
    // The search goes forward from the row after start, or from row 0 when start is null.
    for (int row = start != nullptr ? start->FIndex + 1 : 0; row < count; ++row) {
        TListItem* item = FItems->FItems[static_cast<std::size_t>(row)].get();
        // The states combine: with both isSelected and isFocused, only the focused item matches,
        // and only if it is selected. With neither, the next row matches.
        if ((states & isSelected) != 0 && !item->FSelected)
            continue;
        if ((states & isFocused) != 0 && item != FFocused)
            continue;
        return item;
    }
    return nullptr;
}

std::vector<TListItem*> TListView::SelectedItems() const
{
    std::vector<TListItem*> result;
    result.reserve(static_cast<std::size_t>(FSelCount));
    for (const auto& item : FItems->FItems)
        if (item->FSelected)
            result.push_back(item.get());
    return result;
}

bool TListView::CustomSort(const TLVCompare& compare, std::intptr_t data)
{
    if (!compare)
        return false;
    auto& items = FItems->FItems;
    // stable_sort keeps equal items in their current order. compare is read three-way, with a
    // negative result putting a before b.
    std::stable_sort(items.begin(), items.end(),
                     [&](const auto& a, const auto& b) { return compare(a.get(), b.get(), data) < 0; });
    // Rows moved, so every FIndex is rebuilt. Selection and focus travel with the items and are
    // pushed to the view again.
    Renumber(0);
    if (FModel != nullptr && FItems->FUpdateCount == 0) {
        FModel->BeginReset();
        FModel->EndReset();
        PushSelection();
        PushFocus();
    }
    return true;
}

void TListView::Renumber(int from)
{
    for (int row = from; row < FItems->GetCount(); ++row)
        FItems->FItems[static_cast<std::size_t>(row)]->FIndex = row;
}

void TListView::Repaint()
{
    // The rows are painted in the viewport, so it is updated as well as the control itself.
    if (QTreeView* view = View())
        view->viewport()->update();
    TWinControl::Repaint();
}

}  // namespace ovrel::toolkit
