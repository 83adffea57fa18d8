/*
 * Lets a worker thread ask the user a question and block until the answer comes. Each question is
 * an Exchange shared by both threads: Post queues the display on the thread of context_, handlers
 * there store the answer under mutex_ and signal changed_, and WaitForEvent wakes the worker. The
 * worker copies the answer out and closes the dialog through Close. Shutdown releases a waiting
 * worker and makes later questions return at once.
 */
#include "ui/cipher/qt_crypt_prompts.h"

#include <QPointer>
#include <QThread>

#include <optional>

#include "platform/cp932.h"
#include "ui/cipher/dlg_password.h"
#include "ui/cipher/dlg_security.h"

// One question between the worker and the user-interface thread. The dialog is touched only on the
// user-interface thread; the answer fields only under the prompts' mutex.
struct QtCryptPrompts::Exchange {
    // Becomes null by itself when Qt deletes the dialog, so a late Refuse or Close finds nothing
    // to act on.
    QPointer<QDialog> dialog;
    bool answered = false;  // the dialog ended (OK, cancel) or a candidate waits for judgement
    PasswordAnswer answer;
    std::optional<murex::PromptAnswer> boxAnswer;
};

// context_ belongs to the thread that runs this constructor, and posted dialogs open there;
// construct the object on the user-interface thread.
QtCryptPrompts::QtCryptPrompts(murex::Profile& profile, murex::PromptService& prompt, SoundService* sound)
    : profile_(profile), prompt_(prompt), sound_(sound), context_(std::make_unique<QObject>())
{
}

QtCryptPrompts::~QtCryptPrompts()
{
    Shutdown();
}

void QtCryptPrompts::Shutdown()
{
    std::shared_ptr<Exchange> open;
    {
        std::lock_guard lock(mutex_);
        shutdown_ = true;
        // Copied out so that Close runs without the lock. On this thread Close may end the dialog
        // directly, and its handlers take mutex_, which would deadlock if it were still held.
        open = open_;
    }
    changed_.notify_all();
    if (open) Close(open);
}

QDialog* QtCryptPrompts::OpenDialog() const
{
    std::lock_guard lock(mutex_);
    return open_ ? open_->dialog.data() : nullptr;
}

template <typename Show> void QtCryptPrompts::Post(const std::shared_ptr<Exchange>& exchange, Show show)
{
    // The queued call shares ownership of the exchange, so the exchange outlives a worker that has
    // stopped waiting.
    QMetaObject::invokeMethod(
        context_.get(), [exchange, show] { show(*exchange); }, Qt::QueuedConnection);
}

// True when the exchange was answered; false on shutdown.
bool QtCryptPrompts::WaitForEvent(Exchange& exchange)
{
    std::unique_lock lock(mutex_);
    // The predicate also catches an answer stored before the wait began. If an answer and a
    // shutdown are both present, shutdown wins.
    changed_.wait(lock, [&] { return exchange.answered || shutdown_; });
    return !shutdown_;
}

void QtCryptPrompts::Close(const std::shared_ptr<Exchange>& exchange)
{
    auto close = [exchange] {
        if (!exchange->dialog) return;
        if (auto* security = qobject_cast<CDlgSecurity*>(exchange->dialog.data()))
            security->Abandon();
        else
            exchange->dialog->done(QDialog::Rejected);
        // Checked again because handlers of the dialog's signals run while it ends.
        if (exchange->dialog) exchange->dialog->deleteLater();
    };
    if (QThread::currentThread() == context_->thread())
        close();
    else
        QMetaObject::invokeMethod(context_.get(), close, Qt::QueuedConnection);
}

