/*
 * Implements the drop-down windows of the inspector's editors. TPopupView is a top-level tool
 * window that never takes the activation and holds the mouse while open. A release outside it
 * closes it; one inside hands the point to SelectAt. Picks leave through OnSelect, and closing
 * through OnClose. The release of the opening press only arms it. The mouse is let go while the
 * pointer is over the pop-up or one of its TSmallButton children, so they get their input, and
 * taken back when the pointer leaves. TPopupList and TFontPopup show scrolling rows, TDatePopup a
 * month calendar and TColorPopup a swatch palette, each overriding Paint, the mouse handlers and
 * SelectAt.
 */
#include "inspector/PopupView.h"

#include "inspector/Drawing.h"
#include "inspector/Pickers.h"
#include "inspector/Resources.h"
#include "inspector/VisualStyleDrawing.h"
#include "inspector/WebColors.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "toolkit/Dialogs.h"
#include "toolkit/SysUtils.h"

#include <algorithm>
#include <array>

using namespace ovrel::toolkit;

namespace ovrel::inspector {

namespace {

// PtInRect counts the left and top edges in and the right and bottom edges out.
bool Inside(const TRect& rect, int x, int y) { return ui::PtInRect(&rect, TPoint{x, y}) != ui::FALSE; }

PopupView::TSmallButton* MakeButton(TWinControl* parent, const TRect& bounds, const TNotifyEvent& onClick)
{
    // The parent is both the button's owner and its window parent.
    auto* button = new PopupView::TSmallButton(parent);
    button->SetParent(parent);
    button->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    button->OnClick = onClick;
    return button;
}

}  // namespace

TPoint PopupPosition(TPoint point, TSize size, const TRect& workArea, int editorTop)
{
    TPoint p = point;
    // Pushed left to end one pixel inside the work area's right edge, then never left of its left
    // edge. With right 1920, x 1850 and width 100, x becomes 1819.
    if (workArea.right < p.x + size.cx)
        p.x = workArea.right - (size.cx + 1);
    p.x = std::max<int>(p.x, workArea.left);
    // With no room below, it is placed so that its bottom meets editorTop.
    if (p.y + size.cy > workArea.bottom)
        p.y = editorTop - size.cy;
    return p;
}

// ---- TPopupView -------------------------------------------------------------------------------------------

TPopupView::TPopupView(TComponent* owner) : TScrollView(owner)
{
    SetControlStyle(GetControlStyle().Include(csOpaque));  // its background is never erased
    SetBorderWidth(2);
    SetVisible(false);
    // A middle press would start rolling, and its release would end the pop-up's hold on the mouse.
    SetAutoScroll(false);
    // No horizontal bar ever; the vertical one shows once a list gives it a range.
    GetHorzScrollBar()->SetRange(0);
    GetVertScrollBar()->SetRange(0);
}

TPopupView::~TPopupView() = default;

void TPopupView::CreateParams(TCreateParams& params)
{
    TScrollView::CreateParams(params);
    // A child of the desktop, detached once made: a top-level window that never takes the activation.
    params.Style = ui::WS_CHILD | ui::WS_CLIPSIBLINGS;
    // Topmost over other windows and, as a tool window, without a taskbar button.
    params.ExStyle = ui::WS_EX_TOPMOST | ui::WS_EX_TOOLWINDOW;
    // CS_SAVEBITS keeps the pixels it covers, so they come back when it hides; CS_DBLCLKS lets it
    // get double-click messages.
    params.ClassStyle = ui::CS_SAVEBITS | ui::CS_DBLCLKS;
    params.WndParent = ui::GetDesktopWindow();
}

void TPopupView::CreateWnd()
{
    TScrollView::CreateWnd();
    ui::SetParent(GetHandle(), nullptr);
    // In TPopupList scroll positions count rows, so a page step is ten rows.
    GetVertScrollBar()->SetPageStep(10);
}

void TPopupView::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case ui::WM_NCPAINT: WMNCPaint(message); return;
    case ui::WM_ACTIVATEAPP: WMActivateApp(message); return;
    default: TScrollView::Dispatch(message);
    }
}

