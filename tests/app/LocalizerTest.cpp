/*
 * Tests of the localiser that scans a folder for INI-style language files and serves string tables
 * for the chosen language. A fixture makes a unique temporary folder for each test, writes
 * language files into it and builds a TVekLocalizer over it. The tests then check scanning,
 * merging, the fallback to the default language, the help file choice, parent tables, text
 * decoding, handler order, property setting and the global localiser. A second fixture reads the
 * shipped language folder and saves and restores the shared EXIF caption catalogue, because
 * LocalizeCatalogue rewrites it. Text() turns a failed lookup into "<missing>" so assertions
 * compare plain strings.
 */
#include "app/Localizer.h"

#include "app/Config.h"
#include "app/Paths.h"
#include "support/AllocationWatch.h"
#include "toolkit/SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using namespace ovrel::app;
using ovrel::toolkit::TMethodEvent;
using ovrel::toolkit::TObject;
using ovrel::toolkit::TPersistent;
using ovrel::toolkit::TPropertyTable;

// Ids as the files give them in LangId; English is the language the tests expect to fill the gaps
// of any other.
constexpr std::uint16_t English = 1033;
constexpr std::uint16_t German = 1031;
constexpr std::uint16_t French = 1036;

// Returns the text of id in the current language's table, or "<missing>", so a failed lookup fails
// an EXPECT_EQ with a readable value instead of an empty string.
std::string Text(TVekLocalizer& localizer, std::string_view table, int id)
{
    std::string text;
    return FindString(localizer.GetStrings(table), id, text) ? text : "<missing>";
}

class LanguageFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Parameterised test names contain '/', which would nest a path; replacing it keeps the
        // name one path component.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        // Unique per run: the same test may run at once from another build tree.
        std::string pattern = (std::filesystem::temp_directory_path() / ("ovrel-lang-" + name + "-XXXXXX")).string();
        // mkdtemp replaces the trailing XXXXXX in place and creates the folder; a failed ASSERT in
        // SetUp stops the test before any file is written.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FFolder = pattern;
    }
    // remove_all also deletes subfolders that tests create, such as "more".
    void TearDown() override { std::filesystem::remove_all(FFolder); }

    void Write(const std::string& fileName, std::string_view text) const
    {
        // Binary mode writes the bytes unchanged, so Latin-1 bytes and "\n" line ends reach the
        // localiser exactly as the test spells them.
        std::ofstream out(FFolder / fileName, std::ios::binary);
        out << text;
    }
    // Each call scans the folder as it is now, so tests write every file before calling Scan.
    std::unique_ptr<TVekLocalizer> Scan() const { return std::make_unique<TVekLocalizer>(Folder()); }
    // Ends in a separator, the same form the localiser's own language folder takes ("Language/").
    std::string Folder() const { return FFolder.string() + "/"; }
    std::string Path(const std::string& fileName) const { return (FFolder / fileName).string(); }

    std::filesystem::path FFolder;
};

// "[Dialogs:Common]" names a table Dialogs whose parent is Common; German declares Dialogs without
// a parent, and only German has id 7 in Common.
constexpr std::string_view EnglishFile = "[Language]\nLangId=1033\nLanguage=English\nHelpFile=en.chm\n"
                                         "[Common]\n1=OK\n2=Cancel\n5=Delete\n"
                                         "[Dialogs:Common]\n100=Open\n";
constexpr std::string_view GermanFile = "[Language]\nLangId=1031\nLanguage=Deutsch\n"
                                        "[Common]\n1=Gut\n2=Abbrechen\n7=Nur deutsch\n"
                                        "[Dialogs]\n100=Öffnen\n";

