// AS3 test movies: the tags that carry ABC, and whole movies read back by the
// engine's SWF reader with their tags and their ABC as worked out by hand.

#include "tools/AbcMovie.h"

#include "player/swf/SwfFile.h"

#include <gtest/gtest.h>

#include <algorithm>

using swfwriter::AbcAssembler;
using swfwriter::AbcCode;
using swfwriter::As3MovieOptions;
using swfwriter::Bytes;
using swfwriter::TagList;

namespace {

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

struct Movie {
    player::SwfFile file;
    std::vector<player::TagRecord> tags;

    std::vector<uint16_t> codes() const
    {
        std::vector<uint16_t> c;
        for (const player::TagRecord& t : tags)
            c.push_back(t.code);
        return c;
    }
    Bytes body(uint16_t code) const
    {
        for (const player::TagRecord& t : tags) {
            if (t.code == code)
                return Bytes(t.body, t.body + t.length);
        }
        return {};
    }
};

::testing::AssertionResult read(const Bytes& swf, Movie& m)
{
    if (!m.file.open(swf.data(), swf.size()))
        return ::testing::AssertionFailure() << m.file.error();
    bool ended = false;
    const std::vector<uint8_t>& data = m.file.data();
    m.tags = player::SwfFile::splitTags(data.data() + m.file.tagsOffset(), data.size() - m.file.tagsOffset(), &ended);
    if (!ended)
        return ::testing::AssertionFailure() << "no End tag";
    return ::testing::AssertionSuccess();
}

TEST(AbcMovie, TagsCarryTheirFieldsAfterShortHeaders)
{
    TagList tags;
    swfwriter::fileAttributes(tags, swfwriter::fileattr::ActionScript3 | swfwriter::fileattr::UseNetwork);
    swfwriter::doAbc(tags, { 0xAA, 0xBB });
    swfwriter::doAbc2(tags, swfwriter::doabc::LazyInitialize, "f", { 0xAA, 0xBB });
    swfwriter::symbolClass(tags, { { 0, "Main" }, { 3, "Ball" } });
    const Bytes expected = cat({
        { 0x44, 0x11, 0x09, 0x00, 0x00, 0x00 },                          // 69 << 6 | 4
        { 0x02, 0x12, 0xAA, 0xBB },                                      // 72 << 6 | 2
        { 0x88, 0x14, 0x01, 0x00, 0x00, 0x00, 'f', 0x00, 0xAA, 0xBB },  // 82 << 6 | 8
        { 0x10, 0x13, 0x02, 0x00, 0x00, 0x00 }, text("Main"), { 0x00, 0x03, 0x00 }, text("Ball"), { 0x00 },  // 76 << 6 | 16
    });
    EXPECT_EQ(tags.bytes(), expected);
}

TEST(AbcMovie, TraceMovieRunsItsScriptInitialiserAtOnce)
{
    Movie m;
    ASSERT_TRUE(read(swfwriter::traceMovie({ "hi" }), m));
    EXPECT_EQ(m.file.version(), 10);
    EXPECT_EQ(m.file.frameCount(), 1);
    EXPECT_EQ(m.file.stage().xmax, 11000);
    EXPECT_EQ(m.codes(), (std::vector<uint16_t> { player::tag::FileAttributes, player::tag::SetBackgroundColor,
                             player::tag::DoABC, player::tag::ShowFrame }));
    EXPECT_EQ(m.body(player::tag::FileAttributes), (Bytes { 0x08, 0x00, 0x00, 0x00 }));

    const Bytes abc = cat({
        { 0x10, 0x00, 0x2E, 0x00 },                                   // version 46.16
        { 0x00, 0x00, 0x00 },                                         // no int, uint or double
        { 0x04, 0x00, 0x05 }, text("trace"), { 0x02 }, text("hi"),    // strings "", "trace", "hi"
        { 0x02, 0x16, 0x01 },                                         // namespace: package ""
        { 0x00 },                                                     // no ns set
        { 0x02, 0x07, 0x01, 0x02 },                                   // QName(package "", "trace")
        { 0x01, 0x00, 0x00, 0x00, 0x00 },                             // method 0: no params, any type, no name
        { 0x00, 0x00 },                                               // no metadata, no classes
        { 0x01, 0x00, 0x00 },                                         // script: init 0, no traits
        { 0x01, 0x00, 0x02, 0x01, 0x00, 0x01, 0x0A },                 // body of 0: stack 2, 1 local, scopes 0-1
        { 0xD0, 0x30, 0x5D, 0x01, 0x2C, 0x03, 0x4F, 0x01, 0x01, 0x47 },  // getlocal0 pushscope trace("hi")
        { 0x00, 0x00 },                                               // no exceptions, no traits
    });
    EXPECT_EQ(m.body(player::tag::DoABC), cat({ { 0x00, 0x00, 0x00, 0x00 }, text("frame1"), { 0x00 }, abc }));
}

TEST(AbcMovie, DocumentClassIsCreatedByTheScriptAndNamedBySymbolClass)
{
    As3MovieOptions options;
    options.documentClass = true;
    options.baseChain = { "Object" };
    options.version = 9;
    Movie m;
    ASSERT_TRUE(read(swfwriter::scriptMovie([](AbcCode& code) { code.trace("hi"); }, options), m));
    EXPECT_EQ(m.file.version(), 9);
    EXPECT_EQ(m.codes(), (std::vector<uint16_t> { player::tag::FileAttributes, player::tag::SetBackgroundColor,
                             player::tag::DoABC, player::tag::SymbolClass, player::tag::ShowFrame }));
    EXPECT_EQ(m.body(player::tag::SymbolClass), cat({ { 0x01, 0x00, 0x00, 0x00 }, text("Main"), { 0x00 } }));

    const Bytes abc = cat({
        { 0x10, 0x00, 0x2E, 0x00 },
        { 0x00, 0x00, 0x00 },
        { 0x06, 0x00, 0x04 }, text("Main"), { 0x06 }, text("Object"), { 0x05 }, text("trace"), { 0x02 }, text("hi"),
        { 0x03, 0x16, 0x01, 0x18, 0x02 },                             // package "", protected "Main"
        { 0x00 },
        { 0x04, 0x07, 0x01, 0x02, 0x07, 0x01, 0x03, 0x07, 0x01, 0x04 },  // Main, Object, trace
        { 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },                 // constructor, class and script initialisers
        { 0x00 },                                                     // no metadata
        { 0x01, 0x01, 0x02, 0x09, 0x02, 0x00, 0x00, 0x00 },           // Main extends Object, sealed, protected ns 2
        { 0x01, 0x00 },                                               // cinit 1
        { 0x01, 0x02, 0x01, 0x01, 0x04, 0x01, 0x00 },                 // script init 2; class Main in slot 1
        { 0x03 },
        // The constructor runs super() then the code, inside the global and Object scopes and the class.
        { 0x00, 0x02, 0x01, 0x03, 0x04, 0x0D, 0xD0, 0x30, 0xD0, 0x49, 0x00, 0x5D, 0x03, 0x2C, 0x05, 0x4F, 0x03, 0x01,
            0x47, 0x00, 0x00 },
        { 0x01, 0x01, 0x01, 0x02, 0x03, 0x03, 0xD0, 0x30, 0x47, 0x00, 0x00 },
        // getscopeobject 0, getlex Object, pushscope, getlex Object, newclass 0, popscope, initproperty Main.
        { 0x02, 0x02, 0x01, 0x00, 0x02, 0x0F, 0xD0, 0x30, 0x65, 0x00, 0x60, 0x02, 0x30, 0x60, 0x02, 0x58, 0x00, 0x1D,
            0x68, 0x01, 0x47, 0x00, 0x00 },
    });
    EXPECT_EQ(m.body(player::tag::DoABC), cat({ { 0x01, 0x00, 0x00, 0x00 }, text("frame1"), { 0x00 }, abc }));
}

TEST(AbcMovie, CompressedMoviesReadTheSame)
{
    As3MovieOptions plain;
    Movie a;
    ASSERT_TRUE(read(swfwriter::traceMovie({ "one", "two" }, plain), a));
    for (swfwriter::Compression c : { swfwriter::Compression::Zlib, swfwriter::Compression::Lzma }) {
        As3MovieOptions packed;
        packed.compression = c;
        Movie b;
        ASSERT_TRUE(read(swfwriter::traceMovie({ "one", "two" }, packed), b));
        EXPECT_EQ(b.file.compression(), c == swfwriter::Compression::Zlib ? 'C' : 'Z');
        EXPECT_EQ(b.codes(), a.codes());
        EXPECT_EQ(b.body(player::tag::DoABC), a.body(player::tag::DoABC));
    }
}

TEST(AbcMovie, DefaultDocumentClassExtendsMovieClipThroughItsAncestors)
{
    AbcAssembler abc;
    As3MovieOptions options;
    const uint32_t index = swfwriter::addDocumentClass(abc, {}, options);
    EXPECT_EQ(index, 0u);
    // Every ancestor is looked up once for the scope chain; the base once more for newclass.
    const Bytes file = abc.finish();
    for (const char* name : { "EventDispatcher", "InteractiveObject", "DisplayObjectContainer", "Sprite", "MovieClip" }) {
        const Bytes n = text(name);
        EXPECT_NE(std::search(file.begin(), file.end(), n.begin(), n.end()), file.end()) << name;
    }
    const Bytes movie = swfwriter::as3Movie(file, options.className, options);
    Movie m;
    ASSERT_TRUE(read(movie, m));
    EXPECT_EQ(m.body(player::tag::SymbolClass), cat({ { 0x01, 0x00, 0x00, 0x00 }, text("Main"), { 0x00 } }));
}

TEST(AbcMovie, TheHeadersExampleIsTheTraceMovie)
{
    // As written at the top of tools/AbcAssembler.h.
    swfwriter::AbcAssembler abc;
    swfwriter::AbcCode init(abc);
    init.getlocal_0()
        .pushscope()
        .findpropstrict("trace")
        .pushstring("hello")
        .callpropvoid("trace", 1)
        .returnvoid();
    uint32_t main = abc.method({}, init);
    abc.script({ .init = main });

    swfwriter::SwfWriter swf(10, { 0, 11000, 0, 8000 }, 24);
    swfwriter::fileAttributes(swf, swfwriter::fileattr::ActionScript3);
    swf.setBackground({ 255, 255, 255, 255 });
    swfwriter::doAbc2(swf, 0, "frame1", abc.finish());
    swf.showFrame();
    swfwriter::Bytes movie = swf.finish();
    EXPECT_EQ(movie, swfwriter::traceMovie({ "hello" }));

    swfwriter::AbcAssembler fromText;
    swfwriter::AbcCode code(fromText);
    code.text("getlocal0\npushscope\nfindpropstrict trace\npushstring \"hello\"\ncallpropvoid trace, 1\nreturnvoid");
    fromText.script({ .init = fromText.method({}, code) });
    EXPECT_EQ(fromText.finish(), abc.finish());
}

}  // namespace
