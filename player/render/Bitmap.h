#pragma once
// A decoded bitmap: premultiplied RGBA bytes, decoded once per movie and then
// shared read-only by every fill that uses it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace player {

class Bitmap {
public:
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // premultiplied R, G, B, A; rows tightly packed
    bool opaque = true;           // no pixel has alpha < 255

    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    bool valid() const { return width > 0 && height > 0 && pixels.size() == static_cast<size_t>(width) * height * 4; }

    /// The picture halved `level` times (box filter), made on first use; level 0 is itself.
    const Bitmap& reduced(int level) const;

private:
    mutable std::vector<std::unique_ptr<Bitmap>> mips_;
};

}  // namespace player
