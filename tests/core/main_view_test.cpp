/*
 * Drives a MainView through its handlers and checks what reaches the fake windows, shell,
 * directory and cipher runner, the document and the profile. ViewRig puts a view on the document
 * of an existing instance, Solo adds a lone instance to it, and ViewPair joins two documents that
 * talk over loopback. Many tests call OnTimer themselves instead of waiting for a period; those
 * with sockets or channels poll with waitFor. The instance must outlive its rig, because the view
 * works on the instance's document.
 */
#include "core/main_view.h"

#include <gtest/gtest.h>

#include <QUdpSocket>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/host_resolver.h"
#include "doc_pair.h"
#include "fake_directory.h"
#include "fake_shell.h"
#include "fake_windows.h"
#include "fake_cipher_jobs.h"
#include "platform/cp932.h"

namespace {

using murex::test::DocPair;
using murex::test::FakeArrival;
using murex::test::FakeChat;
using murex::test::FakeCompose;
using murex::test::FakeDirectory;
using murex::test::FakeMessageWindow;
using murex::test::FakePeerList;
using murex::test::FakeShell;
using murex::test::FakeWindows;
using murex::test::Instance;
using murex::test::waitFor;

// One main view on a document of an instance; pauses and the clock are recorded and fixed.
struct ViewRig {
    FakeWindows windows;
    FakeShell shell;
    FakeDirectory directory;
    murex::test::FakeCipherRunner runner;
    murex::test::FakeCipherWindows cipherWindows;
    std::vector<int> pauses;
    std::vector<std::int32_t> sent;  // presence kinds
    // Fixed, so that times stamped on messages and windows can be compared exactly.
    murex::OleDate now = murex::OleDate::fromParts(2026, 12, 19, 10, 30, 0);
    // Declared last and so destroyed first: its services point to the fakes above and its
    // callbacks use this object.
    std::unique_ptr<MainView> view;

