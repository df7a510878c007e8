/*
 * Runs the program's usual start-up with its window hidden and, from a command made the start
 * command, writes a report of the paths it found and of each language's captions and help file.
 * RunSelfCheck's OnReady hook registers that command; once the model runs it calls Report, then
 * executes Exit, which ends the run so that RunStartUp returns. Report clicks each entry of the
 * language menu and gathers captions through ShownCaptions, which walks the menu tree with
 * AddItemCaptions. The result travels back through the captured passed flag.
 */
#include "app/SelfCheck.h"

#include "app/DateTimeEdit.h"
#include "app/EditProperties.h"
#include "app/Framework.h"
#include "app/Localizer.h"
#include "app/MainForm.h"
#include "app/Paths.h"
#include "app/Preferences.h"
#include "app/StartUp.h"
#include "themes/DockablePanels.h"
#include "themes/ThemedItems.h"
#include "themes/ThemedToolbars.h"
#include "toolkit/ComCtrls.h"
#include "toolkit/StdCtrls.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace ovrel::app {

namespace {

// The same id registers the command and names it as the start command, so both uses must agree.
constexpr std::int32_t SelfCheckCommandId = 2;

// Depth first: each item's non-empty caption comes before its children's. Separators and their
// subtrees are skipped, but an item with an empty caption still has its children visited.
void AddItemCaptions(toolbars::TTBCustomItem* parent, std::vector<std::string>& captions)
{
    for (int i = 0; i < parent->GetCount(); ++i) {
        toolbars::TTBCustomItem* item = parent->GetItem(i);
        if (dynamic_cast<toolbars::TTBSeparatorItem*>(item) != nullptr)
            continue;
        if (!item->GetCaption().empty())
            captions.push_back(item->GetCaption());
        AddItemCaptions(item, captions);
    }
}

// What the user reads on the main window and the dialogs it opens, in the current language.
std::vector<std::string> ShownCaptions(TEXIFOvrelMainForm& form)
{
    std::vector<std::string> captions;
    AddItemCaptions(form.MenuToolbar->GetItems(), captions);
    captions.push_back(form.CustomizeMenuItem->GetCaption());
    const auto add = [&captions](std::initializer_list<const toolkit::TControl*> controls) {
        for (const toolkit::TControl* control : controls)
            captions.push_back(control->GetCaption());
    };
    add({form.FoldersPanel, form.PreviewPanel, form.PropertiesPanel, form.btnCallEdit});
    // A dialog adds its captions only while a form of that type exists; a null FindForm result
    // skips it.
    if (const TEditProperties* edit = FindForm<TEditProperties>(); edit != nullptr)
        add({edit});
    if (const TDateTimeEdit* date = FindForm<TDateTimeEdit>(); date != nullptr)
        add({date, date->RadioButton1, date->RadioButton2, date->RadioButton3});
    if (const TEXIFOvrelPreferencesForm* options = FindForm<TEXIFOvrelPreferencesForm>(); options != nullptr)
        add({options, options->CustomizeColumnsTabSheet, options->ReducedFocalLengthTabSheet, options->SelectAllButton,
             options->UnselectAllButton, options->UpButton, options->DownButton, options->ImportButton,
             options->ExportButton, options->EditButton, options->DeleteButton});
    return captions;
}

bool Report(TEXIFOvrelMainForm& form, std::ostream& out)
{
    out << "program " << ExecutableFileName() << "\n";
    out << "configuration " << ConfigFileName() << "\n";
    const TVekLocalizer* localizer = GetLocalizer();
    // With no localiser, or with an empty language menu below, the check fails before any language
    // is tried.
    if (localizer == nullptr)
        return false;
    for (const std::string& folder : localizer->GetFolders())
        out << "languages " << folder << "\n";
    toolbars::TTBCustomItem* menu = form.LanguageSubmenuItem;
    if (menu->GetCount() == 0)
        return false;
    bool passed = true;
    // A language item may be clicked only while it exists: ask the menu for it again after each change.
    for (int i = 0; i < menu->GetCount(); ++i) {
        toolbars::TTBCustomItem* item = menu->GetItem(i);
        const std::string name = item->GetCaption();
        // The click switches the language, so the captions and help file read after it belong to
        // that language.
        item->Click();
        out << "language " << localizer->GetCurrentLangId() << " " << name << "\n";
        for (const std::string& caption : ShownCaptions(form))
            out << "caption " << caption << "\n";
        const std::string helpFile = toolkit::Application()->GetHelpFile();
        const std::string found = FindHelpFile(helpFile);
        // A missing help file fails the check, but the loop goes on, so every language is still
        // reported.
        if (found.empty()) {
            out << "help missing: " << helpFile << "\n";
            passed = false;
        } else {
            out << "help " << found << "\n";
        }
    }
    return passed;
}

}  // namespace

int RunSelfCheck(std::ostream& out)
{
    bool passed = false;
    TStartUpOptions options;
    options.ShowMainForm = false;
    // The lambdas hold out and passed by reference; this is sound because the command runs inside
    // RunStartUp, before this function returns.
    options.OnReady = [&out, &passed](TVekApplication& application) {
        auto* form = dynamic_cast<TEXIFOvrelMainForm*>(application.GetMainForm());
        // Without the main form no command is registered, so passed stays false and the result is
        // 1.
        if (form == nullptr)
            return;
        Model()->RegisterCommand(
            std::make_unique<TVekFunctionCommand>(SelfCheckCommandId, "SelfCheck", [form, &out, &passed] {
                passed = Report(*form, out);
                Model()->Execute(Model()->FindCommand(TCmExit::CommandId), nullptr);
            }));
        application.GetStartCommand().CommandId = SelfCheckCommandId;
    };
    RunStartUp(options);
    out.flush();
    // 0 only when Report returned true.
    return passed ? 0 : 1;
}

}  // namespace ovrel::app
