// The modal mouse loops of dockable windows: dragging a window within its dock, into another dock or out to
// float, and resizing a floating window by an edge of its frame; and the small loop of a pressed close
// button. Each loop holds the capture and pumps the queue itself; what it holds is given back on every exit.
#include "toolbars/DockableWindow.h"

#include "platform/ui/Messages.h"
#include "platform/ui/SysTables.h"
#include "platform/ui/Window.h"
#include "toolbars/CaptureHold.h"
#include "toolbars/DragFrames.h"
#include "toolbars/DragLoopGeometry.h"
#include "toolbars/FloatingWindow.h"
#include "toolbars/MessageQueue.h"
#include "toolbars/Monitors.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace ovrel::toolbars {

using namespace ovrel::toolkit;
using namespace ovrel::ui;

namespace {

// The range covers every key and character message; the loops swallow these so that keystrokes
// reach no window while the mouse is tracked.
bool IsKeyMessage(UINT msg) { return msg >= WM_KEYFIRST && msg <= WM_KEYLAST; }

// The range runs from right-button down to middle-button double click, so it holds the right and
// middle button messages; the loops drop them rather than dispatch them.
bool IsOtherButtonMessage(UINT msg) { return msg >= WM_RBUTTONDOWN && msg <= WM_MBUTTONDBLCLK; }

// Null when the parent is not a floating frame, which callers check before using the result.
TTBFloatingWindowParent* FrameOf(TWinControl* parent) { return dynamic_cast<TTBFloatingWindowParent*>(parent); }

// The halftone outline on the desktop while a window is dragged or sized without moving live. The desktop is
// locked against updates meanwhile, so the outline's inverted pixels stay the outline's.
class TDesktopOutline {
public:
    TDesktopOutline() = default;
    // Erasing on destruction matters when a loop is left by an exception: no inverted pixels stay
    // on the desktop, and the lock is given back.
    ~TDesktopOutline() { End(); }
    TDesktopOutline(const TDesktopOutline&) = delete;
    TDesktopOutline& operator=(const TDesktopOutline&) = delete;

    // Move does nothing until this is called. If the lock is refused, the DC is null and Move only
    // records the rectangle.
    void Begin()
    {
        FActive = true;
        FDesktop.emplace(DCX_WINDOW);
    }
    /// Draws the new outline and erases the old one in one go; an empty rectangle shows none.
    void Move(const TRect& rect, TSize thickness)
    {
        // Before Begin and after End nothing is drawn or recorded, so End can be called twice and
        // the second call is a no-op.
        if (!FActive)
            return;
        const bool show = IsRectEmpty(&rect) == FALSE;
        // One call inverts the new frame and re-inverts the old one. For example, an outline that
        // is shown and then moved to an empty rectangle passes a null new rectangle and FRect as
        // the old one, which erases it.
        if (FDesktop && FDesktop->GetDC() != nullptr && (show || FShown))
            DrawHalftoneDragRect(FDesktop->GetDC(), show ? &rect : nullptr, FShown ? &FRect : nullptr, thickness,
                                 FThickness);
        // The shown state and thickness are kept because erasing has to repeat exactly the frame
        // that was drawn.
        FShown = show;
        FRect = rect;
        FThickness = thickness;
    }
    void End()
    {
        if (!FActive)
            return;
        // The empty rectangle erases the last outline while the locked DC still exists; only after
        // that is the lock dropped.
        Move(TRect{}, TSize{});
        FActive = false;
        FDesktop.reset();
    }

private:
    bool FActive = false;
    std::optional<TLockedDesktopDC> FDesktop;
    // Whether FRect is inverted on the desktop right now.
    bool FShown = false;
    TRect FRect{};
    TSize FThickness{};
};

// Start gives back the cursor that was current when the loop began, and any value not listed here
// falls back to it as well.
HCURSOR CursorFor(TDragCursor cursor, HCURSOR start)
{
    switch (cursor) {
    case TDragCursor::Start: return start;
    case TDragCursor::SplitWE: return LoadCursor(nullptr, IDC_SIZEWE);
    case TDragCursor::SplitNS: return LoadCursor(nullptr, IDC_SIZENS);
    case TDragCursor::No: return LoadCursor(nullptr, IDC_NO);
    }
    return start;
}

}  // namespace

