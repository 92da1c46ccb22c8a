#pragma once
// The facts of an uncompressed Flash movie's header (signature "FWS"): stage
// size in pixels, whole frames per second, frame count, version and the file
// length the header declares. Compressed movies are not read.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class SwfHeader {
public:
    SwfHeader() = default;
    virtual ~SwfHeader();
    SwfHeader(const SwfHeader&) = delete;
    SwfHeader& operator=(const SwfHeader&) = delete;

    /// Reads the header of the movie at `path`. True when all six facts were
    /// set. On failure the facts the read had not reached keep their values:
    /// version and fileLength are set as soon as the signature is right.
    bool Read(const std::string& path);
    /// The same, from an open stream positioned at the movie's first byte
    /// (the caller closes it).
    bool Read(std::FILE* stream);

    /// Clears the bit state: the next bit read starts at `position`.
    void ResetBits();
    /// The next n bits (0..31) as an unsigned number, most significant bit
    /// first. Bits past the end of the buffer read as 0.
    uint32_t ReadBits(int n);
    /// The next n bits as a two's-complement number.
    int32_t ReadSignedBits(int n);
    /// A RECT record: Nbits, then Xmin, Xmax, Ymin, Ymax in twips.
    void ReadRect(int32_t& xMin, int32_t& xMax, int32_t& yMin, int32_t& yMax);

    // The facts; a record never read holds zeros.
    int32_t width = 0;       // pixels
    int32_t height = 0;      // pixels
    int32_t frameRate = 0;   // whole frames per second
    int32_t frameCount = 0;  // 0..65535
    uint16_t version = 0;
    uint32_t fileLength = 0;  // as declared, header included

    // Working state of one read; every read ends with no buffer and zeros.
    std::unique_ptr<uint8_t[]> data;
    int32_t position = 0;
    uint32_t dataLength = 0;
    int32_t tagStart = 0;
    int32_t bitCount = 0;
    uint32_t bitBuffer = 0;

private:
    bool Load(std::FILE* stream);
    bool Parse();
    void EndRead();
};
