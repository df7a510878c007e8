// The main window's commands on the selected images, answered through scripted prompts and file dialogs, and
// its language menu.
#include "MainFormTestSupport.h"

#include "platform/ui/Messages.h"
#include "platform/ui/Services.h"
#include "themes/DockablePanels.h"
#include "themes/ThemedItems.h"

#include <filesystem>
#include <fstream>

namespace ovrel::app::test {
namespace {

using imaging::fixtures::Dir;

constexpr std::uint32_t Artist = 0x013B;

// Reads the file again from disk through core::TVekImageInfo, so the result shows what a command
// wrote and not what the window holds; the clear tests expect an empty string once the tag is
// gone.
std::string ArtistOf(const std::string& file)
{
    core::TVekImageInfo info(file);
    return info.GetPropertyText(Artist);
}

// Sets Selected on each item in turn instead of replacing the selection, so items that were
// already selected stay selected and every image in the list ends up selected.
void SelectAll(TEXIFOvrelMainForm& form)
{
    for (int i = 0; i < form.ListView->GetItems()->GetCount(); ++i)
        form.ListView->GetItems()->GetItem(i)->SetSelected(true);
}

// ---- Clear ---------------------------------------------------------------------------------------------------

struct TClearRow {
    // Doubles as the test's name suffix through the instantiation's naming lambda.
    const char* Name;
    int Answer;  // what the box answers
    // Whether the file is expected to lose its Artist value and a second, success message is
    // expected to follow the confirmation.
    bool Clears;
};

class MainWindowClear : public MainWindowTest, public ::testing::WithParamInterface<TClearRow> {};

// Only IDYES may clear; every other answer, including 0 for a box closed without a button, must
// leave the file byte for byte as it was and show nothing more.
TEST_P(MainWindowClear, ClearsOnlyOnAnExplicitYes)
{
    const std::string file = Photo("a.jpg", {{Dir::Ifd0, Artist, "Ann"}});
    // The whole file is kept, not just the tag, so the refusing rows can prove that nothing at all
    // was written.
    const Bytes before = ReadFile(file);
    ui::ScriptedPrompter prompter;
    // One scripted answer, consumed by the confirmation, which is the first question.
    prompter.Answers = {GetParam().Answer};
    // The guard routes the form's prompts to the script for its own lifetime, so it must be in
    // place before Run starts the window.
    ui::ScopedService<ui::IPrompter> guard(ui::SetPrompter, prompter);
    Run([&](TEXIFOvrelMainForm& form) {
        // After a read the first item is selected, so the command acts on a.jpg without any
        // explicit selection.
        Choose(form, Photos());
        form.ClearExifMenuItem->Click();
        // Lets queued work finish before the checks that follow Run.
        PumpAll();
    });
    // Asserted first so that indexing the first question is valid in both branches.
    ASSERT_GE(prompter.Questions.size(), 1U);
    EXPECT_EQ(prompter.Questions[0].Text, "Are you sure you want to clear Exif data in selected files?");
    if (GetParam().Clears) {
        EXPECT_EQ(ArtistOf(file), "");
        ASSERT_EQ(prompter.Questions.size(), 2U);
        EXPECT_EQ(prompter.Questions[1].Text, "Exif data has been cleared successfully.");
    } else {
        EXPECT_EQ(ReadFile(file), before);
        EXPECT_EQ(prompter.Questions.size(), 1U);
    }
}

// Four rows: Yes clears; No, Escape (IDCANCEL) and a closed box (0) all refuse.
INSTANTIATE_TEST_SUITE_P(Rows, MainWindowClear,
                         ::testing::Values(TClearRow{"Yes", ui::IDYES, true}, TClearRow{"No", ui::IDNO, false},
                                           TClearRow{"Escaped", ui::IDCANCEL, false}, TClearRow{"Closed", 0, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- Export and import -------------------------------------------------------------------------------------

TEST_F(MainWindowTest, ExportWritesAnXmlBesideEachImageAndNamesTheOnesWhoseNameClashes)
{
    Photo("a.jpg", {{Dir::Ifd0, Artist, "Ann"}});
    // Sorted by name, "a.jpe" comes before "a.jpg" because 'e' sorts before 'g', so it is item 0
    // and the one that gets a.xml.
    Photo("a.jpe", {{Dir::Ifd0, Artist, "Another"}});  // also a JPEG, and also a.xml
    Photo("b.jpg", {{Dir::Ifd0, Artist, "Ben"}});
    ui::ScriptedPrompter prompter;
    ui::ScopedService<ui::IPrompter> guard(ui::SetPrompter, prompter);
    Run([&](TEXIFOvrelMainForm& form) {
        Choose(form, Photos());
        // Without this only the first item would be exported.
        SelectAll(form);
        form.ExportExifMenuItem->Click();
        PumpAll();
    });
    EXPECT_TRUE(std::filesystem::exists(Folder.File("photos/b.xml")));
    std::ifstream in(Folder.File("photos/a.xml"));
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // a.xml holds a.jpe's data, so a.jpg is the image whose name clashed and that the closing
    // message must name.
    EXPECT_NE(xml.find("a.jpe"), std::string::npos) << "the first image in list order keeps the name";
    ASSERT_EQ(prompter.Questions.size(), 1U);
    // rfind at position 0 is a starts-with test: the message opens with this text and then lists
    // the clashing images.
    EXPECT_EQ(prompter.Questions[0].Text.rfind("Export completed.", 0), 0U);
    EXPECT_NE(prompter.Questions[0].Text.find("a.jpg"), std::string::npos) << prompter.Questions[0].Text;
}

TEST_F(MainWindowTest, ImportAppliesTheChosenFileToTheSelectionAndReadsTheFolderAgain)
{
    Photo("a.jpg", {{Dir::Ifd0, Artist, "Ann"}});
    const std::string b = Photo("b.jpg", {{Dir::Ifd0, Artist, "Ben"}});
    ui::ScriptedPrompter prompter;
    ui::ScopedService<ui::IPrompter> promptGuard(ui::SetPrompter, prompter);
    ui::ScriptedFileDialogs dialogs;
    // Answers are handed out in order: the first import's dialog is cancelled, the second picks
    // a.xml. The export asks no dialog, which is why exactly two requests are counted later.
    dialogs.Answers = {std::nullopt, Folder.File("photos/a.xml")};
    ui::ScopedService<ui::IFileDialogs> dialogGuard(ui::SetFileDialogs, dialogs);
    std::string shown;
    Run([&](TEXIFOvrelMainForm& form) {
        Choose(form, Photos());
        // Only the first item is selected here, so a.xml carries "Ann".
        form.ExportExifMenuItem->Click();  // a.xml from a.jpg, selected first
        // Setting the list's selection replaces it, leaving b.jpg alone selected.
        form.ListView->SetSelected(form.ListView->GetItems()->GetItem(1));
        form.ImportExifMenuItem->Click();  // cancelled: nothing happens
        // Checked inside Run, before the second import, so the cancelled one is shown to have
        // written nothing.
        EXPECT_EQ(ArtistOf(b), "Ben");
        form.ImportExifMenuItem->Click();
        PumpAll();
        // Read after the pump so that the grid reflects the list read again after the import.
        shown = GridValue(form, Artist);
    });
    EXPECT_EQ(ArtistOf(b), "Ann");
    EXPECT_EQ(shown, "Ann") << "the list was read again, item 0 is a.jpg";
    ASSERT_EQ(dialogs.Requests.size(), 2U);
    EXPECT_EQ(dialogs.Requests[1].Filter, "XML Files (*.xml)|*.xml|All Files (*.*)|*.*");
    // Compared as paths, with the folder made canonical, so differences in how the same folder is
    // spelled do not matter.
    EXPECT_EQ(std::filesystem::path(dialogs.Requests[1].InitialDir), std::filesystem::canonical(Photos()))
        << "the dialog opens where the exported files lie";
    ASSERT_EQ(prompter.Questions.size(), 2U);
    // The first question is the export's completion message.
    EXPECT_EQ(prompter.Questions[1].Text, "Import completed.");
}

// A file that is gone when the command runs cannot be written: it is named, and no success text shows.
struct TFailureRow {
    const char* Name;
    int Command;  // 0 import, 1 clear
};

class MainWindowFailure : public MainWindowTest, public ::testing::WithParamInterface<TFailureRow> {};

TEST_P(MainWindowFailure, NamesTheFilesItCouldNotChangeAndGoesOnWithTheOthers)
{
    Photo("a.jpg", {{Dir::Ifd0, Artist, "Ann"}});
    const std::string b = Photo("b.jpg", {{Dir::Ifd0, Artist, "Ben"}});
    const std::string c = Photo("c.jpg", {{Dir::Ifd0, Artist, "Cid"}});
    ui::ScriptedPrompter prompter;
    // The first answer goes to the export's message; in the Clear row the second is the Yes for
    // the confirmation.
    prompter.Answers = {ui::IDOK, ui::IDYES};
    ui::ScopedService<ui::IPrompter> promptGuard(ui::SetPrompter, prompter);
    ui::ScriptedFileDialogs dialogs;
    // Used only in the Import row, where the dialog returns the XML just exported from a.jpg.
    dialogs.Answers = {Folder.File("photos/a.xml")};
    ui::ScopedService<ui::IFileDialogs> dialogGuard(ui::SetFileDialogs, dialogs);
    Run([&](TEXIFOvrelMainForm& form) {
        Choose(form, Photos());
        form.ExportExifMenuItem->Click();
        // The selection becomes b.jpg and then grows to add c.jpg.
        form.ListView->SetSelected(form.ListView->GetItems()->GetItem(1));
        form.ListView->GetItems()->GetItem(2)->SetSelected(true);
        // The file is removed only after the list was read and the selection made, so the command
        // meets an item whose file no longer exists.
        std::filesystem::remove(b);
        if (GetParam().Command == 0)
            form.ImportExifMenuItem->Click();
        else
            form.ClearExifMenuItem->Click();
        PumpAll();
    });
    // c.jpg is still changed, proving the command goes on after b.jpg fails: import copies "Ann"
    // from a.xml, clear leaves the tag empty.
    EXPECT_EQ(ArtistOf(c), GetParam().Command == 0 ? "Ann" : "");
    // The last question is the failure report: it names b.jpg and does not name c.jpg, which
    // succeeded.
    const std::string& last = prompter.Questions.back().Text;
    EXPECT_NE(last.find(b), std::string::npos) << last;
    EXPECT_EQ(last.find(c), std::string::npos) << last;
    // No question at any point may carry a success text.
    for (const auto& question : prompter.Questions) {
        EXPECT_NE(question.Text, "Import completed.");
        EXPECT_NE(question.Text, "Exif data has been cleared successfully.");
    }
}

// One row per command; Command 0 clicks Import and 1 clicks Clear.
INSTANTIATE_TEST_SUITE_P(Rows, MainWindowFailure, ::testing::Values(TFailureRow{"Import", 0}, TFailureRow{"Clear", 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MainWindowTest, ImportNamesTheItemsAFileCouldNotHoldAndLeavesTheFiles)
{
    // The expected report names tag 37510 with a caption in parentheses, so the run needs the
    // shipped language files.
    CopyShippedLanguages();
    const std::string a = Photo("a.jpg", {{Dir::Ifd0, Artist, "Ann"}});
    const std::string b = Photo("b.jpg", {{Dir::Ifd0, Artist, "Ben"}});
    // A type no file has, and six bytes of signed longs.
    const std::string xml = Folder.WriteText(
        "import.xml", "<ExifExport><ExifInfo>"
                      "<property Tag=\"315\"><type>2</type><length>4</length><Value>Cid</Value></property>"
                      "<property Tag=\"37510\"><type>42</type><length>1</length><Value>01</Value></property>"
                      "<property Tag=\"40000\"><type>9</type><length>6</length><Value>000000000000</Value></property>"
                      "</ExifInfo></ExifExport>");
    ui::ScriptedPrompter prompter;
    ui::ScopedService<ui::IPrompter> promptGuard(ui::SetPrompter, prompter);
    ui::ScriptedFileDialogs dialogs;
    dialogs.Answers = {xml};
    ui::ScopedService<ui::IFileDialogs> dialogGuard(ui::SetFileDialogs, dialogs);
    Run([&](TEXIFOvrelMainForm& form) {
        Choose(form, Photos());
        SelectAll(form);
        form.ImportExifMenuItem->Click();
        PumpAll();
    });
    // Tag 315 is 0x013B, the Artist tag, and "Cid" fits it, yet neither file changes: the two
    // items that cannot be written keep the whole import from being applied.
    EXPECT_EQ(ArtistOf(a), "Ann");
    EXPECT_EQ(ArtistOf(b), "Ben");
    ASSERT_EQ(prompter.Questions.size(), 1U);
    // The report has two parts: the files first, then for each file the tag numbers it refused,
    // with a caption only where one exists (37510 has one, 40000 none).
    const std::string expected = "Some changes could not be written to these files:\n" + a + "\n" + b +
                                 "\n\nThese items could not be written, by tag number:\n" + a +
                                 ": 37510 (Comment), 40000\n" + b + ": 37510 (Comment), 40000";
    EXPECT_EQ(prompter.Questions[0].Text, expected);
}

// ---- Languages -----------------------------------------------------------------------------------------------

TEST_F(MainWindowTest, TheLanguageMenuOffersEachNamedLanguageOnce)
{
    // A complete language file: it has an id and a name, so it earns a menu entry.
    std::ofstream(LanguageFolder + "/English.ini") << "[Language]\nLangId=1033\nLanguage=English\n";
    // This one has an id but no Language name, so it must not appear in the menu.
    std::ofstream(LanguageFolder + "/Shared.ini") << "[Language]\nLangId=1031\n[Common]\n10=Datei\n";
    Run([&](TEXIFOvrelMainForm& form) {
        // Building the menu again must not add a second copy: a count of 1 shows there is no
        // duplicate and that Shared.ini was left out.
        GetLocalizer()->BuildLanguageMenu(form.LanguageSubmenuItem);  // a second time
        ASSERT_EQ(form.LanguageSubmenuItem->GetCount(), 1);
        EXPECT_EQ(form.LanguageSubmenuItem->GetItem(0)->GetCaption(), "English");
        // The item's tag carries the LangId, which is how the German test finds its entry.
        EXPECT_EQ(form.LanguageSubmenuItem->GetItem(0)->GetTag(), 1033);
    });
}

TEST_F(MainWindowTest, ChoosingGermanChangesMenusHeadersAndGridRowsAndKeepsTheValues)
{
    CopyShippedLanguages();
    Photo("a.jpg", {{Dir::Ifd0, Artist, "Ann"}});
    Run([&](TEXIFOvrelMainForm& form) {
        Choose(form, Photos());
        EXPECT_EQ(form.FileMenuItem->GetCaption(), "File");
        toolbars::TTBCustomItem* german = nullptr;
        // Searches by tag and not by caption, so the search does not depend on how the language
        // names itself; if two items match, the last one wins.
        for (int i = 0; i < form.LanguageSubmenuItem->GetCount(); ++i)
            if (form.LanguageSubmenuItem->GetItem(i)->GetTag() == 1031)
                german = form.LanguageSubmenuItem->GetItem(i);
        ASSERT_NE(german, nullptr);
        german->Click();
        // Lets the language switch finish before the captions are read.
        PumpAll();
        EXPECT_EQ(form.FileMenuItem->GetCaption(), "Datei");
        EXPECT_EQ(form.PreviewPanel->GetCaption(), "Vorschau");
        EXPECT_EQ(form.btnCallEdit->GetCaption(), "Bearbeiten...");
        EXPECT_EQ(form.ListView->GetColumns()->GetItem(0)->GetCaption(), "Dateiname");
        bool found = false;
        // The file-name row is found by its tag; found is set again on each match, so the last
        // matching row decides.
        for (int i = 0; i < form.PropertiesView1->GetAbsoluteCount(); ++i)
            if (const auto* row = form.PropertiesView1->GetAbsoluteItem(i); row->GetTag() == 0xFFFE)
                found = row->GetCaption() == "Dateiname";
        EXPECT_TRUE(found);
        // Only the texts change: the values and the list's rows stay as they were.
        EXPECT_EQ(GridValue(form, Artist), "Ann");
        EXPECT_EQ(Captions(form), std::vector<std::string>{"a.jpg"});
    });
}

}  // namespace
}  // namespace ovrel::app::test
