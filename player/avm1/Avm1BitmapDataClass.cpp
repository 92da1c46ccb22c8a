// flash.display.BitmapData: the script face of BitmapDataObject. The methods
// answer as the Flash Player does: a number status when the call is refused
// (-1 for a disposed bitmap or too few arguments, -2.. for the first bad
// argument), and the operation's result otherwise.
#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1Interpreter.h"
#include "player/avm1/BitmapDataObject.h"
#include "player/render/Drawing.h"
#include "player/render/FilterEffects.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {

constexpr double kRefused = -1;

BitmapDataObject* bitmapOf(const Avm1Value& v)
{
    Avm1Object* o = v.asObject();
    return o && o->kind() == Avm1Kind::BitmapData ? static_cast<BitmapDataObject*>(o) : nullptr;
}

/// The bitmap a method runs on, or nullptr when it is not one or was disposed.
BitmapDataObject* self(Avm1CallArgs& c)
{
    BitmapDataObject* b = bitmapOf(c.thisValue);
    return b && !b->disposed() ? b : nullptr;
}

int toInt(Avm1CallArgs& c, size_t i)
{
    return c.vm.toInt32(c.arg(i));
}

uint32_t toColor(Avm1CallArgs& c, size_t i)
{
    return static_cast<uint32_t>(c.vm.toInt32(c.arg(i)));
}

Avm1Object* geomClass(Avm1Interpreter& vm, const char* name)
{
    Avm1Object* flash = vm.global()->get(vm, "flash").asObject();
    Avm1Object* geom = flash ? flash->get(vm, "geom").asObject() : nullptr;
    return geom ? geom->get(vm, name).asObject() : nullptr;
}

/// Reads an object with x, y, width and height as whole pixels; false when any is
/// missing. The fields must be the object's own: prototypes are not searched.
bool readRect(Avm1CallArgs& c, const Avm1Value& v, BitmapArea& out)
{
    Avm1Object* o = v.asObject();
    if (!o)
        return false;
    for (const char* n : {"x", "y", "width", "height"})
        if (!o->hasOwn(c.vm, n))
            return false;
    out.x = c.vm.toInt32(o->get(c.vm, "x"));
    out.y = c.vm.toInt32(o->get(c.vm, "y"));
    out.w = c.vm.toInt32(o->get(c.vm, "width"));
    out.h = c.vm.toInt32(o->get(c.vm, "height"));
    return true;
}

/// Reads an object with x and y; false when either is missing.
bool readPoint(Avm1CallArgs& c, const Avm1Value& v, int& x, int& y)
{
    Avm1Object* o = v.asObject();
    if (!o || !o->hasOwn(c.vm, "x") || !o->hasOwn(c.vm, "y"))
        return false;
    x = c.vm.toInt32(o->get(c.vm, "x"));
    y = c.vm.toInt32(o->get(c.vm, "y"));
    return true;
}

/// A destination point: anything unreadable counts as the origin.
void readPointOrOrigin(Avm1CallArgs& c, const Avm1Value& v, int& x, int& y)
{
    if (!readPoint(c, v, x, y))
        x = y = 0;
}

Avm1Value newRectangle(Avm1CallArgs& c, const BitmapArea& r)
{
    std::vector<Avm1Value> args{Avm1Value(r.x), Avm1Value(r.y), Avm1Value(r.w), Avm1Value(r.h)};
    return c.vm.construct(Avm1Value(geomClass(c.vm, "Rectangle")), args);
}

Avm1Object* bitmapProto(Avm1Interpreter& vm)
{
    Avm1Object* flash = vm.global()->get(vm, "flash").asObject();
    Avm1Object* display = flash ? flash->get(vm, "display").asObject() : nullptr;
    Avm1Object* cls = display ? display->get(vm, "BitmapData").asObject() : nullptr;
    return cls ? cls->get(vm, "prototype").asObject() : nullptr;
}

/// A new bitmap object, or nullptr when the movie's bitmap memory is spent.
BitmapDataObject* makeBitmap(Avm1Interpreter& vm, Avm1Object* proto, int w, int h, bool transparent, uint32_t fill)
{
    auto* b = vm.make<BitmapDataObject>(proto, vm.bitmapBudget);
    if (!b->create(w, h, transparent, fill))
        return nullptr;
    return b;
}

// --- construction and properties

