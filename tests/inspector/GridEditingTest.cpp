// Editing in the grid, shown on the offscreen platform with real Qt keys: which rows open an editor and
// where, typing into the item, Enter, Escape, the OnEdit decision, the suffix editor, and the faults of
// editing that must not come back (late writes into another row, half-typed numbers, echoes into the
// typing editor, editors left over folded rows or with no row).

#include "EditorTestSupport.h"

#include "inspector/NumericEditors.h"

#include "platform/ui/Services.h"
#include "toolkit/SysUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace ovrel::inspector;
using namespace ovrel::inspector::testing;
using namespace ovrel::toolkit;
namespace ui = ovrel::ui;

namespace {

// A number row edited in a spin editor: it keeps a double and reads back as the shortest text, and its
// text writer raises for text that is no number.
class NumberItem : public TCustomTextualItem {
public:
    using TCustomTextualItem::TCustomTextualItem;
    [[nodiscard]] std::string GetAsString() const override { return FloatToStr(FValue); }
    [[nodiscard]] double GetAsFloat() const override { return FValue; }
    void SetAsString(const std::string& value) override
    {
        // An empty text gives 0. StrToFloat raises for text that is no number, which leaves FValue
        // unchanged and skips the base writer, so the item keeps its old value.
        FValue = value.empty() ? 0 : StrToFloat(value);
        TCustomTextualItem::SetAsString(value);
    }
    [[nodiscard]] TCellEditorClass GetEditorClass() const override { return TCellEditorClass::Of<TSpinEditor>(); }
    [[nodiscard]] TItemDisplayClass GetDisplayClass() const override
    {
        return TItemDisplayClass::Of<TTextualItemDisplay>();
    }
    // The spin editor is configured before the base call shows it. Precision 2 is why the value 1
    // first reads back as "1.00".
    void ShowEditor() override
    {
        // The dynamic_cast leaves any other editor class untouched.
        if (auto* spin = dynamic_cast<TSpinEditor*>(GetEditor())) {
            spin->SetMin(-10);
            spin->SetPrecision(2);
        }
        TCustomTextualItem::ShowEditor();
    }

private:
    double FValue = 0;
};

// A row picked from a list: its editor takes no typing.
class ListItem : public TTextualItem {
public:
    using TTextualItem::TTextualItem;
    [[nodiscard]] TCellEditorClass GetEditorClass() const override { return TCellEditorClass::Of<TComboBoxEditor>(); }
    void ShowEditor() override
    {
        // A drop-down list takes no typed text, so plus and minus keys reach the row's folding
        // instead.
        if (auto* combo = dynamic_cast<TComboBoxEditor*>(GetEditor()))
            combo->SetStyle(dsDropDownList);
        TTextualItem::ShowEditor();
    }
};

struct GridEvents {
    void Change(TObject*, TCustomPropertyItem* item, const std::string& value)
    {
        Log.push_back("change " + item->GetCaption() + " " + value);
    }
    void Edit(TObject*, TCustomPropertyItem* item, const std::string& value, bool& accept)
    {
        Log.push_back("edit " + item->GetCaption() + " " + value);
        // Every value except Refused is accepted; tests set Refused to a text that must be turned
        // down.
        accept = value != Refused;
    }
    void Suffix(TObject*, TCustomPropertyItem* item, const std::string& value)
    {
        Log.push_back("suffix " + item->GetCaption() + " " + value);
    }
    std::vector<std::string> Log;
    std::string Refused = "\x01";
};

// Cat: Text, Text2, ReadOnly, Number, Disabled, Folder (Inner), Below, Suffixed; Other (collapsed): Hidden.
class GridEditingTest : public ShownGrid {
public:
    GridEditingTest()
    {
        // Splitter at 100 puts the value cell, and so each editor, from x 101.
        Grid->SetSplitterPosition(100);
        TCustomPropertyItem* cat = Category = Add(Grid->GetCategories(), "Cat", "");
        Text = Add(cat->GetItems(), "Text", "value");
        Text2 = Add(cat->GetItems(), "Text2", "second");
        ReadOnly = Add(cat->GetItems(), "ReadOnly", "fixed");
        ReadOnly->SetReadOnly(true);
        // Number is a NumberItem, so clicking it opens a TSpinEditor rather than a plain text
        // editor.
        Number = cat->GetItems()->Add(TPropertyItemClass::Of<NumberItem>(), "Number", "1");
        Disabled = Add(cat->GetItems(), "Disabled", "off");
        Disabled->SetEnabled(false);
        Folder = Add(cat->GetItems(), "Folder", "folder");
        Inner = Add(Folder->GetItems(), "Inner", "inner");
        Below = Add(cat->GetItems(), "Below", "below");
        Suffixed = Add(cat->GetItems(), "Suffixed", "12");
        Suffixed->GetSuffixes()->Add("m");
        Suffixed->GetSuffixes()->Add("cm");
        // "m" is chosen from the two suffixes added above, and the suffix editor must show it when
        // it opens.
        Suffixed->SetSuffixValue("m");
        Suffixed->SetShowSuffix(true);
        TCustomPropertyItem* other = Add(Grid->GetCategories(), "Other", "");
        Hidden = Add(other->GetItems(), "Hidden", "h");
        // Collapsing Other makes Hidden a row that is never shown.
        other->SetExpanded(false);
        Grid->OnChange = TChangeEvent(&Events, &GridEvents::Change);
        Grid->OnEdit = TEditEvent(&Events, &GridEvents::Edit);
        Grid->OnSuffixEdit = TChangeEvent(&Events, &GridEvents::Suffix);
        Show(300, 220);
    }
    // The handlers point into Events, a member of this class that is destroyed before the base
    // grid. Clearing them keeps teardown events from reaching it.
    ~GridEditingTest() override
    {
        Grid->OnChange = {};
        Grid->OnEdit = {};
        Grid->OnSuffixEdit = {};
        // gtest evaluates the streamed message only on failure, so front() is never called on an
        // empty list.
        EXPECT_TRUE(Errors.Messages.empty()) << Errors.Messages.front();
    }
    static TCustomPropertyItem* Add(TPropertyItems* list, const std::string& caption, const std::string& value)
    {
        return list->Add(TPropertyItemClass::Of<TTextualItem>(), caption, value);
    }
    // A click in a row's value cell, as the user opens its editor.
    void ClickValue(TCustomPropertyItem* item) { Click({150, item->GetRowTop() + 5}); }
    [[nodiscard]] TCellEditor* Open() const
    {
        // Null when no row is being edited.
        return Grid->GetEditingItem() != nullptr ? Grid->GetEditingItem()->GetEditor() : nullptr;
    }
    [[nodiscard]] QLineEdit* LineOf(TWinControl* editor) const
    {
        // The Qt line edit behind the editor's window; qobject_cast gives null for a widget of
        // another kind.
        return qobject_cast<QLineEdit*>(ui::GetWindowWidget(editor->GetHandle()));
    }
    void Type(TWinControl* editor, const QString& text)
    {
        // Sends the text as real Qt key events into the line edit, with Pump passed in to run
        // events.
        ovrel::test::SendQtText(LineOf(editor), text, [this] { Pump(); });
    }
    void Press(TWinControl* editor, Qt::Key key, const QString& text = QString())
    {
        ovrel::test::SendQtKey(LineOf(editor), key, Qt::NoModifier, text, [this] { Pump(); });
    }

