// Timeline symbols and their ActionScript 3 classes: what a symbol's class
// shows when the timeline places it and when a script makes it, and when a
// clip's timeline children are constructed and named in it.

#include "tests/support/As3TestScript.h"
#include "tests/support/ScriptTestSupport.h"
#include "tools/AbcMovie.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using swfwriter::AbcAssembler;
using swfwriter::AbcCode;
using swfwriter::AbcTrait;
using swfwriter::Bytes;

const std::vector<std::string> kObjectChain { "Object", "flash.events::EventDispatcher", "flash.display::DisplayObject" };

std::vector<std::string> chainTo(const std::string& base)
{
    std::vector<std::string> chain = kObjectChain;
    if (base == "flash.display::Shape")
        return chain;
    chain.insert(chain.end(), { "flash.display::InteractiveObject", "flash.display::DisplayObjectContainer" });
    if (base == "flash.display::Sprite")
        return chain;
    chain.push_back("flash.display::Sprite");
    return chain;
}

/// A class of the public package extending `base` (a flash.display class):
/// its constructor calls super() when `callsSuper`, then runs `body`
/// (assembler text); `vars` are public variables of its instances.
void addClass(AbcAssembler& abc, const std::string& name, const std::string& base, const std::string& body,
    bool callsSuper = true, const std::vector<std::string>& vars = {})
{
    std::vector<std::string> chain = chainTo(base);
    const auto scopes = static_cast<uint32_t>(1 + chain.size() + 1);
    AbcCode ctor(abc);
    ctor.getlocal_0().pushscope();
    if (callsSuper)
        ctor.getlocal_0().constructsuper(0);
    ctor.text(body).returnvoid();
    const uint32_t iinit = abc.method({}, ctor, { .initScopeDepth = scopes + 1 });
    AbcCode cinitCode(abc);
    cinitCode.getlocal_0().pushscope().returnvoid();
    const uint32_t cinit = abc.method({}, cinitCode, { .initScopeDepth = scopes });
    std::vector<AbcTrait> traits;
    for (const std::string& v : vars)
        traits.push_back(AbcTrait::slot(abc.qname(v)));
    const uint32_t qn = abc.qname(name);
    swfwriter::AbcInstanceInfo instance;
    instance.name = qn;
    instance.superName = abc.qname(base);
    instance.flags = swfwriter::abcinstance::Sealed;
    instance.protectedNs = abc.ns(swfwriter::AbcNs::Protected, name);
    instance.iinit = iinit;
    instance.traits = traits;
    const uint32_t index = abc.defineClass(instance, { .cinit = cinit });
    chain.push_back(base);
    AbcCode init(abc);
    init.getlocal_0().pushscope().getscopeobject(0);
    for (const std::string& ancestor : chain)
        init.getlex(abc.qname(ancestor)).pushscope();
    init.getlex(abc.qname(base)).newclass(index);
    for (size_t i = 0; i < chain.size(); ++i)
        init.popscope();
    init.initproperty(qn).returnvoid();
    abc.script({ .init = abc.method({}, init), .traits = { AbcTrait::classTrait(qn, index, 1) } });
}

std::string traceWidth(const std::string& what) { return "findpropstrict trace\n" + what + "getproperty width\ncallpropvoid trace, 1\n"; }

uint16_t box(swfwriter::SwfWriter& swf, int32_t width)
{
    swfwriter::Rect r { 0, width, 0, 200 };
    swfwriter::ShapeBuilder sb;
    sb.rect(r, 1);
    return swf.defineShape(1, r, { swfwriter::FillStyle::solid({ 0, 0, 255, 255 }) }, {}, sb);
}

swfwriter::TagList::Place place(uint16_t character, const std::string& name = {})
{
    swfwriter::TagList::Place p;
    p.depth = 1;
    p.character = character;
    if (!name.empty())
        p.name = name;
    return p;
}

struct LinkedSymbol {
    const char* what;
    bool clip;           // the symbol is a clip holding the shape, or the shape itself
    const char* base;    // the linked class's base
    const char* made;    // the width of a script's instance, in its constructor and after
};

