// Toolbars and the keyboard: the menu bar opened by Alt, F10 and Alt+letter, accelerators of plain toolbars,
// and the shortcuts of toolbars run from the keys of their form while their menus are closed.
#include "toolbars/Toolbar.h"

#include "platform/ui/Lifetime.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "toolbars/Dock.h"
#include "toolkit/Forms.h"

#include <algorithm>
#include <vector>

namespace ovrel::toolbars {

using namespace ovrel::toolkit;
using namespace ovrel::ui;

// The application's main-window hook, shared by every toolbar that runs shortcuts.
class TTBCustomToolbar::TMainWindowHook {
public:
    // Every toolbar gets the same instance, so the application hook is installed and removed on
    // one object.
    static TMainWindowHook& Instance()
    {
        static NeverDestroyed<TMainWindowHook> hook;  // hooked into the application until the process ends
        return *hook;
    }
    // Hooking and unhooking both pass a hook built from this instance and its Hook method.
    [[nodiscard]] TWindowHook Method() { return TWindowHook(this, &TMainWindowHook::Hook); }

    // Within one form, this order decides which toolbar's shortcut wins when several claim a key.
    std::vector<TTBCustomToolbar*> Toolbars;  // in the order they joined

private:
    // Only the two application messages are taken. For CM_APPSYSCOMMAND, LParam points at the
    // system-command message, whose Result is filled in. Setting handled stops further handling of
    // the application message.
    void Hook(TMessage& message, bool& handled)
    {
        if (message.Msg == CM_APPKEYDOWN)
            handled = RunShortCut(message);
        else if (message.Msg == CM_APPSYSCOMMAND)
            handled = SendSysCommand(*reinterpret_cast<TMessage*>(message.LParam));
    }

    [[nodiscard]] bool Listed(const TTBCustomToolbar* toolbar) const
    {
        return std::find(Toolbars.begin(), Toolbars.end(), toolbar) != Toolbars.end();
    }

    // The active form's toolbars first, then the main form's; a disabled form (behind a modal one) runs none.
    bool RunShortCut(const TMessage& appKey)
    {
        TCustomForm* active = Screen()->GetActiveForm();
        TCustomForm* main = Application()->GetMainForm();
        // When the main form is the active one, the second slot is null, so that form is searched
        // once, not twice.
        for (TCustomForm* form : {active, main != active ? main : nullptr}) {
            if (form == nullptr || !form->GetEnabled() || !form->HandleAllocated() ||
                IsWindowEnabled(form->GetHandle()) == FALSE)
                continue;
            // The list is copied because OnShortCut or an item's shortcut can add or remove
            // toolbars. Listed then skips any toolbar removed during the loop.
            const std::vector<TTBCustomToolbar*> toolbars = Toolbars;
            for (TTBCustomToolbar* toolbar : toolbars) {
                if (!Listed(toolbar) || !toolbar->GetProcessShortCuts() || toolbar->GetOwningForm() != form)
                    continue;
                // The application key is passed on as a plain WM_KEYDOWN with the same key data
                // and a zero result.
                TMessage key{WM_KEYDOWN, appKey.WParam, appKey.LParam, 0};
                bool used = false;
                toolbar->OnShortCut(key, used);
                // OnShortCut comes first, then the items' own shortcuts. The first toolbar that
                // uses the key ends the whole search.
                if (used || toolbar->GetItems()->IsShortCut(key))
                    return true;
            }
        }
        return false;
    }

