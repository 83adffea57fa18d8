// The cipher worker's prompts, shown on the user-interface thread. The worker calls these on its own
// thread; each call posts the dialog to the user-interface thread, where it opens non-modal and on
// top of the other windows, and waits for its answer. Shutdown answers every open and later prompt
// as cancelled, so a worker never waits for a window that is gone.
#pragma once

#include <QObject>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "crypt/crypt_prompts.h"

class QDialog;
class SoundService;
namespace murex {
class Profile;
class PromptService;
}  // namespace murex

class QtCryptPrompts : public CryptPrompts {
public:
    // Made on the user-interface thread; profile, prompt and sound must outlive it.
    QtCryptPrompts(murex::Profile& profile, murex::PromptService& prompt, SoundService* sound);
    ~QtCryptPrompts() override;

    PasswordAnswer AskNewPassword(const std::string& secondKey,
                                  const std::function<std::string(const PasswordAnswer&)>& accept) override;
    PasswordAnswer AskTextPassword(const std::string& hint, const std::string& secondKey) override;
    murex::PromptAnswer Ask(const murex::Prompt& prompt) override;

    // Any thread.
    void Shutdown();
    // The password prompt open now, if any (user-interface thread; for tests).
    QDialog* OpenDialog() const;

    struct Exchange;

private:
    // Runs show on the user-interface thread and waits for the exchange to be answered (or shut down).
    template <typename Show> void Post(const std::shared_ptr<Exchange>& exchange, Show show);
    bool WaitForEvent(Exchange& exchange);
    void Close(const std::shared_ptr<Exchange>& exchange);

    murex::Profile& profile_;
    murex::PromptService& prompt_;
    SoundService* sound_;
    std::unique_ptr<QObject> context_;  // lives on the user-interface thread
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool shutdown_ = false;
    std::shared_ptr<Exchange> open_;
};
