/*
 * Keeps a tree of inspector rows: each TCustomPropertyItem sits in the TPropertyItems list of its
 * parent item, or of the view at the top, and holds its own child list. Setters report a change
 * kind through Changed. That goes to the owning list's ItemChanged and climbs list by list to the
 * top, where the view owner listens. Row geometry comes from walking the rows from the top list
 * and asking the IPropertiesView for pitch, splitter and scroll. An item bound by MapProperty
 * reads its value from the view's associate object through the property table, and writes it back
 * on every value set unless the isLoading state is on.
 */
#include "inspector/PropertyItems.h"

#include "inspector/CellEditors.h"

#include "toolkit/Filer.h"
#include "toolkit/SysUtils.h"

#include <algorithm>

using namespace ovrel::toolkit;

namespace ovrel::inspector {

// ---- Rows -------------------------------------------------------------------------------------------------

int VisibleRowCount(const TPropertyItems* list)
{
    // Counts every row WalkRows visits from the given list; the callback always returns true, so
    // the walk never stops early.
    int count = 0;
    WalkRows(list, [&](TCustomPropertyItem*) {
        ++count;
        return true;
    });
    return count;
}

// Maps a pixel y to the row under it, with rows stacked pitch apart and the first topRow rows
// scrolled above zero. With pitch 20 and topRow 2 the first row starts at -40, so y = 5 falls in
// the third row, whose band runs from 0 to 19. Returns null when y lies above the first row or
// below the last.
TCustomPropertyItem* RowAt(const TPropertyItems* list, int y, int pitch, int topRow)
{
    TCustomPropertyItem* found = nullptr;
    int top = -topRow * pitch;
    WalkRows(list, [&](TCustomPropertyItem* item) {
        if (y >= top && y < top + pitch) {
            found = item;
            return false;
        }
        top += pitch;
        return top <= y;  // rows only go down from here
    });
    return found;
}

// Finds the row that WalkRows visits right after item in its whole tree. It is null for a null
// item, for the last row, or when item is not among the rows. passed is set after the check, so
// the row following the match is the one taken.
TCustomPropertyItem* NextRow(const TCustomPropertyItem* item)
{
    TCustomPropertyItem* next = nullptr;
    bool passed = false;
    WalkRows(item != nullptr ? item->GetTopList() : nullptr, [&](TCustomPropertyItem* row) {
        if (passed) {
            next = row;
            return false;
        }
        passed = row == item;
        return true;
    });
    return next;
}

// Keeps the last row seen and hands it back on reaching item, so the first row yields null, as
// does an item the walk never meets.
TCustomPropertyItem* PreviousRow(const TCustomPropertyItem* item)
{
    TCustomPropertyItem* previous = nullptr;
    TCustomPropertyItem* last = nullptr;
    WalkRows(item != nullptr ? item->GetTopList() : nullptr, [&](TCustomPropertyItem* row) {
        if (row == item) {
            previous = last;
            return false;
        }
        last = row;
        return true;
    });
    return previous;
}

// Defaults of the view interface: no shown-row lookup, no associate, no typing, no reading and no
// streamed rows taken. A view that keeps them makes items fall back to walking rows, and leaves
// bound items unread because Resolve finds no associate.
bool IPropertiesView::FindShownRow(const TCustomPropertyItem*, int&) const { return false; }

TComponent* IPropertiesView::GetAssociate() const { return nullptr; }

bool IPropertiesView::IsTypingInto(const TCustomPropertyItem*) const { return false; }

bool IPropertiesView::IsReadingRows() const { return false; }

bool IPropertiesView::TakesStreamedRows() const { return false; }

TPropertyItems* IPropertiesView::GetStreamedParentList(int) const { return nullptr; }

// ---- TCustomPropertyItem ----------------------------------------------------------------------------------

TCustomPropertyItem::TCustomPropertyItem(TComponent* owner)
    : TComponent(nullptr), FFont(std::make_unique<TFont>()), FItems(std::make_unique<TPropertyItems>(this)),
      FSuffixes(std::make_unique<TStringList>()), FValueFont(std::make_unique<TFont>())
{
    // Both fonts report through FontChanged, so any edit of Font or ValueFont, including the
    // Assign in SetFont, becomes an icRow change.
    FFont->OnChange = TNotifyEvent(this, &TCustomPropertyItem::FontChanged);
    FValueFont->OnChange = TNotifyEvent(this, &TCustomPropertyItem::FontChanged);
    // The base component gets no owner; an item whose owner is a property list joins that list
    // instead, at its end.
    if (auto* list = dynamic_cast<TPropertyItems*>(owner))
        list->Append(this);
}

TCustomPropertyItem::~TCustomPropertyItem()
{
    // Detaching here keeps the list from holding a dangling pointer; during that list's Clear,
    // Remove nulls the slot instead of erasing it.
    if (FOwningList != nullptr)
        FOwningList->Remove(this);
    FSuffixes->Clear();
}

void TCustomPropertyItem::BeforeDestruction()
{
    TComponent::BeforeDestruction();
    // icDestroying goes out while the item still has its list and view, so listeners can drop it
    // before anything is torn down.
    Changed(icDestroying);
    // The children go while this item is still whole, so their reports can climb through it.
    if (FItems->GetCount() > 0)
        FItems->Clear();
}

void TCustomPropertyItem::Assign(const TPersistent* source)
{
    // Copies another item's settings through the setters, so each one fires its own change report;
    // any other source goes to TComponent::Assign. Expanded goes through SetExpanded and is left
    // as it is when this item's FExpandLock is set. Value is read with GetValue and written with
    // SetValue, which routes through SetAsString and may write to the associate.
    const auto* item = dynamic_cast<const TCustomPropertyItem*>(source);
    if (item == nullptr) {
        TComponent::Assign(source);
        return;
    }
    SetCaption(item->FCaption);
    SetEmptyValue(item->FEmptyValue);
    SetEnabled(item->FEnabled);
    SetExpanded(item->FExpanded);
    SetFont(item->FFont.get());
    SetImageIndex(item->FImageIndex);
    SetReadOnly(item->FReadOnly);
    SetSuffixes(*item->FSuffixes);
    SetSuffixValue(item->FSuffixValue);
    SetValue(item->GetValue());
    SetValueFont(item->FValueFont.get());
}

// -- Tree ---------------------------------------------------------------------------------------------------

TCustomPropertyItem* TCustomPropertyItem::GetParentItem() const
{
    return FOwningList != nullptr ? FOwningList->GetOwnerItem() : nullptr;
}

const TPropertyItems* TCustomPropertyItem::GetTopList() const
{
    // Climbs parent items to the root item and returns the list that holds it, which is null for a
    // detached tree.
    const TCustomPropertyItem* top = this;
    while (TCustomPropertyItem* parent = top->GetParentItem())
        top = parent;
    return top->FOwningList;
}

IPropertiesView* TCustomPropertyItem::GetView() const
{
    const TPropertyItems* top = GetTopList();
    // The view is whatever owns the top list, when that owner implements IPropertiesView; items
    // under a detached root have none.
    return top != nullptr ? dynamic_cast<IPropertiesView*>(top->GetOwner()) : nullptr;
}

int TCustomPropertyItem::GetCount() const { return FItems->GetCount(); }

// Position among siblings, or -1 when the item is in no list.
int TCustomPropertyItem::GetIndex() const { return FOwningList != nullptr ? FOwningList->IndexOf(this) : -1; }

int TCustomPropertyItem::GetLevel() const
{
    // Counts parent items: top-level items are level 0 and their children are level 1.
    int level = 0;
    for (const TCustomPropertyItem* parent = GetParentItem(); parent != nullptr; parent = parent->GetParentItem())
        ++level;
    return level;
}

int TCustomPropertyItem::GetIndent() const
{
    const int level = GetLevel();
    // Levels 0 and 1 get no indent; deeper levels step by 14, so level 2 is indented 14 and level
    // 3 is indented 28.
    return level >= 2 ? (level - 1) * 14 : 0;
}

int TCustomPropertyItem::GetAbsoluteIndex() const
{
    int index = 0;
    // Position among every item WalkItems visits from the top list. A true result from WalkItems
    // is read as the walk having run through without meeting this item, which gives -1.
    const bool missed = WalkItems(GetTopList(), [&](TCustomPropertyItem* item) {
        if (item == this)
            return false;
        ++index;
        return true;
    });
    return missed ? -1 : index;
}

int TCustomPropertyItem::GetParentIndex() const
{
    // The parent's absolute index, or -1 for a top-level item; DefineProperties writes this as
    // ParentIndex.
    const TCustomPropertyItem* parent = GetParentItem();
    return parent != nullptr ? parent->GetAbsoluteIndex() : -1;
}

// Finds the unscrolled pixel top of this row. A view that answers FindShownRow gives a row number,
// turned into row*pitch, and a negative row means not shown. Otherwise the rows are walked from
// the top list and counted, so the third row at pitch 20 gets 40. False when there is no view or
// the walk never meets the item.
bool TCustomPropertyItem::ShownRowOffset(int& offset) const
{
    const IPropertiesView* view = GetView();
    if (view == nullptr)
        return false;
    const int pitch = view->GetRowPitch();
    if (int row = -1; view->FindShownRow(this, row)) {
        offset = row * pitch;
        return row >= 0;
    }
    offset = 0;
    const bool missed = WalkRows(GetTopList(), [&](TCustomPropertyItem* item) {
        if (item == this)
            return false;
        offset += pitch;
        return true;
    });
    return !missed;
}

int TCustomPropertyItem::GetRowTop() const
{
    int offset = 0;
    if (!ShownRowOffset(offset))
        return -1;
    const IPropertiesView* view = GetView();
    // Subtracts the scrolled-off rows: offset 100 with topRow 3 and pitch 20 gives a top of 40.
    return offset - view->GetTopRow() * view->GetRowPitch();
}

bool TCustomPropertyItem::AncestorsExpanded() const
{
    const TCustomPropertyItem* parent = GetParentItem();
    // True only when every parent item up to the root is expanded; a top-level item has none to
    // check.
    return parent == nullptr || (parent->GetExpanded() && parent->AncestorsExpanded());
}

// Returns the rectangle of one part of this row, or a default-built rect when the row is not shown
// or that part does not apply. Height is GetRowHeight, not the pitch. With splitter 120, width
// 300, suffix width 40 and both preview and suffix on, the preview box runs from 121 to 150, the
// value text from 150 to 260 and the suffix cell from 260 to 300.
TRect TCustomPropertyItem::GetCellRect(int part) const
{
    TRect r{};
    int offset = 0;
    if (!ShownRowOffset(offset))
        return r;
    const IPropertiesView* view = GetView();
    const int top = offset - view->GetTopRow() * view->GetRowPitch();
    const int s = view->GetSplitterPosition();
    const int w = view->GetRowWidth();
    // Preview and suffix count only for rows that show their value as text.
    const bool textual = HasValueText();
    const bool preview = textual && FShowPreview;
    const bool suffix = textual && FShowSuffix;
    const auto span = [&](int left, int right) { r = TRect{left, top, right, top + view->GetRowHeight()}; };
    switch (part) {
    case ipRow: span(0, w); break;
    case ipRightOfMargin: span(14, w); break;
    case ipMarginAndIndent: span(0, GetIndent() + 14); break;
    case ipPreviewBox:
        if (preview)
            span(s + 1, s + 30);
        break;
    case ipSplitLine: span(s, s + 1); break;
    case ipSuffixCell:
        if (suffix)
            span(w - view->GetSuffixWidth(), w);
        break;
    case ipValueText:
        if (textual)
            span(preview ? s + 30 : s + 1, suffix ? w - view->GetSuffixWidth() : w);
        break;
    case ipValueCell:
        // Top-level rows get no value cell.
        if (GetLevel() > 0)
            span(s + 1, w);
        break;
    default: break;
    }
    return r;
}

void TCustomPropertyItem::Changed(std::uint8_t kind, int index)
{
    // Reports are dropped while streaming in, for an item in no list, and for a tree with no view;
    // otherwise the owning list passes the report upward.
    if (GetComponentState().Contains(csReading) || FOwningList == nullptr || GetView() == nullptr)
        return;
    FOwningList->ItemChanged(this, index, kind);
}

void TCustomPropertyItem::FontChanged(TObject*) { Changed(icRow); }

// -- Properties ---------------------------------------------------------------------------------------------

void TCustomPropertyItem::SetCaption(const std::string& value)
{
    FCaption = value;
    Changed(icRow);
}

void TCustomPropertyItem::SetColor(TColor value)
{
    FColor = value;
    Changed(icRow);
    // Color affects both the caption row and the value look, so both kinds are sent.
    Changed(icValueLook);
}

void TCustomPropertyItem::SetEmptyValue(const std::string& value)
{
    // A new placeholder of any kind repaints, not only an emptied one.
    if (value == FEmptyValue)
        return;
    FEmptyValue = value;
    Changed(icValueLook);
}

void TCustomPropertyItem::SetEnabled(bool value)
{
    FEnabled = value;
    Changed(icEnabled);
}

void TCustomPropertyItem::SetExpanded(bool value)
{
    // A locked item keeps its state, and an unchanged value sends nothing. The row layout is
    // marked changed before listeners hear icExpanded or icCollapsed.
    if (FExpandLock || value == FExpanded)
        return;
    FExpanded = value;
    TPropertyItems::ShapeChanged();
    Changed(value ? icExpanded : icCollapsed);
}

// No explicit report here: FFont's OnChange fires FontChanged, which sends icRow.
void TCustomPropertyItem::SetFont(const TFont* value) { FFont->Assign(value); }

void TCustomPropertyItem::SetImageIndex(int value)
{
    FImageIndex = value;
    Changed(icRow);
}

void TCustomPropertyItem::SetMapProperty(const std::string& value)
{
    // Setting the path reads the bound value at once and may fill an empty caption.
    FMapProperty = value;
    LoadFromAssociate();
}

void TCustomPropertyItem::SetReadOnly(bool value)
{
    FReadOnly = value;
    Changed(icValueLook);
}

void TCustomPropertyItem::SetShowPreview(bool value)
{
    FShowPreview = value;
    Changed(icValueLook);
}

void TCustomPropertyItem::SetShowSuffix(bool value)
{
    if (value == FShowSuffix)
        return;
    FShowSuffix = value;
    Changed(icValueLook);
}

void TCustomPropertyItem::SetSuffixes(const TStrings& value) { FSuffixes->Assign(value); }

void TCustomPropertyItem::SetSuffixValue(const std::string& value)
{
    FSuffixValue = value;
    Changed(icSuffixValue);
}

void TCustomPropertyItem::SetValueFont(const TFont* value)
{
    // Assign fires FontChanged (icRow), and the next line adds icValueLook.
    FValueFont->Assign(value);
    Changed(icValueLook);
}

void TCustomPropertyItem::SetVisible(bool value)
{
    // Unlike SetExpanded there is no check for an unchanged value, so every call reshapes and
    // reports.
    FVisible = value;
    TPropertyItems::ShapeChanged();
    Changed(icVisible);
}

// The value followed directly by the suffix, so value 12 with suffix px reads 12px.
std::string TCustomPropertyItem::GetFullText() const { return GetValue() + FSuffixValue; }

TItemDisplay* TCustomPropertyItem::GetDisplay() const
{
    // Built on first use from the display class and kept in FDisplay afterwards; the cast lets
    // this const getter pass the item as owner.
    if (!FDisplay)
        FDisplay.reset(GetDisplayClass().Create(const_cast<TCustomPropertyItem*>(this)));
    return FDisplay.get();
}

TCellEditor* TCustomPropertyItem::GetEditor() const
{
    // FEditorMade means the editor class is asked only once, so an item class with no editor keeps
    // returning null without retrying. A new editor starts hidden.
    if (!FEditorMade) {
        FEditorMade = true;
        if (const TCellEditorClass editorClass = GetEditorClass()) {
            FEditor = editorClass.Create(const_cast<TCustomPropertyItem*>(this));
            FEditor->SetVisible(false);
        }
    }
    return FEditor;
}

TComboBoxEditor* TCustomPropertyItem::GetSuffixEditor() const
{
    // Made on first use and kept hidden until ShowSuffixEditor.
    if (FSuffixEditor == nullptr) {
        FSuffixEditor = new TComboBoxEditor(const_cast<TCustomPropertyItem*>(this));
        FSuffixEditor->SetVisible(false);
    }
    return FSuffixEditor;
}

// -- Value and editors --------------------------------------------------------------------------------------

bool TCustomPropertyItem::GetAsBoolean() const { return false; }
// The base item holds no value: reads give false, 0 or an empty string, there is no editor class,
// and the display is the plain TItemDisplay.
double TCustomPropertyItem::GetAsFloat() const { return 0; }
int TCustomPropertyItem::GetAsInteger() const { return 0; }
std::string TCustomPropertyItem::GetAsString() const { return std::string(); }
TItemDisplayClass TCustomPropertyItem::GetDisplayClass() const { return TItemDisplayClass::Of<TItemDisplay>(); }
TCellEditorClass TCustomPropertyItem::GetEditorClass() const { return TCellEditorClass(); }
std::string TCustomPropertyItem::GetValue() const { return GetAsString(); }
std::string TCustomPropertyItem::GetDisplayText() const { return GetValue(); }
bool TCustomPropertyItem::HasPreview() const { return false; }
bool TCustomPropertyItem::HasValueText() const { return false; }

void TCustomPropertyItem::SetAsBoolean(bool)
{
    // The base setters store nothing. Each one reports icValue and then pushes the item's value to
    // the bound property, which SaveToAssociate skips while loading.
    Changed(icValue);
    SaveToAssociate();
}

void TCustomPropertyItem::SetAsFloat(double)
{
    Changed(icValue);
    SaveToAssociate();
}

void TCustomPropertyItem::SetAsInteger(int)
{
    Changed(icValue);
    SaveToAssociate();
}

void TCustomPropertyItem::SetAsString(const std::string&)
{
    Changed(icValue);
    SaveToAssociate();
}

// Value text goes in through SetAsString.
void TCustomPropertyItem::SetValue(const std::string& value) { SetAsString(value); }

bool TCustomPropertyItem::CanEdit() const { return false; }

void TCustomPropertyItem::ShowEditor()
{
    // Does nothing for items with no editor class. The editor is restyled on each show so it sits
    // borderless inside the cell, with the item's color and value font and its text selected.
    TCellEditor* editor = GetEditor();
    if (editor == nullptr)
        return;
    editor->SetEmbedded(true);
    editor->SetBorderStyle(TBorderStyle::bsNone);
    editor->SetColor(FColor);
    editor->GetFont()->Assign(FValueFont.get());
    editor->SetMargin(1);
    editor->SelectAll();
    editor->Show();
}

void TCustomPropertyItem::ShowSuffixEditor()
{
    TComboBoxEditor* editor = GetSuffixEditor();
    // The suffix list is reloaded on each show, so edits to Suffixes reach the drop-down.
    editor->SetBorderStyle(TBorderStyle::bsNone);
    editor->SetColor(FColor);
    editor->GetFont()->Assign(FValueFont.get());
    editor->SetItems(*FSuffixes);
    editor->Show();
}

void TCustomPropertyItem::HideEditor()
{
    if (FEditor != nullptr)
        FEditor->Hide();
}

void TCustomPropertyItem::HideSuffixEditor()
{
    if (FSuffixEditor != nullptr)
        FSuffixEditor->Hide();
}

// -- Binding ------------------------------------------------------------------------------------------------

void TCustomPropertyItem::ResolvePropertyPath(TPersistent*& instance, std::string& name)
{
    // Walks a dotted path down object properties until one name is left. For Font.Name, Font must
    // be a class property; instance becomes that object and name becomes Name. A step that is
    // missing or not of class kind sets instance to null, which ends the loop with the rest of the
    // path still in name.
    for (std::size_t dot = name.find('.'); instance != nullptr && !name.empty() && dot != std::string::npos;
         dot = name.find('.')) {
        const TPropInfo* info = GetPropInfo(instance, std::string_view(name).substr(0, dot));
        instance = info != nullptr && info->Kind == TTypeKind::tkClass ? info->GetObject(*instance) : nullptr;
        name.erase(0, dot + 1);
    }
}

namespace {

// The bound property of an item: the object that holds it and its entry; none when the path leads nowhere.
struct Bound {
    TPersistent* Instance = nullptr;
    const TPropInfo* Info = nullptr;
    // Kept even when no object is found, so LoadFromAssociate can still use it as a caption.
    std::string Name;  // the last name of the path
};

// Starts from the view's associate and the item's MapProperty. Name is filled before the associate
// is checked, so a missing associate still yields the whole path as Name. Info is set only when
// every step of the path resolved.
Bound Resolve(const TCustomPropertyItem& item)
{
    Bound bound;
    const IPropertiesView* view = item.GetView();
    if (view == nullptr || item.GetMapProperty().empty())
        return bound;
    bound.Name = item.GetMapProperty();
    bound.Instance = view->GetAssociate();
    if (bound.Instance == nullptr)
        return bound;
    TCustomPropertyItem::ResolvePropertyPath(bound.Instance, bound.Name);
    if (bound.Instance != nullptr)
        bound.Info = GetPropInfo(bound.Instance, bound.Name);
    return bound;
}

}  // namespace

void TCustomPropertyItem::LoadFromAssociate()
{
    const Bound bound = Resolve(*this);
    if (bound.Info != nullptr) {
        // isLoading holds for the rest of the block and is then restored, so the SetAs* calls
        // inside do not write the value just read back to the object.
        const TRestore loading(FState, FState + TItemState{isLoading});
        LoadBoundValue(*bound.Instance, *bound.Info);
    }
    // An item with no caption takes the last path name, even when the property was not found.
    if (FCaption.empty() && !bound.Name.empty())
        SetCaption(bound.Name);
}

void TCustomPropertyItem::SaveToAssociate()
{
    // A value set while loading came from the object, so it is not written back.
    if (FState.Contains(isLoading))
        return;
    const Bound bound = Resolve(*this);
    // There is nothing to write without a resolved, writable property.
    if (bound.Info == nullptr || !bound.Info->IsWritable())
        return;
    TPersistent& instance = *bound.Instance;
    const TPropInfo& info = *bound.Info;
    // Text on its way to a value ("1e", half a name) is no value yet: while the user types, the property
    // keeps its last one rather than raising at every keystroke or taking a 0.
    const IPropertiesView* view = GetView();
    const bool typing = view != nullptr && view->IsTypingInto(this);
    if (typing && !TypedTextConverts(info.Kind))
        return;
    try {
        // Conversion and property errors surface only when the user is not typing; while typing
        // they are swallowed and the property keeps its value.
        SaveBoundValue(instance, info);
    } catch (const EConvertError&) {
        if (!typing)
            throw;
    } catch (const EPropertyError&) {
        if (!typing)
            throw;
    }
}

// Reads by property kind into the matching SetAs*: integers by ordinal, enumerations and sets as
// their names, floats and strings as they are. Other kinds are left alone.
void TCustomPropertyItem::LoadBoundValue(const TPersistent& instance, const TPropInfo& info)
{
    switch (info.Kind) {
    case TTypeKind::tkInteger: SetAsInteger(static_cast<int>(info.GetOrd(instance))); break;
    case TTypeKind::tkEnumeration: SetAsString(GetEnumProp(instance, info.Name)); break;
    case TTypeKind::tkFloat: SetAsFloat(info.GetFloat(instance)); break;
    case TTypeKind::tkString: SetAsString(info.GetString(instance)); break;
    case TTypeKind::tkSet: SetAsString(SetToString(info, info.GetOrd(instance), false)); break;
    default: break;
    }
}

// The mirror of LoadBoundValue, reading through the GetAs* getters; sets are parsed from their
// text by StringToSet.
void TCustomPropertyItem::SaveBoundValue(TPersistent& instance, const TPropInfo& info)
{
    switch (info.Kind) {
    case TTypeKind::tkInteger: info.SetOrd(instance, GetAsInteger()); break;
    case TTypeKind::tkEnumeration: SetEnumProp(instance, info.Name, GetAsString()); break;
    case TTypeKind::tkFloat: info.SetFloat(instance, GetAsFloat()); break;
    case TTypeKind::tkString: info.SetString(instance, GetAsString()); break;
    case TTypeKind::tkSet: info.SetOrd(instance, StringToSet(info, GetAsString())); break;
    default: break;
    }
}

bool TCustomPropertyItem::TypedTextConverts(TTypeKind kind) const
{
    // Only integer and float kinds are checked against the current text; every other kind counts
    // as converting.
    const std::string text = GetAsString();
    if (int number = 0; kind == TTypeKind::tkInteger)
        return TryStrToInt(text, number);
    if (double number = 0; kind == TTypeKind::tkFloat)
        return TryStrToFloat(text, number);
    return true;
}

void TCustomPropertyItem::AssociateChanged() { LoadFromAssociate(); }

// Built once on first call and chained onto TComponent's table. Entries with a null setter
// (AbsoluteIndex, FullText, Level) are read-only, and booleans are exposed as enumerations named
// False and True.
const TPropertyTable& TCustomPropertyItem::ClassProperties()
{
    using C = TCustomPropertyItem;
    static const std::vector<std::string> booleans{"False", "True"};
    static const TPropertyTable table =
        TPropertyTable(&TComponent::ClassProperties())
            .Integer("AbsoluteIndex", &C::GetAbsoluteIndex, nullptr)
            .String("Caption", &C::GetCaption, &C::SetCaption)
            .Integer("Color", &C::GetColor, &C::SetColor)
            .String("EmptyValue", &C::GetEmptyValue, &C::SetEmptyValue)
            .Enumeration("Enabled", &C::GetEnabled, &C::SetEnabled, booleans)
            .Enumeration("Expanded", &C::GetExpanded, &C::SetExpanded, booleans)
            .Enumeration("ExpandLock", &C::GetExpandLock, &C::SetExpandLock, booleans)
            .Object("Font", &C::GetFont, &C::SetFont)
            .String("FullText", &C::GetFullText, nullptr)
            .Integer("HelpContext", &C::GetHelpContext, &C::SetHelpContext)
            .Integer("ImageIndex", &C::GetImageIndex, &C::SetImageIndex)
            .Integer("Level", &C::GetLevel, nullptr)
            .String("MapProperty", &C::GetMapProperty, &C::SetMapProperty)
            .String("MapXML", &C::GetMapXML, &C::SetMapXML)
            .Enumeration("ReadOnly", &C::GetReadOnly, &C::SetReadOnly, booleans)
            .Enumeration("ShowPreview", &C::GetShowPreview, &C::SetShowPreview, booleans)
            .Enumeration("ShowSuffix", &C::GetShowSuffix, &C::SetShowSuffix, booleans)
            .Strings("Suffixes", &C::GetSuffixes, &C::SetSuffixes)
            .Enumeration("SuffixStyle", &C::GetSuffixStyle, &C::SetSuffixStyle, {"ssDropDown", "ssDropDownList"})
            .String("SuffixValue", &C::GetSuffixValue, &C::SetSuffixValue)
            .String("TagString", &C::GetTagString, &C::SetTagString)
            .String("Value", &C::GetValue, &C::SetValue)
            .Object("ValueFont", &C::GetValueFont, &C::SetValueFont)
            .Enumeration("Visible", &C::GetVisible, &C::SetVisible, booleans);
    return table;
}

const TPropertyTable& TCustomPropertyItem::GetPropertyTable() const { return ClassProperties(); }

// -- Streaming ----------------------------------------------------------------------------------------------

void TCustomPropertyItem::DefineProperties(TFiler& filer)
{
    TComponent::DefineProperties(filer);
    // ParentIndex is written as the parent's absolute index, -1 for top-level items, and read into
    // FParentIndex, which ReadState uses to find the list to join.
    filer.DefineProperty(
        "ParentIndex", [this](TReader& reader) { FParentIndex = static_cast<int>(reader.ReadInteger()); },
        [this](TWriter& writer) { writer.WriteInteger(GetParentIndex()); }, true);
}

void TCustomPropertyItem::ReadState(TReader& reader)
{
    // Items streamed under anything but a view that takes streamed rows have their properties
    // skipped.
    const auto* view = dynamic_cast<const IPropertiesView*>(reader.GetParent());
    if (view == nullptr || !view->TakesStreamedRows()) {
        reader.SkipProperties();  // the stream goes on after them
        return;
    }
    // Reset so that a stream without ParentIndex asks for index -1, not a value left from before.
    FParentIndex = -1;
    TComponent::ReadState(reader);
    TPropertyItems* list = view->GetStreamedParentList(FParentIndex);
    // Pre-order puts every parent before its children: an index past what is there is a damaged stream.
    if (list == nullptr)
        throw EReadError(Format("Error reading stream: parent index %d names no item", {FParentIndex}));
    // AddItem takes the item out of any earlier list before appending it.
    list->AddItem(this);
}

TComponent* TCustomPropertyItem::GetParentComponent() const
{
    // The list's owner: the parent item, or the view for a top-level item.
    return FOwningList != nullptr ? FOwningList->GetOwner() : nullptr;
}

// ---- TPropertyItems ---------------------------------------------------------------------------------------

TPropertyItems::TPropertyItems(TComponent* owner) : TComponent(nullptr), FOwner(owner) {}

TPropertyItems::~TPropertyItems()
{
    // Clear deletes every item along with its subtree.
    if (!FItems.empty())
        Clear();
}

TCustomPropertyItem* TPropertyItems::GetOwnerItem() const { return dynamic_cast<TCustomPropertyItem*>(FOwner); }

// Creates an item of itemClass owned by this list, which appends it through the item constructor.
// The caption is set directly, with no report. Items get the view's color and fonts; top-level
// items also turn bold, gray-text and read-only. A nonempty value goes through SetValue, which may
// write to a bound property. The list's Changed is skipped while the view is reading rows.
TCustomPropertyItem* TPropertyItems::Add(const TPropertyItemClass& itemClass, const std::string& caption,
                                         const std::string& value)
{
    TCustomPropertyItem* item = itemClass.Create(this);  // joins this list
    item->FCaption = caption;
    const IPropertiesView* view = item->GetView();
    if (view != nullptr) {
        item->SetColor(view->GetItemsColor());
        item->SetFont(view->GetItemsFont());
        item->SetValueFont(view->GetItemsFont());
    }
    if (item->GetParentItem() == nullptr) {
        TFont* font = item->GetFont();
        font->SetStyle(font->GetStyle() + TFontStyles{fsBold});
        font->SetColor(clGrayText);
    }
    if (!value.empty())
        item->SetValue(value);
    if (item->GetLevel() == 0)
        item->SetReadOnly(true);
    if (view == nullptr || !view->IsReadingRows())
        Changed();
    return item;
}

void TPropertyItems::Append(TCustomPropertyItem* item)
{
    // Does not check for duplicates or an earlier list; AddItem and SetItem detach the item first.
    ShapeChanged();
    item->FOwningList = this;
    FItems.push_back(item);
}

void TPropertyItems::AddItem(TCustomPropertyItem* item)
{
    if (item == nullptr)
        return;
    if (item->FOwningList != nullptr)
        item->FOwningList->Remove(item);
    Append(item);
}

// Detaches item and drops its slot. During Clear, FClearing is one past the slot being deleted, so
// at slot 2 it is 3. The item's destructor lands here and the slot is nulled, not erased, which
// keeps Clear's indices valid. Any other slot found during Clear is nulled for the same reason,
// and an item not in the list is ignored.
void TPropertyItems::Remove(TCustomPropertyItem* item)
{
    ShapeChanged();
    item->FOwningList = nullptr;
    if (FClearing > 0 && FClearing <= FItems.size() && FItems[FClearing - 1] == item) {
        FItems[FClearing - 1] = nullptr;
        return;
    }
    auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it == FItems.end())
        return;
    if (FClearing > 0)
        *it = nullptr;  // Clear walks the slots by position
    else
        FItems.erase(it);
}

