// The edit dialog as its user meets it: rows placed on the form, the shared values, typing, undo, the date
// button with the date/time dialog, and OK writing the files, driven by real Qt input.
#include "app/EditProperties.h"

#include "AppTestSupport.h"
#include "DialogTestSupport.h"
#include "app/DateTimeEdit.h"
#include "app/Localizer.h"
#include "platform/ui/Services.h"
#include "toolkit/DateUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ovrel::app {
namespace {

using namespace ovrel::toolkit;
using core::TVekImageInfo;
using imaging::fixtures::Dir;
using test::Bytes;
using test::Click;
using test::JpegWith;
using test::Pump;
using test::ReadFile;

// EXIF tag numbers of the rows the dialog tests drive.
constexpr std::uint32_t TagTitle = 800;
constexpr std::uint32_t TagArtist = 315;
constexpr std::uint32_t TagDateTime = 306;
constexpr std::uint32_t TagDateTimeOriginal = 36867;

// Two images that share an artist and differ in title; the first has a date taken, the second has none.
class EditPropertiesDialog : public ::testing::Test {
protected:
    // The dialog gets its images and the borrowed date dialog before Show, and Pump lets the shown
    // form finish laying out its rows.
    void SetUp() override
    {
        FFiles = {
            FFolder.Write("a.jpg", JpegWith({{Dir::Ifd0, TagArtist, "Ann"},
                                             {Dir::Ifd0, TagTitle, "Sea"},
                                             {Dir::Exif, TagDateTimeOriginal, "2024:02:28 23:00:00"}})),
            FFolder.Write("b.jpg", JpegWith({{Dir::Ifd0, TagArtist, "Ann"}, {Dir::Ifd0, TagTitle, "Hill"}})),
        };
        for (const std::string& file : FFiles) {
            FImages.push_back(std::make_unique<TVekImageInfo>(file));
            FBefore.push_back(ReadFile(file));
        }
        FDialog->SetImages({FImages[0].get(), FImages[1].get()});
        FDialog->SetDateTimeEdit(FDateDialog.get());
        FDialog->Show();
        Pump();
    }
    // Hidden again so the next case starts from a closed form.
    void TearDown() override { FDialog->Hide(); }

    const TEditProperties::TRowControls& Row(std::uint32_t id) const
    {
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a reference. A missing id gives -1, and at() then throws instead of reading out
        // of range.
        const int row = FDialog->GetModel().IndexOfId(id);
        EXPECT_GE(row, 0) << id;
        return FDialog->GetRows().at(static_cast<std::size_t>(row));
    }
    static std::string OnDisk(const std::string& file, std::uint32_t id)
    {
        const TVekImageInfo image(file);
        // "(none)" tells a missing tag apart from one holding empty text.
        return image.HasProperty(id) ? image.GetPropertyText(id) : "(none)";
    }
    // Both files compared byte for byte with their contents before the test.
    bool Untouched() const { return ReadFile(FFiles[0]) == FBefore[0] && ReadFile(FFiles[1]) == FBefore[1]; }

