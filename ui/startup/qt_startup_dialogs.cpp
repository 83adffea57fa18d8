/*
 * Runs each start-up window modally and turns it into a plain outcome struct. Both wizards go
 * through RunSheet, which keeps a sheet in its own slot until a run finishes, while the login
 * dialog is built afresh for each run.
 */
#include "ui/startup/qt_startup_dialogs.h"

#include "core/murex_doc.h"
#include "ui/startup/dlg_login.h"
#include "ui/startup/open_pro_sheet.h"

QtStartupDialogs::QtStartupDialogs(murex::PromptService& prompt) : prompt_(prompt) {}

// Defined here, where COpenProSeet is a complete type, as unique_ptr needs to delete the sheets.
QtStartupDialogs::~QtStartupDialogs() = default;

// The sheet outlives an abandoned run, so the next run shows what was entered; a finished one goes.
WizardOutcome QtStartupDialogs::RunSheet(std::unique_ptr<COpenProSeet>& sheet, const char* caption,
                                         int firstPage, CMurexDoc& doc)
{
    // A kept sheet holds a reference to its document, so one made for another document is
    // replaced.
    if (!sheet || &sheet->Doc() != &doc)
        sheet = std::make_unique<COpenProSeet>(QString::fromUtf8(caption), nullptr, firstPage, doc, prompt_);
    sheet->exec();
    WizardOutcome outcome = sheet->Outcome();
    if (outcome.finished) sheet.reset();
    return outcome;
}

WizardOutcome QtStartupDialogs::RunSetupWizard(CMurexDoc& doc)
{
    return RunSheet(setupSheet_, "環境設定ｳｨｻﾞｰﾄﾞ", 0, doc);
}

WizardOutcome QtStartupDialogs::RunAddUserWizard(CMurexDoc& doc)
{
    return RunSheet(addUserSheet_, "ﾕｰｻﾞｰ追加ｳｨｻﾞｰﾄﾞ", 1, doc);
}

LoginOutcome QtStartupDialogs::RunLogin(CMurexDoc& doc)
{
    CDlgLogin dialog(doc, prompt_);
    LoginOutcome outcome;
    outcome.accepted = dialog.exec() == QDialog::Accepted;
    if (!outcome.accepted) return outcome;
    outcome.user = dialog.m_strUser;
    outcome.password = dialog.m_strPassword;
    outcome.hint = dialog.m_strHint;
    return outcome;
}
