#include "player/avm1/BitmapDataObject.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {

constexpr uint32_t chan(uint32_t c, int shift) { return (c >> shift) & 0xff; }
constexpr uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// A small repeatable generator for noise: the same seed gives the same picture.
struct SeededRandom {
    uint32_t state;
    explicit SeededRandom(int32_t seed) : state(static_cast<uint32_t>(seed) ^ 0x5bd1e995u)
    {
        if (state == 0)
            state = 1;
    }
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int range(int low, int high) { return low + static_cast<int>(next() % static_cast<uint32_t>(high - low + 1)); }
};

// The "minimal standard" generator of Park and Miller (multiplier 16807 modulo
// 2^31 - 1), which the Flash Player's noise follows.
struct MinimalStandardRandom {
    uint32_t state;
    explicit MinimalStandardRandom(int32_t seed)
    {
        // Seeds of 0 and below count as 1 - seed.
        int64_t s = seed > 0 ? seed : 1 - static_cast<int64_t>(seed);
        s %= 2147483647;
        state = static_cast<uint32_t>(s == 0 ? 1 : s);
    }
    uint32_t next()
    {
        state = static_cast<uint32_t>((static_cast<uint64_t>(state) * 16807u) % 2147483647u);
        return state;
    }
};

}  // namespace

BitmapDataObject::~BitmapDataObject()
{
    // A stage object may still show the pixels: leave them to it, only stop counting them.
    budget_.used -= std::min(budget_.used, surf_->pixels.size() * 4);
}

bool BitmapDataObject::sizeAllowed(double w, double h, int swfVersion)
{
    if (!(w >= 1) || !(h >= 1))
        return false;
    if (swfVersion < 10)
        return w <= 2880 && h <= 2880;
    return w <= 8191 && h <= 8191 && w * h < 16777216.0;
}

bool BitmapDataObject::create(int w, int h, bool transparent, uint32_t argb)
{
    dispose();
    if (w <= 0 || h <= 0)
        return false;
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    if (bytes > budget_.limit - std::min(budget_.limit, budget_.used))
        return false;
    surf_->transparent = transparent;
    surf_->w = w;
    surf_->h = h;
    surf_->pixels.assign(static_cast<size_t>(w) * h, premultiply(storable(argb)));
    budget_.used += bytes;
    ++surf_->version;
    return true;
}

void BitmapDataObject::dispose()
{
    if (surf_->pixels.empty())
        return;
    budget_.used -= std::min(budget_.used, surf_->pixels.size() * 4);
    std::vector<uint32_t>().swap(surf_->pixels);
    surf_->w = surf_->h = 0;
    ++surf_->version;
}

BitmapArea BitmapDataObject::clip(BitmapArea r) const
{
    int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    long long x1 = std::min<long long>(static_cast<long long>(r.x) + std::max(r.w, 0), surf_->w);
    long long y1 = std::min<long long>(static_cast<long long>(r.y) + std::max(r.h, 0), surf_->h);
    if (x1 <= x0 || y1 <= y0)
        return {x0, y0, 0, 0};
    return {x0, y0, static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

uint32_t BitmapDataObject::premultiply(uint32_t argb)
{
    const uint32_t a = chan(argb, 24);
    if (a == 255)
        return argb;
    if (a == 0)
        return 0;
    auto m = [a](uint32_t c) { return (c * a + 127) / 255; };
    return pack(a, m(chan(argb, 16)), m(chan(argb, 8)), m(chan(argb, 0)));
}

uint32_t BitmapDataObject::unpremultiply(uint32_t pm)
{
    const uint32_t a = chan(pm, 24);
    if (a == 255)
        return pm;
    if (a == 0)
        return 0;
    // Nearest value, halves going down.
    auto d = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 510 + a - 1) / (2 * a)); };
    return pack(a, d(chan(pm, 16)), d(chan(pm, 8)), d(chan(pm, 0)));
}

