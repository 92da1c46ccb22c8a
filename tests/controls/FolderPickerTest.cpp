// The folder picker: preselection, the status line following the highlight,
// the chosen folder returned on OK and the path kept on cancel.

#include "controls/CFolderPicker.h"
#include "tests/support/WidgetSandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

class FolderPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::WidgetApp();
        // Has no trailing separator, like the paths the dialog is expected to give back.
        root_ = QString::fromStdString(testing_support::SandboxFolder()) + "/picker";
        // Creates the missing parents as well and succeeds if the folders are already there, so
        // every test can repeat it.
        QDir().mkpath(root_ + "/Movies/Old");
    }

    // Runs `act` on the folder dialog once it is open.
    static void WhenOpen(std::function<void(CFolderBrowseDialog*)> act)
    {
        // Queue this before Browse, which blocks: the timer then fires in the dialog's own loop
        // and waits up to two seconds for a modal window. `act` gets null if none appears or it is
        // of another class, so callbacks check the pointer first.
        QTimer::singleShot(0, [act] {
            (void)QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 2000);
            act(qobject_cast<CFolderBrowseDialog*>(QApplication::activeModalWidget()));
        });
    }

    QString root_;
};

TEST_F(FolderPickerTest, InitialisationSelectsTheCallersFolderAndShowsItsPath)
{
    const QString start = root_ + "/Movies";
    // The address of `start` is passed as an integer and read back by the callback, so the string
    // has to stay alive while the dialog uses it.
    CFolderBrowseDialog dialog(nullptr, QString(), &BrowseCallbackProc, reinterpret_cast<intptr_t>(&start));
    EXPECT_EQ(dialog.selectedPath(), start);
    EXPECT_EQ(dialog.statusText(), start);
}

TEST_F(FolderPickerTest, StatusFollowsTheHighlightAndKeepsItOnItemsWithoutPath)
{
    const QString start = root_;
    CFolderBrowseDialog dialog(nullptr, QString(), &BrowseCallbackProc, reinterpret_cast<intptr_t>(&start));
    dialog.SetSelection(root_ + "/Movies/Old");
    EXPECT_EQ(dialog.statusText(), root_ + "/Movies/Old");
    // A null path stands for a highlighted item that has no folder path; the status line must keep
    // the last real one.
    const QString none;
    EXPECT_EQ(BrowseCallbackProc(&dialog, BFFM_SELCHANGED, reinterpret_cast<intptr_t>(&none), 0), 0);
    EXPECT_EQ(dialog.statusText(), root_ + "/Movies/Old");
    // A different message number is answered with 0 too, and changes nothing.
    EXPECT_EQ(BrowseCallbackProc(&dialog, 77, 0, 0), 0);
    EXPECT_EQ(dialog.statusText(), root_ + "/Movies/Old");
}

TEST_F(FolderPickerTest, PreselectPathThatDoesNotExistSelectsNothing)
{
    const QString start = root_ + "/no/such/folder";
    CFolderBrowseDialog dialog(nullptr, QString(), &BrowseCallbackProc, reinterpret_cast<intptr_t>(&start));
    EXPECT_TRUE(dialog.selectedPath().isEmpty());
    EXPECT_TRUE(dialog.statusText().isEmpty());
}

TEST_F(FolderPickerTest, OkReturnsTheChosenFolderWithoutTrailingSeparator)
{
    // Goes in as the starting folder and comes out as the choice.
    QString path = root_ + "/Movies";
    const QString old = root_ + "/Movies/Old";
    WhenOpen([old](CFolderBrowseDialog* dialog) {
        ASSERT_NE(dialog, nullptr);
        dialog->SetSelection(old);
        dialog->accept();
    });
    CFolderPicker picker;
    EXPECT_TRUE(picker.Browse(path, nullptr, QString()));
    EXPECT_EQ(path, old);
}

TEST_F(FolderPickerTest, RootComesBackWithItsSeparator)
{
    QString path = root_;
    WhenOpen([](CFolderBrowseDialog* dialog) {
        ASSERT_NE(dialog, nullptr);
        dialog->SetSelection(QStringLiteral("/"));
        dialog->accept();
    });
    CFolderPicker picker;
    EXPECT_TRUE(picker.Browse(path, nullptr, QStringLiteral("Pick")));
    // The root is the exception to the rule of no trailing separator: cutting it off would leave
    // an empty path.
    EXPECT_EQ(path, QStringLiteral("/"));
}

TEST_F(FolderPickerTest, CancelKeepsThePath)
{
    QString path = root_ + "/Movies";
    WhenOpen([this](CFolderBrowseDialog* dialog) {
        ASSERT_NE(dialog, nullptr);
        // The highlight moves to another folder before the cancel, so a path copied too early
        // would show up.
        dialog->SetSelection(root_);
        dialog->reject();
    });
    CFolderPicker picker;
    EXPECT_FALSE(picker.Browse(path, nullptr, QString()));
    EXPECT_EQ(path, root_ + "/Movies");
}

} // namespace