void PrintTo(const LinkedSymbol& p, std::ostream* os) { *os << p.what; }

class Avm2LinkedSymbols : public ::testing::TestWithParam<LinkedSymbol> { };

TEST_P(Avm2LinkedSymbols, ShowTheirContentWhereThePlayerGivesIt)
{
    const LinkedSymbol& p = GetParam();
    swfwriter::SwfWriter swf(10, { 0, 550 * 20, 0, 400 * 20 }, 24);
    swfwriter::fileAttributes(swf, swfwriter::fileattr::ActionScript3);
    uint16_t shape = box(swf, 800);  // 40 pixels wide
    uint16_t symbol = shape;
    if (p.clip) {
        swfwriter::TagList inner;
        inner.placeObject2(place(shape));
        inner.showFrame();
        symbol = swf.defineSprite(inner);
    }
    swf.placeObject2(place(symbol));
    AbcAssembler abc;
    addClass(abc, "Linked", p.base, traceWidth("getlocal0\n"));
    addClass(abc, "Main", "flash.display::MovieClip",
        "findpropstrict Linked\nconstructprop Linked, 0\nsetlocal1\n" + traceWidth("getlocal1\n"));
    swfwriter::doAbc2(swf, swfwriter::doabc::LazyInitialize, "frame1", abc.finish());
    swfwriter::symbolClass(swf, { { symbol, "Linked" }, { 0, "Main" } });
    swf.showFrame();
    // The timeline's instance is constructed in Main's super() call, before Main's code.
    std::vector<std::string> want { "40", p.made, p.made };
    EXPECT_EQ(scripttest::runMovie(swf.finish()), want) << p.what;
}

INSTANTIATE_TEST_SUITE_P(Kinds, Avm2LinkedSymbols,
    ::testing::Values(LinkedSymbol { "a shape's class starts empty when a script makes it", false,
                          "flash.display::Shape", "0" },
        LinkedSymbol { "a clip's class shows the clip's content", true, "flash.display::MovieClip", "40" }));

struct ChildNaming {
    const char* what;
    bool callsSuper;
    bool shape;  // the child is a shape, or a clip
    std::vector<std::string> want;
};

void PrintTo(const ChildNaming& p, std::ostream* os) { *os << p.what; }

class Avm2TimelineChildren : public ::testing::TestWithParam<ChildNaming> { };

TEST_P(Avm2TimelineChildren, AreNamedInTheirParentOnlyAfterSuper)
{
    const ChildNaming& p = GetParam();
    swfwriter::SwfWriter swf(10, { 0, 550 * 20, 0, 400 * 20 }, 24);
    swfwriter::fileAttributes(swf, swfwriter::fileattr::ActionScript3);
    uint16_t kid = box(swf, 400);
    if (!p.shape) {
        swfwriter::TagList empty;
        empty.showFrame();
        kid = swf.defineSprite(empty);
    }
    swf.placeObject2(place(kid, "kid"));
    AbcAssembler abc;
    AbcCode listener(abc);
    listener.getlocal_0().pushscope().text(R"(findpropstrict trace
getlex main
getproperty kid
callpropvoid trace, 1
)").returnvoid();
    swfwriter::AbcMethodInfo info;
    info.params.assign(1, 0);
    const uint32_t fn = abc.method(info, listener);
    addClass(abc, "Main", "flash.display::MovieClip",
        "findproperty main\ngetlocal0\nsetproperty main\ngetlocal0\npushstring \"frameConstructed\"\nnewfunction "
            + std::to_string(fn) + "\ncallpropvoid addEventListener, 2\n",
        p.callsSuper, { "kid" });
    swfwriter::doAbc2(swf, swfwriter::doabc::LazyInitialize, "frame1", abc.finish());
    swfwriter::symbolClass(swf, { { 0, "Main" } });
    swf.showFrame();
    swf.showFrame();
    EXPECT_EQ(scripttest::runMovie(swf.finish(), 2), p.want) << p.what;
}

