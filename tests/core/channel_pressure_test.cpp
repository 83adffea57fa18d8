// Peers that try to hold the program: many connections each holding an unfinished record, a connection
// full of records whose replies go to a computer that never answers, and a listener out of descriptors.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "doc_pair.h"
#include "doc_access.h"

using murex::test::DocPair;
using murex::test::Instance;

namespace {

constexpr int kWaitMs = 10000;

sockaddr_in At(std::uint32_t ip, int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(ip);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    return a;
}

// A non-blocking connection from a loopback address of our choice.
int ConnectFrom(std::uint32_t fromIp, const Instance& to, int channel)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const sockaddr_in local = At(fromIp, 0);
    const sockaddr_in remote = At(to.address.toIPv4Address(), to.doc->ChannelPort(channel));
    ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local);
    ::connect(fd, reinterpret_cast<const sockaddr*>(&remote), sizeof remote);
    return fd;
}

long RssKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

double CpuSeconds()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// How long the calling thread has waited for a processor while ready to run, in ms, from the
// scheduler's own account (0 where the kernel keeps none): time a busy machine takes from it.
double RunQueueMs()
{
    std::ifstream stat("/proc/thread-self/schedstat");
    unsigned long long onCpuNs = 0, waitingNs = 0;
    stat >> onCpuNs >> waitingNs;
    return static_cast<double>(waitingNs) / 1e6;
}

// Runs the event loop for ms.
void Spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
// The sanitizers' own bookkeeping swamps the memory figure.
constexpr bool kMeasuresMemory = !kSanitized;

TEST(ChannelPressure, HeldPartialRecordsStayWithinTheBudget)
{
    DocPair pair;
    Instance &a = *pair.a, &b = *pair.b;
    const ChannelLimits limits;
    // A record just under the cap, sent but for its last bytes.
    CMsg big = DocPair::Message(a, b, std::string(limits.record.maxText - 64, 's'));
    big.m_strBody = std::string(limits.record.maxRecord - limits.record.maxText - 4096, 'b');
    const std::string record = WriteMsgRecord(big);
    ASSERT_LE(record.size(), limits.record.maxRecord);
    const std::string partial = record.substr(0, record.size() - 16);

    constexpr int kConnections = 500, kAddresses = 20;  // 127.0.0.10 to .29
    struct Held {
        int fd;
        std::size_t sent = 0;
        bool closed = false;
    };
    std::vector<Held> held;
    const long before = RssKiB();
    long peak = before;
    for (int i = 0; i < kConnections; ++i)
        held.push_back({ConnectFrom(0x7F00000A + static_cast<std::uint32_t>(i % kAddresses), b, CHANNEL_MSG)});
    const auto pump = [&] {
        bool busy = false;
        for (Held& h : held) {
            if (h.closed || h.sent == partial.size()) continue;
            const ssize_t n =
                ::send(h.fd, partial.data() + h.sent, partial.size() - h.sent, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) h.sent += static_cast<std::size_t>(n);
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) h.closed = true;
            busy = busy || (!h.closed && h.sent < partial.size());
        }
        peak = std::max(peak, RssKiB());
        return busy;
    };
    // Until every connection has either sent its part or been shut out.
    QElapsedTimer clock;
    clock.start();
    while (pump() && clock.elapsed() < 20000)
        Spin(5);
    Spin(300);
    peak = std::max(peak, RssKiB());

    // A normal message meanwhile: stored and answered.
    ASSERT_TRUE(DocPair::Send(a, DocPair::Message(a, b, "meanwhile")));
    EXPECT_TRUE(murex::test::waitFor([&] { return a.doc->m_listSent.size() == 1; }, kWaitMs));
    ASSERT_EQ(b.doc->m_listReceived.size(), 1u);
    EXPECT_EQ(b.doc->m_listReceived.front().m_strSubject, "meanwhile");

    const ChannelListener& listener = *murex::test::DocAccess::Listener(*b.doc, CHANNEL_MSG);
    EXPECT_LE(listener.openConnections(), limits.maxConnections + 1);
    EXPECT_GT(listener.refusedConnections(), 0);
    const long grewKiB = peak - before;
    // What the connections may hold: each its own allowance and all together the shared pool, with room
    // for the allocator and the sockets' own buffers.
    const long budgetKiB = static_cast<long>((limits.sharedBytes + limits.maxConnections * limits.ownBytes) / 1024);
    std::printf("%d connections of %zu bytes each: memory grew by %ld KiB (budget %ld KiB); %d accepted, "
                "%d shut out at once, %d open\n",
                kConnections, partial.size(), grewKiB, budgetKiB, listener.acceptedConnections(),
                listener.refusedConnections(), listener.openConnections());
    if (kMeasuresMemory) {
        EXPECT_LT(grewKiB, budgetKiB * 2);
    }
    for (const Held& h : held)
        ::close(h.fd);
}

// A listening socket whose queue is full: connections to it neither succeed nor fail, as with a
// computer that has gone silent.
struct SilentComputer {
    int listener = -1;
    std::vector<int> fillers;

