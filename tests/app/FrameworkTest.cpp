/*
 * Tests the application framework: command registration on the model, actions built from commands,
 * the exit command, help lookup and its error messages, the start-up sequence, desktop services,
 * and forms following the language. Command and model doubles append to a shared Log, and their
 * destructors log too, so the tests check both the order of calls and when objects are freed.
 * FrameworkApp builds a TVekApplication whose localiser factory throws, so those tests run without
 * a localiser. Languages writes an English and a German language file into a temporary folder for
 * each test and puts the built-in texts back afterwards.
 */
#include "app/Framework.h"

#include "AppTestSupport.h"
#include "app/Config.h"
#include "app/Localizer.h"
#include "app/Model.h"
#include "app/StartUp.h"
#include "app/VekForm.h"
#include "platform/imaging/Image.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Services.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace ovrel::app;
using ovrel::toolkit::TObject;

using Log = std::vector<std::string>;

// Command double: Execute appends "run <tag>" and the destructor "~<tag>" to a log it does not
// own, so the log must outlive it; IsEnabled returns the flag given at construction.
class CountingCommand : public TVekCommand {
public:
    CountingCommand(std::int32_t id, Log* log, std::string tag, bool enabled = true)
        : TVekCommand(id, "Count"), FLog(log), FTag(std::move(tag)), FEnabled(enabled)
    {}
    ~CountingCommand() override { FLog->push_back("~" + FTag); }
    bool IsEnabled(TObject*) override { return FEnabled; }
    void Execute(TObject*) override { FLog->push_back("run " + FTag); }

private:
    Log* FLog;
    std::string FTag;
    bool FEnabled;
};

// Registering id 1 a second time frees the first command at once ("~a") and keeps the count at 2.
// The replacement is then found at index 1.
TEST(CommandRegistry, SameIdReplacesAndDestroysUnknownIdDoesNothing)
{
    Log log;
    TVekModel model;
    model.RegisterCommand(std::make_unique<CountingCommand>(1, &log, "a"));
    model.RegisterCommand(std::make_unique<CountingCommand>(2, &log, "b"));
    model.RegisterCommand(std::make_unique<CountingCommand>(1, &log, "c"));
    EXPECT_EQ(log, Log{"~a"});
    EXPECT_EQ(model.GetCommandCount(), 2);
    EXPECT_EQ(model.IndexOfCommand(1), 1);
    EXPECT_EQ(model.IndexOfCommand(7), -1);
    EXPECT_EQ(model.FindCommand(7), nullptr);

    model.Execute(model.FindCommand(1), nullptr);
    // A start command with an id nobody registered does nothing, so the log gains only "run c".
    model.ExecuteStart(TVekStartCommand{7, nullptr});
    EXPECT_EQ(log, (Log{"~a", "run c"}));
}

class FrameworkApp : public ::testing::Test {
protected:
    // The localiser factory always throws; the tests expect InitializeModel to absorb that and
    // leave GetLocalizer() null.
    void Init(std::function<std::unique_ptr<TVekModel>()> make)
    {
        FApplication.InitializeModel(
            std::move(make), []() -> std::unique_ptr<TVekLocalizer> { throw std::runtime_error("no languages"); });
    }
    Log FLog;  // outlives the application, which frees the model and its commands
    // Declared after FLog, so it is destroyed first; the commands' destructors still have a log to
    // write to.
    TVekApplication FApplication{nullptr};
};

