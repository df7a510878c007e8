/*
 * Keeps one hidden-window theme manager that tracks system colours, colour depth, flat-menu
 * settings and visual-style handles in a process-wide state record, and tells registered listeners
 * when they change. StartThemeManager resets the record and creates the manager, whose constructor
 * fills it; StopThemeManager destroys the manager and resets the record again. System messages
 * reaching the hidden window refresh the record and then broadcast a three-phase theme
 * notification to every listener. The free accessor functions at the end only read the shared
 * record, so they return defaults until StartThemeManager has run.
 */
#include "themes/ThemeManager.h"

#include "themes/ThemeInterface.h"

#include "toolbars/PlatformSettings.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Lifetime.h"
#include "platform/ui/SysTables.h"
#include "platform/ui/Window.h"
#include "toolkit/Controls.h"

#include <algorithm>
#include <array>
#include <memory>

namespace ovrel::themes {

using namespace ovrel::toolkit;
using namespace ovrel::ui;

namespace {

// Position i names the visual-style class whose handle OpenVisualStyles stores in Handles[i], and
// GetVisualStyleHandle reads it back by casting a TVisualStyleClass to that index, so this order
// must follow the enum's.
constexpr std::array<const char*, VisualStyleClassCount> VisualStyleClassNames{
    "BUTTON", "SCROLLBAR", "REBAR", "TOOLBAR", "WINDOW", "COMBOBOX", "EXPLORERBAR", "STATUS", "SPIN"};

// Shared record read by the module accessors; the default values are also what StartThemeManager
// and StopThemeManager reset it to.
struct TColorState {
    bool VisualStylesActive = false;
    std::array<HTHEME, VisualStyleClassCount> Handles{};
    bool LowColorDisplay = false;
    bool WhiteButtonFace = false;
    bool PlainColors = false;
    TColor ToolbarFillColor = clBtnFace;
    TColor ToolbarTextColor = clBtnText;
    bool FlatMenus = false;
    TColor MenuColor = clMenu;
    TColor MenuTextColor = clMenuText;
    TColor HotLightColor = clHighlight;
};

TColorState& State()
{
    static TColorState state;
    return state;
}

std::unique_ptr<TTBXThemeManager>& ManagerSlot()
{
    static NeverDestroyed<std::unique_ptr<TTBXThemeManager>> manager;
    return *manager;
}

}  // namespace

TTBXThemeManager::TTBXThemeManager()
{
    // The window must exist before RefreshColors, because OpenVisualStyles opens every theme
    // handle against FWindowHandle.
    FWindowHandle = AllocateHWnd(TWndMethod(this, &TTBXThemeManager::WndProc));
    RefreshColors();
}

TTBXThemeManager::~TTBXThemeManager()
{
    // Theme handles are closed while the window they were opened against still exists.
    CloseVisualStyles();
    DeallocateHWnd(FWindowHandle);
}

void TTBXThemeManager::AddNotify(TObject* object)
{
    // Null pointers and objects already listed are ignored, so registering twice still yields one
    // notification per broadcast.
    if (object != nullptr && std::find(FNotifies.begin(), FNotifies.end(), object) == FNotifies.end())
        FNotifies.push_back(object);
}

void TTBXThemeManager::RemoveNotify(TObject* object)
{
    // Removes every occurrence; an object not in the list leaves it unchanged.
    FNotifies.erase(std::remove(FNotifies.begin(), FNotifies.end(), object), FNotifies.end());
}

// Returns the Result of the last listener dispatched, or 0 when none is.
std::intptr_t TTBXThemeManager::Broadcast(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    std::intptr_t result = 0;
    // Iterating a copy keeps the loop valid if a handler adds or removes listeners.
    const std::vector<TObject*> snapshot = FNotifies;
    for (TObject* object : snapshot) {
        // A handler may remove (and free) other listeners.
        if (std::find(FNotifies.begin(), FNotifies.end(), object) == FNotifies.end())
            continue;
        TMessage message{msg, wParam, lParam, 0};
        object->Dispatch(message);
        result = message.Result;
    }
    return result;
}

void TTBXThemeManager::NotifyThemeChange()
{
    if (FNotifies.empty())
        return;
    // The three phases go out in this order, and each reaches all listeners before the next
    // starts.
    Broadcast(WM_TBX_THEMENOTIFY, TSC_BEFORECHANGE, 0);
    Broadcast(WM_TBX_THEMENOTIFY, TSC_CHANGE, 0);
    Broadcast(WM_TBX_THEMENOTIFY, TSC_AFTERCHANGE, 0);
}

void TTBXThemeManager::RefreshColors()
{
    TColorState& s = State();
    // System colours are resolved on every use, so nothing cached needs refreshing here.
    const int bits = [] {
        const ClientDC screen(nullptr);
        return GetDeviceCaps(screen.Get(), BITSPIXEL) * GetDeviceCaps(screen.Get(), PLANES);
    }();
    s.LowColorDisplay = bits < 12;
    s.WhiteButtonFace = GetSysColor(COLOR_BTNFACE) == RGB(255, 255, 255);
    s.PlainColors = s.LowColorDisplay || s.WhiteButtonFace;

    // Handles are reopened on every refresh so that a theme switch or display change never leaves
    // stale handles behind.
    CloseVisualStyles();
    OpenVisualStyles();

    // Defaults stay in place when visual styles are off or the theme reports no fill or text
    // colour.
    s.ToolbarFillColor = clBtnFace;
    s.ToolbarTextColor = clBtnText;
    if (s.VisualStylesActive) {
        const HTHEME toolbar = s.Handles[static_cast<std::size_t>(TVisualStyleClass::Toolbar)];
        COLORREF color = 0;
        if (GetThemeColor(toolbar, 0, 0, TMT_FILLCOLOR, &color) == S_OK)
            s.ToolbarFillColor = static_cast<TColor>(color);
        if (GetThemeColor(toolbar, 0, 0, TMT_TEXTCOLOR, &color) == S_OK)
            s.ToolbarTextColor = static_cast<TColor>(color);
    }

    BOOL flat = FALSE;
    // Below XP the setting is never queried and flat stays FALSE; a failed query also counts as
    // not flat.
    if (toolbars::IsWindowsXPOrLater() && SystemParametersInfo(SPI_GETFLATMENU, 0, &flat, 0) == FALSE)
        flat = FALSE;
    // System flat menus with FFlatMenuStyle 1 fall back to non-flat menus in the toolbar colours;
    // system flat menus otherwise keep the menu colours; style 2 forces flat menus in window
    // colours when the system has none; anything else is classic.
    if (flat != FALSE && FFlatMenuStyle == 1) {
        s.FlatMenus = false;
        s.MenuColor = s.ToolbarFillColor;
        s.MenuTextColor = s.ToolbarTextColor;
    } else if (flat != FALSE) {
        s.FlatMenus = true;
        s.MenuColor = clMenu;
        s.MenuTextColor = clMenuText;
    } else if (FFlatMenuStyle == 2) {
        s.FlatMenus = true;
        s.MenuColor = clWindow;
        s.MenuTextColor = clWindowText;
    } else {
        s.FlatMenus = false;
        s.MenuColor = clMenu;
        s.MenuTextColor = clMenuText;
    }
}

void TTBXThemeManager::CloseVisualStyles()
{
    TColorState& s = State();
    // Handles are closed only while the active flag is set; every slot is reset to null
    // regardless.
    if (s.VisualStylesActive) {
        for (HTHEME& handle : s.Handles) {
            if (handle != nullptr)
                CloseThemeData(handle);
            handle = nullptr;
        }
    }
    s.VisualStylesActive = false;
}

void TTBXThemeManager::OpenVisualStyles()
{
    TColorState& s = State();
    s.VisualStylesActive = false;
    if (!toolbars::IsWindowsXPOrLater() || !FEnableVisualStyles)
        return;
    // Styles count as active only on XP or later, with FEnableVisualStyles set and IsThemed true.
    s.VisualStylesActive = IsThemed();
    if (!s.VisualStylesActive)
        return;
    for (std::size_t i = 0; i < s.Handles.size(); ++i) {
        s.Handles[i] = OpenThemeData(FWindowHandle, VisualStyleClassNames[i]);
        if (s.Handles[i] == nullptr) {
            // All-or-nothing: if any class fails to open, the handles already opened are closed
            // and every slot is null again.
            CloseVisualStyles();  // one missing class leaves the classic path for everything
            return;
        }
    }
}

void TTBXThemeManager::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_SYSCOLORCHANGE:
    case WM_DISPLAYCHANGE:
    case WM_THEMECHANGED:
        // Colours are refreshed before listeners are told, so handlers of the notification read
        // the new values.
        RefreshColors();
        NotifyThemeChange();
        break;
    case WM_ACTIVATEAPP:
        Broadcast(WM_TBX_THEMENOTIFY, message.WParam != 0 ? TSC_APPACTIVATE : TSC_APPDEACTIVATE, 0);
        break;
    default: break;
    }
    // Every message, handled or not, still reaches the default window procedure, whose result is
    // returned.
    message.Result = DefWindowProc(FWindowHandle, message.Msg, message.WParam, message.LParam);
}

