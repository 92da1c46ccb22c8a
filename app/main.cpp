#include "app/CKelvaneApp.h"
#include "app/SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>

namespace {

// The installation records where the help file is; the program itself never
// writes "HelpPath" otherwise.
int registerHelp(const char* path)
{
    const QString absolute = QDir(QDir::currentPath()).absoluteFilePath(QFile::decodeName(path));
    SettingsStore store;
    if (store.WriteString(store.helpPathName, QFile::encodeName(absolute).toStdString()) != 0) {
        std::fprintf(stderr, "kelvane: cannot store the help path\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Kelvane %s\n", KELVANE_VERSION);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--register-help") == 0) {
        if (argc != 3) {
            std::fprintf(stderr, "usage: kelvane --register-help PATH\n");
            return 2;
        }
        return registerHelp(argv[2]);
    }

    QApplication qapp(argc, argv);
    // The desktop matches the program's windows to its entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.kelvane.Kelvane"));
    CKelvaneApp app;
    // QApplication has taken its own options out of argv: what is left names
    // the folder or the movie to open.
    if (argc > 1 && argv[1][0] != '\0')
        app.OpenFromCommandLine(QFile::decodeName(argv[1]));
    if (!app.InitInstance())
        return 1;
    const int code = qapp.exec();
    app.ExitInstance();
    return code;
}