uint32_t BitmapDataObject::storable(uint32_t argb) const
{
    return surf_->transparent ? argb : (argb | 0xff000000u);
}

uint32_t BitmapDataObject::getPixel32(int x, int y) const
{
    if (!contains(x, y))
        return 0;
    // Opaque bitmaps hand out their stored words as they are.
    return surf_->transparent ? unpremultiply(raw(x, y)) : raw(x, y);
}

void BitmapDataObject::setPixel32(int x, int y, uint32_t argb)
{
    if (contains(x, y))
        setRaw(x, y, premultiply(storable(argb)));
}

void BitmapDataObject::setPixel(int x, int y, uint32_t rgb)
{
    if (!contains(x, y))
        return;
    const uint32_t a = chan(raw(x, y), 24);
    setRaw(x, y, premultiply((a << 24) | (rgb & 0xffffff)));
}

void BitmapDataObject::fillRect(BitmapArea r, uint32_t argb)
{
    // A rectangle of negative size reaches back from its corner.
    if (r.w < 0) {
        r.x = static_cast<int>(std::clamp<long long>(static_cast<long long>(r.x) + r.w, INT32_MIN, INT32_MAX));
        r.w = r.w == INT32_MIN ? INT32_MAX : -r.w;
    }
    if (r.h < 0) {
        r.y = static_cast<int>(std::clamp<long long>(static_cast<long long>(r.y) + r.h, INT32_MIN, INT32_MAX));
        r.h = r.h == INT32_MIN ? INT32_MAX : -r.h;
    }
    r = clip(r);
    const uint32_t pm = premultiply(storable(argb));
    for (int y = r.y; y < r.y + r.h; ++y)
        std::fill_n(surf_->pixels.begin() + static_cast<ptrdiff_t>(y) * surf_->w + r.x, r.w, pm);
    ++surf_->version;
}

bool BitmapDataObject::floodFill(int x, int y, uint32_t argb)
{
    if (!contains(x, y))
        return false;
    const uint32_t target = raw(x, y);
    const uint32_t pm = premultiply(storable(argb));
    if (target == pm)
        return true;
    std::vector<std::pair<int, int>> todo{{x, y}};
    while (!todo.empty()) {
        auto [px, py] = todo.back();
        todo.pop_back();
        if (!contains(px, py) || raw(px, py) != target)
            continue;
        // Fill the whole run of this row, then look above and below it.
        int l = px, r = px;
        while (l > 0 && raw(l - 1, py) == target)
            --l;
        while (r + 1 < surf_->w && raw(r + 1, py) == target)
            ++r;
        for (int i = l; i <= r; ++i) {
            surf_->pixels[static_cast<size_t>(py) * surf_->w + i] = pm;
            if (py > 0 && raw(i, py - 1) == target)
                todo.emplace_back(i, py - 1);
            if (py + 1 < surf_->h && raw(i, py + 1) == target)
                todo.emplace_back(i, py + 1);
        }
    }
    ++surf_->version;
    return true;
}

void BitmapDataObject::scroll(int dx, int dy)
{
    if (disposed())
        return;
    if (std::abs(static_cast<long long>(dx)) >= surf_->w || std::abs(static_cast<long long>(dy)) >= surf_->h)
        return;
    std::vector<uint32_t> old = surf_->pixels;
    for (int y = 0; y < surf_->h; ++y) {
        const int sy = y - dy;
        if (sy < 0 || sy >= surf_->h)
            continue;
        for (int x = 0; x < surf_->w; ++x) {
            const int sx = x - dx;
            if (sx >= 0 && sx < surf_->w)
                surf_->pixels[static_cast<size_t>(y) * surf_->w + x] = old[static_cast<size_t>(sy) * surf_->w + sx];
        }
    }
    ++surf_->version;
}