// ---- Close button -----------------------------------------------------------------------------------------

bool TrackCloseButton(HWND window, const TRect& buttonInWindow, const std::function<void(bool pressed)>& setPressed)
{
    // The window rectangle is read again on each call, and the button rectangle is in window
    // coordinates, which include the frame.
    const auto inside = [&](TPoint screen) {
        TRect bounds{};
        GetWindowRect(window, &bounds);
        const TPoint p{screen.x - bounds.left, screen.y - bounds.top};
        return PtInRect(&buttonInWindow, p) != FALSE;
    };
    // Starts pressed because the press that started the loop landed on the button.
    bool pressed = true;
    setPressed(true);
    bool released = false;
    TCaptureHold capture(window);
    // The loop ends when the capture is lost to another window; in that case no click is reported.
    while (capture.Held()) {
        MSG msg;
        // GetMessage returns FALSE on WM_QUIT; the quit is posted again so that the outer message
        // loop also sees it.
        if (GetMessage(&msg, nullptr, 0, 0) == FALSE) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_LBUTTONUP) {
            // A release counts as a click only when it falls inside the button.
            released = inside(msg.pt);
            break;
        }
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK)
            break;
        if (msg.message == WM_MOUSEMOVE) {
            // setPressed is called only when the state changes, so repeated moves inside or
            // outside the button do not repaint it.
            if (const bool now = inside(msg.pt); now != pressed) {
                pressed = now;
                setPressed(now);
            }
            continue;
        }
        if (IsKeyMessage(msg.message) || IsOtherButtonMessage(msg.message))
            continue;
        DispatchMessage(&msg);
    }
    capture.Release();
    setPressed(false);
    return released;
}

// ---- Drag loop --------------------------------------------------------------------------------------------

class TTBCustomDockableWindow::TDragLoop {
public:
    // The press point arrives in the window's client coordinates and is kept in screen
    // coordinates.
    TDragLoop(TTBCustomDockableWindow& window, int x, int y)
        : FWindow(window), FPress(window.ClientToScreen(TPoint{x, y}))
    {}
    // After a normal Run the flags make EndTracking and CleanUp no-ops, so this only does work
    // when an exception has ended Run early.
    ~TDragLoop()
    {
        // Ended by an exception: the same clean-up, without the drop.
        try {
            EndTracking();
            CleanUp();
        } catch (...) {
            ReportException(std::current_exception());
        }
    }
    TDragLoop(const TDragLoop&) = delete;
    TDragLoop& operator=(const TDragLoop&) = delete;

    // EndTracking runs before the drop. It removes the outline, gives back the capture and clears
    // FSmoothDragging, so the final Apply takes the outline path and commits positions even after
    // a live drag. A drop with an empty outline changes nothing.
    void Run()
    {
        Start();
        const bool drop = Loop();
        EndTracking();
        if (drop && IsRectEmpty(&FLast.Outline) == FALSE)
            Apply(FLast);
        CleanUp();
    }

private:
    void Start();
    void AddCandidate(TTBDock* dock);
    void WalkContainer(TWinControl* container);
    void BuildTargets();
    [[nodiscard]] bool Loop();
    void Evaluate(TPoint cursor);
    void Apply(const TDragEvaluation& evaluation);
    void EndTracking();
    void CleanUp();
    [[nodiscard]] int IndexOf(const TTBDock* dock) const;

    TTBCustomDockableWindow& FWindow;
    // The press point in screen coordinates.
    TPoint FPress;
    TTBDock* FStartDock = nullptr;
    int FStartRow = 0;
    int FStartPos = 0;
    // Ctrl is held: docks are not sought, so the window floats.
    bool FCtrl = false;
    bool FCanFloat = true;
    // True until the first Evaluate; a floating window does not seek docks on its first
    // evaluation.
    bool FFirst = true;
    // Index for index, FCandidates matches FTargets, because BuildTargets adds one target per
    // candidate in the same order; IndexOf relies on this.
    std::vector<TTBDock*> FCandidates;
    std::vector<TDragTarget> FTargets;
    TDragTarget FFloatingTarget;
    TDragGrab FGrab;
    TDragSplitState FSplit;
    TDragEvaluation FLast;
    TPoint FCursor{};
    HCURSOR FStartCursor = nullptr;
    TDesktopOutline FOutline;
    std::unique_ptr<TCaptureHold> FCapture;
    // These three flags make EndTracking and CleanUp safe to call from both Run and the
    // destructor.
    bool FStarted = false;
    bool FTracking = false;
    bool FCleanedUp = false;
};

