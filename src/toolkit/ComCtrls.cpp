/*
 * Implements the common controls. Page controls and tab controls share one tab strip that they
 * draw themselves: TabEdges measures the captions, and both hit tests and Paint use the edges it
 * returns. A page control keeps its sheets in FPages. A sheet joins or leaves through SetParent,
 * and ShowActive shows only the active sheet. A tab control's string list calls TabsChanged
 * whenever its lines change. The date-time picker keeps its value in FDateTime and uses its Qt
 * date or time edit only to show and edit that value, while the up-down clamps a position into
 * Min..Max and mirrors it into its associate's text.
 */
#include "toolkit/ComCtrls.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "toolkit/SysUtils.h"

#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QTime>
#include <QTimeEdit>

#include <algorithm>
#include <utility>

namespace ovrel::toolkit {

namespace {

// Joins the calendar day of datePart with the time of day of timePart, so one half of a value can
// be replaced while the other half is kept; a day and a noon value give that day at 12:00:00.000.
TDateTime Combine(TDateTime datePart, TDateTime timePart)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    DecodeDate(datePart, year, month, day);
    DecodeTime(timePart, hour, minute, second, millisecond);
    return EncodeDateTime(year, month, day, hour, minute, second, millisecond);
}

}  // namespace

// --- TCustomTabControl -------------------------------------------------------------------------------------

TCustomTabControl::TCustomTabControl(TComponent* owner) : TCustomControl(owner) {}

// Each tab is at least TabWidth wide, or wider when its caption plus a margin on both sides needs
// more room; the edges accumulate. With TabWidth 60, a margin of 4 and captions 30 and 80 pixels
// wide, the widths are 60 and 88, so the edges are {60, 148}.
std::vector<int> TCustomTabControl::TabEdges() const
{
    // Measured with the control's font on a memory DC, so hit tests outside a paint agree with the paint.
    const ui::MemoryDC dc;
    const ui::SelectedObject selected(dc.Get(), GetFont()->GetHandle());
    std::vector<int> edges;
    int right = 0;
    for (int i = 0; i < TabCount(); ++i) {
        ui::SIZE text{};
        ui::GetTextExtentPoint32(dc.Get(), TabCaption(i), &text);
        right += std::max(TabWidth, text.cx + 2 * TabTextMargin);
        edges.push_back(right);
    }
    return edges;
}

// Points left of the strip, above it or below it hit no tab.
int TCustomTabControl::IndexOfTabAt(int x, int y) const
{
    if (y < 0 || y >= TabStripHeight || x < 0)
        return -1;
    const std::vector<int> edges = TabEdges();
    // upper_bound finds the first edge greater than x, so a pixel on an edge belongs to the next
    // tab. With edges {60, 148}, x 59 gives 0, x 60 gives 1, and x 148 is past the last tab and
    // gives -1.
    const auto at = std::upper_bound(edges.begin(), edges.end(), x);
    return at == edges.end() ? -1 : static_cast<int>(at - edges.begin());
}

void TCustomTabControl::AdjustClientRect(ui::RECT& rect)
{
    TCustomControl::AdjustClientRect(rect);
    // min keeps top from passing bottom when the control is shorter than the strip, so the client
    // rectangle never gets a negative height.
    rect.top = std::min(rect.bottom, rect.top + TabStripHeight);
}

void TCustomTabControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft)
        return;
    const int index = IndexOfTabAt(x, y);
    // Only a left click on a tab other than the current one changes the selection, so clicking the
    // current tab fires no OnChange.
    if (index < 0 || index == CurrentTab())
        return;
    // The selection changes before OnChange, so the handler already sees the new tab.
    SelectTab(index);
    OnChange(this);  // may free this control: nothing follows
}

void TCustomTabControl::Paint()
{
    TCanvas& canvas = *GetCanvas();
    const int width = GetClientWidth();
    const int height = GetClientHeight();
    const int active = CurrentTab();
    canvas.GetBrush()->SetColor(clBtnFace);
    canvas.FillRect({0, 0, width, height});
    const std::vector<int> edges = TabEdges();
    for (int i = 0; i < TabCount(); ++i) {
        const int left = i == 0 ? 0 : edges[static_cast<std::size_t>(i) - 1];
        // A tab spans from the previous edge up to one pixel short of its own edge. The active tab
        // starts at the top, while the others start two pixels lower, so the active tab stands
        // taller.
        const TRect tab{left, i == active ? 0 : 2, edges[static_cast<std::size_t>(i)] - 1, TabStripHeight};
        canvas.Rectangle(tab);
        // Inside the outline: the text's background would cover it.
        const TRect inside{tab.left + 1, tab.top + 1, tab.right - 1, tab.bottom};
        canvas.TextRect(inside, tab.left + TabTextMargin, tab.top + 3, TabCaption(i));
    }
    // The frame's top row is the strip's last row, so the page border meets the bottoms of the tab
    // outlines.
    canvas.FrameRect({0, TabStripHeight - 1, width, height});
}