    explicit ViewRig(Instance& in, std::vector<QHostAddress> targets = {QHostAddress("127.0.0.1")})
    {
        in.doc->RemoveView(&in.view);  // the main view answers undo requests itself
        in.doc->m_tool.SetWindowDirectory(&directory);
        // The shell fake gets the address of the directory's flag for the main window, so both
        // work from one state of visibility.
        shell.visibleFrom = &directory.visible[FakeDirectory::kMain];
        MainViewServices s{.doc = in.doc.get(), .windows = &windows, .shell = &shell};
        s.cipher = &runner;
        s.cipherWindows = &cipherWindows;
        s.clock = [this] { return now; };
        // Records the pause instead of waiting. The view pointer is read when the callback runs,
        // so it must not run before the assignment below. The "(timer on)" mark lets a test see
        // whether the presence timer was still going during a pause.
        s.pause = [this](int ms) {
            pauses.push_back(ms);
            shell.log.push_back("pause " + std::to_string(ms) +
                                (view->IsTimerActive(ID_TIMER_PRESENCE) ? " (timer on)" : ""));
        };
        s.doubleClickMs = 250;
        s.presenceTargets = std::move(targets);
        s.presenceSent = [this](std::int32_t kind) {
            sent.push_back(kind);
            // Also written to the shell's log, where its order against pauses and closing can be
            // checked.
            shell.log.push_back("presence " + std::to_string(kind));
        };
        view = std::make_unique<MainView>(s);
    }
};

// A document alone, for the tests that need no channel.
struct Solo {
    // The order matters: the instance takes the resolver's address and the rig takes the
    // instance's document, so they must be built in this order and destroyed in the reverse.
    MapHostResolver resolver;
    Instance in{"alice", "HOSTA", "127.0.0.1", &resolver, 30000, {}};
    ViewRig rig{in};
    MainView& view() { return *rig.view; }
    murex::Profile& profile() { return in.profile; }
};

// Apart from kind and subject the message is built from constants, so a second call with the same
// arguments makes an equal one. DisplaysByKind uses such a twin to close a memo.
CMsg Arrival(int kind, std::string subject)
{
    CMsg m;
    m.m_strFrom = "bob";
    m.m_strTo = "alice";
    m.m_strFromHost = "HOSTB";
    m.m_strToHost = "HOSTA";
    m.m_time = murex::OleDate::fromParts(2026, 12, 19, 9, 0, 0);
    m.m_strSubject = std::move(subject);
    m.m_nKind = kind;
    m.m_nIncoming = 1;
    return m;
}

// ---- tray ----

TEST(MainViewTray, ClickTable)
{
    struct Case {
        const char* name;
        std::vector<TrayMouse> events;
        // True where the test plays the end of the double-click time by firing the click timer
        // itself.
        bool clickTimerFires;
        int menus;
        int toggles;
    };
    const Case cases[] = {
        {"single left click: menu after the double-click time",
         {TrayMouse::LeftDown, TrayMouse::LeftUp},
         true,
         1,
         0},
        {"double click: toggles the main window, no menu",
         {TrayMouse::LeftDown, TrayMouse::LeftUp, TrayMouse::LeftDoubleClick, TrayMouse::LeftUp},
         false,
         0,
         1},
        {"right button up: menu", {TrayMouse::RightUp}, false, 1, 0},
        {"right button down: nothing", {TrayMouse::RightDown}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Solo s;
        for (TrayMouse m : c.events)
            s.view().OnTrayNotify(kTrayIconId, m);
        if (c.clickTimerFires) {
            // A single click cannot open the menu at once, since a second click may follow; the
            // delay is the rig's doubleClickMs.
            EXPECT_EQ(s.view().TimerInterval(ID_TIMER_TRAYCLICK), 250);
            s.view().OnTimer(ID_TIMER_TRAYCLICK);
        }
        // After a double click this shows that its second LeftUp did not start the click timer
        // again.
        EXPECT_FALSE(s.view().IsTimerActive(ID_TIMER_TRAYCLICK));
        EXPECT_EQ(static_cast<int>(s.rig.shell.menus.size()), c.menus);
        EXPECT_EQ(s.rig.directory.toggles, c.toggles);
    }
}

TEST(MainViewTray, MenuGraysTheCommandThatDoesNotApplyAndOtherIconsAreIgnored)
{
    Solo s;
    // A notification from another icon id adds no menu, so menus[0] below is the first click on
    // the own icon.
    s.view().OnTrayNotify(kTrayIconId + 1, TrayMouse::RightUp);
    EXPECT_TRUE(s.rig.shell.menus.empty());
    s.view().OnTrayNotify(kTrayIconId, TrayMouse::RightUp);
    // The main window is now hidden, so the second menu offers showing and grays hiding, the
    // reverse of the first.
    s.rig.directory.visible[FakeDirectory::kMain] = false;
    s.view().OnTrayNotify(kTrayIconId, TrayMouse::RightUp);
    ASSERT_EQ(s.rig.shell.menus.size(), 2u);
    EXPECT_FALSE(s.rig.shell.menus[0].showEnabled);
    EXPECT_TRUE(s.rig.shell.menus[0].hideEnabled);
    EXPECT_TRUE(s.rig.shell.menus[1].showEnabled);
    EXPECT_FALSE(s.rig.shell.menus[1].hideEnabled);
}

TEST(MainViewTray, ArrivalBlinksAndSeenMailStopsIt)
{
    Solo s;
    s.view().OnCreate();
    EXPECT_EQ(s.rig.shell.icon, TRAYICON_IDLE);
    s.view().OnMessageArrived(Arrival(MSGKIND_NONE, "s"), MSGKIND_NONE);
    EXPECT_EQ(s.rig.shell.icon, TRAYICON_NEW);
    EXPECT_EQ(s.view().TimerInterval(ID_TIMER_BLINK), 500);
    std::vector<int> icons;
    for (int i = 0; i < 3; ++i) {
        s.view().OnTimer(ID_TIMER_BLINK);
        icons.push_back(s.rig.shell.icon);
    }
    // The first tick shows the new-mail icon once more and the second one the blink icon, so the
    // change starts with the second tick.
    EXPECT_EQ(icons, (std::vector<int>{TRAYICON_NEW, TRAYICON_BLINK, TRAYICON_NEW}));
    EXPECT_EQ(s.rig.shell.tip, murex::cp932("Murex21 新規ﾒｯｾｰｼﾞあり"));
    // With 1 the blinking goes on; with 0 it ends and the idle icon returns.
    s.view().OnMessageSeen(1);
    EXPECT_TRUE(s.view().IsTimerActive(ID_TIMER_BLINK));
    s.view().OnMessageSeen(0);
    EXPECT_FALSE(s.view().IsTimerActive(ID_TIMER_BLINK));
    EXPECT_EQ(s.rig.shell.icon, TRAYICON_IDLE);
}

// ---- timers ----

TEST(MainViewTimers, SnowAndDiamondDustWindowsComeFromTheirTimers)
{
    struct Case {
        int kind, firstMs, thenMs, windows;
    };
    // Snow comes every 4000 ms for 21 windows; diamond dust starts after 10 ms and goes on every
    // 15000 ms for 6.
    for (const Case c : {Case{MSGKIND_SNOW, 4000, 4000, 21}, Case{MSGKIND_DIAMOND_DUST, 10, 15000, 6}}) {
        SCOPED_TRACE(c.kind);
        Solo s;
        s.view().OnInitialUpdate();
        const int timer = c.kind == MSGKIND_SNOW ? ID_TIMER_SNOW : ID_TIMER_DIAMOND;
        s.view().OnMessageArrived(Arrival(c.kind, "s"), c.kind);
        EXPECT_EQ(s.view().TimerInterval(timer), c.firstMs);
        int ticks = 0;
        // The limit of 100 ends the loop if the timer is not stopped, and the count then fails the
        // test.
        while (s.view().IsTimerActive(timer) && ticks < 100) {
            s.view().OnTimer(timer);
            if (++ticks == 1 && s.view().IsTimerActive(timer)) {
                EXPECT_EQ(s.view().TimerInterval(timer), c.thenMs);
            }
        }
        // One tick opens one window, and the tick that opens the last one also stops the timer.
        EXPECT_EQ(ticks, c.windows);
        EXPECT_EQ(static_cast<int>(s.in.doc->m_viewState.ArrivalListOf(c.kind)->size()), c.windows);
        for (const ArrivalRequest& request : s.rig.windows.requests) {
            EXPECT_EQ(request.kind, c.kind);
            EXPECT_TRUE(request.random1 >= 1 && request.random1 <= 99 && request.random2 >= 1 &&
                        request.random2 <= 99);
            EXPECT_EQ(request.screenWidth, 1280);
        }
    }
}

TEST(MainViewTimers, SecondSnowMessageStartsTheCountAgain)
{
    Solo s;
    s.view().OnMessageArrived(Arrival(MSGKIND_SNOW, "1"), MSGKIND_SNOW);
    for (int i = 0; i < 10; ++i)
        s.view().OnTimer(ID_TIMER_SNOW);
    // The count starts over but the windows stay: ten from the first message and 21 from the
    // second make 31.
    s.view().OnMessageArrived(Arrival(MSGKIND_SNOW, "2"), MSGKIND_SNOW);
    int ticks = 0;
    while (s.view().IsTimerActive(ID_TIMER_SNOW) && ticks < 100) {
        s.view().OnTimer(ID_TIMER_SNOW);
        ++ticks;
    }
    EXPECT_EQ(ticks, 21);
    EXPECT_EQ(s.in.doc->m_viewState.m_listSnow.size(), 31u);
}

TEST(MainViewTimers, PresencePeriodIsClampedAndJidouRunsOneCycle)
{
    struct Case {
        std::optional<int> seconds;
        int jidou;
        int periodMs;  // -1: the timer stops after the first cycle
    };
    // Stored seconds become milliseconds between 10000 and 9999000: 30 gives 30000, 0 and -5 give
    // the lower bound, 100000 the upper one. Without an entry the period is 120000. With jidou at
    // 1 the timer stops after its first cycle.
    const Case cases[] = {{std::nullopt, 0, 120000}, {30, 0, 30000}, {0, 0, 10000}, {-5, 0, 10000},
                          {100000, 0, 9999000},      {30, 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds.value_or(-1));
        Solo s;
        if (c.seconds) s.profile().writeInt("Settings", "brointkankaku", *c.seconds);
        s.profile().writeInt("Settings", "jidou", c.jidou);
        s.view().OnCreate();
        // The first cycle is due after 100 ms, whatever period is stored; the period is set when
        // that cycle has run.
        EXPECT_EQ(s.view().TimerInterval(ID_TIMER_PRESENCE), 100);
        s.view().OnTimer(ID_TIMER_PRESENCE);
        EXPECT_EQ(s.view().TimerInterval(ID_TIMER_PRESENCE), c.periodMs);
        EXPECT_EQ(s.rig.pauses, (std::vector<int>{200, 200}));
        EXPECT_EQ(s.rig.sent, (std::vector<std::int32_t>{PRESENCE_HELLO}));
    }
}

TEST(MainViewTimers, JidouCycleRunsOnceOnTheRealTimer)
{
    Solo s;
    s.profile().writeInt("Settings", "jidou", 1);
    s.view().OnCreate();
    // The wait is meant to run out: the one cycle is due after 100 ms, and the rest of the 500 ms
    // gives a second hello time to show up.
    EXPECT_FALSE(waitFor([&] { return s.rig.sent.size() > 1; }, 500));
    EXPECT_EQ(s.rig.sent, (std::vector<std::int32_t>{PRESENCE_HELLO}));
    EXPECT_FALSE(s.view().IsTimerActive(ID_TIMER_PRESENCE));
}

TEST(MainViewTimers, CycleEmptiesThePeerListAndSendsTheBusyHello)
{
    Solo s;
    // A peer from before the cycle must go, so that the list is built anew from the answers to the
    // hello.
    s.in.doc->m_listPeers.AddPeer("g", "OLD", "gone", PEER_ACCEPTING);
    s.view().OnDocCommand(VIEWCMD_TOGGLE_BUSY);
    s.view().RunPresenceCycle(20);
    EXPECT_TRUE(s.in.doc->m_listPeers.Peers().empty());
    EXPECT_EQ(s.rig.sent, (std::vector<std::int32_t>{PRESENCE_HELLO_BUSY}));
    s.view().OnDocCommand(VIEWCMD_TOGGLE_BUSY);
    // The second toggle stores 0 under the user's name; the fallback of -1 tells this from a
    // missing entry.
    EXPECT_EQ(s.profile().readInt("Settings", "aliceno_accept", -1), 0);
}

TEST(MainViewPresence, ABurstOfHellosRebuildsThePeerListDialogOnce)
{
    MapHostResolver resolver;
    Instance in{"alice", "HOSTA", "127.0.0.1", &resolver, 30140, {}};
    ViewRig rig{in};
    rig.view->OnInitialUpdate();
    // Without a bound socket the hellos would be lost and the wait below would only time out.
    ASSERT_TRUE(rig.view->HasPresenceSocket());
    rig.windows.peers.open = true;
    CUtility util;
    QUdpSocket out;
    constexpr int kHellos = 300;
    for (int i = 0; i < kHellos; ++i) {
        // Each datagram names another computer, PC0 to PC299, so that the peers do not merge into
        // one entry.
        const std::string datagram = BuildPresenceDatagram(
            1, PRESENCE_HELLO, BuildPresencePayload(util, {"g", "PC" + std::to_string(i), "u"}));
        // The port is the instance's 30140 plus 4 and has to match the one its presence socket
        // listens on.
        out.writeDatagram(datagram.data(), static_cast<qint64>(datagram.size()), QHostAddress::LocalHost, 30144);
    }
    ASSERT_TRUE(waitFor([&] { return in.doc->m_listPeers.Peers().size() == kHellos; }, 5000));
    ASSERT_TRUE(waitFor([&] { return rig.windows.peers.rebuilds > 0; }, 2000));
    // Allows up to 29 rebuilds for 300 hellos, since a slow run may spread the burst over several
    // of them.
    EXPECT_LT(rig.windows.peers.rebuilds, kHellos / 10);
}

// ---- life cycle ----

TEST(MainViewLifeCycle, ExitStopsTheCycleSaysGoodbyeThenCloses)
{
    Solo s;
    s.view().OnCreate();
    s.view().OnDocCommand(VIEWCMD_EXIT);
    // OnCreate started the presence timer, so the missing "(timer on)" proves it was stopped
    // before the first pause. The window closes only after the second pause, when the goodbye has
    // gone out.
    EXPECT_EQ(s.rig.shell.log, (std::vector<std::string>{"pause 200", "presence 32799", "pause 200",
                                                         "save layout and close"}));
}

TEST(MainViewLifeCycle, PeerListOpensAtStartUnlessSettingsSayNo)
{
    struct Case {
        int itiran, naka;
        bool open;
    };
    // The list opens only with itiran at 1 and naka at 0; naka at 1 overrides itiran.
    for (const Case c : {Case{1, 0, true}, Case{0, 0, false}, Case{1, 1, false}}) {
        Solo s;
        s.profile().writeInt("Settings", "itiran", c.itiran);
        s.profile().writeInt("Settings", "naka", c.naka);
        s.view().OnCreate();
        EXPECT_EQ(s.rig.windows.peers.open, c.open);
        EXPECT_EQ(s.in.doc->m_viewState.m_bPeerListShown, c.open);
    }
}

TEST(MainViewLifeCycle, TipsAreOfferedOncePerRunWhenPointAllowsIt)
{
    struct Case {
        std::optional<int> point;
        TipsOutcome outcome;
        int tips;
        int pointAfter;  // -1: unset
    };
    // A missing point counts as allowed. Only the outcome with both flags true stores 0; with one
    // of them the 1 stays and the tips may come again in a later run.
    const Case cases[] = {{std::nullopt, {true, true}, 1, 0},
                          {1, {true, false}, 1, 1},
                          {1, {false, true}, 1, 1},
                          {0, {true, false}, 0, 0}};
    for (const Case& c : cases) {
        Solo s;
        if (c.point) s.profile().writeInt("Settings", "point", *c.point);
        s.rig.windows.tipsOutcome = c.outcome;
        s.view().OnFirstPaint();
        // The second paint must offer nothing more. The rows where point is still 1 prove it,
        // because there the setting alone would allow it.
        s.view().OnFirstPaint();
        EXPECT_EQ(s.rig.windows.tips, c.tips);
        EXPECT_EQ(s.profile().readInt("Settings", "point", -1), c.pointAfter);
    }
}

TEST(MainViewLifeCycle, PeerListDialogFollowsTheCommands)
{
    Solo s;
    FakePeerList& dlg = s.rig.windows.peers;
    s.view().OnToggleInfoList(0);
    EXPECT_TRUE(dlg.open);
    EXPECT_EQ(dlg.rebuilds, 1);
    EXPECT_TRUE(s.in.doc->m_viewState.m_bPeerListShown);
    s.view().OnToggleInfoList(0);
    EXPECT_FALSE(dlg.open);
    // Code 0 toggles the dialog, whereas code 1 leaves a closed one closed.
    s.view().OnToggleInfoList(1);  // the frame was hidden: stays closed
    EXPECT_FALSE(dlg.open);
    s.view().OnToggleInfoList(0);
    s.view().OnCommand(ID_VIEW_HIDE_TO_TRAY);
    EXPECT_FALSE(dlg.open);
    EXPECT_FALSE(s.in.doc->m_viewState.m_bPeerListShown);
    EXPECT_FALSE(s.rig.directory.visible.at(FakeDirectory::kMain));
    // The two openings above account for both rebuilds, so a cycle with the dialog closed adds
    // none.
    s.view().RunPresenceCycle(0);
    EXPECT_EQ(dlg.rebuilds, 2);  // only while open
}

TEST(MainViewLifeCycle, TheEndShutsTheRunningCipherJobDownBeforeItsDialogCloses)
{
    Solo s;
    const std::string work = s.in.doc->m_strTextFile;
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // job is requested.
    std::ofstream(work, std::ios::binary) << "a text being enciphered";
    s.in.doc->NotifyCipherJob({work, CRYPT_TARGET_TEXT_VIEW, 0}, CIPHER_REQUEST_START);
    ASSERT_EQ(s.rig.runner.starts, 1);
    ASSERT_EQ(s.rig.cipherWindows.progress.open, 1);
    // Stays -1 if the runner is not shut down, which cannot be taken for a number of dialogs.
    int dialogsAtShutdown = -1;
    s.rig.runner.onShutdown = [&] { dialogsAtShutdown = s.rig.cipherWindows.progress.open; };
    // Destroys the view while the job still runs; the callback above notes how many progress
    // dialogs are open at the moment of shutdown.
    s.rig.view.reset();
    EXPECT_EQ(s.rig.runner.shutdowns, 1);
    EXPECT_EQ(dialogsAtShutdown, 1);
    EXPECT_EQ(s.rig.cipherWindows.progress.open, 0);
    EXPECT_FALSE(s.in.doc->IsCipherJobRunning(false));
}

TEST(MainViewLifeCycle, EmptyGroupSettingFallsBackToTheDefaultGroup)
{
    MapHostResolver resolver;
    Instance probe{"alice", "HOSTA", "127.0.0.1", &resolver, 30010, {}};
    // Stored empty, not left out. The group is then read from a second instance, made afterwards
    // for the same user and host.
    probe.profile.writeString("Settings", "group", "");
    Instance again{"alice", "HOSTA", "127.0.0.1", &resolver, 30010, {}};
    EXPECT_EQ(again.doc->m_strGroup, murex::cp932("独立国"));
}

TEST(MainViewLifeCycle, RefuseListIsInForceFromStartUp)
{
    MapHostResolver resolver;
    Instance in{"alice", "HOSTA", "127.0.0.1", &resolver, 30020, {}};
    std::filesystem::create_directories(std::filesystem::path(in.doc->m_strRefuseFile).parent_path());
    {
        std::ofstream file(in.doc->m_strRefuseFile, std::ios::binary);
        // One entry to a line, as user, " - " and computer, the same text that IsRefused takes.
        file << "bob - HOSTB\r\n";
    }
    // The list was written after the instance was made, so this call has to read it in.
    ASSERT_TRUE(in.doc->OnNewDocument());
    EXPECT_EQ(in.doc->IsRefused("bob - HOSTB"), 1);
    // The peer reports that it accepts, yet the list makes it PEER_REFUSED as it is added.
    in.doc->m_listPeers.AddPeer("g", "HOSTB", "bob", PEER_ACCEPTING);
    EXPECT_EQ(in.doc->m_listPeers.Peers().back().m_nState, PEER_REFUSED);
}

// ---- arrivals and windows ----

TEST(MainViewArrivals, DisplaysByKind)
{
    Solo s;
    s.view().OnInitialUpdate();
    s.view().OnMessageArrived(Arrival(MSGKIND_NORMAL, "n"), MSGKIND_NORMAL);
    s.view().OnMessageArrived(Arrival(MSGKIND_MEMO, "m1"), MSGKIND_MEMO);
    s.view().OnMessageArrived(Arrival(MSGKIND_MEMO, "m2"), MSGKIND_MEMO);
    s.view().OnMessageArrived(Arrival(MSGKIND_UFO, "u"), MSGKIND_UFO);
    s.view().OnMessageArrived(Arrival(MSGKIND_BUILDING, "b"), MSGKIND_BUILDING);
    // Kind 9 has no display here: it asks for no window and brings up the text that calls for a
    // newer version, so six arrivals make five requests.
    s.view().OnMessageArrived(Arrival(9, "new"), 9);
    const auto& requests = s.rig.windows.requests;
    ASSERT_EQ(requests.size(), 5u);
    // Memo windows are numbered from 0 in their order of arrival.
    EXPECT_EQ(requests[1].index, 0);
    EXPECT_EQ(requests[2].index, 1);
    EXPECT_EQ(requests[2].msg.m_strSubject, "m2");
    EXPECT_EQ(requests[3].screenHeight, 1024);
    EXPECT_EQ(s.in.doc->m_viewState.m_listMemo.size(), 2u);
    EXPECT_EQ(s.in.prompt.texts(),
              (std::vector<std::string>{murex::cp932("「Murex21」をﾊﾞｰｼﾞｮﾝｱｯﾌﾟして下さい")}));
    EXPECT_TRUE(s.view().IsTimerActive(ID_TIMER_BLINK));

    // Closes the one window whose message equals this one; the second try finds none and returns
    // 0, so four of the five windows stay alive.
    EXPECT_EQ(s.view().CloseMemoWindow(Arrival(MSGKIND_MEMO, "m1")), 1);
    EXPECT_EQ(s.view().CloseMemoWindow(Arrival(MSGKIND_MEMO, "m1")), 0);
    EXPECT_EQ(s.in.doc->m_viewState.m_listMemo.size(), 1u);
    EXPECT_EQ(s.rig.windows.alive, 4);
}

TEST(MainViewArrivals, ChatLinesGoToTheWindowOfTheirWriter)
{
    Solo s;
    const auto line = [](std::string user, std::string host, std::string body) {
        CMsg m;
        m.m_strTo = std::move(user);  // the writer's pair, as it arrives
        m.m_strToHost = std::move(host);
        m.m_strFromHost = "HOSTA";
        m.m_strBody = std::move(body);
        return m;
    };
    s.view().OnChatLine(line("bob", "HOSTB", "1"), 0);
    s.view().OnChatLine(line("bob", "HOSTB", "2"), 0);
    s.view().OnChatLine(line("bob", "HOSTC", "3"), 0);
    s.view().OnChatLine(line("carol", "HOSTB", "4"), 0);
    // The code 1 keeps this line out of the chat windows.
    s.view().OnChatLine(line("carol", "HOSTB", "ignored"), 1);
    const auto& chats = s.in.doc->m_viewState.m_listChat;
    // User and computer together pick the window: the four lines taken come from three pairs,
    // since bob writes from two computers.
    ASSERT_EQ(chats.size(), 3u);
    const auto& first = static_cast<const FakeChat&>(*chats[0]);
    EXPECT_EQ(first.lines, (std::vector<std::string>{"bob:1", "bob:2"}));
    // The window's own pair names this side as the addressee, while the arriving line carried its
    // writer there.
    EXPECT_EQ(first.pair.m_strTo, "alice");
    EXPECT_EQ(first.pair.m_strToHost, "HOSTA");
    EXPECT_EQ(static_cast<const FakeChat&>(*chats[2]).lines, (std::vector<std::string>{"carol:4"}));

    // The computer comes first and the user second. A window for that pair exists, so it gets the
    // focus and no other is opened.
    s.view().OpenChatWindow("HOSTC", "bob");
    EXPECT_EQ(chats.size(), 3u);
    EXPECT_EQ(static_cast<const FakeChat&>(*chats[1]).focused, 1);
    EXPECT_EQ(s.view().CloseChatWindow(first.pair), 1);
    EXPECT_EQ(chats.size(), 2u);
}

TEST(MainViewArrivals, MessageWindowsAreNumberedAndFoundAgain)
{
    Solo s;
    CMurexDoc& doc = *s.in.doc;
    CMsg m = Arrival(MSGKIND_NORMAL, "s");
    CMsg other = Arrival(MSGKIND_NORMAL, "t");
    doc.AddToBox(doc.m_listSent, m);
    doc.AddToBox(doc.m_listTrash, other);
    // A window's box is the one its message is filed in, whatever the list shows; none when none is.
    doc.m_nCurBox = BOX_NONE;
    s.view().OnOpenMessageWindow(m);
    doc.m_nCurBox = BOX_SENT;
    // The same message may be open twice; the windows then differ by their number, 0 and 1.
    s.view().OnOpenMessageWindow(m);
    s.view().OnOpenMessageWindow(other);
    s.view().OnOpenMessageWindow(Arrival(MSGKIND_NORMAL, "nowhere"));
    auto& list = doc.m_viewState.m_listMsgWnd;
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1]->m_nId, 1);
    EXPECT_EQ(list[0]->m_nBox, BOX_SENT);
    EXPECT_EQ(list[1]->m_nBox, BOX_SENT);
    EXPECT_EQ(list[2]->m_nBox, BOX_TRASH);
    EXPECT_EQ(list[3]->m_nBox, BOX_NONE);
    // Drops the last two windows, leaving the two that show m.
    list.resize(2);
    m.m_strBody = "deciphered";
    // Brings the changed message to both of its windows; shown then reads 2, after the opening and
    // this update.
    s.view().UpdateMessageWindows(m);
    EXPECT_EQ(list[0]->m_msg.m_strBody, "deciphered");
    EXPECT_EQ(static_cast<FakeMessageWindow&>(*list[0]).shown, 2);
    // The window is named by its opening time and number: rig.now is 10:30, while the message
    // itself carries 9:00. Number 1, opened at the same fixed time, stays.
    EXPECT_EQ(s.view().CloseMessageWindow(s.rig.now, 0), 1);
    EXPECT_EQ(s.view().CloseMessageWindow(s.rig.now, 0), 0);
    EXPECT_EQ(list.size(), 1u);
}

