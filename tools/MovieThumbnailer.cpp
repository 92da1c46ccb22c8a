#include "tools/MovieThumbnailer.h"

#include "player/Player.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace tools {

namespace {

// Channel difference below which two colours count as the same: the edges of
// antialiased shapes and faint fades do not make a picture.
constexpr int kSameColour = 24;
// Frames looked through at most, whatever the frame rate says.
constexpr int kMaxFrames = 360;

uint32_t pixelAt(const Image& image, size_t i)
{
    const uint8_t* p = &image.rgba[i * 4];
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool sameColour(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (std::abs(d) > kSameColour)
            return false;
    }
    return true;
}

}  // namespace

double MovieThumbnailer::Coverage(const Image& image)
{
    const size_t count = size_t(image.width) * size_t(image.height);
    if (count == 0 || image.rgba.size() < count * 4)
        return 0;
    std::unordered_map<uint32_t, size_t> histogram;
    histogram.reserve(256);
    uint32_t common = pixelAt(image, 0);
    size_t commonCount = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t c = pixelAt(image, i);
        const size_t n = ++histogram[c];
        if (n > commonCount) {
            commonCount = n;
            common = c;
        }
    }
    size_t different = 0;
    for (const auto& [colour, n] : histogram)
        if (!sameColour(colour, common))
            different += n;
    return double(different) / double(count);
}

bool MovieThumbnailer::Make(const std::string& path, const Options& options, Result& out, std::string& why)
{
    out = Result {};
    const auto started = std::chrono::steady_clock::now();
    player::Player movie;
    movie.setScriptTimeLimit(options.scriptSeconds);
    movie.setScriptMemoryLimit(options.scriptBytes);
    movie.setQuality(player::Quality::High);
    if (!movie.load(path)) {
        why = "not a readable movie";
        return false;
    }
    const player::MovieFacts facts = movie.facts();
    const double stageWidth = facts.stageWidth, stageHeight = facts.stageHeight;
    if (!(stageWidth >= 1 && stageHeight >= 1 && std::isfinite(stageWidth) && std::isfinite(stageHeight))) {
        why = "the movie's stage has no size";
        return false;
    }

    // The longer side gets the whole size; the other keeps the stage's aspect.
    const int size = std::max(1, options.size);
    const double longer = std::max(stageWidth, stageHeight);
    const int width = std::clamp(int(std::lround(size * stageWidth / longer)), 1, size);
    const int height = std::clamp(int(std::lround(size * stageHeight / longer)), 1, size);

    const double rate = facts.frameRate > 0 ? facts.frameRate : 1.0;
    const int frames = std::clamp(int(std::ceil(options.movieSeconds * rate)), 1, kMaxFrames);
    const auto deadline = started + std::chrono::duration<double>(options.wallSeconds);

    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    double bestCoverage = -1;
    bool drawnOnce = false;
    for (int frame = 0; frame < frames; ++frame) {
        if (frame > 0) {
            if (std::chrono::steady_clock::now() >= deadline)
                break;
            movie.stepFrame();
        }
        ++out.framesLooked;
        // An unchanged stage looks as the frame before did.
        if (drawnOnce && !movie.needsRender())
            continue;
        movie.render(pixels.data(), width, height, width * 4);
        drawnOnce = true;
        Image image = fromPremultiplied(pixels.data(), width, height, width * 4);
        const double coverage = Coverage(image);
        if (coverage > bestCoverage) {
            bestCoverage = coverage;
            out.image = std::move(image);
            out.frame = frame;
        }
        if (coverage >= kContentCoverage)
            break;
    }
    return true;
}

}  // namespace tools
