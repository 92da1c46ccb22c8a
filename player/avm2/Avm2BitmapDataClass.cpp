// flash.display.BitmapData, the core: pixels kept premultiplied as the
// Flash Player keeps them (player/render/BitmapSurface.h, shared with the
// Bitmaps and bitmap fills that show them), get and set pixels, fill,
// copy, scroll, flood fill, colour transform, channel copy, colour bounds,
// draw (through the engine's renderer), clone, lock and dispose. A class
// linked to a bitmap symbol starts with the symbol's picture.

#include "player/avm2/Avm2BitmapDataObject.h"

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2FlashClasses.h"
#include "player/display/BitmapCharacter.h"
#include "player/display/BitmapDisplayObject.h"
#include "player/display/LayerRecorder.h"
#include "player/display/Movie.h"
#include "player/render/BlendMode.h"
#include "player/render/Filter.h"
#include "player/render/FilterEffects.h"
#include "player/render/LayerImage.h"
#include "player/render/LayerParams.h"
#include "player/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace player {

namespace {

uint32_t chan(uint32_t v, int shift) { return (v >> shift) & 0xFF; }
uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

Avm2Object* newBitmapDataInstance(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<Avm2BitmapDataObject>(cls->instanceTraits.get(), cls->prototype);
}

Avm2Value bdInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* b = thisBitmapData(vm, self);
    Avm2Engine* engine = engineOf(vm);
    // A class linked to a bitmap symbol: the symbol's picture.
    if (engine) {
        int id = engine->symbolIdOf(b->instanceClass());
        const Character* c = id > 0 ? engine->movie().def().character(static_cast<uint16_t>(id)) : nullptr;
        if (c && c->kind == Character::Kind::Bitmap) {
            const Bitmap* pic = static_cast<const BitmapCharacter*>(c)->bitmap();
            if (pic && pic->valid()) {
                b->create(vm, pic->width, pic->height, !pic->opaque, 0);
                auto& px = b->surface->pixels;
                for (size_t i = 0; i < px.size(); ++i) {
                    const uint8_t* p = &pic->pixels[i * 4];
                    px[i] = pack(p[3], p[0], p[1], p[2]);
                }
                return Avm2Value();
            }
            // A symbol of no pixels makes a bitmap of no size (alive until disposed).
            if (!pic || pic->width <= 0 || pic->height <= 0) {
                b->create(vm, 0, 0, true, 0);
                return Avm2Value();
            }
        }
    }
    double w = vm.toNumber(argAt(args, argc, 0)), h = vm.toNumber(argAt(args, argc, 1));
    bool transparent = argc > 2 ? vm.toBoolean(args[2]) : true;
    uint32_t fill = argc > 3 ? vm.toUint32(args[3]) : 0xFFFFFFFFu;
    bool ok = w >= 1 && h >= 1;
    if (vm.swfVersion() < 10)
        ok = ok && w <= 2880 && h <= 2880;
    else
        ok = ok && w <= 8191 && h <= 8191 && w * h < 16777216.0;
    if (!ok)
        vm.throwError(Avm2ErrorKind::ArgumentError, 2015);
    b->create(vm, static_cast<int>(w), static_cast<int>(h), transparent, fill);
    return Avm2Value();
}

Avm2Value bdWidth(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(liveBitmapData(vm, self)->surface->w);
}

Avm2Value bdHeight(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(liveBitmapData(vm, self)->surface->h);
}

Avm2Value bdTransparent(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(liveBitmapData(vm, self)->surface->transparent);
}

Avm2Value bdRect(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    return makeRectangle(vm, 0, 0, b->surface->w, b->surface->h);
}

int coord(Avm2Vm& vm, const Avm2Value* args, uint32_t argc, uint32_t i)
{
    double d = vm.toNumber(argAt(args, argc, i));
    return std::isfinite(d) ? static_cast<int>(std::clamp(std::floor(d), -1e9, 1e9)) : 0;
}

Avm2Value bdGetPixel(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    return Avm2Value::fromUint(b->getPixel32(coord(vm, args, argc, 0), coord(vm, args, argc, 1)) & 0xFFFFFF);
}

