/*
 * Shows one message with its header fields above a read-only body. Menu and toolbar both lead to
 * OnCommand, which carries out the window's own commands and passes a few others to the route from
 * the services. Message work is left to m_logic, which is given this dialog to work with. The
 * dialog does not close itself: Escape, the close box and the menu all end in reject(), which asks
 * the owner through m_services.close, and destroying the MessageWindowHandle then removes the
 * window.
 */
#include "ui/message/dlg_msg_view.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "core/murex_doc.h"
#include "platform/cp932.h"
#include "ui/common/doc_font.h"
#include "ui/common/tip_toolbar.h"

namespace {

// Keys of the header edits in m_fields, by which Field() finds them.
constexpr int IDC_SUBJECT = 1087;
constexpr int IDC_FROM = 1138;
constexpr int IDC_FROM_HOST = 1141;
constexpr int IDC_TO = 1139;
constexpr int IDC_TO_HOST = 1101;

// The command strings of the toolbar's buttons: the status-bar prompt, a line feed, the tool tip.
std::string CommandString(int command)
{
    const char* text = nullptr;
    switch (command) {
    case ID_MSG_SAVE_TEXT:
        text = "表示中のﾃｷｽﾄをﾌｧｲﾙに保存します\nﾃｷｽﾄ形式で名前を付けて保存";
        break;
    case ID_MSG_COPY:
        text = "選択範囲をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰします\nｺﾋﾟ-";
        break;
    case ID_MSG_NEW:
        text = "新しいﾒｯｾｰｼﾞを作成します\n新規ﾒｯｾｰｼﾞ";
        break;
    case ID_MSG_REPLY:
        text = "このﾒｯｾｰｼﾞの送信者に返信します\n返信";
        break;
    case ID_MSG_ENCRYPT:
        text = "ﾃｷｽﾄを暗号化します\n暗号化";
        break;
    case ID_MSG_DECRYPT:
        text = "暗号化されたﾃｷｽﾄを元に戻します\n暗号解除";
        break;
    case ID_MSG_SETTINGS:
        text = "ｼｽﾃﾑの設定を変更します\nｼｽﾃﾑ設定";
        break;
    case ID_MSG_HELP:
        text = "ﾍﾙﾌﾟを表示します\nﾍﾙﾌﾟ";
        break;
    default:
        return {};
    }
    return murex::cp932(text);
}

// Must agree with the cases in OnCommand: a command handled there but not listed here would have a
// disabled menu item. Undo, cut, paste and delete are in neither place, so their items stay grey
// over the read-only body.
bool IsOwnCommand(int command)
{
    switch (command) {
    case ID_MSG_REPLY:
    case ID_MSG_ENCRYPT:
    case ID_MSG_DECRYPT:
    case ID_MSG_NEW:
    case ID_MSG_CLOSE:
    case ID_MSG_SAVE_TEXT:
    case ID_MSG_COPY:
    case ID_MSG_SELECT_COPY:
    case ID_MSG_SELECT_ALL:
        return true;
    default:
        return false;
    }
}

// These are carried out elsewhere, and so count as enabled only when the services hold a route.
bool IsRoutedCommand(int command)
{
    return command == ID_MSG_SETTINGS || command == ID_MSG_HELP_SEARCH || command == ID_MSG_ABOUT ||
           command == ID_MSG_HELP;
}

}  // namespace

CDlgMsgView::CDlgMsgView(CMurexDoc& doc, MsgViewServices services, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_services(std::move(services)), m_logic(doc, *this)
{
    setWindowFlag(Qt::Window);
    setWindowTitle(QString::fromUtf8("ﾒｯｾｰｼﾞの表示"));
    setModal(false);
    setSizeGripEnabled(true);

    auto* header = new QGridLayout;
    // Places a label at the given column and its edit in the next. The subject, with column 0 and
    // span 3, gets an edit over columns 1 to 3 and so lines up with both edits of the rows above.
    const auto field = [&](int id, const char* label, int row, int column, int span) {
        auto* edit = new QLineEdit(this);
        edit->setReadOnly(true);
        m_fields[id] = edit;
        header->addWidget(new QLabel(QString::fromUtf8(label), this), row, column);
        header->addWidget(edit, row, column + 1, 1, span);
    };
    field(IDC_FROM, "送信者：", 0, 0, 1);
    field(IDC_FROM_HOST, "送信ﾎｽﾄ名：", 0, 2, 1);
    field(IDC_TO, "受信者：", 1, 0, 1);
    field(IDC_TO_HOST, "受信ﾎｽﾄ名：", 1, 2, 1);
    field(IDC_SUBJECT, "件　名：", 2, 0, 3);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);

    m_editBody = new QPlainTextEdit(this);
    m_editBody->setReadOnly(true);
    m_editBody->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Has to follow setReadOnly, which sets the interaction flags itself. Keyboard selection is
    // added so that the text can be marked without a mouse.
    m_editBody->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_editBody->document()->setDocumentMargin(5);
    m_editBody->setFont(MessageFont(m_doc.m_logFont));

    // Both bars must exist before the layout below takes their pointers.
    BuildMenu();
    BuildToolBar();
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_toolBar);
    layout->addLayout(header);
    layout->addWidget(m_editBody, 1);
    resize(560, 420);
}

