// Input of controls: the mouse state shared by all controls, focus and the tab order, keys and the wheel.
#include "toolkit/Controls.h"

#include "platform/ui/Window.h"
#include "toolkit/Controls_p.h"
#include "toolkit/Forms.h"
#include "toolkit/Menus.h"
#include "toolkit/SysUtils.h"

#include <algorithm>
#include <vector>

namespace ovrel::toolkit {

using namespace ovrel::ui;
using namespace ovrel::toolkit::controls_detail;

// ---------------------------------------------------------------------------------------------------------
// Mouse state shared by all controls

TShiftState MouseKeysToShiftState(std::uintptr_t keys)
{
    // Shift and Ctrl plus each mouse button come from the MK_ flags in keys. Alt is not among
    // those flags, so it is read from the live keyboard state, where a negative GetKeyState result
    // means the key is down.
    TShiftState shift;
    if ((keys & MK_SHIFT) != 0)
        shift.Include(ssShift);
    if ((keys & MK_CONTROL) != 0)
        shift.Include(ssCtrl);
    if ((keys & MK_LBUTTON) != 0)
        shift.Include(ssLeft);
    if ((keys & MK_RBUTTON) != 0)
        shift.Include(ssRight);
    if ((keys & MK_MBUTTON) != 0)
        shift.Include(ssMiddle);
    if (GetKeyState(VK_MENU) < 0)
        shift.Include(ssAlt);
    return shift;
}

TControl* GetMouseControl() { return gMouseControl; }

// Returns the control recorded in RootFocus for this root, or null when the root has no entry.
TWinControl* GetRootFocus(const TWinControl* root)
{
    auto focus = RootFocus().find(root);
    return focus != RootFocus().end() ? focus->second : nullptr;
}

// Checks the remembered capture control before returning it. It is kept only while its window has
// a handle and the platform still reports that handle as the capture. Otherwise the result falls
// back to the control that owns whatever window holds the capture now, if any.
TControl* GetCaptureControl()
{
    // The layer may have given the capture to a window that is not ours (or to none) since.
    if (gCaptureControl != nullptr) {
        TWinControl* window = gCaptureControl->GetWindowedSelf();
        if (window == nullptr || !window->HandleAllocated() || ui::GetCapture() != window->GetHandle())
            gCaptureControl = nullptr;
    }
    if (gCaptureControl == nullptr)
        if (TWinControl* owner = TWinControl::FindControl(ui::GetCapture()))
            return owner;
    return gCaptureControl;
}

// The old capture control is forgotten first, so every path that leaves early ends with no
// remembered control. Null releases the capture. A control with no windowed self changes nothing
// at the platform level.
void SetCaptureControl(TControl* control)
{
    gCaptureControl = nullptr;
    if (control == nullptr) {
        ReleaseCapture();
        return;
    }
    TWinControl* window = control->GetWindowedSelf();
    if (window == nullptr)
        return;
    ui::SetCapture(window->GetHandle());
    gCaptureControl = control;
}

// Sends WM_CANCELMODE to whichever window holds the capture, and does nothing when no window does.
void SendCancelMode()
{
    if (HWND capture = ui::GetCapture())
        SendMessage(capture, WM_CANCELMODE, 0, 0);
}

// Finds the window under the point, then walks up its parent chain to the first window that
// belongs to a toolkit control. It then asks that control for a child at the point in client
// coordinates, and returns the child if one is found, else the windowed control.
TControl* FindControlAtScreen(POINT screenPos, bool allowDisabled)
{
    HWND window = WindowFromPointEx(screenPos, allowDisabled);
    TWinControl* control = nullptr;
    for (HWND w = window; w != nullptr && control == nullptr; w = ui::GetParent(w))
        control = TWinControl::FindControl(w);
    if (control == nullptr)
        return nullptr;
    if (TControl* child = control->ControlAtPos(control->ScreenToClient(screenPos), allowDisabled))
        return child;
    return control;
}

TControl* FindDragTarget(POINT screenPos, bool allowDisabled) { return FindControlAtScreen(screenPos, allowDisabled); }

void CheckMouseControl(POINT screenPos)
{
    TControl* target = nullptr;
    // The hit test runs only while a window is under the pointer or one holds the capture.
    // Otherwise null is passed, and the mouse control is treated as having left.
    if (GetWindowUnderPointer() != nullptr || GetCapture() != nullptr)
        target = FindControlAtScreen(screenPos, true);
    DeliverMouseEnterLeave(target);
}

// ---------------------------------------------------------------------------------------------------------
// TWinControl focus and tab order

bool TWinControl::CanFocus() const
{
    // Every control from this one up through all its parents must be both visible and enabled.
    for (const TControl* c = this; c != nullptr; c = c->GetParent())
        if (!c->GetVisible() || !c->GetEnabled())
            return false;
    return true;
}

bool TWinControl::Focused() const { return FHandle != nullptr && ui::GetFocus() == FHandle; }

void TWinControl::SetFocus()
{
    // Throws, rather than failing quietly, when this control or any ancestor is hidden or
    // disabled.
    if (!CanFocus())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    ui::SetFocus(GetHandle());
}

void TWinControl::SetTabStop(bool value)
{
    if (FTabStop == value)
        return;
    FTabStop = value;
    // Without a handle only the field is stored. With one, WS_TABSTOP is set or cleared in the
    // live window style to match.
    if (FHandle != nullptr) {
        LONG style = GetWindowLong(FHandle, GWL_STYLE);
        style = value ? (style | static_cast<LONG>(WS_TABSTOP)) : (style & ~static_cast<LONG>(WS_TABSTOP));
        SetWindowLong(FHandle, GWL_STYLE, style);
    }
}

int TWinControl::GetTabOrder() const
{
    if (GetParent() == nullptr)
        return -1;
    const auto& list = GetParent()->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    // The tab order is this control's index in its parent's FTabList. The result is -1 when there
    // is no parent or the control is not listed.
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int value)
{
    if (GetParent() == nullptr)
        return;
    auto& list = GetParent()->FTabList;
    // The control is removed first, so the clamp range counts only the other entries. With 3
    // others, a value of 10 becomes 3 (append) and -2 becomes 0.
    std::erase(list, this);
    value = std::clamp(value, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + value, this);
}

// Appends in depth-first pre-order: each control is followed by its own tab list, recursively.
// This gives the flat order that tabbing walks.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list)
{
    for (TWinControl* c : FTabList) {
        list.push_back(c);
        c->GetTabOrderList(list);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent)
{
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty())
        return nullptr;
    const int count = static_cast<int>(list.size());
    auto found = std::find(list.begin(), list.end(), current);
    // When current is not in the list, the start sits just outside the walk. Going forward from
    // count-1, the first step wraps to 0. Going backward from 0, the first step wraps to count-1.
    // Either way all entries are visited.
    int start = found == list.end() ? (goForward ? count - 1 : 0) : static_cast<int>(found - list.begin());
    int i = start;
    for (int step = 0; step < count; ++step) {
        // With count 4 and current at index 2, going forward visits 3, 0, 1, then stops on
        // reaching current again.
        i = goForward ? (i + 1) % count : (i - 1 + count) % count;
        TWinControl* c = list[static_cast<std::size_t>(i)];
        if (c == current)
            break;
        // A candidate must be focusable. When the checks are asked for, it must also be a tab stop
        // and a direct child of this control.
        if (c->CanFocus() && (!checkTabStop || c->GetTabStop()) && (!checkParent || c->GetParent() == this))
            return c;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop)
{
    // When tab stops are ignored, the search is limited to direct children instead.
    if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop))
        next->SetFocus();
}

