#pragma once
// The header facts of any Flash movie: uncompressed ("FWS"), zlib-compressed
// ("CWS") or LZMA-compressed ("ZWS"). Only the first bytes of a compressed
// body are decompressed: the header ends within 21 bytes of it.

#include <cstddef>
#include <cstdint>
#include <string>

namespace player {

/// What a movie's header says.
struct HeaderFacts {
    int width = 0;        // stage width in pixels ((Xmax - Xmin) / 20, truncated)
    int height = 0;       // stage height in pixels
    int frameRate = 0;    // whole frames per second (integer part of the 8.8 rate)
    int frameCount = 0;   // 0..65535
    int version = 0;      // the version byte
    uint32_t fileLength = 0;  // uncompressed length the header declares, header included
    double frameRateExact = 0;  // the 8.8 rate as a number
};

/// Reads the facts from a movie's first bytes (the whole file is not needed).
/// False, with `out` untouched, for anything that is not a movie header:
/// another signature, too few bytes, a compressed body that does not decode.
bool ReadHeaderFacts(const uint8_t* data, size_t size, HeaderFacts& out);

/// The same for a file, read only as far as the header needs.
bool ReadHeaderFactsFromFile(const std::string& path, HeaderFacts& out);

}  // namespace player
