/*
 * Tests Image as a whole: opening from files and memory, its property item list, and saves that
 * rewrite the metadata of a file. Images are opened with Image::FromFile or Image::FromMemory,
 * changed with SetPropertyItem and RemovePropertyItem, then written with Save to another name or
 * with SaveReplacing. SaveReplacing, as these tests show, works through a temporary file named
 * after the target plus ".ExifTemp" and refuses a file that changed after it was opened. Most save
 * tests check that a failure leaves the original bytes, permissions and folder as they were. The
 * last tests cover the encoder list, content types by extension and status texts.
 */
#include "imaging/Builders.h"
#include "imaging/PixelBuilders.h"
#include "imaging/TestSupport.h"
#include "platform/imaging/Image.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace ovrel::imaging {
namespace {

using namespace fixtures;

// A 2 x 1 24-bit bottom-up BMP.
Bytes SmallBmp()
{
    // All fields are little-endian. The file size 62 is the 14-byte file header, plus the 40-byte
    // info header, plus 8 bytes of pixels.
    Bytes b = {'B',  'M',  62, 0, 0,    0,    0, 0, 0, 0, 54, 0, 0, 0,  // file header: size 62, pixels at 54
               40,   0,    0,  0, 2,    0,    0, 0, 1, 0, 0,  0,  // info header: width 2, height 1
               1,    0,    24, 0, 0,    0,    0, 0, 8, 0, 0,  0,  // one plane, 24 bits, no compression
               0x13, 0x0B, 0,  0, 0x13, 0x0B, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0};
    // Two 3-byte pixels make a 6-byte row, padded to 8 so that the row is a multiple of four
    // bytes; this matches the image size of 8 given in the info header.
    Append(b, {255, 0, 0, 0, 255, 0, 0, 0});  // two pixels and row padding
    return b;
}

TEST(ImageOpen, RecognisesTheContentWhateverTheName)
{
    TempDir dir;
    const struct {
        const char* name;
        Bytes bytes;
        GUID format;
    } rows[] = {
        {"really-a-jpeg.png", JpegBytes().Frame(8, 8).Build(), ImageFormatJPEG},
        {"really-a-tiff.jpg", RgbTiff(2, 2, true).Build(), ImageFormatTIFF},
        {"no-extension", SmallBmp(), ImageFormatBMP},
    };
    // The format must come from the bytes, not from the extension, while GetFileName returns the
    // path exactly as it was given.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(dir.File(row.name), row.bytes);
        const auto image = Image::FromFile(dir.File(row.name));
        EXPECT_EQ(image->GetLastStatus(), Status::Ok);
        EXPECT_EQ(image->GetRawFormat(), row.format);
        EXPECT_EQ(image->GetFileName(), dir.File(row.name));
    }
}

