// Context menus end to end: an item's children shown by PopupEx in real pop-up windows and tracked by the
// real menu loop, fed by scripted input. The opening release, presses outside, loss of the capture, a quit,
// the deferred command and an item freed before it could run, keys in the deepest view and keys while a
// button is held, characters and submenus that open on their timer.
#include "MenusTestSupport.h"

#include "platform/ui/Services.h"
#include "toolbars/PlatformSettings.h"
#include "toolkit/Controls.h"
#include "toolkit/Forms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovrel::toolbars {
namespace {

using namespace ovrel::toolbars::testing;
using toolkit::TPoint;

// A control that counts the presses it gets.
class TPressCounter : public toolkit::TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // Raised once for each WM_LBUTTONDOWN the control receives; the outside-press test expects 0
    // while the menu runs and 1 only after the application pump.
    int Presses = 0;

protected:
    // Counts first, then hands the message to the base class, so the control still handles the
    // press as usual.
    void WMLButtonDown(toolkit::TMessage& message) override
    {
        ++Presses;
        TCustomControl::WMLButtonDown(message);
    }
};

// Builds the menu Cut, Copy, Paste (a submenu of Text and Image), a separator and Delete under an
// ownerless Root held by the fixture. Only the five leaves log clicks, so a logged "&Paste" can
// never appear.
class ContextMenu : public MenusFixture {
protected:
    ContextMenu()
    {
        // The keyboard tests count on this order. For example, three Downs from nothing land on
        // Paste, and two Ups from nothing land on Delete and then Paste, past the separator.
        Cut = AddChild(Root.get(), "Cu&t");
        Copy = AddChild(Root.get(), "&Copy");
        Paste = AddChild<TRecordingPopupItem>(Root.get(), "&Paste");
        Text = AddChild(Paste, "&Text");
        Image = AddChild(Paste, "&Image");
        AddChild<TTBSeparatorItem>(Root.get());
        Delete = AddChild(Root.get(), "&Delete");
        for (TTBCustomItem* item : {Cut, Copy, Text, Image, Delete})
            Clicks.Attach(item);
    }

    /// Where the viewer of item is in the shown pop-up of parent.
    static InputScript::TWhere On(const TTBCustomItem* parent, const TTBCustomItem* item)
    {
        // The point is worked out when the step plays, not when the script is written, because the
        // pop-up may have opened only just before. With no such pop-up it gives {-1, -1}, a point
        // off every menu.
        return [parent, item] {
            TTBView* view = PopupViewOf(parent);
            return view != nullptr ? CentreOf(*view, item) : TPoint{-1, -1};
        };
    }

    std::unique_ptr<TRecordingPopupItem> Root = std::make_unique<TRecordingPopupItem>(nullptr);
    TTBCustomItem* Cut;
    TTBCustomItem* Copy;
    TTBCustomItem* Paste;
    TTBCustomItem* Text;
    TTBCustomItem* Image;
    TTBCustomItem* Delete;
    ClickLog Clicks;
    // The screen point every test pops the menu up at.
    const TPoint Where{300, 200};
};

TEST_F(ContextMenu, IgnoresTheReleaseThatOpenedItAndClosesOnTheNextOneOutside)
{
    std::vector<std::size_t> shownAfterFirst;
    // The Then step plays at the loop's next wait, so the count is taken after the loop has
    // handled the first release. It then posts the second release directly.
    Script.Release(InputScript::At({20, 20}), ui::WM_RBUTTONUP).Then([&] {
        shownAfterFirst.push_back(ShownPopups().size());
        ui::PostMouseInput(ui::WM_RBUTTONUP, TPoint{20, 20});
    });
    // Popup returns only once the loop has ended, so every check after it sees the menu already
    // closed.
    Root->Popup(Where.x, Where.y, true);
    EXPECT_EQ(shownAfterFirst, std::vector<std::size_t>{1});
    EXPECT_TRUE(ShownPopups().empty());
    PumpApplication();
    EXPECT_TRUE(Clicks.Clicks.empty());
}

TEST_F(ContextMenu, APressOutsideEndsTheMenuAndReachesItsTarget)
{
    auto* target = new TPressCounter(Form.get());
    target->SetParent(Form.get());
    target->SetBounds(10, 10, 60, 30);
    // Five pixels into the target's client area, in screen coordinates, which is what the script
    // posts.
    const TPoint onTarget = target->ClientToScreen(TPoint{5, 5});
    Script.Move(On(Root.get(), Copy)).Press(InputScript::At(onTarget));
    Root->Popup(Where.x, Where.y, false);
    EXPECT_TRUE(ShownPopups().empty());
    // The loop leaves the outside press queued rather than handling it, so the target only sees it
    // once the application pump runs.
    EXPECT_EQ(target->Presses, 0);
    PumpApplication();
    EXPECT_EQ(target->Presses, 1);
    EXPECT_TRUE(Clicks.Clicks.empty());
}

