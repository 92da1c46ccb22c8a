#include "publish/DesktopWallpaper.h"

#include "platform/DurableFile.h"
#include "platform/SystemDir.h"
#include "publish/LocalInstallPlaces.h"

namespace publish {

std::string DesktopExecArgument(const std::string& argument)
{
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    // The Exec value is a string value first: its own escapes come on top.
    std::string out;
    for (const char c : quoted) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '%')
            out += "%%";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

std::string DesktopAutostartEntry(const std::string& player, const std::string& pagePath)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Kelvane Active Desktop\n"
           "Comment=Plays the active desktop page at log-in\n"
           "Exec="
        + DesktopExecArgument(player) + " --desktop " + DesktopExecArgument(pagePath)
        + "\n"
          "Terminal=false\n"
          "NoDisplay=true\n"
          "X-GNOME-Autostart-enabled=true\n";
}

bool SetDesktopPage(const std::string& pagePath, const ProcessStarter& start)
{
    const std::string entry = DesktopAutostartPath();
    const std::string folder = entry.substr(0, entry.rfind('/'));
    if (!platform::MakeDirectories(folder))
        return false;
    const std::string player = DesktopPlayerPath();
    if (platform::WriteFileDurably(entry, DesktopAutostartEntry(player, pagePath), 0644) != 0)
        return false;
    return start && start(player, { "--desktop", pagePath });
}

} // namespace publish
