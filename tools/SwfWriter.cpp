/*
 * Builds Flash movies byte by byte. BitWriter packs bit fields and little-endian values, and the
 * record functions use it for rectangles, matrices, colours and styles. ShapeBuilder collects
 * drawing steps and encodes them later, when the style counts and so the index widths are known.
 * TagList appends finished tags to one growing byte list and counts frames, and SwfWriter adds
 * numbered definitions to that list. Tags are kept in call order, so a character must be defined
 * before it is placed, and finish() puts the header in front and compresses the whole.
 */
#include "tools/SwfWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <lzma.h>
#include <zlib.h>

namespace swfwriter {

// ---- BitWriter -------------------------------------------------------------

void BitWriter::ub(uint32_t value, int bits)
{
    // Bits go out highest first and collect in acc_ until a byte is full, so ub(5, 3) adds 1, 0,
    // 1. A width of 0 writes nothing, and value bits above the width are lost.
    for (int i = bits - 1; i >= 0; --i) {
        acc_ = static_cast<uint8_t>((acc_ << 1) | ((value >> i) & 1u));
        if (++used_ == 8) {
            out_.push_back(acc_);
            acc_ = 0;
            used_ = 0;
        }
    }
}

// Only the low bits of the two's complement form are written: -3 in 3 bits is 101. The width must
// come from signedBits, or the reader restores a wrong sign.
void BitWriter::sb(int32_t value, int bits) { ub(static_cast<uint32_t>(value), bits); }

void BitWriter::align()
{
    // Pads with zero bits up to the next byte: after ub(5, 3) the byte becomes 0xA0. On a byte
    // boundary nothing is written, so repeated calls do no harm.
    if (used_ > 0)
        ub(0, 8 - used_);
}

void BitWriter::u8(uint8_t v)
{
    // Whole bytes start on a byte boundary, so a pending bit field is closed first. The wider
    // writers below rely on this.
    align();
    out_.push_back(v);
}
void BitWriter::u16(uint16_t v)
{
    // Bytes run low to high here, although bits within a field run high to low.
    u8(v & 0xFF);
    u8(v >> 8);
}
void BitWriter::u32(uint32_t v)
{
    u16(v & 0xFFFF);
    u16(v >> 16);
}
void BitWriter::bytes(const Bytes& b)
{
    align();
    out_.insert(out_.end(), b.begin(), b.end());
}
void BitWriter::text(const std::string& s)
{
    align();
    out_.insert(out_.end(), s.begin(), s.end());
    // The zero byte ends the string for the reader, so a zero inside s would cut it short.
    out_.push_back(0);
}
const Bytes& BitWriter::data()
{
    // Pending bits are flushed first, so reading the data also pads it. The result refers to this
    // writer's own storage and must be copied if it is to outlive the writer.
    align();
    return out_;
}

int BitWriter::unsignedBits(uint32_t v)
{
    // Counts the bits up to the highest one set: 0 needs 0, 1 needs 1, 255 needs 8 and 256 needs
    // 9.
    int n = 0;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}

int BitWriter::signedBits(int32_t v)
{
    // One bit is added for the sign. Negative values are inverted first, so 5 needs 4 bits, -8
    // also 4, and both 0 and -1 need 1.
    return unsignedBits(static_cast<uint32_t>(v < 0 ? ~v : v)) + 1;
}

// ---- records ---------------------------------------------------------------

void writeRect(BitWriter& w, const Rect& r)
{
    // All four sides share the width of the widest one. A stage of 8000 x 6000 units needs 14 bits
    // each, which makes 5 + 56 = 61 bits, padded to 8 bytes.
    int n = std::max({ BitWriter::signedBits(r.xmin), BitWriter::signedBits(r.xmax), BitWriter::signedBits(r.ymin),
        BitWriter::signedBits(r.ymax) });
    w.ub(n, 5);
    w.sb(r.xmin, n);
    w.sb(r.xmax, n);
    w.sb(r.ymin, n);
    w.sb(r.ymax, n);
    w.align();
}

// Converts to 16.16 fixed point with rounding: 1.0 becomes 65536 and 0.5 becomes 32768.
static int32_t fixed16(double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); }

