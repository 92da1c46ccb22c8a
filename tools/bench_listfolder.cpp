// ListFolder over a folder of 10,000 files, half of them movies, into a list
// kept in memory. Reports files per second (items_per_second).
//
//   bench_listfolder [--benchmark_...]
//
// The folder and the settings live in a temporary folder that is removed at
// the end; the real settings are never touched.

#include "browse/FolderNode.h"
#include "browse/ListFolder.h"
#include "browse/MovieRowTable.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kFiles = 10000;

std::filesystem::path madeRoot;  // removed at the end when made

std::filesystem::path makeFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvane-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    const std::filesystem::path root = pattern;
    madeRoot = root;
    std::filesystem::create_directories(root / "movies");
    std::filesystem::create_directories(root / "config");
    ::setenv("KELVANE_CONFIG_DIR", (root / "config").c_str(), 1);
    for (int i = 0; i < kFiles; ++i) {
        const bool movie = i % 2 == 0;
        std::ofstream(root / "movies" / ((movie ? "clip " : "note ") + std::to_string(i) + (movie ? ".swf" : ".txt")))
            << std::string(static_cast<size_t>(i % 4096), 'x');
    }
    return root;
}

void BM_ListFolder(benchmark::State& state)
{
    static const std::filesystem::path root = makeFolder();
    const FolderNode node = *FolderNode::ForPath((root / "movies").string());
    MovieRowTable rows;
    for (auto _ : state) {
        if (!ListFolder(node, &rows, nullptr))
            state.SkipWithError("folder could not be listed");
        benchmark::DoNotOptimize(rows.rows().data());
    }
    if (rows.rows().size() != kFiles / 2)
        state.SkipWithError("wrong number of rows");
    state.SetItemsProcessed(state.iterations() * kFiles);
    state.counters["rows"] = static_cast<double>(rows.rows().size());
}
BENCHMARK(BM_ListFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!madeRoot.empty())
        std::filesystem::remove_all(madeRoot);
    return 0;
}
