#include "app/MovieListWindow.h"
#include "app/SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <string>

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
    if (argc >= 2 && std::strcmp(argv[1], "--register-help") == 0) {
        if (argc != 3) {
            std::fprintf(stderr, "usage: kelvane --register-help PATH\n");
            return 2;
        }
        return registerHelp(argv[2]);
    }

    QApplication app(argc, argv);
    std::string folder;
    // QApplication has taken its own options out of argv; the folder stays
    // as bytes, since a folder name need not be valid in any encoding.
    if (argc > 1 && argv[1][0] != '\0') {
        folder = argv[1];
        if (folder.front() != '/')
            folder = QFile::encodeName(QDir::currentPath()).toStdString() + "/" + folder;
    } else
        folder = SettingsStore().GetLastDirectory();

    MovieListWindow window;
    window.show();
    if (!folder.empty())
        window.ShowFolder(folder);
    return app.exec();
}