void TPopupView::DrawBorder()
{
    if (!HandleAllocated())
        return;
    ui::HWND window = GetHandle();
    ui::RECT r;
    // The window rectangle moved to 0,0 is the outer edge in window DC coordinates, where the
    // non-client frame is drawn.
    ui::GetWindowRect(window, &r);
    ui::OffsetRect(&r, -r.left, -r.top);
    const ui::WindowDC dc(window);
    TCanvas canvas;
    canvas.SetHandle(dc.Get());
    canvas.GetBrush()->SetColor(cl3DDkShadow);
    // FrameRect paints a one-pixel frame in the brush colour: dark outside, and white one pixel
    // in.
    canvas.FrameRect(r);
    ui::InflateRect(&r, -1, -1);
    canvas.GetBrush()->SetColor(clWhite);
    canvas.FrameRect(r);
    // The canvas lets go of the DC before the guard releases it at the end of scope.
    canvas.SetHandle(nullptr);
}

// A plain pop-up picks nothing; MouseUp calls this for a release inside the client area.
void TPopupView::SelectAt(int, int) {}

void TPopupView::Popup(int x, int y)
{
    ui::HWND window = GetHandle();  // made now, so that the size is the window's
    const TPoint at{x, y};
    ui::MONITORINFO monitor;
    // Placed within the work area of the monitor nearest the point, which leaves out that screen's
    // taskbar.
    ui::GetMonitorInfo(ui::MonitorFromPoint(at, ui::MONITOR_DEFAULTTONEAREST), &monitor);
    // Above the editor that owns the pop-up, when there is no room below it.
    int editorTop = y;
    if (auto* editor = dynamic_cast<TWinControl*>(GetOwner()); editor != nullptr && editor->HandleAllocated()) {
        ui::RECT bounds;
        ui::GetWindowRect(editor->GetHandle(), &bounds);
        editorTop = bounds.top;
    }
    const TPoint p = PopupPosition(at, TSize{GetWidth(), GetHeight()}, monitor.rcWork, editorTop);
    SetBounds(p.x, p.y, GetWidth(), GetHeight());
    Invalidate();  // opened again, it shows what it holds now, not its last picture
    // Shown topmost without activation, so the editor's window stays the active one.
    ui::SetWindowPos(window, ui::HWND_TOPMOST, 0, 0, 0, 0,
                     ui::SWP_NOMOVE | ui::SWP_NOSIZE | ui::SWP_SHOWWINDOW | ui::SWP_NOACTIVATE);
    // Reset on each opening: the next release belongs to the opening press, and MouseUp only arms
    // on it.
    FClosed = false;
    FArmed = false;
    SetVisible(true);
    // Taken after showing, so that a release anywhere outside reaches this window's MouseUp.
    Capture();
}

void TPopupView::ClosePopup()
{
    // Set first, so that the capture handlers, if ReleaseMouse sets them off, neither close it
    // again nor take the mouse back.
    FClosed = true;
    ReleaseMouse();
    if (HandleAllocated())
        ui::ShowWindow(GetHandle(), ui::SW_HIDE);
    // SetVisible keeps the control's visible state in step with the hidden window.
    SetVisible(false);
    // OnClose runs last, when the pop-up is already hidden and no longer holds the mouse.
    DoClose();
}

void TPopupView::DoClose() { OnClose(this); }

void TPopupView::DoSelect(const std::string& value) { OnSelect(this, value); }

void TPopupView::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TScrollView::MouseUp(button, shift, x, y);
    if (!FArmed) {
        // The release of the press that opened the pop-up.
        FArmed = true;
        // While the pointer is still outside, the mouse is taken again, so the next release
        // outside still arrives here and closes it.
        if (!FClosed && !PointerOver())
            Capture();
        return;
    }
    // A release inside picks through SelectAt and leaves the pop-up open.
    if (Inside(GetClientRect(), x, y)) {
        SelectAt(x, y);
        return;
    }
    if (!FClosed)
        ClosePopup();
}

bool TPopupView::PointerOver() const
{
    const TControl* control = GetMouseControl();
    // Counts the pop-up itself or a direct child, such as its small buttons; a control nested
    // deeper does not count.
    return control != nullptr && (control == this || control->GetParent() == this);
}

bool TPopupView::HoldsCapture()
{
    // Both the system capture and the framework's capture control must name this pop-up; a hold by
    // a child or by another window is not its own.
    return HandleAllocated() && ui::GetCapture() == GetHandle() && GetCaptureControl() == this;
}

void TPopupView::Capture() { SetCaptureControl(this); }

