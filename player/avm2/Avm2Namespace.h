#pragma once
// A namespace of the ActionScript 3 machine: a kind and a URI. The machine
// makes one namespace per kind and URI (so equal namespaces are the same
// pointer), except private namespaces, which are unique to their file's
// constant. Namespaces live as long as the machine.

#include <cstdint>
#include <vector>

namespace player {

class Avm2String;

/// Kinds as the machine compares them: the file's Namespace and PackageNamespace are both public.
enum class Avm2NsKind : uint8_t { Public, PackageInternal, Protected, Explicit, StaticProtected, Private };

struct Avm2Namespace {
    Avm2NsKind kind = Avm2NsKind::Public;
    Avm2String* uri = nullptr;  // interned, kept alive by the machine
    uint32_t serial = 0;        // order of creation (unique)

    bool isPublic() const;
};

/// A namespace set of a multiname.
using Avm2NsSet = std::vector<const Avm2Namespace*>;

}  // namespace player