namespace {

void showOnTop(QDialog* dialog)
{
    // Changing a window flag hides a widget, so this has to come before show().
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

}  // namespace

PasswordAnswer QtCryptPrompts::AskNewPassword(const std::string& secondKey,
                                              const std::function<std::string(const PasswordAnswer&)>& accept)
{
    auto exchange = std::make_shared<Exchange>();
    {
        std::lock_guard lock(mutex_);
        // Waiting on the user-interface thread would block the event loop that must show the
        // dialog. The caller gets the same empty answer that a cancelled dialog sends.
        if (shutdown_ || QThread::currentThread() == context_->thread()) return {};
        open_ = exchange;
    }
    auto answerWith = [this](const std::shared_ptr<Exchange>& ex, PasswordAnswer answer) {
        {
            std::lock_guard lock(mutex_);
            ex->answer = std::move(answer);
            ex->answered = true;
        }
        changed_.notify_all();
    };
    Post(exchange, [this, exchange, secondKey, answerWith](Exchange&) {
        auto* dialog = new CDlgPassword(profile_, prompt_);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        exchange->dialog = dialog;
        // Runs on the user-interface thread and copies password and hint into the answer, so the
        // worker never reads the dialog's fields.
        dialog->m_onCandidate = [=] {
            answerWith(exchange, {true, dialog->m_strPassword, dialog->m_strHint, secondKey});
        };
        QObject::connect(dialog, &QDialog::rejected, dialog, [=] { answerWith(exchange, {}); });
        showOnTop(dialog);
    });

    PasswordAnswer result;
    // One round per candidate. If the first is refused, its text goes to the dialog and the loop
    // waits again; if the second gets an empty refusal, it becomes the result. Cancelling during a
    // judgement sets answered again, so after a refusal the next wait returns at once and the loop
    // ends.
    while (WaitForEvent(*exchange)) {
        PasswordAnswer candidate;
        {
            std::lock_guard lock(mutex_);
            candidate = exchange->answer;
            // Cleared in the same locked step that reads the answer, and before Refuse enables OK
            // again, so the next candidate's signal cannot be erased.
            exchange->answered = false;
        }
        if (!candidate.ok) break;
        // Judged here, on the worker's thread: the weak-key tries must not hold the windows up.
        const std::string refusal = accept(candidate);
        if (refusal.empty()) {
            result = candidate;
            break;
        }
        Post(exchange, [refusal](Exchange& ex) {
            if (auto* dialog = qobject_cast<CDlgPassword*>(ex.dialog.data())) dialog->Refuse(refusal);
        });
    }
    // Closing an accepted dialog rejects it, and that handler overwrites exchange->answer with an
    // empty one; result already holds its own copy.
    Close(exchange);
    std::lock_guard lock(mutex_);
    if (open_ == exchange) open_.reset();
    return result;
}

PasswordAnswer QtCryptPrompts::AskTextPassword(const std::string& hint, const std::string& secondKey)
{
    auto exchange = std::make_shared<Exchange>();
    {
        std::lock_guard lock(mutex_);
        if (shutdown_ || QThread::currentThread() == context_->thread()) return {};
        open_ = exchange;
    }
    Post(exchange, [this, exchange, hint, secondKey](Exchange&) {
        auto* dialog = new CDlgSecurity(profile_, prompt_, sound_, hint);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        exchange->dialog = dialog;
        // finished covers both OK and Abandon. There is no judging here, so one event settles the
        // question.
        QObject::connect(dialog, &QDialog::finished, dialog, [this, exchange, dialog, secondKey](int code) {
            {
                std::lock_guard lock(mutex_);
                exchange->answer = {code == QDialog::Accepted, dialog->m_strPassword, {}, secondKey};
                exchange->answered = true;
            }
            changed_.notify_all();
        });
        showOnTop(dialog);
    });
    PasswordAnswer result;
    if (WaitForEvent(*exchange)) {
        std::lock_guard lock(mutex_);
        result = exchange->answer;
    }
    Close(exchange);
    std::lock_guard lock(mutex_);
    // Cleared only if it is still this exchange, so that another question's entry is not removed.
    if (open_ == exchange) open_.reset();
    return result;
}

murex::PromptAnswer QtCryptPrompts::Ask(const murex::Prompt& prompt)
{
    const murex::PromptAnswer cancelled = prompt.buttons == murex::PromptButtons::YesNo
                                              ? murex::PromptAnswer::Yes
                                              : murex::PromptAnswer::Cancel;
    auto exchange = std::make_shared<Exchange>();
    {
        std::lock_guard lock(mutex_);
        // open_ is left alone, since the box comes from prompt_ and there is no dialog pointer to
        // record.
        if (shutdown_ || QThread::currentThread() == context_->thread()) return cancelled;
    }
    Post(exchange, [this, exchange, prompt](Exchange&) {
        const murex::PromptAnswer answer = prompt_.ask(prompt);
        {
            std::lock_guard lock(mutex_);
            exchange->boxAnswer = answer;
            exchange->answered = true;
        }
        changed_.notify_all();
    });
    if (!WaitForEvent(*exchange)) return cancelled;
    std::lock_guard lock(mutex_);
    return exchange->boxAnswer.value_or(cancelled);
}
