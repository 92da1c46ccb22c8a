// Scroll rectangles and masks set by scripts, on movies made with the project's
// SWF writer: what shows where, and what the scripts read back.

#include "player/Player.h"
#include "tests/support/EffectsTestMovies.h"
#include "tests/support/ScriptTestSupport.h"
#include "tools/ActionAssembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace effectstest;
using swfwriter::ActionAssembler;
using swfwriter::PushValue;

namespace {

using Lines = std::vector<std::string>;

PushValue N(double d) { return PushValue::num(d); }
PushValue S(const std::string& s) { return PushValue::str(s); }
PushValue R(uint8_t r) { return PushValue::reg(r); }

// reg = createEmptyMovieClip(name, depth)
void newClip(ActionAssembler& a, const std::string& name, int depth, uint8_t reg)
{
    a.push({ N(depth), S(name), N(2), S("createEmptyMovieClip") }).op(0x3D).storeRegister(reg).op(0x17);
}

// reg.method(args...), its result left on the stack.
void call(ActionAssembler& a, uint8_t reg, const std::string& method, std::vector<PushValue> args)
{
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        a.push({ *it });
    a.push({ N(double(args.size())), R(reg), S(method) }).op(0x52);
}

// A filled rectangle in the clip's own pixels.
void square(ActionAssembler& a, uint8_t reg, double x0, double y0, double x1, double y1, double color)
{
    call(a, reg, "beginFill", { N(color) });
    a.op(0x17);
    call(a, reg, "moveTo", { N(x0), N(y0) });
    a.op(0x17);
    for (auto [x, y] : { std::pair { x1, y0 }, { x1, y1 }, { x0, y1 }, { x0, y0 } }) {
        call(a, reg, "lineTo", { N(x), N(y) });
        a.op(0x17);
    }
    call(a, reg, "endFill", {});
    a.op(0x17);
}

void set(ActionAssembler& a, uint8_t reg, const std::string& prop, PushValue v)
{
    a.push({ R(reg), S(prop), v }).op(0x4F);
}

void traceGet(ActionAssembler& a, uint8_t reg, const std::string& prop)
{
    a.push({ R(reg), S(prop) }).op(0x4E).op(0x26);
}

// new flash.geom.Rectangle(x, y, w, h) left on the stack.
void newRectangle(ActionAssembler& a, double x, double y, double w, double h)
{
    a.push({ N(h), N(w), N(y), N(x), N(4), S("flash") }).op(0x1C);
    a.push({ S("geom") }).op(0x4E);
    a.push({ S("Rectangle") }).op(0x53);
}

struct Played {
    Lines lines;
    Picture pic;
};

// Runs a one-frame version 8 movie of one script and renders it at its 100 × 100 stage.
Played play(const scripttest::Script& script)
{
    const swfwriter::Bytes swf = scripttest::scriptFrames(8, { script });
    scripttest::TraceLines host;
    player::Player p;
    p.setHost(&host);
    p.setQuality("Low");
    Played out;
    EXPECT_TRUE(p.loadBytes(swf.data(), swf.size()));
    out.pic.width = out.pic.height = 100;
    out.pic.px.assign(100 * 100 * 4, 0);
    p.render(out.pic.px.data(), 100, 100, 400);
    out.lines = host.lines;
    return out;
}

const Rgba kWhite { 255, 255, 255, 255 }, kRed { 255, 0, 0, 255 }, kBlue { 0, 0, 255, 255 }, kGreen { 0, 255, 0, 255 };

}  // namespace

