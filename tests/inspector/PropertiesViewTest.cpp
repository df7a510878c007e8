// The grid shown on the offscreen platform, driven through the queue: rows under points, the splitter,
// keys over hidden and collapsed rows, the expand box, double clicks, the wheel, what it paints, what its
// writers repaint, the input its rows' displays get, focus, events, and rows freed under it.

#include "GridTestSupport.h"

#include "toolkit/Forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace ovrel::inspector;
using namespace ovrel::inspector::testing;
using namespace ovrel::toolkit;
namespace ui = ovrel::ui;

namespace {

// A tree of three levels, with a hidden row and collapsed rows:
//   A: A1, A2 (hidden), A3 (collapsed: A3a), A4: A4a, A4b: A4b1
//   B: B1, B2
//   C (collapsed): C1
class GridTest : public ShownGrid {
public:
    GridTest()
    {
        // Rows are added in the order Shown() lists them, so a row's position in that list is its
        // row index on screen; hiding and folding come only after every row exists.
        A = Add(nullptr, "A");
        A1 = Add(A, "A1");
        A2 = Add(A, "A2");
        A3 = Add(A, "A3");
        A3a = Add(A3, "A3a");
        A4 = Add(A, "A4");
        A4a = Add(A4, "A4a");
        A4b = Add(A4, "A4b");
        A4b1 = Add(A4b, "A4b1");
        B = Add(nullptr, "B");
        B1 = Add(B, "B1");
        B2 = Add(B, "B2");
        C = Add(nullptr, "C");
        C1 = Add(C, "C1");
        // A2 keeps its place in A's list but gets no row, and folding A3 and C hides A3a and C1,
        // which leaves eleven rows shown.
        A2->SetVisible(false);
        A3->SetExpanded(false);
        C->SetExpanded(false);
    }

    // Read only, as the application's rows: the keys and clicks stay with the grid, no editor opens.
    TCustomPropertyItem* Add(TCustomPropertyItem* parent, const std::string& caption)
    {
        // A row without a parent goes into the grid's category list, and any other row goes into
        // its parent's list.
        TPropertyItems* list = parent != nullptr ? parent->GetItems() : Grid->GetCategories();
        // Categories get an empty value and other rows get "v" plus their caption, so A1 paints
        // "vA1" in its value cell.
        TCustomPropertyItem* item =
            list->Add(TPropertyItemClass::Of<TTextualItem>(), caption, parent != nullptr ? "v" + caption : "");
        item->SetReadOnly(true);
        return item;
    }
    /// The rows shown, top to bottom.
    std::vector<TCustomPropertyItem*> Shown() const { return {A, A1, A3, A4, A4a, A4b, A4b1, B, B1, B2, C}; }
    // Gives the index into Shown() of the row at the top of the client, which is the unit the
    // tables below use for scroll positions.
    int Top() const { return Grid->GetTopRow(); }
    void ScrollTo(int row)
    {
        // Pumping before setting the position lets queued messages be handled first, and pumping
        // after it lets the scroll take effect before the caller reads Top().
        Pump();
        Grid->GetVertScrollBar()->SetPosition(row);
        Pump();
    }