    ui::RecordingExceptionHandler Errors;
    // Installs Errors as the exception handler for the test's life. Errors is declared first, so
    // it exists before installation and is destroyed after removal.
    ui::ScopedService<ui::IExceptionHandler> ErrorsInPlace{ui::SetExceptionHandler, Errors};
    GridEvents Events;
    TCustomPropertyItem* Category;
    TCustomPropertyItem *Text, *Text2, *ReadOnly, *Number, *Disabled, *Folder, *Inner, *Below, *Suffixed, *Hidden;
};

TEST_F(GridEditingTest, AnEditorOpensOnlyOnAnEditableShownRowOverItsValueCellAndTakesTheFocus)
{
    const int w = Grid->GetClientWidth();
    ClickValue(Text);
    TCellEditor* editor = Open();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Grid->GetEditingItem(), Text);
    EXPECT_EQ(editor->GetParent(), Grid);
    EXPECT_TRUE(editor->GetVisible());
    // Left is the splitter plus one, right is the client width, and the height is 16.
    EXPECT_EQ(editor->GetBoundsRect(), TRect(101, Text->GetRowTop(), w, Text->GetRowTop() + 16));
    EXPECT_EQ(editor->GetBorderStyle(), TBorderStyle::bsNone);
    EXPECT_TRUE(editor->GetEmbedded());
    EXPECT_FALSE(editor->GetChangeLock()) << "held only while the value loads";
    EXPECT_TRUE(editor->Focused());
    EXPECT_EQ(editor->GetText(), "value");
    EXPECT_TRUE(Events.Log.empty()) << "loading the value is no edit";

