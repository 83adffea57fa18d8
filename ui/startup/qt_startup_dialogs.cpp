#include "ui/startup/qt_startup_dialogs.h"

QtStartupDialogs::QtStartupDialogs(murex::PromptService& prompt) : prompt_(prompt) {}

WizardOutcome QtStartupDialogs::RunSetupWizard(CMurexDoc& /*doc*/)
{
    return {};
}

LoginOutcome QtStartupDialogs::RunLogin(CMurexDoc& /*doc*/)
{
    return {};
}

WizardOutcome QtStartupDialogs::RunAddUserWizard(CMurexDoc& /*doc*/)
{
    return {};
}
