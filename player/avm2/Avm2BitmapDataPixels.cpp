// flash.display.BitmapData's methods over its pixels as numbers: noise (the
// player's Park-Miller generator), getPixels / setPixels /
// copyPixelsToByteArray (big-endian ARGB words), getVector / setVector,
// pixelDissolve,
// hitTest against a point, a rectangle or another bitmap, threshold,
// histogram, merge, paletteMap and compare.

#include "player/avm2/Avm2BitmapDataObject.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ByteArrayObject.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2DisplayObject.h"
#include "player/avm2/Avm2FlashClasses.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2VectorObject.h"
#include "player/display/BitmapDisplayObject.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace player {

namespace {

uint32_t chan(uint32_t v, int shift) { return (v >> shift) & 0xFF; }

/// The area of a Rectangle argument inside the bitmap.
BitmapArea areaIn(Avm2Vm& vm, Avm2BitmapDataObject* b, const Avm2Value& rect)
{
    return clipArea(bitmapAreaOf(vm, rect), b->surface->w, b->surface->h);
}

/// A point argument in whole pixels.
void pointArg(Avm2Vm& vm, const Avm2Value& v, const char16_t* name, int& x, int& y)
{
    if (v.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { name });
    double px = 0, py = 0;
    readPoint(vm, v, px, py);
    auto i = [](double d) { return std::isfinite(d) ? static_cast<int>(std::clamp(std::floor(d), -1e8, 1e8)) : 0; };
    x = i(px);
    y = i(py);
}

/// A BitmapData argument that may be read (TypeError #2007 for none, ArgumentError #2015 disposed).
Avm2BitmapDataObject* sourceArg(Avm2Vm& vm, const Avm2Value& v, const char16_t* name)
{
    if (v.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { name });
    Avm2BitmapDataObject* s = asBitmapData(v);
    if (!s)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(v), u"flash.display.BitmapData" });
    if (s->disposed())
        vm.throwError(Avm2ErrorKind::ArgumentError, 2015);
    return s;
}

[[noreturn]] void endOfFile(Avm2Vm& vm)
{
    Avm2Value cls = vm.getDefinition(u"flash.errors::EOFError");
    Avm2Value a[2] = { vm.str("Error #2030: End of file was encountered."), Avm2Value::fromInt(2030) };
    vm.throwValue(vm.construct(cls, a, 2));
}

// --- noise: the player's generator is Park and Miller's minimal standard one.

struct ParkMiller {
    int64_t state;
    explicit ParkMiller(int32_t seed) : state(seed <= 0 ? (seed == 0 ? 1 : -static_cast<int64_t>(seed)) : seed)
    {
        state %= 2147483647;
        if (state == 0)
            state = 1;
    }
    uint32_t next()
    {
        state = state * 16807 % 2147483647;
        return static_cast<uint32_t>(state);
    }
};

Avm2Value bdNoise(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    ParkMiller rng(vm.toInt32(argAt(args, argc, 0)));
    const uint32_t low = argc > 1 ? vm.toUint32(args[1]) & 0xFF : 0;
    const uint32_t high = argc > 2 ? vm.toUint32(args[2]) & 0xFF : 255;
    const uint32_t channels = argc > 3 ? vm.toUint32(args[3]) : 7;
    const bool gray = argc > 4 && vm.toBoolean(args[4]);
    const uint32_t span = high >= low ? high - low + 1 : 1;
    auto value = [&] { return low + rng.next() % span; };
    for (int y = 0; y < b->surface->h; ++y)
        for (int x = 0; x < b->surface->w; ++x) {
            uint32_t r = 0, g = 0, bl = 0, a = 255;
            if (gray) {
                r = g = bl = value();
            } else {
                if (channels & 1)
                    r = value();
                if (channels & 2)
                    g = value();
                if (channels & 4)
                    bl = value();
            }
            if (channels & 8)
                a = value();
            b->setPixel32(x, y, (a << 24) | (r << 16) | (g << 8) | bl);
        }
    b->changed();
    return Avm2Value();
}

