#include "core/host_resolver.h"

#include <QHostInfo>

#include "platform/cp932.h"

std::vector<QHostAddress> SystemHostResolver::Resolve(const std::string& host)
{
    std::vector<QHostAddress> out;
    const auto name = murex::cp932ToQString(host);
    if (!name || name->isEmpty()) return out;
    const QHostInfo info = QHostInfo::fromName(*name);
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol) out.push_back(a);
    return out;
}

std::vector<QHostAddress> MapHostResolver::Resolve(const std::string& host)
{
    const auto it = map_.find(host);
    return it == map_.end() ? std::vector<QHostAddress>{} : it->second;
}