INSTANTIATE_TEST_SUITE_P(Constructors, Avm2TimelineChildren,
    ::testing::Values(
        ChildNaming { "super() constructs the child and names it", true, false, { "[object MovieClip]", "[object MovieClip]" } },
        ChildNaming { "a named shape is named too", true, true, { "[object Shape]", "[object Shape]" } },
        // The child waits for a super() call that never comes, in the next frames too.
        ChildNaming { "without super() the child is never named", false, false, { "undefined", "undefined" } },
        ChildNaming { "without super() a shape is never named either", false, true, { "undefined", "undefined" } }));

/// A function of no arguments running `text`; its method index.
uint32_t function(AbcAssembler& abc, const std::string& text)
{
    AbcCode code(abc);
    code.getlocal_0().pushscope().text(text).returnvoid();
    return abc.method({}, code);
}

std::string traceText(const std::string& line) { return "findpropstrict trace\npushstring \"" + line + "\"\ncallpropvoid trace, 1\n"; }

/// Code that gives the clip on the stack top a script for frame 1.
std::string addScript(const std::string& clip, uint32_t fn)
{
    return clip + "\npushbyte 0\nnewfunction " + std::to_string(fn) + "\ncallpropvoid addFrameScript, 2\n";
}

TEST(Avm2FrameScripts, ScriptsAddedWhileTheyRunQueueInTheOrderGiven)
{
    swfwriter::SwfWriter swf(10, { 0, 550 * 20, 0, 400 * 20 }, 24);
    swfwriter::fileAttributes(swf, swfwriter::fileattr::ActionScript3);
    swfwriter::TagList empty;
    empty.showFrame();
    uint16_t clip = swf.defineSprite(empty);
    swfwriter::TagList::Place second = place(clip);
    second.depth = 2;
    swf.placeObject2(place(clip));
    swf.placeObject2(second);
    AbcAssembler abc;
    // The second child's script for the frame is replaced after it ran: the new one runs too, last.
    const uint32_t b2 = function(abc, traceText("second again"));
    const uint32_t b = function(abc, traceText("second"));
    const uint32_t a = function(abc, traceText("first") + addScript("getlex second", b2));
    const uint32_t main = function(abc, traceText("main") + addScript("getlex second", b) + addScript("getlex first", a));
    std::string store;
    for (int i = 0; i < 2; ++i)
        store += std::string("findproperty ") + (i ? "second" : "first") + "\ngetlocal0\npushbyte " + std::to_string(i)
            + "\ncallproperty getChildAt, 1\nsetproperty " + (i ? "second" : "first") + "\n";
    addClass(abc, "Main", "flash.display::MovieClip", store + addScript("getlocal0", main));
    swfwriter::doAbc2(swf, swfwriter::doabc::LazyInitialize, "frame1", abc.finish());
    swfwriter::symbolClass(swf, { { 0, "Main" } });
    swf.showFrame();
    std::vector<std::string> want { "main", "second", "first", "second again" };
    EXPECT_EQ(scripttest::runMovie(swf.finish()), want);
}

TEST(Avm2FrameScripts, AnythingButAFunctionTakesTheScriptAway)
{
    swfwriter::SwfWriter swf(10, { 0, 550 * 20, 0, 400 * 20 }, 24);
    swfwriter::fileAttributes(swf, swfwriter::fileattr::ActionScript3);
    AbcAssembler abc;
    const uint32_t first = function(abc, traceText("frame 1"));
    const uint32_t second = function(abc, traceText("frame 2"));
    const uint32_t third = function(abc, traceText("frame 3"));
    addClass(abc, "Main", "flash.display::MovieClip",
        "getlocal0\npushbyte 0\nnewfunction " + std::to_string(first) + "\npushbyte 1\nnewfunction "
            + std::to_string(second) + "\npushbyte 1\npushstring \"text\"\npushbyte 2\nnewfunction "
            + std::to_string(third) + "\npushbyte 2\npushnull\ncallpropvoid addFrameScript, 10\n"
            "findpropstrict trace\npushstring \"given\"\ncallpropvoid trace, 1\n");
    swfwriter::doAbc2(swf, swfwriter::doabc::LazyInitialize, "frame1", abc.finish());
    swfwriter::symbolClass(swf, { { 0, "Main" } });
    for (int i = 0; i < 3; ++i)
        swf.showFrame();
    std::vector<std::string> want { "given", "frame 1" };
    EXPECT_EQ(scripttest::runMovie(swf.finish(), 3), want);
}

