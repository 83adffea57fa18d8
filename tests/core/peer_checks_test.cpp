// The checks of who may send what, as they work on an office network: computers are known by the
// addresses presence heard them from, nothing is known to the name servers, and presence cycles
// empty the peer list now and then.
#include <gtest/gtest.h>

#include <QTcpSocket>

#include "core/presence.h"
#include "doc_pair.h"
#include "platform/cp932.h"
#include "doc_access.h"

using murex::test::DocPair;
using murex::test::Instance;

namespace {

constexpr int kWaitMs = 10000;

// Bytes to a channel of the document, from the given local address.
void sendFrom(const char* local, const Instance& to, int channel, const std::string& bytes)
{
    QTcpSocket socket;
    ASSERT_TRUE(socket.bind(QHostAddress(QString(local)), 0));
    socket.connectToHost(to.address, static_cast<quint16>(to.doc->ChannelPort(channel)));
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket.waitForBytesWritten(2000);
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState) socket.waitForDisconnected(2000);
}

// The presence rules of an instance, fed datagrams by hand.
struct Hearing {
    CUtility util;
    PresenceHandler handler;
    explicit Hearing(Instance& in)
        : handler(in.doc->m_listPeers, util,
                  {[&in] { return in.doc->m_strHost; }, [] { return false; }, [](std::int32_t) {}})
    {
    }
    void Hello(const std::string& host, const std::string& user, const char* from)
    {
        handler.OnPresenceDatagram(PRESENCE_HELLO, BuildPresencePayload(util, {"G", host, user}),
                                   QHostAddress(QString(from)));
    }
};

// Both documents know each other only through presence.
struct Office : DocPair {
    MapHostResolver nobody;
    Hearing atA{*a}, atB{*b};
    Office() : DocPair({}, &nobody)
    {
        atA.Hello("HOSTB", "bob", "127.0.0.2");
        atB.Hello("HOSTA", "alice", "127.0.0.1");
    }
    // What a presence cycle of A does to its list.
    void CycleAtA()
    {
        a->doc->m_listPeers.ClearPeers();
        a->doc->m_listPeers.BeginCycle();
    }
};

CMsg ReplyTo(const CMsg& sent, std::int32_t result)
{
    CMsg reply = sent;
    reply.m_nResult = result;
    return reply;
}

