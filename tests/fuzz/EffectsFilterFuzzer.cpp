// Any bytes as a FILTERLIST, run over a small picture at a scale taken from the
// input, then composited with every blend mode: nothing may crash, read out of
// bounds or run away with memory or time.

#include "player/render/BlendMode.h"
#include "player/render/Filter.h"
#include "player/swf/FilterReader.h"
#include "player/render/FilterEffects.h"
#include "player/render/LayerImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const int w = 1 + data[0] % 160, h = 1 + data[1] % 160;
    const double scale = 0.25 + (data[2] % 32) * 0.25;
    const player::BlendMode mode = player::blendModeFromByte(data[3]);
    data += 4;
    size -= 4;
    const std::vector<player::Filter> filters = player::parseFilterList(data, size);
    const player::FilterPadding pad = player::filterPadding(filters, scale);
    const long long pw = static_cast<long long>(w) + pad.left + pad.right;
    const long long ph = static_cast<long long>(h) + pad.top + pad.bottom;
    player::LayerImage img;
    if (!img.reset(0, 0, static_cast<int>(std::min<long long>(pw, 1024)), static_cast<int>(std::min<long long>(ph, 1024))))
        return 0;
    // An object made of the input's own bytes.
    for (size_t i = 0; i < img.px.size(); i += 4) {
        const uint8_t a = size ? data[(i / 4) % size] : 255;
        img.px[i + 3] = a;
        img.px[i] = static_cast<uint8_t>(a / 2);
        img.px[i + 1] = static_cast<uint8_t>(a / 3);
        img.px[i + 2] = a;
    }
    for (const player::Filter& f : filters)
        player::FilterEffects::apply(f, img, scale);
    player::LayerImage below;
    below.reset(0, 0, img.width, img.height);
    std::vector<uint8_t> coverage(static_cast<size_t>(img.width));
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x)
            coverage[x] = img.row(y)[x * 4 + 3];
        player::blendSpan(mode, below.row(y), img.row(y), img.width, coverage.data());
    }
    return 0;
}
