/*
 * Provides the editors that an inspector cell shows, built as a chain of subclasses. TCellEditor
 * is a window control with its own canvas, a border it paints itself and typed accessors that all
 * go through the text. TTextualEditor wraps a native multiline edit window that is kept to one
 * line and places its formatting rectangle through EM_SETRECTNP. TCustomButtonCellEditor adds a
 * button at the right edge and a popup, both made on first use. A press runs ButtonPress, which
 * for popup editors calls DropDown, then PreparePopup and Popup. A choice runs PopupSelected, then
 * PopupClose, and then sets the text. The combo, font, date, colour, glyph-button and image-path
 * editors only change the popup class, PreparePopup and the preview.
 */
#include "inspector/CellEditors.h"

#include "inspector/Pickers.h"
#include "inspector/Resources.h"
#include "inspector/VisualStyleDrawing.h"
#include "inspector/WebColors.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/EditControl.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "toolkit/Forms.h"
#include "toolkit/SysUtils.h"

#include <algorithm>

using namespace ovrel::toolkit;

namespace ovrel::inspector {

namespace {

// The text the window can show: one line, its breaks as blanks.
std::string OneLine(const std::string& text)
{
    std::string line;
    line.reserve(text.size());
    // A CR LF pair becomes one blank: its CR is skipped and its LF turns into the blank. Each lone
    // CR or LF also becomes one blank, so "a\r\nb\rc" gives "a b c".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        line += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
    }
    return line;
}

}  // namespace

// ---- TCellEditor ------------------------------------------------------------------------------------------

TCellEditor::TCellEditor(TComponent* owner) : TWinControl(owner), FCanvas(std::make_unique<TControlCanvas>())
{
    // Measuring needs no window: without one the canvas draws on the screen stand-in.
    FCanvas->SetControl(
        this,
        [this]() {
            // The window is remembered so that ReleaseDC gets the same window GetDC was given,
            // even if a handle is made between the two calls. A null window gives the screen's DC.
            FCanvasWindow = HandleAllocated() ? GetHandle() : nullptr;
            return ui::GetDC(FCanvasWindow);
        },
        [this](ui::HDC dc) { ui::ReleaseDC(FCanvasWindow, dc); });
    SetColor(clWindow);
    SetParentColor(false);
    // Keeps the position and sets a default size of 121 by 20.
    SetBounds(GetLeft(), GetTop(), 121, 20);
    SetTabStop(true);
    RegisterEditorCursor();
}

// Lets go of any DC the canvas still holds before the editor is destroyed.
TCellEditor::~TCellEditor() { FCanvas->FreeHandle(); }

// Alignment and the other creation styles are read only in CreateParams, so a window that already
// exists must be rebuilt to show a new value. Without a window, the next creation picks the value
// up.
void TCellEditor::RemakeWindow()
{
    if (HandleAllocated())
        RecreateWnd();
}

void TCellEditor::SetAlignment(TAlignment value)
{
    FAlignment = value;
    RemakeWindow();
}

void TCellEditor::SetBorderStyle(TBorderStyle value)
{
    const bool changed = value != FBorderStyle;
    FBorderStyle = value;
    Invalidate();
    if (!HandleAllocated())
        return;
    // SWP_FRAMECHANGED sends WM_NCCALCSIZE, so WMNCCalcSize applies the new border width to the
    // client area.
    if (changed)  // the frame's width follows the style: the client area is computed again
        ui::SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0,
                         ui::SWP_NOMOVE | ui::SWP_NOSIZE | ui::SWP_NOZORDER | ui::SWP_NOACTIVATE |
                             ui::SWP_FRAMECHANGED);
    PaintBorder();
}

int TCellEditor::GetEditorBorderWidth() const
{
    if (FBorderStyle != TBorderStyle::bsSingle)
        return 0;
    // Themed frames are one pixel wide; the classic sunken edge is two pixels, the width DrawEdge
    // with EDGE_SUNKEN uses.
    return ThemesEnabled() ? 1 : 2;
}

void TCellEditor::PaintBorder()
{
    if (!HandleAllocated() || GetEditorBorderWidth() == 0)
        return;
    ui::HWND window = GetHandle();
    // The rectangle is in window coordinates, because the border lies in the non-client area that
    // WindowDC covers.
    const TRect r{0, 0, GetWidth(), GetHeight()};
    const ui::WindowDC dc(window);
    if (ThemesEnabled()) {
        const ui::SavedDC saved(dc.Get());
        // Clipping out everything inside the outer pixel ring makes the themed background paint
        // only a one-pixel frame.
        ui::ExcludeClipRect(dc.Get(), r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
        DrawThemedBackground(window, dc.Get(), r, 1, 1, "edit");
    } else {
        TRect edge = r;
        ui::DrawEdge(dc.Get(), &edge, ui::EDGE_SUNKEN, ui::BF_RECT);
    }
}

void TCellEditor::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case ui::WM_NCPAINT:
        TWinControl::Dispatch(message);
        // The default non-client painting runs first; the editor's border is drawn over it, and
        // Result 0 marks the message as handled.
        PaintBorder();
        message.Result = 0;
        return;
    case ui::WM_KILLFOCUS:
        TWinControl::Dispatch(message);
        // Repaints on losing focus, so drawing that depends on focus, such as the drop-down list's
        // highlight, is updated.
        Invalidate();
        return;
    // Answers without calling the base, asking for arrow keys and characters; Tab is not asked
    // for, so it still moves focus in a dialog.
    case ui::WM_GETDLGCODE: message.Result = ui::DLGC_WANTARROWS | ui::DLGC_WANTCHARS; return;
    default: TWinControl::Dispatch(message);
    }
}

