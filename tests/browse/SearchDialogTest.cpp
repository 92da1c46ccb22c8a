/*
 * Runs the search dialog and its background walk end to end against small folder trees. A search
 * starts with a folder in `directory`, which UpdateData(false) carries to the controls before
 * Search is clicked; the event loop then has to turn until IsSearching() is false, and the list is
 * read back as rows of text. Modal runs block in a loop of their own, so their actions are queued
 * on a zero-delay timer before the blocking call. The closing tests use the worker without a
 * dialog and count its Finished signals.
 */
#include "browse/CSearchDialog.h"
#include "browse/SearchHost.h"
#include "browse/SearchWorker.h"
#include "controls/CFolderPicker.h"
#include "controls/DialogTemplate.h"
#include "tests/support/SearchTree.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

class SearchDialogTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Qt allows one application object per process, so one that already exists is kept.
        if (!qApp) {
            // QApplication holds on to argc and argv for its whole life, so they are static and
            // outlive this function.
            static int argc = 1;
            static char name[] = "search_dialog_tests";
            static char* argv[] = { name, nullptr };
            new QApplication(argc, argv);
        }
    }
};

// Lets the windows' thread run until `done` holds or ten seconds have passed.
bool waitUntil(const std::function<bool()>& done)
{
    // The condition is tested before the clock: one that already holds returns at once without
    // handling an event, and one that comes true during the last pass still counts.
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 10000)
            return false;
        // Handles what is pending for at most 20 ms and does not block when nothing is, so the
        // loop polls `done` and the clock in quick turns.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QString q(const std::string& text) { return QString::fromStdString(text); }

using Rows = std::vector<std::pair<QString, QString>>;

Rows rowsOf(const CSearchDialog& dialog)
{
    // Rows come in display order as (file, directory), so comparing two results also compares
    // their order.
    Rows rows;
    QTreeWidget* list = dialog.resultList();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows.emplace_back(list->topLevelItem(i)->text(0), list->topLevelItem(i)->text(1));
    return rows;
}

QLineEdit* edit(const CSearchDialog& dialog, int id)
{
    // The cast gives null both for a missing control and for one of another class.
    return qobject_cast<QLineEdit*>(controls::GetDlgItem(&dialog, id));
}

QPushButton* button(const CSearchDialog& dialog, int id)
{
    return qobject_cast<QPushButton*>(controls::GetDlgItem(&dialog, id));
}

// Runs a Search to its end from the given folder and pattern.
void search(CSearchDialog& dialog, const std::string& folder, const QString& pattern = QStringLiteral("*.swf"))
{
    // The folder box is read-only, so the folder goes in through the member. The pattern is typed
    // after UpdateData(false), so that this push cannot replace it with the value of `fileName`.
    dialog.directory = q(folder);
    dialog.UpdateData(false);
    edit(dialog, CSearchDialog::IDC_FILE_NAME)->setText(pattern);
    button(dialog, CSearchDialog::IDC_SEARCH)->click();
    // A fatal failure here leaves only this helper; the calling test carries on with its own
    // checks.
    ASSERT_TRUE(waitUntil([&] { return !dialog.IsSearching(); }));
}

