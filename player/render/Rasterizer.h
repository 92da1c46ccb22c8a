#pragma once
// Scanline rasteriser with 4 x 4 samples a pixel and several styles per pass
// ("compound"): each line adds a signed cover and area to the cells it crosses,
// for the style on each of its sides; a sweep per row turns them into coverage
// per style, and all styles of a pass are summed before the destination is
// written once, so fills that share an edge meet without a seam.

#include "player/render/Paint.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace player {

/// Where a pass draws: premultiplied RGBA pixels, or an 8-bit coverage mask.
struct RasterTarget {
    uint8_t* pixels = nullptr;
    int width = 0, height = 0;
    int stride = 0;       // bytes per row
    bool alphaOnly = false;  // one byte per pixel (mask building)
};

/// Integer pixel rectangle [x0, x1) × [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    static PixelRect intersect(const PixelRect& a, const PixelRect& b)
    {
        return { std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1) };
    }
};

class Rasterizer {
public:
    /// Starts a pass clipped to `clip`; without anti-aliasing winding is sampled at pixel centres.
    /// Only rows from `rowFrom` to `rowTo` (within the clip) are drawn, each exactly as
    /// drawing the whole clip would draw it.
    void begin(const PixelRect& clip, bool antialias, int rowFrom = INT_MIN, int rowTo = INT_MAX);
    /// Adds a line in device pixels; `left` / `right` are style indices of the pass (-1 none).
    void addLine(double x0, double y0, double x1, double y1, int left, int right);
    /// Sweeps the pass into the target and clears it. `mask` (optional, one byte per target
    /// pixel, `maskStride` apart) scales coverage.
    void fill(const RasterTarget& target, const std::vector<Paint>& paints, bool evenOdd, const uint8_t* mask = nullptr,
        int maskStride = 0);
    /// True when no line touched the clip since begin().
    bool emptyPass() const { return rowMin_ > rowMax_; }

private:
    struct Cell {
        int32_t x;
        int32_t style;
        float cover;
        float area;
    };
    void addCell(int y, int x, int style, float cover, float area);
    void addSide(double x0, double y0, double x1, double y1, int style, float sign);
    /// Without anti-aliasing: both sides of a line at once.
    void sampleCentres(double x0, double y0, double x1, double y1, int left, int right);
    void walkAA(double x0, double y0, double x1, double y1, int style, float sign);
    /// fill() without anti-aliasing: spans of whole pixels.
    void fillAliased(const RasterTarget& target, const std::vector<Paint>& paints, bool evenOdd, const uint8_t* mask,
        int maskStride);
    struct Span {
        int x0, x1;
        int style;
    };
    /// Sums the row's overlapping spans (`spans_`) per pixel before writing them.
    void sumSpans(const RasterTarget& target, const std::vector<Paint>& paints, int y, const uint8_t* mrow, uint8_t* drow);

    PixelRect clip_;
    int rowLo_ = 0, rowHi_ = 0;  // rows drawn
    bool aa_ = true;
    std::vector<std::vector<Cell>> rows_;
    int rowMin_ = 1, rowMax_ = 0;
    std::vector<float> acc_;    // 4 floats per pixel of one row
    std::vector<float> shade_;  // paint output for one span
    std::vector<uint64_t> keys_;
    std::vector<Span> spans_;  // one row's spans without anti-aliasing
};

}  // namespace player
