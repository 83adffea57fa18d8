// The peer-list dialog over a document: groups and leaves, the refuse and busy buttons, the
// selection across rebuilds, and the buttons that must not act on the root or a group.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/murex_doc.h"
#include "fixed_user.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "scripted_prompt.h"
#include "test_env.h"
#include "ui/peers/dlg_peer_list.h"

namespace {

// Members are destroyed in reverse order, so the dialog goes first, then the document, and only
// then the profile, prompt and user whose addresses the document was given. Keep that order when
// adding members.
struct PeerListDlg : testing::Test {
    murex::Profile profile{murex::test::testHome() + "/peers.ini"};
    murex::test::ScriptedPrompt prompt;
    murex::test::FixedUser user{"alice"};
    std::unique_ptr<CMurexDoc> doc;
    int broadcasts = 0;
    // Each pair is host first, then user, in the order in which openChat gets them.
    std::vector<std::pair<std::string, std::string>> chats;
    // What the network answers to each broadcast: these peers come back.
    std::vector<std::array<std::string, 3>> answering;
    // False: the answers come in later, each one rebuilding the tree, as on a network.
    bool answerAtOnce = true;
    std::unique_ptr<CDlgPeerList> dlg;

    void SetUp() override
    {
        profile.writeInt("Settings", "port", 4100);
        doc = std::make_unique<CMurexDoc>(DocServices{.profile = &profile, .prompt = &prompt, .startup = &user,
                                                      .hostName = std::string("HOSTA")});
        std::filesystem::create_directories(doc->m_strUserDir);
        // Each entry is group, host, user. Group A comes twice with B in between, so a tree that
        // merely followed the order of arrival would show A, B, A.
        answering = {{"A", "HOST1", "taro"}, {"B", "HOST2", "jiro"}, {"A", "HOST3", "hanako"}};
        PeerListServices services{.broadcastPresence =
                                      [this] {
                                          // In the default mode the peers are in the list before
                                          // this callback returns, but nothing here rebuilds the
                                          // tree. What the tests see is therefore the dialog's own
                                          // rebuild during a refresh.
                                          ++broadcasts;
                                          if (answerAtOnce) Answer(false);
                                      },
                                  .openChat = [this](const std::string& h,
                                                     const std::string& u) { chats.emplace_back(h, u); },
                                  .pause = [](int) {}};
        dlg = std::make_unique<CDlgPeerList>(*doc, std::move(services));
        dlg->show();
        // This first refresh brings in the three peers, so a test starts with a filled tree and
        // with broadcasts already above zero. A test that counts broadcasts has to compare with a
        // count taken beforehand.
        dlg->OnButtonRefresh();
    }
    // With rebuild true the tree is built after each single peer, so the dialog passes through
    // states where some peers are still absent, as it does when answers arrive one by one.
    void Answer(bool rebuild)
    {
        for (const auto& p : answering) {
            doc->m_listPeers.AddPeer(p[0], p[1], p[2], PEER_ACCEPTING);
            if (rebuild) dlg->RebuildTree();
        }
    }
    // Leaves are labelled "user - host"; the second argument is true for a leaf and false for a
    // group. Look the item up again after a click or refresh, because a rebuild may replace the
    // items.
    QTreeWidgetItem* Peer(const char* label) { return dlg->FindItem(label, true); }
    void Select(QTreeWidgetItem* item) { dlg->Tree()->setCurrentItem(item); }
    std::string RefuseFile() const
    {
        // Binary mode keeps the "\r\n" visible to the comparison. A file that can't be opened
        // gives the same empty string as an empty one.
        std::ifstream in(doc->m_strRefuseFile, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(PeerListDlg, PeersOfGroupsABAGiveTwoGroupNodesSorted)
{
    QTreeWidgetItem* root = dlg->Tree()->topLevelItem(0);
    EXPECT_EQ(CDlgPeerList::LabelOf(root), murex::cp932("全体"));
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(CDlgPeerList::LabelOf(root->child(0)), "A");
    EXPECT_EQ(CDlgPeerList::LabelOf(root->child(1)), "B");
    ASSERT_EQ(root->child(0)->childCount(), 2);
    // taro answered before hanako, yet hanako comes first: leaves are sorted inside their group
    // too.
    EXPECT_EQ(CDlgPeerList::LabelOf(root->child(0)->child(0)), "hanako - HOST3");
    EXPECT_EQ(CDlgPeerList::LabelOf(root->child(0)->child(1)), "taro - HOST1");
    EXPECT_EQ(root->child(1)->childCount(), 1);
    EXPECT_EQ(CDlgPeerList::ImageOf(Peer("jiro - HOST2")), IMG_ACCEPTING);
    EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("通信可能なMurex"));
}

TEST_F(PeerListDlg, RefuseAndUnrefuseChangeThePictureAndTheFile)
{
    Select(Peer("taro - HOST1"));
    EXPECT_EQ(dlg->Button(IDC_PEER_REFUSE)->text(), QString::fromUtf8("お断りする"));
    dlg->Button(IDC_PEER_REFUSE)->click();
    EXPECT_EQ(CDlgPeerList::ImageOf(Peer("taro - HOST1")), IMG_REFUSED);
    EXPECT_EQ(RefuseFile(), "taro - HOST1\r\n");
    EXPECT_EQ(dlg->Button(IDC_PEER_REFUSE)->text(), QString::fromUtf8("お断りを解除"));
    // Nothing selects taro again between the two clicks, so this one works only if the selection
    // survived whatever the first click did to the tree.
    dlg->Button(IDC_PEER_REFUSE)->click();
    EXPECT_EQ(CDlgPeerList::ImageOf(Peer("taro - HOST1")), IMG_ACCEPTING);
    EXPECT_EQ(RefuseFile(), "");
    EXPECT_EQ(dlg->Button(IDC_PEER_REFUSE)->text(), QString::fromUtf8("お断りする"));
    // A new dialog reads the file again.
    Select(Peer("jiro - HOST2"));
    dlg->Button(IDC_PEER_REFUSE)->click();
    // This clears the refusal in memory only, while the file still names jiro. The refusal seen
    // further down can thus only have come from reading the file.
    doc->m_listPeers.ToggleRefused("jiro - HOST2");
    EXPECT_FALSE(doc->IsRefused("jiro - HOST2"));
    // It gets no services and is never shown, so construction alone has to load the refusals into
    // the shared document.
    CDlgPeerList again(*doc, {});
    EXPECT_TRUE(doc->IsRefused("jiro - HOST2"));
}

TEST_F(PeerListDlg, ARebuildKeepsTheSelectedPeerAndNeverPicksAnother)
{
    Select(Peer("jiro - HOST2"));
    // Presence datagrams rebuild the tree: a peer joins after the selected one, another leaves.
    doc->m_listPeers.AddPeer("C", "HOST4", "zen", PEER_BUSY);
    dlg->RebuildTree();
    EXPECT_EQ(CDlgPeerList::LabelOf(dlg->Tree()->currentItem()), "jiro - HOST2");
    EXPECT_EQ(CDlgPeerList::ImageOf(Peer("zen - HOST4")), IMG_BUSY);
    doc->m_listPeers.RemovePeer("B", "HOST2", "jiro");
    dlg->RebuildTree();
    // The selected peer has gone: the root is selected, and refuse and chat act on nobody.
    EXPECT_EQ(dlg->Tree()->currentItem(), dlg->Tree()->topLevelItem(0));
    EXPECT_FALSE(dlg->Button(IDC_PEER_REFUSE)->isEnabled());
    // A disabled QPushButton ignores click(), so the handlers are called directly to prove that
    // they check the selection themselves.
    dlg->OnRefuse();
    dlg->OnChat();
    EXPECT_TRUE(doc->m_listPeers.Refused().empty());
    EXPECT_TRUE(chats.empty());
}

TEST_F(PeerListDlg, TheChosenPeerIsSelectedAgainWhenItsAnswerComesAfterARefresh)
{
    // This is switched off only after SetUp has filled the tree, so there is still a peer to
    // select. From here a broadcast brings nobody back until Answer is called.
    answerAtOnce = false;
    Select(Peer("taro - HOST1"));
    dlg->Button(IDC_PEER_REFUSE)->click();
    // The refresh emptied the list: only the root is there until the peers answer.
    EXPECT_EQ(dlg->Tree()->currentItem(), dlg->Tree()->topLevelItem(0));
    // taro is the first of the three answers, so the selection must return at the first rebuild
    // and then hold through the two that follow.
    Answer(true);
    EXPECT_EQ(CDlgPeerList::LabelOf(dlg->Tree()->currentItem()), "taro - HOST1");
    EXPECT_TRUE(dlg->Button(IDC_PEER_REFUSE)->isEnabled());
    // The refusal is kept apart from the list of present peers: taro is still refused after the
    // list was emptied and filled again.
    EXPECT_EQ(dlg->Button(IDC_PEER_REFUSE)->text(), QString::fromUtf8("お断りを解除"));
    // A choice the user makes replaces the remembered one.
    Select(dlg->FindItem("A", false));
    dlg->OnButtonRefresh();
    Answer(true);
    EXPECT_EQ(CDlgPeerList::LabelOf(dlg->Tree()->currentItem()), "A");
}

TEST_F(PeerListDlg, TheRootAndAGroupAreNeverRefusedOrChattedWith)
{
    // Both items are looked up once, before the loop, so the calls inside must leave the tree
    // standing.
    for (QTreeWidgetItem* item : {dlg->Tree()->topLevelItem(0), dlg->FindItem("A", false)}) {
        Select(item);
        EXPECT_FALSE(dlg->Button(IDC_PEER_CHAT)->isEnabled());
        dlg->OnRefuse();
        dlg->OnChat();
        dlg->OnNewMessage();
    }
    EXPECT_TRUE(doc->m_listPeers.Refused().empty());
    EXPECT_TRUE(chats.empty());
    // A real peer is the counter-check: the same button is enabled here, and exactly one chat
    // opens, so the empty results above don't come from a dead button.
    Select(Peer("hanako - HOST3"));
    EXPECT_TRUE(dlg->Button(IDC_PEER_CHAT)->isEnabled());
    dlg->Button(IDC_PEER_CHAT)->click();
    EXPECT_EQ(chats, (std::vector<std::pair<std::string, std::string>>{{"HOST3", "hanako"}}));
}

TEST_F(PeerListDlg, BusyToggledTwiceRestoresTheValueAndTheText)
{
    const std::string name = doc->UserValueName("no_accept");
    struct Step {
        int value;
        const char* text;
    } steps[] = {{1, "忙しいﾓｰﾄﾞの解除"}, {0, "忙しいﾓｰﾄﾞに変更"}};
    EXPECT_EQ(dlg->Button(IDC_PEER_BUSY)->text(), QString::fromUtf8("忙しいﾓｰﾄﾞに変更"));
    // The main view toggles the value; here a stand-in view does what it does.
    struct BusyView : DocView {
        CMurexDoc& doc;
        explicit BusyView(CMurexDoc& d) : doc(d) {}
        void OnViewCommand(int code) override
        {
            const std::string n = doc.UserValueName("no_accept");
            // A value that was never written reads as 0, so the first click stores 1 and the
            // second stores 0 again.
            if (code == VIEWCMD_TOGGLE_BUSY) doc.Profile().writeInt("Settings", n, doc.Profile().readInt("Settings", n, 0) ? 0 : 1);
        }
    } view(*doc);
    doc->AddView(&view);
    for (const Step& s : steps) {
        const int before = broadcasts;
        dlg->Button(IDC_PEER_BUSY)->click();
        // The default of -1 tells a value that was never written from a stored 0.
        EXPECT_EQ(profile.readInt("Settings", name, -1), s.value);
        EXPECT_EQ(dlg->Button(IDC_PEER_BUSY)->text(), QString::fromUtf8(s.text));
        EXPECT_EQ(broadcasts, before + 1);  // the list is asked for anew
    }
    // The view lives on this stack frame but the document belongs to the fixture, so the view must
    // be taken off before the test returns. The checks above are EXPECTs, which don't leave the
    // function early.
    doc->RemoveView(&view);
}

TEST_F(PeerListDlg, EnterClosesEscapeDoesNothing)
{
    int closes = 0;
    QObject::connect(dlg.get(), &CDlgPeerList::closeRequested, [&] { ++closes; });
    QTest::keyClick(dlg->Tree(), Qt::Key_Escape);
    EXPECT_EQ(closes, 0);
    QTest::keyClick(dlg.get(), Qt::Key_Return);
    EXPECT_EQ(closes, 1);
}

}  // namespace
