// Focus on a shown form: CM_ENTER/CM_EXIT over subtrees, OnEnter/OnExit, the active control and Tab.
#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovrel::toolkit {
namespace {

using testing::LoggedMessage;
using testing::MessageLog;

// form
//   left (panel)   a1, a2
//   right (panel)  b1
class FocusTest : public ::testing::Test {
protected:
    // Hooks are installed only after Show, so any CM_ENTER or CM_EXIT sent while the form is built
    // and shown is not logged, and each test starts with an empty Log.Entries.
    FocusTest()
    {
        test::ReleaseHeldInput();  // Tab with a modifier an earlier test left held is another key
        Form->SetBounds(10, 10, 300, 200);
        // The two panels split the 300-pixel-wide form at x=150 and are not tab stops, so Tab
        // never stops on them, though they still appear in GetTabOrderList.
        Place(Left, Form.get(), 0, 0, 150, 200, false);
        Place(Right, Form.get(), 150, 0, 150, 200, false);
        Place(A1, Left, 10, 10, 50, 20, true);
        Place(A2, Left, 10, 40, 50, 20, true);
        Place(B1, Right, 10, 10, 50, 20, true);
        Form->Show();
        for (auto [control, name] :
             {std::pair<TControl*, const char*>{Left, "left"}, {Right, "right"}, {A1, "a1"}, {A2, "a2"}, {B1, "b1"}})
            Log.Watch(control, name);
    }
    // The form stays the owner of every control; the parent set here is what builds the tree that
    // the focus walk and the tab order follow.
    static void Place(TWinControl* c, TWinControl* parent, int x, int y, int w, int h, bool tabStop)
    {
        c->SetParent(parent);
        c->SetBounds(x, y, w, h);
        c->SetTabStop(tabStop);
    }

public:
    // Events gets the component name set with SetName, not the name given to Log.Watch, so a test
    // must name its controls before it relies on this.
    void Record(TObject* sender) { Events.push_back(static_cast<TComponent*>(sender)->GetName()); }

protected:
    // Declared first, so it already exists when the control initializers below pass it as owner;
    // the fixture never deletes those controls itself.
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TWinControl* Left = new TWinControl(Form.get());
    TWinControl* Right = new TWinControl(Form.get());
    TWinControl* A1 = new TWinControl(Form.get());
    TWinControl* A2 = new TWinControl(Form.get());
    TWinControl* B1 = new TWinControl(Form.get());
    // Declared after the form and the controls, so it is destroyed first and gives each hooked
    // control its WindowProc back while the control still exists.
    MessageLog Log{{CM_ENTER, CM_EXIT}};
    std::vector<std::string> Events;
};

TEST_F(FocusTest, EnterAndExitWalkToTheCommonAncestor)
{
    A1->SetFocus();
    EXPECT_TRUE(A1->Focused());
    EXPECT_EQ(Form->GetActiveControl(), A1);
    // When focus comes from nowhere, the panel is entered before its child, working from the
    // outside in.
    EXPECT_EQ(Log.Entries, (std::vector<LoggedMessage>{{"left", CM_ENTER}, {"a1", CM_ENTER}}));

    Log.Entries.clear();
    A2->SetFocus();  // same panel: the panel neither exits nor enters
    EXPECT_EQ(Log.Entries, (std::vector<LoggedMessage>{{"a1", CM_EXIT}, {"a2", CM_ENTER}}));

    Log.Entries.clear();
    B1->SetFocus();
    // Exits run from the inside out up to the common ancestor, the form, which gets neither
    // message; then enters run from the outside in.
    EXPECT_EQ(Log.Entries,
              (std::vector<LoggedMessage>{{"a2", CM_EXIT}, {"left", CM_EXIT}, {"right", CM_ENTER}, {"b1", CM_ENTER}}));
    EXPECT_FALSE(A2->Focused());
    EXPECT_EQ(Form->GetActiveControl(), B1);
}

TEST_F(FocusTest, OnEnterAndOnExitFire)
{
    A1->SetName("a1");
    B1->SetName("b1");
    Left->SetName("left");
    for (TWinControl* c : {A1, B1, Left}) {
        c->OnEnter = TNotifyEvent(static_cast<FocusTest*>(this), &FocusTest::Record);
        c->OnExit = TNotifyEvent(static_cast<FocusTest*>(this), &FocusTest::Record);
    }
    A1->SetFocus();
    B1->SetFocus();
    // A1 gives enter left and enter a1; B1 gives exit a1, exit left and enter b1. Right has no
    // handler, so it adds nothing.
    EXPECT_EQ(Events, (std::vector<std::string>{"left", "a1", "a1", "left", "b1"}));
}

TEST_F(FocusTest, HiddenOrDisabledControlsCannotTakeTheFocus)
{
    A1->SetEnabled(false);
    EXPECT_FALSE(A1->CanFocus());
    EXPECT_THROW(A1->SetFocus(), EInvalidOperation);
    Right->SetVisible(false);
    EXPECT_FALSE(B1->CanFocus());
    // B1 itself is visible, but its hidden parent is enough to refuse it.
    EXPECT_THROW(Form->SetActiveControl(B1), EInvalidOperation);

    TForm other(nullptr);
    auto* stranger = new TWinControl(&other);
    stranger->SetParent(&other);
    // stranger is shown under a different form, so Form refuses it as its active control.
    EXPECT_THROW(Form->SetActiveControl(stranger), EInvalidOperation);
}

TEST_F(FocusTest, FreeingTheFocusedControlLeavesNoDanglingActiveControl)
{
    B1->SetFocus();
    // Forget has to come before delete: the hook keeps the control pointer, and the Log destructor
    // would call SetWindowProc on freed memory.
    Log.Forget(B1);
    delete B1;
    // The focus may pass to the freed control's parent, never stay with the freed control.
    TWinControl* active = Form->GetActiveControl();
    // The pointer is streamed so a failure shows what stayed active.
    EXPECT_TRUE(active == nullptr || active == Right) << active;
    A1->SetFocus();  // the walk must not touch the freed control
    EXPECT_EQ(Form->GetActiveControl(), A1);
}

TEST_F(FocusTest, TabMovesThroughTheTabStopsInOrder)
{
    A1->SetFocus();
    // Sends the key straight to the focused control, as if the platform had delivered it.
    auto tab = [](TWinControl* focused) { focused->Perform(ui::WM_KEYDOWN, ui::VK_TAB, 0); };
    tab(A1);
    EXPECT_EQ(Form->GetActiveControl(), A2);
    tab(A2);
    EXPECT_EQ(Form->GetActiveControl(), B1);
    tab(B1);
    // B1 is the last tab stop in the list, so Tab goes back to the first one.
    EXPECT_EQ(Form->GetActiveControl(), A1);  // wraps around

    // A control that is no tab stop is skipped; a changed tab order is followed.
    A2->SetTabStop(false);
    tab(A1);
    EXPECT_EQ(Form->GetActiveControl(), B1);
    // Right takes tab order 0, ahead of Left. The list is depth-first with each container before
    // its children: Right, B1, Left, A1, A2.
    Right->SetTabOrder(0);
    A2->SetTabStop(true);
    std::vector<TWinControl*> order;
    Form->GetTabOrderList(order);
    EXPECT_EQ(order, (std::vector<TWinControl*>{Right, B1, Left, A1, A2}));
}

// A freed control leaves the tab order with its children, or Tab (and a modal form choosing its first
// control) would walk into freed memory.
TEST_F(FocusTest, AFreedControlLeavesTheTabOrder)
{
    // B1 is forgotten before Right is deleted because freeing Right also frees its child B1, which
    // Log would otherwise still hold.
    Log.Forget(A2);
    delete A2;
    Log.Forget(B1);
    Log.Forget(Right);
    delete Right;
    std::vector<TWinControl*> order;
    Form->GetTabOrderList(order);
    EXPECT_EQ(order, (std::vector<TWinControl*>{Left, A1}));
    Form->SelectFirst();
    EXPECT_EQ(Form->GetActiveControl(), A1);
    A1->Perform(ui::WM_KEYDOWN, ui::VK_TAB, 0);
    // A1 is the only tab stop left, so Tab comes back to it.
    EXPECT_EQ(Form->GetActiveControl(), A1);
}

// A control that wants the Tab key keeps it.
class TabEater : public TWinControl {
public:
    using TWinControl::TWinControl;
    // Counts the Tab key-downs that reach this control's own procedure.
    int Tabs = 0;

protected:
    void WndProc(TMessage& message) override
    {
        if (message.Msg == ui::WM_GETDLGCODE) {
            // Answering DLGC_WANTTAB tells the focus code to leave Tab to this control instead of
            // moving the focus; the base procedure is skipped for this query.
            message.Result = ui::DLGC_WANTTAB;
            return;
        }
        if (message.Msg == ui::WM_KEYDOWN && message.WParam == ui::VK_TAB)
            ++Tabs;
        // Every other message, including the counted Tab, still reaches the base procedure.
        TWinControl::WndProc(message);
    }
};

TEST_F(FocusTest, AControlThatWantsTabKeepsIt)
{
    auto* eater = new TabEater(Form.get());
    // Parented in Right below B1, at y=50.
    Place(eater, Right, 10, 50, 50, 20, true);
    eater->SetFocus();
    eater->Perform(ui::WM_KEYDOWN, ui::VK_TAB, 0);
    EXPECT_EQ(eater->Tabs, 1);
    EXPECT_EQ(Form->GetActiveControl(), eater);
}

TEST_F(FocusTest, KeyPreviewLetsTheFormEatKeys)
{
    struct Eater {
        int Seen = 0;
        void Key(TObject*, std::uint16_t& key, TShiftState)
        {
            ++Seen;
            // Setting the key to 0 marks it handled, so handlers further along do not see it.
            key = 0;
        }
    } formEater, controlEater;
    Form->OnKeyDown = TKeyEvent(&formEater, &Eater::Key);
    A1->OnKeyDown = TKeyEvent(&controlEater, &Eater::Key);
    A1->SetFocus();

    A1->Perform(ui::WM_KEYDOWN, 'A', 0);
    // Without KeyPreview the form's OnKeyDown is not called at all.
    EXPECT_EQ(formEater.Seen, 0);
    EXPECT_EQ(controlEater.Seen, 1);

    Form->SetKeyPreview(true);
    A1->Perform(ui::WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(formEater.Seen, 1);
    // With preview the form sees the key first, and zeroing it stops A1's handler, so controlEater
    // stays at 1.
    EXPECT_EQ(controlEater.Seen, 1);
}

struct ActivationLog {
    std::vector<std::string> Seen;
    void Activate(TObject*) { Seen.emplace_back("activate"); }
    void Deactivate(TObject*) { Seen.emplace_back("deactivate"); }
    void Destroy(TObject* sender)
    {
        // Records how many controls the form still has at the moment OnDestroy runs.
        Seen.push_back("destroy " + std::to_string(static_cast<TCustomForm*>(sender)->GetControlCount()));
    }
};

TEST_F(FocusTest, ReactivatingAFormGivesTheFocusBackToItsActiveControl)
{
    ActivationLog log;
    Form->OnActivate = TNotifyEvent(&log, &ActivationLog::Activate);
    Form->OnDeactivate = TNotifyEvent(&log, &ActivationLog::Deactivate);
    // Form is made active before A2 takes the focus, so A2 is the control the form remembers.
    ui::SetActiveWindow(Form->GetHandle());
    A2->SetFocus();

    TForm other(nullptr);
    auto* field = new TWinControl(&other);
    field->SetParent(&other);
    other.Show();
    ui::SetActiveWindow(other.GetHandle());
    field->SetFocus();
    EXPECT_FALSE(A2->Focused());

    log.Seen.clear();
    ui::SetActiveWindow(Form->GetHandle());
    // Reactivating gives the focus back to the remembered ActiveControl, while the other form
    // keeps its own.
    EXPECT_TRUE(A2->Focused());
    EXPECT_EQ(Form->GetActiveControl(), A2);
    EXPECT_EQ(other.GetActiveControl(), field);
    ASSERT_FALSE(log.Seen.empty());
    // Only the last entry is checked, because deactivation and other entries may come before it.
    EXPECT_EQ(log.Seen.back(), "activate");
}

TEST(FormDestroy, OnDestroySeesTheWholeForm)
{
    ActivationLog log;
    auto form = std::make_unique<TForm>(nullptr);
    (new TWinControl(form.get()))->SetParent(form.get());
    form->OnDestroy = TNotifyEvent(&log, &ActivationLog::Destroy);
    form.reset();
    // "destroy 1": the child is still attached to the form when OnDestroy fires.
    EXPECT_EQ(log.Seen, (std::vector<std::string>{"destroy 1"}));
}

// Answers one character as its mnemonic, as a labelled control would.
class Mnemonic : public TControl {
public:
    using TControl::TControl;
    std::vector<char32_t> Seen;

protected:
    void WndProc(TMessage& message) override
    {
        if (message.Msg == CM_DIALOGCHAR) {
            Seen.push_back(static_cast<char32_t>(message.WParam));
            // Only 'x' counts as this control's mnemonic (Result 1); any other character returns
            // 0.
            message.Result = message.WParam == 'x' ? 1 : 0;
            return;
        }
        TControl::WndProc(message);
    }
};

TEST_F(FocusTest, UnwantedCharactersAreOfferedToEveryControlOfTheForm)
{
    auto* label = new Mnemonic(Form.get());
    label->SetParent(Right);
    struct Presses {
        std::vector<char32_t> Seen;
        void Press(TObject*, char32_t& key) { Seen.push_back(key); }
    } presses;
    A1->OnKeyPress = TKeyPressEvent(&presses, &Presses::Press);
    A1->SetFocus();

    A1->Perform(ui::WM_CHAR, 'x', 0);
    A1->Perform(ui::WM_SYSCHAR, 'y', 0);
    EXPECT_EQ(presses.Seen, (std::vector<char32_t>{U'x'}));  // the control itself first
    // The label sits in Right, outside A1's parent chain, yet it is offered both 'x' and 'y'. Only
    // the WM_CHAR 'x' reached A1's OnKeyPress, while the WM_SYSCHAR 'y' did not.
    EXPECT_EQ(label->Seen, (std::vector<char32_t>{U'x', U'y'}));
}

}  // namespace
}  // namespace ovrel::toolkit
