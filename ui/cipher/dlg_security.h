// The prompt for the password of an enciphered text, with a button that shows the hint stored in the
// file. It has no cancel: Escape and the close box leave it open.
#pragma once

#include "ui/cipher/dlg_password.h"

class CDlgSecurity : public PassViewDialog {
    Q_OBJECT
public:
    // fileHint: the hint read from the cipher file (CP932); shown only on request.
    CDlgSecurity(murex::Profile& profile, murex::PromptService& prompt, SoundService* sound,
                 const std::string& fileHint, QWidget* parent = nullptr);
    ~CDlgSecurity() override;

    // Ends the prompt without an answer (the job is shutting down).
    void Abandon();

    std::string m_strPassword;  // CP932, set by OK
    QLineEdit* ShownHint() const { return m_shownHint; }
    QPushButton* HintButton() const { return m_hintButton; }
    PasswordEditPair* PasswordPair() const { return m_pairs[0].get(); }

protected:
    void accept() override { OnOK(); }
    void reject() override {}
    void closeEvent(QCloseEvent* event) override;

private:
    void OnOK();
    void OnShowHint();

    SoundService* m_sound;
    QString m_fileHint;
    QLineEdit* m_shownHint;
    QPushButton* m_hintButton;
};
