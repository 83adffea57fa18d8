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

bool SameFields(const CPeerItem& peer, std::string_view group, std::string_view host, std::string_view user)
{
    return peer.m_strGroup == group && peer.m_strHost == host && peer.m_strUser == user;
}

// Creates an empty file where none exists; false when something is in the way or it cannot be made.
bool CreateEmptyFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

std::vector<CPeerItem>::iterator PeerList::Find(std::string_view group, std::string_view host,
                                                std::string_view user)
{
    return std::find_if(peers_.begin(), peers_.end(),
                        [&](const CPeerItem& p) { return SameFields(p, group, host, user); });
}

bool PeerList::FindPeer(std::string_view host, std::string_view user) const
{
    return std::any_of(peers_.begin(), peers_.end(),
                       [&](const CPeerItem& p) { return p.m_strHost == host && p.m_strUser == user; });
}

bool PeerList::IsPeerListed(std::string_view group, std::string_view host, std::string_view user) const
{
    return FindPeerItem(group, host, user) != nullptr;
}

const CPeerItem* PeerList::FindPeerItem(std::string_view group, std::string_view host,
                                        std::string_view user) const
{
    for (const CPeerItem& p : peers_)
        if (SameFields(p, group, host, user)) return &p;
    return nullptr;
}

bool PeerList::LookupPeer(std::string_view label, std::string& group, std::string& host,
                          std::string& user) const
{
    for (const CPeerItem& p : peers_) {
        if (p.Label() != label) continue;
        group = p.m_strGroup;
        host = p.m_strHost;
        user = p.m_strUser;
        return true;
    }
    return false;
}

void PeerList::AddPeer(std::string_view group, std::string_view host, std::string_view user,
                       std::int32_t state, const QHostAddress& address)
{
    CPeerItem peer;
    peer.m_strGroup = group;
    peer.m_strHost = host;
    peer.m_strUser = user;
    peer.m_nState = IsRefused(peer.Label()) ? PEER_REFUSED : state;
    peer.m_address = address;
    peers_.push_back(std::move(peer));
}

bool PeerList::RemovePeer(std::string_view group, std::string_view host, std::string_view user)
{
    const auto it = Find(group, host, user);
    if (it == peers_.end()) return false;
    peers_.erase(it);
    return true;
}

void PeerList::TogglePeerRefused(std::string_view group, std::string_view host, std::string_view user)
{
    const auto it = Find(group, host, user);
    if (it != peers_.end()) it->m_nState = it->m_nState == PEER_ACCEPTING ? PEER_REFUSED : PEER_ACCEPTING;
}

std::vector<QHostAddress> PeerList::AddressesOf(std::string_view host) const
{
    std::vector<QHostAddress> addresses;
    for (const CPeerItem& p : peers_) {
        if (p.m_strHost != host || p.m_address.isNull()) continue;
        if (std::find(addresses.begin(), addresses.end(), p.m_address) == addresses.end())
            addresses.push_back(p.m_address);
    }
    return addresses;
}

bool PeerList::IsRefused(std::string_view label) const
{
    return std::find(refused_.begin(), refused_.end(), label) != refused_.end();
}

void PeerList::ToggleRefused(std::string_view label)
{
    const auto it = std::find(refused_.begin(), refused_.end(), label);
    if (it != refused_.end())
        refused_.erase(it);
    else
        refused_.emplace_back(label);
}

bool PeerList::LoadRefused(const std::string& path)
{
    refused_.clear();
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
