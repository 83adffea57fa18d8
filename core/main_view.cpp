/*
 * Runs the resident side of the program: tray icon, presence broadcasts, sending, and the windows
 * that open for arriving messages. The document reaches it as a registered view, while timers and
 * the broadcast socket call in from the event loop. Open windows are kept in lists in the
 * document's view state, and erasing an entry closes its window. OnInitialUpdate must run before
 * arrivals are displayed, since it reads the screen size they use. Settings are mostly read again
 * at each use, so changes take effect without a restart.
 */
#include "core/main_view.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "core/broadcast_socket.h"
#include "core/main_view_shell.h"
#include "core/murex_doc.h"
#include "core/window_factory.h"
#include "platform/cp932.h"
#include "platform/msvc_rand.h"
#include "platform/profile.h"
#include "platform/prompt.h"

namespace {

constexpr char kSettings[] = "Settings";
constexpr int kCyclePauseMs = 200;
constexpr int kExitPauseMs = 200;
constexpr int kUndoPauseMs = 100;
constexpr int kBlinkMs = 500;
constexpr int kSnowMs = 4000;
constexpr int kDiamondFirstMs = 10;
constexpr int kDiamondMs = 15000;
// These count timer ticks, one window to a tick: 21 at 4000 ms spread the snow over 84 seconds,
// and 6 put the last diamond dust window about 75 seconds after the first.
constexpr int kSnowWindows = 21;
constexpr int kDiamondWindows = 6;
constexpr int kPresenceFirstMs = 100;

std::string TipNone()
{
    return murex::cp932("Murex21 新規ﾒｯｾｰｼﾞなし");
}
std::string TipNew()
{
    return murex::cp932("Murex21 新規ﾒｯｾｰｼﾞあり");
}

// An arrival display of kinds 1-4 is found by its copy of the message.
bool SameArrival(const CMsg& a, const CMsg& b)
{
    return a.m_strFrom == b.m_strFrom && a.m_strTo == b.m_strTo && a.m_strSubject == b.m_strSubject &&
           a.m_time == b.m_time;
}

// A message display window is given a new body by its copy of the message.
bool SameShownMessage(const CMsg& a, const CMsg& b)
{
    return a.m_time == b.m_time && a.m_strTo == b.m_strTo && a.m_strFromHost == b.m_strFromHost &&
           a.m_strToHost == b.m_strToHost;
}

// Erases at most one element, the first that matches, and tells whether there was one. The
// int-returning Close functions pass this on as 1 or 0.
template <typename List, typename Pred> bool EraseFirst(List& list, Pred pred)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& w) { return pred(*w); });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

int RandomPlace()
{
    // The remainder is 0 to 98, so the result is 1 to 99: 98 gives 99, and 99 gives 1 again.
    return murex::msvcRand() % 99 + 1;
}

}  // namespace

// The doc, windows and shell services are dereferenced here and must be set. The clock, pause,
// cipher and presenceSent services may be left empty; they are tested before use.
MainView::MainView(const MainViewServices& services)
    : m_doc(*services.doc), m_windows(*services.windows), m_shell(*services.shell), m_services(services)
{
    // The hooks read the host name and the busy state when they are called, so an answer carries
    // the current values and not those of construction time.
    m_presence = std::make_unique<PresenceHandler>(
        m_doc.m_listPeers, m_doc.m_util,
        PresenceHooks{.ownHost = [this] { return m_doc.m_strHost; },
                      .ownBusy = [this] { return IsBusy(); },
                      .sendAnswer = [this](std::int32_t kind) { SendPresence(kind); }});
    m_doc.AddView(this);
    m_doc.m_viewState.m_cipherJobs = this;
    m_peerListRefresh.setSingleShot(true);
    // With an interval of 0 the timer fires once the event loop has dealt with what is waiting,
    // which lets one rebuild serve several datagrams.
    m_peerListRefresh.setInterval(0);
    QObject::connect(&m_peerListRefresh, &QTimer::timeout, &m_peerListRefresh, [this] { RebuildPeerListIfOpen(); });
}