std::string TPageControl::TabCaption(int index) const { return FPages[static_cast<std::size_t>(index)]->GetCaption(); }

// --- TTabSheet ---------------------------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* owner) : TCustomControl(owner)
{
    // A sheet holds child controls, fills its page control's client area and stays hidden until
    // ShowActive makes it the active page.
    SetControlStyle(GetControlStyle().Include(csAcceptsControls));
    SetAlign(alClient);
    SetVisible(false);
}

TTabSheet::~TTabSheet()
{
    // Leaving the list keeps the page control from holding a freed sheet. The page control's
    // destructor clears this pointer first, so no sheet calls back into it then.
    if (FPageControl != nullptr)
        FPageControl->RemovePage(this);
}

// Joining a page control goes through SetParent, so the sheet's parent and the control's page list
// stay in step.
void TTabSheet::SetPageControl(TPageControl* value) { SetParent(value); }

int TTabSheet::GetPageIndex() const
{
    if (FPageControl == nullptr)
        return -1;
    const auto& pages = FPageControl->FPages;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetParent(TWinControl* value)
{
    // A parent that is no page control gives null here, so the sheet only leaves its old page
    // control.
    auto* pageControl = dynamic_cast<TPageControl*>(value);
    // The old page control is left before reparenting, so it picks a new active page while the
    // sheet is still intact. When the sheet keeps the same page control, it neither leaves nor
    // joins again.
    if (FPageControl != nullptr && FPageControl != pageControl)
        FPageControl->RemovePage(this);
    TCustomControl::SetParent(value);
    if (pageControl != nullptr && FPageControl != pageControl)
        pageControl->InsertPage(this);
}

// --- TPageControl ------------------------------------------------------------------------------------------

TPageControl::TPageControl(TComponent* owner) : TCustomTabControl(owner)
{
    SetControlStyle(GetControlStyle().Include(csAcceptsControls));
}

TPageControl::~TPageControl()
{
    // The base frees the sheets; they must not reach back into a half-destroyed control.
    for (TTabSheet* page : FPages)
        page->FPageControl = nullptr;
    FPages.clear();
    FActivePage = nullptr;
}

TTabSheet* TPageControl::GetPage(int index) const
{
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return FPages[static_cast<std::size_t>(index)];
}

void TPageControl::SetActivePage(TTabSheet* value)
{
    // Sheets of another page control are ignored without an error; null is accepted and leaves
    // every sheet hidden.
    if (value != nullptr && value->FPageControl != this)
        return;
    if (value == FActivePage)
        return;
    FActivePage = value;
    ShowActive();
}

int TPageControl::GetActivePageIndex() const { return FActivePage != nullptr ? FActivePage->GetPageIndex() : -1; }

void TPageControl::SetActivePageIndex(int value) { SetActivePage(GetPage(value)); }

void TPageControl::InsertPage(TTabSheet* page)
{
    // New pages are appended, and the first page to arrive becomes the active one.
    FPages.push_back(page);
    page->FPageControl = this;
    if (FActivePage == nullptr)
        FActivePage = page;
    ShowActive();
}

void TPageControl::RemovePage(TTabSheet* page)
{
    const auto found = std::find(FPages.begin(), FPages.end(), page);
    if (found == FPages.end())
        return;
    // Pages A, B and C with B active: removing B gives index 1 with count 2, so C becomes active.
    // Removing C instead gives min(2, 1) = 1, so B becomes active.
    const auto index = found - FPages.begin();
    FPages.erase(found);
    page->FPageControl = nullptr;
    if (FActivePage == page) {
        // The neighbour that takes the removed tab's place, else the one before it.
        const auto count = static_cast<std::ptrdiff_t>(FPages.size());
        FActivePage = count == 0 ? nullptr : FPages[static_cast<std::size_t>(std::min(index, count - 1))];
    }
    ShowActive();
}

void TPageControl::ShowActive()
{
    // Exactly the active sheet is visible; when there is no active page, every sheet is hidden.
    for (TTabSheet* page : FPages)
        page->SetVisible(page == FActivePage);
    Invalidate();
}

// --- TTabControl -------------------------------------------------------------------------------------------

void TTabStrings::Changed()
{
    // The base runs first so the list's own change handling is done, then the control checks its
    // tab index against the new count.
    TStringList::Changed();
    FControl.TabsChanged();
}

TTabControl::TTabControl(TComponent* owner) : TCustomTabControl(owner), FTabs(std::make_unique<TTabStrings>(*this))
{
    SetControlStyle(GetControlStyle().Include(csAcceptsControls));
}

TTabControl::~TTabControl() = default;

void TTabControl::SetTabs(const TStrings* value)
{
    // A null value empties the list; otherwise the lines are copied.
    if (value != nullptr)
        FTabs->Assign(*value);
    else
        FTabs->Clear();
}

void TTabControl::SetTabIndex(int value)
{
    // Any index outside the list means no tab is selected: with three tabs, 5 or -7 both become
    // -1.
    if (value < 0 || value >= FTabs->GetCount())
        value = -1;
    if (value == FTabIndex)
        return;
    FTabIndex = value;
    Invalidate();
}

void TTabControl::TabsChanged()
{
    // A list that shrank below the current tab leaves no tab selected; a first tab becomes the current one.
    if (FTabIndex >= FTabs->GetCount())
        FTabIndex = -1;
    if (FTabIndex < 0 && FTabs->GetCount() > 0)
        FTabIndex = 0;
    Invalidate();
}

// --- TDateTimePicker ---------------------------------------------------------------------------------------

TDateTimePicker::TDateTimePicker(TComponent* owner) : TNativeControl(owner) { SetBounds(0, 0, 186, 23); }

TDateTimePicker::~TDateTimePicker() = default;

QWidget* TDateTimePicker::CreateWidget()
{
    // FKind chooses the widget class, and SetKind recreates the window, so the widget always
    // matches the kind. Time pickers show 24-hour time with seconds.
    if (FKind == dtkTime) {
        auto* edit = new QTimeEdit;
        edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        return edit;
    }
    auto* edit = new QDateEdit;
    // Four-digit years, so a typed year is never read as another century.
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}

void TDateTimePicker::InitWidget(QWidget* widget)
{
    TNativeControl::InitWidget(widget);
    // The stored value is shown before the signals are connected. After that, FShowing makes the
    // slots ignore the widget's echoes of later program sets.
    ShowValue(widget);
    // Only the user's edits count here: a program set has updated the value before it reaches the widget.
    if (FKind == dtkTime) {
        auto* edit = static_cast<QTimeEdit*>(widget);
        QObject::connect(
            edit, &QTimeEdit::timeChanged, edit, Slot<QTime>([this](QTime time) {
                if (!FShowing && time.isValid())
                    UserChanged(Combine(FDateTime, EncodeTime(time.hour(), time.minute(), time.second(), time.msec())));
            }));
    } else {
        auto* edit = static_cast<QDateEdit*>(widget);
        QObject::connect(edit, &QDateEdit::dateChanged, edit, Slot<QDate>([this](QDate date) {
                             TDateTime day = 0;
                             // A date that TryEncodeDate rejects is dropped, and the stored value
                             // stays as it was.
                             if (!FShowing && date.isValid() &&
                                 TryEncodeDate(date.year(), date.month(), date.day(), day))
                                 UserChanged(Combine(day, FDateTime));
                         }));
    }
}

void TDateTimePicker::WMLButtonUp(TMessage& message)
{
    TNativeControl::WMLButtonUp(message);
    // Qt only places the cursor, and a full field then takes no digit at all.
    auto* edit = qobject_cast<QDateTimeEdit*>(GetWidget());
    const auto* line = edit != nullptr ? edit->findChild<QLineEdit*>() : nullptr;
    // With nothing selected, the whole section under the cursor is selected, so typed digits
    // replace it.
    if (line != nullptr && edit->currentSection() != QDateTimeEdit::NoSection && !line->hasSelectedText())
        edit->setSelectedSection(edit->currentSection());
}

void TDateTimePicker::ShowValue(QWidget* widget)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    DecodeDateTime(FDateTime, year, month, day, hour, minute, second, millisecond);
    // A value outside the widget's range shows clamped; the kept value stays as it was set.
    const TRestore showing(FShowing, true);
    if (FKind == dtkTime)
        static_cast<QTimeEdit*>(widget)->setTime(QTime(hour, minute, second, millisecond));
    else
        static_cast<QDateEdit*>(widget)->setDate(QDate(year, month, day));
}

