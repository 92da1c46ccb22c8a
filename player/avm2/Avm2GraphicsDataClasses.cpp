// The drawing commands as objects (flash.display.IGraphicsData and its
// kinds): GraphicsSolidFill, GraphicsGradientFill, GraphicsBitmapFill,
// GraphicsEndFill, GraphicsStroke, GraphicsPath (with its path-building
// methods), GraphicsTrianglePath, and the GraphicsPathCommand and
// GraphicsPathWinding constants. Graphics.drawGraphicsData hands each to the
// Graphics method it stands for.

#include "player/avm2/Avm2GraphicsData.h"

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2Cell.h"
#include "player/avm2/Avm2Heap.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2VectorObject.h"
#include "player/avm2/Avm2Vm.h"

#include <cmath>

namespace player {

namespace {

Avm2ClassObject* classNamed(Avm2Vm& vm, std::u16string_view n)
{
    Avm2Object* o = vm.getDefinition(n).objectOrNull();
    return o && o->kind() == Avm2ObjectKind::Class ? static_cast<Avm2ClassObject*>(o) : nullptr;
}

bool isA(Avm2Vm& vm, const Avm2Value& v, std::u16string_view cls)
{
    Avm2Object* o = v.objectOrNull();
    Avm2ClassObject* c = classNamed(vm, cls);
    return o && c && o->instanceClass() && o->instanceClass()->isSubclassOf(c);
}

/// Error.throwError, so that stack traces show it as the player's do.
[[noreturn]] void throwArgumentError(Avm2Vm& vm, int id, std::u16string_view param)
{
    Avm2Value errorClass = vm.getDefinition(u"Error");
    Avm2Value args[3] = { vm.getDefinition(u"ArgumentError"), Avm2Value::fromInt(id),
        Avm2Value::string(vm.newString(std::u16string(param))) };
    vm.call(vm.getPublic(errorClass, "throwError"), errorClass, args, 3);
    vm.throwError(Avm2ErrorKind::ArgumentError, id, { std::u16string(param) });
}

void setSlots(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc,
              std::initializer_list<const char*> names)
{
    uint32_t i = 0;
    for (const char* n : names) {
        if (i < argc)
            vm.setPublic(self, n, args[i]);
        ++i;
    }
}

// --- fills and strokes: public variables set from the constructor's arguments

Avm2Value solidInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    setSlots(vm, self, args, argc, { "color", "alpha" });
    return Avm2Value();
}

Avm2Value gradientInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    setSlots(vm, self, args, argc,
             { "type", "colors", "alphas", "ratios", "matrix", "spreadMethod", "interpolationMethod", "focalPointRatio" });
    return Avm2Value();
}

Avm2Value bitmapInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    setSlots(vm, self, args, argc, { "bitmapData", "matrix", "repeat", "smooth" });
    return Avm2Value();
}

Avm2Value strokeInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    setSlots(vm, self, args, argc, { "thickness", "pixelHinting", "scaleMode", "caps", "joints", "miterLimit", "fill" });
    return Avm2Value();
}

Avm2Value trianglesInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (argc > 3) {
        std::u16string_view c = args[3].isString() ? args[3].asString()->view() : std::u16string_view();
        if (c != u"none" && c != u"positive" && c != u"negative")
            throwArgumentError(vm, 2008, u"culling");
    }
    setSlots(vm, self, args, argc, { "vertices", "indices", "uvtData", "culling" });
    return Avm2Value();
}

Avm2Value noInit(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value(); }

// --- GraphicsPath

constexpr uint32_t kWindingSlot = 2;

Avm2Object* path(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2Object* o = self.objectOrNull();
    if (!isA(vm, self, u"flash.display::GraphicsPath") || o->slotCount() <= kWindingSlot)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), u"flash.display.GraphicsPath" });
    return o;
}

Avm2Value checkedWinding(Avm2Vm& vm, const Avm2Value& v)
{
    if (v.isString()) {
        std::u16string_view w = v.asString()->view();
        if (w == u"evenOdd" || w == u"nonZero")
            return v;
    }
    throwArgumentError(vm, 2008, u"winding");
}