    test::TPinnedLocale FLocale;
    ui::ScriptedPrompter FPrompter;
    // Installs the scripted prompter for the fixture's lifetime, so the dialog's error messages
    // collect in FPrompter.Questions for the checks.
    ui::ScopedService<ui::IPrompter> FPrompterGuard{ui::SetPrompter, FPrompter};
    test::TTempFolder FFolder;
    std::vector<std::string> FFiles;
    std::vector<Bytes> FBefore;
    std::vector<std::unique_ptr<TVekImageInfo>> FImages;
    std::unique_ptr<TDateTimeEdit> FDateDialog = std::make_unique<TDateTimeEdit>(nullptr);
    // Declared last, so it is destroyed first, while the date dialog it borrows and the prompter
    // service still exist.
    std::unique_ptr<TEditProperties> FDialog = std::make_unique<TEditProperties>(nullptr);
};

TEST_F(EditPropertiesDialog, ABorrowedDateDialogIsLetGoWhenFreedAndNeverFreedByTheForm)
{
    // Freeing the borrowed dialog has to clear the form's pointer to it.
    FDateDialog.reset();
    EXPECT_EQ(FDialog->GetDateTimeEdit(), nullptr);
    const auto other = std::make_unique<TDateTimeEdit>(nullptr);
    FDialog->SetDateTimeEdit(other.get());
    EXPECT_EQ(FDialog->GetDateTimeEdit(), other.get());
    FDialog->SetDateTimeEdit(nullptr);
    EXPECT_EQ(FDialog->GetDateTimeEdit(), nullptr);
    other->SetName("StillHere");  // a freed dialog would not take it
}

TEST_F(EditPropertiesDialog, RowsStandInTheirColumnsWithTheirButtonsAndTheFormFitsThem)
{
    const std::vector<TEditProperties::TRowControls>& rows = FDialog->GetRows();
    ASSERT_EQ(rows.size(), 10u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TEditRow& model = FDialog->GetModel().GetRow(static_cast<int>(i));
        const TEditProperties::TRowControls& row = rows[i];
        SCOPED_TRACE(model.Caption);
        const int top = 25 * static_cast<int>(i) + 5;
        EXPECT_EQ(row.Label->GetCaption(), model.Caption);
        EXPECT_EQ(row.Label->GetTop(), top);
        EXPECT_EQ(row.Label->GetLeft() + row.Label->GetWidth(), 190) << "right-aligned on one edge";
        EXPECT_GT(row.Label->GetWidth(), 20) << "sized to its caption";
        // Every field is 21 pixels high. A date field is 148 wide, leaving room for its button,
        // and all fields stretch with the form's right edge.
        EXPECT_EQ(row.Edit->GetBoundsRect(), (ui::RECT{200, top, 200 + (model.IsDate ? 148 : 178), top + 21}));
        EXPECT_EQ(row.Edit->GetReadOnly(), model.IsDate);
        EXPECT_EQ(row.Edit->GetAnchors(), (TAnchors{akLeft, akTop, akRight}));
        // Each undo button is a 22-pixel square at 383 and stays with the right edge. It has two
        // glyphs and is disabled until its row changes.
        EXPECT_EQ(row.UndoButton->GetBoundsRect(), (ui::RECT{383, top, 405, top + 22}));
        EXPECT_EQ(row.UndoButton->GetAnchors(), (TAnchors{akTop, akRight}));
        EXPECT_EQ(row.UndoButton->GetNumGlyphs(), 2);
        EXPECT_FALSE(row.UndoButton->GetGlyph()->GetEmpty());
        EXPECT_FALSE(row.UndoButton->GetEnabled());
        EXPECT_EQ(row.UndoButton->GetHint(), "Undo");
        ASSERT_EQ(row.DateButton != nullptr, model.IsDate);
        if (row.DateButton != nullptr) {
            // The date button sits 5 pixels after the narrow date field's right edge at 348.
            EXPECT_EQ(row.DateButton->GetBoundsRect(), (ui::RECT{353, top, 375, top + 22}));
            EXPECT_TRUE(row.DateButton->GetEnabled());
            EXPECT_EQ(row.DateButton->GetHint(), "Edit");
            EXPECT_FALSE(row.DateButton->GetGlyph()->GetEmpty());
        }
    }
    // The last row's bottom, the button panel and a margin ask 321 pixels; the form's lower limit holds.
    EXPECT_EQ(FDialog->GetClientHeight(), 330);
    // The 40-pixel button panel sits at the bottom, 330-40=290, below the last field's bottom of
    // 230+21=251.
    EXPECT_EQ(FDialog->Panel1->GetTop(), 330 - 40);
    EXPECT_LT(rows.back().Edit->GetTop() + rows.back().Edit->GetHeight(), FDialog->Panel1->GetTop());

    // A second showing builds the rows afresh: as many as before, none left over.
    const int controls = FDialog->GetControlCount();
    FDialog->Hide();
    FDialog->Show();
    // An equal count shows that the old row controls went away when the new ones were built.
    EXPECT_EQ(FDialog->GetControlCount(), controls);
}

TEST_F(EditPropertiesDialog, FieldsShowWhatEveryImageSharesAndNothingCountsAsChanged)
{
    EXPECT_EQ(Row(TagArtist).Edit->GetText(), "Ann");
    EXPECT_EQ(Row(TagTitle).Edit->GetText(), "") << "the titles differ";
    EXPECT_EQ(Row(TagDateTimeOriginal).Edit->GetText(), "") << "only one image has the date";
    for (const TEditProperties::TRowControls& row : FDialog->GetRows())
        EXPECT_FALSE(row.UndoButton->GetEnabled());

    // Button1 is OK: a click runs the write, and with no row changed Wrote stays false.
    Click(FDialog->Button1);
    EXPECT_FALSE(FDialog->GetWriteResult().Wrote);
    EXPECT_TRUE(Untouched()) << "OK without a change saves nothing";
}

TEST_F(EditPropertiesDialog, TypedTextAndEnterInTheModalDialogWriteAndSaveBothImages)
{
    FDialog->Hide();
    // The script is set up before ShowModal, whose loop blocks the test. Its timer fires inside
    // that loop and drives the form from there.
    const test::TModalScript script(*FDialog, [&] {
        TEdit* title = Row(TagTitle).Edit;
        Click(title);
        // Typing after the click raises the row's undo button at once, before any write.
        test::Type(title, "Coast");
        EXPECT_TRUE(Row(TagTitle).UndoButton->GetEnabled());
        test::Key(title, Qt::Key_Return);  // the default button
    });
    // Enter on the default button closes the modal loop with mrOk, and the write has happened by
    // the time ShowModal returns.
    EXPECT_EQ(FDialog->ShowModal(), mrOk);
    EXPECT_TRUE(script.GetRan());
    EXPECT_TRUE(FDialog->GetWriteResult().Wrote);
    EXPECT_TRUE(FDialog->GetWriteResult().FailedFiles.empty());
    for (const std::string& file : FFiles) {
        SCOPED_TRACE(file);
        EXPECT_EQ(OnDisk(file, TagTitle), "Coast");
        EXPECT_EQ(OnDisk(file, TagArtist), "Ann");
    }
    EXPECT_EQ(OnDisk(FFiles[1], TagDateTimeOriginal), "(none)") << "an unchanged row is not written";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FFolder.Path()), {}), 2) << "no temporary file";
    // No error was asked, because both saves succeeded.
    EXPECT_TRUE(FPrompter.Questions.empty());
}

