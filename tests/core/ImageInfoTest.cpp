/*
 * Tests how an image's metadata is read, shown, edited and written back to disk: the Exif user
 * comment with its character code and byte order, the eight file facts that come before the
 * metadata items, Exif date parsing and formatting, the cached thumbnail, saving and Exif clearing
 * for JPEG, TIFF and PNG, and images opened from a folder listing whose long values stay in the
 * file until asked for. Most tests write generated bytes into a temporary folder and open them
 * with TVekImageInfo. They then check the object in memory and, by reopening the file through
 * imaging::Image, the bytes on disk. Tests that need the clock or the format settings pin them for
 * their own scope.
 */
#include "core/ImageInfo.h"

#include "CoreTestSupport.h"
#include "core/PropertyCatalog.h"
#include "imaging/Builders.h"
#include "imaging/PixelBuilders.h"
#include "imaging/TestSupport.h"
#include "support/Unprivileged.h"
#include "toolkit/SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

namespace ovrel::core {
namespace {

using test::Ascii;
using test::Bytes;
using test::Concat;
using test::MakeInfo;
using test::Rational;
using test::U16;
namespace fx = imaging::fixtures;
namespace px = imaging::pixelfixtures;

// Tag ids not named by the included headers. The Artist tag is set as an extra text item in the
// save tests, and the title is the one text the PNG sample can change.
constexpr std::uint32_t TagArtist = 315;
constexpr std::uint32_t TagTitle = 0x0320;

// Reads the file whole, in binary mode, so the save tests can compare the bytes on disk before and
// after an operation.
Bytes ReadAll(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lists a folder's entry names. The save tests use it to show that no temporary file was left
// behind and that nothing was created.
std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted to make the result comparable with a
    // fixed vector.
    std::sort(names.begin(), names.end());
    return names;
}

// ---- the user comment ------------------------------------------------------------------------------------------

struct TUserCommentRow {
    const char* Name;
    bool BigEndianFile;
    const char* Text;
    Bytes Stored;  // the item's value after the character code
    // The eight-byte character code expected at the start of the stored value, such as "ASCII"
    // padded with three zeros or "UNICODE" plus one zero.
    const char* Code;
};

// Lets gtest print a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const TUserCommentRow& row, std::ostream* out) { *out << row.Name; }

class ImageInfoUserComment : public ::testing::TestWithParam<TUserCommentRow> {};

// The file starts with an ASCII comment "old" and a Make item. This shows that setting the comment
// replaces the old item and that a save leaves the other items intact.
TEST_P(ImageInfoUserComment, IsWrittenWithItsCharacterCodeAndReadsBack)
{
    const TUserCommentRow& row = GetParam();
    test::TTempFolder folder;
    const Bytes exif = fx::TiffBytes(row.BigEndianFile)
                           .Ascii(fx::Dir::Ifd0, TagMake, "Maker")
                           .Undefined(fx::Dir::Exif, TagUserComment, test::Raw(std::string_view("ASCII\0\0\0old", 11)))
                           .Build();
    const std::string file = folder.Write("comment.jpg", fx::JpegBytes().Exif(exif).Frame(8, 8).Build());
    TVekImageInfo info(file);
    ASSERT_EQ(info.GetLoadStatus(), imaging::Status::Ok);
    // The rows choose the byte order, so the test first confirms that the file really has the
    // order the row expects.
    ASSERT_EQ(info.GetMetadataBigEndian(), row.BigEndianFile);

    // The setter picks the code itself: ASCII for "Hello" and the empty text, UNICODE for text
    // with other characters, written in the file's byte order. For example, "Grüße" in a
    // little-endian file stores G,0,r,0,0xFC,0,0xDF,0,e,0 after "UNICODE\0".
    info.SetUserComment(row.Text);
    const TPropertyItem* item = info.GetMetadata().Find(TagUserComment);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->type, imaging::PropertyTagTypeUndefined);
    // The stored value must be exactly the eight code bytes followed by the row's bytes, so an
    // empty text gives an eight-byte value with no zero after it.
    EXPECT_EQ(Bytes(item->value, item->value + item->length),
              test::Concat(test::Raw(std::string_view(row.Code, 8)), row.Stored));
    // Decoding must use the same byte order as the file; with the other order the Cyrillic and
    // Japanese rows would give different characters.
    EXPECT_EQ(UserCommentText(item->Bytes(), row.BigEndianFile), row.Text);

