// The layout of a view: which viewers show, their sizes, the lines they wrap into, what overflows into the
// chevron and what a tall pop-up scrolls out of sight.
#include "toolbars/View.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Window.h"
#include "toolbars/View_p.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace ovrel::toolbars {

using namespace ovrel::toolkit;
using namespace ovrel::ui;
using namespace detail;

namespace {

// A view without anything shown still has this size.
constexpr TPoint kEmptyViewSize{23, 22};
// Line-break separators are this thick.
constexpr int kLineBreakSize = 6;

// A canvas on the screen's device context, for measuring.
class TScreenCanvas {
public:
    explicit TScreenCanvas(const TFont* font) : FScreen(nullptr)
    {
        FCanvas.SetHandle(FScreen.Get());
        FCanvas.GetFont()->Assign(font);
    }
    ~TScreenCanvas() { FCanvas.SetHandle(nullptr); }
    TScreenCanvas(const TScreenCanvas&) = delete;
    TScreenCanvas& operator=(const TScreenCanvas&) = delete;

    TCanvas* operator->() { return &FCanvas; }
    TCanvas* Get() { return &FCanvas; }

private:
    ClientDC FScreen;  // outlives the canvas, which lets go of it first
    TCanvas FCanvas;
};

}  // namespace

/// One run of ComputeLayout, one method per step, called in the order they are declared. The steps work on
/// places of their own, one per viewer; only CommitToViewers and the steps that move controls or keep the
/// scroll state touch the view, and only when the controls may move.
class TTBView::TLayoutPass {
public:
    TLayoutPass(TTBView& view, bool canMoveControls, TTBViewOrientation orientation, TPoint& baseSize,
                TPoint& totalSize, int& lineCount);

    /// What shows: no separator at the start, after another or at the end, nothing hidden, and in a
    /// chevron's pop-up only what overflowed its toolbar.
    void ChooseShownViewers();
    void MeasureViewers();
    /// Viewers that take the same width take the widest of them.
    void WidenSameWidthViewers();
    /// The base size along the orientation: the lengths of what shows, one after the other.
    void SumBaseLength();
    /// Viewers of the lowest priority go until the rest fits before the chevron.
    void OverflowIntoChevron(int chevronOffset, int chevronSize);
    /// The base size across the orientation: the thickest of what shows.
    void TakeBaseCrossSize();
    void ReadMargins(int wrapOffset);
    /// Places what shows line by line, wrapping at the wrap offset and breaking lines at separators.
    void PlaceLines();
    /// The lines of a vertical view run from right to left.
    void MirrorVerticalLines();
    /// A pop-up taller than its limit shows the part at its scroll offset between the scroll bands.
    void ScrollTallPopup();
    /// Controls go to their places, or out of sight.
    void MoveControls();
    /// Line breaks of a toolbar span it.
    void StretchLineBreaks();
    /// The chevron, after what is left or at its offset.
    void PlaceChevron();
    /// The viewers take the places; whether any changed.
    [[nodiscard]] bool CommitToViewers();
    void KeepEmptyViewSize();

private:
    struct TPlace {
        TRect Bounds{0, 0, 0, 0};
        bool Placed = false;
        bool Overflowed = false;
        bool LineBreak = false;
        bool ScrolledOut = false;
        bool SameWidth = false;
    };
    // The viewers on the line being placed, and its extent.
    struct TLine {
        std::vector<int> Members;
        int Width = 0;
        int Height = 0;
    };

    [[nodiscard]] TPlace& At(int i) { return FPlaces[static_cast<std::size_t>(i)]; }
    [[nodiscard]] TTBCustomItem* Item(int i) const { return FView.GetViewer(i)->GetItem(); }
    [[nodiscard]] bool IsSeparator(int i) const { return HasStyle(Item(i), itsSeparator); }
    [[nodiscard]] bool IsToolbarSized(int i) const
    {
        return FView.FIsToolbar || Item(i)->GetEffectiveOptions().Contains(tboToolbarSize);
    }
    [[nodiscard]] int& Along(TPoint& p) const { return FVertical ? p.y : p.x; }
    [[nodiscard]] int& Across(TPoint& p) const { return FVertical ? p.x : p.y; }
    [[nodiscard]] int Length(int i) { return FVertical ? HeightOf(At(i).Bounds) : WidthOf(At(i).Bounds); }
    [[nodiscard]] int Thickness(int i) { return FVertical ? WidthOf(At(i).Bounds) : HeightOf(At(i).Bounds); }

