/*
 * Tests a list view wrapper built on a Qt tree view by comparing its items with what the view's
 * model, selection model and header show. The first fixture shows a form holding a three-column
 * multi-select list and logs selection and header events as short strings. Its tests drive the
 * list through its own API, or through the view's selection model and header, then check the log
 * and the model against the items. The second fixture sends real mouse and key input through test
 * helpers and pumps the application queue between events, to check clicks, double clicks, keys and
 * column widths set on the header.
 */
#include "toolkit/ListView.h"

#include "support/QtInput.h"
#include "toolkit/Forms.h"
#include "toolkit/SysUtils.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovrel::toolkit {
namespace {

// Appends rather than prepends: GCC 12 warns falsely about a literal placed before a temporary string.
std::string Cat(std::string head, const std::string& tail)
{
    // head is taken by value, so the append works on the copy and the result is returned from it;
    // Cat("s", "3") gives "s3".
    head += tail;
    return head;
}

// A shown form with a multi-select list view of three columns; records the events it raises.
class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form is passed as the list's owner; the fixture itself deletes the list only in
        // SelectItem when FreeOnSelect is set.
        List = new TListView(Form.get());
        List->SetParent(Form.get());
        List->SetMultiSelect(true);
        List->OnSelectItem = TLVSelectItemEvent(this, &ListViewTest::SelectItem);
        List->OnColumnClick = TLVColumnClickEvent(this, &ListViewTest::ColumnClick);
        List->OnColumnRightClick = TLVColumnRClickEvent(this, &ListViewTest::ColumnRightClick);
        // The three Adds are wrapped in BeginUpdate and EndUpdate as one batch; column 0 is
        // "Name", 1 "Size", 2 "Date".
        List->GetColumns()->BeginUpdate();
        for (const char* caption : {"Name", "Size", "Date"})
            List->GetColumns()->Add()->SetCaption(caption);
        List->GetColumns()->EndUpdate();
        // Every test in this fixture relies on the form being shown before its body runs, for
        // example by asserting View() is not null.
        Form->Show();
    }

    // Rows whose caption is the key and whose Data is the row's original position.
    void Fill(const std::vector<std::string>& keys)
    {
        List->GetItems()->BeginUpdate();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            TListItem* item = List->GetItems()->Add();
            item->SetCaption(keys[i]);
            // Each row gets exactly one sub-item, which is shown in column 1 (row 7 gets "s7"), so
            // column 2 has no sub-item at all.
            item->GetSubItems()->Add(Cat("s", std::to_string(i)));
            // The row's original position is stored as a pointer-sized integer so that Id can
            // recover it after a sort has moved the item.
            item->Data = reinterpret_cast<void*>(i);
        }
        List->GetItems()->EndUpdate();
    }

    // Reverses the cast in Fill: an item added at position 4 gives 4 wherever it now sits.
    static std::size_t Id(const TListItem* item) { return reinterpret_cast<std::size_t>(item->Data); }

    std::string Cell(int row, int column) const
    {
        // Reads through the view's model rather than the item, so a test sees what the view would
        // display.
        const QAbstractItemModel* model = List->View()->model();
        return model->data(model->index(row, column)).toString().toStdString();
    }

    // Selects rows as the user would: through the view's selection model.
    void UserSelect(std::initializer_list<int> rows, QItemSelectionModel::SelectionFlags flags)
    {
        QItemSelection selection;
        const QAbstractItemModel* model = List->View()->model();
        for (int row : rows)
            selection.select(model->index(row, 0), model->index(row, 2));
        // One select call for all rows, with Rows added to whatever flags the test passes.
        List->View()->selectionModel()->select(selection, flags | QItemSelectionModel::Rows);
    }

    void SelectItem(TObject*, TListItem* item, bool selected)
    {
        // Entries look like "+r0" for a selection and "-r2" for a deselection.
        std::string entry(1, selected ? '+' : '-');
        entry += item->GetCaption();
        Events.push_back(entry);
        // The flag is cleared before the delete so the list is freed at most once; List is nulled
        // so the test can see it is gone.
        if (FreeOnSelect) {
            FreeOnSelect = false;
            delete List;
            List = nullptr;
        }
    }
    void ColumnClick(TObject*, TListColumn* column) { Events.push_back(Cat("click ", column->GetCaption())); }
    void ColumnRightClick(TObject*, TListColumn* column, ui::POINT)
    {
        Events.push_back(Cat("right ", column->GetCaption()));
    }

    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TListView* List = nullptr;
    std::vector<std::string> Events;
    // Set by a test to make the next selection event delete the list from inside its own handler.
    bool FreeOnSelect = false;
};

