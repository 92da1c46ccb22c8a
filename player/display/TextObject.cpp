#include "player/display/TextObject.h"

#include "player/display/Movie.h"

namespace player {

void renderGlyph(RenderContext& rc, const Shape& glyph, const Matrix& m, const ColorTransform& cx, Rgba color)
{
    if (glyph.edges.empty())
        return;
    Rect b = m.mapRect(glyph.bounds);
    if (b.xmax < rc.clip.xmin || b.ymax < rc.clip.ymin || b.xmin > rc.clip.xmax || b.ymin > rc.clip.ymax)
        return;
    rc.list->fill(&glyph, m, cx, rc.stageScale);
    DrawItem& d = rc.list->items.back();
    d.hasColor = true;
    d.color = color;
}

void TextObject::render(RenderContext& rc, const Matrix& m, const ColorTransform& cx)
{
    Rect b = m.mapRect(def_->bounds);
    if (b.xmax < rc.clip.xmin || b.ymax < rc.clip.ymin || b.xmin > rc.clip.xmax || b.ymin > rc.clip.ymax)
        return;
    const Matrix tm = m * def_->matrix;
    for (const TextRun& run : def_->runs) {
        const Character* c = movie_.def().character(run.fontId);
        if (!c || c->kind != Character::Kind::Font)
            continue;
        const auto& font = static_cast<const FontCharacter&>(*c);
        double k = run.height / font.emSize;
        double x = run.x;
        for (const auto& [g, adv] : run.glyphs) {
            if (g < font.glyphs.size() && font.glyphs[g])
                renderGlyph(rc, *font.glyphs[g], tm * Matrix { k, 0, 0, k, x, run.y }, cx, run.color);
            x += adv;
        }
    }
}

bool TextObject::hitTest(double x, double y) const
{
    // Static text reacts on its whole box, as the Flash Player does for buttons made of text.
    const Rect& b = def_->bounds;
    return x >= b.xmin && x <= b.xmax && y >= b.ymin && y <= b.ymax;
}

}  // namespace player
