// The password change "ﾕｰｻﾞｰ名とﾊﾟｽﾜｰﾄﾞの設定": checks the current password (five wrong tries are
// told their chances, the sixth ends the dialog), the new password, its re-entry and the hint, then
// has the cipher worker write the user file anew. The new file replaces the old one only when the
// job has written it whole, so a cancel or a failure leaves the old file, which still opens with the
// old password, and the document's keys as they were. The dialog ends with OK once the file is
// written; cancelling stops the job and waits for the worker.
#pragma once

#include <cstdint>
#include <string>

#include "core/key_table.h"
#include "ui/cipher/dlg_password.h"
#include "ui/cipher/user_file_job.h"

class CMurexDoc;
class QPushButton;

inline constexpr int kCurrentPasswordChances = 5;

class CDlgChangePass : public PassViewDialog {
    Q_OBJECT
public:
    CDlgChangePass(CMurexDoc& doc, murex::PromptService& prompt, QWidget* parent = nullptr);
    ~CDlgChangePass() override;

    void SetUser(const std::string& cp932User);

    // The checks, then the job.
    void OnOK();
    bool IsRunning() const { return m_worker.IsRunning(); }

    // The dialog's result after OK (CP932).
    std::string m_strNewPassword;
    std::string m_strHint;
    int m_nTries = 0;

    PasswordEditPair* OldPair() const { return m_pairs[0].get(); }
    PasswordEditPair* NewPair() const { return m_pairs[1].get(); }
    PasswordEditPair* AgainPair() const { return m_pairs[2].get(); }
    QLineEdit* UserEdit() const { return m_userEdit; }
    QPushButton* OkButton() const { return m_ok; }

    void reject() override;

private:
    bool StartRekey();
    void OnCryptDone(std::int32_t result);
    void RestoreKeys();
    void SetRunning(bool running);

    CMurexDoc& m_doc;
    UserFileJob m_worker;
    KeyTable m_oldKeys;  // the document's keys before the job, back after a failed one
    QLineEdit* m_userEdit;
    QPushButton* m_ok;
};
