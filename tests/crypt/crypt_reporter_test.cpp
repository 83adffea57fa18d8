/*
 * Checks that the reporter made by MakeQueuedCryptReporter hands calls from a worker thread over
 * to the thread of its context object, through that thread's event queue. Each test joins its
 * workers before it pumps events, so the expectations do not depend on timing.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <thread>

#include "crypt/crypt_reporter.h"

TEST(CryptReporter, QueuedReportsReachTheContextThread)
{
    QObject context;
    std::vector<int> percents;
    std::vector<std::pair<int, std::string>> done;
    std::vector<QThread*> threads;
    auto reporter = MakeQueuedCryptReporter(
        &context,
        [&](std::int32_t p) {
            percents.push_back(p);
            threads.push_back(QThread::currentThread());
        },
        [&](std::int32_t r, std::string path) { done.emplace_back(r, std::move(path)); });
    std::thread worker([reporter] {
        reporter->Progress(10);
        reporter->Progress(20);
        reporter->Done(800, "/x/mail_data.pdt");
    });
    worker.join();
    EXPECT_TRUE(percents.empty());  // nothing runs on the worker thread
    // The context lives on this thread, so its queued calls run here, in the order they were
    // posted.
    QCoreApplication::processEvents();
    EXPECT_EQ(percents, (std::vector<int>{10, 20}));
    EXPECT_EQ(threads, (std::vector<QThread*>{QThread::currentThread(), QThread::currentThread()}));
    EXPECT_EQ(done, (std::vector<std::pair<int, std::string>>{{800, "/x/mail_data.pdt"}}));
}

TEST(CryptReporter, ReportsAfterTheContextIsGoneAreDropped)
{
    auto context = std::make_unique<QObject>();
    int calls = 0;
    auto reporter = MakeQueuedCryptReporter(
        context.get(), [&](std::int32_t) { ++calls; }, [&](std::int32_t, std::string) { ++calls; });
    std::thread worker([reporter] { reporter->Progress(50); });
    worker.join();
    // The report of 50 is still queued at this point, since no events have been processed after it
    // was posted. Destroying the context must discard it.
    context.reset();
    // The starter stopped waiting; the worker's cancel answer must not block.
    std::thread late([reporter] { reporter->Done(300, ""); });
    late.join();
    reporter.reset();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(calls, 0);
}
