// Items with actions, Click, and shortcuts: the action's properties and the stored-property rule, what a
// click runs, the shortcut text, the shortcut search through links, and IsShortCut's way down the tree.
#include "toolbars/Items.h"

#include "ItemsTestSupport.h"
#include "ToolbarsTestSupport.h"

#include "platform/ui/Messages.h"
#include "support/ScriptedInput.h"
#include "toolkit/ActnList.h"
#include "toolkit/Classes.h"
#include "toolkit/Filer.h"
#include "toolkit/Menus.h"
#include "toolkit/Streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ovrel::toolbars {
namespace {

using namespace ovrel::toolkit;
using namespace ovrel::toolbars::testing;

/// Handlers that write what ran into one log.
struct Recorder {
    // Only a pointer to the log is kept, so the vector must outlive the recorder. Every recorder
    // built on one log adds to a single ordered trace.
    Recorder(std::string name, std::vector<std::string>& log) : Name(std::move(name)), Log(&log) {}
    void Click(TObject*) { Log->push_back(Name + ".click"); }
    // fromLink separates a popup reached through a linked subitem list, logged as ".popup(link)",
    // from an ordinary one.
    void Popup(TTBCustomItem*, bool fromLink) { Log->push_back(Name + (fromLink ? ".popup(link)" : ".popup")); }
    void Update(TObject*) { Log->push_back(Name + ".update"); }
    // These two handlers raise instead of logging, so the exception test can see failures from
    // both a click and a popup.
    void Throw(TObject*) { throw std::runtime_error(Name + " failed"); }
    void ThrowOnPopup(TTBCustomItem*, bool) { throw std::runtime_error(Name + " failed"); }

    // Replaces the item's existing click and popup handlers with this recorder's, so every event
    // on the item lands in the log under Name.
    void Watch(TTBCustomItem* item)
    {
        item->OnClick = TNotifyEvent(this, &Recorder::Click);
        item->OnPopup = TTBPopupEvent(this, &Recorder::Popup);
    }

    std::string Name;
    std::vector<std::string>* Log;
};

// ---- Actions ----------------------------------------------------------------------------------------------

class ItemActions : public ::testing::Test {
protected:
    // Every property of the action is set away from its default. That way each check can tell a
    // value taken from the action from one the item had itself.
    ItemActions()
    {
        Action = new TAction(&Owner);
        Action->SetCaption("Save");
        Action->SetChecked(true);
        Action->SetEnabled(false);
        Action->SetHelpContext(7);
        Action->SetHint("Saves");
        Action->SetImageIndex(4);
        Action->SetShortCut(scCtrl | 'S');
        Action->SetVisible(false);
        Action->SetAutoCheck(true);
        // Linked items receive this handler as their OnClick, and running it logs "action.click".
        Action->OnExecute = TNotifyEvent(&ActionHandler, &Recorder::Click);
    }

