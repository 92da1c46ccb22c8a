// Helper of the end-to-end check of the viewer: writes the check's movie, and
// compares a screenshot of the real program with the engine's own render.
//   viewer_e2e movie PATH
//   viewer_e2e compare SCREENSHOT MOVIE [CROP]   prints the player's rectangle
//   viewer_e2e crop SCREENSHOT X Y WIDTH HEIGHT OUT
// The movie's stage is one colour that nothing else on screen uses, so the
// player's rectangle is where that colour is.

#include "player/Player.h"
#include "tools/SwfWriter.h"

#include <QColor>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

const swfwriter::Rgba kStage { 0, 128, 96, 255 };

int WriteMovie(const char* path)
{
    using namespace swfwriter;
    SwfWriter w(6, Rect { 0, 320 * 20, 0, 240 * 20 }, 12.0);
    w.setBackground(kStage);
    // A yellow disc drawn with curves, a red bar and a blue frame line, so that
    // edges, curves and strokes all take part.
    ShapeBuilder disc;
    const int cx = 110 * 20, cy = 120 * 20, r = 70 * 20;
    // Eight quadratic arcs of 45 degrees: the control point lies at r / cos(22.5).
    const double control = r / std::cos(M_PI / 8);
    disc.moveTo(cx + r, cy).fill1(1);
    for (int i = 1; i <= 8; ++i) {
        const double mid = (i - 0.5) * M_PI / 4, end = i * M_PI / 4;
        disc.curveTo(cx + int(std::lround(control * std::cos(mid))),
            cy + int(std::lround(control * std::sin(mid))), cx + int(std::lround(r * std::cos(end))),
            cy + int(std::lround(r * std::sin(end))));
    }
    const Rect discBounds { cx - r, cx + r, cy - r, cy + r };
    const uint16_t discId
        = w.defineShape(1, discBounds, { FillStyle::solid(Rgba { 250, 210, 30, 255 }) }, {}, disc);
    ShapeBuilder bar;
    const Rect barRect { 200 * 20, 290 * 20, 60 * 20, 180 * 20 };
    bar.rect(barRect, 1, 1);
    LineStyle line;
    line.width = 60;
    line.color = Rgba { 20, 40, 200, 255 };
    const uint16_t barId = w.defineShape(1, Rect { 195 * 20, 295 * 20, 55 * 20, 185 * 20 },
        { FillStyle::solid(Rgba { 220, 30, 40, 255 }) }, { line }, bar);
    w.placeObject(discId, 1, Matrix());
    w.placeObject(barId, 2, Matrix());
    w.showFrame();
    w.end();
    return writeFile(path, w.finish()) ? 0 : 1;
}

// Looks for the stage only left of `limitX` (when given): the list's own
// thumbnails show the same movie further right.
int Compare(const char* shotPath, const char* moviePath, const char* cropPath, int limitX)
{
    QImage shot(QString::fromLocal8Bit(shotPath));
    if (shot.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", shotPath);
        return 1;
    }
    shot = shot.convertToFormat(QImage::Format_RGB32);
    const QRgb stage = qRgb(kStage.r, kStage.g, kStage.b);
    int left = shot.width(), top = shot.height(), right = -1, bottom = -1;
    for (int y = 0; y < shot.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < std::min(shot.width(), limitX); ++x) {
            if ((row[x] & 0xFFFFFF) == (stage & 0xFFFFFF)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        std::fprintf(stderr, "the movie is not on the screen\n");
        return 1;
    }
    const int w = right - left + 1, h = bottom - top + 1;
    std::printf("%d %d %d %d\n", left, top, w, h);
    player::Player p;
    if (!p.load(moviePath)) {
        std::fprintf(stderr, "the engine cannot load %s\n", moviePath);
        return 1;
    }
    QImage engine(w, h, QImage::Format_RGBA8888_Premultiplied);
    p.render(engine.bits(), w, h, int(engine.bytesPerLine()));
    engine = engine.convertToFormat(QImage::Format_RGB32);
    const QImage crop = shot.copy(left, top, w, h);
    if (cropPath)
        crop.save(QString::fromLocal8Bit(cropPath));
    long differing = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QColor a(crop.pixel(x, y)), b(engine.pixel(x, y));
            if (std::abs(a.red() - b.red()) > 16 || std::abs(a.green() - b.green()) > 16
                || std::abs(a.blue() - b.blue()) > 16)
                ++differing;
        }
    }
    const double share = double(differing) / double(long(w) * h);
    std::fprintf(stderr, "%ld of %ld pixels differ (%.3f %%)\n", differing, long(w) * h, share * 100);
    // The screen shows exactly the engine's picture; a few pixels may differ
    // where the window system converted colours.
    return share < 0.005 ? 0 : 1;
}

int Crop(char** argv)
{
    const QImage shot(QString::fromLocal8Bit(argv[2]));
    if (shot.isNull())
        return 1;
    const QRect part(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    return shot.copy(part).save(QString::fromLocal8Bit(argv[7])) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "movie") == 0)
        return WriteMovie(argv[2]);
    if ((argc == 4 || argc == 5 || argc == 6) && std::strcmp(argv[1], "compare") == 0)
        return Compare(argv[2], argv[3], argc >= 5 ? argv[4] : nullptr,
                       argc == 6 ? std::atoi(argv[5]) : INT_MAX);
    if (argc == 8 && std::strcmp(argv[1], "crop") == 0)
        return Crop(argv);
    std::fprintf(
        stderr, "usage: viewer_e2e movie PATH | compare SCREENSHOT MOVIE [CROP] | crop SHOT X Y W H OUT\n");
    return 2;
}
