// Helper of the gallery's end-to-end check: writes movies of one stage colour
// each, and finds a colour on a screenshot of the real program.
//   gallery_e2e movie PATH RRGGBB [FRAMES]   a movie whose stage is that colour
//   gallery_e2e find SHOT RRGGBB [MAXX]       prints "LEFT TOP WIDTH HEIGHT COUNT"
//                                             of the pixels of exactly that colour
//                                             left of MAXX ("none" and status 1 when
//                                             there are none)
//   gallery_e2e pixel SHOT X Y                prints the colour at a point as RRGGBB
// Every movie's stage colour is used by nothing else on the screen, so where
// that colour is, that movie is shown.

#include "tools/SwfWriter.h"

#include <QImage>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool ParseColour(const char* text, uint32_t& rgb)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 16);
    if (!end || *end || std::strlen(text) != 6)
        return false;
    rgb = static_cast<uint32_t>(value);
    return true;
}

int WriteMovie(const char* path, uint32_t rgb, int frames)
{
    using namespace swfwriter;
    SwfWriter w(6, Rect { 0, 320 * 20, 0, 240 * 20 }, 12.0);
    w.setBackground(Rgba { uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255 });
    // A small white square walks along the bottom edge: the movie plays, and
    // the stage colour stays the one colour of most of the picture.
    ShapeBuilder square;
    square.rect(Rect { 0, 20 * 20, 0, 20 * 20 }, 1);
    const uint16_t id = w.defineShape(
        1, Rect { 0, 20 * 20, 0, 20 * 20 }, { FillStyle::solid(Rgba { 255, 255, 255, 255 }) }, {}, square);
    for (int f = 0; f < frames; ++f) {
        TagList::Place p;
        p.depth = 1;
        p.matrix = Matrix::translate((f * 10 % 300) * 20, 215 * 20);
        if (f == 0)
            p.character = id;
        else
            p.move = true;
        w.placeObject2(p);
        w.showFrame();
    }
    w.end();
    return writeFile(path, w.finish()) ? 0 : 1;
}

int Find(const char* shotPath, uint32_t rgb, int maxX)
{
    QImage shot(QString::fromLocal8Bit(shotPath));
    if (shot.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", shotPath);
        return 2;
    }
    shot = shot.convertToFormat(QImage::Format_RGB32);
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    long count = 0;
    for (int y = 0; y < shot.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < std::min(shot.width(), maxX); ++x) {
            if ((row[x] & 0xFFFFFFu) != rgb)
                continue;
            ++count;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (count == 0) {
        std::printf("none\n");
        return 1;
    }
    std::printf("%d %d %d %d %ld\n", left, top, right - left + 1, bottom - top + 1, count);
    return 0;
}

int Pixel(const char* shotPath, int x, int y)
{
    const QImage shot = QImage(QString::fromLocal8Bit(shotPath)).convertToFormat(QImage::Format_RGB32);
    if (shot.isNull() || !shot.rect().contains(x, y))
        return 2;
    std::printf("%06X\n", shot.pixel(x, y) & 0xFFFFFFu);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    uint32_t rgb = 0;
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "movie") == 0 && ParseColour(argv[3], rgb))
        return WriteMovie(argv[2], rgb, argc == 5 ? std::atoi(argv[4]) : 48);
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "find") == 0 && ParseColour(argv[3], rgb))
        return Find(argv[2], rgb, argc == 5 ? std::atoi(argv[4]) : INT_MAX);
    if (argc == 5 && std::strcmp(argv[1], "pixel") == 0)
        return Pixel(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    std::fprintf(
        stderr, "usage: gallery_e2e movie PATH RRGGBB [FRAMES] | find SHOT RRGGBB [MAXX] | pixel SHOT X Y\n");
    return 2;
}
