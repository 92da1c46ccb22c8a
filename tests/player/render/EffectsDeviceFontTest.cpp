// Text fields whose font has no outlines are drawn with the desktop's fonts,
// found through fontconfig and read with FreeType.

#include "player/display/DeviceFonts.h"
#include "player/display/EditTextObject.h"
#include "player/display/Movie.h"
#include "player/display/MovieDef.h"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include "tests/support/EffectsTestMovies.h"

#include <gtest/gtest.h>

using namespace effectstest;

TEST(EffectsDeviceFont, FlashNamesMapToDesktopFamilies)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "_sans", "sans" },
        { "_serif", "serif" },
        { "_typewriter", "monospace" },
        { "_SANS", "sans" },
        { std::string("_serif\0", 7), "serif" },
        { "", "sans" },
        { "Courier New", "Courier New" },
    };
    for (const auto& [name, family] : cases)
        EXPECT_EQ(player::DeviceFonts::familyFor(name), family) << name;
}

TEST(EffectsDeviceFont, GlyphsComeFromTheDesktopFont)
{
    player::DeviceFonts fonts;
    const player::FontCharacter* f = fonts.font("_sans", false, false, U"Hi!");
    if (!f)
        GTEST_SKIP() << "no scalable desktop font";
    EXPECT_GT(f->emSize, 0);
    EXPECT_GT(f->ascent, 0);
    EXPECT_GT(f->descent, 0);
    for (char32_t c : std::u32string(U"Hi!")) {
        const int g = f->glyphFor(static_cast<uint16_t>(c));
        ASSERT_GE(g, 0);
        EXPECT_FALSE(f->glyphs[g]->edges.empty());
        EXPECT_GT(f->advances[g], 0);
        // Glyphs stand on the baseline: y grows downwards, so outlines lie above 0.
        EXPECT_LT(f->glyphs[g]->bounds.ymin, 0);
    }
    // Later text adds glyphs to the same font.
    const player::FontCharacter* again = fonts.font("_sans", false, false, U"W");
    EXPECT_EQ(again, f);
    EXPECT_GE(f->glyphFor('W'), 0);
    EXPECT_GE(f->glyphFor('H'), 0);
}

TEST(EffectsDeviceFont, FieldWithADeviceFontShowsItsText)
{
    for (const char* quality : { "Low", "High" }) {
        swfwriter::SwfWriter w(8, { 0, 200 * 20, 0, 60 * 20 }, 12);
        w.setBackground({ 255, 255, 255, 255 });
        swfwriter::EditText e;
        e.bounds = { 0, 200 * 20, 0, 60 * 20 };
        e.fontId = swfwriter::defineDeviceFont(w, "_sans");
        e.fontHeight = 40 * 20;
        e.color = Rgba { 0, 0, 0, 255 };
        e.initialText = "HHHH";
        placeAt(w, swfwriter::defineEditText(w, e));
        w.showFrame();
        const Picture pic = renderMovie(w.finish(), 200, 60, quality);
        int dark = 0, darkRight = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 200; ++x) {
                if (pic.at(x, y).r < 128) {
                    ++dark;
                    darkRight += x >= 100;
                }
            }
        }
        player::DeviceFonts probe;
        if (!probe.font("_sans", false, false, U"H"))
            GTEST_SKIP() << "no scalable desktop font";
        // Four capital H of 40 px: strokes cover a good part, left of the middle.
        EXPECT_GT(dark, 300) << quality;
        EXPECT_LT(dark, 200 * 60 / 2) << quality;
        EXPECT_LT(darkRight, dark / 2) << quality;
    }
}