Avm2Value bdGetPixel32(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    return Avm2Value::fromUint(b->getPixel32(coord(vm, args, argc, 0), coord(vm, args, argc, 1)));
}

Avm2Value bdSetPixel(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    int x = coord(vm, args, argc, 0), y = coord(vm, args, argc, 1);
    if (!b->contains(x, y))
        return Avm2Value();
    uint32_t old = b->getPixel32(x, y);
    b->setPixel32(x, y, (old & 0xFF000000u) | (vm.toUint32(argAt(args, argc, 2)) & 0xFFFFFF));
    b->changed();
    return Avm2Value();
}

Avm2Value bdSetPixel32(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    b->setPixel32(coord(vm, args, argc, 0), coord(vm, args, argc, 1), vm.toUint32(argAt(args, argc, 2)));
    b->changed();
    return Avm2Value();
}

Avm2Value bdFillRect(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    BitmapArea r = bitmapAreaOf(vm, argAt(args, argc, 0));
    // A negative size reaches back from the corner.
    if (r.w < 0) {
        r.x += r.w;
        r.w = -r.w;
    }
    if (r.h < 0) {
        r.y += r.h;
        r.h = -r.h;
    }
    BitmapArea a = clipArea(r, b->surface->w, b->surface->h);
    uint32_t pm = b->premultiplied(vm.toUint32(argAt(args, argc, 1)));
    for (int y = a.y; y < a.y + a.h; ++y)
        std::fill_n(&b->surface->pixels[static_cast<size_t>(y) * b->surface->w + a.x], a.w, pm);
    b->changed();
    return Avm2Value();
}

Avm2Value bdCopyPixels(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* dst = liveBitmapData(vm, self);
    const Avm2Value& srcValue = argAt(args, argc, 0);
    if (srcValue.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"sourceBitmapData" });
    Avm2BitmapDataObject* src = liveBitmapData(vm, srcValue);
    BitmapArea r = bitmapAreaOf(vm, argAt(args, argc, 1));
    double px, py;
    if (argAt(args, argc, 2).isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"destPoint" });
    readPoint(vm, args[2], px, py);
    int dx = static_cast<int>(std::floor(px)), dy = static_cast<int>(std::floor(py));
    Avm2BitmapDataObject* alpha = argc > 3 && !args[3].isNullish() ? liveBitmapData(vm, args[3]) : nullptr;
    double ax = 0, ay = 0;
    if (alpha && argc > 4 && !args[4].isNullish())
        readPoint(vm, args[4], ax, ay);
    bool merge = argc > 5 && vm.toBoolean(args[5]);
    // A copy of the source first: source and target may be one bitmap.
    std::vector<uint32_t> from = src->surface->pixels;
    const int sw = src->surface->w, sh = src->surface->h;
    for (int y = 0; y < r.h; ++y) {
        int sy = r.y + y, ty = dy + y;
        if (sy < 0 || sy >= sh || ty < 0 || ty >= dst->surface->h)
            continue;
        for (int x = 0; x < r.w; ++x) {
            int sx = r.x + x, tx = dx + x;
            if (sx < 0 || sx >= sw || tx < 0 || tx >= dst->surface->w)
                continue;
            uint32_t s = from[static_cast<size_t>(sy) * sw + sx];
            if (!src->surface->transparent)
                s |= 0xFF000000u;
            if (alpha) {
                int axp = static_cast<int>(ax) + x, ayp = static_cast<int>(ay) + y;
                uint32_t am = alpha->contains(axp, ayp) ? chan(alpha->rawPixel(axp, ayp), 24) : 0;
                auto scale = [am](uint32_t c) { return (c * am + 127) / 255; };
                s = pack(scale(chan(s, 24)), scale(chan(s, 16)), scale(chan(s, 8)), scale(chan(s, 0)));
            }
            uint32_t& d = dst->surface->pixels[static_cast<size_t>(ty) * dst->surface->w + tx];
            if (merge || alpha) {
                uint32_t sa = chan(s, 24);
                // What shows through is rounded down, as the player does.
                auto over = [sa](uint32_t sc, uint32_t dc) { return sc + dc * (255 - sa) / 255; };
                d = pack(over(chan(s, 24), chan(d, 24)), over(chan(s, 16), chan(d, 16)), over(chan(s, 8), chan(d, 8)),
                    over(chan(s, 0), chan(d, 0)));
            } else {
                d = s;
            }
            // An opaque bitmap keeps the stored (premultiplied) colour as it is.
            if (!dst->surface->transparent)
                d |= 0xFF000000u;
        }
    }
    dst->changed();
    return Avm2Value();
}

