// The numeric and spin editors on a form, typed into and pasted into with real Qt keys: what the key
// filter takes, the reformat on leaving, both decimal separators, paste by key through the fake
// clipboard, and the spin buttons on the fake clock.

#include "EditorTestSupport.h"

#include "inspector/NumericEditors.h"

#include "platform/ui/Services.h"
#include "platform/ui/SysTables.h"
#include "toolkit/SysUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace ovrel::inspector;
using namespace ovrel::inspector::testing;
using namespace ovrel::toolkit;
namespace ui = ovrel::ui;

namespace {

// The decimal separator in force for a scope.
class SeparatorScope {
public:
    // Saves the separator in force before replacing it, so the destructor can restore it. The
    // table test builds one inside the loop body, so a ',' row does not carry over into the next
    // '.' row.
    explicit SeparatorScope(char separator) : FWas(FormatSettings().DecimalSeparator)
    {
        FormatSettings().DecimalSeparator = separator;
    }
    ~SeparatorScope() { FormatSettings().DecimalSeparator = FWas; }
    // Copying is refused because a copy would restore the same saved separator a second time,
    // possibly after a later scope had set another one.
    SeparatorScope(const SeparatorScope&) = delete;
    SeparatorScope& operator=(const SeparatorScope&) = delete;

private:
    char FWas;
};

// This fixture is shared by the numeric and spin editor tests. It adds a second textual editor on
// the same form to take focus, and it installs a fake clipboard for the whole test.
template <class T> class NumberOnForm : public EditorOnForm<T> {
public:
    NumberOnForm()
    {
        // Other is placed on the editor's form so that focusing it takes focus from Editor, and
        // that is what sets off the reformat on leaving.
        Other->SetParent(this->Form.get());
        Other->SetBounds(10, 80, 100, 22);
    }
    /// Types into the emptied editor, then leaves it; gives the text as typed.
    std::string TypeAndLeave(const QString& text)
    {
        // The editor takes focus and the queue is pumped before the text is emptied, so the keys
        // typed next reach it.
        this->Editor->SetFocus();
        this->Pump();
        this->Editor->SetText("");
        this->Type(text);
        // The text is read before focus moves away, because leaving reformats it. The result shows
        // what the key filter let through, and the caller reads GetText afterwards for the
        // reformatted text.
        const std::string typed = this->Editor->GetText();
        Other->SetFocus();
        this->Pump();
        return typed;
    }

    /// A read-only editor takes no paste, by either key.
    void PasteIntoReadOnly()
    {
        this->Show();
        this->Editor->SetText("12");
        this->Editor->SetReadOnly(true);
        Board.Content = "345";
        // Recorded changes are cleared here so that only changes caused by the two paste keys
        // would show up.
        this->Changes.Texts.clear();
        // The caret goes after "1", so an accepted paste gives "1" + "345" + "2" = "13452", which
        // is what the last check expects.
        this->Editor->SetSelStart(1);
        this->Press(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
        this->Press(Qt::Key_Insert, QString(), Qt::ShiftModifier);
        EXPECT_EQ(this->Editor->GetText(), "12");
        EXPECT_TRUE(this->Changes.Texts.empty());
        this->Editor->SetReadOnly(false);
        this->Press(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
        EXPECT_EQ(this->Editor->GetText(), "13452") << "and takes it again once it may be edited";
    }

    // Default member initializers run before the constructor body, so Other and the clipboard
    // already exist when the constructor places Other on the form.
    TTextualEditor* Other = new TTextualEditor(this->Form.get());
    ui::FakeClipboard Board;
    // Board is installed as the clipboard service. Members are destroyed in reverse order, so this
    // is removed before Board itself goes away.
    ui::ScopedService<ui::IClipboard> BoardInPlace{ui::SetClipboard, Board};
};

using NumericEditorTest = NumberOnForm<TNumericEditor>;

TEST_F(NumericEditorTest, TheKeyFilterAndTheReformatOnLeavingFollowTheSettingsForBothSeparators)
{
    EXPECT_EQ(Editor->GetText(), "0.00");
    Show();
    struct Row {
        const char* Name;
        char Separator;
        std::function<void(TNumericEditor*)> Set;
        QString Keys;
        const char* Typed;
        const char* Left;
    };
    const auto none = [](TNumericEditor*) {};
    // Keys is what gets typed, Typed is what the key filter kept, and Left is the text after
    // leaving. For example, "1.2.3" keeps only the first '.', giving "1.23". With min 0, "-5" is
    // typed but clamped to "0.00" on leaving. Max 0 sets no upper bound, so "25" stays.
    const Row rows[] = {
        {"NegativeClampedToMin", '.', none, "-5", "-5", "0.00"},
        {"NegativeMin", '.', [](TNumericEditor* e) { e->SetMin(-10); }, "-5", "-5", "-5.00"},
        {"AboveMax", '.', [](TNumericEditor* e) { e->SetMax(10); }, "25", "25", "10.00"},
        {"NoMaxAtZero", '.', none, "25", "25", "25.00"},
        {"SecondSeparatorRefused", '.', none, "1.2.3", "1.23", "1.23"},
        {"SignOnlyFirst", '.', [](TNumericEditor* e) { e->SetMin(-10); }, "5-+", "5", "5.00"},
        {"LettersRefused", '.', none, "a1b", "1", "1.00"},
        {"NoFloat", '.', [](TNumericEditor* e) { e->SetOptions({eoAllowSigns}); }, "1.5", "15", "15"},
        {"NoSigns", '.', [](TNumericEditor* e) { e->SetOptions({eoAllowFloat}); }, "-3", "3", "3.00"},
        {"AllowAll", '.', [](TNumericEditor* e) { e->SetOptions({eoAllowAll}); }, "abc", "abc", "abc"},
        {"LoneSeparatorReadsZero", '.', none, ".", ".", "0.00"},
        {"Comma", ',', none, "1,5", "1,5", "1,50"},
        {"CommaRefusesThePoint", ',', none, "1.5", "15", "15,00"},
        {"PrecisionZero", '.', [](TNumericEditor* e) { e->SetPrecision(0); }, "2.5", "2.5", "2.5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        SeparatorScope separator(row.Separator);
        // Every row starts from the same settings (floats and signs allowed, range 0 to 0,
        // precision 2), and then the row's own setter changes one of them.
        Editor->SetOptions({eoAllowFloat, eoAllowSigns});
        Editor->SetMin(0);
        Editor->SetMax(0);
        Editor->SetPrecision(2);
        row.Set(Editor);
        EXPECT_EQ(TypeAndLeave(row.Keys), row.Typed);
        EXPECT_EQ(Editor->GetText(), row.Left);
    }
}

TEST_F(NumericEditorTest, UnitAndNullTextsShowAndReadBackWithoutJoiningTheNumber)
{
    Show();
    Editor->SetPrecision(1);
    // The unit text is shown after the number, and GetValue still reads 2.5, so the suffix is not
    // parsed as part of the number.
    Editor->SetTextAfter(" m2");
    Editor->SetValue(2.5);
    EXPECT_EQ(Editor->GetText(), "2.5 m2");
    EXPECT_DOUBLE_EQ(Editor->GetValue(), 2.5);
    // Each leave reformats the text, and the suffix must not be added again or mixed into the
    // value.
    for (int i = 0; i < 3; ++i) {  // leaving again and again changes nothing
        Editor->SetFocus();
        Pump();
        Other->SetFocus();
        Pump();
    }
    EXPECT_EQ(Editor->GetText(), "2.5 m2");

    Editor->SetTextAfter("");
    // The digit inside the null text is not read as a number: the value stays 0, and leaving keeps
    // the text unchanged.
    Editor->SetNullText("none 0");
    EXPECT_EQ(Editor->GetText(), "none 0");
    EXPECT_DOUBLE_EQ(Editor->GetValue(), 0);
    Editor->SetFocus();
    Pump();
    Other->SetFocus();
    Pump();
    EXPECT_EQ(Editor->GetText(), "none 0");
}

TEST_F(NumericEditorTest, PastingByKeyInsertsOnlyTheClipboardsNumberCharacters)
{
    Show();
    struct Row {
        const char* Clipboard;  // null: nothing on it
        int SelStart;
        int SelEnd;
        const char* Result;
    };
    // Each row starts from "1.20" and replaces the selection with the clipboard's number
    // characters. "a1b2" at caret 1 inserts "12", giving "112.20". "3.5" at the end inserts only
    // "35", giving "1.2035", because the text already has a separator. An empty clipboard with
    // 0..4 selected only deletes the selection.
    const Row rows[] = {
        {"a1b2", 1, 1, "112.20"}, {"x-y", 0, 0, "1.20"},  {nullptr, 0, 4, ""},
        {"7", 0, 4, "7"},         {"-4", 0, 0, "-41.20"}, {"3.5", 4, 4, "1.2035"},
    };
    // A negative minimum keeps the "-41.20" result inside the range.
    Editor->SetMin(-100);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Clipboard != nullptr ? row.Clipboard : "(empty)");
        // The clipboard is emptied first, so the empty row does not paste what the previous row
        // left there.
        Board.Content.reset();
        if (row.Clipboard != nullptr)
            Board.Content = row.Clipboard;
        Editor->SetText("1.20");
        // EM_SETSEL takes the selection's start and end. After the paste the caret is expected
        // back at the start.
        ui::SendMessage(Editor->GetHandle(), ui::EM_SETSEL, static_cast<ui::WPARAM>(row.SelStart), row.SelEnd);
        Press(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
        EXPECT_EQ(Editor->GetText(), row.Result);
        EXPECT_EQ(Editor->GetSelStart(), row.SelStart);
    }
    // Shift+Insert pastes the same way as Ctrl+V.
    Board.Content = "9";
    Editor->SetText("1");
    Editor->SetSelStart(1);
    Press(Qt::Key_Insert, QString(), Qt::ShiftModifier);
    EXPECT_EQ(Editor->GetText(), "19");
}

TEST_F(NumericEditorTest, RefusesAPasteWhileReadOnly) { PasteIntoReadOnly(); }

TEST_F(NumericEditorTest, AssignCopiesTheRangeAndTheValueOfAnotherNumericEditor)
{
    TNumericEditor source(nullptr);
    source.SetMin(-3);
    source.SetMax(8);
    source.SetPrecision(1);
    source.SetValue(4.25);
    Editor->Assign(&source);
    EXPECT_DOUBLE_EQ(Editor->GetMin(), -3);
    EXPECT_DOUBLE_EQ(Editor->GetMax(), 8);
    EXPECT_EQ(Editor->GetPrecision(), 1);
    EXPECT_EQ(Editor->GetText(), source.GetText());
    TFont font;
    // Assigning from an object that is not a numeric editor throws instead of copying anything.
    EXPECT_THROW(Editor->Assign(&font), EConvertError);
}

using SpinEditorTest = NumberOnForm<TSpinEditor>;

TEST_F(SpinEditorTest, RefusesAPasteWhileReadOnly) { PasteIntoReadOnly(); }

TEST_F(SpinEditorTest, HoldingAButtonStepsAtOnceThenAfter400MsEvery20MsUntilReleased)
{
    Editor->SetBounds(10, 10, 150, 22);
    Show();
    TSpinButtons* buttons = Editor->GetButtons();
    EXPECT_EQ(Editor->GetText(), "0");
    EXPECT_EQ(buttons->GetWidth(), ui::GetSystemMetrics(ui::SM_CXVSCROLL));
    EXPECT_EQ(buttons->GetLeft(), Editor->GetClientWidth() - buttons->GetWidth());
    EXPECT_EQ(buttons->GetTop(), 1);

    const int upper = 2;
    const int lower = buttons->GetHeight() - 3;
    // A press on the upper half steps once at once, from 0 to 1. Nothing more happens for the
    // first 400 ms. The delay timer then hands over to the repeat timer, whose first step comes 20
    // ms later, at 420 ms in total.
    MouseAt(buttons, ui::WM_LBUTTONDOWN, {4, upper});
    EXPECT_EQ(Editor->GetAsInteger(), 1);
    Wait(399);
    EXPECT_EQ(Editor->GetAsInteger(), 1);
    Wait(1);
    Wait(19);
    EXPECT_EQ(Editor->GetAsInteger(), 1);
    Wait(1);
    EXPECT_EQ(Editor->GetAsInteger(), 2);
    for (int i = 0; i < 3; ++i)
        Wait(20);
    EXPECT_EQ(Editor->GetAsInteger(), 5);
    // Releasing the button disables both timers, so later waits leave the value at 5.
    MouseAt(buttons, ui::WM_LBUTTONUP, {4, upper});
    Wait(200);
    EXPECT_EQ(Editor->GetAsInteger(), 5);
    EXPECT_FALSE(buttons->GetDelayTimer()->GetEnabled());
    EXPECT_FALSE(buttons->GetRepeatTimer()->GetEnabled());

    // The lower half steps down; losing the mouse stops the repeat as a release would.
    Clock.Advance(1000);
    MouseAt(buttons, ui::WM_LBUTTONDOWN, {4, lower});
    EXPECT_EQ(Editor->GetAsInteger(), 4);
    Wait(400);
    Wait(20);
    EXPECT_EQ(Editor->GetAsInteger(), 3);
    // Losing mouse capture has the same effect as a release: the repeat timer stops and the
    // pressed set empties, so the value stays at 3.
    ui::ReleaseCapture();
    Pump();
    for (int i = 0; i < 5; ++i)
        Wait(20);
    EXPECT_EQ(Editor->GetAsInteger(), 3);
    EXPECT_FALSE(buttons->GetRepeatTimer()->GetEnabled());
    EXPECT_EQ(buttons->GetPressed(), TSpinDirections{});
}

TEST_F(SpinEditorTest, StepsStayInTheRangeAndTheWheelAndArrowsStepOnceOutsideTheGrid)
{
    Show();
    Editor->SetMax(5);
    Editor->SetValue(5);
    // At the maximum, an up step leaves the value unchanged. In the same way, 0.5 stepped down by
    // 1 would fall below min 0, so it stays at 0.5.
    Editor->SpinClick({sdUp});
    EXPECT_EQ(Editor->GetText(), "5");
    Editor->SetMin(0);
    Editor->SetPrecision(1);
    Editor->SetValue(0.5);
    Editor->SpinClick({sdDown});
    EXPECT_EQ(Editor->GetText(), "0.5");
    Editor->SetValue(2.5);
    // GetAsInteger rounds halves to even, so 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(Editor->GetAsInteger(), 2) << "ties to even";
    Editor->SetValue(3.5);
    EXPECT_EQ(Editor->GetAsInteger(), 4);

    Editor->SetPrecision(0);
    Editor->SetValue(2);
    // A wheel delta of -120 is one notch down (2 to 1), and +120 is one notch up.
    MouseAt(Editor, ui::WM_MOUSEWHEEL, {20, 8}, 0, -120);
    EXPECT_EQ(Editor->GetText(), "1");
    MouseAt(Editor, ui::WM_MOUSEWHEEL, {20, 8}, 0, 120);
    EXPECT_EQ(Editor->GetText(), "2");
    Wait(1000);
    EXPECT_EQ(Editor->GetText(), "2") << "a notch leaves no timer running";

    Press(Qt::Key_Up);
    EXPECT_EQ(Editor->GetText(), "3");
    Wait(1000);
    EXPECT_EQ(Editor->GetText(), "3") << "the key's release stopped it";
    // Once embedded, the arrow keys no longer step the value.
    Editor->SetEmbedded(true);
    Press(Qt::Key_Up);
    Press(Qt::Key_Down);
    EXPECT_EQ(Editor->GetText(), "3");
}

TEST_F(SpinEditorTest, AValueTypedPastTheIntRangeReadsAsTheNearestInt)
{
    Show();
    Editor->SetMin(-1e15);
    struct Case {
        const char* Typed;
        int Integer;
    };
    // Typed values past the int range read as INT_MAX or INT_MIN, while values inside it,
    // including both limits, read exactly.
    for (const Case c : {Case{"99999999999", INT_MAX}, Case{"-99999999999", INT_MIN}, Case{"2147483647", INT_MAX},
                         Case{"-2147483648", INT_MIN}, Case{"2147483648", INT_MAX}, Case{"-7", -7}}) {
        SCOPED_TRACE(c.Typed);
        Editor->SetText("");
        Type(QString::fromLatin1(c.Typed));
        ASSERT_EQ(Editor->GetText(), c.Typed);
        EXPECT_EQ(Editor->GetAsInteger(), c.Integer);
    }
}

TEST_F(SpinEditorTest, TheButtonsFollowTheEditorsWidthAndLeavingStopsThem)
{
    Show();
    Editor->SetWidth(200);
    Pump();
    TSpinButtons* buttons = Editor->GetButtons();
    EXPECT_EQ(buttons->GetLeft(), Editor->GetClientWidth() - buttons->GetWidth());
    TRect r;
    Editor->GetEditRect(r);
    EXPECT_EQ(r.right, buttons->GetLeft());
    Editor->SetBorderStyle(TBorderStyle::bsNone);
    Pump();
    EXPECT_EQ(buttons->GetTop(), 0);
    // Without a border, the buttons start at the top and are one pixel taller than the client
    // area.
    EXPECT_EQ(buttons->GetHeight(), Editor->GetClientHeight() + 1);

    MouseAt(buttons, ui::WM_LBUTTONDOWN, {4, 2});
    const std::string held = Editor->GetText();
    // Moving focus away while a button is held stops the repeat, so a second of waiting changes
    // nothing.
    Other->SetFocus();
    Pump();
    Wait(1000);
    EXPECT_EQ(Editor->GetText(), held);
    EXPECT_FALSE(buttons->GetRepeatTimer()->GetEnabled());
}

TEST_F(SpinEditorTest, AStepThatRaisesStopsTheRepeat)
{
    Show();
    TSpinButtons* buttons = Editor->GetButtons();
    struct Failing {
        int Calls = 0;
        void Spin(TObject*, TSpinDirections)
        {
            ++Calls;
            throw EConvertError("no step");
        }
    } failing;
    buttons->OnSpin = TSpinEvent(&failing, &Failing::Spin);
    // SetPressed steps at once through OnSpin. The exception raised there comes out of SetPressed,
    // but both timers are left off and the pressed set is empty, so 600 ms of waiting brings no
    // second call.
    EXPECT_THROW(buttons->SetPressed({sdUp}), EConvertError);
    EXPECT_FALSE(buttons->GetDelayTimer()->GetEnabled());
    EXPECT_FALSE(buttons->GetRepeatTimer()->GetEnabled());
    EXPECT_EQ(buttons->GetPressed(), TSpinDirections{});
    for (int i = 0; i < 30; ++i)
        Wait(20);
    EXPECT_EQ(failing.Calls, 1);
}

TEST_F(SpinEditorTest, ThemedHalvesAskForTheSpinClassInTheirState)
{
    ThemedScope themed;
    Show();
    TSpinButtons* buttons = Editor->GetButtons();
    struct Row {
        TSpinDirections Hot;
        TSpinDirections Pressed;
        int Up;
        int Down;
    };
    // Part 1 is the upper half and part 2 the lower half. In these rows, state 1 is asked for when
    // a half is neither hot nor pressed, 2 when it is only hot, and 3 when it is pressed.
    for (const Row& row :
         {Row{{}, {}, 1, 1}, Row{{sdUp, sdDown}, {}, 2, 2}, Row{{sdUp}, {sdDown}, 2, 3}, Row{{sdDown}, {sdUp}, 3, 2}}) {
        buttons->SetHot(row.Hot);
        // Stop clears the previous row's pressed half before this row sets its own.
        buttons->Stop();
        if (row.Pressed != TSpinDirections{}) {
            // OnSpin is cleared because SetPressed steps through it, and only the drawn state
            // matters here.
            buttons->OnSpin = {};
            buttons->SetPressed(row.Pressed);
        }
        themed.Styles.Requests.clear();
        buttons->Repaint();
        ASSERT_EQ(themed.Styles.Requests.size(), 2u);
        EXPECT_EQ(themed.Styles.Requests[0].ClassList, "spin");
        EXPECT_EQ(themed.Styles.Requests[0].Part, 1);
        EXPECT_EQ(themed.Styles.Requests[0].State, row.Up);
        EXPECT_EQ(themed.Styles.Requests[1].Part, 2);
        EXPECT_EQ(themed.Styles.Requests[1].State, row.Down);
    }
    // This stops the repeat that the last row's press started.
    buttons->Stop();
}

}  // namespace
