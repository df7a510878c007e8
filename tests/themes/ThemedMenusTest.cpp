// Themed menus end to end on a shown form: a menu bar in a themed dock opened with the mouse, its submenu and a
// context menu in themed pop-up windows, all read back from the windows' pixels; the toolbar's view types, its
// effective colour reaching child controls, a theme change reaching it through the nexus, and the chevron the
// theme paints with the pop-up of hidden items it drops.
#include "RecordingTheme.h"
#include "ThemeTestSupport.h"
#include "toolbars/MenusTestSupport.h"

#include "themes/DockablePanels.h"
#include "themes/PanelObjects.h"
#include "themes/Shadows.h"
#include "themes/StatusBars.h"
#include "themes/ThemedDocks.h"
#include "themes/ThemedItems.h"
#include "themes/ThemedPopups.h"
#include "themes/ThemedToolbars.h"

#include "platform/ui/Messages.h"
#include "platform/ui/Services.h"
#include "platform/ui/Window.h"
#include "toolkit/ExtCtrls.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ovrel::themes {
namespace {

using namespace ovrel::themes::testing;
using namespace ovrel::toolbars::testing;
using toolbars::TTBCustomItem;
using toolbars::TTBView;
using toolkit::TPoint;
using toolkit::TRect;

ui::COLORREF PixelAt(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return ui::RGB(qRed(p), qGreen(p), qBlue(p));
}

/// The bounds of the pixels of area nearer to color than to any of the others.
TRect InkIn(const QImage& image, ui::COLORREF color, std::initializer_list<ui::COLORREF> others, const TRect& area)
{
    // Starts inverted, with left and top at the image size and right and bottom at zero, so the
    // first matching pixel sets all four edges and later ones can only widen the box. A single
    // match at (5, 7) gives {5, 7, 6, 8}.
    TRect r{image.width(), image.height(), 0, 0};
    // Both loops are clamped to the image, so an area that runs past its edges, or a negative
    // origin, reads no pixel outside it.
    for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, image.height()); ++y)
        for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, image.width()); ++x) {
            const ui::COLORREF pixel = PixelAt(image, x, y);
            // Ties count against this colour: the test is strictly less than, so a pixel as near
            // to another colour as to this one is left out.
            const int mine = Distance(pixel, color);
            // With an empty list of other colours, all_of is true for every pixel, and the whole
            // clamped area counts as ink.
            if (std::all_of(others.begin(), others.end(), [&](ui::COLORREF o) { return mine < Distance(pixel, o); })) {
                r.left = std::min<ui::LONG>(r.left, x);
                r.top = std::min<ui::LONG>(r.top, y);
                r.right = std::max<ui::LONG>(r.right, x + 1);
                r.bottom = std::max<ui::LONG>(r.bottom, y + 1);
            }
        }
    // The right edge is still zero only when no pixel matched, so no ink is reported as an empty
    // rectangle rather than the inverted start.
    return r.right == 0 ? TRect{} : r;
}

/// The menu fixture's form and scripted input over a theme runtime with the distinct palette, and a menu bar
/// in a top dock. With a shadow type the recording theme, answering that type, is the current one.
class ThemedMenus : public MenusFixture {
protected:
    // Without a shadow type, the runtime keeps the theme the nexus already started. With one, the
    // nexus is restarted on the recording theme, whose shadow type is then set before any control
    // exists to ask for it.
    explicit ThemedMenus(std::optional<int> shadowType = std::nullopt)
    {
        // The palette goes into the overridden system table before the runtime is built, so the
        // first theme reads the distinct colours.
        Palette::Apply(FTable.Table());
        ui::SetApplicationActive(true);
        FRuntime = std::make_unique<TThemeRuntime>();
        if (shadowType) {
            // The nexus must be stopped before the recording theme is registered and started by
            // name. The cast below relies on that theme then being the current one.
            StopNexus();
            RegisterTheme("Recording", [](const std::string& name) { return std::make_unique<RecordingTheme>(name); });
            StartNexus("Recording");
            static_cast<RecordingTheme*>(CurrentTheme())->ShadowType = *shadowType;
        }
        // The dock and the bar get the form as owner; the form's reset in the destructor is what
        // takes them away.
        Dock = new TTBXDock(Form.get());
        Dock->SetPosition(toolbars::dpTop);
        Dock->SetParent(Form.get());
        Bar = new TTBXToolbar(Form.get());
        Bar->SetMenuBar(true);
        File = AddSubmenu(Bar->GetItems(), "&File");
        Open = AddItem(File, "&Open");
        Save = AddItem(File, "&Save");
        AddItem(Bar->GetItems(), "&Help");
        // The bar is parented only after its items are added, and the pump then lets the form lay
        // it out. The mouse points computed later depend on that layout.
        Bar->SetParent(Dock);
        PumpApplication();
    }
    ~ThemedMenus() override
    {
        // The controls leave the nexus before the runtime goes.
        Form.reset();
        FRuntime.reset();
    }

