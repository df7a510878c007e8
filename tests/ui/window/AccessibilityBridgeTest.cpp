// Accessible objects shown through Qt's accessibility: a window's own object as its widget's interface, with
// children, names, roles, states, places and actions; one interface per object, gone with the object's
// disconnection; the standard objects of windows without one; and the events, while something listens.
#include "WindowTestSupport.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/AccessibilityBridge.h"

#include <QAccessible>
#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// PrintTo goes into Qt's namespace so that googletest finds it by argument-dependent lookup when
// it prints a QString.
QT_BEGIN_NAMESPACE
// Texts in failures as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace ovrel::ui::test {
namespace {

// An object of a test: what it answers is set by the test; it counts its references and what it was asked to do.
class FakeObject final : public IAccessible {
public:
    // The new object starts with one reference, owned by the caller; the private constructor and
    // destructor force creation through here and deletion only through Release.
    static FakeObject* Make(std::string name, LONG role, LONG state = 0, RECT bounds = {})
    {
        auto* object = new FakeObject;
        object->Name = std::move(name);
        object->Role = role;
        object->State = state;
        object->Bounds = bounds;
        return object;
    }
    // Takes over the caller's one reference to the child and returns a raw pointer that holds
    // none; the child lives as long as the parent's Children list keeps it.
    FakeObject* Add(FakeObject* child)
    {
        child->Parent = this;
        Children.emplace_back(child);
        child->Release();  // the list's reference is the one it started with
        return child;
    }

