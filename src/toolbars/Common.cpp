/*
 * Shared platform helpers for the toolbar code. They cover version checks, system settings read
 * through SystemParametersInfo with registry fallbacks, monitor rectangles, caption text helpers,
 * rotated caption drawing with an accelerator underline, inverted drag frames, draining of queued
 * messages, WM_PRINT emulation, and a desktop DC held under a window-update lock. DrawVerticalText
 * splits the caption with SplitCaption, trims it to fit with an ellipsis, and draws through a
 * TVerticalTextPainter. DrawInvertFrame builds frame regions with FrameRegion and inverts them
 * through InvertClip inside a saved DC state. EmulatePrintMessage places each window with
 * TPrintPlacement before sending it the print message.
 */
#include "toolbars/Common.h"

#include "platform/ui/Messages.h"
#include "platform/ui/RegistryValues.h"
#include "platform/ui/SysTables.h"
#include "toolkit/SysUtils.h"

#include <array>
#include <cstdint>
#include <optional>

namespace ovrel::toolbars {

using namespace ovrel::toolkit;
using namespace ovrel::ui;

namespace {

// GetVersion: the major version in the low byte, the minor in the next, and the top bit set outside the NT
// family.
int MajorVersion() { return static_cast<int>(GetVersion() & 0xFF); }
int MinorVersion() { return static_cast<int>((GetVersion() >> 8) & 0xFF); }
bool NtPlatform() { return (GetVersion() & 0x80000000u) == 0; }

// A BOOL system parameter: none when the platform cannot answer it.
std::optional<bool> BoolParameter(UINT action)
{
    // SystemParametersInfo returns FALSE when it cannot answer the action. Callers choose the
    // default for that case through value_or.
    BOOL value = FALSE;
    if (SystemParametersInfo(action, 0, &value, 0) == FALSE)
        return std::nullopt;
    return value != FALSE;
}

// kSoundBufferSize is small because IsMenuSoundEnabled only needs to know whether the value is
// non-empty. A longer value comes back as MoreData and still counts as set.
constexpr std::string_view kDesktopKey = "Control Panel\\Desktop";
constexpr std::size_t kDelayBufferSize = 32;
constexpr std::size_t kSoundBufferSize = 8;

// The registry's copy of the delay: 400 when it is missing, 0 when it is there but cannot be read as a number.
int RegistryMenuShowDelay()
{
    // A read that fails for any reason other than NotFound gives 0, and so does text that is not a
    // number, such as "abc".
    const RegistryRead read = RegistryValues().ReadString(kDesktopKey, "MenuShowDelay", kDelayBufferSize);
    if (read.Status == RegistryStatus::NotFound)
        return 400;
    int value = 0;
    if (read.Status != RegistryStatus::Found || !TryStrToInt(read.Text, value))
        return 0;
    return value;
}

// The frame of r, sx wide at the sides and sy at top and bottom.
HRGN FrameRegion(const TRect& r, TSize size)
{
    // IntersectRect keeps the hole inside r. When the inflated rect is empty or inverted, the hole
    // is empty and all of r becomes the frame. For r = 0,0,100,50 and size 3,2, the hole is
    // 3,2,97,48.
    HRGN frame = CreateRectRgnIndirect(&r);
    TRect inner = r;
    InflateRect(&inner, -size.cx, -size.cy);
    TRect clipped;
    IntersectRect(&clipped, &inner, &r);
    HRGN hole = CreateRectRgnIndirect(&clipped);
    CombineRgn(frame, frame, hole, RGN_DIFF);
    DeleteObject(hole);
    return frame;
}

// Inverts the DC's clip area through brush.
void InvertClip(HDC dc, HBRUSH brush)
{
    // The brush is left selected, so callers wrap this in SaveDC/RestoreDC. PATINVERT XORs the
    // brush into the pixels, so inverting the same area twice restores it.
    SelectObject(dc, brush);
    TRect box;
    GetClipBox(dc, &box);
    PatBlt(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, PATINVERT);
}

// The characters of a caption with its '&' marks taken out, and the one that follows the last single '&'.
struct TPrefixedText {
    std::vector<std::string_view> Chars;
    int Underline = -1;  // index into Chars
};

// With noPrefix set, every '&' is an ordinary character. Otherwise "&&" yields one '&' character,
// and a single '&' is dropped and marks the index of the next character. For example, "Sa&ve"
// gives S,a,v,e with Underline 2. A '&' at the end marks nothing, and the last mark wins.
TPrefixedText SplitCaption(std::string_view caption, bool noPrefix)
{
    TPrefixedText out;
    for (std::size_t i = 0; i < caption.size();) {
        if (!noPrefix && caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out.Chars.push_back(caption.substr(i, 1));
                i += 2;
                continue;
            }
            ++i;
            if (i < caption.size())
                out.Underline = static_cast<int>(out.Chars.size());
            continue;
        }
        const std::size_t length = CharLengthAt(caption, i);
        out.Chars.push_back(caption.substr(i, length));
        i += length;
    }
    return out;
}

// Concatenates the first count characters. A count past the end is clamped by the chars.size()
// test.
std::string Joined(const std::vector<std::string_view>& chars, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count && i < chars.size(); ++i)
        out += chars[i];
    return out;
}

