#include "app/OutsidePrograms.h"

#include "platform/TempFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace outside {

namespace {

enum class SizeStyle { None, Mozilla, Chromium };

// Browsers known to take a size for their first window, by program name.
SizeStyle SizeStyleOf(const QString& name)
{
    const QString base = QFileInfo(name).fileName().toLower();
    for (const char* m : {"firefox", "iceweasel", "librewolf", "waterfox", "seamonkey"})
        if (base.startsWith(QLatin1String(m)))
            return SizeStyle::Mozilla;
    for (const char* c : {"chromium", "google-chrome", "chrome", "brave", "microsoft-edge", "vivaldi", "opera"})
        if (base.startsWith(QLatin1String(c)))
            return SizeStyle::Chromium;
    return SizeStyle::None;
}

// A browser started through a generic name (x-www-browser, a link) is
// recognised by the program the name finally resolves to.
SizeStyle SizeStyleOfProgram(const QString& program)
{
    SizeStyle style = SizeStyleOf(program);
    if (style != SizeStyle::None)
        return style;
    const QString found = program.contains('/') ? program : QStandardPaths::findExecutable(program);
    if (!found.isEmpty())
        style = SizeStyleOf(QFileInfo(found).canonicalFilePath());
    return style;
}

QStringList SizeArguments(SizeStyle style, int width, int height)
{
    if (width == -1 || height == -1)
        return {};
    switch (style) {
    case SizeStyle::Mozilla:
        return {QStringLiteral("--width"), QString::number(width), QStringLiteral("--height"), QString::number(height)};
    case SizeStyle::Chromium:
        return {QStringLiteral("--window-size=%1,%2").arg(width).arg(height)};
    case SizeStyle::None:
        break;
    }
    return {};
}

// "%s" in a $BROWSER entry stands for the target and "%%" for a per cent sign;
// the target only ever fills the argument it appears in.
QString Substitute(const QString& word, const QString& target, bool& used)
{
    QString out;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word[i] == '%' && i + 1 < word.size()) {
            if (word[i + 1] == 's') {
                out += target;
                used = true;
                ++i;
                continue;
            }
            if (word[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += word[i];
    }
    return out;
}

}  // namespace

QString SafeTarget(const QString& target)
{
    if (target.startsWith('-'))
        return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath()).toString();
    return target;
}

std::vector<Command> BrowserCommands(const QString& target, int width, int height)
{
    const QString safe = SafeTarget(target);
    std::vector<Command> commands;
    const QString browsers = qEnvironmentVariable("BROWSER");
    for (const QString& entry : browsers.split(':', Qt::SkipEmptyParts)) {
        QStringList words = QProcess::splitCommand(entry);
        if (words.isEmpty())
            continue;
        Command c;
        c.program = words.takeFirst();
        c.arguments = SizeArguments(SizeStyleOfProgram(c.program), width, height);
        bool used = false;
        for (const QString& w : words)
            c.arguments << Substitute(w, safe, used);
        if (!used)
            c.arguments << safe;
        commands.push_back(c);
    }
    commands.push_back({QStringLiteral("xdg-open"), {safe}});
    return commands;
}

bool StartBrowser(const QString& target, int width, int height)
{
    for (const Command& c : BrowserCommands(target, width, height))
        if (QProcess::startDetached(c.program, c.arguments))
            return true;
    return false;
}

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