TEST(Avm2FrameScripts, AGotoOfTheClipWhoseScriptRunsWaitsForItsEnd)
{
    swfwriter::SwfWriter swf(10, { 0, 550 * 20, 0, 400 * 20 }, 24);
    swfwriter::fileAttributes(swf, swfwriter::fileattr::ActionScript3);
    AbcAssembler abc;
    const std::string traceFrame = "findpropstrict trace\ngetlex main\ngetproperty currentFrame\ncallpropvoid trace, 1\n";
    const uint32_t first = function(abc, "getlex main\npushbyte 2\ncallpropvoid gotoAndStop, 1\n" + traceFrame
            + "getlex main\npushbyte 3\ncallpropvoid gotoAndStop, 1\n" + traceFrame);
    const uint32_t second = function(abc, traceText("frame 2"));
    const uint32_t third = function(abc, traceText("frame 3") + traceFrame);
    addClass(abc, "Main", "flash.display::MovieClip",
        "findproperty main\ngetlocal0\nsetproperty main\ngetlocal0\npushbyte 0\nnewfunction " + std::to_string(first)
            + "\npushbyte 1\nnewfunction " + std::to_string(second) + "\npushbyte 2\nnewfunction "
            + std::to_string(third) + "\ncallpropvoid addFrameScript, 6\n");
    swfwriter::doAbc2(swf, swfwriter::doabc::LazyInitialize, "frame1", abc.finish());
    swfwriter::symbolClass(swf, { { 0, "Main" } });
    for (int i = 0; i < 3; ++i)
        swf.showFrame();
    // The second goto takes the place of the first; the frame between never runs.
    std::vector<std::string> want { "1", "1", "frame 3", "3" };
    EXPECT_EQ(scripttest::runMovie(swf.finish()), want);
}

TEST(Avm2FrameScripts, ClipsOnNoListPlayAfterTheEnterFrameBroadcast)
{
    swfwriter::SwfWriter swf(10, { 0, 550 * 20, 0, 400 * 20 }, 24);
    swfwriter::fileAttributes(swf, swfwriter::fileattr::ActionScript3);
    swfwriter::TagList frames;
    for (int i = 0; i < 3; ++i)
        frames.showFrame();
    uint16_t clip = swf.defineSprite(frames);
    AbcAssembler abc;
    const uint32_t first = function(abc, traceText("script 1"));
    const uint32_t second = function(abc, traceText("script 2"));
    AbcCode enter(abc);
    enter.getlocal_0().pushscope().text(R"(findpropstrict trace
pushstring "enterFrame "
getlex orphan
getproperty currentFrame
add
callpropvoid trace, 1
)").returnvoid();
    swfwriter::AbcMethodInfo oneArg;
    oneArg.params.assign(1, 0);
    const uint32_t onEnter = abc.method(oneArg, enter);
    addClass(abc, "Player3", "flash.display::MovieClip", "");
    addClass(abc, "Main", "flash.display::MovieClip",
        "findproperty orphan\nfindpropstrict Player3\nconstructprop Player3, 0\nsetproperty orphan\n"
        "getlex orphan\npushbyte 0\nnewfunction " + std::to_string(first) + "\npushbyte 1\nnewfunction "
            + std::to_string(second) + "\ncallpropvoid addFrameScript, 4\n"
            "getlex orphan\npushstring \"enterFrame\"\nnewfunction " + std::to_string(onEnter)
            + "\ncallpropvoid addEventListener, 2\n");
    swfwriter::doAbc2(swf, swfwriter::doabc::LazyInitialize, "frame1", abc.finish());
    swfwriter::symbolClass(swf, { { clip, "Player3" }, { 0, "Main" } });
    swf.showFrame();
    // The clip is made in the first frame; its listeners see the frame it leaves.
    std::vector<std::string> want { "script 1", "enterFrame 1", "script 2", "enterFrame 2" };
    EXPECT_EQ(scripttest::runMovie(swf.finish(), 3), want);
}

