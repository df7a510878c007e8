// Item viewers: the texts and predicates they answer, and the sizes they ask for in toolbars and menus,
// measured against DejaVu Sans as the text layer measures it.
#include "ViewsTestSupport.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/SysTables.h"
#include "toolbars/VerticalText.h"
#include "toolkit/ActnList.h"
#include "toolkit/Menus.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/SysUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace ovrel::toolbars {
namespace {

using namespace ovrel::toolbars::testing;
using toolkit::TFont;
using toolkit::TImageList;
using toolkit::TSize;

// Measures with a font on the screen DC, as the views do.
class Metrics {
public:
    // Selects the font into the screen DC and reads its text metrics once, so Height and Leading
    // describe this font for the whole life of the object. The previous object is kept so the
    // destructor can put it back. Copying is deleted because each copy would restore and release
    // the same DC again.
    explicit Metrics(const TFont& font) : FDC(ui::GetDC(nullptr))
    {
        FOld = ui::SelectObject(FDC, font.GetHandle());
        ui::GetTextMetrics(FDC, &FText);
    }
    // Restores the earlier object before releasing the DC, so the test font is not left selected
    // in the shared screen DC.
    ~Metrics()
    {
        ui::SelectObject(FDC, FOld);
        ui::ReleaseDC(nullptr, FDC);
    }
    Metrics(const Metrics&) = delete;
    Metrics& operator=(const Metrics&) = delete;

    // Measures the string exactly as given. Callers pass captions without the "&" mark, because
    // the views do not measure it.
    [[nodiscard]] int Width(std::string_view text) const
    {
        ui::SIZE size;
        ui::GetTextExtentPoint32(FDC, text, &size);
        return size.cx;
    }
    // Builds a rotated font from the DC with CreateVerticalFont and measures with it. It then
    // reselects the test font and deletes the rotated one, so the font the constructor selected is
    // current again afterwards.
    [[nodiscard]] int VerticalWidth(std::string_view text) const
    {
        ui::HFONT vertical = CreateVerticalFont(FDC);
        ui::HGDIOBJ old = ui::SelectObject(FDC, vertical);
        const int width = Width(text);
        ui::TEXTMETRIC metrics;
        ui::GetTextMetrics(FDC, &metrics);
        ui::SelectObject(FDC, old);
        ui::DeleteObject(vertical);
        return width;
    }
    // Both values come from the metrics taken in the constructor, never from the rotated font used
    // by VerticalWidth.
    [[nodiscard]] int Height() const { return FText.tmHeight; }
    [[nodiscard]] int Leading() const { return FText.tmExternalLeading; }

private:
    ui::HDC FDC;
    ui::HGDIOBJ FOld;
    ui::TEXTMETRIC FText;
};

// DejaVu Sans at the first size whose text height is no multiple of 3, so that two thirds of it must round.
std::unique_ptr<TFont> FontOfOddHeight()
{
    // Tries heights -11 down to -39, measuring each with a fresh Metrics. It returns the first
    // font whose tmHeight leaves a remainder mod 3. For example, a height of 13 gives 13 % 3 = 1,
    // so that font is taken.
    for (int height = -11; height > -40; --height) {
        auto font = std::make_unique<TFont>();
        font->SetName("DejaVu Sans");
        font->SetHeight(height);
        if (Metrics(*font).Height() % 3 != 0)
            return font;
    }
    // The failure is recorded without stopping the test, and a default font is returned so the
    // fixture can still be built.
    ADD_FAILURE() << "no DejaVu Sans size with a text height that is not a multiple of 3";
    return std::make_unique<TFont>();
}

// Each test gets its own font, a root item, and two image lists. The first is 16 by 16 for
// ordinary images; the second is 24 by 16 and drives the scaled menu image column.
class ViewersTest : public ::testing::Test {
protected:
    ViewersTest()
    {
        Images.SetSize(16, 16);
        WideImages.SetSize(24, 16);
    }

