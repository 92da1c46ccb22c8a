#include "viewer/SwfHeader.h"

#include "player/swf/LocalFile.h"

#include <unistd.h>

#include <algorithm>
#include <new>
#include <sys/stat.h>

namespace {

constexpr uint32_t kShortestMovie = 21;  // a declared length of 20 or less is refused
// The header ends at most here: 8 fixed bytes, a RECT of up to 5 + 4 x 31
// bits (17 bytes), the frame rate and the frame count.
constexpr uint32_t kLongestHeader = 8 + 17 + 2 + 2;

// True when `count` more bytes can be read from the stream. A regular file
// answers by its size; anything else (a pipe, a memory stream) is read through.
bool hasMoreBytes(std::FILE* stream, uint64_t count)
{
    if (count == 0)
        return true;
    int fd = ::fileno(stream);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        long at = std::ftell(stream);
        if (at >= 0)
            return st.st_size >= 0 && static_cast<uint64_t>(st.st_size) >= static_cast<uint64_t>(at) + count;
    }
    char scratch[65536];
    while (count > 0) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(count, sizeof scratch));
        size_t got = std::fread(scratch, 1, want, stream);
        count -= got;
        if (got < want)
            break;
    }
    return count == 0;
}

}  // namespace

SwfHeader::~SwfHeader() = default;

bool SwfHeader::Read(const std::string& path)
{
    data.reset();
    dataLength = 0;
    // Only regular files: a pipe or device named like a movie would block the reader.
    const int fd = player::openRegularFile(path);
    std::FILE* stream = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!stream) {
        if (fd >= 0)
            ::close(fd);
        EndRead();
        return false;
    }
    bool ok = Load(stream);
    std::fclose(stream);
    if (ok)
        ok = Parse();
    EndRead();
    return ok;
}

bool SwfHeader::Read(std::FILE* stream)
{
    data.reset();
    dataLength = 0;
    bool ok = stream && Load(stream);
    if (ok)
        ok = Parse();
    EndRead();
    return ok;
}

bool SwfHeader::Load(std::FILE* stream)
{
    uint8_t head[8];
    if (std::fread(head, 1, sizeof head, stream) != sizeof head)
        return false;
    if (head[0] != 'F' || head[1] != 'W' || head[2] != 'S')
        return false;
    version = head[3];
    fileLength = head[4] | head[5] << 8 | head[6] << 16 | static_cast<uint32_t>(head[7]) << 24;
    if (fileLength < kShortestMovie)
        return false;
    // Only the header's bytes are kept; the rest of the declared length must
    // be present (a movie shorter than it declares is refused) but is not
    // copied, so a forged length cannot make the reader allocate gigabytes.
    const uint32_t kept = std::min(fileLength, kLongestHeader);
    data.reset(new (std::nothrow) uint8_t[kept]);
    if (!data)
        return false;
    std::copy(head, head + sizeof head, data.get());
    if (std::fread(data.get() + sizeof head, 1, kept - sizeof head, stream) != kept - sizeof head)
        return false;
    if (!hasMoreBytes(stream, fileLength - kept))
        return false;
    dataLength = kept;
    return true;
}

bool SwfHeader::Parse()
{
    position = 8;
    // A declared length of 21 to 28 leaves room for a narrow RECT only: a
    // wider one would run past the movie, so such a file is refused before
    // any fact is touched.
    const uint32_t nBits = data[8] >> 3;
    const uint32_t rectBytes = (5 + 4 * nBits + 7) / 8;
    if (8 + rectBytes + 4 > dataLength)
        return false;
    int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    ReadRect(xMin, xMax, yMin, yMax);
    width = (xMax - xMin) / 20;
    height = (yMax - yMin) / 20;
    // 8.8 fixed point: the fraction byte comes first and is dropped.
    frameRate = data[position + 1];
    position += 2;
    ResetBits();
    frameCount = data[position] + 256 * data[position + 1];
    position += 2;
    ResetBits();
    tagStart = position;
    return true;
}

void SwfHeader::EndRead()
{
    data.reset();
    position = 0;
    dataLength = 0;
    tagStart = 0;
    bitCount = 0;
    bitBuffer = 0;
}

void SwfHeader::ResetBits()
{
    bitCount = 0;
    bitBuffer = 0;
}

uint32_t SwfHeader::ReadBits(int n)
{
    n = std::clamp(n, 0, 32);
    uint64_t result = 0;
    while (n > bitCount) {
        result |= static_cast<uint64_t>(bitBuffer) << (n - bitCount);
        n -= bitCount;
        const bool inside = data && position >= 0 && static_cast<uint32_t>(position) < dataLength;
        bitBuffer = inside ? data[position] : 0;
        ++position;
        bitCount = 8;
    }
    result |= bitBuffer >> (bitCount - n);
    bitCount -= n;
    bitBuffer &= (1u << bitCount) - 1;
    return static_cast<uint32_t>(result);
}

int32_t SwfHeader::ReadSignedBits(int n)
{
    uint32_t v = ReadBits(n);
    if (n > 0 && n < 32 && (v >> (n - 1)) & 1)
        v |= ~0u << n;
    return static_cast<int32_t>(v);
}

void SwfHeader::ReadRect(int32_t& xMin, int32_t& xMax, int32_t& yMin, int32_t& yMax)
{
    ResetBits();
    const int nBits = static_cast<int>(ReadBits(5));
    xMin = ReadSignedBits(nBits);
    xMax = ReadSignedBits(nBits);
    yMin = ReadSignedBits(nBits);
    yMax = ReadSignedBits(nBits);
}
