/*
 * Implements numeric edit boxes and their spin buttons. TNumericEditor treats its text as the
 * value: GetValue parses the text with ReadNumber under the rules that Rules() builds from its
 * fields, and DisplayValue writes text with NumberText, so setters that change how text looks read
 * the value first and show it again afterwards. Typed keys and pastes are passed through
 * FilterNumberKey and PasteNumber. TSpinButtons turns a press into OnSpin calls: one at once,
 * then, after a 400 ms delay, one every 20 ms until release, loss of capture or Stop. TSpinEditor
 * places the buttons at its right edge and maps them, the arrow keys and the mouse wheel to steps
 * of FIncrement.
 */
#include "inspector/NumericEditors.h"

#include "inspector/VisualStyleDrawing.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SysTables.h"
#include "platform/ui/Window.h"
#include "toolkit/Clipbrd.h"
#include "toolkit/SysUtils.h"

#include <cmath>

using namespace ovrel::toolkit;

namespace ovrel::inspector {

// ---- TNumericEditor ---------------------------------------------------------------------------------------

TNumericEditor::TNumericEditor(TComponent* owner) : TTextualEditor(owner)
{
    SetControlStyle(GetControlStyle().Exclude(csSetCaption));
    // The editor starts out showing 0 formatted by the current rules.
    DisplayValue(0);
}

// The rules are a fresh snapshot on each call, and the decimal separator is read from the global
// format settings each time.
TNumberRules TNumericEditor::Rules() const
{
    TNumberRules rules;
    rules.Max = FMax;
    rules.Min = FMin;
    rules.NullText = FNullText;
    rules.Options = FOptions;
    rules.Precision = FPrecision;
    rules.TextAfter = FTextAfter;
    rules.DecimalSeparator = FormatSettings().DecimalSeparator;
    return rules;
}

double TNumericEditor::GetValue() const { return ReadNumber(GetText(), Rules()); }

// A value of 0 is shown as NullText when NullText is not empty.
void TNumericEditor::DisplayValue(double x) { SetText(NumberText(x, Rules())); }

void TNumericEditor::SetNullText(const std::string& value)
{
    FNullText = value;
    // The shown value is reset to 0, so whatever was typed is replaced, by the new NullText if it
    // is not empty.
    DisplayValue(0);
}

void TNumericEditor::SetPrecision(int value)
{
    // The value is read under the old precision before the change, so it survives the reformat.
    const double current = GetValue();
    FPrecision = value;
    DisplayValue(current);
}

void TNumericEditor::SetTextAfter(const std::string& value)
{
    // Read with the old unit, shown with the new one.
    const double current = GetValue();
    FTextAfter = value;
    // With eoAllowAll the text is left exactly as typed.
    if (!FOptions.Contains(eoAllowAll))
        DisplayValue(current);
}

double TNumericEditor::GetAsFloat() const { return GetValue(); }

void TNumericEditor::SetAsFloat(double value)
{
    // The base setter runs first, then the text is overwritten with the formatted value.
    TTextualEditor::SetAsFloat(value);
    DisplayValue(value);
}

void TNumericEditor::Assign(const TPersistent* source)
{
    if (const auto* other = dynamic_cast<const TNumericEditor*>(source)) {
        // The range is copied directly. The value is read from the source before SetNullText,
        // which shows 0 in between, and it is set last so that it is formatted under the copied
        // null text, options and precision.
        FMax = other->FMax;
        FMin = other->FMin;
        const double value = other->GetValue();
        SetNullText(other->FNullText);
        SetOptions(other->FOptions);
        SetPrecision(other->FPrecision);
        SetValue(value);
        return;
    }
    TTextualEditor::Assign(source);
}

void TNumericEditor::CreateWnd()
{
    // The value is read from the old window's text before the base recreates the window, and it is
    // shown again in the new one.
    const double value = GetValue();
    TTextualEditor::CreateWnd();
    DisplayValue(value);
}

void TNumericEditor::Dispatch(TMessage& message)
{
    // The paste is handled here and not passed to the base, so the window's own paste never runs.
    if (message.Msg == ui::WM_PASTE) {
        WMPaste(message);
        return;
    }
    TTextualEditor::Dispatch(message);
}

void TNumericEditor::KeyPress(char32_t& key)
{
    // FilterNumberKey returns 0 to refuse a key, or the key to accept it.
    const char32_t taken = FilterNumberKey(key, GetText(), GetSelStart(), GetSelLength(), Rules());
    if (taken == 0) {
        key = 0;  // refused keys reach no handler
        return;
    }
    key = taken;
    TTextualEditor::KeyPress(key);
}

void TNumericEditor::WMPaste(TMessage& message)
{
    // The result is 0 whether or not anything is pasted.
    message.Result = 0;
    // The paste is written by program, past the window's own read-only check.
    if (GetReadOnly())
        return;
    const int start = GetSelStart();
    // Without a text format the clipboard counts as empty. PasteNumber then only removes the
    // selection, and it does the same for clipboard text that has no digits.
    const std::string clipboard = Clipboard()->HasFormat(CF_TEXT) ? Clipboard()->GetAsText() : std::string();
    const std::string text = PasteNumber(GetText(), start, GetSelLength(), clipboard, Rules());
    // A paste is the user's edit, as typing is.
    SetText(text);
    // The caret is put where the selection began, which is the start of the inserted fragment.
    SetSelStart(start);
}

void TNumericEditor::Reformat()
{
    // Leaving focus turns the text into its canonical form, for example adding the unit or fixed
    // decimals, unless eoAllowAll is set.
    if (!FOptions.Contains(eoAllowAll))
        DisplayValue(GetValue());
}

void TNumericEditor::DoExit()
{
    TTextualEditor::DoExit();
    Invalidate();
    Reformat();
}

// ---- TSpinButtons -----------------------------------------------------------------------------------------

TSpinButtons::TSpinButtons(TComponent* owner)
    : TCustomControl(owner), FDelayTimer(new TTimer(this)), FRepeatTimer(new TTimer(this))
{
    SetControlStyle(GetControlStyle().Include(csOpaque));  // its background is never erased
    FDelayTimer->SetEnabled(false);
    // The first repeat comes 400 ms after the press, and then one every 20 ms.
    FDelayTimer->SetInterval(400);
    FDelayTimer->OnTimer = TNotifyEvent(this, &TSpinButtons::DelayElapsed);
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->SetInterval(20);
    FRepeatTimer->OnTimer = TNotifyEvent(this, &TSpinButtons::RepeatElapsed);
}

TSpinButtons::~TSpinButtons() = default;

TSpinDirections TSpinButtons::HalfAt(int y) const
{
    // The upper half spins up. A y exactly at half the height counts as down: for height 21, y=10
    // is sdDown.
    return y < GetHeight() / 2 ? TSpinDirections{sdUp} : TSpinDirections{sdDown};
}

void TSpinButtons::Stop()
{
    FDelayTimer->SetEnabled(false);
    FRepeatTimer->SetEnabled(false);
    // Repaints only when a half was pressed, so repeated calls stay cheap.
    if (FPressed != TSpinDirections{}) {
        FPressed = TSpinDirections{};
        Invalidate();
    }
}

void TSpinButtons::Spin()
{
    // A step that raises stops the repeat: it would raise again every 20 ms.
    try {
        // Each step reports the current pressed set. An exception from the handler stops both
        // timers before it propagates.
        OnSpin(this, FPressed);
    } catch (...) {
        Stop();
        throw;
    }
}

// A non-empty value steps once at once and arms the delay timer. An empty value turns both timers
// off. The keyboard and the mouse wheel use this.
void TSpinButtons::SetPressed(TSpinDirections value)
{
    FPressed = value;
    if (value != TSpinDirections{}) {
        FDelayTimer->SetEnabled(true);
        Spin();
    } else {
        FDelayTimer->SetEnabled(false);
        FRepeatTimer->SetEnabled(false);
    }
    Invalidate();
}

void TSpinButtons::SetHot(TSpinDirections value)
{
    // No hot tracking at design time, and no repaint when nothing changes.
    if (GetComponentState().Contains(csDesigning) || value == FHot)
        return;
    FHot = value;
    Invalidate();
}

void TSpinButtons::DelayElapsed(TObject*)
{
    // The one-shot delay hands over to the repeat timer.
    FDelayTimer->SetEnabled(false);
    FRepeatTimer->SetEnabled(true);
}

void TSpinButtons::RepeatElapsed(TObject*)
{
    // The repeat stops itself if the press was cleared without stopping the timers.
    if (FPressed == TSpinDirections{}) {
        Stop();
        return;
    }
    Spin();
}

void TSpinButtons::Dispatch(TMessage& message)
{
    // Erasing is skipped because Paint covers the whole client area.
    if (message.Msg == ui::WM_ERASEBKGND) {
        message.Result = 1;
        return;
    }
    TCustomControl::Dispatch(message);
}

void TSpinButtons::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    // Any mouse button presses the half under the cursor. Later moves change only FHot, not
    // FPressed.
    FPressed = HalfAt(y);
    FDelayTimer->SetEnabled(true);
    Invalidate();
    Spin();
}

