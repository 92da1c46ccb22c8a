// flash.display.InteractiveObject: what makes an object take the mouse and
// the keyboard (mouseEnabled, doubleClickEnabled), its place in the tab order
// (tabEnabled, tabIndex), its focus rectangle and its context menu.

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2String.h"
#include "player/display/DisplayObject.h"
#include "player/display/EditTextObject.h"

namespace player {

namespace {

Avm2Value falseValue(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value::boolean(false); }
Avm2Value ignore(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value(); }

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

Avm2Value ioTabEnabled(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2DisplayObject* o = thisDisplay(vm, self);
    if (o->tabEnabled >= 0)
        return Avm2Value::boolean(o->tabEnabled > 0);
    // Without a setting of its own: buttons, Sprites in button mode and input text fields.
    DisplayObject* d = o->display;
    bool stop = d
        && (d->type() == DisplayObject::Type::Button || (d->type() == DisplayObject::Type::Sprite && o->buttonMode)
            || (d->type() == DisplayObject::Type::EditText && static_cast<EditTextObject*>(d)->editable));
    return Avm2Value::boolean(stop);
}

Avm2Value ioSetTabEnabled(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    thisDisplay(vm, self)->tabEnabled = vm.toBoolean(argAt(args, argc, 0)) ? 1 : 0;
    return Avm2Value();
}

Avm2Value ioTabIndex(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(thisDisplay(vm, self)->tabIndex);
}

Avm2Value ioSetTabIndex(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    int32_t i = vm.toInt32(argAt(args, argc, 0));
    if (i < -1)
        vm.throwError(Avm2ErrorKind::RangeError, 2027, { u"tabIndex", std::u16string(vm.intToString(i)->view()) });
    thisDisplay(vm, self)->tabIndex = i;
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

Avm2Value ioSetFocusRect(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    // A Boolean is kept, null and undefined leave it to the stage, anything else turns it off.
    const Avm2Value v = argAt(args, argc, 0);
    Avm2Value& part = thisDisplay(vm, self)->parts[Avm2DisplayObject::FocusRectPart];
    if (v.isBool())
        part = v;
    else if (v.isNullish())
        part = Avm2Value::null();
    else
        part = Avm2Value::boolean(false);
    return Avm2Value();
}

}  // namespace

void installInteractiveObjectClass(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2ClassBuilder ib(vm, "flash.display::InteractiveObject", fc.displayObject);
    ib.getter("mouseEnabled", getFlag<&Avm2DisplayObject::mouseEnabled>)
        .setter("mouseEnabled", setFlag<&Avm2DisplayObject::mouseEnabled>)
        .getter("doubleClickEnabled", getFlag<&Avm2DisplayObject::doubleClickEnabled>)
        .setter("doubleClickEnabled", setFlag<&Avm2DisplayObject::doubleClickEnabled>)
        .getter("tabEnabled", ioTabEnabled)
        .setter("tabEnabled", ioSetTabEnabled)
        .getter("tabIndex", ioTabIndex)
        .setter("tabIndex", ioSetTabIndex)
        .getter("focusRect", getPart<Avm2DisplayObject::FocusRectPart>)
        .setter("focusRect", ioSetFocusRect)
        .getter("contextMenu", getPart<Avm2DisplayObject::ContextMenuPart>)
        .setter("contextMenu", setPart<Avm2DisplayObject::ContextMenuPart>)
        .getter("accessibilityImplementation", getPart<Avm2DisplayObject::AccessibilityPart>)
        .setter("accessibilityImplementation", setPart<Avm2DisplayObject::AccessibilityPart>)
        .getter("needsSoftKeyboard", falseValue)
        .setter("needsSoftKeyboard", ignore)
        .method("requestSoftKeyboard", falseValue, 0);
    fc.interactiveObject = ib.done();
}

}  // namespace player
