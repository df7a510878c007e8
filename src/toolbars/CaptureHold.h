#pragma once
// The mouse held by a modal loop for as long as it runs.

#include "platform/ui/Types.h"
#include "platform/ui/Window.h"

namespace ovrel::toolbars {

/// Holds the mouse for a modal loop and lets it go however the loop ends.
class TCaptureHold {
public:
    explicit TCaptureHold(ui::HWND window) : FWindow(window) { ui::SetCapture(window); }
    ~TCaptureHold() { Release(); }
    TCaptureHold(const TCaptureHold&) = delete;
    TCaptureHold& operator=(const TCaptureHold&) = delete;

    /// Until Release, and while nothing else took the mouse away.
    [[nodiscard]] bool Held() const { return FHeld && ui::GetCapture() == FWindow; }
    void Release()
    {
        if (!FHeld)
            return;
        FHeld = false;
        if (ui::GetCapture() == FWindow)
            ui::ReleaseCapture();
    }

private:
    ui::HWND FWindow;
    bool FHeld = true;
};

}  // namespace ovrel::toolbars