void TSpinButtons::MouseMove(TShiftState shift, int x, int y)
{
    TCustomControl::MouseMove(shift, x, y);
    SetHot(HalfAt(y));
}

void TSpinButtons::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseUp(button, shift, x, y);
    Stop();
}

void TSpinButtons::CMMouseLeave(TMessage& message)
{
    TCustomControl::CMMouseLeave(message);
    SetHot(TSpinDirections{});
}

void TSpinButtons::WMCaptureChanged(TMessage& message)
{
    TCustomControl::WMCaptureChanged(message);
    // Without the mouse no release comes: the repeat must not run on.
    if (reinterpret_cast<ui::HWND>(message.LParam) != GetHandle())
        Stop();
}

void TSpinButtons::Paint()
{
    TCanvas* canvas = GetCanvas();
    const int w = GetClientWidth();
    const int h = GetClientHeight();
    TRect upper{0, -1, w, h / 2};
    TRect lower{0, h / 2, w, h};
    // Pressed wins over hot: state 3 is pressed, 2 is hot and 1 is normal.
    const auto state = [this](TSpinDirection d) { return FPressed.Contains(d) ? 3 : FHot.Contains(d) ? 2 : 1; };
    if (ThemesEnabled()) {
        DrawThemedBackground(GetHandle(), canvas->GetHandle(), upper, state(sdUp), 1, "spin");
        DrawThemedBackground(GetHandle(), canvas->GetHandle(), lower, state(sdDown), 2, "spin");
        return;
    }
    // Without themes only the pushed state is drawn, and FHot has no visible effect.
    ui::DrawFrameControl(canvas->GetHandle(), &upper, ui::DFC_SCROLL,
                         ui::DFCS_SCROLLUP | ui::DFCS_ADJUSTRECT | (FPressed.Contains(sdUp) ? ui::DFCS_PUSHED : 0));
    ui::DrawFrameControl(canvas->GetHandle(), &lower, ui::DFC_SCROLL,
                         ui::DFCS_SCROLLDOWN | ui::DFCS_ADJUSTRECT | (FPressed.Contains(sdDown) ? ui::DFCS_PUSHED : 0));
}

