// Loading, the frame clock, goto rules, sprites, morphs and the script seam.

#include "player/display/Movie.h"
#include "player/display/MovieDef.h"
#include "tests/support/EngineTestMovies.h"
#include "tests/support/ScriptTestSupport.h"
#include "tools/ActionAssembler.h"

#include <gtest/gtest.h>

using namespace enginetest;
using swfwriter::BitWriter;
using swfwriter::Compression;
using swfwriter::ShapeBuilder;

namespace {

// Frames 0, 1, 2 show a red, green and blue square at depth 1.
Bytes threeColours(Compression c = Compression::None)
{
    auto w = stage100();
    uint16_t r = solidRect(w, { 0, 2000, 0, 2000 }, kRed);
    uint16_t g = solidRect(w, { 0, 2000, 0, 2000 }, kGreen);
    uint16_t b = solidRect(w, { 0, 2000, 0, 2000 }, kBlue);
    place(w, r, 1);
    w.frameLabel("first");
    w.showFrame();
    w.removeObject2(1);
    place(w, g, 1);
    w.showFrame();
    w.removeObject2(1);
    place(w, b, 1);
    w.frameLabel("last");
    w.showFrame();
    return w.finish(c);
}

Rgba centre(player::Player& p) { return render(p, 20, 20).at(10, 10); }

std::shared_ptr<player::MovieDef> parse(const Bytes& b)
{
    auto def = std::make_shared<player::MovieDef>();
    if (!def->load(b.data(), b.size()))
        return nullptr;
    return def;
}

}  // namespace

TEST(EngineLoad, DamagedInputIsRefusedAndShowsNothing)
{
    Bytes good = threeColours(Compression::Zlib);
    Bytes truncatedHeader(good.begin(), good.begin() + 10);
    Bytes badZlib = good;
    for (size_t i = 8; i < badZlib.size(); ++i)
        badZlib[i] = static_cast<uint8_t>(i * 7);
    const std::vector<std::pair<const char*, Bytes>> cases = {
        { "empty", {} },
        { "text", { 'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd' } },
        { "header only", { 'F', 'W', 'S', 6, 8, 0, 0, 0 } },
        { "truncated compressed", truncatedHeader },
        { "garbage compressed", badZlib },
    };
    for (const auto& [name, bytes] : cases) {
        player::Player p;
        EXPECT_FALSE(p.loadBytes(bytes.data(), bytes.size())) << name;
        EXPECT_FALSE(p.loaded()) << name;
        EXPECT_EQ(p.totalFrames(), 0) << name;
        EXPECT_EQ(p.currentFrame(), 0) << name;
        Picture pic = render(p, 4, 4);
        EXPECT_EQ(pic.at(1, 1).a, 0) << name;
    }
    player::Player p;
    EXPECT_FALSE(p.load("/nonexistent/folder/movie.swf"));
    EXPECT_EQ(p.totalFrames(), 0);
}

TEST(EngineLoad, AllThreeCompressionsGiveTheSameMovie)
{
    for (Compression c : { Compression::None, Compression::Zlib, Compression::Lzma }) {
        Bytes b = threeColours(c);
        player::Player p;
        ASSERT_TRUE(p.loadBytes(b.data(), b.size())) << static_cast<int>(c);
        player::MovieFacts f = p.facts();
        EXPECT_EQ(f.version, 8);
        EXPECT_EQ(f.stageWidth, 100);
        EXPECT_EQ(f.stageHeight, 100);
        EXPECT_EQ(f.frameRate, 12);
        EXPECT_EQ(f.frameCount, 3);
        EXPECT_EQ(p.totalFrames(), 3);
        EXPECT_TRUE(near(centre(p), kRed));
        EXPECT_EQ(p.backgroundColor(), 0xFFFFFFu);
    }
}

