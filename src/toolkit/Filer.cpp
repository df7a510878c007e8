/*
 * Writes and reads the component stream format that the header lays out. TWriter writes a
 * component's class name and name, then its property list (published properties, base-class tables
 * first, then defined ones), then its children, ending each list with an empty string. TReader
 * checks the signature and the root's class, then mirrors that order. It makes each child from its
 * registered class and queues component references in TFixups, which sets them only after the
 * whole tree is read. Fixups are dropped for a holder that is freed or a collection item that is
 * deleted first. Both sides stop nesting at MaxDepth, and the reader checks every count against
 * the bytes left.
 */
#include "toolkit/Filer.h"

#include "toolkit/Lists.h"
#include "toolkit/SysUtils.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace ovrel::toolkit {

namespace {

// The one byte written before each value. The reader maps the same numbers back, so renumbering a
// tag breaks every stream already written.
enum TValueTag : std::uint8_t {
    vaInteger = 1,
    vaString = 2,
    vaFloat = 3,
    vaIdent = 4,
    vaSet = 5,
    vaObject = 6,
    vaCollection = 7,
    vaStrings = 8,
    vaBinary = 9,
    vaReference = 10,
};

// These four bytes open every root stream; ReadRootComponent rejects any stream that does not
// start with them.
constexpr char Signature[4] = {'O', 'V', 'F', '1'};
// Objects inside objects; a stream that nests deeper is damaged.
constexpr int MaxDepth = 32;

// Every reader failure goes through here as an EReadError with a common prefix.
[[noreturn]] void ReadError(const std::string& what) { throw EReadError("Error reading stream: " + what); }

// The tables of a class, its base classes' first: properties are written and read in that order.
std::vector<const TPropertyTable*> TablesBaseFirst(const TPersistent& instance)
{
    std::vector<const TPropertyTable*> tables;
    // Each parent table is put at the front while walking up, so a chain of Derived, Base and Root
    // tables yields [Root, Base, Derived].
    for (const TPropertyTable* t = &instance.GetPropertyTable(); t != nullptr; t = t->GetParent())
        tables.insert(tables.begin(), t);
    return tables;
}

}  // namespace

// ---- The streaming hooks ----------------------------------------------------------------------------------

void TPersistent::DefineProperties(TFiler&) {}

void TComponent::DefineProperties(TFiler&) {}

// By default a component's state is only its property list; an override can read or write more
// around it.
void TComponent::ReadState(TReader& reader) { reader.ReadProperties(this); }

void TComponent::WriteState(TWriter& writer) { writer.WriteProperties(this); }

TFiler::~TFiler() = default;

// The search runs from root up through its owners. At each level it checks that component's own
// name, then the components it owns, so the nearest match wins. For example, with root Form1 owned
// by App, a "Button1" owned by Form1 is found before one owned by App.
TComponent* FindReference(TComponent* root, std::string_view name)
{
    if (name.empty())
        return nullptr;
    for (TComponent* at = root; at != nullptr; at = at->GetOwner()) {
        if (SameText(at->GetName(), name))
            return at;
        if (TComponent* found = at->FindComponent(name))
            return found;
    }
    return nullptr;
}

// ---- TWriter ----------------------------------------------------------------------------------------------

TWriter::TWriter(TStream& stream) : TFiler(stream) {}

TWriter::~TWriter() = default;

void TWriter::WriteSignature() { GetStream().WriteBuffer(Signature, sizeof Signature); }

void TWriter::WriteRootComponent(TComponent* root)
{
    WriteSignature();
    // The rooted guard makes root the component that references are named from while the tree is
    // written.
    const TRestore<TComponent*> rooted(FRoot, root);
    WriteComponent(root);
}

void TWriter::WriteComponent(TComponent* component)
{
    // Written on its own, a component is the root its references are named from.
    if (FRoot == nullptr) {
        const TRestore<TComponent*> rooted(FRoot, component);
        WriteComponent(component);
        return;
    }
    // The class name and the name come first, as ReadChildren reads them.
    WriteStr(ClassNameOf(*component));
    WriteStr(component->GetName());
    // csWriting is set only around WriteState and is cleared on failure too, so an exception does
    // not leave it set.
    component->SetComponentStateItem(csWriting, true);
    try {
        component->WriteState(*this);
    } catch (...) {
        component->SetComponentStateItem(csWriting, false);
        throw;
    }
    component->SetComponentStateItem(csWriting, false);
    // Each child that GetChildren yields is written whole, with its own children, before the list
    // end.
    component->GetChildren([this](TComponent* child) { WriteComponent(child); }, component);
    WriteListEnd();
}

