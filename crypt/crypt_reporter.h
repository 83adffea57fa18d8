// Where a job's progress and end go. The worker calls it on its own thread and never waits on it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QObject;

class CryptReporter {
public:
    virtual ~CryptReporter() = default;
    virtual void Progress(std::int32_t percent) = 0;
    // Once per job, after the result is set. failedPath names the file of an 800, else it is empty.
    virtual void Done(std::int32_t result, const std::string& failedPath) = 0;
};

// Posts each report as a queued call to the thread of context. A report that arrives after context
// is gone is dropped; the worker never blocks on it.
std::shared_ptr<CryptReporter> MakeQueuedCryptReporter(QObject* context,
                                                       std::function<void(std::int32_t)> onProgress,
                                                       std::function<void(std::int32_t, std::string)> onDone);
