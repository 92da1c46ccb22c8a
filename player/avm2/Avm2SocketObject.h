#pragma once
// An instance of flash.net.Socket (or URLStream): the host's connection (the
// host decides whether any may be made), the bytes received and not read yet,
// and the bytes written and not flushed yet (both kept as ByteArrays). A
// URLStream uses the received bytes and `connected` only.

#include "player/avm2/Avm2DispatcherObject.h"
#include "player/avm2/Avm2Heap.h"
#include "player/display/Navigator.h"

#include <memory>
#include <string>

namespace player {

class Avm2SocketObject : public Avm2DispatcherObject {
public:
    Avm2SocketObject(const Avm2Traits* traits, Avm2Object* proto) : Avm2DispatcherObject(traits, proto) { }

    std::unique_ptr<NavigatorSocket> socket;
    bool connected = false;
    std::string host;
    int port = 0;
    double timeout = 20000;
    Avm2Value input = Avm2Value::null();   // received bytes (a ByteArray)
    Avm2Value output = Avm2Value::null();  // written bytes before flush (a ByteArray)

    void trace(Avm2Heap& heap) const override
    {
        Avm2DispatcherObject::trace(heap);
        heap.markValue(input);
        heap.markValue(output);
    }
    size_t cellBytes() const override { return Avm2DispatcherObject::cellBytes() + sizeof(*this); }
};

}  // namespace player