TEST_F(EditPropertiesDialog, UndoBringsTheSharedValueBackAndOkThenSkipsTheRow)
{
    TEdit* artist = Row(TagArtist).Edit;
    Click(artist);
    // The click leaves the caret after "Ann", so the typed letter is appended.
    test::Type(artist, "x");
    EXPECT_EQ(artist->GetText(), "Annx");
    ASSERT_TRUE(Row(TagArtist).UndoButton->GetEnabled());

    // The click restores the shared value and disables the button again.
    Click(Row(TagArtist).UndoButton);
    EXPECT_EQ(artist->GetText(), "Ann");
    EXPECT_FALSE(Row(TagArtist).UndoButton->GetEnabled());
    Click(Row(TagArtist).UndoButton);  // disabled: no click
    // After the undo no row is changed, so OK writes nothing.
    Click(FDialog->Button1);
    EXPECT_FALSE(FDialog->GetWriteResult().Wrote);
    EXPECT_TRUE(Untouched());
}

TEST_F(EditPropertiesDialog, AFileThatCannotBeSavedIsNamedInOneErrorAndTheOtherIsSaved)
{
    TEdit* title = Row(TagTitle).Edit;
    Click(title);
    test::Type(title, "Coast");
    // b.jpg is replaced after loading, so its save fails while a.jpg is still written.
    FFolder.WriteText("b.jpg", "no longer an image");
    Click(FDialog->Button1);
    EXPECT_EQ(OnDisk(FFiles[0], TagTitle), "Coast");
    EXPECT_EQ(FDialog->GetWriteResult().FailedFiles, std::vector<std::string>{FFiles[1]});
    // Exactly one error message, naming only the failed file.
    ASSERT_EQ(FPrompter.Questions.size(), 1u);
    EXPECT_EQ(FPrompter.Questions[0].Text, "Some changes could not be written to these files:\n" + FFiles[1]);
}

