// The SWF 8 display extras of the writer: PlaceObject3, filter records,
// DefineScalingGrid, DefineEditText and glyph-less fonts.

#include "tools/SwfWriter.h"

#include <cmath>
#include <cstring>

namespace swfwriter {

namespace {

// Rounds to the nearest 1/65536 and writes the two's-complement bits, so -1.5 becomes 0xFFFE8000.
// Going through int32_t first keeps negative values well defined. The value must lie within about
// -32768 to 32768.
void fixed16(BitWriter& w, double v) { w.u32(static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 65536.0)))); }

// The same scheme with eight fraction bits: a strength of 1 is written as 0x0100. Values must be
// at least -128 and below 128 to fit.
void fixed8(BitWriter& w, double v) { w.u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 256.0)))); }

// Copies the bit pattern instead of converting the number: 1.0f goes out as 0x3F800000, where a
// cast would give 1.
void float32(BitWriter& w, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    w.u32(bits);
}

void rgba(BitWriter& w, Rgba c)
{
    w.u8(c.r);
    w.u8(c.g);
    w.u8(c.b);
    w.u8(c.a);
}

}  // namespace

// The count takes one byte, so a list can hold at most 255 filters. Records carry no length: a
// reader finds the next one only by knowing the exact size of each kind.
Bytes encodeFilterList(const std::vector<Filter>& filters)
{
    BitWriter w;
    w.u8(static_cast<uint8_t>(filters.size()));
    for (const Filter& f : filters) {
        w.u8(f.kind);
        switch (f.kind) {
        case Filter::DropShadow:
        case Filter::Glow:
            rgba(w, f.color);
            fixed16(w, f.blurX);
            fixed16(w, f.blurY);
            if (f.kind == Filter::DropShadow) {
                fixed16(w, f.angle);
                fixed16(w, f.distance);
            }
            fixed8(w, f.strength);
            // Three flags and a five-bit pass count share one byte, so passes must be 0 to 31. The
            // defaults give 00100001, or 0x21.
            w.ub(f.inner, 1);
            w.ub(f.knockout, 1);
            w.ub(f.compositeSource, 1);
            w.ub(static_cast<uint32_t>(f.passes), 5);
            break;
        case Filter::Blur:
            fixed16(w, f.blurX);
            fixed16(w, f.blurY);
            // Here the passes sit in the high five bits, so one pass is 0x08.
            w.ub(static_cast<uint32_t>(f.passes), 5);
            w.ub(0, 3);
            break;
        case Filter::Bevel:
        case Filter::GradientGlow:
        case Filter::GradientBevel:
            if (f.kind == Filter::Bevel) {
                // Files store the highlight colour first.
                rgba(w, f.highlight);
                rgba(w, f.color);
            } else {
                w.u8(static_cast<uint8_t>(f.gradient.size()));
                for (const GradientRecord& g : f.gradient)
                    rgba(w, g.color);
                // Ratios follow as a separate run after all the colours; the two are not
                // interleaved.
                for (const GradientRecord& g : f.gradient)
                    w.u8(g.ratio);
            }
            fixed16(w, f.blurX);
            fixed16(w, f.blurY);
            fixed16(w, f.angle);
            fixed16(w, f.distance);
            fixed8(w, f.strength);
            w.ub(f.inner, 1);
            w.ub(f.knockout, 1);
            w.ub(f.compositeSource, 1);
            w.ub(f.onTop, 1);
            // The onTop flag takes a bit from the pass count, which leaves a range of 0 to 15.
            w.ub(static_cast<uint32_t>(f.passes), 4);
            break;
        case Filter::Convolution:
            w.u8(f.matrixX);
            w.u8(f.matrixY);
            float32(w, f.divisor);
            float32(w, f.bias);
            // No count is written for these values. A reader expects matrixX times matrixY of
            // them, so a 3 by 3 matrix needs exactly nine.
            for (float v : f.matrix)
                float32(w, v);
            rgba(w, f.defaultColor);
            w.ub(0, 6);
            w.ub(f.clamp, 1);
            w.ub(f.preserveAlpha, 1);
            break;
        case Filter::ColorMatrix:
            // Always writes 20 values: a short vector is padded with zeros and extra entries are
            // ignored.
            for (size_t i = 0; i < 20; ++i)
                float32(w, i < f.colorMatrix.size() ? f.colorMatrix[i] : 0.f);
            break;
        }
        // Each kind above already fills whole bytes; a new kind that ends in mid-byte would rely
        // on this.
        w.align();
    }
    return w.data();
}

