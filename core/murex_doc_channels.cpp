// The document's side of the four TCP channels: listening, the outgoing connections, the whole
// exchanges and the handlers of arrived records.
#include <QNetworkInterface>

#include <chrono>
#include <thread>

#include "core/host_resolver.h"
#include "core/murex_doc.h"
#include "core/sound.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "platform/prompt.h"

namespace {

constexpr char kSettings[] = "Settings";
constexpr int kSendTimeoutMs = 10000;
constexpr int kCloseTimeoutMs = 3000;

// The computer a record claims to come from: the sender of messages and undo requests, the replier,
// chat writer or reader of an opened notice on the other two channels.
const std::string& claimedHost(int channel, const CMsg& msg)
{
    return channel == CHANNEL_MSG || channel == CHANNEL_UNDO ? msg.m_strFromHost : msg.m_strToHost;
}

bool sameIPv4(const QHostAddress& a, const QHostAddress& b)
{
    bool okA = false, okB = false;
    const quint32 x = a.toIPv4Address(&okA), y = b.toIPv4Address(&okB);
    return okA && okB && x == y;
}

std::string label(const std::string& user, const std::string& host)
{
    return user + " - " + host;
}

}  // namespace

bool CMurexDoc::OnNewDocument()
{
    if (m_bStartFailed) return false;
    // The refuse list is in force from the start, not only once the peer-list dialog has been opened.
    m_listPeers.LoadRefused(m_strRefuseFile);
    // The boxes are in memory before anything can arrive: every arrival is stored in its box file.
    LoadBoxes();
    for (int c = 0; c < kChannelCount; ++c) {
        auto listener = std::make_unique<ChannelListener>(
            c, [this, c](CMsg& msg, const QHostAddress& from) { OnChannelRecord(c, msg, from); },
            m_channelLimits, &m_channelBudget);
        if (c == CHANNEL_MSG) listener->setAcceptHook([this] { AcceptMsgChannel(); });
        if (!listener->listen(m_listenAddress, static_cast<quint16>(ChannelPort(c)))) return false;
        m_pListen[c] = std::move(listener);
    }
    return true;
}

void CMurexDoc::DeleteContents()
{
    for (int c = 0; c < kChannelCount; ++c)
        CloseChannel(c);
}

void CMurexDoc::AcceptMsgChannel()
{
    if (m_sound && m_profile->readInt(kSettings, "oto", 0) == 1) m_sound->Play(SystemSound::Stop);
}

std::vector<QHostAddress> CMurexDoc::AddressesOf(const std::string& host)
{
    // The address presence heard the computer from; a name lookup only for one presence does not know.
    std::vector<QHostAddress> heard = m_listPeers.AddressesOf(host);
    if (!heard.empty()) return heard;
    return m_resolver->Resolve(host);
}

int CMurexDoc::ResolveHost(const std::string& host, std::string& address)
{
    const auto addresses = AddressesOf(host);
    if (addresses.empty()) return 0;
    address = addresses.front().toString().toStdString();
    return 1;
}

bool CMurexDoc::IsClaimedHostAt(const std::string& host, const QHostAddress& address, bool acceptUnknown)
{
    if (host == m_strHost) {
        // Our own name: the record must come from this machine.
        if (address.isLoopback() || sameIPv4(address, m_listenAddress)) return true;
        for (const QHostAddress& local : QNetworkInterface::allAddresses())
            if (sameIPv4(local, address)) return true;
        return false;
    }
    const auto known = AddressesOf(host);
    if (known.empty()) return acceptUnknown;
    for (const QHostAddress& a : known)
        if (sameIPv4(a, address)) return true;
    return false;
}

int CMurexDoc::ConnectChannel(int channel, const std::string& address)
{
    // A connection of this channel is still in use (a question is open inside its exchange).
    if (m_pSocket[channel]) return 0;
    const QHostAddress target(QString::fromStdString(address));
    if (target.isNull()) {
        Tell(murex::cp932("ソケットの作成に失敗しました。"));
        return 0;
    }
    const QHostAddress bind =
        m_listenAddress == QHostAddress(QHostAddress::AnyIPv4) ? QHostAddress() : m_listenAddress;
    auto sender = std::make_unique<ChannelSender>();
    int attempt = 0;
    m_lastConnectAttempts = 0;
    while (++m_lastConnectAttempts,
           !sender->connectTo(target, static_cast<quint16>(ChannelPort(channel)), bind, m_connectTimeoutMs)) {
        if (attempt < m_nTry) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100) * std::max(m_nWait, 0));
            ++attempt;
            continue;
        }
        if (channel == CHANNEL_REPLY) return 0;
        m_pSocket[channel] = std::move(sender);  // held while the question is open
        const bool again = m_prompt->askYesNo(murex::cp932("接続先が見あたりません。もう一回試しますか？"),
                                              murex::PromptIcon::None);
        sender = std::move(m_pSocket[channel]);
        if (!again) return 0;
        attempt = 0;
    }
    m_pSocket[channel] = std::move(sender);
    m_socketAddress[channel] = target;
    return 1;
}

