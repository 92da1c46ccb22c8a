#include "player/display/TextFormat.h"

#include <strings.h>

namespace player {

namespace {
template <class T>
void take(std::optional<T>& mine, const std::optional<T>& theirs)
{
    if (theirs)
        mine = theirs;
}

template <class T>
void keepCommon(std::optional<T>& mine, const std::optional<T>& theirs)
{
    if (mine && (!theirs || !(*mine == *theirs)))
        mine.reset();
}
}  // namespace

void TextFormat::apply(const TextFormat& o)
{
    take(font, o.font);
    take(size, o.size);
    take(color, o.color);
    take(bold, o.bold);
    take(italic, o.italic);
    take(underline, o.underline);
    take(url, o.url);
    take(target, o.target);
    take(align, o.align);
    take(leftMargin, o.leftMargin);
    take(rightMargin, o.rightMargin);
    take(indent, o.indent);
    take(leading, o.leading);
    take(blockIndent, o.blockIndent);
    take(tabStops, o.tabStops);
    take(bullet, o.bullet);
    take(kerning, o.kerning);
    take(letterSpacing, o.letterSpacing);
}

void TextFormat::intersect(const TextFormat& o)
{
    keepCommon(font, o.font);
    keepCommon(size, o.size);
    keepCommon(color, o.color);
    keepCommon(bold, o.bold);
    keepCommon(italic, o.italic);
    keepCommon(underline, o.underline);
    keepCommon(url, o.url);
    keepCommon(target, o.target);
    keepCommon(align, o.align);
    keepCommon(leftMargin, o.leftMargin);
    keepCommon(rightMargin, o.rightMargin);
    keepCommon(indent, o.indent);
    keepCommon(leading, o.leading);
    keepCommon(blockIndent, o.blockIndent);
    keepCommon(tabStops, o.tabStops);
    keepCommon(bullet, o.bullet);
    keepCommon(kerning, o.kerning);
    keepCommon(letterSpacing, o.letterSpacing);
}

const char* TextFormat::alignName(Align a)
{
    switch (a) {
    case Align::Right: return "right";
    case Align::Center: return "center";
    case Align::Justify: return "justify";
    default: return "left";
    }
}

std::optional<TextFormat::Align> TextFormat::alignFromName(const std::string& name)
{
    if (strcasecmp(name.c_str(), "left") == 0)
        return Align::Left;
    if (strcasecmp(name.c_str(), "right") == 0)
        return Align::Right;
    if (strcasecmp(name.c_str(), "center") == 0)
        return Align::Center;
    if (strcasecmp(name.c_str(), "justify") == 0)
        return Align::Justify;
    return std::nullopt;
}

TextFormat TextFormat::defaults()
{
    TextFormat f;
    f.font = "Times New Roman";
    f.size = 12;
    f.color = 0;
    f.bold = f.italic = f.underline = false;
    f.url = f.target = std::string();
    f.align = Align::Left;
    f.leftMargin = f.rightMargin = f.indent = f.leading = f.blockIndent = 0;
    f.tabStops = std::vector<int>();
    f.bullet = false;
    f.kerning = false;
    f.letterSpacing = 0;
    return f;
}

}  // namespace player
