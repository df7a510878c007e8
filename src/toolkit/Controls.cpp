/*
 * Implements the base of the control tree: windowless controls (TControl), controls that own a
 * window (TWinControl), the links that tie a control to an action, drawing canvases for custom and
 * graphic controls, message-only windows and a builder that loads a form in code. Every message a
 * control gets goes through its FWindowProc: Perform sends it there directly, and MainWndProc
 * forwards what the window layer delivers. Each parent keeps its children in FControls in z-order,
 * and its windowed children again in FTabList. Windows are made lazily, parents before children,
 * and destroyed children first. File-level state is shared by all controls: the handle-to-control
 * map, the per-root focus record, the controls under the mouse and holding capture, and the loops
 * in progress that a freed control must be blanked out of.
 */
#include "toolkit/Controls.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Window.h"
#include "toolkit/Controls_p.h"
#include "toolkit/Forms.h"
#include "toolkit/Menus.h"
#include "toolkit/SysUtils.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

namespace ovrel::toolkit {

using namespace ovrel::ui;

namespace controls_detail {

// Maps each window handle to the control that owns it. CreateWindowHandle and MainWndProc add
// entries, DestroyWindowHandle removes them, and FindControl reads them. Being a function-local
// static, it is built on first use, whatever order statics are initialised in.
std::unordered_map<HWND, TWinControl*>& WindowControls()
{
    static std::unordered_map<HWND, TWinControl*> map;
    return map;
}

// The control the pointer was last reported over by DeliverMouseEnterLeave. It is cleared when
// that control is freed, or removed together with an ancestor.
TControl* gMouseControl = nullptr;
// The control that holds the mouse; GetMouseCapture compares against it. ForgetControl,
// RemoveControl and DestroyWindowHandle clear it when its control goes away.
TControl* gCaptureControl = nullptr;

// Focus walks in progress; a control freed during a walk's handlers is blanked out of them.
std::vector<std::vector<TControl*>*>& ActiveWalks()
{
    static std::vector<std::vector<TControl*>*> walks;
    return walks;
}

// Registers a snapshot list for as long as a loop over it runs, so that ForgetControl can null out
// a control freed by a handler in the middle of the loop. Copying is deleted so that each
// registration has exactly one object to remove it.
class ScopedWalk {
public:
    explicit ScopedWalk(std::vector<TControl*>& list) : FList(list) { ActiveWalks().push_back(&FList); }
    // Removes by address, so nested walks over different lists each take out only their own entry.
    ~ScopedWalk() { std::erase(ActiveWalks(), &FList); }
    ScopedWalk(const ScopedWalk&) = delete;
    ScopedWalk& operator=(const ScopedWalk&) = delete;

private:
    std::vector<TControl*>& FList;
};

// Called from ~TControl. Each occurrence of the control in every active walk becomes null, and
// every such loop skips null entries instead of calling into a freed object.
void ForgetControl(TControl* control)
{
    for (auto* walk : ActiveWalks())
        std::replace(walk->begin(), walk->end(), control, static_cast<TControl*>(nullptr));
    if (gMouseControl == control)
        gMouseControl = nullptr;
    if (gCaptureControl == control)
        gCaptureControl = nullptr;
}

// Walks up the parent chain from control. Returns true when ancestor is control itself or any of
// its parents, and false for a null control.
bool IsAncestorOrSelf(const TControl* ancestor, const TControl* control)
{
    for (const TControl* c = control; c != nullptr; c = c->GetParent())
        if (c == ancestor)
            return true;
    return false;
}

// True when the control or any of its parents has csDestroying in its component state.
bool InDestroyedTree(const TControl* control)
{
    for (const TControl* c = control; c != nullptr; c = c->GetParent())
        if (c->GetComponentState().Contains(csDestroying))
            return true;
    return false;
}

// Returns the topmost parent. A control with no parent is its own root if it is windowed;
// otherwise the result is null, because the dynamic_cast fails. Example: a button on a panel on a
// form gives the form.
TWinControl* RootOf(TControl* control)
{
    TWinControl* root = control->GetParent();
    if (root == nullptr)
        return dynamic_cast<TWinControl*>(control);
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    return root;
}

// The control each root window (a form or a parentless control) last handed the focus to.
std::unordered_map<const TWinControl*, TWinControl*>& RootFocus()
{
    static std::unordered_map<const TWinControl*, TWinControl*> map;
    return map;
}

// Paint draws through canvas into dc; the canvas lets go of dc however it ends.
template <class F> void PaintThrough(TControlCanvas& canvas, HDC dc, F paint)
{
    canvas.FreeHandle();
    canvas.SetHandle(dc);
    try {
        paint();
    } catch (...) {
        canvas.SetHandle(nullptr);
        throw;
    }
    canvas.SetHandle(nullptr);
}

// Moves the focus bookkeeping of root to newFocus: CM_EXIT up from the old control to the common ancestor,
// then CM_ENTER down to the new one. Stops when a handler moves the focus elsewhere.
void FocusChanged(TWinControl* newFocus)
{
    TWinControl* root = RootOf(newFocus);
    // A reference to the map entry. operator[] inserts null for a root seen for the first time, so
    // old is null and every control from newFocus up to the root gets CM_ENTER. Element references
    // in an unordered_map stay valid across later insertions.
    TWinControl*& slot = RootFocus()[root];
    TWinControl* old = slot;
    if (old == newFocus)
        return;
    // The new focus is stored before any handler runs. A handler that reads the record then sees
    // the new focus, and a nested focus change shows up as a different value in the checks below.
    slot = newFocus;

    // Example: the focus moves from an edit on panel A to a button on panel B, both on one form.
    // exits becomes [edit, panel A] and, after the reverse, enters becomes [panel B, button]. The
    // form, as the common ancestor, gets neither message.
    std::vector<TControl*> exits;
    for (TControl* c = old; c != nullptr && !IsAncestorOrSelf(c, newFocus); c = c->GetParent())
        exits.push_back(c);
    std::vector<TControl*> enters;
    for (TControl* c = newFocus; c != nullptr && (old == nullptr || !IsAncestorOrSelf(c, old)); c = c->GetParent())
        enters.push_back(c);
    // The walk up collected the controls innermost first; entering must go outermost first.
    std::reverse(enters.begin(), enters.end());

    // The guards let a control freed by an exit or enter handler become null in these lists, and
    // it is then skipped.
    ScopedWalk exitGuard(exits);
    ScopedWalk enterGuard(enters);
    for (TControl* c : exits) {
        if (c != nullptr)
            c->Perform(CM_EXIT, 0, 0);
        // A different value means a handler moved the focus, and the nested FocusChanged has
        // already done the whole walk for that move, so this one stops.
        if (RootFocus()[root] != newFocus)
            return;
    }
    for (TControl* c : enters) {
        if (c != nullptr)
            c->Perform(CM_ENTER, 0, 0);
        if (RootFocus()[root] != newFocus)
            return;
    }
    // Sent only when both walks finished without the focus moving again; lParam carries the new
    // focus control.
    root->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<std::intptr_t>(newFocus));
}

void DeliverMouseEnterLeave(TControl* target)
{
    // Capture is read once on entry, so both the leave and the enter messages are decided against
    // the same holder.
    TControl* capture = gCaptureControl;
    if (gMouseControl == target)
        return;
    TControl* old = gMouseControl;
    // The new target is stored before any message goes out, so a CM_MOUSELEAVE handler that moves
    // the pointer target can be detected.
    gMouseControl = target;
    // While a control holds the mouse, only it hears about the pointer coming and going.
    if (old != nullptr && (capture == nullptr || old == capture))
        old->Perform(CM_MOUSELEAVE, 0, 0);
    // Re-checked because the leave handler may have changed gMouseControl through a nested call;
    // in that case the nested call has already sent the enter message.
    if (gMouseControl == target && target != nullptr && (capture == nullptr || target == capture))
        target->Perform(CM_MOUSEENTER, 0, 0);
}

}  // namespace controls_detail