TEST_F(ListViewTest, ManyRowsReachTheViewThroughTheModel)
{
    std::vector<std::string> keys;
    // Row i gets caption "row<i>" and, from Fill, sub-item "s<i>", so the last row is "row4999"
    // and "s4999".
    for (int i = 0; i < 5000; ++i)
        keys.push_back(Cat("row", std::to_string(i)));
    Fill(keys);
    ASSERT_NE(List->View(), nullptr);
    EXPECT_EQ(List->View()->model()->rowCount(), 5000);
    EXPECT_EQ(List->View()->model()->columnCount(), 3);
    EXPECT_EQ(Cell(4999, 0), "row4999");
    EXPECT_EQ(Cell(4999, 1), "s4999");
    EXPECT_EQ(Cell(4999, 2), "");  // a missing sub-item is an empty cell
    EXPECT_EQ(List->View()->model()->headerData(1, Qt::Horizontal).toString().toStdString(), "Size");

    // Changes after the fill reach the view at once.
    List->GetItems()->GetItem(3)->SetCaption("renamed");
    // Put(0, ...) replaces sub-item 0, which is the cell in column 1.
    List->GetItems()->GetItem(3)->GetSubItems()->Put(0, "changed");
    TListItem* added = List->GetItems()->Add();
    added->SetCaption("last");
    EXPECT_EQ(Cell(3, 0), "renamed");
    EXPECT_EQ(Cell(3, 1), "changed");
    EXPECT_EQ(List->View()->model()->rowCount(), 5001);
    EXPECT_EQ(Cell(5000, 0), "last");
    // After the Add there are 5001 items with indices 0 to 5000, so 5001 is one past the end.
    EXPECT_THROW((void)List->GetItems()->GetItem(5001), EListError);
}

TEST_F(ListViewTest, CustomSortIsStableAndSelectionAndFocusFollowTheirItems)
{
    // Ids 0 to 5 hold b, a, b, a, c, a.
    Fill({"b", "a", "b", "a", "c", "a"});
    TListItems* items = List->GetItems();
    TListItem* focused = items->GetItem(4);  // "c"
    items->GetItem(2)->SetSelected(true);  // the second "b"
    items->GetItem(5)->SetSelected(true);  // the third "a"
    List->SetItemFocused(focused);

    // Returns a negative, zero or positive order from string compare, negated when the extra sort
    // argument is nonzero.
    auto byCaption = [](TListItem* a, TListItem* b, std::intptr_t descending) {
        const int order = a->GetCaption().compare(b->GetCaption());
        return descending != 0 ? -order : order;
    };
    // The descending pass sorts the output of the ascending pass, so both passes check that equal
    // captions keep their original order.
    for (std::intptr_t descending : {0, 1}) {
        SCOPED_TRACE(descending);
        ASSERT_TRUE(List->CustomSort(byCaption, descending));
        std::vector<std::size_t> order;
        for (int i = 0; i < items->GetCount(); ++i) {
            order.push_back(Id(items->GetItem(i)));
            EXPECT_EQ(items->GetItem(i)->GetIndex(), i);
        }
        const std::vector<std::size_t> expected =
            descending != 0 ? std::vector<std::size_t>{4, 0, 2, 1, 3, 5} : std::vector<std::size_t>{1, 3, 5, 0, 2, 4};
        EXPECT_EQ(order, expected);

        const std::vector<TListItem*> selected = List->SelectedItems();
        ASSERT_EQ(selected.size(), 2u);
        // After the ascending sort, id 5 ("a") is at index 2 and id 2 ("b") at index 4, and
        // SelectedItems lists them in that order.
        EXPECT_LT(selected[0]->GetIndex(), selected[1]->GetIndex());  // list order
        EXPECT_EQ(List->GetItemFocused(), focused);
        // The view shows the same rows selected and focused.
        for (int i = 0; i < items->GetCount(); ++i)
            EXPECT_EQ(List->View()->selectionModel()->isRowSelected(i, {}), items->GetItem(i)->GetSelected()) << i;
        EXPECT_EQ(List->View()->selectionModel()->currentIndex().row(), focused->GetIndex());
    }
    // The two entries come from the SetSelected calls on ids 2 and 5; focusing and both sorts add
    // none.
    EXPECT_EQ(Events, (std::vector<std::string>{"+b", "+a"}));  // sorting tells nobody
}

