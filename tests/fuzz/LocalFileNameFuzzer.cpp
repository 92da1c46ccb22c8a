// Any name a movie gives for a file next to it: whatever fileInsideFolder
// answers is a regular file inside the movie's folder, links resolved, however
// the name climbs, and a folder whose links lead out is never left.
#include "player/swf/LocalFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Tree {
    std::string root, movies, realMovies;
    Tree()
    {
        char pattern[] = "/tmp/kelvane-fuzz-names-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        root = pattern;
        movies = root + "/movies/";
        fs::create_directories(movies + "sub/deeper");
        fs::create_directories(root + "/outside");
        std::ofstream(movies + "a.swf") << "a";
        std::ofstream(movies + "sub/b.txt") << "b";
        std::ofstream(movies + "sub/deeper/c.xml") << "c";
        std::ofstream(root + "/outside/secret.txt") << "s";
        fs::create_symlink(root + "/outside", movies + "out");
        fs::create_symlink(root + "/outside/secret.txt", movies + "secret.txt");
        fs::create_symlink(movies + "sub", movies + "sub/deeper/up");
        fs::create_symlink("../..", movies + "sub/deeper/climb");
        realMovies = fs::canonical(movies).string() + "/";
    }
    ~Tree()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Tree tree;
    if (size > 512)
        return 0;
    const std::string name(reinterpret_cast<const char*>(data), size);
    const std::string found = player::fileInsideFolder(tree.movies, name);
    if (found.empty())
        return 0;
    if (found.compare(0, tree.realMovies.size(), tree.realMovies) != 0)
        std::abort();  // resolved outside the folder
    if (!fs::is_regular_file(found) || fs::is_symlink(found))
        std::abort();
    if (!player::pathInsideFolder(tree.movies, found))
        std::abort();
    return 0;
}
