// Script objects of display objects: which class a timeline object gets,
// what a script's `new C()` shows, the Stage, construction of timeline
// objects in the Flash Player's order and the parent's properties named
// after its children.

#include "player/avm2/Avm2Engine.h"

#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayObject.h"
#include "player/avm2/Avm2FlashClasses.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/display/BitmapDisplayObject.h"
#include "player/display/ButtonObject.h"
#include "player/display/EditTextObject.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"

namespace player {

namespace {

/// The built-in class a class is made from (itself when native).
Avm2ClassObject* nativeBase(Avm2ClassObject* cls)
{
    while (cls && cls->unit)
        cls = cls->base;
    return cls;
}

bool derives(Avm2ClassObject* cls, Avm2ClassObject* base) { return cls && base && cls->isSubclassOf(base); }

}  // namespace

Avm2DisplayObject* Avm2Engine::stageObject()
{
    if (stage_)
        return stage_;
    Avm2FlashClasses& fc = flashClasses(vm_);
    if (!fc.stage)
        return nullptr;
    auto* s = asDisplay(Avm2Value::object(vm_.createInstance(fc.stage)));
    if (!s)
        return nullptr;
    stage_ = s;
    s->isStage = true;
    s->constructed = true;
    s->initialized = true;
    s->bind(&stageClip());
    return s;
}

MovieClip& Avm2Engine::stageClip()
{
    if (!stageClip_)
        stageClip_ = &movie_.makeLevel(1);
    return *stageClip_;
}

Avm2DisplayObject* Avm2Engine::parentOf(DisplayObject* obj)
{
    if (!obj)
        return nullptr;
    if (obj == &movie_.root())
        return stageObject();
    if (!obj->parent)
        return nullptr;
    if (obj->parent == stageClip_)
        return stageObject();
    // A button's state objects have no parent scripts can see.
    if (obj->parent->type() == DisplayObject::Type::Button)
        return nullptr;
    return objectFor(obj->parent);
}

bool Avm2Engine::onStage(const DisplayObject* obj)
{
    for (const DisplayObject* p = obj; p; p = p->parent) {
        if (p == &movie_.root() || (stageClip_ && p == stageClip_))
            return true;
        // A button's states that are not shown are off the display list.
        if (p->parent && p->parent->type() == DisplayObject::Type::Button
            && !static_cast<const ButtonObject*>(p->parent)->showsState(p))
            return false;
    }
    return false;
}

Avm2DisplayObject* Avm2Engine::objectFor(DisplayObject* obj)
{
    if (!obj)
        return nullptr;
    if (Avm2DisplayObject* s = scriptOf(obj))
        return s;
    if (obj == stageClip_)
        return stageObject();
    Avm2FlashClasses& fc = flashClasses(vm_);
    Avm2ClassObject* fallback = fc.movieClip;
    switch (obj->type()) {
    case DisplayObject::Type::Shape:
        fallback = fc.shape;
        break;
    case DisplayObject::Type::Morph:
        fallback = fc.morphShape;
        break;
    case DisplayObject::Type::Text:
        fallback = fc.staticText;
        break;
    case DisplayObject::Type::EditText:
        fallback = fc.textField;
        break;
    case DisplayObject::Type::Button:
        fallback = fc.simpleButton;
        break;
    case DisplayObject::Type::Bitmap:
        fallback = fc.bitmap;
        break;
    case DisplayObject::Type::Video:
        fallback = fc.video;
        break;
    case DisplayObject::Type::Sprite:
        break;
    }
    if (!fallback)
        fallback = fc.displayObject;
    // The class linked to the symbol, when it is one of the object's kind.
    Avm2ClassObject* cls = nullptr;
    const bool root = obj->type() == DisplayObject::Type::Sprite && isMovieRoot(*static_cast<MovieClip*>(obj));
    if (root || obj->characterId)
        cls = symbolClass(root ? 0 : obj->characterId, &definitionOf(obj));
    Avm2ClassObject* base = nativeBase(cls);
    if (!cls || !derives(fallback, base))
        cls = fallback;
    if (!cls)
        return nullptr;
    Avm2Object* o = nullptr;
    vm_.runTopLevel([&] { o = vm_.createInstance(cls); });
    Avm2DisplayObject* d = asDisplay(Avm2Value::object(o));
    if (!d)
        return nullptr;
    d->bind(obj);
    // Objects a script reaches after the timeline placed them count as constructed.
    if (!placed_.count(obj->serial) && obj != &movie_.root()) {
        d->constructed = true;
        d->initialized = true;
    }
    return d;
}

int Avm2Engine::symbolIdOf(Avm2ClassObject* cls)
{
    for (Avm2ClassObject* c = cls; c && c->unit; c = c->base) {
        std::u16string name = c->dottedName();
        for (const auto& [key, n] : symbolNames_)
            if (key.second != 0 && key.first == &movie_.def() && n == name)
                return key.second;
    }
    return -1;
}

void Avm2Engine::makeDisplay(Avm2DisplayObject* self)
{
    if (self->display)
        return;
    Avm2FlashClasses& fc = flashClasses(vm_);
    Avm2ClassObject* cls = self->instanceClass();
    // The nearest class linked to a symbol shows an instance of that symbol.
    int id = symbolIdOf(cls);
    std::unique_ptr<DisplayObject> obj;
    if (id > 0)
        obj = movie_.instantiate(static_cast<uint16_t>(id), nullptr);
    // A class linked to a shape, a morph or a static text starts empty when a
    // script makes it: only the timeline's instances show the symbol's drawing.
    if (obj
        && (obj->type() == DisplayObject::Type::Shape || obj->type() == DisplayObject::Type::Morph
            || obj->type() == DisplayObject::Type::Text))
        obj.reset();
    Avm2ClassObject* base = nativeBase(cls);
    if (!obj) {
        if (derives(base, fc.simpleButton)) {
            obj = std::make_unique<ButtonObject>(movie_, std::make_shared<ButtonCharacter>());
        } else if (derives(base, fc.textField)) {
            auto def = std::make_shared<EditTextCharacter>();
            def->bounds = { 0, 0, 100 * 20, 100 * 20 };
            def->madeByScript = true;
            def->readOnly = true;  // type "dynamic"
            def->useOutlines = false;
            def->readOnly = true;  // a new TextField is "dynamic" until its script makes it "input"
            obj = std::make_unique<EditTextObject>(movie_, def);
        } else if (derives(base, fc.bitmap)) {
            obj = std::make_unique<BitmapDisplayObject>(movie_, std::make_shared<BitmapSurface>(), false);
        } else {
            obj = std::make_unique<MovieClip>(movie_, nullptr);
        }
    }
    if (!obj)
        return;
    obj->name = "instance" + std::to_string(movie_.nextInstanceNumber());
    obj->scriptCreated = true;
    obj->bornTick = movie_.tickCount();
    DisplayObject* raw = obj.get();
    self->adopt(std::move(obj));
    if (raw->type() == DisplayObject::Type::Sprite) {
        if (orphans_.size() < 65536)
            orphans_.push_back(raw->serial);
        moveTimeline(*static_cast<MovieClip*>(raw), -2, true);
    }
}

std::vector<MovieClip*> Avm2Engine::liveOrphans()
{
    std::vector<MovieClip*> out;
    size_t kept = 0;
    for (uint64_t serial : orphans_) {
        DisplayObject* d = movie_.liveObject(serial);
        if (!d)
            continue;
        orphans_[kept++] = serial;
        if (!d->parent && d->type() == DisplayObject::Type::Sprite && d != &movie_.root() && d != stageClip_)
            out.push_back(static_cast<MovieClip*>(d));
    }
    orphans_.resize(kept);
    return out;
}

void Avm2Engine::constructChildren(Avm2DisplayObject* container)
{
    DisplayObject* d = container->display;
    // A clip whose constructor never called super() keeps its children waiting.
    if (!d || d->type() != DisplayObject::Type::Sprite || !container->initialized)
        return;
    auto* clip = static_cast<MovieClip*>(d);
    std::vector<DisplayObject*> kids;
    for (const auto& [k, c] : clip->children())
        if (placed_.count(c->serial))
            kids.push_back(c.get());
    for (DisplayObject* c : kids) {
        // A constructor before may have taken it off, or it went away.
        if (!placed_.erase(c->serial) || c->parent != clip)
            continue;
        if (Avm2DisplayObject* o = scriptOf(c)) {
            construct(o);
            continue;
        }
        // A named shape, text or video still becomes its parent's property.
        if (!c->name.empty() && !c->generatedName && objectFor(c))
            setChildProperty(c, true);
        // Objects of no class of their own only hear "added" (when someone listens).
        Avm2String* added = vm_.name("added");
        bool heard = false;
        int n = 0;
        for (Avm2DispatcherObject* p = container; p && n < 4096 && !heard; p = p->eventParent(vm_), ++n)
            heard = p->hasListeners(added);
        if (heard)
            sendAdded(c, false);
    }
}

void Avm2Engine::construct(Avm2DisplayObject* o)
{
    if (o->constructed || !o->display)
        return;
    o->constructed = true;
    Avm2ClassObject* cls = o->instanceClass();
    Avm2Value self = Avm2Value::object(o);
    Avm2Vm::Root keep(vm_, self);
    try {
        vm_.runConstructor(cls, self, nullptr, 0);
    } catch (const Avm2Exception& e) {
        Avm2Vm::Root k(vm_, e.value);
        vm_.trace(vm_.uncaughtText(e.value));
        constructorThrew_ = true;
    }
    DisplayObject* d = o->display;
    if (!d)
        return;
    if (d != &movie_.root())
        setChildProperty(d, true);
    if (!d->scriptCreated || d == &movie_.root())
        sendAdded(d, false);
}

void Avm2Engine::setChildProperty(DisplayObject* child, bool present)
{
    // Only names the timeline placed become properties, not the numbers the player gives.
    if (!child || child->name.empty() || child->generatedName)
        return;
    Avm2DisplayObject* parent = scriptOf(child->parent);
    Avm2DisplayObject* c = scriptOf(child);
    if (!parent || !c || parent->isStage)
        return;
    Avm2Multiname mn = vm_.publicName(vm_.intern(avm2utf::fromUtf8(child->name)));
    Avm2Value p = Avm2Value::object(parent);
    try {
        if (present) {
            // A declared property of the parent's class, or a dynamic one of a dynamic parent.
            const Avm2Traits* t = parent->traits();
            Avm2Binding b = t ? t->findQName(mn.name, vm_.publicNs()) : Avm2Binding {};
            if (!b.found() && !parent->isDynamic())
                return;
            vm_.setProperty(p, mn, Avm2Value::object(c));
        } else {
            if (!vm_.hasProperty(p, mn))
                return;
            if (vm_.strictEquals(vm_.getProperty(p, mn), Avm2Value::object(c)))
                vm_.setProperty(p, mn, Avm2Value::null());
        }
    } catch (const Avm2Exception&) {
    }
}

void Avm2Engine::constructDocument()
{
    MovieClip& root = movie_.root();
    Avm2DisplayObject* r = nullptr;
    if (documentLinked_) {
        Avm2ClassObject* cls = symbolClass(0);
        Avm2FlashClasses& fc = flashClasses(vm_);
        if (cls && !derives(cls, fc.sprite)) {
            vm_.runTopLevel(
                [&] { vm_.throwError(Avm2ErrorKind::TypeError, 2023, { cls->qualifiedName() + u"$" }); });
        }
    }
    r = objectFor(&root);
    if (r && !r->constructed)
        vm_.runTopLevel([&] { construct(r); });
}

}  // namespace player
