// The program's files once installed: PREFIX/bin holds the programs, and
// PREFIX/share/kelvane the help pages and Blank.swf. This test program is
// built into such a bin folder of its own, beside a share/kelvane the build
// lays out as the installation does, so it finds them as the installed
// program does.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/CMainFrame.h"
#include "app/SettingsStore.h"
#include "browse/ThumbnailPool.h"
#include "tests/support/AppTestSupport.h"

namespace {

QString Shared(const QString& name)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kelvane/") + name);
}

class InstalledLayoutTest : public ::testing::Test {
protected:
    apptest::AppGuard guard;
    apptest::PrivateHome home;
};

TEST_F(InstalledLayoutTest, HelpOpensTheInstalledHelpWhenNoneIsRecorded)
{
    const QString installed = Shared(QStringLiteral("help/index.html"));
    ASSERT_TRUE(QFileInfo(installed).isFile()) << installed.toStdString();
    const QString record = home.Path("xdg-open.args");
    home.StandIn("xdg-open", record);
    CMainFrame frame;
    ASSERT_TRUE(frame.OnCreate());

    frame.OnHelp();
    EXPECT_EQ(apptest::WaitForRecord(record), QStringList{installed});
    QFile::remove(record);

    // A recorded help file comes first.
    SettingsStore store;
    store.WriteString(store.helpPathName, "/opt/kelvane/docs/help/index.html");
    frame.OnHelp();
    EXPECT_EQ(apptest::WaitForRecord(record), QStringList{"/opt/kelvane/docs/help/index.html"});
}

TEST_F(InstalledLayoutTest, ReleasedThumbnailsPlayTheInstalledBlankMovie)
{
    ASSERT_FALSE(QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/Blank.swf")));
    const QString installed = Shared(QStringLiteral("Blank.swf"));
    ASSERT_TRUE(QFileInfo(installed).isFile()) << installed.toStdString();
    ThumbnailPool pool;
    EXPECT_EQ(pool.blankMoviePath, installed);
}

}  // namespace
