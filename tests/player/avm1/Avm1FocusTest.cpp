// Keyboard focus of movies: Selection.setFocus/getFocus, the focus events, the
// Tab key walking the tab order, and keys reaching the focused object.
#include "tests/support/ScriptTestSupport.h"
#include "player/Player.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using swfwriter::SwfWriter;

namespace {

enum : uint8_t {
    kGetVariable = 0x1C, kSetMember = 0x4F, kGetMember = 0x4E, kCallMethod = 0x52, kPop = 0x17,
    kTrace = 0x26, kAdd2 = 0x47, kInitObject = 0x43, kSetVariable = 0x1D,
};

using Lines = std::vector<std::string>;

using scripttest::TraceLines;

using scripttest::S;
using scripttest::N;
using scripttest::B;

// obj.method(args...) with the result left on the stack.
void callMethod(ActionAssembler& a, const std::string& obj, const std::string& method, std::vector<PushValue> args)
{
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        a.push({*it});
    a.push({N(static_cast<double>(args.size())), S(obj)}).op(kGetVariable).push({S(method)}).op(kCallMethod);
}

void setMember(ActionAssembler& a, const std::string& obj, const std::string& name, const PushValue& v)
{
    a.push({S(obj)}).op(kGetVariable).push({S(name), v}).op(kSetMember);
}

// _root.createEmptyMovieClip(name, depth), placed at (x, y).
void makeClip(ActionAssembler& a, const std::string& name, int depth, double x, double y)
{
    callMethod(a, "_root", "createEmptyMovieClip", {S(name), N(depth)});
    a.op(kPop);
    setMember(a, name, "_x", N(x));
    setMember(a, name, "_y", N(y));
}

// Selection listener tracing "old>new" on every focus change.
void listenToFocus(ActionAssembler& a)
{
    a.push({S("watcher"), N(0)}).op(kInitObject).op(kSetVariable);
    a.push({S("watcher")}).op(kGetVariable).push({S("onSetFocus")});
    a.defineFunction("", {"o", "n"}, [](ActionAssembler& f) {
        f.push({S("o")}).op(kGetVariable).push({S(">")}).op(kAdd2).push({S("n")}).op(kGetVariable).op(kAdd2);
        f.op(kTrace);
    });
    a.op(kSetMember);
    // Selection.addListener(watcher)
    a.push({S("watcher")}).op(kGetVariable).push({N(1), S("Selection")}).op(kGetVariable);
    a.push({S("addListener")}).op(kCallMethod).op(kPop);
}

struct Key {
    int code;
    bool shift;
};

Lines runWithKeys(const std::function<void(ActionAssembler&)>& script, const std::vector<Key>& keys)
{
    SwfWriter w(8, {0, 11000, 0, 8000}, 24);
    ActionAssembler a;
    script(a);
    a.op(0x07);  // Stop
    w.doAction(a.finish());
    w.showFrame();
    swfwriter::Bytes swf = w.finish();
    TraceLines host;
    player::Player p;
    p.setHost(&host);
    EXPECT_TRUE(p.loadBytes(swf.data(), swf.size()));
    std::vector<uint8_t> px(550 * 400 * 4);
    p.render(px.data(), 550, 400, 550 * 4);
    for (const Key& k : keys) {
        if (k.shift)
            p.keyDown(16, 0);
        p.keyDown(k.code, k.code == 9 ? 9 : 0);
        p.keyUp(k.code, 0);
        if (k.shift)
            p.keyUp(16, 0);
    }
    return host.lines;
}

struct TabCase {
    const char* name;
    std::function<void(ActionAssembler&)> setup;  // after clips a (y 50), b (y 100), c (y 0) exist
    std::vector<Key> keys;
    Lines expected;
};

}  // namespace