// Shared.ini has no LangId but LangSection=Extra, so each [Extra:<id>] section adds it to that
// language, recorded as path + "|Extra". "abc" is not an id, and "extra" and "Other" do not match
// the name. Notes.txt is not an .ini file, 70000 does not fit a 16-bit id, and Plain.ini has no
// [Language] section. None of these make a language, which leaves three.
TEST_F(LanguageFolder, ScanFindsLanguageAndSharedFilesAndSkipsOthers)
{
    Write("English.ini", EnglishFile);
    Write("German.ini", GermanFile);
    Write(".Hidden.ini", "[Language]\nLangId=1036\nLanguage=Français\n");
    Write("Shared.ini", "[Language]\nLangSection=Extra\n[Extra:1031]\n1=a\n[Extra:1033]\n1=b\n"
                        "[Extra:abc]\n1=c\n[extra:1036]\n1=d\n[Other:1036]\n1=e\n");
    Write("Notes.txt", "[Language]\nLangId=1040\n");
    Write("Broken.ini", "[Language]\nLangId=70000\nLanguage=Too big\n");
    Write("Plain.ini", "[Common]\n1=x\n");

    const auto localizer = Scan();
    ASSERT_EQ(localizer->GetLanguageCount(), 3);
    const TVekLanguage* english = localizer->GetLanguage(English);
    const TVekLanguage* german = localizer->GetLanguage(German);
    const TVekLanguage* french = localizer->GetLanguage(French);
    EXPECT_EQ(english->Name, "English");
    EXPECT_EQ(english->HelpFile, "en.chm");
    EXPECT_EQ(german->Name, "Deutsch");
    EXPECT_EQ(french->Name, "Français");  // hidden files count
    EXPECT_EQ(english->Files, (std::vector<std::string>{Path("English.ini"), Path("Shared.ini") + "|Extra"}));
    EXPECT_EQ(german->Files, (std::vector<std::string>{Path("German.ini"), Path("Shared.ini") + "|Extra"}));
    EXPECT_EQ(french->Files, (std::vector<std::string>{Path(".Hidden.ini")}));  // the section name is case-sensitive

    // A second folder scans the first one again without doubling its entries.
    const std::filesystem::path second = FFolder / "more";
    std::filesystem::create_directories(second);
    localizer->AddFolder(second.string());
    // Still English.ini and Shared.ini|Extra only.
    EXPECT_EQ(localizer->GetLanguage(English)->Files.size(), 2u);
    EXPECT_EQ(localizer->GetLanguageCount(), 3);
}

// Both files carry LangId 1031 and become one language: b.ini is read after a.ini, so its Name
// wins, while a.ini's HelpFile stays because b.ini gives none. Strings from both files end up in
// one Common table.
TEST_F(LanguageFolder, TwoFilesOfOneLanguageMergeAndTheLaterNameWins)
{
    Write("a.ini", "[Language]\nLangId=1031\nLanguage=Deutsch\nHelpFile=de.chm\n[Common]\n1=Eins\n");
    Write("b.ini", "[Language]\nLangId=1031\nLanguage=Deutsch (Schweiz)\n[Common]\n2=Zwei\n");
    const auto localizer = Scan();
    ASSERT_EQ(localizer->GetLanguageCount(), 1);
    EXPECT_EQ(localizer->GetLanguage(German)->Name, "Deutsch (Schweiz)");
    EXPECT_EQ(localizer->GetLanguage(German)->HelpFile, "de.chm");  // b.ini names none
    localizer->SetLanguage(German);
    EXPECT_EQ(Text(*localizer, "Common", 1), "Eins");
    EXPECT_EQ(Text(*localizer, "Common", 2), "Zwei");
}

// German is chosen: German texts win (1), English fills the ids German lacks (5), German-only ids
// appear (7), and sections of the shared file follow the same rule. Common then holds ids 1, 2, 5
// and 7, so a key present in both languages is not listed twice.
TEST_F(LanguageFolder, TheChosenLanguageOverridesTheDefaultWhichFillsItsGaps)
{
    Write("English.ini", EnglishFile);
    Write("German.ini", GermanFile);
    Write("Shared.ini",
          "[Language]\nLangSection=Extra\n[Extra:1031]\n1=deutsch\n[Extra:1033]\n1=english\n2=only english\n");
    const auto localizer = Scan();
    localizer->SetLanguage(German);
    EXPECT_EQ(localizer->GetCurrentLangId(), German);
    EXPECT_EQ(Text(*localizer, "Common", 1), "Gut");
    EXPECT_EQ(Text(*localizer, "Common", 5), "Delete");
    EXPECT_EQ(Text(*localizer, "Common", 7), "Nur deutsch");
    EXPECT_EQ(Text(*localizer, "Extra", 1), "deutsch");
    EXPECT_EQ(Text(*localizer, "Extra", 2), "only english");
    EXPECT_EQ(localizer->GetStrings("Common").GetCount(), 4);  // one line per key

    // Back to English: nothing of German stays behind.
    localizer->SetLanguage(English);
    EXPECT_EQ(Text(*localizer, "Common", 1), "OK");
    EXPECT_EQ(Text(*localizer, "Common", 7), "<missing>");
    EXPECT_EQ(Text(*localizer, "Extra", 1), "english");
}