TEST(ImageOpen, ReportsTheByteOrderOfTheExifStructureThatASaveKeeps)
{
    TempDir dir;
    const auto block = [](bool big) { return TiffBytes(big).Ascii(Dir::Ifd0, 0x010F, "Maker").Build(); };
    Bytes damaged = {'M', 'M', 0, 42, 0xFF, 0xFF, 0xFF, 0xFF};  // IFD0 past the end: no block to keep
    const struct {
        const char* name;
        Bytes bytes;
        bool bigEndian;
    } rows[] = {
        {"little.jpg", JpegBytes().Exif(block(false)).Frame(8, 8).Build(), false},
        {"big.jpg", JpegBytes().Exif(block(true)).Frame(8, 8).Build(), true},
        {"plain.jpg", JpegBytes().Frame(8, 8).Build(), false},
        {"damaged.jpg", JpegBytes().Exif(damaged).Frame(8, 8).Build(), false},
        {"big.tif", RgbTiff(2, 2, true).Build(), true},
        {"little.tif", RgbTiff(2, 2, false).Build(), false},
        {"big.png",
         pixelfixtures::SmallRgbPng()
             .Chunk("eXIf", block(true))
             .Pixels(pixelfixtures::SmallRgbPixels(), 6)
             .End()
             .Build(),
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(dir.File(row.name), row.bytes);
        const auto image = Image::FromFile(dir.File(row.name));
        ASSERT_EQ(image->GetLastStatus(), Status::Ok);
        EXPECT_EQ(image->IsMetadataBigEndian(), row.bigEndian);
    }

    // A save writes the order it reported: the existing block's, or little-endian for a new one.
    for (const char* name : {"big.jpg", "plain.jpg"}) {
        SCOPED_TRACE(name);
        const auto image = Image::FromFile(dir.File(name));
        // Setting an item gives the save something to write; for plain.jpg this means building a
        // new block.
        ASSERT_EQ(image->SetPropertyItem({0x013B, PropertyTagTypeASCII, {'A', 0}}), Status::Ok);
        ASSERT_EQ(image->SaveReplacing(dir.File(name), CodecJPEG), Status::Ok);
        // The reopened file must report the same order the first image reported before saving.
        EXPECT_EQ(Image::FromFile(dir.File(name))->IsMetadataBigEndian(), image->IsMetadataBigEndian());
    }
}

TEST(ImageOpen, AFileThatCannotBeReadHasAStatusAndNoFacts)
{
    TempDir dir;
    WriteFile(dir.File("empty.jpg"), {});
    WriteFile(dir.File("text.jpg"), {'h', 'e', 'l', 'l', 'o'});
    std::filesystem::create_directory(dir.File("folder.jpg"));
    const struct {
        const char* name;
        Status status;
    } rows[] = {
        {"missing.jpg", Status::FileNotFound},
        {"empty.jpg", Status::UnknownImageFormat},
        {"text.jpg", Status::UnknownImageFormat},
        {"folder.jpg", Status::Win32Error},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // FromFile returns an image even when opening fails, with the failure kept in
        // GetLastStatus. The rows cover a file that is absent, one with zero bytes, one with bytes
        // that are not an image, and a directory.
        const auto image = Image::FromFile(dir.File(row.name));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetLastStatus(), row.status);
        // A failed image has no size, no items and an undefined format, and falls back to a
        // resolution of 96.
        EXPECT_EQ(image->GetWidth(), 0u);
        EXPECT_EQ(image->GetPropertyCount(), 0u);
        EXPECT_EQ(image->GetRawFormat(), ImageFormatUndefined);
        EXPECT_FLOAT_EQ(image->GetHorizontalResolution(), 96);
    }
}

// A camera JPEG with a 300-byte maker note and a thumbnail, opened whole and with a limit of 200 bytes (the
// quantisation tables take 128 bytes each).
class ImageValueLimit : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // The 300-byte maker note and a thumbnail with 200 bytes of scan data both exceed the
        // 200-byte limit. The 250-byte description exceeds it too, but it is listed in Needed,
        // which keeps it whatever its size.
        TiffBytes exif = CameraExif(GetParam(), 300);
        exif.Ascii(Dir::Ifd0, 0x010E, std::string(250, 'd'));  // ImageDescription, long but needed
        WriteFile(FName, JpegBytes()
                             .Exif(exif.Thumbnail(JpegBytes().Frame(16, 12).ScanData(Bytes(200, 1)).Build()).Build())
                             .Frame(8, 8)
                             .Build());
        FLimit.Largest = 200;
        FLimit.Needed = {0x010E, 0x9286};
    }
    TempDir FDir;
    std::string FName = FDir.File("camera.jpg");
    ValueLimit FLimit;
};

TEST_P(ImageValueLimit, ListsLongValuesWithoutTheirBytesAndNamesThem)
{
    const auto whole = Image::FromFile(FName);
    const auto limited = Image::FromFile(FName, FLimit);
    ASSERT_EQ(limited->GetLastStatus(), Status::Ok);
    const auto& all = whole->GetAllPropertyItems();
    const auto& listed = limited->GetAllPropertyItems();
    // The limited image lists the same ids in the same order; only the bytes of long values are
    // left out.
    ASSERT_EQ(Ids(listed), Ids(all));
    std::vector<DeferredValue> expected;
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].Id);
        EXPECT_EQ(listed[i].Type, all[i].Type);
        // A value over 200 bytes that is not needed is listed with an empty value and recorded as
        // {index, length} in the deferred list.
        if (all[i].Value.size() > 200 && all[i].Id != 0x010E) {
            expected.push_back({static_cast<std::uint32_t>(i), all[i].Length()});
            EXPECT_TRUE(listed[i].Value.empty());
        } else {
            EXPECT_EQ(listed[i].Value, all[i].Value);
        }
    }
    // The maker note and the thumbnail's bytes, nothing else.
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_EQ(all[expected[0].Index].Id, 0x927Cu);
    EXPECT_EQ(all[expected[1].Index].Id, PropertyTagThumbnailData);
    EXPECT_EQ(limited->GetDeferredValues(), expected);
    EXPECT_TRUE(whole->GetDeferredValues().empty());
    // The source stamp describes the file rather than what was read from it, so it is the same for
    // both opens and its Size equals the file's size.
    EXPECT_EQ(limited->GetSourceStamp(), whole->GetSourceStamp());
    EXPECT_EQ(limited->GetSourceStamp().Size, std::filesystem::file_size(FName));
    // The thumbnail's facts come from its header all the same.
    PropertyItem width;
    // The thumbnail width still comes from the thumbnail's header, even though the thumbnail's
    // bytes were deferred.
    ASSERT_EQ(limited->GetPropertyItem(PropertyTagThumbnailWidth, width), Status::Ok);
    EXPECT_EQ(width.Value, Native<std::uint32_t>({16}));
}