TEST(Avm1Focus, TabWalksTheTabOrder)
{
    const Key tab{9, false}, backTab{9, true};
    const std::vector<TabCase> cases = {
        {"screen position decides without indexes", [](ActionAssembler&) {}, {tab, tab, tab, tab},
         {"null>_level0.c", "_level0.c>_level0.a", "_level0.a>_level0.b", "_level0.b>_level0.c"}},
        {"shift goes backwards", [](ActionAssembler&) {}, {backTab, backTab},
         {"null>_level0.b", "_level0.b>_level0.a"}},
        {"indexes take over and leave out the rest",
         [](ActionAssembler& a) {
             setMember(a, "b", "tabIndex", N(1));
             setMember(a, "a", "tabIndex", N(2));
         },
         {tab, tab, tab}, {"null>_level0.b", "_level0.b>_level0.a", "_level0.a>_level0.b"}},
        {"tabEnabled false leaves a clip out", [](ActionAssembler& a) { setMember(a, "a", "tabEnabled", B(false)); },
         {tab, tab, tab}, {"null>_level0.c", "_level0.c>_level0.b", "_level0.b>_level0.c"}},
        {"hidden clips are left out", [](ActionAssembler& a) { setMember(a, "c", "_visible", B(false)); },
         {tab, tab}, {"null>_level0.a", "_level0.a>_level0.b"}},
        {"other keys leave the focus", [](ActionAssembler&) {}, {{65, false}, {13, false}}, {}},
        {"tabChildren false on the root closes the path",
         [](ActionAssembler& a) { setMember(a, "_root", "tabChildren", B(false)); }, {tab, tab}, {}},
        {"of two clips on one spot only the first counts", [](ActionAssembler& a) { setMember(a, "b", "_y", N(50)); },
         {tab, tab, tab}, {"null>_level0.c", "_level0.c>_level0.a", "_level0.a>_level0.c"}},
        {"index -1 counts as none", [](ActionAssembler& a) {
             setMember(a, "a", "tabIndex", N(-1));
             setMember(a, "b", "tabIndex", N(5));
         },
         {tab, tab}, {"null>_level0.b"}},
    };
    for (const TabCase& tc : cases) {
        Lines got = runWithKeys(
            [&](ActionAssembler& a) {
                makeClip(a, "a", 1, 10, 50);
                makeClip(a, "b", 2, 10, 100);
                makeClip(a, "c", 3, 10, 0);
                for (const char* n : {"a", "b", "c"})
                    setMember(a, n, "tabEnabled", B(true));
                tc.setup(a);
                listenToFocus(a);
            },
            tc.keys);
        EXPECT_EQ(got, tc.expected) << tc.name;
    }
}

TEST(Avm1Focus, SetFocusNeedsAFocusableClipAndRemovalTakesTheFocusAway)
{
    Lines got = runWithKeys(
        [](ActionAssembler& a) {
            makeClip(a, "m", 1, 0, 0);
            listenToFocus(a);
            callMethod(a, "Selection", "setFocus", {S("m")});  // by path, not focusable yet
            a.op(kTrace);
            setMember(a, "m", "focusEnabled", B(true));
            callMethod(a, "Selection", "setFocus", {S("m")});
            a.op(kTrace);
            callMethod(a, "Selection", "getFocus", {});
            a.op(kTrace);
            callMethod(a, "m", "removeMovieClip", {});
            a.op(kPop);
            callMethod(a, "Selection", "getFocus", {});
            a.op(kTrace);
        },
        {});
    EXPECT_EQ(got, (Lines{"false", "null>_level0.m", "true", "_level0.m", "_level0.m>null", "null"}));
}

TEST(Avm1Focus, OnlyTheFocusedClipHearsItsKeyMethods)
{
    Lines got = runWithKeys(
        [](ActionAssembler& a) {
            for (const char* n : {"x", "y"}) {
                makeClip(a, n, n[0] == 'x' ? 1 : 2, 0, 0);
                setMember(a, n, "focusEnabled", B(true));
                a.push({S(n)}).op(kGetVariable).push({S("onKeyDown")});
                std::string who = n;
                a.defineFunction("", {}, [who](ActionAssembler& f) { f.trace(who + " down"); });
                a.op(kSetMember);
            }
            callMethod(a, "Selection", "setFocus", {S("y")});
            a.op(kPop);
        },
        {{65, false}});
    EXPECT_EQ(got, (Lines{"y down"}));
}

