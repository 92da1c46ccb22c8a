// kelvane-gallery-screens OUTDIR: pictures of Kelvane playing movies, for the
// README and the software centre. Writes a folder of animated movies with the
// project's SWF writer, starts the program on one of them as the command line
// would (folder listed, that movie selected and playing in the viewer), lets
// the movies play for a while and saves the main window as
// OUTDIR/kelvane-playing.png; then widens the bars at the left so that the
// viewer shows the movie large, and saves OUTDIR/kelvane-viewer.png. Runs with any Qt platform (offscreen too); every
// setting and temporary file stays in a private folder.

#include "app/CKelvaneApp.h"
#include "app/CMainFrame.h"
#include "app/SettingsStore.h"
#include "viewer/CFlashControlBar.h"
#include "tools/SwfWriter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

using namespace swfwriter;

constexpr int kWidth = 320, kHeight = 240;  // stage pixels
constexpr int kFrames = 48;
constexpr double kPi = 3.14159265358979323846;

int Tw(double pixels) { return int(std::lround(pixels * 20)); }

Matrix At(double x, double y, double scale = 1, double turn = 0)
{
    Matrix m;
    m.sx = m.sy = scale * std::cos(turn);
    m.r0 = scale * std::sin(turn);
    m.r1 = -scale * std::sin(turn);
    m.tx = Tw(x);
    m.ty = Tw(y);
    return m;
}

// A gradient spread over a box of `w` x `h` pixels centred on (cx, cy); vertical when `down`.
Matrix GradientBox(double cx, double cy, double w, double h, bool down = false)
{
    Matrix m;
    if (down) {
        m.sx = m.sy = 0;
        m.r0 = h * 20 / 32768.0;
        m.r1 = -w * 20 / 32768.0;
    } else {
        m.sx = w * 20 / 32768.0;
        m.sy = h * 20 / 32768.0;
    }
    m.tx = Tw(cx);
    m.ty = Tw(cy);
    return m;
}

FillStyle Glow(Rgba inner, Rgba outer, double radius)
{
    return FillStyle::radial(GradientBox(0, 0, radius * 2, radius * 2), { { 0, inner }, { 255, outer } });
}

uint16_t Polygon(SwfWriter& w, const std::vector<std::pair<double, double>>& points, const FillStyle& fill)
{
    ShapeBuilder shape;
    Rect bounds { Tw(points[0].first), Tw(points[0].first), Tw(points[0].second), Tw(points[0].second) };
    shape.fill1(1).moveTo(Tw(points[0].first), Tw(points[0].second));
    for (size_t i = 1; i <= points.size(); ++i) {
        const auto& p = points[i % points.size()];
        shape.lineTo(Tw(p.first), Tw(p.second));
        bounds.xmin = std::min(bounds.xmin, Tw(p.first));
        bounds.xmax = std::max(bounds.xmax, Tw(p.first));
        bounds.ymin = std::min(bounds.ymin, Tw(p.second));
        bounds.ymax = std::max(bounds.ymax, Tw(p.second));
    }
    return w.defineShape(3, bounds, { fill }, {}, shape);
}

uint16_t Box(SwfWriter& w, double x, double y, double width, double height, const FillStyle& fill)
{
    return Polygon(w, { { x, y }, { x + width, y }, { x + width, y + height }, { x, y + height } }, fill);
}

// A circle of `r` pixels round (0, 0), from eight curves.
uint16_t Circle(SwfWriter& w, double r, const FillStyle& fill)
{
    ShapeBuilder shape;
    shape.fill1(1).moveTo(Tw(r), 0);
    const double control = r / std::cos(kPi / 8);
    for (int i = 1; i <= 8; ++i) {
        const double a = i * kPi / 4, c = a - kPi / 8;
        shape.curveTo(Tw(control * std::cos(c)), Tw(control * std::sin(c)), Tw(r * std::cos(a)), Tw(r * std::sin(a)));
    }
    return w.defineShape(3, Rect { -Tw(r), Tw(r), -Tw(r), Tw(r) }, { fill }, {}, shape);
}

std::vector<std::pair<double, double>> Star(int points, double outer, double inner)
{
    std::vector<std::pair<double, double>> star;
    for (int i = 0; i < points * 2; ++i) {
        const double r = i % 2 ? inner : outer, a = i * kPi / points - kPi / 2;
        star.push_back({ r * std::cos(a), r * std::sin(a) });
    }
    return star;
}

// Characters placed on the timeline, each moved every frame by its path.
struct Actor {
    uint16_t id;
    std::function<Matrix(int frame)> path;
};

Bytes Animate(SwfWriter& w, const std::vector<Actor>& actors)
{
    for (int f = 0; f < kFrames; ++f) {
        for (size_t i = 0; i < actors.size(); ++i) {
            TagList::Place place;
            place.depth = uint16_t(i + 1);
            place.matrix = actors[i].path(f);
            if (f == 0)
                place.character = actors[i].id;
            else
                place.move = true;
            w.placeObject2(place);
        }
        w.showFrame();
    }
    w.end();
    return w.finish(Compression::Zlib);
}