    // Hides the separators at the end; returns the length they had.
    int HideTrailingSeparators();
    // Measures a viewer that is not a control item.
    [[nodiscard]] TSize MeasureViewer(int i);
    // The viewer that overflows next, -1 for none; last is the last one shown.
    [[nodiscard]] int NextToOverflow(int last) const;
    // Hides separators that follow another after something overflowed.
    void HideDoubledSeparators();
    // Whether a separator ending at end breaks the line: the run after it would not fit.
    [[nodiscard]] bool SeparatorBreaksLine(int i, int end);
    // Finishes the line and moves on to the next, which starts at lineStart along the orientation.
    void StartNextLine(int lineStart);
    // A separator in place of which the lines break.
    void PlaceLineBreak(int i);
    void AddToLine(int i, bool toolbarSized);
    // Sizes the line's members across and moves its right-aligned members to the end.
    void FinishLine(bool final);

    TTBView& FView;
    const bool FCanMoveControls;
    const TTBViewOrientation FOrientation;
    const bool FVertical;
    TTBCustomItem* const FChevronItem;
    const int FCount;
    TPoint& FBaseSize;
    TPoint& FTotalSize;
    int& FLineCount;
    TScreenCanvas FCanvas;
    std::vector<TPlace> FPlaces;
    int FSameWidth = 0;
    // The chevron
    bool FChevronApplies = false;
    int FChevronStart = 0;
    int FChevronSize = 0;
    bool FNonControlOverflowed = false;
    // Placing lines
    TRect FMargins{0, 0, 0, 0};
    int FWrapOffset = 0;
    TPoint FPos{0, 0};
    TLine FLine;
    bool FLastBreakWasWrap = false;
    bool FWrapped = false;
};

TTBView::TLayoutPass::TLayoutPass(TTBView& view, bool canMoveControls, TTBViewOrientation orientation, TPoint& baseSize,
                                  TPoint& totalSize, int& lineCount)
    : FView(view), FCanMoveControls(canMoveControls), FOrientation(orientation), FVertical(orientation == tbvoVertical),
      FChevronItem(view.GetChevronItem()), FCount(view.GetViewerCount()), FBaseSize(baseSize), FTotalSize(totalSize),
      FLineCount(lineCount), FCanvas(view.GetFont()), FPlaces(static_cast<std::size_t>(FCount))
{
    FLineCount = 1;
}

void TTBView::TLayoutPass::ChooseShownViewers()
{
    TTBView* chevronParent = FView.FChevronParentView;
    if (chevronParent != nullptr)
        chevronParent->EnsureLayout();
    bool afterSeparator = true;
    for (int i = 0; i < FCount; ++i) {
        TTBCustomItem* item = Item(i);
        if (FChevronItem != nullptr && item == FChevronItem)
            continue;
        const auto* controlItem = dynamic_cast<const TTBControlItem*>(item);
        if (chevronParent != nullptr) {
            if (controlItem != nullptr)
                continue;
            const TTBItemViewer* shown = chevronParent->GetViewer(i + chevronParent->FInternalViewersAtFront);
            if (!IsSeparator(i) && (shown == nullptr || !shown->IsOverflowed()))
                continue;
        }
        if (controlItem != nullptr) {
            const TControl* control = controlItem->GetControl();
            if (control != nullptr && FView.FWindow != nullptr && control->GetParent() == FView.FWindow &&
                control->GetVisible()) {
                At(i).Placed = true;
                afterSeparator = false;
            }
            continue;
        }
        if ((HasStyle(item, itsInlineGroup) && !FView.FCustomizing) || !item->GetVisible())
            continue;
        if (IsSeparator(i) && afterSeparator)
            continue;
        At(i).Placed = true;
        afterSeparator = IsSeparator(i);
    }
    HideTrailingSeparators();
}

