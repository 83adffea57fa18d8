// Showing text from outside: the display conversion of texts where every other byte is not CP932,
// from 64 KiB to 1 MiB. The fitted complexity should be linear (O(N)).
#include <benchmark/benchmark.h>

#include <QString>

#include <string>

#include "platform/cp932.h"

namespace {

void DisplayAlternatingBadBytes(benchmark::State& state)
{
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0)))
        text += "a\xFF";
    for (auto _ : state) {
        const QString shown = murex::cp932ToDisplay(text);
        benchmark::DoNotOptimize(shown.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(DisplayAlternatingBadBytes)
    ->RangeMultiplier(2)
    ->Range(64 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
