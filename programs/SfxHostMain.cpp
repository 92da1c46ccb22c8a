// The installer host: a copy of this program followed by packed files, their
// table, the count and the end marker "!TOKA_SFX!". What it does depends on
// how it is started:
//
//   NAME.exe [--yes]             install the packed screen saver or desktop
//                                for this user (--yes: without asking)
//   NAME.scr                     run as the screen saver, full screen
//   NAME.scr -root | -window-id ID | -window
//                                run inside XScreenSaver's window
//                                ($XSCREENSAVER_WINDOW with -root) or a window
//   NAME.scr --install-screensaver
//                                register with XScreenSaver and show a preview
//   kelvane-desktop --desktop PAGE
//                                play a desktop page's movie as the desktop
//   --list | --extract FOLDER    list the packed files or write them out
//                                (names shown with control bytes escaped)

#include "programs/CInstallerDlg.h"
#include "programs/DesktopPage.h"
#include "programs/DesktopWindow.h"
#include "programs/InstallerPackage.h"
#include "programs/PackageInstall.h"
#include "programs/ProgramMessages.h"
#include "programs/SaverPreviewDialog.h"
#include "programs/ScreenSaverWindow.h"
#include "programs/XScreenSaverConfig.h"
#include "publish/FileByteSource.h"
#include "publish/PrintableName.h"
#include "publish/SfxExtractor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QSplashScreen>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kProgram[] = "kelvane-sfx";
constexpr char kTitle[] = "Installer";
// Movies and pictures are read into memory; anything longer is refused.
constexpr std::uint64_t kMaxMovieLength = 512u * 1024 * 1024;
constexpr std::uint64_t kMaxSplashLength = 32u * 1024 * 1024;
constexpr int kSplashMilliseconds = 2500;

struct Options {
    bool list = false;
    std::string extractFolder;
    std::string desktopPage;
    bool yes = false;
    bool installSaver = false;
    bool root = false;
    bool window = false;
    bool saverRequested = false; // any screen saver option
    unsigned long windowId = 0;
};

int Usage()
{
    std::fprintf(stderr,
        "usage: kelvane-sfx [--yes] | [-root | -window-id ID | -window | --install-screensaver]\n"
        "       | --desktop PAGE | --list | --extract FOLDER\n");
    return 2;
}

bool ParseWindowId(const char* text, unsigned long& id)
{
    char* end = nullptr;
    errno = 0;
    id = std::strtoul(text, &end, 0);
    return errno == 0 && end && *end == '\0' && end != text && id != 0;
}

bool ParseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--list") {
            o.list = true;
        } else if (a == "--extract" && i + 1 < argc && argv[i + 1][0] != '\0') {
            o.extractFolder = argv[++i];
        } else if (a == "--desktop" && i + 1 < argc && argv[i + 1][0] != '\0') {
            o.desktopPage = argv[++i];
        } else if (a == "--yes") {
            o.yes = true;
        } else if (a == "--install-screensaver") {
            o.installSaver = o.saverRequested = true;
        } else if (a == "-root" || a == "--root") {
            o.root = o.saverRequested = true;
        } else if (a == "-window" || a == "--window") {
            o.window = o.saverRequested = true;
        } else if ((a == "-window-id" || a == "--window-id") && i + 1 < argc) {
            if (!ParseWindowId(argv[++i], o.windowId))
                return false;
            o.saverRequested = true;
        } else if (a == "/s" || a == "/S") {
            o.saverRequested = true;
        } else {
            return false;
        }
    }
    return true;
}

std::string SelfPath()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

bool EndsWithScr(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".scr";
}

