/*
 * Runs CBroadcastSocket against real UDP sockets, on loopback and between two network namespaces.
 * A Listener owns one such socket and appends what its callback delivers to a list; datagrams are
 * read only while the Qt event loop runs, so a test sends, waits with waitFor() until the list has
 * the expected size, and then checks the contents. A plain QUdpSocket sends the datagrams that the
 * class itself would not send or that must arrive in bulk. The namespace tests also depend on
 * which namespace the calling thread is in, and they are skipped where namespaces cannot be made.
 */
#include "core/broadcast_socket.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QUdpSocket>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/presence.h"
#include "core/utility.h"

namespace {

struct Heard {
    std::int32_t kind;
    std::string text;
    QHostAddress sender;
};

// A socket that records what it hears.
struct Listener {
    // Declared before the socket so that it is built first and destroyed last: the callback writes
    // into it. The callback also captures this, so a Listener must stay where it was constructed.
    std::vector<Heard> heard;
    CBroadcastSocket socket{[this](std::int32_t kind, const std::string& text, const QHostAddress& sender) {
        heard.push_back({kind, text, sender});
    }};
};

// Binding to port 0 lets the system choose an unused port. The probe gives it up again on return,
// so the caller should bind it without delay.
quint16 FreePort()
{
    QUdpSocket probe;
    EXPECT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    return probe.localPort();
}

// Processes events while it polls, which is what lets the sockets deliver. Returns as soon as
// done() holds, or false after 5 seconds.
bool waitFor(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, 5000);
}

TEST(BroadcastSocket, SharesThePortAndReportsTheSender)
{
    const quint16 port = FreePort();
    Listener a, b;
    ASSERT_TRUE(a.socket.Create(port, false));
    ASSERT_TRUE(b.socket.Create(port, true));
    EXPECT_EQ(a.socket.m_nPort, port);
    EXPECT_GE(a.socket.ReceiveBufferSize(), 200 * 1024);

    a.socket.SetTargets({QHostAddress::LocalHost});
    // The return value is the datagram's size: 8 bytes of text and 10 bytes in front of it make
    // 18.
    EXPECT_EQ(a.socket.SendBroadcast(PRESENCE_HELLO, "41,42,43"), 18);
    // A unicast datagram to a shared port goes to just one of the sockets bound to it. The test
    // does not rely on which one, so it waits for a total of one and takes it from whichever list
    // is filled.
    ASSERT_TRUE(waitFor([&] { return a.heard.size() + b.heard.size() == 1; }));
    const Heard& got = a.heard.empty() ? b.heard.front() : a.heard.front();
    EXPECT_EQ(got.kind, PRESENCE_HELLO);
    EXPECT_EQ(got.text, "41,42,43");
    EXPECT_EQ(got.sender, QHostAddress(QHostAddress::LocalHost));

    // The loopback broadcast reaches every socket on the port, the sender's own too.
    b.socket.SetTargets({QHostAddress("127.255.255.255")});
    // Both lists are emptied before the send, because the wait below counts one arrival in each.
    a.heard.clear();
    b.heard.clear();
    ASSERT_GT(b.socket.SendBroadcast(PRESENCE_BYE, "44,45,46"), 0);
    ASSERT_TRUE(waitFor([&] { return a.heard.size() == 1 && b.heard.size() == 1; }));
    EXPECT_EQ(a.heard.front().text, "44,45,46");
    EXPECT_EQ(b.heard.front().kind, PRESENCE_BYE);
}

TEST(BroadcastSocket, DropsOversizedAndShortDatagrams)
{
    const quint16 port = FreePort();
    Listener listener;
    ASSERT_TRUE(listener.socket.Create(port, false));
    QUdpSocket raw;
    const std::string good = BuildPresenceDatagram(7, PRESENCE_ANSWER, "41,42,43");
    // With 10 bytes in front of the text, 1015 characters make 1025 bytes, one over the limit; the
    // 1014 used for the largest give exactly 1024.
    const std::string oversized = BuildPresenceDatagram(7, PRESENCE_ANSWER, std::string(1015, 'A'));
    ASSERT_EQ(oversized.size(), 1025u);
    const std::string largest = BuildPresenceDatagram(7, PRESENCE_ANSWER_BUSY, std::string(1014, 'B'));
    // The two bad datagrams go first, so if either were let through it would sit ahead of the good
    // ones and upset the order checked below.
    for (const std::string& d : {oversized, std::string("\x01\x02\x03", 3), largest, good})
        ASSERT_EQ(raw.writeDatagram(d.data(), d.size(), QHostAddress::LocalHost, port), qint64(d.size()));
    ASSERT_TRUE(waitFor([&] { return listener.heard.size() == 2; }));
    // Two arrivals are expected already; the extra time lets a datagram that should have been
    // dropped show up before the count is checked again.
    QTest::qWait(50);
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[0].kind, PRESENCE_ANSWER_BUSY);
    EXPECT_EQ(listener.heard[0].text.size(), 1014u);
    EXPECT_EQ(listener.heard[1].text, "41,42,43");

    // What would not fit is not sent at all.
    listener.socket.SetTargets({QHostAddress::LocalHost});
    EXPECT_EQ(listener.socket.SendBroadcast(PRESENCE_HELLO, std::string(1015, 'A')), -1);
    EXPECT_EQ(listener.socket.SendBroadcast(PRESENCE_HELLO, std::string(1014, 'A')), 1024);
}

