/*
 * Gives the class library its runtime type support: class names read from RTTI, access to
 * properties by name, trees of owned components, a registry of component classes, and collections
 * of numbered items. A property call finds the name in the object's table and then in each parent
 * table, checks the kind and whether it can be written, and calls the getter or setter stored in
 * that entry. A component owns its children and frees them when it is freed. Free notifications
 * link two components both ways, so the one freed first tells the other, and references and the
 * loading watch forget freed pointers this way. BeginLoading marks a tree as loading; EndLoading
 * clears the reading flag and then calls Loaded on each component in tree order.
 */
#include "toolkit/Classes.h"

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <memory>

namespace ovrel::toolkit {

std::string ClassNameOf(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, or null on failure, so std::free is the
    // deleter; a failed demangle falls back to the raw name from type.name().
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Only the innermost name: "ovrel::toolkit::TFont" reads "TFont".
    const std::size_t open = name.find('<');
    // rfind searches only up to the first '<', so namespaces inside template arguments stay:
    // "ns::Box<ns::Item>" reads "Box<ns::Item>". With no '<', open is npos and the whole name is
    // searched.
    const std::size_t colons = name.rfind("::", open);
    if (colons != std::string::npos)
        name.erase(0, colons + 2);
    return name;
}

std::string ClassNameOf(const TObject& object) { return ClassNameOf(typeid(object)); }

// ---------------------------------------------------------------------------------------------------------
// Property table

bool TPropInfo::IsWritable() const
{
    // A property counts as writable only when the setter for its own kind is set; a setter stored
    // for another kind is ignored.
    switch (Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkSet: return static_cast<bool>(SetOrd);
    case TTypeKind::tkFloat: return static_cast<bool>(SetFloat);
    case TTypeKind::tkString: return static_cast<bool>(SetString);
    case TTypeKind::tkClass: return static_cast<bool>(SetObject);
    case TTypeKind::tkStrings: return static_cast<bool>(SetStrings);
    }
    // Reached only for a kind that no case above lists.
    return false;
}

// The entry has no getter or setter; the typed builder calls on the table fill those in.
TPropInfo TPropertyTable::Make(std::string name, TTypeKind kind, std::vector<std::string> names)
{
    TPropInfo info;
    info.Name = std::move(name);
    info.Kind = kind;
    info.Names = std::move(names);
    return info;
}

// Returns the table so that entries can be chained in one expression, as in
// TComponent::ClassProperties.
TPropertyTable& TPropertyTable::Add(TPropInfo info)
{
    FProperties.push_back(std::move(info));
    return *this;
}

const TPropInfo* TPropertyTable::Find(std::string_view name) const
{
    // Own entries are searched before the parent's, so a subclass entry hides a parent entry of
    // the same name; names match case-insensitively.
    for (const TPropertyTable* table = this; table != nullptr; table = table->FParent)
        for (const TPropInfo& info : table->FProperties)
            if (SameText(info.Name, name))
                return &info;
    return nullptr;
}

void TPropertyTable::RaiseInvalidObject(const TPersistent& value)
{
    throw EInvalidCast("Invalid class typecast: " + ClassNameOf(value));
}

namespace {

// Throws when the name is unknown or when its kind is not in `kinds`; only then is the entry
// returned.
const TPropInfo& RequireProp(const TPersistent& object, std::string_view name, std::initializer_list<TTypeKind> kinds)
{
    const TPropInfo* info = object.GetPropertyTable().Find(name);
    if (info == nullptr)
        throw EPropertyError("Property " + std::string(name) + " does not exist");
    if (std::find(kinds.begin(), kinds.end(), info->Kind) == kinds.end())
        throw EPropertyError("Invalid property type: " + info->Name);
    return *info;
}

const TPropInfo& RequireWritable(const TPersistent& object, std::string_view name,
                                 std::initializer_list<TTypeKind> kinds)
{
    const TPropInfo& info = RequireProp(object, name, kinds);
    if (!info.IsWritable())
        throw EPropertyError("Property " + info.Name + " is read-only");
    return info;
}

// Deduced as std::initializer_list<TTypeKind>, so it can be passed wherever a braced kind list is
// taken.
constexpr auto OrdinalKinds = {TTypeKind::tkInteger, TTypeKind::tkEnumeration, TTypeKind::tkSet};

}  // namespace

const TPropInfo* GetPropInfo(const TPersistent* object, std::string_view name)
{
    // A null object yields null instead of throwing, unlike the Get/Set functions below, which
    // need an object.
    return object == nullptr ? nullptr : object->GetPropertyTable().Find(name);
}

bool IsPublishedProp(const TPersistent* object, std::string_view name) { return GetPropInfo(object, name) != nullptr; }

std::string GetStrProp(const TPersistent& object, std::string_view name)
{
    return RequireProp(object, name, {TTypeKind::tkString}).GetString(object);
}

void SetStrProp(TPersistent& object, std::string_view name, const std::string& value)
{
    RequireWritable(object, name, {TTypeKind::tkString}).SetString(object, value);
}

std::int64_t GetOrdProp(const TPersistent& object, std::string_view name)
{
    return RequireProp(object, name, OrdinalKinds).GetOrd(object);
}

void SetOrdProp(TPersistent& object, std::string_view name, std::int64_t value)
{
    const TPropInfo& info = RequireWritable(object, name, OrdinalKinds);
    // An enumeration or set value outside its names would put a value into the object that its type lacks.
    const auto count = static_cast<std::int64_t>(info.Names.size());
    if (info.Kind == TTypeKind::tkEnumeration && (value < 0 || value >= count))
        throw EPropertyError("Invalid value for property " + info.Name);
    // Shifting by 64 or more is undefined, so sets with 64 names or more skip this check. With 3
    // names, value 8 shifts to 1 and is refused, while 5 passes. A negative value has its high
    // bits set and is always refused here.
    if (info.Kind == TTypeKind::tkSet && count < 64 && (static_cast<std::uint64_t>(value) >> count) != 0)
        throw EPropertyError("Invalid value for property " + info.Name);
    info.SetOrd(object, value);
}

std::string GetEnumProp(const TPersistent& object, std::string_view name)
{
    const TPropInfo& info = RequireProp(object, name, {TTypeKind::tkEnumeration});
    const std::int64_t value = info.GetOrd(object);
    // A stored value outside the names comes back as its decimal text rather than an error.
    if (value < 0 || value >= static_cast<std::int64_t>(info.Names.size()))
        return std::to_string(value);
    return info.Names[static_cast<std::size_t>(value)];
}

void SetEnumProp(TPersistent& object, std::string_view name, std::string_view valueName)
{
    const TPropInfo& info = RequireWritable(object, name, {TTypeKind::tkEnumeration});
    // The first name that matches case-insensitively sets the ordinal; an unknown name throws and
    // leaves the object unchanged.
    for (std::size_t i = 0; i < info.Names.size(); ++i)
        if (SameText(info.Names[i], valueName)) {
            info.SetOrd(object, static_cast<std::int64_t>(i));
            return;
        }
    throw EPropertyError("Invalid property element: " + std::string(valueName));
}

std::string SetToString(const TPropInfo& info, std::int64_t value, bool brackets)
{
    std::string text;
    // Bit i stands for Names[i]. With names A, B, C, value 5 gives "[A,C]", and 0 gives "[]" or an
    // empty string.
    for (std::size_t i = 0; i < info.Names.size() && i < 64; ++i) {
        if ((static_cast<std::uint64_t>(value) >> i & 1U) == 0)
            continue;
        if (!text.empty())
            text += ',';
        text += info.Names[i];
    }
    return brackets ? "[" + text + "]" : text;
}

std::int64_t StringToSet(const TPropInfo& info, std::string_view text)
{
    const auto trim = [](std::string_view t) {
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
            t.remove_prefix(1);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
            t.remove_suffix(1);
        return t;
    };
    // Spaces and tabs are trimmed around the whole text and around each element: " [ A , C ] "
    // gives bits 0 and 2, that is 5.
    text = trim(text);
    if (!text.empty() && text.front() == '[') {
        // A lone "[" starts and ends with '[', so it is refused here as well.
        if (text.back() != ']')
            throw EPropertyError("Invalid property element: " + std::string(text));
        text = trim(text.substr(1, text.size() - 2));
    }
    std::uint64_t bits = 0;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view name = trim(text.substr(0, comma));
        // A trailing comma leaves empty text and ends the loop, so "A," reads as [A]. An empty
        // element before a comma is looked up as a name and throws unless some name is empty.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        std::size_t i = 0;
        while (i < info.Names.size() && i < 64 && !SameText(info.Names[i], name))
            ++i;
        if (i == info.Names.size() || i == 64)
            throw EPropertyError("Invalid property element: " + std::string(name));
        // A name given twice sets the same bit again, so duplicates are harmless.
        bits |= std::uint64_t{1} << i;
    }
    return static_cast<std::int64_t>(bits);
}