TEST_F(FrameworkApp, ActionsRunTheirCommandAndFollowItsEnabledState)
{
    Log& log = FLog;
    Init([&log] {
        auto model = std::make_unique<TVekModel>();
        model->RegisterCommand(std::make_unique<CountingCommand>(5, &log, "on"));
        model->RegisterCommand(std::make_unique<CountingCommand>(6, &log, "off", false));
        return model;
    });
    ASSERT_EQ(GetLocalizer(), nullptr);  // a failing localiser leaves the program without one

    // An unknown id still yields an action, but it has no command, handles no target and Execute
    // returns false.
    TVekCommandAction* unknown = Model()->CreateAction(99, nullptr);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->GetCommand(), nullptr);
    EXPECT_FALSE(unknown->HandlesTarget(nullptr));
    EXPECT_FALSE(unknown->Execute());

    TVekCommandAction* on = Model()->CreateAction(5, nullptr);
    EXPECT_EQ(on->GetName(), "Count");
    EXPECT_EQ(on->GetActionList(), FApplication.GetActionList());
    EXPECT_TRUE(on->Execute());
    // The second action for command 5 gets an empty name, so two components never share the name
    // "Count".
    TVekCommandAction* second = Model()->CreateAction(5, nullptr);  // no clash of component names
    EXPECT_TRUE(second->GetName().empty());

    // Command 6 is disabled: Execute returns false without running it, and the action shows as
    // disabled. The log therefore holds only "run on".
    TVekCommandAction* off = Model()->CreateAction(6, nullptr);
    EXPECT_FALSE(off->Execute());
    EXPECT_FALSE(off->GetEnabled());
    EXPECT_EQ(log, Log{"run on"});
}

TEST_F(FrameworkApp, ExitClosesTheMainFormThenTerminates)
{
    Init([] {
        auto model = std::make_unique<TVekModel>();
        model->RegisterCommand(std::make_unique<TCmExit>());
        return model;
    });
    // Counts OnClose calls, so the test can see that the exit command closes the main form exactly
    // once and also marks the application terminated.
    struct Closer : TObject {
        int closed = 0;
        void Close(TObject*, ovrel::toolkit::TCloseAction&) { ++closed; }
    } closer;
    TVekForm* form = nullptr;
    // The first form created becomes the application's main form.
    FApplication.CreateForm(form);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(FApplication.GetMainForm(), form);
    form->OnClose = ovrel::toolkit::TCloseEvent(&closer, &Closer::Close);

    Model()->Execute(Model()->FindCommand(TCmExit::CommandId), nullptr);
    EXPECT_EQ(closer.closed, 1);
    EXPECT_TRUE(FApplication.GetTerminated());
}

// The help service that the desktop would be: records, and may refuse.
class RefusingHelp final : public ovrel::ui::IHelp {
public:
    // Records each file asked for, then returns false as if the desktop could not open it.
    bool Show(const std::string& helpFile, ovrel::ui::UINT, std::uintptr_t) override
    {
        Shown.push_back(helpFile);
        return false;
    }
    std::vector<std::string> Shown;
};

TEST_F(FrameworkApp, HelpGoesToHtmlHelpForChmNamesInAnyCaseWithTheFileThatShowsIt)
{
    namespace ui = ovrel::ui;
    Init(nullptr);
    ovrel::app::test::TTempFolder folder;
    const std::string page = folder.WriteText("Program.html", "<html></html>");
    const std::string chm = folder.WriteText("other.chm", "");
    const std::string text = folder.WriteText("guide.txt", "");
    ui::RecordingHelp help;
    ui::ScopedService<ui::IHelp> scoped(ui::SetHelp, help);
    FApplication.SetHelpFile(folder.File("Program.CHM"));  // shown by its HTML page
    // Program.CHM does not exist, but Program.html beside it does, so the page is sent with
    // HH_HELP_CONTEXT and 42 as data; the upper-case extension still counts as .chm.
    FApplication.ShowHelp(42);
    FApplication.ShowHelp(0, chm);  // no page of that name: the file itself
    // A file that is not .chm goes to HELP_INDEX when the context is 0, and to HELP_CONTEXT with
    // the number otherwise (7 below).
    FApplication.ShowHelp(0, text);
    FApplication.ShowHelp(7, text);
    ASSERT_EQ(help.Requests.size(), 4U);
    EXPECT_EQ(help.Requests[0].HelpFile, page);
    EXPECT_EQ(help.Requests[0].Command, ui::HH_HELP_CONTEXT);
    EXPECT_EQ(help.Requests[0].Data, 42U);
    EXPECT_EQ(help.Requests[1].HelpFile, chm);
    EXPECT_EQ(help.Requests[1].Command, ui::HH_DISPLAY_TOPIC);
    EXPECT_EQ(help.Requests[2].HelpFile, text);
    EXPECT_EQ(help.Requests[2].Command, ui::HELP_INDEX);
    EXPECT_EQ(help.Requests[3].Command, ui::HELP_CONTEXT);
    EXPECT_EQ(help.Requests[3].Data, 7U);
}

