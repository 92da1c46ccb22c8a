// flash.display.DisplayObjectContainer (the child list with its errors and
// its added/removed events), Sprite, Shape, MorphShape and
// flash.text.StaticText; InteractiveObject comes first
// (Avm2InteractiveObjectClass.cpp).

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/display/ButtonObject.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"
#include "player/display/ShapeObject.h"
#include "player/display/TextObject.h"

#include <climits>
#include <cmath>

namespace player {

namespace {

/// A container's child list: a clip's, or the stage's (the root, then the stage clip's children).
struct Kids {
    Avm2Engine* engine = nullptr;
    Avm2DisplayObject* self = nullptr;
    MovieClip* clip = nullptr;
    bool stage = false;

    size_t count() const { return (clip ? clip->childCount() : 0) + (stage ? 1 : 0); }
    DisplayObject* at(size_t i) const
    {
        if (stage) {
            if (i == 0)
                return &engine->movie().root();
            return clip ? clip->childAt(i - 1) : nullptr;
        }
        return clip ? clip->childAt(i) : nullptr;
    }
    int indexOf(const DisplayObject* d) const
    {
        if (stage) {
            if (d == &engine->movie().root())
                return 0;
            int i = clip ? clip->indexOf(d) : -1;
            return i < 0 ? -1 : i + 1;
        }
        return clip ? clip->indexOf(d) : -1;
    }
    bool holds(const DisplayObject* d) const
    {
        if (!d)
            return false;
        if (stage && d == &engine->movie().root())
            return true;
        return clip && d->parent == clip;
    }
    /// The clip's own index for a list index (the stage's list starts with the root).
    size_t clipIndex(size_t i) const { return stage ? (i > 0 ? i - 1 : 0) : i; }
};

Kids kidsOf(Avm2Vm& vm, const Avm2Value& self)
{
    Kids k;
    k.self = thisDisplay(vm, self, u"flash.display.DisplayObjectContainer");
    k.engine = engineOf(vm);
    k.stage = k.self->isStage && k.engine;
    DisplayObject* d = k.self->display;
    if (d && d->type() == DisplayObject::Type::Sprite)
        k.clip = static_cast<MovieClip*>(d);
    return k;
}

Avm2DisplayObject* childArg(Avm2Vm& vm, const Avm2Value& v)
{
    if (v.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"child" });
    Avm2DisplayObject* c = asDisplay(v);
    if (!c)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(v), u"flash.display.DisplayObject" });
    return c;
}

int32_t indexArg(Avm2Vm& vm, const Avm2Value* args, uint32_t argc, uint32_t i)
{
    double d = vm.toNumber(argAt(args, argc, i));
    if (!std::isfinite(d) || d < INT_MIN || d > INT_MAX)
        return -1;
    return static_cast<int32_t>(d);
}

Avm2Value addChildAt(Avm2Vm& vm, const Avm2Value& self, const Avm2Value& child, int32_t index, bool atEnd)
{
    Kids k = kidsOf(vm, self);
    Avm2DisplayObject* c = childArg(vm, child);
    if (c == k.self)
        vm.throwError(Avm2ErrorKind::ArgumentError, 2024);
    if (c->isStage)
        vm.throwError(Avm2ErrorKind::ArgumentError, 3783);
    DisplayObject* cd = c->display;
    DisplayObject* me = k.self->display;
    if (cd && me) {
        for (const DisplayObject* p = me; p; p = p->parent)
            if (p == cd)
                vm.throwError(Avm2ErrorKind::ArgumentError, 2150);
    }
    if (atEnd)
        index = static_cast<int32_t>(k.count());
    if (index < 0 || static_cast<size_t>(index) > k.count())
        vm.throwError(Avm2ErrorKind::RangeError, 2006);
    if (!k.engine || !k.clip || !cd || cd == &k.engine->movie().root())
        return child;
    if (k.holds(cd)) {
        // Already a child: it only moves (to the last place for addChild), and
        // from now on it is the script's: the timeline neither removes it nor
        // finds it at its old depth.
        size_t last = k.count() - 1;
        size_t to = std::min(static_cast<size_t>(index), last);
        k.clip->moveChild(cd, k.clipIndex(to));
        cd->scriptCreated = true;
        cd->depth = kListDepth;
        return child;
    }
    std::unique_ptr<DisplayObject> obj;
    if (cd->parent) {
        k.engine->sendRemoved(cd);
        cd = c->display;
        if (!cd || !k.self->display)
            return child;
        if (cd->parent && cd->parent->type() == DisplayObject::Type::Sprite)
            obj = static_cast<MovieClip*>(cd->parent)->takeChild(cd);
        else if (!cd->parent)
            obj = std::move(c->owned);
    } else {
        obj = std::move(c->owned);
    }
    if (!obj)
        return child;
    size_t at = std::min(static_cast<size_t>(index), k.count());
    k.clip->insertChild(std::move(obj), k.clipIndex(at));
    k.engine->sendAdded(cd, true);
    return child;
}