    std::vector<std::string> Log;
    Recorder ActionHandler{"action", Log};
    Recorder ItemHandler{"item", Log};
    // Owner is declared after the log and the recorders, so it is destroyed before them. The
    // action it owns is therefore freed while the recorder its handler points to still exists.
    TComponent Owner{nullptr};
    TAction* Action = nullptr;  // owned by Owner
};

TEST_F(ItemActions, AnActionGivesAllItsPropertiesUnlessItIsLoadingThenOnlyWhatIsStillDefault)
{
    ItemPtr root = MakeRoot();
    TTBCustomItem* fresh = AddChild(root.get(), "Mine");
    // Outside loading, linking copies every property and the OnExecute handler from the action,
    // overwriting the item's values.
    fresh->SetAction(Action);
    EXPECT_EQ(fresh->GetCaption(), "Save");
    EXPECT_TRUE(fresh->GetChecked());
    EXPECT_FALSE(fresh->GetEnabled());
    EXPECT_EQ(fresh->GetHelpContext(), 7);
    EXPECT_EQ(fresh->GetHint(), "Saves");
    EXPECT_EQ(fresh->GetImageIndex(), 4);
    EXPECT_EQ(fresh->GetShortCut(), scCtrl | 'S');
    EXPECT_FALSE(fresh->GetVisible());
    EXPECT_TRUE(fresh->GetAutoCheck());
    EXPECT_TRUE(fresh->OnClick == Action->OnExecute);

    TTBCustomItem* own = AddChild(root.get(), "Mine");
    own->SetHint("Own");
    own->SetImageIndex(2);
    own->OnClick = TNotifyEvent(&ItemHandler, &Recorder::Click);
    // While the owner is loading, SetAction takes only the properties still at their defaults.
    // Caption "Mine", Hint "Own", ImageIndex 2 and the item's own OnClick are kept. Checked
    // (false) and ShortCut (0) are still at their defaults, so the action's values replace them.
    BeginLoading(Owner);
    own->SetAction(Action);
    EndLoading(Owner);
    EXPECT_EQ(own->GetCaption(), "Mine");
    EXPECT_EQ(own->GetHint(), "Own");
    EXPECT_EQ(own->GetImageIndex(), 2);
    EXPECT_TRUE(own->OnClick == TNotifyEvent(&ItemHandler, &Recorder::Click));
    EXPECT_TRUE(own->GetChecked()) << "still at its default, so taken";
    EXPECT_EQ(own->GetShortCut(), scCtrl | 'S');
}

TEST_F(ItemActions, LoadingTheItemFillsInWhatWasLeftAtItsDefault)
{
    TComponent form(nullptr);
    BeginLoading(form);
    // The item is created during loading, so it counts as loading too. Its properties are set by
    // hand after the link, the way a stream reader would set them.
    auto* item = new TTBCustomItem(&form);
    item->SetAction(Action);
    // The empty hint equals the default, so EndLoading fills it with the action's "Saves". The
    // caption "By hand" is not a default and is kept.
    item->SetHint("");
    item->SetCaption("By hand");
    EndLoading(form);
    EXPECT_EQ(item->GetHint(), "Saves");
    EXPECT_EQ(item->GetCaption(), "By hand");
}

TEST_F(ItemActions, TheItemFollowsTheActionAndStoresOnlyWhatItDoesNotTakeFromIt)
{
    ItemPtr root = MakeRoot();
    TTBCustomItem* item = AddChild(root.get());
    // With no action linked, every one of these properties is written out.
    for (const char* property : {"Caption", "OnClick", "ShortCut", "Name"})
        EXPECT_TRUE(item->IsPropertyStored(property)) << property << " without an action";
    item->SetAction(Action);
    // Once linked, none of the values the action supplies is stored. Name is not one of them, so
    // it is stored in both cases.
    for (const char* property : {"AutoCheck", "Caption", "Checked", "Enabled", "HelpContext", "Hint", "ImageIndex",
                                 "ShortCut", "Visible", "OnClick"})
        EXPECT_FALSE(item->IsPropertyStored(property)) << property;
    EXPECT_TRUE(item->IsPropertyStored("Name"));

    // Changes to the action reach the linked item at once, with no further call.
    Action->SetCaption("Store");
    Action->SetEnabled(true);
    EXPECT_EQ(item->GetCaption(), "Store");
    EXPECT_TRUE(item->GetEnabled());
    // Setting a value by hand makes that property stored again. Hint, still equal to the action's,
    // stays unstored.
    item->SetCaption("Keep");
    item->OnClick = TNotifyEvent(&ItemHandler, &Recorder::Click);
    EXPECT_TRUE(item->IsPropertyStored("Caption"));
    EXPECT_TRUE(item->IsPropertyStored("OnClick"));
    EXPECT_FALSE(item->IsPropertyStored("Hint"));

    // A change of the action copies the whole action again, not only what the item still shares with it.
    Action->SetHint("Stores");
    // The hand-set caption "Keep" is overwritten by the action's "Store", even though Caption had
    // become stored.
    EXPECT_EQ(item->GetCaption(), "Store");
    EXPECT_EQ(item->GetHint(), "Stores");
}

// The item written to a stream, read back into a fresh one.
std::unique_ptr<TTBCustomItem> ReadBack(TTBCustomItem& item)
{
    // Writes the item as a root component and rewinds to position 0 so the reader starts at the
    // beginning. The copy has no owner, so the unique_ptr is what frees it.
    TMemoryStream stream;
    TWriter writer(stream);
    writer.WriteRootComponent(&item);
    stream.SetPosition(0);
    auto copy = std::make_unique<TTBCustomItem>(nullptr);
    TReader reader(stream);
    reader.ReadRootComponent(copy.get());
    return copy;
}

TEST_F(ItemActions, AStreamLeavesOutWhatTheActionSupplies)
{
    ItemPtr root = MakeRoot();
    TTBCustomItem* item = AddChild(root.get(), "Mine");
    item->SetHint("Own");
    // Without an action the caption is stored, so it comes back.
    EXPECT_EQ(ReadBack(*item)->GetCaption(), "Mine");
    // After linking, the caption comes from the action and is left out of the stream. The copy is
    // not linked, so it reads back empty.
    item->SetAction(Action);
    item->SetHint("Own");  // no longer the action's: stored
    const std::unique_ptr<TTBCustomItem> copy = ReadBack(*item);
    EXPECT_EQ(copy->GetCaption(), "") << "the caption comes from the action once the item is linked again";
    EXPECT_EQ(copy->GetHint(), "Own");
}

TEST_F(ItemActions, AFreedActionIsForgotten)
{
    ItemPtr root = MakeRoot();
    TTBCustomItem* item = AddChild(root.get());
    item->SetAction(Action);
    // Deleting the action clears the item's link, but the item keeps the OnClick copied from it,
    // which logs "action.click". The action had also disabled the item, hence the SetEnabled(true)
    // before the click.
    delete Action;
    EXPECT_EQ(item->GetAction(), nullptr);
    item->SetEnabled(true);
    item->Click();  // runs the handler it was given, not a freed action
    EXPECT_EQ(Log, (std::vector<std::string>{"action.click"}));
}

// One row of the click table: the item's state, which handler it holds, whether it is linked, the
// expected log, and the expected Checked value after the click.
struct ClickRow {
    const char* name;
    bool enabled = true;
    bool autoCheck = false;
    // None clears OnClick, Own installs the item's recorder, and ActionsOwn installs the action's
    // OnExecute itself, which is what linking would copy.
    enum class Handler { None, Own, ActionsOwn } handler = Handler::None;
    bool withAction = false;
    std::vector<std::string> log;
    bool checkedAfter = false;
};

class Clicks : public ItemActions, public ::testing::WithParamInterface<ClickRow> {};

TEST_P(Clicks, RunTheHandlerOrTheActionAndToggleWhenAutoCheck)
{
    const ClickRow& row = GetParam();
    ItemPtr root = MakeRoot();
    TTBCustomItem* item = AddChild(root.get());
    // The action starts unchecked and enabled, so checkedAfter reflects only what this one click
    // did.
    Action->SetChecked(false);
    Action->SetEnabled(true);
    Action->SetAutoCheck(row.autoCheck);
    if (row.withAction)
        item->SetAction(Action);
    // These steps come after SetAction because linking copies AutoCheck, OnClick and Enabled from
    // the action. Set before it, they would be overwritten.
    item->SetAutoCheck(row.autoCheck);
    if (row.handler == ClickRow::Handler::Own)
        item->OnClick = TNotifyEvent(&ItemHandler, &Recorder::Click);
    else if (row.handler == ClickRow::Handler::ActionsOwn)
        item->OnClick = Action->OnExecute;
    else
        item->OnClick.Clear();
    item->SetEnabled(row.enabled);
    item->Click();
    EXPECT_EQ(Log, row.log);
    EXPECT_EQ(item->GetChecked(), row.checkedAfter);
}

using H = ClickRow::Handler;
// For example, "OwnHandlerBeforeTheAction" logs only "item.click": a linked item with its own
// handler never executes the action. "NoHandlerRunsTheAction" clears OnClick, and the action runs
// instead. "Disabled" logs nothing and does not toggle, even with AutoCheck.
INSTANTIATE_TEST_SUITE_P(
    Rows, Clicks,
    ::testing::Values(ClickRow{"Disabled", false, true, H::Own, false, {}, false},
                      ClickRow{"OwnHandler", true, false, H::Own, false, {"item.click"}, false},
                      ClickRow{"AutoCheckWithoutAction", true, true, H::Own, false, {"item.click"}, true},
                      ClickRow{"OwnHandlerBeforeTheAction", true, false, H::Own, true, {"item.click"}, false},
                      ClickRow{
                          "TheActionsHandlerRunsTheAction", true, false, H::ActionsOwn, true, {"action.click"}, false},
                      ClickRow{"NoHandlerRunsTheAction", true, false, H::None, true, {"action.click"}, false},
                      // The action toggles itself and the item follows it: toggled once, not twice.
                      ClickRow{"AutoCheckThroughTheAction", true, true, H::ActionsOwn, true, {"action.click"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemActions, InitiateActionLetsTheActionUpdate)
{
    ItemPtr root = MakeRoot();
    TTBCustomItem* item = AddChild(root.get());
    Action->OnUpdate = TNotifyEvent(&ActionHandler, &Recorder::Update);
    // Before linking there is no action to update, so only the second call adds "action.update".
    item->InitiateAction();
    item->SetAction(Action);
    item->InitiateAction();
    EXPECT_EQ(Log, (std::vector<std::string>{"action.update"}));
}

// ---- Shortcut text and search -----------------------------------------------------------------------------

TEST(ShortCuts, TheTextAfterATabWinsOverTheShortcutsName)
{
    TTBCustomItem item(nullptr);
    // Text after a tab in the caption is the shortcut text, whatever ShortCut holds. A tab with
    // nothing after it gives "" rather than falling back to the shortcut's name. Without a tab,
    // the name of ShortCut is used, and ShortCut 0 gives "".
    item.SetCaption("Open\tCtrl+O");
    item.SetShortCut(scCtrl | 'S');
    EXPECT_EQ(item.GetShortCutText(), "Ctrl+O");
    item.SetCaption("Open");
    EXPECT_EQ(item.GetShortCutText(), "Ctrl+S");
    item.SetCaption("Open\t");
    EXPECT_EQ(item.GetShortCutText(), "");
    item.SetCaption("Open");
    item.SetShortCut(0);
    EXPECT_EQ(item.GetShortCutText(), "");
}

TEST(ShortCuts, TheSearchGoesThroughLinksAndNamesTheTopChildOnTheWay)
{
    ItemPtr root = MakeRoot();
    TTBCustomItem* file = AddChild(root.get(), "File");
    TTBCustomItem* save = AddChild(file, "Save");
    save->SetShortCut(scCtrl | 'S');
    TTBCustomItem* quit = AddChild(root.get(), "Quit");
    quit->SetShortCut(scCtrl | 'Q');
    ItemPtr shared = MakeRoot();
    TTBCustomItem* copy = AddChild(shared.get(), "Copy");
    copy->SetShortCut(scCtrl | 'C');
    TTBCustomItem* edit = AddChild(root.get(), "Edit");
    edit->SetLinkSubitems(shared.get());

    // top is an out parameter. After a hit it holds the child of root under which the hit was
    // found, or nullptr when the hit is a direct child of root, as Quit is. For Copy, reached
    // through a link, it is Edit, the linking item.
    TTBCustomItem* top = root.get();
    EXPECT_EQ(root->FindItemWithShortCut(scCtrl | 'S', top), save);
    EXPECT_EQ(top, file);
    EXPECT_EQ(root->FindItemWithShortCut(scCtrl | 'Q', top), quit);
    EXPECT_EQ(top, nullptr);
    EXPECT_EQ(root->FindItemWithShortCut(scCtrl | 'C', top), copy);
    EXPECT_EQ(top, edit);
    EXPECT_EQ(root->FindItemWithShortCut(scCtrl | 'Z', top), nullptr);
    EXPECT_EQ(root->FindItemWithShortCut(0, top), nullptr) << "items without a shortcut are not found for 0";
}

// A chain of `levels` linked items from root down to a hit at the end.
TTBCustomItem* BuildLinkChain(TTBCustomItem* root, std::vector<ItemPtr>& lists, int levels)
{
    // Each level adds a child that links to a fresh root list, which becomes the next level, so
    // `levels` links lie between root and the hit. The lists are kept in the caller's vector so
    // the linked roots stay alive.
    TTBCustomItem* at = root;
    for (int i = 0; i < levels; ++i) {
        TTBCustomItem* linking = AddChild(at);
        lists.push_back(MakeRoot());
        linking->SetLinkSubitems(lists.back().get());
        at = lists.back().get();
    }
    TTBCustomItem* hit = AddChild(at, "hit");
    hit->SetShortCut(ui::VK_F9);
    return hit;
}

TEST(ShortCuts, TheLinkLimitCountsTheLevelsOfOnePathNotOfTheWholeSearch)
{
    std::vector<ItemPtr> lists;
    ItemPtr deep = MakeRoot();
    // The hit behind 25 links is found, and one behind 26 is not: the search bounds how many links
    // one path may pass through.
    TTBCustomItem* at25 = BuildLinkChain(deep.get(), lists, 25);
    TTBCustomItem* top = nullptr;
    EXPECT_EQ(deep->FindItemWithShortCut(ui::VK_F9, top), at25);
    ItemPtr tooDeep = MakeRoot();
    BuildLinkChain(tooDeep.get(), lists, 26);
    EXPECT_EQ(tooDeep->FindItemWithShortCut(ui::VK_F9, top), nullptr);

    // Thirty linked siblings, one level each: the hit behind the last one is found.
    ItemPtr wide = MakeRoot();
    // Each sibling's link is one level on its own path, so 30 links in the whole tree do not reach
    // the bound.
    for (int i = 0; i < 30; ++i) {
        lists.push_back(MakeRoot());
        AddChild(lists.back().get(), "filler");
        AddChild(wide.get())->SetLinkSubitems(lists.back().get());
    }
    // far goes into the last linked list, after its filler, so every sibling is searched before
    // the hit.
    TTBCustomItem* far = AddChild(lists.back().get(), "far");
    far->SetShortCut(ui::VK_F11);
    EXPECT_EQ(wide->FindItemWithShortCut(ui::VK_F11, top), far);

    // Links that lead back to where they started end.
    ItemPtr x = MakeRoot();
    ItemPtr y = MakeRoot();
    // x links to y and y links back to x. No item has F12, so the only passing outcome is that the
    // search finishes and returns nullptr.
    AddChild(x.get())->SetLinkSubitems(y.get());
    AddChild(y.get())->SetLinkSubitems(x.get());
    EXPECT_EQ(x->FindItemWithShortCut(ui::VK_F12, top), nullptr);
}

// ---- IsShortCut -------------------------------------------------------------------------------------------

/// The key pressed alone: a shortcut's Shift and Ctrl are read from the key state, where an earlier test may
/// have left one held.
TMessage KeyDown(ui::WORD key)
{
    // The message carries only the key code, with lParam 0. Releasing held input first makes the
    // shortcut match on the key alone.
    test::ReleaseHeldInput();
    return TMessage{ui::WM_KEYDOWN, key, 0, 0};
}

class IsShortCutTest : public ::testing::Test {
protected:
    IsShortCutTest()
    {
        // root > File (links to Shared) ; Shared > Sub > Cmd (F5)
        File = AddChild(Root.get(), "File");
        Sub = AddChild(Shared.get(), "Sub");
        Cmd = AddChild(Sub, "Cmd");
        Cmd->SetShortCut(ui::VK_F5);
        File->SetLinkSubitems(Shared.get());
        // Each item gets a recorder named after it, so the log shows in what order the levels are
        // opened and clicked.
        for (auto& [item, recorder] : std::vector<std::pair<TTBCustomItem*, Recorder*>>{
                 {Root.get(), &RootR}, {File, &FileR}, {Shared.get(), &SharedR}, {Sub, &SubR}, {Cmd, &CmdR}})
            recorder->Watch(item);
    }

    // The recorders are declared before Root and Shared, so the items, which point at the
    // recorders' handlers, are destroyed first.
    std::vector<std::string> Log;
    Recorder RootR{"Root", Log}, FileR{"File", Log}, SharedR{"Shared", Log}, SubR{"Sub", Log}, CmdR{"Cmd", Log};
    ItemPtr Root = MakeRoot();
    ItemPtr Shared = MakeRoot();
    TTBCustomItem* File = nullptr;
    TTBCustomItem* Sub = nullptr;
    TTBCustomItem* Cmd = nullptr;
};

TEST_F(IsShortCutTest, OpensTheWayFromTheTopWithTheLinkFirstThenClicks)
{
    TMessage key = KeyDown(ui::VK_F5);
    // Each level on the way pops up and is then clicked, from the top down. Shared, reached
    // through File's link, opens as a link before File itself. Cmd, the item found, is only
    // clicked.
    EXPECT_TRUE(Root->IsShortCut(key));
    EXPECT_EQ(Log, (std::vector<std::string>{"Root.popup", "Root.click", "Shared.popup(link)", "Shared.click",
                                             "File.popup", "File.click", "Sub.popup", "Sub.click", "Cmd.click"}));
}

TEST_F(IsShortCutTest, AnInlineGroupIsPassedThroughAndASplitButtonIsNotClickedOnTheWay)
{
    // The inline group logs nothing: it is passed through as if its items sat in Root. The split
    // item's popup runs but its click does not, so the only click below Root is Inner's.
    auto* group = AddChild<TInlineGroupItem>(Root.get(), "Group");
    auto* split = AddChild<TSplitItem>(group, "Split");
    TTBCustomItem* inner = AddChild(split, "Inner");
    inner->SetShortCut(ui::VK_F6);
    Recorder groupR{"Group", Log}, splitR{"Split", Log}, innerR{"Inner", Log};
    groupR.Watch(group);
    splitR.Watch(split);
    innerR.Watch(inner);
    TMessage key = KeyDown(ui::VK_F6);
    EXPECT_TRUE(Root->IsShortCut(key));
    EXPECT_EQ(Log, (std::vector<std::string>{"Root.popup", "Root.click", "Split.popup", "Inner.click"}));
}

TEST_F(IsShortCutTest, UpdatesTheActionsOfEachLevelOnTheWay)
{
    // Every child of each level on the way is updated before that level opens; nothing off the way is.
    TTBCustomItem* help = AddChild(Root.get(), "Help");
    TTBCustomItem* other = AddChild(Sub, "Other");
    TTBCustomItem* deep = AddChild(other, "Deep");
    std::vector<std::unique_ptr<TAction>> actions;
    std::vector<std::unique_ptr<Recorder>> updates;
    // Each of the six items gets its own action, whose update logs the item's name. Help is a
    // sibling on the way, Other is a child of a level, and Deep lies below Other, off the way.
    for (const auto& [item, name] : std::vector<std::pair<TTBCustomItem*, std::string>>{
             {File, "File"}, {help, "Help"}, {Sub, "Sub"}, {Cmd, "Cmd"}, {other, "Other"}, {deep, "Deep"}}) {
        actions.push_back(std::make_unique<TAction>(nullptr));
        updates.push_back(std::make_unique<Recorder>(name, Log));
        actions.back()->OnUpdate = TNotifyEvent(updates.back().get(), &Recorder::Update);
        item->SetAction(actions.back().get());
    }
    // actions[3] belongs to Cmd, and the shortcut set on it reaches Cmd through the link.
    TAction& command = *actions[3];
    command.SetShortCut(ui::VK_F5);
    for (auto& [item, recorder] :
         std::vector<std::pair<TTBCustomItem*, Recorder*>>{{File, &FileR}, {Sub, &SubR}, {Cmd, &CmdR}})
        recorder->Watch(item);  // the actions took the items' handlers

    TMessage key = KeyDown(ui::VK_F5);
    EXPECT_TRUE(Root->IsShortCut(key));
    std::vector<std::string> opening;
    // Only the entries that are not clicks are kept, so the order of updates and popups can be
    // checked on its own.
    std::copy_if(Log.begin(), Log.end(), std::back_inserter(opening),
                 [](const std::string& entry) { return entry.find(".click") == std::string::npos; });
    // Root's children File and Help update before Root opens. Shared's child Sub updates before
    // Shared opens. Sub's children Cmd and Other update before Sub opens. Deep, under Other, never
    // updates.
    EXPECT_EQ(opening,
              (std::vector<std::string>{"File.update", "Help.update", "Root.popup", "Sub.update", "Shared.popup(link)",
                                        "File.popup", "Cmd.update", "Other.update", "Sub.popup"}));

    // An update on the way that disables the command stops it.
    struct Disabler {
        TAction* Action;
        void Update(TObject*) { Action->SetEnabled(false); }
    } disabler{&command};
    // Cmd's action now disables itself when Cmd's level is updated, just before the click would
    // come. The item follows its action to disabled, and IsShortCut returns false with no click.
    command.OnUpdate = TNotifyEvent(&disabler, &Disabler::Update);
    Log.clear();
    EXPECT_FALSE(Root->IsShortCut(key));
    EXPECT_FALSE(Cmd->GetEnabled());
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "Cmd.click"), 0);

    // Unlinks all six items from the test's actions before those actions are freed at the end of
    // the test body.
    for (TTBCustomItem* item : {File, help, Sub, Cmd, other, deep})
        item->SetAction(nullptr);
}

TEST_F(IsShortCutTest, ADisabledLevelOrItemStopsItWithoutAClick)
{
    // Sub, a level on the way, disabled: the search stops. Then only the target Cmd is disabled:
    // it stops again, and Cmd is never clicked.
    Sub->SetEnabled(false);
    TMessage key = KeyDown(ui::VK_F5);
    EXPECT_FALSE(Root->IsShortCut(key));
    Sub->SetEnabled(true);
    Cmd->SetEnabled(false);
    Log.clear();
    EXPECT_FALSE(Root->IsShortCut(key));
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "Cmd.click"), 0);
}

