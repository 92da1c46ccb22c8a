#include "publish/PlayerTrailer.h"

#include <cstring>

namespace publish {

PlayerTrailerResult ReadPlayerTrailer(const ByteSource& file)
{
    PlayerTrailerResult result;
    const std::uint64_t size = file.Size();
    std::uint8_t tail[kPlayerTrailerSize];
    if (size < kPlayerTrailerSize || !file.ReadAt(size - kPlayerTrailerSize, tail, sizeof tail)) {
        result.error = "no movie is appended: the file is too short to hold the player trailer";
        return result;
    }
    if (std::memcmp(tail, kPlayerMarker, sizeof kPlayerMarker) != 0) {
        result.error = "no movie is appended: the marker 56 34 12 FA is missing";
        return result;
    }
    const std::uint32_t length = ReadLe32(tail + 4);
    if (length > size - kPlayerTrailerSize) {
        result.error = "damaged player: the movie length " + std::to_string(length) + " is larger than the "
            + std::to_string(size - kPlayerTrailerSize) + " bytes before the trailer";
        return result;
    }
    result.ok = true;
    result.trailer.movieLength = length;
    result.trailer.movieOffset = size - kPlayerTrailerSize - length;
    return result;
}

void WritePlayerTrailer(std::uint32_t movieLength, std::uint8_t out[kPlayerTrailerSize])
{
    std::memcpy(out, kPlayerMarker, sizeof kPlayerMarker);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<std::uint8_t>(movieLength >> (8 * i));
}

} // namespace publish
