/*
 * Tests the settings file, which holds the record EXIFOvrelConfig, each catalogue row's Column and
 * Width, and the crop factor table; SaveConfig and ConfigBytes write them, and LoadConfig,
 * ReadConfigBytes and ReadConfig read them back. All three live in global state, so each test
 * starts and ends with ResetConfig and works in its own temporary folder. Raw files are built
 * element by element with Stream over TVekSDFStream, so tests can write files that are cut short,
 * oversized, misordered or mistyped. The cases pin the byte layout, column renumbering, size
 * limits, failing writes, the cost of reading, and that a failed load changes nothing.
 */
#include "app/Config.h"

#include "core/SDFStream.h"
#include "toolkit/Streams.h"
#include "toolkit/SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using namespace ovrel::app;
using ovrel::core::EXIFProperties;
using ovrel::core::ImageInfoFormat;
using ovrel::core::TVekSDFStream;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t FileNameId = 0xFFFE;
constexpr std::uint32_t ExposureTimeId = 33434;
constexpr std::uint32_t FocalLengthId = 37386;

// Returns a reference into the global catalogue so a test can change the row in place; an id no
// row has throws logic_error, failing the test instead of touching some other row.
ovrel::core::TEXIFPropertyInfo& Row(std::uint32_t id)
{
    for (auto& row : EXIFProperties())
        if (row.Id == id)
            return row;
    throw std::logic_error("no such row");
}

// Snapshot of every row's Column in catalogue order; comparing two snapshots checks both which
// columns show (Column >= 0) and their order.
std::vector<std::int32_t> Columns()
{
    std::vector<std::int32_t> columns;
    for (const auto& row : EXIFProperties())
        columns.push_back(row.Column);
    return columns;
}

// Bytes in the file format, written element by element as a test needs them.
Bytes Stream(const std::function<void(TVekSDFStream&)>& write)
{
    // The inner scope ends the TVekSDFStream before GetBytes, so whatever it writes when destroyed
    // is part of the result.
    ovrel::toolkit::TMemoryStream memory;
    {
        TVekSDFStream stream(&memory);
        write(stream);
    }
    const auto bytes = memory.GetBytes();
    return {bytes.begin(), bytes.end()};
}

Bytes ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class Config : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetConfig();
        // Parameterised names such as LeavesTheSettingsAsTheyWere/Empty contain a slash, which
        // would split the folder name into two path parts.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        // Unique per run: the same test may run at once from another build tree.
        std::string pattern = (std::filesystem::temp_directory_path() / ("ovrel-config-" + name + "-XXXXXX")).string();
        // mkdtemp overwrites the XXXXXX in place, which is why the pattern is a writable
        // std::string and not a temporary.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FFolder = pattern;
        // Only a path: no file is made here, so a test that loads before saving finds no file.
        FFile = (FFolder / "exif-ovrel.cfg").string();
    }
    void TearDown() override
    {
        // Resetting here as well keeps this test's globals away from later suites that do not
        // reset.
        ResetConfig();
        std::filesystem::remove_all(FFolder);
    }

    // A record with every stored field away from its default.
    static void FillEveryField()
    {
        // Each value differs from its default, so a field that is not stored fails the round trip:
        // LangId resets to 0, the placement bytes start at 1 instead of 0, and the three panels
        // use separate ranges so swapped blocks show.
        TEXIFOvrelConfig& config = EXIFOvrelConfig();
        config.LangId = 1031;
        config.LastFolder = "/home/user/Bilder/Urlaub 2004";
        for (std::size_t i = 0; i < WindowPlacementSize; ++i)
            config.MainPlacement[i] = static_cast<std::uint8_t>(i + 1);
        for (std::size_t i = 0; i < PanelPlacementSize; ++i) {
            config.FoldersPanel[i] = static_cast<std::uint8_t>(100 + i);
            config.PreviewPanel[i] = static_cast<std::uint8_t>(150 + i);
            config.PropertiesPanel[i] = static_cast<std::uint8_t>(200 + i);
        }
        config.SortPropertyId = static_cast<std::int32_t>(ExposureTimeId);
        config.SortDescending = 1;
        config.InspectorSplitter = 137;
        // Hides every column, then shows only Focal Length and File Name, so the round trip also
        // checks that hidden rows stay hidden.
        for (auto& row : EXIFProperties())
            row.Column = -1;
        // Rebuilds the Focal Length row whole, keeping its id, group and caption; the round trip
        // then expects its Width of 80.
        Row(FocalLengthId) = {FocalLengthId, Row(FocalLengthId).Group, 0, Row(FocalLengthId).Caption, 0, 80, 1, 0};
        Row(FileNameId).Column = 1;
        Row(FileNameId).Width = 250;
        auto& table = ImageInfoFormat().GetFactorTable();
        table.SetFactor("Canon", "EOS 300D", 1.6f);
        table.SetFactor("Unknown", "Camera", 0.0f);  // met, never given a factor
        table.SetFactor("Nikon", "D70", 1.5f);
    }

    std::filesystem::path FFolder;
    std::string FFile;
};

