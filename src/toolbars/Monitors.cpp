/*
 * Finds the full or work rectangle of the monitor nearest a point or rectangle, falling back to
 * the primary screen when fewer than two monitors are reported, the monitor API is unavailable, or
 * the monitor cannot be read.
 */
#include "toolbars/Monitors.h"

#include "platform/ui/SysTables.h"
#include "platform/ui/Window.h"

namespace ovrel::toolbars {

using namespace ovrel::toolkit;
using namespace ovrel::ui;

TRect GetPrimaryScreenRect(bool workArea)
{
    TRect r;
    if (workArea && SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0) != FALSE)
        return r;
    // The primary screen starts at the origin, so its size gives its rectangle.
    return TRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

bool UsingMultipleMonitors()
{
    const int count = GetSystemMetrics(SM_CMONITORS);
    // Zero means the platform cannot count monitors.
    return count != 0 && count != 1;
}

namespace {

TRect MonitorRect(HMONITOR monitor, bool workArea)
{
    MONITORINFO info;
    if (monitor == nullptr || GetMonitorInfo(monitor, &info) == FALSE)
        return GetPrimaryScreenRect(workArea);
    return workArea ? info.rcWork : info.rcMonitor;
}

bool MonitorApiUsable() { return UsingMultipleMonitors() && GetCapabilities().MonitorApi; }

}  // namespace

TRect GetRectOfMonitorContainingRect(const TRect& rect, bool workArea)
{
    if (!MonitorApiUsable())
        return GetPrimaryScreenRect(workArea);
    // Nearest, so a rectangle off every screen still finds a monitor.
    return MonitorRect(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), workArea);
}

TRect GetRectOfMonitorContainingPoint(TPoint point, bool workArea)
{
    if (!MonitorApiUsable())
        return GetPrimaryScreenRect(workArea);
    return MonitorRect(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), workArea);
}

}  // namespace ovrel::toolbars
