/*
 * Runs one job on a worker thread and brings its result back through a QObject that receives the
 * queued reports. The thread stays joinable from Start until the result handler or Stop joins it,
 * and that state alone decides whether a job counts as running.
 */
#include "ui/cipher/user_file_job.h"

#include <QObject>

#include <system_error>

#include "crypt/crypt_job.h"
#include "crypt/crypt_reporter.h"
#include "crypt/file_crypt.h"

namespace {

constexpr int kNormalPriority = 1;

}  // namespace

UserFileJob::UserFileJob() = default;

UserFileJob::~UserFileJob()
{
    Stop();
}

bool UserFileJob::Start(std::shared_ptr<CFileCrypt> job, std::function<void(std::int32_t)> done)
{
    if (IsRunning()) return false;
    m_job = std::move(job);
    m_reports = std::make_unique<QObject>();
    auto reporter = MakeQueuedCryptReporter(
        m_reports.get(), {}, [this, done = std::move(done)](std::int32_t result, const std::string&) {
            if (m_thread.joinable()) m_thread.join();  // it returns right after its report
            if (done) done(result);
        });
    try {
        m_thread = StartCryptThread(m_job, CryptServices{std::move(reporter), nullptr}, kNormalPriority);
    } catch (const std::system_error&) {
        m_reports.reset();
        return false;
    }
    return true;
}

bool UserFileJob::Stop()
{
    if (!m_thread.joinable()) return false;
    // The flag has to be set before the join, or the join would wait for the job's natural end.
    m_job->m_nCancel = 1;
    m_reports.reset();  // its report is not wanted any more
    m_thread.join();
    return true;
}