TEST_F(ListViewTest, UserSelectionTellsEachChangedItemOnceInListOrder)
{
    Fill({"r0", "r1", "r2", "r3"});
    // Rows are given as 2 then 0, but the events come out in list order: r0, then r2.
    UserSelect({2, 0}, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(Events, (std::vector<std::string>{"+r0", "+r2"}));
    UserSelect({1}, QItemSelectionModel::Select);  // Ctrl adds
    // Only r0 is dropped, so r1 and r2 stay selected.
    UserSelect({0}, QItemSelectionModel::Deselect);
    EXPECT_EQ(Events, (std::vector<std::string>{"+r0", "+r2", "+r1", "-r0"}));
    EXPECT_EQ(List->GetSelCount(), 2);
    // GetSelected is the first selected item in list order, now r1, and GetItemIndex reports the
    // same row.
    EXPECT_EQ(List->GetSelected(), List->GetItems()->GetItem(1));
    EXPECT_EQ(List->GetItemIndex(), 1);
    // GetNextItem with isSelected searches after the given item: from r1 it finds r2, and from r2
    // nothing is left, so it returns nullptr.
    EXPECT_EQ(List->GetNextItem(List->GetSelected(), sdAll, isSelected), List->GetItems()->GetItem(2));
    EXPECT_EQ(List->GetNextItem(List->GetItems()->GetItem(2), sdAll, isSelected), nullptr);

    // NoUpdate moves only the current index and leaves the selection alone, yet the list's focused
    // item still follows it.
    List->View()->selectionModel()->setCurrentIndex(List->View()->model()->index(3, 0), QItemSelectionModel::NoUpdate);
    EXPECT_EQ(List->GetItemFocused(), List->GetItems()->GetItem(3));
    EXPECT_TRUE(List->GetItems()->GetItem(3)->GetFocused());
}

TEST_F(ListViewTest, ProgramSelectionNotifiesChangesOnlyAndKeepsSingleSelectExclusive)
{
    Fill({"r0", "r1", "r2"});
    // The first call selects r1 and logs "+r1"; the second repeats the same index.
    List->SetItemIndex(1);
    List->SetItemIndex(1);  // unchanged: nobody is told
    // Multi-select is still on, so r1 stays selected next to r2.
    List->GetItems()->GetItem(2)->SetSelected(true);
    EXPECT_EQ(Events, (std::vector<std::string>{"+r1", "+r2"}));
    EXPECT_EQ(List->GetSelCount(), 2);

    Events.clear();
    List->SetMultiSelect(false);  // one selected item at most: the first stays
    EXPECT_EQ(Events, (std::vector<std::string>{"-r2"}));
    // In single-select mode, selecting r0 first deselects r1, so "-r1" is logged before "+r0".
    List->GetItems()->GetItem(0)->SetSelected(true);
    EXPECT_EQ(Events, (std::vector<std::string>{"-r2", "-r1", "+r0"}));
    EXPECT_EQ(List->SelectedItems(), (std::vector<TListItem*>{List->GetItems()->GetItem(0)}));
    EXPECT_TRUE(List->View()->selectionModel()->isRowSelected(0, {}));
    EXPECT_FALSE(List->View()->selectionModel()->isRowSelected(1, {}));

    // Deleting a selected item deselects it first; the rows after it are renumbered.
    Events.clear();
    // After the delete, r1 and r2 move to indices 0 and 1, so GetItem(1) is r2.
    List->GetItems()->Delete(0);
    EXPECT_EQ(Events, (std::vector<std::string>{"-r0"}));
    EXPECT_EQ(List->GetSelCount(), 0);
    EXPECT_EQ(List->GetItems()->GetItem(1)->GetIndex(), 1);
    // With nothing selected, the item index is -1.
    EXPECT_EQ(List->GetItemIndex(), -1);
    List->GetItems()->Clear();
    EXPECT_EQ(List->View()->model()->rowCount(), 0);
}

TEST_F(ListViewTest, HeaderClicksNameTheirColumn)
{
    Fill({"r0"});
    QHeaderView* header = List->View()->header();
    // The signal is emitted directly rather than by a click; section 1 is "Size".
    emit header->sectionClicked(1);
    // A point 2 px past the start of section 2 lies inside "Date"; the list has to map the header
    // position to its column.
    emit header->customContextMenuRequested(QPoint(header->sectionPosition(2) + 2, 2));
    EXPECT_EQ(Events, (std::vector<std::string>{"click Size", "right Date"}));
}

TEST_F(ListViewTest, AHandlerMayFreeTheListView)
{
    Fill({"r0", "r1", "r2"});
    FreeOnSelect = true;
    // Selecting three rows at once would log three events, but the handler frees the list on the
    // first, so only "+r0" is recorded.
    UserSelect({0, 1, 2}, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(List, nullptr);
    EXPECT_EQ(Events, (std::vector<std::string>{"+r0"}));
}

}  // namespace
}  // namespace ovrel::toolkit