Avm2Value pathConstruct(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = path(vm, self);
    setSlots(vm, self, args, argc, { "commands", "data" });
    o->slot(kWindingSlot) = argc > 2 ? checkedWinding(vm, args[2]) : Avm2Value::string(vm.newString(u"evenOdd"));
    return Avm2Value();
}

// The constructor runs as a method of the class's name, so that the errors
// it throws show it in their stack traces as the player's do.
class PathState : public Avm2Cell {
public:
    Avm2Method* constructor = nullptr;
    size_t cellBytes() const override { return sizeof(*this); }
};
const int kPathStateKey = 0;

Avm2Value pathInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    auto* st = static_cast<PathState*>(vm.libraryState(&kPathStateKey));
    if (!st || !st->constructor)
        return pathConstruct(vm, self, args, argc);
    return vm.invoke(st->constructor, nullptr, self, args, argc);
}

Avm2Value pathWinding(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return path(vm, self)->slot(kWindingSlot);
}

Avm2Value pathSetWinding(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = path(vm, self);
    o->slot(kWindingSlot) = checkedWinding(vm, argAt(args, argc, 0));
    return Avm2Value();
}

/// The path's vector `name` (a new one when it has none).
Avm2VectorObject* pathVector(Avm2Vm& vm, const Avm2Value& self, const char* name, Avm2ClassObject* type)
{
    Avm2Value v = vm.getPublic(self, name);
    if (Avm2VectorObject* vec = asVector(v))
        return vec;
    Avm2ClassObject* generic = classNamed(vm, u"__AS3__.vec::Vector");
    if (!generic || !vm.applyTypeHook_)
        vm.throwError(Avm2ErrorKind::ReferenceError, 1065, { u"Vector" });
    Avm2Value made = vm.construct(Avm2Value::object(vm.applyTypeHook_(vm, generic, type)), nullptr, 0);
    vm.setPublic(self, name, made);
    return asVector(vm.getPublic(self, name));
}

template <int Command, int Numbers>
Avm2Value pathAdd(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    path(vm, self);
    Avm2VectorObject* cmds = pathVector(vm, self, "commands", vm.builtins().intClass);
    Avm2Vm::Root keepCmds(vm, Avm2Value::object(cmds));  // while the data vector is found or made
    Avm2VectorObject* data = pathVector(vm, self, "data", vm.builtins().numberClass);
    cmds->checkNotFixed(vm);
    data->checkNotFixed(vm);
    cmds->reserveMore(vm, 1);
    cmds->items().push_back(Avm2Value::fromInt(Command));
    data->reserveMore(vm, Numbers);
    for (int i = 0; i < Numbers; ++i)
        data->items().push_back(Avm2Value::numberOrInt(vm.toNumber(argAt(args, argc, static_cast<uint32_t>(i)))));
    return Avm2Value();
}

// --- Graphics.drawGraphicsData

Avm2Value callOn(Avm2Vm& vm, const Avm2Value& graphics, const char* method, std::initializer_list<Avm2Value> args)
{
    std::vector<Avm2Value> a(args);
    return vm.call(vm.getPublic(graphics, method), graphics, a.data(), static_cast<uint32_t>(a.size()));
}

Avm2Value field(Avm2Vm& vm, const Avm2Value& o, const char* name) { return vm.getPublic(o, name); }

void applyFill(Avm2Vm& vm, const Avm2Value& g, const Avm2Value& item, bool forLine)
{
    if (isA(vm, item, u"flash.display::GraphicsSolidFill")) {
        if (forLine)
            return;
        callOn(vm, g, "beginFill", { field(vm, item, "color"), field(vm, item, "alpha") });
    } else if (isA(vm, item, u"flash.display::GraphicsGradientFill")) {
        callOn(vm, g, forLine ? "lineGradientStyle" : "beginGradientFill",
               { field(vm, item, "type"), field(vm, item, "colors"), field(vm, item, "alphas"), field(vm, item, "ratios"),
                   field(vm, item, "matrix"), field(vm, item, "spreadMethod"), field(vm, item, "interpolationMethod"),
                   field(vm, item, "focalPointRatio") });
    } else if (isA(vm, item, u"flash.display::GraphicsBitmapFill")) {
        callOn(vm, g, forLine ? "lineBitmapStyle" : "beginBitmapFill",
               { field(vm, item, "bitmapData"), field(vm, item, "matrix"), field(vm, item, "repeat"),
                   field(vm, item, "smooth") });
    }
}

