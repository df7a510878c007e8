/*
 * Checks how the program finds its folders: where the configuration goes, which data folders it
 * searches, which help files it tries in what order, and its own executable path. Table tests run
 * each row under SCOPED_TRACE, so a failure names its row. The ConfigFolder and DataFolderLayout
 * fixtures build real folders under a fresh temporary folder, because the functions test whether
 * folders and files exist and whether they can be written.
 */
#include "app/Paths.h"

#include "AppTestSupport.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using ovrel::app::ChooseConfigFolder;

// Every test gets an empty bin folder under FRoot.
class ConfigFolder : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(FRoot / "bin"); }
    void TearDown() override
    {
        // Gives the owner back every right the read-only test took before the tree is removed.
        std::filesystem::permissions(FRoot / "bin", std::filesystem::perms::owner_all);
        std::filesystem::remove_all(FRoot);
    }
    // The trailing slash matches the form ChooseConfigFolder returns, so results compare as plain
    // strings.
    std::string Bin() const { return (FRoot / "bin").string() + "/"; }

    ovrel::app::test::TTempFolder FFolder;  // fresh for each test, so a run in another build tree never shares it
    // Declared after FFolder, so FFolder already exists when its Path() is read here.
    std::filesystem::path FRoot = FFolder.Path();
};

TEST_F(ConfigFolder, IsTheExecutablesFolderWhenItIsWritable)
{
    // A writable folder that exists is returned as it is, and the XDG and home arguments are
    // ignored.
    EXPECT_EQ(ChooseConfigFolder(Bin(), "/xdg", "/home/u"), Bin());
}