Avm2Value cAddChild(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    return addChildAt(vm, self, argAt(args, argc, 0), 0, true);
}

Avm2Value cAddChildAt(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    return addChildAt(vm, self, argAt(args, argc, 0), indexArg(vm, args, argc, 1), false);
}

void removeFrom(Avm2Vm& vm, const Kids& k, Avm2DisplayObject* c)
{
    DisplayObject* cd = c->display;
    if (!k.engine || !cd || cd == &k.engine->movie().root())
        return;
    k.engine->sendRemoved(cd);
    cd = c->display;
    if (!cd || !k.clip || cd->parent != k.clip)
        return;
    c->adopt(k.clip->takeChild(cd));
    (void)vm;
}

Avm2Value cRemoveChild(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Kids k = kidsOf(vm, self);
    Avm2DisplayObject* c = childArg(vm, argAt(args, argc, 0));
    if (!k.holds(c->display))
        vm.throwError(Avm2ErrorKind::ArgumentError, 2025);
    removeFrom(vm, k, c);
    return argAt(args, argc, 0);
}

Avm2Value cRemoveChildAt(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Kids k = kidsOf(vm, self);
    int32_t i = indexArg(vm, args, argc, 0);
    if (i < 0 || static_cast<size_t>(i) >= k.count())
        vm.throwError(Avm2ErrorKind::RangeError, 2006);
    Avm2Value v = displayValue(vm, k.at(static_cast<size_t>(i)));
    if (Avm2DisplayObject* c = asDisplay(v))
        removeFrom(vm, k, c);
    return v;
}

Avm2Value cRemoveChildren(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Kids k = kidsOf(vm, self);
    int32_t n = static_cast<int32_t>(k.count());
    int32_t begin = argc > 0 ? indexArg(vm, args, argc, 0) : 0;
    int32_t end = argc > 1 ? indexArg(vm, args, argc, 1) : INT_MAX;
    if (argc > 1 && vm.toNumber(args[1]) >= INT_MAX)
        end = INT_MAX;
    if (end == INT_MAX) {
        end = n - 1;
        // Up to the last child from past it removes nothing.
        if (begin > end && begin >= 0)
            return Avm2Value();
    }
    if (begin < 0 || end < 0 || begin >= n || end >= n || end < begin)
        vm.throwError(Avm2ErrorKind::RangeError, 2006);
    Avm2ArrayObject* list = vm.newArray();
    Avm2Vm::Root keep(vm, Avm2Value::object(list));
    for (int32_t i = begin; i <= end; ++i)
        list->push(vm, displayValue(vm, k.at(static_cast<size_t>(i))));
    for (uint32_t i = 0; i < list->length(); ++i)
        if (Avm2DisplayObject* c = asDisplay(list->get(i)); c && k.holds(c->display))
            removeFrom(vm, k, c);
    return Avm2Value();
}

/// A child as scripts see it: null while the timeline placed it but has not constructed it.
Avm2Value childValue(Avm2Vm& vm, const Kids& k, DisplayObject* d)
{
    if (k.engine && k.engine->waitsForConstruction(d))
        return Avm2Value::null();
    return displayValue(vm, d);
}

