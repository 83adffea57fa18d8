/*
 * Runs one cipher job at a time on a worker thread and brings its reports back to the user
 * interface. Start fills the shared job record and builds a chain: the worker reports to
 * EndRecordingReporter, which passes each report to a queued reporter bound to context and notes
 * the end in JobEnd. IsRunning and Shutdown read JobEnd to learn whether the worker has finished.
 * Record, reporters and JobEnd are held by shared pointers, so a worker that outlasts the runner
 * still has them. Shutdown is final: no job starts after it.
 */
#include "ui/cipher/cipher_job_runner.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "crypt/crypt_job.h"
#include "crypt/crypt_reporter.h"
#include "platform/cp932.h"
#include "ui/cipher/dlg_progress.h"

namespace {

constexpr auto kShutdownWait = std::chrono::milliseconds(kCipherShutdownWaitMs);

// The end of the worker, told by its Done report: the thread returns right after it.
struct JobEnd {
    // Guards done, which the worker writes while the user-interface thread reads it or waits for
    // it.
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

// Forwards the worker's reports and records their end.
class EndRecordingReporter : public CryptReporter {
public:
    EndRecordingReporter(std::shared_ptr<CryptReporter> next, std::shared_ptr<JobEnd> end)
        : next_(std::move(next)), end_(std::move(end))
    {
    }
    void Progress(std::int32_t percent) override { next_->Progress(percent); }
    void Done(std::int32_t result, const std::string& failedPath) override
    {
        // Forwarded before the end is recorded and outside the lock, so whoever sees done set
        // knows that the last report has been passed on.
        next_->Done(result, failedPath);
        std::lock_guard lock(end_->mutex);
        end_->done = true;
        end_->ended.notify_all();
    }

private:
    std::shared_ptr<CryptReporter> next_;
    std::shared_ptr<JobEnd> end_;
};

class QtProgressDialog : public CipherProgressDialog {
public:
    QtProgressDialog(std::function<void()> cancel, QWidget* parent) : dialog_(std::move(cancel), parent)
    {
        // Constructing the object already puts the dialog on screen; there is no separate call to
        // show it.
        dialog_.show();
        dialog_.raise();
        dialog_.activateWindow();
    }
    void EnableCancel(bool enable) override { dialog_.EnableCancel(enable); }
    void ShowProgress(int percent) override { dialog_.ShowProgress(percent); }
    void SetStatus(const std::string& text) override { dialog_.SetStatus(murex::cp932ToDisplay(text)); }

private:
    CDlgProgress dialog_;
};

}  // namespace

struct QtCipherJobRunner::Impl {
    std::shared_ptr<CryptPrompts> prompts;
    std::function<void()> cancelPrompts;
    std::shared_ptr<CFileCrypt> job = std::make_shared<CFileCrypt>();  // m_timeRef runs on between jobs
    std::shared_ptr<JobEnd> end;
    std::thread thread;
    std::unique_ptr<QObject> context;  // reports are delivered while it lives
    CUtility util;                     // classification on the user-interface thread
    bool shutDown = false;

    bool ended() const
    {
        // Before the first Start there is no JobEnd, and that counts as ended.
        if (!end) return true;
        std::lock_guard lock(end->mutex);
        return end->done;
    }
};

QtCipherJobRunner::QtCipherJobRunner(std::shared_ptr<CryptPrompts> prompts,
                                     std::function<void()> cancelPrompts)
    : impl_(std::make_unique<Impl>())
{
    impl_->prompts = std::move(prompts);
    impl_->cancelPrompts = std::move(cancelPrompts);
}

QtCipherJobRunner::~QtCipherJobRunner()
{
    // Harmless after an explicit Shutdown: the thread has been joined or detached by then, so the
    // second call returns early.
    Shutdown();
}

bool QtCipherJobRunner::IsCryptFile(const std::string& path, std::string_view trailerE, std::string_view n)
{
    // The leading :: picks the free function, since the plain name would find this member. It
    // works on the cipher in util, not on the job record a worker may be using.
    return ::IsCryptFile(impl_->util.m_cipher, path, trailerE, n);
}

bool QtCipherJobRunner::IsRunning() const
{
    // A finished thread stays joinable until it is joined, so joinable() alone would report an
    // ended job as running.
    return impl_->thread.joinable() && !impl_->ended();
}

bool QtCipherJobRunner::Start(const CipherJobSetup& setup, CipherJobCallbacks callbacks)
{
    Impl& d = *impl_;
    if (d.shutDown || IsRunning()) return false;
    // Assigning to a std::thread that is still joinable ends the program, so the finished one is
    // joined first. It also means the old worker is gone before the record is refilled.
    if (d.thread.joinable()) d.thread.join();

    CFileCrypt& job = *d.job;
    job.CopyKeys(setup.keys);
    // The same record serves every job, so a cancel request or result left by the last one must be
    // cleared.
    job.m_nCancel = 0;
    job.m_nResult = JOBRES_NONE;
    job.m_nPercent = 0;
    job.m_nMode = setup.mode;
    job.m_nDirection = setup.direction;
    job.m_strSecondKey = setup.secondKey;
    job.m_strSource = setup.source;
    job.m_strDest = setup.dest;
    job.m_strWork1 = setup.work1;
    job.m_strWork2 = setup.work2;
    job.m_strHint.clear();

    // Replacing the context drops reports of the previous job that have not been delivered yet.
    d.context = std::make_unique<QObject>();
    // A fresh JobEnd for each job, as the old one already has done set.
    d.end = std::make_shared<JobEnd>();
    std::shared_ptr<CFileCrypt> record = d.job;
    auto queued = MakeQueuedCryptReporter(
        d.context.get(),
        [progress = callbacks.progress](std::int32_t percent) {
            if (progress) progress(percent);
        },
        [done = callbacks.done, record](std::int32_t result, const std::string& failedPath) {
            // The worker set the destination before its Done report and touches it no more.
            if (done) done(result, failedPath, record->m_strDest);
        });
    CryptServices services{std::make_shared<EndRecordingReporter>(queued, d.end), d.prompts};
    try {
        // If the thread cannot be created, d.thread stays unjoinable: IsRunning gives false and a
        // later Start may try again.
        d.thread = StartCryptThread(record, std::move(services), setup.cpu);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void QtCipherJobRunner::Cancel()
{
    // Only raises the flag and returns without waiting. With no job running it has no effect,
    // because the next Start clears it.
    impl_->job->m_nCancel = 1;
}

void QtCipherJobRunner::Shutdown()
{
    Impl& d = *impl_;
    d.shutDown = true;
    d.context.reset();  // reports still on their way are dropped
    if (!d.thread.joinable()) return;
    // The flag and cancelPrompts both come before the wait, so the worker has been told to stop
    // before the time limit begins to count.
    d.job->m_nCancel = 1;
    if (d.cancelPrompts) d.cancelPrompts();
    bool ended = false;
    {
        std::unique_lock lock(d.end->mutex);
        // The wait releases the mutex so that Done can take it. The predicate covers an end
        // recorded before the wait began as well as spurious wake-ups, and a false result means
        // that time ran out.
        ended = d.end->ended.wait_for(lock, kShutdownWait, [&] { return d.end->done; });
    }
    // A worker that does not end in time keeps its own references to the record and the services.
    if (ended)
        d.thread.join();
    else
        d.thread.detach();
}

std::unique_ptr<CipherProgressDialog> MakeCipherProgressDialog(std::function<void()> cancel, QWidget* parent)
{
    return std::make_unique<QtProgressDialog>(std::move(cancel), parent);
}