void TDateTimePicker::UserChanged(TDateTime value)
{
    // An equal value fires no OnChange, which covers widget signals that leave the value
    // unchanged.
    if (value == FDateTime)
        return;
    FDateTime = value;
    OnChange(this);  // runs inside the widget's slot, which reports exceptions and may see us freed
}

void TDateTimePicker::SetKind(TDateTimeKind value)
{
    if (value == FKind)
        return;
    FKind = value;
    if (HandleAllocated())
        RecreateWnd();
}

void TDateTimePicker::SetDateTime(TDateTime value)
{
    if (value == FDateTime)
        return;
    // A program set updates the widget when it exists and also fires OnChange, unlike ShowValue
    // alone.
    FDateTime = value;
    if (QWidget* widget = GetWidget())
        ShowValue(widget);
    OnChange(this);
}

TDateTime TDateTimePicker::GetDate() const { return DateOf(FDateTime); }

// Takes the day from value and keeps the current time of day; SetTime below does the reverse.
void TDateTimePicker::SetDate(TDateTime value) { SetDateTime(Combine(value, FDateTime)); }

TDateTime TDateTimePicker::GetTime() const
{
    // Decoded and encoded again, so the result equals the time it was set from to the millisecond.
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    DecodeTime(FDateTime, hour, minute, second, millisecond);
    return EncodeTime(hour, minute, second, millisecond);
}

