// Views during menu tracking, with the menu loop played by hand: the key table and the done action it
// leaves, accelerators, hover and the submenu timers (one pop-up, never two), the scroll bands, the mouse
// on viewers, focus events and the toolbar loop. Pop-ups come from a fake factory; time from a manual clock.
#include "ViewsTestSupport.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/Services.h"
#include "toolbars/CaptionText.h"
#include "toolbars/PlatformSettings.h"
#include "toolkit/Forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ovrel::toolbars {
namespace {

using namespace ovrel::toolbars::testing;
using toolkit::TPoint;
using toolkit::TRect;

// A linear search that compares captions with their accelerator marks stripped. With no match it
// records a non-fatal failure and returns nullptr.
TTBItemViewer* ViewerNamed(const TTBView& view, const std::string& caption)
{
    for (int i = 0; i < view.GetViewerCount(); ++i) {
        if (StripAccelChars(view.GetViewer(i)->GetCaptionText()) == caption)
            return view.GetViewer(i);
    }
    ADD_FAILURE() << "no viewer " << caption;
    return nullptr;
}

// Gives an empty string when nothing is selected, so an open pop-up with no selection shows in a
// chain as a trailing ">".
std::string SelectedCaption(const TTBView& view)
{
    return view.GetSelected() != nullptr ? StripAccelChars(view.GetSelected()->GetCaptionText()) : std::string();
}

// The selections down the chain of open pop-ups: "File>Recent>Two".
std::string Chain(const TTBView& root)
{
    // Follows the open-viewer links from the root down. After Open(Bar, "File>Recent>") the result
    // is "File>Recent>".
    std::string out = SelectedCaption(root);
    for (const TTBView* view = root.GetOpenViewerView(); view != nullptr; view = view->GetOpenViewerView()) {
        out += '>';
        out += SelectedCaption(*view);
    }
    return out;
}

// Turns the root's done action into the short text the tables compare with. A non-zero Extra is
// rendered as " from a pop-up". An action not named in the switch gives "?".
std::string Done(const TTBView& root)
{
    const TMenuDoneAction& done = root.GetDoneAction();
    switch (done.Action) {
    case tbdaNone: return "none";
    case tbdaClose: return "close";
    case tbdaExecuteItem: {
        std::string out = "run ";
        out += StripAccelChars(done.Item->GetCaption());
        if (done.Extra != 0)
            out += " from a pop-up";
        return out;
    }
    case tbdaHelp: {
        std::string out = "help ";
        out += std::to_string(done.HelpContext);
        return out;
    }
    case tbdaSystemMenuKey: return "system key";
    }
    return "?";
}

// Returns the innermost open pop-up's view, or the root when nothing is open. This is where the
// key tests send their keys.
TTBView* Deepest(TTBView* root)
{
    TTBView* view = root;
    while (view->GetOpenViewerView() != nullptr)
        view = view->GetOpenViewerView();
    return view;
}

// The centre of the viewer's bounds is converted to screen coordinates through the window of the
// viewer's own view.
TPoint CentreOnScreen(const TTBItemViewer* viewer)
{
    const TRect& r = viewer->GetBoundsRect();
    return viewer->GetView()->GetWindow()->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

/// A form with a menu bar, a vertical toolbar and a context menu, each a view in the menu loop.
class MenuTracking : public ::testing::Test {
protected:
    // Builds three item trees. The bar holds File (Open, Save, a separator, Recent with help
    // context 7 holding One and Two, Exit), Edit (Undo, Copy) and Help with help context 5. The
    // side toolbar holds submenu X and Y. The context menu holds Cut, a Paste submenu and Delete.
    // Every view is put in the modal state used inside the menu loop and laid out before a test
    // starts.
    MenuTracking()
    {
        Form->SetBounds(0, 0, 800, 600);
        TTBCustomItem* file = AddSubmenu(BarItems.get(), "&File");
        AddChild(file, "&Open");
        Save = AddChild(file, "&Save");
        AddSeparator(file);
        TTBCustomItem* recent = AddSubmenu(file, "&Recent");
        recent->SetHelpContext(7);
        AddChild(recent, "&One");
        AddChild(recent, "&Two");
        AddChild(file, "E&xit");
        TTBCustomItem* edit = AddSubmenu(BarItems.get(), "&Edit");
        AddChild(edit, "&Undo");
        AddChild(edit, "&Copy");
        AddChild(BarItems.get(), "&Help")->SetHelpContext(5);

        TTBCustomItem* x = AddSubmenu(SideItems.get(), "X");
        AddChild(x, "X1");
        AddChild(x, "X2");
        AddChild(SideItems.get(), "Y");

        AddChild(ContextItems.get(), "Cut");
        AddChild(AddSubmenu(ContextItems.get(), "Paste"), "P1");
        AddChild(ContextItems.get(), "Delete");

        // The bar and the side toolbar sit in plain view windows. The context menu gets a fake
        // pop-up window and a TTBPopupView.
        Bar = MakeRootView<TTBView>(BarWindow, BarItems.get(), TRect{0, 0, 400, 24}, true);
        Bar->SetStyle(ViewStyleMenuBar);
        Side = MakeRootView<TTBView>(SideWindow, SideItems.get(), TRect{700, 100, 740, 300}, true);
        Side->SetOrientation(tbvoVertical);
        Context = MakeRootView<TTBPopupView>(ContextWindow, ContextItems.get(), TRect{300, 300, 400, 400}, false);
        Form->Show();
        for (TTBView* view : {Bar.get(), Side.get(), Context.get()}) {
            view->SetState(ViewStateModal);
            view->EnsureLayout();
        }
    }
    // The views are destroyed Bar, Side, Context, before the form that owns their windows and
    // before the item trees they show.
    ~MenuTracking() override
    {
        Bar.reset();
        Side.reset();
        Context.reset();
    }

    // The window is passed by reference so that the fixture's own pointer is set. The window's
    // View is pointed at the new view so paints go through it, and the caller owns the returned
    // view.
    template <class V>
    std::unique_ptr<TTBView> MakeRootView(TViewWindow*& window, TTBCustomItem* items, TRect bounds, bool toolbar)
    {
        window = toolbar ? new TViewWindow(Form.get()) : new TFakePopupWindow(Form.get());
        window->SetParent(Form.get());
        window->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
        auto view = std::unique_ptr<TTBView>(
            TTBView::CreateView(TTBViewClass::Of<V>(), nullptr, nullptr, items, window, toolbar, false, false));
        window->View = view.get();
        return view;
    }

    // Selects down a path, opening each pop-up on the way: "File>Recent>Two"; an empty last part opens the
    // pop-up with nothing selected in it.
    TTBView* Open(TTBView* root, const std::string& path)
    {
        // Splits the path on '>'. The first part selects in the root. Each later part first opens
        // the pop-up of the current selection and then selects in it. For "File>Recent>Two":
        // select File, open, select Recent, open, select Two, and return the view that shows Two.
        TTBView* view = root;
        std::size_t from = 0;
        for (bool first = true;; first = false) {
            // For the last part find gives npos, and substr with npos takes the rest of the
            // string.
            const std::size_t to = path.find('>', from);
            const std::string part = path.substr(from, to == std::string::npos ? std::string::npos : to - from);
            if (!first) {
                // A pop-up that fails to open is reported with the part that needed it.
                EXPECT_TRUE(view->OpenChildPopup(false)) << part;
                view = view->GetOpenViewerView();
            }
            if (!part.empty())
                view->Select(ViewerNamed(*view, part));
            if (to == std::string::npos)
                return view;
            from = to + 1;
        }
    }

    ItemPtr BarItems = MakeRoot();
    ItemPtr SideItems = MakeRoot();
    ItemPtr ContextItems = MakeRoot();
    TTBCustomItem* Save = nullptr;
    std::unique_ptr<toolkit::TForm> Form = std::make_unique<toolkit::TForm>(nullptr);
    TFakePopupFactory Factory{Form.get()};
    TViewWindow* BarWindow = nullptr;
    TViewWindow* SideWindow = nullptr;
    TViewWindow* ContextWindow = nullptr;
    std::unique_ptr<TTBView> Bar;
    std::unique_ptr<TTBView> Side;
    std::unique_ptr<TTBView> Context;
};

// ---- Keys -------------------------------------------------------------------------------------------------

enum class Which : std::uint8_t { MenuBar, VerticalToolbar, ContextMenu };

// One key case: the root view, the path Open selects first, the key with or without Shift, the
// expected chain afterwards and the expected done action.
struct KeyCase {
    const char* Name;
    Which Root;
    const char* Start;
    std::uint16_t Key;
    bool Shift;
    const char* After;
    const char* Done;
};

class MenuKeys : public MenuTracking, public ::testing::WithParamInterface<KeyCase> {};

// KeyDown takes the key by reference and sets it to 0 when it uses the key. The number of open
// pop-up windows must equal the number of '>' in the expected chain: "File>Recent>One" means 2.
// SelfCheck returns an empty string for each view whose state is consistent.
TEST_P(MenuKeys, MoveOpenCloseOrEndTheMenu)
{
    const KeyCase& row = GetParam();
    TTBView* root = row.Root == Which::MenuBar           ? Bar.get()
                    : row.Root == Which::VerticalToolbar ? Side.get()
                                                         : Context.get();
    Open(root, row.Start);
    std::uint16_t key = row.Key;
    // The key goes to the innermost open view, as the menu loop would send it.
    Deepest(root)->KeyDown(key, row.Shift ? toolkit::TShiftState{toolkit::ssShift} : toolkit::TShiftState{});
    EXPECT_EQ(key, 0) << "the key is used";
    EXPECT_EQ(Chain(*root), row.After);
    EXPECT_EQ(Done(*root), row.Done);
    const std::string after = row.After;
    EXPECT_EQ(OpenPopupWindows(*Form), static_cast<int>(std::count(after.begin(), after.end(), '>')));
    for (TTBView* view = root; view != nullptr; view = view->GetOpenViewerView())
        EXPECT_EQ(view->SelfCheck(), "");
}

using ui::VK_DOWN;
using ui::VK_END;
using ui::VK_ESCAPE;
using ui::VK_F1;
using ui::VK_F10;
using ui::VK_HOME;
using ui::VK_LEFT;
using ui::VK_MENU;
using ui::VK_RETURN;
using ui::VK_RIGHT;
using ui::VK_TAB;
using ui::VK_UP;

// Tab and Shift+Tab step over the separator and wrap. On a vertical toolbar both Left and Right
// open a submenu, while in a top-level context menu Left does nothing. F1 on Two finds help
// context 7 on its parent Recent, while Edit>Copy finds none up its parents. "from a pop-up"
// appears only for items run from inside a pop-up.
INSTANTIATE_TEST_SUITE_P(
    Rows, MenuKeys,
    ::testing::Values(
        KeyCase{"TabGoesToTheNext", Which::MenuBar, "File>Open", VK_TAB, false, "File>Save", "none"},
        KeyCase{"TabStepsOverTheSeparator", Which::MenuBar, "File>Save", VK_TAB, false, "File>Recent", "none"},
        KeyCase{"ShiftTabWrapsToTheLast", Which::MenuBar, "File>Open", VK_TAB, true, "File>Exit", "none"},
        KeyCase{"HomeSelectsTheFirst", Which::MenuBar, "File>Recent", VK_HOME, false, "File>Open", "none"},
        KeyCase{"EndSelectsTheLast", Which::MenuBar, "File>Open", VK_END, false, "File>Exit", "none"},
        KeyCase{"DownOnTheBarOpensWithTheFirstItem", Which::MenuBar, "File", VK_DOWN, false, "File>Open", "none"},
        KeyCase{"UpInAPopup", Which::MenuBar, "File>Save", VK_UP, false, "File>Open", "none"},
        KeyCase{"RightOpensASubmenu", Which::MenuBar, "File>Recent", VK_RIGHT, false, "File>Recent>One", "none"},
        KeyCase{"RightOnAPlainItemGoesAlongTheBar", Which::MenuBar, "File>Open", VK_RIGHT, false, "Edit>Undo", "none"},
        KeyCase{"LeftInAFirstPopupGoesAlongTheBar", Which::MenuBar, "Edit>Copy", VK_LEFT, false, "File>Open", "none"},
        KeyCase{"LeftInASubmenuClosesIt", Which::MenuBar, "File>Recent>Two", VK_LEFT, false, "File>Recent", "none"},
        KeyCase{"LeftOnTheBar", Which::MenuBar, "Edit", VK_LEFT, false, "File", "none"},
        KeyCase{"RightOnTheBarWraps", Which::MenuBar, "Help", VK_RIGHT, false, "File", "none"},
        KeyCase{"EscapeInASubmenuGoesBackOneLevel", Which::MenuBar, "File>Recent>Two", VK_ESCAPE, false, "File>Recent",
                "none"},
        KeyCase{"EscapeInAFirstPopupLeavesTheBarItemSelected", Which::MenuBar, "File>Save", VK_ESCAPE, false, "File",
                "none"},
        KeyCase{"EscapeOnTheBarEndsTheMenu", Which::MenuBar, "File", VK_ESCAPE, false, "File", "close"},
        KeyCase{"ReturnRunsAnItem", Which::MenuBar, "File>Save", VK_RETURN, false, "File>Save",
                "run Save from a pop-up"},
        KeyCase{"ReturnOpensASubmenu", Which::MenuBar, "File>Recent", VK_RETURN, false, "File>Recent>One", "none"},
        KeyCase{"ReturnOnAPlainBarItem", Which::MenuBar, "Help", VK_RETURN, false, "Help", "run Help"},
        KeyCase{"AltEndsTheMenu", Which::MenuBar, "File>Open", VK_MENU, false, "File>Open", "close"},
        KeyCase{"F10EndsTheMenu", Which::MenuBar, "File>Open", VK_F10, false, "File>Open", "close"},
        KeyCase{"F1TakesTheNearestHelpUpTheParents", Which::MenuBar, "File>Recent>Two", VK_F1, false, "File>Recent>Two",
                "help 7"},
        KeyCase{"F1WithoutAnyHelp", Which::MenuBar, "Edit>Copy", VK_F1, false, "Edit>Copy", "none"},
        KeyCase{"RightOpensFromAVerticalToolbar", Which::VerticalToolbar, "X", VK_RIGHT, false, "X>X1", "none"},
        KeyCase{"LeftOpensFromAVerticalToolbarToo", Which::VerticalToolbar, "X", VK_LEFT, false, "X>X1", "none"},
        KeyCase{"LeftInAVerticalToolbarsPopupGoesBack", Which::VerticalToolbar, "X>X2", VK_LEFT, false, "X", "none"},
        KeyCase{"DownInAVerticalToolbar", Which::VerticalToolbar, "X", VK_DOWN, false, "Y", "none"},
        KeyCase{"LeftInAContextMenuDoesNothing", Which::ContextMenu, "Cut", VK_LEFT, false, "Cut", "none"},
        KeyCase{"RightOnAPlainContextItemDoesNothing", Which::ContextMenu, "Cut", VK_RIGHT, false, "Cut", "none"},
        KeyCase{"RightOpensAContextSubmenu", Which::ContextMenu, "Paste", VK_RIGHT, false, "Paste>P1", "none"},
        KeyCase{"LeftInAContextSubmenuGoesBack", Which::ContextMenu, "Paste>P1", VK_LEFT, false, "Paste", "none"},
        KeyCase{"EscapeEndsAContextMenu", Which::ContextMenu, "Cut", VK_ESCAPE, false, "Cut", "close"}),
    [](const auto& row) { return std::string(row.param.Name); });

// No item in the File pop-up answers to Q, so the key is handed back unchanged and the selection
// stays.
TEST_F(MenuTracking, OtherKeysAreLeftAlone)
{
    Open(Bar.get(), "File>Open");
    std::uint16_t key = 'Q';
    Deepest(Bar.get())->KeyDown(key, {});
    EXPECT_EQ(key, 'Q');
    EXPECT_EQ(Chain(*Bar), "File>Open");
}

// ---- Accelerators -----------------------------------------------------------------------------------------

struct AccelCase {
    const char* Name;
    const char* From;
    char32_t Char;
    bool ExplicitOnly;
    const char* Found;
    bool Unique;
};

// Captions cover marked letters, unmarked first letters shared by two items, a leading space and a
// disabled marked item. A hidden item and an unselectable one are added, neither of which may
// match.
class Accelerators : public ::testing::TestWithParam<AccelCase> {
protected:
    Accelerators()
    {
        for (const char* caption : {"&New", "&Open", "&Save", "Save &As", "Print", "Preview", " Indented"})
            AddChild(Root.get(), caption);
        AddChild(Root.get(), "Ex&it")->SetEnabled(false);
        AddChild(Root.get(), "\xC3\x89&\xC3\xA9"
                             "clair");  // "É&éclair": the accelerator is é
        AddChild(Root.get(), "&Hidden")->SetVisible(false);
        AddStyled(Root.get(), "&Unselectable", 0, itsSelectable);
        View = MakeView(Root.get(), false);
    }
    ItemPtr Root = MakeRoot();
    std::unique_ptr<TTestView> View;
};

// An empty From searches from the start.
TEST_P(Accelerators, FindTheMarkedLetterElseAFirstLetter)
{
    const AccelCase& row = GetParam();
    const TTBItemViewer* from = *row.From != '\0' ? ViewerNamed(*View, row.From) : nullptr;
    // Starts as the opposite of the expected answer, so a pass proves FindAccelerator wrote it.
    bool unique = !row.Unique;
    const TTBItemViewer* found = View->FindAccelerator(from, row.Char, row.ExplicitOnly, unique);
    EXPECT_EQ(found != nullptr ? StripAccelChars(found->GetCaptionText()) : std::string(), row.Found);
    if (found != nullptr) {
        EXPECT_EQ(unique, row.Unique);
    }
}

// A mark matches whatever its case. Items without a mark also answer to their first letter, but
// then the match is not unique, and the search starts after From and wraps to the start. Ex&it has
// a mark, so its first letter E does not count. A disabled match is returned and reported as not
// unique.
INSTANTIATE_TEST_SUITE_P(
    Rows, Accelerators,
    ::testing::Values(AccelCase{"UniqueMark", "", U'o', false, "Open", true},
                      AccelCase{"CaseIgnored", "", U'O', false, "Open", true},
                      AccelCase{"MarkBeforeFirstLetters", "", U's', false, "Save", true},
                      AccelCase{"MarkAfterTheFirstLetter", "", U'a', false, "Save As", true},
                      AccelCase{"SharedFirstLetterFromTheStart", "", U'p', false, "Print", false},
                      AccelCase{"SharedFirstLetterAfterTheSelection", "Print", U'p', false, "Preview", false},
                      AccelCase{"SharedFirstLetterWraps", "Preview", U'p', false, "Print", false},
                      AccelCase{"CaptionsWithAMarkHaveNoFirstLetter", "", U'e', false, "", false},
                      AccelCase{"ExplicitOnlyIgnoresFirstLetters", "", U'p', true, "", false},
                      AccelCase{"ADisabledMatchIsOnlySelected", "", U'i', false, "Exit", false},
                      AccelCase{"FoldedPerCodePoint", "", U'\u00C9', false,
                                "\xC3\x89\xC3\xA9"
                                "clair",
                                true},
                      AccelCase{"SpaceIsNoFirstLetter", "", U' ', false, "", false},
                      AccelCase{"HiddenAndUnselectableItemsDoNotMatch", "", U'h', false, "", false},
                      AccelCase{"UnselectableMarkDoesNotMatch", "", U'u', false, "", false}),
    [](const auto& row) { return std::string(row.param.Name); });

// A separator is never chosen, and an item styled itsSkipWhenSelectingFirst is passed over while a
// later item can be chosen. When every candidate asks to be skipped the first one is chosen
// anyway, and a view with only a separator gives nullptr. A freshly made view selects nothing.
TEST(FirstSelectable, SkipsWhatAsksToBeSkippedUnlessNothingElseIsLeft)
{
    ItemPtr root = MakeRoot();
    AddSeparator(root.get());
    AddStyled(root.get(), "Skipped", itsSkipWhenSelectingFirst);
    AddChild(root.get(), "Taken");
    auto view = MakeView(root.get(), false);
    EXPECT_EQ(SelectedCaption(*view), "");
    EXPECT_EQ(view->FirstSelectable()->GetCaptionText(), "Taken");

    ItemPtr only = MakeRoot();
    AddStyled(only.get(), "One", itsSkipWhenSelectingFirst);
    AddStyled(only.get(), "Two", itsSkipWhenSelectingFirst);
    auto skipping = MakeView(only.get(), false);
    ASSERT_NE(skipping->FirstSelectable(), nullptr);  // a keyboard-opened menu still gets a selection
    EXPECT_EQ(skipping->FirstSelectable()->GetCaptionText(), "One");

    ItemPtr none = MakeRoot();
    AddSeparator(none.get());
    EXPECT_EQ(MakeView(none.get(), false)->FirstSelectable(), nullptr);
}

// Going backwards from nothing starts at the end and skips the trailing separator, giving "B".
// Going forwards from nothing gives "A".
TEST(NextSelectable, BackwardsFromNothingStartsAtTheLast)
{
    ItemPtr root = MakeRoot();
    AddChild(root.get(), "A");
    AddChild(root.get(), "B");
    AddSeparator(root.get());
    auto view = MakeView(root.get(), false);
    EXPECT_EQ(view->NextSelectable(nullptr, false)->GetCaptionText(), "B");
    EXPECT_EQ(view->NextSelectable(nullptr, true)->GetCaptionText(), "A");
    // The only selectable one is its own next.
    ItemPtr single = MakeRoot();
    AddChild(single.get(), "Only");
    auto one = MakeView(single.get(), false);
    // With one selectable viewer, stepping from it wraps back to itself.
    EXPECT_EQ(one->NextSelectable(one->GetViewer(0), true), one->GetViewer(0));
}

// ---- Submenus on timers -----------------------------------------------------------------------------------

class SubmenuTimers : public MenuTracking {
protected:
    // A manual clock is installed for the fixture's lifetime, so timers fire only when a test
    // advances it. Delay is the platform's menu show delay.
    ui::ManualClock Clock;
    ui::ScopedService<ui::IClock> ClockInstalled{ui::SetClock, Clock};
    const int Delay = GetMenuShowDelay();
};

// The open timer is not due at Delay - 1 and fires at exactly Delay. RunDueViewTimers returns how
// many timers fired.
TEST_F(SubmenuTimers, HoverOpensAfterTheDelayAndReturningInTimeKeepsTheSamePopup)
{
    TTBItemViewer* paste = ViewerNamed(*Context, "Paste");
    TTBItemViewer* cut = ViewerNamed(*Context, "Cut");
    Context->SetSelected(paste, true);
    EXPECT_TRUE(Context->IsTimerRunning(tiOpen));
    Clock.Advance(static_cast<std::uint64_t>(Delay) - 1);
    EXPECT_EQ(RunDueViewTimers(), 0);
    Clock.Advance(1);
    EXPECT_EQ(RunDueViewTimers(), 1);
    EXPECT_EQ(Factory.Openings.size(), 1u);
    EXPECT_FALSE(Context->IsTimerRunning(tiOpen));

    // Off to a plain item: the submenu stays open for now.
    Context->SetSelected(cut, true);
    // Selecting a plain item while a submenu is open starts the close timer instead of closing the
    // submenu.
    EXPECT_TRUE(Context->IsTimerRunning(tiClose));
    Clock.Advance(static_cast<std::uint64_t>(Delay) / 2);
    EXPECT_EQ(RunDueViewTimers(), 0);
    EXPECT_EQ(OpenPopupWindows(*Form), 1);

    // Back in time: nothing more happens, however long the mouse rests there.
    Context->SetSelected(paste, true);
    // Coming back to the opening item stops both timers, so the open submenu is kept rather than
    // opened a second time.
    EXPECT_FALSE(Context->IsTimerRunning(tiClose));
    EXPECT_FALSE(Context->IsTimerRunning(tiOpen));
    Clock.Advance(3 * static_cast<std::uint64_t>(Delay));
    EXPECT_EQ(RunDueViewTimers(), 0);
    EXPECT_EQ(Factory.Openings.size(), 1u);
    EXPECT_EQ(OpenPopupWindows(*Form), 1);
    EXPECT_EQ(Context->GetOpenViewer(), paste);

    // Off again and staying off: it closes after the delay.
    Context->SetSelected(cut, true);
    // A full Delay away from the item lets the close timer fire, which closes the pop-up and
    // leaves the view consistent.
    Clock.Advance(static_cast<std::uint64_t>(Delay));
    EXPECT_EQ(RunDueViewTimers(), 1);
    EXPECT_EQ(OpenPopupWindows(*Form), 0);
    EXPECT_EQ(Context->GetOpenViewer(), nullptr);
    EXPECT_EQ(Context->SelfCheck(), "");
}

// Paste's submenu is opened directly, so no open timer is involved.
TEST_F(SubmenuTimers, MovingIntoTheSubmenuKeepsItsItemHighlighted)
{
    TTBItemViewer* paste = ViewerNamed(*Context, "Paste");
    Context->Select(paste);
    ASSERT_TRUE(Context->OpenChildPopup(false));
    // On its way the mouse crossed a plain item, which started the close timer.
    Context->SetSelected(ViewerNamed(*Context, "Delete"), true);
    // Selecting "Delete" on the way started the close timer. Selecting P1 in the submenu puts the
    // selection in the parent back on Paste and stops that timer, so advancing well past Delay
    // closes nothing.
    TTBView* submenu = Context->GetOpenViewerView();
    submenu->SetSelected(ViewerNamed(*submenu, "P1"), true);
    EXPECT_EQ(Context->GetSelected(), paste);
    EXPECT_FALSE(Context->IsTimerRunning(tiClose));
    Clock.Advance(3 * static_cast<std::uint64_t>(Delay));
    RunDueViewTimers();
    EXPECT_EQ(Chain(*Context), "Paste>P1");
}

// "Paste>" opens Paste's submenu with nothing selected in it.
TEST_F(SubmenuTimers, AnOpenSubmenuIsNeverOpenedTwice)
{
    // Neither the Right key nor OpenChildPopup(true) asks the factory for a second pop-up for an
    // item whose submenu is already open. OpenChildPopup still returns true.
    Open(Context.get(), "Paste>");
    std::uint16_t key = ui::VK_RIGHT;
    Context->KeyDown(key, {});  // Right on the item whose submenu is open
    EXPECT_EQ(Factory.Openings.size(), 1u);
    EXPECT_EQ(OpenPopupWindows(*Form), 1);
    EXPECT_TRUE(Context->OpenChildPopup(true));
    EXPECT_EQ(Factory.Openings.size(), 1u);
}

// ---- Scroll bands -----------------------------------------------------------------------------------------

class ScrollBands : public ::testing::Test {
protected:
    // Ten items 20 pixels tall make 200 pixels, shown in a view limited to 117, so the lower items
    // start hidden behind a down scroll band. A fake timer driver records each timer change.
    ScrollBands()
    {
        // Each item's caption is a single digit, '0' to '9'.
        for (int i = 0; i < 10; ++i)
            AddFixed(Items.get(), std::string(1, static_cast<char>('0' + i)), 50, 20);
        Form->SetBounds(0, 0, 400, 400);
        Window->SetParent(Form.get());
        Window->SetBounds(10, 10, 50, 117);
        View.reset(TTBView::CreateView(TTBViewClass::Of<TTBView>(), nullptr, nullptr, Items.get(), Window, false, false,
                                       false));
        Window->View = View.get();
        View->SetMaxHeight(117);
        View->SetState(ViewStateModal);
        Form->Show();
        View->EnsureLayout();
    }
    ~ScrollBands() override { View.reset(); }
    [[nodiscard]] TPoint At(int y) const { return Window->ClientToScreen(TPoint{25, y}); }

    ui::ManualClock Clock;
    ui::ScopedService<ui::IClock> ClockInstalled{ui::SetClock, Clock};
    ui::FakeTimerDriver Driver{Clock};
    ui::ScopedService<ui::ITimerDriver> DriverInstalled{ui::SetTimerDriver, Driver};
    ItemPtr Items = MakeRoot();
    std::unique_ptr<toolkit::TForm> Form = std::make_unique<toolkit::TForm>(nullptr);
    TFakePopupWindow* Window = new TFakePopupWindow(Form.get());
    std::unique_ptr<TTBView> View;
};

// The mouse rests 5 pixels above the window's bottom, inside the down band.
TEST_F(ScrollBands, RestingOnTheDownBandScrollsEvery100msUntilTheLastItemShows)
{
    // Tracking over the band starts the scroll-down timer through the driver with a 100 ms
    // interval.
    const TPoint band = At(117 - 5);
    View->TrackMouse(&band, true);
    ASSERT_TRUE(View->IsTimerRunning(tiScrollDown));
    ASSERT_FALSE(Driver.Changes().empty());
    EXPECT_EQ(Driver.Changes().back().Id, ViewTimerBaseId + tiScrollDown);
    EXPECT_EQ(Driver.Changes().back().Interval, 100u);

    // The mouse rests on the band: only the timer moves things.
    std::vector<int> offsets;
    // At most 20 steps, so a timer that never stops fails the test instead of hanging it. After
    // the first step of 2, each step scrolls by one 20-pixel item. 200 - 117 leaves 83 pixels to
    // scroll, so the offset stops at 83, which appears twice: the band goes and the timer stops.
    for (int step = 0; step < 20 && View->IsTimerRunning(tiScrollDown); ++step) {
        Clock.Advance(100);
        RunDueViewTimers();
        offsets.push_back(View->GetScrollOffset());
    }
    // Item by item (the first step only uncovers the band), then the band goes and its timer stops.
    EXPECT_EQ(offsets, (std::vector<int>{2, 22, 42, 62, 82, 83, 83}));
    EXPECT_FALSE(View->GetShowDownArrow());
    EXPECT_TRUE(View->GetViewer(9)->IsPlaced());
    EXPECT_FALSE(View->IsTimerRunning(tiScrollDown));
}

// Two steps by item give an offset of 22, as in the previous test.
TEST_F(ScrollBands, TheUpBandScrollsBackAndLeavingTheBandsStopsBoth)
{
    View->ScrollByItem(true);
    View->ScrollByItem(true);
    const TPoint up = At(5);
    View->TrackMouse(&up, true);
    EXPECT_TRUE(View->IsTimerRunning(tiScrollUp));
    Clock.Advance(100);
    RunDueViewTimers();
    EXPECT_EQ(View->GetScrollOffset(), 22 + (18 - 19));  // the item whose top was 18 comes below the band
    // The middle of the window lies in neither band, so tracking there stops both scroll timers.
    const TPoint middle = At(60);
    View->TrackMouse(&middle, true);
    EXPECT_FALSE(View->IsTimerRunning(tiScrollUp));
    EXPECT_FALSE(View->IsTimerRunning(tiScrollDown));
}

// ---- The mouse on viewers ---------------------------------------------------------------------------------

TEST_F(MenuTracking, TrackingFollowsTheMouseAndKeepsTheItemOfAnOpenSubmenu)
{
    // Each TrackMouse follows a SetMessagePos to the same point, so the view sees the same
    // position whichever of the two it reads.
    TTBItemViewer* cut = ViewerNamed(*Context, "Cut");
    const TPoint overCut = CentreOnScreen(cut);
    SetMessagePos(overCut);
    Context->TrackMouse(&overCut, true);
    EXPECT_EQ(Context->GetSelected(), cut);
    EXPECT_TRUE(Context->GetSelectedViaMouse());
    EXPECT_TRUE(Context->GetMouseOverSelected());
    EXPECT_NE(Context->GetState() & ViewStateMouseInView, 0);

    // Out into nothing: a pop-up lets go of its selection.
    const TPoint nowhere{790, 590};
    SetMessagePos(nowhere);
    Context->TrackMouse(&nowhere, true);
    EXPECT_EQ(Context->GetSelected(), nullptr);

    // Out with the submenu open, from the item that opened it: the item stays.
    TTBItemViewer* paste = ViewerNamed(*Context, "Paste");
    // Tracking over Paste selects it. Its submenu is then opened directly, so the mouse next moves
    // into a real pop-up.
    const TPoint overPaste = CentreOnScreen(paste);
    SetMessagePos(overPaste);
    Context->TrackMouse(&overPaste, true);
    // With the mouse inside the submenu, Paste stays selected in the parent but is no longer under
    // the mouse.
    ASSERT_TRUE(Context->OpenChildPopup(false));
    const TPoint inSubmenu = CentreOnScreen(Context->GetOpenViewerView()->GetViewer(0));
    SetMessagePos(inSubmenu);
    Context->TrackMouse(&inSubmenu, true);
    EXPECT_EQ(Context->GetSelected(), paste);
    EXPECT_FALSE(Context->GetMouseOverSelected());
}

TEST_F(MenuTracking, WhileItHoldsTheMouseTheSelectionStays)
{
    // The mouse is over Cut first, so Cut is selected when the view takes the capture.
    TTBItemViewer* cut = ViewerNamed(*Context, "Cut");
    const TPoint overCut = CentreOnScreen(cut);
    SetMessagePos(overCut);
    Context->TrackMouse(&overCut, true);
    // While the view holds the capture, moving over Delete changes only whether the mouse is over
    // the selected item, not the selection.
    Context->BeginCapture();
    const TPoint overDelete = CentreOnScreen(ViewerNamed(*Context, "Delete"));
    SetMessagePos(overDelete);
    Context->TrackMouse(&overDelete, true);
    EXPECT_EQ(Context->GetSelected(), cut);
    EXPECT_FALSE(Context->GetMouseOverSelected());
    SetMessagePos(overCut);
    Context->TrackMouse(&overCut, true);
    EXPECT_TRUE(Context->GetMouseOverSelected());
    // Letting go of the capture resets the last known mouse position to unknown.
    Context->CancelCapture();
    EXPECT_EQ(LastMousePos().x, LastMousePosUnknown);  // the cursor and hint are looked at again
}

// Press and release as the loop hands them to the viewer under the mouse.
class MouseOnViewers : public MenuTracking {
protected:
    // Converts a point given inside the viewer's bounds to screen coordinates, tracks the mouse
    // there with the button down and then calls MouseDown. The viewer reports through onMenu
    // whether the press fell on an item whose menu was already open.
    void Press(TTBItemViewer* viewer, TPoint local, bool& onMenu, toolkit::TShiftState shift = {})
    {
        const TRect& r = viewer->GetBoundsRect();
        const TPoint screen = viewer->GetView()->GetWindow()->ClientToScreen(TPoint{r.left + local.x, r.top + local.y});
        SetMessagePos(screen);
        viewer->GetView()->TrackMouse(&screen, true);
        viewer->MouseDown(shift, local.x, local.y, onMenu);
    }
    // As Press, but tracks with the button up and then calls MouseUp, passing on the onMenu value
    // from the press.
    void Release(TTBItemViewer* viewer, TPoint local, bool onMenu)
    {
        const TRect& r = viewer->GetBoundsRect();
        const TPoint screen = viewer->GetView()->GetWindow()->ClientToScreen(TPoint{r.left + local.x, r.top + local.y});
        SetMessagePos(screen);
        viewer->GetView()->TrackMouse(&screen, false);
        viewer->MouseUp(local.x, local.y, onMenu);
    }
};

// The first press opens File's pop-up, and its release leaves the menu open. A second press on the
// open item reports onMenu without a second opening, and that release ends the menu.
TEST_F(MouseOnViewers, PressingTheOpenMenuBarItemAgainClosesTheMenuOnRelease)
{
    TTBItemViewer* file = ViewerNamed(*Bar, "File");
    bool onMenu = false;
    Press(file, TPoint{5, 5}, onMenu);
    EXPECT_FALSE(onMenu);
    EXPECT_EQ(Factory.Openings.size(), 1u);
    Release(file, TPoint{5, 5}, onMenu);
    EXPECT_EQ(Done(*Bar), "none");  // the first release leaves the menu open
    EXPECT_EQ(OpenPopupWindows(*Form), 1);

    // Reset so that the second press alone must set it.
    onMenu = false;
    Press(file, TPoint{5, 5}, onMenu);
    EXPECT_TRUE(onMenu);
    EXPECT_EQ(Factory.Openings.size(), 1u) << "no second pop-up for the open item";
    Release(file, TPoint{5, 5}, onMenu);
    EXPECT_EQ(Done(*Bar), "close");
}

TEST_F(MouseOnViewers, ReleasingOnAMenuItemRunsIt)
{
    TTBView* file = Open(Bar.get(), "File>");
    TTBItemViewer* save = ViewerNamed(*file, "Save");
    bool onMenu = false;
    Press(save, TPoint{5, 5}, onMenu);
    Release(save, TPoint{5, 5}, onMenu);
    EXPECT_EQ(Done(*Bar), "run Save from a pop-up");
}

// A double click on "File" runs the item in its submenu marked tboDefault, here Save, as if run
// from the pop-up.
TEST_F(MouseOnViewers, ADoubleClickRunsTheSubmenusDefaultItem)
{
    Save->SetOptions({tboDefault});
    bool onMenu = false;
    Press(ViewerNamed(*Bar, "File"), TPoint{5, 5}, onMenu, toolkit::TShiftState{toolkit::ssDouble});
    EXPECT_EQ(Done(*Bar), "run Save from a pop-up");
}

TEST_F(MouseOnViewers, ADisabledMenuBarItemEndsTheMenuAndNeverRuns)
{
    // Pressing a disabled bar item ends the menu at once.
    TTBItemViewer* help = ViewerNamed(*Bar, "Help");
    help->GetItem()->SetEnabled(false);
    bool onMenu = false;
    Press(help, TPoint{5, 5}, onMenu);
    EXPECT_EQ(Done(*Bar), "close");
    // Replaces the press's done action with a default-constructed one, so the action seen after
    // the release comes from the release. That release must not run Help either.
    Bar->SetDoneAction(TMenuDoneAction{});
    Release(help, TPoint{5, 5}, onMenu);
    EXPECT_EQ(Done(*Bar), "close");
}

TEST_F(MouseOnViewers, ASplitButtonRunsFromItsButtonAndOpensFromItsArrow)
{
    // The split button is added after the fixture's layout, so the bar is laid out again before
    // its bounds are read.
    TTBCustomItem* undo = AddStyled(BarItems.get(), "Undo", itsSubmenu | itsSplitButton);
    AddChild(undo, "Undo all");
    Bar->EnsureLayout();
    TTBItemViewer* split = ViewerNamed(*Bar, "Undo");
    const int width = split->GetBoundsRect().right - split->GetBoundsRect().left;
    const int height = split->GetBoundsRect().bottom - split->GetBoundsRect().top;

    bool onMenu = false;
    // Five pixels from the right edge is on the arrow, which opens the submenu. Three pixels from
    // the left edge is on the button.
    Press(split, TPoint{width - 5, height / 2}, onMenu);  // the arrow part
    EXPECT_EQ(Factory.Openings.size(), 1u);
    EXPECT_EQ(Bar->GetOpenViewer(), split);

    // Pressing the button closes the pop-up the arrow opened and captures the mouse for the
    // release.
    Press(split, TPoint{3, height / 2}, onMenu);  // the button part: the pop-up goes, the button is held
    EXPECT_EQ(OpenPopupWindows(*Form), 0);
    EXPECT_TRUE(Bar->GetCapture());
    Release(split, TPoint{3, height / 2}, onMenu);
    EXPECT_EQ(Done(*Bar), "run Undo");

    // Released over the arrow part after pressing the button: nothing runs, the menu ends.
    Bar->SetDoneAction(TMenuDoneAction{});
    // A press on the button followed by a release over the arrow runs nothing and ends the menu.
    Press(split, TPoint{3, height / 2}, onMenu);
    Release(split, TPoint{width - 5, height / 2}, onMenu);
    EXPECT_EQ(Done(*Bar), "close");
}

// ---- Focus events -----------------------------------------------------------------------------------------

TEST_F(MenuTracking, FocusEventsNumberThePresentViewers)
{
    // The sink records accessibility events for the rest of the test.
    ui::RecordingAccessibilitySink sink;
    ui::ScopedService<ui::IAccessibilitySink> installed(ui::SetAccessibilitySink, sink);
    // With Cut hidden, child ids count only the viewers shown, from 1: Paste is 1 and Delete is 2.
    ContextItems->GetItem(0)->SetVisible(false);  // "Cut" is not counted
    Context->EnsureLayout();
    Context->Select(ViewerNamed(*Context, "Delete"));
    ASSERT_FALSE(sink.Events.empty());
    const auto& event = sink.Events.back();
    EXPECT_EQ(event.Event, ui::EVENT_OBJECT_FOCUS);
    EXPECT_EQ(event.Window, ContextWindow->GetHandle());
    EXPECT_EQ(event.ObjectId, ui::OBJID_CLIENT);
    EXPECT_EQ(event.ChildId, 2);

    // A submenu with nothing selected lets its parent speak.
    Context->Select(ViewerNamed(*Context, "Paste"));
    Context->OpenChildPopup(false);
    sink.Events.clear();
    // A submenu with no selection reports focus on its parent's window, with the id of the item
    // that opened it.
    Context->GetOpenViewerView()->NotifyFocus();
    ASSERT_EQ(sink.Events.size(), 1u);
    EXPECT_EQ(sink.Events[0].Window, ContextWindow->GetHandle());
    EXPECT_EQ(sink.Events[0].ChildId, 1);

    // Outside the menu loop nothing is announced.
    Context->CloseChildPopups();
    // Clearing the state takes the context menu out of the loop, and then selecting announces
    // nothing.
    Context->SetState(0);
    sink.Events.clear();
    Context->Select(ViewerNamed(*Context, "Delete"));
    EXPECT_TRUE(sink.Events.empty());
}

// ---- The toolbar loop -------------------------------------------------------------------------------------

class ScriptedLoop final : public ITBModalLoop {
public:
    // Installs itself as the modal loop and keeps the loop it replaced, which the destructor puts
    // back. Copying is deleted, so only one object restores it.
    ScriptedLoop() : FPrevious(SetModalLoop(this)) {}
    ~ScriptedLoop() override { SetModalLoop(FPrevious); }
    ScriptedLoop(const ScriptedLoop&) = delete;
    ScriptedLoop& operator=(const ScriptedLoop&) = delete;
    // Running the loop only calls Script with the view and options it was given.
    void Run(TTBView& view, TTBEnterToolbarLoopOptions options) override { Script(view, options); }
    std::function<void(TTBView&, TTBEnterToolbarLoopOptions)> Script;

private:
    ITBModalLoop* FPrevious;
};

// Counts OnClick calls. The sender is ignored.
struct ClickLog {
    void Click(toolkit::TObject*) { ++Clicks; }
    int Clicks = 0;
};

// Drop-down mode is set beforehand to show that the loop clears it. During the loop the view is
// modal and keeps its accelerator state, and it is given the options as passed. Afterwards it is
// no longer modal, no pop-ups are open, nothing is selected and the done action is back to none.
TEST_F(MenuTracking, TheToolbarLoopRunsThenTidiesUpAndCarriesOutTheDoneAction)
{
    ClickLog log;
    Save->OnClick = toolkit::TNotifyEvent(&log, &ClickLog::Click);
    ScriptedLoop loop;
    TTBViewState inside = 0;
    TTBEnterToolbarLoopOptions given = 0;
    loop.Script = [&](TTBView& view, TTBEnterToolbarLoopOptions options) {
        inside = view.GetState();
        given = options;
        TTBView* file = Open(&view, "File>Save");
        ViewerNamed(*file, "Save")->Execute(true);
    };
    // The fixture left the bar modal, so the state is replaced here. Otherwise EnterToolbarLoop
    // would not run the script.
    Bar->SetState(ViewStateAccelsShown | ViewStateDropDownMode);
    Bar->EnterToolbarLoop(tbetExecuteSelected);
    EXPECT_EQ(inside, ViewStateAccelsShown | ViewStateModal);
    EXPECT_EQ(given, tbetExecuteSelected);
    EXPECT_EQ(Bar->GetState() & ViewStateModal, 0);
    EXPECT_EQ(OpenPopupWindows(*Form), 0);
    EXPECT_EQ(Bar->GetSelected(), nullptr);
    EXPECT_EQ(Done(*Bar), "none");
    // The click is posted to the message queue and reaches Save's handler only when the
    // application processes its messages.
    EXPECT_EQ(log.Clicks, 0) << "the command runs after the loop, from the message queue";
    toolkit::Application()->ProcessMessages();
    EXPECT_EQ(log.Clicks, 1);
}

// The script runs Save and then throws.
TEST_F(MenuTracking, AFailingLoopStillTidiesUpAndRunsNothing)
{
    ClickLog log;
    Save->OnClick = toolkit::TNotifyEvent(&log, &ClickLog::Click);
    ScriptedLoop loop;
    loop.Script = [&](TTBView& view, TTBEnterToolbarLoopOptions) {
        TTBView* file = Open(&view, "File>Save");
        ViewerNamed(*file, "Save")->Execute(true);
        throw std::runtime_error("the loop failed");
    };
    Bar->SetState(0);
    // The exception reaches the caller, yet the view still leaves the modal state and closes its
    // pop-ups, and no click is ever processed.
    EXPECT_THROW(Bar->EnterToolbarLoop(0), std::runtime_error);
    EXPECT_EQ(Bar->GetState() & ViewStateModal, 0);
    EXPECT_EQ(OpenPopupWindows(*Form), 0);
    toolkit::Application()->ProcessMessages();
    EXPECT_EQ(log.Clicks, 0);
}

TEST_F(MenuTracking, AViewAlreadyInTheLoopDoesNotEnterItAgain)
{
    ScriptedLoop loop;
    int runs = 0;
    loop.Script = [&](TTBView&, TTBEnterToolbarLoopOptions) { ++runs; };
    // The view is already modal, so the script never runs.
    Bar->EnterToolbarLoop(0);  // the fixture put it in the loop already
    EXPECT_EQ(runs, 0);
}

// Script records what the loop sees: how often it runs, the options given and the selection.
TEST_F(MenuTracking, AViewersAccessibilityActionRunsLaterThroughTheToolbarLoop)
{
    ScriptedLoop loop;
    int runs = 0;
    TTBEnterToolbarLoopOptions given = 0;
    std::string selected;
    loop.Script = [&](TTBView& view, TTBEnterToolbarLoopOptions options) {
        ++runs;
        given = options;
        selected = SelectedCaption(view);
    };
    Bar->SetState(0);
    ui::SetActiveWindow(Form->GetHandle());  // outside the loop the action needs its form active
    // The call is deferred, so nothing runs until the application processes its messages. It then
    // enters the loop once with Edit selected and tbetExecuteSelected.
    ViewerNamed(*Bar, "Edit")->PostDeferredCall(1);
    ViewerNamed(*Bar, "Help")->GetItem()->SetEnabled(false);
    ViewerNamed(*Bar, "Help")->PostDeferredCall(1);  // a disabled item has no action
    EXPECT_EQ(runs, 0);
    toolkit::Application()->ProcessMessages();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(given, tbetExecuteSelected);
    EXPECT_EQ(selected, "Edit");
}

// ---- Priority through pop-ups -----------------------------------------------------------------------------

TEST_F(MenuTracking, RunningAMenuItemGivesTheMenuBarItemPriority)
{
    // With the priority list on, running an item inside a pop-up puts the bar item that opened the
    // pop-up first in the list.
    Bar->SetUsePriorityList(true);
    Bar->SetState(ViewStateModal);
    TTBView* edit = Open(Bar.get(), "Edit>Copy");
    ViewerNamed(*edit, "Copy")->Execute(true);
    ASSERT_FALSE(Bar->GetPriorityList().empty());
    EXPECT_EQ(Bar->GetPriorityList().front(), ViewerNamed(*Bar, "Edit"));
}

// ---- Deleting what the menu shows ---------------------------------------------------------------------------

TEST_F(MenuTracking, DeletingTheOpenViewersItemClosesItsPopup)
{
    // Two pop-ups are open, for File and for Recent.
    Open(Bar.get(), "File>Recent>One");
    ASSERT_EQ(OpenPopupWindows(*Form), 2);
    // Freeing the item that owns the open chain closes every pop-up below it and clears the bar's
    // selection and open viewer.
    delete BarItems->GetItem(0);  // File, with everything below it
    EXPECT_EQ(OpenPopupWindows(*Form), 0);
    EXPECT_EQ(Bar->GetOpenViewer(), nullptr);
    EXPECT_EQ(Bar->GetSelected(), nullptr);
    EXPECT_EQ(Bar->SelfCheck(), "");
}

TEST_F(MenuTracking, FreeingTheItemOfAPopupOutsideTheTreeClosesThePopupFromItsParent)
{
    // As a chevron's pop-up shows the children of an item that no view shows itself.
    auto loose = std::make_unique<TTBCustomItem>(nullptr);
    AddChild(loose.get(), "Inside");
    Bar->Select(ViewerNamed(*Bar, "Help"));
    // The pop-up is made straight through the factory, with the bar as its parent view and the
    // selected Help viewer as its opener, although Help has no children of its own.
    Factory.CreatePopup(*loose, Bar.get(), Bar->GetSelected(), false, false, false, TPoint{0, 0}, toolkit::paLeft);
    ASSERT_EQ(OpenPopupWindows(*Form), 1);
    // Freeing the loose item closes its pop-up and clears the parent's open viewer, leaving the
    // bar consistent.
    loose.reset();
    EXPECT_EQ(OpenPopupWindows(*Form), 0);
    EXPECT_EQ(Bar->GetOpenViewer(), nullptr);
    EXPECT_EQ(Bar->SelfCheck(), "");
}

}  // namespace
}  // namespace ovrel::toolbars
