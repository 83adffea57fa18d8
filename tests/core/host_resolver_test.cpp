/*
 * Tests the resolver that runs a blocking lookup on another thread, waits for it only a bounded
 * time and caches the answer. FakeServer supplies the lookup, counts the questions and can hold
 * them as a dead name server would. The tests measure elapsed time and count lookups to tell a
 * cached answer, a wait and an immediate refusal apart. A held server must be opened again, or its
 * lookup threads stay blocked.
 */
#include "core/host_resolver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono;

// A lookup that answers from a table, or holds every caller until it is opened.
struct FakeServer {
    // Lives behind a shared_ptr because a lookup thread can still use it after the resolver is
    // gone.
    struct Shared {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = true;
        std::atomic<int> asked{0};
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

    BlockingLookup Lookup() const
    {
        // The pointer is copied into the lookup, so the state lives as long as any copy of the
        // function does.
        return [s = shared](const std::string& host) {
            // Counted before the wait, so held lookups are included.
            ++s->asked;
            std::unique_lock lock(s->mutex);
            s->opened.wait(lock, [&] { return s->open; });
            if (host == "known") return std::vector<QHostAddress>{QHostAddress("10.1.2.3")};
            return std::vector<QHostAddress>{};
        };
    }
    void Hold()
    {
        const std::lock_guard guard(shared->mutex);
        shared->open = false;
    }
    void Open()
    {
        {
            const std::lock_guard guard(shared->mutex);
            shared->open = true;
        }
        // Notified after the lock is released, so a woken lookup need not wait for it again.
        shared->opened.notify_all();
    }
};

void WaitIdle(const CachingHostResolver& resolver)
{
    // At most 400 steps of 5 ms, about two seconds, before the assertion reports a lookup that
    // still runs.
    for (int i = 0; i < 400 && resolver.LookupsRunning() > 0; ++i)
        std::this_thread::sleep_for(milliseconds(5));
    ASSERT_EQ(resolver.LookupsRunning(), 0u);
}

TEST(CachingHostResolver, AnswersAreCachedFoundOrNot)
{
    FakeServer server;
    CachingHostResolver resolver(server.Lookup(), {.waitMs = 2000});
    EXPECT_EQ(resolver.Resolve("known"), std::vector<QHostAddress>{QHostAddress("10.1.2.3")});
    EXPECT_EQ(resolver.Resolve("known"), std::vector<QHostAddress>{QHostAddress("10.1.2.3")});
    EXPECT_TRUE(resolver.Resolve("unknown").empty());
    EXPECT_TRUE(resolver.Resolve("unknown").empty());
    EXPECT_TRUE(resolver.Resolve("").empty());
    // Five calls cost two lookups: one for each name, none for the repeats and none for the empty
    // name.
    EXPECT_EQ(server.shared->asked, 2);
    WaitIdle(resolver);
}

TEST(CachingHostResolver, AnswersExpire)
{
    FakeServer server;
    CachingHostResolver resolver(server.Lookup(), {.waitMs = 2000, .keepFoundMs = 30, .keepUnknownMs = 30});
    resolver.Resolve("known");
    resolver.Resolve("unknown");
    // Sleeps 60 ms, twice the 30 ms for which both kinds of answer are kept, so both names are
    // asked again.
    std::this_thread::sleep_for(milliseconds(60));
    resolver.Resolve("known");
    resolver.Resolve("unknown");
    EXPECT_EQ(server.shared->asked, 4);
    WaitIdle(resolver);
}

// A name server that does not answer costs one bound; the late answer fills the cache.
TEST(CachingHostResolver, AHangingLookupCostsOneBound)
{
    FakeServer server;
    server.Hold();
    CachingHostResolver resolver(server.Lookup(), {.waitMs = 200, .maxRunning = 2});
    const auto start = steady_clock::now();
    EXPECT_TRUE(resolver.Resolve("known").empty());
    const auto first = steady_clock::now() - start;
    // Ten milliseconds below the 200 ms bound, as leeway for the clock.
    EXPECT_GE(first, milliseconds(190));
    EXPECT_LT(first, milliseconds(1000));
    // Asked again while the lookup still hangs: no second wait, no second lookup.
    const auto again = steady_clock::now();
    EXPECT_TRUE(resolver.Resolve("known").empty());
    EXPECT_LT(steady_clock::now() - again, milliseconds(50));
    EXPECT_EQ(resolver.LookupsStarted(), 1);

    // No more than maxRunning lookups at once: a third name is unknown at once.
    resolver.Resolve("other");
    const auto third = steady_clock::now();
    EXPECT_TRUE(resolver.Resolve("third").empty());
    EXPECT_LT(steady_clock::now() - third, milliseconds(50));
    EXPECT_EQ(resolver.LookupsStarted(), 2);

    server.Open();
    WaitIdle(resolver);
    // The held lookup has stored its late answer, so the count of lookups stays at two.
    EXPECT_EQ(resolver.Resolve("known"), std::vector<QHostAddress>{QHostAddress("10.1.2.3")});
    EXPECT_EQ(resolver.LookupsStarted(), 2);
}

TEST(CachingHostResolver, ALookupMayOutliveItsResolver)
{
    FakeServer server;
    server.Hold();
    {
        CachingHostResolver resolver(server.Lookup(), {.waitMs = 10});
        EXPECT_TRUE(resolver.Resolve("known").empty());
    }
    server.Open();
    // The fake itself holds one reference; a higher count means that a copy of the lookup is still
    // alive.
    for (int i = 0; i < 400 && server.shared.use_count() > 1; ++i)
        std::this_thread::sleep_for(milliseconds(5));
    EXPECT_EQ(server.shared.use_count(), 1);  // the thread ended and let go of everything
}

}  // namespace