namespace {

// Intersects a copy of `src` in `from` placed at (dx, dy) with both bitmaps;
// adjusts all of them so that a plain loop over the result stays in bounds.
bool clipCopy(const BitmapDataObject& from, const BitmapDataObject& to, BitmapArea& src, int& dx, int& dy)
{
    long long sx = src.x, sy = src.y, w = std::max(src.w, 0), h = std::max(src.h, 0);
    long long tx = dx, ty = dy;
    if (sx < 0) {
        tx -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        ty -= sy;
        h += sy;
        sy = 0;
    }
    if (tx < 0) {
        sx -= tx;
        w += tx;
        tx = 0;
    }
    if (ty < 0) {
        sy -= ty;
        h += ty;
        ty = 0;
    }
    w = std::min({w, from.width() - sx, to.width() - tx});
    h = std::min({h, from.height() - sy, to.height() - ty});
    if (w <= 0 || h <= 0)
        return false;
    src = {static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(w), static_cast<int>(h)};
    dx = static_cast<int>(tx);
    dy = static_cast<int>(ty);
    return true;
}

// Straight-colour "source over destination" in premultiplied form.
uint32_t over(uint32_t s, uint32_t d)
{
    const uint32_t sa = chan(s, 24);
    if (sa == 255)
        return s;
    if (sa == 0)
        return d;
    const uint32_t inv = 255 - sa;
    auto mix = [&](int sh) { return std::min<uint32_t>(255, chan(s, sh) + chan(d, sh) * inv / 255); };
    return pack(mix(24), mix(16), mix(8), mix(0));
}

}  // namespace

void BitmapDataObject::copyPixels(const BitmapDataObject& from, BitmapArea src, int dx, int dy,
                                  const BitmapDataObject* alpha, int ax, int ay, bool mergeAlpha)
{
    if (disposed() || from.disposed() || !clipCopy(from, *this, src, dx, dy))
        return;
    // An alpha bitmap without alpha changes nothing.
    if (alpha && (alpha->disposed() || !alpha->transparent()))
        alpha = nullptr;
    // Read everything first: the source may be this very bitmap.
    std::vector<uint32_t> block(static_cast<size_t>(src.w) * src.h);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x)
            block[static_cast<size_t>(y) * src.w + x] = from.raw(src.x + x, src.y + y);
    for (int y = 0; y < src.h; ++y) {
        for (int x = 0; x < src.w; ++x) {
            uint32_t s = block[static_cast<size_t>(y) * src.w + x];
            if (!from.transparent())
                s |= 0xff000000u;
            if (alpha) {
                // Only the area the alpha bitmap covers is copied.
                const long long px = static_cast<long long>(ax) + x, py = static_cast<long long>(ay) + y;
                if (px < 0 || py < 0 || px >= alpha->width() || py >= alpha->height())
                    continue;
                const uint32_t m = chan(alpha->raw(static_cast<int>(px), static_cast<int>(py)), 24);
                auto scale = [m](uint32_t c) { return (c * m) >> 8; };
                s = pack(scale(chan(s, 24)), scale(chan(s, 16)), scale(chan(s, 8)), scale(chan(s, 0)));
            }
            const uint32_t d = raw(dx + x, dy + y);
            // An opaque bitmap always composites the source over its pixels.
            uint32_t out = mergeAlpha || !surf_->transparent ? over(s, d) : s;
            if (!surf_->transparent)
                out |= 0xff000000u;
            surf_->pixels[static_cast<size_t>(dy + y) * surf_->w + dx + x] = out;
        }
    }
    ++surf_->version;
}

