// Accessibility objects of views and viewers: children numbered over the viewers that are there, names,
// states, shortcuts and default actions, navigation, bad children and directions, locations and hit tests on
// the screen, the focus and taking it, the default action and the focus taken on a toolbar run later from the
// deferred calls, objects held by a client after their viewer has gone, and the object a view's window hands
// out.
#include "MenusTestSupport.h"
#include "ViewsTestSupport.h"

#include "toolbars/AccObjects.h"
#include "toolbars/Viewers.h"
#include "toolkit/ExtCtrls.h"

#include <QAccessible>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace ovrel::toolbars {
namespace {

using namespace ovrel::toolbars::testing;
using namespace ovrel::ui;
using toolkit::TPoint;

// Checks the accessibility objects of a popup menu and of toolbars, through the IAccessible calls
// they answer. The AccObjects fixture builds a root with six items (Open with a shortcut, a hidden
// item, a separator, a checked item, a disabled item and a submenu), opens a popup for it at (300,
// 200) and keeps the popup's view. Each test reaches the view's object or a viewer's object
// through ObjectOf and compares names, states, navigation, locations, hit results and return
// codes. NameOf, NumberOf and LocationOf wrap calls that answer through out parameters. AccToolbar
// puts a view on a window on the form so that the deferred default action and the deferred focus
// can be pumped through the application loop.
std::string NameOf(IAccessible* object)
{
    std::string name;
    // EXPECT rather than ASSERT: a failed call is reported, but whatever was written into name is
    // still returned, so the caller's own comparison runs too.
    EXPECT_EQ(object->get_accName(AccChild::Self(), name), S_OK);
    return name;
}

ui::LONG NumberOf(const AccVariant& value)
{
    // A wrong kind is reported, yet the Number member is still returned for the caller's
    // comparison.
    EXPECT_EQ(value.Type, AccVariant::Kind::Number);
    return value.Number;
}

std::array<int, 4> LocationOf(IAccessible* object)
{
    // Starting from -1 means a call that fails without writing shows as four -1 values in the
    // comparison, not as a plausible zero rectangle.
    std::array<int, 4> location{-1, -1, -1, -1};
    EXPECT_EQ(object->accLocation(location[0], location[1], location[2], location[3], AccChild::Self()), S_OK);
    return location;
}

class AccObjects : public MenusFixture {
protected:
    AccObjects()
    {
        // In this order the view numbers its children 1 to 5 as Open, separator, Wrap, Delete,
        // Recent; Hidden gets a viewer but no number.
        Open = AddChild(Root.get(), "&Open");
        // Ctrl+O puts the shortcut text into the name, as "Open\tCtrl+O" in a menu; the toolbar
        // test shows that a button leaves it out.
        Open->SetShortCut(toolkit::ShortCut('O', toolkit::TShiftState{toolkit::ssCtrl}));
        Hidden = AddChild(Root.get(), "Hidden");
        Hidden->SetVisible(false);
        AddChild<TTBSeparatorItem>(Root.get());
        Checked = AddChild(Root.get(), "&Wrap");
        Checked->SetChecked(true);
        Disabled = AddChild(Root.get(), "&Delete");
        Disabled->SetEnabled(false);
        Recent = AddSubmenu(Root.get(), "&Recent");
        AddChild(Recent, "One");
        // CreatePopup returns a base pointer; the dynamic_cast lets the fixture own it as a
        // TTBPopupWindow, whose view the tests use.
        Popup.reset(dynamic_cast<TTBPopupWindow*>(
            Root->CreatePopup(nullptr, nullptr, false, false, false, TPoint{300, 200}, toolkit::paLeft)));
        View = Popup->GetView();
    }
    // Resetting in the body closes the popup while Root and every item are still alive; tests that
    // already reset Popup make this a no-op.
    ~AccObjects() override { Popup.reset(); }

    // Precondition: the item must have a viewer in View, since the result of FindViewerOfItem is
    // used without a check.
    IAccessible* ObjectOf(const TTBCustomItem* item) { return View->FindViewerOfItem(item)->GetAccObject(); }

