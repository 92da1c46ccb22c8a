#include "player/avm2/Avm2DisplayObject.h"

#include "player/avm2/Avm2Engine.h"
#include "player/avm2/Avm2Vm.h"
#include "player/display/ButtonObject.h"
#include "player/display/MovieClip.h"

namespace player {

Avm2DisplayObject::~Avm2DisplayObject()
{
    if (display)
        display->scriptObject = nullptr;
    display = nullptr;
    owned.reset();
}

void Avm2DisplayObject::bind(DisplayObject* obj)
{
    if (display && display != obj)
        display->scriptObject = nullptr;
    display = obj;
    if (obj)
        obj->scriptObject = this;
}

void Avm2DisplayObject::adopt(std::unique_ptr<DisplayObject> obj)
{
    bind(obj.get());
    owned = std::move(obj);
}

Avm2DispatcherObject* Avm2DisplayObject::eventParent(Avm2Vm& vm)
{
    auto* engine = static_cast<Avm2Engine*>(vm.host);
    if (!engine || !display || isStage)
        return nullptr;
    return engine->parentOf(display);
}

void Avm2DisplayObject::trace(Avm2Heap& heap) const
{
    Avm2DispatcherObject::trace(heap);
    for (const auto& [f, fn] : frameScripts)
        heap.markValue(fn);
    for (const Avm2Value& p : parts)
        heap.markValue(p);
    if (!display)
        return;
    // The objects of one tree live and go together.
    if (display->parent)
        heap.mark(scriptOf(display->parent));
    if (display->type() == DisplayObject::Type::Sprite) {
        for (const auto& [k, c] : static_cast<const MovieClip*>(display)->children())
            heap.mark(scriptOf(c.get()));
    } else if (display->type() == DisplayObject::Type::Button) {
        auto* b = static_cast<const ButtonObject*>(display);
        for (const auto& [k, c] : b->children())
            heap.mark(scriptOf(c.get()));
        for (int i = 0; i < 4; ++i)
            heap.mark(scriptOf(b->stateObject(i)));
    }
}

}  // namespace player