void BitmapDataObject::copyChannel(const BitmapDataObject& from, BitmapArea src, int dx, int dy, int srcChannel,
                                   int destChannel)
{
    auto shiftOf = [](int ch) {
        switch (ch) {
        case 1: return 16;
        case 2: return 8;
        case 4: return 0;
        case 8: return 24;
        default: return -1;
        }
    };
    const int ss = shiftOf(srcChannel), ds = shiftOf(destChannel);
    // An unknown destination channel changes nothing; an unknown source channel reads as 0.
    if (ds < 0 || disposed() || from.disposed() || !clipCopy(from, *this, src, dx, dy))
        return;
    if (ds == 24 && !surf_->transparent)
        return;
    std::vector<uint32_t> block(static_cast<size_t>(src.w) * src.h);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x)
            block[static_cast<size_t>(y) * src.w + x] = from.getPixel32(src.x + x, src.y + y);
    for (int y = 0; y < src.h; ++y) {
        for (int x = 0; x < src.w; ++x) {
            const uint32_t v = ss < 0 ? 0 : chan(block[static_cast<size_t>(y) * src.w + x], ss);
            uint32_t d = getPixel32(dx + x, dy + y);
            d = (d & ~(0xffu << ds)) | (v << ds);
            setRaw(dx + x, dy + y, premultiply(storable(d)));
        }
    }
}

void BitmapDataObject::merge(const BitmapDataObject& from, BitmapArea src, int dx, int dy, const int mult[4])
{
    if (disposed() || from.disposed() || !clipCopy(from, *this, src, dx, dy))
        return;
    std::vector<uint32_t> block(static_cast<size_t>(src.w) * src.h);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x)
            block[static_cast<size_t>(y) * src.w + x] = from.getPixel32(src.x + x, src.y + y);
    const int shifts[4] = {16, 8, 0, 24};
    for (int y = 0; y < src.h; ++y) {
        for (int x = 0; x < src.w; ++x) {
            const uint32_t s = block[static_cast<size_t>(y) * src.w + x];
            const uint32_t d = getPixel32(dx + x, dy + y);
            uint32_t out = 0;
            for (int i = 0; i < 4; ++i) {
                const int m = std::clamp(mult[i], 0, 256);
                const int sv = static_cast<int>(chan(s, shifts[i])), dv = static_cast<int>(chan(d, shifts[i]));
                const int v = (sv * m + dv * (256 - m)) / 256;
                out |= static_cast<uint32_t>(std::clamp(v, 0, 255)) << shifts[i];
            }
            setRaw(dx + x, dy + y, premultiply(storable(out)));
        }
    }
}

void BitmapDataObject::colorTransform(BitmapArea r, const double mult[4], const double add[4])
{
    // Multipliers in 8.8 fixed point and whole offsets; the sum saturates only at the end.
    int m[4], o[4];
    for (int i = 0; i < 4; ++i) {
        m[i] = std::isfinite(mult[i]) ? static_cast<int>(std::clamp(mult[i] * 256.0, -32768.0, 32767.0)) : 0;
        o[i] = std::isfinite(add[i]) ? static_cast<int>(std::clamp(add[i], -32768.0, 32767.0)) : 0;
    }
    // A transform that only raises alpha leaves the pixels alone in the Flash Player.
    if (m[0] == 256 && m[1] == 256 && m[2] == 256 && m[3] >= 256 && !o[0] && !o[1] && !o[2] && !o[3])
        return;
    r = clip(r);
    const int shifts[4] = {16, 8, 0, 24};
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            const uint32_t c = getPixel32(x, y);
            if (surf_->transparent && chan(c, 24) == 0)
                continue;  // fully transparent pixels stay so
            uint32_t out = 0;
            for (int i = 0; i < 4; ++i) {
                const int v = ((static_cast<int>(chan(c, shifts[i])) * m[i]) >> 8) + o[i];
                out |= static_cast<uint32_t>(std::clamp(v, 0, 255)) << shifts[i];
            }
            setRaw(x, y, premultiply(storable(out)));
        }
    }
}