TEST_F(Config, RoundTripsEveryStoredField)
{
    FillEveryField();
    // Copies are taken before ResetConfig, since the reset overwrites the same globals.
    const TEXIFOvrelConfig saved = EXIFOvrelConfig();
    const std::vector<std::int32_t> columns = Columns();
    SaveConfig(FFile);

    ResetConfig();
    ASSERT_EQ(LoadConfig(FFile), TConfigLoad::clLoaded);
    const TEXIFOvrelConfig& loaded = EXIFOvrelConfig();
    EXPECT_EQ(loaded.LangId, saved.LangId);
    EXPECT_EQ(loaded.LastFolder, saved.LastFolder);
    EXPECT_EQ(loaded.MainPlacement, saved.MainPlacement);
    EXPECT_EQ(loaded.FoldersPanel, saved.FoldersPanel);
    EXPECT_EQ(loaded.PreviewPanel, saved.PreviewPanel);
    EXPECT_EQ(loaded.PropertiesPanel, saved.PropertiesPanel);
    EXPECT_EQ(loaded.SortPropertyId, saved.SortPropertyId);
    EXPECT_EQ(loaded.SortDescending, saved.SortDescending);
    EXPECT_EQ(loaded.InspectorSplitter, saved.InspectorSplitter);
    EXPECT_EQ(Columns(), columns);
    EXPECT_EQ(Row(FileNameId).Width, 250);
    EXPECT_EQ(Row(FocalLengthId).Width, 80);

    // The row without a factor is left out; the one after it keeps its place.
    const auto& table = ImageInfoFormat().GetFactorTable();
    // Two rows, not three: the Unknown/Camera row with factor 0 was dropped.
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.GetItem(0)->Make, "Canon");
    EXPECT_EQ(table.GetItem(0)->Model, "EOS 300D");
    EXPECT_FLOAT_EQ(table.GetItem(0)->Factor, 1.6f);
    EXPECT_EQ(table.GetItem(1)->Make, "Nikon");
    EXPECT_EQ(table.GetItem(1)->Model, "D70");
    EXPECT_FLOAT_EQ(table.GetItem(1)->Factor, 1.5f);
}

TEST_F(Config, DoesNotStoreTheFieldsNoFileKeeps)
{
    // ThumbnailBox, ListGridLines and InspectorGrid come back as their defaults (150 by 150, 1 and
    // 1), so they are not stored.
    EXIFOvrelConfig().ThumbnailBox = {64, 48};
    EXIFOvrelConfig().ListGridLines = 0;
    EXIFOvrelConfig().InspectorGrid = 0;
    SaveConfig(FFile);
    ResetConfig();
    ASSERT_EQ(LoadConfig(FFile), TConfigLoad::clLoaded);
    EXPECT_EQ(EXIFOvrelConfig().ThumbnailBox.Width, 150);
    EXPECT_EQ(EXIFOvrelConfig().ThumbnailBox.Height, 150);
    EXPECT_EQ(EXIFOvrelConfig().ListGridLines, 1);
    EXPECT_EQ(EXIFOvrelConfig().InspectorGrid, 1);
}

