#pragma once
// Opening an address in the user's web browser: each entry of $BROWSER, then
// xdg-open. No shell is involved: the address is passed as one argument.

#include <QString>
#include <QStringList>

#include <vector>

namespace outside {

/// One way of starting a program: the program and its arguments.
struct Command {
    QString program;
    QStringList arguments;
    bool operator==(const Command&) const = default;
};

/// The commands that may open `target` in the user's web browser, best first:
/// each entry of $BROWSER (a colon-separated list; "%s" in an entry stands for
/// the target, otherwise the target comes last), then xdg-open. A window size
/// is passed only to browsers that take one (width and height both other than -1).
std::vector<Command> BrowserCommands(const QString& target, int width, int height);

/// Starts the first browser command that can be started; does not wait for it.
/// False when none could be started.
bool StartBrowser(const QString& target, int width, int height);

/// A target that cannot be mistaken for a program option: a local path that
/// starts with '-' becomes a file: address.
QString SafeTarget(const QString& target);

}  // namespace outside
