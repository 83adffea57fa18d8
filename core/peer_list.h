// The peers heard by presence and the refuse list of peer labels. Texts are CP932 bytes and
// compare exactly; every search takes the first match in list order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QHostAddress>

inline constexpr std::int32_t PEER_ACCEPTING = 0;
inline constexpr std::int32_t PEER_REFUSED = 1;  // the peer's label is on the refuse list
inline constexpr std::int32_t PEER_BUSY = 10;

// "user - host": keys the refuse list and the rows of the peer-list dialog.
std::string PeerLabel(std::string_view user, std::string_view host);

// One heard peer and the address its presence datagrams came from (null when not heard).
class CPeerItem {
public:
    std::string m_strUser;
    std::string m_strHost;
    std::string m_strGroup;
    std::int32_t m_nState = PEER_ACCEPTING;
    QHostAddress m_address;

    std::string Label() const { return PeerLabel(m_strUser, m_strHost); }
};

class PeerList {
public:
    // Peers, in the order they were appended.
    bool FindPeer(std::string_view host, std::string_view user) const;
    bool IsPeerListed(std::string_view group, std::string_view host, std::string_view user) const;
    // The first peer with the given three fields; null when none. Valid until the list changes.
    const CPeerItem* FindPeerItem(std::string_view group, std::string_view host, std::string_view user) const;
    // The fields of the first peer whose label is label; false (outputs untouched) when none.
    bool LookupPeer(std::string_view label, std::string& group, std::string& host, std::string& user) const;
    // Appends a peer; its state is PEER_REFUSED when its label is refused, else state.
    void AddPeer(std::string_view group, std::string_view host, std::string_view user, std::int32_t state,
                 const QHostAddress& address = {});
    // Deletes the first peer with these fields; false when none is listed.
    bool RemovePeer(std::string_view group, std::string_view host, std::string_view user);
    // The first such peer gets PEER_REFUSED from PEER_ACCEPTING, else PEER_ACCEPTING.
    void TogglePeerRefused(std::string_view group, std::string_view host, std::string_view user);
    void ClearPeers() { peers_.clear(); }
    const std::vector<CPeerItem>& Peers() const { return peers_; }

    // The distinct addresses that peers of this computer name were heard from, in list order;
    // the channels try them before the system resolver.
    std::vector<QHostAddress> AddressesOf(std::string_view host) const;

    // Refuse list.
    bool IsRefused(std::string_view label) const;
    // Removes the first equal label when present, else appends it.
    void ToggleRefused(std::string_view label);
    const std::vector<std::string>& Refused() const { return refused_; }

    // Empties the refuse list and appends every line of the file (CR LF or LF ends a line; empty
    // lines are labels too). A missing file is created empty. False when the file cannot be read
    // or created, or is larger than kMaxRefuseFileBytes; the list is then empty.
    bool LoadRefused(const std::string& path);
    // Replaces the file with one label per line, each ended by CR LF. False when it cannot be
    // written; the old file then stays as it was.
    bool SaveRefused(const std::string& path) const;

    static constexpr std::size_t kMaxRefuseFileBytes = 4u << 20;

private:
    std::vector<CPeerItem>::iterator Find(std::string_view group, std::string_view host,
                                          std::string_view user);

    std::vector<CPeerItem> peers_;
    std::vector<std::string> refused_;
};
