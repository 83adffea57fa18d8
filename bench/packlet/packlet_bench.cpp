// Our coders against references on the same inputs, 1 MiB each (English, Japanese in CP932, and the
// upper-case hex the program sends):
//   slide_vs_plain     the sliding-window coder against the same tree walk written plainly from its
//                      rules (bench/packlet/plain_slide.h), whose output must be byte-identical;
//   slide_vs_zlib6     the same against zlib level 6 on the text, and on the Huffman coder's output
//                      (what the program feeds it);
//   huffman_vs_zlibH   the Huffman coder against zlib's Huffman-only strategy;
//   *_decompress       our decoders against inflate of zlib's own output.
// The Huffman pairs also run on the 16 MiB memo a large cipher job compresses.
// One line per pair: speed = reference time / our time (above 1: ours is faster), with sizes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <packlet/packlet.h>

#include <cstdio>
#include <memory>

#include "corpus.h"
#include "pair_reporter.h"
#include "plain_slide.h"
#include "zlib_coders.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Line {
    std::string name, ours, ref;
    size_t input, oursSize, refSize;
};

Bytes encode(QCompress& q, long (QCompress::*coder)(uint8_t*, const uint8_t*, long), const Bytes& in)
{
    Bytes out(in.size());
    const long n = (q.*coder)(out.data(), in.data(), static_cast<long>(in.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args = murex::bench::withDefaultRepetitions(argc, argv, 5);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    const Corpus english = englishCorpus();
    std::vector<Corpus> corpora = {english, japaneseCorpus(), hexCorpus(english)};
    for (const Corpus& c : corpora)
        if (c.generated) std::printf("note: corpus %s generated, %s not found\n", c.name.c_str(), c.source.c_str());

    auto q = std::make_shared<QCompress>();
    std::vector<Line> lines;
    auto reg = [](const std::string& name, auto body) {
        benchmark::RegisterBenchmark(name.c_str(), [body](benchmark::State& st) {
            for (auto _ : st)
                body();
        })->Unit(benchmark::kMillisecond);
    };
    // The decoders write into one buffer made before the timing, so that neither side's figure holds
    // the zeroing and page faults of a fresh output.
    auto decode = [q](std::shared_ptr<Bytes> text, std::shared_ptr<Bytes> coded) {
        const auto out = std::make_shared<Bytes>(text->size());
        return [q, out, coded] {
            benchmark::DoNotOptimize(q->AutoDeCompress(out->data(), static_cast<long>(out->size()), coded->data(),
                                                       static_cast<long>(coded->size())));
        };
    };
    auto inflate = [](std::shared_ptr<Bytes> text, std::shared_ptr<Bytes> coded) {
        const auto out = std::make_shared<Bytes>(text->size());
        return [out, coded] { benchmark::DoNotOptimize(zlibDecompress(*coded, *out)); };
    };
    for (const Corpus& c : corpora) {
        const auto text = std::make_shared<Bytes>(c.data);
        const auto huffman = std::make_shared<Bytes>(encode(*q, &QCompress::QHuffman, *text));
        const auto slide = std::make_shared<Bytes>(encode(*q, &QCompress::QSlide, *text));
        if (slide->empty() || huffman->empty() || plainSlide(*text) != *slide ||
            plainSlide(*huffman) != encode(*q, &QCompress::QSlide, *huffman)) {
            std::printf("%s: our sliding-window output differs from the plain coder's\n", c.name.c_str());
            return 1;
        }
        const auto zlib6 = std::make_shared<Bytes>(zlibCompress(*text, 6, Z_DEFAULT_STRATEGY));
        const auto zlibH = std::make_shared<Bytes>(zlibCompress(*text, 6, Z_HUFFMAN_ONLY));
        const auto onHuffman = std::make_shared<Bytes>(encode(*q, &QCompress::QSlide, *huffman));
        const std::string& n = c.name;

        reg("slide/" + n, [=] { benchmark::DoNotOptimize(encode(*q, &QCompress::QSlide, *text)); });
        reg("plain_slide/" + n, [=] { benchmark::DoNotOptimize(plainSlide(*text)); });
        reg("zlib6/" + n, [=] { benchmark::DoNotOptimize(zlibCompress(*text, 6, Z_DEFAULT_STRATEGY)); });
        reg("slide_on_huffman/" + n, [=] { benchmark::DoNotOptimize(encode(*q, &QCompress::QSlide, *huffman)); });
        reg("zlib6_on_huffman/" + n,
            [=] { benchmark::DoNotOptimize(zlibCompress(*huffman, 6, Z_DEFAULT_STRATEGY)); });
        reg("huffman/" + n, [=] { benchmark::DoNotOptimize(encode(*q, &QCompress::QHuffman, *text)); });
        reg("zlibH/" + n, [=] { benchmark::DoNotOptimize(zlibCompress(*text, 6, Z_HUFFMAN_ONLY)); });
        reg("slide_decode/" + n, decode(text, slide));
        reg("inflate6/" + n, inflate(text, zlib6));
        reg("huffman_decode/" + n, decode(text, huffman));
        reg("inflateH/" + n, inflate(text, zlibH));

        const size_t in = text->size();
        lines.push_back({"slide_vs_plain/" + n, "slide/" + n, "plain_slide/" + n, in, slide->size(), slide->size()});
        lines.push_back({"slide_vs_zlib6/" + n, "slide/" + n, "zlib6/" + n, in, slide->size(), zlib6->size()});
        lines.push_back({"slide_vs_zlib6_on_huffman/" + n, "slide_on_huffman/" + n, "zlib6_on_huffman/" + n,
                         huffman->size(), onHuffman->size(), zlibCompress(*huffman, 6, Z_DEFAULT_STRATEGY).size()});
        lines.push_back({"huffman_vs_zlibH/" + n, "huffman/" + n, "zlibH/" + n, in, huffman->size(), zlibH->size()});
        lines.push_back({"slide_decompress/" + n, "slide_decode/" + n, "inflate6/" + n, in, slide->size(),
                         zlib6->size()});
        lines.push_back({"huffman_decompress/" + n, "huffman_decode/" + n, "inflateH/" + n, in, huffman->size(),
                         zlibH->size()});
    }

    // The Huffman coder alone on the 16 MiB memo of a large cipher job.
    {
        const Corpus memo = memoCorpus(16u << 20);
        const auto text = std::make_shared<Bytes>(memo.data);
        const auto huffman = std::make_shared<Bytes>(encode(*q, &QCompress::QHuffman, *text));
        const auto zlibH = std::make_shared<Bytes>(zlibCompress(*text, 6, Z_HUFFMAN_ONLY));
        const std::string& n = memo.name;
        reg("huffman/" + n, [=] { benchmark::DoNotOptimize(encode(*q, &QCompress::QHuffman, *text)); });
        reg("zlibH/" + n, [=] { benchmark::DoNotOptimize(zlibCompress(*text, 6, Z_HUFFMAN_ONLY)); });
        reg("huffman_decode/" + n, decode(text, huffman));
        reg("inflateH/" + n, inflate(text, zlibH));
        const size_t in = text->size();
        lines.push_back({"huffman_vs_zlibH/" + n, "huffman/" + n, "zlibH/" + n, in, huffman->size(), zlibH->size()});
        lines.push_back({"huffman_decompress/" + n, "huffman_decode/" + n, "inflateH/" + n, in, huffman->size(),
                         zlibH->size()});
    }

    murex::bench::PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Line& l : lines) {
        const auto ours = reporter.figure(l.ours), ref = reporter.figure(l.ref);
        if (ours.runs == 0 || ref.runs == 0) continue;
        std::printf("%s ours_MBps=%.1f ref_MBps=%.1f speed=%.2f spread: ours ±%.1f%% ref ±%.1f%% (n=%d) "
                    "ours_size=%zu ref_size=%zu\n",
                    l.name.c_str(), l.input / ours.median / 1e6, l.input / ref.median / 1e6, ref.median / ours.median,
                    ours.spread * 100, ref.spread * 100, ours.runs, l.oursSize, l.refSize);
    }
    benchmark::Shutdown();
    return 0;
}