Avm1Value bitmapCtor(Avm1CallArgs& c)
{
    c.refused = true;
    if (c.size() < 2)
        return {};
    const double w = c.vm.toNumber(c.arg(0)), h = c.vm.toNumber(c.arg(1));
    if (!BitmapDataObject::sizeAllowed(w, h, c.vm.swfVersion()))
        return {};
    const bool transparent = c.size() > 2 ? c.vm.toBoolean(c.arg(2)) : true;
    const uint32_t fill = c.size() > 3 ? toColor(c, 3) : 0xffffffffu;
    Avm1Object* self = c.thisObject();
    Avm1Object* proto = self ? self->proto() : bitmapProto(c.vm);
    BitmapDataObject* b = makeBitmap(c.vm, proto, static_cast<int>(w), static_cast<int>(h), transparent, fill);
    if (!b)
        return {};
    if (self)
        for (auto& p : self->ownProperties())
            b->defineValue(p.name, p.value, p.flags);
    c.refused = false;
    return Avm1Value(b);
}

Avm1Value bitmapWidth(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    return Avm1Value(b ? b->width() : -1);
}

Avm1Value bitmapHeight(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    return Avm1Value(b ? b->height() : -1);
}

Avm1Value bitmapTransparent(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    return b ? Avm1Value(b->transparent()) : Avm1Value(kRefused);
}

Avm1Value bitmapRectangle(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b)
        return Avm1Value(kRefused);
    return newRectangle(c, {0, 0, b->width(), b->height()});
}

// --- single pixels

Avm1Value bitmapGetPixel(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b || c.size() < 2)
        return Avm1Value(kRefused);
    return Avm1Value(static_cast<int>(b->getPixel32(toInt(c, 0), toInt(c, 1)) & 0xffffff));
}

Avm1Value bitmapGetPixel32(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b || c.size() < 2)
        return Avm1Value(kRefused);
    return Avm1Value(static_cast<int>(static_cast<int32_t>(b->getPixel32(toInt(c, 0), toInt(c, 1)))));
}

Avm1Value bitmapSetPixel(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b || c.size() < 3)
        return Avm1Value(kRefused);
    b->setPixel(toInt(c, 0), toInt(c, 1), toColor(c, 2));
    return Avm1Value(0);
}

Avm1Value bitmapSetPixel32(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b || c.size() < 3)
        return Avm1Value(kRefused);
    b->setPixel32(toInt(c, 0), toInt(c, 1), toColor(c, 2));
    return Avm1Value(0);
}

// --- whole areas

Avm1Value bitmapFillRect(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    BitmapArea r;
    if (!b || c.size() < 2 || !readRect(c, c.arg(0), r))
        return Avm1Value(kRefused);
    b->fillRect(r, toColor(c, 1));
    return Avm1Value(0);
}

Avm1Value bitmapFloodFill(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b || c.size() < 3)
        return Avm1Value(kRefused);
    const int x = toInt(c, 0), y = toInt(c, 1);
    if (!b->contains(x, y))
        return Avm1Value(0);
    const uint32_t before = b->raw(x, y);
    b->floodFill(x, y, toColor(c, 2));
    return Avm1Value(b->raw(x, y) != before ? 1 : 0);
}

Avm1Value bitmapScroll(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b || c.size() < 2)
        return Avm1Value(kRefused);
    b->scroll(toInt(c, 0), toInt(c, 1));
    return Avm1Value(0);
}

Avm1Value bitmapDispose(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b)
        return Avm1Value(kRefused);
    b->dispose();
    return Avm1Value(0);
}

Avm1Value bitmapClone(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b)
        return Avm1Value(kRefused);
    BitmapDataObject* copy = makeBitmap(c.vm, b->proto(), b->width(), b->height(), b->transparent(), 0);
    if (!copy)
        return Avm1Value(kRefused);
    for (int y = 0; y < b->height(); ++y)
        for (int x = 0; x < b->width(); ++x)
            copy->setRaw(x, y, b->raw(x, y));
    return Avm1Value(copy);
}

