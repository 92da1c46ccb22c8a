#pragma once
// A loaded movie file: header facts, the character dictionary and the main
// timeline. Built once by load(); afterwards only read (caches aside).

#include "player/display/Character.h"
#include "player/swf/SwfFile.h"
#include "player/swf/Timeline.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace player {

class FontCharacter;

/// Budget for everything decoded from one movie (bitmaps, sounds); shared by its definitions.
struct DecodeBudget {
    size_t limit = 512u << 20;
    size_t used = 0;
    /// Takes `bytes` from the budget; false (nothing taken) when it would overflow.
    bool take(size_t bytes)
    {
        if (bytes > limit - used)
            return false;
        used += bytes;
        return true;
    }
};

class MovieDef {
public:
    /// Parses a whole file; false with error() when it is not a usable movie.
    bool load(const uint8_t* data, size_t size);

    const std::string& error() const { return error_; }
    int version = 0;
    uint32_t declaredLength = 0;
    size_t fileLength = 0;  // bytes of the file as stored (compressed or not)
    Rect stage;  // twips
    double frameRate = 12;
    int declaredFrames = 0;
    Rgba background { 255, 255, 255, 255 };
    bool hasBackground = false;
    bool usesAs3 = false;
    bool useNetwork = false;  // FileAttributes: a local movie may reach the network (not local files)
    std::string url;          // the address it was loaded from by another movie; empty for the first
    Timeline timeline;
    std::map<std::string, uint16_t> exports;  // ExportAssets names → ids
    std::map<uint16_t, std::vector<uint8_t>> binaryData;  // DefineBinaryData ids → their bytes
    std::string baseFolder;
    std::string fileName;     // the file's own name in baseFolder when the player opened it from disk

    /// One ImportAssets tag: characters another file exports, taken in under ids of this one.
    struct Import {
        std::string url;
        std::vector<std::pair<uint16_t, std::string>> assets;  // id here, export name there
    };
    std::vector<Import> imports;

    /// Loads the files this movie imports from (found as `localFile` finds them;
    /// `depth` bounds chains of files importing from each other) and enters the
    /// characters they export into this dictionary. A file that cannot be read
    /// or a name it does not export leaves that id undefined, as in the Flash Player.
    void resolveImports(int depth = 0);

    /// The file `url` names inside `baseFolder` or below it; empty for anything
    /// else (other folders, absolute paths, addresses with a scheme, missing files).
    static std::string localFile(const std::string& baseFolder, const std::string& url);

    /// The character with an id, or nullptr.
    const Character* character(uint16_t id) const
    {
        auto it = dictionary_.find(id);
        return it == dictionary_.end() ? nullptr : it->second.get();
    }
    std::shared_ptr<Character> characterShared(uint16_t id) const
    {
        auto it = dictionary_.find(id);
        return it == dictionary_.end() ? nullptr : it->second;
    }
    DecodeBudget& budget() const { return budget_; }
    /// Every font of the dictionary, in id order.
    const std::vector<const FontCharacter*>& fonts() const { return fonts_; }

private:
    friend class MovieLoader;
    std::map<uint16_t, std::shared_ptr<Character>> dictionary_;
    std::vector<const FontCharacter*> fonts_;
    std::vector<std::shared_ptr<const MovieDef>> importedFiles_;
    std::string error_;
    mutable DecodeBudget budget_;
};

}  // namespace player
