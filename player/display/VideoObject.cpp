#include "player/display/VideoObject.h"

#include "player/display/Movie.h"
#include "player/media/NetStreamPlayback.h"

namespace player {

VideoObject::VideoObject(Movie& movie, std::shared_ptr<const VideoCharacter> def)
    : DisplayObject(Type::Video, movie), def_(std::move(def))
{
}

void VideoObject::setRatio(uint16_t r)
{
    DisplayObject::setRatio(r);
    if (wanted_ != r)
        movie_.invalidate();
    wanted_ = r;
}

bool VideoObject::hitTest(double x, double y) const
{
    const Rect& b = def_->bounds;
    return x >= b.xmin && x < b.xmax && y >= b.ymin && y < b.ymax;
}

void VideoObject::attachStream(std::shared_ptr<NetStreamPlayback> stream)
{
    stream_ = std::move(stream);
    shape_.reset();
    movie_.invalidate();
}

std::shared_ptr<const Bitmap> VideoObject::currentPicture()
{
    if (stream_)
        return stream_->picture();
    if (broken_)
        return nullptr;
    if (wanted_ < decoded_ || !decoder_) {
        // Going back: start again from the first frame (a key frame).
        decoder_ = VideoDecoder::create(def_->codec);
        decoded_ = -1;
        if (!decoder_) {
            broken_ = true;
            return nullptr;
        }
        decoder_->setDeblocking(def_->deblocking);
    }
    auto it = def_->frames.upper_bound(static_cast<uint16_t>(std::max(decoded_, -1)));
    if (decoded_ < 0)
        it = def_->frames.begin();
    for (; it != def_->frames.end() && it->first <= wanted_; ++it) {
        decoder_->decode(it->second.data(), it->second.size());
        decoded_ = it->first;
    }
    return decoder_->picture();
}

std::shared_ptr<Shape> VideoObject::frameShape(const Bitmap& bm)
{
    if (shape_ && shapeW_ == bm.width && shapeH_ == bm.height)
        return shape_;
    // A rectangle over the stream's area filled with the picture, one picture
    // pixel per stage pixel of the stream's declared size.
    const double w = def_->bounds.xmax, h = def_->bounds.ymax;
    Matrix fill = Matrix::scale(bm.width > 0 ? w / bm.width : 20, bm.height > 0 ? h / bm.height : 20);
    if (!stream_ && def_->width > 0 && def_->height > 0 && bm.width >= def_->width && bm.height >= def_->height) {
        // Coded pictures padded to whole macroblocks show only the declared size.
        fill = Matrix::scale(20, 20);
    }
    shape_ = Shape::bitmapRectangle(w, h, fill, def_->smoothing);
    shape_->bounds = def_->bounds;
    shapeW_ = bm.width;
    shapeH_ = bm.height;
    return shape_;
}

void VideoObject::render(RenderContext& rc, const Matrix& m, const ColorTransform& cx)
{
    auto pic = currentPicture();
    if (!pic || !pic->valid() || def_->bounds.empty())
        return;
    auto shape = frameShape(*pic);
    DrawItem d;
    d.shape = shape.get();
    d.keep = shape;
    d.bitmap = pic;
    d.matrix = m;
    d.cx = cx;
    d.stageScale = rc.stageScale;
    rc.list->items.push_back(std::move(d));
}

}  // namespace player
