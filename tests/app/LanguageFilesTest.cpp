// The shipped language files and the texts the program shows: German has every entry English has, and every
// caption, column, list entry, hint, file filter, status text and message the windows show comes from the
// files, so that German shows none of English's texts but those the two languages share.
#include "DialogTestSupport.h"
#include "MainFormTestSupport.h"

#include "app/About.h"
#include "app/DateTimeEdit.h"
#include "app/EditProperties.h"
#include "app/Preferences.h"
#include "inspector/PropertiesView.h"
#include "platform/ui/Services.h"
#include "themes/StatusBars.h"
#include "themes/ThemedItems.h"
#include "toolbars/Items.h"
#include "toolkit/ComCtrls.h"
#include "toolkit/Dialogs.h"
#include "toolkit/IniFiles.h"
#include "toolkit/ListView.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/StdLists.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ovrel::app::test {
namespace {

using imaging::fixtures::Dir;

constexpr std::uint16_t German = 0x0407;
constexpr std::uint32_t Artist = 0x013B;

std::string Shipped(const char* name) { return std::string(OVREL_SOURCE_DIR) + "/data/Language/" + name; }

// Every entry of a language file: section, key and text.
using TEntries = std::map<std::pair<std::string, std::string>, std::string>;

TEntries Entries(const std::string& fileName)
{
    toolkit::TMemIniFile file(fileName);
    TEntries entries;
    toolkit::TStringList sections;
    file.ReadSections(sections);
    for (int s = 0; s < sections.GetCount(); ++s) {
        toolkit::TStringList keys;
        file.ReadSection(sections.Get(s), keys);
        for (int k = 0; k < keys.GetCount(); ++k)
            entries[{sections.Get(s), keys.Get(k)}] = file.ReadString(sections.Get(s), keys.Get(k), "");
    }
    return entries;
}

TEST(LanguageFiles, GermanHasEveryEntryOfEnglishWithTheSamePlaceholders)
{
    const TEntries english = Entries(Shipped("English.ini"));
    const TEntries german = Entries(Shipped("German.ini"));
    ASSERT_GT(english.size(), 100u);
    for (const auto& [key, text] : english) {
        SCOPED_TRACE("[" + key.first + "] " + key.second + "=" + text);
        const auto found = german.find(key);
        ASSERT_NE(found, german.end()) << "German.ini lacks the entry";
        // The file name the program puts in must find its place in the translation too.
        EXPECT_EQ(found->second.find("%s") != std::string::npos, text.find("%s") != std::string::npos) << found->second;
    }
}

// Where a text shows, and the text.
using TTexts = std::map<std::string, std::string>;

void Add(TTexts& texts, const std::string& where, const std::string& text)
{
    if (!text.empty())
        texts[where] = text;
}

void AddLines(TTexts& texts, const std::string& where, const toolkit::TStrings& lines)
{
    for (int i = 0; i < lines.GetCount(); ++i)
        Add(texts, where + "[" + std::to_string(i) + "]", lines.Get(i));
}

// The published caption and hint of a component and of everything it owns, with the texts of columns, tabs,
// list entries, grid rows, status panels and file filters. What a user's files hold (list items, folder
// names, edited values) is not read.
void Walk(toolkit::TComponent& component, const std::string& where, TTexts& texts)
{
    // An item that never shows (the chevron of a menu bar that wraps) says nothing to the user.
    if (auto* item = dynamic_cast<toolbars::TTBCustomItem*>(&component); item != nullptr && !item->GetVisible())
        return;
    // The caption of an edit is the value it holds.
    const bool isEdit = dynamic_cast<toolkit::TCustomEdit*>(&component) != nullptr;
    for (const char* property : {"Caption", "Hint"})
        if (isEdit && std::string_view(property) == "Caption")
            continue;
        else if (const toolkit::TPropInfo* info = toolkit::GetPropInfo(&component, property);
                 info != nullptr && info->Kind == toolkit::TTypeKind::tkString)
            if (const toolkit::TPropInfo* info = toolkit::GetPropInfo(&component, property);
                info != nullptr && info->Kind == toolkit::TTypeKind::tkString)
                Add(texts, where + "." + property, toolkit::GetStrProp(component, property));
    if (auto* list = dynamic_cast<toolkit::TListView*>(&component); list != nullptr)
        for (int i = 0; i < list->GetColumns()->GetCount(); ++i)
            Add(texts, where + ".Column[" + std::to_string(i) + "]", list->GetColumns()->GetItem(i)->GetCaption());
    if (auto* tabs = dynamic_cast<toolkit::TTabControl*>(&component); tabs != nullptr)
        AddLines(texts, where + ".Tab", *tabs->GetTabs());
    if (auto* items = dynamic_cast<toolkit::TItemsControl*>(&component); items != nullptr)
        AddLines(texts, where + ".Item", *items->GetItems());
    if (auto* bar = dynamic_cast<themes::TTBXStatusBar*>(&component); bar != nullptr)
        for (int i = 0; i < bar->GetPanels()->GetCount(); ++i)
            Add(texts, where + ".Panel[" + std::to_string(i) + "]", bar->GetPanels()->GetItem(i)->GetCaption());
    if (auto* grid = dynamic_cast<inspector::TPropertiesView*>(&component); grid != nullptr)
        for (int i = 0; i < grid->GetAbsoluteCount(); ++i)
            Add(texts, where + ".Row[" + std::to_string(i) + "]", grid->GetAbsoluteItem(i)->GetCaption());
    if (auto* dialog = dynamic_cast<toolkit::TOpenDialog*>(&component); dialog != nullptr) {
        Add(texts, where + ".Filter", dialog->Filter);
        Add(texts, where + ".Title", dialog->Title);
    }
    for (int i = 0; i < component.GetComponentCount(); ++i) {
        toolkit::TComponent* child = component.GetComponent(i);
        std::string path = where;
        path += '/';
        if (child->GetName().empty()) {
            path += '#';
            path += std::to_string(i);
        } else {
            path += child->GetName();
        }
        Walk(*child, path, texts);
    }
}

class ShownTexts : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Photo("a.jpg", {{Dir::Ifd0, Artist, "Ann"}});
        Photo("a.jpe", {{Dir::Ifd0, Artist, "Ann"}});  // also a.xml: the export names it
    }

    // Every text of every window and message, as a user meets them in a run of the program: the main window
    // with a folder read, its status texts, the Options dialog with its factor dialog, the date/time and edit
    // dialogs while they show, the about box, and the messages of export, import and clear.
    TTexts Collect(TEXIFOvrelMainForm& form)
    {
        TTexts texts;
        core::ImageInfoFormat().GetFactorTable().SetFactor("Ovrel", "OC-1", 0);  // shown as not defined
        ui::ScriptedPrompter prompter;
        prompter.Answers = {ui::IDOK, ui::IDOK, ui::IDYES};
        const ui::ScopedService<ui::IPrompter> promptGuard(ui::SetPrompter, prompter);
        ui::ScriptedFileDialogs dialogs;
        dialogs.Answers = {Folder.File("photos/a.xml")};
        const ui::ScopedService<ui::IFileDialogs> dialogGuard(ui::SetFileDialogs, dialogs);

        Choose(form, Photos());
        for (toolkit::TControl* control :
             {static_cast<toolkit::TControl*>(form.ShellTreeView), static_cast<toolkit::TControl*>(form.ListView),
              static_cast<toolkit::TControl*>(form.PreviewPaintBox),
              static_cast<toolkit::TControl*>(form.PropertiesView1)}) {
            control->Perform(toolkit::CM_MOUSEENTER, 0, 0);
            Add(texts, "Status:" + control->GetName(), form.GetStatusText());
        }
        Walk(form, "Main", texts);

        auto* options = FindForm<TEXIFOvrelPreferencesForm>();
        EXPECT_NE(options, nullptr);
        if (options != nullptr) {
            const TModalScript script(*options, [&] {
                Walk(*options, "Options", texts);
                for (int i = 0; i < options->FactorListView->GetItems()->GetCount(); ++i)
                    Add(texts, "Options.Factor[" + std::to_string(i) + "]",
                        options->FactorListView->GetItems()->GetItem(i)->GetSubItems()->Get(1));
                const auto factor = std::make_unique<TFactorEditForm>(options);
                factor->Constructed();
                Walk(*factor, "Factor", texts);
                Click(options->CancelButton);
            });
            form.OptionsMenuItem->Click();
            PumpAll();
            EXPECT_TRUE(script.GetRan());
        }

        if (auto* dateTime = FindForm<TDateTimeEdit>(); dateTime != nullptr)
            Walk(*dateTime, "DateTime", texts);
        auto* edit = FindForm<TEditProperties>();
        EXPECT_NE(edit, nullptr);
        if (edit != nullptr) {
            const TModalScript script(*edit, [&] {
                Walk(*edit, "Edit", texts);
                Click(edit->Button2);
            });
            form.btnCallEdit->Click();
            PumpAll();
            EXPECT_TRUE(script.GetRan());
        }
        {
            TAboutForm about(nullptr, 500);
            about.Constructed();
            Walk(about, "About", texts);
        }

        for (int i = 0; i < form.ListView->GetItems()->GetCount(); ++i)
            form.ListView->GetItems()->GetItem(i)->SetSelected(true);
        form.ExportExifMenuItem->Click();
        form.ImportExifMenuItem->Click();
        form.ClearExifMenuItem->Click();
        PumpAll();
        for (std::size_t i = 0; i < prompter.Questions.size(); ++i)
            Add(texts, "Message[" + std::to_string(i) + "]", prompter.Questions[i].Text);
        EXPECT_EQ(prompter.Questions.size(), 4u) << "export, import, the question to clear, clear";
        for (std::size_t i = 0; i < dialogs.Requests.size(); ++i)
            Add(texts, "ImportDialog.Filter[" + std::to_string(i) + "]", dialogs.Requests[i].Filter);
        return texts;
    }

    static void ChooseLanguage(TEXIFOvrelMainForm& form, std::uint16_t langId)
    {
        for (int i = 0; i < form.LanguageSubmenuItem->GetCount(); ++i)
            if (form.LanguageSubmenuItem->GetItem(i)->GetTag() == langId)
                form.LanguageSubmenuItem->GetItem(i)->Click();
        PumpAll();
    }
};