    // These are set once by the constructor and read by the tables through pointers to members, so
    // a table can name a row before it exists.
    TCustomPropertyItem *A, *A1, *A2, *A3, *A3a, *A4, *A4a, *A4b, *A4b1, *B, *B1, *B2, *C, *C1;
};

// Tests compare names rather than pointers, so a failure prints readable captions, with "none" for
// a null item.
std::string Name(const TCustomPropertyItem* item) { return item != nullptr ? item->GetCaption() : "none"; }

// ---- Rows under points ------------------------------------------------------------------------------------

TEST_F(GridTest, TheRowUnderAPointIsTheRowWhoseTopIsThere)
{
    Show();  // 98 pixels of client: five rows of 17, six of 16
    // Both option sets are checked at two scroll positions, because the pitch and the row tops
    // depend on both.
    for (bool lines : {true, false}) {
        for (int top : {0, 3}) {
            SCOPED_TRACE(::testing::Message() << (lines ? "grid lines" : "no lines") << ", scrolled " << top);
            // poGrid draws a one-pixel line under each row, so the pitch is 17 with it and 16
            // without it; poEnterSelectNext goes along with it only to keep the other options as
            // they were.
            Grid->SetOptions(lines ? TPropertyViewOptions{poGrid, poEnterSelectNext} : TPropertyViewOptions{});
            ScrollTo(top);
            ASSERT_EQ(Top(), top);
            const int pitch = lines ? 17 : 16;
            const std::vector<TCustomPropertyItem*> rows = Shown();
            for (std::size_t i = 0; i < rows.size(); ++i) {
                SCOPED_TRACE(Name(rows[i]));
                // Rows above the view get negative tops: with lines and scrolled to 3, A (index 0)
                // is at (0-3)*17 = -51, and A4a (index 4) is at 17.
                const int y = (static_cast<int>(i) - top) * pitch;
                EXPECT_EQ(rows[i]->GetRowTop(), y);
                EXPECT_EQ(Grid->ItemAtPoint({50, y}), rows[i]);
                EXPECT_EQ(Grid->ItemAtPoint({50, y + pitch - 1}), rows[i]);  // its grid line included
            }
            // The first pixel below the eleventh row, for example 11*16 = 176 with no lines and no
            // scroll, belongs to no row.
            EXPECT_EQ(Grid->ItemAtPoint({50, (11 - top) * pitch}), nullptr);
            // Rows that are hidden, or sit under a folded parent, report -1 as their top.
            for (TCustomPropertyItem* hidden : {A2, A3a, C1})
                EXPECT_EQ(hidden->GetRowTop(), -1);
        }
    }
}

// ---- The splitter -----------------------------------------------------------------------------------------

TEST_F(GridTest, TheSplitterHasAFloorAndRepaintsOnlyForANewValue)
{
    // Each entry pairs the value that is written with the value that is read back; 14 is the
    // floor.
    const struct {
        int Value;
        int Stored;
    } rows[] = {{10, 14}, {14, 14}, {-3, 14}, {15, 15}, {150, 150}};
    for (const auto& row : rows) {
        // Values below the floor, negative ones included, are stored as 14, while 15 and 150 are
        // stored as written.
        Grid->SetSplitterPosition(row.Value);
        EXPECT_EQ(Grid->GetSplitterPosition(), row.Stored) << row.Value;
    }
    // After the window exists, writing the value already stored invalidates nothing, and a new
    // value invalidates the whole client.
    Show();
    Grid->SetSplitterPosition(150);
    EXPECT_TRUE(Invalidated.empty());
    Grid->SetSplitterPosition(151);
    EXPECT_TRUE(WasInvalidated(Grid->GetClientRect()));
}

TEST_F(GridTest, APositionSetBeforeTheWindowOrByTheUserIsKeptWhenTheWindowIsMade)
{
    // The position is set before Show, while the window does not yet exist.
    Grid->SetSplitterPosition(120);
    Show();
    EXPECT_EQ(Grid->GetSplitterPosition(), 120);
    // The position survives the window being made again.
    Grid->SetBorderStyle(TBorderStyle::bsNone);  // makes the window again
    Pump();
    EXPECT_EQ(Grid->GetSplitterPosition(), 120);
}

TEST_F(GridTest, WithoutAPositionTheSplitterStartsAtHalfTheClientPlusSeven)
{
    // With the static edge the client is 298 wide, so the default is 149 + 7 = 156.
    Show(300, 100);
    EXPECT_EQ(Grid->GetSplitterPosition(), 298 / 2 + 7);  // the static edge takes a pixel each side
    // Without the border the client is the full 300 wide, so the default becomes 150 + 7 = 157.
    Grid->SetBorderStyle(TBorderStyle::bsNone);
    Pump();
    EXPECT_EQ(Grid->GetSplitterPosition(), 300 / 2 + 7);
    // Dragged by the user, it stays when the window is made again.
    const int s = Grid->GetSplitterPosition();
    // The press is posted at the splitter's current x, converted to screen coordinates, which
    // begins a drag from exactly where the splitter sits.
    ui::PostMouseInput(ui::WM_LBUTTONDOWN, Grid->ClientToScreen({s, 50}));
    Mouse(ui::WM_MOUSEMOVE, {200, 50});
    Mouse(ui::WM_LBUTTONUP, {200, 50});
    // Going back to bsSingle would give 156 again if the position had not been kept; the dragged
    // 200 stays.
    Grid->SetBorderStyle(TBorderStyle::bsSingle);
    Pump();
    EXPECT_EQ(Grid->GetSplitterPosition(), 200);
}

TEST_F(GridTest, DraggingTheSplitterMovesItWithTheSplitCursorAndSelectsNothing)
{
    // With the splitter at 100, the table shows that the drag zone runs from x 98 to 102, two
    // pixels on each side.
    Grid->SetSplitterPosition(100);
    Show();
    Grid->SelectItem(B);
    const struct {
        int X;
        bool Zone;
    } zone[] = {{97, false}, {98, true}, {100, true}, {102, true}, {103, false}};
    for (const auto& z : zone) {
        Mouse(ui::WM_MOUSEMOVE, {z.X, 20});
        EXPECT_EQ(Grid->GetCursor(), z.Zone ? crHSplit : crDefault) << z.X;
    }
    // A press inside the zone starts a drag rather than selecting the row under it, here A1 at y
    // 20.
    Mouse(ui::WM_LBUTTONDOWN, {101, 20});
    Mouse(ui::WM_MOUSEMOVE, {160, 60});
    // The splitter follows the pointer's x directly, with no offset from the one-pixel gap between
    // the press at 101 and the splitter at 100.
    EXPECT_EQ(Grid->GetSplitterPosition(), 160);
    EXPECT_EQ(Grid->GetCursor(), crHSplit);
    Mouse(ui::WM_MOUSEMOVE, {3, 60});  // the floor holds while dragging
    EXPECT_EQ(Grid->GetSplitterPosition(), 14);
    Mouse(ui::WM_MOUSEMOVE, {130, 60});
    Mouse(ui::WM_LBUTTONUP, {130, 60});
    EXPECT_EQ(Grid->GetSplitterPosition(), 130);
    // B is still selected, because the press at y 20 over A1 went to the splitter.
    EXPECT_EQ(Grid->GetSelectedItem(), B);
    Mouse(ui::WM_MOUSEMOVE, {200, 60});  // the drag is over
    EXPECT_EQ(Grid->GetSplitterPosition(), 130);
    EXPECT_EQ(Grid->GetCursor(), crDefault);
}

// ---- Keys -------------------------------------------------------------------------------------------------

TEST_F(GridTest, NavigationKeysPassOverHiddenAndCollapsedRowsAndScrollTheSelectionIntoView)
{
    Show();  // five whole rows
    // From and To are pointers to fixture fields, read through this when the loop runs.
    struct Row {
        const char* Name;
        TCustomPropertyItem* GridTest::*From;
        int FromTop;
        ui::WORD Key;
        TCustomPropertyItem* GridTest::*To;
        int Top;
    };
    // With five whole rows of 17 in 98 pixels, the view holds rows top to top+4; for example, Down
    // from A4a (index 4) to A4b (index 5, top 85, bottom 102) scrolls the top from 0 to 1, and End
    // scrolls to 11 - 5 = 6.
    const Row rows[] = {
        {"DownPassesOverAHiddenRow", &GridTest::A1, 0, ui::VK_DOWN, &GridTest::A3, 0},
        {"DownPassesOverCollapsedChildren", &GridTest::A3, 0, ui::VK_DOWN, &GridTest::A4, 0},
        {"DownEntersExpandedChildren", &GridTest::A4, 0, ui::VK_DOWN, &GridTest::A4a, 0},
        {"DownLeavesTheDeepestRowForTheNextCategory", &GridTest::A4b1, 3, ui::VK_DOWN, &GridTest::B, 3},
        {"DownOnTheLastRowDoesNothing", &GridTest::C, 6, ui::VK_DOWN, &GridTest::C, 6},
        {"UpPassesOverAHiddenRow", &GridTest::A3, 0, ui::VK_UP, &GridTest::A1, 0},
        {"UpFromACategoryToTheDeepestRowAbove", &GridTest::B, 3, ui::VK_UP, &GridTest::A4b1, 3},
        {"UpOnTheFirstRowDoesNothing", &GridTest::A, 0, ui::VK_UP, &GridTest::A, 0},
        {"DownBelowTheViewScrollsOneLine", &GridTest::A4a, 0, ui::VK_DOWN, &GridTest::A4b, 1},
        {"UpAboveTheViewScrollsOneLine", &GridTest::A4, 3, ui::VK_UP, &GridTest::A3, 2},
        {"DownFromARowScrolledAwayBringsItsNeighbourBack", &GridTest::A1, 5, ui::VK_DOWN, &GridTest::A3, 2},
        {"HomeSelectsTheFirstRowAndScrollsToIt", &GridTest::B2, 6, ui::VK_HOME, &GridTest::A, 0},
        {"EndSelectsTheLastRowShownNotItsCollapsedChild", &GridTest::A, 0, ui::VK_END, &GridTest::C, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // Selecting before scrolling keeps the starting top at FromTop even when the selection is
        // out of view, as in the case where A1 is selected with the view scrolled to 5.
        Grid->SelectItem(this->*row.From);
        ScrollTo(row.FromTop);
        ASSERT_EQ(Top(), row.FromTop);
        Key(row.Key);
        EXPECT_EQ(Name(Grid->GetSelectedItem()), Name(this->*row.To));
        EXPECT_EQ(Top(), row.Top);
        // The new selection must lie wholly in the client, 17 being the pitch that makes the five
        // whole rows.
        const int rowTop = Grid->GetSelectedItem()->GetRowTop();
        EXPECT_GE(rowTop, 0);
        EXPECT_LE(rowTop + 17, Grid->GetClientHeight());
    }
}

TEST_F(GridTest, DownAndEnterFromARowTakenAwayAboveItGoToTheNextRowShown)
{
    Show();
    // TakeAway hides the selected row through one of its ancestors, so the key starts from a row
    // that no longer has a place on screen.
    struct Case {
        const char* Name;
        TCustomPropertyItem* GridTest::*Selected;
        std::function<void(GridTest&)> TakeAway;
        ui::WORD Key;
        TCustomPropertyItem* GridTest::*To;
    };
    const Case cases[] = {
        {"ParentFolded", &GridTest::A4a, [](GridTest& t) { t.A4->SetExpanded(false); }, ui::VK_DOWN, &GridTest::B},
        {"GrandparentHidden", &GridTest::A4b1, [](GridTest& t) { t.A4->SetVisible(false); }, ui::VK_DOWN, &GridTest::B},
        {"CategoryFolded", &GridTest::A1, [](GridTest& t) { t.A->SetExpanded(false); }, ui::VK_DOWN, &GridTest::B},
        {"EnterAfterTheParentFolded", &GridTest::A4a, [](GridTest& t) { t.A4->SetExpanded(false); }, ui::VK_RETURN,
         &GridTest::B},
        {"LastCategoryFolded", &GridTest::B1, [](GridTest& t) { t.B->SetExpanded(false); }, ui::VK_DOWN, &GridTest::C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Grid->SelectItem(this->*c.Selected);
        // The ancestor is folded or hidden after the selection is made, and the pump lets the grid
        // lay its rows out again before the key arrives.
        c.TakeAway(*this);
        Pump();
        Key(c.Key);
        EXPECT_EQ(Name(Grid->GetSelectedItem()), Name(this->*c.To));
        // The row reached must be one that is shown.
        EXPECT_NE(Grid->GetSelectedItem()->GetRowTop(), -1);
        // Every ancestor a case changes is restored, so each case starts from the tree the
        // constructor built.
        for (TCustomPropertyItem* row : {A, A4, B})
            row->SetExpanded(true);
        A4->SetVisible(true);
        Pump();
    }
    // Nothing shown after it: nothing moves.
    Grid->SelectItem(C1);
    Key(ui::VK_DOWN);
    EXPECT_EQ(Grid->GetSelectedItem(), C1);
}

TEST_F(GridTest, PlusAndMinusExpandAndCollapseTheSelectedRowAndKeysWithoutSelectionMoveNothing)
{
    Show();
    // With nothing selected, Down and Enter select nothing.
    Key(ui::VK_DOWN);
    Key(ui::VK_RETURN);
    EXPECT_EQ(Grid->GetSelectedItem(), nullptr);
    Grid->SelectItem(A3);
    // Plus unfolds A3, so the Down that follows enters its child A3a.
    Key(ui::VK_OEM_PLUS);
    EXPECT_TRUE(A3->GetExpanded());
    Key(ui::VK_DOWN);
    EXPECT_EQ(Grid->GetSelectedItem(), A3a);
    Grid->SelectItem(A);
    // Minus on a category folds the whole category, so Down from A skips all of A's rows and lands
    // on B.
    Key(ui::VK_OEM_MINUS);
    EXPECT_FALSE(A->GetExpanded());
    Key(ui::VK_DOWN);
    EXPECT_EQ(Grid->GetSelectedItem(), B);
    // Enter moves to the next row with poEnterSelectNext, and stays without it.
    Key(ui::VK_RETURN);
    EXPECT_EQ(Grid->GetSelectedItem(), B1);
    // The options no longer include poEnterSelectNext, so Enter leaves the selection on B1.
    Grid->SetOptions({poGrid});
    Key(ui::VK_RETURN);
    EXPECT_EQ(Grid->GetSelectedItem(), B1);
}

// ---- Expand box and double click --------------------------------------------------------------------------

TEST_F(GridTest, ClicksInTheExpandBoxAndDoubleClicksRightOfItToggleTheRow)
{
    // Setting the splitter to 150 puts x 200 in the value cell and x 40 in the caption cell.
    Grid->SetSplitterPosition(150);
    Show(300, 200);
    struct Row {
        const char* Name;
        bool Double;
        TCustomPropertyItem* GridTest::*Item;
        int X;
        bool Toggled;
        int Expands;  // OnExpand reports
    };
    // The expand box of a level-one row covers x 7 but not x 14; a category's box starts at x 1; a
    // level-two row's box is indented to cover x 20 but not x 7.
    const Row rows[] = {
        {"ClickLevelOneInTheBox", false, &GridTest::A3, 7, true, 1},
        {"ClickLevelOneOnTheBoxEdge", false, &GridTest::A3, 14, false, 0},
        {"ClickLevelOneRightOfTheBox", false, &GridTest::A3, 40, false, 0},
        {"ClickCategoryInTheBox", false, &GridTest::C, 1, true, 1},
        {"ClickLevelTwoInItsIndentedBox", false, &GridTest::A4b, 20, true, 1},
        {"ClickLevelTwoLeftOfItsBox", false, &GridTest::A4b, 7, false, 0},
        {"ClickRowWithoutChildren", false, &GridTest::A1, 7, false, 0},
        {"DoubleOnTheCaption", true, &GridTest::A3, 40, true, 1},
        {"DoubleOnTheValue", true, &GridTest::A4, 200, true, 1},
        {"DoubleInTheBoxTwiceOver", true, &GridTest::A3, 7, false, 2},  // each press toggles, the double click not
        {"DoubleLevelTwoOverItsBox", true, &GridTest::A4b, 20, false, 2},
        {"DoubleRowWithoutChildren", true, &GridTest::A1, 40, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TCustomPropertyItem* item = this->*row.Item;
        const bool before = item->GetExpanded();
        int expands = 0;
        // The counter lives in the loop body and is handed to OnExpand as an object and member
        // pair.
        struct Counter {
            int* Count;
            void Expand(TObject*, TCustomPropertyItem*) { ++*Count; }
        } counter{&expands};
        Grid->OnExpand = TItemNotifyEvent(&counter, &Counter::Expand);
        // Eight pixels below the row's top lands mid-row.
        const TPoint at{row.X, item->GetRowTop() + 8};
        if (row.Double)
            DoubleClick(at);
        else
            Click(at);
        // The event is cleared before the counter goes out of scope at the end of the iteration,
        // so the grid never holds a handler for a dead counter.
        Grid->OnExpand = {};
        // Every click selects the row, whether it lands in the box, on the caption or on the
        // value.
        EXPECT_EQ(Grid->GetSelectedItem(), item);
        EXPECT_EQ(item->GetExpanded(), row.Toggled ? !before : before);
        EXPECT_EQ(expands, row.Expands);
        // Restoring the row's state lets later rows that use the same item start from the state
        // the constructor gave it.
        item->SetExpanded(before);
    }
}

// ---- Wheel and scrolling ----------------------------------------------------------------------------------

TEST_F(GridTest, TheWheelScrollsOneRowOrFourWithCtrl)
{
    Show();  // at most six rows down
    const struct {
        const char* Name;
        int Start;
        int Delta;
        ui::UINT Modifiers;
        int Expected;
    } rows[] = {
        {"DownOne", 0, -120, 0, 1},
        {"UpOne", 3, 120, 0, 2},
        {"DownFourWithCtrl", 0, -120, ui::MOD_CONTROL, 4},
        {"UpFourWithCtrl", 5, 120, ui::MOD_CONTROL, 1},
        {"StopsAtTheEnd", 5, -120, ui::MOD_CONTROL, 6},
        {"StopsAtTheTop", 0, 120, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ScrollTo(row.Start);
        std::vector<int> scrolls;
        struct Sink {
            std::vector<int>* Scrolls;
            void Scroll(TObject*, int position) { Scrolls->push_back(position); }
        } sink{&scrolls};
        // The handler records each scroll position the grid reports.
        Grid->OnVerticalScroll = TScrollEvent(&sink, &Sink::Scroll);
        Mouse(ui::WM_MOUSEWHEEL, {50, 50}, row.Modifiers, row.Delta);
        // The event is cleared while the sink is still alive.
        Grid->OnVerticalScroll = {};
        EXPECT_EQ(Top(), row.Expected);
        // Reports are checked only when the top moved; when it moved, exactly one report with the
        // new top is expected.
        if (row.Expected != row.Start) {
            EXPECT_EQ(scrolls, std::vector<int>{row.Expected});
        }
        // The row at y 0 must be the row whose index in Shown() is the new top.
        EXPECT_EQ(Grid->ItemAtPoint({50, 0}), Shown()[static_cast<std::size_t>(row.Expected)]);
    }
}

TEST_F(GridTest, ACollapseWhileScrolledDownBringsTheRowsBack)
{
    Show();
    // The view starts at the last top, 6, with the scroll bar shown.
    ScrollTo(6);
    ASSERT_EQ(Top(), 6);
    ASSERT_TRUE(Grid->GetVertScrollBar()->GetVisible());
    A->SetExpanded(false);  // five rows left: A, B, B1, B2, C
    Pump();
    // Five rows of 17 take 85 of the 98 pixels, so the view goes back to the top and the scroll
    // bar goes away.
    EXPECT_EQ(Top(), 0);
    EXPECT_EQ(A->GetRowTop(), 0);
    EXPECT_EQ(Grid->ItemAtPoint({50, 5}), A);
    EXPECT_FALSE(Grid->GetVertScrollBar()->GetVisible());
    // What shows is the first rows: A's category background at the top, C's caption on the fifth row.
    EXPECT_EQ(Pixel(200, 2), Resolved(clBtnFace));
    // C is the fifth row, at 4 * 17 = 68, and its caption begins right of the 17-pixel margin.
    EXPECT_TRUE(HasInk({17, 4 * 17, 40, 4 * 17 + 16}, Resolved(clBtnFace)));
}

// ---- Painting ---------------------------------------------------------------------------------------------

TEST_F(GridTest, PaintsCaptionsValuesGridLinesTheSplitLineAndTheSelection)
{
    // Each of these three colours is a distinct pure colour, so a sampled pixel shows which
    // setting painted it.
    const TColor grid = static_cast<TColor>(ui::RGB(200, 0, 0));
    const TColor margin = static_cast<TColor>(ui::RGB(0, 200, 0));
    const TColor selection = static_cast<TColor>(ui::RGB(0, 0, 200));
    Grid->SetGridColor(grid);
    Grid->SetMarginColor(margin);
    Grid->SetSelectionColor(selection);
    Grid->SetSplitterPosition(100);
    // Non-category rows get a white background, which tells their cells apart from the window
    // colour below the last row.
    for (TCustomPropertyItem* row : Shown())
        if (row->GetLevel() > 0)
            row->SetColor(clWhite);
    // A height of 220 lets all eleven rows (11 * 17 = 187) fit without scrolling.
    Show(300, 220);
    Grid->SelectItem(A1);
    Pump();
    const TColor window = Resolved(clWindow);
    // A category row: its caption across the row in the categories colour, the margin in the margin colour.
    EXPECT_EQ(Pixel(12, 8), margin);
    EXPECT_EQ(Pixel(250, 2), Resolved(clBtnFace));
    EXPECT_TRUE(HasInk({17, 0, 40, 16}, Resolved(clBtnFace)));
    // The grid line under each row, in the margin colour over the margin and the grid colour after it.
    for (int line : {16, 33, 50}) {
        EXPECT_EQ(Pixel(5, line), margin) << line;
        EXPECT_EQ(Pixel(150, line), grid) << line;
    }
    // The selected row: the caption cell in the selection colour with the text, the split line, the value.
    EXPECT_EQ(Pixel(90, 20), selection);
    EXPECT_TRUE(HasInk({17, 17, 60, 33}, selection));
    // The split line at x 100 is drawn in the grid colour.
    EXPECT_EQ(Pixel(100, 25), grid);
    // The value cell starts past the split line and is painted in the item's colour even on the
    // selected row.
    EXPECT_EQ(Pixel(104, 18), clWhite);
    EXPECT_TRUE(HasInk({104, 17, 140, 33}, clWhite));  // "vA1"
    // An unselected row: the caption on the item's colour.
    EXPECT_EQ(Pixel(90, 2 * 17 + 3), clWhite);
    EXPECT_TRUE(HasInk({17, 34, 60, 50}, clWhite));
    // Below the last row the grid's colour.
    EXPECT_EQ(Pixel(150, 11 * 17 + 5), window);
    // Below the last row, the margin column too is painted in the window colour and not in the
    // margin colour.
    EXPECT_EQ(Pixel(5, 11 * 17 + 5), window);

    // Without grid lines the rows follow each other directly.
    Grid->SetOptions({poEnterSelectNext});
    Pump();
    // Without lines, y 16 is the first pixel of A1's white row and no longer a grid line.
    EXPECT_EQ(Pixel(150, 16), clWhite);
    EXPECT_EQ(A1->GetRowTop(), 16);
}

TEST_F(GridTest, WritersRepaintWhatTheyChange)
{
    Show();
    ui::RECT client = Grid->GetClientRect();
    struct Row {
        const char* Name;
        std::function<void()> Write;
        bool Repaints;
    };
    // The image list has no owner, and it is unset at the end so the grid keeps no pointer to it
    // once it is destroyed.
    TImageList images(nullptr);
    const Row rows[] = {
        {"Options", [&] { Grid->SetOptions({poGrid}); }, true},
        {"RowHeight", [&] { Grid->SetRowHeight(18); }, true},
        {"SuffixWidth", [&] { Grid->SetSuffixWidth(40); }, true},
        {"GridColor", [&] { Grid->SetGridColor(clRed); }, true},
        {"CategoriesColor", [&] { Grid->SetCategoriesColor(clRed); }, true},
        {"MarginColor", [&] { Grid->SetMarginColor(clRed); }, true},
        {"Style", [&] { Grid->SetStyle(psWhidbey); }, true},
        {"EnableVisualStyles", [&] { Grid->SetEnableVisualStyles(true); }, true},
        {"Images", [&] { Grid->SetImages(&images); }, true},
        {"TheSameImages", [&] { Grid->SetImages(&images); }, false},
        {"SelectionColorOnlyStores", [&] { Grid->SetSelectionColor(clRed); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // Pumping first and then clearing leaves only the invalidation made by this write.
        Pump();
        Invalidated.clear();
        row.Write();
        EXPECT_EQ(WasInvalidated(client), row.Repaints);
    }
    Grid->SetImages(nullptr);
}

TEST_F(GridTest, ItemChangesRepaintTheirPartOfTheRowAndRaiseTheEvents)
{
    // With the splitter at 100, the value cell starts at x 101.
    Grid->SetSplitterPosition(100);
    Show(300, 200);
    const int w = Grid->GetClientWidth();
    const int top = B1->GetRowTop();
    std::vector<std::string> events;
    struct Sink {
        std::vector<std::string>* Events;
        void Change(TObject*, TCustomPropertyItem* item, const std::string& value)
        {
            Events->push_back("change " + item->GetCaption() + " " + value);
        }
        void Select(TObject*, TCustomPropertyItem* item) { Events->push_back("select " + item->GetCaption()); }
        void Expand(TObject*, TCustomPropertyItem* item) { Events->push_back("expand " + item->GetCaption()); }
    } sink{&events};
    // The sink logs each event as a line of text, so the test can check both the order and the
    // arguments.
    Grid->OnChange = TChangeEvent(&sink, &Sink::Change);
    Grid->OnSelectItem = TItemNotifyEvent(&sink, &Sink::Select);
    Grid->OnExpand = TItemNotifyEvent(&sink, &Sink::Expand);

    // A new value invalidates only the value cell, from 101 to the right edge over the row's 16
    // pixels, and not the whole row.
    B1->SetValue("new");
    EXPECT_TRUE(WasInvalidated({101, top, w, top + 16}));
    EXPECT_FALSE(WasInvalidated({0, top, w, top + 16}));
    Invalidated.clear();
    // Setting the caption, here to the text it already has, invalidates the whole row.
    B1->SetCaption("B1");
    EXPECT_TRUE(WasInvalidated({0, top, w, top + 16}));
    // The click on the caption cell selects B1, which raises the select event.
    Click({50, top + 5});
    A3->SetExpanded(true);
    // SetValue raises the change event and SetCaption adds nothing to the log.
    EXPECT_EQ(events, (std::vector<std::string>{"change B1 new", "select B1", "expand A3"}));
    Grid->OnChange = {};
    Grid->OnSelectItem = {};
    Grid->OnExpand = {};
}

// ---- Input for the rows' displays -------------------------------------------------------------------------

class RecordingDisplay;

// A row whose display records the input the grid hands it. Like the check-box rows, whose displays take
// the input, it opens no editor over its value cell.
class RecordingItem : public TTextualItem {
public:
    using TTextualItem::TTextualItem;
    bool CanEdit() const override { return false; }
    TItemDisplayClass GetDisplayClass() const override;
    // Make points this at the fixture's log; the display writes through it, so it must be set
    // before any input reaches the row.
    std::vector<std::string>* Log = nullptr;
};

// Each handler logs its event with the row's caption and the coordinates or key it was given.
class RecordingDisplay : public TTextualItemDisplay {
public:
    using TTextualItemDisplay::TTextualItemDisplay;
    void MouseDown(TMouseButton, TShiftState, int x, int y) override { Write("down", x, y); }
    void MouseMove(TShiftState, int x, int y) override { Write("move", x, y); }
    void MouseUp(TMouseButton, TShiftState, int x, int y) override { Write("up", x, y); }
    void MouseLeave() override { Write("leave"); }
    // The key is logged as its number, so VK_SPACE appears as 32 and VK_SHIFT as 16.
    void KeyDown(std::uint16_t& key, TShiftState) override { Write("key", key); }

private:
    // A value of -1 marks a part that is left out: a move logs "move R1 4,3", a key logs "key R1
    // 32" and a leave logs "leave R1".
    void Write(const std::string& what, int a = -1, int b = -1)
    {
        std::string entry = what + " " + GetItem()->GetCaption();
        if (a >= 0) {
            entry += ' ';
            entry += std::to_string(a);
        }
        if (b >= 0) {
            entry += ',';
            entry += std::to_string(b);
        }
        // The cast holds because only RecordingItem names this display class.
        auto* item = static_cast<RecordingItem*>(GetItem());
        item->Log->push_back(entry);
    }
};

// This is defined after RecordingDisplay is complete, so Of can use the full type.
TItemDisplayClass RecordingItem::GetDisplayClass() const { return TItemDisplayClass::Of<RecordingDisplay>(); }

// The fixture builds one category with three rows under it, so Cat is at top 0 and R1, R2 and R3
// are at 17, 34 and 51.
class DisplayInputTest : public ShownGrid {
protected:
    DisplayInputTest()
    {
        Grid->SetSplitterPosition(100);
        // The category is made by Make as well, so it too is a RecordingItem that logs to the same
        // list.
        TCustomPropertyItem* category = Make(Grid->GetCategories(), "Cat");
        R1 = Make(category->GetItems(), "R1");
        R2 = Make(category->GetItems(), "R2");
        R3 = Make(category->GetItems(), "R3");
        Show(300, 120);
    }
    TCustomPropertyItem* Make(TPropertyItems* list, const std::string& caption)
    {
        auto* item = static_cast<RecordingItem*>(list->Add(TPropertyItemClass::Of<RecordingItem>(), caption, "x"));
        item->Log = &Log;
        return item;
    }
    // A point of a row's value cell, relative to the cell.
    TPoint InValue(TCustomPropertyItem* item, int x, int y) const { return {101 + x, item->GetRowTop() + y}; }

    // Every row logs here, so the order of entries shows which row heard what and when.
    std::vector<std::string> Log;
    TCustomPropertyItem* R1 = nullptr;
    TCustomPropertyItem* R2 = nullptr;
    TCustomPropertyItem* R3 = nullptr;
};

TEST_F(DisplayInputTest, TheValueCellTakesPressMoveAndReleaseRelativeToItsCorner)
{
    // A move over the value cell reaches the display even before any press.
    Mouse(ui::WM_MOUSEMOVE, InValue(R1, 4, 3));
    Mouse(ui::WM_LBUTTONDOWN, InValue(R1, 10, 5));
    Mouse(ui::WM_MOUSEMOVE, InValue(R1, 20, 6));
    Mouse(ui::WM_LBUTTONUP, InValue(R1, 20, 6));
    // Coordinates arrive relative to the cell's corner, exactly as InValue built them.
    EXPECT_EQ(Log, (std::vector<std::string>{"move R1 4,3", "down R1 10,5", "move R1 20,6", "up R1 20,6"}));
    EXPECT_EQ(Grid->GetSelectedItem(), R1);
    // The caption cell is no value cell: the press selects and the row's display hears of leaving.
    Log.clear();
    // Moving from R1's value cell to R2's caption cell tells R1 that the pointer has left.
    Mouse(ui::WM_MOUSEMOVE, {50, R2->GetRowTop() + 5});
    Click({50, R2->GetRowTop() + 5});
    EXPECT_EQ(Grid->GetSelectedItem(), R2);
    // The click on the caption cell reaches no display.
    EXPECT_EQ(Log, (std::vector<std::string>{"leave R1"}));
}

TEST_F(DisplayInputTest, AReleaseGoesOnlyToTheRowThatGotThePressAndOnlyOverItsCell)
{
    // R2, being read only, takes no value input at all.
    R2->SetReadOnly(true);
    Mouse(ui::WM_LBUTTONDOWN, InValue(R1, 10, 5));
    Mouse(ui::WM_MOUSEMOVE, InValue(R2, 10, 5));
    Mouse(ui::WM_LBUTTONUP, InValue(R2, 10, 5));
    // The release over R2 reaches neither R1, because it is not over R1's cell, nor R2, because R2
    // is read only and was never pressed.
    EXPECT_EQ(Log, std::vector<std::string>{"down R1 10,5"});
    Log.clear();
    Mouse(ui::WM_LBUTTONDOWN, InValue(R1, 10, 5));
    Mouse(ui::WM_MOUSEMOVE, InValue(R3, 10, 5));
    Mouse(ui::WM_MOUSEMOVE, InValue(R1, 12, 5));
    Mouse(ui::WM_LBUTTONUP, InValue(R1, 12, 5));
    // While R1 is held, the other rows still hear moves and leaves as the pointer passes, but the
    // release goes to R1 only once the pointer is back over its cell.
    EXPECT_EQ(Log, (std::vector<std::string>{"down R1 10,5", "leave R2", "move R3 10,5", "leave R3", "move R1 12,5",
                                             "up R1 12,5"}));
    // A row made read only while it is pressed hears no release.
    Log.clear();
    Mouse(ui::WM_LBUTTONDOWN, InValue(R1, 12, 5));
    R1->SetReadOnly(true);
    Mouse(ui::WM_LBUTTONUP, InValue(R1, 12, 5));
    EXPECT_EQ(Log, std::vector<std::string>{"down R1 12,5"});
}

TEST_F(DisplayInputTest, ThePressedRowIsTheOneWhoseValueCellTookThePressAndRepaintsAtBothEnds)
{
    Click(InValue(R2, 10, 5));  // selected first: what the press repaints is then the pressed row's alone
    const int w = Grid->GetClientWidth();
    const TRect row{0, R2->GetRowTop(), w, R2->GetRowTop() + 16};
    Clock.Advance(1000);  // no double click
    Invalidated.clear();
    // The press marks R2 as pressed and invalidates its row.
    Mouse(ui::WM_LBUTTONDOWN, InValue(R2, 10, 5));
    EXPECT_EQ(Grid->GetPressedItem(), R2);
    EXPECT_TRUE(WasInvalidated(row));
    Invalidated.clear();
    Mouse(ui::WM_LBUTTONUP, InValue(R2, 10, 5));
    // The release clears the pressed row and invalidates its row again.
    EXPECT_EQ(Grid->GetPressedItem(), nullptr);
    EXPECT_TRUE(WasInvalidated(row));
    // A press on the caption cell presses no row.
    Mouse(ui::WM_LBUTTONDOWN, {50, R3->GetRowTop() + 5});
    EXPECT_EQ(Grid->GetPressedItem(), nullptr);
    Mouse(ui::WM_LBUTTONUP, {50, R3->GetRowTop() + 5});
}

TEST_F(DisplayInputTest, ReadOnlyAndDisabledRowsTakeNoValueInputAndNoKeys)
{
    // Only the editable row hears the press, the release and both keys; the read-only and disabled
    // rows hear none of them.
    const struct {
        const char* Name;
        bool ReadOnly;
        bool Enabled;
        std::vector<std::string> Expected;
    } rows[] = {
        {"Editable", false, true, {"down R1 10,5", "up R1 10,5", "key R1 32", "key R1 16"}},
        {"ReadOnly", true, true, {}},
        {"Disabled", false, false, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        R1->SetReadOnly(row.ReadOnly);
        R1->SetEnabled(row.Enabled);
        // Clearing the selection first makes each round's click select R1 afresh.
        Grid->SelectItem(nullptr);
        Log.clear();
        Click(InValue(R1, 10, 5));
        EXPECT_EQ(Grid->GetSelectedItem(), R1);  // selected all the same
        Key(ui::VK_SPACE);
        Key(ui::VK_SHIFT);
        // Moves and leaves depend on where the pointer was before, so only presses, releases and
        // keys are compared.
        std::erase_if(Log, [](const std::string& e) { return e.starts_with("move") || e.starts_with("leave"); });
        EXPECT_EQ(Log, row.Expected);
    }
}

TEST_F(DisplayInputTest, TheHotRowFollowsThePointerAndLeavesWithIt)
{
    Mouse(ui::WM_MOUSEMOVE, InValue(R1, 5, 5));
    EXPECT_EQ(Grid->GetHotItem(), R1);
    // The hot row also carries isHot in its state.
    EXPECT_TRUE(R1->GetState().Contains(isHot));
    Invalidated.clear();
    Mouse(ui::WM_MOUSEMOVE, InValue(R2, 5, 5));
    EXPECT_EQ(Grid->GetHotItem(), R2);
    EXPECT_FALSE(R1->GetState().Contains(isHot));
    const int w = Grid->GetClientWidth();
    // Moving the hot row from R1 to R2 invalidates exactly two areas, the old row and the new one.
    EXPECT_TRUE(WasInvalidated({0, R1->GetRowTop(), w, R1->GetRowTop() + 16}));
    EXPECT_TRUE(WasInvalidated({0, R2->GetRowTop(), w, R2->GetRowTop() + 16}));
    EXPECT_EQ(Invalidated.size(), 2u);
    Log.clear();
    ui::PostMouseInput(ui::WM_MOUSEMOVE, Form->ClientToScreen({5, 250}));  // off the grid, on the form
    Pump();
    EXPECT_EQ(Grid->GetHotItem(), nullptr);
    EXPECT_FALSE(R2->GetState().Contains(isHot));
    // Leaving the grid clears the hot row and tells its display that the pointer has left.
    EXPECT_EQ(Log, std::vector<std::string>{"leave R2"});
}

TEST_F(DisplayInputTest, RowsFreedUnderThePointerAreForgotten)
{
    Mouse(ui::WM_MOUSEMOVE, InValue(R2, 10, 5));
    Mouse(ui::WM_LBUTTONDOWN, InValue(R2, 10, 5));  // selected, hot and pressed
    ASSERT_EQ(Grid->GetSelectedItem(), R2);
    ASSERT_EQ(Grid->GetHotItem(), R2);
    // The item is freed directly, and the grid drops it as both the selected row and the hot row.
    delete R2;
    EXPECT_EQ(Grid->GetSelectedItem(), nullptr);
    EXPECT_EQ(Grid->GetHotItem(), nullptr);
    Mouse(ui::WM_MOUSEMOVE, InValue(R3, 10, 5));  // R3 has moved up into R2's place
    Mouse(ui::WM_LBUTTONUP, InValue(R3, 10, 5));
    EXPECT_EQ(Grid->GetHotItem(), R3);
    // After the delete, R3 sits two rows down, below Cat and R1.
    EXPECT_EQ(R3->GetRowTop(), 2 * 17);
    // With no selection, Up selects nothing.
    Key(ui::VK_UP);
    EXPECT_EQ(Grid->GetSelectedItem(), nullptr);
    Grid->SelectItem(R3);
    Key(ui::VK_UP);
    // From R3, Up reaches R1, because R2 is gone.
    EXPECT_EQ(Grid->GetSelectedItem(), R1);
    Pump();
    EXPECT_TRUE(HasInk({17, 2 * 17, 40, 2 * 17 + 16}, Resolved(clWindow)));  // R3's caption where R2 was
}

// ---- Focus ------------------------------------------------------------------------------------------------

class Focusable : public TCustomControl {
public:
    // A tab stop lets the control take focus, so focus can move between the grid, its child and
    // the form.
    explicit Focusable(TComponent* owner) : TCustomControl(owner) { SetTabStop(true); }
};

TEST_F(GridTest, FocusEntersAndLeavesTheGridWithItsChildrenAndRepaintsTheSelectedRow)
{
    // inside is owned by the form but parented to the grid, so focusing it keeps the focus within
    // the grid.
    auto* inside = new Focusable(Form.get());
    inside->SetParent(Grid);
    inside->SetBounds(250, 60, 20, 20);
    auto* outside = new Focusable(Form.get());
    outside->SetParent(Form.get());
    outside->SetBounds(10, 200, 50, 20);
    Show();
    Grid->SelectItem(A1);
    int enters = 0;
    int exits = 0;
    struct Counter {
        int* Enters;
        int* Exits;
        void Enter(TObject*) { ++*Enters; }
        void Exit(TObject*) { ++*Exits; }
    } counter{&enters, &exits};
    Grid->OnEnter = TNotifyEvent(&counter, &Counter::Enter);
    Grid->OnExit = TNotifyEvent(&counter, &Counter::Exit);
    const TRect row{0, A1->GetRowTop(), Grid->GetClientWidth(), A1->GetRowTop() + 16};
    // Focus moving into the grid's own child raises no exit.
    inside->SetFocus();
    EXPECT_EQ(exits, 0);
    Invalidated.clear();
    // Focus leaving for a control outside the grid raises exit once and invalidates the selected
    // row.
    outside->SetFocus();
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(WasInvalidated(row));
    Invalidated.clear();
    // Focus returning to the grid raises enter once and invalidates the selected row again.
    Grid->SetFocus();
    EXPECT_EQ(enters, 1);
    EXPECT_TRUE(WasInvalidated(row));
    Grid->OnEnter = {};
    Grid->OnExit = {};
}

}  // namespace
