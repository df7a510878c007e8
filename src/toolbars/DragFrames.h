#pragma once
// The frames a drag or a resize draws on the desktop while the window itself stays put: inverted, so that
// drawing one twice takes it away.

#include "platform/ui/Types.h"
#include "toolkit/Graphics.h"

namespace ovrel::toolbars {

/// Inverts the frame of newRect (newSize thick) and of oldRect (oldSize thick) with PATINVERT; either
/// rectangle may be absent. Drawing a frame, then moving it with (new, old), then erasing it with only the
/// old rectangle leaves the DC as it was. oldBrush null means newBrush.
void DrawInvertFrame(ui::HDC dc, const toolkit::TRect* newRect, const toolkit::TRect* oldRect, ui::HBRUSH newBrush,
                     ui::HBRUSH oldBrush, toolkit::TSize newSize, toolkit::TSize oldSize);
/// DrawInvertFrame with a halftone brush for both frames.
void DrawHalftoneDragRect(ui::HDC dc, const toolkit::TRect* newRect, const toolkit::TRect* oldRect,
                          toolkit::TSize newSize, toolkit::TSize oldSize);

/// The desktop locked against updates and its outline DC, for as long as the object lives: drag outlines and
/// lines invert pixels there that must stay theirs. The DC is null when the lock was refused.
class TLockedDesktopDC {
public:
    /// flags are added to DCX_CACHE | DCX_LOCKWINDOWUPDATE (DCX_WINDOW for the whole desktop).
    explicit TLockedDesktopDC(ui::DWORD flags);
    ~TLockedDesktopDC();
    TLockedDesktopDC(const TLockedDesktopDC&) = delete;
    TLockedDesktopDC& operator=(const TLockedDesktopDC&) = delete;

    [[nodiscard]] ui::HDC GetDC() const { return FDC; }

private:
    bool FLocked = false;
    ui::HDC FDC = nullptr;
};

}  // namespace ovrel::toolbars
