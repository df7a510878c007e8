// The window helpers every themed control shares: view types and effective colours asked by message, what is
// painted behind a control, frame updates, the menu image column, and registration for theme changes.

#include "ThemedItemsTestSupport.h"

#include "themes/ThemeUtils.h"
#include "themes/ThemedCommon.h"
#include "themes/ThemedDocks.h"

#include "platform/ui/Messages.h"
#include "platform/ui/VisualStyles.h"
#include "platform/ui/Window.h"
#include "toolbars/Dock.h"
#include "toolkit/ComCtrls.h"
#include "toolkit/ExtCtrls.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovrel::themes {
namespace {

using namespace ovrel::themes::testing;
using namespace ovrel::toolbars;
using toolkit::TColor;
using toolkit::TRect;

/// A control that answers the themes' questions as told; a zero answer means it does not answer.
class TAnsweringControl : public toolkit::TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // Returned as the message result for WM_TBX_GETVIEWTYPE; left at zero, the control reports no
    // view type.
    int ViewType = 0;
    // A nonzero value makes the control answer WM_TBX_GETEFFECTIVECOLOR. At zero, WParam is left
    // untouched and GetEffectiveColor falls back to the control's own Color, as the colour test
    // below checks.
    std::intptr_t ColorResult = 0;
    TColor EffectiveColor = toolkit::clNone;
    int Border = 0;  // of the frame, on each side
    // Counts WM_NCPAINT messages, which Dispatch swallows rather than passing on, so a test can
    // tell exactly how many frame repaints reached the control.
    int NCPaints = 0;

    void Dispatch(toolkit::TMessage& message) override
    {
        switch (message.Msg) {
        case WM_TBX_GETVIEWTYPE: message.Result = ViewType; return;
        case WM_TBX_GETEFFECTIVECOLOR:
            message.Result = ColorResult;
            // The colour rides in WParam only when the control answers, so a zero ColorResult
            // never overwrites the caller's WParam.
            if (ColorResult != 0)
                message.WParam = static_cast<std::uintptr_t>(EffectiveColor);
            return;
        // Shrinks the proposed client rectangle by Border on every side. For example, with Border
        // 3 a 100 x 50 control gets a 94 x 44 client area.
        case ui::WM_NCCALCSIZE: {
            auto* params = reinterpret_cast<ui::NCCALCSIZE_PARAMS*>(message.LParam);
            ui::InflateRect(&params->rgrc[0], -Border, -Border);
            message.Result = 0;
            return;
        }
        case ui::WM_NCPAINT: ++NCPaints; return;
        // Every message not handled above keeps the base control's behaviour.
        default: TCustomControl::Dispatch(message);
        }
    }
};

class ThemedFrames : public ThemedViewTest {
protected:
    /// A tab sheet of a 200 x 150 page control in the form's corner.
    toolkit::TTabSheet* AddTabSheet()
    {
        // The page control and sheet are owned by the form, so the form frees them and the tests
        // never delete them.
        auto* pages = new toolkit::TPageControl(Form.get());
        pages->SetParent(Form.get());
        pages->SetBounds(0, 0, 200, 150);
        auto* sheet = new toolkit::TTabSheet(Form.get());
        sheet->SetPageControl(pages);
        return sheet;
    }
    /// Runs draw with visual styles on, drawn through drawing, whose requests are then those of draw alone.
    void WithVisualStyles(ui::RecordingVisualStyles& drawing, const std::function<void()>& draw)
    {
        // The recording service stays installed only for this call's scope and is restored when
        // `installed` goes out of scope.
        ui::ScopedService<ui::IVisualStyles> installed(ui::SetVisualStyles, drawing);
        Table().Profile = ui::SystemProfile{true, 5, 1};
        Manager().SetEnableVisualStyles(true);
        Manager().RefreshColors();
        ASSERT_TRUE(VisualStylesActive());
        // Clearing comes after enabling styles and refreshing colours, so any requests those steps
        // make are dropped and only draw's requests remain.
        drawing.Requests.clear();
        draw();
        // Styles are switched off while the recording service is still installed, so the refresh
        // does not reach whatever service is restored afterwards.
        Manager().SetEnableVisualStyles(false);
        Manager().RefreshColors();
    }
};

