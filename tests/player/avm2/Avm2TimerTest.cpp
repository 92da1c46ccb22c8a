// setTimeout, setInterval and their clear functions, run by the frame clock
// the engine hands to runDueTimers.

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2FlashClasses.h"
#include "tests/support/As3ScriptRun.h"

#include <gtest/gtest.h>

using as3run::AbcAssembler;
using as3run::AbcCode;

TEST(Avm2Timers, CallsRunWhenTheFrameClockReachesThem)
{
    std::vector<std::string> seen;
    auto lines = as3run::run(
        [](AbcAssembler& a, AbcCode& c) {
            // function (x) { trace(x) }
            AbcCode f(a);
            f.text("findpropstrict trace\ngetlocal1\ncallpropvoid trace, 1\nreturnvoid\n");
            uint32_t say = a.method({ .params = { 0 } }, f);
            std::string fn = "newfunction " + std::to_string(say) + "\n";
            // setTimeout(say, 100, "once"); id = setInterval(say, 50, "again"); setTimeout(say, 30, "gone") cleared
            c.text("findpropstrict flash.utils::setTimeout\n" + fn + "pushbyte 100\npushstring \"once\"\n"
                "callpropvoid flash.utils::setTimeout, 3\n"
                "findpropstrict flash.utils::setInterval\n" + fn + "pushbyte 50\npushstring \"again\"\n"
                "callproperty flash.utils::setInterval, 3\nsetlocal1\n"
                "findpropstrict flash.utils::setTimeout\n" + fn + "pushbyte 30\npushstring \"gone\"\n"
                "callproperty flash.utils::setTimeout, 3\nsetlocal2\n"
                "findpropstrict flash.utils::clearTimeout\ngetlocal2\ncallpropvoid flash.utils::clearTimeout, 1\n"
                "findpropstrict trace\ngetlocal1\ncallpropvoid trace, 1\n");
        },
        10,
        [&](player::Avm2Vm& vm) {
            vm.setTraceSink([&](const std::string& l) { seen.push_back(l); });
            for (double t : { 40.0, 60.0, 120.0, 130.0, 170.0 }) {
                seen.push_back("@" + std::to_string(static_cast<int>(t)));
                player::runDueTimers(vm, t);
            }
        });
    EXPECT_EQ(lines, std::vector<std::string> { "2" });
    std::vector<std::string> want = { "@40", "@60", "again", "@120", "once", "again", "@130", "@170", "again" };
    EXPECT_EQ(seen, want);
}

TEST(Avm2Timers, AnIntervalThatClearsItselfStops)
{
    std::vector<std::string> seen;
    as3run::run(
        [](AbcAssembler& a, AbcCode& c) {
            // function () { trace("tick"); clearInterval(1) }
            AbcCode f(a);
            f.text("findpropstrict trace\npushstring \"tick\"\ncallpropvoid trace, 1\n"
                   "findpropstrict flash.utils::clearInterval\npushbyte 1\ncallpropvoid flash.utils::clearInterval, 1\n"
                   "returnvoid\n");
            uint32_t tick = a.method({}, f);
            c.text("findpropstrict flash.utils::setInterval\nnewfunction " + std::to_string(tick)
                + "\npushbyte 0\ncallpropvoid flash.utils::setInterval, 2\n");
        },
        10,
        [&](player::Avm2Vm& vm) {
            vm.setTraceSink([&](const std::string& l) { seen.push_back(l); });
            for (double t = 0; t < 100; t += 10)
                player::runDueTimers(vm, t);
        });
    EXPECT_EQ(seen, std::vector<std::string> { "tick" });
}

TEST(Avm2Timers, TimerObjectsTickAndComplete)
{
    std::vector<std::string> seen;
    auto ids = as3run::run(
        [](AbcAssembler& a, AbcCode& c) {
            // function (e) { trace(e.type + " " + e.target.currentCount + " " + e.target.running) }
            AbcCode f(a);
            f.text("findpropstrict trace\ngetlocal1\ngetproperty type\npushstring \" \"\nadd\n"
                   "getlocal1\ngetproperty target\ngetproperty currentCount\nadd\npushstring \" \"\nadd\n"
                   "getlocal1\ngetproperty target\ngetproperty running\nadd\ncallpropvoid trace, 1\nreturnvoid\n");
            uint32_t listener = a.method({ .params = { 0 } }, f);
            std::string fn = "newfunction " + std::to_string(listener) + "\n";
            c.text("findpropstrict flash.utils::Timer\npushbyte 100\npushbyte 2\nconstructprop flash.utils::Timer, 2\n"
                   "setlocal1\n"
                   "getlocal1\npushstring \"timer\"\n" + fn + "callpropvoid addEventListener, 2\n"
                   "getlocal1\npushstring \"timerComplete\"\n" + fn + "callpropvoid addEventListener, 2\n"
                   "getlocal1\ncallpropvoid start, 0\n"
                   // A Timer takes no id of setTimeout's.
                   "findpropstrict trace\nfindpropstrict flash.utils::setTimeout\nnewfunction " + std::to_string(listener)
                + "\npushint 100000\ncallproperty flash.utils::setTimeout, 2\ncallpropvoid trace, 1\n");
        },
        10,
        [&](player::Avm2Vm& vm) {
            vm.setTraceSink([&](const std::string& l) { seen.push_back(l); });
            // Timer objects tick on the movie's clock, which the engine moves on a frame at a time.
            for (double t : { 50.0, 100.0, 150.0, 200.0, 300.0, 400.0 }) {
                player::flashClasses(vm).clockMs = t;
                player::runTimers(vm);
                player::runDueTimers(vm, t);
            }
        });
    EXPECT_EQ(ids, std::vector<std::string> { "1" });
    std::vector<std::string> want = { "timer 1 true", "timer 2 true", "timerComplete 2 false" };
    EXPECT_EQ(seen, want);
}

TEST(Avm2Timers, ADelayOutOfRangeIsARangeError)
{
    auto lines = as3run::runText("findpropstrict flash.utils::Timer\npushdouble -1\nconstructprop flash.utils::Timer, 1\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(as3run::errorLine(lines[0]), "RangeError: Error #2066: The Timer delay specified is out of range.");
}
