// Forms and showing, the application loop and its exception handling, message-only windows, building in code,
// and mouse enter/leave over windowed and windowless controls.
#include "ControlsTestSupport.h"
#include "platform/ui/SysTables.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Lists.h"
#include "toolkit/SysUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ovrel::toolkit {
namespace {

using testing::LoggedMessage;
using testing::MessageLog;
using testing::RecordedExceptions;

// A private message number above WM_USER for the tests' own windows.
inline constexpr std::uint32_t WM_TESTPING = ui::WM_USER + 7;

// Records every message; for WM_TESTPING, WParam 1 throws, any other WParam answers LParam + 1, so
// LParam 41 gives 42.
struct Receiver {
    std::vector<std::uint32_t> Messages;
    void Proc(TMessage& message)
    {
        Messages.push_back(message.Msg);
        if (message.Msg == WM_TESTPING) {
            if (message.WParam == 1)
                throw std::runtime_error("ping failed");
            message.Result = static_cast<std::intptr_t>(message.LParam) + 1;
        }
    }
};

TEST(AllocateHWnd, RunsTheMethodForSentAndPostedMessages)
{
    // Collects exceptions reported while no application handles them; the thrown ping is expected
    // to land here.
    RecordedExceptions exceptions;
    Receiver receiver;
    ui::HWND window = AllocateHWnd(TWndMethod(&receiver, &Receiver::Proc));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ui::SendMessage(window, WM_TESTPING, 0, 41), 42);

    // An exception in the method is reported, not thrown through the layer.
    EXPECT_EQ(ui::SendMessage(window, WM_TESTPING, 1, 0), 0);
    // The send returned 0 above, and the exception is expected here as exactly one report with its
    // message.
    ASSERT_EQ(exceptions.Messages().size(), 1u);
    EXPECT_EQ(exceptions.Messages()[0], "ping failed");

    receiver.Messages.clear();
    // A posted message only runs inside a message loop, so an application is made just to pump it.
    ui::PostMessage(window, WM_TESTPING, 0, 0);
    TApplication application(nullptr);
    application.ProcessMessages();
    EXPECT_EQ(receiver.Messages, (std::vector<std::uint32_t>{WM_TESTPING}));

    DeallocateHWnd(window);
    EXPECT_FALSE(ui::IsWindow(window));
    // Deallocating a null window is expected to do nothing and not fail.
    DeallocateHWnd(nullptr);
}

// Rethrows the pointer to read its message; with Rethrow set it then throws itself, standing for a
// handler that fails.
struct ExceptionSink {
    std::vector<std::string> Seen;
    bool Rethrow = false;
    void Handle(TObject*, std::exception_ptr exception)
    {
        try {
            std::rethrow_exception(exception);
        } catch (const std::exception& e) {
            Seen.emplace_back(e.what());
        }
        if (Rethrow)
            throw std::runtime_error("handler failed");
    }
};

TEST(Application, RoutesDispatchExceptionsToOnException)
{
    // Catches reports that do not go to OnException; its count is checked across the whole test.
    RecordedExceptions fallback;
    Receiver receiver;
    ui::HWND window = AllocateHWnd(TWndMethod(&receiver, &Receiver::Proc));
    {
        TApplication application(nullptr);
        ExceptionSink sink;
        application.OnException = TExceptionEvent(&sink, &ExceptionSink::Handle);
        ui::PostMessage(window, WM_TESTPING, 1, 0);
        application.ProcessMessages();
        EXPECT_EQ(sink.Seen, (std::vector<std::string>{"ping failed"}));
        // An empty fallback shows the exception went to OnException only.
        EXPECT_TRUE(fallback.Messages().empty());

        // A handler that fails itself does not lose the report.
        sink.Rethrow = true;
        ui::PostMessage(window, WM_TESTPING, 1, 0);
        application.ProcessMessages();
        // The sink still recorded the ping, and its own failure went to the fallback, so neither
        // report is lost.
        EXPECT_EQ(fallback.Messages(), (std::vector<std::string>{"handler failed"}));

        // Without OnException the report goes to the handler that was there before.
        application.OnException = TExceptionEvent();
        ui::PostMessage(window, WM_TESTPING, 1, 0);
        application.ProcessMessages();
        // The fallback now holds two reports: "handler failed" and this "ping failed".
        EXPECT_EQ(fallback.Messages().back(), "ping failed");
    }
    // The application is gone: the layer reports to the test's handler directly again.
    ui::SendMessage(window, WM_TESTPING, 1, 0);
    // Three reports in all: the handler's failure and two pings, the last sent with no application
    // present.
    EXPECT_EQ(fallback.Messages().size(), 3u);
    DeallocateHWnd(window);
}

