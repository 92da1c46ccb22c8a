#include "player/EditTextObject.h"

#include "player/Movie.h"
#include "player/TextObject.h"

#include <cctype>
#include <cstdlib>

namespace player {

namespace {

// Inner margin between a field's box and its text.
constexpr double kGutter = 40;

std::u32string decode(const std::string& s, bool utf8)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (!utf8 || c < 0x80) {
            out += c;
            ++i;
            continue;
        }
        int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        char32_t cp = n == 3 ? c & 0x07 : n == 2 ? c & 0x0F : c & 0x1F;
        if (n == 0 || i + n >= s.size()) {
            out += c;
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= n; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (!ok) {
            out += c;
            ++i;
            continue;
        }
        out += cp;
        i += n + 1;
    }
    return out;
}

std::string encode(const std::u32string& s)
{
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Attribute value of a tag's text ("font color='#ff0000' size=\"12\"").
std::string attribute(const std::string& tagText, const std::string& name)
{
    std::string t = lower(tagText);
    size_t p = 0;
    while ((p = t.find(name, p)) != std::string::npos) {
        bool startOk = p == 0 || std::isspace(static_cast<unsigned char>(t[p - 1]));
        size_t q = p + name.size();
        while (q < t.size() && t[q] == ' ')
            ++q;
        if (!startOk || q >= t.size() || t[q] != '=') {
            p += name.size();
            continue;
        }
        ++q;
        while (q < t.size() && t[q] == ' ')
            ++q;
        if (q < t.size() && (t[q] == '"' || t[q] == '\'')) {
            char quote = t[q];
            size_t e = tagText.find(quote, q + 1);
            return tagText.substr(q + 1, e == std::string::npos ? std::string::npos : e - q - 1);
        }
        size_t e = q;
        while (e < t.size() && !std::isspace(static_cast<unsigned char>(t[e])))
            ++e;
        return tagText.substr(q, e - q);
    }
    return {};
}

Rgba parseColor(const std::string& v, Rgba fallback)
{
    std::string s = v;
    if (!s.empty() && s[0] == '#')
        s = s.substr(1);
    if (s.empty())
        return fallback;
    char* end = nullptr;
    unsigned long c = std::strtoul(s.c_str(), &end, 16);
    if (end == s.c_str())
        return fallback;
    return { static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), 255 };
}

}  // namespace

EditTextObject::EditTextObject(Movie& movie, std::shared_ptr<const EditTextCharacter> def)
    : DisplayObject(Type::EditText, movie), def_(std::move(def))
{
    border = background = def_->border;
    textColor = def_->color;
    wordWrap = def_->wordWrap;
    multiline = def_->multiline;
    bounds_ = def_->bounds;
    html_ = def_->html;
    source_ = def_->initialText;
}

std::string EditTextObject::text() const
{
    parse();
    std::u32string all;
    for (const Piece& p : pieces_) {
        all += p.text;
        if (p.paragraphEnd)
            all += U'\r';
    }
    if (!all.empty() && all.back() == U'\r' && html_)
        all.pop_back();
    return encode(all);
}

void EditTextObject::setText(const std::string& utf8)
{
    // Setting plain text on an HTML field shows it literally.
    std::string escaped;
    if (html_) {
        for (char c : utf8) {
            if (c == '<')
                escaped += "&lt;";
            else if (c == '>')
                escaped += "&gt;";
            else if (c == '&')
                escaped += "&amp;";
            else
                escaped += c;
        }
    }
    source_ = html_ ? escaped : utf8;
    dirty_ = true;
    movie_.invalidate();
}

void EditTextObject::setHtmlText(const std::string& html)
{
    source_ = html;
    html_ = true;
    dirty_ = true;
    movie_.invalidate();
}

const FontCharacter* EditTextObject::fontByName(const std::string& name, bool bold, bool italic) const
{
    std::string want = lower(name);
    while (!want.empty() && want.back() == '\0')
        want.pop_back();
    const FontCharacter* any = nullptr;
    for (const FontCharacter* f : movie_.def().fonts()) {
        std::string n = lower(f->name);
        while (!n.empty() && n.back() == '\0')
            n.pop_back();
        if (n != want || f->glyphs.empty())
            continue;
        if (f->bold == bold && f->italic == italic)
            return f;
        if (!any)
            any = f;
    }
    return any;
}