Avm1Value bitmapColorTransform(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b || c.size() < 2)
        return Avm1Value(kRefused);
    BitmapArea r;
    if (!readRect(c, c.arg(0), r))
        return Avm1Value(-2);
    Avm1Object* ct = c.arg(1).asObject();
    if (!ct || !c.vm.instanceOf(c.arg(1), geomClass(c.vm, "ColorTransform")))
        return Avm1Value(-3);
    const char* mulNames[4] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier"};
    const char* addNames[4] = {"redOffset", "greenOffset", "blueOffset", "alphaOffset"};
    double mult[4], add[4];
    for (int i = 0; i < 4; ++i) {
        mult[i] = c.vm.toNumber(ct->get(c.vm, mulNames[i]));
        add[i] = c.vm.toNumber(ct->get(c.vm, addNames[i]));
    }
    b->colorTransform(r, mult, add);
    return Avm1Value(kRefused);
}

/// Checks the (source bitmap, source rectangle) pair most copying methods start with.
/// Returns 0 when good, otherwise the status to answer.
int readSource(Avm1CallArgs& c, BitmapDataObject*& src, BitmapArea& r)
{
    src = bitmapOf(c.arg(0));
    if (!src)
        return -2;
    if (src->disposed())
        return -3;
    if (!readRect(c, c.arg(1), r))
        return -4;
    return 0;
}

Avm1Value bitmapCopyPixels(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b || c.size() < 3)
        return Avm1Value(kRefused);
    BitmapDataObject* src;
    BitmapArea r;
    if (int status = readSource(c, src, r))
        return Avm1Value(status);
    int dx, dy;
    readPointOrOrigin(c, c.arg(2), dx, dy);
    BitmapDataObject* alpha = bitmapOf(c.arg(3));
    if (alpha && alpha->disposed())
        alpha = nullptr;
    int ax = 0, ay = 0;
    if (alpha)
        readPointOrOrigin(c, c.arg(4), ax, ay);
    b->copyPixels(*src, r, dx, dy, alpha, ax + (r.x - r.x), ay, c.vm.toBoolean(c.arg(5)));
    return Avm1Value(0);
}

Avm1Value bitmapCopyChannel(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b || c.size() < 5)
        return Avm1Value(kRefused);
    BitmapDataObject* src;
    BitmapArea r;
    if (int status = readSource(c, src, r))
        return Avm1Value(status);
    int dx, dy;
    readPointOrOrigin(c, c.arg(2), dx, dy);
    b->copyChannel(*src, r, dx, dy, toInt(c, 3), toInt(c, 4));
    return Avm1Value(kRefused);
}

Avm1Value bitmapMerge(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b || c.size() < 6)
        return Avm1Value(kRefused);
    BitmapDataObject* src;
    BitmapArea r;
    if (int status = readSource(c, src, r))
        return Avm1Value(status);
    int dx, dy;
    readPointOrOrigin(c, c.arg(2), dx, dy);
    const int mult[4] = {toInt(c, 3), toInt(c, 4), toInt(c, 5), c.size() > 6 ? toInt(c, 6) : 256};
    b->merge(*src, r, dx, dy, mult);
    return Avm1Value(kRefused);
}

Avm1Value bitmapPaletteMap(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b || c.size() < 3)
        return Avm1Value(kRefused);
    BitmapDataObject* src;
    BitmapArea r;
    if (int status = readSource(c, src, r))
        return Avm1Value(status);
    int dx, dy;
    readPointOrOrigin(c, c.arg(2), dx, dy);
    std::vector<uint32_t> tables[4];
    const uint32_t* use[4] = {nullptr, nullptr, nullptr, nullptr};
    for (size_t i = 0; i < 4; ++i) {
        Avm1Object* arr = c.arg(3 + i).asObject();
        if (!arr || arr->kind() != Avm1Kind::Array)
            continue;
        tables[i].resize(256);
        for (int k = 0; k < 256; ++k)
            tables[i][static_cast<size_t>(k)] =
                static_cast<uint32_t>(c.vm.toInt32(arr->get(c.vm, std::to_string(k))));
        use[i] = tables[i].data();
    }
    b->paletteMap(*src, r, dx, dy, use);
    return Avm1Value(kRefused);
}

int thresholdOp(const std::string& op)
{
    static const char* const kOps[] = {"<", "<=", ">", ">=", "==", "!="};
    for (int i = 0; i < 6; ++i)
        if (op == kOps[i])
            return i;
    return 0;  // anything else tests as less-than
}

