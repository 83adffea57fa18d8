/*
 * Runs one chat window: typed lines are enciphered and sent, and own and arriving lines alike pass
 * through AddLine, which deciphers them for the log. m_msg serves both as the pair that names the
 * window and as the record filled in for each sending. The log itself is m_log, in CP932 with CR
 * LF; the edit control is only a picture of it, rebuilt by AppendLog. Closing is a request to the
 * owner, who destroys the ChatWindowHandle, and that in turn hides and later deletes the dialog.
 */
#include "ui/peers/dlg_im.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/chat_line.h"
#include "core/msg_codes.h"
#include "core/murex_doc.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "platform/prompt.h"

namespace {

ChatNumbers NumbersOf(const CMurexDoc& doc)
{
    return {doc.m_szKeys[KEY_P], doc.m_szKeys[KEY_Q], doc.m_szKeys[KEY_N]};
}

// Bytes that would break the log's lines (a line read with another password) show as dots.
std::string Printable(std::string text)
{
    // The cast matters: where char is signed, a CP932 lead byte such as 0x82 is negative, would
    // count as below 0x20, and Japanese text would turn into dots.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '.';
    return text;
}

QLineEdit* ReadOnlyField(const std::string& cp932Text, QWidget* parent)
{
    auto* edit = new QLineEdit(murex::cp932ToDisplay(cp932Text), parent);
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

CDlgIM::CDlgIM(CMurexDoc& doc, const CMsg& pair, ChatServices services, QWidget* parent)
    : PassViewDialog(doc.Profile(), doc.Prompt(), parent), m_doc(doc), m_services(std::move(services)),
      m_msg(pair)
{
    setWindowFlag(Qt::Window);
    setWindowTitle(QString::fromUtf8("2人でﾁｬｯﾄ"));
    setModal(false);

    m_editPeer = ReadOnlyField(m_msg.m_strFrom, this);
    m_editPeerHost = ReadOnlyField(m_msg.m_strFromHost, this);
    m_editLog = new QPlainTextEdit(this);
    m_editLog->setReadOnly(true);
    m_editLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editLine = new QLineEdit(this);
    // This limit counts characters, not bytes: 256 double-byte characters make 512 bytes in CP932,
    // so OnSend must still handle LineTooLong.
    m_editLine->setMaxLength(kChatInputChars);
    m_send = new QPushButton(QString::fromUtf8("送信"), this);
    m_send->setDefault(true);
    m_save = new QPushButton(QString::fromUtf8("会話を保存"), this);
    m_clear = new QPushButton(QString::fromUtf8("内容を削除"), this);
    m_closeButton = new QPushButton(QString::fromUtf8("閉じる"), this);
    // Without auto-default these buttons do not take over Enter when they get the focus; it stays
    // with the send button.
    m_closeButton->setAutoDefault(false);
    m_save->setAutoDefault(false);
    m_clear->setAutoDefault(false);

    PasswordEditPair* password = AddPair(static_cast<int>(kMaxChatPasswordBytes));
    const QString startPassword = murex::cp932ToDisplay(doc.Keys().chatPass);
    // Both edits of the pair start with the same text, so the password is there whichever of them
    // is visible.
    password->m_plain->setText(startPassword);
    password->m_hidden->setText(startPassword);
    QCheckBox* hide = MakeHideBox(QString::fromUtf8("ﾊﾟｽﾜｰﾄﾞを隠す"));

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QString::fromUtf8("相手"), this), 0, 0);
    top->addWidget(m_editPeer, 0, 1);
    top->addWidget(new QLabel(QString::fromUtf8("ﾎｽﾄ"), this), 0, 2);
    top->addWidget(m_editPeerHost, 0, 3);
    top->addWidget(new QLabel(QString::fromUtf8("ﾊﾟｽﾜｰﾄﾞ"), this), 1, 0);
    top->addWidget(password->Widget(), 1, 1);
    top->addWidget(hide, 1, 2, 1, 2);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(3, 1);

    auto* input = new QHBoxLayout;
    input->addWidget(m_editLine, 1);
    input->addWidget(m_send);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addWidget(m_clear);
    buttons->addStretch(1);
    buttons->addWidget(m_closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_editLog, 1);
    layout->addLayout(input);
    layout->addLayout(buttons);
    resize(440, 360);

    connect(m_send, &QPushButton::clicked, this, &CDlgIM::OnSend);
    connect(m_save, &QPushButton::clicked, this, &CDlgIM::OnSaveLog);
    connect(m_clear, &QPushButton::clicked, this, &CDlgIM::OnClearLog);
    connect(m_closeButton, &QPushButton::clicked, this, &CDlgIM::reject);
    m_editLine->setFocus();
}

// The window's last place, for whoever wants it; a new window opens at the default place.
CDlgIM::~CDlgIM()
{
    // Right and bottom are built from the width and height because QRect::right() is one less:
    // left 100 and width 440 store 540, where right() would give 539.
    const QRect r = frameGeometry();
    m_doc.Profile().writeString("settings", "CDlgIM",
                                m_doc.m_util.RectToStr(r.left(), r.top(), r.left() + r.width(),
                                                       r.top() + r.height()));
}

