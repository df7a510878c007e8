// The system table: the classic defaults the program relies on, the RAII override, parameters that fail,
// screen facts, colour brushes that follow the table, and the change notification.

#include "support/GdiTestSupport.h"

#include "platform/ui/SysTables.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovrel::ui {
namespace {

using namespace testing;  // the canvas, colours and helpers of GdiTestSupport.h

// The eight-by-eight defaults below are compared as plain numbers, so a change to the table's
// classic values shows up here first.
TEST(SystemTable, ClassicParametersAndMetrics)
{
    struct Flag {
        const char* Name;
        UINT Action;
        BOOL Expected;
    };
    const Flag flags[] = {
        {"keyboard cues", SPI_GETKEYBOARDCUES, TRUE},         {"flat menus", SPI_GETFLATMENU, FALSE},
        {"menu animation", SPI_GETMENUANIMATION, FALSE},      {"menu fade", SPI_GETMENUFADE, FALSE},
        {"gradient captions", SPI_GETGRADIENTCAPTIONS, TRUE}, {"drop alignment", SPI_GETMENUDROPALIGNMENT, FALSE},
    };
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.Name);
        // Starts at 7, neither TRUE nor FALSE, so a call that succeeds without writing the value
        // still fails the check.
        BOOL value = 7;
        EXPECT_TRUE(SystemParametersInfo(f.Action, 0, &value, 0));
        EXPECT_EQ(value, f.Expected);
    }
    UINT delay = 0;
    EXPECT_TRUE(SystemParametersInfo(SPI_GETMENUSHOWDELAY, 0, &delay, 0));
    EXPECT_EQ(delay, 400u);

    struct Metric {
        int Index;
        int Expected;
    };
    const Metric metrics[] = {{SM_CXVSCROLL, 16},        {SM_CYHSCROLL, 16},   {SM_CXFIXEDFRAME, 3},
                              {SM_CYFIXEDFRAME, 3},      {SM_CXSIZEFRAME, 4},  {SM_CYSIZEFRAME, 4},
                              {SM_MENUDROPALIGNMENT, 0}, {SM_CYSMCAPTION, 16}, {SM_CXMENUCHECK, 13}};
    // Streaming the index names the failing metric, since the table has no names for them.
    for (const Metric& m : metrics)
        EXPECT_EQ(GetSystemMetrics(m.Index), m.Expected) << m.Index;
    // Indexes below zero or at SystemMetricCount and above fall outside the table and read as 0,
    // not as an error.
    EXPECT_EQ(GetSystemMetrics(-1), 0);
    EXPECT_EQ(GetSystemMetrics(SystemMetricCount), 0);

    NONCLIENTMETRICS ncm;
    // The size passed is the whole structure; the checks read two fonts out of the one filled
    // block.
    ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0));
    EXPECT_EQ(ncm.lfMenuFont.lfHeight, -11);
    EXPECT_EQ(ncm.lfSmCaptionFont.lfWeight, FW_BOLD);

    // A null output pointer makes the call return FALSE even for an action that otherwise
    // succeeds.
    EXPECT_FALSE(SystemParametersInfo(SPI_GETMENUSHOWDELAY, 0, nullptr, 0));
    UINT unused = 0;
    // An action the table doesn't know returns FALSE and leaves the output alone.
    EXPECT_FALSE(SystemParametersInfo(0xFFFF, 0, &unused, 0));
}