Avm1Value bitmapThreshold(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b || c.size() < 5)
        return Avm1Value(kRefused);
    BitmapDataObject* src;
    BitmapArea r;
    if (int status = readSource(c, src, r))
        return Avm1Value(status);
    int dx, dy;
    readPointOrOrigin(c, c.arg(2), dx, dy);
    const int op = thresholdOp(c.vm.toString(c.arg(3)));
    const uint32_t color = c.size() > 5 ? toColor(c, 5) : 0;
    const uint32_t mask = c.size() > 6 ? toColor(c, 6) : 0xffffffffu;
    const bool copy = c.size() > 7 && c.vm.toBoolean(c.arg(7));
    return Avm1Value(b->threshold(*src, r, dx, dy, op, toColor(c, 4), color, mask, copy));
}

Avm1Value bitmapPixelDissolve(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b || c.size() < 5)
        return Avm1Value(kRefused);
    BitmapDataObject* src;
    BitmapArea r;
    if (int status = readSource(c, src, r))
        return Avm1Value(status);
    int dx, dy;
    readPointOrOrigin(c, c.arg(2), dx, dy);
    const uint32_t fill = c.size() > 5 ? toColor(c, 5) : 0;
    return Avm1Value(b->pixelDissolve(*src, r, dx, dy, toInt(c, 3), toInt(c, 4), fill));
}

Avm1Value bitmapNoise(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b || c.size() < 1)
        return Avm1Value(kRefused);
    const int low = c.size() > 1 ? toInt(c, 1) : 0;
    const int high = c.size() > 2 ? toInt(c, 2) : 255;
    const int channels = c.size() > 3 ? toInt(c, 3) : 7;
    const bool gray = c.size() > 4 && c.vm.toBoolean(c.arg(4));
    b->noise(toInt(c, 0), low, high, channels, gray);
    return Avm1Value(0);
}

Avm1Value bitmapPerlinNoise(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b || c.size() < 6)
        return Avm1Value(kRefused);
    const int channels = c.size() > 6 ? toInt(c, 6) : 7;
    const bool gray = c.size() > 7 && c.vm.toBoolean(c.arg(7));
    std::vector<std::pair<double, double>> offsets;
    if (Avm1Object* arr = c.arg(8).asObject()) {
        const int n = std::clamp(c.vm.toInt32(arr->get(c.vm, "length")), 0, 16);
        for (int i = 0; i < n; ++i) {
            Avm1Value p = arr->get(c.vm, std::to_string(i));
            offsets.emplace_back(c.vm.toNumber(c.vm.getMember(p, "x")), c.vm.toNumber(c.vm.getMember(p, "y")));
        }
    }
    b->perlinNoise(c.vm.toNumber(c.arg(0)), c.vm.toNumber(c.arg(1)), toInt(c, 2), toInt(c, 3),
                   c.vm.toBoolean(c.arg(4)), c.vm.toBoolean(c.arg(5)), channels, gray, offsets);
    return Avm1Value(0);
}

Avm1Value bitmapGetColorBoundsRect(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b || c.size() < 2)
        return Avm1Value(kRefused);
    const bool find = c.size() > 2 ? c.vm.toBoolean(c.arg(2)) : true;
    return newRectangle(c, b->colorBounds(toColor(c, 0), toColor(c, 1), find));
}

Avm1Value bitmapCompare(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b || c.size() < 1)
        return Avm1Value(kRefused);
    BitmapDataObject* other = bitmapOf(c.arg(0));
    if (!other || other->disposed())
        return Avm1Value(-2);
    if (other == b)
        return Avm1Value(0);
    if (other->width() != b->width())
        return Avm1Value(-3);
    if (other->height() != b->height())
        return Avm1Value(-4);
    bool same = true;
    for (int y = 0; y < b->height() && same; ++y)
        for (int x = 0; x < b->width() && same; ++x)
            same = b->getPixel32(x, y) == other->getPixel32(x, y);
    if (same)
        return Avm1Value(0);
    BitmapDataObject* diff = makeBitmap(c.vm, b->proto(), b->width(), b->height(), true, 0);
    if (!diff)
        return Avm1Value(kRefused);
    for (int y = 0; y < b->height(); ++y) {
        for (int x = 0; x < b->width(); ++x) {
            const uint32_t p = b->getPixel32(x, y), q = other->getPixel32(x, y);
            if (p == q)
                continue;
            uint32_t out;
            if ((p & 0xffffff) != (q & 0xffffff)) {
                auto d = [&](int sh) { return static_cast<uint32_t>(((p >> sh) & 0xff) - ((q >> sh) & 0xff)) & 0xff; };
                out = 0xff000000u | (d(16) << 16) | (d(8) << 8) | d(0);
            } else {
                const uint32_t da = (static_cast<uint32_t>(((p >> 24) & 0xff) - ((q >> 24) & 0xff)) & 0xff);
                out = (da << 24) | 0xffffff;
            }
            diff->setPixel32(x, y, out);
        }
    }
    return Avm1Value(diff);
}

