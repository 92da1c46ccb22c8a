// A text field's HTML: the Flash Player's subset of tags and entities parsed
// into runs, and the runs written back in its htmlText form (upper-case tags,
// a P and FONT around every paragraph).
#include "player/display/EditTextObject.h"

#include "player/display/Movie.h"
#include "player/swf/FlashText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace player {

namespace {

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A colour attribute: "#", any blanks, then hex digits up to the first other
// character; the last six digits count. Anything else leaves the colour.
std::optional<uint32_t> htmlColor(const std::string& v)
{
    if (v.empty() || v[0] != '#')
        return std::nullopt;
    size_t i = 1;
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t'))
        ++i;
    uint32_t c = 0;
    size_t digits = 0;
    for (; i < v.size() && std::isxdigit(static_cast<unsigned char>(v[i])); ++i, ++digits) {
        char h = v[i];
        uint32_t d = h <= '9' ? uint32_t(h - '0') : uint32_t((h | 0x20) - 'a' + 10);
        c = ((c << 4) | d) & 0xFFFFFF;
    }
    if (digits == 0)
        return std::nullopt;
    return c;
}

// A character reference at `at` ("&#"): a lower-case x for hex digits, then
// blanks, a sign and digits up to the first other character; whatever
// follows up to the next ";" is passed over. The number keeps its low 16
// bits. Gives the character and where the text goes on, or nothing when
// no digit or no ";" follows.
std::optional<std::pair<char32_t, size_t>> numericReference(const std::string& s, size_t at)
{
    size_t i = at + 2;
    const bool hex = i < s.size() && s[i] == 'x';
    if (hex)
        ++i;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    uint32_t v = 0;
    size_t digits = 0;
    for (; i < s.size(); ++i, ++digits) {
        const unsigned char ch = static_cast<unsigned char>(s[i]);
        if (hex ? !std::isxdigit(ch) : !std::isdigit(ch))
            break;
        const uint32_t d = ch <= '9' ? uint32_t(ch - '0') : uint32_t((ch | 0x20) - 'a' + 10);
        v = v * (hex ? 16u : 10u) + d;
    }
    const size_t end = s.find(';', i);
    if (digits == 0 || end == std::string::npos)
        return std::nullopt;
    const char32_t c = (negative ? 0u - v : v) & 0xFFFF;
    if (c == 0)
        return std::nullopt;
    return std::make_pair(c, end + 1);
}

std::string hexColor(uint32_t c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%06X", c & 0xFFFFFF);
    return buf;
}

std::string number(double v)
{
    return flashtext::numberToString(v);
}

bool sameFont(const TextFormat& a, const TextFormat& b)
{
    return a.font == b.font && a.size == b.size && a.color == b.color && a.letterSpacing == b.letterSpacing &&
           a.kerning == b.kerning;
}

// The FONT tag that changes the attributes of `from` into those of `to` (all of
// them when `all`); nothing when they agree.
std::string fontTag(const TextFormat& from, const TextFormat& to, bool all)
{
    std::string font;
    if (all || from.font != to.font)
        font += " FACE=\"" + to.font.value_or("") + "\"";
    if (all || from.size != to.size)
        font += " SIZE=\"" + std::to_string(to.size.value_or(12)) + "\"";
    if (all || from.color != to.color)
        font += " COLOR=\"" + hexColor(to.color.value_or(0)) + "\"";
    if (all || from.letterSpacing != to.letterSpacing)
        font += " LETTERSPACING=\"" + number(to.letterSpacing.value_or(0)) + "\"";
    if (all || from.kerning != to.kerning)
        font += std::string(" KERNING=\"") + (to.kerning.value_or(false) ? "1" : "0") + "\"";
    return font.empty() ? font : "<FONT" + font + ">";
}

}  // namespace

// Attribute value of a tag's text ("font color='#ff0000' size=\"12\"").
std::string EditTextObject::attribute(const std::string& tagText, const std::string& name)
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

void EditTextObject::escapeInto(std::string& out, const std::u32string& text)
{
    std::u32string plain;
    for (char32_t c : text) {
        const char* e = c == U'&' ? "&amp;" : c == U'<' ? "&lt;" : c == U'>' ? "&gt;" : c == U'"' ? "&quot;"
                      : c == U'\'' ? "&apos;" : nullptr;
        if (!e) {
            plain += c;
            continue;
        }
        out += encode(plain);
        plain.clear();
        out += e;
    }
    out += encode(plain);
}

