// The guards of device contexts and drawing objects: what each undoes on a normal exit and on an exception,
// seen through the DC's state, the pixels and the count of live objects.

#include "support/GdiTestSupport.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ovrel::ui {
namespace {

using namespace testing;  // the canvas and colours of GdiTestSupport.h

TEST(DCGuards, ASavedStateComesBackOnEveryWayOut)
{
    Canvas canvas(8, 8);
    HDC dc = canvas.Dc();
    SetTextColor(dc, Red);
    const RECT left{0, 0, 4, 8};
    const auto narrow = [&] {
        const SavedDC saved(dc);
        SetTextColor(dc, Blue);
        IntersectClipRect(dc, 0, 0, 4, 8);
        SetWindowOrgEx(dc, 2, 2, nullptr);
        throw std::runtime_error("drawing failed");
    };
    EXPECT_THROW(narrow(), std::runtime_error);
    EXPECT_EQ(GetTextColor(dc), Red);
    POINT origin{9, 9};
    GetWindowOrgEx(dc, &origin);
    EXPECT_EQ(origin, POINT(0, 0));
    RECT box{};
    GetClipBox(dc, &box);
    EXPECT_EQ(box, RECT(0, 0, 8, 8)) << "the clip of the failed step is gone";
    {
        const SavedDC saved(dc);
        IntersectClipRect(dc, left.left, left.top, left.right, left.bottom);
        {
            const SavedDC inner(dc);  // nested levels come back one by one
            ExcludeClipRect(dc, 0, 0, 2, 8);
        }
        FillRect(dc, &left, GetStockObject(BLACK_BRUSH));
        const RECT all{0, 0, 8, 8};
        FillRect(dc, &all, GetStockObject(BLACK_BRUSH));
    }
    EXPECT_EQ(canvas.Row(0, Black, 0, 8), "####....") << "the outer clip held until its guard went";
    const SavedDC onNoDC(nullptr);  // a failed save restores nothing when it goes
}

TEST(DCGuards, ObjectsMadeForAStepAreFreedAndTheOldOnesSelectedBack)
{
    const int before = GdiObjectCount();
    Canvas canvas(8, 8);
    HDC dc = canvas.Dc();
    HGDIOBJ stockBrush = GetCurrentObject(dc, OBJ_BRUSH);
    const auto paint = [&] {
        const OwnedObject brush(CreateSolidBrush(Green));
        const SelectedObject selected(dc, brush.Get());
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush.Get());
        PatBlt(dc, 0, 0, 8, 8, PATCOPY);
        throw std::runtime_error("drawing failed");
    };
    EXPECT_THROW(paint(), std::runtime_error);
    EXPECT_EQ(canvas.Count(Green), 64);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), stockBrush);
    {
        // An owner that goes first leaves the object to the DC until a saved state lets go of it.
        const SavedDC saved(dc);
        const OwnedObject pen(CreatePen(PS_SOLID, 1, Red));
        SelectObject(dc, pen.Get());
    }
    {
        const MemoryDC measuring;
        ASSERT_NE(measuring.Get(), nullptr);
        EXPECT_EQ(GetObjectType(measuring.Get()), OBJ_MEMDC);
    }
    EXPECT_EQ(GdiObjectCount(), before + 2) << "only the canvas's DC and bitmap are alive";
    const OwnedObject none(nullptr);
}

TEST(DCGuards, ABufferHoldsAPaintableBitmapUntilItGoes)
{
    const int before = GdiObjectCount();
    Canvas target(6, 4);
    const int withTarget = GdiObjectCount();
    const auto paintThrough = [&] {
        const BufferDC buffer(target.Dc(), 6, 4);
        EXPECT_EQ(GetObjectType(buffer.Get()), OBJ_MEMDC);
        EXPECT_EQ(GetCurrentObject(buffer.Get(), OBJ_BITMAP), buffer.GetBitmap());
        BITMAP size{};
        ASSERT_TRUE(GetObject(buffer.GetBitmap(), size));
        EXPECT_EQ(size.bmWidth, 6);
        EXPECT_EQ(size.bmHeight, 4);
        PatBlt(buffer.Get(), 0, 0, 6, 4, BLACKNESS);
        BitBlt(target.Dc(), 0, 0, 3, 4, buffer.Get(), 0, 0, SRCCOPY);
        throw std::runtime_error("drawing failed");
    };
    EXPECT_THROW(paintThrough(), std::runtime_error);
    EXPECT_EQ(target.Row(0, Black, 0, 6), "###...") << "what was copied out of the buffer stays";
    EXPECT_EQ(GdiObjectCount(), withTarget) << "the buffer's bitmap and DC are gone";
    {
        const MemoryDC compatible(target.Dc());
        EXPECT_EQ(GetObjectType(compatible.Get()), OBJ_MEMDC);
    }
    EXPECT_EQ(GdiObjectCount(), withTarget);
    EXPECT_EQ(withTarget, before + 2);
}

}  // namespace
}  // namespace ovrel::ui