TEST(Application, QuitMessageTerminatesTheLoop)
{
    TApplication application(nullptr);
    // The quit is queued before Run, so the loop takes it first and returns with the application
    // terminated.
    ui::PostQuitMessage(0);
    application.Run();
    EXPECT_TRUE(application.GetTerminated());
}

// Logs its name in Loaded, together with whether csLoading is still set at that moment.
class Tracked : public TWinControl {
public:
    Tracked(TComponent* owner, std::vector<std::string>& log) : TWinControl(owner), FLog(log) {}

protected:
    void Loaded() override
    {
        FLog.push_back(GetName() + (GetComponentState().Contains(csLoading) ? " loading" : " loaded"));
        TWinControl::Loaded();
    }

private:
    std::vector<std::string>& FLog;
};

TEST(FormBuilder, RunsLoadedAfterTheTreeIsBuilt)
{
    std::vector<std::string> log;
    TForm form(nullptr);
    {
        // While the builder lives the form and every control created on it are in the loading
        // state, so Loaded is held back.
        TFormBuilder builder(form);
        auto* panel = new Tracked(&form, log);
        panel->SetName("panel");
        panel->SetParent(&form);
        auto* inner = new Tracked(&form, log);
        inner->SetName("inner");
        inner->SetParent(panel);
        EXPECT_TRUE(form.GetComponentState().Contains(csLoading));
        EXPECT_TRUE(inner->GetComponentState().Contains(csLoading));
        EXPECT_TRUE(log.empty());
        // Add creates a control owned by the form and parented to the argument; it is a plain
        // TWinControl, so it adds nothing to the log.
        auto* added = builder.Add<TWinControl>(panel);
        EXPECT_EQ(added->GetParent(), panel);
        EXPECT_EQ(added->GetOwner(), &form);
        // Finish runs Loaded on the two Tracked controls; the second call adds nothing.
        builder.Finish();
        EXPECT_EQ(log.size(), 2u);
        builder.Finish();  // once only
        EXPECT_EQ(log.size(), 2u);
    }
    EXPECT_FALSE(form.GetComponentState().Contains(csLoading));
    // Destroying the builder after Finish ends the loading state without running Loaded again:
    // still two entries.
    ASSERT_EQ(log.size(), 2u);
}

// The form owns Child; Log records CM_SHOWINGCHANGED for both.
class FormTest : public ::testing::Test {
protected:
    FormTest()
    {
        Form->SetBounds(20, 20, 200, 150);
        Child->SetParent(Form.get());
        Child->SetBounds(0, 0, 100, 100);
        Log.Watch(Form.get(), "form");
        Log.Watch(Child, "child");
    }
    ~FormTest() override
    {
        // A test may release or reset the form; only a form that still exists is unwatched here.
        if (Form)
            Log.Forget(Form.get());
    }
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TWinControl* Child = new TWinControl(Form.get());
    MessageLog Log{{CM_SHOWINGCHANGED}};
};

