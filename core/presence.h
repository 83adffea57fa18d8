// Presence datagrams: how instances announce themselves, answer and leave, and how a received
// datagram changes the peer list. A datagram is the sender's stamp (4 bytes), the kind (4 bytes),
// the payload "GROUP,HOST,USER" with each name as upper-case hex of its CP932 bytes, and two zero
// bytes; integers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QHostAddress>

class CUtility;
class PeerList;

inline constexpr std::int32_t PRESENCE_HELLO = 32795;
inline constexpr std::int32_t PRESENCE_HELLO_BUSY = 32796;
inline constexpr std::int32_t PRESENCE_ANSWER = 32797;
inline constexpr std::int32_t PRESENCE_ANSWER_BUSY = 32798;
inline constexpr std::int32_t PRESENCE_BYE = 32799;

// The longest name sent and accepted per field (254 hex characters).
inline constexpr std::size_t kPresenceNameBytes = 127;
// Stamp and kind before the payload; the two zero bytes after it.
inline constexpr std::size_t kPresenceHeaderBytes = 8;
inline constexpr std::size_t kPresenceTrailerBytes = 2;

constexpr std::int32_t HelloKind(bool busy)
{
    return busy ? PRESENCE_HELLO_BUSY : PRESENCE_HELLO;
}
constexpr std::int32_t AnswerKind(bool busy)
{
    return busy ? PRESENCE_ANSWER_BUSY : PRESENCE_ANSWER;
}

struct PresenceFields {
    std::string group;
    std::string host;
    std::string user;

    bool operator==(const PresenceFields&) const = default;
};

// The payload of the own names: each cut to kPresenceNameBytes (never inside a double-byte
// character) and hex-coded, joined by ",".
std::string BuildPresencePayload(CUtility& util, const PresenceFields& self);
// The whole datagram: stamp, kind, payload, two zero bytes.
std::string BuildPresenceDatagram(std::uint32_t stamp, std::int32_t kind, std::string_view payload);

// A received datagram split into its kind and the payload text (up to the first zero byte);
// nothing when it is too short to hold a kind.
struct PresenceText {
    std::int32_t kind = 0;
    std::string text;
};
std::optional<PresenceText> SplitPresenceDatagram(std::string_view datagram);

// Splits "f1,f2,f3..." at its first two commas (the third field keeps further commas). False
// for an empty text, a text that begins with "," or one with fewer than two commas.
bool ParsePresenceText(std::string_view text, std::string& field1, std::string& field2, std::string& field3);

// Parses and decodes a payload text; nothing when ParsePresenceText refuses it. A field that is not
// valid hex (longer than kPresenceNameBytes names, odd length, not 0-9 A-F) reads as the empty text.
// The computer name is decoded first and handed to hostDecoded, when given, before the others.
std::optional<PresenceFields> DecodePresenceText(CUtility& util, std::string_view text,
                                                 const std::function<void(std::string_view host)>& hostDecoded = {});

bool IsPresenceKind(std::int32_t kind);

struct ReceivedPresence {
    std::int32_t kind = 0;
    PresenceFields fields;
};
// A whole received datagram: nothing when it is too short, of an unknown kind or its text is refused.
std::optional<ReceivedPresence> ParsePresenceDatagram(CUtility& util, std::string_view datagram);

// The receiving rules. The owner wires in the own computer name, the own busy state and a way
// to broadcast an answer of the given kind with the own names.
struct PresenceHooks {
    std::function<std::string()> ownHost;
    std::function<bool()> ownBusy;
    std::function<void(std::int32_t kind)> sendAnswer;
};

class PresenceHandler {
public:
    PresenceHandler(PeerList& peers, CUtility& util, PresenceHooks hooks);

    // Acts on one datagram of kind with its payload text, heard from sender. True when the peer
    // list changed (the peer-list dialog then rebuilds its tree).
    //  - hello: answer first; a hello naming a computer bound to another address (PeerList::HeardFrom)
    //    changes nothing more; else a listed peer with the same names is removed, then the sender is
    //    appended with state 0 or 10 (so a known peer moves to the end with its new state); the own
    //    hello lists the own instance too;
    //  - answer: ignored from a computer bound elsewhere, from the own computer or from a listed
    //    peer, else appended;
    //  - bye: ignored with an empty group, from the own computer, or from an address other than the
    //    one the computer is bound to; else the peer is removed, and the name is released when no
    //    other peer of that computer is listed;
    //  - any other kind, or a text that does not parse: ignored.
    bool OnPresenceDatagram(std::int32_t kind, std::string_view text, const QHostAddress& sender);

private:
    bool OnHello(const PresenceFields& f, std::int32_t state, const QHostAddress& sender);
    bool OnAnswer(const PresenceFields& f, std::int32_t state, const QHostAddress& sender);
    bool OnBye(const PresenceFields& f, const QHostAddress& sender);

    PeerList& peers_;
    CUtility& util_;
    PresenceHooks hooks_;
};
