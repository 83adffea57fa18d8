#include "core/presence.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/peer_list.h"
#include "core/utility.h"
#include "platform/cp932.h"

namespace {

std::string Hex(CUtility& util, const std::string& text)
{
    return util.StrToHex(text);
}

std::string Datagram(std::int32_t kind, std::string_view payload)
{
    return BuildPresenceDatagram(1, kind, payload);
}

TEST(PresenceDatagram, GoldenBytes)
{
    CUtility util;
    const std::string payload = BuildPresencePayload(util, {murex::cp932("独立国"), "PC01", "taro"});
    EXPECT_EQ(payload, "93C697A78D91,50433031,7461726F");
    const std::string datagram = BuildPresenceDatagram(0x12345678, PRESENCE_HELLO, payload);
    const std::string golden("\x78\x56\x34\x12\x1B\x80\x00\x00"
                             "93C697A78D91,50433031,7461726F\x00\x00",
                             40);
    EXPECT_EQ(datagram, golden);

    const auto parsed = ParsePresenceDatagram(util, datagram);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->kind, PRESENCE_HELLO);
    EXPECT_EQ(parsed->fields, (PresenceFields{murex::cp932("独立国"), "PC01", "taro"}));
}

TEST(PresenceDatagram, LongNamesAreCutSoEveryReceiverDecodesThem)
{
    CUtility util;
    // 120 bytes: within what the hex coding takes, beyond what a receiver decodes.
    const std::string longUser(120, 'u');
    // 99 ASCII bytes and a double-byte character that would end at byte 101.
    const std::string host = std::string(99, 'h') + murex::cp932("国");
    const std::string payload = BuildPresencePayload(util, {"g", host, longUser});
    const auto fields = DecodePresenceText(util, payload);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->user, std::string(100, 'u'));
    EXPECT_EQ(fields->host, std::string(99, 'h'));
    EXPECT_EQ(fields->group, "g");
}

TEST(PresenceDatagram, ParseTextSplitsAtTheFirstTwoCommas)
{
    std::string a, b, c;
    ASSERT_TRUE(ParsePresenceText("41,,42,43,", a, b, c));
    EXPECT_EQ(a, "41");
    EXPECT_EQ(b, "");
    EXPECT_EQ(c, "42,43,");
    for (const char* bad : {"", ",41,42", "41,42", "414243"})
        EXPECT_FALSE(ParsePresenceText(bad, a, b, c)) << bad;
}

TEST(PresenceDatagram, BadDatagramsAreIgnored)
{
    CUtility util;
    const std::string ok = Hex(util, "G") + "," + Hex(util, "PC01") + "," + Hex(util, "taro");
    struct Case {
        const char* what;
        std::string datagram;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"shorter than a kind", std::string("\x01\x00\x00\x00\x1B\x80", 6)},
        {"no text", Datagram(PRESENCE_HELLO, "")},
        {"leading comma", Datagram(PRESENCE_HELLO, "," + ok)},
        {"one comma", Datagram(PRESENCE_HELLO, "47,50433031")},
        {"lower-case hex", Datagram(PRESENCE_HELLO, "47,50433031,7461726f")},
        {"odd length", Datagram(PRESENCE_HELLO, "47,5043303,7461726F")},
        {"not hex", Datagram(PRESENCE_HELLO, "47,PC01,7461726F")},
        {"201 hex characters", Datagram(PRESENCE_HELLO, "47,50433031," + std::string(201, 'A'))},
        {"202 hex characters", Datagram(PRESENCE_HELLO, "47,50433031," + std::string(202, 'A'))},
        {"unknown kind below", Datagram(PRESENCE_HELLO - 1, ok)},
        {"unknown kind above", Datagram(PRESENCE_BYE + 1, ok)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ParsePresenceDatagram(util, c.datagram)) << c.what;

        PeerList peers;
        int answers = 0;
        PresenceHandler handler(
            peers, util,
            {[] { return std::string("OWN"); }, [] { return false; }, [&](std::int32_t) { ++answers; }});
        const auto split = SplitPresenceDatagram(c.datagram);
        if (split) {
            EXPECT_FALSE(handler.OnPresenceDatagram(split->kind, split->text, QHostAddress::LocalHost));
        }
        EXPECT_TRUE(peers.Peers().empty()) << c.what;
        EXPECT_EQ(answers, 0) << c.what;
    }
    // 200 hex characters are the most a field may hold.
    EXPECT_TRUE(
        ParsePresenceDatagram(util, Datagram(PRESENCE_HELLO, "47,50433031," + std::string(200, 'A'))));
    // Text ends at the first zero byte.
    const auto split = SplitPresenceDatagram(Datagram(PRESENCE_BYE, std::string("41,42,43\0,44", 11)));
    ASSERT_TRUE(split);
    EXPECT_EQ(split->kind, PRESENCE_BYE);
    EXPECT_EQ(split->text, "41,42,43");
}

// The receiving rules, one case a row: the list before, one datagram, the list after.
struct Peer {
    std::string group, host, user;
    std::int32_t state;
    const char* address;
};

struct RuleCase {
    const char* what;
    std::vector<Peer> before;
    std::vector<std::string> refused;
    bool ownBusy;
    std::int32_t kind;
    PresenceFields sender;
    const char* from;
    std::vector<Peer> after;
    bool changed;
    std::optional<std::int32_t> answer;
};