void TTBCustomDockableWindow::TDragLoop::Start()
{
    // Set first so that CleanUp still undoes the dock state if a later step throws.
    FStarted = true;
    FStartRow = FWindow.FDockRow;
    FStartPos = FWindow.FDockPos;
    // A docked window is registered with its start dock. The dock is rearranged with positions
    // committed, and the split flag is read only after that arrangement, having been cleared just
    // before it.
    if (FWindow.FDocked && FWindow.FCurrentDock != nullptr) {
        FStartDock = FWindow.FCurrentDock;
        FStartDock->SetDragWindow(&FWindow);
        FStartDock->SetDragSplitRequested(false);
        FStartDock->SetDragSplitAllowed(false);
        FStartDock->SetCommitPositions(true);
        FStartDock->ArrangeDockedWindows();
        FSplit.Allowed = FStartDock->GetDragSplitAllowed();
        FSplit.StartDock = FStartDock;
        FSplit.StartRow = FWindow.FEffectiveRow;
    }
    FSplit.StartCursor = FPress;
    FWindow.FSmoothDragging = FWindow.FSmoothDrag;
    // GetKeyState is negative while the key is down, so Ctrl held at the press already starts the
    // drag in floating mode.
    FCtrl = GetKeyState(VK_CONTROL) < 0;
    FCanFloat = FWindow.FDockMode == dmCanFloat;
    BuildTargets();

    // The grab is the press offset within the outer rectangle: the floating frame's when floating,
    // otherwise the window's own. For example, a press at (310,205) on a frame at
    // (300,200)-(500,260) gives the offset (10,5) and the size 200 x 60.
    TRect outer{};
    if (TTBFloatingWindowParent* frame = FWindow.FFloating ? FrameOf(FWindow.GetParent()) : nullptr)
        GetWindowRect(frame->GetHandle(), &outer);
    else
        GetWindowRect(FWindow.GetHandle(), &outer);
    FGrab = MakeDragGrab(TPoint{FPress.x - outer.left, FPress.y - outer.top},
                         TSize{outer.right - outer.left, outer.bottom - outer.top});

    // The mouse is held before the queue is looked at: input already queued behind the press goes to the
    // loop then, not to the windows under the pointer.
    FCapture = std::make_unique<TCaptureHold>(FWindow.GetHandle());
    // Set only once the capture exists, so that EndTracking releases what is actually held.
    FTracking = true;
    // Paints already queued are done before the desktop is locked and outlined, so the outline
    // inverts pixels that are up to date.
    DispatchPendingPaintMessages();
    if (!FWindow.FSmoothDragging)
        FOutline.Begin();
    // Kept so that TDragCursor::Start can bring back the cursor the drag began with.
    FStartCursor = ui::GetCursor();
    // The first evaluation at the press point draws the first outline, or applies the position at
    // once when dragging live.
    Evaluate(FPress);
}

void TTBCustomDockableWindow::TDragLoop::AddCandidate(TTBDock* dock)
{
    // A dock reached more than once, for example as the current dock and again by the walk, is
    // added only the first time; both sides have to accept before it is added.
    if (std::find(FCandidates.begin(), FCandidates.end(), dock) != FCandidates.end())
        return;
    if (dock->AcceptsDockableWindow(&FWindow) && FWindow.AcceptsDock(dock))
        FCandidates.push_back(dock);
}

