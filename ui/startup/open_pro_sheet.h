// The setup wizard: creates a user. Its pages ask for the department group (first start only), show
// the computer name, offer the start-at-login entry, take the user name, password and hint, and the
// second key; Finish makes the user's folder and writes the user file on the cipher worker. The
// wizard ends as finished only when the user file is written.
#pragma once

#include <QWizard>

#include <string>

#include "core/startup_dialogs.h"
#include "platform/prompt.h"

class CMurexDoc;
class CDlgOpenStart;
class CDlgOpenBusyo;
class CDlgOpenPass;
class CDlgOpenKey;
class CDlgOpenEnd;

class COpenProSeet : public QWizard {
    Q_OBJECT
public:
    // Page ids; the department page exists only when firstPage is 0.
    enum PageId { kStartPage = 0, kBusyoPage, kPassPage, kKeyPage, kEndPage };

    // firstPage 0: every page, opening on the welcome page; otherwise without the department page,
    // opening on the page of that index (1: the password page).
    COpenProSeet(const QString& caption, QWidget* parent, int firstPage, CMurexDoc& doc,
                 murex::PromptService& prompt);
    ~COpenProSeet() override;

    CMurexDoc& Doc() const { return m_doc; }
    murex::PromptService& Prompt() const { return m_prompt; }

    // Set by the password page (CP932).
    std::string m_strUser, m_strPassword, m_strHint;
    // 0: the welcome page lists three steps, 1: two.
    int m_nWelcomeChoice;

    CDlgOpenStart* StartPage() const { return m_start; }
    CDlgOpenBusyo* BusyoPage() const { return m_busyo; }  // null without the department page
    CDlgOpenPass* PassPage() const { return m_pass; }
    CDlgOpenKey* KeyPage() const { return m_key; }
    CDlgOpenEnd* EndPage() const { return m_end; }

    // What the openers read: finished only after the user file was written.
    WizardOutcome Outcome() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FitPages();

    CMurexDoc& m_doc;
    murex::PromptService& m_prompt;
    int m_firstPage;
    bool m_opened = false;  // the run has moved on to its first page
    bool m_finished = false;
    CDlgOpenStart* m_start;
    CDlgOpenBusyo* m_busyo = nullptr;
    CDlgOpenPass* m_pass;
    CDlgOpenKey* m_key;
    CDlgOpenEnd* m_end;
};