    std::uint32_t AddRef() override { return ++Refs; }
    // Deletes itself when the count reaches zero, so the returned count is the only thing safe to
    // use afterwards.
    std::uint32_t Release() override
    {
        const std::uint32_t left = --Refs;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT accDoDefaultAction(const AccChild&) override
    {
        ++Actions;
        return S_OK;
    }
    // Children are tried first and the first one that contains the point wins; a point inside only
    // the object's own bounds answers CHILDID_SELF, and a point outside gives S_FALSE with an
    // empty result.
    HRESULT accHitTest(int x, int y, AccVariant& result) override
    {
        result = {};
        for (const AccRef& child : Children) {
            if (Inside(static_cast<FakeObject*>(child.Get())->Bounds, x, y)) {
                result = AccVariant::OfObject(child);
                return S_OK;
            }
        }
        if (!Inside(Bounds, x, y))
            return S_FALSE;
        result = AccVariant::OfNumber(CHILDID_SELF);
        return S_OK;
    }
    // Ignores which child is asked for and always reports the object's own bounds as a left/top
    // corner with a size.
    HRESULT accLocation(int& left, int& top, int& width, int& height, const AccChild&) override
    {
        left = Bounds.left;
        top = Bounds.top;
        width = Bounds.right - Bounds.left;
        height = Bounds.bottom - Bounds.top;
        return S_OK;
    }
    HRESULT accNavigate(LONG, const AccChild&, AccVariant& result) override { return Nothing(result); }
    HRESULT accSelect(LONG flags, const AccChild&) override
    {
        Selected.push_back(flags);
        return S_OK;
    }
    // Child numbers count from 1, so number 2 is Children[1]; CHILDID_SELF gives the object
    // itself, and anything else gives an empty result and E_INVALIDARG.
    HRESULT get_accChild(const AccChild& child, AccRef& result) override
    {
        result.Reset();
        if (child.Number == CHILDID_SELF)
            result = AccRef(this);
        else if (child.Number >= 1 && child.Number <= static_cast<LONG>(Children.size()))
            result = Children[static_cast<std::size_t>(child.Number - 1)];
        return result ? S_OK : E_INVALIDARG;
    }
    HRESULT get_accChildCount(LONG& count) override
    {
        count = static_cast<LONG>(Children.size());
        return S_OK;
    }
    // Text answers S_FALSE for an empty string, so members left empty read as "no text" rather
    // than as an empty name.
    HRESULT get_accDefaultAction(const AccChild&, std::string& text) override { return Text(DefaultAction, text); }
    HRESULT get_accDescription(const AccChild&, std::string& text) override { return Text({}, text); }
    HRESULT get_accFocus(AccVariant& result) override { return Nothing(result); }
    HRESULT get_accHelp(const AccChild&, std::string& text) override { return Text({}, text); }
    HRESULT get_accHelpTopic(std::string& file, const AccChild&, LONG&) override { return Text({}, file); }
    HRESULT get_accKeyboardShortcut(const AccChild&, std::string& text) override { return Text(ShortCut, text); }
    HRESULT get_accName(const AccChild&, std::string& text) override { return Text(Name, text); }
    // The root object has no Parent, so it answers S_FALSE with an empty reference.
    HRESULT get_accParent(AccRef& result) override
    {
        result = AccRef(Parent);
        return Parent != nullptr ? S_OK : S_FALSE;
    }
    HRESULT get_accRole(const AccChild&, AccVariant& role) override
    {
        role = AccVariant::OfNumber(Role);
        return S_OK;
    }
    HRESULT get_accSelection(AccVariant& result) override { return Nothing(result); }
    HRESULT get_accState(const AccChild&, AccVariant& state) override
    {
        state = AccVariant::OfNumber(State);
        return S_OK;
    }
    HRESULT get_accValue(const AccChild&, std::string& text) override { return Text({}, text); }
    // The test's objects accept no names or values and answer S_FALSE without changing anything.
    HRESULT put_accName(const AccChild&, const std::string&) override { return S_FALSE; }
    HRESULT put_accValue(const AccChild&, const std::string&) override { return S_FALSE; }

    std::string Name;
    LONG Role = 0;
    LONG State = 0;
    RECT Bounds;
    std::string DefaultAction;
    std::string ShortCut;
    std::vector<AccRef> Children;
    FakeObject* Parent = nullptr;  // holds no reference
    // Starts at 1 for the reference that Make hands to its caller.
    std::uint32_t Refs = 1;
    // Actions counts accDoDefaultAction calls, and Selected keeps the flags of each accSelect in
    // the order they came; the tests check both.
    int Actions = 0;
    std::vector<LONG> Selected;

private:
    FakeObject() = default;
    ~FakeObject() = default;

    // The ranges are half-open, so neighbouring buttons don't overlap: x = 124 falls inside Off
    // (124..148), not inside Bold (100..124).
    static bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
    static HRESULT Text(const std::string& from, std::string& text)
    {
        text = from;
        return text.empty() ? S_FALSE : S_OK;
    }
    static HRESULT Nothing(AccVariant& result)
    {
        result = {};
        return S_FALSE;
    }
};

// A toolbar window whose object has three buttons.
class AccessibilityBridge : public WindowTest {
protected:
    // The three buttons sit side by side, 24 wide, at the left end of the toolbar's 200-by-24
    // strip; the window is created with the toolbar's bounds so that the window and its object
    // cover the same place.
    AccessibilityBridge()
    {
        // The tab splits the text, and the bridge is expected to show "Bold" as the name and
        // "Ctrl+B" as the accelerator.
        Bold = Tools->Add(FakeObject::Make("Bold\tCtrl+B", ROLE_SYSTEM_PUSHBUTTON,
                                           STATE_SYSTEM_CHECKED | STATE_SYSTEM_FOCUSABLE, RECT{100, 100, 124, 124}));
        Bold->DefaultAction = "Press";
        Off = Tools->Add(
            FakeObject::Make("Off", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_UNAVAILABLE, RECT{124, 100, 148, 124}));
        Recent =
            Tools->Add(FakeObject::Make("Recent", ROLE_SYSTEM_BUTTONMENU,
                                        STATE_SYSTEM_HASPOPUP | STATE_SYSTEM_HOTTRACKED, RECT{148, 100, 200, 124}));
        Recent->DefaultAction = "Open";
        Recent->ShortCut = "Alt+r";
        Window = Create(WS_POPUP | WS_VISIBLE, Tools->Bounds);
        SetWindowText(Window, "Tools window");
        // Only client-area requests are answered, and only while Answer is set; any other request
        // falls through to the default handling, which gives the standard objects.
        Rec.OnMessage = [this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (message == WM_GETOBJECT && lParam == OBJID_CLIENT && Answer)
                return LresultFromObject(Tools);
            return std::nullopt;
        };
    }
    // Disconnects every object first, so that the bridge's interfaces drop their references, then
    // gives up the reference the test got from Make.
    ~AccessibilityBridge() override
    {
        for (FakeObject* object : {Bold, Off, Recent, Tools})
            CoDisconnectObject(object);
        Tools->Release();
    }