TEST_P(ImageValueLimit, AnImageWithoutSomeValuesIsNeverSaved)
{
    const Bytes before = ReadFile(FName);
    const auto limited = Image::FromFile(FName, FLimit);
    // Both kinds of save give WrongState, and the checks below show that nothing was written.
    EXPECT_EQ(limited->SaveReplacing(FName, CodecJPEG), Status::WrongState);
    EXPECT_EQ(limited->Save(FDir.File("copy.jpg"), CodecJPEG), Status::WrongState);
    EXPECT_EQ(ReadFile(FName), before);
    EXPECT_FALSE(std::filesystem::exists(FDir.File("copy.jpg")));
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, ImageValueLimit, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "BigEndian" : "LittleEndian"); });

class ImageItems : public ::testing::Test {
protected:
    // A plain 8 x 8 JPEG starts with two items, 0x5090 and 0x5091, which the other comments
    // describe as 128-byte quantisation tables.
    std::unique_ptr<Image> FImage = Image::FromMemory(JpegBytes().Frame(8, 8).Build());
};

TEST_F(ImageItems, SetReplacesInPlaceOrAppends)
{
    ASSERT_EQ(FImage->SetPropertyItem(Ascii(0x010F, "A")), Status::Ok);
    // A new id is appended after the existing items.
    EXPECT_EQ(Ids(FImage->GetAllPropertyItems()), (std::vector<std::uint32_t>{0x5090, 0x5091, 0x010F}));
    ASSERT_EQ(FImage->SetPropertyItem({0x5090, PropertyTagTypeByte, {1, 2, 3}}), Status::Ok);
    // Setting an existing id replaces it in place, so the order stays the same.
    EXPECT_EQ(Ids(FImage->GetAllPropertyItems()), (std::vector<std::uint32_t>{0x5090, 0x5091, 0x010F}));
    PropertyItem item;
    ASSERT_EQ(FImage->GetPropertyItem(0x5090, item), Status::Ok);
    EXPECT_EQ(item, (PropertyItem{0x5090, PropertyTagTypeByte, {1, 2, 3}}));
    EXPECT_EQ(FImage->GetPropertyItem(0x0110, item), Status::PropertyNotFound);
}