namespace ovrel::toolkit {
namespace {

// A shown list view of three rows and two columns, driven by real Qt input through our queue.
class ListViewUserInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form.SetBounds(0, 0, 400, 300);
        // The form is a plain member here and owns the list; the list is never deleted by the
        // fixture.
        List = new TListView(&Form);
        List->SetParent(&Form);
        List->SetBounds(10, 10, 300, 200);
        List->SetMultiSelect(true);
        List->GetColumns()->Add()->SetCaption("Name");
        List->GetColumns()->Add()->SetCaption("Size");
        for (const char* s : {"alpha", "beta", "gamma"})
            List->GetItems()->Add()->SetCaption(s);
        List->OnDblClick = TNotifyEvent(this, &ListViewUserInput::DoubleClicked);
        List->OnKeyDown = TKeyEvent(this, &ListViewUserInput::KeyDown);
        Form.Show();
        // Pending messages are processed so the window and its view exist before the assert.
        Application.ProcessMessages();
        ASSERT_NE(List->View(), nullptr);
    }

    QPointF RowCenter(int row) const
    {
        QTreeView* view = List->View();
        // The centre of the row's column-0 cell, so clicks land on the row itself.
        return view->visualRect(view->model()->index(row, 0)).center();
    }
    // The input helpers call this between the events they send, so the queue keeps running while
    // they work.
    std::function<void()> Pump()
    {
        return [this] { Application.ProcessMessages(); };
    }
    void Click(int row, Qt::KeyboardModifiers modifiers)
    {
        test::SendQtClick(List->View()->viewport(), RowCenter(row), modifiers, Pump());
    }

    // Reads the focused item at the moment of the double click, so the entry shows which row the
    // click had focused.
    void DoubleClicked(TObject*) { Events.push_back("double " + std::to_string(List->GetItemFocused()->GetIndex())); }
    // key arrives as a numeric code; the test expects 13 for Return and 40 for Down.
    void KeyDown(TObject*, std::uint16_t& key, TShiftState) { Events.push_back("key " + std::to_string(key)); }

    // Declared before Form, so the application is built before the form and destroyed after it.
    TApplication Application{nullptr};
    TForm Form{nullptr};
    TListView* List = nullptr;
    std::vector<std::string> Events;
};

