// Structures written from items alone (a cleared file taking items back, or another image's items), checked
// with a reader apart from the layer's: every entry back in its directory with its bytes, and each maker note
// where its own offsets find its values.
#include "imaging/MakerNotes.h"
#include "imaging/TestSupport.h"
#include "platform/imaging/Image_p.h"
#include "platform/imaging/Structure_p.h"

#include <gtest/gtest.h>

#include <string>

namespace ovrel::imaging {
namespace {

using namespace fixtures;
using detail::WriteExifBlock;

class MakerNoteLayout : public ::testing::TestWithParam<MakerCase> {};

TEST_P(MakerNoteLayout, ANewBlockPutsTheNoteWhereItsOffsetsPointAndEachEntryInItsDirectory)
{
    const MakerCase& maker = GetParam();
    for (bool gps : {false, true}) {
        SCOPED_TRACE(gps ? "with GPS" : "without GPS");
        TiffBytes builder = CameraBlock(maker, gps);
        const std::uint32_t noteAt = AddMakerNote(builder, maker);
        const Bytes block = builder.Build();
        ASSERT_EQ(NoteValuesIn(block, noteAt, maker), maker.Note.Values()) << "the fixture itself";

        Bytes out;
        ASSERT_EQ(WriteExifBlock({}, ItemsOf(block), out), Status::Ok);
        EXPECT_EQ(out.at(0), maker.Layout.BigEndian ? 'M' : 'I') << "the note is read in the block's order";
        std::map<RawKey, std::uint32_t> offsets;
        const RawEntries after = ReadRawEntries(out, &offsets);
        ExpectSameEntries(ReadRawEntries(block), after);
        EXPECT_EQ(NoteValuesIn(out, offsets.at({1, 0x927C}), maker), maker.Note.Values());
        if (!maker.Layout.OffsetsFromNote) {
            EXPECT_EQ(offsets.at({1, 0x927C}), noteAt);
            EXPECT_LT(out.size(), block.size() + 64) << "the room before the note is used";
        }
        EXPECT_EQ(ThumbnailIn(out), JpegBytes().Frame(16, 12).Build());
    }
}

INSTANTIATE_TEST_SUITE_P(Makers, MakerNoteLayout, ::testing::ValuesIn(MakerCases()),
                         [](const auto& row) { return row.param.Name; });

// Another image's items set on a camera file, as an import of its XML does: its note lands where its offsets
// point, in the byte order it was written in, and what stood there moves out of its way.
TEST(MakerNoteImport, AnotherCamerasNoteIsReadableInTheFileItIsSetOn)
{
    TempDir dir;
    const auto makers = MakerCases();
    for (const auto& target : {makers[0], makers[1]}) {  // one of each byte order
        TiffBytes targetBuilder = CameraBlock(target, false);
        targetBuilder.Ascii(Dir::Ifd0, 0x013B, "Only in the target");  // Artist
        AddMakerNote(targetBuilder, target);
        const Bytes targetJpeg = JpegBytes().Exif(targetBuilder.Build()).Frame(8, 8).Build();
        for (const auto& source : makers) {
            SCOPED_TRACE(source.Name + " into " + target.Name);
            TiffBytes sourceBuilder = CameraBlock(source, true);
            sourceBuilder.Undefined(Dir::Exif, 0xA300, {3});  // FileSource, a value the target does not have
            AddMakerNote(sourceBuilder, source);
            const Bytes sourceBlock = sourceBuilder.Build();
            const std::string file = dir.File("target.jpg");
            WriteFile(file, targetJpeg);
            auto image = Image::FromFile(file);
            for (const auto& item : ItemsOf(sourceBlock))
                ASSERT_EQ(image->SetPropertyItem(item), Status::Ok);
            ASSERT_EQ(image->SaveReplacing(file, CodecJPEG), Status::Ok);

            const Bytes block = BlockOf(ReadFile(file));
            std::map<RawKey, std::uint32_t> offsets;
            const RawEntries after = ReadRawEntries(block, &offsets);
            EXPECT_EQ(NoteValuesIn(block, offsets.at({1, 0x927C}), source), source.Note.Values());
            EXPECT_EQ(block.at(0), source.Layout.BigEndian ? 'M' : 'I');
            ExpectSameEntries(ReadRawEntries(sourceBlock), after, true);
            EXPECT_EQ(after.at({0, 0x013B}).Value, AsciiValue("Only in the target"));
            EXPECT_EQ(ThumbnailIn(block), JpegBytes().Frame(16, 12).Build());
        }
    }
}

// Where a note's own directory says it stood, in layouts that make the bounds of its place loose.
TEST(MakerNoteOrigin, FollowsTheLayoutACameraWrites)
{
    constexpr std::uint32_t At = 0x2F4;
    struct Row {
        const char* Name;
        NoteBytes Note;
        std::int64_t Base;  // what the offsets count from, seen from the structure
        std::optional<std::uint32_t> Origin;
        std::optional<bool> BigEndian;
    };
    const Bytes zeroLed = {0, 0, 0, 0, 0, 0, 0, 5};
    Row rows[] = {
        {"NextOffsetThenValues", FilledNote("A", {}, false), At, At, false},
        {"NextOffsetAndTrailer", FilledNote("A", {}, true).Trailer(Bytes(8)), At, At, true},
        {"ValuesRightAfterTheEntries",
         FilledNote("A", Text(std::string_view("HDR\0", 4)), false, false).Trailer(Bytes(8)), At, At, false},
        {"ZerosFirstAndNoNextOffset",
         NoteBytes({}, true, false).Raw(1, 7, 8, zeroLed).Ascii(2, "Camera text").Trailer(Bytes(8, 0xFF)), At, At,
         true},
        {"ATextHeaderThatReadsAsOneEntry",  // "\1\0" reads as a count of 1 before the directory
         FilledNote("A", Text(std::string_view("Nikon\0\1\0", 8)), false), At, At, false},
        {"OffsetsFromTheNote", FilledNote("A", Text(std::string_view("OLYMPUS\0II\3\0", 12)), false), 0, std::nullopt,
         false},
        {"NoOutOfLineValues", NoteBytes({}, true).Short(1, {5}).Long(2, {6}), At, std::nullopt, true},
        {"NoDirectory", NoteBytes(Bytes(40, 0xEE), false).Trailer(Bytes(4)), At, std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const auto facts = detail::ReadMakerNoteFacts(row.Note.Build(row.Base), false);
        EXPECT_EQ(facts.Origin, row.Origin);
        EXPECT_EQ(facts.BigEndian, row.BigEndian);
    }
}

// A note stands where its offsets point only while the block still fits a JPEG's Exif segment; otherwise it is
// written where there is room, and the save goes through.
TEST(MakerNoteOrigin, AnOriginPastTheSegmentsRoomIsNotKept)
{
    struct Row {
        const char* Name;
        std::uint32_t Origin;
        std::size_t Other;  // bytes of another value
        bool Kept;
    };
    const Row rows[] = {
        {"OtherValueFitsBefore", 30000, 20000, true},
        {"OtherValueFitsNowhereAround", 30000, 40000, false},
        {"PastTheSegment", 70000, 0, false},
        {"FarPast", 0xFFFFFF00u, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const Bytes note = NoteAt(MakerCases()[0], row.Origin);
        ASSERT_EQ(detail::ReadMakerNoteFacts(note, false).Origin, row.Origin);
        std::vector<PropertyItem> items = {Ascii(0x010F, "Canon"), {0x927C, PropertyTagTypeUndefined, note}};
        if (row.Other)
            items.push_back({0xA40B, PropertyTagTypeUndefined, Bytes(row.Other, 0x77)});
        Bytes out;
        ASSERT_EQ(WriteExifBlock({}, items, out), Status::Ok);
        EXPECT_LE(out.size(), detail::MaxJpegExifBlock);
        std::map<RawKey, std::uint32_t> offsets;
        const RawEntries entries = ReadRawEntries(out, &offsets);
        EXPECT_EQ(entries.at({1, 0x927C}).Value, note);
        EXPECT_EQ(offsets.at({1, 0x927C}) == row.Origin, row.Kept);
        if (row.Other) {
            EXPECT_EQ(entries.at({1, 0xA40B}).Value, Bytes(row.Other, 0x77));
        }
    }
}

// What a TIFF file holds besides its directories stays where it is: a note whose offsets point into its strips,
// or into bytes that no directory read accounts for (a further page, say), is written elsewhere.
TEST(MakerNoteTiff, ANoteIsNotPutOverDataThatStays)
{
    Bytes original = RgbTiff(4, 3, false).Ascii(Dir::Ifd0, 0x010F, "Scanner Co").Build();
    const auto stripsAt = static_cast<std::uint32_t>(original.size() - 36);  // 4 x 3 RGB in two strips
    const auto trailerAt = static_cast<std::uint32_t>(original.size());
    original.resize(original.size() + 200, 0x5A);
    RgbaImage pixels;
    ASSERT_EQ(Image::FromMemory(original)->Decode(pixels), Status::Ok);
    for (const std::uint32_t origin : {stripsAt, trailerAt + 20}) {
        SCOPED_TRACE(origin == stripsAt ? "strips" : "trailing bytes");
        TempDir dir;
        const std::string file = dir.File("scan.tif");
        WriteFile(file, original);
        auto image = Image::FromFile(file);
        const Bytes note = NoteAt(MakerCases()[0], origin);
        ASSERT_EQ(detail::ReadMakerNoteFacts(note, false).Origin, origin);
        ASSERT_EQ(image->SetPropertyItem({0x927C, PropertyTagTypeUndefined, note}), Status::Ok);
        ASSERT_EQ(image->SaveReplacing(file, CodecTIFF), Status::Ok);

        const Bytes saved = ReadFile(file);
        ASSERT_GE(saved.size(), original.size());
        EXPECT_TRUE(std::equal(original.begin() + stripsAt, original.end(), saved.begin() + stripsAt));
        const auto after = Image::FromFile(file);
        RgbaImage back;
        ASSERT_EQ(after->Decode(back), Status::Ok);
        EXPECT_EQ(back.Pixels, pixels.Pixels);
        EXPECT_EQ(ItemOf(after->GetAllPropertyItems(), 0x927C)->Value, note);
    }
}

// A TIFF file cleared and given its items back, as on a JPEG: the note returns to where its offsets point.
TEST(MakerNoteTiff, AClearedFileTakesItsNoteBackAtItsOffset)
{
    const auto makers = MakerCases();
    for (const MakerCase& maker : {makers[0], makers[1]}) {  // one of each byte order
        SCOPED_TRACE(maker.Name);
        TiffBytes builder = RgbTiff(4, 3, maker.Layout.BigEndian);
        builder.Ascii(Dir::Ifd0, 0x010F, maker.Name).Rational(Dir::Exif, 0x829A, {{1, 125}});
        const std::uint32_t noteAt = AddMakerNote(builder, maker);
        const Bytes original = builder.Build();
        TempDir dir;
        const std::string file = dir.File("photo.tif");
        WriteFile(file, original);
        const auto opened = Image::FromFile(file);
        const std::vector<PropertyItem> items = opened->GetAllPropertyItems();
        for (const auto& item : items)
            (void)opened->RemovePropertyItem(item.Id);
        ASSERT_EQ(opened->SaveReplacing(file, CodecTIFF), Status::Ok);
        ASSERT_EQ(Find(ReadFile(file), Text("IMG:" + maker.Name)), ReadFile(file).size()) << "cleared";
        const auto cleared = Image::FromFile(file);
        for (const auto& item : items)
            ASSERT_EQ(cleared->SetPropertyItem(item), Status::Ok);
        ASSERT_EQ(cleared->SaveReplacing(file, CodecTIFF), Status::Ok);

        const Bytes saved = ReadFile(file);
        std::map<RawKey, std::uint32_t> offsets;
        ExpectSameEntries(ReadRawEntries(original), ReadRawEntries(saved, &offsets));
        EXPECT_EQ(offsets.at({1, 0x927C}), noteAt);
        EXPECT_EQ(NoteValuesIn(saved, noteAt, maker), maker.Note.Values());
        RgbaImage before, after;
        ASSERT_EQ(Image::FromMemory(original)->Decode(before), Status::Ok);
        ASSERT_EQ(Image::FromFile(file)->Decode(after), Status::Ok);
        EXPECT_EQ(after.Pixels, before.Pixels);
    }
}

}  // namespace
}  // namespace ovrel::imaging
