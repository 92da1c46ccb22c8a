#include "player/display/TextSnapshot.h"

#include "player/display/MovieClip.h"
#include "player/display/Movie.h"
#include "player/display/MovieDef.h"
#include "player/display/TextObject.h"

namespace player {

void collectStaticText(const MovieClip& clip, std::vector<std::u32string>& lines)
{
    for (const auto& [depth, child] : clip.children()) {
        if (!child || child->type() != DisplayObject::Type::Text)
            continue;
        const TextCharacter& text = static_cast<const TextObject&>(*child).definition();
        bool first = true;
        double lineY = 0;
        for (const TextRun& run : text.runs) {
            // A run that moves down starts a new line.
            if (first || run.y != lineY)
                lines.emplace_back();
            first = false;
            lineY = run.y;
            const Character* c = child->movie().def().character(run.fontId);
            const FontCharacter* font =
                c && c->kind == Character::Kind::Font ? static_cast<const FontCharacter*>(c) : nullptr;
            for (const auto& [glyph, advance] : run.glyphs) {
                (void)advance;
                if (font && glyph < font->codes.size())
                    lines.back() += static_cast<char32_t>(font->codes[glyph]);
            }
        }
    }
}

}  // namespace player