void TWinControl::SelectFirst()
{
    // Prefers the first focusable tab stop, and falls back to the first focusable control of any
    // kind.
    TWinControl* first = FindNextControl(nullptr, true, true, false);
    if (first == nullptr)
        first = FindNextControl(nullptr, true, false, false);
    if (first != nullptr)
        first->SetFocus();
}
// ---------------------------------------------------------------------------------------------------------
// TWinControl keys and wheel

bool TWinControl::DoKeyDown(TMessage& message) { return DoKeyStroke(message, true); }

bool TWinControl::DoKeyUp(TMessage& message) { return DoKeyStroke(message, false); }

// The parent form gets the message first when its KeyPreview is on. The form != this test stops a
// form from previewing its own keys, which would recurse.
bool TWinControl::FormPreviews(TMessage& message, bool (TWinControl::*handler)(TMessage&))
{
    TCustomForm* form = GetParentForm();
    return form != nullptr && form != this && form->GetKeyPreview() &&
           (static_cast<TWinControl*>(form)->*handler)(message);
}

bool TWinControl::DoKeyStroke(TMessage& message, bool down)
{
    // A form that consumed the key during preview ends the stroke here, before this control's
    // handlers run.
    if (FormPreviews(message, down ? &TWinControl::DoKeyDown : &TWinControl::DoKeyUp))
        return true;
    const TShiftState shift = KeyDataToShiftState(message.LParam);
    auto key = static_cast<std::uint16_t>(message.WParam);
    if (down)
        KeyDown(key, shift);
    else
        KeyUp(key, shift);
    // Handlers take key by reference and may change it. Setting it to 0 marks the key consumed,
    // and that is written back to the message and reported as true.
    message.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyPress(TMessage& message)
{
    if (FormPreviews(message, &TWinControl::DoKeyPress))
        return true;
    auto key = static_cast<char32_t>(message.WParam);
    KeyPress(key);
    message.WParam = key;
    return key == 0;
}

void TWinControl::KeyDown(std::uint16_t& key, TShiftState shift) { OnKeyDown(this, key, shift); }

void TWinControl::KeyUp(std::uint16_t& key, TShiftState shift) { OnKeyUp(this, key, shift); }

void TWinControl::KeyPress(char32_t& key) { OnKeyPress(this, key); }

// Only Tab, the arrows, Return, Escape and Cancel are treated as dialog keys. Any other key
// returns false at once.
bool TWinControl::HandleDialogKey(TMessage& message)
{
    LRESULT mask = 0;
    switch (message.WParam) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: return false;
    }
    // If the control's WM_GETDLGCODE answer says it wants this key, or all keys, it keeps the key
    // and nothing is offered.
    if ((Perform(WM_GETDLGCODE, 0, 0) & (mask | DLGC_WANTALLKEYS)) != 0)
        return false;
    return OfferDialogKey(message);
}

