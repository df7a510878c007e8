// The window layer under a real X server (QT_QPA_PLATFORM=xcb, run by with-xvfb.sh; the shared Qt environment
// keeps the platform it is given), where an activation that the layer did not ask for (a window manager's, or
// the answer to an earlier request arriving late) reaches it through Qt. Without a window manager the X server's
// own focus stands in for one.
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace ovrel::ui {
namespace {

// Runs Qt's events and our queue until the condition holds, looking again every 10 ms; false after about 20 s.
bool Await(const std::function<bool()>& done)
{
    for (int i = 0; i < 2000; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QCoreApplication::processEvents();
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        if (done())
            return true;
    }
    return false;
}

LRESULT Plain(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(window, message, wParam, lParam);
}

// A framed form with an edit in it, owned by owner when given.
HWND Form(RECT bounds, HWND owner)
{
    CreateWindowInfo info;
    info.Style = WS_OVERLAPPEDWINDOW;
    info.X = bounds.left;
    info.Y = bounds.top;
    info.Width = bounds.right - bounds.left;
    info.Height = bounds.bottom - bounds.top;
    info.Parent = owner;
    info.WindowProc = Plain;
    return CreateWindowEx(info);
}

HWND Edit(HWND form)
{
    CreateWindowInfo info;
    info.ClassName = "EDIT";
    info.Style = WS_CHILD | WS_VISIBLE;
    info.X = 10;
    info.Y = 10;
    info.Width = 120;
    info.Height = 24;
    info.Parent = form;
    info.Widget = new QLineEdit;
    info.WindowProc = Plain;
    return CreateWindowEx(info);
}

// Counts the activations of one window that reach Qt.
class ActivationCounter : public QObject {
public:
    explicit ActivationCounter(QWidget* watched) { watched->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate)
            ++Count;
        return false;
    }
};

// A dialog shows over its owner, which is disabled meanwhile (a modal dialog); then the owner is activated behind
// the layer's back. Following that activation into the disabled owner left the layer's focus there, and a
// program whose owner then activates its modal dialog again answered every late activation with another,
// without end. The owner takes no focus, and the dialog gets the activation back.
TEST(DesktopActivation, ADisabledOwnerTakesNoFocusAndItsDialogIsActivatedAgain)
{
    HWND owner = Form(RECT{0, 0, 400, 300}, nullptr);
    HWND ownerEdit = Edit(owner);
    ShowWindow(owner, SW_SHOW);
    SetFocus(ownerEdit);
    ASSERT_TRUE(Await([owner] { return QGuiApplication::focusWindow() == GetWindowWidget(owner)->windowHandle(); }));

    HWND dialog = Form(RECT{100, 100, 350, 250}, owner);
    HWND dialogEdit = Edit(dialog);
    EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOW);
    SetFocus(dialogEdit);
    ASSERT_TRUE(Await([dialog] { return QGuiApplication::focusWindow() == GetWindowWidget(dialog)->windowHandle(); }));

    ActivationCounter ownerActivations(GetWindowWidget(owner));
    GetWindowWidget(owner)->activateWindow();
    ASSERT_TRUE(Await([&] { return ownerActivations.Count > 0; })) << "the owner was never activated";
    EXPECT_EQ(GetFocus(), dialogEdit);
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_TRUE(Await([dialog] { return QGuiApplication::focusWindow() == GetWindowWidget(dialog)->windowHandle(); }))
        << "the dialog was not activated again";
    EXPECT_EQ(GetFocus(), dialogEdit);

    DestroyWindow(dialog);
    DestroyWindow(owner);
}

}  // namespace
}  // namespace ovrel::ui