TEST_F(IsShortCutTest, ExceptionsGoToTheApplicationAndTheWayGoesOn)
{
    // Collects the messages of exceptions handed to the application while it exists. File's
    // failing popup and Cmd's failing click are both reported, in that order. IsShortCut still
    // returns true, and Sub still opens after File's failure.
    ApplicationExceptions errors;
    File->OnPopup = TTBPopupEvent(&FileR, &Recorder::ThrowOnPopup);
    Cmd->OnClick = TNotifyEvent(&CmdR, &Recorder::Throw);
    TMessage key = KeyDown(ui::VK_F5);
    EXPECT_TRUE(Root->IsShortCut(key));
    EXPECT_EQ(errors.Messages, (std::vector<std::string>{"File failed", "Cmd failed"}));
    EXPECT_NE(std::find(Log.begin(), Log.end(), "Sub.popup"), Log.end());
}

TEST_F(IsShortCutTest, AKeyWithoutAShortcutValueMatchesNothing)
{
    TTBCustomItem* plain = AddChild(Root.get(), "Plain");
    Recorder plainR{"Plain", Log};
    plainR.Watch(plain);
    for (ui::WORD key : {ui::WORD{0}, ui::WORD{0x1FF}}) {  // 0x1FF has no room beside the flags
        // Neither key matches any item, even Plain, which has no shortcut, so no popup or click
        // handler runs.
        TMessage message = KeyDown(key);
        EXPECT_FALSE(Root->IsShortCut(message));
    }
    EXPECT_TRUE(Log.empty());
}

