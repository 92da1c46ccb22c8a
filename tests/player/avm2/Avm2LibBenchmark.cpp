// Time of the ActionScript 3 library's text work: numbers to text and back,
// regular expression searches and date text.
#include "player/avm2/Avm2DateMath.h"
#include "player/avm2/Avm2NumberText.h"
#include "player/avm2/Avm2RegExpEngine.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace player;

static void BM_NumberToString(benchmark::State& state)
{
    std::vector<double> values;
    for (int i = 1; i <= 1000; ++i)
        values.push_back(i % 7 == 0 ? i : 1.0 / i * (i % 3 ? 1e3 : 1e-9));
    for (auto _ : state)
        for (double v : values)
            benchmark::DoNotOptimize(avm2numbertext::toString(v));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_NumberToString);

static void BM_TextToNumber(benchmark::State& state)
{
    std::vector<std::u16string> texts;
    for (int i = 1; i <= 1000; ++i)
        texts.push_back(avm2numbertext::toString(i * 1.37));
    for (auto _ : state)
        for (const auto& t : texts)
            benchmark::DoNotOptimize(avm2numbertext::toNumber(t));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_TextToNumber);

static void BM_RegExpSearch(benchmark::State& state)
{
    std::u16string text;
    for (int i = 0; i < 2000; ++i)
        text += u"name" + avm2numbertext::toString(i) + u"@example.com, ";
    auto re = Avm2RegExpEngine::compile(u"(\\w+)@(\\w+)\\.com", Avm2RegExpEngine::parseFlags(u"g")).program;
    for (auto _ : state) {
        size_t at = 0;
        int found = 0;
        for (;;) {
            auto m = re->exec(text, at);
            if (!m.found)
                break;
            ++found;
            at = static_cast<size_t>(m.end(0));
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size() * 2));
}
BENCHMARK(BM_RegExpSearch);

static void BM_DateTextAndParse(benchmark::State& state)
{
    double t = 946684800000.0;
    for (auto _ : state) {
        std::u16string text = avm2datemath::toString(t);
        benchmark::DoNotOptimize(avm2datemath::parse(text));
        t += 86400000.0 * 3.3;
    }
}
BENCHMARK(BM_DateTextAndParse);

BENCHMARK_MAIN();
