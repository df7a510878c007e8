/*
 * Tests the XML exchange of image metadata. Export writes one property element per item, in the
 * order of the image's metadata. Import reads a document, checks every property before anything
 * changes, replaces the image's items and rewrites the image file. The import tests compare the
 * items in memory and the file's bytes before and after, so a refused or failed import is seen to
 * leave both as they were. Camera files built by the imaging fixtures are exported, cleared and
 * imported back, and their raw directory entries, thumbnail, maker note and image data are
 * compared with the originals; the same comparison also runs over a whole folder of files.
 */
#include "app/XmlExchange.h"

#include "core/CoreTestSupport.h"
#include "imaging/Builders.h"
#include "imaging/MakerNotes.h"
#include "support/AllocationWatch.h"
#include "support/Unprivileged.h"
#include "toolkit/XMLDoc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace ovrel;
using core::test::Ascii;
using core::test::Bytes;
using core::test::MakeInfo;
using core::test::TTempFolder;
using core::test::U16;
namespace fx = imaging::fixtures;

// Binary mode keeps the bytes exactly as written, so the result can be compared with a JPEG built
// in memory. A file that cannot be opened reads as an empty string.
std::string ReadText(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives a file's contents as Bytes, the form the fixture readers take and the form the built
// images are compared in.
Bytes FileBytes(const std::string& fileName)
{
    const std::string text = ReadText(fileName);
    return Bytes(text.begin(), text.end());
}

// Copies the value of the item at that index, so the copy stays usable after a later import
// replaces the items.
Bytes ItemBytes(const core::TVekImageInfo& info, int index)
{
    const auto span = info.GetMetadata().GetItem(index).Bytes();
    return {span.begin(), span.end()};
}

TEST(XmlExport, WritesTheDocumentOfTheItems)
{
    TTempFolder folder;
    // The four items are a text, a short, an item with the tag 0xFFFF and no value, and a text
    // with embedded zeros; each takes a different path through the export.
    auto info = MakeInfo({{271, 2, Ascii("Maker")}, {274, 3, U16(1)}, {0xFFFF, 7, {}}, {0x9286, 2, Bytes{'a', 0, 0}}},
                         "/photos/a.jpg");
    const std::string file = folder.File("a.xml");
    app::ExportXml(*info, file);
    // How the expected document follows from the items. "Maker" has length 6: five characters and
    // its terminating zero. The short U16(1) is written as the hex of its stored bytes, 0100. The
    // 0xFFFF item gets no Tag attribute, only the PropertyTagInvalid text. The text 'a',0,0 goes
    // out as hex 610000 with encoding="hex", under its tag in decimal, 37510. The names come from
    // GetPropertyCaption, so the document is checked without fixing the caption texts here.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ExifExport ver=\"1.0\" program=\"Exif Ovrel\" Firm=\"Quillmere\" ProgramVersion=\"1.60\">\n"
        "  <FileInfo>\n"
        "    <FilePath>/photos/a.jpg</FilePath>\n"
        "  </FileInfo>\n"
        "  <ExifInfo>\n"
        "    <property Tag=\"271\">\n"
        "      <name>" +
        info->GetPropertyCaption(271) +
        "</name>\n"
        "      <length>6</length>\n"
        "      <type>2</type>\n"
        "      <Value>Maker</Value>\n"
        "    </property>\n"
        "    <property Tag=\"274\">\n"
        "      <name>" +
        info->GetPropertyCaption(274) +
        "</name>\n"
        "      <length>2</length>\n"
        "      <type>3</type>\n"
        "      <Value>0100</Value>\n"
        "    </property>\n"
        "    <property>PropertyTagInvalid</property>\n"
        "    <property Tag=\"37510\">\n"
        "      <name>" +
        info->GetPropertyCaption(0x9286) +
        "</name>\n"
        "      <length>3</length>\n"
        "      <type>2</type>\n"
        "      <Value encoding=\"hex\">610000</Value>\n"
        "    </property>\n"
        "  </ExifInfo>\n"
        "</ExifExport>\n";
    EXPECT_EQ(ReadText(file), expected);
    // Without this check, an empty caption would let the comparison pass even for an export that
    // wrote no names.
    EXPECT_FALSE(info->GetPropertyCaption(271).empty());
}

TEST(XmlExport, AnImageWithoutMetadataGivesAnEmptyExifInfo)
{
    TTempFolder folder;
    // With no items, ExifInfo must still be written, as an empty element rather than left out.
    auto info = MakeInfo({});
    const std::string file = folder.File("empty.xml");
    app::ExportXml(*info, file);
    toolkit::TXMLDocument doc;
    doc.LoadFromFile(file);
    const auto* exifInfo = doc.GetDocumentElement()->GetChildNodes().FindNode("ExifInfo");
    ASSERT_NE(exifInfo, nullptr);
    EXPECT_FALSE(exifInfo->HasChildNodes());
}

Bytes SampleJpeg()
{
    // Puts items in both IFD0 and the Exif directory of a 16 by 16 JPEG. Several tests load it as
    // the image whose items must come back unchanged after a refused import.
    const Bytes exif = fx::TiffBytes()
                           .Ascii(fx::Dir::Ifd0, core::TagMake, "Maker")
                           .Ascii(fx::Dir::Ifd0, core::TagModel, "Model One")
                           .Short(fx::Dir::Ifd0, 274, {1})
                           .Rational(fx::Dir::Exif, core::TagFocalLength, {{50, 1}})
                           .Build();
    return fx::JpegBytes().Exif(exif).Frame(16, 16).Build();
}

TEST(XmlExchange, RoundTripOnAJpegKeepsIdsOrderAndBytes)
{
    TTempFolder folder;
    const std::string image = folder.Write("photo.jpg", SampleJpeg());
    core::TVekImageInfo info(image);
    ASSERT_EQ(info.GetLoadStatus(), imaging::Status::Ok);
    // Odd values: text that needs hex, and text with markup and line breaks.
    info.SetPropertyItem(0x010E, 2, 4, "\xFF\x01\x02\x00");
    // The text holds markup characters and a CR LF pair. Both must survive export and import byte
    // for byte.
    info.SetPropertyText(0x0131, "a < b & \"c\"\r\nnext");
    const int count = info.GetMetadata().Count();
    // Records the id and value bytes at each index: the state the import must reproduce.
    std::vector<std::pair<std::uint32_t, Bytes>> before;
    for (int i = 0; i < count; ++i)
        before.emplace_back(info.GetMetadata().GetItem(i).id, ItemBytes(info, i));

    const std::string xml = folder.File("photo.xml");
    app::ExportXml(info, xml);
    // Changing Make after the export makes the import visible. If the import kept the current
    // items, Make would still read "Changed" and the byte comparison would fail.
    info.SetPropertyText(core::TagMake, "Changed");
    app::ImportXml(xml, info);

    // Same count, same id at each index and same bytes. The import lays out the items in the
    // document's order, which is the order the export wrote them in.
    ASSERT_EQ(info.GetMetadata().Count(), count);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(info.GetMetadata().GetItem(i).id, before[i].first);
        EXPECT_EQ(ItemBytes(info, i), before[i].second);
    }
    // The file lists its items in its own order, with derived ones among them.
    core::TVekImageInfo reread(image);
    // Each item is found by id in a fresh load of the file, which shows the save wrote it.
    for (const auto& [id, bytes] : before) {
        SCOPED_TRACE(id);
        const core::TPropertyItem* item = reread.GetMetadata().Find(id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Bytes(item->Bytes().begin(), item->Bytes().end()), bytes);
    }
}

