// MovieClip, Button and TextField prototypes: methods that act through the host.
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1TextFieldClass.h"
#include "player/avm1/Avm1TextSnapshotClass.h"
#include "player/avm1/Avm1ClipObject.h"
#include "player/avm1/Avm1Interpreter.h"
#include "player/render/Drawing.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace player {

namespace {

Avm1Object* clipOf(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o || o->kind() != Avm1Kind::Clip || !Avm1ClipObject::isOnStage(o))
        return nullptr;
    return o;
}

// Frame numbers wrap as 32-bit integers and so does the step back to a 0-based
// frame: 0 and most negative numbers go nowhere, the most negative one wraps
// around past the end (the last frame).
void gotoNumber(Avm1Host& h, Avm1Object* o, double n, bool play)
{
    uint32_t zeroBased = avm1::toUint32(n) - 1u;
    if (zeroBased > 0x7fffffffu)
        return;
    h.gotoFrame(o, static_cast<int>(zeroBased), play);
}

void gotoFrom(Avm1CallArgs& c, bool play)
{
    Avm1Object* o = clipOf(c);
    if (!o || c.size() == 0)
        return;
    Avm1Host& h = c.vm.host();
    // An object goes by its primitive value: a text it gives is a label or a number.
    Avm1Value v = c.arg(0).isObject() ? c.vm.toPrimitive(c.arg(0)) : c.arg(0);
    if (v.isObject())
        v = Avm1Value(c.vm.toString(v));
    if (v.isString()) {
        // "path:frame" sends another timeline (found from this clip) to its frame.
        std::string frame = v.asString();
        if (size_t colon = frame.rfind(':'); colon != std::string::npos) {
            Avm1Object* t = c.vm.resolveTarget(o, frame.substr(0, colon));
            if (!t || t->kind() != Avm1Kind::Clip || !Avm1ClipObject::isOnStage(t))
                return;
            o = t;
            frame.erase(0, colon + 1);
        }
        double n = avm1::stringToNumber(frame, 5);
        if (std::isnan(n)) {
            int f = h.frameOfLabel(o, frame);
            if (f >= 0)
                h.gotoFrame(o, f, play);
            return;
        }
        gotoNumber(h, o, n, play);
        return;
    }
    gotoNumber(h, o, c.vm.toNumber(v), play);
}

Avm1Value mcGotoAndPlay(Avm1CallArgs& c) { gotoFrom(c, true); return {}; }
Avm1Value mcGotoAndStop(Avm1CallArgs& c) { gotoFrom(c, false); return {}; }

Avm1Value mcPlay(Avm1CallArgs& c)
{
    if (Avm1Object* o = clipOf(c))
        c.vm.host().play(o);
    return {};
}

Avm1Value mcStop(Avm1CallArgs& c)
{
    if (Avm1Object* o = clipOf(c))
        c.vm.host().stop(o);
    return {};
}

Avm1Value mcNextFrame(Avm1CallArgs& c)
{
    if (Avm1Object* o = clipOf(c))
        c.vm.host().gotoFrame(o, Avm1ClipObject::currentFrameOf(o) + 1, false);
    return {};
}

Avm1Value mcPrevFrame(Avm1CallArgs& c)
{
    if (Avm1Object* o = clipOf(c))
        c.vm.host().gotoFrame(o, std::max(0, Avm1ClipObject::currentFrameOf(o) - 1), false);
    return {};
}

Avm1Value mcGetDepth(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o || !Avm1ClipObject::isOnStage(o))
        return {};
    return Avm1Value(static_cast<double>(c.vm.host().depthOf(o)));
}

Avm1Value mcDuplicate(Avm1CallArgs& c)
{
    Avm1Object* o = clipOf(c);
    if (!o || c.size() < 2)
        return {};
    // The name is read before the depth.
    const std::string name = c.vm.toString(c.arg(0));
    const int32_t depth = c.vm.toInt32(c.arg(1));
    Avm1Object* d = c.vm.host().duplicateClip(o, name, depth, c.arg(2).asObject());
    return d ? Avm1Value(d) : Avm1Value();
}

Avm1Value mcRemove(Avm1CallArgs& c)
{
    // Applied to a text field or a button it removes that as well.
    Avm1Object* o = c.thisObject();
    if (o && (o->kind() == Avm1Kind::Clip || o->kind() == Avm1Kind::TextField || o->kind() == Avm1Kind::Button) &&
        Avm1ClipObject::isOnStage(o))
        c.vm.host().removeClip(o);
    return {};
}

