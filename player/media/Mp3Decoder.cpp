#include "player/media/Mp3Decoder.h"

#include <mpg123.h>

#include <mutex>

namespace player {

namespace {
void initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}
}  // namespace

Mp3Decoder::Mp3Decoder(const SoundFormat& f)
{
    channels_ = f.channels();
    rate_ = f.rate;
}

Mp3Decoder::~Mp3Decoder()
{
    if (handle_)
        mpg123_delete(handle_);
}

std::unique_ptr<Mp3Decoder> Mp3Decoder::create(const SoundFormat& f)
{
    std::unique_ptr<Mp3Decoder> d(new Mp3Decoder(f));
    if (!d->open())
        return nullptr;
    return d;
}

bool Mp3Decoder::open()
{
    initLibrary();
    int err = MPG123_OK;
    handle_ = mpg123_new(nullptr, &err);
    if (!handle_)
        return false;
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // The SWF record's seek samples say how much encoder delay to drop; the
    // library must not drop it a second time from an encoder's gapless tag.
    mpg123_param(handle_, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    // Every rate and channel count, always as signed 16-bit samples.
    mpg123_format_none(handle_);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(handle_) != MPG123_OK) {
        mpg123_delete(handle_);
        handle_ = nullptr;
        return false;
    }
    formatKnown_ = false;
    return true;
}

void Mp3Decoder::reset()
{
    if (handle_)
        mpg123_delete(handle_);
    handle_ = nullptr;
    open();
}

void Mp3Decoder::decode(const uint8_t* data, size_t size, std::vector<int16_t>& out)
{
    if (!handle_)
        return;
    if (size > 0 && mpg123_feed(handle_, data, size) != MPG123_OK)
        return;
    unsigned char buf[16384];
    for (int guard = 0; guard < 100000; ++guard) {
        size_t done = 0;
        int rc = mpg123_read(handle_, buf, sizeof buf, &done);
        if (rc == MPG123_NEW_FORMAT) {
            long rate = 0;
            int ch = 0, enc = 0;
            if (mpg123_getformat(handle_, &rate, &ch, &enc) == MPG123_OK && rate > 0 && (ch == 1 || ch == 2)) {
                // The frames' own rate and channels win over what the SWF record says.
                rate_ = static_cast<double>(rate);
                channels_ = ch;
                formatKnown_ = true;
            }
        }
        if (done > 0) {
            const int16_t* s = reinterpret_cast<const int16_t*>(buf);
            size_t n = done / 2;
            n -= n % static_cast<size_t>(channels_);
            if (out.size() + n > kMaxSoundFrames * 2)
                return;
            out.insert(out.end(), s, s + n);
        }
        if (rc == MPG123_NEED_MORE || rc == MPG123_DONE)
            return;
        if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) {
            // A damaged frame: libmpg123 resynchronises on the next call unless it gave up.
            if (done == 0 && rc == MPG123_ERR)
                return;
        }
    }
}

}  // namespace player
