#pragma once
// What the movie list asks of the desktop for one movie file: show it in the
// file manager, or open it with a program the user chooses.

#include <QString>

class FileShell {
public:
    virtual ~FileShell() = default;
    /// Shows the file selected in the desktop's file manager.
    virtual void ShowInFileManager(const QString& path) = 0;
    /// Opens the file with a program of the desktop's choice (asking the user
    /// where the desktop can).
    virtual void OpenWith(const QString& path) = 0;
};
