// A first binding of the display list: DisplayObject, InteractiveObject,
// DisplayObjectContainer, Sprite, MovieClip, Shape, SimpleButton and Stage,
// with the properties and timeline control scripts use most. Script objects
// reach their display object (and the engine) through Avm2Engine.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2DisplayObject.h"
#include "player/avm2/Avm2Engine.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/avm2/Avm2Vm.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {

Avm2Engine* engineOf(Avm2Vm& vm)
{
    return static_cast<Avm2Engine*>(vm.host);
}

Avm2DisplayObject* scriptOf(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return o && o->kind() == Avm2ObjectKind::Display ? static_cast<Avm2DisplayObject*>(o) : nullptr;
}

DisplayObject* displayOf(const Avm2Value& v)
{
    Avm2DisplayObject* d = scriptOf(v);
    return d ? d->display : nullptr;
}

MovieClip* clipOf(const Avm2Value& v)
{
    DisplayObject* d = displayOf(v);
    return d && d->type() == DisplayObject::Type::Sprite ? static_cast<MovieClip*>(d) : nullptr;
}

Avm2Value valueOf(Avm2Vm& vm, DisplayObject* obj)
{
    Avm2Engine* e = engineOf(vm);
    Avm2DisplayObject* s = e ? e->objectFor(obj) : nullptr;
    return s ? Avm2Value::object(s) : Avm2Value::null();
}

/// The construction of every display class: script-made instances get an empty
/// object on no display list; timeline ones construct their children.
Avm2Value displayInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2DisplayObject* s = scriptOf(self);
    Avm2Engine* e = engineOf(vm);
    if (!s || !e || s->isStage)
        return Avm2Value();
    s->constructed = true;
    if (!s->display)
        e->makeDisplay(s);
    e->constructChildren(s->display);
    return Avm2Value();
}

// --- DisplayObject

Avm2Value doGetName(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(self);
    if (!d)
        return Avm2Value::null();
    if (d == &engineOf(vm)->movie().root())
        return vm.str("root1");
    return Avm2Value::string(vm.newStringUtf8(d->name));
}

Avm2Value doSetName(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (DisplayObject* d = displayOf(self))
        d->name = vm.toString(argAt(args, argc, 0))->utf8();
    return Avm2Value();
}

template <double (DisplayObject::*Get)() const>
Avm2Value doGetNumber(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(self);
    return Avm2Value::numberOrInt(d ? (d->*Get)() : 0);
}

template <void (DisplayObject::*Set)(double)>
Avm2Value doSetNumber(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (DisplayObject* d = displayOf(self)) {
        double v = vm.toNumber(argAt(args, argc, 0));
        if (std::isfinite(v)) {
            (d->*Set)(v);
            d->scriptTransformed = true;
            d->movie().invalidate();
        }
    }
    return Avm2Value();
}

template <bool X>
Avm2Value doGetScale(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(self);
    return Avm2Value::numberOrInt(d ? (X ? d->xScale() : d->yScale()) / 100.0 : 1);
}

template <bool X>
Avm2Value doSetScale(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (DisplayObject* d = displayOf(self)) {
        double v = vm.toNumber(argAt(args, argc, 0));
        if (std::isfinite(v)) {
            if (X)
                d->setXScale(v * 100);
            else
                d->setYScale(v * 100);
            d->scriptTransformed = true;
            d->movie().invalidate();
        }
    }
    return Avm2Value();
}

template <bool Width>
Avm2Value doGetSize(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(self);
    if (!d)
        return Avm2Value::fromInt(0);
    Rect r = d->shownBoundsIn(d->matrix);
    if (r.empty())
        return Avm2Value::fromInt(0);
    return Avm2Value::numberOrInt((Width ? r.xmax - r.xmin : r.ymax - r.ymin) / 20.0);
}

Avm2Value doGetAlpha(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(self);
    return Avm2Value::number(d ? d->cxform.am / 256.0 : 1.0);
}

Avm2Value doSetAlpha(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (DisplayObject* d = displayOf(self))
        d->setAlpha(vm.toNumber(argAt(args, argc, 0)) * 100);
    return Avm2Value();
}