Avm2Value cGetChildAt(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Kids k = kidsOf(vm, self);
    int32_t i = indexArg(vm, args, argc, 0);
    if (i < 0 || static_cast<size_t>(i) >= k.count())
        vm.throwError(Avm2ErrorKind::RangeError, 2006);
    return childValue(vm, k, k.at(static_cast<size_t>(i)));
}

Avm2Value cGetChildByName(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Kids k = kidsOf(vm, self);
    Avm2Value n = vm.coerceString(argAt(args, argc, 0));
    if (n.isNull())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"name" });
    std::string name = n.asString()->utf8();
    for (size_t i = 0; i < k.count(); ++i)
        if (DisplayObject* d = k.at(i); d && d->name == name)
            return childValue(vm, k, d);
    return Avm2Value::null();
}

Avm2Value cGetChildIndex(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Kids k = kidsOf(vm, self);
    Avm2DisplayObject* c = childArg(vm, argAt(args, argc, 0));
    int i = c->display ? k.indexOf(c->display) : -1;
    if (i < 0)
        vm.throwError(Avm2ErrorKind::ArgumentError, 2025);
    return Avm2Value::fromInt(i);
}

Avm2Value cSetChildIndex(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Kids k = kidsOf(vm, self);
    Avm2DisplayObject* c = childArg(vm, argAt(args, argc, 0));
    int32_t i = indexArg(vm, args, argc, 1);
    if (i < 0 || static_cast<size_t>(i) >= k.count())
        vm.throwError(Avm2ErrorKind::RangeError, 2006);
    if (!c->display || k.indexOf(c->display) < 0)
        vm.throwError(Avm2ErrorKind::ArgumentError, 2025);
    if (k.clip && c->display->parent == k.clip)
        k.clip->moveChild(c->display, k.clipIndex(static_cast<size_t>(i)));
    return Avm2Value();
}

void swapKids(const Kids& k, DisplayObject* a, DisplayObject* b)
{
    if (k.clip && a->parent == k.clip && b->parent == k.clip)
        k.clip->swapChildren(a, b);
}

Avm2Value cSwapChildren(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Kids k = kidsOf(vm, self);
    Avm2DisplayObject* a = childArg(vm, argAt(args, argc, 0));
    Avm2DisplayObject* b = childArg(vm, argAt(args, argc, 1));
    if (!k.holds(a->display) || !k.holds(b->display))
        vm.throwError(Avm2ErrorKind::ArgumentError, 2025);
    swapKids(k, a->display, b->display);
    return Avm2Value();
}

Avm2Value cSwapChildrenAt(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Kids k = kidsOf(vm, self);
    int32_t i = indexArg(vm, args, argc, 0), j = indexArg(vm, args, argc, 1);
    if (i < 0 || j < 0 || static_cast<size_t>(i) >= k.count() || static_cast<size_t>(j) >= k.count())
        vm.throwError(Avm2ErrorKind::RangeError, 2006);
    DisplayObject* a = k.at(static_cast<size_t>(i));
    DisplayObject* b = k.at(static_cast<size_t>(j));
    if (a && b)
        swapKids(k, a, b);
    return Avm2Value();
}

Avm2Value cContains(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Kids k = kidsOf(vm, self);
    Avm2DisplayObject* c = childArg(vm, argAt(args, argc, 0));
    if (c == k.self)
        return Avm2Value::boolean(true);
    if (!c->display)
        return Avm2Value::boolean(false);
    for (const DisplayObject* p = c->display; p; p = p->parent) {
        if (k.stage && (p == &k.engine->movie().root() || p == k.clip))
            return Avm2Value::boolean(true);
        if (!k.stage && p == k.self->display)
            return Avm2Value::boolean(true);
    }
    return Avm2Value::boolean(false);
}

Avm2Value cNumChildren(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(static_cast<int32_t>(kidsOf(vm, self).count()));
}

