// The modal mouse loops of a docked panel: dragging its outer edge to resize it in its dock, and dragging the
// split edge between two panels of a multi-dock. Each holds the capture and pumps the queue itself; Escape ends
// it like a button does, keeping the last size; what a loop holds is given back however it ends.
#include "themes/DockablePanels.h"

#include "themes/PanelArrangement.h"
#include "themes/ThemeUtils.h"

#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "toolbars/CaptureHold.h"
#include "toolbars/DragFrames.h"
#include "toolkit/SysUtils.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ovrel::themes {

using namespace ovrel::toolbars;
using namespace ovrel::toolkit;
using namespace ovrel::ui;

namespace {

TRect ScreenClientRect(TWinControl& control)
{
    const TPoint origin = control.ClientToScreen(TPoint{0, 0});
    return TRect{origin.x, origin.y, origin.x + control.GetClientWidth(), origin.y + control.GetClientHeight()};
}

// Pumps the queue while the capture holds: each move to a new point goes to track; Escape (down or up) and
// any button end the loop; other mouse input is dropped and everything else dispatched. A quit is put back.
void RunMouseLoop(const TCaptureHold& capture, TPoint start, const std::function<void(TPoint)>& track)
{
    // Starting from the loop's start point, a move reported at that same point is not passed on,
    // so track runs only when the cursor has really moved.
    TPoint last = start;
    while (capture.Held()) {
        MSG msg;
        // GetMessage returns FALSE for WM_QUIT; posting the quit again with its exit code lets the
        // enclosing message loop see it after this loop returns.
        if (GetMessage(&msg, nullptr, 0, 0) == FALSE) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_ESCAPE)
            return;
        if (msg.message == WM_MOUSEMOVE) {
            if (msg.pt != last) {
                last = msg.pt;
                track(msg.pt);
            }
            continue;
        }
        // This range covers the down, up and double-click messages of the left, right and middle
        // buttons, so any click ends the drag.
        if (msg.message >= WM_LBUTTONDOWN && msg.message <= WM_MBUTTONDBLCLK)
            return;
        // Remaining mouse messages, such as the wheel, are swallowed so nothing else reacts while
        // the drag holds the capture.
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
            continue;
        // Keys other than Escape are dispatched without TranslateMessage, so they produce no
        // character messages during the drag.
        DispatchMessage(&msg);
    }
}

// The halftone line that shows where a docked edge or a split would go when the panels do not follow live.
class TDragLine {
public:
    TDragLine() = default;
    // Destroying an active line erases it and drops the desktop lock, so a loop left by an
    // exception leaves no line on screen.
    ~TDragLine() { End(); }
    TDragLine(const TDragLine&) = delete;
    TDragLine& operator=(const TDragLine&) = delete;

    // The desktop DC is locked for the whole drag; Move draws on it and End erases the last line
    // and gives the lock back.
    void Begin()
    {
        FActive = true;
        FDesktop.emplace(0);
    }
    /// Shows the line at rect (screen coordinates), erasing it where it was.
    void Move(const TRect& rect)
    {
        if (!FActive)
            return;
        // The previous rect is passed for erasure only once a line is shown, so the first Move
        // draws without erasing anything.
        if (FDesktop && FDesktop->GetDC() != nullptr)
            DrawDragFrame(FDesktop->GetDC(), &rect, FShown ? &FRect : nullptr);
        FShown = true;
        FRect = rect;
    }
    void End()
    {
        if (!FActive)
            return;
        FActive = false;
        // Only a line that was actually drawn is erased: drawing with no new rect and the old one
        // removes it.
        if (FShown && FDesktop && FDesktop->GetDC() != nullptr)
            DrawDragFrame(FDesktop->GetDC(), nullptr, &FRect);
        FDesktop.reset();
        FShown = false;
    }

private:
    bool FActive = false;
    std::optional<toolbars::TLockedDesktopDC> FDesktop;
    bool FShown = false;
    TRect FRect{};
};

}  // namespace

