#pragma once
// Fonts (DefineFont 1-3 with DefineFontInfo) and static texts (DefineText 1-2).

#include "player/display/Character.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace player {

class FontCharacter : public Character {
public:
    FontCharacter() : Character(Kind::Font) { }

    std::string name;
    bool bold = false, italic = false, smallText = false;
    bool hasLayout = false;
    bool device = false;  // outlines read from a desktop font, not from the movie
    // A desktop font laid out on the system's whole-pixel line metrics: its
    // ascent is rounded up to a whole pixel. Fonts that ask for their
    // typographic metrics (OS/2 USE_TYPO_METRICS) keep the fractions.
    bool wholePixelAscent = false;
    double emSize = 1024;  // glyph units per em: 1024, or 20480 for DefineFont3
    double ascent = 0, descent = 0, leading = 0;  // glyph units
    std::vector<std::shared_ptr<Shape>> glyphs;
    std::vector<uint16_t> codes;     // character code of each glyph
    std::vector<double> advances;    // glyph units; empty without layout
    std::map<uint32_t, double> kerning;  // (left << 16 | right) → adjustment

    /// Glyph index of a character code, or -1.
    int glyphFor(uint16_t code) const
    {
        auto it = codeIndex_.find(code);
        return it == codeIndex_.end() ? -1 : it->second;
    }
    /// Rebuilds the code lookup after codes changed.
    void indexCodes()
    {
        codeIndex_.clear();
        for (size_t i = 0; i < codes.size(); ++i)
            codeIndex_.emplace(codes[i], static_cast<int>(i));
    }

private:
    std::map<uint16_t, int> codeIndex_;
};

/// One run of glyphs of a static text.
struct TextRun {
    uint16_t fontId = 0;
    Rgba color;
    double height = 240;  // twips
    double x = 0, y = 0;  // origin of the first glyph (text space twips)
    std::vector<std::pair<uint32_t, double>> glyphs;  // (glyph index, advance twips)
};

class TextCharacter : public Character {
public:
    TextCharacter() : Character(Kind::Text) { }
    Rect bounds;
    Matrix matrix;
    std::vector<TextRun> runs;
};

}  // namespace player
