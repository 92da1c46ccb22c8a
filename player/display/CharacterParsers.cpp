#include "player/display/CharacterParsers.h"

#include "player/swf/BitReader.h"
#include "player/display/BitmapCharacter.h"
#include "player/display/ButtonCharacter.h"
#include "player/display/EditTextCharacter.h"
#include "player/display/FontCharacter.h"
#include "player/display/MorphCharacter.h"
#include "player/swf/ShapeParser.h"
#include "player/display/SoundCharacter.h"
#include "player/display/VideoCharacter.h"

#include <algorithm>
#include <functional>

namespace player {

namespace {

std::shared_ptr<Character> bitmapTag(uint16_t code, const uint8_t* body, size_t length, MovieDef& def,
    const std::vector<uint8_t>& jpegTables)
{
    if (length < 2)
        return nullptr;
    auto b = std::make_shared<BitmapCharacter>();
    b->id = static_cast<uint16_t>(body[0] | (body[1] << 8));
    b->tagCode = code;
    b->data.assign(body + 2, body + length);
    if (code == tag::DefineBits)
        b->jpegTables = std::make_shared<const std::vector<uint8_t>>(jpegTables);
    b->budget = &def.budget();
    return b;
}

FillStyle morphFill(BitReader& r, FillStyle& end)
{
    FillStyle f;
    uint8_t type = r.u8();
    end = FillStyle {};
    switch (type) {
    case 0x00:
        f.kind = end.kind = FillStyle::Solid;
        f.color = r.rgba();
        end.color = r.rgba();
        break;
    case 0x10:
    case 0x12:
    case 0x13: {
        f.kind = end.kind = type == 0x10 ? FillStyle::Linear : type == 0x12 ? FillStyle::Radial : FillStyle::Focal;
        f.matrix = r.matrix();
        end.matrix = r.matrix();
        r.align();
        uint8_t spread = static_cast<uint8_t>(r.ub(2));
        bool lin = r.ub(2) == 1;
        int n = static_cast<int>(r.ub(4));
        f.gradient.spread = end.gradient.spread = spread == 3 ? uint8_t(Gradient::Pad) : spread;
        f.gradient.linearRgb = end.gradient.linearRgb = lin;
        for (int i = 0; i < n && !r.overrun(); ++i) {
            GradientStop a, b;
            a.ratio = r.u8();
            a.color = r.rgba();
            b.ratio = r.u8();
            b.color = r.rgba();
            f.gradient.stops.push_back(a);
            end.gradient.stops.push_back(b);
        }
        if (type == 0x13) {
            f.gradient.focal = std::clamp(r.fixed8(), -1.0, 1.0);
            end.gradient.focal = std::clamp(r.fixed8(), -1.0, 1.0);
        }
        break;
    }
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
        f.kind = end.kind = FillStyle::Bitmap;
        f.bitmapId = end.bitmapId = r.u16();
        f.matrix = r.matrix();
        end.matrix = r.matrix();
        f.repeat = end.repeat = !(type & 1);
        f.smoothed = end.smoothed = !(type & 2);
        break;
    default:
        f.color = end.color = { 0, 0, 0, 0 };
        break;
    }
    return f;
}

std::shared_ptr<Character> morphTag(uint16_t code, BitReader& r)
{
    auto m = std::make_shared<MorphCharacter>();
    const bool v2 = code == tag::DefineMorphShape2;
    m->id = r.u16();
    m->startBounds = r.rect();
    m->endBounds = r.rect();
    if (v2) {
        r.rect();
        r.rect();
        r.u8();
    }
    uint32_t offset = r.u32();
    size_t endEdgesAt = r.pos() + offset;
    size_t nf = r.u8();
    if (nf == 0xFF)
        nf = r.u16();
    for (size_t i = 0; i < nf && !r.overrun(); ++i) {
        FillStyle e;
        m->startFills.push_back(morphFill(r, e));
        m->endFills.push_back(e);
    }
    size_t nl = r.u8();
    if (nl == 0xFF)
        nl = r.u16();
    for (size_t i = 0; i < nl && !r.overrun(); ++i) {
        LineStyle a, b;
        a.width = r.u16();
        b.width = r.u16();
        if (v2) {
            a.startCap = static_cast<uint8_t>(r.ub(2));
            a.join = static_cast<uint8_t>(r.ub(2));
            a.hasFill = r.ub(1);
            a.noHScale = r.ub(1);
            a.noVScale = r.ub(1);
            a.pixelHinting = r.ub(1);
            r.ub(5);
            a.noClose = r.ub(1);
            a.endCap = static_cast<uint8_t>(r.ub(2));
            if (a.join == LineStyle::MiterJoin)
                a.miterLimit = r.fixed8();
            if (a.hasFill) {
                FillStyle ef;
                a.fill = morphFill(r, ef);
                b.fill = ef;
                if (a.fill.kind == FillStyle::Solid) {
                    a.hasFill = false;
                    a.color = a.fill.color;
                    b.color = ef.color;
                }
            } else {
                a.color = r.rgba();
                b.color = r.rgba();
            }
            LineStyle keepWidth = b;
            b = a;
            b.width = keepWidth.width;
            b.color = keepWidth.color;
            b.fill = keepWidth.fill;
        } else {
            a.color = r.rgba();
            b.color = r.rgba();
        }
        m->startLines.push_back(a);
        m->endLines.push_back(b);
    }
    ShapeParser::records(r, 3, m->start, m->startFills, m->startLines, true);
    // Morph shapes have one style layer; later style arrays are not allowed.
    if (m->start.layers.size() > 1) {
        m->start.edges.resize(m->start.layers[0].endEdge);
        m->start.layers.resize(1);
    }
    if (endEdgesAt <= r.size()) {
        BitReader er(r.data() + endEdgesAt, r.size() - endEdgesAt);
        ShapeParser::records(er, 3, m->end, {}, {}, false);
    }
    return m;
}

void fontInfo(uint16_t code, BitReader& r, MovieDef& def, const std::function<std::shared_ptr<Character>(uint16_t)>& find)
{
    uint16_t id = r.u16();
    auto c = find(id);
    if (!c || c->kind != Character::Kind::Font)
        return;
    auto& f = static_cast<FontCharacter&>(*c);
    size_t nameLen = r.u8();
    f.name.assign(reinterpret_cast<const char*>(r.here()), std::min(nameLen, r.remaining()));
    r.skip(nameLen);
    uint8_t flags = r.u8();
    f.smallText = flags & 0x20;
    f.italic = flags & 0x04;
    f.bold = flags & 0x02;
    bool wide = flags & 0x01;
    if (code == tag::DefineFontInfo2)
        r.u8();  // language
    f.codes.clear();
    for (size_t i = 0; i < f.glyphs.size() && !r.overrun(); ++i)
        f.codes.push_back(wide ? r.u16() : r.u8());
    f.indexCodes();
    (void)def;
}

std::shared_ptr<Character> font1(BitReader& r)
{
    auto f = std::make_shared<FontCharacter>();
    f->id = r.u16();
    size_t base = r.pos();
    uint16_t first = r.u16();
    size_t n = first / 2;
    std::vector<uint16_t> offsets { first };
    for (size_t i = 1; i < n && !r.overrun(); ++i)
        offsets.push_back(r.u16());
    for (size_t i = 0; i < offsets.size(); ++i) {
        size_t start = base + offsets[i];
        if (start >= r.size())
            break;
        BitReader g(r.data() + start, r.size() - start);
        f->glyphs.push_back(ShapeParser::glyph(g));
    }
    return f;
}

std::shared_ptr<Character> font23(uint16_t code, BitReader& r)
{
    auto f = std::make_shared<FontCharacter>();
    f->id = r.u16();
    uint8_t flags = r.u8();
    f->hasLayout = flags & 0x80;
    f->smallText = flags & 0x20;
    bool wideOffsets = flags & 0x08, wideCodes = flags & 0x04;
    f->italic = flags & 0x02;
    f->bold = flags & 0x01;
    r.u8();  // language
    size_t nameLen = r.u8();
    f->name.assign(reinterpret_cast<const char*>(r.here()), std::min(nameLen, r.remaining()));
    r.skip(nameLen);
    size_t n = r.u16();
    if (code == tag::DefineFont3)
        f->emSize = 20480;
    size_t base = r.pos();
    std::vector<uint32_t> offsets;
    for (size_t i = 0; i < n && !r.overrun(); ++i)
        offsets.push_back(wideOffsets ? r.u32() : r.u16());
    uint32_t codeOffset = n > 0 ? (wideOffsets ? r.u32() : r.u16()) : static_cast<uint32_t>(r.pos() - base);
    for (size_t i = 0; i < offsets.size(); ++i) {
        size_t start = base + offsets[i];
        size_t stop = i + 1 < offsets.size() ? base + offsets[i + 1] : base + codeOffset;
        if (start >= r.size() || stop > r.size() || stop < start) {
            f->glyphs.push_back(std::make_shared<Shape>());
            continue;
        }
        BitReader g(r.data() + start, stop - start);
        f->glyphs.push_back(ShapeParser::glyph(g));
    }
    r.seek(base + codeOffset);
    for (size_t i = 0; i < n && !r.overrun(); ++i)
        f->codes.push_back(wideCodes ? r.u16() : r.u8());
    if (f->hasLayout && !r.overrun()) {
        f->ascent = r.u16();
        f->descent = r.u16();
        f->leading = r.s16();
        for (size_t i = 0; i < n && !r.overrun(); ++i)
            f->advances.push_back(r.u16());  // unsigned, whatever the format says
        for (size_t i = 0; i < n && !r.overrun(); ++i)
            r.rect();
        size_t nk = r.u16();
        for (size_t i = 0; i < nk && !r.overrun(); ++i) {
            uint32_t a = wideCodes ? r.u16() : r.u8();
            uint32_t b = wideCodes ? r.u16() : r.u8();
            f->kerning[(a << 16) | b] = r.s16();
        }
        if (r.overrun())
            f->advances.resize(std::min(f->advances.size(), n));
    }
    f->indexCodes();
    return f;
}

std::shared_ptr<Character> text(uint16_t code, BitReader& r)
{
    auto t = std::make_shared<TextCharacter>();
    t->id = r.u16();
    t->bounds = r.rect();
    t->matrix = r.matrix();
    int glyphBits = r.u8(), advanceBits = r.u8();
    TextRun cur;
    double x = 0, y = 0;
    while (!r.overrun()) {
        uint8_t flags = r.u8();
        if (flags == 0)
            break;
        if (flags & 0x08)
            cur.fontId = r.u16();
        if (flags & 0x04)
            cur.color = code == tag::DefineText2 ? r.rgba() : r.rgb();
        if (flags & 0x01)
            x = r.s16();
        if (flags & 0x02)
            y = r.s16();
        if (flags & 0x08)
            cur.height = r.u16();
        int count = r.u8();
        TextRun run = cur;
        run.glyphs.clear();
        run.x = x;
        run.y = y;
        for (int i = 0; i < count && !r.overrun(); ++i) {
            uint32_t g = r.ub(glyphBits);
            double adv = r.sb(advanceBits);
            run.glyphs.emplace_back(g, adv);
            x += adv;
        }
        r.align();
        t->runs.push_back(std::move(run));
    }
    return t;
}

std::shared_ptr<Character> editText(BitReader& r)
{
    auto e = std::make_shared<EditTextCharacter>();
    e->id = r.u16();
    e->bounds = r.rect();
    uint8_t f1 = r.u8(), f2 = r.u8();
    bool hasText = f1 & 0x80;
    e->wordWrap = f1 & 0x40;
    e->multiline = f1 & 0x20;
    e->password = f1 & 0x10;
    e->readOnly = f1 & 0x08;
    bool hasColor = f1 & 0x04, hasMax = f1 & 0x02;
    e->hasFont = f1 & 0x01;
    bool hasFontClass = f2 & 0x80;
    e->autoSize = f2 & 0x40;
    bool hasLayout = f2 & 0x20;
    e->noSelect = f2 & 0x10;
    e->border = f2 & 0x08;
    e->wasStatic = f2 & 0x04;
    e->html = f2 & 0x02;
    e->useOutlines = f2 & 0x01;
    if (e->hasFont)
        e->fontId = r.u16();
    if (hasFontClass)
        e->fontClass = r.string();
    if (e->hasFont || hasFontClass)
        e->fontHeight = r.u16();
    if (hasColor)
        e->color = r.rgba();
    if (hasMax)
        e->maxLength = r.u16();
    if (hasLayout) {
        e->align = r.u8();
        e->leftMargin = r.u16();
        e->rightMargin = r.u16();
        e->indent = r.s16();
        e->leading = r.s16();
    }
    e->variableName = r.string();
    if (hasText)
        e->initialText = r.string();
    return e;
}

std::shared_ptr<Character> button(uint16_t code, BitReader& r, int swfVersion)
{
    auto b = std::make_shared<ButtonCharacter>();
    b->id = r.u16();
    b->version = code == tag::DefineButton2 ? 2 : 1;
    size_t actionsAt = 0;
    if (b->version == 2) {
        b->trackAsMenu = r.u8() & 1;
        size_t here = r.pos();
        uint16_t off = r.u16();
        actionsAt = off ? here + off : 0;
    }
    while (!r.overrun()) {
        uint8_t flags = r.u8();
        if (flags == 0)
            break;
        ButtonRecord rec;
        rec.states = flags & 0x0F;
        bool hasFilters = flags & 0x10, hasBlend = flags & 0x20;
        rec.characterId = r.u16();
        rec.depth = r.u16();
        rec.matrix = r.matrix();
        if (b->version == 2) {
            rec.cxform = r.cxform(true);
            if (hasFilters && swfVersion >= 8) {
                size_t start = r.pos();
                uint8_t n = r.u8();
                // Filter records have fixed sizes per kind (see PlaceObject3).
                for (int i = 0; i < n && !r.overrun(); ++i) {
                    uint8_t id = r.u8();
                    static const size_t fixed[] = { 23, 9, 15, 27, 0, 0, 80, 0 };
                    if (id == 4 || id == 7) {
                        uint8_t c = r.u8();
                        r.skip(5u * c + 19);
                    } else if (id == 5) {
                        uint8_t mx = r.u8(), my = r.u8();
                        r.skip(8 + 4u * mx * my + 5);
                    } else if (id < 8) {
                        r.skip(fixed[id]);
                    } else {
                        break;
                    }
                }
                rec.filters.assign(r.data() + start, r.data() + std::min(r.pos(), r.size()));
            }
            if (hasBlend && swfVersion >= 8)
                rec.blendMode = r.u8();
        }
        b->records.push_back(std::move(rec));
    }
    if (b->version == 1) {
        ButtonAction a;
        a.conditions = buttoncond::OverDownToOverUp;
        a.actions.assign(r.here(), r.here() + r.remaining());
        if (!a.actions.empty())
            b->actions.push_back(std::move(a));
    } else if (actionsAt && actionsAt < r.size()) {
        r.seek(actionsAt);
        while (!r.overrun() && r.remaining() >= 4) {
            size_t start = r.pos();
            uint16_t size = r.u16();
            ButtonAction a;
            uint8_t lo = r.u8(), hi = r.u8();
            a.conditions = static_cast<uint16_t>(lo | (hi << 8));
            // Stored bit order: low byte IdleToOverDown..IdleToOverUp (MSB first),
            // high byte key code (7 bits) then OverDownToIdle.
            uint16_t c = 0;
            if (lo & 0x80)
                c |= buttoncond::IdleToOverDown;
            if (lo & 0x40)
                c |= buttoncond::OutDownToIdle;
            if (lo & 0x20)
                c |= buttoncond::OutDownToOverDown;
            if (lo & 0x10)
                c |= buttoncond::OverDownToOutDown;
            if (lo & 0x08)
                c |= buttoncond::OverDownToOverUp;
            if (lo & 0x04)
                c |= buttoncond::OverUpToOverDown;
            if (lo & 0x02)
                c |= buttoncond::OverUpToIdle;
            if (lo & 0x01)
                c |= buttoncond::IdleToOverUp;
            if (hi & 0x01)
                c |= buttoncond::OverDownToIdle;
            c |= static_cast<uint16_t>((hi >> 1) << 9);
            a.conditions = c;
            size_t end = size ? start + size : r.size();
            end = std::min(end, r.size());
            if (end > r.pos())
                a.actions.assign(r.here(), r.data() + end);
            b->actions.push_back(std::move(a));
            if (size == 0)
                break;
            r.seek(end);
        }
    }
    return b;
}

}  // namespace

std::shared_ptr<Character> CharacterParsers::parse(uint16_t code, const uint8_t* body, size_t length, MovieDef& def,
    std::vector<uint8_t>& jpegTables)
{
    BitReader r(body, length);
    auto find = [&def](uint16_t id) { return def.characterShared(id); };
    switch (code) {
    case tag::DefineBits:
    case tag::DefineBitsJPEG2:
    case tag::DefineBitsJPEG3:
    case tag::DefineBitsJPEG4:
    case tag::DefineBitsLossless:
    case tag::DefineBitsLossless2:
        return bitmapTag(code, body, length, def, jpegTables);
    case tag::DefineMorphShape:
    case tag::DefineMorphShape2:
        return morphTag(code, r);
    case tag::DefineFont:
        return font1(r);
    case tag::DefineFont2:
    case tag::DefineFont3:
        return font23(code, r);
    case tag::DefineFontInfo:
    case tag::DefineFontInfo2:
        fontInfo(code, r, def, find);
        return nullptr;
    case tag::DefineText:
    case tag::DefineText2:
        return text(code, r);
    case tag::DefineEditText:
        return editText(r);
    case tag::CSMTextSettings: {
        auto c = find(r.u16());
        if (c && c->kind == Character::Kind::EditText) {
            auto& e = static_cast<EditTextCharacter&>(*c);
            uint8_t bits = r.u8();
            e.advancedAntiAlias = (bits >> 6) == 1;
            e.gridFit = static_cast<uint8_t>(std::min((bits >> 3) & 7, 2));
            e.thickness = r.f32();
            e.sharpness = r.f32();
        }
        return nullptr;
    }
    case tag::DefineButton:
    case tag::DefineButton2:
        return button(code, r, def.version);
    case tag::DefineButtonCxform: {
        auto c = find(r.u16());
        if (c && c->kind == Character::Kind::Button)
            static_cast<ButtonCharacter&>(*c).cxform = r.cxform(false);
        return nullptr;
    }
    case tag::DefineButtonSound: {
        auto c = find(r.u16());
        if (c && c->kind == Character::Kind::Button) {
            auto& b = static_cast<ButtonCharacter&>(*c);
            for (int i = 0; i < 4 && !r.overrun(); ++i) {
                b.soundIds[i] = r.u16();
                if (b.soundIds[i]) {
                    // SOUNDINFO: flags then optional fields; kept whole for the sound layer.
                    size_t start = r.pos();
                    uint8_t f = r.u8();
                    if (f & 0x01)
                        r.skip(4);
                    if (f & 0x02)
                        r.skip(4);
                    if (f & 0x04)
                        r.skip(2);
                    if (f & 0x08)
                        r.skip(static_cast<size_t>(r.u8()) * 8);
                    b.soundInfos[i].assign(body + std::min(start, length), body + std::min(r.pos(), length));
                }
            }
        }
        return nullptr;
    }
    case tag::DefineSound:
        return SoundCharacter::parse(body, length);
    case tag::DefineVideoStream:
        return VideoCharacter::parse(body, length);
    case tag::VideoFrame: {
        auto c = find(r.u16());
        if (c && c->kind == Character::Kind::Video)
            static_cast<VideoCharacter&>(*c).addFrame(body, length);
        return nullptr;
    }
    default:
        return nullptr;
    }
}

}  // namespace player