Avm2Value doGetVisible(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(self);
    return Avm2Value::boolean(d ? d->visible : true);
}

Avm2Value doSetVisible(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (DisplayObject* d = displayOf(self)) {
        d->visible = vm.toBoolean(argAt(args, argc, 0));
        d->movie().invalidate();
    }
    return Avm2Value();
}

Avm2Value doGetParent(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(self);
    Avm2Engine* e = engineOf(vm);
    if (!d || !e)
        return Avm2Value::null();
    if (d == &e->movie().root())
        return Avm2Value::object(e->stage());
    return d->parent ? valueOf(vm, d->parent) : Avm2Value::null();
}

Avm2Value doGetRoot(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(self);
    Avm2Engine* e = engineOf(vm);
    if (!d || !e || !e->onStage(d))
        return Avm2Value::null();
    return valueOf(vm, &e->movie().root());
}

Avm2Value doGetStage(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    if (Avm2DisplayObject* s = scriptOf(self); s && s->isStage)
        return self;
    DisplayObject* d = displayOf(self);
    Avm2Engine* e = engineOf(vm);
    if (!d || !e || !e->onStage(d))
        return Avm2Value::null();
    return Avm2Value::object(e->stage());
}

Avm2Value doGraphics(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2DisplayObject* s = scriptOf(self);
    return s ? graphicsFor(vm, s) : Avm2Value::null();
}

Avm2Value doNull(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value::null();
}

Avm2Value doNothing(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value();
}

Avm2Value doBlendMode(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return vm.str("normal");
}

Avm2Value doFilters(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value::object(vm.newArray());
}

// --- DisplayObjectContainer

[[noreturn]] void rangeError(Avm2Vm& vm)
{
    vm.throwError(Avm2ErrorKind::RangeError, 2006);
}

Avm2Value dcNumChildren(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2DisplayObject* s = scriptOf(self);
    if (s && s->isStage)
        return Avm2Value::fromInt(1);
    return Avm2Value::fromInt(static_cast<int32_t>(engineOf(vm)->childrenOf(displayOf(self)).size()));
}

Avm2Value dcGetChildAt(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Engine* e = engineOf(vm);
    int32_t i = vm.toInt32(argAt(args, argc, 0));
    Avm2DisplayObject* s = scriptOf(self);
    if (s && s->isStage) {
        if (i != 0)
            rangeError(vm);
        return valueOf(vm, &e->movie().root());
    }
    auto kids = e->childrenOf(displayOf(self));
    if (i < 0 || i >= static_cast<int32_t>(kids.size()))
        rangeError(vm);
    return valueOf(vm, kids[static_cast<size_t>(i)]);
}

Avm2Value dcGetChildByName(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    std::string n = vm.toString(argAt(args, argc, 0))->utf8();
    for (DisplayObject* c : engineOf(vm)->childrenOf(displayOf(self)))
        if (c->name == n)
            return valueOf(vm, c);
    return Avm2Value::null();
}

int childIndex(Avm2Vm& vm, const Avm2Value& self, const Avm2Value& child)
{
    DisplayObject* c = displayOf(child);
    auto kids = engineOf(vm)->childrenOf(displayOf(self));
    for (size_t i = 0; i < kids.size(); ++i)
        if (kids[i] == c)
            return static_cast<int>(i);
    vm.throwError(Avm2ErrorKind::ArgumentError, 2025);
}

Avm2Value dcGetChildIndex(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    return Avm2Value::fromInt(childIndex(vm, self, argAt(args, argc, 0)));
}

Avm2Value dcContains(Avm2Vm&, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    DisplayObject* me = displayOf(self);
    for (DisplayObject* c = displayOf(argAt(args, argc, 0)); c; c = c->parent)
        if (c == me)
            return Avm2Value::boolean(true);
    return Avm2Value::boolean(false);
}