void writeMatrix(BitWriter& w, const Matrix& m)
{
    // The scale and rotation groups are left out when they change nothing, each with a single 0
    // bit in its place. The identity matrix therefore shrinks to 7 zero bits, padded to one byte.
    bool hasScale = m.sx != 1 || m.sy != 1;
    w.ub(hasScale, 1);
    if (hasScale) {
        int32_t a = fixed16(m.sx), d = fixed16(m.sy);
        int n = std::max(BitWriter::signedBits(a), BitWriter::signedBits(d));
        w.ub(n, 5);
        w.sb(a, n);
        w.sb(d, n);
    }
    bool hasRotate = m.r0 != 0 || m.r1 != 0;
    w.ub(hasRotate, 1);
    if (hasRotate) {
        int32_t b = fixed16(m.r0), c = fixed16(m.r1);
        int n = std::max(BitWriter::signedBits(b), BitWriter::signedBits(c));
        w.ub(n, 5);
        w.sb(b, n);
        w.sb(c, n);
    }
    // Translation has no presence flag. A width of 0 says there is none, where signedBits(0) would
    // ask for 1 bit.
    int n = (m.tx == 0 && m.ty == 0) ? 0 : std::max(BitWriter::signedBits(m.tx), BitWriter::signedBits(m.ty));
    w.ub(n, 5);
    if (n) {
        w.sb(m.tx, n);
        w.sb(m.ty, n);
    }
    w.align();
}

void writeCxform(BitWriter& w, const ColorTransform& c, bool withAlpha)
{
    // Multipliers are in units of 1/256, so 256 means unchanged. Alpha counts only when the record
    // can hold it.
    bool mult = c.rm != 256 || c.gm != 256 || c.bm != 256 || (withAlpha && c.am != 256);
    bool add = c.ra || c.ga || c.ba || (withAlpha && c.aa);
    // The flag for the added terms comes first, but the multipliers are written first below.
    w.ub(add, 1);
    w.ub(mult, 1);
    int n = 1;
    // One width serves all terms, and values that are not written are counted as well. A
    // multiplier of 256 alone needs 10 bits, so an unchanged transform with alpha is the single
    // byte 0x28.
    for (int16_t v : { c.rm, c.gm, c.bm, c.am, c.ra, c.ga, c.ba, c.aa })
        n = std::max(n, BitWriter::signedBits(v));
    w.ub(n, 4);
    if (mult) {
        w.sb(c.rm, n);
        w.sb(c.gm, n);
        w.sb(c.bm, n);
        if (withAlpha)
            w.sb(c.am, n);
    }
    if (add) {
        w.sb(c.ra, n);
        w.sb(c.ga, n);
        w.sb(c.ba, n);
        if (withAlpha)
            w.sb(c.aa, n);
    }
    w.align();
}

static void writeColor(BitWriter& w, const Rgba& c, bool alpha)
{
    w.u8(c.r);
    w.u8(c.g);
    w.u8(c.b);
    if (alpha)
        w.u8(c.a);
}

static void writeCount(BitWriter& w, size_t count, int shapeVersion)
{
    // The one-byte count reserves 0xFF as the mark for a 16-bit count that follows, so 255 itself
    // already takes the long form: FF FF 00. Shape version 1 has no such form.
    if (count >= 0xFF && shapeVersion >= 2) {
        w.u8(0xFF);
        w.u16(static_cast<uint16_t>(count));
    } else {
        w.u8(static_cast<uint8_t>(count));
    }
}

static void writeFill(BitWriter& w, const FillStyle& f, int shapeVersion)
{
    // Colours carry alpha from shape version 3 on, and earlier versions store three bytes.
    bool alpha = shapeVersion >= 3;
    w.u8(f.type);
    if (f.type == 0x00) {
        writeColor(w, f.color, alpha);
    } else if (f.type == 0x10 || f.type == 0x12 || f.type == 0x13) {
        writeMatrix(w, f.matrix);
        // Spread, interpolation and count fill exactly one byte, so the records start aligned.
        // With 4 bits for the count, a gradient can have at most 15 records.
        w.ub(f.spread, 2);
        w.ub(f.interpolation, 2);
        w.ub(static_cast<uint32_t>(f.gradient.size()), 4);
        for (const auto& g : f.gradient) {
            w.u8(g.ratio);
            writeColor(w, g.color, alpha);
        }
        if (f.type == 0x13)
            w.u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(f.focal * 256))));
    } else {
        // Every other type is taken as a bitmap fill, with the character id ahead of the matrix.
        w.u16(f.bitmapId);
        writeMatrix(w, f.matrix);
    }
}

void writeFillStyles(BitWriter& w, const std::vector<FillStyle>& fills, int shapeVersion)
{
    writeCount(w, fills.size(), shapeVersion);
    for (const auto& f : fills)
        writeFill(w, f, shapeVersion);
}