using namespace controls_detail;

// ---------------------------------------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* owner)
    : TComponent(owner), FConstraints(std::make_unique<TSizeConstraints>(this)), FColor(clWindow),
      FFont(std::make_unique<TFont>()), FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks}
{
    // Perform goes through FWindowProc, so a window proc set with SetWindowProc also sees the
    // messages that code sends.
    FWindowProc = TWndMethod(this, &TControl::WndProc);
    // Font edits route to FontChanged, which turns ParentFont off unless the parent's font is
    // being applied.
    FFont->OnChange = TNotifyEvent(this, &TControl::FontChanged);
    FConstraints->OnChange = TNotifyEvent(this, &TControl::ConstraintsChanged);
}

// The control is first blanked out of any walks, the mouse state and every root's focus record.
// Only then does it leave its parent, so no handler reached from RemoveControl can come back to
// it.
TControl::~TControl()
{
    ForgetControl(this);
    for (auto& [root, focus] : RootFocus())
        if (focus == this)
            focus = nullptr;
    if (FParent != nullptr)
        FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* value)
{
    if (FParent == value)
        return;
    if (value == this)
        throw EInvalidOperation("A control cannot have itself as its parent");
    // Moved from one parent straight to another, a windowed control keeps its window, its children's windows,
    // the focus and the mouse (a docked window floats off in the middle of a drag).
    auto* win = dynamic_cast<TWinControl*>(this);
    // Clears FKeepWindow however the move ends, including when RemoveControl or InsertControl
    // throws.
    struct KeepWindow {
        TWinControl* Control;
        ~KeepWindow()
        {
            if (Control != nullptr)
                Control->FKeepWindow = false;
        }
    } keep{win != nullptr && FParent != nullptr && value != nullptr && win->HandleAllocated() ? win : nullptr};
    if (keep.Control != nullptr)
        keep.Control->FKeepWindow = true;
    if (FParent != nullptr)
        FParent->RemoveControl(this);
    if (value != nullptr)
        value->InsertControl(this);
}

void TControl::SetVisible(bool value)
{
    if (FVisible == value)
        return;
    // The hook runs while the old visibility is still in place; the message follows the change,
    // and RequestAlign lets aligned siblings take or give back the room.
    VisibleChanging();
    FVisible = value;
    Perform(CM_VISIBLECHANGED, value ? 1 : 0, 0);
    RequestAlign();
}

void TControl::VisibleChanging() {}

void TControl::Show() { SetVisible(true); }

void TControl::Hide() { SetVisible(false); }

// A windowless control shows while it is visible and its parent shows. TWinControl replaces this
// with its own FShowing flag.
bool TControl::GetShowing() const { return FVisible && (FParent == nullptr || FParent->GetShowing()); }