bool CMurexDoc::SendOnChannel(int channel, const CMsg& msg)
{
    ChannelSender* sender = m_pSocket[channel].get();
    if (!sender) return false;
    if (!sender->send(WriteMsgRecord(msg), kSendTimeoutMs)) {
        m_pSocket[channel].reset();
        return false;
    }
    const QHostAddress& to = m_socketAddress[channel];
    if (channel == CHANNEL_MSG) m_replies.MessageSent(msg, to);
    if (channel == CHANNEL_UNDO) m_replies.UndoSent(msg, to);
    if (channel == CHANNEL_REPLY && msg.m_nResult == MSGRES_CHAT_LINE)
        m_replies.ChatLineSent(msg.m_strFrom, msg.m_strFromHost, to);
    return true;
}

void CMurexDoc::CloseChannel(int channel)
{
    if (!m_pSocket[channel]) return;
    m_pSocket[channel]->close(kCloseTimeoutMs);
    m_pSocket[channel].reset();
}

int CMurexDoc::SendWholeExchange(int channel, const CMsg& msg, const std::string& host)
{
    while (true) {
        std::string address;
        if (!ResolveHost(host, address)) return 0;
        if (ConnectChannel(channel, address)) {
            const bool sent = SendOnChannel(channel, msg);
            CloseChannel(channel);
            if (sent) return 1;
        }
        if (!m_prompt->askYesNo(
                murex::cp932("相手が見つからないか、ﾈｯﾄﾜｰｸが混んでいます。もう一回挑戦しますか？"),
                murex::PromptIcon::None))
            return 0;
    }
}

int CMurexDoc::SendReply(const CMsg& msg)
{
    return SendWholeExchange(CHANNEL_REPLY, msg, msg.m_strFromHost);
}

int CMurexDoc::SendUndoRequest(const CMsg& msg)
{
    return SendWholeExchange(CHANNEL_UNDO, msg, msg.m_strToHost);
}

bool CMurexDoc::QueueRecord(int channel, const CMsg& msg, const std::string& host,
                            std::function<void(bool delivered)> done)
{
    std::string address;
    if (!ResolveHost(host, address)) return false;
    ChannelOutbox::Record record{.to = QHostAddress(QString::fromStdString(address)),
                                 .port = static_cast<quint16>(ChannelPort(channel)),
                                 .bytes = WriteMsgRecord(msg),
                                 .retries = std::max(m_nTry, 0),
                                 .retryWaitMs = 100 * std::max(m_nWait, 0),
                                 .done = std::move(done)};
    return m_outbox->Queue(std::move(record));
}

bool CMurexDoc::QueueReply(const CMsg& msg)
{
    return QueueRecord(CHANNEL_REPLY, msg, msg.m_strFromHost);
}

int CMurexDoc::SendOpenedNotice(const CMsg& msg)
{
    return QueueRecord(CHANNEL_NOTICE, msg, msg.m_strFromHost,
                       [this, msg](bool delivered) {
                           if (delivered) OnOpenedNoticeDelivered(msg);
                       })
               ? 1
               : 0;
}

// The received message is opened once its sender has the notice; a notice that could not be
// delivered leaves it unopened, to be noticed again when it is next selected.
void CMurexDoc::OnOpenedNoticeDelivered(const CMsg& msg)
{
    if (MarkOpenedAndStore(BOX_RECEIVED, msg) < 0) return;
    if (SameMessageKey(m_msgShown, msg)) m_msgShown.m_nState = MSGSTATE_OPENED;
    NotifyListCommand(msg, LISTCMD_RECEIVED_OPENED);
    NotifyMailSeen(0);
}

void CMurexDoc::OnChannelRecord(int channel, CMsg& msg, const QHostAddress& from)
{
    // An answer to something we sent is judged by the reply tracker: it must come from the address
    // that was sent to. Every other record must come from where the computer it names is known to be;
    // only channel 0 takes a record from a computer that cannot be looked up at all.
    const bool answer = channel == CHANNEL_REPLY && msg.m_nResult != MSGRES_CHAT_LINE;
    if (!answer && !IsClaimedHostAt(claimedHost(channel, msg), from, channel == CHANNEL_MSG)) return;
    switch (channel) {
    case CHANNEL_MSG:
        OnReceiveMsg(std::move(msg));
        break;
    case CHANNEL_UNDO:
        OnReceiveUndo(std::move(msg));
        break;
    case CHANNEL_REPLY:
        OnReceiveReply(std::move(msg), from);
        break;
    case CHANNEL_NOTICE:
        OnReceiveNotice(std::move(msg));
        break;
    default:
        break;
    }
}

