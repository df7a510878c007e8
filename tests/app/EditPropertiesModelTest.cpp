/*
 * Tests of the edit-properties model without any form: the catalogue of editable rows and their
 * layout, the values a selection shares, typed edits, undo, date changes and the write to disk.
 * Every case calls in the same order: BuildRows, then SetImages, then FillCommonValues, and only
 * after that EditChanged, Undo or ApplyDateChange, with Write last. Write returns whether anything
 * was written and which files failed. The images are real JPEGs in a temporary folder, and each
 * check reads them back through a fresh TVekImageInfo, so it sees what a new read of the file
 * gives rather than the model's own copy. The locale and clock are pinned where the expected field
 * texts depend on them.
 */
#include "app/EditPropertiesModel.h"

#include "AppTestSupport.h"
#include "toolkit/DateUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ovrel::app {
namespace {

using core::TVekImageInfo;
using imaging::fixtures::Dir;
using test::Bytes;
using test::JpegWith;
using test::ReadFile;
using toolkit::EncodeDateTime;
using toolkit::EncodeTime;

// EXIF tag numbers of the rows these tests touch; a row is found from its tag through IndexOfId.
constexpr std::uint32_t TagArtist = 315;
constexpr std::uint32_t TagTitle = 800;
constexpr std::uint32_t TagDateTime = 306;
constexpr std::uint32_t TagDateTimeOriginal = 36867;

TEST(EditPropertiesRows, AreTheEditableCatalogueRowsWithDateButtonsOnTheThreeDates)
{
    TEditPropertiesModel model;
    model.BuildRows();
    // The rows in their expected order. Only 306, 36867 and 36868 are date rows, and only those
    // get a date button.
    const std::vector<std::uint32_t> ids = {272, 271, 800, 315, 33432, 270, 37510, 306, 36867, 36868};
    ASSERT_EQ(model.GetRowCount(), static_cast<int>(ids.size()));
    for (int i = 0; i < model.GetRowCount(); ++i) {
        const TEditRow& row = model.GetRow(i);
        SCOPED_TRACE(row.Caption);
        EXPECT_EQ(row.Id, ids[static_cast<std::size_t>(i)]);
        EXPECT_EQ(row.Caption, core::FindEXIFProperty(row.Id)->Caption);
        const bool date = row.Id == 306 || row.Id == 36867 || row.Id == 36868;
        EXPECT_EQ(row.IsDate, date);
        // Rows stand 25 pixels apart from a top of 5, so row 3 has Top 80 and the last row, row 9,
        // has Top 230.
        EXPECT_EQ(row.Layout.Top, 25 * i + 5);
        EXPECT_EQ(row.Layout.LabelRight, 190);
        EXPECT_EQ(row.Layout.EditLeft, 200);
        // A date field is 30 pixels narrower so the date button fits at 353, 5 pixels after
        // 200+148=348. Every undo button is at 383, 5 pixels after a full field's right edge,
        // 200+178=378.
        EXPECT_EQ(row.Layout.EditWidth, date ? 148 : 178);
        EXPECT_EQ(row.Layout.DateButtonLeft, date ? 353 : -1);
        EXPECT_EQ(row.Layout.UndoLeft, 383);  // one column, after the first row's field
        EXPECT_FALSE(row.Changed);
    }
    // The last field's bottom, the bottom panel and a margin.
    EXPECT_EQ(model.ClientHeight(21, 40), 230 + 21 + 40 + 30);
    // The 230 in the line above is the last row's top; 21, 40 and 30 are the field, panel and
    // margin. A model without BuildRows has no rows and so gives no height.
    EXPECT_EQ(TEditPropertiesModel().ClientHeight(21, 40), std::nullopt);
    // There are ten rows, so index 10 is one past the end and throws EListError instead of reading
    // past the list.
    EXPECT_THROW((void)model.GetRow(10), toolkit::EListError);
}

// Three images in one folder: two selected that share an artist and differ in title, a third left out.
class EditPropertiesWrite : public ::testing::Test {
protected:
    // A fatal ASSERT in SetUp ends SetUp, and gtest then skips the test body.
    void SetUp() override
    {
        FFiles = {
            FFolder.Write("a.jpg", JpegWith({{Dir::Ifd0, TagArtist, "Ann"}, {Dir::Ifd0, TagTitle, "Sea"}})),
            FFolder.Write("b.jpg", JpegWith({{Dir::Ifd0, TagArtist, "Ann"}, {Dir::Ifd0, TagTitle, "Hill"}})),
        };
        for (const std::string& file : FFiles) {
            FImages.push_back(std::make_unique<TVekImageInfo>(file));
            // Each fixture file must load, or the shared values below would mean nothing.
            ASSERT_EQ(FImages.back()->GetLoadStatus(), imaging::Status::Ok);
        }
        // The same order of calls as in every case: rows, then the selection, then the shared
        // values that fill each row's Text.
        FModel.BuildRows();
        FModel.SetImages({FImages[0].get(), FImages[1].get()});
        FModel.FillCommonValues();
    }

