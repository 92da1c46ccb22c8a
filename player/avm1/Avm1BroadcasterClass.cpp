// AsBroadcaster, and the listener objects built on it: Key, Mouse, Stage, Selection.
#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1Interpreter.h"

#include <cmath>

namespace player {

namespace {

// Finds the listener array that addListener, removeListener and broadcastMessage all work on. It
// yields null for a null object, for a missing or non-object _listeners, and for an object that
// isn't a real array. The kind check is what makes the static_cast valid, as script can store
// anything under that name.
Avm1Array* listenersOf(Avm1Interpreter& vm, Avm1Object* o)
{
    Avm1Object* l = o ? o->get(vm, "_listeners").asObject() : nullptr;
    return l && l->kind() == Avm1Kind::Array ? static_cast<Avm1Array*>(l) : nullptr;
}

Avm1Value addListener(Avm1CallArgs& c)
{
    Avm1Array* list = listenersOf(c.vm, c.thisObject());
    // With no listener array nothing is stored, yet the result is still true; removeListener
    // answers false in the same case.
    if (!list)
        return Avm1Value(true);
    // A listener equal (==) to the new one is taken out first, so that each
    // is called once and the newest goes last.
    const Avm1Value& who = c.arg(0);
    int32_t n = list->length();
    for (int32_t i = 0; i < n; ++i) {
        if (!c.vm.looseEquals(list->at(c.vm, i), who))
            continue;
        // Closes the gap by moving later entries down one place, then cuts the stale last slot.
        // Adding A again to [A, B] gives [B, B], then [B], and the push below makes it [B, A].
        for (int32_t k = i; k + 1 < n; ++k)
            list->put(c.vm, k, list->at(c.vm, k + 1));
        list->setLength(c.vm, n - 1);
        // Only the first match is removed. The loop has to stop here in any case, because n still
        // holds the length from before the cut.
        break;
    }
    list->push(c.vm, who);
    return Avm1Value(true);
}

// Removes the first entry loosely equal to the argument and returns true, or returns false when
// there is no list or no match. The order of the remaining listeners is kept.
Avm1Value removeListener(Avm1CallArgs& c)
{
    Avm1Array* list = listenersOf(c.vm, c.thisObject());
    if (!list)
        return Avm1Value(false);
    const Avm1Value& who = c.arg(0);
    int32_t n = list->length();
    for (int32_t i = 0; i < n; ++i) {
        if (!c.vm.looseEquals(list->at(c.vm, i), who))
            continue;
        // Removing A from [A, B, C] writes B and C one place down, giving [B, C, C], and setLength
        // then drops the duplicate at the end. When the match is the last entry, the loop does
        // nothing and only the cut happens.
        for (int32_t k = i; k + 1 < n; ++k)
            list->put(c.vm, k, list->at(c.vm, k + 1));
        list->setLength(c.vm, n - 1);
        return Avm1Value(true);
    }
    return Avm1Value(false);
}

// Calls the method named by the first argument on each listener, in list order, passing the
// remaining arguments. Returns true if there was at least one listener, otherwise undefined.
Avm1Value broadcastMessage(Avm1CallArgs& c)
{
    Avm1Array* list = listenersOf(c.vm, c.thisObject());
    if (!list || c.size() == 0)
        return {};
    std::string name = c.vm.toString(c.arg(0));
    // Listeners may add or remove entries while they are being called, so the calls run over a
    // copy. One removed during the broadcast is still called, and one added has to wait for the
    // next broadcast.
    std::vector<Avm1Value> snapshot;
    for (int32_t i = 0; i < list->length(); ++i)
        snapshot.push_back(list->at(c.vm, i));
    for (auto& l : snapshot) {
        // Skipping the first argument is valid because an empty call has already returned. The
        // vector is built anew for each listener, so no call sees changes made to it by the one
        // before.
        std::vector<Avm1Value> args(c.args.begin() + 1, c.args.end());
        c.vm.callMethod(l, name, args);
    }
    return snapshot.empty() ? Avm1Value() : Avm1Value(true);
}

// Turns the object in the first argument into a broadcaster by giving it the three methods and an
// empty listener array. A non-object argument is ignored.
Avm1Value initialize(Avm1CallArgs& c)
{
    Avm1Object* o = c.arg(0).asObject();
    if (!o)
        return {};
    Avm1Object* self = c.thisObject();
    // Takes the method from the object initialize was called on, so a replacement that script put
    // on AsBroadcaster reaches objects initialized later. A new native function is made only when
    // the lookup gives undefined.
    auto copy = [&](const char* name, Avm1NativeFn fn) {
        Avm1Value v = self ? self->get(c.vm, name) : Avm1Value();
        if (v.isUndefined())
            v = Avm1Value(c.vm.newNative(fn));
        o->defineValue(name, v, kAvm1DontEnum);
    };
    copy("broadcastMessage", broadcastMessage);
    copy("addListener", addListener);
    copy("removeListener", removeListener);
    // Each object gets its own array. Initializing the same object again replaces the array, and
    // so drops the listeners it had.
    o->defineValue("_listeners", Avm1Value(c.vm.newArray()), kAvm1DontEnum);
    return {};
}

Avm1Value broadcasterCtor(Avm1CallArgs& c)
{
    return c.thisValue;
}

// --- Key

Avm1Value keyIsDown(Avm1CallArgs& c)
{
    return Avm1Value(c.vm.input().isKeyDown(c.vm.toInt32(c.arg(0))));
}

Avm1Value keyGetCode(Avm1CallArgs& c)
{
    return Avm1Value(static_cast<double>(c.vm.input().lastKeyCode));
}

Avm1Value keyGetAscii(Avm1CallArgs& c)
{
    return Avm1Value(static_cast<double>(c.vm.input().lastCharCode));
}

// A call without arguments gives false without asking the input state.
Avm1Value keyIsToggled(Avm1CallArgs& c)
{
    return Avm1Value(c.size() > 0 && c.vm.input().isToggled(c.vm.toInt32(c.arg(0))));
}

// --- Mouse

Avm1Value mouseShow(Avm1CallArgs& c)
{
    // The old state is read before it is overwritten, because the result tells whether the pointer
    // was visible before the call: 1 for yes, 0 for no. A second show in a row therefore returns
    // 1.
    bool was = c.vm.input().mouseVisible;
    c.vm.input().mouseVisible = true;
    return Avm1Value(was ? 1.0 : 0.0);
}

Avm1Value mouseHide(Avm1CallArgs& c)
{
    bool was = c.vm.input().mouseVisible;
    c.vm.input().mouseVisible = false;
    return Avm1Value(was ? 1.0 : 0.0);
}

// --- Stage

Avm1Value stageWidth(Avm1CallArgs& c)
{
    // The host fills in both sizes through references, though only one is returned; stageHeight
    // does the same for the other.
    double w = 0, h = 0;
    c.vm.host().stageSize(w, h);
    return Avm1Value(w);
}

Avm1Value stageHeight(Avm1CallArgs& c)
{
    double w = 0, h = 0;
    c.vm.host().stageSize(w, h);
    return Avm1Value(h);
}

// Stage settings live in hidden slots of the Stage object.
Avm1Value stageSlot(Avm1CallArgs& c, const char* slot, const char* fallback)
{
    Avm1Object* s = c.thisObject();
    // Only the object's own slot counts, not one found through its prototype. The fallback
    // therefore applies until a setter has stored a value.
    Avm1Property* p = s ? s->findOwn(slot, true) : nullptr;
    return p ? p->value : Avm1Value(fallback);
}

void setStageSlot(Avm1CallArgs& c, const char* slot, const std::string& v)
{
    if (Avm1Object* s = c.thisObject())
        s->defineValue(slot, Avm1Value(v), kAvm1DontEnum | kAvm1DontDelete);
}

Avm1Value stageAlign(Avm1CallArgs& c) { return stageSlot(c, "__align", ""); }

Avm1Value stageSetAlign(Avm1CallArgs& c)
{
    // Only the edge letters count, in the order L, T, R, B.
    std::string v = avm1::lowerAscii(c.vm.toString(c.arg(0)));
    std::string out;
    // The loop runs over the edges and not over the input, so order, case and repeats in the input
    // don't matter: "BR" is stored as "RB". Text with none of the four letters stores an empty
    // string.
    for (char edge : {'l', 't', 'r', 'b'})
        if (v.find(edge) != std::string::npos)
            out += static_cast<char>(edge - 'a' + 'A');
    setStageSlot(c, "__align", out);
    return {};
}

Avm1Value stageScaleMode(Avm1CallArgs& c) { return stageSlot(c, "__scaleMode", "showAll"); }

Avm1Value stageSetScaleMode(Avm1CallArgs& c)
{
    std::string v = c.vm.toString(c.arg(0));
    // An unknown mode resets the setting to showAll rather than keeping the old one. A known mode
    // is stored in its standard spelling, so "NOSCALE" reads back as "noScale".
    std::string mode = "showAll";
    for (const char* known : {"showAll", "exactFit", "noBorder", "noScale"})
        if (avm1::equalsIgnoreCase(v, known))
            mode = known;
    setStageSlot(c, "__scaleMode", mode);
    return {};
}

Avm1Value stageDisplayState(Avm1CallArgs& c) { return stageSlot(c, "__displayState", "normal"); }

// Accepts the two known states in any letter case. Unlike scaleMode, an unknown value leaves the
// current state alone and sends no message.
Avm1Value stageSetDisplayState(Avm1CallArgs& c)
{
    std::string v = c.vm.toString(c.arg(0));
    std::string state;
    if (avm1::equalsIgnoreCase(v, "fullScreen"))
        state = "fullScreen";
    else if (avm1::equalsIgnoreCase(v, "normal"))
        state = "normal";
    else
        return {};
    // The old state must be read before the slot is written, or the comparison below would never
    // see a change. The getter can share this call's arguments because it uses only the this
    // object.
    std::string old = c.vm.toString(stageDisplayState(c));
    setStageSlot(c, "__displayState", state);
    if (old != state) {
        // The movie hears the change at once (the window itself keeps its size).
        std::vector<Avm1Value> args{Avm1Value("onFullScreen"), Avm1Value(state == "fullScreen")};
        // The new state is already stored, so a listener that reads displayState gets the new
        // value. The call goes by name through the Stage object, which runs whatever
        // broadcastMessage it holds at that moment.
        c.vm.callMethod(c.thisValue, "broadcastMessage", args);
    }
    return {};
}

Avm1Value stageGetSlot(Avm1CallArgs& c)
{
    Avm1Object* self = c.thisObject();
    auto* fn = static_cast<Avm1Function*>(c.callee);
    return self ? self->get(c.vm, "__" + c.vm.toString(fn->slot)) : Avm1Value();
}

// --- Selection

Avm1Value selectionGetFocus(Avm1CallArgs& c)
{
    Avm1Object* f = c.vm.host().focus();
    return f ? Avm1Value(c.vm.targetPath(f)) : Avm1Value::null();
}

// Takes an object or a target path and returns whether the host accepted the focus. Null or
// undefined clears the focus, while a call without arguments changes nothing and returns false.
Avm1Value selectionSetFocus(Avm1CallArgs& c)
{
    if (c.size() == 0)
        return Avm1Value(false);
    const Avm1Value& who = c.arg(0);
    if (who.isNullish())
        return Avm1Value(c.vm.host().setFocus(nullptr));
    Avm1Object* target = who.asObject();
    if (!target) {
        // A target path names the object, as in tellTarget.
        std::string path = c.vm.toString(who);
        target = path.empty() ? nullptr : c.vm.resolveTarget(c.vm.host().level(0), path);
    }
    // The null test comes first because setFocus(nullptr) would clear the focus. A path that is
    // empty or doesn't resolve thus returns false and leaves the focus where it was.
    return Avm1Value(target != nullptr && c.vm.host().setFocus(target));
}

// Selection.getBeginIndex / getEndIndex / getCaretIndex: -1 without a
// selectable field in focus.
Avm1Value selectionIndex(Avm1CallArgs& c)
{
    int begin = 0, end = 0, caret = 0;
    if (!c.vm.host().focusSelection(begin, end, caret))
        return Avm1Value(-1.0);
    // One native serves all three methods. The slot of the called function object, filled in by
    // installBroadcasters, tells which index is wanted, and anything other than "begin" or "end"
    // gives the caret.
    auto* fn = static_cast<Avm1Function*>(c.callee);
    const std::string which = fn && fn->slot.isString() ? fn->slot.asString() : std::string();
    int v = which == "begin" ? begin : which == "end" ? end : caret;
    return Avm1Value(static_cast<double>(v));
}

Avm1Value selectionSetSelection(Avm1CallArgs& c)
{
    // With fewer than two arguments the selection stays unchanged.
    if (c.size() >= 2)
        c.vm.host().setFocusSelection(c.vm.toInt32(c.arg(0)), c.vm.toInt32(c.arg(1)));
    return {};
}

Avm1Value returnFalse(Avm1CallArgs&)
{
    return Avm1Value(false);
}

Avm1Value returnUndefined(Avm1CallArgs&)
{
    return {};
}

// Creates an object, publishes it as a global under the given name and runs
// AsBroadcaster.initialize on it. The caller adds the object's own members afterwards.
Avm1Object* makeBroadcaster(Avm1Interpreter& vm, const char* name)
{
    Avm1Object* o = vm.newObject();
    vm.global()->defineValue(name, Avm1Value(o), kAvm1DontEnum);
    Avm1Object* b = vm.global()->get(vm, "AsBroadcaster").asObject();
    std::vector<Avm1Value> args{Avm1Value(o)};
    // Initialize is looked up and called as script would do it, with AsBroadcaster as the this
    // object, so that it copies the methods defined there.
    vm.call(b ? b->get(vm, "initialize") : Avm1Value(), Avm1Value(b), args);
    return o;
}

}  // namespace

void Avm1BuiltinsInstaller::installBroadcasters(Avm1Interpreter& vm)
{
    // AsBroadcaster and its methods must be in place before the first makeBroadcaster call, which
    // fetches them from the global object.
    Avm1Function* b = vm.defineClass(vm.global(), "AsBroadcaster", broadcasterCtor, broadcasterCtor, nullptr);
    vm.defineMethod(b, "initialize", initialize);
    vm.defineMethod(b, "addListener", addListener);
    vm.defineMethod(b, "removeListener", removeListener);
    vm.defineMethod(b, "broadcastMessage", broadcastMessage);

    Avm1Object* key = makeBroadcaster(vm, "Key");
    struct KeyName {
        const char* name;
        double code;
    };
    // These are the codes script passes to Key.isDown and Key.isToggled, and compares with
    // Key.getCode: LEFT, for example, is 37. They are defined as read-only and can't be deleted.
    const KeyName keys[] = {
        {"ALT", 18}, {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40},
        {"END", 35}, {"ENTER", 13}, {"ESCAPE", 27}, {"HOME", 36}, {"INSERT", 45}, {"LEFT", 37},
        {"PGDN", 34}, {"PGUP", 33}, {"RIGHT", 39}, {"SHIFT", 16}, {"SPACE", 32}, {"TAB", 9}, {"UP", 38},
    };
    for (auto& k : keys)
        key->defineValue(k.name, Avm1Value(k.code), kAvm1DontEnum | kAvm1DontDelete | kAvm1ReadOnly);
    vm.defineMethod(key, "isDown", keyIsDown);
    vm.defineMethod(key, "getCode", keyGetCode);
    vm.defineMethod(key, "getAscii", keyGetAscii);
    vm.defineMethod(key, "isToggled", keyIsToggled);

    Avm1Object* mouse = makeBroadcaster(vm, "Mouse");
    vm.defineMethod(mouse, "show", mouseShow);
    vm.defineMethod(mouse, "hide", mouseHide);

    Avm1Object* stage = makeBroadcaster(vm, "Stage");
    // Width and height have no setter and ask the host on each read, so they follow the current
    // stage size.
    stage->defineAccessor("width", vm.newNative(stageWidth), nullptr, kAvm1DontEnum | kAvm1DontDelete);
    stage->defineAccessor("height", vm.newNative(stageHeight), nullptr, kAvm1DontEnum | kAvm1DontDelete);
    stage->defineAccessor("scaleMode", vm.newNative(stageScaleMode), vm.newNative(stageSetScaleMode),
                          kAvm1DontEnum | kAvm1DontDelete);
    stage->defineAccessor("align", vm.newNative(stageAlign), vm.newNative(stageSetAlign), kAvm1DontEnum | kAvm1DontDelete);
    stage->defineValue("showMenu", Avm1Value(true), kAvm1DontEnum);
    stage->defineAccessor("displayState", vm.newNative(stageDisplayState), vm.newNative(stageSetDisplayState),
                          kAvm1DontEnum | kAvm1DontDelete);

    Avm1Object* sel = makeBroadcaster(vm, "Selection");
    vm.defineMethod(sel, "getFocus", selectionGetFocus);
    vm.defineMethod(sel, "setFocus", selectionSetFocus);
    for (const char* which : {"begin", "end", "caret"}) {
        // Builds the method name from the slot text: "begin" gives "get", "B", "egin" and "Index",
        // hence getBeginIndex. The cast is needed because toupper returns an int.
        std::string name = std::string("get") + static_cast<char>(std::toupper(which[0])) + (which + 1) + "Index";
        Avm1Function* fn = vm.defineMethod(sel, name, selectionIndex);
        // This text must match the strings selectionIndex compares with, since it is all that sets
        // the three functions apart.
        fn->slot = Avm1Value(std::string(which));
    }
    vm.defineMethod(sel, "setSelection", selectionSetSelection);
    (void)returnFalse;
    (void)returnUndefined;
    (void)stageGetSlot;
}

}  // namespace player