// The docks of a container by their edge (top, bottom, left, right), then those inside its other children.
void TTBCustomDockableWindow::TDragLoop::WalkContainer(TWinControl* container)
{
    // Four passes over the children, one per edge, put the container's own docks in top, bottom,
    // left, right order.
    for (const TTBDockPosition position : {dpTop, dpBottom, dpLeft, dpRight}) {
        for (int i = 0; i < container->GetControlCount(); ++i) {
            auto* dock = dynamic_cast<TTBDock*>(container->GetControl(i));
            if (dock != nullptr && dock->GetPosition() == position && dock->GetShowing())
                AddCandidate(dock);
        }
    }
    // The walk then goes down into showing children that are neither docks nor the dragged window,
    // so docks on nested panels come after those of the container itself.
    for (int i = 0; i < container->GetControlCount(); ++i) {
        auto* child = dynamic_cast<TWinControl*>(container->GetControl(i));
        if (child != nullptr && child != &FWindow && dynamic_cast<TTBDock*>(child) == nullptr && child->GetShowing())
            WalkContainer(child);
    }
}

void TTBCustomDockableWindow::TDragLoop::BuildTargets()
{
    TTBDock* current = FWindow.FDocked ? FWindow.FCurrentDock : nullptr;
    // In this mode only the current dock is a target, without the acceptance checks, and a window
    // that is not docked gets no dock targets.
    if (FWindow.FDockMode == dmCannotFloatOrChangeDocks) {
        if (current != nullptr)
            FCandidates.push_back(current);
    } else {
        if (current != nullptr)
            AddCandidate(current);
        // The owning form is walked first, then the other forms of the screen that are listed in
        // FDockForms, in screen order.
        TCustomForm* own = FWindow.GetOwningForm();
        if (own != nullptr)
            WalkContainer(own);
        for (int i = 0; i < Screen()->GetFormCount(); ++i) {
            TCustomForm* form = Screen()->GetForm(i);
            if (form != own &&
                std::find(FWindow.FDockForms.begin(), FWindow.FDockForms.end(), form) != FWindow.FDockForms.end())
                WalkContainer(form);
        }
    }
    for (TTBDock* dock : FCandidates) {
        // Positions are committed first so that the layout read below is current.
        dock->CommitEffectivePositions();
        TDragTarget& target = FTargets.emplace_back();
        target.Dock = dock;
        target.Position = dock->GetPosition();
        GetWindowRect(dock->GetHandle(), &target.ScreenRect);
        // On its current dock the window keeps its present size. Elsewhere the size is what it
        // would compute for that dock's orientation, plus that dock's frame.
        if (dock == current) {
            target.OuterSize = TSize{FWindow.GetWidth(), FWindow.GetHeight()};
        } else {
            const TSize content = FWindow.ComputeSize(false, DockTypeOf(dock->GetPosition()), dock, false);
            const TPoint frame = FWindow.GetDockedFrameSize(dock);
            target.OuterSize = TSize{content.cx + frame.x, content.cy + frame.y};
        }
        target.Rows = MakeDragTargetRows(dock->GetLayout());
    }
    // The floating target's size is the window's floating content size wrapped in the floating
    // frame.
    FFloatingTarget.OuterSize =
        FloatingFrameSize(FWindow.ComputeSize(false, dtFloating, nullptr, true), FWindow.GetFloatingFrameMetrics());
}

int TTBCustomDockableWindow::TDragLoop::IndexOf(const TTBDock* dock) const
{
    const auto found = std::find(FCandidates.begin(), FCandidates.end(), dock);
    // -1 when the dock is null or not a candidate, which tells EvaluateDrag that the window is not
    // on a target dock.
    return found == FCandidates.end() ? -1 : static_cast<int>(found - FCandidates.begin());
}

// Returns true only when the left button is released; Escape, another left press, WM_QUIT and loss
// of the capture all cancel.
bool TTBCustomDockableWindow::TDragLoop::Loop()
{
    while (FCapture->Held()) {
        MSG msg;
        if (GetMessage(&msg, nullptr, 0, 0) == FALSE) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        switch (msg.message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            // Pressing or releasing Ctrl evaluates again at the last cursor position, so switching
            // between docking and floating shows without a mouse move.
            if (msg.wParam == VK_CONTROL) {
                const bool ctrl = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
                if (ctrl != FCtrl) {
                    FCtrl = ctrl;
                    Evaluate(FCursor);
                }
            } else if (msg.wParam == VK_ESCAPE) {
                return false;
            }
            break;
        case WM_MOUSEMOVE:
            // A move to the position already evaluated is skipped.
            if (msg.pt != FCursor)
                Evaluate(msg.pt);
            break;
        case WM_LBUTTONUP: return true;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: return false;
        default:
            // Other messages, such as paints and timers, are still dispatched so windows keep
            // drawing during the drag.
            if (!IsKeyMessage(msg.message) && !IsOtherButtonMessage(msg.message))
                DispatchMessage(&msg);
        }
    }
    return false;
}

