// The installer host's parts, run inside the test: reading a package and its
// settings, installing for the user, registering with XScreenSaver, finding a
// desktop page's movie, and the windows of both carried programs.

#include "programs/CInstallerDlg.h"
#include "programs/DesktopPage.h"
#include "programs/InstallerPackage.h"
#include "programs/MovieView.h"
#include "programs/PackageInstall.h"
#include "programs/SaverPreviewDialog.h"
#include "programs/ScreenSaverWindow.h"
#include "programs/StandAlonePlayerWindow.h"
#include "programs/XScreenSaverConfig.h"
#include "publish/DesktopTool.h"
#include "publish/FileByteSource.h"
#include "publish/InstallParamsReader.h"
#include "publish/ScreenSaverTool.h"
#include "publish/SfxPackage.h"
#include "tests/support/PubToolsSandbox.h"
#include "tests/support/WidgetSandbox.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <map>
#include <sys/stat.h>

using namespace publishtest;
using pubtools::ReadText;
using pubtools::Sandbox;
namespace fs = std::filesystem;

namespace {

// Every file under `root` by its path relative to `root`, with its bytes.
std::map<std::string, Bytes> Tree(const std::string& root)
{
    std::map<std::string, Bytes> files;
    if (!fs::exists(root))
        return files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[fs::relative(e.path(), root).string()] = ReadBytes(e.path().string());
    return files;
}

// A package with a small stand-in host, the movie, the settings text and
// further files.
std::string MakePackage(
    Sandbox& box, const std::string& settings, const std::vector<std::pair<std::string, Bytes>>& more = {})
{
    fs::create_directories(box.path("parts"));
    WriteBytes(box.path("parts/host"), Pattern(4096, 1));
    WriteBytes(box.path("parts/movie.swf"), pubtools::StageMovie(64, 48));
    WriteText(box.path("parts/Install.ini"), settings);
    publish::CSfxPackage package;
    package.AddFile(box.path("parts/movie.swf"));
    package.AddFile(box.path("parts/Install.ini"));
    for (const auto& [name, body] : more) {
        WriteBytes(box.path("parts/" + name), body);
        package.AddFile(box.path("parts/" + name));
    }
    EXPECT_EQ(package.Build(box.path("parts/host"), box.path("Setup.exe")), publish::SFX_SUCCESS);
    return box.path("Setup.exe");
}

class HostParts : public ::testing::Test {
protected:
    void SetUp() override { testing_support::WidgetApp(); }
};

} // namespace

// ---- settings -------------------------------------------------------------------

TEST(InstallSettings, ReadAsTheHostReadsThem)
{
    const publish::InstallSettings s = publish::ReadInstallSettings(
        "; made by hand\r\n[Other]\r\nName=Wrong\r\n[ installparams ]\r\ninstalltype = SS\r\nNAME=Sunset \r\n"
        "Author=Ada=Lovelace\r\nDescription=one\\Rtwo\r\nSplashScreenIndex=2\r\nName=Later\r\n[Next]"
        "\r\nAuthor=x\r\n");
    EXPECT_EQ(s.installType, "SS");
    EXPECT_EQ(s.name, "Sunset");
    EXPECT_EQ(s.author, "Ada=Lovelace");
    EXPECT_EQ(s.copyright, "");
    EXPECT_EQ(s.description, "one\\Rtwo");
    EXPECT_EQ(s.splashScreenIndex, 2);
    EXPECT_EQ(publish::DecodeDescription(s.description), "one\ntwo");

    struct Case {
        const char* value;
        int index;
    };
    for (const Case c : { Case { "", 0 }, Case { "0", 0 }, Case { "4", 4 }, Case { "-1", -1 },
             Case { "2x", -1 }, Case { "99999999999", -1 } }) {
        const std::string text = std::string("[InstallParams]\nSplashScreenIndex=") + c.value + "\n";
        EXPECT_EQ(publish::ReadInstallSettings(text).splashScreenIndex, c.index) << c.value;
    }
    // Any bytes at all are read without harm.
    std::string noise;
    for (int i = 0; i < 5000; ++i)
        noise += static_cast<char>((i * 131) % 256);
    publish::ReadInstallSettings(noise);
    publish::ReadInstallSettings("[InstallParams");
    publish::ReadInstallSettings("[InstallParams]\n=\n==\nName");
}

