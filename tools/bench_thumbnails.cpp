// Live thumbnails under a real display (Xvfb): the movie list in large icons,
// its window sized so that N thumbnails show at once, over a folder of movies,
// measured for
//   - cores busy: the program's processor time over the measuring period
//     (1.0 = one core), and per tile update;
//   - tile updates per second: pictures shown by all visible thumbnails;
//   - how well every tile keeps its movie's rate: the frames it reached per
//     second (a late tick that catches up on several frames counts once)
//     against the movie's rate, and the share of tiles at 90 % of it or more;
//   - resident memory with N thumbnails playing, and after each scroll round
//     trip (to the end of the folder and back, a page at a time);
// and optionally a screenshot of the window.
//
//   bench_thumbnails FOLDER [--thumbnails N] [--quality Low|Medium|High|Best]
//                    [--seconds S] [--trips T] [--screenshot FILE.png]
//                    [--pin C] [--memory-detail]
//   bench_thumbnails --made M [options]          the same over M movies it makes
//                                                in a temporary folder
//   bench_thumbnails --gather DIR [--gather DIR...] [options]
//                                                the same over every movie found
//                                                under the folders, copied into a
//                                                temporary folder
//   bench_thumbnails FOLDER --make-movies M      writes M different animated
//                                                movies into FOLDER and ends
//   --as3                                        the movies made are ActionScript 3
//                                                ones (a document class moving sprites)
//
// --pin C runs the whole program (every thread it starts) on C of the cores it
// may use, as on a C-core machine; cores busy are then out of C. The display
// server is not pinned. --memory-detail adds where the resident pages are and
// each allocator arena's held and free bytes, and how much a further trim at
// that moment would give back.
//
// The display must be large enough for the window (for 120 thumbnails about
// 2200 x 1900: `xvfb-run -s "-screen 0 2400x2000x24"`). Settings go to a
// temporary folder; the real ones are never touched.

// Before Qt: the ABC assembler has a member that Qt's "emit" keyword would hide.
#include "tools/AbcMovie.h"

#include "browse/CFlashListView.h"
#include "browse/FolderNode.h"
#include "browse/ListFolder.h"
#include "player/swf/HeaderReader.h"
#include "tools/SwfWriter.h"
#include "viewer/CFlashWnd.h"
#include "viewer/CShockwaveFlash.h"
#include "viewer/PlayerScheduler.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <map>

namespace {

// Counts the paints of each player: one per picture shown.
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

// Runs the event loop for `ms` milliseconds, sleeping while nothing happens as
// the program does (a loop of processEvents() would keep a core busy itself).
void pump(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double cpuSeconds()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec) + double(u.ru_utime.tv_usec) / 1e6 + double(u.ru_stime.tv_sec)
        + double(u.ru_stime.tv_usec) / 1e6;
}

// The allocator's view: bytes in use, and bytes it keeps free (fragments of its
// arenas that count as resident without holding anything).
void printHeap(const char* when)
{
    const struct mallinfo2 m = mallinfo2();
    std::printf("heap %s: %.1f MB in use, %.1f MB kept free by the allocator\n", when,
        double(m.uordblks + m.hblkhd) / 1048576.0, double(m.fordblks) / 1048576.0);
}