    ASSERT_TRUE(info.SaveToFile());
    const TVekImageInfo saved(file);
    // Reopening the saved file checks the round trip through disk, not only the item kept in
    // memory.
    EXPECT_EQ(saved.GetPropertyText(TagUserComment), row.Text);
    EXPECT_EQ(saved.GetPropertyText(TagMake), "Maker");
}

// Each row is named after its Name field, so a failure shows the case, for example
// CyrillicBigEndian.
INSTANTIATE_TEST_SUITE_P(
    Texts, ImageInfoUserComment,
    ::testing::Values(
        TUserCommentRow{"Ascii", false, "Hello", test::Raw("Hello"), "ASCII\0\0\0"},
        TUserCommentRow{"AsciiInABigEndianFile", true, "Hello", test::Raw("Hello"), "ASCII\0\0\0"},
        TUserCommentRow{"Empty", false, "", {}, "ASCII\0\0\0"},
        TUserCommentRow{"UnicodeLittleEndian", false, "Grüße", {'G', 0, 'r', 0, 0xFC, 0, 0xDF, 0, 'e', 0}, "UNICODE\0"},
        TUserCommentRow{"UnicodeBigEndian", true, "Grüße", {0, 'G', 0, 'r', 0, 0xFC, 0, 0xDF, 0, 'e'}, "UNICODE\0"},
        // No code unit of these holds a zero byte: only the file's byte order tells how to read them.
        TUserCommentRow{"CyrillicBigEndian",
                        true,
                        "Привет",
                        {0x04, 0x1F, 0x04, 0x40, 0x04, 0x38, 0x04, 0x32, 0x04, 0x35, 0x04, 0x42},
                        "UNICODE\0"},
        TUserCommentRow{"CyrillicLittleEndian",
                        false,
                        "Привет",
                        {0x1F, 0x04, 0x40, 0x04, 0x38, 0x04, 0x32, 0x04, 0x35, 0x04, 0x42, 0x04},
                        "UNICODE\0"},
        TUserCommentRow{"JapaneseBigEndian", true, "日本語", {0x65, 0xE5, 0x67, 0x2C, 0x8A, 0x9E}, "UNICODE\0"},
        TUserCommentRow{"JapaneseLittleEndian", false, "日本語", {0xE5, 0x65, 0x2C, 0x67, 0x9E, 0x8A}, "UNICODE\0"}),
    [](const auto& row) { return std::string(row.param.Name); });

// A photo whose user comment a camera wrote as UNICODE in the order of the file's Exif structure.
std::string CommentedPhoto(const test::TTempFolder& folder, const std::string& name, bool bigEndian,
                           std::u16string_view text)
{
    // The eight-byte UNICODE code comes first, and each UTF-16 unit of the text follows.
    Bytes comment = test::Raw(std::string_view("UNICODE\0", 8));
    for (const char16_t unit : text) {
        // Each code unit is split into bytes: U+65E5 gives 0x65 then 0xE5 in a big-endian file,
        // and 0xE5 then 0x65 in a little-endian one.
        const auto high = static_cast<std::uint8_t>(unit >> 8), low = static_cast<std::uint8_t>(unit & 0xFF);
        comment.push_back(bigEndian ? high : low);
        comment.push_back(bigEndian ? low : high);
    }
    const Bytes exif = fx::TiffBytes(bigEndian).Undefined(fx::Dir::Exif, TagUserComment, comment).Build();
    return folder.Write(name, fx::JpegBytes().Exif(exif).Frame(8, 8).Build());
}

// A user comment must be read in its file's byte order both when it is shown and when two images
// are compared by it, so a wrong order would flip the sort.
TEST(ImageInfoUserCommentOrder, ShowsAndSortsTheTextInTheFilesByteOrder)
{
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        test::TTempFolder folder;
        // U+65E5 before U+672C; read in the wrong order they sort the other way (0xE565 after 0x2C67).
        const TVekImageInfo first(CommentedPhoto(folder, "first.jpg", bigEndian, u"\u65E5\u672C"));
        const TVekImageInfo second(CommentedPhoto(folder, "second.jpg", bigEndian, u"\u672C\u65E5"));
        // The check confirms the fixture really has the byte order this pass is testing.
        ASSERT_EQ(first.GetMetadataBigEndian(), bigEndian);
        EXPECT_EQ(first.GetPropertyText(TagUserComment), "日本");
        EXPECT_EQ(second.GetPropertyText(TagUserComment), "本日");
        TVekImageInfoFormat& format = ImageInfoFormat();
        // Compare gives a negative result when its first image sorts before the second: "日本" comes
        // before "本日" because U+65E5 is below U+672C.
        EXPECT_LT(format.Compare(first, second, false, TagUserComment), 0);
        EXPECT_GT(format.Compare(second, first, false, TagUserComment), 0);
        // With the third argument true the same pair gives a positive result, so the flag reverses
        // the order.
        EXPECT_GT(format.Compare(first, second, true, TagUserComment), 0);
    }
}

// ---- pseudo-properties -------------------------------------------------------------------------------------

TEST(ImageInfoProperties, FileFactsComeFirstThenTheItems)
{
    // Eight file facts plus two metadata items give a count of ten.
    auto info = MakeInfo({{271, 2, Ascii("Make")}, {274, 3, U16(1)}});
    ASSERT_EQ(info->GetPropertyCount(), 10);
    // The file facts take the first eight indexes, with ids counting down from 0xFFFE: index 0 is
    // 0xFFFE and index 7 is 0xFFF7.
    for (int index = 0; index < 8; ++index)
        EXPECT_EQ(info->GetPropertyId(index), 0xFFFEu - static_cast<std::uint32_t>(index)) << index;
    EXPECT_EQ(info->GetPropertyId(8), 271u);
    EXPECT_EQ(info->GetPropertyId(9), 274u);
    // Indexes past the end or below zero give PropertyIdNone instead of failing.
    EXPECT_EQ(info->GetPropertyId(10), PropertyIdNone);
    EXPECT_EQ(info->GetPropertyId(-1), PropertyIdNone);

    TPropertyItem item;
    item.id = 12345;
    // Asking for a file fact's item writes nothing, so the id set just before stays 12345.
    info->GetPropertyItem(3, item);
    EXPECT_EQ(item.id, 12345u) << "a file fact leaves the record untouched";
    info->GetPropertyItem(9, item);
    EXPECT_EQ(item.id, 274u);
    EXPECT_EQ(item.type, 3);
    EXPECT_EQ(item.value, info->GetMetadata().Find(274)->value) << "the value stays owned by the metadata";
}

TEST(ImageInfoProperties, FileFactsExistEvenWithoutAReadableFile)
{
    // An info made with no items has no readable image, yet every file fact is still reported, and
    // the name "image.jpg" is shown.
    auto info = MakeInfo({});
    EXPECT_NE(info->GetLoadStatus(), imaging::Status::Ok);
    // The loop covers the whole range of file-fact ids from PropertyIdResolution up to
    // PropertyIdFileName.
    for (std::uint32_t id = PropertyIdResolution; id <= PropertyIdFileName; ++id)
        EXPECT_TRUE(info->HasProperty(id)) << std::hex << id;
    EXPECT_FALSE(info->HasProperty(PropertyIdNone));
    EXPECT_FALSE(info->HasProperty(PropertyId35mmEquivalent));
    EXPECT_FALSE(info->HasProperty(271));
    EXPECT_EQ(info->GetPropertyText(PropertyIdFileName), "image.jpg");
    EXPECT_EQ(info->GetPropertyCaption(PropertyIdFileName), "File Name");
}