bool CMurexDoc::IsBusy() const
{
    return m_profile->readInt(kSettings, UserValueName("no_accept"), 0) == 1;
}

void CMurexDoc::Tell(const std::string& text)
{
    m_prompt->tell(text, murex::PromptIcon::None);
}

void CMurexDoc::OnReceiveMsg(CMsg msg)
{
    if (IsBusy()) {
        msg.m_nResult = MSGRES_BUSY;
        QueueReply(msg);
        return;
    }
    if (IsRefused(label(msg.m_strFrom, msg.m_strFromHost))) {
        msg.m_nResult = MSGRES_REFUSED;
        QueueReply(msg);
        return;
    }
    // A stored arrival is unopened and incoming, whatever the sender put there.
    msg.m_nResult = MSGRES_ACCEPTED;
    msg.m_nState = MSGSTATE_UNOPENED;
    msg.m_nIncoming = 1;
    // The 6000 promises that the message is kept: it goes out only once the box file holds it.
    if (!AppendAndStore(BOX_RECEIVED, msg)) return;
    QueueReply(msg);
    UpdateViews(20 + BOX_RECEIVED);
    NotifyMsgArrived(msg, msg.m_nKind);
}

void CMurexDoc::OnReceiveUndo(CMsg msg)
{
    NotifyUndoRequest(msg, msg.m_nKind);
}

void CMurexDoc::AnswerChatRefusal(const CMsg& line, std::int32_t result)
{
    CMsg answer = line;
    std::swap(answer.m_strFrom, answer.m_strTo);
    std::swap(answer.m_strFromHost, answer.m_strToHost);
    answer.m_nResult = result;
    QueueReply(answer);
}

void CMurexDoc::OnReceiveReply(CMsg msg, const QHostAddress& from)
{
    if (msg.m_nResult == MSGRES_CHAT_LINE) {
        if (IsBusy())
            AnswerChatRefusal(msg, MSGRES_CHAT_BUSY);
        else if (IsRefused(label(msg.m_strTo, msg.m_strToHost)))
            AnswerChatRefusal(msg, MSGRES_CHAT_REFUSED);
        else
            NotifyChatLine(msg, 0);
        return;
    }
    if (!m_replies.Accept(msg, from)) return;  // answers nothing we sent to that address
    switch (msg.m_nResult) {
    case MSGRES_ACCEPTED:
        msg.m_nState = MSGSTATE_UNOPENED;
        msg.m_nIncoming = 0;
        if (AppendAndStore(BOX_SENT, msg)) UpdateViews(20 + BOX_SENT);
        break;
    case MSGRES_REFUSED:
    case MSGRES_BUSY:
        msg.m_nState = MSGSTATE_BUSY;
        msg.m_nIncoming = 0;
        Tell(msg.m_strTo + murex::cp932("さんは忙しいので何も受け付けません。ﾒｯｾｰｼﾞは送信できません。"));
        if (AppendAndStore(BOX_SENT, msg)) UpdateViews(20 + BOX_SENT);
        break;
    case MSGRES_NO_EFFECTS:
        Tell(msg.m_strTo +
             murex::cp932("さんは特殊ﾒｯｾｰｼﾞの効果を断りました。（ﾒｯｾｰｼﾞ本文は正常に送信できました）"));
        break;
    case MSGRES_CHAT_BUSY:
    case MSGRES_CHAT_REFUSED:
        Tell(msg.m_strTo + murex::cp932("さんは忙しいのでﾁｬｯﾄは受け付けません。ﾒｯｾｰｼﾞは送信できません。"));
        break;
    case MSGRES_UNDO_DONE:
        if (RemoveAndStore(BOX_SENT, msg) < 0) break;  // the user has been told that the box stays
        UpdateViews(10 + BOX_SENT);
        NotifyTextView({}, 0);
        Tell(murex::cp932("ﾈｯﾄﾜｰｸｱﾝﾄﾞｩに成功しました！証拠は全て消えました！(＾＾V)"));
        break;
    case MSGRES_UNDO_LATER:
        Tell(murex::cp932("ﾈｯﾄﾜｰｸｱﾝﾄﾞｩに失敗しました。「ﾒｯｾｰｼﾞを見ている最中だから後にして」だって。"));
        break;
    case MSGRES_UNDO_NOT_FOUND:
        Tell(murex::cp932("ﾈｯﾄﾜｰｸｱﾝﾄﾞｩに失敗しました。相手が先に削除した？") + "\n" +
             murex::cp932("消したいときは、ｺﾞﾐ箱に移動してから削除して下さい"));
        break;
    default:
        break;
    }
}

void CMurexDoc::OnReceiveNotice(CMsg msg)
{
    if (MarkOpenedAndStore(BOX_SENT, msg) >= 0) NotifyListCommand(msg, 0);
}