    // The size viewer asks for, measured as the view measures.
    TSize SizeOf(TTBItemViewer* viewer)
    {
        // The canvas borrows the screen DC with the fixture font assigned, mirroring how a view
        // measures. Width and height start at -1, so any value CalcSize leaves unset shows up as a
        // mismatch.
        ui::HDC dc = ui::GetDC(nullptr);
        toolkit::TCanvas canvas;
        canvas.SetHandle(dc);
        canvas.GetFont()->Assign(Font.get());
        int width = -1;
        int height = -1;
        viewer->CalcSize(&canvas, width, height);
        // The handle is cleared before the DC is released, so the canvas does not keep a released
        // DC.
        canvas.SetHandle(nullptr);
        ui::ReleaseDC(nullptr, dc);
        return TSize{width, height};
    }

    std::unique_ptr<TFont> Font = FontOfOddHeight();
    TImageList Images{nullptr};
    TImageList WideImages{nullptr};
    ItemPtr Root = MakeRoot();
};

// ---- Sizes ------------------------------------------------------------------------------------------------

struct SizeCase {
    // Used as the test-name suffix through the name generator passed to INSTANTIATE_TEST_SUITE_P.
    const char* Name;
    // Chooses a toolbar view when true and a menu view when false.
    bool Toolbar;
    bool Vertical;
    // Adds exactly one item under the root, so the item under test is always viewer 0.
    std::function<TTBCustomItem*(TTBCustomItem* root, TImageList& images, TImageList& wide)> Make;
    // Computes the expected size from the measured font, so the cases hold at whatever height
    // FontOfOddHeight picked.
    std::function<TSize(const Metrics& m)> Expected;
};

class ViewerSizes : public ViewersTest, public ::testing::WithParamInterface<SizeCase> {};

// The font and orientation are set on the view before measuring, because CalcSize reads both.
TEST_P(ViewerSizes, FollowTheCaptionImageAndKind)
{
    const SizeCase& row = GetParam();
    row.Make(Root.get(), Images, WideImages);
    auto view = MakeView(Root.get(), row.Toolbar);
    view->Font = Font.get();
    view->SetOrientation(row.Vertical ? tbvoVertical : tbvoHorizontal);
    const Metrics m(*Font);
    const TSize expected = row.Expected(m);
    const TSize size = SizeOf(view->GetViewer(0));
    EXPECT_EQ(size.cx, expected.cx);
    EXPECT_EQ(size.cy, expected.cy);
}

// Item makers
TTBCustomItem* Plain(TTBCustomItem* root, const std::string& caption) { return AddChild(root, caption); }
// Every imaged item uses caption "&Save" and image 0, so only the display mode and options differ
// between cases.
TTBCustomItem* WithImage(TTBCustomItem* root, TImageList& images, TTBItemDisplayMode mode)
{
    TTBCustomItem* item = AddChild(root, "&Save");
    item->SetImages(&images);
    item->SetImageIndex(0);
    item->SetDisplayMode(mode);
    return item;
}

// Menu rows: the text, then the image column (a square of the row height without images), 6, and the
// arrow area (the row height again).
int MenuRowHeight(const Metrics& m) { return m.Height() + m.Leading() + 4; }

// Toolbar captions get 6 on each side, and their height is 6 plus the text height. Menu rows
// follow the layout described above MenuRowHeight.
INSTANTIATE_TEST_SUITE_P(
    Rows, ViewerSizes,
    ::testing::Values(
        SizeCase{"ToolbarCaption", true, false, [](auto* r, auto&, auto&) { return Plain(r, "&Save"); },
                 [](const Metrics& m) {
                     // With Width("Save") = 28 and a height of 13, the expected size is 40 by 19.
                     return TSize{6 + m.Width("Save") + 6, 6 + m.Height()};
                 }},
        SizeCase{"ToolbarImageOnly", true, false,
                 [](auto* r, auto& images, auto&) { return WithImage(r, images, nbdmDefault); },
                 [](const Metrics&) {
                     // In default mode a toolbar shows only the image, so the size is fixed by the
                     // 16 by 16 image and does not depend on the font.
                     return TSize{23, 22};
                 }},
        SizeCase{"ToolbarImageBesideCaption", true, false,
                 [](auto* r, auto& images, auto&) { return WithImage(r, images, nbdmImageAndText); },
                 [](const Metrics& m) {
                     // The image adds 17 beside the caption. The height is the larger of the
                     // caption height and 22; a height of 13 gives 19, so 22 wins.
                     return TSize{6 + m.Width("Save") + 6 + 17, std::max(6 + m.Height(), 22)};
                 }},
        SizeCase{"ToolbarImageAboveCaption", true, false,
                 [](auto* r, auto& images, auto&) {
                     TTBCustomItem* item = WithImage(r, images, nbdmDefault);
                     item->SetOptions({tboImageAboveCaption});
                     return item;
                 },
                 [](const Metrics& m) {
                     // The image is stacked over the caption, adding its 16 to the height. The
                     // width is the wider of the padded caption and the 23 of an image-only
                     // button.
                     return TSize{std::max(6 + m.Width("Save") + 6, 23), 6 + m.Height() + 16};
                 }},
        SizeCase{"ToolbarSplitButton", true, false,
                 [](auto* r, auto&, auto&) {
                     TTBCustomItem* item = AddStyled(r, "&Undo", itsSubmenu | itsSplitButton);
                     item->SetOptions({tboDropdownArrow});  // a split button has its own arrow part
                     return item;
                 },
                 [](const Metrics& m) {
                     // The split arrow part adds 11. The same 11 marks the button-part boundary in
                     // ButtonPartOfSplitAndSubmenuItems.
                     return TSize{6 + m.Width("Undo") + 6 + 11, 6 + m.Height()};
                 }},
        SizeCase{"ToolbarDropdownArrow", true, false,
                 [](auto* r, auto&, auto&) {
                     TTBCustomItem* item = AddSubmenu(r, "&Open");
                     item->SetOptions({tboDropdownArrow});
                     return item;
                 },
                 [](const Metrics& m) {
                     // A plain submenu's dropdown arrow adds only 8, less than a split button's
                     // separate arrow part.
                     return TSize{6 + m.Width("Open") + 6 + 8, 6 + m.Height()};
                 }},
        SizeCase{"VerticalToolbarTurnsTheCaption", true, true, [](auto* r, auto&, auto&) { return Plain(r, "&Save"); },
                 [](const Metrics& m) {
                     // In a vertical toolbar the axes swap. The width is 6 plus the text height,
                     // and the length is measured with the rotated font.
                     return TSize{6 + m.Height(), 6 + m.VerticalWidth("Save") + 6};
                 }},
        SizeCase{"VerticalToolbarArrowBelow", true, true,
                 [](auto* r, auto&, auto&) {
                     TTBCustomItem* item = AddSubmenu(r, "&Open");
                     item->SetOptions({tboDropdownArrow, tboNoRotation});
                     return item;
                 },
                 [](const Metrics& m) {
                     // With tboNoRotation the caption stays horizontal, and the arrow's 8 moves
                     // into the height.
                     return TSize{6 + m.Width("Open") + 6, 6 + m.Height() + 8};
                 }},
        SizeCase{"MenuCaption", false, false, [](auto* r, auto&, auto&) { return Plain(r, "&Open"); },
                 [](const Metrics& m) {
                     // Assuming the font has zero leading, a height of 13 gives h = 17; with
                     // Width("Open") = 30, the row is 30 + 17 + 6 + 17 = 70 by 17.
                     const int h = MenuRowHeight(m);
                     return TSize{m.Width("Open") + h + 6 + h, h};
                 }},
        SizeCase{"MenuShortCut", false, false,
                 [](auto* r, auto&, auto&) {
                     TTBCustomItem* item = Plain(r, "&Open");
                     item->SetShortCut(toolkit::ShortCut('O', {toolkit::ssCtrl}));
                     return item;
                 },
                 [](const Metrics& m) {
                     const int h = MenuRowHeight(m);
                     const int shortCut = m.Width(toolkit::ShortCutToText(toolkit::ShortCut('O', {toolkit::ssCtrl})));
                     // The shortcut text adds its own width plus h - 6 before the arrow area.
                     return TSize{m.Width("Open") + h + 6 + shortCut + h - 6 + h, h};
                 }},
        SizeCase{"MenuShortCutTextAfterTheTab", false, false,
                 [](auto* r, auto&, auto&) { return Plain(r, "&Open\tCtrl+Shift+O"); },
                 [](const Metrics& m) {
                     const int h = MenuRowHeight(m);
                     // Text after the tab in the caption is measured exactly as an assigned
                     // shortcut would be.
                     return TSize{m.Width("Open") + h + 6 + m.Width("Ctrl+Shift+O") + h - 6 + h, h};
                 }},
        SizeCase{"MenuImageColumnScaled", false, false,
                 [](auto* r, auto&, auto& wide) {
                     TTBCustomItem* item = Plain(r, "&Open");
                     item->SetImages(&wide);
                     return item;
                 },
                 [](const Metrics& m) {
                     // The row is at least 16 + 3 high. The image column is the list width plus 3,
                     // scaled by h / 19; at h = 19 the column is 24 + 3 = 27.
                     const int h = std::max(MenuRowHeight(m), 16 + 3);
                     return TSize{m.Width("Open") + toolkit::MulDiv(24 + 3, h, 16 + 3) + 6 + h, h};
                 }},
        SizeCase{"ToolbarSizedItemInAMenu", false, false,
                 [](auto* r, auto&, auto&) {
                     TTBCustomItem* item = Plain(r, "&Bold");
                     item->SetOptions({tboToolbarStyle, tboToolbarSize});
                     return item;
                 },
                 [](const Metrics& m) {
                     // Both options together make the menu item measure like a toolbar caption: no
                     // image column and no arrow area.
                     return TSize{6 + m.Width("Bold") + 6, 6 + m.Height()};
                 }},
        SizeCase{"MenuSeparatorTwoThirdsRoundedUp", false, false, [](auto* r, auto&, auto&) { return AddSeparator(r); },
                 [](const Metrics& m) {
                     // Two thirds of the text height, rounded up. A height of 13 gives 28 / 3 = 9,
                     // where truncating 26 / 3 would give 8.
                     return TSize{0, (2 * m.Height() + 2) / 3};
                 }},
        SizeCase{"ToolbarSeparator", true, false, [](auto* r, auto&, auto&) { return AddSeparator(r); },
                 [](const Metrics&) {
                     // A toolbar separator is a fixed 6 by 6 whatever the font.
                     return TSize{6, 6};
                 }}),
    [](const auto& row) { return std::string(row.param.Name); });

// Guards the premise of the separator case; with a height divisible by 3, rounding up could not be
// told apart from truncating.
TEST_F(ViewersTest, TheTestFontHasATextHeightThatThirdsDoNotDivide) { EXPECT_NE(Metrics(*Font).Height() % 3, 0); }

// ---- Texts ------------------------------------------------------------------------------------------------

struct TextCase {
    const char* Name;
    bool Toolbar;
    std::function<void(TTBCustomItem* item)> Setup;
    TTBItemStyle Style;
    const char* Caption;
    const char* Hint;
    // Expected from GetCaptionText, which keeps the "&" mark.
    const char* CaptionText;
    // Expected from GetHintText, which drops marks, trailing "..." and ":", and any text after
    // "|".
    const char* HintText;
};

class ViewerTexts : public ViewersTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ViewerTexts, ComeFromTheCaptionAndHint)
{
    const TextCase& row = GetParam();
    // Setup runs after the hint is set, so a case can add a shortcut or image on top of the row's
    // caption and hint.
    TTBCustomItem* item = AddStyled(Root.get(), row.Caption, row.Style);
    item->SetHint(row.Hint);
    if (row.Setup)
        row.Setup(item);
    auto view = MakeView(Root.get(), row.Toolbar);
    // The viewer is looked up by item rather than by index.
    const TTBItemViewer* viewer = view->FindViewerOfItem(item);
    EXPECT_EQ(viewer->GetCaptionText(), row.CaptionText);
    EXPECT_EQ(viewer->GetHintText(), row.HintText);
}

