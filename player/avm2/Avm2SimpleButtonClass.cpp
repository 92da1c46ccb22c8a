// flash.display.SimpleButton: a button of four state objects (up, over,
// down, hit test) that scripts may read and replace, made from the button's
// records for buttons of the timeline (one object a state: the record's
// object, or a Sprite holding several).

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/display/ButtonObject.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"

namespace player {

namespace {

ButtonObject* buttonOf(Avm2Vm& vm, const Avm2Value& self)
{
    DisplayObject* d = thisDisplay(vm, self, u"flash.display.SimpleButton")->display;
    return d && d->type() == DisplayObject::Type::Button ? static_cast<ButtonObject*>(d) : nullptr;
}

/// Takes a display object off wherever it is, to be a button's state.
std::unique_ptr<DisplayObject> takeForState(Avm2Vm& vm, Avm2DisplayObject* o)
{
    DisplayObject* d = o->display;
    if (!d)
        return nullptr;
    if (o->owned)
        return std::move(o->owned);
    if (d->parent && d->parent->type() == DisplayObject::Type::Sprite) {
        if (Avm2Engine* e = engineOf(vm))
            e->sendRemoved(d);
        d = o->display;
        if (d && d->parent && d->parent->type() == DisplayObject::Type::Sprite)
            return static_cast<MovieClip*>(d->parent)->takeChild(d);
        return o->owned ? std::move(o->owned) : nullptr;
    }
    if (d->parent && d->parent->type() == DisplayObject::Type::Button) {
        auto* b = static_cast<ButtonObject*>(d->parent);
        std::unique_ptr<DisplayObject> taken;
        for (int i = 0; i < 4; ++i)
            if (b->stateObject(i) == d)
                if (std::unique_ptr<DisplayObject> t = b->setStateObject(i, nullptr))
                    taken = std::move(t);
        return taken;
    }
    return nullptr;
}

void keepDropped(std::unique_ptr<DisplayObject> old)
{
    // The script object keeps a state object no state shows any more.
    if (old)
        if (Avm2DisplayObject* oo = scriptOf(old.get()))
            oo->adopt(std::move(old));
}

void putState(Avm2Vm& vm, ButtonObject* b, int state, const Avm2Value& v)
{
    std::unique_ptr<DisplayObject> obj;
    if (Avm2DisplayObject* o = asDisplay(v); o && o->display && o->display != b) {
        if (b->stateObject(state) == o->display)
            return;
        // One object may be several states of a button at once.
        for (int i = 0; i < 4; ++i) {
            if (b->stateObject(i) == o->display) {
                keepDropped(b->shareStateObject(state, i));
                return;
            }
        }
        obj = takeForState(vm, o);
    }
    keepDropped(b->setStateObject(state, std::move(obj)));
}

template <int State>
Avm2Value sbState(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    ButtonObject* b = buttonOf(vm, self);
    return b ? displayValue(vm, b->stateObject(State)) : Avm2Value::null();
}

template <int State>
Avm2Value sbSetState(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (ButtonObject* b = buttonOf(vm, self))
        putState(vm, b, State, argAt(args, argc, 0));
    return Avm2Value();
}

Avm2Value sbEnabled(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    ButtonObject* b = buttonOf(vm, self);
    return Avm2Value::boolean(!b || b->enabled);
}

Avm2Value sbSetEnabled(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (ButtonObject* b = buttonOf(vm, self))
        b->enabled = vm.toBoolean(argAt(args, argc, 0));
    return Avm2Value();
}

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

Avm2Value sbSound(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2DisplayObject* o = thisDisplay(vm, self);
    Avm2Value& st = o->parts[Avm2DisplayObject::SoundTransformPart];
    Avm2FlashClasses& fc = flashClasses(vm);
    if (st.isUndefined() && fc.soundTransform)
        st = vm.constructClass(fc.soundTransform, nullptr, 0);
    return st.isUndefined() ? Avm2Value::null() : st;
}

Avm2Value sbSetSound(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    thisDisplay(vm, self)->parts[Avm2DisplayObject::SoundTransformPart] = argAt(args, argc, 0);
    return Avm2Value();
}

Avm2Value sbInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DisplayObject* o = asDisplay(self);
    if (!o)
        return Avm2Value();
    o->constructed = true;
    Avm2Engine* engine = engineOf(vm);
    if (!engine)
        return Avm2Value();
    if (!o->display)
        engine->makeDisplay(o);
    DisplayObject* d = o->display;
    if (!d || d->type() != DisplayObject::Type::Button)
        return Avm2Value();
    auto* b = static_cast<ButtonObject*>(d);
    if (!b->usesStateObjects())
        engine->buildButtonStates(*b);
    for (uint32_t i = 0; i < 4 && i < argc; ++i)
        if (!args[i].isNullish())
            putState(vm, b, static_cast<int>(i), args[i]);
    engine->constructButtonStates(*b);
    return Avm2Value();
}

}  // namespace

void installSimpleButtonClass(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2ClassBuilder b(vm, "flash.display::SimpleButton", fc.interactiveObject);
    b.init(sbInit)
        .getter("upState", sbState<0>)
        .setter("upState", sbSetState<0>)
        .getter("overState", sbState<1>)
        .setter("overState", sbSetState<1>)
        .getter("downState", sbState<2>)
        .setter("downState", sbSetState<2>)
        .getter("hitTestState", sbState<3>)
        .setter("hitTestState", sbSetState<3>)
        .getter("enabled", sbEnabled)
        .setter("enabled", sbSetEnabled)
        .getter("useHandCursor", getFlag<&Avm2DisplayObject::useHandCursor>)
        .setter("useHandCursor", setFlag<&Avm2DisplayObject::useHandCursor>)
        .getter("trackAsMenu", getFlag<&Avm2DisplayObject::trackAsMenu>)
        .setter("trackAsMenu", setFlag<&Avm2DisplayObject::trackAsMenu>)
        .getter("soundTransform", sbSound)
        .setter("soundTransform", sbSetSound);
    fc.simpleButton = b.done();
}

}  // namespace player