// A document with one property, and the image that it is imported into.
std::string Document(const std::string& properties)
{
    // The root element carries no attributes, and the imports built on this document still
    // succeed, so import reads neither ver nor program.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ExifExport><FileInfo/><ExifInfo>" + properties +
           "</ExifInfo></ExifExport>";
}

std::string Property(const std::string& tag, const std::string& type, const std::string& length,
                     const std::string& value)
{
    // The tag is passed with its leading space and quotes, for example ` Tag="274"`, or empty to
    // leave the attribute out. The value is the whole Value element, or empty to omit it. Type and
    // length are strings, so bad text can be put in them. The name is always empty.
    return "<property" + tag + "><name/><type>" + type + "</type><length>" + length + "</length>" + value +
           "</property>";
}

TEST(XmlImport, ReadsValuesAndSkipsWhatExportWritesForNoItem)
{
    TTempFolder folder;
    const std::string image = folder.Write("photo.jpg", SampleJpeg());
    core::TVekImageInfo info(image);
    const std::string xml = folder.WriteText(
        "in.xml", Document("<property>PropertyTagInvalid</property>"
                           "<property Tag=\"5\"><name/>Exception - broken</property>" +
                           Property(" Tag=\"274\"", "3", "2", "<Value>0a0B</Value>") +
                           Property(" Tag=\"700\"", "7", "2", "<Value>0102030405</Value>") +
                           Property(" Tag=\"701\"", "7", "4", "<Value>FF</Value>") +
                           Property(" Tag=\"702\"", "7", "4", "<Value/>") +
                           Property(" Tag=\"271\"", "2", "99", "<Value>Text</Value>") +
                           Property(" Tag=\"272\"", "2", "1", "<Value></Value>") +
                           Property(" Tag=\"305\"", "2", "3", "<Value encoding=\"hex\">610000</Value>")));
    app::ImportXml(xml, info);
    const auto& metadata = info.GetMetadata();
    // Five of the nine properties become items. The PropertyTagInvalid element and the Tag 5
    // element with only a name and text are skipped. Tag 702 and tag 272, each with an empty
    // Value, are dropped. The rest are kept in document order.
    ASSERT_EQ(metadata.Count(), 5);
    // How each value is derived. "0a0B" gives 0x0A 0x0B, so hex digits of either case are read.
    // Tag 700 declares length 2, so its five bytes are cut to 01 02. Tag 701 declares length 4, so
    // FF is padded with zeros to FF 00 00 00. Tag 271 gets the text as Ascii gives it, not 99
    // bytes. The hex-encoded text of tag 305 gives 'a',0,0.
    const std::pair<std::uint32_t, Bytes> expected[] = {
        {274, {0x0A, 0x0B}}, {700, {1, 2}}, {701, {0xFF, 0, 0, 0}}, {271, Ascii("Text")}, {305, {'a', 0, 0}}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(metadata.GetItem(i).id, expected[i].first);
        EXPECT_EQ(ItemBytes(info, i), expected[i].second);
    }
}