void TWriter::WriteProperties(const TPersistent* instance)
{
    // A component's Name is skipped because WriteComponent has already written it after the class
    // name.
    const auto* component = dynamic_cast<const TComponent*>(instance);
    for (const TPropertyTable* table : TablesBaseFirst(*instance))
        for (const TPropInfo& info : table->GetOwnProperties()) {
            // The name travels with the class name.
            if ((component != nullptr && info.Name == "Name") || !instance->IsPropertyStored(info.Name))
                continue;
            WriteValue(*instance, info);
        }
    // DefineProperties is a non-const hook; the writer's DefineProperty calls only read through
    // the callbacks it is given.
    const_cast<TPersistent*>(instance)->DefineProperties(*this);
    WriteListEnd();
}

void TWriter::WriteValue(const TPersistent& instance, const TPropInfo& info)
{
    if (info.Kind == TTypeKind::tkClass) {
        TPersistent* object = info.GetObject(instance);
        if (object == nullptr)
            return;
        if (auto* target = dynamic_cast<TComponent*>(object)) {
            // Another component: by name, when reading can find it again by that name.
            if (!info.IsWritable() || FindReference(FRoot, target->GetName()) != target)
                return;
            WriteStr(info.Name);
            WriteByte(vaReference);
            WriteStr(target->GetName());
            return;
        }
        WriteStr(info.Name);
        // A collection is written as its item count and then each item's property list, with no
        // name or class per item.
        if (auto* collection = dynamic_cast<TCollection*>(object)) {
            WriteByte(vaCollection);
            WriteCount(static_cast<std::size_t>(collection->GetCount()));
            for (int i = 0; i < collection->GetCount(); ++i)
                WriteProperties(collection->GetItem(i));
            return;
        }
        WriteByte(vaObject);
        // FDepth counts objects nested within objects; the 33rd level fails the write.
        if (++FDepth > MaxDepth)
            throw EWriteError("Objects nest too deep to be written");
        WriteProperties(object);
        --FDepth;
        return;
    }
    // What cannot be read back is not written.
    if (!info.IsWritable())
        return;
    WriteStr(info.Name);
    switch (info.Kind) {
    case TTypeKind::tkInteger: WriteInteger(info.GetOrd(instance)); break;
    case TTypeKind::tkEnumeration: {
        const std::int64_t value = info.GetOrd(instance);
        WriteByte(vaIdent);
        // An ordinal within Names is written as that name; any other is written as its decimal
        // digits.
        WriteStr(value >= 0 && value < static_cast<std::int64_t>(info.Names.size())
                     ? info.Names[static_cast<std::size_t>(value)]
                     : std::to_string(value));
        break;
    }
    case TTypeKind::tkFloat: WriteFloat(info.GetFloat(instance)); break;
    case TTypeKind::tkString: WriteString(info.GetString(instance)); break;
    case TTypeKind::tkSet:
        WriteByte(vaSet);
        WriteStr(SetToString(info, info.GetOrd(instance), false));
        break;
    case TTypeKind::tkStrings: {
        const TStrings* lines = info.GetStrings(instance);
        WriteByte(vaStrings);
        // A missing list is written as an empty one.
        WriteCount(lines != nullptr ? static_cast<std::size_t>(lines->GetCount()) : 0);
        for (int i = 0; lines != nullptr && i < lines->GetCount(); ++i)
            WriteStr(lines->Get(i));
        break;
    }
    case TTypeKind::tkClass: break;
    }
}

// The name is written, and then writeData writes the value, tag included, as the matching reader
// proc expects. Nothing is written without data or a proc.
void TWriter::DefineProperty(const std::string& name, TReaderProc, TWriterProc writeData, bool hasData)
{
    if (!hasData || !writeData)
        return;
    WriteStr(name);
    writeData(*this);
}

