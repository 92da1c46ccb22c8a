#include "player/render/Drawing.h"
#include "player/display/ShapeObject.h"

#include <gtest/gtest.h>

#include <cmath>

using player::Drawing;
using player::FillStyle;
using player::LineStyle;

namespace {

FillStyle solid()
{
    FillStyle f;
    f.color = {255, 0, 0, 255};
    return f;
}

}  // namespace

TEST(Drawing, AnOpenFillShowsClosedAndFillsItsInside)
{
    Drawing d;
    d.beginFill(solid());
    d.moveTo(0, 0);
    d.lineTo(2000, 0);
    d.lineTo(2000, 2000);
    d.lineTo(0, 2000);  // never ended: the shape closes it
    auto s = d.shape();
    EXPECT_TRUE(player::shapeContains(*s, 1000, 1000));
    EXPECT_FALSE(player::shapeContains(*s, 3000, 1000));
    EXPECT_FALSE(player::shapeContains(*s, 1000, 3000));
    d.endFill();
    EXPECT_TRUE(player::shapeContains(*d.shape(), 1000, 1000));
}

TEST(Drawing, BoundsCoverCurvesAndHalfTheStroke)
{
    Drawing d;
    LineStyle l;
    l.width = 40;
    d.lineStyle(l);
    d.moveTo(0, 0);
    d.curveTo(1000, 2000, 2000, 0);  // the curve peaks at y = 1000
    player::Rect b = d.bounds();
    EXPECT_DOUBLE_EQ(b.xmin, -20);
    EXPECT_DOUBLE_EQ(b.ymin, -20);
    EXPECT_DOUBLE_EQ(b.xmax, 2020);
    EXPECT_DOUBLE_EQ(b.ymax, 1020);
}

TEST(Drawing, MovesWithoutFillOrLineLeaveNothingAndClearForgetsAll)
{
    Drawing d;
    d.moveTo(100, 100);
    d.lineTo(500, 500);
    EXPECT_TRUE(d.empty());
    d.beginFill(solid());
    d.lineTo(900, 100);
    d.lineTo(900, 900);
    EXPECT_FALSE(d.empty());
    d.clear();
    EXPECT_TRUE(d.empty());
    EXPECT_TRUE(d.bounds().empty());
    // After clear the line style is gone too.
    d.lineTo(100, 100);
    EXPECT_TRUE(d.empty());
}

TEST(Drawing, EveryChangeGivesANewShapeObject)
{
    Drawing d;
    d.beginFill(solid());
    d.lineTo(100, 0);
    auto a = d.shape();
    EXPECT_EQ(a, d.shape());
    d.lineTo(100, 100);
    EXPECT_NE(a, d.shape());
    // Far-off and non-finite coordinates stay finite in the shape.
    d.lineTo(1e300, NAN);
    for (const auto& e : d.shape()->edges) {
        EXPECT_TRUE(std::isfinite(e.x1));
        EXPECT_TRUE(std::isfinite(e.y1));
    }
}

TEST(Drawing, StopsGrowingAtItsEdgeLimit)
{
    Drawing d;
    LineStyle l;
    d.lineStyle(l);
    for (size_t i = 0; i < player::kMaxDrawingEdges + 10; ++i)
        d.lineTo(static_cast<double>(i % 2000), static_cast<double>(i % 7));
    EXPECT_EQ(d.shape()->edges.size(), player::kMaxDrawingEdges);
}