void writeLineStyles(BitWriter& w, const std::vector<LineStyle>& lines, int shapeVersion)
{
    writeCount(w, lines.size(), shapeVersion);
    for (const auto& l : lines) {
        w.u16(l.width);
        if (shapeVersion >= 4) {
            // The flags from here to the end cap add up to 16 bits, so the fields after them start
            // on a byte boundary.
            w.ub(l.startCap, 2);
            w.ub(l.join, 2);
            w.ub(l.fill.has_value(), 1);
            w.ub(l.noHScale, 1);
            w.ub(l.noVScale, 1);
            w.ub(l.pixelHinting, 1);
            w.ub(0, 5);
            w.ub(l.noClose, 1);
            w.ub(l.endCap, 2);
            // The miter limit is present only for join 2. A line with its own fill stores that in
            // place of the colour, as announced by the flag above.
            if (l.join == 2)
                w.u16(l.miterLimit);
            if (l.fill)
                writeFill(w, *l.fill, shapeVersion);
            else
                writeColor(w, l.color, true);
        } else {
            writeColor(w, l.color, shapeVersion >= 3);
        }
    }
}

FillStyle FillStyle::solid(Rgba c)
{
    FillStyle f;
    f.color = c;
    return f;
}
FillStyle FillStyle::linear(const Matrix& m, std::vector<GradientRecord> g)
{
    FillStyle f;
    f.type = 0x10;
    f.matrix = m;
    f.gradient = std::move(g);
    return f;
}
FillStyle FillStyle::radial(const Matrix& m, std::vector<GradientRecord> g)
{
    // Radial and focal gradients hold the same data as linear ones, so they start from linear()
    // and only change the type.
    FillStyle f = linear(m, std::move(g));
    f.type = 0x12;
    return f;
}
FillStyle FillStyle::focalRadial(const Matrix& m, std::vector<GradientRecord> g, double focal)
{
    FillStyle f = linear(m, std::move(g));
    f.type = 0x13;
    f.focal = focal;
    return f;
}
FillStyle FillStyle::bitmap(uint16_t id, const Matrix& m, bool clipped, bool smoothed)
{
    FillStyle f;
    // The low bits are set for clipped and for not smoothed: a clipped, smoothed bitmap is 0x41
    // and a repeating, unsmoothed one is 0x42.
    f.type = static_cast<uint8_t>(0x40 | (clipped ? 1 : 0) | (smoothed ? 0 : 2));
    f.bitmapId = id;
    f.matrix = m;
    return f;
}

// ---- ShapeBuilder ----------------------------------------------------------

ShapeBuilder& ShapeBuilder::moveTo(int32_t x, int32_t y)
{
    // A move keeps absolute coordinates, since the format measures it from the shape's origin.
    // Edges are stored relative to the pen, so each call must leave penX_ and penY_ at its end
    // point.
    ops_.push_back({ Op::Move, x, y });
    penX_ = x;
    penY_ = y;
    return *this;
}
ShapeBuilder& ShapeBuilder::lineTo(int32_t x, int32_t y)
{
    ops_.push_back({ Op::Line, x - penX_, y - penY_ });
    penX_ = x;
    penY_ = y;
    return *this;
}
ShapeBuilder& ShapeBuilder::curveTo(int32_t cx, int32_t cy, int32_t x, int32_t y)
{
    // The control point is relative to the pen, but the end point is relative to the control
    // point. From (0, 0), curveTo(10, 0, 10, 10) stores 10, 0, 0, 10.
    ops_.push_back({ Op::Curve, cx - penX_, cy - penY_, x - cx, y - cy });
    penX_ = x;
    penY_ = y;
    return *this;
}
ShapeBuilder& ShapeBuilder::fill0(uint32_t index)
{
    // The index counts from 1 in the style list in force, and 0 selects no fill.
    ops_.push_back({ Op::Fill0, static_cast<int32_t>(index) });
    return *this;
}
ShapeBuilder& ShapeBuilder::fill1(uint32_t index)
{
    ops_.push_back({ Op::Fill1, static_cast<int32_t>(index) });
    return *this;
}
ShapeBuilder& ShapeBuilder::line(uint32_t index)
{
    ops_.push_back({ Op::LineStyleSel, static_cast<int32_t>(index) });
    return *this;
}
ShapeBuilder& ShapeBuilder::newStyles(std::vector<FillStyle> fills, std::vector<LineStyle> lines)
{
    Op op { Op::NewStyles };
    // The lists travel inside the step, and indices chosen for later edges count within them.
    op.fills = std::move(fills);
    op.lines = std::move(lines);
    ops_.push_back(std::move(op));
    return *this;
}
ShapeBuilder& ShapeBuilder::rect(const Rect& r, uint32_t fill, uint32_t lineIndex)
{
    // The edges run right, down, left and up, so with y pointing down the inside lies to their
    // right, the side that fill1 colours. The fourth line is needed because the format does not
    // close outlines by itself.
    moveTo(r.xmin, r.ymin);
    fill1(fill);
    line(lineIndex);
    lineTo(r.xmax, r.ymin);
    lineTo(r.xmax, r.ymax);
    lineTo(r.xmin, r.ymax);
    lineTo(r.xmin, r.ymin);
    return *this;
}

