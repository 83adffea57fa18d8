// The document: the hub of the program's data. It comes into being before any window exists: it
// runs the setup wizard or the login, fixes the user folder and the data-file paths, derives the
// keys and reads the settings. It keeps the four mail boxes with their box files.
#pragma once

#include <QHostAddress>
#include <QObject>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/box_file.h"
#include "core/channel.h"
#include "core/channel_outbox.h"
#include "core/cipher_job_queue.h"
#include "core/crypt_request.h"
#include "core/doc_view.h"
#include "core/key_constants.h"
#include "core/key_table.h"
#include "core/main_view_state.h"
#include "core/msg.h"
#include "core/msg_codes.h"
#include "core/msg_row.h"
#include "core/murex_tool.h"
#include "core/peer_list.h"
#include "core/reply_tracker.h"
#include "core/send_content.h"
#include "core/utility.h"

class CommandDialogs;
class HostResolver;
class SoundService;
class StartupDialogs;
class UtilityGui;
namespace murex {
class Profile;
class PromptService;
namespace test {
struct DocAccess;
}
}  // namespace murex

// Mail-box index.
inline constexpr int BOX_RECEIVED = 0;
inline constexpr int BOX_SENT = 1;
inline constexpr int BOX_TRASH = 2;
inline constexpr int BOX_DRAFTS = 3;
inline constexpr int BOX_NONE = 99;  // GetBoxIndex of an unknown name

// The message font: face name (CP932), height in tenths of a point, weight and styles.
struct DocFont {
    std::string faceName;
    std::int32_t height = 100;
    std::int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

struct DocColor {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const DocColor&) const = default;
};

// One row being dragged: the list item where it was and a copy of the row.
struct DragEntry {
    std::int32_t item = 0;
    CMsgRow row;
};

// What the document is given: the settings profile, the prompt service, the dialogs it opens, the
// sounds, the name resolver (null: the system's) and the window system its toolbox uses (null: no
// screen, no desktop). hostName replaces the own computer name and listenAddress the local address
// of every channel (tests run several documents on one machine); connectTimeoutMs bounds each
// connect attempt.
struct DocServices {
    murex::Profile* profile = nullptr;
    murex::PromptService* prompt = nullptr;
    StartupDialogs* startup = nullptr;
    CommandDialogs* dialogs = nullptr;
    SoundService* sound = nullptr;
    HostResolver* resolver = nullptr;
    const UtilityGui* gui = nullptr;
    std::optional<std::string> hostName;
    QHostAddress listenAddress = QHostAddress(QHostAddress::AnyIPv4);
    int connectTimeoutMs = 3000;
    ChannelLimits channelLimits;
};

// Whether two messages are the same one in a mail box: sender, recipient, subject and the time text.
bool SameMessageKey(const MsgFields& a, const MsgFields& b);

class CMurexDoc {
public:
    explicit CMurexDoc(const DocServices& services);
    ~CMurexDoc();
    CMurexDoc(const CMurexDoc&) = delete;
    CMurexDoc& operator=(const CMurexDoc&) = delete;

    // Start-up.
    void InitKeyTable();
    int RunSetupWizard();
    int RunLogin();
    // Derives user e and d from prefix + password; false (slots emptied) when the password is too
    // long for the key derivation or the derivation fails.
    bool SetUserKey(std::string_view password, std::string_view prefix);

