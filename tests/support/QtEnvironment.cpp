// One QApplication for the whole executable, made before the first test and kept to the end.
#include "platform/ui/Window.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "ovrel_tests";
        static char* argv[] = {name, nullptr};
        FApp = std::make_unique<QApplication>(argc, argv);
        // The window layer's bridge to Qt comes with the first window, and with it the screens the system
        // tables report. Made here, it is in place before any test saves those tables (one that saved them
        // before would put them back without it, for every test after it).
        namespace ui = ovrel::ui;
        ui::DestroyWindow(ui::CreateWindowEx(0, "", "", 0, 0, 0, 0, 0, ui::HWND_MESSAGE));
    }
    void TearDown() override { FApp.reset(); }
    // Reached without TearDown only when a test ends the process with exit(), as the program ends when its
    // display goes away: the application then stays, as main's own does, with every window still on it.
    ~QtEnvironment() override { (void)FApp.release(); }

private:
    std::unique_ptr<QApplication> FApp;
};

[[maybe_unused]] const auto* const Registered = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
