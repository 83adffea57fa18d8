// Side-by-side figures for benchmarks named "<case>/ours" and "<case>/ref": collects every run, with
// or without repetitions (also when only aggregates are reported), and prints one line per case:
//   <case> ours=<median> ref=<median> ratio=<ours/ref> spread: ours ±<p>% ref ±<p>% (n=<runs>)
// The ratio is of median times per iteration; spread is half the range of the repetitions (or the
// standard deviation when only aggregates reach the reporter), relative to the median.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace murex::bench {

struct Figure {
    double median = 0;  // seconds per iteration
    double spread = 0;  // relative, 0.05 = ±5 %
    int runs = 0;
};

class PairReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // The figure of one benchmark by its name without repetition or time-type suffixes; runs == 0
    // when it did not run.
    Figure figure(const std::string& name) const;

    // Prints the line of every "<case>/ours" that has a "<case>/ref", times scaled by unit
    // (1e6 for microseconds) and suffixed with unitName.
    void printPairs(double unit, const char* unitName) const;

private:
    struct Samples {
        std::vector<double> iterations;  // seconds per iteration of each repetition
        double median = 0, stddev = 0;   // from the aggregates, when only those arrive
        int aggregatedRuns = 0;
    };
    std::map<std::string, Samples> samples_;
};

// The arguments with repetitions in random order prepended, so that both sides of a pair share the
// machine's moods; flags given on the command line come later and win.
std::vector<char*> withDefaultRepetitions(int argc, char** argv, int repetitions);

}  // namespace murex::bench
