// The state objects of ActionScript 3 buttons: made from the records of a
// timeline button (per state a Sprite that holds the state's objects, or the
// one object when there is only one) and constructed with the button.

#include "player/avm2/Avm2Engine.h"

#include "player/avm2/Avm2DisplayObject.h"
#include "player/avm2/Avm2FlashClasses.h"
#include "player/display/ButtonObject.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"

namespace player {

void Avm2Engine::childrenOf(const DisplayObject* obj, std::vector<DisplayObject*>& out)
{
    if (!obj)
        return;
    if (obj->type() == DisplayObject::Type::Sprite) {
        for (const auto& [k, c] : static_cast<const MovieClip*>(obj)->children())
            out.push_back(c.get());
    } else if (obj->type() == DisplayObject::Type::Button) {
        auto* b = static_cast<const ButtonObject*>(obj);
        // An object shown in several states counts once.
        for (int i = 0; i < 4; ++i) {
            DisplayObject* s = b->stateObject(i);
            bool seen = false;
            for (int j = 0; j < i; ++j)
                seen = seen || b->stateObject(j) == s;
            if (s && !seen)
                out.push_back(s);
        }
    }
}

void Avm2Engine::buildButtonStates(ButtonObject& button)
{
    if (button.usesStateObjects())
        return;
    button.useStateObjects();
    const ButtonCharacter& def = button.definition();
    static const uint8_t bits[4] = { ButtonRecord::Up, ButtonRecord::Over, ButtonRecord::Down, ButtonRecord::HitTest };
    std::vector<MovieClip*> holders;
    for (int s = 0; s < 4; ++s) {
        size_t count = 0;
        for (const ButtonRecord& r : def.records)
            count += (r.states & bits[s]) != 0;
        // A state without records is null; one of several records is a Sprite
        // holding them, named after the objects of every state.
        if (count == 0)
            continue;
        std::unique_ptr<MovieClip> holder;
        if (count > 1) {
            holder = std::make_unique<MovieClip>(movie_, nullptr);
            holder->bornTick = movie_.tickCount();
            holders.push_back(holder.get());
        }
        std::vector<std::unique_ptr<DisplayObject>> objs;
        for (const ButtonRecord& r : def.records) {
            if (!(r.states & bits[s]))
                continue;
            auto obj = movie_.instantiate(r.characterId, holder.get());
            if (!obj)
                continue;
            obj->depth = r.depth;
            obj->setTimelineMatrix(r.matrix);
            obj->cxform = r.cxform;
            obj->blendMode = r.blendMode;
            obj->filters = r.filters;
            obj->bornTick = movie_.tickCount();
            obj->name = "instance" + std::to_string(movie_.nextInstanceNumber());
            obj->generatedName = true;
            objs.push_back(std::move(obj));
        }
        if (objs.empty())
            continue;
        std::unique_ptr<DisplayObject> state;
        if (!holder) {
            state = std::move(objs.front());
        } else {
            for (auto& o : objs) {
                DisplayObject* raw = holder->insertChild(std::move(o), holder->childCount());
                raw->scriptCreated = false;
            }
            // The state is a Sprite holding the state's objects.
            Avm2FlashClasses& fc = flashClasses(vm_);
            if (auto* so = asDisplay(Avm2Value::object(vm_.createInstance(fc.sprite))))
                so->bind(holder.get());
            state = std::move(holder);
        }
        DisplayObject* raw = state.get();
        button.setStateObject(s, std::move(state));
        std::vector<DisplayObject*> inside { raw };
        childrenOf(raw, inside);
        for (DisplayObject* o : inside) {
            objectPlaced(*o);
            if (o->type() == DisplayObject::Type::Sprite)
                moveTimeline(*static_cast<MovieClip*>(o), -2, true);
        }
    }
    for (MovieClip* h : holders)
        h->name = "instance" + std::to_string(movie_.nextInstanceNumber());
}

void Avm2Engine::constructButtonStates(ButtonObject& button)
{
    std::vector<DisplayObject*> states;
    childrenOf(&button, states);
    // While they are made every state counts as on the display list.
    const bool shown = button.allStatesShown;
    button.allStatesShown = true;
    for (DisplayObject* state : states) {
        // The objects of a state of several records are made before the
        // Sprite holding them: while they are constructed they show as the
        // button's, and no parent scripts can see.
        if (state->type() == DisplayObject::Type::Sprite && !scriptOf(state)->constructed) {
            auto* holder = static_cast<MovieClip*>(state);
            std::vector<DisplayObject*> kids;
            for (const auto& [k, c] : holder->children())
                if (placed_.count(c->serial))
                    kids.push_back(c.get());
            for (DisplayObject* c : kids) {
                if (!placed_.erase(c->serial) || c->parent != holder)
                    continue;
                c->parent = &button;
                if (Avm2DisplayObject* o = objectFor(c))
                    construct(o);
                bool held = false;
                for (const auto& [k, h] : holder->children())
                    held = held || h.get() == c;
                if (held && c->parent == &button)
                    c->parent = holder;
            }
        }
        placed_.erase(state->serial);
        if (Avm2DisplayObject* o = objectFor(state))
            construct(o);
    }
    button.allStatesShown = shown;
}

}  // namespace player