void SetCtrlS(TTBCustomItem* item) { item->SetShortCut(toolkit::ShortCut('S', {toolkit::ssCtrl})); }

// The caption keeps "&" and stops at the tab. A submenu's hint is empty unless it is a split
// button, or a toolbar shows only its image. A shortcut joins the hint only when there is one.
INSTANTIATE_TEST_SUITE_P(
    Rows, ViewerTexts,
    ::testing::Values(
        TextCase{"CaptionStopsAtTheTab", false, nullptr, 0, "&Open\tCtrl+O", "", "&Open", "Open"},
        TextCase{"EmptyHintGivesTheCaptionWithoutMarks", false, nullptr, 0, "&Open...", "", "&Open...", "Open"},
        TextCase{"TrailingColonGoes", false, nullptr, 0, "&Zoom:", "", "&Zoom:", "Zoom"},
        TextCase{"ShortHintFirst", false, nullptr, 0, "&Open", "Opens a file|Opens a file from the disk", "&Open",
                 "Opens a file"},
        TextCase{"SubmenuShowingItsCaptionHasNone", false, nullptr, itsSubmenu, "&Recent", "", "&Recent", ""},
        TextCase{"SplitSubmenuUsesItsCaption", false, nullptr, itsSubmenu | itsSplitButton, "&Undo", "", "&Undo",
                 "Undo"},
        TextCase{"SubmenuShowingOnlyItsImage", true, [](TTBCustomItem* item) { item->SetImageIndex(0); }, itsSubmenu,
                 "&Recent", "", "&Recent", "Recent"},
        TextCase{"ShortCutJoinsTheHint", false, SetCtrlS, 0, "&Save", "", "&Save", "Save (Ctrl+S)"},
        TextCase{"NoShortCutOnAnEmptyHint", true, SetCtrlS, itsSubmenu, "&Save", "", "&Save", ""}),
    [](const auto& row) { return std::string(row.param.Name); });

