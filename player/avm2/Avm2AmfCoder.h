#pragma once
// AMF, the Flash Player's format of values in bytes, for ByteArray's
// readObject and writeObject: AMF3 (objectEncoding 3) with its string,
// object and traits references, arrays with named parts, dates, byte arrays,
// vectors, dictionaries and typed objects of classes named with
// registerClassAlias; AMF0 (objectEncoding 0) with its references, ECMA and
// strict arrays, dates, typed objects and the switch to AMF3. Reading is
// bounded by the bytes there are and by kMaxDepth.

#include "player/avm2/Avm2Value.h"

namespace player {

class Avm2ByteArrayObject;
class Avm2ClassObject;
class Avm2String;
class Avm2Vm;

class Avm2AmfCoder {
public:
    static constexpr int kMaxDepth = 1000;

    /// Reads one value at the array's position in its objectEncoding.
    static Avm2Value read(Avm2Vm& vm, Avm2ByteArrayObject& bytes);
    /// Writes one value at the array's position in its objectEncoding.
    static void write(Avm2Vm& vm, Avm2ByteArrayObject& bytes, const Avm2Value& v);

    /// registerClassAlias: objects of `cls` travel under `alias`.
    static void registerAlias(Avm2Vm& vm, Avm2String* alias, Avm2ClassObject* cls);
    /// The class of an alias, or nullptr.
    static Avm2ClassObject* classOfAlias(Avm2Vm& vm, const Avm2String* alias);
    /// The alias of a class, or nullptr.
    static Avm2String* aliasOfClass(Avm2Vm& vm, const Avm2ClassObject* cls);
};

}  // namespace player
