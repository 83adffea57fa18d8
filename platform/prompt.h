// The one service through which every layer shows a message box or asks a question. The window
// layer shows the boxes; tests use ScriptedPrompt to answer and to read what was asked.
#pragma once

#include <concepts>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace murex {

enum class PromptIcon { None, Information, Warning, Error, Question };
enum class PromptButtons { Ok, OkCancel, YesNo };
enum class PromptAnswer { Ok, Cancel, Yes, No };

inline constexpr char kAppCaption[] = "Murex21";

// Texts are CP932 bytes.
struct Prompt {
    std::string text;
    std::string caption = kAppCaption;
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
};

// True when answer is one of the buttons (Ok for Ok; Ok or Cancel; Yes or No).
bool answerFits(PromptButtons buttons, PromptAnswer answer);

class PromptService {
public:
    virtual ~PromptService();
    virtual PromptAnswer ask(const Prompt& prompt) = 0;

    // A box with an OK button.
    void tell(std::string text, PromptIcon icon = PromptIcon::Information);
    // True when the answer is Yes.
    bool askYesNo(std::string text, PromptIcon icon = PromptIcon::Question);
    // True when the answer is OK.
    bool askOkCancel(std::string text, PromptIcon icon = PromptIcon::Question);
};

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

}  // namespace murex