void TControl::SetEnabled(bool value)
{
    if (FEnabled == value)
        return;
    FEnabled = value;
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

// Setting the same colour again still turns ParentColor off, so an explicit set stops following
// the parent even when the value does not change; CM_COLORCHANGED goes out only on a real change.
void TControl::SetColor(TColor value)
{
    if (FColor != value) {
        FColor = value;
        FParentColor = false;
        Perform(CM_COLORCHANGED, 0, 0);
        return;
    }
    FParentColor = false;
}

void TControl::SetParentColor(bool value) { SetParentFlag(FParentColor, value, CM_PARENTCOLORCHANGED); }

// Turning the flag off keeps the current value. Without a parent no message is sent now;
// InsertControl sends the same three parent messages once a parent arrives.
void TControl::SetParentFlag(bool& field, bool value, std::uint32_t msg)
{
    if (field == value)
        return;
    field = value;
    // Following the parent again takes its value at once.
    if (value && FParent != nullptr)
        Perform(msg, 0, 0);
}

void TControl::SetFont(const TFont* value) { FFont->Assign(value); }

// Any font change made while FApplyingParentFont is clear, SetFont included, stops the control
// following its parent's font.
void TControl::FontChanged(TObject*)
{
    if (!FApplyingParentFont)
        FParentFont = false;
    Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool value) { SetParentFlag(FParentFont, value, CM_PARENTFONTCHANGED); }

void TControl::SetCursor(TCursor value)
{
    if (FCursor == value)
        return;
    FCursor = value;
    Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetHint(const std::string& value) { FHint = value; }

// Like SetColor, an explicit call turns the parent flag off even when the value is unchanged.
void TControl::SetShowHint(bool value)
{
    FParentShowHint = false;
    if (FShowHint == value)
        return;
    FShowHint = value;
    Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetPopupMenu(TPopupMenu* value) { FPopupMenu = value; }

std::string TControl::GetText() const { return GetTextValue(); }

// Compares through GetTextValue, so a windowed control compares with its window's text.
// CM_TEXTCHANGED goes out only when the text really changes.
void TControl::SetText(const std::string& value)
{
    if (GetTextValue() == value)
        return;
    SetTextValue(value);
    Perform(CM_TEXTCHANGED, 0, 0);
}

std::string TControl::GetTextValue() const { return FText; }

void TControl::SetTextValue(const std::string& value) { FText = value; }

bool TControl::GetMouseCapture() const { return gCaptureControl == this; }

void TControl::SetMouseCapture(bool value)
{
    if (GetMouseCapture() == value)
        return;
    SetCaptureControl(value ? this : nullptr);
}

void TControl::InitiateAction()
{
    if (FActionLink != nullptr)
        FActionLink->Update();
}

TBasicAction* TControl::GetAction() const { return FActionLink != nullptr ? FActionLink->GetAction() : nullptr; }

// The old action stops notifying this control. A null value drops the link and the csActionClient
// style. Otherwise the link object is reused, gets its OnChange hook, and asks the action for a
// free notification, so that Notification can unlink when the action is freed.
void TControl::SetAction(TBasicAction* value)
{
    if (value == GetAction())
        return;
    if (TBasicAction* old = GetAction())
        old->RemoveFreeNotification(this);
    if (value == nullptr) {
        FActionLink.reset();
        FControlStyle.Exclude(csActionClient);
        return;
    }
    if (FActionLink == nullptr)
        FActionLink = std::make_unique<TControlActionLink>(this);
    FActionLink->SetAction(value);
    FActionLink->OnChange = TNotifyEvent(this, &TControl::DoActionChange);
    FControlStyle.Include(csActionClient);
    value->FreeNotification(this);
    // While loading, checkDefaults is true, so values read from the stream that differ from the
    // defaults survive.
    ActionChange(value, GetComponentState().Contains(csLoading));
}

void TControl::DoActionChange(TObject* sender)
{
    // The link's setters already copied what is linked; a full copy here would undo values set by hand.
    if (FActionLink != nullptr && sender == FActionLink->GetAction())
        ActionChange(sender, true);
}

// With checkDefaults, a property takes the action's value only while it still has its default.
// Examples: an empty caption, or one equal to the name, is replaced; an Enabled of false stays
// false; an existing OnClick is kept.
void TControl::ActionChange(TObject* sender, bool checkDefaults)
{
    auto* action = dynamic_cast<TCustomAction*>(sender);
    if (action == nullptr)
        return;
    if (!checkDefaults || GetCaption().empty() || GetCaption() == GetName())
        SetCaption(action->GetCaption());
    if (!checkDefaults || GetEnabled())
        SetEnabled(action->GetEnabled());
    if (!checkDefaults || GetHint().empty())
        SetHint(action->GetHint());
    if (!checkDefaults || GetVisible())
        SetVisible(action->GetVisible());
    if (!checkDefaults || !OnClick)
        OnClick = action->OnExecute;
}

void TControl::SetWindowProc(const TWndMethod& value)
{
    // An empty method restores the control's own WndProc, so FWindowProc is never empty.
    FWindowProc = value ? value : TWndMethod(this, &TControl::WndProc);
}

// Synchronous. Result starts at 0, and a handler that does not set it answers 0.
std::intptr_t TControl::Perform(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    TMessage message{msg, wParam, lParam, 0};
    FWindowProc(message);
    return message.Result;
}

// The action runs when OnClick is empty or is still the action's OnExecute (IsOnExecuteLinked);
// any other handler runs instead of the action.
void TControl::Click()
{
    // A click runs the action unless the control was given a handler of its own.
    if (FActionLink != nullptr && FActionLink->GetAction() != nullptr && (!OnClick || FActionLink->IsOnExecuteLinked()))
        FActionLink->Execute(this);
    else
        OnClick(this);
}

void TControl::DblClick() { OnDblClick(this); }

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) { OnMouseMove(this, shift, x, y); }

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) { OnMouseUp(this, button, shift, x, y); }

void TControl::Resize() { OnResize(this); }

// Scales position and size by multiplier/divider. Example: 3/2 turns left 10 into 15 and width 80
// into 120. Equal factors or a zero divider leave the bounds alone.
void TControl::ChangeScale(int multiplier, int divider)
{
    if (multiplier == divider || divider == 0)
        return;
    SetBounds(MulDiv(FLeft, multiplier, divider), MulDiv(FTop, multiplier, divider),
              MulDiv(FWidth, multiplier, divider), MulDiv(FHeight, multiplier, divider));
}

void TControl::DoContextPopup(POINT mousePos, bool& handled) { OnContextPopup(this, mousePos, handled); }

void TControl::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // The linked action is being freed; unlinking here keeps the link from holding a dangling
    // action.
    if (operation == opRemove && FActionLink != nullptr && component == FActionLink->GetAction())
        SetAction(nullptr);
}