// 0 is not a scanned id: with nothing applied yet the default English is taken. French has no file
// here, so the German choice stays.
TEST_F(LanguageFolder, AnUnknownLanguageKeepsTheCurrentOneOrFallsBackToTheDefault)
{
    Write("English.ini", EnglishFile);
    Write("German.ini", GermanFile);
    const auto localizer = Scan();
    localizer->SetLanguage(0);  // nothing applied yet: the default
    EXPECT_EQ(localizer->GetCurrentLangId(), English);
    localizer->SetLanguage(German);
    localizer->SetLanguage(French);
    EXPECT_EQ(localizer->GetCurrentLangId(), German);
    EXPECT_EQ(localizer->GetCurrentLanguage()->Name, "Deutsch");
    EXPECT_EQ(Text(*localizer, "Common", 1), "Gut");
}

// Each row rewrites both files and rescans; an empty HelpFile= names none. SetHelpFile gives the
// program's own file, which is used when neither the chosen nor the default language names one.
// For example, row DefaultNamesOne chooses German, which names none, so English's en.chm is used.
// The counter checks that OnHelpFileChanged fires exactly once per SetLanguage.
TEST_F(LanguageFolder, TheHelpFileComesFromTheLanguageThenTheDefaultThenTheProgram)
{
    struct Row {
        const char* name;
        const char* englishHelp;
        const char* germanHelp;
        std::uint16_t chosen;
        const char* expected;
    };
    const Row rows[] = {
        {"NoneNamed", "", "", German, "program.chm"},
        {"DefaultNamesOne", "en.chm", "", German, "en.chm"},
        {"ChosenNamesOne", "en.chm", "de.chm", German, "de.chm"},
        {"DefaultChosen", "en.chm", "de.chm", English, "en.chm"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Write("English.ini",
              std::string("[Language]\nLangId=1033\nLanguage=English\nHelpFile=") + row.englishHelp + "\n");
        Write("German.ini",
              std::string("[Language]\nLangId=1031\nLanguage=Deutsch\nHelpFile=") + row.germanHelp + "\n");
        const auto localizer = Scan();
        localizer->SetHelpFile("program.chm");
        int changes = 0;
        // TNotifyEvent binds an object and a member function, so the counter holds a pointer to
        // the loop's local count.
        struct Counter {
            int* count;
            void Changed(TObject*) { ++*count; }
        } counter{&changes};
        localizer->OnHelpFileChanged = ovrel::toolkit::TNotifyEvent(&counter, &Counter::Changed);
        localizer->SetLanguage(row.chosen);
        EXPECT_EQ(localizer->GetHelpFile(), row.expected);
        EXPECT_EQ(changes, 1);
    }
}

// The help file is worked out anew on each change: English names none after German's de.html, so
// the program's file comes back, and French after German does the same.
TEST_F(LanguageFolder, ALanguageThatNamesNoHelpFileDoesNotKeepThePreviousLanguages)
{
    Write("English.ini", "[Language]\nLangId=1033\nLanguage=English\n");
    Write("German.ini", "[Language]\nLangId=1031\nLanguage=Deutsch\nHelpFile=de.html\n");
    Write("French.ini", "[Language]\nLangId=1036\nLanguage=Francais\n");
    const auto localizer = Scan();
    localizer->SetHelpFile("program.chm");
    localizer->SetLanguage(German);
    EXPECT_EQ(localizer->GetHelpFile(), "de.html");
    localizer->SetLanguage(English);
    EXPECT_EQ(localizer->GetHelpFile(), "program.chm");
    localizer->SetLanguage(German);
    localizer->SetLanguage(French);
    EXPECT_EQ(localizer->GetHelpFile(), "program.chm");
}

// Deep's parent is Dialogs, whose parent is Common, so id 1 is found two levels up, but Common
// does not look down into Dialogs. A and B name each other, Self names itself and Orphan names a
// missing table. An id absent from all of them ends in not found rather than an endless walk.
// "dialogs" finds Dialogs, so table names here match regardless of case.
TEST_F(LanguageFolder, ParentTablesAreFollowedAndALoopEndsInNotFound)
{
    Write("English.ini", "[Language]\nLangId=1033\n"
                         "[Common]\n1=OK\n"
                         "[Dialogs:Common]\n100=Open\n"
                         "[Deep:Dialogs]\n200=Deep\n"
                         "[A:B]\n1=in A\n[B:A]\n2=in B\n"
                         "[Self:Self]\n3=self\n"
                         "[Orphan:Nowhere]\n4=orphan\n");
    const auto localizer = Scan();
    localizer->SetLanguage(English);
    struct Row {
        const char* table;
        int id;
        const char* expected;
    };
    const Row rows[] = {
        {"Dialogs", 100, "Open"},     {"Dialogs", 1, "OK"},       {"Deep", 1, "OK"},    {"Deep", 200, "Deep"},
        {"Common", 100, "<missing>"}, {"A", 2, "in B"},           {"B", 1, "in A"},     {"A", 9, "<missing>"},
        {"Self", 9, "<missing>"},     {"Orphan", 9, "<missing>"}, {"dialogs", 1, "OK"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.table) + " " + std::to_string(row.id));
        EXPECT_EQ(Text(*localizer, row.table, row.id), row.expected);
    }
    // FindString clears its output on failure, so a caller never reads a stale value after a
    // failed lookup.
    std::string text = "stale";
    EXPECT_FALSE(FindString(localizer->GetStrings("A"), 9, text));
    EXPECT_TRUE(text.empty());
}

