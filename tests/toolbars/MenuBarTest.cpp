// A menu bar on a form end to end, with real input through the queue: the mouse, Alt, F10, Alt+letter, a
// letter that matches nothing, the ways out of its menu loop (Alt+Space and a hyphen to the system menu, a
// press that passes to the bar, a chosen item freed as its menu closes), shortcuts while the menus are
// closed (on the active form, not on a disabled one), a narrow menu bar that wraps, and the hint of each
// button of a toolbar.
#include "MenusTestSupport.h"

#include "toolbars/Dock.h"
#include "toolbars/Toolbar.h"
#include "toolkit/Forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ovrel::toolbars {
namespace {

using namespace ovrel::toolbars::testing;
using toolkit::TPoint;

// Returns "nothing" for a closed menu or no selection, so the results compare as plain strings.
std::string SelectedCaption(const TTBView* view)
{
    return view != nullptr && view->GetSelected() != nullptr ? view->GetSelected()->GetItem()->GetCaption()
                                                             : std::string("nothing");
}

// An item whose presses go to the toolbar's window (as a grip's or a control's place does), yet selectable.
class TPassClicksItem : public TTBCustomItem {
public:
    // Adds itsPassClicks to the style set by the base constructor, which otherwise stays as it
    // was.
    explicit TPassClicksItem(toolkit::TComponent* owner) : TTBCustomItem(owner) { FItemStyle |= itsPassClicks; }
};

class MenuBar : public MenusFixture {
protected:
    // The bar is given its items and click logging before it is placed on the dock, and the queue
    // is pumped so the layout is finished before a test starts.
    MenuBar()
    {
        Dock = new TTBDock(Form.get());
        Dock->SetPosition(dpTop);
        Dock->SetParent(Form.get());
        Bar = new TTBToolbar(Form.get());
        Bar->SetMenuBar(true);
        TTBCustomItem* items = Bar->GetItems();
        File = AddSubmenu(items, "&File");
        Open = AddChild(File, "&Open");
        Save = AddChild(File, "&Save");
        Save->SetShortCut(toolkit::ShortCut('S', toolkit::TShiftState{toolkit::ssCtrl}));
        Edit = AddSubmenu(items, "&Edit");
        Undo = AddChild(Edit, "&Undo");
        AddChild(items, "&Help");
        for (TTBCustomItem* item : {Open, Save, Undo})
            Clicks.Attach(item);
        Bar->SetParent(Dock);
        PumpApplication();
    }

    static TTBCustomItem* AddSubmenu(TTBCustomItem* parent, const std::string& caption)
    {
        // Created with no owner, so the parent item it is added to frees it.
        auto* item = new TRecordingPopupItem(nullptr);
        item->SetCaption(caption);
        parent->Add(item);
        return item;
    }

    // The point is computed when the step runs, after the bar is laid out, not when the script is
    // built.
    InputScript::TWhere OnBar(const TTBCustomItem* item)
    {
        return [this, item] { return CentreOf(*Bar->GetView(), item); };
    }
    static InputScript::TWhere On(const TTBCustomItem* parent, const TTBCustomItem* item)
    {
        return [parent, item] {
            TTBView* view = PopupViewOf(parent);
            // The submenu may not be open yet when the step is built; {-1, -1} stands for a closed
            // menu.
            return view != nullptr ? CentreOf(*view, item) : TPoint{-1, -1};
        };
    }
    // Posts a full keystroke and pumps the queue, so steps queued on Script beforehand run inside
    // whatever menu loop the key starts.
    void Keys(ui::WORD key, std::string text = {}, ui::UINT modifiers = 0)
    {
        ui::PostKeyInput(ui::WM_KEYDOWN, key, text, modifiers);
        ui::PostKeyInput(ui::WM_KEYUP, key, {}, modifiers);
        PumpApplication();
    }

