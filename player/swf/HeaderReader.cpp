#include "player/swf/HeaderReader.h"

#include "player/swf/LocalFile.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace player {

namespace {

// After the 8-byte header: a RECT of at most 17 bytes, the rate and the count.
constexpr size_t kLongestBody = 17 + 2 + 2;
// "ZWS" movies carry the compressed length and the 5 LZMA property bytes
// between the 8-byte header and the LZMA data.
constexpr size_t kZwsPrefix = 8 + 4 + 5;

enum class Progress { NeedMore, Done, Failed };

// Takes a movie's bytes in pieces and stops as soon as the header is known.
class HeaderDecoder {
public:
    HeaderDecoder() = default;
    ~HeaderDecoder()
    {
        if (zlibStarted_)
            inflateEnd(&zlib_);
        if (lzmaStarted_)
            lzma_end(&lzma_);
    }
    HeaderDecoder(const HeaderDecoder&) = delete;
    HeaderDecoder& operator=(const HeaderDecoder&) = delete;

    Progress feed(const uint8_t* data, size_t size)
    {
        if (state_ != Progress::NeedMore)
            return state_;
        // The fixed prefix is collected first, byte by byte as it comes.
        while (prefix_.size() < prefixNeeded() && size > 0) {
            prefix_.push_back(*data++);
            --size;
            if (prefix_.size() == 3 && !knownSignature())
                return state_ = Progress::Failed;
        }
        if (prefix_.size() < prefixNeeded())
            return state_;
        switch (prefix_[0]) {
        case 'F':
            append(data, size);
            break;
        case 'C':
            inflateSome(data, size);
            break;
        case 'Z':
            decodeLzmaSome(data, size);
            break;
        }
        if (state_ == Progress::NeedMore && bodyComplete())
            state_ = Progress::Done;
        return state_;
    }

    // True once the facts can be taken.
    bool done() const { return state_ == Progress::Done; }

    void facts(HeaderFacts& out) const
    {
        BitReader bits(body_, bodySize_);
        const int nBits = static_cast<int>(bits.read(5));
        const int32_t xMin = bits.readSigned(nBits), xMax = bits.readSigned(nBits);
        const int32_t yMin = bits.readSigned(nBits), yMax = bits.readSigned(nBits);
        size_t at = rectBytes();
        HeaderFacts facts;
        facts.width = (xMax - xMin) / 20;
        facts.height = (yMax - yMin) / 20;
        facts.frameRate = body_[at + 1];
        facts.frameRateExact = (body_[at + 1] * 256 + body_[at]) / 256.0;
        facts.frameCount = body_[at + 2] | body_[at + 3] << 8;
        facts.version = prefix_[3];
        facts.fileLength = prefix_[4] | prefix_[5] << 8 | prefix_[6] << 16 | static_cast<uint32_t>(prefix_[7]) << 24;
        out = facts;
    }

private:
    struct BitReader {
        const uint8_t* data;
        size_t size;
        size_t bit = 0;
        BitReader(const uint8_t* d, size_t s) : data(d), size(s) { }
        uint32_t read(int n)
        {
            uint32_t v = 0;
            for (int i = 0; i < n; ++i, ++bit) {
                const size_t byte = bit / 8;
                const uint32_t b = byte < size ? (data[byte] >> (7 - bit % 8)) & 1 : 0;
                v = v << 1 | b;
            }
            return v;
        }
        int32_t readSigned(int n)
        {
            uint32_t v = read(n);
            if (n > 0 && n < 32 && (v >> (n - 1)) & 1)
                v |= ~0u << n;
            return static_cast<int32_t>(v);
        }
    };

    bool knownSignature() const
    {
        return (prefix_[0] == 'F' || prefix_[0] == 'C' || prefix_[0] == 'Z') && prefix_[1] == 'W' && prefix_[2] == 'S';
    }

    size_t prefixNeeded() const
    {
        return prefix_.size() >= 1 && prefix_[0] == 'Z' ? kZwsPrefix : 8;
    }

    size_t rectBytes() const { return (5 + 4 * static_cast<size_t>(body_[0] >> 3) + 7) / 8; }

    size_t bodyNeeded() const { return bodySize_ == 0 ? kLongestBody : rectBytes() + 4; }

    bool bodyComplete() const { return bodySize_ > 0 && bodySize_ >= bodyNeeded(); }

    void append(const uint8_t* data, size_t size)
    {
        size_t take = std::min(size, kLongestBody - bodySize_);
        std::memcpy(body_ + bodySize_, data, take);
        bodySize_ += take;
    }