    // The row index of a tag. Text returns the field text the model holds, which is not read from
    // the file.
    int Row(std::uint32_t id) const { return FModel.IndexOfId(id); }
    const std::string& Text(std::uint32_t id) const { return FModel.GetRow(Row(id)).Text; }
    // The value as a new read of the file gives it.
    static std::string OnDisk(const std::string& file, std::uint32_t id)
    {
        // A new TVekImageInfo reads the file again, so this returns what Write left on disk.
        return TVekImageInfo(file).GetPropertyText(id);
    }

    // Declared first, so the locale is set before the other members are built and is restored only
    // after they are destroyed.
    test::TPinnedLocale FLocale;
    test::TTempFolder FFolder;
    std::vector<std::string> FFiles;
    // The model holds raw pointers to these images. FModel is declared after them, so it is
    // destroyed first, before the images go.
    std::vector<std::unique_ptr<TVekImageInfo>> FImages;
    TEditPropertiesModel FModel;
};

TEST_F(EditPropertiesWrite, SharedValuesFillTheFieldsAndTypedTextReachesEveryImage)
{
    EXPECT_EQ(Text(TagArtist), "Ann");
    EXPECT_EQ(Text(TagTitle), "");  // the titles differ
    EXPECT_EQ(Text(272), "");  // neither has a model
    EXPECT_FALSE(FModel.HasChanges());

    // Only Title and the comment are edited. Artist is not touched, and the check below expects it
    // still to read "Ann" in both files.
    FModel.EditChanged(Row(TagTitle), "Coast");
    // Non-ASCII text in the comment row. The loop below expects it stored with the Undefined type
    // and not as ASCII.
    FModel.EditChanged(Row(core::TagUserComment), "Grüße");
    EXPECT_TRUE(FModel.GetRow(Row(TagTitle)).Changed);
    const TEditWriteResult result = FModel.Write();
    EXPECT_TRUE(result.Wrote);
    EXPECT_TRUE(result.FailedFiles.empty());
    // Each selected file must carry both new values and keep the value it already shared.
    for (const std::string& file : FFiles) {
        SCOPED_TRACE(file);
        EXPECT_EQ(OnDisk(file, TagTitle), "Coast");
        EXPECT_EQ(OnDisk(file, TagArtist), "Ann");
        EXPECT_EQ(OnDisk(file, core::TagUserComment), "Grüße");
        EXPECT_EQ(TVekImageInfo(file).GetMetadata().Find(core::TagUserComment)->type,
                  imaging::PropertyTagTypeUndefined);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FFolder.Path()), {}), 2) << "no temporary file";
}

TEST_F(EditPropertiesWrite, OkWithoutAChangeWritesAndSavesNothing)
{
    // Bytes of file a taken before the write, to prove it is left unchanged.
    const Bytes before = ReadFile(FFiles[0]);
    // Showing a value again is no change.
    FModel.EditChanged(Row(TagArtist), "Ann");
    // Typing the shared value back leaves no row changed, so Write reports nothing written and
    // file a keeps every byte.
    const TEditWriteResult result = FModel.Write();
    EXPECT_FALSE(result.Wrote);
    EXPECT_EQ(ReadFile(FFiles[0]), before);
}