TEST_F(ListViewUserInput, CtrlClickAddsARowToTheSelection)
{
    Click(0, Qt::NoModifier);
    // Control keeps row 0 selected while adding row 2.
    Click(2, Qt::ControlModifier);
    const std::vector<TListItem*> selected = List->SelectedItems();
    ASSERT_EQ(selected.size(), 2U);
    EXPECT_EQ(selected[0]->GetIndex(), 0);
    EXPECT_EQ(selected[1]->GetIndex(), 2);
}

TEST_F(ListViewUserInput, DoubleClickAndKeysReachTheInheritedEventsWithTheRowFocused)
{
    test::SendQtDoubleClick(List->View()->viewport(), RowCenter(1), Pump());
    EXPECT_EQ(Events, (std::vector<std::string>{"double 1"}));
    List->SetFocus();
    test::SendQtKey(List->View(), Qt::Key_Return, Qt::NoModifier, Pump());
    test::SendQtKey(List->View(), Qt::Key_Down, Qt::NoModifier, Pump());
    // Both keys reach OnKeyDown as 13 and 40 before the view handles them.
    EXPECT_EQ(Events, (std::vector<std::string>{"double 1", "key 13", "key 40"}));
    // The key went on to the view: Down moved the focus to the next row.
    EXPECT_EQ(List->GetItemFocused(), List->GetItems()->GetItem(2));
}

// The header is the view's but not the list's: a double click on a column (a user sorting twice in a hurry) or on
// its edge (fitting the column) is the header's alone, and opens nothing the list's double click opens.
TEST_F(ListViewUserInput, ADoubleClickOnTheHeaderIsNotTheListsDoubleClick)
{
    QHeaderView* header = List->View()->header();
    // The last pixel of section 0, which the header treats as the resize edge between sections 0
    // and 1.
    const int edge = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
    // x 20 lies inside section 0, away from its edge.
    test::SendQtDoubleClick(header->viewport(), QPointF(20, 5), Pump());
    test::SendQtDoubleClick(header->viewport(), QPointF(edge, 5), Pump());
    EXPECT_EQ(Events, std::vector<std::string>{});
    // The header had both: the edge fitted the column to its widest text, and the width reached the column.
    EXPECT_NE(header->sectionSize(0), 50);
    EXPECT_EQ(List->GetColumns()->GetItem(0)->GetWidth(), header->sectionSize(0));
}

TEST_F(ListViewUserInput, ColumnWidthIsTheOneTheUserDraggedTheHeaderTo)
{
    QHeaderView* header = List->View()->header();
    const int edge = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
    ASSERT_EQ(List->GetColumns()->GetItem(0)->GetWidth(), 50);
    // Dragged from the edge by 10 px and then by 40 px in all, so 50 + 40 = 90.
    test::SendQtDrag(header->viewport(), QPointF(edge, 5), {QPointF(edge + 10, 5), QPointF(edge + 40, 5)}, Pump());
    ASSERT_EQ(header->sectionSize(0), 90);
    EXPECT_EQ(List->GetColumns()->GetItem(0)->GetWidth(), 90);
    // Column 1 was not touched and keeps 50.
    EXPECT_EQ(List->GetColumns()->GetItem(1)->GetWidth(), 50);

    // The dragged width stays through a sort, a column added while the rows are updated, and a new window.
    List->CustomSort([](TListItem* a, TListItem* b, std::intptr_t) { return b->GetCaption().compare(a->GetCaption()); },
                     0);
    List->GetItems()->BeginUpdate();
    List->GetColumns()->Add()->SetCaption("Date");
    List->GetItems()->EndUpdate();
    // A new window means a new view and header, so the header pointer is fetched again below.
    List->RecreateWnd();
    header = List->View()->header();
    for (int column : {0, 1, 2})
        EXPECT_EQ(header->sectionSize(column), List->GetColumns()->GetItem(column)->GetWidth()) << column;
    EXPECT_EQ(List->GetColumns()->GetItem(0)->GetWidth(), 90);
    // The column added after the drag, "Date", has the starting width of 50.
    EXPECT_EQ(List->GetColumns()->GetItem(2)->GetWidth(), 50);
}

}  // namespace
}  // namespace ovrel::toolkit
