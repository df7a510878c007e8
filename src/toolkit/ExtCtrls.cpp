/*
 * Provides four controls and a timer. The label measures its caption with a device context of its
 * own and resizes through CanAutoSize when the caption, font or word wrap changes. The paint box
 * leaves all drawing to its OnPaint handler. The panel paints a fill, a frame and a bevel, and
 * shrinks the client rect its children are aligned in by the same frame width. The speed button
 * tracks whether it is held and whether the pointer is inside from its mouse messages, and
 * repaints only when its pressed look changes; its glyph bitmap is a row of equal cells. The timer
 * owns a hidden window and recreates its system timer each time Enabled or Interval changes.
 */
#include "toolkit/ExtCtrls.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

#include <string_view>

namespace ovrel::toolkit {

using namespace ui;

namespace {

// Measuring must work before the control has a parent window (a caption set right after creation), so it
// uses a screen-compatible DC of its own.
SIZE MeasureText(const TFont& font, std::string_view text, UINT flags, int width)
{
    const MemoryDC dc;
    const SelectedObject selected(dc.Get(), font.GetHandle());
    // The right edge is the wrap width; zero when the text is not wrapped. With DT_CALCRECT,
    // DrawText draws nothing and moves the rect's right and bottom edges to fit the text.
    RECT r{0, 0, width, 0};
    // An empty caption still takes one line, so an emptied label keeps its height.
    DrawText(dc.Get(), text.empty() ? std::string_view(" ") : text, &r, flags | DT_CALCRECT);
    // The size of the fitted rect. For example, text wrapped at 100 pixels into three lines of 13
    // pixels each gives a height of 39.
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// The font, text colour and transparent background mode are set on the canvas handle under the
// SavedDC guard. The caption is drawn over whatever fill Paint laid down, with no box of its own.
void DrawCaption(TCanvas& canvas, const TFont& font, std::string_view text, RECT rect, UINT flags, TColor color)
{
    HDC dc = canvas.GetHandle();
    const SavedDC saved(dc);
    SelectObject(dc, font.GetHandle());
    SetTextColor(dc, ColorToRGB(color));
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, text, &rect, flags);
}

// The brush is left solid and in this colour afterwards, so any caller that frames or fills again
// sets its own brush colour first.
void FillWith(TCanvas& canvas, TColor color, const RECT& rect)
{
    canvas.GetBrush()->SetStyle(bsSolid);
    canvas.GetBrush()->SetColor(color);
    canvas.FillRect(rect);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TLabel

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner)
{
    // Starts at 65x17. With AutoSize on, CanAutoSize refits the height, and the width too when the
    // text is not wrapped.
    SetBounds(0, 0, 65, 17);
    SetAutoSize(true);
}

void TLabel::SetAlignment(TAlignment value)
{
    if (FAlignment == value)
        return;
    FAlignment = value;
    Invalidate();
}

// csOpaque is kept in step with Paint, which fills the background only when the label is not
// transparent.
void TLabel::SetTransparent(bool value)
{
    if (FTransparent == value)
        return;
    FTransparent = value;
    TControlStyle style = GetControlStyle();
    if (value)
        style.Exclude(csOpaque);
    else
        style.Include(csOpaque);
    SetControlStyle(style);
    Invalidate();
}

void TLabel::SetWordWrap(bool value)
{
    if (FWordWrap == value)
        return;
    FWordWrap = value;
    // Wrapping changes the measured size, so the label is resized before it repaints.
    AdjustSize();
    Invalidate();
}

// Measuring and painting share these flags, so the measured size fits the text exactly as it is
// drawn. Left alignment adds no flag. DT_NOPREFIX shows '&' literally.
UINT TLabel::DrawFlags() const
{
    UINT flags = DT_NOPREFIX | DT_EXPANDTABS;
    if (FAlignment == taRightJustify)
        flags |= DT_RIGHT;
    else if (FAlignment == taCenter)
        flags |= DT_CENTER;
    if (FWordWrap)
        flags |= DT_WORDBREAK;
    return flags;
}

// With word wrap, the text is measured at the current width and only the height changes. Without
// it, the text is measured on one line and both the width and the height follow the text. The
// label always accepts the size.
bool TLabel::CanAutoSize(int& newWidth, int& newHeight)
{
    const SIZE size = MeasureText(*GetFont(), GetCaption(), DrawFlags(), FWordWrap ? GetWidth() : 0);
    if (!FWordWrap)
        newWidth = size.cx;
    newHeight = size.cy;
    return true;
}

void TLabel::CMTextChanged(TMessage& message)
{
    // The label is resized before the base handler runs, for both text and font changes.
    AdjustSize();
    TGraphicControl::CMTextChanged(message);
}

void TLabel::CMFontChanged(TMessage& message)
{
    AdjustSize();
    TGraphicControl::CMFontChanged(message);
}

void TLabel::Paint()
{
    TCanvas& canvas = *GetCanvas();
    const RECT rect = GetClientRect();
    if (!FTransparent)
        FillWith(canvas, GetColor(), rect);
    // A disabled label draws its caption in clGrayText rather than in the font's colour.
    DrawCaption(canvas, *GetFont(), GetCaption(), rect, DrawFlags(), GetEnabled() ? GetFont()->GetColor() : clGrayText);
}

// ---------------------------------------------------------------------------------------------------------
// TPaintBox

TPaintBox::TPaintBox(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 105, 105); }

// All the drawing comes from the OnPaint handler, which gets this box as its sender.
void TPaintBox::Paint() { OnPaint(this); }

// ---------------------------------------------------------------------------------------------------------
// TPanel

TPanel::TPanel(TComponent* owner) : TCustomControl(owner)
{
    // The panel accepts child controls and paints its whole rect.
    TControlStyle style = GetControlStyle();
    style.Include(csAcceptsControls);
    style.Include(csOpaque);
    // A panel made in code starts without a caption rather than showing its name.
    style.Exclude(csSetCaption);
    SetControlStyle(style);
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}

// One pixel for a border and one for any bevel, including bvSpace, so the frame is 0 to 2 pixels
// wide. For example, bsSingle with bvRaised gives 2. Paint insets by the same amounts.
int TPanel::FrameWidth() const { return (FBorderStyle != bsNone ? 1 : 0) + (FBevelOuter != bvNone ? 1 : 0); }

void TPanel::FrameChanged()
{
    // Realigning places the children again within the client rect that AdjustClientRect now
    // shrinks by the new frame width.
    Realign();
    Invalidate();
}

void TPanel::SetBevelOuter(TPanelBevel value)
{
    if (FBevelOuter == value)
        return;
    FBevelOuter = value;
    FrameChanged();
}

void TPanel::SetBorderStyle(TFormBorderStyle value)
{
    if (FBorderStyle == value)
        return;
    FBorderStyle = value;
    FrameChanged();
}

void TPanel::AdjustClientRect(RECT& rect)
{
    TCustomControl::AdjustClientRect(rect);
    const int frame = FrameWidth();
    // Children are aligned inside the frame. A 185x41 client with a frame of 2 becomes (2, 2, 183,
    // 39).
    InflateRect(&rect, -frame, -frame);
}

void TPanel::CMTextChanged(TMessage& message)
{
    // Only a panel that already has a window handle is repainted; the base handler runs either
    // way.
    if (HandleAllocated())
        Invalidate();
    TCustomControl::CMTextChanged(message);
}

// The fill comes first, then the border and the bevel, each moving the rect inward. The caption is
// centred in the space that is left.
void TPanel::Paint()
{
    TCanvas& canvas = *GetCanvas();
    RECT rect = GetClientRect();
    FillWith(canvas, GetColor(), rect);
    if (FBorderStyle != bsNone) {
        canvas.GetBrush()->SetColor(clWindowFrame);
        canvas.FrameRect(rect);
        InflateRect(&rect, -1, -1);
    }
    // BF_ADJUST shrinks the rect by the edge that DrawEdge draws. bvSpace draws nothing but insets
    // by the same one pixel, so Paint agrees with FrameWidth.
    if (FBevelOuter == bvRaised || FBevelOuter == bvLowered)
        DrawEdge(canvas.GetHandle(), &rect, FBevelOuter == bvRaised ? BDR_RAISEDOUTER : BDR_SUNKENOUTER,
                 BF_RECT | BF_ADJUST);
    else if (FBevelOuter == bvSpace)
        InflateRect(&rect, -1, -1);
    const std::string caption = GetCaption();
    if (!caption.empty())
        DrawCaption(canvas, *GetFont(), caption, rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                    GetEnabled() ? GetFont()->GetColor() : clGrayText);
}

// ---------------------------------------------------------------------------------------------------------
// TSpeedButton

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner), FGlyph(std::make_unique<TBitmap>())
{
    TControlStyle style = GetControlStyle();
    // Every press is a press: a quick second click must not turn into a double click.
    style.Exclude(csDoubleClicks);
    style.Include(csOpaque);
    SetControlStyle(style);
    SetBounds(0, 0, 23, 22);
    // Changes to the owned bitmap invalidate the button.
    FGlyph->OnChange = TNotifyEvent(this, &TSpeedButton::GlyphChanged);
}