// Moves the DC's origin to offset (device units) and clips to size, for the duration of the scope.
class TPrintPlacement {
public:
    // SaveDC runs before the offset and the clip, so the destructor's RestoreDC undoes both. The
    // clip rect is given in the moved coordinates, so 0,0 to size is the placed window's own area.
    TPrintPlacement(HDC dc, POINT offset, SIZE size) : FDC(dc), FSaved(SaveDC(dc))
    {
        OffsetViewportOrgEx(dc, offset.x, offset.y, nullptr);
        IntersectClipRect(dc, 0, 0, size.cx, size.cy);
    }
    ~TPrintPlacement() { RestoreDC(FDC, FSaved); }
    TPrintPlacement(const TPrintPlacement&) = delete;
    TPrintPlacement& operator=(const TPrintPlacement&) = delete;

private:
    HDC FDC;
    int FSaved;
};

void PrintWindowAt(HWND window, HDC dc, POINT offset, LPARAM flags)
{
    TRect bounds;
    GetWindowRect(window, &bounds);
    // The clip is the window's full screen size, non-client part included, so the printed window
    // cannot spill past its own bounds.
    TPrintPlacement placed(dc, offset, SIZE{bounds.right - bounds.left, bounds.bottom - bounds.top});
    SendMessage(window, WM_PRINT, reinterpret_cast<WPARAM>(dc), flags);
}

}  // namespace

// ---- Platform and settings --------------------------------------------------------------------------------

bool ApplicationIsActive() { return GetActiveWindow() != nullptr; }

// Only version 5.1 or later on the NT family passes: 5.0 fails, while 5.1 and 6.0 pass.
bool IsWindowsXPOrLater()
{
    const int major = MajorVersion();
    return NtPlatform() && (major > 5 || (major == 5 && MinorVersion() >= 1));
}

int GetMenuShowDelay()
{
    // Before major version 4 the delay is taken as 400 without asking the system.
    if (MajorVersion() < 4)
        return 400;
    UINT fromSystem = 0;
    // The unsigned value is read as a signed 32-bit number, so a huge value turns negative and is
    // clamped to 0 below. The registry is used only when the system call fails.
    const int delay = SystemParametersInfo(SPI_GETMENUSHOWDELAY, 0, &fromSystem, 0) != FALSE
                          ? static_cast<int>(static_cast<std::int32_t>(fromSystem))
                          : RegistryMenuShowDelay();
    return std::max(delay, 0);
}

bool IsMenuSoundEnabled(std::string_view eventName)
{
    // Outside the NT family, and on NT 4 or earlier, menu sounds always count as enabled. Only
    // later versions look up the scheme in the registry.
    if (!NtPlatform() || MajorVersion() <= 4)
        return true;
    std::string key = "AppEvents\\Schemes\\Apps\\.Default\\";
    key += eventName;
    key += "\\.Current";
    const RegistryRead read = RegistryValues().ReadString(key, "", kSoundBufferSize);
    // The sound counts as enabled when the default value under the event's .Current key is
    // non-empty. MoreData means the value did not fit kSoundBufferSize bytes, so it is non-empty
    // too. A missing key or an empty value means no sound.
    return (read.Status == RegistryStatus::Found && !read.Text.empty()) || read.Status == RegistryStatus::MoreData;
}

// Flat menus need XP or later plus the setting. A failed query counts as off.
bool AreFlatMenusEnabled() { return IsWindowsXPOrLater() && BoolParameter(SPI_GETFLATMENU).value_or(false); }

// Before version 5, accelerators are always shown. A failed query of the keyboard-cues setting
// also counts as showing them.
bool AlwaysShowAccelerators() { return MajorVersion() < 5 || BoolParameter(SPI_GETKEYBOARDCUES).value_or(true); }

