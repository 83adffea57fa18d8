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

std::size_t TextHashOf(std::string_view text)
{
    return std::hash<std::string_view>{}(text);
}

}  // namespace

void PeerList::Index::Add(std::size_t hash, Items::iterator it)
{
    const auto [entry, added] = map_.try_emplace(hash, Entry{it, {}});
    if (!added) entry->second.more.push_back(it);
}

void PeerList::Index::Remove(std::size_t hash, Items::iterator it)
{
    const auto found = map_.find(hash);
    if (found == map_.end()) return;
    Entry& entry = found->second;
    if (entry.first != it) {
        entry.more.erase(std::find(entry.more.begin(), entry.more.end(), it));
    } else if (entry.more.empty()) {
        map_.erase(found);
    } else {
        entry.first = entry.more.front();
        entry.more.erase(entry.more.begin());
    }
}

template <typename Match>
const PeerList::Items::iterator* PeerList::Index::Find(std::size_t hash, Match match) const
{
    const auto found = map_.find(hash);
    if (found == map_.end()) return nullptr;
    const Entry& entry = found->second;
    if (match(*entry.first)) return &entry.first;
    for (const Items::iterator& it : entry.more)
        if (match(*it)) return &it;
    return nullptr;
}

const PeerList::Items::iterator* PeerList::FindByHost(std::string_view host, std::string_view user,
                                                      const std::string_view* group) const
{
    return byHost_.Find(TextHashOf(host), [&](const CPeerItem& p) {
        return p.m_strHost == host && p.m_strUser == user && (!group || p.m_strGroup == *group);
    });
}

const std::string& PeerList::ScratchLabel(std::string_view user, std::string_view host)
{
    labelScratch_.assign(user).append(" - ").append(host);
    return labelScratch_;
}

bool PeerList::FindPeer(std::string_view host, std::string_view user) const
{
    return FindByHost(host, user, nullptr) != nullptr;
}

bool PeerList::HasHost(std::string_view host) const
{
    return byHost_.Find(TextHashOf(host), [&](const CPeerItem& p) { return p.m_strHost == host; }) != nullptr;
}

bool PeerList::IsPeerListed(std::string_view group, std::string_view host, std::string_view user) const
{
    return FindPeerItem(group, host, user) != nullptr;
}

const CPeerItem* PeerList::FindPeerItem(std::string_view group, std::string_view host,
                                        std::string_view user) const
{
    const Items::iterator* it = FindByHost(host, user, &group);
    return it ? &**it : nullptr;
}

bool PeerList::LookupPeer(std::string_view label, std::string& group, std::string& host,
                          std::string& user) const
{
    const Items::iterator* it = byLabel_.Find(TextHashOf(label), [&](const CPeerItem& p) {
        return label.size() == p.m_strUser.size() + 3 + p.m_strHost.size() && label.starts_with(p.m_strUser) &&
               label.substr(p.m_strUser.size(), 3) == " - " && label.ends_with(p.m_strHost);
    });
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
    const std::string& label = ScratchLabel(user, host);
    const auto it = peers_.emplace(peers_.end());
    it->m_strGroup = group;
    it->m_strHost = host;
    it->m_strUser = user;
    it->m_nState = IsRefused(label) ? PEER_REFUSED : state;
    it->m_address = address;
    byHost_.Add(TextHashOf(host), it);
    byLabel_.Add(TextHashOf(label), it);
    return true;
}

void PeerList::Erase(Items::iterator it)
{
    byHost_.Remove(TextHashOf(it->m_strHost), it);
    byLabel_.Remove(TextHashOf(ScratchLabel(it->m_strUser, it->m_strHost)), it);
    peers_.erase(it);
}

bool PeerList::RemovePeer(std::string_view group, std::string_view host, std::string_view user)
{
    const Items::iterator* it = FindByHost(host, user, &group);
    if (!it) return false;
    Erase(*it);
    return true;
}

void PeerList::TogglePeerRefused(std::string_view group, std::string_view host, std::string_view user)
{
    const Items::iterator* it = FindByHost(host, user, &group);
    if (!it) return;
    CPeerItem& peer = **it;
    peer.m_nState = peer.m_nState == PEER_ACCEPTING ? PEER_REFUSED : PEER_ACCEPTING;
}

void PeerList::ClearPeers()
{
    byHost_.Clear();
    byLabel_.Clear();
    peers_.clear();
}

bool PeerList::HeardFrom(std::string_view host, const QHostAddress& address)
{
    if (host.empty()) return true;  // a name that could not be read binds nothing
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
    if (const auto it = bound_.find(host); it != bound_.end()) bound_.erase(it);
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
    return !refusedIndex_.empty() && refusedIndex_.contains(label);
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
