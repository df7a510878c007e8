// Counted references, the tokens of WM_GETOBJECT answers, the standard objects of windows, and the event sink.
#include "platform/ui/Accessibility.h"

#include "platform/ui/AccessibilityBridge.h"
#include "platform/ui/AccessibilityBridge_p.h"
#include "platform/ui/Lifetime.h"
#include "platform/ui/Services_p.h"
#include "platform/ui/Window.h"

#include <map>
#include <utility>

namespace ovrel::ui {
namespace {

// ---- Answers to WM_GETOBJECT ------------------------------------------------------------------------------

// Each answer holds a reference until the one who asked takes it; the request drops what nobody took. Never
// destroyed: an answer left at exit would free its object after the windows it reads.
struct PendingAnswers {
    // Tokens start at 1 because 0 means "no object", and they only increase; WindowOwnObject
    // relies on that rising order to drop one request's leftovers.
    std::map<LRESULT, AccRef> Objects;
    LRESULT Next = 1;
};

PendingAnswers& Pending()
{
    static NeverDestroyed<PendingAnswers> pending;
    return *pending;
}

// ---- Standard objects -------------------------------------------------------------------------------------

// What a window shows of itself when it has no object of its own: its frame (OBJID_WINDOW) or its client
// area (OBJID_CLIENT), named by its text. Made for each request; it answers E_FAIL once the window is gone.
class StandardObject final : public IAccessible {
public:
    // Holds the handle without any claim on the window, so every answer checks IsWindow again. The
    // count starts at 0, and the first AccRef raises it to 1.
    StandardObject(HWND window, LONG objectId) : FWindow(window), FObjectId(objectId) {}
    StandardObject(const StandardObject&) = delete;
    StandardObject& operator=(const StandardObject&) = delete;

    [[nodiscard]] HWND GetWindow() const { return FWindow; }

