#include "player/swf/ShapeParser.h"

namespace player {

Gradient ShapeParser::gradient(BitReader& r, int shapeVersion, bool focal)
{
    Gradient g;
    r.align();
    g.spread = static_cast<uint8_t>(r.ub(2));
    if (g.spread == 3)
        g.spread = Gradient::Pad;  // reserved value behaves as pad
    g.linearRgb = r.ub(2) == 1;
    int n = static_cast<int>(r.ub(4));
    for (int i = 0; i < n && !r.overrun(); ++i) {
        GradientStop s;
        s.ratio = r.u8();
        s.color = shapeVersion >= 3 ? r.rgba() : r.rgb();
        g.stops.push_back(s);
    }
    if (focal)
        g.focal = std::clamp(r.fixed8(), -1.0, 1.0);
    return g;
}

FillStyle ShapeParser::fillStyle(BitReader& r, int shapeVersion)
{
    FillStyle f;
    uint8_t type = r.u8();
    switch (type) {
    case 0x00:
        f.kind = FillStyle::Solid;
        f.color = shapeVersion >= 3 ? r.rgba() : r.rgb();
        break;
    case 0x10:
    case 0x12:
    case 0x13:
        f.kind = type == 0x10 ? FillStyle::Linear : type == 0x12 ? FillStyle::Radial : FillStyle::Focal;
        f.matrix = r.matrix();
        f.gradient = gradient(r, shapeVersion, type == 0x13);
        break;
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
        f.kind = FillStyle::Bitmap;
        f.bitmapId = r.u16();
        f.matrix = r.matrix();
        f.repeat = !(type & 1);
        f.smoothed = !(type & 2);
        break;
    default:
        // Unknown fill types have no defined layout: paint nothing.
        f.kind = FillStyle::Solid;
        f.color = { 0, 0, 0, 0 };
        break;
    }
    return f;
}

std::vector<FillStyle> ShapeParser::fillStyles(BitReader& r, int shapeVersion)
{
    std::vector<FillStyle> fills;
    size_t n = r.u8();
    if (n == 0xFF && shapeVersion >= 2)
        n = r.u16();
    for (size_t i = 0; i < n && !r.overrun(); ++i)
        fills.push_back(fillStyle(r, shapeVersion));
    return fills;
}

std::vector<LineStyle> ShapeParser::lineStyles(BitReader& r, int shapeVersion)
{
    std::vector<LineStyle> lines;
    size_t n = r.u8();
    if (n == 0xFF)
        n = r.u16();
    for (size_t i = 0; i < n && !r.overrun(); ++i) {
        LineStyle l;
        l.width = r.u16();
        if (shapeVersion >= 4) {
            l.startCap = static_cast<uint8_t>(r.ub(2));
            l.join = static_cast<uint8_t>(r.ub(2));
            l.hasFill = r.ub(1);
            l.noHScale = r.ub(1);
            l.noVScale = r.ub(1);
            l.pixelHinting = r.ub(1);
            r.ub(5);
            l.noClose = r.ub(1);
            l.endCap = static_cast<uint8_t>(r.ub(2));
            if (l.join == LineStyle::MiterJoin)
                l.miterLimit = r.fixed8();
            if (l.hasFill) {
                l.fill = fillStyle(r, shapeVersion);
                l.color = l.fill.kind == FillStyle::Solid ? l.fill.color : Rgba { 0, 0, 0, 255 };
                if (l.fill.kind == FillStyle::Solid)
                    l.hasFill = false;
            } else {
                l.color = r.rgba();
            }
        } else {
            l.color = shapeVersion >= 3 ? r.rgba() : r.rgb();
        }
        lines.push_back(l);
    }
    return lines;
}

void ShapeParser::records(BitReader& r, int shapeVersion, Shape& out, std::vector<FillStyle> fills,
    std::vector<LineStyle> lines, bool withStyles)
{
    r.align();
    int fillBits = static_cast<int>(r.ub(4));
    int lineBits = static_cast<int>(r.ub(4));
    out.layers.push_back({});
    out.layers.back().fills = std::move(fills);
    out.layers.back().lines = std::move(lines);
    out.layers.back().firstEdge = out.edges.size();
    int32_t x = 0, y = 0;
    uint16_t f0 = 0, f1 = 0, ln = 0;
    bool runStart = true;
    auto styleIndex = [&](uint32_t v, size_t count) -> uint16_t {
        // Out-of-range indices count as no style.
        return v <= count && v <= 0xFFFF ? static_cast<uint16_t>(v) : 0;
    };
    while (!r.overrun()) {
        if (r.ub(1) == 0) {
            uint32_t flags = r.ub(5);
            if (flags == 0)
                break;
            bool newStyles = flags & 0x10, lineS = flags & 0x08, fill1S = flags & 0x04, fill0S = flags & 0x02,
                 moveTo = flags & 0x01;
            ShapeLayer& cur = out.layers.back();
            size_t nf = withStyles ? cur.fills.size() : 1, nl = withStyles ? cur.lines.size() : 0;
            if (moveTo) {
                int n = static_cast<int>(r.ub(5));
                x = r.sb(n);
                y = r.sb(n);
            }
            uint32_t raw0 = fill0S ? r.ub(fillBits) : 0, raw1 = fill1S ? r.ub(fillBits) : 0;
            uint32_t rawL = lineS ? r.ub(lineBits) : 0;
            runStart = true;
            if (newStyles && withStyles) {
                // New arrays begin a new layer painted over the previous ones; style
                // indices of this same record already refer to the new arrays.
                auto nfills = fillStyles(r, std::max(shapeVersion, 2));
                auto nlines = lineStyles(r, std::max(shapeVersion, 2));
                out.layers.back().endEdge = out.edges.size();
                out.layers.push_back({});
                out.layers.back().fills = std::move(nfills);
                out.layers.back().lines = std::move(nlines);
                out.layers.back().firstEdge = out.edges.size();
                fillBits = static_cast<int>(r.ub(4));
                lineBits = static_cast<int>(r.ub(4));
                nf = out.layers.back().fills.size();
                nl = out.layers.back().lines.size();
                f0 = f1 = ln = 0;
            }
            if (fill0S)
                f0 = styleIndex(raw0, nf);
            if (fill1S)
                f1 = styleIndex(raw1, nf);
            if (lineS)
                ln = styleIndex(rawL, nl);
            continue;
        }
        ShapeEdge e;
        e.x0 = static_cast<float>(x);
        e.y0 = static_cast<float>(y);
        if (r.ub(1)) {
            int n = static_cast<int>(r.ub(4)) + 2;
            if (r.ub(1)) {
                x += r.sb(n);
                y += r.sb(n);
            } else if (r.ub(1)) {
                y += r.sb(n);
            } else {
                x += r.sb(n);
            }
        } else {
            int n = static_cast<int>(r.ub(4)) + 2;
            int32_t cx = x + r.sb(n);
            int32_t cy = y + r.sb(n);
            x = cx + r.sb(n);
            y = cy + r.sb(n);
            e.curve = true;
            e.cx = static_cast<float>(cx);
            e.cy = static_cast<float>(cy);
        }
        if (r.overrun())
            break;
        e.x1 = static_cast<float>(x);
        e.y1 = static_cast<float>(y);
        e.fill0 = f0;
        e.fill1 = f1;
        e.line = ln;
        e.runStart = runStart;
        runStart = false;
        if (out.edges.size() < kMaxEdgesPerShape)
            out.edges.push_back(e);
    }
    out.layers.back().endEdge = out.edges.size();
}

std::shared_ptr<Shape> ShapeParser::defineShape(BitReader& r, int shapeVersion)
{
    auto s = std::make_shared<Shape>();
    s->bounds = r.rect();
    if (shapeVersion >= 4) {
        r.rect();  // edge bounds
        uint32_t flags = r.u8();
        s->nonZero = flags & 0x04;
    }
    auto fills = fillStyles(r, shapeVersion);
    auto lines = lineStyles(r, shapeVersion);
    records(r, shapeVersion, *s, std::move(fills), std::move(lines), true);
    return s;
}

std::shared_ptr<Shape> ShapeParser::glyph(BitReader& r)
{
    auto s = std::make_shared<Shape>();
    s->isGlyph = true;
    s->nonZero = true;  // overlapping contours of a glyph fill as one
    FillStyle f;
    f.color = { 0, 0, 0, 255 };
    records(r, 1, *s, { f }, {}, false);
    Rect b = Rect::none();
    for (const ShapeEdge& e : s->edges) {
        b.include(e.x0, e.y0);
        b.include(e.x1, e.y1);
        if (e.curve)
            b.include(e.cx, e.cy);
    }
    s->bounds = s->edges.empty() ? Rect {} : b;
    return s;
}

}  // namespace player