void encodedU32(Bytes& out, uint32_t v)
{
    do {
        uint8_t b = v & 0x7F;
        v >>= 7;
        out.push_back(static_cast<uint8_t>(v ? b | 0x80 : b));
    } while (v);
}

void text(Bytes& out, const std::string& s)
{
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

struct SceneGoto {
    const char* what;
    std::string code;  // run on the main timeline, which is then traced
    std::string want;  // scene and frame in it
};

void PrintTo(const SceneGoto& p, std::ostream* os) { *os << p.what; }

class Avm2SceneGotos : public ::testing::TestWithParam<SceneGoto> { };

TEST_P(Avm2SceneGotos, FindTheFrameThePlayerFinds)
{
    const SceneGoto& p = GetParam();
    // Scenes A, B and C of two frames each; B's second frame is labelled "1.5", C's second "1".
    swfwriter::SwfWriter swf(10, { 0, 550 * 20, 0, 400 * 20 }, 24);
    swfwriter::fileAttributes(swf, swfwriter::fileattr::ActionScript3);
    Bytes scenes;
    encodedU32(scenes, 3);
    for (uint32_t i = 0; i < 3; ++i) {
        encodedU32(scenes, i * 2);
        text(scenes, std::string(1, static_cast<char>('A' + i)));
    }
    encodedU32(scenes, 2);
    encodedU32(scenes, 3);
    text(scenes, "1.5");
    encodedU32(scenes, 5);
    text(scenes, "1");
    swf.tag(86, scenes);
    AbcAssembler abc;
    addClass(abc, "Main", "flash.display::MovieClip",
        p.code + "findpropstrict trace\ngetlocal0\ngetproperty currentScene\ngetproperty name\npushstring \" \"\nadd\n"
                 "getlocal0\ngetproperty currentFrame\nadd\ncallpropvoid trace, 1\n");
    swfwriter::doAbc2(swf, swfwriter::doabc::LazyInitialize, "frame1", abc.finish());
    swfwriter::symbolClass(swf, { { 0, "Main" } });
    for (int f = 0; f < 6; ++f) {
        if (f == 3)
            swf.frameLabel("1.5");
        if (f == 5)
            swf.frameLabel("1");
        swf.showFrame();
    }
    EXPECT_EQ(scripttest::runMovie(swf.finish()), std::vector<std::string> { p.want }) << p.what;
}

INSTANTIATE_TEST_SUITE_P(Arguments, Avm2SceneGotos,
    ::testing::Values(
        SceneGoto { "a number with a fraction is a label", "getlocal0\npushdouble 1.5\npushstring \"B\"\ncallpropvoid gotoAndStop, 2\n", "B 2" },
        SceneGoto { "text of a whole number is a frame number", "getlocal0\npushstring \"1\"\npushstring \"C\"\ncallpropvoid gotoAndStop, 2\n", "C 1" },
        SceneGoto { "a label is found by its text", "getlocal0\npushstring \"1.5\"\ncallpropvoid gotoAndStop, 1\n", "B 2" },
        SceneGoto { "nextScene in the last scene plays it from its start",
            "getlocal0\npushbyte 2\npushstring \"C\"\ncallpropvoid gotoAndStop, 2\ngetlocal0\ncallpropvoid nextScene, 0\n", "C 1" },
        SceneGoto { "prevScene in the first scene plays it from its start",
            "getlocal0\npushbyte 2\ncallpropvoid gotoAndStop, 1\ngetlocal0\ncallpropvoid prevScene, 0\n", "A 1" },
        SceneGoto { "nextScene goes to the next scene's first frame",
            "getlocal0\npushbyte 2\ncallpropvoid gotoAndStop, 1\ngetlocal0\ncallpropvoid nextScene, 0\n", "B 1" }));

struct TimelineLock {
    const char* what;
    std::string code;  // run by the main timeline's constructor
    std::vector<std::string> want;
};

void PrintTo(const TimelineLock& p, std::ostream* os) { *os << p.what; }

class Avm2TimelineLocks : public ::testing::TestWithParam<TimelineLock> { };

TEST_P(Avm2TimelineLocks, KeepChildrenAScriptMoved)
{
    const TimelineLock& p = GetParam();
    // Two clips; the second frame removes the one at depth 1, the third places a new one there.
    swfwriter::SwfWriter swf(10, { 0, 550 * 20, 0, 400 * 20 }, 24);
    swfwriter::fileAttributes(swf, swfwriter::fileattr::ActionScript3);
    swfwriter::TagList empty;
    empty.showFrame();
    uint16_t clip = swf.defineSprite(empty);
    swfwriter::TagList::Place second = place(clip);
    second.depth = 2;
    swf.placeObject2(place(clip));
    swf.placeObject2(second);
    AbcAssembler abc;
    const uint32_t report = function(abc, R"(findpropstrict trace
getlex main
getproperty numChildren
pushstring " "
add
getlex main
pushbyte 0
callproperty getChildAt, 1
getlex first
strictequals
add
callpropvoid trace, 1
)");
    addClass(abc, "Main", "flash.display::MovieClip",
        "findproperty main\ngetlocal0\nsetproperty main\nfindproperty first\ngetlocal0\npushbyte 0\n"
        "callproperty getChildAt, 1\nsetproperty first\n" + p.code + "getlocal0\npushbyte 1\nnewfunction "
            + std::to_string(report) + "\npushbyte 2\nnewfunction " + std::to_string(report)
            + "\ncallpropvoid addFrameScript, 4\n");
    swfwriter::doAbc2(swf, swfwriter::doabc::LazyInitialize, "frame1", abc.finish());
    swfwriter::symbolClass(swf, { { 0, "Main" } });
    swf.showFrame();
    swf.removeObject2(1);
    swf.showFrame();
    swf.placeObject2(place(clip));
    swf.showFrame();
    EXPECT_EQ(scripttest::runMovie(swf.finish(), 3), p.want) << p.what;
}

INSTANTIATE_TEST_SUITE_P(Moves, Avm2TimelineLocks,
    ::testing::Values(TimelineLock { "the timeline removes and places its own children", "", { "1 false", "2 false" } },
        TimelineLock { "addChildAt to the same place keeps the child from the timeline",
            "getlocal0\ngetlex first\npushbyte 0\ncallpropvoid addChildAt, 2\n", { "2 true", "3 true" } },
        TimelineLock { "addChild keeps it too, on top",
            "getlocal0\ngetlex first\ncallpropvoid addChild, 1\n", { "2 false", "3 false" } }));

TEST(Avm2TimelineShapes, AMoveWithAnotherShapeKeepsTheObject)
{
    swfwriter::SwfWriter swf(10, { 0, 550 * 20, 0, 400 * 20 }, 24);
    swfwriter::fileAttributes(swf, swfwriter::fileattr::ActionScript3);
    uint16_t narrow = box(swf, 400);
    uint16_t wide = box(swf, 1200);
    swf.placeObject2(place(narrow));
    AbcAssembler abc;
    const uint32_t report = function(abc, R"(findpropstrict trace
getlex main
pushbyte 0
callproperty getChildAt, 1
getlex first
strictequals
pushstring " "
add
getlex main
pushbyte 0
callproperty getChildAt, 1
getproperty width
add
callpropvoid trace, 1
)");
    addClass(abc, "Main", "flash.display::MovieClip",
        "findproperty main\ngetlocal0\nsetproperty main\nfindproperty first\ngetlocal0\npushbyte 0\n"
        "callproperty getChildAt, 1\nsetproperty first\ngetlocal0\npushbyte 0\nnewfunction " + std::to_string(report)
            + "\npushbyte 1\nnewfunction " + std::to_string(report) + "\ncallpropvoid addFrameScript, 4\n");
    swfwriter::doAbc2(swf, swfwriter::doabc::LazyInitialize, "frame1", abc.finish());
    swfwriter::symbolClass(swf, { { 0, "Main" } });
    swf.showFrame();
    swfwriter::TagList::Place swap = place(wide);
    swap.move = true;
    swf.placeObject2(swap);
    swf.showFrame();
    std::vector<std::string> want { "true 20", "true 60" };
    EXPECT_EQ(scripttest::runMovie(swf.finish(), 2), want);
}

struct NameChange {
    const char* what;
    std::string target;  // code that pushes the object whose name is set
    bool refused;
};

void PrintTo(const NameChange& p, std::ostream* os) { *os << p.what; }

class Avm2NameChanges : public ::testing::TestWithParam<NameChange> { };

TEST_P(Avm2NameChanges, AreRefusedForWhatTheTimelineMade)
{
    const NameChange& p = GetParam();
    swfwriter::SwfWriter swf(10, { 0, 550 * 20, 0, 400 * 20 }, 24);
    swfwriter::fileAttributes(swf, swfwriter::fileattr::ActionScript3);
    swfwriter::TagList empty;
    empty.showFrame();
    swf.placeObject2(place(swf.defineSprite(empty), "kid"));
    AbcAssembler abc;
    addClass(abc, "Main", "flash.display::MovieClip",
        p.target + "\npushstring \"renamed\"\nsetproperty name\nfindpropstrict trace\npushstring \"renamed\"\n"
                   "callpropvoid trace, 1\n");
    swfwriter::doAbc2(swf, swfwriter::doabc::LazyInitialize, "frame1", abc.finish());
    swfwriter::symbolClass(swf, { { 0, "Main" } });
    swf.showFrame();
    std::vector<std::string> lines = scripttest::runMovie(swf.finish());
    ASSERT_FALSE(lines.empty());
    if (p.refused)
        EXPECT_NE(lines.front().find("Error #2078: The name property of a Timeline-placed object cannot be modified."),
            std::string::npos) << p.what << ": " << lines.front();
    else
        EXPECT_EQ(lines.front(), "renamed") << p.what;
}

INSTANTIATE_TEST_SUITE_P(Objects, Avm2NameChanges,
    ::testing::Values(NameChange { "a timeline child", "getlocal0\npushbyte 0\ncallproperty getChildAt, 1", true },
        NameChange { "a timeline child a script took off", "getlocal0\ngetlocal0\npushbyte 0\ncallproperty getChildAt, 1\n"
                                                            "callproperty removeChild, 1", true },
        NameChange { "a timeline child a script added again",
            "getlocal0\ngetlocal0\ngetlocal0\npushbyte 0\ncallproperty getChildAt, 1\ncallproperty removeChild, 1\n"
            "callproperty addChild, 1", true },
        NameChange { "the main timeline", "getlocal0", true },
        NameChange { "a clip a script made", "findpropstrict flash.display::MovieClip\nconstructprop flash.display::MovieClip, 0",
            false }));

TEST(Avm2DisplaySizes, ASizeBelowZeroChangesNothing)
{
    std::string body = R"(findproperty box
findpropstrict flash.display::Sprite
constructprop flash.display::Sprite, 0
setproperty box
getlex box
getproperty graphics
pushbyte 0
callpropvoid beginFill, 1
getlex box
getproperty graphics
pushbyte 0
pushbyte 0
pushbyte 100
pushbyte 10
callpropvoid drawRect, 4
)";
    for (const char* size : { "-50", "50", "-1" })
        for (const char* what : { "width", "height" })
            body += std::string("getlex box\npushint ") + size + "\nsetproperty " + what
                + "\nfindpropstrict trace\ngetlex box\ngetproperty " + what + "\ncallpropvoid trace, 1\n";
    as3test::Script s;
    std::vector<std::string> want { "100", "10", "50", "50", "50", "50" };
    EXPECT_EQ(s.run(body), want);
}

