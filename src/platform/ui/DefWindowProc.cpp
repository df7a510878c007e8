// The default window procedure: the emulated non-client area (size, hit test, paint, standard scroll bars),
// cursors, key-menu synthesis, closing, text, printing, and the hand-back of native controls' Qt events.

#include "platform/ui/Window.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/SysTables.h"
#include "platform/ui/Window_p.h"

#include <QGuiApplication>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <optional>

namespace ovrel::ui {
namespace {

// True unless the window is message-only or IsFramedTopLevel accepts it; hit testing, non-client
// painting and printing treat only these windows as having a frame of the layer's own.
bool HasEmulatedFrame(const Window* w) { return !w->MessageOnly && !IsFramedTopLevel(w); }

// A native control draws the frame its styles ask for, and its own scroll bars; only a window procedure
// that answers WM_NCCALCSIZE gives it a frame of ours.
bool HasStyleFrame(const Window* w) { return HasEmulatedFrame(w) && !w->Native; }

// Frame thickness on each side, outside the scroll bars.
RECT FrameInsets(const Window* w)
{
    // The insets stay all zero for a window without a style frame, so size calculation and
    // painting then leave the whole window to the client.
    RECT in{};
    if (!HasStyleFrame(w))
        return in;
    // Each style adds its band and the bands stack. For example, WS_THICKFRAME with a size-frame
    // metric of 4, plus WS_BORDER and WS_EX_CLIENTEDGE, gives 4 + 1 + 2 = 7 on every side; a
    // negative metric counts as 0.
    int t = 0;
    if ((w->Style & WS_THICKFRAME) != 0)
        t += std::max(0, GetSystemMetrics(SM_CXSIZEFRAME));
    if ((w->Style & WS_BORDER) != 0)
        t += 1;
    if ((w->ExStyle & WS_EX_CLIENTEDGE) != 0)
        t += 2;
    if ((w->ExStyle & WS_EX_STATICEDGE) != 0)
        t += 1;
    return RECT{t, t, t, t};
}

int BarSize(int metric)
{
    // A zero or negative metric falls back to 16 pixels, so a visible bar always takes room.
    const int size = GetSystemMetrics(metric);
    return size > 0 ? size : 16;
}

LRESULT DefaultCalcSize(Window* w, WPARAM wParam, LPARAM lParam)
{
    // With a nonzero wParam, lParam is an NCCALCSIZE_PARAMS and only its first rectangle is
    // narrowed; otherwise lParam is a bare RECT. Either way the answer is 0.
    RECT* rect = wParam != 0 ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
    if (rect == nullptr || !HasStyleFrame(w))
        return 0;
    const RECT in = FrameInsets(w);
    rect->left += in.left;
    rect->top += in.top;
    rect->right -= in.right;
    rect->bottom -= in.bottom;
    // The bars sit inside the frame, on the right and at the bottom, so they are taken from the
    // client after the insets.
    if (w->VertBar.Visible)
        rect->right -= BarSize(SM_CXVSCROLL);
    if (w->HorzBar.Visible)
        rect->bottom -= BarSize(SM_CYHSCROLL);
    // Keeps the client from turning inside out. For example, a 10-pixel-wide window with 7-pixel
    // insets gets left 7 and right 3, and right is raised to 7, leaving a client 0 wide.
    rect->right = std::max(rect->right, rect->left);
    rect->bottom = std::max(rect->bottom, rect->top);
    return 0;
}

// Half-open: the right and bottom edges are outside, matching how the rectangles are built from
// widths.
bool InRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Opposite edges and opposite corners share a cursor; any code that is not a sizing edge or corner
// gets the arrow.
int SizingCursor(LRESULT hit)
{
    switch (hit) {
    case HTLEFT:
    case HTRIGHT: return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return IDC_SIZENESW;
    default: return IDC_ARROW;
    }
}

LRESULT DefaultHitTest(Window* w, LPARAM lParam)
{
    // lParam holds screen coordinates; they are moved into window coordinates before any test.
    const POINT origin = WindowOriginOnScreen(w);
    const POINT p{GET_X_LPARAM(lParam) - origin.x, GET_Y_LPARAM(lParam) - origin.y};
    if (!InRect(RECT{0, 0, w->Width(), w->Height()}, p))
        return HTNOWHERE;
    // A window without an emulated frame is all client, so it is never sized or scrolled from
    // here.
    if (!HasEmulatedFrame(w) || InRect(w->Client, p))
        return HTCLIENT;
    if (InRect(ScrollBarRect(w, SB_VERT), p))
        return HTVSCROLL;
    if (InRect(ScrollBarRect(w, SB_HORZ), p))
        return HTHSCROLL;
    if ((w->Style & WS_THICKFRAME) != 0) {
        // The band is at least 1 pixel wide even when the metric is zero, so a thick frame can
        // always be grabbed.
        const int frame = std::max(1, GetSystemMetrics(SM_CXSIZEFRAME));
        // A corner reaches along each edge by the band plus the small caption height. For example,
        // with a band of 4 and a caption of 17 the corner is 21, so a point at x 2, y 15 is on the
        // left band and near the top and gives HTTOPLEFT.
        const int corner = frame + std::max(0, GetSystemMetrics(SM_CYSMCAPTION));
        const bool left = p.x < frame;
        const bool right = p.x >= w->Width() - frame;
        const bool top = p.y < frame;
        const bool bottom = p.y >= w->Height() - frame;
        const bool nearLeft = p.x < corner;
        const bool nearRight = p.x >= w->Width() - corner;
        const bool nearTop = p.y < corner;
        const bool nearBottom = p.y >= w->Height() - corner;
        if ((top && nearLeft) || (left && nearTop))
            return HTTOPLEFT;
        if ((top && nearRight) || (right && nearTop))
            return HTTOPRIGHT;
        if ((bottom && nearLeft) || (left && nearBottom))
            return HTBOTTOMLEFT;
        if ((bottom && nearRight) || (right && nearBottom))
            return HTBOTTOMRIGHT;
        if (left)
            return HTLEFT;
        if (right)
            return HTRIGHT;
        if (top)
            return HTTOP;
        if (bottom)
            return HTBOTTOM;
    }
    // Any other non-client point, such as a plain border or a thick frame's inner edge, is border
    // that neither sizes nor scrolls.
    return HTBORDER;
}

// Where the thumb lies along a bar of the given length (arrow boxes excluded); {start, size}.
std::pair<int, int> ThumbSpan(const ScrollBarState& bar, int length, int arrow)
{
    // The track is what remains between the two arrow boxes; the range is inclusive and is widened
    // to 64 bits, so nMax - nMin + 1 cannot overflow.
    const int track = std::max(0, length - 2 * arrow);
    const long long range = static_cast<long long>(bar.Info.nMax) - bar.Info.nMin + 1;
    // An empty range or no track gives a zero-size thumb, which painting skips and clicks treat as
    // absent.
    if (range <= 0 || track <= 0)
        return {arrow, 0};
    // With no page size the thumb is square (arrow long); otherwise its share of the track is page
    // over range, capped at the whole track.
    int thumb =
        bar.Info.nPage == 0
            ? arrow
            : static_cast<int>(std::min<long long>(track, track * static_cast<long long>(bar.Info.nPage) / range));
    // At least 8 pixels, or the whole track when that is shorter, so the thumb stays visible on a
    // large range.
    thumb = std::clamp(thumb, std::min(8, track), track);
    // The positions the thumb travels over are the range less one page. For example, min 0, max
    // 99, page 10, length 200 and arrow 16 give track 168, thumb 16 and span 90; position 45 gives
    // offset 152 * 45 / 90 = 76, so the thumb starts at 92.
    const long long span = range - std::max<long long>(bar.Info.nPage, 1);
    const long long offset =
        span > 0 ? (track - thumb) * static_cast<long long>(bar.Info.nPos - bar.Info.nMin) / span : 0;
    return {arrow + static_cast<int>(std::clamp<long long>(offset, 0, track - thumb)), thumb};
}

void PaintScrollBar(HDC dc, const Window* w, int which)
{
    const RECT r = ScrollBarRect(w, which);
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    const ScrollBarState& bar = which == SB_VERT ? w->VertBar : w->HorzBar;
    const bool vertical = which == SB_VERT;
    const int thickness = vertical ? r.right - r.left : r.bottom - r.top;
    const int length = vertical ? r.bottom - r.top : r.right - r.left;
    // An arrow is at most half the bar's length, so the two arrow boxes never overlap on a short
    // bar.
    const int arrow = std::min(thickness, length / 2);
    FillRect(dc, &r, GetSysColorBrush(COLOR_SCROLLBAR));
    const UINT inactive = bar.Enabled ? 0 : DFCS_INACTIVE;
    RECT first = vertical ? RECT{r.left, r.top, r.right, r.top + arrow} : RECT{r.left, r.top, r.left + arrow, r.bottom};
    RECT second =
        vertical ? RECT{r.left, r.bottom - arrow, r.right, r.bottom} : RECT{r.right - arrow, r.top, r.right, r.bottom};
    DrawFrameControl(dc, &first, DFC_SCROLL, (vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | inactive);
    DrawFrameControl(dc, &second, DFC_SCROLL, (vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | inactive);
    // A disabled bar shows greyed arrows and no thumb.
    if (!bar.Enabled)
        return;
    const auto [start, size] = ThumbSpan(bar, length, arrow);
    if (size <= 0)
        return;
    RECT thumb = vertical ? RECT{r.left, r.top + start, r.right, r.top + start + size}
                          : RECT{r.left + start, r.top, r.left + start + size, r.bottom};
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

void DefaultNcPaint(Window* w)
{
    // A native control whose client covers the whole window has no frame to paint.
    const bool noFrame = w->Native && w->Client == RECT{0, 0, w->Width(), w->Height()};
    if (!HasEmulatedFrame(w) || noFrame)
        return;
    const WindowDC windowDC(w);
    HDC dc = windowDC.Get();
    if (dc == nullptr)
        return;
    RECT r{0, 0, w->Width(), w->Height()};
    // The clip excludes the client, and the SavedDC puts the clip back before the DC is released.
    if (w->Native) {
        // A frame given to a control is plain until its window procedure paints one.
        const SavedDC saved(dc);
        ExcludeClipRect(dc, w->Client.left, w->Client.top, w->Client.right, w->Client.bottom);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    // The thick frame is filled as four bands, with a raised edge on the outer outline. Then r
    // moves inward so the border and edges below are drawn inside it, in the same order
    // FrameInsets adds them.
    if ((w->Style & WS_THICKFRAME) != 0) {
        const int frame = std::max(0, GetSystemMetrics(SM_CXSIZEFRAME));
        const RECT bands[] = {
            RECT{r.left, r.top, r.right, r.top + frame}, RECT{r.left, r.bottom - frame, r.right, r.bottom},
            RECT{r.left, r.top, r.left + frame, r.bottom}, RECT{r.right - frame, r.top, r.right, r.bottom}};
        for (const RECT& band : bands)
            FillRect(dc, &band, GetSysColorBrush(COLOR_BTNFACE));
        RECT outer = r;
        DrawEdge(dc, &outer, EDGE_RAISED, BF_RECT);
        r = RECT{r.left + frame, r.top + frame, r.right - frame, r.bottom - frame};
    }
    if ((w->Style & WS_BORDER) != 0) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    // BF_ADJUST shrinks r by the edge drawn, so a static edge after it lands further in.
    if ((w->ExStyle & WS_EX_CLIENTEDGE) != 0) {
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    }
    if ((w->ExStyle & WS_EX_STATICEDGE) != 0) {
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    }
    PaintScrollBar(dc, w, SB_VERT);
    PaintScrollBar(dc, w, SB_HORZ);
    // With both bars showing, the square where they meet belongs to neither and is filled here.
    if (w->VertBar.Visible && w->HorzBar.Visible) {
        const RECT v = ScrollBarRect(w, SB_VERT);
        const RECT h = ScrollBarRect(w, SB_HORZ);
        const RECT box{v.left, h.top, v.right, h.bottom};
        FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    }
}

// A press on a standard bar: arrows scroll a line, the track a page. The thumb is not dragged.
void ScrollBarClick(Window* w, int which, LPARAM screenPoint)
{
    const RECT r = ScrollBarRect(w, which);
    const ScrollBarState& bar = which == SB_VERT ? w->VertBar : w->HorzBar;
    if (!bar.Enabled || r.right <= r.left)
        return;
    const POINT origin = WindowOriginOnScreen(w);
    const bool vertical = which == SB_VERT;
    // The press position, measured along the bar from its start, in window coordinates.
    const int along =
        vertical ? GET_Y_LPARAM(screenPoint) - origin.y - r.top : GET_X_LPARAM(screenPoint) - origin.x - r.left;
    const int length = vertical ? r.bottom - r.top : r.right - r.left;
    const int thickness = vertical ? r.right - r.left : r.bottom - r.top;
    const int arrow = std::min(thickness, length / 2);
    const auto [start, size] = ThumbSpan(bar, length, arrow);
    // A press on the thumb itself sends nothing, since the thumb is not dragged.
    WORD code;
    if (along < arrow)
        code = SB_LINEUP;
    else if (along >= length - arrow)
        code = SB_LINEDOWN;
    else if (along < start)
        code = SB_PAGEUP;
    else if (along >= start + size)
        code = SB_PAGEDOWN;
    else
        return;
    const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    SendMessage(w, message, MAKEWPARAM(code, 0), 0);
    // The first scroll message may destroy the window, so the end of the scroll is sent only while
    // it still exists.
    if (ToWindow(w) != nullptr)
        SendMessage(w, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

LRESULT DefaultSetCursor(Window* w, WPARAM wParam, LPARAM lParam)
{
    // A child lets its parent set the cursor first; a nonzero answer from the parent means the
    // cursor is already set.
    if ((w->Style & WS_CHILD) != 0 && w->Parent != nullptr && SendMessage(w->Parent, WM_SETCURSOR, wParam, lParam) != 0)
        return TRUE;
    // The hit code is read as a signed short so that negative codes stay negative and fall to the
    // default cursor.
    const auto hit = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
    if (hit == HTCLIENT) {
        // wParam names the window under the pointer; its class cursor wins, else the arrow.
        Window* target = ToWindow(reinterpret_cast<HWND>(wParam));
        if (target == nullptr)
            target = w;
        SetCursor(target->ClassCursor != nullptr ? target->ClassCursor : LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    }
    SetCursor(LoadCursor(nullptr, SizingCursor(hit)));
    return TRUE;
}

// The client as it shows: a native control as it paints itself with the window's layer over it, any other
// window as it last painted its backing image.
void PrintClient(Window* w, HDC dc)
{
    const RECT client = w->ClientSize();
    if (dc == nullptr || w->MessageOnly || client.right <= 0 || client.bottom <= 0)
        return;
    // The control's grab is drawn first and the client part of the backing image is drawn over it.
    if (w->Control != nullptr)
        StretchImage(dc, client, w->Control->grab().toImage());
    if (!w->Image.isNull())
        StretchImage(dc, client, w->Image.copy(QtFromRect(w->Client)));
}

void DefaultPrint(Window* w, HDC dc, LPARAM flags)
{
    // PRF_CHECKVISIBLE skips a hidden window and its children altogether.
    if ((flags & PRF_CHECKVISIBLE) != 0 && IsWindowVisible(w) == FALSE)
        return;
    if ((flags & PRF_NONCLIENT) != 0 && !w->MessageOnly) {
        // A pending frame repaint is done first so the backing image holds the current frame
        // before it is copied.
        if (w->FrameInvalid) {
            w->FrameInvalid = false;
            SendMessage(w, WM_NCPAINT, 1, 0);
        }
        // The frame is already in the backing image.
        const SavedDC saved(dc);
        ExcludeClipRect(dc, w->Client.left, w->Client.top, w->Client.right, w->Client.bottom);
        StretchImage(dc, RECT{0, 0, w->Width(), w->Height()}, w->Image);
    }
    const bool withFrame = (flags & PRF_NONCLIENT) != 0;
    // The second saved state makes the viewport shift and the client clip last only for this
    // window's own client and children.
    const SavedDC saved(dc);
    // When the frame was printed, the client starts at its offset in the window, so the origin
    // moves there.
    if (withFrame)
        OffsetViewportOrgEx(dc, w->Client.left, w->Client.top, nullptr);
    const RECT client = w->ClientSize();
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    if ((flags & PRF_ERASEBKGND) != 0)
        SendMessage(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    // The erase handler may destroy the window, so client printing and children are asked for only
    // while it exists.
    if ((flags & PRF_CLIENT) != 0 && ToWindow(w) != nullptr)
        SendMessage(w, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), flags);
    if ((flags & PRF_CHILDREN) != 0 && ToWindow(w) != nullptr) {
        // A copy, because printing a child can add or remove children of this window.
        const std::vector<Window*> children = w->Children;
        for (auto it = children.rbegin(); it != children.rend(); ++it) {  // bottom of the z-order first
            Window* child = *it;
            if (child->Destroyed || (child->Style & WS_VISIBLE) == 0)
                continue;
            // Each child's origin shift is undone before the next child. Children always print
            // with their frame and never with PRF_OWNED.
            const SavedDC childSaved(dc);
            OffsetViewportOrgEx(dc, child->Bounds.left, child->Bounds.top, nullptr);
            SendMessage(child, WM_PRINT, reinterpret_cast<WPARAM>(dc), (flags & ~PRF_OWNED) | PRF_NONCLIENT);
        }
    }
}

// Which window edges a sizing code drags; each corner moves two edges, each side one.
bool MovesLeft(LRESULT hit) { return hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT; }
bool MovesRight(LRESULT hit) { return hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT; }
bool MovesTop(LRESULT hit) { return hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT; }
bool MovesBottom(LRESULT hit) { return hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT; }

// The window rectangle a sizing drag by delta gives: only the grabbed edges move, and a size outside the
// limits is corrected on the moving side, so the opposite edge stays where it was.
RECT TrackSizingRect(const RECT& start, LRESULT hit, POINT delta, const MINMAXINFO& limits)
{
    RECT r = start;
    const int minWidth = limits.ptMinTrackSize.x;
    // The maximum is raised to at least the minimum, so every clamp below has ordered bounds, as
    // std::clamp needs.
    const int maxWidth = std::max(minWidth, static_cast<int>(limits.ptMaxTrackSize.x));
    const int minHeight = limits.ptMinTrackSize.y;
    const int maxHeight = std::max(minHeight, static_cast<int>(limits.ptMaxTrackSize.y));
    // For example, with left 100, right 400 and minimum width 200, dragging the left edge by +150
    // would put it at 250, but it is held at 400 - 200 = 200 while the right edge stays at 400.
    if (MovesLeft(hit))
        r.left = std::clamp(start.left + delta.x, start.right - maxWidth, start.right - minWidth);
    if (MovesRight(hit))
        r.right = std::clamp(start.right + delta.x, start.left + minWidth, start.left + maxWidth);
    if (MovesTop(hit))
        r.top = std::clamp(start.top + delta.y, start.bottom - maxHeight, start.bottom - minHeight);
    if (MovesBottom(hit))
        r.bottom = std::clamp(start.bottom + delta.y, start.top + minHeight, start.top + maxHeight);
    return r;
}

// The layer's own sizing loop for a top-level window whose frame the window manager does not draw (or where
// there is no window manager): follows the pointer until the button goes up; Escape puts the window back.
// Capture stays on the window that got the press, so its loss (the application deactivating) ends the loop.
void RunSizingLoop(Window* top, Window* pressed, LRESULT hit, POINT start)
{
    // Every step is computed from the starting rectangle and the total pointer offset, not from
    // the previous step, so Escape can put back the exact start.
    const RECT startRect = top->Bounds;
    const MINMAXINFO limits = QueryTrackLimits(top);
    SetCapture(pressed);
    SetCursor(LoadCursor(nullptr, SizingCursor(hit)));
    auto place = [top](const RECT& r) {
        SetWindowPos(top, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    MSG msg;
    // The loop also ends if the top-level window is destroyed while sizing.
    while (GetCapture() == pressed && ToWindow(top) != nullptr) {
        // GetMessage returns FALSE on WM_QUIT; the quit is posted again so the outer loop still
        // sees it.
        if (GetMessage(&msg, nullptr, 0, 0) == FALSE) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop that owns the quit
            break;
        }
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
            // Mouse coordinates come in the client coordinates of the message's window and are
            // taken to the screen before the offset is found.
            POINT p = PointFromLParam(msg.lParam);
            ClientToScreen(msg.hwnd, &p);
            place(TrackSizingRect(startRect, hit, POINT{p.x - start.x, p.y - start.y}, limits));
            if (msg.message == WM_LBUTTONUP)
                break;
        } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            if (msg.wParam == VK_ESCAPE) {
                place(startRect);
                break;
            }
        } else if ((msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
                   (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)) {
            // Other keys and buttons do nothing while sizing.
        } else {
            // Messages other than input go on being dispatched, so windows keep painting and
            // timers keep running during the drag.
            DispatchMessage(&msg);
        }
    }
    // Capture is released only if the pressed window still exists and still holds it.
    if (ToWindow(pressed) != nullptr && GetCapture() == pressed)
        ReleaseCapture();
}

// A press on a sizing edge, of a resizable top-level window or of a child answering with the code (a status
// bar's grip): the top-level window is sized, by the window manager where it draws the frame.
void StartSizing(Window* w, LRESULT hit, LPARAM screenPoint)
{
    Window* top = Root(w);
    // Only a resizable top-level window that is not message-only, minimised or maximised can be
    // sized.
    if (top == nullptr || top->MessageOnly || (top->Style & WS_THICKFRAME) == 0 || top->Minimized || top->Maximized)
        return;
    // The window manager sizes the window only when it draws the frame, the widget has a native
    // window and the platform is not offscreen.
    if (IsFramedTopLevel(top) && top->Widget != nullptr && top->Widget->windowHandle() != nullptr &&
        QGuiApplication::platformName() != QStringLiteral("offscreen")) {
        Qt::Edges edges;
        if (MovesLeft(hit))
            edges |= Qt::LeftEdge;
        if (MovesRight(hit))
            edges |= Qt::RightEdge;
        if (MovesTop(hit))
            edges |= Qt::TopEdge;
        if (MovesBottom(hit))
            edges |= Qt::BottomEdge;
        // When startSystemResize refuses, the layer's own loop sizes the window instead.
        if (top->Widget->windowHandle()->startSystemResize(edges))
            return;  // the new size comes back as a move of the window manager's
    }
    RunSizingLoop(top, w, hit, PointFromLParam(screenPoint));
}

// Each family answers the messages it knows and leaves the rest (nullopt) to the next.
using Answer = std::optional<LRESULT>;

Answer NonClientDefault(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // TRUE lets window creation go on.
    case WM_NCCREATE: return TRUE;
    case WM_NCCALCSIZE: return DefaultCalcSize(w, wParam, lParam);
    case WM_NCHITTEST: return DefaultHitTest(w, lParam);
    case WM_NCPAINT: DefaultNcPaint(w); return 0;
    case WM_NCACTIVATE: return TRUE;
    case WM_NCLBUTTONDOWN:
        // wParam carries the hit code from the press; the range from HTLEFT to HTBOTTOMRIGHT
        // covers the four sides and four corners, and other codes do nothing.
        if (wParam == static_cast<WPARAM>(HTVSCROLL))
            ScrollBarClick(w, SB_VERT, lParam);
        else if (wParam == static_cast<WPARAM>(HTHSCROLL))
            ScrollBarClick(w, SB_HORZ, lParam);
        else if (static_cast<LRESULT>(wParam) >= HTLEFT && static_cast<LRESULT>(wParam) <= HTBOTTOMRIGHT)
            StartSizing(w, static_cast<LRESULT>(wParam), lParam);
        return 0;
    default: return std::nullopt;
    }
}

Answer PaintDefault(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // The paint is begun and ended without drawing; the window paints nothing of its own.
        BeginPaint(w, &paint);
        EndPaint(w, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        // Without a class brush or a DC nothing is erased and 0 says so; 1 tells the caller the
        // client was filled.
        if (w->ClassBrush == nullptr || wParam == 0)
            return 0;
        const RECT client = w->ClientSize();
        FillRect(reinterpret_cast<HDC>(wParam), &client, w->ClassBrush);
        return 1;
    }
    case WM_PRINT: DefaultPrint(w, reinterpret_cast<HDC>(wParam), lParam); return 0;
    case WM_PRINTCLIENT: PrintClient(w, reinterpret_cast<HDC>(wParam)); return 0;
    default: return std::nullopt;
    }
}

// A child passes what it does not take itself on to its parent.
Answer ToParent(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A top-level window, or a child without a parent, gets nullopt so that each caller picks its
    // own default.
    if ((w->Style & WS_CHILD) == 0 || w->Parent == nullptr)
        return std::nullopt;
    return SendMessage(w->Parent, message, wParam, lParam);
}

Answer MouseDefault(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETCURSOR: return DefaultSetCursor(w, wParam, lParam);
    case WM_MOUSEACTIVATE: {
        const Answer answer = ToParent(w, message, wParam, lParam);
        // The parent's nonzero answer stands; otherwise the window is activated.
        return answer.value_or(0) != 0 ? *answer : MA_ACTIVATE;
    }
    case WM_MOUSEWHEEL:
    // A top-level window, with no parent to pass to, answers 0.
    case WM_CONTEXTMENU: return ToParent(w, message, wParam, lParam).value_or(0);
    case WM_RBUTTONUP: {
        // A right-button release becomes a context menu request at the pointer, in screen
        // coordinates.
        POINT p = PointFromLParam(lParam);
        ClientToScreen(w, &p);
        SendMessage(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w), MAKELPARAM(p.x, p.y));
        return 0;
    }
    case WM_CANCELMODE:
        // Only the window holding capture releases it.
        if (System().Capture == w)
            ReleaseCapture();
        return 0;
    default: return std::nullopt;
    }
}

// The keyboard's ways to the context menu, the menu bar and closing.
Answer KeyDefault(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowSystem& s = System();
    switch (message) {
    case WM_KEYUP:
        // The Apps key asks for a context menu at (-1, -1), the position used for a request from
        // the keyboard.
        if (wParam == VK_APPS)
            SendMessage(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w), MAKELPARAM(-1, -1));
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && AltWasDown(lParam))
            SendMessage(Root(w), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSKEYUP:
        // AltAlone is cleared here so that one lone Alt press opens the key menu only once.
        if (wParam == VK_MENU && s.AltAlone) {
            s.AltAlone = false;
            SendMessage(Root(w), WM_SYSCOMMAND, SC_KEYMENU, 0);
        } else if (wParam == VK_F10) {
            // Shift+F10 asks for a context menu; F10 alone goes to the menu bar.
            if ((GetKeyState(VK_SHIFT) & 0x8000) != 0)
                SendMessage(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w), MAKELPARAM(-1, -1));
            else
                SendMessage(Root(w), WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSCHAR:
        // Alt+Space and Alt+'-' would open system menus, which this program does not have.
        if (AltWasDown(lParam) && wParam >= 0x20 && wParam != ' ' && wParam != '-')
            SendMessage(Root(w), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        return 0;
    default: return std::nullopt;
    }
}

// The window's state: system commands, closing, activation, text, moves and sizes, keyboard cues.
Answer WindowDefault(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SYSCOMMAND:
        // SC_COMMANDMASK drops the low bits that system commands may carry.
        switch (wParam & SC_COMMANDMASK) {
        case SC_CLOSE: SendMessage(w, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(w, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(w, SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: ShowWindow(w, SW_RESTORE); break;
        default: break;  // SC_KEYMENU: no system menu to open
        }
        return 0;
    case WM_CLOSE: DestroyWindow(w); return 0;
    case WM_ACTIVATE: {
        Window* focus = System().Focus;
        // On activation that is not minimised (high word 0), the window takes the focus unless the
        // focus already lies inside it.
        if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0 && (focus == nullptr || Root(focus) != w))
            SetFocus(w);
        return 0;
    }
    case WM_SETTEXT:
        // A null text clears the title; only a top-level widget shows the title.
        w->Text = lParam != 0 ? std::string(reinterpret_cast<const char*>(lParam)) : std::string();
        if (w->Widget != nullptr && w->IsTopLevel())
            w->Widget->setWindowTitle(QString::fromStdString(w->Text));
        return TRUE;
    case WM_GETTEXT: {
        if (wParam == 0 || lParam == 0)
            return 0;
        // wParam is the buffer size including the terminator. For example, with text "Hello" and a
        // buffer of 4, "Hel" is copied and 3 is returned.
        const std::size_t count = std::min<std::size_t>(wParam - 1, w->Text.size());
        std::memcpy(reinterpret_cast<char*>(lParam), w->Text.data(), count);
        reinterpret_cast<char*>(lParam)[count] = '\0';
        return static_cast<LRESULT>(count);
    }
    // The length leaves out the terminator.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->Text.size());
    case WM_WINDOWPOSCHANGING: {
        // A resizable top-level window keeps to the sizes WM_GETMINMAXINFO allows.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if (pos != nullptr && (pos->flags & SWP_NOSIZE) == 0 && w->IsTopLevel() && (w->Style & WS_THICKFRAME) != 0) {
            const MINMAXINFO limits = QueryTrackLimits(w);
            // The WM_GETMINMAXINFO handler may destroy the window, so nothing more is done to a
            // window that is gone.
            if (ToWindow(w) == nullptr)
                return 0;
            pos->cx = std::clamp<int>(pos->cx, limits.ptMinTrackSize.x,
                                      std::max(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x));
            pos->cy = std::clamp<int>(pos->cy, limits.ptMinTrackSize.y,
                                      std::max(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y));
        }
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (pos == nullptr)
            return 0;
        if ((pos->flags & SWP_NOMOVE) == 0)
            SendMessage(w, WM_MOVE, 0, MAKELPARAM(w->Bounds.left + w->Client.left, w->Bounds.top + w->Client.top));
        // WM_SIZE follows a size or state change, and only if the window survived WM_MOVE.
        if (((pos->flags & SWP_NOSIZE) == 0 || (pos->flags & SWP_STATECHANGED) != 0) && ToWindow(w) != nullptr) {
            const WPARAM kind = w->Minimized ? SIZE_MINIMIZED : w->Maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
            // A minimised window shows no client area, whatever its bounds still say.
            const RECT c = w->Minimized ? RECT{} : w->ClientSize();
            SendMessage(w, WM_SIZE, kind, MAKELPARAM(c.right, c.bottom));
        }
        return 0;
    }
    case WM_QUERYUISTATE:
    case WM_CHANGEUISTATE:
    case WM_UPDATEUISTATE: return 0;  // keyboard cues are always shown
    default: return std::nullopt;
    }
}

}  // namespace

MINMAXINFO QueryTrackLimits(Window* w)
{
    MINMAXINFO info;
    // Defaults before the window has its say: a maximised window is the primary screen plus one
    // frame on every side, placed at minus one frame.
    const int frameX = GetSystemMetrics(SM_CXSIZEFRAME);
    const int frameY = GetSystemMetrics(SM_CYSIZEFRAME);
    const RECT screen = CurrentScreenFacts().Primary;
    info.ptMaxSize = POINT{screen.right - screen.left + 2 * frameX, screen.bottom - screen.top + 2 * frameY};
    info.ptMaxPosition = POINT{-frameX, -frameY};
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    // The window may change any field; negative minimums are raised to 0 afterwards, and callers
    // raise the maximums to at least the minimums.
    SendMessage(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    info.ptMinTrackSize.x = std::max<LONG>(0, info.ptMinTrackSize.x);
    info.ptMinTrackSize.y = std::max<LONG>(0, info.ptMinTrackSize.y);
    return info;
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = ToWindow(window);
    // An unknown handle gets 0, with nothing done.
    if (w == nullptr)
        return 0;
    // Mouse, keyboard and non-client mouse messages count as input.
    const bool input = (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
                       (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
                       (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
    // A native control's input is answered by handing its original Qt event back. Alt key messages
    // and right-button releases still go on through the families, so key menus and context menus
    // keep working for controls.
    if (w->Native && input && DeliverOriginalEvent(window, message) && message != WM_SYSKEYDOWN &&
        message != WM_SYSKEYUP && message != WM_RBUTTONUP)
        return 0;
    // The families are asked in order and the first that answers gives the result, so a message
    // handled by two families is settled by the earlier one.
    for (const auto family : {NonClientDefault, PaintDefault, MouseDefault, KeyDefault, WindowDefault})
        if (const Answer answer = family(w, message, wParam, lParam))
            return *answer;
    // A message no family knows is answered with 0.
    return 0;
}

}  // namespace ovrel::ui