Avm2Value bdClone(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    auto* c = static_cast<Avm2BitmapDataObject*>(vm.createInstance(flashClasses(vm).bitmapData));
    c->create(vm, b->surface->w, b->surface->h, b->surface->transparent, 0);
    c->surface->pixels = b->surface->pixels;
    return Avm2Value::object(c);
}

Avm2Value bdDispose(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisBitmapData(vm, self)->dispose(vm);
    return Avm2Value();
}

Avm2Value bdLock(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    liveBitmapData(vm, self);
    return Avm2Value();
}

Avm2Value bdScroll(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    int dx = coord(vm, args, argc, 0), dy = coord(vm, args, argc, 1);
    const int w = b->surface->w, h = b->surface->h;
    std::vector<uint32_t> from = b->surface->pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sx = x - dx, sy = y - dy;
            if (sx >= 0 && sy >= 0 && sx < w && sy < h)
                b->surface->pixels[static_cast<size_t>(y) * w + x] = from[static_cast<size_t>(sy) * w + sx];
        }
    b->changed();
    return Avm2Value();
}

Avm2Value bdFloodFill(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    int x = coord(vm, args, argc, 0), y = coord(vm, args, argc, 1);
    if (!b->contains(x, y))
        return Avm2Value();
    const int w = b->surface->w, h = b->surface->h;
    uint32_t target = b->rawPixel(x, y), fill = b->premultiplied(vm.toUint32(argAt(args, argc, 2)));
    if (target == fill)
        return Avm2Value();
    std::deque<std::pair<int, int>> todo { { x, y } };
    auto& px = b->surface->pixels;
    while (!todo.empty()) {
        auto [cx, cy] = todo.front();
        todo.pop_front();
        if (cx < 0 || cy < 0 || cx >= w || cy >= h)
            continue;
        uint32_t& p = px[static_cast<size_t>(cy) * w + cx];
        if (p != target)
            continue;
        p = fill;
        todo.push_back({ cx + 1, cy });
        todo.push_back({ cx - 1, cy });
        todo.push_back({ cx, cy + 1 });
        todo.push_back({ cx, cy - 1 });
    }
    b->changed();
    return Avm2Value();
}

Avm2Value bdColorTransform(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    BitmapArea a = clipArea(bitmapAreaOf(vm, argAt(args, argc, 0)), b->surface->w, b->surface->h);
    const Avm2Value& ct = argAt(args, argc, 1);
    if (ct.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"colorTransform" });
    double m[8];
    const char* names[8] = { "redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier", "redOffset",
        "greenOffset", "blueOffset", "alphaOffset" };
    for (int i = 0; i < 8; ++i)
        m[i] = vm.toNumber(vm.getPublic(ct, names[i]));
    auto apply = [&](uint32_t c, int i) {
        double v = std::floor(c * m[i] + m[i + 4]);
        return static_cast<uint32_t>(std::isfinite(v) ? std::clamp(v, 0.0, 255.0) : 0);
    };
    for (int y = a.y; y < a.y + a.h; ++y)
        for (int x = a.x; x < a.x + a.w; ++x) {
            uint32_t c = b->getPixel32(x, y);
            uint32_t out = pack(b->surface->transparent ? apply(chan(c, 24), 3) : 255, apply(chan(c, 16), 0),
                apply(chan(c, 8), 1), apply(chan(c, 0), 2));
            b->setPixel32(x, y, out);
        }
    b->changed();
    return Avm2Value();
}