// ---- Module functions -------------------------------------------------------------------------------------

TTBXThemeManager* GetThemeManager() { return ManagerSlot().get(); }

void AddThemeNotify(TObject* object)
{
    if (TTBXThemeManager* manager = GetThemeManager())
        manager->AddNotify(object);
}

void RemoveThemeNotify(TObject* object)
{
    if (TTBXThemeManager* manager = GetThemeManager())
        manager->RemoveNotify(object);
}

void StartThemeManager()
{
    // The record is reset before the manager exists because the constructor's RefreshColors fills
    // it in.
    State() = TColorState();
    State().HotLightColor =
        GetSysColorBrush(COLOR_HOTLIGHT) != nullptr ? static_cast<TColor>(0x8000001Au) : clHighlight;
    ManagerSlot() = std::make_unique<TTBXThemeManager>();
}

void StopThemeManager()
{
    // The manager goes first, closing its theme handles, and only then is the record reset to
    // defaults.
    ManagerSlot().reset();
    State() = TColorState();
}

bool VisualStylesActive() { return State().VisualStylesActive; }

HTHEME GetVisualStyleHandle(TVisualStyleClass windowClass)
{
    // Null for every class while visual styles are inactive.
    return State().Handles[static_cast<std::size_t>(windowClass)];
}

bool LowColorDisplay() { return State().LowColorDisplay; }
bool WhiteButtonFace() { return State().WhiteButtonFace; }
bool PlainColors() { return State().PlainColors; }
TColor ToolbarFillColor() { return State().ToolbarFillColor; }
TColor ToolbarTextColor() { return State().ToolbarTextColor; }
bool FlatMenus() { return State().FlatMenus; }
TColor MenuColor() { return State().MenuColor; }
TColor MenuTextColor() { return State().MenuTextColor; }
TColor HotLightColor() { return State().HotLightColor; }

}  // namespace ovrel::themes
