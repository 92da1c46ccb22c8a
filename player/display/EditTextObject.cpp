// A text field's text: its runs of formatted characters, plain text in and out,
// formats over ranges of it, and drawing the laid-out field with its border
// and background.
#include "player/display/EditTextObject.h"
#include "player/display/TextRestrict.h"

#include "player/display/Movie.h"
#include "player/swf/FlashText.h"
#include "player/display/TextObject.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>

#include <cctype>
#include <cstdlib>

namespace player {

namespace {

bool sameParagraph(const TextFormat& a, const TextFormat& b)
{
    return a.align == b.align && a.leftMargin == b.leftMargin && a.rightMargin == b.rightMargin &&
           a.indent == b.indent && a.leading == b.leading && a.blockIndent == b.blockIndent &&
           a.tabStops == b.tabStops && a.bullet == b.bullet;
}

}  // namespace

std::u32string EditTextObject::decode(const std::string& s, bool utf8)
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

std::string EditTextObject::encode(const std::u32string& s)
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

std::string EditTextObject::lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string EditTextObject::trimName(std::string n)
{
    while (!n.empty() && n.back() == '\0')
        n.pop_back();
    return n;
}

int EditTextObject::whole(double twips)
{
    return static_cast<int>(std::lround(twips / 20));
}

bool EditTextObject::sameChars(const TextFormat& a, const TextFormat& b)
{
    return a.font == b.font && a.size == b.size && a.color == b.color && a.letterSpacing == b.letterSpacing &&
           a.kerning == b.kerning && a.url == b.url && a.target == b.target && a.bold == b.bold &&
           a.italic == b.italic && a.underline == b.underline;
}

EditTextObject::EditTextObject(Movie& movie, std::shared_ptr<const EditTextCharacter> def)
    : DisplayObject(Type::EditText, movie), def_(std::move(def))
{
    border = background = def_->border;
    wordWrap = def_->wordWrap;
    multiline = def_->multiline;
    password = def_->password;
    editable = !def_->readOnly;
    selectable = !def_->noSelect;
    embedFonts = def_->useOutlines;
    maxChars = def_->maxLength;
    autoSize = def_->autoSize ? AutoSize::Left : AutoSize::None;
    bounds_ = def_->bounds;
    html_ = def_->html;
    variable_ = def_->variableName;
    antiAliasType = def_->advancedAntiAlias ? "advanced" : "normal";
    gridFitType = def_->gridFit == 0 ? "none" : def_->gridFit == 2 ? "subpixel" : "pixel";
    thickness = std::isfinite(def_->thickness) ? def_->thickness : 0;
    sharpness = std::isfinite(def_->sharpness) ? def_->sharpness : 0;

    newFormat_ = TextFormat::defaults();
    const Character* fc = movie_.def().character(def_->fontId);
    if (fc && fc->kind == Character::Kind::Font) {
        const auto* font = static_cast<const FontCharacter*>(fc);
        newFormat_.font = trimName(font->name);
        // HTML states bold and italic with tags; plain text keeps the font as defined.
        newFormat_.bold = !html_ && font->bold;
        newFormat_.italic = !html_ && font->italic;
    } else if (!def_->fontClass.empty()) {
        newFormat_.font = def_->fontClass;
    }
    newFormat_.size = whole(def_->fontHeight);
    newFormat_.color = (uint32_t(def_->color.r) << 16) | (uint32_t(def_->color.g) << 8) | def_->color.b;
    newFormat_.align = static_cast<TextFormat::Align>(def_->align & 3);
    // Before version 8 an HTML field's text is left aligned unless its
    // paragraphs say otherwise.
    if (html_ && movie_.def().version < 8)
        newFormat_.align = TextFormat::Align::Left;
    newFormat_.leftMargin = whole(def_->leftMargin);
    newFormat_.rightMargin = whole(def_->rightMargin);
    newFormat_.indent = whole(def_->indent);
    newFormat_.leading = whole(def_->leading);
    if (html_)
        parseHtml(def_->initialText);
    else
        setPlain(decode(def_->initialText, movie_.def().version >= 6), newFormat_);
    // In ActionScript 3 a field placed from the movie has its caret after its text.
    if (movie_.def().usesAs3 && !def_->madeByScript)
        anchor_ = caret_ = characterCount();
}

void EditTextObject::restoreInitialText()
{
    if (html_ && def_->html)
        parseHtml(def_->initialText);
    else
        setPlain(decode(def_->initialText, movie_.def().version >= 6), newFormat_);
}

std::u32string EditTextObject::allText() const
{
    std::u32string all;
    for (const Run& r : runs_)
        all += r.text;
    return all;
}

std::string EditTextObject::text() const
{
    return encode(allText());
}

int EditTextObject::length() const
{
    int n = 0;
    for (const Run& r : runs_)
        for (char32_t c : r.text)
            n += c > 0xFFFF ? 2 : 1;
    return n;
}

void EditTextObject::changed()
{
    // The selection stays where it was, within the new text.
    int n = characterCount();
    anchor_ = std::clamp(anchor_, 0, n);
    caret_ = std::clamp(caret_, 0, n);
    dirty_ = true;
    movie_.invalidate();
}

void EditTextObject::setPlain(const std::u32string& text, const TextFormat& f)
{
    // "\n" ends a paragraph like "\r" (so "\r\n" ends two).
    std::u32string t;
    for (char32_t c : text)
        t += c == U'\n' ? U'\r' : c;
    runs_.clear();
    if (!t.empty())
        runs_.push_back(Run { t, f });
    changed();
}

void EditTextObject::setText(const std::string& utf8)
{
    setPlain(decode(utf8, movie_.def().version >= 6), newFormat_);
}

void EditTextObject::mergeRuns()
{
    std::vector<Run> merged;
    for (Run& r : runs_) {
        if (r.text.empty())
            continue;
        if (!merged.empty() && sameChars(merged.back().format, r.format) &&
            sameParagraph(merged.back().format, r.format) && merged.back().format.display == r.format.display)
            merged.back().text += r.text;
        else
            merged.push_back(std::move(r));
    }
    runs_ = std::move(merged);
}

size_t EditTextObject::splitAt(size_t pos)
{
    size_t at = 0;
    for (size_t i = 0; i < runs_.size(); ++i) {
        size_t n = runs_[i].text.size();
        if (pos == at)
            return i;
        if (pos < at + n) {
            Run tail { runs_[i].text.substr(pos - at), runs_[i].format };
            runs_[i].text.resize(pos - at);
            runs_.insert(runs_.begin() + static_cast<long>(i) + 1, std::move(tail));
            return i + 1;
        }
        at += n;
    }
    return runs_.size();
}

TextFormat EditTextObject::textFormat(int begin, int end) const
{
    std::u32string all = allText();
    size_t b = static_cast<size_t>(std::clamp(begin, 0, static_cast<int>(all.size())));
    size_t e = static_cast<size_t>(std::clamp(end, 0, static_cast<int>(all.size())));
    TextFormat result;
    bool any = false;
    size_t at = 0;
    for (const Run& r : runs_) {
        size_t n = r.text.size();
        if (at < e && at + n > b) {
            if (!any)
                result = r.format;
            else
                result.intersect(r.format);
            any = true;
        }
        at += n;
    }
    return result;
}

void EditTextObject::setTextFormat(int begin, int end, const TextFormat& f)
{
    std::u32string all = allText();
    size_t b = static_cast<size_t>(std::clamp(begin, 0, static_cast<int>(all.size())));
    size_t e = static_cast<size_t>(std::clamp(end, 0, static_cast<int>(all.size())));
    if (b >= e)
        return;
    // Character attributes go to the range.
    TextFormat chars = f;
    chars.align.reset();
    chars.leftMargin.reset();
    chars.rightMargin.reset();
    chars.indent.reset();
    chars.leading.reset();
    chars.blockIndent.reset();
    chars.tabStops.reset();
    chars.bullet.reset();
    size_t first = splitAt(b);
    size_t last = splitAt(e);
    for (size_t i = first; i < last; ++i)
        runs_[i].format.apply(chars);
    // Paragraph attributes go to the whole paragraphs touched.
    size_t pb = b;
    while (pb > 0 && all[pb - 1] != U'\r')
        --pb;
    size_t pe = e;
    while (pe < all.size() && all[pe - 1] != U'\r')
        ++pe;
    TextFormat para;
    para.align = f.align;
    para.leftMargin = f.leftMargin;
    para.rightMargin = f.rightMargin;
    para.indent = f.indent;
    para.leading = f.leading;
    para.blockIndent = f.blockIndent;
    para.tabStops = f.tabStops;
    para.bullet = f.bullet;
    first = splitAt(pb);
    last = splitAt(pe);
    for (size_t i = first; i < last; ++i)
        runs_[i].format.apply(para);
    mergeRuns();
    changed();
}

void EditTextObject::replaceText(int begin, int end, const std::string& utf8)
{
    std::u32string all = allText();
    size_t b = static_cast<size_t>(std::clamp(begin, 0, static_cast<int>(all.size())));
    size_t e = static_cast<size_t>(std::clamp(end, static_cast<int>(b), static_cast<int>(all.size())));
    size_t first = splitAt(b);
    size_t last = splitAt(e);
    runs_.erase(runs_.begin() + static_cast<long>(first), runs_.begin() + static_cast<long>(last));
    std::u32string t;
    for (char32_t c : decode(utf8, movie_.def().version >= 6))
        t += c == U'\n' ? U'\r' : c;
    if (!t.empty())
        runs_.insert(runs_.begin() + static_cast<long>(first), Run { t, newFormat_ });
    mergeRuns();
    changed();
}

uint32_t EditTextObject::textColor() const
{
    // The colour new text gets: formats set on parts of the text do not change it.
    return newFormat_.color.value_or(0);
}

void EditTextObject::setTextColor(uint32_t rgb)
{
    newFormat_.color = rgb & 0xFFFFFF;
    for (Run& r : runs_)
        r.format.color = rgb & 0xFFFFFF;
    mergeRuns();
    changed();
}

void EditTextObject::buildFrame(double onePx, const Rect& box) const
{
    if (frame_ && onePx == frameScale_ && box == frameBox_)
        return;
    frameScale_ = onePx;
    frameBox_ = box;
    // The box covers its bounds plus the pixel row and column at their far edges; the
    // border is one device pixel wide along its inside, as the Flash Player draws it.
    const Rect& r = box;
    auto rectEdges = [](Shape& s, double x0, double y0, double x1, double y1, uint16_t fill) {
        s.addPolygon({ { float(x0), float(y0) }, { float(x1), float(y0) }, { float(x1), float(y1) },
                         { float(x0), float(y1) } },
            fill);
    };
    const double x0 = r.xmin, y0 = r.ymin, x1 = r.xmax + onePx, y1 = r.ymax + onePx;
    frame_ = std::make_shared<Shape>();
    ShapeLayer bgLayer;
    FillStyle bg;
    bg.color = backgroundColor;
    bgLayer.fills = { bg };
    // Without a border the background covers the bounds alone.
    if (background)
        rectEdges(*frame_, x0, y0, border ? x1 : r.xmax, border ? y1 : r.ymax, 1);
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
        const float left = float(x0), top = float(y0), right = float(x1), bottom = float(y1), fq = float(q);
        if (def_->madeByScript)  // a field a script made cuts that pixel across, half covering it
            frame_->addPolygon({ { left, top }, { right, top }, { right, bottom - fq }, { right - fq, bottom },
                                   { left, bottom } },
                1);
        else
            frame_->addPolygon({ { left, top }, { right, top }, { right, bottom - fq }, { right - fq, bottom - fq },
                                   { right - fq, bottom }, { left, bottom } },
                1);
        rectEdges(*frame_, x0 + q, y0 + q, x1 - q, y1 - q, 1);
        bl.endEdge = frame_->edges.size();
        frame_->layers.push_back(bl);
    }
    frame_->bounds = { x0, y0, x1, y1 };
    clipShape_ = std::make_shared<Shape>();
    ShapeLayer cl;
    cl.fills = { FillStyle {} };
    rectEdges(*clipShape_, layoutBounds_.xmin, layoutBounds_.ymin, layoutBounds_.xmax + onePx, layoutBounds_.ymax + onePx, 1);
    cl.endEdge = clipShape_->edges.size();
    clipShape_->layers.push_back(cl);
    clipShape_->bounds = { layoutBounds_.xmin, layoutBounds_.ymin, layoutBounds_.xmax + onePx, layoutBounds_.ymax + onePx };
}