TEST_F(FormTest, ShowingFollowsTheFormAndItsWindow)
{
    EXPECT_FALSE(Form->GetVisible());
    EXPECT_FALSE(Child->GetShowing());
    Form->Show();
    EXPECT_TRUE(Form->GetShowing());
    EXPECT_TRUE(Child->GetShowing());
    EXPECT_TRUE(ui::IsWindowVisible(Child->GetHandle()));
    // The form's change comes before its child's.
    EXPECT_EQ(Log.Entries, (std::vector<LoggedMessage>{{"form", CM_SHOWINGCHANGED}, {"child", CM_SHOWINGCHANGED}}));

    Log.Entries.clear();
    Child->SetVisible(false);
    EXPECT_FALSE(Child->GetShowing());
    EXPECT_FALSE(ui::IsWindowVisible(Child->GetHandle()));
    Form->Hide();
    Child->SetVisible(true);  // the form is hidden: nothing shows
    EXPECT_FALSE(Child->GetShowing());
    // One entry when the child is hidden, one when the form hides; making the child visible under
    // a hidden form sends nothing.
    EXPECT_EQ(Log.Entries, (std::vector<LoggedMessage>{{"child", CM_SHOWINGCHANGED}, {"form", CM_SHOWINGCHANGED}}));
}

TEST_F(FormTest, ASizeableFormReportsTheLeastSizeItsWindowKeepsTo)
{
    Form->Show();
    // A 10 by 10 request is expected to be raised to the system's least tracking size.
    Form->SetBounds(100, 100, 10, 10);
    ui::RECT window{};
    ui::GetWindowRect(Form->GetHandle(), &window);
    EXPECT_EQ(Form->GetWidth(), ui::GetSystemMetrics(ui::SM_CXMINTRACK));
    EXPECT_EQ(Form->GetHeight(), ui::GetSystemMetrics(ui::SM_CYMINTRACK));
    EXPECT_EQ(Form->GetWidth(), window.right - window.left) << "the form's size is its window's";
    EXPECT_LE(Form->GetClientWidth(), Form->GetWidth());
}

// Counts calls, checks the action offered is caHide, and replaces it with Action.
struct CloseChoice {
    TCloseAction Action = caHide;
    int Calls = 0;
    void Close(TObject*, TCloseAction& action)
    {
        ++Calls;
        EXPECT_EQ(action, caHide);
        action = Action;
    }
};

// Registered with FreeNotification, it sets Freed when opRemove arrives for any component but
// itself, which tells when the watched form is freed.
struct FreeWatch : public TComponent {
    using TComponent::TComponent;
    bool Freed = false;
    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        if (operation == opRemove && component != this)
            Freed = true;
    }
};

TEST_F(FormTest, CloseDoesWhatOnCloseChose)
{
    CloseChoice choice;
    Form->OnClose = TCloseEvent(&choice, &CloseChoice::Close);
    Form->Show();

    choice.Action = caNone;
    // Closing through the window message with caNone keeps the form visible and its window alive.
    ui::SendMessage(Form->GetHandle(), ui::WM_CLOSE, 0, 0);
    EXPECT_TRUE(Form->GetVisible());
    EXPECT_TRUE(ui::IsWindow(Form->GetHandle()));

    choice.Action = caHide;
    // Both close routes call OnClose, hence two calls.
    Form->Close();
    EXPECT_FALSE(Form->GetVisible());
    EXPECT_EQ(choice.Calls, 2);

    // caFree frees the form only after the handler returned, from the loop.
    Form->Show();
    FreeWatch watch(nullptr);
    Form->FreeNotification(&watch);
    choice.Action = caFree;
    // Both are forgotten before the loop frees the form, so the log keeps no watch on freed
    // controls.
    Log.Forget(Form.get());
    Log.Forget(Child);
    Form->Close();
    EXPECT_FALSE(watch.Freed);
    // The loop frees the form, so ownership is given up; keeping it would delete the form a second
    // time at teardown.
    TForm* form = Form.release();
    TApplication application(nullptr);
    // The free is expected to come from the loop, after Close has returned.
    application.ProcessMessages();
    EXPECT_TRUE(watch.Freed);
    (void)form;
}

TEST_F(FormTest, ClosingTheMainFormEndsTheApplication)
{
    TApplication application(nullptr);
    application.SetMainForm(Form.get());
    Form->Show();
    Form->Close();
    // Closing the main form terminates the application.
    EXPECT_TRUE(application.GetTerminated());
    Log.Forget(Form.get());
    Log.Forget(Child);
    Form.reset();
    // Freeing the main form is expected to clear the application's main form.
    EXPECT_EQ(application.GetMainForm(), nullptr);
}

