// Paints dispatched ahead of the queue and messages removed from it, a quit message kept.
#include "toolbars/MessageQueue.h"

#include "ToolbarsTestSupport.h"

#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace ovrel::toolbars {
namespace {

using namespace ovrel::ui;
using testing::WindowFixture;

class QueueHelpers : public WindowFixture {
protected:
    std::vector<UINT> Seen;  // outlives the windows, whose procedures write here
};

TEST_F(QueueHelpers, PendingPaintsAreDispatchedAndNothingElse)
{
    HWND window = Create(WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50}, nullptr,
                         [this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                             Seen.push_back(m);
                             return DefWindowProc(w, m, wp, lp);
                         });
    // Pumping first handles the creation and first paint messages; clearing Seen afterwards leaves
    // only what the steps below cause.
    Pump();
    Seen.clear();
    InvalidateRect(window, nullptr, FALSE);
    // The posted WM_USER waits in the queue beside the pending paint; the checks below require the
    // helper to handle the paint and leave this message queued.
    PostMessage(window, WM_USER, 0, 0);
    DispatchPendingPaintMessages();
    EXPECT_NE(std::find(Seen.begin(), Seen.end(), WM_PAINT), Seen.end());
    EXPECT_EQ(std::find(Seen.begin(), Seen.end(), WM_USER), Seen.end());
    MSG msg;
    EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE));
    // The paint was handled, so no WM_PAINT is pending any more, while WM_USER is still waiting.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(QueueHelpers, RemovingMessagesPutsAQuitBackAndStopsThere)
{
    HWND window = Create(WS_POPUP, RECT{0, 0, 50, 50}, nullptr, DefWindowProc);
    PostMessage(window, WM_CHAR, 'a', 0);
    PostMessage(window, WM_USER, 0, 0);
    // Only the key range is removed: WM_CHAR falls inside it and goes, while WM_USER lies outside
    // it and stays.
    RemovePendingMessages(WM_KEYFIRST, WM_KEYLAST);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE));

    PostMessage(window, WM_CHAR, 'b', 0);
    PostQuitMessage(7);
    // The quit message lies in the range being removed, yet it must survive with its exit code 7
    // while the WM_CHAR posted before it is gone.
    RemovePendingMessages(WM_QUIT, WM_KEYLAST);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_CHAR, WM_CHAR, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

}  // namespace
}  // namespace ovrel::toolbars
