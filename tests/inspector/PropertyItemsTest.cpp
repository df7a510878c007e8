// The item model without showing a window: the walks, row geometry, the change reports a grid hears, Add's
// defaults, Assign and the textual rows.

#include "inspector/CellEditors.h"
#include "inspector/PropertyItemClasses.h"
#include "inspector/PropertyItems.h"

#include "InspectorTestSupport.h"

#include "toolkit/SysUtils.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace ovrel::inspector;
using namespace ovrel::inspector::testing;
using namespace ovrel::toolkit;

namespace {

// The two item classes these tests add. Textual rows carry the preview, suffix and editor
// behaviour checked below. Plain rows are the base class and show where that behaviour is absent.
const TPropertyItemClass Textual = TPropertyItemClass::Of<TTextualItem>();
const TPropertyItemClass Plain = TPropertyItemClass::Of<TCustomPropertyItem>();

// Adds a textual child with an empty value through the parent's own item list, so the child lands
// one level below the parent.
TCustomPropertyItem* AddTo(TCustomPropertyItem* parent, const std::string& caption)
{
    return parent->GetItems()->Add(Textual, caption, "");
}

// Keeps the captions of reports of one kind, in the order they were heard. The freeing tests pass
// icDestroying to learn which items were freed and in what order.
std::vector<std::string> Captions(const std::vector<Report>& reports, int kind)
{
    std::vector<std::string> captions;
    for (const Report& r : reports)
        if (r.Kind == kind)
            captions.push_back(r.Caption);
    return captions;
}

// Three levels under two categories, with hidden items and a collapsed subtree:
//   A            B
//     A1           B1 (hidden)
//       A1a          B1a
//       A1b (hidden) B2
//     A2 (collapsed)
//       A2a
//         A2ai
class ItemTree : public ::testing::Test {
protected:
    // Builds the tree drawn above with Add calls alone, and hides or collapses items only once
    // every item exists. It then empties the report log and the list change count, so each test
    // compares only what it does itself. The slot test calls SetUp again after a Clear, so nothing
    // here may rely on a view that has never held rows.
    void SetUp() override
    {
        A = View.Categories()->Add(Textual, "A", "");
        A1 = AddTo(A, "A1");
        A1a = AddTo(A1, "A1a");
        A1b = AddTo(A1, "A1b");
        A2 = AddTo(A, "A2");
        A2a = AddTo(A2, "A2a");
        A2ai = AddTo(A2a, "A2ai");
        B = View.Categories()->Add(Textual, "B", "");
        B1 = AddTo(B, "B1");
        B1a = AddTo(B1, "B1a");
        B2 = AddTo(B, "B2");
        A1b->SetVisible(false);
        A2->SetExpanded(false);
        B1->SetVisible(false);
        View.Reports.clear();
        View.ListChanges = 0;
    }

    // Every item in the order a pre-order walk visits them, which is also its absolute index: A is
    // 0, A2ai is 6, B is 7 and B2 is 10.
    std::vector<TCustomPropertyItem*> All() const { return {A, A1, A1a, A1b, A2, A2a, A2ai, B, B1, B1a, B2}; }

