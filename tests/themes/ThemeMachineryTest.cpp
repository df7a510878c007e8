// The registry of themes, the theme manager's notifications and colour state, the nexus, the runtime that
// holds them, and the geometry helpers of the frames. No window is shown.

#include "ThemeTestSupport.h"

#include "themes/DefaultTheme.h"
#include "themes/ThemeUtils.h"

#include "toolkit/SysUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace ovrel::themes {
namespace {

using namespace ovrel::toolkit;
using testing::Heard;
using testing::RecordingControl;
using testing::RecordingObject;

// Runs action and returns the message of the toolkit Exception it throws, or "(no exception)" when
// it returns normally. An exception of any other type leaves the helper and fails the test.
std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(no exception)";
}

// A theme that counts its live instances and logs what it hears.
class CountingTheme : public TTBXDefaultTheme {
public:
    // Live rises here and falls in the destructor, so it counts the instances alive across every
    // test of the executable. Last is set here and never cleared, so it is read only while that
    // instance still exists.
    CountingTheme(const std::string& name, std::vector<Heard>* log, bool failFirstNotice)
        : TTBXDefaultTheme(name), FLog(log), FFail(failFirstNotice)
    {
        ++Live;
        Last = this;
    }
    ~CountingTheme() override { --Live; }
    // The message is logged first, so a refused notice still shows in the log. std::exchange
    // clears FFail, so at most the first dispatched message throws, and a throw skips the base
    // class's handling.
    void Dispatch(TMessage& message) override
    {
        if (FLog != nullptr)
            FLog->push_back({GetName(), message.Msg, message.WParam});
        if (std::exchange(FFail, false))
            throw Exception("first notice refused");
        TTBXDefaultTheme::Dispatch(message);
    }
    static inline int Live = 0;
    static inline CountingTheme* Last = nullptr;

private:
    std::vector<Heard>* FLog;
    bool FFail;
};

// Captures the log and the flag by value into the theme class. Every instance it makes shares that
// log and gets its own copy of the flag.
TTBXThemeClass Counting(std::vector<Heard>* log = nullptr, bool failFirstNotice = false)
{
    return [log, failFirstNotice](const std::string& name) {
        return std::make_unique<CountingTheme>(name, log, failFirstNotice);
    };
}

// ---- Registry ---------------------------------------------------------------------------------------------

using ThemeRegistry = testing::ThemeRuntimeTest;

// An empty name and a null class are refused alike. "default" clashes with the runtime's "Default"
// because names are compared without case, and FindTheme answers 0 for "DEFAULT" and -1 for an
// unknown name.
TEST_F(ThemeRegistry, RefusesEmptyEntriesAndNamesPresentInAnyCase)
{
    EXPECT_EQ(MessageOf([] { RegisterTheme("", Counting()); }), "Cannot register theme");
    EXPECT_EQ(MessageOf([] { RegisterTheme("Plain", nullptr); }), "Cannot register theme");
    EXPECT_EQ(MessageOf([] { RegisterTheme("default", Counting()); }), "Theme default is already registered");
    EXPECT_EQ(MessageOf([] { (void)GetTheme("Office"); }), "Unknown theme Office");
    EXPECT_EQ(FindTheme("DEFAULT"), 0);
    EXPECT_EQ(FindTheme("Office"), -1);
}

TEST_F(ThemeRegistry, FreesAnInstanceAtItsLastReleaseOnly)
{
    RegisterTheme("Counting", Counting());
    // Lookups in either case give one shared instance, which keeps the case it was registered
    // with. Live stays at 1 because the second GetTheme makes nothing new.
    TTBXTheme* first = GetTheme("counting");
    TTBXTheme* second = GetTheme("Counting");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetName(), "Counting");
    EXPECT_EQ(CountingTheme::Live, 1);
    // ReleaseTheme takes the caller's pointer by reference and sets it to null only at the release
    // that frees the instance.
    ReleaseTheme(first);
    EXPECT_EQ(first, second) << "an earlier release keeps the caller's variable";
    EXPECT_EQ(CountingTheme::Live, 1);
    ReleaseTheme(second);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(CountingTheme::Live, 0);
    // The pointer the first caller kept is no instance any more; nil never matches a record.
    EXPECT_EQ(MessageOf([&] { ReleaseTheme(first); }), "Cannot release theme");
    TTBXTheme* none = nullptr;
    EXPECT_EQ(MessageOf([&] { ReleaseTheme(none); }), "Cannot release theme");
    // Acquired again, the theme is made afresh.
    TTBXTheme* again = GetTheme("Counting");
    EXPECT_EQ(CountingTheme::Live, 1);
    ReleaseTheme(again);
}