SwfWriter Stage(Rgba background)
{
    SwfWriter w(8, Rect { 0, kWidth * 20, 0, kHeight * 20 }, 24);
    w.setBackground(background);
    return w;
}

double Phase(int f) { return 2 * kPi * f / kFrames; }
Actor Still(uint16_t id) { return { id, [](int) { return Matrix {}; } }; }

Bytes Sunrise()
{
    SwfWriter w = Stage({ 20, 20, 60, 255 });
    const uint16_t sky = Box(w, 0, 0, kWidth, kHeight,
        FillStyle::linear(GradientBox(160, 120, 320, 240, true),
            { { 0, { 30, 40, 110, 255 } }, { 150, { 150, 60, 130, 255 } }, { 255, { 250, 150, 70, 255 } } }));
    const uint16_t sun = Circle(w, 34, Glow({ 255, 240, 160, 255 }, { 250, 120, 40, 255 }, 34));
    const uint16_t hills = Polygon(w, { { 0, 190 }, { 60, 165 }, { 120, 185 }, { 200, 160 }, { 270, 180 }, { 320, 170 },
        { 320, 240 }, { 0, 240 } }, FillStyle::solid({ 40, 25, 60, 255 }));
    return Animate(w, { Still(sky), { sun, [](int f) { return At(210, 200 - 90.0 * f / kFrames); } }, Still(hills) });
}

Bytes BouncingBalls()
{
    SwfWriter w = Stage({ 235, 245, 235, 255 });
    const Rgba colours[] = { { 220, 50, 50, 255 }, { 40, 160, 70, 255 }, { 40, 90, 210, 255 } };
    std::vector<Actor> actors { Still(Box(w, 0, 210, kWidth, 30, FillStyle::solid({ 120, 170, 110, 255 }))) };
    for (int i = 0; i < 3; ++i) {
        const uint16_t ball = Circle(w, 22, Glow({ 255, 255, 255, 255 }, colours[i], 26));
        actors.push_back({ ball, [i](int f) {
            return At(70 + 90 * i, 188 - 140 * std::abs(std::sin(Phase(f) + i * 0.9)));
        } });
    }
    return Animate(w, actors);
}

Bytes Pinwheel()
{
    SwfWriter w = Stage({ 20, 30, 80, 255 });
    const uint16_t star = Polygon(w, Star(6, 90, 38),
        FillStyle::radial(GradientBox(0, 0, 180, 180), { { 0, { 255, 250, 200, 255 } }, { 255, { 240, 150, 30, 255 } } }));
    const uint16_t hub = Circle(w, 14, FillStyle::solid({ 200, 40, 90, 255 }));
    return Animate(w, { { star, [](int f) { return At(160, 120, 1, Phase(f) / 6); } },
        { hub, [](int) { return At(160, 120); } } });
}

Bytes Orbit()
{
    SwfWriter w = Stage({ 5, 5, 20, 255 });
    const uint16_t sun = Circle(w, 30, Glow({ 255, 250, 200, 255 }, { 240, 120, 20, 255 }, 30));
    const uint16_t planet = Circle(w, 12, Glow({ 170, 220, 255, 255 }, { 30, 80, 200, 255 }, 12));
    const uint16_t moon = Circle(w, 5, FillStyle::solid({ 200, 200, 200, 255 }));
    auto planetAt = [](int f) { return std::pair { 160 + 100 * std::cos(Phase(f)), 120 + 70 * std::sin(Phase(f)) }; };
    return Animate(w, { { sun, [](int) { return At(160, 120); } },
        { planet, [planetAt](int f) { auto [x, y] = planetAt(f); return At(x, y); } },
        { moon, [planetAt](int f) {
            auto [x, y] = planetAt(f);
            return At(x + 24 * std::cos(3 * Phase(f)), y + 24 * std::sin(3 * Phase(f)));
        } } });
}

Bytes Equalizer()
{
    SwfWriter w = Stage({ 25, 25, 30, 255 });
    std::vector<Actor> actors;
    // Each bar is one pixel high above its foot and scaled up and down.
    const uint16_t bar = Box(w, -14, -1, 28, 1,
        FillStyle::linear(GradientBox(0, -0.5, 28, 1, true), { { 0, { 250, 60, 60, 255 } }, { 255, { 60, 220, 90, 255 } } }));
    for (int i = 0; i < 8; ++i)
        actors.push_back({ bar, [i](int f) {
            Matrix m = At(34 + 36 * i, 220);
            m.sy = 30 + 150 * std::abs(std::sin(Phase(f) * (1 + i % 3) + i));
            return m;
        } });
    return Animate(w, actors);
}