// A submenu whose OnPopup rebuilds the menu that holds it, as a list of recent files does: the submenu and
// everything under it are freed and made anew, once.
class RebuildingParent {
public:
    // Keeps a reference to the log, so the log must outlive this object.
    RebuildingParent(TTBCustomItem* parent, std::vector<std::string>& log) : FParent(parent), FLog(log) {}
    TTBCustomItem* Build()
    {
        TTBCustomItem* recent = AddChild(FParent, "Recent");
        recent->OnPopup = TTBPopupEvent(this, &RebuildingParent::Popup);
        TTBCustomItem* file = AddChild(recent, "a.jpg");
        file->SetShortCut(ui::VK_F8);
        file->OnClick = TNotifyEvent(this, &RebuildingParent::Click);
        return recent;
    }
    int Rebuilds = 0;

private:
    // On the first popup, Rebuilds goes from 0 to 1 and the parent is cleared. That frees this
    // Recent item inside its own handler and builds a new Recent with a new a.jpg. Later popups
    // only log.
    void Popup(TTBCustomItem*, bool)
    {
        FLog.push_back("Recent.popup");
        if (Rebuilds++ > 0)
            return;
        FParent->Clear();
        Build();
    }
    void Click(TObject*) { FLog.push_back("a.jpg.click"); }

