#pragma once
// An instance of flash.net.NetConnection, NetStream or LocalConnection: what
// the movie connected to (the player holds local connections only:
// connect(null); an address is kept but never reached), the object its
// callbacks go to, and a NetStream's playing file.

#include "player/avm2/Avm2DispatcherObject.h"
#include "player/avm2/Avm2Heap.h"
#include "player/media/NetStreamPlayback.h"

#include <memory>
#include <string>

namespace player {

class Avm2NetConnectionObject : public Avm2DispatcherObject {
public:
    Avm2NetConnectionObject(const Avm2Traits* traits, Avm2Object* proto) : Avm2DispatcherObject(traits, proto) { }

    Avm2Value client = Avm2Value::null();      // null: the object itself
    Avm2Value uri = Avm2Value::null();         // what connect() named (NetConnection)
    Avm2Value connection = Avm2Value::null();  // the NetConnection of a NetStream
    bool connected = false;
    double maxPeerConnections = 8;
    uint32_t objectEncoding = 3;
    std::string proxyType = "none";
    /// A NetStream's file, shared with the Video objects that show it.
    std::shared_ptr<NetStreamPlayback> playback;
    uint32_t plays = 0;  // play() calls so far

    void trace(Avm2Heap& heap) const override
    {
        Avm2DispatcherObject::trace(heap);
        heap.markValue(client);
        heap.markValue(uri);
        heap.markValue(connection);
    }
    size_t cellBytes() const override { return Avm2DispatcherObject::cellBytes() + sizeof(*this); }
};

}  // namespace player