TEST(EngineTimeline, PlaysLoopsStopsAndGoes)
{
    Bytes b = threeColours();
    player::Player p;
    ASSERT_TRUE(p.loadBytes(b.data(), b.size()));
    EXPECT_TRUE(p.isPlaying());
    EXPECT_EQ(p.currentFrame(), 0);
    p.stepFrame();
    EXPECT_EQ(p.currentFrame(), 1);
    EXPECT_TRUE(near(centre(p), kGreen));
    p.stepFrame();
    EXPECT_TRUE(near(centre(p), kBlue));
    p.stepFrame();  // loops back to the start
    EXPECT_EQ(p.currentFrame(), 0);
    EXPECT_TRUE(near(centre(p), kRed));
    p.stop();
    p.stepFrame();
    EXPECT_EQ(p.currentFrame(), 0);
    p.gotoFrame(2);
    EXPECT_EQ(p.currentFrame(), 2);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_TRUE(near(centre(p), kBlue));
    p.gotoFrame(1);  // backwards: rebuilt from the first frame
    EXPECT_TRUE(near(centre(p), kGreen));
    p.gotoFrame(99);  // clamped
    EXPECT_EQ(p.currentFrame(), 2);
    p.tGotoFrame("_root", 0);
    p.tPlay("_root");
    EXPECT_TRUE(p.isPlaying());
    EXPECT_TRUE(near(centre(p), kRed));
    p.tGotoFrame("_root.nothere", 2);
    EXPECT_EQ(p.currentFrame(), 0);
}

TEST(EngineTimeline, AdvanceRunsDueFramesAndDropsLateOnes)
{
    auto w = stage100();
    uint16_t r = solidRect(w, { 0, 2000, 0, 2000 }, kRed);
    place(w, r, 1);
    for (int i = 0; i < 100; ++i)
        w.showFrame();
    Bytes b = w.finish();
    player::Player p;
    ASSERT_TRUE(p.loadBytes(b.data(), b.size()));
    EXPECT_NEAR(p.timeToNextFrame(), 1.0 / 12, 1e-9);
    render(p, 10, 10);
    EXPECT_FALSE(p.advance(0.05)) << "no frame due yet, nothing changed";
    EXPECT_EQ(p.currentFrame(), 0);
    p.advance(0.05);
    EXPECT_EQ(p.currentFrame(), 1);
    p.advance(10.0);  // far behind: a few frames at most
    EXPECT_GE(p.currentFrame(), 2);
    EXPECT_LE(p.currentFrame(), 4);
}

TEST(EngineTimeline, StoppedMovieNeedsNoRender)
{
    Bytes b = threeColours();
    player::Player p;
    ASSERT_TRUE(p.loadBytes(b.data(), b.size()));
    EXPECT_TRUE(p.needsRender());
    render(p, 10, 10);
    EXPECT_FALSE(p.needsRender());
    p.stop();
    p.stepFrame();
    EXPECT_FALSE(p.needsRender());
    p.gotoFrame(1);
    EXPECT_TRUE(p.needsRender());
}

TEST(EngineTimeline, MovePlacementChangesTheMatrixOnly)
{
    auto w = stage100();
    uint16_t r = solidRect(w, { 0, 500, 0, 500 }, kRed);
    place(w, r, 1);
    w.showFrame();
    swfwriter::TagList::Place mv;
    mv.depth = 1;
    mv.move = true;
    mv.matrix = swfwriter::Matrix::translate(1500, 1500);
    w.placeObject2(mv);
    w.showFrame();
    Bytes b = w.finish();
    player::Player p;
    ASSERT_TRUE(p.loadBytes(b.data(), b.size()));
    EXPECT_TRUE(near(render(p, 100, 100).at(10, 10), kRed));
    p.stepFrame();
    Picture pic = render(p, 100, 100);
    EXPECT_TRUE(near(pic.at(10, 10), kWhite));
    EXPECT_TRUE(near(pic.at(85, 85), kRed));
}

TEST(EngineTimeline, SpritesHaveTheirOwnPlayhead)
{
    auto w = stage100();
    uint16_t r = solidRect(w, { 0, 2000, 0, 2000 }, kRed);
    uint16_t b = solidRect(w, { 0, 2000, 0, 2000 }, kBlue);
    swfwriter::TagList sprite;
    place(sprite, r, 1);
    sprite.showFrame();
    sprite.removeObject2(1);
    place(sprite, b, 1);
    sprite.showFrame();
    uint16_t sp = w.defineSprite(sprite);
    swfwriter::TagList::Place pl;
    pl.depth = 1;
    pl.character = sp;
    pl.name = "clip";
    w.placeObject2(pl);
    w.showFrame();  // the main timeline has one frame and does not loop
    Bytes movie = w.finish();
    player::Player p;
    ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
    EXPECT_EQ(p.totalFrames(), 1);
    EXPECT_TRUE(near(centre(p), kRed));
    p.stepFrame();
    EXPECT_TRUE(near(centre(p), kBlue));
    p.stepFrame();
    EXPECT_TRUE(near(centre(p), kRed));
    // The main timeline stopping does not stop the clip.
    p.stop();
    p.stepFrame();
    EXPECT_TRUE(near(centre(p), kBlue));
}

