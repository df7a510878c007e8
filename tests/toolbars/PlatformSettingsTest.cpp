// The settings menus follow, with their fallbacks where the system cannot answer.
#include "toolbars/PlatformSettings.h"

#include "ToolbarsTestSupport.h"

#include "platform/ui/RegistryValues.h"
#include "platform/ui/Services.h"
#include "platform/ui/SysTables.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ovrel::toolbars {
namespace {

using namespace ovrel::ui;

// One case for the menu show delay: the platform profile, whether the system query fails, the
// value the system reports, what the registry holds, and the delay expected.
struct SettingsRow {
    const char* name;
    SystemProfile profile{};
    bool parameterFails = false;
    UINT systemDelay = 400;
    // Missing leaves the value out. Text stores registryText as a string. OtherType stores the
    // value with another type.
    enum class Registry { Missing, Text, OtherType } registry = Registry::Missing;
    std::string registryText;
    int delay = 0;
};

class MenuShowDelay : public ::testing::TestWithParam<SettingsRow> {};

TEST_P(MenuShowDelay, ComesFromTheSystemElseTheRegistryWithItsDefaults)
{
    const SettingsRow& row = GetParam();
    SystemTableOverride table;
    table.Table().Profile = row.profile;
    table.Table().MenuShowDelay = row.systemDelay;
    // With the system query failing, the delay must come from the registry value set up below.
    if (row.parameterFails)
        table.Table().FailingParameters.insert(SPI_GETMENUSHOWDELAY);
    FakeRegistryValues registry;
    if (row.registry == SettingsRow::Registry::Text)
        registry.SetString("Control Panel\\Desktop", "MenuShowDelay", row.registryText);
    else if (row.registry == SettingsRow::Registry::OtherType)
        registry.SetOtherType("Control Panel\\Desktop", "MenuShowDelay");
    // The fake registry serves only while installed lives, which covers the call below.
    ScopedService<IRegistryValues> installed(SetRegistryValues, registry);
    EXPECT_EQ(GetMenuShowDelay(), row.delay);
}

using R = SettingsRow::Registry;
// OldPlatform, with profile {true, 3, 51}, gets 400 although the system says 250 and the registry
// 100. FromTheSystem takes the system's 250, and a system value cast from -5 gives 0. With the
// query failing, a missing value gives 400 and "300" gives 300. A negative value, a non-number,
// another type or a 40-digit string each give 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, MenuShowDelay,
    ::testing::Values(SettingsRow{"OldPlatform", {true, 3, 51}, false, 250, R::Text, "100", 400},
                      SettingsRow{"FromTheSystem", {}, false, 250, R::Text, "100", 250},
                      SettingsRow{"NegativeFromTheSystem", {}, false, static_cast<UINT>(-5), R::Missing, "", 0},
                      SettingsRow{"RegistryMissing", {}, true, 250, R::Missing, "", 400},
                      SettingsRow{"RegistryNumber", {}, true, 250, R::Text, "300", 300},
                      SettingsRow{"RegistryNegative", {}, true, 250, R::Text, "-20", 0},
                      SettingsRow{"RegistryNotANumber", {}, true, 250, R::Text, "soon", 0},
                      SettingsRow{"RegistryOtherType", {}, true, 250, R::OtherType, "", 0},
                      SettingsRow{"RegistryTooLong", {}, true, 250, R::Text, std::string(40, '1'), 0}),
    [](const auto& info) { return std::string(info.param.name); });

// One case for the menu sound: the profile, how the event's default value is set, and whether the
// sound is expected to be on.
struct SoundRow {
    const char* name;
    SystemProfile profile{};
    enum class Value { Missing, Text, OtherType } value = Value::Missing;
    std::string text;
    bool enabled = false;
};

class MenuSound : public ::testing::TestWithParam<SoundRow> {};

