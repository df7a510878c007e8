// Pixels with their own alpha: layered windows with per-pixel alpha, over a copy of the screen (kept current by
// the program's windows below) or composited, and the class drop shadow that follows its window.
#include "WindowTestSupport.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/SysTables.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace ovrel::ui::test {
namespace {

constexpr DWORD Popup = WS_POPUP | WS_VISIBLE;

QRgb ScreenAt(int x, int y)
{
    const COLORREF c = PatternedScreen::At(x, y);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Each channel of `under` darkened by alpha (0..255), as a blend of black over it gives.
QRgb Darkened(QRgb under, int alpha)
{
    // Integer math truncates. Alpha 128 over a channel of 200 gives 200 * 127 / 255 = 99. Alpha 0
    // leaves the channel as it is, and alpha 255 makes it 0.
    const auto d = [alpha](int c) { return c * (255 - alpha) / 255; };
    return qRgb(d(qRed(under)), d(qGreen(under)), d(qBlue(under)));
}

// Within a rounding step on every channel.
::testing::AssertionResult Near(QRgb actual, QRgb expected)
{
    // The check allows 2 on each of red, green and blue and ignores alpha. So 0x009F00 passes
    // against 0x00A000.
    if (std::abs(qRed(actual) - qRed(expected)) <= 2 && std::abs(qGreen(actual) - qGreen(expected)) <= 2 &&
        std::abs(qBlue(actual) - qBlue(expected)) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "0x" << (actual & 0xFFFFFF) << " is not near 0x"
                                         << (expected & 0xFFFFFF);
}

class TranslucencyTest : public WindowTest {
protected:
    // Both classes are registered before each test runs. The OvrelSolid procedure reads
    // SolidColour at every erase, so a colour changed during a test shows at the next repaint of
    // that window. It returns 1 so the erase counts as done.
    TranslucencyTest()
    {
        WNDCLASS solid;
        solid.lpszClassName = "OvrelSolid";
        solid.lpfnWndProc = [this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m != WM_ERASEBKGND)
                return DefWindowProc(w, m, wp, lp);
            RECT all{};
            GetClientRect(w, &all);
            HBRUSH brush = CreateSolidBrush(SolidColour);
            FillRect(reinterpret_cast<HDC>(wp), &all, brush);
            DeleteObject(brush);
            return 1;
        };
        RegisterClass(solid);
        WNDCLASS shadowed;
        shadowed.lpszClassName = "OvrelShadowed";
        // This is the only class here with CS_DROPSHADOW. The drop-shadow test relies on it, and
        // it relies on windows of other classes casting none.
        shadowed.style = CS_DROPSHADOW;
        shadowed.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
        RegisterClass(shadowed);
    }
    // Every top-level window is destroyed before the classes are unregistered, so no window of
    // either class is left when its class goes.
    ~TranslucencyTest() override
    {
        for (HWND w : GetTopLevelWindows())
            DestroyWindow(w);
        UnregisterClass("OvrelSolid");
        UnregisterClass("OvrelShadowed");
    }

    // A hidden layered pop-up whose picture is black with alpha 255 in its left half and clear in its right
    // half, shown at half its strength.
    HWND LayeredHalves(RECT bounds)
    {
        // WS_VISIBLE is left out, so the window starts hidden. Screen grabs happen only once it is
        // shown, which the first test checks.
        HWND w = CreateWindowEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW, "OvrelSolid", "", WS_POPUP, bounds.left, bounds.top,
                                bounds.right - bounds.left, bounds.bottom - bounds.top, nullptr);
        const int width = bounds.right - bounds.left;
        const int height = bounds.bottom - bounds.top;
        // The vector starts zeroed, so the right half has alpha 0. For 40 by 30 there are 1200
        // pixels and 4800 bytes. Columns 0 to 19 become opaque black.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width / 2; ++x)
                pixels[static_cast<std::size_t>(y * width + x)] = 0xFF000000u;
        HDC memory = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(nullptr, width, height);
        // SetBitmapBits must take every byte, or part of the picture would be left undefined.
        EXPECT_EQ(SetBitmapBits(bitmap, static_cast<DWORD>(pixels.size() * 4), pixels.data()),
                  static_cast<LONG>(pixels.size() * 4));
        HGDIOBJ old = SelectObject(memory, bitmap);
        const POINT origin{0, 0};
        BLENDFUNCTION blend;
        // The constant alpha 128 scales the per-pixel alpha. Opaque black then darkens what lies
        // below by 128, and clear pixels still add nothing.
        blend.SourceConstantAlpha = 128;
        blend.AlphaFormat = AC_SRC_ALPHA;
        // A null position and size keep the bounds given at creation.
        EXPECT_TRUE(UpdateLayeredWindow(w, nullptr, nullptr, nullptr, memory, &origin, 0, &blend, ULW_ALPHA));
        // The old bitmap is selected back first, so the bitmap is not deleted while still selected
        // into the DC.
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        return w;
    }
    static QImage Shown(HWND w) { return GetWindowWidget(w)->grab().toImage(); }
    static QImage Shown(QWidget* widget) { return widget->grab().toImage(); }
    // Lets Qt paint what was invalidated, and the backdrops take it in.
    static void SettleQt()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Only visible bands are counted, so bands that are merely hidden after SW_HIDE do not show
    // up.
    static std::vector<QWidget*> DropShadows()
    {
        std::vector<QWidget*> bands;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QStringLiteral("DropShadow") && top->isVisible())
                bands.push_back(top);
        return bands;
    }