TEST_F(SearchDialogTest, OpensWithThePatternAndTheControlsOfItsTemplate)
{
    CSearchDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Flash File Search");
    EXPECT_EQ(dialog.fileName, "*.swf");
    ASSERT_NE(edit(dialog, CSearchDialog::IDC_FILE_NAME), nullptr);
    EXPECT_EQ(edit(dialog, CSearchDialog::IDC_FILE_NAME)->text(), "*.swf");
    EXPECT_EQ(edit(dialog, CSearchDialog::IDC_FILE_NAME)->maxLength(), 100);
    ASSERT_NE(edit(dialog, CSearchDialog::IDC_DIRECTORY), nullptr);
    EXPECT_TRUE(edit(dialog, CSearchDialog::IDC_DIRECTORY)->isReadOnly());
    EXPECT_EQ(button(dialog, CSearchDialog::IDC_SEARCH)->text(), "Search");
    EXPECT_EQ(button(dialog, CSearchDialog::IDC_BROWSE)->text(), "Browse");
    EXPECT_EQ(button(dialog, CSearchDialog::IDCANCEL)->text(), "Cancel");
    QPushButton* goTo = button(dialog, CSearchDialog::IDOK);
    // Go To is the IDOK control itself, so the default-button and disabled checks below are about
    // the button that accepts the dialog.
    ASSERT_EQ(goTo, dialog.goToButton());
    EXPECT_EQ(goTo->text(), "Go To...");
    EXPECT_TRUE(goTo->isDefault());
    EXPECT_FALSE(goTo->isEnabled());
    QTreeWidget* list = dialog.resultList();
    ASSERT_EQ(controls::GetDlgItem(&dialog, CSearchDialog::IDC_RESULTS), list);
    ASSERT_EQ(list->columnCount(), 2);
    EXPECT_EQ(list->headerItem()->text(0), "File");
    EXPECT_EQ(list->headerItem()->text(1), "Directory");
    EXPECT_EQ(list->header()->sectionSize(0), 100);
    EXPECT_EQ(list->header()->sectionSize(1), 150);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    // The keyboard starts in the file-name box, not in the list.
    dialog.show();
    // focusWidget() names the child that has or would get the focus, so this holds even if the
    // window system has not activated the window.
    EXPECT_EQ(dialog.focusWidget(), edit(dialog, CSearchDialog::IDC_FILE_NAME));
}

TEST_F(SearchDialogTest, SearchListsTheHitsInPathOrder)
{
    // Order goes by the whole path, not the file column: "CAPS/B.SWF", "sub/a.swf", "zoo.swf".
    // B.SWF shows that the pattern ignores case, and the folder x.swf that a matching name is not
    // enough: only files are listed.
    SearchTree tree;
    tree.add("zoo.swf");
    tree.add("sub/a.swf");
    tree.add("CAPS/B.SWF");
    tree.add("notes.txt");
    tree.add("x.swf/");
    CSearchDialog dialog;
    search(dialog, tree.root());
    const QString root = q(tree.root());
    EXPECT_EQ(rowsOf(dialog),
        (Rows { { "B.SWF", root + "CAPS/" }, { "a.swf", root + "sub/" }, { "zoo.swf", root } }));
    // Hits alone do not enable Go To; an item has to be chosen first.
    EXPECT_FALSE(dialog.goToButton()->isEnabled());
}

TEST_F(SearchDialogTest, PatternWithoutWildcardsListsThatNameOnly)
{
    SearchTree tree;
    tree.add("zoo.swf");
    tree.add("sub/zoo.swf");
    // Would appear if a plain name were taken as a prefix or as part of a name.
    tree.add("sub/zoo2.swf");
    CSearchDialog dialog;
    search(dialog, tree.root(), "zoo.swf");
    const QString root = q(tree.root());
    EXPECT_EQ(rowsOf(dialog), (Rows { { "zoo.swf", root + "sub/" }, { "zoo.swf", root } }));
}

TEST_F(SearchDialogTest, SearchingTwiceGivesTheSameList)
{
    SearchTree tree;
    tree.add("a.swf");
    tree.add("sub/b.swf");
    CSearchDialog dialog;
    search(dialog, tree.root());
    const Rows first = rowsOf(dialog);
    // Without this, two empty lists would compare equal below. The second search must replace the
    // rows: appending would give four.
    ASSERT_EQ(first.size(), 2u);
    search(dialog, tree.root());
    EXPECT_EQ(rowsOf(dialog), first);
}

TEST_F(SearchDialogTest, NothingFoundLeavesTheListEmpty)
{
    SearchTree tree;
    tree.add("a.txt");
    CSearchDialog dialog;
    search(dialog, tree.root());
    EXPECT_TRUE(rowsOf(dialog).empty());
    EXPECT_FALSE(dialog.goToButton()->isEnabled());
    // A folder that does not exist ends the search like one without hits: the walk finishes and
    // the list stays empty.
    search(dialog, tree.root() + "absent/");
    EXPECT_TRUE(rowsOf(dialog).empty());
}