// The shortcut setting belongs to the application, so the test turns it off only around the one
// check.
TEST_F(ViewersTest, HintLeavesOutTheShortCutWhenTheApplicationSaysSo)
{
    TTBCustomItem* item = AddChild(Root.get(), "&Save");
    SetCtrlS(item);
    auto view = MakeView(Root.get(), false);
    toolkit::TApplication* app = toolkit::Application();
    app->SetHintShortCuts(false);
    EXPECT_EQ(view->GetViewer(0)->GetHintText(), "Save");
    // Restores the setting so later tests see shortcuts in hints again.
    app->SetHintShortCuts(true);
}

class HintVeto : public toolkit::TObject {
public:
    // Sets canShow to false and leaves the hint text as it is; the viewer must then report an
    // empty hint.
    void OnHint(std::string&, bool& canShow) { canShow = false; }
};

TEST_F(ViewersTest, TheActionMayVetoTheHint)
{
    toolkit::TAction action(nullptr);
    action.SetCaption("&Save");
    HintVeto veto;
    action.OnHint = toolkit::THintEvent(&veto, &HintVeto::OnHint);
    // The item has no caption of its own; it takes "&Save" from the action.
    TTBCustomItem* item = AddChild(Root.get());
    item->SetAction(&action);
    auto view = MakeView(Root.get(), false);
    EXPECT_EQ(view->GetViewer(0)->GetHintText(), "");
    // The action is local and is destroyed when the test ends, while Root outlives it, so the item
    // is detached first.
    item->SetAction(nullptr);
}

