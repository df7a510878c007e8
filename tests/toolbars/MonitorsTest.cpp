// Monitor rectangles, whole or their work areas, and the primary screen in their place.
#include "toolbars/Monitors.h"

#include "ToolbarsTestSupport.h"

#include "platform/ui/Services.h"
#include "platform/ui/SysTables.h"

#include <gtest/gtest.h>

namespace ovrel::toolbars {
namespace {

using namespace ovrel::ui;

class Monitors : public ::testing::Test {
protected:
    Monitors()
    {
        // The third rectangle spans both monitors listed below and the count is 2. The second test
        // shrinks these to the primary screen alone and a count of 1.
        FTable.SetScreenFacts(ScreenFacts{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 740}, RECT{0, 0, 2304, 1024}, 2});
    }
    SystemTableOverride FTable;
    FixedScreens FScreens{{MonitorRects{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 740}, true},
                           MonitorRects{RECT{1024, 0, 2304, 1024}, RECT{1024, 30, 2304, 1024}, false}}};
    // Installs FScreens as the screens service for the fixture's lifetime. It is declared after
    // FScreens, so it is destroyed first, before the object it refers to.
    ScopedService<IScreens> FInstalled{SetScreens, FScreens};
};

TEST_F(Monitors, ARectOrPointGetsItsNearestMonitorWholeOrItsWorkArea)
{
    EXPECT_TRUE(UsingMultipleMonitors());
    // The rectangle lies wholly on the second monitor (x 1024..2304). False asks for the whole
    // monitor; true asks for its work area, whose top is 30.
    EXPECT_EQ(GetRectOfMonitorContainingRect(RECT{1500, 100, 1600, 200}, false), (RECT{1024, 0, 2304, 1024}));
    EXPECT_EQ(GetRectOfMonitorContainingRect(RECT{1500, 100, 1600, 200}, true), (RECT{1024, 30, 2304, 1024}));
    // x 5000 is on no monitor, so the nearest one, the second, whose right edge is 2304, answers.
    EXPECT_EQ(GetRectOfMonitorContainingPoint(POINT{5000, 500}, false), (RECT{1024, 0, 2304, 1024}));
    EXPECT_EQ(GetRectOfMonitorContainingPoint(POINT{10, 10}, true), (RECT{0, 0, 1024, 740}));
}

TEST_F(Monitors, WithoutTheMonitorFunctionsOrASecondMonitorThePrimaryScreenServes)
{
    // With the monitor functions off, even a point on the second monitor gets the primary work
    // area.
    FTable.Table().Caps.MonitorApi = false;
    EXPECT_EQ(GetRectOfMonitorContainingPoint(POINT{1500, 100}, true), (RECT{0, 0, 1024, 740}));
    FTable.Table().Caps.MonitorApi = true;
    FTable.SetScreenFacts(ScreenFacts{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 740}, RECT{0, 0, 1024, 768}, 1});
    EXPECT_FALSE(UsingMultipleMonitors());
    EXPECT_EQ(GetRectOfMonitorContainingRect(RECT{1500, 100, 1600, 200}, false), (RECT{0, 0, 1024, 768}));
    // Once the work-area query fails, asking for the work area gives the whole primary screen.
    FTable.Table().FailingParameters.insert(SPI_GETWORKAREA);
    EXPECT_EQ(GetPrimaryScreenRect(true), (RECT{0, 0, 1024, 768})) << "no work area: the whole screen";
}

}  // namespace
}  // namespace ovrel::toolbars