TEST_P(MenuSound, IsOnForANonEmptyOrLongValue)
{
    const SoundRow& row = GetParam();
    SystemTableOverride table;
    table.Table().Profile = row.profile;
    FakeRegistryValues registry;
    // The key for the MenuPopup event. Its unnamed default value is the one the rows set, so
    // another event's key holds nothing.
    const char* key = "AppEvents\\Schemes\\Apps\\.Default\\MenuPopup\\.Current";
    if (row.value == SoundRow::Value::Text)
        registry.SetString(key, "", row.text);
    else if (row.value == SoundRow::Value::OtherType)
        registry.SetOtherType(key, "");
    ScopedService<IRegistryValues> installed(SetRegistryValues, registry);
    EXPECT_EQ(IsMenuSoundEnabled("MenuPopup"), row.enabled);
    // No value is set under MenuCommand's key, so its sound is off in every row.
    EXPECT_FALSE(IsMenuSoundEnabled("MenuCommand")) << "another event's key";
}

using V = SoundRow::Value;
// Only a text value with content turns the sound on. The ten-character "chimes.wav" shows that a
// longer value still counts, while a missing, empty or other-typed value leaves the sound off.
INSTANTIATE_TEST_SUITE_P(Rows, MenuSound,
                         ::testing::Values(SoundRow{"Missing", {}, V::Missing, "", false},
                                           SoundRow{"Empty", {}, V::Text, "", false},
                                           SoundRow{"Short", {}, V::Text, "ding", true},
                                           SoundRow{"LongerThanTheBuffer", {}, V::Text, "chimes.wav", true},
                                           SoundRow{"OtherType", {}, V::OtherType, "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both profiles, {true, 4, 0} and {false, 4, 10}, answer on, and no fake registry is installed in
// this test.
TEST(MenuSound, IsAlwaysOnWhereThePlatformHasNoSoundEvents)
{
    SystemTableOverride table;
    table.Table().Profile = SystemProfile{true, 4, 0};
    EXPECT_TRUE(IsMenuSoundEnabled("MenuPopup"));
    table.Table().Profile = SystemProfile{false, 4, 10};
    EXPECT_TRUE(IsMenuSoundEnabled("MenuPopup"));
}

TEST(MenuSettings, FlatMenusAndUnderlinesFollowTheSystemWithTheirFallbacks)
{
    SystemTableOverride table;
    SystemTable& t = table.Table();
    // In the default table, flat menus stay off until FlatMenu is set.
    EXPECT_FALSE(AreFlatMenusEnabled());
    t.FlatMenu = TRUE;
    EXPECT_TRUE(AreFlatMenusEnabled());
    // Profile {true, 5, 0} turns flat menus off even with FlatMenu TRUE.
    t.Profile = SystemProfile{true, 5, 0};
    EXPECT_FALSE(AreFlatMenusEnabled()) << "before 5.1";
    t.Profile = SystemProfile{};
    // A failing query also means off, even with FlatMenu TRUE.
    t.FailingParameters.insert(SPI_GETFLATMENU);
    EXPECT_FALSE(AreFlatMenusEnabled());

    // Keyboard cues default to showing accelerators. Only a FALSE setting that is read
    // successfully hides them: a failed query keeps them showing, and profile {true, 4, 0} shows
    // them whatever the setting.
    EXPECT_TRUE(AlwaysShowAccelerators());
    t.KeyboardCues = FALSE;
    EXPECT_FALSE(AlwaysShowAccelerators());
    t.FailingParameters.insert(SPI_GETKEYBOARDCUES);
    EXPECT_TRUE(AlwaysShowAccelerators());
    t.FailingParameters.clear();
    t.Profile = SystemProfile{true, 4, 0};
    EXPECT_TRUE(AlwaysShowAccelerators());
}

TEST(MouseTracking, IsAskedForOnlyWhereThePlatformCanTrack)
{
    SystemTableOverride table;
    table.Table().Caps.TrackMouseEvent = false;
    // With TrackMouseEvent unavailable, the request reports false; the null window handle shows
    // that no window is needed for that answer.
    EXPECT_FALSE(RequestMouseTracking(nullptr, TME_LEAVE));
}

}  // namespace
}  // namespace ovrel::toolbars