TEST(EffectsDeviceFont, DesktopFontCharactersAdvanceInWholePixels)
{
    // A desktop font's characters stand a whole number of pixels apart: the outline
    // advance (here rarely whole at 29 px) is rounded to the nearest pixel, so each
    // character starts a whole number of pixels from the first.
    swfwriter::SwfWriter w(8, { 0, 400 * 20, 0, 60 * 20 }, 12);
    swfwriter::EditText e;
    e.bounds = { 0, 400 * 20, 0, 60 * 20 };
    e.fontId = swfwriter::defineDeviceFont(w, "_sans");
    e.fontHeight = 29 * 20;
    e.initialText = "K,Iil.W";
    const uint16_t id = swfwriter::defineEditText(w, e);
    swfwriter::TagList::Place p;
    p.depth = 1;
    p.character = id;
    p.matrix = swfwriter::Matrix::translate(7, 0);  // a third of a pixel in
    p.name = "field";
    w.placeObject2(p);
    w.showFrame();
    const swfwriter::Bytes b = w.finish();
    auto def = std::make_shared<player::MovieDef>();
    ASSERT_TRUE(def->load(b.data(), b.size()));
    player::Movie movie(def);
    movie.start();
    auto* field = dynamic_cast<player::EditTextObject*>(movie.root().childByName("field"));
    ASSERT_NE(field, nullptr);
    const auto& glyphs = field->layout();
    if (glyphs.empty() || !glyphs[0].font)
        GTEST_SKIP() << "no scalable desktop font";
    ASSERT_EQ(glyphs.size(), 7u);
    const player::FontCharacter& font = *glyphs[0].font;
    ASSERT_TRUE(font.device);
    const double k = 29.0 * 20 / font.emSize;
    for (size_t i = 1; i < glyphs.size(); ++i) {
        const auto& prev = glyphs[i - 1];
        const double outline = font.advances[prev.glyph] * k;  // twips
        EXPECT_DOUBLE_EQ(glyphs[i].x - prev.x, std::round(outline / 20) * 20) << i;
    }
}

namespace {

// The file fontconfig picks for a family, empty when none.
std::string desktopFontFile(const char* family)
{
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (!pat)
        return {};
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    FcPatternDestroy(pat);
    std::string file;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
        file = reinterpret_cast<const char*>(path);
    if (match)
        FcPatternDestroy(match);
    return file;
}

// True when 'i' and 'W' advance alike (a monospaced font).
bool monospaced(const player::FontCharacter& f)
{
    const int i = f.glyphFor('i'), w = f.glyphFor('W');
    return i >= 0 && w >= 0 && f.advances[i] == f.advances[w];
}

}  // namespace

TEST(EffectsDeviceFont, AddedFontFilesComeBeforeTheDesktopsFamilies)
{
    const std::string mono = desktopFontFile("monospace");
    player::DeviceFonts plain;
    const player::FontCharacter* sans = plain.font("_sans", false, false, U"iW");
    if (mono.empty() || !sans || monospaced(*sans))
        GTEST_SKIP() << "no proportional and monospaced desktop fonts";

    // A family no desktop font has, given a file: its text uses that file, in any
    // style asked for, under any spelling of the name.
    player::DeviceFonts fonts;
    fonts.addFontFile("Tape Face", mono, false, false);
    for (const auto& [name, bold] : std::vector<std::pair<std::string, bool>> { { "Tape Face", false }, { "TAPE FACE", true } }) {
        const player::FontCharacter* f = fonts.font(name, bold, false, U"iW");
        ASSERT_NE(f, nullptr) << name;
        EXPECT_TRUE(monospaced(*f)) << name;
    }
    // "_sans" still maps to the desktop's sans until it is pointed at the family.
    const player::FontCharacter* before = fonts.font("_sans", false, false, U"iW");
    ASSERT_NE(before, nullptr);
    EXPECT_FALSE(monospaced(*before));
    player::DeviceFonts generic;
    generic.addFontFile("Tape Face", mono, false, false);
    generic.setGenericFamily("_sans", "Tape Face");
    const player::FontCharacter* after = generic.font("_sans", false, false, U"iW");
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(monospaced(*after));
    const player::FontCharacter* serif = generic.font("_serif", false, false, U"iW");
    ASSERT_NE(serif, nullptr);
    EXPECT_FALSE(monospaced(*serif));
}