void TTBCustomDockableWindow::TDragLoop::Evaluate(TPoint cursor)
{
    FCursor = cursor;
    TDragEvaluationInput input;
    input.Cursor = cursor;
    // Docks are not sought on a floating window's first evaluation, nor while Ctrl is held.
    input.SeekDocks = !(FFirst && FWindow.FFloating) && !FCtrl;
    input.CanFloat = FCanFloat;
    TTBDock* current = FWindow.FDocked ? FWindow.FCurrentDock : nullptr;
    input.CurrentDock = IndexOf(current);
    input.SplitRequested = current != nullptr && current->GetDragSplitRequested();
    // The work area is that of the monitor under the cursor.
    input.WorkArea = GetRectOfMonitorContainingPoint(cursor, true);
    input.FloatingBorder = FWindow.FloatingBorderSize();
    // The top of the frame is the border plus the small caption when the caption is shown. For
    // example, a border of 3 and a caption of 15 give 18.
    input.TopFrameThickness = input.FloatingBorder.cy + (FWindow.FShowCaption ? GetSystemMetrics(SM_CYSMCAPTION) : 0);
    FFirst = false;
    const TDragEvaluation evaluation =
        EvaluateDrag(FTargets, FFloatingTarget, FGrab, input, [this](const TDragTarget& target) {
            bool accept = true;
            target.Dock->OnRequestDock(target.Dock, &FWindow, accept);
            return accept;
        });
    ui::SetCursor(CursorFor(evaluation.Cursor, FStartCursor));
    FLast = evaluation;
    // In outline mode the outline moves, and an empty outline hides it. When dragging live, each
    // non-empty outline is applied to the window at once.
    if (!FWindow.FSmoothDragging)
        FOutline.Move(evaluation.Outline, evaluation.FrameSize);
    else if (IsRectEmpty(&evaluation.Outline) == FALSE)
        Apply(evaluation);
}

void TTBCustomDockableWindow::TDragLoop::Apply(const TDragEvaluation& evaluation)
{
    // A non-negative target indexes FTargets; a negative one means floating.
    if (evaluation.Target >= 0) {
        const TDragTarget& target = FTargets[static_cast<std::size_t>(evaluation.Target)];
        TTBDock* dock = target.Dock;
        // The outline is turned from screen into dock client coordinates. For example, a left edge
        // of 420 on a dock whose origin is 400 becomes 20.
        TRect inDock = evaluation.Outline;
        const TPoint origin = dock->ClientToScreen(TPoint{0, 0});
        OffsetRect(&inDock, -origin.x, -origin.y);
        const TDockDrop drop = DecideDockDrop(target, inDock, dock->GetDragSplitRequested(), FWindow.FDockRow,
                                              FWindow.FFullSize, FCursor, FSplit);
        // A split the drop asks for is marked on the dock, and the cursor takes the split shape
        // that fits the dock's orientation.
        if (drop.RequestSplit) {
            dock->SetDragSplitRequested(true);
            ui::SetCursor(LoadCursor(nullptr, dock->IsVertical() ? IDC_SIZENS : IDC_SIZEWE));
        }
        FWindow.FDockRow = drop.DockRow;
        FWindow.FDockPos = drop.DockPos;
        // Positions are committed only in outline mode, which includes the final drop because
        // EndTracking has cleared the smooth flag by then.
        if (!FWindow.FSmoothDragging)
            dock->SetCommitPositions(true);
        // Only the one arrangement that follows the drop starts a row for it.
        const TRestore startsNewRow(FWindow.FStartsNewRow, drop.StartsNewRow);
        // Reparenting into the dock brings the window there; if it is already in the dock, the
        // dock is only rearranged.
        if (FWindow.GetParent() != dock)
            FWindow.SetParent(dock);
        else
            dock->ArrangeDockedWindows();
    } else {
        // Once the window floats, a split is no longer allowed for the rest of this drag.
        FSplit.Allowed = false;
        FWindow.MoveFloatingTo(TPoint{evaluation.Outline.left, evaluation.Outline.top});
        FWindow.SetFloating(true);
        FWindow.MoveOnScreen(true);
    }
    FWindow.Update();
}