    // Items are made with no owner and then added to the parent's item list. The fixture keeps
    // only raw pointers to them.
    static TTBCustomItem* AddSubmenu(TTBCustomItem* parent, const std::string& caption)
    {
        auto* item = new TTBXSubmenuItem(nullptr);
        item->SetCaption(caption);
        parent->Add(item);
        return item;
    }
    static TTBCustomItem* AddItem(TTBCustomItem* parent, const std::string& caption)
    {
        // Built like a submenu, but as a plain item.
        auto* item = new TTBXItem(nullptr);
        item->SetCaption(caption);
        parent->Add(item);
        return item;
    }
    InputScript::TWhere OnBar(const TTBCustomItem* item)
    {
        // Returns a function rather than a point, so the item's centre is taken when the scripted
        // step runs, after any layout done by then.
        return [this, item] { return CentreOf(*Bar->GetView(), item); };
    }
    static InputScript::TWhere On(const TTBCustomItem* parent, const TTBCustomItem* item)
    {
        // The submenu's view exists only while its pop-up is open. Until then the point is (-1,
        // -1), a place no item has.
        return [parent, item] {
            TTBView* view = PopupViewOf(parent);
            return view != nullptr ? CentreOf(*view, item) : TPoint{-1, -1};
        };
    }
    ui::SystemTable& Table() { return FTable.Table(); }

private:
    // Kept for the whole test, so the palette and any colour or capability change a test makes
    // stay in force until the fixture is destroyed.
    ui::SystemTableOverride FTable;
    std::unique_ptr<TThemeRuntime> FRuntime;

protected:
    // Pointers into the form's controls and the bar's items. They are valid only until the
    // destructor resets the form.
    TTBXDock* Dock;  // owned by the form
    TTBXToolbar* Bar;
    TTBCustomItem* File;
    TTBCustomItem* Open;
    TTBCustomItem* Save;
};

TEST_F(ThemedMenus, TheMenuBarOpensAThemedSubmenuWhoseLookComesFromTheTheme)
{
    bool checked = false;
    // The press on File is posted after the script is set up. The script begins with its release,
    // then moves onto Save so that Save is the hovered item when the check runs.
    Script.Release(OnBar(File))
        .Move(On(File, Save))
        .Then([&] {
            // Runs inside the menu loop, while the submenu is open; the ASSERTs here leave only
            // this lambda.
            const std::vector<toolbars::TTBPopupWindow*> popups = ShownPopups();
            ASSERT_EQ(popups.size(), 1u);
            auto* popup = dynamic_cast<TTBXPopupWindow*>(popups.front());
            ASSERT_NE(popup, nullptr) << "a themed submenu opens a themed window";
            const ui::HWND handle = popup->GetHandle();
            EXPECT_EQ(GetWinViewType(popup), VT_POPUPMENU);
            // The default theme asks for the platform's shadow, which the platform profile has.
            EXPECT_NE(ui::GetClassStyle(handle) & ui::CS_DROPSHADOW, 0u);
            EXPECT_EQ(ui::GetClassName(handle).back(), 'S');
            EXPECT_EQ(popup->GetShadows(), nullptr) << "the platform's shadow, none of its own";

            // Both windows are painted before their images are read, so the pixels reflect the
            // current state.
            ui::UpdateWindow(handle);
            ui::UpdateWindow(Bar->GetHandle());
            const QImage& image = *ui::GetWindowImage(handle);
            const int midY = image.height() / 2;
            // A raised edge, then rings of the menu colour up to the theme's three-pixel border.
            EXPECT_EQ(PixelAt(image, 0, midY), Palette::Light);
            EXPECT_EQ(PixelAt(image, 1, midY), Palette::Highlight);
            EXPECT_EQ(PixelAt(image, 2, midY), Palette::Menu) << "not the framework's button face";
            EXPECT_EQ(PixelAt(image, image.width() - 1, midY), Palette::DarkShadow);
            EXPECT_EQ(ui::GetClientInset(handle).left, 3);

            // The hovered item in the selection colour with its text, the other on the menu colour.
            TRect save = popup->GetView()->FindViewerOfItem(Save)->GetBoundsRect();
            TRect open = popup->GetView()->FindViewerOfItem(Open)->GetBoundsRect();
            // Viewer bounds are in the view's client coordinates. The window image also holds the
            // 3-pixel border checked above, so both rectangles are moved by 3 in each direction.
            ui::OffsetRect(&save, 3, 3);
            ui::OffsetRect(&open, 3, 3);
            // Sampled 3 pixels in from the right and at mid-height, where the row background lies
            // clear of the caption.
            EXPECT_EQ(PixelAt(image, save.right - 3, (save.top + save.bottom) / 2), Palette::Selection);
            EXPECT_EQ(PixelAt(image, open.right - 3, (open.top + open.bottom) / 2), Palette::Menu);
            const TRect text = InkIn(image, Palette::SelectionText, {Palette::Selection}, save);
            EXPECT_GT(text.right - text.left, 10) << "the caption of the selection";
            // The unhovered row must hold no selection-text ink: with the menu colour also among
            // the rivals, its own text and background do not count.
            EXPECT_EQ(InkIn(image, Palette::SelectionText, {Palette::Selection, Palette::Menu}, open), TRect{});
            const TRect openText = InkIn(image, Palette::MenuText, {Palette::Menu}, open);
            EXPECT_GT(openText.right - openText.left, 10) << "the other caption in the menu text colour";

            // The menu bar's open item is pushed in: a sunken edge, its caption on the button face.
            const QImage& bar = *ui::GetWindowImage(Bar->GetHandle());
            const ui::RECT inset = ui::GetClientInset(Bar->GetHandle());
            TRect file = Bar->GetView()->FindViewerOfItem(File)->GetBoundsRect();
            // Same move as for the pop-up, but by the bar's real client inset, read from the
            // platform.
            ui::OffsetRect(&file, inset.left, inset.top);
            EXPECT_EQ(PixelAt(bar, file.left, file.top + 2), Palette::Shadow);
            EXPECT_EQ(PixelAt(bar, file.right - 1, file.top + 2), Palette::Highlight);
            const TRect caption = InkIn(bar, Palette::ButtonText, {Palette::Face, Palette::Shadow}, file);
            EXPECT_GT(caption.right - caption.left, 5);
            // Four pixels in from the bar's right edge, past every item, so only the bar's
            // background shows.
            EXPECT_EQ(PixelAt(bar, bar.width() - 4, (file.top + file.bottom) / 2), Palette::Face)
                << "the bar's own colour behind the items";
            checked = true;
        })
        .Key(ui::VK_ESCAPE)
        .Key(ui::VK_ESCAPE);
    // The move comes before the press so the bar's item is hot when the button goes down.
    ui::PostMouseInput(ui::WM_MOUSEMOVE, OnBar(File)());
    ui::PostMouseInput(ui::WM_LBUTTONDOWN, OnBar(File)());
    PumpApplication();
    // Fails if the script never reached its check, for example when the submenu did not open.
    EXPECT_TRUE(checked);
    EXPECT_TRUE(ShownPopups().empty());
}

