/*
 * Runs the program's model through start-up and shut-down. Initialize loads the configuration,
 * keeping the load result in FConfigLoad, registers the exit command and hooks the localiser's
 * help file changes. Start sets the application's title and help file, reports a refused
 * configuration and calls OnUpdateCaption. Finish saves the configuration unless FConfigLoad says
 * the file was refused. Help file changes from the localiser are passed to whichever application
 * object is current.
 */
#include "app/Model.h"

#include "app/Config.h"
#include "app/Localizer.h"
#include "app/Paths.h"
#include "platform/ui/Window.h"
#include "toolkit/Dialogs.h"
#include "toolkit/SysUtils.h"

#include <exception>

namespace ovrel::app {

std::string DefaultHelpFile() { return toolkit::ChangeFileExt(ExecutableFileName(), ".chm"); }

namespace {

// Prefers the Vek application and falls back to the toolkit's, which must then exist.
toolkit::TApplication& CurrentApplication()
{
    if (TVekApplication* application = VekApplication(); application != nullptr)
        return *application;
    return *toolkit::Application();
}

}  // namespace

TEXIFOvrelModel::TEXIFOvrelModel() = default;

// The localiser's handler is cleared only while it still points at this model.
TEXIFOvrelModel::~TEXIFOvrelModel()
{
    if (TVekLocalizer* localizer = GetLocalizer();
        localizer != nullptr && localizer->OnHelpFileChanged.GetObject() == this)
        localizer->OnHelpFileChanged = {};
}

void TEXIFOvrelModel::Initialize(bool&, TVekStartCommand&)
{
    FConfigLoad = LoadConfig(UsedConfigFile());
    RegisterCommand(std::make_unique<TCmExit>());
    if (TVekLocalizer* localizer = GetLocalizer(); localizer != nullptr) {
        if (localizer->GetHelpFile().empty())
            localizer->SetHelpFile(DefaultHelpFile());
        localizer->OnHelpFileChanged = toolkit::TNotifyEvent(this, &TEXIFOvrelModel::HelpFileChanged);
    }
}

void TEXIFOvrelModel::HelpFileChanged(toolkit::TObject* sender)
{
    // A sender that is not a localiser is ignored.
    if (auto* localizer = dynamic_cast<TVekLocalizer*>(sender); localizer != nullptr)
        CurrentApplication().SetHelpFile(localizer->GetHelpFile());
}

void TEXIFOvrelModel::Start()
{
    toolkit::TApplication& application = CurrentApplication();
    application.SetTitle(ApplicationTitle);
    const TVekLocalizer* localizer = GetLocalizer();
    application.SetHelpFile(localizer != nullptr && !localizer->GetHelpFile().empty() ? localizer->GetHelpFile()
                                                                                      : DefaultHelpFile());
    // Told once the language is applied, before the main window shows.
    if (const std::string refused = ConfigRefusedText(FConfigLoad, UsedConfigFile()); !refused.empty())
        toolkit::ShowError(refused);
    if (OnUpdateCaption)
        OnUpdateCaption(this);
}

// Example: with ConfigFile empty and no usable configuration folder, ConfigFileName is empty, and
// so is the result.
std::string TEXIFOvrelModel::UsedConfigFile() const { return ConfigFile.empty() ? ConfigFileName() : ConfigFile; }

void TEXIFOvrelModel::Finish()
{
    // A file the program could not read is the user's to mend or remove: the defaults never replace it.
    if (FConfigLoad == TConfigLoad::clTooLarge || FConfigLoad == TConfigLoad::clDamaged)
        return;
    try {
        SaveConfig(UsedConfigFile());
    } catch (...) {
        ui::ReportException(std::current_exception());
    }
}

void TEXIFOvrelModel::LanguageChanged() { LocalizeCatalogue(); }

}  // namespace ovrel::app
