#include "player/avm2/Avm2FunctionObject.h"

#include "player/avm2/Avm2Heap.h"
#include "player/avm2/Avm2ScopeChain.h"

namespace player {

void Avm2FunctionObject::trace(Avm2Heap& heap) const
{
    Avm2Object::trace(heap);
    heap.mark(scope);
    heap.markValue(boundThis);
    heap.mark(prototypeObject);
}

}  // namespace player
