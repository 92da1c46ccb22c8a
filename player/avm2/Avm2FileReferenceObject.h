#pragma once
// An instance of flash.net.FileReference: the file the user chose through the
// host's dialog (none until then) and what load() read of it.

#include "player/avm2/Avm2DispatcherObject.h"
#include "player/avm2/Avm2Heap.h"

#include <limits>
#include <string>

namespace player {

class Avm2FileReferenceObject : public Avm2DispatcherObject {
public:
    Avm2FileReferenceObject(const Avm2Traits* traits, Avm2Object* proto) : Avm2DispatcherObject(traits, proto) { }

    bool chosen = false;
    std::string name;
    std::string contents;  // the file's bytes
    double created = std::numeric_limits<double>::quiet_NaN();
    double modified = std::numeric_limits<double>::quiet_NaN();
    Avm2Value data = Avm2Value::null();  // a ByteArray once load() completed

    void trace(Avm2Heap& heap) const override
    {
        Avm2DispatcherObject::trace(heap);
        heap.markValue(data);
    }
    size_t cellBytes() const override { return Avm2DispatcherObject::cellBytes() + sizeof(*this) + contents.capacity(); }
};

}  // namespace player