void TPopupView::ReleaseMouse()
{
    // Only a hold the pop-up has is released, so a button's or another window's hold is left
    // alone.
    if (HoldsCapture())
        SetCaptureControl(nullptr);
}

void TPopupView::WMNCPaint(TMessage& message)
{
    // The default frame is drawn first, and DrawBorder paints over it.
    DefaultHandler(message);
    DrawBorder();
}

void TPopupView::WMActivateApp(TMessage& message)
{
    // WParam 0 means the application is being deactivated, as on a switch to another program; the
    // pop-up closes then.
    if (message.WParam == 0 && !FClosed)
        ClosePopup();
    DefaultHandler(message);
}

void TPopupView::WMMouseMove(TMessage& message)
{
    // Holding the mouse, the pop-up hears of no enter when the pointer comes straight onto one of its
    // buttons; let go as soon as the pointer is over it, so that its parts get their input.
    if (!FClosed && PointerOver() && HoldsCapture())
        ReleaseMouse();
    TScrollView::WMMouseMove(message);
}

void TPopupView::WMCaptureChanged(TMessage& message)
{
    TScrollView::WMCaptureChanged(message);
    if (FClosed)
        return;
    const auto taker = reinterpret_cast<ui::HWND>(message.LParam);
    // LParam names the window taking the mouse; the pop-up taking it back itself is no reason to
    // close.
    if (taker != nullptr && taker != GetHandle()) {
        ClosePopup();  // another window holds the mouse now; outside clicks would no longer close
        return;
    }
    // Let go (a press and release on the pop-up or a button of it): outside, take the mouse again.
    if (taker == nullptr && ui::GetCapture() == nullptr && !PointerOver())
        Capture();
}

void TPopupView::WMCancelMode(TMessage& message)
{
    // Cancel-mode, sent for instance when a dialog or message box opens, closes the pop-up.
    if (!FClosed)
        ClosePopup();
    TScrollView::WMCancelMode(message);
}

void TPopupView::CMMouseEnter(TMessage& message)
{
    TScrollView::CMMouseEnter(message);
    // Comes both from the system and from a TSmallButton the pointer entered. Either way the
    // pointer is on the pop-up or a part of it, so the mouse is let go.
    if (!FClosed && HoldsCapture())
        ReleaseMouse();
}

void TPopupView::CMMouseLeave(TMessage& message)
{
    TScrollView::CMMouseLeave(message);
    // Moving from a button back onto the pop-up also comes here, but PointerOver then holds and
    // the mouse is not taken.
    if (!FClosed && ui::GetCapture() == nullptr && !PointerOver())
        Capture();
}

// ---- TPopupList -------------------------------------------------------------------------------------------

TPopupList::TPopupList(TComponent* owner) : TPopupView(owner)
{
    // Default client size is 80 × 50, widened by the border on both sides.
    const int border = 2 * GetBorderWidth();
    SetBounds(GetLeft(), GetTop(), 80 + border, 50 + border);
}

TPopupList::~TPopupList() = default;

void TPopupList::SetImages(TCustomImageList* value) { FImages = value; }

// Kept at least 1, since RowAt, RowRect and GetMaxTop all work in units of the item height.
void TPopupList::SetItemHeight(int value) { FItemHeight = std::max(value, 1); }

int TPopupList::GetCount() const { return FItems != nullptr ? FItems->GetCount() : 0; }

// Counts the rows that do not fit. 20 items in a 50-pixel client with item height 16 give 20 − 3 =
// 17. The result is negative when all rows fit; Popup clamps the range at 0.
int TPopupList::GetMaxTop() const { return GetCount() - GetClientHeight() / FItemHeight; }

// Scroll positions count rows, so the window scrolls by whole item heights.
int TPopupList::GetVertScrollDelta(int oldPos, int newPos) { return (oldPos - newPos) * FItemHeight; }

// y 40 with item height 16 and scroll position 5 gives row 7.
int TPopupList::RowAt(int y) const { return y / FItemHeight + GetVertScrollBar()->GetPosition(); }

TRect TPopupList::RowRect(int row) const
{
    // Rows above the scroll position get negative tops.
    const int top = (row - GetVertScrollBar()->GetPosition()) * FItemHeight;
    return TRect{0, top, GetClientWidth(), top + FItemHeight};
}

