/*
 * Tests the component tree: owners free what they own, listeners hear of insertion and removal,
 * references empty themselves when their component is freed, trees are loaded, properties are read
 * and written by name, classes are registered and collections keep ordered items. The probe
 * classes record what they see in their own fields or in the shared Log(), and each test checks
 * those records against the sequence it expects. Listeners are registered with FreeNotification or
 * TComponentRef and are checked after the watched component is deleted. Loading tests bracket
 * construction with BeginLoading and EndLoading.
 */
#include "toolkit/Classes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ovrel::toolkit;

namespace {

// A function-local static, so every test shares one list and whatever an earlier test logged stays
// in it; each test that checks it clears it first.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// A component that logs its destruction and the notifications it hears, and keeps a pointer to another.
class TProbe : public TComponent {
public:
    // The name is set only after the base constructor has run, so notices sent while the component
    // joins its owner carry an empty name.
    TProbe(TComponent* owner, std::string name) : TComponent(owner) { SetName(name); }
    // The entry is pushed before the base destructor frees the owned components, so an owner's
    // entry always comes before those of the components it owns.
    ~TProbe() override { Log().push_back("~" + GetName()); }

    // The base handler runs first; then notices about the probe itself are dropped, and only
    // notices about other components are recorded.
    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        if (component == this)
            return;
        // Clearing Watched here is what the free-notification tests check. FreeOnNotice lets a
        // listener delete another listener while a broadcast is still running.
        if (operation == opRemove && component == Watched) {
            Watched = nullptr;
            if (FreeOnNotice != nullptr) {
                // The field is cleared before the delete, so a notice raised by this deletion
                // cannot reach this branch again and delete the same object twice.
                TComponent* victim = FreeOnNotice;
                FreeOnNotice = nullptr;
                delete victim;
            }
        }
        if (operation == opInsert)
            Inserted.push_back(component);
        // The name is read from the component that is going, so the component must still be usable
        // when opRemove arrives.
        if (operation == opRemove)
            Removed.push_back(component->GetName());
        // Records whether csDestroying is already set on the component when the listener hears
        // about it.
        if (ReadDying && operation == opRemove && component != nullptr)
            SeenDuringNotice = component->GetComponentState().Contains(csDestroying) ? "destroying" : "alive";
    }

    // Virtual so that a notice sent after the derived part had been destroyed would give "probe"
    // instead of "derived".
    virtual std::string Kind() const { return "probe"; }

    // A pointer to another component, cleared when that component's opRemove notice arrives.
    TComponent* Watched = nullptr;
    // A listener to delete on the Watched notice; empty means nothing is freed.
    TComponent* FreeOnNotice = nullptr;
    bool ReadDying = false;
    std::string SeenDuringNotice;
    std::vector<TComponent*> Inserted;  // names are not set yet when the constructor inserts
    std::vector<std::string> Removed;
};

// Overrides Kind only, so the answer shows which level of the object the dispatch reaches.
class TDerivedProbe : public TProbe {
public:
    using TProbe::TProbe;
    std::string Kind() const override { return "derived"; }
};

// Asks the dying component for its most derived behaviour while it is being notified about.
class TKindReader : public TComponent {
public:
    using TComponent::TComponent;
    // Calls Kind on the dying component. The answer shows whether its most derived override is
    // still in place when listeners are told.
    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        if (operation == opRemove)
            if (auto* probe = dynamic_cast<TProbe*>(component))
                KindSeen = probe->Kind();
    }
    std::string KindSeen;
};

}  // namespace

// Tree: root owns a, b and c, and b owns b1. The root logs first, then its components go last made
// first (c, b, a), and b's own b1 follows b's entry.
TEST(TComponent, OwnerFreesWhatItOwnsLastMadeFirst)
{
    Log().clear();
    auto* root = new TProbe(nullptr, "root");
    new TProbe(root, "a");
    auto* b = new TProbe(root, "b");
    new TProbe(b, "b1");
    new TProbe(root, "c");
    delete root;
    EXPECT_EQ(Log(), (std::vector<std::string>{"~root", "~c", "~b", "~b1", "~a"}));
}

// Deleting a takes it out of root's list, so the root later frees only b.
TEST(TComponent, DeletingAnOwnedComponentLeavesItsOwner)
{
    Log().clear();
    auto root = std::make_unique<TProbe>(nullptr, "root");
    auto* a = new TProbe(root.get(), "a");
    new TProbe(root.get(), "b");
    delete a;
    ASSERT_EQ(root->GetComponentCount(), 1);
    EXPECT_EQ(root->GetComponent(0)->GetName(), "b");
    root.reset();
    EXPECT_EQ(Log(), (std::vector<std::string>{"~a", "~root", "~b"}));
}