TEST(SystemTable, ProfileAndCapabilities)
{
    EXPECT_EQ(GetVersion(), 0x0105u);  // NT 5.1
    const Capabilities& caps = GetCapabilities();
    EXPECT_TRUE(caps.TrackMouseEvent);
    EXPECT_TRUE(caps.MonitorApi);
    EXPECT_TRUE(caps.LayeredPerPixelAlpha);  // composited, or over a copy of the screen
    EXPECT_FALSE(caps.AlphaBlend);
    EXPECT_FALSE(caps.VisualStyles);
    EXPECT_FALSE(caps.Accessibility);
    {
        // While the override lives, GetVersion and GetCapabilities read its table; when it ends,
        // both return to the defaults checked above.
        SystemTableOverride override;
        override.Table().Profile = SystemProfile{false, 4, 90};
        override.Table().Caps.VisualStyles = true;
        // The expected value packs the profile the way GetVersion does: 4 in the low byte, 90
        // (0x5A) in the next one, and the top bit set because the first field is false.
        EXPECT_EQ(GetVersion(), 0x80005A04u);
        EXPECT_TRUE(GetCapabilities().VisualStyles);
    }
    EXPECT_EQ(GetVersion(), 0x0105u);
    EXPECT_FALSE(GetCapabilities().VisualStyles);
}

TEST(SystemTable, OverridesNestAndRestoreEverything)
{
    // A copy taken before any override, so the checks after the block can compare whole arrays and
    // not just the entries that were changed.
    const SystemTable before = CurrentSystemTable();
    {
        SystemTableOverride outer;
        outer.Table().Colors[COLOR_BTNFACE] = RGB(1, 1, 1);
        outer.Table().Metrics[SM_CXVSCROLL] = 20;
        outer.Table().MenuShowDelay = 50;
        {
            // The inner override starts from what the outer one set, not from the defaults, so the
            // outer's SM_CXVSCROLL of 20 still shows through.
            SystemTableOverride inner;
            inner.Table().Colors[COLOR_BTNFACE] = RGB(2, 2, 2);
            inner.Table().FlatMenu = TRUE;
            EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(2, 2, 2));
            EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 20);
            BOOL flat = FALSE;
            SystemParametersInfo(SPI_GETFLATMENU, 0, &flat, 0);
            EXPECT_TRUE(flat);
        }
        EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(1, 1, 1));
        BOOL flat = TRUE;
        SystemParametersInfo(SPI_GETFLATMENU, 0, &flat, 0);
        // Ending the inner override restores the outer state exactly, including FlatMenu, which
        // only the inner one changed.
        EXPECT_FALSE(flat);
        UINT delay = 0;
        SystemParametersInfo(SPI_GETMENUSHOWDELAY, 0, &delay, 0);
        EXPECT_EQ(delay, 50u);
    }
    // Only these three parts are compared; they are the parts both overrides touched.
    EXPECT_EQ(CurrentSystemTable().Colors, before.Colors);
    EXPECT_EQ(CurrentSystemTable().Metrics, before.Metrics);
    EXPECT_EQ(CurrentSystemTable().MenuShowDelay, before.MenuShowDelay);
}

TEST(SystemTable, DropAlignmentAnswersTheMetricAndTheParameterAlike)
{
    SystemTableOverride override;
    override.Table().MenuDropAlignment = TRUE;
    BOOL right = FALSE;
    EXPECT_TRUE(SystemParametersInfo(SPI_GETMENUDROPALIGNMENT, 0, &right, 0));
    EXPECT_TRUE(right);
    EXPECT_EQ(GetSystemMetrics(SM_MENUDROPALIGNMENT), 1);
}

TEST(SystemTable, ParametersCanBeMadeToFail)
{
    SystemTableOverride override;
    // Listed actions return FALSE without writing; every other action keeps working, as the
    // keyboard cues call below shows.
    override.Table().FailingParameters = {SPI_GETMENUSHOWDELAY, SPI_GETNONCLIENTMETRICS};
    UINT delay = 123;
    EXPECT_FALSE(SystemParametersInfo(SPI_GETMENUSHOWDELAY, 0, &delay, 0));
    EXPECT_EQ(delay, 123u);  // untouched, so the caller's fallback stands
    NONCLIENTMETRICS ncm;
    EXPECT_FALSE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0));
    BOOL cues = FALSE;
    EXPECT_TRUE(SystemParametersInfo(SPI_GETKEYBOARDCUES, 0, &cues, 0));
}