BitmapArea BitmapDataObject::colorBounds(uint32_t mask, uint32_t color, bool findColor) const
{
    int x0 = surf_->w, y0 = surf_->h, x1 = -1, y1 = -1;
    for (int y = 0; y < surf_->h; ++y) {
        for (int x = 0; x < surf_->w; ++x) {
            // An opaque bitmap matches the whole colour (its alpha taken as full)
            // against the masked pixel.
            const bool same = surf_->transparent ? (raw(x, y) & mask) == (color & mask)
                                                 : ((raw(x, y) & mask) | 0xff000000u) == (color | 0xff000000u);
            if (same == findColor) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0)
        return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void BitmapDataObject::paletteMap(const BitmapDataObject& from, BitmapArea src, int dx, int dy,
                                  const uint32_t* const tables[4])
{
    if (disposed() || from.disposed() || !clipCopy(from, *this, src, dx, dy))
        return;
    std::vector<uint32_t> block(static_cast<size_t>(src.w) * src.h);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x)
            block[static_cast<size_t>(y) * src.w + x] = from.getPixel32(src.x + x, src.y + y);
    const int shifts[4] = {16, 8, 0, 24};
    for (int y = 0; y < src.h; ++y) {
        for (int x = 0; x < src.w; ++x) {
            const uint32_t s = block[static_cast<size_t>(y) * src.w + x];
            uint32_t out = 0;
            bool any = false;
            for (int i = 0; i < 4; ++i) {
                if (tables[i]) {
                    out += tables[i][chan(s, shifts[i])];
                    any = true;
                } else {
                    out += s & (0xffu << shifts[i]);
                }
            }
            if (any)
                setRaw(dx + x, dy + y, premultiply(storable(out)));
            else
                setRaw(dx + x, dy + y, premultiply(storable(s)));
        }
    }
}

int BitmapDataObject::threshold(const BitmapDataObject& from, BitmapArea src, int dx, int dy, int op,
                                uint32_t thresholdValue, uint32_t color, uint32_t mask, bool copySource)
{
    if (disposed() || from.disposed() || !clipCopy(from, *this, src, dx, dy))
        return 0;
    std::vector<uint32_t> block(static_cast<size_t>(src.w) * src.h);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x)
            block[static_cast<size_t>(y) * src.w + x] = from.raw(src.x + x, src.y + y);
    // The test reads the stored (premultiplied) words, as the Flash Player does.
    const uint32_t t = thresholdValue & mask;
    int hits = 0;
    for (int y = 0; y < src.h; ++y) {
        for (int x = 0; x < src.w; ++x) {
            const uint32_t s = block[static_cast<size_t>(y) * src.w + x];
            const uint32_t v = s & mask;
            bool pass = false;
            switch (op) {
            default: pass = v < t; break;
            case 1: pass = v <= t; break;
            case 2: pass = v > t; break;
            case 3: pass = v >= t; break;
            case 4: pass = v == t; break;
            case 5: pass = v != t; break;
            }
            if (pass) {
                setRaw(dx + x, dy + y, premultiply(color));
                ++hits;
            } else if (copySource) {
                setRaw(dx + x, dy + y, s);
            }
        }
    }
    return hits;
}

void BitmapDataObject::noise(int32_t seed, int low, int high, int channels, bool gray)
{
    if (disposed())
        return;
    low = std::clamp(low, 0, 255);
    high = std::clamp(high, 0, 255);
    // A range upside down gives its low end everywhere.
    const uint32_t span = high < low ? 1 : static_cast<uint32_t>(high - low + 1);
    MinimalStandardRandom rnd(seed);
    auto value = [&] { return static_cast<uint32_t>(low) + rnd.next() % span; };
    for (int y = 0; y < surf_->h; ++y) {
        for (int x = 0; x < surf_->w; ++x) {
            uint32_t a = 255, r = 0, g = 0, b = 0;
            if (gray) {
                r = g = b = value();
            } else {
                if (channels & 1)
                    r = value();
                if (channels & 2)
                    g = value();
                if (channels & 4)
                    b = value();
            }
            if ((channels & 8) && surf_->transparent)
                a = value();
            // Noise premultiplies with the player's quick (c * a + 128) / 256.
            auto pm = [a](uint32_t v) { return a == 255 ? v : (v * a + 128) >> 8; };
            surf_->pixels[static_cast<size_t>(y) * surf_->w + x] = pack(a, pm(r), pm(g), pm(b));
        }
    }
    ++surf_->version;
}

