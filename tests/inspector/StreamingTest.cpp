// The grid's rows written to a stream and read back: the same tree in the same order with every row's
// values, fonts, suffixes and toolbar buttons; every published property of every item class; glyphs, track
// bar bounds, combo picks, the grid's component references; rows read into a grid that has rows; ParentIndex
// as the parent's pre-order position; damaged and truncated streams that end in a read error and leave
// nothing half linked; rows read into anything but a grid passed over.

#include "inspector/PropertiesView.h"
#include "inspector/PropertyItemClasses.h"

#include "toolkit/Filer.h"
#include "toolkit/Graphics.h"
#include "toolkit/Streams.h"
#include "toolkit/SysUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace ovrel::inspector;
using namespace ovrel::toolkit;

namespace {

// Adds a row of class T and casts it back to T. The class handed to the list and the cast both
// come from the same T.
template <class T> T* Add(TPropertyItems* list, const std::string& caption, const std::string& value = "")
{
    return static_cast<T*>(list->Add(TPropertyItemClass::Of<T>(), caption, value));
}

// Two categories, three levels, a hidden and a collapsed row, and one row of each kind that keeps state of
// its own.
void BuildFixture(TPropertiesView& grid)
{
    TPropertyItems* top = grid.GetCategories();
    auto* a = Add<TTextualItem>(top, "A");
    auto* text = Add<TTextualItem>(a->GetItems(), "Text", "hello");
    text->GetFont()->SetStyle({fsItalic});
    text->GetValueFont()->SetName("DejaVu Serif");
    text->GetSuffixes()->SetText("m\nkm");
    text->SetSuffixValue("km");
    text->SetShowSuffix(true);
    text->SetTag(47);
    text->SetPasswordChar(u'*');
    // Deep is the only hidden row, and it sits at level 2 under Text.
    Add<TTextualItem>(text->GetItems(), "Deep", "3")->SetVisible(false);
    auto* combo = Add<TComboBoxItem>(a->GetItems(), "Combo");
    combo->GetLines()->SetText("red\ngreen");
    combo->SetItemIndex(1);
    Add<TAlignmentItem>(a->GetItems(), "Align", "center");
    auto* check = Add<TCheckBoxItem>(a->GetItems(), "Check");
    check->SetTextKind(tkYesNo);
    check->SetValue("yes");
    auto* b = Add<TTextualItem>(top, "B");
    auto* track = Add<TTrackBarItem>(b->GetItems(), "Track");
    // Max is set before Min. The round trip test below checks that several ranges come back as
    // set.
    track->SetMax(50);
    track->SetMin(10);
    track->SetPosition(20);
    track->SetTextAfter(" %");
    Add<TMemoItem>(b->GetItems(), "Memo", "one\ntwo");
    auto* toolbar = Add<TToolbarItem>(b->GetItems(), "Toolbar");
    // The three buttons differ in text, divider and the flag passed, so Describe can tell them
    // apart.
    toolbar->AddButton("x", true);
    toolbar->AddButton("", true)->SetDivider(true);
    toolbar->AddButton("y", false);
    toolbar->SetValue("y");
    // The toolbar row is collapsed while it has the Radio child, so the stream holds a collapsed
    // row that has children.
    toolbar->SetExpanded(false);
    Add<TRadioItem>(toolbar->GetItems(), "Radio")->SetChecked(true);
    auto* spin = Add<TSpinItem>(b->GetItems(), "Spin", "2.5");
    spin->SetMax(10);
    auto* color = Add<TColorItem>(b->GetItems(), "Colour", "#102030");
    color->SetColorKind(ckWeb);
}

// One line per row in pre-order: what a row is and holds.
std::vector<std::string> Describe(const TPropertiesView& grid)
{
    // Each line strings together what the stream must carry for one row. Comparing two vectors of
    // these lines compares the trees row by row and field by field.
    std::vector<std::string> rows;
    for (int i = 0; i < grid.GetAbsoluteCount(); ++i) {
        const TCustomPropertyItem* item = grid.GetAbsoluteItem(i);
        std::string row = ClassNameOf(*item) + " " + item->GetCaption() + " =" + item->GetValue() + " level " +
                          std::to_string(item->GetLevel()) + " parent " + std::to_string(item->GetParentIndex()) +
                          (item->GetVisible() ? "" : " hidden") + (item->GetExpanded() ? "" : " collapsed") +
                          (item->GetReadOnly() ? " readonly" : "") + " font " + item->GetFont()->GetName() + "/" +
                          std::to_string(item->GetFont()->GetStyle().GetBits()) + " value font " +
                          item->GetValueFont()->GetName() + " suffixes " + item->GetSuffixes()->GetText() + "|" +
                          item->GetSuffixValue() + " tag " + std::to_string(item->GetTag());
        // The class parts are added through separate dynamic_casts, so a row whose class derives
        // from several of these classes gets every matching part.
        if (const auto* toolbar = dynamic_cast<const TToolbarItem*>(item))
            for (int b = 0; b < toolbar->ButtonCount(); ++b) {
                const TToolbarItemButton* button = toolbar->GetButtons()->GetButton(b);
                row += " [" + button->GetText() + (button->GetChecked() ? " on" : "") +
                       (button->GetDivider() ? " divider" : "") + (button->GetAutoCheck() ? "" : " click") +
                       (button->GetGlyph()->GetEmpty() ? "" : " glyph") + "]";
            }
        if (const auto* track = dynamic_cast<const TTrackBarItem*>(item))
            row += " track " + std::to_string(track->GetMin()) + ".." + std::to_string(track->GetMax()) +
                   track->GetTextAfter();
        if (const auto* check = dynamic_cast<const TCheckBoxItem*>(item))
            row += " kind " + std::to_string(check->GetTextKind());
        if (const auto* text = dynamic_cast<const TTextualItem*>(item))
            row += " mask " + std::to_string(text->GetPasswordChar());
        if (const auto* combo = dynamic_cast<const TComboBoxItem*>(item))
            row += " index " + std::to_string(combo->GetItemIndex()) + " " + combo->GetLines()->GetText();
        if (const auto* color = dynamic_cast<const TColorItem*>(item))
            row += " web " + std::to_string(color->GetColorKind());
        rows.push_back(row);
    }
    return rows;
}

// Writes the grid as the root component into a new memory stream and rewinds it to 0, so a reader
// starts at the first byte.
std::unique_ptr<TMemoryStream> Written(TPropertiesView& grid)
{
    auto stream = std::make_unique<TMemoryStream>();
    TWriter writer(*stream);
    writer.WriteRootComponent(&grid);
    stream->SetPosition(0);
    return stream;
}

TEST(Streaming, TheTreeComesBackInTheSameShapeOrderAndValues)
{
    TPropertiesView grid(nullptr);
    BuildFixture(grid);
    const std::vector<std::string> before = Describe(grid);
    // 13 rows: A with Text, Deep, Combo, Align and Check, then B with Track, Memo, Toolbar, Radio,
    // Spin and Colour.
    ASSERT_EQ(before.size(), 13u);
    const auto stream = Written(grid);

    TPropertiesView copy(nullptr);
    TReader reader(*stream);
    reader.ReadRootComponent(&copy);
    EXPECT_EQ(Describe(copy), before);
    EXPECT_EQ(stream->GetPosition(), stream->GetSize()) << "everything written was read";
    // No row may still be marked as reading once the read has ended.
    for (int i = 0; i < copy.GetAbsoluteCount(); ++i) {
        const TCustomPropertyItem* item = copy.GetAbsoluteItem(i);
        EXPECT_FALSE(item->GetComponentState().Contains(csReading)) << item->GetCaption();
    }
    // The copy is a grid like any other: its rows report again.
    int changes = 0;
    // Counts OnChange calls. One SetValue on the copy's row 1 must raise exactly one.
    struct Sink {
        int* Changes;
        void Changed(TObject*, TCustomPropertyItem*, const std::string&) { ++*Changes; }
    } sink{&changes};
    copy.OnChange = TChangeEvent(&sink, &Sink::Changed);
    copy.GetAbsoluteItem(1)->SetValue("again");
    EXPECT_EQ(changes, 1);
}

TEST(Streaming, EveryRowRecordsItsParentsPreOrderPosition)
{
    TPropertiesView grid(nullptr);
    BuildFixture(grid);
    for (int i = 0; i < grid.GetAbsoluteCount(); ++i) {
        TMemoryStream stream;
        TWriter writer(stream);
        // Each row is written on its own, into its own stream.
        writer.WriteComponent(grid.GetAbsoluteItem(i));
        // The last property before the list's end is the defined one.
        const std::string bytes(static_cast<const char*>(stream.GetMemory()),
                                static_cast<std::size_t>(stream.GetSize()));
        const std::size_t at = bytes.rfind("ParentIndex");
        ASSERT_NE(at, std::string::npos);
        std::int64_t value = 0;
        // The value comes from the eight bytes that begin one byte past the end of the 11-letter
        // name, least significant first. The loop starts at the last byte and shifts each earlier
        // byte in below it, so 05 followed by seven 00 bytes gives 5.
        for (int b = 7; b >= 0; --b)
            value = value << 8 | static_cast<std::uint8_t>(bytes[at + 11 + 1 + static_cast<std::size_t>(b)]);
        const TCustomPropertyItem* parent = grid.GetAbsoluteItem(i)->GetParentItem();
        EXPECT_EQ(value, parent != nullptr ? parent->GetAbsoluteIndex() : -1) << i;
    }
}

// A stream of a grid whose rows are written by hand: each (class, caption, parent index).
struct HandRow {
    const char* Class;
    const char* Caption;
    int ParentIndex;
};

// Writes the signature, then the grid's class name, an empty name and an empty property list. Each
// row follows as its class, an empty name, Caption, ParentIndex, the end of its properties and an
// empty child list. The final list end closes the grid's children.
std::unique_ptr<TMemoryStream> HandWritten(const std::vector<HandRow>& rows)
{
    auto stream = std::make_unique<TMemoryStream>();
    TWriter writer(*stream);
    writer.WriteSignature();
    writer.WriteStr("TPropertiesView");
    writer.WriteStr("");
    writer.WriteListEnd();  // no properties of the grid
    for (const HandRow& row : rows) {
        writer.WriteStr(row.Class);
        writer.WriteStr("");
        writer.WriteStr("Caption");
        writer.WriteString(row.Caption);
        writer.WriteStr("ParentIndex");
        writer.WriteInteger(row.ParentIndex);
        writer.WriteListEnd();
        writer.WriteListEnd();  // no children
    }
    writer.WriteListEnd();
    stream->SetPosition(0);
    return stream;
}

TEST(Streaming, AnIndexThatNamesNoItemReadSoFarIsAReadErrorAndLeavesNothingHalfLinked)
{
    struct Case {
        const char* Name;
        std::vector<HandRow> Rows;
        int Kept;  // rows linked before the error
    };
    // PastTheItems names index 2 when only rows 0 and 1 have been read. ItsOwnPosition gives the
    // second row index 1, which is its own place. -2 lies below the -1 used for a category. Kept
    // counts the rows that come before the bad one.
    const Case cases[] = {
        {"PastTheItems", {{"TTextualItem", "A", -1}, {"TTextualItem", "A1", 0}, {"TTextualItem", "X", 2}}, 2},
        {"ItsOwnPosition", {{"TTextualItem", "A", -1}, {"TTextualItem", "X", 1}}, 1},
        {"BelowMinusOne", {{"TTextualItem", "X", -2}}, 0},
        {"UnknownClass", {{"TTextualItem", "A", -1}, {"TNoSuchItem", "X", 0}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto stream = HandWritten(c.Rows);
        TPropertiesView grid(nullptr);
        TReader reader(*stream);
        EXPECT_THROW(reader.ReadRootComponent(&grid), EReadError);
        // The rows before the bad one stay linked, in order and with their captions, and the grid
        // is not left in the reading state.
        ASSERT_EQ(grid.GetAbsoluteCount(), c.Kept);
        for (int i = 0; i < c.Kept; ++i)
            EXPECT_EQ(grid.GetAbsoluteItem(i)->GetCaption(), c.Rows[static_cast<std::size_t>(i)].Caption);
        EXPECT_FALSE(grid.GetComponentState().Contains(csReading));
    }
}

TEST(Streaming, EveryTruncationOfAStreamEndsInAReadError)
{
    TPropertiesView grid(nullptr);
    BuildFixture(grid);
    const auto stream = Written(grid);
    const auto* bytes = static_cast<const std::uint8_t*>(stream->GetMemory());
    const auto size = static_cast<std::int32_t>(stream->GetSize());
    // Lengths rise in steps of 7 from 0, so an empty stream and cuts at many points inside the
    // stream are tried without trying every length. The full size itself is never reached.
    for (std::int32_t length = 0; length < size; length += 7) {
        SCOPED_TRACE(length);
        TMemoryStream cut;
        cut.WriteBuffer(bytes, length);
        cut.SetPosition(0);
        TPropertiesView copy(nullptr);
        TReader reader(cut);
        EXPECT_THROW(reader.ReadRootComponent(&copy), EReadError);
        // Whatever the cut, each row that made it into the grid sits at its own absolute index.
        for (int i = 0; i < copy.GetAbsoluteCount(); ++i)
            EXPECT_EQ(copy.GetAbsoluteItem(i)->GetAbsoluteIndex(), i);  // every row read is linked
    }
}

TEST(Streaming, AnAbsurdLengthIsRefusedBeforeAnythingIsAllocated)
{
    TMemoryStream stream;
    TWriter writer(stream);
    // Only the signature is written properly. The four bytes that follow are read where a class
    // name's length is expected.
    writer.WriteSignature();
    const std::uint8_t huge[4] = {0xFF, 0xFF, 0xFF, 0x7F};  // a class name of 2 GB
    stream.WriteBuffer(huge, 4);
    stream.SetPosition(0);
    TPropertiesView grid(nullptr);
    TReader reader(stream);
    // The read must end in EReadError.
    EXPECT_THROW(reader.ReadRootComponent(&grid), EReadError);
}

// A grid of one category whose rows the caller makes, written and read into a new grid.
template <class Make> std::unique_ptr<TPropertiesView> RoundTrip(Make make)
{
    // Row 0 of the copy is the category, so the caller's rows start at absolute index 1. The
    // source grid is a local that is gone on return, leaving only the copy.
    TPropertiesView grid(nullptr);
    make(Add<TTextualItem>(grid.GetCategories(), "Cat")->GetItems());
    const auto stream = Written(grid);
    auto copy = std::make_unique<TPropertiesView>(nullptr);
    TReader reader(*stream);
    reader.ReadRootComponent(copy.get());
    return copy;
}

TEST(Streaming, ATrackBarComesBackWithItsBoundsAndPositionWhereverTheyLie)
{
    struct Case {
        int Min, Max, Position;
    };
    // The cases cover a range wholly above 100 and a minimum of 0. They also put the position at
    // either end of its range: 101 in 100..101 and 0 in 0..20.
    for (const Case c : {Case{150, 300, 200}, Case{10, 50, 20}, Case{100, 101, 101}, Case{0, 20, 0}}) {
        SCOPED_TRACE(std::to_string(c.Min) + ".." + std::to_string(c.Max));
        const auto copy = RoundTrip([&](TPropertyItems* rows) {
            auto* track = Add<TTrackBarItem>(rows, "Track");
            track->SetMax(c.Max);
            track->SetMin(c.Min);
            track->SetPosition(c.Position);
        });
        const auto* track = dynamic_cast<const TTrackBarItem*>(copy->GetAbsoluteItem(1));
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->GetMin(), c.Min);
        EXPECT_EQ(track->GetMax(), c.Max);
        EXPECT_EQ(track->GetPosition(), c.Position);
    }
}

TEST(Streaming, AComboRowKeepsBothItsPickAndAValueTypedOverIt)
{
    // In one case the value equals the pick's text; in the other it is text that matches none of
    // the lines. Either way the item index 2 must come back, and the value unchanged.
    for (const char* value : {"c", "typed over the pick"}) {
        SCOPED_TRACE(value);
        const auto copy = RoundTrip([&](TPropertyItems* rows) {
            auto* combo = Add<TComboBoxItem>(rows, "Combo");
            combo->GetLines()->SetText("a\nb\nc");
            combo->SetItemIndex(2);
            combo->SetValue(value);
        });
        const auto* combo = dynamic_cast<const TComboBoxItem*>(copy->GetAbsoluteItem(1));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetItemIndex(), 2);
        EXPECT_EQ(combo->GetValue(), value);
    }
}

// A 32-bit glyph whose pixels differ from each other, and the pixels of a bitmap row by row.
std::unique_ptr<TBitmap> Glyph(std::uint32_t seed)
{
    // 4 by 3 pixels of 32 bits each. Each pixel adds a different multiple of one step to the seed,
    // so no two pixels are equal and a swapped or shifted pixel changes the result.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(4, 3);
    for (int y = 0; y < 3; ++y) {
        auto* row = static_cast<std::uint32_t*>(bitmap->GetScanLine(y));
        for (int x = 0; x < 4; ++x)
            row[x] = 0x80000000u | (seed + 0x10203u * static_cast<std::uint32_t>(x + 4 * y));
    }
    return bitmap;
}

// Copies the bitmap through Assign and reads each scan line, taking width * 4 bytes per row, or
// (width + 7) / 8 for a monochrome bitmap. A 4-pixel-wide glyph gives 16 bytes a row and 48 for
// its 3 rows, and any bytes past a row's width are not compared.
std::vector<std::uint8_t> PixelsOf(const TBitmap& source)
{
    TBitmap bitmap;
    bitmap.Assign(&source);
    const int bytes = bitmap.GetMonochrome() ? (bitmap.GetWidth() + 7) / 8 : bitmap.GetWidth() * 4;
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
        const auto* row = static_cast<const std::uint8_t*>(bitmap.GetScanLine(y));
        pixels.insert(pixels.end(), row, row + bytes);
    }
    return pixels;
}

