#include "player/display/DeviceFonts.h"

#include "player/render/Shape.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>

namespace player {

struct DeviceFonts::Face {
    FT_Face face = nullptr;
    std::shared_ptr<FontCharacter> font = std::make_shared<FontCharacter>();
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
};

namespace {

// Collects a FreeType outline as glyph edges in font units, y pointing down.
struct OutlineSink {
    Shape* shape;
    float x = 0, y = 0;
    bool runStart = true;
    void line(float x1, float y1)
    {
        if (x1 == x && y1 == y)
            return;
        ShapeEdge e;
        e.x0 = x;
        e.y0 = y;
        e.x1 = x1;
        e.y1 = y1;
        e.fill1 = 1;
        e.runStart = runStart;
        runStart = false;
        shape->edges.push_back(e);
        x = x1;
        y = y1;
    }
    void quad(float cx, float cy, float x1, float y1)
    {
        ShapeEdge e;
        e.x0 = x;
        e.y0 = y;
        e.cx = cx;
        e.cy = cy;
        e.x1 = x1;
        e.y1 = y1;
        e.curve = true;
        e.fill1 = 1;
        e.runStart = runStart;
        runStart = false;
        shape->edges.push_back(e);
        x = x1;
        y = y1;
    }
};

// Share of the em that desktop glyph curves are flattened to without anti-aliasing.
constexpr double kGlyphTolerancePerEm = 500;

OutlineSink* sinkOf(void* user) { return static_cast<OutlineSink*>(user); }

int moveTo(const FT_Vector* to, void* user)
{
    OutlineSink* s = sinkOf(user);
    s->x = static_cast<float>(to->x);
    s->y = static_cast<float>(-to->y);
    s->runStart = true;
    return 0;
}

int lineTo(const FT_Vector* to, void* user)
{
    sinkOf(user)->line(static_cast<float>(to->x), static_cast<float>(-to->y));
    return 0;
}

int conicTo(const FT_Vector* c, const FT_Vector* to, void* user)
{
    sinkOf(user)->quad(static_cast<float>(c->x), static_cast<float>(-c->y), static_cast<float>(to->x),
        static_cast<float>(-to->y));
    return 0;
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    // Halved at t = 1/2, each half becomes the quadratic that best matches its ends
    // and tangents: close enough at text sizes.
    OutlineSink* s = sinkOf(user);
    const double p0x = s->x, p0y = s->y;
    const double p1x = c1->x, p1y = -c1->y, p2x = c2->x, p2y = -c2->y, p3x = to->x, p3y = -to->y;
    const double mx = (p0x + 3 * p1x + 3 * p2x + p3x) / 8, my = (p0y + 3 * p1y + 3 * p2y + p3y) / 8;
    const double a1x = (p0x + p1x) / 2, a1y = (p0y + p1y) / 2;
    const double a2x = (p0x + 2 * p1x + p2x) / 4, a2y = (p0y + 2 * p1y + p2y) / 4;
    const double b1x = (p1x + 2 * p2x + p3x) / 4, b1y = (p1y + 2 * p2y + p3y) / 4;
    const double b2x = (p2x + p3x) / 2, b2y = (p2y + p3y) / 2;
    s->quad(float((3 * (a1x + a2x) - (p0x + mx)) / 4), float((3 * (a1y + a2y) - (p0y + my)) / 4), float(mx), float(my));
    s->quad(float((3 * (b1x + b2x) - (mx + p3x)) / 4), float((3 * (b1y + b2y) - (my + p3y)) / 4), float(p3x), float(p3y));
    return 0;
}

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The font file and face index fontconfig picks for a family and style.
bool matchFile(const std::string& family, bool bold, bool italic, std::string& file, int& index)
{
    FcPattern* pat = FcPatternCreate();
    if (!pat)
        return false;
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    FcPatternDestroy(pat);
    if (!match)
        return false;
    FcChar8* path = nullptr;
    int idx = 0;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (ok) {
        file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &idx) != FcResultMatch)
            idx = 0;
        index = idx;
    }
    FcPatternDestroy(match);
    return ok;
}

}  // namespace

DeviceFonts::DeviceFonts() = default;