// --- pixels as bytes and vectors

Avm2ByteArrayObject* newByteArray(Avm2Vm& vm)
{
    Avm2Value cls = vm.getDefinition(u"flash.utils::ByteArray");
    return static_cast<Avm2ByteArrayObject*>(vm.createInstance(static_cast<Avm2ClassObject*>(cls.asObject())));
}

void writeWords(Avm2Vm& vm, Avm2BitmapDataObject* b, const BitmapArea& a, Avm2ByteArrayObject* out)
{
    const uint64_t n = static_cast<uint64_t>(a.w) * static_cast<uint64_t>(a.h) * 4;
    out->ensureLength(vm, static_cast<uint64_t>(out->position) + n);
    uint8_t* p = out->bytes().data() + out->position;
    for (int y = a.y; y < a.y + a.h; ++y)
        for (int x = a.x; x < a.x + a.w; ++x) {
            const uint32_t v = b->getPixel32(x, y);
            *p++ = static_cast<uint8_t>(v >> 24);
            *p++ = static_cast<uint8_t>(v >> 16);
            *p++ = static_cast<uint8_t>(v >> 8);
            *p++ = static_cast<uint8_t>(v);
        }
    out->position += static_cast<uint32_t>(n);
}

Avm2Value bdGetPixels(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    BitmapArea a = areaIn(vm, b, argAt(args, argc, 0));
    Avm2ByteArrayObject* out = newByteArray(vm);
    Avm2Value keep = Avm2Value::object(out);
    Avm2Vm::Root root(vm, keep);
    writeWords(vm, b, a, out);
    return keep;
}

Avm2Value bdCopyPixelsToByteArray(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    BitmapArea a = areaIn(vm, b, argAt(args, argc, 0));
    const Avm2Value& data = argAt(args, argc, 1);
    if (data.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"data" });
    Avm2Object* o = data.objectOrNull();
    if (!o || o->kind() != Avm2ObjectKind::ByteArray)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(data), u"flash.utils.ByteArray" });
    writeWords(vm, b, a, static_cast<Avm2ByteArrayObject*>(o));
    return Avm2Value();
}

Avm2Value bdSetPixels(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    BitmapArea a = areaIn(vm, b, argAt(args, argc, 0));
    const Avm2Value& data = argAt(args, argc, 1);
    if (data.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"inputByteArray" });
    Avm2Object* o = data.objectOrNull();
    if (!o || o->kind() != Avm2ObjectKind::ByteArray)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(data), u"flash.utils.ByteArray" });
    auto* in = static_cast<Avm2ByteArrayObject*>(o);
    // Pixels are set as far as there are words to read; then the read fails.
    for (int y = a.y; y < a.y + a.h; ++y)
        for (int x = a.x; x < a.x + a.w; ++x) {
            if (in->position > in->bytes().size() || in->bytes().size() - in->position < 4) {
                b->changed();
                endOfFile(vm);
            }
            const uint8_t* p = in->bytes().data() + in->position;
            b->setPixel32(x, y, (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]);
            in->position += 4;
        }
    b->changed();
    return Avm2Value();
}

/// Vector.<T> of a class (nullptr: Vector.<*>).
Avm2ClassObject* vectorClass(Avm2Vm& vm, Avm2ClassObject* param)
{
    Avm2Object* generic = vm.getDefinition(u"__AS3__.vec::Vector").objectOrNull();
    if (!generic || generic->kind() != Avm2ObjectKind::Class || !vm.applyTypeHook_)
        vm.throwError(Avm2ErrorKind::ReferenceError, 1065, { u"Vector" });
    return vm.applyTypeHook_(vm, static_cast<Avm2ClassObject*>(generic), param);
}

Avm2VectorObject* newVector(Avm2Vm& vm, Avm2ClassObject* param, uint32_t n)
{
    Avm2Value len = Avm2Value::fromInt(static_cast<int32_t>(n));
    Avm2Value v = vm.construct(Avm2Value::object(vectorClass(vm, param)), &len, 1);
    return static_cast<Avm2VectorObject*>(v.asObject());
}