    std::unique_ptr<TTBRootItem> Root = std::make_unique<TTBRootItem>(nullptr);
    TTBCustomItem* Open;
    TTBCustomItem* Hidden;
    TTBCustomItem* Checked;
    TTBCustomItem* Disabled;
    TTBCustomItem* Recent;
    std::unique_ptr<TTBPopupWindow> Popup;
    TTBView* View = nullptr;
};

TEST_F(AccObjects, AViewNumbersOnlyTheViewersThatAreThere)
{
    IAccessible* menu = View->GetAccObject();
    ui::LONG count = 0;
    ASSERT_EQ(menu->get_accChildCount(count), S_OK);
    EXPECT_EQ(count, 5) << "the hidden item is left out, the separator counts";
    AccRef child;
    // Child id Self hands back the menu's own object, not a child.
    ASSERT_EQ(menu->get_accChild(AccChild::Self(), child), S_OK);
    EXPECT_EQ(child.Get(), menu);
    // The separator's name is empty, the '&' marks are left out of names, and a shortcut follows
    // its caption after a tab.
    const std::vector<std::string> expected{"Open\tCtrl+O", "", "Wrap", "Delete", "Recent"};
    for (ui::LONG n = 1; n <= count; ++n) {
        ASSERT_EQ(menu->get_accChild(AccChild::Of(n), child), S_OK);
        EXPECT_EQ(NameOf(child.Get()), expected[static_cast<std::size_t>(n - 1)]);
    }
    // 6 is one past the count, -1 is below the first number and a non-number id is not a child at
    // all; each leaves child empty.
    for (const AccChild bad : {AccChild::Of(6), AccChild::Of(-1), AccChild::NotANumber()}) {
        EXPECT_EQ(menu->get_accChild(bad, child), E_INVALIDARG);
        EXPECT_FALSE(child);
    }
    std::string name;
    EXPECT_EQ(menu->get_accName(AccChild::NotANumber(), name), E_INVALIDARG);
    // The view answers names only for Self: a numbered child has to be reached as its own object
    // through get_accChild.
    EXPECT_EQ(menu->get_accName(AccChild::Of(1), name), E_INVALIDARG);
}

TEST_F(AccObjects, ViewersTellTheirNameStateShortcutAndDefaultAction)
{
    // Selecting Open first makes it the only viewer with HOTTRACKED and FOCUSED in its state.
    View->Select(View->FindViewerOfItem(Open));
    struct Row {
        const TTBCustomItem* item;
        const char* name;
        ui::LONG state;
        const char* shortCut;
        const char* action;
    };
    const ui::LONG focusable = STATE_SYSTEM_FOCUSABLE;
    // The shortcut is the mnemonic letter in lower case, "&Open" giving "o"; the disabled item
    // keeps its shortcut but has no default action, and the submenu's action is Open.
    const Row rows[] = {
        {Open, "Open\tCtrl+O", STATE_SYSTEM_HOTTRACKED | STATE_SYSTEM_FOCUSED | focusable, "o", "Execute"},
        {Checked, "Wrap", STATE_SYSTEM_CHECKED | focusable, "w", "Execute"},
        {Disabled, "Delete", STATE_SYSTEM_UNAVAILABLE | focusable, "d", ""},
        {Recent, "Recent", STATE_SYSTEM_HASPOPUP | focusable, "r", "Open"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IAccessible* object = ObjectOf(row.item);
        EXPECT_EQ(NameOf(object), row.name);
        AccVariant state;
        ASSERT_EQ(object->get_accState(AccChild::Self(), state), S_OK);
        EXPECT_EQ(NumberOf(state), row.state);
        std::string text;
        // The return code is not checked here; only the text is compared.
        object->get_accKeyboardShortcut(AccChild::Self(), text);
        EXPECT_EQ(text, row.shortCut);
        // An empty expected action stands for S_FALSE with empty text, any other for S_OK.
        EXPECT_EQ(object->get_accDefaultAction(AccChild::Self(), text), *row.action != 0 ? S_OK : S_FALSE);
        EXPECT_EQ(text, row.action);
        AccVariant role;
        ASSERT_EQ(object->get_accRole(AccChild::Self(), role), S_OK);
        EXPECT_EQ(NumberOf(role), ui::ROLE_SYSTEM_MENUITEM);
    }
}

TEST_F(AccObjects, ViewersNavigateOverTheViewersThatAreThereAndIntoTheirOpenMenu)
{
    IAccessible* open = ObjectOf(Open);
    AccVariant next;
    // NEXT from Open lands on the separator, because Hidden, which lies between them in Root, has
    // no place in the order.
    ASSERT_EQ(open->accNavigate(NAVDIR_NEXT, AccChild::Self(), next), S_OK);
    ASSERT_EQ(next.Type, AccVariant::Kind::Object);
    EXPECT_EQ(NameOf(next.Object.Get()), "") << "the separator, the hidden item skipped";
    // UP from the first viewer has nowhere to go: S_FALSE and an Empty variant, unlike an invalid
    // direction.
    EXPECT_EQ(open->accNavigate(NAVDIR_UP, AccChild::Self(), next), S_FALSE);
    EXPECT_EQ(next.Type, AccVariant::Kind::Empty);
    // None of 0, 9 and -1 is accepted as a direction; each gets E_INVALIDARG.
    for (const ui::LONG bad : {0, 9, -1})
        EXPECT_EQ(open->accNavigate(bad, AccChild::Self(), next), E_INVALIDARG) << bad;
    // Flag 2 on its own is refused with E_INVALIDARG.
    EXPECT_EQ(open->accSelect(2, AccChild::Self()), E_INVALIDARG);

    IAccessible* recent = ObjectOf(Recent);
    ui::LONG count = -1;
    // While the submenu is closed, Recent's object has no children; once OpenChildPopup succeeds
    // it has one, the open submenu's view.
    recent->get_accChildCount(count);
    EXPECT_EQ(count, 0);
    View->Select(View->FindViewerOfItem(Recent));
    ASSERT_TRUE(View->OpenChildPopup(false));
    recent->get_accChildCount(count);
    EXPECT_EQ(count, 1);
    AccVariant first;
    ASSERT_EQ(recent->accNavigate(NAVDIR_FIRSTCHILD, AccChild::Self(), first), S_OK);
    EXPECT_EQ(first.Object.Get(), View->GetOpenViewerView()->GetAccObject());
    EXPECT_EQ(NameOf(first.Object.Get()), "Recent") << "a submenu is named after its item";
    std::string action;
    // With the submenu open, the default action turns from Open to Close, and doing it closes the
    // submenu.
    recent->get_accDefaultAction(AccChild::Self(), action);
    EXPECT_EQ(action, "Close");
    EXPECT_EQ(recent->accDoDefaultAction(AccChild::Self()), S_OK);
    EXPECT_EQ(View->GetOpenViewerView(), nullptr);
}

TEST_F(AccObjects, LocationsAreOnTheScreenAndHitTestsFindTheViewerThere)
{
    IAccessible* menu = View->GetAccObject();
    ui::RECT window{};
    // The menu object's location is the whole window rectangle, frame included, given as x, y,
    // width and height.
    ui::GetWindowRect(Popup->GetHandle(), &window);
    EXPECT_EQ(LocationOf(menu),
              (std::array{window.left, window.top, window.right - window.left, window.bottom - window.top}));
    // A viewer's bounds are client coordinates shifted by the client origin on the screen: bounds
    // at (2, 5) under an origin of (303, 203) would be reported at (305, 208).
    const TPoint origin = Popup->ClientToScreen(TPoint{0, 0});
    ASSERT_NE(origin.x, window.left) << "a frame lies between the window's edge and its items";
    for (const TTBCustomItem* item : {Open, Checked, Recent}) {
        SCOPED_TRACE(item->GetCaption());
        const toolkit::TRect& r = View->FindViewerOfItem(item)->GetBoundsRect();
        EXPECT_EQ(LocationOf(ObjectOf(item)),
                  (std::array{r.left + origin.x, r.top + origin.y, r.right - r.left, r.bottom - r.top}));
    }

    const TPoint onChecked = CentreOf(*View, Checked);
    const TPoint onOpen = CentreOf(*View, Open);
    AccVariant hit;
    ASSERT_EQ(menu->accHitTest(onChecked.x, onChecked.y, hit), S_OK);
    ASSERT_EQ(hit.Type, AccVariant::Kind::Object);
    EXPECT_EQ(hit.Object.Get(), ObjectOf(Checked));
    // A point just inside the window's corner is on the frame, not on any viewer, so the menu
    // answers with itself.
    ASSERT_EQ(menu->accHitTest(window.left + 1, window.top + 1, hit), S_OK);
    EXPECT_EQ(NumberOf(hit), ui::CHILDID_SELF) << "the frame: the menu itself";
    // Five pixels right of the window is outside the menu: S_FALSE and an Empty variant.
    EXPECT_EQ(menu->accHitTest(window.right + 5, onChecked.y, hit), S_FALSE);
    EXPECT_EQ(hit.Type, AccVariant::Kind::Empty);

    // A viewer's own hit test answers Self for a point on it and S_FALSE for a point on another
    // viewer.
    ASSERT_EQ(ObjectOf(Checked)->accHitTest(onChecked.x, onChecked.y, hit), S_OK);
    EXPECT_EQ(NumberOf(hit), ui::CHILDID_SELF);
    EXPECT_EQ(ObjectOf(Checked)->accHitTest(onOpen.x, onOpen.y, hit), S_FALSE);
    EXPECT_EQ(hit.Type, AccVariant::Kind::Empty);
}

TEST_F(AccObjects, TheMenusSelectedViewerHasTheFocusAndAViewerTakesItWhereItIsThere)
{
    IAccessible* menu = View->GetAccObject();
    AccVariant focus;
    // Nothing is selected yet, so the menu reports no focus.
    EXPECT_EQ(menu->get_accFocus(focus), S_FALSE);
    EXPECT_EQ(focus.Type, AccVariant::Kind::Empty);
    // The menu's own object does not take the focus; only its viewers do.
    EXPECT_EQ(menu->accSelect(SELFLAG_TAKEFOCUS, AccChild::Self()), DISP_E_MEMBERNOTFOUND);

    // Taking the focus selects the viewer in the view; after that, get_accFocus answers Self only
    // on the selected viewer's object.
    ASSERT_EQ(ObjectOf(Checked)->accSelect(SELFLAG_TAKEFOCUS, AccChild::Self()), S_OK);
    EXPECT_EQ(View->GetSelected(), View->FindViewerOfItem(Checked));
    ASSERT_EQ(ObjectOf(Checked)->get_accFocus(focus), S_OK);
    EXPECT_EQ(NumberOf(focus), ui::CHILDID_SELF);
    EXPECT_EQ(ObjectOf(Open)->get_accFocus(focus), S_FALSE);
    EXPECT_EQ(focus.Type, AccVariant::Kind::Empty);

    // A disabled item takes it as well; a hidden one, not being there, does not.
    EXPECT_EQ(ObjectOf(Disabled)->accSelect(SELFLAG_TAKEFOCUS, AccChild::Self()), S_OK);
    EXPECT_EQ(View->GetSelected(), View->FindViewerOfItem(Disabled));
    TTBItemViewer* hidden = View->FindViewerOfItem(Hidden);
    // The hidden item does have a viewer and an object; what fails is the taking of the focus.
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->GetAccObject()->accSelect(SELFLAG_TAKEFOCUS, AccChild::Self()), E_FAIL);
    EXPECT_EQ(View->GetSelected(), View->FindViewerOfItem(Disabled));

    // Nor does any viewer of a menu that is not on the screen.
    ui::ShowWindow(Popup->GetHandle(), ui::SW_HIDE);
    // With the popup window hidden, the call fails and the selection stays on Delete.
    EXPECT_EQ(ObjectOf(Open)->accSelect(SELFLAG_TAKEFOCUS, AccChild::Self()), E_FAIL);
    EXPECT_EQ(View->GetSelected(), View->FindViewerOfItem(Disabled));
}

TEST_F(AccObjects, ViewsTellWhatKindOfMenuTheyAre)
{
    AccVariant role;
    View->GetAccObject()->get_accRole(AccChild::Self(), role);
    EXPECT_EQ(NumberOf(role), ROLE_SYSTEM_MENUPOPUP);
    // A view made straight on the form from the same root is a toolbar until its style makes it a
    // menu bar; only the menu bar answers a shortcut, "Alt".
    std::unique_ptr<TTBView> bar(
        TTBView::CreateView(TTBViewClass::Of<TTBView>(), nullptr, nullptr, Root.get(), Form.get(), true, false, false));
    std::string shortCut;
    bar->GetAccObject()->get_accRole(AccChild::Self(), role);
    EXPECT_EQ(NumberOf(role), ROLE_SYSTEM_TOOLBAR);
    EXPECT_EQ(bar->GetAccObject()->get_accKeyboardShortcut(AccChild::Self(), shortCut), S_FALSE);
    bar->SetStyle(ViewStyleMenuBar);
    bar->GetAccObject()->get_accRole(AccChild::Self(), role);
    EXPECT_EQ(NumberOf(role), ROLE_SYSTEM_MENUBAR);
    EXPECT_EQ(bar->GetAccObject()->get_accKeyboardShortcut(AccChild::Self(), shortCut), S_OK);
    EXPECT_EQ(shortCut, "Alt");
    // A button of a menu bar is reached with Alt.
    bar->FindViewerOfItem(Open)->GetAccObject()->get_accKeyboardShortcut(AccChild::Self(), shortCut);
    // The button's mnemonic "o" is prefixed with Alt because its view is a menu bar.
    EXPECT_EQ(shortCut, "Alt+o");
    // Above a top view stands its window.
    AccRef parent;
    // The parent of a top view is the standard object of its window, and WindowFromStandardObject
    // recovers the form's handle from it.
    ASSERT_EQ(bar->GetAccObject()->get_accParent(parent), S_OK);
    HWND window = nullptr;
    EXPECT_EQ(WindowFromStandardObject(parent.Get(), window), S_OK);
    EXPECT_EQ(window, Form->GetHandle());
}

TEST_F(AccObjects, TheWindowHandsOutItsViewsObjectAndClientsLoseTheObjectsThatGo)
{
    // WM_GETOBJECT with OBJID_CLIENT answers an LRESULT that ObjectFromLresult turns back into the
    // view's own object.
    const LRESULT answer = SendMessage(Popup->GetHandle(), WM_GETOBJECT, 0, OBJID_CLIENT);
    AccRef object;
    ASSERT_EQ(ObjectFromLresult(answer, object), S_OK);
    EXPECT_EQ(object.Get(), View->GetAccObject());
    EXPECT_EQ(SendMessage(Popup->GetHandle(), WM_GETOBJECT, 0, OBJID_WINDOW), 0) << "the frame is the window's own";
    HWND window = nullptr;
    ASSERT_EQ(View->GetAccObject()->GetWindow(window), S_OK);
    EXPECT_EQ(window, Popup->GetHandle());

    // What the platform's clients were shown goes with the viewer, and with the view.
    const int connected = ConnectedAccessibleObjects();
    AccRef checked;
    ASSERT_EQ(AccessibleObjectFromWindow(Popup->GetHandle(), OBJID_CLIENT, object), S_OK);
    // Child 3 is Wrap: Open, the separator, then Wrap.
    ASSERT_EQ(object->get_accChild(AccChild::Of(3), checked), S_OK);
    EXPECT_EQ(NameOf(checked.Get()), "Wrap");
    checked.Reset();
    // Qt numbers children from 0, so child(2) is the Wrap item as well; asking for it connects it
    // alongside the menu.
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(GetWindowWidget(Popup->GetHandle()));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->child(2), nullptr);
    EXPECT_EQ(ConnectedAccessibleObjects(), connected + 2) << "the menu's and the item's";
    const int viewers = LiveViewerAccObjects();
    // Deleting the item removes its viewer, which disconnects the item's object and frees it,
    // since no reference is held any more.
    delete Checked;
    EXPECT_EQ(ConnectedAccessibleObjects(), connected + 1);
    EXPECT_EQ(LiveViewerAccObjects(), viewers - 1) << "no interface keeps the object";
    // Closing the popup disconnects the menu's object; the reference still held in object then
    // answers E_FAIL.
    Popup.reset();
    EXPECT_EQ(ConnectedAccessibleObjects(), connected);
    LONG count = 0;
    EXPECT_EQ(object->get_accChildCount(count), E_FAIL);
}