    // Read-only and disabled rows take the selection but open no editor; the earlier editor hides
    // and the focus returns to the grid.
    for (TCustomPropertyItem* row : {ReadOnly, Disabled}) {
        SCOPED_TRACE(row->GetCaption());
        ClickValue(row);
        EXPECT_EQ(Grid->GetSelectedItem(), row);
        EXPECT_EQ(Grid->GetEditingItem(), nullptr);
        EXPECT_FALSE(editor->GetVisible());
        EXPECT_TRUE(Grid->Focused());
    }
    // Rows not shown open nothing, whoever asks.
    Folder->SetExpanded(false);
    for (TCustomPropertyItem* row : {Inner, Hidden}) {
        SCOPED_TRACE(row->GetCaption());
        Grid->ShowValueEditor(row);
        EXPECT_EQ(Grid->GetEditingItem(), nullptr);
    }
}

TEST_F(GridEditingTest, TypingGoesIntoTheItemAtOnceAndEnterCommitsAndMovesOn)
{
    ClickValue(Text);
    Type(Open(), QStringLiteral("ab"));  // the value was selected: typing replaces it
    EXPECT_EQ(Text->GetValue(), "ab");
    // Each keystroke asks OnEdit with the text so far and then reports a change, so "ab" gives two
    // pairs.
    EXPECT_EQ(Events.Log, (std::vector<std::string>{"edit Text a", "change Text a", "edit Text ab", "change Text ab"}));

    Events.Log.clear();
    // With the default options, Enter moves the selection to the next row and opens that row's
    // editor with the focus.
    Press(Open(), Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(Grid->GetSelectedItem(), Text2);
    EXPECT_EQ(Grid->GetEditingItem(), Text2);
    EXPECT_TRUE(Open()->Focused());
    EXPECT_TRUE(Events.Log.empty()) << "the texts agree: nothing to ask";

    // Without poEnterSelectNext the editor stays, its text selected.
    Grid->SetOptions({poGrid});
    ClickValue(Text);
    ClickValue(Text2);
    ASSERT_NE(Open(), nullptr);
    auto* editor = static_cast<TTextualEditor*>(Open());
    // Moving the caret clears the selection, so the check afterwards shows that Enter reselected
    // the whole text.
    editor->SetSelStart(2);
    Press(editor, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(Grid->GetEditingItem(), Text2);
    EXPECT_EQ(editor->GetSelText(), "second");
}

TEST_F(GridEditingTest, EscapeClosesTheEditorAndGivesTheFocusBack)
{
    ClickValue(Text);
    TCellEditor* editor = Open();
    Type(editor, QStringLiteral("x"));
    Press(editor, Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_EQ(Grid->GetEditingItem(), nullptr);
    EXPECT_FALSE(editor->GetVisible());
    EXPECT_TRUE(Grid->Focused());
    EXPECT_EQ(Grid->GetSelectedItem(), Text);
    // Escape closes without undoing: "x" was written while it was typed.
    EXPECT_EQ(Text->GetValue(), "x");
}

TEST_F(GridEditingTest, ARefusedTextStaysOutOfTheItemAndCommittingPutsTheItemsValueBack)
{
    Grid->SetOptions({poGrid});
    Events.Refused = "bad";
    ClickValue(Text);
    TCellEditor* editor = Open();
    Type(editor, QStringLiteral("bad"));
    // "b" and "ba" were accepted, but "bad" was refused, so the item holds "ba" while the editor
    // still shows "bad".
    EXPECT_EQ(Text->GetValue(), "ba");
    EXPECT_EQ(editor->GetText(), "bad");
    Events.Log.clear();
    Press(editor, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(Events.Log, std::vector<std::string>{"edit Text bad"});
    // Enter asks OnEdit once more; on the refusal the item's value is written back into the
    // editor.
    EXPECT_EQ(editor->GetText(), "ba");
    EXPECT_EQ(Grid->GetEditingItem(), Text) << "without closing the editor stays";

    // Closing on a refusal hides the editors.
    editor->MoveCaretToEnd();
    Type(editor, QStringLiteral("d"));
    // Typing "d" makes "bad" again; committing with closing hides the editor and still keeps "bad"
    // out of the item.
    Grid->CommitEdit(true);
    EXPECT_EQ(Grid->GetEditingItem(), nullptr);
    EXPECT_EQ(Text->GetValue(), "ba");
}

TEST_F(GridEditingTest, HalfTypedNumbersRaiseNothingAndAreNotEchoedBack)
{
    ClickValue(Number);
    auto* spin = dynamic_cast<TSpinEditor*>(Open());
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->GetText(), "1.00");
    spin->SelectAll();
    // "1.5" is kept as typed, not reformatted to "1.50" while the editor has the focus.
    Type(spin, QStringLiteral("1.5"));
    EXPECT_EQ(spin->GetText(), "1.5") << "the point stays while typing";
    EXPECT_DOUBLE_EQ(Number->GetAsFloat(), 1.5);
    spin->SelectAll();
    Type(spin, QStringLiteral("-"));
    EXPECT_EQ(spin->GetText(), "-");
    // "-" alone makes StrToFloat raise inside SetAsString. The item keeps 1.5 and nothing reaches
    // Errors, which the destructor checks.
    EXPECT_DOUBLE_EQ(Number->GetAsFloat(), 1.5) << "not a number yet: the item keeps its own";
    Type(spin, QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(Number->GetAsFloat(), -5);
    EXPECT_EQ(spin->GetText(), "-5");
}

TEST_F(GridEditingTest, TheReformatOfALeftEditorGoesIntoItsOwnRowNotTheNextOne)
{
    ClickValue(Number);
    TCellEditor* spin = Open();
    spin->SelectAll();
    Type(spin, QStringLiteral("2.5"));
    Events.Log.clear();
    // Down selects Disabled, the next row. The spin reformats to "2.50" as it loses the focus, and
    // that write must land in Number.
    Press(spin, Qt::Key_Down);  // onto the read-only row below
    EXPECT_EQ(Grid->GetSelectedItem(), Disabled);
    EXPECT_EQ(spin->GetText(), "2.50") << "reformatted as it lost the focus";
    EXPECT_EQ(Disabled->GetValue(), "off");
    EXPECT_DOUBLE_EQ(Number->GetAsFloat(), 2.5);
    EXPECT_EQ(ReadOnly->GetValue(), "fixed");
    // No event may name Disabled: the late write from the left editor must not go to the newly
    // selected row.
    for (const std::string& entry : Events.Log)
        EXPECT_EQ(entry.find("Disabled"), std::string::npos) << entry;
}

TEST_F(GridEditingTest, AChangeFromElsewhereReachesTheOpenEditorOnce)
{
    ClickValue(Text);
    TCellEditor* editor = Open();
    Text->SetValue("from the program");
    // A value set by the program is copied into the open editor and raises exactly one change,
    // with no edit event.
    EXPECT_EQ(editor->GetText(), "from the program");
    EXPECT_EQ(Events.Log, std::vector<std::string>{"change Text from the program"});
    // Plus and minus typed into a value are text, not folding.
    ClickValue(Folder);
    TCellEditor* folder = Open();
    folder->SelectAll();
    // In a text editor, plus and minus are part of the value; Folder stays expanded.
    Type(folder, QStringLiteral("a-b+"));
    EXPECT_EQ(Folder->GetValue(), "a-b+");
    EXPECT_TRUE(Folder->GetExpanded());
}

TEST_F(GridEditingTest, PlusAndMinusFromAListEditorFoldTheRow)
{
    // The list row gets a child so that it has something to fold. Pump lets the grid lay out the
    // new rows before the click.
    TCustomPropertyItem* list = Text->GetOwningList()->Add(TPropertyItemClass::Of<ListItem>(), "List", "pick");
    Add(list->GetItems(), "Child", "c");
    Pump();
    ClickValue(list);
    ASSERT_EQ(Grid->GetSelectedItem(), list);
    TCellEditor* editor = Open();
    ASSERT_NE(editor, nullptr);
    Press(editor, Qt::Key_Minus, QStringLiteral("-"));
    EXPECT_FALSE(list->GetExpanded());
    EXPECT_EQ(list->GetValue(), "pick");
    // The unshifted plus key expands the row again; the value stays "pick" throughout.
    Press(editor, Qt::Key_Equal, QStringLiteral("="));
    EXPECT_TRUE(list->GetExpanded());
}

TEST_F(GridEditingTest, EditorsFollowTheirRowWhenRowsFoldAndCloseWhenTheirRowGoes)
{
    ClickValue(Below);
    TCellEditor* editor = Open();
    const int before = Below->GetRowTop();
    Folder->SetExpanded(false);
    EXPECT_EQ(Grid->GetEditingItem(), Below);
    // Folding Folder removes Inner, one row above Below, so Below moves up by one row pitch and
    // its editor follows.
    EXPECT_EQ(Below->GetRowTop(), before - Grid->GetRowPitch());
    EXPECT_EQ(editor->GetTop(), Below->GetRowTop());
    Folder->SetExpanded(true);
    EXPECT_EQ(editor->GetTop(), before);

    ClickValue(Inner);
    ASSERT_EQ(Grid->GetEditingItem(), Inner);
    TCellEditor* inner = Open();
    // Folding the parent of the edited row closes the editor rather than leaving it over a hidden
    // row.
    Folder->SetExpanded(false);
    EXPECT_EQ(Grid->GetEditingItem(), nullptr);
    EXPECT_FALSE(inner->GetVisible());
}

TEST_F(GridEditingTest, EditorsCloseWhenAnAncestorFoldsOrHidesTheirRow)
{
    struct Case {
        const char* Name;
        // A member pointer selects the row per case, because the fixture's rows exist only on the
        // fixture instance.
        TCustomPropertyItem* GridEditingTest::*Row;
        std::function<void(GridEditingTest&)> TakeAway;
    };
    const Case cases[] = {
        {"FoldingTheCategory", &GridEditingTest::Inner, [](GridEditingTest& t) { t.Category->SetExpanded(false); }},
        {"HidingTheParent", &GridEditingTest::Inner, [](GridEditingTest& t) { t.Folder->SetVisible(false); }},
        {"HidingTheCategory", &GridEditingTest::Inner, [](GridEditingTest& t) { t.Category->SetVisible(false); }},
        {"HidingTheCategoryOfASuffixRow", &GridEditingTest::Suffixed,
         [](GridEditingTest& t) { t.Category->SetVisible(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TCustomPropertyItem* row = this->*c.Row;
        ClickValue(row);
        ASSERT_EQ(Grid->GetEditingItem(), row);
        TCellEditor* editor = Open();
        c.TakeAway(*this);
        Pump();
        EXPECT_EQ(Grid->GetEditingItem(), nullptr);
        EXPECT_FALSE(editor->GetVisible());
        EXPECT_EQ(Grid->GetSuffixEditingItem(), nullptr);
        // The suffix editor is checked in every case: it must be hidden even when the edited row
        // was not Suffixed.
        EXPECT_FALSE(Suffixed->GetSuffixEditor()->GetVisible());
        EXPECT_TRUE(Grid->Focused());
        // Restores visibility, expansion and selection so each case starts from the same grid.
        Category->SetVisible(true);
        Category->SetExpanded(true);
        Folder->SetVisible(true);
        Grid->SelectItem(nullptr);
        Pump();
    }
}

TEST_F(GridEditingTest, ARowMadeReadOnlyWhileItsEditorIsOpenClosesItAndTakesNoMoreText)
{
    ClickValue(Text);
    TCellEditor* editor = Open();
    Type(editor, QStringLiteral("ab"));
    ASSERT_EQ(Text->GetValue(), "ab");
    Text->SetReadOnly(true);
    Pump();
    EXPECT_EQ(Grid->GetEditingItem(), nullptr);
    EXPECT_FALSE(editor->GetVisible());
    // Enter now goes to the grid; the closed editor must not commit to the read-only row.
    Key(ui::VK_RETURN);
    EXPECT_EQ(Text->GetValue(), "ab");
    // The text left in the editor is not taken at the next commit either.
    editor->SetText("abc");
    Grid->CommitEdit(true);
    EXPECT_EQ(Text->GetValue(), "ab");
}

TEST_F(GridEditingTest, NoEditorStaysWithoutASelectionAndAFreedRowTakesItsEditorAlong)
{
    ClickValue(Text);
    TCellEditor* editor = Open();
    // y 210 lies inside the 220-high grid but below every row, which clears the selection.
    Click({150, 210});  // below the last row
    EXPECT_EQ(Grid->GetSelectedItem(), nullptr);
    EXPECT_EQ(Grid->GetEditingItem(), nullptr);
    EXPECT_FALSE(editor->GetVisible());
    // A key with no editor open must change no value.
    Key('Z');
    EXPECT_EQ(Text->GetValue(), "value");

    ClickValue(Text2);
    ASSERT_EQ(Grid->GetEditingItem(), Text2);
    // Moving the mouse over the row first leaves hover state pointing at it, so the later move and
    // key show that no path still reaches the freed row.
    Mouse(ui::WM_MOUSEMOVE, {150, Text2->GetRowTop() + 3});
    delete Text2;
    // Set to null so nothing later in the test touches the deleted row.
    Text2 = nullptr;
    EXPECT_EQ(Grid->GetEditingItem(), nullptr);
    EXPECT_EQ(Grid->GetSelectedItem(), nullptr);
    Mouse(ui::WM_MOUSEMOVE, {160, 40});
    Key('Q');
    Pump();
    EXPECT_EQ(Text->GetValue(), "value");
}

TEST_F(GridEditingTest, TheSuffixEditorOpensOverTheSuffixCellAndWritesTheSuffix)
{
    const int w = Grid->GetClientWidth();
    ClickValue(Suffixed);
    TComboBoxEditor* suffix = Suffixed->GetSuffixEditor();
    EXPECT_EQ(Grid->GetSuffixEditingItem(), Suffixed);
    EXPECT_TRUE(suffix->GetVisible());
    const int top = Suffixed->GetRowTop();
    // The suffix cell takes the last 60 pixels: the suffix editor starts at w − 59, and the value
    // editor ends at w − 60.
    EXPECT_EQ(suffix->GetBoundsRect(), TRect(w - 60 + 1, top, w, top + 16));
    EXPECT_EQ(Open()->GetBoundsRect(), TRect(101, top, w - 60, top + 16));
    EXPECT_EQ(suffix->GetText(), "m");
    EXPECT_TRUE(suffix->GetEmbedded());
    EXPECT_EQ(suffix->GetItems()->GetCount(), 2);

    suffix->SetFocus();
    Pump();
    suffix->SelectAll();
    // "km" is not one of the listed suffixes, yet it is still written and reported through
    // OnSuffixEdit.
    Type(suffix, QStringLiteral("km"));
    EXPECT_EQ(Suffixed->GetSuffixValue(), "km");
    EXPECT_EQ(Events.Log.back(), "suffix Suffixed km");
    // Another row closes it.
    ClickValue(Text);
    EXPECT_EQ(Grid->GetSuffixEditingItem(), nullptr);
    EXPECT_FALSE(suffix->GetVisible());
}

TEST_F(GridEditingTest, TheWheelAndScrollingCloseTheEditors)
{
    // The smaller height makes the rows overflow, so the wheel can scroll.
    Show(300, 80);
    ClickValue(Text2);
    ASSERT_NE(Open(), nullptr);
    // One wheel notch down scrolls the top row to 1 and closes the open editor.
    Mouse(ui::WM_MOUSEWHEEL, {150, 30}, 0, -120);
    EXPECT_EQ(Grid->GetEditingItem(), nullptr);
    EXPECT_EQ(Grid->GetTopRow(), 1);
}

}  // namespace
