// The main window as assistive technology meets it through Qt's accessibility: the menu bar's menus by name in
// the language shown, an open menu's items with their states and places, the default action of an item running
// its command, the menu events, and nothing kept of a menu once it has closed.
#include "DialogTestSupport.h"
#include "MainFormTestSupport.h"

#include "app/Preferences.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/AccessibilityBridge.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Services.h"
#include "platform/ui/Window.h"
#include "themes/DockablePanels.h"
#include "themes/ThemedItems.h"
#include "themes/ThemedToolbars.h"
#include "toolbars/CaptionText.h"
#include "toolbars/View.h"
#include "toolbars/Viewers.h"
#include "toolkit/SysUtils.h"

#include <QAccessible>
#include <QWidget>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

// PrintTo inside Qt's namespace lets gtest find it by argument-dependent lookup, so a failed
// comparison of QStrings prints their text.
QT_BEGIN_NAMESPACE
// Texts in failures as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace ovrel::app::test {
namespace {

// Finds the Qt widget behind the control's window handle and asks Qt for its accessible interface,
// which may be null.
QAccessibleInterface* InterfaceOf(toolkit::TWinControl* control)
{
    return QAccessible::queryAccessibleInterface(ui::GetWindowWidget(control->GetHandle()));
}

// The names of the direct children, in index order.
std::vector<std::string> ChildNames(const QAccessibleInterface* iface)
{
    std::vector<std::string> names;
    for (int i = 0; i < iface->childCount(); ++i)
        names.push_back(iface->child(i)->text(QAccessible::Name).toStdString());
    return names;
}

// What the menu bar shows of its items: their captions without the '&'.
std::vector<std::string> MenuCaptions(const TEXIFOvrelMainForm& form)
{
    std::vector<std::string> captions;
    toolbars::TTBCustomItem* bar = form.MenuToolbar->GetItems();
    for (int i = 0; i < bar->GetCount(); ++i)
        captions.push_back(toolbars::StripAccelChars(bar->GetItem(i)->GetCaption()));
    return captions;
}

// A click on an item of the menu bar: its menu opens, inside the menu loop.
void ClickMenuBar(TEXIFOvrelMainForm& form, const toolbars::TTBCustomItem* item)
{
    const ui::RECT r = form.MenuToolbar->GetView()->FindViewerOfItem(item)->GetBoundsRect();
    const ui::POINT at = form.MenuToolbar->ClientToScreen(ui::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    ui::PostMouseInput(ui::WM_MOUSEMOVE, at);
    ui::PostMouseInput(ui::WM_LBUTTONDOWN, at);
    ui::PostMouseInput(ui::WM_LBUTTONUP, at);
}

// The menu open below the menu bar, or none.
toolbars::TTBView* OpenMenu(const TEXIFOvrelMainForm& form) { return form.MenuToolbar->GetView()->GetOpenViewerView(); }

// A viewer's bounds are in its view window's client coordinates; moving the top-left corner to the
// screen and keeping width and height gives the rectangle Qt should report.
QRect ScreenRect(const toolbars::TTBItemViewer* viewer)
{
    const ui::RECT r = viewer->GetBoundsRect();
    const ui::POINT origin = viewer->GetView()->GetWindow()->ClientToScreen(ui::POINT{r.left, r.top});
    return QRect(origin.x, origin.y, r.right - r.left, r.bottom - r.top);
}

// Index 3, Options..., runs a command and has no menu of its own, while the other four do.
// Afterwards German is chosen from the Language submenu, and the same bar interface then reports
// the new captions.
TEST_F(MainWindowTest, TheMenuBarShowsItsMenusByNameInTheLanguageShown)
{
    CopyShippedLanguages();
    Run([&](TEXIFOvrelMainForm& form) {
        QAccessibleInterface* bar = InterfaceOf(form.MenuToolbar);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->role(), QAccessible::MenuBar);
        EXPECT_EQ(ChildNames(bar), (std::vector<std::string>{"File", "View", "Exif Info", "Options...", "Help"}));
        for (int i = 0; i < bar->childCount(); ++i) {
            QAccessibleInterface* menu = bar->child(i);
            SCOPED_TRACE(menu->text(QAccessible::Name).toStdString());
            EXPECT_EQ(menu->role(), QAccessible::MenuItem);
            EXPECT_EQ(menu->parent(), bar);
            EXPECT_EQ(bool(menu->state().hasPopup), i != 3) << "all but Options open a menu";
            EXPECT_TRUE(menu->rect().intersects(bar->rect()));
        }

        // The Language submenu's items carry the language id as their tag; 1031 is German.
        for (int i = 0; i < form.LanguageSubmenuItem->GetCount(); ++i)
            if (form.LanguageSubmenuItem->GetItem(i)->GetTag() == 1031)
                form.LanguageSubmenuItem->GetItem(i)->Click();
        PumpAll();
        EXPECT_EQ(ChildNames(bar), MenuCaptions(form)) << "the same interface, in German now";
        EXPECT_EQ(bar->child(0)->text(QAccessible::Name), "Datei");
    });
}

TEST_F(MainWindowTest, AnOpenMenuShowsItsItemsWithTheirStatesAndPlaces)
{
    CopyShippedLanguages();
    Run([&](TEXIFOvrelMainForm& form) {
        // Hiding the preview and disabling Properties makes the rows below show an unchecked item
        // and a checked but disabled one.
        form.PreviewPanel->SetVisible(false);
        form.ViewPropertiesMenuItem->SetEnabled(false);
        QAccessibleInterface* bar = InterfaceOf(form.MenuToolbar);
        ASSERT_NE(bar, nullptr);
        QAccessibleInterface* view = bar->child(1);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->childCount(), 0) << "closed";
        // Taken before the menu opens, so after it closes the count must be the same again.
        const int connected = ui::ConnectedAccessibleObjects();
        QAccessible::Id itemId = 0;

        // The script's body is tied to the condition that a menu is open, and GetRan afterwards
        // confirms it ran.
        const TModalScript inside([&] { return OpenMenu(form) != nullptr; },
                                  [&] {
                                      toolbars::TTBView* open = OpenMenu(form);
                                      ASSERT_EQ(view->childCount(), 1);
                                      QAccessibleInterface* menu = view->child(0);
                                      ASSERT_NE(menu, nullptr);
                                      EXPECT_EQ(menu, InterfaceOf(open->GetWindow()))
                                          << "the menu's window is shown as the menu";
                                      EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
                                      EXPECT_EQ(menu->text(QAccessible::Name), "View");
                                      EXPECT_EQ(menu->parent(), view);
                                      ui::RECT window;
                                      ui::GetWindowRect(open->GetWindow()->GetHandle(), &window);
                                      EXPECT_EQ(menu->rect(), QRect(window.left, window.top, window.right - window.left,
                                                                    window.bottom - window.top));

                                      struct Row {
                                          const char* name;
                                          QAccessible::Role role;
                                          bool checked;
                                          bool disabled;
                                          bool hasPopup;
                                      };
                                      // Rows in menu order; the separator has no name and counts
                                      // as disabled.
                                      const Row rows[] = {
                                          {"Folders", QAccessible::MenuItem, true, false, false},
                                          {"Preview", QAccessible::MenuItem, false, false, false},
                                          {"Properties", QAccessible::MenuItem, true, true, false},
                                          {"", QAccessible::Separator, false, true, false},
                                          {"Language", QAccessible::MenuItem, false, false, true},
                                      };
                                      ASSERT_EQ(menu->childCount(), 5);
                                      for (int i = 0; i < 5; ++i) {
                                          const Row& row = rows[i];
                                          SCOPED_TRACE(row.name);
                                          QAccessibleInterface* item = menu->child(i);
                                          ASSERT_NE(item, nullptr);
                                          EXPECT_EQ(item->text(QAccessible::Name), row.name);
                                          EXPECT_EQ(item->role(), row.role);
                                          EXPECT_EQ(item->parent(), menu);
                                          const QAccessible::State state = item->state();
                                          EXPECT_EQ(bool(state.checked), row.checked);
                                          EXPECT_EQ(bool(state.disabled), row.disabled);
                                          EXPECT_EQ(bool(state.hasPopup), row.hasPopup);
                                          // Where the item's viewer lies on the screen, and what a point there hits.
                                          const QRect place = ScreenRect(open->GetViewer(i));
                                          EXPECT_EQ(item->rect(), place);
                                          // A hit test at an item's centre returns that item from
                                          // the menu and nothing from the item, which has no
                                          // children.
                                          EXPECT_EQ(menu->childAt(place.center().x(), place.center().y()), item);
                                          EXPECT_EQ(item->childAt(place.center().x(), place.center().y()), nullptr);
                                      }
                                      // The first item's id is kept so that, once the menu has
                                      // closed, Qt can be asked whether it still knows it.
                                      itemId = QAccessible::uniqueId(menu->child(0));
                                      // Escape is posted twice so the menu and then the menu bar
                                      // are left before PumpAll returns.
                                      ui::PostKeyInput(ui::WM_KEYDOWN, ui::VK_ESCAPE);
                                      ui::PostKeyInput(ui::WM_KEYDOWN, ui::VK_ESCAPE);
                                  });
        ClickMenuBar(form, form.ViewMenuItem);
        PumpAll();
        ASSERT_TRUE(inside.GetRan());
        EXPECT_EQ(OpenMenu(form), nullptr);
        EXPECT_EQ(view->childCount(), 0);
        EXPECT_EQ(QAccessible::accessibleInterface(itemId), nullptr) << "the closed menu's items are gone";
        EXPECT_EQ(ui::ConnectedAccessibleObjects(), connected);
    });
}

