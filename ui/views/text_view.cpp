/*
 * Shows message text in a read-only editor and passes text notifications to TextViewLogic, which
 * writes back through SetWindowText; only the font change is handled here. The text is held twice:
 * m_text keeps the CP932 bytes the logic reads line by line, and the editor holds a converted copy
 * for display.
 */
#include "ui/views/text_view.h"

#include <algorithm>

#include "core/doc_commands.h"
#include "core/murex_doc.h"
#include "ui/common/doc_font.h"
#include "platform/cp932.h"

CMurexTextView::CMurexTextView(CMurexDoc& doc, WindowId id, QWidget* parent)
    : QPlainTextEdit(parent), m_doc(doc), m_logic(doc, *this, id)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    document()->setDocumentMargin(5);
    ApplyFont();
    // Registered last, once the font and the logic are ready for the document's notifications.
    m_doc.AddView(this);
}

CMurexTextView::~CMurexTextView()
{
    m_doc.RemoveView(this);
}

void CMurexTextView::ApplyFont()
{
    setFont(MessageFont(m_doc.m_logFont));
    QPalette p = palette();
    const DocColor& c = m_doc.m_crText;
    p.setColor(QPalette::Text, QColor(c.red, c.green, c.blue));
    setPalette(p);
}

bool CMurexTextView::OnCommand(int command)
{
    if (command != ID_CRYPT_ENCRYPT && command != ID_CRYPT_DECRYPT) return false;
    // The message passed is empty; the code alone, 3 to encrypt or 4 to decrypt, tells the list
    // what is wanted.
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