namespace {

// A copy of a font file with bit 7 of the OS/2 selection flags (use the
// typographic metrics) set or cleared; empty when the file has no OS/2 table.
std::string fontWithTypoFlag(const std::string& from, bool typo, const std::string& name)
{
    std::ifstream in(from, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&](size_t at) { return static_cast<unsigned>(static_cast<uint8_t>(data[at]) << 8 | static_cast<uint8_t>(data[at + 1])); };
    auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
    if (data.size() < 12)
        return {};
    const unsigned tables = u16(4);
    for (unsigned i = 0; i < tables && 12 + 16 * (i + 1) <= data.size(); ++i) {
        const size_t entry = 12 + 16 * i;
        if (data.compare(entry, 4, "OS/2") != 0)
            continue;
        const size_t flags = u32(entry + 8) + 62;
        if (flags + 2 > data.size())
            return {};
        data[flags + 1] = static_cast<char>(typo ? (data[flags + 1] | 0x80) : (data[flags + 1] & 0x7F));
        const std::string path = (std::filesystem::path(testing::TempDir()) / name).string();
        std::ofstream(path, std::ios::binary) << data;
        return path;
    }
    return {};
}

}  // namespace

TEST(EffectsDeviceFont, FirstBaselineOfASystemMeasuredFontLandsOnAWholePixel)
{
    // A desktop font that does not ask for its typographic metrics is measured by
    // the system in whole pixels: the first line's ascent (cut to whole twips) is
    // rounded up to a whole pixel below the 2 px gutter. A font that asks for its
    // typographic metrics keeps the fraction.
    const std::string sans = desktopFontFile("sans");
    if (sans.empty())
        GTEST_SKIP() << "no desktop sans font";
    const std::string whole = fontWithTypoFlag(sans, false, "kelvane-whole-metrics.ttf");
    const std::string typo = fontWithTypoFlag(sans, true, "kelvane-typo-metrics.ttf");
    if (whole.empty() || typo.empty())
        GTEST_SKIP() << "desktop sans font without an OS/2 table";
    for (const int pixels : { 11, 13, 17, 29 }) {
        swfwriter::SwfWriter w(8, { 0, 400 * 20, 0, 200 * 20 }, 12);
        const std::pair<const char*, const char*> fields[] = { { "Whole Face", "w" }, { "Typo Face", "t" } };
        for (size_t i = 0; i < 2; ++i) {
            swfwriter::EditText e;
            e.bounds = { 0, 400 * 20, 0, 80 * 20 };
            e.fontId = swfwriter::defineDeviceFont(w, fields[i].first);
            e.fontHeight = pixels * 20;
            e.initialText = "Hxg";
            swfwriter::TagList::Place p;
            p.depth = static_cast<uint16_t>(i + 1);
            p.character = swfwriter::defineEditText(w, e);
            p.matrix = swfwriter::Matrix::translate(0, static_cast<int>(i) * 100 * 20);
            p.name = fields[i].second;
            w.placeObject2(p);
        }
        w.showFrame();
        const swfwriter::Bytes b = w.finish();
        auto def = std::make_shared<player::MovieDef>();
        ASSERT_TRUE(def->load(b.data(), b.size()));
        player::Movie movie(def);
        movie.deviceFonts().addFontFile("Whole Face", whole, false, false);
        movie.deviceFonts().addFontFile("Typo Face", typo, false, false);
        movie.start();
        double baseline[2] = {};
        for (size_t i = 0; i < 2; ++i) {
            auto* field = dynamic_cast<player::EditTextObject*>(movie.root().childByName(fields[i].second));
            ASSERT_NE(field, nullptr);
            const auto& glyphs = field->layout();
            ASSERT_FALSE(glyphs.empty());
            ASSERT_NE(glyphs[0].font, nullptr);
            ASSERT_TRUE(glyphs[0].font->device);
            EXPECT_EQ(glyphs[0].font->wholePixelAscent, i == 0) << pixels;
            baseline[i] = glyphs[0].y;
        }
        const player::FontCharacter* font = movie.deviceFonts().font("Typo Face", false, false, U"H");
        ASSERT_NE(font, nullptr);
        const double ascent = std::floor(font->ascent * pixels * 20 / font->emSize);  // twips
        EXPECT_DOUBLE_EQ(baseline[0], 40 + std::ceil(ascent / 20) * 20) << pixels;
        EXPECT_DOUBLE_EQ(baseline[1], 40 + ascent) << pixels;
    }
}
