#pragma once
// The video codec numbers of DefineVideoStream and FLV video tags.

#include <cstdint>

namespace player {

/// Video codecs by their SWF number.
namespace videocodec {
enum : uint8_t {
    SorensonH263 = 2,
    ScreenVideo = 3,
    Vp6 = 4,
    Vp6Alpha = 5,
    ScreenVideo2 = 6,
};
}

}  // namespace player