// Where the resident pages are: the main heap, other anonymous mappings (the
// allocator's thread arenas and large blocks, Qt's images), shared memory and
// files; and the allocator's own account of each arena (from malloc_info).
void printMemoryDetail(const char* when)
{
    std::map<std::string, long> byKind;
    if (FILE* smaps = std::fopen("/proc/self/smaps", "r")) {
        char line[512];
        std::string kind = "other";
        while (std::fgets(line, sizeof line, smaps)) {
            unsigned long from = 0, to = 0;
            char perms[8] = {};
            unsigned long offset = 0, inode = 0;
            char dev[16] = {}, name[400] = {};
            if (std::sscanf(
                    line, "%lx-%lx %7s %lx %15s %lu %399[^\n]", &from, &to, perms, &offset, dev, &inode, name)
                >= 6) {
                const std::string n = name;
                if (n == "[heap]")
                    kind = "main heap";
                else if (n.empty())
                    kind = "anonymous";
                else if (n.find("SYSV") != std::string::npos || n.find("/dev/shm") != std::string::npos
                    || n.find("memfd") != std::string::npos)
                    kind = "shared memory";
                else if (n[0] == '[')
                    kind = "stacks and others";
                else
                    kind = "files";
                continue;
            }
            long kb = 0;
            if (std::sscanf(line, "Rss: %ld kB", &kb) == 1)
                byKind[kind] += kb;
        }
        std::fclose(smaps);
    }
    std::printf("resident by kind %s:", when);
    for (const auto& [kind, kb] : byKind)
        std::printf(" %s %.1f MB;", kind.c_str(), double(kb) / 1024.0);
    std::printf("\n");
    // malloc_info: one <heap nr=...> per arena with its <system type="current" size=...>
    // and <total type="fast"/"rest" size=...> free bytes.
    char* text = nullptr;
    size_t size = 0;
    if (FILE* out = open_memstream(&text, &size)) {
        malloc_info(0, out);
        std::fclose(out);
        std::string xml(text, size);
        if (const char* dump = std::getenv("BENCH_MALLOC_XML")) {
            if (FILE* f = std::fopen(dump, "a")) {
                std::fprintf(f, "<!-- %s -->\n%s", when, xml.c_str());
                std::fclose(f);
            }
        }
        std::free(text);
        std::printf("arenas %s:", when);
        size_t at = 0;
        int arenas = 0;
        while ((at = xml.find("<heap nr=", at)) != std::string::npos) {
            const size_t end = xml.find("</heap>", at);
            const std::string heap = xml.substr(at, end - at);
            auto number = [&](const char* key) {
                const size_t k = heap.find(key);
                const size_t v = k == std::string::npos ? k : heap.find("size=\"", k);
                return v == std::string::npos ? 0.0 : std::atof(heap.c_str() + v + 6) / 1048576.0;
            };
            std::printf(" [%.1f MB held, %.1f MB free]", number("<system type=\"current\""),
                number("<total type=\"fast\"") + number("<total type=\"rest\""));
            ++arenas;
            at = end;
        }
        std::printf(" (%d)\n", arenas);
    }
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

// Movie i of an ActionScript 3 set: a document class draws three squares
// with Graphics into sprites of its own and moves them each enterFrame, at
// one of a few common rates, with its own sizes and colours.
swfwriter::Bytes benchAs3Movie(int i)
{
    using namespace swfwriter;
    static const double rates[] = { 12, 15, 18, 24, 30 };
    As3MovieOptions options;
    options.documentClass = true;
    options.frameRate = rates[i % 5];
    const int width = 160 + (i * 13) % 240, height = 120 + (i * 17) % 180;
    options.stage = Rect { 0, width * 20, 0, height * 20 };
    const int side = std::min(width, height) / 3;
    AbcAssembler abc;
    // function (e) { for each child c of e.currentTarget: c.x = (c.x + step) % width; c.rotation += step }
    AbcCode onFrame(abc);
    onFrame.text("getlocal1\ngetproperty currentTarget\nsetlocal2\n");
    for (int k = 0; k < 3; ++k) {
        const std::string step = std::to_string(2 + k * 2);
        onFrame.text("getlocal2\npushbyte " + std::to_string(k) + "\ncallproperty getChildAt, 1\nsetlocal3\n"
            "getlocal3\ngetlocal3\ngetproperty x\npushbyte " + step + "\nadd\npushint " + std::to_string(width)
            + "\nmodulo\nsetproperty x\n"
              "getlocal3\ngetlocal3\ngetproperty rotation\npushbyte " + step + "\nadd\nsetproperty rotation\n");
    }
    onFrame.text("returnvoid\n");
    const uint32_t listener = abc.method({ .params = { 0 } }, onFrame);
    addDocumentClass(
        abc,
        [&](AbcCode& c) {
            for (int k = 0; k < 3; ++k) {
                const int s = side / (k + 1);
                const uint32_t rgb = uint32_t(40 + (i * 3 + k) * 97 % 200) << 16 | uint32_t(40 + (i * 3 + k) * 57 % 200) << 8
                    | uint32_t(40 + (i * 3 + k) * 151 % 200);
                c.text("findpropstrict flash.display::Sprite\nconstructprop flash.display::Sprite, 0\nsetlocal1\n"
                       "getlocal1\ngetproperty graphics\npushint " + std::to_string(rgb)
                    + "\ncallpropvoid beginFill, 1\n"
                      "getlocal1\ngetproperty graphics\npushint " + std::to_string(-s / 2) + "\npushint "
                    + std::to_string(-s / 2) + "\npushint " + std::to_string(s) + "\npushint " + std::to_string(s)
                    + "\ncallpropvoid drawRect, 4\n"
                      "getlocal1\npushint " + std::to_string((k * width) / 3) + "\nsetproperty x\n"
                      "getlocal1\npushint " + std::to_string(height / 2) + "\nsetproperty y\n"
                      "getlocal0\ngetlocal1\ncallpropvoid addChild, 1\n");
            }
            c.text("getlocal0\npushstring \"enterFrame\"\nnewfunction " + std::to_string(listener)
                + "\ncallpropvoid addEventListener, 2\n");
        },
        options);
    return as3Movie(abc.finish(), options.className, options);
}

bool makeMovies(const QString& folder, int count, bool as3)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/movie %2.swf").arg(folder).arg(i + 1, 4, 10, QLatin1Char('0'));
        if (!swfwriter::writeFile(QFile::encodeName(path).toStdString(), as3 ? benchAs3Movie(i) : benchMovie(i)))
            return false;
    }
    return true;
}

