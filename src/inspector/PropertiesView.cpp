/*
 * Draws a tree of property items as a grid of rows: a caption cell left of a draggable splitter, a
 * value cell right of it, and an optional suffix cell at the right edge. Keys and the mouse become
 * selection, folding and editing. The rows shown are the tree flattened by WalkRows and cached
 * against a shape version, and rows are found by dividing by the row pitch and adding the scroll
 * position. Selecting an editable row opens its item's value and suffix editors; typed text goes
 * back through StoreEdit and CommitEdit. Every item change returns through ItemChangeHandler,
 * which repaints parts of rows, refreshes an open editor and raises the grid's events.
 */
#include "inspector/PropertiesView.h"

#include "inspector/CellEditors.h"
#include "inspector/Drawing.h"
#include "inspector/PropertyItemClasses.h"
#include "inspector/VisualStyleDrawing.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

#include <algorithm>

using namespace ovrel::toolkit;

namespace ovrel::inspector {

namespace {

constexpr int MarginWidth = 14;  // the margin left of every caption, where the expand boxes of levels 0 and 1 sit

// Half-open test: the right and bottom edges are outside, so a point at x = 10 is not in a
// rectangle running from 0 to 10.
bool Contains(const TRect& r, TPoint p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool Intersects(const TRect& a, const TRect& b)
{
    // Strict comparisons: rectangles that only touch count as apart, so a row from 17 to 33 is not
    // drawn for a clip that ends at 17.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Visibility is not part of this test; callers that need it check it themselves.
bool Editable(const TCustomPropertyItem* item) { return item->GetEnabled() && !item->GetReadOnly(); }

// A press inside the box that expands and collapses the row.
bool InExpandBox(const TCustomPropertyItem* item, int x)
{
    // Only rows with children have a box; both bounds are strict, so at indent 0 the presses at x
    // = 1 to 13 toggle and x = 0 or 14 do not.
    return item->GetCount() > 0 && x > item->GetIndent() && x < item->GetIndent() + MarginWidth;
}

}  // namespace

// The rectangles of one row at a given top, as CellsOf computes them from the client width, the
// splitter and the suffix width.
struct TCustomPropertiesView::Cells {
    TRect Row;
    TRect Caption;
    TRect Value;  // ends at the suffix cell when the row shows one
    TRect Suffix;  // empty without
};

TCustomPropertiesView::TCustomPropertiesView(TComponent* owner) : TScrollView(owner)
{
    RegisterItemClasses();
    SetParentColor(false);
    SetColor(clWindow);
    SetBounds(GetLeft(), GetTop(), 245, 200);
    // Half the client plus 7, so a client 245 wide starts the splitter at 129; CreateWnd computes
    // this again unless a position was set.
    FSplitterPosition = GetClientWidth() / 2 + 7;
    FCategories = std::make_unique<TPropertyItems>(this);
    // The grid hears every change of every item through these two handlers, which is how values,
    // folding and destruction reach the view.
    FCategories->OnItemChange = TItemChangeEvent(this, &TCustomPropertiesView::ItemChangeHandler);
    FCategories->OnChange = TNotifyEvent(this, &TCustomPropertiesView::RowsChanged);
}

TCustomPropertiesView::~TCustomPropertiesView()
{
    // The items are cleared while FCategories is still set, since the clear can report item
    // changes that the grid's handlers receive.
    FCategories->Clear();
    FCategories.reset();
}

// ---- Geometry ---------------------------------------------------------------------------------------------

int TCustomPropertiesView::GetRowPitch() const
{
    // Never below 1: rows are found and counted by dividing by it.
    return std::max(1, FRowHeight + (FOptions.Contains(poGrid) ? 1 : 0));
}

// Counted in rows, not pixels: the scroll bar's position is the index of the first shown row.
int TCustomPropertiesView::GetTopRow() const { return GetVertScrollBar()->GetPosition(); }

// Turns a step in rows into pixels for the scroll: going from row 3 to row 5 at pitch 17 gives
// −34, moving the content up 34 pixels.
int TCustomPropertiesView::GetVertScrollDelta(int oldPos, int newPos) { return (oldPos - newPos) * GetRowPitch(); }

// The caption of a level-0 row runs to the right edge, so the category's text is not cut at the
// splitter; other captions stop at it. The value starts one pixel right of the splitter, the
// one-pixel line DrawItem fills. With width 245, splitter 129 and a 40-wide suffix: value
// 130..205, suffix 205..245.
TCustomPropertiesView::Cells TCustomPropertiesView::CellsOf(const TCustomPropertyItem* item, int top) const
{
    const int w = GetClientWidth();
    const int s = FSplitterPosition;
    const int bottom = top + FRowHeight;
    Cells cells;
    cells.Row = TRect{0, top, w, bottom};
    cells.Caption = TRect{MarginWidth, top, item->GetLevel() == 0 ? w : s, bottom};
    const int valueRight = item->GetShowSuffix() ? w - FSuffixWidth : w;
    cells.Value = TRect{s + 1, top, valueRight, bottom};
    if (item->GetShowSuffix())
        cells.Suffix = TRect{valueRight, top, w, bottom};
    return cells;
}

const TCustomPropertiesView::ShownRows& TCustomPropertiesView::GetShownRows() const
{
    // The version is read from TPropertyItems itself, so one count is shared by every item list;
    // the flattened rows are built again only after it has moved.
    const std::uint64_t version = TPropertyItems::GetShapeVersion();
    if (FShown.Version == version)
        return FShown;
    FShown.Rows.clear();
    // WalkRows visits only the rows that show; returning true keeps it going to the end.
    WalkRows(FCategories.get(), [this](TCustomPropertyItem* row) {
        FShown.Rows.push_back(row);
        return true;
    });
    FShown.Index.clear();
    FShown.Index.reserve(FShown.Rows.size());
    // Index maps each shown item to its row number, so finding a row's place costs a lookup
    // instead of a walk of the list.
    for (std::size_t i = 0; i < FShown.Rows.size(); ++i)
        FShown.Index.emplace(FShown.Rows[i], static_cast<int>(i));
    FShown.Version = version;
    return FShown;
}

bool TCustomPropertiesView::FindShownRow(const TCustomPropertyItem* item, int& row) const
{
    const ShownRows& shown = GetShownRows();
    const auto it = shown.Index.find(item);
    // This always answers true; a row that is not shown is told apart by row = −1.
    row = it != shown.Index.end() ? it->second : -1;
    return true;
}

bool TCustomPropertiesView::InSplitterZone(int x) const
{
    // Five pixels round the splitter take the split cursor and start a drag: with the splitter at
    // 129, x from 127 to 131.
    return x >= FSplitterPosition - 2 && x < FSplitterPosition + 3;
}

int TCustomPropertiesView::GetAbsoluteCount() const { return FCategories->GetAbsoluteCount(); }

TCustomPropertyItem* TCustomPropertiesView::GetAbsoluteItem(int index) const
{
    return FCategories->GetAbsoluteItem(index);
}

// The count of shown rows, which folded and hidden items don't add to.
int TCustomPropertiesView::VisibleRowCount() const { return static_cast<int>(GetShownRows().Rows.size()); }

// The top row at which the last row just fits. With 30 rows, a client 200 high and pitch 17 this
// is 30 − 11 = 19; it is zero or negative when every row fits, and UpdateScrollRange then hides
// the bar.
int TCustomPropertiesView::MaxTopRow() const { return VisibleRowCount() - GetClientHeight() / GetRowPitch(); }

TCustomPropertyItem* TCustomPropertiesView::ItemAtPoint(TPoint point) const
{
    const std::vector<TCustomPropertyItem*>& rows = GetShownRows().Rows;
    const int pitch = GetRowPitch();
    // Floor division: a point above the client lies in a row scrolled away.
    const int band = point.y >= 0 ? point.y / pitch : -((-point.y + pitch - 1) / pitch);
    // A band of −1 at top row 3 gives row 2: with pitch 17, y = −1 gives −((1 + 16) / 17) = −1,
    // and y = 34 gives band 2.
    const long long row = static_cast<long long>(GetTopRow()) + band;
    // Computed in long long so that a large band plus the top row cannot overflow before the range
    // test; outside the shown rows there is no item.
    return row >= 0 && row < static_cast<long long>(rows.size()) ? rows[static_cast<std::size_t>(row)] : nullptr;
}

TCustomPropertyItem* TCustomPropertiesView::NextVisibleItem(const TCustomPropertyItem* item) const
{
    // With nothing selected, the Down key and Enter find no row.
    if (item == nullptr)
        return nullptr;
    const ShownRows& shown = GetShownRows();
    if (const auto it = shown.Index.find(item); it != shown.Index.end()) {
        // A shown row's successor is simply the next entry of the flattened list, or none after
        // the last row.
        const auto below = static_cast<std::size_t>(it->second) + 1;
        return below < shown.Rows.size() ? shown.Rows[below] : nullptr;
    }
    // A row folded or hidden away, by itself or above it: its siblings and children are gone with it, so
    // the row below is the first one shown after it in tree order.
    TCustomPropertyItem* next = nullptr;
    bool passed = false;
    // Walks the whole tree in order: once item has been passed, the first item that is in the
    // shown index is the answer, and returning false stops the walk there.
    WalkItems(FCategories.get(), [&](TCustomPropertyItem* at) {
        if (passed && shown.Index.contains(at)) {
            next = at;
            return false;
        }
        passed = passed || at == item;
        return true;
    });
    return next;
}

TCustomPropertyItem* TCustomPropertiesView::RowAbove(const TCustomPropertyItem* item) const
{
    const ShownRows& shown = GetShownRows();
    const auto it = shown.Index.find(item);
    // None for the first row, and none for an item that isn't shown, so Up does nothing from a
    // folded row.
    return it != shown.Index.end() && it->second > 0 ? shown.Rows[static_cast<std::size_t>(it->second - 1)] : nullptr;
}

TCustomPropertyItem* TCustomPropertiesView::FirstRow() const
{
    const std::vector<TCustomPropertyItem*>& rows = GetShownRows().Rows;
    // The first and last shown rows, used by Home and End; none when the grid has no rows.
    return rows.empty() ? nullptr : rows.front();
}

TCustomPropertyItem* TCustomPropertiesView::LastRow() const
{
    const std::vector<TCustomPropertyItem*>& rows = GetShownRows().Rows;
    return rows.empty() ? nullptr : rows.back();
}

// ---- Properties -------------------------------------------------------------------------------------------

template <class T> void TCustomPropertiesView::Store(T& field, T value, bool closeEditors)
{
    field = value;
    // The setters that change row height, suffix width or options pass true: those move or resize
    // the cells, and an open editor would keep its old bounds.
    if (closeEditors)
        HideEditors();
    Invalidate();
}

void TCustomPropertiesView::SetAssociate(TComponent* value)
{
    // Setting the same associate again tells no item.
    if (value == FAssociate)
        return;
    FAssociate = value;
    // Clearing the associate only stores it; the items are told only of a new one.
    if (FAssociate == nullptr)
        return;
    // Every enabled item that maps a property, at any level of the tree, is asked to read it again
    // through AssociateChanged.
    WalkItems(FCategories.get(), [](TCustomPropertyItem* item) {
        if (!item->GetMapProperty().empty() && item->GetEnabled())
            item->AssociateChanged();
        return true;
    });
}

void TCustomPropertiesView::SetBorderStyle(TBorderStyle value)
{
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    // The edge is a window style set in CreateParams, so it takes a new window to change it.
    RecreateWnd();
}

void TCustomPropertiesView::SetCategoriesColor(TColor value) { Store(FCategoriesColor, value, false); }

void TCustomPropertiesView::SetEnableVisualStyles(bool value) { Store(FEnableVisualStyles, value, false); }

void TCustomPropertiesView::SetGridColor(TColor value) { Store(FGridColor, value, false); }

void TCustomPropertiesView::SetImages(TCustomImageList* value)
{
    if (value == FImages)
        return;
    FImages = value;
    // No editor is closed: images change no cell bounds.
    Invalidate();
}

void TCustomPropertiesView::SetMarginColor(TColor value) { Store(FMarginColor, value, false); }

void TCustomPropertiesView::SetOptions(TPropertyViewOptions value) { Store(FOptions, value, true); }

void TCustomPropertiesView::SetRowHeight(int value) { Store(FRowHeight, value, true); }

void TCustomPropertiesView::SetSplitterPosition(int value)
{
    // Marks the position as chosen, so CreateWnd no longer resets it to half the client.
    FSplitterSet = true;
    // Values below 15 become 14, the margin width, so the splitter never enters the margin: 3
    // becomes 14, 15 stays 15.
    value = value < 15 ? 14 : value;
    const bool changed = value != FSplitterPosition;
    FSplitterPosition = value;
    // Runs even when the position is unchanged, so open editors always sit in the current value
    // cells.
    RefitEditor();
    if (changed)
        Invalidate();
}

void TCustomPropertiesView::SetStyle(TPropertiesStyle value) { Store(FStyle, value, false); }

void TCustomPropertiesView::SetSuffixWidth(int value) { Store(FSuffixWidth, value, true); }

void TCustomPropertiesView::RegisterItemClasses()
{
    // Called from the constructor, so these item classes are registered by the time any grid
    // exists.
    RegisterClasses(
        {TComponentClass::Of<TDateItem>(), TComponentClass::Of<TTrackBarItem>(), TComponentClass::Of<TTextualItem>(),
         TComponentClass::Of<TSpinItem>(), TComponentClass::Of<TComboBoxItem>(), TComponentClass::Of<TMemoItem>(),
         TComponentClass::Of<TCheckBoxItem>(), TComponentClass::Of<TColorItem>(), TComponentClass::Of<TFontNameItem>(),
         TComponentClass::Of<TFontStyleItem>(), TComponentClass::Of<TImageItem>(), TComponentClass::Of<TExecuteItem>(),
         TComponentClass::Of<TAlignmentItem>(), TComponentClass::Of<TToolbarItem>(),
         TComponentClass::Of<TVertAlignmentItem>(), TComponentClass::Of<TRadioItem>()});
}

// ---- Window -----------------------------------------------------------------------------------------------

void TCustomPropertiesView::CreateParams(TCreateParams& params)
{
    TScrollView::CreateParams(params);
    if (FBorderStyle == TBorderStyle::bsSingle)
        params.ExStyle |= ui::WS_EX_STATICEDGE;
    else
        params.ExStyle &= ~ui::WS_EX_STATICEDGE;
    // Without the vertical-redraw style a change of height doesn't repaint the whole client;
    // WMSize invalidates only the strip gained or lost.
    params.ClassStyle &= ~ui::CS_VREDRAW;
}

void TCustomPropertiesView::CreateWnd()
{
    TScrollView::CreateWnd();
    // Both bars start hidden; UpdateScrollRange shows the vertical one once there are rows that
    // don't fit.
    GetHorzScrollBar()->SetVisible(false);
    GetVertScrollBar()->SetVisible(false);
    // The default only until a position is given: one set before the window exists, or by the user
    // before the window is made again, stays.
    if (!FSplitterSet)
        FSplitterPosition = GetClientWidth() / 2 + 7;
    SetVertClipRect(GetClientRect());
    // A page is four rows, which is what Ctrl with the wheel steps by.
    GetVertScrollBar()->SetPageStep(4);
    // The size the first WMSize compares with, to find the strips that changed.
    FLastClientWidth = GetClientWidth();
    FLastClientHeight = GetClientHeight();
}

void TCustomPropertiesView::WMSize(TMessage& message)
{
    TScrollView::WMSize(message);
    if (!HandleAllocated())
        return;
    const int w = GetClientWidth();
    const int h = GetClientHeight();
    if (h != FLastClientHeight) {
        // Only the band between the old and new heights is repainted: growing from 200 to 250
        // invalidates y 200..250, shrinking back the same band.
        const TRect strip{0, std::min(h, FLastClientHeight), w, std::max(h, FLastClientHeight)};
        ui::InvalidateRect(GetHandle(), &strip, ui::FALSE);
    }
    if (w != FLastClientWidth) {
        // The same for the width, a vertical strip between the old and new right edges.
        const TRect strip{std::min(w, FLastClientWidth), 0, std::max(w, FLastClientWidth), h};
        ui::InvalidateRect(GetHandle(), &strip, ui::FALSE);
    }
    FLastClientWidth = w;
    FLastClientHeight = h;
    // After a resize the editors are placed again, the scroll range is recomputed for the new
    // height and the clip follows the client.
    RefitEditor();
    UpdateScrollRange();
    SetVertClipRect(GetClientRect());
}

void TCustomPropertiesView::WMVScroll(TMessage& message)
{
    // Editors are closed before the rows move, so none stays over a row it doesn't belong to.
    HideEditors();
    TScrollView::WMVScroll(message);
}

void TCustomPropertiesView::UpdateScrollRange()
{
    const int maxTop = MaxTopRow();
    TControlScrollBar* bar = GetVertScrollBar();
    // The range is MaxTopRow, so the last position shows the last row at the bottom; the bar shows
    // only when that is above 0.
    bar->SetRange(maxTop);
    bar->SetVisible(maxTop > 0);
}

void TCustomPropertiesView::ScrollIntoView(const TCustomPropertyItem* item)
{
    // The range is brought up to date first, so the position set below is checked against the
    // current row count.
    UpdateScrollRange();
    const int top = item->GetRowTop();
    const int pitch = GetRowPitch();
    const int height = GetClientHeight();
    // A row wholly inside the client needs no scroll.
    if (top >= 0 && top + pitch <= height)
        return;
    TControlScrollBar* bar = GetVertScrollBar();
    const int position = bar->GetPosition();
    // Row tops are whole pitches from the first shown row, so the division is exact: at pitch 17
    // and position 5, a top of 204 is row 17 and a top of −17 is row 4.
    const int row = top / pitch + position;  // tops are whole pitches from the first row
    // A row above goes to the top; a row below goes to the bottom. With a client 200 high (11
    // rows), row 17 gives 17 + 1 − 11 = 7, and a top of 187 gives row 16 and target 6.
    const int target = top < 0 ? row : row + 1 - std::max(1, height / pitch);
    // One row away the bar steps by a line, as with position 5 and target 4 or 6; a longer jump
    // closes the editors, sets the position and raises OnVerticalScroll with the position the bar
    // accepted.
    if (target == position - 1) {
        bar->LineUp();
    } else if (target == position + 1) {
        bar->LineDown();
    } else if (target != position) {
        HideEditors();
        bar->SetPosition(target);
        OnVerticalScroll(this, bar->GetPosition());
    }
}

// ---- Painting ---------------------------------------------------------------------------------------------

void TCustomPropertiesView::Paint()
{
    // A full repaint is now running, so RepaintItemPart again adds rectangles for changes made
    // after it.
    FWholeInvalid = false;
    TScrollView::Paint();
    // Nothing but the base paint while the component is read from a stream.
    if (GetComponentState().Contains(csReading))
        return;
    TCanvas* canvas = GetCanvas();
    canvas->SetFont(GetFont());
    // The range is updated on every paint so the bar follows rows added or folded since the last
    // one.
    UpdateScrollRange();
    const int w = GetClientWidth();
    const int pitch = GetRowPitch();
    const bool grid = FOptions.Contains(poGrid);
    const TRect clip = canvas->GetClipRect();
    canvas->GetBrush()->SetStyle(bsSolid);
    // Only the rows the paint covers are visited: the cost follows them, not the tree.
    const std::vector<TCustomPropertyItem*>& rows = GetShownRows().Rows;
    const int count = static_cast<int>(rows.size());
    const int top = GetTopRow();
    // The first row the clip reaches, never above row 0. With the clip starting at y 40, pitch 17
    // and top row 3: 3 + 40 / 17 = 5, whose top is (5 − 3) × 17 = 34.
    const int first = std::max(0, top + (clip.top > 0 ? clip.top / pitch : 0));
    const int firstTop = (first - top) * pitch;
    if (grid && first < count) {
        // The grid lines are what the rows leave of one fill behind them: every row covers its own band,
        // so two fills serve all the lines instead of two for each.
        const int linesEnd = std::min(clip.bottom, (count - top) * pitch);
        canvas->GetBrush()->SetColor(FMarginColor);
        canvas->FillRect(TRect{0, firstTop, MarginWidth, linesEnd});
        canvas->GetBrush()->SetColor(FGridColor);
        canvas->FillRect(TRect{MarginWidth, firstTop, w, linesEnd});
    }
    int i = first;
    int y = firstTop;
    // Rows are drawn until the clip's bottom or the last row; DrawItem skips any that the clip
    // doesn't reach.
    for (; i < count && y < clip.bottom; ++i) {
        DrawItem(rows[static_cast<std::size_t>(i)]);
        y += pitch;
    }
    // Only when the loop ran out of rows, not of clip, is the rest of the client below them
    // cleared to the background colour.
    if (i == count && y < GetClientHeight()) {
        canvas->GetBrush()->SetColor(GetColor());
        canvas->FillRect(TRect{0, y, w, GetClientHeight()});
    }
}

void TCustomPropertiesView::GetChildren(const TGetChildProc& proc, TComponent* root)
{
    TScrollView::GetChildren(proc, root);
    // Every item WalkItems visits, at every level, is passed to proc after the controls the base
    // class reports.
    WalkItems(FCategories.get(), [&](TCustomPropertyItem* item) {
        proc(item);
        return true;
    });
}

void TCustomPropertiesView::ReadState(TReader& reader)
{
    // A stream numbers its rows from 0; those read go after the rows already here.
    FStreamedBase = GetAbsoluteCount();
    TScrollView::ReadState(reader);
}

bool TCustomPropertiesView::IsReadingRows() const { return GetComponentState().Contains(csReading); }

TPropertyItems* TCustomPropertiesView::GetStreamedParentList(int parentIndex) const
{
    if (parentIndex == -1)
        return FCategories.get();
    // A stream's parent index n names absolute item FStreamedBase + n: with 10 rows already here,
    // index 2 is item 12. Any other negative index or an item not found yields no list.
    TCustomPropertyItem* parent = parentIndex >= 0 ? GetAbsoluteItem(FStreamedBase + parentIndex) : nullptr;
    return parent != nullptr ? parent->GetItems() : nullptr;
}

void TCustomPropertiesView::Loaded()
{
    TScrollView::Loaded();
    // Items read from a stream report nothing as they arrive: the bar and the rows catch up here.
    UpdateScrollRange();
    Invalidate();
}

void TCustomPropertiesView::Invalidate()
{
    // Set only when a window exists; while set, RepaintItemPart adds nothing, the whole client
    // being due for a paint.
    FWholeInvalid = HandleAllocated();
    TScrollView::Invalidate();
}

void TCustomPropertiesView::PrepareDisplay(TItemDisplay* display, const TCustomPropertyItem* item)
{
    display->BiDiMode = GetBiDiMode();
    // Visual styles are used only when both the grid enables them and the system has themes on.
    display->SetColors(FSelectionColor, FCategoriesColor, FEnableVisualStyles && ThemesEnabled(), FGridColor,
                       FMarginColor);
    // The display is the item's own, so the grid's current settings are copied into it before each
    // use.
    display->Selected = item == FSelectedItem;
    display->Canvas = GetCanvas();
    display->Images = FImages;
    display->Style = FStyle;
}

void TCustomPropertiesView::DrawItem(TCustomPropertyItem* item)
{
    TCanvas* canvas = GetCanvas();
    const TRect restore = canvas->GetClipRect();
    const Cells cells = CellsOf(item, item->GetRowTop());
    // A row outside the area being painted is left as it is.
    if (!Intersects(cells.Row, restore))
        return;
    // Clipped to the row, so a display cannot draw into the rows around it.
    SetCanvasClipRect(canvas, cells.Row);
    const int s = FSplitterPosition;
    canvas->GetBrush()->SetColor(FGridColor);
    // The splitter line: one pixel at the splitter's x, the pixel the value cell starts just right
    // of.
    canvas->FillRect(TRect{s, cells.Row.top, s + 1, cells.Row.bottom});
    canvas->GetBrush()->SetColor(FMarginColor);
    canvas->FillRect(TRect{0, cells.Row.top, MarginWidth, cells.Row.bottom});

    TItemDisplay* display = item->GetDisplay();
    PrepareDisplay(display, item);
    display->Rect = cells.Caption;
    display->DrawCaption();
    // Only rows with children get an expand button.
    if (item->GetCount() > 0)
        display->DrawExpandButton();
    if (item->GetShowSuffix()) {
        display->Rect = cells.Suffix;
        display->DrawSuffix();
    }
    // Under an open editor the value is not drawn: the editor covers that cell.
    if (item != FEditingItem) {
        display->Rect = cells.Value;
        display->DrawValue();
    }
    // The rectangle passed is the last one the display drew into: the value cell, or the suffix
    // cell under an editor, or the caption cell when neither was drawn.
    DoAfterDrawItem(item, display->Rect);
    // Back to the area the paint covers, not the whole client: rows below it stay as they are.
    SetCanvasClipRect(canvas, restore);
}

void TCustomPropertiesView::RepaintItemPart(const TCustomPropertyItem* item, int part)
{
    // Hidden rows, a grid with no window, and a whole client already due for a paint need no
    // rectangle.
    if (item == nullptr || !item->GetVisible() || !HandleAllocated() || FWholeInvalid)
        return;
    const int top = item->GetRowTop();
    if (top == -1)  // not shown
        return;
    const Cells cells = CellsOf(item, top);
    TRect r = cells.Row;
    // Only two parts are narrowed: ipRightOfMargin runs from the margin to the splitter,
    // ipValueCell from one pixel past the splitter to the right edge with any suffix. Any other
    // part, ipRow among them, takes the whole row.
    if (part == ipRightOfMargin)
        r = TRect{MarginWidth, top, FSplitterPosition, cells.Row.bottom};
    else if (part == ipValueCell)
        r = TRect{FSplitterPosition + 1, top, cells.Row.right, cells.Row.bottom};
    ui::InvalidateRect(GetHandle(), &r, ui::FALSE);
}

void TCustomPropertiesView::RepaintButton(const TCustomPropertyItem* item, int index)
{
    // Only toolbar items have buttons; for any other item this does nothing.
    const auto* toolbar = dynamic_cast<const TToolbarItem*>(item);
    if (toolbar == nullptr || !toolbar->GetVisible() || !HandleAllocated() || FWholeInvalid)
        return;
    const int top = item->GetRowTop();
    if (top == -1)
        return;
    const Cells cells = CellsOf(item, top);
    const int width = toolbar->GetButtonWidth();
    // The button's left edge is computed by ToolbarButtonLeft the same way for painting, so only
    // that button's rectangle is invalidated.
    const int left =
        ToolbarButtonLeft(cells.Value, index, toolbar->ButtonCount(), width, toolbar->GetAlignment() == baRightJustify);
    const TRect r{left, top, left + width, top + FRowHeight};
    ui::InvalidateRect(GetHandle(), &r, ui::FALSE);
}

// ---- Selection --------------------------------------------------------------------------------------------

void TCustomPropertiesView::SelectItem(TCustomPropertyItem* item)
{
    // Selecting the selected row again leaves its editors as they are.
    if (item == FSelectedItem)
        return;
    TCustomPropertyItem* old = FSelectedItem;
    FSelectedItem = item;
    RepaintItemPart(old, ipRow);
    // Clearing the selection closes the editors after the old row is repainted.
    if (item == nullptr) {
        // Editors live only on the selected row: with none selected, none stays open to take keys.
        HideEditors();
        return;
    }
    RepaintItemPart(item, ipRow);
    DoSelectItem(item);
    // The OnSelectItem handler may have selected another row or freed this one; then the editors
    // belong to that choice, not to this call.
    if (FSelectedItem != item)  // the handler chose otherwise, or freed the row
        return;
    ShowValueEditor(item);
    ShowSuffixEditor(item);
}

void TCustomPropertiesView::SelectNextItem()
{
    // Enter moves down only when the option is on, and the last row has no next row.
    if (!FOptions.Contains(poEnterSelectNext))
        return;
    if (TCustomPropertyItem* next = NextVisibleItem(FSelectedItem))
        SelectByKey(next);
}

void TCustomPropertiesView::SelectByKey(TCustomPropertyItem* item)
{
    // The row is brought into view, the pending edit committed, and only then is the row selected
    // and its editors opened.
    ScrollIntoView(item);
    CommitEdit(true);
    SelectItem(item);
}

void TCustomPropertiesView::SetHotItem(TCustomPropertyItem* item)
{
    if (item == FHotItem)
        return;
    if (FHotItem != nullptr) {
        // The isHot flag moves from the old row to the new one, and both are repainted so each
        // draws its new state.
        FHotItem->SetState(FHotItem->GetState().Exclude(isHot));
        RepaintItemPart(FHotItem, 1);
    }
    FHotItem = item;
    if (item != nullptr) {
        item->SetState(item->GetState().Include(isHot));
        RepaintItemPart(item, 1);
    }
}

void TCustomPropertiesView::SetPressedItem(TCustomPropertyItem* item)
{
    // Both the old and the new pressed row are repainted, even when they are the same; a null on
    // either side is passed over by RepaintItemPart.
    RepaintItemPart(FPressedItem, 1);
    FPressedItem = item;
    RepaintItemPart(item, 1);
}

void TCustomPropertiesView::Forget(const TCustomPropertyItem* item)
{
    // Every pointer the grid keeps to an item is cleared when that item is destroyed, so no field
    // is left naming a freed item.
    for (TCustomPropertyItem** field : {&FSelectedItem, &FHotItem, &FPressedItem, &FEditingItem, &FSuffixEditingItem})
        if (*field == item)
            *field = nullptr;
}

// ---- Editors ----------------------------------------------------------------------------------------------

namespace {

// The item an editor belongs to: each item owns its own editors.
TCustomPropertyItem* OwnerItem(TObject* editor)
{
    auto* control = dynamic_cast<TComponent*>(editor);
    // An editor's owner is the item it belongs to; anything not owned by an item yields none.
    return control != nullptr ? dynamic_cast<TCustomPropertyItem*>(control->GetOwner()) : nullptr;
}

// Whether the editor takes plus and minus as text: then they are no grid commands.
bool TypesSigns(const TCellEditor* editor)
{
    const auto* textual = dynamic_cast<const TTextualEditor*>(editor);
    // A read-only editor types nothing, so its plus and minus fold the row instead.
    if (textual == nullptr || textual->GetReadOnly())
        return false;
    const auto* popup = dynamic_cast<const TPopupEditor*>(editor);
    // A drop-down list takes no typed text either; any other popup style and plain textual editors
    // do.
    return popup == nullptr || popup->GetStyle() != dsDropDownList;
}

// Holds an editor's change lock while the grid loads or refreshes it, also when that raises.
class ChangeLock {
public:
    // Keeps the lock's previous value and puts it back at the end, so a lock taken inside another
    // leaves the outer one on.
    explicit ChangeLock(TCellEditor* editor) : FEditor(editor), FWas(editor->GetChangeLock())
    {
        editor->SetChangeLock(true);
    }
    ~ChangeLock() { FEditor->SetChangeLock(FWas); }
    ChangeLock(const ChangeLock&) = delete;
    ChangeLock& operator=(const ChangeLock&) = delete;

private:
    TCellEditor* FEditor;
    bool FWas;
};

}  // namespace

void TCustomPropertiesView::PlaceEditor(TWinControl* editor, const TRect& cell)
{
    // The height is always the row height, one pixel short of the pitch when the grid option is
    // on, so the grid line under the row stays visible.
    editor->SetBounds(cell.left, cell.top, cell.right - cell.left, FRowHeight);
}

void TCustomPropertiesView::ShowValueEditor(TCustomPropertyItem* item)
{
    // The row already being edited keeps its editor, caret and selection; a null item still
    // passes, to close the open editor.
    if (FEditingItem == item && item != nullptr)
        return;
    if (TCustomPropertyItem* old = FEditingItem) {
        // The field is cleared first, so anything the hiding calls back into sees no open editor.
        FEditingItem = nullptr;
        TCellEditor* editor = old->GetEditor();
        old->HideEditor();
        // The value is drawn again now that the editor no longer covers it, and the focus comes
        // back to the grid if the editor had it.
        RepaintItemPart(old, ipValueCell);
        if (editor != nullptr)
            TakeFocusFrom(editor);
    }
    // At design time no editor ever opens.
    if (GetComponentState().Contains(csDesigning))
        return;
    TCellEditor* editor = item != nullptr ? item->GetEditor() : nullptr;
    // An editor opens only on a row that is enabled, visible, writable, willing to edit, has every
    // ancestor expanded and is shown.
    if (editor != nullptr && item->GetEnabled() && item->GetVisible() && !item->GetReadOnly() && item->CanEdit() &&
        item->AncestorsExpanded() && item->GetRowTop() != -1) {
        FEditingItem = item;
        editor->SetParent(this);
        editor->SetBorderStyle(TBorderStyle::bsNone);
        PlaceEditor(editor, CellsOf(item, item->GetRowTop()).Value);
        editor->OnKeyDown = TKeyEvent(this, &TCustomPropertiesView::EditorKeyDown);
        editor->OnChange = TNotifyEvent(this, &TCustomPropertiesView::EditorChange);
        // Execute items report their action through the grid's ItemExecute, which raises
        // OnExecute.
        if (auto* execute = dynamic_cast<TExecuteItem*>(item))
            execute->OnExecute = TNotifyEvent(this, &TCustomPropertiesView::ItemExecute);
        {
            // Loading the value is no edit; the lock ends with the loading, or picks would never arrive.
            ChangeLock lock(editor);
            item->ShowEditor();
        }
        // Checked again: ShowEditor runs the item's code, which can end the edit before the focus
        // is given.
        if (FEditingItem == item && editor->CanFocus())
            editor->SetFocus();
        // The item selected the text before the window existed to hold a selection.
        if (FEditingItem == item)
            editor->SelectAll();
        return;
    }
    // A row without an editor leaves the keys to the grid: the focus comes back to it when it can
    // take focus.
    HideEditors();
    if (HandleAllocated() && GetShowing() && CanFocus() && !Focused())
        SetFocus();
}

void TCustomPropertiesView::ShowSuffixEditor(TCustomPropertyItem* item)
{
    if (FSuffixEditingItem == item && item != nullptr)
        return;
    if (TCustomPropertyItem* old = FSuffixEditingItem) {
        FSuffixEditingItem = nullptr;
        TComboBoxEditor* editor = old->GetSuffixEditor();
        old->HideSuffixEditor();
        TakeFocusFrom(editor);
    }
    // The suffix editor opens only on a shown row with a suffix, and never at design time.
    if (GetComponentState().Contains(csDesigning) || item == nullptr || !item->GetShowSuffix() ||
        item->GetRowTop() == -1)
        return;
    TComboBoxEditor* editor = item->GetSuffixEditor();
    FSuffixEditingItem = item;
    editor->SetParent(this);
    editor->SetEmbedded(true);
    editor->SetHideFocus(true);
    // Only the suffix style ssDropDownList gives a drop-down list; every other style lets text be
    // typed.
    editor->SetStyle(item->GetSuffixStyle() == ssDropDownList ? dsDropDownList : dsDropDown);
    const Cells cells = CellsOf(item, item->GetRowTop());
    // One pixel inside the suffix cell's left edge, as RefitEditor also places it.
    PlaceEditor(editor, TRect{cells.Suffix.left + 1, cells.Suffix.top, cells.Suffix.right, cells.Suffix.bottom});
    {
        ChangeLock lock(editor);
        // The text is set before OnChange is hooked and under the lock, so loading it reports no
        // edit.
        editor->SetText(item->GetSuffixValue());
    }
    editor->OnChange = TNotifyEvent(this, &TCustomPropertiesView::SuffixEditorChange);
    editor->OnKeyDown = TKeyEvent(this, &TCustomPropertiesView::EditorKeyDown);
    item->ShowSuffixEditor();
}

void TCustomPropertiesView::TakeFocusFrom(const TCellEditor* editor)
{
    // The grid takes the focus only when the closing editor had it, so keys keep arriving
    // somewhere.
    if (editor != nullptr && editor->HandleAllocated() && editor->Focused() && HandleAllocated() && GetShowing() &&
        CanFocus())
        SetFocus();
}

void TCustomPropertiesView::HideEditors()
{
    if (TCustomPropertyItem* item = FEditingItem) {
        // The field is cleared before the editor hides, so calls back into the grid see it closed;
        // the value cell is then drawn again.
        FEditingItem = nullptr;
        TCellEditor* editor = item->GetEditor();
        item->HideEditor();
        RepaintItemPart(item, ipValueCell);
        TakeFocusFrom(editor);
    }
    if (TCustomPropertyItem* item = FSuffixEditingItem) {
        FSuffixEditingItem = nullptr;
        TComboBoxEditor* editor = item->GetSuffixEditor();
        item->HideSuffixEditor();
        TakeFocusFrom(editor);
    }
}

bool TCustomPropertiesView::StoreEdit(TCustomPropertyItem* item, const std::string& text, bool ask)
{
    bool accept = true;
    if (ask)
        DoEdit(item, text, accept);
    if (!accept)
        return false;
    // While the value is set, FStoring names the item, so the icValue notice doesn't write the
    // value back into the editor being typed in.
    const TRestore<const TCustomPropertyItem*> storing(FStoring, item);
    try {
        item->SetValue(text);
    } catch (const EConvertError&) {
        // Half a number ("-", "1e"): the item keeps its value until the text is one.
    }
    // True whenever OnEdit accepted, also when the text was not a value the item could take.
    return true;
}

void TCustomPropertiesView::RefreshEditor(TCellEditor* editor, const std::string& value)
{
    // Rewriting equal text would move the caret; the lock keeps the reload from being reported as
    // an edit.
    if (editor->GetAsString() == value)
        return;  // caret and selection stay
    ChangeLock lock(editor);
    editor->SetAsString(value);
}

void TCustomPropertiesView::CommitEdit(bool close)
{
    // The suffix editor's text is stored whenever one is open, before and whatever happens to the
    // value.
    if (TCustomPropertyItem* item = FSuffixEditingItem)
        item->SetSuffixValue(item->GetSuffixEditor()->GetText());
    TCustomPropertyItem* item = FEditingItem;
    TCellEditor* editor = item != nullptr ? item->GetEditor() : nullptr;
    if (editor == nullptr || !Editable(item))
        return;
    const std::string text = editor->GetAsString();
    // Text already equal to the item's own is not stored again; a different text is offered
    // through StoreEdit and OnEdit.
    if (item->GetAsString() != text && !StoreEdit(item, text, true)) {
        // A refused edit also ends the press that led here, so moving the mouse doesn't then
        // select rows, and the editor gets the item's value back.
        FMouseDown = false;
        RefreshEditor(editor, item->GetValue());
        // close matters only for a refused edit; an accepted one leaves the editors to the caller.
        if (close)
            HideEditors();
        return;
    }
    // When the edit stays open, the whole text is selected, ready for the next typing.
    if (!close && FEditingItem == item)
        editor->SelectAll();
}

// Every change in the editor is offered to OnEdit and stored as it happens, not only when the edit
// is committed.
void TCustomPropertiesView::EditorChange(TObject* sender)
{
    // The editor's own item, not the selected one: a late change (the reformat as the editor loses the
    // focus) comes after the selection moved on.
    TCustomPropertyItem* item = OwnerItem(sender);
    auto* editor = dynamic_cast<TCellEditor*>(sender);
    // A change from an editor that is no longer its item's editor, or from a row that can't be
    // edited, is dropped.
    if (item == nullptr || editor == nullptr || editor != item->GetEditor() || !Editable(item))
        return;
    const std::string text = editor->GetAsString();
    if (text != item->GetValue())
        StoreEdit(item, text, true);
}

void TCustomPropertiesView::SuffixEditorChange(TObject* sender)
{
    TCustomPropertyItem* item = OwnerItem(sender);
    auto* editor = dynamic_cast<TComboBoxEditor*>(sender);
    // The suffix value follows the editor's text on every change, without asking OnEdit.
    if (item != nullptr && editor != nullptr && editor == item->GetSuffixEditor())
        item->SetSuffixValue(editor->GetText());
}

void TCustomPropertiesView::EditorKeyDown(TObject* sender, std::uint16_t& key, TShiftState shift)
{
    switch (key) {
    case ui::VK_RETURN:
        // Enter closes editors on a refused edit only when it also moves to the next row; the key
        // is consumed so the editor does nothing more with it.
        CommitEdit(FOptions.Contains(poEnterSelectNext));
        SelectNextItem();
        key = 0;
        return;
    case ui::VK_ESCAPE:
        // Escape closes the editors without a commit, and the key goes no further.
        HideEditors();
        key = 0;
        return;
    case ui::VK_HOME:
    case ui::VK_END: return;  // the caret's
    case ui::VK_OEM_PLUS:
    case ui::VK_OEM_MINUS:
        // "+" and "-" typed into a value are text; from a list or a read-only editor they fold the row.
        if (TypesSigns(dynamic_cast<TCellEditor*>(sender)))
            return;
        KeyDown(key, shift);
        key = 0;
        return;
    // Up and Down move the selection through the grid and never reach the editor.
    case ui::VK_UP:
    case ui::VK_DOWN:
        KeyDown(key, shift);
        key = 0;
        return;
    // Other keys reach the grid's KeyDown and then go on to the editor with whatever key that
    // left.
    default: KeyDown(key, shift); return;
    }
}

void TCustomPropertiesView::RefitEditor()
{
    // Each open editor is placed again on its cell as it is now: after a resize, a splitter move
    // or rows moving.
    if (FEditingItem != nullptr)
        if (TCellEditor* editor = FEditingItem->GetEditor())
            PlaceEditor(editor, CellsOf(FEditingItem, FEditingItem->GetRowTop()).Value);
    if (FSuffixEditingItem != nullptr) {
        const Cells cells = CellsOf(FSuffixEditingItem, FSuffixEditingItem->GetRowTop());
        PlaceEditor(FSuffixEditingItem->GetSuffixEditor(),
                    TRect{cells.Suffix.left + 1, cells.Suffix.top, cells.Suffix.right, cells.Suffix.bottom});
    }
}

void TCustomPropertiesView::FollowRows()
{
    // A fold or a hide anywhere above takes the row away as well as one of the row itself.
    const auto gone = [this](const TCustomPropertyItem* item) {
        int row = -1;
        return item != nullptr && (!FindShownRow(item, row) || row < 0);
    };
    // A row that is no longer shown keeps no editor; editors of rows still shown are only placed
    // again.
    if (gone(FEditingItem) || gone(FSuffixEditingItem))
        HideEditors();
    RefitEditor();
}

// ---- Changes of the items ---------------------------------------------------------------------------------

void TCustomPropertiesView::RowsChanged(TObject*) { Invalidate(); }

// Receives every change of every item in the tree and turns it into repaints, editor updates and
// the grid's events.
void TCustomPropertiesView::ItemChangeHandler(TObject*, TCustomPropertyItem* item, int index, std::uint8_t kind)
{
    switch (kind) {
    case icDestroying:
        // The item's pointers go before anything else can use them.
        Forget(item);
        // Its row goes, and the rows below it move up.
        Invalidate();
        break;
    case icValueLook:
        RepaintItemPart(item, ipValueCell);
        // A row made read-only keeps no editor: what is typed there would still be committed.
        if (item == FEditingItem && !Editable(item))
            HideEditors();
        break;
    case icValueCell:
    case icCheckLook:
    case icToolbarText:
    case icValueCellOther: RepaintItemPart(item, ipValueCell); break;
    case icValue: {
        // OnChange is raised for every value change, typed in the editor or set elsewhere.
        RepaintItemPart(item, ipValueCell);
        const std::string value = item->GetValue();
        DoChange(item, value);
        // The open editor follows changes from elsewhere only: echoing what is being typed would undo
        // half-typed text ("1." read back as "1") and move the caret.
        if (item == FEditingItem && item != FStoring)
            if (TCellEditor* editor = item->GetEditor())
                RefreshEditor(editor, value);
        // Called last, after OnChange and the editor's refresh.
        ItemValueChanged(item, value);
        break;
    }
    case icButtonClick:
        // The clicked button is repainted, and the value cell too when the toolbar shows text
        // beside its buttons.
        RepaintButton(item, index);
        // The value shown beside the buttons follows the click.
        if (const auto* toolbar = dynamic_cast<const TToolbarItem*>(item); toolbar != nullptr && toolbar->GetShowText())
            RepaintItemPart(item, ipValueCell);
        DoToolbarClick(item, index);
        break;
    case icButton: RepaintButton(item, index); break;
    case icRow: RepaintItemPart(item, ipRow); break;
    case icEnabled:
        RepaintItemPart(item, ipRow);
        // Whichever item changed, all editors close, so one of a row just disabled can't stay
        // open.
        HideEditors();
        break;
    case icCollapsed:
    case icExpanded:
        // Folding and unfolding both raise OnExpand; the rows below move, so the whole client
        // repaints and the editors follow their rows.
        DoExpand(item);
        Invalidate();
        FollowRows();
        break;
    case icVisible:
        FollowRows();
        Invalidate();
        break;
    case icSuffixValue: DoSuffixEdit(item, item->GetSuffixValue()); break;
    default: break;
    }
}

// Does nothing here; it runs after OnChange and after the open editor is refreshed.
void TCustomPropertiesView::ItemValueChanged(TCustomPropertyItem*, const std::string&) {}

// ---- Events -----------------------------------------------------------------------------------------------

void TCustomPropertiesView::DoChange(TCustomPropertyItem* item, const std::string& value)
{
    // Each of these methods raises its event with the grid as the sender.
    OnChange(this, item, value);
}

void TCustomPropertiesView::DoAfterDrawItem(TCustomPropertyItem* item, const TRect& rect)
{
    OnAfterDrawItem(this, item, rect);
}

void TCustomPropertiesView::DoEdit(TCustomPropertyItem* item, const std::string& value, bool& accept)
{
    OnEdit(this, item, value, accept);
}

void TCustomPropertiesView::DoExecute(TCustomPropertyItem* item) { OnExecute(this, item); }

void TCustomPropertiesView::ItemExecute(TObject* sender)
{
    // The sender is the execute item itself; any other sender raises nothing.
    if (auto* item = dynamic_cast<TCustomPropertyItem*>(sender))
        DoExecute(item);
}

void TCustomPropertiesView::DoExpand(TCustomPropertyItem* item) { OnExpand(this, item); }

void TCustomPropertiesView::DoSelectItem(TCustomPropertyItem* item) { OnSelectItem(this, item); }

void TCustomPropertiesView::DoSuffixEdit(TCustomPropertyItem* item, const std::string& value)
{
    OnSuffixEdit(this, item, value);
}

void TCustomPropertiesView::DoToolbarClick(TCustomPropertyItem* item, int buttonIndex)
{
    OnToolbarClick(this, item, buttonIndex);
}

// ---- Keys -------------------------------------------------------------------------------------------------

void TCustomPropertiesView::KeyDown(std::uint16_t& key, TShiftState shift)
{
    // The base handler runs first; a key it or the OnKeyDown handler set to 0 ends here.
    TScrollView::KeyDown(key, shift);
    switch (key) {
    case 0: return;
    case ui::VK_RETURN:
        CommitEdit(true);
        SelectNextItem();
        return;
    case ui::VK_UP:
        // Up and Down step through shown rows only, through RowAbove and NextVisibleItem;
        // SelectByKey scrolls the new row into view.
        if (TCustomPropertyItem* above = RowAbove(FSelectedItem))
            SelectByKey(above);
        return;
    case ui::VK_DOWN:
        if (TCustomPropertyItem* below = NextVisibleItem(FSelectedItem))
            SelectByKey(below);
        return;
    case ui::VK_HOME:
        if (TCustomPropertyItem* first = FirstRow())
            SelectByKey(first);
        return;
    case ui::VK_END:
        if (TCustomPropertyItem* last = LastRow())
            SelectByKey(last);
        return;
    case ui::VK_OEM_PLUS:
        // Plus unfolds and minus folds the selected row.
        if (FSelectedItem != nullptr)
            FSelectedItem->SetExpanded(true);
        return;
    case ui::VK_OEM_MINUS:
        if (FSelectedItem != nullptr)
            FSelectedItem->SetExpanded(false);
        return;
    default:
        // Only a row that takes input hears other keys, as with the mouse.
        if (FSelectedItem != nullptr && Editable(FSelectedItem)) {
            TItemDisplay* display = FSelectedItem->GetDisplay();
            PrepareDisplay(display, FSelectedItem);
            display->KeyDown(key, shift);
        }
        return;
    }
}

// ---- Mouse ------------------------------------------------------------------------------------------------

TItemDisplay* TCustomPropertiesView::ValueDisplay(const TCustomPropertyItem* item, const TRect& valueCell)
{
    TItemDisplay* display = item->GetDisplay();
    PrepareDisplay(display, item);
    // The display's rectangle is the value cell, and callers pass mouse points relative to it.
    display->Rect = valueCell;
    return display;
}

void TCustomPropertiesView::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TScrollView::MouseDown(button, shift, x, y);
    // A press takes the focus to the grid, which commits and closes the editors a row leaves.
    if (HandleAllocated() && !Focused() && CanFocus())
        SetFocus();
    // The middle button selects no rows while dragging.
    if (button != mbMiddle)
        FMouseDown = true;
    FDownPoint = TPoint{x, y};
    if (InSplitterZone(x)) {
        // A press on the splitter starts a drag and changes neither the selection nor the edit.
        FSplitterDrag = true;
        return;
    }
    CommitEdit(true);
    TCustomPropertyItem* row = ItemAtPoint(FDownPoint);
    SelectItem(row);
    // The expand box toggles only when the press really selected this row; an OnSelectItem handler
    // that chose otherwise stops it.
    if (button == mbLeft && row != nullptr && row == FSelectedItem && InExpandBox(row, x))
        row->SetExpanded(!row->GetExpanded());
    TCustomPropertyItem* selected = FSelectedItem;
    // Categories at level 0 and rows that can't be edited pass no press to their display.
    if (selected == nullptr || !Editable(selected) || selected->GetLevel() == 0)
        return;
    const Cells cells = CellsOf(selected, selected->GetRowTop());
    if (!Contains(cells.Value, FDownPoint))
        return;
    SetPressedItem(selected);
    // Points go relative to the value cell: with the cell at x 130, a press at x 150 arrives as
    // 20.
    ValueDisplay(selected, cells.Value)->MouseDown(button, shift, x - cells.Value.left, y - cells.Value.top);
}

void TCustomPropertiesView::MouseMove(TShiftState shift, int x, int y)
{
    TScrollView::MouseMove(shift, x, y);
    // Nothing happens over an empty grid or while GetRolling reports true.
    if (FCategories->GetCount() == 0 || GetRolling())
        return;
    // The split cursor stays while dragging, also when the pointer runs ahead of the line.
    SetCursor(InSplitterZone(x) || FSplitterDrag ? crHSplit : crDefault);
    if (FSplitterDrag) {
        // The splitter follows the pointer, kept at 14 or more by SetSplitterPosition.
        SetSplitterPosition(x);
        return;
    }
    const TPoint point{x, y};
    TCustomPropertyItem* row = ItemAtPoint(point);
    // The hot row's display hears that the pointer left when the pointer moves to another row or
    // left of the splitter.
    if (FHotItem != nullptr && (row != FHotItem || x < FSplitterPosition)) {
        TItemDisplay* display = FHotItem->GetDisplay();
        PrepareDisplay(display, FHotItem);
        display->MouseLeave();
    }
    SetHotItem(row);
    // With a button held, the selection follows the pointer across rows unless poUniformSelect is
    // set.
    if (FMouseDown && !FOptions.Contains(poUniformSelect) && row != nullptr)
        SelectItem(row);
    if (row == nullptr || row->GetLevel() == 0)
        return;
    const Cells cells = CellsOf(row, row->GetRowTop());
    if (!Contains(cells.Value, point))
        return;
    TItemDisplay* display = ValueDisplay(row, cells.Value);
    // Only a writable non-category row's display hears moves over its value cell.
    if (Editable(row))
        display->MouseMove(shift, x - cells.Value.left, y - cells.Value.top);
}

void TCustomPropertiesView::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TScrollView::MouseUp(button, shift, x, y);
    FSplitterDrag = false;
    FMouseDown = false;
    // The release belongs to the row that got the press, and counts only over that row's value cell. The row
    // is released first, so that a loop the display's handler runs sees no press.
    TCustomPropertyItem* down = FPressedItem;
    SetPressedItem(nullptr);
    if (down != nullptr) {
        const Cells cells = CellsOf(down, down->GetRowTop());
        if (Editable(down) && Contains(cells.Value, TPoint{x, y}))
            ValueDisplay(down, cells.Value)->MouseUp(button, shift, x - cells.Value.left, y - cells.Value.top);
    }
}

void TCustomPropertiesView::DblClick()
{
    TScrollView::DblClick();
    TCustomPropertyItem* row = ItemAtPoint(FDownPoint);
    // A double click toggles a row with children only right of its indent plus the margin: at
    // indent 0, x 15 and beyond.
    if (row != nullptr && row->GetCount() > 0 && FDownPoint.x > row->GetIndent() + MarginWidth)
        row->SetExpanded(!row->GetExpanded());
}

bool TCustomPropertiesView::DoMouseWheelDown(TShiftState shift, ui::POINT mousePos)
{
    TScrollView::DoMouseWheelDown(shift, mousePos);
    // Editors close before the rows move, and the range is updated so the step is checked against
    // the current row count.
    HideEditors();
    UpdateScrollRange();
    // Ctrl steps a page of four rows, as set in CreateWnd; otherwise one row.
    if (shift.Contains(ssCtrl))
        GetVertScrollBar()->PageDown();
    else
        GetVertScrollBar()->LineDown();
    // True tells the base that the wheel was handled.
    return true;
}

bool TCustomPropertiesView::DoMouseWheelUp(TShiftState shift, ui::POINT mousePos)
{
    TScrollView::DoMouseWheelUp(shift, mousePos);
    HideEditors();
    UpdateScrollRange();
    if (shift.Contains(ssCtrl))
        GetVertScrollBar()->PageUp();
    else
        GetVertScrollBar()->LineUp();
    return true;
}

void TCustomPropertiesView::CMMouseLeave(TMessage& message)
{
    // The pointer left the grid: the hot row's display hears so, and no row stays hot.
    if (FHotItem != nullptr) {
        TItemDisplay* display = FHotItem->GetDisplay();
        PrepareDisplay(display, FHotItem);
        display->MouseLeave();
    }
    SetHotItem(nullptr);
    TScrollView::CMMouseLeave(message);
}

// ---- Focus ------------------------------------------------------------------------------------------------

void TCustomPropertiesView::DoEnter()
{
    // ipMarginAndIndent is not narrowed by RepaintItemPart, so the whole selected row is repainted
    // to show the focus change.
    RepaintItemPart(FSelectedItem, ipMarginAndIndent);
    TScrollView::DoEnter();
}

void TCustomPropertiesView::DoExit()
{
    // Leaving the grid commits the open edit and then closes the editors, whether the edit was
    // accepted or refused.
    CommitEdit(true);
    HideEditors();
    RepaintItemPart(FSelectedItem, ipMarginAndIndent);
    TScrollView::DoExit();
}

// ---- TPropertiesView --------------------------------------------------------------------------------------

const TPropertyTable& TPropertiesView::ClassProperties()
{
    using C = TCustomPropertiesView;
    // The names EnableVisualStyles is written as.
    static const std::vector<std::string> booleans{"False", "True"};
    // Built once on the first call and chained on the window control's table. Categories has no
    // setter: the list is the view's own.
    static const TPropertyTable table =
        TPropertyTable(&TWinControl::ClassProperties())
            .Object("Associate", &C::GetAssociate, &C::SetAssociate)
            .Enumeration("BorderStyle", &C::GetBorderStyle, &C::SetBorderStyle, {"bsNone", "bsSingle"})
            .Object("Categories", &C::GetCategories, nullptr)
            .Integer("CategoriesColor", &C::GetCategoriesColor, &C::SetCategoriesColor)
            .Enumeration("EnableVisualStyles", &C::GetEnableVisualStyles, &C::SetEnableVisualStyles, booleans)
            .Integer("GridColor", &C::GetGridColor, &C::SetGridColor)
            .Object("Images", &C::GetImages, &C::SetImages)
            .Integer("MarginColor", &C::GetMarginColor, &C::SetMarginColor)
            .Set("Options", &C::GetOptions, &C::SetOptions,
                 {"poGrid", "poEnterSelectNext", "poImages", "poUniformSelect"})
            .Integer("RowHeight", &C::GetRowHeight, &C::SetRowHeight)
            .Integer("SelectionColor", &C::GetSelectionColor, &C::SetSelectionColor)
            .Integer("SplitterPosition", &C::GetSplitterPosition, &C::SetSplitterPosition)
            .Enumeration("Style", &C::GetStyle, &C::SetStyle, {"psDefault", "psOffice2003", "psWhidbey"})
            .Integer("SuffixWidth", &C::GetSuffixWidth, &C::SetSuffixWidth);
    return table;
}

// Every instance answers with the same table.
const TPropertyTable& TPropertiesView::GetPropertyTable() const { return ClassProperties(); }

}  // namespace ovrel::inspector