TEST_F(EditPropertiesWrite, UndoRestoresTheSharedValueAndOkSkipsTheRow)
{
    // Two rows change; only Artist is undone, so only Title remains to be written.
    FModel.EditChanged(Row(TagArtist), "Bob");
    FModel.EditChanged(Row(TagTitle), "Coast");
    FModel.Undo(Row(TagArtist));
    EXPECT_EQ(Text(TagArtist), "Ann");
    EXPECT_FALSE(FModel.GetRow(Row(TagArtist)).Changed);
    // The field showing the restored value echoes it back: still unchanged.
    FModel.EditChanged(Row(TagArtist), "Ann");
    EXPECT_FALSE(FModel.GetRow(Row(TagArtist)).Changed);

    // ASSERT here because the per-file checks would pass on the old Artist values even if nothing
    // had been written.
    ASSERT_TRUE(FModel.Write().Wrote);
    for (const std::string& file : FFiles) {
        EXPECT_EQ(OnDisk(file, TagArtist), "Ann");
        EXPECT_EQ(OnDisk(file, TagTitle), "Coast");
    }
}

TEST_F(EditPropertiesWrite, AnEmptiedFieldIsWrittenAsAnEmptyText)
{
    // Emptying a field counts as a change from "Ann". The tag stays in each file with empty text:
    // HasProperty remains true.
    FModel.EditChanged(Row(TagArtist), "");
    ASSERT_TRUE(FModel.Write().Wrote);
    for (const std::string& file : FFiles) {
        const TVekImageInfo saved(file);
        EXPECT_TRUE(saved.HasProperty(TagArtist));
        EXPECT_EQ(saved.GetPropertyText(TagArtist), "");
    }
}

TEST_F(EditPropertiesWrite, AFileThatCannotBeSavedIsListedAndTheOthersAreSaved)
{
    FModel.EditChanged(Row(TagTitle), "Coast");
    // The file is replaced after the images were loaded. Saving a.jpg then fails, only its path is
    // listed, and b.jpg is still written.
    FFolder.WriteText("a.jpg", "no longer an image");
    const TEditWriteResult result = FModel.Write();
    EXPECT_EQ(result.FailedFiles, std::vector<std::string>{FFiles[0]});
    EXPECT_EQ(OnDisk(FFiles[1], TagTitle), "Coast");
    // FailedFilesMessage gives a fixed heading line followed by the paths. With one failure that
    // is the heading, a newline and the path.
    EXPECT_EQ(FailedFilesMessage(result.FailedFiles),
              "Some changes could not be written to these files:\n" + FFiles[0]);
}

// ---- dates ------------------------------------------------------------------------------------------------------

TEST(EditPropertiesComment, ShowsAUnicodeCommentInTheByteOrderOfEachImage)
{
    // "Привет" as UNICODE: no code unit holds a zero byte, so only each file's own order tells how to read it.
    const auto photo = [](bool bigEndian) {
        // The comment opens with the eight-byte marker including its trailing zero byte. The
        // explicit length keeps that zero, which a plain C string would cut off.
        Bytes comment = core::test::Raw(std::string_view("UNICODE\0", 8));
        // Each UTF-16 unit is stored high byte first in the big-endian file and low byte first in
        // the other. П is 0x041F, so it is stored as 04 1F or as 1F 04.
        for (const char16_t unit : std::u16string_view(u"\u041F\u0440\u0438\u0432\u0435\u0442")) {
            comment.push_back(static_cast<std::uint8_t>(bigEndian ? unit >> 8 : unit & 0xFF));
            comment.push_back(static_cast<std::uint8_t>(bigEndian ? unit & 0xFF : unit >> 8));
        }
        // TiffBytes(bigEndian) sets the TIFF header's byte order, the order the comment has to be
        // read in.
        const Bytes exif =
            imaging::fixtures::TiffBytes(bigEndian).Undefined(Dir::Exif, core::TagUserComment, comment).Build();
        return imaging::fixtures::JpegBytes().Exif(exif).Frame(8, 8).Build();
    };
    test::TTempFolder folder;
    // The same text in opposite byte orders, one file for each order.
    TVekImageInfo big(folder.Write("big.jpg", photo(true)));
    TVekImageInfo little(folder.Write("little.jpg", photo(false)));
    TEditPropertiesModel model;
    model.BuildRows();
    model.SetImages({&big, &little});
    model.FillCommonValues();
    // Both files decode to the same text, so the selection shares it and the field shows it. If
    // one file were read in the wrong order, the values would differ and the field would stay
    // empty.
    EXPECT_EQ(model.GetRow(model.IndexOfId(core::TagUserComment)).Text, "Привет");
    // The big-endian image on its own must decode the same way.
    model.SetImages({&big});
    model.FillCommonValues();
    EXPECT_EQ(model.GetRow(model.IndexOfId(core::TagUserComment)).Text, "Привет");
}