void underPoint(Avm2Vm& vm, DisplayObject* d, double x, double y, Avm2ArrayObject* out)
{
    if (!d->visible)
        return;
    if (d->type() == DisplayObject::Type::Sprite) {
        auto* clip = static_cast<MovieClip*>(d);
        if (const Drawing* dr = clip->drawingIfAny(); dr && !dr->empty()) {
            Matrix inv = d->worldMatrix().inverted();
            if (dr->shape() && shapeContains(*dr->shape(), inv.mapX(x, y), inv.mapY(x, y)))
                out->push(vm, displayValue(vm, d));
        }
        std::vector<DisplayObject*> kids;
        for (const auto& [key, c] : clip->children())
            kids.push_back(c.get());
        for (DisplayObject* c : kids)
            underPoint(vm, c, x, y, out);
        return;
    }
    Matrix inv = d->worldMatrix().inverted();
    if (d->hitTest(inv.mapX(x, y), inv.mapY(x, y)))
        out->push(vm, displayValue(vm, d));
}

Avm2Value cObjectsUnderPoint(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Kids k = kidsOf(vm, self);
    double x, y;
    readPoint(vm, argAt(args, argc, 0), x, y);
    Avm2ArrayObject* out = vm.newArray();
    Avm2Vm::Root keep(vm, Avm2Value::object(out));
    for (size_t i = 0; i < k.count(); ++i)
        if (DisplayObject* d = k.at(i))
            underPoint(vm, d, x * 20, y * 20, out);
    return Avm2Value::object(out);
}

void stopAll(DisplayObject* d)
{
    if (!d || d->type() != DisplayObject::Type::Sprite)
        return;
    auto* clip = static_cast<MovieClip*>(d);
    clip->stop();
    for (const auto& [k, c] : clip->children())
        stopAll(c.get());
}

Avm2Value cStopAll(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Kids k = kidsOf(vm, self);
    for (size_t i = 0; i < k.count(); ++i)
        stopAll(k.at(i));
    return Avm2Value();
}

Avm2Value falseValue(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value::boolean(false); }

// --- InteractiveObject and the settings of containers and sprites

template <bool Avm2DisplayObject::*Field>
Avm2Value getFlag(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(thisDisplay(vm, self)->*Field);
}

template <bool Avm2DisplayObject::*Field>
Avm2Value setFlag(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    thisDisplay(vm, self)->*Field = vm.toBoolean(argAt(args, argc, 0));
    return Avm2Value();
}

template <int Part>
Avm2Value getPart(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    const Avm2Value& v = thisDisplay(vm, self)->parts[Part];
    return v.isUndefined() ? Avm2Value::null() : v;
}

template <int Part>
Avm2Value setPart(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    thisDisplay(vm, self)->parts[Part] = argAt(args, argc, 0);
    return Avm2Value();
}

Avm2Value spriteGraphics(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2DisplayObject* o = thisDisplay(vm, self);
    Avm2Value& g = o->parts[Avm2DisplayObject::GraphicsPart];
    Avm2FlashClasses& fc = flashClasses(vm);
    if (g.isUndefined() && fc.makeGraphics)
        g = fc.makeGraphics(vm, o);
    return g.isUndefined() ? Avm2Value::null() : g;
}

Avm2Value spriteDropTarget(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisDisplay(vm, self);
    Avm2FlashClasses& fc = flashClasses(vm);
    return fc.dropTarget ? fc.dropTarget(vm) : Avm2Value::null();
}

Avm2Value spriteStartDrag(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DisplayObject* o = thisDisplay(vm, self);
    Avm2FlashClasses& fc = flashClasses(vm);
    if (fc.startDrag)
        fc.startDrag(vm, o, vm.toBoolean(argAt(args, argc, 0)), argAt(args, argc, 1));
    return Avm2Value();
}

Avm2Value spriteStopDrag(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisDisplay(vm, self);
    Avm2FlashClasses& fc = flashClasses(vm);
    if (fc.startDrag)
        fc.startDrag(vm, nullptr, false, Avm2Value());
    return Avm2Value();
}

