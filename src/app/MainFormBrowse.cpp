// The main window from folder to preview: the folder read with its progress, the list's columns, rows and
// sort order, the grid of the selection and the preview of the focused image.
#include "app/MainForm.h"

#include "app/Config.h"
#include "app/Model.h"
#include "app/ThumbnailCanvas.h"
#include "inspector/PropertiesView.h"
#include "inspector/PropertyItemClasses.h"
#include "platform/ui/Services.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/ShellCtrls.h"
#include "toolkit/StdLists.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

namespace ovrel::app {

using namespace ovrel::toolkit;
using core::TVekImageInfo;
using core::TVekProgressState;

namespace {

// Each row's Data holds the image pointer FillListView stored there. It stays usable only while
// the model's list keeps that image, which is why every read clears the rows first.
TVekImageInfo* ImageOf(const TListItem* item) { return static_cast<TVekImageInfo*>(item->Data); }

core::TEXIFPropertyInfo* RowOf(const TListColumn* column)
{
    // UpdateColumns stores the address of the column's catalogue record in Tag. This turns that
    // integer back into the record pointer.
    return reinterpret_cast<core::TEXIFPropertyInfo*>(column->Tag);
}

}  // namespace

// An empty answer means "no folder" to callers: the read empties the list and stops, and the
// import dialog opens without a start folder.
std::string TEXIFOvrelMainForm::ChosenFolder() const
{
    // The tree answers its root while nothing below it is chosen; the root is never a choice.
    const std::string path = ShellTreeView->GetPath();
    return path == ShellTreeView->GetRoot() ? std::string() : path;
}

std::vector<TVekImageInfo*> TEXIFOvrelMainForm::SelectedImages() const
{
    // An empty vector means no selection. The commands and ShowSelectedProperties test for it and
    // do nothing.
    std::vector<TVekImageInfo*> images;
    for (TListItem* item : ListView->SelectedItems())
        images.push_back(ImageOf(item));
    return images;
}

void TEXIFOvrelMainForm::FormShow(TObject*)
{
    // FShown limits the restore of the last folder and the grid's first build to the first time
    // the window shows.
    if (FShown)
        return;
    FShown = true;
    const std::string& lastFolder = EXIFOvrelConfig().LastFolder;
    std::error_code error;
    // The error_code overload does not throw, so a missing or unreadable last folder just leaves
    // the tree where it starts.
    if (!lastFolder.empty() && std::filesystem::is_directory(lastFolder, error)) {
        try {
            ShellTreeView->SetPath(lastFolder);  // its change reads the folder
        } catch (const Exception&) {
            // A folder outside the tree's root: the tree stays where it starts.
        }
    }
    // The rows are built after the restore, so the values shown are those of row 0, which the read
    // selected.
    BuildPropertyRows();
    ShowSelectedProperties();
}

void TEXIFOvrelMainForm::ShellTreeViewChange(TObject*)
{
    // A choice made while a read runs (messages are processed at every step) restarts the outer read.
    if (FReading) {
        // CancelRead makes the running LoadFolder stop. The outer loop then sees RestartRead set
        // and starts a new pass with the folder the tree shows now.
        CancelRead(true);
        return;
    }
    TEXIFOvrelModel* model = OvrelModel();
    // Without a model or a progress object nothing can be read, and the list is left as it is.
    if (model == nullptr || !Progress)
        return;
    ListView->GetItems()->Clear();
    // The focused row is gone, so the preview paints nothing until new rows exist.
    PreviewPaintBox->Invalidate();
    if (ChosenFolder().empty())
        return;
    // A single mask that matches every file name; static, so the array is built only once.
    static const std::array<std::string, 1> masks{"*.*"};
    {
        // FReading is true for the whole loop. A tree change inside it therefore cancels instead
        // of starting a nested read, and UpdateColumns leaves the half-filled rows alone.
        const TRestore reading(FReading, true);
        do {
            // The flag is cleared before each pass, so only a cancel during this pass asks for
            // another one.
            RestartRead = false;
            // Rows must never point at images a new pass frees.
            ListView->GetItems()->Clear();
            // The folder is read again on each pass, because after a restart the tree may show
            // another folder or none.
            const std::string folder = ChosenFolder();
            if (folder.empty()) {
                // With nothing chosen the model's list is emptied, so no images of the cancelled
                // pass are left behind.
                model->GetImageList().Clear();
                break;
            }
            // Each step reaches ProgressChanged, which processes messages. This is how a tree
            // click or a close can arrive while LoadFolder still runs.
            model->GetImageList().LoadFolder(folder, masks, Progress.get());
        } while (RestartRead && !FClosing);
    }
    // Once FClosing is set, the loop stops even after a restart request, and the rows are not
    // refilled.
    if (!FClosing)
        FillListView();
}

void TEXIFOvrelMainForm::CancelRead(bool restart)
{
    // The flag is set before Cancel, so it is already in place when the cancelled LoadFolder
    // returns to the loop in ShellTreeViewChange.
    RestartRead = restart;
    Progress->Cancel();
}

// The tree is only for choosing folders; renaming a folder in place is always refused.
void TEXIFOvrelMainForm::ShellTreeViewEditing(TObject*, const std::string&, bool& allowEdit) { allowEdit = false; }

void TEXIFOvrelMainForm::ProgressChanged(core::TVekProgress* progress)
{
    switch (progress->GetState()) {
    case TVekProgressState::psStarted:
        // At the start, grid lines go off and the bar takes the range min..max at min. The panel
        // is then shown in front of the list.
        ListView->SetGridLines(false);
        ProgressBar->SetMin(progress->GetMin());
        ProgressBar->SetMax(progress->GetMax());
        ProgressBar->SetPosition(progress->GetMin());
        ListViewResize(ListView);
        ProgressPanel->Show();
        ProgressPanel->BringToFront();
        break;
    case TVekProgressState::psRunning: ProgressBar->SetPosition(progress->GetPosition()); break;
    case TVekProgressState::psFinished:
    // Both finished and cancelled hide the panel. Grid lines come back in FillListView or
    // UpdateColumns, not here.
    case TVekProgressState::psCancelled: ProgressPanel->Hide(); break;
    case TVekProgressState::psIdle: break;
    }
    if (OnProgressStep)
        OnProgressStep(progress->GetState());
    // Processing messages keeps the window live during a read. It is also what lets handlers run
    // re-entrantly in the middle of it.
    if (toolkit::TApplication* application = toolkit::Application(); application != nullptr)
        application->ProcessMessages();
}

void TEXIFOvrelMainForm::UpdateColumns()
{
    std::vector<core::TEXIFPropertyInfo*> rows;
    // Only records with a Column of 0 or more get a column; a negative Column hides the property.
    for (core::TEXIFPropertyInfo& row : EXIFOvrelConfig().GetProperties())
        if (row.Column >= 0)
            rows.push_back(&row);
    // Records with Columns 5, -1, 2, 2 give the order 2, 2, 5, and the two records at 2 keep their
    // catalogue order.
    std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) { return a->Column < b->Column; });

    TListColumns* columns = ListView->GetColumns();
    // The header rebuild and the refill sit between BeginUpdate and EndUpdate, so the list redraws
    // once.
    columns->BeginUpdate();
    columns->Clear();
    for (core::TEXIFPropertyInfo* row : rows) {
        TListColumn* column = columns->Add();
        column->SetCaption(row->Caption);
        column->SetWidth(row->Width);
        // Any alignment other than right or center is shown left-justified.
        column->SetAlignment(row->Alignment == core::AlignRight    ? taRightJustify
                             : row->Alignment == core::AlignCenter ? taCenter
                                                                   : taLeftJustify);
        // The column holds the record's address, so the records must stay where they are while
        // these columns exist.
        column->Tag = reinterpret_cast<std::intptr_t>(row);
    }
    // While a read runs the model's list is half filled: its end fills the rows.
    if (!FReading) {
        ListView->GetItems()->Clear();
        FillListView();
        ListView->SetGridLines(EXIFOvrelConfig().ListGridLines != 0);
    }
    columns->EndUpdate();
}