/// Alpha test at one pixel of a bitmap. Point and bitmap tests never hit a fully
/// transparent pixel; the rectangle test takes the threshold as it is.
bool opaqueAt(const BitmapDataObject& b, int x, int y, int threshold, bool rectangle = false)
{
    if (!b.contains(x, y))
        return false;
    return static_cast<int>(b.raw(x, y) >> 24) >= (rectangle ? threshold : std::max(threshold, 1));
}

Avm1Value bitmapHitTest(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b || c.size() < 3)
        return Avm1Value(kRefused);
    int fx, fy;
    if (!readPoint(c, c.arg(0), fx, fy))
        return Avm1Value(-2);
    const int t1 = std::clamp(toInt(c, 1), 0, 255);
    if (BitmapDataObject* other = bitmapOf(c.arg(2))) {
        if (other->disposed())
            return Avm1Value(-3);
        int sx = 0, sy = 0;
        if (c.size() > 3 && !readPoint(c, c.arg(3), sx, sy))
            return Avm1Value(-4);
        const int t2 = std::clamp(c.size() > 4 ? toInt(c, 4) : 1, 0, 255);
        // Overlap of the two bitmaps placed at their points.
        const int dx = sx - fx, dy = sy - fy;
        for (int y = std::max(0, dy); y < std::min(b->height(), dy + other->height()); ++y)
            for (int x = std::max(0, dx); x < std::min(b->width(), dx + other->width()); ++x)
                if (opaqueAt(*b, x, y, t1) && opaqueAt(*other, x - dx, y - dy, t2))
                    return Avm1Value(true);
        return Avm1Value(false);
    }
    Avm1Object* o = c.arg(2).asObject();
    if (o && o->hasOwn(c.vm, "width") && o->hasOwn(c.vm, "height") && o->hasOwn(c.vm, "x") &&
        o->hasOwn(c.vm, "y")) {
        BitmapArea r;
        readRect(c, c.arg(2), r);
        const int x0 = r.x - fx, y0 = r.y - fy;
        for (int y = std::max(0, y0); y < std::min(b->height(), y0 + r.h); ++y)
            for (int x = std::max(0, x0); x < std::min(b->width(), x0 + r.w); ++x)
                if (opaqueAt(*b, x, y, t1, true))
                    return Avm1Value(true);
        return Avm1Value(false);
    }
    int px, py;
    if (!readPoint(c, c.arg(2), px, py))
        return Avm1Value(-3);
    return Avm1Value(opaqueAt(*b, px - fx, py - fy, t1));
}

// --- drawing through the stage's rasteriser

/// Matrix fields a, b, c, d, tx, ty of a flash.geom.Matrix-like object; false when not one.
bool readMatrix(Avm1CallArgs& c, const Avm1Value& v, double out[6])
{
    Avm1Object* o = v.asObject();
    if (!o)
        return false;
    const char* names[6] = {"a", "b", "c", "d", "tx", "ty"};
    for (int i = 0; i < 6; ++i)
        out[i] = c.vm.toNumber(o->get(c.vm, names[i]));
    return true;
}

int blendModeNumber(Avm1CallArgs& c, const Avm1Value& v)
{
    static const char* const kNames[] = {"normal", "normal", "layer", "multiply", "screen", "lighten", "darken",
                                         "difference", "add", "subtract", "invert", "alpha", "erase", "overlay",
                                         "hardlight"};
    if (v.isString()) {
        for (int i = 1; i <= 14; ++i)
            if (v.asString() == kNames[i])
                return i;
        return 1;
    }
    if (v.isNumber()) {
        const int n = c.vm.toInt32(v);
        return n >= 1 && n <= 14 ? n : 1;
    }
    return 1;
}

