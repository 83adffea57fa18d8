// The cipher worker of the main view and its job record. The record is shared between the view and
// the thread, and its fields are atomic: when the worker does not end within the wait at the view's
// end, the thread is let go and keeps its own reference, so the record stays valid until it ends.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct CipherJobRecord {
    std::atomic<int> m_nCancel{0};  // 1: the worker is asked to stop
    std::atomic<int> m_nProgress{0};
    std::atomic<bool> m_bFinished{false};

    // The end of the worker, for a bounded wait.
    std::mutex mutex;
    std::condition_variable ended;
};

class CipherWorker {
public:
    CipherWorker() = default;
    ~CipherWorker() { StopAndForget(std::chrono::milliseconds(1000)); }
    CipherWorker(const CipherWorker&) = delete;
    CipherWorker& operator=(const CipherWorker&) = delete;

    // Runs job on a new thread with a fresh record; false while a worker runs.
    bool Start(std::function<void(CipherJobRecord&)> job);
    bool IsRunning() const;
    // The record of the current or last job (null before the first).
    std::shared_ptr<CipherJobRecord> Record() const { return record_; }
    // Sets the cancel flag and waits up to wait for the worker to end; then forgets the thread
    // (joined when it ended, else detached with its own reference to the record).
    void StopAndForget(std::chrono::milliseconds wait);

private:
    std::shared_ptr<CipherJobRecord> record_;
    std::thread thread_;
};