void TControl::Loaded()
{
    TComponent::Loaded();
    // InsertControl skips anchor rules while loading, so they are worked out here, once the loaded
    // bounds are final.
    UpdateAnchorRules();
    RequestAlign();
}

void TControl::RequestAlign()
{
    // This control is the one that moved: it goes first among aligned controls at the same place.
    if (FParent != nullptr)
        FParent->AlignFor(this);
}

void TControl::Invalidate()
{
    // A windowless control paints on its parent's window, so its bounds are invalidated there. The
    // background is erased unless the control is opaque. Nothing happens without a parent window
    // or while hidden.
    if (FParent == nullptr || !FParent->HandleAllocated() || !GetVisible())
        return;
    const RECT r = GetBoundsRect();
    InvalidateRect(FParent->GetHandle(), &r, !FControlStyle.Contains(csOpaque));
}

void TControl::Update()
{
    if (FParent != nullptr)
        FParent->Update();
}

void TControl::Repaint()
{
    Invalidate();
    Update();
}

// Climbs to the topmost parent; the result is null when that root is not a form.
TCustomForm* TControl::GetParentForm() const
{
    const TControl* c = this;
    while (c->GetParent() != nullptr)
        c = c->GetParent();
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

// The control whose window this control draws in: itself when windowed, otherwise its parent,
// which may be null.
TWinControl* TControl::GetWindowedSelf()
{
    if (auto* self = dynamic_cast<TWinControl*>(this))
        return self;
    return FParent;
}

const TPropertyTable& TControl::ClassProperties()
{
    // Built once and chained to TComponent's table. Each Enumeration maps its names to values in
    // order: False is 0, and the Align names follow the order of the TAlign values.
    static const TPropertyTable table =
        TPropertyTable(&TComponent::ClassProperties())
            .String("Caption", &TControl::GetCaption, &TControl::SetCaption)
            .String("Text", &TControl::GetText, &TControl::SetText)
            .String("Hint", &TControl::GetHint, &TControl::SetHint)
            .Integer("Left", &TControl::GetLeft, &TControl::SetLeft)
            .Integer("Top", &TControl::GetTop, &TControl::SetTop)
            .Integer("Width", &TControl::GetWidth, &TControl::SetWidth)
            .Integer("Height", &TControl::GetHeight, &TControl::SetHeight)
            .Integer("Color", &TControl::GetColor, &TControl::SetColor)
            .Enumeration("Visible", &TControl::GetVisible, &TControl::SetVisible, {"False", "True"})
            .Enumeration("Enabled", &TControl::GetEnabled, &TControl::SetEnabled, {"False", "True"})
            .Enumeration("Align", &TControl::GetAlign, &TControl::SetAlign,
                         {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"});
    return table;
}

const TPropertyTable& TControl::GetPropertyTable() const { return ClassProperties(); }

// ---------------------------------------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl()
{
    // The parent's RemoveControl, called from ~TControl, no longer sees a windowed control.
    if (FParent != nullptr)
        std::erase(FParent->FTabList, this);
    // A parent frees the controls placed on it, the last first; each leaves its owner as it goes.
    while (!FControls.empty())
        delete FControls.back();
    // The window goes only after every child, and so every child window, is gone.
    if (FHandle != nullptr)
        DestroyHandle();
    // This control may be a root; its focus record is dropped so a later control at the same
    // address does not inherit it.
    RootFocus().erase(this);
}

TControl* TWinControl::GetControl(int index) const
{
    if (index < 0 || index >= GetControlCount())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return FControls[static_cast<std::size_t>(index)];
}

bool TWinControl::ContainsControl(const TControl* control) const
{
    return control != nullptr && control != this && IsAncestorOrSelf(this, control);
}

// Hit tests children from the last to the first, since later ones lie above. A windowed child is
// hit-tested before any windowless one. Without allowWinControls or allLevels, only windowless
// children are tried.
TControl* TWinControl::ControlAtPos(POINT pos, bool allowDisabled, bool allowWinControls, bool allLevels) const
{
    auto hit = [&](TControl* c) {
        const RECT bounds = c->GetBoundsRect();
        return c->GetVisible() && (allowDisabled || c->GetEnabled()) && PtInRect(&bounds, pos);
    };
    // Windowed children lie above the windowless ones, which are painted on this control's surface.
    if (allowWinControls || allLevels) {
        for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
            auto* win = dynamic_cast<TWinControl*>(*it);
            if (win == nullptr || !hit(win))
                continue;
            if (allLevels) {
                // The point is turned into the child's client coordinates through screen
                // coordinates. A windowed child that has no deeper hit is returned itself.
                const POINT client = win->ScreenToClient(ClientToScreen(pos));
                if (TControl* deeper = win->ControlAtPos(client, allowDisabled, true, true))
                    return deeper;
            }
            return win;
        }
    }
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
        if (dynamic_cast<TWinControl*>(*it) == nullptr && hit(*it))
            return *it;
    return nullptr;
}

// Hands the same message to each child in turn through its window proc, over a snapshot, so
// children that are added or freed meanwhile do no harm. It stops at the first non-zero Result.
void TWinControl::Broadcast(TMessage& message)
{
    std::vector<TControl*> controls = FControls;
    ScopedWalk guard(controls);
    for (TControl* c : controls) {
        if (c == nullptr)
            continue;
        c->GetWindowProc()(message);
        if (message.Result != 0)
            return;
    }
}

void TWinControl::InsertControl(TControl* control)
{
    // The list-change message goes out before the lists change, with lParam 1 for an insert;
    // CM_CONTROLCHANGE at the end reports the finished insert.
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<std::uintptr_t>(control), 1);
    control->FParent = this;
    // A new child goes last, so it lies above its siblings and comes last in the tab order.
    FControls.push_back(control);
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
        FTabList.push_back(win);
        if (win->HandleAllocated()) {
            // A window kept across the move needs a window to go into; this control makes one if it can.
            if (win->FKeepWindow && !HandleAllocated() && CanMakeHandle())
                HandleNeeded();
            if (HandleAllocated()) {
                ui::SetParent(win->FHandle, FHandle);
                if (win->FKeepWindow)
                    KeepFocusIn(win);
            } else {
                // A parent without a window cannot hold the child's window, so it is dropped;
                // UpdateShowing makes it again once the parents show.
                win->DestroyHandle();
            }
        }
    }
    if (!control->GetComponentState().Contains(csLoading)) {
        control->UpdateAnchorRules();
    }
    // These are sent on every insert; each lets the control take the parent's colour, font or hint
    // setting if it follows the parent.
    control->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    control->Perform(CM_PARENTFONTCHANGED, 0, 0);
    control->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
        // A kept window shows or hides with its new parent; a new one waits until the parents show.
        if (win->FKeepWindow && win->HandleAllocated())
            win->UpdateShowing();
        else
            win->UpdateControlState();
    } else {
        control->Invalidate();
    }
    Perform(CM_CONTROLCHANGE, reinterpret_cast<std::uintptr_t>(control), 1);
    Realign();
}