TEST(SystemTable, ScreenFactsFeedMetricsAndTheWorkArea)
{
    ScreenFacts facts;
    facts.Primary = RECT{0, 0, 1600, 900};
    facts.PrimaryWork = RECT{0, 0, 1600, 860};
    facts.Virtual = RECT{-1280, 0, 1600, 1024};
    facts.MonitorCount = 2;
    {
        SystemTableOverride override;
        // The facts are kept in the override, so metrics derived from the screens follow them for
        // as long as it lives.
        override.SetScreenFacts(facts);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1600);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 900);
        EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
        EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), -1280);
        // The width spans the whole virtual rectangle: 1600 - (-1280) = 2880.
        EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2880);
        RECT work;
        EXPECT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
        EXPECT_EQ(work, facts.PrimaryWork);
        // A screen DC reports the same overridden primary width through GetDeviceCaps as through
        // the metrics.
        HDC screen = CreateScreenDC();
        EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1600);
        DeleteImageDC(screen);
        // A pinned metric wins over the screens.
        override.Table().Metrics[SM_CXSCREEN] = 777;
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 777);
    }
    // The override ends: back to whatever the screens say, and at least one monitor.
    EXPECT_NE(GetSystemMetrics(SM_CXSCREEN), 777);
    EXPECT_GE(GetSystemMetrics(SM_CMONITORS), 1);
}

TEST(SystemTable, ColourBrushesFollowTheTableAndSetSysColorsNotifies)
{
    std::vector<std::pair<UINT, WPARAM>> notices;
    // The handler captures the local vector by reference; it is cleared at the end before the
    // vector goes, so no later change writes into a dead object.
    SetSystemChangeHandler([&](UINT message, WPARAM wParam, LPARAM) { notices.emplace_back(message, wParam); });
    const COLORREF original = GetSysColor(COLOR_WINDOW);
    {
        SystemTableOverride override;
        const int indices[] = {COLOR_WINDOW, 999};  // an unknown index is skipped
        const COLORREF colours[] = {RGB(9, 8, 7), RGB(1, 1, 1)};
        // Two entries, one of them unknown: the call still returns TRUE, and it sends one notice
        // for the whole call, not one per entry.
        EXPECT_TRUE(SetSysColors(2, indices, colours));
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].first, 0x0015u);  // WM_SYSCOLORCHANGE
        EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(9, 8, 7));

        Canvas canvas(2, 2);
        const RECT r{0, 0, 2, 2};
        // The stock colour brush is repainted with the overridden colour, so a fill made through
        // it shows the new pixel.
        FillRect(canvas.Dc(), &r, GetSysColorBrush(COLOR_WINDOW));
        EXPECT_EQ(canvas.At(1, 1), RGB(9, 8, 7));
        LOGBRUSH log;
        ASSERT_TRUE(GetObject(GetSysColorBrush(COLOR_WINDOW), log));
        EXPECT_EQ(log.lbColor, RGB(9, 8, 7));
    }
    SetSystemChangeHandler({});
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), original);
    LOGBRUSH log;
    GetObject(GetSysColorBrush(COLOR_WINDOW), log);
    EXPECT_EQ(log.lbColor, original);
    // Repeated calls return the same handle; it is never recreated when the colour changes, which
    // is why its LOGBRUSH could follow the override and come back.
    EXPECT_EQ(GetSysColorBrush(COLOR_WINDOW), GetSysColorBrush(COLOR_WINDOW));  // one shared brush
    // Out-of-range indices give 0 for the colour and a null brush, and SetSysColors with null
    // arrays returns FALSE.
    EXPECT_EQ(GetSysColor(SysColorCount), 0u);
    EXPECT_EQ(GetSysColorBrush(-1), nullptr);
    EXPECT_FALSE(SetSysColors(1, nullptr, nullptr));
}

}  // namespace
}  // namespace ovrel::ui