TEST_F(ThemeRegistry, ObjectsThatAreNoInstanceCannotBeReleased)
{
    // A theme made directly, not through the registry, matches no record: the release throws and
    // leaves the pointer unchanged. Its count goes back down when it leaves scope.
    CountingTheme stray("Stray", nullptr, false);
    TTBXTheme* pointer = &stray;
    EXPECT_EQ(MessageOf([&] { ReleaseTheme(pointer); }), "Cannot release theme");
    EXPECT_EQ(pointer, &stray);
}

TEST_F(ThemeRegistry, AnInstanceWithoutReferencesCannotBeReleasedAndIsNamed)
{
    // The first notice fails after the instance was stored, before it was counted.
    RegisterTheme("Fragile", Counting(nullptr, true));
    // The exception from the new instance's Dispatch passes out of GetTheme, so no pointer is
    // returned.
    EXPECT_EQ(MessageOf([] { (void)GetTheme("Fragile"); }), "first notice refused");
    // Last is the only way to reach the instance, which the registry kept with no reference
    // counted.
    TTBXTheme* instance = CountingTheme::Last;
    // Unlike the stray and freed pointers above, this message names the theme, because a record
    // for this instance exists.
    EXPECT_EQ(MessageOf([&] { ReleaseTheme(instance); }), "Cannot release theme Fragile");
    // Acquiring it counts the stored instance without a second notice; the release then frees it.
    EXPECT_EQ(GetTheme("Fragile"), instance);
    ReleaseTheme(instance);
    EXPECT_EQ(instance, nullptr);
    EXPECT_EQ(CountingTheme::Live, 0);
}

TEST_F(ThemeRegistry, KeepsLongNamesWhole)
{
    const std::string longName(300, 'x');
    RegisterTheme(longName, Counting());
    // The 255-character prefix registers as a separate theme, so names are compared in full and
    // not cut at 255 characters.
    EXPECT_EQ(MessageOf([&] { RegisterTheme(longName.substr(0, 255), Counting()); }), "(no exception)");
    TTBXTheme* theme = GetTheme(longName);
    EXPECT_EQ(theme->GetName(), longName);
    ReleaseTheme(theme);
}

TEST_F(ThemeRegistry, AThemeThatRegistersOthersWhileItIsMadeIsMadeWhole)
{
    // Enough registrations to move the records while the class runs; it reads its name and what it holds
    // after them.
    std::vector<Heard> log;
    const std::string suffix = " (made after its variants were registered)";
    // The class registers 40 more themes before it builds its instance, and it gives the instance
    // a name that differs from its registration.
    const auto family = [&log, suffix](const std::string& name) {
        for (int i = 0; i < 40; ++i)
            RegisterTheme(name + " variant " + std::to_string(i), Counting());
        return std::make_unique<CountingTheme>(name + suffix, &log, false);
    };
    RegisterTheme("Family", family);
    TTBXTheme* theme = GetTheme("Family");
    // GetName gives the name the class chose, so a theme's name comes from its instance and not
    // from the record it was looked up under.
    EXPECT_EQ(theme->GetName(), "Family (made after its variants were registered)");
    EXPECT_EQ(log.size(), 1u) << "told once whether the application is active";
    EXPECT_GE(FindTheme("Family variant 39"), 0);
    // A lowercase lookup reaches the same record after the registry grew and counts a second
    // reference, so two releases are needed before Live returns to 0.
    EXPECT_EQ(GetTheme("family"), theme);
    ReleaseTheme(theme);
    ReleaseTheme(theme);
    EXPECT_EQ(CountingTheme::Live, 0);
}

