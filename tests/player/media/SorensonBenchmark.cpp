// Decoding speed of Sorenson Spark video: the engine's decoder on a 640×480
// key frame and on a stream of inter frames, beside libavcodec's decoder.
#include "player/media/SorensonDecoder.h"
#include "tests/support/SorensonTestStreams.h"

#include <benchmark/benchmark.h>

namespace {

// The frames are encoded once, on the first call, and shared by the benchmarks. Each one calls
// this before its timed loop, so encoding never counts towards the measured time.
const std::vector<std::vector<uint8_t>>& stream()
{
    static const auto frames = [] {
        std::vector<Planes> pictures;
        for (int i = 0; i < 10; ++i)
            pictures.push_back(makePicture(640, 480, i * 3));
        return encode(pictures, 4);
    }();
    return frames;
}

void BM_SorensonKeyFrame(benchmark::State& state)
{
    const auto& frames = stream();
    player::SorensonDecoder d;
    for (auto _ : state)
        benchmark::DoNotOptimize(d.decode(frames[0].data(), frames[0].size()));
}
BENCHMARK(BM_SorensonKeyFrame)->Unit(benchmark::kMillisecond);

void BM_SorensonStream(benchmark::State& state)
{
    // One decoder lives through all iterations. Each pass starts again at the key frame, so the
    // inter frames after it predict from the same pictures every time.
    const auto& frames = stream();
    player::SorensonDecoder d;
    for (auto _ : state)
        for (const auto& f : frames)
            benchmark::DoNotOptimize(d.decode(f.data(), f.size()));
    // Items are frames, so the reported item rate reads as frames per second.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(frames.size()));
}
BENCHMARK(BM_SorensonStream)->Unit(benchmark::kMillisecond);

void BM_LibavcodecStream(benchmark::State& state)
{
    const auto& frames = stream();
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_FLV1);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    // A single thread keeps the figure to the cost of decoding itself, with no gain from frame or
    // slice threading.
    ctx->thread_count = 1;
    avcodec_open2(ctx, codec, nullptr);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* f = av_frame_alloc();
    for (auto _ : state)
        for (const auto& data : frames) {
            // This allocates the padding libavcodec requires after the data, which the vectors
            // don't promise. The allocation and copy are part of the measured time.
            av_new_packet(pkt, int(data.size()));
            std::copy(data.begin(), data.end(), pkt->data);
            avcodec_send_packet(ctx, pkt);
            av_packet_unref(pkt);
            while (avcodec_receive_frame(ctx, f) == 0)
                av_frame_unref(f);
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(frames.size()));
    av_frame_free(&f);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
}
BENCHMARK(BM_LibavcodecStream)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