TEST_F(ContextMenu, LosingTheCaptureEndsTheMenuWithoutACommand)
{
    // The WM_NULL gives the loop a message to handle after the capture goes. Otherwise it would
    // wait again on an empty script, and InputScript throws when its steps run out.
    Script.Move(On(Root.get(), Copy)).Then([this] {
        ui::ReleaseCapture();
        ui::PostMessage(Form->GetHandle(), ui::WM_NULL, 0, 0);
    });
    Root->Popup(Where.x, Where.y, false);
    EXPECT_TRUE(ShownPopups().empty());
    PumpApplication();
    EXPECT_TRUE(Clicks.Clicks.empty());
    EXPECT_EQ(ui::GetCapture(), nullptr);
}

TEST_F(ContextMenu, AQuitEndsTheMenuWithoutACommandAndStaysForTheApplicationsLoop)
{
    // The exit code 3 is checked below to show the loop passed on the very quit it received.
    Script.Move(On(Root.get(), Copy)).Then([] { ui::PostQuitMessage(3); });
    Root->Popup(Where.x, Where.y, false);
    EXPECT_TRUE(ShownPopups().empty());
    EXPECT_EQ(ui::GetCapture(), nullptr);
    ui::MSG msg;
    // Removes the WM_QUIT the menu loop left queued; its wParam carries the exit code.
    ASSERT_NE(ui::PeekMessage(&msg, nullptr, ui::WM_QUIT, ui::WM_QUIT, ui::PM_REMOVE), ui::FALSE)
        << "the quit is left for the loop that waits for it";
    EXPECT_EQ(msg.wParam, 3u);
    PumpApplication();
    EXPECT_TRUE(Clicks.Clicks.empty());
}

TEST_F(ContextMenu, RunsTheChosenCommandOnceAfterTheMenuHasClosed)
{
    // Click plays three steps at Copy's centre: move, press and release.
    Script.Click(On(Root.get(), Copy));
    Root->Popup(Where.x, Where.y, false);
    EXPECT_TRUE(Clicks.Clicks.empty()) << "the command runs from the message loop, not inside the menu";
    EXPECT_TRUE(ShownPopups().empty());
    PumpApplication();
    EXPECT_EQ(Clicks.Clicks, std::vector<std::string>{"&Copy"});
    // False means no window held the mouse capture when the command ran.
    EXPECT_EQ(Clicks.LoopRunning, std::vector<bool>{false});
    // A second pump runs nothing more, so the deferred command is queued exactly once.
    PumpApplication();
    EXPECT_EQ(Clicks.Clicks.size(), 1u);
}

TEST_F(ContextMenu, KeysGoToTheDeepestOpenMenu)
{
    std::string openedWith;
    // Down three times reaches Paste, and Right opens its submenu, whose first item Text is
    // selected. The posted Down then moves to Image, and Return runs it.
    Script.Key(ui::VK_DOWN)
        .Key(ui::VK_DOWN)
        .Key(ui::VK_DOWN)
        .Key(ui::VK_RIGHT)
        .Then([&] {
            TTBView* paste = PopupViewOf(Paste);
            // "nothing" stands in for a missing view or selection, so a failure shows up in the
            // comparison message.
            openedWith = paste != nullptr && paste->GetSelected() != nullptr
                             ? paste->GetSelected()->GetItem()->GetCaption()
                             : "nothing";
            ui::PostKeyInput(ui::WM_KEYDOWN, ui::VK_DOWN);
        })
        .Key(ui::VK_RETURN);
    Root->Popup(Where.x, Where.y, false);
    EXPECT_EQ(openedWith, "&Text");
    PumpApplication();
    EXPECT_EQ(Clicks.Clicks, std::vector<std::string>{"&Image"});
}