Avm2Value drawGraphicsData(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& list = argAt(args, argc, 0);
    if (list.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"graphicsData" });
    uint32_t n = vm.toUint32(vm.getPublic(list, "length"));
    for (uint32_t i = 0; i < n; ++i) {
        Avm2Value item = vm.getIndex(list, i);
        if (item.isNullish())
            continue;
        if (isA(vm, item, u"flash.display::GraphicsStroke")) {
            Avm2Value thickness = field(vm, item, "thickness");
            Avm2Value fill = field(vm, item, "fill");
            double t = vm.toNumber(thickness);
            if (!std::isfinite(t)) {
                callOn(vm, self, "lineStyle", {});
                continue;
            }
            Avm2Value color = Avm2Value::fromInt(0), alpha = Avm2Value::fromInt(1);
            if (isA(vm, fill, u"flash.display::GraphicsSolidFill")) {
                color = field(vm, fill, "color");
                alpha = field(vm, fill, "alpha");
            }
            callOn(vm, self, "lineStyle",
                   { thickness, color, alpha, field(vm, item, "pixelHinting"), field(vm, item, "scaleMode"),
                       field(vm, item, "caps"), field(vm, item, "joints"), field(vm, item, "miterLimit") });
            applyFill(vm, self, fill, true);
        } else if (isA(vm, item, u"flash.display::GraphicsPath")) {
            callOn(vm, self, "drawPath", { field(vm, item, "commands"), field(vm, item, "data"), field(vm, item, "winding") });
        } else if (isA(vm, item, u"flash.display::GraphicsEndFill")) {
            callOn(vm, self, "endFill", {});
        } else if (isA(vm, item, u"flash.display::GraphicsTrianglePath")) {
            callOn(vm, self, "drawTriangles", { field(vm, item, "vertices"), field(vm, item, "indices"),
                                                  field(vm, item, "uvtData"), field(vm, item, "culling") });
        } else {
            applyFill(vm, self, item, false);
        }
    }
    return Avm2Value();
}

Avm2ClassObject* makeInterface(Avm2Vm& vm, const char* name)
{
    Avm2ClassBuilder b(vm, name, nullptr);
    b.cls()->instanceTraits->isInterface = true;
    return b.done();
}

}  // namespace

Avm2Value graphicsDrawGraphicsData(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    return drawGraphicsData(vm, self, args, argc);
}

