// The item tree: the child list and its errors, change notices and their order, relaying through inline
// groups and linked items, the setters and options, image lists, links, streaming hooks and ownership.
#include "toolbars/Items.h"

#include "ItemsTestSupport.h"

#include "toolkit/Classes.h"
#include "toolkit/Controls.h"
#include "toolkit/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ovrel::toolbars {
namespace {

using namespace ovrel::toolkit;
using namespace ovrel::toolbars::testing;

// Concatenates the direct children's captions in index order, so with one-letter captions the
// child order becomes a string such as "abc" that one comparison can check.
std::string Captions(const TTBCustomItem& parent)
{
    std::string out;
    for (int i = 0; i < parent.GetCount(); ++i)
        out += parent.GetItem(i)->GetCaption();
    return out;
}

// ---- Child list -------------------------------------------------------------------------------------------

struct ChildListError {
    // Used by the name generator as the test's suffix, so it must be a valid test name of letters
    // and digits only.
    const char* name;
    // Makes the failing call on a tree where root has children a and b, a has child a1, and loose
    // has no parent; each row uses only the arguments it needs.
    std::function<void(TTBCustomItem& root, TTBCustomItem& a, TTBCustomItem& a1, TTBCustomItem& loose)> act;
    // Compared with EXPECT_STREQ against what() of the ETBItemError, so it must match the text
    // exactly.
    const char* message;
};

class ChildListErrors : public ::testing::TestWithParam<ChildListError> {};

// Each failing call must raise before it changes anything: the tree keeps its shape and its
// parents, and the root's listener hears nothing, not even a begun and ended update.
TEST_P(ChildListErrors, RaiseAndLeaveTheTreeAsItWas)
{
    ItemPtr root = MakeRoot();
    TTBCustomItem* a = AddChild(root.get(), "a");
    AddChild(root.get(), "b");
    TTBCustomItem* a1 = AddChild(a, "1");
    // Built with no owner and never inserted, so it ends with the test by its destructor alone.
    TTBCustomItem loose(nullptr);
    Listener heard(root.get());
    try {
        // Any other exception type escapes the catch and fails the test; a call that returns
        // normally is caught by ADD_FAILURE instead.
        GetParam().act(*root, *a, *a1, loose);
        ADD_FAILURE() << "no error";
    } catch (const ETBItemError& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
    EXPECT_EQ(Captions(*root), "ab");
    EXPECT_EQ(Captions(*a), "1");
    EXPECT_EQ(a1->GetParent(), a);
    EXPECT_EQ(loose.GetParent(), nullptr);
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_TRUE(heard.Notices.empty());
}

// One message for every index check, whichever call makes it.
constexpr const char* kRange = "Toolbar item index out of range";
// Worked ranges for a root with two children: GetItem takes 0 or 1, so 2 fails; Insert takes 0 to
// 2, so 3 and -1 fail; Move's destination must also be 0 or 1, so Move(0, 2) fails. Adding a1
// fails because a already holds it, and adding root under a1 fails because root is a1's ancestor.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChildListErrors,
    ::testing::Values(
        ChildListError{"ItemPastTheEnd", [](auto& r, auto&, auto&, auto&) { (void)r.GetItem(2); }, kRange},
        ChildListError{"InsertAfterTheEnd", [](auto& r, auto&, auto&, auto& l) { r.Insert(3, &l); }, kRange},
        ChildListError{"InsertBeforeTheStart", [](auto& r, auto&, auto&, auto& l) { r.Insert(-1, &l); }, kRange},
        ChildListError{"DeleteNegative", [](auto& r, auto&, auto&, auto&) { r.Delete(-1); }, kRange},
        ChildListError{"MoveToTheEnd", [](auto& r, auto&, auto&, auto&) { r.Move(0, 2); }, kRange},
        ChildListError{"MoveFromPastTheEnd", [](auto& r, auto&, auto&, auto&) { r.Move(5, 0); }, kRange},
        ChildListError{"InsertAnInsertedItem", [](auto& r, auto&, auto& a1, auto&) { r.Add(&a1); },
                       "Toolbar item already inserted"},
        ChildListError{"InsertNil", [](auto& r, auto&, auto&, auto&) { r.Add(nullptr); },
                       "Cannot insert a nil toolbar item"},
        ChildListError{"InsertIntoItself", [](auto&, auto&, auto&, auto& l) { l.Add(&l); },
                       "Cannot insert a toolbar item into itself or into one of its subitems"},
        ChildListError{"InsertAnAncestor", [](auto& r, auto&, auto& a1, auto&) { a1.Add(&r); },
                       "Cannot insert a toolbar item into itself or into one of its subitems"}),
    [](const auto& info) { return std::string(info.param.name); });

// Insert at an index equal to the count appends, and Delete and Remove detach a child without
// freeing it.
TEST(ChildList, InsertAtTheCountAppendsAndDeleteDetachesWithoutFreeing)
{
    ItemPtr root = MakeRoot();
    AddChild(root.get(), "a");
    AddChild(root.get(), "c");
    auto* b = new TTBCustomItem(nullptr);
    b->SetCaption("b");
    // Inserting at 1 puts b between a and c, giving "abc"; inserting d at the count of 3 then
    // makes it the child at index 3.
    root->Insert(1, b);
    auto* d = new TTBCustomItem(nullptr);
    d->SetCaption("d");
    root->Insert(root->GetCount(), d);
    EXPECT_EQ(Captions(*root), "abcd");
    EXPECT_EQ(root->IndexOf(d), 3);
    // Delete takes an index and Remove a pointer; because neither frees the child here, b and d
    // are handed to ItemPtrs so they are freed at the end of the test.
    root->Delete(1);
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(root->IndexOf(b), -1);
    ItemPtr taken(b);  // still alive, now ours
    root->Remove(d);
    ItemPtr takenToo(d);
    // Removing an item that is not a child raises no error and leaves the list unchanged.
    root->Remove(d);  // not a child any more: nothing
    EXPECT_EQ(Captions(*root), "ac");
}

// ---- Change notices ---------------------------------------------------------------------------------------

TEST(ChangeNotices, MoveIsADeletionAndAnInsertionInsideAnUpdate)
{
    // Moving an item sends one outer update in which the deletion and the insertion are both
    // reported.
    ItemPtr root = MakeRoot();
    TTBCustomItem* a = AddChild(root.get(), "a");
    AddChild(root.get(), "b");
    AddChild(root.get(), "c");
    Listener heard(root.get());
    root->Move(1, 1);
    EXPECT_TRUE(heard.Notices.empty()) << "an equal move does nothing";
    root->Move(0, 2);
    EXPECT_EQ(Captions(*root), "bca");
    // The first field is the item that sent the notice. Move(0, 2) reports a's deletion at its old
    // index 0 while a is still there, then its insertion at its new index 2. The insertion's own
    // Begin/End pair nests inside the outer pair, so there are two of each.
    const std::vector<Notice> expected{
        {root.get(), false, tbcBeginUpdate, -1, nullptr}, {root.get(), false, tbcDeleting, 0, a},
        {root.get(), false, tbcBeginUpdate, -1, nullptr}, {root.get(), false, tbcInserted, 2, a},
        {root.get(), false, tbcEndUpdate, -1, nullptr},   {root.get(), false, tbcEndUpdate, -1, nullptr}};
    EXPECT_EQ(heard.Notices, expected);
}

// A listener that fails at the end of an update: the error reaches whoever changed the list, which stays
// changed, and every update begun is ended.
struct ThrowingEndRow {
    // Becomes the test's name suffix.
    const char* name;
    // Changes the list of a root that starts with children a and b.
    std::function<void(TTBCustomItem& root)> act;
    // The root's children's captions after the failed call: the change stays made.
    const char* captionsAfter;
};

class ThrowingEndUpdate : public ::testing::TestWithParam<ThrowingEndRow> {};

TEST_P(ThrowingEndUpdate, PassesTheErrorOnAndEndsEveryUpdate)
{
    ItemPtr root = MakeRoot();
    AddChild(root.get(), "a");
    AddChild(root.get(), "b");
    Listener heard(root.get());
    bool thrown = false;
    // std::exchange returns the old value, so only the first EndUpdate throws. Later EndUpdates
    // run normally, which lets any outer update still end.
    heard.OnHeard = [&thrown](const Notice& n) {
        if (n.Kind == tbcEndUpdate && !std::exchange(thrown, true))
            throw std::runtime_error("listener failed");
    };
    // The listener's error reaches the caller of the change and is not swallowed.
    EXPECT_THROW(GetParam().act(*root), std::runtime_error);
    EXPECT_EQ(Captions(*root), GetParam().captionsAfter);
    const std::vector<TTBItemChange> kinds = heard.Kinds();
    // Equal counts show that every update begun is ended even when an inner EndUpdate throws. Move
    // nests two updates, so in that row the outer End still follows the inner one that failed.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), tbcBeginUpdate),
              std::count(kinds.begin(), kinds.end(), tbcEndUpdate));
}