void TCellEditor::WMNCCalcSize(TMessage& message)
{
    TWinControl::WMNCCalcSize(message);
    const int border = GetEditorBorderWidth();
    // Only a nonzero WParam means rgrc[0] holds the proposed rectangle that is shrunk into the
    // client area.
    if (message.WParam == 0 || border == 0)
        return;
    ui::RECT& r = reinterpret_cast<ui::NCCALCSIZE_PARAMS*>(message.LParam)->rgrc[0];
    r.left += border;
    r.top += border;
    // The max keeps the client from turning negative: with a 3-pixel-wide window and a border of
    // 2, left becomes 2 and right becomes max(2, 1), which is 2, so the width is zero.
    r.right = std::max(r.left, r.right - border);
    r.bottom = std::max(r.top, r.bottom - border);
}

void TCellEditor::WMEraseBkgnd(TMessage& message)
{
    // A natively painted editor lets the default handler erase. Otherwise Result 1 reports the
    // background as erased, and PaintValue covers the whole client.
    if (NativePaint()) {
        DefaultHandler(message);
        message.Result = 0;
    } else {
        message.Result = 1;
    }
}

void TCellEditor::WMPaint(TMessage& message)
{
    // The native painting runs first and PaintOver draws on top; the guard releases the canvas's
    // DC when the scope ends.
    TWinControl::WMPaint(message);
    // The editor's canvas holds a DC of its window while drawn on; it goes back after each drawing.
    const TCanvasDCRelease release(GetCanvas());
    PaintOver();
}

void TCellEditor::PaintOver()
{
    if (!NativePaint())
        PaintValue();
}

void TCellEditor::WMSetFocus(TMessage& message)
{
    TWinControl::WMSetFocus(message);
    Invalidate();
}

void TCellEditor::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TWinControl::MouseDown(button, shift, x, y);
    // A click focuses the editor if it can take focus and does not have it yet.
    if (CanFocus() && !Focused())
        SetFocus();
}

void TCellEditor::SetMargin(int value)
{
    FMargin = value;
    RemakeWindow();
}

void TCellEditor::SetVerticalAlignment(TVerticalAlignment value)
{
    FVerticalAlignment = value;
    RemakeWindow();
}

// The base editor is painted natively and has no value drawing of its own. Each typed accessor
// converts through GetText and SetText, so a subclass only has to change how the text is kept.
bool TCellEditor::NativePaint() const { return true; }
void TCellEditor::PaintValue() {}
bool TCellEditor::GetAsBoolean() const { return StrToBool(GetText()); }
TDateTime TCellEditor::GetDate() const { return StrToDateTime(GetText()); }
double TCellEditor::GetAsFloat() const { return StrToFloat(GetText()); }
int TCellEditor::GetAsInteger() const { return StrToInt(GetText()); }
std::string TCellEditor::GetAsString() const { return GetText(); }
void TCellEditor::SetAsBoolean(bool value) { SetText(BoolToStr(value, true)); }
void TCellEditor::SetDate(TDateTime value) { SetText(DateTimeToStr(value)); }
void TCellEditor::SetAsFloat(double value) { SetText(FloatToStr(value)); }
void TCellEditor::SetAsInteger(int value) { SetText(IntToStr(value)); }
void TCellEditor::SetAsString(const std::string& value) { SetText(value); }
void TCellEditor::MoveCaretToEnd() {}
void TCellEditor::Clear() {}
void TCellEditor::SelectAll() {}
// Change is the one point that raises OnChange, for user edits and program edits alike.
void TCellEditor::Change() { OnChange(this); }

// ---- TTextualEditor ---------------------------------------------------------------------------------------

TRect EditRectFor(int clientWidth, int clientHeight, int margin, TVerticalAlignment verticalAlignment, int textHeight,
                  bool showPreview)
{
    // The horizontal span runs from margin+2 to width-margin-1. The bottom of clientHeight+1 stays
    // in force only if the alignment is none of the three cases.
    TRect r{margin + 2, 0, clientWidth - margin - 1, clientHeight + 1};
    switch (verticalAlignment) {
    case vaTop:
        r.top = margin;
        r.bottom = r.top + textHeight;
        break;
    case vaMiddle:
        // Example: a client height of 20 and a text height of 16 give top = 19/2 - 16/2 = 9 - 8 =
        // 1 and bottom = 17.
        r.top = (clientHeight - 1) / 2 - textHeight / 2;
        r.bottom = r.top + textHeight;
        break;
    case vaBottom:
        r.bottom = clientHeight - margin;
        r.top = r.bottom - textHeight;
        break;
    }
    // Moves the text 27 pixels right to clear the 20-pixel preview box that PaintOver draws at the
    // left.
    if (showPreview)
        r.left += 27;
    return r;
}

TTextualEditor::TTextualEditor(TComponent* owner) : TCellEditor(owner) {}

TTextualEditor::~TTextualEditor() = default;

void TTextualEditor::CreateParams(TCreateParams& params)
{
    TCellEditor::CreateParams(params);
    params.WinClassName = std::string(ui::EDIT_CLASS);
    // The multiline style is needed because edit controls honour a formatting rectangle
    // (EM_SETRECTNP) only when multiline. KeyPress and SetTextValue keep the content to one line.
    params.Style |= ui::ES_MULTILINE | ui::ES_AUTOHSCROLL | ui::ES_AUTOVSCROLL | ui::WS_CLIPCHILDREN;
    switch (GetAlignment()) {
    case taLeftJustify: params.Style |= ui::ES_LEFT; break;
    case taRightJustify: params.Style |= ui::ES_RIGHT; break;
    case taCenter: params.Style |= ui::ES_CENTER; break;
    }
    if (FPasswordChar != 0)
        params.Style |= ui::ES_PASSWORD;
    // ES_PASSWORD and the alignment styles apply only at creation.
    if (FReadOnly)  // set before the window existed: the window must start read-only
        params.Style |= ui::ES_READONLY;
}