    // Goes through the window's widget, because the bridge hands Qt the window's object as that
    // widget's interface.
    QAccessibleInterface* ToolsInterface() const
    {
        return QAccessible::queryAccessibleInterface(GetWindowWidget(Window));
    }

    // The initializer runs before the constructor's body, so the buttons can be added to Tools
    // there.
    FakeObject* Tools = FakeObject::Make("Tools", ROLE_SYSTEM_TOOLBAR, 0, RECT{100, 100, 300, 124});
    FakeObject* Bold;
    FakeObject* Off;
    FakeObject* Recent;
    HWND Window;
    // Tests clear this to make the window behave as one without an object of its own.
    bool Answer = true;
};

TEST_F(AccessibilityBridge, AWindowIsShownAsTheObjectItAnswersWithAndEachChildAsOneInterface)
{
    QAccessibleInterface* tools = ToolsInterface();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->object(), GetWindowWidget(Window));
    EXPECT_EQ(tools->role(), QAccessible::ToolBar);
    EXPECT_EQ(tools->text(QAccessible::Name), "Tools");
    // The rectangle comes from the bounds {100, 100, 300, 124}: a width of 300 - 100 = 200 and a
    // height of 124 - 100 = 24.
    EXPECT_EQ(tools->rect(), QRect(100, 100, 200, 24));
    EXPECT_EQ(tools->parent(), QAccessible::queryAccessibleInterface(qApp)) << "a top-level window's object";
    ASSERT_EQ(tools->childCount(), 3);

    struct Row {
        const char* name;
        const char* accelerator;
        QAccessible::Role role;
        bool checked;
        bool disabled;
        bool hasPopup;
        bool hotTracked;
    };
    const Row rows[] = {
        {"Bold", "Ctrl+B", QAccessible::Button, true, false, false, false},
        {"Off", "", QAccessible::Button, false, true, false, false},
        {"Recent", "Alt+r", QAccessible::ButtonMenu, false, false, true, true},
    };
    const FakeObject* objects[] = {Bold, Off, Recent};
    for (int i = 0; i < 3; ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        QAccessibleInterface* child = tools->child(i);
        ASSERT_NE(child, nullptr);
        // Asking again must return the very same pointer, because the bridge keeps one interface
        // per object.
        EXPECT_EQ(tools->child(i), child) << "one interface per object";
        EXPECT_EQ(child->parent(), tools);
        EXPECT_EQ(tools->indexOfChild(child), i);
        // Children are objects only, with no QObject behind them.
        EXPECT_EQ(child->object(), nullptr);
        EXPECT_EQ(child->text(QAccessible::Name), row.name);
        EXPECT_EQ(child->text(QAccessible::Accelerator), row.accelerator);
        EXPECT_EQ(child->role(), row.role);
        const QAccessible::State state = child->state();
        EXPECT_EQ(bool(state.checked), row.checked);
        // The checkable state is expected wherever checked is set, so both follow the same column.
        EXPECT_EQ(bool(state.checkable), row.checked);
        EXPECT_EQ(bool(state.disabled), row.disabled);
        EXPECT_EQ(bool(state.hasPopup), row.hasPopup);
        EXPECT_EQ(bool(state.hotTracked), row.hotTracked);
        const RECT& b = objects[i]->Bounds;
        EXPECT_EQ(child->rect(), QRect(b.left, b.top, b.right - b.left, b.bottom - b.top));
        // A point three pixels inside each button's bounds must hit that button's own interface.
        EXPECT_EQ(tools->childAt(b.left + 3, b.top + 3), child);
        EXPECT_EQ(child->childCount(), 0);
    }
    // The point (250, 110) is inside the toolbar but past the last button, which ends at 200; the
    // object answers CHILDID_SELF there, and the bridge reports no child.
    EXPECT_EQ(tools->childAt(250, 110), nullptr) << "the toolbar itself is no child";
    EXPECT_EQ(tools->child(3), nullptr);
    EXPECT_EQ(tools->child(-1), nullptr);
}

TEST_F(AccessibilityBridge, RolesOfTheObjectsMapToQtsRoles)
{
    const struct {
        LONG ours;
        QAccessible::Role qt;
    } rows[] = {
        {ROLE_SYSTEM_MENUBAR, QAccessible::MenuBar},
        {ROLE_SYSTEM_MENUPOPUP, QAccessible::PopupMenu},
        {ROLE_SYSTEM_MENUITEM, QAccessible::MenuItem},
        {ROLE_SYSTEM_SEPARATOR, QAccessible::Separator},
        {ROLE_SYSTEM_TOOLBAR, QAccessible::ToolBar},
        {ROLE_SYSTEM_PUSHBUTTON, QAccessible::Button},
        {ROLE_SYSTEM_BUTTONMENU, QAccessible::ButtonMenu},
        {ROLE_SYSTEM_BUTTONDROPDOWNGRID, QAccessible::ButtonDropGrid},
        {ROLE_SYSTEM_CLIENT, QAccessible::Client},
        {ROLE_SYSTEM_WINDOW, QAccessible::Window},
        {999, QAccessible::NoRole},
    };
    QAccessibleInterface* tools = ToolsInterface();
    ASSERT_NE(tools, nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ours);
        // The role is changed after the interface already exists, so each check proves the role is
        // read from the object every time it is asked for.
        Bold->Role = row.ours;
        EXPECT_EQ(tools->child(0)->role(), row.qt);
    }
}