TEST(Avm2TimelineShapes, AShapeTheTimelineRemovesTellsItsListeningParent)
{
    swfwriter::SwfWriter swf(10, { 0, 550 * 20, 0, 400 * 20 }, 24);
    swfwriter::fileAttributes(swf, swfwriter::fileattr::ActionScript3);
    swf.placeObject2(place(box(swf, 400)));
    AbcAssembler abc;
    AbcCode heard(abc);
    heard.getlocal_0().pushscope().text(R"(findpropstrict trace
getlocal1
getproperty type
pushstring " "
add
getlocal1
getproperty target
add
callpropvoid trace, 1
)").returnvoid();
    swfwriter::AbcMethodInfo oneArg;
    oneArg.params.assign(1, 0);
    const uint32_t fn = abc.method(oneArg, heard);
    addClass(abc, "Main", "flash.display::MovieClip",
        "getlocal0\npushstring \"removed\"\nnewfunction " + std::to_string(fn) + "\ncallpropvoid addEventListener, 2\n");
    swfwriter::doAbc2(swf, swfwriter::doabc::LazyInitialize, "frame1", abc.finish());
    swfwriter::symbolClass(swf, { { 0, "Main" } });
    swf.showFrame();
    swf.removeObject2(1);
    swf.showFrame();
    EXPECT_EQ(scripttest::runMovie(swf.finish(), 2), std::vector<std::string> { "removed [object Shape]" });
}

