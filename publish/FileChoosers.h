#pragma once
// The folder and file dialogs behind the publishing dialogs' Browse buttons.
// The dialogs hold them as replaceable functions so that a test can stand in
// for the user.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace publish {

/// Shows a folder dialog on `path`; on OK stores the chosen folder in `path`
/// (without a trailing '/', except for the root) and returns true.
using FolderChooser = std::function<bool(QString& path, QWidget* owner, const QString& title)>;

/// Shows a file-open dialog for an existing file with a filter in the
/// "Description|patterns|...||" form; the chosen full path, or empty on cancel.
using FileChooser = std::function<QString(QWidget* owner, const QString& filter)>;

/// The folder picker of every folder "Browse" button.
FolderChooser DefaultFolderChooser();
/// The file-open dialog.
FileChooser DefaultFileChooser();

/// A "Description|pattern;pattern|...||" filter as the file dialog takes it:
/// one entry per description, the patterns in parentheses separated by blanks
/// (a list already in parentheses at the end of the description is replaced by
/// the patterns, so that the dialog matches exactly what the filter lists).
QStringList NameFilters(const QString& filter);

} // namespace publish
