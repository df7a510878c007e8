/*
 * Routes every visual-styles entry point through one process-wide backend slot and implements the
 * recording backend that tests install in it. The slot holds the unavailable backend by value and
 * an optional override pointer. Each free function asks VisualStyles() again on every call, so
 * SetVisualStyles takes effect from the next call with no notification sent. The recording backend
 * opens the first known, non-missing class of a semicolon-separated list. It keeps each handle's
 * data in a deque so that earlier handles stay valid. Its ChangeTheme flips the active flag and
 * then broadcasts WM_THEMECHANGED.
 */
#include "platform/ui/VisualStyles.h"

#include "platform/ui/Lifetime.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SysTables.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace ovrel::ui {

namespace {

// Default is a member, so VisualStyles() always has a backend to return; Override is only stored,
// never deleted, so whatever it points at must outlive its installation.
struct Backend {
    UnavailableVisualStyles Default;
    IVisualStyles* Override = nullptr;
};

Backend& TheBackend()
{
    static NeverDestroyed<Backend> backend;
    return *backend;
}

std::string UpperTrimmed(std::string_view text)
{
    // Strips spaces and tabs from both ends and upper-cases the rest, so " button\t" becomes
    // "BUTTON"; an all-blank name gives an empty string, which matches no known class.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // A non-blank character exists at or after first, so the length is at least 1: for "  Tab "
    // first is 2 and the last non-blank is 4, giving a length of 3.
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    std::string result(text);
    // The lambda takes unsigned char, so toupper never receives a negative value from a byte with
    // its high bit set.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

bool IsKnownClass(const std::string& upper)
{
    // Exact comparison against the table; case has already been folded by the caller through
    // UpperTrimmed.
    return std::any_of(std::begin(VisualStyleClasses), std::end(VisualStyleClasses),
                       [&upper](const char* name) { return upper == name; });
}

}  // namespace

BOOL RecordingVisualStyles::IsAppThemed()
{
    // FailQueries makes both theme-state queries throw, and the exception passes straight through
    // IsThemed to the calling control.
    if (FailQueries)
        throw std::runtime_error("IsAppThemed failed");
    return AppThemed;
}

BOOL RecordingVisualStyles::IsThemeActive()
{
    if (FailQueries)
        throw std::runtime_error("IsThemeActive failed");
    return ThemeActive;
}

HTHEME RecordingVisualStyles::OpenThemeData(HWND window, std::string_view classList)
{
    // With the library absent nothing opens, which agrees with Available() returning false.
    if (!LibraryPresent)
        return nullptr;
    // Tries one ';'-separated name at a time: "Foo; Button" tries "FOO", skips it as unknown, then
    // opens on "BUTTON".
    for (std::string_view rest = classList; !rest.empty();) {
        // find gives npos when no ';' remains, and min turns that into the length of the whole
        // remainder.
        const std::size_t end = std::min(rest.find(';'), rest.size());
        const std::string name = UpperTrimmed(rest.substr(0, end));
        // end + 1 also drops the ';'; for the last name end equals the size, and min keeps
        // remove_prefix inside the view so that rest becomes empty.
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (!IsKnownClass(name) || Missing.count(name) != 0)
            continue;
        // The whole list as the control passed it is stored, not the name that matched, so
        // Requests and Opened show exactly what was asked for.
        FThemes.push_back(ThemeData{window, std::string(classList)});
        Opened.emplace_back(classList);
        // push_back on a deque leaves earlier elements where they are, so handles given out before
        // stay valid.
        return &FThemes.back();
    }
    return nullptr;
}

HRESULT RecordingVisualStyles::CloseThemeData(HTHEME theme)
{
    if (theme == nullptr)
        return E_FAIL;
    // Closing only counts: the ThemeData stays in FThemes, so OpenCount drops while the pointer
    // still refers to live storage.
    ++Closed;
    return S_OK;
}

HRESULT RecordingVisualStyles::DrawThemeBackground(HTHEME theme, HDC, int part, int state, const RECT* rect,
                                                   const RECT* clip)
{
    if (theme == nullptr || rect == nullptr)
        return E_FAIL;
    // The clip is copied by value, because the caller's rectangle may not outlive the call.
    Requests.push_back(
        Request{theme->ClassList, part, state, *rect, false, 0, 0, clip != nullptr, clip != nullptr ? *clip : RECT{}});
    return S_OK;
}

HRESULT RecordingVisualStyles::DrawThemeEdge(HTHEME theme, HDC, int part, int state, const RECT* destRect, UINT edge,
                                             UINT flags, RECT* contentRect)
{
    if (theme == nullptr || destRect == nullptr)
        return E_FAIL;
    // An edge request records edge and flags but never a clip.
    Requests.push_back(Request{theme->ClassList, part, state, *destRect, true, edge, flags, false, RECT{}});
    if (contentRect != nullptr)
        *contentRect = *destRect;
    return S_OK;
}

HRESULT RecordingVisualStyles::GetThemeColor(HTHEME theme, int, int, int property, COLORREF* color)
{
    // Answers by property id alone; part and state are ignored, so one configured colour serves
    // every part.
    const auto found = Colors.find(property);
    if (theme == nullptr || color == nullptr || found == Colors.end())
        return E_FAIL;
    *color = found->second;
    return S_OK;
}

HRESULT RecordingVisualStyles::GetThemeMargins(HTHEME theme, HDC, int, int, int property, const RECT*, MARGINS* margins)
{
    const auto found = Margins.find(property);
    if (theme == nullptr || margins == nullptr || found == Margins.end())
        return E_FAIL;
    *margins = found->second;
    return S_OK;
}

HRESULT RecordingVisualStyles::GetThemePartSize(HTHEME theme, HDC, int part, int, const RECT*, THEMESIZE, SIZE* size)
{
    // Answers by part alone; the state, the rectangle and the size kind do not change the answer.
    const auto found = PartSizes.find(part);
    if (theme == nullptr || size == nullptr || found == PartSizes.end())
        return E_FAIL;
    *size = found->second;
    return S_OK;
}

HRESULT RecordingVisualStyles::GetThemeBackgroundContentRect(HTHEME theme, HDC, int, int, const RECT* bounds,
                                                             RECT* content)
{
    // Bounds {0,0,100,40} with margins left 2, right 3, top 4 and bottom 5 give content
    // {2,4,97,35}.
    if (theme == nullptr || bounds == nullptr || content == nullptr || !ContentMargins)
        return E_FAIL;
    *content = RECT{bounds->left + ContentMargins->cxLeftWidth, bounds->top + ContentMargins->cyTopHeight,
                    bounds->right - ContentMargins->cxRightWidth, bounds->bottom - ContentMargins->cyBottomHeight};
    return S_OK;
}

void RecordingVisualStyles::ChangeTheme(BOOL active)
{
    // The flag is set before the broadcast, so handlers that ask IsThemeActive while handling
    // WM_THEMECHANGED already see the new value.
    ThemeActive = active;
    NotifyVisualStylesChanged();
}

IVisualStyles& VisualStyles()
{
    Backend& backend = TheBackend();
    // An installed override always wins; the default answers only while no override is installed.
    return backend.Override != nullptr ? *backend.Override : backend.Default;
}

IVisualStyles* SetVisualStyles(IVisualStyles* styles)
{
    // Returns the previous override so that a test can put it back when it is done.
    IVisualStyles* previous = TheBackend().Override;
    TheBackend().Override = styles;
    return previous;
}

void NotifyVisualStylesChanged() { NotifySystemChange(WM_THEMECHANGED, 0, 0); }

bool VisualStylesAvailable() { return VisualStyles().Available(); }
BOOL IsAppThemed() { return VisualStyles().IsAppThemed(); }
BOOL IsThemeActive() { return VisualStyles().IsThemeActive(); }
// Short-circuits: IsAppThemed and IsThemeActive are asked only when the library is available, and
// IsThemeActive only when the application is themed.
bool IsThemed() { return VisualStylesAvailable() && IsAppThemed() != FALSE && IsThemeActive() != FALSE; }

HTHEME OpenThemeData(HWND window, std::string_view classList)
{
    return VisualStyles().OpenThemeData(window, classList);
}
HRESULT CloseThemeData(HTHEME theme) { return VisualStyles().CloseThemeData(theme); }

HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip)
{
    return VisualStyles().DrawThemeBackground(theme, dc, part, state, rect, clip);
}

HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int part, int state, const RECT* destRect, UINT edge, UINT flags,
                      RECT* contentRect)
{
    return VisualStyles().DrawThemeEdge(theme, dc, part, state, destRect, edge, flags, contentRect);
}

HRESULT GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF* color)
{
    return VisualStyles().GetThemeColor(theme, part, state, property, color);
}

HRESULT GetThemeMargins(HTHEME theme, HDC dc, int part, int state, int property, const RECT* rect, MARGINS* margins)
{
    return VisualStyles().GetThemeMargins(theme, dc, part, state, property, rect, margins);
}

HRESULT GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect, THEMESIZE kind, SIZE* size)
{
    return VisualStyles().GetThemePartSize(theme, dc, part, state, rect, kind, size);
}

HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const RECT* bounds, RECT* content)
{
    return VisualStyles().GetThemeBackgroundContentRect(theme, dc, part, state, bounds, content);
}

}  // namespace ovrel::ui