TEST_F(ImageItems, SetRefusesAValueThatIsNotWholeElements)
{
    // The rows are 3 bytes of shorts, 12 bytes of 8-byte rationals, type 0 and type 42; none of
    // them is a whole number of elements of a known type.
    const PropertyItem rows[] = {
        {0x0100, PropertyTagTypeShort, {1, 2, 3}},
        {0x0100, PropertyTagTypeRational, Bytes(12)},
        {0x0100, 0, {1}},
        {0x0100, 42, {1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Type);
        EXPECT_EQ(FImage->SetPropertyItem(row), Status::InvalidParameter);
    }
    // The count stays at the two starting items, so no refused item was stored.
    EXPECT_EQ(FImage->GetPropertyCount(), 2u);
}

TEST_F(ImageItems, DuplicateIdsSurviveApplyingTheListBack)
{
    // An image may list one id twice (GPS and interoperability index); setting its own items back
    // must not fold them into one.
    auto image = Image::FromMemory(JpegBytes().Exif(CameraExif(false).Build()).Frame(8, 8).Build());
    const auto items = image->GetAllPropertyItems();
    for (const auto& item : items)
        ASSERT_EQ(image->SetPropertyItem(item), Status::Ok);
    // Setting each item back must leave the list equal, with both items of the shared id kept.
    EXPECT_EQ(image->GetAllPropertyItems(), items);
    ASSERT_EQ(image->SetPropertyItem(Ascii(0x0001, "R03")), Status::Ok);  // the last of the id is replaced
    PropertyItem item;
    ASSERT_EQ(image->GetPropertyItem(0x0001, item), Status::Ok);
    EXPECT_EQ(item, Ascii(0x0001, "R03"));
    // The count does not change, so "R03" took the place of one item rather than being added.
    EXPECT_EQ(image->GetPropertyCount(), items.size());
}

TEST_F(ImageItems, GpsAndInteroperabilityItemsOfOneIdAreEntriesOfTheirOwn)
{
    // "N" is appended at index 2 and "R98" at index 3. "S" then replaces "N" and "THM" replaces
    // "R98", so each new value replaces the item of its own shape and not simply the first one
    // with that id. Both 0x0002 items are appended, giving 2 + 4 = 6.
    ASSERT_EQ(FImage->SetPropertyItem(Ascii(0x0001, "N")), Status::Ok);  // GPS latitude reference
    ASSERT_EQ(FImage->SetPropertyItem(Ascii(0x0001, "R98")), Status::Ok);  // interoperability index
    ASSERT_EQ(FImage->SetPropertyItem(Ascii(0x0001, "S")), Status::Ok);  // replaces the reference
    ASSERT_EQ(FImage->SetPropertyItem({0x0002, PropertyTagTypeUndefined, {'0', '1', '0', '0'}}), Status::Ok);
    ASSERT_EQ(FImage->SetPropertyItem({0x0002, PropertyTagTypeRational, Native<std::uint32_t>({1, 1, 2, 1, 3, 1})}),
              Status::Ok);
    ASSERT_EQ(FImage->SetPropertyItem(Ascii(0x0001, "THM")), Status::Ok);  // replaces the index
    const auto& items = FImage->GetAllPropertyItems();
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[2], Ascii(0x0001, "S"));
    EXPECT_EQ(items[3], Ascii(0x0001, "THM"));
    EXPECT_EQ(items[4].Type, PropertyTagTypeUndefined);
    EXPECT_EQ(items[5].Type, PropertyTagTypeRational);
}

TEST_F(ImageItems, RemoveTakesOneItemOfTheId)
{
    // Removing by id takes one item, and a second removal of the same id finds none.
    ASSERT_EQ(FImage->RemovePropertyItem(0x5090), Status::Ok);
    EXPECT_EQ(Ids(FImage->GetAllPropertyItems()), std::vector<std::uint32_t>{0x5091});
    EXPECT_EQ(FImage->RemovePropertyItem(0x5090), Status::PropertyNotFound);
    // The size now counts only the one remaining 128-byte table, plus 16.
    EXPECT_EQ(FImage->GetPropertySize(), 16u + 128u);
}

class ImageSaveFailure : public ::testing::Test {
protected:
    // SetUp writes a camera JPEG, opens it and changes Make, so that every save in these tests has
    // something to write.
    void SetUp() override
    {
        FName = FDir.File("photo.jpg");
        FOriginal = JpegBytes().Exif(CameraExif(false).Build()).Frame(16, 16).Build();
        WriteFile(FName, FOriginal);
        FImage = Image::FromFile(FName);
        ASSERT_EQ(FImage->SetPropertyItem(Ascii(0x010F, "Changed")), Status::Ok);
    }
    // After a failed save the file must be byte for byte the original, and no temporary file may
    // be left behind.
    void ExpectUntouched()
    {
        EXPECT_EQ(ReadFile(FName), FOriginal);
        EXPECT_FALSE(std::filesystem::exists(FName + ".ExifTemp"));
    }
    TempDir FDir;
    std::string FName;
    Bytes FOriginal;
    std::unique_ptr<Image> FImage;
};

TEST_F(ImageSaveFailure, AnEncoderOfAnotherFormatIsNotUsed)
{
    // Encoders of other formats are refused with InvalidParameter, while a GUID that matches no
    // encoder gives FileNotFound.
    for (const GUID& codec : {CodecPNG, CodecTIFF, CodecBMP, CodecGIF}) {
        EXPECT_EQ(FImage->SaveReplacing(FName, codec), Status::InvalidParameter);
        ExpectUntouched();
    }
    EXPECT_EQ(FImage->SaveReplacing(FName, MakeCodecGuid(0x12345678)), Status::FileNotFound);
    ExpectUntouched();
}

