/*
 * Tests a folder tree built on a Qt view over a QFileSystemModel. The fixture builds a temporary
 * tree with an unreadable folder and a link back to its root, roots the tree there, and logs each
 * path OnChange reports. Tests set the path through SetPath or the view's current index, before
 * and after the window exists, then compare GetPath, the log and the view's selection. A derived
 * fixture adds 150 folders that sort above z/photos, then pumps the application until the listing
 * arrives. It checks that the chosen folder is scrolled into sight and that a later user scroll is
 * kept.
 */
#include "toolkit/Forms.h"
#include "toolkit/ShellCtrls.h"
#include "toolkit/SysUtils.h"

#include "platform/ui/Window.h"
#include "toolkit/base/TempFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTreeView>
#include <QWheelEvent>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ovrel::toolkit {
namespace {

namespace fs = std::filesystem;

// A small folder tree: a/b, a/c, d (unreadable), a file and a link that points back up.
class ShellTreeTest : public ::testing::Test {
public:
    // Setup runs in the constructor, after the members: Folder is created first, then Root from
    // it, then Form and Tree.
    ShellTreeTest()
    {
        fs::create_directories(Root / "a" / "b");
        fs::create_directories(Root / "a" / "c");
        fs::create_directories(Root / "d");
        std::ofstream(Root / "a" / "file.jpg") << "x";
        // a/loop points at Root, so a/loop/a/loop/... loops back without end.
        fs::create_directory_symlink(Root, Root / "a" / "loop");
        // With no permissions, d cannot be listed; the destructor restores them.
        fs::permissions(Root / "d", fs::perms::none);

        Form->SetBounds(10, 10, 300, 300);
        Tree->SetParent(Form.get());
        Tree->SetRoot(Root.string());
        Tree->OnChange = TNotifyEvent(this, &ShellTreeTest::Changed);
    }
    ~ShellTreeTest() override
    {
        // The form and the tree go first, then d's permissions are restored so remove_all can
        // enter it; both calls take an error_code so teardown does not throw.
        Form.reset();
        std::error_code error;
        fs::permissions(Root / "d", fs::perms::owner_all, error);
        fs::remove_all(Root, error);
    }
    // Looked up from the current window handle on each call, so after RecreateWnd it returns the
    // new view.
    [[nodiscard]] QTreeView* View() const { return qobject_cast<QTreeView*>(ui::GetWindowWidget(Tree->GetHandle())); }
    void Changed(TObject* sender) { Changes.push_back(static_cast<TShellTreeView*>(sender)->GetPath()); }
    void Editing(TObject*, const std::string& folder, bool& allow)
    {
        Asked.push_back(folder);
        allow = true;  // the tree overrules this
    }
    [[nodiscard]] std::string P(const std::string& relative) const { return (Root / relative).string(); }

    TempFolder Folder;  // fresh for each test, so a run in another build tree never shares it
    // Canonical, so the paths P builds match the resolved paths that GetPath returns; this needs
    // Folder to be declared above it.
    fs::path Root = fs::canonical(Folder.Path());
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    // Owned by the form, which deletes it in the destructor.
    TShellTreeView* Tree = new TShellTreeView(Form.get());
    std::vector<std::string> Changes;
    std::vector<std::string> Asked;
};

TEST_F(ShellTreeTest, PathRoundTripsBeforeAndAfterTheWindowExists)
{
    struct Row {
        const char* name;
        bool shown;
    };
    // The same checks run first with no window and then shown; the form is not hidden again
    // between passes.
    for (const Row row : {Row{"NoWindow", false}, Row{"Shown", true}}) {
        SCOPED_TRACE(row.name);
        if (row.shown)
            Form->Show();
        Changes.clear();
        Tree->SetPath(P("a/b"));
        EXPECT_EQ(Tree->GetPath(), P("a/b"));
        Tree->SetPath(P("a/./c/"));  // spelled differently, the same folder
        EXPECT_EQ(Tree->GetPath(), P("a/c"));
        Tree->SetPath("");
        EXPECT_EQ(Tree->GetPath(), Root.string());  // the root, never an empty path
        // Each SetPath changes the folder, so each pass logs three entries; the second pass starts
        // from the root, so a/b counts as a change again.
        EXPECT_EQ(Changes, (std::vector<std::string>{P("a/b"), P("a/c"), Root.string()}));
    }
    // The selection the view shows follows the path once the window exists.
    Tree->SetPath(P("a/b"));
    auto* model = qobject_cast<QFileSystemModel*>(View()->model());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->filePath(View()->currentIndex()).toStdString(), P("a/b"));
}

TEST_F(ShellTreeTest, SettingTheSameFolderNotifiesNobody)
{
    Form->Show();
    Tree->SetPath(P("a"));
    Tree->SetPath(P("a"));
    Tree->SetPath(P("a/"));
    // The path moves from a to the root, which logs one change; the "" that follows names the same
    // folder and logs none.
    Tree->SetPath(Root.string());  // the root is the same as ""
    Tree->SetPath("");
    EXPECT_EQ(Changes, (std::vector<std::string>{P("a"), Root.string()}));
}

