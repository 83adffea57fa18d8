#include "ui/views/text_view.h"

#include <algorithm>

#include "core/doc_commands.h"
#include "core/murex_doc.h"
#include "platform/cp932.h"

CMurexTextView::CMurexTextView(CMurexDoc& doc, WindowId id, QWidget* parent)
    : QPlainTextEdit(parent), m_doc(doc), m_logic(doc, *this, id)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    document()->setDocumentMargin(5);
    ApplyFont();
    m_doc.AddView(this);
}

CMurexTextView::~CMurexTextView()
{
    m_doc.RemoveView(this);
}

void CMurexTextView::ApplyFont()
{
    const DocFont& f = m_doc.m_logFont;
    QFont font(murex::cp932ToDisplay(f.faceName));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(std::max(1, f.height / 10));
    // The stored weight is on the same 100-900 scale; 0 means the normal weight.
    font.setWeight(static_cast<QFont::Weight>(f.weight <= 0 ? 400 : std::clamp(f.weight, 100, 900)));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    setFont(font);
    QPalette p = palette();
    const DocColor& c = m_doc.m_crText;
    p.setColor(QPalette::Text, QColor(c.red, c.green, c.blue));
    setPalette(p);
}

bool CMurexTextView::OnCommand(int command)
{
    if (command != ID_CRYPT_ENCRYPT && command != ID_CRYPT_DECRYPT) return false;
    m_doc.NotifyListCommand(CMsg{}, command == ID_CRYPT_ENCRYPT ? 3 : 4);
    return true;
}

std::optional<CommandState> CMurexTextView::OnUpdateCommand(int command) const
{
    if (command != ID_CRYPT_ENCRYPT && command != ID_CRYPT_DECRYPT) return std::nullopt;
    return CommandState{};
}

void CMurexTextView::OnTextView(const std::string& text, int code)
{
    if (code == TEXTVIEW_FONT)
        ApplyFont();
    else
        m_logic.OnTextView(text, code);
}

void CMurexTextView::SetWindowText(const std::string& text)
{
    m_text.SetWindowText(text);
    QString shown = murex::cp932ToDisplay(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setPlainText(shown);
}