bool RequestMouseTracking(HWND window, DWORD flags)
{
    // Without TrackMouseEvent support nothing is requested and false is returned, so the caller
    // gets no leave notification.
    if (!GetCapabilities().TrackMouseEvent)
        return false;
    TRACKMOUSEEVENT track;
    track.dwFlags = flags;
    track.hwndTrack = window;
    track.dwHoverTime = 0;
    return TrackMouseEvent(&track) != FALSE;
}

// Returns true from version 4.10 upward: 4.0 and 4.9 fail, while 4.10 and 5.0 pass.
bool NonClientLeaveSupported()
{
    const int major = MajorVersion();
    return major > 4 || (major == 4 && MinorVersion() > 9);
}

// ---- Monitors ---------------------------------------------------------------------------------------------

TRect GetPrimaryScreenRect(bool workArea)
{
    TRect r;
    // The work area comes from SPI_GETWORKAREA. If workArea is false, or the query fails, the
    // whole primary screen from the system metrics is used.
    if (workArea && SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0) != FALSE)
        return r;
    return TRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

bool UsingMultipleMonitors()
{
    // A monitor count of 0 or 1 both mean a single monitor.
    const int count = GetSystemMetrics(SM_CMONITORS);
    return count != 0 && count != 1;
}

namespace {

TRect MonitorRect(HMONITOR monitor, bool workArea)
{
    MONITORINFO info;
    // A null monitor or a failed GetMonitorInfo falls back to the primary screen.
    if (monitor == nullptr || GetMonitorInfo(monitor, &info) == FALSE)
        return GetPrimaryScreenRect(workArea);
    return workArea ? info.rcWork : info.rcMonitor;
}

// The monitor functions are used only when there is more than one monitor and the capability is
// present. Otherwise every lookup maps to the primary screen.
bool MonitorApiUsable() { return UsingMultipleMonitors() && GetCapabilities().MonitorApi; }

}  // namespace

TRect GetRectOfMonitorContainingRect(const TRect& rect, bool workArea)
{
    if (!MonitorApiUsable())
        return GetPrimaryScreenRect(workArea);
    // MONITOR_DEFAULTTONEAREST picks the closest monitor even for a rect that lies off every
    // screen.
    return MonitorRect(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), workArea);
}

TRect GetRectOfMonitorContainingPoint(TPoint point, bool workArea)
{
    if (!MonitorApiUsable())
        return GetPrimaryScreenRect(workArea);
    return MonitorRect(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), workArea);
}

// ---- Numbers and lists ------------------------------------------------------------------------------------

int DivRoundUp(int a, int b) { return a / b + (a % b != 0 ? 1 : 0); }

void SortListWithContext(TList& list, const TListSortCompareWithContext& compare, void* context)
{
    // A list with fewer than two items is left alone. Otherwise the context is bound into the
    // two-argument comparer that TList::Sort expects.
    if (list.GetCount() < 2)
        return;
    list.Sort([&compare, context](void* a, void* b) { return compare(a, b, context); });
}

// ---- Caption text -----------------------------------------------------------------------------------------

std::size_t CharLengthAt(std::string_view text, std::size_t pos)
{
    const auto declared = static_cast<std::size_t>(Utf8SequenceLength(static_cast<unsigned char>(text[pos])));
    std::size_t length = 1;
    // At most the announced number of bytes is counted. Counting stops at the end of text or at
    // the first byte that is not a continuation byte.
    while (length < declared && pos + length < text.size() &&
           (static_cast<unsigned char>(text[pos + length]) & 0xC0) == 0x80)
        ++length;
    return length;
}

char32_t CodePointAt(std::string_view text, std::size_t pos)
{
    const std::size_t length = CharLengthAt(text, pos);
    std::size_t at = 0;
    const std::string_view one = text.substr(pos, length);
    const char32_t c = NextUtf8CodePoint(one, at);
    // Returns U+FFFD when the decoder did not consume exactly this character's bytes.
    return at == length ? c : U'\uFFFD';
}

char32_t FindAccelChar(std::string_view text)
{
    char32_t result = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            i += CharLengthAt(text, i);
            continue;
        }
        // The escaped pair is skipped whole, so the following character is never taken as the
        // accelerator.
        if (i + 1 < text.size() && text[i + 1] == '&') {
            i += 2;
            continue;
        }
        ++i;
        if (i < text.size()) {
            result = CodePointAt(text, i);
            i += CharLengthAt(text, i);
        }
    }
    return result;
}

