#pragma once
// A placed DefineVideoStream: shows the frame its placement ratio names,
// decoding the stream's frames in order up to it when it is drawn.

#include "player/display/DisplayObject.h"
#include "player/display/VideoCharacter.h"
#include "player/media/VideoDecoder.h"

#include <memory>

namespace player {

class NetStreamPlayback;

class VideoObject : public DisplayObject {
public:
    VideoObject(Movie& movie, std::shared_ptr<const VideoCharacter> def);

    void render(RenderContext& rc, const Matrix& m, const ColorTransform& cx) override;
    Rect localBounds() const override { return def_->bounds; }
    bool hitTest(double x, double y) const override;
    void setRatio(uint16_t r) override;

    /// The picture for the frame now due (decoding up to it); nullptr before any.
    std::shared_ptr<const Bitmap> currentPicture();
    int decodedFrame() const { return decoded_; }
    /// Shows a script's stream instead of the embedded frames (nullptr: the frames again).
    void attachStream(std::shared_ptr<NetStreamPlayback> stream);

private:
    std::shared_ptr<Shape> frameShape(const Bitmap& bm);
    std::shared_ptr<const VideoCharacter> def_;
    std::shared_ptr<NetStreamPlayback> stream_;
    std::unique_ptr<VideoDecoder> decoder_;
    int decoded_ = -1;  // last frame number fed to the decoder
    int wanted_ = 0;
    bool broken_ = false;  // no decoder for the codec
    std::shared_ptr<Shape> shape_;
    int shapeW_ = 0, shapeH_ = 0;
};

}  // namespace player