void TWriter::DefineBinaryProperty(const std::string& name, TStreamProc, TStreamProc writeData, bool hasData)
{
    if (!hasData || !writeData)
        return;
    // The bytes are gathered in memory first so that their count can go before them.
    TMemoryStream bytes;
    writeData(bytes);
    WriteStr(name);
    WriteByte(vaBinary);
    WriteCount(static_cast<std::size_t>(bytes.GetSize()));
    GetStream().WriteBuffer(bytes.GetMemory(), static_cast<std::int32_t>(bytes.GetSize()));
}

// An empty string, which is a zero count, ends the reader's loops over names and class names.
void TWriter::WriteListEnd() { WriteStr(""); }

void TWriter::WriteByte(std::uint8_t value) { GetStream().WriteBuffer(&value, 1); }

// Four bytes, low byte first: 300 is written as 2C 01 00 00. Bits above 32 are not written.
void TWriter::WriteCount(std::size_t count)
{
    std::uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(count >> (8 * i));
    GetStream().WriteBuffer(bytes, 4);
}

void TWriter::WriteInteger(std::int64_t value)
{
    WriteByte(vaInteger);
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
    GetStream().WriteBuffer(bytes, 8);
}

void TWriter::WriteFloat(double value)
{
    WriteByte(vaFloat);
    std::uint64_t bits = 0;
    // The double's bits are copied as they are and written low byte first, like an integer.
    std::memcpy(&bits, &value, sizeof bits);
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    GetStream().WriteBuffer(bytes, 8);
}

void TWriter::WriteString(std::string_view value)
{
    WriteByte(vaString);
    WriteStr(value);
}

void TWriter::WriteStr(std::string_view value)
{
    WriteCount(value.size());
    // A byte count and then the raw bytes, with no terminator.
    GetStream().WriteBuffer(value.data(), static_cast<std::int32_t>(value.size()));
}

// ---- TReader ----------------------------------------------------------------------------------------------

// The references read so far, each to be set at the end of the read. A component freed before then (one
// that its ReadState took nowhere, and what it owned) takes its references along.
class TReader::TFixups : public TComponent {
public:
    // An ownerless component, so that it can receive free notifications for the holders it
    // watches.
    TFixups() : TComponent(nullptr) {}

    struct TFixup {
        TComponent* Holder;  // the component read when the reference was: the instance is it or inside it
        TPersistent* Instance;
        // Points into the property table that described the property.
        const TPropInfo* Info;
        std::string Name;
    };

    // A non-null holder is watched, so Notification can drop its entries if the holder is freed
    // before the fixups are resolved.
    void Add(TComponent* holder, TPersistent* instance, const TPropInfo& info, std::string name)
    {
        if (holder != nullptr)
            holder->FreeNotification(this);
        Entries.push_back(TFixup{holder, instance, &info, std::move(name)});
    }
    /// An object inside a component that goes before the end (a collection item cut off).
    void Forget(const TPersistent* instance)
    {
        std::erase_if(Entries, [instance](const TFixup& f) { return f.Instance == instance; });
    }

    std::vector<TFixup> Entries;

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        // Dropping a freed holder's entries keeps ResolveFixups from setting a property on an
        // object that is gone.
        if (operation == opRemove)
            std::erase_if(Entries, [component](const TFixup& f) { return f.Holder == component; });
    }
};

TReader::TReader(TStream& stream) : TFiler(stream) {}

TReader::~TReader() = default;

void TReader::ReadRootComponent(TComponent* root)
{
    char signature[4] = {};
    // Fewer than four bytes, or any other four, means the stream is not one this writer made.
    if (GetStream().Read(signature, 4) != 4 || std::memcmp(signature, Signature, 4) != 0)
        ReadError("not a component stream");
    const std::string className = ReadStr();
    // The class names are compared without regard to case; the root itself is never created, only
    // read into.
    if (!SameText(className, ClassNameOf(*root)))
        ReadError("a " + className + " cannot be read into a " + ClassNameOf(*root));
    // The name as written is kept, so that references to it resolve to root whatever root is
    // called now.
    FRootName = ReadStr();
    FRoot = root;
    FParent = root;
    // A fresh fixup list is made for each read. It is discarded on failure, so no queued reference
    // is set.
    FFixups = std::make_unique<TFixups>();
    BeginLoading(*root);
    try {
        root->ReadState(*this);
        ReadChildren(root);
        // References are set only after all the children exist, so a property may name a component
        // written after it.
        ResolveFixups();
    } catch (...) {
        FFixups.reset();
        EndLoading(*root);
        throw;
    }
    FFixups.reset();
    EndLoading(*root);
}

