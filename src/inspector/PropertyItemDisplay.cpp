/*
 * Draws the value part of grid rows and turns key and mouse input over that part into changes of
 * their items. Each display casts its item to the row kind it serves; when the cast or the canvas
 * is missing, it falls back to the base drawing or does nothing. Toolbar displays lay buttons out
 * by index and track FPressedButton and FHotButton. They route clicks and number keys through the
 * item's SetButtonChecked or ButtonClick, and repaints through ButtonChanged. The check box
 * display reuses all of this and only draws its one button as a check mark. Track bar and radio
 * displays keep their own FPressed and FHot flags and repaint themselves at once through Redraw,
 * outside the grid's paint.
 */
#include "inspector/PropertyItemDisplay.h"

#include "inspector/Drawing.h"
#include "inspector/ItemDisplay_p.h"
#include "inspector/Pickers.h"
#include "inspector/PropertyItemClasses.h"
#include "inspector/Resources.h"
#include "inspector/VisualStyleDrawing.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/Messages.h"
#include "toolkit/SysUtils.h"

#include <array>

using namespace ovrel::toolkit;

namespace ovrel::inspector {

using namespace detail;

namespace {

// A one-pixel frame: top and left in one colour, bottom and right in the other.
void Frame3D(TCanvas* canvas, const TRect& r, TColor topLeft, TColor bottomRight)
{
    // Top and left are filled first, so the bottom and right strips overwrite the corners they
    // share: the top-right and bottom-left pixels end up in bottomRight.
    Fill(canvas, TRect{r.left, r.top, r.right, r.top + 1}, topLeft);
    Fill(canvas, TRect{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    Fill(canvas, TRect{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    Fill(canvas, TRect{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

// Moves every edge inward by the same amount; {0,0,20,20} by 1 gives {1,1,19,19}.
TRect Shrunk(const TRect& r, int by) { return TRect{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// The system's check box or radio button (kind) in rect shrunk by one.
void DrawButtonControl(TCanvas* canvas, const TRect& rect, ui::UINT kind, bool pressed, bool checked, bool enabled,
                       bool flat)
{
    // Flags start from the kind (a DFCS_BUTTON* value) and each state adds its bit; a pressed,
    // checked, flat check box gives DFCS_BUTTONCHECK|DFCS_PUSHED|DFCS_CHECKED|DFCS_FLAT.
    ui::UINT flags = kind;
    if (pressed)
        flags |= ui::DFCS_PUSHED;
    if (checked)
        flags |= ui::DFCS_CHECKED;
    if (!enabled)
        flags |= ui::DFCS_INACTIVE;
    if (flat)
        flags |= ui::DFCS_FLAT;
    // A local copy, because DrawFrameControl takes a pointer to a rectangle it may change.
    ui::RECT box = Shrunk(rect, 1);
    ui::DrawFrameControl(canvas->GetHandle(), &box, ui::DFC_BUTTON, flags);
}

// Draws a display's value again at once through the grid's canvas, outside the grid's paint, and hands the
// drawing over so that it shows.
template <class D> void RedrawValue(D* display)
{
    // With no canvas there is nothing to draw on; the release object lives until the function
    // ends, so the hand-over happens after DrawValue has finished.
    if (display->Canvas == nullptr)
        return;
    const TCanvasDCRelease release(display->Canvas);
    display->DrawValue();
}

}  // namespace

// Any key held with Ctrl or Alt is not a toggle, but Shift is allowed. Space, digits, letters, the
// numeric pad range up to VK_DIVIDE and the OEM punctuation range count.
bool IsToggleKey(std::uint16_t key, TShiftState shift)
{
    if (shift.Contains(ssCtrl) || shift.Contains(ssAlt))
        return false;
    return key == ui::VK_SPACE || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') ||
           (key >= ui::VK_NUMPAD0 && key <= ui::VK_DIVIDE) || (key >= ui::VK_OEM_1 && key <= ui::VK_OEM_102);
}

// ---- TMemoItemDisplay -------------------------------------------------------------------------------------

void TMemoItemDisplay::DrawText()
{
    // Empty values, and rows that are not memos, fall back to the single-line text drawing.
    const auto* memo = dynamic_cast<const TMemoItem*>(GetItem());
    if (Canvas == nullptr || memo == nullptr || memo->GetValue().empty()) {
        TTextualItemDisplay::DrawText();
        return;
    }
    Canvas->SetFont(memo->GetValueFont());
    TRect r;
    GetTextRect(r);
    const TStrings* lines = memo->GetLines();
    // A bitmap of its own: the shared work bitmap holds whatever the row drew last (its expand glyph).
    TBitmap symbol;
    int left = r.left;
    // Lines go side by side; each starts after the previous one's full text width plus 4 pixels,
    // even when the previous one was cut with an ellipsis. For example, "ab" 12 wide, then a
    // 10-pixel symbol, puts "cd" at 26. The loop stops once left passes the right edge.
    for (int i = 0; i < lines->GetCount() && left <= r.right; ++i) {
        const std::string line = lines->Get(i);
        DrawEllipsisText(Canvas, TRect{left, r.top, r.right, r.bottom}, line);
        left += Canvas->TextWidth(line);
        if (memo->GetMultiLineSymbol() && i + 1 < lines->GetCount()) {
            // Loaded once, at first need, and only when the symbol is on and another line follows;
            // lime pixels in the resource are not drawn.
            if (symbol.GetEmpty()) {
                LoadResourceBitmap(&symbol, "NEWROW");
                symbol.SetTransparent(true);
                symbol.SetTransparentColor(clLime);
            }
            if (left + symbol.GetWidth() > r.right)
                break;  // the symbol too stops at the edge
            // Centred vertically in the text rect.
            Canvas->Draw(left, r.top + (HeightOf(r) - symbol.GetHeight()) / 2, &symbol);
            left += symbol.GetWidth();
        }
        left += 4;
    }
}

// ---- TColorItemDisplay and TFontNameItemDisplay -----------------------------------------------------------

void TColorItemDisplay::DrawPreview(const TRect& rect)
{
    const auto* item = dynamic_cast<const TColorItem*>(GetItem());
    // Text that names no colour is drawn as no value: painting must not raise at every repaint.
    const TColor color = item != nullptr ? PickerColor(item->GetValue(), item->GetColorKind() == ckWeb) : clNone;
    if (color != clNone) {
        Fill(Canvas, rect, color);
        return;
    }
    // No colour: a white box with a red cross.
    Fill(Canvas, rect, clWhite);
    Canvas->GetPen()->SetColor(clRed);
    Canvas->MoveTo(rect.left, rect.top);
    Canvas->LineTo(rect.right, rect.bottom);
    // LineTo leaves out its end point, so starting one row up and ending above the top keeps both
    // diagonals inside rect.
    Canvas->MoveTo(rect.left, rect.bottom - 1);
    Canvas->LineTo(rect.right, rect.top - 1);
}

void TFontNameItemDisplay::DrawPreview(const TRect& rect)
{
    // The sample is drawn in the row's value font, with the value as the family name.
    Canvas->SetFont(GetItem()->GetValueFont());
    TDisplayProvider::DrawFontSample(Canvas, rect, GetItem()->GetValue());
}

// ---- TToolbarItemDisplay ----------------------------------------------------------------------------------

namespace {

// Null when the row is not a toolbar row.
const TToolbarItem* ToolbarOf(const TItemDisplay* display) { return dynamic_cast<TToolbarItem*>(display->GetItem()); }

}  // namespace

TRect TToolbarItemDisplay::ButtonRect(int index) const
{
    // The button fills the full height of the value rect; ToolbarButtonLeft places it from its
    // index, the count, the width and the alignment.
    const TToolbarItem* item = ToolbarOf(this);
    const int width = item->GetButtonWidth();
    const int left = ToolbarButtonLeft(Rect, index, item->ButtonCount(), width, item->GetAlignment() == baRightJustify);
    return TRect{left, Rect.top, left + width, Rect.bottom};
}

int TToolbarItemDisplay::ButtonAt(int x) const
{
    // -1 means no button: either the row is not a toolbar or x hits none.
    const TToolbarItem* item = ToolbarOf(this);
    if (item == nullptr)
        return -1;
    return ToolbarButtonAt(x, WidthOf(Rect), item->ButtonCount(), item->GetButtonWidth(),
                           item->GetAlignment() == baRightJustify);
}

void TToolbarItemDisplay::DrawValueBackground()
{
    const TToolbarItem* item = ToolbarOf(this);
    if (Canvas == nullptr || item == nullptr || !item->GetDrawBackground()) {
        TItemDisplay::DrawValueBackground();
        return;
    }
    // psWhidbey draws no background at all.
    switch (Style) {
    case psDefault:
        if (GetThemed())
            DrawThemedBackground(CanvasWindow(Canvas), Canvas->GetHandle(), Rect, 1, 0, "rebar");
        else
            Fill(Canvas, Rect, clBtnFace);
        break;
    case psOffice2003: TGraphicsProvider::DrawGradient(Canvas, Rect, SchemeColor(10), SchemeColor(11)); break;
    case psWhidbey: break;
    }
}

void TToolbarItemDisplay::DrawValue()
{
    if (Canvas == nullptr)
        return;
    // The base value drawing first, so the buttons and text go on top of it.
    TItemDisplay::DrawValue();
    DrawButtons();
}

void TToolbarItemDisplay::DrawButtons()
{
    const TToolbarItem* item = ToolbarOf(this);
    if (item == nullptr)
        return;
    const int count = item->ButtonCount();
    for (int i = 0; i < count; ++i) {
        const TToolbarItemButton* button = item->GetButtons()->GetButton(i);
        const TRect r = ButtonRect(i);
        // A divider keeps a button's slot but draws only a one-pixel grey line at its centre, 2
        // pixels short of the top and bottom.
        if (button->GetDivider()) {
            const int x = r.left + WidthOf(r) / 2;
            Fill(Canvas, TRect{x, Rect.top + 2, x + 1, Rect.bottom - 2}, clGrayText);
            continue;
        }
        DrawButton(r, button->GetChecked(), i, i == FPressedButton, i == FHotButton);
    }
    if (!item->GetShowText())
        return;
    Canvas->SetFont(item->GetValueFont());
    // Space taken by the buttons. With 3 buttons of 17 pixels (51), left-aligned text starts at
    // Rect.left + 53, and right-aligned text ends at Rect.right - 51.
    const int buttons = count * item->GetButtonWidth();
    const TRect text = item->GetAlignment() == baRightJustify
                           ? TRect{Rect.left + 2, Rect.top, Rect.right - buttons, Rect.bottom}
                           : TRect{Rect.left + buttons + 2, Rect.top, Rect.right, Rect.bottom};
    DrawEllipsisText(Canvas, text, item->GetValue());
}

void TToolbarItemDisplay::DrawButton(const TRect& r, bool checked, int index, bool pressed, bool hot)
{
    // Only checked or hot buttons get a background; plain ones show just their glyph.
    if (checked || hot) {
        switch (Style) {
        case psDefault:
            if (GetThemed()) {
                // Pressed 3, checked and hot 6, checked 5, otherwise (only hot) 2.
                const int state = pressed ? 3 : checked && hot ? 6 : checked ? 5 : 2;
                DrawThemedBackground(CanvasWindow(Canvas), Canvas->GetHandle(), r, state, 1, "toolbar");
            } else if (hot && !checked && !pressed) {
                Fill(Canvas, r, clBtnFace);
                Frame3D(Canvas, r, clBtnHighlight, clBtnShadow);
            } else {
                // Hot and unpressed unchecked buttons get a raised frame; every other case is
                // sunken, face-coloured when hot and light otherwise.
                Fill(Canvas, r, hot ? clBtnFace : cl3DLight);
                Frame3D(Canvas, r, clBtnShadow, clBtnHighlight);
            }
            break;
        case psOffice2003:
            if (hot && (pressed || checked))
                TGraphicsProvider::DrawGradient(Canvas, r, SchemeColor(8), SchemeColor(9));
            else if (hot)
                TGraphicsProvider::DrawGradient(Canvas, r, SchemeColor(6), SchemeColor(7));
            else
                TGraphicsProvider::DrawGradient(Canvas, r, SchemeColor(4), SchemeColor(5));
            Frame(Canvas, r, SchemeColor(3));
            break;
        case psWhidbey: {
            // How much of the highlight is blended into the fill: 160 when hot and pressed or
            // checked, 80 when only hot, 35 when only checked.
            const int share = hot && (pressed || checked) ? 160 : hot ? 80 : 35;
            FramedBox(Canvas, r, clHighlight, BlendColor(clHighlight, clWindow, share));
            break;
        }
        }
    }
    const TToolbarItem* item = ToolbarOf(this);
    TBitmap* glyph = item->GetButtons()->GetButton(index)->GetGlyph();
    // A button without a glyph shows only its background.
    if (glyph->GetEmpty())
        return;
    glyph->SetTransparent(true);
    // Each draw takes the transparent colour from the glyph's bottom-left pixel.
    glyph->SetTransparentColor(glyph->GetCanvas()->GetPixel(0, glyph->GetHeight() - 1));
    DrawAlphaBitmap(Canvas, r.left + (WidthOf(r) - glyph->GetWidth()) / 2,
                    Rect.top + (HeightOf(Rect) - glyph->GetHeight()) / 2, glyph);
}

void TToolbarItemDisplay::KeyDown(std::uint16_t& key, TShiftState)
{
    auto* item = dynamic_cast<TToolbarItem*>(GetItem());
    // Only keys '1' up to '1' + 10 select a button; any other key is ignored.
    if (item == nullptr || key < '1' || key > '1' + 10)
        return;
    // The n-th button that is not a divider; the first such button when there are fewer.
    const int wanted = key - '1';
    int first = -1;
    int chosen = -1;
    for (int i = 0, n = 0; i < item->ButtonCount() && chosen < 0; ++i) {
        if (item->GetButtons()->GetButton(i)->GetDivider())
            continue;
        if (first < 0)
            first = i;
        // With the buttons A, divider, B, C, key '3' (wanted 2) picks C at index 3. Key '9' finds
        // no match and falls back to A at index 0.
        if (n++ == wanted)
            chosen = i;
    }
    if (chosen < 0)
        chosen = first;
    // Keys never reach ButtonClick: a button that does not auto-check ignores them.
    if (chosen < 0 || !item->GetButtons()->GetButton(chosen)->GetAutoCheck())
        return;
    // As a click does: the value report reaches OnChange and the binding.
    item->SetButtonChecked(chosen, !item->ButtonChecked(chosen));
}

void TToolbarItemDisplay::MouseDown(TMouseButton, TShiftState, int x, int)
{
    auto* item = dynamic_cast<TToolbarItem*>(GetItem());
    const int index = ButtonAt(x);
    if (item == nullptr || index < 0)
        return;
    // Remembered until MouseUp; the look report repaints the button as pressed. A press off every
    // button is ignored.
    FPressedButton = index;
    item->ButtonChanged(index);
}

void TToolbarItemDisplay::MouseMove(TShiftState, int x, int)
{
    auto* item = dynamic_cast<TToolbarItem*>(GetItem());
    const int index = ButtonAt(x);
    // Nothing changes while the pointer stays over the same button or the same gap.
    if (item == nullptr || index == FHotButton)
        return;
    const int old = FHotButton;
    FHotButton = index;
    if (index >= 0)
        item->ButtonChanged(index);
    // The old index is checked against the count before it is reported.
    if (old >= 0 && old < item->ButtonCount())
        item->ButtonChanged(old);
}

void TToolbarItemDisplay::MouseUp(TMouseButton, TShiftState, int x, int)
{
    auto* item = dynamic_cast<TToolbarItem*>(GetItem());
    if (item == nullptr)
        return;
    const int pressed = FPressedButton;
    // Cleared first, so every release ends the press, even one that does not act.
    FPressedButton = -1;
    if (pressed < 0 || pressed >= item->ButtonCount())
        return;
    // Repaints the button as no longer pressed.
    item->ButtonChanged(pressed);
    // Only a release over the button that was pressed acts.
    if (ButtonAt(x) != pressed || item->GetButtons()->GetButton(pressed)->GetDivider())
        return;
    // An auto-check button toggles through the check rule; any other button only reports the
    // click.
    if (item->GetButtons()->GetButton(pressed)->GetAutoCheck())
        item->SetButtonChecked(pressed, !item->ButtonChecked(pressed));
    else
        item->ButtonClick(pressed);
}

void TToolbarItemDisplay::MouseLeave()
{
    auto* item = dynamic_cast<TToolbarItem*>(GetItem());
    const int old = FHotButton;
    // A leave never changes a value; only the old hot button is repainted.
    FHotButton = -1;
    if (item != nullptr && old >= 0 && old < item->ButtonCount())
        item->ButtonChanged(old);
}

// ---- TCheckBoxItemDisplay ---------------------------------------------------------------------------------

void TCheckBoxItemDisplay::DrawButton(const TRect& r, bool checked, int index, bool pressed, bool hot)
{
    const auto* item = dynamic_cast<const TCheckBoxItem*>(GetItem());
    // The button style, or a row that is not a check box, draws as a toolbar button, glyph
    // included; the check mark style draws no glyph.
    if (item == nullptr || item->GetStyle() == bsButton) {
        TToolbarItemDisplay::DrawButton(r, checked, index, pressed, hot);
        return;
    }
    switch (Style) {
    case psDefault:
        if (GetThemed()) {
            // The plain unchecked box for the state that is neither checked, hot nor pressed.
            const int state = pressed ? 3 : checked && hot ? 6 : checked ? 5 : hot ? 2 : 1;
            DrawThemedBackground(CanvasWindow(Canvas), Canvas->GetHandle(), r, state, 3, "button");
        } else {
            DrawButtonControl(Canvas, r, ui::DFCS_BUTTONCHECK, pressed, checked, item->GetEnabled(),
                              item->GetFlatStyle());
        }
        break;
    case psOffice2003:
    case psWhidbey: {
        // The shared work bitmap is reloaded on each draw and placed at the button's top-left, not
        // centred.
        TBitmap* bitmap = GetWorkBitmap();
        LoadResourceBitmap(bitmap, checked ? "CHECKED" : "UNCHECKED");
        TDrawProvider::DrawBitmap(Canvas, r.left, r.top, bitmap);
        break;
    }
    }
}

void TCheckBoxItemDisplay::KeyDown(std::uint16_t& key, TShiftState shift)
{
    auto* item = GetItem();
    // Any toggle key flips the value through SetAsBoolean, so the change goes through the item as
    // a typed value would.
    if (item != nullptr && IsToggleKey(key, shift))
        item->SetAsBoolean(!item->GetAsBoolean());
}

// ---- TTrackBarItemDisplay ---------------------------------------------------------------------------------

namespace {

TTrackBarItem* TrackOf(const TItemDisplay* display) { return dynamic_cast<TTrackBarItem*>(display->GetItem()); }

}  // namespace

int TTrackBarItemDisplay::TextWidth()
{
    const TTrackBarItem* item = TrackOf(this);
    if (item == nullptr || !item->GetShowText() || Canvas == nullptr)
        return 0;
    Canvas->SetFont(item->GetValueFont());
    // Measured on Max rather than the position, so the reserved width depends only on Max and
    // TextAfter. Max 100 with "%" reserves the width of "100%" plus 2.
    return Canvas->TextWidth(IntToStr(item->GetMax()) + item->GetTextAfter()) + 2;
}

int TTrackBarItemDisplay::TrackLength()
{
    const TTrackBarItem* item = TrackOf(this);
    // Row width less both margins and the text; 200 - 2*6 - 30 gives 158.
    return item != nullptr ? WidthOf(Rect) - 2 * item->GetMargin() - TextWidth() : 0;
}

bool TTrackBarItemDisplay::PositionAt(int x, int y, int& position)
{
    const TTrackBarItem* item = TrackOf(this);
    // False when the row is not a track bar or TrackPositionAt finds no position at that point.
    return item != nullptr && TrackPositionAt(x, y, WidthOf(Rect), HeightOf(Rect), item->GetMargin(), TextWidth(),
                                              item->GetMin(), item->GetMax(), position);
}

void TTrackBarItemDisplay::DrawValue()
{
    const TTrackBarItem* item = TrackOf(this);
    if (Canvas == nullptr || item == nullptr)
        return;
    // The text is drawn at the left, in the space TextWidth reserved, and the track follows it.
    TItemDisplay::DrawValue();
    DrawTrack();
    if (item->GetShowText()) {
        Canvas->SetFont(item->GetValueFont());
        DrawEllipsisText(Canvas, TRect{Rect.left + 2, Rect.top, Rect.right, Rect.bottom},
                         IntToStr(item->GetPosition()) + item->GetTextAfter());
    }
}

void TTrackBarItemDisplay::DrawTrack()
{
    const TTrackBarItem* item = TrackOf(this);
    if (Canvas == nullptr || item == nullptr)
        return;
    const int margin = item->GetMargin();
    // The groove starts after the reserved text and a margin, and is inset by the margin on the
    // other sides.
    const TRect groove{Rect.left + TextWidth() + margin, Rect.top + margin, Rect.right - margin, Rect.bottom - margin};
    const int offset = TrackThumbOffset(TrackLength(), item->GetPosition(), item->GetMin(), item->GetMax());
    // The thumb is 10 pixels taller than the groove and 4 narrower than it is tall; an 8-pixel
    // groove gives a thumb 18 high and 14 wide, centred on the groove's middle and on the offset.
    const int height = HeightOf(groove) + 10;
    const int width = height - 4;
    const int centre = groove.left + offset;
    const int top = groove.top + HeightOf(groove) / 2 - height / 2;
    const TRect thumb{centre - width / 2, top, centre - width / 2 + width, top + height};
    if (GetThemed()) {
        const ui::HWND window = CanvasWindow(Canvas);
        DrawThemedBackground(window, Canvas->GetHandle(), groove, 1, 1, "trackbar");
        // Disabled 5, pressed 3, hot 2, otherwise 1; the themed path returns before the classic
        // drawing.
        const int state = !item->GetEnabled() ? 5 : FPressed ? 3 : FHot ? 2 : 1;
        DrawThemedBackground(window, Canvas->GetHandle(), thumb, state, 4, "trackbar");
        return;
    }
    Fill(Canvas, groove, clBtnFace);
    Frame3D(Canvas, groove, cl3DDkShadow, clBtnHighlight);
    // The thumb: a box whose lower end points down.
    const TRect t = Shrunk(thumb, 1);
    const int w = WidthOf(t);
    // The sides end half a width above the bottom; a 12-wide thumb has its shoulders 6 pixels up
    // and its point at the middle column.
    const int shoulder = t.bottom - w / 2;
    const int middle = t.left + w / 2;
    const std::array<TPoint, 5> shape{TPoint{t.left, t.top}, TPoint{t.right - 1, t.top}, TPoint{t.right - 1, shoulder},
                                      TPoint{middle, t.bottom - 1}, TPoint{t.left, shoulder}};
    Canvas->GetPen()->SetColor(clBtnFace);
    Canvas->GetBrush()->SetColor(clBtnFace);
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->Polygon(shape);
    const auto line = [&](TColor color, TPoint from, TPoint to) {
        Canvas->GetPen()->SetColor(color);
        Canvas->MoveTo(from.x, from.y);
        Canvas->LineTo(to.x, to.y);
    };
    // Light on the top and left, dark on the lower right, with an inner line on each side.
    line(clBtnHighlight, shape[4], shape[0]);
    line(clBtnHighlight, shape[0], shape[1]);
    line(cl3DDkShadow, shape[1], shape[2]);
    line(cl3DDkShadow, shape[2], shape[3]);
    line(cl3DDkShadow, shape[3], shape[4]);
    line(cl3DLight, TPoint{t.left + 1, shoulder}, TPoint{t.left + 1, t.top + 1});
    line(cl3DLight, TPoint{t.left + 1, t.top + 1}, TPoint{t.right - 2, t.top + 1});
    line(clBtnShadow, TPoint{t.right - 2, t.top + 1}, TPoint{t.right - 2, shoulder});
    line(clBtnShadow, TPoint{t.right - 2, shoulder}, TPoint{middle, t.bottom - 2});
}

void TTrackBarItemDisplay::Redraw() { RedrawValue(this); }

void TTrackBarItemDisplay::KeyDown(std::uint16_t& key, TShiftState shift)
{
    TTrackBarItem* item = TrackOf(this);
    if (item == nullptr || (key != ui::VK_LEFT && key != ui::VK_RIGHT))
        return;
    // Ctrl wins over Shift: 10, then 5, else 1 per arrow press.
    const int step = shift.Contains(ssCtrl) ? 10 : shift.Contains(ssShift) ? 5 : 1;
    item->SetPosition(item->GetPosition() + (key == ui::VK_LEFT ? -step : step));
}

// Only marks the drag; the position follows in MouseMove and MouseUp.
void TTrackBarItemDisplay::MouseDown(TMouseButton, TShiftState, int, int) { FPressed = true; }

void TTrackBarItemDisplay::MouseMove(TShiftState, int x, int y)
{
    TTrackBarItem* item = TrackOf(this);
    if (item == nullptr)
        return;
    // The first move over the row repaints the thumb as hot.
    if (!FHot) {
        FHot = true;
        Redraw();
    }
    // While pressed, every move that maps to a position sets it; a point outside the track leaves
    // the position as it was.
    if (int position = 0; FPressed && PositionAt(x, y, position)) {
        item->SetPosition(position);
        Redraw();
    }
}

void TTrackBarItemDisplay::MouseUp(TMouseButton, TShiftState, int x, int y)
{
    TTrackBarItem* item = TrackOf(this);
    if (item == nullptr)
        return;
    // The release applies a last position, then the press ends and the thumb is always repainted.
    if (int position = 0; FPressed && PositionAt(x, y, position))
        item->SetPosition(position);
    FPressed = false;
    Redraw();
}

void TTrackBarItemDisplay::MouseLeave()
{
    // Leaving ends a drag without applying a position.
    FPressed = false;
    if (FHot) {
        FHot = false;
        Redraw();
    }
}

// ---- TRadioItemDisplay ------------------------------------------------------------------------------------

void TRadioItemDisplay::DrawValue()
{
    const auto* item = dynamic_cast<const TRadioItem*>(GetItem());
    if (Canvas == nullptr || item == nullptr)
        return;
    TItemDisplay::DrawValue();
    const bool checked = item->GetChecked();
    if (GetThemed()) {
        // Disabled 8 or 4; checked 7, 6 or 5, and unchecked 3, 2 or 1, for pressed, hot or plain.
        // The whole value rect is drawn as part 2 of "button".
        int state = 0;
        if (!item->GetEnabled())
            state = checked ? 8 : 4;
        else if (checked)
            state = FPressed ? 7 : FHot ? 6 : 5;
        else
            state = FPressed ? 3 : FHot ? 2 : 1;
        DrawThemedBackground(CanvasWindow(Canvas), Canvas->GetHandle(), Rect, state, 2, "button");
        return;
    }
    DrawButtonControl(Canvas, Rect, ui::DFCS_BUTTONRADIO, FPressed, checked, item->GetEnabled(), item->GetFlatStyle());
}

void TRadioItemDisplay::Redraw() { RedrawValue(this); }

void TRadioItemDisplay::KeyDown(std::uint16_t& key, TShiftState shift)
{
    auto* item = GetItem();
    // Unlike a click, a key asks for the opposite value, so it may also ask to uncheck.
    if (item != nullptr && IsToggleKey(key, shift))
        item->SetAsBoolean(!item->GetAsBoolean());
}

void TRadioItemDisplay::MouseDown(TMouseButton, TShiftState, int, int)
{
    // A repeated press does not repaint again.
    if (FPressed)
        return;
    FPressed = true;
    Redraw();
}

void TRadioItemDisplay::MouseMove(TShiftState, int, int)
{
    // Only the first move after entering repaints.
    if (FHot)
        return;
    FHot = true;
    Redraw();
}

void TRadioItemDisplay::MouseLeave()
{
    // Always repaints, even when the row was not hot.
    FHot = false;
    Redraw();
}

void TRadioItemDisplay::MouseUp(TMouseButton, TShiftState, int, int)
{
    // Any release reported to the display checks the row, whether or not the press was seen here.
    auto* item = dynamic_cast<TRadioItem*>(GetItem());
    // A click only ever checks.
    if (item != nullptr && !item->GetChecked())
        item->SetChecked(true);
    if (FPressed) {
        FPressed = false;
        Redraw();
    }
}

}  // namespace ovrel::inspector