Avm1Value mcAttachMovie(Avm1CallArgs& c)
{
    Avm1Object* o = clipOf(c);
    if (!o || c.size() < 3)
        return {};
    Avm1Object* d = c.vm.host().attachMovie(o, c.vm.toString(c.arg(0)), c.vm.toString(c.arg(1)),
                                            c.vm.toInt32(c.arg(2)), c.arg(3).asObject());
    return d ? Avm1Value(d) : Avm1Value();
}

Avm1Value mcCreateEmpty(Avm1CallArgs& c)
{
    Avm1Object* o = clipOf(c);
    if (!o || c.size() < 2)
        return {};
    Avm1Object* d = c.vm.host().createEmptyMovieClip(o, c.vm.toString(c.arg(0)), c.vm.toInt32(c.arg(1)));
    return d ? Avm1Value(d) : Avm1Value();
}

Avm1Value mcSwapDepths(Avm1CallArgs& c)
{
    Avm1Object* o = clipOf(c);
    // No depth changes nothing; a clip, text field or button (or a path to one,
    // from this clip) trades places only with an object of the same parent.
    if (!o || c.size() == 0 || c.arg(0).isUndefined())
        return {};
    Avm1Object* other = c.arg(0).asObject();
    if (!other && c.arg(0).isString())
        other = c.vm.resolveTarget(o, c.arg(0).asString());
    if (other && (other->kind() == Avm1Kind::Clip || other->kind() == Avm1Kind::TextField ||
                  other->kind() == Avm1Kind::Button)) {
        Avm1Host& h = c.vm.host();
        if (Avm1ClipObject::isOnStage(other) && h.parentOf(other) == h.parentOf(o))
            h.swapDepths(o, h.depthOf(other));
        return {};
    }
    c.vm.host().swapDepths(o, c.vm.toInt32(c.arg(0)));
    return {};
}

// Movies come whole: loaded and total are the same.
Avm1Value mcGetBytes(Avm1CallArgs& c)
{
    Avm1Object* o = clipOf(c);
    if (!o)
        return {};
    double n = c.vm.host().clipBytes(o, false);
    return Avm1Value(n < 0 ? 0.0 : n);
}

// getBytesTotal: as getBytesLoaded, but -1 once a load into the clip failed.
Avm1Value mcGetBytesTotal(Avm1CallArgs& c)
{
    Avm1Object* o = clipOf(c);
    if (o && Avm1ClipObject::loadFailed(o))
        return Avm1Value(-1.0);
    return mcGetBytes(c);
}

Avm1Value mcStartDrag(Avm1CallArgs& c)
{
    Avm1Object* o = clipOf(c);
    if (!o)
        return {};
    Avm1Rect r;
    bool constrain = c.size() >= 5;
    if (constrain) {
        r.xMin = c.vm.toNumber(c.arg(1));
        r.yMin = c.vm.toNumber(c.arg(2));
        r.xMax = c.vm.toNumber(c.arg(3));
        r.yMax = c.vm.toNumber(c.arg(4));
    }
    c.vm.host().startDrag(o, c.vm.toBoolean(c.arg(0)), constrain ? &r : nullptr);
    return {};
}

Avm1Value mcStopDrag(Avm1CallArgs& c)
{
    c.vm.host().stopDrag();
    return {};
}

// tabIndex lives in a hidden slot of the object. Clips and buttons keep a signed
// 32-bit number (NaN and anything out of range become the smallest one), text
// fields an unsigned one; undefined takes the index away.
constexpr const char* kTabIndexSlot = "__tabIndex";

// Only display objects have a tab index: an object that merely borrows their
// prototype gets nothing.
bool tabbable(const Avm1Object* o)
{
    return o && (o->kind() == Avm1Kind::Clip || o->kind() == Avm1Kind::Button || o->kind() == Avm1Kind::TextField);
}

Avm1Value tabIndexGet(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!tabbable(o))
        return {};
    Avm1Property* p = o ? o->findOwn(kTabIndexSlot, true) : nullptr;
    return p ? p->value : Avm1Value();
}

Avm1Value tabIndexSet(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!tabbable(o))
        return {};
    const Avm1Value& v = c.arg(0);
    if (v.isUndefined()) {
        o->remove(c.vm, kTabIndexSlot);
        return {};
    }
    double n = c.vm.toNumber(v);
    double stored = 0;
    if (o->kind() == Avm1Kind::TextField)
        stored = std::isfinite(n) ? static_cast<double>(avm1::toUint32(n)) : 0.0;
    else if (std::isnan(n) || n >= 2147483648.0 || n < -2147483648.0)
        stored = -2147483648.0;
    else
        stored = std::trunc(n);
    o->defineValue(kTabIndexSlot, Avm1Value(stored), kAvm1DontEnum);
    return {};
}

