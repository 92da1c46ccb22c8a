// What `this` is inside a function depends on how it was reached: through a
// with block, by a path, or by call/apply without an object.
#include "tests/support/ScriptTestSupport.h"
#include "tools/ActionAssembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using swfwriter::ActionAssembler;
using swfwriter::PushValue;

namespace {

constexpr uint8_t kPop = 0x17, kGetVar = 0x1C, kSetVar = 0x1D, kTrace = 0x26, kCallFunction = 0x3D,
                  kInitObject = 0x43, kGetMember = 0x4E, kCallMethod = 0x52,
                  kStrictEquals = 0x66;

// function who() { trace(this.tag); }  and _root.tag = "root"
void defineWho(ActionAssembler& a)
{
    a.defineFunction("who", {}, [](ActionAssembler& b) {
        b.push({PushValue::str("this")}).op(kGetVar).push("tag").op(kGetMember).op(kTrace);
    });
    a.push({PushValue::str("tag"), PushValue::str("root")}).op(kSetVar);
}

// o = {tag: "o", who: who}
void makeO(ActionAssembler& a)
{
    a.push({PushValue::str("o"), PushValue::str("tag"), PushValue::str("o"), PushValue::str("who"),
            PushValue::str("who")})
        .op(kGetVar)
        .push({PushValue::num(2)})
        .op(kInitObject)
        .op(kSetVar);
}

}  // namespace

TEST(Avm1CallThis, FunctionFoundOnAWithObjectRunsOnIt)
{
    auto lines = scripttest::runScript(6, [](ActionAssembler& a) {
        defineWho(a);
        makeO(a);
        // with (o) { who(); }  then who() outside
        a.push({PushValue::str("o")}).op(kGetVar);
        a.with([](ActionAssembler& b) {
            b.push({PushValue::num(0), PushValue::str("who")}).op(kCallFunction).op(kPop);
        });
        a.push({PushValue::num(0), PushValue::str("who")}).op(kCallFunction).op(kPop);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"o", "root"}));
}

TEST(Avm1CallThis, FunctionNamedByAPathRunsOnWhatThePathLeadsTo)
{
    auto lines = scripttest::runScript(6, [](ActionAssembler& a) {
        defineWho(a);
        makeO(a);
        a.push({PushValue::num(0), PushValue::str("o.who")}).op(kCallFunction).op(kPop);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"o"}));
}

TEST(Avm1CallThis, CallAndApplyWithoutAnObjectRunOnTheGlobalObject)
{
    for (const char* method : {"call", "apply"}) {
        for (PushValue self : {PushValue::undefined(), PushValue::null()}) {
            auto lines = scripttest::runScript(6, [&](ActionAssembler& a) {
                // function isGlobal() { trace(this === _global); }
                a.defineFunction("isGlobal", {}, [](ActionAssembler& b) {
                    b.push({PushValue::str("this")}).op(kGetVar).push({PushValue::str("_global")}).op(kGetVar);
                    b.op(kStrictEquals).op(kTrace);
                });
                a.push({self, PushValue::num(1), PushValue::str("isGlobal")}).op(kGetVar);
                a.push(method).op(kCallMethod).op(kPop);
            });
            EXPECT_EQ(lines, (std::vector<std::string>{"true"})) << method;
        }
    }
}

TEST(Avm1CallThis, VarWithAPathOutsideFunctionsDeclaresOnThePathsObject)
{
    auto lines = scripttest::runScript(6, [](ActionAssembler& a) {
        // var /:ghi;  trace(_root.hasOwnProperty("ghi")); trace(this["/:ghi"] === undefined)
        a.push({PushValue::str("/:ghi")}).op(0x41);
        a.push({PushValue::str("ghi"), PushValue::num(1), PushValue::str("_root")}).op(kGetVar);
        a.push("hasOwnProperty").op(kCallMethod).op(kTrace);
        a.push({PushValue::str("_root")}).op(kGetVar);
        a.push({PushValue::str("/:ghi"), PushValue::num(1), PushValue::str("_root")}).op(kGetVar);
        a.push("hasOwnProperty").op(kCallMethod).op(kTrace).op(kPop);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"true", "false"}));
}

TEST(Avm1CallThis, LocalFunctionRunsOnTheLocalsOfItsCaller)
{
    auto lines = scripttest::runScript(6, [](ActionAssembler& a) {
        // function outer() { var mark = "locals"; var inner = function () { trace(this.mark); }; inner(); }
        a.defineFunction("outer", {}, [](ActionAssembler& b) {
            b.push({PushValue::str("mark"), PushValue::str("locals")}).op(0x3C);
            b.push({PushValue::str("inner")});
            b.defineFunction("", {}, [](ActionAssembler& c) {
                c.push({PushValue::str("this")}).op(kGetVar).push("mark").op(kGetMember).op(kTrace);
            });
            b.op(0x3C);
            b.push({PushValue::num(0), PushValue::str("inner")}).op(kCallFunction).op(kPop);
        });
        a.push({PushValue::str("mark"), PushValue::str("timeline")}).op(kSetVar);
        a.push({PushValue::num(0), PushValue::str("outer")}).op(kCallFunction).op(kPop);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"locals"}));
}