void TPopupList::Popup(int x, int y)
{
    // The handle is made before measuring, so the client height used for the range is the
    // window's.
    HandleNeeded();
    SetVertClipRect(GetClientRect());
    TControlScrollBar* bar = GetVertScrollBar();
    bar->SetPosition(0);
    bar->SetRange(std::max(GetMaxTop(), 0));
    SynchronizeSelection();
    TPopupView::Popup(x, y);
}

void TPopupList::SynchronizeSelection()
{
    const int count = GetCount();
    int row = -1;
    // FItemIndex wins while it names a row; otherwise the first item whose text equals the
    // editor's text is used.
    if (FItemIndex >= 0 && FItemIndex < count) {
        row = FItemIndex;
    } else if (FItems != nullptr) {
        const std::string text = GetText();
        for (int i = 0; i < count && row < 0; ++i)
            if (FItems->Get(i) == text)  // exactly, case included
                row = i;
    }
    // With no match, row 0 is both shown and hot.
    row = std::max(row, 0);
    GetVertScrollBar()->SetPosition(row);
    FHot = row;
    FPreviousHot = row;
}

void TPopupList::SelectAt(int, int y)
{
    const int row = RowAt(y);
    if (FItems == nullptr || row < 0 || row >= GetCount())
        return;  // below the last row there is nothing to pick
    // The picked row is kept, so the next Popup opens on it.
    FItemIndex = row;
    DoSelect(FItems->Get(row));
}

void TPopupList::MouseMove(TShiftState shift, int x, int y)
{
    TPopupView::MouseMove(shift, x, y);
    // The pop-up still gets moves outside its client area while it holds the mouse; those leave
    // the hot row as it is.
    if (!Inside(GetClientRect(), x, y))
        return;
    FPreviousHot = FHot;
    FHot = RowAt(y);
    if (FHot == FPreviousHot || !HandleAllocated())
        return;
    // Only the two rows that change are painted again.
    for (int row : {FPreviousHot, FHot}) {
        const TRect r = RowRect(row);
        // Invalidated without erasing, since Paint fills each row fully.
        ui::InvalidateRect(GetHandle(), &r, ui::FALSE);
    }
}

void TPopupList::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->SetFont(GetFont());
    const TRect client = GetClientRect();
    SetVertClipRect(client);
    const int count = GetCount();
    int y = 0;
    // Starts at the scroll position and stops at the last item or at the client's bottom,
    // whichever comes first.
    for (int i = GetVertScrollBar()->GetPosition(); i < count && y < client.bottom; ++i, y += FItemHeight) {
        const TRect row{0, y, client.right, y + FItemHeight};
        const bool hot = i == FHot;
        canvas->GetBrush()->SetColor(hot ? clHighlight : clWindow);
        canvas->GetFont()->SetColor(hot ? clHighlightText : clWindowText);
        canvas->FillRect(row);
        DrawItem(i, row);
    }
    // The control is opaque, so the area below the last item is filled here; nothing else erases
    // it.
    if (y < client.bottom) {
        canvas->GetBrush()->SetColor(clWindow);
        canvas->FillRect(TRect{0, y, client.right, client.bottom});
    }
}

void TPopupList::DrawItem(int index, const TRect& rect)
{
    TCanvas* canvas = GetCanvas();
    TRect text = rect;
    text.left = rect.left + 2;
    if (FShowImages && FImages != nullptr) {
        // The image is centred vertically in its row. Indexes past the image list's count get no
        // image but keep the same indent.
        const int y = rect.top + FItemHeight / 2 - FImages->GetHeight() / 2;
        if (index < FImages->GetCount())
            FImages->Draw(canvas, rect.left + 2, y, index);
        // With images, the text starts three pixels right of the image, which itself starts at x
        // 2.
        text.left = rect.left + FImages->GetWidth() + 5;
    }
    TGraphicsProvider::DrawText(canvas, text, taLeftJustify, FItems->Get(index), false);
}

// ---- TFontPopup -------------------------------------------------------------------------------------------

TFontPopup::TFontPopup(TComponent* owner) : TPopupList(owner) {}

void TFontPopup::DrawItem(int index, const TRect& rect)
{
    TCanvas* canvas = GetCanvas();
    const std::string name = GetItems()->Get(index);
    TRect r = rect;
    r.left = 2;
    // Each font name is drawn in its own face, sized 8 below the item height.
    canvas->GetFont()->SetSize(GetItemHeight() - 8);
    canvas->GetFont()->SetName(name);
    TGraphicsProvider::DrawText(canvas, r, taLeftJustify, name, false);
}

