// The peers heard by presence and the refuse list of peer labels. Texts are CP932 bytes and
// compare exactly; every search takes the first match in list order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <QHostAddress>

#include "core/slot_index.h"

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

// The listed peers in list order: a view of the slots that skips the removed ones.
class PeerItems {
public:
    struct Slot {
        CPeerItem item;
        std::uint32_t hostHash = 0, labelHash = 0;
        bool live = true;
    };
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CPeerItem;
        using difference_type = std::ptrdiff_t;
        using pointer = const CPeerItem*;
        using reference = const CPeerItem&;

        const_iterator() = default;
        const_iterator(const Slot* at, const Slot* end) : at_(at), end_(end) { SkipRemoved(); }
        reference operator*() const { return at_->item; }
        pointer operator->() const { return &at_->item; }
        const_iterator& operator++()
        {
            ++at_;
            SkipRemoved();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

    private:
        void SkipRemoved()
        {
            while (at_ != end_ && !at_->live)
                ++at_;
        }
        const Slot* at_ = nullptr;
        const Slot* end_ = nullptr;
    };

    PeerItems(const Slot* first, std::size_t slotCount, std::size_t count)
        : first_(first), end_(first + slotCount), count_(count)
    {
    }
    const_iterator begin() const { return {first_, end_}; }
    const_iterator end() const { return {end_, end_}; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const CPeerItem& front() const { return *begin(); }
    const CPeerItem& back() const { return (end_ - 1)->item; }  // the last slot is never a removed one

private:
    const Slot* first_;
    const Slot* end_;
    std::size_t count_;
};

class PeerList {
public:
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
    // The listed peers; valid until the list changes.
    PeerItems Peers() const { return {slots_.data(), slots_.size(), count_}; }
    // Whether any listed peer has this computer name.
    bool HasHost(std::string_view host) const;
    // A datagram of these names is about to be handled: starts loading what its searches read, of the
    // computer name (binding and peers) and of the label.
    void Prefetch(std::string_view host) const;
    void Prefetch(std::string_view host, std::string_view user);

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
        std::string host;
        QHostAddress address;
        std::uint64_t heardInCycle = 0;
        // The address as a number when it is IPv4, so that comparing it reads nothing elsewhere.
        std::uint32_t ipv4 = 0;
        bool isIpv4 = false;

        bool Is(const QHostAddress& other) const;
    };

    bool IsLive(const Binding& binding) const { return binding.heardInCycle + 1 >= cycle_; }
    // The slot of the first peer with these fields, through the index of computer names; kNone when none.
    std::uint32_t FindByHost(std::string_view host, std::string_view user, const std::string_view* group) const;
    void Erase(std::uint32_t slot);
    // Moves the listed peers together, in order, once removed ones take more room than they do.
    void CompactIfSparse();
    std::uint32_t FindBinding(std::string_view host) const;
    void EraseBinding(std::uint32_t at);
    // The label of user and host, put together in labelScratch_ (no allocation once it has grown).
    const std::string& ScratchLabel(std::string_view user, std::string_view host);

    // The peers in list order; a removed peer leaves a hole until the slots are compacted, so that
    // moving a peer to the end costs the same however long the list is.
    std::vector<PeerItems::Slot> slots_;
    std::size_t count_ = 0;
    // Slots by computer name and by label.
    SlotIndex byHost_, byLabel_;
    std::string labelScratch_;
    // The bound names, in no order, and their index by name.
    std::vector<Binding> bindings_;
    SlotIndex bindingIndex_;
    std::uint64_t cycle_ = 0;
    std::vector<std::string> refused_;
    std::unordered_multiset<std::string, TextHash, std::equal_to<>> refusedIndex_;
};
