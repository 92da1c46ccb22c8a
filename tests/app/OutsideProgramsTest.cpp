#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include "app/OutsidePrograms.h"
#include "tests/support/AppTestSupport.h"

namespace {

using outside::Command;

class OutsideProgramsTest : public ::testing::Test {
protected:
    apptest::AppGuard app;
    apptest::PrivateHome home;

    QString Record(const QString& name) const { return home.Path(name + ".args"); }
    static void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(OutsideProgramsTest, BrowserCommandsPassTheTargetAsOneArgument)
{
    const QString url = "https://www.dravik.example/";
    struct Case {
        const char* browser;  // nullptr: $BROWSER unset
        int width, height;
        std::vector<Command> expected;
    };
    const QString tricky = "/tmp/a b/it's \"$(touch pwned)\";.htm";
    const std::vector<Case> cases = {
        {nullptr, -1, -1, {{"xdg-open", {url}}}},
        {nullptr, 750, 600, {{"xdg-open", {url}}}},  // xdg-open takes no size
        {"mybrowser", 750, 600, {{"mybrowser", {url}}, {"xdg-open", {url}}}},
        {"firefox", 750, 600, {{"firefox", {"--width", "750", "--height", "600", url}}, {"xdg-open", {url}}}},
        {"firefox-esr", -1, -1, {{"firefox-esr", {url}}, {"xdg-open", {url}}}},
        {"firefox", 750, -1, {{"firefox", {url}}, {"xdg-open", {url}}}},  // both or nothing
        {"/usr/bin/chromium", 750, 600, {{"/usr/bin/chromium", {"--window-size=750,600", url}}, {"xdg-open", {url}}}},
        {"mybrowser --new-tab %s", -1, -1, {{"mybrowser", {"--new-tab", url}}, {"xdg-open", {url}}}},
        {"mybrowser --url=%s --pct=100%%", -1, -1,
         {{"mybrowser", {"--url=" + url, "--pct=100%"}}, {"xdg-open", {url}}}},
        {"one:two::three", -1, -1, {{"one", {url}}, {"two", {url}}, {"three", {url}}, {"xdg-open", {url}}}},
    };
    for (const Case& c : cases) {
        if (c.browser)
            home.Set("BROWSER", c.browser);
        else
            home.Unset("BROWSER");
        EXPECT_EQ(outside::BrowserCommands(url, c.width, c.height), c.expected) << (c.browser ? c.browser : "unset");
    }

    home.Set("BROWSER", "mybrowser");
    const auto commands = outside::BrowserCommands(tricky, -1, -1);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].arguments, QStringList{tricky});
}

TEST_F(OutsideProgramsTest, TargetThatLooksLikeAnOptionBecomesAFileAddress)
{
    EXPECT_EQ(outside::SafeTarget("/tmp/Demo.htm"), "/tmp/Demo.htm");
    EXPECT_EQ(outside::SafeTarget("https://x.example/"), "https://x.example/");
    const QString odd = outside::SafeTarget("--help");
    EXPECT_TRUE(odd.startsWith("file:///")) << odd.toStdString();
    EXPECT_TRUE(odd.endsWith("/--help"));
}

TEST_F(OutsideProgramsTest, StartsTheBrowserFromBrowserVariableWithoutAShell)
{
    const QString record = Record("browser");
    home.StandIn("mybrowser", record);
    home.Set("BROWSER", "mybrowser");
    const QString target = home.Path("my page; $(touch ") + home.Path("pwned") + ").htm";
    ASSERT_TRUE(outside::StartBrowser(target, 750, 600));
    EXPECT_EQ(apptest::WaitForRecord(record), QStringList{target});
    EXPECT_FALSE(QFile::exists(home.Path("pwned")));
}

TEST_F(OutsideProgramsTest, SizeGoesToABrowserKnownByWhatItsLinkNames)
{
    const QString record = Record("firefox");
    home.StandIn("firefox-esr", record);
    ASSERT_TRUE(QFile::link(home.Bin() + "/firefox-esr", home.Bin() + "/x-www-browser"));
    home.Set("BROWSER", "x-www-browser");
    ASSERT_TRUE(outside::StartBrowser("/tmp/Demo.htm", 750, 600));
    EXPECT_EQ(apptest::WaitForRecord(record), (QStringList{"--width", "750", "--height", "600", "/tmp/Demo.htm"}));
}

TEST_F(OutsideProgramsTest, FallsBackToXdgOpenWhenTheBrowserCannotStart)
{
    const QString record = Record("xdg-open");
    home.StandIn("xdg-open", record);
    home.Set("BROWSER", "no-such-browser-here");
    ASSERT_TRUE(outside::StartBrowser("https://www.dravik.example/", 750, 600));
    EXPECT_EQ(apptest::WaitForRecord(record), QStringList{"https://www.dravik.example/"});
}