std::string GetSetProp(const TPersistent& object, std::string_view name, bool brackets)
{
    const TPropInfo& info = RequireProp(object, name, {TTypeKind::tkSet});
    return SetToString(info, info.GetOrd(object), brackets);
}

void SetSetProp(TPersistent& object, std::string_view name, std::string_view text)
{
    const TPropInfo& info = RequireWritable(object, name, {TTypeKind::tkSet});
    // StringToSet only sets bits of known names, so SetOrdProp's range check is not needed on this
    // path.
    info.SetOrd(object, StringToSet(info, text));
}

double GetFloatProp(const TPersistent& object, std::string_view name)
{
    return RequireProp(object, name, {TTypeKind::tkFloat}).GetFloat(object);
}

void SetFloatProp(TPersistent& object, std::string_view name, double value)
{
    RequireWritable(object, name, {TTypeKind::tkFloat}).SetFloat(object, value);
}

TPersistent* GetObjectProp(const TPersistent& object, std::string_view name)
{
    return RequireProp(object, name, {TTypeKind::tkClass}).GetObject(object);
}

void SetObjectProp(TPersistent& object, std::string_view name, TPersistent* value)
{
    RequireWritable(object, name, {TTypeKind::tkClass}).SetObject(object, value);
}

// ---------------------------------------------------------------------------------------------------------
// TPersistent

