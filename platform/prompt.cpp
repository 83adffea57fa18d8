#include "platform/prompt.h"

#include <stdexcept>
#include <utility>

namespace murex {

bool answerFits(PromptButtons buttons, PromptAnswer answer)
{
    switch (buttons) {
    case PromptButtons::Ok:
        return answer == PromptAnswer::Ok;
    case PromptButtons::OkCancel:
        return answer == PromptAnswer::Ok || answer == PromptAnswer::Cancel;
    case PromptButtons::YesNo:
        return answer == PromptAnswer::Yes || answer == PromptAnswer::No;
    }
    return false;
}

PromptService::~PromptService() = default;

void PromptService::tell(std::string text, PromptIcon icon)
{
    ask(Prompt{std::move(text), kAppCaption, icon, PromptButtons::Ok});
}

bool PromptService::askYesNo(std::string text, PromptIcon icon)
{
    return ask(Prompt{std::move(text), kAppCaption, icon, PromptButtons::YesNo}) == PromptAnswer::Yes;
}

bool PromptService::askOkCancel(std::string text, PromptIcon icon)
{
    return ask(Prompt{std::move(text), kAppCaption, icon, PromptButtons::OkCancel}) == PromptAnswer::Ok;
}

namespace {

PromptAnswer defaultAnswer(PromptButtons buttons)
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

}  // namespace

PromptAnswer ScriptedPrompt::ask(const Prompt& prompt)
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

std::vector<Prompt> ScriptedPrompt::asked() const
{
    std::lock_guard lock(mutex_);
    return asked_;
}

std::vector<std::string> ScriptedPrompt::texts() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    result.reserve(asked_.size());
    for (const Prompt& prompt : asked_)
        result.push_back(prompt.text);
    return result;
}

void ScriptedPrompt::clear()
{
    std::lock_guard lock(mutex_);
    asked_.clear();
}

std::size_t ScriptedPrompt::pendingAnswers() const
{
    std::lock_guard lock(mutex_);
    return answers_.size();
}

}  // namespace murex