void TTBCustomDockableWindow::TDragLoop::EndTracking()
{
    // EndTracking runs once, from Run or from the destructor, whichever comes first.
    if (!FTracking)
        return;
    FTracking = false;
    if (FCapture != nullptr)
        FCapture->Release();
    FOutline.End();
    FWindow.FSmoothDragging = false;
}

void TTBCustomDockableWindow::TDragLoop::CleanUp()
{
    // Nothing is cleaned before Start, and nothing is cleaned twice.
    if (!FStarted || FCleanedUp)
        return;
    FCleanedUp = true;
    FWindow.FSmoothDragging = false;
    if (FWindow.FUseLastDock && FWindow.FCurrentDock != nullptr)
        FWindow.SetLastDock(FWindow.FCurrentDock);
    // A float frame the window is no longer parented by, for example after docking, is disposed
    // of; std::exchange clears the pointer before Dispose is called.
    if (FWindow.FFloatParent != nullptr && FrameOf(FWindow.GetParent()) != FWindow.FFloatParent)
        std::exchange(FWindow.FFloatParent, nullptr)->Dispose();
    if (FStartDock != nullptr) {
        FStartDock->SetDragWindow(nullptr);
        FStartDock->SetDragSplitRequested(false);
        FStartDock->SetDragSplitAllowed(false);
    }
    // A window that ends up floating takes back the dock row and position it had before the drag,
    // dropping those set while it was over docks.
    if (FWindow.FFloating) {
        FWindow.FDockRow = FStartRow;
        FWindow.FDockPos = FStartPos;
    }
}

void TTBCustomDockableWindow::RunDragLoop(int x, int y)
{
    // Without a handle no loop runs. The loop lives on the stack so that its destructor cleans up
    // if Run throws.
    if (!HandleAllocated())
        return;
    TDragLoop loop(*this, x, y);
    loop.Run();
}

// ---- Resize loop ------------------------------------------------------------------------------------------

class TTBCustomDockableWindow::TResizeLoop {
public:
    TResizeLoop(TTBCustomDockableWindow& window, TTBFloatingWindowParent& frame, int edge)
        : FWindow(window), FFrame(frame), FEdge(edge)
    {}
    // EndTracking is a no-op after a normal Run. ResizeEnd pairs with every ResizeBegin, including
    // after an exception.
    ~TResizeLoop()
    {
        try {
            EndTracking();
            if (FBegun)
                FWindow.ResizeEnd();
        } catch (...) {
            ReportException(std::current_exception());
        }
    }
    TResizeLoop(const TResizeLoop&) = delete;
    TResizeLoop& operator=(const TResizeLoop&) = delete;

    void Run();

private:
    void Track(TPoint cursor);
    void Apply(const TRect& rect);
    void EndTracking();

    TTBCustomDockableWindow& FWindow;
    TTBFloatingWindowParent& FFrame;
    int FEdge;
    TResizeLimits FLimits;
    TRect FStartRect{};
    TRect FRect{};
    TPoint FStartCursor{};
    TPoint FCursor{};
    TSize FThickness{};
    TDesktopOutline FOutline;
    std::unique_ptr<TCaptureHold> FCapture;
    bool FClipped = false;
    bool FBegun = false;
    bool FTracking = false;
};