TEST_F(ThemeRegistry, TellsANewInstanceOnceWhetherTheApplicationIsActive)
{
    std::vector<Heard> log;
    RegisterTheme("Counting", Counting(&log));
    // The notice's WParam is 1 while the application is active and 0 after
    // SetApplicationActive(false). A second GetTheme of a live instance adds nothing to the log.
    TTBXTheme* theme = GetTheme("Counting");
    TTBXTheme* again = GetTheme("Counting");
    EXPECT_EQ(log, (std::vector<Heard>{{"Counting", WM_TBX_THEMENOTIFY, 1}}));
    ReleaseTheme(again);
    ReleaseTheme(theme);

    log.clear();
    ui::SetApplicationActive(false);
    // Both references were released above, so this GetTheme makes a fresh instance, and that
    // instance hears the inactive state.
    theme = GetTheme("Counting");
    EXPECT_EQ(log, (std::vector<Heard>{{"Counting", WM_TBX_THEMENOTIFY, 0}}));
    ReleaseTheme(theme);
}

// ---- Manager and nexus ------------------------------------------------------------------------------------

using ThemeNotifications = testing::ThemeRuntimeTest;

TEST_F(ThemeNotifications, SystemChangesReachEveryControlInStepsAfterTheColoursWereRead)
{
    std::vector<Heard> log;
    RecordingControl first("first", log);
    RecordingControl second("second", log);
    // Listeners on the nexus hear WM_TBX_THEMECHANGED. Each step goes to all of them, in the order
    // they were added, before the next step starts.
    GetNexus()->AddNotify(&first);
    GetNexus()->AddNotify(&second);
    GetNexus()->AddNotify(&first);  // listed once
    // What the controls see of the colour state while they hear each step.
    std::vector<std::pair<bool, TColor>> seen;
    // Only first records what it sees, so seen gets one entry per step.
    first.OnChanged = [&] { seen.push_back({WhiteButtonFace(), Theme().GetViewColor(VT_TOOLBARVIEW)}); };

    const int index = ui::COLOR_BTNFACE;
    const ui::COLORREF white = ui::RGB(255, 255, 255);
    // Changing the button face through the system colour table is what makes the manager refresh
    // its colours and run the three steps.
    ui::SetSysColors(1, &index, &white);

    const std::vector<Heard> expected{{"first", WM_TBX_THEMECHANGED, 1}, {"second", WM_TBX_THEMECHANGED, 1},
                                      {"first", WM_TBX_THEMECHANGED, 2}, {"second", WM_TBX_THEMECHANGED, 2},
                                      {"first", WM_TBX_THEMECHANGED, 3}, {"second", WM_TBX_THEMECHANGED, 3}};
    EXPECT_EQ(log, expected);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].first) << "colours are refreshed before the first step";
    // The theme re-reads its toolbar colour at the second step (it is listed before the nexus).
    for (const auto& [whiteFace, toolbarColor] : seen)
        EXPECT_EQ(ResolveColor(toolbarColor), white);
    // The controls are locals, so they are taken off the nexus before they are destroyed and its
    // list keeps no pointer to them.
    GetNexus()->RemoveNotify(&first);
    GetNexus()->RemoveNotify(&second);
}

TEST_F(ThemeNotifications, DisplayAndVisualStyleChangesGiveTheSameThreeSteps)
{
    // Each of the three system messages sent to the manager's window must give the same sequence;
    // SCOPED_TRACE tags any failure with the message.
    for (ui::UINT msg : {ui::WM_DISPLAYCHANGE, ui::WM_THEMECHANGED, ui::WM_SYSCOLORCHANGE}) {
        SCOPED_TRACE(msg);
        std::vector<Heard> log;
        RecordingObject listener("listener", log);
        // This listener is added to the manager itself, not to the nexus, and it hears
        // WM_TBX_THEMENOTIFY rather than WM_TBX_THEMECHANGED.
        Manager().AddNotify(&listener);
        SendToManager(msg);
        EXPECT_EQ(log, (std::vector<Heard>{{"listener", WM_TBX_THEMENOTIFY, 1},
                                           {"listener", WM_TBX_THEMENOTIFY, 2},
                                           {"listener", WM_TBX_THEMENOTIFY, 3}}));
        Manager().RemoveNotify(&listener);
    }
}