TEST(XmlImport, ABadDocumentLeavesTheImageAndItsFileUntouched)
{
    struct Row {
        const char* Name;
        std::string Xml;
    };
    // A valid property comes before each bad one. This shows the document is checked as a whole
    // before any of it is applied.
    const std::string good = Property(" Tag=\"274\"", "3", "2", "<Value>0100</Value>");
    // Rows cover a malformed document, the wrong root, no ExifInfo, a missing or non-numeric Tag,
    // a missing type, length or Value, a non-numeric or negative length, and type 70000. They also
    // cover bad hex, an odd number of hex digits, an unknown encoding, child elements in Value, a
    // document type declaration, and two size caps. HugeLength is 16777217, one byte over 16 MiB
    // for a single value. ValuesOver16MiB is 8388608 + 8388609 = 16777217 bytes in total.
    const Row rows[] = {
        {"Malformed", "<ExifExport><ExifInfo>"},
        {"NoRoot", "<Other><ExifInfo/></Other>"},
        {"NoExifInfo", "<ExifExport><FileInfo/></ExifExport>"},
        {"NoTag", Document(good + Property("", "3", "2", "<Value>0100</Value>"))},
        {"TextTag", Document(good + Property(" Tag=\"x1\"", "3", "2", "<Value>0100</Value>"))},
        {"NoType", Document(good + "<property Tag=\"1\"><length>2</length><Value>0100</Value></property>")},
        {"NoLength", Document(good + "<property Tag=\"1\"><type>3</type><Value>0100</Value></property>")},
        {"NoValue", Document(good + Property(" Tag=\"1\"", "3", "2", ""))},
        {"TextLength", Document(good + Property(" Tag=\"1\"", "3", "two", "<Value>0100</Value>"))},
        {"NegativeLength", Document(good + Property(" Tag=\"1\"", "3", "-1", "<Value>0100</Value>"))},
        {"HugeLength", Document(good + Property(" Tag=\"1\"", "7", "16777217", "<Value>00</Value>"))},
        {"TypeOutOfRange", Document(good + Property(" Tag=\"1\"", "70000", "2", "<Value>0100</Value>"))},
        {"NonHex", Document(good + Property(" Tag=\"1\"", "7", "2", "<Value>01G0</Value>"))},
        {"OddHex", Document(good + Property(" Tag=\"1\"", "7", "2", "<Value>010</Value>"))},
        {"UnknownEncoding", Document(good + Property(" Tag=\"1\"", "2", "2", "<Value encoding=\"b64\">YQ==</Value>"))},
        {"ValueWithElements", Document(good + Property(" Tag=\"1\"", "7", "1", "<Value><x/></Value>"))},
        // An external entity would read as nothing: its property would be dropped and the rest imported.
        {"DocumentType", "<?xml version=\"1.0\"?><!DOCTYPE ExifExport [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>"
                         "<ExifExport><ExifInfo>" +
                             good + Property(" Tag=\"271\"", "2", "1", "<Value>&e;</Value>") +
                             "</ExifInfo></ExifExport>"},
        {"ValuesOver16MiB", Document(Property(" Tag=\"1\"", "7", "8388608", "<Value>00</Value>") +
                                     Property(" Tag=\"2\"", "7", "8388609", "<Value>00</Value>"))},
    };
    TTempFolder folder;
    const Bytes jpeg = SampleJpeg();
    const std::string image = folder.Write("photo.jpg", jpeg);
    core::TVekImageInfo info(image);
    const int count = info.GetMetadata().Count();
    ASSERT_GT(count, 0);
    // One image object serves every row, so each refusal must leave its items as loaded for the
    // next row to start from the same state.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const std::string xml = folder.WriteText("bad.xml", row.Xml);
        // Each refusal is a toolkit::Exception. The count, the first id and the file's bytes are
        // then all compared with the loaded state.
        EXPECT_THROW(app::ImportXml(xml, info), toolkit::Exception);
        EXPECT_EQ(info.GetMetadata().Count(), count);
        EXPECT_EQ(info.GetMetadata().GetItem(0).id, core::TagMake);
        EXPECT_EQ(ReadText(image), std::string(jpeg.begin(), jpeg.end()));
    }
    // A document file that does not exist fails in the document loader, with EXMLDocError.
    EXPECT_THROW(app::ImportXml(folder.File("missing.xml"), info), toolkit::EXMLDocError);
}

TEST(XmlImport, AnItemThatCannotBeWrittenIsNamedAndTheImageLeftAsItWas)
{
    struct Row {
        const char* Name;
        std::string Bad;
        std::uint32_t Tag;
    };
    // Each row passes the document checks but names an item the image cannot hold. Tag 65535 is
    // the one export writes as PropertyTagInvalid; 70000 is above it; type 42 and type 0 are
    // rejected as types. In the last two rows the length is not a whole number of values: type 9
    // length 6 is one and a half 4-byte values, and type 5 length 4 is half of an 8-byte rational.
    const Row rows[] = {
        {"TagOfAnEmptySlot", Property(" Tag=\"65535\"", "3", "2", "<Value>0100</Value>"), 65535},
        {"TagAboveTheTags", Property(" Tag=\"70000\"", "3", "2", "<Value>0100</Value>"), 70000},
        {"UnknownType", Property(" Tag=\"700\"", "42", "1", "<Value>01</Value>"), 700},
        {"TypeZero", Property(" Tag=\"701\"", "0", "1", "<Value>01</Value>"), 701},
        {"LengthNotWholeLongs", Property(" Tag=\"40000\"", "9", "6", "<Value>010000000000</Value>"), 40000},
        {"LengthNotWholeRationals", Property(" Tag=\"282\"", "5", "4", "<Value>48000000</Value>"), 282},
    };
    TTempFolder folder;
    const Bytes jpeg = SampleJpeg();
    const std::string image = folder.Write("photo.jpg", jpeg);
    core::TVekImageInfo info(image);
    const int count = info.GetMetadata().Count();
    const std::string good = Property(" Tag=\"274\"", "3", "2", "<Value>0600</Value>");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // The good tag 274 comes first in every document, so a failed row also shows that it was
        // not written on its own.
        const std::string xml = folder.WriteText("in.xml", Document(good + row.Bad));
        try {
            app::ImportXml(xml, info);
            ADD_FAILURE() << "imported";
        } catch (const app::EXmlImportError& error) {
            // The error lists exactly the ids it could not write, and its message names the tag in
            // decimal.
            EXPECT_EQ(error.GetUnwrittenIds(), std::vector<std::uint32_t>{row.Tag});
            EXPECT_NE(error.Message().find(std::to_string(row.Tag)), std::string::npos) << error.Message();
        }
        EXPECT_EQ(info.GetMetadata().Count(), count);
        EXPECT_EQ(info.GetMetadata().GetItem(0).id, core::TagMake);
        EXPECT_EQ(ReadText(image), std::string(jpeg.begin(), jpeg.end()));
        // No file named as the image plus ".ExifTemp" may remain beside it.
        EXPECT_FALSE(std::filesystem::exists(image + ".ExifTemp"));
    }
}

TEST(XmlImport, ARepeatedTagTakesTheLaterValueInTheEarlierPlace)
{
    TTempFolder folder;
    core::TVekImageInfo info(folder.Write("photo.jpg", SampleJpeg()));
    const std::string xml =
        folder.WriteText("in.xml", Document(Property(" Tag=\"274\"", "3", "2", "<Value>0100</Value>") +
                                            Property(" Tag=\"271\"", "2", "1", "<Value>Maker</Value>") +
                                            Property(" Tag=\"274\"", "3", "2", "<Value>0600</Value>")));
    app::ImportXml(xml, info);
    const auto& metadata = info.GetMetadata();
    // Tag 274 appears twice but gives one item. That item takes the first occurrence's place,
    // ahead of Make, and the second occurrence's value, 06 00.
    ASSERT_EQ(metadata.Count(), 2);
    EXPECT_EQ(metadata.GetItem(0).id, 274u);
    EXPECT_EQ(ItemBytes(info, 0), (Bytes{6, 0}));
    EXPECT_EQ(metadata.GetItem(1).id, core::TagMake);
}