    // Output goes to the body until the header is whole; the rest of the movie
    // is never decompressed.
    void inflateSome(const uint8_t* data, size_t size)
    {
        if (!zlibStarted_) {
            std::memset(&zlib_, 0, sizeof zlib_);
            if (inflateInit(&zlib_) != Z_OK) {
                state_ = Progress::Failed;
                return;
            }
            zlibStarted_ = true;
        }
        zlib_.next_in = const_cast<Bytef*>(data);
        zlib_.avail_in = static_cast<uInt>(size);
        while (!bodyComplete()) {
            zlib_.next_out = body_ + bodySize_;
            zlib_.avail_out = static_cast<uInt>(bodyNeeded() - bodySize_);
            const uInt before = zlib_.avail_out;
            int status = inflate(&zlib_, Z_NO_FLUSH);
            bodySize_ += before - zlib_.avail_out;
            if (status == Z_STREAM_END) {
                if (!bodyComplete())
                    state_ = Progress::Failed;
                return;
            }
            if (status == Z_BUF_ERROR || (status == Z_OK && zlib_.avail_in == 0 && zlib_.avail_out > 0))
                return;  // needs more input
            if (status != Z_OK) {
                state_ = Progress::Failed;
                return;
            }
        }
    }

    void decodeLzmaSome(const uint8_t* data, size_t size)
    {
        if (!lzmaStarted_) {
            lzma_options_lzma* options = nullptr;
            lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
            if (lzma_properties_decode(&filters[0], nullptr, prefix_.data() + 12, 5) != LZMA_OK) {
                state_ = Progress::Failed;
                return;
            }
            options = static_cast<lzma_options_lzma*>(filters[0].options);
            // Only a few dozen bytes are ever decoded, and a match cannot reach
            // back further than what was decoded: the smallest dictionary
            // serves, whatever size the movie asks for.
            options->dict_size = LZMA_DICT_SIZE_MIN;
            lzma_ = LZMA_STREAM_INIT;
            lzma_ret status = lzma_raw_decoder(&lzma_, filters);
            std::free(options);
            if (status != LZMA_OK) {
                state_ = Progress::Failed;
                return;
            }
            lzmaStarted_ = true;
        }
        lzma_.next_in = data;
        lzma_.avail_in = size;
        while (!bodyComplete()) {
            lzma_.next_out = body_ + bodySize_;
            lzma_.avail_out = bodyNeeded() - bodySize_;
            const size_t before = lzma_.avail_out;
            lzma_ret status = lzma_code(&lzma_, LZMA_RUN);
            bodySize_ += before - lzma_.avail_out;
            if (status == LZMA_STREAM_END) {
                if (!bodyComplete())
                    state_ = Progress::Failed;
                return;
            }
            if (status == LZMA_BUF_ERROR || (status == LZMA_OK && lzma_.avail_in == 0 && lzma_.avail_out > 0))
                return;
            if (status != LZMA_OK) {
                state_ = Progress::Failed;
                return;
            }
        }
    }

    struct Prefix {
        uint8_t bytes[kZwsPrefix] = {};
        size_t count = 0;
        size_t size() const { return count; }
        void push_back(uint8_t b) { bytes[count++] = b; }
        const uint8_t* data() const { return bytes; }
        uint8_t operator[](size_t i) const { return bytes[i]; }
    };

    Progress state_ = Progress::NeedMore;
    Prefix prefix_;
    uint8_t body_[kLongestBody] = {};
    size_t bodySize_ = 0;
    z_stream zlib_ {};
    bool zlibStarted_ = false;
    lzma_stream lzma_ = LZMA_STREAM_INIT;
    bool lzmaStarted_ = false;
};

}  // namespace

bool ReadHeaderFacts(const uint8_t* data, size_t size, HeaderFacts& out)
{
    if (!data && size > 0)
        return false;
    HeaderDecoder decoder;
    // Whole input at once, but a compressed stream is still fed in slices so
    // a huge buffer is never handed to a decoder as one length field.
    constexpr size_t kSlice = 1 << 20;
    size_t at = 0;
    do {
        size_t take = std::min(kSlice, size - at);
        if (decoder.feed(data + at, take) != Progress::NeedMore)
            break;
        at += take;
    } while (at < size);
    if (!decoder.done())
        return false;
    decoder.facts(out);
    return true;
}

bool ReadHeaderFactsFromFile(const std::string& path, HeaderFacts& out)
{
    int fd = openRegularFile(path);
    if (fd < 0)
        return false;
    HeaderDecoder decoder;
    uint8_t buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (decoder.feed(buffer, static_cast<size_t>(n)) != Progress::NeedMore)
            break;
    }
    ::close(fd);
    if (!decoder.done())
        return false;
    decoder.facts(out);
    return true;
}

}  // namespace player