Bytes ShapeBuilder::encode(int shapeVersion, const std::vector<FillStyle>& fills,
    const std::vector<LineStyle>& lines, bool withStyles) const
{
    BitWriter w;
    int fillBits = 0, lineBits = 0;
    if (withStyles) {
        writeFillStyles(w, fills, shapeVersion);
        writeLineStyles(w, lines, shapeVersion);
        // An index from 0 to the list size must fit: 1 fill needs 1 bit, 2 or 3 need 2, and 4 need
        // 3.
        fillBits = BitWriter::unsignedBits(static_cast<uint32_t>(fills.size()));
        lineBits = BitWriter::unsignedBits(static_cast<uint32_t>(lines.size()));
    } else {
        // Without style lists only fill indices 0 and 1 can be written. Line indices take no bits
        // at all, so a line selection leaves nothing but its flag.
        fillBits = 1;
        lineBits = 0;
    }
    w.ub(fillBits, 4);
    w.ub(lineBits, 4);

    // Consecutive style changes and a move merge into one style-change record.
    size_t i = 0;
    while (i < ops_.size()) {
        const Op& op = ops_[i];
        if (op.kind == Op::Line) {
            // The width is stored less 2 in 4 bits, so it is at least 2, and an edge delta can
            // have at most 17 bits.
            int n = std::max({ 2, BitWriter::signedBits(op.a), BitWriter::signedBits(op.b) });
            w.ub(1, 1);
            w.ub(1, 1);
            w.ub(n - 2, 4);
            if (op.a != 0 && op.b != 0) {
                w.ub(1, 1);
                w.sb(op.a, n);
                w.sb(op.b, n);
            } else {
                // Lines along an axis store one delta, after a bit that is 1 for vertical. A line
                // of (400, 0) writes 0, 0 and then 400 in 10 bits.
                w.ub(0, 1);
                w.ub(op.a == 0, 1);
                w.sb(op.a == 0 ? op.b : op.a, n);
            }
            ++i;
            continue;
        }
        if (op.kind == Op::Curve) {
            // All four deltas are written in the width of the largest. The second bit of the
            // record tells a curve, 0, from a straight line, 1.
            int n = std::max({ 2, BitWriter::signedBits(op.a), BitWriter::signedBits(op.b), BitWriter::signedBits(op.c),
                BitWriter::signedBits(op.d) });
            w.ub(1, 1);
            w.ub(0, 1);
            w.ub(n - 2, 4);
            w.sb(op.a, n);
            w.sb(op.b, n);
            w.sb(op.c, n);
            w.sb(op.d, n);
            ++i;
            continue;
        }
        // Each step before the next edge fills one of these, and a later step of the same kind
        // replaces the earlier. At least one is set, so the record cannot look like the six zero
        // bits that end a shape.
        std::optional<int32_t> f0, f1, ln;
        std::optional<std::pair<int32_t, int32_t>> move;
        const Op* styles = nullptr;
        while (i < ops_.size() && ops_[i].kind != Op::Line && ops_[i].kind != Op::Curve) {
            const Op& s = ops_[i];
            if (s.kind == Op::Move) move = std::make_pair(s.a, s.b);
            if (s.kind == Op::Fill0) f0 = s.a;
            if (s.kind == Op::Fill1) f1 = s.a;
            if (s.kind == Op::LineStyleSel) ln = s.a;
            if (s.kind == Op::NewStyles) {
                // The break leaves i on the second list, so the outer loop starts a new record
                // with it.
                if (styles) break;  // two layers in a row: write the first on its own
                styles = &s;
            }
            ++i;
        }
        w.ub(0, 1);
        w.ub(styles != nullptr, 1);
        w.ub(ln.has_value(), 1);
        w.ub(f1.has_value(), 1);
        w.ub(f0.has_value(), 1);
        w.ub(move.has_value(), 1);
        if (move) {
            int n = std::max(BitWriter::signedBits(move->first), BitWriter::signedBits(move->second));
            w.ub(n, 5);
            w.sb(move->first, n);
            w.sb(move->second, n);
        }
        // Indices refer to the arrays in force before this record's new styles
        // only in theory; writers put new styles first, so encode with the new widths.
        if (f0) w.ub(*f0, fillBits);
        if (f1) w.ub(*f1, fillBits);
        if (ln) w.ub(*ln, lineBits);
        if (styles) {
            // The lists start on a byte boundary. The widths that follow them apply to the records
            // after this one.
            w.align();
            writeFillStyles(w, styles->fills, shapeVersion);
            writeLineStyles(w, styles->lines, shapeVersion);
            fillBits = BitWriter::unsignedBits(static_cast<uint32_t>(styles->fills.size()));
            lineBits = BitWriter::unsignedBits(static_cast<uint32_t>(styles->lines.size()));
            w.ub(fillBits, 4);
            w.ub(lineBits, 4);
        }
    }
    w.ub(0, 6);  // end of shape
    return w.data();
}

