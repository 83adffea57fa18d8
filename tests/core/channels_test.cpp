/*
 * Exercises the message, reply and undo channels between two documents, alice on HOSTA and bob on
 * HOSTB, which talk over loopback addresses within one process. A send only starts an exchange:
 * the answer comes back on another connection while the event loop runs, so tests wait for a box,
 * a prompt or a view to change before they check anything. Results are then compared in the box
 * lists in memory, the box files on disk, and what the recording views and prompts saw. Where a
 * document would not produce the bytes a test needs, rawSend() or a bare socket writes records
 * straight to a channel.
 */
#include <gtest/gtest.h>

#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <set>
#include <thread>

#include "doc_access.h"
#include "doc_pair.h"
#include "unprivileged.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "read_file.h"

using murex::test::DocAccess;
using murex::test::DocPair;
using murex::test::Instance;
using murex::PromptAnswer;

namespace {

constexpr int kWaitMs = 10000;

using murex::test::readFile;

// Parses the file as it is on disk, independently of the document's list in memory, so a test can
// tell whether a change was really written.
CMsgItemList boxFile(const std::string& path)
{
    CMsgItemList list;
    ReadBoxRecords(readFile(path), list);
    return list;
}

// Raw bytes to a channel of the document at address, from 127.0.0.1; closes after writing unless keepOpen.
std::unique_ptr<QTcpSocket> rawSend(const Instance& to, int channel, const std::string& bytes,
                                    bool keepOpen = false)
{
    auto socket = std::make_unique<QTcpSocket>();
    // The source address matters: a record is dropped when the computer it names lives at another
    // address, and HOSTA is the one at 127.0.0.1.
    socket->bind(QHostAddress("127.0.0.1"), 0);
    socket->connectToHost(to.address, static_cast<quint16>(to.doc->ChannelPort(channel)));
    // Blocking here works even when the listener belongs to this same thread, because the kernel
    // completes the handshake before the listener's code accepts the connection.
    EXPECT_TRUE(socket->waitForConnected(2000));
    socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket->waitForBytesWritten(2000);
    // This closes only after the buffered bytes have been written, which for a long text may need
    // the event loop. The caller therefore keeps the returned socket alive until the receiver is
    // done; destroying it ends the connection.
    if (!keepOpen) socket->disconnectFromHost();
    return socket;
}

}  // namespace

TEST(Channels, MessageAcceptedAndFiledOnBothSides)
{
    DocPair pair;
    Instance &a = *pair.a, &b = *pair.b;
    b.profile.writeInt("Settings", "oto", 1);
    const CMsg msg = DocPair::Message(a, b, "hello");
    ASSERT_TRUE(DocPair::Send(a, msg));
    // The sent box gets its entry when the answer arrives, so by then the recipient has finished
    // and its side can be checked without another wait.
    ASSERT_TRUE(murex::test::waitFor([&] { return a.doc->m_listSent.size() == 1; }, kWaitMs));

    ASSERT_EQ(b.doc->m_listReceived.size(), 1u);
    const CMsgItem& got = b.doc->m_listReceived.front();
    EXPECT_EQ(got.m_strSubject, "hello");
    EXPECT_EQ(got.m_strBody, msg.m_strBody);
    // The two copies differ in the last value: 1 marks the recipient's as incoming, while the
    // sender's has 0.
    EXPECT_EQ(std::tie(got.m_nResult, got.m_nState, got.m_nIncoming), std::make_tuple(MSGRES_ACCEPTED, 0, 1));
    ASSERT_EQ(b.view.arrived.size(), 1u);
    EXPECT_EQ(b.sound.stops, 1);

    const CMsgItem& sent = a.doc->m_listSent.front();
    EXPECT_EQ(std::tie(sent.m_nResult, sent.m_nState, sent.m_nIncoming),
              std::make_tuple(MSGRES_ACCEPTED, 0, 0));
    EXPECT_EQ(sent.m_strToHost, "HOSTB");
    EXPECT_EQ(boxFile(b.doc->m_strAcceptFile).size(), 1u);
    EXPECT_EQ(boxFile(a.doc->m_strSendFile).size(), 1u);
    EXPECT_TRUE(a.prompt.texts().empty());
    EXPECT_TRUE(b.prompt.texts().empty());
}