// One case of the parameterised date test: the change as the date dialog reports it, the text the
// field then shows, and the expected outcome for files a to e.
struct TDateRow {
    const char* Name;
    TDateTimeEditResult Change;
    const char* FieldText;
    // What each of the five images holds afterwards ("" for none), the images listed as failed, and those whose
    // file stays byte for byte as it was.
    std::vector<std::string> Stored;
    std::vector<std::string> Failed;
    std::vector<std::string> Untouched;
};

// gtest calls this to name the parameter in failure output instead of printing its bytes.
void PrintTo(const TDateRow& row, std::ostream* out) { *out << row.Name; }

class EditPropertiesDates : public ::testing::TestWithParam<TDateRow> {};

TEST_P(EditPropertiesDates, SetOrShiftTheImagesThatHaveAValidDate)
{
    const TDateRow& row = GetParam();
    // The pinned locale fixes the month/day order of field texts such as "2/29/2024 12:34:56".
    test::TPinnedLocale locale;
    test::TPinnedClock clock(EncodeDateTime(2030, 1, 1, 8, 0, 0, 0));  // never to be written
    test::TTempFolder folder;
    // a and b hold valid dates; b's lies close to the year's end. c has no date tag, d holds zeros
    // and e holds plain text.
    const std::vector<std::string> files = {
        folder.Write("a.jpg", JpegWith({{Dir::Exif, 36867, "2023:07:08 10:00:00"}})),
        folder.Write("b.jpg", JpegWith({{Dir::Exif, 36867, "2023:12:31 23:45:10"}})),
        folder.Write("c.jpg", JpegWith({{Dir::Ifd0, TagArtist, "no date"}})),
        folder.Write("d.jpg", JpegWith({{Dir::Exif, 36867, "0000:00:00 00:00:00"}})),
        folder.Write("e.jpg", JpegWith({{Dir::Exif, 36867, "sometime"}})),
    };
    std::vector<std::unique_ptr<TVekImageInfo>> images;
    std::vector<TVekImageInfo*> selected;
    // Each file's bytes before the write, for the Untouched check.
    std::vector<Bytes> before;
    for (const std::string& file : files) {
        images.push_back(std::make_unique<TVekImageInfo>(file));
        selected.push_back(images.back().get());
        before.push_back(ReadFile(file));
    }
    TEditPropertiesModel model;
    model.BuildRows();
    model.SetImages(selected);
    model.FillCommonValues();
    const int dateRow = model.IndexOfId(TagDateTimeOriginal);

    // The change goes straight to the model, in the form the date dialog's result takes, without
    // showing the dialog.
    model.ApplyDateChange(dateRow, row.Change);
    EXPECT_EQ(model.GetRow(dateRow).Text, row.FieldText);
    EXPECT_TRUE(model.GetRow(dateRow).Changed);
    const TEditWriteResult result = model.Write();

    // Failed files are compared by stem, "d" rather than the full temporary path.
    std::vector<std::string> failed;
    for (const std::string& file : result.FailedFiles)
        failed.push_back(std::filesystem::path(file).stem().string());
    EXPECT_EQ(failed, row.Failed);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name = std::filesystem::path(files[i]).stem().string();
        SCOPED_TRACE(name);
        const TVekImageInfo saved(files[i]);
        const core::TPropertyItem* item = saved.GetMetadata().Find(TagDateTimeOriginal);
        // The item's raw text is compared, so an unparsed "sometime" comes back as it was. A
        // missing item gives "", as Stored expects for c.
        EXPECT_EQ(item != nullptr ? std::string(reinterpret_cast<const char*>(item->value)) : "", row.Stored[i]);
        // An image that received nothing is not rewritten.
        if (std::find(row.Untouched.begin(), row.Untouched.end(), name) != row.Untouched.end()) {
            EXPECT_EQ(ReadFile(files[i]), before[i]);
        }
    }
}