// ---- Docked resize ----------------------------------------------------------------------------------------

class TTBXDockablePanel::TDockedResizeLoop {
public:
    // Left and right edges resize the width; every other hit code resizes the height. FSign is +1
    // for the right or bottom edge and -1 for the left or top, so the size grows as the cursor
    // moves outward: with HTLEFT, a cursor going from x=100 to x=80 gives FStartSize + 20.
    TDockedResizeLoop(TTBXDockablePanel& panel, int hitCode)
        : FPanel(panel), FVertical(hitCode != HTLEFT && hitCode != HTRIGHT),
          FSign(hitCode == HTRIGHT || hitCode == HTBOTTOM ? 1 : -1)
    {}
    ~TDockedResizeLoop()
    {
        // Ended by an exception: the end steps still run, so the panel is left sized and the mouse free.
        try {
            End();
        } catch (...) {
            ReportException(std::current_exception());
        }
    }
    TDockedResizeLoop(const TDockedResizeLoop&) = delete;
    TDockedResizeLoop& operator=(const TDockedResizeLoop&) = delete;

    void Run()
    {
        TTBDock* dock = FPanel.GetCurrentDock();
        int size = 0;
        // BeginDockedResizing can veto the drag or change the starting size; a changed size is
        // applied before the reference values are taken, so FStartBounds, FStartScreen and
        // FStartSize describe the adjusted panel.
        if (dock == nullptr || !FPanel.BeginDockedResizing(FVertical, size))
            return;
        if (size != Current())
            FPanel.ApplyDockedSize(FVertical, size);
        const TRect client = ScreenClientRect(*dock);
        const TPoint cursor = GetMessagePoint();
        // The start point is clamped into the dock's client rect: with client left 0 and right
        // 200, a cursor at x=205 starts at 199; the std::max keeps the range valid for an empty
        // client.
        FStartCursor = TPoint{std::clamp<int>(cursor.x, client.left, std::max(client.left, client.right - 1)),
                              std::clamp<int>(cursor.y, client.top, std::max(client.top, client.bottom - 1))};
        FStartBounds = FPanel.GetBoundsRect();
        FStartScreen = ScreenBounds();
        FStartSize = Current();
        FLastSize = FStartSize;
        FSmooth = FPanel.FSmoothDockedResize;

        // FActive is set only once the capture exists, so End and the destructor, which release
        // it, do nothing when Run returned early.
        FCapture = std::make_unique<TCaptureHold>(FPanel.GetHandle());
        FActive = true;
        FPanel.FResizing = true;
        ui::SetCursor(LoadCursor(nullptr, FVertical ? IDC_SIZENS : IDC_SIZEWE));
        // Without live sizing the panel keeps its size during the drag and a drag line shows the
        // edge, first at the start size.
        if (!FSmooth) {
            FLine.Begin();
            FLine.Move(LineAt(FStartSize));
        }
        // Escape, a button, a quit or a lost capture all leave RunMouseLoop the same way, so End
        // runs with whatever FLastSize last held.
        RunMouseLoop(*FCapture, FStartCursor, [this](TPoint p) { Track(p); });
        End();
    }

private:
    [[nodiscard]] int Current() const { return FVertical ? FPanel.GetHeight() : FPanel.GetWidth(); }
    [[nodiscard]] int Along(TPoint p) const { return FVertical ? p.y : p.x; }

    // The panel's bounds rect is in its parent's client coordinates; mapping its top-left corner
    // through the parent moves it to the screen with the same width and height.
    [[nodiscard]] TRect ScreenBounds() const
    {
        const TRect r = FPanel.GetBoundsRect();
        const TPoint origin = FPanel.GetParent()->ClientToScreen(TPoint{r.left, r.top});
        return TRect{origin.x, origin.y, origin.x + r.right - r.left, origin.y + r.bottom - r.top};
    }

