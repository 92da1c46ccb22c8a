// Live thumbnails under a real display (Xvfb): a 1280x800 movie list in
// large icons over a folder of movies, measured for
//   - frames shown per second by every visible thumbnail, against its movie's rate;
//   - the program's processor time over the measuring period (1.0 = one core);
//   - resident memory before and after scroll round trips (to the end and back),
//     with the pool's counts after them;
// and optionally a screenshot of the window.
//
//   bench_thumbnails FOLDER [--seconds N] [--trips N] [--screenshot FILE.png]
//   bench_thumbnails FOLDER --make-movies N     writes N different animated
//                                               movies into FOLDER and ends
//
// Settings go to a temporary folder; the real ones are never touched.

#include "browse/CFlashListView.h"
#include "browse/FolderNode.h"
#include "browse/ListFolder.h"
#include "player/swf/HeaderReader.h"
#include "tools/SwfWriter.h"
#include "viewer/CFlashWnd.h"
#include "viewer/CShockwaveFlash.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// Counts the paints of each player: one per frame shown.
class FrameCounter : public QObject {
public:
    std::map<QObject*, long> paints;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints[watched];
        return false;
    }
};

void pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

double cpuSeconds()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec) + double(u.ru_utime.tv_usec) / 1e6 + double(u.ru_stime.tv_sec)
        + double(u.ru_stime.tv_usec) / 1e6;
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return -1;
}

