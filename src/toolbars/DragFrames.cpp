#include "toolbars/DragFrames.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Window.h"

#include <array>

namespace ovrel::toolbars {

using namespace ovrel::toolkit;
using namespace ovrel::ui;

namespace {

// The frame of r, sx wide at the sides and sy at top and bottom.
HRGN FrameRegion(const TRect& r, TSize size)
{
    HRGN frame = CreateRectRgnIndirect(&r);
    TRect inner = r;
    InflateRect(&inner, -size.cx, -size.cy);
    TRect clipped;
    IntersectRect(&clipped, &inner, &r);
    const OwnedObject hole(CreateRectRgnIndirect(&clipped));
    CombineRgn(frame, frame, hole.Get(), RGN_DIFF);
    return frame;
}

// Inverts the DC's clip area through brush.
void InvertClip(HDC dc, HBRUSH brush)
{
    SelectObject(dc, brush);
    TRect box;
    GetClipBox(dc, &box);
    PatBlt(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, PATINVERT);
}

}  // namespace

void DrawInvertFrame(HDC dc, const TRect* newRect, const TRect* oldRect, HBRUSH newBrush, HBRUSH oldBrush,
                     TSize newSize, TSize oldSize)
{
    const OwnedObject newFrame(newRect != nullptr ? FrameRegion(*newRect, newSize) : CreateNullRegion());
    if (oldBrush == nullptr)
        oldBrush = newBrush;
    const OwnedObject oldFrame(oldRect != nullptr ? FrameRegion(*oldRect, oldSize) : nullptr);
    // Only what differs between the two frames is touched, so a moving frame does not flicker.
    const OwnedObject changed(oldRect != nullptr && newBrush == oldBrush ? CreateNullRegion() : nullptr);
    if (changed.Get() != nullptr)
        CombineRgn(changed.Get(), oldFrame.Get(), newFrame.Get(), RGN_XOR);
    const SavedDC saved(dc);
    if (newBrush != oldBrush && oldFrame.Get() != nullptr) {
        SelectClipRgn(dc, oldFrame.Get());
        InvertClip(dc, oldBrush);
    }
    SelectClipRgn(dc, changed.Get() != nullptr ? changed.Get() : newFrame.Get());
    InvertClip(dc, newBrush);
}

void DrawHalftoneDragRect(HDC dc, const TRect* newRect, const TRect* oldRect, TSize newSize, TSize oldSize)
{
    static constexpr std::array<WORD, 8> kPattern{0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    const OwnedObject bitmap(CreateBitmap(8, 8, 1, 1, kPattern.data()));
    const OwnedObject brush(CreatePatternBrush(bitmap.Get()));
    DrawInvertFrame(dc, newRect, oldRect, brush.Get(), nullptr, newSize, oldSize);
}

// ---------------------------------------------------------------------------------------------------------
// The locked desktop

TLockedDesktopDC::TLockedDesktopDC(ui::DWORD flags)
{
    // Only a locked desktop hands out its outline DC; without the lock nothing is drawn at all.
    FLocked = ui::LockWindowUpdate(ui::GetDesktopWindow()) != ui::FALSE;
    if (FLocked)
        FDC = ui::GetDCEx(ui::GetDesktopWindow(), nullptr, flags | ui::DCX_CACHE | ui::DCX_LOCKWINDOWUPDATE);
}

TLockedDesktopDC::~TLockedDesktopDC()
{
    if (FDC != nullptr)
        ui::ReleaseDC(ui::GetDesktopWindow(), FDC);
    if (FLocked)
        ui::LockWindowUpdate(nullptr);
}

}  // namespace ovrel::toolbars
