/*
 * Tests the table of reduced focal length factors keyed by camera make and model. Lookups trim
 * their arguments, and while auto-add is on they learn an unknown camera with factor zero. A later
 * duplicate row wins. INI files round-trip with dots as the decimal separator, whatever the
 * process's settings. TPinnedSettings sets a comma decimal separator so the tests can check that
 * saving and loading give it back, even when a bad number throws. TTempFolder holds each INI file.
 */
#include "core/FocalLengthFactors.h"

#include "CoreTestSupport.h"
#include "toolkit/IniFiles.h"
#include "toolkit/SysUtils.h"

#include <gtest/gtest.h>

namespace ovrel::core {
namespace {

using test::TPinnedSettings;
using test::TTempFolder;

TEST(FocalLengthFactorTable, UnknownCameraIsLearnedOnceWithFactorZero)
{
    TReducedFocalLengthFactorTable table;
    EXPECT_TRUE(table.GetAutoAdd());
    // Both arguments carry blanks. The learned row holds them trimmed, so the next lookup finds
    // that row instead of adding a second one.
    EXPECT_EQ(table.GetFactor(" Canon ", "EOS D30\t"), 0.0f);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetItem(0)->Make, "Canon") << "learned trimmed";
    EXPECT_EQ(table.GetItem(0)->Model, "EOS D30");
    EXPECT_EQ(table.GetFactor("Canon", "EOS D30"), 0.0f);
    EXPECT_EQ(table.GetCount(), 1);