Avm1Value bitmapDraw(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b || c.size() < 1)
        return Avm1Value(kRefused);
    Avm1Object* source = c.arg(0).asObject();
    if (!source)
        return Avm1Value(-2);
    double m[6];
    const bool hasMatrix = readMatrix(c, c.arg(1), m);
    double cx[8];
    const bool hasCx = c.vm.instanceOf(c.arg(2), geomClass(c.vm, "ColorTransform"));
    if (hasCx) {
        Avm1Object* ct = c.arg(2).asObject();
        const char* names[8] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                                "redOffset",     "greenOffset",     "blueOffset",     "alphaOffset"};
        for (int i = 0; i < 8; ++i) {
            const double v = c.vm.toNumber(ct->get(c.vm, names[i]));
            cx[i] = std::isfinite(v) ? (i < 4 ? v * 256 : v) : 0;
        }
    }
    Avm1Rect clip;
    BitmapArea r;
    const bool hasClip = readRect(c, c.arg(4), r);
    if (hasClip)
        clip = {double(r.x), double(r.y), double(r.x) + r.w, double(r.y) + r.h};
    c.vm.host().drawInto(b, source, hasMatrix ? m : nullptr, hasCx ? cx : nullptr, blendModeNumber(c, c.arg(3)),
                         hasClip ? &clip : nullptr, c.vm.toBoolean(c.arg(5)));
    return Avm1Value(0);
}

Avm1Value bitmapLoadBitmap(Avm1CallArgs& c)
{
    auto pic = c.vm.host().exportedBitmap(c.vm.toString(c.arg(0)));
    if (!pic || !pic->valid())
        return {};
    BitmapDataObject* b = makeBitmap(c.vm, bitmapProto(c.vm), pic->width, pic->height, !pic->opaque, 0);
    if (!b)
        return {};
    b->assign(*pic);
    return Avm1Value(b);
}

// --- filters

bool isFilter(Avm1CallArgs& c, const Avm1Value& v, const char* cls)
{
    Avm1Object* flash = c.vm.global()->get(c.vm, "flash").asObject();
    Avm1Object* filters = flash ? flash->get(c.vm, "filters").asObject() : nullptr;
    Avm1Object* ctor = filters ? filters->get(c.vm, cls).asObject() : nullptr;
    return ctor && c.vm.instanceOf(v, ctor);
}

Rgba colorWithAlpha(Avm1CallArgs& c, Avm1Object* o, const char* color, const char* alpha)
{
    const uint32_t rgb = static_cast<uint32_t>(c.vm.toInt32(o->get(c.vm, color)));
    const double a = std::clamp(c.vm.toNumber(o->get(c.vm, alpha)), 0.0, 1.0);
    return Rgba{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb),
                static_cast<uint8_t>(std::isfinite(a) ? std::lround(a * 255) : 0)};
}

/// The settings of a flash.filters object; false when the value is not a filter drawn here.
bool readFilter(Avm1CallArgs& c, const Avm1Value& v, Filter& f)
{
    Avm1Object* o = v.asObject();
    if (!o)
        return false;
    auto num = [&](const char* n, double lo, double hi) {
        const double x = c.vm.toNumber(o->get(c.vm, n));
        return std::isfinite(x) ? std::clamp(x, lo, hi) : lo;
    };
    auto blurs = [&] {
        f.blurX = num("blurX", 0, kMaxBlur);
        f.blurY = num("blurY", 0, kMaxBlur);
        f.passes = static_cast<int>(num("quality", 0, kMaxBlurPasses));
    };
    if (isFilter(c, v, "ColorMatrixFilter")) {
        f.kind = Filter::ColorMatrix;
        Avm1Object* m = o->get(c.vm, "matrix").asObject();
        for (int i = 0; i < 20; ++i) {
            const double x = m ? c.vm.toNumber(m->get(c.vm, std::to_string(i))) : (i % 6 == 0 ? 1 : 0);
            f.colorMatrix[static_cast<size_t>(i)] = std::isfinite(x) ? static_cast<float>(x) : 0.f;
        }
        return true;
    }
    if (isFilter(c, v, "BlurFilter")) {
        f.kind = Filter::Blur;
        blurs();
        return true;
    }
    const bool glow = isFilter(c, v, "GlowFilter"), shadow = isFilter(c, v, "DropShadowFilter");
    if (glow || shadow) {
        f.kind = glow ? Filter::Glow : Filter::DropShadow;
        blurs();
        f.strength = num("strength", 0, 255);
        f.inner = c.vm.toBoolean(o->get(c.vm, "inner"));
        f.knockout = c.vm.toBoolean(o->get(c.vm, "knockout"));
        f.color = colorWithAlpha(c, o, "color", "alpha");
        if (shadow) {
            f.distance = num("distance", -1e4, 1e4);
            f.angle = num("angle", -1e6, 1e6) * 3.14159265358979323846 / 180;
            f.compositeSource = !c.vm.toBoolean(o->get(c.vm, "hideObject"));
        }
        return true;
    }
    if (isFilter(c, v, "ConvolutionFilter")) {
        f.kind = Filter::Convolution;
        f.matrixX = static_cast<int>(num("matrixX", 0, kMaxConvolutionSide));
        f.matrixY = static_cast<int>(num("matrixY", 0, kMaxConvolutionSide));
        Avm1Object* m = o->get(c.vm, "matrix").asObject();
        f.matrix.assign(static_cast<size_t>(f.matrixX * f.matrixY), 0.f);
        for (size_t i = 0; m && i < f.matrix.size(); ++i) {
            const double x = c.vm.toNumber(m->get(c.vm, std::to_string(i)));
            f.matrix[i] = std::isfinite(x) ? static_cast<float>(x) : 0.f;
        }
        f.divisor = static_cast<float>(num("divisor", -1e9, 1e9));
        f.bias = static_cast<float>(num("bias", -1e9, 1e9));
        f.preserveAlpha = c.vm.toBoolean(o->get(c.vm, "preserveAlpha"));
        f.clamp = c.vm.toBoolean(o->get(c.vm, "clamp"));
        f.defaultColor = colorWithAlpha(c, o, "color", "alpha");
        return true;
    }
    return false;
}