Avm2Value addAt(Avm2Vm& vm, const Avm2Value& self, const Avm2Value& child, int index)
{
    if (child.isNull())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"child" });
    DisplayObject* c = displayOf(child);
    DisplayObject* me = displayOf(self);
    if (!c)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(child), u"flash.display.DisplayObject" });
    for (DisplayObject* p = me; p; p = p->parent)
        if (p == c)
            vm.throwError(Avm2ErrorKind::ArgumentError, p == me ? 2024 : 2150);
    size_t count = engineOf(vm)->childrenOf(me).size();
    if (index > static_cast<int>(count))
        rangeError(vm);
    engineOf(vm)->addChild(me, c, index);
    return child;
}

Avm2Value dcAddChild(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    return addAt(vm, self, argAt(args, argc, 0), -1);
}

Avm2Value dcAddChildAt(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    int32_t i = vm.toInt32(argAt(args, argc, 1));
    if (i < 0)
        rangeError(vm);
    return addAt(vm, self, argAt(args, argc, 0), i);
}

Avm2Value dcRemoveChild(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& child = argAt(args, argc, 0);
    if (child.isNull())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"child" });
    DisplayObject* c = displayOf(child);
    if (!c || c->parent != displayOf(self))
        vm.throwError(Avm2ErrorKind::ArgumentError, 2025);
    engineOf(vm)->removeChild(c);
    return child;
}

Avm2Value dcRemoveChildAt(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    auto kids = engineOf(vm)->childrenOf(displayOf(self));
    int32_t i = vm.toInt32(argAt(args, argc, 0));
    if (i < 0 || i >= static_cast<int32_t>(kids.size()))
        rangeError(vm);
    Avm2Value v = valueOf(vm, kids[static_cast<size_t>(i)]);
    engineOf(vm)->removeChild(kids[static_cast<size_t>(i)]);
    return v;
}

Avm2Value dcRemoveChildren(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    auto kids = engineOf(vm)->childrenOf(displayOf(self));
    int32_t from = argc > 0 ? vm.toInt32(args[0]) : 0;
    int32_t to = argc > 1 ? vm.toInt32(args[1]) : 2147483647;
    if (to >= static_cast<int32_t>(kids.size()))
        to = static_cast<int32_t>(kids.size()) - 1;
    if (from < 0 || (from > to && !kids.empty()))
        rangeError(vm);
    for (int32_t i = from; i <= to; ++i) {
        valueOf(vm, kids[static_cast<size_t>(i)]);
        engineOf(vm)->removeChild(kids[static_cast<size_t>(i)]);
    }
    return Avm2Value();
}

Avm2Value dcSetChildIndex(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    int from = childIndex(vm, self, argAt(args, argc, 0));
    int32_t to = vm.toInt32(argAt(args, argc, 1));
    auto kids = engineOf(vm)->childrenOf(displayOf(self));
    if (to < 0 || to >= static_cast<int32_t>(kids.size()))
        rangeError(vm);
    if (from != to) {
        DisplayObject* c = kids[static_cast<size_t>(from)];
        engineOf(vm)->addChild(displayOf(self), c, to > from ? to : to);
    }
    return Avm2Value();
}

Avm2Value dcSwapChildren(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    childIndex(vm, self, argAt(args, argc, 0));
    childIndex(vm, self, argAt(args, argc, 1));
    MovieClip* me = clipOf(self);
    DisplayObject* a = displayOf(argAt(args, argc, 0));
    DisplayObject* b = displayOf(argAt(args, argc, 1));
    if (me && a && b)
        me->swapDepths(a->depth, b->depth);
    return Avm2Value();
}

Avm2Value dcSwapChildrenAt(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    auto kids = engineOf(vm)->childrenOf(displayOf(self));
    int32_t i = vm.toInt32(argAt(args, argc, 0)), j = vm.toInt32(argAt(args, argc, 1));
    if (i < 0 || j < 0 || i >= static_cast<int32_t>(kids.size()) || j >= static_cast<int32_t>(kids.size()))
        rangeError(vm);
    if (MovieClip* me = clipOf(self))
        me->swapDepths(kids[static_cast<size_t>(i)]->depth, kids[static_cast<size_t>(j)]->depth);
    return Avm2Value();
}