    FakeView View;
    // Pointers to the items made in SetUp. They are never refreshed, so once a test frees an item
    // its pointer must not be used again.
    TCustomPropertyItem *A, *A1, *A1a, *A1b, *A2, *A2a, *A2ai, *B, *B1, *B1a, *B2;
};

TEST_F(ItemTree, OnePreOrderWalkGivesAbsoluteIndicesAndItems)
{
    const auto all = All();
    // Hidden and collapsed items still count, so 11 is every item and not every shown row.
    EXPECT_EQ(View.Categories()->GetAbsoluteCount(), 11);
    for (int i = 0; i < static_cast<int>(all.size()); ++i) {
        SCOPED_TRACE(all[i]->GetCaption());
        EXPECT_EQ(all[i]->GetAbsoluteIndex(), i);
        EXPECT_EQ(View.Categories()->GetAbsoluteItem(i), all[i]);
    }
    // Positions outside 0..10 give null rather than failing.
    EXPECT_EQ(View.Categories()->GetAbsoluteItem(11), nullptr);
    EXPECT_EQ(View.Categories()->GetAbsoluteItem(-1), nullptr);
    EXPECT_EQ(View.Categories()->GetAbsoluteItem(0), A);
    // A parent's position in the same walk links each item to its parent.
    for (TCustomPropertyItem* item : all) {
        const TCustomPropertyItem* parent = item->GetParentItem();
        EXPECT_EQ(item->GetParentIndex(), parent != nullptr ? parent->GetAbsoluteIndex() : -1) << item->GetCaption();
    }
    // A2ai's parent A2a sits at absolute index 5. B is a category with no parent, so it gets -1.
    EXPECT_EQ(A2ai->GetParentIndex(), 5);
    EXPECT_EQ(B->GetParentIndex(), -1);
}

TEST_F(ItemTree, LevelsIndentsParentsAndIndices)
{
    struct Row {
        TCustomPropertyItem* Item;
        int Level;
        int Indent;
        TCustomPropertyItem* Parent;
        int Index;
    };
    // The indent grows by 14 for each level past the first. Levels 0 and 1 give 0, level 2 gives
    // 14 (A1b) and level 3 gives 28 (A2ai). Index is the position in the parent's own list, so A2
    // is 1 under A.
    const Row rows[] = {{A, 0, 0, nullptr, 0}, {A1, 1, 0, A, 0},      {A1b, 2, 14, A1, 1},
                        {A2, 1, 0, A, 1},      {A2ai, 3, 28, A2a, 0}, {B2, 1, 0, B, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Item->GetCaption());
        EXPECT_EQ(row.Item->GetLevel(), row.Level);
        EXPECT_EQ(row.Item->GetIndent(), row.Indent);
        EXPECT_EQ(row.Item->GetParentItem(), row.Parent);
        EXPECT_EQ(row.Item->GetIndex(), row.Index);
        EXPECT_EQ(row.Item->GetView(), &View);
    }
    EXPECT_EQ(A->GetCount(), 2);
    // Every ancestor is checked, not only the parent: A2ai's parent A2a is expanded, but A2 above
    // it is collapsed.
    EXPECT_TRUE(A1a->AncestorsExpanded());
    EXPECT_FALSE(A2a->AncestorsExpanded());
    EXPECT_FALSE(A2ai->AncestorsExpanded());
}

TEST_F(ItemTree, RowTopsCountShownRowsAtThePitchLessTheScrolledRows)
{
    struct Case {
        bool GridLines;
        int TopRow;
        std::vector<int> Tops;  // A, A1, A1a, A2, B, B2
    };
    // The pitch is 17 with grid lines and 16 without. The top row moves every row up by TopRow
    // pitches, so with top row 2 A sits at 0 - 2 * 17 = -34 and A1a, the third shown row, lands at
    // 0.
    const Case cases[] = {
        {true, 0, {0, 17, 34, 51, 68, 85}},
        {false, 0, {0, 16, 32, 48, 64, 80}},
        {true, 2, {-34, -17, 0, 17, 34, 51}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "grid lines " << c.GridLines << ", top row " << c.TopRow);
        View.GridLines = c.GridLines;
        View.TopRow = c.TopRow;
        const TCustomPropertyItem* shown[] = {A, A1, A1a, A2, B, B2};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(shown[i]->GetRowTop(), c.Tops[i]) << shown[i]->GetCaption();
        // Hidden items, items under a hidden or collapsed parent: not shown, whatever the scroll.
        for (const TCustomPropertyItem* item : {A1b, A2a, A2ai, B1, B1a})
            EXPECT_EQ(item->GetRowTop(), -1) << item->GetCaption();
    }
    // A hidden item keeps its place in the absolute order.
    EXPECT_EQ(B1->GetAbsoluteIndex(), 8);
    // The grid lines and top row of the last case are still set, and the expected value below
    // depends on them.
    A2->SetExpanded(true);
    EXPECT_EQ(A2ai->GetRowTop(), 51);  // top row 2: A2 at 17, A2a at 34, A2ai at 51
}

TEST_F(ItemTree, RowsAreFoundByPositionAndByNeighbour)
{
    EXPECT_EQ(VisibleRowCount(View.Categories()), 6);  // A, A1, A1a, A2, B, B2
    struct Hit {
        int Y;
        int TopRow;
        TCustomPropertyItem* Row;
    };
    // Rows are 17 apart, and a row covers its top pixel up to the pixel before the next row. So y
    // 16 is still A, y 17 is A1, y 101 (5 * 17 + 16) is the last row B2, and y 102 is past every
    // row. With top row 2, y 0 is the third shown row A1a and y -34 reaches back to A, while one
    // pixel higher finds nothing.
    const Hit hits[] = {{0, 0, A},        {16, 0, A},  {17, 0, A1}, {101, 0, B2},     {102, 0, nullptr},
                        {-1, 0, nullptr}, {0, 2, A1a}, {-34, 2, A}, {-35, 2, nullptr}};
    for (const Hit& hit : hits) {
        SCOPED_TRACE(::testing::Message() << "y " << hit.Y << ", top row " << hit.TopRow);
        EXPECT_EQ(RowAt(View.Categories(), hit.Y, 17, hit.TopRow), hit.Row);
    }
    // NextRow passes over whatever is not shown. Below A1a comes A2, because hidden A1b is
    // skipped, and below A2 comes B, because A2 is collapsed. A2a is not shown itself and has no
    // next row.
    const std::pair<TCustomPropertyItem*, TCustomPropertyItem*> below[] = {{A, A1}, {A1a, A2},     {A2, B},
                                                                           {B, B2}, {B2, nullptr}, {A2a, nullptr}};
    for (const auto& [item, next] : below)
        EXPECT_EQ(NextRow(item), next) << item->GetCaption();
    // PreviousRow mirrors this: above A2 is A1a, above B is A2, and the first row has nothing
    // above it.
    const std::pair<TCustomPropertyItem*, TCustomPropertyItem*> above[] = {{A, nullptr}, {A2, A1a}, {B, A2}, {B2, B}};
    for (const auto& [item, previous] : above)
        EXPECT_EQ(PreviousRow(item), previous) << item->GetCaption();
    // Expanding A2 brings its subtree into the shown rows, and the neighbours change with no other
    // call.
    A2->SetExpanded(true);
    EXPECT_EQ(NextRow(A2), A2a);
    EXPECT_EQ(PreviousRow(B), A2ai);
}

TEST_F(ItemTree, CellRectanglesByPart)
{
    View.TopRow = 0;  // A1 at 17, 16 high; splitter 100, width 300, suffix 60
    A1->SetShowPreview(true);
    A1->SetShowSuffix(true);
    struct Row {
        int Part;
        TRect Expected;
    };
    // Parts are passed as plain ints, and the empty entries are parts that give A1 no rectangle.
    // The row spans y 17 to 33 and x 0 to 300. The value side starts at 101, one pixel past the
    // splitter at 100. With both preview and suffix shown, it splits into 101..130, 130..240 and
    // the last 60 pixels, 240..300.
    const Row withBoth[] = {
        {0, {0, 17, 300, 33}},
        {1, {}},
        {2, {14, 17, 300, 33}},
        {3, {0, 17, 14, 33}},
        {4, {}},
        {5, {101, 17, 130, 33}},
        {6, {100, 17, 101, 33}},
        {7, {240, 17, 300, 33}},
        {8, {130, 17, 240, 33}},
        {9, {101, 17, 300, 33}},
        {10, {}},
    };
    for (const Row& row : withBoth) {
        SCOPED_TRACE(row.Part);
        EXPECT_EQ(A1->GetCellRect(row.Part), row.Expected);
    }
    // With both turned off, their rectangles go away and the value text takes the whole value
    // side, 101..300.
    A1->SetShowPreview(false);
    A1->SetShowSuffix(false);
    EXPECT_EQ(A1->GetCellRect(ipPreviewBox), TRect{});
    EXPECT_EQ(A1->GetCellRect(ipSuffixCell), TRect{});
    EXPECT_EQ(A1->GetCellRect(ipValueText), (TRect{101, 17, 300, 33}));
    // A1a is one level deeper, so its margin and indent end at 28, which is 14 past A1's 0..14.
    EXPECT_EQ(A1a->GetCellRect(ipMarginAndIndent), (TRect{0, 34, 28, 50}));
    EXPECT_EQ(A->GetCellRect(ipValueCell), TRect{});  // category rows have no value cell
    EXPECT_EQ(A2a->GetCellRect(ipRow), TRect{});  // not shown

    // Preview and suffix count only for textual rows.
    TCustomPropertyItem* plain = B->GetItems()->Add(Plain, "Plain", "");
    // The plain row under B is asked for a preview and a suffix anyway. Its value cell still
    // starts at 101, but it gets no preview, suffix or value text rectangle.
    plain->SetShowPreview(true);
    plain->SetShowSuffix(true);
    EXPECT_EQ(plain->GetCellRect(ipPreviewBox), TRect{});
    EXPECT_EQ(plain->GetCellRect(ipSuffixCell), TRect{});
    EXPECT_EQ(plain->GetCellRect(ipValueText), TRect{});
    EXPECT_EQ(plain->GetCellRect(ipValueCell).left, 101);
}

// One writer to try. It holds a name for the trace, the action run on a fresh leaf, and the report
// kinds the grid must hear, in order. An empty list means the writer must report nothing.
struct KindRow {
    const char* Name;
    std::function<void(TCustomPropertyItem*)> Action;
    std::vector<int> Kinds;
};

TEST_F(ItemTree, EveryWriterReportsItsKindsUpToTheGrid)
{
    // The font and suffix list used by the actions below outlive the whole loop. The font gets its
    // own name so that it differs from an item's default font.
    TFont other;
    other.SetName("Other");
    TStringList suffixes;
    suffixes.Add("m");
    // Repeated writes show whether a writer reports only a real change. The second
    // SetExpanded(false) and the second SetEmptyValue("none") add nothing, while emptying the
    // value afterwards reports again. CollapseLocked sets the expand lock first and then expects
    // no report at all.
    const KindRow rows[] = {
        {"Caption", [](auto* i) { i->SetCaption("New"); }, {0}},
        {"Color", [](auto* i) { i->SetColor(clRed); }, {0, 6}},
        {"Font", [&](auto* i) { i->SetFont(&other); }, {0}},
        {"FontChange", [](auto* i) { i->GetFont()->SetSize(12); }, {0}},
        {"ImageIndex", [](auto* i) { i->SetImageIndex(3); }, {0}},
        {"ValueFont", [&](auto* i) { i->SetValueFont(&other); }, {0, 6}},
        {"ValueFontChange", [](auto* i) { i->GetValueFont()->SetColor(clRed); }, {0}},
        {"Enabled", [](auto* i) { i->SetEnabled(false); }, {3}},
        {"Collapse", [](auto* i) { i->SetExpanded(false); }, {1}},
        {"ExpandUnchanged", [](auto* i) { i->SetExpanded(true); }, {}},
        {"CollapseCollapsed", [](auto* i) { i->SetExpanded(false), i->SetExpanded(false); }, {1}},
        {"CollapseLocked", [](auto* i) { i->SetExpandLock(true), i->SetExpanded(false); }, {}},
        {"ReadOnly", [](auto* i) { i->SetReadOnly(true); }, {6}},
        {"ShowPreview", [](auto* i) { i->SetShowPreview(true); }, {6}},
        {"ShowSuffix", [](auto* i) { i->SetShowSuffix(true); }, {6}},
        {"ShowSuffixUnchanged", [](auto* i) { i->SetShowSuffix(false); }, {}},
        {"EmptyValue", [](auto* i) { i->SetEmptyValue("none"), i->SetEmptyValue("none"); }, {6}},
        {"EmptyValueEmptied", [](auto* i) { i->SetEmptyValue("none"), i->SetEmptyValue(""); }, {6, 6}},
        {"SuffixValue", [](auto* i) { i->SetSuffixValue("m"); }, {9}},
        {"Visible", [](auto* i) { i->SetVisible(false); }, {14}},
        {"Value", [](auto* i) { i->SetValue("v"); }, {7}},
        {"AsString", [](auto* i) { i->SetAsString("v"); }, {7}},
        {"AsInteger", [](auto* i) { i->SetAsInteger(3); }, {7}},
        {"AsFloat", [](auto* i) { i->SetAsFloat(2.5); }, {7}},
        {"AsBoolean", [](auto* i) { i->SetAsBoolean(true); }, {7}},
        {"PlainStores",
         [&](auto* i) {
             i->SetSuffixes(suffixes);
             i->SetHelpContext(5);
             i->SetMapXML("x");
             i->SetTagString("t");
             i->SetSuffixStyle(ssDropDownList);
             i->SetExpandLock(true);
             i->SetMapProperty("Width");
         },
         {}},
    };
    for (const KindRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // Each row gets its own view and a leaf two lists below the category, so every report has
        // to climb through two parent lists to reach the grid. The log is cleared after setup so
        // that only the action's reports are compared.
        FakeView view;
        TCustomPropertyItem* category = view.Categories()->Add(Textual, "Cat", "");
        TCustomPropertyItem* item = AddTo(AddTo(category, "Mid"), "Leaf");  // two lists below the top
        view.Reports.clear();
        row.Action(item);
        std::vector<int> kinds;
        // Every report that reaches the grid here carries index -1, even for an item two levels
        // deep.
        for (const Report& r : view.Reports) {
            EXPECT_EQ(r.Index, -1);
            kinds.push_back(r.Kind);
        }
        EXPECT_EQ(kinds, row.Kinds);
    }
}

TEST(ItemReports, NothingIsReportedWithoutAGridOrWhileAnItemIsRead)
{
    // A list whose owner is no grid: its callback never hears of its items.
    TPropertyItems loose(nullptr);
    std::vector<int> heard;
    // Records every kind its callback receives. An empty record after the writes and the delete
    // proves that nothing was heard.
    struct Ear {
        std::vector<int>* Heard;
        void Hear(TObject*, TCustomPropertyItem*, int, std::uint8_t kind) { Heard->push_back(kind); }
    } ear{&heard};
    loose.OnItemChange = TItemChangeEvent(&ear, &Ear::Hear);
    TCustomPropertyItem* item = loose.Add(Textual, "Loose", "value");
    item->SetCaption("x");
    item->SetValue("y");
    // Deleting the item also takes it out of the loose list, which leaves a count of 0.
    delete item;
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(loose.GetCount(), 0);

    FakeView view;
    TCustomPropertyItem* read = view.Categories()->Add(Textual, "Read", "");
    view.Reports.clear();
    // Writes between BeginLoading and EndLoading must stay silent. The single report after
    // EndLoading shows that reporting resumes.
    BeginLoading(*read);
    read->SetCaption("x");
    read->SetValue("y");
    read->SetVisible(false);
    EndLoading(*read);
    EXPECT_TRUE(view.Reports.empty());
    read->SetCaption("z");
    EXPECT_EQ(view.Reports.size(), 1u);
}

TEST_F(ItemTree, FreeingReportsWhileTheItemIsWholeAndLeavesTheList)
{
    std::vector<std::string> seen;
    // Only destroy reports are recorded. Each one captures the caption, child count, font name and
    // whether the item still reaches this view at that moment.
    View.OnReport = [&](TCustomPropertyItem* item, int kind) {
        if (kind != icDestroying)
            return;
        // The item, its fonts, its children and its way up to the grid are all still there.
        seen.push_back(item->GetCaption() + "/" + std::to_string(item->GetCount()) + "/" + item->GetFont()->GetName() +
                       "/" + (item->GetView() == &View ? "view" : "none"));
    };
    (void)A2->GetEditor();
    delete A2;
    // The item first, then its children as Clear frees them (depth first), each while its parent is whole.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"A2/1/DejaVu Sans/view", "A2ai/0/DejaVu Sans/view", "A2a/0/DejaVu Sans/view"}));
    // After the delete A keeps only A1, three items leave the walk (11 down to 8), and B moves
    // from index 7 to 4.
    EXPECT_EQ(A->GetCount(), 1);
    EXPECT_EQ(View.Categories()->GetAbsoluteCount(), 8);
    EXPECT_EQ(B->GetAbsoluteIndex(), 4);
}

TEST_F(ItemTree, ClearFreesEachItemAfterItsChildrenInOrder)
{
    View.Categories()->Clear();
    // Children are reported before their parent, and siblings in list order, so A1a and A1b come
    // before A1, and all of A's subtree comes before B's.
    EXPECT_EQ(Captions(View.Reports, icDestroying),
              (std::vector<std::string>{"A1a", "A1b", "A1", "A2ai", "A2a", "A2", "A", "B1a", "B1", "B2", "B"}));
    EXPECT_EQ(View.Categories()->GetCount(), 0);
    EXPECT_EQ(View.Categories()->GetAbsoluteCount(), 0);
    // A Clear of the top list must tell the grid at least once that the list changed.
    EXPECT_GE(View.ListChanges, 1);
}

TEST_F(ItemTree, WritingASlotPutsTheItemThereAndFreesTheOneItTakesThePlaceOf)
{
    // Freed lists the items the write must free, compared without regard to order. Order is every
    // caption in pre-order afterwards.
    struct Case {
        const char* Name;
        std::function<void()> Write;
        std::vector<std::string> Freed;
        std::vector<std::string> Order;  // captions in pre-order afterwards
    };
    // If the new item comes from inside the replaced subtree, as A1a does from A1, only the rest
    // of that subtree is freed. If it comes from another list, as B2 does, it leaves that list.
    // Writing the item that is already there frees nothing.
    const Case cases[] = {
        {"AnItemMadeElsewhere",
         [this] {
             // An item made with no owner and no list. Only the slot write puts it into A's list.
             auto* made = new TTextualItem(nullptr);
             made->SetCaption("New");
             A->GetItems()->SetItem(0, made);
         },
         {"A1", "A1a", "A1b"},
         {"A", "New", "A2", "A2a", "A2ai", "B", "B1", "B1a", "B2"}},
        {"AnItemOfAnotherList",
         [this] { A->GetItems()->SetItem(1, B2); },
         {"A2", "A2ai", "A2a"},
         {"A", "A1", "A1a", "A1b", "B2", "B", "B1", "B1a"}},
        {"AnItemOfTheSameList",
         [this] { A->GetItems()->SetItem(0, A2); },
         {"A1", "A1a", "A1b"},
         {"A", "A2", "A2a", "A2ai", "B", "B1", "B1a", "B2"}},
        {"AChildOfTheItemItReplaces",
         [this] { A->GetItems()->SetItem(0, A1a); },
         {"A1", "A1b"},
         {"A", "A1a", "A2", "A2a", "A2ai", "B", "B1", "B1a", "B2"}},
        {"TheItemAlreadyThere",
         [this] { A->GetItems()->SetItem(0, A1); },
         {},
         {"A", "A1", "A1a", "A1b", "A2", "A2a", "A2ai", "B", "B1", "B1a", "B2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from a cleared tree that SetUp rebuilds, and SetUp also clears the
        // reports and the list change count, so no case sees another's results.
        View.Categories()->Clear();
        SetUp();
        c.Write();
        std::vector<std::string> freed = Captions(View.Reports, icDestroying);
        // Both sides are sorted because this check covers which items are freed, not the order.
        std::sort(freed.begin(), freed.end());
        std::vector<std::string> expected = c.Freed;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(freed, expected);
        std::vector<std::string> order;
        for (int i = 0; i < View.Categories()->GetAbsoluteCount(); ++i) {
            const TCustomPropertyItem* item = View.Categories()->GetAbsoluteItem(i);
            order.push_back(item->GetCaption());
            // IndexOf and GetIndex must agree for every item, so a moved item's stored index
            // follows it to its new place.
            EXPECT_EQ(item->GetOwningList()->IndexOf(item), item->GetIndex());
        }
        EXPECT_EQ(order, c.Order);
        // A write that frees nothing must leave the list change count at 0.
        if (c.Freed.empty()) {
            EXPECT_EQ(View.ListChanges, 0);
        } else {
            EXPECT_GE(View.ListChanges, 1) << "the rows moved: the grid repaints";
        }
    }
}

TEST_F(ItemTree, ASlotTakesNoItemThatWouldHoldItselfAndNoneAtAll)
{
    const auto all = All();
    // A has two items, so 2 is past its end. None of these refused writes leaves a report or moves
    // an item, as the checks below show.
    EXPECT_THROW(A->GetItems()->SetItem(2, B), EListError);
    EXPECT_THROW(A->GetItems()->SetItem(-1, B), EListError);
    EXPECT_THROW(A->GetItems()->SetItem(0, nullptr), EListError);
    // A cannot go under A1, because A1 is already A's child. Putting A1 in its own list would make
    // A1 its own child.
    EXPECT_THROW(A1->GetItems()->SetItem(0, A), EListError) << "its own grandparent";
    EXPECT_THROW(A1->GetItems()->SetItem(0, A1), EListError) << "itself";
    EXPECT_TRUE(View.Reports.empty());
    for (int i = 0; i < static_cast<int>(all.size()); ++i)
        EXPECT_EQ(View.Categories()->GetAbsoluteItem(i), all[static_cast<std::size_t>(i)]);
}

TEST(ItemAdd, CategoryRowsAreBoldGreyAndReadOnlyAndRowsTakeTheGridsLook)
{
    FakeView view;
    // The grid's colour is set before any row exists, so the test shows whether Add passes that
    // colour on to new rows.
    view.Color = clCream;
    TCustomPropertyItem* category = view.Categories()->Add(Textual, "General", "");
    // Each Add counts as one list change at the grid, whether it is made on the top list or on a
    // child list.
    EXPECT_EQ(view.ListChanges, 1);
    EXPECT_EQ(category->GetCaption(), "General");
    EXPECT_TRUE(category->GetReadOnly());
    EXPECT_TRUE(category->GetFont()->GetStyle().Contains(fsBold));
    EXPECT_EQ(category->GetFont()->GetColor(), clGrayText);
    EXPECT_EQ(category->GetFont()->GetName(), "DejaVu Sans");
    EXPECT_EQ(category->GetValueFont()->GetName(), "DejaVu Sans");
    EXPECT_EQ(category->GetValueFont()->GetColor(), clBlack);
    EXPECT_EQ(category->GetColor(), clCream);
    EXPECT_EQ(category->GetValue(), "");

    TCustomPropertyItem* row = category->GetItems()->Add(Textual, "Width", "640");
    EXPECT_EQ(view.ListChanges, 2);  // a child list's change reaches the grid too
    EXPECT_FALSE(row->GetReadOnly());
    EXPECT_FALSE(row->GetFont()->GetStyle().Contains(fsBold));
    EXPECT_EQ(row->GetFont()->GetColor(), clBlack);
    EXPECT_EQ(row->GetValue(), "640");
    EXPECT_EQ(row->GetColor(), clCream);

    // Item defaults, before the grid gives its own.
    TPropertyItems loose(nullptr);
    TCustomPropertyItem* item = loose.Add(Plain, "Loose", "");
    EXPECT_EQ(item->GetColor(), clWindow);
    EXPECT_TRUE(item->GetEnabled());
    EXPECT_TRUE(item->GetExpanded());
    EXPECT_TRUE(item->GetVisible());
    EXPECT_EQ(item->GetImageIndex(), -1);
    EXPECT_TRUE(item->GetReadOnly());  // level 0, as every category row
    EXPECT_EQ(item->GetSuffixStyle(), ssDropDown);
}

TEST(ItemAssign, CopiesTheRowThroughItsWritersWithTheirReports)
{
    FakeView view;
    TCustomPropertyItem* category = view.Categories()->Add(Textual, "Cat", "");
    TCustomPropertyItem* source = AddTo(category, "Source");
    source->SetEmptyValue("none");
    source->SetEnabled(false);
    source->SetImageIndex(4);
    source->SetReadOnly(true);
    source->GetSuffixes()->Add("mm");
    source->SetSuffixValue("mm");
    source->SetValue("12");
    source->GetValueFont()->SetSize(14);
    source->SetHelpContext(9);  // not copied
    TCustomPropertyItem* target = AddTo(category, "Target");
    view.Reports.clear();

    // Assign goes through the target's writers, so the reports below are the ones each property
    // would give if it were set by hand.
    target->Assign(source);
    EXPECT_EQ(target->GetCaption(), "Source");
    EXPECT_EQ(target->GetEmptyValue(), "none");
    EXPECT_FALSE(target->GetEnabled());
    EXPECT_EQ(target->GetImageIndex(), 4);
    EXPECT_TRUE(target->GetReadOnly());
    EXPECT_EQ(target->GetSuffixes()->GetText(), source->GetSuffixes()->GetText());
    // GetFullText joins the value and the suffix, so "12" and "mm" give "12mm".
    EXPECT_EQ(target->GetFullText(), "12mm");
    EXPECT_EQ(target->GetValueFont()->GetSize(), 14);
    EXPECT_EQ(target->GetHelpContext(), 0);
    std::vector<int> kinds;
    for (const Report& r : view.Reports)
        kinds.push_back(r.Kind);
    // Caption, EmptyValue, Enabled, Font, ImageIndex, ReadOnly, SuffixValue, Value, ValueFont.
    EXPECT_EQ(kinds, (std::vector<int>{0, 6, 3, 0, 0, 6, 9, 7, 0, 6}));
    // Assigning a list rather than an item is refused with EConvertError.
    EXPECT_THROW(target->Assign(view.Categories()), EConvertError);
}

TEST(TextualItems, HoldTextAndReadNumbersFromIt)
{
    FakeView view;
    auto* item = static_cast<TTextualItem*>(AddTo(view.Categories()->Add(Textual, "Cat", ""), "Row"));
    item->SetAsInteger(42);
    EXPECT_EQ(item->GetValue(), "42");
    EXPECT_EQ(item->GetAsInteger(), 42);
    item->SetAsFloat(2.5);
    EXPECT_EQ(item->GetAsString(), "2.5");
    EXPECT_DOUBLE_EQ(item->GetAsFloat(), 2.5);
    item->SetValue("not a number");
    // Text that is not a number reads as 0, 0.0 and false rather than throwing.
    EXPECT_EQ(item->GetAsInteger(), 0);
    EXPECT_DOUBLE_EQ(item->GetAsFloat(), 0.0);
    EXPECT_FALSE(item->GetAsBoolean());

    // The decimal separator is global, so the whole format settings are saved and put back
    // afterwards; otherwise the comma would leak into later tests. Reading "2,5" back as 2.5 shows
    // that reads use the same separator as writes.
    const TFormatSettings saved = FormatSettings();
    FormatSettings().DecimalSeparator = ',';
    item->SetAsFloat(2.5);
    EXPECT_EQ(item->GetValue(), "2,5");
    EXPECT_DOUBLE_EQ(item->GetAsFloat(), 2.5);
    FormatSettings() = saved;

    EXPECT_TRUE(item->CanEdit());
    EXPECT_TRUE(item->HasPreview());
    EXPECT_NE(dynamic_cast<TTextualItemDisplay*>(item->GetDisplay()), nullptr);
    TPropertyItems loose(nullptr);
    EXPECT_EQ(dynamic_cast<TTextualItemDisplay*>(loose.Add(Plain, "p", "")->GetDisplay()), nullptr);
}

TEST(TextualItems, EditorsAreMadeWhenAskedForAndMakeNoWindowWhileHidden)
{
    FakeView view;
    // The widget count before any row exists. It must be the same at the end, which shows that no
    // hidden editor part made a widget.
    const int widgets = QApplication::allWidgets().size();
    TCustomPropertyItem* category = view.Categories()->Add(Textual, "Cat", "");
    // 51 rows with no editor asked for leave the category owning no components.
    for (int i = 0; i < 51; ++i)
        category->GetItems()->Add(Textual, "Row " + std::to_string(i), "value");
    EXPECT_EQ(category->GetComponentCount(), 0) << "no editor until one is asked for";

    auto* item = static_cast<TTextualItem*>(category->GetItems()->GetItem(3));
    // The password char is set before the editor exists, and the new editor must pick it up.
    item->SetPasswordChar(u'*');
    auto* editor = dynamic_cast<TTextualEditor*>(item->GetEditor());
    ASSERT_NE(editor, nullptr);
    // The editor is owned by the item that made it, not by the category.
    EXPECT_EQ(editor->GetOwner(), item);
    EXPECT_EQ(editor->GetPasswordChar(), u'*');
    EXPECT_FALSE(editor->GetVisible());
    TComboBoxEditor* suffix = item->GetSuffixEditor();
    EXPECT_FALSE(suffix->GetVisible());
    EXPECT_NE(dynamic_cast<TPopupList*>(suffix->GetPopup()), nullptr);
    EXPECT_FALSE(suffix->GetPopup()->GetVisible());
    EXPECT_NE(dynamic_cast<TDropDownButton*>(suffix->GetButton()), nullptr);
    EXPECT_FALSE(editor->HandleAllocated());
    EXPECT_FALSE(suffix->HandleAllocated());
    EXPECT_FALSE(suffix->GetPopup()->HandleAllocated());
    EXPECT_EQ(QApplication::allWidgets().size(), widgets);
    TPropertyItems loose(nullptr);
    // A plain row has no editor at all.
    EXPECT_EQ(loose.Add(Plain, "no editor", "")->GetEditor(), nullptr);
}

}  // namespace