// ---- the package ------------------------------------------------------------------

TEST(InstallerPackageTest, SplashIndexMustNameAPackedPicture)
{
    Sandbox box;
    struct Case {
        const char* index;
        int expected;
    };
    for (const Case c :
        { Case { "0", -1 }, Case { "1", -1 }, Case { "2", 2 }, Case { "3", -1 }, Case { "x", -1 } }) {
        const std::string path = MakePackage(box,
            std::string("[InstallParams]\nInstallType=SS\nName=a\nSplashScreenIndex=") + c.index + "\n",
            { { "splash.png", Pattern(10, 1) } });
        publish::FileByteSource source;
        ASSERT_TRUE(source.Open(path));
        const InstallerPackage package(source);
        ASSERT_TRUE(package.ok()) << package.error();
        EXPECT_EQ(package.SplashIndex(), c.expected) << c.index;
        EXPECT_EQ(package.HostLength(), 4096u);
    }
}

TEST(InstallerPackageTest, RefusesWhatIsNotOurPackage)
{
    Sandbox box;
    struct Case {
        const char* settings;
        const char* message;
    };
    for (const Case c : { Case { "[InstallParams]\nInstallType=XX\n", "neither a screen saver" },
             Case { "nothing", "neither a screen saver" } }) {
        publish::FileByteSource source;
        ASSERT_TRUE(source.Open(MakePackage(box, c.settings)));
        const InstallerPackage package(source);
        EXPECT_FALSE(package.ok());
        EXPECT_NE(package.error().find(c.message), std::string::npos) << package.error();
    }
    const Bytes plain = Pattern(1000, 3);
    publish::MemoryByteSource source(plain);
    EXPECT_FALSE(InstallerPackage(source).ok());
}

// ---- installing ---------------------------------------------------------------------

