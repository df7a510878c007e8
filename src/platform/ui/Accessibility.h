#pragma once
// The accessibility service, shaped as the platform's: objects that answer assistive technology through the
// accessible-object interface, the request a window answers with its object (WM_GETOBJECT), the standard
// objects of windows, and the events a program raises. Over Qt, a widget of one of our windows is shown to
// assistive technology through the object its window answers, and the events become Qt's accessibility
// updates (see AccessibilityBridge.cpp).

#include "platform/ui/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovrel::ui {

// Events.
inline constexpr DWORD EVENT_SYSTEM_MENUSTART = 0x0004;
inline constexpr DWORD EVENT_SYSTEM_MENUEND = 0x0005;
inline constexpr DWORD EVENT_SYSTEM_MENUPOPUPSTART = 0x0006;
inline constexpr DWORD EVENT_SYSTEM_MENUPOPUPEND = 0x0007;
inline constexpr DWORD EVENT_OBJECT_FOCUS = 0x8005;

// Object and child identifiers.
inline constexpr LONG OBJID_WINDOW = 0;
inline constexpr LONG OBJID_CLIENT = -4;
inline constexpr LONG CHILDID_SELF = 0;

// Roles.
inline constexpr LONG ROLE_SYSTEM_MENUBAR = 2;
inline constexpr LONG ROLE_SYSTEM_WINDOW = 9;
inline constexpr LONG ROLE_SYSTEM_CLIENT = 10;
inline constexpr LONG ROLE_SYSTEM_MENUPOPUP = 11;
inline constexpr LONG ROLE_SYSTEM_MENUITEM = 12;
inline constexpr LONG ROLE_SYSTEM_SEPARATOR = 21;
inline constexpr LONG ROLE_SYSTEM_TOOLBAR = 22;
inline constexpr LONG ROLE_SYSTEM_PUSHBUTTON = 43;
inline constexpr LONG ROLE_SYSTEM_BUTTONMENU = 57;
inline constexpr LONG ROLE_SYSTEM_BUTTONDROPDOWNGRID = 58;

// States.
inline constexpr LONG STATE_SYSTEM_UNAVAILABLE = 0x1;
inline constexpr LONG STATE_SYSTEM_FOCUSED = 0x4;
inline constexpr LONG STATE_SYSTEM_PRESSED = 0x8;
inline constexpr LONG STATE_SYSTEM_CHECKED = 0x10;
inline constexpr LONG STATE_SYSTEM_HOTTRACKED = 0x80;
inline constexpr LONG STATE_SYSTEM_INVISIBLE = 0x8000;
inline constexpr LONG STATE_SYSTEM_FOCUSABLE = 0x100000;
inline constexpr LONG STATE_SYSTEM_HASPOPUP = 0x40000000;

// Navigation and selection.
inline constexpr LONG NAVDIR_UP = 1;
inline constexpr LONG NAVDIR_DOWN = 2;
inline constexpr LONG NAVDIR_LEFT = 3;
inline constexpr LONG NAVDIR_RIGHT = 4;
inline constexpr LONG NAVDIR_NEXT = 5;
inline constexpr LONG NAVDIR_PREVIOUS = 6;
inline constexpr LONG NAVDIR_FIRSTCHILD = 7;
inline constexpr LONG NAVDIR_LASTCHILD = 8;
inline constexpr LONG SELFLAG_TAKEFOCUS = 1;

inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);

// ---- Values -----------------------------------------------------------------------------------------------

/// A child as the operations name one: a number (0 is the object itself) or something of another kind,
/// which no object takes.
struct AccChild {
    bool IsNumber = true;
    LONG Number = 0;

    static AccChild Self() { return AccChild{}; }
    static AccChild Of(LONG number) { return AccChild{true, number}; }
    static AccChild NotANumber() { return AccChild{false, 0}; }
};

class IAccessible;

/// A counted reference to an accessible object.
class AccRef {
public:
    AccRef() = default;
    /// Takes a reference of its own.
    explicit AccRef(IAccessible* object);
    AccRef(const AccRef& other);
    AccRef& operator=(const AccRef& other);
    ~AccRef();

    [[nodiscard]] IAccessible* Get() const { return FObject; }
    IAccessible* operator->() const { return FObject; }
    explicit operator bool() const { return FObject != nullptr; }
    void Reset();

private:
    IAccessible* FObject = nullptr;
};

/// What an operation hands back: nothing, a number (a child, a role, a state) or an object.
struct AccVariant {
    enum class Kind : std::uint8_t { Empty, Number, Object };
    Kind Type = Kind::Empty;
    LONG Number = 0;
    AccRef Object;

    static AccVariant OfNumber(LONG number)
    {
        AccVariant v;
        v.Type = Kind::Number;
        v.Number = number;
        return v;
    }
    static AccVariant OfObject(const AccRef& object)
    {
        AccVariant v;
        v.Type = Kind::Object;
        v.Object = object;
        return v;
    }
};

