#pragma once
// Decodes the frames of one video stream through FFmpeg's libavcodec (Sorenson
// H.263, screen video 1 and 2, VP6 and VP6 with alpha) into premultiplied RGBA
// pictures. Frames must come in order from a key frame on.

#include "player/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct AVCodecContext;
struct AVPacket;
struct AVFrame;

namespace player {

/// Largest picture decoded (pixels).
constexpr size_t kMaxVideoPixels = 4096u * 4096u;

class VideoDecoder {
public:
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    /// nullptr when libavcodec has no decoder for the SWF codec number.
    static std::unique_ptr<VideoDecoder> create(uint8_t codec);
    /// Decodes one VideoFrame's data; true when a new picture came out.
    bool decode(const uint8_t* data, size_t size);
    /// The last picture (empty before the first).
    const std::shared_ptr<Bitmap>& picture() const { return picture_; }

    /// BT.601 video-range YCbCr to RGB, as Flash shows video.
    static void yuvToRgb(int y, int u, int v, uint8_t& r, uint8_t& g, uint8_t& b);

private:
    VideoDecoder() = default;
    bool convert();
    AVCodecContext* ctx_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    std::shared_ptr<Bitmap> picture_;
};

}  // namespace player