// Inserting into a second owner takes the child out of the first owner's list. After
// RemoveComponent the child has no owner and only the test frees it.
TEST(TComponent, InsertComponentMovesOwnershipAndRemoveComponentHandsItBack)
{
    auto first = std::make_unique<TProbe>(nullptr, "first");
    auto second = std::make_unique<TProbe>(nullptr, "second");
    auto* child = new TProbe(first.get(), "child");
    second->InsertComponent(child);
    EXPECT_EQ(first->GetComponentCount(), 0);
    EXPECT_EQ(child->GetOwner(), second.get());
    second->RemoveComponent(child);
    EXPECT_EQ(child->GetOwner(), nullptr);
    std::unique_ptr<TProbe> orphan(child);  // the caller owns it now
    EXPECT_EQ(second->GetComponentCount(), 0);
}

// When other joins root, root passes the opInsert to its components. Listener records only other,
// because the notice about itself is dropped in TProbe::Notification.
TEST(TComponent, SiblingsHearOfInsertionAndRemovalThroughTheOwner)
{
    auto root = std::make_unique<TProbe>(nullptr, "root");
    auto* listener = new TProbe(root.get(), "listener");
    auto* other = new TProbe(root.get(), "other");
    EXPECT_EQ(listener->Inserted, (std::vector<TComponent*>{other}));
    delete other;
    EXPECT_EQ(listener->Removed, (std::vector<std::string>{"other"}));
}

// a watches b by registering with b; c then registers with a, and each direction is tested by
// resetting one side.
TEST(TComponent, FreeNotificationClearsTheListenersPointerBothWays)
{
    auto a = std::make_unique<TProbe>(nullptr, "a");
    auto b = std::make_unique<TProbe>(nullptr, "b");
    auto c = std::make_unique<TProbe>(nullptr, "c");
    a->Watched = b.get();
    b->FreeNotification(a.get());
    c->Watched = a.get();
    c->FreeNotification(a.get());  // c asks a: a is told when c goes, and c when a goes
    b.reset();
    EXPECT_EQ(a->Watched, nullptr);
    a.reset();
    EXPECT_EQ(c->Watched, nullptr);
}

// Once the registration is removed, b's deletion sends a nothing, so Removed stays empty.
TEST(TComponent, RemoveFreeNotificationStopsTheNotice)
{
    auto a = std::make_unique<TProbe>(nullptr, "a");
    auto b = std::make_unique<TProbe>(nullptr, "b");
    a->Watched = b.get();
    b->FreeNotification(a.get());
    b->RemoveFreeNotification(a.get());
    b.reset();
    EXPECT_TRUE(a->Removed.empty());
}

// None of the listeners is owned, so only the explicit FreeNotification calls make them hear of
// the subject.
TEST(TComponent, ListenerThatFreesAnotherListenerDuringTheNoticeIsTolerated)
{
    Log().clear();
    auto subject = std::make_unique<TProbe>(nullptr, "subject");
    auto* first = new TProbe(nullptr, "first");
    auto* second = new TProbe(nullptr, "second");
    auto* third = new TProbe(nullptr, "third");
    for (TProbe* listener : {first, second, third}) {
        listener->Watched = subject.get();
        subject->FreeNotification(listener);
    }
    // The last registered hears first and frees the one before it; the remaining one must still hear.
    third->FreeOnNotice = second;
    // "~second" is logged before "~subject", so the notices went out before the subject's own
    // destructor body ran.
    subject.reset();
    EXPECT_EQ(first->Watched, nullptr);
    EXPECT_EQ(third->Watched, nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"~second", "~subject"}));
    delete first;
    delete third;
}

// The reader sees "derived" and the watcher sees csDestroying. So listeners hear while the most
// derived override is still in place and after the destroying mark is set.
TEST(TComponent, ListenersHearWhileTheWholeObjectStillExists)
{
    auto reader = std::make_unique<TKindReader>(nullptr);
    auto* probe = new TDerivedProbe(nullptr, "p");
    auto watcher = std::make_unique<TProbe>(nullptr, "watcher");
    watcher->ReadDying = true;
    probe->FreeNotification(reader.get());
    probe->FreeNotification(watcher.get());
    delete probe;
    EXPECT_EQ(reader->KindSeen, "derived");
    EXPECT_EQ(watcher->SeenDuringNotice, "destroying");
}

