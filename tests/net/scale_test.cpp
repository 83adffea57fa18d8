// One instance among 249 simulated peers that speak the presence protocol, each in a network
// namespace of its own on one bridge: after one cycle every peer is listed at the instance and
// the instance at every peer.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstdio>
#include <sstream>
#include <string>

#include "net_lab.h"

namespace {

constexpr int kHosts = 250;

int ListedCount(const std::string& answer)
{
    std::istringstream in(answer);
    std::string word;
    int count = -1;
    in >> word >> count;
    return word == "peers" ? count : -1;
}

TEST(Scale, TwoHundredFiftyHostsListEachOther)
{
    if (const std::string why = netlab::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    netlab::Lab lab("s");
    if (!lab.Build(kHosts)) GTEST_SKIP() << "the system refused to make " << kHosts << " network namespaces";
    const std::string home = murex::test::testHome();

    std::vector<netlab::Instance*> peers;
    for (int n = 1; n < kHosts; ++n) {
        const std::string name = "P" + std::to_string(n);
        peers.push_back(&lab.Start(n, {"--responder", "--user", "u" + std::to_string(n), "--host", name,
                                       "--home", home + "/" + name, "--port", "4100", "--group", "lab"}));
    }
    for (netlab::Instance* p : peers)
        ASSERT_EQ(p->ReadLine(30000), "ready 1");
    // The instance under test runs its cycle only when told.
    netlab::Instance& self = lab.Start(0, {"--user", "me", "--host", "SELF", "--home", home + "/self",
                                           "--port", "4100", "--group", "lab", "--period", "9999"});
    ASSERT_EQ(self.ReadLine(30000), "ready 1");
    // The start-up cycle runs on its own; measure only after its answers are in and handled, so that
    // the figures are of one cycle.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 10000 && ListedCount(self.Ask("peers")) < kHosts)
        ::usleep(2000);
    for (double last = -1, now = 0; settle.elapsed() < 15000; last = now) {
        now = std::stod(self.Ask("cpu").substr(4));
        if (now - last < 0.0005) break;  // no work between two looks
        ::usleep(50000);
    }

    const double cpuBefore = std::stod(self.Ask("cpu").substr(4));
    QElapsedTimer clock;
    clock.start();
    const std::string cycle = self.Ask("cycle");
    ASSERT_EQ(cycle.rfind("cycle ", 0), 0u) << cycle;
    int listed = 0;
    while (clock.elapsed() < 10000 && (listed = ListedCount(self.Ask("peers"))) < kHosts)
        ::usleep(2000);
    const qint64 completeMs = clock.elapsed();
    const double cpuCycle = std::stod(self.Ask("cpu").substr(4)) - cpuBefore;
    EXPECT_EQ(listed, kHosts);  // the 249 peers and the own hello
    int missing = 0;
    for (netlab::Instance* p : peers) {
        const std::string answer = p->Ask("peers");
        if (answer.find("me@SELF:0") == std::string::npos) ++missing;
    }
    EXPECT_EQ(missing, 0);
    std::printf(
        "[ scale ] %d hosts: complete list %lld ms after the cycle began, %lld ms after its hello (sent "
        "at 200 ms; the cycle blocks 400 ms); instance CPU from the cycle to the complete list %.3f s "
        "(sending %s s)\n",
        kHosts, static_cast<long long>(completeMs), static_cast<long long>(completeMs - 200), cpuCycle,
        cycle.substr(6).c_str());
}

}  // namespace