// _lockroot: a hidden flag that _root lookups inside the clip stop at.
Avm1Value lockRootGet(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    Avm1Property* p = o ? o->findOwn("__lockroot", true) : nullptr;
    return Avm1Value(p && c.vm.toBoolean(p->value));
}

Avm1Value lockRootSet(Avm1CallArgs& c)
{
    if (Avm1Object* o = c.thisObject())
        o->defineValue("__lockroot", Avm1Value(c.vm.toBoolean(c.arg(0))), kAvm1DontEnum);
    return {};
}

Avm1Object* anyClipOf(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o || !Avm1ClipObject::isOnStage(o))
        return nullptr;
    Avm1Kind k = o->kind();
    return k == Avm1Kind::Clip || k == Avm1Kind::Button || k == Avm1Kind::TextField ? o : nullptr;
}

// A display object given itself, or anything else as the text of a target path
// followed from `from` (undefined names a child called "undefined").
Avm1Object* clipArg(Avm1CallArgs& c, size_t i, Avm1Object* from)
{
    const Avm1Value& v = c.arg(i);
    if (Avm1Object* o = v.asObject()) {
        Avm1Kind k = o->kind();
        if (k == Avm1Kind::Clip || k == Avm1Kind::Button || k == Avm1Kind::TextField)
            return o;
    }
    std::string path = c.vm.toString(v);
    return path.empty() ? nullptr : c.vm.resolveTarget(from, path);
}

Avm1Value boundsObject(Avm1CallArgs& c, double xMin, double yMin, double xMax, double yMax)
{
    Avm1Object* r = c.vm.newObject();
    r->set(c.vm, "xMin", Avm1Value(xMin));
    r->set(c.vm, "xMax", Avm1Value(xMax));
    r->set(c.vm, "yMin", Avm1Value(yMin));
    r->set(c.vm, "yMax", Avm1Value(yMax));
    return Avm1Value(r);
}

Avm1Value mcGetBounds(Avm1CallArgs& c)
{
    Avm1Object* o = anyClipOf(c);
    if (!o)
        return {};
    Avm1Object* space = c.size() > 0 ? clipArg(c, 0, o) : o;
    if (c.size() > 0 && !space)
        return {};
    Avm1Rect r;
    bool& rounded = c.vm.builtins().invalidBoundsRounded;
    if (c.vm.swfVersion() >= 8)
        rounded = true;
    // A clip asked about its own space answers before the switch takes effect.
    const bool before = rounded;
    if (c.vm.activeSwfVersion() >= 8)
        rounded = true;
    // The largest twips coordinate, in pixels.
    const double none = (space == o ? before : rounded) ? 6710886.4 : 6710886.35;
    if (!c.vm.host().bounds(o, space, r))
        return boundsObject(c, none, none, none, none);
    return boundsObject(c, r.xMin, r.yMin, r.xMax, r.yMax);
}

// A point to convert must hold numbers in its own x and y; anything else is
// left as it is. Positions are whole twips on the way in and on the way out.
bool pointOf(Avm1CallArgs& c, Avm1Object* p, double& x, double& y)
{
    if (!p)
        return false;
    Avm1Property* px = p->findOwn("x", c.vm.caseSensitive());
    Avm1Property* py = p->findOwn("y", c.vm.caseSensitive());
    if (!px || !py || !px->value.isNumber() || !py->value.isNumber())
        return false;
    x = std::round(px->value.asNumber() * 20) / 20;
    y = std::round(py->value.asNumber() * 20) / 20;
    return true;
}

Avm1Value mcLocalToGlobal(Avm1CallArgs& c)
{
    Avm1Object* o = anyClipOf(c);
    Avm1Object* p = c.arg(0).asObject();
    double x = 0, y = 0;
    if (!o || !pointOf(c, p, x, y))
        return {};
    c.vm.host().localToGlobal(o, x, y);
    p->set(c.vm, "x", Avm1Value(std::round(x * 20) / 20));
    p->set(c.vm, "y", Avm1Value(std::round(y * 20) / 20));
    return {};
}