void TTextualEditor::CreateWnd()
{
    {
        // FCreating is set while the base creates the window, so EN_CHANGE sent then neither
        // clears FProgramText nor raises Change. TRestore puts the old value back when the block
        // ends.
        const TRestore creating(FCreating, true);
        TCellEditor::CreateWnd();
    }
    // The password character and the edit rect need a window, so they are applied after creation;
    // before that, setters only store the value.
    if (FPasswordChar != 0)
        Perform(ui::EM_SETPASSWORDCHAR, FPasswordChar, 0);
    UpdateEditRect();
}

void TTextualEditor::SetPasswordChar(char16_t value)
{
    if (value == FPasswordChar)
        return;
    FPasswordChar = value;
    // Without a window the value is only stored; CreateParams and CreateWnd apply it later.
    if (HandleAllocated())
        Perform(ui::EM_SETPASSWORDCHAR, value, 0);
}

void TTextualEditor::SetReadOnly(bool value)
{
    if (value == FReadOnly)
        return;
    FReadOnly = value;
    if (HandleAllocated())
        Perform(ui::EM_SETREADONLY, value ? 1 : 0, 0);
}

void TTextualEditor::SetShowPreview(bool value)
{
    FShowPreview = value;
    UpdateEditRect();
    Invalidate();
}

void TTextualEditor::GetEditRect(TRect& rect)
{
    // Subclasses override this to take the button's width off, or to make the rectangle empty.
    rect = EditRectFor(GetClientWidth(), GetClientHeight(), GetMargin(), GetVerticalAlignment(), GetTextHeight(),
                       FShowPreview);
}

void TTextualEditor::DrawPreview(const TRect& rect) { CustomPreviewDraw(rect); }

void TTextualEditor::CustomPreviewDraw(const TRect& rect) { OnCustomPreviewDraw(this, rect); }

void TTextualEditor::UpdateEditRect()
{
    if (!HandleAllocated())
        return;
    TRect r;
    GetEditRect(r);
    // EM_SETRECTNP sets the formatting rectangle without redrawing; callers that need a repaint
    // call Invalidate themselves.
    Perform(ui::EM_SETRECTNP, 0, reinterpret_cast<std::intptr_t>(&r));
}