int channelShift(uint32_t channel)
{
    switch (channel) {
    case 1:
        return 16;
    case 2:
        return 8;
    case 4:
        return 0;
    case 8:
        return 24;
    default:
        return -1;
    }
}

Avm2Value bdCopyChannel(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* dst = liveBitmapData(vm, self);
    if (argAt(args, argc, 0).isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"sourceBitmapData" });
    Avm2BitmapDataObject* src = liveBitmapData(vm, args[0]);
    BitmapArea r = bitmapAreaOf(vm, argAt(args, argc, 1));
    double px, py;
    readPoint(vm, argAt(args, argc, 2), px, py);
    int from = channelShift(vm.toUint32(argAt(args, argc, 3))), to = channelShift(vm.toUint32(argAt(args, argc, 4)));
    if (from < 0 || to < 0)
        return Avm2Value();
    std::vector<uint32_t> copy;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            int sx = r.x + x, sy = r.y + y, tx = static_cast<int>(px) + x, ty = static_cast<int>(py) + y;
            if (!src->contains(sx, sy) || !dst->contains(tx, ty))
                continue;
            uint32_t v = chan(src->getPixel32(sx, sy), from);
            uint32_t d = dst->getPixel32(tx, ty);
            d = (d & ~(0xFFu << to)) | (v << to);
            dst->setPixel32(tx, ty, d);
        }
    dst->changed();
    return Avm2Value();
}