// Only root is reset, yet the grandchild already carries csDestroying when its own notice reaches
// the watcher.
TEST(TComponent, DestroyingMarksTheWholeOwnedTree)
{
    auto root = std::make_unique<TProbe>(nullptr, "root");
    auto* child = new TProbe(root.get(), "child");
    auto* grandChild = new TProbe(child, "grandchild");
    auto watcher = std::make_unique<TProbe>(nullptr, "watcher");
    watcher->ReadDying = true;
    grandChild->FreeNotification(watcher.get());
    root.reset();
    EXPECT_EQ(watcher->SeenDuringNotice, "destroying");
}

// A component on the stack is freed by its scope's end, not by delete, and it must still free what
// it owns and tell its listeners.
TEST(TComponent, StackComponentCleansUpInItsDestructor)
{
    Log().clear();
    auto watcher = std::make_unique<TProbe>(nullptr, "watcher");
    {
        TProbe local(nullptr, "local");
        new TProbe(&local, "owned");
        watcher->Watched = &local;
        local.FreeNotification(watcher.get());
    }
    EXPECT_EQ(watcher->Watched, nullptr);
    // local logs before the owned component it frees, as with heap owners.
    EXPECT_EQ(Log(), (std::vector<std::string>{"~local", "~owned"}));
}

// A holder of two references, as a control keeps its pop-up menu and the component it was popped up for.
struct THolder : TProbe {
    using TProbe::TProbe;
    // Typed reference; -> and Get give a TProbe without a cast.
    TComponentRef<TProbe> First;
    TComponentRef<TComponent> Second;
};

// Reassigning the reference moves the watch from a to b: deleting a leaves First on b, and
// deleting b empties it.
TEST(TComponentRef, EmptiesAsItsComponentIsFreedAndWatchesOnlyTheLastOneSet)
{
    auto holder = std::make_unique<THolder>(nullptr, "holder");
    auto* a = new TProbe(nullptr, "a");
    auto* b = new TProbe(nullptr, "b");
    holder->First = a;
    EXPECT_EQ(holder->First.Get(), a);
    EXPECT_EQ(holder->First->GetName(), "a");
    holder->First = b;
    delete a;  // no longer watched: the reference stays on b
    EXPECT_EQ(holder->First, b);
    delete b;
    EXPECT_EQ(holder->First, nullptr);
    // The reference does its own watching, so the holder's Notification sees no opRemove.
    EXPECT_TRUE(holder->Removed.empty()) << "the holder itself needs no notice";
    // Set again to a new component after the old one went.
    auto* c = new TProbe(nullptr, "c");
    // Set works the same as assignment, even after the earlier component is gone.
    holder->First.Set(c);
    delete c;
    EXPECT_EQ(holder->First.Get(), nullptr);
}

TEST(TComponentRef, EachReferenceWatchesForItselfSoLettingOneGoKeepsTheOthers)
{
    // Two components that refer to each other, and a second reference to the same one: under a shared
    // free-notification pair, letting one go would have stopped the other side hearing.
    auto a = std::make_unique<THolder>(nullptr, "a");
    auto b = std::make_unique<THolder>(nullptr, "b");
    // a and b refer to each other, and a holds a second reference to b.
    a->Second = b.get();
    b->Second = a.get();
    a->First = b.get();
    // Letting go of one of a's references to b must not stop a->First from hearing that b is
    // freed.
    a->Second = nullptr;
    b.reset();
    EXPECT_EQ(a->First.Get(), nullptr);
    auto c = std::make_unique<THolder>(nullptr, "c");
    // Same check the other way round: a drops its reference to c, and c's reference to a must
    // still be emptied when a goes.
    c->Second = a.get();
    a->Second = c.get();
    a->Second = nullptr;
    a.reset();
    EXPECT_EQ(c->Second.Get(), nullptr);
}

TEST(TComponentRef, AReferenceThatGoesFirstLeavesNothingBehindInItsComponent)
{
    auto component = std::make_unique<TProbe>(nullptr, "component");
    {
        // The reference is destroyed while its component lives, so it must unregister from that
        // component.
        const TComponentRef<TProbe> reference(component.get());
        EXPECT_EQ(reference, component.get());
    }
    component.reset();  // a listener left in its list would be called here, freed
    // This component is freed while a const reference still watches it, and the reference must
    // read as null afterwards.
    TProbe* freedInItsHandler = new TProbe(nullptr, "handler");
    const TComponentRef<TProbe> watch(freedInItsHandler);
    delete freedInItsHandler;
    EXPECT_EQ(watch, nullptr);
}