TEST(EngineTimeline, GoingBackKeepsMatchingObjectsAndRemovesLaterOnes)
{
    auto w = stage100();
    uint16_t r = solidRect(w, { 0, 1000, 0, 1000 }, kRed);
    swfwriter::TagList sprite;
    place(sprite, r, 1);
    sprite.showFrame();
    uint16_t sp = w.defineSprite(sprite);
    swfwriter::TagList::Place pl;
    pl.depth = 1;
    pl.character = sp;
    pl.name = "kept";
    w.placeObject2(pl);
    w.showFrame();
    pl.depth = 2;
    pl.name = "later";
    w.placeObject2(pl);
    w.showFrame();
    auto def = parse(w.finish());
    ASSERT_TRUE(def);
    player::Movie movie(def);
    movie.start();
    player::DisplayObject* kept = movie.root().childByName("kept");
    ASSERT_NE(kept, nullptr);
    movie.root().gotoFrame(1, false);
    EXPECT_NE(movie.root().childByName("later"), nullptr);
    EXPECT_EQ(movie.root().childByName("kept"), kept);
    movie.root().gotoFrame(0, false);
    EXPECT_EQ(movie.root().childByName("later"), nullptr);
    EXPECT_EQ(movie.root().childByName("kept"), kept) << "same instance survives going back";
    EXPECT_EQ(movie.resolvePath("_root.kept"), kept);
    EXPECT_EQ(movie.resolvePath("/kept"), kept);
    EXPECT_EQ(movie.root().childAtDepth(1), kept);
}

TEST(EngineTimeline, ScriptObjectsSurviveTimelineRebuilds)
{
    Bytes b = threeColours();
    auto def = parse(b);
    ASSERT_TRUE(def);
    player::Movie movie(def);
    movie.start();
    auto obj = movie.instantiate(1, &movie.root());
    ASSERT_TRUE(obj);
    obj->scriptCreated = true;
    obj->name = "dyn";
    movie.root().attachChild(std::move(obj), movie.root().nextHighestDepth());
    movie.root().gotoFrame(2, false);
    movie.root().gotoFrame(0, false);
    ASSERT_NE(movie.root().childByName("dyn"), nullptr);
    EXPECT_GE(movie.root().childByName("dyn")->depth, player::kScriptDepthBase);
}

TEST(EngineTimeline, LabelsAreFoundWithoutRegardToCase)
{
    auto def = parse(threeColours());
    ASSERT_TRUE(def);
    EXPECT_EQ(def->timeline.labelFrame("first"), 0);
    EXPECT_EQ(def->timeline.labelFrame("LAST"), 2);
    EXPECT_EQ(def->timeline.labelFrame("none"), -1);
    player::Movie movie(def);
    movie.start();
    EXPECT_TRUE(movie.root().gotoLabel("Last", false));
    EXPECT_EQ(movie.root().currentFrame(), 2);
    EXPECT_FALSE(movie.root().gotoLabel("missing", false));
}

namespace {
struct RecordingScript : player::ScriptHost {
    std::vector<int> frames;
    std::vector<std::string> placed;
    void frameEntered(player::MovieClip& clip, int frame) override
    {
        if (!clip.parent)
            frames.push_back(frame);
    }
    void objectPlaced(player::DisplayObject& obj) override { placed.push_back(obj.name); }
};
}  // namespace

TEST(EngineTimeline, ScriptHostHearsOnlyTheFrameAGotoReaches)
{
    auto w = stage100();
    uint16_t r = solidRect(w, { 0, 2000, 0, 2000 }, kRed);
    swfwriter::TagList::Place pl;
    pl.depth = 1;
    pl.character = r;
    pl.name = "square";
    w.placeObject2(pl);
    w.showFrame();
    w.showFrame();
    w.doAction({ 0x07 });  // Stop
    w.showFrame();
    auto def = parse(w.finish());
    ASSERT_TRUE(def);
    ASSERT_EQ(def->timeline.frames.size(), 3u);
    ASSERT_EQ(def->timeline.frames[2].actions.size(), 1u);
    EXPECT_EQ(def->timeline.frames[2].actions[0].bytes[0], 0x07);
    player::Movie movie(def);
    auto host = std::make_unique<RecordingScript>();
    RecordingScript* rec = host.get();
    movie.setScriptHost(std::move(host));
    movie.start();
    movie.root().gotoFrame(2, false);
    EXPECT_EQ(rec->frames, (std::vector<int> { 0, 2 }));
    EXPECT_EQ(rec->placed, (std::vector<std::string> { "square" }));
}