// ---- PopupView::TSmallButton ------------------------------------------------------------------------------

namespace PopupView {

// The glyph bitmap is owned by the button and filled by callers through GetGlyph.
TSmallButton::TSmallButton(TComponent* owner) : TGraphicControl(owner), FGlyph(std::make_unique<TBitmap>()) {}

TSmallButton::~TSmallButton() = default;

void TSmallButton::Paint()
{
    TCanvas* canvas = GetCanvas();
    const TRect client = GetClientRect();
    // With visual styles the background comes from the theme, drawn for the parent window's
    // handle. Otherwise it is a face fill with a raised or sunken edge.
    if (ThemesEnabled()) {
        ui::HWND parent = GetParent() != nullptr ? GetParent()->GetHandle() : nullptr;
        DrawThemedBackground(parent, canvas->GetHandle(), client, FPressed ? 3 : 1, 1, "button");
    } else {
        canvas->GetBrush()->SetColor(clBtnFace);
        canvas->FillRect(client);
        TRect edge = client;
        ui::DrawEdge(canvas->GetHandle(), &edge, FPressed ? ui::EDGE_SUNKEN : ui::EDGE_RAISED, ui::BF_RECT);
    }
    // The glyph is centred, and the caption is then drawn centred over it.
    if (!FGlyph->GetEmpty()) {
        const int x = GetWidth() / 2 - FGlyph->GetWidth() / 2;
        const int y = GetHeight() / 2 - FGlyph->GetHeight() / 2;
        // A keyed glyph leaves its key colour out; any other is blended by its alpha.
        if (FGlyph->GetTransparent())
            canvas->Draw(x, y, FGlyph.get());
        else
            TDrawProvider::DrawBitmap(canvas, x, y, FGlyph.get());
    }
    canvas->SetFont(GetFont());
    TGraphicsProvider::DrawText(canvas, client, taCenter, GetCaption(), false);
}

void TSmallButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TGraphicControl::MouseDown(button, shift, x, y);
    // The pressed look is repainted at once, not on a later paint cycle.
    FPressed = true;
    Repaint();
}

void TSmallButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TGraphicControl::MouseUp(button, shift, x, y);
    FPressed = false;
    Repaint();
}

void TSmallButton::CMMouseEnter(TMessage& message)
{
    TGraphicControl::CMMouseEnter(message);
    // Forwarded with the button in LParam, so the pop-up's own enter and leave handlers let go of
    // or take back the mouse as the pointer crosses its buttons.
    if (GetParent() != nullptr)
        GetParent()->Perform(CM_MOUSEENTER, 0, reinterpret_cast<std::intptr_t>(this));
}

void TSmallButton::CMMouseLeave(TMessage& message)
{
    TGraphicControl::CMMouseLeave(message);
    if (GetParent() != nullptr)
        GetParent()->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<std::intptr_t>(this));
}

}  // namespace PopupView

// ---- TDatePopup -------------------------------------------------------------------------------------------

TDatePopup::TDatePopup(TComponent* owner) : TPopupView(owner)
{
    // Double buffered, since cells are repainted as the pointer drags over them.
    SetDoubleBuffered(true);
    // Both buttons share one handler, which tells them apart by sender.
    const TNotifyEvent click(this, &TDatePopup::ButtonClick);
    // Both buttons sit in the band below the line Paint draws at y 126.
    FTodayButton = MakeButton(this, TRect{18, 131, 18 + 48, 131 + 20}, click);
    FTodayButton->SetCaption("Today");
    FNoneButton = MakeButton(this, TRect{79, 131, 79 + 48, 131 + 20}, click);
    FNoneButton->SetCaption("None");
}

TDatePopup::~TDatePopup() = default;

void TDatePopup::SetDate(TDateTime value)
{
    FSelectedDate = value;
    // The month shown follows the date set; StepMonth later changes only the month shown.
    DecodeDate(value, FYear, FMonth, FDay);
}

void TDatePopup::CreateWnd()
{
    TPopupView::CreateWnd();
    GetVertScrollBar()->SetVisible(false);
}

void TDatePopup::ShownMonth(int& year, int& month) const
{
    // The cells run into the months before and after the one shown: those have to exist as well.
    const int months = std::clamp(FYear, 1, 9999) * 12 + std::clamp(FMonth, 1, 12) - 1;
    const int shown = std::clamp(months, 1 * 12 + 1, 9999 * 12 + 10);
    year = shown / 12;
    month = shown % 12 + 1;
}