    // Channels.
    bool OnNewDocument();
    void DeleteContents();
    int ResolveHost(const std::string& host, std::string& address);
    int ConnectMsgChannel(const std::string& address) { return ConnectChannel(CHANNEL_MSG, address); }
    int ConnectUndoChannel(const std::string& address) { return ConnectChannel(CHANNEL_UNDO, address); }
    int ConnectReplyChannel(const std::string& address) { return ConnectChannel(CHANNEL_REPLY, address); }
    int ConnectNoticeChannel(const std::string& address) { return ConnectChannel(CHANNEL_NOTICE, address); }
    // Each returns false when the record could not be written (the caller tells the user).
    bool SendOnMsgChannel(const CMsg& msg) { return SendOnChannel(CHANNEL_MSG, msg); }
    bool SendOnUndoChannel(const CMsg& msg) { return SendOnChannel(CHANNEL_UNDO, msg); }
    bool SendOnReplyChannel(const CMsg& msg) { return SendOnChannel(CHANNEL_REPLY, msg); }
    bool SendOnNoticeChannel(const CMsg& msg) { return SendOnChannel(CHANNEL_NOTICE, msg); }
    void CloseMsgChannel() { CloseChannel(CHANNEL_MSG); }
    void CloseUndoChannel() { CloseChannel(CHANNEL_UNDO); }
    void CloseReplyChannel() { CloseChannel(CHANNEL_REPLY); }
    void CloseNoticeChannel() { CloseChannel(CHANNEL_NOTICE); }
    int SendUndoRequest(const CMsg& msg);
    // The whole exchange of a reply with its question to try again: for what the user starts (a chat line).
    int SendReply(const CMsg& msg);
    // A reply or answer that a peer's record causes, to the record's m_strFromHost: queued and sent
    // without holding the program. False when the computer is unknown or the queue is full.
    bool QueueReply(const CMsg& msg);
    // Queued like a reply, on channel 3; 1 when queued. Once it is delivered the received message is
    // marked opened, stored and its row told (UM_LIST_COMMAND code 1).
    int SendOpenedNotice(const CMsg& msg);
    // Records queued and not yet delivered or given up.
    std::size_t PendingSends() const { return m_outbox->Pending(); }
    void AcceptMsgChannel();
    void OnReceiveMsg(CMsg msg);
    void OnReceiveUndo(CMsg msg);
    // from: the address the record came from; a reply is acted on only from where its message went.
    void OnReceiveReply(CMsg msg, const QHostAddress& from);
    void OnReceiveNotice(CMsg msg);
    // The addresses a computer name is known at: the address presence binds it to, else (only then)
    // the resolver's answer.
    std::vector<QHostAddress> AddressesOf(const std::string& host);
    // Whether a record claiming to come from host may have come from address.
    bool IsClaimedHostAt(const std::string& host, const QHostAddress& address, bool acceptUnknown);
    int ChannelPort(int channel) const { return m_nPort + channel; }

    // Peers and the refuse list (m_listPeers has the other operations).
    int IsRefused(const std::string& label) const { return m_listPeers.IsRefused(label) ? 1 : 0; }
    int FindPeer(const std::string& host, const std::string& user) const
    {
        return m_listPeers.FindPeer(host, user) ? 1 : 0;
    }

    // Views and notifications.
    void AddView(DocView* view);
    void RemoveView(DocView* view);
    void UpdateViews(int boxCode);
    void NotifyMsgArrived(const CMsg& msg, int kind);
    void NotifyUndoRequest(const CMsg& msg, int kind);
    void NotifySaveShownText(CMsgRow row, int code);
    void RequestComposeFromRow(CMsgRow row, int code);
    void NotifyInfoList(int code);
    void RequestCompose(int kind, std::string subject);
    void NotifyCipherJob(const CCryptRequest& request, int code);
    void RequestSend(CSendContent content, int code);
    void NotifyTextView(std::string text, int code);
    void NotifyRowDrag(CMsgRow row, int code);
    void NotifyListCommand(const CMsg& msg, int code);
    void NotifyMailSeen(int code);
    // Code 1 (exit) is queued so that it runs after the command that asked has returned.
    void SendViewCommand(int code);
    void NotifyChatLine(const CMsg& msg, int code);
    void RequestShowMsg(const CMsg& msg, int code);

    // Menu commands.
    bool OnCommand(int command);
    void OnEmptyTrash();
    void OnExitResident();
    void OnNetworkUndo();
    bool OnUpdateNetworkUndo() const { return m_bUndoReady; }
    void OnFindMessage();
    void OnInfoList();
    bool OnUpdateInfoList() const { return m_viewState.m_bPeerListShown; }
    void OnBusy();
    bool OnUpdateBusy() const;
    void OnNoSpecial();
    bool OnUpdateNoSpecial() const;
    void OnPasteMemo();
    void OnSendNew() { RequestCompose(MSGKIND_NORMAL, {}); }
    void OnAddUser();
    void OnEditPhraseButtons();
    void OnChangePassword();
    void OnSystemSettings();
    void OnMessageSettings();
    void OnHomePage();
    // Per-user setting names: the user name followed by a fixed word.
    std::string UserValueName(std::string_view word) const { return m_strUser + std::string(word); }

