/*
 * Provides the base for themed panel objects and an alignment panel with margins. All panel
 * objects share one hover tracker: mouse moves point it at the object under the cursor, and its
 * 125 ms timer ends a hover the pointer left unseen; the tracker is made with the first object and
 * freed with the last. Objects show a pressed state from the left button or Space, register as
 * theme controls and repaint on theme changes. Margins tell their alignment panel of each change;
 * it then realigns inside them and reports a least size summed from margins and aligned children.
 */
#include "themes/PanelObjects.h"

#include "themes/ThemeInterface.h"
#include "themes/ThemeUtils.h"
#include "themes/ThemedCommon.h"

#include "platform/ui/Lifetime.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/Forms.h"

#include <memory>

namespace ovrel::themes {

using namespace ovrel::toolkit;
using namespace ovrel::ui;

namespace {

// A child's least height (vertical) or width in its container.
int MinimumOf(const TControl& control, bool vertical)
{
    // A child not client-aligned keeps its current size; a client-aligned panel object reports its
    // own least size, so alignment panels nest, and other client-aligned controls fall back to
    // their constraints.
    if (control.GetAlign() != alClient)
        return vertical ? control.GetHeight() : control.GetWidth();
    if (const auto* panel = dynamic_cast<const TTBXPanelObject*>(&control))
        return vertical ? panel->GetMinHeight() : panel->GetMinWidth();
    return vertical ? control.GetConstraints()->GetMinHeight() : control.GetConstraints()->GetMinWidth();
}

// The margins of the axis, the children stacked at its ends and the least size of the client children.
int AlignedMinimum(const TWinControl& panel, const TTBXControlMargins& margins, bool vertical)
{
    int result = vertical ? margins.GetTop() + margins.GetBottom() : margins.GetLeft() + margins.GetRight();
    const TAlign nearEnd = vertical ? alTop : alLeft;
    const TAlign farEnd = vertical ? alBottom : alRight;
    for (int i = 0; i < panel.GetControlCount(); ++i) {
        const TControl& child = *panel.GetControl(i);
        if (!child.GetVisible())
            continue;
        // Children aligned across the axis, such as alLeft when measuring height, add nothing.
        // With top and bottom margins of 4, a 20-pixel top child and a client-aligned panel whose
        // least height is 30, the result is 58.
        if (child.GetAlign() == nearEnd || child.GetAlign() == farEnd || child.GetAlign() == alClient)
            result += MinimumOf(child, vertical);
    }
    return result;
}

}  // namespace

int GetMinHeight(const TControl& control) { return MinimumOf(control, true); }

int GetMinWidth(const TControl& control) { return MinimumOf(control, false); }

// ---------------------------------------------------------------------------------------------------------
// Hover tracking shared by all panel objects

namespace {

// Disabled controls count: a disabled object under the mouse is still where the mouse is.
TControl* ControlUnderCursor()
{
    POINT cursor{};
    ui::GetCursorPos(&cursor);
    return FindDragTarget(cursor, true);
}

}  // namespace

/// One timer for every panel object, pointed at the one that hovers; made with the first panel object and
/// freed with the last.
class THoverTracker : public TObject {
public:
    THoverTracker() : FTimer(std::make_unique<TTimer>(nullptr))
    {
        FTimer->SetEnabled(false);
        // The timer only polls every 125 ms as a fallback; the objects' own mouse moves handle
        // enter and leave as they happen.
        FTimer->SetInterval(125);
        FTimer->OnTimer = TNotifyEvent(this, &THoverTracker::Tick);
    }

    [[nodiscard]] TTBXPanelObject* GetHovered() const { return FHovered; }
    void Track(TTBXPanelObject* object)
    {
        FHovered = object;
        FTimer->SetEnabled(true);
    }
    void Stop()
    {
        FTimer->SetEnabled(false);
        FHovered = nullptr;
    }

    int LiveCount = 0;

private:
    // The pointer may have left through a gap no mouse move of the object saw.
    void Tick(TObject*)
    {
        TTBXPanelObject* hovered = FHovered;
        if (hovered == nullptr || ControlUnderCursor() == hovered)
            return;
        // The tracker is stopped before LeaveHover, whose own check then finds nothing left to
        // stop.
        Stop();
        hovered->LeaveHover();
    }