Avm2Value bdColorBounds(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* b = liveBitmapData(vm, self);
    uint32_t mask = vm.toUint32(argAt(args, argc, 0)), color = vm.toUint32(argAt(args, argc, 1));
    bool find = argc > 2 ? vm.toBoolean(args[2]) : true;
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
    for (int y = 0; y < b->surface->h; ++y)
        for (int x = 0; x < b->surface->w; ++x) {
            bool match = (b->getPixel32(x, y) & mask) == (color & mask);
            if (match == find) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    // The player takes a far corner still at (0, 0) for nothing found: a
    // match of the top left pixel alone gives an empty rectangle too.
    if (x1 <= 0 && y1 <= 0)
        return makeRectangle(vm, 0, 0, 0, 0);
    return makeRectangle(vm, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

Avm2Value bdDraw(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* target = liveBitmapData(vm, self);
    const Avm2Value& source = argAt(args, argc, 0);
    if (source.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"source" });
    Avm2Engine* engine = engineOf(vm);
    if (!engine)
        return Avm2Value();
    Movie& movie = engine->movie();
    std::unique_ptr<BitmapDisplayObject> temporary;
    DisplayObject* obj = nullptr;
    if (Avm2DisplayObject* d = asDisplay(source)) {
        obj = d->display;
    } else if (Avm2BitmapDataObject* b = asBitmapData(source)) {
        if (b->disposed())
            vm.throwError(Avm2ErrorKind::ArgumentError, 2015);
        temporary = std::make_unique<BitmapDisplayObject>(movie, b->surface, argc > 5 && vm.toBoolean(args[5]));
        obj = temporary.get();
    }
    if (!obj)
        return Avm2Value();
    Matrix m;
    if (argc > 1 && !args[1].isNullish() && readMatrix(vm, args[1], m))
        m = Matrix { m.a, m.b, m.c, m.d, m.tx / 20, m.ty / 20 };
    else
        m = Matrix {};
    ColorTransform ct;
    if (argc > 2 && !args[2].isNullish())
        readColorTransform(vm, args[2], ct);
    uint8_t blend = 0;
    if (argc > 3 && !args[3].isNullish()) {
        static const char* const names[] = { "normal", "normal", "layer", "multiply", "screen", "lighten", "darken",
            "difference", "add", "subtract", "invert", "alpha", "erase", "overlay", "hardlight" };
        std::string n = vm.toString(args[3])->utf8();
        for (uint8_t i = 2; i < 15; ++i)
            if (n == names[i])
                blend = i;
    }
    const int w = target->surface->w, h = target->surface->h;
    BitmapArea clip { 0, 0, w, h };
    if (argc > 4 && !args[4].isNullish())
        clip = clipArea(bitmapAreaOf(vm, args[4]), w, h);
    if (clip.w <= 0 || clip.h <= 0)
        return Avm2Value();
    // Alpha and erase take the source's alpha to the bitmap's own pixels (a
    // BitmapData source changes nothing); the source is drawn apart first.
    const uint8_t alphaMode = blend == 11 || blend == 12 ? blend : 0;
    const bool alphaBlend = alphaMode != 0;
    if (alphaBlend && temporary)
        return Avm2Value();
    if (alphaBlend)
        blend = 0;
    DrawList list;
    RenderContext rc;
    rc.list = &list;
    rc.clip = { 0, 0, double(w), double(h) };
    rc.stageScale = 1;
    if (blend > 1) {
        DrawItem begin;
        begin.kind = DrawItem::LayerBegin;
        auto params = std::make_shared<LayerParams>();
        params->blend = blendModeFromByte(blend);
        begin.layer = params;
        list.items.push_back(std::move(begin));
    }
    // Shapes are in twips; the bitmap counts pixels. The source's own placement does not count,
    // its mask does: where the mask stands in the world, taken as the bitmap's space.
    DisplayObject* mask = obj->maskSerial ? movie.liveObject(obj->maskSerial) : nullptr;
    if (mask && mask != obj) {
        list.push(DrawItem::MaskBegin);
        rc.maskMode = true;
        LayerRecorder::render(rc, *mask, m * Matrix::scale(0.05, 0.05) * mask->worldMatrix(), ColorTransform {});
        rc.maskMode = false;
        list.push(DrawItem::MaskEnd);
    }
    obj->render(rc, m * Matrix::scale(0.05, 0.05), ct);
    if (mask && mask != obj)
        list.push(DrawItem::MaskPop);
    if (blend > 1) {
        DrawItem end;
        end.kind = DrawItem::LayerEnd;
        end.layer = list.items.front().layer;
        list.items.push_back(std::move(end));
    }
    std::vector<uint8_t> canvas(static_cast<size_t>(w) * h * 4);
    auto& px = target->surface->pixels;
    for (size_t i = 0; i < px.size() && !alphaBlend; ++i) {
        uint32_t p = px[i];
        canvas[i * 4] = static_cast<uint8_t>(chan(p, 16));
        canvas[i * 4 + 1] = static_cast<uint8_t>(chan(p, 8));
        canvas[i * 4 + 2] = static_cast<uint8_t>(chan(p, 0));
        canvas[i * 4 + 3] = static_cast<uint8_t>(chan(p, 24));
    }
    Renderer renderer;
    const MovieDef* def = &movie.def();
    renderer.bitmaps = [def](uint16_t id) -> const Bitmap* {
        const Character* c = def->character(id);
        if (!c || c->kind != Character::Kind::Bitmap)
            return nullptr;
        return static_cast<const BitmapCharacter*>(c)->bitmap();
    };
    RenderSettings settings;
    settings.antialias = movie.quality() != Quality::Low;
    settings.smoothBitmaps = argc > 5 && vm.toBoolean(args[5]);
    RasterTarget rt { canvas.data(), w, h, w * 4, false };
    renderer.execute(list, rt, settings);
    for (int y = clip.y; y < clip.y + clip.h; ++y)
        for (int x = clip.x; x < clip.x + clip.w; ++x) {
            size_t i = static_cast<size_t>(y) * w + x;
            const uint8_t* c = &canvas[i * 4];
            uint32_t v = pack(c[3], c[0], c[1], c[2]);
            if (alphaBlend) {
                const uint32_t k = alphaMode == 12 ? 255u - c[3] : c[3];
                const uint32_t d = px[i];
                auto f = [k](uint32_t ch) { return (ch * k + 127) / 255; };
                v = pack(f(chan(d, 24)), f(chan(d, 16)), f(chan(d, 8)), f(chan(d, 0)));
            }
            if (!target->surface->transparent)
                v = target->premultiplied(Avm2BitmapDataObject::unpremultiply(v) | 0xFF000000u);
            px[i] = v;
        }
    target->changed();
    return Avm2Value();
}

Avm2Value bdGenerateFilterRect(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    liveBitmapData(vm, self);
    BitmapArea a = bitmapAreaOf(vm, argAt(args, argc, 0));
    return makeRectangle(vm, a.x, a.y, a.w, a.h);
}

Avm2Value bdApplyFilter(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2BitmapDataObject* dst = liveBitmapData(vm, self);
    if (argAt(args, argc, 0).isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"sourceBitmapData" });
    Avm2BitmapDataObject* src = liveBitmapData(vm, args[0]);
    BitmapArea r = clipArea(bitmapAreaOf(vm, argAt(args, argc, 1)), src->surface->w, src->surface->h);
    double px, py;
    if (argAt(args, argc, 2).isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"destPoint" });
    readPoint(vm, args[2], px, py);
    if (argAt(args, argc, 3).isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"filter" });
    Filter f;
    if (!filterOf(vm, args[3], f) || r.w <= 0 || r.h <= 0)
        return Avm2Value();
    LayerImage img;
    if (!img.reset(0, 0, r.w, r.h))
        return Avm2Value();
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            uint32_t p = src->rawPixel(r.x + x, r.y + y);
            uint8_t* o = img.row(y) + x * 4;
            o[0] = static_cast<uint8_t>(chan(p, 16));
            o[1] = static_cast<uint8_t>(chan(p, 8));
            o[2] = static_cast<uint8_t>(chan(p, 0));
            o[3] = src->surface->transparent ? static_cast<uint8_t>(chan(p, 24)) : 255;
        }
    FilterEffects::apply(f, img, 1.0);
    int dx = static_cast<int>(std::floor(px)), dy = static_cast<int>(std::floor(py));
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            int tx = dx + x, ty = dy + y;
            if (!dst->contains(tx, ty))
                continue;
            const uint8_t* c = img.row(y) + x * 4;
            uint32_t v = pack(c[3], c[0], c[1], c[2]);
            if (!dst->surface->transparent)
                v = dst->premultiplied(Avm2BitmapDataObject::unpremultiply(v) | 0xFF000000u);
            dst->surface->pixels[static_cast<size_t>(ty) * dst->surface->w + tx] = v;
        }
    dst->changed();
    return Avm2Value();
}