// A control that is not a child is ignored. The list-change message (lParam 0) goes out and the
// child's area is invalidated while it is still in place.
void TWinControl::RemoveControl(TControl* control)
{
    auto it = std::find(FControls.begin(), FControls.end(), control);
    if (it == FControls.end())
        return;
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<std::uintptr_t>(control), 0);
    control->Invalidate();
    // The focus bookkeeping of the root falls back to this control when the focus sat inside the removed one.
    TWinControl* root = RootOf(this);
    auto focus = RootFocus().find(root);
    if (focus != RootFocus().end() && focus->second != nullptr && IsAncestorOrSelf(control, focus->second))
        focus->second = this;
    auto* win = dynamic_cast<TWinControl*>(control);
    const bool keep = win != nullptr && win->FKeepWindow;
    if (gMouseControl != nullptr && IsAncestorOrSelf(control, gMouseControl))
        gMouseControl = nullptr;
    // A kept window keeps mouse capture, so a drag goes on across the move; any other removal ends
    // capture held inside the removed subtree.
    if (!keep && gCaptureControl != nullptr && IsAncestorOrSelf(control, gCaptureControl))
        SetCaptureControl(nullptr);
    // Searched again because handlers run since the first search may have changed FControls and
    // left it stale.
    FControls.erase(std::find(FControls.begin(), FControls.end(), control));
    if (win != nullptr) {
        std::erase(FTabList, win);
        // A child window is destroyed unless the move keeps it or it has a foreign parent window
        // of its own.
        if (!keep && win->HandleAllocated() && win->FParentWindow == nullptr)
            win->DestroyHandle();
    }
    control->FParent = nullptr;
    Perform(CM_CONTROLCHANGE, reinterpret_cast<std::uintptr_t>(control), 0);
    Realign();
}

// True when this control or any ancestor already has a window. Otherwise the topmost control must
// be able to show as a root, that is, have a parent window.
bool TWinControl::CanMakeHandle() const
{
    const TWinControl* root = this;
    for (; root->GetParent() != nullptr; root = root->GetParent())
        if (root->HandleAllocated())
            return true;
    return root->HandleAllocated() || root->CanShowAsRoot();
}

// Looks up the control that the window layer says has the focus; if it sits inside the moved
// control, the new root records it as focused.
void TWinControl::KeepFocusIn(TWinControl* moved)
{
    // The layer's focus did not move; the new root's bookkeeping learns where it is, without enter or exit.
    TWinControl* focus = FindControl(ui::GetFocus());
    if (focus != nullptr && IsAncestorOrSelf(moved, focus))
        RootFocus()[RootOf(this)] = focus;
}

TWinControl* TWinControl::FindControl(HWND handle)
{
    // A null handle, or one not owned by a control, gives null.
    if (handle == nullptr)
        return nullptr;
    auto it = WindowControls().find(handle);
    return it == WindowControls().end() ? nullptr : it->second;
}

// Makes the window, and its parents' windows, on first use.
HWND TWinControl::GetHandle()
{
    HandleNeeded();
    return FHandle;
}

void TWinControl::HandleNeeded()
{
    if (FHandle != nullptr)
        return;
    // Parents come first because CreateParams asks the parent for its handle.
    if (FParent != nullptr)
        FParent->HandleNeeded();
    CreateHandle();
}

// The window starts with the stored text and the current bounds. Its parent is the parent
// control's window, or the foreign FParentWindow when there is no parent. The class is named after
// the control's class, so one registration serves all controls of a class.
void TWinControl::CreateParams(TCreateParams& params)
{
    params.Caption = FText;
    params.Style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (FTabStop)
        params.Style |= WS_TABSTOP;
    if (!GetEnabled())
        params.Style |= WS_DISABLED;
    params.ExStyle = 0;
    params.X = GetLeft();
    params.Y = GetTop();
    params.Width = GetWidth();
    params.Height = GetHeight();
    params.WndParent = GetParent() != nullptr ? GetParent()->GetHandle() : FParentWindow;
    params.ClassStyle = CS_VREDRAW | CS_HREDRAW;
    if (GetControlStyle().Contains(csDoubleClicks))
        params.ClassStyle |= CS_DBLCLKS;
    params.WinClassName = ClassNameOf(*this);
}

