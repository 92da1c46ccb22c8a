#pragma once
// Fonts of the desktop for text that asks for a device font ("_sans", "_serif",
// "_typewriter" or a family name) or has no outlines of its own: the family is
// resolved through fontconfig and its outlines read with FreeType into glyph
// shapes, so device text is drawn by the same rasteriser as embedded text.

#include "player/display/FontCharacter.h"

#include <map>
#include <memory>
#include <string>

namespace player {

class DeviceFonts {
public:
    DeviceFonts();
    ~DeviceFonts();
    DeviceFonts(const DeviceFonts&) = delete;
    DeviceFonts& operator=(const DeviceFonts&) = delete;

    /// Uses `family` for every device font (empty: each name maps on its own).
    void setDefaultFamily(const std::string& family) { defaultFamily_ = family; }

    /// The fontconfig pattern a Flash device font name stands for: "_sans" → "sans",
    /// "_serif" → "serif", "_typewriter" → "monospace", other names as they are.
    static std::string familyFor(const std::string& flashName);

    /// A font with glyphs for every character of `text` (those the font has), or
    /// null when no desktop font can be loaded. The font stays valid as long as this
    /// object; later calls may add glyphs to it.
    const FontCharacter* font(const std::string& flashName, bool bold, bool italic, const std::u32string& text);

private:
    struct Face;
    std::map<std::string, std::unique_ptr<Face>> faces_;
    std::string defaultFamily_;
    void* library_ = nullptr;  // FT_Library
};

}  // namespace player
