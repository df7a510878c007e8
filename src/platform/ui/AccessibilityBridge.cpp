// Our accessible objects shown through Qt's accessibility. Qt asks a factory for the interface of a widget; the
// widget of one of our custom windows gets a window interface that asks the window for its own object
// (WM_GETOBJECT) when Qt first wants to know something, and answers from that object while it has one, else as
// Qt shows any widget. Qt resolves interfaces as widgets show, before a window may know its object, so the
// asking waits for a question. The object's children, parent, focus and hit-test results are objects again:
// each gets one interface, registered with Qt and holding a reference to the object. Qt owns the interfaces;
// an object that is disconnected (its view or viewer goes) takes its interface along, or leaves its window's
// interface to ask again, and a window interface goes with its widget.

#include "platform/ui/AccessibilityBridge.h"

#include "platform/ui/AccessibilityBridge_p.h"
#include "platform/ui/Lifetime.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Window.h"
#include "platform/ui/Window_p.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QWidget>

#include <exception>
#include <string>
#include <unordered_map>

namespace ovrel::ui {
namespace {

// The interface shown for each object, found by the object. Never destroyed: Qt frees the interfaces it still
// holds at exit, after this file's statics would be gone.
std::unordered_map<IAccessible*, QAccessibleInterface*>& Shown()
{
    static NeverDestroyed<std::unordered_map<IAccessible*, QAccessibleInterface*>> shown;
    return *shown;
}

void Forget(IAccessible* object, const QAccessibleInterface* iface)
{
    const auto it = Shown().find(object);
    if (it != Shown().end() && it->second == iface)
        Shown().erase(it);
}

// The widget Qt knows one of our custom windows by; null for a native control (Qt shows the control itself) and
// for a window without a widget or on its way out.
QWidget* CustomWidget(HWND window)
{
    Window* w = ToWindow(window);
    return w != nullptr && !w->Destroyed && w->Control == nullptr ? w->Widget : nullptr;
}

QAccessibleInterface* InterfaceOf(const AccRef& object);

// ---- What an interface answers from its object ------------------------------------------------------------

struct RoleRow {
    LONG Ours;
    QAccessible::Role Qt;
};

constexpr RoleRow Roles[] = {
    {ROLE_SYSTEM_MENUBAR, QAccessible::MenuBar},       {ROLE_SYSTEM_WINDOW, QAccessible::Window},
    {ROLE_SYSTEM_CLIENT, QAccessible::Client},         {ROLE_SYSTEM_MENUPOPUP, QAccessible::PopupMenu},
    {ROLE_SYSTEM_MENUITEM, QAccessible::MenuItem},     {ROLE_SYSTEM_SEPARATOR, QAccessible::Separator},
    {ROLE_SYSTEM_TOOLBAR, QAccessible::ToolBar},       {ROLE_SYSTEM_PUSHBUTTON, QAccessible::Button},
    {ROLE_SYSTEM_BUTTONMENU, QAccessible::ButtonMenu}, {ROLE_SYSTEM_BUTTONDROPDOWNGRID, QAccessible::ButtonDropGrid},
};

// Qt's names of the default actions the objects give.
QString QtActionName(const std::string& action)
{
    if (action == "Press" || action == "Execute")
        return QAccessibleActionInterface::pressAction();
    if (action == "Open")
        return QAccessibleActionInterface::showMenuAction();
    return ToQString(action);
}

// A hit or focus result as a child: an object, a child by number, or the object itself (no child).
QAccessibleInterface* ChildIn(IAccessible* object, const QAccessibleInterface* self, const AccVariant& result);

QAccessibleInterface* ChildOf(IAccessible* object, int index)
{
    AccRef found;
    if (index < 0 || object->get_accChild(AccChild::Of(index + 1), found) != S_OK)
        return nullptr;
    return InterfaceOf(found);
}

int ChildCountOf(IAccessible* object)
{
    LONG count = 0;
    return object->get_accChildCount(count) == S_OK ? static_cast<int>(count) : 0;
}

QAccessibleInterface* ChildIn(IAccessible* object, const QAccessibleInterface* self, const AccVariant& result)
{
    if (result.Type == AccVariant::Kind::Object) {
        QAccessibleInterface* found = InterfaceOf(result.Object);
        return found != self ? found : nullptr;
    }
    if (result.Type == AccVariant::Kind::Number && result.Number > 0)
        return ChildOf(object, static_cast<int>(result.Number) - 1);
    return nullptr;
}

// The answers of an interface shown for an object, over the object's operations.
struct Answers {
    IAccessible* Object;
    const QAccessibleInterface* Self;

