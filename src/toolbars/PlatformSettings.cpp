/*
 * Reads the platform's menu settings from system parameters, with registry values and version
 * checks where a parameter may be missing or unsupported, and asks for mouse-leave tracking. The
 * version is decoded from GetVersion on each call.
 */
#include "toolbars/PlatformSettings.h"

#include "platform/ui/RegistryValues.h"
#include "platform/ui/SysTables.h"
#include "platform/ui/Window.h"
#include "toolkit/SysUtils.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace ovrel::toolbars {

using namespace ovrel::toolkit;
using namespace ovrel::ui;

namespace {

// GetVersion: the major version in the low byte, the minor in the next, and the top bit set outside the NT
// family.
int MajorVersion() { return static_cast<int>(GetVersion() & 0xFF); }
// Example: low bytes 0x05 and 0x01 give major 5, minor 1.
int MinorVersion() { return static_cast<int>((GetVersion() >> 8) & 0xFF); }
bool NtPlatform() { return (GetVersion() & 0x80000000u) == 0; }

// A BOOL system parameter: none when the platform cannot answer it.
std::optional<bool> BoolParameter(UINT action)
{
    BOOL value = FALSE;
    if (SystemParametersInfo(action, 0, &value, 0) == FALSE)
        return std::nullopt;
    return value != FALSE;
}

constexpr std::string_view kDesktopKey = "Control Panel\\Desktop";
constexpr std::size_t kDelayBufferSize = 32;
constexpr std::size_t kSoundBufferSize = 8;

// The registry's copy of the delay: 400 when it is missing, 0 when it is there but cannot be read as a number.
int RegistryMenuShowDelay()
{
    const RegistryRead read = RegistryValues().ReadString(kDesktopKey, "MenuShowDelay", kDelayBufferSize);
    if (read.Status == RegistryStatus::NotFound)
        return 400;
    int value = 0;
    // A read that fails in any other way, or text that is not a number, gives 0.
    if (read.Status != RegistryStatus::Found || !TryStrToInt(read.Text, value))
        return 0;
    return value;
}

}  // namespace

bool ApplicationIsActive() { return GetActiveWindow() != nullptr; }

bool IsWindowsXPOrLater()
{
    const int major = MajorVersion();
    return NtPlatform() && (major > 5 || (major == 5 && MinorVersion() >= 1));
}

int GetMenuShowDelay()
{
    if (MajorVersion() < 4)
        return 400;
    UINT fromSystem = 0;
    // The parameter is reinterpreted as signed, so a huge value turns negative and the max below
    // makes it 0.
    const int delay = SystemParametersInfo(SPI_GETMENUSHOWDELAY, 0, &fromSystem, 0) != FALSE
                          ? static_cast<int>(static_cast<std::int32_t>(fromSystem))
                          : RegistryMenuShowDelay();
    return std::max(delay, 0);
}

bool IsMenuSoundEnabled(std::string_view eventName)
{
    // Older platforms play menu sounds without a check.
    if (!NtPlatform() || MajorVersion() <= 4)
        return true;
    std::string key = "AppEvents\\Schemes\\Apps\\.Default\\";
    key += eventName;
    key += "\\.Current";
    const RegistryRead read = RegistryValues().ReadString(key, "", kSoundBufferSize);
    // MoreData means the value exceeds the 8-character buffer, so it is not empty and the sound
    // counts as on.
    return (read.Status == RegistryStatus::Found && !read.Text.empty()) || read.Status == RegistryStatus::MoreData;
}

bool AreFlatMenusEnabled() { return IsWindowsXPOrLater() && BoolParameter(SPI_GETFLATMENU).value_or(false); }

// Before version 5 underlines always show; an unreadable parameter counts as shown.
bool AlwaysShowAccelerators() { return MajorVersion() < 5 || BoolParameter(SPI_GETKEYBOARDCUES).value_or(true); }

bool RequestMouseTracking(HWND window, DWORD flags)
{
    // Without TrackMouseEvent support nothing is requested.
    if (!GetCapabilities().TrackMouseEvent)
        return false;
    TRACKMOUSEEVENT track;
    track.dwFlags = flags;
    track.hwndTrack = window;
    track.dwHoverTime = 0;
    return TrackMouseEvent(&track) != FALSE;
}

bool NonClientLeaveSupported()
{
    const int major = MajorVersion();
    // Example: 4.10 qualifies, 4.0 does not.
    return major > 4 || (major == 4 && MinorVersion() > 9);
}

}  // namespace ovrel::toolbars