TEST(XmlImport, GpsAndInteroperabilityItemsOfOneTagAreBothKept)
{
    TTempFolder folder;
    // The JPEG has only a frame and no Exif segment, so every item of the result comes from the
    // document.
    const std::string image = folder.Write("photo.jpg", fx::JpegBytes().Frame(8, 8).Build());
    core::TVekImageInfo info(image);
    const std::string xml = folder.WriteText(
        "in.xml", Document(Property(" Tag=\"1\"", "2", "2", "<Value>N</Value>") +
                           Property(" Tag=\"2\"", "5", "24", "<Value>" + std::string(48, '1') + "</Value>") +
                           Property(" Tag=\"1\"", "2", "4", "<Value>R98</Value>") +
                           Property(" Tag=\"2\"", "7", "4", "<Value>30313030</Value>") +
                           Property(" Tag=\"1\"", "2", "2", "<Value>S</Value>")));
    app::ImportXml(xml, info);
    const auto& metadata = info.GetMetadata();
    // The five properties give four items. The third tag 1, S, replaces the first tag 1, N, at
    // index 0. R98 and the type 7 tag 2 stay separate items, beside the GPS ones.
    ASSERT_EQ(metadata.Count(), 4);
    EXPECT_EQ(ItemBytes(info, 0), Ascii("S")) << "a repeated GPS reference takes the first one's place";
    EXPECT_EQ(ItemBytes(info, 2), Ascii("R98"));
    EXPECT_EQ(ItemBytes(info, 3), (Bytes{'0', '1', '0', '0'}));

    // By KeyText's table, directory 2 is GPS and 3 is Interop. S and the 24 bytes of 0x11, from 48
    // hex ones, are GPS entries; R98 and 0100 are Interop entries.
    const Bytes block = fx::BlockOf(FileBytes(image));
    const fx::RawEntries entries = fx::ReadRawEntries(block);
    EXPECT_EQ(entries.at({2, 1}).Value, Ascii("S"));
    EXPECT_EQ(entries.at({2, 2}).Value, Bytes(24, 0x11));
    EXPECT_EQ(entries.at({3, 1}).Value, Ascii("R98"));
    EXPECT_EQ(entries.at({3, 2}).Value, (Bytes{'0', '1', '0', '0'}));
}

// The message of the import's error, or nothing when it succeeded.
std::optional<std::string> ImportError(const std::string& xml, core::TVekImageInfo& info)
{
    // Only toolkit::Exception is caught here. Any other type passes through and fails the calling
    // test.
    try {
        app::ImportXml(xml, info);
    } catch (const toolkit::Exception& error) {
        return error.Message();
    }
    return std::nullopt;
}

TEST(XmlImport, TheValuesOfADocumentHoldAtMost16MiBTogether)
{
    struct Row {
        const char* Name;
        int Count;  // properties of one length, each with a one-byte value
        const char* Length;
        bool Refused;
    };
    // JustFits is two values of 8388608 bytes, 16777216 together, exactly the cap, so it gets past
    // the checks and fails only at the save. OneByteOver is 16777216 + 1 in a single value.
    // FourHundredFull is 400 values of 16777216 bytes, 6710886400 bytes in all.
    const Row rows[] = {
        {"JustFits", 2, "8388608", false},
        {"OneByteOver", 1, "16777217", true},  // past the cap of a single value too
        {"FourHundredFull", 400, "16777216", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TTempFolder folder;
        // No file exists at this path, so even an accepted document ends in a failed save. That
        // gives every row an error message to examine.
        auto info = MakeInfo({{271, 2, Ascii("Kept")}}, folder.File("gone.jpg"));
        std::string properties;
        for (int i = 0; i < row.Count; ++i)
            properties += Property(" Tag=\"" + std::to_string(700 + i) + "\"", "7", row.Length, "<Value>00</Value>");
        const std::string xml = folder.WriteText("in.xml", Document(properties));
        std::optional<std::string> error;
        std::size_t requested = 0;
        {
            // The watch counts only the bytes requested during the import. A refused row must stay
            // under 4 MiB, so the declared lengths have to be refused before buffers of those
            // sizes are requested.
            const test::TAllocationWatch watch;
            error = ImportError(xml, *info);
            requested = watch.RequestedBytes();
        }
        ASSERT_TRUE(error.has_value()) << "the image file does not exist, so nothing imports";
        // A refused document never reaches the rewrite, so its message lacks "could not be
        // rewritten"; a document that passed fails at the save and carries that text.
        EXPECT_EQ(error->find("could not be rewritten") == std::string::npos, row.Refused) << *error;
        if (row.Refused) {
            EXPECT_LT(requested, 4u * 1024 * 1024) << "refused before the values are allocated";
        }
        // Whichever way the import ends, the image keeps its single item and that item's bytes.
        ASSERT_EQ(info->GetMetadata().Count(), 1);
        EXPECT_EQ(ItemBytes(*info, 0), Ascii("Kept"));
    }
}

TEST(XmlImport, RunningOutOfMemoryLeavesTheImageAsItWas)
{
    // A value of a size nothing else asks for: each request for it is one step of reading, applying or
    // saving the document, and each is made to fail in turn.
    constexpr std::size_t MarkerSize = 777;
    TTempFolder folder;
    const Bytes jpeg = SampleJpeg();
    const std::string image = folder.Write("photo.jpg", jpeg);
    const std::string xml = folder.WriteText(
        "in.xml", Document(Property(" Tag=\"274\"", "3", "2", "<Value>0600</Value>") +
                           Property(" Tag=\"700\"", "7", std::to_string(MarkerSize), "<Value>AB</Value>") +
                           Property(" Tag=\"305\"", "2", "1", "<Value>Imported</Value>")));
    core::TVekImageInfo info(image);
    ASSERT_EQ(info.GetLoadStatus(), imaging::Status::Ok);
    std::vector<std::pair<std::uint32_t, Bytes>> before;
    for (int i = 0; i < info.GetMetadata().Count(); ++i)
        before.emplace_back(info.GetMetadata().GetItem(i).id, ItemBytes(info, i));

    int failures = 0;
    // Pass n makes the n-th request for 777 bytes fail. The first pass that imports without
    // throwing checks the marker and ends the loop, so the failing request moves one step further
    // through the import each time.
    for (int occurrence = 1; occurrence <= 20; ++occurrence) {
        SCOPED_TRACE(occurrence);
        bool failed = false;
        bool threw = false;
        {
            test::TAllocationWatch watch;
            watch.FailRequest(MarkerSize, occurrence);
            try {
                app::ImportXml(xml, info);
            } catch (...) {
                threw = true;
            }
            // Read inside the scope, while the watch still exists.
            failed = watch.Failed();
        }
        if (!threw) {
            // Imported, though a request may have failed on the way (a look at the new file, say).
            const core::TVekImageInfo reread(image);
            // Both the object the import changed and a fresh load of the file must hold the
            // 777-byte marker, whose first byte is AB.
            for (const core::TVekImageInfo* result : {static_cast<const core::TVekImageInfo*>(&info), &reread}) {
                const core::TPropertyItem* marker = result->GetMetadata().Find(700);
                ASSERT_NE(marker, nullptr);
                EXPECT_EQ(marker->length, MarkerSize);
                EXPECT_EQ(marker->value[0], 0xAB);
            }
            // Three items: the document's three properties and nothing of the JPEG's own.
            EXPECT_EQ(info.GetMetadata().Count(), 3);
            break;
        }
        ASSERT_TRUE(failed) << "only the failed request may end the import";
        ++failures;
        // After each failed pass the ids and bytes equal those recorded before the loop, and the
        // file is unchanged. The next pass therefore starts from the same image.
        ASSERT_EQ(info.GetMetadata().Count(), static_cast<int>(before.size()));
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(info.GetMetadata().GetItem(static_cast<int>(i)).id, before[i].first);
            EXPECT_EQ(ItemBytes(info, static_cast<int>(i)), before[i].second);
        }
        EXPECT_EQ(ReadText(image), std::string(jpeg.begin(), jpeg.end()));
    }
    EXPECT_GE(failures, 2) << "reading and applying the document each asked for the value";
    EXPECT_LT(failures, 20) << "the import never got through";
}