TEST_F(ContextMenu, WhileAButtonIsHeldOnlyF1ReachesTheMenu)
{
    // Held on Cut: arrows, Return, Escape and an accelerator all wait; the release runs Cut.
    Script.Move(On(Root.get(), Cut))
        .Press(On(Root.get(), Cut))
        .Key(ui::VK_DOWN)
        .Key(ui::VK_RETURN)
        .Key('D', "d")
        .Key(ui::VK_ESCAPE)
        .Release(On(Root.get(), Cut));
    Root->Popup(Where.x, Where.y, false);
    PumpApplication();
    EXPECT_EQ(Clicks.Clicks, std::vector<std::string>{"Cu&t"});
    // No beep shows that the 'd' never went through accelerator matching.
    EXPECT_TRUE(Sound.Events.empty()) << "the character was not looked at";

    // F1 still asks for the help of the item under the held button.
    ui::RecordingHelp help;
    // The recorder is installed for the rest of the test only and is removed when the guard goes.
    ui::ScopedService<ui::IHelp> installed(ui::SetHelp, help);
    // The application object outlives the test, so the help file is saved here and restored after
    // the pump.
    const std::string helpFile = toolkit::Application()->GetHelpFile();
    toolkit::Application()->SetHelpFile("menus.chm");
    Copy->SetHelpContext(77);
    Script.Move(On(Root.get(), Copy)).Press(On(Root.get(), Copy)).Key(ui::VK_F1);
    Root->Popup(Where.x, Where.y, false);
    // This release comes after Popup has returned, so it reaches no item, and Clicks still holds
    // only Cut.
    ui::PostMouseInput(ui::WM_LBUTTONUP, Where);
    PumpApplication();
    toolkit::Application()->SetHelpFile(helpFile);
    ASSERT_EQ(help.Requests.size(), 1u);
    EXPECT_EQ(help.Requests[0].Data, 77u);
    EXPECT_EQ(Clicks.Clicks.size(), 1u);
}

TEST_F(ContextMenu, EscapeClosesOneLevelAtATime)
{
    std::vector<std::size_t> shown;
    Script
        .Key(ui::VK_UP)  // backwards from nothing: the last item
        .Key(ui::VK_UP)
        .Key(ui::VK_RIGHT)
        .Then([&] { shown.push_back(ShownPopups().size()); })
        .Key(ui::VK_ESCAPE)
        .Then([&] { shown.push_back(ShownPopups().size()); })
        .Key(ui::VK_ESCAPE);
    Root->Popup(Where.x, Where.y, false);
    // Right leaves two pop-ups showing. The first Escape closes only the submenu and the second
    // closes the root.
    EXPECT_EQ(shown, (std::vector<std::size_t>{2, 1}));
    EXPECT_TRUE(ShownPopups().empty());
    PumpApplication();
    EXPECT_TRUE(Clicks.Clicks.empty());
}

TEST_F(ContextMenu, AUniqueAcceleratorRunsItsItemAndAnUnmatchedCharacterBeeps)
{
    // 'q' matches no item's accelerator and beeps once. 'd' matches only "&Delete", which runs.
    Script.Key('Q', "q").Key('D', "d");
    Root->Popup(Where.x, Where.y, false);
    EXPECT_EQ(Sound.Events, std::vector<std::string>{"beep:0"});
    PumpApplication();
    EXPECT_EQ(Clicks.Clicks, std::vector<std::string>{"&Delete"});
}

TEST_F(ContextMenu, ASubmenuOpensOnItsTimerAndItsItemRuns)
{
    std::vector<bool> open;
    Script.Move(On(Root.get(), Paste))
        .Then([&] {
            open.push_back(PopupViewOf(Paste) != nullptr);
            // Moving the clock makes the submenu timer due, and the loop fires it before its next
            // wait, so the following check sees Paste open.
            Clock.Advance(static_cast<std::uint64_t>(GetMenuShowDelay()));
        })
        .Then([&] {
            open.push_back(PopupViewOf(Paste) != nullptr);
            // Called now, while the submenu is shown, so the move goes straight to Text's centre.
            ui::PostMouseInput(ui::WM_MOUSEMOVE, On(Paste, Text)());
        })
        .Click(On(Paste, Text));
    Root->Popup(Where.x, Where.y, false);
    EXPECT_EQ(open, (std::vector<bool>{false, true}));
    PumpApplication();
    EXPECT_EQ(Clicks.Clicks, std::vector<std::string>{"&Text"});
}

TEST_F(ContextMenu, ADisabledItemIsNeitherRunNorClosesTheMenu)
{
    Delete->SetEnabled(false);
    std::vector<std::size_t> shown;
    // The click on a disabled Delete leaves one pop-up showing, and only Escape ends the menu.
    Script.Click(On(Root.get(), Delete)).Then([&] { shown.push_back(ShownPopups().size()); }).Key(ui::VK_ESCAPE);
    Root->Popup(Where.x, Where.y, false);
    EXPECT_EQ(shown, std::vector<std::size_t>{1});
    PumpApplication();
    EXPECT_TRUE(Clicks.Clicks.empty());
}

