// Two instances on two machines (network namespaces on one bridge): presence, a message, its
// opened notice and its network undo, all through real sockets.
#include <gtest/gtest.h>

#include <string>

#include "net_lab.h"

namespace {

std::vector<std::string> Args(const std::string& user, const std::string& host, const std::string& home)
{
    return {"--user", user, "--host", host, "--home", home, "--port", "4100", "--group", "lab"};
}

TEST(TwoMachines, FindEachOtherSendOpenAndUndo)
{
    if (const std::string why = netlab::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    netlab::Lab lab("t");
    if (!lab.Build(2)) GTEST_SKIP() << "the system refused to make network namespaces";
    const std::string home = murex::test::testHome();
    netlab::Instance& a = lab.Start(0, Args("alice", "PCA", home + "/a"));
    netlab::Instance& b = lab.Start(1, Args("bob", "PCB", home + "/b"));
    ASSERT_EQ(a.ReadLine(20000), "ready 1");
    ASSERT_EQ(b.ReadLine(20000), "ready 1");

    // The first cycle runs 100 ms after start: both are listed at both within it (in the order
    // their datagrams were heard).
    const auto listsBoth = [](netlab::Instance& i) {
        return i.AskUntilTrue(
            "peers",
            [](const std::string& a) {
                return a == "peers 2 alice@PCA:0 bob@PCB:0" || a == "peers 2 bob@PCB:0 alice@PCA:0";
            },
            3000);
    };
    EXPECT_TRUE(listsBoth(a)) << a.Last();
    EXPECT_TRUE(listsBoth(b)) << b.Last();

    // A's message reaches B's received box; B's 6000 reply puts it in A's sent box.
    ASSERT_EQ(a.Ask("send PCB bob hello"), "sent 1");
    EXPECT_EQ(b.AskUntil("box 0", "box 1 hello:0:alice>bob", 5000), "box 1 hello:0:alice>bob");
    EXPECT_EQ(a.AskUntil("box 1", "box 1 hello:0:alice>bob", 5000), "box 1 hello:0:alice>bob");

    // B opens it: A's copy is marked opened.
    EXPECT_EQ(b.Ask("open"), "open 1");
    EXPECT_EQ(a.AskUntil("box 1", "box 1 hello:1:alice>bob", 5000), "box 1 hello:1:alice>bob");

    // A takes it back: gone from both boxes.
    EXPECT_EQ(a.Ask("undo"), "undo 1");
    EXPECT_EQ(b.AskUntil("box 0", "box 0", 5000), "box 0");
    EXPECT_EQ(a.AskUntil("box 1", "box 0", 5000), "box 0");
    EXPECT_EQ(b.Ask("prompts"), "prompts 0");
}

}  // namespace