TEST_F(ThemedFrames, ViewTypesComeFromTheViewsWindowOrTheControlItself)
{
    EXPECT_EQ(GetViewType(nullptr), 0);
    EXPECT_EQ(GetWinViewType(nullptr), 0);
    Add("Open");
    // A view made without a window has nothing to ask, so its view type is 0.
    const std::unique_ptr<TTBView> windowless = toolbars::testing::MakeView(Root.get(), true);
    EXPECT_EQ(GetViewType(windowless.get()), 0);
    ShowView(false, VT_TOOLBOXPOPUP);
    EXPECT_EQ(GetViewType(View.get()), VT_TOOLBOXPOPUP);
    EXPECT_EQ(GetWinViewType(Window), VT_TOOLBOXPOPUP);
    // A panel does not answer WM_TBX_GETVIEWTYPE, which yields 0 rather than a default type.
    toolkit::TPanel plain(nullptr);
    EXPECT_EQ(GetWinViewType(&plain), 0);
}

TEST_F(ThemedFrames, TheEffectiveColourIsTheAnswerWhenThereIsOneElseTheColour)
{
    // With no control at all, the effective colour is button face.
    EXPECT_EQ(GetEffectiveColor(nullptr), toolkit::clBtnFace);
    TAnsweringControl control(nullptr);
    control.SetColor(toolkit::clYellow);
    EXPECT_EQ(GetEffectiveColor(&control), toolkit::clYellow);
    control.ColorResult = 1;
    control.EffectiveColor = toolkit::clNavy;
    EXPECT_EQ(GetEffectiveColor(&control), toolkit::clNavy);
}

// Paints behind a 20 x 10 control at (10, 20) of parent into an image of the control's size.
ui::COLORREF Behind(toolkit::TWinControl* parent, toolkit::TControl& control, Canvas& image)
{
    // Reparents on every call so one stack child can be moved between parents. Callers detach it
    // afterwards, before the form frees those parents.
    control.SetParent(parent);
    control.SetBounds(10, 20, 20, 10);
    // The rectangle is in the child's own coordinates, covering its full 20 x 10, and (5, 5)
    // samples inside it.
    DrawParentBackground(&control, image.Dc(), TRect{0, 0, 20, 10});
    return image.At(5, 5);
}

TEST_F(ThemedFrames, APlainParentsBackgroundIsItsEffectiveColour)
{
    Canvas image(20, 10);
    toolkit::TPanel child(nullptr);
    EXPECT_EQ(Behind(nullptr, child, image), Palette::Face) << "no parent: button face";

    auto* parent = new TAnsweringControl(Form.get());
    parent->SetParent(Form.get());
    parent->SetColor(toolkit::clYellow);
    EXPECT_EQ(Behind(parent, child, image), ui::RGB(255, 255, 0));
    parent->ColorResult = 1;
    parent->EffectiveColor = toolkit::clNavy;
    EXPECT_EQ(Behind(parent, child, image), ui::RGB(0, 0, 128));
    // The stack child is detached here so it is not left parented to a control that the form owns
    // and destroys.
    child.SetParent(nullptr);
}

/// A dock that paints its background in blue and records where it was asked to.
class TBlueDock : public toolbars::TTBDock {
public:
    using TTBDock::TTBDock;
    // Records each rectangle it is asked to paint and fills it blue, so a test can check both
    // where the paint was requested and where it landed.
    void DrawBackground(ui::HDC dc, const TRect& rect) override
    {
        Asked.push_back(rect);
        FillRectColorDC(dc, rect, toolkit::clBlue);
    }
    std::vector<TRect> Asked;
};

TEST_F(ThemedFrames, ADockPaintsItsOwnBackgroundInItsOwnCoordinates)
{
    auto* dock = new TBlueDock(Form.get());
    dock->SetParent(Form.get());
    toolkit::TPanel child(nullptr);
    Canvas image(20, 10);
    // The origin starts at (0, 0) so the later read shows whether DrawParentBackground restored
    // it.
    ui::SetWindowOrgEx(image.Dc(), 0, 0, nullptr);
    EXPECT_EQ(Behind(dock, child, image), ui::RGB(0, 0, 255));
    ASSERT_EQ(dock->Asked.size(), 1U);
    // The child's 20 x 10 area at (10, 20) is requested in the dock's coordinates as {10, 20, 30,
    // 30}.
    EXPECT_EQ(dock->Asked[0], (TRect{10, 20, 30, 30}));
    // All 200 pixels are blue, so the dock-coordinate rectangle was shifted back onto the image's
    // origin.
    EXPECT_EQ(image.Count(ui::RGB(0, 0, 255)), 20 * 10) << "lands on the whole control";
    // Starting at -1 makes a read that changes nothing fail the checks below.
    ui::POINT origin{-1, -1};
    ui::GetWindowOrgEx(image.Dc(), &origin);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    child.SetParent(nullptr);
}