namespace {

// A DefineMorphShape of one solid fill: rectangle `from` in colour `a` turning
// into rectangle `to` in colour `b` (twips).
uint16_t defineMorphRect(swfwriter::SwfWriter& w, const swfwriter::Rect& from, Rgba a, const swfwriter::Rect& to, Rgba b)
{
    ShapeBuilder start, end;
    start.rect(from, 1);
    end.rect(to, 1);
    BitWriter body;
    swfwriter::writeRect(body, from);
    swfwriter::writeRect(body, to);
    BitWriter styles;
    styles.u8(1);     // one fill
    styles.u8(0x00);  // solid, start then end colour
    for (Rgba c : { a, b }) {
        styles.u8(c.r);
        styles.u8(c.g);
        styles.u8(c.b);
        styles.u8(c.a);
    }
    styles.u8(0);  // no lines
    Bytes startEdges = start.encode(3, {}, {}, false);
    Bytes s = styles.data();
    body.u32(static_cast<uint32_t>(s.size() + startEdges.size()));
    body.bytes(s);
    body.bytes(startEdges);
    body.bytes(end.encode(3, {}, {}, false));
    return w.defineTag(46, body.data());
}

}  // namespace

TEST(EngineTimeline, MorphRatioInterpolates)
{
    auto w = stage100();
    // Start: a red square at the left; end: the same square in blue at the right.
    uint16_t id = defineMorphRect(w, { 0, 500, 750, 1250 }, kRed, { 1500, 2000, 750, 1250 }, kBlue);
    swfwriter::TagList::Place pl;
    pl.depth = 1;
    pl.character = id;
    pl.ratio = 0;
    w.placeObject2(pl);
    w.showFrame();
    swfwriter::TagList::Place mv;
    mv.depth = 1;
    mv.move = true;
    mv.ratio = 32768;
    w.placeObject2(mv);
    w.showFrame();
    mv.ratio = 65535;
    w.placeObject2(mv);
    w.showFrame();
    Bytes movie = w.finish();
    player::Player p;
    ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
    Picture a = render(p, 100, 100);
    EXPECT_TRUE(near(a.at(10, 50), kRed));
    EXPECT_TRUE(near(a.at(90, 50), kWhite));
    p.stepFrame();
    Picture m = render(p, 100, 100);
    EXPECT_TRUE(near(m.at(10, 50), kWhite));
    EXPECT_TRUE(near(m.at(50, 50), { 128, 0, 127, 255 }, 3)) << str(m.at(50, 50));
    p.stepFrame();
    Picture e = render(p, 100, 100);
    EXPECT_TRUE(near(e.at(90, 50), kBlue));
    EXPECT_TRUE(near(e.at(50, 50), kWhite));
}

TEST(EngineTimeline, MorphColoursAreCutToWholeValues)
{
    // Red turning into blue: just past a third and two thirds of the way the
    // channels are cut down (169.996 shows as 169, 84.996 as 84), not rounded.
    const std::vector<std::pair<uint16_t, Rgba>> cases = {
        { 21846, { 169, 0, 85, 255 } },
        { 43691, { 84, 0, 170, 255 } },
        { 65535, kBlue },
    };
    for (const auto& [ratio, colour] : cases) {
        auto w = stage100();
        uint16_t id = defineMorphRect(w, { 0, 2000, 0, 2000 }, kRed, { 0, 2000, 0, 2000 }, kBlue);
        swfwriter::TagList::Place pl;
        pl.depth = 1;
        pl.character = id;
        pl.ratio = ratio;
        w.placeObject2(pl);
        w.showFrame();
        Bytes movie = w.finish();
        player::Player p;
        ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
        Picture pic = render(p, 100, 100);
        EXPECT_TRUE(near(pic.at(50, 50), colour, 0)) << ratio << ": " << str(pic.at(50, 50));
    }
}