// Rebuilds a menu from scratch, as a list of recent files brought up to date does, from a handler that runs
// while a submenu of it opens or is selected: the submenu, its viewer and its children go under the caller.
class TRebuildingMenu {
public:
    TRebuildingMenu(TTBCustomItem* menu, ClickLog& clicks) : FMenu(menu), FClicks(clicks) {}
    void Popup(TTBCustomItem*, bool) { Rebuild(); }
    // Rebuilds only when the item becomes selected, not when it loses the selection.
    void Select(TTBCustomItem*, TTBItemViewer*, bool selecting)
    {
        if (selecting)
            Rebuild();
    }
    int Rebuilds = 0;
    // Points at the newest "&Save", so the test can click the item created by the rebuild instead
    // of a freed one.
    TTBCustomItem* Save = nullptr;

private:
    void Rebuild()
    {
        ++Rebuilds;
        // Clears every child, Paste and Text included, while the loop is still inside their
        // handler.
        FMenu->Clear();
        FClicks.Attach(AddChild(FMenu, "&Open"));
        Save = AddChild(FMenu, "&Save");
        FClicks.Attach(Save);
        FClicks.Attach(AddChild(AddChild<TRecordingPopupItem>(FMenu, "&Recent"), "&a.jpg"));
        AddChild<TTBSeparatorItem>(FMenu);
        FClicks.Attach(AddChild(FMenu, "E&xit"));
    }

    TTBCustomItem* FMenu;
    ClickLog& FClicks;
};

// name becomes the suffix of the instance's test name. hook wires the rebuild to an item, and open
// adds the script steps that reach Paste.
struct RebuildingHandler {
    const char* name;
    // Puts the rebuild in place on Paste or its first item.
    std::function<void(TRebuildingMenu& rebuild, TTBCustomItem* paste, TTBCustomItem* text)> hook;
    std::function<void(InputScript& script, const InputScript::TWhere& paste)> open;
};

class RebuildingMenu : public ContextMenu, public ::testing::WithParamInterface<RebuildingHandler> {};

TEST_P(RebuildingMenu, OpensNothingAndLeavesTheRebuiltMenuWorking)
{
    TRebuildingMenu rebuild(Root.get(), Clicks);
    GetParam().hook(rebuild, Paste, Text);
    TPoint pastePoint{-1, -1};
    std::size_t shown = 0;
    std::string problems = "not checked";
    // Paste's centre is taken in a step before the handler runs, because after the rebuild Paste
    // can no longer be looked up. The opening steps then use this fixed point.
    Script.Then([&] { pastePoint = On(Root.get(), Paste)(); });
    GetParam().open(Script, [&pastePoint] { return pastePoint; });
    Script
        .Then([&] {
            shown = ShownPopups().size();
            TTBView* view = PopupViewOf(Root.get());
            // SelfCheck gives an empty string when the root view is consistent; "the menu closed"
            // means no root view was found.
            problems = view != nullptr ? view->SelfCheck() : "the menu closed";
        })
        .Click([this, &rebuild] { return On(Root.get(), rebuild.Save)(); });
    Root->Popup(Where.x, Where.y, false);
    // The handler fired once, however Paste was reached.
    EXPECT_EQ(rebuild.Rebuilds, 1);
    EXPECT_EQ(shown, 1u);
    EXPECT_EQ(problems, "");
    PumpApplication();
    EXPECT_EQ(Clicks.Clicks, std::vector<std::string>{"&Save"});
}

void OnPopupOfPaste(TRebuildingMenu& rebuild, TTBCustomItem* paste, TTBCustomItem*)
{
    // The event refers to the local rebuild object, which outlives Popup because both live in the
    // test body.
    paste->OnPopup = TTBPopupEvent(&rebuild, &TRebuildingMenu::Popup);
}

void OnSelectOf(TRebuildingMenu& rebuild, TTBCustomItem* item)
{
    item->OnSelect = TTBSelectEvent(&rebuild, &TRebuildingMenu::Select);
}