// A press through accessibility does not run the command during doAction; it runs once the call
// has returned and messages are pumped. This is checked both for an item in an open menu and for
// Options on the bar, whose dialog opens only after PumpAll.
TEST_F(MainWindowTest, TheDefaultActionOfAnItemRunsItsCommandOnceTheCallReturned)
{
    std::vector<int> pages;
    Run([&](TEXIFOvrelMainForm& form) {
        QAccessibleInterface* bar = InterfaceOf(form.MenuToolbar);
        ASSERT_NE(bar, nullptr);

        // In an open menu: View > Folders hides the folder tree.
        ASSERT_TRUE(form.FoldersPanel->GetVisible());
        bool stillVisible = false;
        const TModalScript inside([&] { return OpenMenu(form) != nullptr; },
                                  [&] {
                                      // Child 1 of the bar is View, its only child while open is
                                      // the popup menu, and that menu's first child is Folders.
                                      QAccessibleInterface* folders = bar->child(1)->child(0)->child(0);
                                      ASSERT_NE(folders, nullptr);
                                      ASSERT_EQ(folders->text(QAccessible::Name), "Folders");
                                      QAccessibleActionInterface* actions = folders->actionInterface();
                                      ASSERT_NE(actions, nullptr);
                                      ASSERT_TRUE(
                                          actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
                                      actions->doAction(QAccessibleActionInterface::pressAction());
                                      stillVisible = form.FoldersPanel->GetVisible();
                                  });
        ClickMenuBar(form, form.ViewMenuItem);
        PumpAll();
        ASSERT_TRUE(inside.GetRan());
        EXPECT_TRUE(stillVisible) << "not inside the call";
        EXPECT_FALSE(form.FoldersPanel->GetVisible());
        EXPECT_EQ(OpenMenu(form), nullptr);

        // On the menu bar, with no menu open: Options opens its dialog.
        TEXIFOvrelPreferencesForm* dialog = FindForm<TEXIFOvrelPreferencesForm>();
        ASSERT_NE(dialog, nullptr);
        const TModalScript options(*dialog, [dialog, &pages] {
            pages.push_back(dialog->PageControl->GetActivePageIndex());
            dialog->SetModalResult(toolkit::mrCancel);
        });
        QAccessibleInterface* item = bar->child(3);
        ASSERT_EQ(item->text(QAccessible::Name), "Options");
        item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(pages.empty()) << "not inside the call";
        PumpAll();
    });
    // The dialog opened exactly once, on its first page.
    EXPECT_EQ(pages, std::vector<int>{0});
}

// Role number and name, or "nothing" for null, so recorded updates compare as strings.
std::string Describe(const QAccessibleInterface* iface)
{
    return iface == nullptr ? "nothing"
                            : std::to_string(iface->role()) + " " + iface->text(QAccessible::Name).toStdString();
}

// Keeps the updates it would hand to Qt, as if assistive technology listened.
class RecordingQtSink final : public ui::QtAccessibilitySink {
public:
    std::vector<std::pair<QAccessible::Event, std::string>> Updates;  // what the interface is, and in what

protected:
    // Returning true makes the bridge deliver updates as if a screen reader were attached; Update
    // records each event with its interface and that interface's parent.
    bool Listening() const override { return true; }
    void Update(QAccessibleEvent& update) override
    {
        const QAccessibleInterface* iface = update.accessibleInterface();
        Updates.emplace_back(update.type(), Describe(iface) + " in " + Describe(iface->parent()));
    }
};

TEST_F(MainWindowTest, OpeningAndClosingAMenuTellsQtOfTheMenuAndTheItemWithTheFocus)
{
    RecordingQtSink sink;
    Run([&](TEXIFOvrelMainForm& form) {
        // The sink is installed only for the time the window runs; the recorded updates are
        // checked after Run returns.
        ui::ScopedService<ui::IAccessibilitySink> installed(ui::SetAccessibilitySink, sink);
        const TModalScript inside([&] { return OpenMenu(form) != nullptr; },
                                  [] {
                                      ui::PostKeyInput(ui::WM_KEYDOWN, ui::VK_DOWN);  // the first item takes the focus
                                      ui::PostKeyInput(ui::WM_KEYDOWN, ui::VK_ESCAPE);
                                      ui::PostKeyInput(ui::WM_KEYDOWN, ui::VK_ESCAPE);
                                  });
        ClickMenuBar(form, form.HelpMenuItem);
        PumpAll();
        ASSERT_TRUE(inside.GetRan());
    });
    // Builds the same text Describe produces for an interface and its parent, for the expected
    // list.
    const auto of = [](QAccessible::Role role, const char* name, QAccessible::Role parentRole, const char* parent) {
        return std::to_string(role) + " " + name + " in " + std::to_string(parentRole) + " " + parent;
    };
    const std::string barItem = of(QAccessible::MenuItem, "Help", QAccessible::MenuBar, "Menu");
    const std::string menu = of(QAccessible::PopupMenu, "Help", QAccessible::MenuItem, "Help");
    // The dock the bar lies in is a widget as Qt shows any.
    const std::string bar = of(QAccessible::MenuBar, "Menu", QAccessible::Client, "");
    // The order checked: the bar item takes focus and the menu bar starts, the popup starts, and
    // Down focuses its first item. The first Escape ends the popup and returns focus to the bar
    // item, and the second ends the menu bar.
    const std::vector<std::pair<QAccessible::Event, std::string>> expected{
        {QAccessible::Focus, barItem},
        {QAccessible::MenuStart, bar},
        {QAccessible::PopupMenuStart, menu},
        {QAccessible::Focus, of(QAccessible::MenuItem, "Help", QAccessible::PopupMenu, "Help")},
        {QAccessible::PopupMenuEnd, menu},
        {QAccessible::Focus, barItem},
        {QAccessible::MenuEnd, bar},
    };
    EXPECT_EQ(sink.Updates, expected);
}

}  // namespace
}  // namespace ovrel::app::test
