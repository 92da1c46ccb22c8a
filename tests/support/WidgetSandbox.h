#pragma once
// The surroundings of a widget test: a private home, configuration, system and
// temporary folder, and one application object for the whole program.

#include <QApplication>
#include <QDir>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace testing_support {

/// The private folder the test program runs in (made on first use).
inline const std::string& SandboxFolder()
{
    static const std::string folder = [] {
        std::string pattern = (QDir::tempPath() + QStringLiteral("/kelvane-widgets-XXXXXX")).toStdString();
        const char* made = mkdtemp(pattern.data());
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

/// Points every folder the program may write at the sandbox and makes the
/// application object.
inline QApplication& WidgetApp()
{
    static QApplication* app = [] {
        const std::string root = SandboxFolder();
        for (const char* sub : { "/home", "/config", "/system", "/tmp" })
            QDir().mkpath(QString::fromStdString(root + sub));
        setenv("HOME", (root + "/home").c_str(), 1);
        setenv("KELVANE_CONFIG_DIR", (root + "/config").c_str(), 1);
        setenv("KELVANE_SYSTEM_DIR", (root + "/system").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/home/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/home/.local/share").c_str(), 1);
        setenv("TMPDIR", (root + "/tmp").c_str(), 1);
        if (!getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "widget-test";
        static char* argv[] = { name, nullptr };
        auto* made = new QApplication(argc, argv);
        QApplication::setStyle(QStringLiteral("Fusion"));
        return made;
    }();
    return *app;
}

/// A base that makes the application before a test fixture's own widgets.
struct WithWidgetApp {
    WithWidgetApp() { WidgetApp(); }
};

} // namespace testing_support