    // The default green is what clear pixels are expected to show over a window of this class.
    COLORREF SolidColour = RGB(0, 160, 0);
    PatternedScreen Screen;
    // Screen is declared before FScreen, so it is built first and outlives the service
    // registration that points at it.
    ScopedService<IScreenContents> FScreen{SetScreenContents, Screen};
};

// The window covers x 100 to 140 and the one below starts at x 120. So the black columns, screen x
// 100 to 119, lie only over grabbed screen, and the clear columns lie over the green window.
TEST_F(TranslucencyTest, PerPixelAlphaBlendsOverTheScreenAndTheProgramsWindowsBelow)
{
    // One of the program's windows lies under the right part: there it shows, not the grab.
    HWND below = CreateWindowEx(0, "OvrelSolid", "", Popup, 120, 90, 80, 110, nullptr);
    UpdateWindow(below);
    HWND w = LayeredHalves(RECT{100, 100, 140, 130});
    ASSERT_TRUE(Screen.Grabs.empty()) << "nothing is grabbed before the window shows";
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ASSERT_EQ(Screen.Grabs.size(), 1u);
    // The grab is exactly the layered window's bounds, taken once when it shows.
    EXPECT_EQ(Screen.Grabs[0], RECT(100, 100, 140, 130));
    const QImage shown = Shown(w);
    EXPECT_TRUE(Near(shown.pixel(5, 5), Darkened(ScreenAt(105, 105), 128))) << "black at half strength";
    EXPECT_TRUE(Near(shown.pixel(15, 25), Darkened(ScreenAt(115, 125), 128)));
    EXPECT_TRUE(Near(shown.pixel(10, 5), Darkened(ScreenAt(110, 105), 128)));
    // Column 30 is screen x 130, which is clear and inside the window below.
    EXPECT_TRUE(Near(shown.pixel(30, 5), qRgb(0, 160, 0))) << "clear: the window below shows through";
    EXPECT_TRUE(Near(shown.pixel(25, 20), qRgb(0, 160, 0)));
    // The blend is computed into an opaque picture here. The composited test below gets a
    // translucent background instead.
    EXPECT_FALSE(GetWindowWidget(w)->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_DOUBLE_EQ(GetWindowWidget(w)->windowOpacity(), 1.0) << "the constant alpha is in the picture";
}

TEST_F(TranslucencyTest, WhatShowsThroughFollowsTheWindowsBelowAndTheWindowsOwnMoves)
{
    // This window covers all of the layered one's bounds, so every pixel blends over the program's
    // own window rather than over the grab.
    HWND below = CreateWindowEx(0, "OvrelSolid", "", Popup, 100, 90, 100, 110, nullptr);
    UpdateWindow(below);
    // Settling before the layered window exists lets the backdrop start from the painted green.
    SettleQt();
    HWND w = LayeredHalves(RECT{100, 100, 140, 130});
    ShowWindow(w, SW_SHOWNA);
    EXPECT_TRUE(Near(Shown(w).pixel(5, 5), Darkened(qRgb(0, 160, 0), 128)));
    // The window below repaints in another colour while the translucent one is open.
    SolidColour = RGB(0, 0, 240);
    InvalidateRect(below, nullptr, TRUE);
    UpdateWindow(below);
    SettleQt();
    // Blue 240 darkened by 128 is 240 * 127 / 255 = 119.
    EXPECT_TRUE(Near(Shown(w).pixel(5, 5), Darkened(qRgb(0, 0, 240), 128)));
    EXPECT_TRUE(Near(Shown(w).pixel(30, 20), qRgb(0, 0, 240)));
    EXPECT_EQ(Screen.Grabs.size(), 1u) << "the program's own windows are drawn again, not grabbed";

    // Moved partly off the window below: the new place is grabbed.
    SetWindowPos(w, nullptr, 180, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_EQ(Screen.Grabs.size(), 2u);
    EXPECT_EQ(Screen.Grabs[1], RECT(180, 100, 220, 130));
    const QImage moved = Shown(w);
    EXPECT_TRUE(Near(moved.pixel(5, 5), Darkened(qRgb(0, 0, 240), 128))) << "still over the window below";
    EXPECT_TRUE(Near(moved.pixel(30, 5), ScreenAt(210, 105))) << "past its edge, the screen";

    ShowWindow(w, SW_HIDE);
    ShowWindow(w, SW_SHOWNA);
    // A hide followed by a show takes a fresh grab, even though the bounds did not change.
    EXPECT_EQ(Screen.Grabs.size(), 3u) << "shown again: grabbed again";
}

TEST_F(TranslucencyTest, ACompositedScreenGetsATranslucentWindowAndNoGrab)
{
    // IsComposited is set before the window is created, because the attribute is checked before
    // the window is ever shown.
    Screen.IsComposited = true;
    HWND w = LayeredHalves(RECT{100, 100, 140, 130});
    EXPECT_TRUE(GetWindowWidget(w)->testAttribute(Qt::WA_TranslucentBackground));
    ShowWindow(w, SW_SHOWNA);
    EXPECT_TRUE(Screen.Grabs.empty());
    const QImage shown = Shown(w).convertToFormat(QImage::Format_ARGB32);
    // Alpha 255 scaled by constant alpha 128 gives about 128. The black stays at zero in every
    // channel.
    EXPECT_NEAR(qAlpha(shown.pixel(5, 5)), 128, 2);
    EXPECT_EQ(qRed(shown.pixel(5, 5)) + qGreen(shown.pixel(5, 5)) + qBlue(shown.pixel(5, 5)), 0) << "black";
    EXPECT_EQ(qAlpha(shown.pixel(30, 5)), 0) << "clear";
}

// Four refusals follow: the per-pixel capability turned off, a colour-key flag, a window without
// WS_EX_LAYERED, and a child window.
TEST_F(TranslucencyTest, PerPixelAlphaIsRefusedWhereItCannotShowAndGoesWithTheLayeredStyle)
{
    HWND w = LayeredHalves(RECT{100, 100, 140, 130});
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 40, 30);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const POINT origin{0, 0};
    BLENDFUNCTION blend;
    blend.AlphaFormat = AC_SRC_ALPHA;
    {
        // The override lives only inside the braces, so the capability comes back for the calls
        // after it.
        SystemTableOverride table;
        table.Table().Caps.LayeredPerPixelAlpha = false;
        EXPECT_FALSE(UpdateLayeredWindow(w, nullptr, nullptr, nullptr, memory, &origin, 0, &blend, ULW_ALPHA));
    }
    EXPECT_FALSE(UpdateLayeredWindow(w, nullptr, nullptr, nullptr, memory, &origin, 0, &blend, ULW_COLORKEY));
    HWND plain = Create(WS_POPUP, RECT{0, 0, 40, 30});
    EXPECT_FALSE(UpdateLayeredWindow(plain, nullptr, nullptr, nullptr, memory, &origin, 0, &blend, ULW_ALPHA))
        << "not layered";
    HWND child = Create(WS_CHILD, RECT{0, 0, 10, 10}, plain, WS_EX_LAYERED);
    EXPECT_FALSE(UpdateLayeredWindow(child, nullptr, nullptr, nullptr, memory, &origin, 0, &blend, ULW_ALPHA));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);

    // Without WS_EX_LAYERED the window shows its own surface again.
    SetWindowLong(w, GWL_EXSTYLE, static_cast<LONG>(WS_EX_TOOLWINDOW));
    ShowWindow(w, SW_SHOWNA);
    UpdateWindow(w);
    EXPECT_TRUE(Screen.Grabs.empty());
    // The solid class's own erase shows here, in green, with no blend and no grab.
    EXPECT_TRUE(Near(Shown(w).pixel(5, 5), qRgb(0, 160, 0)));
}