void CDlgMsgView::BuildMenu()
{
    m_menuBar = new QMenuBar(this);
    // The enabled state is worked out once, here, so the route must already be in the services
    // given to the constructor. The part of a text after the tab is only displayed and registers
    // no shortcut; Ctrl+C works because the body edit handles it.
    const auto add = [this](QMenu* menu, const char* text, int command) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setEnabled(IsCommandEnabled(command));
        connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
        m_actions[command] = action;
    };
    QMenu* file = m_menuBar->addMenu(QString::fromUtf8("ﾌｧｲﾙ(&F)"));
    add(file, "ﾃｷｽﾄ形式で名前を付けて保存(&A)...", ID_MSG_SAVE_TEXT);
    file->addSeparator();
    add(file, "閉じる(&X)", ID_MSG_CLOSE);
    QMenu* edit = m_menuBar->addMenu(QString::fromUtf8("編集(&E)"));
    add(edit, "元に戻す(&U)\tCtrl+Z", ID_MSG_UNDO);
    edit->addSeparator();
    add(edit, "切り取り(&T)\tCtrl+X", ID_MSG_CUT);
    add(edit, "ｺﾋﾟｰ(&C)...\tCtrl+C", ID_MSG_COPY);
    add(edit, "貼り付け(&P)...\tCtrl+V", ID_MSG_PASTE);
    edit->addSeparator();
    add(edit, "削除(&D)\tDel", ID_MSG_DELETE);
    add(edit, "すべて選択(&L)", ID_MSG_SELECT_ALL);
    QMenu* clip = m_menuBar->addMenu(QString::fromUtf8("ｸﾘｯﾌﾟﾎﾞｰﾄﾞ(&C)"));
    add(clip, "すべて選択してｺﾋﾟｰ(&C)", ID_MSG_SELECT_COPY);
    QMenu* message = m_menuBar->addMenu(QString::fromUtf8("ﾒｯｾｰｼﾞ(&M)"));
    add(message, "新規ﾒｯｾｰｼﾞ(&S)", ID_MSG_NEW);
    add(message, "返信(&H)", ID_MSG_REPLY);
    QMenu* security = m_menuBar->addMenu(QString::fromUtf8("ｾｷｭﾘﾃｨ(&T)"));
    add(security, "暗号化(&A)", ID_MSG_ENCRYPT);
    add(security, "暗号解除(&F)", ID_MSG_DECRYPT);
    QMenu* help = m_menuBar->addMenu(QString::fromUtf8("ﾍﾙﾌﾟ(&H)"));
    add(help, "ﾍﾙﾌﾟ(&H)", ID_MSG_HELP);
    add(help, "検索(&K)", ID_MSG_HELP_SEARCH);
    help->addSeparator();
    add(help, "ﾊﾞｰｼﾞｮﾝ情報 (&A)...", ID_MSG_ABOUT);
}

void CDlgMsgView::BuildToolBar()
{
    m_toolBar = new CTipToolBarCtrl(CommandString, this);
    m_toolBar->LoadToolBar(ToolBarResource{
        kMsgViewToolBarId, 16, 15,
        {ID_MSG_SAVE_TEXT, 0, ID_MSG_COPY, 0, ID_MSG_NEW, ID_MSG_REPLY, 0, ID_MSG_ENCRYPT, ID_MSG_DECRYPT, 0,
         ID_MSG_SETTINGS, 0, ID_MSG_HELP}});
    // Buttons take the same path as the menu items, so a command behaves alike from either.
    connect(m_toolBar, &CTipToolBarCtrl::commandTriggered, this, [this](int command) { OnCommand(command); });
}

// Null for an unknown id. ShowMessage uses the result unchecked because the constructor has made
// an edit for each of its five ids.
QLineEdit* CDlgMsgView::Field(int id) const
{
    const auto it = m_fields.find(id);
    return it == m_fields.end() ? nullptr : it->second;
}