    // The 2-pixel line where the moving edge would be at that size.
    [[nodiscard]] TRect LineAt(int size) const
    {
        TRect r = FStartScreen;
        if (FVertical) {
            // For a positive sign the top or left edge stays put and the moving edge lies size
            // beyond it, with the 2-pixel line just inside; for a negative sign it lies size
            // before the bottom or right. With FStartScreen top 100 and bottom 300, FSign -1 and
            // size 250, the edge is at 50 and the line covers 50 to 52.
            const int edge = FSign > 0 ? r.top + size : r.bottom - size;
            r.top = FSign > 0 ? edge - 2 : edge;
            r.bottom = r.top + 2;
        } else {
            const int edge = FSign > 0 ? r.left + size : r.right - size;
            r.left = FSign > 0 ? edge - 2 : edge;
            r.right = r.left + 2;
        }
        return r;
    }

    void Track(TPoint cursor)
    {
        // Each move is measured from the start point and the start size, not from the previous
        // move, so clamped or rejected moves do not add up.
        int size = FStartSize + FSign * (Along(cursor) - Along(FStartCursor));
        // DockedResizing may clamp the size or refuse it; a refused size leaves FLastSize and the
        // display as they were.
        if (!FPanel.DockedResizing(FVertical, size))
            return;
        FLastSize = size;
        if (FSmooth)
            FPanel.ApplyDockedSize(FVertical, size);
        else
            FLine.Move(LineAt(size));
    }

    void End()
    {
        if (!FActive)
            return;
        FActive = false;
        FCapture->Release();
        // clear lives until End returns, so FResizing is cleared and the multi-dock rearranged
        // only after the sizes below are applied or restored, and also if one of those calls
        // throws.
        const TResizingFlag clear(FPanel);
        // EndDockedResizing may still refuse the final size. Without live sizing the panel was
        // never resized, so only an accepted size is applied after erasing the line; with live
        // sizing the panel already holds the last size, so a refusal restores FStartBounds.
        const bool allowed = FPanel.EndDockedResizing(FVertical, FLastSize);
        if (!FSmooth) {
            FLine.End();
            if (allowed)
                FPanel.ApplyDockedSize(FVertical, FLastSize);
        } else if (!allowed) {
            FPanel.SetBounds(FStartBounds.left, FStartBounds.top, FStartBounds.right - FStartBounds.left,
                             FStartBounds.bottom - FStartBounds.top);
        }
        // Only an accepted size is copied to the other panels of a multi-dock.
        if (allowed)
            FPanel.ShareDockedSize(FVertical);
    }

    // Clears the panel's resizing flag on leaving End, then lets a multi-dock lay out by its usual rule again.
    class TResizingFlag {
    public:
        explicit TResizingFlag(TTBXDockablePanel& panel) : FPanel(panel) {}
        ~TResizingFlag()
        {
            FPanel.FResizing = false;
            // The arrangement runs after FResizing is false; an exception from it is reported
            // rather than thrown out of a destructor.
            if (auto* dock = dynamic_cast<TTBXMultiDock*>(FPanel.GetCurrentDock())) {
                try {
                    dock->ArrangeDockedWindows();
                } catch (...) {
                    ReportException(std::current_exception());
                }
            }
        }
        TResizingFlag(const TResizingFlag&) = delete;
        TResizingFlag& operator=(const TResizingFlag&) = delete;

    private:
        TTBXDockablePanel& FPanel;
    };

    TTBXDockablePanel& FPanel;
    bool FVertical;
    int FSign;
    bool FSmooth = true;
    TRect FStartBounds{};
    TRect FStartScreen{};
    TPoint FStartCursor{};
    int FStartSize = 0;
    int FLastSize = 0;
    std::unique_ptr<TCaptureHold> FCapture;
    TDragLine FLine;
    bool FActive = false;
};

