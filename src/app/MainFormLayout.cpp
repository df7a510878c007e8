// The main window's component tree, its creation and destruction, and its layout kept in the configuration.
#include "app/MainForm.h"

#include "app/Config.h"
#include "app/Localizer.h"
#include "app/Model.h"
#include "app/VekEventHandler.h"
#include "inspector/PropertiesView.h"
#include "platform/ui/Locale.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Window.h"
#include "themes/DockablePanels.h"
#include "themes/PanelObjects.h"
#include "themes/PanelPlacement.h"
#include "themes/StatusBars.h"
#include "themes/ThemedDocks.h"
#include "themes/ThemedItems.h"
#include "themes/ThemedPopups.h"
#include "themes/ThemedToolbars.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/ShellCtrls.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/StdLists.h"

namespace ovrel::app {

using namespace ovrel::toolkit;
using themes::TTBXDockablePanel;

namespace {

// Creates an item of type T owned by owner rather than by parent, names it and appends it to
// parent. A null caption leaves the item's own caption untouched, which the separators rely on.
// The item is returned so the caller can keep it in a field and wire its OnClick.
template <class T> T* AddItem(toolbars::TTBCustomItem* parent, TComponent* owner, const char* name, const char* caption)
{
    auto* item = new T(owner);
    item->SetName(name);
    if (caption != nullptr)
        item->SetCaption(caption);
    parent->Add(item);
    return item;
}

// Adds a dockable panel to dock through the builder, so it is created as part of the form, and
// lets it sit in either a standard dock or a multi dock. The caller sets its size and position.
TTBXDockablePanel* AddPanel(TFormBuilder& builder, TWinControl* dock, const char* name, const char* caption)
{
    auto* panel = builder.Add<TTBXDockablePanel>(dock);
    panel->SetName(name);
    panel->SetCaption(caption);
    panel->SetSupportedDocks({themes::dkStandardDock, themes::dkMultiDock});
    return panel;
}

}  // namespace

// Builds the whole component tree first, then assigns the form's handlers, and calls Finish only
// after that. Finish fires OnCreate, so assigning the handlers after it would skip FormCreate,
// which creates Progress, links the View items to their panels and restores the saved layout.
TEXIFOvrelMainForm::TEXIFOvrelMainForm(TComponent* owner) : TVekForm(owner)
{
    TFormBuilder builder(*this);
    BuildComponents(builder);
    OnCreate = TNotifyEvent(this, &TEXIFOvrelMainForm::FormCreate);
    OnShow = TNotifyEvent(this, &TEXIFOvrelMainForm::FormShow);
    OnClose = TCloseEvent(this, &TEXIFOvrelMainForm::FormClose);
    OnDestroy = TNotifyEvent(this, &TEXIFOvrelMainForm::FormDestroy);
    builder.Finish();  // Loaded, then OnCreate
}

TEXIFOvrelMainForm::~TEXIFOvrelMainForm() = default;

// Sets the form's own defaults and creates the controls in parent-child order. Alignment turns
// them into the layout: the top dock, the two side docks and the status bar take the edges, and
// the alClient list view takes the rest. The window placement, panel placement and inspector
// splitter set here are defaults that RestoreLayout replaces from the configuration.
void TEXIFOvrelMainForm::BuildComponents(TFormBuilder& builder)
{
    SetName("EXIFOvrelMainForm");
    SetCaption("Exif Ovrel");
    // Keeps the current left and top and gives the default size of 736 by 619, which stays when no
    // placement was saved.
    SetBounds(GetLeft(), GetTop(), 736, 619);
    GetFont()->SetName("Tahoma");
    GetFont()->SetSize(8);

    TopDock = builder.Add<themes::TTBXDock>(this);
    TopDock->SetName("TopDock");
    TopDock->SetPosition(toolbars::dpTop);
    TopDock->SetHeight(23);
    MenuToolbar = builder.Add<themes::TTBXToolbar>(TopDock);
    MenuToolbar->SetName("MenuToolbar");
    MenuToolbar->SetCaption("Menu");
    MenuToolbar->SetMenuBar(true);
    MenuToolbar->SetDockMode(toolbars::dmCannotFloat);
    MenuToolbar->SetCloseButton(false);
    MenuToolbar->SetFullSize(true);
    MenuToolbar->SetProcessShortCuts(true);
    // Must follow the creation of MenuToolbar, as the menus are added to its items.
    BuildMenus();

    LeftDock = builder.Add<themes::TTBXMultiDock>(this);
    LeftDock->SetName("LeftDock");
    LeftDock->SetPosition(toolbars::dpLeft);
    LeftDock->SetWidth(200);
    FoldersPanel = AddPanel(builder, LeftDock, "FoldersPanel", "Folders");
    FoldersPanel->SetDockedWidth(196);
    ShellTreeView = builder.Add<TShellTreeView>(FoldersPanel);
    ShellTreeView->SetName("ShellTreeView");
    ShellTreeView->SetAlign(alClient);
    ShellTreeView->SetAutoRefresh(false);
    ShellTreeView->SetRightClickSelect(true);
    ShellTreeView->SetShowRoot(false);
    ShellTreeView->OnChange = TNotifyEvent(this, &TEXIFOvrelMainForm::ShellTreeViewChange);
    ShellTreeView->OnEditing = TTVEditingEvent(this, &TEXIFOvrelMainForm::ShellTreeViewEditing);

    RightDock = builder.Add<themes::TTBXMultiDock>(this);
    RightDock->SetName("RightDock");
    RightDock->SetPosition(toolbars::dpRight);
    RightDock->SetWidth(200);
    PreviewPanel = AddPanel(builder, RightDock, "PreviewPanel", "Preview");
    PreviewPanel->SetDockPos(0);
    PreviewPanel->SetDockedWidth(196);  // the dock's 200 with the frame
    // Equal minimum and maximum pin the preview's client height at 160.
    PreviewPanel->SetMinClientHeight(160);
    PreviewPanel->SetMaxClientHeight(160);
    PreviewPanel->SetSplitHeight(124);
    PreviewBackPanel = builder.Add<TPanel>(PreviewPanel);
    PreviewBackPanel->SetName("PreviewBackPanel");
    PreviewBackPanel->SetAlign(alClient);
    PreviewBackPanel->SetBevelOuter(bvNone);
    PreviewBackPanel->SetColor(clWhite);
    PreviewPaintBox = builder.Add<TPaintBox>(PreviewBackPanel);
    PreviewPaintBox->SetName("PreviewPaintBox");
    PreviewPaintBox->SetAlign(alClient);
    PreviewPaintBox->OnPaint = TNotifyEvent(this, &TEXIFOvrelMainForm::PreviewPaintBoxPaint);
    PreviewPaintBox->OnClick = TNotifyEvent(this, &TEXIFOvrelMainForm::PreviewPaintBoxClick);

    PropertiesPanel = AddPanel(builder, RightDock, "PropertiesPanel", "Properties");
    PropertiesPanel->SetDockPos(182);
    PropertiesPanel->SetDockedWidth(196);
    PropertiesPanel->SetSplitHeight(398);
    // The inspector fills the panel above EditButtonPanel, which is aligned to the bottom at 32
    // pixels. Its splitter position of 104 is overwritten by the configured one in RestoreLayout.
    PropertiesView1 = builder.Add<inspector::TPropertiesView>(PropertiesPanel);
    PropertiesView1->SetName("PropertiesView1");
    PropertiesView1->SetAlign(alClient);
    PropertiesView1->SetOptions({inspector::poGrid, inspector::poEnterSelectNext, inspector::poUniformSelect});
    PropertiesView1->SetRowHeight(16);
    PropertiesView1->SetSplitterPosition(104);
    PropertiesView1->SetSuffixWidth(60);
    PropertiesView1->SetCategoriesColor(clBtnFace);
    PropertiesView1->SetGridColor(clBtnFace);
    PropertiesView1->SetEnableVisualStyles(true);
    EditButtonPanel = builder.Add<themes::TTBXAlignmentPanel>(PropertiesPanel);
    EditButtonPanel->SetName("EditButtonPanel");
    EditButtonPanel->SetAlign(alBottom);
    EditButtonPanel->SetHeight(32);
    btnCallEdit = builder.Add<TButton>(EditButtonPanel);
    btnCallEdit->SetName("btnCallEdit");
    btnCallEdit->SetCaption("Edit...");
    btnCallEdit->SetAlign(alClient);
    btnCallEdit->OnClick = TNotifyEvent(this, &TEXIFOvrelMainForm::btnCallEditClick);

    StatusBar = builder.Add<themes::TTBXStatusBar>(this);
    StatusBar->SetName("StatusBar");
    StatusBar->SetUseSystemFont(false);
    // Two unframed status panels are added, index 0 sized 8 and index 1 sized 800.
    for (int size : {8, 800}) {
        themes::TTBXStatusPanel* panel = StatusBar->GetPanels()->Add();
        panel->SetFramed(false);
        panel->SetSize(size);
    }

    ImageList1 = builder.Add<TImageList>();
    ImageList1->SetName("ImageList1");
    PropertiesView1->SetImages(ImageList1);

    // The popup menu is built before the list view so that SetPopupMenu below has it; its
    // Customize item is owned by the form, like the other menu items.
    ListViewPopupMenu = builder.Add<themes::TTBXPopupMenu>();
    ListViewPopupMenu->SetName("ListViewPopupMenu");
    CustomizeMenuItem =
        AddItem<themes::TTBXItem>(ListViewPopupMenu->GetItems(), this, "CustomizeMenuItem", "Customize...");
    CustomizeMenuItem->OnClick = TNotifyEvent(this, &TEXIFOvrelMainForm::CustomizeMenuItemClick);

    // Added after the docks and the status bar, the alClient list view gets the space they leave.
    // It is read-only report view, selects whole rows, several at a time, and keeps the selection
    // visible when it loses focus.
    ListView = builder.Add<TListView>(this);
    ListView->SetName("ListView");
    ListView->SetAlign(alClient);
    ListView->SetViewStyle(vsReport);
    ListView->SetMultiSelect(true);
    ListView->SetReadOnly(true);
    ListView->SetRowSelect(true);
    ListView->SetHideSelection(false);
    ListView->SetPopupMenu(ListViewPopupMenu);
    ListView->OnSelectItem = TLVSelectItemEvent(this, &TEXIFOvrelMainForm::ListViewSelectItem);
    ListView->OnColumnClick = TLVColumnClickEvent(this, &TEXIFOvrelMainForm::ListViewColumnClick);
    ListView->OnColumnRightClick = TLVColumnRClickEvent(this, &TEXIFOvrelMainForm::ListViewColumnRightClick);
    ListView->OnDblClick = TNotifyEvent(this, &TEXIFOvrelMainForm::ListViewDblClick);
    ListView->OnKeyDown = TKeyEvent(this, &TEXIFOvrelMainForm::ListViewKeyDown);
    ListView->OnResize = TNotifyEvent(this, &TEXIFOvrelMainForm::ListViewResize);

    // Over the list, hidden until a read starts.
    ProgressPanel = builder.Add<TPanel>(this);
    ProgressPanel->SetName("ProgressPanel");
    ProgressPanel->SetVisible(false);
    // These bounds are only a starting size of 169 by 41; ListViewResize moves the panel so it
    // stays centred over the list.
    ProgressPanel->SetBounds(0, 0, 169, 41);
    ProgressPanel->SetColor(clWindow);
    ProgressLabel = builder.Add<TLabel>(ProgressPanel);
    ProgressLabel->SetName("ProgressLabel");
    ProgressLabel->SetCaption("Reading...");
    ProgressLabel->SetAlign(alTop);
    ProgressLabel->SetAlignment(taCenter);
    ProgressBar = builder.Add<TProgressBar>(ProgressPanel);
    ProgressBar->SetName("ProgressBar");
    ProgressBar->SetSmooth(true);
    // Inside the 169 by 41 panel the bar leaves 9 pixels on the left and 10 on the right, and ends
    // at 35, below the top-aligned label.
    ProgressBar->SetBounds(9, 18, 150, 17);

    OpenDialog1 = builder.Add<TOpenDialog>();
    OpenDialog1->SetName("OpenDialog1");
    OpenDialog1->Filter = XmlFileFilter();
}

// Builds the menu bar as File, View, Exif Info, Options and Help, with each item owned by the
// form. Some items are completed elsewhere: the View toggles get their panels and Exit its action
// in FormCreate, and the localiser fills LanguageSubmenuItem in RestoreLayout.
void TEXIFOvrelMainForm::BuildMenus()
{
    toolbars::TTBCustomItem* bar = MenuToolbar->GetItems();
    FileMenuItem = AddItem<themes::TTBXSubmenuItem>(bar, this, "FileMenuItem", "File");
    ExitMenuItem = AddItem<themes::TTBXItem>(FileMenuItem, this, "ExitMenuItem", "Exit");

    ViewMenuItem = AddItem<themes::TTBXSubmenuItem>(bar, this, "ViewMenuItem", "View");
    ViewFoldersMenuItem =
        AddItem<themes::TTBXVisibilityToggleItem>(ViewMenuItem, this, "ViewFoldersMenuItem", "Folders");
    ViewPreviewMenuItem =
        AddItem<themes::TTBXVisibilityToggleItem>(ViewMenuItem, this, "ViewPreviewMenuItem", "Preview");
    ViewPropertiesMenuItem =
        AddItem<themes::TTBXVisibilityToggleItem>(ViewMenuItem, this, "ViewPropertiesMenuItem", "Properties");
    // Separators pass no caption, so AddItem leaves theirs unset.
    LanguageSeparator = AddItem<themes::TTBXSeparatorItem>(ViewMenuItem, this, "LanguageSeparator", nullptr);
    LanguageSubmenuItem = AddItem<themes::TTBXSubmenuItem>(ViewMenuItem, this, "LanguageSubmenuItem", "Language");

    ExifInfoMenuItem = AddItem<themes::TTBXSubmenuItem>(bar, this, "ExifInfoMenuItem", "Exif Info");
    ImportExifMenuItem =
        AddItem<themes::TTBXItem>(ExifInfoMenuItem, this, "ImportExifMenuItem", "Import Exif from XML...");
    ImportExifMenuItem->OnClick = TNotifyEvent(this, &TEXIFOvrelMainForm::ImportExifMenuItemClick);
    ExportExifMenuItem = AddItem<themes::TTBXItem>(ExifInfoMenuItem, this, "ExportExifMenuItem", "Export Exif to XML");
    ExportExifMenuItem->OnClick = TNotifyEvent(this, &TEXIFOvrelMainForm::ExportExifMenuItemClick);
    ExifSeparator = AddItem<themes::TTBXSeparatorItem>(ExifInfoMenuItem, this, "ExifSeparator", nullptr);
    ClearExifMenuItem = AddItem<themes::TTBXItem>(ExifInfoMenuItem, this, "ClearExifMenuItem", "Clear Exif Info");
    ClearExifMenuItem->OnClick = TNotifyEvent(this, &TEXIFOvrelMainForm::ClearExifMenuItemClick);

    OptionsMenuItem = AddItem<themes::TTBXItem>(bar, this, "OptionsMenuItem", "Options");
    OptionsMenuItem->OnClick = TNotifyEvent(this, &TEXIFOvrelMainForm::OptionsMenuItemClick);

    HelpMenuItem = AddItem<themes::TTBXSubmenuItem>(bar, this, "HelpMenuItem", "Help");
    ContentsHelpMenuItem = AddItem<themes::TTBXItem>(HelpMenuItem, this, "ContentsHelpMenuItem", "Help");
    ContentsHelpMenuItem->OnClick = TNotifyEvent(this, &TEXIFOvrelMainForm::ContentsHelpMenuItemClick);
    AboutMenuSeparator = AddItem<themes::TTBXSeparatorItem>(HelpMenuItem, this, "AboutMenuSeparator", nullptr);
    AboutMenuItem = AddItem<themes::TTBXItem>(HelpMenuItem, this, "AboutMenuItem", "About");
    AboutMenuItem->OnClick = TNotifyEvent(this, &TEXIFOvrelMainForm::AboutMenuItemClick);
}

// Null when there is no model or the model is some other TVekModel, so each caller checks the
// result.
TEXIFOvrelModel* TEXIFOvrelMainForm::OvrelModel() const { return dynamic_cast<TEXIFOvrelModel*>(Model()); }

// Runs from builder.Finish in the constructor, after every control exists. RestoreLayout comes
// last, so the configured placement, panel layout and splitter replace the defaults set while
// building. The language is applied only once the columns and menus are in place.
void TEXIFOvrelMainForm::FormCreate(TObject*)
{
    Progress = std::make_unique<core::TVekProgress>();
    Progress->SetOnChange(core::TVekProgressEvent(this, &TEXIFOvrelMainForm::ProgressChanged));
    // Exit gets an action only when a model exists and creates one for TCmExit; otherwise the item
    // stays without an action.
    if (TVekModel* model = Model(); model != nullptr)
        if (TVekCommandAction* exit = model->CreateAction(TCmExit::CommandId, nullptr); exit != nullptr) {
            // The link gives the item the action's caption: the action takes the item's, so "Exit" shows
            // without a language file as well.
            exit->SetCaption(ExitMenuItem->GetCaption());
            ExitMenuItem->SetAction(exit);
        }
    if (TEXIFOvrelModel* model = OvrelModel(); model != nullptr)
        model->OnUpdateCaption = TNotifyEvent(this, &TEXIFOvrelMainForm::UpdateCaption);
    // Each View toggle item is bound to its panel here, after all panels exist.
    ViewFoldersMenuItem->SetControl(FoldersPanel);
    ViewPreviewMenuItem->SetControl(PreviewPanel);
    ViewPropertiesMenuItem->SetControl(PropertiesPanel);
    UpdateColumns();
    UpdateGridOptions();
    // Each of these four controls gets a TVekCmMouseEvent that calls ControlMouseEnter; this
    // method keeps no pointer to them.
    for (TControl* control :
         std::initializer_list<TControl*>{ShellTreeView, ListView, PreviewPaintBox, PropertiesView1})
        new TVekCmMouseEvent(control, TVekControlEvent(this, &TEXIFOvrelMainForm::ControlMouseEnter), {});
    RestoreLayout();
}

// Handlers on the model and the localiser are cleared only while they still point at this form, so
// a handler assigned by another object stays. After this, neither can call into the destroyed
// form; Progress is released last.
void TEXIFOvrelMainForm::FormDestroy(TObject*)
{
    if (TEXIFOvrelModel* model = OvrelModel(); model != nullptr && model->OnUpdateCaption.GetObject() == this)
        model->OnUpdateCaption = {};
    if (TVekLocalizer* localizer = GetLocalizer();
        localizer != nullptr && localizer->OnLanguageChosen.GetObject() == this)
        localizer->OnLanguageChosen = {};
    Progress.reset();
}

void TEXIFOvrelMainForm::FormClose(TObject*, TCloseAction&)
{
    // A read on the stack below us ends at its next step; Close terminates the application, so the loop
    // stops only once the read has unwound.
    if (FReading) {
        FClosing = true;
        CancelRead(false);
    }
    // The layout is stored on every close, also while a read is being cancelled.
    StoreLayout();
}

// A placement is applied only when the stored bytes decode to one, so an empty or unreadable entry
// keeps the default bounds.
void TEXIFOvrelMainForm::RestoreLayout()
{
    TEXIFOvrelConfig& config = EXIFOvrelConfig();
    if (const auto placement = ui::PlacementFromBytes(config.MainPlacement); placement)
        ui::SetWindowPlacement(GetHandle(), &*placement);
    themes::RestoreDockablePanelPlacement(*FoldersPanel, config.FoldersPanel);
    themes::RestoreDockablePanelPlacement(*PreviewPanel, config.PreviewPanel);
    themes::RestoreDockablePanelPlacement(*PropertiesPanel, config.PropertiesPanel);
    PropertiesView1->SetSplitterPosition(config.InspectorSplitter);
    // A LangId of 0 means none was stored: the system default language is written into the
    // configuration and used instead.
    if (config.LangId == 0)
        config.LangId = ui::GetSystemDefaultLangID();
    if (TVekLocalizer* localizer = GetLocalizer(); localizer != nullptr) {
        // The handler is assigned before SetLanguage and BuildLanguageMenu, so any notice they
        // give already reaches LanguageChosen.
        localizer->OnLanguageChosen = TNotifyEvent(this, &TEXIFOvrelMainForm::LanguageChosen);
        localizer->SetLanguage(config.LangId);
        localizer->BuildLanguageMenu(LanguageSubmenuItem);
    }
}

// Mirrors RestoreLayout, writing the window's state into the configuration, and also stores the
// chosen folder and the list's column widths.
void TEXIFOvrelMainForm::StoreLayout()
{
    TEXIFOvrelConfig& config = EXIFOvrelConfig();
    config.LastFolder = ChosenFolder();
    TListColumns* columns = ListView->GetColumns();
    for (int i = 0; i < columns->GetCount(); ++i) {
        TListColumn* column = columns->GetItem(i);
        // Each column's Tag must hold a pointer to the TEXIFPropertyInfo it shows; the column's
        // current width is written into that info.
        reinterpret_cast<core::TEXIFPropertyInfo*>(column->Tag)->Width = column->GetWidth();
    }
    ui::WINDOWPLACEMENT placement;
    // The length field is set before the call, as the placement call requires. The configuration
    // keeps its previous placement when the form has no handle or the call fails.
    placement.length = static_cast<ui::UINT>(WindowPlacementSize);
    if (HandleAllocated() && ui::GetWindowPlacement(GetHandle(), &placement) != ui::FALSE)
        config.MainPlacement = ui::PlacementToBytes(placement);
    themes::SaveDockablePanelPlacement(*FoldersPanel, config.FoldersPanel);
    themes::SaveDockablePanelPlacement(*PreviewPanel, config.PreviewPanel);
    themes::SaveDockablePanelPlacement(*PropertiesPanel, config.PropertiesPanel);
    config.InspectorSplitter = PropertiesView1->GetSplitterPosition();
    // The language is stored only once the localiser has applied one; otherwise LangId keeps its
    // value, which RestoreLayout may have set to the system default.
    if (const TVekLocalizer* localizer = GetLocalizer(); localizer != nullptr && localizer->GetApplied())
        config.LangId = localizer->GetCurrentLangId();
}

// Runs as the model's OnUpdateCaption, which FormCreate assigns. The caption comes from the
// application's title when an application exists. The preview is repainted, and
// ShellTreeViewChange is called with the tree as sender, refreshing as if the folder had changed.
void TEXIFOvrelMainForm::UpdateCaption(TObject*)
{
    if (toolkit::TApplication* application = toolkit::Application(); application != nullptr)
        SetCaption(application->GetTitle());
    PreviewPaintBox->Invalidate();
    ShellTreeViewChange(ShellTreeView);
}

void TEXIFOvrelMainForm::ListViewResize(TObject*)
{
    // Integer halves truncate towards zero, as the panel may be larger than the list.
    const int left = ListView->GetLeft() + (ListView->GetWidth() - ProgressPanel->GetWidth()) / 2;
    const int top = ListView->GetTop() + (ListView->GetHeight() - ProgressPanel->GetHeight()) / 2;
    // Example: a list at (0, 23) sized 500 by 300 with the 169 by 41 panel gives left 0 + 331 / 2
    // = 165 and top 23 + 259 / 2 = 152. A list only 100 wide gives -69 / 2 = -34, so the panel
    // overhangs both sides.
    ProgressPanel->SetBounds(left, top, ProgressPanel->GetWidth(), ProgressPanel->GetHeight());
}

}  // namespace ovrel::app