Avm2Value doGetMask(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(self);
    DisplayObject* m = d && d->maskSerial ? d->movie().liveObject(d->maskSerial) : nullptr;
    return m ? valueOf(vm, m) : Avm2Value::null();
}

/// One mask per object and one object per mask: earlier pairs come apart.
Avm2Value doSetMask(Avm2Vm&, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    DisplayObject* d = displayOf(self);
    if (!d)
        return Avm2Value();
    DisplayObject* m = displayOf(argAt(args, argc, 0));
    if (m == d)
        m = nullptr;
    // Masks the timeline made stay as the timeline made them.
    if (d->clipDepth > 0 || (m && m->clipDepth > 0))
        return Avm2Value();
    Movie& movie = d->movie();
    if (DisplayObject* old = movie.liveObject(d->maskSerial))
        old->maskOfSerial = 0;
    d->maskSerial = 0;
    if (m) {
        if (DisplayObject* other = movie.liveObject(m->maskOfSerial))
            other->maskSerial = 0;
        m->maskOfSerial = d->serial;
        d->maskSerial = m->serial;
    }
    movie.invalidate();
    return Avm2Value();
}

template <bool Avm2DisplayObject::*Flag>
Avm2Value getFlag(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2DisplayObject* d = scriptOf(self);
    return Avm2Value::boolean(d && d->*Flag);
}

template <bool Avm2DisplayObject::*Flag>
Avm2Value setFlag(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (Avm2DisplayObject* d = scriptOf(self))
        d->*Flag = vm.toBoolean(argAt(args, argc, 0));
    return Avm2Value();
}

Avm2Value trueValue(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(true);
}

Avm2Value falseValue(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(false);
}

// --- MovieClip

Avm2Value mcStop(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    if (MovieClip* c = clipOf(self))
        c->stop();
    return Avm2Value();
}

Avm2Value mcPlay(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    if (MovieClip* c = clipOf(self))
        c->play();
    return Avm2Value();
}

void gotoFrame(Avm2Vm& vm, const Avm2Value& self, const Avm2Value& where, bool play)
{
    MovieClip* c = clipOf(self);
    if (!c)
        return;
    int64_t frame = -1;
    if (where.isString()) {
        const Timeline* tl = c->timeline();
        frame = tl ? tl->labelFrame(where.asString()->utf8()) : -1;
        if (frame < 0) {
            double d = Avm2Vm::stringToNumber(where.asString()->view());
            if (!std::isfinite(d))
                vm.throwError(Avm2ErrorKind::ArgumentError, 2109, { std::u16string(where.asString()->view()), u"" });
            frame = static_cast<int64_t>(std::clamp(d, -1e9, 1e9)) - 1;
        }
    } else {
        frame = static_cast<int64_t>(vm.toInt32(where)) - 1;
    }
    c->gotoFrame(static_cast<int>(std::clamp<int64_t>(frame, 0, 1 << 30)), play);
}

Avm2Value mcGotoAndStop(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    gotoFrame(vm, self, argAt(args, argc, 0), false);
    return Avm2Value();
}

Avm2Value mcGotoAndPlay(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    gotoFrame(vm, self, argAt(args, argc, 0), true);
    return Avm2Value();
}

Avm2Value mcNextFrame(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    if (MovieClip* c = clipOf(self))
        c->nextFrame();
    return Avm2Value();
}

Avm2Value mcPrevFrame(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    if (MovieClip* c = clipOf(self))
        c->prevFrame();
    return Avm2Value();
}

Avm2Value mcCurrentFrame(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    MovieClip* c = clipOf(self);
    return Avm2Value::fromInt(c ? std::max(c->currentFrame(), 0) + 1 : 1);
}

Avm2Value mcTotalFrames(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    MovieClip* c = clipOf(self);
    return Avm2Value::fromInt(c ? std::max(c->frameCount(), 1) : 1);
}

Avm2Value mcIsPlaying(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    MovieClip* c = clipOf(self);
    return Avm2Value::boolean(c && c->playing() && c->frameCount() > 1);
}

