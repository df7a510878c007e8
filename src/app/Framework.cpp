/*
 * Runs the program through fixed stages. InitializeModel builds the global model and localiser,
 * and the model's Initialize may turn interactivity off or set a start command. RunModel then
 * calls Start, shows the main form, runs the start command, runs the message loop and calls Done.
 * Commands sit in the model's registry by id. A TVekCommandAction looks its command up once, when
 * it is made, and sends every run back through the model. The application pointer and the model
 * are process-wide, and only the destructor of the application that registered first clears them.
 */
#include "app/Framework.h"

#include "app/AppResources.h"
#include "app/Localizer.h"
#include "app/Paths.h"
#include "app/VekForm.h"
#include "platform/ui/Lifetime.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Services.h"
#include "toolkit/Dialogs.h"
#include "toolkit/SysUtils.h"

namespace ovrel::app {

using toolkit::TComponent;
using toolkit::TCustomForm;
using toolkit::TObject;

namespace {

// Only the first TVekApplication constructed is stored here; later ones leave it unchanged.
TVekApplication* gVekApplication = nullptr;
// Owned by the application's lifetime, see ~TVekApplication; a process ending otherwise leaves it alone.
std::unique_ptr<TVekModel>& OwnedModel()
{
    static ui::NeverDestroyed<std::unique_ptr<TVekModel>> model;
    return *model;
}

}  // namespace

TVekApplication* VekApplication() noexcept { return gVekApplication; }
TVekModel* Model() noexcept { return OwnedModel().get(); }

bool IsHtmlHelpFile(const std::string& fileName)
{
    return toolkit::SameText(toolkit::ExtractFileExt(fileName), ".chm");
}

// ---- TVekCommand ------------------------------------------------------------------------------------------

TVekCommand::TVekCommand(std::int32_t id, std::string name) : FId(id), FName(std::move(name)) {}
TVekCommand::~TVekCommand() = default;
TObject* TVekCommand::CreateUndo(TObject*) { return nullptr; }
bool TVekCommand::IsEnabled(TObject*) { return true; }

TCmExit::TCmExit() : TVekCommand(CommandId, "Exit") {}

void TCmExit::Execute(TObject*)
{
    toolkit::TApplication* application = VekApplication();
    if (application == nullptr)
        application = toolkit::Application();
    // Closing the main form runs its close handler, which stores the layout.
    if (TCustomForm* mainForm = application->GetMainForm(); mainForm != nullptr)
        mainForm->Close();
    application->Terminate();
}

TVekFunctionCommand::TVekFunctionCommand(std::int32_t id, std::string name, std::function<void()> body)
    : TVekCommand(id, std::move(name)), FBody(std::move(body))
{}

void TVekFunctionCommand::Execute(TObject*)
{
    // An empty function makes the command do nothing instead of throwing std::bad_function_call.
    if (FBody)
        FBody();
}

// ---- TVekModel --------------------------------------------------------------------------------------------

TVekModel::TVekModel() = default;
TVekModel::~TVekModel() = default;
void TVekModel::Initialize(bool&, TVekStartCommand&) {}
void TVekModel::Finish() {}
void TVekModel::Start() {}
void TVekModel::BeforeExecute(TVekCommand*, TObject*) {}
void TVekModel::LanguageChanged() {}

void TVekModel::RegisterCommand(std::unique_ptr<TVekCommand> command)
{
    if (command == nullptr)
        return;
    // The old command with this id is erased and the new one is appended at the end, not put in
    // the old slot, so the indices of later commands drop by one.
    if (const int index = IndexOfCommand(command->GetId()); index >= 0)
        FCommands.erase(FCommands.begin() + index);
    FCommands.push_back(std::move(command));
}

int TVekModel::IndexOfCommand(std::int32_t id) const
{
    for (int i = GetCommandCount() - 1; i >= 0; --i)
        if (FCommands[static_cast<std::size_t>(i)]->GetId() == id)
            return i;
    return -1;
}

TVekCommand* TVekModel::FindCommand(std::int32_t id) const
{
    const int index = IndexOfCommand(id);
    return index < 0 ? nullptr : FCommands[static_cast<std::size_t>(index)].get();
}

void TVekModel::Execute(TVekCommand* command, TObject* parameter)
{
    if (command == nullptr)
        return;
    // The hook runs before each command sent through the model, including commands from actions
    // and the start command.
    BeforeExecute(command, parameter);
    command->Execute(parameter);
}

void TVekModel::ExecuteStart(const TVekStartCommand& startCommand)
{
    // An id that was never registered gives a null command, which Execute ignores.
    Execute(FindCommand(startCommand.CommandId), startCommand.Parameter.get());
}

TVekCommandAction* TVekModel::CreateAction(std::int32_t commandId, TObject* parameter)
{
    TVekApplication* application = VekApplication();
    if (application == nullptr)
        return nullptr;
    return new TVekCommandAction(application->GetActionList(), parameter, commandId);
}

// ---- TVekCommandAction ------------------------------------------------------------------------------------

TVekCommandAction::TVekCommandAction(toolkit::TCustomActionList* actionList, TObject* parameter, std::int32_t commandId)
    : TCustomAction(actionList), FParameter(parameter)
{
    SetActionList(actionList);
    // The command is bound only here, so a command registered after the action is made is never
    // picked up.
    if (TVekModel* model = Model(); model != nullptr)
        FCommand = model->FindCommand(commandId);
    // A second action for the same command keeps no name: names are unique among the list's components.
    if (FCommand != nullptr && (actionList == nullptr || actionList->FindComponent(FCommand->GetName()) == nullptr))
        SetName(FCommand->GetName());
}

void TVekCommandAction::ExecuteTarget(TObject*)
{
    // Going through the model, not calling the command directly, lets BeforeExecute run first.
    if (TVekModel* model = Model(); model != nullptr)
        model->Execute(FCommand, FParameter);
}

bool TVekCommandAction::HandlesTarget(TObject*) { return FCommand != nullptr; }

void TVekCommandAction::UpdateTarget(TObject*)
{
    if (FCommand != nullptr)
        SetEnabled(FCommand->IsEnabled(FParameter));
}

bool TVekCommandAction::Execute()
{
    // The command is the target: without a target source the base finds nothing to execute.
    if (TCustomAction::Execute())
        return true;
    // A true result means handled; a suspended or disabled action, or one with no command, runs
    // nothing and reports false.
    if (FCommand == nullptr || IsSuspended() || !GetEnabled())
        return false;
    ExecuteTarget(nullptr);
    return true;
}

bool TVekCommandAction::Update()
{
    if (TCustomAction::Update())
        return true;
    if (FCommand == nullptr)
        return false;
    UpdateTarget(nullptr);
    return true;
}

// ---- TVekApplication --------------------------------------------------------------------------------------

TVekApplication::TVekApplication(TComponent* owner)
    : TApplication(owner), FActionList(new toolkit::TCustomActionList(this))
{
    if (gVekApplication == nullptr)
        gVekApplication = this;
    ApplyProgramIcon();
}

TVekApplication::~TVekApplication()
{
    FStartCommand.Parameter.reset();
    FreeFormsAndLocalizer();
    // Only the application that registered itself frees the model, so destroying any other
    // TVekApplication leaves the run's model in place.
    if (gVekApplication == this) {
        gVekApplication = nullptr;
        OwnedModel().reset();
    }
}

void TVekApplication::FreeFormsAndLocalizer()
{
    // Forms unregister from the localiser while they are freed, so they go first.
    for (int i = GetComponentCount() - 1; i >= 0; --i) {
        // Freeing one form can free other components too, which can drop the count to i or below;
        // those indices are skipped.
        if (i >= GetComponentCount())
            continue;
        if (auto* form = dynamic_cast<TCustomForm*>(GetComponent(i)); form != nullptr) {
            if (GetMainForm() == form)
                SetMainForm(nullptr);
            delete form;
        }
    }
    FLocalizer.reset();  // clears the global localiser itself
}

void TVekApplication::InitializeModel(const ModelFactory& makeModel, const LocalizerFactory& makeLocalizer)
{
    Initialize();
    try {
        // With no factory the base model is used, and all its hooks do nothing.
        OwnedModel() = makeModel ? makeModel() : std::make_unique<TVekModel>();
    } catch (...) {
        OwnedModel().reset();
        throw;
    }
    FLocalizer.reset();
    if (makeLocalizer) {
        try {
            FLocalizer = makeLocalizer();
        } catch (...) {
            FLocalizer.reset();  // the program goes on without localisation
        }
    }
    // The pointer is set even when it is null, so GetLocalizedStrings then returns the empty
    // table.
    SetLocalizer(FLocalizer.get());
    // Starts as true so the model's Initialize can clear it; the result also drives SetShowHint
    // and RunModel.
    FInteractive = true;
    try {
        OwnedModel()->Initialize(FInteractive, FStartCommand);
    } catch (...) {
        OwnedModel().reset();
        throw;
    }
    if (TVekLocalizer* localizer = GetLocalizer(); localizer != nullptr)
        localizer->AddLocalizeHandler(toolkit::TMethodEvent(OwnedModel().get(), &TVekModel::LanguageChanged));
    SetShowHint(FInteractive);
}

void TVekApplication::RunModel()
{
    TVekModel* model = Model();
    // Example, a non-interactive run with start command 7: Start, the form and the loop are
    // skipped, command 7 runs, then Done.
    if (FInteractive && model != nullptr)
        model->Start();
    // After Start: the caption and the first read come from there, so showing earlier would read twice.
    if (FInteractive && FShowMainForm && GetMainForm() != nullptr && !GetTerminated())
        GetMainForm()->Show();
    if (FStartCommand.CommandId != 0 && model != nullptr)
        model->ExecuteStart(FStartCommand);
    if (FInteractive && !GetTerminated())
        Run();
    // Done runs on both paths, either after the loop returns or straight away when there is no
    // loop.
    Done();
}

void TVekApplication::Done()
{
    if (TVekModel* model = Model(); model != nullptr)
        model->Finish();
    HelpCommand(ui::HELP_QUIT, 0);
}

TCustomForm* TVekApplication::CreateForm(const std::function<TCustomForm*(TComponent*)>& make)
{
    // Non-interactive runs make no forms, so callers must allow for a null result.
    if (!FInteractive || !make)
        return nullptr;
    TCustomForm* form = TApplication::CreateForm(make);
    if (auto* vekForm = dynamic_cast<TVekForm*>(form); vekForm != nullptr)
        vekForm->Constructed();
    return form;
}

void TVekApplication::ShowHelp(int context, const std::string& helpFile)
{
    const std::string name = helpFile.empty() ? GetHelpFile() : helpFile;
    const std::string file = FindHelpFile(name);
    const TVekLocalizedStrings& common = GetLocalizedStrings("Common");
    if (file.empty()) {
        // These texts come from the Common table with English defaults, so the message still shows
        // without a localiser.
        std::string text = GetString(common, 1280, "No help file was found. Looked for:");
        for (const std::string& candidate : HelpFileCandidates(name, DataFolders()))
            text += "\n" + candidate;
        toolkit::ShowError(text);
        return;
    }
    // Context 0 asks for the topic or the index, with data 0. Any other value is sent as the data:
    // context 42 in a .chm name gives HH_HELP_CONTEXT with 42.
    const auto data = static_cast<std::uintptr_t>(context);
    bool shown = false;
    // The kind of help follows the requested name, not the path that FindHelpFile resolved.
    if (IsHtmlHelpFile(name))
        shown =
            ui::Help().Show(file, context != 0 ? ui::HH_HELP_CONTEXT : ui::HH_DISPLAY_TOPIC, context != 0 ? data : 0);
    else
        shown = ui::Help().Show(file, context != 0 ? ui::HELP_CONTEXT : ui::HELP_INDEX, context != 0 ? data : 0);
    if (!shown)
        toolkit::ShowError(GetString(common, 1281, "The desktop could not open the help file:") + "\n" + file);
}

}  // namespace ovrel::app