    // Null when the object names no parent but the one Qt shows anyway (a window's own object has its window's
    // standard object above it).
    QAccessibleInterface* Parent() const
    {
        AccRef up;
        QAccessibleInterface* found = Object->get_accParent(up) == S_OK ? InterfaceOf(up) : nullptr;
        return found != Self ? found : nullptr;
    }
    int IndexOfChild(const QAccessibleInterface* iface) const
    {
        const int count = ChildCountOf(Object);
        for (int i = 0; i < count; ++i) {
            if (ChildOf(Object, i) == iface)
                return i;
        }
        return -1;
    }
    QAccessibleInterface* ChildAt(int x, int y) const
    {
        AccVariant hit;
        return Object->accHitTest(x, y, hit) == S_OK ? ChildIn(Object, Self, hit) : nullptr;
    }
    QAccessibleInterface* FocusChild() const
    {
        AccVariant focus;
        return Object->get_accFocus(focus) == S_OK ? ChildIn(Object, Self, focus) : nullptr;
    }
    QString Text(QAccessible::Text t) const
    {
        std::string value;
        switch (t) {
        case QAccessible::Name:
            Object->get_accName(AccChild::Self(), value);
            return ToQString(value.substr(0, value.find('\t')));
        case QAccessible::Accelerator:
            // The shortcut a menu item shows after its name, else the key that reaches it.
            Object->get_accName(AccChild::Self(), value);
            if (const std::size_t tab = value.find('\t'); tab != std::string::npos)
                return ToQString(value.substr(tab + 1));
            Object->get_accKeyboardShortcut(AccChild::Self(), value);
            return ToQString(value);
        case QAccessible::Description: Object->get_accDescription(AccChild::Self(), value); return ToQString(value);
        case QAccessible::Help: Object->get_accHelp(AccChild::Self(), value); return ToQString(value);
        case QAccessible::Value: Object->get_accValue(AccChild::Self(), value); return ToQString(value);
        default: return {};
        }
    }
    void SetText(QAccessible::Text t, const QString& text) const
    {
        if (t == QAccessible::Name)
            Object->put_accName(AccChild::Self(), FromQString(text));
        else if (t == QAccessible::Value)
            Object->put_accValue(AccChild::Self(), FromQString(text));
    }
    QRect Rect() const
    {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        if (Object->accLocation(left, top, width, height, AccChild::Self()) != S_OK)
            return {};
        return QRect(left, top, width, height);
    }
    QAccessible::Role Role() const
    {
        AccVariant role;
        if (Object->get_accRole(AccChild::Self(), role) != S_OK || role.Type != AccVariant::Kind::Number)
            return QAccessible::NoRole;
        for (const RoleRow& row : Roles) {
            if (row.Ours == role.Number)
                return row.Qt;
        }
        return QAccessible::NoRole;
    }
    QAccessible::State State() const
    {
        AccVariant value;
        QAccessible::State state;
        if (Object->get_accState(AccChild::Self(), value) != S_OK || value.Type != AccVariant::Kind::Number)
            return state;
        const LONG ours = value.Number;
        state.disabled = (ours & STATE_SYSTEM_UNAVAILABLE) != 0;
        state.focused = (ours & STATE_SYSTEM_FOCUSED) != 0;
        state.pressed = (ours & STATE_SYSTEM_PRESSED) != 0;
        // Only a checked item says it can be checked: the objects do not tell an unchecked check item apart.
        state.checked = state.checkable = (ours & STATE_SYSTEM_CHECKED) != 0;
        state.hotTracked = (ours & STATE_SYSTEM_HOTTRACKED) != 0;
        state.invisible = (ours & STATE_SYSTEM_INVISIBLE) != 0;
        state.focusable = (ours & STATE_SYSTEM_FOCUSABLE) != 0;
        state.hasPopup = (ours & STATE_SYSTEM_HASPOPUP) != 0;
        return state;
    }
    QStringList ActionNames() const
    {
        QStringList names;
        if (std::string action; Object->get_accDefaultAction(AccChild::Self(), action) == S_OK && !action.empty())
            names << QtActionName(action);
        if (State().focusable)
            names << QAccessibleActionInterface::setFocusAction();
        return names;
    }
    void DoAction(const QString& name) const
    {
        try {
            if (name == QAccessibleActionInterface::setFocusAction()) {
                Object->accSelect(SELFLAG_TAKEFOCUS, AccChild::Self());
                return;
            }
            std::string action;
            if (Object->get_accDefaultAction(AccChild::Self(), action) == S_OK && QtActionName(action) == name)
                Object->accDoDefaultAction(AccChild::Self());
        } catch (...) {
            ReportException(std::current_exception());
        }
    }
};

// ---- Interfaces -------------------------------------------------------------------------------------------

// An object without a window of its own: an item of a toolbar or menu.
class ObjectInterface final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit ObjectInterface(const AccRef& object) : FObject(object) { Shown()[FObject.Get()] = this; }
    ~ObjectInterface() override { Forget(FObject.Get(), this); }
    ObjectInterface(const ObjectInterface&) = delete;
    ObjectInterface& operator=(const ObjectInterface&) = delete;