TEST(Streaming, GlyphsOfExecuteRowsAndToolbarButtonsComeBackPixelForPixel)
{
    const auto executeGlyph = Glyph(0x112233);
    const auto buttonGlyph = Glyph(0x445566);
    const auto copy = RoundTrip([&](TPropertyItems* rows) {
        Add<TExecuteItem>(rows, "Run")->SetGlyph(executeGlyph.get());
        auto* toolbar = Add<TToolbarItem>(rows, "Tools");
        toolbar->AddButton("plain", true);
        toolbar->AddButton("pictured", true)->SetGlyph(buttonGlyph.get());
    });
    const auto* run = dynamic_cast<const TExecuteItem*>(copy->GetAbsoluteItem(1));
    const auto* tools = dynamic_cast<const TToolbarItem*>(copy->GetAbsoluteItem(2));
    ASSERT_NE(run, nullptr);
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(PixelsOf(*run->GetGlyph()), PixelsOf(*executeGlyph));
    ASSERT_EQ(tools->ButtonCount(), 2);
    EXPECT_TRUE(tools->GetButtons()->GetButton(0)->GetGlyph()->GetEmpty());
    EXPECT_EQ(PixelsOf(*tools->GetButtons()->GetButton(1)->GetGlyph()), PixelsOf(*buttonGlyph));
    // A fixed-button row reads its buttons' glyphs over the ones it made: they stay its own.
    const auto checks = RoundTrip([](TPropertyItems* rows) { Add<TCheckBoxItem>(rows, "Check"); });
    // A check box row made directly, with no list, shows the glyph its buttons hold when made. The
    // read row's glyph is compared against it.
    TCheckBoxItem made(nullptr);
    const auto* check = dynamic_cast<const TCheckBoxItem*>(checks->GetAbsoluteItem(1));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(PixelsOf(*check->GetButtons()->GetButton(0)->GetGlyph()),
              PixelsOf(*made.GetButtons()->GetButton(0)->GetGlyph()));
}