TEST_F(Config, StartsWithTheLanguageSortOrderAndFolderInThatOrder)
{
    EXIFOvrelConfig().LangId = 1031;  // 0x0407
    EXIFOvrelConfig().LastFolder = "/p";
    // The sort property and order are left at their defaults, so the bytes show File Name
    // ascending.
    const Bytes bytes = ConfigBytes();
    const Bytes expected = {
        0x55, 11,   6,    2, 0x07, 0x04,  // word 11: language 0x0407
        0x55, 1,    8,    4, 0xFE, 0xFF, 0x00, 0x00,  // long word 1: sort by file name
        0x55, 2,    4,    1, 0x00,  // byte 2: ascending
        0x55, 3,    15,   2, '/',  'p',  // string 3: last folder
        0x90, 4,  // section 4: the columns
        0xA0, 0xFE, 0xFF,  // section of the File Name row
        0x55, 1,    9,    4, 0,    0,    0,    0,  // its column 0
        0x55, 2,    9,    4, 100,  0,    0,    0,  // its width 100
        0x00,  // end of the row
    };
    // Guards the slice below, which would read past the end of a shorter result.
    ASSERT_GE(bytes.size(), expected.size());
    // Only the start is compared; the rest holds the other column rows and the factor table.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
    EXPECT_EQ(bytes.back(), 0x00);  // the end marker of the top level
}

TEST_F(Config, RenumbersStoredColumnsInTheirOrder)
{
    // Gaps, a repeated number and one far past the list's end, as a damaged file might hold.
    WriteAll(FFile, Stream([](TVekSDFStream& s) {
                 // Section 4 holds one section per catalogue id, with element 1 as the column and
                 // 2 as the width, matching the layout pinned above.
                 s.BeginSection(4);
                 for (auto [id, column] : {std::pair{FileNameId, 9000}, {ExposureTimeId, 5}, {FocalLengthId, 5}}) {
                     s.BeginSection(id);
                     s.WriteInteger(1, column);
                     s.WriteInteger(2, 70);
                     s.EndSection();
                 }
                 s.EndSection();
                 s.EndSection();
             }));
    // Worked through: the stored numbers 5, 5 and 9000 become 0, 1 and 2, with the tie landing as
    // Exposure Time before Focal Length; rows not listed stay hidden.
    ASSERT_EQ(LoadConfig(FFile), TConfigLoad::clLoaded);
    EXPECT_EQ(Row(ExposureTimeId).Column, 0);
    EXPECT_EQ(Row(FocalLengthId).Column, 1);
    EXPECT_EQ(Row(FileNameId).Column, 2);
    int shown = 0;
    for (const auto& row : EXIFProperties())
        shown += row.Column >= 0 ? 1 : 0;
    EXPECT_EQ(shown, 3);
}

TEST_F(Config, AFileListingOnlyTheFileNameHidesEveryOtherColumn)
{
    for (auto& row : EXIFProperties())
        row.Column = -1;
    Row(FileNameId).Column = 0;
    // After loading, only File Name shows, at 0; the hidden rows do not get their default columns
    // back.
    SaveConfig(FFile);
    ResetConfig();
    ASSERT_EQ(LoadConfig(FFile), TConfigLoad::clLoaded);
    for (const auto& row : EXIFProperties()) {
        SCOPED_TRACE(row.Caption);
        EXPECT_EQ(row.Column, row.Id == FileNameId ? 0 : -1);
    }
}

