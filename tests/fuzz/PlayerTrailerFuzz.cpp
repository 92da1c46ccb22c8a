// Any bytes as a stand-alone player file: the trailer reader refuses them or
// points inside them, and the movie found there is read or refused.

#include "programs/MovieFacts.h"
#include "publish/ByteSource.h"
#include "publish/PlayerTrailer.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    publish::MemoryByteSource source({data, size});
    const publish::PlayerTrailerResult read = publish::ReadPlayerTrailer(source);
    if (!read.ok)
        return 0;
    if (read.trailer.movieOffset + read.trailer.movieLength + publish::kPlayerTrailerSize != size)
        __builtin_trap();
    programs::MovieFacts facts;
    std::string error;
    programs::ReadMovieFacts(data + read.trailer.movieOffset, read.trailer.movieLength, &facts, &error);
    return 0;
}
