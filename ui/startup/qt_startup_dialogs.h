// The program's start-up dialogs: the setup wizard on the first start, the login dialog on every
// later one, and the add-user wizard of the File menu. Each run constructs its window, runs it
// modally and reads the result.
#pragma once

#include <memory>

#include "core/startup_dialogs.h"
#include "platform/prompt.h"

class COpenProSeet;

class QtStartupDialogs : public StartupDialogs {
public:
    explicit QtStartupDialogs(murex::PromptService& prompt);
    ~QtStartupDialogs() override;

    WizardOutcome RunSetupWizard(CMurexDoc& doc) override;
    LoginOutcome RunLogin(CMurexDoc& doc) override;
    // The wizard opened from the File menu to add another user; the running user stays logged in.
    WizardOutcome RunAddUserWizard(CMurexDoc& doc);

private:
    WizardOutcome RunSheet(std::unique_ptr<COpenProSeet>& sheet, const char* caption, int firstPage,
                           CMurexDoc& doc);

    murex::PromptService& prompt_;
    std::unique_ptr<COpenProSeet> setupSheet_;
    std::unique_ptr<COpenProSeet> addUserSheet_;
};
