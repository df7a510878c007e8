// Themed docks and floating frames on a shown form: what the floating frame hands the theme and its close
// button under the mouse, a dock that shows its parent's background or the theme's, and a theme-painted dock
// repainted whole when it stretches; all read back from the windows' pixels or the theme's records.

#include "DockPanelsTestSupport.h"

#include "themes/ThemedItems.h"
#include "themes/ThemedToolbars.h"

#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "toolbars/DockTypes.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ovrel::themes {
namespace {

using namespace ovrel::themes::testing;
using toolkit::TColor;
using toolkit::TPoint;
using toolkit::TRect;

/// The colour a window shows at a client point, once its pending paints are done.
ui::COLORREF ShownAt(toolkit::TWinControl* control, int x, int y)
{
    ui::UpdateWindow(control->GetHandle());
    const ui::RECT inset = ui::GetClientInset(control->GetHandle());
    const QRgb p = ui::GetWindowImage(control->GetHandle())->pixel(inset.left + x, inset.top + y);
    return ui::RGB(qRed(p), qGreen(p), qBlue(p));
}

class ThemedDocksTest : public PanelFormTest {
protected:
    /// A themed toolbar owned by the form with one button, placed in dock.
    TTBXToolbar* AddToolbar(toolbars::TTBDock* dock, const std::string& name)
    {
        auto* bar = new TTBXToolbar(Form);
        bar->SetName(name);
        bar->SetCaption(name);
        auto* item = new TTBXItem(nullptr);
        item->SetCaption("Cut");
        bar->GetItems()->Add(item);
        bar->SetParent(dock);
        Pump();
        return bar;
    }
    /// The toolbar floated in its themed frame.
    TTBXFloatingWindowParent* Float(TTBXToolbar* bar)
    {
        bar->SetFloating(true);
        Pump();
        return dynamic_cast<TTBXFloatingWindowParent*>(bar->GetParent());
    }
    const PanelRecordingTheme::FloatingFrame& LastFrame()
    {
        EXPECT_FALSE(Recorder().FloatingFrames.empty());
        return Recorder().FloatingFrames.back();
    }
};

// ---- The floating frame -------------------------------------------------------------------------------------

TEST_F(ThemedDocksTest, AFloatingFrameHandsTheThemeItsWindowsSizesPartsCaptionAndColour)
{
    TTBXToolbar* bar = AddToolbar(AddDock(toolbars::dpTop, "Top"), "Tools");
    TTBXFloatingWindowParent* frame = Float(bar);
    ASSERT_NE(frame, nullptr);
    Recorder().FloatingFrames.clear();
    ui::SendMessage(frame->GetHandle(), ui::WM_NCPAINT, 1, 0);
    const PanelRecordingTheme::FloatingFrame& painted = LastFrame();
    EXPECT_EQ(painted.Rect, (TRect{0, 0, frame->GetWidth(), frame->GetHeight()}));
    EXPECT_EQ(painted.Info.WindowHandle, frame->GetHandle());
    EXPECT_EQ(painted.Info.DockableWindowHandle, bar->GetHandle());
    EXPECT_EQ(painted.Info.ViewType, VT_TOOLBARVIEW | VT_FLOATING | VT_RESIZABLE);
    EXPECT_EQ(painted.Info.ClientWidth, frame->GetClientWidth());
    EXPECT_EQ(painted.Info.ClientHeight, frame->GetClientHeight());
    EXPECT_TRUE(painted.Info.ShowCaption);
    const toolkit::TSize border = bar->FloatingBorderSize();
    EXPECT_EQ(painted.Info.FloatingBorderSize.x, border.cx);
    EXPECT_EQ(painted.Info.FloatingBorderSize.y, border.cy);
    EXPECT_EQ(painted.Info.CloseButtonState, CDBS_VISIBLE);
    EXPECT_EQ(painted.Info.RedrawPart, FWR_BORDER | FWR_CAPTION | FWR_CLOSEBUTTON);
    EXPECT_EQ(painted.Caption, "Tools");
    EXPECT_TRUE(painted.Info.Active);
    EXPECT_EQ(painted.Brush, toolkit::ColorToRGB(GetEffectiveColor(bar)));

    // The close button shows only with a close button and a caption to hold it.
    struct Row {
        const char* Name;
        std::function<void()> Change;
        bool ShowCaption;
        std::int32_t CloseButtonState;
    };
    const std::vector<Row> rows{
        {"without a close button", [&] { bar->SetCloseButton(false); }, true, 0},
        {"without a caption", [&] { bar->SetShowCaption(false); }, false, 0},
        {"with a close button but no caption", [&] { bar->SetCloseButton(true); }, false, 0},
        {"both again", [&] { bar->SetShowCaption(true); }, true, CDBS_VISIBLE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        row.Change();
        Pump();
        ui::SendMessage(frame->GetHandle(), ui::WM_NCPAINT, 1, 0);
        EXPECT_EQ(LastFrame().Info.ShowCaption, row.ShowCaption);
        EXPECT_EQ(LastFrame().Info.CloseButtonState, row.CloseButtonState);
    }
}

TEST_F(ThemedDocksTest, TheCloseButtonIsHotUnderTheMouseAndNormalAgainOnceItLeaves)
{
    TTBXToolbar* bar = AddToolbar(AddDock(toolbars::dpTop, "Top"), "Tools");
    TTBXFloatingWindowParent* frame = Float(bar);
    ASSERT_NE(frame, nullptr);
    frame->SetBounds(300, 300, frame->GetWidth(), frame->GetHeight());
    Pump();
    const int caption = ui::GetSystemMetrics(ui::SM_CYSMCAPTION);
    const toolkit::TSize border = bar->FloatingBorderSize();
    const TRect window = ScreenRect(frame);
    const TPoint onClose{window.right - border.cx - caption / 2, window.top + border.cy + caption / 2};
    const TPoint onCaption{window.left + border.cx + 4, onClose.y};
    const auto hit = [&](TPoint p) {
        return ui::SendMessage(frame->GetHandle(), ui::WM_NCHITTEST, 0, ui::MAKELPARAM(p.x, p.y));
    };
    ASSERT_EQ(hit(onClose), toolbars::HT_TB_CLOSEBUTTON);
    ASSERT_NE(hit(onCaption), toolbars::HT_TB_CLOSEBUTTON);

    struct Row {
        const char* Name;
        TPoint Where;
        bool Hot;
        bool Repainted;  // the close button alone
    };
    const std::vector<Row> rows{
        {"onto the close button", onClose, true, true},
        {"within it", TPoint{onClose.x + 1, onClose.y}, true, false},
        {"onto the caption", onCaption, false, true},
        {"back onto it", onClose, true, true},
        {"off the frame onto the form", Form->ClientToScreen(TPoint{20, 300}), false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Recorder().FloatingFrames.clear();
        ui::PostMouseInput(ui::WM_MOUSEMOVE, row.Where);
        Pump();
        EXPECT_EQ(frame->GetCloseButtonHover(), row.Hot);
        ASSERT_EQ(!Recorder().FloatingFrames.empty(), row.Repainted);
        if (row.Repainted) {
            EXPECT_EQ(LastFrame().Info.RedrawPart, FWR_CLOSEBUTTON);
            EXPECT_EQ(LastFrame().Info.CloseButtonState, CDBS_VISIBLE | (row.Hot ? CDBS_HOT : 0));
        }
    }
}

// ---- Dock backgrounds ---------------------------------------------------------------------------------------

TEST_F(ThemedDocksTest, ADockShowsItsParentsBackgroundWhenToldAtOnceAndSoDoItsToolbars)
{
    Form->SetColor(toolkit::clTeal);
    TTBXDock* top = AddDock(toolbars::dpTop, "Top");
    top->SetColor(toolkit::clRed);
    TTBXToolbar* bar = AddToolbar(top, "Tools");
    const ui::COLORREF teal = toolkit::ColorToRGB(toolkit::clTeal);
    const ui::COLORREF red = toolkit::ColorToRGB(toolkit::clRed);
    const int free = top->GetClientWidth() - 3;  // past the toolbar
    ASSERT_GT(free, bar->GetLeft() + bar->GetWidth());
    EXPECT_EQ(ShownAt(top, free, 2), red);
    EXPECT_NE(ShownAt(bar, 1, 1), teal);

    top->SetUseParentBackground(true);
    Pump();
    EXPECT_EQ(ShownAt(top, free, 2), teal) << "repainted without being asked";
    EXPECT_EQ(ShownAt(bar, 1, 1), teal) << "the toolbar shows the dock's background behind its items";
    top->SetUseParentBackground(false);
    Pump();
    EXPECT_EQ(ShownAt(top, free, 2), red);
}

struct ThemeDockCase {
    const char* Name;
    toolbars::TTBDockPosition Position;
    int Code;  // the theme's code for that side
};

class ThemePaintedDocks : public ThemedDocksTest, public ::testing::WithParamInterface<ThemeDockCase> {};

TEST_P(ThemePaintedDocks, AThemeThatPaintsDocksPaintsEachOverItsWholeClientWithItsSide)
{
    Recorder().PaintsDocks = true;
    Recorder().DockFill = toolkit::clYellow;
    TTBXDock* dock = AddDock(GetParam().Position, "Dock");
    AddToolbar(dock, "Tools");
    ASSERT_TRUE(dock->UsesThemeBackground());
    Recorder().Docks.clear();
    dock->Repaint();
    ASSERT_FALSE(Recorder().Docks.empty());
    for (const PanelRecordingTheme::DockPaint& painted : Recorder().Docks) {
        EXPECT_EQ(painted.Position, GetParam().Code);
        EXPECT_EQ(painted.ClientRect.right - painted.ClientRect.left, dock->GetClientWidth());
        EXPECT_EQ(painted.ClientRect.bottom - painted.ClientRect.top, dock->GetClientHeight());
    }
    const int farX = dock->GetClientWidth() - 1;
    const int farY = dock->GetClientHeight() - 1;
    EXPECT_EQ(ShownAt(dock, farX, farY), toolkit::ColorToRGB(toolkit::clYellow)) << "the theme's paint lands on it";

    // A colour of its own, or a theme that does not paint docks, and the dock fills with its colour.
    dock->SetColor(toolkit::clRed);
    EXPECT_FALSE(dock->UsesThemeBackground());
    Recorder().Docks.clear();
    dock->Repaint();
    EXPECT_TRUE(Recorder().Docks.empty());
    EXPECT_EQ(ShownAt(dock, farX, farY), toolkit::ColorToRGB(toolkit::clRed));
    dock->SetColor(toolkit::clNone);
    Recorder().PaintsDocks = false;
    EXPECT_FALSE(dock->UsesThemeBackground());
}

INSTANTIATE_TEST_SUITE_P(Sides, ThemePaintedDocks,
                         ::testing::Values(ThemeDockCase{"Top", toolbars::dpTop, 1},
                                           ThemeDockCase{"Bottom", toolbars::dpBottom, 2},
                                           ThemeDockCase{"Left", toolbars::dpLeft, 3},
                                           ThemeDockCase{"Right", toolbars::dpRight, 4}),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST_F(ThemedDocksTest, AThemePaintedDockRepaintsWholeWhenItStretches)
{
    Recorder().PaintsDocks = true;
    Recorder().DockFill = toolkit::clYellow;
    TTBXDock* top = AddDock(toolbars::dpTop, "Top");
    AddToolbar(top, "Tools");
    // Sized by hand, so that only the dock changes size. Docks leave out the class styles that repaint a window
    // whole when it stretches: what keeps the old part current is the dock's own repaint (and, today, the window
    // layer, which repaints a window whose client area changed).
    top->SetAlign(toolkit::alNone);
    top->SetBounds(0, 0, 300, top->GetHeight());
    Pump();
    ASSERT_EQ(ShownAt(top, 297, 1), toolkit::ColorToRGB(toolkit::clYellow));
    // The theme paints otherwise now: a dock that repainted only the uncovered part would keep yellow.
    Recorder().DockFill = toolkit::clLime;
    top->SetBounds(0, 0, 360, top->GetHeight());
    Pump();
    EXPECT_EQ(ShownAt(top, 357, 1), toolkit::ColorToRGB(toolkit::clLime));
    EXPECT_EQ(ShownAt(top, 297, 1), toolkit::ColorToRGB(toolkit::clLime)) << "the old part too";
}

}  // namespace
}  // namespace ovrel::themes
