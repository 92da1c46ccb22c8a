// Draws the pictures the program carries and writes them in the formats the
// publishing tools hand out:
//   - the default autorun icon: an icon file with one 32 x 32 image of 256
//     colours (2,238 bytes: directory, entry, header, palette, pixels, mask);
//   - the program's own icon for its dialogs: 16, 32 and 48 pixels, 32-bit;
//   - the default preview picture of a desktop: a progressive JPEG, 136 x 108.
//   - with --icon-theme, the program's icon for the desktop's icon theme:
//     DIR/SIZExSIZE/apps/NAME.png at the theme's usual sizes, and the same
//     drawing as DIR/scalable/apps/NAME.svg.
//
//   kelvane_make_resource_art AUTORUN.ico KELVANE.ico PREVIEW.jpg
//   kelvane_make_resource_art --icon-theme DIR NAME

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QStringList>
#include <QTransform>

#include <cstdint>
#include <cstdio>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The Kelvane mark: the letter K cut from block shapes, in a 104 x 140 box.
QPolygonF LetterK()
{
    const double points[][2] = { { 0, 0 }, { 26, 0 }, { 26, 58 }, { 70, 0 }, { 102, 0 }, { 48, 68 },
        { 104, 140 }, { 72, 140 }, { 26, 80 }, { 26, 140 }, { 0, 140 } };
    QPolygonF k;
    for (const auto& p : points)
        k << QPointF(p[0], p[1]);
    return k;
}

// The icon's parts in its 32-unit square, shared by the pictures and the SVG.
struct IconParts {
    static constexpr double kTileCorner = 6;
    static constexpr QRgb kSkyTop = 0xFF1E286E, kSkyMiddle = 0xFF6E3282, kSkyBottom = 0xFFE66E3C;
    static constexpr QRgb kTileEdge = 0xFF0A0C28, kGoldTop = 0xFFFFFFF0, kGoldBottom = 0xFFFFAA28;
    static constexpr QRgb kMarkEdge = 0xFF3C140A;
    static constexpr int kHoleAlpha = 170;
    // The K mark: at (10, 6), 18 wide and 20 high.
    static QPolygonF Mark(double s)
    {
        QTransform place;
        place.translate(10 * s, 6 * s);
        place.scale(18 * s / 104, 20 * s / 140);
        return place.map(LetterK());
    }
    static QRectF Hole(int i, double s) { return QRectF(4 * s, (6 + 6 * i) * s, 2.5 * s, 3 * s); }
};

// The icon picture at `size` pixels: a rounded tile with a sunset gradient,
// a small film strip edge and the K mark, on a transparent ground.
QImage DrawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size / 32.0;
    QRectF tile(1 * s, 1 * s, 30 * s, 30 * s);
    QLinearGradient sky(tile.topLeft(), tile.bottomLeft());
    sky.setColorAt(0, QColor(IconParts::kSkyTop));
    sky.setColorAt(0.6, QColor(IconParts::kSkyMiddle));
    sky.setColorAt(1, QColor(IconParts::kSkyBottom));
    QPainterPath rounded;
    rounded.addRoundedRect(tile, IconParts::kTileCorner * s, IconParts::kTileCorner * s);
    p.fillPath(rounded, sky);
    p.setPen(QPen(QColor(IconParts::kTileEdge), 1.0 * s));
    p.drawPath(rounded);

    // Sprocket holes down the left edge, as on a strip of film.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, IconParts::kHoleAlpha));
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(IconParts::Hole(i, s), 0.6 * s, 0.6 * s);

    QLinearGradient gold(QPointF(0, 6 * s), QPointF(0, 26 * s));
    gold.setColorAt(0, QColor(IconParts::kGoldTop));
    gold.setColorAt(1, QColor(IconParts::kGoldBottom));
    p.setBrush(gold);
    p.setPen(QPen(QColor(IconParts::kMarkEdge), 0.8 * s));
    p.drawPolygon(IconParts::Mark(s));
    p.end();
    return image;
}

// Rows of the AND mask: one bit per pixel, set where the icon is transparent,
// each row padded to 32 bits, bottom row first.
void PutMask(Bytes& out, const QImage& image)
{
    const int stride = ((image.width() + 31) / 32) * 4;
    for (int y = image.height() - 1; y >= 0; --y) {
        Bytes row(static_cast<std::size_t>(stride), 0);
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) < 128)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
}

void PutBitmapHeader(Bytes& out, int size, int bitCount, std::uint32_t imageBytes)
{
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(size));
    Put32(out, static_cast<std::uint32_t>(size * 2)); // colour rows and mask rows
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(bitCount));
    Put32(out, 0); // no compression
    Put32(out, imageBytes);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
}

