// Two whole main frames in one process, on 127.0.0.1 and 127.0.0.2, driven with mouse and key
// events: a phrase button, a recipient, typing and sending in A; the arrival in B's list and its
// notice display; B reading it turns A's sent row "済"; B's reply with "RE:" and the quoted body
// reaches A.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <random>

#include "compose_rig.h"
#include "fixed_user.h"
#include "scripted_prompt.h"
#include "ui/frame/main_frame.h"
#include "ui/views/list_view.h"
#include "ui/views/tree_view.h"

namespace {

using composetest::B;
using murex::test::waitFor;

// The program's factory, telling which arrival displays were asked for.
struct RecordingFactory : ProgramWindowFactory {
    using ProgramWindowFactory::ProgramWindowFactory;
    // Kept in the order of the requests, so that a test can check both how many arrivals a side
    // displayed and what each one carried.
    std::vector<ArrivalRequest> arrivals;
    // The request is noted before the base class makes the real display, so the frame under test
    // still gets a working window.
    std::unique_ptr<ArrivalDisplay> CreateArrival(const ArrivalRequest& request) override
    {
        arrivals.push_back(request);
        return ProgramWindowFactory::CreateArrival(request);
    }
};

// One user's complete program. The order of the members matters: windows is built on prompt, the
// document gets pointers to profile, prompt and startup, and the frame gets pointers to the
// document and to windows, so each one is declared after what it uses and destroyed before it.
struct FrameSide {
    std::string user;
    murex::Profile profile;
    murex::test::ScriptedPrompt prompt;
    murex::test::FixedUser startup;
    RecordingFactory windows{prompt};
    std::unique_ptr<CMurexDoc> doc;
    std::unique_ptr<CMainFrame> frame;

    // Both sides are given the same port and differ only in the loopback address they listen on.
    // The profile's name joins user and port, so alice on 20010 uses alice20010.ini and a later
    // attempt on another port starts from another file.
    FrameSide(const std::string& u, const std::string& host, const char* address, HostResolver* resolver, int base)
        : user(u), profile(murex::test::testHome() + "/" + u + std::to_string(base) + ".ini"), startup(u)
    {
        composetest::CopyPictures();
        profile.writeInt("Settings", "port", base);
        profile.writeInt("Settings", "point", 0);
        profile.writeInt("Settings", "itiran", 0);
        profile.writeInt("Settings", "brointkankaku", 9999);
        doc = std::make_unique<CMurexDoc>(DocServices{.profile = &profile,
                                                      .prompt = &prompt,
                                                      .startup = &startup,
                                                      .resolver = resolver,
                                                      .hostName = host,
                                                      .listenAddress = QHostAddress(QString(address)),
                                                      .connectTimeoutMs = 2000});
        std::filesystem::create_directories(doc->m_strUserDir);
        doc->m_nTry = 0;
        FrameServices s{.profile = &profile, .doc = doc.get()};
        s.mainView.windows = &windows;
        // The view's pauses are replaced by nothing, so they add no time to the test.
        s.mainView.pause = [](int) {};
        // Neither side listens on this address, so presence messages sent to it do not reach the
        // peer; the test fills the peer lists by hand instead.
        s.mainView.presenceTargets = {QHostAddress(QStringLiteral("127.0.0.9"))};
        // A fixed answer makes the frame behave the same on a desktop without a system tray.
        s.trayAvailable = [] { return true; };
        frame = std::make_unique<CMainFrame>(s);
        frame->ActivateFrame();
    }
    // The frame works on the document and the window factory through plain pointers, so it goes
    // while both still exist.
    ~FrameSide() { frame.reset(); }