TEST_F(AccessibilityBridge, ActionsRunTheDefaultActionOrTakeFocus)
{
    QAccessibleInterface* tools = ToolsInterface();
    ASSERT_NE(tools, nullptr);
    QAccessibleActionInterface* bold = tools->child(0)->actionInterface();
    QAccessibleActionInterface* off = tools->child(1)->actionInterface();
    QAccessibleActionInterface* recent = tools->child(2)->actionInterface();
    ASSERT_TRUE(bold != nullptr && off != nullptr && recent != nullptr);
    // Bold gets press from its default action and setFocus from being focusable; Recent has a
    // popup, so its default action is offered as showMenu instead; Off has neither.
    EXPECT_EQ(bold->actionNames(),
              QStringList({QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()}));
    EXPECT_EQ(recent->actionNames(), QStringList{QAccessibleActionInterface::showMenuAction()});
    EXPECT_TRUE(off->actionNames().isEmpty()) << "no default action, not focusable";

    bold->doAction(QAccessibleActionInterface::pressAction());
    bold->doAction(QAccessibleActionInterface::setFocusAction());
    recent->doAction(QAccessibleActionInterface::pressAction());  // not its action
    EXPECT_EQ(Bold->Actions, 1);
    // setFocus reaches the object as accSelect with SELFLAG_TAKEFOCUS, not as its default action.
    EXPECT_EQ(Bold->Selected, std::vector<LONG>{SELFLAG_TAKEFOCUS});
    EXPECT_EQ(Recent->Actions, 0);
    recent->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_EQ(Recent->Actions, 1);
}

