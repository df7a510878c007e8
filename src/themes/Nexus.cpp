/*
 * Keeps one process-wide nexus and the current theme pointer in function-local statics. StartNexus
 * builds the nexus, which looks the named theme up, stores it as the current theme and registers
 * itself for theme notifications; StopNexus destroys it, which unregisters and releases that
 * theme. Controls join through AddNotify, and a theme-notify message reaching the nexus is passed
 * to each of them as a theme-changed message.
 */
#include "themes/Nexus.h"

#include "themes/ThemeManager.h"

#include "platform/ui/Lifetime.h"

#include <algorithm>
#include <memory>

namespace ovrel::themes {

using namespace ovrel::toolkit;

namespace {

TTBXTheme*& CurrentThemeSlot()
{
    static TTBXTheme* theme = nullptr;
    return theme;
}

std::unique_ptr<TTBXNexus>& NexusSlot()
{
    static ui::NeverDestroyed<std::unique_ptr<TTBXNexus>> nexus;
    return *nexus;
}

}  // namespace

TTBXNexus::TTBXNexus(std::string_view themeName)
{
    CurrentThemeSlot() = GetTheme(themeName);
    AddThemeNotify(this);
}

TTBXNexus::~TTBXNexus()
{
    RemoveThemeNotify(this);
    if (CurrentThemeSlot() != nullptr)
        ReleaseTheme(CurrentThemeSlot());
}

void TTBXNexus::AddNotify(TControl* control)
{
    // A null control or one already listed is ignored, so each control is sent each broadcast
    // once.
    if (control != nullptr && std::find(FNotifies.begin(), FNotifies.end(), control) == FNotifies.end())
        FNotifies.push_back(control);
}

void TTBXNexus::RemoveNotify(TControl* control)
{
    FNotifies.erase(std::remove(FNotifies.begin(), FNotifies.end(), control), FNotifies.end());
}

void TTBXNexus::Broadcast(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Iterating a copy keeps the loop valid when a handler calls AddNotify or RemoveNotify.
    const std::vector<TControl*> snapshot = FNotifies;
    for (TControl* control : snapshot) {
        // A control may free another one (or itself) while it handles the change.
        if (std::find(FNotifies.begin(), FNotifies.end(), control) != FNotifies.end())
            control->Perform(msg, wParam, lParam);
    }
}

void TTBXNexus::Dispatch(TMessage& message)
{
    if (message.Msg == WM_TBX_THEMENOTIFY) {
        // The notify's WParam travels on unchanged; LParam is always 0.
        Broadcast(WM_TBX_THEMECHANGED, message.WParam, 0);
        return;
    }
    TObject::Dispatch(message);
}

TTBXNexus* GetNexus() { return NexusSlot().get(); }

TTBXTheme* CurrentTheme() { return CurrentThemeSlot(); }

void StartNexus(std::string_view themeName) { NexusSlot() = std::make_unique<TTBXNexus>(themeName); }

void StopNexus() { NexusSlot().reset(); }

}  // namespace ovrel::themes