void TEXIFOvrelMainForm::FillListView()
{
    TEXIFOvrelModel* model = OvrelModel();
    TListItems* items = ListView->GetItems();
    TListColumns* columns = ListView->GetColumns();
    const int columnCount = columns->GetCount();
    items->BeginUpdate();
    items->Clear();
    if (model != nullptr) {
        core::TEXIFImageInfoList& images = model->GetImageList();
        for (int i = 0; i < images.GetCount(); ++i) {
            TVekImageInfo* image = images.GetItem(i);
            TListItem* item = items->Add();
            item->Data = image;
            TStrings* subItems = item->GetSubItems();
            // One empty subitem per column after the first, so Put below always has a slot to
            // write into.
            for (int c = 1; c < columnCount; ++c)
                subItems->Add(std::string());
            // Cells by the column's place, so that column numbers with gaps still land under their header.
            for (int c = 0; c < columnCount; ++c) {
                // With three columns, column 0 gives the caption, column 1 subitem 0 and column 2
                // subitem 1.
                const std::string text = image->GetPropertyText(RowOf(columns->GetItem(c))->Id);
                if (c == 0)
                    item->SetCaption(text);
                else
                    subItems->Put(c - 1, text);
            }
        }
    }
    items->EndUpdate();
    // Sorting happens after EndUpdate, on the filled rows, by the order kept in the record.
    SortItems();
    ListView->SetGridLines(EXIFOvrelConfig().ListGridLines != 0);
    // After the sort, row 0 is selected and focused, so the grid and the preview have an image. An
    // empty folder selects nothing, and the grid keeps its old values.
    if (items->GetCount() > 0) {
        TListItem* first = items->GetItem(0);
        ListView->SetItemIndex(0);
        ListView->SetItemFocused(first);
    }
    ListView->Repaint();
}

