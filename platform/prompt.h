// The one service through which every layer shows a message box or asks a question. The window
// layer shows the boxes; tests answer through murex::test::ScriptedPrompt (tests/support).
#pragma once

#include <string>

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

}  // namespace murex