TEST_F(AccObjects, AHeldObjectAnswersEFailOnceItsViewerIsGone)
{
    // These references keep the objects alive after their viewer and their view are gone; every
    // call on them then answers E_FAIL.
    AccRef held(ObjectOf(Checked));
    AccRef heldView(View->GetAccObject());
    const int viewers = LiveViewerAccObjects();
    delete Checked;
    std::string text;
    AccVariant value;
    int l = 0;
    int t = 0;
    int w = 0;
    int h = 0;
    EXPECT_EQ(held->get_accName(AccChild::Self(), text), E_FAIL);
    EXPECT_EQ(held->get_accState(AccChild::Self(), value), E_FAIL);
    EXPECT_EQ(held->accDoDefaultAction(AccChild::Self()), E_FAIL);
    EXPECT_EQ(held->accLocation(l, t, w, h, AccChild::Self()), E_FAIL);
    // Even an id that is not a number gets E_FAIL rather than E_INVALIDARG: the gone viewer is
    // found before the id is looked at.
    EXPECT_EQ(held->get_accName(AccChild::NotANumber(), text), E_FAIL);
    EXPECT_EQ(LiveViewerAccObjects(), viewers) << "the client's reference keeps it";
    held.Reset();
    // Releasing the last reference frees the object, so the live count drops by one.
    EXPECT_EQ(LiveViewerAccObjects(), viewers - 1);
    Popup.reset();
    ui::LONG count = 0;
    EXPECT_EQ(heldView->get_accChildCount(count), E_FAIL);
}

