// Any bytes as a movie file for SwfHeader: no crash, no read outside the
// buffer, and the working state always cleared.
#include "viewer/SwfHeader.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    std::FILE* stream = ::fmemopen(copy.empty() ? nullptr : copy.data(), copy.size(), "rb");
    if (!stream)
        return 0;
    SwfHeader header;
    const bool ok = header.Read(stream);
    std::fclose(stream);
    if (header.data || header.position || header.dataLength || header.tagStart || header.bitCount || header.bitBuffer)
        std::abort();
    if (ok && (size < 21 || header.frameCount < 0 || header.frameCount > 65535 || header.frameRate > 255))
        std::abort();
    return 0;
}