TEST(ClipMasking, ScrollRectShowsAWindowOntoTheContent)
{
    // A red page with a blue square at 50..60, placed at (10, 10) and seen through a
    // 30 × 20 window whose corner is (45, 45): the square shows at 15..25.
    for (bool removed : { false, true }) {
        Played r = play([removed](ActionAssembler& a) {
            newClip(a, "c", 1, 1);
            square(a, 1, 0, 0, 100, 100, 0xFF0000);
            square(a, 1, 50, 50, 60, 60, 0x0000FF);
            set(a, 1, "_x", N(10));
            set(a, 1, "_y", N(10));
            a.push({ R(1), S("scrollRect") });
            newRectangle(a, 45, 45, 30, 20);
            a.op(0x4F);
            a.push({ R(1), S("scrollRect") }).op(0x4E).push({ S("x") }).op(0x4E).op(0x26);
            a.push({ R(1), S("scrollRect") }).op(0x4E).push({ S("width") }).op(0x4E).op(0x26);
            traceGet(a, 1, "_width");
            if (removed) {
                set(a, 1, "scrollRect", PushValue::undefined());
                traceGet(a, 1, "scrollRect");
            }
        });
        if (!removed) {
            EXPECT_EQ(r.lines, (Lines { "45", "30", "30" }));
            EXPECT_TRUE(near(r.pic.at(20, 20), kBlue, 0)) << str(r.pic.at(20, 20));
            EXPECT_TRUE(near(r.pic.at(12, 12), kRed, 0)) << str(r.pic.at(12, 12));
            EXPECT_TRUE(near(r.pic.at(45, 20), kWhite, 0)) << str(r.pic.at(45, 20));
            EXPECT_TRUE(near(r.pic.at(20, 35), kWhite, 0)) << str(r.pic.at(20, 35));
        } else {
            EXPECT_EQ(r.lines, (Lines { "45", "30", "30", "undefined" }));
            EXPECT_TRUE(near(r.pic.at(45, 20), kRed, 0)) << str(r.pic.at(45, 20));
            EXPECT_TRUE(near(r.pic.at(65, 65), kBlue, 0)) << str(r.pic.at(65, 65));
        }
    }
}

TEST(ClipMasking, SetMaskShowsTheClipOnlyUnderItsMask)
{
    // A red page masked by a green square at 20..40: the page shows there and the
    // mask itself does not draw. Removing the mask brings both back; a missing
    // name or no argument changes nothing.
    for (bool removed : { false, true }) {
        Played r = play([removed](ActionAssembler& a) {
            newClip(a, "page", 1, 1);
            square(a, 1, 0, 0, 100, 100, 0xFF0000);
            newClip(a, "m", 2, 2);
            square(a, 2, 20, 20, 40, 40, 0x00FF00);
            call(a, 1, "setMask", { R(2) });
            a.op(0x26);
            call(a, 1, "setMask", {});
            a.op(0x26);
            call(a, 1, "setMask", { S("nowhere") });
            a.op(0x26);
            if (removed) {
                call(a, 1, "setMask", { PushValue::null() });
                a.op(0x26);
            }
        });
        if (!removed) {
            EXPECT_EQ(r.lines, (Lines { "true", "undefined", "false" }));
            EXPECT_TRUE(near(r.pic.at(30, 30), kRed, 0)) << str(r.pic.at(30, 30));
            EXPECT_TRUE(near(r.pic.at(60, 60), kWhite, 0)) << str(r.pic.at(60, 60));
        } else {
            EXPECT_EQ(r.lines, (Lines { "true", "undefined", "false", "true" }));
            EXPECT_TRUE(near(r.pic.at(30, 30), kGreen, 0)) << str(r.pic.at(30, 30));
            EXPECT_TRUE(near(r.pic.at(60, 60), kRed, 0)) << str(r.pic.at(60, 60));
        }
    }
}

TEST(ClipMasking, MaskNamedByPathAndMaskGoingAway)
{
    // The mask may be named by a target path; once the mask clip is removed the
    // page shows whole again.
    for (bool gone : { false, true }) {
        Played r = play([gone](ActionAssembler& a) {
            newClip(a, "page", 1, 1);
            square(a, 1, 0, 0, 100, 100, 0xFF0000);
            newClip(a, "m", 2, 2);
            square(a, 2, 20, 20, 40, 40, 0x00FF00);
            call(a, 1, "setMask", { S("_root.m") });
            a.op(0x26);
            if (gone) {
                call(a, 2, "removeMovieClip", {});
                a.op(0x17);
            }
        });
        EXPECT_EQ(r.lines, (Lines { "true" }));
        EXPECT_TRUE(near(r.pic.at(30, 30), kRed, 0)) << str(r.pic.at(30, 30));
        EXPECT_TRUE(near(r.pic.at(60, 60), gone ? kRed : kWhite, 0)) << gone << " " << str(r.pic.at(60, 60));
    }
}