TEST_F(ThemedMenus, AContextMenuShowsItsItemsInAThemedWindow)
{
    auto* menu = new TTBXPopupMenu(Form.get());
    TTBCustomItem* copy = AddItem(menu->GetItems(), "&Copy");
    AddItem(menu->GetItems(), "&Paste");
    // A themed pop-up menu's root item is itself a themed root item.
    EXPECT_NE(dynamic_cast<TTBXRootItem*>(menu->GetItems()), nullptr);
    // The view type is asked for by sending the message straight to the menu component, and the
    // answer comes back in the message's Result.
    toolkit::TMessage question{WM_TBX_GETVIEWTYPE, 0, 0, 0};
    menu->Dispatch(question);
    EXPECT_EQ(question.Result, VT_POPUPMENU);

    bool checked = false;
    std::vector<std::string> clicks;
    ClickLog log;
    log.Attach(copy);
    Script
        .Then([&] {
            const std::vector<toolbars::TTBPopupWindow*> popups = ShownPopups();
            ASSERT_EQ(popups.size(), 1u);
            ASSERT_NE(dynamic_cast<TTBXPopupWindow*>(popups.front()), nullptr);
            const ui::HWND handle = popups.front()->GetHandle();
            ui::UpdateWindow(handle);
            const QImage& image = *ui::GetWindowImage(handle);
            // Two pixels in from the left and five in from the bottom-right corner, both inside
            // the menu colour, away from the items' captions.
            EXPECT_EQ(PixelAt(image, 2, image.height() / 2), Palette::Menu);
            EXPECT_EQ(PixelAt(image, image.width() - 5, image.height() - 5), Palette::Menu);
            checked = true;
            // Hovers Copy before the scripted click, so the click lands on a hot item.
            ui::PostMouseInput(ui::WM_MOUSEMOVE, On(menu->GetItems(), copy)());
        })
        .Click(On(menu->GetItems(), copy));
    menu->Popup(300, 250);
    PumpApplication();
    EXPECT_TRUE(checked);
    // Exactly one click, and it reached Copy; a click on Paste or a second click would change the
    // log.
    EXPECT_EQ(log.Clicks, std::vector<std::string>{"&Copy"});
}

TEST_F(ThemedMenus, TheToolbarsViewTypeFollowsItsPlaceAndSettings)
{
    auto* plain = new TTBXToolbar(Form.get());
    constexpr int Resizable = VT_RESIZABLE;
    struct Row {
        const char* name;
        std::function<void()> place;
        int viewType;
    };
    // The rows run in order on the same toolbar, and each changes only one thing. The "disabled
    // transparency" row stays docked only because the row before it docked the bar, so rows cannot
    // be reordered or run alone.
    const std::vector<Row> rows{
        {"on the form, auto: opaque", [&] { plain->SetParent(Form.get()); }, VT_TOOLBARVIEW | Resizable | VT_OPAQUE},
        {"docked, auto: transparent", [&] { plain->SetParent(Dock); }, VT_TOOLBARVIEW | Resizable},
        {"docked, disabled transparency", [&] { plain->SetItemTransparency(itDisable); },
         VT_TOOLBARVIEW | Resizable | VT_OPAQUE},
        {"on the form, enabled transparency",
         [&] {
             plain->SetItemTransparency(itEnable);
             plain->SetParent(Form.get());
         },
         VT_TOOLBARVIEW | Resizable},
        {"floating", [&] { plain->SetFloating(true); }, VT_TOOLBARVIEW | Resizable | VT_FLOATING},
        {"not resizable", [&] { plain->SetResizable(false); }, VT_TOOLBARVIEW | VT_FLOATING},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.place();
        EXPECT_EQ(GetWinViewType(plain), row.viewType);
    }
    // The fixture's menu bar, docked in the top dock, is resizable and has no opaque flag.
    EXPECT_EQ(GetWinViewType(Bar), VT_MENUBAR | Resizable);
}

