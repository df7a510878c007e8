/*
 * Tests the Exif block reader and writer, detail::ReadExifBlock and detail::WriteExifBlock,
 * together with the Image saves that use them. Blocks are built in either byte order with the
 * TiffBytes fixtures and read into PropertyItem lists with ItemsOf. Those lists are changed and
 * written back, and the result is read again through ItemsOf, ReadRawEntries or
 * detail::ParseStructure. The writer must give back the same bytes for an unchanged list, keep the
 * maker note at its offset, leave no bytes of removed values, regenerate directory pointers and
 * thumbnail facts, and return an item of a shared id to the directory it came from. Damaged blocks
 * must give a failing status or a shorter list.
 */
#include "imaging/Builders.h"
#include "imaging/RawTiff.h"
#include "imaging/TestSupport.h"
#include "platform/imaging/Image_p.h"
#include "platform/imaging/Structure_p.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace ovrel::imaging {
namespace {

using namespace fixtures;
using detail::ReadExifBlock;
using detail::WriteExifBlock;

// The parameter picks the block's byte order: true builds a big-endian block, as the instance
// names given at the instantiation show.
class ExifByteOrder : public ::testing::TestWithParam<bool> {};

TEST_P(ExifByteOrder, ListsEveryDirectoryInOrderWithValuesInMachineOrder)
{
    TiffBytes builder = CameraExif(GetParam());
    const Bytes block = builder.Build();
    const auto items = ItemsOf(block);
    // Directories are listed in order: IFD0, Exif, GPS, interoperability and the first IFD,
    // followed by the thumbnail facts with the thumbnail bytes 0x501B last. The pointer entries
    // appear inside the directories that hold them: 0x8769 and 0x8825 in IFD0, and 0xA005 in Exif.
    const std::vector<std::uint32_t> expected = {
        0x010F, 0x0110, 0x011A, 0x011B, 0x0128, 0x0132, 0x8769, 0x8825,  // IFD0
        0x829A, 0x829D, 0x9000, 0x9204, 0x9209, 0x920A, 0x927C, 0xA005,  // Exif
        0x0000, 0x0001, 0x0002,  // GPS
        0x0001,  // interoperability
        0x5023,  // first IFD
        0x5012, 0x5013, 0x5014, 0x5015, 0x5016, 0x5017, 0x5018, 0x5019, 0x501B};  // thumbnail
    EXPECT_EQ(Ids(items), expected);

    struct Row {
        std::size_t index;
        std::uint16_t type;
        Bytes value;
    };
    // Each index is a position in the expected list above. For example, 8 is 0x829A, 14 is the
    // 0x927C maker note at CameraExif's default 40 bytes, 19 is the interoperability 0x0001 and 29
    // is 0x501B. Values are built with Native<>, so a rational such as 1/125 must come back as two
    // uint32 values in host order whatever order the block was written in.
    const Row rows[] = {
        {0, PropertyTagTypeASCII, AsciiValue("Ovrel")},
        {4, PropertyTagTypeShort, Native<std::uint16_t>({2})},
        {8, PropertyTagTypeRational, Native<std::uint32_t>({1, 125})},
        {10, PropertyTagTypeUndefined, {'0', '2', '2', '0'}},
        {11, PropertyTagTypeSRational, Native<std::int32_t>({-2, 3})},
        {14, PropertyTagTypeUndefined, MakerNote(40)},
        {16, PropertyTagTypeByte, {2, 3, 0, 0}},
        {18, PropertyTagTypeRational, Native<std::uint32_t>({48, 1, 51, 1, 30, 1})},
        {19, PropertyTagTypeASCII, AsciiValue("R98")},
        {20, PropertyTagTypeShort, Native<std::uint16_t>({6})},
        {21, PropertyTagTypeLong, Native<std::uint32_t>({1})},  // thumbnail format: JPEG
        {22, PropertyTagTypeLong, Native<std::uint32_t>({16})},  // thumbnail width
        {23, PropertyTagTypeLong, Native<std::uint32_t>({12})},  // thumbnail height
        {29, PropertyTagTypeByte, JpegBytes().Frame(16, 12).Build()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        // This is an ASSERT so that a short list stops the row before items[row.index] is read out
        // of range.
        ASSERT_LT(row.index, items.size());
        EXPECT_EQ(items[row.index].Type, row.type);
        EXPECT_EQ(items[row.index].Value, row.value);
        // Length() must agree with the stored bytes, so a value and its reported size can't drift
        // apart.
        EXPECT_EQ(items[row.index].Length(), row.value.size());
    }
    // The pointer is listed too, as a long holding the offset the file gives.
    EXPECT_EQ(items[6].Type, PropertyTagTypeLong);
    // The pointer's value is its 4-byte offset, whatever that offset is, so only the type and the
    // length are pinned.
    EXPECT_EQ(items[6].Length(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Orders, ExifByteOrder, ::testing::Values(false, true),
                         [](const auto& row) { return std::string(row.param ? "BigEndian" : "LittleEndian"); });

TEST(ExifWriter, RewritesAnUnchangedListToTheSameBytes)
{
    // The round trip must give identical bytes in both byte orders, so nothing is reordered,
    // padded differently or renumbered when nothing changed.
    for (bool big : {false, true}) {
        SCOPED_TRACE(big);
        const Bytes block = CameraExif(big).Build();
        Bytes out;
        ASSERT_EQ(WriteExifBlock(block, ItemsOf(block), out), Status::Ok);
        EXPECT_EQ(out, block);
    }
}

TEST(ExifWriter, KeepsTheMakerNoteAtItsOffsetWhenAnotherValueGrows)
{
    for (bool big : {false, true}) {
        SCOPED_TRACE(big);
        // A 300-byte maker note is used, so the compared range at the note's offset covers enough
        // bytes to show any move.
        TiffBytes builder = CameraExif(big, 300);
        const Bytes block = builder.Build();
        // The offset is taken from the builder before any change; the rewritten block must hold
        // the same 300 bytes at this same position.
        const std::uint32_t noteAt = builder.ValueOffset(Dir::Exif, 0x927C);
        auto items = ItemsOf(block);
        for (auto& item : items)
            if (item.Id == 0x010F)
                item = Ascii(0x010F, "A much longer camera maker name than before");
        items.push_back(Ascii(0x013B, "Artist Name"));  // a new IFD0 entry: the directory grows
        items.push_back(Ascii(0xA420, "0123456789abcdef"));  // a new Exif entry
        Bytes out;
        ASSERT_EQ(WriteExifBlock(block, items, out), Status::Ok);
        // This ASSERT keeps std::equal below inside the output when the output is shorter than the
        // old note's end.
        ASSERT_GE(out.size(), noteAt + 300);
        EXPECT_TRUE(std::equal(block.begin() + noteAt, block.begin() + noteAt + 300, out.begin() + noteAt));
        // The first byte holds the byte-order mark, so a grown block still keeps the order of the
        // block it replaces.
        EXPECT_EQ(out[0], big ? 'M' : 'I');

        const auto back = ItemsOf(out);
        EXPECT_EQ(ItemOf(back, 0x010F)->Value, AsciiValue("A much longer camera maker name than before"));
        EXPECT_EQ(ItemOf(back, 0x013B)->Value, AsciiValue("Artist Name"));
        EXPECT_EQ(ItemOf(back, 0xA420)->Value, AsciiValue("0123456789abcdef"));
        // The maker note reads back unchanged, and the thumbnail still reads back as the same 16 x
        // 12 JPEG after the directories grew.
        EXPECT_EQ(ItemOf(back, 0x927C)->Value, MakerNote(300));
        EXPECT_EQ(ItemOf(back, 0x501B)->Value, JpegBytes().Frame(16, 12).Build());
    }
}

TEST(ExifWriter, ClearsTheBytesOfRemovedValues)
{
    const Bytes block = CameraExif(false).Build();
    auto items = ItemsOf(block);
    std::erase_if(items, [](const PropertyItem& i) { return i.Id == 0x0132 || i.Id == 0x501B; });
    Bytes out;
    ASSERT_EQ(WriteExifBlock(block, items, out), Status::Ok);
    // Find gives out.size() when the bytes are absent. So the removed date text and the thumbnail
    // bytes must appear nowhere in the output, not merely be left unlisted.
    EXPECT_EQ(Find(out, AsciiValue("2004:07:15 13:45:09")), out.size());
    EXPECT_EQ(Find(out, JpegBytes().Frame(16, 12).Build()), out.size());
    const auto back = ItemsOf(out);
    EXPECT_EQ(ItemOf(back, 0x0132), nullptr);
    EXPECT_EQ(ItemOf(back, 0x501B), nullptr);
    EXPECT_EQ(ItemOf(back, 0x5012), nullptr);  // no thumbnail, no thumbnail facts
}

TEST(ExifWriter, BuildsANewBlockThatPlacesItemsInTheirDirectories)
{
    const std::vector<PropertyItem> items = {
        Ascii(0x010F, "Maker"),
        {0x829A, PropertyTagTypeRational, Native<std::uint32_t>({1, 60})},
        Ascii(0x0001, "S"),
        {0x5023, PropertyTagTypeShort, Native<std::uint16_t>({6})},
        {0x501B, PropertyTagTypeByte, JpegBytes().Frame(8, 8, 1).Build()},
        {0x8769, PropertyTagTypeLong, Native<std::uint32_t>({12345})},  // derived: regenerated
        {0x5090, PropertyTagTypeShort, Bytes(128)},  // derived: not part of a block
        {0x12345, PropertyTagTypeByte, {1}},  // not a tag
    };
    Bytes out;
    // With an empty old block the writer builds a new one, and a new block is little-endian, as
    // the 'I' mark checks.
    ASSERT_EQ(WriteExifBlock({}, items, out), Status::Ok);
    EXPECT_EQ(out[0], 'I');
    detail::ParsedStructure parsed;
    ASSERT_TRUE(detail::ParseStructure(out, detail::StructureMode::ExifBlock, parsed));
    const auto back = ItemsOf(out);
    // 0x8769 and 0x8825 are added to IFD0 because Exif and GPS items exist. No interoperability
    // pointer appears because no interoperability item was given. 0x5090 and the over-16-bit id
    // 0x12345 are dropped, and the facts 0x5012 to 0x5019 are derived from the 8 x 8 thumbnail and
    // come before its bytes.
    const std::vector<std::uint32_t> ids = {0x010F, 0x8769, 0x8825, 0x829A, 0x0001, 0x5023, 0x5012, 0x5013,
                                            0x5014, 0x5015, 0x5016, 0x5017, 0x5018, 0x5019, 0x501B};
    EXPECT_EQ(Ids(back), ids);
    // The given pointer value 12345 is ignored, because the offset is computed from the new
    // layout.
    EXPECT_NE(ItemOf(back, 0x8769)->Value, Native<std::uint32_t>({12345}));
}

TEST(ExifWriter, GivesNoBlockForAListWithoutBlockItems)
{
    // The output is filled first, so the test shows that the writer empties it rather than leaving
    // it as it was.
    Bytes out{1, 2, 3};
    ASSERT_EQ(WriteExifBlock(CameraExif(false).Build(), {{0x5090, PropertyTagTypeShort, Bytes(128)}}, out), Status::Ok);
    // Even with an existing block to start from, a list holding only items that belong to no block
    // gives Ok and no bytes at all.
    EXPECT_TRUE(out.empty());
}

TEST(ExifWriter, KeepsTheDirectoryOfADuplicateIdItCameFrom)
{
    // GPS 0x0001 and interoperability 0x0001 share an id; each goes back where it was.
    const Bytes block = CameraExif(true).Build();
    auto items = ItemsOf(block);
    Bytes out;
    ASSERT_EQ(WriteExifBlock(block, items, out), Status::Ok);
    detail::ParsedStructure parsed;
    ASSERT_TRUE(detail::ParseStructure(out, detail::StructureMode::ExifBlock, parsed));
    int gps = 0, interop = 0;
    // parsed.Entries and parsed.Items are parallel: entry i gives the directory and tag of item i.
    for (std::size_t i = 0; i < parsed.Entries.size(); ++i) {
        if (parsed.Entries[i].Tag != 0x0001)
            continue;
        if (parsed.Entries[i].Ifd == detail::IfdKind::Gps && parsed.Items[i].Value == AsciiValue("N"))
            ++gps;
        if (parsed.Entries[i].Ifd == detail::IfdKind::Interop && parsed.Items[i].Value == AsciiValue("R98"))
            ++interop;
    }
    // Each value must be found exactly once in its own directory, which rules out it being lost,
    // moved to the other directory or written twice.
    EXPECT_EQ(gps, 1);
    EXPECT_EQ(interop, 1);
}

// Ids 1 and 2 of GPS and of interoperability, given without a structure to keep their places.
TEST(InteropAndGps, ItemsOfIdsOneAndTwoGoToTheDirectoryTheirShapeNames)
{
    // The GPS items are a 2-byte ASCII reference and a 24-byte rational latitude. The
    // interoperability items are a 4-byte ASCII index and a 4-byte undefined version. So ids 1 and
    // 2 each occur in two shapes.
    const PropertyItem gpsRef = Ascii(0x0001, "N");
    const PropertyItem gpsLatitude{0x0002, PropertyTagTypeRational, Native<std::uint32_t>({48, 1, 51, 1, 30, 1})};
    const PropertyItem index = Ascii(0x0001, "R98");
    const PropertyItem version{0x0002, PropertyTagTypeUndefined, {'0', '1', '0', '0'}};
    struct Row {
        const char* Name;
        std::vector<PropertyItem> Items;
        std::vector<RawKey> Keys;
    };
    // A RawKey is {directory, tag}, and the rows use 0 for IFD0, 1 for Exif, 2 for GPS and 3 for
    // interoperability. Interoperability items need both 0x8769 in IFD0 and 0xA005 in Exif, while
    // GPS needs only 0x8825. Both and InteropFirst expect the same keys, so the order in which the
    // items were set must not matter.
    const Row rows[] = {
        {"Interoperability", {index, version}, {{0, 0x8769}, {1, 0xA005}, {3, 1}, {3, 2}}},
        {"Gps", {gpsRef, gpsLatitude}, {{0, 0x8825}, {2, 1}, {2, 2}}},
        {"Both",
         {gpsRef, gpsLatitude, index, version},
         {{0, 0x8769}, {0, 0x8825}, {1, 0xA005}, {2, 1}, {2, 2}, {3, 1}, {3, 2}}},
        {"InteropFirst",
         {index, version, gpsRef, gpsLatitude},
         {{0, 0x8769}, {0, 0x8825}, {1, 0xA005}, {2, 1}, {2, 2}, {3, 1}, {3, 2}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        for (bool big : {false, true}) {
            SCOPED_TRACE(big ? "big-endian" : "little-endian");
            // The items through an image (set one after the other) and into a structure of either byte order.
            auto image = Image::FromMemory(JpegBytes().Frame(8, 8).Build());
            for (const auto& item : row.Items)
                ASSERT_EQ(image->SetPropertyItem(item), Status::Ok);
            std::vector<PropertyItem> items = image->GetAllPropertyItems();
            EXPECT_EQ(items.size(), row.Items.size() + 2) << "none replaced another";
            // In the big-endian case the old block holds only 0x0131, so the writer must take its
            // big-endian order. In the little-endian case the block is new and takes the default
            // order. 0x0131 is pushed into the list so that it matches the old entry in both
            // cases.
            const Bytes old = big ? TiffBytes(true).Ascii(Dir::Ifd0, 0x0131, "x").Build() : Bytes{};
            items.push_back(Ascii(0x0131, "x"));
            Bytes out;
            ASSERT_EQ(WriteExifBlock(old, items, out), Status::Ok);
            const RawEntries after = ReadRawEntries(out);
            std::vector<RawKey> keys;
            // 0x0131 is left out of the compared keys because it is present in every row and is
            // not under test.
            for (const auto& [key, entry] : after)
                if (key != RawKey{0, 0x0131})
                    keys.push_back(key);
            EXPECT_EQ(keys, row.Keys);
            detail::ParsedStructure parsed;
            ASSERT_TRUE(detail::ParseStructure(out, detail::StructureMode::ExifBlock, parsed));
            for (const auto& item : row.Items) {
                // IsInteropItem picks the expected directory from the id and length, and each item
                // must then be found exactly once there with an equal value.
                const auto ifd =
                    IsInteropItem(item.Id, item.Length()) ? detail::IfdKind::Interop : detail::IfdKind::Gps;
                int found = 0;
                for (std::size_t i = 0; i < parsed.Entries.size(); ++i)
                    found += parsed.Entries[i].Ifd == ifd && parsed.Items[i] == item;
                EXPECT_EQ(found, 1) << item.Id;
            }
        }
    }
}

// A first IFD as cameras write it when they store no thumbnail: an offset, a length of 0, and a tag that no
// item is listed under.
Bytes EmptyThumbnailJpeg()
{
    // The thumbnail's offset entry is built with value 0, and the length entry stays 0, so the
    // block has a first IFD but no thumbnail bytes. 0x0107 is an entry that no item maps to, so
    // the block holds data the item list cannot show.
    TiffBytes block;
    block
        .Ascii(Dir::Ifd0, 0x010F, "Ovrel")  // Make
        .Ascii(Dir::Ifd0, 0x0110, "Model X")  // Model
        .Rational(Dir::Exif, 0x829A, {{1, 125}})  // ExposureTime
        .Undefined(Dir::Exif, 0x927C, MakerNote(64))  // MakerNote
        .Ascii(Dir::Gps, 0x0001, "N")  // GPSLatitudeRef
        .Ascii(Dir::Interop, 0x0001, "R98")  // InteroperabilityIndex
        .Short(Dir::First, 0x0103, {6})  // Compression: JPEG
        .Short(Dir::First, 0x0107, {1})  // Thresholding: listed under no id
        .Rational(Dir::First, 0x011A, {{72, 1}})  // XResolution
        .Long(Dir::First, 0x0201, {0})  // JPEGInterchangeFormat
        .Long(Dir::First, 0x0202, {0})  // JPEGInterchangeFormatLength: no thumbnail
        .PointerOverride(0x0201, 0x0400);
    // PointerOverride has already set the 0x0201 offset to 0x0400, and the test below confirms
    // that value in the block as read. The block is then wrapped as the Exif segment of a 16 x 16
    // JPEG.
    return JpegBytes().Exif(block.Build()).Frame(16, 16).Build();
}

// SetUp writes the original file before each test, so every test saves over a fresh copy of
// EmptyThumbnailJpeg.
class ExifSave : public ::testing::Test {
protected:
    void SetUp() override { WriteFile(FName, FOriginal); }
    // EXPECT is used here rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void. Failures are still reported and the file's bytes are still returned.
    [[nodiscard]] Bytes SaveWith(const std::function<void(Image&)>& change) const
    {
        auto image = Image::FromFile(FName);
        EXPECT_EQ(image->GetLastStatus(), Status::Ok);
        change(*image);
        EXPECT_EQ(image->SaveReplacing(FName, CodecJPEG), Status::Ok);
        return ReadFile(FName);
    }
    TempDir FDir;
    std::string FName = FDir.File("photo.jpg");
    Bytes FOriginal = EmptyThumbnailJpeg();
};

TEST_F(ExifSave, KeepsEveryEntryTheUserDidNotChangeWithItsValue)
{
    // The key {4, 0x0201} is the first IFD's offset entry, and this checks that the fixture really
    // stores 0x0400 there.
    const RawEntries before = ReadRawEntries(BlockOf(FOriginal));
    ASSERT_EQ(before.at({4, 0x0201}).Value, Native<std::uint32_t>({0x0400}));
    const Bytes saved = SaveWith([](Image& image) { (void)image.SetPropertyItem(Ascii(0x0110, "Model Y")); });
    const RawEntries after = ReadRawEntries(BlockOf(saved));
    std::vector<std::pair<int, std::uint16_t>> keys, keysAfter;
    for (const auto& [key, entry] : before)
        keys.push_back(key);
    for (const auto& [key, entry] : after)
        keysAfter.push_back(key);
    // Every directory must keep the same set of entries. That includes 0x0107, which has no item,
    // and the offset and length entries of the absent thumbnail.
    EXPECT_EQ(keysAfter, keys);
    for (const auto& [key, entry] : before) {
        SCOPED_TRACE(std::to_string(key.first) + "/" + std::to_string(key.second));
        // Pointer values are offsets into the rewritten layout, so only their presence is checked,
        // not their values.
        const bool pointer = key == std::pair<int, std::uint16_t>{0, 0x8769} ||
                             key == std::pair<int, std::uint16_t>{0, 0x8825} ||
                             key == std::pair<int, std::uint16_t>{1, 0xA005};
        if (key == std::pair<int, std::uint16_t>{0, 0x0110}) {
            EXPECT_EQ(after.at(key).Value, AsciiValue("Model Y"));
        } else if (!pointer && after.count(key)) {
            EXPECT_EQ(after.at(key), entry);
        }
    }
}

TEST_F(ExifSave, ANewThumbnailTakesThePlaceOfTheEmptyOne)
{
    const Bytes thumbnail = JpegBytes().Frame(8, 8).Build();
    const Bytes saved = SaveWith([&](Image& image) {
        (void)image.SetPropertyItem({0x501B, PropertyTagTypeByte, thumbnail});
    });
    const Bytes block = BlockOf(saved);
    const RawEntries after = ReadRawEntries(block);
    // These are the first IFD's offset and length entries after the save.
    const auto offset = after.at({4, 0x0201}).Value, length = after.at({4, 0x0202}).Value;
    EXPECT_EQ(length, Native<std::uint32_t>({static_cast<std::uint32_t>(thumbnail.size())}));
    std::uint32_t at = 0;
    // memcpy reads the offset in host order, which is the order ReadRawEntries gives values in, as
    // the Native comparison of the length relies on.
    std::memcpy(&at, offset.data(), 4);
    // The offset counts from the block's start, and this ASSERT keeps the comparison below inside
    // the block.
    ASSERT_LE(at + thumbnail.size(), block.size());
    EXPECT_TRUE(std::equal(thumbnail.begin(), thumbnail.end(), block.begin() + at));
    // The thresholding entry survives the new thumbnail even though no item represents it.
    EXPECT_EQ(after.at({4, 0x0107}).Value, Native<std::uint16_t>({1}));
}

TEST_F(ExifSave, RemovingEveryItemLeavesNoExifSegment)
{
    // As a clear does it: every item but the two quantisation tables listed last.
    const Bytes saved = SaveWith([](Image& image) {
        const auto ids = Ids(image.GetAllPropertyItems());
        // The bound is written as i + 2 < size so that a list shorter than two cannot wrap around
        // as size - 2 would. Each call removes one item of that id.
        for (std::size_t i = 0; i + 2 < ids.size(); ++i)
            (void)image.RemovePropertyItem(ids[i]);
    });
    // With no items left, the saved JPEG carries no Exif signature anywhere.
    EXPECT_EQ(Find(saved, Bytes{'E', 'x', 'i', 'f', 0, 0}), saved.size());
}

// Each row gives a damaged block and the outcome ReadExifBlock must reach on it.
struct DamagedBlock {
    const char* name;
    Bytes bytes;
    bool opens;  // header and IFD0 sound
    std::vector<std::uint32_t> ids;  // what is still listed when it opens
};

class ExifDamaged : public ::testing::TestWithParam<DamagedBlock> {};

TEST_P(ExifDamaged, GivesAStatusOrFewerItemsWithoutReadingPastTheEnd)
{
    std::vector<PropertyItem> items;
    const Status status = ReadExifBlock(GetParam().bytes, items);
    // The status is Ok exactly for rows whose header and IFD0 can be read.
    EXPECT_EQ(status == Status::Ok, GetParam().opens);
    if (GetParam().opens) {
        EXPECT_EQ(Ids(items), GetParam().ids);
    }
}

// Takes a copy and cuts it to size bytes, so a valid block can be turned into a truncated one.
Bytes Truncated(Bytes b, std::size_t size)
{
    b.resize(size);
    return b;
}

// The rows that fail break the header or IFD0: no bytes, only the 8 header bytes, mismatched order
// marks, the magic 43, or an IFD0 offset past the end, inside the header or with 500 entries. The
// rows that open drop only what is broken: an entry whose value lies past the end; a rational
// count 0x20000001, whose 0x100000008 bytes would wrap to 8 in 32 bits; an unknown type 99; and
// the thumbnail and its facts when its length runs past the end. A next link of 8 back to IFD0
// ends the walk. A bad Exif pointer is kept as an item, but its entries are not. An
// interoperability pointer aimed at Exif leaves 0x9003 listed once.
INSTANTIATE_TEST_SUITE_P(
    Rows, ExifDamaged,
    ::testing::Values(
        DamagedBlock{"Empty", {}, false, {}},
        DamagedBlock{"HeaderOnly", Truncated(TiffBytes().Ascii(Dir::Ifd0, 0x010F, "A").Build(), 8), false, {}},
        DamagedBlock{"BadByteOrder", {'I', 'M', 42, 0, 8, 0, 0, 0, 0, 0}, false, {}},
        DamagedBlock{"BadMagic", {'I', 'I', 43, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, {}},
        DamagedBlock{"Ifd0PastEnd", {'I', 'I', 42, 0, 0xF0, 0xFF, 0xFF, 0xFF}, false, {}},
        DamagedBlock{"Ifd0InsideHeader", {'I', 'I', 42, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, {}},
        DamagedBlock{"EntryCountPastEnd", TiffBytes().Ascii(Dir::Ifd0, 0x010F, "A").Ifd0Count(500).Build(), false, {}},
        DamagedBlock{"ValueOffsetPastEnd",
                     TiffBytes().Ascii(Dir::Ifd0, 0x010F, "Make").Bogus(Dir::Ifd0, 0x0110, 2, 40, 0xFFFFFFF0).Build(),
                     true,
                     {0x010F}},
        DamagedBlock{"CountThatWouldWrap",
                     TiffBytes().Bogus(Dir::Ifd0, 0x0110, 5, 0x20000001, 8).Ascii(Dir::Ifd0, 0x0131, "Sw").Build(),
                     true,
                     {0x0131}},
        DamagedBlock{"UnknownType",
                     TiffBytes().Bogus(Dir::Ifd0, 0x0110, 99, 1, 0).Ascii(Dir::Ifd0, 0x0131, "Sw").Build(),
                     true,
                     {0x0131}},
        DamagedBlock{"NextIfdIsItself", TiffBytes().Ascii(Dir::Ifd0, 0x010F, "A").Ifd0Next(8).Build(), true, {0x010F}},
        DamagedBlock{
            "ExifPointerToIfd0",
            TiffBytes().Ascii(Dir::Ifd0, 0x010F, "A").Ascii(Dir::Exif, 0x9003, "x").PointerOverride(0x8769, 8).Build(),
            true,
            {0x010F, 0x8769}},
        DamagedBlock{"ExifPointerPastEnd",
                     TiffBytes()
                         .Ascii(Dir::Ifd0, 0x010F, "A")
                         .Ascii(Dir::Exif, 0x9003, "x")
                         .PointerOverride(0x8769, 0x7FFFFFFF)
                         .Build(),
                     true,
                     {0x010F, 0x8769}},
        DamagedBlock{"InteropPointsAtExif",
                     TiffBytes()
                         .Ascii(Dir::Exif, 0x9003, "x")
                         .Ascii(Dir::Interop, 0x0001, "R98")
                         .PointerOverride(0xA005, 26)
                         .Build(),
                     true,
                     {0x8769, 0x9003, 0xA005}},
        DamagedBlock{"ThumbnailPastEnd",
                     TiffBytes()
                         .Ascii(Dir::Ifd0, 0x010F, "A")
                         .Thumbnail(JpegBytes().Frame(8, 8).Build())
                         .PointerOverride(0x0202, 0xFFFFFF)
                         .Build(),
                     true,
                     {0x010F}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace ovrel::imaging