TEST(XmlImport, AReadOnlyImageFileIsRefusedWithTheReasonAndLeftAsItWas)
{
    TTempFolder folder;
    const Bytes jpeg = SampleJpeg();
    const std::string image = folder.Write("photo.jpg", jpeg);
    const std::string xml =
        folder.WriteText("in.xml", Document(Property(" Tag=\"274\"", "3", "2", "<Value>0100</Value>")));
    // Owner and group may only read the image. The import runs through AsUnprivilegedUser, given
    // the folder, image and document, and its string result comes back here.
    std::filesystem::permissions(image, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    const std::string result = testsupport::AsUnprivilegedUser({folder.Path(), image, xml}, [&] {
        core::TVekImageInfo info(image);
        const int count = info.GetMetadata().Count();
        try {
            app::ImportXml(xml, info);
            return std::string("imported");
        } catch (const app::EXmlImportError& error) {
            // The metadata in memory is the image's own again.
            const bool restored =
                info.GetMetadata().Count() == count && info.GetMetadata().GetItem(0).id == core::TagMake;
            // Appending the restoration note lets the one equality below check both the message
            // and that the items were put back.
            return error.Message() + (restored ? "" : " (metadata not restored)");
        }
    });
    // The message quotes the image path and ends with the reason, Access denied.
    EXPECT_EQ(result, "The image file \"" + image + "\" could not be rewritten: Access denied");
    EXPECT_EQ(ReadText(image), std::string(jpeg.begin(), jpeg.end()));
}

TEST(XmlImport, AFailedSaveRestoresTheMetadata)
{
    TTempFolder folder;
    // gone.jpg does not exist, so the save fails after the document has been applied in memory.
    // The single Kept item must be back afterwards.
    auto info = MakeInfo({{271, 2, Ascii("Kept")}}, folder.File("gone.jpg"));
    const std::string xml =
        folder.WriteText("in.xml", Document(Property(" Tag=\"274\"", "3", "2", "<Value>0100</Value>")));
    EXPECT_THROW(app::ImportXml(xml, *info), app::EXmlImportError);
    ASSERT_EQ(info->GetMetadata().Count(), 1);
    EXPECT_EQ(ItemBytes(*info, 0), Ascii("Kept"));
}

// ---- Export, clear and import back on camera files ----

// What the Exif Info menu does to a file: export its metadata, clear it, import the export back.
void ExportClearImport(const std::string& image, const std::string& xml)
{
    // Each step loads the file anew, so export, clear and import each see the file as the step
    // before left it.
    app::ExportXml(core::TVekImageInfo(image), xml);
    ASSERT_TRUE(core::TVekImageInfo(image).ClearExif());
    core::TVekImageInfo cleared(image);
    ASSERT_EQ(cleared.GetMetadata().Count(), 2) << "only the quantisation tables are left";
    app::ImportXml(xml, cleared);
}

// The bytes of a JPEG from its first quantisation table on: the image data a save must not touch.
Bytes ImageData(const Bytes& jpeg)
{
    // fx::Find gives the index of the first FF DB pair; everything from there to the end is
    // compared.
    return Bytes(jpeg.begin() + static_cast<std::ptrdiff_t>(fx::Find(jpeg, {0xFF, 0xDB})), jpeg.end());
}

class XmlRoundTrip : public ::testing::TestWithParam<fx::MakerCase> {};

TEST_P(XmlRoundTrip, ExportClearImportBringsBackEveryEntryAndAReadableMakerNote)
{
    const fx::MakerCase& maker = GetParam();
    // Each maker case runs once without and once with a GPS directory, each in its own temporary
    // folder.
    for (bool gps : {false, true}) {
        SCOPED_TRACE(gps ? "with GPS" : "without GPS");
        TTempFolder folder;
        fx::TiffBytes builder = fx::CameraBlock(maker, gps);
        // noteAt is where AddMakerNote put the note. When the layout's OffsetsFromNote is false,
        // the note must come back at this same offset.
        const std::uint32_t noteAt = fx::AddMakerNote(builder, maker);
        const Bytes block = builder.Build();
        const Bytes jpeg = fx::JpegBytes().Exif(block).Frame(16, 16).Build();
        const std::string image = folder.Write("photo.jpg", jpeg);

        ExportClearImport(image, folder.File("photo.xml"));

        const Bytes saved = FileBytes(image);
        const Bytes after = fx::BlockOf(saved);
        // The first byte of the TIFF block gives its byte order, 'I' or 'M'.
        EXPECT_EQ(after.at(0), block.at(0)) << "the byte order the camera wrote";
        std::map<fx::RawKey, std::uint32_t> offsets;
        // The offsets are read from the written block, keyed like the entries, so the note's new
        // position can be found.
        fx::ExpectSameEntries(fx::ReadRawEntries(block), fx::ReadRawEntries(after, &offsets));
        // The note is read at its new position and must give the maker's values: the round trip
        // leaves a note that can still be decoded.
        EXPECT_EQ(fx::NoteValuesIn(after, offsets.at({1, 0x927C}), maker), maker.Note.Values());
        if (!maker.Layout.OffsetsFromNote) {
            EXPECT_EQ(offsets.at({1, 0x927C}), noteAt);
        }
        EXPECT_EQ(fx::ThumbnailIn(after), fx::ThumbnailIn(block));
        EXPECT_EQ(ImageData(saved), ImageData(jpeg));

        // Without the clear the file stays as it was, byte for byte.
        const std::string untouched = folder.Write("kept.jpg", jpeg);
        app::ExportXml(core::TVekImageInfo(untouched), folder.File("kept.xml"));
        core::TVekImageInfo info(untouched);
        app::ImportXml(folder.File("kept.xml"), info);
        // Importing the file's own export must not change a single byte.
        EXPECT_EQ(FileBytes(untouched), jpeg);
    }
}

INSTANTIATE_TEST_SUITE_P(Makers, XmlRoundTrip, ::testing::ValuesIn(fx::MakerCases()),
                         [](const auto& row) { return row.param.Name; });

// An export written before notes were placed by their offsets: the document holds nothing but the items.
TEST(XmlRoundTrip, ADocumentOfTheEarlierExportBringsTheMakerNoteBackReadable)
{
    for (const fx::MakerCase& maker : {fx::MakerCases()[0], fx::MakerCases()[3]}) {  // Canon, Sanyo
        SCOPED_TRACE(maker.Name);
        fx::TiffBytes builder = fx::CameraBlock(maker, false);
        const std::uint32_t noteAt = fx::AddMakerNote(builder, maker);
        // NoteAt gives the note's bytes as placed at noteAt. The loop writes each byte as two
        // uppercase hex digits, high nibble first, so 0x3A becomes "3A".
        const Bytes note = fx::NoteAt(maker, noteAt);
        std::string hex;
        for (std::uint8_t b : note) {
            static constexpr char Digits[] = "0123456789ABCDEF";
            hex += Digits[b >> 4];
            hex += Digits[b & 15];
        }
        // The document holds only items, with no offsets of any kind: the Make text, tag 34665,
        // the note as a type 7 hex value, and tags 1 and 2.
        const std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<ExifExport ver=\"1.0\" program=\"Exif Ovrel\" Firm=\"Quillmere\" ProgramVersion=\"1.60\">\n"
            "  <FileInfo>\n    <FilePath>/photos/IMG_0001.JPG</FilePath>\n  </FileInfo>\n"
            "  <ExifInfo>\n"
            "    <property Tag=\"271\">\n      <name>Camera Manufacturer</name>\n      <length>" +
            std::to_string(maker.Name.size() + 1) + "</length>\n      <type>2</type>\n      <Value>" + maker.Name +
            "</Value>\n    </property>\n"
            "    <property Tag=\"34665\">\n      <name></name>\n      <length>4</length>\n      <type>4</type>\n"
            "      <Value>A6000000</Value>\n    </property>\n"
            "    <property Tag=\"37500\">\n      <name></name>\n      <length>" +
            std::to_string(note.size()) + "</length>\n      <type>7</type>\n      <Value>" + hex +
            "</Value>\n    </property>\n"
            "    <property Tag=\"1\">\n      <name></name>\n      <length>4</length>\n      <type>2</type>\n"
            "      <Value>R98</Value>\n    </property>\n"
            "    <property Tag=\"2\">\n      <name></name>\n      <length>4</length>\n      <type>7</type>\n"
            "      <Value>30313030</Value>\n    </property>\n"
            "  </ExifInfo>\n"
            "</ExifExport>\n";
        TTempFolder folder;
        // A JPEG with no Exif segment, so the whole written block comes from the document.
        const std::string image = folder.Write("photo.jpg", fx::JpegBytes().Frame(8, 8).Build());
        core::TVekImageInfo info(image);
        app::ImportXml(folder.WriteText("old.xml", xml), info);

        const Bytes after = fx::BlockOf(FileBytes(image));
        std::map<fx::RawKey, std::uint32_t> offsets;
        const fx::RawEntries entries = fx::ReadRawEntries(after, &offsets);
        // The byte order follows the maker's layout. The note must be placed at noteAt and read
        // back with the maker's values, even though the document never recorded where it was.
        EXPECT_EQ(after.at(0), maker.Layout.BigEndian ? 'M' : 'I');
        EXPECT_EQ(offsets.at({1, 0x927C}), noteAt);
        EXPECT_EQ(fx::NoteValuesIn(after, noteAt, maker), maker.Note.Values());
        EXPECT_EQ(entries.at({0, 271}).Value, Ascii(maker.Name));
        EXPECT_EQ(entries.at({3, 1}).Value, Ascii("R98"));
        EXPECT_EQ(entries.at({3, 2}).Value, (Bytes{'0', '1', '0', '0'}));
        // Tags 1 and 2 land in Interop, and no GPS directory or GPS pointer is made for them.
        EXPECT_EQ(entries.count({2, 1}) + entries.count({2, 2}) + entries.count({0, 0x8825}), 0u) << "no GPS";
    }
}

// ---- The same over a folder of files ----

// A JPEG's Exif block, and the file without its Exif segment: the part a save must leave as it was.
struct TJpegParts {
    // Stays empty when the JPEG has no Exif APP1 segment.
    std::optional<Bytes> Block;
    Bytes Rest;
};

TJpegParts SplitExif(const Bytes& jpeg)
{
    TJpegParts parts{std::nullopt, jpeg};
    // Starts after the two-byte start-of-image marker.
    std::size_t at = 2;
    // The walk stops at the start-of-scan marker FF DA, at a byte that is not FF, or when fewer
    // than four bytes are left.
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA) {
        // The big-endian length counts its own two bytes. A segment at 2 with length bytes 01 00
        // ends at 2 + 2 + 256 = 260. end is always at least at + 2, so the walk always moves
        // forward.
        const std::size_t end = at + 2 + (std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3]);
        static constexpr std::uint8_t Identifier[] = {'E', 'x', 'i', 'f', 0, 0};
        // Takes only the first APP1 segment that starts with the six identifier bytes, is at least
        // 10 bytes long and ends inside the file.
        if (jpeg[at + 1] == 0xE1 && !parts.Block && end <= jpeg.size() && end >= at + 10 &&
            std::equal(std::begin(Identifier), std::end(Identifier),
                       jpeg.begin() + static_cast<std::ptrdiff_t>(at + 4))) {
            // The block starts after the marker, the length and the identifier: 2 + 2 + 6 = 10
            // bytes into the segment.
            parts.Block = Bytes(jpeg.begin() + static_cast<std::ptrdiff_t>(at + 10),
                                jpeg.begin() + static_cast<std::ptrdiff_t>(end));
            // The segment is removed from Rest, so Rest compares everything but the Exif segment.
            parts.Rest.erase(parts.Rest.begin() + static_cast<std::ptrdiff_t>(at),
                             parts.Rest.begin() + static_cast<std::ptrdiff_t>(end));
            break;
        }
        // A segment running past the file sets at beyond the end, and the next check ends the
        // loop.
        at = end;
    }
    return parts;
}