// A '&' byte never occurs inside a UTF-8 sequence, so these two work byte by byte.
std::string StripAccelChars(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '&')
            out += c;
    }
    return out;
}

std::string EscapeAmpersands(std::string_view text)
{
    std::string out;
    // Two extra bytes are reserved for doubled marks. Beyond that the string simply grows.
    out.reserve(text.size() + 2);
    for (char c : text) {
        out += c;
        if (c == '&')
            out += '&';
    }
    return out;
}

std::string StripTrailingPunctuation(std::string_view text)
{
    // A lone ":" or "..." is kept, because the size checks require at least one character before
    // it. "Name:" becomes "Name", and "Save as..." becomes "Save as".
    if (text.size() >= 2 && text.back() == ':')
        return std::string(text.substr(0, text.size() - 1));
    if (text.size() >= 4 && text.ends_with("..."))
        return std::string(text.substr(0, text.size() - 3));
    return std::string(text);
}

int GetTextHeight(HDC dc)
{
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    return metrics.tmHeight;
}

int GetTextWidthPlain(HDC dc, std::string_view text)
{
    SIZE size;
    GetTextExtentPoint32(dc, text, &size);
    return size.cx;
}

int MeasureCaptionWidth(HDC dc, std::string_view text, bool stripAccel)
{
    // With stripAccel set, this measures the text as it is drawn with the marks removed. Without
    // it, each '&' is measured as a character.
    return stripAccel ? GetTextWidthPlain(dc, StripAccelChars(text)) : GetTextWidthPlain(dc, text);
}

// ---- Vertical text ----------------------------------------------------------------------------------------

HFONT CreateVerticalFont(HDC dc)
{
    LOGFONT font;
    // The DC's current font is copied and turned 270 degrees (escapement is in tenths of a
    // degree), so the text runs top to bottom. Null is returned when the font cannot be read.
    if (!GetObject(GetCurrentObject(dc, OBJ_FONT), font))
        return nullptr;
    font.lfEscapement = 2700;
    font.lfOrientation = 2700;
    // TrueType-only precision is requested because only outline fonts can be turned. MS Sans Serif
    // faces are bitmap fonts, so they are swapped for Arial.
    font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    if (SameText(font.lfFaceName, "MS Sans Serif") || SameText(font.lfFaceName, "Microsoft Sans Serif"))
        font.lfFaceName = "Arial";
    // Fonts here have no "@face" vertical variants: turning the face is the whole of it.
    return CreateFontIndirect(font);
}

int TVerticalTextPainter::TextWidth(std::string_view text) { return GetTextWidthPlain(FDC, text); }

void TVerticalTextPainter::TextOut(int x, int y, std::string_view text) { ui::TextOut(FDC, x, y, text); }

void TVerticalTextPainter::Underline(int x, int y1, int y2)
{
    // A temporary one-pixel pen in the DC's text color draws the line. The previous pen is
    // selected back before the new one is deleted.
    HPEN pen = CreatePen(PS_SOLID, 1, GetTextColor(FDC));
    HGDIOBJ old = SelectObject(FDC, pen);
    MoveToEx(FDC, x, y1, nullptr);
    LineTo(FDC, x, y2);
    SelectObject(FDC, old);
    DeleteObject(pen);
}

void DrawVerticalText(HDC dc, std::string_view caption, const TRect& rect, UINT format)
{
    TVerticalTextPainter painter(dc);
    DrawVerticalText(painter, caption, rect, format);
}