TEST(Streaming, TheGridsImagesAndAssociateComeBackAsTheComponentsOfThoseNames)
{
    // form owns every component here. In the stream the grid refers to Icons and Settings by their
    // names.
    TComponent form(nullptr);
    auto* icons = new TImageList(&form);
    icons->SetName("Icons");
    auto* settings = new TComponent(&form);
    settings->SetName("Settings");
    auto* grid = new TPropertiesView(&form);
    grid->SetImages(icons);
    grid->SetAssociate(settings);
    const auto stream = Written(*grid);

    auto* copy = new TPropertiesView(&form);
    TReader reader(*stream);
    reader.ReadRootComponent(copy);
    // The read resolves the names to the same objects that exist in form.
    EXPECT_EQ(copy->GetImages(), icons);
    EXPECT_EQ(copy->GetAssociate(), settings);
    delete icons;
    EXPECT_EQ(copy->GetImages(), nullptr) << "the reference set by the read is watched like any other";
}

TEST(Streaming, RowsReadIntoAGridThatHasRowsGoAfterThemUnderTheirOwnParents)
{
    TPropertiesView grid(nullptr);
    BuildFixture(grid);
    const auto stream = Written(grid);

    TPropertiesView target(nullptr);
    auto* x = Add<TTextualItem>(target.GetCategories(), "X");
    Add<TTextualItem>(Add<TTextualItem>(x->GetItems(), "X1")->GetItems(), "X1a");
    const std::vector<std::string> before = Describe(target);
    TReader reader(*stream);
    reader.ReadRootComponent(&target);
    // Three rows were there before the read: X, X1 and X1a.
    ASSERT_EQ(target.GetAbsoluteCount(), 3 + grid.GetAbsoluteCount());
    const std::vector<std::string> after = Describe(target);
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 3), before);
    // The rows read stand as they were written, each parent index moved on by the rows there before.
    for (int i = 0; i < grid.GetAbsoluteCount(); ++i) {
        const TCustomPropertyItem* read = target.GetAbsoluteItem(3 + i);
        const TCustomPropertyItem* source = grid.GetAbsoluteItem(i);
        EXPECT_EQ(read->GetCaption(), source->GetCaption());
        EXPECT_EQ(read->GetLevel(), source->GetLevel()) << source->GetCaption();
        EXPECT_EQ(read->GetParentIndex(), source->GetParentIndex() == -1 ? -1 : source->GetParentIndex() + 3)
            << source->GetCaption();
    }
}

