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

/// A DC a window handed out, given back to it (ReleaseDC) on exit; ClientDC and WindowDC say which one.
class ReleasedDC {
public:
    ~ReleasedDC() { ReleaseDC(FWindow, FDC); }
    ReleasedDC(const ReleasedDC&) = delete;
    ReleasedDC& operator=(const ReleasedDC&) = delete;

    [[nodiscard]] HDC Get() const { return FDC; }

protected:
    ReleasedDC(HWND window, HDC dc) : FWindow(window), FDC(dc) {}

private:
    HWND FWindow;
    HDC FDC;
};

/// The DC of a window's client area (GetDC). For no window a screen DC, for measuring; null for an unknown
/// window.
class ClientDC : public ReleasedDC {
public:
    explicit ClientDC(HWND window) : ReleasedDC(window, GetDC(window)) {}
};

/// The DC of a whole window, frame included (GetWindowDC), or the one GetDCEx hands out for region and flags.
/// Null for an unknown window (and for the desktop's outline while it is not locked).
class WindowDC : public ReleasedDC {
public:
    explicit WindowDC(HWND window) : ReleasedDC(window, GetWindowDC(window)) {}
    WindowDC(HWND window, HRGN region, DWORD flags) : ReleasedDC(window, GetDCEx(window, region, flags)) {}
};

/// A memory DC compatible with dc (none: the screen), deleted on exit.
class MemoryDC {
public:
    explicit MemoryDC(HDC compatibleWith = nullptr) : FDC(CreateCompatibleDC(compatibleWith)) {}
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

/// A bitmap of width x height compatible with dc, selected into a memory DC of its own: a buffer to paint into
/// and copy from. On exit the bitmap is selected out and freed, then the DC.
class BufferDC {
public:
    BufferDC(HDC compatibleWith, int width, int height)
        : FMemory(compatibleWith), FBitmap(CreateCompatibleBitmap(compatibleWith, width, height)),
          FSelected(FMemory.Get(), FBitmap.Get())
    {}
    BufferDC(const BufferDC&) = delete;
    BufferDC& operator=(const BufferDC&) = delete;

    [[nodiscard]] HDC Get() const { return FMemory.Get(); }
    [[nodiscard]] HBITMAP GetBitmap() const { return FBitmap.Get(); }

private:
    // Destroyed bottom up: the bitmap is selected out before it is freed, and freed before its DC goes.
    MemoryDC FMemory;
    OwnedObject FBitmap;
    SelectedObject FSelected;
};

}  // namespace ovrel::ui
