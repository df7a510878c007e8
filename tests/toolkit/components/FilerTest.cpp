// The filer: a component with a property of every kind, a collection, a string list, a defined integer and
// a child made through the class registry, written and read back; damaged streams end in EReadError.

#include "toolkit/Filer.h"

#include "toolkit/Graphics.h"
#include "toolkit/Lists.h"
#include "toolkit/Streams.h"
#include "toolkit/SysUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace ovrel::toolkit;

namespace {

// Streamed through the Enumeration entry in TSample's table, whose name list is given in this same
// order.
enum TShade : std::uint8_t { shLight, shDark };
// The Set entry in TSample's table names these members in this same order, edLeft first.
enum TEdge : std::uint8_t { edLeft, edTop, edRight };
using TEdges = TSet<TEdge>;

// A collection item with one string property; each item of TSample's Parts collection is written
// and read through this table.
class TPart : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;
    const std::string& GetLabel() const { return FLabel; }
    void SetLabel(const std::string& value) { FLabel = value; }
    static const TPropertyTable& ClassProperties()
    {
        // Built once, on the first call, and chained to TPersistent's table, so the inherited
        // properties stay reachable and Label is added to them.
        static const TPropertyTable table =
            TPropertyTable(&TPersistent::ClassProperties()).String("Label", &TPart::GetLabel, &TPart::SetLabel);
        return table;
    }
    const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }

private:
    std::string FLabel;
};

// A persistent object with a single integer property, streamed nested inside TSample as its Box
// property.
class TBox : public TPersistent {
public:
    int GetSize() const { return FSize; }
    void SetSize(int value) { FSize = value; }
    static const TPropertyTable& ClassProperties()
    {
        static const TPropertyTable table =
            TPropertyTable(&TPersistent::ClassProperties()).Integer("Size", &TBox::GetSize, &TBox::SetSize);
        return table;
    }
    const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }

private:
    int FSize = 0;
};

// A component with one property of each kind; its children are the components it owns.
class TSample : public TComponent {
public:
    // Passing an owner places the sample among that owner's components, which is how the tests'
    // children and references are found.
    explicit TSample(TComponent* owner) : TComponent(owner) {}
    int GetCount() const { return FCount; }
    void SetCount(int value) { FCount = value; }
    TShade GetShade() const { return FShade; }
    void SetShade(TShade value) { FShade = value; }
    double GetRatio() const { return FRatio; }
    void SetRatio(double value) { FRatio = value; }
    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& value) { FCaption = value; }
    TEdges GetEdges() const { return FEdges; }
    void SetEdges(TEdges value) { FEdges = value; }
    TBox* GetBox() const { return FBox.get(); }
    // Does nothing: Box is read back into the object GetBox already returns, which is how size 12
    // arrives with no new box being set.
    void SetBox(TBox*) {}
    TCollection* GetParts() const { return FParts.get(); }
    // Also empty: the read items end up in the existing collection and replace what it held.
    void SetParts(TCollection*) {}
    TStringList* GetLines() const { return FLines.get(); }
    // Copies the lines into the owned list rather than keeping the given one.
    void SetLines(const TStrings& value) { FLines->Assign(value); }
    // Given no setter in the table below, so the value can be written but there is nothing to read
    // it back into.
    std::string GetSummary() const { return "read only"; }
    TBitmap* GetPicture() const { return FPicture.get(); }
    // Copies the pixels into the owned bitmap, so FPicture stays the same object.
    void SetPicture(TBitmap* value) { FPicture->Assign(value); }
    TSample* GetBuddy() const { return FBuddy; }
    // A reference to another component; the reference test shows it written by name and resolved
    // only after the whole read.
    void SetBuddy(TSample* value) { FBuddy = value; }

    static const TPropertyTable& ClassProperties()
    {
        using C = TSample;
        // One entry for each kind the filer handles: integer, enumeration, float, string, set,
        // nested object, collection, string list, read-only string, graphic and component
        // reference.
        static const TPropertyTable table =
            TPropertyTable(&TComponent::ClassProperties())
                .Integer("Count", &C::GetCount, &C::SetCount)
                .Enumeration("Shade", &C::GetShade, &C::SetShade, {"shLight", "shDark"})
                .Float("Ratio", &C::GetRatio, &C::SetRatio)
                .String("Caption", &C::GetCaption, &C::SetCaption)
                .Set("Edges", &C::GetEdges, &C::SetEdges, {"edLeft", "edTop", "edRight"})
                .Object("Box", &C::GetBox, &C::SetBox)
                .Object("Parts", &C::GetParts, &C::SetParts)
                .Strings("Lines", &C::GetLines, &C::SetLines)
                .String("Summary", &C::GetSummary, nullptr)
                .Object("Picture", &C::GetPicture, &C::SetPicture)
                .Object("Buddy", &C::GetBuddy, &C::SetBuddy);
        return table;
    }
    const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
    // Hands every owned component to proc in index order; this is how the writer finds the
    // children it writes after the root.
    void GetChildren(const TGetChildProc& proc, TComponent*) override
    {
        for (int i = 0; i < GetComponentCount(); ++i)
            proc(GetComponent(i));
    }
    // Components the reader makes as children get this sample as their owner, so they show up in
    // GetComponentCount afterwards.
    TComponent* GetChildOwner() override { return this; }

    int Secret = 0;  // streamed as a defined property