// ---- Interfaces -------------------------------------------------------------------------------------------

/// The operations of an accessible object. S_FALSE with the out value cleared means "nothing"; a child other
/// than the object itself is E_INVALIDARG wherever only the object itself is taken.
class IAccessible {
public:
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

    virtual HRESULT accDoDefaultAction(const AccChild& child) = 0;
    /// A screen point.
    virtual HRESULT accHitTest(int x, int y, AccVariant& result) = 0;
    /// Screen coordinates.
    virtual HRESULT accLocation(int& left, int& top, int& width, int& height, const AccChild& child) = 0;
    virtual HRESULT accNavigate(LONG direction, const AccChild& start, AccVariant& result) = 0;
    virtual HRESULT accSelect(LONG flags, const AccChild& child) = 0;
    virtual HRESULT get_accChild(const AccChild& child, AccRef& result) = 0;
    virtual HRESULT get_accChildCount(LONG& count) = 0;
    virtual HRESULT get_accDefaultAction(const AccChild& child, std::string& action) = 0;
    virtual HRESULT get_accDescription(const AccChild& child, std::string& description) = 0;
    virtual HRESULT get_accFocus(AccVariant& result) = 0;
    virtual HRESULT get_accHelp(const AccChild& child, std::string& help) = 0;
    virtual HRESULT get_accHelpTopic(std::string& helpFile, const AccChild& child, LONG& topic) = 0;
    virtual HRESULT get_accKeyboardShortcut(const AccChild& child, std::string& shortCut) = 0;
    virtual HRESULT get_accName(const AccChild& child, std::string& name) = 0;
    virtual HRESULT get_accParent(AccRef& result) = 0;
    virtual HRESULT get_accRole(const AccChild& child, AccVariant& role) = 0;
    virtual HRESULT get_accSelection(AccVariant& result) = 0;
    virtual HRESULT get_accState(const AccChild& child, AccVariant& state) = 0;
    virtual HRESULT get_accValue(const AccChild& child, std::string& value) = 0;
    virtual HRESULT put_accName(const AccChild& child, const std::string& name) = 0;
    virtual HRESULT put_accValue(const AccChild& child, const std::string& value) = 0;

protected:
    ~IAccessible() = default;
};

/// Also answered by an object that stands for a window's client area: the window.
class IOleWindow {
public:
    virtual HRESULT GetWindow(HWND& window) = 0;

protected:
    ~IOleWindow() = default;
};

// ---- The accessibility library ----------------------------------------------------------------------------

/// What a window answers WM_GETOBJECT with to hand out its object: a token holding a reference for the one who
/// asked, which ObjectFromLresult takes. 0 for no object.
LRESULT LresultFromObject(IAccessible* object);
/// The object behind a WM_GETOBJECT answer, once; E_INVALIDARG for an answer that is no such token.
HRESULT ObjectFromLresult(LRESULT result, AccRef& object);
/// OBJID_CLIENT: the object the window answers WM_GETOBJECT with, else its standard client object; OBJID_WINDOW:
/// the window's standard object. E_INVALIDARG for another id or no window.
HRESULT AccessibleObjectFromWindow(HWND window, LONG objectId, AccRef& object);
/// The window a standard object stands for; E_FAIL for other objects.
HRESULT WindowFromStandardObject(IAccessible* object, HWND& window);
/// Clients lose the object: whatever assistive technology was shown of it goes, and with it their references.
/// An object whose view or viewer goes calls it.
void CoDisconnectObject(IAccessible* object);
/// The objects assistive technology is being shown; for tests of their lifetime.
[[nodiscard]] int ConnectedAccessibleObjects();

// ---- Events -----------------------------------------------------------------------------------------------

class IAccessibilitySink {
public:
    virtual ~IAccessibilitySink() = default;
    virtual void NotifyWinEvent(DWORD event, HWND window, LONG objectId, LONG childId) = 0;
};

// Keeps every event in order.
class RecordingAccessibilitySink final : public IAccessibilitySink {
public:
    struct RecordedEvent {
        DWORD Event = 0;
        HWND Window = nullptr;
        LONG ObjectId = 0;
        LONG ChildId = 0;
        friend bool operator==(const RecordedEvent&, const RecordedEvent&) = default;
    };
    void NotifyWinEvent(DWORD event, HWND window, LONG objectId, LONG childId) override;
    std::vector<RecordedEvent> Events;
};

// The default hands the events to Qt's accessibility, while assistive technology listens.
IAccessibilitySink& AccessibilitySink();
IAccessibilitySink* SetAccessibilitySink(IAccessibilitySink* sink);
// Hands the event to the sink in place. UI thread only.
void NotifyWinEvent(DWORD event, HWND window, LONG objectId, LONG childId);

}  // namespace ovrel::ui