TEST(BroadcastSocket, BurstIsReceivedWhole)
{
    const quint16 port = FreePort();
    Listener listener;
    ASSERT_TRUE(listener.socket.Create(port, false));
    // Hundreds of answers arrive while the user-interface thread is busy: they wait in the
    // receive buffer and are all read. The system's default buffer holds about 256 of them.
    QUdpSocket raw;
    // The loop below never runs the event loop, so nothing is read until all 400 have been sent
    // and the receive buffer has to hold every one of them.
    constexpr int kBurst = 400;
    for (int i = 0; i < kBurst; ++i) {
        const std::string d =
            BuildPresenceDatagram(i, PRESENCE_ANSWER, "93C697A78D91," + std::to_string(i) + ",7461726F");
        ASSERT_EQ(raw.writeDatagram(d.data(), d.size(), QHostAddress::LocalHost, port), qint64(d.size()));
    }
    ASSERT_TRUE(waitFor([&] { return listener.heard.size() == kBurst; })) << listener.heard.size();
    // Each text contains its own i, so 400 different texts show that none arrived twice in place
    // of a lost one.
    std::set<std::string> texts;
    for (const Heard& h : listener.heard)
        texts.insert(h.text);
    EXPECT_EQ(texts.size(), std::size_t(kBurst));
}

TEST(BroadcastSocket, DefaultTargetsAreInterfaceBroadcastsAndTheLimitedOne)
{
    Listener listener;
    // Create() has not been called: the target list does not need an open socket.
    const std::vector<QHostAddress> targets = listener.socket.Targets();
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.back(), QHostAddress(QHostAddress::Broadcast));
    for (const QHostAddress& t : CBroadcastSocket::InterfaceBroadcasts()) {
        EXPECT_EQ(t.protocol(), QAbstractSocket::IPv4Protocol);
        EXPECT_FALSE(t.isLoopback());
    }
    struct Case {
        const char *ip, *reported;
        int prefix;
        const char* expected;
    };
    for (const Case& c :
         {Case{"10.77.0.1", "", 24, "10.77.0.255"}, Case{"10.77.0.1", "0.0.0.0", 24, "10.77.0.255"},
          Case{"192.168.5.9", "192.168.5.255", 16, "192.168.5.255"},
          Case{"172.16.3.4", "", 12, "172.31.255.255"}, Case{"10.0.0.1", "", 31, ""},
          Case{"10.0.0.1", "", 32, ""}, Case{"fe80::1", "", 64, ""}})
        EXPECT_EQ(CBroadcastSocket::DirectedBroadcast(QHostAddress(c.ip), c.prefix, QHostAddress(c.reported)),
                  QHostAddress(c.expected))
            << c.ip << "/" << c.prefix;

    // Without a socket nothing is sent.
    EXPECT_EQ(listener.socket.SendBroadcast(PRESENCE_HELLO, "41,42,43"), -1);
}