protected:
    void DefineProperties(TFiler& filer) override
    {
        // The last argument says whether there is data: with Secret at 0 nothing is written, so a
        // child that is read keeps its own 0.
        filer.DefineProperty(
            "Secret", [this](TReader& r) { Secret = static_cast<int>(r.ReadInteger()); },
            [this](TWriter& w) { w.WriteInteger(Secret); }, Secret != 0);
    }

private:
    int FCount = 0;
    TShade FShade = shLight;
    double FRatio = 0;
    std::string FCaption;
    TEdges FEdges;
    // The owned parts are made with the sample and the getters return raw pointers into them.
    std::unique_ptr<TBox> FBox = std::make_unique<TBox>();
    // The collection makes TPart items, so Add returns a TPart that the tests cast to.
    std::unique_ptr<TCollection> FParts = std::make_unique<TCollection>(TCollectionItemClass::Of<TPart>());
    std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
    std::unique_ptr<TBitmap> FPicture = std::make_unique<TBitmap>();
    TSample* FBuddy = nullptr;  // a reference, kept only while the test's components live
};

// A 32-bit bitmap whose every byte differs from its neighbours.
void Paint(TBitmap& bitmap, int width, int height)
{
    // At pf32bit a row holds 4 bytes per pixel; the format is set before the size, so the scan
    // lines below have that layout.
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<std::uint8_t*>(bitmap.GetScanLine(y));
        // Each byte is 17y + 3x + 1 mod 256, so row 1, byte 2 is 17 + 6 + 1 = 24; neighbours in a
        // row differ by 3 and in a column by 17.
        for (int x = 0; x < width * 4; ++x)
            row[x] = static_cast<std::uint8_t>(17 * y + 3 * x + 1);
    }
}

std::vector<std::uint8_t> PixelsOf(TBitmap& bitmap)
{
    std::vector<std::uint8_t> pixels;
    // Only the bytes that hold pixels are compared: a monochrome row of 10 pixels has (10 + 7) / 8
    // = 2 bytes, otherwise 4 bytes per pixel, so any padding after them is left out.
    const int bytes = bitmap.GetMonochrome() ? (bitmap.GetWidth() + 7) / 8 : bitmap.GetWidth() * 4;
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
        const auto* row = static_cast<const std::uint8_t*>(bitmap.GetScanLine(y));
        pixels.insert(pixels.end(), row, row + bytes);
    }
    return pixels;
}

