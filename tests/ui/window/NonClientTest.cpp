/*
 * Checks non-client behaviour: the default hit test of a resizable frame and of a scroll bar, how
 * the hit code picks the cursor and turns mouse messages into non-client ones, and how
 * WM_SETCURSOR climbs to a parent. It also checks how an answered WM_NCCALCSIZE moves the client
 * area, and that the WindowDC and ClientDC guards release their device context when they leave
 * scope. As in the input tests, Rec records the messages and Rec.OnMessage can answer one before
 * its default handling.
 */
#include "WindowTestSupport.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/SysTables.h"

namespace ovrel::ui::test {
namespace {

constexpr DWORD Popup = WS_POPUP | WS_VISIBLE;
constexpr DWORD Child = WS_CHILD | WS_VISIBLE;

using NonClientTest = WindowTest;

// Sends the hit test directly with a screen point packed in lParam, the way the routing code asks
// it.
LRESULT HitAt(HWND w, POINT screen) { return SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)); }

TEST_F(NonClientTest, TheDefaultHitTestOfAnEmulatedResizableFrame)
{
    // A frameless floating frame at (100, 100), 200x150, whose whole frame is ours.
    HWND frame = Create(Popup | WS_THICKFRAME, RECT{100, 100, 300, 250});
    // f is the frame thickness. The client area is inset by f on every side of the 200x150 window.
    const int f = GetSystemMetrics(SM_CXSIZEFRAME);
    ASSERT_GT(f, 1);
    EXPECT_EQ(GetClientInset(frame), RECT(f, f, 200 - f, 150 - f));
    struct Row {
        const char* name;
        POINT screen;
        LRESULT hit;
    };
    // The right and bottom edges are the pixels 299 and 249, because rectangle ends are exclusive.
    // A point on the left edge one pixel below the top frame still counts as top-left, so the
    // corner zone reaches further along an edge than the frame is thick.
    const Row rows[] = {
        {"LeftEdge", POINT{100, 175}, HTLEFT},
        {"RightEdge", POINT{299, 175}, HTRIGHT},
        {"TopEdge", POINT{200, 100}, HTTOP},
        {"BottomEdge", POINT{200, 249}, HTBOTTOM},
        {"TopLeftCorner", POINT{100, 100}, HTTOPLEFT},
        {"LeftEdgeNearTheTop", POINT{100, 100 + f + 1}, HTTOPLEFT},
        {"TopRightCorner", POINT{299, 100}, HTTOPRIGHT},
        {"BottomLeftCorner", POINT{100, 249}, HTBOTTOMLEFT},
        {"BottomRightCorner", POINT{299, 249}, HTBOTTOMRIGHT},
        {"FirstClientPixel", POINT{100 + f, 100 + f}, HTCLIENT},
        {"Middle", POINT{200, 175}, HTCLIENT},
        {"Outside", POINT{350, 175}, HTNOWHERE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HitAt(frame, row.screen), row.hit);
    }
    // A standard bar takes its strip of the client area.
    HWND list = Create(Child | WS_BORDER | WS_VSCROLL, RECT{20, 20, 120, 120}, frame);
    ShowScrollBar(list, SB_VERT, TRUE);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    POINT origin{0, 0};
    ClientToScreen(frame, &origin);
    // The list's window spans columns 20..119 of the frame's client area, with its border at 119.
    // Subtracting half a bar width from 119 lands inside the vertical bar.
    const POINT onBar{origin.x + 20 + 99 - bar / 2, origin.y + 70};
    EXPECT_EQ(HitAt(list, onBar), HTVSCROLL);
    RECT client;
    GetClientRect(list, &client);
    // Two border pixels leave 98 by 98, and the bar takes its width from the right. With a
    // 17-pixel bar the client rectangle is (0, 0, 81, 98).
    EXPECT_EQ(client, RECT(0, 0, 98 - bar, 98));
}

