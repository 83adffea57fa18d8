/*
 * Gathers the timings of each benchmark case while the library reports them, and condenses them on
 * request into a median and a relative spread. ReportRuns fills samples_, which figure and
 * printPairs only read, so the benchmarks must have run first.
 */
#include "pair_reporter.h"

#include <algorithm>
#include <cstdio>

namespace murex::bench {
namespace {

double secondsPerIteration(const benchmark::BenchmarkReporter::Run& run)
{
    // The adjusted time is in the run's own unit: 25 ms divided by 1000 gives 0.025 s.
    return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
}

// Leaves out the repetition settings, so that all repetitions of a case collect under one key.
std::string caseName(const benchmark::BenchmarkReporter::Run& run)
{
    std::string name = run.run_name.function_name;
    if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
    return name;
}

// Needs at least one value. With an even count the two middle ones are averaged: 1, 2, 4, 9 gives
// 3.
double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

void PairReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred || run.iterations == 0) continue;
        Samples& s = samples_[caseName(run)];
        if (run.run_type == Run::RT_Iteration) {
            s.iterations.push_back(secondsPerIteration(run));
        } else if (run.aggregate_name == "median") {
            s.median = secondsPerIteration(run);
            s.aggregatedRuns = static_cast<int>(run.repetitions);
        } else if (run.aggregate_name == "stddev") {
            s.stddev = secondsPerIteration(run);
        }
    }
}

Figure PairReporter::figure(const std::string& name) const
{
    auto it = samples_.find(name);
    if (it == samples_.end()) return {};
    const Samples& s = it->second;
    Figure f;
    if (!s.iterations.empty()) {
        f.median = medianOf(s.iterations);
        const auto [lo, hi] = std::minmax_element(s.iterations.begin(), s.iterations.end());
        // Half the range relative to the median: 9, 10 and 12 give 0.15.
        f.spread = f.median > 0 ? (*hi - *lo) / 2 / f.median : 0;
        // Single runs take precedence; the aggregates below serve only when no single runs were
        // reported.
        f.runs = static_cast<int>(s.iterations.size());
    } else if (s.median > 0) {
        f.median = s.median;
        f.spread = s.stddev / s.median;
        f.runs = s.aggregatedRuns;
    }
    return f;
}

void PairReporter::printPairs(double unit, const char* unitName) const
{
    for (const auto& [name, unused] : samples_) {
        const size_t slash = name.rfind("/ours");
        // The suffix must end the name: "copy/ours" is paired with "copy/ref".
        if (slash == std::string::npos || slash + 5 != name.size()) continue;
        const std::string base = name.substr(0, slash);
        const Figure ours = figure(name), ref = figure(base + "/ref");
        if (ours.runs == 0 || ref.runs == 0 || ref.median <= 0) continue;
        std::printf("%s ours=%.3f%s ref=%.3f%s ratio=%.2f spread: ours ±%.1f%% ref ±%.1f%% (n=%d)\n",
                    base.c_str(), ours.median * unit, unitName, ref.median * unit, unitName,
                    ours.median / ref.median, ours.spread * 100, ref.spread * 100, ours.runs);
    }
}

std::vector<char*> withDefaultRepetitions(int argc, char** argv, int repetitions)
{
    // Static, because the returned pointers refer to these buffers after the function has
    // returned.
    static std::string repeat;
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    repeat = "--benchmark_repetitions=" + std::to_string(repetitions);
    std::vector<char*> args = {argv[0], repeat.data(), interleave};
    // The caller's arguments follow the defaults, so an explicit repetition count overrides the
    // one given here.
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    return args;
}

}  // namespace murex::bench