// Two flag bytes announce which optional fields follow, and each later test must match its flag or
// a reader loses its place. A character, matrix and blend mode alone give 0x06, 0x02.
void placeObject3(TagList& tags, const Place3& p3)
{
    const TagList::Place& p = p3.place;
    BitWriter w;
    w.ub(0, 1);  // no clip actions
    w.ub(p.clipDepth.has_value(), 1);
    w.ub(p.name.has_value(), 1);
    w.ub(p.ratio.has_value(), 1);
    w.ub(p.cxform.has_value(), 1);
    w.ub(p.matrix.has_value(), 1);
    w.ub(p.character.has_value(), 1);
    w.ub(p.move, 1);
    w.ub(0, 1);  // reserved
    w.ub(p3.opaqueBackground.has_value(), 1);
    w.ub(0, 1);  // no visibility
    w.ub(0, 1);  // no image
    w.ub(0, 1);  // no class name
    w.ub(p3.cacheAsBitmap.has_value(), 1);
    w.ub(p3.blendMode.has_value(), 1);
    w.ub(p3.filters.has_value(), 1);
    w.u16(p.depth);
    if (p.character)
        w.u16(*p.character);
    if (p.matrix)
        writeMatrix(w, *p.matrix);
    if (p.cxform)
        writeCxform(w, *p.cxform, true);
    if (p.ratio)
        w.u16(*p.ratio);
    if (p.name)
        w.text(*p.name);
    if (p.clipDepth)
        w.u16(*p.clipDepth);
    // Copied as given, with no length, so a reader must parse the list to find the blend mode
    // after it.
    if (p3.filters)
        w.bytes(*p3.filters);
    if (p3.blendMode)
        w.u8(*p3.blendMode);
    // The flag only says that this byte is present; an explicit false still sets it and writes 0.
    if (p3.cacheAsBitmap)
        w.u8(*p3.cacheAsBitmap ? 1 : 0);
    if (p3.opaqueBackground) {
        w.u8(p3.opaqueBackground->r);
        w.u8(p3.opaqueBackground->g);
        w.u8(p3.opaqueBackground->b);
        w.u8(p3.opaqueBackground->a);
    }
    tags.tag(70, w.data());
}

// Refers to an existing character, so no new id is drawn.
void defineScalingGrid(TagList& tags, uint16_t characterId, const Rect& grid)
{
    BitWriter w;
    w.u16(characterId);
    writeRect(w, grid);
    tags.tag(78, w.data());
}

// The body includes its own id and goes out through tag(); defineTag() would add a second one.
uint16_t defineEditText(SwfWriter& swf, const EditText& e)
{
    const uint16_t id = swf.nextId();
    BitWriter w;
    w.u16(id);
    writeRect(w, e.bounds);
    // One flag covers alignment, margins, indent and leading, so without align the other four are
    // dropped.
    const bool hasLayout = e.align.has_value();
    w.ub(e.initialText.has_value(), 1);
    w.ub(e.wordWrap, 1);
    w.ub(e.multiline, 1);
    w.ub(e.password, 1);
    w.ub(e.readOnly, 1);
    w.ub(e.color.has_value(), 1);
    w.ub(e.maxLength.has_value(), 1);
    w.ub(e.fontId.has_value(), 1);
    w.ub(0, 1);  // no font class
    w.ub(e.autoSize, 1);
    w.ub(hasLayout, 1);
    w.ub(e.noSelect, 1);
    w.ub(e.border, 1);
    w.ub(e.wasStatic, 1);
    w.ub(e.html, 1);
    w.ub(e.useOutlines, 1);
    if (e.fontId) {
        w.u16(*e.fontId);
        w.u16(e.fontHeight);
    }
    if (e.color)
        rgba(w, *e.color);
    if (e.maxLength)
        w.u16(*e.maxLength);
    if (hasLayout) {
        w.u8(*e.align);
        w.u16(e.leftMargin);
        w.u16(e.rightMargin);
        w.u16(e.indent);
        w.u16(static_cast<uint16_t>(e.leading));
    }
    // Has no flag, so an empty name still writes its terminating NUL.
    w.text(e.variableName);
    if (e.initialText)
        w.text(*e.initialText);
    swf.tag(37, w.data());
    return id;
}

uint16_t defineDeviceFont(SwfWriter& swf, const std::string& name, bool bold, bool italic)
{
    const uint16_t id = swf.nextId();
    BitWriter w;
    w.u16(id);
    w.ub(0, 1);  // no layout
    w.ub(0, 1);  // not Shift-JIS
    w.ub(0, 1);  // not small text
    w.ub(0, 1);  // not ANSI
    w.ub(0, 1);  // narrow offsets
    w.ub(1, 1);  // wide codes
    w.ub(italic, 1);
    w.ub(bold, 1);
    w.u8(1);  // language: Latin
    // The name is length-prefixed, without a NUL, and limited to 255 bytes.
    w.u8(static_cast<uint8_t>(name.size()));
    for (char c : name)
        w.u8(static_cast<uint8_t>(c));
    // With zero glyphs the body ends here, without offset, shape or code tables.
    w.u16(0);  // no glyphs
    swf.tag(75, w.data());
    return id;
}

}  // namespace swfwriter