TEST_F(ImageSaveFailure, ATemporaryFileThatCannotBeWrittenLeavesTheOriginal)
{
    std::filesystem::create_directory(FName + ".ExifTemp");  // in the way, and not ours to remove
    EXPECT_NE(FImage->SaveReplacing(FName, CodecJPEG), Status::Ok);
    EXPECT_EQ(ReadFile(FName), FOriginal);
    // The directory in the way is still there after the failed save.
    EXPECT_TRUE(std::filesystem::is_directory(FName + ".ExifTemp"));
}

// What a save finds at its temporary file's name: a regular file left by a killed save goes, through no link
// of it; anything else stays, and the save fails without touching what it points at.
TEST(ImageSaveTemporary, AStaleFileGoesAndAnythingElseOfItsNameIsLeftAlone)
{
    enum class Kind { Stale, HardLink, Symlink, DanglingSymlink };
    const struct {
        const char* Name;
        Kind What;
        bool Saves;
    } rows[] = {
        {"Stale", Kind::Stale, true},
        {"HardLinkToAnotherFile", Kind::HardLink, true},
        {"SymlinkToAnotherFile", Kind::Symlink, false},
        {"DanglingSymlink", Kind::DanglingSymlink, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TempDir dir;
        const std::string name = dir.File("photo.jpg");
        const std::string temp = name + ".ExifTemp";
        const std::string other = dir.File("other.txt");
        const Bytes original = JpegBytes().Exif(CameraExif(false).Build()).Frame(16, 16).Build();
        const Bytes otherBytes = {'k', 'e', 'e', 'p'};
        WriteFile(name, original);
        // Each row puts something different at the temporary name before the save runs.
        switch (row.What) {
        case Kind::Stale: WriteFile(temp, JpegBytes().Frame(8, 8).Build()); break;
        case Kind::HardLink:
            WriteFile(other, otherBytes);
            std::filesystem::create_hard_link(other, temp);
            break;
        case Kind::Symlink:
            WriteFile(other, otherBytes);
            std::filesystem::create_symlink(other, temp);
            break;
        case Kind::DanglingSymlink: std::filesystem::create_symlink(dir.File("nowhere"), temp); break;
        }
        auto image = Image::FromFile(name);
        ASSERT_EQ(image->SetPropertyItem(Ascii(0x010F, "Changed")), Status::Ok);
        const Status status = image->SaveReplacing(name, CodecJPEG);
        // A linked file's contents must be unchanged: the save may remove the link, but it must
        // never write through it.
        if (row.What == Kind::HardLink || row.What == Kind::Symlink) {
            EXPECT_EQ(ReadFile(other), otherBytes);
        }
        if (row.Saves) {
            EXPECT_EQ(status, Status::Ok);
            // symlink_status also sees a dangling link, so this shows that the temporary name is
            // gone altogether.
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temp)));
            EXPECT_EQ(*ItemOf(Image::FromFile(name)->GetAllPropertyItems(), 0x010F), Ascii(0x010F, "Changed"));
        } else {
            EXPECT_NE(status, Status::Ok);
            EXPECT_TRUE(std::filesystem::is_symlink(temp));
            EXPECT_EQ(ReadFile(name), original);
            // The save must not have created the file that the dangling link points at.
            EXPECT_FALSE(std::filesystem::exists(dir.File("nowhere")));
        }
    }
}