TEST_F(AccessibilityBridge, AnInterfaceLetsGoOfItsObjectWhenTheObjectIsDisconnectedOrTheWidgetGoes)
{
    const int before = ConnectedAccessibleObjects();
    QAccessibleInterface* tools = ToolsInterface();
    ASSERT_NE(tools, nullptr);
    QAccessibleInterface* bold = tools->child(0);
    const QAccessible::Id boldId = QAccessible::uniqueId(bold);
    // Two connections are added: one for the window's object and one for Bold's interface.
    EXPECT_EQ(ConnectedAccessibleObjects(), before + 2);
    EXPECT_EQ(Bold->Refs, 2u) << "the list's and the interface's";
    EXPECT_EQ(Tools->Refs, 2u) << "the test's and the window interface's";

    // An item's interface goes with its object; asked again, the object is shown anew.
    CoDisconnectObject(Bold);
    // Once the object is disconnected, its id no longer resolves, and Bold goes back to the list's
    // single reference.
    EXPECT_EQ(QAccessible::accessibleInterface(boldId), nullptr);
    EXPECT_EQ(Bold->Refs, 1u);
    EXPECT_EQ(ConnectedAccessibleObjects(), before + 1);
    // Asking for the child again shows the same object through a new interface, which takes a new
    // reference.
    ASSERT_NE(tools->child(0), nullptr);
    EXPECT_EQ(Bold->Refs, 2u);

    // The window's interface stays with its widget and asks the window again.
    CoDisconnectObject(Tools);
    EXPECT_EQ(Tools->Refs, 1u);
    // The window's interface belongs to the widget, so disconnecting Tools leaves the same
    // pointer, and the next child count asks the window for its object again.
    EXPECT_EQ(ToolsInterface(), tools);
    EXPECT_EQ(tools->childCount(), 3);
    EXPECT_EQ(Tools->Refs, 2u);

    DestroyWindow(Window);
    // The widget is deleted later; sending the posted DeferredDelete events now lets the check
    // below see it gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Tools->Refs, 1u) << "the window's interface went with its widget";
    EXPECT_EQ(ConnectedAccessibleObjects(), before + 1) << "the item's stays until its object is disconnected";
}

TEST_F(AccessibilityBridge, AWindowWithoutAnObjectOfItsOwnIsShownAsAWidgetUntilItHasOne)
{
    Answer = false;
    QAccessibleInterface* tools = ToolsInterface();
    ASSERT_NE(tools, nullptr);
    // With no answer from the window, its interface shows the widget's own role and no children.
    EXPECT_EQ(tools->role(), QAccessible::Client) << "as Qt shows any widget";
    EXPECT_EQ(tools->childCount(), 0);
    Answer = true;
    // Nothing is cached from the earlier query: once the window answers, the same interface shows
    // the toolbar.
    EXPECT_EQ(tools->role(), QAccessible::ToolBar) << "asked again";
    EXPECT_EQ(tools->childCount(), 3);
}

TEST_F(AccessibilityBridge, StandardObjectsStandForWindowsWithoutAnObjectOfTheirOwn)
{
    Answer = false;
    AccRef client;
    // While Answer is false, the request falls back to the standard client object of the window.
    ASSERT_EQ(AccessibleObjectFromWindow(Window, OBJID_CLIENT, client), S_OK);
    HWND of = nullptr;
    EXPECT_EQ(WindowFromStandardObject(client.Get(), of), S_OK);
    EXPECT_EQ(of, Window);
    std::string name;
    EXPECT_EQ(client->get_accName(AccChild::Self(), name), S_OK);
    EXPECT_EQ(name, "Tools window");
    // The standard client object has no children, so child 1 is rejected.
    EXPECT_EQ(client->get_accName(AccChild::Of(1), name), E_INVALIDARG);
    AccVariant role;
    client->get_accRole(AccChild::Self(), role);
    EXPECT_EQ(role.Number, ROLE_SYSTEM_CLIENT);
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    ASSERT_EQ(client->accLocation(left, top, width, height, AccChild::Self()), S_OK);
    EXPECT_EQ(QRect(left, top, width, height), QRect(100, 100, 200, 24));
    // The standard client's parent is the window's frame object, with the window role.
    AccRef frame;
    ASSERT_EQ(client->get_accParent(frame), S_OK);
    frame->get_accRole(AccChild::Self(), role);
    EXPECT_EQ(role.Number, ROLE_SYSTEM_WINDOW);
    // An object id the bridge doesn't know is rejected.
    EXPECT_EQ(AccessibleObjectFromWindow(Window, 7, client), E_INVALIDARG);
    DestroyWindow(Window);
    // The frame object is still held but its window is gone, so it answers E_FAIL.
    EXPECT_EQ(frame->get_accName(AccChild::Self(), name), E_FAIL) << "its window is gone";
}

