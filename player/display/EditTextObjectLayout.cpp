// Laying out a text field: its runs in the fonts they name (embedded or the
// desktop's), wrapped into lines with margins, indents, leading and alignment,
// autosize moving the box, and the metrics scripts read from the result.
#include "player/display/EditTextObject.h"

#include "player/display/Movie.h"
#include "player/display/TextObject.h"
#include "player/swf/FlashText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace player {

namespace {

// Inner margin between a field's box and its text.
constexpr double kGutter = 40;
// The width an autosized input field keeps beyond its text for the caret (2.5 pixels).
constexpr double kCaretRoom = 50;
// How far the text of a list item stands in (36 pixels).
constexpr double kBulletIndent = 720;


}  // namespace

void EditTextObject::setBoxSize(bool width, double pixels)
{
    // The size is the box's own, whatever scales the field; whole twips, cut towards zero.
    double size = std::max(0.0, std::trunc(pixels * 20));
    if (width)
        bounds_.xmax = bounds_.xmin + size;
    else
        bounds_.ymax = bounds_.ymin + size;
    changed();
}

void EditTextObject::firstLineMetrics(double& ascent, double& descent) const
{
    relayout();
    ascent = descent = 0;
    if (lines_.empty() || baselines_.empty())
        return;
    ascent = baselines_[0] - lines_[0].first;
    descent = lines_[0].second - baselines_[0];
}

double EditTextObject::textWidthTwips() const
{
    relayout();
    return textWidth_;
}

double EditTextObject::textHeightTwips() const
{
    relayout();
    return textHeight_;
}

int EditTextObject::lineCount() const
{
    relayout();
    return static_cast<int>(lines_.size());
}

int EditTextObject::bottomLine(int first) const
{
    relayout();
    if (lines_.empty())
        return 1;
    int f = std::clamp(first, 1, static_cast<int>(lines_.size()));
    double top = lines_[f - 1].first;
    double room = bounds_.ymax - bounds_.ymin - 2 * kGutter;
    int last = f;
    for (int i = f; i < static_cast<int>(lines_.size()); ++i)
        if (lines_[i].second - top <= room + 0.5)
            last = i + 1;
    return last;
}

void EditTextObject::moveLinesInto(const Rect& b, const std::vector<std::pair<uint8_t, size_t>>& lineAligns) const
{
    // Lines laid out in the box `b` move with the box autosize has made: each
    // keeps its place against the edge (or the middle) its alignment follows.
    const Rect& to = layoutBounds_;
    for (size_t i = 0; i < lineAligns.size() && i < lineInfo_.size(); ++i) {
        const uint8_t a = lineAligns[i].first;
        const double dx = a == EditTextCharacter::Right  ? to.xmax - b.xmax
                        : a == EditTextCharacter::Center ? ((to.xmin + to.xmax) - (b.xmin + b.xmax)) / 2
                                                         : to.xmin - b.xmin;
        if (dx == 0)
            continue;
        const size_t end = i + 1 < lineAligns.size() ? lineAligns[i + 1].second : glyphs_.size();
        for (size_t g = lineAligns[i].second; g < end && g < glyphs_.size(); ++g)
            glyphs_[g].x += dx;
        for (CharBox& c : charBoxes_)
            if (c.line == i)
                c.x += dx;
        for (Underline& u : underlines_)
            if (u.line == i) {
                u.x0 += dx;
                u.x1 += dx;
            }
        lineInfo_[i].x += dx;
    }
}

const FontCharacter* EditTextObject::fontByName(const std::string& name, bool bold, bool italic) const
{
    std::string want = lower(trimName(name));
    const FontCharacter* any = nullptr;
    for (const FontCharacter* f : movie_.def().fonts()) {
        if (lower(trimName(f->name)) != want || f->glyphs.empty())
            continue;
        if (f->bold == bold && f->italic == italic)
            return f;
        if (!any)
            any = f;
    }
    return any;
}