int TTBView::TLayoutPass::HideTrailingSeparators()
{
    int hidden = 0;
    for (int i = FCount - 1; i >= 0; --i) {
        if (!At(i).Placed)
            continue;
        if (!IsSeparator(i))
            break;
        At(i).Placed = false;
        hidden += Length(i);
    }
    return hidden;
}

void TTBView::TLayoutPass::MeasureViewers()
{
    for (int i = 0; i < FCount; ++i) {
        if (!At(i).Placed)
            continue;
        TSize size;
        if (const auto* controlItem = dynamic_cast<const TTBControlItem*>(Item(i)))
            size = TSize{controlItem->GetControl()->GetWidth(), controlItem->GetControl()->GetHeight()};
        else
            size = MeasureViewer(i);
        At(i).Bounds = TRect{0, 0, size.cx, size.cy};
    }
}

TSize TTBView::TLayoutPass::MeasureViewer(int i)
{
    TTBCustomItem* item = Item(i);
    TFont* font = FCanvas->GetFont();
    const bool bold = item->GetEffectiveOptions().Contains(tboDefault) && !font->GetStyle().Contains(fsBold);
    if (bold)
        font->SetStyle(font->GetStyle() + TFontStyles{fsBold});
    TTBItemViewer* measured = FView.GetViewer(i);
    // A viewer of the wrong class is measured as its replacement would be; only a layout that may change the
    // view replaces it.
    std::unique_ptr<TTBItemViewer> temporary;
    if (item->NeedToRecreateViewer(measured)) {
        if (FCanMoveControls) {
            FView.RecreateViewer(i);
            measured = FView.GetViewer(i);
        } else {
            temporary.reset(item->GetItemViewerClass(&FView).Create(&FView, item, 0));
            measured = temporary.get();
        }
    }
    int width = 0;
    int height = 0;
    if (FView.FReuseMeasurements && !temporary && measured->FMeasuredSize.cx >= 0) {
        width = measured->FMeasuredSize.cx;
        height = measured->FMeasuredSize.cy;
    } else {
        measured->CalcSize(FCanvas.Get(), width, height);
        if (FCanMoveControls && !temporary)
            measured->FMeasuredSize = TSize{width, height};
    }
    if (measured->UsesSameWidth()) {
        At(i).SameWidth = true;
        FSameWidth = std::max(FSameWidth, width);
    }
    if (bold)
        font->SetStyle(font->GetStyle() - TFontStyles{fsBold});
    return TSize{width, height};
}

void TTBView::TLayoutPass::WidenSameWidthViewers()
{
    for (TPlace& place : FPlaces) {
        if (place.SameWidth && WidthOf(place.Bounds) < FSameWidth)
            place.Bounds.right = FSameWidth;
    }
}

void TTBView::TLayoutPass::SumBaseLength()
{
    FBaseSize = TPoint{0, 0};
    for (int i = 0; i < FCount; ++i) {
        if (At(i).Placed)
            Along(FBaseSize) += Length(i);
    }
}

void TTBView::TLayoutPass::OverflowIntoChevron(int chevronOffset, int chevronSize)
{
    FChevronApplies = FChevronItem != nullptr && chevronOffset > 0 && chevronOffset < Along(FBaseSize);
    FChevronSize = chevronSize;
    if (FChevronApplies) {
        FChevronStart = chevronOffset - chevronSize;
        while (FChevronStart < Along(FBaseSize)) {
            int last = -1;
            int nonSeparators = 0;
            for (int i = 0; i < FCount; ++i) {
                if (At(i).Placed) {
                    last = i;
                    nonSeparators += IsSeparator(i) ? 0 : 1;
                }
            }
            // The last viewer stays, even when it does not fit.
            if (nonSeparators < 2)
                break;
            const int victim = NextToOverflow(last);
            if (victim < 0)
                break;
            At(victim).Placed = false;
            if (!IsSeparator(victim)) {
                At(victim).Overflowed = true;
                if (!IsControlItem(Item(victim)))
                    FNonControlOverflowed = true;
            }
            Along(FBaseSize) -= Length(victim);
            HideDoubledSeparators();
        }
    }
    Along(FBaseSize) -= HideTrailingSeparators();
}

