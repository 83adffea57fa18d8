// Two documents on 127.0.0.1 and 127.0.0.2, each with its tree, list and text view: an arrival, its
// reading and the sender's opened mark; an unreadable box file that an arrival must not replace.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "doc_pair.h"
#include "views_rig.h"

namespace {

using murex::test::DocPair;
using murex::test::ViewsRig;
using murex::test::waitFor;

struct PairFixture : testing::Test {
    DocPair pair;
    void SetUp() override
    {
        // Only the views under test act on the documents' notifications.
        pair.a->doc->RemoveView(&pair.a->view);
        pair.b->doc->RemoveView(&pair.b->view);
        pair.b->doc->m_listPeers.AddPeer("g", "HOSTA", "alice", PEER_ACCEPTING, QHostAddress("127.0.0.1"));
    }
};

TEST_F(PairFixture, AnArrivalShowsBoldUntilReadAndTheSenderSeesItOpened)
{
    ViewsRig alice(*pair.a->doc);
    ViewsRig bob(*pair.b->doc);
    alice.ShowBox(BOX_SENT);
    EXPECT_EQ(alice.tree->currentItem()->text(0), QString::fromUtf8("送信箱"));

    const CMsg msg = DocPair::Message(*pair.a, *pair.b, "hello");
    ASSERT_TRUE(DocPair::Send(*pair.a, msg));
    ASSERT_TRUE(waitFor([&] { return bob.list->topLevelItemCount() == 1; }, 5000));
    EXPECT_EQ(bob.Row(0)->text(0), "alice");
    EXPECT_EQ(bob.Row(0)->text(1), "hello");
    EXPECT_EQ(bob.State(0), murex::cp932("未"));
    EXPECT_TRUE(bob.Bold(0));
    EXPECT_EQ(bob.status[1], murex::cp932("ﾃﾞｰﾀは 1 個です"));
    ASSERT_TRUE(waitFor([&] { return alice.list->topLevelItemCount() == 1; }, 5000));
    EXPECT_EQ(alice.Row(0)->text(0), "bob");
    EXPECT_EQ(alice.State(0), murex::cp932("未"));

    bob.Select(0);
    EXPECT_EQ(bob.Text(), "line 1\nline 2");
    // Opened once the sender has the notice, which goes out without holding the window.
    ASSERT_TRUE(waitFor([&] { return bob.State(0) == murex::cp932("済"); }, 5000));
    EXPECT_FALSE(bob.Bold(0));
    CMsgItemList stored;
    pair.b->doc->LoadBox(stored, pair.b->doc->m_strAcceptFile);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().m_nState, MSGSTATE_OPENED);
    ASSERT_TRUE(waitFor([&] { return alice.State(0) == murex::cp932("済"); }, 5000));

    // Selecting it again sends nothing more; the sender's row stays as it is.
    bob.list->clearSelection();
    bob.Select(0);
    EXPECT_EQ(bob.Text(), "line 1\nline 2");
}

TEST_F(PairFixture, AnUnreadableReceivedBoxFileIsLeftUntouchedByAnArrival)
{
    const std::string path = pair.b->doc->m_strAcceptFile;
    std::filesystem::remove(path);  // made empty at the start
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    ViewsRig bob(*pair.b->doc);
    ASSERT_EQ(pair.b->prompt.texts().size(), 1u);  // told once that the box is not read

    // An arrival that cannot be stored is not taken: no answer, no row.
    ASSERT_TRUE(DocPair::Send(*pair.a, DocPair::Message(*pair.a, *pair.b, "new")));
    waitFor([&] { return bob.list->topLevelItemCount() != 0; }, 1000);
    EXPECT_EQ(bob.list->topLevelItemCount(), 0);
    EXPECT_TRUE(pair.a->doc->m_listSent.empty());
    bob.ShowBox(BOX_TRASH);
    bob.ShowBox(BOX_RECEIVED);
    EXPECT_TRUE(std::filesystem::is_fifo(path));
    EXPECT_EQ(pair.b->prompt.texts().size(), 1u);
}

}  // namespace
