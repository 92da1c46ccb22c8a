#pragma once
// The programs outside Kelvane that its commands hand work to: the web
// browser, the help viewer and the mail program, and the file system for
// deleting a movie and writing the demo page. None of them goes through a
// shell: every target is passed to the program as one argument.

#include "platform/Browser.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QObject;

namespace outside {

/// Opens the help file at `path` with xdg-open; false when it could not be started.
bool OpenHelpFile(const QString& path);

/// Composes a new mail with the file at `path` attached (xdg-email --attach),
/// without waiting. When no mail program can be started, `onFailure` runs later
/// with a sentence for the user, as long as `context` is alive.
void MailFile(const QString& path, QObject* context, std::function<void(const QString&)> onFailure);

/// The sentence shown when no mail program could be started for `path`.
QString MailFailureText(const QString& path);

/// Deletes the file at `path`. Empty on success, otherwise the system's text
/// for the error (for a file that is already gone, the text for a missing file).
QString DeleteMovieFile(const QString& path);

/// Writes `page` as "Demo.htm" in the temporary folder: the page named by
/// `previewPagePath` is deleted first (a failure is ignored) and
/// `previewPagePath` then names the new page. False when the file could not be
/// written; `previewPagePath` names it all the same.
bool WriteDemoPage(const QByteArray& page, QString& previewPagePath);

}  // namespace outside