TEST_F(ThemeNotifications, ActivationGivesFourAndDeactivationFive)
{
    std::vector<Heard> log;
    RecordingControl control("control", log);
    GetNexus()->AddNotify(&control);
    // The application starts active, so the first call is a real change. The log follows the call
    // order: deactivation's 5 comes before activation's 4.
    ui::SetApplicationActive(false);
    ui::SetApplicationActive(true);
    EXPECT_EQ(log, (std::vector<Heard>{{"control", WM_TBX_THEMECHANGED, 5}, {"control", WM_TBX_THEMECHANGED, 4}}));
    GetNexus()->RemoveNotify(&control);
}

TEST_F(ThemeNotifications, AControlRemovedDuringAChangeIsNotCalledAgain)
{
    std::vector<Heard> log;
    RecordingControl first("first", log);
    auto second = std::make_unique<RecordingControl>("second", log);
    RecordingControl third("third", log);
    for (TControl* c : std::vector<TControl*>{&first, second.get(), &third})
        GetNexus()->AddNotify(c);
    // During the broadcast, first takes second off the list and destroys it; the null check makes
    // that happen only once.
    first.OnChanged = [&] {
        if (second) {
            GetNexus()->RemoveNotify(second.get());
            second.reset();
        }
    };
    // The broadcast goes on to third after a listener was removed during it, and it never calls
    // the destroyed one.
    GetNexus()->Broadcast(WM_TBX_THEMECHANGED, 3, 0);
    EXPECT_EQ(log, (std::vector<Heard>{{"first", WM_TBX_THEMECHANGED, 3}, {"third", WM_TBX_THEMECHANGED, 3}}));
    EXPECT_EQ(GetNexus()->GetNotifies(), (std::vector<TControl*>{&first, &third}));
    GetNexus()->RemoveNotify(&first);
    GetNexus()->RemoveNotify(&third);
}

TEST_F(ThemeNotifications, TheManagerAnswersWithTheLastHandlersResultAndNothingWhenNobodyListens)
{
    std::vector<Heard> log;
    RecordingObject first("first", log);
    RecordingObject second("second", log);
    first.Answer = 7;
    second.Answer = 9;
    TTBXThemeManager& manager = Manager();
    // With the nexus and the theme removed, the manager has no listener, so Broadcast answers 0
    // and NotifyThemeChange reaches nobody.
    manager.RemoveNotify(GetNexus());
    manager.RemoveNotify(&Theme());
    EXPECT_EQ(manager.Broadcast(WM_TBX_THEMENOTIFY, 4, 0), 0);
    manager.NotifyThemeChange();
    EXPECT_TRUE(log.empty());
    manager.AddNotify(&first);
    manager.AddNotify(&second);
    manager.AddNotify(&first);  // listed once
    // With two listeners, the answer is the last one's, 9, not first's 7.
    EXPECT_EQ(manager.Broadcast(WM_TBX_THEMENOTIFY, 4, 0), 9);
    EXPECT_EQ(log, (std::vector<Heard>{{"first", WM_TBX_THEMENOTIFY, 4}, {"second", WM_TBX_THEMENOTIFY, 4}}));
    manager.RemoveNotify(&first);
    manager.RemoveNotify(&second);
    // The theme goes back in before the nexus, the order the manager's list is relied on to keep.
    manager.AddNotify(&Theme());
    manager.AddNotify(GetNexus());
}

// ---- Colour state -----------------------------------------------------------------------------------------

struct FlatMenuCase {
    // Names the generated test through the suite's name lambda, and PrintTo shows it in failure
    // output.
    const char* Name;
    friend void PrintTo(const FlatMenuCase& c, std::ostream* os) { *os << c.Name; }
    // SystemFlat is the system's flat menu setting and Style is the manager's flat menu style; the
    // last three fields are the expected results.
    ui::BOOL SystemFlat;
    std::uint8_t Style;
    bool FlatMenus;
    TColor Menu;
    TColor MenuText;
};

class FlatMenuTable : public testing::ThemeRuntimeTest, public ::testing::WithParamInterface<FlatMenuCase> {};

