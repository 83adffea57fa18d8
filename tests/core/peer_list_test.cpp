#include "core/peer_list.h"

#include <gtest/gtest.h>

#include <filesystem>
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

    EXPECT_EQ(peers.AddressesOf("PC1"),
              (std::vector<QHostAddress>{QHostAddress("10.0.0.1"), QHostAddress("10.0.0.2")}));
    EXPECT_TRUE(peers.AddressesOf("PC2").empty());  // never heard
    EXPECT_TRUE(peers.AddressesOf("PC3").empty());

    EXPECT_TRUE(peers.RemovePeer("H", "PC1", "taro"));
    EXPECT_FALSE(peers.RemovePeer("H", "PC1", "taro"));
    ASSERT_EQ(peers.Peers().size(), 2u);
    EXPECT_EQ(peers.Peers()[1].m_strUser, "hana");
    peers.ClearPeers();
    EXPECT_TRUE(peers.Peers().empty());
}

TEST(PeerList, RefusalOfLabelsAndPeers)
{
    PeerList peers;
    peers.ToggleRefused("taro - PC1");
    peers.ToggleRefused("hana - PC2");
    EXPECT_TRUE(peers.IsRefused("taro - PC1"));
    peers.AddPeer("G", "PC1", "taro", PEER_BUSY);
    peers.AddPeer("G", "PC3", "jiro", PEER_BUSY);
    EXPECT_EQ(peers.Peers()[0].m_nState, PEER_REFUSED);
    EXPECT_EQ(peers.Peers()[1].m_nState, PEER_BUSY);

    peers.TogglePeerRefused("G", "PC3", "jiro");  // busy → accepting
    EXPECT_EQ(peers.Peers()[1].m_nState, PEER_ACCEPTING);
    peers.TogglePeerRefused("G", "PC3", "jiro");  // accepting → refused
    EXPECT_EQ(peers.Peers()[1].m_nState, PEER_REFUSED);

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