TPersistent::~TPersistent() = default;

// Uses double dispatch: the source decides whether it can copy into this through AssignTo. The
// base AssignTo refuses, so a pair of classes works only when one side overrides Assign or
// AssignTo.
void TPersistent::Assign(const TPersistent* source)
{
    if (source != nullptr)
        source->AssignTo(this);
    else
        AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* dest) const { dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* source) const
{
    const std::string sourceName = source != nullptr ? ClassNameOf(*source) : std::string("nil");
    // A null source is named "nil" in the message.
    throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassNameOf(*this));
}

TPersistent* TPersistent::GetOwner() const { return nullptr; }

bool TPersistent::IsPropertyStored(std::string_view) const { return true; }

std::string TPersistent::GetNamePath() const
{
    std::string result = ClassNameOf(*this);
    // The path is built recursively up the owner chain with '.' between parts; an owner whose path
    // is empty adds nothing.
    if (const TPersistent* owner = GetOwner()) {
        const std::string ownerPath = owner->GetNamePath();
        if (!ownerPath.empty())
            result = ownerPath + "." + result;
    }
    return result;
}

const TPropertyTable& TPersistent::ClassProperties()
{
    // The root table has no parent and no entries; each class's table chains to it through its
    // parent pointer.
    static const TPropertyTable table;
    return table;
}

const TPropertyTable& TPersistent::GetPropertyTable() const { return ClassProperties(); }

// ---------------------------------------------------------------------------------------------------------
// TComponent

TComponent::TComponent(TComponent* owner)
{
    // Joining the owner here is what later lets the owner free this component in
    // DestroyComponents.
    if (owner != nullptr)
        owner->InsertComponent(this);
}

// Children are freed before this component leaves its owner, and free-notification links are cut
// before that. After a delete, the list is already empty and the call below does nothing.
TComponent::~TComponent()
{
    // A component not freed through delete (one on the stack) takes its first steps only now.
    if (!FComponentState.Contains(csDestroying))
        Destroying();
    RemoveFreeNotifications();
    DestroyComponents();
    if (FOwner != nullptr)
        FOwner->RemoveComponent(this);
}

