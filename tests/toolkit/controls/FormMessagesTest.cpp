// What a form makes of the system's messages: system keys offered to it as dialog keys, colour and setting
// changes handed to every control, and the application's minimised state that follows its main form.
#include "ControlsTestSupport.h"

#include "platform/ui/SysTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovrel::toolkit {
namespace {

// A control that notes the dialog keys and change messages it hears, and may take a dialog key.
class Listener : public TWinControl {
public:
    using TWinControl::TWinControl;
    // One logged message: which CM_ message arrived, its WParam, and whether bit 29 of LParam (the
    // key data's Alt flag) was set; the defaulted == lets whole logs be compared with EXPECT_EQ.
    struct Heard {
        std::uint32_t Msg;
        std::uintptr_t WParam;
        bool Alt;
        friend bool operator==(const Heard&, const Heard&) = default;
    };
    // Every dialog key, colour change and setting change this control received, in arrival order;
    // tests clear it before acting so it holds only what they caused.
    std::vector<Heard> Log;
    // The key code this control answers by setting Result to 1; the default 0 matches none of the
    // keys these tests press.
    std::uintptr_t TakeKey = 0;

protected:
    // Logs before deciding, so a key the control takes is still recorded; a matching key returns
    // without the base handler, and any other key gets the base handling.
    void CMDialogKey(TMessage& message) override
    {
        Log.push_back({CM_DIALOGKEY, message.WParam, (message.LParam & (1 << 29)) != 0});
        if (message.WParam == TakeKey) {
            message.Result = 1;
            return;
        }
        TWinControl::CMDialogKey(message);
    }
    // Logs, then hands on to the base handler so the control's normal reaction to the colour
    // change is kept.
    void CMSysColorChange(TMessage& message) override
    {
        Log.push_back({CM_SYSCOLORCHANGE, message.WParam, false});
        TWinControl::CMSysColorChange(message);
    }
    // Same as the colour case: record the setting code in WParam, then let the base handler run.
    void CMWinIniChange(TMessage& message) override
    {
        Log.push_back({CM_WININICHANGE, message.WParam, false});
        TWinControl::CMWinIniChange(message);
    }
};

// form
//   panel (a listener)   edit (a listener with the focus)
class FormMessagesTest : public ::testing::Test {
protected:
    // Clearing the queue first keeps input left by earlier tests from reaching this form;
    // ProcessMessages lets the show and focus messages settle, and the logs are cleared afterwards
    // so each test sees only what it causes.
    FormMessagesTest()
    {
        ui::ClearMessageQueue();
        Form->SetBounds(0, 0, 300, 200);
        Panel->SetParent(Form.get());
        Panel->SetBounds(0, 0, 200, 100);
        Edit->SetParent(Panel);
        Edit->SetBounds(10, 10, 80, 20);
        Form->Show();
        Edit->SetFocus();
        Application.ProcessMessages();
        Panel->Log.clear();
        Edit->Log.clear();
    }
    // Releases any key still held and empties the queue so the next test starts with no pending
    // input.
    ~FormMessagesTest() override
    {
        test::ReleaseHeldInput();
        ui::ClearMessageQueue();
    }
    // Posts both halves of a press, because the tests expect Alt to become the menu key on its
    // release, then runs the loop once to deliver them.
    void Press(ui::WORD key, ui::UINT modifiers = 0)
    {
        ui::PostKeyInput(ui::WM_KEYDOWN, key, {}, modifiers);
        ui::PostKeyInput(ui::WM_KEYUP, key, {}, modifiers);
        Application.ProcessMessages();
    }
    // Keeps only the panel's dialog keys; the panel is the edit's parent, so what the form
    // broadcasts reaches it while the edit has the focus.
    [[nodiscard]] std::vector<Listener::Heard> DialogKeys() const
    {
        std::vector<Listener::Heard> keys;
        for (const auto& heard : Panel->Log)
            if (heard.Msg == CM_DIALOGKEY)
                keys.push_back(heard);
        return keys;
    }

    // Declared before the form, so it is built first and destroyed after the form and its
    // controls.
    TApplication Application{nullptr};
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    // Both listeners are owned by the form and freed with it; the edit is later parented to the
    // panel, making it the form's grandchild.
    Listener* Panel = new Listener(Form.get());
    Listener* Edit = new Listener(Form.get());
};

TEST_F(FormMessagesTest, SystemKeysReachTheFormAsDialogKeysAndOrdinaryKeysDoNot)
{
    // Offered says whether a CM_DIALOGKEY should reach the panel, Alt the Alt flag it should
    // carry; for example F pressed with MOD_ALT should arrive with WParam 'F' and Alt true, while
    // Ctrl+F should not arrive at all.
    struct Row {
        const char* Name;
        ui::WORD Key;
        ui::UINT Modifiers;
        bool Offered;
        bool Alt;
    };
    const Row rows[] = {
        {"Alt", ui::VK_MENU, 0, true, true},
        {"AltWithALetter", 'F', ui::MOD_ALT, true, true},
        {"F10", ui::VK_F10, 0, true, false},
        {"ALetter", 'F', 0, false, false},
        {"ControlWithALetter", 'F', ui::MOD_CONTROL, false, false},
    };
    // Each row clears the panel's log so it counts only its own press.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Panel->Log.clear();
        Press(row.Key, row.Modifiers);
        const auto keys = DialogKeys();
        if (row.Offered) {
            // The form broadcasts it: the panel hears it with the key and the key data of the press.
            ASSERT_EQ(keys.size(), 1u);
            EXPECT_EQ(keys[0].WParam, row.Key);
            EXPECT_EQ(keys[0].Alt, row.Alt);
        } else {
            EXPECT_TRUE(keys.empty());
        }
    }
}

