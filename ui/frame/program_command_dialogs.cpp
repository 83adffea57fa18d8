/*
 * Runs each dialog modally and turns its end into an outcome, where a default-made outcome stands
 * for a missing wizard or a cancelled password change.
 */
#include "ui/frame/program_command_dialogs.h"

#include "ui/frame/program_window_factory.h"
#include "ui/settings/dlg_change_pass.h"

WizardOutcome ProgramCommandDialogs::RunAddUserWizard(CMurexDoc& doc)
{
    return m_addUser ? m_addUser(doc) : WizardOutcome{};
}

PasswordChangeOutcome ProgramCommandDialogs::RunPasswordChange(CMurexDoc& doc, const std::string& user)
{
    CDlgChangePass dialog(doc, m_windows.Prompt());
    dialog.SetUser(user);
    // The password and hint are read only after acceptance, so a cancelled dialog hands nothing
    // on.
    if (dialog.exec() != QDialog::Accepted) return {};
    return {true, dialog.m_strNewPassword, dialog.m_strHint};
}

TipsOutcome ProgramCommandDialogs::RunTips(bool dontShowAgain)
{
    return m_windows.RunTips(dontShowAgain);
}
