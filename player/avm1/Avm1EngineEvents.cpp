// The engine's queues of work: frame, init, clip and button actions and the
// event handlers they wake, run in the Flash Player's order of priorities, the
// mouse and key events that feed them, and the calls left for the frame's end.
#include "player/avm1/Avm1Engine.h"

#include "player/avm1/Avm1ClipObject.h"
#include "player/avm1/Avm1TextFieldClass.h"
#include "player/display/ButtonObject.h"
#include "player/display/EditTextObject.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"

#include <algorithm>
#include <utility>

namespace player {

namespace {
// Most queued actions run in one frame; a movie that keeps queueing more is cut off.
constexpr size_t kMaxQueuedPerFrame = 100000;


// The AS2 handler and the clip event of each button transition.
constexpr struct {
    uint32_t bit;
    const char* handler;
    uint32_t clipEvent;
} kButtonHandlers[] = {
    {0x01, "onRollOver", clipevent::RollOver}, {0x02, "onRollOut", clipevent::RollOut},
    {0x04, "onPress", clipevent::Press}, {0x08, "onRelease", clipevent::Release},
    {0x10, "onDragOut", clipevent::DragOut}, {0x20, "onDragOver", clipevent::DragOver},
    {0x40, "onReleaseOutside", clipevent::ReleaseOutside}, {0x80, "onDragOver", clipevent::DragOver},
    {0x100, "onDragOut", clipevent::DragOut}};

constexpr uint32_t kButtonClipEvents = clipevent::Press | clipevent::Release | clipevent::ReleaseOutside
    | clipevent::RollOver | clipevent::RollOut | clipevent::DragOver | clipevent::DragOut;


}  // namespace

// --- the timeline's seam

void Avm1Engine::beginTick()
{
    clockMs_ += 1000.0 / std::max(1.0, movie_.def().frameRate);
    vm_.clearStack();
    runLoads();
}

void Avm1Engine::clipFrameStarted(MovieClip& clip)
{
    if (!insideButton(&clip))
        queueClipEvent(&clip, clipevent::EnterFrame, "onEnterFrame");
}

void Avm1Engine::collectEnterFrame(MovieClip& clip, std::vector<DisplayObject*>& out)
{
    for (auto it = clip.children().rbegin(); it != clip.children().rend(); ++it)
        if (it->second->type() == DisplayObject::Type::Sprite)
            collectEnterFrame(*static_cast<MovieClip*>(it->second.get()), out);
    out.push_back(&clip);
}

void Avm1Engine::enqueue(Pending p, Priority prio)
{
    queue_[prio].push_back(std::move(p));
}

void Avm1Engine::endTick()
{
    soundsEnded();
    runQueue();
    runNetStreams();
    runQueue();
    runSockets();
    runQueue();
    runLater();
    vm_.runTimers(clockMs_);
    runQueue();
    // Fields bound to variables show what the scripts left in them.
    for (DisplayObject* d : boundFields_)
        if (auto it = objects_.find(d); it != objects_.end())
            avm1SyncTextVariable(vm_, it->second, *static_cast<EditTextObject*>(d), false);
    vm_.collectGarbageIfDue();
}

void Avm1Engine::runQueue()
{
    if (running_)
        return;
    running_ = true;
    size_t ran = 0;
    while (ran++ < kMaxQueuedPerFrame) {
        std::deque<Pending>* q = nullptr;
        for (auto& level : queue_)
            if (!level.empty()) {
                q = &level;
                break;
            }
        if (!q)
            break;
        Pending p = std::move(q->front());
        q->pop_front();
        if (!p.target)
            continue;
        Avm1Object* self = p.object ? p.object : objectFor(p.target);
        if (p.classProto) {
            // Registered after the instance was made: it takes the class's prototype now.
            if (Avm1Object* ctor = registeredClassOf(*p.target))
                if (Avm1Object* proto = ctor->get(vm_, "prototype").asObject(); proto && self)
                    self->setProto(proto);
            continue;
        }
        if (p.construct) {
            if (Avm1Object* ctor = registeredClassOf(*p.target)) {
                if (self)
                    self->defineValue("__constructor__", Avm1Value(ctor), kAvm1DontEnum);
                std::vector<Avm1Value> none;
                vm_.callFunctionSafely(Avm1Value(ctor), Avm1Value(self), none);
            }
            continue;
        }
        if (!p.method.empty()) {
            vm_.callMethodIfPresent(self, p.method, std::move(p.args));
            continue;
        }
        vm_.runActions(p.code, self);
    }
    for (auto& level : queue_)
        level.clear();
    running_ = false;
}

void Avm1Engine::initActions(MovieClip& clip, const ActionBlock& block)
{
    // A loaded ActionScript 3 movie shows, but its AS1/2 actions never run.
    if (clip.definition().usesAs3)
        return;
    Pending p;
    p.code = codeFor(block.bytes, &clip);
    p.target = &clip;
    p.object = objectFor(&clip);
    enqueue(std::move(p), Init);
}

void Avm1Engine::frameActionsDue(MovieClip& clip, int frame, size_t first, size_t end)
{
    const Timeline* tl = clip.timeline();
    if (insideButton(&clip) || clip.definition().usesAs3 || skipFrameActions_ == &clip)
        return;
    if (!tl || frame < 0 || frame >= static_cast<int>(tl->frames.size()))
        return;
    Avm1Object* self = objectFor(&clip);
    const std::vector<ActionBlock>& blocks = tl->frames[static_cast<size_t>(frame)].actions;
    for (size_t i = first; i < end && i < blocks.size(); ++i) {
        const ActionBlock& b = blocks[i];
        Pending p;
        p.code = codeFor(b.bytes, &clip);
        p.target = &clip;
        p.object = self;
        enqueue(std::move(p));
    }
}

void Avm1Engine::queueClipEvent(DisplayObject* obj, uint32_t event, const char* handler, Priority prio)
{
    for (const ClipAction& a : obj->clipActions) {
        if (!(a.events & event))
            continue;
        Pending p;
        p.code = codeFor(a.actions, obj);
        p.target = obj;
        p.object = objectFor(obj);
        enqueue(std::move(p), prio);
    }
    if (handler) {
        Pending p;
        p.target = obj;
        p.object = objectFor(obj);
        p.method = handler;
        enqueue(std::move(p), prio);
    }
}

bool Avm1Engine::isExported(const DisplayObject& obj) const
{
    if (obj.characterId == 0)
        return false;
    for (const auto& [name, id] : movie_.def().exports)
        if (id == obj.characterId)
            return true;
    return false;
}

Avm1Object* Avm1Engine::registeredClassOf(const DisplayObject& obj)
{
    if (obj.characterId == 0)
        return nullptr;
    for (const auto& [name, id] : movie_.def().exports)
        if (id == obj.characterId)
            return vm_.registeredClass(name);
    return nullptr;
}

void Avm1Engine::objectPlaced(DisplayObject& obj)
{
    if (!isScriptable(&obj) || insideButton(&obj))
        return;
    objectFor(&obj);
    // A new instance first gets its initialize events, then its class constructor
    // and construct events, then (with the frame actions) its load event; a clip
    // made by a script is constructed at once.
    queueClipEvent(&obj, clipevent::Initialize, nullptr, Init);
    if (obj.scriptCreated) {
        if (Avm1Object* init = std::exchange(placingInit_, nullptr))
            if (Avm1Object* self = objectFor(&obj))
                for (auto& prop : init->ownProperties())
                    self->set(vm_, prop.name, prop.value);
        if (Avm1Object* ctor = registeredClassOf(obj)) {
            std::vector<Avm1Value> none;
            if (Avm1Object* self = objectFor(&obj))
                self->defineValue("__constructor__", Avm1Value(ctor), kAvm1DontEnum);
            vm_.callFunctionSafely(Avm1Value(ctor), Avm1Value(objectFor(&obj)), none);
        }
        // A clip a script makes hears onConstruct at once; what it throws is
        // reported and goes no further.
        if (obj.type() == DisplayObject::Type::Sprite)
            vm_.callMethodIfPresent(objectFor(&obj), "onConstruct", {});
        queueClipEvent(&obj, clipevent::Construct, nullptr, Construct);
    } else {
        // An exported symbol may get its class from init actions that run after
        // the placement (later in the same frame): the class is looked up when the
        // instance is constructed. Its construct events (a component's parameters)
        // already meet the class's prototype, then the constructor runs.
        const bool exported = isExported(obj);
        auto classStep = [&](bool Pending::*step) {
            if (!exported)
                return;
            Pending p;
            p.target = &obj;
            p.object = objectFor(&obj);
            p.*step = true;
            enqueue(std::move(p), Construct);
        };
        classStep(&Pending::classProto);
        queueClipEvent(&obj, clipevent::Construct, nullptr, Construct);
        classStep(&Pending::construct);
    }
    queueClipEvent(&obj, clipevent::Load, "onLoad");
    // A button puts up the objects of its first state as it is placed.
    if (obj.type() == DisplayObject::Type::Button) {
        auto& button = static_cast<ButtonObject&>(obj);
        button.setState(button.state());
    }
}

void Avm1Engine::runUnloadHandlers(DisplayObject& obj)
{
    // Children say goodbye before their parent.
    if (obj.type() == DisplayObject::Type::Sprite)
        for (auto& [d, child] : static_cast<MovieClip&>(obj).children())
            if (isScriptable(child.get()))
                runUnloadHandlers(*child);
    for (const ClipAction& a : obj.clipActions)
        if (a.events & clipevent::Unload)
            vm_.runActions(codeFor(a.actions, &obj), objectFor(&obj));
    if (auto it = objects_.find(&obj); it != objects_.end())
        vm_.callMethodIfPresent(it->second, "onUnload", {});
}

void Avm1Engine::objectRemoved(DisplayObject& obj)
{
    focusedObjectGone(obj, true);
    if (isScriptable(&obj) && !insideButton(&obj))
        runUnloadHandlers(obj);
    release(&obj);
}

void Avm1Engine::buttonEvent(ButtonObject& button, uint32_t condition, const std::vector<uint8_t>& actions)
{
    DisplayObject& b = button;
    MovieClip* owner = b.parentClip();
    if (!owner || insideButton(&b))
        return;
    if (!actions.empty()) {
        Pending p;
        p.code = codeFor(actions, owner);
        p.target = owner;
        p.object = objectFor(owner);
        enqueue(std::move(p));
    }
    // AS2 handlers on the button object for the same transition.
    for (const auto& h : kButtonHandlers) {
        if (condition & h.bit) {
            Pending m;
            m.target = &b;
            m.object = objectFor(&b);
            m.method = h.handler;
            enqueue(std::move(m));
        }
    }
    runQueue();
}

bool Avm1Engine::actsAsButton(DisplayObject& clip)
{
    if (clip.type() != DisplayObject::Type::Sprite || insideButton(&clip))
        return false;
    bool buttonEvents = false;
    for (const ClipAction& a : clip.clipActions)
        buttonEvents = buttonEvents || (a.events & kButtonClipEvents) != 0;
    if (!buttonEvents && !hasButtonHandlers(clip))
        return false;
    return inputEnabled(clip);
}

bool Avm1Engine::inputEnabled(DisplayObject& button)
{
    // enabled = false keeps the handlers quiet.
    Avm1Value enabled;
    Avm1Object* o = objectFor(&button);
    return !(o && o->tryGet(vm_, "enabled", enabled) && !enabled.isUndefined() && !vm_.toBoolean(enabled));
}

MouseCursor Avm1Engine::cursor(DisplayObject* button)
{
    if (!vm_.input().mouseVisible)
        return MouseCursor::Hidden;
    if (!button)
        return MouseCursor::Arrow;
    // useHandCursor (true on the prototypes of buttons and clips) turns the hand off.
    Avm1Value hand;
    Avm1Object* o = objectFor(button);
    if (o && o->tryGet(vm_, "useHandCursor", hand) && !hand.isUndefined() && !vm_.toBoolean(hand))
        return MouseCursor::Arrow;
    return MouseCursor::Hand;
}

bool Avm1Engine::tracksAsMenu(DisplayObject& clip)
{
    Avm1Object* o = objectFor(&clip);
    return o && vm_.toBoolean(o->get(vm_, "trackAsMenu"));
}

void Avm1Engine::clipButtonEvent(DisplayObject& clip, uint32_t condition)
{
    Avm1Object* o = objectFor(&clip);
    if (!o)
        return;
    for (const auto& h : kButtonHandlers)
        if (condition & h.bit)
            queueClipEvent(&clip, h.clipEvent, h.handler);
    runQueue();
}

void Avm1Engine::queueBroadcast(const char* object, const char* event)
{
    Avm1Object* o = vm_.global()->get(vm_, object).asObject();
    if (!o)
        return;
    Pending p;
    p.target = &movie_.root();
    p.object = o;
    p.method = "broadcastMessage";
    p.args = {Avm1Value(event)};
    enqueue(std::move(p));
}

void Avm1Engine::mouseEvent(uint32_t kind, double x, double y)
{
    std::vector<DisplayObject*> clips;
    collectEnterFrame(movie_.root(), clips);
    const char* handler = kind == clipevent::MouseDown ? "onMouseDown"
                          : kind == clipevent::MouseUp ? "onMouseUp"
                                                       : "onMouseMove";
    if (kind == clipevent::MouseMove) {
        keyboardFocus_ = false;
        followMouse();
        if (dragSelecting_ && dragSelecting_ == focus_)
            placeCaret(*focus_, x, y, true);
    }
    if (kind == clipevent::MouseUp)
        dragSelecting_ = nullptr;
    // The mouse takes the focus rectangle away: any use of it before version 9,
    // a press of the button from then on.
    if (highlightShown_ && (kind == clipevent::MouseDown || vm_.swfVersion() <= 8)) {
        highlightShown_ = false;
        movie_.invalidate();
    }
    // The left button counts as key 1.
    if (kind == clipevent::MouseDown || kind == clipevent::MouseUp)
        vm_.input().key(1, kind == clipevent::MouseDown);
    for (DisplayObject* c : clips)
        queueClipEvent(c, kind, handler);
    queueBroadcast("Mouse", handler);
    runQueue();
    if (kind == clipevent::MouseDown)
        focusByClick(x, y);
}

void Avm1Engine::mouseWheel(int lines, double x, double y)
{
    // A text field under the pointer scrolls its lines with the wheel (turning it
    // down shows later lines) unless its script turned that off.
    MovieClip& root = movie_.root();
    Matrix inv = root.matrix.inverted();
    DisplayObject* hit = interactiveAt(root, inv.mapX(x, y), inv.mapY(x, y));
    Avm1Object* target = hit ? objectFor(hit) : nullptr;
    if (hit && hit->type() == DisplayObject::Type::EditText) {
        auto& field = static_cast<EditTextObject&>(*hit);
        if (field.mouseWheelEnabled) {
            const int top = avm1TextFieldMaxScroll(field);
            const int from = std::clamp(field.scroll, 1, top);
            const int to = static_cast<int>(std::clamp<int64_t>(int64_t(from) - lines, 1, top));
            if (to != from) {
                field.scroll = to;
                movie_.invalidate();
            }
        }
    }
    if (Avm1Object* mouse = vm_.global()->get(vm_, "Mouse").asObject()) {
        Pending p;
        p.target = &root;
        p.object = mouse;
        p.method = "broadcastMessage";
        p.args = {Avm1Value("onMouseWheel"), Avm1Value(lines), target ? Avm1Value(target) : Avm1Value()};
        enqueue(std::move(p));
    }
    runQueue();
}

void Avm1Engine::buttonKeyState(int keyCode, bool down)
{
    vm_.input().key(keyCode, down);
}

void Avm1Engine::keyEvent(bool down, int keyCode, int charCode)
{
    vm_.input().key(keyCode, down);
    if (down) {
        vm_.input().lastKeyCode = keyCode;
        vm_.input().lastCharCode = charCode;
    }
    std::vector<DisplayObject*> clips;
    collectEnterFrame(movie_.root(), clips);
    const char* handler = down ? "onKeyDown" : "onKeyUp";
    // onClipEvent(keyDown) hears every key; the onKeyDown method only the focused object.
    for (DisplayObject* c : clips)
        queueClipEvent(c, down ? clipevent::KeyDown : clipevent::KeyUp, nullptr);
    if (focus_ && keyboardFocus_ && focus_->type() != DisplayObject::Type::EditText && objectFor(focus_)) {
        Pending p;
        p.target = focus_;
        p.object = objectFor(focus_);
        p.method = handler;
        enqueue(std::move(p));
    }
    queueBroadcast("Key", handler);
    runQueue();
}

void Avm1Engine::callLater(const Avm1Value& fn, std::vector<Avm1Value> args)
{
    if (later_.size() >= 4096)
        return;
    if (Avm1Object* f = fn.asObject())
        vm_.addRoot(f);
    for (const Avm1Value& a : args)
        if (Avm1Object* o = a.asObject())
            vm_.addRoot(o);
    later_.emplace_back(fn, std::move(args));
}

void Avm1Engine::runLater()
{
    // Calls queued by these calls run too, up to a bound: a movie that keeps
    // loading from its load handlers goes on next frame.
    for (int n = 0; n < 256 && !later_.empty(); ++n) {
        auto [fn, args] = std::move(later_.front());
        later_.pop_front();
        std::vector<Avm1Value> call = args;
        vm_.callFunctionSafely(fn, Avm1Value(), std::move(call));
        runQueue();
        if (Avm1Object* f = fn.asObject())
            vm_.removeRoot(f);
        for (const Avm1Value& a : args)
            if (Avm1Object* o = a.asObject())
                vm_.removeRoot(o);
    }
}

}  // namespace player