TEST_F(FormTest, ClientSizeIsSetInsideTheFrame)
{
    Form->Show();
    Form->SetClientWidth(250);
    Form->SetClientHeight(120);
    EXPECT_EQ(Form->GetClientWidth(), 250);
    EXPECT_EQ(Form->GetClientHeight(), 120);
    // The outer size is at least the client size; the frame's own size is left unchecked.
    EXPECT_GE(Form->GetWidth(), 250);  // whatever frame the window has lies outside
    EXPECT_GE(Form->GetHeight(), 120);
    const ui::RECT client = Form->GetClientRect();
    EXPECT_EQ(client.right - client.left, 250);

    // The child's screen position is its place in the client area.
    const ui::POINT origin = Form->GetClientOrigin();
    // The child's client origin on screen, minus the form's client origin, gives back its Left and
    // Top.
    const ui::POINT child = Child->ClientToScreen({0, 0});
    EXPECT_EQ(child.x - origin.x, Child->GetLeft());
    EXPECT_EQ(child.y - origin.y, Child->GetTop());
}

TEST_F(FormTest, ScreenListsTheShownForms)
{
    Form->Show();
    TForm second(nullptr);
    second.Show();
    std::vector<TCustomForm*> forms;
    for (int i = 0; i < Screen()->GetFormCount(); ++i)
        forms.push_back(Screen()->GetForm(i));
    EXPECT_NE(std::find(forms.begin(), forms.end(), Form.get()), forms.end());
    EXPECT_NE(std::find(forms.begin(), forms.end(), &second), forms.end());
    // An index outside the list is expected to throw EListError.
    EXPECT_THROW((void)Screen()->GetForm(-1), EListError);
    EXPECT_GT(Screen()->GetWidth(), 0);
}

TEST(ScreenFonts, AreTheDesktopsFamiliesSortedAndReadOnce)
{
    TStrings* fonts = Screen()->GetFonts();
    ASSERT_NE(fonts, nullptr);
    // Expects the fonts installed for the tests to be listed.
    EXPECT_GE(fonts->IndexOf("DejaVu Sans"), 0);  // the test fonts
    // Strictly rising CompareText order means sorted with no case-insensitive duplicates.
    for (int i = 1; i < fonts->GetCount(); ++i)
        EXPECT_LT(CompareText(fonts->GetString(i - 1), fonts->GetString(i)), 0) << fonts->GetString(i);
    // The same list object on a second call means the fonts are read once and kept.
    EXPECT_EQ(Screen()->GetFonts(), fonts);
}

// form (windowed) with a windowless control on it and a windowed child holding another windowless one.
class MouseTest : public FormTest {
protected:
    // The form now spans 300 by 200; Graphic sits at 150,10 on it and Inner at 10,10 on Child,
    // which covers 0,0 to 100,100, so 250,150 is plain form.
    MouseTest()
    {
        Form->SetBounds(0, 0, 300, 200);
        Graphic->SetParent(Form.get());
        Graphic->SetBounds(150, 10, 40, 40);
        Inner->SetParent(Child);
        Inner->SetBounds(10, 10, 20, 20);
        Form->Show();
        Enter.Watch(Form.get(), "form");
        Enter.Watch(Child, "child");
        Enter.Watch(Graphic, "graphic");
        Enter.Watch(Inner, "inner");
    }
    // Looks again for the control under a point far off every form, so no control of this form
    // stays as the mouse control after the test.
    ~MouseTest() override { CheckMouseControl({-1000, -1000}); }
    // Screen point for client coordinates of c.
    ui::POINT At(TControl* c, int x, int y) const { return c->ClientToScreen({x, y}); }

    // Plain TControl instances are windowless; both are owned by the form and freed with it.
    TControl* Graphic = new TControl(Form.get());
    TControl* Inner = new TControl(Form.get());
    MessageLog Enter{{CM_MOUSEENTER, CM_MOUSELEAVE}};
};