void TDatePopup::StepMonth(int delta)
{
    int year = 0;
    int month = 0;
    ShownMonth(year, month);
    month += delta;
    // Wraps by one month either way; StepMonth is only given −1 or 1.
    if (month < 1) {
        month = 12;
        --year;
    } else if (month > 12) {
        month = 1;
        ++year;
    }
    // The stored month may step past the limits; ShownMonth clamps it again on every read.
    FYear = year;
    FMonth = month;
    Invalidate();
}

void TDatePopup::Paint()
{
    TCanvas* canvas = GetCanvas();
    const TRect client = GetClientRect();
    // Client coordinates start at 0, so the right edge is the width.
    const int cw = client.right;
    const bool themed = ThemesEnabled();
    canvas->GetBrush()->SetColor(GetColor());
    canvas->FillRect(client);
    canvas->SetFont(GetFont());
    canvas->GetFont()->SetColor(clWindowText);

    static constexpr std::array<const char*, 7> weekdays = {"S", "M", "T", "W", "T", "F", "S"};
    // One letter per column, right-aligned over the day numbers below.
    for (int k = 0; k < CalendarColumns; ++k)
        TGraphicsProvider::DrawText(canvas, TRect{14 + 17 * k, 20, 29 + 17 * k, 34}, taRightJustify,
                                    weekdays[static_cast<std::size_t>(k)], false);
    canvas->GetPen()->SetColor(clGrayText);
    // One line under the weekday letters and one above the buttons.
    for (int y : {34, 126}) {
        canvas->MoveTo(14, y);
        canvas->LineTo(cw - 15, y);
    }

    canvas->GetBrush()->SetColor(themed ? TGraphicsProvider::BlendColors(clGradientInactiveCaption, clWindow, 249)
                                        : clBtnFace);
    canvas->FillRect(TRect{2, 2, cw - 2, 18});
    int year = 0;
    int month = 0;
    ShownMonth(year, month);
    TGraphicsProvider::DrawText(canvas, TRect{0, 0, cw, 19}, taCenter,
                                CalendarMonthName(FMonthNames, month) + " " + IntToStr(year), false);

    canvas->GetBrush()->SetColor(clWindowText);
    canvas->GetPen()->SetColor(clWindowText);
    // The arrow triangles lie inside the 18-pixel corner squares that MouseDown tests for.
    const std::array<TPoint, 3> previous = {TPoint{12, 5}, TPoint{12, 13}, TPoint{8, 9}};
    const std::array<TPoint, 3> next = {TPoint{cw - 13, 5}, TPoint{cw - 13, 13}, TPoint{cw - 9, 9}};
    canvas->Polygon(previous);
    canvas->Polygon(next);

    const TDateTime today = DateOf(Date());
    const TDateTime selected = DateOf(FSelectedDate);
    // Reset, so that when the selected date is in none of the 42 cells, HighlightPoint invalidates
    // an empty rectangle.
    FHighlightRect = TRect{};
    for (int w = 0; w < CalendarRows; ++w)
        for (int k = 0; k < CalendarColumns; ++k) {
            const TDateTime date = CalendarCellDate(year, month, k, w);
            const TRect cell = CalendarCellRect(k, w);
            // DateOf dropped any time of day from the selected date, so it can equal the whole-day
            // cell date.
            if (date == selected) {
                canvas->GetBrush()->SetColor(themed ? static_cast<TColor>(ui::RGB(251, 230, 148)) : clSilver);
                canvas->FillRect(cell);
                FHighlightRect = cell;
            }
            if (date == today) {
                canvas->GetBrush()->SetColor(themed ? static_cast<TColor>(ui::RGB(128, 0, 0)) : clHighlight);
                canvas->FrameRect(cell);
            }
            int cellYear = 0;
            int cellMonth = 0;
            int cellDay = 0;
            DecodeDate(date, cellYear, cellMonth, cellDay);
            // Days of the neighbouring months are greyed.
            canvas->GetFont()->SetColor(cellMonth == month ? clWindowText : clGrayText);
            // The text rectangle is 15 pixels wide, so numbers end two pixels left of the cell's
            // edge.
            TGraphicsProvider::DrawText(canvas, TRect{cell.left, cell.top, cell.left + 15, cell.top + 15},
                                        taRightJustify, IntToStr(cellDay), false);
        }
}