TEST(Channels, AnArrivalIsInTheBoxFileBeforeItsAnswerWhateverViewsExist)
{
    DocPair pair;
    Instance &a = *pair.a, &b = *pair.b;
    b.doc->RemoveView(&b.view);  // no window at all
    std::size_t storedWhenAnswered = 0;
    // Reacts to the update of the sender's sent box, which is the moment the answer takes effect,
    // and counts what the recipient's file holds right then.
    struct Watch : DocView {
        std::function<void()> onSent;
        void OnBoxUpdate(int code) override
        {
            if (code == 20 + BOX_SENT) onSent();
        }
    } watch;
    watch.onSent = [&] { storedWhenAnswered = boxFile(b.doc->m_strAcceptFile).size(); };
    a.doc->AddView(&watch);
    for (const std::size_t n : {1u, 2u}) {
        ASSERT_TRUE(DocPair::Send(a, DocPair::Message(a, b, "message " + std::to_string(n))));
        ASSERT_TRUE(murex::test::waitFor([&] { return a.doc->m_listSent.size() == n; }, kWaitMs));
    }
    // The count is overwritten at each update. A file written only after the answer would have
    // shown one record when the second message was answered.
    EXPECT_EQ(storedWhenAnswered, 2u);
    // The sender's box is written by its document too.
    EXPECT_EQ(boxFile(a.doc->m_strSendFile).size(), 2u);
    // The document keeps a pointer to the view and outlives it, since pair was declared first, so
    // the view has to be taken out before it goes out of scope.
    a.doc->RemoveView(&watch);
}

TEST(Channels, AnArrivalThatCannotBeStoredIsNotAnswered)
{
    DocPair pair;
    Instance &a = *pair.a, &b = *pair.b;
    // The function reports through its return value: true means that something went wrong,
    // including a send or a wait that failed, and false that the message was neither answered nor
    // kept. No value at all means that the function could not be run without root rights.
    const auto answered = murex::test::runInReadOnlyFolder(b.doc->m_strUserDir, [&] {
        if (!DocPair::Send(a, DocPair::Message(a, b, "nowhere to go"))) return true;
        if (!murex::test::waitFor([&] { return !b.prompt.texts().empty(); }, kWaitMs)) return true;
        // Time for an answer to arrive, had one been sent.
        murex::test::waitFor([&] { return !a.doc->m_listSent.empty(); }, 500);
        // Only the start of the prompt is compared, the sentence saying that the mailbox could not
        // be saved; what follows it is left open.
        const bool told = b.prompt.texts().front().rfind(murex::cp932("メールボックスを保存できませんでした。"), 0) == 0;
        // Beyond the missing answer, nothing may be left half done: no entry in the received box,
        // no view told of an arrival, and no reply still waiting to be sent.
        return !told || !a.doc->m_listSent.empty() || !b.doc->m_listReceived.empty() || !b.view.arrived.empty() ||
               b.doc->PendingSends() != 0;
    });
    ASSERT_TRUE(answered.has_value()) << "could not give up root";
    EXPECT_FALSE(*answered);
}