    // Depth first through the shown containers of the active form, to its docks and menu bars.
    static bool SendSysCommand(TMessage& sysCommand)
    {
        TCustomForm* form = Screen()->GetActiveForm();
        return form != nullptr && SendSysCommandWithin(form, sysCommand);
    }
    static bool SendSysCommandWithin(TWinControl* container, TMessage& sysCommand)
    {
        // The children are collected first, since handling a system command may change the
        // container's control list.
        std::vector<TControl*> children;
        for (int i = 0; i < container->GetControlCount(); ++i)
            children.push_back(container->GetControl(i));
        for (TControl* child : children) {
            auto* win = dynamic_cast<TWinControl*>(child);
            if (win == nullptr || !win->GetVisible() || !win->GetEnabled())
                continue;
            // Only docks and toolbars with csMenuEvents are asked; SetMenuBar sets that style. A
            // zero result still searches that control's own children.
            if (win->GetControlStyle().Contains(csMenuEvents) &&
                (dynamic_cast<TTBDock*>(win) != nullptr || dynamic_cast<TTBCustomToolbar*>(win) != nullptr)) {
                sysCommand.Result = win->Perform(WM_SYSCOMMAND, sysCommand.WParam, sysCommand.LParam);
                if (sysCommand.Result != 0)
                    return true;
            }
            if (SendSysCommandWithin(win, sysCommand))
                return true;
        }
        return false;
    }
};

void TTBCustomToolbar::UpdateMainWindowHook()
{
    // A destroying or designing toolbar never stays listed. FMainWindowHooked keeps the same
    // toolbar from joining twice.
    const bool wanted =
        (FProcessShortCuts || FMenuBar) && !IsDesigning() && !GetComponentState().Contains(csDestroying);
    if (wanted == FMainWindowHooked)
        return;
    TMainWindowHook& hook = TMainWindowHook::Instance();
    if (wanted) {
        hook.Toolbars.push_back(this);
        // The hook goes in with the first toolbar and out with the last. For example, with two
        // toolbars joined, removing one leaves a count of 1, so the hook stays.
        if (hook.Toolbars.size() == 1)
            Application()->HookMainWindow(hook.Method());
    } else {
        std::erase(hook.Toolbars, this);
        if (hook.Toolbars.empty())
            Application()->UnhookMainWindow(hook.Method());
    }
    FMainWindowHooked = wanted;
}

void TTBCustomToolbar::SetProcessShortCuts(bool value)
{
    if (value == FProcessShortCuts)
        return;
    FProcessShortCuts = value;
    UpdateMainWindowHook();
}

void TTBCustomToolbar::SetMenuBar(bool value)
{
    if (value == FMenuBar)
        return;
    FMenuBar = value;
    TControlStyle style = GetControlStyle();
    // csMenuEvents is what lets SendSysCommandWithin route Alt keys to this toolbar.
    SetControlStyle(value ? style.Include(csMenuEvents) : style.Exclude(csMenuEvents));
    if (FView != nullptr) {
        const TTBViewStyle bits = ViewStyleMenuBar | ViewStyleAccelsFollowSystem;
        FView->SetStyle(static_cast<TTBViewStyle>(value ? FView->GetStyle() | bits : FView->GetStyle() & ~bits));
    }
    // While loading, the stored full-size, shrink, close-button and shortcut settings are kept as
    // they are, not overwritten.
    if (!GetComponentState().Contains(csLoading)) {
        SetFullSize(value);
        SetShrinkMode(value ? tbsmWrap : tbsmChevron);
        SetCloseButton(!value);
        SetProcessShortCuts(value);
    }
    // This is needed apart from SetProcessShortCuts, because a menu bar alone wants the hook, and
    // while loading that setter is not called.
    UpdateMainWindowHook();
}

bool TTBCustomToolbar::KeyboardOpen(char32_t ch, bool requirePrimary)
{
    TTBToolbarView* view = GetView();
    // The underlines show before any search. They stay on when nothing matches, or when ch is 0.
    view->SetAccelsVisibility(true);
    if (ch == 0) {
        TTBItemViewer* first = view->FirstSelectable();
        if (first == nullptr)
            return false;
        view->Select(first);
        view->EnterToolbarLoop(0);
        return true;
    }
    bool unique = false;
    TTBItemViewer* match = view->FindAccelerator(nullptr, ch, requirePrimary, unique);
    // Nothing found: the underlines stay, showing what can be typed.
    if (match == nullptr)
        return false;
    bool opened = false;
    if (match->GetItem()->GetEnabled()) {
        if (unique) {
            view->Select(match);
            // With a unique match, the loop runs that item at once. A shared accelerator only
            // selects its item, and only on a menu bar; a plain toolbar does not open.
            view->EnterToolbarLoop(tbetExecuteSelected);
            opened = true;
        } else if (FMenuBar) {
            view->Select(match);
            view->EnterToolbarLoop(0);
            opened = true;
        }
    }
    view->SetAccelsVisibility(false);
    return opened;
}

void TTBCustomToolbar::WMSysCommand(TMessage& message)
{
    const auto ch = static_cast<char32_t>(message.LParam);
    // Alt+Space (the system menu) and any mouse capture go to the default handling. A plain Alt or
    // F10 arrives with ch 0 and selects the first item.
    if ((message.WParam & SC_COMMANDMASK) != SC_KEYMENU || !FMenuBar || !GetEnabled() || !GetShowing() || ch == U' ' ||
        ui::GetCapture() != nullptr) {
        DefaultHandler(message);
        return;
    }
    if (KeyboardOpen(ch, false)) {
        message.Result = 1;
        return;
    }
    // Alt+'-' is the system menu of a document window, which the default handling may still open.
    if (ch == U'-') {
        DefaultHandler(message);
        return;
    }
    // An unmatched Alt+letter beeps and is swallowed, so no other handler acts on it.
    MessageBeep(0);
    message.Result = 1;
}

void TTBCustomToolbar::CMDialogKey(TMessage& message)
{
    // Pressing Alt on a menu bar shows the underlines before the base class handles the key.
    if (FMenuBar && message.WParam == VK_MENU)
        GetView()->SetAccelsVisibility(true);
    TTBCustomDockableWindow::CMDialogKey(message);
}

void TTBCustomToolbar::CMDialogChar(TMessage& message)
{
    // Only plain toolbars open here, and only on explicit accelerators; menu bars open through
    // WMSysCommand. A zero char is left alone, since KeyboardOpen would read it as "select the
    // first item".
    if (!FMenuBar && GetEnabled() && GetShowing() && message.WParam != 0 &&
        KeyboardOpen(static_cast<char32_t>(message.WParam), true)) {
        message.Result = 1;
        return;
    }
    TTBCustomDockableWindow::CMDialogChar(message);
}

}  // namespace ovrel::toolbars
