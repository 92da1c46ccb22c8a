#include "player/display/MovieDef.h"

#include "player/display/FontCharacter.h"
#include "player/display/MovieLoader.h"
#include "player/swf/LocalFile.h"

#include <filesystem>

namespace player {

bool MovieDef::load(const uint8_t* data, size_t size)
{
    fileLength = size;
    SwfFile file;
    if (!file.open(data, size)) {
        error_ = file.error();
        return false;
    }
    MovieLoader(*this).run(file);
    for (const auto& [id, c] : dictionary_) {
        if (c->kind == Character::Kind::Font)
            fonts_.push_back(static_cast<const FontCharacter*>(c.get()));
    }
    return true;
}

namespace {

// Largest file a movie may import from.
constexpr size_t kMaxImportBytes = 64u << 20;
// Files importing from files importing from ...: beyond this the chain stops.
constexpr int kMaxImportDepth = 4;

}  // namespace

std::string MovieDef::localFile(const std::string& baseFolder, const std::string& url)
{
    return fileInsideFolder(baseFolder, url);
}

void MovieDef::resolveImports(int depth)
{
    if (depth >= kMaxImportDepth)
        return;
    std::map<std::string, std::shared_ptr<const MovieDef>> byPath;
    for (const Import& imp : imports) {
        const std::string path = localFile(baseFolder, imp.url);
        if (path.empty())
            continue;
        auto known = byPath.find(path);
        std::shared_ptr<const MovieDef> other;
        if (known != byPath.end()) {
            other = known->second;
        } else {
            std::vector<uint8_t> bytes;
            readRegularFile(path, kMaxImportBytes, bytes);
            auto def = std::make_shared<MovieDef>();
            if (!bytes.empty() && def->load(bytes.data(), bytes.size())) {
                def->baseFolder = std::filesystem::path(path).parent_path().string() + "/";
                def->resolveImports(depth + 1);
                other = def;
                importedFiles_.push_back(other);
            }
            byPath[path] = other;
        }
        if (!other)
            continue;
        for (const auto& [id, name] : imp.assets) {
            auto e = other->exports.find(name);
            if (e == other->exports.end() || dictionary_.count(id))
                continue;
            std::shared_ptr<Character> c = other->characterShared(e->second);
            if (!c)
                continue;
            if (!c->home)
                c->home = other.get();
            dictionary_[id] = c;
            if (c->kind == Character::Kind::Font)
                fonts_.push_back(static_cast<const FontCharacter*>(c.get()));
        }
    }
}

}  // namespace player
