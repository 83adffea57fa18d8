// The phrase editor "ﾎﾞﾀﾝﾃｷｽﾄの設定": twelve edits where the twelve buttons stand on the bar, OK and
// Cancel. OK is refused, with a message, while a text holds a character CP932 cannot hold.
#pragma once

#include <QDialog>

#include <array>

#include "ui/compose/phrase_file.h"

class QLineEdit;
class QPushButton;
namespace murex {
class PromptService;
}

class CDlgPhraseEdit : public QDialog {
    Q_OBJECT
public:
    CDlgPhraseEdit(murex::PromptService& prompt, QWidget* parent = nullptr);

    void SetTexts(const PhraseTexts& texts);
    // The texts as CP932, valid after OK.
    const PhraseTexts& Texts() const { return m_texts; }
    QLineEdit* Edit(int index) const { return m_edits[index]; }
    QPushButton* OkButton() const { return m_ok; }

    void accept() override;

private:
    murex::PromptService& m_prompt;
    PhraseTexts m_texts;
    std::array<QLineEdit*, kPhraseCount> m_edits{};
    QPushButton* m_ok = nullptr;
};