TEST_F(FrameworkApp, HelpThatIsMissingOrRefusedIsReportedInAMessage)
{
    namespace ui = ovrel::ui;
    Init(nullptr);
    ovrel::app::test::TTempFolder folder;
    ui::ScriptedPrompter prompter;
    ui::ScopedService<ui::IPrompter> guard(ui::SetPrompter, prompter);
    RefusingHelp help;
    ui::ScopedService<ui::IHelp> scoped(ui::SetHelp, help);

    FApplication.SetHelpFile(folder.File("Program.chm"));
    // Neither Program.html nor Program.chm exists. The help service is not called, and one
    // hand-icon message lists every path that was tried.
    FApplication.ShowHelp(0);
    EXPECT_TRUE(help.Shown.empty());
    ASSERT_EQ(prompter.Questions.size(), 1U);
    // Every place looked in is named, the HTML page first.
    const std::string& missing = prompter.Questions[0].Text;
    EXPECT_EQ(missing.rfind("No help file was found. Looked for:\n" + folder.File("Program.html") + "\n", 0), 0U)
        << missing;
    EXPECT_NE(missing.find(folder.File("Program.chm")), std::string::npos) << missing;
    EXPECT_EQ(prompter.Questions[0].Flags & ui::MB_ICONHAND, ui::MB_ICONHAND);

    // Once the page exists it reaches the service, which refuses it; that produces a second
    // message naming the page.
    const std::string page = folder.WriteText("Program.html", "<html></html>");
    FApplication.ShowHelp(0);
    EXPECT_EQ(help.Shown, std::vector<std::string>{page});
    ASSERT_EQ(prompter.Questions.size(), 2U);
    EXPECT_EQ(prompter.Questions[1].Text, "The desktop could not open the help file:\n" + page);
}

// Records the stages; clears Interactive and asks for a start command.
class BatchModel : public TVekModel {
public:
    explicit BatchModel(Log* log) : FLog(log) {}
    // Registers command 3, clears interactive and names 3 as the start command, so RunStartUp runs
    // it without forms or a message loop.
    void Initialize(bool& interactive, TVekStartCommand& startCommand) override
    {
        FLog->push_back("initialize");
        RegisterCommand(std::make_unique<CountingCommand>(3, FLog, "start"));
        interactive = false;
        startCommand.CommandId = 3;
    }
    void Start() override { FLog->push_back("start"); }
    void Finish() override { FLog->push_back("finish"); }

private:
    Log* FLog;
};

TEST(StartUp, ANonInteractiveModelRunsItsStartCommandWithoutFormsOrLoop)
{
    Log log;
    TStartUpOptions options;
    options.MakeModel = [&log] { return std::make_unique<BatchModel>(&log); };
    // The folder does not exist, so the localiser finds no languages.
    options.MakeLocalizer = [] { return std::make_unique<TVekLocalizer>(std::string("/nonexistent-ovrel-languages")); };
    options.OnReady = [&log](TVekApplication& application) {
        EXPECT_EQ(ovrel::toolkit::Application(), &application);
        EXPECT_EQ(application.GetMainForm(), nullptr);
        EXPECT_FALSE(application.GetShowHint());
        log.push_back("ready");
    };
    EXPECT_EQ(RunStartUp(options), 0);
    // The order traced: Initialize, OnReady, the start command, Finish, and last the command freed
    // along with the model. After the run the global application, model and localiser are all null
    // again.
    EXPECT_EQ(log, (Log{"initialize", "ready", "run start", "finish", "~start"}));
    EXPECT_EQ(VekApplication(), nullptr);
    EXPECT_EQ(Model(), nullptr);
    EXPECT_EQ(GetLocalizer(), nullptr);
}