TEST_F(MouseTest, EnterAndLeaveFollowTheControlUnderThePointer)
{
    TApplication application(nullptr);
    // Each move is posted and pumped alone, so every hover change completes before the next move.
    auto moveTo = [&](ui::POINT screen) {
        ui::PostMouseInput(ui::WM_MOUSEMOVE, screen);
        application.ProcessMessages();
    };
    moveTo(At(Graphic, 5, 5));
    EXPECT_EQ(GetMouseControl(), Graphic);
    moveTo(At(Graphic, 6, 6));  // no change: nothing sent
    // From Graphic to Inner: a leave for Graphic and an enter for Inner, with nothing sent for the
    // form or Child in between.
    moveTo(At(Inner, 5, 5));
    // Off Inner but still on Child, so Child gets its enter here.
    moveTo(At(Child, 50, 50));  // onto the windowless control's windowed parent
    // At 250,150 the point is outside Child and Graphic, so Child leaves and the form enters.
    moveTo(At(Form.get(), 250, 150));
    EXPECT_EQ(Enter.Entries, (std::vector<LoggedMessage>{{"graphic", CM_MOUSEENTER},
                                                         {"graphic", CM_MOUSELEAVE},
                                                         {"inner", CM_MOUSEENTER},
                                                         {"inner", CM_MOUSELEAVE},
                                                         {"child", CM_MOUSEENTER},
                                                         {"child", CM_MOUSELEAVE},
                                                         {"form", CM_MOUSEENTER}}));

    // Leaving the program's windows is a leave too, found by the idle-time check.
    Enter.Entries.clear();
    ui::PostMouseLeftApplication();
    application.ProcessMessages();
    // The idle check, given the last point over the form, is what sends the form's leave and
    // clears the mouse control.
    CheckMouseControl(At(Form.get(), 250, 150));
    EXPECT_EQ(Enter.Entries, (std::vector<LoggedMessage>{{"form", CM_MOUSELEAVE}}));
    EXPECT_EQ(GetMouseControl(), nullptr);
}

TEST_F(MouseTest, FreeingTheControlUnderThePointerForgetsIt)
{
    TApplication application(nullptr);
    ui::PostMouseInput(ui::WM_MOUSEMOVE, At(Inner, 5, 5));
    application.ProcessMessages();
    ASSERT_EQ(GetMouseControl(), Inner);
    Enter.Forget(Inner);
    // Deleting the control under the pointer is expected to clear the mouse control at once.
    delete Inner;
    EXPECT_EQ(GetMouseControl(), nullptr);
    Enter.Entries.clear();
    ui::PostMouseInput(ui::WM_MOUSEMOVE, At(Child, 50, 50));
    application.ProcessMessages();
    // Only Child's enter follows: the freed control gets no leave.
    EXPECT_EQ(Enter.Entries, (std::vector<LoggedMessage>{{"child", CM_MOUSEENTER}}));
}

}  // namespace
}  // namespace ovrel::toolkit

namespace ovrel::toolkit {
namespace {

// The hook records CM_APPKEYDOWN with its key code and CM_APPSYSCOMMAND with the command of the
// wrapped message, sets handled from Handle, and, when Unhook is set, removes itself during the
// call.
struct KeyWatch {
    std::vector<std::string> Seen;
    bool Handle = false;
    TApplication* Unhook = nullptr;
    void Hook(TMessage& message, bool& handled)
    {
        if (message.Msg == CM_APPKEYDOWN)
            Seen.push_back("app " + std::to_string(message.WParam));
        if (message.Msg == CM_APPSYSCOMMAND)
            Seen.push_back("sys " +
                           std::to_string(reinterpret_cast<TMessage*>(message.LParam)->WParam & ui::SC_COMMANDMASK));
        if (Unhook != nullptr)
            Unhook->UnhookMainWindow(TWindowHook(this, &KeyWatch::Hook));
        handled = Handle;
    }
    void ShortCut(TMessage& message, bool& handled)
    {
        Seen.push_back("shortcut " + std::to_string(message.WParam));
        // Only 'S' (83) is taken as a shortcut.
        handled = message.WParam == 'S';
    }
    // OnKeyDown of the focused control: records every key that gets this far.
    void KeyDown(TObject*, std::uint16_t& key, TShiftState) { Seen.push_back("control " + std::to_string(key)); }
};

class KeyRouteTest : public ::testing::Test {
protected:
    KeyRouteTest()
    {
        Form->SetBounds(0, 0, 200, 100);
        Edit->SetParent(Form.get());
        Edit->SetBounds(10, 10, 50, 20);
        Edit->OnKeyDown = TKeyEvent(&Watch, &KeyWatch::KeyDown);
        Form->Show();
        Edit->SetFocus();
        Application.HookMainWindow(TWindowHook(&Watch, &KeyWatch::Hook));
    }
    void Press(std::uint16_t key)
    {
        // Only the key down is posted; the routing under test happens on it.
        ui::PostKeyInput(ui::WM_KEYDOWN, key);
        Application.ProcessMessages();
    }