TEST(MainViewCompose, ReplyCodesTable)
{
    struct Case {
        int code;
        const char* subject;
        int mode;
        const char* expectSubject;
        int kind;
        int quoted;  // -1 not loaded
    };
    // Code 0 puts RE: in front unless the subject already begins with it in capitals, so "re:x"
    // becomes "RE:re:x". Code 1 empties the subject and loads no text, while codes 2 and 3 keep
    // the subject.
    const Case cases[] = {
        {0, "hello", 1, "RE:hello", 1, 1}, {0, "RE:hello", 1, "RE:hello", 1, 1},
        {0, "re:x", 1, "RE:re:x", 1, 1},   {1, "memo", 2, "", 2, -1},
        {2, "draft", 3, "draft", 0, 0},    {3, "peer", 1, "peer", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        Solo s;
        CMsgRow row;
        row.m_strName = "bob";
        row.m_strPeerHost = "HOSTB";
        row.m_strSubject = c.subject;
        EXPECT_EQ(s.view().OnReplyCompose(row, c.code), 1);
        const FakeCompose& dlg = s.rig.windows.compose;
        EXPECT_EQ(dlg.m_nMode, c.mode);
        EXPECT_EQ(dlg.m_strSubject, c.expectSubject);
        EXPECT_EQ(dlg.m_nKind, c.kind);
        EXPECT_EQ(dlg.quoted, c.quoted);
        EXPECT_EQ(dlg.m_strToUser, "bob");
        EXPECT_EQ(dlg.m_strToHost, "HOSTB");
        EXPECT_EQ(dlg.updates, 1);
    }
    Solo s;
    // An empty subject puts the focus into the subject field; a given one is taken as done and
    // sends it to the body.
    s.view().OnOpenCompose(MSGKIND_UFO, "");
    EXPECT_EQ(s.rig.windows.compose.focus, IDC_COMPOSE_SUBJECT);
    s.view().OnOpenCompose(MSGKIND_UFO, "phrase");
    EXPECT_EQ(s.rig.windows.compose.focus, IDC_COMPOSE_BODY);
    EXPECT_EQ(s.rig.windows.compose.m_nKind, MSGKIND_UFO);
    EXPECT_EQ(s.rig.windows.compose.m_nMode, 0);
}

// ---- through real channels on loopback ----

struct ViewPair : DocPair {
    // Only B gets a view here; tests that send from a view build a second rig on A.
    ViewRig rigB{*b};
    MainView& viewB() { return *rigB.view; }
};

TEST(MainViewSend, EveryRecipientIsTriedAndTheUnreachableAreNamed)
{
    ViewPair p;
    ViewRig rigA{*p.a};
    // A third live instance on 127.0.0.4.
    p.resolver.Add("HOSTD", QHostAddress("127.0.0.4"));
    Instance d("dave", "HOSTD", "127.0.0.4", &p.resolver, p.base, {});
    ASSERT_TRUE(d.doc->OnNewDocument());

    // Two recipients can be reached and two cannot, with the failures in between, so one failure
    // must not end the round.
    rigA.windows.compose.m_listSend = {{"g", "HOSTB", "bob"},
                                       {"g", "HOSTC", "carol"},     // resolves, nobody listens
                                       {"g", "NOWHERE", "nobody"},  // does not resolve
                                       {"g", "HOSTD", "dave"}};
    CSendContent content{.m_strSubject = "hi", .m_strBody = "body", .m_nKind = MSGKIND_NORMAL};
    // The result is 1 although two recipients failed.
    EXPECT_EQ(rigA.view->OnSendComposed(content), 1);
    EXPECT_TRUE(rigA.windows.compose.m_listSend.empty());
    // The wait state must be closed as often as it was opened, on the failing recipients too.
    EXPECT_EQ(rigA.shell.waitDepth, 0);
    EXPECT_EQ(rigA.windows.compose.m_listReceived,
              (std::vector<CRecipient>{{"g", "HOSTB", "bob"}, {"g", "HOSTD", "dave"}}));
    EXPECT_FALSE(p.a->doc->m_bUndoReady);  // two computers took it: undo could take back only one

    // Both must have arrived before the front elements are read below.
    ASSERT_TRUE(waitFor([&] { return !p.b->doc->m_listReceived.empty() && !d.view.arrived.empty(); }, 5000));
    const auto texts = p.a->prompt.texts();
    const auto named = [&](const std::string& host) {
        return std::count_if(texts.begin(), texts.end(), [&](const std::string& t) {
            // Counts only texts that begin with the phrase and this name, so a name further inside
            // a text does not count.
            return t.find(murex::cp932("接続相手") + host) == 0;
        });
    };
    EXPECT_EQ(named("HOSTC"), 1);
    EXPECT_EQ(named("NOWHERE"), 1);
    EXPECT_EQ(named("HOSTB") + named("HOSTD"), 0);
    // Sending goes down the list, so the last recipient that took the message is the one
    // remembered.
    EXPECT_EQ(p.a->doc->m_msgLastSent.m_strTo, "dave");
    const CMsg& atD = d.view.arrived.front();
    EXPECT_EQ(atD.m_time, rigA.now);
    EXPECT_EQ(atD.m_strFromHost, "HOSTA");
    EXPECT_EQ(atD.m_strToHost, "HOSTD");
    EXPECT_EQ(p.b->doc->m_listReceived.front().m_time, rigA.now);
    // Both replies 6000 reach A's sent box.
    EXPECT_TRUE(waitFor([&] { return p.a->doc->m_listSent.size() == 2; }, 5000));
}

TEST(MainViewSend, UndoIsOfferedOnlyWhenExactlyOneComputerTookTheMessage)
{
    // Two recipients with one failure still allow undo, because one copy was taken. Bob listed
    // twice takes two copies, so undo is off although it is a single computer.
    struct Case {
        std::vector<CRecipient> to;
        std::size_t received;
        bool undo;
    } cases[] = {
        {{{"g", "HOSTB", "bob"}}, 1, true},
        {{{"g", "HOSTC", "carol"}}, 0, false},  // nobody listens: the older last-sent must not be taken back
        {{{"g", "HOSTC", "carol"}, {"g", "HOSTB", "bob"}}, 1, true},
        {{{"g", "HOSTB", "bob"}, {"g", "HOSTB", "bob"}}, 2, false},
    };
    ViewPair p;
    ViewRig rigA{*p.a};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to.size());
        // Set to ready with an empty last message before each row, so that a flag left standing
        // after a failed send shows up.
        p.a->doc->m_bUndoReady = true;
        p.a->doc->m_msgLastSent = {};
        rigA.windows.compose.m_listSend = c.to;
        rigA.view->OnSendComposed({.m_strSubject = "s", .m_strBody = "b", .m_nKind = MSGKIND_NONE});
        EXPECT_EQ(rigA.windows.compose.m_listReceived.size(), c.received);
        EXPECT_EQ(p.a->doc->m_bUndoReady, c.undo);
        EXPECT_EQ(p.a->doc->m_msgLastSent.m_strTo, c.received ? "bob" : "");
    }
}