    // With auto-add off, an unknown camera gives zero and adds no row.
    table.SetAutoAdd(false);
    EXPECT_EQ(table.GetFactor("Nikon", "D1"), 0.0f);
    EXPECT_EQ(table.GetCount(), 1);
}

TEST(FocalLengthFactorTable, ALookupWithoutAMakeOrAModelLearnsNothing)
{
    TReducedFocalLengthFactorTable table;
    // Each pair has a make or a model that is empty, or becomes empty once blanks, tabs and line
    // ends are trimmed.
    const std::pair<const char*, const char*> cameras[] = {
        {"", ""}, {"", "D1"}, {"Canon", ""}, {" \t", "D1"}, {"Canon", "\r\n"}};
    for (const auto& [make, model] : cameras) {
        SCOPED_TRACE(std::string(make) + "/" + model);
        EXPECT_EQ(table.GetFactor(make, model), 0.0f);
        EXPECT_EQ(table.GetCount(), 0);
    }
}

TEST(FocalLengthFactorTable, LookupTrimsTheArgumentsButNotTheRows)
{
    TReducedFocalLengthFactorTable table;
    table.SetFactor("Canon", "EOS D30", 1.6f);
    table.SetFactor(" Nikon", "D1", 1.5f);  // stored as passed, with the blank
    EXPECT_EQ(table.IndexOf("Canon ", " EOS D30"), 0);
    EXPECT_EQ(table.IndexOf("canon", "EOS D30"), -1) << "case-sensitive";
    // Only the arguments are trimmed, so a row stored with a leading blank is never matched:
    // neither the padded name nor the trimmed one finds it.
    EXPECT_EQ(table.IndexOf(" Nikon", "D1"), -1);
    EXPECT_EQ(table.IndexOf("Nikon", "D1"), -1);
    EXPECT_EQ(table.GetFactor("Canon", "EOS D30"), 1.6f);
}

TEST(FocalLengthFactorTable, LaterDuplicateRowWins)
{
    TReducedFocalLengthFactorTable table;
    for (float factor : {1.3f, 2.0f}) {
        TReducedFocalLengthFactor* row = table.AddRecord();
        row->Make = "Olympus";
        row->Model = "E-1";
        row->Factor = factor;
    }
    // Of two equal rows, IndexOf gives the later one, index 1, and SetFactor changes only that
    // row.
    EXPECT_EQ(table.IndexOf("Olympus", "E-1"), 1);
    table.SetFactor("Olympus", "E-1", 2.5f);
    EXPECT_EQ(table.GetItem(0)->Factor, 1.3f);
    EXPECT_EQ(table.GetItem(1)->Factor, 2.5f);
    table.Delete(0);  // frees the row; the sanitizer checks
    EXPECT_EQ(table.GetCount(), 1);
}

TEST(FocalLengthFactorTable, IniRoundTripWritesDotsWhateverTheLocale)
{
    // A comma decimal separator and a dot thousand separator, so a save or load that used the
    // process's settings would show in the file or in the loaded factors.
    const TPinnedSettings settings(',', '.');
    const TTempFolder folder;
    const std::string fileName = folder.WriteText("factors.ini", "; kept\n[Canon]\nEOS 10D=1.6\nPowerShot=4.5\n");
    TReducedFocalLengthFactorTable table;
    table.SetFactor("Canon", "EOS 10D", 1.6f);
    table.SetFactor("Canon", "EOS D60", 1.5f);
    table.SetFactor("Sony", "DSC-F828", 0.0f);
    table.SaveToFile(fileName);
    EXPECT_EQ(toolkit::FormatSettings().DecimalSeparator, ',');

    const toolkit::TMemIniFile ini(fileName);
    // The float 1.6f is written with 15 significant digits, which show its binary error, while 1.5
    // and 0 are exact.
    EXPECT_EQ(ini.ReadString("Canon", "EOS 10D", ""), "1.60000002384186");
    EXPECT_EQ(ini.ReadString("Canon", "EOS D60", ""), "1.5");
    EXPECT_EQ(ini.ReadString("Sony", "DSC-F828", ""), "0");
    EXPECT_EQ(ini.ReadString("Canon", "PowerShot", ""), "4.5") << "keys the table does not hold stay";

    TReducedFocalLengthFactorTable loaded;
    loaded.LoadFromFile(fileName);
    EXPECT_EQ(toolkit::FormatSettings().DecimalSeparator, ',');
    // Four rows: the three saved, plus PowerShot, which the file already held. Rows follow the
    // file's order.
    ASSERT_EQ(loaded.GetCount(), 4);
    EXPECT_EQ(loaded.GetFactor("Canon", "EOS 10D"), 1.6f);
    EXPECT_EQ(loaded.GetFactor("Canon", "PowerShot"), 4.5f);
    EXPECT_EQ(loaded.GetFactor("Canon", "EOS D60"), 1.5f);
    EXPECT_EQ(loaded.GetFactor("Sony", "DSC-F828"), 0.0f);
    EXPECT_EQ(loaded.GetItem(0)->Model, "EOS 10D") << "file order";
}

TEST(FocalLengthFactorTable, ImportAddsAndUpdatesButNeverRemoves)
{
    const TTempFolder folder;
    const std::string fileName = folder.WriteText("import.ini", "[Canon]\nEOS D30=1.6\n[Fuji]\nS2 Pro=1.5\n");
    TReducedFocalLengthFactorTable table;
    table.SetFactor("Canon", "EOS D30", 1.0f);
    table.SetFactor("Kodak", "DCS", 1.3f);
    table.LoadFromFile(fileName);
    // The existing Canon row is updated in place at index 0, Kodak stays, and Fuji is appended.
    ASSERT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.GetItem(0)->Factor, 1.6f);
    EXPECT_EQ(table.GetItem(1)->Make, "Kodak");
    EXPECT_EQ(table.GetItem(2)->Make, "Fuji");
    EXPECT_EQ(table.GetItem(2)->Factor, 1.5f);
}

TEST(FocalLengthFactorTable, BadNumberStopsTheImportAndRestoresTheSeparator)
{
    const TPinnedSettings settings(',', '.');
    const TTempFolder folder;
    const std::string fileName = folder.WriteText("bad.ini", "[Canon]\nEOS D30=1.6\nEOS D60=abc\nEOS 10D=1.6\n");
    TReducedFocalLengthFactorTable table;
    EXPECT_THROW(table.LoadFromFile(fileName), toolkit::EConvertError);
    EXPECT_EQ(toolkit::FormatSettings().DecimalSeparator, ',');
    // The loader throws at EOS D60 but keeps EOS D30, so rows are added as they are read, not all
    // at once.
    ASSERT_EQ(table.GetCount(), 1) << "rows before the bad number stay";
    EXPECT_EQ(table.GetItem(0)->Factor, 1.6f);
    // The comma is back in force for later formatting, not just in the settings field.
    EXPECT_EQ(toolkit::FloatToStr(2.5), "2,5");
}

}  // namespace
}  // namespace ovrel::core
