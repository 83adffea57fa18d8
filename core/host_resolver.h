// Turns a computer name into addresses. The document asks the addresses presence heard first, then
// this resolver: the system's behind a short bound and a cache, or a fixed map in tests.
#pragma once

#include <QHostAddress>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class HostResolver {
public:
    virtual ~HostResolver() = default;
    // The IPv4 addresses of the name (CP932 bytes); empty when unknown.
    virtual std::vector<QHostAddress> Resolve(const std::string& host) = 0;
};

// A name lookup that may take as long as the name servers do; it runs on a thread of its own.
using BlockingLookup = std::function<std::vector<QHostAddress>(const std::string& host)>;

// The system's lookup of a name (blocking).
std::vector<QHostAddress> SystemLookup(const std::string& host);

// A lookup behind a bound and a cache. Each name is looked up on a thread of its own; Resolve waits
// for the answer at most waitMs from the moment the lookup began, and a lookup that takes longer
// goes on in the background and fills the cache when it ends. Answers, found or not, are kept for a
// while, so a name server that does not answer costs one bound, not one a record.
class CachingHostResolver : public HostResolver {
public:
    struct Limits {
        int waitMs = 1500;
        int keepFoundMs = 60000;
        int keepUnknownMs = 15000;
        std::size_t maxRunning = 4;   // lookups at one time; beyond, a new name is unknown
        std::size_t maxCached = 512;  // names kept
    };

    explicit CachingHostResolver(BlockingLookup lookup, Limits limits);
    ~CachingHostResolver() override;
    CachingHostResolver(const CachingHostResolver&) = delete;
    CachingHostResolver& operator=(const CachingHostResolver&) = delete;

    std::vector<QHostAddress> Resolve(const std::string& host) override;
    // Lookups begun so far, and those still running (for tests and diagnostics).
    int LookupsStarted() const;
    std::size_t LookupsRunning() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// The system resolver as the program uses it.
class SystemHostResolver : public CachingHostResolver {
public:
    SystemHostResolver() : CachingHostResolver(SystemLookup, Limits{}) {}
};

// A fixed map, for tests and for instances that know their peers.
class MapHostResolver : public HostResolver {
public:
    void Add(const std::string& host, const QHostAddress& address) { map_[host].push_back(address); }
    std::vector<QHostAddress> Resolve(const std::string& host) override;

private:
    std::map<std::string, std::vector<QHostAddress>> map_;
};