Avm1Value mcGlobalToLocal(Avm1CallArgs& c)
{
    Avm1Object* o = anyClipOf(c);
    Avm1Object* p = c.arg(0).asObject();
    double x = 0, y = 0;
    if (!o || !pointOf(c, p, x, y))
        return {};
    c.vm.host().globalToLocal(o, x, y);
    p->set(c.vm, "x", Avm1Value(std::round(x * 20) / 20));
    p->set(c.vm, "y", Avm1Value(std::round(y * 20) / 20));
    return {};
}

Avm1Value mcHitTest(Avm1CallArgs& c)
{
    Avm1Object* o = anyClipOf(c);
    if (!o)
        return {};
    Avm1Host& h = c.vm.host();
    if (c.size() >= 2) {
        double x = c.vm.toNumber(c.arg(0)), y = c.vm.toNumber(c.arg(1));
        if (std::isnan(x) || std::isnan(y))
            return Avm1Value(false);
        return Avm1Value(h.hitTestPoint(o, x, y, c.vm.toBoolean(c.arg(2))));
    }
    // A target path is taken from the clip itself; an empty one names nothing.
    Avm1Object* other = c.arg(0).asObject();
    if (c.arg(0).isString() && !c.arg(0).asString().empty())
        other = c.vm.resolveTarget(o, c.arg(0).asString());
    if (!other || !Avm1ClipObject::isOnStage(other))
        return Avm1Value(false);
    // The boxes around both on the stage meet.
    auto stageBox = [&h](Avm1Object* obj, Avm1Rect& out) {
        Avm1Rect l;
        if (!h.bounds(obj, obj, l))
            return false;
        const double corners[4][2] = {{l.xMin, l.yMin}, {l.xMax, l.yMin}, {l.xMax, l.yMax}, {l.xMin, l.yMax}};
        for (int i = 0; i < 4; ++i) {
            double x = corners[i][0], y = corners[i][1];
            h.localToGlobal(obj, x, y);
            if (i == 0) {
                out = {x, y, x, y};
            } else {
                out.xMin = std::min(out.xMin, x);
                out.yMin = std::min(out.yMin, y);
                out.xMax = std::max(out.xMax, x);
                out.yMax = std::max(out.yMax, y);
            }
        }
        return true;
    };
    Avm1Rect a, b;
    if (!stageBox(o, a) || !stageBox(other, b))
        return Avm1Value(false);
    return Avm1Value(a.xMin <= b.xMax && b.xMin <= a.xMax && a.yMin <= b.yMax && b.yMin <= a.yMax);
}

Avm1Value mcGetInstanceAtDepth(Avm1CallArgs& c)
{
    Avm1Object* o = clipOf(c);
    if (!o || c.size() == 0)
        return {};
    Avm1Object* child = c.vm.host().childAtDepth(o, c.vm.toInt32(c.arg(0)));
    return child ? Avm1Value(child) : Avm1Value();
}

Avm1Value mcGetNextHighestDepth(Avm1CallArgs& c)
{
    Avm1Object* o = clipOf(c);
    return o ? Avm1Value(static_cast<double>(c.vm.host().nextHighestDepth(o))) : Avm1Value();
}

Avm1Value mcGetSwfVersion(Avm1CallArgs& c)
{
    Avm1Object* o = anyClipOf(c);
    // A clip whose load failed holds no movie of any version.
    if (!o || Avm1ClipObject::loadFailed(o))
        return Avm1Value(-1.0);
    return Avm1Value(static_cast<double>(c.vm.host().swfVersionOf(o)));
}

Avm1Value mcAccepted(Avm1CallArgs&)
{
    return {};
}

// The clip given (or named by a target path) masks this one; null or undefined
// removes the mask. A name that leads nowhere, or any other object, changes
// nothing and answers false; no argument at all answers undefined.
Avm1Value mcSetMask(Avm1CallArgs& c)
{
    Avm1Object* o = clipOf(c);
    if (!o || c.size() == 0)
        return {};
    const Avm1Value& v = c.arg(0);
    Avm1Object* mask = nullptr;
    if (v.isString() || v.isNumber()) {
        mask = c.vm.resolveTarget(c.vm.currentTarget(), c.vm.toString(v));
        if (!mask)
            return Avm1Value(false);
    } else if (!v.isUndefined() && !v.isNull()) {
        mask = v.asObject();
        if (!mask || (mask->kind() != Avm1Kind::Clip && mask->kind() != Avm1Kind::Button && mask->kind() != Avm1Kind::TextField))
            return Avm1Value(false);
    }
    return c.vm.host().setMask(o, mask) ? Avm1Value(true) : Avm1Value();
}