// Nothing happens unless the panel is docked, has a dock and has a window handle, which the
// capture is taken for.
void TTBXDockablePanel::RunDockedResize(int hitCode)
{
    if (!GetDocked() || GetCurrentDock() == nullptr || !HandleAllocated())
        return;
    // The loop is a local object, so its destructor ends the drag if Run throws.
    TDockedResizeLoop loop(*this, hitCode);
    loop.Run();
}

bool TTBXDockablePanel::BeginDockedResizing(bool vertical, int& newSize)
{
    // The resize begins at the panel's current outer size along the chosen axis; the handler may
    // change that size or return false to cancel.
    newSize = vertical ? GetHeight() : GetWidth();
    return DoDockedResizing(vertical, newSize, rsBeginResizing);
}

bool TTBXDockablePanel::DockedResizing(bool vertical, int& newSize)
{
    TTBDock* dock = GetCurrentDock();
    TWinControl* form = dock != nullptr ? dock->GetParent() : nullptr;
    Assert(form != nullptr, "TTBXDockablePanel: a docked resize needs a dock with a parent");
    // The rest of the form keeps at least 32 pixels across the resize: the room left beside the controls aligned
    // to either end of that direction is all the panel may take.
    const int current = vertical ? GetHeight() : GetWidth();
    // room starts as the form's client length and loses the length of each visible control aligned
    // to either end of the axis; hidden controls and controls aligned otherwise do not count.
    int room = vertical ? form->GetClientHeight() : form->GetClientWidth();
    for (int i = 0; i < form->GetControlCount(); ++i) {
        const TControl* control = form->GetControl(i);
        if (!control->GetVisible())
            continue;
        const TAlign align = control->GetAlign();
        if (vertical && (align == alTop || align == alBottom))
            room -= control->GetHeight();
        else if (!vertical && (align == alLeft || align == alRight))
            room -= control->GetWidth();
    }
    // The size may grow by at most room - 32 but the cap never drops below current: with room 20
    // the cap is current itself, so the panel can shrink but not grow.
    newSize = std::min(newSize, std::max(current, current + room - 32));
    const TPoint frame = GetDockedFrameSize(dock);
    const int frameAlong = vertical ? frame.y : frame.x;
    const int minClient = vertical ? FMinClientHeight : FMinClientWidth;
    const int maxClient = vertical ? FMaxClientHeight : FMaxClientWidth;
    // The client part is then held within the panel's limits, which win over the room cap; the
    // maximum counts only when positive and not below the minimum. With newSize 150, frame 10,
    // minimum 50 and maximum 100, the client becomes 100 and newSize 110.
    int client = std::max(newSize - frameAlong, minClient);
    if (maxClient > 0 && maxClient >= minClient)
        client = std::min(client, maxClient);
    newSize = client + frameAlong;
    // The handler sees the clamped size last and may change it again or reject it.
    return DoDockedResizing(vertical, newSize, rsResizing);
}

bool TTBXDockablePanel::EndDockedResizing(bool vertical, int& newSize)
{
    return DoDockedResizing(vertical, newSize, rsEndResizing);
}

void TTBXDockablePanel::ApplyDockedSize(bool vertical, int outerSize)
{
    TTBDock* dock = GetCurrentDock();
    if (dock == nullptr)
        return;
    const TPoint frame = GetDockedFrameSize(dock);
    // The dock lays the panel out once, with the size it takes here.
    dock->BeginUpdate();
    // The catch only makes sure EndUpdate also runs on a throw before rethrowing, so the dock is
    // not left in update mode.
    try {
        const TOwnSizeChange own(*this);
        if (vertical) {
            // The stored client size is the outer size minus the dock's frame; the height set is
            // rebuilt from FDockedHeight, so whatever StoreDockedHeight keeps is what the panel
            // gets.
            StoreDockedHeight(outerSize - frame.y);
            SetHeight(frame.y + FDockedHeight);
        } else {
            StoreDockedWidth(outerSize - frame.x);
            SetWidth(frame.x + FDockedWidth);
        }
    } catch (...) {
        dock->EndUpdate();
        throw;
    }
    dock->EndUpdate();
}