Avm2Value mcCurrentLabel(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    MovieClip* c = clipOf(self);
    const Timeline* tl = c ? c->timeline() : nullptr;
    if (!tl)
        return Avm2Value::null();
    for (int f = std::max(c->currentFrame(), 0); f >= 0; --f)
        if (f < tl->frameCount() && !tl->frames[static_cast<size_t>(f)].label.empty())
            return Avm2Value::string(vm.newStringUtf8(tl->frames[static_cast<size_t>(f)].label));
    return Avm2Value::null();
}

Avm2Value mcAddFrameScript(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DisplayObject* d = scriptOf(self);
    if (!d)
        return Avm2Value();
    for (uint32_t i = 0; i + 1 < argc; i += 2) {
        int frame = vm.toInt32(args[i]);
        if (frame < 0)
            continue;
        if (args[i + 1].isNull())
            d->frameScripts.erase(frame);
        else
            d->frameScripts[frame] = args[i + 1];
    }
    return Avm2Value();
}

// --- Stage

Avm2Value stWidth(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    const Rect& r = engineOf(vm)->movie().def().stage;
    return Avm2Value::numberOrInt(std::round((r.xmax - r.xmin) / 20.0));
}

Avm2Value stHeight(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    const Rect& r = engineOf(vm)->movie().def().stage;
    return Avm2Value::numberOrInt(std::round((r.ymax - r.ymin) / 20.0));
}

Avm2Value stFrameRate(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value::numberOrInt(engineOf(vm)->movie().def().frameRate);
}

template <const char* Text>
Avm2Value constantText(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return vm.str(Text);
}

constexpr char kNoScale[] = "showAll";
constexpr char kEmpty[] = "";
constexpr char kHigh[] = "HIGH";
constexpr char kNormal[] = "normal";

void displayObjectMembers(Avm2ClassBuilder& b)
{
    b.init(displayInit)
        .getter("name", doGetName).setter("name", doSetName)
        .getter("x", doGetNumber<&DisplayObject::x>).setter("x", doSetNumber<&DisplayObject::setX>)
        .getter("y", doGetNumber<&DisplayObject::y>).setter("y", doSetNumber<&DisplayObject::setY>)
        .getter("rotation", doGetNumber<&DisplayObject::rotation>)
        .setter("rotation", doSetNumber<&DisplayObject::setRotation>)
        .getter("scaleX", doGetScale<true>).setter("scaleX", doSetScale<true>)
        .getter("scaleY", doGetScale<false>).setter("scaleY", doSetScale<false>)
        .getter("width", doGetSize<true>)
        .getter("height", doGetSize<false>)
        .getter("alpha", doGetAlpha).setter("alpha", doSetAlpha)
        .getter("visible", doGetVisible).setter("visible", doSetVisible)
        .getter("parent", doGetParent)
        .getter("root", doGetRoot)
        .getter("stage", doGetStage)
        .getter("mask", doGetMask).setter("mask", doSetMask)
        .getter("blendMode", doBlendMode).setter("blendMode", doNothing)
        .getter("filters", doFilters).setter("filters", doNothing)
        .getter("cacheAsBitmap", falseValue).setter("cacheAsBitmap", doNothing)
        .getter("mouseX", doGetNumber<&DisplayObject::x>)
        .getter("mouseY", doGetNumber<&DisplayObject::y>);
}

void containerMembers(Avm2ClassBuilder& b)
{
    b.getter("numChildren", dcNumChildren)
        .method("getChildAt", dcGetChildAt, 1)
        .method("getChildByName", dcGetChildByName, 1)
        .method("getChildIndex", dcGetChildIndex, 1)
        .method("contains", dcContains, 1)
        .method("addChild", dcAddChild, 1)
        .method("addChildAt", dcAddChildAt, 2)
        .method("removeChild", dcRemoveChild, 1)
        .method("removeChildAt", dcRemoveChildAt, 1)
        .method("removeChildren", dcRemoveChildren, 2)
        .method("setChildIndex", dcSetChildIndex, 2)
        .method("swapChildren", dcSwapChildren, 2)
        .method("swapChildrenAt", dcSwapChildrenAt, 2)
        .getter("mouseChildren", getFlag<&Avm2DisplayObject::mouseChildren>)
        .setter("mouseChildren", setFlag<&Avm2DisplayObject::mouseChildren>)
        .getter("tabChildren", trueValue).setter("tabChildren", doNothing);
}

}  // namespace

