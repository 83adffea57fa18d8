/*
 * Joins a Unicode text edit to callers that work in CP932, converting on each read and write.
 * Cp932Text refuses a text that cannot be converted completely, while Line always gives something
 * to show.
 */
#include "ui/compose/color_edit.h"

#include <QTextBlock>
#include <QTextCursor>

#include "platform/cp932.h"

CColorEdit::CColorEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(false);
    SetColors(m_crText, m_crBack);
}

void CColorEdit::SetColors(QColor text, QColor back)
{
    m_crText = text;
    m_crBack = back;
    QPalette p = palette();
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Base, back);
    setPalette(p);
}

std::optional<std::string> CColorEdit::Cp932Text() const
{
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return murex::qstringToCp932(text);
}

int CColorEdit::LineCount() const
{
    // Without soft wrapping a block is one line; an empty text still counts as one.
    return document()->blockCount();
}

std::string CColorEdit::Line(int index) const
{
    const QTextBlock block = document()->findBlockByNumber(index);
    if (!block.isValid()) return {};
    // Only a line that fails as a whole is converted character by character, so that the rest of
    // it survives.
    if (auto bytes = murex::qstringToCp932(block.text())) return *bytes;
    std::string out;
    for (const QChar c : block.text()) {
        const auto one = murex::qstringToCp932(QString(c));
        out += one ? *one : std::string("?");
    }
    return out;
}

void CColorEdit::SetWindowText(const std::string& text)
{
    QString shown = murex::cp932ToDisplay(text);
    // Leaves LF as the only line end, so that CR LF gives a single break.
    shown.remove(QLatin1Char('\r'));
    // Inserting over a full selection keeps the undo history, which setPlainText would clear.
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(shown);
    setTextCursor(cursor);
}