// A toolbar on the form, out of any menu loop: its default action runs the item later, from the loop.
class AccToolbar : public MenusFixture {
protected:
    AccToolbar()
    {
        Button = AddChild(Items.get(), "&Bold");
        // Clicks records each run of Button, together with whether a menu loop was running at the
        // time.
        Clicks.Attach(Button);
        Off = AddChild(Items.get(), "&Off");
        Off->SetEnabled(false);
        Window = new TViewWindow(Form.get());
        Window->SetParent(Form.get());
        Window->SetBounds(0, 0, 200, 24);
        Bar.reset(TTBView::CreateView(TTBViewClass::Of<TTBView>(), nullptr, nullptr, Items.get(), Window, true, false,
                                      false));
        // The window routes to Bar through View; the destructor clears it before freeing Bar, so
        // the window is never left pointing at a freed view.
        Window->View = Bar.get();
        // Laying out gives the viewers their bounds, which the hit test reads to place its panel
        // over Off.
        Bar->EnsureLayout();
    }
    ~AccToolbar() override
    {
        Window->View = nullptr;
        Bar.reset();
    }

    std::unique_ptr<TTBRootItem> Items = std::make_unique<TTBRootItem>(nullptr);
    TTBCustomItem* Button;
    TTBCustomItem* Off;
    TViewWindow* Window;
    std::unique_ptr<TTBView> Bar;
    ClickLog Clicks;
};

