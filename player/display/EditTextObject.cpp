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

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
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

std::string trimName(std::string n)
{
    while (!n.empty() && n.back() == '\0')
        n.pop_back();
    return n;
}

int whole(double twips)
{
    return static_cast<int>(std::lround(twips / 20));
}

bool sameChars(const TextFormat& a, const TextFormat& b)
{
    return a.font == b.font && a.size == b.size && a.color == b.color && a.letterSpacing == b.letterSpacing &&
           a.kerning == b.kerning && a.url == b.url && a.target == b.target && a.bold == b.bold &&
           a.italic == b.italic && a.underline == b.underline;
}

bool sameParagraph(const TextFormat& a, const TextFormat& b)
{
    return a.align == b.align && a.leftMargin == b.leftMargin && a.rightMargin == b.rightMargin &&
           a.indent == b.indent && a.leading == b.leading && a.blockIndent == b.blockIndent &&
           a.tabStops == b.tabStops && a.bullet == b.bullet;
}

void escapeInto(std::string& out, const std::u32string& text)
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

// A run's link and styles: opened around its text alone, inside its FONT.
void openStyles(std::string& out, const TextFormat& f, std::string& closing)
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

}  // namespace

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
}

void EditTextObject::setHtml(bool on)
{
    // A field turned plain (or, before version 8, turned HTML) writes new text left aligned.
    if (html_ != on && (!on || movie_.def().version < 8))
        newFormat_.align = TextFormat::Align::Left;
    html_ = on;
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
                // Whole points, absolute or "+n"/"-n" relative, kept within 1..127;
                // a size without digits changes nothing.
                const bool relative = !size.empty() && (size[0] == '+' || size[0] == '-');
                if (size.size() > (relative ? 1u : 0u) && std::isdigit(static_cast<unsigned char>(size[relative ? 1 : 0]))) {
                    long v = std::strtol(size.c_str(), nullptr, 10);
                    v = std::clamp(v, -1000L, 1000L);
                    f.size = static_cast<int>(std::clamp(relative ? f.size.value_or(12) + v : v, 1L, 127L));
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
                // elements of names of their own, not the character tags.
                static const char* const kUnstyled[] = { "b", "i", "u", "font", "textformat", "img" };
                const bool styled = std::find(std::begin(kUnstyled), std::end(kUnstyled), name) == std::end(kUnstyled);
                std::optional<TextFormat> tagStyle = styled ? styles(name) : std::nullopt, classStyle;
                if (tagStyle)
                    f.apply(*tagStyle);
                std::string cls = attribute(tag, "class");
                if (!cls.empty())
                    if ((classStyle = styles("." + cls)))
                        f.apply(*classStyle);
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
                else if (ent.size() > 1 && ent[0] == '#')
                    c = static_cast<char32_t>(ent[1] == 'x' || ent[1] == 'X'
                            ? std::strtoul(ent.c_str() + 2, nullptr, 16)
                            : std::strtoul(ent.c_str() + 1, nullptr, 10));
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
            // "\r\n" is one line end.
            bool pair = c == U'\n' && previous == U'\r';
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
            for (size_t k = 0; k < pf.tabStops->size(); ++k)
                tf += (k ? "," : "") + std::to_string((*pf.tabStops)[k]);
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

int EditTextObject::characterCount() const
{
    size_t n = 0;
    for (const Run& r : runs_)
        n += r.text.size();
    return static_cast<int>(n);
}

int EditTextObject::characterIndexAt(double x, double y) const
{
    relayout();
    if (lines_.empty())
        return 0;
    size_t line = lines_.size() - 1;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (y < lines_[i].second) {
            line = i;
            break;
        }
    }
    // The caret goes before the first character whose middle is right of the point.
    const CharBox* last = nullptr;
    for (const CharBox& c : charBoxes_) {
        if (c.line < line)
            continue;
        if (c.line > line)
            return last ? last->index + 1 : c.index;
        if (x < c.x + c.advance / 2)
            return c.index;
        last = &c;
    }
    return last ? last->index + 1 : characterCount();
}

void EditTextObject::setSelection(int anchor, int caret)
{
    int n = characterCount();
    anchor_ = std::clamp(anchor, 0, n);
    caret_ = std::clamp(caret, 0, n);
    movie_.invalidate();
}

std::string EditTextObject::selectedText() const
{
    std::u32string all = allText();
    size_t b = static_cast<size_t>(selectionBegin()), e = static_cast<size_t>(selectionEnd());
    return encode(b < e && e <= all.size() ? all.substr(b, e - b) : std::u32string());
}

void EditTextObject::replaceSelection(const std::string& utf8)
{
    int b = selectionBegin(), e = selectionEnd();
    int before = characterCount();
    replaceText(b, e, utf8);
    int at = b + (characterCount() - (before - (e - b)));
    anchor_ = caret_ = std::clamp(at, 0, characterCount());
}

bool EditTextObject::insertTyped(const std::string& utf8)
{
    const std::u32string typed = decode(utf8, true);
    std::optional<TextRestrict> allowed;
    if (restrict)
        allowed.emplace(decode(*restrict, true));
    std::u32string t;
    for (size_t i = 0; i < typed.size(); ++i) {
        char32_t c = typed[i];
        if (c == U'\r' || c == U'\n') {
            if (c == U'\r' && i + 1 < typed.size() && typed[i + 1] == U'\n')
                ++i;
            if (multiline)
                t += U'\r';
            continue;
        }
        if (c < 32 && c != U'\t')
            continue;
        if (allowed)
            c = allowed->filter(c);
        if (c)
            t += c;
    }
    int b = selectionBegin(), e = selectionEnd();
    if (maxChars > 0) {
        int room = std::max(0, maxChars - (characterCount() - (e - b)));
        if (static_cast<int>(t.size()) > room)
            t.resize(static_cast<size_t>(room));
    }
    if (t.empty())
        return false;
    replaceSelection(encode(t));
    return true;
}

bool EditTextObject::deleteBackward(bool after)
{
    int b = selectionBegin(), e = selectionEnd();
    if (b == e) {
        if (after && e < characterCount())
            ++e;
        else if (!after && b > 0)
            --b;
        else
            return false;
    }
    anchor_ = b;
    caret_ = e;
    replaceSelection("");
    return true;
}

void EditTextObject::moveCaret(int delta)
{
    int at;
    if (anchor_ != caret_)
        at = delta < 0 ? selectionBegin() : selectionEnd();
    else
        at = caret_ + delta;
    at = std::clamp(at, 0, characterCount());
    anchor_ = caret_ = at;
    movie_.invalidate();
}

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
    // The field's own font when the text asks for it as defined.
    const Character* fc = movie_.def().character(def_->fontId);
    if (fc && fc->kind == Character::Kind::Font) {
        const auto* own = static_cast<const FontCharacter*>(fc);
        if (!own->glyphs.empty() && lower(trimName(own->name)) == lower(f.face) && own->bold == f.bold &&
            own->italic == f.italic)
            f.font = own;
    }
    if (!f.font && !f.face.empty())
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
            lead = f.font->leading * k;
        } else {
            asc = f.size * 0.8;
            desc = f.size * 0.2;
            lead = 0;
        }
    };
    Format lastFmt = pieces_.front().fmt;
    double lineAsc = 0, lineDesc = 0;
    // endIndex: where the text is when the line has no characters.
    auto finishLine = [&](bool paragraphEnd, int endIndex) {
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
            charBoxes_.push_back({lg.index, lg.g.x, lg.advance, lines_.size()});
        }
        if (!line.empty()) {
            anyText = true;
            const bool trimmed = movie_.def().version >= 8
                && (align == EditTextCharacter::Right || align == EditTextCharacter::Center);
            maxRight = std::max(maxRight, (trimmed ? width : fullWidth) + shift);
            minLeft = std::min(minLeft, start + shift);
        }
        lineInfo_.push_back({ line.empty() ? endIndex : line.front().index, start + shift,
            line.empty() ? 0 : std::max(0.0, width - start), leading });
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
            left = b.xmin + kGutter + f.leftMargin + f.blockIndent;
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
            adv += f.letterSpacing;
            LineGlyph lg { { font, gi, x, 0, f.size, f.color }, adv, space, pieceStart + static_cast<int>(ci) };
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
    textHeight_ = lines_.empty() ? 0 : lines_.back().second - lines_.front().first;
    // A lone line counts its leading too.
    if (lines_.size() == 1)
        textHeight_ += std::max(0.0, leading);
    layoutBounds_ = b;
    if (autoSize != AutoSize::None) {
        // The box follows the text: its width around the anchored edge (unless
        // words wrap), its height always.
        if (!wordWrap) {
            // The box is kept in whole twips.
            double w = std::floor(textWidth_ + 2 * kGutter);
            if (autoSize == AutoSize::Left)
                layoutBounds_.xmax = b.xmin + w;
            else if (autoSize == AutoSize::Right)
                layoutBounds_.xmin = b.xmax - w;
            else {
                double c = (b.xmin + b.xmax) / 2;
                layoutBounds_.xmin = c - w / 2;
                layoutBounds_.xmax = c + w / 2;
            }
        }
        // With no text at all the box closes to its gutters.
        layoutBounds_.ymax = b.ymin + std::floor((characterCount() > 0 ? textHeight_ : 0) + 2 * kGutter);
    }
    frameScale_ = -1;
    laidOut_ = true;
    dirty_ = false;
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
    if (glyphs_.empty())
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
        // Field text is white glyphs tinted by an 8.8 multiplier, so a channel c shows as
        // 255 * floor(c * 256 / 255) / 256: one step darker for most values, as the reference draws.
        auto tint = [](uint8_t c) { return static_cast<uint8_t>((255 * (c * 256 / 255)) >> 8); };
        Rgba col { tint(g.color.r), tint(g.color.g), tint(g.color.b), g.color.a };
        renderGlyph(rc, *shape, m * Matrix { k, 0, 0, k, g.x - left, g.y - up }, cx, col);
    }
    if (!rc.maskMode)
        rc.list->push(DrawItem::MaskPop);
}

}  // namespace player
