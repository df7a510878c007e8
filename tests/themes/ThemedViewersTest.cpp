// Themed viewers over a view of the framework and the recording theme: the sizes they measure in toolbars and
// menus, the calls they make of the theme and the records they hand it, their text sizes, hit parts and roles,
// and the separator's sizes and lines.

#include "ThemedItemsTestSupport.h"

#include "themes/ThemedCommon.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/SysTables.h"
#include "toolbars/ListHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ovrel::themes {
namespace {

using namespace ovrel::themes::testing;
using namespace ovrel::toolbars;
using toolkit::TRect;
using toolkit::TSize;

using Strings = std::vector<std::string>;

// ---- Measuring ------------------------------------------------------------------------------------------

/// What a size row's expectation reads: the caption's extent, the font's height and leading, the theme.
struct Measured {
    // Extent of "Open" in the fixture's Font, as returned by the fixture's Text(); rows add the
    // theme's paddings around it.
    TSize Text;  // of "Open"
    TSize ShortCut;  // of "Ctrl+O"
    // The font's tmHeight, not Text.cy; the vertical toolbar rows use it as the width of a turned
    // caption.
    int FontHeight;
    // tmExternalLeading of the same font; only MenuRow adds it, and only to the text side of its
    // height.
    int Leading;
    // Looks up the theme double's integer metric by index each time it is called, so a row's Make
    // that changes IntegerMetrics is already seen here.
    std::function<int(int)> Metric;
    // Read from the viewer after the view is shown; menu widths include it once.
    int PopupMargin;  // of the viewer
};

// Declared ahead because SizeCase::Make takes this fixture, while the fixture must derive from
// WithParamInterface<SizeCase> and so needs SizeCase complete first.
class ThemedViewerSizes;

// One size row: Make adds the item before the view exists, ShowView takes Toolbar, ViewType and
// Orientation, and Expected turns the measured fonts and metrics into the size the viewer must
// report.
struct SizeCase {
    const char* Name;
    bool Toolbar;
    int ViewType;
    TTBViewOrientation Orientation;
    std::function<TTBXCustomItem*(ThemedViewerSizes&)> Make;
    std::function<TSize(const Measured&)> Expected;
};

// The rows' lambdas get only a reference to this fixture, so these public forwarders are their way
// to add items, reach the image list and change the theme double.
class ThemedViewerSizes : public ThemedViewTest, public ::testing::WithParamInterface<SizeCase> {
public:
    // The fixture's helpers, for the rows.
    template <class T = TTBXItem> T* AddItem(const std::string& caption) { return Add<T>(caption); }
    toolkit::TImageList* ImageList() { return Images.get(); }
    RecordingTheme& ThemeDouble() { return Recorder(); }
};

// Must equal the image size of the fixture's list; every expectation with Iw or Ih hard-codes it.
constexpr int Iw = 12;  // the fixture's image size
constexpr int Ih = 10;

// Points the item at the list's first image and sets the display mode; the default mode shows
// image and caption together, and the item is returned so lambdas can chain the call.
template <class T> T* WithImage(T* item, toolkit::TImageList* images, TTBItemDisplayMode mode = nbdmImageAndText)
{
    item->SetImages(images);
    item->SetImageIndex(0);
    item->SetDisplayMode(mode);
    return item;
}

// split makes a dropdown combo, which measures and paints as a button part and a drop part; arrow
// sets tboDropdownArrow, a single arrow drawn inside the button.
TTBXSubmenuItem* Submenu(ThemedViewerSizes& t, bool split, bool arrow)
{
    auto* item = t.AddItem<TTBXSubmenuItem>("Open");
    item->SetDropdownCombo(split);
    if (arrow)
        item->SetOptions(TTBItemOptions{tboDropdownArrow});
    return item;
}

// Make runs before ShowView so the viewer exists when measured; Measured is built only after
// showing, because GetPopupMargin needs the viewer.
TEST_P(ThemedViewerSizes, MeasureAsTheirStyleAndLayoutAsk)
{
    const SizeCase& c = GetParam();
    TTBXCustomItem* item = c.Make(*this);
    ShowView(c.Toolbar, c.ViewType, c.Orientation);
    TTBXItemViewer& viewer = ViewerOf(item);
    const ui::TEXTMETRIC metrics = FontMetrics(Font);
    const Measured m{Text("Open"),
                     Text("Ctrl+O"),
                     metrics.tmHeight,
                     metrics.tmExternalLeading,
                     [this](int i) { return Metric(i); },
                     GetPopupMargin(&viewer)};
    const TSize expected = c.Expected(m);
    const TSize size = Measure(viewer);
    // Axes are compared separately so a failure names the wrong one.
    EXPECT_EQ(size.cx, expected.cx);
    EXPECT_EQ(size.cy, expected.cy);
}

// A menu row: its cell margins around the text, the image column, the gaps and the arrow's room (its height).
TSize MenuRow(const Measured& m, int imageHeight, int extraWidth = 0)
{
    // The taller of caption (plus leading) and image, with metric 30 above and below; e.g.
    // Metric(30)=2, text 16 high, leading 0, image 16 gives max(20, 20) = 20.
    const int height = std::max(2 * m.Metric(30) + m.Text.cy + m.Leading, 2 * m.Metric(30) + imageHeight);
    // Metric 31 on both sides of the text, then metric 32, the popup margin, 33 and 34; e.g. 2*3 +
    // 30 + 4 + 20 + 2 + 2 = 64.
    const int width = 2 * m.Metric(31) + m.Text.cx + m.Metric(32) + m.PopupMargin + m.Metric(33) + m.Metric(34);
    // Row height is added to the width once more, so a 64 wide, 20 high row measures 84 x 20.
    return TSize{width + extraWidth + height, height};
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ThemedViewerSizes,
    ::testing::Values(SizeCase{"ToolbarCaption", true, VT_TOOLBARVIEW, tbvoHorizontal,
                               [](ThemedViewerSizes& t) { return t.AddItem("Open"); },
                               [](const Measured& m) {
                                   // Caption alone: 6 + text + 4 wide, text + 6 high; a 30 x 16
                                   // caption gives 40 x 22.
                                   return TSize{6 + m.Text.cx + 4, 6 + m.Text.cy};
                               }},
                      // Toolbar-sized with an image and the default display mode: the caption is not shown.
                      SizeCase{
                          "ToolbarImageOnly", true, VT_TOOLBARVIEW, tbvoHorizontal,
                          [](ThemedViewerSizes& t) { return WithImage(t.AddItem("Open"), t.ImageList(), nbdmDefault); },
                          [](const Measured&) {
                              // Only image and padding count: 6 + 12 + 1 = 19 wide and 10 + 6 = 16
                              // high, whatever the caption's extent.
                              return TSize{6 + Iw + 1, Ih + 6};
                          }},
                      SizeCase{"ToolbarGlyphLeft", true, VT_TOOLBARVIEW, tbvoHorizontal,
                               [](ThemedViewerSizes& t) { return WithImage(t.AddItem("Open"), t.ImageList()); },
                               [](const Measured& m) {
                                   // Image and caption side by side: widths add (30 wide text
                                   // gives 6 + 30 + 4 + 12 + 1 = 53) and the height is the taller
                                   // of 22 and 16.
                                   return TSize{6 + m.Text.cx + 4 + Iw + 1, std::max(6 + m.Text.cy, Ih + 6)};
                               }},
                      SizeCase{"ToolbarGlyphTop", true, VT_TOOLBARVIEW, tbvoHorizontal,
                               [](ThemedViewerSizes& t) {
                                   TTBXItem* item = WithImage(t.AddItem("Open"), t.ImageList());
                                   item->SetLayout(tbxlGlyphTop);
                                   return item;
                               },
                               [](const Measured& m) {
                                   // Stacked: width is the wider of caption (40) and image + 7
                                   // (19), height is caption plus image, 6 + 16 + 10 = 32 for a 30
                                   // x 16 caption.
                                   return TSize{std::max(6 + m.Text.cx + 4, Iw + 7), 6 + m.Text.cy + Ih};
                               }},
                      SizeCase{"ToolbarAutoLayoutWithImageAboveCaption", true, VT_TOOLBARVIEW, tbvoHorizontal,
                               [](ThemedViewerSizes& t) {
                                   TTBXItem* item = WithImage(t.AddItem("Open"), t.ImageList(), nbdmDefault);
                                   // With the default display mode, tboImageAboveCaption gives the
                                   // glyph-top size and keeps the caption, unlike
                                   // ToolbarImageOnly.
                                   item->SetOptions(TTBItemOptions{tboImageAboveCaption});
                                   return item;
                               },
                               [](const Measured& m) {
                                   return TSize{std::max(6 + m.Text.cx + 4, Iw + 7), 6 + m.Text.cy + Ih};
                               }},
                      SizeCase{"ToolbarSplitAddsTheSplitWidth", true, VT_TOOLBARVIEW, tbvoHorizontal,
                               [](ThemedViewerSizes& t) { return Submenu(t, true, false); },
                               [](const Measured& m) {
                                   // Metric 10 is added as the drop part's width; the paint and
                                   // hit tests split the button at w - Metric(10) too.
                                   return TSize{6 + m.Text.cx + 4 + m.Metric(10), 6 + m.Text.cy};
                               }},
                      SizeCase{"ToolbarDropdownArrowAddsTheArrowWidth", true, VT_TOOLBARVIEW, tbvoHorizontal,
                               [](ThemedViewerSizes& t) { return Submenu(t, false, true); },
                               [](const Measured& m) {
                                   // Without a split, the arrow's room is metric 20, added to the
                                   // caption's width.
                                   return TSize{6 + m.Text.cx + 4 + m.Metric(20), 6 + m.Text.cy};
                               }},
                      SizeCase{"ToolbarDropdownArrowBesideATopImage", true, VT_TOOLBARVIEW, tbvoHorizontal,
                               [](ThemedViewerSizes& t) {
                                   // Set before Submenu and ShowView so the measurement reads 60;
                                   // set later, the view would keep the double's earlier value.
                                   t.ThemeDouble().IntegerMetrics[20] =
                                       60;  // the arrow and the image outgrow the caption
                                   TTBXSubmenuItem* item = Submenu(t, false, true);
                                   WithImage(item, t.ImageList());
                                   item->SetLayout(tbxlGlyphTop);
                                   return item;
                               },
                               [](const Measured& m) {
                                   // The width now comes from arrow plus image: 60 + 12 + 2 + 7 =
                                   // 81, no longer from the caption.
                                   return TSize{m.Metric(20) + Iw + 2 + 7, 6 + m.Text.cy + Ih};
                               }},
                      SizeCase{"ToolbarLeastWidthAndHeight", true, VT_TOOLBARVIEW, tbvoHorizontal,
                               [](ThemedViewerSizes& t) {
                                   TTBXItem* item = t.AddItem("Open");
                                   // 200 is above any natural width here, so cx is exactly 200
                                   // while cy stays natural.
                                   item->SetMinWidth(200);
                                   item->SetMinHeight(3);  // below the natural height: no effect
                                   return item;
                               },
                               [](const Measured& m) {
                                   return TSize{200, 6 + m.Text.cy};
                               }},
                      SizeCase{"VerticalToolbarTurnsTheCaption", true, VT_TOOLBARVIEW, tbvoVertical,
                               [](ThemedViewerSizes& t) { return t.AddItem("Open"); },
                               [](const Measured& m) {
                                   // The caption turns, so the font height takes the width (16
                                   // gives 22) and the text's length takes the height (30 gives
                                   // 40).
                                   return TSize{6 + m.FontHeight, 6 + m.Text.cx + 4};
                               }},
                      SizeCase{"VerticalToolbarArrowGoesBelow", true, VT_TOOLBARVIEW, tbvoVertical,
                               [](ThemedViewerSizes& t) { return Submenu(t, false, true); },
                               [](const Measured& m) {
                                   // In a vertical toolbar the arrow's room is added to the
                                   // height, below the turned caption.
                                   return TSize{6 + m.FontHeight, 6 + m.Text.cx + 4 + m.Metric(20)};
                               }},
                      SizeCase{"VerticalToolbarKeepsAChosenLayoutUpright", true, VT_TOOLBARVIEW, tbvoVertical,
                               [](ThemedViewerSizes& t) {
                                   TTBXItem* item = t.AddItem("Open");
                                   // Any explicit layout stops the turn: the size is that of
                                   // ToolbarCaption.
                                   item->SetLayout(tbxlGlyphLeft);
                                   return item;
                               },
                               [](const Measured& m) {
                                   return TSize{6 + m.Text.cx + 4, 6 + m.Text.cy};
                               }},
                      // A menu without images counts a 16 x 16 image for its row height.
                      SizeCase{"MenuCaption", false, VT_POPUPMENU, tbvoHorizontal,
                               [](ThemedViewerSizes& t) { return t.AddItem("Open"); },
                               [](const Measured& m) { return MenuRow(m, 16); }},
                      SizeCase{"MenuWithImages", false, VT_POPUPMENU, tbvoHorizontal,
                               [](ThemedViewerSizes& t) { return WithImage(t.AddItem("Open"), t.ImageList()); },
                               [](const Measured& m) { return MenuRow(m, Ih); }},
                      SizeCase{"MenuShortcut", false, VT_POPUPMENU, tbvoHorizontal,
                               [](ThemedViewerSizes& t) { return t.AddItem("Open\tCtrl+O"); },
                               [](const Measured& m) {
                                   const TSize row = MenuRow(m, 16);
                                   // Shortcut extent plus row height less 6 is added; a 120 x 20
                                   // row with a 40 wide shortcut gives 174 x 20.
                                   return TSize{row.cx + m.ShortCut.cx + row.cy - 6, row.cy};
                               }},
                      SizeCase{"MenuLeastHeight", false, VT_POPUPMENU, tbvoHorizontal,
                               [](ThemedViewerSizes& t) {
                                   TTBXItem* item = t.AddItem("Open");
                                   // Raises only the height; the width stays MenuRow's for a 16
                                   // high image, so the arrow's room follows the natural row
                                   // height, not 40.
                                   item->SetMinHeight(40);
                                   return item;
                               },
                               [](const Measured& m) {
                                   return TSize{MenuRow(m, 16).cx, 40};
                               }},
                      SizeCase{"ToolboxPopupSizesItemsAsButtons", false, VT_TOOLBOXPOPUP, tbvoHorizontal,
                               [](ThemedViewerSizes& t) { return t.AddItem("Open"); },
                               [](const Measured& m) {
                                   // Not a toolbar in ShowView, yet a toolbox pop-up measures with
                                   // the toolbar caption formula, not MenuRow.
                                   return TSize{6 + m.Text.cx + 4, 6 + m.Text.cy};
                               }}),
    [](const auto& row) { return std::string(row.param.Name); });

// ---- Painting -------------------------------------------------------------------------------------------

class ThemedViewerPaint : public ThemedViewTest {};

// The child lets the submenu open; the fake popup factory is built before OpenChildPopup so the
// popup it opens comes from it; activating the form supplies IO_APPACTIVE.
TEST_F(ThemedViewerPaint, ASplitItemWithItsSubmenuOpenPaintsTheDropPartPushedAndTheButtonNot)
{
    auto* split = Add<TTBXSubmenuItem>("Back");
    split->SetDropdownCombo(true);
    toolbars::testing::AddChild<TTBXItem>(split, "One");
    ShowView(true, VT_TOOLBARVIEW);
    TTBXItemViewer& viewer = ViewerOf(split);
    toolbars::testing::TFakePopupFactory popups(Form.get());
    View->Select(&viewer);
    ASSERT_TRUE(View->OpenChildPopup(false));
    ui::SetActiveWindow(Form->GetHandle());

    Paint(viewer);
    // Two PaintButton calls, button part first, then the drop part, and the caption last.
    ASSERT_EQ(Recorder().Names(), (Strings{"PaintButton", "PaintButton", "PaintCaption"}));
    const std::vector<ThemeCall> parts = Recorder().Of("PaintButton");
    const int w = Width(viewer.GetBoundsRect());
    const int h = Height(viewer.GetBoundsRect());
    const ThemeCall& button = parts[0];
    const ThemeCall& drop = parts[1];
    // Metric 10 splits the bounds: for w = 50 and Metric(10) = 12 the button is [0, 38) and the
    // drop part [38, 50).
    EXPECT_EQ(button.Rect, (TRect{0, 0, w - Metric(10), h}));
    EXPECT_EQ(button.Info.SplitPart, SP_BUTTON);
    EXPECT_FALSE(button.Info.Pushed);
    EXPECT_EQ(drop.Rect, (TRect{w - Metric(10), 0, w, h}));
    EXPECT_EQ(drop.Info.SplitPart, SP_DROPPART);
    EXPECT_TRUE(drop.Info.Pushed);
    // Both parts share the open-popup flag, options, view type and the hot hover kind; only the
    // rect, SplitPart, Pushed and Checked differ.
    for (const ThemeCall& part : parts) {
        EXPECT_TRUE(part.Info.IsPopupParent);
        EXPECT_EQ(part.Info.ItemOptions, IO_TOOLBARSTYLE | IO_SUBMENUITEM | IO_COMBO | IO_APPACTIVE);
        EXPECT_EQ(part.Info.ViewType, VT_TOOLBARVIEW);
        EXPECT_EQ(part.Info.HoverKind, HK_HOT);
    }
    // The caption stays in the button part.
    EXPECT_LE(Recorder().Of("PaintCaption")[0].Rect.right, w - Metric(10) - 2);
}

TEST_F(ThemedViewerPaint, ASplitItemHeldWithTheMouseIsPushedInItsButtonPartAndChecksOnlyThere)
{
    auto* split = Add<TTBXSubmenuItem>("Back");
    split->SetDropdownCombo(true);
    split->SetChecked(true);
    ShowView(true, VT_TOOLBARVIEW);
    TTBXItemViewer& viewer = ViewerOf(split);
    View->Select(&viewer);
    // Capturing on the selected viewer stands for the mouse held down; the calls from before are
    // cleared so only this Paint's are counted.
    View->BeginCapture();
    Recorder().Calls.clear();
    viewer.Paint(&Target.Canvas, TRect{0, 0, 40, 20}, true, true, false);
    const std::vector<ThemeCall> parts = Recorder().Of("PaintButton");
    ASSERT_EQ(parts.size(), 2U);
    // Held, the button part is pushed and checked, but it is not a popup parent because no popup
    // was opened.
    EXPECT_TRUE(parts[0].Info.Pushed);
    EXPECT_TRUE(parts[0].Info.Checked);
    EXPECT_FALSE(parts[0].Info.IsPopupParent);
    EXPECT_FALSE(parts[1].Info.Pushed);
    EXPECT_FALSE(parts[1].Info.Checked) << "the drop part never shows checked";
    // Later calls get the button part's record back.
    const ThemeCall caption = Recorder().Of("PaintCaption")[0];
    EXPECT_EQ(caption.Info.SplitPart, SP_BUTTON);
    EXPECT_TRUE(caption.Info.Checked);
}

TEST_F(ThemedViewerPaint, ACheckedMenuItemWithoutAnImageGetsTheCheckMarkInASquareAsHighAsTheItem)
{
    TTBXItem* item = Add("Status bar");
    item->SetChecked(true);
    ShowView(false, VT_POPUPMENU);
    TTBXItemViewer& viewer = ViewerOf(item);
    Paint(viewer);
    ASSERT_EQ(Recorder().Names(), (Strings{"PaintMenuItem", "PaintCaption", "PaintCheckMark"}));
    const TRect& bounds = viewer.GetBoundsRect();
    const int h = Height(bounds);
    const ThemeCall mark = Recorder().Of("PaintCheckMark")[0];
    // The check square starts at metric 31 and is h by h; a 22 high row gives [3, 25) across for
    // Metric(31) = 3.
    EXPECT_EQ(mark.Rect, (TRect{Metric(31), 0, Metric(31) + h, h}));
    EXPECT_TRUE(mark.Info.Checked);
    EXPECT_FALSE(mark.Info.ImageShown);
    EXPECT_EQ(mark.Info.ItemOptions, 0) << "menu style, and no window of the program is active";
    EXPECT_EQ(mark.Info.ViewType, VT_POPUPMENU);
    EXPECT_EQ(mark.Info.PopupMargin, GetPopupMargin(&viewer));
    // The menu item background covers the whole bounds, without the margins the caption gets.
    EXPECT_EQ(Recorder().Of("PaintMenuItem")[0].Rect, (TRect{0, 0, Width(bounds), h}));

    // The caption begins after the image column and the gaps; it is as wide as its text.
    const ThemeCall caption = Recorder().Of("PaintCaption")[0];
    EXPECT_EQ(caption.Text, "Status bar");
    // E.g. Metric(31) = 3, margin 20, Metric(32) = 4, Metric(33) = 2 puts the caption at 29.
    EXPECT_EQ(caption.Rect.left, Metric(31) + mark.Info.PopupMargin + Metric(32) + Metric(33));
    EXPECT_EQ(Width(caption.Rect), Text("Status bar").cx);
    // A menu caption is one line, centred vertically.
    EXPECT_NE(caption.Format & ui::DT_SINGLELINE, 0U);
    EXPECT_NE(caption.Format & ui::DT_VCENTER, 0U);
}

TEST_F(ThemedViewerPaint, AMenuShortcutEndsOneRowHeightBeforeTheRightEdge)
{
    TTBXItem* item = Add("Open\tCtrl+O");
    ShowView(false, VT_POPUPMENU);
    TTBXItemViewer& viewer = ViewerOf(item);
    Paint(viewer);
    const std::vector<ThemeCall> captions = Recorder().Of("PaintCaption");
    ASSERT_EQ(captions.size(), 2U);
    EXPECT_EQ(captions[0].Text, "Open");
    EXPECT_EQ(captions[1].Text, "Ctrl+O");
    const TRect& bounds = viewer.GetBoundsRect();
    // The shortcut's right edge is the width less metric 31 and one row height; 174 wide, 20 high
    // and Metric(31) = 3 give 151.
    EXPECT_EQ(captions[1].Rect.right, Width(bounds) - Metric(31) - Height(bounds));
    EXPECT_EQ(Width(captions[1].Rect), Text("Ctrl+O").cx);
    // Both captions share a top, so the shortcut lines up with the caption.
    EXPECT_EQ(captions[1].Rect.top, captions[0].Rect.top);
    EXPECT_FALSE(captions[1].Rotated);
}

// Index is set on an item whose list has two images; Drawn says whether PaintImage and OnDrawImage
// are expected.
struct ImageIndexCase {
    const char* Name;
    int Index;
    bool Drawn;
};

// The fixture doubles as the OnDrawImage target, keeping one record per call.
class ThemedViewerImageIndex : public ThemedViewTest, public ::testing::WithParamInterface<ImageIndexCase> {
public:
    struct Drawn {
        TRect Rect;
        toolkit::TPoint Offset;
        int Flags;
    };
    // Signature as TDrawImageEvent needs; only rect, offset and flags are kept.
    void DrawImage(TTBCustomItem*, TTBItemViewer*, toolkit::TCanvas*, const TRect& rect, toolkit::TPoint offset,
                   int flags)
    {
        DrawnImages.push_back({rect, offset, flags});
    }
    std::vector<Drawn> DrawnImages;
};

TEST_P(ThemedViewerImageIndex, AnIndexAtOrPastTheCountDrawsNothingAndFiresNothing)
{
    TTBXItem* item = Add("Open");
    item->SetImages(Images.get());  // two images
    item->SetImageIndex(GetParam().Index);
    item->SetChecked(true);
    // The cast names the derived type whose member the event binds to.
    item->OnDrawImage = TDrawImageEvent(static_cast<ThemedViewerImageIndex*>(this), &ThemedViewerImageIndex::DrawImage);
    ShowView(true, VT_TOOLBARVIEW);
    TTBXItemViewer& viewer = ViewerOf(item);
    DrawnImages.clear();  // those of showing the form
    Paint(viewer);
    const std::vector<ThemeCall> painted = Recorder().Of("PaintImage");
    // Out-of-range rows stop here: no theme call and no handler call.
    if (!GetParam().Drawn) {
        EXPECT_TRUE(painted.empty());
        EXPECT_TRUE(DrawnImages.empty());
        return;
    }
    ASSERT_EQ(painted.size(), 1U);
    ASSERT_EQ(DrawnImages.size(), 1U);
    EXPECT_EQ(painted[0].ImageIndex, GetParam().Index);
    // An image-only button: the image centred in the left part of the content, image width + 2 wide.
    const int h = Height(viewer.GetBoundsRect());
    // Content is inset 3 across and 2 down; the image is centred in h - 4; for h = 22 the top is 2
    // + (22 - 4 - 10) / 2 = 6 and the bottom 16.
    const TRect expected{3, 2 + (h - 4 - Ih) / 2, 3 + Iw, 2 + (h - 4 - Ih) / 2 + Ih};
    EXPECT_EQ(painted[0].Rect, expected);
    EXPECT_EQ(DrawnImages[0].Rect, expected);
    // The handler gets the offset that the recording theme hands back for images.
    EXPECT_EQ(DrawnImages[0].Offset, Recorder().ImageOffset);
    // The item is checked and not selected, so the flags carry ISF_CHECKED alone.
    EXPECT_EQ(DrawnImages[0].Flags, ISF_CHECKED);
    EXPECT_TRUE(painted[0].Info.ImageShown);
    EXPECT_EQ(painted[0].Info.ImageWidth, Iw);
    EXPECT_EQ(painted[0].Info.ImageHeight, Ih);
}

// Index 1 is the last of two images, 2 equals the count and 9 is far beyond.
INSTANTIATE_TEST_SUITE_P(Rows, ThemedViewerImageIndex,
                         ::testing::Values(ImageIndexCase{"LastImage", 1, true}, ImageIndexCase{"TheCount", 2, false},
                                           ImageIndexCase{"FarPast", 9, false}),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST_F(ThemedViewerPaint, ADropdownArrowIsPaintedAtTheEndOfTheButtonAndTheCaptionKeepsOutOfIt)
{
    // Each pass clears the root and builds its own view, so one orientation's layout cannot leak
    // into the other.
    for (const TTBViewOrientation orientation : {tbvoHorizontal, tbvoVertical}) {
        SCOPED_TRACE(orientation == tbvoVertical ? "vertical" : "horizontal");
        Root->Clear();
        auto* item = Add<TTBXSubmenuItem>("Open");
        item->SetOptions(TTBItemOptions{tboDropdownArrow});
        ShowView(true, VT_TOOLBARVIEW, orientation);
        TTBXItemViewer& viewer = ViewerOf(item);
        Paint(viewer);
        ASSERT_EQ(Recorder().Names(), (Strings{"PaintButton", "PaintDropDownArrow", "PaintCaption"}));
        const int w = Width(viewer.GetBoundsRect());
        const int h = Height(viewer.GetBoundsRect());
        const ThemeCall button = Recorder().Of("PaintButton")[0];
        EXPECT_EQ(button.Rect, (TRect{0, 0, w, h}));
        // A dropdown-arrow item paints as one SP_DROPDOWN part over the whole bounds, unlike the
        // split rows.
        EXPECT_EQ(button.Info.SplitPart, SP_DROPDOWN);
        const int arrow = Metric(20);
        const int inset = Metric(21);
        const ThemeCall caption = Recorder().Of("PaintCaption")[0];
        if (orientation == tbvoHorizontal) {
            // The arrow sits metric 21 in from the right; w = 60, arrow 12, inset 2 give [46, 58).
            EXPECT_EQ(Recorder().Of("PaintDropDownArrow")[0].Rect, (TRect{w - arrow - inset, 0, w - inset, h}));
            EXPECT_LE(caption.Rect.right, w - arrow - 2);
            EXPECT_FALSE(caption.Rotated);
        } else {
            // Vertical puts the same strip at the bottom, and the caption above it is turned.
            EXPECT_EQ(Recorder().Of("PaintDropDownArrow")[0].Rect, (TRect{0, h - arrow - inset, w, h - inset}));
            EXPECT_LE(caption.Rect.bottom, h - arrow - 2);
            EXPECT_TRUE(caption.Rotated);
            EXPECT_TRUE(button.Info.IsVertical);
        }
        // The window's pointer is cleared before the view is destroyed, so it does not point at a
        // freed view.
        Window->View = nullptr;
        View.reset();
    }
}

// HoverKind and StateFlags are what the menu item record and every OnAdjustFont call must carry
// for the enable and selection state.
struct HoverCase {
    const char* Name;
    bool Enabled;
    bool Selected;
    bool ViaMouse;
    std::uint8_t HoverKind;
    int StateFlags;
};

// The fixture doubles as the OnAdjustFont target, keeping every call's flags.
class ThemedViewerHover : public ThemedViewTest, public ::testing::WithParamInterface<HoverCase> {
public:
    void AdjustFont(TTBCustomItem*, TTBItemViewer*, toolkit::TFont* font, int flags)
    {
        Flags.push_back(flags);
        Bold = font->GetStyle().Contains(toolkit::fsBold);
    }
    std::vector<int> Flags;
    bool Bold = false;
};

TEST_P(ThemedViewerHover, TheHoverKindAndStateFlagsFollowTheSelection)
{
    const HoverCase& c = GetParam();
    TTBXItem* item = Add("Open");
    item->SetEnabled(c.Enabled);
    item->OnAdjustFont = TAdjustFontEvent(static_cast<ThemedViewerHover*>(this), &ThemedViewerHover::AdjustFont);
    ShowView(false, VT_POPUPMENU);
    TTBXItemViewer& viewer = ViewerOf(item);
    // ViaMouse chooses whether the view marks the selection as made with the mouse or the
    // keyboard.
    if (c.Selected)
        View->SetSelected(&viewer, c.ViaMouse);
    // Calls made while showing the view are dropped; only Paint's count.
    Flags.clear();
    Paint(viewer);
    const ThemeCall menuItem = Recorder().Of("PaintMenuItem")[0];
    EXPECT_EQ(menuItem.Info.HoverKind, c.HoverKind);
    EXPECT_EQ(menuItem.Info.Enabled, c.Enabled);
    ASSERT_FALSE(Flags.empty());
    // Each OnAdjustFont call during one Paint gets the same flags.
    for (const int flags : Flags)
        EXPECT_EQ(flags, c.StateFlags);
}

// Disabled and selected differ by how: keyboard selection shows HK_DISABLED, mouse selection
// HK_NONE, yet both pass ISF_DISABLED.
INSTANTIATE_TEST_SUITE_P(Rows, ThemedViewerHover,
                         ::testing::Values(HoverCase{"NotSelected", true, false, false, HK_NONE, 0},
                                           HoverCase{"Selected", true, true, true, HK_HOT, ISF_HOT},
                                           HoverCase{"DisabledByKeyboard", false, true, false, HK_DISABLED,
                                                     ISF_DISABLED},
                                           HoverCase{"DisabledByMouse", false, true, true, HK_NONE, ISF_DISABLED}),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST_F(ThemedViewerPaint, TheCaptionKeepsTheThemesTextColourUnlessTheItemSetsItsOwn)
{
    TTBXItem* plain = Add("Open");
    TTBXItem* red = Add("Save");
    red->GetFontSettings()->SetColor(toolkit::clRed);
    ShowView(false, VT_POPUPMENU);
    // Measuring the caption sets the view's font again; the colour must survive it.
    Paint(ViewerOf(plain));
    // The theme's item text colour is asked for once and reaches the caption unchanged.
    EXPECT_EQ(Recorder().Of("PaintCaption")[0].FontColor, Recorder().ItemTextColor);
    EXPECT_EQ(Recorder().Of("GetItemTextColor").size(), 1U);
    Paint(ViewerOf(red));
    // An item's own font colour replaces the theme's.
    EXPECT_EQ(Recorder().Of("PaintCaption")[0].FontColor, toolkit::clRed);
}

TEST_F(ThemedViewerPaint, AGlyphLeftCaptionStartsBesideTheImageAndAGlyphTopOneBelowIt)
{
    TTBXItem* left = WithImage(Add("Open"), Images.get());
    TTBXItem* top = WithImage(Add("Save"), Images.get());
    top->SetLayout(tbxlGlyphTop);
    ShowView(true, VT_TOOLBARVIEW);

    Paint(ViewerOf(left));
    ThemeCall caption = Recorder().Of("PaintCaption")[0];
    const int h = Height(ViewerOf(left).GetBoundsRect());
    const TSize open = Text("Open");
    const int w = Width(ViewerOf(left).GetBoundsRect());
    // Beside the image, centred in what is left of the content.
    EXPECT_EQ(caption.Rect.left, 2 + Iw + 3 + (w - 2 - (2 + Iw + 3) - open.cx) / 2);
    EXPECT_EQ(Width(caption.Rect), open.cx);
    EXPECT_EQ(caption.Rect.top, (2 + h - 2 - open.cy) / 2);
    // Glyph left centres only vertically in its format; the horizontal centring is done in the
    // rect.
    EXPECT_EQ(caption.Format & (ui::DT_CENTER | ui::DT_VCENTER), ui::DT_VCENTER);
    // For glyph left the caption is painted before the image.
    EXPECT_EQ(Recorder().Names(), (Strings{"PaintButton", "PaintCaption", "PaintImage"}));

    Paint(ViewerOf(top));
    caption = Recorder().Of("PaintCaption")[0];
    const TRect& bounds = ViewerOf(top).GetBoundsRect();
    EXPECT_GE(caption.Rect.top, 2 + Ih + 1);
    // Glyph top centres the caption across the width less 2 on each side.
    EXPECT_EQ(caption.Rect.left, 2 + (Width(bounds) - 4 - Text("Save").cx) / 2);
    // Glyph top sets DT_CENTER and drops DT_VCENTER, since the caption's top already follows the
    // image.
    EXPECT_EQ(caption.Format & (ui::DT_CENTER | ui::DT_VCENTER), ui::DT_CENTER);
    const ThemeCall image = Recorder().Of("PaintImage")[0];
    EXPECT_EQ(image.Rect.top, 2 + 1) << "centred in a box image height + 2 high";
}

// ---- Text, hit parts, roles ----------------------------------------------------------------------------

TEST_F(ThemedViewerPaint, TextSizesProcessAccelMarksAndTurnedTextMeasuresItsLength)
{
    TTBXItem* item = Add("Open");
    TTBXItem* bold = Add("Bold");
    // tboDefault makes the item measure in bold, as the DefaultItemIsBold row expects.
    bold->SetOptions(TTBItemOptions{tboDefault});
    ShowView(true, VT_TOOLBARVIEW);
    const int fontHeight = FontMetrics(Font).tmHeight;
    toolkit::TFont boldFont;
    boldFont.Assign(&Font);
    boldFont.SetStyle(toolkit::TFontStyles{toolkit::fsBold});
    struct Row {
        const char* Name;
        TTBXItem* Item;
        std::string Text;
        bool Rotated;
        TSize Expected;
    };
    const Row rows[] = {
        {"Empty", item, "", false, TSize{0, 0}},
        {"Plain", item, "Open", false, Text("Open")},
        {"AccelMark", item, "&Open", false, Text("Open")},
        {"TurnedAccelMark", item, "&Open", true, TSize{fontHeight, Text("Open").cx}},
        {"TurnedDoubledAmpersand", item, "A&&B", true, TSize{fontHeight, Text("A&B").cx}},
        {"DefaultItemIsBold", bold, "Open", false, TextExtent(boldFont, "Open")},
    };
    // Guards the bold row: if both extents matched it would pass without the bold face.
    ASSERT_NE(Text("Open").cx, TextExtent(boldFont, "Open").cx);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // Starts at -1 so a size left unset fails even in the Empty row, which expects 0 x 0.
        TSize size{-1, -1};
        // Turned rows pass DT_SINGLELINE; their width is the font height and their height the
        // text's length with "&" removed and "&&" counted as one "&".
        ViewerOf(row.Item).GetTextSize(&Target.Canvas, row.Text, size, 0, row.Rotated,
                                       row.Rotated ? ui::DT_SINGLELINE : 0);
        EXPECT_EQ(size.cx, row.Expected.cx);
        EXPECT_EQ(size.cy, row.Expected.cy);
    }
}

TEST_F(ThemedViewerPaint, ASplitItemsButtonPartEndsWhereTheThemesDropPartBegins)
{
    auto* split = Add<TTBXSubmenuItem>("Back");
    split->SetDropdownCombo(true);
    auto* submenu = Add<TTBXSubmenuItem>("More");
    TTBXItem* plain = Add("Open");
    ShowView(true, VT_TOOLBARVIEW);
    const int w = Width(ViewerOf(split).GetBoundsRect());
    // The last pixel before the drop part is in the button part; the next one is not.
    EXPECT_TRUE(ViewerOf(split).IsPtInButtonPart(w - Metric(10) - 1, 0));
    EXPECT_FALSE(ViewerOf(split).IsPtInButtonPart(w - Metric(10), 0));
    // A plain submenu has no button part, while an ordinary item is all button part.
    EXPECT_FALSE(ViewerOf(submenu).IsPtInButtonPart(0, 0));
    EXPECT_TRUE(ViewerOf(plain).IsPtInButtonPart(0, 0));
}

TEST_F(ThemedViewerPaint, AMenuSplitItemsDropPartIsTheMenuCheckWidth)
{
    auto* split = Add<TTBXSubmenuItem>("Back");
    split->SetDropdownCombo(true);
    ShowView(false, VT_POPUPMENU);
    const int w = Width(ViewerOf(split).GetBoundsRect());
    // In a menu the drop part is the system's menu check width, not metric 10.
    const int check = ui::GetSystemMetrics(ui::SM_CXMENUCHECK);
    EXPECT_TRUE(ViewerOf(split).IsPtInButtonPart(w - check - 1, 0));
    EXPECT_FALSE(ViewerOf(split).IsPtInButtonPart(w - check, 0));
}

TEST_F(ThemedViewerPaint, AToolboxSubmenuIsADropDownGridButton)
{
    auto* toolbox = Add<TTBXSubmenuItem>("Colours");
    toolbox->SetToolBoxPopup(true);
    auto* submenu = Add<TTBXSubmenuItem>("More");
    TTBXItem* plain = Add("Open");
    // SetToolBoxPopup on an ordinary item leaves it a push button; only a submenu becomes a
    // drop-down grid.
    plain->SetToolBoxPopup(true);
    ShowView(true, VT_TOOLBARVIEW);
    EXPECT_EQ(ViewerOf(toolbox).GetAccRole(), ui::ROLE_SYSTEM_BUTTONDROPDOWNGRID);
    EXPECT_EQ(ViewerOf(submenu).GetAccRole(), ui::ROLE_SYSTEM_BUTTONMENU);
    EXPECT_EQ(ViewerOf(plain).GetAccRole(), ui::ROLE_SYSTEM_PUSHBUTTON);
}

TEST_F(ThemedViewerPaint, AcceleratorsHideOnlyWhileTheViewHidesThem)
{
    ui::SystemTableOverride table;
    // The override turns the system's keyboard cues off while it lives.
    table.Table().KeyboardCues = ui::FALSE;
    TTBXItem* item = Add("&Open");
    ShowView(false, VT_POPUPMENU);
    TTBXItemViewer& viewer = ViewerOf(item);
    EXPECT_EQ(viewer.GetTextFlags(), 0U) << "the view does not follow the system";
    View->SetStyle(ViewStyleAccelsFollowSystem);
    // Once the view follows the system, the prefix is hidden and Paint passes DT_HIDEPREFIX on.
    EXPECT_EQ(viewer.GetTextFlags(), ui::DT_HIDEPREFIX);
    Paint(viewer);
    EXPECT_NE(Recorder().Of("PaintCaption")[0].Format & ui::DT_HIDEPREFIX, 0U);
    // Showing accelerators on the view clears the flag again, even with the system's cues off.
    View->SetAccelsVisibility(true);
    EXPECT_EQ(viewer.GetTextFlags(), 0U);
}

// ---- Separators ----------------------------------------------------------------------------------------

struct SeparatorSizeCase {
    const char* Name;
    bool Toolbar;
    // The separator's own size; -1 leaves the choice to the theme, and then to the framework.
    int Size;
    int ThemeSize;  // metric 50 in toolbars, 35 in menus
    TSize Expected;  // width -1: the framework's own size
};

class ThemedSeparatorSizes : public ThemedViewTest, public ::testing::WithParamInterface<SeparatorSizeCase> {};

TEST_P(ThemedSeparatorSizes, TakeTheirOwnSizeTheThemesOrTheFrameworks)
{
    const SeparatorSizeCase& c = GetParam();
    // Set before ShowView so the layout reads it; -1 leaves the size to the framework.
    Recorder().IntegerMetrics[c.Toolbar ? 50 : 35] = c.ThemeSize;
    Add("Open");
    auto* separator = Add<TTBXSeparatorItem>("");
    separator->SetSize(c.Size);
    Add("Save");
    ShowView(c.Toolbar, c.Toolbar ? VT_TOOLBARVIEW : VT_POPUPMENU);
    TTBItemViewer* viewer = View->FindViewerOfItem(separator);
    // A themed separator must get a TTBXSeparatorItemViewer, not the framework's own viewer.
    ASSERT_NE(dynamic_cast<TTBXSeparatorItemViewer*>(viewer), nullptr);
    TSize expected = c.Expected;
    if (expected.cx < 0)
        expected = c.Toolbar ? TSize{6, 6} : TSize{0, DivRoundUp(2 * FontMetrics(Font).tmHeight, 3)};
    const TSize size = Measure(*viewer);
    EXPECT_EQ(size.cx, expected.cx);
    EXPECT_EQ(size.cy, expected.cy);
}

// An own size wins over the theme's, a theme size wins over the framework's, and a menu separator
// is always 0 wide; a size of 0 gives 0 high, and -5 falls back to the theme's 4 as -1 does.
INSTANTIATE_TEST_SUITE_P(Rows, ThemedSeparatorSizes,
                         ::testing::Values(SeparatorSizeCase{"ToolbarTheme", true, -1, 4, TSize{4, 4}},
                                           SeparatorSizeCase{"MenuTheme", false, -1, 7, TSize{0, 7}},
                                           SeparatorSizeCase{"ToolbarFramework", true, -1, -1, TSize{-1, -1}},
                                           SeparatorSizeCase{"MenuFramework", false, -1, -1, TSize{-1, -1}},
                                           SeparatorSizeCase{"ToolbarOwn", true, 5, 4, TSize{5, 5}},
                                           SeparatorSizeCase{"MenuOwn", false, 5, 7, TSize{0, 5}},
                                           SeparatorSizeCase{"MenuNone", false, 0, 7, TSize{0, 0}},
                                           SeparatorSizeCase{"BelowMinusOneIsMinusOne", true, -5, 4, TSize{4, 4}}),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST_F(ThemedViewerPaint, ASeparatorLiesAcrossItsViewAndABlankOneIsPaintedDisabled)
{
    struct Row {
        const char* Name;
        bool Toolbar;
        int ViewType;
        TTBViewOrientation Orientation;
        // Whether the line runs across; a horizontal toolbar's separator is a vertical line.
        bool Horizontal;
    };
    const Row rows[] = {
        {"HorizontalToolbar", true, VT_TOOLBARVIEW, tbvoHorizontal, false},
        {"VerticalToolbar", true, VT_TOOLBARVIEW, tbvoVertical, true},
        {"Menu", false, VT_POPUPMENU, tbvoHorizontal, true},
        // Laid out as toolbars: a toolbox pop-up's line runs across, a chevron pop-up's as on its toolbar.
        {"ToolboxPopup", true, VT_TOOLBOXPOPUP, tbvoHorizontal, true},
        {"ChevronPopup", true, VT_CHEVRONPOPUP, tbvoHorizontal, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Root->Clear();
        Add("Open");
        auto* separator = Add<TTBXSeparatorItem>("");
        Add("Save");
        ShowView(row.Toolbar, row.ViewType, row.Orientation);
        TTBItemViewer* viewer = View->FindViewerOfItem(separator);
        Paint(*viewer);
        ASSERT_EQ(Recorder().Names(), Strings{"PaintSeparator"});
        const ThemeCall line = Recorder().Of("PaintSeparator")[0];
        EXPECT_EQ(line.Horizontal, row.Horizontal);
        EXPECT_FALSE(line.LineSeparator);
        EXPECT_TRUE(line.Info.Enabled);
        EXPECT_EQ(line.Info.ViewType, row.ViewType);
        // Only menus pass the viewer's popup margin; toolbar-laid views pass 0.
        EXPECT_EQ(line.Info.PopupMargin, row.Toolbar ? 0 : GetPopupMargin(viewer));

        // A blank separator still paints its line, with Enabled false.
        separator->SetBlank(true);
        Paint(*viewer);
        ASSERT_EQ(Recorder().Names(), Strings{"PaintSeparator"});
        EXPECT_FALSE(Recorder().Of("PaintSeparator")[0].Info.Enabled);
        separator->SetSize(0);
        // The size change takes effect only after a relayout, and the viewer is looked up again
        // before painting.
        View->EnsureLayout();
        Paint(*View->FindViewerOfItem(separator));
        EXPECT_TRUE(Recorder().Names().empty()) << "a separator of size 0 paints nothing";
        Window->View = nullptr;
        View.reset();
    }
}

}  // namespace
}  // namespace ovrel::themes