// What an export, clear and import did to a file: damage (Faults) and the changes that lose no value (Notes).
struct TRoundTripReport {
    // Faults fail a test; Notes record changes that lose no value.
    std::vector<std::string> Faults;
    std::vector<std::string> Notes;
};

std::string KeyText(const fx::RawKey& key)
{
    // Directory indices as the raw keys use them: 0 IFD0, 1 Exif, 2 GPS, 3 Interop, 4 IFD1.
    static const char* const Dirs[] = {"IFD0", "Exif", "GPS", "Interop", "IFD1"};
    char tag[8];
    // Eight characters hold "0x", four hex digits and the terminator, so {1, 0x927C} gives "Exif
    // 0x927C".
    std::snprintf(tag, sizeof tag, "0x%04X", key.second);
    return std::string(Dirs[key.first]) + " " + tag;
}

bool IsBlankText(const fx::RawEntry& entry)
{
    // An empty value also counts as blank, since all_of over an empty range is true.
    return entry.Type == 2 &&
           std::all_of(entry.Value.begin(), entry.Value.end(), [](std::uint8_t b) { return b == 0 || b == ' '; });
}

TRoundTripReport CompareRoundTrip(const Bytes& original, const Bytes& result)
{
    TRoundTripReport report;
    const TJpegParts before = SplitExif(original), after = SplitExif(result);
    // Checked first, so image damage is reported even for a file without Exif.
    if (before.Rest != after.Rest)
        report.Faults.push_back("the image data changed");
    // An original without Exif has nothing more to compare.
    if (!before.Block)
        return report;
    if (!after.Block) {
        report.Faults.push_back("no Exif block came back");
        return report;
    }
    fx::RawEntries entriesBefore, entriesAfter;
    std::map<fx::RawKey, std::uint32_t> offsetsBefore, offsetsAfter;
    try {
        entriesBefore = fx::ReadRawEntries(*before.Block, &offsetsBefore);
    } catch (const std::exception&) {
        // An unreadable original ends the comparison with no faults, since there is nothing to
        // measure the result against.
        return report;  // a block its camera damaged: nothing to compare with
    }
    try {
        entriesAfter = fx::ReadRawEntries(*after.Block, &offsetsAfter);
    } catch (const std::exception& error) {
        report.Faults.push_back(std::string("the written block is damaged: ") + error.what());
        return report;
    }
    if (before.Block->at(0) != after.Block->at(0))
        report.Notes.push_back("byte order changed");
    // Holds the keys of the written block that some original entry explains. Any other non-pointer
    // key left over is reported as added.
    std::set<fx::RawKey> accounted;
    for (const auto& [key, entry] : entriesBefore) {
        const auto found = entriesAfter.find(key);
        const fx::RawKey inExif{1, key.second};
        // Pointer keys are skipped on both sides, because their values are offsets that depend on
        // the layout of the written block.
        if (fx::IsPointerKey(key)) {
            accounted.insert(key);
        } else if (found != entriesAfter.end()) {
            accounted.insert(key);
            if (found->second != entry)
                report.Faults.push_back(KeyText(key) + " changed");
        } else if (key.first == 0 && entriesAfter.count(inExif) && entriesAfter.at(inExif) == entry) {
            accounted.insert(inExif);
            report.Notes.push_back(KeyText(key) + " moved to the Exif directory");
        } else if (IsBlankText(entry)) {
            report.Notes.push_back(KeyText(key) + " (empty text) dropped");
        } else {
            report.Faults.push_back(KeyText(key) + " missing");
        }
    }
    for (const auto& [key, entry] : entriesAfter)
        if (!accounted.count(key) && !fx::IsPointerKey(key))
            report.Faults.push_back(KeyText(key) + " added");
    // The thumbnail is compared only when the original IFD1 has both 0x0201 and 0x0202. A throw
    // while reading either thumbnail counts as the thumbnail being gone.
    if (entriesBefore.count({4, 0x0201}) && entriesBefore.count({4, 0x0202})) {
        try {
            if (fx::ThumbnailIn(*before.Block) != fx::ThumbnailIn(*after.Block))
                report.Faults.push_back("the thumbnail changed");
        } catch (const std::exception&) {
            report.Faults.push_back("the thumbnail is gone");
        }
    }
    const fx::RawKey note{1, 0x927C};
    // A moved maker note is only a note. It shows up to the first 12 bytes of the note, each
    // non-printable byte as a dot, so 'A','B',0 shows as "AB.".
    if (offsetsBefore.count(note) && offsetsAfter.count(note) && offsetsBefore.at(note) != offsetsAfter.at(note)) {
        const Bytes& value = entriesBefore.at(note).Value;
        std::string head;
        for (std::size_t i = 0; i < std::min<std::size_t>(value.size(), 12); ++i)
            head += value[i] >= 0x20 && value[i] < 0x7F ? static_cast<char>(value[i]) : '.';
        report.Notes.push_back("maker note \"" + head + "\" moved from " + std::to_string(offsetsBefore.at(note)) +
                               " to " + std::to_string(offsetsAfter.at(note)));
    }
    return report;
}

