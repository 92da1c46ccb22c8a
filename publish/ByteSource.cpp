#include "publish/ByteSource.h"

#include <cstring>

namespace publish {

bool MemoryByteSource::ReadAt(std::uint64_t offset, void* out, std::size_t count) const
{
    if (offset > bytes_.size() || count > bytes_.size() - offset)
        return false;
    if (count != 0)
        std::memcpy(out, bytes_.data() + offset, count);
    return true;
}

} // namespace publish