TEST(PackageInstallTest, ScreenSaverIsThePackageItself)
{
    Sandbox box;
    const std::string path = MakePackage(box, "[InstallParams]\nInstallType=SS\nName=Waves\n");
    publish::FileByteSource source;
    ASSERT_TRUE(source.Open(path));
    const InstallOutcome out = InstallScreenSaver(InstallerPackage(source));
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_EQ(out.installed, box.system() + "/Waves.scr");
    EXPECT_EQ(ReadBytes(out.installed), ReadBytes(path));
    struct stat st { };
    ASSERT_EQ(::stat(out.installed.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_EQ(Tree(box.system()).size(), 1u) << "nothing else is left behind";
}

TEST(PackageInstallTest, NamesFromThePackageCannotLeaveTheTargetFolders)
{
    for (const char* type : { "SS", "DT" }) {
        for (const char* name : { "../../outside", "a/b", ".", "..", "/etc/passwd" }) {
            Sandbox box;
            const std::string path = MakePackage(box,
                std::string("[InstallParams]\nInstallType=") + type + "\nName=" + name + "\n",
                { { "page.htm", Pattern(10, 1) }, { "Preview.jpg", Pattern(10, 2) } });
            publish::FileByteSource source;
            ASSERT_TRUE(source.Open(path));
            const InstallerPackage package(source);
            ASSERT_TRUE(package.ok());
            int started = 0;
            const InstallOutcome out = std::string(type) == "SS"
                ? InstallScreenSaver(package)
                : InstallDesktop(package,
                    [&](const std::string&, const std::vector<std::string>&) { return ++started, true; });
            EXPECT_FALSE(out.ok) << type << " " << name;
            EXPECT_NE(out.message.find("not a valid file name"), std::string::npos) << out.message;
            EXPECT_EQ(started, 0);
            EXPECT_TRUE(Tree(box.path("home")).empty()) << type << " " << name;
            EXPECT_FALSE(fs::exists(box.path("outside.scr")));
        }
    }
}

TEST(PackageInstallTest, DesktopInstallerInstallsAsTheLocalInstallDoes)
{
    Sandbox box;
    WriteBytes(box.path("films/intro.swf"), pubtools::StageMovie(320, 240));
    WriteBytes(box.path("beach.jpg"), Pattern(800, 6));
    publish::DesktopChoices c;
    c.name = "Sea";
    c.previewImage = box.path("beach.jpg");
    c.location = box.path("films/");

    // Kelvane's own local install, into one system folder...
    std::vector<std::vector<std::string>> localRuns, hostRuns;
    c.installType = 1;
    ::setenv("KELVANE_SYSTEM_DIR", box.path("local").c_str(), 1);
    ASSERT_TRUE(publish::CreateDesktop(
        box.path("films/intro.swf"), c, [&](const std::string& p, const std::vector<std::string>& a) {
            localRuns.push_back({ p });
            localRuns.back().insert(localRuns.back().end(), a.begin(), a.end());
            return true;
        }));
    const std::string localEntry = ReadText(box.path("home/.config/autostart/kelvane-desktop.desktop"));

    // ...and the installer program of the same desktop, run into another.
    c.installType = 0;
    ASSERT_TRUE(publish::CreateDesktop(box.path("films/intro.swf"), c, nullptr));
    ::setenv("KELVANE_SYSTEM_DIR", box.path("host").c_str(), 1);
    publish::FileByteSource source;
    ASSERT_TRUE(source.Open(box.path("films/Install.exe")));
    const InstallerPackage package(source);
    ASSERT_TRUE(package.ok()) << package.error();
    const InstallOutcome out
        = InstallDesktop(package, [&](const std::string& p, const std::vector<std::string>& a) {
              hostRuns.push_back({ p });
              hostRuns.back().insert(hostRuns.back().end(), a.begin(), a.end());
              return true;
          });
    ASSERT_TRUE(out.ok) << out.message;

    const auto local = Tree(box.path("local"));
    const auto host = Tree(box.path("host"));
    EXPECT_EQ(local, host);
    EXPECT_EQ(local.size(), 4u); // Sea.htm, Sea/intro.swf, Sea/beach.jpg, kelvane-desktop
    EXPECT_TRUE(local.count("Web/Wallpaper/Sea/beach.jpg"));
    ASSERT_EQ(hostRuns.size(), 1u);
    ASSERT_EQ(localRuns.size(), 1u);
    EXPECT_EQ(hostRuns[0],
        (std::vector<std::string> {
            box.path("host/kelvane-desktop"), "--desktop", box.path("host/Web/Wallpaper/Sea.htm") }));
    std::string hostEntry = ReadText(box.path("home/.config/autostart/kelvane-desktop.desktop"));
    for (std::size_t at; (at = hostEntry.find("/host/")) != std::string::npos;)
        hostEntry.replace(at, 6, "/local/");
    EXPECT_EQ(hostEntry, localEntry);
}

// ---- XScreenSaver --------------------------------------------------------------------

TEST(XScreenSaverConfigTest, EntryGoesFirstAndIsSelected)
{
    const std::string config = "# XScreenSaver Preferences File\n"
                               "timeout:\t0:10:00\n"
                               "mode:\t\trandom\n"
                               "selected:\t7\n"
                               "programs:\t\t\t\t\t\t\t      \\\n"
                               "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
                               "  GL: \t\t\t\tsuperquadrics -root\t\t\t    \\n\\\n"
                               "-\t\t\t\tattraction -root\t\t\t    \\n\n"
                               "\n"
                               "pointerHysteresis:\t10\n";
    const std::string once = AddScreenSaverEntry(config, "Sunset", "/home/u/.local/share/Kelvane/Sunset.scr");
    EXPECT_EQ(once,
        "# XScreenSaver Preferences File\n"
        "timeout:\t0:10:00\n"
        "mode:\t\tone\n"
        "selected:\t0\n"
        "programs:\t\t\t\t\t\t\t      \\\n"
        "\t\t\t\t\"Sunset\"  '/home/u/.local/share/Kelvane/Sunset.scr' -root  \\n\\\n"
        "\t\t\t\tmaze -root  \\n\\\n"
        "\t\t\t\tGL: \t\t\t\tsuperquadrics -root  \\n\\\n"
        "\t\t\t\t-\t\t\t\tattraction -root  \\n\n"
        "\n"
        "pointerHysteresis:\t10\n");
    // Registering again moves the entry instead of adding a second one.
    const std::string twice = AddScreenSaverEntry(once, "Sunset", "/home/u/.local/share/Kelvane/Sunset.scr");
    EXPECT_EQ(twice, once);
}

TEST(XScreenSaverConfigTest, EmptyFileAndAwkwardPaths)
{
    EXPECT_EQ(AddScreenSaverEntry("", "A \"B\"", "/x/it's.scr"),
        "mode:\t\tone\nselected:\t0\nprograms:\t\t\t\t\t\t\t      \\\n\t\t\t\t\"A B\"  '/x/it'\\''s.scr' "
        "-root  \\n\n");
    Sandbox box;
    std::string error;
    ASSERT_TRUE(RegisterWithXScreenSaver("Waves", box.system() + "/Waves.scr", &error)) << error;
    EXPECT_EQ(XScreenSaverConfigPath(), box.path("home/.xscreensaver"));
    EXPECT_NE(
        ReadText(box.path("home/.xscreensaver")).find("\"Waves\"  '" + box.system() + "/Waves.scr' -root"),
        std::string::npos);
    EXPECT_TRUE(XScreenSaverPresent()) << "the settings file is there now";
}

// ---- desktop page ------------------------------------------------------------------------

TEST(DesktopPageTest, MovieOfThePageStaysInItsFolder)
{
    const std::string page = "<object>\r\n\t<param name=\"menu\" value=\"false\">\r\n"
                             "\t<param name=\"movie\" value=\"Sea &amp; Sky/intro.swf\">\r\n</object>";
    ASSERT_EQ(PageMovieValue(page), std::optional<std::string>("Sea & Sky/intro.swf"));
    EXPECT_EQ(PageMovieValue("<PARAM NAME=\"movie\" VALUE=\"a.swf\">"), std::optional<std::string>("a.swf"));
    EXPECT_EQ(PageMovieValue("<param name=\"play\" value=\"true\">"), std::nullopt);
    EXPECT_EQ(PageMovieValue("<param name=\"movie\" value=\"unterminated"), std::nullopt);

    struct Case {
        const char* value;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        { "Sea/intro.swf", "/w/Sea/intro.swf" },
        { "Sea\\intro.swf", "/w/Sea/intro.swf" },
        { "/intro.swf", "/w/intro.swf" },
        { "./Sea//intro.swf", "/w/Sea/intro.swf" },
        { "../intro.swf", std::nullopt },
        { "Sea/../../etc/x", std::nullopt },
        { "", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvePageMovie("/w/Sea.htm", c.value), c.path) << c.value;

    Sandbox box;
    std::string error;
    EXPECT_EQ(DesktopMoviePath(box.path("missing.htm"), &error), std::nullopt);
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

// ---- the windows ---------------------------------------------------------------------------

TEST_F(HostParts, InstallerQuestionShowsThePackageTextsAsPlainText)
{
    publish::InstallSettings s;
    s.installType = "SS";
    s.name = "<b>Sunset</b>";
    s.author = "Ada & Co";
    s.copyright = "(c) 2003";
    s.description = "First\\RSecond";
    CInstallerDlg dialog(s);
    EXPECT_EQ(dialog.NameText(), QStringLiteral("<b>Sunset</b>"));
    EXPECT_EQ(dialog.AuthorText(), QStringLiteral("Ada & Co"));
    EXPECT_EQ(dialog.DescriptionText(), QStringLiteral("First\nSecond"));
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text().contains(QLatin1Char('<'))) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    EXPECT_EQ(dialog.InstallButton()->text(), QStringLiteral("Install"));
    dialog.show();
    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(HostParts, PlayerWindowTakesTheStageSizeAndDrawsTheEngineFrame)
{
    StandAlonePlayerWindow window;
    ASSERT_TRUE(window.LoadMovie(pubtools::StageMovie(200, 150), "/tmp"));
    EXPECT_EQ(window.size(), QSize(200, 150));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage shown = window.View()->grab().toImage().convertToFormat(QImage::Format_RGB32);

    player::Player engine;
    const Bytes movie = pubtools::StageMovie(200, 150);
    ASSERT_TRUE(engine.loadBytes(movie.data(), movie.size()));
    QImage expected(200, 150, QImage::Format_RGBA8888_Premultiplied);
    engine.render(expected.bits(), 200, 150, int(expected.bytesPerLine()));
    expected = expected.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), expected.size());
    EXPECT_EQ(shown.pixel(10, 10), expected.pixel(10, 10));
    EXPECT_EQ(shown.pixel(100, 75), expected.pixel(100, 75));
    EXPECT_EQ(shown.pixel(100, 75), qRgb(250, 200, 30)) << "the box in the middle";
}

TEST_F(HostParts, PlayerMenuAndFullScreen)
{
    StandAlonePlayerWindow window;
    ASSERT_TRUE(window.LoadMovie(pubtools::StageMovie(80, 60, {}, {}, 20), {}));
    window.show();
    QStringList items;
    for (QAction* a : window.ContextMenu()->actions())
        if (!a->isSeparator())
            items << a->text();
    EXPECT_EQ(items,
        (QStringList { QStringLiteral("Play"), QStringLiteral("Rewind"), QStringLiteral("Quality"),
            QStringLiteral("Full Screen") }));
    EXPECT_TRUE(window.ContextMenu()->actions().at(0)->isChecked()) << "playing";

    window.View()->Engine().gotoFrame(5);
    window.ContextMenu()->actions().at(1)->trigger();
    EXPECT_EQ(window.View()->Engine().currentFrame(), 0);
    EXPECT_FALSE(window.View()->IsPlaying());

    window.OnFsCommand(QStringLiteral("fullscreen"), QStringLiteral("true"));
    EXPECT_TRUE(window.isFullScreen());
    QTest::keyClick(window.View(), Qt::Key_Escape);
    EXPECT_FALSE(window.isFullScreen()) << "Escape leaves full screen";
    window.ContextMenu()->actions().last()->trigger();
    EXPECT_TRUE(window.isFullScreen());
    window.OnFsCommand(QStringLiteral("FullScreen"), QStringLiteral("false"));
    EXPECT_FALSE(window.isFullScreen());

    window.OnFsCommand(QStringLiteral("showmenu"), QStringLiteral("false"));
    int visible = 0;
    for (QAction* a : window.ContextMenu()->actions())
        visible += a->isVisible() && !a->isSeparator();
    EXPECT_EQ(visible, 1) << "only Full Screen is left";

    window.OnFsCommand(QStringLiteral("quit"), QString());
    EXPECT_FALSE(window.isVisible());
}

TEST_F(HostParts, ScreenSaverEndsOnKeysAndRealMouseMovement)
{
    ScreenSaverWindow saver;
    ASSERT_TRUE(saver.LoadMovie(pubtools::StageMovie(80, 60)));
    int ended = 0;
    QObject::connect(&saver, &ScreenSaverWindow::Ended, [&] { ++ended; });
    saver.ShowFullScreen();
    QTest::mouseMove(saver.View(), QPoint(40, 40));
    QTest::mouseMove(saver.View(), QPoint(43, 42));
    EXPECT_EQ(ended, 0) << "a drift of a few pixels";
    QTest::mouseMove(saver.View(), QPoint(200, 200));
    EXPECT_EQ(ended, 1);

    ScreenSaverWindow second;
    ASSERT_TRUE(second.LoadMovie(pubtools::StageMovie(80, 60)));
    QObject::connect(&second, &ScreenSaverWindow::Ended, [&] { ++ended; });
    second.ShowFullScreen();
    QTest::keyClick(second.View(), Qt::Key_A);
    EXPECT_EQ(ended, 2);

    ScreenSaverWindow inWindow;
    ASSERT_TRUE(inWindow.LoadMovie(pubtools::StageMovie(80, 60)));
    inWindow.SetEndsOnInput(false);
    inWindow.show();
    QTest::keyClick(inWindow.View(), Qt::Key_A);
    EXPECT_TRUE(inWindow.isVisible());
}

TEST_F(HostParts, ScreenSaverDrawsBlackAroundTheStage)
{
    ScreenSaverWindow saver;
    ASSERT_TRUE(saver.LoadMovie(pubtools::StageMovie(100, 50)));
    saver.resize(300, 300);
    saver.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&saver));
    EXPECT_EQ(saver.View()->StageRect(), QRect(0, 75, 300, 150));
    const QImage shown = saver.View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(150, 10), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(150, 290), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(10, 150), qRgb(40, 90, 200)) << "the stage's background";
}