void TTBXDockablePanel::ShareDockedSize(bool vertical)
{
    // The panels of a multi-dock are all as thick as the dock; each keeps that size as its own.
    auto* dock = dynamic_cast<TTBXMultiDock*>(GetCurrentDock());
    if (dock == nullptr)
        return;
    for (TTBXDockablePanel* panel : dock->GetStackedPanels()) {
        if (panel == this)
            continue;
        // Each panel subtracts its own frame, so panels with different frames store different
        // client sizes for the same outer size.
        const TPoint frame = panel->GetDockedFrameSize(dock);
        if (vertical)
            panel->StoreDockedHeight(GetHeight() - frame.y);
        else
            panel->StoreDockedWidth(GetWidth() - frame.x);
    }
}

// ---- Split drag -------------------------------------------------------------------------------------------

class TTBXDockablePanel::TSplitDragLoop {
public:
    // FVertical follows the dock's orientation. The split-right and split-bottom hit codes mean
    // the boundary after this panel; any other code means the one before it.
    TSplitDragLoop(TTBXDockablePanel& panel, TTBXMultiDock& dock, int hitCode)
        : FPanel(panel), FDock(dock), FVertical(dock.IsVertical()),
          FAfterThis(hitCode == HT_TBX_SPLITRIGHT || hitCode == HT_TBX_SPLITBOTTOM)
    {}
    ~TSplitDragLoop()
    {
        try {
            End();
        } catch (...) {
            ReportException(std::current_exception());
        }
    }
    TSplitDragLoop(const TSplitDragLoop&) = delete;
    TSplitDragLoop& operator=(const TSplitDragLoop&) = delete;

    void Run()
    {
        FPanels = FDock.GetStackedPanels();
        const auto found = std::find(FPanels.begin(), FPanels.end(), &FPanel);
        if (found == FPanels.end())
            return;
        const auto index = static_cast<int>(found - FPanels.begin());
        Assert(FAfterThis || index > 0, "TTBXDockablePanel: a split at the first panel");
        // FBoundary indexes the panel that ends at the dragged split: with three panels and this
        // one at index 1, a split after it gives 1 and a split before it gives 0. A boundary after
        // the last panel has no neighbour and ends the drag.
        FBoundary = FAfterThis ? index : index - 1;
        if (FBoundary + 1 >= static_cast<int>(FPanels.size()))
            return;
        const int length = FVertical ? FDock.GetClientHeight() : FDock.GetClientWidth();
        long long minima = 0;
        long long maxima = 0;
        bool live = true;
        for (TTBXDockablePanel* panel : FPanels) {
            const TResizeLimits limits = panel->GetConstrainedLimits();
            TSplitRecord& r = FRecords.emplace_back();
            r.Size = FVertical ? panel->GetHeight() : panel->GetWidth();
            r.MinSize = FVertical ? limits.MinHeight : limits.MinWidth;
            r.MaxSize = FVertical ? limits.MaxHeight : limits.MaxWidth;
            // A maximum below the minimum counts as no limit and is widened to the dock length;
            // the sums are 64-bit so adding many large maxima does not overflow an int.
            if (r.MaxSize < r.MinSize)
                r.MaxSize = std::max(length, r.MinSize);  // no limit
            minima += r.MinSize;
            maxima += r.MaxSize;
            // Each panel's size across the dock is recorded so Apply gives it the same thickness
            // when it sets the bounds.
            FThickness.push_back(FVertical ? panel->GetWidth() : panel->GetHeight());
            // Live sizing needs every panel of the dock to allow it; one panel without it turns
            // the whole drag into a drag line.
            live = live && panel->FSmoothDockedResize;
        }
        // Panels that cannot fill the dock exactly have nothing to share.
        if (length < minima || length > maxima)
            return;
        FLive = live;
        FStartCursor = GetMessagePoint();
        FCapture = std::make_unique<TCaptureHold>(FPanel.GetHandle());
        FActive = true;
        FPanel.FSplitting = true;
        ui::SetCursor(LoadCursor(nullptr, FVertical ? IDC_SIZENS : IDC_SIZEWE));
        if (!FLive) {
            FLine.Begin();
            // The first line marks the layout for zero travel.
            FLine.Move(LineAt(DistributeSplitDrag(FRecords, FBoundary, 0)));
        }
        RunMouseLoop(*FCapture, FStartCursor, [this](TPoint p) { Track(p); });
        End();
    }

private:
    void Track(TPoint cursor)
    {
        // Travel is measured from the start cursor and redistributed from the records taken at
        // start, so each move replaces the previous result instead of adding to it.
        const int travel = FVertical ? cursor.y - FStartCursor.y : cursor.x - FStartCursor.x;
        FResult = DistributeSplitDrag(FRecords, FBoundary, travel);
        if (FLive)
            Apply(*FResult);
        else
            FLine.Move(LineAt(*FResult));
    }

