// The pages of the setup wizard before its last one: welcome, department, user name and password,
// second key.
#pragma once

#include <QWizardPage>

#include <string>

class COpenProSeet;
class QCheckBox;
class QLabel;
class QLineEdit;
class SecondKeyBox;

// The sheet makes this page first and passes itself while its page pointers, apart from the null
// m_busyo, are still unset. The constructor may use the document and the prompt but must not ask
// the sheet for another page.
class CDlgOpenStart : public QWizardPage {
    Q_OBJECT
public:
    explicit CDlgOpenStart(COpenProSeet& sheet);
    void initializePage() override;
    QLabel* ThreeSteps() const { return m_threeSteps; }
    QLabel* TwoSteps() const { return m_twoSteps; }

private:
    COpenProSeet& m_sheet;
    QLabel* m_threeSteps;
    QLabel* m_twoSteps;
};

// Made only when firstPage is 0, so the sheet tests its pointer before reading Group().
class CDlgOpenBusyo : public QWizardPage {
    Q_OBJECT
public:
    explicit CDlgOpenBusyo(COpenProSeet& sheet);
    void initializePage() override;
    // QWizard calls this on Next; returning false keeps the page open.
    bool validatePage() override;

    std::string Group() const { return m_strGroup; }  // CP932, set by Next
    QLineEdit* GroupEdit() const { return m_groupEdit; }
    QLineEdit* HostEdit() const { return m_hostEdit; }
    QCheckBox* StartupBox() const { return m_startup; }

private:
    void OnCheckStartup();

    COpenProSeet& m_sheet;
    // The sheet's outcome takes the group from here, not from the current text of m_groupEdit.
    std::string m_strGroup;
    QLineEdit* m_groupEdit;
    QLineEdit* m_hostEdit;
    QCheckBox* m_startup;
};

// Hands its input on through the sheet's m_strUser, m_strPassword and m_strHint, which Outcome()
// copies without looking at the edits.
class CDlgOpenPass : public QWizardPage {
    Q_OBJECT
public:
    explicit CDlgOpenPass(COpenProSeet& sheet);
    bool validatePage() override;

    QLineEdit* UserEdit() const { return m_userEdit; }
    QLineEdit* HintEdit() const { return m_hintEdit; }
    QLineEdit* PasswordEdit() const { return m_passwordEdit; }
    QLineEdit* ReentryEdit() const { return m_reentryEdit; }

private:
    bool Refuse(const std::string& cp932Text, QLineEdit* focus);

    COpenProSeet& m_sheet;
    QLineEdit* m_userEdit;
    QLineEdit* m_hintEdit;
    QLineEdit* m_passwordEdit;
    QLineEdit* m_reentryEdit;
};

class CDlgOpenKey : public QWizardPage {
    Q_OBJECT
public:
    explicit CDlgOpenKey(COpenProSeet& sheet);
    int Key() const;
    SecondKeyBox* KeyBox() const { return m_keyBox; }

private:
    SecondKeyBox* m_keyBox;
};