TEST_F(LanguageFolder, AThousandsLongLoopOfParentSectionsCostsWorkInProportionToIt)
{
    // Each section names the one before it as its parent, and the first names the last: a loop through
    // every table. Names are long enough that comparing them the slow way (lowering copies) shows up as
    // allocations.
    constexpr int Sections = 3000;
    const auto name = [](int i) { return "SectionWithALongName" + std::to_string(i); };
    std::string file = "[Language]\nLangId=1033\n";
    for (int i = 0; i < Sections; ++i) {
        // i == 0 takes the last section as its parent, which closes the loop:
        // SectionWithALongName0's parent is SectionWithALongName2999, and SectionWithALongName1's
        // parent is SectionWithALongName0. Section i holds id i + 1.
        file.append("[").append(name(i)).append(":").append(name(i == 0 ? Sections - 1 : i - 1)).append("]\n");
        file.append(std::to_string(i + 1)).append("=text\n");
    }
    Write("English.ini", file);

    // The watch counts the bytes requested from here on, covering the scan, the apply and every
    // lookup below.
    const ovrel::test::TAllocationWatch watch;
    const auto localizer = Scan();
    localizer->SetLanguage(English);
    const TVekLocalizedStrings& last = localizer->GetStrings(name(Sections - 1));
    std::string text;
    // Id 1 lives in section 0, so the lookup walks from section 2999 down through all 3000 tables.
    EXPECT_TRUE(FindString(last, 1, text));  // the first table, at the far end of the chain
    EXPECT_EQ(text, "text");
    for (int lookup = 0; lookup < 100; ++lookup) {
        EXPECT_FALSE(FindString(last, 100000 + lookup, text));  // around the whole loop, then not found
    }
    // The bound is linear in the file size, and the 101 walks of 3000 tables each stay under it
    // only if a step of the walk allocates nothing per name comparison.
    EXPECT_LT(watch.RequestedBytes(), 128 * file.size()) << "work grows with the square of the sections";
}

