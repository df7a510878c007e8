// Accessibility objects of views and item viewers.
#include "toolbars/AccObjects.h"

#include "platform/ui/Lifetime.h"
#include "platform/ui/Window.h"
#include "toolbars/CaptionText.h"
#include "toolbars/View.h"
#include "toolbars/View_p.h"
#include "toolbars/Viewers.h"
#include "toolkit/SysUtils.h"

#include <exception>
#include <mutex>

namespace ovrel::toolbars {

using namespace ovrel::toolkit;
using namespace ovrel::ui;
using detail::HasStyle;

// ---- The live list ----------------------------------------------------------------------------------------

struct TLiveAccObjects {
    // Guards First, Count and the FNext and FPrevious links of every object in the list.
    std::mutex Lock;
    TTBCustomAccObject* First = nullptr;  // the newest
    int Count = 0;

    // Pushes the object at the head, so the list runs from newest to oldest.
    void Insert(TTBCustomAccObject* object)
    {
        const std::lock_guard guard(Lock);
        object->FNext = First;
        if (First != nullptr)
            First->FPrevious = object;
        First = object;
        ++Count;
    }
    // Unlinks the object and moves First on when the object is the head; each object must be
    // removed exactly once after being inserted, which the constructor and destructor pair
    // ensures.
    void Remove(TTBCustomAccObject* object)
    {
        const std::lock_guard guard(Lock);
        if (object->FPrevious != nullptr)
            object->FPrevious->FNext = object->FNext;
        else
            First = object->FNext;
        if (object->FNext != nullptr)
            object->FNext->FPrevious = object->FPrevious;
        --Count;
    }
};

namespace {

// Never destroyed: a client may let go of an object at exit, after this file's statics would be gone.
TLiveAccObjects& Live()
{
    static NeverDestroyed<TLiveAccObjects> live;
    return *live;
}

// Counts of live view and viewer objects, kept apart from the count in the list of all objects.
std::atomic<int> gLiveViewObjects{0};
std::atomic<int> gLiveViewerObjects{0};

// A viewer is there for assistive technology when it is present in its view and its item is visible.
bool IsAccessible(const TTBItemViewer* viewer) { return viewer->IsPresent() && viewer->GetItem()->GetVisible(); }

// Wraps the accessibility object that the viewer or view hands out in an AccRef.
AccRef ObjectOf(TTBItemViewer* viewer) { return AccRef(viewer->GetAccObject()); }
AccRef ObjectOf(TTBView* view) { return AccRef(view->GetAccObject()); }

// Clears the output and returns S_FALSE, meaning there is nothing to report.
HRESULT Empty(std::string& text)
{
    text.clear();
    return S_FALSE;
}

HRESULT Empty(AccVariant& value)
{
    value = AccVariant{};
    return S_FALSE;
}

// The object of the window a client asks for instead (a control on a toolbar, the window of a top view).
HRESULT WindowObject(HWND window, AccRef& result) { return AccObjectFromWindow(window, result) ? S_OK : E_UNEXPECTED; }

// What every operation does first: an object whose view or viewer is gone answers E_FAIL, a child other
// than the object itself E_INVALIDARG, and nothing thrown gets out.
template <class F> HRESULT Answer(bool clientGone, const AccChild* child, F&& body)
{
    try {
        if (clientGone)
            return E_FAIL;
        // A null child skips this check, for operations that take no child; otherwise only the
        // number CHILDID_SELF is accepted.
        if (child != nullptr && (!child->IsNumber || child->Number != CHILDID_SELF))
            return E_INVALIDARG;
        return body();
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// The screen position of the view window's client origin; with no window, client coordinates are
// used unchanged.
TPoint ScreenOrigin(const TTBView* view)
{
    return view->GetWindow() != nullptr ? view->GetWindow()->ClientToScreen(TPoint{0, 0}) : TPoint{0, 0};
}

}  // namespace

// ---- TTBBaseAccObject -------------------------------------------------------------------------------------

std::uint32_t TTBBaseAccObject::AddRef() { return FRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }

std::uint32_t TTBBaseAccObject::Release()
{
    // Acquire-release ordering makes earlier writes from other threads visible to the thread that
    // ends up deleting the object.
    const std::uint32_t left = FRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return left;
}

// ---- TTBCustomAccObject -----------------------------------------------------------------------------------

TTBCustomAccObject::TTBCustomAccObject() { Live().Insert(this); }

// Leaves the list of live objects before the object's memory is freed.
TTBCustomAccObject::~TTBCustomAccObject() { Live().Remove(this); }

// ---- TTBViewAccObject -------------------------------------------------------------------------------------

TTBViewAccObject::TTBViewAccObject(TTBView* view) : FView(view) { ++gLiveViewObjects; }

TTBViewAccObject::~TTBViewAccObject() { --gLiveViewObjects; }

// After this, every operation sees a null view and answers E_FAIL through Answer.
void TTBViewAccObject::ClientIsDestroying()
{
    FView = nullptr;
    CoDisconnectObject(this);
}

// Checks FView itself rather than going through Answer; it gives E_FAIL with a null window when
// the view is gone, has no window, or its handle is not yet allocated.
HRESULT TTBViewAccObject::GetWindow(HWND& window)
{
    TWinControl* control = FView != nullptr ? FView->GetWindow() : nullptr;
    window = control != nullptr && control->HandleAllocated() ? control->GetHandle() : nullptr;
    return window != nullptr ? S_OK : E_FAIL;
}

HRESULT TTBViewAccObject::accDoDefaultAction(const AccChild& child)
{
    return Answer(FView == nullptr, &child, [] { return S_FALSE; });
}

// A point outside the window gives S_FALSE. A visible child window under the point gives that
// window's object, a viewer under it gives the viewer's object, and anything else gives the view
// itself.
HRESULT TTBViewAccObject::accHitTest(int x, int y, AccVariant& result)
{
    return Answer(FView == nullptr, nullptr, [&]() -> HRESULT {
        result = AccVariant{};
        TWinControl* window = FView->GetWindow();
        if (window == nullptr || !window->HandleAllocated())
            return S_FALSE;
        HWND handle = window->GetHandle();
        RECT bounds;
        GetWindowRect(handle, &bounds);
        const TPoint screen{x, y};
        if (PtInRect(&bounds, screen) == FALSE)
            return S_FALSE;
        const TPoint client = window->ScreenToClient(screen);
        HWND under = ChildWindowFromPointEx(handle, client, CWP_SKIPINVISIBLE);
        if (under != nullptr && under != handle) {
            AccRef object;
            const HRESULT hr = WindowObject(under, object);
            // The result is filled only when the window's object was obtained; otherwise the
            // failure code is passed back.
            if (hr == S_OK)
                result = AccVariant::OfObject(object);
            return hr;
        }
        if (TTBItemViewer* viewer = FView->ViewerFromPoint(client))
            result = AccVariant::OfObject(ObjectOf(viewer));
        else
            result = AccVariant::OfNumber(CHILDID_SELF);
        return S_OK;
    });
}

HRESULT TTBViewAccObject::accLocation(int& left, int& top, int& width, int& height, const AccChild& child)
{
    // The location is the whole window rectangle in screen coordinates.
    return Answer(FView == nullptr, &child, [&]() -> HRESULT {
        TWinControl* window = FView->GetWindow();
        if (window == nullptr || !window->HandleAllocated())
            return S_FALSE;
        RECT bounds;
        GetWindowRect(window->GetHandle(), &bounds);
        left = bounds.left;
        top = bounds.top;
        width = bounds.right - bounds.left;
        height = bounds.bottom - bounds.top;
        return S_OK;
    });
}

HRESULT TTBViewAccObject::accNavigate(LONG direction, const AccChild& start, AccVariant& result)
{
    return Answer(FView == nullptr, &start, [&]() -> HRESULT {
        result = AccVariant{};
        // Directions outside the range from NAVDIR_UP to NAVDIR_LASTCHILD are rejected; within it,
        // only the first and last child are answered, and the spatial directions give S_FALSE.
        if (direction < NAVDIR_UP || direction > NAVDIR_LASTCHILD)
            return E_INVALIDARG;
        if (direction != NAVDIR_FIRSTCHILD && direction != NAVDIR_LASTCHILD)
            return S_FALSE;
        const int count = FView->GetViewerCount();
        for (int k = 0; k < count; ++k) {
            // With 3 viewers, the first child tries indices 0, 1, 2 and the last child tries 2, 1,
            // 0, skipping any viewer that is not accessible.
            TTBItemViewer* viewer = FView->GetViewer(direction == NAVDIR_FIRSTCHILD ? k : count - 1 - k);
            if (IsAccessible(viewer)) {
                result = AccVariant::OfObject(ObjectOf(viewer));
                return S_OK;
            }
        }
        return S_FALSE;
    });
}

HRESULT TTBViewAccObject::accSelect(LONG, const AccChild& child)
{
    return Answer(FView == nullptr, &child, [] { return DISP_E_MEMBERNOTFOUND; });
}

HRESULT TTBViewAccObject::get_accChild(const AccChild& child, AccRef& result)
{
    return Answer(FView == nullptr, nullptr, [&]() -> HRESULT {
        result.Reset();
        // Children are numbered from 1 among accessible viewers only, in viewer order: with
        // viewers A (hidden), B and C, child 2 is C.
        if (!child.IsNumber || child.Number < 0)
            return E_INVALIDARG;
        if (child.Number == CHILDID_SELF) {
            result = AccRef(this);
            return S_OK;
        }
        LONG n = 0;
        for (int i = 0; i < FView->GetViewerCount(); ++i) {
            TTBItemViewer* viewer = FView->GetViewer(i);
            // n counts only accessible viewers, matching the count given by get_accChildCount.
            if (!IsAccessible(viewer) || ++n != child.Number)
                continue;
            // A control item whose windowed control has a handle is represented by that window's
            // own object instead of the viewer's.
            if (const auto* item = dynamic_cast<const TTBControlItem*>(viewer->GetItem())) {
                auto* control = dynamic_cast<TWinControl*>(item->GetControl());
                if (control != nullptr && control->HandleAllocated())
                    return WindowObject(control->GetHandle(), result);
            }
            result = ObjectOf(viewer);
            return S_OK;
        }
        return E_INVALIDARG;
    });
}

HRESULT TTBViewAccObject::get_accChildCount(LONG& count)
{
    return Answer(FView == nullptr, nullptr, [&]() -> HRESULT {
        count = 0;
        for (int i = 0; i < FView->GetViewerCount(); ++i)
            count += IsAccessible(FView->GetViewer(i)) ? 1 : 0;
        return S_OK;
    });
}

HRESULT TTBViewAccObject::get_accDefaultAction(const AccChild& child, std::string& action)
{
    return Answer(FView == nullptr, &child, [&] { return Empty(action); });
}

HRESULT TTBViewAccObject::get_accDescription(const AccChild& child, std::string& description)
{
    return Answer(FView == nullptr, &child, [&] { return Empty(description); });
}

HRESULT TTBViewAccObject::get_accFocus(AccVariant& result)
{
    return Answer(FView == nullptr, nullptr, [&] { return Empty(result); });
}

HRESULT TTBViewAccObject::get_accHelp(const AccChild& child, std::string& help)
{
    return Answer(FView == nullptr, &child, [&] { return Empty(help); });
}

HRESULT TTBViewAccObject::get_accHelpTopic(std::string& helpFile, const AccChild& child, LONG& topic)
{
    return Answer(FView == nullptr, &child, [&] {
        topic = 0;
        return Empty(helpFile);
    });
}

HRESULT TTBViewAccObject::get_accKeyboardShortcut(const AccChild& child, std::string& shortCut)
{
    return Answer(FView == nullptr, &child, [&]() -> HRESULT {
        // Only a menu bar has a shortcut, the name of the Alt key.
        if ((FView->GetStyle() & ViewStyleMenuBar) == 0)
            return Empty(shortCut);
        shortCut = GetAltKeyName();
        return S_OK;
    });
}

HRESULT TTBViewAccObject::get_accName(const AccChild& child, std::string& name)
{
    return Answer(FView == nullptr, &child, [&]() -> HRESULT {
        name.clear();
        const TTBView* parent = FView->GetParentView();
        // A pop-up opened by a viewer is named after that viewer's caption with the accelerator
        // marks removed; otherwise, or when that caption is empty, the window text is used.
        if (parent != nullptr && parent->GetOpenViewerView() == FView && parent->GetOpenViewer() != nullptr)
            name = StripAccelChars(parent->GetOpenViewer()->GetCaptionText());
        if (name.empty() && FView->GetWindow() != nullptr)
            name = FView->GetWindow()->GetText();
        return S_OK;
    });
}

HRESULT TTBViewAccObject::get_accParent(AccRef& result)
{
    return Answer(FView == nullptr, nullptr, [&]() -> HRESULT {
        result.Reset();
        const TTBView* parent = FView->GetParentView();
        // A pop-up's parent is the object of the viewer that opened it; any other view's parent is
        // its window's object.
        if (parent != nullptr && parent->GetOpenViewerView() == FView && parent->GetOpenViewer() != nullptr) {
            result = ObjectOf(parent->GetOpenViewer());
            return S_OK;
        }
        TWinControl* window = FView->GetWindow();
        return WindowObject(window != nullptr && window->HandleAllocated() ? window->GetHandle() : nullptr, result);
    });
}

HRESULT TTBViewAccObject::get_accRole(const AccChild& child, AccVariant& role)
{
    return Answer(FView == nullptr, &child, [&]() -> HRESULT {
        // The pop-up check comes first, so a pop-up never reports itself as a menu bar.
        LONG value = ROLE_SYSTEM_TOOLBAR;
        if (FView->IsPopup())
            value = ROLE_SYSTEM_MENUPOPUP;
        else if ((FView->GetStyle() & ViewStyleMenuBar) != 0)
            value = ROLE_SYSTEM_MENUBAR;
        role = AccVariant::OfNumber(value);
        return S_OK;
    });
}

HRESULT TTBViewAccObject::get_accSelection(AccVariant& result)
{
    return Answer(FView == nullptr, nullptr, [&] { return Empty(result); });
}

HRESULT TTBViewAccObject::get_accState(const AccChild& child, AccVariant& state)
{
    return Answer(FView == nullptr, &child, [&]() -> HRESULT {
        // The view itself always reports state 0.
        state = AccVariant::OfNumber(0);
        return S_OK;
    });
}

HRESULT TTBViewAccObject::get_accValue(const AccChild& child, std::string& value)
{
    return Answer(FView == nullptr, &child, [&] { return Empty(value); });
}

HRESULT TTBViewAccObject::put_accName(const AccChild& child, const std::string&)
{
    return Answer(FView == nullptr, &child, [] { return S_FALSE; });
}

HRESULT TTBViewAccObject::put_accValue(const AccChild& child, const std::string&)
{
    return Answer(FView == nullptr, &child, [] { return S_FALSE; });
}

// ---- TTBItemViewerAccObject -------------------------------------------------------------------------------

TTBItemViewerAccObject::TTBItemViewerAccObject(TTBItemViewer* viewer) : FViewer(viewer) { ++gLiveViewerObjects; }

TTBItemViewerAccObject::~TTBItemViewerAccObject() { --gLiveViewerObjects; }

void TTBItemViewerAccObject::ClientIsDestroying()
{
    FViewer = nullptr;
    CoDisconnectObject(this);
}

bool TTBItemViewerAccObject::IsAvailable() const
{
    const TTBCustomItem* item = FViewer->GetItem();
    // Available means accessible, enabled, selectable and in a usable window; otherwise the
    // default action fails and is not named.
    return IsAccessible(FViewer) && item->GetEnabled() && HasStyle(item, itsSelectable) && FViewer->IsWindowUsable();
}

bool TTBItemViewerAccObject::IsOpen() const { return FViewer->GetView()->GetOpenViewer() == FViewer; }

HRESULT TTBItemViewerAccObject::accDoDefaultAction(const AccChild& child)
{
    return Answer(FViewer == nullptr, &child, [&]() -> HRESULT {
        if (!IsAvailable())
            return E_FAIL;
        TTBView* view = FViewer->GetView();
        // When this viewer's pop-up is open, the default action closes it, and also ends the modal
        // loop of a view that is not a pop-up.
        if (IsOpen()) {
            view->CloseChildPopups();
            if ((view->GetState() & ViewStateModal) != 0 && !view->IsPopup())
                view->EndModal();
            return S_OK;
        }
        view->Select(FViewer);
        view->ScrollSelectedIntoView();
        // Otherwise the viewer is selected and scrolled into view, and the action itself is posted
        // as deferred call 1 rather than run here.
        FViewer->PostDeferredCall(1);
        return S_OK;
    });
}

HRESULT TTBItemViewerAccObject::accHitTest(int x, int y, AccVariant& result)
{
    return Answer(FViewer == nullptr, nullptr, [&]() -> HRESULT {
        result = AccVariant{};
        const TPoint origin = ScreenOrigin(FViewer->GetView());
        // The screen point is turned into view client coordinates before being tested against the
        // viewer's bounds.
        const TPoint client{x - origin.x, y - origin.y};
        if (PtInRect(&FViewer->GetBoundsRect(), client) == FALSE)
            return S_FALSE;
        result = AccVariant::OfNumber(CHILDID_SELF);
        return S_OK;
    });
}

HRESULT TTBItemViewerAccObject::accLocation(int& left, int& top, int& width, int& height, const AccChild& child)
{
    return Answer(FViewer == nullptr, &child, [&]() -> HRESULT {
        const TRect& r = FViewer->GetBoundsRect();
        const TPoint origin = ScreenOrigin(FViewer->GetView());
        // The bounds are kept in view client coordinates, so the screen origin is added to them.
        left = r.left + origin.x;
        top = r.top + origin.y;
        width = r.right - r.left;
        height = r.bottom - r.top;
        return S_OK;
    });
}

HRESULT TTBItemViewerAccObject::accNavigate(LONG direction, const AccChild& start, AccVariant& result)
{
    return Answer(FViewer == nullptr, &start, [&]() -> HRESULT {
        result = AccVariant{};
        TTBView* view = FViewer->GetView();
        switch (direction) {
        case NAVDIR_FIRSTCHILD:
        case NAVDIR_LASTCHILD:
            // The only child is the pop-up view this viewer has open; without one, first and last
            // child give S_FALSE.
            if (!IsOpen() || view->GetOpenViewerView() == nullptr)
                return S_FALSE;
            result = AccVariant::OfObject(ObjectOf(view->GetOpenViewerView()));
            return S_OK;
        case NAVDIR_UP:
        case NAVDIR_LEFT:
        case NAVDIR_PREVIOUS:
        case NAVDIR_DOWN:
        case NAVDIR_RIGHT:
        case NAVDIR_NEXT: {
            // All the spatial directions collapse to the previous or next viewer in order,
            // skipping those that are not accessible.
            const bool forward = direction == NAVDIR_DOWN || direction == NAVDIR_RIGHT || direction == NAVDIR_NEXT;
            const int step = forward ? 1 : -1;
            for (int i = view->IndexOfViewer(FViewer) + step; i >= 0 && i < view->GetViewerCount(); i += step) {
                if (TTBItemViewer* viewer = view->GetViewer(i); IsAccessible(viewer)) {
                    result = AccVariant::OfObject(ObjectOf(viewer));
                    return S_OK;
                }
            }
            return S_FALSE;
        }
        default: return E_INVALIDARG;
        }
    });
}

HRESULT TTBItemViewerAccObject::accSelect(LONG flags, const AccChild& child)
{
    return Answer(FViewer == nullptr, &child, [&]() -> HRESULT {
        // Only SELFLAG_TAKEFOCUS on its own is accepted; any other value, including combined
        // flags, is rejected.
        if (flags != SELFLAG_TAKEFOCUS)
            return E_INVALIDARG;
        if (!FViewer->IsWindowUsable() || !FViewer->IsPresent())
            return E_FAIL;
        TTBView* view = FViewer->GetView();
        view->Select(FViewer);
        view->ScrollSelectedIntoView();
        // Deferred call 0 is posted only for a top-level view that is not in its modal loop.
        if ((view->GetState() & ViewStateModal) == 0 && view->GetParentView() == nullptr)
            FViewer->PostDeferredCall(0);
        return S_OK;
    });
}

HRESULT TTBItemViewerAccObject::get_accChild(const AccChild& child, AccRef& result)
{
    return Answer(FViewer == nullptr, nullptr, [&]() -> HRESULT {
        result.Reset();
        if (!child.IsNumber)
            return E_INVALIDARG;
        if (child.Number == CHILDID_SELF) {
            result = AccRef(this);
            return S_OK;
        }
        TTBView* open = FViewer->GetView()->GetOpenViewerView();
        // Child 1, the open pop-up view, is the only child besides the viewer itself.
        if (child.Number != 1 || !IsOpen() || open == nullptr)
            return E_INVALIDARG;
        result = ObjectOf(open);
        return S_OK;
    });
}

HRESULT TTBItemViewerAccObject::get_accChildCount(LONG& count)
{
    return Answer(FViewer == nullptr, nullptr, [&]() -> HRESULT {
        count = IsOpen() && FViewer->GetView()->GetOpenViewerView() != nullptr ? 1 : 0;
        return S_OK;
    });
}

HRESULT TTBItemViewerAccObject::get_accDefaultAction(const AccChild& child, std::string& action)
{
    return Answer(FViewer == nullptr, &child, [&]() -> HRESULT {
        if (!IsAvailable())
            return Empty(action);
        const TTBView* view = FViewer->GetView();
        // An open viewer's action is Close, a submenu's Open, an item in a pop-up or on a menu bar
        // Execute, and anything else Press.
        if (IsOpen())
            action = "Close";
        else if (HasStyle(FViewer->GetItem(), itsSubmenu))
            action = "Open";
        else if (view->IsPopup() || (view->GetStyle() & ViewStyleMenuBar) != 0)
            action = "Execute";
        else
            action = "Press";
        return S_OK;
    });
}

HRESULT TTBItemViewerAccObject::get_accDescription(const AccChild& child, std::string& description)
{
    return Answer(FViewer == nullptr, &child, [&] { return Empty(description); });
}

HRESULT TTBItemViewerAccObject::get_accFocus(AccVariant& result)
{
    return Answer(FViewer == nullptr, nullptr, [&]() -> HRESULT {
        const TTBView* view = FViewer->GetView();
        // Focus is reported only while the view is modal and this viewer is its selection.
        if ((view->GetState() & ViewStateModal) == 0 || view->GetSelected() != FViewer)
            return Empty(result);
        result = AccVariant::OfNumber(CHILDID_SELF);
        return S_OK;
    });
}

HRESULT TTBItemViewerAccObject::get_accHelp(const AccChild& child, std::string& help)
{
    return Answer(FViewer == nullptr, &child, [&] { return Empty(help); });
}

HRESULT TTBItemViewerAccObject::get_accHelpTopic(std::string& helpFile, const AccChild& child, LONG& topic)
{
    return Answer(FViewer == nullptr, &child, [&] {
        topic = 0;
        return Empty(helpFile);
    });
}

HRESULT TTBItemViewerAccObject::get_accKeyboardShortcut(const AccChild& child, std::string& shortCut)
{
    return Answer(FViewer == nullptr, &child, [&]() -> HRESULT {
        // The accelerator character is taken only from a caption that is shown; without one, no
        // shortcut is reported.
        const char32_t accel = FViewer->CaptionShown() ? FindAccelChar(FViewer->GetCaptionText()) : 0;
        if (accel == 0)
            return Empty(shortCut);
        std::string key;
        AppendUtf8(key, FoldCase(accel));
        // Inside a pop-up the shortcut is the folded key alone; elsewhere it is the Alt key name,
        // "+", then the key.
        shortCut = FViewer->GetView()->IsPopup() ? key : GetAltKeyName() + "+" + key;
        return S_OK;
    });
}

HRESULT TTBItemViewerAccObject::get_accName(const AccChild& child, std::string& name)
{
    return Answer(FViewer == nullptr, &child, [&]() -> HRESULT {
        name = StripAccelChars(FViewer->GetCaptionText());
        // In menu style the shortcut text is appended after a tab.
        if (!FViewer->IsToolbarStyle()) {
            const std::string shortCut = FViewer->GetItem()->GetShortCutText();
            if (!shortCut.empty())
                name += "\t" + shortCut;
        }
        return S_OK;
    });
}

HRESULT TTBItemViewerAccObject::get_accParent(AccRef& result)
{
    return Answer(FViewer == nullptr, nullptr, [&]() -> HRESULT {
        result = ObjectOf(FViewer->GetView());
        return S_OK;
    });
}

HRESULT TTBItemViewerAccObject::get_accRole(const AccChild& child, AccVariant& role)
{
    return Answer(FViewer == nullptr, &child, [&]() -> HRESULT {
        role = AccVariant::OfNumber(FViewer->GetAccRole());
        return S_OK;
    });
}

HRESULT TTBItemViewerAccObject::get_accSelection(AccVariant& result)
{
    return Answer(FViewer == nullptr, nullptr, [&] { return Empty(result); });
}

HRESULT TTBItemViewerAccObject::get_accState(const AccChild& child, AccVariant& state)
{
    return Answer(FViewer == nullptr, &child, [&]() -> HRESULT {
        const TTBView* view = FViewer->GetView();
        const TTBCustomItem* item = FViewer->GetItem();
        LONG value = 0;
        // Hot tracked when selected; also focused while the view is modal, and pressed as well
        // when the view holds the capture and the mouse is over the selection.
        if (view->GetSelected() == FViewer) {
            value |= STATE_SYSTEM_HOTTRACKED;
            if ((view->GetState() & ViewStateModal) != 0) {
                value |= STATE_SYSTEM_FOCUSED;
                if (view->GetCapture() && view->GetMouseOverSelected())
                    value |= STATE_SYSTEM_PRESSED;
            }
        }
        if (HasStyle(item, itsSubmenu))
            value |= STATE_SYSTEM_HASPOPUP;
        // Shown is placed; clipped is scrolled out of a tall menu or gone behind the chevron.
        if (!FViewer->IsPresent())
            value |= STATE_SYSTEM_INVISIBLE;
        else if (FViewer->IsWindowUsable())
            value |= STATE_SYSTEM_FOCUSABLE;
        if (!item->GetEnabled() || !HasStyle(item, itsSelectable))
            value |= STATE_SYSTEM_UNAVAILABLE;
        if (item->GetChecked())
            value |= STATE_SYSTEM_CHECKED;
        state = AccVariant::OfNumber(value);
        return S_OK;
    });
}

HRESULT TTBItemViewerAccObject::get_accValue(const AccChild& child, std::string& value)
{
    return Answer(FViewer == nullptr, &child, [&]() -> HRESULT {
        if (!FViewer->GetAccValue(value))
            return Empty(value);
        return S_OK;
    });
}

HRESULT TTBItemViewerAccObject::put_accName(const AccChild& child, const std::string&)
{
    return Answer(FViewer == nullptr, &child, [] { return S_FALSE; });
}

HRESULT TTBItemViewerAccObject::put_accValue(const AccChild& child, const std::string&)
{
    return Answer(FViewer == nullptr, &child, [] { return S_FALSE; });
}

// ---- Free functions ---------------------------------------------------------------------------------------

bool InitAccessibilityLibrary() { return true; }

bool AccObjectFromWindow(HWND window, AccRef& object)
{
    // Asks the platform for the window's standard object (OBJID_WINDOW); only S_OK counts as
    // success.
    return AccessibleObjectFromWindow(window, OBJID_WINDOW, object) == S_OK;
}

std::string GetAltKeyName() { return "Alt"; }

int LiveViewAccObjects() { return gLiveViewObjects.load(); }

int LiveViewerAccObjects() { return gLiveViewerObjects.load(); }

int LiveAccObjects()
{
    TLiveAccObjects& live = Live();
    // The count is read under the list's lock, so it matches the list while other threads insert
    // or remove objects.
    const std::lock_guard guard(live.Lock);
    return live.Count;
}

}  // namespace ovrel::toolbars