TEST(Channels, BusyAndRefusedRecipientsAnswerWithTheBusyText)
{
    for (const bool busy : {true, false}) {
        // A new pair for each case, so that the setting or refusal of one does not carry over into
        // the other.
        DocPair pair;
        Instance &a = *pair.a, &b = *pair.b;
        if (busy)
            b.profile.writeInt("Settings", "bobno_accept", 1);
        else
            b.doc->m_listPeers.ToggleRefused("alice - HOSTA");
        // The sent box file holds the answer while the user is still being told.
        std::string fileWhenTold;
        // Called while the prompt is being shown, so the file is read at that very moment and not
        // after the user has answered.
        a.prompt.onAsk = [&](const murex::Prompt&) {
            murex::readWholeFile(a.doc->BoxFilePath(BOX_SENT), fileWhenTold, 1 << 20);
        };
        ASSERT_TRUE(DocPair::Send(a, DocPair::Message(a, b, "knock")));
        ASSERT_TRUE(murex::test::waitFor([&] { return a.doc->m_listSent.size() == 1; }, kWaitMs));
        ASSERT_TRUE(murex::test::waitFor([&] { return !a.prompt.texts().empty(); }, kWaitMs));
        EXPECT_NE(fileWhenTold.find("knock"), std::string::npos);
        EXPECT_TRUE(b.doc->m_listReceived.empty());
        const CMsgItem& sent = a.doc->m_listSent.front();
        // Busy and refused differ only in m_nResult. The state and the prompt are the same for
        // both, so the sender is told that bob is busy even when bob has refused alice.
        EXPECT_EQ(sent.m_nResult, busy ? MSGRES_BUSY : MSGRES_REFUSED);
        EXPECT_EQ(sent.m_nState, MSGSTATE_BUSY);
        EXPECT_EQ(a.prompt.texts(),
                  std::vector<std::string>{
                      "bob" + murex::cp932("さんは忙しいので何も受け付けません。ﾒｯｾｰｼﾞは送信できません。")});
    }
}

TEST(Channels, NetworkUndoAndOpenedNotice)
{
    DocPair pair;
    Instance &a = *pair.a, &b = *pair.b;
    const CMsg msg = DocPair::Message(a, b, "take me back");
    ASSERT_TRUE(DocPair::Send(a, msg));
    ASSERT_TRUE(murex::test::waitFor([&] { return a.doc->m_listSent.size() == 1; }, kWaitMs));

    // Opened notice: the reader's copy marks the sender's entry opened.
    CMsg held;
    // The notice is built from the recipient's stored copy, and the sender's document finds its
    // own entry from that.
    CMurexDoc::ItemToMsg(b.doc->m_listReceived.front(), held);
    EXPECT_EQ(b.doc->SendOpenedNotice(held), 1);
    ASSERT_TRUE(murex::test::waitFor([&] { return !a.view.listCodes.empty(); }, kWaitMs));
    EXPECT_EQ(a.doc->m_listSent.front().m_nState, MSGSTATE_OPENED);

    // Undo while the recipient's cipher job runs: refused, nothing removed.
    b.cipherRunner.running = true;
    // The return value 1 says only that the request went out. It is the same for an undo that is
    // refused, one that succeeds and one that finds nothing; the outcome arrives later as a prompt
    // or as a change in the boxes.
    EXPECT_EQ(a.doc->SendUndoRequest(msg), 1);
    ASSERT_TRUE(murex::test::waitFor([&] { return a.prompt.texts().size() == 1; }, kWaitMs));
    // The prompt says that the undo failed because the recipient is just looking at the message
    // and asks to be left until later.
    EXPECT_EQ(a.prompt.texts().back(),
              murex::cp932("ﾈｯﾄﾜｰｸｱﾝﾄﾞｩに失敗しました。「ﾒｯｾｰｼﾞを見ている最中だから後にして」だって。"));
    EXPECT_EQ(b.doc->m_listReceived.size(), 1u);

    // Undo: both copies go.
    b.cipherRunner.running = false;
    EXPECT_EQ(a.doc->SendUndoRequest(msg), 1);
    // The sender removes its own copy only once the recipient has confirmed, so an empty sent box
    // means that the other side is finished too.
    ASSERT_TRUE(murex::test::waitFor([&] { return a.doc->m_listSent.empty(); }, kWaitMs));
    EXPECT_TRUE(b.doc->m_listReceived.empty());
    EXPECT_TRUE(boxFile(b.doc->m_strAcceptFile).empty());
    EXPECT_TRUE(boxFile(a.doc->m_strSendFile).empty());
    // The sender's text view is cleared: it may have shown the message taken back.
    EXPECT_EQ(a.view.textViews, (std::vector<std::pair<std::string, int>>{{"", 0}}));

    // Undo of a message the recipient no longer has: 9999, the sent box stays as it is.
    const CMsg other = DocPair::Message(a, b, "second");
    ASSERT_TRUE(DocPair::Send(a, other));
    ASSERT_TRUE(murex::test::waitFor([&] { return a.doc->m_listSent.size() == 1; }, kWaitMs));
    // Empties the recipient's box behind the sender's back, so that the undo request finds no
    // match.
    b.doc->ClearBox(b.doc->m_listReceived);
    // Removes the prompt of the earlier refusal; the wait below counts from zero.
    a.prompt.clear();
    EXPECT_EQ(a.doc->SendUndoRequest(other), 1);
    ASSERT_TRUE(murex::test::waitFor([&] { return a.prompt.texts().size() == 1; }, kWaitMs));
    // Compared by its beginning only, which asks whether the other side deleted the message first.
    EXPECT_EQ(
        a.prompt.texts().back().rfind(murex::cp932("ﾈｯﾄﾜｰｸｱﾝﾄﾞｩに失敗しました。相手が先に削除した？"), 0),
        0u);
    EXPECT_EQ(a.doc->m_listSent.size(), 1u);
}