struct RemoveChildren {
    const char* what;
    int children;
    std::string args;  // pushes and the argument count
    std::string want;  // numChildren after, or the error
};

void PrintTo(const RemoveChildren& p, std::ostream* os) { *os << p.what; }

class Avm2RemoveChildren : public ::testing::TestWithParam<RemoveChildren> { };

TEST_P(Avm2RemoveChildren, TakeTheRangeThePlayerTakes)
{
    const RemoveChildren& p = GetParam();
    std::string body = "findproperty box\nfindpropstrict flash.display::Sprite\nconstructprop flash.display::Sprite, 0\n"
                       "setproperty box\n";
    for (int i = 0; i < p.children; ++i)
        body += "getlex box\nfindpropstrict flash.display::Sprite\nconstructprop flash.display::Sprite, 0\n"
                "callpropvoid addChild, 1\n";
    body += "getlex box\n" + p.args + "\nfindpropstrict trace\ngetlex box\ngetproperty numChildren\ncallpropvoid trace, 1\n";
    as3test::Script s;
    std::vector<std::string> lines = s.run(body);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().substr(0, lines.front().find('\n')), p.want) << p.what;
}

const char* const kRangeError = "RangeError: Error #2006: The supplied index is out of bounds.";

INSTANTIATE_TEST_SUITE_P(Ranges, Avm2RemoveChildren,
    ::testing::Values(RemoveChildren { "all", 2, "callpropvoid removeChildren, 0", "0" },
        RemoveChildren { "from the second on", 2, "pushbyte 1\ncallpropvoid removeChildren, 1", "1" },
        RemoveChildren { "from past the last removes nothing", 1, "pushbyte 1\ncallpropvoid removeChildren, 1", "1" },
        RemoveChildren { "from far past the last removes nothing", 1, "pushbyte 100\ncallpropvoid removeChildren, 1", "1" },
        RemoveChildren { "up to the greatest int is up to the last", 2,
            "pushbyte 0\npushint 2147483647\ncallpropvoid removeChildren, 2", "0" },
        RemoveChildren { "all of none", 0, "callpropvoid removeChildren, 0", "0" },
        RemoveChildren { "an end past the last", 1, "pushbyte 0\npushbyte 1\ncallpropvoid removeChildren, 2", kRangeError },
        RemoveChildren { "the first of none", 0, "pushbyte 0\npushbyte 0\ncallpropvoid removeChildren, 2", kRangeError }));

}  // namespace