namespace {

// Ken Perlin's improved gradient noise over a seeded permutation table.
struct GradientNoise {
    int perm[512];
    explicit GradientNoise(int32_t seed)
    {
        SeededRandom rnd(seed);
        for (int i = 0; i < 256; ++i)
            perm[i] = i;
        for (int i = 255; i > 0; --i)
            std::swap(perm[i], perm[rnd.next() % static_cast<uint32_t>(i + 1)]);
        for (int i = 0; i < 256; ++i)
            perm[256 + i] = perm[i];
    }
    static double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
    static double grad(int h, double x, double y)
    {
        switch (h & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
        }
    }
    double at(double x, double y, int wrapX, int wrapY) const
    {
        if (!std::isfinite(x) || !std::isfinite(y))
            return 0;
        const double fx = std::floor(x), fy = std::floor(y);
        // Lattice cells repeat every 256; fmod keeps huge coordinates in range.
        const int xi = static_cast<int>(std::fmod(fx, 256.0)) & 255;
        const int yi = static_cast<int>(std::fmod(fy, 256.0)) & 255;
        const double xf = x - fx, yf = y - fy;
        auto wrap = [](int v, int n) { return n > 0 ? ((v % n) + n) % n & 255 : v & 255; };
        const int x0 = wrap(xi, wrapX), x1 = wrap(xi + 1, wrapX), y0 = wrap(yi, wrapY), y1 = wrap(yi + 1, wrapY);
        const double u = fade(xf), v = fade(yf);
        const double a = grad(perm[perm[x0] + y0], xf, yf), b = grad(perm[perm[x1] + y0], xf - 1, yf);
        const double c = grad(perm[perm[x0] + y1], xf, yf - 1), d = grad(perm[perm[x1] + y1], xf - 1, yf - 1);
        const double top = a + u * (b - a), bottom = c + u * (d - c);
        return top + v * (bottom - top);
    }
};

}  // namespace

void BitmapDataObject::perlinNoise(double baseX, double baseY, int octaves, int32_t seed, bool stitch, bool fractal,
                                   int channels, bool gray, const std::vector<std::pair<double, double>>& offsets)
{
    if (disposed())
        return;
    octaves = std::clamp(octaves, 0, 16);
    if (!std::isfinite(baseX))
        baseX = 0;
    if (!std::isfinite(baseY))
        baseY = 0;
    const int order[4] = {16, 8, 0, 24};
    const int bits[4] = {1, 2, 4, 8};
    std::vector<GradientNoise> noises;
    for (int i = 0; i < 4; ++i)
        noises.emplace_back(seed + i * 7919);
    for (int y = 0; y < surf_->h; ++y) {
        for (int x = 0; x < surf_->w; ++x) {
            double value[4] = {0, 0, 0, 0};
            for (int ch = 0; ch < 4; ++ch) {
                if (!(channels & bits[ch]) && !(gray && ch < 3))
                    continue;
                if (gray && ch > 0 && ch < 3)
                    continue;
                double sum = 0, amp = 1, freqX = baseX != 0 ? 1.0 / std::fabs(baseX) : 0;
                double freqY = baseY != 0 ? 1.0 / std::fabs(baseY) : 0, total = 0;
                for (int o = 0; o < octaves; ++o) {
                    const double ox = o < static_cast<int>(offsets.size()) ? offsets[o].first : 0;
                    const double oy = o < static_cast<int>(offsets.size()) ? offsets[o].second : 0;
                    const int wx = stitch && baseX != 0
                                       ? static_cast<int>(std::clamp(surf_->w * freqX, 1.0, 65536.0)) : 0;
                    const int wy = stitch && baseY != 0
                                       ? static_cast<int>(std::clamp(surf_->h * freqY, 1.0, 65536.0)) : 0;
                    double n = noises[ch].at((x + ox) * freqX, (y + oy) * freqY, wx, wy);
                    sum += (fractal ? n : std::fabs(n)) * amp;
                    total += amp;
                    amp *= 0.5;
                    freqX *= 2;
                    freqY *= 2;
                }
                double v = total > 0 ? sum / total : 0;
                value[ch] = fractal ? (v + 1) * 0.5 : v;
            }
            if (gray)
                value[1] = value[2] = value[0];
            uint32_t out = 0;
            for (int ch = 0; ch < 4; ++ch) {
                uint32_t v = static_cast<uint32_t>(std::clamp(value[ch] * 255.0, 0.0, 255.0));
                if (ch == 3 && !(channels & 8))
                    v = 255;
                out |= v << order[ch];
            }
            surf_->pixels[static_cast<size_t>(y) * surf_->w + x] = premultiply(storable(out));
        }
    }
    ++surf_->version;
}

