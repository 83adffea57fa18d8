// Turns a computer name into addresses. The document asks the peers' presence addresses first, then
// this resolver: the system's, or a fixed map in tests.
#pragma once

#include <QHostAddress>

#include <map>
#include <string>
#include <vector>

class HostResolver {
public:
    virtual ~HostResolver() = default;
    // The IPv4 addresses of the name (CP932 bytes); empty when unknown.
    virtual std::vector<QHostAddress> Resolve(const std::string& host) = 0;
};

// The system resolver (blocking, as every exchange is).
class SystemHostResolver : public HostResolver {
public:
    std::vector<QHostAddress> Resolve(const std::string& host) override;
};

// A fixed map, for tests and for instances that know their peers.
class MapHostResolver : public HostResolver {
public:
    void Add(const std::string& host, const QHostAddress& address) { map_[host].push_back(address); }
    std::vector<QHostAddress> Resolve(const std::string& host) override;

private:
    std::map<std::string, std::vector<QHostAddress>> map_;
};