Avm1Value mcCreateTextField(Avm1CallArgs& c)
{
    Avm1Object* o = clipOf(c);
    if (!o || c.size() < 6)
        return {};
    // Position and size are whole pixels.
    Avm1Object* t = c.vm.host().createTextField(o, c.vm.toString(c.arg(0)), c.vm.toInt32(c.arg(1)),
                                                c.vm.toInt32(c.arg(2)), c.vm.toInt32(c.arg(3)),
                                                c.vm.toInt32(c.arg(4)), c.vm.toInt32(c.arg(5)));
    return t ? Avm1Value(t) : Avm1Value();
}

Avm1Value mcLoadMovie(Avm1CallArgs& c)
{
    if (Avm1Object* o = clipOf(c))
        if (c.size() > 0)
            c.vm.host().loadMovie(o, c.vm.toString(c.arg(0)), nullptr);
    return {};
}

// "GET" and "POST" (any case) as the SWF method numbers 1 and 2; anything else sends nothing.
int sendMethod(Avm1CallArgs& c, size_t i)
{
    if (c.size() <= i)
        return 0;
    std::string m = c.vm.toString(c.arg(i));
    for (char& ch : m)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return m == "GET" ? 1 : m == "POST" ? 2 : 0;
}

Avm1Value mcGetUrl(Avm1CallArgs& c)
{
    if (Avm1Object* o = clipOf(c))
        if (c.size() > 0)
            c.vm.host().getUrl(o, c.vm.toString(c.arg(0)), c.size() > 1 ? c.vm.toString(c.arg(1)) : std::string(),
                               sendMethod(c, 2));
    return {};
}

Avm1Value mcLoadVariables(Avm1CallArgs& c)
{
    if (Avm1Object* o = clipOf(c))
        if (c.size() > 0)
            c.vm.host().getUrl(o, c.vm.toString(c.arg(0)), std::string(), sendMethod(c, 1) | 0x300);
    return {};
}

Avm1Value mcUnloadMovie(Avm1CallArgs& c)
{
    if (Avm1Object* o = clipOf(c))
        c.vm.host().unloadMovie(o);
    return {};
}

// MovieClipLoader: a broadcaster that is its own first listener.
Avm1Value mclCtor(Avm1CallArgs& c)
{
    Avm1Object* self = c.thisObject();
    if (!self || !c.constructing)
        return {};
    Avm1Object* b = c.vm.global()->get(c.vm, "AsBroadcaster").asObject();
    std::vector<Avm1Value> args{Avm1Value(self)};
    if (b)
        c.vm.call(b->get(c.vm, "initialize"), Avm1Value(b), args);
    if (Avm1Object* list = self->get(c.vm, "_listeners").asObject()) {
        std::vector<Avm1Value> me{Avm1Value(self)};
        c.vm.call(list->get(c.vm, "push"), Avm1Value(list), me);
    }
    return {};
}

// The clip a loader call names: a clip, a target path or a level number.
Avm1Object* mclTarget(Avm1CallArgs& c, size_t i)
{
    const Avm1Value& v = c.arg(i);
    Avm1Object* o = nullptr;
    if (v.isString())
        o = c.vm.resolveTarget(c.vm.host().level(0), v.asString());
    else if (v.isNumber())
        o = c.vm.host().level(static_cast<int>(v.asNumber()));
    else
        o = v.asObject();
    if (!o || o->kind() != Avm1Kind::Clip || !Avm1ClipObject::isOnStage(o))
        return nullptr;
    return o;
}

Avm1Value mclLoadClip(Avm1CallArgs& c)
{
    if (c.size() < 2)
        return {};
    if (!c.arg(0).isString())
        return Avm1Value(false);
    if (c.arg(1).isNumber()) {
        double n = c.arg(1).asNumber();
        if (!(n >= 0 && n <= 0x7fff))
            return Avm1Value(false);
        c.vm.host().loadMovieNum(static_cast<int>(n), c.vm.toString(c.arg(0)), c.thisObject());
        return Avm1Value(true);
    }
    Avm1Object* target = mclTarget(c, 1);
    if (!target)
        return Avm1Value(false);
    c.vm.host().loadMovie(target, c.vm.toString(c.arg(0)), c.thisObject());
    return Avm1Value(true);
}

Avm1Value mclUnloadClip(Avm1CallArgs& c)
{
    Avm1Object* target = mclTarget(c, 0);
    if (!target)
        return Avm1Value(false);
    c.vm.host().unloadMovie(target);
    return Avm1Value(true);
}