void TEXIFOvrelMainForm::SortItems()
{
    ListView->CustomSort(
        [](TListItem* item1, TListItem* item2, std::intptr_t) {
            // Read at each comparison: the record is the one place the order lives.
            const TEXIFOvrelConfig& config = EXIFOvrelConfig();
            // Both images come from the rows' Data. The callback's third argument is unused, and 0
            // is passed for it.
            return core::ImageInfoFormat().Compare(*ImageOf(item1), *ImageOf(item2), config.SortDescending != 0,
                                                   static_cast<std::uint32_t>(config.SortPropertyId));
        },
        0);
}

void TEXIFOvrelMainForm::ListViewColumnClick(TObject*, TListColumn* column)
{
    TEXIFOvrelConfig& config = EXIFOvrelConfig();
    const auto id = static_cast<std::int32_t>(RowOf(column)->Id);
    // A click on the sort column flips the direction; a click on another column sorts by it
    // ascending. Clicking one new column twice therefore gives ascending, then descending.
    if (id == config.SortPropertyId) {
        config.SortDescending = config.SortDescending != 0 ? 0 : 1;
    } else {
        config.SortPropertyId = id;
        config.SortDescending = 0;
    }
    SortItems();
}

void TEXIFOvrelMainForm::UpdateGridOptions()
{
    inspector::TPropertyViewOptions options = PropertiesView1->GetOptions();
    // Only poGrid follows the record; the view's other options are kept as they are.
    if (EXIFOvrelConfig().InspectorGrid != 0)
        options.Include(inspector::poGrid);
    else
        options.Exclude(inspector::poGrid);
    PropertiesView1->SetOptions(options);
}