void TTextualEditor::Selection(int& start, int& end) const
{
    start = end = 0;
    if (!HandleAllocated())
        return;
    ui::DWORD s = 0;
    ui::DWORD e = 0;
    // Perform is not const, hence the cast. The positions come back in UTF-16 units of the text
    // the window shows.
    const_cast<TTextualEditor*>(this)->Perform(ui::EM_GETSEL, reinterpret_cast<std::uintptr_t>(&s),
                                               reinterpret_cast<std::intptr_t>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}

int TTextualEditor::GetSelStart() const
{
    int start = 0;
    int end = 0;
    Selection(start, end);
    return start;
}

int TTextualEditor::GetSelLength() const
{
    int start = 0;
    int end = 0;
    Selection(start, end);
    return end - start;
}

void TTextualEditor::SetSelStart(int pos)
{
    if (HandleAllocated())
        Perform(ui::EM_SETSEL, static_cast<std::uintptr_t>(pos), pos);
}

std::string TTextualEditor::GetSelText() const
{
    int start = 0;
    int end = 0;
    Selection(start, end);
    if (end <= start)
        return std::string();
    // Positions count UTF-16 units of the line the window shows, where a CR LF pair is one blank; in the
    // text the pair takes two.
    const std::u16string text = Utf8ToUtf16(GetText());
    // Maps a position in the one-line form to an index in the full text, stepping over both units
    // of a CR LF pair. With "a\r\nb", shown position 2 maps to index 3 and 3 maps to 4, so a 2..3
    // selection gives "b".
    const auto at = [&text](int shown) {
        std::size_t i = 0;
        for (; i < text.size() && shown > 0; ++i, --shown)
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        return i;
    };
    const std::size_t from = at(start);
    // When no program text is held, GetText is the shown line itself, and the mapping leaves
    // positions unchanged.
    return Utf16ToUtf8(text.substr(from, at(end) - from));
}

int TTextualEditor::GetTextHeight() const
{
    TCanvas* canvas = GetCanvas();
    // The canvas works without a window, using the screen's DC, so the height of the editor's font
    // can be measured before creation.
    canvas->SetFont(GetFont());
    ui::TEXTMETRIC metrics;
    ui::GetTextMetrics(canvas->GetHandle(), &metrics);
    return metrics.tmHeight;
}

void TTextualEditor::SetAsString(const std::string& value) { SetText(value); }

void TTextualEditor::SelectAll()
{
    if (HandleAllocated())
        Perform(ui::EM_SETSEL, 0, -1);
}

void TTextualEditor::MoveCaretToEnd()
{
    TCellEditor::MoveCaretToEnd();
    // The caret goes after the last UTF-16 unit, the unit EM_SETSEL counts in.
    SetSelStart(static_cast<int>(Utf8ToUtf16(GetText()).size()));
}

void TTextualEditor::Clear() { SetText(std::string()); }

void TTextualEditor::PaintValue() { TCellEditor::PaintValue(); }

void TTextualEditor::Dispatch(TMessage& message) { TCellEditor::Dispatch(message); }

void TTextualEditor::CNCommand(TMessage& message)
{
    TCellEditor::CNCommand(message);
    // EN_CHANGE comes from an edit the user makes in the window. From then on the window's line is
    // the value, so the multi-line program text is dropped.
    if (ui::HIWORD(static_cast<ui::DWORD>(message.WParam)) == ui::EN_CHANGE && !FCreating) {
        FProgramText.clear();  // the user's line is the text now
        Change();
    }
}

void TTextualEditor::CMTextChanged(TMessage& message)
{
    TCellEditor::CMTextChanged(message);
    // Program changes to the text raise Change unless the change lock is held; the repaint keeps
    // self-painted values up to date.
    if (!GetChangeLock()) {
        Change();
        Invalidate();
    }
}

void TTextualEditor::CMFontChanged(TMessage& message)
{
    TCellEditor::CMFontChanged(message);
    // A new font changes the text height, and the edit rect depends on it.
    UpdateEditRect();
}

void TTextualEditor::WMSize(TMessage& message)
{
    TCellEditor::WMSize(message);
    // Recomputes the edit rect for the new client size.
    UpdateEditRect();
}

void TTextualEditor::WMLButtonDown(TMessage& message)
{
    TCellEditor::WMLButtonDown(message);
    // A click in the selection strip selects the whole text.
    if (InSelectStrip(ui::GET_X_LPARAM(message.LParam)))
        SelectAll();
}

void TTextualEditor::MouseMove(TShiftState shift, int x, int y)
{
    TCellEditor::MouseMove(shift, x, y);
    SetCursor(InSelectStrip(x) ? crReversedArrow : crDefault);
}

void TTextualEditor::DoEnter()
{
    TCellEditor::DoEnter();
    if (FAutoSelect)
        SelectAll();
}

void TTextualEditor::KeyPress(char32_t& key)
{
    TCellEditor::KeyPress(key);
    // Enter is swallowed so the multiline window never gets a line break typed into it.
    if (key == U'\r')
        key = 0;
}

void TTextualEditor::PaintOver()
{
    TCellEditor::PaintOver();
    if (!FShowPreview)
        return;
    TCanvas* canvas = GetCanvas();
    const TRect client = GetClientRect();
    // The preview box is 20 pixels wide, inset one pixel from the client, framed in black.
    // DrawPreview gets the inside of that frame.
    TRect box{client.left + 1, client.top + 1, client.left + 21, client.bottom - 1};
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(clBlack);
    canvas->FrameRect(box);
    ui::InflateRect(&box, -1, -1);
    DrawPreview(box);
}

std::string TTextualEditor::GetTextValue() const
{
    std::string shown = TCellEditor::GetTextValue();
    // The window keeps one line; while it still shows the program's text, that text is the value.
    if (!FProgramText.empty() && HandleAllocated() && shown == OneLine(FProgramText))
        return FProgramText;
    return shown;
}

void TTextualEditor::SetTextValue(const std::string& value)
{
    const bool breaks = value.find_first_of("\r\n") != std::string::npos;
    // Only a value with breaks is kept aside. Without a window the base keeps the whole value,
    // which GetTextValue then returns as it is.
    FProgramText = breaks ? value : std::string();
    TCellEditor::SetTextValue(HandleAllocated() && breaks ? OneLine(value) : value);
}

// ---- Buttons ----------------------------------------------------------------------------------------------

namespace CellEditors {

TSmallButton::TSmallButton(TComponent* owner) : TCustomControl(owner)
{
    // csOpaque: Paint covers the whole client, so the background is not erased first.
    SetControlStyle(GetControlStyle().Include(csOpaque));  // its background is never erased
}

TSmallButton::~TSmallButton() = default;

void TSmallButton::SetPressed(bool value)
{
    if (value == FPressed)
        return;
    FPressed = value;
    Invalidate();
}

void TSmallButton::SetHot(bool value)
{
    if (value == FHot)
        return;
    FHot = value;
    Invalidate();
}

void TSmallButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    // Focuses the editor before the press is reported, so keys go to the editor while its popup is
    // open.
    if (FEditor != nullptr && FEditor->GetVisible() && FEditor->CanFocus() && !FEditor->Focused())
        FEditor->SetFocus();
    FPressed = true;
    Invalidate();
    // OnPress reaches TCustomButtonCellEditor::ButtonPressed, which for popup editors drops the
    // list down.
    OnPress(this);
}

void TSmallButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseUp(button, shift, x, y);
    // A release with no matching press, such as after PopupClosed has cleared FPressed, raises no
    // OnRelease and so no ButtonClick.
    if (!FPressed)
        return;
    FPressed = false;
    Invalidate();
    OnRelease(this);
}

void TSmallButton::CMMouseEnter(TMessage& message)
{
    TCustomControl::CMMouseEnter(message);
    // Buttons do not light up in the designer.
    if (!GetComponentState().Contains(csDesigning))
        SetHot(true);
}

void TSmallButton::CMMouseLeave(TMessage& message)
{
    TCustomControl::CMMouseLeave(message);
    SetHot(false);
}

}  // namespace CellEditors

TExecuteButton::TExecuteButton(TComponent* owner) : TSmallButton(owner) { SetWidth(21); }