// ---- TagList ---------------------------------------------------------------

void TagList::tag(uint16_t code, const Bytes& body, bool forceLong)
{
    // A short header packs the code and the length into 16 bits: code 9 with 3 bytes is 0x0243,
    // written 43 02. Length 0x3F marks the long form with a 32-bit length, so only bodies up to 62
    // bytes can be short.
    if (body.size() < 0x3F && !forceLong) {
        uint16_t h = static_cast<uint16_t>((code << 6) | body.size());
        out_.push_back(h & 0xFF);
        out_.push_back(h >> 8);
    } else {
        uint16_t h = static_cast<uint16_t>((code << 6) | 0x3F);
        out_.push_back(h & 0xFF);
        out_.push_back(h >> 8);
        uint32_t n = static_cast<uint32_t>(body.size());
        for (int i = 0; i < 4; ++i)
            out_.push_back((n >> (8 * i)) & 0xFF);
    }
    out_.insert(out_.end(), body.begin(), body.end());
}

void TagList::showFrame()
{
    tag(1, {});
    // This count goes into the movie or sprite header. A frame tag added through tag() directly
    // would not be counted.
    ++frames_;
}
void TagList::end() { tag(0, {}); }

void TagList::setBackground(Rgba c) { tag(9, { c.r, c.g, c.b }); }

void TagList::frameLabel(const std::string& name, bool anchor)
{
    BitWriter w;
    w.text(name);
    // The extra byte after the name is written only for anchors.
    if (anchor)
        w.u8(1);
    tag(43, w.data());
}

void TagList::doAction(const Bytes& actions)
{
    Bytes b = actions;
    // An action list ends with a zero byte, which is added when the last byte is not zero. An
    // empty list becomes that single byte.
    if (b.empty() || b.back() != 0)
        b.push_back(0);
    tag(12, b);
}

void TagList::placeObject2(const Place& p)
{
    BitWriter w;
    // These eight flags fill one byte, highest bit first. After the depth, the optional fields
    // follow in the reverse order of their flags, so a new field must be added in both places.
    w.ub(0, 1);  // no clip actions
    w.ub(p.clipDepth.has_value(), 1);
    w.ub(p.name.has_value(), 1);
    w.ub(p.ratio.has_value(), 1);
    w.ub(p.cxform.has_value(), 1);
    w.ub(p.matrix.has_value(), 1);
    w.ub(p.character.has_value(), 1);
    w.ub(p.move, 1);
    w.u16(p.depth);
    if (p.character) w.u16(*p.character);
    if (p.matrix) writeMatrix(w, *p.matrix);
    if (p.cxform) writeCxform(w, *p.cxform, true);
    if (p.ratio) w.u16(*p.ratio);
    if (p.name) w.text(*p.name);
    if (p.clipDepth) w.u16(*p.clipDepth);
    tag(26, w.data());
}

void TagList::placeObject(uint16_t character, uint16_t depth, const Matrix& m)
{
    // This older form has no flags: character, depth and matrix are all required.
    BitWriter w;
    w.u16(character);
    w.u16(depth);
    writeMatrix(w, m);
    tag(4, w.data());
}

void TagList::removeObject2(uint16_t depth)
{
    BitWriter w;
    // The depth alone is enough here, where the older tag below also names the character.
    w.u16(depth);
    tag(28, w.data());
}

