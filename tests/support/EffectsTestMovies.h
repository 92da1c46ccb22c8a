#pragma once
// Helpers for the effects tests: movies made with the project's SWF writer and
// rendered pictures with pixel access.

#include "player/Player.h"
#include "tools/SwfWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace effectstest {

using swfwriter::Bytes;
using swfwriter::Rgba;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> px;  // premultiplied RGBA
    Rgba at(int x, int y) const
    {
        const uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
        return { p[0], p[1], p[2], p[3] };
    }
};

/// Loads the movie, runs `frames` frames (the first counts as 1) and renders at w × h.
inline Picture renderMovie(const Bytes& movie, int w, int h, const std::string& quality = "High", int frames = 1)
{
    player::Player p;
    p.setQuality(quality);
    Picture pic;
    if (!p.loadBytes(movie.data(), movie.size()))
        return pic;
    for (int i = 1; i < frames; ++i)
        p.stepFrame();
    pic.width = w;
    pic.height = h;
    pic.px.assign(static_cast<size_t>(w) * h * 4, 0);
    p.render(pic.px.data(), w, h, w * 4);
    return pic;
}

constexpr int kTw = 20;  // twips per pixel

/// A rectangle given in whole pixels, in the writer's twips.
inline swfwriter::Rect px(int x0, int y0, int x1, int y1) { return { x0 * kTw, x1 * kTw, y0 * kTw, y1 * kTw }; }

inline bool near(Rgba a, Rgba b, int tol = 2)
{
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tol && d(a.g, b.g) <= tol && d(a.b, b.b) <= tol && d(a.a, b.a) <= tol;
}

inline std::string str(Rgba c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

/// A filled rectangle shape (DefineShape3) in twips; returns its id.
/// Places `character` at `depth` with no move.
inline void placeAt(swfwriter::SwfWriter& w, uint16_t character, uint16_t depth = 1)
{
    swfwriter::TagList::Place p;
    p.depth = depth;
    p.character = character;
    p.matrix = swfwriter::Matrix {};
    w.placeObject2(p);
}

inline uint16_t rectShape(swfwriter::SwfWriter& w, const swfwriter::Rect& r, Rgba color)
{
    swfwriter::ShapeBuilder b;
    b.rect(r, 1);
    return w.defineShape(3, r, { swfwriter::FillStyle::solid(color) }, {}, b);
}

/// A sprite holding one character at depth 1.
inline uint16_t spriteOf(swfwriter::SwfWriter& w, uint16_t character)
{
    swfwriter::TagList body;
    swfwriter::TagList::Place p;
    p.depth = 1;
    p.character = character;
    p.matrix = swfwriter::Matrix {};
    body.placeObject2(p);
    body.showFrame();
    return w.defineSprite(body);
}

}  // namespace effectstest