// For Add, 2023:07:08 10:00:00 plus 1 day and 1:30 gives 2023:07:09 11:30:00, and 2023:12:31
// 23:45:10 crosses into 2024:01:02 01:15:10. For Subtract, 2 days and 30 s take 10:00:00 back to
// 07:06 09:59:30. A shift skips c without failing it, lists d and e as failed, and leaves all
// three files byte for byte. Set writes all five, c included. The field shows only days and h:mm,
// so 30 seconds show as "0:00".
INSTANTIATE_TEST_SUITE_P(
    Modes, EditPropertiesDates,
    ::testing::Values(TDateRow{"SetReachesEveryImage",
                               {DateModeSet, EncodeDateTime(2024, 2, 29, 12, 34, 56, 0), 0},
                               "2/29/2024 12:34:56",
                               {"2024:02:29 12:34:56", "2024:02:29 12:34:56", "2024:02:29 12:34:56",
                                "2024:02:29 12:34:56", "2024:02:29 12:34:56"},
                               {},
                               {}},
                      TDateRow{"AddOneDayAndAnHourAndAHalf",
                               {DateModeAdd, EncodeTime(1, 30, 0, 700), 1},  // the milliseconds are dropped
                               "+ 1 / 1:30",
                               {"2023:07:09 11:30:00", "2024:01:02 01:15:10", "", "0000:00:00 00:00:00", "sometime"},
                               {"d", "e"},
                               {"c", "d", "e"}},
                      TDateRow{"SubtractTwoDaysAndHalfAMinute",
                               {DateModeSubtract, EncodeTime(0, 0, 30, 0), 2},
                               "- 2 / 0:00",
                               {"2023:07:06 09:59:30", "2023:12:29 23:44:40", "", "0000:00:00 00:00:00", "sometime"},
                               {"d", "e"},
                               {"c", "d", "e"}}),
    [](const auto& row) { return std::string(row.param.Name); });

}  // namespace
}  // namespace ovrel::app

