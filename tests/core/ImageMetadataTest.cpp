/*
 * Exercises TVekImageMetadata, an ordered list of property items keyed by numeric id, and the free
 * function SetStringProperty. SetItem and SetString append a new id at the end, or replace an
 * existing item in its slot by taking the new type, length and bytes. IndexOf, Has and Find all
 * look an id up; GetItem works by position and throws on a bad index. LoadFromImage replaces the
 * whole list with an image's properties, and ApplyTo writes the list back and returns the ids the
 * image refused. Later tests check that value pointers handed out earlier stay readable while
 * other items change, and that each value buffer is released exactly once.
 */
#include "core/ImageMetadata.h"

#include "CoreTestSupport.h"
#include "imaging/Builders.h"
#include "toolkit/Classes.h"
#include "toolkit/SysUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ovrel::core {
namespace {

using test::Ascii;
using test::Bytes;
using test::U16;
namespace fx = imaging::fixtures;

// Copies the item's `length` bytes, starting at `value`, into a byte vector so that tests can
// compare the whole value in one expectation.
Bytes ValueOf(const TPropertyItem& item) { return Bytes(item.value, item.value + item.length); }

// Ids are kept in insertion order, not sorted. Id 272 was added first, so it stays at index 0 even
// though 271 is smaller.
TEST(ImageMetadata, NewItemsAppendInOrder)
{
    TVekImageMetadata metadata;
    EXPECT_EQ(metadata.Count(), 0);
    metadata.SetItem(272, 2, Ascii("Model"));
    metadata.SetItem(271, 2, Ascii("Make"));
    metadata.SetItem(274, 3, U16(1));
    ASSERT_EQ(metadata.Count(), 3);
    EXPECT_EQ(metadata.GetItem(0).id, 272u);
    EXPECT_EQ(metadata.GetItem(1).id, 271u);
    EXPECT_EQ(metadata.GetItem(2).id, 274u);
    EXPECT_EQ(metadata.IndexOf(271), 1);
    EXPECT_TRUE(metadata.Has(274));
    EXPECT_FALSE(metadata.Has(275));
    EXPECT_EQ(metadata.IndexOf(275), -1);
    EXPECT_EQ(metadata.Find(275), nullptr);
    // Index 3 (one past the end) and index -1 both fail with EListError rather than returning an
    // item.
    EXPECT_THROW((void)metadata.GetItem(3), toolkit::EListError);
    EXPECT_THROW((void)metadata.GetItem(-1), toolkit::EListError);
}

TEST(ImageMetadata, ReplacingKeepsTheIndexAndTakesTypeLengthAndBytes)
{
    struct Row {
        const char* Name;
        std::uint16_t Type;
        Bytes Value;
    };
    // The three rows make the replacement value larger, smaller and empty, so the stored buffer
    // has to grow, shrink and go away in turn.
    const Row rows[] = {
        {"Longer", 7, Bytes(40, 0x5A)},
        {"Shorter", 3, U16(9)},
        {"Empty", 7, Bytes{}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TVekImageMetadata metadata;
        metadata.SetItem(1, 2, Ascii("first"));
        metadata.SetItem(2, 2, Ascii("second"));
        metadata.SetItem(3, 2, Ascii("third"));
        // Replacing id 2 must keep it at index 1. It must not be removed and appended at the end.
        metadata.SetItem(2, row.Type, row.Value);
        ASSERT_EQ(metadata.Count(), 3);
        const TPropertyItem& item = metadata.GetItem(1);
        EXPECT_EQ(item.id, 2u);
        EXPECT_EQ(item.type, row.Type);
        EXPECT_EQ(item.length, row.Value.size());
        EXPECT_EQ(ValueOf(item), row.Value);
        // The neighbour at index 2 must be untouched by the replacement of id 2.
        EXPECT_EQ(ValueOf(metadata.GetItem(2)), Ascii("third"));
    }
}

TEST(ImageMetadata, HandedOutValuesSurviveChangesToOtherItems)
{
    TVekImageMetadata metadata;
    metadata.SetItem(1, 2, Ascii("kept"));
    // The pointer is taken before 198 appends and before id 50 is replaced with 1000 bytes. The
    // item it points to must still read "kept" afterwards, so growing the list may not move an
    // item's value or free it.
    const TPropertyItem* kept = metadata.Find(1);
    for (std::uint32_t id = 2; id < 200; ++id)
        metadata.SetItem(id, 4, Bytes(id, 1));
    metadata.SetItem(50, 4, Bytes(1000, 2));
    EXPECT_EQ(ValueOf(*kept), Ascii("kept"));
}

TEST(ImageMetadata, ItemCanBeSetFromItsOwnValue)
{
    TVekImageMetadata metadata;
    metadata.SetItem(9, 7, Bytes{1, 2, 3, 4, 5, 6});
    // The copy carries a `value` pointer into the list's own buffer for id 9.
    const TPropertyItem item = metadata.GetItem(0);
    // The source pointer lies inside the buffer that this call replaces. SetItem therefore has to
    // copy the four bytes from offset 2 ({3,4,5,6}) before it frees the old buffer.
    metadata.SetItem(9, 7, item.length - 2, item.value + 2);
    EXPECT_EQ(ValueOf(metadata.GetItem(0)), (Bytes{3, 4, 5, 6}));
}

TEST(ImageMetadata, SetStringStoresATerminatedAsciiItem)
{
    struct Row {
        const char* Name;
        std::string Text;
    };
    // The empty row checks that even a zero-length text stores one byte. The UTF-8 row checks that
    // multi-byte text is stored byte for byte.
    for (const Row& row : {Row{"Empty", ""}, Row{"Text", "Canon"}, Row{"Utf8", "Caf\xC3\xA9"}}) {
        SCOPED_TRACE(row.Name);
        TVekImageMetadata metadata;
        metadata.SetString(0x10E, row.Text);
        const TPropertyItem& item = metadata.GetItem(0);
        EXPECT_EQ(item.type, 2);
        // The length counts the terminating zero. For "Canon" the length is 6, and for "" it is 1.
        EXPECT_EQ(item.length, row.Text.size() + 1);
        EXPECT_EQ(ValueOf(item), Ascii(row.Text));
    }
}

TEST(ImageMetadata, ClearEmptiesTheList)
{
    TVekImageMetadata metadata;
    metadata.SetString(1, "a");
    metadata.SetString(2, "b");
    metadata.Clear();
    EXPECT_EQ(metadata.Count(), 0);
    EXPECT_FALSE(metadata.Has(1));
    // After Clear, indices start again from zero, so the next new id lands at index 0.
    metadata.SetString(2, "c");
    EXPECT_EQ(metadata.IndexOf(2), 0);
}

TEST(ImageMetadata, LoadsAndAppliesThroughAnImage)
{
    auto image = imaging::Image::FromPixels(imaging::RgbaImage{2, 2, Bytes(16, 0xFF)});
    ASSERT_EQ(image->GetLastStatus(), imaging::Status::Ok);
    TVekImageMetadata source;
    source.SetString(271, "Make");
    source.SetItem(274, 3, U16(6));
    // Both items use a valid type and length, so the image accepts them and ApplyTo returns no
    // refused ids.
    EXPECT_TRUE(source.ApplyTo(*image).empty());

    TVekImageMetadata loaded;
    // This item exists only to show that LoadFromImage discards the previous contents instead of
    // merging with them.
    loaded.SetString(999, "dropped by the load");
    loaded.LoadFromImage(*image);
    // The loaded count is compared with the image's own property count rather than with 2, because
    // the image decides which properties it reports.
    ASSERT_EQ(loaded.Count(), static_cast<int>(image->GetPropertyCount()));
    ASSERT_TRUE(loaded.Has(271));
    EXPECT_FALSE(loaded.Has(999));
    EXPECT_EQ(ValueOf(*loaded.Find(271)), Ascii("Make"));
    EXPECT_EQ(loaded.Find(274)->type, 3);
    EXPECT_EQ(ValueOf(*loaded.Find(274)), U16(6));
}

TEST(ImageMetadata, ApplyingNamesTheItemsTheImageRefusedAndSetsTheOthers)
{
    auto image = imaging::Image::FromPixels(imaging::RgbaImage{2, 2, Bytes(16, 0xFF)});
    TVekImageMetadata source;
    source.SetItem(700, 42, Bytes{1});  // a type no file has
    source.SetString(271, "Make");
    source.SetItem(274, 3, Bytes{1, 0, 0});  // one and a half shorts
    source.SetItem(701, 0, Bytes{});
    source.SetItem(282, 5, test::Rational(72, 1));
    // Refused ids come back in list order. Id 700 has an unknown type 42, id 274 has 3 bytes of
    // type 3 (not a whole number of shorts), and id 701 has type 0 with no bytes. Ids 271 and 282
    // are set.
    EXPECT_EQ(source.ApplyTo(*image), (std::vector<std::uint32_t>{700, 274, 701}));
    TVekImageMetadata loaded;
    loaded.LoadFromImage(*image);
    EXPECT_TRUE(loaded.Has(271));
    EXPECT_TRUE(loaded.Has(282));
    EXPECT_FALSE(loaded.Has(700));
    EXPECT_FALSE(loaded.Has(274));
}

TEST(ImageMetadata, ALookupFindsTheLastItemOfAnIdAmongMany)
{
    // Eleven IFD0 texts, then GPS ids 1 to 6 and the interoperability ids 1 and 2, which the list holds twice:
    // the lookups cross groups of eight from the end.
    fx::TiffBytes block;
    for (std::uint16_t tag = 0x010D; tag < 0x010D + 11; ++tag)
        block.Ascii(fx::Dir::Ifd0, tag, "text");
    for (std::uint16_t tag = 1; tag <= 6; ++tag)
        block.Ascii(fx::Dir::Gps, tag, "gps");
    block.Ascii(fx::Dir::Interop, 1, "R98").Ascii(fx::Dir::Interop, 2, "0100");
    auto image = imaging::Image::FromMemory(fx::JpegBytes().Exif(block.Build()).Frame(8, 8).Build());
    ASSERT_EQ(image->GetLastStatus(), imaging::Status::Ok);
    TVekImageMetadata metadata;
    metadata.LoadFromImage(*image);
    const auto& items = image->GetAllPropertyItems();
    ASSERT_EQ(metadata.Count(), static_cast<int>(items.size()));
    // These ids cover the following cases: 1 and 2, which occur in both the GPS and the
    // interoperability directory; 6, the last GPS id; 0x010D and 0x0117, the first and last of the
    // eleven texts (0x010D + 10); and two entries that the image layer reports itself.
    for (std::uint32_t id :
         {1u, 2u, 3u, 6u, 0x010Du, 0x0117u, imaging::PropertyTagGpsIFD, imaging::PropertyTagLuminanceTable}) {
        SCOPED_TRACE(id);
        int last = -1;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].Id == id)
                last = static_cast<int>(i);
        ASSERT_GE(last, 0);
        EXPECT_EQ(metadata.IndexOf(id), last);
        // The found item's bytes must equal those of the last matching entry in the image's list,
        // not the first.
        EXPECT_EQ(ValueOf(*metadata.Find(id)), items[static_cast<std::size_t>(last)].Value);
    }
    // Id 1 occurs last in the interoperability directory, so its value is "R98" and not "gps".
    EXPECT_EQ(ValueOf(*metadata.Find(1)), Ascii("R98"));
    // 0x0118 lies just past the last text and 7 just past the last GPS id, so neither is found.
    EXPECT_EQ(metadata.IndexOf(0x0118), -1);
    EXPECT_EQ(metadata.IndexOf(7), -1);
}

