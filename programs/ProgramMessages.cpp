/*
 * Failures go to standard error first, so the message is there even when no box can be shown.
 * HasRealDisplay then decides whether a message box follows.
 */
#include "programs/ProgramMessages.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

bool HasRealDisplay()
{
    // A platform named here overrides the display variables: "offscreen" gives false even with
    // DISPLAY set.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && platform[0] != '\0')
        return std::strncmp(platform, "xcb", 3) == 0 || std::strncmp(platform, "wayland", 7) == 0;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && x[0] != '\0') || (wayland && wayland[0] != '\0');
}

void ReportFailure(const char* program, const std::string& title, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", program, message.c_str());
    if (!HasRealDisplay())
        return;
    std::unique_ptr<QApplication> made;
    if (!QApplication::instance()) {
        // Static, because QApplication keeps references to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[64];
        std::snprintf(name, sizeof name, "%s", program);
        static char* argv[] = { name, nullptr };
        made = std::make_unique<QApplication>(argc, argv);
    }
    QMessageBox::critical(nullptr, QString::fromStdString(title), QString::fromStdString(message));
}