TCustomPropertyItem* TPropertyItems::GetItem(int index) const
{
    // Out-of-range indexes throw EListError, including on an empty list.
    if (index < 0 || index >= GetCount())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return FItems[static_cast<std::size_t>(index)];
}

void TPropertyItems::SetItem(int index, TCustomPropertyItem* item)
{
    // Replaces the item at index with item, which takes the old one's place. The checks run before
    // anything moves: no null item, no placing an item under itself or its own ancestors, and
    // nothing during Clear.
    TCustomPropertyItem* old = GetItem(index);
    if (item == old)
        return;
    if (item == nullptr)
        throw EListError("An item slot cannot be emptied");
    for (const TCustomPropertyItem* up = GetOwnerItem(); up != nullptr; up = up->GetParentItem())
        if (up == item)
            throw EListError("An item cannot be put under itself");
    if (FClearing > 0)
        throw EListError("The items are being freed");
    if (item->FOwningList != nullptr)
        item->FOwningList->Remove(item);
    // Beside the old item first: it reports its going while it is still in the list, so the grid forgets it.
    Append(item);
    // Append has set up ownership; the pointer is then moved from the end to just after old. With
    // [A, B, C] and SetItem(1, X) the list goes [A, B, C, X], then [A, B, C], then [A, B, X, C].
    // Deleting B, which removes itself, leaves [A, X, C].
    FItems.pop_back();
    FItems.insert(std::find(FItems.begin(), FItems.end(), old) + 1, item);
    delete old;
    Changed();
}