// ---- Predicates -------------------------------------------------------------------------------------------

TEST_F(ViewersTest, CaptionAndImageShownByDisplayModeAndKind)
{
    struct Row {
        TTBItemDisplayMode Mode;
        bool Toolbar;
        bool CaptionShown;
        bool ImageShown;
    };
    // On a toolbar, default and text-only-in-menus show only the image. In a menu, default shows
    // both. Text-only hides the image everywhere.
    const Row rows[] = {
        {nbdmDefault, true, false, true},         {nbdmDefault, false, true, true},
        {nbdmTextOnly, true, true, false},        {nbdmTextOnly, false, true, false},
        {nbdmTextOnlyInMenus, true, false, true}, {nbdmTextOnlyInMenus, false, true, false},
        {nbdmImageAndText, true, true, true},     {nbdmImageAndText, false, true, true},
    };
    // Each row builds a fresh root, so viewer 0 is always this row's item.
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "mode " << int(row.Mode) << (row.Toolbar ? " toolbar" : " menu"));
        ItemPtr root = MakeRoot();
        TTBCustomItem* item = AddChild(root.get(), "&Save");
        item->SetImageIndex(0);
        item->SetDisplayMode(row.Mode);
        auto view = MakeView(root.get(), row.Toolbar);
        EXPECT_EQ(view->GetViewer(0)->CaptionShown(), row.CaptionShown);
        EXPECT_EQ(view->GetViewer(0)->ImageShown(), row.ImageShown);
    }
    // Without a caption, only "image above caption" keeps the (empty) caption's line.
    ItemPtr root = MakeRoot();
    // An empty caption counts as not shown until tboImageAboveCaption reserves its line.
    TTBCustomItem* empty = AddChild(root.get(), "");
    auto view = MakeView(root.get(), true);
    EXPECT_FALSE(view->GetViewer(0)->CaptionShown());
    empty->SetOptions({tboImageAboveCaption});
    EXPECT_TRUE(view->GetViewer(0)->CaptionShown());
}

