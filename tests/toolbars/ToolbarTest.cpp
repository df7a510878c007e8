// Toolbars: their size on a form, floating and in docks of each kind (wrapping, the chevron and what it
// shows, the row they share), the minimum length, control items, presses that drag and presses that do not,
// the floating sizes and the snapping of the frame, the shared menu font, the chevron's glyph and the buttons'
// own look read back from pixels, and the hint of each button.
#include "MenusTestSupport.h"
#include "ViewsTestSupport.h"

#include "toolbars/Dock.h"
#include "toolbars/FloatingWindow.h"
#include "toolbars/Toolbar.h"
#include "toolkit/Forms.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ovrel::toolbars {
namespace {

using namespace ovrel::toolbars::testing;
using toolkit::TPoint;
using toolkit::TRect;
using toolkit::TSize;

// A toolbar whose resize hooks the tests call as the resize loop would.
class TSnappingToolbar : public TTBToolbar {
public:
    using TTBToolbar::ResizeAccept;
    using TTBToolbar::ResizeBegin;
    using TTBToolbar::ResizeEnd;
    using TTBToolbar::ResizeTrack;
    using TTBToolbar::TTBToolbar;
};

// A control that can be placed on a toolbar.
class TBox : public toolkit::TCustomControl {
public:
    // 40 by 20 with a tab stop, so the tab-order test can find it listed.
    explicit TBox(toolkit::TComponent* owner) : TCustomControl(owner)
    {
        SetBounds(0, 0, 40, 20);
        SetTabStop(true);
    }
};

// Each test gets a top dock and a left dock on the fixture's form. Docks and toolbars are created
// with the form as their owner.
class Toolbars : public MenusFixture {
protected:
    Toolbars()
    {
        Top = AddDock(dpTop);
        Left = AddDock(dpLeft);
    }

    // Returns a dock created with the form as owner, set to the given edge and then placed on the
    // form.
    TTBDock* AddDock(TTBDockPosition position)
    {
        auto* dock = new TTBDock(Form.get());
        dock->SetPosition(position);
        dock->SetParent(Form.get());
        return dock;
    }
    /// A toolbar owned by the form with fixed-size buttons of the given widths (22 high).
    template <class T = TTBToolbar> T* AddToolbar(std::vector<int> widths)
    {
        auto* toolbar = new T(Form.get());
        // Captions run B0, B1, ... by index, so strings such as "B1B2" name the items by their
        // position.
        for (std::size_t i = 0; i < widths.size(); ++i) {
            std::string caption(1, 'B');
            caption += std::to_string(i);
            AddFixed(toolbar->GetItems(), caption, widths[i], 22);
        }
        return toolbar;
    }
    // Joins the captions of the overflowed viewers in view order, e.g. "B0B1B2". The result is
    // empty when nothing overflows.
    static std::string Overflowed(TTBView* view)
    {
        std::string out;
        for (int i = 0; i < view->GetViewerCount(); ++i)
            if (view->GetViewer(i)->IsOverflowed())
                out += view->GetViewer(i)->GetCaptionText();
        return out;
    }
    // The chevron's viewer. Its IsPlaced tells whether the chevron is shown.
    static const TTBItemViewer* ChevronOf(TTBCustomToolbar* toolbar)
    {
        return toolbar->GetView()->FindViewerOfItem(toolbar->GetChevronItem());
    }