void TComponent::operator delete(TComponent* component, std::destroying_delete_t)
{
    // Listeners hear of the end while the object is still whole, so they may still call it.
    component->BeforeDestruction();
    component->RemoveFreeNotifications();
    // A destroying delete must call the destructor itself; dynamic_cast<void*> gives the start of
    // the most-derived object, which is the address the allocation returned.
    void* memory = dynamic_cast<void*>(component);
    component->~TComponent();
    ::operator delete(memory);
}

void TComponent::BeforeDestruction() { Destroying(); }

void TComponent::Destroying()
{
    // The flag guards against a second pass and marks the whole owned subtree, as each child
    // recurses into its own children.
    if (FComponentState.Contains(csDestroying))
        return;
    FComponentState.Include(csDestroying);
    for (TComponent* component : FComponents)
        component->Destroying();
}

TComponent* TComponent::GetComponent(int index) const
{
    if (index < 0 || index >= GetComponentCount())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return FComponents[static_cast<std::size_t>(index)];
}

int TComponent::GetComponentIndex() const
{
    if (FOwner == nullptr)
        return -1;
    const auto& list = FOwner->FComponents;
    // Relies on the owner listing this component; if it were missing, the result would be the list
    // size.
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TComponent::SetComponentIndex(int value)
{
    if (FOwner == nullptr)
        return;
    auto& list = FOwner->FComponents;
    const int current = GetComponentIndex();
    // Out-of-range targets are clamped rather than refused: with 5 siblings, 9 becomes 4 and -3
    // becomes 0.
    value = std::clamp(value, 0, static_cast<int>(list.size()) - 1);
    if (value == current)
        return;
    list.erase(list.begin() + current);
    list.insert(list.begin() + value, this);
}

// No uniqueness check is made; FindComponent then returns the earlier of two equal names.
void TComponent::SetName(const std::string& value) { FName = value; }

// Searches only direct children, case-insensitively; an empty name never matches even a child with
// no name.
TComponent* TComponent::FindComponent(std::string_view name) const
{
    if (name.empty())
        return nullptr;
    for (TComponent* component : FComponents)
        if (SameText(component->FName, name))
            return component;
    return nullptr;
}

// Unlike the TPersistent version, this is only the component's own name, with no owner prefix.
std::string TComponent::GetNamePath() const { return FName; }

void TComponent::InsertComponent(TComponent* component)
{
    // Inserting a component already owned here does nothing, so the list never holds it twice.
    if (component == nullptr || component->FOwner == this)
        return;
    if (component->FOwner != nullptr)
        component->FOwner->RemoveComponent(component);
    FComponents.push_back(component);
    component->FOwner = this;
    // Made while its owner's tree is being built: it is part of the build.
    if (FComponentState.Contains(csReading)) {
        component->FComponentState.Include(csLoading);
        component->FComponentState.Include(csReading);
    }
    // The base Notification passes opInsert on to every owned component, the new one included.
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component)
{
    if (component == nullptr || component->FOwner != this)
        return;
    // Listeners are told before the component leaves the list, so they still see it as owned.
    Notification(component, opRemove);
    auto it = std::find(FComponents.begin(), FComponents.end(), component);
    if (it != FComponents.end())
        FComponents.erase(it);
    component->FOwner = nullptr;
}

void TComponent::DestroyComponents()
{
    // Children go last first. The owner pointer is cleared before delete, so the child's
    // destructor does not call RemoveComponent and this list is not changed under the loop.
    while (!FComponents.empty()) {
        TComponent* component = FComponents.back();
        FComponents.pop_back();
        component->FOwner = nullptr;
        delete component;
    }
}

// Links are kept both ways. After a is added to b's list, b calls a->FreeNotification(b), which
// adds b, calls back, and stops at the duplicate test, so each side is added once.
void TComponent::FreeNotification(TComponent* component)
{
    if (component == nullptr || component == this)
        return;
    // The state flag is set even when the link already exists.
    FComponentState.Include(csFreeNotification);
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) != FFreeNotifies.end())
        return;
    FFreeNotifies.push_back(component);
    component->FreeNotification(this);
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
    if (component == nullptr)
        return;
    // Both directions are cut, whichever side began the link.
    std::erase(FFreeNotifies, component);
    std::erase(component->FFreeNotifies, this);
}