void TReader::ResolveFixups()
{
    std::vector<TFixups::TFixup> entries;
    // The loop runs over a local copy, so a notification that erases from Entries while SetObject
    // runs does not disturb it.
    entries.swap(FFixups->Entries);
    for (const TFixups::TFixup& fixup : entries) {
        // The root's name as written is the root read into, whatever that one is called.
        TComponent* target =
            !fixup.Name.empty() && SameText(fixup.Name, FRootName) ? FRoot : FindReference(FRoot, fixup.Name);
        if (target == nullptr)
            continue;
        try {
            fixup.Info->SetObject(*fixup.Instance, target);
        } catch (const EInvalidCast&) {
            // A target of the wrong class for the property becomes an EReadError.
            ReadError("invalid value for property " + fixup.Info->Name);
        }
    }
}

void TReader::ReadChildren(TComponent* parent)
{
    // An empty class name ends this parent's list of children.
    for (std::string className = ReadStr(); !className.empty(); className = ReadStr()) {
        const TComponentClass componentClass = GetClass(className);
        if (!componentClass)
            ReadError("class " + className + " not found");
        const std::string name = ReadStr();
        // Each child is owned by its parent's child owner, or by the root when the parent gives
        // none.
        TComponent* owner = parent->GetChildOwner();
        if (owner == nullptr)
            owner = FRoot;
        TComponent* child = componentClass.Create(owner);
        const auto unplaced = [child] {
            return child->GetOwner() == nullptr && child->GetParentComponent() == nullptr;
        };
        // FParent and FOwner are restored after each child, so the grandchildren read in between
        // do not change what the next sibling sees.
        TComponent* const savedParent = FParent;
        TComponent* const savedOwner = FOwner;
        FParent = parent->GetChildParent();
        FOwner = owner;
        try {
            // csLoading stays set while the grandchildren are read; csReading covers only the
            // child's own state.
            child->SetName(name);
            child->SetComponentStateItem(csLoading, true);
            child->SetComponentStateItem(csReading, true);
            child->ReadState(*this);
            child->SetComponentStateItem(csReading, false);
            ReadChildren(child);
            child->SetComponentStateItem(csLoading, false);
        } catch (...) {
            FParent = savedParent;
            FOwner = savedOwner;
            if (unplaced())
                delete child;  // nothing holds it: a half-read component is no one's
            else
                child->SetComponentStateItem(csReading, false);
            throw;
        }
        FParent = savedParent;
        FOwner = savedOwner;
        if (unplaced())
            delete child;  // its ReadState took it nowhere
    }
}

void TReader::ReadProperties(TComponent* component)
{
    // References read from here on record this component as their holder.
    const TRestore<TComponent*> reading(FReading, component);
    ReadPropertyList(component);
}

void TReader::SkipProperties() { ReadPropertyList(nullptr); }

void TReader::ReadPropertyList(TPersistent* instance)
{
    // What the instance defines for itself, gathered apart: a defined property may read objects that define
    // their own.
    std::map<std::string, TReaderProc> defined;
    if (instance != nullptr) {
        // The guard gives DefineProperties an empty map. The swap moves the instance's procs into
        // defined, and the guard then puts the outer map back.
        const TRestore<std::map<std::string, TReaderProc>> outer(FDefined, {});
        instance->DefineProperties(*this);
        defined.swap(FDefined);
    }
    for (std::string name = ReadStr(); !name.empty(); name = ReadStr()) {
        if (instance == nullptr) {
            // With no instance, each value is passed over.
            SkipValue(ReadByte());
            continue;
        }
        // A defined name is looked up before the published ones, so it takes precedence over a
        // published property of the same name.
        if (auto it = defined.find(name); it != defined.end()) {
            it->second(*this);
            continue;
        }
        const TPropInfo* info = instance->GetPropertyTable().Find(name);
        // A name the class does not publish fails the read; it is not skipped.
        if (info == nullptr)
            ReadError("property " + ClassNameOf(*instance) + "." + name + " does not exist");
        ReadValue(*instance, *info, ReadByte());
    }
}