// Exports, clears and imports every JPEG of a folder, each on a copy; the reports by file name.
std::map<std::string, TRoundTripReport> RoundTripFolder(const std::filesystem::path& folder)
{
    std::map<std::string, TRoundTripReport> reports;
    TTempFolder work;
    // Reads only the folder itself, not subfolders. Extensions are lowercased, so .JPG and .Jpeg
    // are taken too.
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        std::string extension = file.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (extension != ".jpg" && extension != ".jpeg")
            continue;
        const std::string name = file.path().filename().string();
        const Bytes original = FileBytes(file.path().string());
        // The originals are only read; the round trip runs on a copy in the work folder.
        const std::string copy = work.Write("photo.jpg", original);
        // A throw from any step becomes a fault under that file's name, and the other files still
        // run.
        try {
            ExportClearImport(copy, work.File("photo.xml"));
            reports[name] = CompareRoundTrip(original, FileBytes(copy));
        } catch (const std::exception& error) {
            reports[name].Faults.push_back(std::string("the round trip failed: ") + error.what());
        }
    }
    return reports;
}

void ExpectNoFaults(const std::map<std::string, TRoundTripReport>& reports)
{
    // All of a file's faults go into one failure message, each on its own indented line.
    for (const auto& [name, report] : reports) {
        std::string faults;
        for (const auto& fault : report.Faults)
            faults += "\n  " + fault;
        EXPECT_TRUE(report.Faults.empty()) << name << ":" << faults;
    }
}