// "\\n" puts a backslash and n into the file, and the localiser turns that into a line break. The
// literal is split after \xDF because a hex escape would otherwise swallow the hex digit 'e'. A
// lone 0xDF byte is not valid UTF-8, so it is read as Latin-1 and comes back as ß, while "Größe"
// is already UTF-8.
TEST_F(LanguageFolder, TextsAreReadAsUtf8WithLatin1FallbackAndBackslashNBreaksTheLine)
{
    Write("English.ini", "[Language]\nLangId=1033\n[Common]\n1=First\\nSecond\n2=a=b\n3=Stra\xDF"
                         "e\n4=Größe\n");
    const auto localizer = Scan();
    localizer->SetLanguage(English);
    EXPECT_EQ(Text(*localizer, "Common", 1), "First\nSecond");
    EXPECT_EQ(Text(*localizer, "Common", 2), "a=b");  // the text is everything after the first '='
    EXPECT_EQ(Text(*localizer, "Common", 3), "Straße");
    EXPECT_EQ(Text(*localizer, "Common", 4), "Größe");
}

// Records calls of the localise handlers, in order.
struct Party {
    std::vector<std::string>* log;
    std::string name;
    void Localize() { log->push_back(name); }
    void Dialogs(TObject*) { log->push_back("dialogs"); }
};

// OnLocalizeDialogs runs before the registered handlers, and the handlers run in registration
// order, but only once a language is applied. A handler added after that runs at once.
// RemoveLocalizeHandlers drops the handlers bound to the given object.
TEST_F(LanguageFolder, HandlersRunAfterTheDialogsInOrderOfRegistration)
{
    Write("English.ini", EnglishFile);
    const auto localizer = Scan();
    std::vector<std::string> log;
    Party model{&log, "model"}, mainForm{&log, "main"}, options{&log, "options"}, late{&log, "late"};
    localizer->OnLocalizeDialogs = ovrel::toolkit::TNotifyEvent(&model, &Party::Dialogs);
    localizer->AddLocalizeHandler(TMethodEvent(&model, &Party::Localize));
    localizer->AddLocalizeHandler(TMethodEvent(&mainForm, &Party::Localize));
    localizer->AddLocalizeHandler(TMethodEvent(&options, &Party::Localize));
    EXPECT_TRUE(log.empty());  // nothing is applied yet

    localizer->SetLanguage(English);
    EXPECT_EQ(log, (std::vector<std::string>{"dialogs", "model", "main", "options"}));

    // A party registered after a language was applied is localised at once.
    log.clear();
    localizer->AddLocalizeHandler(TMethodEvent(&late, &Party::Localize));
    EXPECT_EQ(log, (std::vector<std::string>{"late"}));

    log.clear();
    localizer->RemoveLocalizeHandlers(&mainForm);
    localizer->SetLanguage(English);
    EXPECT_EQ(log, (std::vector<std::string>{"dialogs", "model", "options", "late"}));
}

// The folder does not exist: no language is found and the current id stays 0. Applying still runs
// the dialogs and handlers, and lookups fail, so GetString returns the caller's default and the
// program's help file stays.
TEST_F(LanguageFolder, WithoutLanguageFilesOnlyTheDialogsAndHandlersRun)
{
    const auto localizer = std::make_unique<TVekLocalizer>(Folder() + "missing/");
    std::vector<std::string> log;
    Party form{&log, "form"};
    localizer->OnLocalizeDialogs = ovrel::toolkit::TNotifyEvent(&form, &Party::Dialogs);
    localizer->AddLocalizeHandler(TMethodEvent(&form, &Party::Localize));
    localizer->SetHelpFile("program.chm");
    localizer->SetLanguage(English);
    EXPECT_EQ(log, (std::vector<std::string>{"dialogs", "form"}));
    EXPECT_EQ(localizer->GetLanguageCount(), 0);
    EXPECT_EQ(localizer->GetCurrentLangId(), 0);
    EXPECT_EQ(localizer->GetHelpFile(), "program.chm");
    EXPECT_EQ(GetString(localizer->GetStrings("Common"), 1, "Default"), "Default");
}

