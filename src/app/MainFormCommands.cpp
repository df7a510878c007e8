// The main window's texts in the current language, its status texts and the commands of its menus.
#include "app/MainForm.h"

#include "app/About.h"
#include "app/EditProperties.h"
#include "app/EditPropertiesModel.h"
#include "app/Framework.h"
#include "app/Localizer.h"
#include "app/Preferences.h"
#include "app/XmlExchange.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "themes/DockablePanels.h"
#include "themes/StatusBars.h"
#include "themes/ThemedItems.h"
#include "themes/ThemedPopups.h"
#include "themes/ThemedToolbars.h"
#include "toolkit/ComCtrls.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/ShellCtrls.h"
#include "toolkit/StdCtrls.h"
#include "inspector/PropertiesView.h"

#include <memory>
#include <set>
#include <string_view>
#include <utility>

namespace ovrel::app {

using namespace ovrel::toolkit;
using core::TVekImageInfo;

namespace {

// Pairs a text id with the English default used when the Common section has no entry for it.
struct TDefaultText {
    int Id;
    std::string_view Text;
};

// Defaults for the ids MainFormText is asked for; an id missing from this table gets an empty
// fallback.
constexpr TDefaultText DefaultTexts[] = {
    {857, "Select Folder for browse"},
    {858, "Select file for detail information"},
    {859, "Double click for view image"},
    {860, "Click for view image"},
    {861, "Detail information"},
    {1210, "Export completed. The resulting XML files have the same names as the source images, but their "
           "extensions are different from those of the source images."},
    {1211, "Import completed."},
    {1212, "Are you sure you want to clear Exif data in selected files?"},
    {1213, "Exif data has been cleared successfully."},
    {1263, "Not exported, as another selected image has the same XML file name:"},
    {1265, "XML Files"},
    {1266, "All Files"},
    {1269, "More Buttons"},
};

// An override cursor for the work between construction and the end of the scope.
class THourglass {
public:
    // Loads the system wait cursor (no module handle) and keeps it overriding the cursor for the
    // object's lifetime.
    THourglass() : FCursor(ui::LoadCursor(nullptr, ui::IDC_WAIT)) {}

private:
    ui::ScopedOverrideCursor FCursor;
};

}  // namespace

std::string MainFormText(int id)
{
    std::string_view fallback;
    // A linear search; if an id appeared twice, the later entry would win.
    for (const TDefaultText& text : DefaultTexts)
        if (text.Id == id)
            fallback = text.Text;
    return GetString(GetLocalizedStrings("Common"), id, fallback);
}

// Description and pattern alternate, separated by "|": with the defaults this gives "XML Files
// (*.xml)|*.xml|All Files (*.*)|*.*".
std::string XmlFileFilter() { return MainFormText(1265) + " (*.xml)|*.xml|" + MainFormText(1266) + " (*.*)|*.*"; }

void TEXIFOvrelMainForm::Localize()
{
    const TVekLocalizedStrings& common = GetLocalizedStrings("Common");
    // An id appears twice where a panel and its View toggle share a caption, such as 158 for the
    // folders panel and its menu item.
    const std::pair<int, TPersistent*> plain[] = {
        {10, FileMenuItem},         {23, ExitMenuItem},       {34, ViewMenuItem},           {46, HelpMenuItem},
        {46, ContentsHelpMenuItem}, {158, FoldersPanel},      {158, ViewFoldersMenuItem},   {20, PreviewPanel},
        {20, ViewPreviewMenuItem},  {40, PropertiesPanel},    {40, ViewPropertiesMenuItem}, {41, LanguageSubmenuItem},
        {1207, btnCallEdit},        {1214, ExifInfoMenuItem}, {1215, ImportExifMenuItem},   {1216, ExportExifMenuItem},
        {1217, ClearExifMenuItem},
    };
    for (const auto& [id, component] : plain)
        LocalizeProperty(common, id, component, "Caption");
    const std::pair<int, TPersistent*> dotted[] = {
        {70, OptionsMenuItem}, {47, AboutMenuItem}, {38, CustomizeMenuItem}, {159, ProgressLabel}};
    // These captions are localized through LocalizePropertySuffix with the suffix "...".
    for (const auto& [id, component] : dotted)
        LocalizePropertySuffix(common, id, component, "Caption", "...");
    LocalizeProperty(common, 1268, MenuToolbar, "Caption");
    MenuToolbar->SetChevronHint(MainFormText(1269) + "|");
    // The filter is rebuilt on every language change, so the import dialog shows the current
    // texts.
    OpenDialog1->Filter = XmlFileFilter();
    // Run last: it rebuilds the headers from the catalogue's captions and refills the list, unless
    // a read is running.
    UpdateColumns();
}

void TEXIFOvrelMainForm::LanguageChosen(TObject*)
{
    // The grid's rows carry the catalogue's captions, so they are rebuilt with the language.
    BuildPropertyRows();
    ShowSelectedProperties();  // the rows were made again empty
}

void TEXIFOvrelMainForm::SetStatusText(const std::string& text)
{
    // Index 1 is the second panel, so the status bar must have at least two panels.
    StatusBar->GetPanels()->GetItem(1)->SetCaption(text);
}

std::string TEXIFOvrelMainForm::GetStatusText() const { return StatusBar->GetPanels()->GetItem(1)->GetCaption(); }

void TEXIFOvrelMainForm::ControlMouseEnter(TControl* control)
{
    // Each of the four controls shows its own hint; any other control leaves the status text
    // unchanged.
    if (control == ShellTreeView)
        SetStatusText(MainFormText(857));
    else if (control == ListView)
        SetStatusText(MainFormText(858) + "; " + MainFormText(859));
    else if (control == PreviewPaintBox)
        SetStatusText(MainFormText(860));
    else if (control == PropertiesView1)
        SetStatusText(MainFormText(861));
}

void TEXIFOvrelMainForm::ListViewColumnRightClick(TObject*, TListColumn* column, ui::POINT)
{
    const auto* row = reinterpret_cast<const core::TEXIFPropertyInfo*>(column->Tag);
    // A right-click on the 35mm-equivalent column makes Customize open page 1. Any other column,
    // or one without a record, gives page 0.
    CustomizePage = row != nullptr && row->Id == core::PropertyId35mmEquivalent ? 1 : 0;
    ui::POINT cursor{};
    (void)ui::GetCursorPos(&cursor);
    // The popup opens at the screen position of the mouse, not at the point the event carries.
    ListViewPopupMenu->Popup(cursor.x, cursor.y);
}

// Goes through the change handler: if a read is running, this turns into a restart of it.
void TEXIFOvrelMainForm::ReadFolderAgain() { ShellTreeViewChange(ShellTreeView); }

void TEXIFOvrelMainForm::RunImageCommand(const TImageWork& work, int successId, bool reread)
{
    const std::vector<TVekImageInfo*> images = SelectedImages();
    std::vector<TFailedFile> failed;
    {
        // The hourglass covers only the loop and is gone before any message box appears.
        const THourglass hourglass;
        for (TVekImageInfo* image : images) {
            bool done = false;
            std::vector<std::uint32_t> unwritten;
            try {
                // A thrown Exception counts as a failure, keeping whatever ids work had put into
                // unwritten.
                done = work(*image, unwritten);
            } catch (const Exception&) {
                done = false;
            }
            if (!done)
                failed.push_back(TFailedFile{image->GetFileName(), std::move(unwritten)});
        }
    }
    // One message for the whole run: three selected files with one failure give a single error
    // naming that file. An empty selection would report success, so callers check first.
    if (failed.empty())
        ShowMessage(MainFormText(successId));
    else
        ShowError(FailedFilesMessage(failed));
    // The folder is read after the message, so the list then shows the files as they were written.
    if (reread)
        ReadFolderAgain();
}

void TEXIFOvrelMainForm::ExportExifMenuItemClick(TObject*)
{
    const std::vector<TVekImageInfo*> images = SelectedImages();
    if (images.empty())
        return;
    // a.jpg and a.tif both give a.xml: the first one keeps it, the later ones are named in the message.
    std::set<std::string> written;
    std::vector<std::string> skipped;
    {
        const THourglass hourglass;
        for (TVekImageInfo* image : images) {
            const std::string target = ChangeFileExt(image->GetFileName(), ".xml");
            // insert fails for a name already used: for a.jpg then a.tif, a.jpg writes a.xml and
            // a.tif is skipped.
            if (!written.insert(target).second) {
                skipped.push_back(image->GetFileName());
                continue;
            }
            ExportXml(*image, target);
        }
    }
    // The completion text always comes first, and any skipped files are listed after it.
    std::string text = MainFormText(1210);
    if (!skipped.empty()) {
        text += "\n\n" + MainFormText(1263);
        for (const std::string& file : skipped)
            text += "\n" + file;
    }
    ShowMessage(text);
}

void TEXIFOvrelMainForm::ImportExifMenuItemClick(TObject*)
{
    if (ListView->GetSelCount() == 0)
        return;
    // The dialog opens where the images and the files exported beside them lie.
    OpenDialog1->InitialDir = ChosenFolder();
    if (!OpenDialog1->Execute())
        return;
    // The lambda captures this copy by reference, and it lives until RunImageCommand returns.
    const std::string document = OpenDialog1->FileName;
    RunImageCommand(
        [&document](TVekImageInfo& image, std::vector<std::uint32_t>& unwritten) {
            try {
                ImportXml(document, image);
            } catch (const EXmlImportError& error) {
                // EXmlImportError gives the ids that were not written. Other Exception-derived
                // errors reach RunImageCommand's catch with an empty list.
                unwritten = error.GetUnwrittenIds();
                return false;
            }
            return true;
        },
        1211, true);
}

void TEXIFOvrelMainForm::ClearExifMenuItemClick(TObject*)
{
    // Only an explicit Yes clears: a box closed or escaped answers No.
    if (ListView->GetSelCount() == 0 || !ConfirmYesNo(MainFormText(1212)))
        return;
    RunImageCommand(
        [](TVekImageInfo& image, std::vector<std::uint32_t>& unwritten) {
            // The clear works on a new object made from the file name, not on the listed one. The
            // list gets the new data through the reread that follows.
            TVekImageInfo fresh(image.GetFileName());
            const bool cleared = fresh.ClearExif();
            unwritten = fresh.GetUnwrittenIds();
            return cleared;
        },
        1213, true);
}

void TEXIFOvrelMainForm::btnCallEditClick(TObject*)
{
    const std::vector<TVekImageInfo*> images = SelectedImages();
    // The edit dialog is one start-up made; without it, or without a selection, nothing happens.
    TEditProperties* dialog = FindForm<TEditProperties>();
    if (images.empty() || dialog == nullptr)
        return;
    try {
        dialog->SetImages(images);
        // After OK, the grid is refreshed, then the folder is read again, which refills the list
        // and selects its first row.
        if (dialog->ShowModal() == mrOk) {
            ShowSelectedProperties();
            ReadFolderAgain();
        }
    } catch (const Exception&) {
        // Any Exception from SetImages or the dialog gives one fixed message.
        ShowMessage(EditErrorMessage());
    }
}

// Options and "Customize..." do not use the selection: they open on an empty folder too.
void TEXIFOvrelMainForm::OpenOptions(int page)
{
    TEXIFOvrelPreferencesForm* dialog = FindForm<TEXIFOvrelPreferencesForm>();
    if (dialog == nullptr)
        return;
    dialog->PageControl->SetActivePageIndex(page);
    if (dialog->ShowModal() == mrOk) {
        // ApplyColumns comes first, so the catalogue holds the new columns when UpdateColumns
        // rebuilds the list.
        dialog->ApplyColumns();
        UpdateColumns();
    }
}

void TEXIFOvrelMainForm::OptionsMenuItemClick(TObject*) { OpenOptions(0); }

void TEXIFOvrelMainForm::CustomizeMenuItemClick(TObject*) { OpenOptions(CustomizePage); }

void TEXIFOvrelMainForm::AboutMenuItemClick(TObject*)
{
    // The About form has no owner; unique_ptr frees it when the handler ends, and Constructed runs
    // before it shows.
    const auto about = std::make_unique<TAboutForm>(nullptr, 500);
    about->Constructed();
    about->ShowModal();
}

void TEXIFOvrelMainForm::ContentsHelpMenuItemClick(TObject*)
{
    // Help opens only when the application object exists.
    if (TVekApplication* application = VekApplication(); application != nullptr)
        application->ShowHelp(0);
}

}  // namespace ovrel::app
