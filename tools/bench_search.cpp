// Folder-search benchmark: walks a generated tree of 200,000 files in 20,000
// folders (half of the files are movies) and reports the walk time and the
// hits per second, with and without the path order of the search dialog.
//
//   bench_search [--benchmark_...]      the tree is made under $TMPDIR and removed

#include "browse/CFileFinder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kTopFolders = 20;
constexpr int kFoldersEach = 999;  // 20 + 20 * 999 = 20,000 folders
constexpr int kFilesEach = 10;     // 20,000 * 10 = 200,000 files

void touch(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

void fillFolder(const std::string& folder, int salt)
{
    for (int f = 0; f < kFilesEach; ++f) {
        const bool movie = (f + salt) % 2 == 0;
        // Mixed case, so that the matcher's folding is part of the cost.
        std::string name = "clip" + std::to_string(f) + (movie ? (f % 3 ? ".swf" : ".SWF") : ".txt");
        touch(folder + name);
    }
}

class GeneratedTree {
public:
    GeneratedTree()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "kelvane-bench-search-XXXXXX").string();
        if (!::mkdtemp(templ.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        root_ = templ + '/';
        std::fprintf(stderr, "making %d folders and %d files under %s\n", kTopFolders * (kFoldersEach + 1),
            kTopFolders * (kFoldersEach + 1) * kFilesEach, root_.c_str());
        for (int t = 0; t < kTopFolders; ++t) {
            const std::string top = root_ + "Top" + std::to_string(t) + '/';
            ::mkdir(top.c_str(), 0755);
            fillFolder(top, t);
            for (int s = 0; s < kFoldersEach; ++s) {
                const std::string sub = top + "folder" + std::to_string(s) + '/';
                ::mkdir(sub.c_str(), 0755);
                fillFolder(sub, s);
            }
        }
    }
    ~GeneratedTree()
    {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::string& root() const { return root_; }

private:
    std::string root_;
};

const GeneratedTree& tree()
{
    static GeneratedTree generated;
    return generated;
}

void walk(benchmark::State& state, int order)
{
    const std::string& root = tree().root();
    long hits = 0;
    for (auto _ : state) {
        CFileFinder finder;
        hits = finder.Find(root, "*.swf", true, order, false);
        benchmark::DoNotOptimize(finder.GetSize());
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["hits_per_second"]
        = benchmark::Counter(static_cast<double>(hits) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_WalkPathOrder(benchmark::State& state) { walk(state, CFileFinder::OrderPathAscending); }
void BM_WalkFoundOrder(benchmark::State& state) { walk(state, 0); }

// Placing 100,000 hits with ties by the one-sort path.
void BM_PlaceHits(benchmark::State& state)
{
    std::mt19937 random(7);
    std::vector<FileFacts> records(static_cast<size_t>(state.range(0)));
    for (FileFacts& f : records) {
        f.path = "/movies/folder" + std::to_string(random() % 5000) + "/clip" + std::to_string(random() % 10) + ".swf";
        f.size = random() % 1000;
    }
    for (auto _ : state) {
        CFileFinder finder;
        finder.AddAllSorted(records, static_cast<int>(state.range(1)));
        benchmark::DoNotOptimize(finder.GetSize());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_WalkPathOrder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WalkFoundOrder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlaceHits)->Args({ 100000, CFileFinder::OrderPathAscending })
    ->Args({ 100000, CFileFinder::OrderSizeAscending })->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