TEST(Channels, ChatLinesAndTheirRefusals)
{
    for (const int mode : {0, 1, 2}) {  // open, busy, refusing
        DocPair pair;
        Instance &a = *pair.a, &b = *pair.b;
        if (mode == 1) b.profile.writeInt("Settings", "bobno_accept", 1);
        if (mode == 2) b.doc->m_listPeers.ToggleRefused("alice - HOSTA");
        // A chat line travels as a reply, and SendReply() delivers to the computer in
        // m_strFromHost. The From fields therefore name the reader and the To fields the writer,
        // the reverse of an ordinary message.
        CMsg line;
        line.m_strFrom = "bob";  // the addressee
        line.m_strFromHost = "HOSTB";
        line.m_strTo = "alice";  // the writer
        line.m_strToHost = "HOSTA";
        line.m_strBody = "0123ABCD";
        line.m_nResult = MSGRES_CHAT_LINE;
        line.m_nIncoming = 1;
        // Gives 1 in all three modes: the line was delivered, and a refusal comes back separately
        // as a prompt on the writer's side.
        ASSERT_EQ(a.doc->SendReply(line), 1);
        if (mode == 0) {
            ASSERT_TRUE(murex::test::waitFor([&] { return b.view.chatLines.size() == 1; }, kWaitMs));
            EXPECT_EQ(b.view.chatLines.front().m_strBody, "0123ABCD");
            continue;
        }
        ASSERT_TRUE(murex::test::waitFor([&] { return a.prompt.texts().size() == 1; }, kWaitMs));
        EXPECT_EQ(a.prompt.texts().front(),
                  "bob" + murex::cp932("さんは忙しいのでﾁｬｯﾄは受け付けません。ﾒｯｾｰｼﾞは送信できません。"));
        EXPECT_TRUE(b.view.chatLines.empty());
    }
}

