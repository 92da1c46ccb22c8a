#pragma once
// The reads Socket and URLStream share: each is the ByteArray method of the
// same name on the bytes received, on the object `Self` checks (and readies)
// for the call.

#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2SocketObject.h"
#include "player/avm2/Avm2Vm.h"

namespace player::socketreads {

using SelfFn = Avm2SocketObject* (*)(Avm2Vm& vm, const Avm2Value& self);

template <SelfFn Self, const char* Name>
Avm2Value readVia(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2SocketObject* s = Self(vm, self);
    return vm.callProperty(s->input, vm.publicName(vm.name(Name)), args, argc, false);
}

#define KV_NAME(n) inline constexpr char n[] = #n;
KV_NAME(readBoolean)
KV_NAME(readByte)
KV_NAME(readUnsignedByte)
KV_NAME(readShort)
KV_NAME(readUnsignedShort)
KV_NAME(readInt)
KV_NAME(readUnsignedInt)
KV_NAME(readFloat)
KV_NAME(readDouble)
KV_NAME(readUTF)
KV_NAME(readUTFBytes)
KV_NAME(readMultiByte)
KV_NAME(readBytes)
KV_NAME(readObject)
#undef KV_NAME

/// Adds the read methods, in the player's order.
template <SelfFn Self>
void addReads(Avm2ClassBuilder& b)
{
    b.method("readBoolean", readVia<Self, readBoolean>, 0)
        .method("readByte", readVia<Self, readByte>, 0)
        .method("readUnsignedByte", readVia<Self, readUnsignedByte>, 0)
        .method("readShort", readVia<Self, readShort>, 0)
        .method("readUnsignedShort", readVia<Self, readUnsignedShort>, 0)
        .method("readInt", readVia<Self, readInt>, 0)
        .method("readUnsignedInt", readVia<Self, readUnsignedInt>, 0)
        .method("readFloat", readVia<Self, readFloat>, 0)
        .method("readDouble", readVia<Self, readDouble>, 0)
        .method("readUTF", readVia<Self, readUTF>, 0)
        .method("readUTFBytes", readVia<Self, readUTFBytes>, 1)
        .method("readMultiByte", readVia<Self, readMultiByte>, 2)
        .method("readBytes", readVia<Self, readBytes>, 3)
        .method("readObject", readVia<Self, readObject>, 0);
}

}  // namespace player::socketreads