    CMurexTreeView& tree() const { return frame->TreeView(); }
    CMurexListView& list() const { return frame->ListView(); }
    // The cast is unchecked and the pointer is dereferenced: call this only once the frame has had
    // its phrase bar made by the factory.
    CDlgPhraseBar& bar() { return *static_cast<CDlgPhraseBar*>(windows.PhraseBar()); }
    // Column 3 holds the state mark. It is turned into CP932 to be compared with what B() returns;
    // the row must exist and its text must be convertible, since both results are dereferenced.
    std::string State(int row) const { return *murex::qstringToCp932(list().topLevelItem(row)->text(3)); }
};

// Scrolling comes first because visualItemRect() is relative to the viewport: for a row scrolled
// out of sight the click would land outside it.
void Click(QTreeWidget& tree, QTreeWidgetItem* item)
{
    tree.scrollToItem(item);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
}

// Chooses the item of the list's context menu on row 0.
void ChooseFromContextMenu(CMurexListView& list, const QString& text)
{
    // The timer is armed before the event is sent. A menu run modally keeps sendEvent() from
    // returning, so the choice has to be made from inside the menu's own event loop.
    QTimer::singleShot(0, [text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // A fatal assertion leaves only this lambda, not the test that called the helper.
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->text() == text) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        // Without closing it, a modal menu would wait for a choice for ever and the test would
        // hang instead of failing.
        menu->close();
        FAIL() << "no menu item " << text.toStdString();
    });
    // The event needs the same point twice, in viewport and in screen coordinates. Row 0 must
    // exist.
    const QPoint pos = list.visualItemRect(list.topLevelItem(0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, list.viewport()->mapToGlobal(pos));
    QApplication::sendEvent(list.viewport(), &event);
}

TEST(TwoFrames, PhraseSendArrivalReadingAndReply)
{
    // Declared before the two sides, which keep a pointer to it, so that it outlives them.
    MapHostResolver resolver;
    resolver.Add("HOSTA", QHostAddress("127.0.0.1"));
    resolver.Add("HOSTB", QHostAddress("127.0.0.2"));
    std::unique_ptr<FrameSide> a, b;
    std::mt19937 random(std::random_device{}());
    // A port may be taken, so up to twenty random ones are tried. The base runs from 20000 to
    // 59990 in steps of ten: a remainder of 123 gives 21230.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int base = 20000 + static_cast<int>(random() % 4000) * 10;
        // Both old sides are destroyed first; an assignment alone would build the new side while
        // the old one was still alive.
        b.reset();
        a.reset();
        a = std::make_unique<FrameSide>("alice", "HOSTA", "127.0.0.1", &resolver, base);
        b = std::make_unique<FrameSide>("bob", "HOSTB", "127.0.0.2", &resolver, base);
        // B is opened only when A has succeeded, and one failure on either side discards both, as
        // they must share the port.
        if (a->doc->OnNewDocument() && b->doc->OnNewDocument()) break;
    }
    // The first presence cycle empties the peer lists; each then knows the other.
    ASSERT_TRUE(waitFor([&] { return a->frame->MainView().Logic().TimerInterval(ID_TIMER_PRESENCE) > 100 &&
                                     b->frame->MainView().Logic().TimerInterval(ID_TIMER_PRESENCE) > 100; },
                        3000));
    // The result is ignored on purpose: this only gives late entries up to 300 ms to come in
    // before the lists are cleared, and an empty list is just as good.
    waitFor([&] { return !a->doc->m_listPeers.Peers().empty() && !b->doc->m_listPeers.Peers().empty(); }, 300);
    a->doc->m_listPeers.ClearPeers();
    b->doc->m_listPeers.ClearPeers();
    // Host name and address agree with the resolver's entries above, so each side has exactly one
    // peer and it can be reached by either.
    a->doc->m_listPeers.AddPeer("g", "HOSTB", "bob", PEER_ACCEPTING, QHostAddress("127.0.0.2"));
    b->doc->m_listPeers.AddPeer("g", "HOSTA", "alice", PEER_ACCEPTING, QHostAddress("127.0.0.1"));