INSTANTIATE_TEST_SUITE_P(Rows, ThrowingEndUpdate,
                         ::testing::Values(ThrowingEndRow{"Insert", [](auto& r) { AddChild(&r, "c"); }, "abc"},
                                           ThrowingEndRow{"Move", [](auto& r) { r.Move(0, 1); }, "ba"},
                                           ThrowingEndRow{"Clear", [](auto& r) { r.Clear(); }, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Clear removes children from the last one back, and the listener sees each child at its old index
// with its parent still set.
TEST(ChangeNotices, ADeletedChildIsStillInPlaceWhenTheListenerHearsOfIt)
{
    ItemPtr root = MakeRoot();
    AddChild(root.get(), "a");
    TTBCustomItem* b = AddChild(root.get(), "b");
    Listener heard(root.get());
    heard.OnHeard = [&](const Notice& n) {
        if (n.Kind == tbcDeleting) {
            EXPECT_EQ(root->GetItem(n.Index), n.Item);
            EXPECT_EQ(n.Item->GetParent(), root.get());
        }
    };
    root->Clear();
    EXPECT_EQ(heard.Kinds(), (std::vector<TTBItemChange>{tbcBeginUpdate, tbcDeleting, tbcDeleting, tbcEndUpdate}));
    // Notices[0] is the BeginUpdate, so Notices[1] is the first deletion.
    EXPECT_EQ(heard.Notices[1].Item, b) << "the last child goes first";
}

// A listener that unregisters during a walk over the list must not shift the next listener past
// the notice.
TEST(ChangeNotices, AListenerThatUnregistersItselfDoesNotMakeTheNextOneMissTheNotice)
{
    ItemPtr root = MakeRoot();
    Listener first(root.get());
    Listener second(root.get());
    // first leaves on the first notice it hears, the BeginUpdate, so it hears one notice and
    // second still hears all three.
    first.OnHeard = [&first](const Notice&) { first.Stop(); };
    AddChild(root.get(), "a");  // Begin, Inserted, End
    EXPECT_EQ(first.Notices.size(), 1u);
    EXPECT_EQ(second.Kinds(), (std::vector<TTBItemChange>{tbcBeginUpdate, tbcInserted, tbcEndUpdate}));
}

// Removing the only listener while the list is walked must not disturb the walk, and registrations
// are counted rather than stored as a set.
TEST(ChangeNotices, TheLastListenerMayLeaveDuringTheWalkAndListenersAreCounted)
{
    ItemPtr root = MakeRoot();
    auto listener = std::make_unique<Listener>(root.get());
    listener->OnHeard = [&listener](const Notice&) { listener->Stop(); };
    root->BeginUpdate();  // the list empties while it is walked
    EXPECT_EQ(listener->Notices.size(), 1u);
    root->EndUpdate();
    EXPECT_EQ(listener->Notices.size(), 1u);

    Listener twice(root.get());
    // A second registration alongside the Listener's own.
    root->RegisterNotification(twice.Proc());
    root->UnregisterNotification(twice.Proc());
    root->BeginUpdate();
    // Two registrations and one unregistration leave one, and a notice is delivered once, not once
    // per registration. Stop then removes the last one, so EndUpdate goes unheard.
    EXPECT_EQ(twice.Notices.size(), 1u) << "registered twice, unregistered once: still listening, once";
    twice.Stop();
    root->EndUpdate();
    EXPECT_EQ(twice.Notices.size(), 1u);
}

// A change to an inline group's child, or to a child of a list that a group links to, reaches the
// root's listeners as a notice from the group with the second field true. A plain item's child
// change goes no further than plain.
TEST(ChangeNotices, InlineGroupsAndLinkingGroupsRelayToTheirParentsListeners)
{
    ItemPtr root = MakeRoot();
    auto* group = AddChild<TInlineGroupItem>(root.get(), "group");
    TTBCustomItem* inGroup = AddChild(group, "x");
    ItemPtr shared = MakeRoot();  // a list of items shown elsewhere through a link
    TTBCustomItem* linkedChild = AddChild(shared.get(), "s");
    auto* linking = AddChild<TInlineGroupItem>(root.get(), "linking");
    linking->SetLinkSubitems(shared.get());
    TTBCustomItem* plain = AddChild(root.get(), "plain");
    AddChild(plain, "p");
    Listener heard(root.get());

    inGroup->SetCaption("y");
    linkedChild->SetCaption("t");
    plain->GetItem(0)->SetCaption("q");  // not a group: its parent keeps it
    EXPECT_EQ(heard.Notices, (std::vector<Notice>{{group, true, tbcRepaintAndResize, -1, inGroup},
                                                  {linking, true, tbcRepaintAndResize, -1, linkedChild}}));
}

// The two roots link to each other through groups, so relaying from one reaches the other and
// back. The bounds only require that it relays at least once and then stops, short of 12 notices.
TEST(ChangeNotices, ACyclicSetUpOfLinkingGroupsEnds)
{
    ItemPtr one = MakeRoot();
    ItemPtr two = MakeRoot();
    auto* toTwo = AddChild<TInlineGroupItem>(one.get(), "to two");
    auto* toOne = AddChild<TInlineGroupItem>(two.get(), "to one");
    toTwo->SetLinkSubitems(two.get());
    toOne->SetLinkSubitems(one.get());
    Listener heard(one.get());
    one->BeginUpdate();
    EXPECT_GT(heard.Notices.size(), 1u);
    EXPECT_LT(heard.Notices.size(), 12u);
}

// ---- Setters and options ----------------------------------------------------------------------------------

struct SetterRow {
    const char* name;
    // Called twice: first to change the value, then to set the same value again.
    std::function<void(TTBCustomItem&)> set;
    // The change kinds in order; an empty list means the change is not announced.
    std::vector<TTBItemChange> heard;  // by the parent's listener
};

class Setters : public ::testing::TestWithParam<SetterRow> {};

TEST_P(Setters, NotifyOnlyWhatChangedAndNothingForAnEqualValue)
{
    ItemPtr root = MakeRoot();
    TTBCustomItem* item = AddChild(root.get(), "item");
    // Gives the item an image first, so the image rows go from index 2 to another image or to
    // none.
    item->SetImageIndex(2);
    Listener heard(root.get());
    GetParam().set(*item);
    EXPECT_EQ(heard.Kinds(), GetParam().heard);
    heard.Notices.clear();
    GetParam().set(*item);
    EXPECT_TRUE(heard.Notices.empty()) << "the same value again";
}

// A change that can alter an item's size asks for a resize: caption, visibility, display mode,
// losing the image, the default option. Checked, enabled and an image swapped for an image of the
// same list only repaint. Hint, shortcut, the hint option and the group index of an unchecked item
// announce nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, Setters,
    ::testing::Values(SetterRow{"Caption", [](auto& i) { i.SetCaption("other"); }, {tbcRepaintAndResize}},
                      SetterRow{"Visible", [](auto& i) { i.SetVisible(false); }, {tbcRepaintAndResize}},
                      SetterRow{"DisplayMode", [](auto& i) { i.SetDisplayMode(nbdmTextOnly); }, {tbcRepaintAndResize}},
                      SetterRow{"Checked", [](auto& i) { i.SetChecked(true); }, {tbcRepaint}},
                      SetterRow{"Enabled", [](auto& i) { i.SetEnabled(false); }, {tbcRepaint}},
                      SetterRow{"ImageToImage", [](auto& i) { i.SetImageIndex(3); }, {tbcRepaint}},
                      SetterRow{"ImageToNone", [](auto& i) { i.SetImageIndex(-1); }, {tbcRepaintAndResize}},
                      SetterRow{"DefaultOption", [](auto& i) { i.SetOptions({tboDefault}); }, {tbcRepaintAndResize}},
                      SetterRow{"HintOptionOnly", [](auto& i) { i.SetOptions({tboShowHint}); }, {}},
                      SetterRow{"Hint", [](auto& i) { i.SetHint("hint"); }, {}},
                      SetterRow{"ShortCut", [](auto& i) { i.SetShortCut(scCtrl | 'S'); }, {}},
                      SetterRow{"GroupIndexUnchecked", [](auto& i) { i.SetGroupIndex(4); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A separator's blank flag only repaints, while an image given to an item that had none changes
// its size.
TEST(Setters, ASeparatorsBlankRepaintsAndANewImageResizes)
{
    ItemPtr root = MakeRoot();
    auto* separator = AddChild<TTBSeparatorItem>(root.get());
    TTBCustomItem* item = AddChild(root.get(), "item");
    Listener heard(root.get());
    separator->SetBlank(true);
    item->SetImageIndex(3);
    EXPECT_EQ(heard.Kinds(), (std::vector<TTBItemChange>{tbcRepaint, tbcRepaintAndResize}));
    // A separator is not selectable and passes its clicks on.
    EXPECT_EQ(separator->GetItemStyle() & (itsSelectable | itsSeparator | itsPassClicks), itsSeparator | itsPassClicks);
}

// Items that share a nonzero group index act as radio items among siblings of one parent.
TEST(Setters, CheckingAnItemUnchecksItsGroupAmongItsSiblings)
{
    ItemPtr root = MakeRoot();
    TTBCustomItem* a = AddChild(root.get(), "a");
    TTBCustomItem* b = AddChild(root.get(), "b");
    TTBCustomItem* other = AddChild(root.get(), "other");
    TTBCustomItem* c = AddChild(root.get(), "c");
    for (TTBCustomItem* item : {a, b, c})
        item->SetGroupIndex(1);
    other->SetGroupIndex(2);
    // Checking b later unchecks a, which shares group 1, but leaves other, which is in group 2.
    a->SetChecked(true);
    other->SetChecked(true);
    b->SetChecked(true);
    EXPECT_FALSE(a->GetChecked());
    EXPECT_TRUE(b->GetChecked());
    EXPECT_TRUE(other->GetChecked()) << "another group";
    // Group 0 means no group, so checking c unchecks nobody.
    c->SetGroupIndex(0);
    c->SetChecked(true);
    EXPECT_TRUE(b->GetChecked()) << "an item in no group unchecks nobody";
    // A checked item moving into group 1 unchecks the checked member b there and stays checked
    // itself; c in group 0 is untouched.
    other->SetGroupIndex(1);  // a checked item joining a group takes over
    EXPECT_FALSE(b->GetChecked());
    EXPECT_TRUE(other->GetChecked());
    EXPECT_TRUE(c->GetChecked());
}

// Effective options come from the item's own options plus what its parent passes down. Default is
// never passed down, a mask removes options, and toolbar size without toolbar style is dropped.
TEST(Options, AreInheritedLessDefaultMaskedAndFixedDownTheTree)
{
    ItemPtr root = MakeRoot();
    TTBCustomItem* child = AddChild(root.get());
    TTBCustomItem* grandchild = AddChild(child);
    root->SetOptions({tboDefault, tboToolbarStyle, tboToolbarSize, tboShowHint});
    // The root's Default does not reach the child; the rest does.
    EXPECT_EQ(child->GetEffectiveOptions(), (TTBItemOptions{tboToolbarStyle, tboToolbarSize, tboShowHint}));
    EXPECT_EQ(grandchild->GetEffectiveOptions(), child->GetEffectiveOptions());
    child->SetMaskOptions({tboToolbarStyle});
    // Masking the style removes toolbar size with it, leaving only the hint.
    EXPECT_EQ(grandchild->GetEffectiveOptions(), (TTBItemOptions{tboShowHint})) << "toolbar size needs the style";
    grandchild->SetInheritOptions(false);
    // Without inheritance the grandchild has only its own options, and it has none.
    EXPECT_TRUE(grandchild->GetEffectiveOptions().Empty());
    child->SetOptions({tboToolbarSize});
    EXPECT_TRUE(child->GetOptions().Empty()) << "stored without it";

    auto* moved = new TTBCustomItem(nullptr);
    child->Add(moved);
    // An item inserted later is given its parent's options at once.
    EXPECT_EQ(moved->GetEffectiveOptions(), (TTBItemOptions{tboShowHint})) << "refreshed on insertion";
}

// Options that affect only hints are not announced; any other change in the same call is announced
// as a resize.
TEST(Options, AChangeOfTheHintOptionsAloneIsNotNoticed)
{
    ItemPtr root = MakeRoot();
    TTBCustomItem* child = AddChild(root.get());
    Listener heard(root.get());
    child->SetOptions({tboShowHint, tboLongHintInMenuOnly});
    EXPECT_TRUE(heard.Notices.empty());
    child->SetOptions({tboShowHint, tboNoRotation});
    EXPECT_EQ(heard.Kinds(), (std::vector<TTBItemChange>{tbcRepaintAndResize}));
}

// ---- Image lists ------------------------------------------------------------------------------------------

TEST(ImageLists, ImagesResizeOnlyWhenTheSizeChangesAndAreForgottenWhenFreed)
{
    // Switching images between two lists of equal size only repaints, while a change of the list's
    // size or the loss of the list resizes the item.
    ItemPtr root = MakeRoot();
    TTBCustomItem* item = AddChild(root.get(), "item");
    auto images16 = std::make_unique<TImageList>(nullptr);
    auto other16 = std::make_unique<TImageList>(nullptr);
    Listener heard(root.get());
    item->SetImages(images16.get());
    item->SetImages(other16.get());
    other16->SetSize(24, 24);
    TBitmap strip;
    strip.SetSize(24, 24);
    other16->Add(&strip, nullptr);
    // Setting the first list resizes, switching to an equal-sized list repaints, resizing that
    // list resizes, and adding a bitmap to it repaints.
    EXPECT_EQ(heard.Kinds(),
              (std::vector<TTBItemChange>{tbcRepaintAndResize, tbcRepaint, tbcRepaintAndResize, tbcRepaint}));
    images16->SetSize(32, 32);  // no longer the item's: not heard
    EXPECT_EQ(heard.Notices.size(), 4u);
    // Freeing the list the item uses clears the item's pointer to it and resizes the item.
    other16.reset();
    EXPECT_EQ(item->GetImages(), nullptr);
    EXPECT_EQ(heard.Notices.back().Kind, tbcRepaintAndResize);
}

// Submenu images are announced to the root's own listeners, not relayed to a parent, once each for
// setting, resizing and freeing.
TEST(ImageLists, SubmenuImagesNotifyTheItemsOwnListenersOnSetChangeAndFree)
{
    ItemPtr root = MakeRoot();
    auto images = std::make_unique<TImageList>(nullptr);
    Listener heard(root.get());
    root->SetSubMenuImages(images.get());
    images->SetSize(20, 20);
    images.reset();
    EXPECT_EQ(root->GetSubMenuImages(), nullptr);
    EXPECT_EQ(heard.Kinds(), (std::vector<TTBItemChange>{tbcSubMenuImages, tbcSubMenuImages, tbcSubMenuImages}));
}

// ---- Links ------------------------------------------------------------------------------------------------

TEST(Links, AnItemLinkedToItselfLinksToNothingAndAFreedTargetIsForgotten)
{
    // Linking an item to itself is ignored without a notice. Once the target is freed,
    // ResolveLinkSubitems falls back to the item itself, and for nullptr it returns nullptr.
    ItemPtr item = MakeRoot();
    Listener heard(item.get());
    item->SetLinkSubitems(item.get());
    EXPECT_EQ(item->GetLinkSubitems(), nullptr);
    EXPECT_TRUE(heard.Notices.empty());
    auto target = MakeRoot();
    item->SetLinkSubitems(target.get());
    EXPECT_EQ(ResolveLinkSubitems(item.get()), target.get());
    target.reset();
    EXPECT_EQ(item->GetLinkSubitems(), nullptr);
    EXPECT_EQ(ResolveLinkSubitems(item.get()), item.get());
    EXPECT_EQ(ResolveLinkSubitems(nullptr), nullptr);
    // One relink notice for setting the target and one for its freeing clearing the link.
    EXPECT_EQ(heard.Kinds(), (std::vector<TTBItemChange>{tbcSubitemsRelinked, tbcSubitemsRelinked}));
}

// Both linking roots hear of the target's end, since each had its link cleared.
TEST(Links, ATargetThatEndsWithoutDeleteIsForgottenToo)
{
    // A local or a member ends by its destructor alone; the linking items let go of it while it is whole.
    ItemPtr first = MakeRoot();
    ItemPtr second = MakeRoot();
    Listener heard(first.get());
    {
        TTBRootItem target(nullptr);
        first->SetLinkSubitems(&target);
        second->SetLinkSubitems(&target);
    }
    EXPECT_EQ(first->GetLinkSubitems(), nullptr);
    EXPECT_EQ(second->GetLinkSubitems(), nullptr);
    EXPECT_EQ(heard.Kinds(), (std::vector<TTBItemChange>{tbcSubitemsRelinked, tbcSubitemsRelinked}));
}

// Freeing a linking group detaches it from its target, so changes in shared no longer reach root.
TEST(Links, AFreedLinkingItemNoLongerReceivesTheTargetsNotices)
{
    ItemPtr root = MakeRoot();
    ItemPtr shared = MakeRoot();
    auto* linking = AddChild<TInlineGroupItem>(root.get(), "linking");
    linking->SetLinkSubitems(shared.get());
    Listener heard(root.get());
    delete linking;
    // Drops the notices from the group's own deletion, so only later relays would be counted.
    heard.Notices.clear();
    AddChild(shared.get(), "new");
    EXPECT_TRUE(heard.Notices.empty());
}

// ---- Streaming hooks and names ----------------------------------------------------------------------------

class ItemsHost final : public TComponent, public IItemsProvider {
public:
    // The root item is created with the host as its owner, and SetHostComponent makes the host
    // stand in for the root as the parent component of top-level items.
    explicit ItemsHost(TComponent* owner) : TComponent(owner), FRoot(new TTBRootItem(this))
    {
        FRoot->SetHostComponent(this);
    }
    // Streaming uses this to find where top-level items are inserted.
    TTBCustomItem* GetItems() override { return FRoot; }

private:
    TTBCustomItem* FRoot;  // owned as a component
};

// SetParentComponent accepts either an item or a host: given the host, it inserts into the host's
// root item, while GetParentComponent names the host.
TEST(Streaming, ItemsJoinAnItemOrAHostAndNameTheirParentComponent)
{
    ItemsHost host(nullptr);
    auto* top = new TTBCustomItem(&host);
    top->SetParentComponent(&host);
    EXPECT_EQ(top->GetParent(), host.GetItems());
    EXPECT_EQ(top->GetParentComponent(), &host) << "the host, not its root item";
    EXPECT_TRUE(top->HasParent());
    auto* sub = new TTBCustomItem(&host);
    sub->SetParentComponent(top);
    EXPECT_EQ(sub->GetParentComponent(), top);
    auto* second = new TTBCustomItem(&host);
    second->SetParentComponent(top);
    std::vector<TComponent*> children;
    // GetChildren lists the item's children in index order, so sub comes before second.
    top->GetChildren([&children](TComponent* c) { children.push_back(c); }, nullptr);
    EXPECT_EQ(children, (std::vector<TComponent*>{sub, second}));
    // Moving second to index 0 reorders the item's children.
    top->SetChildOrder(second, 0);
    EXPECT_EQ(top->GetItem(0), second);
    // Reparenting moves second out of top and into the root, next to top.
    second->SetParentComponent(host.GetItems());
    EXPECT_EQ(top->GetCount(), 1);
    EXPECT_EQ(host.GetItems()->GetCount(), 2);
}

// A name change is announced to the parent's listeners as tbcRenamed for that child, and setting
// the same name again is not announced.
TEST(Streaming, RenamingAChildTellsTheParentsListenersOnce)
{
    ItemPtr root = MakeRoot();
    TTBCustomItem* child = AddChild(root.get());
    Listener heard(root.get());
    child->SetName("FileItem");
    child->SetName("FileItem");
    EXPECT_EQ(heard.Notices, (std::vector<Notice>{{root.get(), false, tbcRenamed, -1, child}}));
}

// Caption, Hint, Blank and Control are reachable by name through the property helpers, as
// streaming needs.
TEST(Streaming, CaptionAndHintAreInTheTablesByName)
{
    ItemPtr root = MakeRoot();
    TTBCustomItem* item = AddChild(root.get(), "File");
    SetStrProp(*item, "Caption", "Datei");
    SetStrProp(*item, "Hint", "Dateien");
    EXPECT_EQ(item->GetCaption(), "Datei");
    EXPECT_EQ(GetStrProp(*item, "Hint"), "Dateien");
    auto* separator = AddChild<TTBSeparatorItem>(root.get());
    SetEnumProp(*separator, "Blank", "True");
    EXPECT_TRUE(separator->GetBlank());
    EXPECT_TRUE(IsPublishedProp(separator, "Caption"));
    auto* controlItem = AddChild<TTBControlItem>(root.get());
    EXPECT_TRUE(IsPublishedProp(controlItem, "Control"));
}

// ---- Ownership and teardown -------------------------------------------------------------------------------

TEST(Ownership, AnItemOwnedByOneAndChildOfAnotherLeavesBothWhicheverFreesIt)
{
    // A child that is owned by one component and inserted in another item is removed from both,
    // whichever one frees it.
    auto owner = std::make_unique<TComponent>(nullptr);
    ItemPtr root = MakeRoot();
    auto* child = new TTBCustomItem(owner.get());
    root->Add(child);
    Listener heard(root.get());
    heard.OnHeard = [](const Notice& n) {
        if (n.Kind == tbcDeleting) {
            // A child that never had a caption reads as empty while being deleted, which shows the
            // object is still intact during the notice.
            EXPECT_EQ(n.Item->GetCaption(), "");  // still whole when heard
        }
    };
    delete child;  // as the owner would
    EXPECT_EQ(root->GetCount(), 0);
    EXPECT_EQ(owner->GetComponentCount(), 0);

    auto* second = new TTBCustomItem(owner.get());
    root->Add(second);
    // Clear frees the children it removes, unlike Delete and Remove, and the freed item leaves its
    // owner's component list.
    root->Clear();
    EXPECT_EQ(owner->GetComponentCount(), 0) << "freed by its parent, it left its owner";
}

struct OwnerOrder {
    const char* name;
    // Chooses whether the owner holds the root or the child first, so the teardown runs in both
    // orders.
    bool rootFirst;
};

class OwnershipOrder : public ::testing::TestWithParam<OwnerOrder> {};

TEST_P(OwnershipOrder, AnOwnerFreesATreeOfItsItemsInEitherOrder)
{
    auto owner = std::make_unique<TComponent>(nullptr);
    TTBCustomItem* root = nullptr;
    TTBCustomItem* child = nullptr;
    if (GetParam().rootFirst) {
        root = new TTBRootItem(owner.get());
        child = new TTBCustomItem(owner.get());
    } else {
        child = new TTBCustomItem(owner.get());
        root = new TTBRootItem(owner.get());
    }
    root->Add(child);
    // Owned by no component, so only child's destruction frees it.
    AddChild(child, "grandchild");  // owned by nobody but its parent
    // Whichever order the owner frees them in, the tree has to come apart with each item freed
    // once.
    owner.reset();  // under AddressSanitizer: nothing freed twice or read after it was freed
    SUCCEED();
}

INSTANTIATE_TEST_SUITE_P(Rows, OwnershipOrder,
                         ::testing::Values(OwnerOrder{"RootMadeFirst", true}, OwnerOrder{"ChildMadeFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A submenu that owns its children as components and also holds them as items frees each child
// once when it is deleted.
TEST(Ownership, ASubmenuThatOwnsItsChildrenFreesThemOnce)
{
    ItemPtr root = MakeRoot();
    auto* submenu = new TTBCustomItem(nullptr);
    root->Add(submenu);
    for (const char* caption : {"a", "b", "c"}) {
        auto* item = new TTBCustomItem(submenu);
        item->SetCaption(caption);
        submenu->Add(item);
    }
    Listener heard(submenu);
    // Each deletion notice arrives while the submenu is still intact and readable.
    heard.OnHeard = [submenu](const Notice&) { EXPECT_EQ(submenu->GetCaption(), ""); };
    delete submenu;
    // The submenu is gone, so the listener must not try to unregister from it.
    heard.Forget();
    EXPECT_EQ(heard.Kinds(), (std::vector<TTBItemChange>{tbcDeleting, tbcDeleting, tbcDeleting}));
    EXPECT_EQ(root->GetCount(), 0);
}

TEST(Ownership, AControlItemFreesItsControlAfterLeavingTheTreeAndForgetsOneFreedFirst)
{
    // A control item frees its control when the item is freed, and forgets a control that is freed
    // first.
    auto owner = std::make_unique<TComponent>(nullptr);
    ItemPtr root = MakeRoot();
    auto* control = new TControl(owner.get());
    auto* item = new TTBControlItem(nullptr, control);
    root->Add(item);
    // A control item passes its clicks on and is not selectable.
    EXPECT_EQ(item->GetItemStyle() & (itsSelectable | itsPassClicks), itsPassClicks);
    delete item;
    EXPECT_EQ(owner->GetComponentCount(), 0) << "the control went with the item";

    auto* second = new TControl(owner.get());
    auto* secondItem = AddChild<TTBControlItem>(root.get());
    secondItem->SetControl(second);
    Listener heard(root.get());
    // Freeing the control first clears the item's pointer to it and resizes the item.
    delete second;
    EXPECT_EQ(secondItem->GetControl(), nullptr);
    EXPECT_EQ(heard.Kinds(), (std::vector<TTBItemChange>{tbcRepaintAndResize}));
}

}  // namespace
}  // namespace ovrel::toolbars