// Sets a matching key to 0 in OnKeyDown; the test expects a key zeroed this way not to be offered
// to the form.
struct KeyEater {
    std::uint16_t Eat = 0;
    void KeyDown(TObject*, std::uint16_t& key, TShiftState)
    {
        if (key == Eat)
            key = 0;
    }
};

// Counts CM_APPSYSCOMMAND seen by the main-window hook and always leaves handled false so the
// default handling still runs.
struct MenuKeyWatch {
    int KeyMenus = 0;
    void Hook(TMessage& message, bool& handled)
    {
        if (message.Msg == CM_APPSYSCOMMAND)
            ++KeyMenus;
        handled = false;
    }
};

TEST_F(FormMessagesTest, TheFocusedControlMayEatItAndAControlThatTakesItStopsTheDefault)
{
    KeyEater eater;
    Edit->OnKeyDown = TKeyEvent(&eater, &KeyEater::KeyDown);
    eater.Eat = ui::VK_MENU;
    // The edit eats Alt, so no dialog key is expected.
    Press(ui::VK_MENU);
    EXPECT_TRUE(DialogKeys().empty());

    // Not taken, Alt still becomes the menu key on its release; Alt+F4 still closes the form.
    eater.Eat = 0;
    MenuKeyWatch watch;
    // The hook shows whether the Alt release turned into the menu key after the dialog key was not
    // taken.
    Application.HookMainWindow(TWindowHook(&watch, &MenuKeyWatch::Hook));
    Press(ui::VK_MENU);
    EXPECT_EQ(DialogKeys().size(), 1u);
    EXPECT_EQ(watch.KeyMenus, 1);

    // The panel takes F4 as a dialog key, which is expected to stop Alt+F4 from closing the form.
    Panel->TakeKey = ui::VK_F4;
    Press(ui::VK_F4, ui::MOD_ALT);
    EXPECT_TRUE(Form->GetVisible());
    Panel->TakeKey = 0;
    Press(ui::VK_F4, ui::MOD_ALT);
    EXPECT_FALSE(Form->GetVisible());
    // Unhooks with a delegate built from the same object and method as the one hooked.
    Application.UnhookMainWindow(TWindowHook(&watch, &MenuKeyWatch::Hook));
}

TEST_F(FormMessagesTest, ColourAndSettingChangesReachEveryControlOfTheForm)
{
    ui::SystemTableOverride keep;
    const int index = ui::COLOR_BTNFACE;
    const ui::COLORREF colour = ui::RGB(1, 2, 3);
    // Changing one colour is expected to give each control a single CM_SYSCOLORCHANGE with WParam
    // 0.
    ui::SetSysColors(1, &index, &colour);
    ui::NONCLIENTMETRICS metrics = ui::CurrentSystemTable().NonClientMetrics;
    // The current metrics are written back unchanged; with SPIF_SENDCHANGE this still announces a
    // change, expected as CM_WININICHANGE carrying the SPI code in WParam.
    ui::SystemParametersInfo(ui::SPI_SETNONCLIENTMETRICS, 0, &metrics, ui::SPIF_SENDCHANGE);
    const std::vector<Listener::Heard> expected{{CM_SYSCOLORCHANGE, 0, false},
                                                {CM_WININICHANGE, ui::SPI_SETNONCLIENTMETRICS, false}};
    // Both logs must match in content and order; the edit is the form's grandchild, so this shows
    // the change reaches nested controls too.
    EXPECT_EQ(Panel->Log, expected);
    EXPECT_EQ(Edit->Log, expected);
}

TEST(ApplicationMinimized, FollowsTheMainFormsWindow)
{
    TApplication application(nullptr);
    EXPECT_FALSE(application.GetMinimized());  // no main form
    TForm main(nullptr);
    TForm other(nullptr);
    application.SetMainForm(&main);
    EXPECT_FALSE(application.GetMinimized());  // no window yet
    main.Show();
    other.Show();
    // Minimising a form that is not the main form does not count.
    ui::ShowWindow(other.GetHandle(), ui::SW_MINIMIZE);
    EXPECT_FALSE(application.GetMinimized());
    ui::ShowWindow(main.GetHandle(), ui::SW_MINIMIZE);
    EXPECT_TRUE(application.GetMinimized());
    ui::ShowWindow(main.GetHandle(), ui::SW_RESTORE);
    EXPECT_FALSE(application.GetMinimized());
    // The forms are destroyed before the application, so the main form is cleared first to leave
    // the application no pointer to a destroyed form.
    application.SetMainForm(nullptr);
}

}  // namespace
}  // namespace ovrel::toolkit
