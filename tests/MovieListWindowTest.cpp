#include "app/MovieListWindow.h"
#include "app/SettingsStore.h"
#include "tests/FoundationSandbox.h"

#include <QApplication>
#include <QProcess>
#include <QTreeWidget>

namespace fs = std::filesystem;

namespace {

class MovieListWindowTest : public sandbox::Sandbox {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "MovieListWindowTest";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
};

TEST_F(MovieListWindowTest, ListsTheFolderGiven)
{
    fs::create_directories(path("home/Movies"));
    writeText(path("home/Movies/intro.swf"), std::string(1536, 'x'));
    writeText(path("home/Movies/readme.txt"), "x");
    MovieListWindow window;
    ASSERT_TRUE(window.ShowFolder(path("home/Movies").string()));
    QTreeWidget* tree = window.tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "intro.swf");
    EXPECT_EQ(tree->topLevelItem(0)->text(1), "2 KB");
    EXPECT_FALSE(tree->topLevelItem(0)->text(3).isEmpty());
    EXPECT_EQ(window.currentFolder(), path("home/Movies").string() + "/");
    EXPECT_EQ(SettingsStore().GetLastDirectory(), path("home/Movies").string());

    EXPECT_FALSE(window.ShowFolder(path("home/none").string()));
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_EQ(SettingsStore().GetLastDirectory(), path("home/Movies").string());
}

TEST_F(MovieListWindowTest, RegisterHelpStoresThePathAndExits)
{
    QProcess program;
    program.start(KELVANE_PROGRAM, {"--register-help", QString::fromStdString(path("home/help/index.html").string())});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(SettingsStore().GetHelpPath(), path("home/help/index.html").string());

    program.start(KELVANE_PROGRAM, {"--register-help"});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 2);
}

}  // namespace
