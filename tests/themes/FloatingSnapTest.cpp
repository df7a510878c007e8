// Edge snapping of floating frames moved near the work area's edges: the rule, and themed floating frames
// moved through the window layer with the snap distance their toolbar or panel hands them.

#include "DockPanelsTestSupport.h"

#include "themes/FloatingSnap.h"
#include "themes/ThemedDocks.h"
#include "themes/ThemedToolbars.h"

#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace ovrel::themes {
namespace {

using ui::RECT;
using ui::WINDOWPOS;

constexpr RECT WorkArea{0, 0, 1000, 700};

struct SnapCase {
    const char* Name;
    RECT Current;  // where the frame is
    WINDOWPOS Request;  // x, y, cx, cy and flags asked for
    int SnapDistance;
    int X;
    int Y;  // where it ends up
    friend void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.Name; }
};

class SnapTable : public ::testing::TestWithParam<SnapCase> {};

TEST_P(SnapTable, MovesCloseEdgesOntoTheWorkArea)
{
    const SnapCase& c = GetParam();
    WINDOWPOS pos = c.Request;
    const bool changed = SnapWindowPos(pos, c.Current, WorkArea, c.SnapDistance);
    EXPECT_EQ(pos.x, c.X);
    EXPECT_EQ(pos.y, c.Y);
    EXPECT_EQ(changed, c.X != c.Request.x || c.Y != c.Request.y);
    EXPECT_EQ(pos.cx, c.Request.cx);
    EXPECT_EQ(pos.cy, c.Request.cy);
}

constexpr RECT Frame{300, 300, 500, 400};  // 200 by 100

WINDOWPOS Move(int x, int y, ui::UINT flags = 0, int cx = 200, int cy = 100)
{
    WINDOWPOS pos;
    pos.x = x;
    pos.y = y;
    pos.cx = cx;
    pos.cy = cy;
    pos.flags = flags;
    return pos;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SnapTable,
    ::testing::Values(
        SnapCase{"SevenFromTheLeftSnaps", Frame, Move(7, 300), 10, 0, 300},
        SnapCase{"ElevenFromTheLeftDoesNot", Frame, Move(11, 300), 10, 11, 300},
        SnapCase{"JustPastTheLeftSnapsBack", Frame, Move(-7, 300), 10, 0, 300},
        SnapCase{"Right", Frame, Move(793, 300), 10, 800, 300}, SnapCase{"Bottom", Frame, Move(300, 595), 10, 300, 600},
        SnapCase{"Top", Frame, Move(300, 4), 10, 300, 0}, SnapCase{"ACorner", Frame, Move(805, 605), 10, 800, 600},
        // Right is tried first, left last: a frame nearly as wide as the area lands on the left.
        SnapCase{"LeftWinsOverRight", RECT{0, 0, 995, 100}, Move(2, 300, 0, 995, 100), 10, 0, 300},
        SnapCase{"AMoveWithoutASizeKeepsTheCurrentSize", Frame, Move(793, 300, ui::SWP_NOSIZE, 0, 0), 10, 800, 300},
        SnapCase{"AResizeNeverSnaps", Frame, Move(7, 300, 0, 210, 100), 10, 7, 300},
        SnapCase{"NoMoveNoSnap", Frame, Move(7, 300, ui::SWP_NOMOVE), 10, 7, 300},
        SnapCase{"NoDistanceNoSnap", Frame, Move(3, 3), 0, 3, 3}),
    [](const auto& row) { return std::string(row.param.Name); });

// ---- Through the window layer -------------------------------------------------------------------------------

class FloatingFrameSnap : public testing::PanelFormTest {
protected:
    /// Moves (and, when given, sizes) the frame as a drag would; where its top-left corner ends up.
    static toolkit::TPoint MoveTo(toolkit::TWinControl* frame, int x, int y, int width = 0, int height = 0)
    {
        const ui::UINT size = width > 0 ? 0 : ui::SWP_NOSIZE;
        ui::SetWindowPos(frame->GetHandle(), nullptr, x, y, width, height,
                         size | ui::SWP_NOZORDER | ui::SWP_NOACTIVATE);
        const toolkit::TRect r = ScreenRect(frame);
        return toolkit::TPoint{r.left, r.top};
    }
};

TEST_F(FloatingFrameSnap, AFrameLandsOnTheWorkAreasEdgesWithinTheDistanceItsWindowHandsIt)
{
    TTBXDock* top = AddDock(toolbars::dpTop, "Top");
    auto* bar = new TTBXToolbar(Form);
    bar->SetName("Tools");
    bar->SetSnapDistance(10);
    bar->SetParent(top);
    TTBXDockablePanel* panel = AddPanel(AddDock(toolbars::dpLeft, "Left"), "Panel");
    panel->SetSnapDistance(20);
    bar->SetFloating(true);
    panel->SetFloating(true);
    Pump();
    auto* barFrame = dynamic_cast<TTBXFloatingWindowParent*>(bar->GetParent());
    auto* panelFrame = dynamic_cast<TTBXFloatingWindowParent*>(panel->GetParent());
    ASSERT_NE(barFrame, nullptr);
    ASSERT_NE(panelFrame, nullptr);
    EXPECT_EQ(barFrame->GetSnapDistance(), 10);
    EXPECT_EQ(panelFrame->GetSnapDistance(), 20);

    const int h = barFrame->GetHeight();
    const int w = barFrame->GetWidth();
    // The work area ends at 740, the screen at 768.
    EXPECT_EQ(MoveTo(barFrame, 7, 300), (toolkit::TPoint{0, 300}));
    EXPECT_EQ(MoveTo(barFrame, 11, 300), (toolkit::TPoint{11, 300}));
    EXPECT_EQ(MoveTo(barFrame, 400, 740 - h - 6), (toolkit::TPoint{400, 740 - h}));
    EXPECT_EQ(MoveTo(barFrame, 7, 300, w + 4, h), (toolkit::TPoint{7, 300})) << "a resize never snaps";
    EXPECT_EQ(MoveTo(panelFrame, 15, 200), (toolkit::TPoint{0, 200}));
    EXPECT_EQ(MoveTo(panelFrame, 1024 - panelFrame->GetWidth() - 18, 200),
              (toolkit::TPoint{1024 - panelFrame->GetWidth(), 200}));

    // A change of the window's distance reaches the frame it floats in.
    bar->SetSnapDistance(0);
    EXPECT_EQ(barFrame->GetSnapDistance(), 0);
    EXPECT_EQ(MoveTo(barFrame, 3, 300), (toolkit::TPoint{3, 300}));
    panel->SetSnapDistance(-5);
    EXPECT_EQ(panelFrame->GetSnapDistance(), 0) << "stored as 0";
}

}  // namespace
}  // namespace ovrel::themes
