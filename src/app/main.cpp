#include "app/SelfCheck.h"
#include "app/StartUp.h"

#include <QApplication>

#include <iostream>
#include <string_view>

int main(int argc, char* argv[])
{
    QApplication qtApplication(argc, argv);
    ovrel::app::InstallDesktopServices();  // before anything else: every later step may use a service
    ovrel::app::ApplyUserLocale();
    if (argc > 1 && std::string_view(argv[1]) == "--self-check")
        return ovrel::app::RunSelfCheck(std::cout);
    return ovrel::app::RunStartUp();
}