TEST(EngineTimeline, MorphBoundsAreThoseOfItsLastDrawing)
{
    // A 25 px wide square that morphs into a 50 px wide one.
    auto w = stage100();
    uint16_t id = defineMorphRect(w, { 0, 500, 0, 500 }, kRed, { 0, 1000, 0, 500 }, kRed);
    swfwriter::TagList::Place pl;
    pl.depth = 1;
    pl.character = id;
    pl.ratio = 0;
    w.placeObject2(pl);
    auto traceWidth = [](swfwriter::ActionAssembler& a) {
        a.push({ swfwriter::PushValue::str(""), swfwriter::PushValue::num(8) }).op(0x22).op(0x26);
    };
    // The goto sets the end ratio; the width read right after it is still the drawn one.
    swfwriter::ActionAssembler first;
    traceWidth(first);
    first.gotoFrame(1).op(0x07);
    traceWidth(first);
    first.op(0x06);  // play on
    w.doAction(first.finish());
    w.showFrame();
    swfwriter::TagList::Place mv;
    mv.depth = 1;
    mv.move = true;
    mv.ratio = 65535;
    w.placeObject2(mv);
    w.showFrame();
    swfwriter::ActionAssembler third;
    traceWidth(third);
    third.op(0x07);
    w.doAction(third.finish());
    w.showFrame();
    Bytes movie = w.finish();

    scripttest::TraceLines host;
    player::Player p;
    p.setHost(&host);
    ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
    render(p, 100, 100);
    p.stepFrame();  // drawn at the end ratio before the next frame's script
    EXPECT_EQ(host.lines, (std::vector<std::string> { "25", "25", "50" }));
}

TEST(EngineHostile, SelfNestingSpriteStopsAtTheNestingLimit)
{
    auto w = stage100();
    uint16_t r = solidRect(w, { 0, 2000, 0, 2000 }, kRed);
    // Sprite 2 places itself (the id it will get) and a red square.
    swfwriter::TagList sprite;
    place(sprite, r, 1);
    swfwriter::TagList::Place self;
    self.depth = 2;
    self.character = 2;
    sprite.placeObject2(self);
    sprite.showFrame();
    uint16_t sp = w.defineSprite(sprite);
    ASSERT_EQ(sp, 2);
    place(w, sp, 1);
    w.showFrame();
    Picture pic = renderMovie(w.finish(), 50, 50);
    EXPECT_TRUE(near(pic.at(25, 25), kRed));
}

TEST(EngineHostile, OversizedBitmapIsRefusedNotAllocated)
{
    auto w = stage100();
    // Lossless header claiming 65535 x 65535 pixels with a tiny body.
    BitWriter body;
    body.u8(5);
    body.u16(65535);
    body.u16(65535);
    body.bytes({ 0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01 });
    uint16_t bm = w.defineTag(36, body.data());
    swfwriter::Matrix m;
    m.sx = m.sy = 20;
    ShapeBuilder sb;
    sb.rect({ 0, 2000, 0, 2000 }, 1);
    uint16_t id = w.defineShape(3, { 0, 2000, 0, 2000 }, { swfwriter::FillStyle::bitmap(bm, m, false, false) }, {}, sb);
    place(w, id, 1);
    w.showFrame();
    Picture pic = renderMovie(w.finish(), 50, 50);
    ASSERT_EQ(pic.width, 50);
    EXPECT_TRUE(near(pic.at(25, 25), kWhite));
}

TEST(EngineHostile, FramesPastTheDeclaredCountAndTruncatedTagsLoad)
{
    Bytes b = threeColours();
    b.resize(b.size() - 5);  // cut into the last tags
    b[4] = static_cast<uint8_t>(b.size());
    b[5] = static_cast<uint8_t>(b.size() >> 8);
    player::Player p;
    ASSERT_TRUE(p.loadBytes(b.data(), b.size()));
    EXPECT_GE(p.totalFrames(), 2);
    for (int i = 0; i < 5; ++i)
        p.stepFrame();
    render(p, 10, 10);
}

TEST(EngineHostile, LzmaHeaderWithAHugeDictionaryStillDecodes)
{
    // Found by fuzzing: a ZWS header may claim a dictionary of gigabytes and an
    // enormous length; the decoder must neither reserve that much nor give up.
    Bytes b = threeColours(Compression::Lzma);
    ASSERT_EQ(b[0], 'Z');
    for (int i = 4; i < 8; ++i)
        b[i] = 0xFF;  // declared length
    for (int i = 13; i < 17; ++i)
        b[i] = 0xFF;  // dictionary size in the LZMA properties
    player::Player p;
    ASSERT_TRUE(p.loadBytes(b.data(), b.size()));
    EXPECT_EQ(p.totalFrames(), 3);
    EXPECT_TRUE(near(centre(p), kRed));
}