TEST(PresenceHandler, ReceiveRules)
{
    const Peer a{"G", "PCA", "alice", PEER_ACCEPTING, "10.0.0.1"};
    const Peer b{"G", "PCB", "bob", PEER_ACCEPTING, "10.0.0.2"};
    const Peer own{"G", "OWN", "me", PEER_ACCEPTING, "10.0.0.9"};
    const auto with = [](Peer p, std::int32_t state, const char* address) {
        p.state = state;
        p.address = address;
        return p;
    };
    const std::vector<RuleCase> cases = {
        {"hello from a listed peer moves it to the end with its new state",
         {a, b},
         {},
         false,
         PRESENCE_HELLO_BUSY,
         {"G", "PCA", "alice"},
         "10.0.0.7",
         {b, with(a, PEER_BUSY, "10.0.0.7")},
         true,
         PRESENCE_ANSWER},
        {"busy instance answers busy",
         {},
         {},
         true,
         PRESENCE_HELLO,
         {"G", "PCA", "alice"},
         "10.0.0.1",
         {a},
         true,
         PRESENCE_ANSWER_BUSY},
        {"own hello lists the own instance",
         {},
         {},
         false,
         PRESENCE_HELLO,
         {"G", "OWN", "me"},
         "10.0.0.9",
         {own},
         true,
         PRESENCE_ANSWER},
        {"refused label gives state 1",
         {},
         {"alice - PCA"},
         false,
         PRESENCE_HELLO_BUSY,
         {"G", "PCA", "alice"},
         "10.0.0.1",
         {with(a, PEER_REFUSED, "10.0.0.1")},
         true,
         PRESENCE_ANSWER},
        {"answer from a listed peer changes nothing",
         {a, b},
         {},
         false,
         PRESENCE_ANSWER_BUSY,
         {"G", "PCA", "alice"},
         "10.0.0.7",
         {a, b},
         false,
         std::nullopt},
        {"answer from a new peer is appended",
         {a},
         {},
         false,
         PRESENCE_ANSWER_BUSY,
         {"G", "PCB", "bob"},
         "10.0.0.2",
         {a, with(b, PEER_BUSY, "10.0.0.2")},
         true,
         std::nullopt},
        {"answer in another group is another peer",
         {a},
         {},
         false,
         PRESENCE_ANSWER,
         {"H", "PCA", "alice"},
         "10.0.0.1",
         {a, Peer{"H", "PCA", "alice", PEER_ACCEPTING, "10.0.0.1"}},
         true,
         std::nullopt},
        {"answer from the own computer is ignored",
         {},
         {},
         false,
         PRESENCE_ANSWER,
         {"G", "OWN", "other"},
         "10.0.0.9",
         {},
         false,
         std::nullopt},
        {"bye from the listed address removes the peer",
         {a, b},
         {},
         false,
         PRESENCE_BYE,
         {"G", "PCA", "alice"},
         "10.0.0.1",
         {b},
         true,
         std::nullopt},
        {"bye from another address is ignored",
         {a, b},
         {},
         false,
         PRESENCE_BYE,
         {"G", "PCA", "alice"},
         "10.0.0.66",
         {a, b},
         false,
         std::nullopt},
        {"bye from the own computer is ignored",
         {own},
         {},
         false,
         PRESENCE_BYE,
         {"G", "OWN", "me"},
         "10.0.0.9",
         {own},
         false,
         std::nullopt},
        {"bye with an empty group is ignored",
         {Peer{"", "PCA", "alice", 0, "10.0.0.1"}},
         {},
         false,
         PRESENCE_BYE,
         {"", "PCA", "alice"},
         "10.0.0.1",
         {Peer{"", "PCA", "alice", 0, "10.0.0.1"}},
         false,
         std::nullopt},
        {"bye for an unlisted peer changes nothing",
         {b},
         {},
         false,
         PRESENCE_BYE,
         {"G", "PCA", "alice"},
         "10.0.0.1",
         {b},
         false,
         std::nullopt},
    };
    CUtility util;
    for (const RuleCase& c : cases) {
        PeerList peers;
        for (const std::string& label : c.refused)
            peers.ToggleRefused(label);
        for (const Peer& p : c.before)
            peers.AddPeer(p.group, p.host, p.user, p.state, QHostAddress(p.address));
        std::vector<std::int32_t> answers;
        PresenceHandler handler(peers, util,
                                {[] { return std::string("OWN"); }, [&] { return c.ownBusy; },
                                 [&](std::int32_t kind) { answers.push_back(kind); }});

        const std::string text = BuildPresencePayload(util, c.sender);
        EXPECT_EQ(handler.OnPresenceDatagram(c.kind, text, QHostAddress(c.from)), c.changed) << c.what;

        std::vector<std::int32_t> expectedAnswers;
        if (c.answer) expectedAnswers.push_back(*c.answer);
        EXPECT_EQ(answers, expectedAnswers) << c.what;
        ASSERT_EQ(peers.Peers().size(), c.after.size()) << c.what;
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            const CPeerItem& got = peers.Peers()[i];
            const Peer& want = c.after[i];
            EXPECT_EQ(got.m_strGroup, want.group) << c.what << " #" << i;
            EXPECT_EQ(got.m_strHost, want.host) << c.what << " #" << i;
            EXPECT_EQ(got.m_strUser, want.user) << c.what << " #" << i;
            EXPECT_EQ(got.m_nState, want.state) << c.what << " #" << i;
            EXPECT_EQ(got.m_address, QHostAddress(want.address)) << c.what << " #" << i;
        }
    }
}

}  // namespace
