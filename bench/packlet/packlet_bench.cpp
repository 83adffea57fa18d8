// Our sliding-window and Huffman coders against zlib (level 6, and Huffman-only) on the same texts.
// Prints one line per coder, direction and corpus:
//   <name> ours_MBps=<x> ref_MBps=<y> ratio=<ref_time/ours_time> ours_size=<bytes> ref_size=<bytes>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <packlet/packlet.h>

#include <cstdio>
#include <map>
#include <memory>

#include "corpus.h"
#include "zlib_coders.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Pairing {
    const char* coder;
    long (QCompress::*encode)(uint8_t*, const uint8_t*, long);
    int zlibStrategy;
};

const Pairing pairings[] = {
    {"slide", &QCompress::QSlide, Z_DEFAULT_STRATEGY},
    {"huffman", &QCompress::QHuffman, Z_HUFFMAN_ONLY},
};

// Seconds per iteration of every benchmark, by name: the best of its repetitions, which is the least
// disturbed by other load on the machine.
class Collector : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
            const double t = r.real_accumulated_time / static_cast<double>(r.iterations);
            auto [it, added] = seconds.emplace(r.run_name.function_name, t);
            if (!added && t < it->second) it->second = t;
        }
    }
    std::map<std::string, double> seconds;
};

struct Line {
    std::string name;
    size_t input;
    size_t oursSize;
    size_t refSize;
};

}  // namespace

int main(int argc, char** argv)
{
    // Repetitions in random order, so that ours and zlib share the machine's moods; flags given on the
    // command line come later and win.
    std::vector<char*> args = {argv[0]};
    char repetitions[] = "--benchmark_repetitions=5";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char minTime[] = "--benchmark_min_time=0.1";
    for (char* arg : {repetitions, interleave, minTime})
        args.push_back(arg);
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    const Corpus english = englishCorpus();
    std::vector<Corpus> corpora = {english, japaneseCorpus(), hexCorpus(english)};
    for (const Corpus& c : corpora) {
        if (c.generated)
            std::printf("note: corpus %s generated, %s not found\n", c.name.c_str(), c.source.c_str());
    }

    auto q = std::make_unique<QCompress>();
    std::vector<Line> lines;
    std::vector<std::unique_ptr<Bytes>> keep;  // buffers the benchmarks read
    for (const Corpus& c : corpora) {
        const Bytes* input = keep.emplace_back(std::make_unique<Bytes>(c.data)).get();
        const long len = static_cast<long>(input->size());
        for (const Pairing& p : pairings) {
            Bytes* ours = keep.emplace_back(std::make_unique<Bytes>(input->size())).get();
            const long total = ((*q).*p.encode)(ours->data(), input->data(), len);
            if (total <= 0) {
                std::printf("%s_compress/%s: no gain, skipped\n", p.coder, c.name.c_str());
                continue;
            }
            ours->resize(static_cast<size_t>(total));
            const Bytes* ref =
                keep.emplace_back(std::make_unique<Bytes>(zlibCompress(*input, 6, p.zlibStrategy))).get();
            Bytes check(input->size());
            Bytes refCheck(input->size());
            if (q->AutoDeCompress(check.data(), len, ours->data(), total) != len || check != *input ||
                zlibDecompress(*ref, refCheck) != len || refCheck != *input) {
                std::printf("%s/%s: round trip failed\n", p.coder, c.name.c_str());
                return 1;
            }
            const std::string tag = std::string(p.coder) + "%s/" + c.name;
            char name[64];
            std::snprintf(name, sizeof name, tag.c_str(), "_compress");
            const std::string compress = name;
            std::snprintf(name, sizeof name, tag.c_str(), "_decompress");
            const std::string decompress = name;
            const auto encode = p.encode;
            const int strategy = p.zlibStrategy;
            QCompress* coder = q.get();

            benchmark::RegisterBenchmark((compress + "/ours").c_str(), [=](benchmark::State& st) {
                Bytes out(input->size());
                for (auto _ : st)
                    benchmark::DoNotOptimize((coder->*encode)(out.data(), input->data(), len));
            });
            benchmark::RegisterBenchmark((compress + "/ref").c_str(), [=](benchmark::State& st) {
                for (auto _ : st)
                    benchmark::DoNotOptimize(zlibCompress(*input, 6, strategy));
            });
            benchmark::RegisterBenchmark((decompress + "/ours").c_str(), [=](benchmark::State& st) {
                Bytes out(input->size());
                for (auto _ : st)
                    benchmark::DoNotOptimize(coder->AutoDeCompress(out.data(), len, ours->data(), total));
            });
            benchmark::RegisterBenchmark((decompress + "/ref").c_str(), [=](benchmark::State& st) {
                Bytes out(input->size());
                for (auto _ : st)
                    benchmark::DoNotOptimize(zlibDecompress(*ref, out));
            });
            lines.push_back({compress, input->size(), ours->size(), ref->size()});
            lines.push_back({decompress, input->size(), ours->size(), ref->size()});
        }
    }

    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    for (const Line& l : lines) {
        const double ours = collector.seconds[l.name + "/ours"];
        const double ref = collector.seconds[l.name + "/ref"];
        if (ours <= 0 || ref <= 0) continue;
        std::printf("%s ours_MBps=%.1f ref_MBps=%.1f ratio=%.2f ours_size=%zu ref_size=%zu\n", l.name.c_str(),
                    l.input / ours / 1e6, l.input / ref / 1e6, ref / ours, l.oursSize, l.refSize);
    }
    benchmark::Shutdown();
    return 0;
}
