// Any bytes as an FLV file a script plays: the tag index, AMF script data,
// video and sound tags, with the clock run on, a seek and a pause on the way;
// and as the ID3 tag of an MP3 file a script loads.
#include "player/swf/Id3Tag.h"
#include "player/media/NetStreamPlayback.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    player::Id3Tag::read(data, size);
    player::NetStreamPlayback p;
    size_t soundBytes = 0;
    p.audio = [&](const uint8_t*, size_t n, bool) { soundBytes += n; };
    p.playBytes(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<player::NetStreamPlayback::Event> events;
    for (int i = 0; i < 12; ++i) {
        p.advance(40, events);
        if (i == 4)
            p.seek(size ? data[0] / 50.0 : 0);
        if (i == 6)
            p.pause();
        if (i == 8)
            p.pause();
    }
    if (auto pic = p.picture(); pic && !pic->valid())
        std::abort();
    return 0;
}
