// Feeds arbitrary datagrams to the presence parser and the receiving rules: nothing may crash, the
// peer list stays bounded by what was heard, and every listed peer has names a receiver can decode.
#include <cstdint>
#include <cstdlib>

#include "core/peer_list.h"
#include "core/presence.h"
#include "core/utility.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CUtility util;
    PeerList peers;
    int answers = 0;
    PresenceHandler handler(
        peers, util,
        {[] { return std::string("SELF"); }, [] { return false; }, [&answers](std::int32_t) { ++answers; }});
    // The input is a run of datagrams, each led by one length byte, so one run can test sequences.
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    int datagrams = 0;
    while (!rest.empty()) {
        const std::size_t n =
            std::min<std::size_t>(static_cast<unsigned char>(rest.front()), rest.size() - 1);
        const std::string_view datagram = rest.substr(1, n);
        rest.remove_prefix(n + 1);
        ++datagrams;
        if (const auto text = SplitPresenceDatagram(datagram))
            handler.OnPresenceDatagram(text->kind, text->text, QHostAddress(QHostAddress::LocalHost));
        ParsePresenceDatagram(util, datagram);
    }
    if (peers.Peers().size() > static_cast<std::size_t>(datagrams) || answers > datagrams) std::abort();
    for (const CPeerItem& peer : peers.Peers())
        if (peer.m_strUser.size() > kPresenceNameBytes || peer.m_strHost.size() > kPresenceNameBytes ||
            peer.m_strGroup.size() > kPresenceNameBytes)
            std::abort();
    return 0;
}
