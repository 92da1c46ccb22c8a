// The deliverables run as a user runs them: the stand-alone player and the
// installed screen saver and desktop on an X server of their own (Xvfb),
// their windows captured and compared with the engine's own picture, and the
// installer program run in a temporary home. The tests that need Xvfb are
// skipped where it is not installed.

#include "player/Player.h"
#include "publish/DesktopTool.h"
#include "publish/ScreenSaverTool.h"
#include "publish/StandAlonePlayer.h"
#include "tests/support/PubToolsSandbox.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace publishtest;
using pubtools::ReadText;
using pubtools::Sandbox;
namespace fs = std::filesystem;

namespace {

struct CommandRun {
    int exitCode = -1;
    std::string out;
};

// Runs `argv` with `extra` added to the environment, output to a log file.
CommandRun RunCommand(
    const std::vector<std::string>& argv, const std::vector<std::string>& extra, const Sandbox& box)
{
    const std::string log = box.path("run.log");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        for (const std::string& e : extra)
            ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    CommandRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadText(log);
    return run;
}

bool OnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t at = 0;
    while (at <= folders.size()) {
        std::size_t end = folders.find(':', at);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = folders.substr(at, end - at) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
        at = end + 1;
    }
    return false;
}

bool HaveXvfb()
{
    return OnPath("xvfb-run") && OnPath("Xvfb") && OnPath("xdotool") && OnPath("import")
        && OnPath("xwininfo");
}

// Runs a shell script on a fresh X server of `screen` ("WIDTHxHEIGHT"), the
// programs it starts on the real X platform.
CommandRun RunOnXvfb(const Sandbox& box, const std::string& script, const std::string& screen = "800x600",
    const std::vector<std::string>& extra = {})
{
    const std::string prologue = "unset QT_QPA_PLATFORM XSCREENSAVER_WINDOW\n"
                                 "export QT_QPA_PLATFORM=xcb\n";
    return RunCommand(
        { "xvfb-run", "-a", "-s", "-screen 0 " + screen + "x24", "sh", "-c", prologue + script }, extra, box);
}

std::string Quoted(const std::vector<std::string>& command)
{
    std::string quoted;
    for (const std::string& a : command)
        quoted += (quoted.empty() ? "'" : " '") + a + "'";
    return quoted;
}

// Starts `command`, waits for its window named `title`, lets it play,
// captures the window into `shot` and ends the process that owns the window.
CommandRun CaptureWindow(const Sandbox& box, const std::vector<std::string>& command,
    const std::string& title, const std::string& shot)
{
    return RunOnXvfb(box,
        Quoted(command)
            + " &\n"
              "starter=$!\n"
              "wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^"
            + title
            + "$' | head -n 1)\n"
              "[ -n \"$wid\" ] || { echo 'no window'; kill $starter 2>/dev/null; exit 3; }\n"
              "sleep 1\n"
              "import -window \"$wid\" '"
            + shot
            + "'\n"
              "owner=$(xdotool getwindowpid \"$wid\")\n"
              "[ -n \"$owner\" ] && kill \"$owner\"\n"
              "kill $starter 2>/dev/null\n"
              "wait\n"
              "exit 0\n");
}

QImage EngineFrame(const Bytes& movie, int width, int height)
{
    player::Player engine;
    EXPECT_TRUE(engine.loadBytes(movie.data(), movie.size()));
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    engine.render(image.bits(), width, height, int(image.bytesPerLine()));
    return image.convertToFormat(QImage::Format_RGB32);
}

// The share of pixels that differ by more than a little in any channel.
double DifferentShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1.0;
    long differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2
                || std::abs(qBlue(p) - qBlue(q)) > 2)
                ++differ;
        }
    return double(differ) / (double(a.width()) * a.height());
}

} // namespace

TEST(PublishEndToEnd, StandAlonePlayerShowsTheEnginesFrame)
{
    if (!HaveXvfb())
        GTEST_SKIP() << "xvfb-run, Xvfb, xdotool, import or xwininfo is not installed";
    Sandbox box;
    const Bytes movie = pubtools::StageMovie(200, 150);
    WriteBytes(box.path("films/shot.swf"), movie);
    ASSERT_TRUE(publish::WriteStandAlonePlayer(box.path("films/shot.swf"), box.path("films/"), "shot"));

    const std::string shot = box.path("player.png");
    const CommandRun run = CaptureWindow(box, { box.path("films/shot.exe") }, "shot", shot);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    QImage shown(QString::fromStdString(shot));
    ASSERT_FALSE(shown.isNull()) << run.out;
    shown = shown.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.size(), QSize(200, 150));
    EXPECT_LT(DifferentShare(shown, EngineFrame(movie, 200, 150)), 0.01);
    if (const char* keep = std::getenv("KELVANE_KEEP_SCREENSHOTS"))
        fs::copy_file(
            shot, std::string(keep) + "/StandAlonePlayer.png", fs::copy_options::overwrite_existing);
}