void TComponent::RemoveFreeNotifications()
{
    // Each listener leaves the list before it hears, so a listener that frees others (who then leave the
    // list themselves) or ignores the notice cannot make this loop skip or repeat anyone.
    while (!FFreeNotifies.empty()) {
        TComponent* listener = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        std::erase(listener->FFreeNotifies, this);
        listener->Notification(this, opRemove);
    }
}

// On opRemove, the freed component's link to this one goes first, so no stale pointer stays in
// FFreeNotifies.
void TComponent::Notification(TComponent* component, TOperation operation)
{
    if (operation == opRemove && component != nullptr)
        RemoveFreeNotification(component);
    // Walk down from the end; a handler may remove components, so clamp the index after each call.
    int i = GetComponentCount() - 1;
    while (i >= 0) {
        FComponents[static_cast<std::size_t>(i)]->Notification(component, operation);
        --i;
        // With 4 children and i at 3, a handler that frees two of them leaves a count of 2, so i
        // goes from 2 down to 1 and no index runs past the end.
        i = std::min(i, GetComponentCount() - 1);
    }
}

void TComponent::GetChildren(const TGetChildProc&, TComponent*) {}

TComponent* TComponent::GetChildOwner() { return nullptr; }

TComponent* TComponent::GetChildParent() { return this; }

void TComponent::SetChildOrder(TComponent*, int) {}

bool TComponent::HasParent() const { return false; }

TComponent* TComponent::GetParentComponent() const { return nullptr; }

void TComponent::SetParentComponent(TComponent*) {}

// Overrides that do their own work after loading are expected to reach this to clear csLoading.
void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::SetComponentStateItem(TComponentStateItem item, bool on)
{
    if (on)
        FComponentState.Include(item);
    else
        FComponentState.Exclude(item);
}

const TPropertyTable& TComponent::ClassProperties()
{
    // Its parent is TPersistent's table, so lookups fall back to it. The static is built once, on
    // first use.
    static const TPropertyTable table = TPropertyTable(&TPersistent::ClassProperties())
                                            .String("Name", &TComponent::GetName, &TComponent::SetName)
                                            .Integer("Tag", &TComponent::GetTag, &TComponent::SetTag);
    return table;
}

const TPropertyTable& TComponent::GetPropertyTable() const { return ClassProperties(); }

// ---------------------------------------------------------------------------------------------------------
// Loading a tree built in code

namespace {

// Pre-order, root first: a root with children A (holding A1) and B gives root, A, A1, B.
void CollectTree(TComponent& root, std::vector<TComponent*>& out)
{
    out.push_back(&root);
    for (int i = 0; i < root.GetComponentCount(); ++i)
        CollectTree(*root.GetComponent(i), out);
}

// Watches the components about to be told Loaded: one freed by an earlier Loaded drops out of the list.
class TLoadWatch final : public TComponent {
public:
    // Links itself to each listed component, so the freeing of any one of them reaches
    // Notification below.
    explicit TLoadWatch(std::vector<TComponent*>& list) : TComponent(nullptr), FList(list)
    {
        for (TComponent* component : FList)
            FreeNotification(component);
    }
    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        if (operation == opRemove)
            std::replace(FList.begin(), FList.end(), component, static_cast<TComponent*>(nullptr));
    }

private:
    std::vector<TComponent*>& FList;
};

}  // namespace

TComponentRefBase::~TComponentRefBase()
{
    // Unhooked before the listener goes, so the component hears nothing of it.
    if (FComponent != nullptr)
        FComponent->RemoveFreeNotification(&FListener);
}

// Setting the same component again is a no-op. Otherwise the old link is cut before the new one is
// made, so the listener is linked to at most one component.
void TComponentRefBase::SetComponent(TComponent* value)
{
    if (value == FComponent)
        return;
    if (FComponent != nullptr)
        FComponent->RemoveFreeNotification(&FListener);
    FComponent = value;
    if (FComponent != nullptr)
        FComponent->FreeNotification(&FListener);
}

void TComponentRefBase::TListener::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // Only the referenced component clears the reference; notices about any other component are
    // ignored.
    if (operation == opRemove && component == FReference.FComponent)
        FReference.FComponent = nullptr;
}

