// Characters taken in from another file with ImportAssets: found next to the
// movie, placed like the movie's own, and naming their own file's characters.

#include "tests/support/ScriptTestSupport.h"

#include <gtest/gtest.h>

using scripttest::MovieFolder;
using scripttest::TraceLines;
using swfwriter::ActionAssembler;
using swfwriter::Bytes;
using swfwriter::SwfWriter;
using swfwriter::TagList;

namespace {

Bytes script(const std::string& text)
{
    ActionAssembler a;
    a.trace(text);
    return a.finish();
}

// A sprite whose first frame traces `text` and places `child` (when given).
uint16_t tracingSprite(SwfWriter& w, const std::string& text, std::optional<uint16_t> child = {})
{
    TagList body;
    body.doAction(script(text));
    if (child) {
        TagList::Place p;
        p.character = *child;
        p.depth = 1;
        body.placeObject2(p);
    }
    body.showFrame();
    return w.defineSprite(body);
}

void appendString(Bytes& b, const std::string& s)
{
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}

void appendU16(Bytes& b, uint16_t v)
{
    b.push_back(uint8_t(v & 0xFF));
    b.push_back(uint8_t(v >> 8));
}

// ImportAssets2 of one export name under `id`.
Bytes importTag(const std::string& url, uint16_t id, const std::string& name)
{
    Bytes b;
    appendString(b, url);
    b.push_back(1);
    b.push_back(0);
    appendU16(b, 1);
    appendU16(b, id);
    appendString(b, name);
    return b;
}

std::vector<std::string> run(const std::string& file)
{
    TraceLines host;
    player::Player p;
    p.setHost(&host);
    EXPECT_TRUE(p.load(file));
    return host.lines;
}

}  // namespace

TEST(ImportAssets, ImportedSpritePlaysWithItsOwnFilesCharacters)
{
    MovieFolder dir;
    ASSERT_FALSE(dir.path.empty());
    SwfWriter lib(8, { 0, 2000, 0, 2000 }, 12);
    uint16_t libChild = tracingSprite(lib, "child from the library");
    uint16_t thing = tracingSprite(lib, "imported sprite", libChild);
    Bytes exports;
    appendU16(exports, 1);
    appendU16(exports, thing);
    appendString(exports, "thing");
    lib.tag(56, exports);
    lib.showFrame();
    dir.write("movie/lib/shapes.swf", lib.finish());

    SwfWriter main(8, { 0, 2000, 0, 2000 }, 12);
    // The same id as the library's child, so a lookup in the wrong file shows.
    uint16_t mainChild = tracingSprite(main, "child of the main movie");
    ASSERT_EQ(mainChild, libChild);
    main.tag(71, importTag("lib/shapes.swf", 40, "thing"));
    main.tag(71, importTag("lib/shapes.swf", 41, "not exported"));
    main.tag(71, importTag("../outside.swf", 42, "thing"));
    main.tag(71, importTag("missing.swf", 43, "thing"));
    for (uint16_t id : { 40, 41, 42, 43 }) {
        SwfWriter::Place p;
        p.character = id;
        p.depth = id;
        main.placeObject2(p);
    }
    main.showFrame();
    dir.write("movie/main.swf", main.finish());
    dir.write("outside.swf", lib.finish());

    EXPECT_EQ(run(dir.path + "/movie/main.swf"), (std::vector<std::string> { "imported sprite", "child from the library" }));
}