TEST(Avm1CallThis, NamedShapeStandsForItsClipInPaths)
{
    swfwriter::SwfWriter w(6, {0, 2000, 0, 2000}, 12);
    swfwriter::ShapeBuilder sb;
    sb.rect({0, 200, 0, 200}, 1);
    uint16_t shape = w.defineShape(1, {0, 200, 0, 200}, {swfwriter::FillStyle::solid({255, 0, 0, 255})}, {}, sb);
    swfwriter::TagList::Place place;
    place.character = shape;
    place.name = "box";
    w.placeObject2(place);
    ActionAssembler a;
    // trace(eval("box")); trace(typeof box)
    a.push({PushValue::str("box")}).op(kGetVar).op(kTrace);
    a.push({PushValue::str("box")}).op(kGetVar).op(0x44).op(kTrace);
    w.doAction(a.finish());
    w.showFrame();
    w.end();
    const std::vector<std::string> traced = scripttest::runMovie(w.finish());
    EXPECT_EQ(traced, (std::vector<std::string>{"_level0", "movieclip"}));
}

namespace {

constexpr uint8_t kSetMember = 0x4F, kReturn = 0x3E;

// name = {<member>: function() { return <answer>; }}
void objectAnswering(ActionAssembler& a, const char* name, const char* member, const char* answer)
{
    a.push({PushValue::str(name), PushValue::str(member)});
    a.defineFunction("", {}, [answer](ActionAssembler& f) { f.push({PushValue::str(answer)}).op(kReturn); });
    a.push({PushValue::num(1)}).op(kInitObject).op(kSetVar);
}

// on.__proto__ = (variable) proto
void setProto(ActionAssembler& a, const char* on, const char* proto)
{
    a.push({PushValue::str(on)}).op(kGetVar).push({PushValue::str("__proto__"), PushValue::str(proto)}).op(kGetVar);
    a.op(kSetMember);
}

}  // namespace

TEST(Avm1CallThis, SuperReachesNothingThroughAClipAndPassesThroughAnotherSuper)
{
    struct Case {
        const char* name;
        bool throughClip;  // obj's prototype is _root, whose prototype has foobar
        std::string expected;
    };
    const Case cases[] = {
        {"plain prototypes", false, "found"},
        {"a clip as the prototype", true, "undefined"},
    };
    for (const Case& c : cases) {
        auto lines = scripttest::runScript(8, [&](ActionAssembler& a) {
            objectAnswering(a, "p", "foobar", "found");
            // obj = {foobar: function() { trace(super.foobar()); }}
            a.push({PushValue::str("obj"), PushValue::str("foobar")});
            a.defineFunction("", {}, [](ActionAssembler& f) {
                f.push({PushValue::num(0), PushValue::str("super")}).op(kGetVar).push("foobar").op(kCallMethod);
                f.op(kTrace);
            });
            a.push({PushValue::num(1)}).op(kInitObject).op(kSetVar);
            if (c.throughClip) {
                setProto(a, "_root", "p");
                setProto(a, "obj", "_root");
            } else {
                a.push({PushValue::str("mid"), PushValue::num(0)}).op(kInitObject).op(kSetVar);
                setProto(a, "mid", "p");
                setProto(a, "obj", "mid");
            }
            a.push({PushValue::num(0), PushValue::str("obj")}).op(kGetVar).push("foobar").op(kCallMethod).op(kPop);
        });
        EXPECT_EQ(lines, std::vector<std::string>{c.expected}) << c.name;
    }

    // A super object as a prototype: super() finds the constructor where that
    // super object's own lookups start.
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        objectAnswering(a, "top", "__constructor__", "constructed");
        // helper = {__proto__: {__proto__: top}, get: function() { return super; }}; s = helper.get()
        a.push({PushValue::str("mid"), PushValue::num(0)}).op(kInitObject).op(kSetVar);
        setProto(a, "mid", "top");
        a.push({PushValue::str("helper"), PushValue::str("get")});
        a.defineFunction("", {}, [](ActionAssembler& f) { f.push({PushValue::str("super")}).op(kGetVar).op(kReturn); });
        a.push({PushValue::num(1)}).op(kInitObject).op(kSetVar);
        setProto(a, "helper", "mid");
        a.push({PushValue::str("s"), PushValue::num(0), PushValue::str("helper")}).op(kGetVar).push("get");
        a.op(kCallMethod).op(kSetVar);
        // obj = {f: function() { trace(super()); }}; obj.__proto__ = s; obj.f()
        a.push({PushValue::str("obj"), PushValue::str("f")});
        a.defineFunction("", {}, [](ActionAssembler& f) {
            f.push({PushValue::num(0), PushValue::str("super")}).op(kCallFunction).op(kTrace);
        });
        a.push({PushValue::num(1)}).op(kInitObject).op(kSetVar);
        setProto(a, "obj", "s");
        a.push({PushValue::num(0), PushValue::str("obj")}).op(kGetVar).push("f").op(kCallMethod).op(kPop);
    });
    EXPECT_EQ(lines, std::vector<std::string>{"constructed"});
}