TEST_F(ConfigFolder, FallsBackToTheUsersConfigFolderWhenTheExecutablesFolderIsUnusable)
{
    struct Row {
        const char* name;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Row rows[] = {
        {"XdgSet", "/xdg", "/home/u", "/xdg/exif-ovrel/"},
        {"XdgWithSlash", "/xdg/", "/home/u", "/xdg/exif-ovrel/"},
        {"XdgEmpty", "", "/home/u", "/home/u/.config/exif-ovrel/"},
        {"XdgRelativeIsIgnored", "rel/xdg", "/home/u", "/home/u/.config/exif-ovrel/"},
        {"NothingUsable", "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row is tried with a folder that does not exist and with no folder, and both must
        // fall back the same way: "/xdg/" gives "/xdg/exif-ovrel/", a relative XDG value counts as
        // unset, and with no home either the result is empty.
        EXPECT_EQ(ChooseConfigFolder(Bin() + "missing/", row.xdg, row.home), row.expected);
        EXPECT_EQ(ChooseConfigFolder("", row.xdg, row.home), row.expected);
    }
}

TEST_F(ConfigFolder, FallsBackWhenTheExecutablesFolderIsReadOnly)
{
    // Read and execute only: the folder exists but cannot be written.
    std::filesystem::permissions(FRoot / "bin",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root can write whatever the mode bits say, so the choice runs through AsUnprivilegedUser,
    // which is handed the two folders it has to reach.
    EXPECT_EQ(ovrel::testsupport::AsUnprivilegedUser({FRoot, FRoot / "bin"},
                                                     [&] { return ChooseConfigFolder(Bin(), "/xdg", "/home/u"); }),
              "/xdg/exif-ovrel/");
}

TEST(DataFolders, AreTheProgramsFolderThenTheInstalledDataFolderBesideItsBinFolder)
{
    using ovrel::app::DataFolders;
    // The data folder is share/exif-ovrel in the parent of the program's folder, so "/usr/bin/"
    // gives "/usr/share/exif-ovrel/".
    EXPECT_EQ(DataFolders("/usr/bin/"), (std::vector<std::string>{"/usr/bin/", "/usr/share/exif-ovrel/"}));
    EXPECT_EQ(DataFolders("/opt/ovrel/bin"),
              (std::vector<std::string>{"/opt/ovrel/bin/", "/opt/ovrel/share/exif-ovrel/"}));
    // The program's folder need not be named bin: release's parent /work/build still gets the
    // share folder.
    EXPECT_EQ(DataFolders("/work/build/release/"),
              (std::vector<std::string>{"/work/build/release/", "/work/build/share/exif-ovrel/"}));
    EXPECT_TRUE(DataFolders("").empty());
}

TEST(HelpFileCandidates, MapAChmNameToItsPageAndLookInEachDataFoldersHelp)
{
    using ovrel::app::HelpFileCandidates;
    const std::vector<std::string> folders{"/p/bin/", "/p/share/exif-ovrel/"};
    struct Row {
        const char* name;
        const char* helpFile;
        std::vector<std::string> expected;
    };
    // A .chm name in any case is tried as .html first, then as itself. An absolute name is tried
    // at its own path before the Help folder of each data folder, and a relative name only in the
    // Help folders.
    const Row rows[] = {
        {"TheProgramsOwn",
         "/p/bin/exif-ovrel.chm",
         {"/p/bin/exif-ovrel.html", "/p/bin/Help/exif-ovrel.html", "/p/share/exif-ovrel/Help/exif-ovrel.html",
          "/p/bin/exif-ovrel.chm", "/p/bin/Help/exif-ovrel.chm", "/p/share/exif-ovrel/Help/exif-ovrel.chm"}},
        {"ChmInCapitals",
         "Guide.CHM",
         {"/p/bin/Help/Guide.html", "/p/share/exif-ovrel/Help/Guide.html", "/p/bin/Help/Guide.CHM",
          "/p/share/exif-ovrel/Help/Guide.CHM"}},
        {"ALanguagesPage",
         "exif-ovrel-de.html",
         {"/p/bin/Help/exif-ovrel-de.html", "/p/share/exif-ovrel/Help/exif-ovrel-de.html"}},
        {"AbsolutePage",
         "/doc/guide.html",
         {"/doc/guide.html", "/p/bin/Help/guide.html", "/p/share/exif-ovrel/Help/guide.html"}},
        {"NoName", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HelpFileCandidates(row.helpFile, folders), row.expected);
    }
}

// A program's folder and the installed data folder beside its bin folder, as build tree and install lay them out.
class DataFolderLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(FPrefix.File("bin"));
        Folders = ovrel::app::DataFolders(FPrefix.File("bin"));
    }
    void Put(const std::string& file) const
    {
        std::filesystem::create_directories(std::filesystem::path(FPrefix.File(file)).parent_path());
        (void)FPrefix.WriteText(file, "x");
    }
    std::string Path(const std::string& file) const { return FPrefix.File(file); }

    ovrel::app::test::TTempFolder FPrefix;
    std::vector<std::string> Folders;
};

TEST_F(DataFolderLayout, LanguagesAndHelpAreFoundBesideTheProgramFirstThenInTheInstalledDataFolder)
{
    using ovrel::app::FindDataFolder;
    using ovrel::app::FindHelpFile;
    const std::string program = Path("bin/exif-ovrel.chm");
    // Nothing shipped: the language folder stays the program's own, and there is no help.
    EXPECT_EQ(FindDataFolder(Folders, "Language"), Path("bin/"));
    EXPECT_EQ(FindHelpFile(program, Folders), "");

    Put("share/exif-ovrel/Language/English.ini");
    Put("share/exif-ovrel/Help/exif-ovrel.html");
    EXPECT_EQ(FindDataFolder(Folders, "Language"), Path("share/exif-ovrel/"));
    EXPECT_EQ(FindHelpFile(program, Folders), Path("share/exif-ovrel/Help/exif-ovrel.html"));
    EXPECT_EQ(FindHelpFile("exif-ovrel-de.html", Folders), "") << "a language's page that was not shipped";

    // With copies in both places, bin wins because it comes first in Folders.
    Put("bin/Language/English.ini");
    Put("bin/Help/exif-ovrel.html");
    EXPECT_EQ(FindDataFolder(Folders, "Language"), Path("bin/"));
    EXPECT_EQ(FindHelpFile(program, Folders), Path("bin/Help/exif-ovrel.html"));
    // A folder of the help file's name is no help file.
    std::filesystem::create_directories(Path("bin/exif-ovrel.html"));
    // A folder at the first candidate path is skipped, and the next candidate is found.
    EXPECT_EQ(FindHelpFile(program, Folders), Path("bin/Help/exif-ovrel.html"));
}

TEST(ExecutableFileName, IsTheAbsolutePathOfThisTestProgram)
{
    const std::string name = ovrel::app::ExecutableFileName();
    ASSERT_FALSE(name.empty());
    // Starts with '/': absolute, not relative to the working folder.
    EXPECT_EQ(name.front(), '/');
    EXPECT_TRUE(std::filesystem::exists(name));
}

}  // namespace
