// The stage side of script-made bitmaps: attachBitmap, BitmapData.draw and
// loadBitmap, drawn through the movie's own rasteriser.
#include "player/avm1/Avm1ClipObject.h"
#include "player/avm1/Avm1Engine.h"
#include "player/display/BitmapCharacter.h"
#include "player/display/BitmapDisplayObject.h"
#include "player/render/BlendMode.h"
#include "player/render/LayerParams.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"
#include "player/display/MovieDef.h"
#include "player/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace player {

bool Avm1Engine::attachBitmap(Avm1Object* clip, BitmapDataObject* bitmap, int depth, bool smoothing)
{
    MovieClip* parent = clipOf(clip);
    if (!parent || !bitmap || bitmap->disposed())
        return false;
    auto obj = std::make_unique<BitmapDisplayObject>(movie_, bitmap->surface(), smoothing);
    obj->parent = parent;
    obj->scriptCreated = true;
    if (!parent->attachChild(std::move(obj), depth + kScriptDepthBase))
        return false;
    movie_.invalidate();
    return true;
}

bool Avm1Engine::drawInto(BitmapDataObject* target, Avm1Object* source, const double* matrix, const double* cx,
                          int blendMode, const Avm1Rect* clip, bool smoothing)
{
    if (!target || target->disposed() || !source)
        return false;
    // What to draw: a clip of this movie, or the pixels of another bitmap.
    std::unique_ptr<BitmapDisplayObject> temporary;
    DisplayObject* obj = displayOf(source);
    if (!obj && source->kind() == Avm1Kind::BitmapData) {
        auto* b = static_cast<BitmapDataObject*>(source);
        if (b->disposed())
            return false;
        temporary = std::make_unique<BitmapDisplayObject>(movie_, b->surface(), smoothing);
        obj = temporary.get();
    }
    if (!obj)
        return false;
    Matrix m;
    if (matrix) {
        m = Matrix{matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5]};
        for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
            if (!std::isfinite(v))
                return false;
    }
    // Shapes are in twips; the bitmap is in pixels.
    const Matrix device = m * Matrix::scale(0.05, 0.05);
    ColorTransform ct;
    if (cx) {
        auto mul = [](double v) { return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0)); };
        ct.rm = mul(cx[0]);
        ct.gm = mul(cx[1]);
        ct.bm = mul(cx[2]);
        ct.am = mul(cx[3]);
        ct.ra = mul(cx[4]);
        ct.ga = mul(cx[5]);
        ct.ba = mul(cx[6]);
        ct.aa = mul(cx[7]);
    }
    const int w = target->width(), h = target->height();
    int x0 = 0, y0 = 0, x1 = w, y1 = h;
    if (clip) {
        x0 = std::clamp(static_cast<int>(std::floor(clip->xMin)), 0, w);
        y0 = std::clamp(static_cast<int>(std::floor(clip->yMin)), 0, h);
        x1 = std::clamp(static_cast<int>(std::ceil(clip->xMax)), x0, w);
        y1 = std::clamp(static_cast<int>(std::ceil(clip->yMax)), y0, h);
    }
    if (x1 <= x0 || y1 <= y0)
        return true;

    DrawList list;
    RenderContext rc;
    rc.list = &list;
    rc.clip = {0, 0, double(w), double(h)};
    rc.stageScale = 1;
    const bool layered = blendMode > 1 && blendMode <= 14;
    if (layered) {
        DrawItem begin;
        begin.kind = DrawItem::LayerBegin;
        auto params = std::make_shared<LayerParams>();
        params->blend = blendModeFromByte(static_cast<uint8_t>(blendMode));
        begin.layer = params;
        list.items.push_back(std::move(begin));
    }
    // The source's own transform does not count, only the one given.
    obj->render(rc, device, ct);
    if (layered) {
        DrawItem end;
        end.kind = DrawItem::LayerEnd;
        end.layer = list.items.front().layer;
        list.items.push_back(std::move(end));
    }

    auto pic = target->picture();
    if (!pic)
        return false;
    Bitmap canvas;
    canvas.width = pic->width;
    canvas.height = pic->height;
    canvas.pixels = pic->pixels;
    canvas.opaque = false;
    std::vector<uint8_t> before;
    if (clip)
        before = canvas.pixels;
    Renderer renderer;
    const MovieDef* d = &movie_.def();
    renderer.bitmaps = [d](uint16_t id) -> const Bitmap* {
        const Character* c = d->character(id);
        if (!c || c->kind != Character::Kind::Bitmap)
            return nullptr;
        return static_cast<const BitmapCharacter*>(c)->bitmap();
    };
    RenderSettings settings;
    settings.antialias = movie_.quality() != Quality::Low;
    settings.smoothBitmaps = smoothing;
    settings.alwaysSmooth = false;
    RasterTarget rt{canvas.pixels.data(), w, h, w * 4, false};
    renderer.execute(list, rt, settings);
    if (clip) {
        // Only the clip rectangle takes the new pixels.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x < x0 || x >= x1 || y < y0 || y >= y1)
                    std::copy_n(&before[(static_cast<size_t>(y) * w + x) * 4], 4,
                                &canvas.pixels[(static_cast<size_t>(y) * w + x) * 4]);
    }
    target->assign(canvas);
    return true;
}

std::shared_ptr<const Bitmap> Avm1Engine::exportedBitmap(const std::string& name)
{
    for (const auto& [n, id] : movie_.def().exports) {
        if (!avm1::equalsIgnoreCase(n, name))
            continue;
        const Character* c = movie_.def().character(id);
        if (!c || c->kind != Character::Kind::Bitmap)
            return nullptr;
        const Bitmap* b = static_cast<const BitmapCharacter*>(c)->bitmap();
        if (!b || !b->valid())
            return nullptr;
        auto copy = std::make_shared<Bitmap>();
        copy->width = b->width;
        copy->height = b->height;
        copy->pixels = b->pixels;
        copy->opaque = b->opaque;
        return copy;
    }
    return nullptr;
}

}  // namespace player