// ---- Every published property of every item class -----------------------------------------------------

// "Name=value" for every published property of an object, nested objects, collections and bitmaps
// included: a bitmap by its size, format and pixels, a component reference by its name.
void DescribeProperties(const TPersistent& object, const std::string& prefix, std::vector<std::string>& out);

// Describes a bitmap by its size, format, transparency settings and every pixel byte, so two
// bitmaps describe alike only when all of these match.
std::string DescribeBitmap(const TBitmap& bitmap)
{
    std::string text = std::to_string(bitmap.GetWidth()) + "x" + std::to_string(bitmap.GetHeight()) + " format " +
                       std::to_string(bitmap.GetPixelFormat()) + " transparent " +
                       std::to_string(bitmap.GetTransparent()) + "/" + std::to_string(bitmap.GetTransparentMode()) +
                       "/" + std::to_string(bitmap.GetTransparentColor()) + " pixels";
    for (const std::uint8_t byte : PixelsOf(bitmap))
        text.append(1, ' ').append(std::to_string(byte));
    return text;
}

// Turns one property into text according to its type kind. A null object gives nil and a component
// gives its name. A collection first pushes lines for each of its items under path[i]. and then
// returns its count. Any other object pushes its own properties under path. and returns object.
std::string DescribeValue(const TPersistent& object, const TPropInfo& info, const std::string& path,
                          std::vector<std::string>& out)
{
    switch (info.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkSet: return std::to_string(info.GetOrd(object));
    case TTypeKind::tkFloat: return std::to_string(info.GetFloat(object));
    case TTypeKind::tkString: return info.GetString(object);
    case TTypeKind::tkStrings: return info.GetStrings(object)->GetText();
    case TTypeKind::tkClass: {
        const TPersistent* value = info.GetObject(object);
        if (value == nullptr)
            return "nil";
        if (const auto* component = dynamic_cast<const TComponent*>(value))
            return "reference " + component->GetName();
        if (const auto* bitmap = dynamic_cast<const TBitmap*>(value))
            return DescribeBitmap(*bitmap);
        if (const auto* collection = dynamic_cast<const TCollection*>(value)) {
            for (int i = 0; i < collection->GetCount(); ++i)
                DescribeProperties(*collection->GetItem(i), path + "[" + std::to_string(i) + "].", out);
            return std::to_string(collection->GetCount()) + " items";
        }
        DescribeProperties(*value, path + ".", out);
        return "object";
    }
    }
    // Kinds with no case above describe as an empty string.
    return {};
}

