// Inverted drag frames: drawn, moved and erased without leaving a pixel changed.
#include "toolbars/DragFrames.h"

#include "ToolbarsTestSupport.h"

#include "platform/ui/Gdi.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ovrel::toolbars {
namespace {

using namespace ovrel::ui;
using testing::MemoryCanvas;

// Counts the pixels of a border that is s.cx wide on the left and right and s.cy high on the top
// and bottom. It takes the whole rectangle minus the hole inside it, and the hole is clamped at 0
// once the two sides meet. For r {10,8,50,40} and s {3,2}: 40*32 - 34*28 = 1280 - 952 = 328.
int FrameArea(const RECT& r, SIZE s)
{
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    return w * h - std::max(0, w - 2 * s.cx) * std::max(0, h - 2 * s.cy);
}

TEST(DragFrames, DrawingThenErasingRestoresEveryPixel)
{
    MemoryCanvas canvas(80, 60);
    canvas.FillDistinct();
    // copy() takes a deep copy, so drawing on the canvas afterwards leaves this baseline as it
    // was.
    const QImage original = canvas.Image().copy();
    const RECT r{10, 8, 50, 40};
    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    // The old rectangle is null and its size empty, so this call only draws the new frame. The
    // brush is white, and the test expects exactly the 328 pixels of the border to change while
    // the inside stays.
    DrawInvertFrame(canvas.Dc(), &r, nullptr, brush, nullptr, SIZE{3, 2}, SIZE{});
    EXPECT_EQ(canvas.CountChanged(original), FrameArea(r, SIZE{3, 2}));
    EXPECT_EQ(canvas.Image().pixel(30, 20), original.pixel(30, 20)) << "the inside stays";
    // Mirror of the draw above: only the old rectangle, with the same size, is given. Inverting
    // the same pixels a second time brings each one back, so nothing differs from the baseline.
    DrawInvertFrame(canvas.Dc(), nullptr, &r, brush, nullptr, SIZE{}, SIZE{3, 2});
    EXPECT_EQ(canvas.CountChanged(original), 0);

    DrawHalftoneDragRect(canvas.Dc(), &r, nullptr, SIZE{4, 4}, SIZE{});
    // With a 4-pixel border the frame covers 1280 - 32*24 = 512 pixels, and only half of them,
    // 256, are expected to change.
    EXPECT_EQ(canvas.CountChanged(original), FrameArea(r, SIZE{4, 4}) / 2) << "every other pixel";
    DrawHalftoneDragRect(canvas.Dc(), nullptr, &r, SIZE{}, SIZE{4, 4});
    EXPECT_EQ(canvas.CountChanged(original), 0);
    DeleteObject(brush);
}

TEST(DragFrames, MovingAFrameEqualsErasingTheOldAndDrawingTheNew)
{
    const RECT oldRect{5, 5, 45, 35};
    const RECT newRect{12, 9, 60, 50};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    // The loop runs once with the old and new brushes equal and once with them different. In both
    // cases the single call that moves the frame must leave the same pixels as a separate erase
    // followed by a draw.
    for (HBRUSH oldBrush : {white, grey}) {
        SCOPED_TRACE(oldBrush == white ? "same brush" : "different brushes");
        MemoryCanvas moved(80, 60);
        MemoryCanvas redrawn(80, 60);
        moved.FillDistinct();
        redrawn.FillDistinct();
        DrawInvertFrame(moved.Dc(), &oldRect, nullptr, oldBrush, nullptr, SIZE{2, 2}, SIZE{});
        // One call erases the old 2-pixel frame, drawn with oldBrush, and draws the new 3-pixel
        // white frame. The two frames overlap, so the overlapping pixels are the ones under test.
        DrawInvertFrame(moved.Dc(), &newRect, &oldRect, white, oldBrush, SIZE{3, 3}, SIZE{2, 2});
        DrawInvertFrame(redrawn.Dc(), &oldRect, nullptr, oldBrush, nullptr, SIZE{2, 2}, SIZE{});
        DrawInvertFrame(redrawn.Dc(), nullptr, &oldRect, oldBrush, nullptr, SIZE{}, SIZE{2, 2});
        DrawInvertFrame(redrawn.Dc(), &newRect, nullptr, white, nullptr, SIZE{3, 3}, SIZE{});
        // Comparing against the other canvas's image rather than the baseline counts the pixels
        // where the two ways differ; 0 means identical.
        EXPECT_EQ(moved.CountChanged(redrawn.Image()), 0);
    }
    DeleteObject(white);
    DeleteObject(grey);
}

}  // namespace
}  // namespace ovrel::toolbars