EditTextObject::Format EditTextObject::formatFor(const TextFormat& tf) const
{
    Format f;
    f.face = tf.font.value_or("");
    f.bold = tf.bold.value_or(false);
    f.italic = tf.italic.value_or(false);
    // The field's own font when the text asks for it as defined (an
    // ActionScript 3 field that does not embed its fonts shows desktop fonts).
    const bool embedded = embedFonts || !movie_.def().usesAs3;
    const Character* fc = embedded ? movie_.def().character(def_->fontId) : nullptr;
    // In ActionScript 3 a name finds the first font of that name, whichever the field's own.
    if (embedded && movie_.def().usesAs3 && !f.face.empty())
        if (const FontCharacter* named = fontByName(f.face, f.bold, f.italic);
            named && named->bold == f.bold && named->italic == f.italic)
            f.font = named;
    if (!f.font && fc && fc->kind == Character::Kind::Font) {
        const auto* own = static_cast<const FontCharacter*>(fc);
        if (!own->glyphs.empty() && lower(trimName(own->name)) == lower(f.face) && own->bold == f.bold &&
            own->italic == f.italic)
            f.font = own;
    }
    if (embedded && !f.font && !f.face.empty())
        f.font = fontByName(f.face, f.bold, f.italic);
    // The field's own height keeps its fraction of a point.
    f.size = tf.size && *tf.size == whole(def_->fontHeight) ? def_->fontHeight : std::max(0, tf.size.value_or(12)) * 20.0;
    uint32_t c = tf.color.value_or(0);
    f.color = Rgba { uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255 };
    f.align = static_cast<uint8_t>(tf.align.value_or(TextFormat::Align::Left));
    double ls = tf.letterSpacing.value_or(0);
    f.letterSpacing = std::isfinite(ls) ? ls * 20 : 0;
    // Values the field was defined with keep their fractions of a pixel.
    auto twips = [](const std::optional<int>& px, double defined) {
        int v = px.value_or(0);
        return v == whole(defined) ? defined : v * 20.0;
    };
    f.leftMargin = twips(tf.leftMargin, def_->leftMargin);
    f.rightMargin = twips(tf.rightMargin, def_->rightMargin);
    f.indent = twips(tf.indent, def_->indent);
    f.leading = twips(tf.leading, def_->leading);
    f.blockIndent = tf.blockIndent.value_or(0) * 20.0;
    f.bullet = tf.bullet.value_or(false);
    f.underline = tf.underline.value_or(false);
    return f;
}