Avm2VectorObject* newUintVector(Avm2Vm& vm, uint32_t n) { return newVector(vm, vm.builtins().uintClass, n); }

Avm2Value bdGetVector(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    BitmapArea a = areaIn(vm, b, argAt(args, argc, 0));
    Avm2VectorObject* out = newUintVector(vm, static_cast<uint32_t>(a.w * a.h));
    Avm2Value keep = Avm2Value::object(out);
    size_t i = 0;
    for (int y = a.y; y < a.y + a.h; ++y)
        for (int x = a.x; x < a.x + a.w; ++x)
            out->items()[i++] = Avm2Value::numberOrInt(b->getPixel32(x, y));
    return keep;
}

Avm2Value bdSetVector(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    BitmapArea a = areaIn(vm, b, argAt(args, argc, 0));
    const Avm2Value& data = argAt(args, argc, 1);
    if (data.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"imputVector" });  // sic, as the player names it
    Avm2Object* o = data.objectOrNull();
    auto* in = o && o->kind() == Avm2ObjectKind::Vector ? static_cast<Avm2VectorObject*>(o) : nullptr;
    if (!in)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(data), u"__AS3__.vec.Vector.<uint>" });
    // Too short a vector sets nothing.
    if (in->items().size() < static_cast<size_t>(a.w) * static_cast<size_t>(a.h))
        vm.throwError(Avm2ErrorKind::RangeError, 2006);
    size_t i = 0;
    for (int y = a.y; y < a.y + a.h; ++y)
        for (int x = a.x; x < a.x + a.w; ++x)
            b->setPixel32(x, y, vm.toUint32(in->items()[i++]));
    b->changed();
    return Avm2Value();
}

// --- hitTest

/// The pixels of a Bitmap or BitmapData argument, or nullptr for other values.
Avm2BitmapDataObject* bitmapPixelsOf(Avm2Vm& vm, const Avm2Value& v)
{
    if (Avm2BitmapDataObject* b = asBitmapData(v))
        return b;
    Avm2DisplayObject* d = asDisplay(v);
    if (d && d->display && d->display->type() == DisplayObject::Type::Bitmap)
        return asBitmapData(vm.getPublic(v, "bitmapData"));
    return nullptr;
}

bool derivesFrom(Avm2Object* o, Avm2ClassObject* cls)
{
    Avm2ClassObject* c = o ? o->instanceClass() : nullptr;
    return c && cls && c->isSubclassOf(cls);
}

Avm2Value bdHitTest(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    int fx = 0, fy = 0;
    pointArg(vm, argAt(args, argc, 0), u"firstPoint", fx, fy);
    const uint32_t t1 = vm.toUint32(argAt(args, argc, 1)) & 0xFF;
    const Avm2Value& other = argAt(args, argc, 2);
    Avm2FlashClasses& fc = flashClasses(vm);
    auto alphaAt = [](Avm2BitmapDataObject* bd, int x, int y) -> int {
        return bd->contains(x, y) ? static_cast<int>(bd->getPixel32(x, y) >> 24) : -1;
    };
    Avm2Object* o = other.objectOrNull();
    // Against a point or a rectangle, a pixel with no alpha never hits.
    const uint32_t areaThreshold = std::max<uint32_t>(t1, 1);
    if (derivesFrom(o, fc.point)) {
        int px = 0, py = 0;
        pointArg(vm, other, u"secondObject", px, py);
        return Avm2Value::boolean(alphaAt(b, px - fx, py - fy) >= static_cast<int>(areaThreshold));
    }
    if (derivesFrom(o, fc.rectangle)) {
        BitmapArea r = bitmapAreaOf(vm, other);
        r.x -= fx;
        r.y -= fy;
        BitmapArea a = clipArea(r, b->surface->w, b->surface->h);
        for (int y = a.y; y < a.y + a.h; ++y)
            for (int x = a.x; x < a.x + a.w; ++x)
                if (alphaAt(b, x, y) >= static_cast<int>(areaThreshold))
                    return Avm2Value::boolean(true);
        return Avm2Value::boolean(false);
    }
    Avm2BitmapDataObject* s = bitmapPixelsOf(vm, other);
    if (!s)
        vm.throwError(Avm2ErrorKind::ArgumentError, 2005, { u"0", u"BitmapData" });
    int sx = 0, sy = 0;
    pointArg(vm, argAt(args, argc, 3), u"secondBitmapDataPoint", sx, sy);
    if (s->disposed())
        vm.throwError(Avm2ErrorKind::ArgumentError, 2015);
    const uint32_t t2 = argc > 4 ? vm.toUint32(args[4]) & 0xFF : 1;
    // The pixels where the two bitmaps overlap, in this bitmap's coordinates.
    const int dx = sx - fx, dy = sy - fy;
    BitmapArea a = clipArea({ dx, dy, s->surface->w, s->surface->h }, b->surface->w, b->surface->h);
    for (int y = a.y; y < a.y + a.h; ++y)
        for (int x = a.x; x < a.x + a.w; ++x)
            if (alphaAt(b, x, y) >= static_cast<int>(t1) && alphaAt(s, x - dx, y - dy) >= static_cast<int>(t2))
                return Avm2Value::boolean(true);
    return Avm2Value::boolean(false);
}