// Every lookup must reflect the current contents. A result from an earlier lookup must not survive
// SetString, Clear or Swap.
TEST(ImageMetadata, ALookupSeesWhatWasAddedOrClearedSinceTheLookupBefore)
{
    TVekImageMetadata metadata;
    metadata.SetString(1, "a");
    EXPECT_FALSE(metadata.Has(2));
    metadata.SetString(2, "b");
    EXPECT_EQ(metadata.IndexOf(2), 1);
    EXPECT_EQ(ValueOf(*metadata.Find(2)), Ascii("b"));
    metadata.Clear();
    EXPECT_FALSE(metadata.Has(2));
    EXPECT_EQ(metadata.Find(2), nullptr);
    metadata.SetString(2, "c");
    EXPECT_EQ(ValueOf(*metadata.Find(2)), Ascii("c"));

    TVekImageMetadata other;
    other.SetString(3, "d");
    EXPECT_FALSE(metadata.Has(3));
    EXPECT_TRUE(other.Has(3));
    // Swap exchanges the entire contents, so each object afterwards answers lookups for the
    // other's former ids.
    metadata.Swap(other);
    EXPECT_TRUE(metadata.Has(3));
    EXPECT_FALSE(other.Has(3));
    EXPECT_EQ(ValueOf(*other.Find(2)), Ascii("c"));
}