Avm1Value mclGetProgress(Avm1CallArgs& c)
{
    Avm1Object* target = mclTarget(c, 0);
    if (!target) {
        // A name or level number that reaches no clip still gets an answer, with nothing in it.
        if (!c.arg(0).isString() && !c.arg(0).isNumber())
            return {};
        Avm1Object* r = c.vm.newObject();
        r->set(c.vm, "bytesLoaded", Avm1Value());
        r->set(c.vm, "bytesTotal", Avm1Value());
        return Avm1Value(r);
    }
    Avm1Object* r = c.vm.newObject();
    // The loader counts the file as it came over the wire.
    double n = std::max(0.0, c.vm.host().clipBytes(target, true));
    r->set(c.vm, "bytesLoaded", Avm1Value(n));
    r->set(c.vm, "bytesTotal", Avm1Value(n));
    return Avm1Value(r);
}

// --- drawing methods

double numberArg(Avm1CallArgs& c, size_t i, double fallback)
{
    if (i >= c.size() || c.arg(i).isUndefined())
        return fallback;
    double v = c.vm.toNumber(c.arg(i));
    return std::isfinite(v) ? v : fallback;
}

Rgba colorArg(Avm1CallArgs& c, size_t rgbIndex, size_t alphaIndex)
{
    uint32_t rgb = avm1::toUint32(numberArg(c, rgbIndex, 0));
    double alpha = std::clamp(numberArg(c, alphaIndex, 100), 0.0, 100.0);
    return Rgba{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), uint8_t(std::lround(alpha * 2.55))};
}

template <typename F>
Avm1Value draw(Avm1CallArgs& c, F&& f)
{
    Avm1Object* o = clipOf(c);
    Drawing* d = o ? c.vm.host().drawingOf(o) : nullptr;
    if (d) {
        f(*d);
        c.vm.host().drawingChanged(o);
    }
    return {};
}

Avm1Value mcClear(Avm1CallArgs& c)
{
    return draw(c, [](Drawing& d) { d.clear(); });
}

Avm1Value mcLineStyle(Avm1CallArgs& c)
{
    return draw(c, [&c](Drawing& d) {
        double w = c.size() > 0 && !c.arg(0).isUndefined() ? c.vm.toNumber(c.arg(0)) : NAN;
        if (!std::isfinite(w)) {
            d.lineStyle(std::nullopt);
            return;
        }
        LineStyle s;
        s.width = std::clamp(w, 0.0, 255.0) * 20;
        s.color = colorArg(c, 1, 2);
        s.pixelHinting = c.size() > 3 && c.vm.toBoolean(c.arg(3));
        std::string scale = c.size() > 4 ? c.vm.toString(c.arg(4)) : "normal";
        s.noHScale = scale == "none" || scale == "horizontal";
        s.noVScale = scale == "none" || scale == "vertical";
        std::string caps = c.size() > 5 ? c.vm.toString(c.arg(5)) : "round";
        s.startCap = s.endCap = caps == "none" ? LineStyle::NoCap : caps == "square" ? LineStyle::SquareCap
                                                                                    : LineStyle::RoundCap;
        std::string joint = c.size() > 6 ? c.vm.toString(c.arg(6)) : "round";
        s.join = joint == "miter" ? LineStyle::MiterJoin : joint == "bevel" ? LineStyle::BevelJoin : LineStyle::RoundJoin;
        s.miterLimit = std::clamp(numberArg(c, 7, 3), 1.0, 255.0);
        d.lineStyle(s);
    });
}

Avm1Value mcBeginFill(Avm1CallArgs& c)
{
    return draw(c, [&c](Drawing& d) {
        if (c.size() == 0 || c.arg(0).isUndefined()) {
            d.endFill();
            return;
        }
        FillStyle f;
        f.color = colorArg(c, 0, 1);
        d.beginFill(f);
    });
}

Avm1Value mcEndFill(Avm1CallArgs& c)
{
    return draw(c, [](Drawing& d) { d.endFill(); });
}