bool TWinControl::OfferDialogKey(TMessage& message)
{
    // The key is offered to the parent form, or to the root control when there is no form. A
    // nonzero CM_DIALOGKEY result counts as handled.
    TControl* target = GetParentForm();
    if (target == nullptr)
        target = RootOf(this);
    return target->Perform(CM_DIALOGKEY, message.WParam, message.LParam) != 0;
}

bool TWinControl::DoMouseWheel(TShiftState shift, int wheelDelta, POINT mousePos)
{
    bool handled = false;
    OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    // OnMouseWheel gets the first chance. If it leaves handled false, the sign picks the
    // direction: -120 goes to DoMouseWheelDown, +120 to DoMouseWheelUp. A zero delta calls neither
    // and returns false.
    if (!handled) {
        if (wheelDelta < 0)
            handled = DoMouseWheelDown(shift, mousePos);
        else if (wheelDelta > 0)
            handled = DoMouseWheelUp(shift, mousePos);
    }
    return handled;
}

// Each directional handler starts from handled false, so an empty OnMouseWheelDown or
// OnMouseWheelUp reports the wheel as unhandled.
bool TWinControl::DoMouseWheelDown(TShiftState shift, POINT mousePos)
{
    bool handled = false;
    OnMouseWheelDown(this, shift, mousePos, handled);
    return handled;
}

bool TWinControl::DoMouseWheelUp(TShiftState shift, POINT mousePos)
{
    bool handled = false;
    OnMouseWheelUp(this, shift, mousePos, handled);
    return handled;
}

void TWinControl::DoEnter() { OnEnter(this); }

void TWinControl::DoExit() { OnExit(this); }
}  // namespace ovrel::toolkit