void EditTextObject::parse() const
{
    if (!dirty_)
        return;
    pieces_.clear();
    Piece cur;
    bool paragraphStart = true;
    Format para;
    for (const Run& r : runs_) {
        Format f = formatFor(r.format);
        size_t p = 0;
        while (p <= r.text.size()) {
            // A paragraph takes the format of its first character (a run that
            // ends with a paragraph end starts no paragraph).
            if (paragraphStart && p < r.text.size()) {
                para = f;
                paragraphStart = false;
            }
            size_t q = r.text.find(U'\r', p);
            Piece piece;
            piece.fmt = f;
            piece.fmt.align = para.align;
            piece.fmt.leftMargin = para.leftMargin;
            piece.fmt.rightMargin = para.rightMargin;
            piece.fmt.indent = para.indent;
            piece.fmt.leading = para.leading;
            piece.fmt.blockIndent = para.blockIndent;
            piece.fmt.bullet = para.bullet;
            piece.text = r.text.substr(p, q == std::u32string::npos ? std::u32string::npos : q - p);
            piece.paragraphEnd = q != std::u32string::npos;
            if (!piece.text.empty() || piece.paragraphEnd)
                pieces_.push_back(piece);
            if (q == std::u32string::npos)
                break;
            paragraphStart = true;
            p = q + 1;
        }
    }
    // The empty line after a last paragraph end has the format of that end.
    if (!runs_.empty() && !runs_.back().text.empty() && runs_.back().text.back() == U'\r') {
        Piece tail;
        tail.fmt = formatFor(runs_.back().format);
        pieces_.push_back(tail);
    }
    if (pieces_.empty()) {
        Piece empty;
        empty.fmt = formatFor(newFormat_);
        pieces_.push_back(empty);
    }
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
    charBoxes_.clear();
    underlines_.clear();
    lines_.clear();
    baselines_.clear();
    lineInfo_.clear();
    Rect b = bounds_;
    double left = b.xmin + kGutter;
    double right = b.xmax - kGutter;
    double leading = 0;
    struct LineGlyph {
        PlacedGlyph g;
        double advance;
        bool space;
        int index;  // of the character in the text
        bool underline;
    };
    std::vector<LineGlyph> line;
    double y = b.ymin + kGutter;
    bool firstInParagraph = true;
    uint8_t align = 0;
    double maxRight = -std::numeric_limits<double>::infinity(), minLeft = std::numeric_limits<double>::infinity();
    bool anyText = false;  // a line with characters on it
    auto metrics = [](const Format& f, double& asc, double& desc, double& lead) {
        if (f.font && f.font->hasLayout && f.font->emSize > 0) {
            // Whole twips, as the reference measures lines.
            double k = f.size / f.font->emSize;
            asc = std::floor(f.font->ascent * k);
            desc = std::floor(f.font->descent * k);
            // On whole-pixel metrics the ascent goes up to a whole pixel.
            if (f.font->wholePixelAscent)
                asc = std::ceil(asc / 20) * 20;
            lead = f.font->leading * k;
        } else {
            asc = f.size * 0.8;
            desc = f.size * 0.2;
            lead = 0;
        }
    };
    Format lastFmt = pieces_.front().fmt;
    double lineAsc = 0, lineDesc = 0;
    // Each line's alignment and first glyph, for moving lines with an autosized box.
    std::vector<std::pair<uint8_t, size_t>> lineAligns;
    // endIndex: where the text is when the line has no characters.
    auto finishLine = [&](bool paragraphEnd, int endIndex) {
        lineAligns.emplace_back(align, glyphs_.size());
        double asc = lineAsc, desc = lineDesc;
        if (line.empty()) {
            double l;
            metrics(lastFmt, asc, desc, l);
        }
        double width = 0;
        for (const LineGlyph& lg : line)
            width = std::max(width, lg.g.x + lg.advance);
        // Trailing spaces do not count for alignment, nor (from version 8) for
        // the size of right aligned or centred text; left aligned text keeps them.
        const double fullWidth = width;
        for (auto it = line.rbegin(); it != line.rend() && it->space; ++it)
            width = it->g.x;
        double shift = 0;
        double start = line.empty() ? left : line.front().g.x;
        double used = width - start;
        double room = right - start;
        // A justified line that wraps spreads the room left over its spaces
        // between words (the last line of a paragraph is not spread).
        if (align == EditTextCharacter::Justify && !paragraphEnd && room > used) {
            size_t end = line.size();
            while (end > 0 && line[end - 1].space)
                --end;
            size_t spaces = 0;
            for (size_t k = 0; k < end; ++k)
                spaces += line[k].space ? 1 : 0;
            if (spaces > 0) {
                const double per = std::floor((room - used) / static_cast<double>(spaces));  // whole twips
                double moved = 0;
                for (size_t k = 0; k < end; ++k) {
                    line[k].g.x += moved;
                    if (line[k].space) {
                        line[k].advance += per;
                        moved += per;
                    }
                }
                for (size_t k = end; k < line.size(); ++k)
                    line[k].g.x += moved;  // the text's width stays that of its characters
            }
        }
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
            charBoxes_.push_back({lg.index, lg.g.x, lg.advance, lines_.size(),
                lg.g.glyph < 0 && lg.g.font && !lg.g.font->device});
        }
        // Underlined characters next to each other in one colour and size share one line;
        // every underline of a line sits by the line's descent.
        for (const LineGlyph& lg : line) {
            if (!lg.underline)
                continue;
            Underline* last = underlines_.empty() ? nullptr : &underlines_.back();
            if (last && last->line == lines_.size() && last->x1 == lg.g.x && last->color == lg.g.color &&
                last->size == lg.g.size)
                last->x1 = lg.g.x + lg.advance;
            else
                underlines_.push_back({ lg.g.x, lg.g.x + lg.advance, baseline, desc, lg.g.size, lg.g.color, lines_.size() });
        }
        if (!line.empty()) {
            anyText = true;
            const bool trimmed = movie_.def().version >= 8
                && align != EditTextCharacter::Left;
            maxRight = std::max(maxRight, (trimmed ? width : fullWidth) + shift);
            minLeft = std::min(minLeft, start + shift);
        }
        lineInfo_.push_back({ line.empty() ? endIndex : line.front().index, start + shift,
            line.empty() ? 0 : std::max(0.0, fullWidth - start), leading });  // trailing spaces count
        lines_.emplace_back(y, baseline + desc);
        baselines_.push_back(baseline);
        y = baseline + desc + leading;
        line.clear();
        lineAsc = lineDesc = 0;
        firstInParagraph = paragraphEnd;
    };
    double x = left;
    int nextIndex = 0;
    for (size_t pi = 0; pi < pieces_.size(); ++pi) {
        const Piece& p = pieces_[pi];
        const int pieceStart = nextIndex;
        nextIndex += static_cast<int>(p.text.size()) + (p.paragraphEnd ? 1 : 0);
        const Format& f = p.fmt;
        lastFmt = f;
        if (firstInParagraph && line.empty()) {
            align = f.align;
            left = b.xmin + kGutter + f.leftMargin + f.blockIndent + (f.bullet ? kBulletIndent : 0);
            right = b.xmax - kGutter - f.rightMargin;
            leading = f.leading;
            x = left + f.indent;
        }
        double asc, desc, lead;
        metrics(f, asc, desc, lead);
        for (size_t ci = 0; ci < p.text.size(); ++ci) {
            char32_t c = p.text[ci];
            if (c == U'\t')
                c = U' ';
            lineAsc = std::max(lineAsc, asc);
            lineDesc = std::max(lineDesc, desc);
            const FontCharacter* font = f.font;
            int gi = font ? font->glyphFor(static_cast<uint16_t>(c)) : -1;
            if (font && static_cast<size_t>(gi) >= font->glyphs.size())
                gi = -1;
            double k = font && font->emSize > 0 ? f.size / font->emSize : 0;
            double adv = 0;
            if (font && gi >= 0) {
                if (static_cast<size_t>(gi) < font->advances.size() && font->device)
                    adv = std::round(font->advances[gi] * k / 20) * 20;  // desktop fonts advance in whole pixels
                else if (static_cast<size_t>(gi) < font->advances.size())
                    adv = std::floor(font->advances[gi] * k);  // whole twips, as the reference lays out
                else if (font->glyphs[gi])
                    adv = std::floor(font->glyphs[gi]->bounds.xmax * k);
            } else if (c == U' ' && (!font || font->device || !movie_.def().usesAs3)) {
                adv = f.size / 4;  // in ActionScript 3 a character an embedded font lacks takes no room
            }
            if (font && ci > 0 && !font->kerning.empty()) {
                auto kit = font->kerning.find((static_cast<uint32_t>(p.text[ci - 1]) << 16) | static_cast<uint32_t>(c));
                if (kit != font->kerning.end())
                    x += kit->second * k;
            }
            bool space = c == U' ';
            adv += f.letterSpacing;  // a character's spacing counts in whether it fits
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
                finishLine(false, line.empty() ? pieceStart + static_cast<int>(ci) : line.front().index);
                x = left;
                double wx0 = word.empty() ? 0 : word.front().g.x;
                for (LineGlyph& lg : word) {
                    lg.g.x = x + (lg.g.x - wx0);
                    line.push_back(lg);
                }
                if (!word.empty())
                    x = line.back().g.x + line.back().advance;
                lineAsc = std::max(lineAsc, asc);
                lineDesc = std::max(lineDesc, desc);
            }
            LineGlyph lg { { font, gi, x, 0, f.size, f.color }, adv, space, pieceStart + static_cast<int>(ci), f.underline };
            line.push_back(lg);
            x += adv;
        }
        if (p.paragraphEnd) {
            finishLine(true, pieceStart + static_cast<int>(p.text.size()));
            x = left + p.fmt.indent;
        }
    }
    finishLine(true, nextIndex);
    textWidth_ = anyText && maxRight > minLeft ? maxRight - minLeft : 0;
    // The empty line after a last line end adds no height (unless text can
    // be typed there); a lone line counts its leading too.
    size_t counted = lines_.size();
    if (!editable && counted > 1 && lineInfo_.size() == counted && lineInfo_.back().start >= characterCount())
        --counted;
    textHeight_ = counted == 0 ? 0 : lines_[counted - 1].second - lines_.front().first;
    if (counted == 1)
        textHeight_ += std::max(0.0, leading);
    layoutBounds_ = b;
    if (autoSize != AutoSize::None) {
        // The box follows the text: its width around the anchored edge (unless
        // words wrap), its height always.
        if (!wordWrap) {
            // The box is kept in whole twips; an input field keeps room for the caret.
            double w = std::floor(textWidth_ + 2 * kGutter) + (editable ? kCaretRoom : 0);
            if (autoSize == AutoSize::Left)
                layoutBounds_.xmax = b.xmin + w;
            else if (autoSize == AutoSize::Right)
                layoutBounds_.xmin = b.xmax - w;
            else {
                double c = (b.xmin + b.xmax) / 2;
                layoutBounds_.xmin = c - w / 2;
                layoutBounds_.xmax = c + w / 2;
            }
            moveLinesInto(b, lineAligns);
        }
        // With no text at all the box closes to its gutters (an input field
        // keeps its empty line).
        layoutBounds_.ymax = b.ymin + std::floor((characterCount() > 0 || editable ? textHeight_ : 0) + 2 * kGutter);
    }
    frameScale_ = -1;
    laidOut_ = true;
    dirty_ = false;
}

}  // namespace player
