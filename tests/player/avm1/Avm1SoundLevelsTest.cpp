// Sound volume, pan and transform levels as scripts read them back: 32-bit
// values with the player's conversions, kept exactly even when the mixer clamps.
#include "player/Player.h"
#include "tests/support/ScriptTestSupport.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using swfwriter::SwfWriter;

namespace {

std::vector<std::string> runFrame(const std::function<void(ActionAssembler&)>& build)
{
    SwfWriter w(8, {0, 11000, 0, 8000}, 24);
    ActionAssembler a;
    a.push({PushValue::str("s"), PushValue::num(0), PushValue::str("Sound")}).op(0x40).op(0x3C);
    build(a);
    w.doAction(a.finish());
    w.showFrame();
    swfwriter::Bytes swf = w.finish();
    scripttest::TraceLines host;
    player::Player p;
    p.setHost(&host);
    EXPECT_TRUE(p.loadBytes(swf.data(), swf.size()));
    return host.lines;
}

// s.<method>(value); trace(s.getVolume()); trace(s.getPan())
void setThenRead(ActionAssembler& a, const char* method, const PushValue& value)
{
    a.push({value, PushValue::num(1), PushValue::str("s")}).op(0x1C).push(method).op(0x52).op(0x17);
    for (const char* getter : {"getVolume", "getPan"})
        a.push({PushValue::num(0), PushValue::str("s")}).op(0x1C).push(getter).op(0x52).op(0x26);
}

}  // namespace

TEST(Avm1SoundLevels, VolumeAndPanKeepThePlayersThirtyTwoBitResults)
{
    struct Case {
        const char* method;
        PushValue value;
        std::vector<std::string> expected;  // volume, pan
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"setVolume", PushValue::num(50.5), {"50", "0"}},
        {"setVolume", PushValue::num(nan), {"-2147483648", "0"}},
        {"setVolume", PushValue::num(2147483648.0), {"-2147483648", "0"}},
        {"setVolume", PushValue::num(2147483647.0), {"2147483647", "0"}},
        {"setPan", PushValue::num(50), {"100", "50"}},
        {"setPan", PushValue::num(200.2), {"100", "0"}},  // left level -100 reads back by its size
        {"setPan", PushValue::num(-3e9), {"100", "2147483448"}},
    };
    for (const Case& c : cases) {
        auto lines = runFrame([&](ActionAssembler& a) { setThenRead(a, c.method, c.value); });
        EXPECT_EQ(lines, c.expected) << c.method;
    }
}

TEST(Avm1SoundLevels, SetTransformTakesOwnLevelsAsWrappedIntegers)
{
    auto lines = runFrame([](ActionAssembler& a) {
        // base = {ll: 22}; o = {rr: 3000000000}; o.__proto__ = base; s.setTransform(o)
        a.push({PushValue::str("base"), PushValue::str("ll"), PushValue::num(22), PushValue::num(1)})
            .op(0x43).op(0x1D);
        a.push({PushValue::str("o"), PushValue::str("rr"), PushValue::num(3e9), PushValue::num(1)})
            .op(0x43).op(0x1D);
        a.push({PushValue::str("o")}).op(0x1C).push({PushValue::str("__proto__"), PushValue::str("base")})
            .op(0x1C).op(0x4F);
        a.push({PushValue::str("o")}).op(0x1C).push({PushValue::num(1), PushValue::str("s")}).op(0x1C)
            .push("setTransform").op(0x52).op(0x17);
        a.push({PushValue::num(0), PushValue::str("s")}).op(0x1C).push("getTransform").op(0x52);
        a.op(0x4C);  // PushDuplicate
        a.push({PushValue::str("ll")}).op(0x4E).op(0x26);
        a.push({PushValue::str("rr")}).op(0x4E).op(0x26);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"100", "-1294967296"}));
}