void TagList::removeObject(uint16_t character, uint16_t depth)
{
    BitWriter w;
    w.u16(character);
    w.u16(depth);
    tag(5, w.data());
}

// ---- SwfWriter -------------------------------------------------------------

SwfWriter::SwfWriter(uint8_t version, Rect stage, double frameRate)
    : version_(version)
    , stage_(stage)
    , frameRate_(frameRate)
{
}

uint16_t SwfWriter::defineShape(int shapeVersion, const Rect& bounds, const std::vector<FillStyle>& fills,
    const std::vector<LineStyle>& lines, const ShapeBuilder& shape, bool nonZeroWinding)
{
    static const uint16_t codes[] = { 2, 22, 32, 83 };
    uint16_t id = nextId();
    BitWriter w;
    w.u16(id);
    writeRect(w, bounds);
    if (shapeVersion >= 4) {
        // The same rectangle is used for the bounds with and without strokes. The next four fields
        // together make one byte.
        writeRect(w, bounds);  // edge bounds
        w.ub(0, 5);
        w.ub(nonZeroWinding, 1);
        w.ub(0, 1);
        w.ub(1, 1);
    }
    w.bytes(shape.encode(shapeVersion, fills, lines));
    // Versions outside 1 to 4 are clamped when the code is picked, so 0 gives 2 and 7 gives 83.
    tag(codes[std::clamp(shapeVersion, 1, 4) - 1], w.data());
    return id;
}

uint16_t SwfWriter::defineBitsLossless2(int width, int height, const std::vector<Rgba>& pixels)
{
    uint16_t id = nextId();
    Bytes argb;
    argb.reserve(pixels.size() * 4);
    for (const auto& p : pixels) {
        // Lossless 2 stores premultiplied ARGB.
        argb.push_back(p.a);
        // The division rounds down: 200 at alpha 128 is stored as 100.
        argb.push_back(static_cast<uint8_t>(p.r * p.a / 255));
        argb.push_back(static_cast<uint8_t>(p.g * p.a / 255));
        argb.push_back(static_cast<uint8_t>(p.b * p.a / 255));
    }
    // compressBound gives the largest size zlib can need. compress() then lowers size to the bytes
    // used, and the buffer is cut to that.
    uLongf size = compressBound(static_cast<uLong>(argb.size()));
    Bytes z(size);
    compress(z.data(), &size, argb.data(), static_cast<uLong>(argb.size()));
    z.resize(size);
    BitWriter w;
    w.u16(id);
    w.u8(5);
    w.u16(static_cast<uint16_t>(width));
    w.u16(static_cast<uint16_t>(height));
    w.bytes(z);
    tag(36, w.data(), true);
    return id;
}

uint16_t SwfWriter::defineTag(uint16_t code, const Bytes& bodyAfterId)
{
    // Takes the next id and puts it ahead of the caller's body, so the body must not contain one.
    // The long header is used even for short bodies.
    uint16_t id = nextId();
    BitWriter w;
    w.u16(id);
    w.bytes(bodyAfterId);
    tag(code, w.data(), true);
    return id;
}

uint16_t SwfWriter::defineButton2(const std::vector<ButtonRecord>& records, const std::vector<ButtonActions>& actions,
    bool menu)
{
    // The records get a writer of their own because their total length is needed for the offset
    // that stands before them.
    BitWriter recs;
    for (const ButtonRecord& r : records) {
        recs.u8(r.states);
        recs.u16(r.character);
        recs.u16(r.depth);
        writeMatrix(recs, r.matrix);
        writeCxform(recs, {}, true);
        recs.align();
    }
    recs.u8(0);
    BitWriter b;
    b.u8(menu ? 1 : 0);
    // The offset counts from its own field to the first action block, hence the 2 for the field
    // itself. It is 0 when there are no actions.
    b.u16(actions.empty() ? 0 : static_cast<uint16_t>(2 + recs.data().size()));
    b.bytes(recs.data());
    for (size_t i = 0; i < actions.size(); ++i) {
        Bytes code = actions[i].actions;
        if (code.empty() || code.back() != 0)
            code.push_back(0);
        const bool last = i + 1 == actions.size();
        // Each block gives the distance to the next, with 2 bytes for this field and 2 for the
        // conditions: 5 bytes of code give 9. Zero marks the last block.
        b.u16(last ? 0 : static_cast<uint16_t>(4 + code.size()));
        b.u8(static_cast<uint8_t>(actions[i].conditions & 0xFF));
        b.u8(static_cast<uint8_t>(actions[i].conditions >> 8));
        b.bytes(code);
    }
    return defineTag(34, b.data());
}