// The 35 mm equivalent is a derived property: it exists, and has a caption and a text, only when
// focal length, make and model are all present.
TEST(ImageInfoProperties, ThirtyFiveMillimetreNeedsFocalLengthMakeAndModel)
{
    struct Row {
        const char* Name;
        bool Focal, Make, Model;
    };
    const Row rows[] = {
        {"All", true, true, true},      {"NoFocal", false, true, true},    {"NoMake", true, false, true},
        {"NoModel", true, true, false}, {"OnlyFocal", true, false, false}, {"None", false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        auto info = MakeInfo({});
        // Type 5 with 8 bytes is one unsigned rational, here 50/1.
        if (row.Focal)
            info->SetPropertyItem(TagFocalLength, 5, 8, Rational(50, 1).data());
        if (row.Make)
            info->SetPropertyText(TagMake, "Make");
        if (row.Model)
            info->SetPropertyText(TagModel, "Model");
        // Only the "All" row has all three items, so it is the only row where the property should
        // appear.
        const bool expected = row.Focal && row.Make && row.Model;
        EXPECT_EQ(info->HasProperty(PropertyId35mmEquivalent), expected);
        EXPECT_EQ(info->GetPropertyCaption(PropertyId35mmEquivalent).empty(), !expected);
        EXPECT_EQ(info->GetPropertyText(PropertyId35mmEquivalent).empty(), !expected);
    }
}

// The caption comes from the property catalogue and the text from the item. An id without a
// catalogue row still shows its text, and a catalogued id the image lacks gives empty strings for
// both.
TEST(ImageInfoProperties, CaptionAndTextAreEmptyForMissingOrUncataloguedIds)
{
    auto info = MakeInfo({{0x9999, 2, Ascii("private")}, {TagMake, 2, Ascii("Make")}});
    EXPECT_EQ(info->GetPropertyCaption(0x9999), "") << "no catalogue row";
    EXPECT_EQ(info->GetPropertyText(0x9999), "private");
    EXPECT_EQ(info->GetPropertyCaption(TagMake), "Camera Manufacturer");
    EXPECT_EQ(info->GetPropertyCaption(TagModel), "") << "the image lacks it";
    EXPECT_EQ(info->GetPropertyText(TagModel), "");
}

TEST(ImageInfoProperties, SetTextClearAndDate)
{
    // Pinning the clock makes "now", the fallback for a missing date, a known value.
    test::TPinnedClock clock(toolkit::EncodeDate(2001, 2, 3));
    auto info = MakeInfo({});
    EXPECT_EQ(info->GetPropertyDate(306), clock.Get()) << "a missing date is now";
    info->SetPropertyText(306, "2020:01:02 03:04:05");
    EXPECT_EQ(info->GetPropertyDate(306), toolkit::EncodeDateTime(2020, 1, 2, 3, 4, 5, 0));
    const TPropertyItem* item = info->GetMetadata().Find(306);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->type, 2);
    // The 19 characters of the date plus a closing zero give a stored ASCII length of 20.
    EXPECT_EQ(item->length, 20u);
    info->ClearProperties();
    // Clearing removes only the metadata items; the eight file facts remain.
    EXPECT_EQ(info->GetPropertyCount(), 8);
    EXPECT_FALSE(info->HasProperty(306));
}

// ---- EXIF dates ----------------------------------------------------------------------------------------------

TEST(ExifDateTime, ParsesFixedPositionsAndFallsBackToNow)
{
    // The pinned clock gives a fixed value for every row that falls back to "now".
    const test::TPinnedClock clock(toolkit::EncodeDateTime(1999, 12, 31, 23, 59, 58, 0));
    struct Row {
        const char* Name;
        const char* Text;
        toolkit::TDateTime Expected;
    };
    const Row rows[] = {
        {"Ordinary", "2024:05:06 07:08:09", toolkit::EncodeDateTime(2024, 5, 6, 7, 8, 9, 0)},
        {"SeparatorsNotExamined", "2024-05-06T07.08.09", toolkit::EncodeDateTime(2024, 5, 6, 7, 8, 9, 0)},
        {"TrailingZeroAndMore", "2024:05:06 07:08:09\0xyz", toolkit::EncodeDateTime(2024, 5, 6, 7, 8, 9, 0)},
        {"LeapDay", "2024:02:29 00:00:00", toolkit::EncodeDate(2024, 2, 29)},
        {"UnsetCameraClock", "0000:00:00 00:00:00", clock.Get()},
        {"NoSuchDay", "2023:02:29 12:00:00", clock.Get()},
        {"HourOutOfRange", "2023:01:01 24:00:00", clock.Get()},
    };
    // Digits are read from fixed places, so other separators and anything after the 19th character
    // do not matter. A date that does not exist, such as an all-zero date, 29 February 2023 or
    // hour 24, gives the current time instead.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_DOUBLE_EQ(ParseExifDateTime(row.Text), row.Expected);
    }
}