    // Declared before the application, so it outlives the application holding the hook to it.
    KeyWatch Watch;
    TApplication Application{nullptr};
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TWinControl* Edit = new TWinControl(Form.get());
};

TEST_F(KeyRouteTest, ShortcutsThenHooksThenTheFocusedControl)
{
    Form->OnShortCut = TShortCutEvent(&Watch, &KeyWatch::ShortCut);
    Press('A');
    Press('S');  // the form's shortcut: nobody else sees it
    Watch.Handle = true;
    Press('B');  // a hook used it: the control does not see it
    // A (65) passes shortcut, hook and control; S (83) stops at the shortcut; B (66) stops at the
    // hook because Handle is now true.
    EXPECT_EQ(Watch.Seen, (std::vector<std::string>{"shortcut 65", "app 65", "control 65", "shortcut 83", "shortcut 66",
                                                    "app 66"}));
}

TEST_F(KeyRouteTest, KeyMenuGoesToTheHooksFirst)
{
    Watch.Handle = true;
    // Sent straight to the window; the hook is expected to see it first, and Handle true keeps the
    // default from running.
    ui::SendMessage(Form->GetHandle(), ui::WM_SYSCOMMAND, ui::SC_KEYMENU, 'f');
    EXPECT_EQ(Watch.Seen, (std::vector<std::string>{"sys " + std::to_string(ui::SC_KEYMENU)}));
}

TEST_F(KeyRouteTest, AHookMayUnhookItselfWhileCalled)
{
    Watch.Unhook = &Application;
    Press('A');
    Press('B');
    // The hook still sees A, on the call that removes it, and the control still gets A; B reaches
    // only the control.
    EXPECT_EQ(Watch.Seen, (std::vector<std::string>{"app 65", "control 65", "control 66"}));
}

}  // namespace
}  // namespace ovrel::toolkit

