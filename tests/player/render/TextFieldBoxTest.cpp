// The border and background of a text field on whole device pixels, on movies
// made with the project's SWF writer.

#include "tests/support/EffectsTestMovies.h"
#include "tools/AbcMovie.h"

#include <gtest/gtest.h>

using namespace effectstest;

TEST(TextFieldBox, BorderSitsOnWholePixels)
{
    // A bordered field 10.65 px wide and 10 px high, placed at (10.4, 10.6) on a red
    // stage: its corner goes to (10, 11), its width to 11 px, and the border is one
    // crisp pixel along the box's inside plus the column and row past its far edges.
    swfwriter::SwfWriter w(8, px(0, 0, 40, 40), 12);
    w.setBackground({ 255, 0, 0, 255 });
    swfwriter::EditText e;
    e.bounds = { 0, 213, 0, 200 };
    e.border = true;
    swfwriter::TagList::Place p;
    p.depth = 1;
    p.character = swfwriter::defineEditText(w, e);
    swfwriter::Matrix m;
    m.tx = 208;
    m.ty = 212;
    p.matrix = m;
    w.placeObject2(p);
    w.showFrame();
    const Picture pic = renderMovie(w.finish(), 40, 40, "High");
    const Rgba red { 255, 0, 0, 255 }, black { 0, 0, 0, 255 }, white { 255, 255, 255, 255 };
    struct Probe {
        int x, y;
        Rgba want;
    };
    for (const Probe& c : { Probe { 9, 15, red }, Probe { 10, 15, black }, Probe { 15, 15, white }, Probe { 20, 15, white },
             Probe { 21, 15, black }, Probe { 22, 15, red }, Probe { 15, 10, red }, Probe { 15, 11, black },
             Probe { 15, 20, white }, Probe { 15, 21, black }, Probe { 15, 22, red } })
        EXPECT_TRUE(near(pic.at(c.x, c.y), c.want, 0)) << c.x << "," << c.y << " " << str(pic.at(c.x, c.y));
}

TEST(TextFieldBox, OverlappingContoursOfAGlyphFillAsOne)
{
    // A glyph of two boxes drawn the same way round that overlap: where they
    // overlap the glyph is filled, not left open.
    swfwriter::SwfWriter w(8, px(0, 0, 40, 30), 12);
    swfwriter::ShapeBuilder g;
    g.rect({ 0, 600, -700, 0 }, 1);
    g.rect({ 300, 900, -700, 0 }, 1);
    const Bytes glyph = g.encode(1, {}, {}, false);
    swfwriter::BitWriter b;
    b.u8(0x80);  // layout, narrow offsets and codes
    b.u8(0);
    b.u8(1);
    b.u8('G');
    b.u16(1);
    b.u16(4);  // the glyph's offset: one offset and the code table offset
    b.u16(static_cast<uint16_t>(4 + glyph.size()));
    b.bytes(glyph);
    b.u8('A');
    b.u16(800);
    b.u16(200);
    b.u16(0);
    b.u16(1000);
    swfwriter::writeRect(b, { 0, 900, -700, 0 });
    b.u16(0);
    const uint16_t font = w.defineTag(48, b.data());
    swfwriter::EditText e;
    e.bounds = { 0, 800, 0, 600 };
    e.fontId = font;
    e.fontHeight = 400;
    e.useOutlines = true;
    e.initialText = "A";
    swfwriter::TagList::Place p;
    p.depth = 1;
    p.character = swfwriter::defineEditText(w, e);
    w.placeObject2(p);
    w.showFrame();
    const Picture pic = renderMovie(w.finish(), 40, 30, "High");
    const Rgba black { 0, 0, 0, 255 };
    for (int x : { 4, 10, 15 })  // the first box alone, the overlap, the second box alone
        EXPECT_TRUE(near(pic.at(x, 12), black, 8)) << x << " " << str(pic.at(x, 12));
}

