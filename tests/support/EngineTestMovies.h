#pragma once
// Helpers for the engine tests: small movies written with the project's SWF
// writer, and a rendered picture with pixel access.

#include "player/Player.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace enginetest {

using swfwriter::Bytes;
using swfwriter::Rgba;

/// A rendered picture (premultiplied RGBA).
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> px;
    Rgba at(int x, int y) const
    {
        const uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
        return { p[0], p[1], p[2], p[3] };
    }
};

inline Picture render(player::Player& p, int w, int h)
{
    Picture pic;
    pic.width = w;
    pic.height = h;
    pic.px.assign(static_cast<size_t>(w) * h * 4, 0);
    p.render(pic.px.data(), w, h, w * 4);
    return pic;
}

/// Loads `movie`, runs `frames` frames (the first counts as 1) and renders at w x h.
inline Picture renderMovie(const Bytes& movie, int w, int h, const std::string& quality = "High", int frames = 1)
{
    player::Player p;
    p.setQuality(quality);
    if (!p.loadBytes(movie.data(), movie.size()))
        return {};
    for (int i = 1; i < frames; ++i)
        p.stepFrame();
    return render(p, w, h);
}

/// True when the colours are within `tol` per channel.
inline bool near(Rgba a, Rgba b, int tol = 2)
{
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tol && d(a.g, b.g) <= tol && d(a.b, b.b) <= tol && d(a.a, b.a) <= tol;
}

inline std::string str(Rgba c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

constexpr Rgba kWhite { 255, 255, 255, 255 };
constexpr Rgba kRed { 255, 0, 0, 255 };
constexpr Rgba kGreen { 0, 255, 0, 255 };
constexpr Rgba kBlue { 0, 0, 255, 255 };
constexpr Rgba kBlack { 0, 0, 0, 255 };

/// A 100 x 100 pixel movie (2000 twips square) at 12 fps with a white background.
inline swfwriter::SwfWriter stage100(uint8_t version = 8)
{
    swfwriter::SwfWriter w(version, { 0, 2000, 0, 2000 }, 12);
    w.setBackground(kWhite);
    return w;
}

/// A solid rectangle shape (twips) of one colour.
inline uint16_t solidRect(swfwriter::SwfWriter& w, const swfwriter::Rect& r, Rgba c, int version = 3)
{
    swfwriter::ShapeBuilder sb;
    sb.rect(r, 1);
    return w.defineShape(version, r, { swfwriter::FillStyle::solid(c) }, {}, sb);
}

/// DefineFont2 "Box" with two glyphs, 'A' and 'B': a 600 x 700 unit box on the
/// baseline, advance 700 units, ascent 800, descent 200 and the given leading, in
/// 1024ths of the em.
inline uint16_t boxFont(swfwriter::SwfWriter& w, uint16_t fontLeading = 0)
{
    swfwriter::ShapeBuilder g;
    g.rect({ 0, 600, -700, 0 }, 1);
    Bytes glyph = g.encode(1, {}, {}, false);
    swfwriter::BitWriter b;
    b.u8(0x80);  // has layout, narrow offsets and codes
    b.u8(0);
    b.u8(3);
    b.bytes({ 'B', 'o', 'x' });
    b.u16(2);
    b.u16(6);  // offsets from the table start: 2 offsets + code table offset
    b.u16(static_cast<uint16_t>(6 + glyph.size()));
    b.u16(static_cast<uint16_t>(6 + 2 * glyph.size()));
    b.bytes(glyph);
    b.bytes(glyph);
    b.u8('A');
    b.u8('B');
    b.u16(800);
    b.u16(200);
    b.u16(fontLeading);
    b.u16(700);
    b.u16(700);
    swfwriter::writeRect(b, { 0, 600, -700, 0 });
    swfwriter::writeRect(b, { 0, 600, -700, 0 });
    b.u16(0);
    return w.defineTag(48, b.data());
}

inline void place(swfwriter::TagList& t, uint16_t id, uint16_t depth, int32_t x = 0, int32_t y = 0)
{
    swfwriter::TagList::Place p;
    p.depth = depth;
    p.character = id;
    p.matrix = swfwriter::Matrix::translate(x, y);
    t.placeObject2(p);
}

/// A field in `font` at 20 px drawn with the font's outlines over `bounds`
/// (twips), holding `text`.
inline swfwriter::EditText outlineField(uint16_t font, const swfwriter::Rect& bounds, const std::string& text)
{
    swfwriter::EditText e;
    e.bounds = bounds;
    e.fontId = font;
    e.fontHeight = 400;
    e.useOutlines = true;
    e.initialText = text;
    return e;
}

/// Finishes `w` as one frame holding `field` at depth 1, named "t", and `script`
/// after it.
inline Bytes fieldMovie(swfwriter::SwfWriter& w, const swfwriter::EditText& field,
    const std::function<void(swfwriter::ActionAssembler&)>& script)
{
    swfwriter::TagList::Place p;
    p.depth = 1;
    p.character = swfwriter::defineEditText(w, field);
    p.name = std::string("t");
    w.placeObject2(p);
    swfwriter::ActionAssembler a;
    script(a);
    w.doAction(a.finish());
    w.showFrame();
    return w.finish();
}

}  // namespace enginetest