void KeysToPasteThen(InputScript& script, ui::WORD key)
{
    // Home selects Cut, and two Downs then reach Paste before the given key.
    script.Key(ui::VK_HOME).Key(ui::VK_DOWN).Key(ui::VK_DOWN).Key(key);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, RebuildingMenu,
    ::testing::Values(
        RebuildingHandler{"OnPopupByRightKey", OnPopupOfPaste,
                          [](InputScript& s, const auto&) { KeysToPasteThen(s, ui::VK_RIGHT); }},
        RebuildingHandler{"OnPopupByReturnKey", OnPopupOfPaste,
                          [](InputScript& s, const auto&) { KeysToPasteThen(s, ui::VK_RETURN); }},
        RebuildingHandler{"OnPopupByPress", OnPopupOfPaste, [](InputScript& s, const auto& paste) { s.Click(paste); }},
        RebuildingHandler{"OnPopupByHoverTimer", OnPopupOfPaste,
                          [](InputScript& s, const auto& paste) {
                              // Waiting out the show delay lets the hover timer open Paste.
                              s.Move(paste).Pause(static_cast<std::uint64_t>(GetMenuShowDelay()));
                          }},
        RebuildingHandler{"OnSelectByPointer", [](auto& r, auto* paste, auto*) { OnSelectOf(r, paste); },
                          [](InputScript& s, const auto& paste) { s.Move(paste); }},
        // The submenu opened from the keyboard selects its first item, whose handler frees the submenu.
        RebuildingHandler{"OnSelectOfTheFirstItemOpened", [](auto& r, auto*, auto* text) { OnSelectOf(r, text); },
                          [](InputScript& s, const auto&) { KeysToPasteThen(s, ui::VK_RIGHT); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContextMenu, AChosenItemFreedWhileTheMenuClosesRunsNothing)
{
    // Whatever frees the item as the menu's window goes (a handler that rebuilds the menu, say), the
    // command chosen before must not reach it.
    const FreeAsAMenuCloses freeing(Copy);
    // Copy is chosen and then freed as its pop-up window is destroyed, with Copy set to nullptr by
    // the hook.
    Script.Click(On(Root.get(), Copy));
    Root->Popup(Where.x, Where.y, false);
    EXPECT_EQ(Copy, nullptr) << "freed as the menu closed";
    PumpApplication();
    EXPECT_TRUE(Clicks.Clicks.empty());
}

TEST_F(ContextMenu, TheHintFollowsThePointerFromItemToItemWhileTheMenuIsOpen)
{
    Root->SetOptions(Root->GetOptions().Include(tboShowHint));
    // The text before the bar shows in the hint window, and the text after it becomes the
    // application's hint, as the expectations below check.
    Cut->SetHint("Cut|Moves the selection to the clipboard");
    Copy->SetHint("Copy");
    std::vector<std::string> shown;
    // Empty texts are left out, so only shown hints are logged, not hidden ones.
    toolkit::Application()->SetHintDisplay([&shown](const std::string& text, ui::POINT) {
        if (!text.empty())
            shown.push_back(text);
    });
    std::vector<std::string> statusHints;
    // Each Pause of 1000 ms lets the hint timer come due while the pointer rests on an item.
    Script.Move(On(Root.get(), Cut))
        .Pause(1000)
        .Then([&] { statusHints.push_back(toolkit::Application()->GetHint()); })
        .Move(On(Root.get(), Copy))
        .Pause(1000)
        .Key(ui::VK_ESCAPE);
    Root->Popup(Where.x, Where.y, false);
    // The display captures the local vector, so it is removed before the vector goes.
    toolkit::Application()->SetHintDisplay(nullptr);
    EXPECT_EQ(shown, (std::vector<std::string>{"Cut", "Copy"}));
    EXPECT_EQ(statusHints, std::vector<std::string>{"Moves the selection to the clipboard"});
    EXPECT_EQ(toolkit::Application()->GetHint(), "") << "emptied as the menu closes";
}

TEST_F(ContextMenu, TellsAssistiveTechnologyWhenTheMenuStartsAndEnds)
{
    Script.Key(ui::VK_ESCAPE);
    Root->Popup(Where.x, Where.y, false);
    std::vector<ui::DWORD> kinds;
    // Focus events are dropped, so only the start and end events are compared, nested in this
    // order.
    for (const auto& e : Events.Events)
        if (e.Event != ui::EVENT_OBJECT_FOCUS)
            kinds.push_back(e.Event);
    EXPECT_EQ(kinds, (std::vector<ui::DWORD>{ui::EVENT_SYSTEM_MENUSTART, ui::EVENT_SYSTEM_MENUPOPUPSTART,
                                             ui::EVENT_SYSTEM_MENUPOPUPEND, ui::EVENT_SYSTEM_MENUEND}));
}

}  // namespace
}  // namespace ovrel::toolbars
