// Loading and saving a mail box through the document, at 10,000 and 100,000 messages, against
// references that do the same work: a straightforward hand-written parser of the same file into the
// same records, and an atomic replace of the same bytes (both save sides fsync). Page faults per
// iteration are counted. Ratio lines: bench/support/pair_reporter.h.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/murex_doc.h"
#include "core/startup_dialogs.h"
#include "fixed_user.h"
#include "pair_reporter.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "scripted_prompt.h"

namespace {

// One box of generated messages, held as records, as serialized bytes and as a file. The document
// keeps pointers to profile, prompt and dialogs, so it is declared after them and destroyed before
// them.
struct World {
    std::string dir;
    murex::Profile profile;
    murex::test::ScriptedPrompt prompt;
    murex::test::FixedUser dialogs{"bench"};
    CMurexDoc doc;
    CMsgItemList box;
    std::string boxPath, bytes;

    World(std::string folder, int messages)
        : dir(std::move(folder)), profile(dir + "/bench.ini"),
          doc(DocServices{.profile = &profile, .prompt = &prompt, .startup = &dialogs, .hostName = "PC"})
    {
        const std::string body =
            murex::cp932("本日の会議は午後三時からです。\r\n資料を忘れずにお持ち下さい。\r\n") +
            std::string(120, 'x');
        for (int i = 0; i < messages; ++i) {
            CMsg m;
            m.m_strFrom = "taro";
            m.m_strTo = "hanako";
            m.m_strToHost = "PC02";
            m.m_strFromHost = "PC01";
            // Times lie one second apart, as a day is 1.0: message 0 gets 36892.5 and message
            // 43200 gets 36893.0.
            m.m_time = murex::OleDate(36892.5 + i / 86400.0);
            m.m_strSubject = murex::cp932("打ち合わせ ") + std::to_string(i);
            m.m_strBody = body;
            m.m_nResult = 6000;
            m.m_nKind = 1;
            m.m_nIncoming = 1;
            doc.AddToBox(box, m);
        }
        // The count in the name keeps two boxes in one folder apart, as in box10000.pdt and
        // box100000.pdt.
        boxPath = dir + "/box" + std::to_string(messages) + ".pdt";
        // Serialized once, outside any timing, so the reference save measures the file replacement
        // alone.
        bytes = WriteBoxRecords(box);
        doc.SaveBox(box, boxPath);
    }
};

// The reference reader: the file read whole, split at LF with a CR before it dropped, each record
// between the markers taken field by field, the body lines joined by CR LF with the escape blank of
// a marker-like line taken off and trailing white space trimmed.
bool RefLoad(const std::string& path, CMsgItemList& list)
{
    // Emptied first, since the benchmark loads into the same list again and again; a failed read
    // leaves it empty.
    list.clear();
    std::string file;
    if (!murex::readWholeFile(path, file, std::size_t(1) << 30)) return false;
    std::string_view rest = file;
    // Lines are views into file, not copies. A last line without LF still counts, and a final LF
    // adds no empty line: both "a\r\nb" and "a\r\nb\r\n" give "a", "b", then false.
    auto nextLine = [&rest](std::string_view& line) {
        if (rest.empty()) return false;
        const size_t lf = rest.find('\n');
        line = rest.substr(0, lf);
        rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
    };
    // True for a marker followed by nothing or by blanks alone; a marker with other text after it
    // is ordinary body text.
    auto markerLike = [](std::string_view line) {
        for (std::string_view marker : {kBoxBeginMarker, kBoxEndMarker})
            if (line.substr(0, marker.size()) == marker &&
                line.find_first_not_of(' ', marker.size()) == std::string_view::npos)
                return true;
        return false;
    };
    std::string_view line;
    while (nextLine(line)) {
        if (line != kBoxBeginMarker) continue;
        // In file order: sender, recipient, their two hosts (recipient's first), date, the packed
        // numbers, subject. A file that ends within these lines keeps the records already read and
        // drops this one.
        std::string_view f[7];
        for (auto& field : f)
            if (!nextLine(field)) return true;
        CMsgItem item;
        item.m_strFrom = f[0];
        item.m_strTo = f[1];
        item.m_strToHost = f[2];
        item.m_strFromHost = f[3];
        double date = 0;
        // Needs no terminated string, which a view into file cannot offer; text that is no number
        // leaves date at 0.
        std::from_chars(f[4].data(), f[4].data() + f[4].size(), date);
        item.m_time = murex::OleDate(date);
        item.m_strSubject = f[6];
        bool ended = false;
        while (nextLine(line)) {
            // Tested before the escape is undone, so a body line holding the marker plus a blank
            // cannot end the record.
            if (line == kBoxEndMarker) {
                ended = true;
                break;
            }
            // One blank comes off, no more: a marker with two blanks after it keeps one.
            if (markerLike(line) && line.back() == ' ') line.remove_suffix(1);
            item.m_strBody.append(line).append("\r\n");
        }
        if (!ended) return true;
        const size_t keep = item.m_strBody.find_last_not_of(" \t\r\n\v\f");
        // With nothing but white space keep is npos and the whole body goes; for "ab\r\n" keep is
        // 1 and erasing starts at 2.
        item.m_strBody.erase(keep == std::string::npos ? 0 : keep + 1);
        const std::string_view numbers = f[5];
        // Shorter text would make size() - 3 wrap around, so such a record is skipped and reading
        // goes on with the next.
        if (numbers.size() < 3) continue;
        // The last three characters are one digit each and whatever precedes them is the result:
        // "6000101" gives result 6000, kind 1, state 0, incoming 1.
        std::from_chars(numbers.data(), numbers.data() + numbers.size() - 3, item.m_nResult);
        item.m_nKind = numbers[numbers.size() - 3] - '0';
        item.m_nState = numbers[numbers.size() - 2] - '0';
        item.m_nIncoming = numbers[numbers.size() - 1] - '0';
        list.push_back(std::move(item));
    }
    return true;
}

// A running total for the whole process, so callers must take the difference of two readings.
long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Runs body once per iteration and reports the page faults per iteration.
template <typename Body> void Measured(benchmark::State& state, Body body)
{
    const long before = MinorFaults();
    for (auto _ : state)
        body();
    // kAvgIterations divides the difference by the iteration count: 3000 faults over 10 iterations
    // are reported as 300.
    state.counters["faults"] =
        benchmark::Counter(static_cast<double>(MinorFaults() - before), benchmark::Counter::kAvgIterations);
}

// Registers the load and save pairs for one box; nothing runs yet. The lambdas keep a pointer to
// world, which must therefore outlive the benchmark run. main looks up the load figures by these
// names, so change them together.
void Register(World& world, int messages)
{
    const std::string n = std::to_string(messages);
    World* w = &world;
    // Shared by both load benchmarks and kept alive by their lambdas. RefLoad's time thus includes
    // freeing the records of the load before it.
    auto list = std::make_shared<CMsgItemList>();
    benchmark::RegisterBenchmark(("load_box_" + n + "/ours").c_str(), [w, list](benchmark::State& state) {
        Measured(state, [&] { benchmark::DoNotOptimize(w->doc.LoadBox(*list, w->boxPath)); });
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("load_box_" + n + "/ref").c_str(), [w, list](benchmark::State& state) {
        Measured(state, [&] { benchmark::DoNotOptimize(RefLoad(w->boxPath, *list)); });
    })->Unit(benchmark::kMillisecond);
    // Both save benchmarks overwrite the file the load pair reads, so what they write must remain
    // the same box.
    benchmark::RegisterBenchmark(("save_box_" + n + "/ours").c_str(), [w](benchmark::State& state) {
        Measured(state, [&] { benchmark::DoNotOptimize(w->doc.SaveBox(w->box, w->boxPath)); });
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("save_box_" + n + "/ref").c_str(), [w](benchmark::State& state) {
        Measured(state, [&] { benchmark::DoNotOptimize(murex::replaceFileAtomically(w->boxPath, w->bytes)); });
    })->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args = murex::bench::withDefaultRepetitions(argc, argv, 5);
    // The vector's last element is not counted as an argument. Initialize takes the count by
    // address because it removes the flags it recognizes.
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the X's in place, so folder
    // then holds the real name.
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/box-bench-XXXXXX";
    if (!mkdtemp(folder.data())) return 1;
    // Set before the documents are built, so that it is in place when their constructors run.
    setenv("MUREX21_HOME", folder.c_str(), 1);
    {
        // Both live in an inner block: they outlast the run that uses their pointers, and are gone
        // before the folder is deleted.
        World small(folder, 10000), large(folder, 100000);
        // The two boxes must read back as they were written, through both readers.
        for (World* w : {&small, &large}) {
            CMsgItemList ours, ref;
            w->doc.LoadBox(ours, w->boxPath);
            RefLoad(w->boxPath, ref);
            if (ours.size() != w->box.size() || !std::equal(ours.begin(), ours.end(), ref.begin(),
                                                            [](const CMsgItem& a, const CMsgItem& b) {
                                                                // Only the MsgFields part is compared; anything else
                                                                // a CMsgItem holds does not count.
                                                                return MsgFields(a) == MsgFields(b);
                                                            })) {
                std::printf("box readers disagree\n");
                return 1;
            }
        }
        Register(small, 10000);
        Register(large, 100000);
        std::printf("boxes of 10000 (%zu bytes) and 100000 (%zu bytes) messages\n", small.bytes.size(),
                    large.bytes.size());
        murex::bench::PairReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.printPairs(1e3, "ms");
        // Medians are in seconds: 0.05 s for 10000 messages is 5 us each, and 0.6 s for 100000 is
        // 6 us, giving a ratio of 1.20. A ratio near 1 means loading time grows in step with the
        // box.
        const auto perMessage = [&](const char* name, int messages) {
            return reporter.figure(name).median / messages;
        };
        const double at10k = perMessage("load_box_10000/ours", 10000);
        const double at100k = perMessage("load_box_100000/ours", 100000);
        // Guards the division; without two positive times the line is left out.
        if (at10k > 0 && at100k > 0)
            std::printf("load per message: 10000 %.3fus 100000 %.3fus ratio=%.2f\n", at10k * 1e6, at100k * 1e6,
                        at100k / at10k);
    }
    std::filesystem::remove_all(folder);
    benchmark::Shutdown();
    return 0;
}
