// Loading and saving a 10,000-message box through the document, against reading and writing the same
// bytes plainly (the save fsyncs in both). Prints one line per pair:
//   <name> ours_ms=<x> ref_ms=<y> ratio=<ours/ref>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "core/murex_doc.h"
#include "core/startup_dialogs.h"
#include "fixed_user.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "scripted_prompt.h"

namespace {

struct World {
    std::string dir;
    murex::Profile profile;
    murex::test::ScriptedPrompt prompt;
    murex::test::FixedUser dialogs{"bench"};
    CMurexDoc doc;
    CMsgItemList box;
    std::string boxPath, plainPath, bytes;

    explicit World(std::string folder)
        : dir(std::move(folder)), profile(dir + "/bench.ini"),
          doc(DocServices{.profile = &profile, .prompt = &prompt, .startup = &dialogs, .hostName = "PC"})
    {
        const std::string body =
            murex::cp932("本日の会議は午後三時からです。\r\n資料を忘れずにお持ち下さい。\r\n") +
            std::string(120, 'x');
        for (int i = 0; i < 10000; ++i) {
            CMsg m;
            m.m_strFrom = "taro";
            m.m_strTo = "hanako";
            m.m_strToHost = "PC02";
            m.m_strFromHost = "PC01";
            m.m_time = murex::OleDate(36892.5 + i / 86400.0);
            m.m_strSubject = murex::cp932("打ち合わせ ") + std::to_string(i);
            m.m_strBody = body;
            m.m_nResult = 6000;
            m.m_nKind = 1;
            m.m_nIncoming = 1;
            doc.AddToBox(box, m);
        }
        boxPath = dir + "/mrx_accept.pdt";
        plainPath = dir + "/plain.bin";
        bytes = WriteBoxRecords(box);
        doc.SaveBox(box, boxPath);
        writePlain();
    }

    void writePlain() const
    {
        const int fd = ::open(plainPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::fsync(fd) != 0)
            std::abort();
        ::close(fd);
    }

    std::string readPlain() const
    {
        std::string out(bytes.size(), '\0');
        const int fd = ::open(plainPath.c_str(), O_RDONLY);
        if (fd < 0 || ::read(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size())) std::abort();
        ::close(fd);
        return out;
    }
};

World* g_world = nullptr;

void BM_LoadBox(benchmark::State& state)
{
    CMsgItemList list;
    for (auto _ : state) {
        g_world->doc.LoadBox(list, g_world->boxPath);
        benchmark::DoNotOptimize(list.size());
    }
}
void BM_PlainRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_world->readPlain());
}
void BM_SaveBox(benchmark::State& state)
{
    for (auto _ : state)
        g_world->doc.SaveBox(g_world->box, g_world->boxPath);
}
void BM_PlainWrite(benchmark::State& state)
{
    for (auto _ : state)
        g_world->writePlain();
}
BENCHMARK(BM_LoadBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);

// Keeps the mean real time of every run, in milliseconds, by benchmark name.
class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            ms[run.benchmark_name()] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/box-bench-XXXXXX";
    if (!mkdtemp(folder.data())) return 1;
    setenv("MUREX21_HOME", folder.c_str(), 1);
    {
        World world(folder);
        g_world = &world;
        Collector collector;
        benchmark::RunSpecifiedBenchmarks(&collector);
        const std::pair<const char*, const char*> pairs[] = {{"BM_LoadBox", "BM_PlainRead"},
                                                             {"BM_SaveBox", "BM_PlainWrite"}};
        std::printf("box of 10000 messages, %zu bytes\n", world.bytes.size());
        for (const auto& [ours, ref] : pairs) {
            if (!collector.ms.count(ours) || !collector.ms.count(ref)) continue;
            const double o = collector.ms[ours], r = collector.ms[ref];
            std::printf("%s ours_ms=%.3f ref_ms=%.3f ratio=%.2f\n", ours + 3, o, r, o / r);
        }
        g_world = nullptr;
    }
    std::filesystem::remove_all(folder);
    return 0;
}
