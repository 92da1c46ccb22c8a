// Any bytes as a stand-alone player file: the trailer reader refuses them or
// points inside them, and the movie found there is read or refused.

#include "player/swf/HeaderReader.h"
#include "publish/ByteSource.h"
#include "publish/PlayerTrailer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    publish::MemoryByteSource source({ data, size });
    const publish::PlayerTrailerResult read = publish::ReadPlayerTrailer(source);
    if (!read.ok)
        return 0;
    if (read.trailer.movieOffset + read.trailer.movieLength + publish::kPlayerTrailerSize != size)
        __builtin_trap();
    player::HeaderFacts facts;
    player::ReadHeaderFacts(data + read.trailer.movieOffset, read.trailer.movieLength, facts);
    return 0;
}
