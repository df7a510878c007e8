// Whether the inspector draws with the desktop's visual styles, and its one styled drawing call, through the
// recording styles backend.

#include "inspector/VisualStyleDrawing.h"

#include "InspectorTestSupport.h"

#include <gtest/gtest.h>

using namespace ovrel::inspector;
using namespace ovrel::inspector::testing;
using namespace ovrel::toolkit;
namespace ui = ovrel::ui;

namespace {

// Each of the three switches is turned off in turn while the other two are on, so each false
// result shows that this switch alone turns the styles off. The first check runs before any
// ThemedScope exists.
TEST(VisualStyleDrawing, IsOnOnlyWhenTheLibraryTheApplicationAndTheDesktopAllAre)
{
    EXPECT_FALSE(ThemesEnabled());  // the production backend has no library
    ThemedScope themed;
    EXPECT_TRUE(ThemesEnabled());
    themed.Styles.AppThemed = ui::FALSE;
    EXPECT_FALSE(ThemesEnabled());
    themed.Styles.AppThemed = ui::TRUE;
    themed.Styles.ThemeActive = ui::FALSE;
    EXPECT_FALSE(ThemesEnabled());
    themed.Styles.ThemeActive = ui::TRUE;
    themed.Styles.LibraryPresent = false;
    EXPECT_FALSE(ThemesEnabled());
}

TEST(VisualStyleDrawing, ABrokenBackendCountsAsUnthemedAndDrawsNothing)
{
    ThemedScope themed;
    // The backend is made to fail its queries. The expectation is wrapped so that a throw out of
    // ThemesEnabled counts as a test failure.
    themed.Styles.FailQueries = true;
    EXPECT_NO_THROW(EXPECT_FALSE(ThemesEnabled()));
}

TEST(VisualStyleDrawing, ThemedBackgroundAsksForClassPartStateAndRectangleAndClosesItsData)
{
    ThemedScope themed;
    ImageCanvas image(20, 20);
    // State 3 and part 1 are passed in that order after the rectangle, and their distinct values
    // show which slot each one reached.
    DrawThemedBackground(nullptr, image.Canvas()->GetHandle(), TRect{1, 2, 11, 12}, 3, 1, "button");
    ASSERT_EQ(themed.Styles.Requests.size(), 1u);
    const auto& request = themed.Styles.Requests[0];
    EXPECT_EQ(request.ClassList, "button");
    EXPECT_EQ(request.Part, 1);
    EXPECT_EQ(request.State, 3);
    EXPECT_EQ(request.Rect, (TRect{1, 2, 11, 12}));
    EXPECT_FALSE(request.Clipped);
    // A count of zero shows that the style data opened for the drawing was closed again.
    EXPECT_EQ(themed.Styles.OpenCount(), 0);
}

}  // namespace