// --- threshold, merge, paletteMap: a source area onto this bitmap at a point.

struct Transfer {
    Avm2BitmapDataObject* src;
    BitmapArea from;  // in the source
    int dx, dy;  // where its corner goes here
};

Transfer transferArgs(Avm2Vm& vm, Avm2BitmapDataObject* dst, const Avm2Value* args, uint32_t argc)
{
    Transfer t;
    t.src = sourceArg(vm, argAt(args, argc, 0), u"sourceBitmapData");
    BitmapArea r = bitmapAreaOf(vm, argAt(args, argc, 1));
    int px = 0, py = 0;
    pointArg(vm, argAt(args, argc, 2), u"destPoint", px, py);
    // The part inside the source and, moved to the point, inside this bitmap.
    BitmapArea s = clipArea(r, t.src->surface->w, t.src->surface->h);
    px += s.x - r.x;
    py += s.y - r.y;
    BitmapArea d = clipArea({ px, py, s.w, s.h }, dst->surface->w, dst->surface->h);
    t.from = { s.x + (d.x - px), s.y + (d.y - py), d.w, d.h };
    t.dx = d.x;
    t.dy = d.y;
    return t;
}

Avm2Value bdThreshold(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    Transfer t = transferArgs(vm, b, args, argc);
    const Avm2Value& opArg = argAt(args, argc, 3);
    if (opArg.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"operation" });
    std::string op = vm.toString(opArg)->utf8();
    static const char* const kOps[] = { "<", "<=", ">", ">=", "==", "!=" };
    int which = -1;
    for (int i = 0; i < 6; ++i)
        if (op == kOps[i])
            which = i;
    if (which < 0 || !opArg.isString())
        vm.throwError(Avm2ErrorKind::ArgumentError, 2005, { u"3", u"String" });
    const uint32_t mask = argc > 6 ? vm.toUint32(args[6]) : 0xFFFFFFFFu;
    const uint32_t threshold = vm.toUint32(argAt(args, argc, 4)) & mask;
    const uint32_t color = vm.toUint32(argAt(args, argc, 5));
    const bool copySource = argc > 7 && vm.toBoolean(args[7]);
    // Read the source first: it may be this bitmap.
    std::vector<uint32_t> src(static_cast<size_t>(t.from.w) * static_cast<size_t>(t.from.h));
    for (int y = 0; y < t.from.h; ++y)
        for (int x = 0; x < t.from.w; ++x)
            src[static_cast<size_t>(y) * t.from.w + x] = t.src->getPixel32(t.from.x + x, t.from.y + y);
    int32_t count = 0;
    for (int y = 0; y < t.from.h; ++y)
        for (int x = 0; x < t.from.w; ++x) {
            const uint32_t s = src[static_cast<size_t>(y) * t.from.w + x];
            const uint32_t v = s & mask;
            bool pass = false;
            switch (which) {
            case 0: pass = v < threshold; break;
            case 1: pass = v <= threshold; break;
            case 2: pass = v > threshold; break;
            case 3: pass = v >= threshold; break;
            case 4: pass = v == threshold; break;
            default: pass = v != threshold; break;
            }
            if (pass) {
                b->setPixel32(t.dx + x, t.dy + y, color);
                ++count;
            } else if (copySource) {
                b->setPixel32(t.dx + x, t.dy + y, s);
            }
        }
    b->changed();
    return Avm2Value::fromInt(count);
}