int TTBView::TLayoutPass::NextToOverflow(int last) const
{
    // A separator at the end goes first; then the lowest in priority, else the last.
    if (IsSeparator(last))
        return last;
    const auto& priority = FView.FPriorityList;
    if (!priority.empty()) {
        for (auto p = priority.rbegin(); p != priority.rend(); ++p) {
            const int i = FView.IndexOfViewer(*p);
            if (i >= 0 && FPlaces[static_cast<std::size_t>(i)].Placed && !IsSeparator(i))
                return i;
        }
        return -1;
    }
    for (int i = FCount - 1; i >= 0; --i) {
        if (FPlaces[static_cast<std::size_t>(i)].Placed && !IsSeparator(i))
            return i;
    }
    return -1;
}

void TTBView::TLayoutPass::HideDoubledSeparators()
{
    bool previousSeparator = true;
    for (int i = 0; i < FCount; ++i) {
        if (!At(i).Placed)
            continue;
        if (IsSeparator(i) && previousSeparator) {
            At(i).Placed = false;
            Along(FBaseSize) -= Length(i);
            continue;
        }
        previousSeparator = IsSeparator(i);
    }
}

void TTBView::TLayoutPass::TakeBaseCrossSize()
{
    for (int i = 0; i < FCount; ++i) {
        if (At(i).Placed)
            Across(FBaseSize) = std::max(Across(FBaseSize), Thickness(i));
    }
}

void TTBView::TLayoutPass::ReadMargins(int wrapOffset)
{
    FView.GetMargins(FOrientation, FMargins);
    FWrapOffset = wrapOffset > 0 ? std::max(wrapOffset - FMargins.right, 1) : wrapOffset;
}

void TTBView::TLayoutPass::PlaceLines()
{
    FPos = TPoint{FMargins.left, FMargins.top};
    bool previousToolbarSized = false;
    for (int i = 0; i < FCount; ++i) {
        if (!At(i).Placed)
            continue;
        const bool toolbarSized = IsToolbarSized(i);
        // Menu rows after toolbar-sized items start below all of them.
        if (previousToolbarSized && !toolbarSized)
            FPos = TPoint{FMargins.left, FTotalSize.y};
        previousToolbarSized = toolbarSized;

        bool lineBreak = false;
        if (FWrapOffset > 0 && Along(FPos) > 0) {
            const int end = Along(FPos) + Length(i);
            if (IsSeparator(i)) {
                lineBreak = SeparatorBreaksLine(i, end);
            } else if (FWrapOffset < end) {
                StartNextLine(FVertical ? FMargins.top : FMargins.left);
                FLastBreakWasWrap = true;
            }
        }
        if (lineBreak)
            PlaceLineBreak(i);
        else
            AddToLine(i, toolbarSized);
        const TRect& r = At(i).Bounds;
        FTotalSize.x = std::max(FTotalSize.x, r.right);
        FTotalSize.y = std::max(FTotalSize.y, r.bottom);
    }
    FinishLine(true);
    FTotalSize.x += FMargins.right;
    FTotalSize.y += FMargins.bottom;
}

bool TTBView::TLayoutPass::SeparatorBreaksLine(int i, int end)
{
    // Right after a wrap any separator breaks, unless it asks not to.
    if (FLastBreakWasWrap && !HasStyle(Item(i), itsNoWrapBreak))
        return true;
    int following = 0;
    for (int j = i + 1; j < FCount; ++j) {
        if (!At(j).Placed)
            continue;
        if (IsSeparator(j))
            break;
        following += Length(j);
    }
    return FWrapOffset < end + following;
}

void TTBView::TLayoutPass::StartNextLine(int lineStart)
{
    ++FLineCount;
    FWrapped = true;
    if (FVertical) {
        FPos.y = lineStart;
        FPos.x += FLine.Width;
    } else {
        FPos.x = lineStart;
        FPos.y += FLine.Height;
    }
    FinishLine(false);
}

void TTBView::TLayoutPass::PlaceLineBreak(int i)
{
    StartNextLine(0);
    TRect& r = At(i).Bounds;
    r = FVertical ? TRect{0, 0, kLineBreakSize, 0} : TRect{0, 0, 0, kLineBreakSize};
    At(i).LineBreak = true;
    OffsetRect(&r, std::max(FPos.x, 0), std::max(FPos.y, 0));
    if (FVertical) {
        FPos.y = FMargins.top;
        FPos.x += kLineBreakSize;
    } else {
        FPos.x = FMargins.left;
        FPos.y += kLineBreakSize;
    }
    FLastBreakWasWrap = false;
}