void TReader::ReadValue(TPersistent& instance, const TPropInfo& info, std::uint8_t tag)
{
    const auto wrong = [&] { ReadError("invalid value for property " + info.Name); };
    if (info.Kind == TTypeKind::tkClass) {
        TPersistent* object = info.GetObject(instance);
        // Existing items are read into by index, and new ones are added past the end. Items left
        // past the count are deleted from the last one down, after their fixups are forgotten.
        // With 5 items and a count of 3, items 0 to 2 are read into and items 4 and 3 are deleted.
        if (tag == vaCollection) {
            auto* collection = dynamic_cast<TCollection*>(object);
            if (collection == nullptr)
                wrong();
            const std::uint32_t count = ReadCount();
            // The items there are read into, so that what a class made itself (pictures) stays.
            const TUpdateScope update(*collection);
            for (std::uint32_t i = 0; i < count; ++i) {
                TCollectionItem* item = static_cast<int>(i) < collection->GetCount()
                                            ? collection->GetItem(static_cast<int>(i))
                                            : collection->Add();
                EnterNested();
                ReadPropertyList(item);
                --FDepth;
            }
            while (collection->GetCount() > static_cast<int>(count)) {
                if (FFixups)
                    FFixups->Forget(collection->GetItem(collection->GetCount() - 1));
                collection->Delete(collection->GetCount() - 1);
            }
            return;
        }
        if (tag == vaReference) {
            std::string name = ReadStr();
            // A reference is only queued here; ResolveFixups sets it after the whole tree is read.
            if (info.IsWritable() && FFixups)
                FFixups->Add(FReading, &instance, info, std::move(name));
            return;
        }
        // A plain object must already exist and must not be a component; the reader never creates
        // one.
        if (tag != vaObject || object == nullptr || dynamic_cast<TComponent*>(object) != nullptr)
            wrong();
        EnterNested();
        ReadPropertyList(object);
        --FDepth;
        return;
    }
    if (!info.IsWritable()) {
        // The value is still consumed, so the next name is read from the right place.
        SkipValue(tag);
        return;
    }
    switch (info.Kind) {
    case TTypeKind::tkInteger:
        if (tag != vaInteger)
            wrong();
        info.SetOrd(instance, RawInteger());
        return;
    case TTypeKind::tkEnumeration: {
        if (tag != vaIdent)
            wrong();
        const std::string name = ReadStr();
        // The name is matched without regard to case, and its index becomes the ordinal. A name
        // that matches nothing fails the read.
        for (std::size_t i = 0; i < info.Names.size(); ++i)
            if (SameText(info.Names[i], name)) {
                info.SetOrd(instance, static_cast<std::int64_t>(i));
                return;
            }
        wrong();
        return;
    }
    case TTypeKind::tkFloat:
        if (tag != vaFloat)
            wrong();
        info.SetFloat(instance, RawFloat());
        return;
    case TTypeKind::tkString:
        if (tag != vaString)
            wrong();
        info.SetString(instance, ReadStr());
        return;
    case TTypeKind::tkSet: {
        if (tag != vaSet)
            wrong();
        const std::string text = ReadStr();
        std::int64_t bits = 0;
        // Set text that StringToSet rejects becomes an EReadError.
        try {
            bits = StringToSet(info, text);
        } catch (const EPropertyError&) {
            wrong();
        }
        info.SetOrd(instance, bits);
        return;
    }
    case TTypeKind::tkStrings: {
        if (tag != vaStrings)
            wrong();
        // The lines are collected first and then set as a whole.
        TStringList lines;
        for (std::uint32_t i = 0, count = ReadCount(); i < count; ++i)
            lines.Add(ReadStr());
        info.SetStrings(instance, lines);
        return;
    }
    case TTypeKind::tkClass: return;
    }
}

