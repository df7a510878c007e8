#pragma once
// Painting a window into a device context other than its own: a window with a frame of its own into one it is
// handed (its non-client update region, and WM_PRINT and WM_PRINTCLIENT for windows that do not answer them
// themselves), and any window through a buffer.

#include "platform/ui/Types.h"
#include "toolkit/Controls.h"

#include <functional>

namespace ovrel::toolbars {

/// Clips dc to a WM_NCPAINT update region (screen coordinates), in window coordinates; nothing for the
/// regions 0 and 1 (whole frame).
void ClipToNonClientUpdateRegion(ui::HWND window, ui::HDC dc, ui::HRGN region);

/// Paints the frame of window into a DC whose origin is the window's top-left.
using TNCPaintProc = std::function<void(ui::HWND window, ui::HDC dc)>;
/// Answers WM_PRINT (WParam the DC, LParam the PRF_ flags) for a window whose frame only ncPaint can draw:
/// frame, background, client, then the visible children and owned windows, each at its place in the DC.
void EmulatePrintMessage(ui::HWND window, toolkit::TMessage& message, const TNCPaintProc& ncPaint);
/// Runs paint on a bitmap of the client size (client: the window's client rectangle), then copies the bitmap
/// into the window in one step, so the window never shows a half-painted state; the window is valid afterwards.
void PaintThroughBuffer(ui::HWND window, const ui::RECT& client, const std::function<void(ui::HDC dc)>& paint);
/// Answers WM_PRINTCLIENT by running the control's paint handler on the message's DC.
void PaintForPrintClient(toolkit::TWinControl* control, toolkit::TMessage& message);

}  // namespace ovrel::toolbars