    // A: a phrase button opens the dialog with its phrase; pick bob, type, send.
    QTest::mouseClick(a->bar().Button(0), Qt::LeftButton);
    CDlgCompose* dlgA = a->windows.ComposeWindow();
    ASSERT_NE(dlgA, nullptr);
    ASSERT_TRUE(dlgA->isVisible());
    EXPECT_EQ(dlgA->SubjectEdit()->text(), QString::fromUtf8("電話がありました。"));
    // The user's item lies below a group's item, so the search has to go deeper than the top
    // level.
    const auto bobs = dlgA->Tree()->findItems("bob - HOSTB", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(bobs.size(), 1);
    Click(*dlgA->Tree(), bobs[0]);
    ASSERT_EQ(dlgA->RecipientList()->topLevelItemCount(), 1);
    EXPECT_EQ(dlgA->RecipientList()->topLevelItem(0)->text(0), "bob");
    QTest::keyClicks(dlgA->Body(), "see you at 3");
    QTest::mouseClick(dlgA->SendButton(), Qt::LeftButton);
    EXPECT_FALSE(dlgA->isVisible());
    EXPECT_TRUE(a->doc->m_bUndoReady);  // one recipient took it

    // B: a bold "未" row and the notice display.
    ASSERT_TRUE(waitFor([&] { return b->list().topLevelItemCount() == 1; }, 5000));
    EXPECT_EQ(b->list().topLevelItem(0)->text(0), "alice");
    EXPECT_EQ(b->list().topLevelItem(0)->text(1), QString::fromUtf8("電話がありました。"));
    EXPECT_EQ(b->State(0), B("未"));
    EXPECT_TRUE(b->list().topLevelItem(0)->font(0).bold());
    ASSERT_EQ(b->windows.arrivals.size(), 1u);
    EXPECT_EQ(b->windows.arrivals[0].kind, MSGKIND_NORMAL);
    EXPECT_EQ(b->windows.arrivals[0].msg.m_strBody, "see you at 3");
    EXPECT_EQ(b->doc->m_viewState.m_listArrived.size(), 1u);  // the notice display is open
    EXPECT_TRUE(b->frame->MainView().Logic().IsTimerActive(ID_TIMER_BLINK));

    // A shows its sent box: the row waits unopened until B reads it.
    Click(a->tree(), a->tree().ItemOf(CMurexDoc::BoxName(BOX_SENT)));
    ASSERT_TRUE(waitFor([&] { return a->list().topLevelItemCount() == 1; }, 5000));
    // B has received the message but not opened it, so the arrival alone must not change A's row.
    EXPECT_EQ(a->State(0), B("未"));
    Click(b->list(), b->list().topLevelItem(0));
    // B's own row is awaited first, then A's, which can change only after word of the reading has
    // travelled back.
    EXPECT_TRUE(waitFor([&] { return b->State(0) == B("済"); }, 5000));
    ASSERT_TRUE(waitFor([&] { return a->State(0) == B("済"); }, 5000));

    // B replies from the list: "RE:" and the quoted body; one more line, send.
    ChooseFromContextMenu(b->list(), QString::fromUtf8("返信(&H)"));
    CDlgCompose* dlgB = b->windows.ComposeWindow();
    ASSERT_NE(dlgB, nullptr);
    ASSERT_TRUE(dlgB->isVisible());
    EXPECT_EQ(dlgB->m_nMode, 1);
    EXPECT_EQ(dlgB->SubjectEdit()->text(), QString::fromUtf8("RE:電話がありました。"));
    EXPECT_EQ(dlgB->ToUserEdit()->text(), "alice");
    EXPECT_EQ(dlgB->ToHostEdit()->text(), "HOSTA");
    // Each quoted line gets "> " in front and CR LF behind, so the one-line body leaves an empty
    // second line for the answer.
    EXPECT_EQ(dlgB->BodyText(), "> see you at 3\r\n");
    // Typed keys go in at the cursor; from the start of the text, "fine" would land before the
    // quotation and the body checked at A would differ.
    dlgB->Body()->moveCursor(QTextCursor::End);
    QTest::keyClicks(dlgB->Body(), "fine");
    QTest::mouseClick(dlgB->SendButton(), Qt::LeftButton);
    EXPECT_FALSE(dlgB->isVisible());

    // The document's list is watched and not the view, because A is still showing its sent box.
    ASSERT_TRUE(waitFor([&] { return a->doc->m_listReceived.size() == 1; }, 5000));
    EXPECT_EQ(a->doc->m_listReceived.front().m_strSubject, B("RE:電話がありました。"));
    EXPECT_EQ(a->doc->m_listReceived.front().m_strBody, "> see you at 3\r\nfine");
    // Exactly one: A's own sending must not have asked for an arrival display.
    ASSERT_EQ(a->windows.arrivals.size(), 1u);
    EXPECT_EQ(a->windows.arrivals[0].msg.m_strFrom, "bob");
    // Neither side put up a question or an error on the whole way.
    EXPECT_TRUE(a->prompt.texts().empty());
    EXPECT_TRUE(b->prompt.texts().empty());
}

}  // namespace