// One 32 x 32 image of 256 colours: the classic form every system can show.
Bytes Icon256Colours(const QImage& art)
{
    // Transparent pixels are black in the colour image; the mask hides them.
    QImage flat(art.size(), QImage::Format_RGB32);
    for (int y = 0; y < art.height(); ++y)
        for (int x = 0; x < art.width(); ++x) {
            const QRgb c = art.pixel(x, y);
            flat.setPixel(x, y, qAlpha(c) < 128 ? qRgb(0, 0, 0) : qRgb(qRed(c), qGreen(c), qBlue(c)));
        }
    QImage indexed = flat.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
    QVector<QRgb> palette = indexed.colorTable();
    palette.resize(256, qRgb(0, 0, 0));

    const int size = art.width();
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(size * size);
    const std::uint32_t maskBytes = static_cast<std::uint32_t>(((size + 31) / 32) * 4 * size);
    const std::uint32_t imageBytes = 40 + 256 * 4 + pixelBytes + maskBytes;

    Bytes out;
    Put16(out, 0);
    Put16(out, 1); // icon
    Put16(out, 1); // one image
    out.push_back(static_cast<std::uint8_t>(size));
    out.push_back(static_cast<std::uint8_t>(size));
    out.push_back(0); // 256 colours
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, imageBytes);
    Put32(out, 22);
    PutBitmapHeader(out, size, 8, pixelBytes + maskBytes);
    for (QRgb c : palette) {
        out.push_back(static_cast<std::uint8_t>(qBlue(c)));
        out.push_back(static_cast<std::uint8_t>(qGreen(c)));
        out.push_back(static_cast<std::uint8_t>(qRed(c)));
        out.push_back(0);
    }
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x)
            out.push_back(static_cast<std::uint8_t>(indexed.pixelIndex(x, y)));
    PutMask(out, art);
    return out;
}

// Images of several sizes with 8-bit alpha.
Bytes IconTrueColour(const std::vector<int>& sizes)
{
    std::vector<Bytes> images;
    for (int size : sizes) {
        const QImage art = DrawIcon(size);
        const std::uint32_t pixelBytes = static_cast<std::uint32_t>(size * size * 4);
        const std::uint32_t maskBytes = static_cast<std::uint32_t>(((size + 31) / 32) * 4 * size);
        Bytes image;
        PutBitmapHeader(image, size, 32, pixelBytes + maskBytes);
        for (int y = size - 1; y >= 0; --y)
            for (int x = 0; x < size; ++x) {
                const QRgb c = art.pixel(x, y);
                image.push_back(static_cast<std::uint8_t>(qBlue(c)));
                image.push_back(static_cast<std::uint8_t>(qGreen(c)));
                image.push_back(static_cast<std::uint8_t>(qRed(c)));
                image.push_back(static_cast<std::uint8_t>(qAlpha(c)));
            }
        PutMask(image, art);
        images.push_back(std::move(image));
    }
    Bytes out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(sizes.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        out.push_back(static_cast<std::uint8_t>(sizes[i]));
        out.push_back(static_cast<std::uint8_t>(sizes[i]));
        out.push_back(0);
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, static_cast<std::uint32_t>(images[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const Bytes& image : images)
        out.insert(out.end(), image.begin(), image.end());
    return out;
}

// The preview of a desktop: a small stage with the title mark over a landscape.
QImage DrawPreview()
{
    QImage image(136, 108, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 108);
    sky.setColorAt(0, QColor(14, 20, 60));
    sky.setColorAt(0.55, QColor(90, 50, 120));
    sky.setColorAt(1, QColor(240, 130, 70));
    p.fillRect(image.rect(), sky);

    QRadialGradient sun(QPointF(98, 70), 30);
    sun.setColorAt(0, QColor(255, 230, 150, 255));
    sun.setColorAt(0.35, QColor(255, 190, 90, 220));
    sun.setColorAt(1, QColor(255, 120, 60, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(98, 70), 30, 30);

    p.setBrush(QColor(255, 255, 255, 200));
    const QPointF stars[]
        = { { 12, 10 }, { 30, 22 }, { 54, 8 }, { 76, 18 }, { 118, 12 }, { 126, 30 }, { 44, 34 }, { 8, 40 } };
    for (const QPointF& star : stars)
        p.drawEllipse(star, 0.9, 0.9);

    QPainterPath hills;
    hills.moveTo(0, 86);
    hills.cubicTo(30, 70, 50, 92, 80, 80);
    hills.cubicTo(100, 72, 120, 84, 136, 78);
    hills.lineTo(136, 108);
    hills.lineTo(0, 108);
    hills.closeSubpath();
    QLinearGradient ground(0, 72, 0, 108);
    ground.setColorAt(0, QColor(40, 30, 70));
    ground.setColorAt(1, QColor(10, 10, 30));
    p.fillPath(hills, ground);

    QTransform place;
    place.translate(22, 24);
    place.scale(30.0 / 104, 42.0 / 140);
    QLinearGradient gold(0, 24, 0, 66);
    gold.setColorAt(0, QColor(255, 255, 240));
    gold.setColorAt(1, QColor(255, 160, 40));
    p.setBrush(gold);
    p.setPen(QPen(QColor(60, 20, 10), 1.0));
    p.drawPolygon(place.map(LetterK()));

    // A play button beside the mark.
    p.setBrush(QColor(255, 255, 255, 220));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(70, 45), 12, 12);
    p.setBrush(QColor(90, 50, 120));
    p.drawPolygon(QPolygonF { QPointF(66, 38), QPointF(66, 52), QPointF(78, 45) });
    p.end();
    return image;
}

Bytes ProgressiveJpeg(const QImage& image)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(image.width()) * 3);
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            row[static_cast<std::size_t>(x) * 3] = static_cast<JSAMPLE>(qRed(c));
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<JSAMPLE>(qGreen(c));
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<JSAMPLE>(qBlue(c));
        }
        JSAMPROW rows[1] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