TEST(ImageMetadata, LoadedItemsStayValidWhileOthersAreReplacedAndGoWithTheList)
{
    fx::TiffBytes block;
    // Text lengths are tag minus 0x100, so 0x010D holds 13 'a' and 0x0111 holds 17.
    for (std::uint16_t tag = 0x010D; tag < 0x010D + 5; ++tag)
        block.Ascii(fx::Dir::Ifd0, tag, std::string(static_cast<std::size_t>(tag - 0x0100), 'a'));
    auto image = imaging::Image::FromMemory(fx::JpegBytes().Exif(block.Build()).Frame(8, 8).Build());
    ASSERT_EQ(image->GetLastStatus(), imaging::Status::Ok);
    auto metadata = std::make_unique<TVekImageMetadata>();
    metadata->LoadFromImage(*image);
    const TPropertyItem* kept = metadata->Find(0x010F);
    ASSERT_NE(kept, nullptr);
    const Bytes keptValue = ValueOf(*kept);
    metadata->SetItem(0x010D, 7, Bytes(300, 1));  // larger than before
    metadata->SetItem(0x0111, 2, Ascii("b"));  // smaller
    metadata->SetString(0x0131, "appended");
    metadata->SetItem(0x010D, 7, Bytes(2, 3));  // an item of its own replaced again
    // Id 0x010F was never touched, so its loaded bytes must survive all four changes made to other
    // ids.
    EXPECT_EQ(ValueOf(*kept), keptValue);
    EXPECT_EQ(ValueOf(*metadata->Find(0x010D)), Bytes(2, 3));
    EXPECT_EQ(ValueOf(*metadata->Find(0x0111)), Ascii("b"));
    // Every block is freed exactly once, whichever way it went (the sanitizer build checks).
    metadata->LoadFromImage(*image);
    // Reloading restores the 13-'a' text for 0x010D and drops the replaced values.
    EXPECT_EQ(ValueOf(*metadata->Find(0x010D)), Ascii(std::string(13, 'a')));
    // Destroying the list releases both the loaded and the replaced buffers.
    metadata.reset();
}