void TExecuteButton::Paint()
{
    TCanvas* canvas = GetCanvas();
    TRect client = GetClientRect();
    if (ThemesEnabled()) {
        canvas->GetBrush()->SetColor(GetColor());
        canvas->FillRect(client);
        TRect grown = client;
        // The themed button face is drawn one pixel larger on each side, so its outer frame falls
        // outside the client and only the face shows.
        ui::InflateRect(&grown, 1, 1);
        DrawThemedBackground(GetHandle(), canvas->GetHandle(), grown, ThemeState(), 1, "button");
    } else if (GetPressed()) {
        canvas->GetBrush()->SetColor(clBtnFace);
        canvas->GetPen()->SetColor(clBtnShadow);
        // Classic pressed look: a flat button-face rectangle with a shadow outline.
        canvas->Rectangle(client);
    } else {
        ui::DrawFrameControl(canvas->GetHandle(), &client, ui::DFC_BUTTON, ui::DFCS_BUTTONPUSH | ui::DFCS_ADJUSTRECT);
    }
    if (FGlyph != nullptr && !FGlyph->GetEmpty()) {
        // Centres the glyph: a width of 21 and a glyph 16 wide give x = 10 - 8 = 2.
        const int x = GetWidth() / 2 - FGlyph->GetWidth() / 2;
        const int y = GetHeight() / 2 - FGlyph->GetHeight() / 2;
        // A transparent glyph goes through the canvas's Draw, which honours transparency; any
        // other glyph is copied whole.
        if (FGlyph->GetTransparent())
            canvas->Draw(x, y, FGlyph);
        else
            TDrawProvider::DrawBitmap(canvas, x, y, FGlyph);
    }
}

TDropDownButton::TDropDownButton(TComponent* owner) : TSmallButton(owner) { SetWidth(16); }

void TDropDownButton::Paint()
{
    TCanvas* canvas = GetCanvas();
    TRect client = GetClientRect();
    if (ThemesEnabled()) {
        DrawThemedBackground(GetHandle(), canvas->GetHandle(), client, ThemeState(), 1, "combobox");
        return;
    }
    // Classic look: the scroll-bar combo arrow, drawn sunken while pressed.
    ui::DrawFrameControl(canvas->GetHandle(), &client, ui::DFC_SCROLL,
                         ui::DFCS_SCROLLCOMBOBOX | ui::DFCS_ADJUSTRECT | (GetPressed() ? ui::DFCS_PUSHED : 0));
}

// ---- TCustomButtonCellEditor ------------------------------------------------------------------------------

TCustomButtonCellEditor::TCustomButtonCellEditor(TComponent* owner) : TTextualEditor(owner) {}

TCustomButtonCellEditor::~TCustomButtonCellEditor() = default;

CellEditors::TSmallButton* TCustomButtonCellEditor::GetButton()
{
    if (FButton == nullptr) {
        // The button class comes from the virtual GetButtonClass, so each subclass picks its own
        // kind of button; the editor owns it and is its parent.
        FButton = static_cast<CellEditors::TSmallButton*>(GetButtonClass().Create(this));
        FButton->SetEditor(this);
        // Stays hidden until PlaceButton gives it its bounds on a size change.
        FButton->SetVisible(false);  // until the editor's size places it
        FButton->SetParent(this);
        FButton->OnPress = TNotifyEvent(this, &TCustomButtonCellEditor::ButtonPressed);
        FButton->OnRelease = TNotifyEvent(this, &TCustomButtonCellEditor::ButtonReleased);
    }
    return FButton;
}

TPopupView* TCustomButtonCellEditor::GetPopup()
{
    if (FPopup == nullptr) {
        // Created on first use from GetPopupClass; its close and select events return to this
        // editor.
        FPopup = GetPopupClass().Create(this);
        FPopup->OnClose = TNotifyEvent(this, &TCustomButtonCellEditor::PopupClosed);
        FPopup->OnSelect = TSelectEvent(this, &TCustomButtonCellEditor::PopupSelected);
    }
    return FPopup;
}

TSmallButtonClass TCustomButtonCellEditor::GetButtonClass() const { return TSmallButtonClass::Of<TExecuteButton>(); }

TPopupViewClass TCustomButtonCellEditor::GetPopupClass() const { return TPopupViewClass::Of<TPopupView>(); }

void TCustomButtonCellEditor::PreparePopup(TPoint&) {}

void TCustomButtonCellEditor::PopupSelected(TObject*, const std::string& value)
{
    // Closes the popup, takes the chosen value as the text, and puts the button back to its
    // resting look.
    GetPopup()->ClosePopup();
    SetText(value);
    GetButton()->SetHot(false);
    GetButton()->SetPressed(false);
}

void TCustomButtonCellEditor::GetEditRect(TRect& rect)
{
    TTextualEditor::GetEditRect(rect);
    // Keeps the text clear of the button; this call creates the button if it does not exist yet.
    rect.right -= GetButton()->GetWidth();
}

void TCustomButtonCellEditor::MoveCaretToEnd()
{
    TTextualEditor::MoveCaretToEnd();
    GetButton()->Invalidate();
}

void TCustomButtonCellEditor::CreateWnd()
{
    (void)GetButton();
    TTextualEditor::CreateWnd();
    UpdateEditRect();
}

void TCustomButtonCellEditor::PlaceButton()
{
    CellEditors::TSmallButton* button = GetButton();
    const int width = button->GetWidth();
    // The button sits at the client's right edge at full height: a client 117 wide and a 16-pixel
    // button give a left of 101.
    button->SetBounds(GetClientWidth() - width, 0, width, GetClientHeight());
    button->Show();
    button->Invalidate();
}

void TCustomButtonCellEditor::WMSize(TMessage& message)
{
    TTextualEditor::WMSize(message);
    Invalidate();
    PlaceButton();
}

void TCustomButtonCellEditor::WMWindowPosChanged(TMessage& message)
{
    TTextualEditor::WMWindowPosChanged(message);
    Invalidate();
    // A new frame (a border style) changes the client without a size message.
    if (HandleAllocated())
        PlaceButton();
}

void TCustomButtonCellEditor::CMMouseEnter(TMessage& message)
{
    TTextualEditor::CMMouseEnter(message);
    // Hovering the editor lights its button too; no button is made just for this.
    if (FButton != nullptr)
        FButton->SetHot(true);
}

