#include "ui/frame/program_command_dialogs.h"

#include "ui/frame/program_window_factory.h"

WizardOutcome ProgramCommandDialogs::RunAddUserWizard(CMurexDoc& doc)
{
    return m_addUser ? m_addUser(doc) : WizardOutcome{};
}

PasswordChangeOutcome ProgramCommandDialogs::RunPasswordChange(CMurexDoc&, const std::string&)
{
    m_windows.TellNotAvailable("ﾊﾟｽﾜｰﾄﾞの変更");
    return {};
}

TipsOutcome ProgramCommandDialogs::RunTips(bool)
{
    m_windows.TellNotAvailable("使い方のﾋﾝﾄ");
    return {};
}