    std::uint32_t AddRef() override { return ++FRefCount; }
    std::uint32_t Release() override
    {
        // At 0 the object deletes itself. The private destructor leaves Release as the only way to
        // end it, so it must be made with new.
        const std::uint32_t left = --FRefCount;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT accDoDefaultAction(const AccChild& child) override
    {
        return Answer(&child, [] { return DISP_E_MEMBERNOTFOUND; });
    }
    HRESULT accHitTest(int x, int y, AccVariant& result) override
    {
        // The result is cleared first, so a point outside gives Empty with S_FALSE. Right and
        // bottom are exclusive: x == r.right is outside.
        return Answer(nullptr, [&]() -> HRESULT {
            result = AccVariant{};
            const RECT r = Bounds();
            if (x < r.left || x >= r.right || y < r.top || y >= r.bottom)
                return S_FALSE;
            result = AccVariant::OfNumber(CHILDID_SELF);
            return S_OK;
        });
    }
    HRESULT accLocation(int& left, int& top, int& width, int& height, const AccChild& child) override
    {
        return Answer(&child, [&]() -> HRESULT {
            const RECT r = Bounds();
            left = r.left;
            top = r.top;
            width = r.right - r.left;
            height = r.bottom - r.top;
            return S_OK;
        });
    }
    HRESULT accNavigate(LONG, const AccChild& start, AccVariant& result) override
    {
        // Every direction gives nothing; the direction is ignored.
        return Answer(&start, [&] { return Empty(result); });
    }
    HRESULT accSelect(LONG, const AccChild& child) override
    {
        return Answer(&child, [] { return DISP_E_MEMBERNOTFOUND; });
    }
    HRESULT get_accChild(const AccChild& child, AccRef& result) override
    {
        return Answer(nullptr, [&]() -> HRESULT {
            result.Reset();
            // Only the object itself is a child, answered with a new reference to this.
            if (!child.IsNumber || child.Number != CHILDID_SELF)
                return E_INVALIDARG;
            result = AccRef(this);
            return S_OK;
        });
    }
    HRESULT get_accChildCount(LONG& count) override
    {
        return Answer(nullptr, [&] {
            count = 0;
            return S_OK;
        });
    }
    HRESULT get_accDefaultAction(const AccChild& child, std::string& text) override { return NoText(child, text); }
    HRESULT get_accDescription(const AccChild& child, std::string& text) override { return NoText(child, text); }
    HRESULT get_accFocus(AccVariant& result) override
    {
        return Answer(nullptr, [&]() -> HRESULT {
            // Compares the focus to this exact window, so focus on a child window gives nothing.
            if (GetFocus() != FWindow)
                return Empty(result);
            result = AccVariant::OfNumber(CHILDID_SELF);
            return S_OK;
        });
    }
    HRESULT get_accHelp(const AccChild& child, std::string& text) override { return NoText(child, text); }
    HRESULT get_accHelpTopic(std::string& helpFile, const AccChild& child, LONG& topic) override
    {
        // Set before Answer runs, so topic is 0 even on E_FAIL or E_INVALIDARG, while helpFile is
        // left untouched in those cases.
        topic = 0;
        return NoText(child, helpFile);
    }
    HRESULT get_accKeyboardShortcut(const AccChild& child, std::string& text) override { return NoText(child, text); }
    HRESULT get_accName(const AccChild& child, std::string& name) override
    {
        return Answer(&child, [&] {
            name = GetWindowText(FWindow);
            return S_OK;
        });
    }
    HRESULT get_accParent(AccRef& result) override
    {
        return Answer(nullptr, [&]() -> HRESULT {
            result.Reset();
            // The client object's parent is the same window's frame object. A frame's parent is
            // the parent window's client object, which is that window's own object when it answers
            // WM_GETOBJECT. A window whose parent is none or the desktop has no parent: S_FALSE
            // with result empty.
            if (FObjectId == OBJID_CLIENT)
                return AccessibleObjectFromWindow(FWindow, OBJID_WINDOW, result);
            HWND parent = GetAncestor(FWindow, GA_PARENT);
            if (parent == nullptr || parent == GetDesktopWindow())
                return S_FALSE;
            return AccessibleObjectFromWindow(parent, OBJID_CLIENT, result);
        });
    }
    HRESULT get_accRole(const AccChild& child, AccVariant& role) override
    {
        return Answer(&child, [&] {
            role = AccVariant::OfNumber(FObjectId == OBJID_CLIENT ? ROLE_SYSTEM_CLIENT : ROLE_SYSTEM_WINDOW);
            return S_OK;
        });
    }
    HRESULT get_accSelection(AccVariant& result) override
    {
        return Answer(nullptr, [&] { return Empty(result); });
    }
    HRESULT get_accState(const AccChild& child, AccVariant& state) override
    {
        return Answer(&child, [&] {
            // The window states combine as bits: a hidden, enabled and focused window gives 0x8000
            // | 0x4 = 0x8004.
            LONG value = 0;
            if (IsWindowVisible(FWindow) == FALSE)
                value |= STATE_SYSTEM_INVISIBLE;
            if (IsWindowEnabled(FWindow) == FALSE)
                value |= STATE_SYSTEM_UNAVAILABLE;
            if (GetFocus() == FWindow)
                value |= STATE_SYSTEM_FOCUSED;
            state = AccVariant::OfNumber(value);
            return S_OK;
        });
    }
    HRESULT get_accValue(const AccChild& child, std::string& text) override { return NoText(child, text); }
    HRESULT put_accName(const AccChild& child, const std::string&) override
    {
        // Names and values cannot be set; the string is ignored.
        return Answer(&child, [] { return S_FALSE; });
    }
    HRESULT put_accValue(const AccChild& child, const std::string&) override
    {
        return Answer(&child, [] { return S_FALSE; });
    }

private:
    ~StandardObject() = default;

    // A gone window is checked before the child, so a bad child on a gone window yields E_FAIL. A
    // null child skips the child check, for operations that take none.
    template <class F> HRESULT Answer(const AccChild* child, F&& body)
    {
        if (IsWindow(FWindow) == FALSE)
            return E_FAIL;
        if (child != nullptr && (!child->IsNumber || child->Number != CHILDID_SELF))
            return E_INVALIDARG;
        return body();
    }
    static HRESULT Empty(AccVariant& value)
    {
        value = AccVariant{};
        return S_FALSE;
    }
    HRESULT NoText(const AccChild& child, std::string& text)
    {
        return Answer(&child, [&] {
            text.clear();
            return S_FALSE;
        });
    }
    RECT Bounds() const
    {
        RECT r;
        // The frame object uses the whole window rectangle in screen coordinates.
        if (FObjectId == OBJID_WINDOW) {
            GetWindowRect(FWindow, &r);
            return r;
        }
        GetClientRect(FWindow, &r);
        POINT origin{0, 0};
        ClientToScreen(FWindow, &origin);
        // The client rectangle starts at 0,0, so it is moved to the client's screen origin: 200 by
        // 100 at (50,80) gives {50,80,250,180}.
        return RECT{origin.x, origin.y, origin.x + r.right, origin.y + r.bottom};
    }

    HWND FWindow;
    LONG FObjectId;
    std::uint32_t FRefCount = 0;
};

}  // namespace

// ---- AccRef -----------------------------------------------------------------------------------------------

AccRef::AccRef(IAccessible* object) : FObject(object)
{
    if (FObject != nullptr)
        FObject->AddRef();
}

AccRef::AccRef(const AccRef& other) : AccRef(other.FObject) {}

AccRef& AccRef::operator=(const AccRef& other)
{
    if (this != &other) {
        // The copy takes a reference on the new object, and the swap leaves the old one in copy,
        // whose destructor releases it. Releasing last keeps an object alive when both sides point
        // at it.
        AccRef copy(other);
        std::swap(FObject, copy.FObject);
    }
    return *this;
}

AccRef::~AccRef() { Reset(); }

void AccRef::Reset()
{
    // FObject is null before Release runs, so nothing reached from Release sees this reference
    // still pointing at the object.
    if (IAccessible* object = std::exchange(FObject, nullptr))
        object->Release();
}

// ---- The library ------------------------------------------------------------------------------------------

LRESULT LresultFromObject(IAccessible* object)
{
    if (object == nullptr)
        return 0;
    PendingAnswers& pending = Pending();
    // The first call returns 1, the next 2. The map keeps its own reference until
    // ObjectFromLresult or WindowOwnObject drops the entry.
    const LRESULT token = pending.Next++;
    pending.Objects.emplace(token, AccRef(object));
    return token;
}

HRESULT ObjectFromLresult(LRESULT result, AccRef& object)
{
    // Cleared first, so a failed lookup leaves the caller empty.
    object.Reset();
    auto& objects = Pending().Objects;
    const auto it = objects.find(result);
    if (it == objects.end())
        return E_INVALIDARG;
    // The copy adds a reference before the erase releases the map's, so the object lives on.
    // Erasing makes each token work once: asking again gives E_INVALIDARG.
    object = it->second;
    objects.erase(it);
    return S_OK;
}

bool WindowOwnObject(HWND window, AccRef& object)
{
    object.Reset();
    PendingAnswers& pending = Pending();
    // Every token handed out during the request is at least first. With Next at 5, a window that
    // answers twice (tokens 5 and 6) and returns 6 has 6 taken and 5 erased; tokens from before
    // the request stay.
    const LRESULT first = pending.Next;
    const LRESULT answer = SendMessage(window, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    // An answer of 0, or one that is no pending token, means the window has no object of its own.
    const bool taken = answer != 0 && ObjectFromLresult(answer, object) == S_OK;
    // Answers made during this request that nobody took.
    pending.Objects.erase(pending.Objects.lower_bound(first), pending.Objects.end());
    return taken;
}

HRESULT AccessibleObjectFromWindow(HWND window, LONG objectId, AccRef& object)
{
    object.Reset();
    if (IsWindow(window) == FALSE || (objectId != OBJID_CLIENT && objectId != OBJID_WINDOW))
        return E_INVALIDARG;
    if (objectId == OBJID_CLIENT && WindowOwnObject(window, object))
        return S_OK;
    // Otherwise, and always for OBJID_WINDOW, a new standard object is made on each call, owned by
    // the returned reference.
    object = AccRef(new StandardObject(window, objectId));
    return S_OK;
}

HRESULT WindowFromStandardObject(IAccessible* object, HWND& window)
{
    // Any object other than a StandardObject gives E_FAIL, with window set to null.
    const auto* standard = dynamic_cast<const StandardObject*>(object);
    window = standard != nullptr ? standard->GetWindow() : nullptr;
    return standard != nullptr ? S_OK : E_FAIL;
}

// ---- Events -----------------------------------------------------------------------------------------------

namespace {

Slot<IAccessibilitySink, QtAccessibilitySink>& SinkSlot()
{
    static Slot<IAccessibilitySink, QtAccessibilitySink> slot;
    return slot;
}

}  // namespace

void RecordingAccessibilitySink::NotifyWinEvent(DWORD event, HWND window, LONG objectId, LONG childId)
{
    // Appends each event in the order it arrives.
    Events.push_back(RecordedEvent{event, window, objectId, childId});
}

IAccessibilitySink& AccessibilitySink() { return SinkSlot().Get(); }
IAccessibilitySink* SetAccessibilitySink(IAccessibilitySink* sink) { return SinkSlot().Set(sink); }

void NotifyWinEvent(DWORD event, HWND window, LONG objectId, LONG childId)
{
    // Goes to whichever sink is current at the time of the call.
    AccessibilitySink().NotifyWinEvent(event, window, objectId, childId);
}

}  // namespace ovrel::ui