MainView::~MainView()
{
    // Both registrations made in the constructor are taken back first, so neither the document nor
    // the view state can reach the object while it is being taken apart.
    m_doc.RemoveView(this);
    m_doc.m_viewState.m_cipherJobs = nullptr;
    // The timer and socket callbacks use this object, so they go before the members and windows
    // they would touch.
    m_timers.clear();
    m_pBroadcast.reset();
    // The worker ends (or, after kCipherShutdownWaitMs, is let go) before the job's dialog and the
    // queue's state go away.
    if (m_services.cipher) m_services.cipher->Shutdown();
    m_pProgressDlg.reset();
    // Message display windows end with the main view, their owner.
    m_doc.m_viewState.m_listMsgWnd.clear();
    m_shell.RemoveTrayIcon();
}

murex::OleDate MainView::Now() const
{
    return m_services.clock ? m_services.clock() : murex::OleDate::now();
}

void MainView::Pause(int ms) const
{
    // Without an injected pause this blocks the calling thread, so timers and sockets of that
    // thread are not served meanwhile.
    if (m_services.pause)
        m_services.pause(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool MainView::IsBusy() const
{
    // The value is kept per user, and anything other than 0 counts as busy.
    return m_doc.Profile().readInt(kSettings, m_doc.UserValueName("no_accept"), 0) != 0;
}

// ---- life cycle ----

void MainView::OnCreate()
{
    m_windows.CreatePhraseBar();
    const murex::Profile& p = m_doc.Profile();
    // The peer list opens by itself only when "itiran" is 1, "naka" is 0, the start succeeded and
    // no such window exists yet.
    if (p.readInt(kSettings, "itiran", 1) == 1 && !m_doc.m_bStartFailed &&
        p.readInt(kSettings, "naka", 0) == 0 && !m_windows.PeerList().HasWindow()) {
        m_windows.PeerList().Create();
        m_doc.m_viewState.m_bPeerListShown = true;
    }
    m_shell.SetTrayIcon(TRAYICON_IDLE, TipNone());
    // The short first interval gets presence going soon after start; the tick itself then switches
    // to the regular period.
    StartTimer(ID_TIMER_PRESENCE, kPresenceFirstMs);
}

void MainView::OnInitialUpdate()
{
    if (m_doc.Profile().readInt(kSettings, "temae", 0) == 1) m_shell.MakeMainWindowTopmost();
    m_cxScreen = m_shell.ScreenWidth();
    m_cyScreen = m_shell.ScreenHeight();
    auto socket = std::make_unique<CBroadcastSocket>(
        [this](std::int32_t kind, const std::string& text, const QHostAddress& sender) {
            OnPresence(kind, text, sender);
        });
    socket->SetTargets(m_services.presenceTargets);
    // The socket is kept only when it could be opened. Otherwise m_pBroadcast stays null,
    // SendPresence sends nothing through it, and the rest of the view works on.
    if (socket->Create(m_doc.m_nPort + 4, true)) {
        m_pBroadcast = std::move(socket);
    } else {
        m_doc.Prompt().tell(murex::cp932("ｿｹｯﾄの作成に失敗しました。ﾈｯﾄﾜｰｸｶｰﾄﾞとtcp-ipﾌﾟﾛﾄｺﾙが正常に"
                                         "ｲﾝｽﾄｰﾙされているかご確認下さい。"),
                            murex::PromptIcon::None);
    }
}

void MainView::OnFirstPaint()
{
    if (m_bTipShown || m_doc.Profile().readInt(kSettings, "point", 1) != 1) return;
    // Set before the dialog runs, so another paint while it is open does not open a second one.
    m_bTipShown = true;
    const TipsOutcome outcome = m_windows.RunTips(false);
    // Cancelling leaves the setting as it was, so the tips appear again at the next start.
    if (outcome.accepted) m_doc.Profile().writeInt(kSettings, "point", outcome.dontShowAgain ? 0 : 1);
}

// ---- timers ----

void MainView::StartTimer(int id, int ms)
{
    // Each identifier gets one timer object, made on first use. Starting it again replaces the
    // interval and begins the wait anew, which OnTimer uses to go from a short first interval to
    // the regular one.
    auto& timer = m_timers[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [this, id] { OnTimer(id); });
    }
    timer->start(ms);
}

void MainView::StopTimer(int id)
{
    const auto it = m_timers.find(id);
    // The timer object stays in the map for the next start; stopping an identifier that was never
    // started does nothing.
    if (it != m_timers.end()) it->second->stop();
}

bool MainView::IsTimerActive(int id) const
{
    const auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive();
}

int MainView::TimerInterval(int id) const
{
    // -1 stands for a timer that is stopped or was never started.
    return IsTimerActive(id) ? m_timers.at(id)->interval() : -1;
}

int MainView::PresencePeriodMs() const
{
    const int seconds = m_doc.Profile().readInt(kSettings, "brointkankaku", 120);
    // Clamped while still in seconds, so an extreme setting cannot overflow the multiplication.
    // The default of 120 gives 120000 ms if it lies within the limits.
    return std::clamp(seconds, kPresenceMinSeconds, kPresenceMaxSeconds) * 1000;
}

void MainView::OnTimer(int id)
{
    switch (id) {
    case ID_TIMER_BLINK:
        // The phase flips at each tick, so the icon alternates between its two pictures while the
        // tip text stays the same.
        m_shell.SetTrayIcon(m_bBlinkPhase ? TRAYICON_BLINK : TRAYICON_NEW, TipNew());
        m_bBlinkPhase = !m_bBlinkPhase;
        break;
    case ID_TIMER_TRAYCLICK:
        // The timer would repeat, so it is stopped by hand. Reaching this point means that no
        // double click followed the left click in time.
        StopTimer(ID_TIMER_TRAYCLICK);
        ShowTrayMenu();
        break;
    case ID_TIMER_PRESENCE:
        // Restarted before the cycle, which replaces the 100 ms of the start with the regular
        // period. With "jidou" at 1 the timer is stopped again below, leaving this one cycle.
        StartTimer(ID_TIMER_PRESENCE, PresencePeriodMs());
        RunPresenceCycle(kCyclePauseMs);
        if (m_doc.Profile().readInt(kSettings, "jidou", 0) == 1) StopTimer(ID_TIMER_PRESENCE);
        break;
    case ID_TIMER_SNOW:
        CreateFallingWindow(MSGKIND_SNOW);
        // The tick counts even when no window could be made, so the timer ends in any case.
        if (++m_nSnowCount >= kSnowWindows) StopTimer(ID_TIMER_SNOW);
        break;
    case ID_TIMER_DIAMOND:
        StartTimer(ID_TIMER_DIAMOND, kDiamondMs);
        CreateFallingWindow(MSGKIND_DIAMOND_DUST);
        if (++m_nDiamondCount >= kDiamondWindows) StopTimer(ID_TIMER_DIAMOND);
        break;
    default:
        break;
    }
}

void MainView::CreateFallingWindow(int kind)
{
    ArrivalRequest request{.kind = kind, .screenWidth = m_cxScreen, .screenHeight = m_cyScreen};
    // Two separate draws, so the two values vary independently. The sequence was seeded when the
    // message arrived.
    request.random1 = RandomPlace();
    request.random2 = RandomPlace();
    if (auto window = m_windows.CreateArrival(request))
        m_doc.m_viewState.ArrivalListOf(kind)->push_back(std::move(window));
}

// ---- tray and menus ----

void MainView::OnTrayNotify(int iconId, TrayMouse mouse)
{
    if (iconId != kTrayIconId) return;
    switch (mouse) {
    case TrayMouse::LeftDown:
        // A double click arrives as down, up, double click, up. The first up finds the flag false
        // and does nothing; the double click sets the flag and cancels the pending menu; the
        // second up then toggles the window.
        m_bTrayDblClk = false;
        StartTimer(ID_TIMER_TRAYCLICK, m_services.doubleClickMs);
        break;
    case TrayMouse::LeftDoubleClick:
        m_bTrayDblClk = true;
        StopTimer(ID_TIMER_TRAYCLICK);
        break;
    case TrayMouse::LeftUp:
        if (!m_bTrayDblClk) break;
        m_doc.m_tool.ToggleWindowByTitle(kMainWindowTitle);
        DestroyPeerListWindow();
        m_shell.BringMainWindowToFront();
        break;
    case TrayMouse::RightUp:
        ShowTrayMenu();
        break;
    default:
        break;
    }
}

void MainView::ShowTrayMenu()
{
    // Exactly one of the two items is enabled, depending on whether the main window is visible
    // now.
    const bool visible = m_shell.IsMainWindowVisible();
    m_shell.ShowTrayMenu({.showEnabled = !visible, .hideEnabled = visible});
}

bool MainView::OnCommand(int command)
{
    switch (command) {
    case ID_VIEW_SHOW_FROM_TRAY:
        OnShowFromTray();
        return true;
    case ID_VIEW_HIDE_TO_TRAY:
        OnHideToTray();
        return true;
    case ID_VIEW_EXIT_RESIDENT:
        OnExitResident();
        return true;
    default:
        // The view handles just its three tray commands; the others go to the document, whose
        // answer tells whether the command was known.
        return m_doc.OnCommand(command);
    }
}

void MainView::OnShowFromTray()
{
    m_doc.m_tool.ToggleWindowByTitle(kMainWindowTitle);
}

void MainView::OnHideToTray()
{
    m_doc.m_tool.ToggleWindowByTitle(kMainWindowTitle);
    DestroyPeerListWindow();
}

void MainView::DestroyPeerListWindow()
{
    if (m_windows.PeerList().HasWindow()) m_windows.PeerList().Destroy();
    // Cleared even when there was no window, so the flag agrees with the window's state after
    // every call.
    m_doc.m_viewState.m_bPeerListShown = false;
}

void MainView::OnToggleInfoList(int code)
{
    // Code 1 closes in any case; other codes toggle, so an open list closes and a closed one
    // opens.
    if (code == 1 || m_windows.PeerList().HasWindow()) {
        DestroyPeerListWindow();
        return;
    }
    m_windows.PeerList().Create();
    m_doc.m_viewState.m_bPeerListShown = true;
    // Rebuilt right after creation, so the new window shows the peers already known and need not
    // wait for the next datagram.
    m_windows.PeerList().Rebuild();
}

void MainView::OnMessageSeen(int code)
{
    if (code == 0) ShowNoNewMail();
}

void MainView::OnExitResident()
{
    // Stopped first, so that no new hello can follow the goodbye and put this computer back on
    // other lists. The goodbye goes out before the program is told to exit, with a pause on either
    // side.
    StopTimer(ID_TIMER_PRESENCE);
    Pause(kExitPauseMs);
    BroadcastLeave();
    Pause(kExitPauseMs);
    m_shell.SaveLayoutAndExit();
}

void MainView::ShowNewMail()
{
    m_shell.SetTrayIcon(TRAYICON_NEW, TipNew());
    // If the icon is already blinking, this only restarts the current interval.
    StartTimer(ID_TIMER_BLINK, kBlinkMs);
}

void MainView::ShowNoNewMail()
{
    m_shell.SetTrayIcon(TRAYICON_IDLE, TipNone());
    StopTimer(ID_TIMER_BLINK);
}

// ---- presence ----

PresenceFields MainView::OwnNames() const
{
    return {m_doc.m_strGroup, m_doc.m_strHost, m_doc.m_strUser};
}

void MainView::SendPresence(std::int32_t kind)
{
    if (m_pBroadcast) m_pBroadcast->SendPresence(m_doc.m_util, kind, OwnNames());
    // Called even when there is no socket, so an observer sees each attempt to send and not only
    // real broadcasts.
    if (m_services.presenceSent) m_services.presenceSent(kind);
}

void MainView::BroadcastPresence()
{
    SendPresence(HelloKind(IsBusy()));
}

void MainView::BroadcastLeave()
{
    SendPresence(PRESENCE_BYE);
}

void MainView::RunPresenceCycle(int pauseMs)
{
    // The list starts empty; the addresses of the names stay bound unless silent for a whole cycle.
    m_doc.m_listPeers.ClearPeers();
    m_doc.m_listPeers.BeginCycle();
    Pause(pauseMs);
    BroadcastPresence();
    Pause(pauseMs);
    RebuildPeerListIfOpen();
}

void MainView::OnPresence(std::int32_t kind, const std::string& text, const QHostAddress& sender)
{
    // A burst of datagrams rebuilds the peer-list dialog once, when the burst has been read.
    if (m_presence->OnPresenceDatagram(kind, text, sender) && !m_peerListRefresh.isActive())
        m_peerListRefresh.start();
}

void MainView::RebuildPeerListIfOpen()
{
    if (m_windows.PeerList().HasWindow()) m_windows.PeerList().Rebuild();
}

// ---- sending and composing ----

int MainView::OnSendComposed(const CSendContent& content)
{
    ComposeDialog& dlg = m_windows.Compose();
    dlg.m_listReceived.clear();
    // Taken once for the whole send, so all recipients get the message with the same time.
    const murex::OleDate time = Now();
    const std::string ownHost = m_doc.m_strHost;
    // Moved out before any prompt or network call, so the loop does not depend on the dialog's
    // list. The clear then leaves that list in a known empty state.
    const std::vector<CRecipient> recipients = std::move(dlg.m_listSend);
    dlg.m_listSend.clear();
    // Network undo takes back m_msgLastSent: it is offered only when exactly one computer took this
    // message, never after a send that left m_msgLastSent holding an older one.
    m_doc.m_bUndoReady = false;
    // Without an own host name nothing is sent, and both recipient lists are already empty.
    if (ownHost.empty()) return 0;
    for (const CRecipient& to : recipients) {
        m_shell.SetWaitCursor(true);
        if (SendToRecipient(to, content, ownHost, time)) dlg.m_listReceived.push_back(to);
        m_shell.SetWaitCursor(false);
    }
    m_doc.m_bUndoReady = dlg.m_listReceived.size() == 1;
    // 1 means that the send was carried out, not that it succeeded; m_listReceived holds the
    // recipients who took the message.
    return 1;
}

bool MainView::SendToRecipient(const CRecipient& to, const CSendContent& content, const std::string& ownHost,
                               const murex::OleDate& time)
{
    murex::PromptService& prompt = m_doc.Prompt();
    std::string address;
    // Every recipient is tried; one that cannot be reached is named, so nobody misses a message silently.
    if (!m_doc.ResolveHost(to.m_strHost, address)) {
        prompt.tell(murex::cp932("接続相手") + to.m_strHost +
                    murex::cp932("さんが見当たりませんでした(T_T)"));
        return false;
    }
    // From here the address is known, so later prompts name it beside the host.
    const std::string where = murex::cp932("接続相手") + to.m_strHost + "(" + address + ")";
    if (!m_doc.ConnectMsgChannel(address)) {
        prompt.tell(where + murex::cp932("さんが見当たりませんでした(T_T)"));
        return false;
    }
    CMsg msg;
    msg.m_strFrom = m_doc.m_strUser;
    msg.m_strTo = to.m_strUser;
    msg.m_strToHost = to.m_strHost;
    msg.m_strFromHost = ownHost;
    msg.m_time = time;
    msg.m_strSubject = content.m_strSubject;
    msg.m_strBody = content.m_strBody;
    msg.m_nKind = content.m_nKind;
    msg.m_nResult = 0;
    msg.m_nState = MSGSTATE_UNOPENED;
    msg.m_nIncoming = 1;
    const bool sent = m_doc.SendOnMsgChannel(msg);
    // Closed before the result is looked at, so both outcomes release the channel and it does not
    // stay open while the warning is shown.
    m_doc.CloseMsgChannel();
    if (!sent) {
        prompt.tell(where + murex::cp932("さんにﾒｯｾｰｼﾞを送れませんでした(T_T)"), murex::PromptIcon::Warning);
        return false;
    }
    // Reached only after a successful send. With several recipients the last success is what
    // remains, which is why undo is offered for a single one only.
    CMurexDoc::CopyMsg(msg, m_doc.m_msgLastSent);
    return true;
}

int MainView::OnOpenCompose(int kind, const std::string& subject)
{
    ComposeDialog& dlg = m_windows.Compose();
    dlg.ShowWindow();
    // A given subject needs no typing, so the body gets the focus; otherwise the subject does.
    dlg.FocusControl(subject.empty() ? IDC_COMPOSE_SUBJECT : IDC_COMPOSE_BODY);
    const std::string rectText = m_doc.Profile().readString("settings", "DlgClipRect", {});
    if (!rectText.empty()) {
        const WindowRect rect = m_doc.m_util.StrToRect(rectText);
        // The stored place is used only if its top left corner is still on a screen, so the dialog
        // is not lost after a monitor has been removed.
        if (m_doc.m_util.IsOnScreen(QPoint(rect.left, rect.top))) dlg.MoveTo(rect);
    }
    dlg.m_nMode = 0;
    dlg.SetLayout(0);
    dlg.m_strSubject = subject;
    dlg.m_nKind = kind;
    // Comes after the mode, layout, subject and kind are set, so the controls are updated from the
    // complete state.
    dlg.UpdateControls();
    return 1;
}

int MainView::OnReplyCompose(const CMsgRow& row, int code)
{
    ComposeDialog& dlg = m_windows.Compose();
    dlg.ShowWindow();
    // Mode 1 is the starting point; codes 1 and 2 change it to 2 and 3 below, while the layout
    // stays 1 for every code.
    dlg.m_nMode = 1;
    dlg.SetLayout(1);
    dlg.m_strToUser = row.m_strName;
    dlg.m_strToHost = row.m_strPeerHost;
    switch (code) {
    case 0:
        // The prefix is added only once: "Hello" becomes "RE:Hello", and "RE:Hello" stays. The
        // test is case sensitive, so "Re:Hello" becomes "RE:Re:Hello".
        dlg.m_strSubject =
            row.m_strSubject.rfind("RE:", 0) == 0 ? row.m_strSubject : "RE:" + row.m_strSubject;
        dlg.m_nKind = MSGKIND_NORMAL;
        dlg.LoadQuotedText(true);
        break;
    case 1:
        dlg.m_nMode = 2;
        dlg.m_strSubject.clear();
        dlg.m_nKind = MSGKIND_MEMO;
        break;
    case 2:
        dlg.m_nMode = 3;
        // The whole row is kept, so the dialog still knows which stored message the draft came
        // from.
        dlg.m_rowDraft = row;
        dlg.m_strSubject = row.m_strSubject;
        dlg.m_nKind = MSGKIND_NONE;
        dlg.LoadQuotedText(false);
        break;
    case 3:
        dlg.m_strSubject = row.m_strSubject;
        dlg.m_nKind = MSGKIND_NORMAL;
        dlg.LoadQuotedText(true);
        break;
    default:
        break;
    }
    dlg.UpdateControls();
    return 1;
}

int MainView::OnOpenMessageWindow(const CMsg& msg)
{
    auto window = m_windows.CreateMessageWindow();
    if (!window) return 1;
    // The reference stays good after the move, because only the pointer goes into the list and the
    // window itself does not move.
    MessageWindow& w = *window;
    m_doc.m_viewState.m_listMsgWnd.push_back(std::move(window));
    CMurexDoc::CopyMsg(msg, w.m_msg);
    w.m_opened = Now();
    // Time and number together identify the window for CloseMessageWindow; the number tells apart
    // windows opened at the same moment.
    w.m_nId = m_nNextWndId++;
    // The box the message is filed in, whatever the list shows (a search finds it in any box).
    w.m_nBox = m_doc.BoxHoldingMsg(msg);
    w.ShowMessage();
    return 1;
}

int MainView::OnDocCommand(int code)
{
    switch (code) {
    case VIEWCMD_EXIT:
        OnExitResident();
        break;
    case VIEWCMD_SYSTEM_SETTINGS:
        m_windows.RunSystemSettings();
        break;
    case VIEWCMD_EDIT_PHRASES:
        m_windows.EditPhraseButtons();
        break;
    case VIEWCMD_TOGGLE_BUSY: {
        const std::string name = m_doc.UserValueName("no_accept");
        // Written to the profile, where IsBusy reads it each time, so the next hello already
        // carries the new state.
        m_doc.Profile().writeInt(kSettings, name, IsBusy() ? 0 : 1);
        break;
    }
    default:
        break;
    }
    return 1;
}

// ---- arrivals ----

void MainView::TellUpgrade()
{
    m_doc.Prompt().tell(murex::cp932("「Murex21」をﾊﾞｰｼﾞｮﾝｱｯﾌﾟして下さい"), murex::PromptIcon::None);
}

int MainView::OnMessageArrived(CMsg msg, int kind)
{
    murex::msvcSrand(static_cast<std::uint32_t>(std::time(nullptr)));
    // With "tokusyu" at 1 no display opens, whatever the kind: the icon blinks and the sender is
    // answered with MSGRES_NO_EFFECTS. The message is a copy, so changing it for the reply leaves
    // the caller's untouched.
    if (m_doc.Profile().readInt(kSettings, m_doc.UserValueName("tokusyu"), 0) == 1) {
        msg.m_nResult = MSGRES_NO_EFFECTS;
        msg.m_nIncoming = 0;
        m_shell.SetTrayIcon(TRAYICON_NEW, TipNew());
        m_doc.QueueReply(msg);
        StartTimer(ID_TIMER_BLINK, kBlinkMs);
        return 0;
    }
    switch (kind) {
    case MSGKIND_NONE:
        break;
    case MSGKIND_SNOW:
        // A second snow message during a fall starts the count over on the same timer, so 21 more
        // ticks follow instead of two falls running side by side.
        m_nSnowCount = 0;
        StartTimer(ID_TIMER_SNOW, kSnowMs);
        break;
    case MSGKIND_DIAMOND_DUST:
        m_nDiamondCount = 0;
        StartTimer(ID_TIMER_DIAMOND, kDiamondFirstMs);
        break;
    case MSGKIND_NORMAL:
    case MSGKIND_MEMO:
    case MSGKIND_UFO:
    case MSGKIND_BUILDING:
        OpenArrivalDisplay(kind, msg);
        break;
    default:
        // A kind this build does not know opens no display, but it still counts as new mail below.
        TellUpgrade();
        break;
    }
    ShowNewMail();
    return 0;
}

void MainView::OpenArrivalDisplay(int kind, const CMsg& msg)
{
    // The list pointer is used unchecked, so only kinds that have an arrival list may be passed
    // in.
    MainViewState::ArrivalList& list = *m_doc.m_viewState.ArrivalListOf(kind);
    ArrivalRequest request{.kind = kind, .msg = msg, .screenWidth = m_cxScreen, .screenHeight = m_cyScreen};
    // The index is the number of displays of this kind already open: the first gets 0, the next 1.
    if (kind == MSGKIND_MEMO || kind == MSGKIND_BUILDING) request.index = static_cast<int>(list.size());
    if (auto window = m_windows.CreateArrival(request)) list.push_back(std::move(window));
}

void MainView::OnChatLine(const CMsg& msg, int code)
{
    if (code != 0) return;
    // A chat window's pair holds the other side in its From fields, while a chat line names that
    // side in its To fields, so To is matched against From here.
    if (ChatWindow* open = FindChatWindow(msg.m_strToHost, msg.m_strTo)) {
        open->AddLine(open->Pair().m_strFrom, msg.m_strBody);
        return;
    }
    if (ChatWindow* made = MakeChatWindow(msg.m_strToHost, msg.m_strTo))
        made->AddLine(msg.m_strTo, msg.m_strBody);
}

ChatWindow* MainView::FindChatWindow(const std::string& host, const std::string& user) const
{
    for (const auto& w : m_doc.m_viewState.m_listChat)
        if (w->Pair().m_strFrom == user && w->Pair().m_strFromHost == host) return w.get();
    return nullptr;
}

ChatWindow* MainView::MakeChatWindow(const std::string& host, const std::string& user)
{
    CMsg pair;
    pair.m_strFrom = user;
    // This side is the To half of the pair, which is the arrangement FindChatWindow and
    // CloseChatWindow compare against.
    pair.m_strTo = m_doc.m_strUser;
    pair.m_strFromHost = host;
    pair.m_strToHost = m_doc.m_strHost;
    auto window = m_windows.CreateChat(pair);
    if (!window) return nullptr;
    m_doc.m_viewState.m_listChat.push_back(std::move(window));
    // The pointer is borrowed from the list and holds only until CloseChatWindow erases the entry.
    return m_doc.m_viewState.m_listChat.back().get();
}

void MainView::OpenChatWindow(const std::string& host, const std::string& user)
{
    // An open chat with the same user and host is brought forward, so each pair keeps a single
    // window.
    if (ChatWindow* open = FindChatWindow(host, user))
        open->Focus();
    else
        MakeChatWindow(host, user);
}

int MainView::OnMessageRetracted(CMsg msg, int kind)
{
    // While a cipher job runs the box is left alone and the sender is told to try later; displays
    // and tray icon stay as they are too.
    if (IsCipherJobRunning()) {
        msg.m_nResult = MSGRES_UNDO_LATER;
        m_doc.QueueReply(msg);
        return 0;
    }
    // 8888 promises that the message is gone: it goes out only once the box file no longer holds it.
    const int removed = m_doc.RemoveAndStore(BOX_RECEIVED, msg);
    if (removed < 0) return 0;  // the user has been told; the message stays and nothing is answered
    if (removed) {
        msg.m_nResult = MSGRES_UNDO_DONE;
        m_doc.QueueReply(msg);
        // Sent only while the received box is on show, since in another box the list has no row
        // for this message.
        if (m_doc.m_nCurBox == BOX_RECEIVED) m_doc.NotifyListCommand(msg, 10);
        m_doc.UpdateViews(10 + BOX_RECEIVED);
    } else {
        // The sender learns that nothing was removed from the box, yet the arrival display is
        // still closed below.
        msg.m_nResult = MSGRES_UNDO_NOT_FOUND;
        m_doc.QueueReply(msg);
    }
    switch (kind) {
    case MSGKIND_NONE:
        break;
    case MSGKIND_NORMAL:
    case MSGKIND_MEMO:
    case MSGKIND_UFO:
    case MSGKIND_BUILDING:
        EraseFirst(*m_doc.m_viewState.ArrivalListOf(kind),
                   [&](const ArrivalDisplay& w) { return SameArrival(w.Msg(), msg); });
        break;
    case MSGKIND_SNOW:
        // The timer must stop before the windows are cleared, or a later tick would add new ones.
        StopTimer(ID_TIMER_SNOW);
        Pause(kUndoPauseMs);
        CloseSnowWindows();
        break;
    case MSGKIND_DIAMOND_DUST:
        StopTimer(ID_TIMER_DIAMOND);
        Pause(kUndoPauseMs);
        CloseDiamondDustWindows();
        break;
    default:
        TellUpgrade();
        break;
    }
    ShowNoNewMail();
    return 0;
}

int MainView::CloseNoticeWindow(const CMsg& msg)
{
    return EraseFirst(m_doc.m_viewState.m_listArrived,
                      [&](const ArrivalDisplay& w) { return SameArrival(w.Msg(), msg); });
}
int MainView::CloseMemoWindow(const CMsg& msg)
{
    return EraseFirst(m_doc.m_viewState.m_listMemo,
                      [&](const ArrivalDisplay& w) { return SameArrival(w.Msg(), msg); });
}
int MainView::CloseUfoWindow(const CMsg& msg)
{
    return EraseFirst(m_doc.m_viewState.m_listUfo,
                      [&](const ArrivalDisplay& w) { return SameArrival(w.Msg(), msg); });
}
int MainView::CloseBuildingWindow(const CMsg& msg)
{
    return EraseFirst(m_doc.m_viewState.m_listBuilding,
                      [&](const ArrivalDisplay& w) { return SameArrival(w.Msg(), msg); });
}

int MainView::CloseSnowWindows()
{
    m_doc.m_viewState.m_listSnow.clear();
    // Clears all snow windows, whichever message they came from, and answers 1 even if there were
    // none.
    return 1;
}

int MainView::CloseDiamondDustWindows()
{
    m_doc.m_viewState.m_listDiamond.clear();
    return 1;
}

int MainView::CloseFallenWindow(int kind, const ArrivalDisplay* window)
{
    if (kind != MSGKIND_SNOW && kind != MSGKIND_DIAMOND_DUST) return 0;
    // Compared by address, because falling windows are created without a copy of the message and
    // cannot be told apart by content.
    return EraseFirst(*m_doc.m_viewState.ArrivalListOf(kind),
                      [&](const ArrivalDisplay& w) { return &w == window; });
}

int MainView::CloseMessageWindow(const murex::OleDate& opened, int id)
{
    return EraseFirst(m_doc.m_viewState.m_listMsgWnd,
                      [&](const MessageWindow& w) { return w.m_opened == opened && w.m_nId == id; });
}

void MainView::UpdateMessageWindows(const CMsg& msg)
{
    for (const auto& w : m_doc.m_viewState.m_listMsgWnd) {
        // Unlike the close functions, this goes on after a match, so every window showing the
        // message gets the new body. The other fields stay as they were.
        if (!SameShownMessage(w->m_msg, msg)) continue;
        w->m_msg.m_strBody = msg.m_strBody;
        w->ShowMessage();
    }
}

int MainView::CloseChatWindow(const CMsg& pair)
{
    return EraseFirst(m_doc.m_viewState.m_listChat, [&](const ChatWindow& w) {
        const CMsg& p = w.Pair();
        // All four names must agree in the same roles; a pair with the two sides swapped does not
        // match.
        return p.m_strFrom == pair.m_strFrom && p.m_strTo == pair.m_strTo &&
               p.m_strFromHost == pair.m_strFromHost && p.m_strToHost == pair.m_strToHost;
    });
}