void EditTextObject::parse() const
{
    if (!dirty_)
        return;
    pieces_.clear();
    Format base;
    const Character* fc = movie_.def().character(def_->fontId);
    if (fc && fc->kind == Character::Kind::Font)
        base.font = static_cast<const FontCharacter*>(fc);
    base.size = def_->fontHeight;
    if (base.font) {
        base.face = base.font->name;
        // HTML states bold and italic with tags; plain text keeps the font as defined.
        base.bold = html_ ? false : base.font->bold;
        base.italic = html_ ? false : base.font->italic;
        if (html_) {
            if (const FontCharacter* ff = fontByName(base.face, false, false))
                base.font = ff;
        }
    }
    base.color = textColor;
    base.align = def_->align;
    const bool utf8 = movie_.def().version >= 6;
    std::vector<Format> stack { base };
    Piece cur;
    cur.fmt = base;
    auto flush = [&](bool paragraph) {
        if (!cur.text.empty() || paragraph) {
            cur.paragraphEnd = paragraph;
            pieces_.push_back(cur);
        }
        cur = Piece {};
        cur.fmt = stack.back();
    };
    if (!html_) {
        std::u32string t = decode(source_, utf8);
        for (char32_t c : t) {
            if (c == U'\r' || c == U'\n') {
                flush(true);
                continue;
            }
            cur.text += c;
        }
        flush(false);
        dirty_ = false;
        return;
    }
    const std::string& s = source_;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            size_t e = s.find('>', i);
            if (e == std::string::npos)
                break;
            std::string tag = s.substr(i + 1, e - i - 1);
            i = e + 1;
            bool closing = !tag.empty() && tag[0] == '/';
            std::string name = lower(tag.substr(closing ? 1 : 0, tag.find_first_of(" \t/", closing ? 1 : 0)));
            if (closing) {
                if (name == "font" || name == "b" || name == "i" || name == "u" || name == "a" || name == "textformat") {
                    flush(false);
                    if (stack.size() > 1)
                        stack.pop_back();
                    cur.fmt = stack.back();
                } else if (name == "p" || name == "li") {
                    flush(true);
                    if (stack.size() > 1)
                        stack.pop_back();
                    cur.fmt = stack.back();
                }
                continue;
            }
            if (name == "br" || name == "sbr") {
                flush(true);
                continue;
            }
            Format f = stack.back();
            if (name == "b" || name == "i") {
                (name == "b" ? f.bold : f.italic) = true;
                if (const FontCharacter* ff = fontByName(f.face, f.bold, f.italic))
                    f.font = ff;
            } else if (name == "font") {
                std::string face = attribute(tag, "face");
                if (!face.empty()) {
                    f.face = face;
                    if (const FontCharacter* ff = fontByName(face, f.bold, f.italic))
                        f.font = ff;
                }
                std::string size = attribute(tag, "size");
                if (!size.empty()) {
                    double v = std::atof(size.c_str());
                    if (size[0] == '+' || size[0] == '-')
                        f.size = std::max(20.0, f.size + v * 20);
                    else if (v > 0)
                        f.size = v * 20;
                }
                std::string color = attribute(tag, "color");
                if (!color.empty())
                    f.color = parseColor(color, f.color);
            } else if (name == "p") {
                std::string al = lower(attribute(tag, "align"));
                if (al == "left")
                    f.align = EditTextCharacter::Left;
                else if (al == "right")
                    f.align = EditTextCharacter::Right;
                else if (al == "center")
                    f.align = EditTextCharacter::Center;
                else if (al == "justify")
                    f.align = EditTextCharacter::Justify;
            } else if (name != "b" && name != "i" && name != "u" && name != "a" && name != "li"
                && name != "textformat") {
                continue;  // unknown tags are ignored
            }
            flush(false);
            stack.push_back(f);
            cur.fmt = f;
            continue;
        }
        if (s[i] == '&') {
            size_t e = s.find(';', i);
            if (e != std::string::npos && e - i <= 8) {
                std::string ent = s.substr(i + 1, e - i - 1);
                char32_t c = 0;
                if (ent == "lt")
                    c = '<';
                else if (ent == "gt")
                    c = '>';
                else if (ent == "amp")
                    c = '&';
                else if (ent == "quot")
                    c = '"';
                else if (ent == "apos")
                    c = '\'';
                else if (ent == "nbsp")
                    c = 0xA0;
                else if (!ent.empty() && ent[0] == '#')
                    c = static_cast<char32_t>(ent.size() > 1 && (ent[1] == 'x' || ent[1] == 'X')
                            ? std::strtoul(ent.c_str() + 2, nullptr, 16)
                            : std::strtoul(ent.c_str() + 1, nullptr, 10));
                if (c) {
                    cur.text += c;
                    i = e + 1;
                    continue;
                }
            }
        }
        size_t next = s.find_first_of("<&", i + 1);
        std::string chunk = s.substr(i, next == std::string::npos ? std::string::npos : next - i);
        i = next == std::string::npos ? s.size() : next;
        for (char32_t c : decode(chunk, utf8)) {
            if (c == U'\r' || c == U'\n') {
                flush(true);
                continue;
            }
            cur.text += c;
        }
    }
    flush(false);
    dirty_ = false;
}