TEST_F(ThemedFrames, ATabSheetWithVisualStylesPaintsItsBodyBehindTheControl)
{
    toolkit::TTabSheet* sheet = AddTabSheet();
    sheet->SetColor(toolkit::clLime);
    Form->Show();
    toolkit::TPanel child(nullptr);
    Canvas image(20, 10);

    // Without visual styles the sheet's Color fills behind the child: clLime becomes RGB(0, 255,
    // 0).
    EXPECT_EQ(Behind(sheet, child, image), ui::RGB(0, 255, 0)) << "classic: the sheet's colour";

    ui::RecordingVisualStyles drawing;
    WithVisualStyles(drawing, [&] {
        // A white canvas exposes any plain fill drawn besides the themed tab body.
        image.Clear(ui::testing::White);
        Behind(sheet, child, image);
    });
    child.SetParent(nullptr);

    ASSERT_EQ(drawing.Requests.size(), 1U);
    const auto& body = drawing.Requests[0];
    EXPECT_EQ(body.ClassList, "TAB");
    EXPECT_EQ(body.Part, 10);
    EXPECT_EQ(body.State, 0);
    const TRect client = sheet->GetClientRect();
    // The body is the sheet's client area shifted by the child's offset (-10, -20), so the child's
    // pixel (0, 0) lines up with the sheet's point (10, 20).
    EXPECT_EQ(body.Rect, (TRect{client.left - 10, client.top - 20, client.right - 10, client.bottom - 20}));
    EXPECT_TRUE(body.Clipped);
    EXPECT_EQ(drawing.OpenCount(), 0) << "the theme data is closed again";
    EXPECT_EQ(image.At(5, 5), ui::testing::White) << "no fill besides the body";
}

TEST_F(ThemedFrames, ADockOnItsParentsBackgroundAsksForItInItsOwnCoordinates)
{
    toolkit::TTabSheet* sheet = AddTabSheet();
    auto* dock = new TTBXDock(Form.get());
    // Set before parenting, so the dock joins the sheet already showing its parent's background.
    dock->SetUseParentBackground(true);
    dock->SetParent(sheet);
    dock->SetAlign(toolkit::alNone);
    dock->SetBounds(10, 20, 20, 10);
    Form->Show();
    ASSERT_EQ(dock->GetLeft(), 10);
    ASSERT_EQ(dock->GetTop(), 20);

    // As the dock's erasing asks: the DC and the rectangle in the sheet's coordinates.
    Canvas image(20, 10);
    // With the origin at (10, 20), sheet coordinates {10, 20, 30, 30} land exactly on the image's
    // 20 x 10 pixels.
    ui::SetWindowOrgEx(image.Dc(), 10, 20, nullptr);
    ui::RecordingVisualStyles drawing;
    WithVisualStyles(drawing, [&] { dock->DrawBackground(image.Dc(), TRect{10, 20, 30, 30}); });
    ASSERT_EQ(drawing.Requests.size(), 1U);
    const auto& body = drawing.Requests[0];
    const TRect client = sheet->GetClientRect();
    EXPECT_EQ(body.Rect, (TRect{client.left - 10, client.top - 20, client.right - 10, client.bottom - 20}));
    EXPECT_EQ(body.ClipRect, (TRect{0, 0, 20, 10})) << "the clip in the same coordinates as the body";
    ui::POINT origin{-1, -1};
    ui::GetWindowOrgEx(image.Dc(), &origin);
    EXPECT_EQ(origin.x, 10);
    EXPECT_EQ(origin.y, 20);
}