TEST_F(AccToolbar, TheDefaultActionRunsLaterFromTheMessageLoop)
{
    IAccessible* button = Bar->FindViewerOfItem(Button)->GetAccObject();
    std::string text;
    button->get_accDefaultAction(AccChild::Self(), text);
    EXPECT_EQ(text, "Press");
    EXPECT_EQ(NameOf(button), "Bold") << "no shortcut text on a button";
    // A disabled button refuses its default action with E_FAIL.
    EXPECT_EQ(Bar->FindViewerOfItem(Off)->GetAccObject()->accDoDefaultAction(AccChild::Self()), E_FAIL);
    // S_OK only queues the action: Clicks stays empty until the application loop runs.
    ASSERT_EQ(button->accDoDefaultAction(AccChild::Self()), S_OK);
    EXPECT_TRUE(Clicks.Clicks.empty()) << "not inside the call";
    PumpApplication();
    PumpApplication();
    EXPECT_EQ(Clicks.Clicks, std::vector<std::string>{"&Bold"});
    // The queued action ran with no menu loop running.
    EXPECT_EQ(Clicks.LoopRunning, std::vector<bool>{false});
}

TEST_F(AccToolbar, TakingTheFocusSelectsTheButtonAndEntersTheToolbarsLoopLaterWithoutRunningIt)
{
    IAccessible* button = Bar->FindViewerOfItem(Button)->GetAccObject();
    // Taking the focus selects the button at once, but the toolbar enters its loop only later,
    // from the application loop.
    ASSERT_EQ(button->accSelect(SELFLAG_TAKEFOCUS, AccChild::Self()), S_OK);
    EXPECT_EQ(Bar->GetSelected(), Bar->FindViewerOfItem(Button));
    AccVariant focus;
    EXPECT_EQ(button->get_accFocus(focus), S_FALSE) << "the toolbar is not in its loop yet";
    std::vector<ui::LONG> inTheLoop;
    // Script.Then runs this step inside the toolbar's loop: it records the focus answer and the
    // FOCUSED bit, then posts Escape to leave the loop.
    Script.Then([&] {
        AccVariant f;
        inTheLoop.push_back(button->get_accFocus(f) == S_OK ? f.Number : -1);
        AccVariant state;
        button->get_accState(AccChild::Self(), state);
        inTheLoop.push_back(state.Number & STATE_SYSTEM_FOCUSED);
        ui::PostKeyInput(ui::WM_KEYDOWN, ui::VK_ESCAPE);
    });
    PumpApplication();
    PumpApplication();
    // Inside the loop the button answered Self for the focus with FOCUSED set; Escape then left
    // without running the button, and the capture was released.
    EXPECT_EQ(inTheLoop, (std::vector<ui::LONG>{ui::CHILDID_SELF, STATE_SYSTEM_FOCUSED}));
    EXPECT_TRUE(Script.Steps.empty());
    EXPECT_TRUE(Clicks.Clicks.empty());
    EXPECT_EQ(ui::GetCapture(), nullptr);

    Window->Hide();
    // With its window hidden the toolbar refuses the focus.
    EXPECT_EQ(button->accSelect(SELFLAG_TAKEFOCUS, AccChild::Self()), E_FAIL) << "a hidden toolbar";
}