void TCustomButtonCellEditor::CMMouseLeave(TMessage& message)
{
    TTextualEditor::CMMouseLeave(message);
    if (FButton != nullptr)
        FButton->SetHot(false);
}

// A press runs ButtonPress and a release runs ButtonClick, so popups open on the press and plain
// buttons act on the release.
void TCustomButtonCellEditor::ButtonClick() { OnButtonClick(this); }

void TCustomButtonCellEditor::ButtonPress() {}

void TCustomButtonCellEditor::ButtonPressed(TObject*) { ButtonPress(); }

void TCustomButtonCellEditor::ButtonReleased(TObject*) { ButtonClick(); }

void TCustomButtonCellEditor::PopupClosed(TObject*)
{
    // Brings the button up again when the popup closes without a choice.
    if (FButton != nullptr)
        FButton->SetPressed(false);
}

// ---- TPopupEditor -----------------------------------------------------------------------------------------

TPopupEditor::TPopupEditor(TComponent* owner) : TCustomButtonCellEditor(owner) {}

TPopupEditor::~TPopupEditor() = default;

void TPopupEditor::SetStyle(TDropDownStyle value)
{
    FStyle = value;
    // A drop-down list is read-only with an arrow cursor. Its edit rect becomes empty and
    // NativePaint turns false, so PaintValue draws the text instead of the window.
    const bool list = value == dsDropDownList;
    SetReadOnly(list);
    SetCursor(list ? crArrow : crDefault);
    UpdateEditRect();
}

TSmallButtonClass TPopupEditor::GetButtonClass() const { return TSmallButtonClass::Of<TDropDownButton>(); }

bool TPopupEditor::NativePaint() const { return FStyle != dsDropDownList; }

void TPopupEditor::GetEditRect(TRect& rect)
{
    if (FStyle == dsDropDownList) {
        // An empty formatting rectangle hides the native text of a drop-down list.
        rect = TRect{};
        return;
    }
    TCustomButtonCellEditor::GetEditRect(rect);
}

void TPopupEditor::SelectAll()
{
    // Only the editable drop-down style selects text; every other style does nothing.
    if (FStyle == dsDropDown)
        TCustomButtonCellEditor::SelectAll();
}

void TPopupEditor::PopupSelected(TObject* sender, const std::string& value)
{
    // PopupClose runs first, so the combo editor takes the list's item index before the base
    // closes the popup and sets the text.
    PopupClose();
    TCustomButtonCellEditor::PopupSelected(sender, value);
}

void TPopupEditor::PopupClose() { OnPopupClose(this); }

void TPopupEditor::ButtonPress() { DropDown(); }

void TPopupEditor::DropDown()
{
    // The popup opens just below the client, one pixel left so it lines up with the border. It
    // gets the editor's font, width and text, and PreparePopup may still move the point or resize
    // the popup.
    TPoint p = ClientToScreen(TPoint{-1, GetClientHeight()});
    TPopupView* popup = GetPopup();
    popup->SetFont(GetFont());
    popup->SetWidth(GetWidth());
    popup->SetText(GetText());
    PreparePopup(p);
    popup->Popup(p.x, p.y);
}

void TPopupEditor::PaintValue()
{
    TCustomButtonCellEditor::PaintValue();
    if (FStyle != dsDropDownList)
        return;
    TCanvas* canvas = GetCanvas();
    TRect r{0, 0, GetClientWidth() - GetButton()->GetWidth(), GetClientHeight()};
    canvas->SetFont(GetFont());
    // The outline uses the highlight colour when the editor is embedded and the background colour
    // otherwise.
    canvas->GetPen()->SetColor(GetEmbedded() ? clHighlight : GetColor());
    canvas->GetBrush()->SetStyle(bsSolid);
    if (Focused()) {
        canvas->GetBrush()->SetColor(clHighlight);
        canvas->GetFont()->SetColor(clHighlightText);
        canvas->Rectangle(r);
        // The focus rectangle is drawn only when it is not hidden and the editor is not embedded.
        if (!FHideFocus && !GetEmbedded()) {
            TRect focus = r;
            ui::InflateRect(&focus, -1, -1);
            TGraphicsProvider::DrawFocusRect(canvas, focus, false);
        }
    } else {
        canvas->GetBrush()->SetColor(GetColor());
        canvas->FillRect(r);
    }
    TRect text = r;
    ui::InflateRect(&text, -GetMargin(), -GetMargin());
    // With a preview the text starts at 29, past the 20-pixel box and its inset; without one it
    // starts at 2.
    text.left += GetShowPreview() ? 29 : 2;
    TGraphicsProvider::DrawTextEx(canvas, text, GetAlignment(), GetVerticalAlignment(), false, GetText());
}

void TPopupEditor::MouseMove(TShiftState shift, int x, int y)
{
    TCustomButtonCellEditor::MouseMove(shift, x, y);
    SetCursor(FStyle == dsDropDownList ? crArrow : crDefault);
}

void TPopupEditor::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomButtonCellEditor::MouseDown(button, shift, x, y);
    if (FStyle != dsDropDownList)
        return;
    // In list style a click anywhere drops the list down and shows the button as pressed.
    DropDown();
    GetButton()->SetPressed(true);
}

void TPopupEditor::KeyPress(char32_t& key)
{
    TCustomButtonCellEditor::KeyPress(key);
    if (key == ui::VK_ESCAPE)
        GetPopup()->ClosePopup();
}

