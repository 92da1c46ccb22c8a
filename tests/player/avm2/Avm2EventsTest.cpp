// flash.events in the ActionScript 3 engine: listener order by priority,
// stopping and preventing, copies of events sent again, a listener's error,
// the listener queries and the text forms of the event classes.

#include "tests/support/As3TestScript.h"

#include <gtest/gtest.h>

namespace {

const std::string kMakeDispatcher = R"(
findproperty disp
findpropstrict flash.events::EventDispatcher
constructprop flash.events::EventDispatcher, 0
setproperty disp
)";

std::string listen(const std::string& target, const std::string& type, const std::string& fn,
                   const std::string& extra = "", int argc = 2)
{
    return "getlex " + target + "\npushstring \"" + type + "\"\nnewfunction {fn:" + fn + "}\n" + extra
        + "callpropvoid addEventListener, " + std::to_string(argc) + "\n";
}

std::string dispatchNew(const std::string& target, const std::string& type, bool cancelable = false)
{
    return "getlex " + target + "\nfindpropstrict flash.events::Event\npushstring \"" + type + "\"\npushfalse\n"
        + (cancelable ? "pushtrue\n" : "pushfalse\n") + "constructprop flash.events::Event, 3\n"
        + "callproperty dispatchEvent, 1\n";
}

}  // namespace

TEST(Avm2Events, ListenersRunByPriorityThenInOrderUntilOneStopsTheRest)
{
    as3test::Script s;
    s.fn("a", R"(findpropstrict trace
pushstring "a"
callpropvoid trace, 1)")
        .fn("b", R"(findpropstrict trace
pushstring "b"
callpropvoid trace, 1)")
        .fn("c", R"(findpropstrict trace
pushstring "c"
callpropvoid trace, 1
getlocal1
callpropvoid stopImmediatePropagation, 0)")
        .fn("d", R"(findpropstrict trace
pushstring "d"
callpropvoid trace, 1)");
    std::string body = kMakeDispatcher + listen("disp", "go", "a") + listen("disp", "go", "b", "pushfalse\npushbyte 5\n", 4)
        + listen("disp", "go", "c") + listen("disp", "go", "d") + dispatchNew("disp", "go") + "pop\n";
    std::vector<std::string> want = { "b", "a", "c" };
    EXPECT_EQ(s.run(body), want);
}

TEST(Avm2Events, PreventDefaultCountsOnlyForCancelableEvents)
{
    as3test::Script s;
    s.fn("prevent", R"(getlocal1
callpropvoid preventDefault, 0
findpropstrict trace
getlocal1
callproperty isDefaultPrevented, 0
callpropvoid trace, 1)");
    std::string body = kMakeDispatcher + listen("disp", "go", "prevent") + "findpropstrict trace\n"
        + dispatchNew("disp", "go", true) + "callpropvoid trace, 1\nfindpropstrict trace\n"
        + dispatchNew("disp", "go", false) + "callpropvoid trace, 1\n";
    std::vector<std::string> want = { "true", "false", "false", "true" };
    EXPECT_EQ(s.run(body), want);
}

TEST(Avm2Events, AnEventSentAgainFromAListenerGoesOutAsACopy)
{
    as3test::Script s;
    s.fn("first", R"(findproperty saved
getlocal1
setproperty saved
getlex other
getlocal1
callpropvoid dispatchEvent, 1)")
        .fn("second", R"(findpropstrict trace
getlocal1
getlex saved
strictequals
callpropvoid trace, 1
findpropstrict trace
getlocal1
getproperty target
getlex other
strictequals
callpropvoid trace, 1)");
    std::string body = kMakeDispatcher + R"(
findproperty other
findpropstrict flash.events::EventDispatcher
constructprop flash.events::EventDispatcher, 0
setproperty other
)" + listen("disp", "go", "first") + listen("other", "go", "second") + dispatchNew("disp", "go") + "pop\n";
    std::vector<std::string> want = { "false", "true" };
    EXPECT_EQ(s.run(body), want);
}

TEST(Avm2Events, AListenersErrorIsPrintedAndTheNextListenerStillRuns)
{
    as3test::Script s;
    s.fn("bad", R"(findpropstrict Error
pushstring "boom"
constructprop Error, 1
throw)")
        .fn("good", R"(findpropstrict trace
pushstring "still here"
callpropvoid trace, 1)");
    std::string body = kMakeDispatcher + listen("disp", "go", "bad") + listen("disp", "go", "good")
        + dispatchNew("disp", "go") + "pop\n";
    std::vector<std::string> lines = s.run(body);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().substr(0, lines.front().find('\n')), "Error: boom");
    EXPECT_NE(lines.front().find("at flash.events::EventDispatcher/dispatchEvent()"), std::string::npos);
    EXPECT_EQ(lines.back(), "still here");
}

TEST(Avm2Events, ListenerQueriesFollowAddingAndRemoving)
{
    as3test::Script s;
    s.fn("f", "");
    std::string has = "findpropstrict trace\ngetlex disp\npushstring \"go\"\ncallproperty hasEventListener, 1\n"
                      "callpropvoid trace, 1\n";
    std::string body = kMakeDispatcher + has + R"(
findproperty fun
newfunction {fn:f}
setproperty fun
getlex disp
pushstring "go"
getlex fun
callpropvoid addEventListener, 2
)" + has + R"(
getlex disp
pushstring "go"
getlex fun
pushtrue
callpropvoid removeEventListener, 3
)" + has + R"(
getlex disp
pushstring "go"
getlex fun
callpropvoid removeEventListener, 2
)" + has;
    std::vector<std::string> want = { "false", "true", "true", "false" };
    EXPECT_EQ(s.run(body), want);
}