TEST_F(NonClientTest, TheHitCodeChoosesTheCursorAndTravelsWithTheMessages)
{
    WNDCLASS handClass;
    handClass.lpszClassName = "OvrelHand";
    handClass.hCursor = LoadCursor(nullptr, IDC_HAND);
    ASSERT_TRUE(RegisterClass(handClass));
    HWND w = Create(Popup, RECT{100, 100, 300, 250}, nullptr, 0, "OvrelHand");
    LRESULT answer = HTCLIENT;
    Rec.OnMessage = [&answer, w](HWND target, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (target == w && m == WM_NCHITTEST)
            return answer;
        return std::nullopt;
    };
    Pump();
    struct Row {
        const char* name;
        LRESULT hit;
        int cursor;
        UINT message;  // the message the move became
    };
    const Row rows[] = {
        {"Client", HTCLIENT, IDC_HAND, WM_MOUSEMOVE},
        {"Left", HTLEFT, IDC_SIZEWE, WM_NCMOUSEMOVE},
        {"Bottom", HTBOTTOM, IDC_SIZENS, WM_NCMOUSEMOVE},
        {"TopLeft", HTTOPLEFT, IDC_SIZENWSE, WM_NCMOUSEMOVE},
        {"BottomLeft", HTBOTTOMLEFT, IDC_SIZENESW, WM_NCMOUSEMOVE},
        {"Border", HTBORDER, IDC_ARROW, WM_NCMOUSEMOVE},
        {"PrivateCloseButton", 2001, IDC_ARROW, WM_NCMOUSEMOVE},
        {"PrivateSplitBand", 87, IDC_ARROW, WM_NCMOUSEMOVE},
    };
    // x is advanced before each move, so the rows move to 151 through 158 and each row's move goes
    // to a new point.
    int x = 150;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        answer = row.hit;
        // Clearing the cursor makes the check see only what this move set.
        SetCursor(nullptr);
        Rec.Log.clear();
        PostMouseInput(WM_MOUSEMOVE, POINT{++x, 150});
        Pump();
        EXPECT_EQ(GetCursor(), LoadCursor(nullptr, row.cursor));
        const auto setCursor = Rec.Of(WM_SETCURSOR);
        ASSERT_EQ(setCursor.size(), 1u);
        EXPECT_EQ(setCursor[0].WParam, reinterpret_cast<WPARAM>(w));
        // WM_SETCURSOR's lParam holds the hit code in its low word and the triggering message in
        // its high word. That message stays WM_MOUSEMOVE even when the move itself is delivered as
        // WM_NCMOUSEMOVE.
        EXPECT_EQ(setCursor[0].LParam, MAKELPARAM(static_cast<int>(row.hit), static_cast<int>(WM_MOUSEMOVE)));
        const auto moves = Rec.Of(row.message);
        ASSERT_EQ(moves.size(), 1u);
        if (row.message == WM_NCMOUSEMOVE) {
            EXPECT_EQ(moves[0].WParam, static_cast<WPARAM>(row.hit));
            EXPECT_EQ(moves[0].LParam, MAKELPARAM(x, 150));
        }
    }
    // A press on a private code arrives as the non-client press with that code.
    answer = 2002;
    Rec.Log.clear();
    PostMouseInput(WM_LBUTTONDOWN, POINT{x, 150});
    PostMouseInput(WM_LBUTTONUP, POINT{x, 150});
    Pump();
    // Sequence keeps only the listed kinds, in order. A press on a code that is not HTCLIENT
    // yields only the non-client pair.
    EXPECT_EQ(Rec.Sequence({WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}),
              (std::vector<UINT>{WM_NCLBUTTONDOWN, WM_NCLBUTTONUP}));
    EXPECT_EQ(Rec.Of(WM_NCLBUTTONDOWN)[0].WParam, static_cast<WPARAM>(2002));
    DestroyWindow(w);
    UnregisterClass("OvrelHand");
}

TEST_F(NonClientTest, AParentAnsweringSetCursorDecidesForItsChildren)
{
    HWND top = Create(Popup, RECT{100, 100, 300, 250});
    HWND inner = Create(Child, RECT{10, 10, 60, 50}, top);
    Rec.OnMessage = [top](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (w == top && m == WM_SETCURSOR) {
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            return TRUE;
        }
        return std::nullopt;
    };
    Pump();
    PostMouseInput(WM_MOUSEMOVE, POINT{120, 120});
    Pump();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    const auto asked = Rec.Of(WM_SETCURSOR);
    // The child is asked first. Its default handling passes the question to the parent, with the
    // child in wParam; the parent's TRUE answer decides the cursor.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].Window, inner);
    EXPECT_EQ(asked[1].Window, top);
    EXPECT_EQ(asked[1].WParam, reinterpret_cast<WPARAM>(inner));
}