TEST_F(AccToolbar, AHitOnAControlAsksForItsWindowsObjectAndAHiddenControlIsLookedThrough)
{
    IAccessible* bar = Bar->GetAccObject();
    const toolkit::TRect off = Bar->FindViewerOfItem(Off)->GetBoundsRect();
    // A panel laid exactly over Off's bounds on the same window covers that viewer, so a hit at
    // its centre goes to the panel's window object.
    auto* control = new toolkit::TPanel(Form.get());
    control->SetParent(Window);
    control->SetBounds(off.left, off.top, off.right - off.left, off.bottom - off.top);
    // The centre of Off's bounds, in screen coordinates: bounds from 30 to 60 across would give 45
    // before the shift.
    const TPoint p = Window->ClientToScreen(TPoint{(off.left + off.right) / 2, (off.top + off.bottom) / 2});
    AccVariant hit;
    ASSERT_EQ(bar->accHitTest(p.x, p.y, hit), S_OK);
    ASSERT_EQ(hit.Type, AccVariant::Kind::Object);
    HWND window = nullptr;
    EXPECT_EQ(WindowFromStandardObject(hit.Object.Get(), window), S_OK) << "the control's window's own";
    EXPECT_EQ(window, control->GetHandle());
    // Once the panel is hidden, the same point falls through to Off's viewer.
    control->SetVisible(false);
    ASSERT_EQ(bar->accHitTest(p.x, p.y, hit), S_OK);
    ASSERT_EQ(hit.Type, AccVariant::Kind::Object);
    EXPECT_EQ(hit.Object.Get(), Bar->FindViewerOfItem(Off)->GetAccObject());
}

}  // namespace
}  // namespace ovrel::toolbars