TEST(XmlRoundTripFolder, AFolderOfVariedCameraFilesComesBackWhole)
{
    TTempFolder folder;
    for (const fx::MakerCase& maker : fx::MakerCases()) {
        // Variant 0 has no GPS, variant 1 has GPS, and variant 2 has GPS and a JFIF segment added
        // before the Exif segment.
        for (int variant = 0; variant < 3; ++variant) {
            fx::TiffBytes builder = fx::CameraBlock(maker, variant != 0);
            fx::AddMakerNote(builder, maker);
            fx::JpegBytes jpeg;
            if (variant == 2)
                jpeg.Jfif(1, 72, 72);
            jpeg.Exif(builder.Build()).Frame(16, 16);
            folder.Write(maker.Name + "-" + std::to_string(variant) + ".jpg", jpeg.Build());
        }
    }
    // A camera that put an Exif item in IFD0 and left a text empty: both come back, the item in the Exif
    // directory (no structure keeps its place), the empty text as it was.
    fx::TiffBytes odd = fx::CameraBlock(fx::MakerCases()[0], false);
    // The empty 0x013B text must come back as it was, so it gives neither a fault nor a drop note.
    odd.Ascii(fx::Dir::Ifd0, 0x9004, "2004:07:15 13:45:09").Ascii(fx::Dir::Ifd0, 0x013B, "");
    fx::AddMakerNote(odd, fx::MakerCases()[0]);
    folder.Write("odd.jpg", fx::JpegBytes().Exif(odd.Build()).Frame(16, 16).Build());

    const auto reports = RoundTripFolder(folder.Path());
    // Three files per maker plus odd.jpg, so every written file was found and reported.
    EXPECT_EQ(reports.size(), 3 * fx::MakerCases().size() + 1);
    ExpectNoFaults(reports);
    // odd.jpg's only note is the moved item.
    EXPECT_EQ(reports.at("odd.jpg").Notes, (std::vector<std::string>{"IFD0 0x9004 moved to the Exif directory"}));
    // Every other note must be a moved maker note.
    for (const auto& [name, report] : reports)
        for (const auto& note : report.Notes)
            EXPECT_TRUE(name == "odd.jpg" || note.find("maker note") == 0) << name << ": " << note;
}

// Photos of a folder named by OVREL_PHOTO_FOLDER, which are only read: each report is printed, and a file
// with any damage fails the test.
TEST(XmlRoundTripFolder, ThePhotosOfTheFolderNamedInTheEnvironmentComeBackWhole)
{
    const char* folder = std::getenv("OVREL_PHOTO_FOLDER");
    // An unset or empty variable skips the test instead of failing it.
    if (!folder || !*folder)
        GTEST_SKIP() << "OVREL_PHOTO_FOLDER names no folder";
    // Every report is printed before the check, so files with only notes are listed too.
    const auto reports = RoundTripFolder(folder);
    for (const auto& [name, report] : reports) {
        std::cout << name << (report.Faults.empty() ? ": whole" : ": DAMAGED") << "\n";
        for (const auto& fault : report.Faults)
            std::cout << "  fault: " << fault << "\n";
        for (const auto& note : report.Notes)
            std::cout << "  note: " << note << "\n";
    }
    ExpectNoFaults(reports);
}

}  // namespace
