#include "browse/DesktopFileShell.h"

#include "platform/Browser.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <QVariantMap>

#include <fcntl.h>
#include <unistd.h>

DesktopFileShell::DesktopFileShell(QObject* parent)
    : DesktopFileShell(
        QDBusConnection::sessionBus(),
        [](const QString& program, const QStringList& arguments) {
            return QProcess::startDetached(program, arguments);
        },
        parent)
{
}

DesktopFileShell::DesktopFileShell(const QDBusConnection& bus, ProgramStarter start, QObject* parent)
    : QObject(parent)
    , bus_(bus)
    , start_(std::move(start))
{
}

QString DesktopFileShell::FolderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

void DesktopFileShell::ShowInFileManager(const QString& path)
{
    if (path.isEmpty())
        return;
    if (!bus_.isConnected()) {
        OpenFolder(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kFileManagerService),
        QString::fromLatin1(kFileManagerPath), QString::fromLatin1(kFileManagerService),
        QStringLiteral("ShowItems"));
    call << QStringList { QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) } << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, path] {
        watcher->deleteLater();
        // No file manager offers the service (or it failed): the folder opens
        // with the desktop's program for folders instead.
        if (watcher->isError())
            OpenFolder(path);
        else
            emit handedTo(QStringLiteral("file-manager"), path);
    });
}

void DesktopFileShell::OpenFolder(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(FolderOf(path)));
    emit handedTo(QStringLiteral("folder"), path);
}

void DesktopFileShell::OpenWith(const QString& path)
{
    if (path.isEmpty())
        return;
    // The portal takes the file itself, not its name: it opens what this
    // descriptor names even if the name changes meanwhile.
    const int fd = bus_.isConnected() ? ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC) : -1;
    if (fd < 0) {
        StartXdgOpen(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService),
        QString::fromLatin1(kPortalPath), QString::fromLatin1(kOpenUriInterface), QStringLiteral("OpenFile"));
    const QVariantMap options { { QStringLiteral("ask"), true } };
    call << QString() << QVariant::fromValue(QDBusUnixFileDescriptor(fd)) << options;
    ::close(fd); // the message holds a copy
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, path] {
        watcher->deleteLater();
        if (watcher->isError())
            StartXdgOpen(path);
        else
            emit handedTo(QStringLiteral("portal"), path);
    });
}

void DesktopFileShell::StartXdgOpen(const QString& path)
{
    // The desktop's default program for the file; the path is one argument
    // and cannot be taken for an option.
    if (start_ && start_(QStringLiteral("xdg-open"), { outside::SafeTarget(path) }))
        emit handedTo(QStringLiteral("xdg-open"), path);
}