// Copies every movie under `from` into `folder`, named after its path below
// the folder that holds `from` ("visual/shapes/test.swf" becomes
// "visual_shapes_test.swf"); false when none could be copied.
int gatherMovies(const QString& from, const QString& folder)
{
    const QDir base = QFileInfo(QDir(from).absolutePath()).dir();
    int copied = 0;
    QDirIterator it(from, { QStringLiteral("*.swf") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString name = base.relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('_'));
        QString target = QDir(folder).filePath(name);
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = QDir(folder).filePath(QStringLiteral("%1 %2").arg(n).arg(name));
        if (QFile::copy(path, target))
            ++copied;
    }
    return copied;
}

// Keeps this thread, and every thread it starts from now on, to the first
// `cores` cores of those it may use; the number it got.
int pinToCores(int cores)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return 0;
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    int taken = 0;
    for (int c = 0; c < CPU_SETSIZE && taken < cores; ++c) {
        if (CPU_ISSET(c, &allowed)) {
            CPU_SET(c, &chosen);
            ++taken;
        }
    }
    if (taken == 0 || sched_setaffinity(0, sizeof chosen, &chosen) != 0)
        return 0;
    return taken;
}

struct Tile {
    CShockwaveFlash* player = nullptr;
    double rate = 0;
    bool animated = false;
    uint64_t framesAtStart = 0;
    uint64_t reachedAtStart = 0;
};

} // namespace