TEST(TextFieldBox, FieldsScriptsMakeCutTheFarCornerAcross)
{
    // A bordered 10 x 10 px field at the origin: one a script made half covers
    // the pixel past the box's far corner, one placed from the movie leaves it out.
    const Rgba black { 0, 0, 0, 255 }, white { 255, 255, 255, 255 };
    {
        swfwriter::AbcAssembler abc;
        swfwriter::As3MovieOptions o;
        o.stage = px(0, 0, 20, 20);
        o.documentClass = true;
        swfwriter::addDocumentClass(abc, [](swfwriter::AbcCode& code) {
            code.text(R"(findproperty f
findpropstrict flash.text::TextField
constructprop flash.text::TextField, 0
setproperty f
getlex f
pushtrue
setproperty border
getlex f
pushbyte 10
setproperty width
getlex f
pushbyte 10
setproperty height
getlocal0
getlex f
callpropvoid addChild, 1
)");
        }, o);
        const Picture pic = renderMovie(swfwriter::as3Movie(abc.finish(), o.className, o), 20, 20, "High");
        EXPECT_TRUE(pic.at(10, 10).r > 40 && pic.at(10, 10).r < 215) << str(pic.at(10, 10));
        EXPECT_TRUE(near(pic.at(10, 5), black, 0)) << str(pic.at(10, 5));
    }
    {
        swfwriter::SwfWriter w(10, px(0, 0, 20, 20), 12);
        swfwriter::fileAttributes(w, swfwriter::fileattr::ActionScript3);
        swfwriter::EditText e;
        e.bounds = { 0, 200, 0, 200 };
        e.border = true;
        swfwriter::TagList::Place p;
        p.depth = 1;
        p.character = swfwriter::defineEditText(w, e);
        w.placeObject2(p);
        w.showFrame();
        const Picture pic = renderMovie(w.finish(), 20, 20, "High");
        EXPECT_TRUE(near(pic.at(10, 10), white, 0)) << str(pic.at(10, 10));
        EXPECT_TRUE(near(pic.at(10, 5), black, 0)) << str(pic.at(10, 5));
    }
}

namespace {

// A movie with an HTML field 60 x 40 px showing `html` in 20 px text of a font
// whose one glyph 'A' is a box above the baseline, 500 twips apart per
// character, with the given descent (of 1024 units).
Bytes underlinedMovie(const std::string& html, uint16_t descent)
{
    swfwriter::SwfWriter w(8, px(0, 0, 60, 40), 12);
    swfwriter::ShapeBuilder g;
    g.rect({ 0, 600, -700, 0 }, 1);
    const Bytes glyph = g.encode(1, {}, {}, false);
    swfwriter::BitWriter b;
    b.u8(0x80);  // layout, narrow offsets and codes
    b.u8(0);
    b.u8(1);
    b.u8('G');
    b.u16(1);
    b.u16(4);
    b.u16(static_cast<uint16_t>(4 + glyph.size()));
    b.bytes(glyph);
    b.u8('A');
    b.u16(800);  // ascent
    b.u16(descent);
    b.u16(0);  // leading
    b.u16(1000);  // the advance
    swfwriter::writeRect(b, { 0, 600, -700, 0 });
    b.u16(0);
    const uint16_t font = w.defineTag(48, b.data());
    swfwriter::EditText e;
    e.bounds = { 0, 1200, 0, 800 };
    e.fontId = font;
    e.fontHeight = 512;
    e.useOutlines = true;
    e.html = true;
    e.initialText = html;
    swfwriter::TagList::Place p;
    p.depth = 1;
    p.character = swfwriter::defineEditText(w, e);
    w.placeObject2(p);
    w.showFrame();
    return w.finish();
}

}  // namespace

TEST(TextFieldBox, UnderlineRunsUnderItsCharactersByTheLineDescent)
{
    // The text's baseline is 22 px down (the 2 px gutter and the ascent); the
    // underline is one pixel thick, half the descent below the baseline but two
    // pixels at least, and spans the underlined character's advance (2 to 27 px).
    const Rgba black { 0, 0, 0, 255 }, white { 255, 255, 255, 255 };
    struct Case {
        uint16_t descent;
        int row;
    };
    for (const Case& c : { Case { 240, 25 }, Case { 0, 24 } }) {
        const Picture pic = renderMovie(underlinedMovie("<u>A</u>A", c.descent), 60, 40, "Low");
        for (int x : { 3, 10, 20, 26 })
            EXPECT_TRUE(near(pic.at(x, c.row), black, 0)) << c.descent << ": " << x << " " << str(pic.at(x, c.row));
        for (int x : { 1, 28, 40 })  // the gutter, and the character that is not underlined
            EXPECT_TRUE(near(pic.at(x, c.row), white, 0)) << c.descent << ": " << x << " " << str(pic.at(x, c.row));
        EXPECT_TRUE(near(pic.at(20, c.row - 1), white, 0)) << c.descent << " " << str(pic.at(20, c.row - 1));
        EXPECT_TRUE(near(pic.at(20, c.row + 1), white, 0)) << c.descent << " " << str(pic.at(20, c.row + 1));
        EXPECT_TRUE(near(pic.at(10, 20), black, 0)) << str(pic.at(10, 20));  // the glyph itself
    }
    // Without underlines nothing is drawn below the glyphs.
    const Picture plain = renderMovie(underlinedMovie("AA", 240), 60, 40, "Low");
    EXPECT_TRUE(near(plain.at(10, 25), white, 0)) << str(plain.at(10, 25));
}