TEST_F(OutsideProgramsTest, NoBrowserAtAllIsNotAnError)
{
    home.Set("PATH", home.Bin());
    home.Unset("BROWSER");
    EXPECT_FALSE(outside::StartBrowser("https://www.dravik.example/", -1, -1));
}

TEST_F(OutsideProgramsTest, HelpFileOpensThroughXdgOpen)
{
    const QString record = Record("xdg-open");
    home.StandIn("xdg-open", record);
    EXPECT_FALSE(outside::OpenHelpFile(QString()));
    apptest::Settle(100);
    EXPECT_FALSE(QFile::exists(record)) << "an empty help path starts nothing";

    ASSERT_TRUE(outside::OpenHelpFile("/opt/kelvane/help/index.html"));
    EXPECT_EQ(apptest::WaitForRecord(record), QStringList{"/opt/kelvane/help/index.html"});
}

TEST_F(OutsideProgramsTest, MailAttachesTheMovie)
{
    const QString record = Record("xdg-email");
    home.StandIn("xdg-email", record);
    QObject context;
    QStringList failures;
    const QString movie = home.Path("My Movie.swf");
    outside::MailFile(movie, &context, [&](const QString& text) { failures << text; });
    EXPECT_EQ(apptest::WaitForRecord(record), (QStringList{"--attach", movie}));
    apptest::Settle(100);
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(OutsideProgramsTest, MailReportsWhenNoMailProgramCanBeStarted)
{
    struct Case {
        const char* what;
        int exitCode;  // -1: no xdg-email on PATH at all
    };
    for (const Case c : {Case{"no xdg-email", -1}, Case{"no mail program", 3}, Case{"hand-over failed", 4}}) {
        apptest::PrivateHome own;
        if (c.exitCode < 0)
            own.Set("PATH", own.Bin());
        else
            own.StandIn("xdg-email", own.Path("xdg-email.args"), c.exitCode);
        QObject context;
        QStringList failures;
        outside::MailFile("/srv/movies/a.swf", &context, [&](const QString& text) { failures << text; });
        for (int i = 0; i < 200 && failures.isEmpty(); ++i)
            apptest::Settle(10);
        ASSERT_EQ(failures.size(), 1) << c.what;
        EXPECT_EQ(failures[0], outside::MailFailureText("/srv/movies/a.swf"));
        EXPECT_TRUE(failures[0].contains("/srv/movies/a.swf"));
    }
}

TEST_F(OutsideProgramsTest, MailFailureAfterTheWindowIsGoneIsDropped)
{
    home.StandIn("xdg-email", Record("xdg-email"), 3);
    QStringList failures;
    {
        QObject context;
        outside::MailFile("/srv/movies/a.swf", &context, [&](const QString& text) { failures << text; });
    }
    apptest::Settle(300);
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(OutsideProgramsTest, DeleteGivesTheSystemsTextOnFailure)
{
    const QString movie = home.Path("gone.swf");
    WriteFile(movie, "FWS");
    EXPECT_EQ(outside::DeleteMovieFile(movie), QString());
    EXPECT_FALSE(QFile::exists(movie));
    // The same path again: the system's text for a missing file.
    EXPECT_EQ(outside::DeleteMovieFile(movie), "No such file or directory");

    const QString folder = home.Path("folder.swf");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(outside::DeleteMovieFile(folder), "Is a directory");
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(OutsideProgramsTest, DeleteInAReadOnlyFolderIsRefused)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may delete in a read-only folder";
    const QString folder = home.Path("locked");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString movie = folder + "/kept.swf";
    WriteFile(movie, "FWS");
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(outside::DeleteMovieFile(movie), "Permission denied");
    EXPECT_TRUE(QFile::exists(movie));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(OutsideProgramsTest, DemoPageReplacesThePreviousPage)
{
    const QByteArray page = "<html><title>Kelvane Demo</title></html>";
    const QString previous = home.Tmp() + "/KelPreview.htm";
    WriteFile(previous, "old");
    QString previewPagePath = previous;

    ASSERT_TRUE(outside::WriteDemoPage(page, previewPagePath));
    EXPECT_EQ(previewPagePath, home.Tmp() + "/Demo.htm");
    EXPECT_FALSE(QFile::exists(previous));
    QFile demo(previewPagePath);
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    EXPECT_EQ(demo.readAll(), page);
    demo.close();

    // A second time deletes and rewrites the same page.
    ASSERT_TRUE(outside::WriteDemoPage(page + "2", previewPagePath));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    EXPECT_EQ(demo.readAll(), page + "2");
}

TEST_F(OutsideProgramsTest, DemoPageThatCannotBeWrittenFails)
{
    // Something else is in the way of the page: it cannot be created.
    ASSERT_TRUE(QDir().mkpath(home.Tmp() + "/Demo.htm"));
    QString previewPagePath;
    EXPECT_FALSE(outside::WriteDemoPage("<html/>", previewPagePath));
    EXPECT_EQ(previewPagePath, home.Tmp() + "/Demo.htm");
}

}  // namespace
