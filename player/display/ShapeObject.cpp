#include "player/display/ShapeObject.h"

#include <cmath>

namespace player {

void ShapeObject::render(RenderContext& rc, const Matrix& m, const ColorTransform& cx)
{
    if (!shape_)
        return;
    Rect b = m.mapRect(shape_->bounds);
    if (b.xmax < rc.clip.xmin || b.ymax < rc.clip.ymin || b.xmin > rc.clip.xmax || b.ymin > rc.clip.ymax)
        return;
    rc.list->fill(shape_.get(), m, cx, rc.stageScale);
}

bool ShapeObject::hitTest(double x, double y) const
{
    if (!shape_)
        return false;
    const Rect& b = shape_->bounds;
    if (x < b.xmin || x > b.xmax || y < b.ymin || y > b.ymax)
        return false;
    return shapeContains(*shape_, x, y);
}

namespace {
double segmentDistance(double px, double py, double x0, double y0, double x1, double y1)
{
    double dx = x1 - x0, dy = y1 - y0;
    double len = dx * dx + dy * dy;
    double t = len > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len, 0.0, 1.0) : 0.0;
    double qx = x0 + t * dx - px, qy = y0 + t * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}
}  // namespace

bool shapeContains(const Shape& s, double x, double y)
{
    const FlatShape& fs = s.flattened(1.0 / 20.0);
    for (size_t li = 0; li < fs.layers.size(); ++li) {
        const FlatLayer& l = fs.layers[li];
        // Winding per style, counted by crossings of a ray to the right.
        std::vector<int> winding(std::max<size_t>(s.layers[li].fills.size() + 1, 2), 0);
        for (const FlatLine& e : l.fills) {
            double y0 = e.y0, y1 = e.y1;
            if ((y0 <= y && y1 > y) || (y1 <= y && y0 > y)) {
                double t = (y - y0) / (y1 - y0);
                double xc = e.x0 + t * (e.x1 - e.x0);
                if (xc > x) {
                    int dir = y1 > y0 ? 1 : -1;
                    if (e.left < winding.size())
                        winding[e.left] += dir;
                    if (e.right < winding.size())
                        winding[e.right] -= dir;
                }
            }
        }
        for (size_t i = 1; i < winding.size(); ++i) {
            if (s.nonZero ? winding[i] != 0 : (winding[i] & 1))
                return true;
        }
        for (const FlatStroke& st : l.strokes) {
            double w = 20;
            if (st.line >= 1 && st.line <= s.layers[li].lines.size())
                w = std::max(20.0, s.layers[li].lines[st.line - 1].width);
            for (size_t i = 0; i + 3 < st.pts.size(); i += 2) {
                if (segmentDistance(x, y, st.pts[i], st.pts[i + 1], st.pts[i + 2], st.pts[i + 3]) <= w / 2)
                    return true;
            }
        }
    }
    return false;
}

}  // namespace player