TEST(PublishEndToEnd, DamagedPlayerSaysSoAndFails)
{
    Sandbox box;
    WriteBytes(box.path("films/a.swf"), pubtools::StageMovie(20, 20));
    ASSERT_TRUE(publish::WriteStandAlonePlayer(box.path("films/a.swf"), box.path("films/"), "a"));
    Bytes bytes = ReadBytes(box.path("films/a.exe"));
    bytes.resize(bytes.size() - 3);
    WriteBytes(box.path("films/a.exe"), bytes);
    const CommandRun run = RunCommand({ box.path("films/a.exe") }, {}, box);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("kelvane-player: "), std::string::npos) << run.out;
}

TEST(PublishEndToEnd, ScreenSaverInstallerInATemporaryHome)
{
    Sandbox box;
    const Bytes movie = pubtools::StageMovie(160, 120);
    WriteBytes(box.path("films/waves.swf"), movie);
    publish::ScreenSaverChoices c;
    c.location = box.path("films/");
    c.name = "Waves";
    c.author = "Ada";
    ASSERT_EQ(publish::CreateScreenSaver(box.path("films/waves.swf"), c, nullptr), 1002);
    // XScreenSaver's settings are there: the installer registers with it.
    WriteText(box.path("home/.xscreensaver"), "mode:\t\trandom\nprograms:\t\\\n\t\tmaze -root \\n\n");

    const CommandRun run = RunCommand({ box.path("films/Install.exe"), "--yes" }, {}, box);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const std::string saver = box.system() + "/Waves.scr";
    EXPECT_NE(run.out.find("installed " + saver), std::string::npos) << run.out;
    EXPECT_EQ(ReadBytes(saver), ReadBytes(box.path("films/Install.exe")));
    struct stat st { };
    ASSERT_EQ(::stat(saver.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    const std::string config = ReadText(box.path("home/.xscreensaver"));
    EXPECT_NE(config.find("mode:\t\tone\n"), std::string::npos) << config;
    EXPECT_NE(config.find("\"Waves\"  '" + saver + "' -root  \\n\\\n\t\t\t\tmaze -root"), std::string::npos)
        << config;

    // The installed screen saver, started in a window.
    if (!HaveXvfb())
        GTEST_SKIP() << "xvfb-run, Xvfb, xdotool, import or xwininfo is not installed";
    const std::string shot = box.path("saver.png");
    const CommandRun shown = CaptureWindow(box, { saver, "-window" }, "Waves", shot);
    ASSERT_EQ(shown.exitCode, 0) << shown.out;
    QImage picture(QString::fromStdString(shot));
    ASSERT_FALSE(picture.isNull());
    picture = picture.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(picture.size(), QSize(160, 120));
    EXPECT_LT(DifferentShare(picture, EngineFrame(movie, 160, 120)), 0.01);
    if (const char* keep = std::getenv("KELVANE_KEEP_SCREENSHOTS"))
        fs::copy_file(
            shot, std::string(keep) + "/ScreenSaverWindow.png", fs::copy_options::overwrite_existing);

    // As XScreenSaver runs it: "-root" and the window to draw in named by
    // XSCREENSAVER_WINDOW (here the root window of a 800 x 400 screen).
    const std::string rootShot = box.path("saver-root.png");
    const CommandRun inRoot = RunOnXvfb(box,
        "root=$(xwininfo -root | sed -n 's/.*Window id: \\(0x[0-9a-f]*\\).*/\\1/p')\n"
        "XSCREENSAVER_WINDOW=$root '"
            + saver
            + "' -root &\n"
              "saver=$!\n"
              "sleep 2\n"
              "import -window root '"
            + rootShot
            + "'\n"
              "kill $saver\n"
              "wait\n",
        "800x400");
    ASSERT_EQ(inRoot.exitCode, 0) << inRoot.out;
    QImage screen(QString::fromStdString(rootShot));
    ASSERT_FALSE(screen.isNull()) << inRoot.out;
    screen = screen.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(screen.size(), QSize(800, 400));
    // The 4:3 stage fills the height, black on both sides.
    EXPECT_EQ(screen.pixel(20, 200), qRgb(0, 0, 0));
    EXPECT_EQ(screen.pixel(780, 200), qRgb(0, 0, 0));
    EXPECT_EQ(screen.pixel(150, 10), qRgb(40, 90, 200));
    EXPECT_EQ(screen.pixel(400, 200), qRgb(250, 200, 30));
}

TEST(PublishEndToEnd, DesktopInstallerPlaysTheDesktop)
{
    if (!HaveXvfb())
        GTEST_SKIP() << "xvfb-run, Xvfb, xdotool, import or xwininfo is not installed";
    Sandbox box;
    const Bytes movie = pubtools::StageMovie(300, 200);
    WriteBytes(box.path("films/sea.swf"), movie);
    publish::DesktopChoices c;
    c.location = box.path("films/");
    c.name = "Sea";
    ASSERT_TRUE(publish::CreateDesktop(box.path("films/sea.swf"), c, nullptr));

    // The installer starts the desktop's player, whose window is captured.
    const std::string shot = box.path("desktop.png");
    const CommandRun run
        = CaptureWindow(box, { box.path("films/Install.exe"), "--yes" }, "Active Desktop", shot);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_TRUE(fs::exists(box.system() + "/Web/Wallpaper/Sea.htm"));
    EXPECT_EQ(ReadBytes(box.system() + "/Web/Wallpaper/Sea/sea.swf"), movie);
    EXPECT_TRUE(fs::exists(box.system() + "/Web/Wallpaper/Sea/Preview.jpg"));
    EXPECT_NE(ReadText(box.path("home/.config/autostart/kelvane-desktop.desktop")).find("--desktop"),
        std::string::npos);

    QImage desktop(QString::fromStdString(shot));
    ASSERT_FALSE(desktop.isNull()) << run.out;
    desktop = desktop.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(desktop.size(), QSize(800, 600)) << "the whole screen";
    EXPECT_EQ(desktop.pixel(5, 5), qRgb(255, 255, 255)) << "white around the movie, as on the page";
    const QImage stage = desktop.copy(250, 200, 300, 200);
    EXPECT_LT(DifferentShare(stage, EngineFrame(movie, 300, 200)), 0.01);
}

TEST(PublishEndToEnd, InstallerShowsItsSplashAndCancelInstallsNothing)
{
    if (!HaveXvfb())
        GTEST_SKIP() << "xvfb-run, Xvfb, xdotool, import or xwininfo is not installed";
    Sandbox box;
    WriteBytes(box.path("films/waves.swf"), pubtools::StageMovie(160, 120));
    QImage splash(120, 90, QImage::Format_RGB32);
    splash.fill(qRgb(200, 30, 60));
    ASSERT_TRUE(splash.save(QString::fromStdString(box.path("splash.png"))));
    publish::ScreenSaverChoices c;
    c.location = box.path("films/");
    c.name = "Waves";
    c.splashFile = box.path("splash.png");
    ASSERT_EQ(publish::CreateScreenSaver(box.path("films/waves.swf"), c, nullptr), 1002);

    // The splash comes first, in the middle of the screen; then the question,
    // which Escape (Cancel) answers.
    const std::string early = box.path("early.png");
    const CommandRun run = RunOnXvfb(box,
        "'" + box.path("films/Install.exe")
            + "' &\n"
              "installer=$!\n"
              "timeout 20 xdotool search --sync --onlyvisible --class . >/dev/null\n"
              "sleep 0.3\n"
              "import -window root '"
            + early
            + "'\n"
              "wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Screen Saver Installer$' | head "
              "-n 1)\n"
              "[ -n \"$wid\" ] || { echo 'no question'; kill $installer; exit 3; }\n"
              "xdotool windowfocus \"$wid\"\n"
              "xdotool key Escape\n"
              "wait $installer\n"
              "echo \"installer ended with $?\"\n");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("installer ended with 0"), std::string::npos) << run.out;
    QImage screen(QString::fromStdString(early));
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(screen.convertToFormat(QImage::Format_RGB32).pixel(400, 300), qRgb(200, 30, 60))
        << "the splash picture";
    EXPECT_FALSE(fs::exists(box.system() + "/Waves.scr"));
    EXPECT_FALSE(fs::exists(box.path("home/.xscreensaver")));
}
