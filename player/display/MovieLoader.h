#pragma once
// Turns a movie's tag stream into its dictionary and timelines.

#include "player/display/MovieDef.h"

namespace player {

/// Most sprite nesting the loader follows; deeper sprites are left empty.
constexpr int kMaxSpriteNesting = 32;
/// Most frames one timeline keeps.
constexpr int kMaxFrames = 64000;

class MovieLoader {
public:
    explicit MovieLoader(MovieDef& def) : def_(def) { }
    /// Reads every tag of the file into the definition.
    void run(const SwfFile& file);

    /// A PlaceObject (1), PlaceObject2 (2) or PlaceObject3 (3) tag body.
    static PlaceRecord placeObject(const uint8_t* body, size_t length, int tagVersion, int swfVersion);

private:
    void readTimeline(const uint8_t* data, size_t size, Timeline& tl, int nesting);
    void define(uint16_t code, const uint8_t* body, size_t length, int nesting);

    MovieDef& def_;
    std::vector<uint8_t> jpegTables_;
};

}  // namespace player
