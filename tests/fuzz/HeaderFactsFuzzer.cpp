// Any bytes as a movie for the header reader of every compression.
#include "player/swf/HeaderReader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    player::HeaderFacts facts;
    facts.width = -12345;
    const bool ok = player::ReadHeaderFacts(data, size, facts);
    if (!ok && facts.width != -12345)
        std::abort();  // a failed read must leave the facts alone
    if (ok && (facts.frameCount < 0 || facts.frameCount > 65535 || facts.frameRate > 255 || facts.version > 255))
        std::abort();
    return 0;
}
