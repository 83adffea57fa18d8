/*
 * Builds the grid of phrase buttons and keeps each button's text in step with the CP932 bytes in
 * m_captions. The constructor creates the buttons first, because SetCaption, which fills in the
 * loaded captions, writes to both arrays. Edits go from EditPhraseButtons to ApplyPhrases, which
 * saves before it changes a caption.
 */
#include "ui/compose/dlg_phrase_bar.h"

#include <QPushButton>

#include "core/msg_codes.h"
#include "core/murex_doc.h"
#include "platform/cp932.h"
#include "platform/prompt.h"
#include "ui/compose/dlg_phrase_edit.h"

namespace {

// Dialog units of the bar's template in pixels, wide enough for the captions in the Japanese font.
constexpr double kUnit = 1.5;
constexpr double kUnitX = 1.7;
constexpr int kColumns[] = {3, 88, 173, 259};
constexpr int kRows[] = {3, 21, 39};

}  // namespace

CDlgPhraseBar::CDlgPhraseBar(CMurexDoc& doc, QWidget* view) : QWidget(view), m_doc(doc)
{
    setObjectName(QStringLiteral("phraseBar"));
    // No background of its own: the view's picture shows between the buttons.
    setFixedSize(qRound(344 * kUnitX), qRound(56 * kUnit));
    for (int i = 0; i < kPhraseCount; ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("phrase%1").arg(kPhraseButtonIds[i]));
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
        // Index 6 gives column 6 % 4 = 2 and row 6 / 4 = 1, so x is 173 * 1.7, rounded to 294, and
        // y is 21 * 1.5, rounded to 32.
        button->setGeometry(qRound(kColumns[i % 4] * kUnitX), qRound(kRows[i / 4] * kUnit), qRound(80 * kUnitX),
                            qRound(14 * kUnit));
        connect(button, &QPushButton::clicked, this, [this, i] { OnPhraseButton(i); });
        m_buttons[i] = button;
    }
    PhraseCaptions read;
    const PhraseLoad load = LoadPhrases(m_doc.m_strButtonFile, read);
    if (load == PhraseLoad::Unreadable)
        m_doc.Prompt().tell(murex::cp932("定型ﾎﾞﾀﾝのﾌｧｲﾙが読めません。") + m_doc.m_strButtonFile,
                            murex::PromptIcon::Warning);
    // An empty line in the file still counts as a caption and leaves the button blank; the
    // template text steps in only where no caption was read, which after Unreadable means on every
    // button.
    for (int i = 0; i < kPhraseCount; ++i)
        SetCaption(i, read[i] ? *read[i] : TemplateCaptions()[i]);
}

void CDlgPhraseBar::SetCaption(int index, const std::string& text)
{
    m_captions[index] = text;
    // An "&" is a character of the phrase, not a shortcut mark.
    QString shown = murex::cp932ToDisplay(text);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    m_buttons[index]->setText(shown);
    m_buttons[index]->setToolTip(murex::cp932ToDisplay(text));
}

void CDlgPhraseBar::OnPhraseButton(int index)
{
    // The caption is looked up at click time, so an edited phrase takes effect without
    // reconnecting the button.
    m_doc.RequestCompose(MSGKIND_NORMAL, m_captions[index]);
}

bool CDlgPhraseBar::ApplyPhrases(const PhraseTexts& texts)
{
    if (!SavePhrases(m_doc.m_strButtonFile, texts)) {
        m_doc.Prompt().tell(murex::cp932("定型ﾎﾞﾀﾝのﾌｧｲﾙを保存できませんでした。") + m_doc.m_strButtonFile,
                            murex::PromptIcon::Warning);
        return false;
    }
    for (int i = 0; i < kPhraseCount; ++i)
        SetCaption(i, texts[i]);
    return true;
}

void CDlgPhraseBar::EditPhraseButtons()
{
    CDlgPhraseEdit editor(m_doc.Prompt(), window());
    editor.SetTexts(m_captions);
    if (editor.exec() != QDialog::Accepted) return;
    ApplyPhrases(editor.Texts());
}
