#include "toolbars/MessageQueue.h"

#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

namespace ovrel::toolbars {

using namespace ovrel::ui;

void DispatchPendingPaintMessages()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE) != FALSE) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        DispatchMessage(&msg);
    }
}

void RemovePendingMessages(UINT first, UINT last)
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, first, last, PM_REMOVE) != FALSE) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (msg.message == WM_PAINT)
            return;  // a paint stays queued until its window is painted; asking again would find it again
    }
}

}  // namespace ovrel::toolbars