    bool Start(std::uint32_t ip, int port)
    {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in a = At(ip, port);
        if (::bind(listener, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(listener, 0) != 0)
            return false;
        for (int i = 0; i < 4; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
            fillers.push_back(fd);
        }
        // Silent when one more connect does not complete within a moment.
        QTcpSocket probe;
        probe.connectToHost(QHostAddress(ip), static_cast<quint16>(port));
        return !probe.waitForConnected(500);
    }
    ~SilentComputer()
    {
        for (int fd : fillers)
            ::close(fd);
        if (listener >= 0) ::close(listener);
    }
};

TEST(ChannelPressure, ASilentReplyTargetHoldsNothing)
{
    DocPair pair;
    Instance &a = *pair.a, &b = *pair.b;
    pair.resolver.Add("SILENT", QHostAddress("127.0.0.5"));
    SilentComputer silent;
    if (!silent.Start(0x7F000005, pair.base + CHANNEL_REPLY)) GTEST_SKIP() << "loopback answers every connect here";

    // Many records on one connection from the silent computer, each owed a reply.
    std::string records;
    constexpr int kRecords = 20;
    for (int i = 0; i < kRecords; ++i) {
        CMsg m = DocPair::Message(a, b, "from the silent one " + std::to_string(i));
        m.m_strFrom = "mallory";
        m.m_strFromHost = "SILENT";
        records += WriteMsgRecord(m);
    }
    // The gaps between the ticks of a 10 ms timer, less the time the thread waited for a processor
    // in them: what is left is time a call held the event loop (or the thread slept in one).
    QTimer tick;
    QElapsedTimer sinceTick;
    double queuedBefore = RunQueueMs();
    qint64 longestGap = 0;
    double longestHeld = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 gap = sinceTick.restart();
        const double queued = RunQueueMs();
        longestGap = std::max(longestGap, gap);
        longestHeld = std::max(longestHeld, static_cast<double>(gap) - (queued - queuedBefore));
        queuedBefore = queued;
    });
    tick.start(10);
    sinceTick.start();
    const int fd = ConnectFrom(0x7F000005, b, CHANNEL_MSG);
    murex::test::waitFor([] { return false; }, 50);
    ASSERT_EQ(::send(fd, records.data(), records.size(), MSG_NOSIGNAL), static_cast<ssize_t>(records.size()));

    // Another peer's message is answered while the replies to the silent computer wait.
    ASSERT_TRUE(DocPair::Send(a, DocPair::Message(a, b, "meanwhile")));
    EXPECT_TRUE(murex::test::waitFor([&] { return a.doc->m_listSent.size() == 1; }, kWaitMs));
    EXPECT_TRUE(murex::test::waitFor([&] { return b.doc->m_listReceived.size() == kRecords + 1; }, kWaitMs));
    EXPECT_GT(b.doc->PendingSends(), 0u);  // the silent computer's replies are still on their way
    murex::test::waitFor([] { return false; }, 200);
    std::printf("longest gap between ticks of a 10 ms timer: %lld ms, %.0f ms of it not waiting for a processor\n",
                static_cast<long long>(longestGap), longestHeld);
    // A blocking connect to the silent computer would hold the loop for the whole connect timeout
    // (2 s here); each arrival still writes its box file on this thread, a flush to the disk that is
    // slow while other programs flush too.
    EXPECT_LT(longestHeld, 1000);
    ::close(fd);
}

TEST(ChannelPressure, OutOfDescriptorsTheListenerRestsAndGoesOn)
{
    if (kSanitized) GTEST_SKIP() << "the sanitizers' checks need free descriptors of their own";
    DocPair pair;
    Instance &a = *pair.a, &b = *pair.b;
    b.doc->RemoveView(&b.view);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    std::size_t open = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++open;
    }
    rlimit low = saved;
    low.rlim_cur = open + 32;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);

    // Every descriptor taken, but for the senders' own.
    std::vector<int> filler;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        filler.push_back(fd);
    constexpr int kSenders = 4;
    for (int i = 0; i < kSenders; ++i)
        ::close(filler[filler.size() - 1 - static_cast<std::size_t>(i)]);
    filler.resize(filler.size() - kSenders);
    std::vector<int> senders;
    for (int i = 0; i < kSenders; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        const sockaddr_in local = At(0x7F000001, 0), remote = At(0x7F000002, b.doc->ChannelPort(CHANNEL_MSG));
        ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local);
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&remote), sizeof remote), 0);
        const std::string bytes = WriteMsgRecord(DocPair::Message(a, b, "waiting " + std::to_string(i)));
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        ::shutdown(fd, SHUT_WR);
        senders.push_back(fd);
    }

    const double cpuBefore = CpuSeconds();
    Spin(1000);
    const double cpu = CpuSeconds() - cpuBefore;
    const ChannelListener& listener = *murex::test::DocAccess::Listener(*b.doc, CHANNEL_MSG);
    const int pauses = listener.acceptPauses();

    for (int fd : filler)
        ::close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_TRUE(murex::test::waitFor([&] { return b.doc->m_listReceived.size() == kSenders; }, kWaitMs));
    EXPECT_TRUE(murex::test::waitFor([&] { return b.doc->PendingSends() == 0; }, kWaitMs));  // answered too
    std::printf("out of descriptors for 1 s: %.3f s of CPU, accepting rested %d times\n", cpu, pauses);
    EXPECT_GT(pauses, 0);
    EXPECT_LT(cpu, 0.25);
    for (int fd : senders)
        ::close(fd);
}

}  // namespace