// The handler is cleared, so the bitmap, which is destroyed after this body runs, no longer calls
// back into this button.
TSpeedButton::~TSpeedButton() { FGlyph->OnChange = {}; }

// The bitmap is copied into the button's own glyph; the button does not keep the caller's pointer.
void TSpeedButton::SetGlyph(const TBitmap* value) { FGlyph->Assign(value); }

void TSpeedButton::GlyphChanged(TObject*) { Invalidate(); }

void TSpeedButton::SetNumGlyphs(int value)
{
    // Values outside 1 to 4 are ignored, so Paint can always divide the glyph width by FNumGlyphs.
    if (value < 1 || value > 4 || value == FNumGlyphs)
        return;
    FNumGlyphs = value;
    Invalidate();
}

void TSpeedButton::SetFlat(bool value)
{
    if (FFlat == value)
        return;
    FFlat = value;
    Invalidate();
}

void TSpeedButton::SetLook(bool held, bool inside)
{
    // The pressed look is compared before and after, so changes that leave it the same repaint
    // nothing.
    const bool before = GetPressed();
    FHeld = held;
    FPointerInside = inside;
    if (GetPressed() != before)
        Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Only a left press on an enabled button holds it.
    if (button == mbLeft && GetEnabled())
        SetLook(true, true);
    TGraphicControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y)
{
    // While the button is held, dragging out of the client rect releases its look and dragging
    // back in presses it again.
    if (FHeld) {
        const RECT client = GetClientRect();
        SetLook(true, PtInRect(&client, POINT{x, y}) != 0);
    }
    TGraphicControl::MouseMove(shift, x, y);
}