    bool isValid() const override
    {
        LONG count = 0;
        return FObject->get_accChildCount(count) != E_FAIL;
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        const QAccessibleInterface* up = parent();
        return up != nullptr ? up->window() : nullptr;
    }
    QAccessibleInterface* parent() const override { return Ask().Parent(); }
    QAccessibleInterface* child(int index) const override { return ChildOf(FObject.Get(), index); }
    int childCount() const override { return ChildCountOf(FObject.Get()); }
    int indexOfChild(const QAccessibleInterface* iface) const override { return Ask().IndexOfChild(iface); }
    QAccessibleInterface* childAt(int x, int y) const override { return Ask().ChildAt(x, y); }
    QAccessibleInterface* focusChild() const override { return Ask().FocusChild(); }
    QString text(QAccessible::Text t) const override { return Ask().Text(t); }
    void setText(QAccessible::Text t, const QString& text) override { Ask().SetText(t, text); }
    QRect rect() const override { return Ask().Rect(); }
    QAccessible::Role role() const override { return Ask().Role(); }
    QAccessible::State state() const override { return Ask().State(); }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return Ask().ActionNames(); }
    void doAction(const QString& name) override { Ask().DoAction(name); }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    Answers Ask() const { return Answers{FObject.Get(), this}; }

    AccRef FObject;
};

// The widget of one of our custom windows: the window's own object once it has one, else the widget as Qt
// shows any.
class WindowInterface final : public QAccessibleWidget {
public:
    explicit WindowInterface(QWidget* widget) : QAccessibleWidget(widget) {}
    ~WindowInterface() override
    {
        if (FObject)
            Forget(FObject.Get(), this);
    }
    WindowInterface(const WindowInterface&) = delete;
    WindowInterface& operator=(const WindowInterface&) = delete;

    /// The object is disconnected: the next question asks the window again.
    void Disconnect()
    {
        Forget(FObject.Get(), this);
        FObject.Reset();
    }

    QAccessibleInterface* parent() const override
    {
        QAccessibleInterface* up = Own() != nullptr ? Ask().Parent() : nullptr;
        return up != nullptr ? up : QAccessibleWidget::parent();
    }
    QAccessibleInterface* child(int index) const override
    {
        return Own() != nullptr ? ChildOf(FObject.Get(), index) : QAccessibleWidget::child(index);
    }
    int childCount() const override
    {
        return Own() != nullptr ? ChildCountOf(FObject.Get()) : QAccessibleWidget::childCount();
    }
    int indexOfChild(const QAccessibleInterface* iface) const override
    {
        return Own() != nullptr ? Ask().IndexOfChild(iface) : QAccessibleWidget::indexOfChild(iface);
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        return Own() != nullptr ? Ask().ChildAt(x, y) : QAccessibleWidget::childAt(x, y);
    }
    QAccessibleInterface* focusChild() const override
    {
        return Own() != nullptr ? Ask().FocusChild() : QAccessibleWidget::focusChild();
    }
    QString text(QAccessible::Text t) const override
    {
        return Own() != nullptr ? Ask().Text(t) : QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (Own() != nullptr)
            Ask().SetText(t, text);
        else
            QAccessibleWidget::setText(t, text);
    }
    QRect rect() const override { return Own() != nullptr ? Ask().Rect() : QAccessibleWidget::rect(); }
    QAccessible::Role role() const override { return Own() != nullptr ? Ask().Role() : QAccessibleWidget::role(); }
    QAccessible::State state() const override { return Own() != nullptr ? Ask().State() : QAccessibleWidget::state(); }
    QStringList actionNames() const override
    {
        return Own() != nullptr ? Ask().ActionNames() : QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        if (Own() != nullptr)
            Ask().DoAction(name);
        else
            QAccessibleWidget::doAction(name);
    }