// A run's link and styles: opened around its text alone, inside its FONT.
void EditTextObject::openStyles(std::string& out, const TextFormat& f, std::string& closing)
{
    std::string url = f.url.value_or("");
    if (!url.empty()) {
        std::string t;
        escapeInto(t, decode(url, true));
        out += "<A HREF=\"" + t + "\" TARGET=\"";
        t.clear();
        escapeInto(t, decode(f.target.value_or(""), true));
        out += t + "\">";
        closing = "</A>";
    }
    if (f.bold.value_or(false)) {
        out += "<B>";
        closing = "</B>" + closing;
    }
    if (f.italic.value_or(false)) {
        out += "<I>";
        closing = "</I>" + closing;
    }
    if (f.underline.value_or(false)) {
        out += "<U>";
        closing = "</U>" + closing;
    }
}

void EditTextObject::setHtml(bool on)
{
    // A field turned plain (or, before version 8, turned HTML) writes new text left aligned.
    if (html_ != on && (!on || movie_.def().version < 8))
        newFormat_.align = TextFormat::Align::Left;
    html_ = on;
}

void EditTextObject::setHtmlText(const std::string& html)
{
    if (!html_) {
        setText(html);
        return;
    }
    parseHtml(html);
}

void EditTextObject::parseHtml(const std::string& s)
{
    runs_.clear();
    const bool utf8 = movie_.def().version >= 6;
    struct Open {
        std::string tag;
        TextFormat format;
        bool ended = false;  // a paragraph inside it has ended its line
        // With a style sheet: its text is not shown (display: none), or its
        // end ends a line (an element of a name of its own, shown as a block).
        bool hidden = false, block = false;
    };
    std::vector<Open> stack { { "", newFormat_ } };
    std::u32string pending;
    // The font of the element closed last: a paragraph's line end takes its
    // face, size, colour, spacing and kerning (text in between does not count).
    std::optional<TextFormat> closedFont;
    auto put = [&](char32_t c) {
        if (!stack.back().hidden)
            pending += c;
    };
    auto flush = [&]() {
        if (pending.empty())
            return;
        runs_.push_back(Run { pending, stack.back().format });
        pending.clear();
    };
    char32_t previous = 0;  // the last character of the text between tags
    auto atParagraphStart = [&]() {
        if (!pending.empty())
            return pending.back() == U'\r';
        return runs_.empty() || runs_.back().text.back() == U'\r';
    };
    // A single-line field keeps paragraphs from tags on one line (from version 7).
    const int version = movie_.def().version;
    const bool breaks = multiline || version <= 6;
    auto breakParagraph = [&]() {
        if (breaks) {
            put(U'\r');
            closedFont.reset();
        }
    };
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            size_t e = s.find('>', i);
            if (e == std::string::npos)
                break;
            std::string tag = s.substr(i + 1, e - i - 1);
            i = e + 1;
            bool closing = !tag.empty() && tag[0] == '/';
            std::string name = lower(tag.substr(closing ? 1 : 0, tag.find_first_of(" \t\r\n/", closing ? 1 : 0) -
                                                                  (closing ? 1 : 0)));
            if (closing) {
                // A closing tag closes the innermost open element only when it
                // names it; otherwise it is ignored.
                const size_t k = stack.size();
                if (k <= 1 || stack[k - 1].tag != name)
                    continue;
                // A paragraph whose line was ended by a paragraph inside it adds no other.
                if ((name == "li" || (name == "p" && !stack[k - 1].ended)) && breaks) {
                    flush();
                    TextFormat f = stack.back().format;
                    if (name == "p") {
                        // A paragraph's own line end has the field's character
                        // format (never styled or linked), in the font of the
                        // element closed last.
                        const TextFormat& chars = closedFont ? *closedFont : newFormat_;
                        f.bold = f.italic = f.underline = false;
                        f.url = f.target = std::string();
                        f.font = chars.font;
                        f.size = chars.size;
                        f.color = chars.color;
                        f.letterSpacing = chars.letterSpacing;
                        f.kerning = chars.kerning;
                    }
                    runs_.push_back(Run { U"\r", f });
                    for (size_t j = 0; name == "p" && j + 1 < k; ++j)
                        stack[j].ended = true;
                }
                flush();
                if (name != "p" && name != "li")
                    closedFont = stack[k - 1].format;
                // A block ends its line in its own format (blocks that end together end one line).
                const bool lineJustEnded = !runs_.empty() && runs_.back().text.back() == U'\r';
                if (stack[k - 1].block && !lineJustEnded) {
                    runs_.push_back(Run { U"\r", stack[k - 1].format });
                    closedFont.reset();
                }
                stack.resize(k - 1);
                continue;
            }
            if (name == "br" || name == "sbr") {
                breakParagraph();
                continue;
            }
            TextFormat f = stack.back().format;
            if (name == "b") {
                f.bold = true;
            } else if (name == "i") {
                f.italic = true;
            } else if (name == "u") {
                f.underline = true;
            } else if (name == "font") {
                std::string face = attribute(tag, "face");
                if (!face.empty())
                    f.font = face;
                std::string size = attribute(tag, "size");
                // Whole points, absolute or "+n"/"-n" relative, kept within 1..127
                // (from version 13 without that upper end); a size without digits
                // changes nothing.
                const bool relative = !size.empty() && (size[0] == '+' || size[0] == '-');
                if (size.size() > (relative ? 1u : 0u) && std::isdigit(static_cast<unsigned char>(size[relative ? 1 : 0]))) {
                    const long most = version >= 13 ? 1L << 24 : 127L;
                    long v = std::strtol(size.c_str(), nullptr, 10);
                    v = std::clamp(v, -(1L << 24), 1L << 24);
                    f.size = static_cast<int>(std::clamp(relative ? f.size.value_or(12) + v : v, 1L, most));
                }
                if (auto c = htmlColor(attribute(tag, "color")))
                    f.color = *c;
                std::string ls = attribute(tag, "letterspacing");
                if (!ls.empty())
                    f.letterSpacing = std::atof(ls.c_str());
                std::string kern = attribute(tag, "kerning");
                if (!kern.empty() && version >= 8)
                    f.kerning = std::atoi(kern.c_str()) != 0;
            } else if (name == "a") {
                f.url = attribute(tag, "href");
                f.target = attribute(tag, "target");
            } else if (name == "p" || name == "li") {
                // A list item starts a line of its own; a paragraph opened
                // inside one joins it.
                if (name == "li" && !atParagraphStart())
                    breakParagraph();
                if (name == "li")
                    f.bullet = true;
                if (auto a = TextFormat::alignFromName(attribute(tag, "align")))
                    f.align = a;
            } else if (name == "textformat") {
                auto num = [&](const char* attr, std::optional<int>& into) {
                    std::string v = attribute(tag, attr);
                    if (!v.empty())
                        into = std::atoi(v.c_str());
                };
                num("leftmargin", f.leftMargin);
                num("rightmargin", f.rightMargin);
                num("indent", f.indent);
                num("leading", f.leading);
                num("blockindent", f.blockIndent);
                std::string tabs = attribute(tag, "tabstops");
                if (!tabs.empty()) {
                    std::vector<int> stops;
                    for (size_t p = 0; p < tabs.size();) {
                        size_t q = tabs.find(',', p);
                        stops.push_back(std::atoi(tabs.substr(p, q == std::string::npos ? q : q - p).c_str()));
                        p = q == std::string::npos ? tabs.size() : q + 1;
                    }
                    f.tabStops = stops;
                }
            } else if (!styles) {
                continue;  // unknown tags are ignored
            }
            bool hidden = stack.back().hidden, block = false;
            if (styles) {
                static const char* const kTags[] = { "b", "i", "u", "font", "a", "p", "li", "textformat", "span", "img" };
                const bool known = std::find(std::begin(kTags), std::end(kTags), name) != std::end(kTags);
                // Styles by element name reach paragraphs, list items, links and
                // elements of names of their own, not the character tags nor span.
                static const char* const kUnstyled[] = { "b", "i", "u", "font", "textformat", "img", "span" };
                const bool styled = std::find(std::begin(kUnstyled), std::end(kUnstyled), name) == std::end(kUnstyled);
                std::optional<TextFormat> tagStyle = styled ? styles(name) : std::nullopt, classStyle;
                if (tagStyle)
                    f.apply(*tagStyle);
                std::string cls = attribute(tag, "class");
                if (!cls.empty())
                    if ((classStyle = styles("." + cls)))
                        f.apply(*classStyle);
                // A paragraph's own align wins over its styles.
                if (name == "p" || name == "li")
                    if (auto a = TextFormat::alignFromName(attribute(tag, "align")))
                        f.align = a;
                const std::optional<TextFormat>& shown = classStyle ? classStyle : tagStyle;
                hidden = hidden || (shown && shown->display == "none");
                block = !known && tagStyle && tagStyle->display != "inline";
            }
            flush();
            stack.push_back(Open { name, f });
            stack.back().hidden = hidden;
            stack.back().block = block;
            continue;
        }
        if (s[i] == '&' && i + 1 < s.size() && s[i + 1] == '#') {
            if (auto ref = numericReference(s, i)) {
                put(ref->first);
                i = ref->second;
                continue;
            }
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
                if (c && c <= 0x10FFFF) {
                    put(c);
                    i = e + 1;
                    continue;
                }
            }
        }
        size_t next = s.find_first_of("<&", i + 1);
        std::string chunk = s.substr(i, next == std::string::npos ? std::string::npos : next - i);
        const bool betweenTags = (i == 0 || s[i - 1] == '>') && (next == std::string::npos || s[next] == '<');
        i = next == std::string::npos ? s.size() : next;
        // Before version 8 white space alone between two tags is no text.
        if (version < 8 && betweenTags && chunk.find_first_not_of(" \t\r\n") == std::string::npos)
            continue;
        char32_t lastOfChunk = 0;
        for (char32_t c : decode(chunk, utf8)) {
            if (condenseWhite) {
                // A run of blanks and line ends shows as one space, none at the
                // start of a paragraph. Before version 8 each text between tags
                // is condensed on its own, its first blank kept.
                if (c == U' ' || c == U'\t' || c == U'\r' || c == U'\n') {
                    char32_t before = version < 8 ? lastOfChunk
                                    : !pending.empty() ? pending.back()
                                    : !runs_.empty() ? runs_.back().text.back() : U'\r';
                    if (before != U' ' && before != U'\r')
                        put(U' ');
                    lastOfChunk = U' ';
                    continue;
                }
                put(c);
                lastOfChunk = c;
                continue;
            }
            // "\r\n" is one line end (in ActionScript 3 movies two).
            bool pair = c == U'\n' && previous == U'\r' && !movie_.def().usesAs3;
            previous = c;
            if (!pair)
                put(c == U'\n' ? U'\r' : c);
        }
    }
    flush();
    mergeRuns();
    changed();
}

