/*
 * Keeps a process-wide list of named theme classes, each with an instance made on demand and a
 * reference count. RegisterTheme appends a record. GetTheme looks the name up ignoring case,
 * builds the instance on first acquisition, sends it WM_TBX_THEMENOTIFY and counts the reference.
 * ReleaseTheme counts down and frees the instance when the count reaches zero. Records are
 * addressed by index into a vector that can grow mid-call, so code looks them up again after any
 * call that may register. The geometry helpers place caption, close-button and drag-handle
 * rectangles for floating and docked frames.
 */
#include "themes/ThemeInterface.h"

#include "themes/ThemeManager.h"

#include "toolbars/DockableWindow.h"

#include "platform/ui/Lifetime.h"
#include "platform/ui/SysTables.h"
#include "platform/ui/Window.h"
#include "toolkit/SysUtils.h"

#include <utility>
#include <vector>

namespace ovrel::themes {

using namespace ovrel::toolkit;

namespace {

// Instance stays null until the first GetTheme and again after the last ReleaseTheme; RefCount
// counts acquisitions not yet released.
struct TThemeRecord {
    std::string Name;  // whole: a cut name could register and then never be found
    TTBXThemeClass ThemeClass;
    std::unique_ptr<TTBXTheme> Instance;
    int RefCount = 0;
};

std::vector<TThemeRecord>& Registry()
{
    static ui::NeverDestroyed<std::vector<TThemeRecord>> records;
    return *records;
}

// Matches by pointer identity against live instances, so null or a pointer no record owns gives
// -1, which ReleaseTheme turns into an exception.
int IndexOfInstance(const TTBXTheme* theme)
{
    if (theme == nullptr)
        return -1;
    const auto& records = Registry();
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].Instance.get() == theme)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

// ---- The theme --------------------------------------------------------------------------------------------

TTBXTheme::TTBXTheme(std::string name) : FName(std::move(name)) { AddThemeNotify(this); }

TTBXTheme::~TTBXTheme() { RemoveThemeNotify(this); }

// ---- Registry ---------------------------------------------------------------------------------------------

void RegisterTheme(const std::string& name, TTBXThemeClass themeClass)
{
    if (name.empty() || !themeClass)
        throw Exception("Cannot register theme");
    // FindTheme ignores case, so "Foo" is refused once "FOO" is registered.
    if (FindTheme(name) >= 0)
        throw Exception(Format("Theme %s is already registered", {name}));
    Registry().push_back(TThemeRecord{name, std::move(themeClass), nullptr, 0});
}

TTBXTheme* GetTheme(std::string_view name)
{
    const int index = FindTheme(name);
    if (index < 0)
        throw Exception("Unknown theme " + std::string(name));
    const auto i = static_cast<std::size_t>(index);
    // Also taken after a full release, which builds a fresh object.
    if (Registry()[i].Instance == nullptr) {
        // The constructor may register themes, moving the records: it runs on copies of the class and the
        // name, and the record is looked up again afterwards.
        const TTBXThemeClass themeClass = Registry()[i].ThemeClass;
        const std::string themeName = Registry()[i].Name;
        std::unique_ptr<TTBXTheme> theme = themeClass(themeName);
        TTBXTheme* created = theme.get();
        Registry()[i].Instance = std::move(theme);
        // WParam 1 when the application is active, else 0, so a new theme starts with the current
        // activation state; the instance is stored first, so a handler asking for this name finds
        // it rather than building another.
        TMessage message{WM_TBX_THEMENOTIFY, ui::IsApplicationActive() != ui::FALSE ? 1u : 0u, 0, 0};
        created->Dispatch(message);
    }
    // Fetched again because the constructor or the notification may have reallocated the vector.
    TThemeRecord& record = Registry()[i];
    ++record.RefCount;
    return record.Instance.get();
}

void ReleaseTheme(TTBXTheme*& theme)
{
    const int index = IndexOfInstance(theme);
    if (index < 0)
        throw Exception("Cannot release theme");
    TThemeRecord& record = Registry()[static_cast<std::size_t>(index)];
    if (record.RefCount <= 0)
        throw Exception("Cannot release theme " + record.Name);
    // Count 2 becomes 1 and the pointer is left untouched; count 1 becomes 0 and the theme is
    // freed.
    if (--record.RefCount > 0)
        return;
    // The record's Instance is already null when the local frees the theme at scope end.
    const std::unique_ptr<TTBXTheme> freed = std::move(record.Instance);
    theme = nullptr;
}

int FindTheme(std::string_view name)
{
    const auto& records = Registry();
    for (std::size_t i = 0; i < records.size(); ++i)
        if (SameText(records[i].Name, name))
            return static_cast<int>(i);
    return -1;
}

void ClearThemeRegistry()
{
    // Moved out first: a theme's destructor must not see a registry half emptied.
    std::vector<TThemeRecord> records = std::move(Registry());
    // Leaves the registry empty and usable; the moved-out records, with any instances they still
    // hold, are destroyed when the function returns.
    Registry().clear();
}

// ---- Geometry ---------------------------------------------------------------------------------------------

TRect GetCaptionRect(const TFloatingWindowInfo& info, bool addBorder, bool excludeCloseButton)
{
    // With a small-caption height of 17 and client width 200 this is (0, 0, 200, 16).
    TRect r = Rect(0, 0, info.ClientWidth, ui::GetSystemMetrics(ui::SM_CYSMCAPTION) - 1);
    // Cuts off a square as wide as the height: right 200 becomes 184.
    if (excludeCloseButton)
        r.right -= r.bottom - r.top;
    if (addBorder)
        ui::OffsetRect(&r, info.FloatingBorderSize.x, info.FloatingBorderSize.y);
    return r;
}

TRect GetCloseButtonRect(const TFloatingWindowInfo& info, bool addBorder)
{
    TRect r = GetCaptionRect(info, addBorder, false);
    // For (0, 0, 200, 16) left becomes 184, a 16-wide square.
    r.left = r.right - (r.bottom - r.top);
    return r;
}

int GetDragHandleSize(const TFramePaintInfo& info)
{
    if (!info.AllowDrag)
        return 0;
    // The strip holds the close button when there is one, whichever side it lies on.
    if ((info.CloseButtonState & CDBS_VISIBLE) != 0)
        return 14;
    switch (info.Handle) {
    case toolbars::dhDouble: return 9;
    case toolbars::dhSingle: return 6;
    default: return 0;
    }
}

TRect GetToolbarCloseButtonRect(const TFramePaintInfo& info)
{
    const int side = GetDragHandleSize(info) - 1;
    // A vertical toolbar's strip runs along the top, so the button sits at its right end;
    // otherwise it sits at the left border.
    const int left = info.IsVertical ? info.ClientWidth + info.BorderSize.x - side : info.BorderSize.x;
    return Bounds(left, info.BorderSize.y, side, side);
}

}  // namespace ovrel::themes