QString Hex(QRgb c) { return QColor(c).name(QColor::HexRgb); }

// The icon as scalable vector graphics, in its own 32-unit square.
QByteArray IconSvg()
{
    QString svg;
    svg += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 32 32\">\n"
                          "  <defs>\n"
                          "    <linearGradient id=\"sky\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"1\" x2=\"0\" y2=\"31\">\n");
    svg += QStringLiteral("      <stop offset=\"0\" stop-color=\"%1\"/>\n").arg(Hex(IconParts::kSkyTop));
    svg += QStringLiteral("      <stop offset=\"0.6\" stop-color=\"%1\"/>\n").arg(Hex(IconParts::kSkyMiddle));
    svg += QStringLiteral("      <stop offset=\"1\" stop-color=\"%1\"/>\n").arg(Hex(IconParts::kSkyBottom));
    svg += QStringLiteral("    </linearGradient>\n"
                          "    <linearGradient id=\"gold\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"6\" x2=\"0\" y2=\"26\">\n");
    svg += QStringLiteral("      <stop offset=\"0\" stop-color=\"%1\"/>\n").arg(Hex(IconParts::kGoldTop));
    svg += QStringLiteral("      <stop offset=\"1\" stop-color=\"%1\"/>\n").arg(Hex(IconParts::kGoldBottom));
    svg += QStringLiteral("    </linearGradient>\n  </defs>\n");
    svg += QStringLiteral("  <rect x=\"1\" y=\"1\" width=\"30\" height=\"30\" rx=\"%1\" fill=\"url(#sky)\" stroke=\"%2\" "
                          "stroke-width=\"1\"/>\n")
               .arg(IconParts::kTileCorner)
               .arg(Hex(IconParts::kTileEdge));
    for (int i = 0; i < 4; ++i) {
        const QRectF hole = IconParts::Hole(i, 1);
        svg += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"0.6\" fill=\"#ffffff\" "
                              "fill-opacity=\"%5\"/>\n")
                   .arg(hole.x())
                   .arg(hole.y())
                   .arg(hole.width())
                   .arg(hole.height())
                   .arg(IconParts::kHoleAlpha / 255.0, 0, 'f', 3);
    }
    QStringList points;
    for (const QPointF& point : IconParts::Mark(1))
        points << QStringLiteral("%1,%2").arg(point.x(), 0, 'f', 3).arg(point.y(), 0, 'f', 3);
    svg += QStringLiteral("  <polygon points=\"%1\" fill=\"url(#gold)\" stroke=\"%2\" stroke-width=\"0.8\" "
                          "stroke-linejoin=\"round\"/>\n</svg>\n")
               .arg(points.join(QLatin1Char(' ')), Hex(IconParts::kMarkEdge));
    return svg.toUtf8();
}

// DIR/SIZExSIZE/apps/NAME.png for the theme's sizes and DIR/scalable/apps/NAME.svg.
bool WriteIconTheme(const QString& dir, const QString& name)
{
    for (int size : { 16, 32, 48, 64, 128, 256 }) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(dir).arg(size);
        if (!QDir().mkpath(folder) || !DrawIcon(size).save(folder + QLatin1Char('/') + name + QStringLiteral(".png")))
            return false;
    }
    const QString folder = dir + QStringLiteral("/scalable/apps");
    if (!QDir().mkpath(folder))
        return false;
    const QByteArray svg = IconSvg();
    FILE* f = std::fopen(QFile::encodeName(folder + QLatin1Char('/') + name + QStringLiteral(".svg")).constData(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(svg.constData(), 1, std::size_t(svg.size()), f) == std::size_t(svg.size());
    return std::fclose(f) == 0 && ok;
}

bool WriteFile(const char* path, const Bytes& data)
{
    FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--icon-theme") {
        if (!WriteIconTheme(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]))) {
            std::fprintf(stderr, "%s: cannot write the icons\n", argv[0]);
            return 1;
        }
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s AUTORUN.ico KELVANE.ico PREVIEW.jpg | --icon-theme DIR NAME\n", argv[0]);
        return 2;
    }
    if (!WriteFile(argv[1], Icon256Colours(DrawIcon(32)))
        || !WriteFile(argv[2], IconTrueColour({ 16, 32, 48 }))
        || !WriteFile(argv[3], ProgressiveJpeg(DrawPreview()))) {
        std::fprintf(stderr, "%s: cannot write the pictures\n", argv[0]);
        return 1;
    }
    return 0;
}