// Each case consumes exactly what the writer wrote for that tag, so skipping keeps the stream in
// step.
void TReader::SkipValue(std::uint8_t tag)
{
    switch (tag) {
    case vaInteger:
    case vaFloat: {
        std::uint8_t bytes[8];
        GetStream().ReadBuffer(bytes, 8);
        return;
    }
    case vaString:
    case vaIdent:
    case vaSet:
    case vaReference: (void)ReadStr(); return;
    case vaBinary: {
        const std::uint32_t count = ReadCount();
        // ReadCount has already checked the count against the bytes left, so the seek stays within
        // the stream.
        GetStream().Seek(count, TSeekOrigin::soCurrent);
        return;
    }
    case vaObject:
        EnterNested();
        SkipProperties();
        --FDepth;
        return;
    case vaCollection:
        for (std::uint32_t i = 0, count = ReadCount(); i < count; ++i) {
            EnterNested();
            SkipProperties();
            --FDepth;
        }
        return;
    case vaStrings:
        for (std::uint32_t i = 0, count = ReadCount(); i < count; ++i)
            (void)ReadStr();
        return;
    // A tag outside the known set means the stream is damaged.
    default: ReadError("unknown value kind " + std::to_string(tag));
    }
}

void TReader::DefineProperty(const std::string& name, TReaderProc readData, TWriterProc, bool)
{
    // Only the read proc is kept; when its name turns up in the list, ReadPropertyList calls it,
    // whatever hasData says.
    if (readData)
        FDefined[name] = std::move(readData);
}

void TReader::DefineBinaryProperty(const std::string& name, TStreamProc readData, TStreamProc, bool)
{
    if (!readData)
        return;
    // The bytes are read into a stream of their own and rewound to the start before readData gets
    // them. Any other Exception it raises is turned into an EReadError.
    FDefined[name] = [this, readData = std::move(readData)](TReader&) {
        Expect(vaBinary);
        const std::uint32_t count = ReadCount();
        TMemoryStream bytes;
        bytes.SetSize(count);
        GetStream().ReadBuffer(bytes.GetMemory(), static_cast<std::int32_t>(count));
        bytes.SetPosition(0);
        try {
            readData(bytes);
        } catch (const EReadError&) {
            throw;
        } catch (const Exception& e) {
            // Bytes the object could not take: the stream is damaged.
            ReadError(e.Message());
        }
    };
}

void TReader::EnterNested()
{
    // Up to 32 levels are allowed; the 33rd fails the read.
    if (++FDepth > MaxDepth)
        ReadError("objects nest too deep");
}

std::uint8_t TReader::ReadByte()
{
    std::uint8_t value = 0;
    GetStream().ReadBuffer(&value, 1);
    return value;
}

// Four bytes, low byte first. The count cannot exceed the bytes left, so with 10 bytes left, a
// count of 11 fails; this also limits what ReadStr allocates.
std::uint32_t TReader::ReadCount()
{
    std::uint8_t bytes[4];
    GetStream().ReadBuffer(bytes, 4);
    std::uint32_t count = 0;
    for (int i = 0; i < 4; ++i)
        count |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    TStream& stream = GetStream();
    const std::int64_t left = stream.GetSize() - stream.GetPosition();
    if (static_cast<std::int64_t>(count) > left)
        ReadError("a length of " + std::to_string(count) + " past the end");
    return count;
}

void TReader::Expect(std::uint8_t tag)
{
    if (ReadByte() != tag)
        ReadError("unexpected value kind");
}

std::int64_t TReader::ReadInteger()
{
    Expect(vaInteger);
    return RawInteger();
}

// The eight bytes are put back together low byte first and cast back to signed, so eight FF bytes
// read as -1.
std::int64_t TReader::RawInteger()
{
    std::uint8_t bytes[8];
    GetStream().ReadBuffer(bytes, 8);
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return static_cast<std::int64_t>(value);
}

double TReader::ReadFloat()
{
    Expect(vaFloat);
    return RawFloat();
}

// The bytes are put back together like an integer, and the bits are copied into a double
// unchanged.
double TReader::RawFloat()
{
    std::uint8_t bytes[8];
    GetStream().ReadBuffer(bytes, 8);
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string TReader::ReadString()
{
    Expect(vaString);
    return ReadStr();
}

std::string TReader::ReadStr()
{
    // The length has already been checked against the bytes left. A length of 0 gives the empty
    // string that ends each list.
    const std::uint32_t length = ReadCount();
    std::string text(length, '\0');
    GetStream().ReadBuffer(text.data(), static_cast<std::int32_t>(length));
    return text;
}

}  // namespace ovrel::toolkit