TEST(Channels, RecordsOfOneConnectionAreHandledInOrder)
{
    DocPair pair;
    Instance &a = *pair.a, &b = *pair.b;
    // Both records go out in one write, so the receiver has to find the boundary between them
    // itself.
    const std::string two =
        WriteMsgRecord(DocPair::Message(a, b, "first")) + WriteMsgRecord(DocPair::Message(a, b, "second"));
    auto socket = rawSend(b, CHANNEL_MSG, two);
    ASSERT_TRUE(murex::test::waitFor([&] { return b.doc->m_listReceived.size() == 2; }, kWaitMs));
    EXPECT_EQ(b.doc->m_listReceived.front().m_strSubject, "first");
    EXPECT_EQ(b.doc->m_listReceived.back().m_strSubject, "second");
    EXPECT_TRUE(
        murex::test::waitFor([&] { return DocAccess::Listener(*b.doc, CHANNEL_MSG)->openConnections() == 0; }, kWaitMs));

    // A connection carries a bounded number of records; the rest are dropped with it.
    std::string many;
    // The limit is read from the defaults that the pair uses, so the test follows when it changes.
    // Subjects are numbered from 0, which makes cap - 1 the last one stored.
    const int cap = ChannelLimits{}.maxRecordsPerConnection;
    for (int i = 0; i < cap + 8; ++i)
        many += WriteMsgRecord(DocPair::Message(a, b, "many " + std::to_string(i)));
    // Clears the two messages from the first connection, so that the size below counts only what
    // the second one brought.
    b.doc->ClearBox(b.doc->m_listReceived);
    auto more = rawSend(b, CHANNEL_MSG, many);
    const ChannelListener& listener = *DocAccess::Listener(*b.doc, CHANNEL_MSG);
    // The number of accepted connections keeps growing: the first one and this one make 2. Waiting
    // for no open connections alone would succeed at once, before the new one had been picked up.
    EXPECT_TRUE(murex::test::waitFor(
        [&] { return listener.acceptedConnections() == 2 && listener.openConnections() == 0; }, kWaitMs));
    ASSERT_EQ(b.doc->m_listReceived.size(), static_cast<std::size_t>(cap));
    EXPECT_EQ(b.doc->m_listReceived.back().m_strSubject, "many " + std::to_string(cap - 1));
}