TEST(MainViewSend, NoOwnComputerNameSendsNothing)
{
    ViewPair p;
    ViewRig rigA{*p.a};
    // Without an own name nothing is sent, yet the recipient list is used up and the older undo
    // withdrawn, as after a send that nobody took.
    p.a->doc->m_strHost.clear();
    rigA.windows.compose.m_listSend = {{"g", "HOSTB", "bob"}};
    p.a->doc->m_bUndoReady = true;
    EXPECT_EQ(rigA.view->OnSendComposed({}), 0);
    EXPECT_TRUE(rigA.windows.compose.m_listSend.empty());
    EXPECT_TRUE(rigA.windows.compose.m_listReceived.empty());
    EXPECT_FALSE(p.a->doc->m_bUndoReady);
    EXPECT_FALSE(waitFor([&] { return !p.b->doc->m_listReceived.empty(); }, 200));
}

// A name server that never answers: presence-known peers are reached without asking it, and an
// unknown name is named within the resolver's bound.
TEST(MainViewSend, AHangingNameServerHoldsOnlyTheNamesPresenceDoesNotKnow)
{
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        std::atomic<int> asked{0};
    };
    // Shared with the lookup, whose thread may still be blocked in it when the test has moved on.
    const auto gate = std::make_shared<Gate>();
    constexpr int kBoundMs = 400;
    CachingHostResolver resolver(
        [gate](const std::string&) {
            ++gate->asked;
            std::unique_lock lock(gate->mutex);
            gate->opened.wait(lock, [&] { return gate->open; });
            return std::vector<QHostAddress>{};
        },
        {.waitMs = kBoundMs});
    DocPair p({}, &resolver);
    ViewRig rigA{*p.a};
    CUtility util;
    // The handlers are called directly in place of real datagrams, so that both peer lists know
    // the other side's address.
    PresenceHandler atA(p.a->doc->m_listPeers, util, {});
    PresenceHandler atB(p.b->doc->m_listPeers, util, {});
    atA.OnPresenceDatagram(PRESENCE_HELLO, BuildPresencePayload(util, {"g", "HOSTB", "bob"}),
                           QHostAddress("127.0.0.2"));
    // B needs A's address as well: its reply must find the way back without the resolver, or
    // gate->asked would not stay 0.
    atB.OnPresenceDatagram(PRESENCE_HELLO, BuildPresencePayload(util, {"g", "HOSTA", "alice"}),
                           QHostAddress("127.0.0.1"));

    const auto start = std::chrono::steady_clock::now();
    rigA.windows.compose.m_listSend = {{"g", "HOSTB", "bob"}};
    EXPECT_EQ(rigA.view->OnSendComposed({.m_strSubject = "hi", .m_strBody = "b", .m_nKind = 1}), 1);
    // A's sent box fills only once B's reply is in, so the time covers the way there and back.
    ASSERT_TRUE(waitFor([&] { return p.a->doc->m_listSent.size() == 1; }, 5000));
    const auto delivered = std::chrono::steady_clock::now() - start;
    EXPECT_LT(delivered, std::chrono::milliseconds(500));
    EXPECT_EQ(p.b->doc->m_listReceived.size(), 1u);
    EXPECT_EQ(p.a->doc->m_listSent.front().m_nResult, MSGRES_ACCEPTED);
    EXPECT_EQ(gate->asked, 0);
    EXPECT_EQ(resolver.LookupsStarted(), 0);
    EXPECT_TRUE(p.a->prompt.texts().empty());

    const auto unknown = std::chrono::steady_clock::now();
    rigA.windows.compose.m_listSend = {{"g", "NOWHERE", "nobody"}};
    rigA.view->OnSendComposed({.m_strSubject = "hi", .m_strBody = "b", .m_nKind = 1});
    const auto named = std::chrono::steady_clock::now() - unknown;
    // An unknown name costs the 400 ms bound: from 380 ms, leaving leeway for the clock, to under
    // 800 ms, which rules out a second wait.
    EXPECT_GE(named, std::chrono::milliseconds(kBoundMs - 20));
    EXPECT_LT(named, std::chrono::milliseconds(kBoundMs + 400));
    EXPECT_EQ(p.a->prompt.texts(),
              std::vector<std::string>{murex::cp932("接続相手NOWHEREさんが見当たりませんでした(T_T)")});
    EXPECT_EQ(resolver.LookupsStarted(), 1);

    {
        const std::lock_guard guard(gate->mutex);
        // Lets the blocked lookup thread finish; the wait below then sees none running.
        gate->open = true;
    }
    gate->opened.notify_all();
    EXPECT_TRUE(waitFor([&] { return resolver.LookupsRunning() == 0; }, 2000));
}

