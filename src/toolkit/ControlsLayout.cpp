// Geometry and layout of controls: bounds and size constraints, alignment and anchors, scaling, z-order.
#include "toolkit/Controls.h"

#include "toolkit/SysUtils.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace ovrel::toolkit {

using namespace ovrel::ui;

namespace {

// Turns a position and size into a RECT whose right and bottom edges are exclusive, e.g. (10, 20,
// 100, 50) gives {10, 20, 110, 70}.
RECT BoundsOf(int left, int top, int width, int height) { return RECT{left, top, left + width, top + height}; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TSizeConstraints

void TSizeConstraints::SetValue(int& field, int value)
{
    // A negative limit becomes 0, and DoConstrainSize reads 0 as no limit on that side. Change
    // runs only when the stored value really changes, so setting the same value twice notifies
    // once.
    value = std::max(value, 0);
    if (field == value)
        return;
    field = value;
    Change();
}

// Each setter goes through SetValue, so all four share the clamp to zero and the change test.
void TSizeConstraints::SetMaxHeight(int value) { SetValue(FMaxHeight, value); }
void TSizeConstraints::SetMaxWidth(int value) { SetValue(FMaxWidth, value); }
void TSizeConstraints::SetMinHeight(int value) { SetValue(FMinHeight, value); }
void TSizeConstraints::SetMinWidth(int value) { SetValue(FMinWidth, value); }

// Copies all four limits at once and fires a single Change, where the setters would fire up to
// four; the copied values skip SetValue's clamp. A source that is not a TSizeConstraints goes to
// the base class.
void TSizeConstraints::Assign(const TPersistent* source)
{
    if (const auto* other = dynamic_cast<const TSizeConstraints*>(source)) {
        FMinWidth = other->FMinWidth;
        FMinHeight = other->FMinHeight;
        FMaxWidth = other->FMaxWidth;
        FMaxHeight = other->FMaxHeight;
        Change();
        return;
    }
    TPersistent::Assign(source);
}

// The owner reported for these constraints is the control they belong to.
TPersistent* TSizeConstraints::GetOwner() const { return FControl; }

// Raises OnChange with these constraints as the sender; the setters and Assign all end here.
void TSizeConstraints::Change() { OnChange(this); }

// ---------------------------------------------------------------------------------------------------------
// TControl geometry

void TControl::SetLeft(int value) { SetBounds(value, FTop, FWidth, FHeight); }
// Each single-field setter passes the other three fields unchanged to SetBounds, so constraints
// and the no-change test apply to one-field edits too.
void TControl::SetTop(int value) { SetBounds(FLeft, value, FWidth, FHeight); }
void TControl::SetWidth(int value) { SetBounds(FLeft, FTop, value, FHeight); }
void TControl::SetHeight(int value) { SetBounds(FLeft, FTop, FWidth, value); }

// Rebuilt from the stored position and size on every call; the control keeps no RECT of its own.
RECT TControl::GetBoundsRect() const { return BoundsOf(FLeft, FTop, FWidth, FHeight); }

void TControl::SetBoundsRect(const RECT& value)
{
    // Turns edges back into position and size, so SetBoundsRect(GetBoundsRect()) changes nothing.
    SetBounds(value.left, value.top, value.right - value.left, value.bottom - value.top);
}

void TControl::DoConstrainSize(int& width, int& height)
{
    // The limits are read into locals so ConstrainedResize can adjust them for this one call
    // without touching the stored constraints.
    int minWidth = FConstraints->GetMinWidth();
    int minHeight = FConstraints->GetMinHeight();
    int maxWidth = FConstraints->GetMaxWidth();
    int maxHeight = FConstraints->GetMaxHeight();
    // Subclasses may change the limits here; the base version leaves them as read.
    ConstrainedResize(minWidth, minHeight, maxWidth, maxHeight);
    // A limit of 0 is skipped. Minimums are applied after maximums, so when they conflict the
    // minimum wins: max width 100, min width 150 and a requested 200 gives 100, then 150.
    if (maxWidth > 0 && width > maxWidth)
        width = maxWidth;
    if (minWidth > 0 && width < minWidth)
        width = minWidth;
    if (maxHeight > 0 && height > maxHeight)
        height = maxHeight;
    if (minHeight > 0 && height < minHeight)
        height = minHeight;
}

void TControl::ConstrainedResize(int&, int&, int&, int&) {}

// True while the parent is inside AlignChildren; UpdateBoundsRect uses it to keep alignment's own
// moves out of the anchor baseline.
bool TControl::IsAligning() const { return FParent != nullptr && FParent->FAligning; }

void TControl::SetBounds(int left, int top, int width, int height)
{
    // Constraining comes before the equality test, so a request the limits turn back into the
    // current size does nothing.
    DoConstrainSize(width, height);
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight)
        return;
    UpdateBoundsRect(BoundsOf(left, top, width, height));
}

void TControl::UpdateBoundsRect(const RECT& rect)
{
    // The old rectangle is taken before the fields change so the parent can repaint the area the
    // control leaves.
    const RECT old = GetBoundsRect();
    // Only a change of size, not of position alone, leads to Resize below.
    const bool sized = (rect.right - rect.left) != FWidth || (rect.bottom - rect.top) != FHeight;
    // The parent repaints only if it has a window and this control is visible; the background is
    // erased unless the control is opaque.
    if (FParent != nullptr && FParent->HandleAllocated() && GetVisible())
        InvalidateRect(FParent->GetHandle(), &old, !FControlStyle.Contains(csOpaque));
    FLeft = rect.left;
    FTop = rect.top;
    FWidth = rect.right - rect.left;
    FHeight = rect.bottom - rect.top;
    // Moves made by the parent's alignment or during loading must not become the anchor baseline;
    // any other move does, so later parent resizes are measured from here.
    if (!IsAligning() && !GetComponentState().Contains(csLoading))
        UpdateAnchorRules();
    Invalidate();
    if (sized)
        Resize();
    RequestAlign();
}

// The base client area is the full size at origin 0,0; TWinControl narrows it by its border or
// takes it from its window.
RECT TControl::GetClientRect() const { return RECT{0, 0, FWidth, FHeight}; }

int TControl::GetClientWidth() const
{
    const RECT r = GetClientRect();
    return r.right - r.left;
}

int TControl::GetClientHeight() const
{
    const RECT r = GetClientRect();
    return r.bottom - r.top;
}

// Adds the gap between wanted and current client width to the full width, so any border stays:
// width 100 with client 90 and a wanted 200 gives SetWidth(210).
void TControl::SetClientWidth(int value) { SetWidth(FWidth + value - GetClientWidth()); }

void TControl::SetClientHeight(int value) { SetHeight(FHeight + value - GetClientHeight()); }

POINT TControl::GetClientOrigin() const
{
    // A control without a parent uses its own left and top as origin; otherwise offsets add up the
    // parent chain, e.g. a parent origin of 100,50 and a child at 10,5 give 110,55.
    if (FParent == nullptr)
        return POINT{FLeft, FTop};
    const POINT parent = FParent->GetClientOrigin();
    return POINT{parent.x + FLeft, parent.y + FTop};
}

POINT TControl::ClientToScreen(POINT point) const
{
    const POINT origin = GetClientOrigin();
    return POINT{point.x + origin.x, point.y + origin.y};
}

POINT TControl::ScreenToClient(POINT point) const
{
    const POINT origin = GetClientOrigin();
    return POINT{point.x - origin.x, point.y - origin.y};
}

// Goes through screen coordinates, so the given parent need not be the direct one; with neither a
// given nor a real parent it throws.
POINT TControl::ClientToParent(POINT point, const TWinControl* parent) const
{
    if (parent == nullptr)
        parent = FParent;
    if (parent == nullptr)
        throw EInvalidOperation("Control '" + GetName() + "' has no parent window");
    return parent->ScreenToClient(ClientToScreen(point));
}

void TControl::SetAlign(TAlign value)
{
    if (FAlign == value)
        return;
    const TAlign old = FAlign;
    FAlign = value;
    // Aligned controls keep their own anchors; going back to none restores the standard ones.
    if (old != alNone && value == alNone)
        FAnchors = TAnchors{akLeft, akTop};
    // Realignment is asked for in every case; when the control leaves alignment its current bounds
    // also become the anchor baseline.
    RequestAlign();
    if (value == alNone)
        UpdateAnchorRules();
}

void TControl::SetAnchors(TAnchors value)
{
    if (FAnchors == value)
        return;
    FAnchors = value;
    // During loading no baseline is recorded here; ApplyAnchors records one on the first alignment
    // that finds it invalid.
    if (!GetComponentState().Contains(csLoading))
        UpdateAnchorRules();
}

// Records the anchor baseline: this control's bounds and the parent's adjusted client size right
// now. ApplyAnchors later moves the control by how far the parent's size has drifted from that
// size. Without a parent the baseline is marked invalid.
void TControl::UpdateAnchorRules()
{
    if (FParent == nullptr) {
        FAnchorRulesValid = false;
        return;
    }
    RECT area = FParent->GetClientRect();
    FParent->AdjustClientRect(area);
    FAnchorBounds = GetBoundsRect();
    FAnchorParentSize = SIZE{area.right - area.left, area.bottom - area.top};
    FAnchorRulesValid = true;
}

// Copies the values into the control's own constraints object; the argument is not kept.
void TControl::SetConstraints(const TSizeConstraints* value) { FConstraints->Assign(value); }

// Re-applies the current bounds so new limits take effect at once, e.g. raising MinWidth to 120 on
// a control 100 wide widens it to 120.
void TControl::ConstraintsChanged(TObject*) { SetBounds(FLeft, FTop, FWidth, FHeight); }

void TControl::SetAutoSize(bool value)
{
    if (FAutoSize == value)
        return;
    FAutoSize = value;
    if (value)
        AdjustSize();
}

// The base control never proposes a size, so AdjustSize does nothing unless a subclass overrides
// this.
bool TControl::CanAutoSize(int&, int&) { return false; }

void TControl::AdjustSize()
{
    // Starts from the current size so CanAutoSize can change only what it needs; the result still
    // passes the constraints in SetBounds.
    int width = FWidth;
    int height = FHeight;
    if (FAutoSize && CanAutoSize(width, height))
        SetBounds(FLeft, FTop, width, height);
}

void TControl::BringToFront() { SetZOrder(true); }

void TControl::SendToBack() { SetZOrder(false); }

void TControl::SetZOrder(bool toTop)
{
    if (FParent == nullptr)
        return;
    // The last place in the parent's list is the front: INT_MAX is clamped to the last index by
    // SetZOrderPosition, and 0 is the back.
    SetZOrderPosition(toTop ? std::numeric_limits<int>::max() : 0);
}

void TControl::SetZOrderPosition(int position)
{
    if (FParent == nullptr)
        return;
    // Reorders the parent's control list; a control not found in it is left alone.
    auto& list = FParent->FControls;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    const int old = static_cast<int>(it - list.begin());
    // Clamped to valid indices: with 4 siblings any position above 3 becomes 3 and a negative one
    // 0.
    position = std::clamp(position, 0, static_cast<int>(list.size()) - 1);
    if (old == position)
        return;
    // Erasing first and then inserting at the clamped index stays in range, as that index is at
    // most size - 1, which is the shortened list's end.
    list.erase(it);
    list.insert(list.begin() + position, this);
    Invalidate();
}

// ---------------------------------------------------------------------------------------------------------
// TWinControl layout

void TWinControl::DisableAlign() { ++FAlignLevel; }

void TWinControl::EnableAlign()
{
    // Only the call that brings the level back to zero realigns, and only if a request was
    // deferred meanwhile; an extra EnableAlign at level 0 does nothing.
    if (FAlignLevel > 0 && --FAlignLevel == 0 && FAlignPending)
        Realign();
}

void TWinControl::Realign() { AlignFor(nullptr); }

void TWinControl::AlignFor(TControl* control)
{
    // Alignment is skipped while disabled, while already aligning, and while this control loads or
    // is destroyed.
    if (FAlignLevel > 0 || FAligning || GetComponentState().Contains(csLoading) ||
        GetComponentState().Contains(csDestroying)) {
        // A request made while aligning is the alignment's own doing; any other waits for the end.
        if (!FAligning)
            FAlignPending = true;
        return;
    }
    // Cleared before aligning because this pass serves every request deferred so far.
    FAlignPending = false;
    AlignChildren(control);
}

void TWinControl::AlignChildren(TControl* control)
{
    // FAligning stays set while the guard lives, which makes nested AlignFor calls return and
    // IsAligning true for each child moved.
    const TRestore aligning(FAligning, true);
    RECT rect = GetClientRect();
    // Children are laid out in the client rectangle less what AdjustClientRect takes; the base
    // version takes nothing.
    AdjustClientRect(rect);
    AlignControls(control, rect);
}

void TWinControl::AdjustClientRect(RECT&) {}

void TWinControl::AlignControls(TControl* control, RECT& rect)
{
    // The full area is captured before DoAlign shrinks rect, so anchored children compare against
    // the whole client size, not what aligned siblings leave.
    const SIZE area{rect.right - rect.left, rect.bottom - rect.top};
    // Top and bottom go first and span the full width, then left and right share the height that
    // remains, and client-aligned controls fill the rest.
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient})
        DoAlign(align, control, rect);
    // Walks a copy so the loop has a fixed list even if FControls changes while children are
    // moved.
    std::vector<TControl*> children = FControls;
    for (TControl* c : children)
        if (c->GetVisible() && c->GetAlign() == alNone)
            ApplyAnchors(c, area);
}

