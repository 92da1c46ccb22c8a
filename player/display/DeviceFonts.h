#pragma once
// Fonts of the desktop for text that asks for a device font ("_sans", "_serif",
// "_typewriter" or a family name) or has no outlines of its own: the family is
// resolved through fontconfig and its outlines read with FreeType into glyph
// shapes, so device text is drawn by the same rasteriser as embedded text.

#include "player/display/FontCharacter.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace player {

class DeviceFonts {
public:
    DeviceFonts();
    ~DeviceFonts();
    DeviceFonts(const DeviceFonts&) = delete;
    DeviceFonts& operator=(const DeviceFonts&) = delete;

    /// Uses `family` for every device font (empty: each name maps on its own).
    void setDefaultFamily(const std::string& family) { defaultFamily_ = family; }

    /// A font file that stands for `family` (matched without regard to case) in
    /// the given style, looked up before the desktop's fonts.
    void addFontFile(const std::string& family, const std::string& path, bool bold, bool italic);
    /// The family "_sans", "_serif" or "_typewriter" stands for (empty: the desktop's
    /// sans, serif or monospace).
    void setGenericFamily(const std::string& flashName, const std::string& family);

    /// The fontconfig pattern a Flash device font name stands for: "_sans" → "sans",
    /// "_serif" → "serif", "_typewriter" → "monospace", other names as they are.
    static std::string familyFor(const std::string& flashName);

    /// A font with glyphs for every character of `text` (those the font has), or
    /// null when no desktop font can be loaded. The font stays valid as long as this
    /// object; later calls may add glyphs to it.
    const FontCharacter* font(const std::string& flashName, bool bold, bool italic, const std::u32string& text);

private:
    struct Face;
    struct FontFile {
        std::string family;  // lower case
        std::string path;
        bool bold = false;
        bool italic = false;
    };
    /// The family a Flash font name resolves to, after the generic names set here.
    std::string resolveFamily(const std::string& flashName) const;
    /// The added file closest to the style asked for in `family`, or null.
    const FontFile* fileFor(const std::string& family, bool bold, bool italic) const;
    std::vector<FontFile> files_;
    std::map<std::string, std::string> generic_;
    std::map<std::string, std::unique_ptr<Face>> faces_;
    std::string defaultFamily_;
    void* library_ = nullptr;  // FT_Library
};

}  // namespace player
