#pragma once
// Decodes the frames of one video stream into premultiplied RGBA pictures:
// Sorenson H.263 with the engine's own decoder, screen video 1 and 2, VP6 and
// VP6 with alpha through FFmpeg's libavcodec. Frames must come in order from a
// key frame on.

#include "player/render/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct AVCodecContext;
struct AVPacket;
struct AVFrame;

namespace player {

class SorensonDecoder;

/// Largest picture decoded (pixels).
constexpr size_t kMaxVideoPixels = 4096u * 2304u;

class VideoDecoder {
public:
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    /// nullptr when there is no decoder for the SWF codec number.
    static std::unique_ptr<VideoDecoder> create(uint8_t codec);
    /// Decodes one VideoFrame's data; true when a new picture came out.
    bool decode(const uint8_t* data, size_t size);
    /// The last picture (empty before the first).
    const std::shared_ptr<Bitmap>& picture() const { return picture_; }

    /// The stream's deblocking setting: 0 as each Sorenson frame asks, 1 off,
    /// 2 and above on.
    void setDeblocking(uint8_t mode) { deblockMode_ = mode; }

    /// The H.263 deblocking filter (ITU-T H.263 Annex J) over the 8×8 block
    /// edges inside one plane, for the picture quantiser `quant` (1-31):
    /// horizontal edges first, then vertical ones. The Flash Player smooths
    /// Sorenson pictures with it after decoding, when the frame's flag asks.
    static void deblockPlane(uint8_t* plane, int width, int height, ptrdiff_t stride, int quant);

    /// BT.601 video-range YCbCr to RGB, as Flash shows video.
    static void yuvToRgb(int y, int u, int v, uint8_t& r, uint8_t& g, uint8_t& b);

private:
    VideoDecoder() = default;
    bool convert();
    bool convertYuv(int w, int h, const uint8_t* planeY, const uint8_t* planeU, const uint8_t* planeV,
        ptrdiff_t strideY, ptrdiff_t strideU, ptrdiff_t strideV, const uint8_t* planeA, ptrdiff_t strideA);
    std::unique_ptr<SorensonDecoder> spark_;
    AVCodecContext* ctx_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    std::shared_ptr<Bitmap> picture_;
    uint8_t deblockMode_ = 0;
    int deblockQuant_ = 0;  // quantiser of the frame being decoded; 0: no smoothing
    std::vector<uint8_t> planes_;  // smoothed copies of the luma and chroma planes
};

}  // namespace player