// Two network namespaces joined by a veth pair, for a broadcast between two "machines". The
// calling thread enters one with Enter(); sockets and the interface list belong to the namespace
// the thread is in when they are made.
class TwoNamespaces : public ::testing::Test {
protected:
    // Skipping or failing here still leads to TearDown(), so a_ and home_ are set only as far as
    // the setup got: an empty a_ means there is nothing to delete, and home_ at -1 that there is
    // no namespace to return to.
    void SetUp() override
    {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root for network namespaces";
        if (std::system("ip -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs iproute2";
        // The process id keeps the names of test runs going on at the same time apart. It is also
        // part of the device names, which Linux limits to 15 characters.
        const std::string id = std::to_string(::getpid());
        a_ = "mrxp-a-" + id;
        b_ = "mrxp-b-" + id;
        // No "brd" on the addresses: the broadcast address must come from the prefix.
        const std::string script = "ip netns add " + a_ + " && ip netns add " + b_ + " && ip link add va" +
                                   id + " netns " + a_ + " type veth peer name vb" + id + " netns " + b_ +
                                   " && ip -n " + a_ + " addr add 10.231.0.1/24 dev va" + id + " && ip -n " +
                                   b_ + " addr add 10.231.0.2/24 dev vb" + id + " && ip -n " + a_ +
                                   " link set va" + id + " up && ip -n " + b_ + " link set vb" + id + " up";
        if (std::system(script.c_str()) != 0) GTEST_SKIP() << "cannot make network namespaces";
        // Taken before any Enter(), while the thread is still in its original namespace; this
        // descriptor is the way back.
        home_ = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(home_, 0);
    }

    void TearDown() override
    {
        // A failed ASSERT can leave a test while the thread is inside a namespace, so the thread
        // goes home first and the namespaces are deleted afterwards.
        if (home_ >= 0) {
            ::setns(home_, CLONE_NEWNET);
            ::close(home_);
        }
        if (!a_.empty())
            std::system(("ip netns del " + a_ + " 2>/dev/null; ip netns del " + b_ + " 2>/dev/null").c_str());
    }

    // The descriptor is needed only for the switch itself. Sockets made earlier stay in the
    // namespace they were made in.
    bool Enter(const std::string& name)
    {
        const int fd = ::open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        const bool ok = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
        if (fd >= 0) ::close(fd);
        return ok;
    }
    bool Leave() { return ::setns(home_, CLONE_NEWNET) == 0; }

    std::string a_, b_;
    int home_ = -1;
};

TEST_F(TwoNamespaces, DirectedBroadcastReachesTheOtherMachineWithoutRouting)
{
    // A fixed port will do: both namespaces are new, so nothing else is using it.
    constexpr int kPort = 4104;
    Listener a, b;
    ASSERT_TRUE(Enter(a_));
    ASSERT_TRUE(a.socket.Create(kPort, true));
    EXPECT_EQ(CBroadcastSocket::InterfaceBroadcasts(),
              std::vector<QHostAddress>{QHostAddress("10.231.0.255")});
    ASSERT_TRUE(Enter(b_));
    ASSERT_TRUE(b.socket.Create(kPort, true));
    ASSERT_TRUE(Enter(a_));
    // The limited broadcast is refused under SO_DONTROUTE; the directed one goes out.
    CUtility util;
    // The text is each field in hexadecimal, joined by commas: 2 + 1 + 6 + 1 + 10 = 20 characters,
    // and with the 10 bytes in front 30. The size is returned although one of the two targets was
    // refused.
    EXPECT_EQ(a.socket.SendPresence(util, PRESENCE_HELLO, {"G", "PCA", "alice"}), 30);
    EXPECT_EQ(a.socket.SendBroadcast(PRESENCE_BYE, "41,42,43"), 18);  // a refused target harms no later send
    ASSERT_TRUE(Leave());
    // The sender hears its own broadcasts too, so both lists reach two.
    ASSERT_TRUE(waitFor([&] { return b.heard.size() == 2 && a.heard.size() == 2; }));
    EXPECT_EQ(b.heard[0].sender, QHostAddress("10.231.0.1"));
    EXPECT_EQ(b.heard[0].text, "47,504341,616C696365");
    EXPECT_EQ(b.heard[1].kind, PRESENCE_BYE);
    QTest::qWait(50);
    EXPECT_EQ(b.heard.size(), 2u);  // once each, not once per target
}

// The interface list is read once for a burst of sends and again once it is old, so an address
// added to the machine becomes a target without a restart.
TEST_F(TwoNamespaces, TheInterfaceListIsReadAgainOnceItIsOld)
{
    Listener a;
    ASSERT_TRUE(Enter(a_));
    ASSERT_TRUE(a.socket.Create(4104, true));
    const std::vector<QHostAddress> before{QHostAddress("10.231.0.255"), QHostAddress(QHostAddress::Broadcast)};
    QElapsedTimer read;
    // Started before the first call of Targets(), so the time it shows is never shorter than the
    // time since that call.
    read.start();
    EXPECT_EQ(a.socket.Targets(), before);
    const std::string dev = "va" + std::to_string(::getpid());
    ASSERT_EQ(std::system(("ip -n " + a_ + " addr add 10.232.0.1/24 dev " + dev).c_str()), 0);
    const std::vector<QHostAddress> now = a.socket.Targets();
    // The old list is demanded only while it cannot have expired yet. On a slow machine the ip
    // command may take longer than the maximum age, and then either list is right.
    if (!read.hasExpired(CBroadcastSocket::kInterfaceListMaxAgeMs)) {
        EXPECT_EQ(now, before);
    }
    const QHostAddress added("10.232.0.255");
    // Polled while the thread is still in a_, because each new reading of the interface list sees
    // the namespace of the calling thread.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto& targets = a.socket.Targets();
            return std::find(targets.begin(), targets.end(), added) != targets.end();
        },
        5000));
    EXPECT_EQ(a.socket.Targets().back(), QHostAddress(QHostAddress::Broadcast));
    ASSERT_TRUE(Leave());
}

}  // namespace
