#include "player/render/Bitmap.h"

#include <algorithm>

namespace player {

const Bitmap& Bitmap::reduced(int level) const
{
    const Bitmap* cur = this;
    for (int l = 1; l <= level; ++l) {
        if (static_cast<int>(mips_.size()) < l) {
            if (cur->width <= 1 && cur->height <= 1)
                return *cur;
            auto next = std::make_unique<Bitmap>();
            next->width = std::max(1, cur->width / 2);
            next->height = std::max(1, cur->height / 2);
            next->opaque = cur->opaque;
            next->pixels.resize(static_cast<size_t>(next->width) * next->height * 4);
            for (int y = 0; y < next->height; ++y) {
                int y0 = std::min(cur->height - 1, y * 2), y1 = std::min(cur->height - 1, y * 2 + 1);
                for (int x = 0; x < next->width; ++x) {
                    int x0 = std::min(cur->width - 1, x * 2), x1 = std::min(cur->width - 1, x * 2 + 1);
                    const uint8_t *a = cur->at(x0, y0), *b = cur->at(x1, y0), *c = cur->at(x0, y1), *d = cur->at(x1, y1);
                    uint8_t* o = &next->pixels[(static_cast<size_t>(y) * next->width + x) * 4];
                    for (int k = 0; k < 4; ++k)
                        o[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
                }
            }
            mips_.push_back(std::move(next));
        }
        cur = mips_[l - 1].get();
    }
    return *cur;
}

}  // namespace player
