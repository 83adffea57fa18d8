// The main view's logic: the resident hub of the program. It owns the presence socket and its
// cycle, the timers, the tray icon's state and click logic, the cipher job queue, and it opens
// every window through the window factory, keeping the document's window lists. The widget wires
// Qt to it; tests drive it with fakes (clock, pauses and double-click time are injectable).
#pragma once

#include <QHostAddress>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/cipher_job_queue.h"
#include "core/crypt_request.h"
#include "core/doc_view.h"
#include "core/presence.h"
#include "core/recipient.h"
#include "platform/ole_date.h"

class ArrivalDisplay;
class CBroadcastSocket;
class ChatWindow;
class CMurexDoc;
class MainViewShell;
class WindowFactory;

inline constexpr int ID_TIMER_TRAYCLICK = 0x8001;
inline constexpr int ID_TIMER_PRESENCE = 0x8002;
inline constexpr int ID_TIMER_SNOW = 0x8004;
inline constexpr int ID_TIMER_DIAMOND = 0x8005;
inline constexpr int ID_TIMER_BLINK = 0x8020;

// Commands of the tray and context menus.
inline constexpr int ID_VIEW_EXIT_RESIDENT = 32780;
inline constexpr int ID_VIEW_SHOW_FROM_TRAY = 32781;
inline constexpr int ID_VIEW_HIDE_TO_TRAY = 32782;

inline constexpr int kTrayIconId = 100;
inline constexpr char kMainWindowTitle[] = "Murex21";

enum class TrayMouse { LeftDown, LeftDoubleClick, LeftUp, RightDown, RightUp, Other };

// Bounds of the presence period in seconds ("brointkankaku").
inline constexpr int kPresenceMinSeconds = 10;
inline constexpr int kPresenceMaxSeconds = 9999;

struct MainViewServices {
    CMurexDoc* doc = nullptr;
    WindowFactory* windows = nullptr;
    MainViewShell* shell = nullptr;
    std::function<murex::OleDate()> clock;  // null: the local time
    std::function<void(int ms)> pause;      // null: a blocking sleep
    int doubleClickMs = 400;
    // Where presence datagrams go; empty: every interface's broadcast and the limited broadcast.
    std::vector<QHostAddress> presenceTargets;
    // Told of every presence datagram sent (kind), for tests and diagnostics.
    std::function<void(std::int32_t kind)> presenceSent;
    // The cipher job queue's worker and windows; null: cipher requests are refused.
    CipherJobRunner* cipher = nullptr;
    CipherWindows* cipherWindows = nullptr;
};

class MainView : public DocView, public CipherJobQuery {
public:
    explicit MainView(const MainViewServices& services);
    ~MainView() override;
    MainView(const MainView&) = delete;
    MainView& operator=(const MainView&) = delete;

    // Life cycle: the window is made (phrase bar, peer-list dialog, tray icon, first presence
    // timer), then the initial update (topmost, screen size, presence socket), then the first paint.
    void OnCreate();
    void OnInitialUpdate();
    void OnFirstPaint();

    // Timers: one QTimer per identifier; starting a running one replaces its period.
    void StartTimer(int id, int ms);
    void StopTimer(int id);
    bool IsTimerActive(int id) const;
    int TimerInterval(int id) const;  // -1 when stopped
    void OnTimer(int id);

    // Tray and menus.
    void OnTrayNotify(int iconId, TrayMouse mouse);
    void ShowTrayMenu();
    bool OnCommand(int command);
    void OnShowFromTray();
    void OnHideToTray();
    void OnExitResident();
    void OnToggleInfoList(int code);
    void OnMessageSeen(int code);

    // Presence.
    void RunPresenceCycle(int pauseMs);
    void BroadcastPresence();
    void BroadcastLeave();
    bool HasPresenceSocket() const { return m_pBroadcast != nullptr; }
    int PresencePeriodMs() const;

    // Message handling.
    int OnSendComposed(const CSendContent& content);
    int OnOpenCompose(int kind, const std::string& subject);
    int OnReplyCompose(const CMsgRow& row, int code);
    int OnOpenMessageWindow(const CMsg& msg);
    int OnDocCommand(int code);
    int OnMessageArrived(CMsg msg, int kind);
    int OnMessageRetracted(CMsg msg, int kind);