// Names are matched case-insensitively, and of two equal names the one added first wins. Neither
// the empty name nor an unknown name matches here.
TEST(TComponent, FindComponentIgnoresCaseAndTakesTheFirstOfEqualNames)
{
    TComponent root(nullptr);
    auto* first = new TComponent(&root);
    first->SetName("OkButton");
    auto* second = new TComponent(&root);
    second->SetName("okbutton");
    EXPECT_EQ(root.FindComponent("OKBUTTON"), first);
    EXPECT_EQ(root.FindComponent(""), nullptr);
    EXPECT_EQ(root.FindComponent("Cancel"), nullptr);
}

// Start a, b, c; moving c to 0 gives c, a, b. An index past the end is clamped, so 99 puts a last
// at 2, giving c, b, a.
TEST(TComponent, ComponentIndexMovesWithinTheOwner)
{
    TComponent root(nullptr);
    auto* a = new TComponent(&root);
    auto* b = new TComponent(&root);
    auto* c = new TComponent(&root);
    c->SetComponentIndex(0);
    EXPECT_EQ(root.GetComponent(0), c);
    EXPECT_EQ(root.GetComponent(1), a);
    EXPECT_EQ(b->GetComponentIndex(), 2);
    a->SetComponentIndex(99);
    EXPECT_EQ(a->GetComponentIndex(), 2);
    // Reading a slot outside 0..count-1 throws EListError on either side.
    EXPECT_THROW((void)root.GetComponent(3), EListError);
    EXPECT_THROW((void)root.GetComponent(-1), EListError);
}

// ---------------------------------------------------------------------------------------------------------
// Loading a tree built in code

namespace {

// Appends its name to a shared order list in Loaded. It can free another component from inside
// Loaded.
class TLoadProbe : public TComponent {
public:
    TLoadProbe(TComponent* owner, std::string name, std::vector<std::string>* order) : TComponent(owner), FOrder(order)
    {
        SetName(name);
    }
    TComponent* FreeInLoaded = nullptr;
    bool WasLoadingInLoaded = false;

protected:
    // Captured before calling the base, so it shows the state on entry to Loaded.
    void Loaded() override
    {
        WasLoadingInLoaded = GetComponentState().Contains(csLoading);
        TComponent::Loaded();
        FOrder->push_back(GetName());
        if (FreeInLoaded != nullptr)
            delete std::exchange(FreeInLoaded, nullptr);
    }

private:
    std::vector<std::string>* FOrder;
};

}  // namespace

// early is made before BeginLoading and still gets csLoading. panel and button join while the
// build is open, including button, whose owner is panel and not form. Loaded runs owner before
// owned in creation order: form, early, panel, button.
TEST(Loading, ComponentsMadeDuringTheBuildJoinItAndLoadedRunsDepthFirst)
{
    std::vector<std::string> order;
    TLoadProbe form(nullptr, "form", &order);
    auto* early = new TLoadProbe(&form, "early", &order);
    BeginLoading(form);
    auto* panel = new TLoadProbe(&form, "panel", &order);
    auto* button = new TLoadProbe(panel, "button", &order);
    EXPECT_TRUE(early->GetComponentState().Contains(csLoading));
    EXPECT_TRUE(button->GetComponentState().Contains(csLoading));
    EXPECT_TRUE(button->GetComponentState().Contains(csReading));
    // After EndLoading every flag is cleared, and a component made later does not get csLoading.
    EndLoading(form);
    EXPECT_EQ(order, (std::vector<std::string>{"form", "early", "panel", "button"}));
    EXPECT_TRUE(button->WasLoadingInLoaded);
    for (TComponent* component : {static_cast<TComponent*>(&form), static_cast<TComponent*>(early),
                                  static_cast<TComponent*>(panel), static_cast<TComponent*>(button)}) {
        EXPECT_FALSE(component->GetComponentState().Contains(csLoading));
        EXPECT_FALSE(component->GetComponentState().Contains(csReading));
    }
    auto* later = new TLoadProbe(&form, "later", &order);
    EXPECT_FALSE(later->GetComponentState().Contains(csLoading));
}

// first's Loaded frees doomed before its turn comes, so doomed is skipped and last still loads.
TEST(Loading, ALoadedThatFreesALaterComponentSkipsIt)
{
    std::vector<std::string> order;
    TLoadProbe form(nullptr, "form", &order);
    BeginLoading(form);
    auto* first = new TLoadProbe(&form, "first", &order);
    auto* doomed = new TLoadProbe(&form, "doomed", &order);
    new TLoadProbe(&form, "last", &order);
    first->FreeInLoaded = doomed;
    EndLoading(form);
    EXPECT_EQ(order, (std::vector<std::string>{"form", "first", "last"}));
}

