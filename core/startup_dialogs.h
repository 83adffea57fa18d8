// What the document needs of the two start-up dialogs (the setup wizard and the login), which the
// window layer implements. Both are shown modally before any other window exists.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/second_key.h"
#include "platform/prompt.h"

class CMurexDoc;

struct WizardOutcome {
    bool finished = false;  // false: the user abandoned the wizard
    std::string user, password, hint, group;
    std::int32_t secondKey = kNoSecondKey;  // 0-11 a sign
};

struct LoginOutcome {
    bool accepted = false;  // false: cancelled or failed (the dialog reported why)
    std::string user, password, hint;
};

class StartupDialogs {
public:
    virtual ~StartupDialogs() = default;
    // Shows the wizard; called again after an abandoned run the user did not confirm, and then
    // shows the data entered so far.
    virtual WizardOutcome RunSetupWizard(CMurexDoc& doc) = 0;
    virtual LoginOutcome RunLogin(CMurexDoc& doc) = 0;
};

// Shows a wizard until it is finished or the user confirms the question about abandoning it (a No
// shows it again); nullopt when abandoned.
template <typename Show>
std::optional<WizardOutcome> RunWizardUntilDone(Show show, murex::PromptService& prompt,
                                                const std::string& question)
{
    while (true) {
        WizardOutcome outcome = show();
        if (outcome.finished) return outcome;
        if (prompt.askYesNo(question)) return std::nullopt;
    }
}