Avm2Value bdMerge(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    Transfer t = transferArgs(vm, b, args, argc);
    uint32_t mult[4];  // red, green, blue, alpha
    for (uint32_t i = 0; i < 4; ++i)
        mult[i] = std::min<uint32_t>(256, vm.toUint32(argAt(args, argc, 3 + i)));
    std::vector<uint32_t> src(static_cast<size_t>(t.from.w) * static_cast<size_t>(t.from.h));
    for (int y = 0; y < t.from.h; ++y)
        for (int x = 0; x < t.from.w; ++x)
            src[static_cast<size_t>(y) * t.from.w + x] = t.src->getPixel32(t.from.x + x, t.from.y + y);
    for (int y = 0; y < t.from.h; ++y)
        for (int x = 0; x < t.from.w; ++x) {
            const uint32_t s = src[static_cast<size_t>(y) * t.from.w + x];
            const uint32_t d = b->getPixel32(t.dx + x, t.dy + y);
            uint32_t out = 0;
            const int shifts[4] = { 16, 8, 0, 24 };
            for (int c = 0; c < 4; ++c) {
                const uint32_t sc = chan(s, shifts[c]), dc = chan(d, shifts[c]);
                out |= ((sc * mult[c] + dc * (256 - mult[c])) >> 8) << shifts[c];
            }
            b->setPixel32(t.dx + x, t.dy + y, out);
        }
    b->changed();
    return Avm2Value();
}

/// A paletteMap table: 256 words, or none for a null array.
bool tableArg(Avm2Vm& vm, const Avm2Value& v, std::array<uint32_t, 256>& out)
{
    if (v.isNullish())
        return false;
    for (uint32_t i = 0; i < 256; ++i)
        out[i] = vm.toUint32(vm.getPublic(v, vm.toString(Avm2Value::fromInt(static_cast<int32_t>(i)))));
    return true;
}

Avm2Value bdPaletteMap(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    Transfer t = transferArgs(vm, b, args, argc);
    std::array<uint32_t, 256> tables[4];  // red, green, blue, alpha
    bool have[4];
    for (uint32_t i = 0; i < 4; ++i)
        have[i] = tableArg(vm, argAt(args, argc, 3 + i), tables[i]);
    std::vector<uint32_t> src(static_cast<size_t>(t.from.w) * static_cast<size_t>(t.from.h));
    for (int y = 0; y < t.from.h; ++y)
        for (int x = 0; x < t.from.w; ++x)
            src[static_cast<size_t>(y) * t.from.w + x] = t.src->getPixel32(t.from.x + x, t.from.y + y);
    const int shifts[4] = { 16, 8, 0, 24 };
    for (int y = 0; y < t.from.h; ++y)
        for (int x = 0; x < t.from.w; ++x) {
            const uint32_t s = src[static_cast<size_t>(y) * t.from.w + x];
            // Each channel picks a word from its table (or keeps its own value); the words add up.
            uint32_t out = 0;
            for (int c = 0; c < 4; ++c) {
                const uint32_t v = chan(s, shifts[c]);
                out += have[c] ? tables[c][v] : v << shifts[c];
            }
            b->setPixel32(t.dx + x, t.dy + y, out);
        }
    b->changed();
    return Avm2Value();
}

// --- histogram and compare