void TTBView::TLayoutPass::AddToLine(int i, bool toolbarSized)
{
    TRect& r = At(i).Bounds;
    FLine.Members.push_back(i);
    FLine.Width = std::max(FLine.Width, WidthOf(r));
    FLine.Height = std::max(FLine.Height, HeightOf(r));
    OffsetRect(&r, std::max(FPos.x, 0) - r.left, std::max(FPos.y, 0) - r.top);
    if (toolbarSized && !FVertical)
        FPos.x += WidthOf(r);
    else
        FPos.y += HeightOf(r);
}

void TTBView::TLayoutPass::FinishLine(bool final)
{
    if (FLine.Members.empty())
        return;
    if (FWrapped && FView.FChevronParentView == nullptr)
        Along(FTotalSize) = std::max(Along(FTotalSize), FWrapOffset);
    int crossSize = FVertical ? FLine.Width : FLine.Height;
    // The only line of a docked toolbar is as thick as the toolbar.
    if (FView.FIsToolbar && final && !FWrapped && FOrientation != tbvoFloating)
        crossSize = Across(FTotalSize);
    for (int i : FLine.Members) {
        TRect& r = At(i).Bounds;
        if (IsToolbarSized(i)) {
            if (IsSeparator(i) || HasStyle(Item(i), itsStretch)) {
                (FVertical ? r.right : r.bottom) = (FVertical ? r.left : r.top) + crossSize;
            } else {
                const int offset = (crossSize - (FVertical ? WidthOf(r) : HeightOf(r))) / 2;
                OffsetRect(&r, FVertical ? offset : 0, FVertical ? 0 : offset);
            }
        } else if (!FView.FIsToolbar) {
            // Menu rows take the width of the widest.
            r.right = r.left + FLine.Width;
        }
    }
    const auto rightAligned = std::find_if(FLine.Members.begin(), FLine.Members.end(),
                                           [this](int i) { return HasStyle(Item(i), itsRightAlign); });
    if (rightAligned != FLine.Members.end()) {
        const TRect& lastRect = At(FLine.Members.back()).Bounds;
        const int shift = std::min(FWrapOffset, Along(FTotalSize)) - (FVertical ? lastRect.bottom : lastRect.right);
        for (auto i = rightAligned; shift > 0 && i != FLine.Members.end(); ++i)
            OffsetRect(&At(*i).Bounds, FVertical ? 0 : shift, FVertical ? shift : 0);
    }
    FLine = TLine{};
}

void TTBView::TLayoutPass::MirrorVerticalLines()
{
    if (!FVertical)
        return;
    for (TPlace& place : FPlaces) {
        if (place.Placed)
            place.Bounds = TRect{FTotalSize.x - place.Bounds.right, place.Bounds.top, FTotalSize.x - place.Bounds.left,
                                 place.Bounds.bottom};
    }
}

void TTBView::TLayoutPass::ScrollTallPopup()
{
    const int maxHeight = FView.FMaxHeight;
    int scrollOffset = 0;
    bool upArrow = false;
    bool downArrow = false;
    if (maxHeight > 0 && FTotalSize.y > maxHeight) {
        const int limit = FTotalSize.y - maxHeight;
        scrollOffset = std::clamp(FView.FScrollOffset, 0, limit);
        upArrow = scrollOffset > 0;
        downArrow = scrollOffset < limit;
        const int top = upArrow ? ScrollBandHeight : 0;
        const int bottom = downArrow ? maxHeight - ScrollBandHeight : maxHeight;
        for (TPlace& place : FPlaces) {
            if (!IsRectEmpty(&place.Bounds))
                OffsetRect(&place.Bounds, 0, -scrollOffset);
            if (place.Placed && (place.Bounds.top < top || place.Bounds.bottom > bottom)) {
                place.Placed = false;
                place.ScrolledOut = true;
            }
        }
        FTotalSize.y = maxHeight;
    }
    if (FCanMoveControls) {
        FView.FScrollOffset = scrollOffset;
        FView.FShowUpArrow = upArrow;
        FView.FShowDownArrow = downArrow;
    }
}