int main(int argc, char** argv)
{
    // Before any thread starts, so that all of them inherit it.
    int pinned = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--pin") == 0) {
            pinned = pinToCores(std::max(1, std::atoi(argv[i + 1])));
            if (pinned == 0) {
                std::fprintf(stderr, "cannot pin to %s cores\n", argv[i + 1]);
                return 1;
            }
        }
    }
    QTemporaryDir config;
    ::setenv("KELVANE_CONFIG_DIR", qPrintable(config.path()), 1);
    QApplication app(argc, argv);
    QString folder, screenshot, quality = QStringLiteral("Low");
    QStringList gather;
    int seconds = 20, trips = 3, make = 0, made = 0, thumbnails = 60;
    bool memoryDetail = false, as3 = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QLatin1String("--seconds") && hasValue)
            seconds = args[++i].toInt();
        else if (args[i] == QLatin1String("--trips") && hasValue)
            trips = args[++i].toInt();
        else if (args[i] == QLatin1String("--screenshot") && hasValue)
            screenshot = args[++i];
        else if (args[i] == QLatin1String("--make-movies") && hasValue)
            make = args[++i].toInt();
        else if (args[i] == QLatin1String("--made") && hasValue)
            made = args[++i].toInt();
        else if (args[i] == QLatin1String("--as3"))
            as3 = true;
        else if (args[i] == QLatin1String("--thumbnails") && hasValue)
            thumbnails = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--pin") && hasValue)
            ++i; // taken above
        else if (args[i] == QLatin1String("--gather") && hasValue)
            gather << QDir(args[++i]).absolutePath();
        else if (args[i] == QLatin1String("--memory-detail"))
            memoryDetail = true;
        else if (args[i] == QLatin1String("--quality") && hasValue)
            quality = args[++i];
        else
            folder = QDir(args[i]).absolutePath();
    }
    QTemporaryDir madeFolder;
    if (made > 0) {
        folder = madeFolder.path();
        if (!makeMovies(folder, made, as3))
            return 1;
    }
    if (!gather.isEmpty()) {
        folder = madeFolder.path();
        int copied = 0;
        for (const QString& from : gather)
            copied += gatherMovies(from, folder);
        std::printf("movies gathered: %d\n", copied);
        if (copied == 0)
            return 1;
    }
    if (folder.isEmpty()) {
        std::fprintf(stderr,
            "usage: bench_thumbnails FOLDER|--made M [--as3]|--gather DIR... [--thumbnails N] [--quality Q] "
            "[--seconds S] [--trips T] [--pin C] [--memory-detail] [--screenshot FILE]\n"
            "       bench_thumbnails FOLDER --make-movies M [--as3]\n");
        return 2;
    }
    if (make > 0)
        return makeMovies(folder, make, as3) ? 0 : 1;

    CFlashListView list;
    list.setWindowTitle(QStringLiteral("Kelvane - ") + folder);
    list.SetQuality(quality);
    list.resize(1280, 800);
    list.show();
    const std::optional<FolderNode> node = FolderNode::ForPath(QFile::encodeName(folder).toStdString());
    if (!node || !ListFolder(*node, &list, nullptr)) {
        std::fprintf(stderr, "cannot list %s\n", qPrintable(folder));
        return 1;
    }
    // A window that shows `thumbnails` cells: columns that divide the count where
    // one a little wider than tall does, then the height trimmed until no further
    // row peeks in at the bottom.
    pump(200);
    const QRect cell = list.visualRect(list.model()->index(0, 0));
    const QSize frame = list.size() - list.viewport()->size();
    int columns = std::max(1, int(std::ceil(std::sqrt(thumbnails * 1.2))));
    for (int c = columns; c <= columns + 4; ++c) {
        if (thumbnails % c == 0) {
            columns = c;
            break;
        }
    }
    const int rows = (thumbnails + columns - 1) / columns;
    const int spacing = std::max(0, list.spacing());
    const int width = frame.width() + columns * (cell.width() + 2 * spacing) + list.verticalScrollBar()->sizeHint().width() + 4;
    int height = frame.height() + cell.y() + rows * (cell.height() + 2 * spacing) + 2;
    auto playing = [&] {
        int n = 0;
        for (int r = 0; r < list.GetItemCount(); ++r) {
            if (CFlashWnd* w = list.Thumbnail(r); w && w->player && w->player->isVisible())
                ++n;
        }
        return n;
    };
    list.resize(width, height);
    pump(300);
    for (int tries = 0; tries < 40 && playing() > thumbnails; ++tries) {
        height -= 4;
        list.resize(width, height);
        pump(100);
    }
    pump(3000); // players made, movies loaded, first frames shown

    FrameCounter counter;
    std::map<int, Tile> tiles;
    for (int r = 0; r < list.GetItemCount() && int(tiles.size()) < thumbnails; ++r) {
        if (CFlashWnd* w = list.Thumbnail(r); w && w->player && w->player->isVisible()) {
            Tile tile;
            tile.player = w->player;
            player::HeaderFacts facts;
            const QString path = list.GetItemText(r, 2) + list.GetItemText(r, 0);
            player::ReadHeaderFactsFromFile(QFile::encodeName(path).toStdString(), facts);
            tile.rate = facts.frameRateExact;
            tile.animated = facts.frameCount > 1;
            tiles[r] = tile;
        }
    }
    if (!screenshot.isEmpty())
        list.grab().save(screenshot);

    for (auto& [row, tile] : tiles) {
        tile.player->installEventFilter(&counter);
        tile.framesAtStart = tile.player->FramesRun();
        tile.reachedAtStart = tile.player->FramesReached();
    }
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    pump(seconds * 1000);
    const double elapsed = double(wall.elapsed()) / 1000.0;
    const double cpu = (cpuSeconds() - cpu0) / elapsed;
    const long rssPlaying = residentKb();

    std::printf("window %dx%d, rows %d, visible thumbnails %zu (asked %d), quality %s, pool %d windows, %d workers%s\n",
        list.width(), list.height(), list.GetItemCount(), tiles.size(), thumbnails, qPrintable(quality),
        list.thumbnailPool.Count(), viewer::PlayerScheduler::instance().workerCount(),
        pinned ? qPrintable(QStringLiteral(", pinned to %1 cores").arg(pinned)) : "");
    std::printf("%-48s %7s %8s %8s %8s %7s\n", "movie", "rate", "run/s", "frames/s", "shown/s", "ratio");
    double ratioSum = 0, shownTotal = 0;
    int counted = 0, keptUp = 0, animated = 0, animatedKeptUp = 0;
    for (const auto& [row, tile] : tiles) {
        const double run = double(tile.player->FramesRun() - tile.framesAtStart) / elapsed;
        const double reached = double(tile.player->FramesReached() - tile.reachedAtStart) / elapsed;
        const double shown = double(counter.paints[tile.player]) / elapsed;
        shownTotal += shown;
        const double ratio = tile.rate > 0 ? reached / tile.rate : 0;
        std::printf("%-48s %7.2f %8.2f %8.2f %8.2f %7.2f%s\n", qPrintable(list.GetItemText(row, 0).left(48)), tile.rate,
            run, reached, shown, ratio, tile.animated ? "" : "  (one frame)");
        if (tile.rate > 0) {
            ratioSum += std::min(ratio, 1.0);
            ++counted;
            if (ratio >= 0.9)
                ++keptUp;
            if (tile.animated) {
                ++animated;
                if (ratio >= 0.9)
                    ++animatedKeptUp;
            }
        }
    }
    std::printf("tiles %zu, at >= 90%% of their rate %d of %d (%.0f %%; of those with more than one frame %d of %d), "
                "mean ratio %.3f\n",
        tiles.size(), keptUp, counted, counted ? 100.0 * keptUp / counted : 0.0, animatedKeptUp, animated,
        counted ? ratioSum / counted : 0.0);
    std::printf("tile updates per second %.1f\n", shownTotal);
    std::printf("cores busy over %.1f s: %.3f%s (%.3f ms of processor per tile update)\n", elapsed, cpu,
        pinned ? qPrintable(QStringLiteral(" of %1").arg(pinned)) : "",
        shownTotal > 0 ? cpu * 1000.0 / shownTotal : 0.0);
    std::printf("resident memory playing: %.1f MB\n", rssPlaying / 1024.0);
    printHeap("playing");
    if (memoryDetail)
        printMemoryDetail("playing");

    // Scrolling to the end and back, as a user would, a page at a time.
    for (const auto& [row, tile] : tiles)
        tile.player->removeEventFilter(&counter);
    QScrollBar* bar = list.verticalScrollBar();
    if (trips > 0 && bar->maximum() > 0) {
        const int page = std::max(1, bar->pageStep());
        long first = -1, last = -1;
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
            pump(ThumbnailPool::settleMs + 500);  // at rest: the pool has given back what it could
            std::printf("players in use after round trip %d: %d\n", t + 1, list.thumbnailPool.InUseCount());
            last = residentKb();
            if (first < 0)
                first = last;
            std::printf("after round trip %d: resident %.1f MB\n", t + 1, last / 1024.0);
            printHeap("after the trip");
            if (memoryDetail) {
                printMemoryDetail("after the trip");
                malloc_trim(0);
                std::printf("after a further trim: resident %.1f MB\n", residentKb() / 1024.0);
            }
        }
        std::printf("resident memory: playing %.1f MB, after the first trip %.1f MB, after %d trips %.1f MB (%+.1f MB "
                    "since the first)\n",
            rssPlaying / 1024.0, first / 1024.0, trips, last / 1024.0, (last - first) / 1024.0);
        std::printf("pool after the trips: %d windows, %d in use; memory asked back %d times, given back %d times\n",
            list.thumbnailPool.Count(), list.thumbnailPool.InUseCount(), list.thumbnailPool.memoryReturns,
            viewer::PlayerScheduler::instance().memoryReturns());
    }
    return 0;
}