    // The line along the boundary, across the whole dock.
    [[nodiscard]] TRect LineAt(const std::vector<TSplitResult>& result) const
    {
        // at is where the boundary panel ends inside the dock's client area, and the 2-pixel line
        // straddles it: a position of 100 with size 80 gives a line from 179 to 181.
        const TSplitResult& r = result[static_cast<std::size_t>(FBoundary)];
        const int at = r.Position + r.Size;
        const TRect client = ScreenClientRect(FDock);
        if (FVertical)
            return TRect{client.left, client.top + at - 1, client.right, client.top + at + 1};
        return TRect{client.left + at - 1, client.top, client.left + at + 1, client.bottom};
    }

    void Apply(const std::vector<TSplitResult>& result)
    {
        FDock.BeginUpdate();
        try {
            for (std::size_t i = 0; i < FPanels.size(); ++i) {
                TTBXDockablePanel* panel = FPanels[i];
                const TSplitResult& r = result[i];
                // Both the split size and the bounds are set: the panel goes to its position along
                // the dock, at 0 across it, with the thickness recorded at start.
                if (FVertical)
                    panel->SetSplitHeight(r.Size);
                else
                    panel->SetSplitWidth(r.Size);
                const TOwnSizeChange own(*panel);
                if (FVertical)
                    panel->SetBounds(0, r.Position, FThickness[i], r.Size);
                else
                    panel->SetBounds(r.Position, 0, r.Size, FThickness[i]);
            }
        } catch (...) {
            FDock.EndUpdate();
            throw;
        }
        FDock.EndUpdate();
    }

    void End()
    {
        if (!FActive)
            return;
        FActive = false;
        // Without live sizing the panels change only here, and only if a mouse move produced a
        // result; a drag ended without moving leaves them as they were.
        FCapture->Release();
        FLine.End();
        FPanel.FSplitting = false;
        if (!FLive && FResult)
            Apply(*FResult);
    }

    TTBXDockablePanel& FPanel;
    TTBXMultiDock& FDock;
    bool FVertical;
    bool FAfterThis;
    std::vector<TTBXDockablePanel*> FPanels;
    std::vector<TSplitRecord> FRecords;
    std::vector<int> FThickness;
    int FBoundary = 0;
    bool FLive = true;
    TPoint FStartCursor{};
    std::optional<std::vector<TSplitResult>> FResult;
    std::unique_ptr<TCaptureHold> FCapture;
    TDragLine FLine;
    bool FActive = false;
};

void TTBXDockablePanel::RunSplitDrag(int hitCode)
{
    // Only a docked panel with a window handle in a multi-dock can drag a split.
    auto* dock = dynamic_cast<TTBXMultiDock*>(GetCurrentDock());
    if (!GetDocked() || dock == nullptr || !HandleAllocated())
        return;
    TSplitDragLoop loop(*this, *dock, hitCode);
    loop.Run();
}

}  // namespace ovrel::themes