void TTBView::TLayoutPass::MoveControls()
{
    if (!FCanMoveControls)
        return;
    TWinControl* window = FView.FWindow;
    for (int i = 0; i < FCount; ++i) {
        const auto* controlItem = dynamic_cast<const TTBControlItem*>(Item(i));
        TControl* control = controlItem != nullptr ? controlItem->GetControl() : nullptr;
        if (control == nullptr)
            continue;
        if (At(i).Placed) {
            if (control->GetBoundsRect() != At(i).Bounds)
                control->SetBoundsRect(At(i).Bounds);
        } else if ((At(i).Overflowed || At(i).ScrolledOut) && window != nullptr) {
            control->SetBounds(window->GetClientWidth(), window->GetClientHeight(), control->GetWidth(),
                               control->GetHeight());
        }
    }
}

void TTBView::TLayoutPass::StretchLineBreaks()
{
    if (!FView.FIsToolbar)
        return;
    for (TPlace& place : FPlaces) {
        if (place.Placed && place.LineBreak)
            (FVertical ? place.Bounds.bottom : place.Bounds.right) = FVertical ? FTotalSize.y : FTotalSize.x;
    }
}

void TTBView::TLayoutPass::PlaceChevron()
{
    if (!FChevronApplies || FCount == 0 || Item(FCount - 1) != FChevronItem)
        return;
    // It opens only when something besides controls went into it.
    if (FCanMoveControls)
        FChevronItem->SetEnabled(FNonControlOverflowed);
    const int start = std::max(FChevronStart, Along(FTotalSize));
    At(FCount - 1).Bounds = FVertical ? TRect{0, start, FTotalSize.x, start + FChevronSize}
                                      : TRect{start, 0, start + FChevronSize, FTotalSize.y};
    At(FCount - 1).Placed = true;
}

bool TTBView::TLayoutPass::CommitToViewers()
{
    if (!FCanMoveControls)
        return false;
    bool changed = false;
    for (int i = 0; i < FCount; ++i) {
        TTBItemViewer* viewer = FView.GetViewer(i);
        const TPlace& place = At(i);
        changed = changed || viewer->FBoundsRect != place.Bounds || viewer->FPlaced != place.Placed ||
                  viewer->FDrawnAsLineBreak != place.LineBreak;
        viewer->FBoundsRect = place.Bounds;
        viewer->FPlaced = place.Placed;
        viewer->FOverflowed = place.Overflowed;
        viewer->FScrolledOut = place.ScrolledOut;
        viewer->FDrawnAsLineBreak = place.LineBreak;
    }
    return changed;
}

void TTBView::TLayoutPass::KeepEmptyViewSize()
{
    if (FBaseSize.x == 0 || FBaseSize.y == 0)
        FBaseSize = kEmptyViewSize;
    FTotalSize.x = std::max(FTotalSize.x, kEmptyViewSize.x);
    FTotalSize.y = std::max(FTotalSize.y, kEmptyViewSize.y);
}

bool TTBView::ComputeLayout(bool canMoveControls, TTBViewOrientation orientation, int wrapOffset, int chevronOffset,
                            int chevronSize, TPoint& baseSize, TPoint& totalSize, int& lineCount)
{
    // The viewers measure and draw by the orientation in force.
    const TRestore<TTBViewOrientation> orientationScope(FOrientation, orientation);
    TLayoutPass pass(*this, canMoveControls, orientation, baseSize, totalSize, lineCount);
    pass.ChooseShownViewers();
    pass.MeasureViewers();
    pass.WidenSameWidthViewers();
    pass.SumBaseLength();
    pass.OverflowIntoChevron(chevronOffset, chevronSize);
    pass.TakeBaseCrossSize();
    pass.ReadMargins(wrapOffset);
    pass.PlaceLines();
    pass.MirrorVerticalLines();
    pass.ScrollTallPopup();
    pass.MoveControls();
    pass.StretchLineBreaks();
    pass.PlaceChevron();
    const bool changed = pass.CommitToViewers();
    pass.KeepEmptyViewSize();
    return changed;
}

}  // namespace ovrel::toolbars