Avm2Value bdHistogram(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    BitmapArea a { 0, 0, b->surface->w, b->surface->h };
    if (argc > 0 && !args[0].isNullish())
        a = areaIn(vm, b, args[0]);
    std::array<std::array<double, 256>, 4> counts {};
    for (int y = a.y; y < a.y + a.h; ++y)
        for (int x = a.x; x < a.x + a.w; ++x) {
            const uint32_t v = b->getPixel32(x, y);
            counts[0][chan(v, 16)] += 1;
            counts[1][chan(v, 8)] += 1;
            counts[2][chan(v, 0)] += 1;
            counts[3][chan(v, 24)] += 1;
        }
    Avm2ClassObject* numbers = vectorClass(vm, vm.builtins().numberClass);
    Avm2VectorObject* outer = newVector(vm, numbers, 4);
    Avm2Value result = Avm2Value::object(outer);
    Avm2Vm::Root keep(vm, result);
    for (int c = 0; c < 4; ++c) {
        Avm2VectorObject* vec = newVector(vm, vm.builtins().numberClass, 256);
        for (size_t i = 0; i < 256; ++i)
            vec->items()[i] = Avm2Value::numberOrInt(counts[static_cast<size_t>(c)][i]);
        outer->items()[static_cast<size_t>(c)] = Avm2Value::object(vec);
    }
    return result;
}

Avm2Value bdCompare(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    const Avm2Value& other = argAt(args, argc, 0);
    if (other.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"otherBitmapData" });
    Avm2BitmapDataObject* o = asBitmapData(other);
    if (!o)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(other), u"flash.display.BitmapData" });
    if (o == b)
        return Avm2Value::fromInt(0);
    if (o->disposed())
        return Avm2Value::fromInt(-2);
    if (o->surface->w != b->surface->w)
        return Avm2Value::fromInt(-3);
    if (o->surface->h != b->surface->h)
        return Avm2Value::fromInt(-4);
    const int w = b->surface->w, h = b->surface->h;
    std::vector<uint32_t> diff(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    bool any = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = b->getPixel32(x, y), q = o->getPixel32(x, y);
            if (p == q)
                continue;
            any = true;
            uint32_t out;
            if ((p & 0xFFFFFF) != (q & 0xFFFFFF)) {
                // The colours differ: an opaque pixel of their difference.
                out = 0xFF000000u;
                for (int s : { 16, 8, 0 })
                    out |= ((chan(p, s) - chan(q, s)) & 0xFF) << s;
            } else {
                // Only alpha differs: white with the alpha difference.
                out = (((chan(p, 24) - chan(q, 24)) & 0xFF) << 24) | 0xFFFFFF;
            }
            diff[static_cast<size_t>(y) * w + x] = out;
        }
    if (!any)
        return Avm2Value::fromInt(0);
    Avm2Value a[4] = { Avm2Value::fromInt(w), Avm2Value::fromInt(h), Avm2Value::boolean(true), Avm2Value::fromInt(0) };
    Avm2Value result = vm.constructClass(flashClasses(vm).bitmapData, a, 4);
    Avm2Vm::Root keep(vm, result);
    Avm2BitmapDataObject* r = asBitmapData(result);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            r->setPixel32(x, y, diff[static_cast<size_t>(y) * w + x]);
    r->changed();
    return result;
}

}  // namespace

// --- pixelDissolve: the pixels of the source area in the order of a
// maximal-length shift register over 1 .. 2^k - 1 (the first 2^k - 1 not
// below the area's size; state s is pixel s - 1 in rows, states past the area
// are skipped); the area is the part of the source rectangle that lands on
// this bitmap. A call writes the pixel of the seed and numPixels more, and
// answers the last one as the next seed.

uint32_t dissolveTaps(int bits)
{
    static const uint32_t kTaps[33] = { 0, 0x1, 0x3, 0x6, 0xC, 0x14, 0x30, 0x60, 0xB8, 0x110, 0x240, 0x500, 0x829,
        0x100D, 0x2015, 0x6000, 0xD008, 0x12000, 0x20400, 0x40023, 0x90000, 0x140000, 0x300000, 0x420000, 0xE10000,
        0x1200000, 0x2000023, 0x4000013, 0x9000000, 0x14000000, 0x20000029, 0x48000000, 0x80200003 };
    return kTaps[std::clamp(bits, 1, 32)];
}