namespace {

// A movie whose frames call fscommand: each entry is one frame's command and
// arguments, sent as getURL("FSCommand:command", arguments).
Bytes FsCommandMovie(const std::vector<std::pair<std::string, std::string>>& frames)
{
    swfwriter::SwfWriter movie(6, swfwriter::Rect { 0, 80 * 20, 0, 60 * 20 }, 30);
    for (const auto& [command, arguments] : frames) {
        const std::string url = "FSCommand:" + command;
        Bytes action { 0x83 };
        const std::size_t length = url.size() + 1 + arguments.size() + 1;
        action.push_back(std::uint8_t(length & 0xFF));
        action.push_back(std::uint8_t(length >> 8));
        action.insert(action.end(), url.begin(), url.end());
        action.push_back(0);
        action.insert(action.end(), arguments.begin(), arguments.end());
        action.push_back(0);
        movie.doAction(action);
        movie.showFrame();
    }
    movie.end();
    return movie.finish();
}

} // namespace

TEST_F(HostParts, MovieFsCommandsReachThePlayerWindow)
{
    StandAlonePlayerWindow window;
    QStringList seen;
    QObject::connect(
        window.View(), &MovieView::FsCommand, [&](const QString& command, const QString& arguments) {
            seen << command + QLatin1Char(' ') + arguments;
        });
    bool wasFullScreen = false;
    QObject::connect(window.View(), &MovieView::FsCommand,
        [&] { wasFullScreen = wasFullScreen || window.isFullScreen(); });
    ASSERT_TRUE(window.LoadMovie(
        FsCommandMovie({ { "fullscreen", "true" }, { "allowscale", "false" }, { "quit", "" } }), {}));
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
    EXPECT_EQ(seen,
        (QStringList { QStringLiteral("fullscreen true"), QStringLiteral("allowscale false"),
            QStringLiteral("quit ") }));
    EXPECT_TRUE(wasFullScreen) << "fullscreen was obeyed before the next command";
    EXPECT_EQ(window.View()->GetFit(), MovieView::Fit::NoScale);
}

TEST_F(HostParts, AHugeStageIsDrawnNoLargerThanTheWindowCanShow)
{
    // A damaged header asking for an 8000 x 8000 pixel stage, shown at its own size.
    swfwriter::SwfWriter w(8, { 0, 8000 * 20, 0, 8000 * 20 }, 12);
    w.setBackground({ 0, 0, 255, 255 });
    w.showFrame();
    w.end();
    const swfwriter::Bytes bytes = w.finish();
    MovieView view;
    view.resize(200, 150);
    ASSERT_TRUE(view.LoadMovie(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    view.SetFit(MovieView::Fit::NoScale);
    view.show();
    (void)view.grab();
    const double ratio = view.devicePixelRatioF();
    ASSERT_FALSE(view.DrawnSize().isEmpty());
    EXPECT_LE(view.DrawnSize().width(), int(400 * ratio) + 1);
    EXPECT_LE(view.DrawnSize().height(), int(300 * ratio) + 1);
    // A stage that fits is drawn at its own size.
    view.resize(9000, 9000);
    view.SetFit(MovieView::Fit::ShowAll);
    view.resize(300, 300);
    (void)view.grab();
    EXPECT_EQ(view.DrawnSize(), QSize(int(300 * ratio), int(300 * ratio)));
}