TEST_F(ThemedMenus, TheEffectiveColourReachesChildControlsAndFollowsAThemeChange)
{
    auto* bar = new TTBXToolbar(Form.get());
    // A new toolbar has no colour of its own; its effective colour comes from where it is placed.
    EXPECT_EQ(bar->GetColor(), toolkit::clNone);
    bar->SetParent(Dock);
    EXPECT_EQ(GetEffectiveColor(bar), toolkit::clBtnFace) << "docked: the theme's toolbar colour";

    // On a form the toolbar shows the form's colour, and a child added to it takes that colour.
    Form->SetColor(toolkit::clTeal);
    bar->SetParent(Form.get());
    EXPECT_EQ(GetEffectiveColor(bar), toolkit::clTeal);
    auto* child = new toolkit::TPanel(Form.get());
    // With parent colour on, the panel copies its parent's colour. The parent here is the toolbar,
    // whose own value is still clNone.
    child->SetParentColor(true);
    child->SetParent(bar);
    EXPECT_EQ(child->GetColor(), toolkit::clTeal) << "not the toolbar's clNone";

    // A colour of its own reaches the child at once.
    bar->SetColor(toolkit::clOlive);
    EXPECT_EQ(GetEffectiveColor(bar), toolkit::clOlive);
    EXPECT_EQ(child->GetColor(), toolkit::clOlive);

    // Back in the dock with no colour: a change of the system colours reaches it through the nexus.
    bar->SetColor(toolkit::clNone);
    bar->SetParent(Dock);
    // The new face colour is written into the overridden system table. The message to the theme
    // manager's window is what makes the nexus read it and tell the controls.
    Table().Colors[ui::COLOR_BTNFACE] = ui::RGB(1, 2, 3);
    ui::SendMessage(GetThemeManager()->GetWindowHandle(), ui::WM_SYSCOLORCHANGE, 0, 0);
    // Compared as RGB, since a system colour constant would read the new table either way.
    EXPECT_EQ(toolkit::ColorToRGB(GetEffectiveColor(bar)), ui::RGB(1, 2, 3));
    EXPECT_EQ(toolkit::ColorToRGB(child->GetColor()), ui::RGB(1, 2, 3));
}

TEST_F(ThemedMenus, TheViewMenuHidesAndShowsAPanelOfAMainWindowLikeForm)
{
    auto* left = new TTBXMultiDock(Form.get());
    left->SetPosition(toolbars::dpLeft);
    left->SetParent(Form.get());
    auto* right = new TTBXMultiDock(Form.get());
    right->SetPosition(toolbars::dpRight);
    right->SetParent(Form.get());
    // Each panel is 96 wide when docked. The split height sets where it sits within a dock shared
    // with other panels; the left dock holds one panel, so it gets 0.
    const auto addPanel = [&](TTBXMultiDock* dock, const char* caption, int split) {
        auto* panel = new TTBXDockablePanel(Form.get());
        panel->SetCaption(caption);
        panel->SetDockedWidth(96);
        panel->SetSplitHeight(split);
        panel->SetParent(dock);
        return panel;
    };
    TTBXDockablePanel* folders = addPanel(left, "Folders", 0);
    TTBXDockablePanel* preview = addPanel(right, "Preview", 60);
    TTBXDockablePanel* properties = addPanel(right, "Properties", 120);
    auto* buttons = new TTBXAlignmentPanel(Form.get());
    buttons->SetAlign(toolkit::alBottom);
    buttons->SetHeight(32);
    // The button strip is aligned to the bottom of the Properties panel; the checks below put its
    // bottom at that panel's client height.
    buttons->SetParent(properties);
    auto* status = new TTBXStatusBar(Form.get());
    status->SetParent(Form.get());
    TTBCustomItem* view = AddSubmenu(Bar->GetItems(), "&View");
    std::vector<TTBXVisibilityToggleItem*> toggles;
    // One toggle per panel, in the order folders, preview, properties, so toggles[0] is the
    // Folders one. The test checks the caption it takes from the panel.
    for (TTBXDockablePanel* panel : {folders, preview, properties}) {
        auto* toggle = new TTBXVisibilityToggleItem(nullptr);
        toggle->SetControl(panel);
        view->Add(toggle);
        toggles.push_back(toggle);
    }
    PumpApplication();
    EXPECT_EQ(toggles[0]->GetCaption(), "Folders") << "the panel's caption";
    EXPECT_TRUE(toggles[0]->GetChecked());
    // The left dock is 100 wide while it holds its only panel, 96 wide.
    EXPECT_EQ(left->GetWidth(), 100);
    EXPECT_EQ(properties->GetTop() + properties->GetHeight(), right->GetClientHeight());
    EXPECT_EQ(buttons->GetTop() + buttons->GetHeight(), properties->GetClientHeight());
    EXPECT_EQ(status->GetTop() + status->GetHeight(), Form->GetClientHeight());

    const auto chooseFolders = [&] {
        // Each call opens View with a posted press, moves to the Folders toggle, then presses and
        // releases on it. The ASSERTs after the pump need every scripted step to have run and the
        // menu to be closed.
        Script.Release(OnBar(view))
            .Move(On(view, toggles[0]))
            .Press(On(view, toggles[0]))
            .Release(On(view, toggles[0]));
        ui::PostMouseInput(ui::WM_MOUSEMOVE, OnBar(view)());
        ui::PostMouseInput(ui::WM_LBUTTONDOWN, OnBar(view)());
        PumpApplication();
        // ASSERT in a lambda returns only from the lambda, so the test goes on after a failure
        // here.
        ASSERT_TRUE(Script.Steps.empty());
        ASSERT_TRUE(ShownPopups().empty());
    };
    chooseFolders();
    EXPECT_FALSE(folders->GetVisible());
    EXPECT_LE(left->GetWidth(), 1) << "the dock of the only panel collapses";
    // Brings the toggle's check mark up to date with the hidden panel without waiting for the menu
    // to ask.
    toggles[0]->InitiateAction();
    EXPECT_FALSE(toggles[0]->GetChecked());
    chooseFolders();
    // The same menu action shows the panel again, and the dock gets back its full width.
    EXPECT_TRUE(folders->GetVisible());
    EXPECT_EQ(left->GetWidth(), 100);

    // A change of the system colours reaches the menu bar and the panels.
    // Resolved now: a system colour value would read the new table later.
    const auto colours = [&] {
        return std::vector<ui::COLORREF>{toolkit::ColorToRGB(GetEffectiveColor(Bar)),
                                         toolkit::ColorToRGB(GetEffectiveColor(folders))};
    };
    const std::vector<ui::COLORREF> before = colours();
    Table().Colors[ui::COLOR_BTNFACE] = ui::RGB(1, 2, 3);
    ui::SendMessage(GetThemeManager()->GetWindowHandle(), ui::WM_SYSCOLORCHANGE, 0, 0);
    const std::vector<ui::COLORREF> after = colours();
    // Each entry must change; index 0 is the menu bar and index 1 the Folders panel.
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_NE(after[i], before[i]) << i;
}

