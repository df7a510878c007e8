// The main window in the running program: start-up and shut-down, the folder read with its re-entrant
// choices, columns and sorting, grid and preview, the layout kept between runs, and the status texts.
#include "MainFormTestSupport.h"
#include "support/QtInput.h"

#include "imaging/PixelBuilders.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Services.h"
#include "platform/ui/Window.h"
#include "themes/DockablePanels.h"
#include "themes/StatusBars.h"
#include "themes/ThemedItems.h"
#include "themes/ThemedToolbars.h"
#include "toolbars/Hooks.h"
#include "toolbars/View.h"
#include "toolbars/Viewers.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/StdLists.h"

#include <QHeaderView>
#include <QImage>
#include <QTreeView>

#include <algorithm>

namespace ovrel::app::test {
namespace {

using core::TVekProgressState;
using imaging::fixtures::Dir;

// The tag the tests write into IFD0 and read back through the grid and the columns.
constexpr std::uint32_t Artist = 0x013B;
// The catalogue id these tests use for the file-name column and row.
constexpr std::uint32_t FileNameId = 0xFFFE;

// The catalogue row of a property.
core::TEXIFPropertyInfo& Row(std::uint32_t id)
{
    // Returns a reference into the live configuration so that a test can edit the row in place; an
    // unknown id throws instead of handing back a wrong row.
    for (core::TEXIFPropertyInfo& row : EXIFOvrelConfig().GetProperties())
        if (row.Id == id)
            return row;
    throw std::out_of_range("no such row");
}

// Shows only these columns, in this order.
void ShowColumns(std::initializer_list<std::uint32_t> ids)
{
    // Hides every column (-1) first, then numbers the given ids from 0; for example
    // ShowColumns({Artist, FileNameId}) gives Artist 0, FileNameId 1 and all others -1. This
    // changes only the configuration; UpdateColumns must run before the list shows it.
    for (core::TEXIFPropertyInfo& row : EXIFOvrelConfig().GetProperties())
        row.Column = -1;
    int column = 0;
    for (std::uint32_t id : ids)
        Row(id).Column = column++;
}

// ---- Start-up and shut-down --------------------------------------------------------------------------------

TEST_F(MainWindowTest, StartsIntoItsWindowWithTheTitleAndReadsNoFolderOnAFreshConfiguration)
{
    // An image exists, but no folder is stored, so nothing must be read.
    Photo("a.jpg", {});
    int reads = 0;
    Run(
        [&](TEXIFOvrelMainForm& form) {
            EXPECT_EQ(form.GetCaption(), "Exif Ovrel 1.60");
            EXPECT_TRUE(form.GetVisible());
            EXPECT_EQ(form.ListView->GetItems()->GetCount(), 0);
            EXPECT_EQ(dynamic_cast<TEXIFOvrelModel*>(Model())->GetImageList().GetCount(), 0);
        },
        [&](TEXIFOvrelMainForm& form) {
            // Counts only psStarted, one per read; the bool adds 0 or 1. It is installed through
            // Run's second callback, so a read that starts when the window shows is counted, as
            // the next test relies on.
            form.OnProgressStep = [&reads](TVekProgressState state) { reads += state == TVekProgressState::psStarted; };
        });
    EXPECT_EQ(reads, 0);
    // Nothing was saved before the run, so the file can only come from the program's exit.
    EXPECT_TRUE(std::filesystem::exists(ConfigFile)) << "Exit writes the configuration";
}

TEST_F(MainWindowTest, ReadsTheLastFolderOnceWhenItShows)
{
    Photo("a.jpg", {});
    Photo("b.jpg", {});
    EXIFOvrelConfig().LastFolder = Photos();
    // Saved and then reset, so the run must take LastFolder from the file and not from memory.
    SaveConfig(ConfigFile);
    ResetConfig();
    int reads = 0;
    Run(
        [&](TEXIFOvrelMainForm& form) {
            EXPECT_EQ(Captions(form), (std::vector<std::string>{"a.jpg", "b.jpg"}));
        },
        [&](TEXIFOvrelMainForm& form) {
            form.OnProgressStep = [&reads](TVekProgressState state) { reads += state == TVekProgressState::psStarted; };
        });
    // Exactly one read, though showing the window and restoring the folder both happen at
    // start-up.
    EXPECT_EQ(reads, 1);
}

TEST_F(MainWindowTest, WithoutALocaliserOpensClosesAndKeepsTheLanguage)
{
    EXIFOvrelConfig().LangId = 0x0407;
    SaveConfig(ConfigFile);
    ResetConfig();
    // The third argument runs the window without a localiser; the stored language must still come
    // back unchanged after the exit writes the configuration.
    Run([](TEXIFOvrelMainForm& form) { EXPECT_TRUE(form.GetVisible()); }, {}, false);
    ResetConfig();
    ASSERT_EQ(LoadConfig(ConfigFile), TConfigLoad::clLoaded);
    EXPECT_EQ(EXIFOvrelConfig().LangId, 0x0407);
}

struct TRefusedConfigRow {
    const char* Name;
    // Builds the stored bytes from a valid configuration's bytes.
    std::function<Bytes(const Bytes& good)> Make;
    std::string_view GermanWord;  // of the message the German language file gives
};

// Gives GoogleTest the row's name when it prints a failing parameter.
inline void PrintTo(const TRefusedConfigRow& row, std::ostream* out) { *out << row.Name; }

class MainWindowRefusedConfig : public MainWindowTest, public ::testing::WithParamInterface<TRefusedConfigRow> {};

TEST_P(MainWindowRefusedConfig, NamesTheFileAtStartUpAndLeavesItAsItIs)
{
    CopyShippedLanguages();
    ui::SetSystemDefaultLangID(0x0407);  // the stored language is not read: the system's applies
    EXIFOvrelConfig().LastFolder = Photos();
    // The valid bytes include LastFolder, so a file that was accepted would show a folder read.
    const Bytes stored = GetParam().Make(ConfigBytes());
    Folder.Write("exif-ovrel.cfg", stored);
    // Cleared in memory so that start-up has to read the refused file.
    ResetConfig();
    ui::ScriptedPrompter prompter;
    ui::ScopedService<ui::IPrompter> guard(ui::SetPrompter, prompter);
    Run([&](TEXIFOvrelMainForm& form) {
        EXPECT_EQ(form.FileMenuItem->GetCaption(), "Datei");
        Choose(form, Photos());  // the settings change, and are still not written
    });
    ASSERT_EQ(prompter.Questions.size(), 1u);
    const std::string& text = prompter.Questions[0].Text;
    // The message names the file and uses the word from German that fits the refusal.
    EXPECT_NE(text.find(ConfigFile), std::string::npos) << text;
    EXPECT_NE(text.find(GetParam().GermanWord), std::string::npos) << text;
    // The file must be left as it was although the run changed settings and exited.
    EXPECT_EQ(ReadFile(ConfigFile), stored) << "the file the program could not read is the user's";
}

INSTANTIATE_TEST_SUITE_P(Rows, MainWindowRefusedConfig,
                         ::testing::Values(TRefusedConfigRow{"TooLarge",
                                                             [](const Bytes& good) {
                                                                 Bytes big = good;
                                                                 // One byte past the limit, zero-filled: a limit of N
                                                                 // bytes gives N + 1.
                                                                 big.resize(MaxConfigFileSize + 1, 0);
                                                                 return big;
                                                             },
                                                             "größer"},
                                           TRefusedConfigRow{
                                               "CutShort",
                                               [](const Bytes& good) { return Bytes(good.begin(), good.end() - 1); },
                                               "beschädigt"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Does nothing; only its registration matters.
static void IgnoreHook(toolbars::THookProcCode, ui::HWND, ui::WPARAM, ui::LPARAM) {}

// A toolbar client still registered at the end must not leave its hook in the layer's chain.
TEST_F(MainWindowTest, ShutDownTakesOutTheToolbarHooksThatAreLeft)
{
    toolbars::RecordingHookInstaller recorder;
    // The previous installer is kept and put back after Run so that later tests get it again.
    toolbars::IHookInstaller* previous = toolbars::SetHookInstaller(&recorder);
    // Registered and never taken out by the test, so only the shut-down can remove the hook.
    Run([](TEXIFOvrelMainForm&) { toolbars::RegisterHookProc(&IgnoreHook, {toolbars::hcGetMessage}); });
    toolbars::SetHookInstaller(previous);
    EXPECT_FALSE(recorder.IsInstalled(ui::WH_GETMESSAGE));
}

TEST_F(MainWindowTest, FileExitFromTheMenuBarStoresTheLayoutAndWritesTheConfiguration)
{
    Photo("a.jpg", {});
    bool terminated = false;
    Run([&](TEXIFOvrelMainForm& form) {
        Choose(form, Photos());
        // A click opens File, Down selects Exit, Enter chooses it: the click runs once the menu has closed.
        const ui::RECT r = form.MenuToolbar->GetView()->FindViewerOfItem(form.FileMenuItem)->GetBoundsRect();
        const ui::POINT file =
            form.MenuToolbar->ClientToScreen(ui::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        ui::PostMouseInput(ui::WM_MOUSEMOVE, file);
        ui::PostMouseInput(ui::WM_LBUTTONDOWN, file);
        ui::PostMouseInput(ui::WM_LBUTTONUP, file);
        ui::PostKeyInput(ui::WM_KEYDOWN, ui::VK_DOWN);
        ui::PostKeyInput(ui::WM_KEYDOWN, ui::VK_RETURN);
        // The posted input is only handled while messages are pumped.
        PumpAll();
        // Read inside Run, while the application still exists.
        terminated = toolkit::Application()->GetTerminated();
    });
    EXPECT_TRUE(terminated);
    ResetConfig();
    // A reload from the file proves the exit wrote the folder and the window placement.
    ASSERT_EQ(LoadConfig(ConfigFile), TConfigLoad::clLoaded);
    // Stored in canonical form, so it is compared with the canonical folder.
    EXPECT_EQ(EXIFOvrelConfig().LastFolder, std::filesystem::canonical(Photos()).string());
    EXPECT_TRUE(ui::PlacementFromBytes(EXIFOvrelConfig().MainPlacement).has_value());
}

// ---- The folder read ---------------------------------------------------------------------------------------

TEST_F(MainWindowTest, ListsTheFoldersImagesByNameWithTheFirstSelectedAndFocused)
{
    // Created out of name order, with a text file that must not be listed.
    Photo("c.jpg", {{Dir::Ifd0, Artist, "Cid"}});
    Photo("a.jpg", {{Dir::Ifd0, Artist, "Ann"}});
    Photo("b.jpg", {{Dir::Ifd0, Artist, "Ben"}});
    Folder.WriteText("photos/notes.txt", "not an image");
    Run([&](TEXIFOvrelMainForm& form) {
        Choose(form, Photos());
        EXPECT_EQ(Captions(form), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
        toolkit::TListItem* first = form.ListView->GetItems()->GetItem(0);
        EXPECT_TRUE(first->GetSelected());
        EXPECT_EQ(form.ListView->GetItemFocused(), first);
        EXPECT_EQ(form.ListView->GetSelCount(), 1);
        EXPECT_EQ(GridValue(form, Artist), "Ann");
        // The progress panel is hidden again once the read is over.
        EXPECT_FALSE(form.ProgressPanel->GetVisible());
    });
}

TEST_F(MainWindowTest, TheProgressShowsCentredOverTheListWhileAReadRuns)
{
    Photo("a.jpg", {});
    std::vector<std::string> seen;
    Run([&](TEXIFOvrelMainForm& form) {
        // An odd width of 301 makes the truncation in the centring visible.
        form.ListView->SetBounds(form.ListView->GetLeft(), form.ListView->GetTop(), 301, 200);
        form.OnProgressStep = [&](TVekProgressState state) {
            toolkit::TControl* panel = form.ProgressPanel;
            const toolkit::TListView* list = form.ListView;
            // Halves truncated: (301 - 169) / 2 = 66, (200 - 41) / 2 = 79.
            const bool centred = panel->GetLeft() == list->GetLeft() + (list->GetWidth() - 169) / 2 &&
                                 panel->GetTop() == list->GetTop() + (list->GetHeight() - 41) / 2;
            // Records visibility and centring at each progress step, for the checks after Run.
            seen.push_back(std::string(panel->GetVisible() ? "shown" : "hidden") + (centred ? " centred" : ""));
            if (state == TVekProgressState::psStarted) {
                // At the start the bar's maximum is the image count, here 1.
                EXPECT_EQ(form.ProgressBar->GetMax(), 1);
            }
        };
        Choose(form, Photos());
    });
    // At least a start, a running step and an end; the first is shown and the last is hidden, both
    // centred.
    ASSERT_GE(seen.size(), 3U);
    EXPECT_EQ(seen.front(), "shown centred");
    EXPECT_EQ(seen.back(), "hidden centred");
}

TEST_F(MainWindowTest, AnEmptyFolderGivesNoRowsAndTheGridKeepsItsValues)
{
    Photo("a.jpg", {{Dir::Ifd0, Artist, "Ann"}});
    std::filesystem::create_directories(Folder.File("empty"));
    Run([&](TEXIFOvrelMainForm& form) {
        Choose(form, Photos());
        // The second read finds no images, so the list empties and no item is focused.
        Choose(form, Folder.File("empty"));
        EXPECT_EQ(form.ListView->GetItems()->GetCount(), 0);
        EXPECT_EQ(form.ListView->GetItemFocused(), nullptr);
        // With nothing selected, the grid still shows the previous image's values.
        EXPECT_EQ(GridValue(form, Artist), "Ann");
    });
}

// What happens inside the read, at one of its progress states.
enum class TDuring { SecondFolder, LanguageSwitch, Close };
// One case: the progress state that triggers the action, and the action itself.
struct TReentryRow {
    const char* Name;
    TVekProgressState State;
    TDuring Action;
};

class MainWindowReentry : public MainWindowTest, public ::testing::WithParamInterface<TReentryRow> {};

TEST_P(MainWindowReentry, FillsTheListOnceFromTheLastChoiceAndEndsOnAClose)
{
    const TReentryRow& row = GetParam();
    CopyShippedLanguages();
    // Enough files in both folders to be read on several threads, which a restart stops halfway.
    std::vector<std::string> first, second;
    // Twelve images, a to l, in the photos folder.
    for (char c = 'a'; c <= 'l'; ++c)
        Photo(first.emplace_back(std::string(1, c) + ".jpg"), {});
    std::filesystem::create_directories(Folder.File("second"));
    // Six images, u to z, written straight into a second folder.
    for (char c = 'u'; c <= 'z'; ++c)
        Folder.Write("second/" + second.emplace_back(std::string(1, c) + ".jpg"), PhotoWith({}));
    bool done = false;
    int fills = 0;
    std::vector<std::string> captions;
    bool terminated = false;
    Run(
        [&](TEXIFOvrelMainForm& form) {
            form.ListView->OnSelectItem = {};  // the grid is not what this test watches
            form.OnProgressStep = [&](TVekProgressState state) {
                // done lets the action run only once, at the first step in the chosen state.
                if (state != row.State || done)
                    return;
                done = true;
                switch (row.Action) {
                case TDuring::SecondFolder: form.ShellTreeView->SetPath(Folder.File("second")); break;
                case TDuring::LanguageSwitch: GetLocalizer()->SetLanguage(0x0407); break;
                case TDuring::Close: form.Close(); break;
                }
            };
            // SetPath starts the read; the action then runs from inside its progress handler,
            // while the read is still in progress.
            form.ShellTreeView->SetPath(Photos());
            PumpAll();
            EXPECT_TRUE(done);
            captions = Captions(form);
            // Counted inside Run, before the window is gone.
            fills = form.ListView->GetItems()->GetCount();
            terminated = toolkit::Application()->GetTerminated();
            if (row.Action != TDuring::Close) {
                EXPECT_EQ(form.ListView->GetItemFocused(), form.ListView->GetItems()->GetItem(0));
            }
        },
        {});
    switch (row.Action) {
    // A folder change gives only the second folder's names, so the first read left no rows behind.
    case TDuring::SecondFolder: EXPECT_EQ(captions, second); break;
    // A language switch during the read keeps the first folder's names, listed once.
    case TDuring::LanguageSwitch: EXPECT_EQ(captions, first); break;
    case TDuring::Close:
        EXPECT_TRUE(terminated);
        // A close during the read ends the application with an empty list.
        EXPECT_EQ(fills, 0);
        break;
    }
}

// Each action at each of the three progress states: nine cases.
INSTANTIATE_TEST_SUITE_P(
    Rows, MainWindowReentry,
    ::testing::Values(TReentryRow{"FolderWhenStarted", TVekProgressState::psStarted, TDuring::SecondFolder},
                      TReentryRow{"FolderWhileRunning", TVekProgressState::psRunning, TDuring::SecondFolder},
                      TReentryRow{"FolderWhenFinished", TVekProgressState::psFinished, TDuring::SecondFolder},
                      TReentryRow{"LanguageWhenStarted", TVekProgressState::psStarted, TDuring::LanguageSwitch},
                      TReentryRow{"LanguageWhileRunning", TVekProgressState::psRunning, TDuring::LanguageSwitch},
                      TReentryRow{"LanguageWhenFinished", TVekProgressState::psFinished, TDuring::LanguageSwitch},
                      TReentryRow{"CloseWhenStarted", TVekProgressState::psStarted, TDuring::Close},
                      TReentryRow{"CloseWhileRunning", TVekProgressState::psRunning, TDuring::Close},
                      TReentryRow{"CloseWhenFinished", TVekProgressState::psFinished, TDuring::Close}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Columns, cells and sorting ----------------------------------------------------------------------------

TEST_F(MainWindowTest, HeadersFollowTheCatalogueAndCellsLandUnderTheirHeaders)
{
    Photo("a.jpg", {{Dir::Ifd0, Artist, "Ann"}, {Dir::Ifd0, 0x010F, "Maker"}});
    Run([&](TEXIFOvrelMainForm& form) {
        ShowColumns({Artist, FileNameId});
        Row(Artist).Width = 77;
        Row(Artist).Alignment = core::AlignRight;
        // Columns 2 to 4 are used by no row, so the catalogue numbers jump from 1 to 5.
        Row(0x010F).Column = 5;  // a gap in the numbers: the cell still goes under its header
        form.UpdateColumns();
        Choose(form, Photos());
        toolkit::TListColumns* columns = form.ListView->GetColumns();
        // Three visible rows give three headers, and the gap takes no header.
        ASSERT_EQ(columns->GetCount(), 3);
        EXPECT_EQ(columns->GetItem(0)->GetCaption(), Row(Artist).Caption);
        EXPECT_EQ(columns->GetItem(0)->GetWidth(), 77);
        // AlignRight in the catalogue becomes taRightJustify on the header.
        EXPECT_EQ(columns->GetItem(0)->GetAlignment(), toolkit::taRightJustify);
        EXPECT_EQ(columns->GetItem(1)->GetCaption(), Row(FileNameId).Caption);
        const toolkit::TListItem* item = form.ListView->GetItems()->GetItem(0);
        // The first column holds the caption and the later ones the sub-items: Artist, then the
        // file name, then 0x010F's value, even though the catalogue numbers that last one 5.
        EXPECT_EQ(item->GetCaption(), "Ann");
        EXPECT_EQ(item->GetSubItems()->Get(0), "a.jpg");
        EXPECT_EQ(item->GetSubItems()->Get(1), "Maker");
    });
}

TEST_F(MainWindowTest, HeaderClicksSortByTheirPropertyAndReverseOnTheSameHeader)
{
    // Artists Zed, Amy, none and Max, so a sort by Artist differs from a sort by name.
    Photo("a.jpg", {{Dir::Ifd0, Artist, "Zed"}});
    Photo("b.jpg", {{Dir::Ifd0, Artist, "Amy"}});
    Photo("c.jpg", {});
    Photo("d.jpg", {{Dir::Ifd0, Artist, "Max"}});
    struct TClick {
        int Column;
        std::vector<std::string> Order;
        std::int32_t SortId;
        std::uint8_t Descending;
    };
    Run([&](TEXIFOvrelMainForm& form) {
        ShowColumns({FileNameId, Artist});
        form.UpdateColumns();
        Choose(form, Photos());
        // Artist ascending gives Amy (b), Max (d), Zed (a) and then c with no value; descending
        // gives Zed, Max, Amy and c is still last. Moving to a new header starts ascending again,
        // and a second click reverses it.
        const TClick clicks[] = {
            {1, {"b.jpg", "d.jpg", "a.jpg", "c.jpg"}, static_cast<std::int32_t>(Artist), 0},
            {1, {"a.jpg", "d.jpg", "b.jpg", "c.jpg"}, static_cast<std::int32_t>(Artist), 1},
            {0, {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}, static_cast<std::int32_t>(FileNameId), 0},
            {0, {"d.jpg", "c.jpg", "b.jpg", "a.jpg"}, static_cast<std::int32_t>(FileNameId), 1},
        };
        int step = 0;
        for (const TClick& click : clicks) {
            SCOPED_TRACE(++step);
            // Calls the handler directly with the clicked column.
            form.ListViewColumnClick(form.ListView, form.ListView->GetColumns()->GetItem(click.Column));
            EXPECT_EQ(Captions(form), click.Order);
            // Each click also stores the sort in the configuration.
            EXPECT_EQ(EXIFOvrelConfig().SortPropertyId, click.SortId);
            EXPECT_EQ(EXIFOvrelConfig().SortDescending, click.Descending);
        }
    });
}

TEST_F(MainWindowTest, AHeaderDraggedWiderIsTheWidthTheLayoutStores)
{
    Run([&](TEXIFOvrelMainForm& form) {
        ShowColumns({FileNameId, Artist});
        Row(FileNameId).Width = 100;
        form.UpdateColumns();
        PumpAll();
        QHeaderView* header = form.ListView->View()->header();
        // The last pixel of section 0 is its resize edge, so the drag resizes the column rather
        // than moving it.
        const int edge = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
        const int y = header->height() / 2;
        // The drag goes 20 and then 40 pixels right, so 100 grows to 140.
        ovrel::test::SendQtDrag(header->viewport(), QPointF(edge, y), {QPointF(edge + 20, y), QPointF(edge + 40, y)},
                                PumpAll);
        // The new width reaches the catalogue row only when StoreLayout runs.
        form.StoreLayout();
        EXPECT_EQ(Row(FileNameId).Width, 140);
    });
}

// ---- Grid and preview --------------------------------------------------------------------------------------

TEST_F(MainWindowTest, TheGridShowsOnlyTheValuesTheSelectedImagesShare)
{
    Photo("a.jpg", {{Dir::Ifd0, Artist, "Ann"}, {Dir::Ifd0, 0x010F, "Maker"}});
    Photo("b.jpg", {{Dir::Ifd0, Artist, "Ben"}, {Dir::Ifd0, 0x010F, "Maker"}});
    Run([&](TEXIFOvrelMainForm& form) {
        Choose(form, Photos());
        // Category rows carry tag 0; every other row is read-only and tagged by its property.
        inspector::TPropertyItems* categories = form.PropertiesView1->GetCategories();
        // Four categories, each holding property rows.
        EXPECT_EQ(categories->GetCount(), 4);
        for (int i = 0; i < categories->GetCount(); ++i) {
            EXPECT_EQ(categories->GetItem(i)->GetTag(), 0);
            for (int j = 0; j < categories->GetItem(i)->GetCount(); ++j) {
                const inspector::TCustomPropertyItem* row = categories->GetItem(i)->GetItems()->GetItem(j);
                EXPECT_NE(row->GetTag(), 0);
                EXPECT_TRUE(row->GetReadOnly());
            }
        }
        // Only a.jpg is selected after the read.
        EXPECT_EQ(GridValue(form, Artist), "Ann");
        form.ListView->GetItems()->GetItem(1)->SetSelected(true);
        // With b.jpg added, the two artists differ and the grid leaves the row empty, while the
        // shared maker and the shared "JPEG" value still show.
        EXPECT_EQ(GridValue(form, Artist), "");
        EXPECT_EQ(GridValue(form, 0x010F), "Maker");
        EXPECT_EQ(GridValue(form, 0xFFFB), "JPEG");
    });
}

TEST_F(MainWindowTest, ThePreviewDrawsTheFocusedImageCentredOnWhite)
{
    // A 64 × 32 image that is red all over.
    Folder.Write("photos/red.jpg",
                 imaging::pixelfixtures::EncodeJpeg(64, 32, [](std::uint32_t, std::uint32_t) { return 0xFF0000u; }));
    // Invalidates and pumps first, so the grab holds a fresh paint.
    auto shot = [](TEXIFOvrelMainForm& form) {
        form.PreviewPaintBox->Invalidate();
        PumpAll();
        return ui::GetWindowWidget(form.PreviewBackPanel->GetHandle())->grab().toImage();
    };
    Run([&](TEXIFOvrelMainForm& form) {
        const QImage empty = shot(form);
        // The mask drops the alpha byte; with nothing focused the middle is white.
        EXPECT_EQ(empty.pixel(empty.width() / 2, empty.height() / 2) & 0xFFFFFF, 0xFFFFFFu) << "nothing focused";
        Choose(form, Photos());
        const QImage image = shot(form);
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        // Bounds rather than exact values, because JPEG is lossy.
        EXPECT_GT(centre.red(), 200);
        EXPECT_LT(centre.green(), 60);
        // White near the left edge and near the top edge: the image does not fill the panel in
        // either direction.
        EXPECT_EQ(image.pixel(1, image.height() / 2) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(image.pixel(image.width() / 2, 1) & 0xFFFFFF, 0xFFFFFFu);
    });
}

TEST_F(MainWindowTest, DoubleClickPreviewClickAndEnterOpenTheFocusedFile)
{
    const std::string file = Photo("a.jpg", {});
    ui::RecordingOpener opener;
    ui::ScopedService<ui::IOpener> guard(ui::SetOpener, opener);
    Run([&](TEXIFOvrelMainForm& form) {
        Choose(form, Photos());
        QTreeView* view = form.ListView->View();
        // The centre of row 0, where the double click must land to hit the item.
        const QPoint inRow = view->visualRect(view->model()->index(0, 0)).center();
        ovrel::test::SendQtDoubleClick(view->viewport(), inRow, PumpAll);
        form.ListView->SetFocus();
        // The key goes to the view only once the list has focus.
        ovrel::test::SendQtKey(view, Qt::Key_Return, Qt::NoModifier, PumpAll);
        // A press and a release at (10, 10) sent straight to the paint box make one click.
        form.PreviewPaintBox->Perform(ui::WM_LBUTTONDOWN, 0, ui::MAKELPARAM(10, 10));
        form.PreviewPaintBox->Perform(ui::WM_LBUTTONUP, 0, ui::MAKELPARAM(10, 10));
        PumpAll();
    });
    const std::string canonical = std::filesystem::canonical(file).string();
    // Each of the three ways opens the same file, given as its canonical path.
    EXPECT_EQ(opener.Opened, (std::vector<std::string>{canonical, canonical, canonical}));
}

// ---- Layout round trip and status texts ----------------------------------------------------------------------

TEST_F(MainWindowTest, TheLayoutComesBackOnTheNextStart)
{
    CopyShippedLanguages();
    Photo("a.jpg", {});
    ui::SetSystemDefaultLangID(0x0407);  // language 0 in the configuration: the system's, German
    ui::RECT bounds{};
    Run([&](TEXIFOvrelMainForm& form) {
        EXPECT_EQ(form.FileMenuItem->GetCaption(), "Datei");
        Choose(form, Photos());
        // Column width, splitter position, preview visibility and bounds all change, so each one
        // must come back.
        form.ListView->GetColumns()->GetItem(0)->SetWidth(123);
        form.PropertiesView1->SetSplitterPosition(150);
        form.PreviewPanel->SetVisible(false);
        form.SetBounds(40, 50, 700, 560);
        PumpAll();
        // Read after the pump, so that the bounds are the ones the window really took.
        bounds = form.GetBoundsRect();
    });
    ResetConfig();
    // The system language changes, so "Datei" on the next start can only come from the stored
    // language.
    ui::SetSystemDefaultLangID(0x0409);
    Run([&](TEXIFOvrelMainForm& form) {
        EXPECT_EQ(form.FileMenuItem->GetCaption(), "Datei") << "the stored language, not the system's";
        // The stored folder is read again on the second start.
        EXPECT_EQ(Captions(form), std::vector<std::string>{"a.jpg"});
        EXPECT_EQ(form.ListView->GetColumns()->GetItem(0)->GetWidth(), 123);
        EXPECT_EQ(form.PropertiesView1->GetSplitterPosition(), 150);
        EXPECT_FALSE(form.PreviewPanel->GetVisible());
        EXPECT_TRUE(form.PropertiesPanel->GetVisible());
        const ui::RECT now = form.GetBoundsRect();
        EXPECT_EQ(now.left, bounds.left);
        EXPECT_EQ(now.top, bounds.top);
        EXPECT_EQ(now.right - now.left, bounds.right - bounds.left);
        EXPECT_EQ(now.bottom - now.top, bounds.bottom - bounds.top);
    });
    // The language stays stored as German after the second exit.
    EXPECT_EQ(EXIFOvrelConfig().LangId, 0x0407);
}

TEST_F(MainWindowTest, ThePanelsComeBackFloatingOrInTheirDocksWithTheirSizes)
{
    // Folders floats at a place and size of its own, Properties moves to the left dock and widens.
    ui::RECT frame{};
    int dockedWidth = 0;
    Run([&](TEXIFOvrelMainForm& form) {
        form.FoldersPanel->SetFloating(true);
        PumpAll();
        // Once floating, the panel sits in a host window and not in the left dock.
        toolkit::TWinControl* floating = form.FoldersPanel->GetParent();
        ASSERT_NE(floating, form.LeftDock);
        // The host is moved, keeping its size.
        floating->SetBounds(260, 140, floating->GetWidth(), floating->GetHeight());
        form.FoldersPanel->SetFloatingWidth(150);
        form.FoldersPanel->SetFloatingHeight(220);
        form.PropertiesPanel->SetCurrentDock(form.LeftDock);
        // The panel's width is 240; the dock becomes 244 because it includes the frame.
        form.PropertiesPanel->SetDockedWidth(240);
        PumpAll();
        ui::GetWindowRect(floating->GetHandle(), &frame);
        dockedWidth = form.LeftDock->GetWidth();
    });
    EXPECT_EQ(frame.left, 260);
    EXPECT_EQ(frame.top, 140);
    EXPECT_EQ(dockedWidth, 244) << "the panel's width with its frame";

    // The configuration carries the three blocks: Folders floating, the other two docked.
    ResetConfig();
    ASSERT_EQ(LoadConfig(ConfigFile), TConfigLoad::clLoaded);
    const TEXIFOvrelConfig& stored = EXIFOvrelConfig();
    // The first value of each block is the block size, which marks a valid block.
    for (const auto* block : {&stored.FoldersPanel, &stored.PreviewPanel, &stored.PropertiesPanel})
        EXPECT_EQ((*block)[0], PanelPlacementSize) << "a valid block";
    // Index 5 carries the floating flag, and index 22 the docking side.
    EXPECT_EQ(stored.FoldersPanel[5], 1) << "floating";
    EXPECT_EQ(stored.PropertiesPanel[5], 0);
    EXPECT_EQ(stored.PropertiesPanel[22], 2) << "the left side";
    EXPECT_EQ(stored.PreviewPanel[22], 3) << "the right side";

    ResetConfig();
    Run([&](TEXIFOvrelMainForm& form) {
        ASSERT_TRUE(form.FoldersPanel->GetFloating());
        ui::RECT now{};
        ui::GetWindowRect(form.FoldersPanel->GetParent()->GetHandle(), &now);
        EXPECT_EQ(now.left, 260);
        EXPECT_EQ(now.top, 140);
        EXPECT_EQ(form.FoldersPanel->GetFloatingWidth(), 150);
        EXPECT_EQ(form.FoldersPanel->GetFloatingHeight(), 220);
        // The panel's client width equals the stored floating width.
        EXPECT_EQ(form.FoldersPanel->GetClientWidth(), 150);
        EXPECT_EQ(form.PropertiesPanel->GetCurrentDock(), form.LeftDock);
        EXPECT_EQ(form.PropertiesPanel->GetDockedWidth(), 240);
        EXPECT_EQ(form.LeftDock->GetWidth(), 244);
        EXPECT_EQ(form.PreviewPanel->GetCurrentDock(), form.RightDock);
        EXPECT_TRUE(form.PreviewPanel->GetVisible());
    });
}

TEST_F(MainWindowTest, StatusTextsFollowTheHookedControls)
{
    Run([&](TEXIFOvrelMainForm& form) {
        const std::pair<toolkit::TControl*, std::string> rows[] = {
            {form.ShellTreeView, "Select Folder for browse"},
            {form.ListView, "Select file for detail information; Double click for view image"},
            {form.PreviewPaintBox, "Click for view image"},
            {form.PropertiesView1, "Detail information"},
        };
        for (const auto& [control, text] : rows) {
            // Entering a control sets its text; leaving it keeps that text in place.
            control->Perform(toolkit::CM_MOUSEENTER, 0, 0);
            EXPECT_EQ(form.GetStatusText(), text) << control->GetName();
            control->Perform(toolkit::CM_MOUSELEAVE, 0, 0);
            EXPECT_EQ(form.GetStatusText(), text) << "the text stays after leaving";
        }
    });
}

TEST_F(MainWindowTest, HelpShowsTheLanguagesPageAndSaysSoWhenItsPageIsMissing)
{
    const std::string english = Folder.WriteText("guide-en.html", "<html></html>");
    // The path is named but never written, so the German help cannot be found.
    const std::string german = Folder.File("guide-de.html");  // not shipped
    Folder.WriteText("languages/English.ini", "[Language]\nLangId=1033\nLanguage=English\nHelpFile=" + english + "\n");
    // Message 1280 is the text for help that is missing.
    Folder.WriteText("languages/German.ini", "[Language]\nLangId=1031\nLanguage=Deutsch\nHelpFile=" + german +
                                                 "\n[Common]\n1280=Keine Hilfe gefunden. Gesucht:\n");
    ui::RecordingHelp help;
    ui::ScopedService<ui::IHelp> guard(ui::SetHelp, help);
    ui::ScriptedPrompter prompter;
    ui::ScopedService<ui::IPrompter> prompterGuard(ui::SetPrompter, prompter);
    Run([&](TEXIFOvrelMainForm& form) {
        // The first request uses the English language file's help.
        form.ContentsHelpMenuItem->Click();
        PumpAll();
        for (int i = 0; i < form.LanguageSubmenuItem->GetCount(); ++i)
            if (form.LanguageSubmenuItem->GetItem(i)->GetCaption() == "Deutsch")
                form.LanguageSubmenuItem->GetItem(i)->Click();
        PumpAll();
        form.ContentsHelpMenuItem->Click();
        PumpAll();
    });
    // The last request is the HELP_QUIT of the shut-down.
    ASSERT_EQ(help.Requests.size(), 2U);
    EXPECT_EQ(help.Requests[1].Command, ui::HELP_QUIT);
    EXPECT_EQ(help.Requests[0].HelpFile, english);
    EXPECT_EQ(help.Requests[0].Command, ui::HELP_INDEX);  // not a ".chm" name
    ASSERT_EQ(prompter.Questions.size(), 1U);
    // The message starts with the German text and then names the missing file.
    EXPECT_EQ(prompter.Questions[0].Text.rfind("Keine Hilfe gefunden. Gesucht:\n" + german + "\n", 0), 0U)
        << prompter.Questions[0].Text;
}

}  // namespace
}  // namespace ovrel::app::test