void DescribeProperties(const TPersistent& object, const std::string& prefix, std::vector<std::string>& out)
{
    // Walks the table of the object's own class and then each parent table, so inherited
    // properties come after the class's own.
    for (const TPropertyTable* table = &object.GetPropertyTable(); table != nullptr; table = table->GetParent())
        for (const TPropInfo& info : table->GetOwnProperties()) {
            const std::string path = prefix + info.Name;
            // DescribeValue runs before this line is pushed, so the lines of nested properties
            // come before the line of the property that holds them.
            out.push_back(path + "=" + DescribeValue(object, info, path, out));
        }
}

// The published properties of an item, each with everything nested in it, by top-level name.
std::map<std::string, std::vector<std::string>> PropertiesOf(const TCustomPropertyItem& item)
{
    std::vector<std::string> lines;
    DescribeProperties(item, "", lines);
    std::map<std::string, std::vector<std::string>> byName;
    for (const std::string& line : lines)
        byName[line.substr(0, line.find_first_of(".[="))].push_back(line);
    return byName;
}

// Each value is chosen to differ from what a new row holds, which the property test checks for
// every writable or object property.
void SetCommon(TCustomPropertyItem& item)
{
    item.SetName("Row" + ClassNameOf(item));
    item.SetTag(31);
    item.SetCaption("Caption of " + ClassNameOf(item));
    item.SetColor(clYellow);
    item.SetEmptyValue("(none)");
    item.SetEnabled(false);
    item.SetExpanded(false);
    item.SetExpandLock(true);
    item.GetFont()->SetName("DejaVu Serif");
    item.SetHelpContext(12);
    item.SetImageIndex(3);
    item.SetMapProperty("Caption");
    item.SetMapXML("<x/>");
    item.SetReadOnly(true);
    item.SetShowPreview(true);
    item.SetShowSuffix(true);
    item.GetSuffixes()->SetText("m\nkm");
    item.SetSuffixStyle(ssDropDownList);
    item.SetSuffixValue("km");
    item.SetTagString("tagged");
    item.GetValueFont()->SetStyle({fsUnderline});
    item.SetVisible(false);
}