void installDisplayClasses(Avm2Vm& vm)
{
    installEventClasses(vm);
    installEventSubclasses(vm);
    installGraphicsClass(vm);
    Avm2ClassObject* dispatcher = static_cast<Avm2ClassObject*>(vm.getDefinition(u"flash.events::EventDispatcher").asObject());
    Avm2ClassBuilder ob(vm, "flash.display::DisplayObject", dispatcher);
    displayObjectMembers(ob);
    addDisplayGeometry(ob);
    Avm2ClassObject* displayObject = ob.done();
    Avm2ClassBuilder ib(vm, "flash.display::InteractiveObject", displayObject);
    ib.getter("mouseEnabled", getFlag<&Avm2DisplayObject::mouseEnabled>)
        .setter("mouseEnabled", setFlag<&Avm2DisplayObject::mouseEnabled>)
        .getter("doubleClickEnabled", getFlag<&Avm2DisplayObject::doubleClickEnabled>)
        .setter("doubleClickEnabled", setFlag<&Avm2DisplayObject::doubleClickEnabled>)
        .getter("tabEnabled", falseValue).setter("tabEnabled", doNothing);
    Avm2ClassObject* interactive = ib.done();
    Avm2ClassBuilder cb(vm, "flash.display::DisplayObjectContainer", interactive);
    containerMembers(cb);
    Avm2ClassObject* container = cb.done();
    Avm2ClassBuilder sb(vm, "flash.display::Sprite", container);
    sb.getter("graphics", doGraphics)
        .getter("buttonMode", getFlag<&Avm2DisplayObject::buttonMode>)
        .setter("buttonMode", setFlag<&Avm2DisplayObject::buttonMode>)
        .getter("useHandCursor", trueValue).setter("useHandCursor", doNothing)
        .method("startDrag", doNothing, 2)
        .method("stopDrag", doNothing, 0);
    Avm2ClassObject* sprite = sb.done();
    Avm2ClassBuilder mb(vm, "flash.display::MovieClip", sprite, true);
    mb.method("stop", mcStop, 0)
        .method("play", mcPlay, 0)
        .method("gotoAndStop", mcGotoAndStop, 2).needs(1)
        .method("gotoAndPlay", mcGotoAndPlay, 2).needs(1)
        .method("nextFrame", mcNextFrame, 0)
        .method("prevFrame", mcPrevFrame, 0)
        .method("addFrameScript", mcAddFrameScript, 0)
        .getter("currentFrame", mcCurrentFrame)
        .getter("totalFrames", mcTotalFrames)
        .getter("framesLoaded", mcTotalFrames)
        .getter("currentLabel", mcCurrentLabel)
        .getter("currentFrameLabel", mcCurrentLabel)
        .getter("isPlaying", mcIsPlaying);
    mb.done();
    Avm2ClassBuilder shape(vm, "flash.display::Shape", displayObject);
    shape.getter("graphics", doGraphics);
    shape.done();
    Avm2ClassBuilder button(vm, "flash.display::SimpleButton", interactive);
    button.done();
    Avm2ClassBuilder stage(vm, "flash.display::Stage", container);
    stage.getter("stageWidth", stWidth)
        .getter("stageHeight", stHeight)
        .getter("frameRate", stFrameRate).setter("frameRate", doNothing)
        .getter("scaleMode", constantText<kNoScale>).setter("scaleMode", doNothing)
        .getter("align", constantText<kEmpty>).setter("align", doNothing)
        .getter("quality", constantText<kHigh>).setter("quality", doNothing)
        .getter("displayState", constantText<kNormal>).setter("displayState", doNothing)
        .getter("focus", doNull).setter("focus", doNothing);
    stage.done();
}

}  // namespace player
