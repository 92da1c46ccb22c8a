// "Show in File Manager" and "Open With...": the calls made over a session
// bus of the test's own (a private bus daemon, with stand-ins for the file
// manager and the desktop portal), and what happens without them.

#include "tests/support/BrowseTestEnv.h"

#include "browse/DesktopFileShell.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <unistd.h>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}

// The file manager's side of org.freedesktop.FileManager1.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList uris;
    QString startupId;
    int calls = 0;
public slots:
    void ShowItems(const QStringList& items, const QString& startup)
    {
        ++calls;
        uris = items;
        startupId = startup;
    }
};

// The desktop portal's side of org.freedesktop.portal.OpenURI.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.OpenURI")
public:
    QString file; // what the descriptor it was given names
    QVariantMap options;
    int calls = 0;
public slots:
    QDBusObjectPath OpenFile(const QString&, const QDBusUnixFileDescriptor& fd, const QVariantMap& given)
    {
        ++calls;
        options = given;
        file = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd.fileDescriptor()));
        return QDBusObjectPath("/org/freedesktop/portal/desktop/request/1_1/t");
    }
};

// What QDesktopServices would have opened.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

namespace {

// A bus daemon of the test's own: nothing of the machine's session is reached.
class PrivateBus {
public:
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        const QString config = dir_.path() + QStringLiteral("/bus.conf");
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write(QStringLiteral(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\" "
            "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
            "<policy context=\"default\"><allow send_destination=\"*\"/><allow own=\"*\"/>"
            "<allow receive_sender=\"*\"/></policy></busconfig>\n")
                    .arg(dir_.path())
                    .toUtf8());
        f.close();
        process_.start(daemon,
            { QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                QStringLiteral("--print-address") });
        if (!process_.waitForStarted(5000))
            return;
        for (int i = 0; i < 100 && !process_.canReadLine(); ++i)
            process_.waitForReadyRead(50);
        address_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        for (const QString& name : names_)
            QDBusConnection::disconnectFromBus(name);
        process_.kill();
        process_.waitForFinished(2000);
    }
    bool ok() const { return !address_.isEmpty(); }
    QDBusConnection Connect(const QString& name)
    {
        names_.append(name);
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
    QString address_;
    QStringList names_;
};

struct Started {
    QString program;
    QStringList arguments;
};

class DesktopShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = browsetest::makeScratchFolder();
        movie = folder + QStringLiteral("/my film & more.swf");
        QFile f(movie);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("FWS");
        f.close();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    }
    void TearDown() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    DesktopFileShell::ProgramStarter starter()
    {
        return [this](const QString& program, const QStringList& arguments) {
            started.push_back({ program, arguments });
            return true;
        };
    }

    QString folder, movie;
    OpenedUrls opened;
    std::vector<Started> started;
};

TEST_F(DesktopShell, WithTheServicesTheFileManagerAndThePortalAreAsked)
{
    PrivateBus bus;
    if (!bus.ok())
        GTEST_SKIP() << "no dbus-daemon";
    QDBusConnection services = bus.Connect(QStringLiteral("services"));
    ASSERT_TRUE(services.isConnected());
    FakeFileManager manager;
    FakePortal portal;
    ASSERT_TRUE(services.registerObject(
        QStringLiteral("/org/freedesktop/FileManager1"), &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(services.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    ASSERT_TRUE(services.registerObject(
        QStringLiteral("/org/freedesktop/portal/desktop"), &portal, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(services.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

    DesktopFileShell shell(bus.Connect(QStringLiteral("client")), starter());
    QSignalSpy handed(&shell, &DesktopFileShell::handedTo);
    shell.ShowInFileManager(movie);
    ASSERT_TRUE(QTest::qWaitFor([&] { return handed.count() == 1; }, 5000));
    EXPECT_EQ(handed[0][0].toString(), "file-manager");
    ASSERT_EQ(manager.calls, 1);
    ASSERT_EQ(manager.uris.size(), 1);
    EXPECT_EQ(QUrl(manager.uris[0]).toLocalFile(), movie);
    EXPECT_TRUE(manager.uris[0].startsWith("file:///")) << manager.uris[0].toStdString();
    EXPECT_TRUE(manager.uris[0].contains("%20")) << "an encoded URL, blanks included";

    shell.OpenWith(movie);
    ASSERT_TRUE(QTest::qWaitFor([&] { return handed.count() == 2; }, 5000));
    EXPECT_EQ(handed[1][0].toString(), "portal");
    ASSERT_EQ(portal.calls, 1);
    EXPECT_EQ(portal.file, movie) << "the portal is handed the file itself";
    EXPECT_EQ(portal.options.value("ask").toBool(), true) << "the user chooses the program";
    EXPECT_TRUE(opened.urls.isEmpty());
    EXPECT_TRUE(started.empty()) << "no program was started";
}

TEST_F(DesktopShell, ABusWithoutTheServicesFallsBackToTheDefaults)
{
    PrivateBus bus;
    if (!bus.ok())
        GTEST_SKIP() << "no dbus-daemon";
    DesktopFileShell shell(bus.Connect(QStringLiteral("client")), starter());
    QSignalSpy handed(&shell, &DesktopFileShell::handedTo);
    shell.ShowInFileManager(movie);
    shell.OpenWith(movie);
    ASSERT_TRUE(QTest::qWaitFor([&] { return handed.count() == 2; }, 5000));
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(folder)) << "the movie's folder, with the default program";
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, "xdg-open");
    EXPECT_EQ(started[0].arguments, QStringList { movie }) << "the path is one argument, as it is";
}

TEST_F(DesktopShell, NoBusAtAllFallsBackAtOnce)
{
    DesktopFileShell shell(QDBusConnection(QStringLiteral("no such connection")), starter());
    shell.ShowInFileManager(movie);
    shell.OpenWith(movie);
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(folder));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].arguments, QStringList { movie });
    // A name that could pass for an option is handed over as an address.
    started.clear();
    shell.OpenWith(QStringLiteral("-x.swf"));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(started[0].arguments[0].startsWith("file:///")) << started[0].arguments[0].toStdString();
    // No path, nothing.
    started.clear();
    shell.OpenWith(QString());
    shell.ShowInFileManager(QString());
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(opened.urls.size(), 1);
}

} // namespace

#include "DesktopFileShellTest.moc"