TEST_F(TranslucencyTest, AWindowOfADropShadowClassCastsAShadowRightOfAndBelowItThatFollowsIt)
{
    HWND plain = Create(Popup, RECT{300, 300, 340, 340});
    EXPECT_TRUE(DropShadows().empty()) << "only a class with the drop-shadow style casts one";
    DestroyWindow(plain);

    // The window covers x 100 to 200 and y 100 to 160.
    HWND w = CreateWindowEx(WS_EX_TOOLWINDOW, "OvrelShadowed", "", WS_POPUP, 100, 100, 100, 60, nullptr);
    EXPECT_TRUE(DropShadows().empty()) << "not while hidden";
    ShowWindow(w, SW_SHOWNA);
    std::vector<QWidget*> bands = DropShadows();
    ASSERT_EQ(bands.size(), 2u);
    const auto geometries = [&] {
        std::vector<QRect> out;
        for (QWidget* band : DropShadows())
            out.push_back(band->geometry());
        // Sorting by x from high to low puts the right band first and the bottom band second.
        std::sort(out.begin(), out.end(), [](const QRect& a, const QRect& b) { return a.x() > b.x(); });
        return out;
    };
    // The right band starts 5 below the top, at y 105, and runs 60 to y 165, covering the corner.
    // The bottom band runs from x 105 to 200 and ends where the right band begins.
    EXPECT_EQ(geometries(), (std::vector<QRect>{QRect(200, 105, 5, 60), QRect(105, 160, 95, 5)}));
    for (QWidget* band : bands) {
        EXPECT_TRUE(band->windowFlags().testFlag(Qt::WindowTransparentForInput));
        EXPECT_TRUE(band->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_EQ(WindowFromWidget(band), nullptr) << "no window of the layer: no messages, no hit test";
    }
    // Darkest next to the window, fading outwards and towards the top end; the screen shows through.
    QWidget* right = bands[0]->x() == 200 ? bands[0] : bands[1];
    const QImage shown = Shown(right);
    const auto darkening = [&](int x, int y) {
        const QRgb under = ScreenAt(200 + x, 105 + y);
        // The blue channel gives the darkening on a 0 to 255 scale. Under 200 and shown 125 gives
        // 255 - 159 = 96.
        return 255 - 255 * qBlue(shown.pixel(x, y)) / qBlue(under);
    };
    EXPECT_NEAR(darkening(0, 30), 96, 3);
    EXPECT_LT(darkening(4, 30), darkening(0, 30));
    EXPECT_GT(darkening(4, 30), 0);
    // Row 0 is the band's top end, which is lighter than its middle.
    EXPECT_LT(darkening(0, 0), darkening(0, 30));
    EXPECT_TRUE(Near(shown.pixel(2, 30) | 0xFF000000, Darkened(ScreenAt(202, 135), darkening(2, 30))));

    // Moving by 50 and 20 shifts both bands by the same amount, and their sizes stay as they were.
    SetWindowPos(w, nullptr, 150, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(geometries(), (std::vector<QRect>{QRect(250, 125, 5, 60), QRect(155, 180, 95, 5)}));
    ShowWindow(w, SW_HIDE);
    EXPECT_TRUE(DropShadows().empty());
    ShowWindow(w, SW_SHOWNA);
    EXPECT_EQ(DropShadows().size(), 2u);
    DestroyWindow(w);
    // Destroying the window removes its bands, not only hides them.
    EXPECT_TRUE(DropShadows().empty());
}

}  // namespace
}  // namespace ovrel::ui::test
