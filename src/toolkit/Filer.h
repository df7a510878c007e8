#pragma once
// Components written to a stream and read back: class name, name, published properties (objects, fonts,
// collections and string lists among them), the properties a class defines for itself, then the children
// its GetChildren gives, each the same way. The byte format is this program's own:
//   stream     = "OVF1" component
//   component  = string(class name) string(name) properties children
//   properties = { string(name) value } string("")
//   children   = { component } string("")
//   value      = tag, then: integer int64 | string | float double | identifier string | set string (element
//                names joined by ",") | object properties | collection uint32(count) { properties } |
//                strings uint32(count) { string } | binary uint32(byte count) bytes | reference string
//   string     = uint32(byte count) bytes; numbers little-endian.
// Objects that are values of properties (fonts, bitmaps, collection items) stream their defined properties
// too. A property that refers to another component is written as that component's name, found from the root
// up through the root's owners, and set once the whole root has been read, so that it may name a component
// read after it; a name that finds nothing leaves the property as it was.
// Reading checks every count and length against the bytes left, so a damaged stream is an EReadError.

#include "toolkit/Classes.h"
#include "toolkit/Streams.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ovrel::toolkit {

/// What readers and writers share: the stream and the properties a component defines for itself.
class TFiler : public TObject {
public:
    using TReaderProc = std::function<void(TReader& reader)>;
    using TWriterProc = std::function<void(TWriter& writer)>;
    using TStreamProc = std::function<void(TStream& stream)>;

    ~TFiler() override;
    /// A property the object streams itself: readData reads its value, writeData writes it, and only
    /// when hasData.
    virtual void DefineProperty(const std::string& name, TReaderProc readData, TWriterProc writeData, bool hasData) = 0;
    /// A property of bytes: writeData writes them to a stream of their own, readData gets a stream of exactly
    /// those bytes (and should raise EReadError for bytes it cannot take).
    virtual void DefineBinaryProperty(const std::string& name, TStreamProc readData, TStreamProc writeData,
                                      bool hasData) = 0;
    [[nodiscard]] TStream& GetStream() const { return FStream; }

protected:
    /// stream: borrowed; must outlive the filer.
    explicit TFiler(TStream& stream) : FStream(stream) {}

private:
    TStream& FStream;
};

class TWriter : public TFiler {
public:
    explicit TWriter(TStream& stream);
    ~TWriter() override;

    /// The signature, then root and everything below it.
    void WriteRootComponent(TComponent* root);
    /// One component and its children (no signature).
    void WriteComponent(TComponent* component);
    /// The published properties that are stored (IsPropertyStored) and can be read back, then the defined
    /// ones, then the list's end.
    void WriteProperties(const TPersistent* instance);

    void WriteSignature();
    /// Ends a list of properties or children.
    void WriteListEnd();
    void WriteInteger(std::int64_t value);
    void WriteFloat(double value);
    /// A string value (tagged); WriteStr writes the bare string of names and class names.
    void WriteString(std::string_view value);
    void WriteStr(std::string_view value);

    void DefineProperty(const std::string& name, TReaderProc readData, TWriterProc writeData, bool hasData) override;
    void DefineBinaryProperty(const std::string& name, TStreamProc readData, TStreamProc writeData,
                              bool hasData) override;

private:
    void WriteValue(const TPersistent& instance, const TPropInfo& info);
    void WriteByte(std::uint8_t value);
    void WriteCount(std::size_t count);

    TComponent* FRoot = nullptr;  // references are named as seen from it
    int FDepth = 0;
};

class TReader : public TFiler {
public:
    explicit TReader(TStream& stream);
    ~TReader() override;

    /// Reads what WriteRootComponent wrote into root (of the same class): its properties, then its
    /// children, each made from its registered class with root's child owner and given the parent its
    /// ReadState sees. A child left with neither owner nor parent component is freed. EReadError for a
    /// damaged stream; what was read before stays.
    void ReadRootComponent(TComponent* root);
    /// The properties of a component, published and defined (ReadState calls it).
    void ReadProperties(TComponent* component);
    /// Passes over a list of properties without applying it.
    void SkipProperties();

    [[nodiscard]] TComponent* GetRoot() const { return FRoot; }
    /// The component the one being read belongs to.
    [[nodiscard]] TComponent* GetParent() const { return FParent; }
    [[nodiscard]] TComponent* GetOwner() const { return FOwner; }

    [[nodiscard]] std::int64_t ReadInteger();
    [[nodiscard]] double ReadFloat();
    [[nodiscard]] std::string ReadString();
    [[nodiscard]] std::string ReadStr();

    void DefineProperty(const std::string& name, TReaderProc readData, TWriterProc writeData, bool hasData) override;
    void DefineBinaryProperty(const std::string& name, TStreamProc readData, TStreamProc writeData,
                              bool hasData) override;

private:
    class TFixups;

    void ReadChildren(TComponent* parent);
    /// The properties of instance, published and defined; with no instance, passed over.
    void ReadPropertyList(TPersistent* instance);
    /// Sets the references read, now that every component they may name is there.
    void ResolveFixups();
    void ReadValue(TPersistent& instance, const TPropInfo& info, std::uint8_t tag);
    void SkipValue(std::uint8_t tag);
    [[nodiscard]] std::uint8_t ReadByte();
    [[nodiscard]] std::int64_t RawInteger();
    [[nodiscard]] double RawFloat();
    /// A count or length, no larger than the bytes left (each element takes at least one).
    [[nodiscard]] std::uint32_t ReadCount();
    void Expect(std::uint8_t tag);
    void EnterNested();

    TComponent* FRoot = nullptr;
    std::string FRootName;  // as written
    TComponent* FParent = nullptr;
    TComponent* FOwner = nullptr;
    TComponent* FReading = nullptr;  // the component whose properties are being read
    std::map<std::string, TReaderProc> FDefined;
    std::unique_ptr<TFixups> FFixups;
    int FDepth = 0;
};

/// The component a reference names as seen from root: root, one of its owners or a component one of them
/// owns, nearest first; none for an empty name. The writer writes a reference only when this finds it again.
[[nodiscard]] TComponent* FindReference(TComponent* root, std::string_view name);

}  // namespace ovrel::toolkit