void TWinControl::CreateWnd()
{
    TCreateParams params;
    CreateParams(params);
    // A child style with no parent window cannot be created, so this fails before the window layer
    // is asked.
    if ((params.Style & WS_CHILD) != 0 && params.WndParent == nullptr)
        throw EInvalidOperation("Control '" + GetName() + "' has no parent window");
    CreateWindowHandle(params);
    if (FHandle == nullptr)
        throw EInvalidOperation("Error creating window");
}

void TWinControl::CreateWindowHandle(const TCreateParams& params)
{
    WNDCLASS windowClass;
    // A class is registered only the first time its name is seen; the default window proc is taken
    // from the class info either way.
    if (!GetClassInfo(params.WinClassName, windowClass)) {
        windowClass.lpszClassName = params.WinClassName;
        windowClass.style = params.ClassStyle;
        RegisterClass(windowClass);
    }
    FDefWndProc = windowClass.lpfnWndProc;
    CreateWindowInfo info;
    info.ExStyle = params.ExStyle;
    info.ClassName = params.WinClassName;
    info.WindowName = params.Caption;
    info.Style = params.Style;
    info.X = params.X;
    info.Y = params.Y;
    info.Width = params.Width;
    info.Height = params.Height;
    info.Parent = params.WndParent;
    // The procedure captures this, so messages reach the control until its window is destroyed.
    info.WindowProc = [this](HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
        return MainWndProc(window, msg, wParam, lParam);
    };
    HWND handle = CreateWindowEx(info);
    if (handle != nullptr) {
        FHandle = handle;
        WindowControls()[handle] = this;
        // Class styles are per window here, so a control's own CreateParams decide them.
        SetClassStyle(handle, params.ClassStyle);
    }
}

void TWinControl::CreateHandle()
{
    if (FHandle != nullptr)
        return;
    CreateWnd();
    // Children that already had windows were made before this one existed; none can, so only z-order
    // and alignment need doing now that the client size is known.
    Realign();
}

// Child windows go first, the deepest first, before this window.
void TWinControl::DestroyHandle()
{
    if (FHandle == nullptr)
        return;
    for (TControl* c : FControls)
        if (auto* win = dynamic_cast<TWinControl*>(c))
            win->DestroyHandle();
    DestroyWnd();
}