TEST(EngineTimeline, RepeatingFramesNeedNoRender)
{
    // Two frames that show the same thing: playing and looping change nothing visible.
    auto w = stage100();
    uint16_t r = solidRect(w, { 0, 2000, 0, 2000 }, kRed);
    place(w, r, 1);
    w.showFrame();
    w.showFrame();
    Bytes b = w.finish();
    player::Player p;
    ASSERT_TRUE(p.loadBytes(b.data(), b.size()));
    render(p, 10, 10);
    for (int i = 0; i < 4; ++i) {
        p.stepFrame();
        EXPECT_FALSE(p.needsRender()) << i;
    }
    EXPECT_TRUE(p.isPlaying());
}

TEST(EngineTimeline, UnfinishedLastFrameIsNeverReached)
{
    // Two frames, then a green square placed with no ShowFrame after it: the
    // file stops where the Flash Player would wait for more of it.
    auto w = stage100();
    uint16_t r = solidRect(w, { 0, 2000, 0, 2000 }, kRed);
    uint16_t g = solidRect(w, { 0, 2000, 0, 2000 }, kGreen);
    place(w, r, 1);
    w.showFrame();
    w.showFrame();
    w.removeObject2(1);
    place(w, g, 1);
    Bytes b = w.finish();
    player::Player p;
    ASSERT_TRUE(p.loadBytes(b.data(), b.size()));
    EXPECT_EQ(p.totalFrames(), 2);
    for (int i = 0; i < 4; ++i) {
        p.stepFrame();
        EXPECT_TRUE(near(centre(p), kRed)) << "step " << i;
    }

    // A movie with no ShowFrame at all still shows what it places.
    auto one = stage100();
    uint16_t only = solidRect(one, { 0, 2000, 0, 2000 }, kGreen);
    place(one, only, 1);
    Bytes c = one.finish();
    player::Player q;
    ASSERT_TRUE(q.loadBytes(c.data(), c.size()));
    EXPECT_EQ(q.totalFrames(), 1);
    EXPECT_TRUE(near(centre(q), kGreen));
}

namespace {

// Hears a movie's fscommands and halts the player on the one named `haltOn`.
struct Quitter : player::PlayerHost {
    player::Player* player = nullptr;
    std::string haltOn;
    std::vector<std::string> heard;
    void fsCommand(const std::string& command, const std::string&) override
    {
        heard.push_back(command);
        if (command == haltOn)
            player->halt();
    }
};

// Frames that send fscommand "a", "b", "c" in turn, looping.
Bytes fsCommandFrames()
{
    auto w = stage100();
    for (const std::string command : {"a", "b", "c"}) {
        const std::string url = "FSCommand:" + command;
        Bytes data(url.begin(), url.end());
        data.push_back(0);
        data.push_back(0);
        swfwriter::ActionAssembler a;
        a.op(0x83, data);
        w.doAction(a.finish());
        w.showFrame();
    }
    w.end();
    return w.finish();
}

}  // namespace

TEST(EngineTimeline, AHaltedMovieRunsNoFurtherFrameEvenWhileCatchingUp)
{
    const Bytes movie = fsCommandFrames();
    struct Case {
        const char* haltOn;
        std::vector<std::string> heard;  // after 0.2 s: two frames due at 12 fps
        int frame;
    };
    const Case cases[] = {
        {"", {"a", "b", "c"}, 2},  // never halted: both frames run
        {"a", {"a"}, 0},           // halted by the first frame: time no longer moves it
        {"b", {"a", "b"}, 1},      // halted within a catch-up of two frames
    };
    for (const Case& c : cases) {
        Quitter host;
        player::Player p;
        host.player = &p;
        host.haltOn = c.haltOn;
        p.setHost(&host);
        ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
        p.advance(0.2);
        EXPECT_EQ(host.heard, c.heard) << c.haltOn;
        EXPECT_EQ(p.currentFrame(), c.frame) << c.haltOn;
        if (p.halted()) {
            EXPECT_FALSE(p.advance(1.0));
            EXPECT_EQ(host.heard, c.heard) << c.haltOn;
            // A new load starts afresh.
            host.haltOn.clear();
            ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
            p.advance(0.1);
            EXPECT_EQ(host.heard.size(), c.heard.size() + 2) << c.haltOn;
        }
    }
}
