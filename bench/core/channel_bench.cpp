// One message's whole exchange between two documents on loopback, against bare Qt connections doing
// the same network and file work, both waited for exactly (the event loop stops the moment the
// exchange ends, not on a polling timer):
//   ours  connect, send and close the record; the receiver stores it (one atomic box save) and its
//         6000 reply goes back on a connection of its own; the sender files it (a second save);
//   ref   the same two connections with records of the same sizes, and the same two saves of a
//         one-message box through the atomic replace.
// Box files on a tmpfs, as the figures are about the network and the logic, not the disk.
// Ratio line: bench/support/pair_reporter.h.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <random>

#include "core/box_file.h"
#include "core/host_resolver.h"
#include "core/murex_doc.h"
#include "core/startup_dialogs.h"
#include "fixed_user.h"
#include "pair_reporter.h"
#include "platform/atomic_file.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "scripted_prompt.h"

namespace {

using murex::test::FixedUser;

// Runs the event loop until done() is called or the time is up.
class ExactWait {
public:
    bool run(int ms)
    {
        if (done_) return true;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop_, &QEventLoop::quit);
        deadline.start(ms);
        loop_.exec();
        return done_;
    }
    void done()
    {
        done_ = true;
        loop_.quit();
    }
    void reset() { done_ = false; }

private:
    QEventLoop loop_;
    bool done_ = false;
};

// Ends the wait when the sent box has taken the reply (the document saved it before it tells).
class SentBoxWatch : public DocView {
public:
    explicit SentBoxWatch(ExactWait& wait) : wait_(wait) {}
    void OnBoxUpdate(int code) override
    {
        if (code % 10 == BOX_SENT && code >= 10) wait_.done();
    }

private:
    ExactWait& wait_;
};

struct Side {
    murex::Profile profile;
    murex::test::ScriptedPrompt prompt;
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
    ExactWait wait;
    SentBoxWatch watch{wait};
    CMsg msg;
    QTcpServer plainB, plainA;  // the reference's receiver (on B's address) and reply listener (A's)
    std::string record, reply, receivedBox, sentBox, receivedPath, sentPath;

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
        a->doc->AddView(&watch);
        msg.m_strFrom = "alice";
        msg.m_strTo = "bob";
        msg.m_strFromHost = "HOSTA";
        msg.m_strToHost = "HOSTB";
        msg.m_strSubject = "bench";
        msg.m_strBody = std::string(200, 'x');
        msg.m_nKind = 1;
        msg.m_nIncoming = 1;
        record = WriteMsgRecord(msg);
        CMsg answer = msg;
        answer.m_nResult = MSGRES_ACCEPTED;
        reply = WriteMsgRecord(answer);
        CMsgItemList one;
        static_cast<MsgFields&>(one.emplace_back()) = answer;
        receivedBox = sentBox = WriteBoxRecords(one);
        receivedPath = dir + "/plain_received.pdt";
        sentPath = dir + "/plain_sent.pdt";
        plainB.setProxy(QNetworkProxy::NoProxy);
        plainA.setProxy(QNetworkProxy::NoProxy);
        plainB.listen(QHostAddress("127.0.0.2"), 0);
        plainA.listen(QHostAddress("127.0.0.1"), 0);
        // B: read the record to its end, store it, answer on a new connection.
        serve(plainB, [this] {
            murex::replaceFileAtomically(receivedPath, receivedBox);
            auto* s = new QTcpSocket;
            s->setProxy(QNetworkProxy::NoProxy);
            s->bind(QHostAddress("127.0.0.2"), 0);
            QObject::connect(s, &QTcpSocket::connected, s,
                             [this, s] { s->write(reply.data(), static_cast<qint64>(reply.size())); });
            QObject::connect(s, &QTcpSocket::bytesWritten, s, [s] {
                if (s->bytesToWrite() == 0) s->disconnectFromHost();
            });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            s->connectToHost(QHostAddress("127.0.0.1"), plainA.serverPort());
        });
        // A: read the reply to its end, file it, done.
        serve(plainA, [this] {
            murex::replaceFileAtomically(sentPath, sentBox);
            wait.done();
        });
    }

    // Runs then() once a connection to server has been read to its end.
    template <typename Then> void serve(QTcpServer& server, Then then)
    {
        QObject::connect(&server, &QTcpServer::newConnection, [&server, then] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); });
                QObject::connect(s, &QTcpSocket::disconnected, s, [s, then] {
                    s->readAll();
                    s->deleteLater();
                    then();
                });
            }
        });
    }

    void exchange(int i, benchmark::State& state)
    {
        msg.m_time = murex::OleDate(36892.5 + i / 86400.0);
        wait.reset();
        std::string address;
        a->doc->ResolveHost("HOSTB", address);
        a->doc->ConnectMsgChannel(address);
        a->doc->SendOnMsgChannel(msg);
        a->doc->CloseMsgChannel();
        if (!wait.run(5000)) state.SkipWithError("no reply");
        // Keep the boxes small so every round saves the same amount.
        a->doc->ClearBox(a->doc->m_listSent);
        b->doc->ClearBox(b->doc->m_listReceived);
    }

    // The sending side as the document's: a blocking connect and send on the interface thread.
    void bare(benchmark::State& state)
    {
        wait.reset();
        QTcpSocket s;
        s.setProxy(QNetworkProxy::NoProxy);
        s.bind(QHostAddress("127.0.0.1"), 0);
        s.connectToHost(QHostAddress("127.0.0.2"), plainB.serverPort());
        s.waitForConnected(2000);
        s.write(record.data(), static_cast<qint64>(record.size()));
        s.waitForBytesWritten(2000);
        s.disconnectFromHost();
        if (!wait.run(5000)) state.SkipWithError("no reply");
    }
};

World* g_world = nullptr;

void OursExchange(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
        g_world->exchange(i++, state);
}
void RefExchange(benchmark::State& state)
{
    for (auto _ : state)
        g_world->bare(state);
}
BENCHMARK(OursExchange)->Name("message_exchange/ours")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(RefExchange)->Name("message_exchange/ref")->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char*> args = murex::bench::withDefaultRepetitions(argc, argv, 5);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    std::string dir =
        std::filesystem::exists("/dev/shm") ? "/dev/shm/channel-bench-XXXXXX" : "/tmp/channel-bench-XXXXXX";
    if (!mkdtemp(dir.data())) return 1;
    setenv("MUREX21_HOME", dir.c_str(), 1);
    {
        World world(dir);
        g_world = &world;
        murex::bench::PairReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.printPairs(1e6, "us");
        g_world = nullptr;
    }
    std::filesystem::remove_all(dir);
    benchmark::Shutdown();
    return 0;
}