void TSpeedButton::WMLButtonUp(TMessage& message)
{
    // The button comes up before the click runs, so a click handler sees (and paints) it released.
    SetLook(false, false);
    TGraphicControl::WMLButtonUp(message);
}

void TSpeedButton::WMCancelMode(TMessage& message)
{
    // A cancelled mode ends the press as if the button had come up outside.
    SetLook(false, false);
    TGraphicControl::WMCancelMode(message);
}

void TSpeedButton::CMEnabledChanged(TMessage& message)
{
    SetLook(false, false);
    // Disabled while held: the release that follows must not click it.
    if (!GetEnabled()) {
        TControlState state = GetControlState();
        state.Exclude(csClicked);
        SetControlState(state);
        // Mouse capture is released so the disabled button no longer receives the mouse.
        SetMouseCapture(false);
    }
    TGraphicControl::CMEnabledChanged(message);
}

void TSpeedButton::SetHovered(bool value)
{
    FHovered = value;
    // Only a flat button draws differently when the pointer is over it.
    if (FFlat)
        Invalidate();
}

void TSpeedButton::CMMouseEnter(TMessage& message)
{
    SetHovered(true);
    TGraphicControl::CMMouseEnter(message);
}

void TSpeedButton::CMMouseLeave(TMessage& message)
{
    SetHovered(false);
    TGraphicControl::CMMouseLeave(message);
}

