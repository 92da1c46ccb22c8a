#pragma once
// The "Preview in Browser" command (menu 32795, viewer message 1025): the
// movie on a page made from the page template, opened in the web browser.

#include "publish/PublishReport.h"

#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace publish {

/// Starts the web browser on a page or address; width and height -1 for no
/// window size (the main window's LaunchBrowser has this form).
using BrowserLauncher = std::function<void(const QString& target, int width, int height)>;

/// Writes the preview page of the movie at `moviePath` as base name + ".htm"
/// in the temporary folder: the page template with the movie's path (escaped
/// for the page), its stage width and height (compressed movies included)
/// and the background "FFFFFF";
/// "<IMGFILE>" stays as it is. The page named by `previewPagePath` is deleted
/// first, and `previewPagePath` then names the new page, even when it could
/// not be written. True when the page was written.
bool WritePreviewPage(const std::string& moviePath, QString& previewPagePath);

/// The whole command: "Please select a Flash movie." for an empty selection;
/// otherwise the page is written and the browser started on it without a
/// window size. A missing template or a page that cannot be written ends the
/// command without a message box; the report says what was written where.
PublishReport RunPreviewInBrowser(QWidget* parent, const QString& selectedMoviePath, QString& previewPagePath,
    const BrowserLauncher& launchBrowser);

} // namespace publish