void TWinControl::DestroyWnd()
{
    // The text is saved before the window goes, so GetTextValue keeps answering and the next
    // window is created with it.
    FText = ui::GetWindowText(FHandle);
    DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle()
{
    // The state flag is set while DestroyWindow runs, for handlers reached from it to test.
    FControlState.Include(csDestroyingHandle);
    HWND handle = FHandle;
    // Capture held by this control, or by a windowless child drawing in this window, ends with the
    // window.
    if (gCaptureControl != nullptr && gCaptureControl->GetWindowedSelf() == this)
        gCaptureControl = nullptr;
    DestroyWindow(handle);
    // The map entry is erased only after DestroyWindow, so messages sent during destruction still
    // find the control.
    WindowControls().erase(handle);
    FHandle = nullptr;
    FShowing = false;
    FControlState.Exclude(csDestroyingHandle);
}

// Without a window there is nothing to recreate. Otherwise the window is made again only if the
// parents show, as UpdateControlState decides.
void TWinControl::RecreateWnd()
{
    if (FHandle == nullptr)
        return;
    DestroyHandle();
    UpdateControlState();
}

void TWinControl::SetParentWindow(HWND value)
{
    if (FParentWindow == value)
        return;
    FParentWindow = value;
    // Only a parentless control uses the foreign parent, so only then is its window moved by
    // destroying it and making it again.
    if (GetParent() == nullptr) {
        if (FHandle != nullptr)
            DestroyHandle();
        UpdateControlState();
    }
}

bool TWinControl::CanShowAsRoot() const { return FParentWindow != nullptr; }

// Shows or hides the window only when every ancestor is showing and a parentless control can show
// as a root; otherwise nothing changes yet.
void TWinControl::UpdateControlState()
{
    for (TWinControl* c = GetParent(); c != nullptr; c = c->GetParent())
        if (!c->FShowing)
            return;
    if (GetParent() == nullptr && !CanShowAsRoot())
        return;
    UpdateShowing();
}

void TWinControl::UpdateShowing()
{
    const bool show = GetVisible() && (GetParent() != nullptr ? GetParent()->FShowing : CanShowAsRoot());
    // On showing, the parent makes its window and is marked showing before its children, since
    // each child asks its parent's FShowing. On hiding, the order is reversed, children first.
    // Both loops run over snapshots because handlers may change the child list.
    if (show) {
        if (FHandle == nullptr)
            CreateHandle();
        SetShowing(true);
        std::vector<TControl*> children = FControls;
        for (TControl* c : children)
            if (auto* win = dynamic_cast<TWinControl*>(c))
                win->UpdateShowing();
    } else {
        std::vector<TControl*> children = FControls;
        for (TControl* c : children)
            if (auto* win = dynamic_cast<TWinControl*>(c))
                win->UpdateShowing();
        SetShowing(false);
    }
}

void TWinControl::SetShowing(bool value)
{
    // Without a window the flag stays false. If the CM_SHOWINGCHANGED handler throws, the flag
    // returns to its old value before the exception goes on.
    if (FHandle == nullptr || FShowing == value)
        return;
    FShowing = value;
    try {
        Perform(CM_SHOWINGCHANGED, 0, 0);
    } catch (...) {
        FShowing = !value;
        throw;
    }
}

bool TWinControl::GetShowing() const { return FShowing; }

void TWinControl::SetEnabled(bool value) { TControl::SetEnabled(value); }

void TWinControl::Invalidate()
{
    if (FHandle != nullptr)
        InvalidateRect(FHandle, nullptr, !GetControlStyle().Contains(csOpaque));
}

void TWinControl::Update()
{
    if (FHandle != nullptr)
        UpdateWindow(FHandle);
}

void TWinControl::Repaint()
{
    Invalidate();
    Update();
}

void TWinControl::PaintWindow(HDC) {}

// Paints the windowless children, from first onward, in z-order. Each one gets the DC with its
// origin moved to its corner and clipped to its size, and SavedDC restores the DC after each
// child.
void TWinControl::PaintControls(HDC dc, TControl* first)
{
    auto it = first != nullptr ? std::find(FControls.begin(), FControls.end(), first) : FControls.begin();
    std::vector<TControl*> controls(it, FControls.end());
    ScopedWalk guard(controls);
    for (TControl* c : controls) {
        if (c == nullptr || dynamic_cast<TWinControl*>(c) != nullptr || !c->GetVisible())
            continue;
        const RECT bounds = c->GetBoundsRect();
        if (!RectVisible(dc, &bounds))
            continue;
        const SavedDC saved(dc);
        OffsetWindowOrgEx(dc, -c->GetLeft(), -c->GetTop(), nullptr);
        IntersectClipRect(dc, 0, 0, c->GetWidth(), c->GetHeight());
        c->Perform(WM_PAINT, reinterpret_cast<std::uintptr_t>(dc), 0);
    }
}

void TWinControl::PaintHandler(TMessage& message)
{
    PAINTSTRUCT paint;
    HDC dc = reinterpret_cast<HDC>(message.WParam);
    // A DC passed in WParam comes from PaintTo or a parent's PaintControls; only a real paint
    // message with no DC uses BeginPaint and EndPaint.
    const bool own = dc == nullptr;
    if (own)
        dc = BeginPaint(FHandle, &paint);
    try {
        {
            // The exclusions last only for PaintWindow; the clip is restored before PaintControls
            // draws the children over those areas.
            const SavedDC saved(dc);
            // Opaque windowless children paint their own area; the window's paint leaves it out.
            for (TControl* c : FControls)
                if (dynamic_cast<TWinControl*>(c) == nullptr && c->GetVisible() &&
                    c->GetControlStyle().Contains(csOpaque)) {
                    const RECT r = c->GetBoundsRect();
                    ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
                }
            PaintWindow(dc);
        }
        PaintControls(dc, nullptr);
    } catch (...) {
        if (own)
            EndPaint(FHandle, &paint);
        throw;
    }
    if (own)
        EndPaint(FHandle, &paint);
}

// Draws the whole control into a foreign DC at x, y by sending erase and paint with that DC.
void TWinControl::PaintTo(HDC dc, int x, int y)
{
    const SavedDC saved(dc);
    OffsetWindowOrgEx(dc, -x, -y, nullptr);
    IntersectClipRect(dc, 0, 0, GetWidth(), GetHeight());
    Perform(WM_ERASEBKGND, reinterpret_cast<std::uintptr_t>(dc), 0);
    Perform(WM_PAINT, reinterpret_cast<std::uintptr_t>(dc), 0);
}

// With a window, the window holds the live text; FText only covers the time without one.
std::string TWinControl::GetTextValue() const { return FHandle != nullptr ? ui::GetWindowText(FHandle) : FText; }

void TWinControl::SetTextValue(const std::string& value)
{
    FText = value;
    if (FHandle != nullptr)
        SetWindowText(FHandle, value);
}

LRESULT TWinControl::MainWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Messages can arrive during CreateWindowEx, before it returns the handle, so the handle is
    // recorded on the first message.
    if (FHandle == nullptr) {
        FHandle = window;
        WindowControls()[window] = this;
    }
    TMessage message{msg, wParam, lParam, 0};
    try {
        // An exception is reported and answered with 0 rather than carried into the window layer.
        GetWindowProc()(message);
    } catch (...) {
        ReportException(std::current_exception());
        return 0;
    }
    return message.Result;
}

// Sends to each child over a snapshot; a child freed by a handler becomes null and is skipped.
void TWinControl::NotifyChildren(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    std::vector<TControl*> children = FControls;
    ScopedWalk guard(children);
    for (TControl* c : children)
        if (c != nullptr)
            c->Perform(msg, wParam, lParam);
}