TEST_F(AccessibilityBridge, AWindowsAnswerIsTakenOnceAndAnAnswerThatIsNoObjectIsNone)
{
    AccRef client;
    ASSERT_EQ(AccessibleObjectFromWindow(Window, OBJID_CLIENT, client), S_OK);
    EXPECT_EQ(client.Get(), Tools);
    // Taking the answer moves its reference to client, so Tools is held twice: once by the test
    // and once by client.
    EXPECT_EQ(Tools->Refs, 2u) << "the test's and the one taken";
    AccRef again;
    EXPECT_EQ(ObjectFromLresult(1, again), E_INVALIDARG) << "taken already";
    // An answer nobody takes is dropped when the request that asked ends.
    Rec.OnMessage = [this](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_GETOBJECT)
            return std::nullopt;
        // Bold is made into an answer that nobody takes; when the request ends, its reference is
        // dropped, leaving Bold at the list's one reference.
        LresultFromObject(Bold);
        return LresultFromObject(Tools);
    };
    ASSERT_EQ(AccessibleObjectFromWindow(Window, OBJID_CLIENT, client), S_OK);
    EXPECT_EQ(Bold->Refs, 1u);
    // Returns a value not obtained from LresultFromObject, which yields no object, so the request
    // falls back to the standard object.
    Rec.OnMessage = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        return message == WM_GETOBJECT ? std::optional<LRESULT>(12345) : std::nullopt;
    };
    ASSERT_EQ(AccessibleObjectFromWindow(Window, OBJID_CLIENT, client), S_OK);
    HWND of = nullptr;
    EXPECT_EQ(WindowFromStandardObject(client.Get(), of), S_OK);
    // Reassigning client to the standard object released the reference to Tools that it had held.
    EXPECT_EQ(Tools->Refs, 1u);
}

// Keeps the updates it would hand to Qt, as if assistive technology listened.
class RecordingQtSink final : public QtAccessibilitySink {
public:
    std::vector<std::pair<QAccessible::Event, QAccessibleInterface*>> Updates;
    bool Listens = true;

protected:
    // While this answers false, events go unreported, which is why the last MENUSTART below never
    // shows up in Updates.
    bool Listening() const override { return Listens; }
    void Update(QAccessibleEvent& update) override
    {
        Updates.emplace_back(update.type(), update.accessibleInterface());
    }
};

TEST_F(AccessibilityBridge, MenuAndFocusEventsBecomeQtsUpdatesOfTheWindowOrItsChild)
{
    RecordingQtSink sink;
    // Installs the sink for the scope of the test and takes it out again when the test ends.
    ScopedService<IAccessibilitySink> installed(SetAccessibilitySink, sink);
    NotifyWinEvent(EVENT_SYSTEM_MENUSTART, Window, OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_SYSTEM_MENUPOPUPSTART, Window, OBJID_CLIENT, CHILDID_SELF);
    // Child id 2 counts from 1, so the focus update names the interface at index 1, which is Off.
    NotifyWinEvent(EVENT_OBJECT_FOCUS, Window, OBJID_CLIENT, 2);
    NotifyWinEvent(EVENT_OBJECT_FOCUS, Window, OBJID_WINDOW, 2);  // not the client area: not ours to tell
    NotifyWinEvent(EVENT_OBJECT_FOCUS, Window, OBJID_CLIENT, 9);  // no such child
    NotifyWinEvent(0x8004, Window, OBJID_CLIENT, CHILDID_SELF);  // without a Qt counterpart
    NotifyWinEvent(EVENT_SYSTEM_MENUPOPUPEND, Window, OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_SYSTEM_MENUEND, Window, OBJID_CLIENT, CHILDID_SELF);
    sink.Listens = false;
    NotifyWinEvent(EVENT_SYSTEM_MENUSTART, Window, OBJID_CLIENT, CHILDID_SELF);
    // The window's interface is looked up after the events; it is the same one the updates named,
    // because each object has one interface.
    QAccessibleInterface* tools = ToolsInterface();
    const std::vector<std::pair<QAccessible::Event, QAccessibleInterface*>> expected{
        {QAccessible::MenuStart, tools},
        {QAccessible::PopupMenuStart, tools},
        {QAccessible::Focus, tools->child(1)},
        {QAccessible::PopupMenuEnd, tools},
        {QAccessible::MenuEnd, tools}};
    // Only the five events with a client-area target, a known Qt counterpart and an existing child
    // appear, in the order they were sent.
    EXPECT_EQ(sink.Updates, expected);
}

}  // namespace
}  // namespace ovrel::ui::test