QAction* CDlgMsgView::MenuAction(int command) const
{
    const auto it = m_actions.find(command);
    return it == m_actions.end() ? nullptr : it->second;
}

void CDlgMsgView::ShowMessage(const CMsg& msg, int box, const murex::OleDate& opened, int id)
{
    // The opening time and the id together name this window to its owner, and reject() sends them
    // back. They and the header are in place before the logic receives the message.
    m_opened = opened;
    m_nId = id;
    Field(IDC_FROM)->setText(murex::cp932ToDisplay(msg.m_strFrom));
    Field(IDC_FROM_HOST)->setText(murex::cp932ToDisplay(msg.m_strFromHost));
    Field(IDC_TO)->setText(murex::cp932ToDisplay(msg.m_strTo));
    Field(IDC_TO_HOST)->setText(murex::cp932ToDisplay(msg.m_strToHost));
    Field(IDC_SUBJECT)->setText(murex::cp932ToDisplay(msg.m_strSubject));
    m_logic.SetMessage(msg, box);
}

void CDlgMsgView::SetWindowText(const std::string& text)
{
    // The text is kept twice: m_text holds it as given, in cp932 with its line ends, while the
    // edit gets a converted copy in which "a\r\nb" has become "a\nb". Changes made for display
    // thus do not reach the kept text.
    m_text.SetWindowText(text);
    QString shown = murex::cp932ToDisplay(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_editBody->setPlainText(shown);
}

bool CDlgMsgView::IsCommandEnabled(int command) const
{
    return IsOwnCommand(command) || (IsRoutedCommand(command) && m_services.route);
}

// Returns true for a command carried out here, otherwise the route's own answer, or false when the
// command is not routed or there is no route.
bool CDlgMsgView::OnCommand(int command)
{
    switch (command) {
    case ID_MSG_REPLY:
        m_logic.OnReply();
        return true;
    case ID_MSG_NEW:
        m_logic.OnNewMessage();
        return true;
    case ID_MSG_ENCRYPT: {
        // Qt stacks override cursors, so each set needs exactly one restore; a return added
        // between the two would leave the wait cursor on for the whole program.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_logic.OnEncrypt();
        QGuiApplication::restoreOverrideCursor();
        return true;
    }
    case ID_MSG_DECRYPT:
        m_logic.OnDecrypt();
        return true;
    case ID_MSG_SAVE_TEXT:
        OnSaveAsText();
        return true;
    case ID_MSG_CLOSE:
        reject();
        return true;
    case ID_MSG_SELECT_ALL:
        m_editBody->selectAll();
        m_editBody->ensureCursorVisible();
        return true;
    case ID_MSG_COPY:
        // Copies the selection only; with nothing selected the clipboard keeps its content.
        m_editBody->copy();
        return true;
    // The whole text stays selected afterwards, which also replaces any selection the user had
    // made.
    case ID_MSG_SELECT_COPY:
        m_editBody->selectAll();
        m_editBody->ensureCursorVisible();
        m_editBody->copy();
        return true;
    default:
        return IsRoutedCommand(command) && m_services.route && m_services.route(command);
    }
}

void CDlgMsgView::OnSaveAsText()
{
    const std::string path = ChooseTextSaveFile(this, m_services.chooseSaveFile);
    // An empty path means that no file was chosen, so nothing is written.
    if (path.empty()) return;
    std::size_t size = 0;
    m_doc.m_util.SaveEditText(*this, path, size);
}

void CDlgMsgView::OnCipherResult(std::int32_t result, const std::string&)
{
    m_logic.OnCipherResult(result);
}

// QDialog::reject() is deliberately not called: the window stays open until its owner acts on the
// request. Without a close callback nothing happens. QDialog also calls this for the Escape key.
void CDlgMsgView::reject()
{
    if (m_services.close) m_services.close(m_opened, m_nId);
}

void CDlgMsgView::closeEvent(QCloseEvent* event)
{
    // Accepting the event would let Qt close the window by itself while the owner still holds its
    // handle.
    event->ignore();
    reject();
}

// ---- MessageWindowHandle ----

MessageWindowHandle::~MessageWindowHandle()
{
    if (!m_dialog) return;
    // The owner may drop the handle from within the dialog's own reject(), with that call still on
    // the stack. The window is therefore hidden at once but deleted only later, from the event
    // loop.
    m_dialog->hide();
    m_dialog->deleteLater();
}

void MessageWindowHandle::ShowMessage()
{
    // Passes on the values the handle holds at this moment, so the message, box, opening time and
    // id must be set before the call.
    if (m_dialog) m_dialog->ShowMessage(m_msg, m_nBox, m_opened, m_nId);
}