DeviceFonts::~DeviceFonts()
{
    faces_.clear();
    if (library_)
        FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::string DeviceFonts::familyFor(const std::string& flashName)
{
    std::string n = lower(flashName);
    while (!n.empty() && n.back() == '\0')
        n.pop_back();
    if (n == "_sans" || n.empty())
        return "sans";
    if (n == "_serif")
        return "serif";
    if (n == "_typewriter")
        return "monospace";
    std::string name = flashName;
    while (!name.empty() && name.back() == '\0')
        name.pop_back();
    return name;
}

void DeviceFonts::addFontFile(const std::string& family, const std::string& path, bool bold, bool italic)
{
    files_.push_back({ lower(family), path, bold, italic });
}

void DeviceFonts::setGenericFamily(const std::string& flashName, const std::string& family)
{
    generic_[lower(flashName)] = family;
}

std::string DeviceFonts::resolveFamily(const std::string& flashName) const
{
    if (!defaultFamily_.empty())
        return defaultFamily_;
    std::string n = lower(flashName);
    while (!n.empty() && n.back() == '\0')
        n.pop_back();
    auto g = generic_.find(n.empty() ? std::string("_sans") : n);
    if (g != generic_.end() && !g->second.empty())
        return g->second;
    return familyFor(flashName);
}

const DeviceFonts::FontFile* DeviceFonts::fileFor(const std::string& family, bool bold, bool italic) const
{
    const std::string f = lower(family);
    const FontFile* best = nullptr;
    int bestScore = -1;
    for (const FontFile& file : files_) {
        if (file.family != f)
            continue;
        // The style asked for, else the plain face, else any face of the family.
        const int score = (file.bold == bold && file.italic == italic) ? 3 : (!file.bold && !file.italic) ? 2 : 1;
        if (score > bestScore) {
            best = &file;
            bestScore = score;
        }
    }
    return best;
}

const FontCharacter* DeviceFonts::font(const std::string& flashName, bool bold, bool italic, const std::u32string& text)
{
    const std::string family = resolveFamily(flashName);
    const std::string key = family + (bold ? "|b" : "|") + (italic ? "i" : "");
    auto it = faces_.find(key);
    if (it == faces_.end()) {
        auto face = std::make_unique<Face>();
        if (!library_) {
            FT_Library lib = nullptr;
            if (FT_Init_FreeType(&lib) == 0)
                library_ = lib;
        }
        std::string file;
        int index = 0;
        const FontFile* added = fileFor(family, bold, italic);
        if (added)
            file = added->path;
        if (library_ && (added || matchFile(family, bold, italic, file, index))) {
            FT_Face f = nullptr;
            if (FT_New_Face(static_cast<FT_Library>(library_), file.c_str(), index, &f) == 0) {
                if (f->units_per_EM > 0 && FT_IS_SCALABLE(f))
                    face->face = f;
                else
                    FT_Done_Face(f);
            }
        }
        if (face->face) {
            FontCharacter& fc = *face->font;
            fc.name = flashName;
            fc.bold = bold;
            fc.italic = italic;
            fc.hasLayout = true;
            fc.device = true;
            fc.emSize = face->face->units_per_EM;
            fc.ascent = face->face->ascender;
            fc.descent = -face->face->descender;
            fc.leading = std::max(0, face->face->height - face->face->ascender + face->face->descender);
            // Without the flag that asks for typographic metrics (bit 7 of the
            // OS/2 selection flags) the system measures lines in whole pixels.
            const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face->face, FT_SFNT_OS2));
            fc.wholePixelAscent = !os2 || os2->version == 0xFFFF || (os2->fsSelection & 0x80) == 0;
        }
        it = faces_.emplace(key, std::move(face)).first;
    }
    Face& face = *it->second;
    if (!face.face)
        return nullptr;
    FontCharacter& fc = *face.font;
    bool added = false;
    for (char32_t c : text) {
        if (c > 0xFFFF || c < 0x20 || fc.glyphFor(static_cast<uint16_t>(c)) >= 0)
            continue;
        const FT_UInt gi = FT_Get_Char_Index(face.face, c);
        auto shape = std::make_shared<Shape>();
        shape->isGlyph = true;
        shape->nonZero = true;
        // Curves followed to 1/500 em when drawn without anti-aliasing: the
        // chords then cut the round letters exactly as the Flash Player's do.
        shape->glyphTolerance = static_cast<float>(face.face->units_per_EM) / kGlyphTolerancePerEm;
        double advance = 0;
        if (FT_Load_Glyph(face.face, gi, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0
            && face.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_Outline_Funcs funcs {};
            funcs.move_to = moveTo;
            funcs.line_to = lineTo;
            funcs.conic_to = conicTo;
            funcs.cubic_to = cubicTo;
            OutlineSink sink { shape.get() };
            FT_Outline_Decompose(&face.face->glyph->outline, &funcs, &sink);
            advance = static_cast<double>(face.face->glyph->metrics.horiAdvance);
        }
        FillStyle fill;
        fill.color = { 0, 0, 0, 255 };
        ShapeLayer layer;
        layer.fills = { fill };
        layer.endEdge = shape->edges.size();
        shape->layers.push_back(layer);
        Rect b = Rect::none();
        for (const ShapeEdge& e : shape->edges) {
            b.include(e.x0, e.y0);
            b.include(e.x1, e.y1);
            if (e.curve)
                b.include(e.cx, e.cy);
        }
        shape->bounds = shape->edges.empty() ? Rect {} : b;
        fc.glyphs.push_back(shape);
        fc.codes.push_back(static_cast<uint16_t>(c));
        fc.advances.push_back(advance);
        added = true;
    }
    if (added)
        fc.indexCodes();
    return &fc;
}

}  // namespace player