void DrawVerticalText(TVerticalTextPainter& painter, std::string_view caption, const TRect& rect, UINT format)
{
    if (caption.empty())
        return;
    HDC dc = painter.GetDC();
    // The font, clip and alignment set after SaveDC are all undone by RestoreDC. That is why the
    // vertical font is deleted only after the restore.
    const int saved = SaveDC(dc);
    HFONT font = CreateVerticalFont(dc);
    if (font != nullptr)
        SelectObject(dc, font);
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    // The text's cell height is centred across the rect's width. For example, a width of 24 and a
    // tmHeight of 16 give x = left + 4.
    const int x = rect.left + (rect.right - rect.left - metrics.tmHeight) / 2;
    const int height = rect.bottom - rect.top;

    TPrefixedText text = SplitCaption(caption, (format & DT_NOPREFIX) != 0);
    std::string shown = Joined(text.Chars, text.Chars.size());
    // Trimming happens only when an ellipsis is asked for, there are at least two characters, and
    // the text is longer than the rect's height. The height is compared because the text runs
    // vertically.
    if ((format & DT_END_ELLIPSIS) != 0 && text.Chars.size() > 1 && painter.TextWidth(shown) > height) {
        // When the height is under 3, only the first character is kept before the "...".
        if (height < 3) {
            text.Chars.resize(1);
        } else {
            // The first character is dropped unconditionally because the full text already failed
            // to fit. After that, characters are dropped until the text plus "..." fits or one
            // character is left.
            text.Chars.pop_back();
            while (text.Chars.size() >= 2 && painter.TextWidth(Joined(text.Chars, text.Chars.size()) + "...") > height)
                text.Chars.pop_back();
        }
        // An underline that falls on a dropped character is cancelled.
        if (text.Underline >= static_cast<int>(text.Chars.size()))
            text.Underline = -1;
        shown = Joined(text.Chars, text.Chars.size()) + "...";
    }
    // y is where the text starts along the rect's height. With DT_CENTER, the text's measured
    // width is centred in that height.
    const int y = (format & DT_CENTER) != 0 ? rect.top + (height - painter.TextWidth(shown)) / 2 : rect.top;
    if ((format & DT_NOCLIP) == 0)
        IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    // The alignment is changed only for this TextOut and is put back right after it.
    const UINT oldAlign = SetTextAlign(dc, TA_BOTTOM);
    painter.TextOut(x, y, shown);
    SetTextAlign(dc, oldAlign);
    // The underline starts after the width of the characters before the marked one and runs for
    // the marked character's width. DT_HIDEPREFIX suppresses it. x is moved by tmDescent - 2 to
    // place the line beside the glyphs.
    if (text.Underline >= 0 && (format & DT_HIDEPREFIX) == 0) {
        const auto index = static_cast<std::size_t>(text.Underline);
        const int before = painter.TextWidth(Joined(text.Chars, index));
        const int width = painter.TextWidth(text.Chars[index]);
        painter.Underline(x + metrics.tmDescent - 2, y + before, y + before + width);
    }
    RestoreDC(dc, saved);
    if (font != nullptr)
        DeleteObject(font);
}

// ---- Drag frames ------------------------------------------------------------------------------------------

void DrawInvertFrame(HDC dc, const TRect* newRect, const TRect* oldRect, HBRUSH newBrush, HBRUSH oldBrush,
                     TSize newSize, TSize oldSize)
{
    // A missing new rect gives an empty region, so only the old frame is erased. When oldBrush is
    // null, the new brush is used for both frames.
    HRGN newFrame = newRect != nullptr ? FrameRegion(*newRect, newSize) : CreateNullRegion();
    if (oldBrush == nullptr)
        oldBrush = newBrush;
    HRGN oldFrame = nullptr;
    HRGN changed = nullptr;
    // When both frames use the same brush, inverting their XOR touches only pixels that are in
    // exactly one frame. Pixels in both stay inverted, pixels only in the old frame are restored,
    // and pixels only in the new frame are inverted.
    if (oldRect != nullptr) {
        oldFrame = FrameRegion(*oldRect, oldSize);
        if (newBrush == oldBrush) {
            // Only what differs between the two frames is touched, so a moving frame does not flicker.
            changed = CreateNullRegion();
            CombineRgn(changed, oldFrame, newFrame, RGN_XOR);
        }
    }
    const int saved = SaveDC(dc);
    // With different brushes, the old frame is inverted again with its own brush to erase it. Then
    // the whole new frame is inverted.
    if (newBrush != oldBrush && oldFrame != nullptr) {
        SelectClipRgn(dc, oldFrame);
        InvertClip(dc, oldBrush);
    }
    SelectClipRgn(dc, changed != nullptr ? changed : newFrame);
    InvertClip(dc, newBrush);
    RestoreDC(dc, saved);
    // All regions are deleted after RestoreDC. SelectClipRgn selects a copy of the region, so
    // deleting the regions does not change the DC.
    for (HRGN region : {newFrame, oldFrame, changed}) {
        if (region != nullptr)
            DeleteObject(region);
    }
}

void DrawHalftoneDragRect(HDC dc, const TRect* newRect, const TRect* oldRect, TSize newSize, TSize oldSize)
{
    static constexpr std::array<WORD, 8> kPattern{0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, kPattern.data());
    HBRUSH brush = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);
    // A null oldBrush makes both frames use the pattern brush, so each move takes the XOR path.
    DrawInvertFrame(dc, newRect, oldRect, brush, nullptr, newSize, oldSize);
    DeleteObject(brush);
}

