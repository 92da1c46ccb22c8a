#include "app/OutsidePrograms.h"

#include "platform/TempFiles.h"

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace outside {

bool OpenHelpFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {SafeTarget(path)});
}

QString MailFailureText(const QString& path)
{
    return QStringLiteral("No mail program could be started to send\n'%1'.\n\n"
                          "Install a mail program (and xdg-email) and try again.")
        .arg(path);
}

void MailFile(const QString& path, QObject* context, std::function<void(const QString&)> onFailure)
{
    // The mail program's own window takes over; Kelvane does not wait for it.
    // xdg-email answers at once when it finds no mail program (exit status 3)
    // or cannot hand the message over (4); any failure is reported the same way.
    auto* process = new QProcess;
    QPointer<QObject> guard = context;
    auto fail = [guard, onFailure, path] {
        if (guard && onFailure)
            onFailure(MailFailureText(path));
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [process, fail](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            fail();
            process->deleteLater();
        }
    });
    QObject::connect(process, &QProcess::finished, process, [process, fail](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            fail();
        process->deleteLater();
    });
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(QStringLiteral("xdg-email"), {QStringLiteral("--attach"), path});
}

QString DeleteMovieFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::unlink(native.constData()) == 0)
        return {};
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool WriteDemoPage(const QByteArray& page, QString& previewPagePath)
{
    const QString folder = QString::fromStdString(platform::GetTempPath());
    if (!previewPagePath.isEmpty())
        QFile::remove(previewPagePath);
    previewPagePath = folder + QStringLiteral("Demo.htm");
    QFile file(previewPagePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write(page) == page.size();
    file.close();
    return written;
}

}  // namespace outside