// A reference to a table taken before a language change stays valid and then yields the new
// language's text.
TEST_F(LanguageFolder, TablesHeldAcrossALanguageChangeStayUsable)
{
    Write("English.ini", EnglishFile);
    Write("German.ini", GermanFile);
    const auto localizer = Scan();
    localizer->SetLanguage(English);
    TVekLocalizedStrings& common = localizer->GetStrings("Common");
    localizer->SetLanguage(German);
    EXPECT_EQ(GetString(common, 1, ""), "Gut");
}

// A component with a published caption and a read-only name, as forms and controls have.
class TCaptioned : public TPersistent {
public:
    std::string GetCaption() const { return FCaption; }
    void SetCaption(const std::string& value) { FCaption = value; }
    std::string GetName() const { return "fixed"; }

    static const TPropertyTable& ClassProperties()
    {
        // The function-local static is built once on first use, with the parent table given first.
        static const TPropertyTable table = TPropertyTable(&TPersistent::ClassProperties())
                                                .String("Caption", &TCaptioned::GetCaption, &TCaptioned::SetCaption)
                                                .String("Name", &TCaptioned::GetName, nullptr);
        return table;
    }
    const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }

private:
    std::string FCaption = "built-in";
};

// LocalizeProperty looks up id and writes the text to the named property; "caption" in lower case
// still reaches Caption. The Suffix form appends its text, so 70 gives "Options...". The result
// tells whether the text was found, not whether anything was written.
TEST_F(LanguageFolder, LocalizePropertySetsThePublishedTextOnlyWhenFound)
{
    Write("English.ini", "[Language]\nLangId=1033\n[Common]\n70=Options\n47=About\n");
    const auto localizer = Scan();
    localizer->SetLanguage(English);
    const TVekLocalizedStrings& common = localizer->GetStrings("Common");
    TCaptioned control;

    EXPECT_TRUE(LocalizeProperty(common, 47, &control, "caption"));
    EXPECT_EQ(control.GetCaption(), "About");
    EXPECT_TRUE(LocalizePropertySuffix(common, 70, &control, "Caption", "..."));
    EXPECT_EQ(control.GetCaption(), "Options...");

    EXPECT_FALSE(LocalizeProperty(common, 999, &control, "Caption"));
    EXPECT_EQ(control.GetCaption(), "Options...");  // a missing entry keeps the current text

    // Found, but nothing to set: no such property, a read-only one, or no component.
    EXPECT_TRUE(LocalizeProperty(common, 47, &control, "Hint"));
    EXPECT_TRUE(LocalizeProperty(common, 47, &control, "Name"));
    EXPECT_TRUE(LocalizeProperty(common, 47, nullptr, "Caption"));
    EXPECT_EQ(control.GetCaption(), "Options...");
}

// SetLocalizer installs a global; freeing that localiser clears it, after which the global lookups
// fall back to the caller's default.
TEST_F(LanguageFolder, TheGlobalLocalizerIsClearedWhenItIsFreed)
{
    Write("English.ini", "[Language]\nLangId=1033\n[Common]\n1=OK\n");
    auto localizer = Scan();
    SetLocalizer(localizer.get());
    localizer->SetLanguage(English);
    EXPECT_EQ(GetString(GetLocalizedStrings("Common"), 1, "x"), "OK");
    localizer.reset();
    EXPECT_EQ(GetLocalizer(), nullptr);
    EXPECT_EQ(GetString(GetLocalizedStrings("Common"), 1, "fallback"), "fallback");
}

// A default-built localiser reads the "Language" folder next to the executable, its path ending in
// a separator.
TEST(ExecutableLanguageFolder, IsTheLanguageFolderBesideTheExecutable)
{
    const TVekLocalizer localizer;
    const std::string folder = localizer.GetLanguageFolder();
    EXPECT_EQ(folder, ovrel::toolkit::ExtractFilePath(ExecutableFileName()) + "Language/");
}