TEST_F(ShellTreeTest, BadPathsThrowAndKeepTheSelection)
{
    Tree->SetPath(P("a"));
    Changes.clear();
    // A missing folder, a file and "/", which lies outside Root.
    for (const std::string& bad : {P("missing"), P("a/file.jpg"), std::string("/")}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Tree->SetPath(bad), Exception);
        EXPECT_EQ(Tree->GetPath(), P("a"));
    }
    EXPECT_TRUE(Changes.empty());
}

TEST_F(ShellTreeTest, LinksAreResolvedNotWalkedInto)
{
    Form->Show();
    // Each a/loop resolves back to Root, so the whole path collapses to a/b.
    Tree->SetPath(P("a/loop/a/loop/a/b"));
    EXPECT_EQ(Tree->GetPath(), P("a/b"));
    Tree->SetPath(P("a/loop"));
    EXPECT_EQ(Tree->GetPath(), Root.string());
}

TEST_F(ShellTreeTest, UnreadableFolderCanBeChosenWithoutError)
{
    Form->Show();
    EXPECT_NO_THROW(Tree->SetPath(P("d")));
    EXPECT_EQ(Tree->GetPath(), P("d"));
    // Pending events are run so that any later change report, for example from the failed listing,
    // would show up in Changes.
    ui::ProcessQtEvents();
    EXPECT_EQ(Changes, (std::vector<std::string>{P("d")}));
}

TEST_F(ShellTreeTest, UserSelectionNotifiesOnce)
{
    Form->Show();
    Tree->SetPath(P("a/b"));
    Changes.clear();
    auto* model = qobject_cast<QFileSystemModel*>(View()->model());
    // Moving the current index the way a user's click would, rather than through SetPath.
    View()->setCurrentIndex(model->index(QString::fromStdString(P("a/c"))));
    EXPECT_EQ(Tree->GetPath(), P("a/c"));
    EXPECT_EQ(Changes, (std::vector<std::string>{P("a/c")}));
}

TEST_F(ShellTreeTest, ALinkedFolderIsListedAndChoosingItGivesItsRealFolder)
{
    // A photo folder is often a link to another disk: it must be reachable from the tree.
    Form->Show();
    Tree->SetPath(P("a/b"));
    Changes.clear();
    auto* model = qobject_cast<QFileSystemModel*>(View()->model());
    const QModelIndex link = model->index(QString::fromStdString(P("a/loop")));
    ASSERT_TRUE(link.isValid());
    View()->setCurrentIndex(link);
    EXPECT_EQ(Tree->GetPath(), Root.string());
    EXPECT_EQ(Changes, (std::vector<std::string>{Root.string()}));
}

TEST_F(ShellTreeTest, RenamingIsAlwaysRefused)
{
    Form->Show();
    // The handler answers allow, yet CanEdit still returns false; the handler is asked once, with
    // the folder.
    Tree->OnEditing = TTVEditingEvent(static_cast<ShellTreeTest*>(this), &ShellTreeTest::Editing);
    EXPECT_FALSE(Tree->CanEdit(P("a")));
    EXPECT_EQ(Asked, (std::vector<std::string>{P("a")}));
    EXPECT_EQ(View()->editTriggers(), QAbstractItemView::NoEditTriggers);
    auto* model = qobject_cast<QFileSystemModel*>(View()->model());
    EXPECT_TRUE(model->isReadOnly());
}

TEST_F(ShellTreeTest, DefaultsAndRecreatedWindowKeepThePath)
{
    // A tree with no owner and no root set, to read its defaults.
    TShellTreeView plain(nullptr);
    EXPECT_EQ(plain.GetRoot(), "/");
    EXPECT_FALSE(plain.GetAutoRefresh());
    EXPECT_TRUE(plain.GetRightClickSelect());
    EXPECT_FALSE(plain.GetShowRoot());

    Form->Show();
    Tree->SetPath(P("a/c"));
    Changes.clear();
    Tree->RecreateWnd();
    // HandleNeeded builds the new window before View() looks it up.
    Tree->HandleNeeded();
    auto* model = qobject_cast<QFileSystemModel*>(View()->model());
    EXPECT_EQ(model->filePath(View()->currentIndex()).toStdString(), P("a/c"));
    EXPECT_EQ(Tree->GetPath(), P("a/c"));
    // Recreating the window restores the path without a change report.
    EXPECT_TRUE(Changes.empty());
}