namespace ovrel::toolkit {
namespace {

// Answers a posted message by ending the modal loop of a form, noting what it saw then.
struct ModalEnder {
    TCustomForm* Form = nullptr;
    TModalResult Result = mrOk;
    ui::HWND Other = nullptr;
    // Starts true so a ping that never runs cannot pass the check for a disabled other window.
    bool OtherEnabledDuring = true;
    bool ShownDuring = false;
    // Ignores all but the ping; samples the other window and the form, then sets the result that
    // ends the modal loop.
    void Proc(TMessage& message)
    {
        if (message.Msg != WM_TESTPING)
            return;
        OtherEnabledDuring = ui::IsWindowEnabled(Other) != ui::FALSE;
        ShownDuring = Form->GetShowing();
        Form->SetModalResult(Result);
    }
};

TEST(ModalForm, RunsUntilAResultAndDisablesTheOtherForms)
{
    TApplication application(nullptr);
    TForm main(nullptr);
    main.Show();
    TForm dialog(nullptr);
    ModalEnder ender{&dialog, mrYes, main.GetHandle()};
    ui::HWND window = AllocateHWnd(TWndMethod(&ender, &ModalEnder::Proc));
    // Posted before ShowModal, so the ping is handled inside the modal loop.
    ui::PostMessage(window, WM_TESTPING, 0, 0);

    EXPECT_EQ(dialog.ShowModal(), mrYes);
    EXPECT_FALSE(ender.OtherEnabledDuring);
    EXPECT_TRUE(ender.ShownDuring);
    // Afterwards the main form is enabled again, and the dialog is hidden and no longer modal.
    EXPECT_TRUE(ui::IsWindowEnabled(main.GetHandle()));
    EXPECT_FALSE(dialog.GetVisible());
    EXPECT_FALSE(dialog.GetModal());

    dialog.Show();
    // ShowModal on a form that is already visible throws EInvalidOperation.
    EXPECT_THROW(dialog.ShowModal(), EInvalidOperation);
    DeallocateHWnd(window);
}

// Notes, when pinged inside a modal loop, which window is active and which one a click on the form would reach.
struct ModalTopWatch {
    TCustomForm* Form = nullptr;
    ui::HWND Active = nullptr;
    ui::HWND Under = nullptr;
    void Proc(TMessage& message)
    {
        if (message.Msg != WM_TESTPING)
            return;
        Active = ui::GetActiveWindow();
        // Half the outer size as a client point: for 200 by 100 that is client 100,50, turned into
        // a screen point over the dialog.
        ui::POINT middle{Form->GetWidth() / 2, Form->GetHeight() / 2};
        ui::ClientToScreen(Form->GetHandle(), &middle);
        Under = ui::WindowFromPoint(middle);
        Form->SetModalResult(mrOk);
    }
};

TEST(ModalForm, ShownAgainItIsActiveAndAboveTheFormThatOpenedIt)
{
    TApplication application(nullptr);
    TForm main(nullptr);
    main.SetBounds(0, 0, 400, 300);
    main.Show();
    TForm dialog(nullptr);
    dialog.SetBounds(50, 50, 200, 100);
    ModalTopWatch watch{&dialog};
    ui::HWND window = AllocateHWnd(TWndMethod(&watch, &ModalTopWatch::Proc));
    // Two runs: the second checks that a dialog shown again still comes out active and on top.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        ui::SetActiveWindow(main.GetHandle());  // the opener is active and on top when the dialog opens
        ui::PostMessage(window, WM_TESTPING, 0, 0);
        EXPECT_EQ(dialog.ShowModal(), mrOk);
        EXPECT_EQ(watch.Active, dialog.GetHandle());
        EXPECT_EQ(watch.Under, dialog.GetHandle()) << "a click reaches the dialog, not the disabled opener";
    }
    DeallocateHWnd(window);
}

// Each modal service notes which window held the mouse when it was asked.
struct CaptureAtModal final : ui::IPrompter, ui::IFileDialogs, ui::IColorDialogs {
    // Starts at a non-null marker so a service that never runs cannot pass the nullptr check.
    ui::HWND Seen = reinterpret_cast<ui::HWND>(1);  // not asked
    int MessageBox(const std::string&, const std::string&, ui::UINT) override
    {
        Seen = ui::GetCapture();
        return ui::IDOK;
    }
    std::optional<std::string> Run(const ui::FileDialogRequest&) override
    {
        Seen = ui::GetCapture();
        return std::nullopt;
    }
    std::optional<ui::COLORREF> PickColor(ui::COLORREF) override
    {
        Seen = ui::GetCapture();
        return std::nullopt;
    }
};

// Counts each WMCancelMode, then runs the base handling.
template <class Base> class CancelWatch : public Base {
public:
    using Base::Base;
    int Cancels = 0;

protected:
    void WMCancelMode(TMessage& message) override
    {
        ++Cancels;
        Base::WMCancelMode(message);
    }
};

TEST(ModalStart, TheControlHoldingTheMouseLetsGoBeforeAnythingModalRuns)
{
    TApplication application(nullptr);
    CaptureAtModal modal;
    // Each scoped service puts modal in place for the test's scope, so the dialogs below call it
    // instead of showing anything.
    ui::ScopedService<ui::IPrompter> prompter(ui::SetPrompter, modal);
    ui::ScopedService<ui::IFileDialogs> files(ui::SetFileDialogs, modal);
    ui::ScopedService<ui::IColorDialogs> colours(ui::SetColorDialogs, modal);
    TForm main(nullptr);
    main.SetBounds(0, 0, 200, 150);
    auto* windowed = new CancelWatch<TCustomControl>(&main);
    windowed->SetParent(&main);
    auto* windowless = new CancelWatch<TGraphicControl>(&main);
    windowless->SetParent(&main);
    windowless->SetBounds(100, 10, 20, 20);
    main.Show();

    TForm dialog(nullptr);
    // Samples the capture from inside the modal loop, so the ShowModal row is checked the same way
    // as the services.
    struct Ender {
        TForm* Dialog;
        CaptureAtModal* Modal;
        void Proc(TMessage& message)
        {
            if (message.Msg != WM_TESTPING)
                return;
            Modal->Seen = ui::GetCapture();
            Dialog->SetModalResult(mrOk);
        }
    } ender{&dialog, &modal};
    ui::HWND window = AllocateHWnd(TWndMethod(&ender, &Ender::Proc));

    struct Row {
        const char* name;
        std::function<void()> run;
    };
    const Row rows[] = {
        {"ShowModal",
         [&] {
             ui::PostMessage(window, WM_TESTPING, 0, 0);
             dialog.ShowModal();
         }},
        {"ShowMessage", [] { ShowMessage("note"); }},
        {"ConfirmYesNo", [] { ConfirmYesNo("sure?"); }},
        {"ShowError", [] { ShowError("failed"); }},
        {"OpenDialog", [] { TOpenDialog(nullptr).Execute(); }},
        {"ColorDialog", [] { TColorDialog(nullptr).Execute(); }},
    };
    // Every modal way is tried with a windowed and then a windowless control holding the mouse.
    for (TControl* holder : std::initializer_list<TControl*>{windowed, windowless}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (holder == windowed ? " windowed" : " windowless"));
            windowed->Cancels = windowless->Cancels = 0;
            // The marker is reset so a row whose service does not run fails the nullptr check.
            modal.Seen = reinterpret_cast<ui::HWND>(1);
            holder->SetMouseCapture(true);
            // The capture really is taken before the row runs.
            ASSERT_NE(ui::GetCapture(), nullptr);
            row.run();
            EXPECT_EQ(modal.Seen, nullptr);
            // Exactly one cancel, sent to the control that held the mouse.
            EXPECT_EQ(holder == windowed ? windowed->Cancels : windowless->Cancels, 1);
            EXPECT_FALSE(holder->GetMouseCapture());
        }
    }
    DeallocateHWnd(window);
}