const std::vector<EditTextObject::PlacedGlyph>& EditTextObject::layout() const
{
    relayout();
    return glyphs_;
}

void EditTextObject::relayout() const
{
    if (!dirty_ && laidOut_)
        return;
    dirty_ = true;
    parse();
    // Text without outlines of its own is drawn with the desktop's fonts.
    for (Piece& p : pieces_) {
        if (p.fmt.font && !p.fmt.font->glyphs.empty())
            continue;
        const std::string name = !p.fmt.face.empty() ? p.fmt.face : p.fmt.font ? p.fmt.font->name : "_sans";
        const bool bold = p.fmt.bold || (p.fmt.font && p.fmt.font->bold);
        const bool italic = p.fmt.italic || (p.fmt.font && p.fmt.font->italic);
        if (const FontCharacter* f = movie_.deviceFonts().font(name, bold, italic, p.text))
            p.fmt.font = f;
    }
    glyphs_.clear();
    Rect b = bounds_;
    const double left = b.xmin + kGutter + def_->leftMargin;
    const double right = b.xmax - kGutter - def_->rightMargin;
    struct LineGlyph {
        PlacedGlyph g;
        double advance;
        bool space;
    };
    std::vector<LineGlyph> line;
    double y = b.ymin + kGutter;
    bool firstInParagraph = true;
    uint8_t align = def_->align;
    double maxRight = left;
    auto metrics = [](const Format& f, double& asc, double& desc, double& lead) {
        if (f.font && f.font->hasLayout && f.font->emSize > 0) {
            double k = f.size / f.font->emSize;
            asc = f.font->ascent * k;
            desc = f.font->descent * k;
            lead = f.font->leading * k;
        } else {
            asc = f.size * 0.8;
            desc = f.size * 0.2;
            lead = 0;
        }
    };
    Format lastFmt;
    lastFmt.size = def_->fontHeight;
    double lineAsc = 0, lineDesc = 0;
    auto finishLine = [&](bool paragraphEnd) {
        double asc = lineAsc, desc = lineDesc;
        if (line.empty()) {
            double l;
            metrics(lastFmt, asc, desc, l);
        }
        double width = 0;
        for (const LineGlyph& lg : line)
            width = std::max(width, lg.g.x + lg.advance);
        // Trailing spaces do not count for alignment.
        for (auto it = line.rbegin(); it != line.rend() && it->space; ++it)
            width = it->g.x;
        double shift = 0;
        double start = line.empty() ? left : line.front().g.x;
        double used = width - start;
        double room = right - start;
        if (align == EditTextCharacter::Right)
            shift = room - used;
        else if (align == EditTextCharacter::Center)
            shift = (room - used) / 2;
        double baseline = std::floor(y + asc);  // whole twips, as the reference places lines
        for (LineGlyph& lg : line) {
            lg.g.x += shift;
            lg.g.y = baseline;
            if (lg.g.glyph >= 0)
                glyphs_.push_back(lg.g);
        }
        maxRight = std::max(maxRight, width + shift);
        y = baseline + desc + def_->leading;
        line.clear();
        lineAsc = lineDesc = 0;
        firstInParagraph = paragraphEnd;
    };
    double x = left + def_->indent;
    for (size_t pi = 0; pi < pieces_.size(); ++pi) {
        const Piece& p = pieces_[pi];
        const Format& f = p.fmt;
        lastFmt = f;
        if (firstInParagraph && line.empty()) {
            align = f.align;
            x = left + def_->indent;
        }
        double asc, desc, lead;
        metrics(f, asc, desc, lead);
        for (size_t ci = 0; ci < p.text.size(); ++ci) {
            char32_t c = p.text[ci];
            if (c == U'\t')
                c = U' ';
            lineAsc = std::max(lineAsc, asc);
            lineDesc = std::max(lineDesc, desc + lead);
            const FontCharacter* font = f.font;
            int gi = font ? font->glyphFor(static_cast<uint16_t>(c)) : -1;
            if (font && static_cast<size_t>(gi) >= font->glyphs.size())
                gi = -1;
            double k = font && font->emSize > 0 ? f.size / font->emSize : 0;
            double adv = 0;
            if (font && gi >= 0) {
                if (static_cast<size_t>(gi) < font->advances.size())
                    adv = std::floor(font->advances[gi] * k);  // whole twips, as the reference lays out
                else if (font->glyphs[gi])
                    adv = std::floor(font->glyphs[gi]->bounds.xmax * k);
            } else if (c == U' ') {
                adv = f.size / 4;
            }
            if (font && ci > 0 && !font->kerning.empty()) {
                auto kit = font->kerning.find((static_cast<uint32_t>(p.text[ci - 1]) << 16) | static_cast<uint32_t>(c));
                if (kit != font->kerning.end())
                    x += kit->second * k;
            }
            bool space = c == U' ';
            if (wordWrap && !space && x + adv > right && !line.empty()) {
                // Move the current word to a new line when it does not fit.
                size_t wordStart = line.size();
                while (wordStart > 0 && !line[wordStart - 1].space)
                    --wordStart;
                std::vector<LineGlyph> word;
                if (wordStart > 0) {
                    word.assign(line.begin() + static_cast<long>(wordStart), line.end());
                    line.resize(wordStart);
                }
                finishLine(false);
                x = left;
                double wx0 = word.empty() ? 0 : word.front().g.x;
                for (LineGlyph& lg : word) {
                    lg.g.x = x + (lg.g.x - wx0);
                    line.push_back(lg);
                }
                if (!word.empty())
                    x = line.back().g.x + line.back().advance;
                lineAsc = std::max(lineAsc, asc);
                lineDesc = std::max(lineDesc, desc + lead);
            }
            LineGlyph lg { { font, gi, x, 0, f.size, f.color }, adv, space };
            line.push_back(lg);
            x += adv;
        }
        if (p.paragraphEnd) {
            finishLine(true);
            x = left + def_->indent;
        }
    }
    finishLine(true);
    layoutBounds_ = b;
    if (def_->autoSize && !wordWrap) {
        double w = maxRight - b.xmin + kGutter;
        if (def_->align == EditTextCharacter::Left)
            layoutBounds_.xmax = b.xmin + w;
        layoutBounds_.ymax = std::max(b.ymax, y + kGutter);
    }
    frameScale_ = -1;
    laidOut_ = true;
    dirty_ = false;
}

