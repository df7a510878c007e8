/*
 * Paints windows into device contexts other than their own. EmulatePrintMessage answers WM_PRINT
 * step by step: it draws the frame through the caller's painter, then sends WM_ERASEBKGND and
 * WM_PRINTCLIENT for background and client, then sends WM_PRINT to each visible child and owned
 * window. For each recipient a TPrintPlacement shifts the origin and clip, so that it paints at
 * its own 0,0. Each DC change is scoped by SavedDC and restored when its scope ends.
 */
#include "toolbars/PrintEmulation.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

#include <vector>

namespace ovrel::toolbars {

using namespace ovrel::toolkit;
using namespace ovrel::ui;

namespace {

// Moves the DC's origin to offset (device units) and clips to size, for the duration of the scope.
class TPrintPlacement {
public:
    // FSaved is built before the body runs, so the offset and clip below are undone when the
    // placement leaves scope.
    TPrintPlacement(HDC dc, POINT offset, SIZE size) : FSaved(dc)
    {
        OffsetViewportOrgEx(dc, offset.x, offset.y, nullptr);
        IntersectClipRect(dc, 0, 0, size.cx, size.cy);
    }

private:
    SavedDC FSaved;
};

void PrintWindowAt(HWND window, HDC dc, POINT offset, LPARAM flags)
{
    TRect bounds;
    GetWindowRect(window, &bounds);
    TPrintPlacement placed(dc, offset, SIZE{bounds.right - bounds.left, bounds.bottom - bounds.top});
    SendMessage(window, WM_PRINT, reinterpret_cast<WPARAM>(dc), flags);
}

}  // namespace

void ClipToNonClientUpdateRegion(HWND window, HDC dc, HRGN region)
{
    if (region == nullptr || region == reinterpret_cast<HRGN>(1))
        return;
    TRect bounds;
    GetWindowRect(window, &bounds);
    // If the region cannot be selected, the whole window rectangle is used instead; both are in
    // screen coordinates.
    if (SelectClipRgn(dc, region) == ERROR) {
        const OwnedObject whole(CreateRectRgnIndirect(&bounds));
        SelectClipRgn(dc, whole.Get());
    }
    // Moves the clip to window coordinates: for a window at (100, 50), screen point (100, 50)
    // becomes (0, 0).
    OffsetClipRgn(dc, -bounds.left, -bounds.top);
}

void EmulatePrintMessage(HWND window, TMessage& message, const TNCPaintProc& ncPaint)
{
    // Set first, so the message also reports success when an invisible window is skipped.
    message.Result = 1;
    const LPARAM flags = message.LParam;
    if ((flags & PRF_CHECKVISIBLE) != 0 && IsWindowVisible(window) == FALSE)
        return;
    auto* dc = reinterpret_cast<HDC>(message.WParam);
    const SavedDC saved(dc);
    if ((flags & PRF_NONCLIENT) != 0 && ncPaint)
        ncPaint(window, dc);
    TRect bounds;
    GetWindowRect(window, &bounds);
    POINT client{0, 0};
    ClientToScreen(window, &client);
    // Example: a window at (100, 50) with its client area at (103, 53) gives an offset of (3, 3).
    const POINT clientOffset{client.x - bounds.left, client.y - bounds.top};
    TRect clientRect;
    GetClientRect(window, &clientRect);
    const SIZE clientSize{clientRect.right, clientRect.bottom};
    if ((flags & PRF_CLIENT) != 0) {
        if ((flags & PRF_ERASEBKGND) != 0) {
            TPrintPlacement placed(dc, clientOffset, clientSize);
            SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        }
        TPrintPlacement placed(dc, clientOffset, clientSize);
        SendMessage(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), flags);
    }
    // From here the origin is the client's top-left, which is what the offsets of children and
    // owned windows are measured from.
    OffsetViewportOrgEx(dc, clientOffset.x, clientOffset.y, nullptr);
    // Relative to the client area; the bottom of the z-order first, so that what lies on top is printed last.
    const auto printAll = [&](const std::vector<HWND>& windows, LPARAM printFlags) {
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            if (IsWindow(*it) == FALSE || IsWindowVisible(*it) == FALSE)
                continue;
            TRect r;
            GetWindowRect(*it, &r);
            PrintWindowAt(*it, dc, POINT{r.left - client.x, r.top - client.y}, printFlags);
        }
    };
    if ((flags & PRF_CHILDREN) != 0)
        printAll(GetChildWindows(window), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
    if ((flags & PRF_OWNED) != 0)
        printAll(GetOwnedWindows(window), flags);
}

void PaintThroughBuffer(HWND window, const RECT& client, const std::function<void(HDC dc)>& paint)
{
    {
        const ClientDC windowDC(window);
        const BufferDC buffer(windowDC.Get(), client.right, client.bottom);
        paint(buffer.Get());
        BitBlt(windowDC.Get(), 0, 0, client.right, client.bottom, buffer.Get(), 0, 0, SRCCOPY);
    }
    ValidateRect(window, nullptr);
}

void PaintForPrintClient(TWinControl* control, TMessage& message)
{
    const SavedDC saved(reinterpret_cast<HDC>(message.WParam));
    control->Perform(WM_PAINT, message.WParam, 0);
}

}  // namespace ovrel::toolbars
