/*
 * Carries a worker's reports to callbacks on the thread of a context object, which must run an
 * event loop for them to arrive. Each queued call holds its own copies of the callback, the values
 * and the guard, so it does not depend on the reporter living on.
 */
#include "crypt/crypt_reporter.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace {

// The relay lives on the context's thread; the guard is read there, so a context destroyed between
// the post and the call is seen safely.
class QueuedReporter : public CryptReporter {
public:
    QueuedReporter(QObject* context, std::function<void(std::int32_t)> onProgress,
                   std::function<void(std::int32_t, std::string)> onDone)
        : context_(context), onProgress_(std::move(onProgress)), onDone_(std::move(onDone))
    {
        // The relay has no parent, so it can change threads. The context must be alive during
        // construction; a null one leaves each report dropped.
        relay_ = new QObject;
        if (context) relay_->moveToThread(context->thread());
    }
    // The last owner may let go on the worker thread, so deletion is left to the relay's own
    // thread.
    ~QueuedReporter() override { relay_->deleteLater(); }

    void Progress(std::int32_t percent) override
    {
        post([guard = context_, f = onProgress_, percent] {
            if (guard && f) f(percent);
        });
    }
    void Done(std::int32_t result, const std::string& failedPath) override
    {
        post([guard = context_, f = onDone_, result, failedPath] {
            if (guard && f) f(result, failedPath);
        });
    }

private:
    template <typename F> void post(F call)
    {
        QMetaObject::invokeMethod(relay_, std::move(call), Qt::QueuedConnection);
    }

    QPointer<QObject> context_;
    std::function<void(std::int32_t)> onProgress_;
    std::function<void(std::int32_t, std::string)> onDone_;
    QObject* relay_;
};

}  // namespace

std::shared_ptr<CryptReporter> MakeQueuedCryptReporter(QObject* context,
                                                       std::function<void(std::int32_t)> onProgress,
                                                       std::function<void(std::int32_t, std::string)> onDone)
{
    return std::make_shared<QueuedReporter>(context, std::move(onProgress), std::move(onDone));
}