TEST(ModalForm, ClosingCancelsUnlessOnCloseRefuses)
{
    TApplication application(nullptr);
    TForm dialog(nullptr);
    dialog.Show();
    // Show then Hide gives the dialog a window, so the close message can be posted to it before
    // the loop runs.
    dialog.Hide();  // made, so the close can be posted before the loop runs
    ui::PostMessage(dialog.GetHandle(), ui::WM_CLOSE, 0, 0);
    // A close handled inside the modal loop ends it with mrCancel.
    EXPECT_EQ(dialog.ShowModal(), mrCancel);

    CloseChoice refuse;
    refuse.Action = caNone;
    dialog.OnClose = TCloseEvent(&refuse, &CloseChoice::Close);
    ModalEnder ender{&dialog, mrOk, dialog.GetHandle()};
    ui::HWND window = AllocateHWnd(TWndMethod(&ender, &ModalEnder::Proc));
    ui::PostMessage(dialog.GetHandle(), ui::WM_CLOSE, 0, 0);
    ui::PostMessage(window, WM_TESTPING, 0, 0);
    // Refused by OnClose, the close leaves the loop running until the ping sets mrOk.
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(refuse.Calls, 1);
    DeallocateHWnd(window);
}

}  // namespace
}  // namespace ovrel::toolkit
