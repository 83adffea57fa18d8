#include "ui/startup/open_pro_sheet.h"

#include <QAbstractButton>
#include <QLayout>
#include <QShowEvent>

#include <algorithm>

#include "ui/startup/dlg_open_end.h"
#include "ui/startup/open_pages.h"

COpenProSeet::COpenProSeet(const QString& caption, QWidget* parent, int firstPage, CMurexDoc& doc,
                           murex::PromptService& prompt)
    : QWizard(parent), m_nWelcomeChoice(firstPage == 0 ? 0 : 1), m_doc(doc), m_prompt(prompt),
      m_firstPage(firstPage)
{
    setWindowTitle(caption);
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage, true);
    setButtonText(QWizard::BackButton, QString::fromUtf8("< 戻る(&B)"));
    setButtonText(QWizard::NextButton, QString::fromUtf8("次へ(&N) >"));
    setButtonText(QWizard::FinishButton, QString::fromUtf8("完了"));
    setButtonText(QWizard::CancelButton, QString::fromUtf8("キャンセル"));

    m_start = new CDlgOpenStart(*this);
    setPage(kStartPage, m_start);
    if (firstPage == 0) {
        m_busyo = new CDlgOpenBusyo(*this);
        setPage(kBusyoPage, m_busyo);
    }
    m_pass = new CDlgOpenPass(*this);
    setPage(kPassPage, m_pass);
    m_key = new CDlgOpenKey(*this);
    setPage(kKeyPage, m_key);
    m_end = new CDlgOpenEnd(*this);
    setPage(kEndPage, m_end);
    setStartId(kStartPage);
    FitPages();
}

// Wrapped notes need a known width to know their height: every page gets the same width, about forty
// full-width characters or what its widest part needs, and the height its contents take at that width.
void COpenProSeet::FitPages()
{
    int width = fontMetrics().horizontalAdvance(QString(40, QChar(0x3042)));
    for (const int id : pageIds())
        width = std::max(width, page(id)->minimumSizeHint().width());
    for (const int id : pageIds()) {
        QWizardPage* p = page(id);
        p->setMinimumWidth(width);
        if (p->layout() && p->layout()->hasHeightForWidth())
            p->setMinimumHeight(p->layout()->totalHeightForWidth(width));
    }
}

COpenProSeet::~COpenProSeet()
{
    m_end->StopJob();
}

WizardOutcome COpenProSeet::Outcome() const
{
    WizardOutcome outcome;
    outcome.finished = m_finished;
    if (!m_finished) return outcome;
    outcome.user = m_strUser;
    outcome.password = m_strPassword;
    outcome.hint = m_strHint;
    if (m_busyo) outcome.group = m_busyo->Group();
    outcome.secondKey = m_key->Key();
    return outcome;
}

// Every run opens on the first page, with the pages before it behind Back.
void COpenProSeet::showEvent(QShowEvent* event)
{
    QWizard::showEvent(event);
    if (m_opened) return;
    m_opened = true;
    m_finished = false;
    for (int i = 0; i < m_firstPage && currentPage() && !currentPage()->isFinalPage(); ++i)
        next();
}

// Accepting goes through the last page's check, which starts the job and holds the wizard open until
// the user file is written. Any other end stops a running job first.
void COpenProSeet::done(int result)
{
    if (result != QDialog::Accepted) m_end->StopJob();
    QWizard::done(result);
    if (isVisible()) return;
    m_finished = result == QDialog::Accepted && m_end->IsDone();
    m_opened = false;
}
