#pragma once
// The rectangles of the monitors, whole or their work areas, with the primary screen where there is one monitor
// or the platform cannot tell them apart. UI thread only.

#include "toolkit/Graphics.h"

namespace ovrel::toolbars {

/// The work area, or the whole primary screen when workArea is false or the work area is unknown.
[[nodiscard]] toolkit::TRect GetPrimaryScreenRect(bool workArea);
[[nodiscard]] bool UsingMultipleMonitors();
/// The full (or work) rectangle of the monitor nearest to rect or point.
[[nodiscard]] toolkit::TRect GetRectOfMonitorContainingRect(const toolkit::TRect& rect, bool workArea);
[[nodiscard]] toolkit::TRect GetRectOfMonitorContainingPoint(toolkit::TPoint point, bool workArea);

}  // namespace ovrel::toolbars
