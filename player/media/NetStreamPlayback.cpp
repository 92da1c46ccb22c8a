#include "player/media/NetStreamPlayback.h"

#include <algorithm>
#include <cmath>

namespace player {

void NetStreamPlayback::status(const std::string& code, const std::string& level)
{
    Event e;
    e.kind = Event::Kind::Status;
    e.code = code;
    e.level = level;
    pending_.push_back(std::move(e));
}

void NetStreamPlayback::play(const std::string& path)
{
    close();
    opened_ = !path.empty() && file_.open(path);
    start();
}

void NetStreamPlayback::playBytes(std::string bytes)
{
    close();
    opened_ = file_.openBytes(std::move(bytes));
    start();
}

void NetStreamPlayback::start()
{
    if (!opened_) {
        status("NetStream.Play.StreamNotFound", "error");
        return;
    }
    state_ = State::Playing;
    paused_ = false;
    // A local file is buffered as soon as it starts.
    status("NetStream.Play.Start");
    status("NetStream.Buffer.Full");
}

void NetStreamPlayback::close()
{
    state_ = State::Idle;
    opened_ = false;
    paused_ = false;
    timeMs_ = 0;
    next_ = 0;
    decoder_.reset();
    decoderCodec_ = -1;
    picture_.reset();
    ++serial_;
    pending_.clear();
}

void NetStreamPlayback::pause(int state)
{
    if (!opened_)
        return;
    paused_ = state < 0 ? !paused_ : state != 0;
}

void NetStreamPlayback::seek(double seconds)
{
    if (!opened_)
        return;
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    const double wanted = std::min(seconds * 1000.0, static_cast<double>(file_.lastTimeMs()));
    // Progressive files can only be entered at a key frame.
    long key = file_.keyFrameAtOrBefore(static_cast<uint32_t>(wanted));
    const auto& tags = file_.tags();
    size_t from = 0;
    if (key >= 0) {
        from = static_cast<size_t>(key);
        // Sound stamped with the key frame's time plays from there too (script data
        // such as onMetaData is not sent again).
        while (from > 0 && tags[from - 1].kind == FlvFile::TagKind::Audio &&
               tags[from - 1].timeMs == tags[static_cast<size_t>(key)].timeMs)
            --from;
        timeMs_ = tags[static_cast<size_t>(key)].timeMs;
    } else {
        while (from < tags.size() && tags[from].timeMs < wanted)
            ++from;
        timeMs_ = wanted;
    }
    next_ = from;
    decoder_.reset();
    decoderCodec_ = -1;
    restartAudio_ = true;
    if (state_ == State::Ended)
        state_ = State::Playing;
    status("NetStream.Seek.Notify");
}

void NetStreamPlayback::decodeVideo(size_t i)
{
    if (!file_.readBody(i, body_) || body_.empty())
        return;
    const int codec = body_[0] & 0x0f;
    if ((body_[0] >> 4) == 5)
        return;  // a command frame carries no picture
    if (!decoder_ || codec != decoderCodec_) {
        decoder_ = VideoDecoder::create(static_cast<uint8_t>(codec));
        decoderCodec_ = codec;
    }
    if (!decoder_)
        return;
    size_t skip = 1;
    // VP6 in FLV keeps a byte of picture-size adjustment before the frame.
    if (codec == 4 || codec == 5)
        skip = 2;
    if (body_.size() <= skip)
        return;
    if (decoder_->decode(body_.data() + skip, body_.size() - skip)) {
        picture_ = decoder_->picture();
        ++serial_;
    }
}

void NetStreamPlayback::runTo(double ms, std::vector<Event>& out)
{
    const auto& tags = file_.tags();
    // Only the last picture due is shown, but every frame since the key frame before
    // it must pass through the decoder.
    while (next_ < tags.size() && tags[next_].timeMs <= ms) {
        const size_t i = next_++;
        switch (tags[i].kind) {
        case FlvFile::TagKind::Video:
            decodeVideo(i);
            break;
        case FlvFile::TagKind::Audio:
            if (audio && file_.readBody(i, body_)) {
                audio(body_.data(), body_.size(), restartAudio_);
                restartAudio_ = false;
            }
            break;
        case FlvFile::TagKind::Script: {
            if (!file_.readBody(i, body_))
                break;
            Amf0Reader r(body_.data(), body_.size());
            Amf0Reader::Value name;
            if (!r.read(name) || name.kind != Amf0Reader::Value::Kind::String || name.text.empty())
                break;
            Event e;
            e.kind = Event::Kind::Call;
            e.code = name.text;
            Amf0Reader::Value arg;
            while (e.args.size() < 16 && r.read(arg))
                e.args.push_back(std::move(arg));
            out.push_back(std::move(e));
            break;
        }
        }
    }
}

void NetStreamPlayback::advance(double ms, std::vector<Event>& out)
{
    for (auto& e : pending_)
        out.push_back(std::move(e));
    pending_.clear();
    if (state_ != State::Playing || !opened_)
        return;
    if (!paused_ && std::isfinite(ms) && ms > 0)
        timeMs_ += ms;
    runTo(timeMs_, out);
    if (next_ >= file_.tags().size() && timeMs_ >= file_.lastTimeMs()) {
        state_ = State::Ended;
        timeMs_ = file_.lastTimeMs();
        status("NetStream.Buffer.Flush");
        status("NetStream.Play.Stop");
        status("NetStream.Buffer.Empty");
        for (auto& e : pending_)
            out.push_back(std::move(e));
        pending_.clear();
    }
}

}  // namespace player
