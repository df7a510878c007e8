// Mouse input through the queue: presses, clicks and the implicit capture of windowless controls, the wheel,
// and the context menu.
#include "ControlsTestSupport.h"

#include "toolkit/Menus.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovrel::toolkit {
namespace {

// Logs mouse down, move and up with the button's number and client coordinates, and each Click.
class Pad : public TControl {
public:
    Pad(TComponent* owner, std::vector<std::string>& log) : TControl(owner), FLog(log) {}

protected:
    void MouseDown(TMouseButton button, TShiftState, int x, int y) override
    {
        FLog.push_back("down " + std::to_string(button) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void MouseMove(TShiftState, int x, int y) override
    {
        FLog.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void MouseUp(TMouseButton button, TShiftState, int x, int y) override
    {
        FLog.push_back("up " + std::to_string(button) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void Click() override { FLog.push_back("click"); }

private:
    std::vector<std::string>& FLog;
};

// Calls the base Popup, then records the point it was given.
class RecordingMenu : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    std::vector<ui::POINT> Shown;
    void Popup(int x, int y) override
    {
        TPopupMenu::Popup(x, y);
        Shown.push_back({x, y});
    }
};

class InputTest : public ::testing::Test {
protected:
    InputTest()
    {
        // The pointer where a fresh process has it, with no shape set, and no input left over: a move an
        // earlier test left on its way would reach this form, which stands where that test's form stood, and
        // the shape that test set would not be set again on this form's window.
        ui::SetCursorPos(0, 0);
        ui::SetCursor(nullptr);
        ui::ProcessQtEvents();
        ui::ClearMessageQueue();
        test::ReleaseHeldInput();
        Form->SetBounds(0, 0, 300, 200);
        Target->SetParent(Form.get());
        // Target covers client 50,50 to 90,90 of the form.
        Target->SetBounds(50, 50, 40, 40);
        Form->Show();
    }
    ui::POINT At(int x, int y) const { return Target->ClientToScreen({x, y}); }
    // Posts one mouse message at a screen point and pumps the loop to deliver it.
    void Post(ui::UINT msg, ui::POINT screen, ui::UINT modifiers = 0, int wheel = 0)
    {
        ui::PostMouseInput(msg, screen, modifiers, wheel);
        Application.ProcessMessages();
    }

    std::vector<std::string> Log;
    TApplication Application{nullptr};
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    Pad* Target = new Pad(Form.get(), Log);
};

TEST_F(InputTest, PressAndReleaseInsideIsAClick)
{
    Post(ui::WM_LBUTTONDOWN, At(5, 6));
    // The press gives the windowless control the capture; the release clears it.
    EXPECT_EQ(GetCaptureControl(), Target);
    Post(ui::WM_LBUTTONUP, At(7, 8));
    EXPECT_EQ(GetCaptureControl(), nullptr);
    // Button 0 is the left one; the click is logged before the up.
    EXPECT_EQ(Log, (std::vector<std::string>{"down 0 5,6", "click", "up 0 7,8"}));
}

TEST_F(InputTest, TheControlKeepsTheMouseUntilReleaseAndNoClickOutside)
{
    Post(ui::WM_LBUTTONDOWN, At(5, 5));
    // Point 100,90 in the control's own coordinates lies outside its 40 by 40, yet the move still
    // goes to it.
    Post(ui::WM_MOUSEMOVE, At(100, 90));  // outside the control, still its own
    Post(ui::WM_LBUTTONUP, At(100, 90));
    // Released outside the control, so no click.
    EXPECT_EQ(Log, (std::vector<std::string>{"down 0 5,5", "move 100,90", "up 0 100,90"}));

    // After the release the form has the mouse again.
    Log.clear();
    Post(ui::WM_MOUSEMOVE, At(100, 90));
    // With the capture gone the same point reaches the form, not Target, so the log stays empty.
    EXPECT_TRUE(Log.empty());
}

TEST_F(InputTest, RightButtonsDoNotClick)
{
    Post(ui::WM_RBUTTONDOWN, At(5, 5));
    Post(ui::WM_RBUTTONUP, At(5, 5));
    EXPECT_EQ(Log, (std::vector<std::string>{"down 1 5,5", "up 1 5,5"}));
}

struct WheelSink {
    int Delta = 0;
    bool Ctrl = false;
    bool Handle = true;
    // Adds up the deltas, notes whether Ctrl was down, and sets handled from Handle.
    void Wheel(TObject*, TShiftState shift, int delta, ui::POINT, bool& handled)
    {
        Delta += delta;
        Ctrl = shift.Contains(ssCtrl);
        handled = Handle;
    }
};

TEST_F(InputTest, WheelReachesTheWindowUnderThePointerWithItsShiftState)
{
    WheelSink sink;
    Form->OnMouseWheel = TMouseWheelEvent(&sink, &WheelSink::Wheel);
    // One wheel notch of -120 with Ctrl held, over the form's client area.
    Post(ui::WM_MOUSEWHEEL, Form->ClientToScreen({10, 10}), ui::MOD_CONTROL, -120);
    EXPECT_EQ(sink.Delta, -120);
    EXPECT_TRUE(sink.Ctrl);
}

TEST_F(InputTest, ContextMenuPopsUpTheMenuOfTheControlUnderThePointer)
{
    RecordingMenu menu(nullptr);
    Target->SetPopupMenu(&menu);
    const ui::POINT screen = At(10, 10);
    // The screen point is packed into LParam as in a real context-menu message.
    Form->Perform(ui::WM_CONTEXTMENU, reinterpret_cast<std::uintptr_t>(Form->GetHandle()),
                  static_cast<std::intptr_t>(ui::MAKELPARAM(screen.x, screen.y)));
    ASSERT_EQ(menu.Shown.size(), 1u);
    EXPECT_EQ(menu.Shown[0].x, screen.x);
    EXPECT_EQ(menu.Shown[0].y, screen.y);
    // The menu of the control under the point is shown at that point, with Target as its popup
    // component.
    EXPECT_EQ(menu.GetPopupComponent(), Target);

    // A menu that does not pop up by itself is left alone.
    menu.SetAutoPopup(false);
    Form->Perform(ui::WM_CONTEXTMENU, reinterpret_cast<std::uintptr_t>(Form->GetHandle()),
                  static_cast<std::intptr_t>(ui::MAKELPARAM(screen.x, screen.y)));
    EXPECT_EQ(menu.Shown.size(), 1u);
}

TEST_F(InputTest, CursorComesFromTheControlUnderThePointerUnlessTheScreenOverrides)
{
    // Clears the cursor first, so only what WM_SETCURSOR sets is read back.
    auto setCursor = [this] {
        ui::SetCursor(nullptr);
        ui::SendMessage(Form->GetHandle(), ui::WM_SETCURSOR, reinterpret_cast<ui::WPARAM>(Form->GetHandle()),
                        ui::MAKELPARAM(static_cast<int>(ui::HTCLIENT), static_cast<int>(ui::WM_MOUSEMOVE)));
        return ui::GetCursor();
    };
    Form->SetCursor(crSizeWE);
    Target->SetCursor(crHandPoint);
    Mouse()->SetCursorPos(At(5, 5));
    EXPECT_EQ(Mouse()->GetCursorPos().x, At(5, 5).x);
    // Over Target its own cursor applies; over the bare form the form's.
    EXPECT_EQ(setCursor(), ui::LoadCursor(nullptr, ui::IDC_HAND));
    Mouse()->SetCursorPos(Form->ClientToScreen({5, 5}));
    EXPECT_EQ(setCursor(), ui::LoadCursor(nullptr, ui::IDC_SIZEWE));

    Screen()->SetCursor(crHourGlass);
    // A screen cursor other than crDefault overrides every control's; crDefault hands the choice
    // back.
    EXPECT_EQ(setCursor(), ui::LoadCursor(nullptr, ui::IDC_WAIT));
    Screen()->SetCursor(crDefault);
    EXPECT_EQ(setCursor(), ui::LoadCursor(nullptr, ui::IDC_SIZEWE));
}

TEST_F(InputTest, TheSplitCursorShowsAsTheDesktopsSplitter)
{
    Target->SetCursor(crHSplit);
    Post(ui::WM_MOUSEMOVE, At(3, 4));  // somewhere the pointer was not: a move that goes nowhere is none
    Post(ui::WM_MOUSEMOVE, At(4, 5));
    // Both the cursor handle and the form's Qt widget shape must be the splitter.
    EXPECT_EQ(ui::GetCursor(), Screen()->GetCursors(crHSplit));
    EXPECT_EQ(ui::GetWindowWidget(Form->GetHandle())->cursor().shape(), Qt::SplitHCursor);
}

TEST(ScreenCursors, StandardRegisteredAndUnknownIdentifiers)
{
    EXPECT_EQ(Screen()->GetCursors(crIBeam), ui::LoadCursor(nullptr, ui::IDC_IBEAM));
    EXPECT_EQ(Screen()->GetCursors(crNone), nullptr);
    // An unknown identifier falls back to the arrow, while crNone gives no cursor.
    EXPECT_EQ(Screen()->GetCursors(4711), ui::LoadCursor(nullptr, ui::IDC_ARROW));
    const ui::HCURSOR own = ui::LoadCursor(nullptr, ui::IDC_HELP);
    Screen()->SetCursors(100, own);
    EXPECT_EQ(Screen()->GetCursors(100), own);
    Screen()->SetCursors(100, nullptr);
    // Setting a registered identifier to nullptr falls back to the arrow.
    EXPECT_EQ(Screen()->GetCursors(100), ui::LoadCursor(nullptr, ui::IDC_ARROW));
}

TEST_F(InputTest, FreedMenuIsForgotten)
{
    auto menu = std::make_unique<RecordingMenu>(nullptr);
    Target->SetPopupMenu(menu.get());
    menu.reset();
    // Destroying the menu is expected to clear Target's reference to it.
    EXPECT_EQ(Target->GetPopupMenu(), nullptr);
}

}  // namespace
}  // namespace ovrel::toolkit