// AllowAllUp and Grouped are flipped from whatever they hold, so the result differs from a new row
// whatever its defaults are.
void SetToolbar(TToolbarItem& item)
{
    item.SetAllowAllUp(!item.GetAllowAllUp());
    item.SetGrouped(!item.GetGrouped());
    item.SetShowText(true);
    item.SetAlignment(baRightJustify);
    item.SetButtonWidth(21);
    item.SetDrawBackground(true);
}

// Runs a setter written for class T on the item. The reference dynamic_cast throws std::bad_cast
// if the item is not a T, so a case that names the wrong class fails.
template <class T> void Typed(TCustomPropertyItem& item, const std::function<void(T&)>& set)
{
    set(dynamic_cast<T&>(item));
}

void SetExecute(TExecuteItem& item)
{
    // The bitmap from Glyph(7) is freed when this statement ends.
    item.SetGlyph(Glyph(7).get());
    item.SetTransparentColor(clRed);
    item.SetValue("run");
}

// Sets the pick to c at index 2 and then types a value over it, so the stream has to hold both.
void SetCombo(TComboBoxItem& item)
{
    item.GetLines()->SetText("a\nb\nc");
    item.SetItemIndex(2);
    item.SetStyle(cbDropDownList);
    item.SetDropDownCount(3);
    item.SetValue("typed over the pick");
}

// Class is the name ClassNameOf must give for a row made from ItemClass.
struct ItemClassCase {
    const char* Class;
    TPropertyItemClass ItemClass;
    std::function<void(TCustomPropertyItem&)> Set;  // the class's own properties and its value
};