Rect EditTextObject::localBounds() const
{
    relayout();
    return layoutBounds_;
}

namespace {

// Field text is white glyphs tinted by an 8.8 multiplier, so a channel c shows as
// 255 * floor(c * 256 / 255) / 256: one step darker for most values, as the reference draws.
Rgba textTint(Rgba c)
{
    auto tint = [](uint8_t v) { return static_cast<uint8_t>((255 * (v * 256 / 255)) >> 8); };
    return { tint(c.r), tint(c.g), tint(c.b), c.a };
}

}  // namespace

void EditTextObject::render(RenderContext& rc, const Matrix& m, const ColorTransform& cx)
{
    relayout();
    double scale = m.maxScale();
    // An upright box takes whole device pixels: its corner and its size each go to
    // the nearest whole number (halves to the even one).
    Rect box = layoutBounds_;
    if (m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0 && !box.empty()) {
        const double x0 = m.mapX(box.xmin, 0), x1 = m.mapX(box.xmax, 0), y0 = m.mapY(0, box.ymin), y1 = m.mapY(0, box.ymax);
        const double X0 = std::nearbyint(x0), X1 = X0 + std::nearbyint(x1 - x0);
        const double Y0 = std::nearbyint(y0), Y1 = Y0 + std::nearbyint(y1 - y0);
        if (std::fabs(X0) < 1e9 && std::fabs(X1) < 1e9 && std::fabs(Y0) < 1e9 && std::fabs(Y1) < 1e9)
            box = { (X0 - m.tx) / m.a, (Y0 - m.ty) / m.d, (X1 - m.tx) / m.a, (Y1 - m.ty) / m.d };
    }
    buildFrame(scale > 0 ? 1.0 / scale : 20.0, box);
    Rect b = m.mapRect(layoutBounds_);
    if (b.xmax < rc.clip.xmin || b.ymax < rc.clip.ymin || b.xmin > rc.clip.xmax || b.ymin > rc.clip.ymax)
        return;
    // As a mask a field masks with its characters (a mask's geometry has no mask of
    // its own, so they are not cut to the box there).
    if (!rc.maskMode && (border || background)) {
        rc.list->fill(frame_.get(), m, cx, rc.stageScale);
        rc.list->items.back().keep = frame_;
    }
    if (glyphs_.empty() && underlines_.empty())
        return;
    // Text is clipped to the field's box.
    if (!rc.maskMode) {
        rc.list->push(DrawItem::MaskBegin);
        rc.list->fill(clipShape_.get(), m, cx, rc.stageScale);
        rc.list->items.back().keep = clipShape_;
        rc.list->push(DrawItem::MaskEnd);
    }
    // A scrolled field shows its text moved up to the first line shown and left by
    // the horizontal scroll (in pixels).
    const int first = lines_.empty() ? 1 : std::clamp(scroll, 1, static_cast<int>(lines_.size()));
    const double up = lines_.empty() ? 0 : lines_[first - 1].first - lines_.front().first;
    const double left = std::clamp(hscroll, 0, 1 << 20) * 20.0;
    for (const PlacedGlyph& g : glyphs_) {
        if (!g.font || g.glyph < 0 || static_cast<size_t>(g.glyph) >= g.font->glyphs.size())
            continue;
        const Shape* shape = g.font->glyphs[g.glyph].get();
        if (!shape)
            continue;
        double k = g.size / g.font->emSize;
        renderGlyph(rc, *shape, m * Matrix { k, 0, 0, k, g.x - left, g.y - up }, cx, textTint(g.color));
    }
    renderUnderlines(rc, m, cx, left, up);
    if (!rc.maskMode)
        rc.list->push(DrawItem::MaskPop);
}

void EditTextObject::renderUnderlines(RenderContext& rc, const Matrix& m, const ColorTransform& cx, double left, double up) const
{
    if (underlines_.empty())
        return;
    if (!unitSquare_) {
        unitSquare_ = std::make_shared<Shape>();
        ShapeLayer l;
        l.fills = { FillStyle {} };
        unitSquare_->addPolygon({ { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } }, 1);
        l.endEdge = unitSquare_->edges.size();
        unitSquare_->layers.push_back(l);
        unitSquare_->bounds = { 0, 0, 1, 1 };
    }
    const double scale = m.maxScale();
    const double onePx = scale > 0 ? 1.0 / scale : 20.0;
    for (const Underline& u : underlines_) {
        // One device pixel thick, half the line's descent below its baseline (two pixels at least).
        const double top = u.baseline - up + std::max(u.descent / 2, 40.0);
        const size_t before = rc.list->items.size();
        renderGlyph(rc, *unitSquare_, m * Matrix { u.x1 - u.x0, 0, 0, onePx, u.x0 - left, top }, cx, textTint(u.color));
        if (rc.list->items.size() > before)
            rc.list->items.back().keep = unitSquare_;
    }
}

}  // namespace player
