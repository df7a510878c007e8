#include "app/SelfCheck.h"
#include "app/StartUp.h"
#include "platform/ui/Window.h"

#include <QApplication>

#include <csignal>
#include <exception>
#include <iostream>
#include <string_view>

int main(int argc, char* argv[])
{
    // A display that goes away is a write to a closed socket: the X library must see the error and Qt end the
    // program by its exit, not the signal end it first.
    std::signal(SIGPIPE, SIG_IGN);
    QApplication qtApplication(argc, argv);
    ovrel::app::InstallDesktopServices();  // before anything else: every later step may use a service
    ovrel::app::ApplyUserLocale();
    if (argc > 1 && std::string_view(argv[1]) == "--self-check")
        return ovrel::app::RunSelfCheck(std::cout);
    // An error out of the model's start is shown and ends the program, which has shut down in order on the way
    // out; let through, it would abort.
    try {
        return ovrel::app::RunStartUp();
    } catch (...) {
        ovrel::ui::ReportException(std::current_exception());
    }
    return 1;
}
