// What the worker asks the user while a job runs. The window layer implements it on the
// user-interface thread; the worker calls it on its own thread and waits for the answer. An
// implementation answers Cancelled when the job is cancelled or its window goes away.
#pragma once

#include <functional>
#include <string>

#include "platform/prompt.h"

struct PasswordAnswer {
    bool ok = false;  // false: the prompt was cancelled or closed without OK
    std::string password;
    std::string hint;       // a new password's hint
    std::string secondKey;  // SecondKeyText of a sign or of none (core/second_key.h)
};

class CryptPrompts {
public:
    virtual ~CryptPrompts() = default;
    // A new password for an encryption, with hint and second key (secondKey starts with the job's).
    // accept judges a candidate: the empty text takes it, any other text is shown and the prompt stays open.
    virtual PasswordAnswer
    AskNewPassword(const std::string& secondKey,
                   const std::function<std::string(const PasswordAnswer&)>& accept) = 0;
    // The password of an enciphered text; hint is the one stored in the file, shown on request.
    virtual PasswordAnswer AskTextPassword(const std::string& hint, const std::string& secondKey) = 0;
    // The give-up question and the tries-left notice.
    virtual murex::PromptAnswer Ask(const murex::Prompt& prompt) = 0;
};