class FilerTest : public ::testing::Test {
protected:
    // The reader makes child components by class name, so TSample is registered for each test and
    // removed again afterwards.
    FilerTest() { RegisterClass(TComponentClass::Of<TSample>()); }
    ~FilerTest() override { UnRegisterClass(TComponentClass::Of<TSample>()); }

    // Every value differs from its default, so a property that failed to come back would show; the
    // count is negative, 0.125 is exact in binary and the caption holds a comma and quotes.
    static void Fill(TSample& s)
    {
        s.SetCount(-7);
        s.SetShade(shDark);
        s.SetRatio(0.125);
        s.SetCaption("caption, with \"quotes\"");
        s.SetEdges({edLeft, edRight});
        s.GetBox()->SetSize(12);
        for (const char* label : {"one", "two"})
            static_cast<TPart*>(s.GetParts()->Add())->SetLabel(label);
        // Holds an empty middle line; read back it ends with a newline, as the expectation in the
        // first test shows.
        s.GetLines()->SetText("a\n\nc");
        s.Secret = 99;
        s.SetTag(5);
        Paint(*s.GetPicture(), 3, 2);
    }
    static std::unique_ptr<TMemoryStream> Written(TComponent& root)
    {
        auto stream = std::make_unique<TMemoryStream>();
        TWriter writer(*stream);
        writer.WriteRootComponent(&root);
        // Rewound so the reader starts at the first byte the writer put down.
        stream->SetPosition(0);
        return stream;
    }
};

TEST_F(FilerTest, AComponentAndItsChildrenComeBackWithEveryKindOfProperty)
{
    TSample source(nullptr);
    Fill(source);
    // Owned by source, so GetChildren hands it to the writer as a child after the root.
    auto* child = new TSample(&source);
    child->SetName("Child");
    child->SetCaption("inner");
    TMemoryStream stream;
    TWriter writer(stream);
    writer.WriteRootComponent(&source);
    stream.SetPosition(0);

    TSample copy(nullptr);
    // Three items beforehand, two with wrong labels and one too many: reading has to replace the
    // labels and drop the surplus, leaving two.
    static_cast<TPart*>(copy.GetParts()->Add())->SetLabel("replaced");
    static_cast<TPart*>(copy.GetParts()->Add())->SetLabel("replaced");
    static_cast<TPart*>(copy.GetParts()->Add())->SetLabel("surplus");
    TReader reader(stream);
    reader.ReadRootComponent(&copy);
    EXPECT_EQ(copy.GetCount(), -7);
    EXPECT_EQ(copy.GetShade(), shDark);
    EXPECT_DOUBLE_EQ(copy.GetRatio(), 0.125);
    EXPECT_EQ(copy.GetCaption(), "caption, with \"quotes\"");
    EXPECT_EQ(copy.GetEdges(), (TEdges{edLeft, edRight}));
    EXPECT_EQ(copy.GetBox()->GetSize(), 12);
    ASSERT_EQ(copy.GetParts()->GetCount(), 2);
    EXPECT_EQ(static_cast<TPart*>(copy.GetParts()->GetItem(1))->GetLabel(), "two");
    // The trailing newline comes from GetText ending every line, the last included.
    EXPECT_EQ(copy.GetLines()->GetText(), "a\n\nc\n");
    EXPECT_EQ(copy.Secret, 99);
    EXPECT_EQ(copy.GetTag(), 5);
    EXPECT_EQ(PixelsOf(*copy.GetPicture()), PixelsOf(*source.GetPicture()));
    ASSERT_EQ(copy.GetComponentCount(), 1);
    auto* readChild = dynamic_cast<TSample*>(copy.GetComponent(0));
    ASSERT_NE(readChild, nullptr);
    EXPECT_EQ(readChild->GetName(), "Child");
    EXPECT_EQ(readChild->GetCaption(), "inner");
    EXPECT_EQ(readChild->Secret, 0) << "a defined property without data is not written";
    // Neither the root nor the child may be left in a loading or reading state once
    // ReadRootComponent returns.
    EXPECT_FALSE(copy.GetComponentState().Contains(csLoading));
    EXPECT_FALSE(readChild->GetComponentState().Contains(csReading));
}