TEST(Avm1Focus, TabIndexKeepsAWholeNumber)
{
    struct Case {
        PushValue value;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {N(3.7), "3"}, {N(-4), "-4"}, {S("x"), "-2147483648"}, {N(2147483648.0), "-2147483648"},
        {PushValue::undefined(), "undefined"},
    };
    for (const Case& c : cases) {
        Lines got = runWithKeys(
            [&](ActionAssembler& a) {
                makeClip(a, "m", 1, 0, 0);
                setMember(a, "m", "tabIndex", N(1));
                setMember(a, "m", "tabIndex", c.value);
                a.push({S("m")}).op(kGetVariable).push({S("tabIndex")}).op(kGetMember).op(kTrace);
            },
            {});
        EXPECT_EQ(got, (Lines{c.expected})) << c.expected;
    }
}

namespace {

struct Mouse {
    enum Kind { Move, Down, Up, Frame } kind;
    double x, y;
};

Lines runWithMouse(const std::function<void(ActionAssembler&)>& script, const std::vector<Mouse>& events)
{
    SwfWriter w(8, {0, 11000, 0, 8000}, 24);
    ActionAssembler a;
    script(a);
    a.op(0x07);  // Stop
    w.doAction(a.finish());
    w.showFrame();
    swfwriter::Bytes swf = w.finish();
    TraceLines host;
    player::Player p;
    p.setHost(&host);
    EXPECT_TRUE(p.loadBytes(swf.data(), swf.size()));
    std::vector<uint8_t> px(550 * 400 * 4);
    p.render(px.data(), 550, 400, 550 * 4);  // stage pixels are target pixels
    for (const Mouse& e : events) {
        if (e.kind == Mouse::Move)
            p.mouseMove(e.x, e.y);
        else if (e.kind == Mouse::Down)
            p.mouseDown(e.x, e.y);
        else if (e.kind == Mouse::Frame)
            p.stepFrame();
        else
            p.mouseUp(e.x, e.y);
    }
    return host.lines;
}

// A 100 x 100 square clip "sq" at (0, 0) tracing its button handlers.
void makeSquareButtonClip(ActionAssembler& a)
{
    makeClip(a, "sq", 1, 0, 0);
    callMethod(a, "sq", "beginFill", {N(0xFF0000)});
    a.op(kPop);
    const double corners[][2] = {{100, 0}, {100, 100}, {0, 100}, {0, 0}};
    for (const auto& c : corners) {
        callMethod(a, "sq", "lineTo", {N(c[0]), N(c[1])});
        a.op(kPop);
    }
    callMethod(a, "sq", "endFill", {});
    a.op(kPop);
    for (const char* h : {"onRollOver", "onRollOut", "onPress", "onRelease", "onReleaseOutside", "onDragOut",
                          "onDragOver"}) {
        a.push({S("sq")}).op(kGetVariable).push({S(h)});
        std::string name = h;
        a.defineFunction("", {}, [name](ActionAssembler& f) { f.trace(name); });
        a.op(kSetMember);
    }
}

}  // namespace

