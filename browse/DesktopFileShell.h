#pragma once
// The desktop's file manager and program chooser, over the session bus where
// they are offered there:
//  - Show in File Manager: org.freedesktop.FileManager1 ShowItems with the
//    file's URL; without that service the file's folder is opened with the
//    desktop's default program for folders (QDesktopServices);
//  - Open With: the desktop portal's OpenURI.OpenFile with "ask" set, which
//    lets the user choose the program; without the portal, xdg-open.
// Nothing waits: the bus calls are answered later, and a call that fails
// falls back then. No shell is involved; the file is one argument.

#include "browse/FileShell.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include <functional>

class DesktopFileShell : public QObject, public FileShell {
    Q_OBJECT
public:
    /// Starts `program` with `arguments` without waiting; false when it could not.
    using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;

    static constexpr const char* kFileManagerService = "org.freedesktop.FileManager1";
    static constexpr const char* kFileManagerPath = "/org/freedesktop/FileManager1";
    static constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";
    static constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* kOpenUriInterface = "org.freedesktop.portal.OpenURI";

    /// On the session bus, starting programs detached.
    explicit DesktopFileShell(QObject* parent = nullptr);
    /// On `bus` (a connection that is not connected means no bus at all),
    /// starting programs through `start`.
    DesktopFileShell(const QDBusConnection& bus, ProgramStarter start, QObject* parent = nullptr);

    void ShowInFileManager(const QString& path) override;
    void OpenWith(const QString& path) override;

    /// The folder the file manager falls back to: the file's folder.
    static QString FolderOf(const QString& path);

signals:
    /// A request was handed on: "file-manager", "folder", "portal" or "xdg-open".
    void handedTo(const QString& way, const QString& path);

private:
    void OpenFolder(const QString& path);
    void StartXdgOpen(const QString& path);

    QDBusConnection bus_;
    ProgramStarter start_;
};