TEST(ExifDateTime, FieldThatIsNotANumberRaises)
{
    // A field that is not a number throws EConvertError. This includes the empty text, text too
    // short to hold every field, and a year of spaces.
    for (const char* text : {"2024:05:06 07:08:xx", "", "2024:05", "    :05:06 07:08:09"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW((void)ParseExifDateTime(text), toolkit::EConvertError);
    }
}

// The output keeps its own colon separators whatever time separator the settings hold, drops the
// milliseconds, and ends with one zero byte.
TEST(ExifDateTime, FormatsWithFixedSeparatorsAndOneZero)
{
    const test::TPinnedSettings settings;
    // The settings are pinned for this test, so changing the time separator here does not affect
    // other tests.
    toolkit::FormatSettings().TimeSeparator = '.';
    const toolkit::TDateTime value = toolkit::EncodeDateTime(2003, 4, 5, 6, 7, 8, 900);
    const std::string text = FormatExifDateTime(value);
    EXPECT_EQ(text, std::string("2003:04:05 06:07:08\0", 20));

    // Stored through the text setter the value takes its own zero as well: 21 bytes.
    auto info = MakeInfo({});
    info->SetPropertyText(36867, text);
    // The formatted text already ends in a zero, and the text setter adds one more: 19 + 1 + 1 =
    // 21 bytes.
    EXPECT_EQ(info->GetMetadata().Find(36867)->length, 21u);
    // Parsing the formatted text gives the value back without its 900 milliseconds.
    EXPECT_DOUBLE_EQ(ParseExifDateTime(text), toolkit::EncodeDateTime(2003, 4, 5, 6, 7, 8, 0));
}

// ---- thumbnails ----------------------------------------------------------------------------------------------

class TRecordingCanvas : public TThumbnailCanvas {
public:
    // The canvas records the last image and rectangle it received and counts its calls, so tests
    // can check both what was drawn and whether anything was drawn.
    void DrawImage(const imaging::RgbaImage& image, const TRect& dest) override
    {
        ++Calls;
        Image = image;
        Dest = dest;
    }
    int Calls = 0;
    imaging::RgbaImage Image;
    TRect Dest;
};

// Encodes a JPEG whose every pixel is pure red, with an optional APP1 payload, so a colour check
// can be made on any thumbnail pixel.
Bytes RedJpeg(std::uint32_t width, std::uint32_t height, const Bytes& app1 = {})
{
    return px::EncodeJpeg(
        width, height, [](std::uint32_t, std::uint32_t) { return 0xFF0000u; }, 3, app1);
}

TEST(ImageInfoThumbnail, FitsTheBoxCentresInTheRectAndIsCached)
{
    test::TTempFolder folder;
    const std::string file = folder.Write("wide.jpg", RedJpeg(66, 34));
    TVekImageInfo info(file);
    ASSERT_EQ(info.GetLoadStatus(), imaging::Status::Ok);
    EXPECT_EQ(info.GetThumbnail(), nullptr);

    TRecordingCanvas canvas;
    // A 66×34 image fitted into a 16×16 box keeps its aspect: 16 wide and 34·16/66 ≈ 8 high.
    // Centred in the 100×100 rectangle, that gives left 10 + (100 − 16)/2 = 52 and top 10 + (100 −
    // 8)/2 = 56.
    info.DrawThumbnail(canvas, TRect{10, 10, 110, 110}, 16, 16);
    ASSERT_EQ(canvas.Calls, 1);
    EXPECT_EQ(canvas.Image.Width, 16u);
    EXPECT_EQ(canvas.Image.Height, 8u);
    EXPECT_EQ(canvas.Dest, (TRect{52, 56, 68, 64}));
    ASSERT_EQ(canvas.Image.Pixels.size(), 16u * 8u * 4u);
    // Row 4, column 8 of the 16-pixel-wide image, at four bytes per pixel, is byte (4·16 + 8)·4 =
    // 288. Checking the middle stays clear of edge blending.
    const std::size_t middle = (4 * 16 + 8) * 4;
    EXPECT_GT(canvas.Image.Pixels[middle], 200);  // red
    EXPECT_LT(canvas.Image.Pixels[middle + 1], 60);  // green
    EXPECT_LT(canvas.Image.Pixels[middle + 2], 60);  // blue
    const imaging::Image* cached = info.GetThumbnail();
    ASSERT_NE(cached, nullptr);

    // The cached thumbnail is reused even when the box changes or the file goes away.
    std::filesystem::remove(file);
    // The file has been removed, so this second draw can only succeed from the cached 16×8
    // thumbnail. Placed in a 16×8 rectangle, it fills the rectangle exactly.
    info.DrawThumbnail(canvas, TRect{0, 0, 16, 8}, 100, 100);
    EXPECT_EQ(canvas.Calls, 2);
    EXPECT_EQ(info.GetThumbnail(), cached);
    EXPECT_EQ(canvas.Dest, (TRect{0, 0, 16, 8}));
}

TEST(ImageInfoThumbnail, UnreadableFileDrawsNothingAndIsTriedAgain)
{
    test::TTempFolder folder;
    // Text that is not an image: the failed decode must not be cached, so a later draw tries the
    // file again.
    const std::string file = folder.WriteText("late.jpg", "not an image yet");
    TVekImageInfo info(file);
    TRecordingCanvas canvas;
    info.DrawThumbnail(canvas, TRect{0, 0, 50, 50}, 20, 20);
    EXPECT_EQ(canvas.Calls, 0);
    EXPECT_EQ(info.GetThumbnail(), nullptr);

    folder.Write("late.jpg", RedJpeg(20, 20));
    info.DrawThumbnail(canvas, TRect{0, 0, 50, 50}, 20, 20);
    ASSERT_EQ(canvas.Calls, 1);
    EXPECT_EQ(canvas.Image.Width, 20u);
    // A 20×20 thumbnail centred in a 50×50 rectangle starts at (50 − 20)/2 = 15 on each axis.
    EXPECT_EQ(canvas.Dest, (TRect{15, 15, 35, 35}));
}

// ---- saving and clearing -------------------------------------------------------------------------------------

struct TSampleFile {
    const char* Name;
    const char* FileName;
    // Builds the file's bytes on demand, so each test run writes a fresh copy.
    Bytes (*Make)();
};

Bytes SampleJpeg()
{
    const Bytes exif = fx::TiffBytes()
                           .Ascii(fx::Dir::Ifd0, TagMake, "Maker")
                           .Ascii(fx::Dir::Ifd0, TagModel, "Model One")
                           .Short(fx::Dir::Ifd0, 274, {1})
                           .Rational(fx::Dir::Exif, TagFocalLength, {{50, 1}})
                           .Build();
    // The comment segment is not Exif. The JPEG segment test relies on it to find where the bytes
    // after the Exif data begin.
    return fx::JpegBytes().Exif(exif).Comment("kept comment").Frame(16, 16).Build();
}

Bytes SampleTiff()
{
    return fx::RgbTiff(4, 4, false)
        .Ascii(fx::Dir::Ifd0, TagMake, "Maker")
        .Ascii(fx::Dir::Ifd0, TagModel, "Model One")
        .Build();
}

// A PNG with gamma and two text chunks. Its Title text is the item to edit, and the Software text
// must survive the edit.
Bytes SamplePng()
{
    return px::SmallRgbPng()
        .Gamma(45455)
        .TextChunk("Title", "Old title")
        .TextChunk("Software", "kept")
        .Pixels(px::SmallRgbPixels(), 6)
        .End()
        .Build();
}

// One row per format, and each row runs every ImageInfoSave test.
const TSampleFile SampleFiles[] = {
    {"Jpeg", "sample.jpg", &SampleJpeg},
    {"Tiff", "sample.tif", &SampleTiff},
    {"Png", "sample.png", &SamplePng},
};

class ImageInfoSave : public ::testing::TestWithParam<TSampleFile> {
protected:
    void SetUp() override
    {
        // The original item list and decoded pixels are kept, so each test can compare the file
        // after the operation against them.
        FFile = FFolder.Write(GetParam().FileName, GetParam().Make());
        FOriginal = imaging::Image::FromFile(FFile);
        ASSERT_EQ(FOriginal->GetLastStatus(), imaging::Status::Ok);
        ASSERT_EQ(FOriginal->Decode(FOriginalPixels), imaging::Status::Ok);
    }

    // The pixels of the file on disk equal those it was made with.
    void ExpectSamePixels()
    {
        const auto image = imaging::Image::FromFile(FFile);
        ASSERT_EQ(image->GetLastStatus(), imaging::Status::Ok);
        imaging::RgbaImage pixels;
        ASSERT_EQ(image->Decode(pixels), imaging::Status::Ok);
        EXPECT_EQ(pixels.Width, FOriginalPixels.Width);
        EXPECT_EQ(pixels.Height, FOriginalPixels.Height);
        EXPECT_EQ(pixels.Pixels, FOriginalPixels.Pixels);
    }

    test::TTempFolder FFolder;
    std::string FFile;
    std::unique_ptr<imaging::Image> FOriginal;
    imaging::RgbaImage FOriginalPixels;
};

// The one id each format stores as a plain text, to be changed by the round trip.
std::uint32_t EditableTextId(const std::string& name) { return name == "Png" ? TagTitle : TagModel; }

// Saving rewrites the edited text and the added Artist, keeps every other original item equal, and
// leaves the decoded pixels unchanged.
TEST_P(ImageInfoSave, SaveToFileChangesOnlyTheEditedItems)
{
    const std::uint32_t editedId = EditableTextId(GetParam().Name);
    TVekImageInfo info(FFile);
    ASSERT_EQ(info.GetLoadStatus(), imaging::Status::Ok);
    TRecordingCanvas canvas;
    // Drawing first fills the thumbnail cache, so the test can show that a successful save
    // discards it.
    info.DrawThumbnail(canvas, TRect{0, 0, 10, 10}, 8, 8);
    ASSERT_NE(info.GetThumbnail(), nullptr);

    info.SetPropertyText(editedId, "A rather longer new text than before");
    // The PNG sample gets no Artist item; only the JPEG and TIFF rows add one.
    const bool addArtist = std::string(GetParam().Name) != "Png";
    if (addArtist)
        info.SetPropertyText(TagArtist, "Someone");
    ASSERT_TRUE(info.SaveToFile());
    EXPECT_EQ(NamesIn(FFolder.Path()), std::vector<std::string>{GetParam().FileName}) << "no temporary file left";

    const auto saved = imaging::Image::FromFile(FFile);
    ASSERT_EQ(saved->GetLastStatus(), imaging::Status::Ok);
    imaging::PropertyItem item;
    ASSERT_EQ(saved->GetPropertyItem(editedId, item), imaging::Status::Ok);
    EXPECT_EQ(item.Value, Ascii("A rather longer new text than before"));
    if (addArtist) {
        ASSERT_EQ(saved->GetPropertyItem(TagArtist, item), imaging::Status::Ok);
        EXPECT_EQ(item.Value, Ascii("Someone"));
    }
    // Every item from the original file except the edited one must come back with the same value.
    for (const imaging::PropertyItem& before : FOriginal->GetAllPropertyItems()) {
        if (before.Id == editedId)
            continue;
        SCOPED_TRACE(before.Id);
        ASSERT_EQ(saved->GetPropertyItem(before.Id, item), imaging::Status::Ok);
        EXPECT_EQ(item, before);
    }
    ExpectSamePixels();

    // The facts and the thumbnail follow the new file.
    EXPECT_EQ(info.GetFileSize(), static_cast<std::int64_t>(std::filesystem::file_size(FFile)));
    EXPECT_EQ(info.GetThumbnail(), nullptr);
    EXPECT_EQ(info.GetWidth(), FOriginalPixels.Width);
    EXPECT_EQ(info.GetLoadStatus(), imaging::Status::Ok);
}

// A save or clear that cannot read the current file returns false and neither replaces nor
// recreates the file.
TEST_P(ImageInfoSave, FailedSaveReturnsFalseAndLeavesTheFile)
{
    const Bytes before = ReadAll(FFile);
    TVekImageInfo info(FFile);
    ASSERT_EQ(info.GetLoadStatus(), imaging::Status::Ok);
    const std::int64_t size = info.GetFileSize();
    info.SetPropertyText(EditableTextId(GetParam().Name), "never written");

    // The file turns unreadable between loading and saving.
    FFolder.Write(GetParam().FileName, Bytes(before.begin(), before.begin() + 20));
    // The first 20 bytes are not a decodable image, so both calls fail and the truncated file
    // stays as it is.
    EXPECT_FALSE(info.SaveToFile());
    EXPECT_FALSE(info.ClearExif());
    EXPECT_EQ(ReadAll(FFile).size(), 20u);
    // The file size fact still holds the value read at load, because facts are refreshed only
    // after a success.
    EXPECT_EQ(info.GetFileSize(), size) << "facts are refreshed only after a success";

    // The file vanishes: nothing is created in its place.
    std::filesystem::remove(FFile);
    EXPECT_FALSE(info.SaveToFile());
    EXPECT_FALSE(info.ClearExif());
    EXPECT_TRUE(NamesIn(FFolder.Path()).empty());
}

TEST_P(ImageInfoSave, AReadOnlyFileIsRefusedBySaveAndClearAndLeftAsItWas)
{
    const Bytes before = ReadAll(FFile);
    // Write permission is removed from the owner and the group, so only reading is allowed.
    std::filesystem::permissions(FFile, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    // The work runs as an unprivileged user because a privileged one could write the file despite
    // its permission bits. The lambda returns its results as a string for the checks below.
    const std::string result = testsupport::AsUnprivilegedUser({FFolder.Path(), FFile}, [&] {
        TVekImageInfo info(FFile);
        info.SetPropertyText(EditableTextId(GetParam().Name), "never written");
        const bool saved = info.SaveToFile();
        const std::string saveStatus = imaging::StatusText(info.GetSaveStatus());
        const bool cleared = info.ClearExif();
        return std::to_string(saved) + " " + saveStatus + ", " + std::to_string(cleared) + " " +
               imaging::StatusText(info.GetSaveStatus());
    });
    // std::to_string(false) gives "0", so both calls must fail, each with the "Access denied" save
    // status.
    EXPECT_EQ(result, "0 Access denied, 0 Access denied");
    EXPECT_EQ(ReadAll(FFile), before);
    EXPECT_EQ(NamesIn(FFolder.Path()), std::vector<std::string>{GetParam().FileName}) << "no temporary file left";
}

// Clearing Exif rewrites the file without its texts, but the metadata in memory keeps its item
// count and the pixels stay the same.
TEST_P(ImageInfoSave, ClearExifRewritesTheFileAndKeepsTheMetadataInMemory)
{
    TVekImageInfo info(FFile);
    ASSERT_EQ(info.GetLoadStatus(), imaging::Status::Ok);
    const int countBefore = info.GetMetadata().Count();
    ASSERT_GT(countBefore, 0);

    ASSERT_TRUE(info.ClearExif());
    EXPECT_EQ(NamesIn(FFolder.Path()), std::vector<std::string>{GetParam().FileName});
    EXPECT_EQ(info.GetMetadata().Count(), countBefore);
    EXPECT_EQ(info.GetFileSize(), static_cast<std::int64_t>(std::filesystem::file_size(FFile)));

    const auto cleared = imaging::Image::FromFile(FFile);
    ASSERT_EQ(cleared->GetLastStatus(), imaging::Status::Ok);
    imaging::PropertyItem item;
    EXPECT_NE(cleared->GetPropertyItem(EditableTextId(GetParam().Name), item), imaging::Status::Ok);
    // Some items are derived from the image itself, so the cleared file still has some of them,
    // yet fewer than the original.
    EXPECT_LT(cleared->GetPropertyCount(), FOriginal->GetPropertyCount());
    // Items the format derives from the image itself (sizes, samples) cannot go; the texts do.
    const std::string name = GetParam().Name;
    if (name != "Png") {
        EXPECT_NE(cleared->GetPropertyItem(TagMake, item), imaging::Status::Ok);
    }
    if (name == "Jpeg") {
        EXPECT_NE(cleared->GetPropertyItem(TagFocalLength, item), imaging::Status::Ok);
    }
    ExpectSamePixels();
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageInfoSave, ::testing::ValuesIn(SampleFiles),
                         [](const auto& row) { return std::string(row.param.Name); });

// Only the Exif segment is rewritten: everything from the comment marker 0xFF 0xFE to the end of
// the file must match the original byte for byte.
TEST(ImageInfoSaveJpeg, KeepsEverySegmentButTheExifOne)
{
    test::TTempFolder folder;
    const Bytes original = SampleJpeg();
    const std::string file = folder.Write("keep.jpeg", original);
    TVekImageInfo info(file);
    info.SetPropertyText(TagMake, "Other");
    ASSERT_TRUE(info.SaveToFile());
    const Bytes saved = ReadAll(file);
    // Everything from the comment segment on (comment, tables, frame, scan) is byte-identical.
    const Bytes comment{0xFF, 0xFE};
    const std::size_t before = fx::Find(original, comment);
    const std::size_t after = fx::Find(saved, comment);
    ASSERT_LT(before, original.size());
    ASSERT_LT(after, saved.size());
    // The comparison uses four iterators, so it also fails when the two tails differ in length.
    EXPECT_TRUE(std::equal(original.begin() + static_cast<std::ptrdiff_t>(before), original.end(),
                           saved.begin() + static_cast<std::ptrdiff_t>(after), saved.end()));
}

// With no encoder for the extension, or with no extension at all, saving and clearing both fail
// and the file is left unchanged.
TEST(ImageInfoSaveJpeg, NoEncoderForTheExtensionSavesNothing)
{
    test::TTempFolder folder;
    const Bytes original = SampleJpeg();
    for (const char* name : {"photo.dat", "photo"}) {
        SCOPED_TRACE(name);
        const std::string file = folder.Write(name, original);
        TVekImageInfo info(file);
        ASSERT_EQ(info.GetLoadStatus(), imaging::Status::Ok);
        info.SetPropertyText(TagMake, "Other");
        EXPECT_FALSE(info.SaveToFile());
        EXPECT_FALSE(info.ClearExif());
        EXPECT_EQ(ReadAll(file), original);
        // Each name is removed again, so the empty-folder check shows that no temporary file was
        // left.
        std::filesystem::remove(file);
        EXPECT_TRUE(NamesIn(folder.Path()).empty());
    }
}

// An item the format cannot store fails the whole save and leaves the file untouched.
// GetUnwrittenIds lists the refused ids in the order they were set, and skips the valid Artist
// item set between them.
TEST(ImageInfoSaveJpeg, AnItemTheFileCannotHoldFailsTheSaveAndIsNamed)
{
    struct Row {
        const char* Name;
        std::vector<test::TItemSpec> Items;
        imaging::Status Status;
        std::vector<std::uint32_t> Unwritten;
    };
    // Type 3 holds two-byte shorts, so 3 bytes is not a whole count. Type 9 with 6 bytes and type
    // 0 are refused as well. An id above 0xFFFF does not fit a 16-bit tag and gives GenericError
    // instead of InvalidParameter.
    const Row rows[] = {
        {"UnknownType", {{700, 42, Bytes{1}}}, imaging::Status::InvalidParameter, {700}},
        {"LengthNotWholeShorts", {{274, 3, Bytes{1, 0, 0}}}, imaging::Status::InvalidParameter, {274}},
        {"TwoRefusedInListOrder",
         {{40000, 9, Bytes(6)}, {TagArtist, 2, Ascii("fine")}, {37510, 0, Bytes{}}},
         imaging::Status::InvalidParameter,
         {40000, 37510}},
        {"IdAboveTheTags",
         {{0x12345, 1, Bytes{1}}, {TagArtist, 2, Ascii("fine")}},
         imaging::Status::GenericError,
         {0x12345}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        test::TTempFolder folder;
        const Bytes original = SampleJpeg();
        const std::string file = folder.Write("photo.jpg", original);
        TVekImageInfo info(file);
        for (const test::TItemSpec& item : row.Items)
            info.SetPropertyItem(item.Id, item.Type, static_cast<std::uint32_t>(item.Value.size()), item.Value.data());
        EXPECT_FALSE(info.SaveToFile());
        EXPECT_EQ(info.GetSaveStatus(), row.Status);
        EXPECT_EQ(info.GetUnwrittenIds(), row.Unwritten);
        EXPECT_EQ(ReadAll(file), original);
        EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"photo.jpg"});

        // A new object on the same file saves an ordinary item, which shows that the failure left
        // nothing behind that blocks later saves.
        TVekImageInfo fresh(file);
        fresh.SetPropertyText(TagArtist, "Someone");
        EXPECT_TRUE(fresh.SaveToFile());
        EXPECT_TRUE(fresh.GetUnwrittenIds().empty());
    }
}

// A PNG's bytes under a .jpg name are not rewritten as JPEG, even though the content itself loads.
TEST(ImageInfoSaveJpeg, ContentOfAnotherFormatIsNotRewrittenUnderItsName)
{
    test::TTempFolder folder;
    const Bytes png = SamplePng();
    const std::string file = folder.Write("mislabelled.jpg", png);
    TVekImageInfo info(file);
    ASSERT_EQ(info.GetLoadStatus(), imaging::Status::Ok);
    info.SetPropertyText(TagArtist, "Someone");
    EXPECT_FALSE(info.SaveToFile());
    EXPECT_EQ(ReadAll(file), png);
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"mislabelled.jpg"});
}

