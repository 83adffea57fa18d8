/*
 * Runs one job at a time on its own thread. View and thread share the job's record, so either may
 * finish first.
 */
#include "core/main_view_worker.h"

bool CipherWorker::Start(std::function<void(CipherJobRecord&)> job)
{
    if (IsRunning()) return false;
    // A finished job leaves its thread joinable, and assigning over a joinable std::thread ends
    // the program.
    if (thread_.joinable()) thread_.join();
    record_ = std::make_shared<CipherJobRecord>();
    thread_ = std::thread([record = record_, job = std::move(job)] {
        job(*record);
        // Setting the flag under the mutex keeps the waiter in StopAndForget from missing the
        // notification.
        std::lock_guard lock(record->mutex);
        record->m_bFinished = true;
        record->ended.notify_all();
    });
    return true;
}

bool CipherWorker::IsRunning() const
{
    return thread_.joinable() && record_ && !record_->m_bFinished;
}

void CipherWorker::StopAndForget(std::chrono::milliseconds wait)
{
    if (!thread_.joinable()) return;
    record_->m_nCancel = 1;
    bool ended = false;
    {
        std::unique_lock lock(record_->mutex);
        ended = record_->ended.wait_for(lock, wait, [&] { return record_->m_bFinished.load(); });
    }
    if (ended)
        thread_.join();
    else
        thread_.detach();
}