TEST_F(ImageSaveFailure, AnUnwritableFolderLeavesTheOriginal)
{
    // Read and execute only, so no new entry can be made in the folder, which includes the
    // temporary file.
    std::filesystem::permissions(FDir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::string result = testsupport::AsUnprivilegedUser(
        {FDir.Path(), FName}, [&] { return StatusText(FImage->SaveReplacing(FName, CodecJPEG)); });
    // Write access is restored before the checks, so the folder is writable again whatever they
    // find.
    std::filesystem::permissions(FDir.Path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(result, StatusText(Status::AccessDenied));
    ExpectUntouched();
}

TEST_F(ImageSaveFailure, AReadOnlyFileInAWritableFolderIsLeftAsItWas)
{
    const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read;
    std::filesystem::permissions(FName, readOnly);
    // Both kinds of save target the same read-only file, and each must give AccessDenied.
    const std::string result = testsupport::AsUnprivilegedUser({FDir.Path(), FName}, [&] {
        return StatusText(FImage->SaveReplacing(FName, CodecJPEG)) + ", " + StatusText(FImage->Save(FName, CodecJPEG));
    });
    EXPECT_EQ(result, StatusText(Status::AccessDenied) + ", " + StatusText(Status::AccessDenied));
    ExpectUntouched();
    // The file's mode must also be unchanged, not only its bytes.
    EXPECT_EQ(std::filesystem::status(FName).permissions(), readOnly);
}

TEST_F(ImageSaveFailure, AFolderThatDoesNotExistGivesAStatus)
{
    // Both kinds of save give FileNotFound for a missing folder and leave the source untouched.
    EXPECT_EQ(FImage->Save(FDir.File("no/such/folder.jpg"), CodecJPEG), Status::FileNotFound);
    EXPECT_EQ(FImage->SaveReplacing(FDir.File("no/such/folder.jpg"), CodecJPEG), Status::FileNotFound);
    ExpectUntouched();
}

TEST_F(ImageSaveFailure, AFileChangedSinceOpeningIsNotOverwritten)
{
    const Bytes other = JpegBytes().Frame(8, 8).Build();
    // Overwriting the file after it was opened changes what the image's source stamp describes.
    WriteFile(FName, other);
    EXPECT_EQ(FImage->SaveReplacing(FName, CodecJPEG), Status::WrongState);
    // SaveReplacing refuses with WrongState and leaves the newer contents in place.
    EXPECT_EQ(ReadFile(FName), other);
}

TEST_F(ImageSaveFailure, ItemsThatCannotBeStoredFailTheReadBackCheck)
{
    // An id above 16 bits cannot become an entry, so the check that reads the written file back
    // fails the save.
    ASSERT_EQ(FImage->SetPropertyItem({0x00123456, PropertyTagTypeByte, {1}}), Status::Ok);  // not a tag
    EXPECT_EQ(FImage->SaveReplacing(FName, CodecJPEG), Status::GenericError);
    ExpectUntouched();
}

TEST_F(ImageSaveFailure, TheItemsTheWrittenFileCouldNotHoldAreNamed)
{
    // Among items that are stored: an id above the tags, and a thumbnail id without a tag of the first IFD.
    ASSERT_EQ(FImage->SetPropertyItem({0x00123456, PropertyTagTypeByte, {1}}), Status::Ok);
    ASSERT_EQ(FImage->SetPropertyItem(Ascii(0x013B, "Artist")), Status::Ok);
    ASSERT_EQ(FImage->SetPropertyItem({0x50FF, PropertyTagTypeShort, {1, 0}}), Status::Ok);
    // The list is filled first to show that the save replaces its contents rather than appending
    // to them.
    std::vector<std::uint32_t> unwritten = {1, 2, 3};
    EXPECT_EQ(FImage->SaveReplacing(FName, CodecJPEG, &unwritten), Status::GenericError);
    // 0x013B was written, so it is not named; the two items that could not be held are named in
    // the order they were set.
    EXPECT_EQ(unwritten, (std::vector<std::uint32_t>{0x00123456, 0x50FF}));
    ExpectUntouched();

    ASSERT_EQ(FImage->RemovePropertyItem(0x00123456), Status::Ok);
    ASSERT_EQ(FImage->RemovePropertyItem(0x50FF), Status::Ok);
    // Once the unstorable items are gone the save succeeds, and the list comes back empty.
    EXPECT_EQ(FImage->SaveReplacing(FName, CodecJPEG, &unwritten), Status::Ok);
    EXPECT_TRUE(unwritten.empty());
}

TEST(ImageSave, BmpAndGifHoldNoItemsAndChangeNothing)
{
    TempDir dir;
    const std::string name = dir.File("small.bmp");
    WriteFile(name, SmallBmp());
    const auto image = Image::FromFile(name);
    ASSERT_EQ(image->GetLastStatus(), Status::Ok);
    // A BMP save gives PropertyNotSupported, and using another format's encoder gives
    // InvalidParameter.
    EXPECT_EQ(image->SaveReplacing(name, CodecBMP), Status::PropertyNotSupported);
    EXPECT_EQ(image->SaveReplacing(name, CodecJPEG), Status::InvalidParameter);
    EXPECT_EQ(ReadFile(name), SmallBmp());
    // The folder holds only the source afterwards, so no temporary file was left.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"small.bmp"});
}

TEST(ImageSave, KeepsThePermissionsOfTheReplacedFile)
{
    TempDir dir;
    const std::string name = dir.File("photo.jpg");
    WriteFile(name, JpegBytes().Frame(8, 8).Build());
    // An unusual mode is chosen so that keeping it can't happen by chance through the default mode
    // of a new file.
    std::filesystem::permissions(name, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    auto image = Image::FromFile(name);
    ASSERT_EQ(image->SetPropertyItem(Ascii(0x0131, "Software")), Status::Ok);
    ASSERT_EQ(image->SaveReplacing(name, CodecJPEG), Status::Ok);
    EXPECT_EQ(std::filesystem::status(name).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read);
}

TEST(ImageSave, SaveWritesAnotherFileAndLeavesTheSource)
{
    TempDir dir;
    const Bytes original = JpegBytes().Frame(8, 8).Build();
    WriteFile(dir.File("a.jpg"), original);
    auto image = Image::FromFile(dir.File("a.jpg"));
    ASSERT_EQ(image->SetPropertyItem(Ascii(0x0131, "Software")), Status::Ok);
    ASSERT_EQ(image->Save(dir.File("b.jpg"), CodecJPEG), Status::Ok);
    // Save writes only the new file; the source keeps its bytes, and b.jpg reads back with the new
    // item.
    EXPECT_EQ(ReadFile(dir.File("a.jpg")), original);
    EXPECT_EQ(*ItemOf(Image::FromFile(dir.File("b.jpg"))->GetAllPropertyItems(), 0x0131), Ascii(0x0131, "Software"));
}

TEST(ImageEncoders, ListTheFiveBuiltInCodecsWithDistinctMimeTypes)
{
    const auto& encoders = GetImageEncoders();
    // The encoders must come in this order, with JPEG at index 1.
    const std::vector<std::string> mimes = {"image/bmp", "image/jpeg", "image/gif", "image/tiff", "image/png"};
    ASSERT_EQ(encoders.size(), mimes.size());
    for (std::size_t i = 0; i < mimes.size(); ++i)
        EXPECT_EQ(encoders[i].MimeType, mimes[i]);
    EXPECT_EQ(encoders[1].Clsid, CodecJPEG);
    EXPECT_EQ(encoders[1].FormatID, ImageFormatJPEG);
}

TEST(ContentType, BuiltInExtensionsIgnoreCaseAndOthersAskTheResolver)
{
    // With no resolver only the built-in extensions have types. Their case is ignored, and .bmp
    // and an empty extension give an empty string.
    SetContentTypeResolver(nullptr);
    const struct {
        const char* ext;
        const char* type;
    } rows[] = {{".jpg", "image/jpeg"},  {".JPEG", "image/jpeg"}, {".Jpe", "image/jpeg"}, {".tif", "image/tiff"},
                {".TIFF", "image/tiff"}, {".png", "image/png"},   {".bmp", ""},           {"", ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ext);
        EXPECT_EQ(ContentTypeOfExtension(row.ext), row.type);
    }
    SetContentTypeResolver(
        [](std::string_view ext) { return ext == ".webp" ? std::string("image/webp") : std::string(); });
    EXPECT_EQ(ContentTypeOfExtension(".webp"), "image/webp");
    // .jpg keeps its built-in type even though the resolver gives an empty string for it.
    EXPECT_EQ(ContentTypeOfExtension(".jpg"), "image/jpeg");
    // A resolver that throws gives an empty type rather than passing the exception on.
    SetContentTypeResolver([](std::string_view) -> std::string { throw std::runtime_error("no database"); });
    EXPECT_EQ(ContentTypeOfExtension(".webp"), "");
    // The resolver is cleared again so that later tests run without it.
    SetContentTypeResolver(nullptr);
}

TEST(StatusText, EveryStatusHasItsOwnText)
{
    std::set<std::string> texts;
    // Every status from 0 through ProfileNotFound is checked; the set has as many texts as there
    // are statuses, so no two statuses share a text.
    for (int s = 0; s <= static_cast<int>(Status::ProfileNotFound); ++s)
        texts.insert(StatusText(static_cast<Status>(s)));
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(Status::ProfileNotFound) + 1);
    EXPECT_EQ(StatusText(Status::Ok), "Ok");
}

}  // namespace
}  // namespace ovrel::imaging