void TEXIFOvrelMainForm::BuildPropertyRows()
{
    const TEXIFOvrelConfig& config = EXIFOvrelConfig();
    inspector::TPropertyItems* categories = PropertiesView1->GetCategories();
    // Clearing drops all values, so each caller follows with ShowSelectedProperties.
    categories->Clear();
    const auto textual = inspector::TPropertyItemClass::Of<inspector::TTextualItem>();
    for (const core::TEXIFPropertyGroup& group : config.GetGroups()) {
        if (group.Mask == 0xFF)  // "All Properties"
            continue;
        inspector::TCustomPropertyItem* category = categories->Add(textual, group.Caption, "");
        // Tag 0 marks a category row, which ShowSelectedProperties skips, so categories never get
        // values.
        category->SetTag(0);
        category->GetFont()->SetColor(clBlack);
        category->GetFont()->SetStyle({});
        for (const core::TEXIFPropertyInfo& row : config.GetProperties()) {
            // A property appears under the one group whose Mask equals its Group exactly.
            if (row.Group != group.Mask)
                continue;
            inspector::TCustomPropertyItem* item = category->GetItems()->Add(textual, row.Caption, "");
            item->SetTag(static_cast<std::intptr_t>(row.Id));
            item->SetReadOnly(true);
        }
    }
}

void TEXIFOvrelMainForm::ShowSelectedProperties()
{
    const std::vector<TVekImageInfo*> images = SelectedImages();
    if (images.empty())
        return;
    // The absolute items cover categories and their children, so one loop reaches every row.
    const int count = PropertiesView1->GetAbsoluteCount();
    for (int i = 0; i < count; ++i) {
        inspector::TCustomPropertyItem* row = PropertiesView1->GetAbsoluteItem(i);
        const auto id = static_cast<std::uint32_t>(row->GetTag());
        if (id == 0)
            continue;
        // An empty value stands for "no common value", and a property the first image lacks starts
        // out empty.
        std::string value = images.front()->HasProperty(id) ? images.front()->GetPropertyText(id) : std::string();
        // The loop stops once the value is empty. For ISO 100, 100 and 200 the value stays 100
        // through the second image and is cleared at the third.
        for (std::size_t n = 1; n < images.size() && !value.empty(); ++n)
            if (!images[n]->HasProperty(id) || images[n]->GetPropertyText(id) != value)
                value.clear();
        row->SetValue(value);
    }
}

void TEXIFOvrelMainForm::ListViewSelectItem(TObject*, TListItem*, bool)
{
    // A selection change refreshes both the grid and the preview.
    ShowSelectedProperties();
    PreviewPaintBox->Invalidate();
}

void TEXIFOvrelMainForm::PreviewPaintBoxPaint(TObject*)
{
    // The preview follows the focused row, not the whole selection.
    const TListItem* focused = ListView->GetItemFocused();
    if (focused == nullptr)
        return;
    const ui::RECT bounds = PreviewPaintBox->GetClientRect();
    TVekThumbnailCanvas canvas(*PreviewPaintBox->GetCanvas());
    // The thumbnail fills the paint box's client rectangle, with the box size taken from the
    // record.
    const TThumbnailBox& box = EXIFOvrelConfig().ThumbnailBox;
    ImageOf(focused)->DrawThumbnail(canvas, core::TRect{bounds.left, bounds.top, bounds.right, bounds.bottom},
                                    box.Width, box.Height);
}

// A click on the preview opens the image, as a double-click on the list does.
void TEXIFOvrelMainForm::PreviewPaintBoxClick(TObject* sender) { ListViewDblClick(sender); }

void TEXIFOvrelMainForm::ListViewDblClick(TObject*)
{
    // The opener's result is discarded, so a file that fails to open shows no message.
    if (const TListItem* focused = ListView->GetItemFocused(); focused != nullptr)
        (void)ui::Opener().Open(ImageOf(focused)->GetFileName());
}

void TEXIFOvrelMainForm::ListViewKeyDown(TObject* sender, std::uint16_t& key, TShiftState)
{
    // Enter on the list opens the focused image, like a double-click.
    if (key == ui::VK_RETURN)
        ListViewDblClick(sender);
}

}  // namespace ovrel::app
