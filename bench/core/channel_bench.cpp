// One message's whole exchange between two documents on loopback (connect, send, the 6000 reply, the
// sent-box entry and both box files saved by the documents on a tmpfs) against a bare TCP connect, send and close of
// the same bytes between the same addresses, read to the end by the receiver. Prints:
//   <name> ours_us=<x> ref_us=<y> ratio=<ours/ref>
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

#include "core/host_resolver.h"
#include "core/murex_doc.h"
#include "core/startup_dialogs.h"
#include "fixed_user.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "wait_for.h"

namespace {

using murex::test::FixedUser;
using murex::test::WaitFor;

struct Side {
    murex::Profile profile;
    murex::ScriptedPrompt prompt;
    FixedUser user;
    std::unique_ptr<CMurexDoc> doc;

    Side(const std::string& dir, const std::string& name, const std::string& host, const char* address,
         HostResolver* resolver, int base)
        : profile(dir + "/" + name + ".ini"), user(name)
    {
        profile.writeInt("Settings", "port", base);
        doc = std::make_unique<CMurexDoc>(DocServices{.profile = &profile,
                                                      .prompt = &prompt,
                                                      .startup = &user,
                                                      .resolver = resolver,
                                                      .hostName = host,
                                                      .listenAddress = QHostAddress(QString(address))});
        std::filesystem::create_directories(doc->m_strUserDir);
    }
};

struct World {
    MapHostResolver resolver;
    std::unique_ptr<Side> a, b;
    QTcpServer plain;
    std::string bytes;
    int plainDone = 0;
    CMsg msg;

    explicit World(const std::string& dir)
    {
        resolver.Add("HOSTA", QHostAddress("127.0.0.1"));
        resolver.Add("HOSTB", QHostAddress("127.0.0.2"));
        std::mt19937 random(std::random_device{}());
        for (int attempt = 0; attempt < 50; ++attempt) {
            const int base = 40000 + static_cast<int>(random() % 2000) * 10;
            a = std::make_unique<Side>(dir, "alice", "HOSTA", "127.0.0.1", &resolver, base);
            b = std::make_unique<Side>(dir, "bob", "HOSTB", "127.0.0.2", &resolver, base);
            if (a->doc->OnNewDocument() && b->doc->OnNewDocument()) break;
        }
        msg.m_strFrom = "alice";
        msg.m_strTo = "bob";
        msg.m_strFromHost = "HOSTA";
        msg.m_strToHost = "HOSTB";
        msg.m_strSubject = "bench";
        msg.m_strBody = std::string(200, 'x');
        msg.m_nKind = 1;
        msg.m_nIncoming = 1;
        bytes = WriteMsgRecord(msg);
        plain.listen(QHostAddress("127.0.0.2"), 0);
        QObject::connect(&plain, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = plain.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); });
                QObject::connect(s, &QTcpSocket::disconnected, s, [this, s] {
                    s->readAll();
                    ++plainDone;
                    s->deleteLater();
                });
            }
        });
    }

    void exchange(int i)
    {
        msg.m_time = murex::OleDate(36892.5 + i / 86400.0);
        const std::size_t before = a->doc->m_listSent.size();
        std::string address;
        a->doc->ResolveHost("HOSTB", address);
        a->doc->ConnectMsgChannel(address);
        a->doc->SendOnMsgChannel(msg);
        a->doc->CloseMsgChannel();
        const bool ok = WaitFor([&] { return a->doc->m_listSent.size() > before; }, 5000);
        if (!ok) {
            std::fprintf(stderr, "no reply: received=%zu sent=%zu promptsA=%zu promptsB=%zu\n",
                         b->doc->m_listReceived.size(), a->doc->m_listSent.size(), a->prompt.texts().size(),
                         b->prompt.texts().size());
            for (auto& t : b->prompt.texts())
                std::fprintf(stderr, "B: %s\n", t.c_str());
        }
        // Keep the boxes small so every round saves the same amount.
        a->doc->ClearBox(a->doc->m_listSent);
        b->doc->ClearBox(b->doc->m_listReceived);
    }

    void bare()
    {
        const int before = plainDone;
        QTcpSocket s;
        s.bind(QHostAddress("127.0.0.1"), 0);
        s.connectToHost(QHostAddress("127.0.0.2"), plain.serverPort());
        s.waitForConnected(2000);
        s.write(bytes.data(), static_cast<qint64>(bytes.size()));
        s.waitForBytesWritten(2000);
        s.disconnectFromHost();
        WaitFor([&] { return plainDone > before; }, 5000);
    }
};

World* g_world = nullptr;

void BM_MessageExchange(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
        g_world->exchange(i++);
}
void BM_BareTcp(benchmark::State& state)
{
    for (auto _ : state)
        g_world->bare();
}
BENCHMARK(BM_MessageExchange)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BareTcp)->Unit(benchmark::kMicrosecond)->UseRealTime();

class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> us;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            us[run.benchmark_name()] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Box files on a tmpfs, as the figures are about the network and the logic, not the disk.
    std::string dir =
        std::filesystem::exists("/dev/shm") ? "/dev/shm/channel-bench-XXXXXX" : "/tmp/channel-bench-XXXXXX";
    if (!mkdtemp(dir.data())) return 1;
    setenv("MUREX21_HOME", dir.c_str(), 1);
    {
        World world(dir);
        g_world = &world;
        Collector collector;
        benchmark::RunSpecifiedBenchmarks(&collector);
        if (collector.us.count("BM_MessageExchange/real_time") &&
            collector.us.count("BM_BareTcp/real_time")) {
            const double o = collector.us["BM_MessageExchange/real_time"],
                         r = collector.us["BM_BareTcp/real_time"];
            std::printf("message_exchange ours_us=%.1f ref_us=%.1f ratio=%.2f\n", o, r, o / r);
        }
        g_world = nullptr;
    }
    std::filesystem::remove_all(dir);
    return 0;
}
