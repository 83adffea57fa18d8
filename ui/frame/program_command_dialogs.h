// The dialogs the document's menu commands open, as the program has them: the add-user wizard from
// the start-up dialogs; the password change and the tips are not built yet and say so plainly.
#pragma once

#include <functional>

#include "core/command_dialogs.h"

class ProgramWindowFactory;

class ProgramCommandDialogs : public CommandDialogs {
public:
    using AddUserWizard = std::function<WizardOutcome(CMurexDoc&)>;
    ProgramCommandDialogs(AddUserWizard addUser, const ProgramWindowFactory& windows)
        : m_addUser(std::move(addUser)), m_windows(windows)
    {
    }

    WizardOutcome RunAddUserWizard(CMurexDoc& doc) override;
    PasswordChangeOutcome RunPasswordChange(CMurexDoc& doc, const std::string& user) override;
    TipsOutcome RunTips(bool dontShowAgain) override;

private:
    AddUserWizard m_addUser;
    const ProgramWindowFactory& m_windows;
};