TEST_F(ThemedFrames, UpdatingTheFrameRecomputesItAndRepaints)
{
    auto* control = new TAnsweringControl(Form.get());
    control->SetParent(Form.get());
    control->SetBounds(0, 0, 100, 50);
    Form->Show();
    // Flushes pending paints so the update region checked below can only come from UpdateNCArea.
    ui::UpdateWindow(control->GetHandle());
    control->Border = 3;
    // The frame is recomputed with Border 3 applied, taking 6 pixels off each dimension.
    UpdateNCArea(control);
    EXPECT_EQ(control->GetClientWidth(), 100 - 6);
    EXPECT_EQ(control->GetClientHeight(), 50 - 6);
    ui::RECT update{};
    // Besides resizing the client area, the frame update leaves an invalid region to repaint.
    EXPECT_TRUE(ui::GetUpdateRect(control->GetHandle(), &update, ui::FALSE));

    ui::UpdateWindow(control->GetHandle());
    // The count is reset after the flush so only the frame paint caused by RedrawFrame is counted.
    control->NCPaints = 0;
    RedrawFrame(control);
    ui::UpdateWindow(control->GetHandle());
    EXPECT_EQ(control->NCPaints, 1);

    TAnsweringControl windowless(nullptr);
    RedrawFrame(&windowless);
    // Redrawing a control with no window is a no-op rather than a reason to create one.
    EXPECT_FALSE(windowless.HandleAllocated()) << "no window is made just to redraw it";
}

TEST_F(ThemedFrames, TheMenuImageColumnScalesTheImageToTheRowHeight)
{
    TTBXItem* bare = Add("Open");
    TTBXItem* imaged = Add("Save");
    imaged->SetImages(Images.get());
    auto* plain = new TTBCustomItem(nullptr);
    plain->SetCaption("Exit");
    Root->Add(plain);
    ShowView(false, VT_POPUPMENU);
    // A framework item keeps the framework's viewer, which has no image size of its own.
    ASSERT_EQ(dynamic_cast<TTBXItemViewer*>(View->FindViewerOfItem(plain)), nullptr);

    // The row text height plus cell margins sets the column's minimum. The image's width grows by
    // the factor text / (height + cell) whenever that factor exceeds 1.
    const ui::TEXTMETRIC metrics = FontMetrics(Font);
    const int cell = 2 * Metric(30);
    const int text = metrics.tmHeight + metrics.tmExternalLeading + cell;
    const auto column = [&](int width, int height) {
        // Worked example: with cell 4 and text 30, a 16 x 16 image gives 20 * 30 / 20 = 30; a 16 x
        // 28 image gives 20 * 32 / 32 = 20, with no scaling.
        return (width + cell) * std::max(text, height + cell) / (height + cell);
    };
    // A themed viewer without images takes their size, 0 x 0: the column is as wide as the row's text.
    EXPECT_EQ(GetPopupMargin(&ViewerOf(bare)), text);
    EXPECT_EQ(GetPopupMargin(&ViewerOf(imaged)), column(ImageWidth, ImageHeight));
    EXPECT_EQ(GetPopupMargin(View->FindViewerOfItem(plain)), column(16, 16)) << "other viewers count 16 x 16";

    // Without cell margins there is no image height to scale by.
    Recorder().IntegerMetrics[30] = 0;
    EXPECT_EQ(GetPopupMargin(&ViewerOf(bare)), metrics.tmHeight + metrics.tmExternalLeading);
}

TEST_F(ThemedFrames, AControlIsRegisteredForThemeChangesOnce)
{
    std::vector<Heard> log;
    RecordingControl control("control", log);
    AddThemeControl(&control);
    AddThemeControl(&control);
    // A second registration of the same control adds no second entry.
    ASSERT_EQ(GetNexus()->GetNotifies().size(), 1U);
    toolkit::TMessage notify{WM_TBX_THEMENOTIFY, 3, 0, 0};
    // The nexus turns WM_TBX_THEMENOTIFY into WM_TBX_THEMECHANGED for each registered control,
    // keeping WParam 3.
    GetNexus()->Dispatch(notify);
    EXPECT_EQ(log, (std::vector<Heard>{{"control", WM_TBX_THEMECHANGED, 3}}));
    // Removing the single registration leaves the nexus with no controls to notify.
    RemoveThemeControl(&control);
    EXPECT_TRUE(GetNexus()->GetNotifies().empty());
}

}  // namespace
}  // namespace ovrel::themes