// A record whose subject travels in the UTF-16 form, then a plain one, on one connection: both are stored.
TEST(Channels, Utf16TextsAreConvertedAndTheNextRecordStillArrives)
{
    struct Case {
        const char* what;
        std::u16string subject;
        std::string stored;
    };
    // The second case is 0xFFFE units long, so its length is written as FF FE FF, the same three
    // bytes as the marker that announces a UTF-16 text. A reader that took the length for another
    // marker would lose its place.
    const Case cases[] = {
        {"a character without a CP932 form", u"caf\u00E9", "caf?"},
        {"65534 units (inner length FF FE FF)", std::u16string(65534, u'a'), std::string(65534, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocPair pair;
        Instance &a = *pair.a, &b = *pair.b;
        // The plain subject "@" is replaced by the UTF-16 form of the case's subject.
        const std::string plain = WriteMsgRecord(DocPair::Message(a, b, "@"));
        // A short plain text is stored as one length byte and its characters, so "@" appears as 01
        // 40. Those two bytes are cut out and the UTF-16 form is put in their place.
        const std::size_t at = plain.find("\x01@");
        ASSERT_NE(at, std::string::npos);
        std::string utf16("\xFF\xFE\xFF", 3);
        const std::size_t n = c.subject.size();
        // Up to 254 units the length is a single byte, so the 4 units of the first case give 04.
        // From 255 on it is FF followed by two bytes, low byte first.
        utf16 += n < 0xFF ? std::string(1, static_cast<char>(n))
                          : std::string("\xFF", 1) + static_cast<char>(n & 0xFF) + static_cast<char>(n >> 8);
        for (char16_t unit : c.subject) {
            utf16 += static_cast<char>(unit & 0xFF);
            utf16 += static_cast<char>(unit >> 8);
        }
        const std::string first = plain.substr(0, at) + utf16 + plain.substr(at + 2);
        auto socket = rawSend(b, CHANNEL_MSG, first + WriteMsgRecord(DocPair::Message(a, b, "after")));
        // The second record can be read only if the first was consumed to its exact end, so its
        // arrival checks the length handling as well.
        ASSERT_TRUE(murex::test::waitFor([&] { return b.doc->m_listReceived.size() == 2; }, kWaitMs));
        EXPECT_EQ(b.doc->m_listReceived.front().m_strSubject, c.stored);
        EXPECT_EQ(b.doc->m_listReceived.back().m_strSubject, "after");
    }
}

TEST(Channels, ConnectAttemptsAgainstAClosedPort)
{
    DocPair pair;
    Instance& a = *pair.a;
    a.doc->m_nWait = 1;
    // m_nTry counts the repeats after the first attempt, so 0, 1 and 2 give 1, 2 and 3 attempts.
    for (const int tries : {0, 1, 2}) {
        a.doc->m_nTry = tries;
        a.prompt.clear();
        // One queued answer is enough: the user is asked once after a whole series has failed, not
        // after each attempt.
        a.prompt.queue(PromptAnswer::No);
        EXPECT_EQ(a.doc->ConnectMsgChannel("127.0.0.3"), 0);
        EXPECT_EQ(DocAccess::LastConnectAttempts(*a.doc), tries + 1);
        EXPECT_EQ(a.prompt.texts(),
                  std::vector<std::string>{murex::cp932("接続先が見あたりません。もう一回試しますか？")});

        a.prompt.clear();
        EXPECT_EQ(a.doc->ConnectReplyChannel("127.0.0.3"), 0);  // channel 2 fails silently
        EXPECT_EQ(DocAccess::LastConnectAttempts(*a.doc), tries + 1);
        EXPECT_TRUE(a.prompt.texts().empty());
    }
    // "Yes" starts another series.
    a.doc->m_nTry = 1;
    a.prompt.clear();
    // Yes starts a second series and No ends it, so there are two prompts and the result is still
    // 0.
    a.prompt.queue(PromptAnswer::Yes, PromptAnswer::No);
    EXPECT_EQ(a.doc->ConnectUndoChannel("127.0.0.3"), 0);
    EXPECT_EQ(a.prompt.texts().size(), 2u);
}

TEST(Channels, AWholeExchangeAsksAgainUntilNo)
{
    DocPair pair;
    Instance& a = *pair.a;
    CMsg reply = DocPair::Message(*pair.b, a, "nobody listens");
    // SendReply() connects to the computer in m_strFromHost, so this one change sends the reply to
    // a place where no one answers.
    reply.m_strFromHost = "HOSTC";  // resolves; nothing listens there
    reply.m_nResult = MSGRES_ACCEPTED;
    a.prompt.queue(PromptAnswer::Yes, PromptAnswer::No);
    EXPECT_EQ(a.doc->SendReply(reply), 0);
    const std::string again = murex::cp932("相手が見つからないか、ﾈｯﾄﾜｰｸが混んでいます。もう一回挑戦しますか？");
    // Connecting on the reply channel fails without a prompt, so both questions come from the
    // exchange around it: once after the first failure and once more after Yes.
    EXPECT_EQ(a.prompt.texts(), (std::vector<std::string>{again, again}));
}

TEST(Channels, AnArrivalIsStoredUnopenedAndIncoming)
{
    DocPair pair;
    Instance &a = *pair.a, &b = *pair.b;
    CMsg msg = DocPair::Message(a, b, "claims to be opened");
    msg.m_nState = MSGSTATE_OPENED;
    msg.m_nIncoming = 0;
    ASSERT_TRUE(DocPair::Send(a, msg));
    ASSERT_TRUE(murex::test::waitFor([&] { return b.doc->m_listReceived.size() == 1; }, kWaitMs));
    // The values the sender claimed are replaced on arrival. The list and the file are both
    // checked, so the correction must have been made before the record was written.
    for (const CMsgItem& got : {b.doc->m_listReceived.front(), boxFile(b.doc->m_strAcceptFile).front()})
        EXPECT_EQ(std::tie(got.m_nState, got.m_nIncoming), std::make_tuple(MSGSTATE_UNOPENED, 1));
}

TEST(Channels, BadPeersAreDroppedAndTheDocumentGoesOn)
{
    ChannelLimits limits;
    // Short, so that the connection which falls silent halfway through a record is dropped well
    // within the wait below.
    limits.idleMs = 300;
    // The 5000-byte body is over this limit but well under the 16384 for a whole record, so it is
    // the text limit that stops it.
    limits.record.maxText = 4096;
    limits.record.maxRecord = 16384;
    DocPair pair(limits);
    Instance &a = *pair.a, &b = *pair.b;

    CMsg forged = DocPair::Message(a, b, "forged");
    forged.m_strFromHost = "HOSTC";  // claims a computer that lives elsewhere
    CMsg big = DocPair::Message(a, b, "big");
    big.m_strBody = std::string(5000, 'x');
    CMsg unasked = DocPair::Message(b, a, "never sent");
    unasked.m_nResult = MSGRES_ACCEPTED;
    // A reply keeps the names of the message it answers: From is the original sender, alice on
    // HOSTA, and To the one who answers, bob on HOSTB. Message(b, a) starts the other way round,
    // so both pairs are exchanged.
    std::swap(unasked.m_strFrom, unasked.m_strTo);  // as a reply to alice's message would look
    std::swap(unasked.m_strFromHost, unasked.m_strToHost);
    unasked.m_strToHost = "HOSTB";
    unasked.m_strFromHost = "HOSTA";

    const std::string record = WriteMsgRecord(DocPair::Message(a, b, "partial"));
    ChannelListener& listener = *DocAccess::Listener(*b.doc, CHANNEL_MSG);
    // Keeps the sockets alive through the wait. The second must stay open on this side, because
    // only the receiver's idle limit is meant to end it.
    std::vector<std::unique_ptr<QTcpSocket>> held;
    held.push_back(rawSend(b, CHANNEL_MSG, std::string(200, '\xFF')));    // garbage
    held.push_back(rawSend(b, CHANNEL_MSG, record.substr(0, 20), true));  // part, then silence
    held.push_back(rawSend(b, CHANNEL_MSG, ""));                          // closes at once
    held.push_back(rawSend(b, CHANNEL_MSG, WriteMsgRecord(big)));         // text over the cap
    held.push_back(rawSend(b, CHANNEL_MSG, WriteMsgRecord(forged)));      // wrong computer
    // All five must have been accepted as well as closed; zero open connections would also be true
    // before the first was accepted.
    EXPECT_TRUE(murex::test::waitFor(
        [&] { return listener.acceptedConnections() == 5 && listener.openConnections() == 0; }, kWaitMs));
    EXPECT_TRUE(b.doc->m_listReceived.empty());

    // A 6000 for a message alice never sent: bob's machine claims it, but nothing is filed.
    auto reply = std::make_unique<QTcpSocket>();
    // Sent from bob's own address, so the computer check passes and the reply can fail only
    // because no such message was sent.
    reply->bind(QHostAddress("127.0.0.2"), 0);
    reply->connectToHost(a.address, static_cast<quint16>(a.doc->ChannelPort(CHANNEL_REPLY)));
    ASSERT_TRUE(reply->waitForConnected(2000));
    const std::string bytes = WriteMsgRecord(unasked);
    reply->write(bytes.data(), static_cast<qint64>(bytes.size()));
    reply->disconnectFromHost();
    ChannelListener& replies = *DocAccess::Listener(*a.doc, CHANNEL_REPLY);
    EXPECT_TRUE(murex::test::waitFor(
        [&] { return replies.acceptedConnections() == 1 && replies.openConnections() == 0; }, kWaitMs));
    EXPECT_TRUE(a.doc->m_listSent.empty());

    // And the two still talk.
    ASSERT_TRUE(DocPair::Send(a, DocPair::Message(a, b, "still here")));
    EXPECT_TRUE(murex::test::waitFor([&] { return a.doc->m_listSent.size() == 1; }, kWaitMs));
    // Exactly one: the message just sent, with nothing from the five bad connections turning up
    // late.
    EXPECT_EQ(b.doc->m_listReceived.size(), 1u);
}

TEST(Channels, ManyConcurrentSendersLoseNothing)
{
    DocPair pair;
    Instance &a = *pair.a, &b = *pair.b;
    // With no repeats, each reply that cannot be delivered gives up after a single attempt.
    b.doc->m_nTry = 0;  // the replies go nowhere: alice's channels are closed
    a.EndDocument();
    constexpr int kSenders = 50, kEach = 20;
    std::vector<std::thread> senders;
    // Worked out here and copied into the threads, so that they use plain sockets and never touch
    // the documents, which belong to the main thread.
    const int port = pair.base + CHANNEL_MSG;
    for (int s = 0; s < kSenders; ++s) {
        senders.emplace_back([s, port] {
            for (int i = 0; i < kEach; ++i) {
                CMsg m;
                m.m_strFrom = "sender" + std::to_string(s);
                m.m_strTo = "bob";
                m.m_strFromHost = "SENDER" + std::to_string(s);  // a computer no lookup knows
                m.m_strToHost = "HOSTB";
                m.m_strSubject = std::to_string(i);
                m.m_time = murex::OleDate(36892.5);
                const std::string bytes = WriteMsgRecord(m);
                // Only an attempt whose connect or send failed is repeated, after 20 ms; one that
                // was sent completely ends the loop, since sending it again would file the message
                // twice.
                for (int attempt = 0; attempt < 100; ++attempt) {
                    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
                    sockaddr_in local{}, remote{};
                    local.sin_family = remote.sin_family = AF_INET;
                    local.sin_addr.s_addr = htonl(0x7F00000A + static_cast<uint32_t>(s));  // a machine each
                    remote.sin_addr.s_addr = htonl(0x7F000002);
                    remote.sin_port = htons(static_cast<uint16_t>(port));
                    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
                    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0 &&
                                    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                                        static_cast<ssize_t>(bytes.size());
                    // Like a real sender, one message at a time: the next once the receiver has let this go.
                    const timeval patience{10, 0};
                    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
                    ::shutdown(fd, SHUT_WR);
                    char sink;
                    // Nothing is expected to be read: recv() returns 0 when the receiver closes,
                    // or fails after 10 seconds, and either one ends the loop.
                    while (ok && ::recv(fd, &sink, 1, 0) > 0) {
                    }
                    ::close(fd);
                    if (ok) break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            }
        });
    }
    // This wait runs the event loop that receives the 1000 messages, so it has to come before the
    // joins; the senders would otherwise wait for a receiver that is standing still.
    const bool all = murex::test::waitFor(
        [&] { return b.doc->m_listReceived.size() == static_cast<std::size_t>(kSenders * kEach); }, 90000);
    for (auto& t : senders)
        t.join();
    // Checked only after the joins: a failing ASSERT returns from the test, and destroying a
    // thread that has not been joined ends the whole program.
    ASSERT_TRUE(all) << b.doc->m_listReceived.size();
    // Every message once, and the file holds the box in the order of arrival. (Connections of one
    // sender that are pending together may be read in either order: nothing acknowledges a record.)
    const CMsgItemList stored = boxFile(b.doc->m_strAcceptFile);
    // The loop below steps through both lists together, so their sizes must agree before it
    // starts.
    ASSERT_EQ(stored.size(), b.doc->m_listReceived.size());
    std::set<std::pair<std::string, std::string>> seen;
    auto inMemory = b.doc->m_listReceived.begin();
    for (const auto& item : stored) {
        EXPECT_EQ(item.m_strFrom + "/" + item.m_strSubject,
                  inMemory->m_strFrom + "/" + inMemory->m_strSubject);
        ++inMemory;
        EXPECT_TRUE(seen.insert({item.m_strFrom, item.m_strSubject}).second) << "twice: " << item.m_strFrom;
    }
    // seen holds each pair of sender and subject once, so these counts are numbers of different
    // subjects: 20 for each of 50 senders, which accounts for all 1000.
    std::map<std::string, int> next;
    for (const auto& [from, subject] : seen)
        ++next[from];
    for (const auto& [from, count] : next)
        EXPECT_EQ(count, kEach) << from;
    EXPECT_EQ(next.size(), static_cast<std::size_t>(kSenders));
}