// Texts a German user may see as an English user does: those the two files give alike ("OK"), the names of
// the languages, the program's title and version, and the web addresses of the about box.
std::set<std::string> SharedTexts()
{
    std::set<std::string> shared{ApplicationTitle, "1.60"};
    const TEntries english = Entries(Shipped("English.ini"));
    const TEntries german = Entries(Shipped("German.ini"));
    for (const auto& [key, text] : english)
        if (const auto found = german.find(key); found != german.end() && found->second == text)
            for (const std::string_view suffix : {"", ":", "..."}) {
                std::string withSuffix = text;
                withSuffix.append(suffix);
                shared.insert(std::move(withSuffix));
            }
    for (const TEntries* entries : {&english, &german})
        shared.insert(entries->at({"Language", "Language"}));
    return shared;
}

std::vector<std::string> Lines(const std::string& text)
{
    toolkit::TStringList lines;
    lines.SetText(text);
    std::vector<std::string> result;
    for (int i = 0; i < lines.GetCount(); ++i)
        if (!lines.Get(i).empty())
            result.push_back(lines.Get(i));
    return result;
}

// Not language: a web address or its host, a file's path, a text without a letter ("0", "/").
bool IsData(const std::string& text)
{
    return text.rfind("https://", 0) == 0 || text.ends_with(".example.com") || text.rfind('/', 0) == 0 ||
           std::none_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

TEST_F(ShownTexts, GermanShowsNoneOfTheEnglishTextsButThoseBothLanguagesShare)
{
    CopyShippedLanguages();
    TTexts english;
    TTexts german;
    Run([&](TEXIFOvrelMainForm& form) {
        english = Collect(form);
        ChooseLanguage(form, German);
        german = Collect(form);
    });
    ASSERT_GT(english.size(), 150u);
    const std::set<std::string> shared = SharedTexts();
    for (const auto& [where, text] : english) {
        SCOPED_TRACE(where + ": " + text);
        const auto found = german.find(where);
        if (found == german.end()) {
            ADD_FAILURE() << "shown in English only";
            continue;
        }
        // Line by line: a message joins texts of its own with the files it names.
        const std::vector<std::string> germanLines = Lines(found->second);
        for (const std::string& line : Lines(text))
            if (std::find(germanLines.begin(), germanLines.end(), line) != germanLines.end()) {
                EXPECT_TRUE(shared.contains(line) || IsData(line)) << "the same English text in German: " << line;
            }
    }
    EXPECT_EQ(german.size(), english.size());
}

TEST_F(ShownTexts, WithoutLanguageFilesEveryTextHasItsEnglishDefault)
{
    CopyShippedLanguages();
    TTexts english;
    Run([&](TEXIFOvrelMainForm& form) { english = Collect(form); });
    ResetConfig();
    TTexts builtIn;
    Run([&](TEXIFOvrelMainForm& form) { builtIn = Collect(form); }, {}, false);

    EXPECT_EQ(builtIn["Main/ExitMenuItem.Caption"], "Exit");
    const std::set<std::string> languages = {"English", "Deutsch"};
    for (const auto& [where, text] : english) {
        if (languages.contains(text))
            continue;  // the language menu lists the files found
        SCOPED_TRACE(where + ": " + text);
        EXPECT_FALSE(builtIn[where].empty()) << "no text without a language file";
    }
}

}  // namespace
}  // namespace ovrel::app::test