TEST(Avm1Focus, ClipsWithButtonHandlersTakeTheMouse)
{
    struct Case {
        const char* name;
        bool disabled;
        std::vector<Mouse> events;
        Lines expected;
    };
    const std::vector<Case> cases = {
        {"click inside", false, {{Mouse::Move, 50, 50}, {Mouse::Down, 50, 50}, {Mouse::Up, 50, 50}},
         {"onRollOver", "onPress", "onRelease"}},
        {"move in and out", false, {{Mouse::Move, 50, 50}, {Mouse::Move, 300, 300}}, {"onRollOver", "onRollOut"}},
        {"drag out and release outside", false,
         {{Mouse::Move, 50, 50}, {Mouse::Down, 50, 50}, {Mouse::Move, 300, 300}, {Mouse::Up, 300, 300}},
         {"onRollOver", "onPress", "onDragOut", "onReleaseOutside"}},
        {"drag out and back", false,
         {{Mouse::Down, 50, 50}, {Mouse::Move, 300, 300}, {Mouse::Move, 40, 40}, {Mouse::Up, 40, 40}},
         {"onRollOver", "onPress", "onDragOut", "onDragOver", "onRelease"}},
        {"click outside", false, {{Mouse::Down, 300, 300}, {Mouse::Up, 300, 300}}, {}},
        {"enabled false", true, {{Mouse::Move, 50, 50}, {Mouse::Down, 50, 50}, {Mouse::Up, 50, 50}}, {}},
    };
    for (const Case& c : cases) {
        Lines got = runWithMouse(
            [&](ActionAssembler& a) {
                makeSquareButtonClip(a);
                if (c.disabled)
                    setMember(a, "sq", "enabled", B(false));
            },
            c.events);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(Avm1Focus, AClickFocusesASelectableFieldAndTakesTheFocusElsewhere)
{
    struct Case {
        const char* name;
        bool selectable;
        std::vector<Mouse> clicks;
        Lines expected;
    };
    const Mouse downOnField{Mouse::Down, 50, 210}, downOnSquare{Mouse::Down, 50, 50};
    const Mouse downOutside{Mouse::Down, 400, 350};
    const std::vector<Case> cases = {
        {"field then outside", true, {downOnField, downOutside}, {"null>_level0.f", "_level0.f>null"}},
        {"field then a clip acting as a button", true, {downOnField, downOnSquare},
         {"null>_level0.f", "_level0.f>null", "onPress"}},
        {"same field twice", true, {downOnField, downOnField}, {"null>_level0.f"}},
        {"field that cannot be selected", false, {downOnField}, {}},
        {"outside with no focus", true, {downOutside}, {}},
    };
    for (const Case& c : cases) {
        std::vector<Mouse> events;
        for (const Mouse& m : c.clicks) {
            events.push_back(m);
            events.push_back({Mouse::Up, m.x, m.y});
        }
        Lines got = runWithMouse(
            [&](ActionAssembler& a) {
                // A 100 x 100 field "f" at (0, 200) and a square clip "sq" at (0, 0) with onPress.
                callMethod(a, "_root", "createTextField", {S("f"), N(5), N(0), N(200), N(100), N(100)});
                a.op(kPop);
                setMember(a, "f", "selectable", B(c.selectable));
                makeClip(a, "sq", 1, 0, 0);
                callMethod(a, "sq", "beginFill", {N(0xFF)});
                a.op(kPop);
                const double corners[][2] = {{100, 0}, {100, 100}, {0, 100}, {0, 0}};
                for (const auto& p : corners) {
                    callMethod(a, "sq", "lineTo", {N(p[0]), N(p[1])});
                    a.op(kPop);
                }
                a.push({S("sq")}).op(kGetVariable).push({S("onPress")});
                a.defineFunction("", {}, [](ActionAssembler& f) { f.trace("onPress"); });
                a.op(kSetMember);
                listenToFocus(a);
            },
            events);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(Avm1Focus, DraggedClipsFollowTheMouseAndReportTheClipTheyAreDroppedOn)
{
    struct Case {
        const char* name;
        std::vector<PushValue> dragArgs;  // startDrag arguments
        Mouse move;                       // with the mouse starting at (10, 10)
        Lines expected;                   // _x, _y, _droptarget after stopDrag
    };
    const std::vector<Case> cases = {
        {"keeps its distance", {B(false)}, {Mouse::Move, 60, 30}, {"250", "220", ""}},
        {"locked to the centre", {B(true)}, {Mouse::Move, 60, 30}, {"60", "30", ""}},
        {"kept inside its bounds", {B(true), N(0), N(0), N(40), N(20)}, {Mouse::Move, 60, 30}, {"40", "20", ""}},
        {"dropped on another clip", {B(true)}, {Mouse::Move, 320, 320}, {"320", "320", "/pad"}},
    };
    for (const Case& c : cases) {
        Lines got = runWithMouse(
            [&](ActionAssembler& a) {
                makeClip(a, "pad", 1, 300, 300);
                callMethod(a, "pad", "beginFill", {N(0xFF)});
                a.op(kPop);
                const double corners[][2] = {{50, 0}, {50, 50}, {0, 50}, {0, 0}};
                for (const auto& p : corners) {
                    callMethod(a, "pad", "lineTo", {N(p[0]), N(p[1])});
                    a.op(kPop);
                }
                makeClip(a, "m", 2, 200, 200);
                // onMouseUp on m: stopDrag(); trace(_x); trace(_y); trace(_droptarget)
                a.push({S("m")}).op(kGetVariable).push({S("onMouseUp")});
                a.defineFunction("", {}, [](ActionAssembler& f) {
                    f.push({N(0), S("this")}).op(kGetVariable).push({S("stopDrag")}).op(kCallMethod).op(kPop);
                    for (const char* prop : {"_x", "_y", "_droptarget"})
                        f.push({S("this")}).op(kGetVariable).push({S(prop)}).op(kGetMember).op(kTrace);
                });
                a.op(kSetMember);
                // m.onMouseDown = function() { this.startDrag(args...) }
                a.push({S("m")}).op(kGetVariable).push({S("onMouseDown")});
                std::vector<PushValue> args = c.dragArgs;
                a.defineFunction("", {}, [args](ActionAssembler& f) {
                    for (auto it = args.rbegin(); it != args.rend(); ++it)
                        f.push({*it});
                    f.push({N(static_cast<double>(args.size())), S("this")}).op(kGetVariable);
                    f.push({S("startDrag")}).op(kCallMethod).op(kPop);
                });
                a.op(kSetMember);
            },
            {{Mouse::Move, 10, 10}, {Mouse::Down, 10, 10}, c.move, {Mouse::Up, c.move.x, c.move.y}});
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(Avm1Focus, ButtonsChangingUnderAStillMouseAreNoticedEachFrame)
{
    struct Case {
        const char* name;
        const char* change;  // property set on the square by its own onPress/onRollOver
        const char* when;
        std::vector<Mouse> events;
        Lines expected;
    };
    const std::vector<Case> cases = {
        {"hidden under the mouse rolls out", "_visible", "onRollOver", {{Mouse::Move, 50, 50}, {Mouse::Frame, 0, 0}},
         {"onRollOver", "onRollOut"}},
        {"disabled under the mouse keeps quiet", "enabled", "onRollOver", {{Mouse::Move, 50, 50}, {Mouse::Frame, 0, 0}},
         {"onRollOver"}},
        {"disabled while pressed lets go quietly", "enabled", "onPress",
         {{Mouse::Down, 50, 50}, {Mouse::Frame, 0, 0}, {Mouse::Up, 50, 50}}, {"onRollOver", "onPress"}},
    };
    for (const Case& c : cases) {
        Lines got = runWithMouse(
            [&](ActionAssembler& a) {
                makeSquareButtonClip(a);
                // sq[when] = function() { trace(when); this[change] = false; }
                a.push({S("sq")}).op(kGetVariable).push({S(c.when)});
                std::string when = c.when, change = c.change;
                a.defineFunction("", {}, [when, change](ActionAssembler& f) {
                    f.trace(when);
                    f.push({S("this")}).op(kGetVariable).push({S(change), B(false)}).op(kSetMember);
                });
                a.op(kSetMember);
            },
            c.events);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(Avm1Focus, SpaceAndEnterClickTheFocusedButtonWhileItIsOutlined)
{
    struct Case {
        const char* name;
        bool noFocusRect;      // _focusrect = false before the keys
        bool mouseMovedAfter;  // the mouse moves after the focus was set
        int key;
        Lines expected;
    };
    const std::vector<Case> cases = {
        {"space clicks", false, false, 32, {"down 32", "onPress", "onRelease"}},
        {"enter clicks", false, false, 13, {"down 13", "onPress", "onRelease"}},
        {"other keys only reach onKeyDown", false, false, 65, {"down 65"}},
        {"no outline: keys reach onKeyDown only", true, false, 32, {"down 32"}},
        {"a mouse move ends keyboard control", false, true, 32, {}},
    };
    for (const Case& c : cases) {
        SwfWriter w(8, {0, 11000, 0, 8000}, 24);
        ActionAssembler a;
        makeClip(a, "b", 1, 300, 300);
        for (const char* h : {"onPress", "onRelease"}) {
            a.push({S("b")}).op(kGetVariable).push({S(h)});
            std::string name = h;
            a.defineFunction("", {}, [name](ActionAssembler& f) { f.trace(name); });
            a.op(kSetMember);
        }
        // b.onKeyDown = function() { trace("down " + Key.getCode()); }
        a.push({S("b")}).op(kGetVariable).push({S("onKeyDown")});
        a.defineFunction("", {}, [](ActionAssembler& f) {
            f.push({S("down ")});
            f.push({N(0), S("Key")}).op(kGetVariable).push({S("getCode")}).op(kCallMethod);
            f.op(kAdd2).op(kTrace);
        });
        a.op(kSetMember);
        if (c.noFocusRect)
            setMember(a, "_root", "_focusrect", B(false));
        callMethod(a, "Selection", "setFocus", {S("b")});
        a.op(kPop).op(0x07);
        w.doAction(a.finish());
        w.showFrame();
        swfwriter::Bytes swf = w.finish();
        TraceLines host;
        player::Player p;
        p.setHost(&host);
        ASSERT_TRUE(p.loadBytes(swf.data(), swf.size()));
        std::vector<uint8_t> px(550 * 400 * 4);
        p.render(px.data(), 550, 400, 550 * 4);
        if (c.mouseMovedAfter)
            p.mouseMove(5, 5);
        p.keyDown(c.key, c.key == 65 ? 'a' : c.key);
        EXPECT_EQ(host.lines, c.expected) << c.name;
    }
}

TEST(Avm1Focus, LockRootMakesAClipTheRootOfWhatIsInsideIt)
{
    struct Case {
        PushValue lock;
        Lines expected;  // c._lockroot, c.d._root, c._root
    };
    const std::vector<Case> cases = {
        {B(true), {"true", "_level0.c", "_level0.c"}},
        {S("0"), {"true", "_level0.c", "_level0.c"}},
        {S(""), {"false", "_level0", "_level0"}},
        {PushValue::undefined(), {"false", "_level0", "_level0"}},
    };
    for (const Case& c : cases) {
        Lines got = runWithKeys(
            [&](ActionAssembler& a) {
                makeClip(a, "c", 1, 0, 0);
                callMethod(a, "c", "createEmptyMovieClip", {S("d"), N(1)});
                a.op(kPop);
                setMember(a, "c", "_lockroot", c.lock);
                a.push({S("c")}).op(kGetVariable).push({S("_lockroot")}).op(kGetMember).op(kTrace);
                a.push({S("c")}).op(kGetVariable).push({S("d")}).op(kGetMember).push({S("_root")}).op(kGetMember);
                a.op(kTrace);
                a.push({S("c")}).op(kGetVariable).push({S("_root")}).op(kGetMember).op(kTrace);
            },
            {});
        EXPECT_EQ(got, c.expected);
    }
}

TEST(Avm1Focus, TheMoviesFocusRectTakesNumbersAndKeepsItsValueForNonNumbers)
{
    struct Case {
        PushValue start;
        PushValue value;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {B(true), N(0), "false"}, {B(false), S("1"), "true"}, {B(true), S("test"), "true"},
        {B(false), S("test"), "false"}, {B(true), PushValue::null(), "true"}, {B(false), N(2), "true"},
        {B(true), PushValue::undefined(), "true"},
    };
    for (const Case& c : cases) {
        Lines got = runWithKeys(
            [&](ActionAssembler& a) {
                setMember(a, "_root", "_focusrect", c.start);
                setMember(a, "_root", "_focusrect", c.value);
                a.push({S("_root")}).op(kGetVariable).push({S("_focusrect")}).op(kGetMember).op(kTrace);
                // An object turns it off.
                a.push({S("_root")}).op(kGetVariable).push({S("_focusrect"), N(0)}).op(kInitObject).op(kSetMember);
                a.push({S("_root")}).op(kGetVariable).push({S("_focusrect")}).op(kGetMember).op(kTrace);
            },
            {});
        EXPECT_EQ(got, (Lines{c.expected, "false"}));
    }
}

TEST(Avm1Focus, HitTestTakesPointsInRootCoordinatesAndPathsFromTheClip)
{
    struct Case {
        std::vector<PushValue> args;  // sq.hitTest(args...)
        const char* expected;
    };
    const std::vector<Case> cases = {
        {{N(10), N(10)}, "true"},            // (110, 110) on the stage: on the square
        {{N(110), N(110)}, "false"},         // (210, 210) on the stage
        {{N(10), N(10), B(true)}, "true"},   // on its shape too
        {{S("../other")}, "true"},           // a path from the square itself
        {{S("")}, "false"},                  // names nothing
        {{S("../missing")}, "false"},
    };
    for (const Case& c : cases) {
        Lines got = runWithKeys(
            [&](ActionAssembler& a) {
                for (const char* n : {"sq", "other"}) {
                    makeClip(a, n, n[0] == 's' ? 1 : 2, 0, 0);
                    callMethod(a, n, "beginFill", {N(0xFF)});
                    a.op(kPop);
                    const double corners[][2] = {{50, 0}, {50, 50}, {0, 50}, {0, 0}};
                    for (const auto& p : corners) {
                        callMethod(a, n, "lineTo", {N(p[0]), N(p[1])});
                        a.op(kPop);
                    }
                }
                setMember(a, "_root", "_x", N(100));
                setMember(a, "_root", "_y", N(100));
                callMethod(a, "sq", "hitTest", c.args);
                a.op(kTrace);
            },
            {});
        EXPECT_EQ(got, (Lines{c.expected}));
    }
}

TEST(Avm1Focus, TheFocusRollsOverButtonsAfterTheScriptAndAtOnceForTab)
{
    struct Case {
        const char* name;
        std::vector<const char*> focusCalls;  // Selection.setFocus targets in the frame script ("" = null)
        std::vector<Key> keys;
        Lines expected;
    };
    const std::vector<Case> cases = {
        {"script focus rolls over later", {"b", "b", ""}, {},
         {"focus b", "focus b", "focus null", "b.onRollOver", "b.onRollOut", "b.onRollOver", "b.onRollOut"}},
        {"a clip without button handlers does not roll", {"plain"}, {}, {"focus plain"}},
        {"tab rolls before the focus moves", {}, {{9, false}}, {"b.onRollOver", "b.onSetFocus"}},
    };
    for (const Case& c : cases) {
        Lines got = runWithKeys(
            [&](ActionAssembler& a) {
                makeClip(a, "b", 1, 0, 0);
                makeClip(a, "plain", 2, 0, 100);
                setMember(a, "plain", "focusEnabled", B(true));
                for (const char* h : {"onRollOver", "onRollOut", "onSetFocus"}) {
                    a.push({S("b")}).op(kGetVariable).push({S(h)});
                    std::string name = std::string("b.") + h;
                    a.defineFunction("", {}, [name](ActionAssembler& f) { f.trace(name); });
                    a.op(kSetMember);
                }
                for (const char* t : c.focusCalls) {
                    std::string target = t;
                    callMethod(a, "Selection", "setFocus", {target.empty() ? PushValue::null() : S(target)});
                    a.op(kPop);
                    a.trace("focus " + (target.empty() ? std::string("null") : target));
                }
            },
            c.keys);
        // Only the tab case looks at where onSetFocus falls.
        Lines seen;
        for (const std::string& l : got)
            if (l != "b.onSetFocus" || !c.keys.empty())
                seen.push_back(l);
        EXPECT_EQ(seen, c.expected) << c.name;
    }
}

TEST(Avm1Focus, TheHandShowsOverClipsActingAsButtonsUnlessTheirScriptTurnsItOff)
{
    struct Case {
        const char* name;
        std::function<void(ActionAssembler&)> change;
        player::MouseCursor over;
    };
    const std::vector<Case> cases = {
        {"a clip with button handlers", [](ActionAssembler&) {}, player::MouseCursor::Hand},
        {"useHandCursor false", [](ActionAssembler& a) { setMember(a, "sq", "useHandCursor", B(false)); },
         player::MouseCursor::Arrow},
        {"Mouse.hide()",
         [](ActionAssembler& a) {
             callMethod(a, "Mouse", "hide", {});
             a.op(kPop);
         },
         player::MouseCursor::Hidden},
    };
    for (const Case& c : cases) {
        SwfWriter w(8, {0, 11000, 0, 8000}, 24);
        ActionAssembler a;
        makeSquareButtonClip(a);
        c.change(a);
        a.op(0x07);  // Stop
        w.doAction(a.finish());
        w.showFrame();
        swfwriter::Bytes swf = w.finish();
        player::Player p;
        ASSERT_TRUE(p.loadBytes(swf.data(), swf.size()));
        std::vector<uint8_t> px(550 * 400 * 4);
        p.render(px.data(), 550, 400, 550 * 4);
        p.mouseMove(50, 50);
        EXPECT_EQ(p.cursor(), c.over) << c.name;
        p.mouseMove(300, 300);
        EXPECT_EQ(p.cursor(), c.over == player::MouseCursor::Hidden ? c.over : player::MouseCursor::Arrow) << c.name;
    }
}