    // Mail boxes.
    CMsgItemList* GetBox(int box);
    int GetBoxIndex(std::string_view name) const;
    static std::string BoxName(int box);  // CP932; empty outside 0-3
    std::string BoxFilePath(int box) const;
    void AddToBox(CMsgItemList& list, const CMsg& msg);
    int MarkOpened(CMsgItemList& list, const CMsg& msg);
    int UpdateBody(CMsgItemList& list, const CMsg& key, const CMsg& source);
    int RemoveMsg(CMsgItemList& list, const CMsg& msg);
    // The box (0-3) holding the message (sender, recipient, subject, time text): the shown box when
    // it does, else the first that does; BOX_NONE when none does.
    int BoxHoldingMsg(const CMsg& msg);
    int RemoveRow(CMsgItemList& list, const CMsgRow& row);
    int RemoveRowByRecipient(CMsgItemList& list, const CMsgRow& row);
    int GetRowMsg(CMsgItemList& list, const CMsgRow& row, CMsg& out);
    int GetRowMsgByRecipient(CMsgItemList& list, const CMsgRow& row, CMsg& out);
    int MoveRow(CMsgItemList& source, int targetBox, const CMsgRow& row);
    int MoveRowByRecipient(CMsgItemList& source, int targetBox, const CMsgRow& row);
    static void CopyMsg(const CMsg& source, CMsg& target);
    static void ItemToMsg(const CMsgItem& item, CMsg& msg);
    static void MsgToItem(const CMsg& msg, CMsgItem& item);
    void UpdateShownBody(const CMsg& source);
    // Loads the box from its file: BOXREAD_END, BOXREAD_CUT (the records before the cut are kept),
    // or -1 when the file exists but cannot be read (the box is then empty and the file untouched).
    // A missing file is created empty. A file that could not be read is not saved over until it
    // has been read again: the user is told once, and SaveBox refuses it.
    int LoadBox(CMsgItemList& list, const std::string& path);
    void ClearBox(CMsgItemList& list);
    // Replaces the box file atomically; a failure is shown and leaves the old file as it was. A box of
    // the document whose file could not be read is never written over (false, without a word: the
    // load told the user).
    bool SaveBox(const CMsgItemList& list, const std::string& path);
    // Whether path is the file of a box whose last load could not read it.
    bool IsBoxFileUnread(const std::string& path) const;
    // Writes box 0-3 to its file.
    bool StoreBox(int box);
    // Changes of a box that are answered to a peer: each changes the box and writes its file, and when
    // the file cannot be written puts the box back as it was (the user is told). Append: whether it is
    // stored. Remove and mark opened (the first message with msg's key): 1 done and stored, 0 no such
    // message, -1 not stored.
    bool AppendAndStore(int box, const CMsg& msg);
    int RemoveAndStore(int box, const CMsg& msg);
    int MarkOpenedAndStore(int box, const CMsg& msg);
    void AddRowEntry(std::vector<DragEntry>& list, std::int32_t item, const CMsgRow& row);
    void FreeRowEntries(std::vector<DragEntry>& list);

    // The cipher job queue: items wait here between their check and the start of their job.
    void AddCipherFile(std::deque<CCipherFileItem>& list, const std::string& path, const std::string& kind);
    std::deque<CCipherFileItem> m_listCipherFiles;
    // A window asks before it writes the shared work files and does not write while it is true
    // (tellUser: the user is told to wait); the main view answers.
    bool IsCipherJobRunning(bool tellUser) const
    {
        return m_viewState.m_cipherJobs && m_viewState.m_cipherJobs->IsCipherJobRunning(tellUser);
    }

    murex::Profile& Profile() const { return *m_profile; }
    SoundService* Sound() const { return m_sound; }
    murex::PromptService& Prompt() const { return *m_prompt; }
    const KeyConstants& Keys() const { return m_keyConstants; }