// ---- the date button ---------------------------------------------------------------------------------------

struct TDateButtonRow {
    // One case of the date button test: the row to edit, the choices made in the date dialog, the
    // field text that results, what each file then holds, and whether an error is expected.
    const char* Name;
    std::uint32_t Id;
    // Sets the date/time dialog's controls as the user would before OK.
    std::function<void(TDateTimeEdit&)> Choose;
    const char* FieldText;
    std::vector<std::string> Stored;  // what each image holds afterwards, "(none)" for nothing
    bool Reported;  // the images that could not be shifted are named in an error
};

// gtest calls this to name the parameter in failure output.
void PrintTo(const TDateButtonRow& row, std::ostream* out) { *out << row.Name; }

// Each case starts from the fixture's shown dialog and its two images.
class EditPropertiesDateButton : public EditPropertiesDialog, public ::testing::WithParamInterface<TDateButtonRow> {};

TEST_P(EditPropertiesDateButton, WritesWhatTheDateDialogChoseIntoTheImages)
{
    const TDateButtonRow& row = GetParam();
    // Both files are rewritten with unparsable dates and loaded afresh. The form is hidden and
    // shown again so its rows take the new images, and FBefore is taken again so Untouched
    // compares against these contents.
    if (row.Reported) {
        // Stored dates that cannot be shifted: a camera's zeros and a text.
        FFolder.Write("a.jpg", JpegWith({{Dir::Exif, TagDateTimeOriginal, "0000:00:00 00:00:00"}}));
        FFolder.Write("b.jpg", JpegWith({{Dir::Exif, TagDateTimeOriginal, "sometime"}}));
        FImages[0] = std::make_unique<TVekImageInfo>(FFiles[0]);
        FImages[1] = std::make_unique<TVekImageInfo>(FFiles[1]);
        FDialog->Hide();
        FDialog->SetImages({FImages[0].get(), FImages[1].get()});
        FDialog->Show();
        FBefore = {ReadFile(FFiles[0]), ReadFile(FFiles[1])};
    }
    // Clicking the date button runs the date dialog modally. The script makes the choices there
    // and clicks that dialog's OK.
    const test::TModalScript script(*FDateDialog, [&] {
        row.Choose(*FDateDialog);
        Click(FDateDialog->Button1);
    });
    Click(Row(row.Id).DateButton);
    ASSERT_TRUE(script.GetRan());
    // The date dialog's choice reaches the field and marks the row as changed.
    EXPECT_EQ(Row(row.Id).Edit->GetText(), row.FieldText);
    EXPECT_TRUE(Row(row.Id).UndoButton->GetEnabled());

    Click(FDialog->Button1);
    EXPECT_EQ(OnDisk(FFiles[0], row.Id), row.Stored[0]);
    EXPECT_EQ(OnDisk(FFiles[1], row.Id), row.Stored[1]);
    if (row.Reported) {
        // Neither file could be shifted, so neither is rewritten, and a single error names both.
        EXPECT_TRUE(Untouched());
        ASSERT_EQ(FPrompter.Questions.size(), 1u);
        EXPECT_NE(FPrompter.Questions[0].Text.find(FFiles[0]), std::string::npos);
        EXPECT_NE(FPrompter.Questions[0].Text.find(FFiles[1]), std::string::npos);
    } else {
        EXPECT_TRUE(FPrompter.Questions.empty());
    }
}

