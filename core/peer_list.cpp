#include "core/peer_list.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomic_file.h"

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
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool SameAddress(const QHostAddress& a, const QHostAddress& b)
{
    return a.isEqual(b, QHostAddress::TolerantConversion);
}

}  // namespace

bool PeerList::FindPeer(std::string_view host, std::string_view user) const
{
    const auto it = byFields_.lower_bound(FieldKey(host, user, std::string()));
    return it != byFields_.end() && std::get<0>(it->first) == host && std::get<1>(it->first) == user;
}

bool PeerList::HasHost(std::string_view host) const
{
    const auto it = byFields_.lower_bound(FieldKey(host, std::string(), std::string()));
    return it != byFields_.end() && std::get<0>(it->first) == host;
}

bool PeerList::IsPeerListed(std::string_view group, std::string_view host, std::string_view user) const
{
    return FindPeerItem(group, host, user) != nullptr;
}

const CPeerItem* PeerList::FindPeerItem(std::string_view group, std::string_view host,
                                        std::string_view user) const
{
    const auto it = byFields_.find(FieldKey(host, user, group));
    return it == byFields_.end() ? nullptr : &*it->second;
}

bool PeerList::LookupPeer(std::string_view label, std::string& group, std::string& host,
                          std::string& user) const
{
    const auto it = byLabel_.find(label);
    if (it == byLabel_.end()) return false;
    group = it->second->m_strGroup;
    host = it->second->m_strHost;
    user = it->second->m_strUser;
    return true;
}

bool PeerList::AddPeer(std::string_view group, std::string_view host, std::string_view user,
                       std::int32_t state, const QHostAddress& address)
{
    if (peers_.size() >= kMaxPeers) return false;
    CPeerItem peer;
    peer.m_strGroup = group;
    peer.m_strHost = host;
    peer.m_strUser = user;
    peer.m_nState = IsRefused(peer.Label()) ? PEER_REFUSED : state;
    peer.m_address = address;
    const auto it = peers_.insert(peers_.end(), std::move(peer));
    byFields_.emplace(FieldKey(host, user, group), it);
    byLabel_.emplace(it->Label(), it);
    return true;
}

void PeerList::Erase(Items::iterator it)
{
    const auto drop = [&](auto& index, const auto& key) {
        auto [first, last] = index.equal_range(key);
        for (; first != last; ++first)
            if (first->second == it) {
                index.erase(first);
                return;
            }
    };
    drop(byFields_, FieldKey(it->m_strHost, it->m_strUser, it->m_strGroup));
    drop(byLabel_, it->Label());
    peers_.erase(it);
}

bool PeerList::RemovePeer(std::string_view group, std::string_view host, std::string_view user)
{
    const auto it = byFields_.find(FieldKey(host, user, group));
    if (it == byFields_.end()) return false;
    Erase(it->second);
    return true;
}

void PeerList::TogglePeerRefused(std::string_view group, std::string_view host, std::string_view user)
{
    const auto found = byFields_.find(FieldKey(host, user, group));
    if (found == byFields_.end()) return;
    CPeerItem& peer = *found->second;
    peer.m_nState = peer.m_nState == PEER_ACCEPTING ? PEER_REFUSED : PEER_ACCEPTING;
}

void PeerList::ClearPeers()
{
    byFields_.clear();
    byLabel_.clear();
    peers_.clear();
}

bool PeerList::HeardFrom(std::string_view host, const QHostAddress& address)
{
    auto it = bound_.find(host);
    if (it != bound_.end() && !IsLive(it->second)) {
        bound_.erase(it);
        it = bound_.end();
    }
    if (it == bound_.end()) {
        if (bound_.size() >= kMaxPeers) return false;
        bound_.emplace(std::string(host), Binding{address, cycle_});
        return true;
    }
    if (!SameAddress(it->second.address, address)) return false;
    it->second.heardInCycle = cycle_;
    return true;
}

bool PeerList::IsBoundTo(std::string_view host, const QHostAddress& address) const
{
    const auto it = bound_.find(host);
    return it != bound_.end() && IsLive(it->second) && SameAddress(it->second.address, address);
}

void PeerList::Release(std::string_view host)
{
    const auto it = bound_.find(host);
    if (it != bound_.end()) bound_.erase(it);
}

void PeerList::BeginCycle()
{
    ++cycle_;
    std::erase_if(bound_, [&](const auto& entry) { return !IsLive(entry.second); });
}

std::vector<QHostAddress> PeerList::AddressesOf(std::string_view host) const
{
    const auto it = bound_.find(host);
    if (it == bound_.end() || !IsLive(it->second)) return {};
    return {it->second.address};
}

bool PeerList::IsRefused(std::string_view label) const
{
    return refusedIndex_.find(label) != refusedIndex_.end();
}

void PeerList::ToggleRefused(std::string_view label)
{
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
    refused_.clear();
    refusedIndex_.clear();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return CreateEmptyFile(path);
    std::string data;
    if (!murex::readWholeFile(path, data, kMaxRefuseFileBytes)) return false;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        const std::size_t next = end == std::string::npos ? data.size() : end + 1;
        if (end == std::string::npos) end = data.size();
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
        data += "\r\n";
    }
    return murex::replaceFileAtomically(path, data);
}