void EditTextObject::buildFrame(double onePx) const
{
    if (frame_ && onePx == frameScale_)
        return;
    frameScale_ = onePx;
    // The box covers its bounds plus the pixel row and column at their far edges; the
    // border is one device pixel wide along its inside, as the Flash Player draws it.
    const Rect& r = layoutBounds_;
    auto rectEdges = [](Shape& s, double x0, double y0, double x1, double y1, uint16_t fill) {
        float px[5][2] = { { float(x0), float(y0) }, { float(x1), float(y0) }, { float(x1), float(y1) },
            { float(x0), float(y1) }, { float(x0), float(y0) } };
        for (int i = 0; i < 4; ++i) {
            ShapeEdge e;
            e.x0 = px[i][0];
            e.y0 = px[i][1];
            e.x1 = px[i + 1][0];
            e.y1 = px[i + 1][1];
            e.fill1 = fill;
            s.edges.push_back(e);
        }
    };
    const double x0 = r.xmin, y0 = r.ymin, x1 = r.xmax + onePx, y1 = r.ymax + onePx;
    frame_ = std::make_shared<Shape>();
    ShapeLayer bgLayer;
    FillStyle bg;
    bg.color = backgroundColor;
    bgLayer.fills = { bg };
    if (background)
        rectEdges(*frame_, x0, y0, x1, y1, 1);
    bgLayer.endEdge = frame_->edges.size();
    frame_->layers.push_back(bgLayer);
    if (border) {
        ShapeLayer bl;
        FillStyle bc;
        bc.color = borderColor;
        bl.fills = { bc };
        bl.firstEdge = frame_->edges.size();
        // The outer outline leaves out the pixel at the far corner, as the reference does.
        const double q = onePx;
        float outer[7][2] = { { float(x0), float(y0) }, { float(x1), float(y0) }, { float(x1), float(y1 - q) },
            { float(x1 - q), float(y1 - q) }, { float(x1 - q), float(y1) }, { float(x0), float(y1) },
            { float(x0), float(y0) } };
        for (int i = 0; i < 6; ++i) {
            ShapeEdge e;
            e.x0 = outer[i][0];
            e.y0 = outer[i][1];
            e.x1 = outer[i + 1][0];
            e.y1 = outer[i + 1][1];
            e.fill1 = 1;
            frame_->edges.push_back(e);
        }
        rectEdges(*frame_, x0 + q, y0 + q, x1 - q, y1 - q, 1);
        bl.endEdge = frame_->edges.size();
        frame_->layers.push_back(bl);
    }
    frame_->bounds = { x0, y0, x1, y1 };
    clipShape_ = std::make_shared<Shape>();
    ShapeLayer cl;
    cl.fills = { FillStyle {} };
    rectEdges(*clipShape_, x0, y0, x1, y1, 1);
    cl.endEdge = clipShape_->edges.size();
    clipShape_->layers.push_back(cl);
    clipShape_->bounds = frame_->bounds;
}