// ---- TSpinEditor ------------------------------------------------------------------------------------------

TSpinEditor::TSpinEditor(TComponent* owner) : TNumericEditor(owner), FButtons(new TSpinButtons(this))
{
    FButtons->SetParent(this);
    // The buttons are a child window, as wide as a system vertical scroll bar.
    FButtons->SetWidth(ui::GetSystemMetrics(ui::SM_CXVSCROLL));
    FButtons->OnSpin = TSpinEvent(this, &TSpinEditor::Spun);
    // Spin editors show whole numbers unless the precision is changed later.
    SetPrecision(0);
}

void TSpinEditor::Spun(TObject*, TSpinDirections direction) { SpinClick(direction); }

void TSpinEditor::SpinClick(TSpinDirections direction)
{
    const double value = GetValue();
    // A step that would pass the limit is refused, not clamped. A Max of 0 or less means no upper
    // check: with max 10, value 9.5 and increment 1, nothing happens. Going down, with min 0 and
    // value 0.5 the step is also refused.
    if (direction.Contains(sdUp)) {
        if (GetMax() > 0 && value + FIncrement > GetMax())
            return;
        SetValue(value + FIncrement);
    } else if (direction.Contains(sdDown)) {
        if (value - FIncrement >= GetMin())
            SetValue(value - FIncrement);
    }
}

double TSpinEditor::GetAsFloat() const { return GetValue(); }

