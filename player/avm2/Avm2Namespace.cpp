#include "player/avm2/Avm2Namespace.h"

#include "player/avm2/Avm2Multiname.h"
#include "player/avm2/Avm2String.h"

namespace player {

bool Avm2Namespace::isPublic() const
{
    return kind == Avm2NsKind::Public && uri->empty();
}

bool Avm2Multiname::hasPublicNs() const
{
    if (flags & AnyNs)
        return true;
    for (size_t i = 0, n = nsCount(); i < n; ++i) {
        if (nsAt(i)->isPublic())
            return true;
    }
    return false;
}

}  // namespace player