void TWinControl::DoAlign(TAlign align, TControl* control, RECT& rect)
{
    std::vector<TControl*> list;
    // Hidden children take no space along any edge.
    for (TControl* c : FControls)
        if (c->GetVisible() && c->GetAlign() == align)
            list.push_back(c);
    // The order along the edge is the order of the current positions; the control that moved wins a tie.
    auto key = [align](const TControl* c) {
        switch (align) {
        case alTop: return c->GetTop();
        // For bottom and right the key is the negated far edge, so the control nearest that edge
        // sorts first: bottoms at 300 and 250 give keys -300 and -250, and the one at 300 is
        // stacked against the edge first.
        case alBottom: return -(c->GetTop() + c->GetHeight());
        case alLeft: return c->GetLeft();
        case alRight: return -(c->GetLeft() + c->GetWidth());
        default: return 0;
        }
    };
    // Equal keys keep list order, except that the control passed in goes before the others.
    std::stable_sort(list.begin(), list.end(), [&](const TControl* a, const TControl* b) {
        if (key(a) != key(b))
            return key(a) < key(b);
        return a == control && b != control;
    });
    for (TControl* c : list) {
        // Width and height are recomputed from the shrinking rect for each control and stay at 0
        // once the edges have crossed.
        const int width = std::max(0, static_cast<int>(rect.right - rect.left));
        const int height = std::max(0, static_cast<int>(rect.bottom - rect.top));
        switch (align) {
        case alTop:
            // An edge control keeps its own thickness and spans the full width or height; rect
            // then shrinks by the thickness it has after constraints.
            c->SetBounds(rect.left, rect.top, width, c->GetHeight());
            rect.top += c->GetHeight();
            break;
        case alBottom:
            c->SetBounds(rect.left, rect.bottom - c->GetHeight(), width, c->GetHeight());
            rect.bottom -= c->GetHeight();
            break;
        case alLeft:
            c->SetBounds(rect.left, rect.top, c->GetWidth(), height);
            rect.left += c->GetWidth();
            break;
        case alRight:
            c->SetBounds(rect.right - c->GetWidth(), rect.top, c->GetWidth(), height);
            rect.right -= c->GetWidth();
            break;
        // Every client-aligned control gets the same remaining area and rect is not reduced, so
        // several of them overlap.
        case alClient: c->SetBounds(rect.left, rect.top, width, height); break;
        default: break;
        }
    }
}