// The shipped files.
class ShippedLanguages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // EXIFProperties() is shared state that LocalizeCatalogue rewrites; a copy is saved so
        // TearDown can stop one test's captions leaking into the next.
        FSavedCaptions = ovrel::core::EXIFProperties();
        FLocalizer =
            std::make_unique<TVekLocalizer>((std::filesystem::path(OVREL_SOURCE_DIR) / "data" / "Language").string());
        SetLocalizer(FLocalizer.get());
    }
    void TearDown() override
    {
        // Freeing the localiser first also clears the global, so the LocalizeCatalogue below runs
        // without one.
        FLocalizer.reset();
        ovrel::core::EXIFProperties() = FSavedCaptions;
        LocalizeCatalogue();  // without a localiser: back to "Not Defined"
    }

    ovrel::core::TEXIFPropertyInfos FSavedCaptions;
    std::unique_ptr<TVekLocalizer> FLocalizer;
};

// Every built-in property caption, keyed by Id, and every group caption, keyed by Mask, must equal
// the English file's entry.
TEST_F(ShippedLanguages, EnglishHoldsEveryCatalogueAndGroupCaptionAsBuiltIn)
{
    ASSERT_GE(FLocalizer->IndexOfLanguage(English), 0);
    FLocalizer->SetLanguage(English);
    for (const auto& row : ovrel::core::DefaultEXIFProperties()) {
        SCOPED_TRACE(row.Caption);
        EXPECT_EQ(Text(*FLocalizer, "ExifProperties", static_cast<int>(row.Id)), row.Caption);
    }
    for (const auto& group : ovrel::core::DefaultEXIFPropertyGroups()) {
        SCOPED_TRACE(group.Caption);
        EXPECT_EQ(Text(*FLocalizer, "ExifGroups", group.Mask), group.Caption);
    }
    EXPECT_EQ(Text(*FLocalizer, "Common", 160), "Not Defined");
    EXPECT_EQ(Text(*FLocalizer, "Common", 1212), "Are you sure you want to clear Exif data in selected files?");
}

// LocalizeCatalogue copies the current language's texts into the shared captions; German lacks
// gamma, so English fills it. Id 1210's German text must hold a line break.
TEST_F(ShippedLanguages, GermanTranslatesWhatItHasAndKeepsEnglishForTheRest)
{
    ASSERT_GE(FLocalizer->IndexOfLanguage(German), 0);
    FLocalizer->SetLanguage(German);
    LocalizeCatalogue();
    const auto* fileName = ovrel::core::FindEXIFProperty(0xFFFE);
    const auto* gamma = ovrel::core::FindEXIFProperty(769);
    ASSERT_TRUE(fileName && gamma);
    EXPECT_EQ(fileName->Caption, "Dateiname");
    EXPECT_EQ(gamma->Caption, "Gamma");  // German has no entry; English fills it
    EXPECT_EQ(NotDefinedText(), "Nicht festgelegt");
    EXPECT_EQ(Text(*FLocalizer, "Common", 1210).find('\n') != std::string::npos, true);

    // The pointers found earlier still point at the catalogue rows, which now show English again.
    FLocalizer->SetLanguage(English);
    LocalizeCatalogue();
    EXPECT_EQ(fileName->Caption, "File Name");
    EXPECT_EQ(NotDefinedText(), "Not Defined");
}

// The values are captured first and the global state is restored before asserting, so a failed
// check leaves no localiser or changed captions behind. 65534 is 0xFFFE, the only entry given, so
// gamma keeps its current text and Common 160 keeps the built-in "Not Defined".
TEST_F(LanguageFolder, ACaptionMissingFromTheLanguageKeepsItsCurrentText)
{
    const ovrel::core::TEXIFPropertyInfos saved = ovrel::core::EXIFProperties();
    Write("English.ini", "[Language]\nLangId=1033\n[ExifProperties]\n65534=Name of the file\n");
    const auto localizer = Scan();
    SetLocalizer(localizer.get());
    localizer->SetLanguage(English);
    LocalizeCatalogue();
    const std::string fileName = ovrel::core::FindEXIFProperty(0xFFFE)->Caption;
    const std::string gamma = ovrel::core::FindEXIFProperty(769)->Caption;
    const std::string notDefined = NotDefinedText();
    SetLocalizer(nullptr);
    ovrel::core::EXIFProperties() = saved;
    LocalizeCatalogue();

    EXPECT_EQ(fileName, "Name of the file");
    EXPECT_EQ(gamma, "Gamma");
    EXPECT_EQ(notDefined, "Not Defined");
}

}  // namespace
