#include "app/StartUp.h"

#include "app/DateTimeEdit.h"
#include "app/EditProperties.h"
#include "app/Localizer.h"
#include "app/MainForm.h"
#include "app/Model.h"
#include "app/Preferences.h"
#include "core/PropertyCatalog.h"
#include "platform/imaging/Image.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/Window.h"
#include "themes/ThemeRuntime.h"
#include "toolbars/Hooks.h"
#include "toolkit/SysUtils.h"

#include <exception>
#include <memory>

namespace ovrel::app {

void InstallDesktopServices()
{
    ui::InstallDesktopExceptionHandler();
    imaging::SetContentTypeResolver(&ui::DesktopContentType);
}

void ApplyUserLocale() { toolkit::FormatSettings() = toolkit::LocaleFormatSettings(); }

namespace {

// Localises the plain dialogs that exist when the language changes.
class TDialogLocalizer : public toolkit::TObject {
public:
    void LocalizeDialogs(toolkit::TObject*)
    {
        if (TDateTimeEdit* dialog = FindForm<TDateTimeEdit>(); dialog != nullptr)
            dialog->LocalizeDialog();
        if (TEditProperties* dialog = FindForm<TEditProperties>(); dialog != nullptr)
            dialog->LocalizeDialog();
    }
};

// The shut-down order, kept however RunStartUp is left: by its return, or by an exception out of the model's
// start, a form or the loop. Forms go before the localiser and the themes, the hooks with the themes, the model
// with the application; nothing of the run is left for the end of the process.
class TShutDown {
public:
    TShutDown() = default;
    TShutDown(const TShutDown&) = delete;
    TShutDown& operator=(const TShutDown&) = delete;
    ~TShutDown()
    {
        try {
            Run();
        } catch (...) {
            ui::ReportException(std::current_exception());
        }
    }

    TVekApplication* Application = nullptr;
    std::unique_ptr<themes::TThemeRuntime> Themes;
    TDialogLocalizer Dialogs;
    TVekLocalizer* DialogsHeardFrom = nullptr;  // the localiser that tells Dialogs of a change

private:
    void Run()
    {
        if (DialogsHeardFrom != nullptr && GetLocalizer() == DialogsHeardFrom)
            DialogsHeardFrom->OnLocalizeDialogs = {};
        if (Application != nullptr && toolkit::Application() == Application)
            Application->FreeFormsAndLocalizer();
        toolbars::ShutDownHookRegistry();
        Themes.reset();
        toolkit::SetApplication(new toolkit::TApplication(nullptr));  // frees ours, and the model with it
    }
};

}  // namespace

int RunStartUp(const TStartUpOptions& options)
{
    TShutDown shutDown;
    auto* application = new TVekApplication(nullptr);
    toolkit::SetApplication(application);  // frees the default application object
    shutDown.Application = application;
    TVekApplication::ModelFactory makeModel = options.MakeModel;
    if (!makeModel)
        makeModel = [] { return std::make_unique<TEXIFOvrelModel>(); };
    TVekApplication::LocalizerFactory makeLocalizer = options.MakeLocalizer;
    if (!makeLocalizer)
        makeLocalizer = [] { return std::make_unique<TVekLocalizer>(); };
    (void)core::ImageInfoFormat();  // the one formatter, made on first use
    application->InitializeModel(makeModel, makeLocalizer);
    // Before the first form: every themed control registers with it.
    shutDown.Themes = std::make_unique<themes::TThemeRuntime>();

    TEXIFOvrelMainForm* mainForm = nullptr;
    TEXIFOvrelPreferencesForm* preferences = nullptr;
    TDateTimeEdit* dateTimeEdit = nullptr;
    TEditProperties* editProperties = nullptr;
    application->CreateForm(mainForm);
    application->CreateForm(preferences);
    application->CreateForm(dateTimeEdit);
    if (dateTimeEdit != nullptr)
        dateTimeEdit->LocalizeDialog();
    application->CreateForm(editProperties);
    if (editProperties != nullptr) {
        editProperties->SetDateTimeEdit(dateTimeEdit);
        editProperties->LocalizeDialog();
    }
    // The two plain dialogs hear a language change from the localiser, before the registered forms do.
    shutDown.DialogsHeardFrom = GetLocalizer();
    if (shutDown.DialogsHeardFrom != nullptr)
        shutDown.DialogsHeardFrom->OnLocalizeDialogs =
            toolkit::TNotifyEvent(&shutDown.Dialogs, &TDialogLocalizer::LocalizeDialogs);

    if (options.OnReady)
        options.OnReady(*application);
    application->SetShowMainForm(options.ShowMainForm);
    application->RunModel();
    return 0;
}

}  // namespace ovrel::app