uint16_t SwfWriter::defineSprite(const TagList& body)
{
    uint16_t id = nextId();
    BitWriter w;
    w.u16(id);
    w.u16(body.frames());
    // The sprite's tags are copied so that an end tag, two zero bytes, can be added to the copy
    // when the last two bytes are not both zero. The caller's list stays as it was.
    Bytes b = body.bytes();
    if (b.size() < 2 || b[b.size() - 1] != 0 || b[b.size() - 2] != 0)
        b.insert(b.end(), { 0, 0 });
    w.bytes(b);
    tag(39, w.data(), true);
    return id;
}

Bytes SwfWriter::finish(Compression c, std::optional<uint16_t> frameCount) const
{
    BitWriter body;
    writeRect(body, stage_);
    // The frame rate is 8.8 fixed point: 12 becomes 3072 and is written as 00 0C.
    uint16_t rate = static_cast<uint16_t>(std::lround(frameRate_ * 256));
    body.u16(rate);
    // A given frameCount replaces the counted frames in the header, whatever the tags contain.
    body.u16(frameCount.value_or(frames()));
    Bytes tags = bytes();
    if (tags.size() < 2 || tags[tags.size() - 1] != 0 || tags[tags.size() - 2] != 0)
        tags.insert(tags.end(), { 0, 0 });
    body.bytes(tags);
    const Bytes& rest = body.data();

    // The header states the length before compression, including its own first 8 bytes. Those 8
    // bytes are never compressed themselves.
    uint32_t total = static_cast<uint32_t>(8 + rest.size());
    Bytes out;
    const char* sig = c == Compression::None ? "FWS" : c == Compression::Zlib ? "CWS" : "ZWS";
    for (int i = 0; i < 3; ++i)
        out.push_back(static_cast<uint8_t>(sig[i]));
    out.push_back(version_);
    for (int i = 0; i < 4; ++i)
        out.push_back((total >> (8 * i)) & 0xFF);
    if (c == Compression::None) {
        out.insert(out.end(), rest.begin(), rest.end());
    } else if (c == Compression::Zlib) {
        uLongf size = compressBound(static_cast<uLong>(rest.size()));
        Bytes z(size);
        compress2(z.data(), &size, rest.data(), static_cast<uLong>(rest.size()), 9);
        // compress2 has lowered size to the real length, so the unused end of the buffer is left
        // out.
        out.insert(out.end(), z.begin(), z.begin() + size);
    } else {
        // LZMA "alone" stream: 5 property bytes, 8 size bytes, data. SWF keeps
        // the properties, drops the size, and stores the data length before them.
        lzma_options_lzma opt;
        lzma_lzma_preset(&opt, 6);
        lzma_stream s = LZMA_STREAM_INIT;
        // Room for half as much again plus 1024 bytes covers data that does not shrink, and keeps
        // the buffer longer than the 13-byte stream header even for tiny movies.
        Bytes z(rest.size() + rest.size() / 2 + 1024);
        size_t produced = 0;
        if (lzma_alone_encoder(&s, &opt) == LZMA_OK) {
            s.next_in = rest.data();
            s.avail_in = rest.size();
            s.next_out = z.data();
            s.avail_out = z.size();
            if (lzma_code(&s, LZMA_FINISH) == LZMA_STREAM_END)
                produced = z.size() - s.avail_out;
        }
        if (produced < 13)
            produced = 13;  // an encoder failure leaves an empty body
        lzma_end(&s);
        // The stored length covers the data alone, without the 13 bytes of properties and size.
        uint32_t dataLen = static_cast<uint32_t>(produced - 13);
        for (int i = 0; i < 4; ++i)
            out.push_back((dataLen >> (8 * i)) & 0xFF);
        out.insert(out.end(), z.begin(), z.begin() + 5);
        out.insert(out.end(), z.begin() + 13, z.begin() + produced);
    }
    return out;
}

bool writeFile(const std::string& path, const Bytes& data)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // fclose comes first so that the file is closed even after a short write, and a failed final
    // flush counts as a failure too.
    return std::fclose(f) == 0 && ok;
}

}  // namespace swfwriter

