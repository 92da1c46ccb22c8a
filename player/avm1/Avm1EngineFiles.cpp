// Files next to the movie and the movie's shared objects: what a script may
// read from the movie's own folder (or through the host's Navigator), and the
// SharedObject data kept under the user's data folder.
#include "player/avm1/Avm1Engine.h"

#include "player/display/Movie.h"
#include "player/display/MovieDef.h"
#include "player/display/PlayerHost.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace player {

std::string Avm1Engine::movieFilePath(const std::string& url)
{
    // Only files in the movie's own folder or below it; nothing from the network.
    return MovieDef::localFile(movie_.def().baseFolder, url);
}

bool Avm1Engine::readMovieFile(const std::string& url, std::string& out)
{
    if (Navigator* n = movie_.host().navigator()) {
        NavigatorRequest r;
        r.url = url;
        return n->fetch(r, out);
    }
    const std::string path = movieFilePath(url);
    std::error_code ec;
    std::filesystem::path full(path);
    if (path.empty() || std::filesystem::file_size(full, ec) > (16u << 20))
        return false;
    std::ifstream in(full, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<bool>(in) || in.eof();
}

namespace {
// Folder of a movie's shared objects under the user's data folder.
std::filesystem::path sharedObjectFolder(const std::string& movieFolder)
{
    std::filesystem::path root;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        root = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        root = std::filesystem::path(home) / ".local" / "share";
    else
        return {};
    size_t h = std::hash<std::string>{}(movieFolder);
    char name[32];
    std::snprintf(name, sizeof name, "%016zx", h);
    return root / "Kelvane" / "SharedObjects" / name;
}
}  // namespace

bool Avm1Engine::loadSharedObject(const std::string& name, std::string& out)
{
    std::filesystem::path dir = sharedObjectFolder(movie_.def().baseFolder);
    if (dir.empty())
        return false;
    std::ifstream in(dir / (name + ".sol.txt"), std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void Avm1Engine::storeSharedObject(const std::string& name, const std::string& data)
{
    std::filesystem::path dir = sharedObjectFolder(movie_.def().baseFolder);
    if (dir.empty() || data.size() > (1u << 20))
        return;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::ofstream out(dir / (name + ".sol.txt"), std::ios::binary | std::ios::trunc);
    out << data;
}

}  // namespace player
