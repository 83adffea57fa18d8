/*
 * Wraps a text in a Prompt with fitting buttons, hands it to the virtual ask and reduces the
 * answer to nothing or a bool.
 */
#include "platform/prompt.h"

#include <utility>

namespace murex {

// OkCancel with Yes gives false, since Yes belongs to YesNo.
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
    // Any answer but Yes counts as a refusal, Cancel included.
    return ask(Prompt{std::move(text), kAppCaption, icon, PromptButtons::YesNo}) == PromptAnswer::Yes;
}

bool PromptService::askOkCancel(std::string text, PromptIcon icon)
{
    return ask(Prompt{std::move(text), kAppCaption, icon, PromptButtons::OkCancel}) == PromptAnswer::Ok;
}

}  // namespace murex
