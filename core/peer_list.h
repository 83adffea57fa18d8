// The peers heard by presence and the refuse list of peer labels. Texts are CP932 bytes and
// compare exactly; every search takes the first match in list order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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
    using Items = std::pmr::list<CPeerItem>;

    // The most peers listed, and the most computer names bound to an address, at one time.
    static constexpr std::size_t kMaxPeers = 5000;

    // Peers, in the order they were appended. Every search is by index, not through the list.
    bool FindPeer(std::string_view host, std::string_view user) const;
    bool IsPeerListed(std::string_view group, std::string_view host, std::string_view user) const;
    // The first peer with the given three fields; null when none. Valid until the list changes.
    const CPeerItem* FindPeerItem(std::string_view group, std::string_view host, std::string_view user) const;
    // The fields of the first peer whose label is label; false (outputs untouched) when none.
    bool LookupPeer(std::string_view label, std::string& group, std::string& host, std::string& user) const;
    // Appends a peer; its state is PEER_REFUSED when its label is refused, else state. False (nothing
    // added) when kMaxPeers are listed.
    bool AddPeer(std::string_view group, std::string_view host, std::string_view user, std::int32_t state,
                 const QHostAddress& address = {});
    // Deletes the first peer with these fields; false when none is listed.
    bool RemovePeer(std::string_view group, std::string_view host, std::string_view user);
    // The first such peer gets PEER_REFUSED from PEER_ACCEPTING, else PEER_ACCEPTING.
    void TogglePeerRefused(std::string_view group, std::string_view host, std::string_view user);
    // Empties the list; the addresses of the names stay bound (see below).
    void ClearPeers();
    const Items& Peers() const { return peers_; }
    // Whether any listed peer has this computer name.
    bool HasHost(std::string_view host) const;

    // The address each computer name was heard from. A name is bound to the first address its
    // presence datagrams come from and stays bound until that address says goodbye (Release) or
    // is silent through a whole presence cycle, so one datagram from elsewhere cannot take a
    // computer's name over, and a presence cycle that empties the list forgets no address.
    //
    // A presence datagram naming host arrived from address: true when host is bound to it (the
    // binding is refreshed) or was free (it is bound now); false when it lives at another address,
    // or kMaxPeers names are bound. The empty name is never bound.
    bool HeardFrom(std::string_view host, const QHostAddress& address);
    bool IsBoundTo(std::string_view host, const QHostAddress& address) const;
    void Release(std::string_view host);
    // A presence cycle begins: names not heard during the cycle that has just ended are released.
    void BeginCycle();
    // The address host is bound to (none or one); the channels use it before any name lookup.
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
    // Hashes texts and looks them up by string_view, so that no search builds a string.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    struct Binding {
        QHostAddress address;
        std::uint64_t heardInCycle = 0;
    };
    // The peers by the hash of a text, in list order: the first in place, the others (the same text,
    // or another with the same hash: rare) beside it. Every search checks the peer's own fields.
    class Index {
    public:
        void Add(std::size_t hash, Items::iterator it);
        void Remove(std::size_t hash, Items::iterator it);
        // The first peer of the hash, in list order, that match accepts; null when none.
        template <typename Match> const Items::iterator* Find(std::size_t hash, Match match) const;
        void Clear() { map_.clear(); }

    private:
        struct Entry {
            Items::iterator first;
            std::vector<Items::iterator> more;
        };
        std::pmr::unordered_map<std::size_t, Entry> map_;

    public:
        explicit Index(std::pmr::memory_resource* pool) : map_(pool) {}
    };

    void Erase(Items::iterator it);
    bool IsLive(const Binding& binding) const { return binding.heardInCycle + 1 >= cycle_; }
    // The first peer with these fields, through the peers of the computer name.
    const Items::iterator* FindByHost(std::string_view host, std::string_view user,
                                      const std::string_view* group) const;
    // The label of user and host, put together in labelScratch_ (no allocation once it has grown).
    const std::string& ScratchLabel(std::string_view user, std::string_view host);

    // The list, its indexes and the bindings take their nodes from a pool of their own, which keeps
    // them close together and the nodes a cycle frees for the next one's peers.
    std::pmr::unsynchronized_pool_resource pool_;
    Items peers_{&pool_};
    // The peers by computer name (every search but the label's names one) and by label.
    Index byHost_{&pool_}, byLabel_{&pool_};
    std::string labelScratch_;
    std::pmr::unordered_map<std::string, Binding, TextHash, std::equal_to<>> bound_{&pool_};
    std::uint64_t cycle_ = 0;
    std::vector<std::string> refused_;
    std::unordered_multiset<std::string, TextHash, std::equal_to<>> refusedIndex_;
};