    std::unique_ptr<TTimer> FTimer;
    TTBXPanelObject* FHovered = nullptr;
};

namespace {

std::unique_ptr<THoverTracker>& Tracker()
{
    static NeverDestroyed<std::unique_ptr<THoverTracker>> tracker;
    return *tracker;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TTBXPanelObject

TTBXPanelObject::TTBXPanelObject(TComponent* owner) : TCustomControl(owner)
{
    if (Tracker() == nullptr)
        Tracker() = std::make_unique<THoverTracker>();
    ++Tracker()->LiveCount;
    SetControlStyle((GetControlStyle() + TControlStyle{csAcceptsControls, csClickEvents, csDoubleClicks}) -
                    TControlStyle{csOpaque});
    SetParentColor(true);
    AddThemeControl(this);
}

TTBXPanelObject::~TTBXPanelObject()
{
    RemoveThemeControl(this);
    THoverTracker& tracker = *Tracker();
    // A destroyed object must not stay the hovered one, or the next tick would call LeaveHover on
    // it.
    if (tracker.GetHovered() == this)
        tracker.Stop();
    // The tracker is freed with the last object and a new one is made by the next constructor.
    if (--tracker.LiveCount == 0)
        Tracker().reset();
}

int TTBXPanelObject::GetMinHeight() const { return GetHeight(); }

int TTBXPanelObject::GetMinWidth() const { return GetWidth(); }

void TTBXPanelObject::MouseEntered() { OnMouseEnter(this); }

void TTBXPanelObject::MouseLeft() { OnMouseLeave(this); }

void TTBXPanelObject::EnterHover()
{
    // A disabled object never starts hovering, and a second enter while hovering raises no second
    // event.
    if (!GetEnabled() || FHovering)
        return;
    FHovering = true;
    MouseEntered();
}

void TTBXPanelObject::LeaveHover()
{
    // Also when disabled meanwhile: an object disabled under the mouse must still stop hovering.
    if (!FHovering)
        return;
    FHovering = false;
    if (Tracker()->GetHovered() == this)
        Tracker()->Stop();
    MouseLeft();
    Invalidate();
}

void TTBXPanelObject::MouseMove(TShiftState shift, int x, int y)
{
    TCustomControl::MouseMove(shift, x, y);
    THoverTracker& tracker = *Tracker();
    TControl* under = ControlUnderCursor();
    // Entering another object moves the single tracker: the previous object leaves first, so the
    // tracker never points at two hovering objects.
    if (under == this) {
        if (tracker.GetHovered() != this) {
            if (TTBXPanelObject* previous = tracker.GetHovered())
                previous->LeaveHover();
            tracker.Track(this);
            EnterHover();
        }
    } else if (GetMouseCapture() && FHovering) {
        // Under capture this object keeps getting moves while the pointer is elsewhere, so the
        // hover ends here at once rather than at the next timer tick.
        LeaveHover();
    }
}

void TTBXPanelObject::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    if (button == mbLeft) {
        FPressed = true;
        Invalidate();
    }
    // A click can start the hover when no mouse move did.
    if (GetEnabled())
        EnterHover();
    // Focus is taken only when the form's active control already lies within this object's parent.
    if (!FFocusOnClick || !CanFocus() || GetParent() == nullptr)
        return;
    const TCustomForm* form = GetParentForm();
    TWinControl* active = form != nullptr ? form->GetActiveControl() : nullptr;
    if (active == nullptr || !GetParent()->ContainsControl(active))
        return;
    // The focus comes from the mouse: the object is in view already.
    const TRestore byMouse(FFocusingByMouse, true);
    SetFocus();
}

void TTBXPanelObject::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseUp(button, shift, x, y);
    FPressed = false;
    Invalidate();
}

void TTBXPanelObject::KeyDown(std::uint16_t& key, TShiftState shift)
{
    TCustomControl::KeyDown(key, shift);
    // Space gives the pressed state like the left button when FPushOnSpace is set.
    if (FPushOnSpace && key == VK_SPACE) {
        FPressed = true;
        Invalidate();
    }
}

void TTBXPanelObject::KeyUp(std::uint16_t& key, TShiftState shift)
{
    TCustomControl::KeyUp(key, shift);
    // The click happens on release and only while still pressed; WMKillFocus clears FPressed, so
    // losing focus between press and release cancels it.
    if (FPushOnSpace && key == VK_SPACE && FPressed) {
        FPressed = false;
        Click();
        Invalidate();
    }
}

void TTBXPanelObject::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    // Without these class styles Windows does not repaint the whole window on every resize.
    params.ClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TTBXPanelObject::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case WM_KILLFOCUS: WMKillFocus(message); return;
    case WM_TBX_THEMECHANGED: WMTBXThemeChanged(message); return;
    default: TCustomControl::Dispatch(message);
    }
}

void TTBXPanelObject::WMEraseBkgnd(TMessage& message)
{
    // A double-buffered paint erases its own buffer, handing the same DC in both parameters.
    if (!GetDoubleBuffered() || message.WParam == static_cast<std::uintptr_t>(message.LParam))
        FillRectColorDC(reinterpret_cast<HDC>(message.WParam), GetClientRect(), GetColor());
    // A nonzero result tells Windows the background is erased, also when the double-buffered paint
    // will fill it later.
    message.Result = 1;
}

// There is no scrolling container in the class library that would bring the object into view, so only the
// focused look remains to update.
void TTBXPanelObject::WMSetFocus(TMessage& message)
{
    TCustomControl::WMSetFocus(message);
    Invalidate();
}

void TTBXPanelObject::WMKillFocus(TMessage& message)
{
    DefaultHandler(message);
    FPressed = false;
    Invalidate();
}

