#pragma once
// Guards for device contexts and drawing objects: each undoes on every way out what it took on, so a drawing
// step that returns early or throws leaves the DC as it found it and frees what it made.

#include "platform/ui/Gdi.h"
#include "platform/ui/Window.h"

namespace ovrel::ui {

/// Saves the state of a DC (objects, colours, origins, clip) and restores that level on exit; a save that
/// failed restores nothing.
class SavedDC {
public:
    explicit SavedDC(HDC dc) : FDC(dc), FLevel(SaveDC(dc)) {}
    ~SavedDC()
    {
        if (FLevel != 0)
            RestoreDC(FDC, FLevel);
    }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

private:
    HDC FDC;
    int FLevel;
};

/// The DC of a whole window, frame included (GetWindowDC), released on exit. Null for an unknown window.
class WindowDC {
public:
    explicit WindowDC(HWND window) : FWindow(window), FDC(GetWindowDC(window)) {}
    ~WindowDC() { ReleaseDC(FWindow, FDC); }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    [[nodiscard]] HDC Get() const { return FDC; }

private:
    HWND FWindow;
    HDC FDC;
};

/// A memory DC compatible with the screen, for measuring; deleted on exit.
class MemoryDC {
public:
    MemoryDC() : FDC(CreateCompatibleDC(nullptr)) {}
    ~MemoryDC() { DeleteDC(FDC); }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    [[nodiscard]] HDC Get() const { return FDC; }

private:
    HDC FDC;
};

/// Owns a drawing object (pen, brush, bitmap, region, font) and deletes it on exit. An object still selected
/// into a DC then is freed when the DC lets go of it, so the order against a SavedDC does not matter.
class OwnedObject {
public:
    explicit OwnedObject(HGDIOBJ object) : FObject(object) {}
    ~OwnedObject()
    {
        if (FObject != nullptr)
            DeleteObject(FObject);
    }
    OwnedObject(const OwnedObject&) = delete;
    OwnedObject& operator=(const OwnedObject&) = delete;

    [[nodiscard]] HGDIOBJ Get() const { return FObject; }

private:
    HGDIOBJ FObject;
};

/// Selects a pen, brush, font or bitmap into a DC and selects the one it replaced back on exit (not a region:
/// selecting one sets the clip and hands back no object).
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : FDC(dc), FPrevious(SelectObject(dc, object)) {}
    ~SelectedObject()
    {
        if (FPrevious != nullptr)
            SelectObject(FDC, FPrevious);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC FDC;
    HGDIOBJ FPrevious;
};

}  // namespace ovrel::ui
