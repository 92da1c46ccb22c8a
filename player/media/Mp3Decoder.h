#pragma once
// MP3 through libmpg123, fed block by block so that the bit reservoir carries
// across stream blocks. Output is 16-bit at the stream's own rate and channels.

#include "player/media/SoundDecoder.h"

struct mpg123_handle_struct;

namespace player {

class Mp3Decoder : public SoundDecoder {
public:
    ~Mp3Decoder() override;
    /// nullptr when the library cannot make a decoder.
    static std::unique_ptr<Mp3Decoder> create(const SoundFormat& f);
    void decode(const uint8_t* data, size_t size, std::vector<int16_t>& out) override;
    void reset() override;

private:
    explicit Mp3Decoder(const SoundFormat& f);
    bool open();
    mpg123_handle_struct* handle_ = nullptr;
    bool formatKnown_ = false;
};

}  // namespace player
