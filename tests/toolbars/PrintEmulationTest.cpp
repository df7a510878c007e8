// Non-client update regions, WM_PRINT emulated and WM_PRINTCLIENT answered by the paint handler.
#include "toolbars/PrintEmulation.h"

#include "ToolbarsTestSupport.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "toolkit/Controls.h"
#include "toolkit/Graphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovrel::toolbars {
namespace {

using namespace ovrel::ui;
using testing::MemoryCanvas;
using testing::WindowFixture;

// Windows in these tests use Logging procedures. These record each print, print-client and erase
// message together with the viewport origin of the DC it carried, so the order and the offsets can
// be checked.
class PrintEmulation : public WindowFixture {
protected:
    // One logged message: the label of the window that got it, the message, its flags (0 for an
    // erase, which carries none), and the DC's viewport origin at that moment.
    struct Call {
        std::string Who;
        UINT Message;
        LPARAM Flags;
        POINT Origin;
    };
    WNDPROC Logging(std::string who)
    {
        // who is captured by value, so each procedure keeps its own label after Logging returns.
        return [this, who](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_PRINT || m == WM_PRINTCLIENT || m == WM_ERASEBKGND) {
                POINT origin;
                GetViewportOrgEx(reinterpret_cast<HDC>(wp), &origin);
                Calls.push_back({who, m, m == WM_ERASEBKGND ? 0 : lp, origin});
                // These three messages are answered here and never passed to DefWindowProc.
                return 0;
            }
            return DefWindowProc(w, m, wp, lp);
        };
    }
    std::vector<Call> Calls;
};

TEST_F(PrintEmulation, FrameBackgroundClientThenChildrenBottomFirstThenOwnedWindows)
{
    HWND window = Create(WS_POPUP | WS_VISIBLE | WS_BORDER, RECT{100, 100, 300, 250}, nullptr, Logging("window"));
    // Created before "upper", so it sits below it in the z order and is printed first.
    Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 50, 30}, window, Logging("lower"));
    Create(WS_CHILD | WS_VISIBLE, RECT{60, 10, 90, 30}, window, Logging("upper"));
    // Left hidden, so it receives nothing: five calls are expected in all.
    Create(WS_CHILD, RECT{5, 5, 9, 9}, window, Logging("hidden child"));
    HWND owned = Create(WS_POPUP | WS_VISIBLE, RECT{150, 130, 200, 160}, nullptr, Logging("owned"));
    // Setting GWL_HWNDPARENT makes window the owner of this popup, which is what PRF_OWNED
    // reaches.
    SetWindowLongPtr(owned, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(window));

    POINT client{0, 0};
    ClientToScreen(window, &client);
    // The client area's offset within the window, the border's width. Client drawing for the
    // window happens at this origin.
    const POINT inset{client.x - 100, client.y - 100};
    MemoryCanvas canvas(200, 150);
    std::vector<POINT> frameOrigins;
    const LPARAM flags = PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN | PRF_OWNED;
    toolkit::TMessage message{WM_PRINT, reinterpret_cast<WPARAM>(canvas.Dc()), flags, 0};
    // The frame callback draws the non-client part. It runs once, at the window's top-left, origin
    // (0, 0).
    EmulatePrintMessage(window, message, [&frameOrigins](HWND, HDC dc) {
        POINT origin;
        GetViewportOrgEx(dc, &origin);
        frameOrigins.push_back(origin);
    });
    EXPECT_EQ(message.Result, 1);
    EXPECT_EQ(frameOrigins, (std::vector<POINT>{{0, 0}}));
    ASSERT_EQ(Calls.size(), 5u);
    const auto expect = [&](std::size_t i, const char* who, UINT msg, LPARAM f, POINT origin) {
        SCOPED_TRACE(who);
        EXPECT_EQ(Calls[i].Who, who);
        EXPECT_EQ(Calls[i].Message, msg);
        EXPECT_EQ(Calls[i].Flags, f);
        EXPECT_EQ(Calls[i].Origin, origin);
    };
    // The erase comes before the client paint, and both use the inset origin. Each child then gets
    // the inset plus its own position: "lower", at (10, 10), gets inset + 10.
    expect(0, "window", WM_ERASEBKGND, 0, inset);
    expect(1, "window", WM_PRINTCLIENT, flags, inset);
    // Children get this fixed flag value instead of the flags passed in, while the owned window
    // gets the flags unchanged.
    expect(2, "lower", WM_PRINT, 0x1E, POINT{inset.x + 10, inset.y + 10});
    expect(3, "upper", WM_PRINT, 0x1E, POINT{inset.x + 60, inset.y + 10});
    // The owned popup's screen position less the client's screen origin plus the inset is its
    // offset from the window's top-left corner at (100, 100): 150 - 100 = 50 across, 130 - 100 =
    // 30 down.
    expect(4, "owned", WM_PRINT, flags, POINT{150 - client.x + inset.x, 130 - client.y + inset.y});
    POINT after;
    GetViewportOrgEx(canvas.Dc(), &after);
    EXPECT_EQ(after, (POINT{0, 0})) << "the DC is given back as it came";
}