// A sample whose caption is never stored.
class TTerseSample : public TSample {
public:
    using TSample::TSample;
    // Every property but Caption is written; Caption is skipped, so the reader never sees it.
    bool IsPropertyStored(std::string_view name) const override { return name != "Caption"; }
};

TEST_F(FilerTest, APropertyThatIsNotStoredIsLeftOutAndKeepsWhatTheReadObjectHad)
{
    TTerseSample source(nullptr);
    source.SetCaption("left out");
    source.SetCount(3);
    const std::unique_ptr<TMemoryStream> stream = Written(source);
    TTerseSample copy(nullptr);
    copy.SetCaption("kept");
    TReader reader(*stream);
    reader.ReadRootComponent(&copy);
    // No Caption in the stream, so the value set on copy beforehand survives, while Count does
    // come through.
    EXPECT_EQ(copy.GetCaption(), "kept");
    EXPECT_EQ(copy.GetCount(), 3);
}

TEST_F(FilerTest, DamagedStreamsEndInAReadError)
{
    TSample source(nullptr);
    Fill(source);
    TMemoryStream good;
    TWriter goodWriter(good);
    goodWriter.WriteRootComponent(&source);
    // Points into good's buffer, which lives for the rest of the test and feeds the truncation
    // loop below.
    const auto* bytes = static_cast<const std::uint8_t*>(good.GetMemory());
    const auto size = static_cast<std::int32_t>(good.GetSize());

    struct Damage {
        const char* Name;
        std::function<void(TWriter&)> Write;
    };
    // Hand-made streams that each break one rule: a class name with no signature before it, a root
    // class other than TSample, a property TSample lacks, a string where Count needs an integer,
    // and, after the property list ends, a child whose class is not registered.
    const Damage damages[] = {
        {"NoSignature", [](TWriter& w) { w.WriteStr("TSample"); }},
        {"AnotherClass",
         [](TWriter& w) {
             w.WriteSignature();
             w.WriteStr("TOther");
         }},
        {"UnknownProperty",
         [](TWriter& w) {
             w.WriteSignature();
             w.WriteStr("TSample"), w.WriteStr("");
             w.WriteStr("Colour"), w.WriteInteger(1);
         }},
        {"WrongKind",
         [](TWriter& w) {
             w.WriteSignature();
             w.WriteStr("TSample"), w.WriteStr("");
             w.WriteStr("Count"), w.WriteString("seven");
         }},
        {"UnknownName",
         [](TWriter& w) {
             w.WriteSignature();
             w.WriteStr("TSample"), w.WriteStr("");
             w.WriteStr("Caption"), w.WriteString("x"), w.WriteListEnd(), w.WriteStr("TNoSuchClass");
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.Name);
        TMemoryStream stream;
        TWriter writer(stream);
        damage.Write(writer);
        stream.SetPosition(0);
        // A fresh sample for each case, so nothing one case reads carries over to the next.
        TSample copy(nullptr);
        TReader reader(stream);
        EXPECT_THROW(reader.ReadRootComponent(&copy), EReadError);
    }
    // Every prefix of the good stream, from empty up to one byte short, has to be caught as damage
    // rather than read as a shorter component.
    for (std::int32_t length = 0; length < size; ++length) {
        SCOPED_TRACE(length);
        TMemoryStream cut;
        cut.WriteBuffer(bytes, length);
        cut.SetPosition(0);
        TSample copy(nullptr);
        TReader reader(cut);
        EXPECT_THROW(reader.ReadRootComponent(&copy), EReadError);
    }
}

TEST_F(FilerTest, ABitmapComesBackPixelForPixelWithItsFormatAndTransparency)
{
    struct Case {
        const char* Name;
        std::function<void(TBitmap&)> Make;
    };
    const Case cases[] = {
        {"ThirtyTwoBits", [](TBitmap& b) { Paint(b, 5, 3); }},
        {"Monochrome",
         [](TBitmap& b) {
             b.SetMonochrome(true);
             b.SetSize(10, 2);
             // One byte of row 1 is set so the monochrome pixels are not all alike and a wrong row
             // or offset shows.
             static_cast<std::uint8_t*>(b.GetScanLine(1))[0] = 0x5A;
         }},
        {"TransparentWithAFixedColour",
         [](TBitmap& b) {
             Paint(b, 2, 2);
             b.SetTransparent(true);
             b.SetTransparentColor(clRed);
         }},
        {"Empty", [](TBitmap&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TSample source(nullptr);
        c.Make(*source.GetPicture());
        const auto stream = Written(source);
        TSample copy(nullptr);
        Paint(*copy.GetPicture(), 1, 1);  // replaced by what was written, or left without pixels to write
        TReader reader(*stream);
        reader.ReadRootComponent(&copy);
        TBitmap* read = copy.GetPicture();
        TBitmap* written = source.GetPicture();
        // An empty source bitmap writes no pixels, so the 1 by 1 picture painted on the copy is
        // still there.
        if (written->GetEmpty()) {
            EXPECT_EQ(read->GetWidth(), 1) << "nothing written, nothing read";
            continue;
        }
        EXPECT_EQ(read->GetWidth(), written->GetWidth());
        EXPECT_EQ(read->GetHeight(), written->GetHeight());
        EXPECT_EQ(read->GetPixelFormat(), written->GetPixelFormat());
        EXPECT_EQ(read->GetTransparent(), written->GetTransparent());
        EXPECT_EQ(read->GetTransparentMode(), written->GetTransparentMode());
        EXPECT_EQ(read->GetTransparentColor(), written->GetTransparentColor());
        EXPECT_EQ(PixelsOf(*read), PixelsOf(*written));
    }
}

TEST_F(FilerTest, BitmapDataThatHoldsNoBitmapIsAReadError)
{
    TSample source(nullptr);
    Paint(*source.GetPicture(), 3, 2);
    const auto good = Written(source);
    const std::string bytes(static_cast<const char*>(good->GetMemory()), static_cast<std::size_t>(good->GetSize()));
    // After the name "Data": the tag, the byte count, then width, height, format, transparent, mode.
    const std::size_t data = bytes.find("Data") + 4 + 1 + 4;
    // The nine bytes are width 3 and height 2, four little-endian bytes each, then the format
    // byte: width sits at data, height at data + 4 and format at data + 8.
    ASSERT_EQ(bytes.substr(data, 9), std::string("\3\0\0\0\2\0\0\0\7", 9)) << "3 by 2, pf32bit";
    struct Patch {
        const char* Name;
        std::size_t At;
        std::uint8_t Byte;
    };
    // In the order given above, transparent is at data + 9 and mode at data + 10; width 4 or
    // height 3 leaves too few row bytes, width 0 holds no bitmap, and the format and mode bytes
    // get values the reader rejects.
    const Patch patches[] = {
        {"WiderThanItsRows", data, 4},         {"TallerThanItsRows", data + 4, 3}, {"NoWidth", data, 0},
        {"AnUnknownFormat", data + 8, pf8bit}, {"AnUnknownMode", data + 10, 7},
    };
    for (const Patch& patch : patches) {
        SCOPED_TRACE(patch.Name);
        std::string damaged = bytes;
        // One byte changes per case, so each case fails for the reason in its name alone.
        damaged[patch.At] = static_cast<char>(patch.Byte);
        TMemoryStream stream;
        stream.WriteBuffer(damaged.data(), static_cast<std::int32_t>(damaged.size()));
        stream.SetPosition(0);
        TSample copy(nullptr);
        TReader reader(stream);
        EXPECT_THROW(reader.ReadRootComponent(&copy), EReadError);
    }
}

// A component that no one keeps when the reader makes it: without an owner and placed nowhere, so the
// reader frees it. Made by hand it may keep its owner, to be written as a child.
class TStray : public TSample {
public:
    // Unless kept is true the owner is dropped, so a stray the reader makes has no owner.
    explicit TStray(TComponent* owner, bool kept = false) : TSample(kept ? owner : nullptr) {}
};

TEST_F(FilerTest, ReferencesGoByNameAndAreSetOnceEverythingIsRead)
{
    TComponent form(nullptr);
    auto* other = new TSample(&form);
    other->SetName("Other");
    auto* root = new TSample(&form);
    root->SetName("Root");
    auto* a = new TSample(root);
    a->SetName("A");
    auto* b = new TSample(root);
    b->SetName("B");
    auto* unnamed = new TSample(root);
    // A is written before B, so the reader meets the name B before B exists and has to resolve it
    // later.
    a->SetBuddy(b);  // read before B is
    b->SetBuddy(root);
    root->SetBuddy(other);  // beside the root, on its owner
    unnamed->SetBuddy(unnamed);  // no name to write it by
    const auto stream = Written(*root);

    auto* copy = new TSample(&form);  // another name: the root as written is the one read into
    copy->SetName("Copy");
    TReader reader(*stream);
    reader.ReadRootComponent(copy);
    ASSERT_EQ(copy->GetComponentCount(), 3);
    auto* readA = static_cast<TSample*>(copy->GetComponent(0));
    auto* readB = static_cast<TSample*>(copy->GetComponent(1));
    auto* readUnnamed = static_cast<TSample*>(copy->GetComponent(2));
    EXPECT_EQ(readA->GetBuddy(), readB);
    // The name the root was written under resolves to copy, the component read into.
    EXPECT_EQ(readB->GetBuddy(), copy);
    // Other is not in the stream; it is found among the components of form, copy's owner.
    EXPECT_EQ(copy->GetBuddy(), other);
    EXPECT_EQ(readUnnamed->GetBuddy(), nullptr);

    // A name that finds nothing leaves the property as it was; one that finds another class is damage.
    TSample alone(nullptr);
    alone.SetBuddy(&alone);
    stream->SetPosition(0);
    TReader aloneReader(*stream);
    // alone has no owner, so the name Other finds nothing and the Buddy set above stays.
    aloneReader.ReadRootComponent(&alone);
    EXPECT_EQ(alone.GetBuddy(), &alone) << "no Other here";
    TComponent strange(nullptr);
    (new TComponent(&strange))->SetName("Other");
    auto* misled = new TSample(&strange);
    stream->SetPosition(0);
    TReader misledReader(*stream);
    EXPECT_THROW(misledReader.ReadRootComponent(misled), EReadError);
}

TEST_F(FilerTest, AComponentFreedDuringTheReadTakesItsReferencesAlong)
{
    // Registered for this test only, so the reader can make the stray by its class name.
    RegisterClass(TComponentClass::Of<TStray>());
    TSample source(nullptr);
    source.SetName("Root");
    (new TStray(&source, true))->SetBuddy(&source);
    const auto stream = Written(source);
    // Makes sure the reference really was written, so the result below comes from the read and not
    // from an empty property.
    ASSERT_NE(std::string(static_cast<const char*>(stream->GetMemory()), static_cast<std::size_t>(stream->GetSize()))
                  .find("Buddy"),
              std::string::npos);
    TSample root(nullptr);
    TReader reader(*stream);
    reader.ReadRootComponent(&root);  // the stray read is freed before its reference could be set
    // The stray, made without an owner, is not kept, so the root ends with no components.
    EXPECT_EQ(root.GetComponentCount(), 0);
    // The whole stream is still consumed, although the stray was freed.
    EXPECT_EQ(stream->GetPosition(), stream->GetSize());
    UnRegisterClass(TComponentClass::Of<TStray>());
}

}  // namespace