// a holds 2024:02:28 23:00:00. Adding 1 day and 1:30 gives 3/1/2024 0:30:00 across the leap day,
// and subtracting 2 days and 30 s gives 2/26/2024 22:59:30. b has no date, so a shift leaves it
// "(none)", while a set adds the date to it.
INSTANTIATE_TEST_SUITE_P(
    Choices, EditPropertiesDateButton,
    ::testing::Values(TDateButtonRow{"SetReachesBothImagesAlsoTheOneWithoutTheDate",
                                     TagDateTime,
                                     [](TDateTimeEdit& dialog) {
                                         dialog.DateTimePicker1->SetDate(EncodeDate(2024, 5, 17));
                                         dialog.DateTimePicker2->SetTime(EncodeTime(14, 30, 45, 0));
                                     },
                                     "5/17/2024 14:30:45",
                                     {"5/17/2024 14:30:45", "5/17/2024 14:30:45"},
                                     false},
                      TDateButtonRow{"AddOneDayAndAnHourAndAHalfToTheImageThatHasTheDate",
                                     TagDateTimeOriginal,
                                     [](TDateTimeEdit& dialog) {
                                         Click(dialog.RadioButton2);  // enables the controls of "Add"
                                         dialog.UpDown1->SetPosition(1);
                                         dialog.DateTimePicker3->SetDateTime(EncodeTime(1, 30, 0, 0));
                                     },
                                     "+ 1 / 1:30",
                                     {"3/1/2024 0:30:00", "(none)"},
                                     false},
                      TDateButtonRow{"SubtractTwoDaysAndHalfAMinute",
                                     TagDateTimeOriginal,
                                     [](TDateTimeEdit& dialog) {
                                         // Checking the radio button directly, without a click,
                                         // also selects Subtract.
                                         dialog.RadioButton3->SetChecked(true);
                                         dialog.UpDown2->SetPosition(2);
                                         dialog.DateTimePicker4->SetDateTime(EncodeTime(0, 0, 30, 0));
                                     },
                                     "- 2 / 0:00",
                                     {"2/26/2024 22:59:30", "(none)"},
                                     false},
                      TDateButtonRow{"AStoredDateThatDoesNotParseIsSkippedAndReported",
                                     TagDateTimeOriginal,
                                     [](TDateTimeEdit& dialog) {
                                         // Add one day with no time, on files whose dates cannot
                                         // be parsed.
                                         dialog.RadioButton2->SetChecked(true);
                                         dialog.UpDown1->SetPosition(1);
                                     },
                                     "+ 1 / 0:00",
                                     {"", ""},  // neither shows as a date; the files stay byte-identical
                                     true}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST_F(EditPropertiesDialog, TheDateDialogOpensAfterAShiftAtTheFieldsValueOrNowNeverNear1899)
{
    const TDateTime now = EncodeDateTime(2030, 1, 1, 8, 0, 0, 0);
    const test::TPinnedClock clock(now);
    std::vector<TDateTime> starts;
    // Records the start value that DateTimePicker1 shows as the date dialog comes up, then makes
    // the choice and confirms with OK.
    const auto open = [&](std::uint32_t id, const std::function<void()>& choose) {
        const test::TModalScript script(*FDateDialog, [&] {
            starts.push_back(FDateDialog->DateTimePicker1->GetDateTime());
            choose();
            Click(FDateDialog->Button1);
        });
        Click(Row(id).DateButton);
        EXPECT_TRUE(script.GetRan());
    };
    // A shift of 1:30 with the day count left as it is.
    const auto shift = [&] {
        FDateDialog->RadioButton2->SetChecked(true);
        FDateDialog->DateTimePicker3->SetDateTime(EncodeTime(1, 30, 0, 0));
    };
    const auto set = [&] {
        FDateDialog->RadioButton1->SetChecked(true);
        FDateDialog->DateTimePicker1->SetDateTime(EncodeDateTime(2021, 3, 4, 5, 6, 7, 0));
        FDateDialog->DateTimePicker2->SetDateTime(EncodeDateTime(2021, 3, 4, 5, 6, 7, 0));
    };
    open(TagDateTimeOriginal, shift);  // an empty field: now
    open(TagDateTimeOriginal, set);  // after the shift: the field shows "+ 0 / 1:30", no date: now again
    open(TagDateTimeOriginal, shift);  // after the set: the date set
    ASSERT_EQ(starts.size(), 3u);
    // The first two openings find no date in the field and start at the pinned now. The third
    // starts at the date the second opening set.
    EXPECT_EQ(starts[0], now);
    EXPECT_EQ(starts[1], now);
    EXPECT_EQ(starts[2], EncodeDateTime(2021, 3, 4, 5, 6, 7, 0));
}

TEST_F(EditPropertiesDialog, HoveringAnUndoButtonShowsTheHintUndo)
{
    ui::ManualClock clock;
    ui::FakeTimerDriver driver{clock};
    // The manual clock and fake timer driver replace the real ones for this test, so the hint's
    // wait passes without real time.
    const ui::ScopedService<ui::IClock> clockGuard{ui::SetClock, clock};
    const ui::ScopedService<ui::ITimerDriver> driverGuard{ui::SetTimerDriver, driver};
    std::vector<std::string> shown;
    // Records each hint text instead of showing it. CancelHint drops any hint already pending.
    Application()->SetHintDisplay([&](const std::string& text, ui::POINT) { shown.push_back(text); });
    Application()->CancelHint();

    test::Hover(Row(TagArtist).UndoButton);
    // Advancing the manual clock by 600 ms and pumping lets the hint's wait run out.
    clock.Advance(600);
    Pump();
    test::Hover(FDialog->Panel1);  // away again
    // Cleared because the display captures shown, which ends with this test.
    Application()->SetHintDisplay(nullptr);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "Undo");
}

TEST_F(EditPropertiesDialog, LocalizeDialogTakesTheCaptionsAndHintsOfTheLanguage)
{
    TVekLocalizer localizer(FFolder.Path());
    SetLocalizer(&localizer);
    // The ids as the checks below read them: 1200 the form caption, 1 and 2 the buttons, 24 the
    // date hint, 25 the undo hint.
    GetLocalizedStrings("Common").SetText("1200=Bearbeiten\n1=Gut\n2=Nein\n24=Datum\n25=Zurück\n");
    FDialog->LocalizeDialog();
    EXPECT_EQ(FDialog->GetCaption(), "Bearbeiten");
    EXPECT_EQ(FDialog->Button1->GetCaption(), "Gut");
    EXPECT_EQ(FDialog->Button2->GetCaption(), "Nein");
    EXPECT_EQ(Row(TagTitle).UndoButton->GetHint(), "Zurück");
    EXPECT_EQ(Row(TagDateTime).DateButton->GetHint(), "Datum");
    FDialog->Hide();
    FDialog->Show();  // rows made later take the texts too
    EXPECT_EQ(Row(TagTitle).UndoButton->GetHint(), "Zurück");

    // A language without the texts keeps the captions and falls back to the English hints.
    GetLocalizedStrings("Common").Clear();
    // With the texts cleared, the caption stays as it was and the undo hint is English again.
    FDialog->LocalizeDialog();
    EXPECT_EQ(FDialog->GetCaption(), "Bearbeiten");
    EXPECT_EQ(Row(TagTitle).UndoButton->GetHint(), "Undo");
    // Reset before localizer goes out of scope.
    SetLocalizer(nullptr);
}

}  // namespace
}  // namespace ovrel::app
