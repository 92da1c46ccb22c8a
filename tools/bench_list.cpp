// The movie list over a folder of 5,000 movies:
//   BM_ListIntoMovieList   ListFolder into the list (rows and items, no players)
//   BM_ListAndFirstPaint   the same, then the first paint of a 1280x800 list in
//                          large icons, which hands out and loads the players of
//                          the rows on screen
//   BM_SortBySize          one sort of the 5,000 rows
//   BM_ScrollStep          one scroll step with its release pass and repaint
//
//   bench_list [--benchmark_...]
//
// Runs on the offscreen platform; the folder and the settings live in a
// temporary folder that is removed at the end.

#include "browse/CFlashListView.h"
#include "browse/FolderNode.h"
#include "browse/ListFolder.h"
#include "tools/SwfWriter.h"

#include <QApplication>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kMovies = 5000;

std::filesystem::path madeRoot;

swfwriter::Bytes smallMovie()
{
    using namespace swfwriter;
    SwfWriter w(6, Rect{0, 4000, 0, 3000}, 12);
    w.setBackground(Rgba{255, 255, 255, 255});
    ShapeBuilder shape;
    shape.rect(Rect{0, 1000, 0, 1000}, 1);
    const uint16_t id = w.defineShape(1, Rect{0, 1000, 0, 1000}, {FillStyle::solid(Rgba{40, 90, 200, 255})}, {}, shape);
    for (int f = 0; f < 12; ++f) {
        TagList::Place p;
        p.depth = 1;
        p.matrix = Matrix::translate(f * 250, 1000);
        if (f == 0)
            p.character = id;
        else
            p.move = true;
        w.placeObject2(p);
        w.showFrame();
    }
    return w.finish();
}

std::filesystem::path movieFolder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvane-bench-list-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        madeRoot = pattern;
        const std::filesystem::path movies = madeRoot / "movies";
        std::filesystem::create_directories(movies);
        const swfwriter::Bytes bytes = smallMovie();
        for (int i = 0; i < kMovies; ++i)
            swfwriter::writeFile((movies / ("movie " + std::to_string(i) + ".swf")).string(), bytes);
        return movies;
    }();
    return folder;
}

void listInto(CFlashListView& list)
{
    static const FolderNode node = *FolderNode::ForPath(movieFolder().string());
    if (!ListFolder(node, &list, nullptr))
        std::abort();
}

void BM_ListIntoMovieList(benchmark::State& state)
{
    CFlashListView list;
    for (auto _ : state)
        listInto(list);
    if (list.GetItemCount() != kMovies)
        state.SkipWithError("wrong number of rows");
    state.SetItemsProcessed(state.iterations() * kMovies);
    state.counters["players"] = list.thumbnailPool.InUseCount();
}
BENCHMARK(BM_ListIntoMovieList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListAndFirstPaint(benchmark::State& state)
{
    CFlashListView list;
    list.resize(1280, 800);
    list.show();
    for (auto _ : state) {
        listInto(list);
        list.viewport()->grab();
    }
    state.counters["players"] = list.thumbnailPool.InUseCount();
    state.counters["pool"] = list.thumbnailPool.Count();
}
BENCHMARK(BM_ListAndFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SortBySize(benchmark::State& state)
{
    CFlashListView list;
    listInto(list);
    int key = 2;
    for (auto _ : state) {
        list.SortBy(key);
        key = -key;
    }
    state.SetItemsProcessed(state.iterations() * kMovies);
}
BENCHMARK(BM_SortBySize)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScrollStep(benchmark::State& state)
{
    CFlashListView list;
    list.resize(1280, 800);
    list.show();
    listInto(list);
    list.viewport()->grab();
    QScrollBar* bar = list.verticalScrollBar();
    int step = 97;
    for (auto _ : state) {
        int next = bar->value() + step;
        if (next > bar->maximum() || next < 0) {
            step = -step;
            next = bar->value() + step;
        }
        bar->setValue(next);
        list.viewport()->grab();
    }
    state.counters["pool"] = list.thumbnailPool.Count();
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path config = std::filesystem::temp_directory_path() / ("kelvane-bench-config-" + std::to_string(::getpid()));
    std::filesystem::create_directories(config);
    ::setenv("KELVANE_CONFIG_DIR", config.c_str(), 1);
    if (!::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    movieFolder();  // made once, outside every measurement
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(config, ec);
    if (!madeRoot.empty())
        std::filesystem::remove_all(madeRoot, ec);
    return 0;
}