Avm1Value bitmapApplyFilter(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b || c.size() < 4)
        return Avm1Value(kRefused);
    BitmapDataObject* src;
    BitmapArea r;
    if (int status = readSource(c, src, r))
        return Avm1Value(status);
    int dx, dy;
    readPointOrOrigin(c, c.arg(2), dx, dy);
    Filter f;
    if (!readFilter(c, c.arg(3), f))
        return Avm1Value(-5);
    r = src->clip(r);
    if (r.w <= 0 || r.h <= 0)
        return Avm1Value(0);
    LayerImage img;
    if (!img.reset(0, 0, r.w, r.h))
        return Avm1Value(0);
    for (int y = 0; y < r.h; ++y) {
        for (int x = 0; x < r.w; ++x) {
            const uint32_t p = src->raw(r.x + x, r.y + y);
            uint8_t* d = &img.px[(static_cast<size_t>(y) * r.w + x) * 4];
            d[0] = static_cast<uint8_t>(p >> 16);
            d[1] = static_cast<uint8_t>(p >> 8);
            d[2] = static_cast<uint8_t>(p);
            d[3] = static_cast<uint8_t>(p >> 24);
        }
    }
    FilterEffects::apply(f, img, 1.0);
    for (int y = 0; y < r.h; ++y) {
        for (int x = 0; x < r.w; ++x) {
            if (!b->contains(dx + x, dy + y))
                continue;
            const uint8_t* d = &img.px[(static_cast<size_t>(y) * r.w + x) * 4];
            uint32_t pm = (uint32_t(d[3]) << 24) | (uint32_t(d[0]) << 16) | (uint32_t(d[1]) << 8) | d[2];
            if (!b->transparent())
                pm = BitmapDataObject::unpremultiply(pm) | 0xff000000u;
            b->setRaw(dx + x, dy + y, pm);
        }
    }
    return Avm1Value(0);
}

Avm1Value bitmapGenerateFilterRect(Avm1CallArgs& c)
{
    BitmapDataObject* b = self(c);
    if (!b || c.size() < 2)
        return Avm1Value(kRefused);
    BitmapArea r;
    if (!readRect(c, c.arg(0), r))
        return Avm1Value(-2);
    Filter f;
    if (!readFilter(c, c.arg(1), f))
        return newRectangle(c, r);
    const FilterPadding pad = FilterEffects::padding(f, 1.0);
    return newRectangle(c, {r.x - pad.left, r.y - pad.top, r.w + pad.left + pad.right, r.h + pad.top + pad.bottom});
}

struct Method {
    const char* name;
    Avm1NativeFn fn;
};

/// A method that may change pixels: the stage is redrawn afterwards, since the
/// bitmap may be attached or fill a drawing.
template <Avm1NativeFn F>
Avm1Value changing(Avm1CallArgs& c)
{
    Avm1Value r = F(c);
    c.vm.host().drawingChanged(nullptr);
    return r;
}

}  // namespace

