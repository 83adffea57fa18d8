// One user-file job on the cipher worker thread, as the wizard's last page and the password change
// run it: the job record is shared with the worker, its end is delivered on the user-interface thread
// after the worker has been joined, and stopping cancels the job and waits for the worker, so that it
// never outlives its starter.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

class CFileCrypt;
class QObject;

class UserFileJob {
public:
    UserFileJob();
    ~UserFileJob();  // stops a running job
    UserFileJob(const UserFileJob&) = delete;
    UserFileJob& operator=(const UserFileJob&) = delete;

    // Starts the filled record at normal priority; done gets its result once it has ended. False when
    // a job runs already or the thread cannot be started.
    bool Start(std::shared_ptr<CFileCrypt> job, std::function<void(std::int32_t result)> done);
    bool IsRunning() const { return m_thread.joinable(); }
    // Cancels a running job and waits for the worker; its end is not delivered. False when none ran.
    bool Stop();

private:
    std::shared_ptr<CFileCrypt> m_job;
    std::thread m_thread;
    std::unique_ptr<QObject> m_reports;  // the job's reports arrive while it lives
};