bool TDatePopup::CellDateAt(int x, int y, TDateTime& date, TRect& cell) const
{
    int column = 0;
    int row = 0;
    // Uses the same geometry and month as Paint, so a point picks the date painted under it.
    if (!CalendarCellAt(x, y, GetClientWidth(), GetClientHeight(), column, row))
        return false;
    int year = 0;
    int month = 0;
    ShownMonth(year, month);
    date = CalendarCellDate(year, month, column, row);
    cell = CalendarCellRect(column, row);
    return true;
}

// This is the area CalendarCellAt accepts.
TRect TDatePopup::GridArea() const { return TRect{14, 38, GetClientWidth() - 14, GetClientHeight() - 20}; }

void TDatePopup::HighlightPoint(int x, int y)
{
    TDateTime date = 0;
    TRect cell;
    // A cell that is already selected needs no repaint.
    if (!CellDateAt(x, y, date, cell) || date == DateOf(FSelectedDate))
        return;
    // Dragging only moves the highlight; the pick comes from the release, through SelectAt.
    FSelectedDate = date;
    if (!HandleAllocated())
        return;
    // The old highlight and the new cell are repainted, and Paint records the new highlight.
    ui::InvalidateRect(GetHandle(), &FHighlightRect, ui::FALSE);
    ui::InvalidateRect(GetHandle(), &cell, ui::FALSE);
}

void TDatePopup::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TPopupView::MouseDown(button, shift, x, y);
    const int cw = GetClientWidth();
    // The corner squares turn the month; a press in the grid starts tracking.
    if (Inside(TRect{0, 0, 18, 18}, x, y)) {
        StepMonth(-1);
    } else if (Inside(TRect{cw - 18, 0, cw, 18}, x, y)) {
        StepMonth(1);
    } else if (Inside(GridArea(), x, y)) {
        FTracking = true;
        HighlightPoint(x, y);
    }
}

void TDatePopup::MouseMove(TShiftState shift, int x, int y)
{
    TPopupView::MouseMove(shift, x, y);
    // FTracking is set by a press in the grid and cleared on any release.
    if (FTracking && Inside(GridArea(), x, y))
        HighlightPoint(x, y);
}

void TDatePopup::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    FTracking = false;
    // The arrows are in the title band: a click on them only turns the month.
    if (Inside(TRect{0, 0, GetClientWidth(), 19}, x, y)) {
        // This skips TPopupView::MouseUp, so the release neither picks, closes nor arms.
        TScrollView::MouseUp(button, shift, x, y);
        return;
    }
    TPopupView::MouseUp(button, shift, x, y);
}

void TDatePopup::SelectAt(int x, int y)
{
    TDateTime date = 0;
    TRect cell;
    // A release inside the client but off the cells picks nothing.
    if (CellDateAt(x, y, date, cell))
        DoSelect(DateTimeToStr(date));
}

void TDatePopup::ButtonClick(TObject* sender)
{
    if (sender == FTodayButton)
        DoSelect(DateTimeToStr(Date()));
    else if (sender == FNoneButton)
        DoSelect(std::string());
}

// ---- TColorPopup ------------------------------------------------------------------------------------------

TColorPopup::TColorPopup(TComponent* owner) : TPopupView(owner)
{
    SetBorderWidth(1);
    const TNotifyEvent click(this, &TColorPopup::ButtonClicked);
    FMoreButton = MakeButton(this, TRect{160, 4, 180, 24}, click);
    // The More glyph is keyed on lime, so its lime pixels are left out; the None glyph is drawn by
    // its alpha.
    LoadResourceBitmap(FMoreButton->GetGlyph(), "MORECOLORSBUTTON");
    FMoreButton->GetGlyph()->SetTransparentColor(clLime);
    FMoreButton->GetGlyph()->SetTransparent(true);
    FNoneButton = MakeButton(this, TRect{180, 4, 200, 24}, click);
    LoadResourceBitmap(FNoneButton->GetGlyph(), "NONECOLOR");
}

// Expiring the token tells a MoreColors still waiting on its dialog that the pop-up is gone.
TColorPopup::~TColorPopup() { FLife.Expire(); }

void TColorPopup::CreateWnd()
{
    TPopupView::CreateWnd();
    GetVertScrollBar()->SetVisible(false);
}