std::shared_ptr<BitmapSurface> surfaceOf(Avm2Vm&, const Avm2Value& v)
{
    Avm2BitmapDataObject* b = asBitmapData(v);
    return b && !b->disposed() ? b->surface : nullptr;
}

}  // namespace

// --- Avm2BitmapDataObject

uint32_t Avm2BitmapDataObject::premultiply(uint32_t argb)
{
    const uint32_t a = chan(argb, 24);
    if (a == 255)
        return argb;
    if (a == 0)
        return 0;
    auto m = [a](uint32_t c) { return (c * a + 127) / 255; };
    return pack(a, m(chan(argb, 16)), m(chan(argb, 8)), m(chan(argb, 0)));
}

uint32_t Avm2BitmapDataObject::unpremultiply(uint32_t pm)
{
    const uint32_t a = chan(pm, 24);
    if (a == 255)
        return pm;
    if (a == 0)
        return 0;
    // As the player divides: by a reciprocal of 8 fractional bits, rounded.
    const uint32_t r = (255u << 8) / a;
    auto d = [r](uint32_t c) { return std::min<uint32_t>(255, (c * r + 127) >> 8); };
    return pack(a, d(chan(pm, 16)), d(chan(pm, 8)), d(chan(pm, 0)));
}

void Avm2BitmapDataObject::create(Avm2Vm& vm, int w, int h, bool transparent, uint32_t fill)
{
    dispose(vm);
    surface = std::make_shared<BitmapSurface>();
    surface->w = w;
    surface->h = h;
    surface->transparent = transparent;
    surface->pixels.assign(static_cast<size_t>(w) * h, 0);
    uint32_t pm = premultiplied(fill);
    std::fill(surface->pixels.begin(), surface->pixels.end(), pm);
    bytes_ = surface->pixels.size() * 4;
    vm.heap().noteGrowth(static_cast<ptrdiff_t>(bytes_));
}