TEST(ImageMetadata, ImageWithoutMetadataGivesAnEmptyList)
{
    auto image = imaging::Image::FromPixels(imaging::RgbaImage{1, 1, Bytes(4, 0)});
    TVekImageMetadata metadata;
    metadata.SetString(1, "old");
    // Loading from an image built only from pixels replaces item 1, leaving as many items as the
    // image reports.
    metadata.LoadFromImage(*image);
    EXPECT_EQ(metadata.Count(), static_cast<int>(image->GetPropertyCount()));
    EXPECT_FALSE(metadata.Has(1));
}

// Published as forms and controls publish theirs: a caption, a read-only name and a number.
class TCaptioned : public toolkit::TPersistent {
public:
    std::string GetCaption() const { return FCaption; }
    void SetCaption(const std::string& value) { FCaption = value; }
    std::string GetName() const { return "fixed"; }
    int GetTag() const { return FTag; }
    void SetTag(int value) { FTag = value; }

    static const toolkit::TPropertyTable& ClassProperties()
    {
        // The table chains to TPersistent's properties and adds three entries. Caption is a
        // writable string, Name is a string with no setter, and Tag is an integer.
        static const toolkit::TPropertyTable table =
            toolkit::TPropertyTable(&toolkit::TPersistent::ClassProperties())
                .String("Caption", &TCaptioned::GetCaption, &TCaptioned::SetCaption)
                .String("Name", &TCaptioned::GetName, nullptr)
                .Integer("Tag", &TCaptioned::GetTag, &TCaptioned::SetTag);
        return table;
    }
    // SetStringProperty finds the published properties through this virtual override.
    const toolkit::TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }

private:
    // These initial values let the test show that the rejected calls left the fields unchanged.
    std::string FCaption = "built-in";
    int FTag = 7;
};

TEST(SetStringProperty, SetsAPublishedWritableTextAndIgnoresEverythingElse)
{
    TCaptioned component;
    // The lower-case name still reaches "Caption", so the lookup by property name ignores case.
    SetStringProperty(&component, "caption", "Datei");
    EXPECT_EQ(component.GetCaption(), "Datei");

    // Nothing to set, and nothing raised: a read-only text, a number, an unknown name, no component, and an
    // object that publishes nothing.
    SetStringProperty(&component, "Name", "other");
    SetStringProperty(&component, "Tag", "12");
    SetStringProperty(&component, "Hint", "text");
    SetStringProperty(nullptr, "Caption", "none");
    toolkit::TObject plain;
    SetStringProperty(&plain, "Caption", "plain");
    EXPECT_EQ(component.GetCaption(), "Datei");
    EXPECT_EQ(component.GetName(), "fixed");
    EXPECT_EQ(component.GetTag(), 7);
}

}  // namespace
}  // namespace ovrel::core