// Components added later under an owner that is still reading get the same flags through
// InsertComponent.
void BeginLoading(TComponent& root)
{
    std::vector<TComponent*> tree;
    CollectTree(root, tree);
    for (TComponent* component : tree) {
        component->FComponentState.Include(csLoading);
        component->FComponentState.Include(csReading);
    }
}

void EndLoading(TComponent& root)
{
    // The tree is collected again, so components added since BeginLoading are included.
    std::vector<TComponent*> tree;
    CollectTree(root, tree);
    // Reading ends for the whole tree before any Loaded runs, so components created inside Loaded
    // are not marked as loading.
    for (TComponent* component : tree)
        component->FComponentState.Exclude(csReading);
    TLoadWatch watch(tree);
    // The order follows CollectTree, so an owner is loaded before its children. Slots freed by an
    // earlier Loaded are null and skipped, as are components whose csLoading is already cleared.
    for (std::size_t i = 0; i < tree.size(); ++i)
        if (TComponent* component = tree[i]; component != nullptr && component->FComponentState.Contains(csLoading))
            component->Loaded();
}

// ---------------------------------------------------------------------------------------------------------
// Class registry

namespace {

std::vector<TComponentClass>& Registry()
{
    // A function-local static is built on first use, so registering from other static initialisers
    // finds it ready.
    static std::vector<TComponentClass> classes;
    return classes;
}

}  // namespace

void RegisterClass(const TComponentClass& componentClass)
{
    // An empty class is ignored.
    if (!componentClass)
        return;
    const std::string name = componentClass.ClassName();
    for (const TComponentClass& known : Registry())
        if (SameText(known.ClassName(), name)) {
            // Registering the same class again is a no-op; a different class whose name matches
            // case-insensitively throws.
            if (known == componentClass)
                return;
            throw EInvalidOperation("A class named " + name + " already exists");
        }
    Registry().push_back(componentClass);
}

void RegisterClasses(std::initializer_list<TComponentClass> componentClasses)
{
    for (const TComponentClass& componentClass : componentClasses)
        RegisterClass(componentClass);
}

// Removes every equal entry; an unknown class is ignored.
void UnRegisterClass(const TComponentClass& componentClass) { std::erase(Registry(), componentClass); }

TComponentClass GetClass(std::string_view className)
{
    for (const TComponentClass& known : Registry())
        if (SameText(known.ClassName(), className))
            return known;
    // The empty class is the not-found result; FindClass turns it into an exception.
    return {};
}

TComponentClass FindClass(std::string_view className)
{
    TComponentClass result = GetClass(className);
    if (!result)
        throw EClassNotFound("Class " + std::string(className) + " not found");
    return result;
}

// ---------------------------------------------------------------------------------------------------------
// Collections

TCollectionItem::TCollectionItem(TCollection* collection) { SetCollection(collection); }

TCollectionItem::~TCollectionItem()
{
    if (FCollection != nullptr)
        FCollection->RemoveItem(this);
}

// Moving to another collection leaves the old one first; RemoveItem and InsertItem set
// FCollection.
void TCollectionItem::SetCollection(TCollection* value)
{
    if (FCollection == value)
        return;
    if (FCollection != nullptr)
        FCollection->RemoveItem(this);
    if (value != nullptr)
        value->InsertItem(this);
}

int TCollectionItem::GetIndex() const
{
    // A detached item has index -1 and cannot be moved.
    if (FCollection == nullptr)
        return -1;
    const auto& items = FCollection->FItems;
    return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int value)
{
    const int current = GetIndex();
    if (current < 0 || current == value)
        return;
    auto& items = FCollection->FItems;
    // Unlike SetComponentIndex, an out-of-range target throws instead of being clamped.
    if (value < 0 || value >= static_cast<int>(items.size()))
        throw EListError(Format("List index out of bounds (%d)", {value}));
    items.erase(items.begin() + current);
    items.insert(items.begin() + value, this);
    Changed(true);
}

std::string TCollectionItem::GetDisplayName() const { return ClassNameOf(*this); }

void TCollectionItem::SetDisplayName(const std::string&) { Changed(false); }

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