void TTBXPanelObject::CMParentColorChanged(TMessage& message)
{
    // A parent without a colour of its own (a themed dock or panel) lends its effective colour.
    if (message.WParam == 0 && GetParent() != nullptr && (GetColor() == clNone || GetParent()->GetColor() == clNone)) {
        // The base handler gets a copy with WParam 1 and the parent's effective colour in LParam,
        // and its result is passed back.
        TMessage carried = message;
        carried.WParam = 1;
        carried.LParam = GetEffectiveColor(GetParent());
        TCustomControl::CMParentColorChanged(carried);
        message.Result = carried.Result;
        return;
    }
    // A message that already has a nonzero WParam, or where both colours are set, goes through
    // unchanged.
    TCustomControl::CMParentColorChanged(message);
}

void TTBXPanelObject::WMTBXThemeChanged(TMessage&) { Invalidate(); }

// ---------------------------------------------------------------------------------------------------------
// TTBXControlMargins

void TTBXControlMargins::Store(int& field, int value)
{
    // Setting a margin to its current value raises no change.
    if (field == value)
        return;
    field = value;
    OnChange(this);
}

void TTBXControlMargins::SetLeft(int value) { Store(FLeft, value); }
void TTBXControlMargins::SetTop(int value) { Store(FTop, value); }
void TTBXControlMargins::SetRight(int value) { Store(FRight, value); }
void TTBXControlMargins::SetBottom(int value) { Store(FBottom, value); }

void TTBXControlMargins::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TTBXControlMargins*>(source);
    if (other == nullptr) {
        TPersistent::Assign(source);
        return;
    }
    // The fields are copied directly so a full copy raises OnChange once, not once per side; any
    // other source goes to the base class.
    FLeft = other->FLeft;
    FTop = other->FTop;
    FRight = other->FRight;
    FBottom = other->FBottom;
    OnChange(this);
}

const TPropertyTable& TTBXControlMargins::ClassProperties()
{
    using M = TTBXControlMargins;
    // The table extends the base class's table and is built once, on first use.
    static const TPropertyTable table = TPropertyTable(&TPersistent::ClassProperties())
                                            .Integer("Left", &M::GetLeft, &M::SetLeft)
                                            .Integer("Top", &M::GetTop, &M::SetTop)
                                            .Integer("Right", &M::GetRight, &M::SetRight)
                                            .Integer("Bottom", &M::GetBottom, &M::SetBottom);
    return table;
}

const TPropertyTable& TTBXControlMargins::GetPropertyTable() const { return ClassProperties(); }

// ---------------------------------------------------------------------------------------------------------
// TTBXAlignmentPanel

TTBXAlignmentPanel::TTBXAlignmentPanel(TComponent* owner)
    : TTBXPanelObject(owner), FMargins(std::make_unique<TTBXControlMargins>())
{
    // Every margin change realigns the children and repaints.
    FMargins->OnChange = TNotifyEvent(this, &TTBXAlignmentPanel::MarginsChanged);
}

TTBXAlignmentPanel::~TTBXAlignmentPanel() = default;

// The value is copied into the panel's own margins, raising one change.
void TTBXAlignmentPanel::SetMargins(const TTBXControlMargins* value) { FMargins->Assign(value); }

void TTBXAlignmentPanel::MarginsChanged(TObject*)
{
    Realign();
    Invalidate();
}

int TTBXAlignmentPanel::GetMinHeight() const { return AlignedMinimum(*this, *FMargins, true); }

int TTBXAlignmentPanel::GetMinWidth() const { return AlignedMinimum(*this, *FMargins, false); }

void TTBXAlignmentPanel::AdjustClientRect(RECT& rect)
{
    TTBXPanelObject::AdjustClientRect(rect);
    // Shrinking the client rect by the margins keeps aligned children inside them.
    rect.left += FMargins->GetLeft();
    rect.top += FMargins->GetTop();
    rect.right -= FMargins->GetRight();
    rect.bottom -= FMargins->GetBottom();
}

void TTBXAlignmentPanel::Paint()
{
    // Outside the designer the panel paints nothing; at design time it frames its client area so
    // it can be seen.
    if (!GetComponentState().Contains(csDesigning))
        return;
    TRect r = GetClientRect();
    FrameRectColor(*GetCanvas(), r, WeightedColor(clBtnFace, clBtnShadow, 128), false);
}

const TPropertyTable& TTBXAlignmentPanel::ClassProperties()
{
    using A = TTBXAlignmentPanel;
    // The table extends TWinControl's with AutoSize as a False/True enumeration and Margins as a
    // nested object.
    static const TPropertyTable table =
        TPropertyTable(&TWinControl::ClassProperties())
            .Enumeration("AutoSize", &A::GetAutoSize, &A::SetAutoSize, {"False", "True"})
            .Object("Margins", &A::GetMargins, &A::SetMargins);
    return table;
}

const TPropertyTable& TTBXAlignmentPanel::GetPropertyTable() const { return ClassProperties(); }

}  // namespace ovrel::themes