    /// The window's own object, asked for while there is none; null when the window has none.
    IAccessible* Own() const
    {
        if (!FObject && isValid()) {
            QWidget* shown = widget();
            HWND window = WindowFromWidget(shown);
            AccRef own;
            if (CustomWidget(window) == shown && WindowOwnObject(window, own))
                Adopt(own);
        }
        return FObject.Get();
    }

private:
    void Adopt(const AccRef& object) const
    {
        // Shown before without its window (reached from a parent while the window had no handle): shown here.
        if (const auto it = Shown().find(object.Get()); it != Shown().end()) {
            if (auto* other = dynamic_cast<WindowInterface*>(it->second))
                other->Disconnect();
            else
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(it->second));
        }
        FObject = object;
        Shown()[object.Get()] = const_cast<WindowInterface*>(this);
    }
    Answers Ask() const { return Answers{FObject.Get(), this}; }

    mutable AccRef FObject;
};

QAccessibleInterface* InterfaceOf(const AccRef& object)
{
    if (!object)
        return nullptr;
    // A standard object stands for the widget Qt shows anyway.
    HWND window = nullptr;
    if (WindowFromStandardObject(object.Get(), window) == S_OK) {
        QWidget* widget = GetWindowWidget(window);
        return widget != nullptr ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    }
    if (const auto it = Shown().find(object.Get()); it != Shown().end())
        return it->second;
    // A window's own object is shown as the window, as Qt finds it from the widget.
    if (auto* owner = dynamic_cast<IOleWindow*>(object.Get()); owner != nullptr && owner->GetWindow(window) == S_OK) {
        if (QWidget* widget = CustomWidget(window); widget != nullptr) {
            auto* shown = dynamic_cast<WindowInterface*>(QAccessible::queryAccessibleInterface(widget));
            if (shown != nullptr && shown->Own() == object.Get())
                return shown;
        }
    }
    auto* iface = new ObjectInterface(object);
    QAccessible::registerAccessibleInterface(iface);  // Qt owns it from here
    return iface;
}

QAccessibleInterface* WindowInterfaceFactory(const QString&, QObject* object)
{
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    return CustomWidget(WindowFromWidget(widget)) == widget ? new WindowInterface(widget) : nullptr;
}

}  // namespace

void InstallAccessibilityFactory()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(&WindowInterfaceFactory);
    }
}

void CoDisconnectObject(IAccessible* object)
{
    const auto it = Shown().find(object);
    if (it == Shown().end())
        return;
    if (auto* window = dynamic_cast<WindowInterface*>(it->second))
        window->Disconnect();
    else
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(it->second));
}

int ConnectedAccessibleObjects() { return static_cast<int>(Shown().size()); }

// ---- Events -----------------------------------------------------------------------------------------------

void QtAccessibilitySink::NotifyWinEvent(DWORD event, HWND window, LONG objectId, LONG childId)
{
    if (objectId != OBJID_CLIENT || !Listening())
        return;
    QAccessible::Event type;
    switch (event) {
    case EVENT_SYSTEM_MENUSTART: type = QAccessible::MenuStart; break;
    case EVENT_SYSTEM_MENUEND: type = QAccessible::MenuEnd; break;
    case EVENT_SYSTEM_MENUPOPUPSTART: type = QAccessible::PopupMenuStart; break;
    case EVENT_SYSTEM_MENUPOPUPEND: type = QAccessible::PopupMenuEnd; break;
    case EVENT_OBJECT_FOCUS: type = QAccessible::Focus; break;
    default: return;
    }
    QWidget* widget = CustomWidget(window);
    QAccessibleInterface* iface = widget != nullptr ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    if (iface != nullptr && childId > 0)
        iface = iface->child(static_cast<int>(childId) - 1);
    if (iface == nullptr)
        return;
    QAccessibleEvent update(iface, type);
    Update(update);
}

bool QtAccessibilitySink::Listening() const { return QAccessible::isActive(); }

void QtAccessibilitySink::Update(QAccessibleEvent& update) { QAccessible::updateAccessibility(&update); }

}  // namespace ovrel::ui
