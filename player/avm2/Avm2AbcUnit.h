#pragma once
// A loaded ABC file as the machine uses it: its pools turned into interned
// strings, namespaces and multinames, its methods, the classes its code has
// made so far and its scripts with their global objects.

#include "player/avm2/Avm2AbcFile.h"
#include "player/avm2/Avm2Method.h"
#include "player/avm2/Avm2Multiname.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace player {

class Avm2ClassObject;
class Avm2Heap;
class Avm2Object;
class Avm2ScopeChain;
class Avm2String;

/// One script of a file: the global object its definitions live in.
struct Avm2Script {
    enum State : uint8_t { Pending, Running, Done };
    Avm2AbcUnit* unit = nullptr;
    uint32_t index = 0;
    Avm2Object* global = nullptr;
    Avm2ScopeChain* scope = nullptr;  // [global], the scope of its method traits
    std::unique_ptr<Avm2Traits> traits;
    State state = Pending;
};

class Avm2AbcUnit {
public:
    explicit Avm2AbcUnit(std::unique_ptr<Avm2AbcFile> file) : file(std::move(file)) { }

    std::unique_ptr<Avm2AbcFile> file;
    std::vector<Avm2String*> strings;                 // interned, parallel to the file's
    std::vector<const Avm2Namespace*> namespaces;     // entry 0 nullptr (any)
    std::vector<Avm2NsSet> nsSets;
    std::vector<Avm2Multiname> multinames;
    std::vector<std::unique_ptr<Avm2Method>> methods;
    std::vector<Avm2ClassObject*> classes;            // by class index, once made
    std::vector<std::unique_ptr<Avm2Script>> scripts;
    int swfVersion = 0;
    /// Classes that type names of the file were found to name.
    std::unordered_map<uint32_t, Avm2ClassObject*> typeCache;

    /// The value of a constant (default parameter, slot value).
    Avm2Value constant(const Avm2AbcConstant& c, class Avm2Vm& vm) const;
    void trace(Avm2Heap& heap) const;
};

}  // namespace player
