#pragma once
// An instance of flash.display.LoaderInfo: what is known of a loaded file
// (the movie itself, or what a Loader loads) and the dispatcher of its
// loading events.

#include "player/avm2/Avm2DispatcherObject.h"
#include "player/avm2/Avm2Heap.h"

#include <memory>
#include <string>

namespace player {

class MovieDef;

class Avm2LoaderInfoObject : public Avm2DispatcherObject {
public:
    Avm2LoaderInfoObject(const Avm2Traits* traits, Avm2Object* proto) : Avm2DispatcherObject(traits, proto) { }

    Avm2Value content = Avm2Value::null();
    Avm2Value loader = Avm2Value::null();
    Avm2Value sharedEvents = Avm2Value::null();
    Avm2Value parameters = Avm2Value::null();
    Avm2Value uncaughtErrorEvents = Avm2Value::null();
    Avm2Value bytes = Avm2Value::null();   // LoaderInfo.bytes once a load began
    Avm2Value domain = Avm2Value::null();  // the LoaderContext's applicationDomain, when it named one
    std::shared_ptr<const MovieDef> def;  // a movie loaded (nullptr: an image, or the main movie's own)
    const MovieDef* movie = nullptr;      // the movie described, when it is one
    std::string url;
    std::string loaderUrl;  // the address of the movie whose Loader loads it (empty: the main movie's)
    std::string contentType;
    double bytesLoaded = 0, bytesTotal = 0;
    int width = 0, height = 0;
    bool loaded = false;

    void trace(Avm2Heap& heap) const override
    {
        Avm2DispatcherObject::trace(heap);
        heap.markValue(content);
        heap.markValue(loader);
        heap.markValue(sharedEvents);
        heap.markValue(parameters);
        heap.markValue(uncaughtErrorEvents);
        heap.markValue(bytes);
        heap.markValue(domain);
    }
    size_t cellBytes() const override { return Avm2DispatcherObject::cellBytes() + 160 + url.capacity(); }
};

inline Avm2LoaderInfoObject* asLoaderInfo(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return o && o->kind() == avm2kind::Dispatcher ? dynamic_cast<Avm2LoaderInfoObject*>(o) : nullptr;
}

}  // namespace player