void installGraphicsDataClasses(Avm2Vm& vm)
{
    Avm2ClassObject* data = makeInterface(vm, "flash.display::IGraphicsData");
    Avm2ClassObject* fill = makeInterface(vm, "flash.display::IGraphicsFill");
    Avm2ClassObject* pathI = makeInterface(vm, "flash.display::IGraphicsPath");
    Avm2ClassObject* stroke = makeInterface(vm, "flash.display::IGraphicsStroke");
    Avm2ClassObject* objectClass = vm.builtins().objectClass;
    auto finish = [&](Avm2ClassBuilder& b, std::initializer_list<Avm2ClassObject*> ifaces) {
        for (Avm2ClassObject* i : ifaces)
            b.cls()->interfaces.push_back(i);
        b.done();
    };
    const Avm2Value nullV = Avm2Value::null();
    auto str = [&](const char16_t* s) { return Avm2Value::string(vm.newString(s)); };

    {
        Avm2ClassBuilder b(vm, "flash.display::GraphicsSolidFill", objectClass, false, true);
        b.init(solidInit)
            .slot("color", Avm2Value::fromInt(0), Avm2Coercion::Uint)
            .slot("alpha", Avm2Value::fromInt(1), Avm2Coercion::Number);
        finish(b, { data, fill });
    }
    {
        Avm2ClassBuilder b(vm, "flash.display::GraphicsGradientFill", objectClass, false, true);
        b.init(gradientInit)
            .slot("type", str(u"linear"))
            .slot("colors", nullV)
            .slot("alphas", nullV)
            .slot("ratios", nullV)
            .slot("matrix", nullV)
            .slot("spreadMethod", str(u"pad"))
            .slot("interpolationMethod", str(u"rgb"))
            .slot("focalPointRatio", Avm2Value::fromInt(0), Avm2Coercion::Number);
        finish(b, { data, fill });
    }
    {
        Avm2ClassBuilder b(vm, "flash.display::GraphicsBitmapFill", objectClass, false, true);
        b.init(bitmapInit)
            .slot("bitmapData", nullV)
            .slot("matrix", nullV)
            .slot("repeat", Avm2Value::boolean(true), Avm2Coercion::Boolean)
            .slot("smooth", Avm2Value::boolean(false), Avm2Coercion::Boolean);
        finish(b, { data, fill });
    }
    {
        Avm2ClassBuilder b(vm, "flash.display::GraphicsEndFill", objectClass, false, true);
        b.init(noInit);
        finish(b, { data, fill });
    }
    {
        Avm2ClassBuilder b(vm, "flash.display::GraphicsStroke", objectClass, false, true);
        b.init(strokeInit)
            .slot("thickness", Avm2Value::number(NAN), Avm2Coercion::Number)
            .slot("pixelHinting", Avm2Value::boolean(false), Avm2Coercion::Boolean)
            .slot("scaleMode", str(u"normal"))
            .slot("caps", str(u"none"))
            .slot("joints", str(u"round"))
            .slot("miterLimit", Avm2Value::fromInt(3), Avm2Coercion::Number)
            .slot("fill", nullV);
        finish(b, { data, stroke });
    }
    {
        Avm2ClassBuilder b(vm, "flash.display::GraphicsPath", objectClass, false, true);
        auto* st = vm.heap().make<PathState>();
        st->constructor = vm.nativeMethod(pathConstruct, 0, vm.intern(u"flash.display::GraphicsPath"));
        vm.setLibraryState(&kPathStateKey, st);
        b.init(pathInit)
            .slot("commands", nullV)
            .slot("data", nullV)
            .slot("__winding", str(u"evenOdd"))
            .getter("winding", pathWinding)
            .setter("winding", pathSetWinding)
            .method("moveTo", pathAdd<1, 2>, 2)
            .method("lineTo", pathAdd<2, 2>, 2)
            .method("curveTo", pathAdd<3, 4>, 4)
            .method("wideMoveTo", pathAdd<4, 4>, 2)
            .method("wideLineTo", pathAdd<5, 4>, 2)
            .method("cubicCurveTo", pathAdd<6, 6>, 6);
        finish(b, { data, pathI });
    }
    {
        Avm2ClassBuilder b(vm, "flash.display::GraphicsTrianglePath", objectClass, false, true);
        b.init(trianglesInit)
            .slot("vertices", nullV)
            .slot("indices", nullV)
            .slot("uvtData", nullV)
            .slot("culling", str(u"none"));
        finish(b, { data, pathI });
    }
    {
        Avm2ClassBuilder b(vm, "flash.display::GraphicsPathCommand", objectClass, false, true);
        const char* names[] = { "NO_OP", "MOVE_TO", "LINE_TO", "CURVE_TO", "WIDE_MOVE_TO", "WIDE_LINE_TO", "CUBIC_CURVE_TO" };
        for (int i = 0; i < 7; ++i)
            b.staticConst(names[i], Avm2Value::fromInt(i));
        b.done();
    }
    {
        Avm2ClassBuilder b(vm, "flash.display::GraphicsPathWinding", objectClass, false, true);
        b.staticConst("EVEN_ODD", str(u"evenOdd")).staticConst("NON_ZERO", str(u"nonZero"));
        b.done();
    }
}

}  // namespace player