const TPropertyTable& TWinControl::ClassProperties()
{
    static const TPropertyTable table =
        TPropertyTable(&TControl::ClassProperties())
            .Integer("TabOrder", &TWinControl::GetTabOrder, &TWinControl::SetTabOrder)
            .Enumeration("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop, {"False", "True"});
    return table;
}

const TPropertyTable& TWinControl::GetPropertyTable() const { return ClassProperties(); }

// ---------------------------------------------------------------------------------------------------------
// TControlActionLink

const TCustomAction* TControlActionLink::Action() const { return dynamic_cast<const TCustomAction*>(FAction); }

// The caption counts as linked only while the client's caption equals the action's, so a caption
// changed by hand is not overwritten. The next three checks follow the same rule.
bool TControlActionLink::IsCaptionLinked() const
{
    return TActionLink::IsCaptionLinked() && FClient->GetCaption() == Action()->GetCaption();
}

bool TControlActionLink::IsEnabledLinked() const
{
    return TActionLink::IsEnabledLinked() && FClient->GetEnabled() == Action()->GetEnabled();
}

bool TControlActionLink::IsHintLinked() const
{
    return TActionLink::IsHintLinked() && FClient->GetHint() == Action()->GetHint();
}

bool TControlActionLink::IsVisibleLinked() const
{
    return TActionLink::IsVisibleLinked() && FClient->GetVisible() == Action()->GetVisible();
}

bool TControlActionLink::IsOnExecuteLinked() const
{
    // Linked only while the client's OnClick is still the action's OnExecute.
    return TActionLink::IsOnExecuteLinked() && FAction != nullptr && FClient->OnClick == FAction->OnExecute;
}

void TControlActionLink::SetCaption(const std::string& value)
{
    if (IsCaptionLinked())
        FClient->SetCaption(value);
}

void TControlActionLink::SetEnabled(bool value)
{
    if (IsEnabledLinked())
        FClient->SetEnabled(value);
}

void TControlActionLink::SetHint(const std::string& value)
{
    if (IsHintLinked())
        FClient->SetHint(value);
}

void TControlActionLink::SetVisible(bool value)
{
    if (IsVisibleLinked())
        FClient->SetVisible(value);
}

void TControlActionLink::SetOnExecute(const TNotifyEvent& value)
{
    if (IsOnExecuteLinked())
        FClient->OnClick = value;
}

// ---------------------------------------------------------------------------------------------------------
// TCustomControl and TGraphicControl

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner), FCanvas(std::make_unique<TControlCanvas>())
{
    // Outside a paint, the canvas gets a DC of the control's own window, making the window if
    // needed.
    FCanvas->SetControl(
        this, [this]() { return GetDC(GetHandle()); }, [this](HDC dc) { ReleaseDC(GetHandle(), dc); });
}

// A DC still held by the canvas is released while the control, whose handle the release uses,
// still exists.
TCustomControl::~TCustomControl() { FCanvas->FreeHandle(); }

TCanvas* TCustomControl::GetCanvas() const { return FCanvas.get(); }

void TCustomControl::Paint() {}

void TCustomControl::PaintWindow(HDC dc)
{
    PaintThrough(*FCanvas, dc, [this] { Paint(); });
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner), FCanvas(std::make_unique<TControlCanvas>())
{
    // Outside a paint the canvas draws through a DC of the parent, moved to this control's corner.
    FCanvas->SetControl(
        this,
        [this]() -> HDC {
            // A graphic control has no window, so drawing needs a parent's; without a parent, the
            // canvas cannot get a DC.
            if (GetParent() == nullptr)
                throw EInvalidOperation("Control '" + GetName() + "' has no parent window");
            HDC dc = GetDC(GetParent()->GetHandle());
            SetWindowOrgEx(dc, -GetLeft(), -GetTop(), nullptr);
            IntersectClipRect(dc, 0, 0, GetWidth(), GetHeight());
            return dc;
        },
        [this](HDC dc) {
            if (GetParent() != nullptr)
                ReleaseDC(GetParent()->GetHandle(), dc);
        });
}

TGraphicControl::~TGraphicControl() { FCanvas->FreeHandle(); }

TCanvas* TGraphicControl::GetCanvas() const { return FCanvas.get(); }

void TGraphicControl::Paint() {}

void TGraphicControl::WMPaint(TMessage& message)
{
    // WParam 0 falls back to the base handling; a DC passed by PaintControls is already moved to
    // this control's corner and clipped.
    if (message.WParam == 0)
        TControl::WMPaint(message);
    else
        PaintThrough(*FCanvas, reinterpret_cast<HDC>(message.WParam), [this] { Paint(); });
}

// ---------------------------------------------------------------------------------------------------------
// Message-only windows

HWND AllocateHWnd(const TWndMethod& method)
{
    // The method takes over once the window exists: it cannot know the handle during creation, and a method
    // that leaves WM_NCCREATE unanswered would refuse the window.
    auto created = std::make_shared<bool>(false);
    CreateWindowInfo info;
    info.ClassName = "TPUtilWindow";
    // HWND_MESSAGE makes a message-only window: it is never shown and only receives messages.
    info.Parent = HWND_MESSAGE;
    info.WindowProc = [method, created](HWND window, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (!*created || !method)
            return DefWindowProc(window, msg, wParam, lParam);
        TMessage message{msg, wParam, lParam, 0};
        try {
            method(message);
        } catch (...) {
            ReportException(std::current_exception());
            return 0;
        }
        return message.Result;
    };
    HWND window = CreateWindowEx(info);
    *created = true;
    return window;
}

void DeallocateHWnd(HWND window)
{
    // A null window is ignored.
    if (window != nullptr)
        DestroyWindow(window);
}

// ---------------------------------------------------------------------------------------------------------
// TFormBuilder

TFormBuilder::TFormBuilder(TComponent& root) : FRoot(&root) { BeginLoading(root); }

// Finishes a build nobody finished; an exception is reported rather than thrown out of the
// destructor.
TFormBuilder::~TFormBuilder()
{
    if (FFinished)
        return;
    try {
        Finish();
    } catch (...) {
        ReportException(std::current_exception());
    }
}

void TFormBuilder::Finish()
{
    if (FFinished)
        return;
    // Set before EndLoading, so a throw from it or from DoCreate does not make the destructor run
    // Finish a second time.
    FFinished = true;
    EndLoading(*FRoot);
    // A form's OnCreate sees the whole tree loaded, as after a stream load.
    if (auto* form = dynamic_cast<TCustomForm*>(FRoot))
        form->DoCreate();
}

}  // namespace ovrel::toolkit