// A pressed button shows a sunken edge. A button that is not pressed shows a raised edge, except a
// flat one, which shows it only while it is hovered and enabled.
void TSpeedButton::Paint()
{
    TCanvas& canvas = *GetCanvas();
    RECT rect = GetClientRect();
    FillWith(canvas, clBtnFace, rect);
    const bool pressed = GetPressed();
    if (pressed)
        DrawEdge(canvas.GetHandle(), &rect, FFlat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    else if (!FFlat || (FHovered && GetEnabled()))
        DrawEdge(canvas.GetHandle(), &rect, FFlat ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);

    if (FGlyph->GetEmpty())
        return;
    // The glyph is split into FNumGlyphs cells of equal width. A 64-pixel glyph with 4 cells gives
    // cells 16 wide, and cell 1 spans x 16 to 32. The width is 0 when the bitmap is narrower than
    // its cell count.
    const int cellWidth = FGlyph->GetWidth() / FNumGlyphs;
    const int cellHeight = FGlyph->GetHeight();
    if (cellWidth == 0)
        return;
    // The disabled look is the second cell; a glyph without one shows its normal cell.
    const int cell = (!GetEnabled() && FNumGlyphs > 1) ? 1 : 0;
    TBitmap part;
    part.SetSize(cellWidth, cellHeight);
    part.GetCanvas()->CopyRect(TRect{0, 0, cellWidth, cellHeight}, FGlyph->GetCanvas(),
                               TRect{cell * cellWidth, 0, (cell + 1) * cellWidth, cellHeight});
    // One transparent colour for every cell: the glyph's own.
    part.SetTransparentColor(FGlyph->GetTransparentColor());
    part.SetTransparent(true);
    // The glyph is centred and moves one pixel down and right while pressed. A 16x16 cell in a
    // 23x22 button is drawn at (3, 3), or at (4, 4) when pressed.
    const int shift = pressed ? 1 : 0;
    canvas.Draw((GetWidth() - cellWidth) / 2 + shift, (GetHeight() - cellHeight) / 2 + shift, &part);
}

// ---------------------------------------------------------------------------------------------------------
// TTimer

namespace {
// Each timer has its own hidden window, so one fixed id per window is enough.
inline constexpr UINT_PTR TimerId = 1;
}  // namespace

TTimer::TTimer(TComponent* owner) : TComponent(owner), FWindow(AllocateHWnd(TWndMethod(this, &TTimer::WndProc)))
{
    // The system timer is set only if the enabled flag and the interval already allow it.
    UpdateTimer();
}

TTimer::~TTimer()
{
    // The system timer is killed while its window still exists.
    KillTimer(FWindow, TimerId);
    DeallocateHWnd(FWindow);
}

void TTimer::SetEnabled(bool value)
{
    if (FEnabled == value)
        return;
    FEnabled = value;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned value)
{
    if (FInterval == value)
        return;
    FInterval = value;
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    // The timer is killed and set again, so any change restarts its count. A disabled timer, or
    // one with an interval of 0, has no system timer.
    KillTimer(FWindow, TimerId);
    if (FEnabled && FInterval > 0)
        SetTimer(FWindow, TimerId, FInterval);
}

void TTimer::Timer() { OnTimer(this); }

void TTimer::WndProc(TMessage& message)
{
    // Only this timer's WM_TIMER runs OnTimer; every other message goes to DefWindowProc.
    if (message.Msg == WM_TIMER && message.WParam == TimerId) {
        Timer();
        return;
    }
    message.Result = DefWindowProc(FWindow, message.Msg, message.WParam, message.LParam);
}

}  // namespace ovrel::toolkit