// ---------------------------------------------------------------------------------------------------------
// Property table

namespace {

// The values 0, 1, 2 are the bit positions a TSet of these enums uses, and the name lists below
// are given in the same order.
enum TLook : std::uint8_t { lkFlat, lkRaised, lkSunken };
enum TPart : std::uint8_t { ptLeft, ptTop, ptRight };
using TParts = TSet<TPart>;

// Getters and setters of each property kind the table supports, with no logic beyond storing the
// value.
class TWidgetProps : public TComponent {
public:
    using TComponent::TComponent;
    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& value) { FCaption = value; }
    std::string GetSummary() const { return "summary"; }
    TLook GetLook() const { return FLook; }
    void SetLook(TLook value) { FLook = value; }
    TParts GetParts() const { return FParts; }
    void SetParts(TParts value) { FParts = value; }
    double GetRatio() const { return FRatio; }
    void SetRatio(double value) { FRatio = value; }
    int GetCount() const { return FCount; }
    void SetCount(int value) { FCount = value; }
    TComponent* GetBuddy() const { return FBuddy; }
    void SetBuddy(TComponent* value) { FBuddy = value; }

    static const TPropertyTable& ClassProperties()
    {
        // Built once on first call. The parent pointer links TComponent's table, so inherited
        // names such as Name and Tag are found too. Summary has a null setter and is read-only.
        static const TPropertyTable table =
            TPropertyTable(&TComponent::ClassProperties())
                .String("Caption", &TWidgetProps::GetCaption, &TWidgetProps::SetCaption)
                .String("Summary", &TWidgetProps::GetSummary, nullptr)
                .Enumeration("Look", &TWidgetProps::GetLook, &TWidgetProps::SetLook, {"lkFlat", "lkRaised", "lkSunken"})
                .Set("Parts", &TWidgetProps::GetParts, &TWidgetProps::SetParts, {"ptLeft", "ptTop", "ptRight"})
                .Float("Ratio", &TWidgetProps::GetRatio, &TWidgetProps::SetRatio)
                .Integer("Count", &TWidgetProps::GetCount, &TWidgetProps::SetCount)
                .Object("Buddy", &TWidgetProps::GetBuddy, &TWidgetProps::SetBuddy);
        return table;
    }
    // The free property functions reach this table through this override; without it they would
    // see only TComponent's properties.
    const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }

private:
    std::string FCaption;
    TLook FLook = lkFlat;
    TParts FParts;
    double FRatio = 0;
    int FCount = 0;
    TComponent* FBuddy = nullptr;
};

// Has no table of its own, so GetPropInfo finds nothing on it, not even Name.
class TPlainPersistent : public TPersistent {};

}  // namespace

// Property names and enum names are matched without regard to case ("LOOK", "lksunken"). Sets go
// in as raw bits, and Name is reached through the inherited table.
TEST(PropertyTable, SetsAndGetsEachKindByNameWithoutRegardToCase)
{
    TWidgetProps widget(nullptr);
    SetStrProp(widget, "caption", "Hello");
    SetEnumProp(widget, "LOOK", "lksunken");
    SetOrdProp(widget, "Parts", TParts{ptLeft, ptRight}.GetBits());
    SetFloatProp(widget, "Ratio", 1.5);
    SetOrdProp(widget, "Count", -7);
    TComponent buddy(nullptr);
    SetObjectProp(widget, "Buddy", &buddy);
    SetStrProp(widget, "Name", "Inherited");

    EXPECT_EQ(widget.GetCaption(), "Hello");
    EXPECT_EQ(GetStrProp(widget, "Caption"), "Hello");
    EXPECT_EQ(widget.GetLook(), lkSunken);
    EXPECT_EQ(GetEnumProp(widget, "Look"), "lkSunken");
    EXPECT_EQ(widget.GetParts(), (TParts{ptLeft, ptRight}));
    EXPECT_DOUBLE_EQ(GetFloatProp(widget, "Ratio"), 1.5);
    EXPECT_EQ(GetOrdProp(widget, "Count"), -7);
    EXPECT_EQ(GetObjectProp(widget, "Buddy"), &buddy);
    EXPECT_EQ(widget.GetName(), "Inherited");
    EXPECT_EQ(GetStrProp(widget, "Summary"), "summary");
}

