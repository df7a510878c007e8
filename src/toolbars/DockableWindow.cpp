/*
 * Makes a control that sits on a dock, on a form, or inside a floating frame window, and moves it
 * between these places. SetParent does the move: a TTransitionScope hides the window and suspends
 * both docks and its own size until the end, the old dock drops the window from its lists, the new
 * dock takes it, and FCurrentDock, FDocked and FFloating are read back from the real parent. Docks
 * reach the window only through its TDockedLink. Every floating window is kept in one static list,
 * which HookCallback walks on application activation, window moves and window destruction to keep
 * each frame's visibility, owner and topmost state in line.
 */
#include "toolbars/DockableWindow.h"

#include "platform/ui/Messages.h"
#include "platform/ui/SysTables.h"
#include "platform/ui/Window.h"
#include "toolbars/FloatingWindow.h"
#include "toolbars/ListHelpers.h"
#include "toolbars/Monitors.h"
#include "toolkit/Filer.h"
#include "toolkit/SysUtils.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <utility>

namespace ovrel::toolbars {

using namespace ovrel::toolkit;
using namespace ovrel::ui;

namespace {

// The notifications the constructor registers HookCallback for; hcGetMessage is not among them.
constexpr THookProcCodes kHookCodes{hcActivateApp, hcWindowPosChanged, hcDestroyWindow};

// Null for any parent that is not a floating frame, a null parent included.
TTBFloatingWindowParent* FrameOf(TWinControl* parent) { return dynamic_cast<TTBFloatingWindowParent*>(parent); }

// A name that is never looked up: the eight hex digits only have to differ between frames.
std::string NextFrameName()
{
    // Static and atomic, so every call gets a new value; %.8x pads it to eight hex digits.
    static std::atomic<unsigned> counter{0};
    char name[40];
    std::snprintf(name, sizeof name, "NBFloatingWindowParent_%.8x", ++counter);
    return name;
}

// Walks the whole owner chain, so a window owned by a window that the owner owns also counts.
bool OwnedBy(HWND window, HWND owner)
{
    for (HWND w = GetWindow(window, GW_OWNER); w != nullptr; w = GetWindow(w, GW_OWNER))
        if (w == owner)
            return true;
    return false;
}

bool IsTopMost(HWND window) { return (GetWindowLongPtr(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

}  // namespace

// ---- Free helpers -----------------------------------------------------------------------------------------

int DragHandleWidth(TTBDragHandleStyle style, bool closeButtonWhenDocked)
{
    // The close button decides the width alone: with it even dhNone gives 14; without it dhDouble
    // gives 9, dhSingle 6 and dhNone 0.
    if (closeButtonWhenDocked)
        return 14;
    switch (style) {
    case dhDouble: return 9;
    case dhNone: return 0;
    case dhSingle: return 6;
    }
    return 0;
}

// Where the grip starts inside the handle; the close button moves it, for example dhSingle from 1
// to 5.
int DragHandleGripOffset(TTBDragHandleStyle style, bool closeButtonWhenDocked)
{
    switch (style) {
    case dhDouble: return closeButtonWhenDocked ? 3 : 2;
    case dhNone: return 0;
    case dhSingle: return closeButtonWhenDocked ? 5 : 1;
    }
    return 0;
}

// Takes the first top-level window in enumeration order that is visible, enabled, not minimized,
// neither the leaving window nor the application's. A normal window wins at once; a tool window is
// used only when no normal window qualifies, and if none qualifies nothing is activated.
void ActivateOtherTopLevel(HWND leaving)
{
    const HWND application = Application()->GetHandle();
    HWND toolWindow = nullptr;
    for (HWND w : GetTopLevelWindows()) {
        if (w == leaving || w == application || IsWindowVisible(w) == FALSE || IsWindowEnabled(w) == FALSE ||
            IsIconic(w) != FALSE)
            continue;
        if ((GetWindowLongPtr(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) == 0) {
            SetActiveWindow(w);
            return;
        }
        if (toolWindow == nullptr)
            toolWindow = w;
    }
    if (toolWindow != nullptr)
        SetActiveWindow(toolWindow);
}

// ---- The window as a dock sees it -------------------------------------------------------------------------

class TTBCustomDockableWindow::TDockedLink final : public ITBDockedWindow {
public:
    // Holds no state of its own: every query and setter reads or writes the fields of the window
    // it wraps.
    explicit TDockedLink(TTBCustomDockableWindow& window) : Window(window) {}

    bool IsBeingDestroyed() const override { return Window.IsDestroying(); }
    // A window whose last dock is this one but which floats or sits on a form belongs to the dock
    // yet is not shown on it.
    bool IsShownOnDock() const override
    {
        return Window.FCurrentDock != nullptr && Window.GetParent() == Window.FCurrentDock && Window.GetVisible();
    }
    int GetDockRow() const override { return Window.FDockRow; }
    void SetDockRow(int value) override { Window.FDockRow = value; }
    int GetDockPos() const override { return Window.FDockPos; }
    void SetDockPos(int value) override { Window.FDockPos = value; }
    bool GetFullSize() const override { return Window.FFullSize; }
    bool GetStretch() const override { return Window.FStretch; }
    bool GetStartsNewRow() const override { return Window.FStartsNewRow; }
    int GetEffectiveRow() const override { return Window.FEffectiveRow; }
    int GetEffectivePos() const override { return Window.FEffectivePos; }
    void SetEffectivePlace(int row, int pos) override
    {
        Window.FEffectiveRow = row;
        Window.FEffectivePos = pos;
    }
    int GetLastRowThickness() const override { return Window.FLastRowThickness; }
    void SetLastRowThickness(int value) override { Window.FLastRowThickness = value; }
    int GetShrunkLength() const override { return Window.FShrunkLength; }
    void SetShrunkLength(int value) override { Window.FShrunkLength = value; }
    TSize GetOuterSize() const override { return TSize{Window.GetWidth(), Window.GetHeight()}; }
    TSize NaturalSize() override { return Window.GetNaturalSize(); }
    // The frame depends on the dock passed, so it changes with the current dock.
    TPoint DockedFrameSize() override { return Window.GetDockedFrameSize(Window.FCurrentDock); }
    int MinimumLength() override { return Window.GetMinimumLength(); }
    TTBShrinkMode ShrinkModeOf() override { return Window.ShrinkModeOf(); }
    TSize ComputeDockedSize(TTBDockType kind) override
    {
        // Computes the size for a dock of that kind with both flags false, where RecalcSize passes
        // true and FFloating.
        return Window.ComputeSize(false, kind, Window.FCurrentDock, false);
    }
    void PlaceInDock(const TRect& bounds, bool recalculate) override { Window.PlaceInDock(bounds, recalculate); }

    TTBCustomDockableWindow& Window;
};

// The link is owned by the window through a unique_ptr and lives exactly as long as it.
ITBDockedWindow& TTBCustomDockableWindow::GetDockedLink() { return *FDockedLink; }

const ITBDockedWindow& TTBCustomDockableWindow::GetDockedLink() const { return *FDockedLink; }

// The static_cast holds only because TDockedLink is the one link type a dock is given.
TTBCustomDockableWindow* TTBCustomDockableWindow::FromDockedLink(const ITBDockedWindow* link)
{
    // Docks hold only the links of dockable windows.
    return &static_cast<const TDockedLink*>(link)->Window;
}

// ---- The counters of a parent change ----------------------------------------------------------------------

// What a parent change holds while the window moves: the window hidden and its moves, both docks'
// arrangements, its bounds and its own size recalculation suspended. Finish gives them back in reverse, and so
// does the destructor when the change fails, so that a failed change leaves the window and both docks working.
class TTBCustomDockableWindow::TTransitionScope {
public:
    // Raises in a fixed order: hidden and move counters, a visibility update that hides the
    // window, the old then the new dock's BeginUpdate, then the bounds counter. Lower undoes them
    // in the opposite order.
    TTransitionScope(TTBCustomDockableWindow& window, TTBDock* oldDock, TTBDock* newDock)
        : FWindow(window), FOldDock(oldDock), FNewDock(newDock)
    {
        ++FWindow.FHidden;
        ++FWindow.FDisableOnMove;
        FRaised = true;
        FWindow.UpdateVisibility();
        if (FOldDock != nullptr)
            FOldDock->BeginUpdate();
        if (FNewDock != nullptr)
            FNewDock->BeginUpdate();
        ++FWindow.FUpdatingBounds;
    }
    // After Finish this does nothing; otherwise the change threw before its end and the counters
    // still have to come down.
    ~TTransitionScope()
    {
        if (FFinished)
            return;
        // Failing already: a second failure while the counters come down is only reported.
        try {
            Lower();
        } catch (...) {
            ReportException(std::current_exception());
        }
    }
    TTransitionScope(const TTransitionScope&) = delete;
    TTransitionScope& operator=(const TTransitionScope&) = delete;

    // Suspends the window's own recalculation, so RecalcSize only notes that it is pending, and
    // drops the shrunk length left from the old place.
    void SuspendOwnSize()
    {
        FWindow.BeginUpdate();
        FOwnSuspended = true;
        FWindow.FShrunkLength = 0;
    }
    // Marks the scope done first, so the destructor does not lower a second time even if Lower
    // throws.
    void Finish()
    {
        FFinished = true;
        Lower();
    }

private:
    // The window's own EndUpdate comes first: a pending RecalcSize that asks the dock to arrange
    // is only noted while the docks are still suspended, and runs at their EndUpdate below.
    // FRaised makes a second call a no-op.
    void Lower()
    {
        if (FOwnSuspended) {
            FOwnSuspended = false;
            FWindow.EndUpdate();
        }
        if (!FRaised)
            return;
        FRaised = false;
        --FWindow.FUpdatingBounds;
        if (FNewDock != nullptr)
            FNewDock->EndUpdate();
        if (FOldDock != nullptr)
            FOldDock->EndUpdate();
        --FWindow.FDisableOnMove;
        // The last UpdateVisibility shows the window again if it should be visible at its new
        // place.
        --FWindow.FHidden;
        FWindow.UpdateVisibility();
    }

    TTBCustomDockableWindow& FWindow;
    TTBDock* FOldDock;
    TTBDock* FNewDock;
    bool FRaised = false;
    bool FOwnSuspended = false;
    bool FFinished = false;
};

// ---- Life -------------------------------------------------------------------------------------------------

TTBCustomDockableWindow::TTBCustomDockableWindow(TComponent* owner)
    : TCustomControl(owner), FDockedLink(std::make_unique<TDockedLink>(*this))
{
    SetControlStyle(GetControlStyle()
                        .Include(csAcceptsControls)
                        .Include(csClickEvents)
                        .Include(csSetCaption)
                        .Include(csDoubleClicks)
                        .Exclude(csCaptureMouse)
                        .Exclude(csOpaque));
    SetColor(clBtnFace);
    // One static callback serves every window; it finds the windows to update through
    // FloatingWindows.
    RegisterHookProc(&TTBCustomDockableWindow::HookCallback, kHookCodes);
}

TTBCustomDockableWindow::~TTBCustomDockableWindow()
{
    // Removing it again keeps the hook callback from reaching a window whose destruction has
    // begun, whatever BeforeDestruction left.
    RemoveFromList(FloatingWindows(), this);
    UnregisterHookProc(&TTBCustomDockableWindow::HookCallback);
}

// Runs while the window is still a whole object, so SetParent and the dock lists can still use its
// virtual methods and link.
void TTBCustomDockableWindow::BeforeDestruction()
{
    TCustomControl::BeforeDestruction();
    // Leaving the parent while the window is still whole takes it out of its dock's lists and frees its frame.
    if (GetParent() != nullptr) {
        try {
            // With csDestroying set SetParent fires no dock-change events, and the old dock drops
            // the window even when it is its last dock; a failure is reported and destruction goes
            // on.
            SetParent(nullptr);
        } catch (...) {
            ReportException(std::current_exception());
        }
    }
    // A frame may still be held after the window left it, for example one kept for reuse with the
    // same form.
    if (FFloatParent != nullptr)
        std::exchange(FFloatParent, nullptr)->Dispose();
    RemoveFromList(FloatingWindows(), this);
}

bool TTBCustomDockableWindow::IsDestroying() const { return GetComponentState().Contains(csDestroying); }

bool TTBCustomDockableWindow::IsLoading() const { return GetComponentState().Contains(csLoading); }

// Shared by every dockable window and built on first use; FloatingWindows always returns this one
// vector.
std::vector<TTBCustomDockableWindow*>& TTBCustomDockableWindow::FloatingWindows()
{
    static std::vector<TTBCustomDockableWindow*> windows;
    return windows;
}

// ---- Place ------------------------------------------------------------------------------------------------

void TTBCustomDockableWindow::SetCurrentDock(TTBDock* value)
{
    // While loading the stored parent is set by streaming, so the setter does nothing.
    if (IsLoading())
        return;
    if (value != nullptr) {
        SetParent(value);
        return;
    }
    // No dock means the owning form; a window without one cannot be placed and the call throws.
    TCustomForm* form = GetOwningForm();
    if (form == nullptr)
        throw EInvalidOperation("Control '" + GetName() + "' has no parent window");
    SetParent(form);
}

TCustomForm* TTBCustomDockableWindow::GetOwningForm() const
{
    // A floating window's parent is its frame, so the form is taken from the frame rather than
    // from the parent chain.
    if (TTBFloatingWindowParent* frame = FrameOf(GetParent()))
        return frame->GetOwnerForm();
    return GetParentForm();
}

void TTBCustomDockableWindow::SetFloating(bool value)
{
    TCustomForm* form = GetOwningForm();
    if (form == nullptr)
        throw EInvalidOperation("Control '" + GetName() + "' has no parent window");
    // Turning floating off, or any change in design mode, puts the window on the form.
    if (!value || GetComponentState().Contains(csDesigning)) {
        SetParent(form);
        return;
    }
    // A frame kept for the same form is reused; otherwise a new one is built, sized around the
    // client size with the frame metrics and placed at FFloatingPosition.
    if (FFloatParent == nullptr || FFloatParent->GetOwnerForm() != form) {
        // Created with no owner; if setting it up throws, it is deleted and FFloatParent stays as
        // it was.
        TTBFloatingWindowParent* frame = GetFloatingParentClass().Create(nullptr);
        try {
            frame->SetOwnerForm(form);
            frame->SetDockableWindow(this);
            frame->SetName(NextFrameName());
            frame->SetCaption(GetCaption());
            const TSize outer =
                FloatingFrameSize(TSize{GetClientWidth(), GetClientHeight()}, GetFloatingFrameMetrics());
            frame->SetBounds(FFloatingPosition.x, FFloatingPosition.y, outer.cx, outer.cy);
            frame->SetShowHint(true);
            frame->SetVisible(true);
        } catch (...) {
            delete frame;
            throw;
        }
        // A frame for another form is no longer used: the window is docked or on a form now.
        if (FFloatParent != nullptr && FrameOf(GetParent()) != FFloatParent)
            FFloatParent->Dispose();
        FFloatParent = frame;
    }
    // Lets Notification handle the form being freed while the window floats for it.
    form->FreeNotification(this);
    // SetParent disposes the frame the window leaves, unless a smooth drag is running.
    SetParent(FFloatParent);
    // Goes through the overridden SetBounds, which sizes the frame around the window and puts the
    // window at the frame's client origin.
    SetBounds(0, 0, GetWidth(), GetHeight());
}

// The position is kept even when the window is not floating: the next frame opens there.
void TTBCustomDockableWindow::MoveFloatingTo(TPoint position)
{
    FFloatingPosition = position;
    if (TTBFloatingWindowParent* frame = FFloating ? FrameOf(GetParent()) : nullptr)
        frame->SetBounds(position.x, position.y, frame->GetWidth(), frame->GetHeight());
}

// Moves a floating frame inside the area of the monitor containing it. Example: area right 1920,
// frame from 1900 to 2100: offset by -180, left 1720. Right and bottom are fixed before left and
// top, so a frame larger than the area ends with its top-left corner inside.
void TTBCustomDockableWindow::MoveOnScreen(bool onlyIfFullyOff)
{
    TTBFloatingWindowParent* frame = FFloating ? FrameOf(GetParent()) : nullptr;
    if (frame == nullptr)
        return;
    TRect r = frame->GetBoundsRect();
    const TRect area = GetRectOfMonitorContainingRect(r, true);
    TRect overlap;
    // With onlyIfFullyOff any overlap with the area leaves the frame where it is.
    if (onlyIfFullyOff && IntersectRect(&overlap, &r, &area) != FALSE)
        return;
    if (r.right > area.right)
        OffsetRect(&r, area.right - r.right, 0);
    if (r.bottom > area.bottom)
        OffsetRect(&r, 0, area.bottom - r.bottom);
    if (r.left < area.left)
        OffsetRect(&r, area.left - r.left, 0);
    if (r.top < area.top)
        OffsetRect(&r, 0, area.top - r.top);
    MoveFloatingTo(TPoint{r.left, r.top});
}

// Only a docked window has an arrangement to redo; elsewhere the changed setting takes effect on
// the next docking.
void TTBCustomDockableWindow::ArrangeCurrentDock()
{
    if (FDocked && FCurrentDock != nullptr)
        FCurrentDock->ArrangeDockedWindows();
}

void TTBCustomDockableWindow::SetDockRow(int value)
{
    if (FDockRow == value)
        return;
    FDockRow = value;
    ArrangeCurrentDock();
}

void TTBCustomDockableWindow::SetDockPos(int value)
{
    if (FDockPos == value)
        return;
    FDockPos = value;
    ArrangeCurrentDock();
}

// FreeNotification lets Notification clear the pointer when the dock is freed.
void TTBCustomDockableWindow::SetDefaultDock(TTBDock* value)
{
    if (FDefaultDock == value)
        return;
    FDefaultDock = value;
    if (value != nullptr)
        value->FreeNotification(this);
}

// While last-dock use is on and the window is docked, the value is replaced by the current dock,
// so passing another dock or null there changes nothing. Any non-null value turns last-dock use on
// and adds the window to that dock's window list.
void TTBCustomDockableWindow::SetLastDock(TTBDock* value)
{
    if (FUseLastDock && FCurrentDock != nullptr)
        value = FCurrentDock;
    if (FLastDock == value)
        return;
    // The dock the window sits in keeps it in its list as a docked window.
    if (FLastDock != nullptr && FLastDock != GetParent())
        FLastDock->UpdateWindowList(false, this);
    FLastDock = value;
    if (value != nullptr) {
        FUseLastDock = true;
        value->FreeNotification(this);
        value->UpdateWindowList(true, this);
    }
}

// Turning it off clears the last dock: SetLastDock then no longer replaces null by the current
// dock, so the old last dock drops the window unless it is the parent.
void TTBCustomDockableWindow::SetUseLastDock(bool value)
{
    if (FUseLastDock == value)
        return;
    FUseLastDock = value;
    if (!value)
        SetLastDock(nullptr);
    else if (FCurrentDock != nullptr)
        SetLastDock(FCurrentDock);
}

// FreeNotification is asked only when AddToList adds the form, so Notification can drop it from
// FDockForms when it is freed.
void TTBCustomDockableWindow::AddDockForm(TCustomForm* form)
{
    if (form != nullptr && AddToList(FDockForms, form))
        form->FreeNotification(this);
}

void TTBCustomDockableWindow::RemoveDockForm(TCustomForm* form) { RemoveFromList(FDockForms, form); }

// ---- Settings ---------------------------------------------------------------------------------------------

void TTBCustomDockableWindow::SetAutoResize(bool value)
{
    if (FAutoResize == value)
        return;
    FAutoResize = value;
    // Turning it off leaves the current size; turning it on fits the window at once.
    if (value)
        RecalcSize();
}

void TTBCustomDockableWindow::SetHideWhenInactive(bool value)
{
    if (FHideWhenInactive == value)
        return;
    FHideWhenInactive = value;
    UpdateVisibility();
}

void TTBCustomDockableWindow::SetCloseButton(bool value)
{
    if (FCloseButton == value)
        return;
    FCloseButton = value;
    // Only a floating window shows these parts, in its frame.
    if (TTBFloatingWindowParent* frame = FFloating ? FrameOf(GetParent()) : nullptr)
        frame->RedrawFloatingFrame(ffpCaption | ffpCloseButton);
}

// SWP_FRAMECHANGED makes the system recompute the window's non-client area, where the drag handle,
// close button and border live.
void TTBCustomDockableWindow::DockedFrameChanged()
{
    if (!FDocked || !HandleAllocated())
        return;
    SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The handle's width is part of the window's length along the dock.
    ArrangeCurrentDock();
}

void TTBCustomDockableWindow::SetCloseButtonWhenDocked(bool value)
{
    if (FCloseButtonWhenDocked == value)
        return;
    FCloseButtonWhenDocked = value;
    DockedFrameChanged();
}

void TTBCustomDockableWindow::SetBorderStyle(TBorderStyle value)
{
    if (FBorderStyle == value)
        return;
    FBorderStyle = value;
    DockedFrameChanged();
}

void TTBCustomDockableWindow::SetDragHandleStyle(TTBDragHandleStyle value)
{
    if (FDragHandleStyle == value)
        return;
    FDragHandleStyle = value;
    DockedFrameChanged();
}

void TTBCustomDockableWindow::SetFullSize(bool value)
{
    if (FFullSize == value)
        return;
    FFullSize = value;
    ArrangeCurrentDock();
}

void TTBCustomDockableWindow::SetStretch(bool value)
{
    if (FStretch == value)
        return;
    FStretch = value;
    ArrangeCurrentDock();
}

void TTBCustomDockableWindow::SetResizable(bool value)
{
    if (FResizable == value)
        return;
    FResizable = value;
    // The sizing frame is a style of the frame's window; the new border changes the frame's size around the
    // window.
    if (TTBFloatingWindowParent* frame = FFloating ? FrameOf(GetParent()) : nullptr) {
        frame->RecreateWnd();
        RecalcSize();
    }
}

void TTBCustomDockableWindow::SetShowCaption(bool value)
{
    if (FShowCaption == value)
        return;
    FShowCaption = value;
    TTBFloatingWindowParent* frame = FFloating ? FrameOf(GetParent()) : nullptr;
    if (frame == nullptr)
        return;
    // The frame recomputes its non-client area; RecalcSize then resizes it around the window.
    if (frame->HandleAllocated())
        SetWindowPos(frame->GetHandle(), nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RecalcSize();
}

void TTBCustomDockableWindow::SetFloatingMode(TTBFloatingMode value)
{
    if (FFloatingMode == value)
        return;
    FFloatingMode = value;
    // The frame's owner and topmost state follow the mode even when its visibility stays.
    if (FFloating && HandleAllocated())
        Perform(CM_SHOWINGCHANGED, 0, 0);
}

// ---- Operations -------------------------------------------------------------------------------------------

void TTBCustomDockableWindow::EndUpdate()
{
    // An EndUpdate with no BeginUpdate is ignored, so the counter never goes below zero; a
    // recalculation noted meanwhile runs when the last one ends.
    if (FDisableArrange <= 0)
        return;
    if (--FDisableArrange == 0 && FRecalcPending)
        RecalcSize();
}

// Floating is tested first; a docked window takes its type from its dock's edge.
TTBDockType TTBCustomDockableWindow::GetDockType() const
{
    if (FFloating)
        return dtFloating;
    if (FDocked && FCurrentDock != nullptr)
        return DockTypeOf(FCurrentDock->GetPosition());
    return dtNotDocked;
}

// Deferred while suspended, loading or without a parent; EndUpdate, Loaded and the parent change
// run it later.
void TTBCustomDockableWindow::RecalcSize()
{
    if (FDisableArrange > 0 || IsLoading() || GetParent() == nullptr) {
        FRecalcPending = true;
        return;
    }
    FRecalcPending = false;
    ApplyRecalculatedSize(ComputeSize(true, GetDockType(), FCurrentDock, FFloating));
}

// On a form without AutoResize the size is left alone. A docked window's size is set by its dock's
// arrangement, so the computed size is not used there.
void TTBCustomDockableWindow::ApplyRecalculatedSize(TSize size)
{
    if (!FAutoResize && !FDocked && !FFloating)
        return;
    if (FDocked) {
        ArrangeCurrentDock();
        return;
    }
    // Off a dock the docked frame is nothing, so the content size is the window's.
    int width = size.cx;
    int height = size.cy;
    // On a form an anchor on both sides keeps that side's size. Example: anchors left and right,
    // computed 120x30, width 300: bounds become 300x30.
    if (!FFloating) {
        const TAnchors anchors = GetAnchors();
        if (anchors.Contains(akLeft) && anchors.Contains(akRight))
            width = GetWidth();
        if (anchors.Contains(akTop) && anchors.Contains(akBottom))
            height = GetHeight();
    }
    // TRestore raises FUpdatingBounds for this call only, so SetBounds does not call
    // BeforeSizeChange for a size the window set itself.
    const TRestore updating(FUpdatingBounds, FUpdatingBounds + 1);
    SetBounds(GetLeft(), GetTop(), width, height);
}

// Called by the dock through the link; raised FUpdatingBounds keeps BeforeSizeChange out here too.
void TTBCustomDockableWindow::PlaceInDock(const TRect& bounds, bool recalculate)
{
    const TRestore updating(FUpdatingBounds, FUpdatingBounds + 1);
    SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    // ComputeSize is called only for what it does to the window; its size is dropped.
    if (recalculate)
        (void)ComputeSize(true, GetDockType(), FCurrentDock, false);
}

// OnCloseQuery can veto; otherwise the window is hidden before OnClose runs.
void TTBCustomDockableWindow::Close()
{
    bool canClose = true;
    OnCloseQuery(this, canClose);
    if (!canClose)
        return;
    Hide();
    OnClose(this);
}

void TTBCustomDockableWindow::DoubleClick()
{
    // A docked window floats only when double-click undocking is on and its mode allows floating;
    // it is then moved on screen only if completely off it.
    if (FDocked) {
        if (FDblClickUndock && FDockMode == dmCanFloat) {
            SetFloating(true);
            MoveOnScreen(true);
        }
    } else if (FFloating) {
        // A floating window returns to its last dock, else to its default dock; with neither it
        // stays floating.
        if (FLastDock != nullptr) {
            SetParent(FLastDock);
        } else if (FDefaultDock != nullptr) {
            // Before the window that starts the first row.
            FDockRow = 0;
            FDockPos = -8;
            SetParent(FDefaultDock);
        }
    }
}

// A docked window depends on its dock allowing drags; a floating one can always be dragged.
bool TTBCustomDockableWindow::CanBeDragged() const
{
    return (FDocked && FCurrentDock != nullptr && FCurrentDock->GetAllowDrag()) || FFloating;
}

TFloatingFrameMetrics TTBCustomDockableWindow::GetFloatingFrameMetrics()
{
    TFloatingFrameMetrics metrics;
    metrics.Border = FloatingBorderSize();
    // The small caption height: floating frames use the tool window caption.
    metrics.CaptionHeight = GetSystemMetrics(SM_CYSMCAPTION);
    metrics.ShowCaption = FShowCaption;
    metrics.CloseButton = FCloseButton;
    metrics.Resizable = FResizable;
    metrics.EightCorners = FFloatingResizeOptions.Contains(froEightCorners);
    return metrics;
}

// ---- Base answers -----------------------------------------------------------------------------------------

bool TTBCustomDockableWindow::AcceptsDock(TTBDock* dock)
{
    // FDockableTo holds dock positions, so a window accepts or refuses every dock on an edge
    // alike; a null dock is refused.
    return dock != nullptr && FDockableTo.Contains(dock->GetPosition());
}

// point is in the window's client coordinates, the coordinates of its children's bounds. A drag
// starts only where no visible child that is not ignored lies.
bool TTBCustomDockableWindow::PointBlocksDrag(TPoint point)
{
    for (int i = 0; i < GetControlCount(); ++i) {
        TControl* child = GetControl(i);
        const TRect bounds = child->GetBoundsRect();
        if (child->GetVisible() && !ChildIgnoredForDrag(child) && PtInRect(&bounds, point) != FALSE)
            return true;
    }
    return false;
}

// The base answers that descendants replace: no minimum length, no size limits, no shrinking, and
// hooks that do nothing.
int TTBCustomDockableWindow::GetMinimumLength() { return 0; }

TResizeLimits TTBCustomDockableWindow::GetSizeLimits() { return {}; }

TTBShrinkMode TTBCustomDockableWindow::ShrinkModeOf() { return tbsmNone; }

void TTBCustomDockableWindow::BeforeSizeChange(int, int) {}

// A resizable frame has the thicker sizing border, else the fixed one; FloatingFrameSize adds it
// around the window.
TSize TTBCustomDockableWindow::FloatingBorderSize()
{
    if (FResizable)
        return TSize{GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME)};
    return TSize{GetSystemMetrics(SM_CXFIXEDFRAME), GetSystemMetrics(SM_CYFIXEDFRAME)};
}

void TTBCustomDockableWindow::ReadPositionData(const TTBReadPositionData&) {}

void TTBCustomDockableWindow::WritePositionData(const TTBWritePositionData&) {}

bool TTBCustomDockableWindow::ChildIgnoredForDrag(TControl*) { return false; }

void TTBCustomDockableWindow::DoDockChangingHidden(bool floating, TTBDock* dockingTo)
{
    // Raised while the transition scope keeps the window hidden; skipped during destruction.
    if (!IsDestroying())
        OnDockChangingHidden(this, floating, dockingTo);
}

TTBFloatingWindowParentClass TTBCustomDockableWindow::GetFloatingParentClass()
{
    return TTBFloatingWindowParentClass::Of<TTBFloatingWindowParent>();
}

void TTBCustomDockableWindow::AfterLoaded() {}

void TTBCustomDockableWindow::ResizeBegin(int) {}

void TTBCustomDockableWindow::ResizeTrack(TRect&, const TRect&) {}

void TTBCustomDockableWindow::ResizeAccept() {}

void TTBCustomDockableWindow::ResizeEnd() {}

// ---- The parent change ------------------------------------------------------------------------------------

void TTBCustomDockableWindow::RefreshParentState()
{
    // Reads the place from the real parent, so the flags and the floating list stay right even
    // after a failed change.
    FCurrentDock = dynamic_cast<TTBDock*>(GetParent());
    FDocked = FCurrentDock != nullptr;
    FFloating = FrameOf(GetParent()) != nullptr;
    if (FFloating)
        AddToList(FloatingWindows(), this);
    else
        RemoveFromList(FloatingWindows(), this);
}

void TTBCustomDockableWindow::SetParent(TWinControl* value)
{
    TWinControl* oldParent = GetParent();
    auto* oldDock = dynamic_cast<TTBDock*>(oldParent);
    auto* newDock = dynamic_cast<TTBDock*>(value);
    const bool newFloating = FrameOf(value) != nullptr;
    // Setting the same parent only refreshes the flags: no events, no list changes, no hiding.
    if (value == oldParent) {
        RefreshParentState();
        return;
    }
    // Events fire only for a move to somewhere while the window is not being destroyed.
    const bool announce = !IsDestroying() && value != nullptr;
    if (announce) {
        OnDockChanging(this, newFloating, newDock);
        OnRecreating(this);
    }

    TTransitionScope scope(*this, oldDock, newDock);
    if (value != nullptr)
        DoDockChangingHidden(newFloating, newDock);
    scope.SuspendOwnSize();

    // The old dock keeps the window in its window list when it stays the last dock, but never
    // during destruction; it always leaves the visible list.
    if (oldDock != nullptr) {
        if (!(FUseLastDock && FLastDock == oldDock) || IsDestroying())
            oldDock->UpdateWindowList(false, this);
        oldDock->UpdateVisibleList(this, true);
    }

    if (value != nullptr) {
        // The place is set before the base call, so code running while the handle moves sees the
        // new place; the effective row from the old dock is dropped.
        FCurrentDock = newDock;
        FDocked = newDock != nullptr;
        FFloating = newFloating;
        FEffectiveRow = -1;
        try {
            // Moved from one parent to another, the window keeps its handle: the capture of a drag and
            // everything shown in it stay. Its frame depends on where it is, so it is computed anew.
            TCustomControl::SetParent(value);
        } catch (...) {
            // On failure the flags follow the real parent; the scope's destructor then lowers its
            // counters.
            RefreshParentState();
            throw;
        }
        if (HandleAllocated())
            SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        TCustomControl::SetParent(nullptr);
        RefreshParentState();
    }

    // During a smooth drag the frame waits: the window may float again before the drag ends.
    if (!FSmoothDragging) {
        // Clearing FFloatParent when it is the frame being disposed keeps a later SetFloating from
        // reusing it.
        if (TTBFloatingWindowParent* oldFrame = FrameOf(oldParent)) {
            if (oldFrame == FFloatParent)
                FFloatParent = nullptr;
            oldFrame->Dispose();
        }
    }

    if (newDock != nullptr) {
        // Without last-dock use, or in a smooth drag, the dock just takes the window; otherwise
        // SetLastDock adds it when the last dock changes, and UpdateVisibleList covers a last dock
        // that stays the same.
        if (!FUseLastDock || FSmoothDragging) {
            newDock->UpdateWindowList(true, this);
        } else {
            SetLastDock(newDock);
            newDock->UpdateVisibleList(this, false);
        }
    }

    RefreshParentState();
    // The frame is non-null here, since FFloating comes from FrameOf; it is put at the stored
    // floating position.
    if (FFloating) {
        TTBFloatingWindowParent* frame = FrameOf(GetParent());
        frame->SetBounds(FFloatingPosition.x, FFloatingPosition.y, frame->GetWidth(), frame->GetHeight());
    }
    // Only noted here, since the scope suspended the own size; it runs at Finish, whose dock
    // EndUpdates then run the arrangement.
    RecalcSize();

    // Finished before OnMove and the events, so handlers see the window shown and arranged at its
    // new place.
    scope.Finish();
    // The scope's move counter is down again, so OnMove is skipped only when an outer caller also
    // disabled it.
    if (GetParent() != nullptr && !IsLoading() && FDisableOnMove == 0)
        OnMove(this);
    if (announce) {
        OnRecreated(this);
        OnDockChanged(this);
    }
}

void TTBCustomDockableWindow::SetBounds(int left, int top, int width, int height)
{
    // BeforeSizeChange runs only for size changes that come from outside the window's own placing.
    if (FUpdatingBounds == 0 && (width != GetWidth() || height != GetHeight()))
        BeforeSizeChange(width, height);
    TTBFloatingWindowParent* frame = FFloating ? FrameOf(GetParent()) : nullptr;
    if (frame == nullptr) {
        TCustomControl::SetBounds(left, top, width, height);
        return;
    }
    // The frame takes the size around the window, which fills its client area.
    const TSize outer = FloatingFrameSize(TSize{width, height}, GetFloatingFrameMetrics());
    frame->SetBounds(frame->GetLeft(), frame->GetTop(), outer.cx, outer.cy);
    TCustomControl::SetBounds(0, 0, width, height);
}

// A floating window is not stored as a child of its frame: the frame is never its parent
// component.
bool TTBCustomDockableWindow::HasParent() const { return GetParent() != nullptr && !FFloating; }

TComponent* TTBCustomDockableWindow::GetParentComponent() const { return FFloating ? nullptr : GetParent(); }

void TTBCustomDockableWindow::DefineProperties(TFiler& filer)
{
    TCustomControl::DefineProperties(filer);
    const auto readFlag = [](TReader& reader) { return reader.ReadInteger() != 0; };
    const auto writeTrue = [](TWriter& writer) { writer.WriteInteger(1); };
    // SavedAtRunTime is written, always as 1, only outside design mode, so its absence in Loaded
    // means the window was placed at design time.
    filer.DefineProperty(
        "SavedAtRunTime", [this, readFlag](TReader& reader) { FSavedAtRunTime = readFlag(reader); }, writeTrue,
        !GetComponentState().Contains(csDesigning));
    // The position before the flag: the frame opens where it stood.
    filer.DefineProperty(
        "FloatingLeft",
        [this](TReader& reader) {
            // While loading the frame does not exist yet, so this only stores the position that
            // SetFloating later uses.
            MoveFloatingTo(TPoint{static_cast<int>(reader.ReadInteger()), FFloatingPosition.y});
        },
        [this](TWriter& writer) { writer.WriteInteger(FFloatingPosition.x); }, FFloating);
    filer.DefineProperty(
        "FloatingTop",
        [this](TReader& reader) {
            MoveFloatingTo(TPoint{FFloatingPosition.x, static_cast<int>(reader.ReadInteger())});
        },
        [this](TWriter& writer) { writer.WriteInteger(FFloatingPosition.y); }, FFloating);
    filer.DefineProperty(
        "Floating",
        [this, readFlag](TReader& reader) {
            // A stored false does nothing: the window stays where streaming put it.
            if (readFlag(reader))
                SetFloating(true);
        },
        writeTrue, FFloating);
}

// ---- Visibility of floating windows -----------------------------------------------------------------------

bool TTBCustomDockableWindow::ShouldBeVisible() const
{
    // A hidden count above zero, as during a parent change, hides the window whatever else holds.
    if (!GetShowing() || FHidden > 0)
        return false;
    if (!FFloating || GetComponentState().Contains(csDesigning))
        return true;
    // On top of the parent form, the frame shows only while the form has a handle, is visible and
    // not minimized, and the application is not minimized.
    if (FFloatingMode == fmOnTopOfParentForm) {
        TCustomForm* form = GetOwningForm();
        if (form == nullptr || !form->HandleAllocated())
            return false;
        const HWND handle = form->GetHandle();
        if (IsWindowVisible(handle) == FALSE || IsIconic(handle) != FALSE || Application()->GetMinimized())
            return false;
    }
    return !(FHideWhenInactive && IsApplicationActive() == FALSE);
}

void TTBCustomDockableWindow::UpdateVisibility()
{
    // A floating window that stays visible while the application is inactive draws an inactive
    // caption; the frame is redrawn only when this changes.
    const bool inactive =
        FFloating && !FHideWhenInactive && IsApplicationActive() == FALSE && !GetComponentState().Contains(csDesigning);
    if (inactive != FInactiveCaption) {
        FInactiveCaption = inactive;
        if (TTBFloatingWindowParent* frame = FFloating ? FrameOf(GetParent()) : nullptr)
            frame->RedrawFloatingFrame(ffpCaption);
    }
    if (!HandleAllocated())
        return;
    // Compares the actual WS_VISIBLE style with the wanted state and sends CM_SHOWINGCHANGED only
    // when they differ.
    const bool visible = (GetWindowLongPtr(GetHandle(), GWL_STYLE) & WS_VISIBLE) != 0;
    if (visible != ShouldBeVisible())
        Perform(CM_SHOWINGCHANGED, 0, 0);
}

// Before showing, the frame gets its owner; topmost follows. Hiding the active frame first
// activates another top-level window, so activation does not stay on a hidden one.
void TTBCustomDockableWindow::CMShowingChanged(TMessage&)
{
    if (!HandleAllocated())
        return;
    const bool show = ShouldBeVisible();
    TTBFloatingWindowParent* frame = FFloating ? FrameOf(GetParent()) : nullptr;
    if (frame != nullptr && frame->HandleAllocated()) {
        if (show)
            SynchronizeFrameOwner();
        SynchronizeFrameTopmost();
        if (!show && GetActiveWindow() == frame->GetHandle())
            ActivateOtherTopLevel(frame->GetHandle());
        frame->SetShouldShow(show);
    }
    // Shows or hides the window itself without activating it, moving it or changing its z-order.
    SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

// Called only for a floating window whose frame has a handle. With no owner to give, or the owner
// already set, nothing changes.
void TTBCustomDockableWindow::SynchronizeFrameOwner()
{
    TTBFloatingWindowParent* frame = FrameOf(GetParent());
    TCustomForm* form = GetOwningForm();
    HWND owner = nullptr;
    if (FFloatingMode == fmOnTopOfAllForms)
        owner = Application()->GetHandle();
    else if (form != nullptr && form->HandleAllocated())
        owner = form->GetHandle();
    if (owner == nullptr)
        return;
    const HWND handle = frame->GetHandle();
    if (reinterpret_cast<HWND>(GetWindowLongPtr(handle, GWL_HWNDPARENT)) == owner)
        return;
    SetWindowLongPtr(handle, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    // Just above the owner and everything it owns, under whatever else lies above it.
    HWND insertAfter = HWND_TOP;
    if (FFloatingMode == fmOnTopOfParentForm) {
        const bool topMost = IsTopMost(handle);
        // Walks the windows above the owner and skips the frame, windows the owner owns and, for a
        // topmost frame, non-topmost ones; the frame goes just below the first other window, or to
        // the top if none is found.
        for (HWND w = GetWindow(owner, GW_HWNDPREV); w != nullptr; w = GetWindow(w, GW_HWNDPREV)) {
            if (w == handle || OwnedBy(w, owner) || (topMost && !IsTopMost(w)))
                continue;
            insertAfter = w;
            break;
        }
    }
    // SWP_NOOWNERZORDER keeps the owner where it is while the frame moves.
    SetWindowPos(handle, insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void TTBCustomDockableWindow::SynchronizeFrameTopmost()
{
    TTBFloatingWindowParent* frame = FrameOf(GetParent());
    if (frame == nullptr || !frame->HandleAllocated())
        return;
    const HWND handle = frame->GetHandle();
    bool topMost = false;
    // Over all forms the frame is topmost while the window is enabled; otherwise it copies its
    // owner's topmost state.
    if (FFloatingMode == fmOnTopOfAllForms) {
        topMost = HandleAllocated() && IsWindowEnabled(GetHandle()) != FALSE;
    } else {
        const auto owner = reinterpret_cast<HWND>(GetWindowLongPtr(handle, GWL_HWNDPARENT));
        topMost = owner != nullptr && IsTopMost(owner);
    }
    if (topMost != IsTopMost(handle))
        SetWindowPos(handle, topMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TTBCustomDockableWindow::HookCallback(THookProcCode code, HWND window, WPARAM, LPARAM lParam)
{
    // A window may stop floating while another one updates: each is checked again before its turn.
    const std::vector<TTBCustomDockableWindow*> windows = FloatingWindows();
    const auto stillFloating = [](TTBCustomDockableWindow* w) {
        const auto& list = FloatingWindows();
        return std::find(list.begin(), list.end(), w) != list.end();
    };
    switch (code) {
    case hcActivateApp:
        for (TTBCustomDockableWindow* w : windows)
            if (stillFloating(w))
                w->UpdateVisibility();
        break;
    case hcWindowPosChanged: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        // Only showing, hiding or a frame change of some window can change whether a frame belongs
        // on screen.
        if (pos == nullptr || (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED)) == 0)
            break;
        for (TTBCustomDockableWindow* w : windows) {
            if (!stillFloating(w) || w->FFloatingMode != fmOnTopOfParentForm)
                continue;
            TCustomForm* form = w->GetOwningForm();
            if (form == nullptr || !form->HandleAllocated())
                continue;
            const HWND formHandle = form->GetHandle();
            // Updates frames whose form is the changed window or lies inside it.
            if (formHandle == window || IsChild(window, formHandle) != FALSE)
                w->UpdateVisibility();
        }
        break;
    }
    case hcDestroyWindow:
        // The frames of a form that goes stay owned by something, the application.
        for (TTBCustomDockableWindow* w : windows) {
            TTBFloatingWindowParent* frame = stillFloating(w) ? FrameOf(w->GetParent()) : nullptr;
            if (frame != nullptr && frame->HandleAllocated() &&
                reinterpret_cast<HWND>(GetWindowLongPtr(frame->GetHandle(), GWL_HWNDPARENT)) == window)
                SetWindowLongPtr(frame->GetHandle(), GWL_HWNDPARENT,
                                 reinterpret_cast<LONG_PTR>(Application()->GetHandle()));
        }
        break;
    case hcGetMessage: break;
    }
}

// ---- Loading and notifications ----------------------------------------------------------------------------

void TTBCustomDockableWindow::Loaded()
{
    TCustomControl::Loaded();
    // A window floated while its form was built keeps its floating position relative to that form.
    if (!FSavedAtRunTime && !GetComponentState().Contains(csDesigning) && FFloating) {
        if (TCustomForm* form = GetOwningForm())
            MoveFloatingTo(form->ClientToScreen(FFloatingPosition));
        MoveOnScreen(false);
    }
    if (FRecalcPending)
        RecalcSize();
    // Runs last, after the size was recalculated.
    AfterLoaded();
}

void TTBCustomDockableWindow::Notification(TComponent* component, TOperation operation)
{
    TCustomControl::Notification(component, operation);
    if (operation != opRemove)
        return;
    if (component == FDefaultDock)
        FDefaultDock = nullptr;
    if (component == FLastDock)
        FLastDock = nullptr;
    if (component == FCurrentDock) {
        FCurrentDock = nullptr;
        FDocked = false;
    }
    if (component == FFloatParent)
        FFloatParent = nullptr;
    std::erase(FDockForms, component);
    // The rest only concerns the form the frame floats for.
    if (FFloatParent == nullptr || component != FFloatParent->GetOwnerForm())
        return;
    // An unused frame is disposed; over all forms the frame keeps working without an owner form;
    // otherwise the window leaves its parent, and SetParent disposes the frame.
    if (FrameOf(GetParent()) != FFloatParent) {
        std::exchange(FFloatParent, nullptr)->Dispose();
    } else if (FFloatingMode == fmOnTopOfAllForms) {
        FFloatParent->SetOwnerForm(nullptr);
    } else {
        SetParent(nullptr);
    }
}

void TTBCustomDockableWindow::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    // Without these class styles a size change does not repaint the whole window.
    params.ClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
}

}  // namespace ovrel::toolbars