    TTBCustomItem* FParent;
    std::vector<std::string>& FLog;
};

TEST(IsShortCutRebuilds, ALevelWhoseOnPopupFreesItStartsTheWayOverAndClicksTheNewItem)
{
    ItemPtr root = MakeRoot();
    TTBCustomItem* file = AddChild(root.get(), "File");
    std::vector<std::string> log;
    RebuildingParent recent(file, log);
    recent.Build();
    TMessage key = KeyDown(ui::VK_F8);
    // Trace: the old Recent opens and rebuilds (Rebuilds 1). The way starts over, the new Recent
    // opens (Rebuilds 2), and the new a.jpg is clicked. File has no recorder, so it adds nothing
    // to the log.
    EXPECT_TRUE(root->IsShortCut(key));
    EXPECT_EQ(recent.Rebuilds, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"Recent.popup", "Recent.popup", "a.jpg.click"}));
}

// Two submenus hand a command back and forth each time one of them opens.
class TossingPopups {
public:
    TossingPopups(TTBCustomItem* a, TTBCustomItem* b, TTBCustomItem* command) : FA(a), FB(b), FCommand(command) {}
    // Each popup moves the command from the submenu that opened to the other one, but only while
    // the command is still under the sender.
    void Popup(TTBCustomItem* sender, bool)
    {
        ++Popups;
        TTBCustomItem* to = sender == FA ? FB : FA;
        if (FCommand->GetParent() == sender) {
            sender->Remove(FCommand);
            to->Add(FCommand);
        }
    }
    int Popups = 0;

private:
    TTBCustomItem* FA;
    TTBCustomItem* FB;
    TTBCustomItem* FCommand;
};

TEST(IsShortCutRebuilds, AnItemThatKeepsMovingAwayEndsTheSearchAfterOneRestart)
{
    ItemPtr root = MakeRoot();
    TTBCustomItem* a = AddChild(root.get(), "A");
    TTBCustomItem* b = AddChild(root.get(), "B");
    TTBCustomItem* command = AddChild(a, "Command");
    command->SetShortCut(ui::VK_F7);
    std::vector<std::string> log;
    Recorder commandR{"Command", log};
    command->OnClick = TNotifyEvent(&commandR, &Recorder::Click);
    TossingPopups tossing(a, b, command);
    a->OnPopup = TTBPopupEvent(&tossing, &TossingPopups::Popup);
    b->OnPopup = TTBPopupEvent(&tossing, &TossingPopups::Popup);
    TMessage key = KeyDown(ui::VK_F7);
    // Trace: A opens and the command moves to B. The restart finds it under B, B opens, and it
    // moves back to A. The search gives up after this one restart, so it returns false after 2
    // popups and never clicks.
    EXPECT_FALSE(root->IsShortCut(key));
    EXPECT_EQ(tossing.Popups, 2);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace ovrel::toolbars