std::string TColorPopup::ColorText(TColor value) const
{
    // FWebColorFormat sets the text format in which a pick is reported.
    return FWebColorFormat ? ColorToWebColor(value) : ColorToString(value);
}

void TColorPopup::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetColor(clBtnFace);
    canvas->FillRect(GetClientRect());
    canvas->GetPen()->SetColor(clBlack);
    TRect selected;
    bool matched = false;
    for (int row = 0; row < PaletteRows; ++row)
        for (int column = 0; column < PaletteColumns; ++column) {
            const TColor color = PaletteColor(column, row);
            const TRect cell = PaletteCellRect(column, row);
            canvas->GetBrush()->SetColor(color);
            // Rectangle outlines each swatch in the black pen; at 11 pixels on a 10-pixel pitch,
            // neighbours share that line.
            canvas->Rectangle(cell);
            if (color == FSelectedColor) {  // the last match in this order is framed
                selected = cell;
                matched = true;
            }
        }
    // Columns 0 and 2 are black on every row, and row 11's later cells all have red of 153 or
    // more, so a black selection frames column 2 of row 11.
    if (FSelectedColor != clNone && matched) {
        canvas->GetBrush()->SetColor(clWhite);
        canvas->FrameRect(selected);
    }
    ShowColorInfo(FSelectedColor);
}

void TColorPopup::ShowColorInfo(TColor color)
{
    TCanvas* canvas = GetCanvas();
    canvas->SetFont(GetFont());
    canvas->GetBrush()->SetColor(clBtnFace);
    // TextRect fills its rectangle with the face colour first, wiping out the previous colour
    // text.
    canvas->TextRect(TRect{45, 8, 105, 25}, 45, 8, ColorText(color));
    canvas->GetPen()->SetColor(clBlack);
    const TRect box{4, 4, 39, 24};
    // A colour fills the sample box; clNone gets a white box crossed in red.
    if (color != clNone) {
        canvas->GetBrush()->SetColor(color);
        canvas->Rectangle(box);
        return;
    }
    canvas->GetBrush()->SetColor(clWhite);
    canvas->Rectangle(box);
    TRect cross = box;
    ui::InflateRect(&cross, -1, -1);
    canvas->GetPen()->SetColor(clRed);
    canvas->MoveTo(cross.left, cross.top);
    canvas->LineTo(cross.right, cross.bottom);
    // LineTo leaves out the end point, so the second diagonal is shifted one pixel up to span the
    // same rows as the first.
    canvas->MoveTo(cross.left, cross.bottom - 1);
    canvas->LineTo(cross.right, cross.top - 1);
}

void TColorPopup::MouseMove(TShiftState shift, int x, int y)
{
    TPopupView::MouseMove(shift, x, y);
    if (!HandleAllocated())
        return;
    // This draws outside Paint, and the guard releases the canvas's device context when the method
    // ends.
    const TCanvasDCRelease release(GetCanvas());
    int column = 0;
    int row = 0;
    // The swatch under the pointer is previewed; anywhere else the box shows the selected colour.
    ShowColorInfo(PaletteCellAt(x, y, column, row) ? PaletteColor(column, row) : FSelectedColor);
}

void TColorPopup::SelectAt(int x, int y)
{
    int column = 0;
    int row = 0;
    // A release inside the client but off the swatches picks the empty text, as None does.
    DoSelect(PaletteCellAt(x, y, column, row) ? ColorText(PaletteColor(column, row)) : std::string());
}

void TColorPopup::MoreColors()
{
    // The dialog is made for this one run, not left with the pop-up: a click each time would pile them up.
    auto dialog = std::make_unique<TColorDialog>(nullptr);
    // The pop-up closes before the modal dialog runs, so it no longer holds the mouse.
    ClosePopup();
    // The observer is taken before Execute, so a pop-up destroyed while the dialog runs is not
    // touched afterwards.
    const TLifeToken::TObserver alive = FLife.Observe();
    const bool chosen = dialog->Execute();
    if (alive.Expired())
        return;  // the editor went while the dialog ran
    if (chosen)
        DoSelect(ColorText(dialog->Color));
}

void TColorPopup::NoColor() { DoSelect(std::string()); }

void TColorPopup::ButtonClicked(TObject* sender)
{
    if (sender == FMoreButton)
        MoreColors();
    else if (sender == FNoneButton)
        NoColor();
}

}  // namespace ovrel::inspector