    TTBDock* Dock;
    TTBToolbar* Bar;  // owned by the form
    TTBCustomItem* File;
    TTBCustomItem* Open;
    TTBCustomItem* Save;
    TTBCustomItem* Edit;
    TTBCustomItem* Undo;
    ClickLog Clicks;
};

// Turning on menu-bar mode fills the dock's row, wraps, hides the close button, and handles
// shortcuts and menu events.
TEST_F(MenuBar, IsAFullRowThatWrapsAndRunsShortCuts)
{
    EXPECT_TRUE(Bar->GetFullSize());
    EXPECT_EQ(Bar->GetShrinkMode(), tbsmWrap);
    EXPECT_FALSE(Bar->GetCloseButton());
    EXPECT_TRUE(Bar->GetProcessShortCuts());
    EXPECT_TRUE(Bar->GetControlStyle().Contains(toolkit::csMenuEvents));
    EXPECT_NE(Bar->GetView()->GetStyle() & ViewStyleMenuBar, 0);
    EXPECT_EQ(Bar->GetWidth(), Dock->GetClientWidth());
}

TEST_F(MenuBar, OpensWithTheMouseAndRunsTheChosenCommandAfterItsMenusClosed)
{
    std::vector<std::string> seen;
    // Releasing the press that opened File leaves its menu open with nothing selected; the press
    // and release on Save then choose it.
    Script.Release(OnBar(File))
        .Then([&] {
            seen.push_back(PopupViewOf(File) != nullptr ? "open" : "closed");
            seen.push_back(SelectedCaption(PopupViewOf(File)));
            ui::PostMouseInput(ui::WM_MOUSEMOVE, On(File, Save)());
        })
        .Press(On(File, Save))
        .Release(On(File, Save));
    ui::PostMouseInput(ui::WM_MOUSEMOVE, OnBar(File)());
    ui::PostMouseInput(ui::WM_LBUTTONDOWN, OnBar(File)());
    PumpApplication();
    EXPECT_EQ(seen, (std::vector<std::string>{"open", "nothing"}));
    EXPECT_TRUE(ShownPopups().empty());
    EXPECT_EQ(Clicks.Clicks, std::vector<std::string>{"&Save"});
    // The click runs only after the menu loop has ended.
    EXPECT_EQ(Clicks.LoopRunning, std::vector<bool>{false});
}

// A second press on the item whose menu is open closes the menu without running anything.
TEST_F(MenuBar, PressingTheOpenItemAgainClosesItsMenu)
{
    std::vector<std::size_t> shown;
    Script.Release(OnBar(File)).Press(OnBar(File)).Then([&] {
        shown.push_back(ShownPopups().size());
        ui::PostMouseInput(ui::WM_LBUTTONUP, OnBar(File)());
    });
    ui::PostMouseInput(ui::WM_MOUSEMOVE, OnBar(File)());
    ui::PostMouseInput(ui::WM_LBUTTONDOWN, OnBar(File)());
    PumpApplication();
    EXPECT_EQ(shown, std::vector<std::size_t>{1});
    EXPECT_TRUE(ShownPopups().empty());
    EXPECT_TRUE(Clicks.Clicks.empty());
}

TEST_F(MenuBar, F10SelectsTheFirstItemAndTheArrowsOpenItsMenu)
{
    ui::SystemTableOverride table;
    // Lets the test see F10 turn the underlines on.
    table.Table().KeyboardCues = ui::FALSE;  // underlines hidden until the keyboard is used
    std::vector<std::string> seen;
    Script
        .Then([&] {
            seen.push_back(SelectedCaption(Bar->GetView()));
            seen.push_back((Bar->GetView()->GetState() & ViewStateAccelsShown) != 0 ? "underlined" : "plain");
            // Right moves from File to Edit, and the following Down opens Edit's menu with its
            // first item selected.
            ui::PostKeyInput(ui::WM_KEYDOWN, ui::VK_RIGHT);
        })
        .Key(ui::VK_DOWN)
        .Then([&] {
            seen.push_back(SelectedCaption(PopupViewOf(Edit)));
            ui::PostKeyInput(ui::WM_KEYDOWN, ui::VK_RETURN);
        });
    Keys(ui::VK_F10);
    EXPECT_EQ(seen, (std::vector<std::string>{"&File", "underlined", "&Undo"}));
    EXPECT_EQ(Clicks.Clicks, std::vector<std::string>{"&Undo"});
    // Return chose Undo and ended the loop, and the underlines went away with it.
    EXPECT_EQ(Bar->GetView()->GetState() & ViewStateAccelsShown, 0) << "hidden again after the menu";
}

TEST_F(MenuBar, AltShowsTheUnderlinesAndItsReleaseEntersTheMenuBar)
{
    ui::SystemTableOverride table;
    table.Table().KeyboardCues = ui::FALSE;  // underlines hidden until the keyboard is used
    // Starts with the underlines hidden, so the Alt press has to show them.
    Bar->GetView()->SetAccelsVisibility(false);
    ASSERT_EQ(Bar->GetView()->GetState() & ViewStateAccelsShown, 0);
    ui::PostKeyInput(ui::WM_KEYDOWN, ui::VK_MENU);
    PumpApplication();
    EXPECT_NE(Bar->GetView()->GetState() & ViewStateAccelsShown, 0);
    std::vector<std::string> seen;
    Script.Then([&] {
        seen.push_back(SelectedCaption(Bar->GetView()));
        ui::PostKeyInput(ui::WM_KEYDOWN, ui::VK_ESCAPE);
    });
    // Releasing Alt alone enters the bar with its first item selected; Escape then leaves it and
    // hides the underlines again.
    ui::PostKeyInput(ui::WM_KEYUP, ui::VK_MENU);
    PumpApplication();
    EXPECT_EQ(seen, std::vector<std::string>{"&File"});
    EXPECT_EQ(Bar->GetView()->GetState() & ViewStateAccelsShown, 0);
}

// Alt+E opens Edit's menu with Undo selected. The first Escape closes that menu and the second
// leaves the bar, with no click and no beep.
TEST_F(MenuBar, AltAndALetterOpensThatMenuWithItsFirstItem)
{
    std::vector<std::string> seen;
    Script
        .Then([&] {
            seen.push_back(SelectedCaption(Bar->GetView()));
            seen.push_back(SelectedCaption(PopupViewOf(Edit)));
            ui::PostKeyInput(ui::WM_KEYDOWN, ui::VK_ESCAPE);
        })
        .Key(ui::VK_ESCAPE);
    Keys('E', "e", ui::MOD_ALT);
    EXPECT_EQ(seen, (std::vector<std::string>{"&Edit", "&Undo"}));
    EXPECT_TRUE(ShownPopups().empty());
    EXPECT_TRUE(Clicks.Clicks.empty());
    EXPECT_TRUE(Sound.Events.empty());
}

// A letter that matches no item beeps once and opens nothing.
TEST_F(MenuBar, AltAndALetterThatMatchesNothingBeeps)
{
    Keys('Q', "q", ui::MOD_ALT);
    EXPECT_EQ(Sound.Events, std::vector<std::string>{"beep:0"});
    EXPECT_TRUE(ShownPopups().empty());
}

TEST_F(MenuBar, ASpaceOrHyphenThatMatchesNothingLeavesTheMenuBarForTheSystemMenu)
{
    // The system-menu keys the form is sent, each with whether the menu had gone by then.
    std::vector<std::pair<ui::LPARAM, bool>> commands;
    // Records each keyboard system-menu command sent to the form, together with whether the
    // capture and every menu had been released when it was sent.
    const ui::HHOOK hook = ui::SetWindowsHookEx(
        ui::WH_CALLWNDPROC,
        [&](int code, ui::WPARAM wParam, ui::LPARAM lParam) {
            const auto* sent = reinterpret_cast<const ui::CWPSTRUCT*>(lParam);
            if (sent->hwnd == Form->GetHandle() && sent->message == ui::WM_SYSCOMMAND &&
                (sent->wParam & ui::SC_COMMANDMASK) == ui::SC_KEYMENU && sent->lParam != 0)
                commands.emplace_back(sent->lParam, ui::GetCapture() == nullptr && ShownPopups().empty());
            return ui::CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, 0);
    struct Row {
        const char* Name;
        std::function<void(InputScript&)> Type;  // in the loop that F10 starts
        std::vector<std::pair<ui::LPARAM, bool>> Commands;
        std::vector<std::string> Sounds;
    };
    // In the menu bar, Alt+Space and a hyphen end the loop and pass their character to the system
    // menu. In an open submenu a space beeps instead, and two Escapes are then needed to close the
    // submenu and leave the bar.
    const std::vector<Row> rows{
        {"Alt+Space", [](InputScript& s) { s.Key(ui::VK_SPACE, " ", ui::MOD_ALT); }, {{' ', true}}, {}},
        {"a hyphen", [](InputScript& s) { s.Key(ui::VK_OEM_MINUS, "-"); }, {{'-', true}}, {}},
        {"a space in an open menu beeps there",
         [](InputScript& s) { s.Key(ui::VK_DOWN).Key(ui::VK_SPACE, " ").Key(ui::VK_ESCAPE).Key(ui::VK_ESCAPE); },
         {},
         {"beep:0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        commands.clear();
        Sound.Events.clear();
        row.Type(Script);
        Keys(ui::VK_F10);
        // Every step was used, so the loop ran for as long as the row expected.
        EXPECT_TRUE(Script.Steps.empty());
        EXPECT_EQ(commands, row.Commands);
        EXPECT_EQ(Sound.Events, row.Sounds);
        EXPECT_TRUE(ShownPopups().empty());
    }
    ui::UnhookWindowsHookEx(hook);
    EXPECT_TRUE(Clicks.Clicks.empty());
}

TEST_F(MenuBar, APressOnAnItemThatPassesClicksEndsTheMenuAndReachesTheBar)
{
    auto* grip = new TPassClicksItem(nullptr);
    grip->SetCaption("Grip");
    Bar->GetItems()->Add(grip);
    Clicks.Attach(grip);
    PumpApplication();
    // Presses taken from the queue for the bar, each with whether the menu still held the mouse.
    std::vector<bool> takenOutsideTheMenu;
    // Records each press taken from the queue for the bar's window, with whether the menu had
    // already let go of the mouse.
    const ui::HHOOK hook = ui::SetWindowsHookEx(
        ui::WH_GETMESSAGE,
        [&](int code, ui::WPARAM removed, ui::LPARAM lParam) {
            const auto* msg = reinterpret_cast<const ui::MSG*>(lParam);
            if (removed != 0 && msg->message == ui::WM_LBUTTONDOWN && msg->hwnd == Bar->GetHandle())
                takenOutsideTheMenu.push_back(ui::GetCapture() == nullptr);
            return ui::CallNextHookEx(nullptr, code, removed, lParam);
        },
        nullptr, 0);
    std::vector<std::string> seen;
    Script
        .Then([&] {
            seen.push_back(SelectedCaption(Bar->GetView()));
            ui::PostMouseInput(ui::WM_MOUSEMOVE, OnBar(grip)());
            ui::PostMouseInput(ui::WM_LBUTTONDOWN, OnBar(grip)());
        })
        .Release(OnBar(grip));  // the press dragged the bar: its release ends that drag where it began
    Keys(ui::VK_F10);
    ui::UnhookWindowsHookEx(hook);
    EXPECT_EQ(seen, std::vector<std::string>{"&File"});
    // The press ended the menu loop, stayed in the queue and was taken for the bar only once the
    // capture was gone.
    EXPECT_EQ(takenOutsideTheMenu, std::vector<bool>{true}) << "left in the queue for the bar";
    EXPECT_TRUE(Script.Steps.empty());
    EXPECT_TRUE(Clicks.Clicks.empty());
    // The drag ended where it began, so the bar stays on its dock.
    EXPECT_EQ(Bar->GetCurrentDock(), Dock);
}

TEST_F(MenuBar, AChosenItemFreedAsItsMenuClosesRunsNothing)
{
    // Frees Save while its menu closes and sets the Save pointer to nullptr, which the later check
    // relies on.
    const FreeAsAMenuCloses freeing(Save);
    Script.Release(OnBar(File)).Move(On(File, Save)).Press(On(File, Save)).Release(On(File, Save));
    ui::PostMouseInput(ui::WM_MOUSEMOVE, OnBar(File)());
    ui::PostMouseInput(ui::WM_LBUTTONDOWN, OnBar(File)());
    PumpApplication();
    // The choice is dropped because the chosen item no longer exists when the click would run.
    EXPECT_EQ(Save, nullptr) << "freed as the menu closed";
    EXPECT_TRUE(ShownPopups().empty());
    EXPECT_TRUE(Clicks.Clicks.empty());
}

TEST_F(MenuBar, AShortCutRunsWhileTheMenusAreClosedButNotOnADisabledForm)
{
    Keys('S', {}, ui::MOD_CONTROL);
    EXPECT_EQ(Clicks.Clicks, std::vector<std::string>{"&Save"});
    // A modal form in front: the menu bar's form is disabled, and its shortcuts with it.
    toolkit::TForm dialog(nullptr);
    dialog.SetBounds(150, 150, 200, 100);
    dialog.Show();
    // The form is disabled by hand and the dialog activated, as a modal dialog would leave them.
    ui::EnableWindow(Form->GetHandle(), ui::FALSE);
    ui::SetActiveWindow(dialog.GetHandle());
    Keys('S', {}, ui::MOD_CONTROL);
    EXPECT_EQ(Clicks.Clicks.size(), 1u);
    // Enabled again so later tests start from a usable form.
    ui::EnableWindow(Form->GetHandle(), ui::TRUE);
}

TEST_F(MenuBar, TheActiveFormsToolbarsComeFirstThenTheMainForms)
{
    toolkit::TForm other(nullptr);
    other.SetBounds(150, 150, 300, 200);
    auto* otherBar = new TTBToolbar(&other);
    // A plain toolbar needs shortcuts turned on; the menu bar already has them.
    otherBar->SetProcessShortCuts(true);
    otherBar->SetParent(&other);
    TTBCustomItem* otherSave = AddChild(otherBar->GetItems(), "Other &Save");
    otherSave->SetShortCut(toolkit::ShortCut('S', toolkit::TShiftState{toolkit::ssCtrl}));
    Clicks.Attach(otherSave);
    other.Show();
    ui::SetActiveWindow(other.GetHandle());
    // With the other form active, its toolbars are searched first and the main form's afterwards.
    toolkit::Application()->SetMainForm(Form.get());
    Keys('S', {}, ui::MOD_CONTROL);
    EXPECT_EQ(Clicks.Clicks, std::vector<std::string>{"Other &Save"});
    // With the other form's shortcut removed, the search falls through to the main form's Save.
    otherSave->SetShortCut(0);
    Keys('S', {}, ui::MOD_CONTROL);
    EXPECT_EQ(Clicks.Clicks, (std::vector<std::string>{"Other &Save", "&Save"})) << "then the main form's";
    // Cleared so later tests do not inherit the main form.
    toolkit::Application()->SetMainForm(nullptr);
}

TEST_F(MenuBar, ANarrowMenuBarWrapsInsteadOfShowingAChevron)
{
    const int oneRow = Bar->GetHeight();
    // A sizeable frame would keep the form at the least width a user can drag it to.
    Form->SetBorderStyle(toolkit::bsDialog);
    // 90 pixels is too narrow for the three captions on one line.
    Form->SetBounds(100, 100, 90, 300);
    PumpApplication();
    EXPECT_GT(Bar->GetHeight(), oneRow);
    EXPECT_GT(Bar->GetLastWrappedLines(), 1);
    TTBView* view = Bar->GetView();
    std::set<int> tops;
    for (int i = 0; i < Bar->GetItems()->GetCount(); ++i)
        tops.insert(view->FindViewerOfItem(Bar->GetItems()->GetItem(i))->GetBoundsRect().top);
    EXPECT_GT(tops.size(), 1u) << "the items on more than one line";
    for (int i = 0; i < view->GetViewerCount(); ++i) {
        const TTBItemViewer* viewer = view->GetViewer(i);
        EXPECT_FALSE(viewer->IsOverflowed()) << viewer->GetCaptionText();
        // A wrapping bar never places its chevron, since nothing is overflowed.
        if (viewer->GetItem() == Bar->GetChevronItem()) {
            EXPECT_FALSE(viewer->IsPlaced());
        }
    }
}

}  // namespace
}  // namespace ovrel::toolbars
