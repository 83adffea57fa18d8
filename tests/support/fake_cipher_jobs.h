// Fakes of the main view's cipher job services: a runner that records the job it is asked to start and
// ends it when the test says, and the queue's windows (progress dialog, asking windows by id).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/cipher_job_queue.h"

namespace murex::test {

// Classifies a path ending in ".hv3" as enciphered. After Shutdown no report reaches the view, as with
// the real runner.
struct FakeCipherRunner : CipherJobRunner {
    bool IsCryptFile(const std::string& path, std::string_view, std::string_view) override
    {
        return path.ends_with(".hv3");
    }
    bool Start(const CipherJobSetup& s, CipherJobCallbacks c) override
    {
        ++starts;
        setup = s;
        callbacks = std::move(c);
        running = true;
        return true;
    }
    void Cancel() override { ++cancels; }
    bool IsRunning() const override { return running; }
    void Shutdown() override
    {
        ++shutdowns;
        if (onShutdown) onShutdown();
        running = false;
        callbacks = {};
    }
    // The worker's end, as its queued report arrives.
    void End(std::int32_t result, const std::string& failedPath = {}, const std::string& dest = {})
    {
        running = false;
        if (callbacks.done) callbacks.done(result, failedPath, dest);
    }
    int starts = 0, cancels = 0, shutdowns = 0;
    bool running = false;
    CipherJobSetup setup;
    CipherJobCallbacks callbacks;
    std::function<void()> onShutdown;
};

// What the progress dialogs were told, kept after they are gone.
struct ProgressLog {
    int open = 0;
    std::vector<bool> enabled;
    std::vector<int> percents;
    std::string status;
};

struct FakeProgress : CipherProgressDialog {
    explicit FakeProgress(ProgressLog& log) : log_(log) { ++log_.open; }
    ~FakeProgress() override { --log_.open; }
    void EnableCancel(bool enable) override { log_.enabled.push_back(enable); }
    void ShowProgress(int percent) override { log_.percents.push_back(percent); }
    void SetStatus(const std::string& text) override { log_.status = text; }
    ProgressLog& log_;
};

struct CipherDelivery {
    std::int32_t kind, result;
    WindowId target;
    std::string dest;
};

// The asking windows, by id: targetOpen says whether the asking window still exists. makeProgress,
// when set, makes the progress dialog instead of the fake.
struct FakeCipherWindows : CipherWindows {
    std::unique_ptr<CipherProgressDialog> CreateProgress(std::function<void()> cancelPress) override
    {
        if (makeProgress) return makeProgress(std::move(cancelPress));
        cancel = std::move(cancelPress);
        return std::make_unique<FakeProgress>(progress);
    }
    bool DeliverCipherResult(std::int32_t kind, WindowId target, std::int32_t result,
                             const std::string& dest) override
    {
        if (!targetOpen) return false;
        deliveries.push_back({kind, result, target, dest});
        return true;
    }
    std::function<std::unique_ptr<CipherProgressDialog>(std::function<void()>)> makeProgress;
    bool targetOpen = true;
    std::function<void()> cancel;
    ProgressLog progress;
    std::vector<CipherDelivery> deliveries;
};

}  // namespace murex::test