// The lookup order is the item's own list, then the root's submenu images, then none. Each list is
// cleared after use, so later steps start from the lower levels.
TEST_F(ViewersTest, ImageListComesFromTheItemElseFromTheViewsUpTheChain)
{
    TImageList own(nullptr);
    TImageList sub(nullptr);
    TTBCustomItem* item = AddChild(Root.get(), "A");
    auto view = MakeView(Root.get(), false);
    TTBItemViewer* viewer = view->GetViewer(0);
    EXPECT_EQ(viewer->GetImageList(), nullptr);
    Root->SetSubMenuImages(&sub);
    EXPECT_EQ(viewer->GetImageList(), &sub);
    item->SetImages(&own);
    EXPECT_EQ(viewer->GetImageList(), &own);
    item->SetImages(nullptr);
    Root->SetSubMenuImages(nullptr);

    // A submenu's viewers find the images of the menu above them.
    TTBCustomItem* sublevel = AddSubmenu(Root.get(), "Sub");
    AddChild(sublevel, "Deep");
    // The child view is given the first view as its parent, which is how it reaches Root's submenu
    // images.
    auto child = MakeView(sublevel, false, false, view.get());
    Root->SetSubMenuImages(&sub);
    EXPECT_EQ(child->GetViewer(0)->GetImageList(), &sub);
    // Cleared before the local lists go out of scope.
    Root->SetSubMenuImages(nullptr);
}