Rect EditTextObject::localBounds() const
{
    relayout();
    return layoutBounds_;
}

void EditTextObject::render(RenderContext& rc, const Matrix& m, const ColorTransform& cx)
{
    relayout();
    double scale = m.maxScale();
    buildFrame(scale > 0 ? 1.0 / scale : 20.0);
    Rect b = m.mapRect(layoutBounds_);
    if (b.xmax < rc.clip.xmin || b.ymax < rc.clip.ymin || b.xmin > rc.clip.xmax || b.ymin > rc.clip.ymax)
        return;
    if (rc.maskMode) {
        rc.list->fill(clipShape_.get(), m, cx, rc.stageScale);
        rc.list->items.back().keep = clipShape_;
        return;
    }
    if (border || background) {
        rc.list->fill(frame_.get(), m, cx, rc.stageScale);
        rc.list->items.back().keep = frame_;
    }
    if (glyphs_.empty())
        return;
    // Text is clipped to the field's box.
    rc.list->push(DrawItem::MaskBegin);
    rc.list->fill(clipShape_.get(), m, cx, rc.stageScale);
    rc.list->items.back().keep = clipShape_;
    rc.list->push(DrawItem::MaskEnd);
    for (const PlacedGlyph& g : glyphs_) {
        if (!g.font || g.glyph < 0 || static_cast<size_t>(g.glyph) >= g.font->glyphs.size())
            continue;
        const Shape* shape = g.font->glyphs[g.glyph].get();
        if (!shape)
            continue;
        double k = g.size / g.font->emSize;
        // Field text is white glyphs tinted by an 8.8 multiplier, so a channel c shows as
        // 255 * floor(c * 256 / 255) / 256: one step darker for most values, as the reference draws.
        auto tint = [](uint8_t c) { return static_cast<uint8_t>((255 * (c * 256 / 255)) >> 8); };
        Rgba col { tint(g.color.r), tint(g.color.g), tint(g.color.b), g.color.a };
        renderGlyph(rc, *shape, m * Matrix { k, 0, 0, k, g.x, g.y }, cx, col);
    }
    rc.list->push(DrawItem::MaskPop);
}

}  // namespace player
