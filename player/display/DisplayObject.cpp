#include "player/display/DisplayObject.h"

#include "player/display/Movie.h"
#include "player/display/MovieClip.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

DisplayObject::DisplayObject(Type t, Movie& movie) : movie_(movie), type_(t) { serial = movie_.objectCreated(this); }

DisplayObject::~DisplayObject() { movie_.objectDestroyed(this); }

bool DisplayObject::hitTest(double x, double y) const
{
    Rect b = localBounds();
    return !b.empty() && x >= b.xmin && x <= b.xmax && y >= b.ymin && y <= b.ymax;
}

// Positions set by script are kept in whole twips, cut towards zero as the Flash
// Player stores them (3.94 px reads back as 3.9).
void DisplayObject::setX(double px)
{
    matrix.tx = std::trunc(px * 20.0);
    scriptTransformed = true;
    movie_.invalidate();
}

void DisplayObject::setY(double px)
{
    matrix.ty = std::trunc(px * 20.0);
    scriptTransformed = true;
    movie_.invalidate();
}

double DisplayObject::xScale() const
{
    if (xscale_)
        return *xscale_;
    return std::sqrt(matrix.a * matrix.a + matrix.b * matrix.b) * 100.0;
}

double DisplayObject::yScale() const
{
    if (yscale_)
        return *yscale_;
    double s = std::sqrt(matrix.c * matrix.c + matrix.d * matrix.d) * 100.0;
    // Read from the matrix, both scales are positive, a mirrored clip included (its
    // mirroring reads as rotation), as the Flash Player reports them.
    return s;
}

double DisplayObject::rotation() const
{
    if (rotation_)
        return *rotation_;
    return std::atan2(matrix.b, matrix.a) * 180.0 / kPi;
}

namespace {
void compose(Matrix& m, double sx, double sy, double rotDeg)
{
    double r = rotDeg * kPi / 180.0;
    double cs = std::cos(r), sn = std::sin(r);
    // An endless scale is remembered as asked, but the matrix keeps to the
    // range of its 16.16 fixed-point fields so drawing stays finite.
    auto field = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -32768.0, 32767.0); };
    m.a = field(sx / 100.0 * cs);
    m.b = field(sx / 100.0 * sn);
    m.c = field(-sy / 100.0 * sn);
    m.d = field(sy / 100.0 * cs);
}
}  // namespace

void DisplayObject::setXScale(double percent)
{
    double sy = yScale(), rot = rotation();
    compose(matrix, percent, sy, rot);
    xscale_ = percent;
    yscale_ = sy;
    rotation_ = rot;
    scriptTransformed = true;
    movie_.invalidate();
}

void DisplayObject::setYScale(double percent)
{
    double sx = xScale(), rot = rotation();
    compose(matrix, sx, percent, rot);
    xscale_ = sx;
    yscale_ = percent;
    rotation_ = rot;
    scriptTransformed = true;
    movie_.invalidate();
}

void DisplayObject::setRotation(double degrees)
{
    double sx = xScale(), sy = yScale();
    // Flash keeps rotation within -180..180.
    degrees = std::fmod(degrees, 360.0);
    if (degrees > 180)
        degrees -= 360;
    else if (degrees < -180)
        degrees += 360;
    compose(matrix, sx, sy, degrees);
    xscale_ = sx;
    yscale_ = sy;
    rotation_ = degrees;
    scriptTransformed = true;
    movie_.invalidate();
}

void DisplayObject::setAlpha(double percent)
{
    cxform.am = static_cast<int16_t>(std::clamp(percent * 2.56, -32768.0, 32767.0));
    movie_.invalidate();
}

MovieClip* DisplayObject::parentClip() const
{
    for (DisplayObject* p = parent; p; p = p->parent) {
        if (p->type() == Type::Sprite)
            return static_cast<MovieClip*>(p);
    }
    return nullptr;
}

std::string DisplayObject::path() const
{
    if (!parent)
        return "_level0";
    return parent->path() + "." + name;
}

Matrix DisplayObject::worldMatrix() const
{
    Matrix m = matrix;
    for (const DisplayObject* p = parent; p; p = p->parent)
        m = p->matrix * m;
    return m;
}

}  // namespace player