// Rethrows each reported exception_ptr to collect its message. Only std::exception is caught; any
// other type leaves Catch.
struct ErrorCatcher : TObject {
    std::vector<std::string> errors;
    void Catch(TObject*, std::exception_ptr error)
    {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            errors.emplace_back(e.what());
        }
    }
};

TEST(StartUp, ShutDownWithoutLocaliserReportsAFailedSaveAndStillEnds)
{
    ErrorCatcher catcher;
    TStartUpOptions options;
    options.MakeModel = [] {
        auto model = std::make_unique<TEXIFOvrelModel>();
        // The folder under /proc cannot be created, so saving the configuration on exit fails.
        model->ConfigFile = "/proc/ovrel-no-such-folder/exif-ovrel.cfg";
        return model;
    };
    options.MakeLocalizer = []() -> std::unique_ptr<TVekLocalizer> { throw std::runtime_error("broken"); };
    // The main form is not shown. OnReady still finds a main window, unregistered because there is
    // no localiser, and hints are on.
    options.ShowMainForm = false;
    options.OnReady = [&catcher](TVekApplication& application) {
        ASSERT_NE(application.GetMainForm(), nullptr);  // the stand-in main window
        EXPECT_FALSE(dynamic_cast<TVekForm*>(application.GetMainForm())->GetRegistered());
        EXPECT_TRUE(application.GetShowHint());
        // Installed before File > Exit, so the failed save arrives here; the test expects exactly
        // one error and RunStartUp still returning 0.
        application.OnException = ovrel::toolkit::TExceptionEvent(&catcher, &ErrorCatcher::Catch);
        Model()->Execute(Model()->FindCommand(TCmExit::CommandId), nullptr);  // File > Exit
    };
    EXPECT_EQ(RunStartUp(options), 0);
    EXPECT_EQ(catcher.errors.size(), 1U);
    EXPECT_EQ(VekApplication(), nullptr);
}

TEST(StartUp, DesktopServicesReachTheImageLayerAndReportErrorsInABox)
{
    namespace ui = ovrel::ui;
    namespace imaging = ovrel::imaging;
    ui::ScriptedPrompter prompter;
    ui::ScopedService<ui::IPrompter> guard(ui::SetPrompter, prompter);
    ui::IExceptionHandler* before = &ui::ExceptionHandler();
    // With no resolver, .bmp has no content type; that gives a baseline to compare against after
    // installing.
    imaging::SetContentTypeResolver(nullptr);
    ASSERT_EQ(imaging::ContentTypeOfExtension(".bmp"), "");  // not in the image layer's own table

    InstallDesktopServices();
    const std::string bmp = imaging::ContentTypeOfExtension(".bmp");
    ui::ExceptionHandler().Report(std::make_exception_ptr(std::runtime_error("disk full")));
    // The previous handler and resolver are put back before the checks, so a failing check cannot
    // leave the desktop services installed.
    ui::SetExceptionHandler(before);
    imaging::SetContentTypeResolver(nullptr);

    EXPECT_EQ(bmp, ui::DesktopContentType(".bmp"));
    EXPECT_NE(bmp, "");
    ASSERT_EQ(prompter.Questions.size(), 1U);
    EXPECT_EQ(prompter.Questions[0].Text, "disk full");
}

