/*
 * Creates progress dialogs under one fixed parent and passes finished results to the window that
 * asked, looked up by id at delivery time.
 */
#include "ui/cipher/qt_cipher_windows.h"

#include <QWidget>

#include "core/crypt_request.h"
#include "ui/cipher/cipher_job_runner.h"
#include "ui/common/window_registry.h"

QtCipherWindows::QtCipherWindows(WindowRegistry& registry, QWidget* progressParent)
    : m_registry(registry), m_progressParent(progressParent)
{
}

std::unique_ptr<CipherProgressDialog> QtCipherWindows::CreateProgress(std::function<void()> cancel)
{
    return MakeCipherProgressDialog(std::move(cancel), m_progressParent);
}

bool QtCipherWindows::DeliverCipherResult(std::int32_t kind, WindowId target, std::int32_t result,
                                          const std::string& dest)
{
    if (kind != CRYPT_TARGET_COMPOSE && kind != CRYPT_TARGET_MSG_WINDOW) return false;
    // A null from Find or a window that is no CipherResultReceiver both give null here, and the
    // caller gets false.
    auto* receiver = dynamic_cast<CipherResultReceiver*>(m_registry.Find(target));
    if (!receiver) return false;
    receiver->OnCipherResult(result, dest);
    return true;
}