int TPropertyItems::IndexOf(const TCustomPropertyItem* item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TPropertyItems::Clear()
{
    const std::size_t outer = FClearing;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        TCustomPropertyItem* item = FItems[i];
        if (item == nullptr)
            continue;
        // Marks the slot being freed, so Remove nulls it in place; each item's children are
        // cleared before the item is deleted.
        FClearing = i + 1;
        item->FItems->Clear();
        delete item;
    }
    FClearing = outer;
    // Slots are emptied only after the loop, once every item is gone.
    FItems.clear();
    ShapeChanged();
    Changed();
}

int TPropertyItems::GetAbsoluteCount() const
{
    int count = 0;
    // Counts every item WalkItems visits from this list.
    WalkItems(this, [&](TCustomPropertyItem*) {
        ++count;
        return true;
    });
    return count;
}

TCustomPropertyItem* TPropertyItems::GetAbsoluteItem(int index) const
{
    // Returns the item at that position in WalkItems order, or null when the index is negative or
    // past the end.
    TCustomPropertyItem* found = nullptr;
    int at = 0;
    WalkItems(this, [&](TCustomPropertyItem* item) {
        if (at++ == index) {
            found = item;
            return false;
        }
        return true;
    });
    return found;
}

void TPropertyItems::Changed()
{
    // Fires this list's OnChange, then does the same on each list above through the owner items,
    // up to the top list.
    OnChange(this);
    if (TCustomPropertyItem* owner = GetOwnerItem(); owner != nullptr && owner->FOwningList != nullptr)
        owner->FOwningList->Changed();
}

void TPropertyItems::ItemChanged(TCustomPropertyItem* item, int index, std::uint8_t kind)
{
    // Like Changed, but carries the changed item, index and kind unchanged up to every enclosing
    // list; items being streamed in send nothing.
    if (item->GetComponentState().Contains(csReading))
        return;
    OnItemChange(this, item, index, kind);
    if (TCustomPropertyItem* owner = GetOwnerItem(); owner != nullptr && owner->FOwningList != nullptr)
        owner->FOwningList->ItemChanged(item, index, kind);
}

}  // namespace ovrel::inspector