int BitmapDataObject::pixelDissolve(const BitmapDataObject& from, BitmapArea src, int dx, int dy, int seed, int count,
                                    uint32_t fillColor)
{
    if (disposed() || from.disposed() || !clipCopy(from, *this, src, dx, dy))
        return seed;
    // Pixels are visited in the order of a maximal-length Galois shift register
    // over the area's indices (states above the area are skipped), so every
    // pixel comes once per period. A call writes the pixel of its seed and
    // `count` more, and returns the last state, from which the next call goes on.
    static constexpr uint32_t kTaps[25] = {0, 0, 0x3, 0x6, 0xC, 0x14, 0x30, 0x60, 0xB8, 0x110, 0x240, 0x500,
                                           0x829, 0x100D, 0x2015, 0x6000, 0xD008, 0x12000, 0x20400, 0x40023,
                                           0x90000, 0x140000, 0x300000, 0x420000, 0xE10000};
    const uint32_t area = static_cast<uint32_t>(src.w) * static_cast<uint32_t>(src.h);
    int bits = 2;
    while (bits < 24 && ((1u << bits) - 1) < area)
        ++bits;
    const uint32_t period = (1u << bits) - 1, taps = kTaps[bits];
    uint32_t state = seed >= 1 && static_cast<uint32_t>(seed) <= period
                         ? static_cast<uint32_t>(seed)
                         : static_cast<uint32_t>(((static_cast<int64_t>(seed) % period) + period) % period) + 1;
    auto next = [taps](uint32_t v) { return (v >> 1) ^ ((v & 1) ? taps : 0u); };
    const uint32_t writes = count < 0 || static_cast<uint32_t>(count) >= area ? area
                                                                               : static_cast<uint32_t>(count) + 1;
    const bool fill = &from == this;
    const uint32_t fillWord = premultiply(storable(fillColor));
    for (uint32_t done = 0; done < writes;) {
        while (state > area)
            state = next(state);
        const int x = static_cast<int>((state - 1) % static_cast<uint32_t>(src.w));
        const int y = static_cast<int>((state - 1) / static_cast<uint32_t>(src.w));
        setRaw(dx + x, dy + y, fill ? fillWord : premultiply(storable(from.getPixel32(src.x + x, src.y + y))));
        if (++done < writes)
            state = next(state);
    }
    return static_cast<int>(state);
}

void BitmapDataObject::assign(const Bitmap& from)
{
    if (disposed() || from.width != surf_->w || from.height != surf_->h || !from.valid())
        return;
    for (size_t i = 0; i < surf_->pixels.size(); ++i) {
        const uint8_t* p = &from.pixels[i * 4];
        uint32_t a = surf_->transparent ? p[3] : 255;
        uint32_t r = p[0], g = p[1], b = p[2];
        if (!surf_->transparent && p[3] != 255 && p[3] != 0) {
            r = r * 255 / p[3];
            g = g * 255 / p[3];
            b = b * 255 / p[3];
        }
        surf_->pixels[i] = pack(a, std::min(r, a), std::min(g, a), std::min(b, a));
    }
    ++surf_->version;
}

}  // namespace player
