/*
 * Builds outgoing presence datagrams and turns received ones into changes of the peer list. The
 * handler takes a kind and a text already split from the header, checks the kind, splits the text
 * at its commas, decodes the hex and applies the rule for a hello, an answer or a bye. Each rule
 * checks the computer name's address binding before it adds or removes a peer, so a sender at
 * another address leaves the listed peers as they are.
 */
#include "core/presence.h"

#include "core/peer_list.h"
#include "core/utility.h"
#include "platform/cp932.h"

namespace {

void PutLittleEndian32(std::string& out, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t GetLittleEndian32(std::string_view in, std::size_t offset)
{
    std::uint32_t value = 0;
    // The highest byte enters value first, so the bytes 1B 80 00 00 give 0x801B, which is 32795.
    // The cast to unsigned char keeps a byte such as 0x80 from sign-extending over the others.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(in[offset + i]);
    return value;
}

// Decodes one field up to its first zero byte; a field the decoding refuses is the empty text. The
// hex coding takes at most kMaxHexTextChars characters a call, so a longer field goes in pieces.
std::string DecodeField(CUtility& util, std::string_view hex)
{
    if (hex.size() > 2 * kPresenceNameBytes) return {};
    std::string bytes;
    for (std::size_t at = 0; at < hex.size(); at += CUtility::kMaxHexTextChars) {
        std::string piece;
        // One refused piece voids the whole field, including the pieces already decoded.
        if (util.m_cipher.CharHex2Bin(piece, hex.substr(at, CUtility::kMaxHexTextChars)) < 0) return {};
        bytes += piece;
    }
    return bytes.substr(0, bytes.find('\0'));
}

}  // namespace

std::string BuildPresencePayload(CUtility& util, const PresenceFields& self)
{
    // Hex digits hold no comma, so a name that contains one cannot upset the split on the other
    // side: "A,B" travels as "412C42".
    const auto field = [&](const std::string& name) {
        return util.StrToHex(murex::cp932Cut(name, kPresenceNameBytes));
    };
    return field(self.group) + "," + field(self.host) + "," + field(self.user);
}

std::string BuildPresenceDatagram(std::uint32_t stamp, std::int32_t kind, std::string_view payload)
{
    std::string datagram(kPresenceHeaderBytes + payload.size() + kPresenceTrailerBytes, '\0');
    PutLittleEndian32(datagram, 0, stamp);
    PutLittleEndian32(datagram, 4, static_cast<std::uint32_t>(kind));
    // Both lengths are equal, so the datagram keeps its size and the zero bytes it was filled with
    // remain behind the payload as the trailer.
    datagram.replace(kPresenceHeaderBytes, payload.size(), payload);
    return datagram;
}

std::optional<PresenceText> SplitPresenceDatagram(std::string_view datagram)
{
    // Exactly 8 bytes pass and give an empty text; the trailer is not required.
    if (datagram.size() < kPresenceHeaderBytes) return std::nullopt;
    PresenceText out;
    out.kind = static_cast<std::int32_t>(GetLittleEndian32(datagram, 4));
    const std::string_view rest = datagram.substr(kPresenceHeaderBytes);
    out.text = rest.substr(0, rest.find('\0'));
    return out;
}

bool ParsePresenceText(std::string_view text, std::string& field1, std::string& field2, std::string& field3)
{
    if (text.empty() || text.front() == ',') return false;
    const std::size_t first = text.find(',');
    // Without any comma, first is npos and first + 1 wraps to 0; this search then fails too and
    // the next test refuses the text. "41,42,43,44" splits into "41", "42" and "43,44".
    const std::size_t second = text.find(',', first + 1);
    if (second == std::string_view::npos) return false;
    field1 = text.substr(0, first);
    field2 = text.substr(first + 1, second - first - 1);
    field3 = text.substr(second + 1);
    return true;
}

std::optional<PresenceFields> DecodePresenceText(CUtility& util, std::string_view text,
                                                 const std::function<void(std::string_view host)>& hostDecoded)
{
    std::string hexGroup, hexHost, hexUser;
    if (!ParsePresenceText(text, hexGroup, hexHost, hexUser)) return std::nullopt;
    PresenceFields fields;
    fields.host = DecodeField(util, hexHost);
    if (hostDecoded) hostDecoded(fields.host);
    fields.group = DecodeField(util, hexGroup);
    fields.user = DecodeField(util, hexUser);
    return fields;
}

bool IsPresenceKind(std::int32_t kind)
{
    // Holds only while the five kinds stay consecutive, with hello lowest and bye highest.
    return kind >= PRESENCE_HELLO && kind <= PRESENCE_BYE;
}

std::optional<ReceivedPresence> ParsePresenceDatagram(CUtility& util, std::string_view datagram)
{
    const auto split = SplitPresenceDatagram(datagram);
    if (!split || !IsPresenceKind(split->kind)) return std::nullopt;
    auto fields = DecodePresenceText(util, split->text);
    if (!fields) return std::nullopt;
    return ReceivedPresence{split->kind, std::move(*fields)};
}

PresenceHandler::PresenceHandler(PeerList& peers, CUtility& util, PresenceHooks hooks)
    : peers_(peers), util_(util), hooks_(std::move(hooks))
{
}

bool PresenceHandler::OnPresenceDatagram(std::int32_t kind, std::string_view text, const QHostAddress& sender)
{
    // Tested before any decoding; it also leaves bye as the one kind that can reach the default
    // case below.
    if (!IsPresenceKind(kind)) return false;
    // The peer list starts loading what it keeps of the computer name while the other names are
    // decoded, and what it keeps of the label before the searches.
    const auto fields = DecodePresenceText(util_, text, [this](std::string_view host) { peers_.Prefetch(host); });
    if (!fields) return false;
    peers_.Prefetch(fields->host, fields->user);
    switch (kind) {
    case PRESENCE_HELLO:
        return OnHello(*fields, PEER_ACCEPTING, sender);
    case PRESENCE_HELLO_BUSY:
        return OnHello(*fields, PEER_BUSY, sender);
    case PRESENCE_ANSWER:
        return OnAnswer(*fields, PEER_ACCEPTING, sender);
    case PRESENCE_ANSWER_BUSY:
        return OnAnswer(*fields, PEER_BUSY, sender);
    default:
        return OnBye(*fields, sender);
    }
}

bool PresenceHandler::OnHello(const PresenceFields& f, std::int32_t state, const QHostAddress& sender)
{
    // Sent before the binding is checked, so a hello whose computer name is bound elsewhere is
    // still answered. Without an ownBusy hook the answer says not busy.
    if (hooks_.sendAnswer) hooks_.sendAnswer(AnswerKind(hooks_.ownBusy && hooks_.ownBusy()));
    if (!peers_.HeardFrom(f.host, sender)) return false;  // that computer name lives elsewhere
    // Removing first keeps the peer from being listed twice and frees its place when the list is
    // full. The result includes removed, so the change is reported even if the append fails.
    const bool removed = peers_.RemovePeer(f.group, f.host, f.user);
    return peers_.AddPeer(f.group, f.host, f.user, state, sender) || removed;
}

bool PresenceHandler::OnAnswer(const PresenceFields& f, std::int32_t state, const QHostAddress& sender)
{
    // This call also refreshes the binding, so an answer from an already listed peer keeps its
    // name bound although the list does not change.
    if (!peers_.HeardFrom(f.host, sender)) return false;
    if ((hooks_.ownHost && f.host == hooks_.ownHost()) || peers_.IsPeerListed(f.group, f.host, f.user))
        return false;
    return peers_.AddPeer(f.group, f.host, f.user, state, sender);
}

bool PresenceHandler::OnBye(const PresenceFields& f, const QHostAddress& sender)
{
    if (f.group.empty() || (hooks_.ownHost && f.host == hooks_.ownHost())) return false;
    // Unlike HeardFrom this only asks, so a bye does not bind a free name.
    if (!peers_.IsBoundTo(f.host, sender)) return false;
    const bool removed = peers_.RemovePeer(f.group, f.host, f.user);
    // Asked after the removal, or the leaving peer itself would keep the name bound. A bye that
    // matched no listed peer releases the name as well when that computer has none left.
    if (!peers_.HasHost(f.host)) peers_.Release(f.host);
    return removed;
}
