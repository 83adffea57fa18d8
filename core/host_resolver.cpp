/*
 * Resolves names through a blocking lookup that runs on detached threads, with a cache and a table
 * of running lookups under one mutex. A caller first tries the cache, then joins or starts a
 * lookup, and waits on the condition variable until the lookup ends or its deadline passes. The
 * thread stores its answer and removes its running entry in one locked step, so a woken caller
 * finds the result in the cache.
 */
#include "core/host_resolver.h"

#include <QHostInfo>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/cp932.h"

using Clock = std::chrono::steady_clock;

std::vector<QHostAddress> SystemLookup(const std::string& host)
{
    std::vector<QHostAddress> out;
    const auto name = murex::cp932ToQString(host);
    // A name that cannot be converted from CP932 counts as unknown, like an empty one.
    if (!name || name->isEmpty()) return out;
    const QHostInfo info = QHostInfo::fromName(*name);
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol) out.push_back(a);
    return out;
}

// Shared with the lookup threads, which may outlive the resolver.
struct CachingHostResolver::State {
    struct Answer {
        std::vector<QHostAddress> addresses;
        Clock::time_point expires;
    };

    BlockingLookup lookup;
    Limits limits;
    std::mutex mutex;
    std::condition_variable done;
    std::map<std::string, Answer> cache;
    std::map<std::string, Clock::time_point> running;  // name → until when callers wait for it
    int started = 0;

    // The cached answer of host when it is still fresh.
    const Answer* Fresh(const std::string& host, Clock::time_point now) const
    {
        // The pointer leads into the cache, so it may be used only while the mutex is held.
        const auto it = cache.find(host);
        return it != cache.end() && it->second.expires > now ? &it->second : nullptr;
    }

    void Store(const std::string& host, std::vector<QHostAddress> addresses)
    {
        const Clock::time_point now = Clock::now();
        // Replacing a known name does not enlarge the map, so only a new one needs room. Expired
        // answers go first; if none had expired, the one nearest its expiry goes.
        if (cache.size() >= limits.maxCached && !cache.count(host)) {
            std::erase_if(cache, [&](const auto& entry) { return entry.second.expires <= now; });
            if (cache.size() >= limits.maxCached)
                cache.erase(std::min_element(cache.begin(), cache.end(), [](const auto& a, const auto& b) {
                    return a.second.expires < b.second.expires;
                }));
        }
        const int keepMs = addresses.empty() ? limits.keepUnknownMs : limits.keepFoundMs;
        cache[host] = {std::move(addresses), now + std::chrono::milliseconds(keepMs)};
    }
};

CachingHostResolver::CachingHostResolver(BlockingLookup lookup, Limits limits)
    : state_(std::make_shared<State>())
{
    state_->lookup = std::move(lookup);
    state_->limits = limits;
}

CachingHostResolver::~CachingHostResolver() = default;

std::vector<QHostAddress> CachingHostResolver::Resolve(const std::string& host)
{
    if (host.empty()) return {};
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    const Clock::time_point now = Clock::now();
    if (const auto* answer = s.Fresh(host, now)) return answer->addresses;
    auto run = s.running.find(host);
    if (run == s.running.end()) {
        // At the limit the name comes back unknown at once and nothing is cached, so the next call
        // may try again.
        if (s.running.size() >= s.limits.maxRunning) return {};
        // The deadline belongs to the lookup, not the caller: with waitMs 1500, a caller joining
        // after 1000 ms waits at most 500 ms.
        run = s.running.emplace(host, now + std::chrono::milliseconds(s.limits.waitMs)).first;
        try {
            // The thread holds its own reference to the state and runs the lookup without the
            // lock, so other names can be resolved meanwhile.
            std::thread([state = state_, host] {
                std::vector<QHostAddress> addresses = state->lookup(host);
                const std::lock_guard guard(state->mutex);
                state->Store(host, std::move(addresses));
                state->running.erase(host);
                state->done.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            s.running.erase(run);  // no thread to be had: the name is unknown this time
            return {};
        }
        ++s.started;
    }
    // Copied before waiting, because the thread erases the entry and the iterator then becomes
    // invalid.
    const Clock::time_point until = run->second;
    s.done.wait_until(lock, until, [&] { return !s.running.count(host); });
    const auto* answer = s.Fresh(host, Clock::now());
    return answer ? answer->addresses : std::vector<QHostAddress>{};
}

int CachingHostResolver::LookupsStarted() const
{
    const std::lock_guard guard(state_->mutex);
    return state_->started;
}

std::size_t CachingHostResolver::LookupsRunning() const
{
    const std::lock_guard guard(state_->mutex);
    return state_->running.size();
}

std::vector<QHostAddress> MapHostResolver::Resolve(const std::string& host)
{
    const auto it = map_.find(host);
    return it == map_.end() ? std::vector<QHostAddress>{} : it->second;
}