TEST_F(SearchDialogTest, GoToWaitsForAnItemOfTheNewList)
{
    SearchTree tree;
    tree.add("a.swf");
    tree.add("sub/b.swf");
    CSearchDialog dialog;
    dialog.show();
    dialog.activateWindow();
    // Activation is waited for but not required: if it never comes, the test goes on after ten
    // seconds. In an active window, focus changes really reach the list.
    waitUntil([&] { return dialog.isActiveWindow(); });
    search(dialog, tree.root());
    // Handles events left over from the end of the search, so that a choice made by them would
    // show in the checks below.
    QApplication::processEvents();
    QTreeWidget* list = dialog.resultList();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_FALSE(dialog.goToButton()->isEnabled());
    EXPECT_TRUE(dialog.selectedPath.isEmpty());

    // Making an item current also selects it. Row 0 is a.swf, since "a.swf" sorts before
    // "sub/b.swf".
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_TRUE(dialog.goToButton()->isEnabled());
    EXPECT_EQ(dialog.selectedPath, q(tree.root() + "a.swf"));
    // The folder keeps its trailing separator, so folder plus file name gives the path.
    EXPECT_EQ(dialog.selectedFolder, q(tree.root()));

    // A new Search disables it again and keeps the last choice until an item changes.
    search(dialog, tree.root());
    EXPECT_FALSE(dialog.goToButton()->isEnabled());
    EXPECT_EQ(dialog.selectedPath, q(tree.root() + "a.swf"));
    // setSelected changes the selection but not the current item, so the button and both paths
    // have to follow the selection itself.
    list->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(dialog.goToButton()->isEnabled());
    EXPECT_EQ(dialog.selectedPath, q(tree.root() + "sub/b.swf"));
    EXPECT_EQ(dialog.selectedFolder, q(tree.root() + "sub/"));
}

TEST_F(SearchDialogTest, KeepsTheWaitCursorAndShowsTheCountWhileWalking)
{
    SearchTree tree;
    tree.add("a.swf");
    CSearchDialog dialog;
    dialog.show();
    dialog.directory = q(tree.root());
    dialog.UpdateData(false);
    button(dialog, CSearchDialog::IDC_SEARCH)->click();
    // No event has been handled since the click, and the end of the walk reaches the dialog
    // through the event loop, so cursor and count are still there however short the walk was.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // The label is found by its text while the walk runs, and the pointer is kept because the text
    // may be different afterwards.
    QLabel* count = nullptr;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text().startsWith("Searching"))
            count = label;
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !dialog.IsSearching(); }));
    // Null means the stack of override cursors is empty: each cursor set for the walk has been
    // taken back.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(count->isVisible());
    EXPECT_EQ(dialog.resultList()->topLevelItemCount(), 1);
}

// Fills a tree big enough that a walk is still running when the test acts.
void addManyFolders(const SearchTree& tree)
{
    // One hit in each of 100 folders; WorkerStoppedReportsNothing relies on that total.
    for (int i = 0; i < 100; ++i)
        tree.add("f" + std::to_string(i) + "/m.swf");
}

TEST_F(SearchDialogTest, CancelDuringTheWalkStopsItAndClosesTheDialog)
{
    SearchTree tree;
    addManyFolders(tree);
    CSearchDialog dialog;
    dialog.show();
    dialog.directory = q(tree.root());
    dialog.UpdateData(false);
    button(dialog, CSearchDialog::IDC_SEARCH)->click();
    ASSERT_TRUE(dialog.IsSearching());
    button(dialog, CSearchDialog::IDCANCEL)->click();
    // click() runs its handler before it returns, so the walk must have stopped inside Cancel,
    // without help from the event loop.
    EXPECT_FALSE(dialog.IsSearching());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // A fresh QDialog already has the result Rejected, so it is the hidden window that shows the
    // dialog has closed.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The walk's end, already on its way, shows nothing.
    QApplication::processEvents();
    EXPECT_EQ(dialog.resultList()->topLevelItemCount(), 0);
}