void TTBCustomDockableWindow::TResizeLoop::Run()
{
    // The frame's extra size over the window lifts the window's limits to frame limits. For
    // example, a frame of 210 x 90 around a window of 200 x 70 gives an extra size of 10 x 20.
    const TSize extra{FFrame.GetWidth() - FWindow.GetWidth(), FFrame.GetHeight() - FWindow.GetHeight()};
    FLimits = FrameResizeLimits(FWindow.GetSizeLimits(), extra);
    FWindow.ResizeBegin(FEdge);
    FBegun = true;

    FStartRect = FFrame.GetBoundsRect();
    FRect = FStartRect;
    // The cursor position of the press message is the start point, rather than where the mouse is
    // by now.
    FStartCursor = GetMessagePoint();
    FCursor = FStartCursor;
    FThickness = FWindow.FloatingBorderSize();
    FCapture = std::make_unique<TCaptureHold>(FWindow.GetHandle());
    FTracking = true;
    DispatchPendingPaintMessages();
    // In outline mode the start rectangle is shown at once.
    if (!FWindow.FSmoothDrag) {
        FOutline.Begin();
        FOutline.Move(FStartRect, FThickness);
    }
    // The cursor is clipped to the primary screen only with a single monitor and when the option
    // is set; EndTracking undoes the clip.
    if (FWindow.FFloatingResizeOptions.Contains(froClipCursor) && !UsingMultipleMonitors()) {
        const TRect screen = GetPrimaryScreenRect(false);
        ClipCursor(&screen);
        FClipped = true;
    }

    bool apply = false;
    while (FCapture->Held()) {
        MSG msg;
        if (GetMessage(&msg, nullptr, 0, 0) == FALSE) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (IsKeyMessage(msg.message)) {
            // Escape cancels only as a plain key down or up; every other key message is swallowed.
            if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_ESCAPE)
                break;
            continue;
        }
        if (msg.message == WM_MOUSEMOVE) {
            if (msg.pt != FCursor)
                Track(msg.pt);
            continue;
        }
        if (msg.message == WM_LBUTTONUP) {
            apply = true;
            break;
        }
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK)
            break;
        if (IsOtherButtonMessage(msg.message))
            continue;
        DispatchMessage(&msg);
    }
    // Tracking ends before the drop. Outline mode applies only on release, since live resizing has
    // already applied each step in Track.
    EndTracking();
    if (apply && !FWindow.FSmoothDrag)
        Apply(FRect);
}

void TTBCustomDockableWindow::TResizeLoop::Track(TPoint cursor)
{
    FCursor = cursor;
    // The rectangle is always computed from the start rectangle and the cursor's offset from the
    // start point, so errors do not build up from move to move; the window's ResizeTrack sees each
    // rectangle before it is shown.
    FRect = TrackResizeRect(FEdge, FStartRect, FStartCursor, cursor, FLimits);
    FWindow.ResizeTrack(FRect, FStartRect);
    if (FWindow.FSmoothDrag)
        Apply(FRect);
    else
        FOutline.Move(FRect, FThickness);
}

void TTBCustomDockableWindow::TResizeLoop::Apply(const TRect& rect)
{
    // A size the hook settles on (a floating toolbar's wrap width) is laid out once, when the update ends.
    {
        const TUpdateScope update(FWindow);
        FWindow.ResizeAccept();
        // The frame takes the new bounds first, and the window then fills the frame's client area.
        FFrame.SetBounds(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        FWindow.SetBounds(0, 0, FFrame.GetClientWidth(), FFrame.GetClientHeight());
    }
    FWindow.MoveOnScreen(true);
}

void TTBCustomDockableWindow::TResizeLoop::EndTracking()
{
    // Runs once, from Run or from the destructor.
    if (!FTracking)
        return;
    FTracking = false;
    if (FCapture != nullptr)
        FCapture->Release();
    if (FClipped) {
        ClipCursor(nullptr);
        FClipped = false;
    }
    FOutline.End();
}

void TTBCustomDockableWindow::RunResizeLoop(int edge)
{
    // Only a floating window whose parent is a frame, with both handles allocated, can be resized.
    TTBFloatingWindowParent* frame = FFloating ? FrameOf(GetParent()) : nullptr;
    if (frame == nullptr || !frame->HandleAllocated() || !HandleAllocated())
        return;
    TResizeLoop loop(*this, *frame, edge);
    loop.Run();
}

}  // namespace ovrel::toolbars
