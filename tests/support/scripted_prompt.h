// A prompt service for tests: answers from a queue and records every prompt it was shown.
#pragma once

#include <concepts>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/prompt.h"

namespace murex::test {

// Answers from a queue, in order, and records every prompt. With the queue empty it answers Ok to
// an OK box, No to Yes/No and Cancel to OK/Cancel. A queued answer that is not one of the prompt's
// buttons is an error of the test: ask throws std::logic_error (after recording the prompt).
class ScriptedPrompt : public PromptService {
public:
    template <typename... Answers>
    requires(std::same_as<Answers, PromptAnswer>&&...) void queue(Answers... answers)
    {
        std::lock_guard lock(mutex_);
        (answers_.push_back(answers), ...);
    }

    PromptAnswer ask(const Prompt& prompt) override;

    // Called with each prompt as it is asked, before it is answered (a box the user still has open).
    std::function<void(const Prompt&)> onAsk;

    std::vector<Prompt> asked() const;
    std::vector<std::string> texts() const;
    // Forgets the prompts asked so far; queued answers stay.
    void clear();
    // Queued answers not yet given.
    std::size_t pendingAnswers() const;

private:
    mutable std::mutex mutex_;
    std::deque<PromptAnswer> answers_;
    std::vector<Prompt> asked_;
};

// The answer when no answer is queued: the one that changes nothing.
inline PromptAnswer defaultAnswer(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok:
        return PromptAnswer::Ok;
    case PromptButtons::OkCancel:
        return PromptAnswer::Cancel;
    case PromptButtons::YesNo:
        return PromptAnswer::No;
    }
    return PromptAnswer::Cancel;
}

inline PromptAnswer ScriptedPrompt::ask(const Prompt& prompt)
{
    if (onAsk) onAsk(prompt);
    std::lock_guard lock(mutex_);
    asked_.push_back(prompt);
    if (answers_.empty()) return defaultAnswer(prompt.buttons);
    const PromptAnswer answer = answers_.front();
    answers_.pop_front();
    if (!answerFits(prompt.buttons, answer))
        throw std::logic_error("scripted answer does not fit the buttons of: " + prompt.text);
    return answer;
}

inline std::vector<Prompt> ScriptedPrompt::asked() const
{
    std::lock_guard lock(mutex_);
    return asked_;
}

inline std::vector<std::string> ScriptedPrompt::texts() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    result.reserve(asked_.size());
    for (const Prompt& prompt : asked_)
        result.push_back(prompt.text);
    return result;
}

inline void ScriptedPrompt::clear()
{
    std::lock_guard lock(mutex_);
    asked_.clear();
}

inline std::size_t ScriptedPrompt::pendingAnswers() const
{
    std::lock_guard lock(mutex_);
    return answers_.size();
}

}  // namespace murex::test
