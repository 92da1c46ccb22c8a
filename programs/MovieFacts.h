#pragma once
// The facts at the head of a movie file, read for the stand-alone player's
// report: signature, version, declared length, stage, frame rate and count.

#include <cstddef>
#include <cstdint>
#include <string>

namespace programs {

struct MovieFacts {
    char signature[4] = {};      // "FWS", "CWS" or "ZWS"
    int version = 0;
    std::uint32_t declaredLength = 0;  // length of the uncompressed movie
    int stageWidth = 0;          // pixels
    int stageHeight = 0;         // pixels
    double frameRate = 0;        // frames per second
    int frameCount = 0;
};

/// Reads the header of the movie in `data`, uncompressing the start of a
/// compressed one. False, with the reason in `error`, for anything that is
/// not a movie or whose header is cut short.
bool ReadMovieFacts(const std::uint8_t* data, std::size_t size, MovieFacts* facts, std::string* error);

}  // namespace programs