void Avm2BitmapDataObject::dispose(Avm2Vm& vm)
{
    if (surface) {
        std::vector<uint32_t>().swap(surface->pixels);
        surface->w = surface->h = 0;
        surface->disposed = true;
        ++surface->version;
    }
    vm.heap().noteGrowth(-static_cast<ptrdiff_t>(bytes_));
    bytes_ = 0;
}

Avm2BitmapDataObject* liveBitmapData(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2BitmapDataObject* b = thisBitmapData(vm, self);
    if (b->disposed())
        vm.throwError(Avm2ErrorKind::ArgumentError, 2015);
    return b;
}

BitmapArea bitmapAreaOf(Avm2Vm& vm, const Avm2Value& rect)
{
    if (rect.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"rect" });
    double x = vm.toNumber(vm.getPublic(rect, "x")), y = vm.toNumber(vm.getPublic(rect, "y"));
    double w = vm.toNumber(vm.getPublic(rect, "width")), h = vm.toNumber(vm.getPublic(rect, "height"));
    // The pixels whose centres the rectangle covers (left and top edges in, right and bottom out).
    auto edge = [](double v) { return std::isfinite(v) ? static_cast<int>(std::clamp(std::ceil(v - 0.5), -1e8, 1e8)) : 0; };
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
        return { 0, 0, 0, 0 };

    const int left = edge(x), top = edge(y);
    return { left, top, edge(x + w) - left, edge(y + h) - top };
}

BitmapArea clipArea(const BitmapArea& a, int w, int h)
{
    int x0 = std::max(a.x, 0), y0 = std::max(a.y, 0);
    int x1 = std::min(a.x + a.w, w), y1 = std::min(a.y + a.h, h);
    return { x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0) };
}

Avm2BitmapDataObject* asBitmapData(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return o && o->kind() == avm2kind::BitmapData ? static_cast<Avm2BitmapDataObject*>(o) : nullptr;
}

Avm2BitmapDataObject* thisBitmapData(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2BitmapDataObject* b = asBitmapData(self);
    if (!b)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), u"flash.display.BitmapData" });
    return b;
}

Avm2Value makeBitmapData(Avm2Vm& vm, std::shared_ptr<BitmapSurface> surface)
{
    auto* b = static_cast<Avm2BitmapDataObject*>(vm.createInstance(flashClasses(vm).bitmapData));
    b->surface = std::move(surface);
    return Avm2Value::object(b);
}

void installBitmapDataClass(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2ClassBuilder b(vm, "flash.display::BitmapData", vm.builtins().objectClass);
    b.factory(newBitmapDataInstance)
        .init(bdInit)
        .getter("width", bdWidth)
        .getter("height", bdHeight)
        .getter("transparent", bdTransparent)
        .getter("rect", bdRect)
        .method("getPixel", bdGetPixel, 2)
        .method("getPixel32", bdGetPixel32, 2)
        .method("setPixel", bdSetPixel, 3)
        .method("setPixel32", bdSetPixel32, 3)
        .method("fillRect", bdFillRect, 2)
        .method("copyPixels", bdCopyPixels, 3)
        .method("clone", bdClone, 0)
        .method("dispose", bdDispose, 0)
        .method("lock", bdLock, 0)
        .method("unlock", bdLock, 0)
        .method("scroll", bdScroll, 2)
        .method("floodFill", bdFloodFill, 3)
        .method("colorTransform", bdColorTransform, 2)
        .method("copyChannel", bdCopyChannel, 5)
        .method("getColorBoundsRect", bdColorBounds, 2)
        .method("draw", bdDraw, 1)
        .method("drawWithQuality", bdDraw, 1)
        .method("generateFilterRect", bdGenerateFilterRect, 2)
        .method("applyFilter", bdApplyFilter, 4);
    addBitmapDataPixelMethods(b);
    fc.bitmapData = b.done();
    installBitmapEncoderOptionsClasses(vm);
    fc.surfaceOf = surfaceOf;
}

}  // namespace player
