// Any bytes as sound data of every SWF codec: decoded whole (an event sound),
// block by block (a stream), and played through the mixer's voices with a
// sound info read from the same bytes.
//
// Layout: byte 0 = format byte (codec, rate, size, channels); byte 1 = stream
// block length unit; bytes 2-3 = sound info length; then the sound info, then
// the coded data.
#include "player/display/SoundCharacter.h"
#include "player/media/SoundDecoder.h"
#include "player/swf/SoundInfo.h"
#include "player/swf/SoundStreamHead.h"
#include "player/media/SoundStreamVoice.h"
#include "player/media/SoundVoice.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const uint8_t fmt = data[0];
    const size_t unit = 1 + data[1] * 4u;
    const size_t infoLen = std::min<size_t>(size - 4, data[2] | (data[3] << 8));
    const uint8_t* info = data + 4;
    const uint8_t* body = info + infoLen;
    const size_t bodyLen = size - 4 - infoLen;
    const auto f = player::SoundFormat::fromBits(static_cast<uint8_t>(fmt >> 4), (fmt >> 2) & 3, fmt & 2, fmt & 1);

    // Whole, at most a second of sound.
    auto pcm = player::SoundCharacter::decodeAll(f, body, bodyLen, 44100, data[1] % 8);
    if (pcm->samples.size() % pcm->channels != 0 || pcm->frames() > 44100)
        std::abort();

    // As stream blocks through a stream voice, mixed as they come.
    uint8_t head[6] = { 0, fmt, data[1], 0, data[2], data[3] };
    if (auto h = player::SoundStreamHead::parse(head, sizeof head)) {
        player::SoundStreamVoice voice(*h);
        std::vector<float> acc(2 * 2048);
        for (size_t at = 0; at < bodyLen; at += unit) {
            voice.pushBlock(body + at, std::min(unit, bodyLen - at));
            voice.render(acc.data(), 2048, {});
            if (at == unit * 3)
                voice.restart();
        }
    }

    // As an event voice with the fuzzed sound info.
    player::SoundInfo si = player::SoundInfo::parse(info, infoLen);
    si.loops = std::min<uint16_t>(si.loops, 4);
    player::SoundVoice v(pcm, pcm->frames(), pcm->rate, si);
    std::vector<float> acc(2 * 4096);
    for (int i = 0; i < 64 && v.render(acc.data(), 4096, {}); ++i) {
    }
    float l, r;
    si.levelsAt(12345, l, r);
    return 0;
}