void TWinControl::ApplyAnchors(TControl* control, const SIZE& clientSize)
{
    // A first pass without a baseline records one and leaves the control where it is.
    if (!control->FAnchorRulesValid) {
        control->UpdateAnchorRules();
        return;
    }
    const TAnchors anchors = control->GetAnchors();
    // Left and top anchors keep both position and size, so nothing moves.
    if (anchors == TAnchors{akLeft, akTop})
        return;
    const RECT& b = control->FAnchorBounds;
    // dw and dh measure the change since the baseline, not since the last pass, so repeated passes
    // do not add up rounding.
    const int dw = clientSize.cx - control->FAnchorParentSize.cx;
    const int dh = clientSize.cy - control->FAnchorParentSize.cy;
    // Per axis: both sides anchored stretches, the far side alone moves, neither keeps the centre.
    auto follow = [](bool nearSide, bool farSide, int delta, int& pos, int& size) {
        if (farSide && nearSide)
            size += delta;
        else if (farSide)
            pos += delta;
        else if (!nearSide)
            pos += delta / 2;
    };
    int left = b.left;
    int width = b.right - b.left;
    follow(anchors.Contains(akLeft), anchors.Contains(akRight), dw, left, width);
    int top = b.top;
    int height = b.bottom - b.top;
    follow(anchors.Contains(akTop), anchors.Contains(akBottom), dh, top, height);
    // A stretched size below zero, from a parent shrunk past the baseline span, is raised to 0.
    control->SetBounds(left, top, std::max(0, width), std::max(0, height));
}

