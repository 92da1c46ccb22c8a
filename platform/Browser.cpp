#include "platform/Browser.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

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

}  // namespace outside