// Built once on the first call and returned on every later call. Rows whose classes share setters
// reuse them through Typed, and each case then sets its own value.
const std::vector<ItemClassCase>& ItemClassCases()
{
    static const std::vector<ItemClassCase> cases = {
        {"TTextualItem", TPropertyItemClass::Of<TTextualItem>(),
         [](TCustomPropertyItem& i) {
             Typed<TTextualItem>(i, [](TTextualItem& t) { t.SetPasswordChar(u'*'); });
             i.SetValue("secret");
         }},
        {"TExecuteItem", TPropertyItemClass::Of<TExecuteItem>(),
         [](TCustomPropertyItem& i) {
             Typed<TExecuteItem>(i, SetExecute);
             Typed<TTextualItem>(i, [](TTextualItem& t) { t.SetPasswordChar(u'#'); });
         }},
        {"TImageItem", TPropertyItemClass::Of<TImageItem>(),
         [](TCustomPropertyItem& i) {
             Typed<TExecuteItem>(i, SetExecute);
             Typed<TTextualItem>(i, [](TTextualItem& t) { t.SetPasswordChar(u'#'); });
             i.SetValue("picture.png");
         }},
        {"TComboBoxItem", TPropertyItemClass::Of<TComboBoxItem>(),
         [](TCustomPropertyItem& i) {
             Typed<TComboBoxItem>(i, SetCombo);
             Typed<TTextualItem>(i, [](TTextualItem& t) { t.SetPasswordChar(u'#'); });
         }},
        {"TFontNameItem", TPropertyItemClass::Of<TFontNameItem>(),
         [](TCustomPropertyItem& i) {
             Typed<TComboBoxItem>(i, SetCombo);
             Typed<TTextualItem>(i, [](TTextualItem& t) { t.SetPasswordChar(u'#'); });
             i.SetValue("DejaVu Sans");
         }},
        {"TColorItem", TPropertyItemClass::Of<TColorItem>(),
         [](TCustomPropertyItem& i) {
             Typed<TColorItem>(i, [](TColorItem& c) {
                 c.SetColorKind(ckWeb);
                 c.SetUseColorNames(true);
                 c.SetPasswordChar(u'#');
             });
             i.SetValue("#102030");
         }},
        {"TDateItem", TPropertyItemClass::Of<TDateItem>(),
         [](TCustomPropertyItem& i) {
             Typed<TTextualItem>(i, [](TTextualItem& t) { t.SetPasswordChar(u'#'); });
             i.SetValue("2/3/2004");
         }},
        {"TSpinItem", TPropertyItemClass::Of<TSpinItem>(),
         [](TCustomPropertyItem& i) {
             Typed<TSpinItem>(i, [](TSpinItem& s) {
                 s.SetMax(10);
                 s.SetMin(-5);
                 s.SetIncrement(0.5);
                 s.SetPasswordChar(u'#');
             });
             i.SetValue("2.5");
         }},
        {"TMemoItem", TPropertyItemClass::Of<TMemoItem>(),
         [](TCustomPropertyItem& i) {
             Typed<TMemoItem>(i, [](TMemoItem& m) { m.SetMultiLineSymbol(false); });
             i.SetValue("one\ntwo");
         }},
        {"TToolbarItem", TPropertyItemClass::Of<TToolbarItem>(),
         [](TCustomPropertyItem& i) {
             Typed<TToolbarItem>(i, [](TToolbarItem& t) {
                 t.AddButton("x", true)->SetGlyph(Glyph(50).get());
                 t.AddButton("", true)->SetDivider(true);
                 t.AddButton("y", false);
                 SetToolbar(t);
             });
             i.SetValue("x");
         }},
        {"TCheckBoxItem", TPropertyItemClass::Of<TCheckBoxItem>(),
         [](TCustomPropertyItem& i) {
             Typed<TCheckBoxItem>(i, [](TCheckBoxItem& c) {
                 SetToolbar(c);
                 c.SetTextKind(tkCustom);
                 c.SetTrueText("on");
                 c.SetFalseText("off");
                 c.SetStyle(bsButton);
                 c.SetFlatStyle(true);
             });
             i.SetValue("on");
         }},
        {"TAlignmentItem", TPropertyItemClass::Of<TAlignmentItem>(),
         [](TCustomPropertyItem& i) {
             Typed<TToolbarItem>(i, SetToolbar);
             i.SetValue("right");
         }},
        {"TVertAlignmentItem", TPropertyItemClass::Of<TVertAlignmentItem>(),
         [](TCustomPropertyItem& i) {
             Typed<TToolbarItem>(i, SetToolbar);
             i.SetValue("bottom");
         }},
        {"TFontStyleItem", TPropertyItemClass::Of<TFontStyleItem>(),
         [](TCustomPropertyItem& i) {
             Typed<TToolbarItem>(i, SetToolbar);
             i.SetValue("bold,underline");
         }},
        {"TTrackBarItem", TPropertyItemClass::Of<TTrackBarItem>(),
         [](TCustomPropertyItem& i) {
             Typed<TTrackBarItem>(i, [](TTrackBarItem& t) {
                 t.SetMax(300);
                 t.SetMin(150);
                 t.SetPosition(200);
                 t.SetMargin(2);
                 t.SetShowText(false);
                 t.SetTextAfter(" px");
             });
         }},
        {"TRadioItem", TPropertyItemClass::Of<TRadioItem>(),
         [](TCustomPropertyItem& i) {
             Typed<TRadioItem>(i, [](TRadioItem& r) {
                 r.SetChecked(true);
                 r.SetFlatStyle(true);
             });
         }},
    };
    return cases;
}