/// The screen rectangles of a group's shadow windows in their slots; empty for absent ones.
std::vector<TRect> BoundsOf(const TShadows& shadows)
{
    // Keeps one entry per slot, even for a missing shadow, so two groups compare index by index.
    std::vector<TRect> bounds;
    for (const std::unique_ptr<TShadow>& shadow : shadows.GetShadows()) {
        TRect r{};
        if (shadow)
            ui::GetWindowRect(shadow->GetHandle(), &r);
        bounds.push_back(r);
    }
    return bounds;
}

std::vector<TRect> BoundsOf(const TShadowLayout& layout)
{
    std::vector<TRect> bounds;
    // Same slot-for-slot shape as the group overload, so a placed layout and a live group can be
    // compared directly.
    for (const std::optional<TShadowPart>& part : layout)
        bounds.push_back(part ? part->Bounds : TRect{});
    return bounds;
}

TEST_F(ThemedMenus, ShadowWindowsArePlainHalfBandsWithoutAlphaAndLetTheMousePass)
{
    const TRect popup{200, 200, 300, 260};
    {
        // With the last argument true, the group takes the layout PlaceShadows gives for a size of
        // 2, half the 4 passed here. Slot 0 is the window used as the right-hand shadow.
        TShadows flat(TRect{}, popup, 4, 61, true);
        EXPECT_EQ(BoundsOf(flat), BoundsOf(PlaceShadows(TRect{}, popup, 2, false))) << "half the size";
        TShadow& right = *flat.GetShadows()[0];
        EXPECT_EQ(right.GetStyle(), TShadowStyle::Plain);
        EXPECT_TRUE(right.GetSaveBits());
        // Shown in the z-order after the form, so the form's window is the one that lies under the
        // shadows.
        flat.ShowAfter(Form->GetHandle());
        EXPECT_TRUE(ui::IsWindowVisible(right.GetHandle()));
        ui::UpdateWindow(right.GetHandle());
        const QImage& image = *ui::GetWindowImage(right.GetHandle());
        EXPECT_EQ(PixelAt(image, 0, 10), Palette::Shadow);
        EXPECT_EQ(PixelAt(image, 1, 50), Palette::Shadow);
        // (301, 230) is one pixel right of the pop-up rectangle and inside the right shadow's
        // band. The point must go to a window other than the shadow.
        const ui::HWND hit = ui::WindowFromPoint(ui::POINT{301, 230});
        EXPECT_NE(hit, right.GetHandle());
        EXPECT_NE(hit, nullptr) << "the form below takes the point";
    }
    // With no per-pixel layered alpha but alpha blending available, a non-flat group uses the
    // alpha-blended style at the full size of 4.
    Table().Caps.LayeredPerPixelAlpha = false;
    Table().Caps.AlphaBlend = true;
    TShadows blended(TRect{}, popup, 4, 61, false);
    EXPECT_EQ(blended.GetShadows()[0]->GetStyle(), TShadowStyle::AlphaBlended);
    EXPECT_EQ(BoundsOf(blended), BoundsOf(PlaceShadows(TRect{}, popup, 4, false)));
}