// ---- images listed from a folder ----------------------------------------------------------------------------

// A camera JPEG whose maker note and thumbnail are too long to be kept for a list: a listed image leaves them in
// the file until they are asked for.
class ImageInfoListed : public ::testing::TestWithParam<bool> {
protected:
    static Bytes CameraJpeg(bool bigEndian, std::size_t makerNoteSize)
    {
        fx::TiffBytes exif = fx::CameraExif(bigEndian, makerNoteSize);
        // The comment is an ASCII code plus 600 bytes and the thumbnail scan is 900 bytes, so the
        // listing has several long values left in the file.
        exif.Undefined(fx::Dir::Exif, TagUserComment, Concat(test::Raw(std::string("ASCII\0\0\0", 8)), Bytes(600, 'c')))
            .Thumbnail(fx::JpegBytes().Frame(16, 12).ScanData(Bytes(900, 1)).Build());
        return fx::JpegBytes().Exif(exif.Build()).Frame(8, 8).Build();
    }
    static TVekImageInfo Listed(const std::string& file)
    {
        // Passing the size on disk opens the image in the listed mode, which leaves long values in
        // the file until they are asked for.
        return TVekImageInfo(file, static_cast<std::int64_t>(std::filesystem::file_size(file)));
    }
    // Every item of the image: id, type and value bytes.
    static std::vector<std::tuple<std::uint32_t, std::uint16_t, Bytes>> Items(const TVekImageInfo& info)
    {
        std::vector<std::tuple<std::uint32_t, std::uint16_t, Bytes>> items;
        // Items starts after the pseudo-properties, so only real metadata is listed. Calling
        // GetPropertyItem loads any value still left in the file.
        for (int i = PseudoPropertyCount; i < info.GetPropertyCount(); ++i) {
            TPropertyItem item;
            info.GetPropertyItem(i, item);
            items.emplace_back(item.id, item.type, Bytes(item.value, item.value + item.length));
        }
        return items;
    }

