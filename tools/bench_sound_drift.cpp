// Sound-stream drift: a 60-second, 12 fps movie whose every frame carries one
// frame period of stream sound is played to the end without real-time
// waiting, in advances of uneven length (5 to 120 ms, as a loaded machine
// delivers them). Reports how far the frames run from the sound at the end
// and at worst, in frames, and the time one such play takes.

#include "player/media/AudioSink.h"
#include "player/Player.h"
#include "tools/SwfWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kFps = 12;
constexpr int kSeconds = 60;
constexpr int kFrames = kFps * kSeconds;
constexpr int kBlock = 44100 / kFps;  // 3675 samples a frame

class CountingSink : public player::AudioSink {
public:
    uint64_t frames = 0;
    void write(const int16_t*, size_t n) override { frames += n; }
};

// codec 3: uncompressed; codec 1: ADPCM 4 bits.
swfwriter::Bytes streamMovie(uint8_t codec)
{
    swfwriter::SwfWriter w(8, { 0, 4000, 0, 3000 }, kFps);
    w.soundStreamHead(codec, 3, true, false, kBlock);
    std::vector<int16_t> tone(kBlock);
    for (int i = 0; i < kBlock; ++i)
        tone[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / 44100.0));
    swfwriter::Bytes block;
    if (codec == 3) {
        for (int16_t v : tone) {
            block.push_back(static_cast<uint8_t>(v & 0xFF));
            block.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        }
    } else {
        // One packet header and 4-bit codes of silence-sized steps: a valid ADPCM block.
        swfwriter::BitWriter b;
        b.ub(2, 2);
        for (int i = 0; i < kBlock; ++i) {
            if (i % 4096 == 0) {
                b.sb(0, 16);
                b.ub(0, 6);
            } else {
                b.ub(i % 2 ? 0x1 : 0x9, 4);
            }
        }
        block = b.data();
    }
    for (int f = 0; f < kFrames; ++f) {
        w.soundStreamBlock(block);
        w.showFrame();
    }
    w.end();
    return w.finish();
}

void BM_StreamDrift(benchmark::State& state)
{
    const auto movie = streamMovie(static_cast<uint8_t>(state.range(0)));
    double endDrift = 0, worstDrift = 0;
    for (auto _ : state) {
        CountingSink sink;
        player::Player pl;
        pl.setAudioSink(&sink);
        pl.loadBytes(movie.data(), movie.size());
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> step(0.005, 0.120);
        double t = 0;
        int entered = 1, last = pl.currentFrame();
        worstDrift = 0;
        while (t < kSeconds) {
            double dt = std::min(step(rng), kSeconds - t);
            t += dt;
            pl.advance(dt);
            int now = pl.currentFrame();
            entered += (now - last + kFrames) % kFrames;
            last = now;
            // Frames shown against the frame the sound is in.
            double soundFrame = static_cast<double>(sink.frames) / kBlock;
            worstDrift = std::max(worstDrift, std::abs(entered - std::ceil(soundFrame)));
        }
        double soundFrames = static_cast<double>(sink.frames) / kBlock;
        endDrift = entered - soundFrames;
        benchmark::DoNotOptimize(sink.frames);
    }
    state.counters["end_drift_frames"] = endDrift;
    state.counters["worst_drift_frames"] = worstDrift;
}
BENCHMARK(BM_StreamDrift)->Arg(3)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
