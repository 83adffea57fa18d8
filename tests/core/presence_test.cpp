#include "core/presence.h"

#include <gtest/gtest.h>

#include <iterator>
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

TEST(PresenceDatagram, NamesOfUpTo127BytesGoBothWays)
{
    CUtility util;
    const std::string user(127, 'u');
    // 126 ASCII bytes and a double-byte character that would end at byte 128.
    const std::string host = std::string(126, 'h') + murex::cp932("国");
    const std::string group(130, 'g');
    const std::string payload = BuildPresencePayload(util, {group, host, user});
    const auto fields = DecodePresenceText(util, payload);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->user, user);
    EXPECT_EQ(fields->host, std::string(126, 'h'));
    EXPECT_EQ(fields->group, std::string(127, 'g'));
    // The whole datagram of three longest names fits the largest datagram.
    EXPECT_LE(BuildPresenceDatagram(1, PRESENCE_HELLO, payload).size(), 1024u);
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
    // Text ends at the first zero byte.
    const auto split = SplitPresenceDatagram(Datagram(PRESENCE_BYE, std::string("41,42,43\0,44", 11)));
    ASSERT_TRUE(split);
    EXPECT_EQ(split->kind, PRESENCE_BYE);
    EXPECT_EQ(split->text, "41,42,43");
}

// A field that the hex decoding refuses reads as the empty text and the hello is handled with it.
TEST(PresenceHandler, RefusedFieldsReadAsTheEmptyText)
{
    struct Case {
        const char* what;
        std::string text;
        PresenceFields listed;
    };
    const std::string a254(254, 'A');
    const std::string a127(127, '\xAA');
    const std::vector<Case> cases = {
        {"lower-case hex", "47,50433031,7461726f", {"G", "PC01", ""}},
        {"odd length", "47,5043303,7461726F", {"G", "", "taro"}},
        {"not hex", "47,PC01,7461726F", {"G", "", "taro"}},
        {"empty field", "47,,7461726F", {"G", "", "taro"}},
        {"\"00\" is the empty name, not a refusal", "00,50433031,7461726F", {"", "PC01", "taro"}},
        {"text after a zero byte is cut", "47,5043003031,7461726F", {"G", "PC", "taro"}},
        {"254 hex characters: 127 bytes", "47,50433031," + a254, {"G", "PC01", a127}},
        {"255 hex characters", "47,50433031," + a254 + "A", {"G", "PC01", ""}},
        {"256 hex characters", "47,50433031," + a254 + "AA", {"G", "PC01", ""}},
    };
    CUtility util;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto parsed = ParsePresenceDatagram(util, Datagram(PRESENCE_HELLO, c.text));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->fields, c.listed);

        PeerList peers;
        int answers = 0;
        PresenceHandler handler(
            peers, util,
            {[] { return std::string("OWN"); }, [] { return false; }, [&](std::int32_t) { ++answers; }});
        EXPECT_TRUE(handler.OnPresenceDatagram(PRESENCE_HELLO, c.text, QHostAddress("10.0.0.1")));
        EXPECT_EQ(answers, 1);
        EXPECT_TRUE(peers.IsPeerListed(c.listed.group, c.listed.host, c.listed.user));
    }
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
         "10.0.0.1",
         {b, with(a, PEER_BUSY, "10.0.0.1")},
         true,
         PRESENCE_ANSWER},
        {"hello for a listed computer from another address is answered but changes nothing",
         {a, b},
         {},
         false,
         PRESENCE_HELLO_BUSY,
         {"G", "PCA", "alice"},
         "10.0.0.7",
         {a, b},
         false,
         PRESENCE_ANSWER},
        {"hello of another user on a listed computer from another address lists nobody",
         {a, b},
         {},
         false,
         PRESENCE_HELLO,
         {"G", "PCA", "mallory"},
         "10.0.0.7",
         {a, b},
         false,
         PRESENCE_ANSWER},
        {"another user on a listed computer from its address is listed",
         {a},
         {},
         false,
         PRESENCE_HELLO,
         {"G", "PCA", "hana"},
         "10.0.0.1",
         {a, Peer{"G", "PCA", "hana", PEER_ACCEPTING, "10.0.0.1"}},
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
         "10.0.0.1",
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
        {"answer for a listed computer from another address is ignored",
         {a},
         {},
         false,
         PRESENCE_ANSWER,
         {"H", "PCA", "alice"},
         "10.0.0.7",
         {a},
         false,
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
        for (const Peer& p : c.before) {
            peers.HeardFrom(p.host, QHostAddress(p.address));
            peers.AddPeer(p.group, p.host, p.user, p.state, QHostAddress(p.address));
        }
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
            const CPeerItem& got = *std::next(peers.Peers().begin(), static_cast<std::ptrdiff_t>(i));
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