// A language folder with English and German, for the forms' registration.
class Languages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One folder per test and process: CTest runs the tests of this fixture at the same time.
        FFolder =
            std::filesystem::temp_directory_path() / ("ovrel-framework-languages-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left by an earlier run with the same process id and test name.
        std::filesystem::remove_all(FFolder);
        std::filesystem::create_directories(FFolder);
        std::ofstream(FFolder / "English.ini")
            << "[Language]\nLangId=1033\nLanguage=English\n[Common]\n160=Not Defined\n";
        // Only German names its own help file, Hilfe.chm; the start test relies on this.
        std::ofstream(FFolder / "German.ini")
            << "[Language]\nLangId=1031\nLanguage=Deutsch\nHelpFile=Hilfe.chm\n[Common]\n160=Nicht definiert\n";
    }
    void TearDown() override
    {
        std::filesystem::remove_all(FFolder);
        ovrel::app::test::UseBuiltInTexts();  // a test that switched to German left the catalogue's texts so
    }
    std::filesystem::path FFolder;
};

class CountingForm : public TVekForm {
public:
    CountingForm(ovrel::toolkit::TComponent* owner, int* count) : TVekForm(owner), FCount(count) {}
    // Counts each time the localiser asks the form to relocalise.
    void Localize() override { ++*FCount; }

private:
    int* FCount;
};

TEST_F(Languages, FormsRegisterWhenMadeAndUnregisterWhenFreed)
{
    TVekLocalizer localizer(FFolder.string());
    SetLocalizer(&localizer);
    localizer.SetLanguage(1033);
    int count = 0;
    // The form registers with the localiser as it is made, but Localize is held back until
    // Constructed runs, so the count goes 0, then 1, then 2 after the switch to German.
    auto* form = new CountingForm(nullptr, &count);
    EXPECT_TRUE(form->GetRegistered());
    EXPECT_EQ(count, 0);  // held until the form is whole
    form->Constructed();
    EXPECT_EQ(count, 1);
    localizer.SetLanguage(1031);
    EXPECT_EQ(count, 2);
    delete form;
    localizer.SetLanguage(1033);  // a freed form is not called (the sanitizers watch)
    EXPECT_EQ(count, 2);
    // Cleared before the local localiser goes out of scope, so the global never points at a
    // destroyed object.
    SetLocalizer(nullptr);
}

TEST_F(Languages, StartKeepsTheLanguagesOwnHelpFileElseTheProgramsDefault)
{
    ovrel::toolkit::TApplication* previous = ovrel::toolkit::Application();
    // The test expects this local application not to replace the global toolkit application
    // (checked at the end).
    TVekApplication application(nullptr);
    const std::string config = (FFolder / "test.cfg").string();
    application.InitializeModel(
        [&config] {
            auto model = std::make_unique<TEXIFOvrelModel>();
            model->ConfigFile = config;
            return model;
        },
        [this] { return std::make_unique<TVekLocalizer>(FFolder.string()); });
    TVekLocalizer* localizer = GetLocalizer();
    ASSERT_NE(localizer, nullptr);
    // With no language chosen yet, the localiser reports the program's default help file.
    EXPECT_EQ(localizer->GetHelpFile(), DefaultHelpFile());  // before any language

    // Start copies the title and the current language's help file into the application.
    Model()->Start();
    EXPECT_EQ(application.GetTitle(), ApplicationTitle);
    EXPECT_EQ(application.GetHelpFile(), DefaultHelpFile());

    localizer->SetLanguage(1031);
    EXPECT_EQ(NotDefinedText(), "Nicht definiert");  // the model's LanguageChanged ran
    // German names Hilfe.chm, so this second Start takes that file in place of the default.
    Model()->Start();
    EXPECT_NE(application.GetHelpFile().find("Hilfe.chm"), std::string::npos);
    EXPECT_EQ(ovrel::toolkit::Application(), previous);
    ResetConfig();
}

}  // namespace