namespace swfwriter {

Bytes encodeSoundInfo(const SoundInfo& info)
{
    BitWriter w;
    // The four lowest flags announce optional fields, which follow in order from the lowest bit
    // up. The stop and no-multiple flags have no data. An in point with loops, for example, gives
    // 0x05, then 4 bytes and 2 bytes.
    uint8_t f = 0;
    if (info.stop)
        f |= 0x20;
    if (info.noMultiple)
        f |= 0x10;
    if (!info.envelope.empty())
        f |= 0x08;
    if (info.loops)
        f |= 0x04;
    if (info.outPoint)
        f |= 0x02;
    if (info.inPoint)
        f |= 0x01;
    w.u8(f);
    if (info.inPoint)
        w.u32(*info.inPoint);
    if (info.outPoint)
        w.u32(*info.outPoint);
    if (info.loops)
        w.u16(*info.loops);
    if (!info.envelope.empty()) {
        // The envelope's point count has a single byte, so it can hold at most 255.
        w.u8(static_cast<uint8_t>(info.envelope.size()));
        for (const auto& p : info.envelope) {
            w.u32(p.pos44);
            w.u16(p.left);
            w.u16(p.right);
        }
    }
    return w.data();
}

namespace {
uint8_t soundFormatByte(uint8_t codec, uint8_t rateCode, bool is16Bit, bool stereo)
{
    // Codec in the top four bits, then two for the rate, one for 16-bit samples and one for
    // stereo: codec 2 at rate code 3, 16-bit stereo, is 0x2F.
    return static_cast<uint8_t>((codec << 4) | ((rateCode & 3) << 2) | (is16Bit ? 2 : 0) | (stereo ? 1 : 0));
}
}  // namespace

void TagList::startSound(uint16_t soundId, const SoundInfo& info)
{
    BitWriter w;
    w.u16(soundId);
    w.bytes(encodeSoundInfo(info));
    tag(15, w.data());
}

void TagList::soundStreamHead(uint8_t codec, uint8_t rateCode, bool is16Bit, bool stereo, uint16_t samplesPerBlock,
    int16_t latencySeek, bool version2)
{
    BitWriter w;
    // The playback byte names codec 0 and otherwise repeats the stream's settings. The real codec
    // is in the second byte.
    w.u8(soundFormatByte(0, rateCode, is16Bit, stereo));  // suggested playback format
    w.u8(soundFormatByte(codec, rateCode, is16Bit, stereo));
    w.u16(samplesPerBlock);
    // Only codec 2 has the latency field, so for other codecs the argument is ignored.
    if (codec == 2)
        w.u16(static_cast<uint16_t>(latencySeek));
    tag(version2 ? 45 : 18, w.data());
}

void TagList::soundStreamBlock(const Bytes& body) { tag(19, body, true); }

void TagList::videoFrame(uint16_t streamId, uint16_t frameNumber, const Bytes& data)
{
    BitWriter w;
    // streamId is the number returned by defineVideoStream, which must come earlier in the movie.
    w.u16(streamId);
    w.u16(frameNumber);
    w.bytes(data);
    tag(61, w.data(), true);
}

uint16_t SwfWriter::defineSound(uint8_t codec, uint8_t rateCode, bool is16Bit, bool stereo, uint32_t sampleCount,
    const Bytes& data)
{
    uint16_t id = nextId();
    BitWriter w;
    w.u16(id);
    w.u8(soundFormatByte(codec, rateCode, is16Bit, stereo));
    // The sample count is written as given and is not checked against the data.
    w.u32(sampleCount);
    w.bytes(data);
    tag(14, w.data(), true);
    return id;
}

uint16_t SwfWriter::defineVideoStream(uint16_t frames, uint16_t width, uint16_t height, uint8_t deblocking,
    bool smoothing, uint8_t codec)
{
    uint16_t id = nextId();
    BitWriter w;
    w.u16(id);
    w.u16(frames);
    w.u16(width);
    w.u16(height);
    // Deblocking sits in the three bits above the smoothing flag: 2 with smoothing gives 5.
    w.u8(static_cast<uint8_t>(((deblocking & 7) << 1) | (smoothing ? 1 : 0)));
    w.u8(codec);
    tag(60, w.data());
    return id;
}

void SwfWriter::defineButtonSound(uint16_t buttonId, const uint16_t soundIds[4], const SoundInfo infos[4])
{
    BitWriter w;
    w.u16(buttonId);
    // Both arrays must have four entries, in the order the format fixes for the button's state
    // changes. An id of 0 means no sound, and its settings are then left out altogether.
    for (int i = 0; i < 4; ++i) {
        w.u16(soundIds[i]);
        if (soundIds[i])
            w.bytes(encodeSoundInfo(infos[i]));
    }
    tag(17, w.data());
}

}  // namespace swfwriter