    test::TTempFolder FFolder;
    // The parameter chooses the byte order, and the maker note is 2000 bytes long.
    const std::string FFile = FFolder.Write("camera.jpg", CameraJpeg(GetParam(), 2000));
};

TEST_P(ImageInfoListed, ShowsEveryTextWithoutTheLongValuesAndHandsOutEveryItemWhole)
{
    test::TPinnedSettings settings;
    const TVekImageInfo whole(FFile);
    const TVekImageInfo listed = Listed(FFile);
    ASSERT_EQ(listed.GetLoadStatus(), imaging::Status::Ok);
    // The test is meaningless unless something really was left in the file, so this is checked
    // first.
    ASSERT_TRUE(listed.GetMetadata().HasDeferredValues());
    ASSERT_EQ(listed.GetPropertyCount(), whole.GetPropertyCount());
    for (int i = 0; i < whole.GetPropertyCount(); ++i)
        EXPECT_EQ(listed.GetPropertyId(i), whole.GetPropertyId(i));
    for (const TEXIFPropertyInfo& row : DefaultEXIFProperties()) {
        SCOPED_TRACE(row.Caption);
        EXPECT_EQ(listed.HasProperty(row.Id), whole.HasProperty(row.Id));
        EXPECT_EQ(listed.GetPropertyText(row.Id), whole.GetPropertyText(row.Id));
    }
    // Showing the comment reads its value from the file, yet other long values stay deferred.
    EXPECT_EQ(listed.GetPropertyText(TagUserComment), std::string(600, 'c')) << "a shown value is always read";
    EXPECT_TRUE(listed.GetMetadata().HasDeferredValues()) << "the texts needed no value left in the file";

    // Reading every item forces each deferred value to load, so afterwards nothing is left in the
    // file.
    EXPECT_EQ(Items(listed), Items(whole));
    EXPECT_FALSE(listed.GetMetadata().HasDeferredValues());
}

