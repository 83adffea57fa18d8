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

// Index keys: each text with its length in front, so that no two lists of texts share a key.
void AppendPart(std::string& key, std::string_view part)
{
    key += std::to_string(part.size());
    key += ':';
    key += part;
}

std::string FieldsKey(std::string_view group, std::string_view host, std::string_view user)
{
    std::string key;
    AppendPart(key, host);
    AppendPart(key, user);
    AppendPart(key, group);
    return key;
}

std::string HostUserKey(std::string_view host, std::string_view user)
{
    std::string key;
    AppendPart(key, host);
    AppendPart(key, user);
    return key;
}

}  // namespace

void PeerList::Index::Remove(const std::string& key, Items::iterator it)
{
    const auto found = map_.find(key);
    if (found == map_.end()) return;
    auto& list = found->second;
    list.erase(std::find(list.begin(), list.end(), it));
    if (list.empty()) map_.erase(found);
}

const PeerList::Items::iterator* PeerList::Index::First(const std::string& key) const
{
    const auto found = map_.find(key);
    return found == map_.end() ? nullptr : &found->second.front();
}

bool PeerList::FindPeer(std::string_view host, std::string_view user) const
{
    return byHostUser_.First(HostUserKey(host, user)) != nullptr;
}

bool PeerList::HasHost(std::string_view host) const
{
    return byHost_.First(std::string(host)) != nullptr;
}

bool PeerList::IsPeerListed(std::string_view group, std::string_view host, std::string_view user) const
{
    return FindPeerItem(group, host, user) != nullptr;
}

const CPeerItem* PeerList::FindPeerItem(std::string_view group, std::string_view host,
                                        std::string_view user) const
{
    const Items::iterator* it = byFields_.First(FieldsKey(group, host, user));
    return it ? &**it : nullptr;
}

bool PeerList::LookupPeer(std::string_view label, std::string& group, std::string& host,
                          std::string& user) const
{
    const Items::iterator* it = byLabel_.First(std::string(label));
    if (!it) return false;
    group = (*it)->m_strGroup;
    host = (*it)->m_strHost;
    user = (*it)->m_strUser;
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
    byFields_.Add(FieldsKey(group, host, user), it);
    byHostUser_.Add(HostUserKey(host, user), it);
    byHost_.Add(it->m_strHost, it);
    byLabel_.Add(it->Label(), it);
    return true;
}

void PeerList::Erase(Items::iterator it)
{
    byFields_.Remove(FieldsKey(it->m_strGroup, it->m_strHost, it->m_strUser), it);
    byHostUser_.Remove(HostUserKey(it->m_strHost, it->m_strUser), it);
    byHost_.Remove(it->m_strHost, it);
    byLabel_.Remove(it->Label(), it);
    peers_.erase(it);
}

bool PeerList::RemovePeer(std::string_view group, std::string_view host, std::string_view user)
{
    const Items::iterator* it = byFields_.First(FieldsKey(group, host, user));
    if (!it) return false;
    Erase(*it);
    return true;
}

void PeerList::TogglePeerRefused(std::string_view group, std::string_view host, std::string_view user)
{
    const Items::iterator* it = byFields_.First(FieldsKey(group, host, user));
    if (!it) return;
    CPeerItem& peer = **it;
    peer.m_nState = peer.m_nState == PEER_ACCEPTING ? PEER_REFUSED : PEER_ACCEPTING;
}

void PeerList::ClearPeers()
{
    for (Index* index : {&byFields_, &byHostUser_, &byHost_, &byLabel_})
        index->Clear();
    peers_.clear();
}

bool PeerList::HeardFrom(std::string_view host, const QHostAddress& address)
{
    if (host.empty()) return true;  // a name that could not be read binds nothing
    auto it = bound_.find(std::string(host));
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
    const auto it = bound_.find(std::string(host));
    return it != bound_.end() && IsLive(it->second) && SameAddress(it->second.address, address);
}

void PeerList::Release(std::string_view host)
{
    bound_.erase(std::string(host));
}

void PeerList::BeginCycle()
{
    ++cycle_;
    std::erase_if(bound_, [&](const auto& entry) { return !IsLive(entry.second); });
}

std::vector<QHostAddress> PeerList::AddressesOf(std::string_view host) const
{
    const auto it = bound_.find(std::string(host));
    if (it == bound_.end() || !IsLive(it->second)) return {};
    return {it->second.address};
}

bool PeerList::IsRefused(std::string_view label) const
{
    return refusedIndex_.count(std::string(label)) > 0;
}

void PeerList::ToggleRefused(std::string_view label)
{
    const auto indexed = refusedIndex_.find(std::string(label));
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