void TPopupEditor::CMVisibleChanged(TMessage& message)
{
    TCustomButtonCellEditor::CMVisibleChanged(message);
    // Hiding or showing the editor closes an open popup; HasPopup keeps one from being made just
    // to close it.
    if (HasPopup() && !GetPopup()->GetClosed())
        GetPopup()->ClosePopup();
}

// ---- TComboBoxEditor --------------------------------------------------------------------------------------

TComboBoxEditor::TComboBoxEditor(TComponent* owner) : TPopupEditor(owner), FItems(std::make_unique<TStringList>()) {}

TComboBoxEditor::~TComboBoxEditor() = default;

void TComboBoxEditor::SetItems(const TStrings& value) { FItems->Assign(value); }

void TComboBoxEditor::SetItemIndex(int value)
{
    FItemIndex = value;
    // An index out of range, such as -1, is stored but leaves the text as it is.
    if (value >= 0 && value < FItems->GetCount())
        SetText(FItems->Get(value));
}

void TComboBoxEditor::SetImages(TCustomImageList* value) { FImages = value; }

TPopupViewClass TComboBoxEditor::GetPopupClass() const { return TPopupViewClass::Of<TPopupList>(); }

void TComboBoxEditor::SetStyle(TDropDownStyle value)
{
    TPopupEditor::SetStyle(value);
    if (value == dsDropDownList)
        SetItemIndex(FItemIndex);
}

void TComboBoxEditor::PreparePopup(TPoint& point)
{
    TPopupEditor::PreparePopup(point);
    auto* list = static_cast<TPopupList*>(GetPopup());
    list->SetItems(FItems.get());
    list->SetImages(FImages);
    list->SetShowImages(FImages != nullptr);
    list->SetItemHeight(FItemHeight);
    list->SetItemIndex(FItemIndex);
    list->SetWidth(GetWidth());
    // The list is sized to show at most FDropDownCount items, using the height the list reports
    // back. For example, 8 rows of 20 items at 16 pixels give 128.
    list->SetClientHeight(std::min(FDropDownCount, FItems->GetCount()) * list->GetItemHeight());
}

void TComboBoxEditor::DrawPreview(const TRect& rect)
{
    TPopupEditor::DrawPreview(rect);
    if (FImages == nullptr)
        return;
    // Centres the image across the preview box. The vertical position follows the editor's
    // alignment over the whole client, not the box.
    const int x = rect.left + (rect.right - rect.left) / 2 - FImages->GetWidth() / 2;
    int y = 0;
    switch (GetVerticalAlignment()) {
    case vaTop: y = 0; break;
    case vaMiddle: y = GetClientHeight() / 2 - FImages->GetHeight() / 2; break;
    case vaBottom: y = GetClientHeight() - FImages->GetHeight(); break;
    }
    // Draws only when the item index has an image.
    if (FItemIndex >= 0 && FItemIndex < FImages->GetCount())
        FImages->Draw(GetCanvas(), x, y, FItemIndex);
}

void TComboBoxEditor::PopupClose()
{
    // Takes the index the user left highlighted in the list.
    FItemIndex = static_cast<TPopupList*>(GetPopup())->GetItemIndex();
    TPopupEditor::PopupClose();
}

void TComboBoxEditor::Step(int delta)
{
    const int next = FItemIndex + delta;
    // Moves that would pass either end are ignored; the index does not wrap.
    if (next >= 0 && next < FItems->GetCount())
        SetItemIndex(next);
}

void TComboBoxEditor::KeyDown(std::uint16_t& key, TShiftState shift)
{
    TPopupEditor::KeyDown(key, shift);
    // An embedded editor does not step on arrow keys.
    if (GetEmbedded())
        return;
    if (key == ui::VK_DOWN)
        Step(1);
    else if (key == ui::VK_UP)
        Step(-1);
}

bool TComboBoxEditor::DoMouseWheelDown(TShiftState, ui::POINT)
{
    // Wheel down steps to the next item, wheel up to the previous; both report the wheel as
    // handled.
    Step(1);
    return true;
}

bool TComboBoxEditor::DoMouseWheelUp(TShiftState, ui::POINT)
{
    Step(-1);
    return true;
}

// ---- TFontEditor ------------------------------------------------------------------------------------------

TFontEditor::TFontEditor(TComponent* owner) : TComboBoxEditor(owner) { SetItems(*Screen()->GetFonts()); }

TPopupViewClass TFontEditor::GetPopupClass() const { return TPopupViewClass::Of<TFontPopup>(); }

void TFontEditor::PreparePopup(TPoint& point)
{
    TComboBoxEditor::PreparePopup(point);
    // Hands the list the editor's own item list.
    static_cast<TPopupList*>(GetPopup())->SetItems(GetItems());
}

void TFontEditor::DrawPreview(const TRect& rect)
{
    TComboBoxEditor::DrawPreview(rect);
    TDisplayProvider::DrawFontSample(GetCanvas(), rect, GetText());
    // The canvas goes back to the editor's font after the sample, so later drawing on it uses that
    // font.
    GetCanvas()->SetFont(GetFont());
}

// ---- TDatePickerEditor ------------------------------------------------------------------------------------

TDatePickerEditor::TDatePickerEditor(TComponent* owner)
    : TPopupEditor(owner), FMonthNames(std::make_unique<TStringList>())
{
    // Starts on today's date; the qualified call names this class's SetDate.
    TDatePickerEditor::SetDate(Date());
}

TDatePickerEditor::~TDatePickerEditor() = default;

TDateTime TDatePickerEditor::GetDate() const
{
    const std::string text = GetText();
    // Empty text and "0" both mean today.
    if (text.empty() || text == "0")
        return Date();
    return StrToDate(text);
}

void TDatePickerEditor::SetDate(TDateTime value) { SetText(DateToStr(value)); }

