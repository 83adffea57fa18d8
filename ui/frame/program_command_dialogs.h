// The dialogs the document's menu commands open, as the program has them: the add-user wizard from
// the start-up dialogs, the password change, and the tips of the window factory.
#pragma once

#include <functional>

#include "core/command_dialogs.h"

class ProgramWindowFactory;

class ProgramCommandDialogs : public CommandDialogs {
public:
    using AddUserWizard = std::function<WizardOutcome(CMurexDoc&)>;
    ProgramCommandDialogs(AddUserWizard addUser, ProgramWindowFactory& windows)
        : m_addUser(std::move(addUser)), m_windows(windows)
    {
    }

    WizardOutcome RunAddUserWizard(CMurexDoc& doc) override;
    PasswordChangeOutcome RunPasswordChange(CMurexDoc& doc, const std::string& user) override;
    TipsOutcome RunTips(bool dontShowAgain) override;

private:
    AddUserWizard m_addUser;
    ProgramWindowFactory& m_windows;
};
