// The main view's cipher job queue as the core sees it: a queued work file, the job the view starts
// for it, and the interfaces through which the view runs the job (the engine's worker), shows its
// progress dialog and hands the result back to the window that asked. The window layer implements
// them; tests replace them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/cipher_job_codes.h"
#include "core/key_table.h"
#include "core/second_key.h"
#include "core/window_id.h"

// The request code of a window that asks for a job.
inline constexpr int CIPHER_REQUEST_START = 600;

// Kinds of a queued file (CP932 in the item): "通常" to encipher, "暗号" to decipher.
std::string CipherKindPlain();
std::string CipherKindCipher();

struct CCipherFileItem {
    std::string m_strPath;    // the file to process
    std::string m_strTarget;  // the job's result: path + ".hv3" for a plain file, else the path itself
    std::string m_strKind;    // CipherKindPlain() or CipherKindCipher()
};

// The result path of a file of the given kind.
std::string CipherTargetOf(const std::string& path, const std::string& kind);

// Everything a text job needs from the main view and the document.
struct CipherJobSetup {
    std::int32_t mode = 10;        // text job
    std::int32_t direction = 0;    // 0 encrypt, 1 decrypt
    std::string secondKey = NoSecondKeyText();  // SecondKeyText of the user's second key
    KeyTable keys;                 // the document's key table, copied by role into the job
    std::string source, dest, work1, work2;
    int cpu = 1;  // CryptCpuSetting: 0 highest, 1 normal, 2 lowest
};

// Where a job's reports go; called on the user-interface thread.
struct CipherJobCallbacks {
    std::function<void(std::int32_t percent)> progress;
    // Once per job: the end code, the path of the file that failed (800) and the job's result path.
    std::function<void(std::int32_t result, const std::string& failedPath, const std::string& dest)> done;
};

// Whether a cipher job runs; tellUser: a running job is also told to the user.
class CipherJobQuery {
public:
    virtual ~CipherJobQuery() = default;
    virtual bool IsCipherJobRunning(bool tellUser) const = 0;
};

// The longest the end of the main view waits for a cipher worker.
inline constexpr int kCipherShutdownWaitMs = 1000;

// Runs one cipher job at a time on a worker thread.
class CipherJobRunner {
public:
    virtual ~CipherJobRunner() = default;
    // Whether the file ends with a valid cipher trailer, read with the fixed trailer key and n.
    virtual bool IsCryptFile(const std::string& path, std::string_view trailerE, std::string_view n) = 0;
    // False when a job still runs or the worker cannot start.
    virtual bool Start(const CipherJobSetup& setup, CipherJobCallbacks callbacks) = 0;
    // Asks the running job to stop at its next progress point.
    virtual void Cancel() = 0;
    virtual bool IsRunning() const = 0;
    // Cancels the job, answers an open prompt as cancelled, waits up to kCipherShutdownWaitMs for the
    // worker and drops every report still on its way. A worker that has not ended by then is let go
    // with its own hold on the job record.
    virtual void Shutdown() = 0;
};

// The progress dialog of the running job (texts are CP932).
class CipherProgressDialog {
public:
    virtual ~CipherProgressDialog() = default;
    virtual void EnableCancel(bool enable) = 0;
    virtual void ShowProgress(int percent) = 0;
    virtual void SetStatus(const std::string& text) = 0;
};

// The windows the queue reaches: the progress dialog and the asking compose dialog or message
// display window, found by id.
class CipherWindows {
public:
    virtual ~CipherWindows() = default;
    // A new progress dialog, shown; cancel runs for each press of its stop button.
    virtual std::unique_ptr<CipherProgressDialog> CreateProgress(std::function<void()> cancel) = 0;
    // Hands a finished job (600 or 601 and its result path) to the asking window of kind 0 or 2;
    // false when that window no longer exists.
    virtual bool DeliverCipherResult(std::int32_t kind, WindowId target, std::int32_t result,
                                     const std::string& dest) = 0;
};