std::string TCollectionItem::GetNamePath() const
{
    if (FCollection == nullptr)
        return ClassNameOf(*this);
    return FCollection->GetNamePath() + "[" + std::to_string(GetIndex()) + "]";
}

void TCollectionItem::Changed(bool allItems)
{
    // Nothing is reported while the collection is inside an update. Update receives null when all
    // items may have changed, and this item when only it did.
    if (FCollection != nullptr && FCollection->FUpdateCount == 0)
        FCollection->Update(allItems ? nullptr : this);
}

TCollection::TCollection(TCollectionItemClass itemClass) : FItemClass(std::move(itemClass)) {}

TCollection::~TCollection()
{
    FUpdateCount = 1;  // no updates while the items go
    // Each item's destructor calls RemoveItem, which erases it from FItems, so this loop ends once
    // all items are gone.
    while (!FItems.empty())
        delete FItems.back();
}

TCollectionItem* TCollection::Add() { return FItemClass.Create(this); }

TCollectionItem* TCollection::Insert(int index)
{
    // The check runs before Add, so index may equal the old count: with 3 items, Insert(3) leaves
    // the new item at the end, where Add put it.
    if (index < 0 || index > GetCount())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    TCollectionItem* item = Add();
    item->SetIndex(index);
    return item;
}

void TCollection::Delete(int index)
{
    TCollectionItem* item = GetItem(index);
    // The item then also sends cnExtracting from RemoveItem, so listeners hear cnDeleting first
    // and cnExtracting second.
    Notify(item, cnDeleting);
    delete item;
}

void TCollection::Clear()
{
    // An empty collection returns early and reports no change.
    if (FItems.empty())
        return;
    const TUpdateScope update(*this);
    while (!FItems.empty())
        delete FItems.back();
}

TCollectionItem* TCollection::GetItem(int index) const
{
    if (index < 0 || index >= GetCount())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return FItems[static_cast<std::size_t>(index)];
}

// The item at index keeps its place and identity; only its content is copied from value.
void TCollection::SetItem(int index, const TCollectionItem* value) { GetItem(index)->Assign(value); }

TCollectionItem* TCollection::FindItemID(int id) const
{
    // IDs come from FNextID and are never reused, so an ID found here is the item that received
    // it. Unknown IDs give null.
    for (TCollectionItem* item : FItems)
        if (item->FID == id)
            return item;
    return nullptr;
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored. Nested calls report once: Begin,
    // Begin, End, End give one Update at the last End.
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0)
        Changed();
}

void TCollection::Assign(const TPersistent* source)
{
    // A source that is not a collection goes through TPersistent's AssignTo dispatch.
    const auto* other = dynamic_cast<const TCollection*>(source);
    if (other == nullptr) {
        TPersistent::Assign(source);
        return;
    }
    // Assigning a collection to itself returns early, since Clear would first empty the very
    // source being copied.
    if (other == this)
        return;
    const TUpdateScope update(*this);
    Clear();
    // The copies are built by this collection's item class, not the source's, and each receives a
    // new ID.
    for (const TCollectionItem* item : other->FItems)
        Add()->Assign(item);
}

TPersistent* TCollection::GetOwner() const { return nullptr; }

std::string TCollection::GetNamePath() const
{
    const TPersistent* owner = GetOwner();
    if (owner == nullptr)
        return ClassNameOf(*this);
    const std::string ownerPath = owner->GetNamePath();
    return ownerPath.empty() ? ClassNameOf(*this) : ownerPath + "." + ClassNameOf(*this);
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::Changed()
{
    if (FUpdateCount == 0)
        Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* item)
{
    FItems.push_back(item);
    item->FCollection = this;
    // IDs count up from the collection's counter, so they keep the order of insertion even after
    // items move.
    item->FID = FNextID++;
    Notify(item, cnAdded);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* item)
{
    // cnExtracting goes out while the item is still in the list, before its collection pointer is
    // cleared.
    Notify(item, cnExtracting);
    std::erase(FItems, item);
    item->FCollection = nullptr;
    Changed();
}

TOwnedCollection::TOwnedCollection(TPersistent* owner, TCollectionItemClass itemClass)
    : TCollection(std::move(itemClass)), FOwner(owner)
{}

}  // namespace ovrel::toolkit