// A save from a listed image writes the values still in the file as well as the edited ones. Every
// old item must appear unchanged in the saved file.
TEST_P(ImageInfoListed, ASaveKeepsTheValuesLeftInTheFile)
{
    const auto before = imaging::Image::FromFile(FFile);
    TVekImageInfo listed = Listed(FFile);
    listed.SetPropertyText(TagArtist, "Someone");
    ASSERT_TRUE(listed.SaveToFile());
    const auto saved = imaging::Image::FromFile(FFile);
    const auto& items = saved->GetAllPropertyItems();
    for (const imaging::PropertyItem& old : before->GetAllPropertyItems()) {
        SCOPED_TRACE(old.Id);
        EXPECT_NE(std::find(items.begin(), items.end(), old), items.end());
    }
    imaging::PropertyItem item;
    ASSERT_EQ(saved->GetPropertyItem(TagArtist, item), imaging::Status::Ok);
    EXPECT_EQ(item.Value, Ascii("Someone"));
}

TEST_P(ImageInfoListed, AFileChangedSinceTheListIsNeitherReadNorSaved)
{
    TVekImageInfo listed = Listed(FFile);
    // The maker note's index is taken before the file changes, so the item can be asked for after
    // the change.
    const int makerNote = listed.GetMetadata().IndexOf(0x927C);
    ASSERT_GE(makerNote, 0);
    // Another version of the file: the same items, a longer maker note.
    const Bytes changed = CameraJpeg(GetParam(), 3000);
    FFolder.Write("camera.jpg", changed);

    // The file now differs from the one listed, so a deferred value cannot be read and both access
    // paths throw EReadError.
    EXPECT_THROW((void)listed.GetMetadata().GetItem(makerNote), toolkit::EReadError);
    EXPECT_THROW((void)listed.GetMetadata().Find(0x927C), toolkit::EReadError);
    // Values already held in memory are still shown after the file changes.
    EXPECT_EQ(listed.GetPropertyText(TagMake), "Ovrel") << "the values kept are still shown";
    listed.SetPropertyText(TagArtist, "Someone");
    EXPECT_FALSE(listed.SaveToFile());
    // The save is refused with WrongState and the changed file is left exactly as written.
    EXPECT_EQ(listed.GetSaveStatus(), imaging::Status::WrongState);
    EXPECT_EQ(ReadAll(FFile), changed);
    EXPECT_EQ(NamesIn(FFolder.Path()), std::vector<std::string>{"camera.jpg"});
}

