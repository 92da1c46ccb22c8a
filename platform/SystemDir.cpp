#include "platform/SystemDir.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string homeFolder()
{
    std::string home = environment("HOME");
    if (!home.empty())
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// An XDG base folder: the variable when it holds an absolute path (the base
// directory rules say relative ones are to be ignored), otherwise the default
// below the home folder.
std::string xdgBase(const char* variable, const char* fallbackBelowHome)
{
    std::string base = environment(variable);
    if (base.empty() || base.front() != '/')
        base = withoutTrailingSlash(homeFolder()) + fallbackBelowHome;
    return withoutTrailingSlash(base);
}

}  // namespace

bool MakeDirectories(const std::string& path)
{
    if (path.empty())
        return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    std::string::size_type slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash)))
        return false;
    if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return false;
}

std::string GetWindowsDirectory()
{
    std::string dir = environment("KELVANE_SYSTEM_DIR");
    dir = dir.empty() ? xdgBase("XDG_DATA_HOME", "/.local/share") + "/Kelvane" : withoutTrailingSlash(dir);
    MakeDirectories(dir);
    return dir;
}

std::string GetSettingsDirectory()
{
    std::string dir = environment("KELVANE_CONFIG_DIR");
    return dir.empty() ? xdgBase("XDG_CONFIG_HOME", "/.config") + "/Kelvane" : withoutTrailingSlash(dir);
}

}  // namespace platform