    int CloseNoticeWindow(const CMsg& msg);
    int CloseMemoWindow(const CMsg& msg);
    int CloseUfoWindow(const CMsg& msg);
    int CloseBuildingWindow(const CMsg& msg);
    int CloseSnowWindows();
    int CloseDiamondDustWindows();
    // A snowflake or crystal whose fall has ended leaves its list (kind 5 or 6); 1 when found.
    int CloseFallenWindow(int kind, const ArrivalDisplay* window);
    int CloseMessageWindow(const murex::OleDate& opened, int id);
    void UpdateMessageWindows(const CMsg& msg);
    int CloseChatWindow(const CMsg& pair);
    void OpenChatWindow(const std::string& host, const std::string& user);

    // The cipher job queue: one job at a time on the document's shared work files.
    int OnQueueCipherFile(const CCryptRequest& request, int code);
    // Checks and classifies the file and queues it; false (with a message) when it is refused.
    bool QueueCipherFile(const std::string& path);
    void StartNextCipherJob(std::deque<CCipherFileItem>& queue, int mode, const CCryptRequest& request);
    int OnCipherJobDone(std::int32_t result, const std::string& failedPath, const std::string& dest);
    int OnCipherProgress(int percent);
    // True while a cipher job runs (or its end has not been handled yet); with tellUser the user is
    // told to wait. Every window asks this before it writes the shared work files.
    bool IsCipherJobRunning(bool tellUser = false) const override;

    // The document's notifications.
    void OnMsgArrived(const CMsg& msg, int kind) override { OnMessageArrived(msg, kind); }
    void OnMsgRetract(const CMsg& msg, int kind) override { OnMessageRetracted(msg, kind); }
    void OnComposeFromRow(const CMsgRow& row, int code) override { OnReplyCompose(row, code); }
    void OnPeerList(int code) override { OnToggleInfoList(code); }
    void OnCompose(int kind, const std::string& subject) override { OnOpenCompose(kind, subject); }
    void OnSendContent(const CSendContent& content, int) override { OnSendComposed(content); }
    void OnMailSeen(int code) override { OnMessageSeen(code); }
    void OnViewCommand(int code) override { OnDocCommand(code); }
    // A chat line (code 0) goes to the window of its writer, made when there is none.
    void OnChatLine(const CMsg& msg, int code) override;
    void OnShowMsg(const CMsg& msg, int) override { OnOpenMessageWindow(msg); }
    void OnCipherJob(const CCryptRequest& request, int code) override { OnQueueCipherFile(request, code); }

    bool m_bTrayDblClk = false;
    bool m_bTipShown = false;
    int m_nSnowCount = 0;
    int m_nDiamondCount = 0;
    bool m_bBlinkPhase = false;
    int m_cxScreen = 0;
    int m_cyScreen = 0;
    int m_nNextWndId = 0;

private:
    murex::OleDate Now() const;
    void Pause(int ms) const;
    bool IsBusy() const;
    PresenceFields OwnNames() const;
    void SendPresence(std::int32_t kind);
    void OnPresence(std::int32_t kind, const std::string& text, const QHostAddress& sender);
    void RebuildPeerListIfOpen();
    void DestroyPeerListWindow();
    void CreateFallingWindow(int kind);
    void OpenArrivalDisplay(int kind, const CMsg& msg);
    void ShowNewMail();
    void ShowNoNewMail();
    void TellUpgrade();
    ChatWindow* FindChatWindow(const std::string& host, const std::string& user) const;
    ChatWindow* MakeChatWindow(const std::string& host, const std::string& user);
    bool SendToRecipient(const CRecipient& to, const CSendContent& content, const std::string& ownHost,
                         const murex::OleDate& time);

    CMurexDoc& m_doc;
    WindowFactory& m_windows;
    MainViewShell& m_shell;
    MainViewServices m_services;
    std::map<int, std::unique_ptr<QTimer>> m_timers;
    std::unique_ptr<CBroadcastSocket> m_pBroadcast;
    std::unique_ptr<PresenceHandler> m_presence;
    QTimer m_peerListRefresh;  // rebuilds the peer-list dialog after the datagrams at hand

    // The cipher job in progress: recorded from its start until its end is handled.
    bool m_bCipherJob = false;
    CCryptRequest m_cipherRequest;
    std::unique_ptr<CipherProgressDialog> m_pProgressDlg;
};
