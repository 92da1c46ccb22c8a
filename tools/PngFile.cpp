/*
 * Moves 8-bit RGBA pixels between memory and PNG files through libpng's simplified interface, and
 * turns premultiplied rows into the straight alpha that the reading and writing functions use.
 */
#include "tools/PngFile.h"

#include <algorithm>
#include <cstdio>
#include <png.h>

namespace tools {

bool writePng(const std::string& path, const Image& img)
{
    png_image pi {};
    pi.version = PNG_IMAGE_VERSION;
    pi.width = static_cast<png_uint_32>(img.width);
    pi.height = static_cast<png_uint_32>(img.height);
    pi.format = PNG_FORMAT_RGBA;
    // The stride is given in bytes, with rows packed and the top row first, so rgba must hold
    // width * height * 4 bytes.
    return png_image_write_to_file(&pi, path.c_str(), 0, img.rgba.data(), img.width * 4, nullptr) != 0;
}

bool readPng(const std::string& path, Image& img)
{
    png_image pi {};
    pi.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&pi, path.c_str()))
        return false;
    // The format is set between the two read calls: the first fills in the size, the second
    // converts to whatever is asked for here.
    pi.format = PNG_FORMAT_RGBA;
    img.width = static_cast<int>(pi.width);
    img.height = static_cast<int>(pi.height);
    img.rgba.assign(PNG_IMAGE_SIZE(pi), 0);
    // On failure here img already has its new size, so callers should not use it after false.
    if (!png_image_finish_read(&pi, nullptr, img.rgba.data(), 0, nullptr)) {
        png_image_free(&pi);
        return false;
    }
    return true;
}

Image fromPremultiplied(const uint8_t* pixels, int width, int height, int stride)
{
    Image img;
    img.width = width;
    img.height = height;
    img.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const uint8_t* s = pixels + static_cast<size_t>(y) * stride;
        uint8_t* d = img.rgba.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, s += 4, d += 4) {
            uint8_t a = s[3];
            // Clear pixels become black, which also avoids dividing by zero. Opaque ones need no
            // change.
            if (a == 255 || a == 0) {
                d[0] = a ? s[0] : 0;
                d[1] = a ? s[1] : 0;
                d[2] = a ? s[2] : 0;
            } else {
                // Divides by alpha with rounding: 64 at alpha 128 gives 128. The cap catches
                // colours greater than their alpha.
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<uint8_t>(std::min(255, (s[c] * 255 + a / 2) / a));
            }
            d[3] = a;
        }
    }
    return img;
}

}  // namespace tools