TEST_F(ThemedMenus, LayeredShadowsDarkenWhatLiesBeneathByTheirBandAndOpacity)
{
    // The screen contents are replaced with a known pattern for the life of this test, so the
    // colour under each shadow pixel can be computed.
    ui::PatternedScreen screen;
    ui::ScopedService<ui::IScreenContents> contents(ui::SetScreenContents, screen);
    // Far from the form, so the pattern alone lies under the shadow.
    const TRect popup{1500, 1200, 1600, 1260};  // away from the form: only the screen lies beneath
    TShadows shadows(TRect{}, popup, 4, 61, false);
    TShadow& right = *shadows.GetShadows()[0];
    ASSERT_EQ(right.GetStyle(), TShadowStyle::Layered);
    shadows.ShowAfter(Form->GetHandle());
    const QImage shown = ui::GetWindowWidget(right.GetHandle())->grab().toImage();
    // Across the band's middle its alpha falls 255, 191, 127, 63, each at 61 of 255.
    for (int x = 0; x < 4; ++x) {
        SCOPED_TRACE(x);
        // Band alpha times the opacity of 61 over 255, rounded down by integer division: x = 1
        // gives 191 * 61 / 255 = 45, x = 2 gives 30, x = 3 gives 15.
        const int alpha = (255 - x * 64) * 61 / 255;
        // The right band starts at the pop-up's right edge, 1600. Image row 30 is screen row 1200
        // + 30 + 4 = 1234, four below where it would otherwise be.
        const ui::COLORREF under = ui::PatternedScreen::At(1600 + x, 1234);
        const ui::COLORREF pixel = PixelAt(shown, x, 30);
        // Red and blue each scale toward black by (255 - alpha) / 255. A tolerance of 2 allows for
        // rounding in the blend.
        EXPECT_NEAR(ui::GetRValue(pixel), ui::GetRValue(under) * (255 - alpha) / 255, 2);
        EXPECT_NEAR(ui::GetBValue(pixel), ui::GetBValue(under) * (255 - alpha) / 255, 2);
    }
}

class RecordedMenus : public ThemedMenus {
protected:
    // Builds the fixture on the recording theme with this shadow type, which has no shadow checks
    // here. Recorder() is valid because the base class made that theme current.
    RecordedMenus() : ThemedMenus(PST_WINDOWSXP) {}
    RecordingTheme& Recorder() { return *static_cast<RecordingTheme*>(CurrentTheme()); }
    // The same system colour message used elsewhere; here it serves to make the current theme's
    // new metrics and border take effect.
    void ChangeTheme() { ui::SendMessage(GetThemeManager()->GetWindowHandle(), ui::WM_SYSCOLORCHANGE, 0, 0); }
};

TEST_F(RecordedMenus, AThemeChangeLaysDockedToolbarsOutAgainAndReframesAFloatingOne)
{
    // Two toolbars in one dock, each with a separator whose size is the theme's.
    std::vector<TTBXToolbar*> bars;
    for (int i = 0; i < 2; ++i) {
        auto* bar = new TTBXToolbar(Form.get());
        AddItem(bar->GetItems(), "Cut");
        bar->GetItems()->Add(new TTBXSeparatorItem(nullptr));
        AddItem(bar->GetItems(), "Paste");
        // Both bars share dock row 1 and are parented in turn, so the second one sits after the
        // first in that row.
        bar->SetDockRow(1);
        bar->SetParent(Dock);
        bars.push_back(bar);
    }
    // Only the integer metric at this index is changed between the two layouts. Each bar holds one
    // separator, so going from 4 to 24 widens a bar by exactly 24 - 4 = 20.
    Recorder().IntegerMetrics[50] = 4;
    ChangeTheme();
    const int narrow = bars[1]->GetWidth();
    Recorder().IntegerMetrics[50] = 24;
    ChangeTheme();
    EXPECT_EQ(bars[1]->GetWidth(), narrow + 20) << "laid out with the new separator size";
    EXPECT_EQ(bars[1]->GetLeft(), bars[0]->GetLeft() + bars[0]->GetWidth()) << "the dock arranged them again";

    bars[0]->SetFloating(true);
    // Floating gives the bar a new parent, the floating frame, whose border the theme draws.
    toolkit::TWinControl* frame = bars[0]->GetParent();
    ASSERT_NE(dynamic_cast<TTBXFloatingWindowParent*>(frame), nullptr);
    const int inset = ui::GetClientInset(frame->GetHandle()).left;
    // The view border grows to 7 and the frame's left inset grows by 4, so the earlier border was
    // 3 on that side.
    Recorder().ViewBorder = TPoint{7, 7};
    ChangeTheme();
    EXPECT_EQ(ui::GetClientInset(frame->GetHandle()).left, inset + 4) << "the floating frame takes the new border";
}