// RoundToInt rounds to the nearest integer and saturates at the int limits.
int TSpinEditor::GetAsInteger() const { return RoundToInt(GetValue()); }

void TSpinEditor::SetAsFloat(double value) { SetValue(value); }

void TSpinEditor::SetAsInteger(int value) { SetValue(value); }

void TSpinEditor::MoveCaretToEnd()
{
    TNumericEditor::MoveCaretToEnd();
    FButtons->Invalidate();
}

void TSpinEditor::GetEditRect(TRect& rect)
{
    TNumericEditor::GetEditRect(rect);
    // The edit area stops where the buttons begin, so text does not run under them.
    rect.right = GetClientWidth() - FButtons->GetWidth();
}

void TSpinEditor::CreateWnd()
{
    TNumericEditor::CreateWnd();
    PlaceButtons();
    FButtons->Invalidate();
}

void TSpinEditor::PlaceButtons()
{
    // The client width is only meaningful once a window exists.
    if (!HandleAllocated())
        return;
    const int width = ui::GetSystemMetrics(ui::SM_CXVSCROLL);
    // At the new width: the old one would leave the buttons off the edge after it changed.
    const int x = GetClientWidth() - width;
    // With a single border the buttons start 1 pixel down and are 1 pixel shorter than the client
    // height. Otherwise they start at 0 and are 1 pixel taller.
    if (GetBorderStyle() == TBorderStyle::bsSingle)
        FButtons->SetBounds(x, 1, width, GetClientHeight() - 1);
    else
        FButtons->SetBounds(x, 0, width, GetClientHeight() + 1);
    FButtons->Show();
    FButtons->Invalidate();
}

void TSpinEditor::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case ui::WM_KEYDOWN:
        // The base handles the key first. Then Up or Down presses a button, which steps once and
        // starts the repeat while the key is held. Any key-up releases it. Embedded editors skip
        // the buttons.
        TNumericEditor::Dispatch(message);
        if (!GetEmbedded() && message.WParam == ui::VK_UP)
            FButtons->SetPressed(TSpinDirections{sdUp});
        else if (!GetEmbedded() && message.WParam == ui::VK_DOWN)
            FButtons->SetPressed(TSpinDirections{sdDown});
        return;
    case ui::WM_KEYUP:
        TNumericEditor::Dispatch(message);
        if (!GetEmbedded())
            FButtons->SetPressed(TSpinDirections{});
        return;
    default: TNumericEditor::Dispatch(message);
    }
}

void TSpinEditor::WMSize(TMessage& message)
{
    TNumericEditor::WMSize(message);
    PlaceButtons();
}

void TSpinEditor::WMWindowPosChanged(TMessage& message)
{
    TNumericEditor::WMWindowPosChanged(message);
    Invalidate();
    // A new frame (a border style) changes the client without a size message.
    PlaceButtons();
}

void TSpinEditor::CMMouseEnter(TMessage& message)
{
    TNumericEditor::CMMouseEnter(message);
    // Entering the editor marks both halves hot. Moving over the buttons then narrows that to one
    // half.
    FButtons->SetHot(TSpinDirections{sdUp, sdDown});
}

void TSpinEditor::CMMouseLeave(TMessage& message)
{
    TNumericEditor::CMMouseLeave(message);
    FButtons->SetHot(TSpinDirections{});
}

bool TSpinEditor::DoMouseWheelDown(TShiftState shift, ui::POINT mousePos)
{
    TNumericEditor::DoMouseWheelDown(shift, mousePos);
    // Pressing and releasing at once gives exactly one step and leaves no timer running.
    FButtons->SetPressed(TSpinDirections{sdDown});
    FButtons->SetPressed(TSpinDirections{});
    return true;
}

bool TSpinEditor::DoMouseWheelUp(TShiftState shift, ui::POINT mousePos)
{
    TNumericEditor::DoMouseWheelUp(shift, mousePos);
    FButtons->SetPressed(TSpinDirections{sdUp});
    FButtons->SetPressed(TSpinDirections{});
    return true;
}

void TSpinEditor::DoExit()
{
    // The repeat is stopped before the base exit reformats the text.
    FButtons->Stop();
    TNumericEditor::DoExit();
}

}  // namespace ovrel::inspector