// The gradient matrix of beginGradientFill: a "box" description, a
// flash.geom.Matrix (a, b, c, d, tx, ty) or a 3x3 matrix (a, b, d, e, g, h), in pixels.
bool gradientMatrix(Avm1Interpreter& vm, Avm1Object* m, Matrix& out)
{
    auto num = [&](const char* name) { return vm.toNumber(m->get(vm, name)); };
    if (vm.toString(m->get(vm, "matrixType")) == "box") {
        double x = num("x"), y = num("y"), w = num("w"), h = num("h"), r = num("r");
        if (!std::isfinite(r))
            r = 0;
        double sx = w / 1638.4, sy = h / 1638.4;
        double cs = std::cos(r), sn = std::sin(r);
        out = Matrix{sx * cs, sx * sn, -sy * sn, sy * cs, (x + w / 2) * 20, (y + h / 2) * 20};
    } else if (!m->get(vm, "tx").isUndefined()) {
        out = Matrix{num("a"), num("b"), num("c"), num("d"), num("tx") * 20, num("ty") * 20};
    } else {
        out = Matrix{num("a"), num("b"), num("d"), num("e"), num("g") * 20, num("h") * 20};
    }
    for (double v : {out.a, out.b, out.c, out.d, out.tx, out.ty})
        if (!std::isfinite(v))
            return false;
    return true;
}

Avm1Value mcBeginGradientFill(Avm1CallArgs& c)
{
    return draw(c, [&c](Drawing& d) {
        Avm1Interpreter& vm = c.vm;
        std::string type = c.size() > 0 ? vm.toString(c.arg(0)) : "";
        Avm1Object* colors = c.size() > 1 ? c.arg(1).asObject() : nullptr;
        Avm1Object* alphas = c.size() > 2 ? c.arg(2).asObject() : nullptr;
        Avm1Object* ratios = c.size() > 3 ? c.arg(3).asObject() : nullptr;
        Avm1Object* matrix = c.size() > 4 ? c.arg(4).asObject() : nullptr;
        if ((type != "linear" && type != "radial") || !colors || !alphas || !ratios || !matrix) {
            d.endFill();
            return;
        }
        FillStyle f;
        f.kind = type == "linear" ? FillStyle::Linear : FillStyle::Radial;
        if (!gradientMatrix(vm, matrix, f.matrix)) {
            d.endFill();
            return;
        }
        double n = vm.toNumber(colors->get(vm, "length"));
        if (!(n >= 1) || n != vm.toNumber(alphas->get(vm, "length")) || n != vm.toNumber(ratios->get(vm, "length"))) {
            d.endFill();
            return;
        }
        int count = static_cast<int>(std::min(n, 15.0));
        for (int i = 0; i < count; ++i) {
            std::string k = std::to_string(i);
            uint32_t rgb = avm1::toUint32(vm.toNumber(colors->get(vm, k)));
            double a = vm.toNumber(alphas->get(vm, k));
            double r = vm.toNumber(ratios->get(vm, k));
            a = std::isfinite(a) ? std::clamp(a, 0.0, 100.0) : 0.0;
            r = std::isfinite(r) ? std::clamp(r, 0.0, 255.0) : 0.0;
            GradientStop s;
            s.ratio = static_cast<uint8_t>(r);
            s.color = Rgba{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), uint8_t(std::lround(a * 2.55))};
            f.gradient.stops.push_back(s);
        }
        std::string spread = c.size() > 5 ? vm.toString(c.arg(5)) : "pad";
        f.gradient.spread = spread == "reflect" ? Gradient::Reflect : spread == "repeat" ? Gradient::Repeat : Gradient::Pad;
        f.gradient.linearRgb = c.size() > 6 && vm.toString(c.arg(6)) == "linearRGB";
        double focal = numberArg(c, 7, 0);
        if (f.kind == FillStyle::Radial && focal != 0) {
            f.kind = FillStyle::Focal;
            f.gradient.focal = std::clamp(focal, -1.0, 1.0);
        }
        d.beginFill(f);
    });
}

Avm1Value mcMoveTo(Avm1CallArgs& c)
{
    if (c.size() < 2)
        return {};
    return draw(c, [&c](Drawing& d) { d.moveTo(numberArg(c, 0, 0) * 20, numberArg(c, 1, 0) * 20); });
}

Avm1Value mcLineTo(Avm1CallArgs& c)
{
    if (c.size() < 2)
        return {};
    return draw(c, [&c](Drawing& d) { d.lineTo(numberArg(c, 0, 0) * 20, numberArg(c, 1, 0) * 20); });
}

Avm1Value mcCurveTo(Avm1CallArgs& c)
{
    if (c.size() < 4)
        return {};
    return draw(c, [&c](Drawing& d) {
        d.curveTo(numberArg(c, 0, 0) * 20, numberArg(c, 1, 0) * 20, numberArg(c, 2, 0) * 20, numberArg(c, 3, 0) * 20);
    });
}

}  // namespace