void TDatePickerEditor::SetMonthNames(const TStrings& value) { FMonthNames->Assign(value); }

TPopupViewClass TDatePickerEditor::GetPopupClass() const { return TPopupViewClass::Of<TDatePopup>(); }

void TDatePickerEditor::PreparePopup(TPoint& point)
{
    TPopupEditor::PreparePopup(point);
    auto* popup = static_cast<TDatePopup*>(GetPopup());
    // Text that is no date opens the calendar on today rather than failing with the button held down.
    popup->SetDate(PickerDate(GetText(), Date()));
    popup->SetBounds(popup->GetLeft(), popup->GetTop(), 151, 163);
    // Month names go to the popup only when some were given; otherwise it gets null.
    popup->SetMonthNames(FMonthNames->GetCount() > 0 ? FMonthNames.get() : nullptr);
}

// ---- TColorPickerEditor -----------------------------------------------------------------------------------

TColorPickerEditor::TColorPickerEditor(TComponent* owner) : TPopupEditor(owner) { SetShowPreview(true); }

TColor TColorPickerEditor::GetSelectedColor() const
{
    const std::string text = GetText();
    // Empty text means no colour; otherwise the text is read as a web colour or as a colour name,
    // by FWebColorFormat.
    if (text.empty())
        return clNone;
    return FWebColorFormat ? WebColorToColor(text) : StringToColor(text);
}

void TColorPickerEditor::SetSelectedColor(TColor value)
{
    // clNone is written as empty text, the same empty text GetSelectedColor reads back as clNone.
    if (value == clNone)
        SetText(std::string());
    else
        SetText(FWebColorFormat ? ColorToWebColor(value) : ColorToString(value));
    Invalidate();
}

TPopupViewClass TColorPickerEditor::GetPopupClass() const { return TPopupViewClass::Of<TColorPopup>(); }

void TColorPickerEditor::PreparePopup(TPoint& point)
{
    TPopupEditor::PreparePopup(point);
    auto* popup = static_cast<TColorPopup*>(GetPopup());
    popup->SetBounds(popup->GetLeft(), popup->GetTop(), 213, 151);
    popup->SetFont(GetFont());
    // The popup gets the colour parsed from the text and the editor's text format.
    popup->SetSelectedColor(PickerColor(GetText(), FWebColorFormat));
    popup->SetWebColorFormat(FWebColorFormat);
}

void TColorPickerEditor::DrawPreview(const TRect& rect)
{
    TPopupEditor::DrawPreview(rect);
    TCanvas* canvas = GetCanvas();
    // Painting never raises: text that is no colour shows as none.
    const TColor color = PickerColor(GetText(), FWebColorFormat);
    canvas->GetBrush()->SetStyle(bsSolid);
    if (color == clNone) {
        canvas->GetBrush()->SetColor(clWhite);
        canvas->FillRect(rect);
        canvas->GetPen()->SetColor(clRed);
        canvas->MoveTo(rect.left, rect.top);
        canvas->LineTo(rect.right, rect.bottom);
        // Draws a red cross over white for no colour. The second stroke is offset by one pixel
        // because LineTo leaves out its end point and rect.bottom lies outside the box.
        canvas->MoveTo(rect.left, rect.bottom - 1);
        canvas->LineTo(rect.right, rect.top - 1);
    } else {
        canvas->GetBrush()->SetColor(color);
        canvas->FillRect(rect);
    }
}

// ---- TButtonEditor ----------------------------------------------------------------------------------------

TButtonEditor::TButtonEditor(TComponent* owner) : TCustomButtonCellEditor(owner), FGlyph(std::make_unique<TBitmap>())
{
    // The editor owns the glyph and the button only points to it. The cast skips buttons of other
    // classes.
    if (auto* button = dynamic_cast<TExecuteButton*>(GetButton()))
        button->SetGlyph(FGlyph.get());
}

TButtonEditor::~TButtonEditor()
{
    // FGlyph is destroyed before the base destructor runs, so the button's pointer to it is
    // cleared first.
    if (auto* button = dynamic_cast<TExecuteButton*>(GetButton()))
        button->SetGlyph(nullptr);
}

void TButtonEditor::SetGlyph(const TBitmap* value)
{
    // A null value gets a new empty bitmap, so FGlyph is never null. The button is pointed at it
    // again because the object may have been replaced.
    if (value != nullptr)
        FGlyph->Assign(value);
    else
        FGlyph = std::make_unique<TBitmap>();
    if (auto* button = dynamic_cast<TExecuteButton*>(GetButton()))
        button->SetGlyph(FGlyph.get());
    GlyphChanged();
}

void TButtonEditor::SetTransparentColor(TColor value)
{
    FTransparentColor = value;
    GlyphChanged();
}

void TButtonEditor::GlyphChanged()
{
    // An empty glyph leaves the button as it is.
    if (FGlyph->GetEmpty())
        return;
    // clNone: the glyph blends by its alpha; a colour is left out where it stands.
    if (FTransparentColor != clNone)
        FGlyph->SetTransparentColor(FTransparentColor);
    FGlyph->SetTransparent(FTransparentColor != clNone);
    GetButton()->Invalidate();
}

// ---- TImagePathEditor -------------------------------------------------------------------------------------

TImagePathEditor::TImagePathEditor(TComponent* owner) : TButtonEditor(owner), FDialog(new TOpenPictureDialog(this)) {}

void TImagePathEditor::ButtonClick()
{
    TButtonEditor::ButtonClick();
    // OnButtonClick runs first, then the dialog opens; only a confirmed choice replaces the text
    // with the file name.
    if (FDialog->Execute())
        SetText(FDialog->FileName);
}

}  // namespace ovrel::inspector