TEST(MainViewArrivalsOnChannels, DeclinedDisplaysAreAnswered7001)
{
    ViewPair p;
    // The entry is stored under bob's name at B, the receiving side, and declines special
    // displays.
    p.b->profile.writeInt("Settings", "bobtokusyu", 1);
    ASSERT_TRUE(DocPair::Send(*p.a, DocPair::Message(*p.a, *p.b, "ufo")));
    ASSERT_TRUE(waitFor([&] { return p.a->prompt.texts().size() == 1; }, 5000));
    EXPECT_NE(p.a->prompt.texts()[0].find(murex::cp932("特殊ﾒｯｾｰｼﾞの効果を断りました")), std::string::npos);
    EXPECT_TRUE(p.rigB.windows.requests.empty());
    // Only the display is declined: the message itself has arrived and blinks.
    EXPECT_TRUE(p.viewB().IsTimerActive(ID_TIMER_BLINK));
}

TEST(MainViewArrivalsOnChannels, NetworkUndoTable)
{
    struct Case {
        const char* name;
        bool workerRuns;
        bool storedAtB;
        std::int32_t answer;
    };
    const Case cases[] = {{"removed", false, true, MSGRES_UNDO_DONE},
                          {"not in the box", false, false, MSGRES_UNDO_NOT_FOUND},
                          {"cipher job runs", true, true, MSGRES_UNDO_LATER}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewPair p;
        const CMsg msg = DocPair::Message(*p.a, *p.b, "undo me");
        ASSERT_TRUE(DocPair::Send(*p.a, msg));
        ASSERT_TRUE(waitFor([&] { return p.a->doc->m_listSent.size() == 1; }, 5000));
        // The message has a display at B too, which the undo has to close along with removing it
        // from the box.
        ASSERT_EQ(p.b->doc->m_viewState.m_listArrived.size(), 1u);
        // Takes the message out of the box but leaves its display open, as when the user deleted
        // it first.
        if (!c.storedAtB) p.b->doc->RemoveMsg(p.b->doc->m_listReceived, msg);
        // Set only now, after the message has arrived, so that the job affects the undo alone.
        p.rigB.runner.running = c.workerRuns;

        ASSERT_EQ(p.a->doc->SendUndoRequest(msg), 1);
        ASSERT_TRUE(waitFor([&] { return !p.a->prompt.texts().empty(); }, 5000));
        const std::string told = p.a->prompt.texts().front();
        const char* expected = c.answer == MSGRES_UNDO_DONE        ? "成功しました"
                               : c.answer == MSGRES_UNDO_NOT_FOUND ? "相手が先に削除した"
                                                                   : "後にして";
        EXPECT_NE(told.find(murex::cp932(expected)), std::string::npos);
        // A drops its own copy only when B reports the removal; with the other two answers it
        // stays in the sent box.
        EXPECT_EQ(p.a->doc->m_listSent.size(), c.answer == MSGRES_UNDO_DONE ? 0u : 1u);
        EXPECT_EQ(p.b->doc->m_listReceived.size(), c.answer == MSGRES_UNDO_LATER ? 1u : 0u);
        // The displays close whether the message was found or not, but not while a job runs.
        EXPECT_EQ(p.b->doc->m_viewState.m_listArrived.size(), c.answer == MSGRES_UNDO_LATER ? 1u : 0u);
        // The blinking ends with the displays and goes on only when B put the request off.
        EXPECT_EQ(p.viewB().IsTimerActive(ID_TIMER_BLINK), c.answer == MSGRES_UNDO_LATER);
    }
}

}  // namespace
