#pragma once
// The platform settings that menus follow: the delay before a submenu opens, menu sounds, flat menus and
// accelerator underlines, mouse tracking, and the platform versions some of them depend on. UI thread only.

#include "platform/ui/Types.h"

#include <string_view>

namespace ovrel::toolbars {

/// Whether one of the program's windows is the active window.
[[nodiscard]] bool ApplicationIsActive();
/// An NT-family platform of version 5.1 or later.
[[nodiscard]] bool IsWindowsXPOrLater();
/// The delay in milliseconds before a submenu opens or closes on its own: the system parameter, else the
/// user's registry value (400 when it is missing, 0 when it cannot be read as a number); never negative.
[[nodiscard]] int GetMenuShowDelay();
/// Whether the user's sound for eventName ("MenuPopup", "MenuCommand") is on.
[[nodiscard]] bool IsMenuSoundEnabled(std::string_view eventName);
[[nodiscard]] bool AreFlatMenusEnabled();
/// True unless the platform hides accelerator underlines until the keyboard is used.
[[nodiscard]] bool AlwaysShowAccelerators();
/// Asks for WM_MOUSELEAVE (TME_ flags); false where the platform cannot track the mouse.
bool RequestMouseTracking(ui::HWND window, ui::DWORD flags);
/// Whether the platform sends WM_NCMOUSELEAVE (from version 5 on).
[[nodiscard]] bool NonClientLeaveSupported();

}  // namespace ovrel::toolbars