    // Members, as the other parts of the program use them.
    bool m_bStartFailed = false;
    CUtility m_util;  // its cipher object makes every key derivation of the document
    CMsgItemList m_listReceived, m_listSent, m_listTrash, m_listDrafts;
    std::vector<DragEntry> m_listDragRows;
    std::string m_strUser = "testname";
    std::string m_strUserDir;
    DocFont m_logFont;
    DocColor m_crText;
    DocColor m_crBack;
    std::string m_strGroup;
    std::string m_strHost;
    std::int32_t m_nTry = 1;
    std::int32_t m_nWait = 60;
    bool m_bUndoReady = false;
    CMsg m_msgLastSent;
    std::int32_t m_nPort = 4100;
    CMurexTool m_tool;
    std::int32_t m_nCurBox = 0;
    CMsg m_msgShown;
    std::string m_strSendFile, m_strAcceptFile, m_strTrashFile, m_strDraftFile;
    std::string m_strButtonFile;
    std::string m_strTextFile, m_strTextCipherFile;
    std::string m_strTempFile;
    std::string m_strUserFile;
    std::string m_strHexFile;
    std::string m_strRefuseFile;
    std::int32_t m_nDragItem = 0;
    KeyTable m_szKeys;
    std::string m_strPassword;
    std::string m_strHint;
    std::string m_strDefaultPhrase;
    PeerList m_listPeers;  // the peers heard by presence, and the refuse list

    MainViewState m_viewState;  // its windows, the peer-list flag and the cipher-job answer

private:
    friend struct murex::test::DocAccess;  // tests read the channels' state

    void BuildDataPaths();
    // Removes what killed saves left beside the data files and loads the four boxes.
    void LoadBoxes();
    // Whether box 0-3 may change: a box whose file could not be read is read again first, and while it
    // still cannot be, the user is told and the box stays as it is.
    bool ChangeableBox(int box);
    int BoxIndexOf(const CMsgItemList& list) const;
    void ReadSettings();
    CCipher& KeyCipher() { return m_util.m_cipher; }

    int ConnectChannel(int channel, const std::string& address);
    bool SendOnChannel(int channel, const CMsg& msg);
    void CloseChannel(int channel);
    // The whole exchange of a reply or an undo request: look up, connect, send, close, and on failure
    // ask whether to try again.
    int SendWholeExchange(int channel, const CMsg& msg, const std::string& host);
    bool QueueRecord(int channel, const CMsg& msg, const std::string& host,
                     std::function<void(bool delivered)> done = {});
    void OnOpenedNoticeDelivered(const CMsg& msg);
    void OnChannelRecord(int channel, CMsg& msg, const QHostAddress& from);
    void AnswerChatRefusal(const CMsg& line, std::int32_t result);
    bool IsBusy() const;
    void Tell(const std::string& text);
    template <typename Call> void ForEachView(Call call);

    murex::Profile* m_profile;
    murex::PromptService* m_prompt;
    StartupDialogs* m_startup;
    CommandDialogs* m_dialogs;
    SoundService* m_sound;
    HostResolver* m_resolver;
    std::unique_ptr<HostResolver> m_systemResolver;
    QHostAddress m_listenAddress;
    int m_connectTimeoutMs;
    ChannelLimits m_channelLimits;
    KeyConstants m_keyConstants;
    ReplyTracker m_replies;
    std::vector<DocView*> m_views;
    ChannelBudget m_channelBudget;  // before the listeners, which give their bytes back to it
    std::array<std::unique_ptr<ChannelListener>, kChannelCount> m_pListen;
    std::unique_ptr<ChannelOutbox> m_outbox;
    std::array<bool, 4> m_boxUnreadable{};  // boxes whose last load could not read their file
    bool m_bTellingSaveFailure = false;
    std::array<std::unique_ptr<ChannelSender>, kChannelCount> m_pSocket;
    std::array<QHostAddress, kChannelCount> m_socketAddress;  // where each outgoing connection goes
    int m_lastConnectAttempts = 0;
    QObject m_queue;  // context of queued notifications: they die with the document
};