TEST_P(FlatMenuTable, ChoosesTheMenuLookFromTheSettingAndTheStyle)
{
    const FlatMenuCase& c = GetParam();
    // The setting goes into the system table the fixture overrides, and RefreshColors is what
    // reads both values again.
    Table().FlatMenu = c.SystemFlat;
    Manager().SetFlatMenuStyle(c.Style);
    Manager().RefreshColors();
    EXPECT_EQ(FlatMenus(), c.FlatMenus);
    EXPECT_EQ(MenuColor(), c.Menu);
    EXPECT_EQ(MenuTextColor(), c.MenuText);
}

// With the setting on, style 1 drops flat menus for the toolbar colours while styles 0 and 2 keep
// the menu colours. With it off, only style 2 gives flat menus, in window colours.
INSTANTIATE_TEST_SUITE_P(
    Rows, FlatMenuTable,
    ::testing::Values(FlatMenuCase{"OnStyle1TakesTheToolbarColours", ui::TRUE, 1, false, clBtnFace, clBtnText},
                      FlatMenuCase{"OnStyle0", ui::TRUE, 0, true, clMenu, clMenuText},
                      FlatMenuCase{"OnStyle2", ui::TRUE, 2, true, clMenu, clMenuText},
                      FlatMenuCase{"OffStyle2IsFlatInWindowColours", ui::FALSE, 2, true, clWindow, clWindowText},
                      FlatMenuCase{"OffStyle0", ui::FALSE, 0, false, clMenu, clMenuText},
                      FlatMenuCase{"OffStyle1", ui::FALSE, 1, false, clMenu, clMenuText}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST_F(ThemeNotifications, FlatMenusNeedAPlatformAboveVersionFiveAndTheSettingToBeReadable)
{
    Table().FlatMenu = ui::TRUE;
    // The profile holds a flag, the major version and the minor version. Version 5.0 is not enough
    // even with the setting on.
    Table().Profile = ui::SystemProfile{true, 5, 0};
    Manager().RefreshColors();
    EXPECT_FALSE(FlatMenus());
    Table().Profile = ui::SystemProfile{true, 5, 1};
    // At version 5.1, a failing query for the setting also leaves flat menus off.
    Table().FailingParameters.insert(ui::SPI_GETFLATMENU);
    Manager().RefreshColors();
    EXPECT_FALSE(FlatMenus());
}

TEST_F(ThemeNotifications, OnlyAWhiteButtonFaceMakesPlainColoursOnAFullColourScreen)
{
    // The fixture's table is neither low colour nor white-faced, so plain colours start off.
    EXPECT_FALSE(LowColorDisplay());
    EXPECT_FALSE(PlainColors());
    Table().Colors[ui::COLOR_BTNFACE] = ui::RGB(255, 255, 255);
    Manager().RefreshColors();
    EXPECT_TRUE(WhiteButtonFace());
    EXPECT_TRUE(PlainColors());
    EXPECT_EQ(HotLightColor(), static_cast<TColor>(0x8000001Au));
}

struct VisualStylesCase {
    const char* Name;
    friend void PrintTo(const VisualStylesCase& c, std::ostream* os) { *os << c.Name; }
    ui::SystemProfile Profile;
    bool Enable;
    bool Themed;
    const char* MissingClass;  // or empty
    bool Active;
};

class VisualStylesTable : public testing::ThemeRuntimeTest, public ::testing::WithParamInterface<VisualStylesCase> {};

TEST_P(VisualStylesTable, ComeOnOnlyAboveVersionFiveWhenEnabledThemedAndComplete)
{
    const VisualStylesCase& c = GetParam();
    // A recording backend installed only for this test's scope. It reports whether a theme is
    // active, which classes fail to open, and the two colours given below.
    ui::RecordingVisualStyles styles;
    styles.ThemeActive = c.Themed ? ui::TRUE : ui::FALSE;
    if (*c.MissingClass != '\0')
        styles.Missing.insert(c.MissingClass);
    // When the styles come on, the toolbar fill and text take these two colours. Otherwise they
    // fall back to the button face and button text colours.
    styles.Colors = {{3802, ui::RGB(1, 2, 3)}, {3803, ui::RGB(4, 5, 6)}};
    ui::ScopedService<ui::IVisualStyles> installed(ui::SetVisualStyles, styles);
    Table().Profile = c.Profile;
    Manager().SetEnableVisualStyles(c.Enable);
    Manager().RefreshColors();

    EXPECT_EQ(VisualStylesActive(), c.Active);
    EXPECT_EQ(Theme().GetBooleanMetric(5), c.Active);
    EXPECT_EQ(ToolbarFillColor(), c.Active ? static_cast<TColor>(ui::RGB(1, 2, 3)) : clBtnFace);
    EXPECT_EQ(ToolbarTextColor(), c.Active ? static_cast<TColor>(ui::RGB(4, 5, 6)) : clBtnText);
    EXPECT_EQ(GetVisualStyleHandle(TVisualStyleClass::Toolbar) != nullptr, c.Active);
    // Whatever was opened is closed again by a failure or by the next refresh.
    const std::size_t opened = styles.Opened.size();
    // All nine classes are opened when the styles come on, and the count is seven with STATUS
    // missing. When the styles stay off, every opened one is already closed.
    EXPECT_EQ(opened, c.Active ? 9u : (*c.MissingClass != '\0' ? 7u : 0u));
    if (!c.Active) {
        EXPECT_EQ(static_cast<std::size_t>(styles.Closed), opened);
    }
    // Turning the styles off and refreshing closes what the active rows opened, so the closed
    // count meets the opened count in every row.
    Manager().SetEnableVisualStyles(false);
    Manager().RefreshColors();
    EXPECT_EQ(static_cast<std::size_t>(styles.Closed), opened);
    EXPECT_FALSE(VisualStylesActive());
}

// Only versions 5.1 and 6.0 with the profile's flag set, styles enabled, a theme active and no
// class missing turn the styles on.
INSTANTIATE_TEST_SUITE_P(Rows, VisualStylesTable,
                         ::testing::Values(VisualStylesCase{"Version51", {true, 5, 1}, true, true, "", true},
                                           VisualStylesCase{"Version60", {true, 6, 0}, true, true, "", true},
                                           VisualStylesCase{"Version50", {true, 5, 0}, true, true, "", false},
                                           VisualStylesCase{"NotNt", {false, 5, 1}, true, true, "", false},
                                           VisualStylesCase{"NotEnabled", {true, 5, 1}, false, true, "", false},
                                           VisualStylesCase{"NotThemed", {true, 5, 1}, true, false, "", false},
                                           VisualStylesCase{
                                               "OneClassMissing", {true, 5, 1}, true, true, "STATUS", false}),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST_F(ThemeNotifications, WithoutALibraryVisualStylesStayOff)
{
    // With no backend installed in this test, a refresh leaves the visual styles off.
    Manager().RefreshColors();
    EXPECT_FALSE(VisualStylesActive());
    EXPECT_EQ(Theme().GetIntegerMetric(10), 11);
}

// ---- The runtime ------------------------------------------------------------------------------------------

TEST(ThemeRuntime, StartsEverythingAndStopsItInReverseLeavingNothingBehind)
{
    // The GDI object count is taken before the runtime starts, so the final check shows that
    // stopping it frees everything it made.
    const int objects = ui::GdiObjectCount();
    ui::HWND window = nullptr;
    {
        TThemeRuntime runtime;
        EXPECT_TRUE(TThemeRuntime::Running());
        EXPECT_EQ(FindTheme("Default"), 0);
        ASSERT_NE(CurrentTheme(), nullptr);
        EXPECT_EQ(CurrentTheme()->GetName(), "Default");
        EXPECT_NE(dynamic_cast<TTBXDefaultTheme*>(CurrentTheme()), nullptr);
        ASSERT_NE(GetThemeManager(), nullptr);
        window = GetThemeManager()->GetWindowHandle();
        EXPECT_TRUE(ui::IsWindow(window));
        EXPECT_NE(GetNexus(), nullptr);
        (void)GetThemeWorkObjects().GetSmallCaptionFont()->GetHandle();
        // Only one runtime may run at a time; making a second one while the first lives fails an
        // assertion.
        EXPECT_THROW(TThemeRuntime second, EAssertionFailed);
    }
    EXPECT_FALSE(TThemeRuntime::Running());
    EXPECT_EQ(CurrentTheme(), nullptr);
    EXPECT_EQ(GetThemeManager(), nullptr);
    EXPECT_EQ(GetNexus(), nullptr);
    EXPECT_EQ(FindTheme("Default"), -1);
    EXPECT_FALSE(ui::IsWindow(window));
    EXPECT_EQ(ui::GdiObjectCount(), objects);
    // A second run starts afresh.
    TThemeRuntime again;
    // A new runtime started after the stop registers and selects Default again.
    EXPECT_EQ(CurrentTheme()->GetName(), "Default");
}

// ---- Geometry ---------------------------------------------------------------------------------------------

TEST(ThemeGeometry, CaptionAndCloseButtonOfAFloatingFrame)
{
    ui::SystemTableOverride table;
    // With a small caption height of 16, the caption is 15 high and the close button is a 15 by 15
    // square at its right end, so the caption ends at 100 - 15 = 85.
    table.Table().Metrics[ui::SM_CYSMCAPTION] = 16;
    TFloatingWindowInfo info;
    info.ClientWidth = 100;
    info.FloatingBorderSize = TPoint{3, 4};
    EXPECT_EQ(GetCaptionRect(info, false, false), Rect(0, 0, 100, 15));
    EXPECT_EQ(GetCaptionRect(info, false, true), Rect(0, 0, 85, 15));
    // Counting the border moves both rectangles by the border size, 3 across and 4 down: 85 + 3 =
    // 88 and 15 + 4 = 19.
    EXPECT_EQ(GetCaptionRect(info, true, true), Rect(3, 4, 88, 19));
    EXPECT_EQ(GetCloseButtonRect(info, false), Rect(85, 0, 100, 15));
    EXPECT_EQ(GetCloseButtonRect(info, true), Rect(88, 4, 103, 19));
}

struct DragHandleCase {
    const char* Name;
    friend void PrintTo(const DragHandleCase& c, std::ostream* os) { *os << c.Name; }
    bool AllowDrag;
    int Style;
    bool Vertical;
    bool Close;
    int Size;
    TRect CloseButton;  // client width 100, border 2 by 2
};

class DragHandleTable : public ::testing::TestWithParam<DragHandleCase> {};

// Without a close button, the strip follows the style: 9 for style 0, none for style 1 and 6 for
// style 2. There is no strip at all when dragging is off.
TEST_P(DragHandleTable, ReservesTheStripByCloseButtonAndStyle)
{
    const DragHandleCase& c = GetParam();
    TFramePaintInfo info;
    info.AllowDrag = c.AllowDrag;
    info.Handle = c.Style;
    info.IsVertical = c.Vertical;
    info.CloseButtonState = c.Close ? CDBS_VISIBLE : 0;
    info.ClientWidth = 100;
    info.BorderSize = TPoint{2, 2};
    EXPECT_EQ(GetDragHandleSize(info), c.Size);
    if (c.Close) {
        // The 13-pixel button sits at the border corner (2, 2) on a left strip. On a top strip it
        // ends at the client width plus the border, so it starts at 100 + 2 - 13 = 89.
        EXPECT_EQ(GetToolbarCloseButtonRect(info), c.CloseButton);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DragHandleTable,
    ::testing::Values(DragHandleCase{"NoDrag", false, 0, false, false, 0, {}},
                      DragHandleCase{"Style0", true, 0, false, false, 9, {}},
                      DragHandleCase{"Style1", true, 1, false, false, 0, {}},
                      DragHandleCase{"Style2", true, 2, false, false, 6, {}},
                      // A vertical toolbar without a close button keeps the strip of its style.
                      DragHandleCase{"VerticalStyle0", true, 0, true, false, 9, {}},
                      DragHandleCase{"VerticalStyle2", true, 2, true, false, 6, {}},
                      // A close button takes a 14-pixel strip whatever the side: a 13-pixel button.
                      DragHandleCase{"CloseLeftStrip", true, 2, false, true, 14, Rect(2, 2, 15, 15)},
                      DragHandleCase{"CloseTopStrip", true, 0, true, true, 14, Rect(89, 2, 102, 15)},
                      DragHandleCase{"CloseStyle1", true, 1, false, true, 14, Rect(2, 2, 15, 15)}),
    [](const auto& row) { return std::string(row.param.Name); });

}  // namespace
}  // namespace ovrel::themes