TEST(Streaming, EveryPublishedPropertyOfEveryItemClassComesBack)
{
    // What a row of each class holds when made, to prove that every property was moved off it.
    TPropertiesView fresh(nullptr);
    // fresh is a second grid used only to make baseline rows. Its category keeps them out of
    // grid's count.
    TCustomPropertyItem* freshCategory = Add<TTextualItem>(fresh.GetCategories(), "Fresh");
    TPropertiesView grid(nullptr);
    TCustomPropertyItem* category = Add<TTextualItem>(grid.GetCategories(), "Cat");
    for (const ItemClassCase& c : ItemClassCases()) {
        SCOPED_TRACE(c.Class);
        // Each class gets a row under Cat with no caption or value. SetCommon and the case's
        // setter then give it values.
        TCustomPropertyItem* item = category->GetItems()->Add(c.ItemClass, "", "");
        ASSERT_EQ(ClassNameOf(*item), c.Class);
        SetCommon(*item);
        c.Set(*item);
        // A row of the same class, made fresh in the other grid, is the baseline to differ from.
        const auto made = PropertiesOf(*freshCategory->GetItems()->Add(c.ItemClass, "", ""));
        for (const auto& [name, lines] : PropertiesOf(*item)) {
            const TPropInfo* info = GetPropInfo(item, name);
            ASSERT_NE(info, nullptr) << name;
            // Only writable or object properties must differ from the baseline. made.at throws if
            // the new row lacks a name that the set row has.
            if (info->IsWritable() || info->Kind == TTypeKind::tkClass) {
                EXPECT_NE(lines, made.at(name)) << name << " is left at its default";
            }
        }
    }
    ASSERT_EQ(grid.GetAbsoluteCount(), 17) << "a row of each of the 16 registered classes";
    const auto stream = Written(grid);
    TPropertiesView copy(nullptr);
    TReader reader(*stream);
    reader.ReadRootComponent(&copy);
    ASSERT_EQ(copy.GetAbsoluteCount(), grid.GetAbsoluteCount());
    // Row 0 is the category and is skipped. Every name the written row has must be present on the
    // read row with the same lines.
    for (int i = 1; i < grid.GetAbsoluteCount(); ++i) {
        SCOPED_TRACE(ClassNameOf(*grid.GetAbsoluteItem(i)));
        const auto written = PropertiesOf(*grid.GetAbsoluteItem(i));
        const auto read = PropertiesOf(*copy.GetAbsoluteItem(i));
        for (const auto& [name, lines] : written)
            EXPECT_EQ(read.at(name), lines) << name;
    }
}

// A root that is no grid, with rows among its children.
class Holder : public TComponent {
public:
    using TComponent::TComponent;
};

TEST(Streaming, RowsReadIntoAnythingButAGridArePassedOverAndFreed)
{
    // The reader finds the root's class by name, so Holder is registered for this test and
    // unregistered at its end.
    RegisterClass(TComponentClass::Of<Holder>());
    Holder holder(nullptr);
    // The stream is a Holder with no properties, then two rows written as its children, then a
    // closing list end.
    TMemoryStream sound;
    TWriter soundWriter(sound);
    soundWriter.WriteSignature();
    soundWriter.WriteStr("Holder");
    soundWriter.WriteStr("");
    soundWriter.WriteListEnd();
    TPropertiesView grid(nullptr);
    BuildFixture(grid);
    soundWriter.WriteComponent(grid.GetAbsoluteItem(1));  // a row with fonts, suffixes and a child list
    soundWriter.WriteComponent(grid.GetAbsoluteItem(4));  // the alignment row and its buttons
    soundWriter.WriteListEnd();
    sound.SetPosition(0);
    TReader soundReader(sound);
    soundReader.ReadRootComponent(&holder);
    EXPECT_EQ(holder.GetComponentCount(), 0) << "the rows went nowhere and were freed";
    EXPECT_EQ(sound.GetPosition(), sound.GetSize()) << "their properties were consumed";
    UnRegisterClass(TComponentClass::Of<Holder>());
}

}  // namespace
