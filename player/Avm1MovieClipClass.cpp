// MovieClip, Button and TextField prototypes: methods that act through the host.
#include "player/Avm1Builtins.h"
#include "player/Avm1ClipObject.h"
#include "player/Avm1Interpreter.h"

#include <cmath>

namespace player {

namespace {

Avm1Object* clipOf(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o || o->kind() != Avm1Kind::Clip || !c.vm.host().isAlive(o))
        return nullptr;
    return o;
}

void gotoFrom(Avm1CallArgs& c, bool play)
{
    Avm1Object* o = clipOf(c);
    if (!o || c.size() == 0)
        return;
    Avm1Host& h = c.vm.host();
    const Avm1Value& v = c.arg(0);
    if (v.isString()) {
        double n = avm1::stringToNumber(v.asString(), 5);
        if (std::isnan(n)) {
            int f = h.frameOfLabel(o, v.asString());
            if (f >= 0)
                h.gotoFrame(o, f, play);
            return;
        }
        h.gotoFrame(o, std::max(0, static_cast<int>(n) - 1), play);
        return;
    }
    double n = c.vm.toNumber(v);
    if (std::isnan(n))
        return;
    h.gotoFrame(o, std::max(0, static_cast<int>(n) - 1), play);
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
        c.vm.host().gotoFrame(o, c.vm.host().currentFrame(o) + 1, false);
    return {};
}

Avm1Value mcPrevFrame(Avm1CallArgs& c)
{
    if (Avm1Object* o = clipOf(c))
        c.vm.host().gotoFrame(o, std::max(0, c.vm.host().currentFrame(o) - 1), false);
    return {};
}

Avm1Value mcGetDepth(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o || !c.vm.host().isAlive(o))
        return {};
    return Avm1Value(static_cast<double>(c.vm.host().depthOf(o)));
}

Avm1Value mcDuplicate(Avm1CallArgs& c)
{
    Avm1Object* o = clipOf(c);
    if (!o || c.size() < 2)
        return {};
    Avm1Object* d = c.vm.host().duplicateClip(o, c.vm.toString(c.arg(0)), c.vm.toInt32(c.arg(1)));
    if (d)
        if (Avm1Object* init = c.arg(2).asObject())
            for (auto& p : init->ownProperties())
                d->set(c.vm, p.name, p.value);
    return d ? Avm1Value(d) : Avm1Value();
}

Avm1Value mcRemove(Avm1CallArgs& c)
{
    if (Avm1Object* o = clipOf(c))
        c.vm.host().removeClip(o);
    return {};
}

Avm1Value mcAttachMovie(Avm1CallArgs& c)
{
    Avm1Object* o = clipOf(c);
    if (!o || c.size() < 3)
        return {};
    Avm1Object* d = c.vm.host().attachMovie(o, c.vm.toString(c.arg(0)), c.vm.toString(c.arg(1)),
                                            c.vm.toInt32(c.arg(2)));
    if (d)
        if (Avm1Object* init = c.arg(3).asObject())
            for (auto& p : init->ownProperties())
                d->set(c.vm, p.name, p.value);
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
    if (Avm1Object* o = clipOf(c)) {
        if (Avm1Object* other = c.arg(0).asObject())
            c.vm.host().swapDepths(o, c.vm.host().depthOf(other));
        else
            c.vm.host().swapDepths(o, c.vm.toInt32(c.arg(0)));
    }
    return {};
}

Avm1Value mcGetBytes(Avm1CallArgs& c)
{
    Avm1Object* o = clipOf(c);
    return o ? Avm1Value(1.0) : Avm1Value();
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
        {"getBytesLoaded", mcGetBytes}, {"getBytesTotal", mcGetBytes},
        {"startDrag", mcStartDrag}, {"stopDrag", mcStopDrag},
    };
    for (auto& e : fns)
        vm.defineMethod(proto, e.name, e.fn);

    Avm1Object* buttonProto = vm.newObject();
    vm.builtins().buttonProto = buttonProto;
    vm.defineClass(vm.global(), "Button", nullptr, nullptr, buttonProto);
    vm.defineMethod(buttonProto, "getDepth", mcGetDepth);

    Avm1Object* textProto = vm.newObject();
    vm.builtins().textFieldProto = textProto;
    vm.defineClass(vm.global(), "TextField", nullptr, nullptr, textProto);
    vm.defineMethod(textProto, "getDepth", mcGetDepth);
}

}  // namespace player
