#pragma once
// The end of a stand-alone player file: the program, the movie, the four
// marker bytes 56 34 12 FA and the movie's length (32-bit, least significant
// byte first).

#include "publish/ByteSource.h"

#include <cstdint>
#include <string>

namespace publish {

/// The marker written between the movie and its length.
inline constexpr std::uint8_t kPlayerMarker[4] = { 0x56, 0x34, 0x12, 0xFA };
/// Bytes after the movie: marker and length.
inline constexpr std::uint32_t kPlayerTrailerSize = 8;

/// Where the appended movie lies in a stand-alone player file.
struct PlayerTrailer {
    std::uint64_t movieOffset = 0;
    std::uint32_t movieLength = 0;
};

/// The outcome of reading a player's trailer: `ok`, or a message saying why not.
struct PlayerTrailerResult {
    bool ok = false;
    PlayerTrailer trailer;
    std::string error;
};

/// Reads the trailer at the end of `file`. A file without the marker, or whose
/// length field points before the start of the file, is refused with a message.
PlayerTrailerResult ReadPlayerTrailer(const ByteSource& file);

/// The 8 trailer bytes that follow a movie of `movieLength` bytes.
void WritePlayerTrailer(std::uint32_t movieLength, std::uint8_t out[kPlayerTrailerSize]);

} // namespace publish
