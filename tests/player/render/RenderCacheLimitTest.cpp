// The renderer's caches stay within their limits however long a movie plays,
// and a thumbnail-sized picture gets small ones; a kept picture is drawn again
// only where an item changed.

#include "player/render/KeptPicture.h"
#include "player/render/LayerCache.h"
#include "player/render/Renderer.h"
#include "player/render/Shape.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace player;

namespace {

// A 40 x 40 twip square at the origin, filled with `fill`.
std::shared_ptr<Shape> square(const FillStyle& fill)
{
    auto s = std::make_shared<Shape>();
    s->addPolygon({ { 0, 0 }, { 40 * 20, 0 }, { 40 * 20, 40 * 20 }, { 0, 40 * 20 } }, 1);
    ShapeLayer layer;
    layer.fills = { fill };
    layer.endEdge = s->edges.size();
    s->layers.push_back(layer);
    s->bounds = { 0, 0, 40 * 20, 40 * 20 };
    return s;
}

FillStyle linearGradient()
{
    FillStyle f;
    f.kind = FillStyle::Linear;
    f.matrix = Matrix::scale(40 * 20 / 32768.0, 40 * 20 / 32768.0);
    f.gradient.stops = { { 0, { 255, 0, 0, 255 } }, { 255, { 0, 0, 255, 255 } } };
    return f;
}

DrawItem item(const std::shared_ptr<Shape>& s, double x, double y, const ColorTransform& cx = {})
{
    DrawItem d;
    d.shape = s.get();
    d.keep = s;
    d.matrix = Matrix::translate(x, y) * Matrix::scale(0.05, 0.05);
    d.cx = cx;
    return d;
}

}  // namespace

TEST(RenderCacheLimits, KeptLayersGetSixPicturesWorthWithinAMegabyteAndTheCap)
{
    EXPECT_EQ(LayerCache::budgetFor(150, 112), size_t(1) << 20);  // a thumbnail
    EXPECT_EQ(LayerCache::budgetFor(550, 400), size_t(550) * 400 * 4 * 6);
    EXPECT_EQ(LayerCache::budgetFor(8000, 8000), LayerCache::kBudget);
    LayerCache cache;
    LayerImage img;
    ASSERT_TRUE(img.reset(0, 0, 400, 400));  // 640 KB
    cache.store(1, 1, std::move(img));
    ASSERT_EQ(cache.size(), 1u);
    // A smaller budget than what is kept lets it all go; later layers must fit it.
    cache.setBudget(size_t(256) << 10);
    EXPECT_EQ(cache.size(), 0u);
    LayerImage big;
    ASSERT_TRUE(big.reset(0, 0, 400, 400));
    cache.store(2, 2, std::move(big));
    EXPECT_EQ(cache.find(2, 2), nullptr);
    EXPECT_LE(cache.bytes(), cache.budget());
}

TEST(RenderCacheLimits, GradientTablesStayWithinTheirLimitUnderAChangingColourTransform)
{
    // A tween recolouring a gradient every frame makes a new table each frame.
    Renderer renderer;
    const std::shared_ptr<Shape> s = square(linearGradient());
    std::vector<uint8_t> px(64 * 64 * 4, 255);
    RasterTarget target { px.data(), 64, 64, 64 * 4, false };
    size_t most = 0;
    for (int frame = 0; frame < 3 * static_cast<int>(Renderer::kMaxGradients); ++frame) {
        ColorTransform cx;
        cx.ra = static_cast<int16_t>(frame % 255);
        cx.ga = static_cast<int16_t>(frame / 255);
        DrawList list;
        list.items.push_back(item(s, 4, 4, cx));
        renderer.execute(list, target, RenderSettings {});
        most = std::max(most, renderer.gradientCount());
    }
    EXPECT_LE(most, Renderer::kMaxGradients);
    EXPECT_GT(most, Renderer::kMaxGradients / 2);  // the tables are kept while they fit
}

TEST(RenderCacheLimits, AKeptPictureIsDrawnAgainOnlyWhereAnItemChanged)
{
    Renderer renderer, whole;
    KeptPicture picture;
    FillStyle red;
    red.color = { 200, 0, 0, 255 };
    const std::shared_ptr<Shape> top = square(red), bottom = square(linearGradient());
    auto frame = [&](const ColorTransform& bottomCx) {
        DrawList list;
        list.items.push_back(item(top, 10, 2));
        list.items.push_back(item(bottom, 10, 60, bottomCx));
        return list;
    };
    const Rgba ground { 255, 255, 255, 255 };
    DrawList first = frame({});
    ASSERT_TRUE(picture.update(renderer, first, 100, 100, ground, RenderSettings {}));
    EXPECT_EQ(picture.rowsDrawn(), 100);
    // The same list: nothing drawn.
    DrawList same = frame({});
    EXPECT_FALSE(picture.update(renderer, same, 100, 100, ground, RenderSettings {}));
    EXPECT_EQ(picture.rowsDrawn(), 0);
    // The lower square recoloured: its rows only, and the picture as if drawn anew.
    ColorTransform dim;
    dim.rm = dim.gm = dim.bm = 128;
    DrawList recoloured = frame(dim);
    ASSERT_TRUE(picture.update(renderer, recoloured, 100, 100, ground, RenderSettings {}));
    EXPECT_GT(picture.rowsDrawn(), 40);
    EXPECT_LT(picture.rowsDrawn(), 50);
    EXPECT_EQ(picture.passes(), 1);
    std::vector<uint8_t> anew(100 * 100 * 4);
    for (size_t i = 0; i < anew.size(); i += 4) {
        anew[i] = anew[i + 1] = anew[i + 2] = anew[i + 3] = 255;
    }
    RasterTarget target { anew.data(), 100, 100, 400, false };
    whole.execute(frame(dim), target, RenderSettings {});
    EXPECT_TRUE(std::equal(anew.begin(), anew.end(), picture.pixels()));
}
