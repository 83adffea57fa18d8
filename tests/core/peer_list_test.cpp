#include "core/peer_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <random>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp932.h"
#include "read_file.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace {

using murex::test::readFile;

void WriteFile(const std::string& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string TestPath(const std::string& name)
{
    return murex::test::testHome() + "/" + name;
}

const CPeerItem& At(const PeerList& peers, std::size_t i)
{
    return *std::next(peers.Peers().begin(), static_cast<std::ptrdiff_t>(i));
}

TEST(PeerList, LookupsTakeTheFirstMatch)
{
    PeerList peers;
    peers.AddPeer("G", "PC1", "taro", PEER_ACCEPTING, QHostAddress("10.0.0.1"));
    peers.AddPeer("H", "PC1", "taro", PEER_BUSY, QHostAddress("10.0.0.2"));
    peers.AddPeer("G", "PC2", "hana", PEER_ACCEPTING);

    EXPECT_TRUE(peers.FindPeer("PC1", "taro"));
    EXPECT_FALSE(peers.FindPeer("PC1", "hana"));
    EXPECT_TRUE(peers.IsPeerListed("H", "PC1", "taro"));
    EXPECT_FALSE(peers.IsPeerListed("H", "PC2", "hana"));

    std::string group = "x", host = "x", user = "x";
    ASSERT_TRUE(peers.LookupPeer("taro - PC1", group, host, user));
    EXPECT_EQ(group, "G");
    EXPECT_EQ(host, "PC1");
    EXPECT_EQ(user, "taro");
    EXPECT_FALSE(peers.LookupPeer("taro-PC1", group, host, user));
    EXPECT_EQ(group, "G");

    EXPECT_TRUE(peers.HasHost("PC2"));
    EXPECT_FALSE(peers.HasHost("PC"));

    // Equal fields: the first appended is found and removed first.
    peers.AddPeer("G", "PC1", "taro", PEER_BUSY);
    EXPECT_EQ(peers.FindPeerItem("G", "PC1", "taro")->m_nState, PEER_ACCEPTING);
    EXPECT_TRUE(peers.RemovePeer("G", "PC1", "taro"));
    EXPECT_EQ(peers.FindPeerItem("G", "PC1", "taro")->m_nState, PEER_BUSY);
    ASSERT_TRUE(peers.LookupPeer("taro - PC1", group, host, user));
    EXPECT_EQ(group, "H");

    EXPECT_TRUE(peers.RemovePeer("H", "PC1", "taro"));
    EXPECT_FALSE(peers.RemovePeer("H", "PC1", "taro"));
    ASSERT_EQ(peers.Peers().size(), 2u);
    EXPECT_EQ(At(peers, 0).m_strUser, "hana");
    EXPECT_EQ(At(peers, 1).m_nState, PEER_BUSY);
    peers.ClearPeers();
    EXPECT_TRUE(peers.Peers().empty());
    EXPECT_FALSE(peers.FindPeer("PC2", "hana"));
    EXPECT_FALSE(peers.LookupPeer("hana - PC2", group, host, user));

    // Two peers with one label from different names: the first appended answers, then the other.
    peers.AddPeer("G", "b - c", "a", PEER_ACCEPTING);
    peers.AddPeer("G", "c", "a - b", PEER_ACCEPTING);
    ASSERT_TRUE(peers.LookupPeer("a - b - c", group, host, user));
    EXPECT_EQ(host, "b - c");
    EXPECT_TRUE(peers.RemovePeer("G", "b - c", "a"));
    ASSERT_TRUE(peers.LookupPeer("a - b - c", group, host, user));
    EXPECT_EQ(host, "c");
    EXPECT_EQ(user, "a - b");
}

TEST(PeerList, ListHasACap)
{
    PeerList peers;
    for (std::size_t i = 0; i < PeerList::kMaxPeers; ++i)
        ASSERT_TRUE(peers.AddPeer("G", "PC" + std::to_string(i), "u", PEER_ACCEPTING));
    EXPECT_FALSE(peers.AddPeer("G", "ONE-TOO-MANY", "u", PEER_ACCEPTING));
    EXPECT_EQ(peers.Peers().size(), PeerList::kMaxPeers);
    EXPECT_FALSE(peers.FindPeer("ONE-TOO-MANY", "u"));
    EXPECT_TRUE(peers.RemovePeer("G", "PC7", "u"));
    EXPECT_TRUE(peers.AddPeer("G", "ONE-TOO-MANY", "u", PEER_ACCEPTING));
    EXPECT_EQ(peers.Peers().back().m_strHost, "ONE-TOO-MANY");
}

// Many appends, removals and moves among names that share computers and labels, checked after every
// step against a plain list searched front to back: the order, the first match of every search and
// the count stay right across the holes removals leave and the compactions that close them.
TEST(PeerList, ManyChangesMatchAPlainList)
{
    struct Peer {
        std::string group, host, user;
        std::int32_t state;
    };
    std::vector<Peer> model;
    const auto first = [&](const std::string& g, const std::string& h, const std::string& u) {
        return std::find_if(model.begin(), model.end(),
                            [&](const Peer& p) { return p.group == g && p.host == h && p.user == u; });
    };
    PeerList peers;
    std::mt19937 random(7);
    const auto pick = [&](const char* prefix, int n) { return prefix + std::to_string(random() % n); };
    for (int step = 0; step < 20000; ++step) {
        const std::string g = pick("G", 2), h = pick("PC", 60), u = pick("u", 3);
        const int action = static_cast<int>(random() % 10);
        if (action < 4) {  // a hello: moved to the end
            const auto it = first(g, h, u);
            EXPECT_EQ(peers.RemovePeer(g, h, u), it != model.end());
            if (it != model.end()) model.erase(it);
            peers.AddPeer(g, h, u, PEER_BUSY);
            model.push_back({g, h, u, PEER_BUSY});
        } else if (action < 6) {
            peers.AddPeer(g, h, u, PEER_ACCEPTING);
            model.push_back({g, h, u, PEER_ACCEPTING});
        } else if (action < 9) {
            const auto it = first(g, h, u);
            EXPECT_EQ(peers.RemovePeer(g, h, u), it != model.end());
            if (it != model.end()) model.erase(it);
        } else if (random() % 40 == 0) {
            peers.ClearPeers();
            model.clear();
        } else {
            peers.TogglePeerRefused(g, h, u);
            if (const auto it = first(g, h, u); it != model.end())
                it->state = it->state == PEER_ACCEPTING ? PEER_REFUSED : PEER_ACCEPTING;
        }
        ASSERT_EQ(peers.Peers().size(), model.size()) << "step " << step;
        const auto it = first(g, h, u);
        const CPeerItem* found = peers.FindPeerItem(g, h, u);
        ASSERT_EQ(found != nullptr, it != model.end()) << "step " << step;
        if (found) {
            EXPECT_EQ(found->m_nState, it->state) << "step " << step;
        }
        std::string lg, lh, lu;
        const auto byLabel = std::find_if(model.begin(), model.end(),
                                          [&](const Peer& p) { return p.host == h && p.user == u; });
        ASSERT_EQ(peers.LookupPeer(PeerLabel(u, h), lg, lh, lu), byLabel != model.end()) << "step " << step;
        if (byLabel != model.end()) {
            EXPECT_EQ(lg, byLabel->group) << "step " << step;
        }
        EXPECT_EQ(peers.HasHost(h), std::any_of(model.begin(), model.end(), [&](const Peer& p) { return p.host == h; }));
        if (step % 101 == 0) {
            std::size_t i = 0;
            for (const CPeerItem& p : peers.Peers()) {
                ASSERT_EQ(p.m_strGroup + p.m_strHost + p.m_strUser, model[i].group + model[i].host + model[i].user)
                    << "step " << step << " #" << i;
                EXPECT_EQ(p.m_nState, model[i].state);
                ++i;
            }
            if (!model.empty()) {
                EXPECT_EQ(peers.Peers().back().m_strHost, model.back().host);
            }
        }
    }
}

// A computer name stays bound to the address it was first heard from until that address is
// released or silent through a whole cycle; emptying the list keeps the bindings.
TEST(PeerList, NamesStayBoundToTheirAddress)
{
    const QHostAddress genuine("10.0.0.1"), other("10.0.0.66");
    PeerList peers;
    EXPECT_TRUE(peers.AddressesOf("PC1").empty());
    EXPECT_TRUE(peers.HeardFrom("PC1", genuine));
    EXPECT_FALSE(peers.HeardFrom("PC1", other));
    EXPECT_TRUE(peers.HeardFrom("PC1", genuine));
    EXPECT_EQ(peers.AddressesOf("PC1"), std::vector<QHostAddress>{genuine});
    EXPECT_TRUE(peers.IsBoundTo("PC1", genuine));
    EXPECT_FALSE(peers.IsBoundTo("PC1", other));

    peers.ClearPeers();
    peers.BeginCycle();  // heard in the cycle that just ended: still bound
    EXPECT_EQ(peers.AddressesOf("PC1"), std::vector<QHostAddress>{genuine});
    EXPECT_FALSE(peers.HeardFrom("PC1", other));
    peers.BeginCycle();  // silent through a whole cycle: released
    EXPECT_TRUE(peers.AddressesOf("PC1").empty());
    EXPECT_TRUE(peers.HeardFrom("PC1", other));
    EXPECT_EQ(peers.AddressesOf("PC1"), std::vector<QHostAddress>{other});

    // Heard in every cycle: never released.
    for (int cycle = 0; cycle < 5; ++cycle) {
        peers.BeginCycle();
        EXPECT_TRUE(peers.HeardFrom("PC1", other));
    }
    peers.Release("PC1");
    EXPECT_TRUE(peers.HeardFrom("PC1", genuine));

    // The empty name (a field that could not be read) is never bound.
    EXPECT_TRUE(peers.HeardFrom("", genuine));
    EXPECT_TRUE(peers.HeardFrom("", other));
    EXPECT_TRUE(peers.AddressesOf("").empty());

    // IPv4 and its IPv6-mapped form are one address.
    EXPECT_TRUE(peers.HeardFrom("PC2", QHostAddress("10.0.0.2")));
    EXPECT_TRUE(peers.HeardFrom("PC2", QHostAddress("::ffff:10.0.0.2")));

    // Of many names, those silent through a cycle go and every other keeps its own address.
    const auto address = [](int i) { return QHostAddress(0x0A010000u + static_cast<quint32>(i)); };
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(peers.HeardFrom("N" + std::to_string(i), address(i)));
    peers.BeginCycle();
    for (int i = 0; i < 300; i += 3)
        ASSERT_TRUE(peers.HeardFrom("N" + std::to_string(i), address(i)));
    peers.BeginCycle();
    for (int i = 0; i < 300; ++i) {
        const std::vector<QHostAddress> want = i % 3 == 0 ? std::vector<QHostAddress>{address(i)}
                                                          : std::vector<QHostAddress>{};
        EXPECT_EQ(peers.AddressesOf("N" + std::to_string(i)), want) << i;
    }
}

TEST(PeerList, RefusalOfLabelsAndPeers)
{
    PeerList peers;
    peers.ToggleRefused("taro - PC1");
    peers.ToggleRefused("hana - PC2");
    EXPECT_TRUE(peers.IsRefused("taro - PC1"));
    peers.AddPeer("G", "PC1", "taro", PEER_BUSY);
    peers.AddPeer("G", "PC3", "jiro", PEER_BUSY);
    EXPECT_EQ(At(peers, 0).m_nState, PEER_REFUSED);
    EXPECT_EQ(At(peers, 1).m_nState, PEER_BUSY);

    peers.TogglePeerRefused("G", "PC3", "jiro");  // busy → accepting
    EXPECT_EQ(At(peers, 1).m_nState, PEER_ACCEPTING);
    peers.TogglePeerRefused("G", "PC3", "jiro");  // accepting → refused
    EXPECT_EQ(At(peers, 1).m_nState, PEER_REFUSED);

    peers.ToggleRefused("taro - PC1");
    EXPECT_FALSE(peers.IsRefused("taro - PC1"));
    EXPECT_EQ(peers.Refused(), std::vector<std::string>{"hana - PC2"});
}

TEST(PeerList, RefuseFileRoundTrip)
{
    const std::string path = TestPath("mrx_musi.pdt");
    PeerList peers;
    const std::string japanese = murex::cp932("太郎 - 経理PC");
    for (const std::string& label : {japanese, std::string(), std::string("hana - PC2")})
        peers.ToggleRefused(label);
    ASSERT_TRUE(peers.SaveRefused(path));
    EXPECT_EQ(readFile(path), japanese + "\r\n\r\nhana - PC2\r\n");

    PeerList loaded;
    loaded.ToggleRefused("stale");
    ASSERT_TRUE(loaded.LoadRefused(path));
    EXPECT_EQ(loaded.Refused(), peers.Refused());

    // Empty lines are labels; LF alone and a last line without an end count too.
    WriteFile(path, "a\r\n\r\nb\nc");
    ASSERT_TRUE(loaded.LoadRefused(path));
    EXPECT_EQ(loaded.Refused(), (std::vector<std::string>{"a", "", "b", "c"}));
    WriteFile(path, "");
    ASSERT_TRUE(loaded.LoadRefused(path));
    EXPECT_TRUE(loaded.Refused().empty());
}

TEST(PeerList, RefuseFileMissingOrUnusable)
{
    const std::string path = TestPath("missing.pdt");
    PeerList peers;
    peers.ToggleRefused("stale");
    ASSERT_TRUE(peers.LoadRefused(path));
    EXPECT_TRUE(peers.Refused().empty());
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);

    // A folder in the way: reading fails and leaves nobody refused; writing fails and says so.
    const std::string folder = TestPath("folder.pdt");
    fs::create_directories(folder);
    peers.ToggleRefused("x");
    EXPECT_FALSE(peers.LoadRefused(folder));
    EXPECT_TRUE(peers.Refused().empty());
    peers.ToggleRefused("x");
    EXPECT_FALSE(peers.SaveRefused(folder));
    EXPECT_FALSE(peers.SaveRefused(TestPath("no/such/dir/mrx_musi.pdt")));
    EXPECT_FALSE(peers.LoadRefused(TestPath("no/such/dir/mrx_musi.pdt")));

    // A failed write keeps the old file.
    const std::string kept = TestPath("kept.pdt");
    WriteFile(kept, "old\r\n");
    ::chmod(murex::test::testHome().c_str(), 0500);
    const bool saved = peers.SaveRefused(kept);
    ::chmod(murex::test::testHome().c_str(), 0700);
    if (::geteuid() != 0) {  // root writes anyway
        EXPECT_FALSE(saved);
        EXPECT_EQ(readFile(kept), "old\r\n");
    }
}

}  // namespace