Avm2Value staticTextText(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(vm, self);
    if (!d || d->type() != DisplayObject::Type::Text)
        return vm.str("");
    const TextCharacter& t = static_cast<TextObject*>(d)->definition();
    std::u16string out;
    for (const TextRun& run : t.runs) {
        const FontCharacter* f = nullptr;
        if (run.fontId)
            if (const Character* c = d->movie().def().character(run.fontId); c && c->kind == Character::Kind::Font)
                f = static_cast<const FontCharacter*>(c);
        for (const auto& [glyph, advance] : run.glyphs)
            if (f && glyph < f->codes.size() && f->codes[glyph])
                out += static_cast<char16_t>(f->codes[glyph]);
    }
    return Avm2Value::string(vm.newString(std::move(out)));
}

}  // namespace

void installContainerClasses(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    installInteractiveObjectClass(vm);

    Avm2ClassBuilder cb(vm, "flash.display::DisplayObjectContainer", fc.interactiveObject);
    cb.getter("numChildren", cNumChildren)
        .getter("mouseChildren", getFlag<&Avm2DisplayObject::mouseChildren>)
        .setter("mouseChildren", setFlag<&Avm2DisplayObject::mouseChildren>)
        .getter("tabChildren", getFlag<&Avm2DisplayObject::tabChildren>)
        .setter("tabChildren", setFlag<&Avm2DisplayObject::tabChildren>)
        .method("addChild", cAddChild, 1)
        .needs(1)
        .method("addChildAt", cAddChildAt, 2)
        .needs(2)
        .method("removeChild", cRemoveChild, 1)
        .needs(1)
        .method("removeChildAt", cRemoveChildAt, 1)
        .needs(1)
        .method("removeChildren", cRemoveChildren, 0)
        .method("getChildAt", cGetChildAt, 1)
        .needs(1)
        .method("getChildByName", cGetChildByName, 1)
        .needs(1)
        .method("getChildIndex", cGetChildIndex, 1)
        .needs(1)
        .method("setChildIndex", cSetChildIndex, 2)
        .needs(2)
        .method("swapChildren", cSwapChildren, 2)
        .needs(2)
        .method("swapChildrenAt", cSwapChildrenAt, 2)
        .needs(2)
        .method("contains", cContains, 1)
        .needs(1)
        .method("getObjectsUnderPoint", cObjectsUnderPoint, 1)
        .needs(1)
        .method("areInaccessibleObjectsUnderPoint", falseValue, 1)
        .method("stopAllMovieClips", cStopAll, 0);
    fc.container = cb.done();

    Avm2ClassBuilder sb(vm, "flash.display::Sprite", fc.container);
    sb.getter("graphics", spriteGraphics)
        .getter("buttonMode", getFlag<&Avm2DisplayObject::buttonMode>)
        .setter("buttonMode", setFlag<&Avm2DisplayObject::buttonMode>)
        .getter("useHandCursor", getFlag<&Avm2DisplayObject::useHandCursor>)
        .setter("useHandCursor", setFlag<&Avm2DisplayObject::useHandCursor>)
        .getter("hitArea", getPart<Avm2DisplayObject::HitAreaPart>)
        .setter("hitArea", setPart<Avm2DisplayObject::HitAreaPart>)
        .getter("dropTarget", spriteDropTarget)
        .getter("soundTransform", getPart<Avm2DisplayObject::SoundTransformPart>)
        .setter("soundTransform", setPart<Avm2DisplayObject::SoundTransformPart>)
        .method("startDrag", spriteStartDrag, 0)
        .method("stopDrag", spriteStopDrag, 0);
    fc.sprite = sb.done();

    Avm2ClassBuilder shb(vm, "flash.display::Shape", fc.displayObject);
    shb.getter("graphics", spriteGraphics);
    fc.shape = shb.done();

    Avm2ClassBuilder mb(vm, "flash.display::MorphShape", fc.displayObject);
    fc.morphShape = mb.done();

    Avm2ClassBuilder tb(vm, "flash.text::StaticText", fc.displayObject, false, true);
    tb.getter("text", staticTextText);
    fc.staticText = tb.done();
}

}  // namespace player