// 150 folders sorted above z/photos. The model lists the chosen folder's own branch at once, adds the rest as the
// listing arrives and sorts only then, which moves the chosen folder far down.
class ShellTreeScrollTest : public ShellTreeTest {
public:
    ShellTreeScrollTest()
    {
        // Names 100 to 249 all sort before "z".
        for (int i = 0; i < 150; ++i)
            fs::create_directory(Root / std::to_string(100 + i));
        fs::create_directories(Root / "z" / "photos");
        Place(*Form, *Tree);
    }
    void Place(TForm& form, TShellTreeView& tree) const
    {
        form.SetBounds(10, 10, 320, 440);
        tree.SetParent(&form);
        tree.SetBounds(0, 0, 240, 360);
        tree.SetRoot(Root.string());
    }
    static QTreeView* ViewOf(TShellTreeView& tree)
    {
        return qobject_cast<QTreeView*>(ui::GetWindowWidget(tree.GetHandle()));
    }
    [[nodiscard]] QModelIndex Index(TShellTreeView& tree, const std::string& path) const
    {
        return qobject_cast<QFileSystemModel*>(ViewOf(tree)->model())->index(QString::fromStdString(path));
    }
    // Pumps until the root lists that many folders, then a few passes more for the model's sort.
    void Settle(TShellTreeView& tree, int folders = 150) const
    {
        // Gives up after 20 s; the assert below then fails.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const QModelIndex root = Index(tree, Root.string());
        // Waits until the root lists at least the expected number of folders.
        while (ViewOf(tree)->model()->rowCount(root) < folders && std::chrono::steady_clock::now() < deadline) {
            Application()->ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_GE(ViewOf(tree)->model()->rowCount(root), folders);
        // About 20 more short passes after the count is reached, for the model to sort the new
        // rows.
        for (int pass = 0; pass < 20; ++pass) {
            Application()->ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    static bool InSight(QTreeView* view, const QModelIndex& index)
    {
        // A row counts as in sight if any part of it overlaps the viewport.
        return view->viewport()->rect().intersects(view->visualRect(index));
    }
};

TEST_F(ShellTreeScrollTest, TheChosenFolderEndsInSightWhenTheListingArrivesAroundIt)
{
    struct Row {
        const char* name;
        bool showFirst;
        bool listFirst;
    };
    // The path is set before any showing, while the listing runs, or after it has finished.
    for (const Row row : {Row{"ChosenBeforeTheFormIsShown", false, false},
                          Row{"ChosenWhileTheListingRuns", true, false}, Row{"ChosenOnceListed", true, true}}) {
        SCOPED_TRACE(row.name);
        TForm form(nullptr);
        // Owned by the local form, so each pass frees its tree at the end of the loop body.
        auto* tree = new TShellTreeView(&form);
        Place(form, *tree);
        if (row.showFirst)
            form.Show();
        if (row.listFirst)
            Settle(*tree);
        tree->SetPath(P("z/photos"));
        // This is the first show for the row that was not shown before SetPath.
        form.Show();
        Settle(*tree);
        QTreeView* view = ViewOf(*tree);
        const QModelIndex chosen = Index(*tree, P("z/photos"));
        EXPECT_EQ(view->currentIndex(), chosen);
        EXPECT_TRUE(view->selectionModel()->isSelected(chosen));
        const QRect rect = view->visualRect(chosen);
        EXPECT_TRUE(InSight(view, chosen)) << "row at y " << rect.y() << ", viewport " << view->viewport()->width()
                                           << "x" << view->viewport()->height();
    }
}

TEST_F(ShellTreeScrollTest, ScrollingAwayIsNotUndoneWhenAFolderAppearsLater)
{
    // Auto refresh is on because the test relies on the folder created later being listed, which
    // Settle asserts.
    Tree->SetAutoRefresh(true);
    Tree->SetPath(P("z/photos"));
    Form->Show();
    Settle(*Tree);
    QTreeView* view = ViewOf(*Tree);
    const QModelIndex chosen = Index(*Tree, P("z/photos"));
    ASSERT_TRUE(InSight(view, chosen));

    // The user wheels up to the first folders (a turn scrolls a page at most); a folder made later is listed
    // and sorted in.
    const QPointF local(20, 20);
    for (int turn = 0; turn < 10; ++turn) {
        // An angle delta of 1200 is ten wheel notches per event, sent ten times to reach the top.
        QWheelEvent wheel(local, view->viewport()->mapToGlobal(local), QPoint(), QPoint(0, 120 * 10), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view->viewport(), &wheel);
        Application()->ProcessMessages();
    }
    ASSERT_EQ(view->verticalScrollBar()->value(), 0);
    const int folders = view->model()->rowCount(Index(*Tree, Root.string()));
    // "099" sorts before "100", so the new row appears above every listed row while the view stays
    // scrolled to the top.
    fs::create_directory(Root / "099");
    Settle(*Tree, folders + 1);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(InSight(view, chosen));
    EXPECT_EQ(Tree->GetPath(), P("z/photos"));
}

}  // namespace
}  // namespace ovrel::toolkit
