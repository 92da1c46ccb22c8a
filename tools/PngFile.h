#pragma once
// Reading and writing straight-alpha RGBA PNG files for the tools.

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // straight alpha, rows tightly packed
};

/// Writes straight RGBA pixels; false on failure.
bool writePng(const std::string& path, const Image& img);
/// Reads any PNG as straight RGBA; false on failure.
bool readPng(const std::string& path, Image& img);
/// Converts premultiplied RGBA rows into a straight-alpha image.
Image fromPremultiplied(const uint8_t* pixels, int width, int height, int stride);

}  // namespace tools