std::string EditTextObject::htmlText() const
{
    if (!html_)
        return text();
    std::string out;
    std::u32string all = allText();
    if (all.empty())
        return out;
    // Each character's format, by walking the runs alongside the text.
    std::vector<const TextFormat*> fmt;
    fmt.reserve(all.size());
    for (const Run& r : runs_)
        for (size_t k = 0; k < r.text.size(); ++k)
            fmt.push_back(&r.format);
    size_t start = 0;
    do {
        size_t end = all.find(U'\r', start);
        if (end == std::u32string::npos)
            end = all.size();
        const TextFormat& pf = start < fmt.size() ? *fmt[start] : newFormat_;
        std::string tf;
        auto attr = [&](const char* name, const std::optional<int>& v) {
            if (v.value_or(0) != 0)
                tf += std::string(" ") + name + "=\"" + std::to_string(*v) + "\"";
        };
        attr("LEFTMARGIN", pf.leftMargin);
        attr("RIGHTMARGIN", pf.rightMargin);
        attr("INDENT", pf.indent);
        attr("LEADING", pf.leading);
        attr("BLOCKINDENT", pf.blockIndent);
        if (pf.tabStops && !pf.tabStops->empty()) {
            tf += " TABSTOPS=\"";
            for (size_t k = 0; k < pf.tabStops->size(); ++k) {
                if (k)
                    tf += ',';
                tf += std::to_string((*pf.tabStops)[k]);
            }
            tf += "\"";
        }
        if (!tf.empty())
            out += "<TEXTFORMAT" + tf + ">";
        const bool bullet = pf.bullet.value_or(false);
        out += bullet ? std::string("<LI>") : std::string("<P ALIGN=\"") + upper(TextFormat::alignName(
                                                  pf.align.value_or(TextFormat::Align::Left))) + "\">";
        // The paragraph's FONT carries its first character's face, size and colour.
        // A run whose font differs nests a FONT with the differences, or closes
        // back to an open one it matches; links and styles are opened around
        // each run's text alone.
        std::vector<const TextFormat*> fonts { &pf };
        out += fontTag(TextFormat(), pf, true);
        // The paragraph's line end shows its format too (as tags with no text).
        const size_t stop = end < all.size() ? end + 1 : end;
        for (size_t p = start; p < stop;) {
            const TextFormat& f = *fmt[p];
            size_t q = p;
            while (q < stop && sameChars(*fmt[q], f))
                ++q;
            if (!sameFont(*fonts.back(), f)) {
                size_t k = fonts.size();
                while (k > 0 && !sameFont(*fonts[k - 1], f))
                    --k;
                if (k > 0) {
                    for (; fonts.size() > k; fonts.pop_back())
                        out += "</FONT>";
                } else {
                    out += fontTag(*fonts.back(), f, false);
                    fonts.push_back(&f);
                }
            }
            std::string closing;
            openStyles(out, f, closing);
            if (p < end)
                escapeInto(out, all.substr(p, std::min(q, end) - p));
            out += closing;
            p = q;
        }
        for (size_t k = 0; k < fonts.size(); ++k)
            out += "</FONT>";
        out += bullet ? "</LI>" : "</P>";
        if (!tf.empty())
            out += "</TEXTFORMAT>";
        start = end + 1;
    } while (start < all.size());
    return out;
}

}  // namespace player
