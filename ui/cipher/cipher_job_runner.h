// The main view's cipher jobs on the engine's worker thread: one job record kept from job to job, the
// worker's reports delivered on the user-interface thread, and the progress dialog as the queue sees it.
#pragma once

#include <functional>
#include <memory>

#include "core/cipher_job_queue.h"

class CryptPrompts;
class QWidget;

class QtCipherJobRunner : public CipherJobRunner {
public:
    // Made on the user-interface thread. cancelPrompts answers the worker's open prompt as cancelled
    // (null: the prompts end on their own).
    explicit QtCipherJobRunner(std::shared_ptr<CryptPrompts> prompts,
                               std::function<void()> cancelPrompts = {});
    ~QtCipherJobRunner() override;

    bool IsCryptFile(const std::string& path, std::string_view trailerE, std::string_view n) override;
    bool Start(const CipherJobSetup& setup, CipherJobCallbacks callbacks) override;
    void Cancel() override;
    bool IsRunning() const override;
    void Shutdown() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The progress dialog of a main-view job, shown.
std::unique_ptr<CipherProgressDialog> MakeCipherProgressDialog(std::function<void()> cancel, QWidget* parent);