TEST_F(SearchDialogTest, EscapeDuringTheWalkStopsItToo)
{
    SearchTree tree;
    addManyFolders(tree);
    CSearchDialog dialog;
    dialog.show();
    dialog.directory = q(tree.root());
    dialog.UpdateData(false);
    button(dialog, CSearchDialog::IDC_SEARCH)->click();
    ASSERT_TRUE(dialog.IsSearching());
    // Sent straight to the dialog, so no focus is needed. QDialog turns Escape into reject()
    // without touching the Cancel button, so the walk has to stop on that path too.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &escape);
    EXPECT_FALSE(dialog.IsSearching());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SearchDialogTest, ClosingWithAWalkRunningEndsIt)
{
    SearchTree tree;
    addManyFolders(tree);
    {
        // The inner scope destroys the dialog in mid-walk with neither Cancel nor Escape, which
        // leaves the destructor to end the walk and restore the cursor. The tree outlives it.
        CSearchDialog dialog;
        dialog.directory = q(tree.root());
        dialog.UpdateData(false);
        button(dialog, CSearchDialog::IDC_SEARCH)->click();
        ASSERT_TRUE(dialog.IsSearching());
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Whatever the walk had already posted is delivered now that the dialog is gone, and must not
    // reach it.
    QApplication::processEvents();
}

// Records what the search asks of the main window, in order.
class RecordingHost : public SearchHost {
public:
    explicit RecordingHost(QString folder)
        : folder_(std::move(folder))
    {
    }
    QString GetCurrentFolder() const override { return folder_; }
    bool GoToFolder(const QString& folder) override
    {
        calls.push_back("GoToFolder " + folder);
        // Every folder counts as opened, whether or not it exists.
        return true;
    }
    void LoadMovie(const QString& path) override { calls.push_back("LoadMovie " + path); }

    // Both kinds of call share one list, so their order relative to each other can be checked.
    std::vector<QString> calls;

private:
    QString folder_;
};

// Acts on the modal dialog once it is running.
void whenModal(std::function<void(CSearchDialog&)> act)
{
    // The timer fires only once an event loop runs, here the one inside RunSearch, so this must be
    // called before it. `act` is copied because the parameter is gone by then. It has to close the
    // dialog, or RunSearch does not return.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<CSearchDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

TEST_F(SearchDialogTest, GoToSelectsTheFolderAndThenPlaysTheHit)
{
    SearchTree tree;
    tree.add("zoo.swf");
    tree.add("sub/a.swf");
    RecordingHost host(q(tree.root()));
    bool acted = false;
    whenModal([&](CSearchDialog& dialog) {
        // The dialog starts in the folder the host gives as its current one.
        EXPECT_EQ(dialog.directory, q(tree.root()));
        EXPECT_EQ(edit(dialog, CSearchDialog::IDC_DIRECTORY)->text(), q(tree.root()));
        button(dialog, CSearchDialog::IDC_SEARCH)->click();
        ASSERT_TRUE(waitUntil([&] { return !dialog.IsSearching(); }));
        // Row 0 is sub/a.swf, which sorts before zoo.swf, so the expected folder differs from the
        // starting one.
        dialog.resultList()->setCurrentItem(dialog.resultList()->topLevelItem(0));
        dialog.goToButton()->click();
        acted = true;
    });
    EXPECT_EQ(CSearchDialog::RunSearch(host, nullptr), QDialog::Accepted);
    // A fatal failure inside the callback leaves only the callback; the flag shows that it ran to
    // its end.
    EXPECT_TRUE(acted);
    EXPECT_EQ(host.calls,
        (std::vector<QString> { "GoToFolder " + q(tree.root() + "sub/"), "LoadMovie " + q(tree.root() + "sub/a.swf") }));
}

TEST_F(SearchDialogTest, CancelLeavesTheExplorerAndTheViewerAlone)
{
    SearchTree tree;
    tree.add("zoo.swf");
    RecordingHost host(q(tree.root()));
    whenModal([&](CSearchDialog& dialog) {
        button(dialog, CSearchDialog::IDC_SEARCH)->click();
        ASSERT_TRUE(waitUntil([&] { return !dialog.IsSearching(); }));
        // A hit is chosen before cancelling, so the empty call list is due to Cancel and not to a
        // missing choice.
        dialog.resultList()->setCurrentItem(dialog.resultList()->topLevelItem(0));
        button(dialog, CSearchDialog::IDCANCEL)->click();
    });
    EXPECT_EQ(CSearchDialog::RunSearch(host, nullptr), QDialog::Rejected);
    EXPECT_TRUE(host.calls.empty());
}

// Answers the folder picker once it is shown: picks `path`, or cancels when empty.
void answerPicker(const QString& path)
{
    // Works like whenModal: queue it before the click on Browse, which blocks until the picker
    // closes.
    QTimer::singleShot(0, [path] {
        auto* picker = qobject_cast<CFolderBrowseDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        if (path.isEmpty()) {
            picker->reject();
            return;
        }
        picker->SetSelection(path);
        picker->accept();
    });
}

TEST_F(SearchDialogTest, BrowseTakesTheChosenFolderWithItsSeparator)
{
    SearchTree tree;
    tree.add("sub/");
    CSearchDialog dialog;
    dialog.show();
    dialog.directory = q(tree.root());
    dialog.UpdateData(false);

    // The picker gets the folder without a trailing slash; the dialog has to add it.
    answerPicker(q(tree.root() + "sub"));
    button(dialog, CSearchDialog::IDC_BROWSE)->click();
    EXPECT_EQ(dialog.directory, q(tree.root() + "sub/"));
    EXPECT_EQ(edit(dialog, CSearchDialog::IDC_DIRECTORY)->text(), q(tree.root() + "sub/"));

    // An empty answer cancels the picker, and the folder taken before must stay.
    answerPicker(QString());
    button(dialog, CSearchDialog::IDC_BROWSE)->click();
    EXPECT_EQ(dialog.directory, q(tree.root() + "sub/"));

    // The root already ends in its separator and must not become "//".
    answerPicker("/");
    button(dialog, CSearchDialog::IDC_BROWSE)->click();
    EXPECT_EQ(dialog.directory, "/");
}

// ---- The walk's thread on its own ----

TEST_F(SearchDialogTest, WorkerReportsTheWalkOnceWithItsHitsInOrder)
{
    SearchTree tree;
    tree.add("b.swf");
    tree.add("a/c.swf");
    SearchWorker worker;
    int finished = 0;
    // With no receiver object the lambda runs in the thread that emits the signal, so this plain
    // counter relies on Finished being emitted in the windows' thread.
    QObject::connect(&worker, &SearchWorker::Finished, [&] { ++finished; });
    worker.Start(tree.root(), "*.swf");
    ASSERT_TRUE(waitUntil([&] { return finished > 0; }));
    // By the time Finished is seen, the worker must already count as idle.
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.FoundCount(), 2);
    CFileFinder hits = worker.TakeResult();
    ASSERT_EQ(hits.GetSize(), 2);
    EXPECT_EQ(hits[0].path, tree.root() + "a/c.swf");
    EXPECT_EQ(hits[1].path, tree.root() + "b.swf");
    // One more pass gives a second report the chance to arrive before the count is checked.
    QApplication::processEvents();
    EXPECT_EQ(finished, 1);
}

TEST_F(SearchDialogTest, WorkerStoppedReportsNothing)
{
    SearchTree tree;
    addManyFolders(tree);
    SearchWorker worker;
    int finished = 0;
    QObject::connect(&worker, &SearchWorker::Finished, [&] { ++finished; });
    worker.Start(tree.root(), "*.swf");
    // No event is handled between Start and Stop, so even a walk that was already through has not
    // been reported yet. Stop must leave the worker idle and drop that report.
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    QApplication::processEvents();
    EXPECT_EQ(finished, 0);
    // A new walk after a stopped one is reported as usual.
    worker.Start(tree.root(), "*.swf");
    ASSERT_TRUE(waitUntil([&] { return finished > 0; }));
    // Exactly one hit per folder: nothing from the stopped walk is mixed into the new result.
    EXPECT_EQ(worker.TakeResult().GetSize(), 100);
}

}  // namespace
