/*
 * Implements the row item classes of a property inspector. Textual rows keep their value as text
 * and open a cell editor (text, button, combo, font, colour, date, spin or memo); toolbar rows
 * derive their value from which buttons are checked; the track bar keeps an integer position;
 * radio rows keep a checked flag that they share with their sibling rows. Each class names its
 * display and editor classes. Each ShowEditor pushes the item's settings into the editor it gets,
 * only when that editor is of the expected type, before calling the base. Setters store a field
 * and call Changed with a kind (icValueLook, icCheckLook, icButton and so on). Each
 * ClassProperties builds one static table chained to its parent's table, and the order of entries
 * in it matters for reading.
 */
#include "inspector/PropertyItemClasses.h"

#include "inspector/CellEditors.h"
#include "inspector/NumericEditors.h"
#include "inspector/NumericText.h"
#include "inspector/PropertyItemDisplay.h"
#include "inspector/Resources.h"
#include "inspector/WebColors.h"

#include "toolkit/Forms.h"
#include "toolkit/SysUtils.h"

#include <cmath>

using namespace ovrel::toolkit;

namespace ovrel::inspector {

// ---- TCustomTextualItem -----------------------------------------------------------------------------------

TCellEditorClass TCustomTextualItem::GetEditorClass() const { return TCellEditorClass::Of<TTextualEditor>(); }

void TCustomTextualItem::ShowEditor()
{
    // With no editor nothing happens, and that includes the base ShowEditor call.
    TCellEditor* editor = GetEditor();
    if (editor == nullptr)
        return;
    // The editor receives the item's current text, and the preview flag when the editor is a
    // textual one.
    editor->SetAsString(GetAsString());
    if (auto* textual = dynamic_cast<TTextualEditor*>(editor))
        textual->SetShowPreview(GetShowPreview());
    TCustomPropertyItem::ShowEditor();
}

// ---- TTextualItem -----------------------------------------------------------------------------------------

int TTextualItem::GetAsInteger() const { return StrToIntDef(FText, 0); }

// Text that does not parse yields 0 instead of an error, for example "" or "abc"; GetAsInteger
// behaves the same way.
double TTextualItem::GetAsFloat() const { return StrToFloatDef(FText, 0); }

void TTextualItem::SetAsString(const std::string& value)
{
    // FText is the copy that GetAsInteger and GetAsFloat parse, so it is stored before the base
    // setter runs.
    FText = value;
    TCustomTextualItem::SetAsString(value);
}

void TTextualItem::SetAsInteger(int value)
{
    FText = IntToStr(value);
    TCustomTextualItem::SetAsInteger(value);
}

void TTextualItem::SetAsFloat(double value)
{
    FText = FloatToStr(value);
    TCustomTextualItem::SetAsFloat(value);
}

TItemDisplayClass TTextualItem::GetDisplayClass() const { return TItemDisplayClass::Of<TTextualItemDisplay>(); }

std::string TTextualItem::GetDisplayText() const
{
    // A PasswordChar of 0 means no masking, so the value is shown as it is.
    const std::string value = GetValue();
    return FPasswordChar != 0 ? PasswordMask(value, FPasswordChar) : value;
}

void TTextualItem::SetPasswordChar(char16_t value)
{
    FPasswordChar = value;
    // An editor that is already open picks up the new mask at once; when no textual editor is
    // present, only the field changes.
    if (auto* editor = dynamic_cast<TTextualEditor*>(GetEditor()))
        editor->SetPasswordChar(value);
}

const TPropertyTable& TTextualItem::ClassProperties()
{
    // Built once on first use. It starts from TCustomPropertyItem's table and adds PasswordChar,
    // which is streamed as an integer.
    static const TPropertyTable table =
        TPropertyTable(&TCustomPropertyItem::ClassProperties())
            .Integer("PasswordChar", &TTextualItem::GetPasswordChar, &TTextualItem::SetPasswordChar);
    return table;
}

const TPropertyTable& TTextualItem::GetPropertyTable() const { return ClassProperties(); }

// ---- TExecuteItem -----------------------------------------------------------------------------------------

namespace {

// Value names for the boolean properties that are streamed as enumerations: index 0 is "False" and
// index 1 is "True".
const std::vector<std::string>& Booleans()
{
    static const std::vector<std::string> names{"False", "True"};
    return names;
}

}  // namespace

// The item owns its glyph bitmap from the start, so FGlyph is never null. SetGlyph copies into
// this bitmap and does not replace it.
TExecuteItem::TExecuteItem(TComponent* owner) : TTextualItem(owner), FGlyph(std::make_unique<TBitmap>()) {}

TExecuteItem::~TExecuteItem() = default;

TCellEditorClass TExecuteItem::GetEditorClass() const { return TCellEditorClass::Of<TButtonEditor>(); }

void TExecuteItem::ShowEditor()
{
    if (auto* editor = dynamic_cast<TButtonEditor*>(GetEditor())) {
        // An empty bitmap is passed as null, so the button editor shows no glyph instead of a
        // blank one.
        editor->SetGlyph(FGlyph->GetEmpty() ? nullptr : FGlyph.get());
        editor->SetTransparentColor(FTransparentColor);
        // A button click is routed through ButtonClicked to OnExecute, with this item as the
        // sender.
        editor->OnButtonClick = TNotifyEvent(this, &TExecuteItem::ButtonClicked);
    }
    TTextualItem::ShowEditor();
}

void TExecuteItem::ButtonClicked(TObject*) { OnExecute(this); }

// Copies the source bitmap's contents into the bitmap the item already owns.
void TExecuteItem::SetGlyph(const TBitmap* value) { FGlyph->Assign(value); }

const TPropertyTable& TExecuteItem::ClassProperties()
{
    static const TPropertyTable table =
        TPropertyTable(&TTextualItem::ClassProperties())
            .Object("Glyph", &TExecuteItem::GetGlyph, &TExecuteItem::SetGlyph)
            .Integer("TransparentColor", &TExecuteItem::GetTransparentColor, &TExecuteItem::SetTransparentColor);
    return table;
}

const TPropertyTable& TExecuteItem::GetPropertyTable() const { return ClassProperties(); }

// ---- TImageItem -------------------------------------------------------------------------------------------

TCellEditorClass TImageItem::GetEditorClass() const { return TCellEditorClass::Of<TImagePathEditor>(); }

// ---- TComboBoxItem ----------------------------------------------------------------------------------------

TComboBoxItem::TComboBoxItem(TComponent* owner) : TTextualItem(owner), FLines(std::make_unique<TStringList>()) {}

TComboBoxItem::~TComboBoxItem() = default;

TCellEditorClass TComboBoxItem::GetEditorClass() const { return TCellEditorClass::Of<TComboBoxEditor>(); }

void TComboBoxItem::ShowEditor()
{
    if (auto* editor = dynamic_cast<TComboBoxEditor*>(GetEditor())) {
        editor->SetItems(*FLines);
        // cbDropDown maps to dsDropDown, and any other style maps to dsDropDownList.
        editor->SetStyle(FStyle == cbDropDown ? dsDropDown : dsDropDownList);
        editor->SetHideFocus(true);
        editor->SetDropDownCount(FDropDownCount);
        editor->SetItemIndex(FItemIndex);
        // When the popup closes, EditorPicked records the picked index.
        editor->OnPopupClose = TNotifyEvent(this, &TComboBoxItem::EditorPicked);
    }
    TTextualItem::ShowEditor();
}

void TComboBoxItem::EditorPicked(TObject* sender)
{
    // Only the index is stored here, with no range check and no SetValue; the value text is
    // settled in HideEditor.
    if (auto* editor = dynamic_cast<TComboBoxEditor*>(sender))
        FItemIndex = editor->GetItemIndex();
}

void TComboBoxItem::HideEditor()
{
    TTextualItem::HideEditor();
    auto* editor = dynamic_cast<TComboBoxEditor*>(GetEditor());
    if (editor == nullptr)
        return;
    // The index the editor last picked is stale once other text was typed: that text stays the value.
    const int index = editor->GetItemIndex();
    // Worked example: with lines {"a","b"}, editor index 1 and editor text "b", SetItemIndex(1)
    // runs; with text "bx" the item index stays as it was.
    if (index >= 0 && index < FLines->GetCount() && editor->GetAsString() == FLines->Get(index))
        SetItemIndex(index);
}

void TComboBoxItem::SetLines(const TStrings& value) { FLines->Assign(value); }

void TComboBoxItem::SetItemIndex(int value)
{
    // Out-of-range values are ignored, so -1 cannot clear the index through this setter; with 3
    // lines, SetItemIndex(3) leaves the old index.
    if (value < 0 || value >= FLines->GetCount())
        return;
    FItemIndex = value;
    // A stream carries the value itself, which may be text typed over the pick.
    if (!GetComponentState().Contains(csReading))
        SetValue(FLines->Get(value));
}

const TPropertyTable& TComboBoxItem::ClassProperties()
{
    using C = TComboBoxItem;
    // Lines comes before ItemIndex because SetItemIndex drops any index that is not below the
    // current line count. An index read before its lines would be lost.
    static const TPropertyTable table =
        TPropertyTable(&TTextualItem::ClassProperties())
            .Strings("Lines", &C::GetLines, &C::SetLines)
            .Integer("ItemIndex", &C::GetItemIndex, &C::SetItemIndex)
            .Enumeration("Style", &C::GetStyle, &C::SetStyle, {"cbDropDown", "cbDropDownList"})
            .Integer("DropDownCount", &C::GetDropDownCount, &C::SetDropDownCount);
    return table;
}

const TPropertyTable& TComboBoxItem::GetPropertyTable() const { return ClassProperties(); }

// ---- TFontNameItem ----------------------------------------------------------------------------------------

TItemDisplayClass TFontNameItem::GetDisplayClass() const { return TItemDisplayClass::Of<TFontNameItemDisplay>(); }

TCellEditorClass TFontNameItem::GetEditorClass() const { return TCellEditorClass::Of<TFontEditor>(); }

void TFontNameItem::ShowEditor()
{
    // The screen's font list replaces Lines each time the editor opens, so any Lines set on this
    // item is overwritten.
    SetLines(*Screen()->GetFonts());
    TComboBoxItem::ShowEditor();
}

// ---- TColorItem -------------------------------------------------------------------------------------------

TItemDisplayClass TColorItem::GetDisplayClass() const { return TItemDisplayClass::Of<TColorItemDisplay>(); }

TCellEditorClass TColorItem::GetEditorClass() const { return TCellEditorClass::Of<TColorPickerEditor>(); }

void TColorItem::ShowEditor()
{
    // ckWeb switches the picker to web colour text; any other kind uses the ordinary colour text.
    if (auto* editor = dynamic_cast<TColorPickerEditor*>(GetEditor()))
        editor->SetWebColorFormat(FColorKind == ckWeb);
    TTextualItem::ShowEditor();
}

void TColorItem::LoadBoundValue(const TPersistent& instance, const TPropInfo& info)
{
    // Only integer properties are treated as colours; any other kind goes through the textual base
    // as plain text.
    if (info.Kind != TTypeKind::tkInteger) {
        TTextualItem::LoadBoundValue(instance, info);
        return;
    }
    const auto color = static_cast<TColor>(info.GetOrd(instance));
    // The colour is written in the same format that SaveBoundValue parses for the current
    // ColorKind.
    SetAsString(FColorKind == ckWeb ? ColorToWebColor(color) : ColorToString(color));
}

void TColorItem::SaveBoundValue(TPersistent& instance, const TPropInfo& info)
{
    if (info.Kind != TTypeKind::tkInteger) {
        TTextualItem::SaveBoundValue(instance, info);
        return;
    }
    const std::string text = GetAsString();
    // Web colour text reads in its own format; text that is no colour of it fails as other text does.
    TColor color = clNone;
    if (FColorKind == ckWeb) {
        color = WebColorToColor(text);
        if (color == clNone)
            throw EConvertError("'" + text + "' is not a valid web colour");
    } else {
        color = StringToColor(text);
    }
    // The colour is stored as the property's ordinal value.
    info.SetOrd(instance, color);
}

// ---- TDateItem --------------------------------------------------------------------------------------------

TCellEditorClass TDateItem::GetEditorClass() const { return TCellEditorClass::Of<TDatePickerEditor>(); }

const TPropertyTable& TColorItem::ClassProperties()
{
    using C = TColorItem;
    // UseColorNames is a boolean streamed by name through Booleans().
    static const TPropertyTable table =
        TPropertyTable(&TTextualItem::ClassProperties())
            .Enumeration("ColorKind", &C::GetColorKind, &C::SetColorKind, {"ckKorvel", "ckWeb"})
            .Enumeration("UseColorNames", &C::GetUseColorNames, &C::SetUseColorNames, Booleans());
    return table;
}

const TPropertyTable& TColorItem::GetPropertyTable() const { return ClassProperties(); }

// ---- TSpinItem --------------------------------------------------------------------------------------------

void TSpinItem::SetAsString(const std::string& value)
{
    // Empty text becomes 0. FNumber is set before the base stores the text, and GetAsString and
    // GetAsInteger read only FNumber.
    FNumber = value.empty() ? 0 : StrToFloat(value);
    TTextualItem::SetAsString(value);
}

void TSpinItem::SetAsFloat(double value)
{
    FNumber = value;
    TTextualItem::SetAsFloat(value);
}

void TSpinItem::SetAsInteger(int value)
{
    FNumber = value;
    TTextualItem::SetAsInteger(value);
}

// The text is rebuilt from FNumber, so text as typed comes back in FloatToStr's format.
std::string TSpinItem::GetAsString() const { return FloatToStr(FNumber); }

TCellEditorClass TSpinItem::GetEditorClass() const { return TCellEditorClass::Of<TSpinEditor>(); }

void TSpinItem::ShowEditor()
{
    if (auto* editor = dynamic_cast<TSpinEditor*>(GetEditor())) {
        // The item's increment and bounds reach the editor each time it opens.
        editor->SetIncrement(FIncrement);
        editor->SetMax(FMax);
        editor->SetMin(FMin);
    }
    TTextualItem::ShowEditor();
}

// Rounds the stored number, so 2.6 gives 3.
int TSpinItem::GetAsInteger() const { return RoundToInt(FNumber); }

const TPropertyTable& TSpinItem::ClassProperties()
{
    using C = TSpinItem;
    // Max, Min and Increment are streamed as floats.
    static const TPropertyTable table = TPropertyTable(&TTextualItem::ClassProperties())
                                            .Float("Max", &C::GetMax, &C::SetMax)
                                            .Float("Min", &C::GetMin, &C::SetMin)
                                            .Float("Increment", &C::GetIncrement, &C::SetIncrement);
    return table;
}

const TPropertyTable& TSpinItem::GetPropertyTable() const { return ClassProperties(); }

// ---- TMemoItem --------------------------------------------------------------------------------------------

TMemoItem::TMemoItem(TComponent* owner) : TCustomTextualItem(owner), FLines(std::make_unique<TStringList>()) {}

TMemoItem::~TMemoItem() = default;

TItemDisplayClass TMemoItem::GetDisplayClass() const { return TItemDisplayClass::Of<TMemoItemDisplay>(); }

// The lines are joined with line breaks, so a value ends with the break after its last line;
// NumberText strips that break for numbers.
std::string TMemoItem::GetAsString() const { return FLines->GetText(); }

namespace {

// The lines as one text for a number: without the break after the last line, which no number has.
std::string NumberText(const TStrings& lines)
{
    std::string text = lines.GetText();
    // Only a single trailing '\n' is removed.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

}  // namespace

// Lines {"42"} give "42\n", which becomes "42" and then 42. Unlike TTextualItem, no default of 0
// is supplied here.
int TMemoItem::GetAsInteger() const { return StrToInt(NumberText(*FLines)); }

double TMemoItem::GetAsFloat() const { return StrToFloat(NumberText(*FLines)); }

void TMemoItem::SetAsString(const std::string& value)
{
    // SetText splits the value into lines at its breaks.
    FLines->SetText(value);
    TCustomTextualItem::SetAsString(value);
}

void TMemoItem::SetAsInteger(int value)
{
    FLines->SetText(IntToStr(value));
    TCustomTextualItem::SetAsInteger(value);
}

void TMemoItem::SetAsFloat(double value)
{
    FLines->SetText(FloatToStr(value));
    TCustomTextualItem::SetAsFloat(value);
}

void TMemoItem::SetLines(const TStrings& value) { FLines->Assign(value); }

void TMemoItem::SetMultiLineSymbol(bool value)
{
    FMultiLineSymbol = value;
    // Only the row's look changes, not its value.
    Changed(icValueLook);
}

const TPropertyTable& TMemoItem::ClassProperties()
{
    // Chained to TCustomPropertyItem and not to TTextualItem, so a memo row has no PasswordChar
    // property.
    static const TPropertyTable table =
        TPropertyTable(&TCustomPropertyItem::ClassProperties())
            .Strings("Lines", &TMemoItem::GetLines, &TMemoItem::SetLines)
            .Enumeration("MultiLineSymbol", &TMemoItem::GetMultiLineSymbol, &TMemoItem::SetMultiLineSymbol, Booleans());
    return table;
}

const TPropertyTable& TMemoItem::GetPropertyTable() const { return ClassProperties(); }

// ---- TToolbarItemButton -----------------------------------------------------------------------------------

TToolbarItemButton::TToolbarItemButton(TCollection* collection)
    : TCollectionItem(collection), FGlyph(std::make_unique<TBitmap>())
{
    // Any change to the bitmap itself is reported through Changed, just like the setters that call
    // Changed.
    FGlyph->OnChange = TNotifyEvent(this, &TToolbarItemButton::GlyphChanged);
}

TToolbarItemButton::~TToolbarItemButton() = default;

// Copying from another button sets the fields directly, bypassing SetChecked, so group and
// AllowAllUp rules do not apply and no Changed is sent; any other source goes to the base Assign.
void TToolbarItemButton::Assign(const TPersistent* source)
{
    const auto* button = dynamic_cast<const TToolbarItemButton*>(source);
    if (button == nullptr) {
        TCollectionItem::Assign(source);
        return;
    }
    FChecked = button->FChecked;
    FText = button->FText;
    FAutoCheck = button->FAutoCheck;
    FDivider = button->FDivider;
    FGlyph->Assign(button->FGlyph.get());
}

TToolbarItem* TToolbarItemButton::GetItem() const
{
    const auto* buttons = dynamic_cast<const TToolbarItemButtons*>(GetCollection());
    // Null when the button is not in a TToolbarItemButtons collection; Changed then reports to no
    // one.
    return buttons != nullptr ? buttons->GetToolbarItem() : nullptr;
}

void TToolbarItemButton::SetChecked(bool value)
{
    // Inside a toolbar collection, CheckButton decides and may refuse; outside one, the flag is
    // set as asked.
    if (auto* buttons = dynamic_cast<TToolbarItemButtons*>(GetCollection()))
        buttons->CheckButton(this, value);
    else
        FChecked = value;
    // Runs even when CheckButton refused the change.
    Changed();
}

void TToolbarItemButton::SetGlyph(const TBitmap* value) { FGlyph->Assign(value); }

void TToolbarItemButton::SetDivider(bool value)
{
    FDivider = value;
    Changed();
}

void TToolbarItemButton::GlyphChanged(TObject*) { Changed(); }

void TToolbarItemButton::Changed()
{
    // Reports this button's index so the owning toolbar row can update that button.
    if (TToolbarItem* item = GetItem())
        item->ButtonChanged(GetIndex());
}

const TPropertyTable& TToolbarItemButton::ClassProperties()
{
    using C = TToolbarItemButton;
    // A button is not a property item, so its table starts from TPersistent's.
    static const TPropertyTable table = TPropertyTable(&TPersistent::ClassProperties())
                                            .Enumeration("Checked", &C::GetChecked, &C::SetChecked, Booleans())
                                            .Object("Glyph", &C::GetGlyph, &C::SetGlyph)
                                            .String("Text", &C::GetText, &C::SetText)
                                            .Enumeration("AutoCheck", &C::GetAutoCheck, &C::SetAutoCheck, Booleans())
                                            .Enumeration("Divider", &C::GetDivider, &C::SetDivider, Booleans());
    return table;
}

const TPropertyTable& TToolbarItemButton::GetPropertyTable() const { return ClassProperties(); }

// ---- TToolbarItemButtons ----------------------------------------------------------------------------------

TToolbarItemButtons::TToolbarItemButtons(TToolbarItem* item)
    : TCollection(TCollectionItemClass::Of<TToolbarItemButton>()), FItem(item)
{}

// The toolbar row is the collection's owner.
TPersistent* TToolbarItemButtons::GetOwner() const { return FItem; }

TToolbarItemButton* TToolbarItemButtons::GetButton(int index) const
{
    // The static cast holds because the constructor fixes the item class to TToolbarItemButton.
    return static_cast<TToolbarItemButton*>(GetItem(index));
}

int TToolbarItemButtons::GetCheckedCount() const
{
    int count = 0;
    for (int i = 0; i < GetCount(); ++i)
        count += GetButton(i)->FChecked ? 1 : 0;
    return count;
}

void TToolbarItemButtons::CheckButton(TToolbarItemButton* button, bool checked)
{
    // Asking for the state the button already has changes nothing and reports no click.
    if (checked == button->FChecked)
        return;
    // Unchecking is refused when this is the only checked button and AllowAllUp is off. With two
    // buttons checked, unchecking one proceeds because the count is 2.
    if (!checked && !FItem->GetAllowAllUp() && GetCheckedCount() == 1)
        return;
    button->FChecked = checked;
    // In a grouped row, checking one button unchecks every other checked button, and each of those
    // is reported by index.
    if (FItem->GetGrouped() && checked) {
        for (int i = 0; i < GetCount(); ++i) {
            TToolbarItemButton* other = GetButton(i);
            if (other != button && other->FChecked) {
                other->FChecked = false;
                FItem->ButtonChanged(i);
            }
        }
    }
    // Reported for both checks and unchecks, but not for the refused or unchanged cases above.
    FItem->ButtonClick(button->GetIndex());
}

// ---- TToolbarItem -----------------------------------------------------------------------------------------

TToolbarItem::TToolbarItem(TComponent* owner)
    : TCustomPropertyItem(owner), FButtons(std::make_unique<TToolbarItemButtons>(this))
{
    // Not CreateButtons of a descendant here: each fixed-button class makes its buttons in its own
    // constructor, when its override is the one that runs.
}

TToolbarItem::~TToolbarItem() { FButtons->Clear(); }

// A plain toolbar row starts empty; its buttons come from the Buttons property.
void TToolbarItem::CreateButtons() {}

void TToolbarItem::AddGlyphButton(const std::string& text, std::string_view resourceName)
{
    // Glyph buttons are created with AutoCheck on, and their bitmap is loaded from the named
    // resource.
    TToolbarItemButton* button = AddButton(text, true);
    LoadResourceBitmap(button->GetGlyph(), resourceName);
}

TItemDisplayClass TToolbarItem::GetDisplayClass() const { return TItemDisplayClass::Of<TToolbarItemDisplay>(); }

std::string TToolbarItem::GetAsString() const
{
    std::string text;
    // Checked texts are joined with commas in button order: with bold and underline checked, the
    // value is "bold,underline". With none checked, the value is "".
    for (int i = 0; i < ButtonCount(); ++i) {
        const TToolbarItemButton* button = FButtons->GetButton(i);
        if (!button->GetChecked())
            continue;
        if (!text.empty())
            text += ',';
        text += button->GetText();
    }
    return text;
}

void TToolbarItem::SetAsString(const std::string& value)
{
    for (int i = 0; i < ButtonCount(); ++i) {
        const std::string& text = FButtons->GetButton(i)->GetText();
        // A button without text (a divider) occurs in no value.
        SetButtonChecked(i, !text.empty() && value.find(text) != std::string::npos);
    }
    TCustomPropertyItem::SetAsString(value);
}

TToolbarItemButton* TToolbarItem::AddButton(const std::string& text, bool autoCheck)
{
    auto* button = static_cast<TToolbarItemButton*>(FButtons->Add());
    button->SetText(text);
    button->SetAutoCheck(autoCheck);
    return button;
}

int TToolbarItem::ButtonCount() const { return FButtons->GetCount(); }

bool TToolbarItem::ButtonChecked(int index) const { return FButtons->GetButton(index)->GetChecked(); }

void TToolbarItem::SetButtonChecked(int index, bool checked)
{
    // The associate and the row are updated even when CheckButton refused the change.
    FButtons->GetButton(index)->SetChecked(checked);
    SaveToAssociate();
    Changed(icValue);
}

// icButton repaints one button; icButtonClick, below, reports a click on one button.
void TToolbarItem::ButtonChanged(int index) { Changed(icButton, index); }

void TToolbarItem::ButtonClick(int index) { Changed(icButtonClick, index); }

// The whole collection is copied from the given one.
void TToolbarItem::SetButtons(const TToolbarItemButtons* value) { FButtons->Assign(value); }

void TToolbarItem::SetShowText(bool value)
{
    FShowText = value;
    Changed(icToolbarText);
}

void TToolbarItem::SetAlignment(TButtonsAlignment value)
{
    FAlignment = value;
    Changed(icValueLook);
}

void TToolbarItem::SetButtonWidth(int value)
{
    FButtonWidth = value;
    Changed(icValueLook);
}

void TToolbarItem::SetDrawBackground(bool value)
{
    FDrawBackground = value;
    Changed(icValueLook);
}

const TPropertyTable& TToolbarItem::ClassProperties()
{
    using C = TToolbarItem;
    static const TPropertyTable table =
        TPropertyTable(&TCustomPropertyItem::ClassProperties())
            .Object("Buttons", &C::GetButtons, &C::SetButtons)
            .Enumeration("AllowAllUp", &C::GetAllowAllUp, &C::SetAllowAllUp, Booleans())
            .Enumeration("Grouped", &C::GetGrouped, &C::SetGrouped, Booleans())
            .Enumeration("ShowText", &C::GetShowText, &C::SetShowText, Booleans())
            .Enumeration("Alignment", &C::GetAlignment, &C::SetAlignment, {"baLeftJustify", "baRightJustify"})
            .Integer("ButtonWidth", &C::GetButtonWidth, &C::SetButtonWidth)
            .Enumeration("DrawBackground", &C::GetDrawBackground, &C::SetDrawBackground, Booleans());
    return table;
}

const TPropertyTable& TToolbarItem::GetPropertyTable() const { return ClassProperties(); }

// ---- The fixed-button rows --------------------------------------------------------------------------------

TCheckBoxItem::TCheckBoxItem(TComponent* owner) : TToolbarItem(owner)
{
    // With a single button, unchecking would otherwise be refused whenever that button is the only
    // one checked.
    SetAllowAllUp(true);
    CreateButtons();
}

// A row with one button whose text is "true"; it is the button at index 0 that every boolean call
// uses.
void TCheckBoxItem::CreateButtons() { AddGlyphButton("true", "CHECKMARK"); }

TItemDisplayClass TCheckBoxItem::GetDisplayClass() const { return TItemDisplayClass::Of<TCheckBoxItemDisplay>(); }

// False when the row has no buttons, for example after Buttons was cleared.
bool TCheckBoxItem::GetAsBoolean() const { return ButtonCount() > 0 && ButtonChecked(0); }

void TCheckBoxItem::SetAsBoolean(bool value)
{
    SetButtonChecked(0, value);
    TToolbarItem::SetAsBoolean(value);
}

void TCheckBoxItem::LoadBoundValue(const TPersistent& instance, const TPropInfo& info)
{
    // An enumeration property is read by its value name, so a property of the Boolean kind maps to
    // the check state.
    if (info.Kind == TTypeKind::tkEnumeration)
        SetAsBoolean(GetEnumProp(instance, info.Name) == "True");
    else
        TToolbarItem::LoadBoundValue(instance, info);
}

void TCheckBoxItem::SaveBoundValue(TPersistent& instance, const TPropInfo& info)
{
    if (info.Kind == TTypeKind::tkEnumeration)
        SetEnumProp(instance, info.Name, GetAsBoolean() ? "True" : "False");
    else
        TToolbarItem::SaveBoundValue(instance, info);
}

std::string TCheckBoxItem::TrueWord() const
{
    // The word used for true by the current TextKind; tkCustom with an empty TrueText falls back
    // to "true".
    switch (FTextKind) {
    case tkYesNo: return "yes";
    case tkEnabledDisabled: return "enabled";
    case tkCustom: return FTrueText.empty() ? "true" : FTrueText;
    default: return "true";
    }
}

std::string TCheckBoxItem::FalseWord() const
{
    switch (FTextKind) {
    case tkYesNo: return "no";
    case tkEnabledDisabled: return "disabled";
    case tkCustom: return FFalseText.empty() ? "false" : FFalseText;
    default: return "false";
    }
}

// For example, with tkYesNo and the box checked, the value is "yes".
std::string TCheckBoxItem::GetAsString() const { return GetAsBoolean() ? TrueWord() : FalseWord(); }

void TCheckBoxItem::SetAsString(const std::string& value)
{
    // The base checks the button by substring first. With tkYesNo and "yes", no "true" is found,
    // so the button goes up, and the exact match below checks it. With "untrue", the base checks
    // it and the match below unchecks it.
    TToolbarItem::SetAsString(value);
    // The word GetAsString gives, so that a value read and written back stays as it was.
    SetButtonChecked(0, value == TrueWord());
}

void TCheckBoxItem::SetButtonChecked(int index, bool checked)
{
    // On top of the base behaviour, a check-look repaint is sent, plus one more SaveToAssociate
    // while not reading a stream.
    TToolbarItem::SetButtonChecked(index, checked);
    Changed(icCheckLook);
    if (!GetComponentState().Contains(csReading))
        SaveToAssociate();
}

void TCheckBoxItem::SetTextKind(TCheckBoxTextKind value)
{
    FTextKind = value;
    Changed(icCheckLook);
}

void TCheckBoxItem::SetTrueText(const std::string& value)
{
    FTrueText = value;
    Changed(icCheckLook);
}

void TCheckBoxItem::SetFalseText(const std::string& value)
{
    FFalseText = value;
    Changed(icCheckLook);
}

void TCheckBoxItem::SetStyle(TCheckBoxStyle value)
{
    FStyle = value;
    Changed(icCheckLook);
}

void TCheckBoxItem::SetFlatStyle(bool value)
{
    FFlatStyle = value;
    Changed(icCheckLook);
}

const TPropertyTable& TCheckBoxItem::ClassProperties()
{
    using C = TCheckBoxItem;
    static const TPropertyTable table =
        TPropertyTable(&TToolbarItem::ClassProperties())
            .Enumeration("TextKind", &C::GetTextKind, &C::SetTextKind,
                         {"tkTrueFalse", "tkYesNo", "tkEnabledDisabled", "tkCustom"})
            .String("TrueText", &C::GetTrueText, &C::SetTrueText)
            .String("FalseText", &C::GetFalseText, &C::SetFalseText)
            .Enumeration("Style", &C::GetStyle, &C::SetStyle, {"bsButton", "bsCheckMark"})
            .Enumeration("FlatStyle", &C::GetFlatStyle, &C::SetFlatStyle, Booleans());
    return table;
}

const TPropertyTable& TCheckBoxItem::GetPropertyTable() const { return ClassProperties(); }

TAlignmentItem::TAlignmentItem(TComponent* owner) : TToolbarItem(owner)
{
    // Grouped allows one alignment at a time, and AllowAllUp allows none; a value is then one word
    // such as "center" or "".
    SetGrouped(true);
    SetAllowAllUp(true);
    CreateButtons();
}

void TAlignmentItem::CreateButtons()
{
    AddGlyphButton("left", "ALIGNMENTLEFT");
    AddGlyphButton("center", "ALIGNMENTCENTER");
    AddGlyphButton("right", "ALIGNMENTRIGHT");
    AddGlyphButton("justify", "ALIGNMENTJUSTIFY");
}

TVertAlignmentItem::TVertAlignmentItem(TComponent* owner) : TToolbarItem(owner)
{
    // Same rules as the horizontal row: at most one of top, middle and bottom.
    SetGrouped(true);
    SetAllowAllUp(true);
    CreateButtons();
}

void TVertAlignmentItem::CreateButtons()
{
    AddGlyphButton("top", "ALIGNMENTTOP");
    AddGlyphButton("middle", "ALIGNMENTMIDDLE");
    AddGlyphButton("bottom", "ALIGNMENTBOTTOM");
}

TFontStyleItem::TFontStyleItem(TComponent* owner) : TToolbarItem(owner)
{
    // Not grouped, so any combination of the three styles may be checked at once.
    SetAllowAllUp(true);
    CreateButtons();
}

void TFontStyleItem::CreateButtons()
{
    AddGlyphButton("bold", "FONTSTYLEBOLD");
    AddGlyphButton("italic", "FONTSTYLEITALIC");
    AddGlyphButton("underline", "FONTSTYLEUNDERLINE");
}

// ---- TTrackBarItem ----------------------------------------------------------------------------------------

TItemDisplayClass TTrackBarItem::GetDisplayClass() const { return TItemDisplayClass::Of<TTrackBarItemDisplay>(); }

// The text always comes from the clamped position.
std::string TTrackBarItem::GetAsString() const { return IntToStr(FPosition); }

void TTrackBarItem::SetAsInteger(int value)
{
    // Max first, then Min: with Max ≤ Min the position rests at Min, where the thumb is drawn.
    value = std::max(std::min(value, FMax), FMin);
    // With Min 0 and Max 10, 15 becomes 10; with Max 5 and Min 8, the value becomes 8. An
    // unchanged position sends no notice.
    if (value == FPosition)
        return;
    FPosition = value;
    TCustomPropertyItem::SetAsInteger(value);
}

// 2.6 becomes 3, which is then clamped like any integer.
void TTrackBarItem::SetAsFloat(double value) { SetAsInteger(RoundToInt(value)); }

void TTrackBarItem::SetAsString(const std::string& value) { SetAsInteger(StrToInt(value)); }

void TTrackBarItem::SetPosition(int value)
{
    // The look is repainted even when SetAsInteger returned early.
    SetAsInteger(value);
    Changed(icValueLook);
}

void TTrackBarItem::SetMin(int value)
{
    // Ignored unless 0 ≤ value < Max: with Max 10, both SetMin(10) and SetMin(-1) keep the old
    // Min. The position is clamped in either case.
    if (value >= 0 && value < FMax)
        FMin = value;
    KeepPositionInBounds();
}

void TTrackBarItem::SetMax(int value)
{
    // Max is not checked against Min; with Max ≤ Min, the position clamps to Min.
    FMax = value;
    KeepPositionInBounds();
}

void TTrackBarItem::KeepPositionInBounds()
{
    // Position 7 with Max set to 5 becomes 5.
    const int position = std::max(std::min(FPosition, FMax), FMin);
    if (position == FPosition)
        return;
    // A bound that moves the position changes the value: the row and a bound property follow.
    FPosition = position;
    TCustomPropertyItem::SetAsInteger(position);
}

void TTrackBarItem::SetShowText(bool value)
{
    FShowText = value;
    Changed(icValueLook);
}

void TTrackBarItem::SetTextAfter(const std::string& value)
{
    FTextAfter = value;
    Changed(icValueLook);
}

const TPropertyTable& TTrackBarItem::ClassProperties()
{
    using C = TTrackBarItem;
    // Max before Min, so that a Min read back is below its Max (the writer refuses any other), and both
    // before Position, so that a position read back finds its bounds in place.
    static const TPropertyTable table = TPropertyTable(&TCustomPropertyItem::ClassProperties())
                                            .Integer("Max", &C::GetMax, &C::SetMax)
                                            .Integer("Min", &C::GetMin, &C::SetMin)
                                            .Integer("Position", &C::GetPosition, &C::SetPosition)
                                            .Integer("Margin", &C::GetMargin, &C::SetMargin)
                                            .Enumeration("ShowText", &C::GetShowText, &C::SetShowText, Booleans())
                                            .String("TextAfter", &C::GetTextAfter, &C::SetTextAfter);
    return table;
}

const TPropertyTable& TTrackBarItem::GetPropertyTable() const { return ClassProperties(); }

// ---- TRadioItem -------------------------------------------------------------------------------------------

TItemDisplayClass TRadioItem::GetDisplayClass() const { return TItemDisplayClass::Of<TRadioItemDisplay>(); }

void TRadioItem::SetAsBoolean(bool value)
{
    SetChecked(value);
    TCustomPropertyItem::SetAsBoolean(value);
}

std::string TRadioItem::GetAsString() const { return FChecked ? "true" : "false"; }

void TRadioItem::SetAsString(const std::string& value)
{
    // Compared case-insensitively, so "TRUE" checks the row and any other text unchecks it.
    SetChecked(LowerCase(value) == "true");
    TCustomPropertyItem::SetAsString(value);
}

void TRadioItem::SetChecked(bool value)
{
    // This early return also ends the recursion: SetAsString below calls SetChecked with the state
    // just stored.
    if (value == FChecked)
        return;
    FChecked = value;
    SetAsString(value ? "True" : "False");
    TPropertyItems* list = GetOwningList();
    // Siblings are cleared only when the row is in a view and an owning list; otherwise only this
    // row changes.
    if (GetView() == nullptr || list == nullptr)
        return;
    // Every radio row in the same owning list belongs to one group, whatever other rows lie
    // between them.
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* sibling = dynamic_cast<TRadioItem*>(list->GetItem(i));
        if (sibling == nullptr || sibling == this)
            continue;
        // The flag first: SetChecked(False) on a sibling would in turn uncheck this item.
        sibling->FChecked = false;
        // The sibling's SetChecked then returns at once, so only the base SetAsString records
        // "False".
        sibling->SetAsString("False");
    }
}

void TRadioItem::SetFlatStyle(bool value)
{
    FFlatStyle = value;
    Changed(icCheckLook);
}

const TPropertyTable& TRadioItem::ClassProperties()
{
    using C = TRadioItem;
    // Checked is streamed as a boolean enumeration, so reading it goes through SetChecked and
    // clears the siblings.
    static const TPropertyTable table = TPropertyTable(&TCustomPropertyItem::ClassProperties())
                                            .Enumeration("Checked", &C::GetChecked, &C::SetChecked, Booleans())
                                            .Enumeration("FlatStyle", &C::GetFlatStyle, &C::SetFlatStyle, Booleans());
    return table;
}

const TPropertyTable& TRadioItem::GetPropertyTable() const { return ClassProperties(); }

}  // namespace ovrel::inspector