// Movie i of a set: squares and a bar crossing a coloured stage at one of a
// few common rates, each movie with its own sizes, colours and length.
swfwriter::Bytes benchMovie(int i)
{
    using namespace swfwriter;
    static const double rates[] = { 12, 15, 18, 24, 30 };
    const double rate = rates[i % 5];
    const int frames = 30 + (i * 7) % 61;
    const int width = 160 + (i * 13) % 240, height = 120 + (i * 17) % 180;
    SwfWriter w(6, Rect { 0, width * 20, 0, height * 20 }, rate);
    auto colour = [](int k) {
        return Rgba { uint8_t(40 + (k * 97) % 200), uint8_t(40 + (k * 57) % 200),
            uint8_t(40 + (k * 151) % 200), 255 };
    };
    w.setBackground(Rgba { uint8_t(230 - i % 40), 235, uint8_t(200 + i % 50), 255 });
    const int side = std::min(width, height) / 3 * 20;
    std::vector<uint16_t> ids;
    for (int k = 0; k < 3; ++k) {
        ShapeBuilder shape;
        const int s = side / (k + 1);
        shape.rect(Rect { 0, s, 0, s }, 1);
        ids.push_back(
            w.defineShape(1, Rect { 0, s, 0, s }, { FillStyle::solid(colour(i * 3 + k)) }, {}, shape));
    }
    for (int f = 0; f < frames; ++f) {
        for (int k = 0; k < 3; ++k) {
            TagList::Place p;
            p.depth = uint16_t(k + 1);
            const double t = double(f) / frames;
            const int travelX = width * 20 - side / (k + 1), travelY = height * 20 - side / (k + 1);
            const double phase = (k % 2 == 0) ? t : 1 - t;
            p.matrix = Matrix::translate(
                int(travelX * phase), int(travelY * (0.5 + 0.5 * ((f + k * 5) % 20) / 20.0) * 0.9));
            if (f == 0)
                p.character = ids[std::size_t(k)];
            else
                p.move = true;
            w.placeObject2(p);
        }
        w.showFrame();
    }
    return w.finish();
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir config;
    ::setenv("KELVANE_CONFIG_DIR", qPrintable(config.path()), 1);
    QApplication app(argc, argv);
    QString folder, screenshot;
    int seconds = 20, trips = 50, make = 0;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--seconds") && i + 1 < args.size())
            seconds = args[++i].toInt();
        else if (args[i] == QLatin1String("--trips") && i + 1 < args.size())
            trips = args[++i].toInt();
        else if (args[i] == QLatin1String("--screenshot") && i + 1 < args.size())
            screenshot = args[++i];
        else if (args[i] == QLatin1String("--make-movies") && i + 1 < args.size())
            make = args[++i].toInt();
        else
            folder = QDir(args[i]).absolutePath();
    }
    if (folder.isEmpty()) {
        std::fprintf(
            stderr, "usage: bench_thumbnails FOLDER [--seconds N] [--trips N] [--screenshot FILE]\n");
        return 2;
    }

    if (make > 0) {
        QDir().mkpath(folder);
        for (int i = 0; i < make; ++i) {
            const QString path
                = QStringLiteral("%1/movie %2.swf").arg(folder).arg(i + 1, 2, 10, QLatin1Char('0'));
            if (!swfwriter::writeFile(QFile::encodeName(path).toStdString(), benchMovie(i)))
                return 1;
        }
        return 0;
    }

    CFlashListView list;
    list.setWindowTitle(QStringLiteral("Kelvane - ") + folder);
    list.resize(1280, 800);
    list.show();
    const std::optional<FolderNode> node = FolderNode::ForPath(QFile::encodeName(folder).toStdString());
    if (!node || !ListFolder(*node, &list, nullptr)) {
        std::fprintf(stderr, "cannot list %s\n", qPrintable(folder));
        return 1;
    }
    pump(3000); // players made, movies loaded, first frames shown

    FrameCounter counter;
    std::map<int, CShockwaveFlash*> players;
    for (int r = 0; r < list.GetItemCount(); ++r) {
        if (CFlashWnd* w = list.Thumbnail(r); w && w->player) {
            players[r] = w->player;
            w->player->installEventFilter(&counter);
        }
    }
    if (!screenshot.isEmpty())
        list.grab().save(screenshot);

    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    pump(seconds * 1000);
    const double elapsed = double(wall.elapsed()) / 1000.0;
    const double cpu = (cpuSeconds() - cpu0) / elapsed;

    std::printf("rows %d, visible players %zu, pool %d windows\n", list.GetItemCount(), players.size(),
        list.thumbnailPool.Count());
    std::printf("%-40s %8s %8s %7s\n", "movie", "rate", "shown/s", "ratio");
    double ratioSum = 0;
    int counted = 0, keptUp = 0;
    for (const auto& [row, player] : players) {
        player::HeaderFacts facts;
        const QString path = list.GetItemText(row, 2) + list.GetItemText(row, 0);
        player::ReadHeaderFactsFromFile(QFile::encodeName(path).toStdString(), facts);
        const double shown = double(counter.paints[player]) / elapsed;
        const double rate = facts.frameRateExact;
        const bool still = facts.frameCount <= 1;
        const double ratio = rate > 0 ? shown / rate : 0;
        std::printf("%-40s %8.2f %8.2f %7.2f%s\n", qPrintable(list.GetItemText(row, 0).left(40)), rate, shown,
            ratio, still ? "  (one frame)" : "");
        if (!still && rate > 0) {
            ratioSum += std::min(ratio, 1.0);
            ++counted;
            if (ratio >= 0.9)
                ++keptUp;
        }
    }
    std::printf("animated thumbnails %d, at >= 90%% of their rate %d, mean ratio %.3f\n", counted, keptUp,
        counted ? ratioSum / counted : 0.0);
    std::printf("cpu over %.1f s: %.3f of one core\n", elapsed, cpu);

    // Scrolling to the end and back, as a user would, a page at a time.
    for (const auto& [row, player] : players)
        player->removeEventFilter(&counter);
    QScrollBar* bar = list.verticalScrollBar();
    const long rssBefore = residentKb();
    const int page = std::max(1, bar->pageStep());
    for (int t = 0; t < trips; ++t) {
        for (int v = 0; v < bar->maximum(); v += page) {
            bar->setValue(v);
            pump(15);
        }
        bar->setValue(bar->maximum());
        pump(15);
        for (int v = bar->maximum(); v > 0; v -= page) {
            bar->setValue(v);
            pump(15);
        }
        bar->setValue(0);
        pump(15);
    }
    pump(1000);
    const long rssAfter = residentKb();
    std::printf("resident memory before %ld KB, after %d round trips %ld KB (%+ld KB)\n", rssBefore, trips,
        rssAfter, rssAfter - rssBefore);
    std::printf("pool after the trips: %d windows, %d in use\n", list.thumbnailPool.Count(),
        list.thumbnailPool.InUseCount());
    return 0;
}