TEST_F(NonClientTest, AnAnsweredCalcSizeMovesTheClientAreaUntilTheFrameChanges)
{
    int inset = 3;
    Rec.OnMessage = [&inset](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
        // Only the rectangle form of WM_NCCALCSIZE, with nonzero wParam, is answered.
        if (m != WM_NCCALCSIZE || wp == 0)
            return std::nullopt;
        RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0];
        r.left += inset;
        r.top += inset;
        r.right -= inset;
        r.bottom -= inset;
        return 0;
    };
    HWND top = Create(Popup, RECT{100, 100, 300, 250});
    HWND inner = Create(Child, RECT{10, 10, 110, 90}, top);
    EXPECT_FALSE(Rec.Of(WM_NCCALCSIZE).empty());  // asked at creation
    RECT client;
    GetClientRect(inner, &client);
    // Inner is 100 by 80 and keeps 3 pixels on each side, which gives 94 by 74.
    EXPECT_EQ(client, RECT(0, 0, 94, 74));
    POINT origin{0, 0};
    ClientToScreen(inner, &origin);
    // 100 + 3 for top's inset, plus 10 for inner's offset, plus 3 for inner's inset, gives 116 on
    // both axes.
    EXPECT_EQ(origin, POINT(116, 116));  // both windows keep 3 pixels
    Pump();

    struct Row {
        const char* name;
        POINT screen;
        UINT message;
        LPARAM lParam;
    };
    // (114, 114) lies in inner's 3-pixel inset, whose window starts at 113, so the press arrives
    // as non-client with the screen point. (116, 116) is inner's first client pixel.
    const Row rows[] = {
        {"InTheInset", POINT{114, 114}, WM_NCLBUTTONDOWN, MAKELPARAM(114, 114)},
        {"FirstClientPixel", POINT{116, 116}, WM_LBUTTONDOWN, MAKELPARAM(0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rec.Log.clear();
        PostMouseInput(WM_LBUTTONDOWN, row.screen);
        PostMouseInput(WM_LBUTTONUP, row.screen);
        Pump();
        const auto downs = Rec.Of(row.message);
        ASSERT_EQ(downs.size(), 1u);
        EXPECT_EQ(downs[0].Window, inner);
        EXPECT_EQ(downs[0].LParam, row.lParam);
    }

    // A changed answer counts only after SWP_FRAMECHANGED asks again; the frame is then repainted.
    inset = 5;
    GetClientRect(inner, &client);
    // Changing inset alone has no effect yet: the client rectangle stays 94 by 74.
    EXPECT_EQ(client, RECT(0, 0, 94, 74));
    Rec.Log.clear();
    SetWindowPos(inner, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    GetClientRect(inner, &client);
    // After SWP_FRAMECHANGED, 5 pixels per side give 100 - 10 = 90 by 80 - 10 = 70.
    EXPECT_EQ(client, RECT(0, 0, 90, 70));
    Pump();
    bool framePainted = false;
    for (const Received& r : Rec.Of(WM_NCPAINT))
        framePainted = framePainted || r.Window == inner;
    EXPECT_TRUE(framePainted);
}

TEST_F(NonClientTest, AWindowDCGuardDrawsOverTheFrameAndGivesTheDCBack)
{
    HWND w = Create(Popup | WS_BORDER, RECT{100, 100, 160, 140});
    Pump();
    const int before = GdiObjectCount();
    {
        // While the guard holds the DC, one more GDI object is counted. It is given back when the
        // scope ends.
        const WindowDC dc(w);
        ASSERT_NE(dc.Get(), nullptr);
        EXPECT_EQ(GdiObjectCount(), before + 1);
        const RECT all{0, 0, 60, 40};
        FillRect(dc.Get(), &all, GetStockObject(BLACK_BRUSH));  // frame included: the DC starts at the corner
    }
    EXPECT_EQ(GdiObjectCount(), before);
    // The window's top-left pixel lies on the border, so black there shows that the window DC
    // reached the frame.
    EXPECT_EQ(GetWindowImage(w)->pixel(0, 0) & 0xFFFFFF, 0u);
    // Constructed with a null window and released when the test ends.
    const WindowDC none(nullptr);  // a screen DC for measuring, given back as well
}

TEST_F(NonClientTest, AClientDCGuardDrawsFromTheClientCornerAndGivesTheDCBack)
{
    HWND w = Create(Popup | WS_BORDER, RECT{100, 100, 160, 140});
    Pump();
    POINT corner{0, 0};
    ClientToScreen(w, &corner);
    const int inset = corner.x - 100;
    ASSERT_GT(inset, 0) << "the border leaves the client area inside";
    // The brush is created before before is read, so its own object does not disturb the count
    // comparisons.
    const OwnedObject red(CreateSolidBrush(RGB(255, 0, 0)));
    const QImage& image = *GetWindowImage(w);
    const QRgb frame = image.pixel(0, 0);
    const int before = GdiObjectCount();
    {
        const ClientDC dc(w);
        ASSERT_NE(dc.Get(), nullptr);
        EXPECT_EQ(GdiObjectCount(), before + 1);
        // The rectangle starts inset pixels up and to the left, which is the window corner, but a
        // client DC is clipped to the client area.
        const RECT all{-inset, -inset, 60, 40};  // clipped to the client area
        FillRect(dc.Get(), &all, red.Get());
    }
    EXPECT_EQ(GdiObjectCount(), before);
    // The fill starts at the client corner (inset, inset), while pixel (0, 0) on the border keeps
    // its earlier colour.
    EXPECT_EQ(image.pixel(inset, inset) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(0, 0), frame) << "the frame stays as it was";
    {
        // GetDCEx's whole-window DC reaches the frame, and is given back the same way.
        const WindowDC dc(w, nullptr, DCX_WINDOW | DCX_CACHE);
        ASSERT_NE(dc.Get(), nullptr);
        const RECT topLeft{0, 0, 1, 1};
        FillRect(dc.Get(), &topLeft, red.Get());
    }
    EXPECT_EQ(GdiObjectCount(), before);
    // Filling (0, 0, 1, 1) through the whole-window DC colours the border pixel itself.
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    const ClientDC screen(nullptr);  // a screen DC for measuring, given back as well
    EXPECT_NE(screen.Get(), nullptr);
}

}  // namespace
}  // namespace ovrel::ui::test
