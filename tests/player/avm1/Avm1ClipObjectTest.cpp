// The script side of display objects: the names of the display properties,
// and member reads on clips and text fields, which read their display objects
// directly and read nothing once those have left the stage.
#include "player/avm1/Avm1ClipObject.h"
#include "player/avm1/Avm1Interpreter.h"
#include "tests/support/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace player;
using scripttest::B;
using scripttest::N;
using scripttest::S;
using swfwriter::ActionAssembler;
using swfwriter::PushValue;

TEST(Avm1ClipObject, PropertyNamesMatchInAnyLetterCaseAndNothingElse)
{
    struct Case {
        const char* name;
        int index;
    };
    const Case cases[] = {
        {"_x", 0}, {"_X", 0}, {"_xScale", 2}, {"_XSCALE", 2}, {"_currentFrame", 4}, {"_URL", 15},
        {"_HighQuality", 16}, {"_ymouse", 21}, {"_x2", -1}, {"_xscal", -1}, {"_xscalee", -1}, {"x", -1},
        {"_", -1}, {"", -1}, {"__x", -1}, {"_{", -1}, {"_n\xC3\xA0me", -1}, {"_NAM\xC3\x89", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Avm1ClipObject::propertyIndex(c.name), c.index) << c.name;
    for (int i = 0; i < static_cast<int>(Avm1ClipProp::Count); ++i)
        EXPECT_EQ(Avm1ClipObject::propertyIndex(Avm1ClipObject::propertyName(i)), i);
}

TEST(Avm1ClipObject, WithoutItsDisplayObjectAClipReadsNothingOffIt)
{
    Avm1Interpreter vm(8);
    Avm1Object* clip = vm.makeClipObject(Avm1Kind::Clip);
    Avm1Object* field = vm.makeClipObject(Avm1Kind::TextField);
    EXPECT_FALSE(Avm1ClipObject::isOnStage(clip));
    EXPECT_EQ(Avm1ClipObject::displayOf(vm.newObject()), nullptr);
    EXPECT_EQ(Avm1ClipObject::textFieldOf(field), nullptr);
    EXPECT_EQ(Avm1ClipObject::currentFrameOf(clip), 0);
    EXPECT_EQ(Avm1ClipObject::totalFramesOf(clip), 0);
    for (const char* name : {"_x", "_width", "_currentframe", "_name", "_parent", "blendMode", "scrollRect", "child"})
        EXPECT_TRUE(vm.getMember(Avm1Value(clip), name).isUndefined()) << name;
    for (const char* name : {"text", "_x", "border"})
        EXPECT_TRUE(vm.getMember(Avm1Value(field), name).isUndefined()) << name;
}

namespace {

// obj[name] = value, with obj a variable of the timeline.
void setMember(ActionAssembler& a, const char* object, const char* name, PushValue value)
{
    a.push({S(object)}).op(0x1C).push({S(name), value}).op(0x4F);
}

// trace(obj[name]).
void traceMember(ActionAssembler& a, const char* object, const char* name)
{
    a.push({S(object)}).op(0x1C).push({S(name)}).op(0x4E).op(0x26);
}

// _root[method](args), the arguments given last first; the result is dropped.
void callRoot(ActionAssembler& a, const char* method, std::initializer_list<PushValue> argsLastFirst, double count)
{
    a.push(argsLastFirst).push({N(count), S("_root")}).op(0x1C).push(method).op(0x52).op(0x17);
}

}  // namespace

TEST(Avm1ClipObject, MembersReadTheDisplayObjectUntilItLeavesTheStage)
{
    struct Read {
        const char* object;
        const char* member;
        const char* shown;  // on the stage
        const char* gone;   // once removed
    };
    const Read reads[] = {
        {"mc", "_x", "12.3", "undefined"},
        {"mc", "_alpha", "50", "undefined"},
        {"mc", "_visible", "false", "undefined"},
        {"mc", "_currentframe", "0", "undefined"},  // made empty: on no frame
        {"mc", "_totalframes", "1", "undefined"},
        {"mc", "_framesloaded", "1", "undefined"},
        {"mc", "_name", "mc", "undefined"},
        {"mc", "_target", "/mc", "undefined"},
        {"mc", "blendMode", "multiply", "undefined"},
        {"mc", "cacheAsBitmap", "true", "undefined"},
        {"mc", "opaqueBackground", "16711680", "undefined"},
        {"mc", "inner", "_level0.mc.inner", "undefined"},
        {"mc", "v", "5", "undefined"},
        {"tf", "text", "hi", "undefined"},
        {"tf", "border", "true", "undefined"},
        {"tf", "_y", "3", "undefined"},
    };
    auto script = [&](ActionAssembler& a) {
        callRoot(a, "createEmptyMovieClip", {N(1), S("mc")}, 2);
        a.push({N(1), S("inner"), N(2), S("mc")}).op(0x1C).push("createEmptyMovieClip").op(0x52).op(0x17);
        callRoot(a, "createTextField", {N(20), N(100), N(3), N(0), N(2), S("tf")}, 6);
        setMember(a, "mc", "_x", N(12.3));
        setMember(a, "mc", "_alpha", N(50));
        setMember(a, "mc", "_visible", B(false));
        setMember(a, "mc", "blendMode", S("multiply"));
        setMember(a, "mc", "cacheAsBitmap", B(true));
        setMember(a, "mc", "opaqueBackground", N(0xFF0000));
        setMember(a, "mc", "v", N(5));
        setMember(a, "tf", "text", S("hi"));
        setMember(a, "tf", "border", B(true));
        for (const Read& r : reads)
            traceMember(a, r.object, r.member);
        // Kept references reach nothing once their objects are gone (nothing took their place).
        a.push({S("m"), S("mc")}).op(0x1C).op(0x1D);
        a.push({S("t"), S("tf")}).op(0x1C).op(0x1D);
        a.push({N(0), S("mc")}).op(0x1C).push("removeMovieClip").op(0x52).op(0x17);
        a.push({N(0), S("tf")}).op(0x1C).push("removeTextField").op(0x52).op(0x17);
        for (const Read& r : reads)
            traceMember(a, r.object[0] == 'm' ? "m" : "t", r.member);
    };
    std::vector<std::string> expected;
    for (const Read& r : reads)
        expected.push_back(r.shown);
    for (const Read& r : reads)
        expected.push_back(r.gone);
    EXPECT_EQ(scripttest::runScript(8, script), expected);
}
