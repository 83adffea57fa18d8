/*
 * Keeps three related sets: the listed peers, the bindings of host names to the addresses they
 * were heard from, and the refused labels. Peers sit in slots in the order they were added, and
 * two hash indexes map host and label to slot numbers; look-ups compare the real strings as well,
 * because hashes can collide. Removal leaves a dead slot that a later compaction closes, so slot
 * numbers do not last across changes. AddPeer consults the bindings and the refused labels, so
 * both should be up to date before it is called.
 */
#include "core/peer_list.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomic_file.h"

// User "ken" on host "pc1" gives "ken - pc1". ScratchLabel and LookupPeer rely on the same format,
// so the three must change together.
std::string PeerLabel(std::string_view user, std::string_view host)
{
    std::string label(user);
    label += " - ";
    label += host;
    return label;
}

namespace {

// Creates an empty file where none exists; false when something is in the way or it cannot be made.
bool CreateEmptyFile(const std::string& path)
{
    // O_EXCL also fails on a symbolic link at the path, even a dangling one. Mode 0600 keeps the
    // file to its owner.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool SameAddress(const QHostAddress& a, const QHostAddress& b)
{
    // Tolerant conversion makes an IPv4 address equal to its IPv4-mapped IPv6 form.
    return a.isEqual(b, QHostAddress::TolerantConversion);
}

bool IsIpv4(const QHostAddress& address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol;
}

}  // namespace

// A null group matches the peer in any group; otherwise the group must be equal too. Returns kNone
// when nothing matches.
std::uint32_t PeerList::FindByHost(std::string_view host, std::string_view user,
                                   const std::string_view* group) const
{
    return byHost_.FindFirst(SlotIndex::HashOf(host), [&](std::uint32_t slot) {
        const CPeerItem& p = slots_[slot].item;
        return p.m_strHost == host && p.m_strUser == user && (!group || p.m_strGroup == *group);
    });
}

// Returns a shared buffer that the next call overwrites, so the reference must be used up before
// then.
const std::string& PeerList::ScratchLabel(std::string_view user, std::string_view host)
{
    labelScratch_.assign(user).append(" - ").append(host);
    return labelScratch_;
}

void PeerList::Prefetch(std::string_view host) const
{
    const std::uint32_t hostHash = SlotIndex::HashOf(host);
    bindingIndex_.Prefetch(hostHash);
    byHost_.Prefetch(hostHash);
}

void PeerList::Prefetch(std::string_view host, std::string_view user)
{
    byLabel_.Prefetch(SlotIndex::HashOf(ScratchLabel(user, host)));
}

bool PeerList::FindPeer(std::string_view host, std::string_view user) const
{
    return FindByHost(host, user, nullptr) != SlotIndex::kNone;
}

bool PeerList::HasHost(std::string_view host) const
{
    return byHost_.FindFirst(SlotIndex::HashOf(host), [&](std::uint32_t slot) {
               return slots_[slot].item.m_strHost == host;
           }) != SlotIndex::kNone;
}

bool PeerList::IsPeerListed(std::string_view group, std::string_view host, std::string_view user) const
{
    return FindPeerItem(group, host, user) != nullptr;
}

const CPeerItem* PeerList::FindPeerItem(std::string_view group, std::string_view host,
                                        std::string_view user) const
{
    const std::uint32_t slot = FindByHost(host, user, &group);
    // The pointer leads into slots_; do not keep it across an add, a removal or a clear.
    return slot == SlotIndex::kNone ? nullptr : &slots_[slot].item;
}

bool PeerList::LookupPeer(std::string_view label, std::string& group, std::string& host,
                          std::string& user) const
{
    // Compares piece by piece without building a string: "ken - pc1" needs 3 + 3 + 3 = 9
    // characters. The size test comes first, which keeps substr in range and the pieces from
    // overlapping. Names that contain " - " can be ambiguous: "a - b - c" fits user "a" on "b - c"
    // and user "a - b" on "c". On failure the outputs are untouched.
    const std::uint32_t slot = byLabel_.FindFirst(SlotIndex::HashOf(label), [&](std::uint32_t at) {
        const CPeerItem& p = slots_[at].item;
        return label.size() == p.m_strUser.size() + 3 + p.m_strHost.size() && label.starts_with(p.m_strUser) &&
               label.substr(p.m_strUser.size(), 3) == " - " && label.ends_with(p.m_strHost);
    });
    if (slot == SlotIndex::kNone) return false;
    const CPeerItem& p = slots_[slot].item;
    group = p.m_strGroup;
    host = p.m_strHost;
    user = p.m_strUser;
    return true;
}

bool PeerList::AddPeer(std::string_view group, std::string_view host, std::string_view user,
                       std::int32_t state, const QHostAddress& address)
{
    // The limit counts live peers, not dead slots. Duplicates are not looked for here;
    // IsPeerListed answers that beforehand.
    if (count_ >= kMaxPeers) return false;
    const std::string& label = ScratchLabel(user, host);
    const auto slot = static_cast<std::uint32_t>(slots_.size());
    // The peer shares the address of its name's binding where that is the one it was heard from, so
    // that the list holds no copy of each datagram's own.
    const std::uint32_t bound = address.isNull() ? SlotIndex::kNone : FindBinding(host);
    // Strict equality, unlike Binding::Is, so the peer keeps the exact form of the address it was
    // given.
    const bool shared = bound != SlotIndex::kNone && bindings_[bound].address == address;
    // A refused label overrides the state passed in.
    PeerItems::Slot& s = slots_.emplace_back(PeerItems::Slot{
        CPeerItem{std::string(user), std::string(host), std::string(group),
                  IsRefused(label) ? PEER_REFUSED : state, shared ? bindings_[bound].address : address}});
    // Both hashes are kept so that Erase and CompactIfSparse can find the index entries without
    // rebuilding the strings.
    s.hostHash = SlotIndex::HashOf(host);
    s.labelHash = SlotIndex::HashOf(label);
    byHost_.Insert(s.hostHash, slot);
    byLabel_.Insert(s.labelHash, slot);
    ++count_;
    return true;
}

void PeerList::Erase(std::uint32_t slot)
{
    PeerItems::Slot& s = slots_[slot];
    byHost_.Erase(s.hostHash, slot);
    byLabel_.Erase(s.labelHash, slot);
    // The dead slot stays in place so that the other slots keep the numbers the indexes hold.
    s.live = false;
    s.item.m_strUser = s.item.m_strHost = s.item.m_strGroup = std::string();
    --count_;
    // Dead slots at the end go at once, since no live slot has to move. From here on s may refer
    // to a slot that is gone.
    while (!slots_.empty() && !slots_.back().live)
        slots_.pop_back();
    CompactIfSparse();
}

void PeerList::CompactIfSparse()
{
    const std::size_t removed = slots_.size() - count_;
    // Compacts when at least 64 slots are dead and they are no fewer than the live ones: with 100
    // live peers at the 100th dead slot, with 10 at the 64th. This spreads the cost over many
    // removals.
    if (removed < 64 || removed < count_) return;
    std::uint32_t to = 0;
    for (std::uint32_t from = 0; from < slots_.size(); ++from) {
        PeerItems::Slot& s = slots_[from];
        if (!s.live) continue;
        // Live slots slide down in order, so live, dead, live moves slot 2 to 1. Both index
        // entries must follow, or look-ups would reach the wrong slot.
        if (from != to) {
            byHost_.Move(s.hostHash, from, to);
            byLabel_.Move(s.labelHash, from, to);
            slots_[to] = std::move(s);
        }
        ++to;
    }
    slots_.resize(to);
}

bool PeerList::RemovePeer(std::string_view group, std::string_view host, std::string_view user)
{
    const std::uint32_t slot = FindByHost(host, user, &group);
    if (slot == SlotIndex::kNone) return false;
    Erase(slot);
    return true;
}

void PeerList::TogglePeerRefused(std::string_view group, std::string_view host, std::string_view user)
{
    const std::uint32_t slot = FindByHost(host, user, &group);
    if (slot == SlotIndex::kNone) return;
    CPeerItem& peer = slots_[slot].item;
    // Any state other than accepting becomes accepting. The refused labels are not changed.
    peer.m_nState = peer.m_nState == PEER_ACCEPTING ? PEER_REFUSED : PEER_ACCEPTING;
}

// Bindings and refused labels stay, so peers added again still get their refused state.
void PeerList::ClearPeers()
{
    byHost_.Clear();
    byLabel_.Clear();
    slots_.clear();
    count_ = 0;
}

bool PeerList::Binding::Is(const QHostAddress& other) const
{
    // The stored integer spares a full comparison when both sides are IPv4; ipv4 means nothing
    // unless isIpv4 is set.
    if (isIpv4 && IsIpv4(other)) return ipv4 == other.toIPv4Address();
    return SameAddress(address, other);
}

std::uint32_t PeerList::FindBinding(std::string_view host) const
{
    return bindingIndex_.FindFirst(SlotIndex::HashOf(host),
                                   [&](std::uint32_t at) { return bindings_[at].host == host; });
}

void PeerList::EraseBinding(std::uint32_t at)
{
    // The last binding takes the place of the erased one.
    bindingIndex_.Erase(SlotIndex::HashOf(bindings_[at].host), at);
    const auto last = static_cast<std::uint32_t>(bindings_.size() - 1);
    // Erasing the last binding needs only the pop. Otherwise the index entry is moved first, while
    // the host string is still there to be hashed.
    if (at != last) {
        bindingIndex_.Move(SlotIndex::HashOf(bindings_[last].host), last, at);
        bindings_[at] = std::move(bindings_[last]);
    }
    bindings_.pop_back();
}

bool PeerList::HeardFrom(std::string_view host, const QHostAddress& address)
{
    if (host.empty()) return true;  // a name that could not be read binds nothing
    std::uint32_t at = FindBinding(host);
    // An expired binding is dropped so that the name can be bound to a new address.
    if (at != SlotIndex::kNone && !IsLive(bindings_[at])) {
        EraseBinding(at);
        at = SlotIndex::kNone;
    }
    if (at == SlotIndex::kNone) {
        // A full table turns away new names, while names already bound can still be refreshed.
        if (bindings_.size() >= kMaxPeers) return false;
        bindingIndex_.Insert(SlotIndex::HashOf(host), static_cast<std::uint32_t>(bindings_.size()));
        const bool v4 = IsIpv4(address);
        bindings_.push_back({std::string(host), address, cycle_, v4 ? address.toIPv4Address() : 0, v4});
        return true;
    }
    Binding& binding = bindings_[at];
    // A different address is turned down before the refresh, so it does not prolong the binding.
    if (!binding.Is(address)) return false;
    binding.heardInCycle = cycle_;
    return true;
}

bool PeerList::IsBoundTo(std::string_view host, const QHostAddress& address) const
{
    const std::uint32_t at = FindBinding(host);
    return at != SlotIndex::kNone && IsLive(bindings_[at]) && bindings_[at].Is(address);
}

void PeerList::Release(std::string_view host)
{
    if (const std::uint32_t at = FindBinding(host); at != SlotIndex::kNone) EraseBinding(at);
}

void PeerList::BeginCycle()
{
    ++cycle_;
    // Walks backwards because EraseBinding fills the gap with the last binding, which this loop
    // has already checked.
    for (std::size_t at = bindings_.size(); at-- > 0;)
        if (!IsLive(bindings_[at])) EraseBinding(static_cast<std::uint32_t>(at));
}

std::vector<QHostAddress> PeerList::AddressesOf(std::string_view host) const
{
    const std::uint32_t at = FindBinding(host);
    if (at == SlotIndex::kNone || !IsLive(bindings_[at])) return {};
    return {bindings_[at].address};
}

bool PeerList::IsRefused(std::string_view label) const
{
    return !refusedIndex_.empty() && refusedIndex_.contains(label);
}

void PeerList::ToggleRefused(std::string_view label)
{
    // refused_ keeps the order for the file and refusedIndex_ answers look-ups, so both change
    // together.
    const auto indexed = refusedIndex_.find(label);
    if (indexed != refusedIndex_.end()) {
        refusedIndex_.erase(indexed);
        refused_.erase(std::find(refused_.begin(), refused_.end(), label));
    } else {
        refusedIndex_.emplace(label);
        refused_.emplace_back(label);
    }
}

bool PeerList::LoadRefused(const std::string& path)
{
    // Cleared before reading, so a failed load leaves no refused labels.
    refused_.clear();
    refusedIndex_.clear();
    struct stat st {};
    // lstat does not follow links, so a dangling link counts as present and no file is created.
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return CreateEmptyFile(path);
    std::string data;
    if (!murex::readWholeFile(path, data, kMaxRefuseFileBytes)) return false;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        const std::size_t next = end == std::string::npos ? data.size() : end + 1;
        if (end == std::string::npos) end = data.size();
        // Accepts both line endings. A blank line becomes an empty label, and the test against
        // start keeps the index inside the line.
        if (end > start && data[end - 1] == '\r') --end;
        refused_.emplace_back(data, start, end - start);
        refusedIndex_.insert(refused_.back());
        start = next;
    }
    return true;
}

bool PeerList::SaveRefused(const std::string& path) const
{
    std::string data;
    for (const std::string& label : refused_) {
        data += label;
        // LoadRefused strips this ending again, so labels return in the same order.
        data += "\r\n";
    }
    return murex::replaceFileAtomically(path, data);
}