void TWinControl::SetBorderWidth(int value)
{
    value = std::max(0, value);
    if (FBorderWidth == value)
        return;
    FBorderWidth = value;
    // SWP_FRAMECHANGED makes the window recompute its non-client area, where WMNCCalcSize takes
    // the border off the client rectangle; the children are then realigned in the new area.
    if (FHandle != nullptr)
        SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    Realign();
}

void TWinControl::ChangeScale(int multiplier, int divider)
{
    // Alignment is held off while every child and this control rescale, so layout runs once when
    // EnableAlign brings the level down; the catch path keeps the level balanced when a child
    // throws.
    DisableAlign();
    try {
        std::vector<TControl*> children = FControls;
        for (TControl* c : children)
            c->ChangeScale(multiplier, divider);
        TControl::ChangeScale(multiplier, divider);
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
}

void TWinControl::FlipChildren(bool) {}

void TWinControl::SetBounds(int left, int top, int width, int height)
{
    // Constrained before the no-change test, as in TControl::SetBounds.
    DoConstrainSize(width, height);
    if (left == GetLeft() && top == GetTop() && width == GetWidth() && height == GetHeight())
        return;
    // While FSettingBounds is set the window is not moved again, which keeps the move from
    // re-entering itself.
    if (FHandle != nullptr && !FSettingBounds) {
        {
            // The window answers with WM_WINDOWPOSCHANGED, which brings the bounds back here.
            const TRestore settingBounds(FSettingBounds, true);
            SetWindowPos(FHandle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // A resizable top-level window keeps to its least and largest sizes: take the size it has.
        if (FHandle != nullptr && !ui::IsIconic(FHandle)) {
            // Only the size is read back; the position stays as requested.
            const RECT actual = WindowBoundsInParent();
            width = actual.right - actual.left;
            height = actual.bottom - actual.top;
        }
    }
    // Compared against the fields, which the window's reply left alone because WMWindowPosChanged
    // skips UpdateBounds while FSettingBounds is set.
    const bool sized = width != GetWidth() || height != GetHeight();
    if (left != GetLeft() || top != GetTop() || sized) {
        UpdateBoundsRect(BoundsOf(left, top, width, height));
        if (sized)
            Realign();
    }
}

TRect TWinControl::WindowBoundsInParent() const
{
    RECT r;
    // GetWindowRect gives screen coordinates; for a child window they are mapped into the parent's
    // client coordinates, while a top-level window keeps screen coordinates.
    GetWindowRect(FHandle, &r);
    HWND parent = ui::GetParent(FHandle);
    if (parent != nullptr && (GetWindowLong(FHandle, GWL_STYLE) & static_cast<LONG>(WS_CHILD)) != 0) {
        POINT points[2] = {{r.left, r.top}, {r.right, r.bottom}};
        MapWindowPoints(nullptr, parent, points, 2);
        r = RECT{points[0].x, points[0].y, points[1].x, points[1].y};
    }
    return r;
}

// Brings the fields in line with the window's real rectangle after the window was moved or sized
// outside SetBounds.
void TWinControl::UpdateBounds()
{
    if (FHandle == nullptr)
        return;
    const RECT r = WindowBoundsInParent();
    // sized is computed before UpdateBoundsRect overwrites the size it compares with.
    const bool sized = (r.right - r.left) != GetWidth() || (r.bottom - r.top) != GetHeight();
    if (r == GetBoundsRect())
        return;
    UpdateBoundsRect(r);
    if (sized)
        Realign();
}

RECT TWinControl::GetClientRect() const
{
    // With a window the system's client rectangle is used; without one the border comes off both
    // sides, e.g. 100 wide with border 5 gives 90, never below 0.
    if (FHandle != nullptr) {
        RECT r;
        ui::GetClientRect(FHandle, &r);
        return r;
    }
    return RECT{0, 0, std::max(0, GetWidth() - 2 * FBorderWidth), std::max(0, GetHeight() - 2 * FBorderWidth)};
}

POINT TWinControl::GetClientOrigin() const
{
    if (FHandle != nullptr) {
        POINT p{0, 0};
        ui::ClientToScreen(FHandle, &p);
        return p;
    }
    // Without a window the origin is the control's position up the chain plus the border on each
    // axis.
    POINT p = TControl::GetClientOrigin();
    p.x += FBorderWidth;
    p.y += FBorderWidth;
    return p;
}

void TWinControl::SetZOrderPosition(int position)
{
    // The list is reordered first, then the window placed to match; with no handle or no parent
    // only the list changes.
    TControl::SetZOrderPosition(position);
    if (FHandle == nullptr || GetParent() == nullptr)
        return;
    // The window order follows the windowed siblings' order in the list.
    const auto& list = GetParent()->FControls;
    auto it = std::find(list.begin(), list.end(), this);
    HWND above = HWND_BOTTOM;
    // Later siblings in the list are in front; the first one after this control that has a window
    // is the neighbour to place against, and windowless siblings are skipped.
    for (auto next = it + 1; next != list.end(); ++next) {
        auto* win = dynamic_cast<TWinControl*>(*next);
        if (win != nullptr && win->FHandle != nullptr) {
            above = win->FHandle;
            break;
        }
    }
    // No windowed sibling in front, so this window goes to the top.
    if (above == HWND_BOTTOM) {
        SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        return;
    }
    // Insert-after puts this window below the given one: find the window just above ours.
    SetWindowPos(FHandle, above, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    SetWindowPos(above, FHandle, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

}  // namespace ovrel::toolkit
