// The windows the main view's cipher job queue reaches in the program: its progress dialog, and the
// compose dialog or message display window that asked, found by id in the window registry.
#pragma once

#include <cstdint>
#include <string>

#include "core/cipher_job_queue.h"

class QWidget;
class WindowRegistry;

// A window that takes a finished cipher job (600 or 601 and the job's result path).
class CipherResultReceiver {
public:
    virtual ~CipherResultReceiver() = default;
    virtual void OnCipherResult(std::int32_t result, const std::string& dest) = 0;
};

class QtCipherWindows : public CipherWindows {
public:
    // progressParent owns the progress dialogs (null: top-level).
    QtCipherWindows(WindowRegistry& registry, QWidget* progressParent);

    std::unique_ptr<CipherProgressDialog> CreateProgress(std::function<void()> cancel) override;
    bool DeliverCipherResult(std::int32_t kind, WindowId target, std::int32_t result,
                             const std::string& dest) override;

private:
    WindowRegistry& m_registry;
    QWidget* m_progressParent;
};