TEST_F(RecordedMenus, TheThemePaintsTheChevronAndFramesThePopupOfHiddenItemsThatHangsFromIt)
{
    auto* bar = new TTBXToolbar(Form.get());
    std::vector<TTBCustomItem*> items;
    ClickLog clicks;
    // Twelve items in a docked row, enough that some overflow behind the chevron; the asserts
    // below rely on at least one being hidden.
    for (int i = 0; i < 12; ++i) {
        items.push_back(AddItem(bar->GetItems(), "Item " + std::to_string(i)));
        clicks.Attach(items.back());
    }
    bar->SetDockRow(1);
    bar->SetParent(Dock);
    PumpApplication();
    TTBView* view = bar->GetView();
    const toolbars::TTBItemViewer* chevron = view->FindViewerOfItem(bar->GetChevronItem());
    ASSERT_NE(chevron, nullptr);
    ASSERT_TRUE(chevron->IsPlaced());
    const auto lastChevron = [&] {
        // Repaints so that a fresh PaintChevron call is recorded, then takes the latest one. The
        // "none" name makes the name assert fail plainly when no call was recorded.
        bar->Repaint();
        const std::vector<ThemeCall> painted = Recorder().Of("PaintChevron");
        return painted.empty() ? ThemeCall{"none"} : painted.back();
    };
    const ThemeCall still = lastChevron();
    ASSERT_EQ(still.Name, "PaintChevron");
    const TRect& bounds = chevron->GetBoundsRect();
    // The chevron is painted into a rectangle of its own size with origin (0, 0), not at its place
    // on the bar.
    EXPECT_EQ(still.Rect, (TRect{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top})) << "drawn alone";
    EXPECT_EQ(still.Info.ViewType, GetWinViewType(bar));
    EXPECT_EQ(still.Info.ItemOptions, IO_TOOLBARSTYLE);
    EXPECT_TRUE(still.Info.Enabled);
    EXPECT_FALSE(still.Info.Pushed);
    EXPECT_EQ(still.Info.HoverKind, HK_NONE);
    EXPECT_FALSE(still.Info.IsVertical);

    // Taken once and reused both for the hover and for the scripted press and release on the
    // chevron.
    const TPoint onChevron = CentreOf(*view, bar->GetChevronItem());
    ui::PostMouseInput(ui::WM_MOUSEMOVE, onChevron);
    PumpApplication();
    EXPECT_EQ(lastChevron().Info.HoverKind, HK_HOT);

    std::string hidden;
    TTBCustomItem* lastItem = nullptr;  // the last one hidden
    // Collects the hidden captions in item order, each followed by ';', to match the order the
    // pop-up lists them in.
    for (TTBCustomItem* item : items)
        if (view->FindViewerOfItem(item)->IsOverflowed()) {
            hidden += item->GetCaption() + ";";
            lastItem = item;
        }
    ASSERT_NE(lastItem, nullptr);
    bool checked = false;
    TTBView* inside = nullptr;
    // The press on the chevron is posted after the script is built, and the script starts with its
    // release there.
    Script.Release(InputScript::At(onChevron))
        .Then([&] {
            ASSERT_EQ(ShownPopups().size(), 1u);
            auto* popup = dynamic_cast<TTBXChevronPopupWindow*>(ShownPopups().front());
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(GetWinViewType(popup), VT_CHEVRONPOPUP);
            std::string shown;
            inside = popup->GetView();
            // Only placed viewers of plain themed items count, so any other viewer in the pop-up
            // stays out of the list.
            for (int i = 0; i < inside->GetViewerCount(); ++i)
                if (inside->GetViewer(i)->IsPlaced() && dynamic_cast<TTBXItem*>(inside->GetViewer(i)->GetItem()))
                    shown += inside->GetViewer(i)->GetItem()->GetCaption() + ";";
            EXPECT_EQ(shown, hidden);
            // Its frame hangs from the chevron: the chevron's place in the pop-up's own coordinates.
            Recorder().Calls.clear();
            ui::SendMessage(popup->GetHandle(), ui::WM_NCPAINT, 1, 0);
            const std::vector<ThemeCall> frames = Recorder().Of("PaintPopupNCArea");
            ASSERT_EQ(frames.size(), 1u);
            TRect window{};
            ui::GetWindowRect(popup->GetHandle(), &window);
            TRect expected = chevron->GetBoundsRect();
            const TPoint origin = bar->ClientToScreen(TPoint{0, 0});
            // Bar client to screen, then screen to pop-up window: with the bar's client origin at
            // (100, 50), the window at (90, 70) and a chevron at (200, 0, 212, 22), the expected
            // rectangle is (210, -20, 222, 2).
            ui::OffsetRect(&expected, origin.x - window.left, origin.y - window.top);
            EXPECT_EQ(frames[0].Popup.ParentRect, expected);
            EXPECT_EQ(frames[0].Popup.ViewType, VT_CHEVRONPOPUP);
            EXPECT_TRUE(lastChevron().Info.Pushed) << "while its pop-up is open";
            checked = true;
            // Hovers the last hidden item before the scripted press and release click it.
            ui::PostMouseInput(ui::WM_MOUSEMOVE, CentreOf(*inside, lastItem));
        })
        .Press([&] {
            // Lazy like the other points: inside is set only when the check above runs. Until then
            // this gives (-1, -1).
            return inside != nullptr ? CentreOf(*inside, lastItem) : TPoint{-1, -1};
        })
        .Release([&] {
            return inside != nullptr ? CentreOf(*inside, lastItem) : TPoint{-1, -1};
        });
    ui::PostMouseInput(ui::WM_LBUTTONDOWN, onChevron);
    PumpApplication();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(ShownPopups().empty());
    // Exactly one click, and it came from the last hidden item, through the chevron pop-up.
    EXPECT_EQ(clicks.Clicks, std::vector<std::string>{lastItem->GetCaption()});
}