int ListOrExtract(
    const publish::FileByteSource& self, const publish::SfxPackageContents& package, const Options& o)
{
    if (o.extractFolder.empty()) {
        std::printf("%zu packed files\n", package.files.size());
        for (const publish::SfxPackedFile& file : package.files)
            std::printf("%10u %10u %s\n", file.offset, file.size, publish::PrintableName(file.name).c_str());
        return 0;
    }
    if (::mkdir(o.extractFolder.c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "%s: cannot create the folder \"%s\": %s\n", kProgram, o.extractFolder.c_str(),
            std::strerror(errno));
        return 1;
    }
    std::string error;
    if (!publish::ExtractSfxFiles(self, package.files, o.extractFolder, &error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 1;
    }
    for (const publish::SfxPackedFile& file : package.files)
        std::printf("%s\n", publish::PrintableName(file.name).c_str());
    return 0;
}

int RunDesktop(int argc, char** argv, const std::string& page)
{
    std::string error;
    const std::optional<std::string> movie = DesktopMoviePath(page, &error);
    if (!movie) {
        ReportFailure(kProgram, "Active Desktop", error);
        return 1;
    }
    QApplication app(argc, argv);
    DesktopWindow window;
    if (!window.LoadMovie(*movie)) {
        ReportFailure(kProgram, "Active Desktop", "the desktop's movie \"" + *movie + "\" cannot be played");
        return 1;
    }
    window.TakeOver();
    window.ShowAsDesktop();
    return app.exec();
}

std::string RegistrationStatus(const std::string& name, const std::string& saverPath)
{
    if (!XScreenSaverPresent())
        return "XScreenSaver is not installed. Start \"" + saverPath
            + "\" to show the screen saver, or add it to your desktop's screen saver settings.";
    std::string error;
    if (!RegisterWithXScreenSaver(name, saverPath, &error))
        return "The screen saver could not be registered with XScreenSaver: " + error;
    return "XScreenSaver now shows \"" + name + "\" as its screen saver.";
}

int RunScreenSaver(int argc, char** argv, const InstallerPackage& package, const Options& o)
{
    std::vector<std::uint8_t> movie;
    if (!package.ReadFile(InstallerPackage::kMovieIndex, movie, kMaxMovieLength)) {
        ReportFailure(kProgram, "Screen Saver", "the screen saver's movie cannot be read");
        return 1;
    }
    if (o.installSaver) {
        const std::string status = RegistrationStatus(package.settings().name, SelfPath());
        std::printf("%s\n", status.c_str());
        if (!HasRealDisplay())
            return 0;
        QApplication app(argc, argv);
        SaverPreviewDialog preview(
            QString::fromStdString(package.settings().name), QString::fromStdString(status));
        preview.LoadMovie(movie);
        preview.exec();
        return 0;
    }

    QApplication app(argc, argv);
    ScreenSaverWindow saver;
    if (!saver.LoadMovie(movie)) {
        ReportFailure(kProgram, "Screen Saver", "the screen saver's movie cannot be played");
        return 1;
    }
    unsigned long id = o.windowId;
    if (id == 0 && (o.root || !o.window)) {
        if (const char* given = std::getenv("XSCREENSAVER_WINDOW"); given && *given)
            ParseWindowId(given, id);
    }
    if (id != 0) {
        if (!saver.ShowInWindow(id)) {
            ReportFailure(kProgram, "Screen Saver", "the screen saver's window cannot be reached");
            return 1;
        }
    } else if (o.window) {
        saver.SetEndsOnInput(false);
        saver.setWindowTitle(QString::fromStdString(package.settings().name));
        saver.resize(saver.View()->StageSize().expandedTo(QSize(160, 120)));
        saver.show();
    } else {
        QObject::connect(&saver, &ScreenSaverWindow::Ended, &app, &QApplication::quit);
        saver.ShowFullScreen();
    }
    return app.exec();
}

void ShowSplash(const InstallerPackage& package)
{
    const int index = package.SplashIndex();
    std::vector<std::uint8_t> bytes;
    if (index < 0 || !package.ReadFile(std::size_t(index), bytes, kMaxSplashLength))
        return;
    QImage picture;
    if (!picture.loadFromData(bytes.data(), int(bytes.size())))
        return;
    QSplashScreen splash(QPixmap::fromImage(picture));
    splash.show();
    QElapsedTimer shown;
    shown.start();
    while (splash.isVisible() && shown.elapsed() < kSplashMilliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
}

int RunInstaller(int argc, char** argv, const InstallerPackage& package, const Options& o)
{
    const publish::ProcessStarter start = publish::DetachedProcessStarter();
    std::unique_ptr<QApplication> app;
    if (!o.yes) {
        if (!HasRealDisplay()) {
            std::fprintf(
                stderr, "%s: no display to ask on; start with --yes to install without asking\n", kProgram);
            return 1;
        }
        app = std::make_unique<QApplication>(argc, argv);
        ShowSplash(package);
        CInstallerDlg question(package.settings());
        if (question.exec() != QDialog::Accepted)
            return 0; // Cancel installs nothing
    }

    InstallOutcome outcome;
    if (package.IsScreenSaver()) {
        outcome = InstallScreenSaver(package);
        if (outcome.ok) {
            // As Kelvane's own local install does: the installed screen saver
            // registers itself and shows its preview. Without questions it is
            // registered here and nothing is shown.
            if (o.yes)
                std::printf("%s\n", RegistrationStatus(package.settings().name, outcome.installed).c_str());
            else
                start(outcome.installed, { "--install-screensaver" });
        }
    } else {
        outcome = InstallDesktop(package, start);
    }
    if (!outcome.ok) {
        ReportFailure(kProgram, kTitle, outcome.message);
        return 1;
    }
    std::printf("installed %s\n", outcome.installed.c_str());
    if (app && package.IsDesktop())
        QMessageBox::information(nullptr, QStringLiteral("Active Desktop Installer"),
            QStringLiteral("The active desktop \"%1\" is installed.")
                .arg(QString::fromStdString(package.settings().name)));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!ParseOptions(argc, argv, o))
        return Usage();
    if (!o.desktopPage.empty())
        return RunDesktop(argc, argv, o.desktopPage);

    publish::FileByteSource self;
    std::string error;
    if (!self.Open("/proc/self/exe", &error)) {
        ReportFailure(kProgram, kTitle, "cannot read its own file: " + error);
        return 1;
    }
    if (o.list || !o.extractFolder.empty()) {
        const publish::SfxPackageContents contents = publish::ReadSfxPackage(self);
        if (!contents.ok) {
            std::fprintf(stderr, "%s: %s\n", kProgram, contents.error.c_str());
            return 1;
        }
        return ListOrExtract(self, contents, o);
    }

    const InstallerPackage package(self);
    if (!package.ok()) {
        ReportFailure(kProgram, kTitle, package.error());
        return 1;
    }
    if (o.saverRequested || EndsWithScr(SelfPath())) {
        if (!package.IsScreenSaver()) {
            ReportFailure(kProgram, "Screen Saver", "the package is not a screen saver");
            return 1;
        }
        return RunScreenSaver(argc, argv, package, o);
    }
    return RunInstaller(argc, argv, package, o);
}