Avm1Value avm1AttachBitmap(Avm1CallArgs& c)
{
    BitmapDataObject* b = bitmapOf(c.arg(0));
    Avm1Object* clip = c.thisObject();
    if (!b || b->disposed() || !clip || c.size() < 2)
        return {};
    c.vm.host().attachBitmap(clip, b, c.vm.toInt32(c.arg(1)), c.vm.toBoolean(c.arg(3)));
    return {};
}

Avm1Value avm1BeginBitmapFill(Avm1CallArgs& c)
{
    BitmapDataObject* b = bitmapOf(c.arg(0));
    Avm1Object* clip = c.thisObject();
    Drawing* d = clip ? c.vm.host().drawingOf(clip) : nullptr;
    if (!d)
        return {};
    if (!b || b->disposed()) {
        d->endFill();
        c.vm.host().drawingChanged(clip);
        return {};
    }
    // The matrix maps bitmap pixels to the clip's pixels; fills work in twips.
    double m[6] = {1, 0, 0, 1, 0, 0};
    if (readMatrix(c, c.arg(1), m))
        for (double& v : m)
            if (!std::isfinite(v))
                v = 0;
    FillStyle f;
    f.kind = FillStyle::Bitmap;
    f.matrix = Matrix{m[0] * 20, m[1] * 20, m[2] * 20, m[3] * 20, m[4] * 20, m[5] * 20};
    f.repeat = c.size() > 2 ? c.vm.toBoolean(c.arg(2)) : true;
    f.smoothed = c.size() > 3 && c.vm.toBoolean(c.arg(3));
    d->setFillBitmap(b->surface());
    d->beginFill(f);
    c.vm.host().drawingChanged(clip);
    return {};
}

void Avm1BuiltinsInstaller::installBitmapData(Avm1Interpreter& vm)
{
    Avm1Object* flash = vm.global()->get(vm, "flash").asObject();
    if (!flash)
        return;
    Avm1Object* display = vm.newObject();
    flash->defineValue("display", Avm1Value(display));
    Avm1Function* cls = vm.defineClass(display, "BitmapData", bitmapCtor, bitmapCtor, nullptr);
    Avm1Object* proto = cls->get(vm, "prototype").asObject();
    const Method methods[] = {
        {"getPixel", bitmapGetPixel}, {"getPixel32", bitmapGetPixel32}, {"setPixel", changing<bitmapSetPixel>},
        {"setPixel32", changing<bitmapSetPixel32>}, {"fillRect", changing<bitmapFillRect>},
        {"floodFill", changing<bitmapFloodFill>}, {"scroll", changing<bitmapScroll>},
        {"dispose", changing<bitmapDispose>}, {"clone", bitmapClone},
        {"colorTransform", changing<bitmapColorTransform>}, {"copyPixels", changing<bitmapCopyPixels>},
        {"copyChannel", changing<bitmapCopyChannel>}, {"merge", changing<bitmapMerge>},
        {"paletteMap", changing<bitmapPaletteMap>}, {"threshold", changing<bitmapThreshold>},
        {"pixelDissolve", changing<bitmapPixelDissolve>}, {"noise", changing<bitmapNoise>},
        {"perlinNoise", changing<bitmapPerlinNoise>}, {"getColorBoundsRect", bitmapGetColorBoundsRect},
        {"compare", bitmapCompare}, {"hitTest", bitmapHitTest}, {"draw", changing<bitmapDraw>},
        {"applyFilter", changing<bitmapApplyFilter>}, {"generateFilterRect", bitmapGenerateFilterRect},
    };
    for (const auto& m : methods)
        vm.defineMethod(proto, m.name, m.fn);
    vm.defineMethod(cls, "loadBitmap", bitmapLoadBitmap);
    cls->defineValue("RED_CHANNEL", Avm1Value(1));
    cls->defineValue("GREEN_CHANNEL", Avm1Value(2));
    cls->defineValue("BLUE_CHANNEL", Avm1Value(4));
    cls->defineValue("ALPHA_CHANNEL", Avm1Value(8));
    proto->defineAccessor("width", vm.newNative(bitmapWidth), nullptr, 0);
    proto->defineAccessor("height", vm.newNative(bitmapHeight), nullptr, 0);
    proto->defineAccessor("transparent", vm.newNative(bitmapTransparent), nullptr, 0);
    proto->defineAccessor("rectangle", vm.newNative(bitmapRectangle), nullptr, 0);
}

}  // namespace player