namespace ovrel::app {
namespace {

// The date dialog's start value follows the field: the stored date, then the date just set, then
// the stored date again after undo. A shift's text is no date, so the dialog then starts at the
// pinned now.
TEST(EditPropertiesDateDialog, StartsFromARecordedSetOrTheFieldNeverFromAShiftsTimeOfDay)
{
    test::TPinnedLocale locale;
    const toolkit::TDateTime now = EncodeDateTime(2030, 1, 1, 8, 0, 0, 0);
    test::TPinnedClock clock(now);
    test::TTempFolder folder;
    TVekImageInfo image(folder.Write("a.jpg", JpegWith({{Dir::Ifd0, TagDateTime, "2023:07:08 10:00:00"}})));
    TEditPropertiesModel model;
    model.BuildRows();
    model.SetImages({&image});
    model.FillCommonValues();
    const int row = model.IndexOfId(TagDateTime);
    // The date the single image holds in tag 306, as the field first shows it.
    const toolkit::TDateTime stored = EncodeDateTime(2023, 7, 8, 10, 0, 0, 0);
    const toolkit::TDateTime set = EncodeDateTime(2024, 2, 29, 12, 34, 56, 0);

    EXPECT_EQ(DateTimeEditStartValue(model.DateDialogText(row)), stored);
    model.ApplyDateChange(row, {DateModeSet, set, 0});
    EXPECT_EQ(DateTimeEditStartValue(model.DateDialogText(row)), set);
    model.Undo(row);  // the recorded set stays behind, but the field shows the image's date again
    EXPECT_EQ(model.GetRow(row).Text, "7/8/2023 10:00:00");
    EXPECT_EQ(DateTimeEditStartValue(model.DateDialogText(row)), stored);
    // After the undo no row counts as changed, so nothing is written even though the set is still
    // recorded.
    EXPECT_FALSE(model.Write().Wrote);

    // The add replaces the earlier set as this row's recorded change, and FindDateChange returns
    // its mode.
    model.ApplyDateChange(row, {DateModeAdd, EncodeTime(1, 30, 0, 0), 1});
    EXPECT_EQ(DateTimeEditStartValue(model.DateDialogText(row)), now);  // "+ 1 / 1:30" is no date
    ASSERT_NE(model.FindDateChange(TagDateTime), nullptr);
    EXPECT_EQ(model.FindDateChange(TagDateTime)->Mode, DateModeAdd);  // one record per property
}

// Add 2:30:15 to 2023-12-31 23:00 gives 2024-01-01 01:30:15, crossing the year. One day back from
// 2024-03-01 lands on the leap day. Dates before 1900 shift the same way, and 1899-12-30 01:00
// minus two hours gives 23:00 on the 29th. A day past 9999-12-31 or before 0001-01-01 gives no
// value.
TEST(ShiftDateTime, MovesOnTheCalendarAlsoBeforeItsStartAndStopsAtItsEnds)
{
    const struct {
        const char* Name;
        toolkit::TDateTime Date;
        TDateChange Change;
        std::optional<toolkit::TDateTime> Expected;
    } rows[] = {
        {"Add",
         EncodeDateTime(2023, 12, 31, 23, 0, 0, 0),
         {0, DateModeAdd, EncodeTime(2, 30, 15, 0), 0},
         EncodeDateTime(2024, 1, 1, 1, 30, 15, 0)},
        {"SubtractDays",
         EncodeDateTime(2024, 3, 1, 0, 0, 0, 0),
         {0, DateModeSubtract, 0, 1},
         EncodeDateTime(2024, 2, 29, 0, 0, 0, 0)},
        {"AddBefore1900",
         EncodeDateTime(1850, 6, 1, 23, 0, 0, 0),
         {0, DateModeAdd, EncodeTime(2, 0, 0, 0), 0},
         EncodeDateTime(1850, 6, 2, 1, 0, 0, 0)},
        {"SubtractAcross1899",
         EncodeDateTime(1899, 12, 30, 1, 0, 0, 0),
         {0, DateModeSubtract, EncodeTime(2, 0, 0, 0), 0},
         EncodeDateTime(1899, 12, 29, 23, 0, 0, 0)},
        {"PastTheLastDay", EncodeDateTime(9999, 12, 31, 12, 0, 0, 0), {0, DateModeAdd, 0, 1}, std::nullopt},
        {"BeforeTheFirstDay", EncodeDateTime(1, 1, 1, 12, 0, 0, 0), {0, DateModeSubtract, 0, 1}, std::nullopt},
    };
    // Each case is compared by its EXIF text, so a shifted value counts as right when it matches
    // to the second.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const std::optional<toolkit::TDateTime> shifted = ShiftDateTime(row.Date, row.Change);
        // The ends of the calendar must give no value at all, not a wrapped date.
        ASSERT_EQ(shifted.has_value(), row.Expected.has_value());
        if (shifted) {
            EXPECT_EQ(core::FormatExifDateTime(*shifted), core::FormatExifDateTime(*row.Expected));
        }
    }
}

}  // namespace
}  // namespace ovrel::app