// 0b101 has bits 0 and 2, which are ptLeft and ptRight, giving "[ptLeft,ptRight]" with brackets.
// "[ pttop , ptLeft ]" ignores spaces and case and gives bits 1 and 0, which is 0b011.
TEST(PropertyTable, SetsReadAndWriteAsTheNamesOfTheirElements)
{
    const TPropInfo* info = TWidgetProps::ClassProperties().Find("Parts");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(SetToString(*info, 0b101, true), "[ptLeft,ptRight]");
    EXPECT_EQ(SetToString(*info, 0, false), "");
    EXPECT_EQ(StringToSet(*info, "[ pttop , ptLeft ]"), 0b011);
    EXPECT_EQ(StringToSet(*info, ""), 0);
    EXPECT_EQ(StringToSet(*info, "[]"), 0);
    // An unknown element or an unclosed bracket throws. Brackets are optional on input, as
    // SetSetProp with "ptRight" shows.
    EXPECT_THROW((void)StringToSet(*info, "ptLeft,ptBottom"), EPropertyError);
    EXPECT_THROW((void)StringToSet(*info, "[ptLeft"), EPropertyError);
    TWidgetProps widget(nullptr);
    SetSetProp(widget, "Parts", "ptRight");
    EXPECT_EQ(GetSetProp(widget, "Parts", true), "[ptRight]");
    EXPECT_THROW(SetSetProp(widget, "Caption", "ptRight"), EPropertyError);
}

// Lookup uses the object's own class table: a plain TComponent has Tag but no Caption, and a null
// object gives null.
TEST(PropertyTable, LooksUpOnlyPublishedPropertiesOfTheObjectsOwnClass)
{
    TWidgetProps widget(nullptr);
    TComponent component(nullptr);
    TPlainPersistent plain;
    EXPECT_NE(GetPropInfo(&widget, "Caption"), nullptr);
    EXPECT_EQ(GetPropInfo(&component, "Caption"), nullptr);
    EXPECT_NE(GetPropInfo(&component, "Tag"), nullptr);
    EXPECT_EQ(GetPropInfo(&plain, "Name"), nullptr);
    EXPECT_EQ(GetPropInfo(nullptr, "Name"), nullptr);
    EXPECT_TRUE(IsPublishedProp(&widget, "parts"));
    EXPECT_FALSE(GetPropInfo(&widget, "Summary")->IsWritable());
    EXPECT_TRUE(GetPropInfo(&widget, "Caption")->IsWritable());
}

