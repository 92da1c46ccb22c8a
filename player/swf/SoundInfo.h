#pragma once
// SOUNDINFO: how StartSound, StartSound2 and button sounds play an event sound.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace player {

/// A point of a volume envelope: levels 0..32768 from a position in 44.1 kHz samples on.
struct SoundEnvelopePoint {
    uint32_t pos44 = 0;
    uint16_t left = 32768;
    uint16_t right = 32768;
};

struct SoundInfo {
    bool stop = false;        // stop every playing instance of the sound instead
    bool noMultiple = false;  // do not start when the sound is already playing
    std::optional<uint32_t> inPoint;   // 44.1 kHz samples skipped at the start
    std::optional<uint32_t> outPoint;  // 44.1 kHz position at which the sound ends
    uint16_t loops = 1;
    std::vector<SoundEnvelopePoint> envelope;

    /// Reads the record; a record cut short keeps the fields read so far.
    static SoundInfo parse(const uint8_t* data, size_t size);
    /// Left and right levels (0..1) of the envelope at a 44.1 kHz position.
    void levelsAt(uint64_t pos44, float& left, float& right) const;
};

}  // namespace player