class ThemedMenuShadows : public ThemedMenus {
protected:
    // The recording theme answers with this shadow type. The pop-up then draws its own shadows,
    // and the platform's drop shadow is off.
    ThemedMenuShadows() : ThemedMenus(PST_OFFICEXP) {}
};

TEST_F(ThemedMenuShadows, ADropDownShadesItselfAndItsButtonAndCastsThemAgainWhenMoved)
{
    bool checked = false;
    Script.Release(OnBar(File))
        .Then([&] {
            ASSERT_EQ(ShownPopups().size(), 1u);
            auto* popup = dynamic_cast<TTBXPopupWindow*>(ShownPopups().front());
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(ui::GetClassStyle(popup->GetHandle()) & ui::CS_DROPSHADOW, 0u) << "no platform shadow";
            ASSERT_NE(popup->GetShadows(), nullptr);
            // Recomputed on each call from the pop-up's current window and the File item's screen
            // rectangle. After a move it gives the layout for the new place.
            const auto expected = [&] {
                TRect window{};
                ui::GetWindowRect(popup->GetHandle(), &window);
                TRect file = Bar->GetView()->FindViewerOfItem(File)->GetBoundsRect();
                const TPoint origin = Bar->ClientToScreen(TPoint{0, 0});
                ui::OffsetRect(&file, origin.x, origin.y);
                return BoundsOf(PlaceShadows(file, window, 4, false));
            };
            EXPECT_EQ(BoundsOf(*popup->GetShadows()), expected());
            const auto handles = [&] {
                std::vector<ui::HWND> out;
                for (const std::unique_ptr<TShadow>& shadow : popup->GetShadows()->GetShadows()) {
                    if (shadow)
                        out.push_back(shadow->GetHandle());
                }
                return out;
            };
            // Which shadow windows go, told by the platform as they are destroyed: a freed window's address may
            // come back for the next one.
            std::vector<ui::HWND> destroyed;
            // Registered before the move so that it sees the destruction of the first set of
            // shadow windows.
            ui::HHOOK hook = ui::SetWindowsHookEx(
                ui::WH_CBT,
                [&](int code, ui::WPARAM wParam, ui::LPARAM lParam) {
                    if (code == ui::HCBT_DESTROYWND)
                        destroyed.push_back(reinterpret_cast<ui::HWND>(wParam));
                    return ui::CallNextHookEx(nullptr, code, wParam, lParam);
                },
                nullptr, 0);
            // The handles in use before the move, each to be looked for in the list of destroyed
            // windows afterwards.
            const std::vector<ui::HWND> first = handles();
            for (const std::unique_ptr<TShadow>& shadow : popup->GetShadows()->GetShadows()) {
                if (shadow) {
                    EXPECT_TRUE(ui::IsWindowVisible(shadow->GetHandle()));
                    EXPECT_EQ(shadow->GetStyle(), TShadowStyle::Layered);
                }
            }
            // Moves the pop-up 10 pixels right and makes it 5 taller. Every old shadow window must
            // be destroyed and the group laid out anew.
            popup->SetBounds(popup->GetLeft() + 10, popup->GetTop(), popup->GetWidth(), popup->GetHeight() + 5);
            EXPECT_EQ(BoundsOf(*popup->GetShadows()), expected()) << "cast again for the new place";
            for (ui::HWND old : first)
                EXPECT_NE(std::find(destroyed.begin(), destroyed.end(), old), destroyed.end()) << "rebuilt";
            const std::vector<ui::HWND> second = handles();
            // From here on, destroyed may only grow through hiding or showing, and neither may add
            // to it.
            destroyed.clear();
            ui::ShowWindow(popup->GetHandle(), ui::SW_HIDE);
            EXPECT_TRUE(destroyed.empty()) << "hiding keeps them";
            ui::ShowWindow(popup->GetHandle(), ui::SW_SHOWNOACTIVATE);
            // Unhooked before the last checks, which then read the list as it stood.
            ui::UnhookWindowsHookEx(hook);
            EXPECT_TRUE(destroyed.empty()) << "and so does showing";
            ASSERT_NE(popup->GetShadows(), nullptr);
            // Showing the pop-up again reuses the same windows, in the same slots.
            EXPECT_EQ(handles(), second);
            checked = true;
        })
        .Key(ui::VK_ESCAPE)
        .Key(ui::VK_ESCAPE);
    ui::PostMouseInput(ui::WM_MOUSEMOVE, OnBar(File)());
    ui::PostMouseInput(ui::WM_LBUTTONDOWN, OnBar(File)());
    PumpApplication();
    EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace ovrel::themes