    TTBDock* Top;
    TTBDock* Left;
};

TEST_F(Toolbars, OnAFormTheToolbarTakesTheSizeOfItsItems)
{
    TTBToolbar* toolbar = AddToolbar({20, 30, 25});
    toolbar->SetParent(Form.get());
    PumpApplication();
    // The widths 20 + 30 + 25 give 75, and the height is 22: on a form no frame is added.
    EXPECT_EQ(toolbar->GetWidth(), 75);
    EXPECT_EQ(toolbar->GetHeight(), 22);
    AddFixed(toolbar->GetItems(), "B3", 10, 30);
    PumpApplication();
    // 75 + 10; the new 30-high item sets the height.
    EXPECT_EQ(toolbar->GetWidth(), 85) << "an item added resizes it";
    EXPECT_EQ(toolbar->GetHeight(), 30);
}

TEST_F(Toolbars, OnAFormAToolbarThatKeepsItsWidthShrinksIntoIt)
{
    struct Row {
        const char* name;
        TTBShrinkMode mode;
        const char* overflowed;
        bool chevronPlaced;
        int lines;
    };
    // The last item added comes first: the first ones go behind the chevron.
    for (const Row& row : {Row{"Chevron", tbsmChevron, "B0B1B2", true, 1}, Row{"Wrap", tbsmWrap, "", false, 2}}) {
        SCOPED_TRACE(row.name);
        // A fresh toolbar for each row. It is deleted at the end of the pass, so the rows do not
        // share a toolbar.
        TTBToolbar* toolbar = AddToolbar({20, 20, 20, 20});
        toolbar->SetShrinkMode(row.mode);
        toolbar->SetAutoResize(false);
        // Four 20-pixel items need 80, but the width is held at 50. Chevron mode hides three,
        // keeping the last one added; wrap mode needs two lines.
        toolbar->SetBounds(0, 100, 50, 22);
        toolbar->SetParent(Form.get());
        toolbar->RecalcSize();
        EXPECT_EQ(toolbar->GetWidth(), 50);
        TTBView* view = toolbar->GetView();
        EXPECT_EQ(Overflowed(view), row.overflowed);
        EXPECT_EQ(ChevronOf(toolbar)->IsPlaced(), row.chevronPlaced);
        (void)toolbar->ComputeSize(false, dtNotDocked, nullptr, false);
        // ComputeSize's result is discarded; the call runs so that the last wrapped line count can
        // be read here.
        EXPECT_EQ(toolbar->GetLastWrappedLines(), row.lines);
        delete toolbar;
    }
}

TEST_F(Toolbars, InANarrowDockTheLeastUsedItemsGoBehindTheChevronAndShowInItsPopup)
{
    TTBToolbar* toolbar = AddToolbar({40, 40, 40, 40, 40});
    toolbar->SetParent(Top);
    PumpApplication();
    EXPECT_EQ(Overflowed(toolbar->GetView()), "");
    // Used last: the first item.
    toolbar->GetView()->GivePriority(toolbar->GetView()->FindViewerOfItem(toolbar->GetItems()->GetItem(0)));
    Form->SetBounds(100, 100, 150, 300);
    PumpApplication();
    TTBView* view = toolbar->GetView();
    // The toolbar is kept within the narrowed dock instead of running past it.
    EXPECT_LE(toolbar->GetWidth(), Top->GetClientWidth());
    // 150 pixels less the frame and the chevron leave room for three: the least important two go, not the
    // first item, which was just used.
    EXPECT_EQ(Overflowed(view), "B1B2");
    ASSERT_TRUE(ChevronOf(toolbar)->IsPlaced());
    EXPECT_TRUE(toolbar->GetChevronItem()->GetEnabled());
    // The chevron's pop-up shows what is hidden.
    view->Select(const_cast<TTBItemViewer*>(ChevronOf(toolbar)));
    // Select needs a non-const viewer while ChevronOf gives a const one, hence the cast. Opening
    // the chevron's pop-up must succeed.
    ASSERT_TRUE(view->OpenChildPopup(false));
    // The pop-up has its own view. Only its placed viewers count as shown.
    TTBView* chevron = view->GetOpenViewerView();
    std::string shown;
    for (int i = 0; i < chevron->GetViewerCount(); ++i)
        if (chevron->GetViewer(i)->IsPlaced())
            shown += chevron->GetViewer(i)->GetCaptionText();
    EXPECT_EQ(shown, "B1B2");
    view->CloseChildPopups();
    // Room again: everything shows.
    Form->SetBounds(100, 100, 400, 300);
    // At 400 wide all five 40-pixel items fit again.
    PumpApplication();
    EXPECT_EQ(Overflowed(toolbar->GetView()), "");
}

TEST_F(Toolbars, InASideDockTheItemsRunDown)
{
    TTBToolbar* toolbar = AddToolbar({20, 30, 25});
    toolbar->SetParent(Left);
    PumpApplication();
    EXPECT_EQ(toolbar->GetView()->GetOrientation(), tbvoVertical);
    const TPoint frame = toolbar->GetDockedFrameSize(Left);
    // Three 22-high items stack: 66 plus the height of the docked frame.
    EXPECT_EQ(toolbar->GetHeight(), 3 * 22 + frame.y);
    const TRect& second = toolbar->GetView()->FindViewerOfItem(toolbar->GetItems()->GetItem(1))->GetBoundsRect();
    // The second item starts right below the first, at 22.
    EXPECT_EQ(second.top, 22);
}

TEST_F(Toolbars, FloatingTheFloatingWidthWraps)
{
    TTBToolbar* toolbar = AddToolbar({30, 30, 30, 30});
    toolbar->SetParent(Top);
    toolbar->SetFloating(true);
    PumpApplication();
    EXPECT_EQ(toolbar->GetView()->GetOrientation(), tbvoFloating);
    // The height on one line, kept to compare after the width narrows.
    const int oneLine = toolbar->GetHeight();
    // A 70-pixel floating width fits at most two 30-pixel items per line, so the toolbar wraps and
    // grows taller. The 8 matches the amount added to the item widths in the floating sizes test.
    toolbar->SetFloatingWidth(70);
    EXPECT_GT(toolbar->GetHeight(), oneLine);
    EXPECT_LE(toolbar->GetWidth(), 70 + 8);
}

TEST_F(Toolbars, AToolbarTakesTheThicknessOfItsRow)
{
    TTBToolbar* small = AddToolbar({20, 20});
    TTBToolbar* tall = new TTBToolbar(Form.get());
    AddFixed(tall->GetItems(), "T", 20, 34);
    small->SetParent(Top);
    // Placed at 100 along the top dock; the test expects it to share small's row.
    tall->SetDockPos(100);
    tall->SetParent(Top);
    PumpApplication();
    EXPECT_EQ(small->GetEffectiveRow(), tall->GetEffectiveRow());
    EXPECT_EQ(small->GetHeight(), tall->GetHeight());
    // The row's thickness is the tall item's 34, which the small toolbar's client height takes
    // too.
    EXPECT_EQ(small->GetClientHeight(), 34);
}

TEST_F(Toolbars, TheMinimumLengthIsTheFirstItemTheFrameAndTheChevron)
{
    TTBToolbar* toolbar = AddToolbar({40, 25});
    toolbar->SetParent(Top);
    PumpApplication();
    const int frame = toolbar->GetDockedFrameSize(Top).x;
    // The kept item is 25, then the frame, then 12 for the chevron: 25 + frame + 12.
    EXPECT_EQ(toolbar->GetMinimumLength(), 25 + frame + 12) << "the item added last is the most important";
    toolbar->GetView()->GivePriority(toolbar->GetView()->FindViewerOfItem(toolbar->GetItems()->GetItem(0)));
    // Once the first item gets priority, its 40 replaces the 25.
    EXPECT_EQ(toolbar->GetMinimumLength(), 40 + frame + 12);
}

TEST_F(Toolbars, ItemsKeepAPressFromDraggingUnlessTheyLetClicksPass)
{
    TTBToolbar* toolbar = AddToolbar({30});
    AddSeparator(toolbar->GetItems());
    AddFixed(toolbar->GetItems(), "B1", 30, 22);
    toolbar->SetParent(Top);
    PumpApplication();
    TTBView* view = toolbar->GetView();
    const auto centre = [&](int index) {
        const TRect& r = view->GetViewer(index)->GetBoundsRect();
        return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    // Viewer 0 is button B0, viewer 1 the separator, viewer 2 B1.
    EXPECT_TRUE(toolbar->PointBlocksDrag(centre(0)));
    EXPECT_FALSE(toolbar->PointBlocksDrag(centre(1))) << "a separator lets the press drag";
    // A press on the separator drags the toolbar to the other dock.
    const TPoint press = toolbar->ClientToScreen(centre(1));
    // The press, a move 40 down and then a move and release over the left dock, with F24 key-ups
    // posted between them. The toolbar must end up in the left dock.
    const TPoint overLeft = Left->ClientToScreen(TPoint{5, 100});
    ui::PostMouseInput(ui::WM_LBUTTONDOWN, press);
    ui::PostMouseInput(ui::WM_MOUSEMOVE, TPoint{press.x + 5, press.y + 40});
    ui::PostKeyInput(ui::WM_KEYUP, ui::VK_F24);
    ui::PostMouseInput(ui::WM_MOUSEMOVE, overLeft);
    ui::PostKeyInput(ui::WM_KEYUP, ui::VK_F24);
    ui::PostMouseInput(ui::WM_LBUTTONUP, overLeft);
    PumpApplication();
    EXPECT_EQ(toolbar->GetCurrentDock(), Left);
}

TEST_F(Toolbars, APressOnAButtonRunsItOnItsRelease)
{
    TTBToolbar* toolbar = AddToolbar({30, 30});
    ClickLog clicks;
    clicks.Attach(toolbar->GetItems()->GetItem(1));
    toolbar->SetParent(Top);
    PumpApplication();
    const TPoint on = CentreOf(*toolbar->GetView(), toolbar->GetItems()->GetItem(1));
    // Script supplies the release at the same point once the press is being handled, so B1's click
    // completes.
    Script.Release(InputScript::At(on));
    ui::PostMouseInput(ui::WM_MOUSEMOVE, on);
    ui::PostMouseInput(ui::WM_LBUTTONDOWN, on);
    PumpApplication();
    // Exactly one click, on B1, and the toolbar stays in the top dock: a press on a button does
    // not drag.
    EXPECT_EQ(clicks.Clicks, std::vector<std::string>{"B1"});
    EXPECT_EQ(toolbar->GetCurrentDock(), Top);
}

TEST_F(Toolbars, TheItemUnderTheMouseIsHotUntilTheMouseLeaves)
{
    TTBToolbar* toolbar = AddToolbar({30, 30});
    // Hovering the item makes the toolbar's hint the item's whole hint text, both parts.
    toolbar->GetItems()->GetItem(1)->SetHint("Second|The second button");
    toolbar->SetParent(Top);
    PumpApplication();
    ui::PostMouseInput(ui::WM_MOUSEMOVE, CentreOf(*toolbar->GetView(), toolbar->GetItems()->GetItem(1)));
    PumpApplication();
    ASSERT_NE(toolbar->GetView()->GetSelected(), nullptr);
    EXPECT_EQ(toolbar->GetView()->GetSelected()->GetItem(), toolbar->GetItems()->GetItem(1));
    EXPECT_EQ(toolbar->GetHint(), "Second|The second button");
    // A point away from the toolbar clears both the selection and the hint.
    ui::PostMouseInput(ui::WM_MOUSEMOVE, Form->ClientToScreen(TPoint{200, 200}));
    PumpApplication();
    EXPECT_EQ(toolbar->GetView()->GetSelected(), nullptr);
    EXPECT_EQ(toolbar->GetHint(), "");
}

TEST_F(Toolbars, ControlsOnAToolbarAreItemsOfIt)
{
    TTBToolbar* toolbar = AddToolbar({30});
    toolbar->SetParent(Top);
    auto* box = new TBox(Form.get());
    box->SetParent(toolbar);
    PumpApplication();
    // The box became a second item, a TTBControlItem that wraps it.
    ASSERT_EQ(toolbar->GetItems()->GetCount(), 2);
    auto* item = dynamic_cast<TTBControlItem*>(toolbar->GetItems()->GetItem(1));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetControl(), box);
    // B0 is 30 wide, so the box starts at 30.
    EXPECT_EQ(box->GetLeft(), 30) << "laid out after the button";
    // Taken off the toolbar, the control stays and its item goes.
    box->SetParent(Form.get());
    // Only the control item goes; the button item stays.
    EXPECT_EQ(toolbar->GetItems()->GetCount(), 1);
    EXPECT_EQ(box->GetParent(), Form.get());
}

TEST_F(Toolbars, ControlsPlacedWhileTheFormIsBuiltBecomeItemsInTheirOrder)
{
    // The builder adds the controls while it lives; the braces end it before the items are
    // checked. Items must follow the order in which the controls were added.
    toolkit::TForm built(nullptr);
    TTBToolbar* toolbar = nullptr;
    {
        toolkit::TFormBuilder builder(built);
        toolbar = builder.Add<TTBToolbar>(&built);
        builder.Add<TBox>(toolbar)->SetName("First");
        builder.Add<TBox>(toolbar)->SetName("Second");
    }
    ASSERT_EQ(toolbar->GetItems()->GetCount(), 2);
    const auto nameOf = [&](int i) {
        return dynamic_cast<TTBControlItem*>(toolbar->GetItems()->GetItem(i))->GetControl()->GetName();
    };
    EXPECT_EQ(nameOf(0), "First");
    EXPECT_EQ(nameOf(1), "Second");
}

TEST_F(Toolbars, AControlBehindTheChevronIsOutOfTheTabOrder)
{
    TTBToolbar* toolbar = AddToolbar({30});
    toolbar->SetAutoResize(false);
    // 60 cannot hold the 30-pixel button, the 40-pixel box and the chevron together.
    toolbar->SetBounds(0, 150, 60, 22);
    auto* box = new TBox(Form.get());
    box->SetParent(toolbar);
    toolbar->SetParent(Form.get());
    // The button was used: the box is the one to go.
    toolbar->GetView()->GivePriority(toolbar->GetView()->FindViewerOfItem(toolbar->GetItems()->GetItem(0)));
    toolbar->RecalcSize();
    std::vector<toolkit::TWinControl*> order;
    toolbar->GetTabOrderList(order);
    // The only windowed control, the box, is behind the chevron, so the tab order is empty.
    EXPECT_TRUE(order.empty());
    EXPECT_GE(box->GetLeft(), toolbar->GetClientWidth()) << "moved out of sight";
    // At 200 wide everything fits, and the box returns to the tab order.
    toolbar->SetBounds(0, 150, 200, 22);
    toolbar->RecalcSize();
    order.clear();
    toolbar->GetTabOrderList(order);
    EXPECT_EQ(order, std::vector<toolkit::TWinControl*>{box});
}

TEST_F(Toolbars, FloatingSizesOneForEachNumberOfLinesTheWidestFirst)
{
    auto* toolbar = AddToolbar<TSnappingToolbar>({30, 30, 30, 30});
    toolbar->SetParent(Top);
    toolbar->SetFloating(true);
    // A floating width of 0. Building the sizes must leave it at 0.
    toolbar->SetFloatingWidth(0);
    PumpApplication();
    const std::vector<TSize> sizes = toolbar->BuildFloatingSizes();
    EXPECT_EQ(toolbar->GetFloatingWidth(), 0) << "left as it was";
    ASSERT_GE(sizes.size(), 3u);
    // The widest size is all four 30-pixel items on one line plus 8, which is 128.
    EXPECT_EQ(sizes[0].cx, 4 * 30 + 8);
    // Each following size wraps to one more line, so it is narrower and taller than the one
    // before.
    for (std::size_t i = 1; i < sizes.size(); ++i) {
        EXPECT_LT(sizes[i].cx, sizes[i - 1].cx);
        EXPECT_GT(sizes[i].cy, sizes[i - 1].cy);
    }
    // Pulling the right edge in snaps to the next narrower size, which the toolbar wraps to.
    TTBFloatingWindowParent* frame = toolbar->GetFloatParent();
    ASSERT_NE(frame, nullptr);
    TRect start;
    ui::GetWindowRect(frame->GetHandle(), &start);
    // Starts a resize. The tracked rectangle below keeps its left edge and loses 40 on the right,
    // as a drag of the right edge would.
    toolbar->ResizeBegin(1);
    TRect rect = start;
    rect.right -= 40;
    toolbar->ResizeTrack(rect, start);
    EXPECT_EQ(rect.left, start.left);
    // The window's width over sizes[0].cx is taken off, so what remains must equal sizes[1].cx:
    // the 40-pixel pull lands on the next narrower size.
    EXPECT_EQ(rect.right - rect.left - (start.right - start.left - sizes[0].cx), sizes[1].cx);
    toolbar->ResizeAccept();
    toolbar->ResizeEnd();
    // Accepting stores a nonzero floating width, and the toolbar takes that size's height.
    EXPECT_GT(toolbar->GetFloatingWidth(), 0);
    EXPECT_EQ(toolbar->GetHeight(), sizes[1].cy);
}

TEST_F(Toolbars, AChangeOfTheMenuFontResizesTheToolbarsThatUseIt)
{
    struct Row {
        const char* name;
        bool throughTheSystem;  // the system's setting changes and its form passes the news on; else told directly
    };
    for (const Row& row : {Row{"ToldDirectly", false}, Row{"ThroughItsForm", true}}) {
        SCOPED_TRACE(row.name);
        auto* toolbar = new TTBToolbar(Form.get());
        AddChild(toolbar->GetItems(), "Text");
        toolbar->SetParent(Form.get());
        PumpApplication();
        const int before = toolbar->GetHeight();
        ui::SystemTableOverride table;
        ui::NONCLIENTMETRICS metrics = table.Table().NonClientMetrics;
        // -30 is the height the shared menu font must take, and the toolbar must grow to fit it.
        metrics.lfMenuFont.lfHeight = -30;
        if (row.throughTheSystem) {
            ASSERT_TRUE(
                ui::SystemParametersInfo(ui::SPI_SETNONCLIENTMETRICS, sizeof metrics, &metrics, ui::SPIF_SENDCHANGE));
            PumpApplication();
        } else {
            table.Table().NonClientMetrics = metrics;
            // The direct route: only the table changes, and the toolbar alone is sent
            // CM_WININICHANGE.
            toolbar->Perform(toolkit::CM_WININICHANGE, ui::SPI_SETNONCLIENTMETRICS, 0);
        }
        EXPECT_EQ(SharedMenuFont()->GetHeight(), -30);
        EXPECT_GT(toolbar->GetHeight(), before);
        // Restores the classic table and the shared font, so the next row and later tests start
        // from the classic font.
        table.Table() = ui::ClassicSystemTable();
        UpdateSharedMenuFont();
        delete toolbar;
    }
}

TEST_F(Toolbars, TheChevronShowsADoubleArrowAlongTheToolbar)
{
    struct Row {
        const char* name;
        TTBDock* dock;
        // Each byte is one row of the glyph, tested from its highest bit, which is the leftmost
        // pixel. width tells how many bits of each row count.
        std::vector<std::uint8_t> rows;
        int width;
    };
    // Fifteen 40-pixel items, 600 long, so the chevron must be placed in both docks.
    TTBToolbar* toolbar = AddToolbar(std::vector<int>(15, 40));
    for (const Row& row : {Row{"Horizontal", Top, {0xCC, 0x66, 0x33, 0x66, 0xCC}, 8},
                           Row{"Vertical", Left, {0x88, 0xD8, 0x70, 0x20, 0x88, 0xD8, 0x70, 0x20}, 5}}) {
        SCOPED_TRACE(row.name);
        toolbar->SetParent(row.dock);
        PumpApplication();
        const TTBItemViewer* chevron = ChevronOf(toolbar);
        ASSERT_TRUE(chevron->IsPlaced());
        ui::UpdateWindow(toolbar->GetHandle());
        const QImage& image = *ui::GetWindowImage(toolbar->GetHandle());
        const ui::RECT inset = ui::GetClientInset(toolbar->GetHandle());
        const TRect& r = chevron->GetBoundsRect();
        const bool vertical = row.dock == Left;
        // The glyph's corner: 2 in from the chevron's left and 4 down when horizontal, or 9 in
        // from its right and 2 down when vertical. Both are offset by the client inset, since the
        // image covers the whole window.
        const int x0 = inset.left + (vertical ? r.right - 9 : r.left + 2);
        const int y0 = inset.top + (vertical ? r.top + 2 : 4);
        const QRgb ink = qRgb(0, 0, 0);
        for (std::size_t y = 0; y < row.rows.size(); ++y) {
            std::string seen;
            std::string wanted;
            for (int x = 0; x < row.width; ++x) {
                // '#' marks black pixels and '.' anything else. Rows are compared as strings, so a
                // failure shows the whole row.
                seen += image.pixel(x0 + x, y0 + static_cast<int>(y)) == ink ? '#' : '.';
                wanted += (row.rows[y] & (0x80 >> x)) != 0 ? '#' : '.';
            }
            EXPECT_EQ(seen, wanted) << "row " << y;
        }
    }
}

// What a button of a toolbar without a theme shows, read from the toolbar's pixels.
struct ButtonLook {
    ui::COLORREF Left;  // the middle of its left edge
    ui::COLORREF Right;
    std::set<ui::COLORREF> Inside;  // two neighbours just inside its top-left corner
    TRect Ink;  // where its caption's dark pixels are
};

ButtonLook LookOf(TTBToolbar& toolbar, const TTBCustomItem* item)
{
    // Forces a paint before reading the window image. The viewer's bounds are in client
    // coordinates, so they are shifted by the client inset.
    ui::UpdateWindow(toolbar.GetHandle());
    const QImage& image = *ui::GetWindowImage(toolbar.GetHandle());
    const ui::RECT inset = ui::GetClientInset(toolbar.GetHandle());
    TRect r = toolbar.GetView()->FindViewerOfItem(item)->GetBoundsRect();
    ui::OffsetRect(&r, inset.left, inset.top);
    const auto at = [&image](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return ui::RGB(qRed(p), qGreen(p), qBlue(p));
    };
    // Ink starts inverted, with its left at the right edge and its top at the bottom, so the first
    // dark pixel sets all four sides. If none is found, left stays beyond right.
    ButtonLook look{at(r.left, (r.top + r.bottom) / 2),
                    at(r.right - 1, (r.top + r.bottom) / 2),
                    {at(r.left + 1, r.top + 1), at(r.left + 2, r.top + 1)},
                    TRect{r.right, r.bottom, r.left, r.top}};
    // The caption's glyphs are smoothed: their dark pixels, darker than any edge.
    const auto dark = [](ui::COLORREF c) { return ui::GetRValue(c) + ui::GetGValue(c) + ui::GetBValue(c) < 3 * 0x50; };
    // The scan stays one pixel inside the button, so the edges never count as ink. A pixel is dark
    // when its channel sum is below 240.
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
        for (int x = r.left + 1; x < r.right - 1; ++x)
            if (dark(at(x, y))) {
                look.Ink.left = std::min<ui::LONG>(look.Ink.left, x);
                look.Ink.top = std::min<ui::LONG>(look.Ink.top, y);
                look.Ink.right = std::max<ui::LONG>(look.Ink.right, x + 1);
                look.Ink.bottom = std::max<ui::LONG>(look.Ink.bottom, y + 1);
            }
    return look;
}

TEST_F(Toolbars, WithoutAThemeAButtonIsRaisedWhenHotAndSunkenWhenPressedOrCheckedWithItsCaptionMoved)
{
    auto* toolbar = new TTBToolbar(Form.get());
    TTBCustomItem* plain = AddChild(toolbar->GetItems(), "Plain");
    TTBCustomItem* checked = AddChild(toolbar->GetItems(), "Checked");
    checked->SetChecked(true);
    ClickLog clicks;
    clicks.Attach(plain);
    toolbar->SetParent(Top);
    PumpApplication();
    const ui::COLORREF face = ui::GetSysColor(ui::COLOR_BTNFACE);
    const ui::COLORREF light = ui::GetSysColor(ui::COLOR_BTNHIGHLIGHT);
    const ui::COLORREF dark = ui::GetSysColor(ui::COLOR_BTNSHADOW);

    // At rest, the midpoints of both edges show the face colour.
    const ButtonLook still = LookOf(*toolbar, plain);
    EXPECT_EQ(still.Left, face) << "no frame at rest";
    EXPECT_EQ(still.Right, face);
    ASSERT_LT(still.Ink.left, still.Ink.right) << "the caption shows";

    // A checked button shows shadow on its left and highlight on its right.
    const ButtonLook check = LookOf(*toolbar, checked);
    EXPECT_EQ(check.Left, dark) << "sunken";
    EXPECT_EQ(check.Right, light);
    EXPECT_EQ(check.Inside, (std::set<ui::COLORREF>{face, light})) << "dithered";

    const TPoint on = CentreOf(*toolbar->GetView(), plain);
    ui::PostMouseInput(ui::WM_MOUSEMOVE, on);
    PumpApplication();
    // Hovering gives highlight on the left and shadow on the right.
    const ButtonLook hot = LookOf(*toolbar, plain);
    EXPECT_EQ(hot.Left, light) << "raised";
    EXPECT_EQ(hot.Right, dark);
    // Being hot does not move the caption.
    EXPECT_EQ(hot.Ink, still.Ink);

    std::optional<ButtonLook> pressed;
    // Runs while the press is held: it captures the pressed look, then posts the release that
    // completes the click.
    Script.Then([&] {
        pressed = LookOf(*toolbar, plain);
        ui::PostMouseInput(ui::WM_LBUTTONUP, on);
    });
    ui::PostMouseInput(ui::WM_LBUTTONDOWN, on);
    PumpApplication();
    ASSERT_TRUE(pressed.has_value());
    EXPECT_EQ(pressed->Left, dark) << "sunken";
    EXPECT_EQ(pressed->Right, light);
    // While pressed, the caption moves one pixel right and one down.
    EXPECT_EQ(pressed->Ink, (TRect{hot.Ink.left + 1, hot.Ink.top + 1, hot.Ink.right + 1, hot.Ink.bottom + 1}));
    EXPECT_EQ(clicks.Clicks, std::vector<std::string>{"Plain"});
}

TEST_F(Toolbars, EachButtonHasItsOwnHint)
{
    TTBToolbar* toolbar = AddToolbar({30, 30});
    toolbar->GetItems()->GetItem(0)->SetHint("Bold|Makes the text bold");
    toolbar->GetItems()->GetItem(1)->SetHint("Italic");
    toolbar->SetShowHint(true);
    toolbar->SetParent(Top);
    PumpApplication();
    std::vector<std::string> shown;
    // Collects the non-empty hint texts shown. The hook is reset to null once the loop is done.
    toolkit::Application()->SetHintDisplay([&shown](const std::string& text, ui::POINT) {
        if (!text.empty())
            shown.push_back(text);
    });
    for (int i : {0, 1}) {
        ui::PostMouseInput(ui::WM_MOUSEMOVE, CentreOf(*toolbar->GetView(), toolbar->GetItems()->GetItem(i)));
        PumpApplication();
        // Advancing the clock 1000 gives each button time to show its hint before the mouse moves
        // on.
        Clock.Advance(1000);
        PumpApplication();
    }
    toolkit::Application()->SetHintDisplay(nullptr);
    // Only the part before '|' is displayed, one hint per button in order.
    EXPECT_EQ(shown, (std::vector<std::string>{"Bold", "Italic"}));
    EXPECT_EQ(toolbar->GetHint(), "Italic") << "the long hint follows the item under the mouse";
}

}  // namespace
}  // namespace ovrel::toolbars
