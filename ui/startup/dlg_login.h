// The login dialog: the user picks a name from the user folders of the data folder, proves the
// password against that user's user file (five tries in one run), reads the hint on request, and can
// add a user through the setup wizard. Texts handed out are CP932 bytes.
#pragma once

#include <string>
#include <vector>

#include "ui/cipher/dlg_password.h"

class CMurexDoc;
class QComboBox;

// Password attempts in one run of the dialog.
inline constexpr int kLoginTries = 5;

class CDlgLogin : public PassViewDialog {
    Q_OBJECT
public:
    CDlgLogin(CMurexDoc& doc, murex::PromptService& prompt, QWidget* parent = nullptr);
    ~CDlgLogin() override;

    // The results after the dialog was accepted.
    std::string m_strUser;
    std::string m_strPassword;
    std::string m_strHint;  // the hint last read from a user file
    int m_nTries = 0;

    QComboBox* UserBox() const { return m_userBox; }
    PasswordEditPair* PasswordPair() const { return m_pairs[0].get(); }
    QLineEdit* HintEdit() const { return m_hintEdit; }
    QPushButton* HintButton() const { return m_hintButton; }
    QPushButton* ForgotButton() const { return m_forgotButton; }
    QPushButton* NewUserButton() const { return m_newUserButton; }
    QPushButton* LoginButton() const { return m_loginButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }

    // The user names (CP932) in the order of the list.
    std::vector<std::string> ListedUsers() const;
    // The selected user (CP932); empty when none is selected.
    std::string SelectedUser() const;

protected:
    void accept() override { OnOK(); }

private:
    void OnOK();
    void OnShowHint();
    void OnForgotPassword();
    void OnNewUser();
    void ListUsers();
    void AddUser(const std::string& cp932User);
    void Preselect(const std::string& cp932User);
    // Checks the selected user's file; true when the password is accepted.
    bool CheckUserFile(const std::string& path, bool checkPassword);
    void Tell(const std::string& cp932Text, murex::PromptIcon icon);

    CMurexDoc& m_doc;
    QComboBox* m_userBox;
    QLineEdit* m_hintEdit;
    QPushButton* m_hintButton;
    QPushButton* m_forgotButton;
    QPushButton* m_newUserButton;
    QPushButton* m_loginButton;
    QPushButton* m_cancelButton;
};