Avm2Value bdPixelDissolve(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    const Avm2Value& srcArg = argAt(args, argc, 0);
    if (!asBitmapData(srcArg))
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"sourceBitmapData" });
    Avm2BitmapDataObject* src = sourceArg(vm, srcArg, u"sourceBitmapData");
    if (argAt(args, argc, 1).isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"sourceRect" });
    BitmapArea r = bitmapAreaOf(vm, argAt(args, argc, 1));
    int px = 0, py = 0;
    pointArg(vm, argAt(args, argc, 2), u"destPoint", px, py);
    const double seedArg = vm.toNumber(argAt(args, argc, 3));
    const int32_t numPixels = vm.toInt32(argAt(args, argc, 4));
    const uint32_t fill = vm.toUint32(argAt(args, argc, 5));
    if (numPixels < 0)
        vm.throwError(Avm2ErrorKind::RangeError, 2027,
                      { u"numPixels", std::u16string(vm.numberToString(numPixels)->view()) });
    // The part inside the source and, moved to the point, inside this bitmap.
    BitmapArea sa = clipArea(r, src->surface->w, src->surface->h);
    px += sa.x - r.x;
    py += sa.y - r.y;
    BitmapArea d = clipArea({ px, py, sa.w, sa.h }, b->surface->w, b->surface->h);
    const BitmapArea a { sa.x + (d.x - px), sa.y + (d.y - py), d.w, d.h };
    px = d.x;
    py = d.y;
    const uint64_t n = static_cast<uint64_t>(std::max(a.w, 0)) * static_cast<uint64_t>(std::max(a.h, 0));
    if (n == 0)
        return Avm2Value::numberOrInt(seedArg);
    int bits = 1;
    while (bits < 32 && ((uint64_t { 1 } << bits) - 1) < n)
        ++bits;
    const uint64_t period = (uint64_t { 1 } << bits) - 1;
    const uint32_t taps = dissolveTaps(bits);
    double seed = std::isfinite(seedArg) ? std::fabs(std::trunc(seedArg)) : 0;
    uint32_t state = static_cast<uint32_t>(std::fmod(seed, static_cast<double>(period))) + 1;
    while (state - 1 >= n) {
        const bool low = state & 1;
        state >>= 1;
        if (low)
            state ^= taps;
    }
    const bool same = src == b;
    auto write = [&](uint32_t s) {
        const int i = static_cast<int>(s - 1);
        const int sx = a.x + i % a.w, sy = a.y + i / a.w;
        const int dx = px + i % a.w, dy = py + i / a.w;
        b->setPixel32(dx, dy, same ? fill : src->getPixel32(sx, sy));
    };
    write(state);
    const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(numPixels), n);
    for (uint64_t k = 0; k < count; ++k) {
        do {
            const bool low = state & 1;
            state >>= 1;
            if (low)
                state ^= taps;
        } while (state - 1 >= n);
        write(state);
    }
    b->changed();
    return Avm2Value::fromUint(state - 1);
}

void addBitmapDataPixelMethods(Avm2ClassBuilder& b)
{
    b.method("noise", bdNoise, 1)
        .method("pixelDissolve", bdPixelDissolve, 3)
        .method("getPixels", bdGetPixels, 1)
        .method("setPixels", bdSetPixels, 2)
        .method("copyPixelsToByteArray", bdCopyPixelsToByteArray, 2)
        .method("getVector", bdGetVector, 1)
        .method("setVector", bdSetVector, 2)
        .method("hitTest", bdHitTest, 3)
        .method("threshold", bdThreshold, 5)
        .method("merge", bdMerge, 7)
        .method("paletteMap", bdPaletteMap, 3)
        .method("histogram", bdHistogram, 0)
        .method("compare", bdCompare, 1);
}

}  // namespace player