TEST_F(PrintEmulation, AHiddenWindowWithCheckVisibleDrawsNothing)
{
    // The window is not WS_VISIBLE, so PRF_CHECKVISIBLE makes the emulation report a result of 1
    // with no frame and no messages.
    HWND window = Create(WS_POPUP, RECT{0, 0, 40, 40}, nullptr, Logging("window"));
    MemoryCanvas canvas(40, 40);
    bool framed = false;
    toolkit::TMessage message{WM_PRINT, reinterpret_cast<WPARAM>(canvas.Dc()),
                              PRF_CHECKVISIBLE | PRF_NONCLIENT | PRF_CLIENT, 0};
    EmulatePrintMessage(window, message, [&framed](HWND, HDC) { framed = true; });
    EXPECT_EQ(message.Result, 1);
    EXPECT_FALSE(framed);
    EXPECT_TRUE(Calls.empty());
}

TEST_F(PrintEmulation, ANonClientRegionClipsInWindowCoordinates)
{
    // The window is at screen (100, 50) with no border. The screen region (110, 60)-(120, 75)
    // therefore maps to (10, 10)-(20, 25) in window coordinates.
    HWND window = Create(WS_POPUP, RECT{100, 50, 160, 90}, nullptr, DefWindowProc);
    MemoryCanvas canvas(60, 40);
    HRGN region = CreateRectRgn(110, 60, 120, 75);
    ClipToNonClientUpdateRegion(window, canvas.Dc(), region);
    RECT box;
    GetClipBox(canvas.Dc(), &box);
    EXPECT_EQ(box, (RECT{10, 10, 20, 25}));
    // The clip is removed so the next call starts from the whole canvas.
    SelectClipRgn(canvas.Dc(), nullptr);
    ClipToNonClientUpdateRegion(window, canvas.Dc(), reinterpret_cast<HRGN>(1));
    GetClipBox(canvas.Dc(), &box);
    EXPECT_EQ(box, (RECT{0, 0, 60, 40})) << "region 1: the whole frame";
    DeleteObject(region);
}

// Paints a red 10x10 square and changes the text colour, so a test can see both where the painting
// lands and whether the DC's state survives.
class PaintedControl final : public toolkit::TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override
    {
        GetCanvas()->GetBrush()->SetColor(toolkit::clRed);
        GetCanvas()->FillRect(RECT{0, 0, 10, 10});
        SetTextColor(GetCanvas()->GetHandle(), RGB(1, 2, 3));
    }
};

TEST_F(PrintEmulation, PrintClientRunsThePaintHandlerOnTheMessagesDc)
{
    PaintedControl control(nullptr);
    control.SetBounds(0, 0, 20, 20);
    MemoryCanvas canvas(20, 20);
    // White and text colour 9,9,9 serve as markers. Pixel (5, 5) must turn red and (15, 15) stay
    // white, and the 1,2,3 set by the handler must be gone afterwards.
    canvas.Image().fill(Qt::white);
    SetTextColor(canvas.Dc(), RGB(9, 9, 9));
    toolkit::TMessage message{WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()), PRF_CLIENT, 0};
    PaintForPrintClient(&control, message);
    EXPECT_EQ(canvas.Image().pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.Image().pixel(15, 15), qRgb(255, 255, 255));
    EXPECT_EQ(GetTextColor(canvas.Dc()), RGB(9, 9, 9)) << "the DC's state is restored";
}

}  // namespace
}  // namespace ovrel::toolbars