TEST_F(Config, AShorterSaveOverALongerFileReadsBackExactlyTheNewValues)
{
    FillEveryField();
    // A 3000-character folder and 50 factor rows make the first file much longer than the second
    // save.
    EXIFOvrelConfig().LastFolder = std::string(3000, 'x');
    for (int i = 0; i < 50; ++i)
        ImageInfoFormat().GetFactorTable().SetFactor("Make", "Model " + std::to_string(i), 2.0f);
    SaveConfig(FFile);
    const auto longSize = std::filesystem::file_size(FFile);

    ResetConfig();
    EXIFOvrelConfig().LastFolder = "/short";
    SaveConfig(FFile);
    EXPECT_LT(std::filesystem::file_size(FFile), longSize);
    // Equal bytes mean the longer file's tail was cut away, not left after the new content.
    EXPECT_EQ(ReadAll(FFile), ConfigBytes());

    // State changed after the save; the load must overwrite the folder and drop the stray factor
    // row, since the short file holds no factor rows.
    EXIFOvrelConfig().LastFolder = "changed";
    ImageInfoFormat().GetFactorTable().SetFactor("Stray", "Row", 3.0f);
    ASSERT_EQ(LoadConfig(FFile), TConfigLoad::clLoaded);
    EXPECT_EQ(EXIFOvrelConfig().LastFolder, "/short");
    EXPECT_EQ(ImageInfoFormat().GetFactorTable().GetCount(), 0);
    EXPECT_EQ(EXIFOvrelConfig().LangId, 0);
}

TEST_F(Config, WithoutAFileStartsWithTheDefaultsAndCreatesTheFileOnSave)
{
    const std::string file = (FFolder / "new" / "folder" / "exif-ovrel.cfg").string();
    // clMissing, with every field and column left at its default.
    EXPECT_EQ(LoadConfig(file), TConfigLoad::clMissing);
    EXPECT_EQ(EXIFOvrelConfig().SortPropertyId, 0xFFFE);
    EXPECT_EQ(EXIFOvrelConfig().InspectorSplitter, 100);
    EXPECT_EQ(Columns(), [] {
        std::vector<std::int32_t> columns;
        for (const auto& row : ovrel::core::DefaultEXIFProperties())
            columns.push_back(row.Column);
        return columns;
    }());
    EXPECT_FALSE(std::filesystem::exists(file));  // reading never creates it

    // Saving creates the missing folders new and folder on the way to the file.
    SaveConfig(file);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(LoadConfig(file), TConfigLoad::clLoaded);
}

TEST_F(Config, ASaveThatCannotWriteRaisesAndLeavesTheOldFile)
{
    // A regular file where the folder should be: no one, not even root, can create a file inside it.
    const std::filesystem::path notAFolder = FFolder / "plain";
    WriteAll(notAFolder, {1, 2, 3});
    // The regular file keeps its three bytes; an empty file name throws the same error.
    EXPECT_THROW(SaveConfig((notAFolder / "exif-ovrel.cfg").string()), ovrel::toolkit::EStreamError);
    EXPECT_EQ(ReadAll(notAFolder), (Bytes{1, 2, 3}));
    EXPECT_THROW(SaveConfig(std::string()), ovrel::toolkit::EStreamError);

    // A folder in the file's place cannot be replaced; the folder survives untouched.
    std::filesystem::create_directories(FFile);
    EXPECT_THROW(SaveConfig(FFile), ovrel::toolkit::EStreamError);
    EXPECT_TRUE(std::filesystem::is_directory(FFile));
}

// name becomes the test name's suffix, make turns good bytes into a bad file, and result is what
// LoadConfig must return.
struct DamagedConfig {
    const char* name;
    std::function<Bytes(const Bytes& good)> make;
    TConfigLoad result;
};

class ConfigDamaged : public Config, public ::testing::WithParamInterface<DamagedConfig> {};