// For the split item, only points left of the arrow part are in the button part. A plain submenu
// has no button part even at its origin, and an ordinary item is all button part.
TEST_F(ViewersTest, ButtonPartOfSplitAndSubmenuItems)
{
    AddStyled(Root.get(), "Split", itsSubmenu | itsSplitButton);
    AddSubmenu(Root.get(), "Sub");
    AddChild(Root.get(), "Plain");
    for (bool toolbar : {true, false}) {
        SCOPED_TRACE(toolbar ? "toolbar" : "menu");
        auto view = MakeView(Root.get(), toolbar);
        // Bounds are only valid after layout, and the boundary check depends on the split viewer's
        // width.
        view->EnsureLayout();
        const TTBItemViewer* split = view->GetViewer(0);
        const int width = split->GetBoundsRect().right - split->GetBoundsRect().left;
        // A toolbar uses the split arrow part of 11, while a menu uses the system check-mark
        // width.
        const int arrow = toolbar ? 11 : ui::GetSystemMetrics(ui::SM_CXMENUCHECK);
        EXPECT_TRUE(split->IsPtInButtonPart(width - arrow - 1, 2));
        EXPECT_FALSE(split->IsPtInButtonPart(width - arrow, 2));
        EXPECT_FALSE(view->GetViewer(1)->IsPtInButtonPart(0, 0));
        EXPECT_TRUE(view->GetViewer(2)->IsPtInButtonPart(0, 0));
    }
}

// The control item wrapping an edit reports a client role. On a toolbar, a separator, a submenu
// button and a plain button each report their own role.
TEST_F(ViewersTest, AccessibilityRoles)
{
    toolkit::TEdit* edit = new toolkit::TEdit(nullptr);
    auto* control = new TTBControlItem(nullptr, edit);
    Root->Add(control);
    AddSeparator(Root.get());
    AddSubmenu(Root.get(), "Sub");
    AddChild(Root.get(), "Plain");
    auto toolbar = MakeView(Root.get(), true);
    EXPECT_EQ(toolbar->GetViewer(0)->GetAccRole(), ui::ROLE_SYSTEM_CLIENT);
    EXPECT_EQ(toolbar->GetViewer(1)->GetAccRole(), ui::ROLE_SYSTEM_SEPARATOR);
    EXPECT_EQ(toolbar->GetViewer(2)->GetAccRole(), ui::ROLE_SYSTEM_BUTTONMENU);
    EXPECT_EQ(toolbar->GetViewer(3)->GetAccRole(), ui::ROLE_SYSTEM_PUSHBUTTON);
    // Switching the same view to menu-bar style turns the submenu's role into a menu item.
    toolbar->SetStyle(ViewStyleMenuBar);
    EXPECT_EQ(toolbar->GetViewer(2)->GetAccRole(), ui::ROLE_SYSTEM_MENUITEM);
    auto menu = MakeView(Root.get(), false);
    EXPECT_EQ(menu->GetViewer(3)->GetAccRole(), ui::ROLE_SYSTEM_MENUITEM);
}

// Same width holds only with tboImageAboveCaption as well, only on a toolbar, and never for a
// separator even when both options are set.
TEST_F(ViewersTest, SameWidthNeedsBothOptionsAndAToolbarSize)
{
    TTBCustomItem* item = AddChild(Root.get(), "A");
    auto toolbar = MakeView(Root.get(), true);
    auto menu = MakeView(Root.get(), false);
    item->SetOptions({tboSameWidth});
    EXPECT_FALSE(toolbar->GetViewer(0)->UsesSameWidth());
    item->SetOptions({tboSameWidth, tboImageAboveCaption});
    EXPECT_TRUE(toolbar->GetViewer(0)->UsesSameWidth());
    EXPECT_FALSE(menu->GetViewer(0)->UsesSameWidth());
    auto separators = MakeRoot();
    AddSeparator(separators.get())->SetOptions({tboSameWidth, tboImageAboveCaption});
    EXPECT_FALSE(MakeView(separators.get(), true)->GetViewer(0)->UsesSameWidth());
}

}  // namespace
}  // namespace ovrel::toolbars
