#include "ui/compose/dlg_phrase_edit.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "platform/cp932.h"
#include "platform/prompt.h"

namespace {

// Dialog units of the editor's template in pixels; as on the bar, wide enough for the captions.
constexpr double kUnit = 1.5;
constexpr double kUnitX = 1.7;
constexpr int kColumns[] = {7, 94, 179, 264};
constexpr int kRows[] = {7, 31, 55};

QRect Dlu(int x, int y, int w, int h)
{
    return QRect(qRound(x * kUnitX), qRound(y * kUnit), qRound(w * kUnitX), qRound(h * kUnit));
}

}  // namespace

CDlgPhraseEdit::CDlgPhraseEdit(murex::PromptService& prompt, QWidget* parent) : QDialog(parent), m_prompt(prompt)
{
    setWindowTitle(QString::fromUtf8("ﾎﾞﾀﾝﾃｷｽﾄの設定"));
    setFixedSize(Dlu(0, 0, 351, 98).size());
    for (int i = 0; i < kPhraseCount; ++i) {
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setGeometry(Dlu(kColumns[i % 4], kRows[i / 4], 80, 14));
    }
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8("ｷｬﾝｾﾙ"), this);
    // Right-aligned under the edits, each as wide as its text needs.
    const QRect row = Dlu(0, 77, 50, 14);
    const int w = std::max({row.width(), m_ok->minimumSizeHint().width(), cancel->minimumSizeHint().width()});
    const int right = Dlu(344, 0, 0, 0).x();
    cancel->setGeometry(right - w, row.y(), w, row.height());
    m_ok->setGeometry(right - 2 * w - 6, row.y(), w, row.height());
    connect(m_ok, &QPushButton::clicked, this, &CDlgPhraseEdit::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgPhraseEdit::reject);
}

void CDlgPhraseEdit::SetTexts(const PhraseTexts& texts)
{
    for (int i = 0; i < kPhraseCount; ++i)
        m_edits[i]->setText(murex::cp932ToDisplay(texts[i]));
}

void CDlgPhraseEdit::accept()
{
    PhraseTexts texts;
    for (int i = 0; i < kPhraseCount; ++i) {
        // A text is one line: what a paste may bring in beyond it does not reach the file.
        QString text = m_edits[i]->text();
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
        const auto bytes = murex::qstringToCp932(text);
        if (!bytes) {
            m_prompt.tell(murex::cp932("ﾎﾞﾀﾝのﾃｷｽﾄに使えない文字が含まれています。"), murex::PromptIcon::None);
            m_edits[i]->setFocus();
            return;
        }
        texts[i] = *bytes;
    }
    m_texts = texts;
    QDialog::accept();
}