// Whatever the damage, the state after the load equals the reset defaults, so a load applies
// everything or nothing.
TEST_P(ConfigDamaged, LeavesTheSettingsAsTheyWere)
{
    FillEveryField();
    // The long folder name decides where the cuts at 100 and 240 bytes fall.
    EXIFOvrelConfig().LastFolder = std::string(200, 'f');
    const Bytes good = ConfigBytes();
    ResetConfig();
    WriteAll(FFile, GetParam().make(good));

    EXPECT_EQ(LoadConfig(FFile), GetParam().result);
    EXPECT_EQ(EXIFOvrelConfig().LangId, 0);
    EXPECT_TRUE(EXIFOvrelConfig().LastFolder.empty());
    EXPECT_EQ(Row(FileNameId).Column, 0);
    EXPECT_EQ(ImageInfoFormat().GetFactorTable().GetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ConfigDamaged,
    ::testing::Values(DamagedConfig{"Empty", [](const Bytes&) { return Bytes{}; }, TConfigLoad::clMissing},
                      // Cut inside the long folder name: its header promises more bytes than there are.
                      DamagedConfig{"CutInsideAValue",
                                    [](const Bytes& good) { return Bytes(good.begin(), good.begin() + 100); },
                                    TConfigLoad::clDamaged},
                      // Cut after the folder, inside the columns: read in part, it would hide some of them.
                      DamagedConfig{"CutInsideTheColumns",
                                    [](const Bytes& good) { return Bytes(good.begin(), good.begin() + 240); },
                                    TConfigLoad::clDamaged},
                      // Whole, but with more after it than any file the program writes.
                      DamagedConfig{"Oversized",
                                    [](const Bytes& good) {
                                        Bytes big = good;
                                        // Pads with zero bytes to one byte past MaxConfigFileSize.
                                        big.resize(MaxConfigFileSize + 1, 0);
                                        return big;
                                    },
                                    TConfigLoad::clTooLarge}),
    [](const auto& row) { return std::string(row.param.name); });

// Rows as an import of a large table leaves them; AddRecord, as a lookup per row would take minutes.
void AddFactorRows(int count, std::size_t modelLength)
{
    auto& table = ImageInfoFormat().GetFactorTable();
    for (int i = 0; i < count; ++i) {
        // Make cycles through 97 names, Model starts with the index so every row is distinct, and
        // Factor runs from 1.0 to 5.9 in steps of 0.1 (i % 50 = 49 gives 1 + 4.9).
        auto* row = table.AddRecord();
        row->Make = "Make " + std::to_string(i % 97);
        row->Model = std::to_string(i) + std::string(modelLength, 'm');
        row->Factor = 1.0f + static_cast<float>(i % 50) / 10.0f;
    }
}

TEST_F(Config, ALargeFactorTableComesBackWhole)
{
    // Far more rows, and a larger file, than a small limit would take.
    AddFactorRows(20'000, 20);
    SaveConfig(FFile);
    // These exact bytes are what the reloaded table must serialise to again, which proves no row
    // was lost or reordered.
    const auto written = ConfigBytes();
    // 20,000 rows with models of about 25 characters each take more than 512 KiB.
    ASSERT_GT(written.size(), 512u * 1024);
    ResetConfig();

    ASSERT_EQ(LoadConfig(FFile), TConfigLoad::clLoaded);
    const auto& table = ImageInfoFormat().GetFactorTable();
    ASSERT_EQ(table.GetCount(), 20'000);
    EXPECT_EQ(table.GetItem(19'999)->Model, "19999" + std::string(20, 'm'));
    EXPECT_EQ(ConfigBytes(), written);
}

TEST_F(Config, SettingsTooLargeForTheReaderAreNotWrittenAndTheOldFileStays)
{
    EXIFOvrelConfig().LastFolder = "/photos";
    SaveConfig(FFile);
    const Bytes old = ReadAll(FFile);

    AddFactorRows(300, 64 * 1024);  // 19 MiB of model names
    try {
        // Must throw EWriteError before touching the file.
        SaveConfig(FFile);
        ADD_FAILURE() << "settings over the limit were written";
    } catch (const ovrel::toolkit::EWriteError& error) {
        // The message must name the file that was not written.
        EXPECT_NE(error.Message().find(FFile), std::string::npos) << error.Message();
    }
    EXPECT_EQ(ReadAll(FFile), old);
}

TEST_F(Config, AFileCutShortAnywhereChangesNothing)
{
    FillEveryField();
    EXIFOvrelConfig().LastFolder = "/photos";
    const Bytes good = ConfigBytes();
    ResetConfig();
    const Bytes defaults = ConfigBytes();
    // Every prefix from 1 byte up to the full length minus one must throw EReadError and leave the
    // state at the defaults.
    for (std::size_t length = 1; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_THROW(ReadConfigBytes(std::span(good.data(), length)), ovrel::toolkit::EReadError);
        // ASSERT stops at the first prefix whose data leaks, because every later prefix would
        // start from the changed state.
        ASSERT_EQ(ConfigBytes(), defaults);
    }
    ReadConfigBytes(good);  // and whole, it is read
    EXPECT_EQ(ConfigBytes(), good);
}

TEST_F(Config, AColumnListThatShowsNoColumnKeepsTheColumns)
{
    struct Row {
        const char* Name;
        std::function<void(TVekSDFStream&)> Rows;  // the content of section 4
    };
    // Three column sections that would leave no column shown: an empty one, one with only ids the
    // catalogue lacks, and one hiding File Name with -1.
    const Row rows[] = {
        {"Empty", [](TVekSDFStream&) {}},
        {"OnlyUnknownIds",
         [](TVekSDFStream& s) {
             for (std::uint32_t id : {1u, 2u, 0x1234u}) {
                 s.BeginSection(id);
                 s.WriteInteger(1, 0);
                 s.EndSection();
             }
         }},
        {"KnownButHidden",
         [](TVekSDFStream& s) {
             s.BeginSection(FileNameId);
             s.WriteInteger(1, -1);
             s.EndSection();
         }},
    };
    const std::vector<std::int32_t> defaults = Columns();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        ResetConfig();
        ReadConfigBytes(Stream([&](TVekSDFStream& s) {
            // Element 3 is the last folder; it must still apply while the column section is
            // ignored.
            s.WriteString(3, "/kept");
            s.BeginSection(4);
            row.Rows(s);
            s.EndSection();
            s.EndSection();
        }));
        EXPECT_EQ(EXIFOvrelConfig().LastFolder, "/kept");
        EXPECT_EQ(Columns(), defaults);
    }
}

// Counts the bytes the reader takes from the content.
class TCountingStream : public ovrel::toolkit::TMemoryStream {
public:
    // Preloads the content and rewinds, so the reader starts at byte 0.
    explicit TCountingStream(const Bytes& bytes)
    {
        WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        SetPosition(0);
    }
    std::int32_t Read(void* buffer, std::int32_t count) override
    {
        const std::int32_t read = TMemoryStream::Read(buffer, count);
        // A negative return from Read counts as no bytes.
        FRead += static_cast<std::size_t>(std::max(read, 0));
        return read;
    }
    [[nodiscard]] std::size_t BytesRead() const { return FRead; }

private:
    std::size_t FRead = 0;
};

// Empty sections of ids no catalogue row has, as many as fit into a file the reader still takes.
void WriteUnknownSections(TVekSDFStream& s, int count)
{
    // Ids start at 1100, and ids the catalogue knows are skipped, so every section is unknown; i
    // grows only when a section is written, so exactly count sections are written.
    std::uint32_t id = 1100;  // past the factor rows' numbers
    for (int i = 0; i < count; ++id) {
        if (ovrel::core::FindEXIFProperty(id))
            continue;
        s.BeginSection(id);
        s.EndSection();
        ++i;
    }
}

TEST_F(Config, ReadsEachLevelOnceHoweverManyElementsComeBeforeTheRows)
{
    struct Case {
        const char* Name;
        std::function<void(TVekSDFStream&)> Write;
    };
    const Case cases[] = {
        {"UnknownSectionsBeforeTheFactorRows",
         [](TVekSDFStream& s) {
             // Section 9 holds the factor rows, with element 1 as the make, 2 as the model and 3
             // as the factor.
             s.BeginSection(9);
             WriteUnknownSections(s, 50'000);
             for (std::uint32_t n = 1; n <= 1024; ++n) {
                 s.BeginSection(n);
                 s.WriteString(1, "Make");
                 s.WriteString(2, std::to_string(n));
                 s.WriteSingle(3, 1.5f);
                 s.EndSection();
             }
             s.EndSection();
         }},
        {"UnknownSectionsBeforeTheColumns",
         [](TVekSDFStream& s) {
             s.BeginSection(4);
             WriteUnknownSections(s, 50'000);
             s.BeginSection(FocalLengthId);
             s.WriteInteger(1, 0);
             s.EndSection();
             s.BeginSection(FileNameId);
             s.WriteInteger(1, 1);
             s.EndSection();
             s.EndSection();
             // A factor row holding only a factor; the checks on the first item need it.
             s.BeginSection(9);
             s.BeginSection(1);
             s.WriteSingle(3, 1.5f);
             s.EndSection();
             s.EndSection();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetConfig();
        const Bytes bytes = Stream([&](TVekSDFStream& s) {
            c.Write(s);
            // Closes the top level, which each case leaves open.
            s.EndSection();
        });
        // Under 256 KiB, so the content stays within what the reader accepts.
        ASSERT_LT(bytes.size(), 256u * 1024) << "a file the program reads";
        TCountingStream content(bytes);
        ReadConfig(content);
        // The bound allows a few passes over the content, but not a pass over the 50,000 empty
        // sections for each element looked up.
        EXPECT_LT(content.BytesRead(), 8 * bytes.size()) << "elements are searched from their level's start";
        EXPECT_GE(ImageInfoFormat().GetFactorTable().GetCount(), 1);
        EXPECT_FLOAT_EQ(ImageInfoFormat().GetFactorTable().GetItem(0)->Factor, 1.5f);
    }
    // Checked after the loop, so these columns come from the second case, the last one read.
    EXPECT_EQ(Row(FocalLengthId).Column, 0);
    EXPECT_EQ(Row(FileNameId).Column, 1);
}

TEST_F(Config, IgnoresPlacementBlocksOfAnotherSizeAndValuesOfAnotherType)
{
    WriteAll(FFile, Stream([](TVekSDFStream& s) {
                 // Element 11 is written as an integer, not as the word the saver uses, so it is
                 // skipped.
                 s.WriteInteger(11, 1031);  // a language id of the wrong type
                 const std::array<std::uint8_t, 40> shortBlock{9};
                 // 40 bytes is not the main window's block size, so MainPlacement stays all zero.
                 s.WriteBlob(5, shortBlock.data(), shortBlock.size());
                 // The first byte is 7 and the rest are zero; the block is applied, which shows
                 // that 47 is the panel block size.
                 const std::array<std::uint8_t, 47> panel{7};
                 s.WriteBlob(6, panel.data(), panel.size());
                 s.WriteInteger(10, 222);
                 s.EndSection();
             }));
    ASSERT_EQ(LoadConfig(FFile), TConfigLoad::clLoaded);
    EXPECT_EQ(EXIFOvrelConfig().LangId, 0);
    EXPECT_EQ(EXIFOvrelConfig().MainPlacement, (std::array<std::uint8_t, WindowPlacementSize>{}));
    EXPECT_EQ(EXIFOvrelConfig().FoldersPanel[0], 7);
    EXPECT_EQ(EXIFOvrelConfig().InspectorSplitter, 222);
    // The file ends without section 4.
    EXPECT_EQ(Row(FileNameId).Column, 0);  // no section 4: the columns keep their defaults
}

TEST_F(Config, ASecondLoadReplacesTheFactorTableInsteadOfDoublingIt)
{
    FillEveryField();
    SaveConfig(FFile);
    ASSERT_EQ(LoadConfig(FFile), TConfigLoad::clLoaded);
    // The second load must clear the table before adding rows, so the count stays 2.
    ASSERT_EQ(LoadConfig(FFile), TConfigLoad::clLoaded);
    EXPECT_EQ(ImageInfoFormat().GetFactorTable().GetCount(), 2);
}

}  // namespace