TEST(Avm2Events, AMissingListenerIsATypeError)
{
    as3test::Script s;
    std::string body = kMakeDispatcher + "getlex disp\npushstring \"go\"\npushnull\ncallpropvoid addEventListener, 2\n";
    std::vector<std::string> lines = s.run(body);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().substr(0, lines.front().find('\n')), "TypeError: Error #2007: Parameter listener must be non-null.");
}

struct EventText {
    const char* construct;  // arguments pushed, then the class
    const char* expected;
};

class Avm2EventText : public ::testing::TestWithParam<EventText> { };

TEST_P(Avm2EventText, ToStringNamesTheClassAndItsFields)
{
    const EventText& t = GetParam();
    std::string cls = t.construct;
    size_t nl = cls.find('\n');
    std::string name = cls.substr(0, nl), args = cls.substr(nl + 1);
    int argc = 0;
    for (char c : args)
        argc += c == '\n';
    std::string body = "findpropstrict trace\nfindpropstrict " + name + "\n" + args + "constructprop " + name + ", "
        + std::to_string(argc) + "\ncallpropvoid trace, 1\n";
    as3test::Script s;
    std::vector<std::string> want = { t.expected };
    EXPECT_EQ(s.run(body), want);
}

INSTANTIATE_TEST_SUITE_P(Classes, Avm2EventText,
    ::testing::Values(
        EventText { "flash.events::Event\npushstring \"t\"\n",
            "[Event type=\"t\" bubbles=false cancelable=false eventPhase=2]" },
        EventText { "flash.events::MouseEvent\npushstring \"click\"\n",
            "[MouseEvent type=\"click\" bubbles=true cancelable=false eventPhase=2 localX=NaN localY=NaN stageX=NaN "
            "stageY=NaN relatedObject=null ctrlKey=false altKey=false shiftKey=false buttonDown=false delta=0]" },
        EventText { "flash.events::KeyboardEvent\npushstring \"keyDown\"\npushtrue\npushfalse\npushbyte 97\npushbyte 65\n",
            "[KeyboardEvent type=\"keyDown\" bubbles=true cancelable=false eventPhase=2 charCode=97 keyCode=65 "
            "keyLocation=0 ctrlKey=false altKey=false shiftKey=false]" },
        EventText { "flash.events::FocusEvent\npushstring \"focusIn\"\n",
            "[FocusEvent type=\"focusIn\" bubbles=true cancelable=false eventPhase=2 relatedObject=null "
            "shiftKey=false keyCode=0]" },
        EventText { "flash.events::TextEvent\npushstring \"link\"\npushfalse\npushfalse\npushstring \"x\"\n",
            "[TextEvent type=\"link\" bubbles=false cancelable=false eventPhase=2 text=\"x\"]" },
        EventText { "flash.events::TimerEvent\npushstring \"timer\"\n",
            "[TimerEvent type=\"timer\" bubbles=false cancelable=false eventPhase=2]" },
        EventText { "flash.events::ProgressEvent\npushstring \"progress\"\npushfalse\npushfalse\npushbyte 5\npushbyte 10\n",
            "[ProgressEvent type=\"progress\" bubbles=false cancelable=false eventPhase=2 bytesLoaded=5 bytesTotal=10]" },
        EventText { "flash.events::IOErrorEvent\npushstring \"ioError\"\npushfalse\npushfalse\npushstring \"oops\"\n",
            "[IOErrorEvent type=\"ioError\" bubbles=false cancelable=false eventPhase=2 text=\"oops\"]" },
        EventText { "flash.events::SecurityErrorEvent\npushstring \"securityError\"\n",
            "[SecurityErrorEvent type=\"securityError\" bubbles=false cancelable=false eventPhase=2 text=\"\"]" }));

TEST(Avm2Events, ADispatcherMadeForAnObjectSendsItsEventsAlongThatObjectsParents)
{
    as3test::Script s;
    const char* const phase = R"(findpropstrict trace
pushstring "%s "
getlocal1
getproperty eventPhase
add
getlocal1
getproperty target
getlex child
strictequals
add
callpropvoid trace, 1)";
    auto tracer = [&](const char* who) {
        std::string t = phase;
        t.replace(t.find("%s"), 2, who);
        return t;
    };
    s.fn("inBox", tracer("box")).fn("inChild", tracer("child")).fn("inDispatcher", tracer("dispatcher"));
    std::string body = R"(
findproperty box
findpropstrict flash.display::Sprite
constructprop flash.display::Sprite, 0
setproperty box
findproperty child
findpropstrict flash.display::Sprite
constructprop flash.display::Sprite, 0
setproperty child
getlex box
getlex child
callpropvoid addChild, 1
findproperty disp
findpropstrict flash.events::EventDispatcher
getlex child
constructprop flash.events::EventDispatcher, 1
setproperty disp
)" + listen("box", "go", "inBox") + listen("child", "go", "inChild") + listen("disp", "go", "inDispatcher")
        + R"(getlex disp
findpropstrict flash.events::Event
pushstring "go"
pushtrue
constructprop flash.events::Event, 2
callpropvoid dispatchEvent, 1
)";
    // The child's own listeners are not the dispatcher's: they hear nothing.
    std::vector<std::string> want = { "dispatcher 2true", "box 3true" };
    EXPECT_EQ(s.run(body), want);
}