// Each row must throw EPropertyError and leave Look and Parts at their defaults, so a refused call
// writes nothing. Look has three values, so 3 and -1 are out of range; Parts has three elements,
// so bit value 8 (bit 3) has no element.
TEST(PropertyTable, RefusesWhatTheObjectCannotTake)
{
    struct Row {
        const char* name;
        std::function<void(TWidgetProps&)> call;
    };
    TComponent stranger(nullptr);
    TPlainPersistent notAComponent;
    const std::vector<Row> rows = {
        {"UnknownName", [](TWidgetProps& w) { SetStrProp(w, "Colour", "x"); }},
        {"ReadOnly", [](TWidgetProps& w) { SetStrProp(w, "Summary", "x"); }},
        {"StringAsOrdinal", [](TWidgetProps& w) { SetOrdProp(w, "Caption", 1); }},
        {"OrdinalAsString", [](TWidgetProps& w) { SetStrProp(w, "Count", "1"); }},
        {"EnumOutOfRange", [](TWidgetProps& w) { SetOrdProp(w, "Look", 3); }},
        {"EnumNegative", [](TWidgetProps& w) { SetOrdProp(w, "Look", -1); }},
        {"EnumUnknownName", [](TWidgetProps& w) { SetEnumProp(w, "Look", "lkShiny"); }},
        {"SetBitWithoutElement", [](TWidgetProps& w) { SetOrdProp(w, "Parts", 8); }},
        {"GetUnknown", [](TWidgetProps& w) { (void)GetStrProp(w, "Nothing"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TWidgetProps widget(nullptr);
        EXPECT_THROW(row.call(widget), EPropertyError);
        EXPECT_EQ(widget.GetLook(), lkFlat);
        EXPECT_TRUE(widget.GetParts().Empty());
    }
    TWidgetProps widget(nullptr);
    // Buddy takes any component or null, but a non-component throws EInvalidCast and leaves the
    // field untouched.
    EXPECT_THROW(SetObjectProp(widget, "Buddy", &notAComponent), EInvalidCast);
    EXPECT_EQ(widget.GetBuddy(), nullptr);
    SetObjectProp(widget, "Buddy", &stranger);
    SetObjectProp(widget, "Buddy", nullptr);
    EXPECT_EQ(widget.GetBuddy(), nullptr);
}

// The message names the source class and then the target class. A null source is named "nil".
TEST(TPersistent, DefaultAssignRaisesWithBothClassNames)
{
    TPlainPersistent target;
    TComponent source(nullptr);
    try {
        target.Assign(&source);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TComponent to a TPlainPersistent");
    }
    try {
        target.Assign(nullptr);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a nil to a TPlainPersistent");
    }
}

// + is union, - is difference, * is intersection and <= is subset; bits round-trip through
// FromBits.
TEST(TSet, CombinesAndComparesLikeAPascalSet)
{
    const TParts a{ptLeft, ptTop};
    const TParts b{ptTop, ptRight};
    EXPECT_EQ(a + b, (TParts{ptLeft, ptTop, ptRight}));
    EXPECT_EQ(a - b, (TParts{ptLeft}));
    EXPECT_EQ(a * b, (TParts{ptTop}));
    EXPECT_TRUE(TParts{ptTop} <= a);
    EXPECT_FALSE(b <= a);
    EXPECT_EQ(TParts::FromBits(a.GetBits()), a);
}

// ---------------------------------------------------------------------------------------------------------
// Class references and registry

namespace {
class TRegisteredA : public TComponent {
public:
    using TComponent::TComponent;
};
class TRegisteredB : public TComponent {
public:
    using TComponent::TComponent;
};
}  // namespace

// The registry is shared by every test: TRegisteredB stays registered after this test. Lookup by
// name ignores case, and Create gives the made component the owner passed in. After
// UnRegisterClass the name is gone. An empty class reference throws EInvalidOperation on Create.
TEST(ClassRegistry, FindsRegisteredClassesByNameAndMakesThem)
{
    RegisterClasses({TComponentClass::Of<TRegisteredA>(), TComponentClass::Of<TRegisteredB>()});
    RegisterClass(TComponentClass::Of<TRegisteredA>());  // again: no error
    const TComponentClass found = FindClass("tregistereda");
    EXPECT_EQ(found, TComponentClass::Of<TRegisteredA>());
    EXPECT_NE(found, TComponentClass::Of<TRegisteredB>());
    TComponent owner(nullptr);
    TComponent* made = found.Create(&owner);
    EXPECT_NE(dynamic_cast<TRegisteredA*>(made), nullptr);
    EXPECT_EQ(made->GetOwner(), &owner);
    EXPECT_FALSE(GetClass("TMissing"));
    EXPECT_THROW((void)FindClass("TMissing"), EClassNotFound);
    UnRegisterClass(TComponentClass::Of<TRegisteredA>());
    EXPECT_FALSE(GetClass("TRegisteredA"));
    EXPECT_THROW((void)TComponentClass().Create(nullptr), EInvalidOperation);
}

// ---------------------------------------------------------------------------------------------------------
// Collections

namespace {

class TPanelItem : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;
    // Copies Text from another panel item and reports the change for this item only. Any other
    // source goes to the base Assign.
    void Assign(const TPersistent* source) override
    {
        if (auto* other = dynamic_cast<const TPanelItem*>(source)) {
            Text = other->Text;
            Changed(false);
            return;
        }
        TCollectionItem::Assign(source);
    }
    // Changed(false) makes the collection call Update with this item, which gives the "update
    // <text>" event.
    void SetText(std::string value)
    {
        Text = std::move(value);
        Changed(false);
    }
    std::string Text;
};

class TPanels : public TCollection {
public:
    // Items made by Add or Insert are TPanelItem, which Panel's static_cast relies on.
    TPanels() : TCollection(TCollectionItemClass::Of<TPanelItem>()) {}
    std::vector<std::string> Events;

protected:
    // A null item means the whole collection changed.
    void Update(TCollectionItem* item) override
    {
        Events.push_back(item ? "update " + static_cast<TPanelItem*>(item)->Text : "update all");
    }
    // The array is indexed by the notification value, so its order must follow the order of
    // TCollectionNotification's enumerators.
    void Notify(TCollectionItem*, TCollectionNotification action) override
    {
        static const char* const names[] = {"added", "extracting", "deleting"};
        Events.push_back(names[action]);
    }
};

TPanelItem* Panel(TCollection& c, int i) { return static_cast<TPanelItem*>(c.GetItem(i)); }

}  // namespace

// Each Add gives "added, update all"; SetText gives "update one". Delete(1) gives "deleting,
// extracting, update all". Deleting the item directly gives only "extracting, update all".
TEST(TCollection, AddDeleteAndItemDestructionReportInOrder)
{
    TPanels panels;
    auto* first = static_cast<TPanelItem*>(panels.Add());
    panels.Add();
    first->SetText("one");
    panels.Delete(1);
    delete first;
    EXPECT_EQ(panels.GetCount(), 0);
    EXPECT_EQ(panels.Events,
              (std::vector<std::string>{"added", "update all", "added", "update all", "update one", "deleting",
                                        "extracting", "update all", "extracting", "update all"}));
}

// Nested updates hold back Update but not Notify; one "update all" comes at the outermost
// EndUpdate. The unbalanced third call adds no event.
TEST(TCollection, UpdatesOnceAtTheOutermostEndUpdate)
{
    TPanels panels;
    panels.BeginUpdate();
    panels.BeginUpdate();
    panels.Add();
    Panel(panels, 0)->SetText("x");
    panels.EndUpdate();
    panels.Add();
    panels.EndUpdate();
    panels.EndUpdate();  // unbalanced: ignored
    EXPECT_EQ(panels.Events, (std::vector<std::string>{"added", "added", "update all"}));
}

// a, b, c with c moved to 0 gives c, a, b; c keeps its ID and is still found by it.
TEST(TCollection, IdsStayWithTheirItemsWhenTheyMove)
{
    TPanels panels;
    for (const char* text : {"a", "b", "c"})
        static_cast<TPanelItem*>(panels.Add())->Text = text;
    TCollectionItem* c = panels.GetItem(2);
    const int id = c->GetID();
    c->SetIndex(0);
    EXPECT_EQ(Panel(panels, 0)->Text, "c");
    EXPECT_EQ(Panel(panels, 1)->Text, "a");
    EXPECT_EQ(panels.FindItemID(id), c);
    EXPECT_EQ(c->GetIndex(), 0);
    EXPECT_NE(panels.GetItem(1)->GetID(), panels.GetItem(2)->GetID());
    panels.Delete(0);
    EXPECT_NE(static_cast<TPanelItem*>(panels.Add())->GetID(), id);  // ids are never reused
    // After the Delete and the Add there are three items, so index 5 and slot 3 are out of range.
    EXPECT_THROW(panels.GetItem(0)->SetIndex(5), EListError);
    EXPECT_THROW((void)panels.GetItem(3), EListError);
    EXPECT_THROW(panels.Delete(-1), EListError);
    TCollectionItem* inserted = panels.Insert(1);
    EXPECT_EQ(inserted->GetIndex(), 1);
}

// Assign drops target's own item and copies source's two, so the count is 2, not 3, and the copies
// belong to target.
TEST(TCollection, AssignCopiesEveryItemAndMovingAnItemChangesItsCollection)
{
    TPanels source;
    for (const char* text : {"a", "b"})
        static_cast<TPanelItem*>(source.Add())->Text = text;
    TPanels target;
    target.Add();
    target.Assign(&source);
    ASSERT_EQ(target.GetCount(), 2);
    EXPECT_EQ(Panel(target, 0)->Text, "a");
    EXPECT_EQ(Panel(target, 1)->Text, "b");
    EXPECT_EQ(target.GetItem(0)->GetCollection(), &target);

    TCollectionItem* moved = source.GetItem(0);
    // Moving an item appends it to the new collection, at index 2. SetCollection(nullptr) detaches
    // it, and the test then owns it.
    moved->SetCollection(&target);
    EXPECT_EQ(source.GetCount(), 1);
    EXPECT_EQ(target.GetCount(), 3);
    EXPECT_EQ(moved->GetIndex(), 2);
    moved->SetCollection(nullptr);
    std::unique_ptr<TCollectionItem> owned(moved);
    EXPECT_EQ(target.GetCount(), 2);
}

// The name path is the owner's name, then the collection's class name, then the item index in
// brackets.
TEST(TCollection, OwnedCollectionNamesItsOwner)
{
    TComponent owner(nullptr);
    owner.SetName("StatusBar");
    TOwnedCollection panels(&owner, TCollectionItemClass::Of<TPanelItem>());
    TCollectionItem* item = panels.Add();
    panels.Add();
    EXPECT_EQ(item->GetOwner(), &panels);
    EXPECT_EQ(panels.GetOwner(), &owner);
    EXPECT_EQ(panels.GetItem(1)->GetNamePath(), "StatusBar.TOwnedCollection[1]");
}