// ---- Messages and painting --------------------------------------------------------------------------------

void DispatchPendingPaintMessages()
{
    MSG msg;
    // Only paint messages are pulled. A WM_QUIT that turns up is posted again, so the main loop
    // still ends.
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
    // Removes the messages in first..last. A WM_QUIT found here is posted again, so the
    // application still quits.
    while (PeekMessage(&msg, nullptr, first, last, PM_REMOVE) != FALSE) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (msg.message == WM_PAINT)
            return;  // a paint stays queued until its window is painted; asking again would find it again
    }
}

void ClipToNonClientUpdateRegion(HWND window, HDC dc, HRGN region)
{
    // A null region, or 1 (WM_NCPAINT's value for the whole window), leaves the clip unchanged.
    if (region == nullptr || region == reinterpret_cast<HRGN>(1))
        return;
    TRect bounds;
    GetWindowRect(window, &bounds);
    // The update region is in screen coordinates. If it cannot be selected, the window's bounds
    // are used instead. The clip is then shifted so that the window's top-left corner is the DC
    // origin.
    if (SelectClipRgn(dc, region) == ERROR) {
        HRGN whole = CreateRectRgnIndirect(&bounds);
        SelectClipRgn(dc, whole);
        DeleteObject(whole);
    }
    OffsetClipRgn(dc, -bounds.left, -bounds.top);
}

void EmulatePrintMessage(HWND window, TMessage& message, const TNCPaintProc& ncPaint)
{
    // The result is 1 from the start, including when an invisible window is skipped under
    // PRF_CHECKVISIBLE.
    message.Result = 1;
    const LPARAM flags = message.LParam;
    if ((flags & PRF_CHECKVISIBLE) != 0 && IsWindowVisible(window) == FALSE)
        return;
    auto* dc = reinterpret_cast<HDC>(message.WParam);
    const int saved = SaveDC(dc);
    // The caller's ncPaint draws the non-client parts in window coordinates, before any offset is
    // applied.
    if ((flags & PRF_NONCLIENT) != 0 && ncPaint)
        ncPaint(window, dc);
    TRect bounds;
    GetWindowRect(window, &bounds);
    POINT client{0, 0};
    ClientToScreen(window, &client);
    // clientOffset is where the client area sits inside the window. For example, a window at
    // 100,50 with its client origin at 102,52 gives 2,2.
    const POINT clientOffset{client.x - bounds.left, client.y - bounds.top};
    TRect clientRect;
    GetClientRect(window, &clientRect);
    const SIZE clientSize{clientRect.right, clientRect.bottom};
    if ((flags & PRF_CLIENT) != 0) {
        if ((flags & PRF_ERASEBKGND) != 0) {
            // The erase and the client print each get their own placement, so the origin and clip
            // are reset between them.
            TPrintPlacement placed(dc, clientOffset, clientSize);
            SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        }
        TPrintPlacement placed(dc, clientOffset, clientSize);
        SendMessage(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), flags);
    }
    // From here on, drawing is relative to the client area. The RestoreDC at the end undoes this.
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
    RestoreDC(dc, saved);
}

void PaintForPrintClient(TWinControl* control, TMessage& message)
{
    auto* dc = reinterpret_cast<HDC>(message.WParam);
    const int saved = SaveDC(dc);
    // WM_PAINT is performed with the print DC in wParam. SaveDC/RestoreDC keep the paint handler's
    // DC changes away from the caller.
    control->Perform(WM_PAINT, message.WParam, 0);
    RestoreDC(dc, saved);
}

// ---------------------------------------------------------------------------------------------------------
// The locked desktop

TLockedDesktopDC::TLockedDesktopDC(ui::DWORD flags)
{
    // Only a locked desktop hands out its outline DC; without the lock nothing is drawn at all.
    FLocked = ui::LockWindowUpdate(ui::GetDesktopWindow()) != ui::FALSE;
    // The DC is requested only when the lock succeeded. The destructor releases a DC only when one
    // is held, and it unlocks only when the lock was taken.
    if (FLocked)
        FDC = ui::GetDCEx(ui::GetDesktopWindow(), nullptr, flags | ui::DCX_CACHE | ui::DCX_LOCKWINDOWUPDATE);
}

TLockedDesktopDC::~TLockedDesktopDC()
{
    if (FDC != nullptr)
        ui::ReleaseDC(ui::GetDesktopWindow(), FDC);
    if (FLocked)
        ui::LockWindowUpdate(nullptr);
}

}  // namespace ovrel::toolbars