void Avm1BuiltinsInstaller::installDisplay(Avm1Interpreter& vm)
{
    Avm1Object* proto = vm.newObject();
    vm.builtins().movieClipProto = proto;
    vm.defineClass(vm.global(), "MovieClip", nullptr, nullptr, proto);
    struct Entry {
        const char* name;
        Avm1NativeFn fn;
    };
    const Entry fns[] = {
        {"gotoAndPlay", mcGotoAndPlay}, {"gotoAndStop", mcGotoAndStop}, {"play", mcPlay}, {"stop", mcStop},
        {"nextFrame", mcNextFrame}, {"prevFrame", mcPrevFrame}, {"getDepth", mcGetDepth},
        {"duplicateMovieClip", mcDuplicate}, {"removeMovieClip", mcRemove}, {"attachMovie", mcAttachMovie},
        {"createEmptyMovieClip", mcCreateEmpty}, {"swapDepths", mcSwapDepths},
        {"getBytesLoaded", mcGetBytes}, {"getBytesTotal", mcGetBytesTotal},
        {"startDrag", mcStartDrag}, {"stopDrag", mcStopDrag}, {"getBounds", mcGetBounds},
        {"getRect", mcGetBounds}, {"localToGlobal", mcLocalToGlobal}, {"globalToLocal", mcGlobalToLocal},
        {"hitTest", mcHitTest}, {"getInstanceAtDepth", mcGetInstanceAtDepth},
        {"getNextHighestDepth", mcGetNextHighestDepth}, {"getSWFVersion", mcGetSwfVersion},
        {"setMask", mcSetMask}, {"clear", mcClear}, {"beginFill", mcBeginFill},
        {"beginGradientFill", mcBeginGradientFill}, {"beginBitmapFill", avm1BeginBitmapFill}, {"endFill", mcEndFill},
        {"lineStyle", mcLineStyle}, {"lineGradientStyle", mcAccepted}, {"moveTo", mcMoveTo},
        {"lineTo", mcLineTo}, {"curveTo", mcCurveTo}, {"getURL", mcGetUrl}, {"loadMovie", mcLoadMovie},
        {"loadVariables", mcLoadVariables}, {"unloadMovie", mcUnloadMovie}, {"attachAudio", mcAccepted},
        {"createTextField", mcCreateTextField}, {"attachBitmap", avm1AttachBitmap},
    };
    for (auto& e : fns)
        vm.defineMethod(proto, e.name, e.fn);
    proto->defineAccessor("tabIndex", vm.newNative(tabIndexGet), vm.newNative(tabIndexSet),
                          kAvm1DontEnum | kAvm1DontDelete);
    // Clips and buttons react to the mouse unless a script turns them off
    // (a for..in over a button shows it).
    proto->defineValue("enabled", Avm1Value(true), kAvm1DontEnum);
    proto->defineValue("useHandCursor", Avm1Value(true), kAvm1DontEnum);
    proto->defineAccessor("_lockroot", vm.newNative(lockRootGet), vm.newNative(lockRootSet),
                          kAvm1DontEnum | kAvm1DontDelete);

    Avm1Object* loaderProto = vm.newObject();
    vm.defineClass(vm.global(), "MovieClipLoader", mclCtor, mclCtor, loaderProto);
    vm.defineMethod(loaderProto, "loadClip", mclLoadClip);
    vm.defineMethod(loaderProto, "unloadClip", mclUnloadClip);
    vm.defineMethod(loaderProto, "getProgress", mclGetProgress);

    Avm1Object* buttonProto = vm.newObject();
    vm.builtins().buttonProto = buttonProto;
    vm.defineClass(vm.global(), "Button", nullptr, nullptr, buttonProto);
    vm.defineMethod(buttonProto, "getDepth", mcGetDepth);
    vm.defineMethod(buttonProto, "getBounds", mcGetBounds);
    vm.defineMethod(buttonProto, "hitTest", mcHitTest);
    buttonProto->defineValue("enabled", Avm1Value(true));
    buttonProto->defineValue("useHandCursor", Avm1Value(true));
    buttonProto->defineAccessor("tabIndex", vm.newNative(tabIndexGet), vm.newNative(tabIndexSet), kAvm1DontDelete);

    Avm1Object* textProto = vm.newObject();
    vm.builtins().textFieldProto = textProto;
    vm.defineClass(vm.global(), "TextField", nullptr, nullptr, textProto);
    avm1InstallTextField(vm, textProto);
    // Text fields keep their tab index as clips and buttons do (the focus order reads it).
    textProto->defineAccessor("tabIndex", vm.newNative(tabIndexGet), vm.newNative(tabIndexSet), kAvm1DontDelete);
    avm1InstallTextSnapshot(vm, proto);
}

}  // namespace player