TEST_P(ImageInfoListed, ItemsSetOrSwappedInTakeNoValueFromTheFile)
{
    TVekImageInfo listed = Listed(FFile);
    const int makerNote = listed.GetMetadata().IndexOf(0x927C);
    // Setting the maker note gives it a 3-byte value of its own, so it no longer depends on the
    // file.
    listed.SetPropertyItem(0x927C, imaging::PropertyTagTypeUndefined, 3, "new");
    // The note has a value of its own now; the thumbnail is still in the file.
    EXPECT_EQ(listed.GetMetadata().GetItem(makerNote).Bytes().size(), 3u);
    EXPECT_TRUE(listed.GetMetadata().HasDeferredValues());

    TVekImageMetadata other;
    other.SetString(TagArtist, "Imported");
    // The swap moves the deferred state along with the items: the listed image now holds only
    // "Imported", and the swapped-out metadata holds the values still in the file.
    listed.GetMetadata().Swap(other);
    EXPECT_FALSE(listed.GetMetadata().HasDeferredValues());
    EXPECT_TRUE(other.HasDeferredValues());
    // The file is changed after the swap. The save still succeeds because the list being saved has
    // nothing left to read from the file.
    FFolder.Write("camera.jpg", CameraJpeg(GetParam(), 10));
    EXPECT_TRUE(listed.SaveToFile()) << "nothing is missing from the list being saved";
    // What was swapped out still knows the file it came from, and that it changed.
    EXPECT_THROW((void)other.Find(imaging::PropertyTagThumbnailData), toolkit::EReadError);
}

// Each test runs once per byte order and is named after it.
INSTANTIATE_TEST_SUITE_P(ByteOrders, ImageInfoListed, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "BigEndian" : "LittleEndian"); });

TEST(MimeTypeOfFileName, KnownExtensionsAnyCase)
{
    struct Row {
        const char* Name;
        const char* Expected;
    };
    // Only the final path component's extension counts, in any letter case: "dir.png/a.PNG" is
    // PNG, while "dir.jpg/noext" and a bare name give an empty type.
    const Row rows[] = {
        {"a.jpg", "image/jpeg"},  {"a.JPEG", "image/jpeg"},       {"a.Jpe", "image/jpeg"}, {"a.tif", "image/tiff"},
        {"a.TIFF", "image/tiff"}, {"dir.png/a.PNG", "image/png"}, {"noextension", ""},     {"dir.jpg/noext", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MimeTypeOfFileName(row.Name), row.Expected) << row.Name;
}

}  // namespace
}  // namespace ovrel::core
