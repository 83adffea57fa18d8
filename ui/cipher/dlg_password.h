// The password prompts of a text cipher job and what they share: every password entry is a pair of
// edits at one place, plain and password-style, and Settings "pass_view" chooses which one shows.
// CDlgPassword asks for a new password with its re-entry and hint; CDlgSecurity (dlg_security.h)
// asks for the password of an enciphered text. Texts handed out are CP932 bytes.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/prompt.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class SoundService;
struct PasswordVerdict;
namespace murex {
class Profile;
}  // namespace murex

// One password entry: a plain and a password-style edit stacked at the same place.
class PasswordEditPair {
public:
    PasswordEditPair(QWidget* parent, int maxChars);
    QWidget* Widget() const;
    // Shows the password-style edit (hidden) or the plain one, carrying the typed text over.
    void SetHidden(bool hidden);
    QLineEdit* Visible() const;
    QString Text() const;

    QLineEdit* m_plain;
    QLineEdit* m_hidden;

private:
    QStackedWidget* stack_;
};

// What both prompts share: the hide check box, its pairs and the messages they show.
class PassViewDialog : public QDialog {
    Q_OBJECT
public:
    bool IsHidden() const;
    QCheckBox* HideBox() const { return m_hide; }
    QLineEdit* HintEdit() const { return m_hintEdit; }

protected:
    PassViewDialog(murex::Profile& profile, murex::PromptService& prompt, QWidget* parent);
    ~PassViewDialog() override;
    // Registers a pair; the first one is the password edit that takes the focus.
    PasswordEditPair* AddPair(int maxChars);
    // Builds the check box and applies Settings "pass_view" to every pair.
    QCheckBox* MakeHideBox(const QString& text);
    // A message box with an OK button; focus then goes to edit.
    void Tell(const std::string& cp932Text, murex::PromptIcon icon, QLineEdit* focus);
    void OnPassView();
    // The hint group: what a hint is for, the example given, and the hint edit (m_hintEdit).
    QGroupBox* MakeHintGroup(const char* exampleUtf8);
    // Shows a failed verdict's message and puts the focus on the field it names.
    void TellVerdict(const PasswordVerdict& verdict, PasswordEditPair* password, PasswordEditPair* reentry);
    static QLabel* WrappedLabel(const char* utf8, QWidget* parent);

    murex::Profile& m_profile;
    murex::PromptService& m_prompt;
    QCheckBox* m_hide = nullptr;
    std::vector<std::unique_ptr<PasswordEditPair>> m_pairs;
    QLineEdit* m_hintEdit = nullptr;
};

class CDlgPassword : public PassViewDialog {
    Q_OBJECT
public:
    CDlgPassword(murex::Profile& profile, murex::PromptService& prompt, QWidget* parent = nullptr);
    ~CDlgPassword() override;

    // Called with a password and hint that passed the checks; the dialog stays open, its OK disabled,
    // until Refuse or the caller closes it. Without it OK ends the dialog.
    std::function<void()> m_onCandidate;
    // Refuses the last candidate with text (a weak or too long password) and takes input again.
    void Refuse(const std::string& cp932Text);

    std::string m_strPassword;  // CP932, set by OK
    std::string m_strHint;
    PasswordEditPair* PasswordPair() const { return m_pairs[0].get(); }
    PasswordEditPair* ReentryPair() const { return m_pairs[1].get(); }
    QPushButton* OkButton() const { return m_ok; }

protected:
    void accept() override { OnOK(); }

private:
    void OnOK();

    QPushButton* m_ok;
};