Bytes Aquarium()
{
    SwfWriter w = Stage({ 20, 80, 150, 255 });
    const uint16_t water = Box(w, 0, 0, kWidth, kHeight,
        FillStyle::linear(GradientBox(160, 120, 320, 240, true), { { 0, { 60, 170, 220, 255 } }, { 255, { 10, 40, 110, 255 } } }));
    const uint16_t fish = Polygon(w, { { -30, 0 }, { -10, -16 }, { 20, -12 }, { 30, 0 }, { 20, 12 }, { -10, 16 }, { -30, 0 },
        { -44, -14 }, { -44, 14 } }, FillStyle::solid({ 250, 140, 30, 255 }));
    const uint16_t bubble = Circle(w, 6, Glow({ 255, 255, 255, 200 }, { 150, 210, 255, 120 }, 6));
    return Animate(w, { Still(water),
        { fish, [](int f) { return At(-40 + 400.0 * f / kFrames, 90 + 10 * std::sin(Phase(f) * 2)); } },
        { fish, [](int f) { return At(360 - 400.0 * f / kFrames, 170, 0.7, kPi); } },
        { bubble, [](int f) { return At(250 + 6 * std::sin(Phase(f) * 3), 240 - 260.0 * f / kFrames); } } });
}

Bytes Kaleidoscope()
{
    SwfWriter w = Stage({ 250, 250, 250, 255 });
    const Rgba colours[] = { { 230, 60, 60, 160 }, { 60, 180, 90, 160 }, { 60, 100, 230, 160 }, { 240, 200, 40, 160 } };
    std::vector<Actor> actors;
    for (int i = 0; i < 4; ++i) {
        const uint16_t leaf = Polygon(w, { { 0, 0 }, { 40, -100 }, { -40, -100 } }, FillStyle::solid(colours[i]));
        for (int k = 0; k < 3; ++k)
            actors.push_back({ leaf, [i, k](int f) {
                return At(160, 120, 1, (i % 2 ? 1 : -1) * Phase(f) / 3 + k * 2 * kPi / 3 + i * kPi / 6);
            } });
    }
    return Animate(w, actors);
}

bool Write(const QString& path, const Bytes& movie)
{
    return writeFile(QFile::encodeName(path).toStdString(), movie);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelvane-gallery-screens OUTDIR\n");
        return 2;
    }
    const QString out = QFile::decodeName(argv[1]);
    // Settings, installed files and temporary files all stay in a private
    // folder, which is also the home folder the movies lie in.
    QTemporaryDir home;
    for (const char* sub : { ".config/Kelvane", ".local/share/Kelvane", ".cache" })
        QDir(home.path()).mkpath(QString::fromLatin1(sub));
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("KELVANE_CONFIG_DIR", QFile::encodeName(home.path() + QStringLiteral("/.config/Kelvane")));
    qputenv("KELVANE_SYSTEM_DIR", QFile::encodeName(home.path() + QStringLiteral("/.local/share/Kelvane")));
    qputenv("TMPDIR", QFile::encodeName(home.path() + QStringLiteral("/.cache")));

    QApplication qapp(argc, argv);
    const QString movies = home.path() + QStringLiteral("/Flash Movies");
    QDir().mkpath(movies);
    const std::pair<const char*, Bytes> files[] = { { "Sunrise.swf", Sunrise() }, { "Bouncing Balls.swf", BouncingBalls() },
        { "Pinwheel.swf", Pinwheel() }, { "Orbit.swf", Orbit() }, { "Equalizer.swf", Equalizer() },
        { "Aquarium.swf", Aquarium() }, { "Kaleidoscope.swf", Kaleidoscope() } };
    for (const auto& [name, bytes] : files)
        if (!Write(movies + QLatin1Char('/') + QString::fromLatin1(name), bytes)) {
            std::fprintf(stderr, "kelvane-gallery-screens: cannot write the movies\n");
            return 1;
        }
    SettingsStore store;
    store.SetShowDemo(0);
    store.SetShowSwfDownload(0);

    CKelvaneApp app;
    app.OpenFromCommandLine(movies + QStringLiteral("/Sunrise.swf"));
    if (!app.InitInstance())
        return 1;
    CMainFrame* frame = app.GetMainWnd();
    auto save = [&](int playMs, const char* name) {
        QElapsedTimer played;
        played.start();
        while (played.elapsed() < playMs)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        const QString path = out + QLatin1Char('/') + QString::fromLatin1(name);
        const bool ok = frame->grab().save(path);
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.toLocal8Bit().constData());
        return ok;
    };
    frame->resize(960, 645);
    bool ok = save(1500, "kelvane-playing.png");
    frame->resize(1100, 700);
    frame->resizeDocks({ frame->viewerBar }, { 560 }, Qt::Horizontal);
    frame->resizeDocks({ frame->viewerBar }, { 420 }, Qt::Vertical);
    ok = save(1200, "kelvane-viewer.png") && ok;
    app.ExitInstance();
    return ok ? 0 : 1;
}