void TDateTimePicker::SetTime(TDateTime value) { SetDateTime(Combine(FDateTime, value)); }

std::string TDateTimePicker::DisplayText() const
{
    return FKind == dtkDate ? DateToStr(FDateTime) : TimeToStr(FDateTime);
}

// --- TUpDown -----------------------------------------------------------------------------------------------

TUpDown::TUpDown(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 17, 23); }

TUpDown::~TUpDown() = default;

void TUpDown::SetAssociate(TWinControl* value)
{
    if (value == FAssociate)
        return;
    // Only the new associate gets the position as its text; the old associate keeps the text it
    // had.
    FAssociate = value;
    if (FAssociate != nullptr)
        FAssociate->SetText(IntToStr(FPosition));
}

void TUpDown::SetMin(int value)
{
    // The position is clamped again under the new bound: with Min 0 and position 50, SetMax(10)
    // moves it to 10.
    FMin = value;
    SetPosition(FPosition);
}

void TUpDown::SetMax(int value)
{
    FMax = value;
    SetPosition(FPosition);
}

void TUpDown::SetIncrement(int value) { FIncrement = value; }

int TUpDown::Clamp(int value) const
{
    // Min above Max is allowed while both are being set; clamp into whichever range they span.
    return std::clamp(value, std::min(FMin, FMax), std::max(FMin, FMax));
}

int TUpDown::GetPosition() const
{
    if (FAssociate == nullptr)
        return FPosition;
    // The associate's text is the live position, which lets a typed number count. " 7 " reads as
    // 7, while text that is no number falls back to the stored position; either way the result is
    // clamped.
    return Clamp(StrToIntDef(Trim(FAssociate->GetText()), FPosition));
}

void TUpDown::SetPosition(int value)
{
    FPosition = Clamp(value);
    if (FAssociate != nullptr)
        FAssociate->SetText(IntToStr(FPosition));  // an equal text notifies nobody
}

void TUpDown::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft)
        return;
    // The upper half steps up and the lower half steps down; an odd height gives the middle row to
    // the lower half.
    Step(y < GetClientHeight() / 2 ? btNext : btPrev);
}

void TUpDown::Step(TUDBtnType button)
{
    // The arithmetic is done in long long, so position plus or minus Increment cannot overflow int
    // before the clamp. With Max at INT_MAX and an Increment of 5, a step from INT_MAX - 1 lands
    // on INT_MAX.
    const long long step = button == btNext ? FIncrement : -static_cast<long long>(FIncrement);
    const long long next =
        std::clamp(static_cast<long long>(GetPosition()) + step, static_cast<long long>(std::min(FMin, FMax)),
                   static_cast<long long>(std::max(FMin, FMax)));
    SetPosition(static_cast<int>(next));
    OnClick(this, button);  // may free this control: nothing follows
}

void TUpDown::Paint()
{
    TCanvas& canvas = *GetCanvas();
    const int width = GetClientWidth();
    const int half = GetClientHeight() / 2;
    canvas.GetBrush()->SetColor(clBtnFace);
    canvas.Rectangle(0, 0, width, half);
    canvas.Rectangle(0, half, width, GetClientHeight());
    canvas.GetBrush()->SetColor(clWindowText);
    const int mid = width / 2;
    // Each arrow is a triangle inset by a third of its half's height, pointing up in the upper
    // half and down in the lower half.
    const TPoint up[] = {{mid, half / 3}, {mid - 3, half - half / 3}, {mid + 3, half - half / 3}};
    const TPoint down[] = {{mid - 3, half + half / 3}, {mid + 3, half + half / 3}, {mid, 2 * half - half / 3}};
    canvas.Polygon(up);
    canvas.Polygon(down);
}

}  // namespace ovrel::toolkit