// An empty result has two meanings, no password typed or one that CP932 cannot hold; OnSend tells
// them apart by looking at the field's own text.
std::string CDlgIM::Password() const
{
    return murex::qstringToCp932(PasswordPair()->Text()).value_or(std::string());
}

void CDlgIM::OnSend()
{
    const QString typed = m_editLine->text();
    if (typed.isEmpty()) return;
    const auto line = murex::qstringToCp932(typed);
    if (!line) {
        Tell(murex::cp932("この文字は送れません（Shift-JISにない文字が含まれています）。"),
             murex::PromptIcon::Information, m_editLine);
        return;
    }
    const std::string password = Password();
    if (password.empty() && !PasswordPair()->Text().isEmpty()) {
        Tell(murex::cp932("ﾁｬｯﾄのﾊﾟｽﾜｰﾄﾞに使えない文字があります。"), murex::PromptIcon::Information,
             PasswordPair()->Visible());
        return;
    }
    std::string cipherText;
    // Enciphered before m_msg is touched, so a refused line leaves the record as it was.
    const ChatCheck check = EncipherChatLine(m_doc.m_util.m_cipher, NumbersOf(m_doc), password, *line, cipherText);
    if (check != ChatCheck::Ok) {
        Tell(ChatCheckMessage(check), murex::PromptIcon::Information,
             check == ChatCheck::LineTooLong ? m_editLine : PasswordPair()->Visible());
        return;
    }
    // Only the fields of this line are set. The user and computer names stay, since Pair() and the
    // close request name the window by them.
    m_msg.m_time = murex::OleDate::now();
    m_msg.m_nResult = MSGRES_CHAT_LINE;
    m_msg.m_nKind = 0;
    m_msg.m_nState = 0;
    m_msg.m_nIncoming = 1;
    m_msg.m_strSubject = murex::cp932("2人でﾁｬｯﾄ");
    m_msg.m_strBody = cipherText;
    // The window may be closed while the send waits on a question: keep what is needed.
    const CMsg record = m_msg;
    // Becomes null if the dialog is destroyed during SendReply; after that no member may be used,
    // not even m_doc.
    QPointer<CDlgIM> self(this);
    m_doc.SendReply(record);
    if (!self) return;
    // The own line is shown by deciphering what was sent, sent or not.
    AddLine(murex::cp932("　") + m_doc.m_strUser, cipherText);
    // Reached only after the send, so a line refused above stays in the field for correction.
    m_editLine->clear();
}

// The password is read at this moment and the log keeps the outcome, so changing the password
// later does not make earlier unreadable lines readable.
void CDlgIM::AddLine(const std::string& label, const std::string& cipherText)
{
    std::string text;
    if (!DecipherChatLine(m_doc.m_util.m_cipher, NumbersOf(m_doc), Password(), cipherText, text))
        text = UnreadableChatLine();
    AppendLog(label + " : " + Printable(std::move(text)) + "\r\n");
    activateWindow();
    m_editLine->setFocus();
}

void CDlgIM::AppendLog(const std::string& line)
{
    m_log.SetWindowText(m_log.Text() + line);
    QString shown = murex::cp932ToDisplay(m_log.Text());
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_editLog->setPlainText(shown);
    // Setting the whole text puts the view back at the top, so it is scrolled down to the newest
    // line each time.
    m_editLog->verticalScrollBar()->setValue(m_editLog->verticalScrollBar()->maximum());
}

void CDlgIM::OnSaveLog()
{
    const std::string path = ChooseTextSaveFile(this, m_services.chooseSaveFile);
    if (path.empty()) return;
    std::size_t size = 0;
    m_doc.m_util.SaveEditText(m_log, path, size);
}

void CDlgIM::OnClearLog()
{
    if (!m_doc.Prompt().askYesNo(murex::cp932("ﾛｸﾞを削除しますか？"), murex::PromptIcon::Question)) return;
    // Both must be emptied: AppendLog rebuilds the view from m_log, and the old lines would come
    // back with the next one.
    m_log.SetWindowText({});
    m_editLog->clear();
}

// Does not call the base class, so the dialog neither hides nor ends here; without a close service
// it simply stays open.
void CDlgIM::reject()
{
    if (m_services.close) m_services.close(m_msg);
}

void CDlgIM::closeEvent(QCloseEvent* event)
{
    event->ignore();
    reject();
}

// ---- ChatWindowHandle ----

ChatWindowHandle::ChatWindowHandle(CDlgIM* dialog) : m_pair(dialog->Pair()), m_dialog(dialog) {}

// The pointer is null when the dialog has already been destroyed, for instance by its parent.
// Hiding takes effect at once, while the deletion waits for the event loop.
ChatWindowHandle::~ChatWindowHandle()
{
    if (!m_dialog) return;
    m_dialog->hide();
    m_dialog->deleteLater();
}

// The text goes on to CDlgIM::AddLine as cipher text, so callers hand over the line still
// enciphered.
void ChatWindowHandle::AddLine(const std::string& label, const std::string& text)
{
    if (m_dialog) m_dialog->AddLine(label, text);
}

void ChatWindowHandle::Focus()
{
    if (!m_dialog) return;
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
    m_dialog->InputLine()->setFocus();
}