TEST(PeerChecks, RepliesArriveWhileACycleHasEmptiedTheListAndOnlyFromWhereTheMessageWent)
{
    struct Case {
        const char* what;
        bool busy;
        std::int32_t result;
        std::int32_t state;
        std::size_t told;
    };
    const Case cases[] = {{"accepted", false, MSGRES_ACCEPTED, MSGSTATE_UNOPENED, 0},
                          {"busy", true, MSGRES_BUSY, MSGSTATE_BUSY, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Office office;
        Instance &a = *office.a, &b = *office.b;
        if (c.busy) b.profile.writeInt("Settings", "bobno_accept", 1);
        const CMsg msg = DocPair::Message(a, b, "while the list is empty");
        ASSERT_TRUE(DocPair::Send(a, msg));
        office.CycleAtA();  // the reply is handled after the cycle began
        ASSERT_TRUE(a.doc->m_listPeers.Peers().empty());
        // A forged answer to the same message from another address comes first and is dropped.
        sendFrom("127.0.0.3", a, CHANNEL_REPLY, WriteMsgRecord(ReplyTo(msg, MSGRES_ACCEPTED)));

        ASSERT_TRUE(murex::test::waitFor([&] { return a.doc->m_listSent.size() == 1; }, kWaitMs));
        const CMsgItem& filed = a.doc->m_listSent.front();
        EXPECT_EQ(filed.m_nResult, c.result);
        EXPECT_EQ(filed.m_nState, c.state);
        EXPECT_EQ(a.prompt.texts().size(), c.told);
        if (c.told) {
            EXPECT_EQ(a.prompt.texts().front(),
                      "bob" + murex::cp932("さんは忙しいので何も受け付けません。ﾒｯｾｰｼﾞは送信できません。"));
        }
        if (c.busy) continue;

        // An opened notice after the cycle still marks the message opened.
        CMsg held;
        CMurexDoc::ItemToMsg(b.doc->m_listReceived.front(), held);
        EXPECT_EQ(b.doc->SendOpenedNotice(held), 1);
        ASSERT_TRUE(murex::test::waitFor([&] { return !a.view.listCodes.empty(); }, kWaitMs));
        EXPECT_EQ(a.doc->m_listSent.front().m_nState, MSGSTATE_OPENED);
    }
}

TEST(PeerChecks, UndoAnswersAndChatRefusalsComeOnlyFromWhereTheRequestWent)
{
    Office office;
    Instance &a = *office.a, &b = *office.b;
    const CMsg msg = DocPair::Message(a, b, "undo after a cycle");
    ASSERT_TRUE(DocPair::Send(a, msg));
    ASSERT_TRUE(murex::test::waitFor([&] { return a.doc->m_listSent.size() == 1; }, kWaitMs));
    office.CycleAtA();
    ASSERT_EQ(a.doc->SendUndoRequest(msg), 1);
    sendFrom("127.0.0.3", a, CHANNEL_REPLY, WriteMsgRecord(ReplyTo(msg, MSGRES_UNDO_NOT_FOUND)));
    ASSERT_TRUE(murex::test::waitFor([&] { return a.doc->m_listSent.empty(); }, kWaitMs));
    EXPECT_EQ(a.prompt.texts(),
              std::vector<std::string>{murex::cp932("ﾈｯﾄﾜｰｸｱﾝﾄﾞｩに成功しました！証拠は全て消えました！(＾＾V)")});

    // A chat line to a busy peer: its refusal is told once, a forged one from elsewhere not at all.
    b.profile.writeInt("Settings", "bobno_accept", 1);
    a.prompt.clear();
    office.atA.Hello("HOSTB", "bob", "127.0.0.2");  // heard in the cycle before the next one
    office.CycleAtA();
    CMsg line;
    line.m_strFrom = "bob";  // the addressee
    line.m_strFromHost = "HOSTB";
    line.m_strTo = "alice";  // the writer
    line.m_strToHost = "HOSTA";
    line.m_strBody = "0123ABCD";
    line.m_nResult = MSGRES_CHAT_LINE;
    ASSERT_EQ(a.doc->SendReply(line), 1);
    CMsg forged = line;
    std::swap(forged.m_strFrom, forged.m_strTo);
    std::swap(forged.m_strFromHost, forged.m_strToHost);
    forged.m_nResult = MSGRES_CHAT_REFUSED;
    const ChannelListener& replies = *murex::test::DocAccess::Listener(*a.doc, CHANNEL_REPLY);
    const int before = replies.acceptedConnections();
    sendFrom("127.0.0.3", a, CHANNEL_REPLY, WriteMsgRecord(forged));
    ASSERT_TRUE(murex::test::waitFor(
        [&] { return replies.acceptedConnections() == before + 2 && replies.openConnections() == 0; }, kWaitMs));
    EXPECT_EQ(a.prompt.texts(),
              std::vector<std::string>{
                  "bob" + murex::cp932("さんは忙しいのでﾁｬｯﾄは受け付けません。ﾒｯｾｰｼﾞは送信できません。")});
}

// A hello for a listed computer from another address does not take its name over.
TEST(PeerChecks, AComputerNameCannotBeTakenOverByAHello)
{
    for (const char* impostorUser : {"bob", "mallory"}) {
        SCOPED_TRACE(impostorUser);
        Office office;
        Instance &a = *office.a, &b = *office.b;
        Instance c(impostorUser, "HOSTB", "127.0.0.3", &office.nobody, office.base, {});
        ASSERT_TRUE(c.doc->OnNewDocument());
        Hearing atC(c);
        atC.Hello("HOSTA", "alice", "127.0.0.1");

        office.atA.Hello("HOSTB", impostorUser, "127.0.0.3");
        EXPECT_EQ(a.doc->AddressesOf("HOSTB"), std::vector<QHostAddress>{QHostAddress("127.0.0.2")});
        EXPECT_EQ(a.doc->m_listPeers.Peers().size(), 1u);
        EXPECT_EQ(a.doc->m_listPeers.Peers().front().m_address, QHostAddress("127.0.0.2"));

        // The genuine computer's records are accepted, the impostor's claiming its name are not.
        sendFrom("127.0.0.3", a, CHANNEL_MSG, WriteMsgRecord(DocPair::Message(b, a, "from the impostor")));
        ASSERT_TRUE(DocPair::Send(b, DocPair::Message(b, a, "from bob")));
        const ChannelListener& messages = *murex::test::DocAccess::Listener(*a.doc, CHANNEL_MSG);
        ASSERT_TRUE(murex::test::waitFor(
            [&] { return messages.acceptedConnections() == 2 && messages.openConnections() == 0; }, kWaitMs));
        ASSERT_EQ(a.doc->m_listReceived.size(), 1u);
        EXPECT_EQ(a.doc->m_listReceived.front().m_strSubject, "from bob");

        // What A sends to HOSTB goes to the genuine computer.
        ASSERT_TRUE(DocPair::Send(a, DocPair::Message(a, b, "to bob")));
        ASSERT_TRUE(murex::test::waitFor([&] { return b.doc->m_listReceived.size() == 1; }, kWaitMs));
        EXPECT_EQ(murex::test::DocAccess::Listener(*c.doc, CHANNEL_MSG)->acceptedConnections(), 0);

        // A cycle in which the genuine computer was heard still keeps the name.
        office.CycleAtA();
        office.atA.Hello("HOSTB", impostorUser, "127.0.0.3");
        EXPECT_EQ(a.doc->AddressesOf("HOSTB"), std::vector<QHostAddress>{QHostAddress("127.0.0.2")});
        EXPECT_TRUE(a.doc->m_listPeers.Peers().empty());

        // Silent through a whole cycle: the new address takes the name (a machine that moved).
        office.CycleAtA();
        office.atA.Hello("HOSTB", impostorUser, "127.0.0.3");
        EXPECT_EQ(a.doc->AddressesOf("HOSTB"), std::vector<QHostAddress>{QHostAddress("127.0.0.3")});
        ASSERT_TRUE(DocPair::Send(a, DocPair::Message(a, b, "to the new address")));
        ASSERT_TRUE(murex::test::waitFor([&] { return c.doc->m_listReceived.size() == 1; }, kWaitMs));
        EXPECT_EQ(c.doc->m_listReceived.front().m_strSubject, "to the new address");
        EXPECT_EQ(b.doc->m_listReceived.size(), 1u);
    }
}

// A goodbye from the bound address frees the name at once.
TEST(PeerChecks, AGoodbyeFromTheBoundAddressFreesTheName)
{
    Office office;
    Instance& a = *office.a;
    CUtility util;
    const std::string bob = BuildPresencePayload(util, {"G", "HOSTB", "bob"});
    office.atA.handler.OnPresenceDatagram(PRESENCE_BYE, bob, QHostAddress("127.0.0.3"));
    EXPECT_EQ(a.doc->AddressesOf("HOSTB"), std::vector<QHostAddress>{QHostAddress("127.0.0.2")});
    EXPECT_EQ(a.doc->m_listPeers.Peers().size(), 1u);
    office.atA.handler.OnPresenceDatagram(PRESENCE_BYE, bob, QHostAddress("127.0.0.2"));
    EXPECT_TRUE(a.doc->m_listPeers.Peers().empty());
    EXPECT_TRUE(a.doc->AddressesOf("HOSTB").empty());
    office.atA.Hello("HOSTB", "bob", "127.0.0.3");
    EXPECT_EQ(a.doc->AddressesOf("HOSTB"), std::vector<QHostAddress>{QHostAddress("127.0.0.3")});
}

}  // namespace
