/*
 * Builds the compose window and carries a message from its controls to the recipients or to the
 * drafts box. Peers fill a tree by group; the current node decides which users stand in the
 * recipient list, and sending reads that list in mode 0 and the user and computer edits in the
 * other modes. Sending and saving first convert the controls to CP932 through TakeControlValues
 * and ReadBody, and stop if either fails. The text in m_rowDraft.m_strBody is the baseline by
 * which sending, saving and cancelling notice changes. After a successful send or save the body is
 * cleared and the window hidden for its next use.
 */
#include "ui/compose/dlg_compose.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "core/murex_doc.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "ui/common/resource_icon.h"
#include "ui/common/tip_toolbar.h"
#include "ui/compose/color_edit.h"
#include "ui/compose/compose_commands.h"

namespace {

// Dialog units of the window's template in pixels: wide enough for the Japanese font's texts and the
// menu bar; the vertical unit keeps the template's rows above the subject and body rows, which
// are placed in pixels.
constexpr double kUnitX = 2.0;
constexpr double kUnitY = 1.5;
QRect Dlu(int x, int y, int w, int h)
{
    return QRect(qRound(x * kUnitX), qRound(y * kUnitY), qRound(w * kUnitX), qRound(h * kUnitY));
}

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString Show(const std::string& cp932)
{
    return murex::cp932ToDisplay(cp932);
}

// Yields an empty string when a character has no CP932 form, so it suits texts that came from
// CP932 through Show. Typed text is converted in TakeControlValues instead, where a failure must
// be told apart from an empty field.
std::string Bytes(const QString& text)
{
    return murex::qstringToCp932(text).value_or(std::string());
}

// Tags the root and the group nodes. Peers are tagged from 0 upwards, which is how CollectUsers
// tells a childless group from a user.
constexpr int kNoPeer = -1;
// Tops of the body in pixels. SetLayout puts the subject at 180 or 100, and the subject is 21
// pixels high (14 * 1.5), so 9 pixels stay free above the body in both layouts.
constexpr int kBodyTopList = 210;
constexpr int kBodyTopOther = 130;
constexpr int kSubjectLeft = 43;

// The position in this table is the message kind itself: UpdateControls selects an entry by
// m_nKind and TakeControlValues stores the index back. Reordering the texts would change what is
// sent.
const char* const kKinds[] = {"表示なし",         "通常のﾀﾞｲｱﾛｸﾞを表示",   "邪魔にならないﾒﾓをあげる",
                              "UFOをﾌﾟﾚｾﾞﾝﾄする", "高層ﾋﾞﾙを建ててあげる", "ﾎﾞﾀﾝ雪をしんしんと降らす",
                              "ﾀﾞｲﾔﾓﾝﾄﾞﾀﾞｽﾄを見せてあげる"};

// The pictures of the tree and the list, drawn at build time (normal, and selected where given).
QIcon Picture(int id, int selectedId, QStyle::StandardPixmap fallback)
{
    // Picture(136, 138, ...) asks for bitmap136.png and, when selected, bitmap138.png; a selected
    // id of 0 passes an empty name.
    const auto file = [](int n) { return "bitmap" + std::to_string(n) + ".png"; };
    return ResourceIcon(file(id), fallback, selectedId ? file(selectedId) : std::string());
}

QColor ColorOf(const DocColor& c)
{
    return QColor(c.red, c.green, c.blue);
}

}  // namespace

// The document pointer is dereferenced here, so it must not be null, and the document has to
// outlive the dialog. BuildControls runs first because the later steps fill, colour and place the
// widgets it creates.
CDlgCompose::CDlgCompose(const ComposeServices& services, QWidget* parent)
    : QDialog(parent, Qt::Window), m_doc(*services.doc), m_services(services), m_id(services.id)
{
    m_nKind = MSGKIND_NORMAL;
    setWindowTitle(Text(kComposeTitle));
    setSizeGripEnabled(true);
    BuildControls();
    BuildMenu();
    FillUserTree();
    SetEditorFont();
    SetLayout(0);
    resize(Dlu(0, 0, 298, 417).size());
    m_subject->setFocus();
}

// Records the window's last place through the document's profile, which must therefore still exist
// at this point.
CDlgCompose::~CDlgCompose()
{
    StoreClipRect();
}

void CDlgCompose::BuildControls()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_menuBar = new QMenuBar(this);
    outer->setMenuBar(m_menuBar);
    m_client = new QWidget(this);
    outer->addWidget(m_client);

    m_toolBar = new CTipToolBarCtrl(ComposeCommandString, m_client);
    m_toolBar->LoadToolBar(ComposeToolBar());
    connect(m_toolBar, &CTipToolBarCtrl::commandTriggered, this, [this](int command) { OnCommand(command); });

    auto place = [](QWidget* w, QRect r) {
        w->setGeometry(r);
        return w;
    };
    // The buttons left to right, each at least as wide as its text needs.
    m_send = new QPushButton(Text("送信"), m_client);
    m_draft = new QPushButton(Text("書きかけ箱に保存"), m_client);
    m_abort = new QPushButton(Text("中止"), m_client);
    const QRect row = Dlu(7, 24, 35, 14);
    int x = row.x();
    // With the template widths the buttons start at x 14, 90 and 210 (70, 114 and 70 wide, 6
    // apart), which leaves x at 286 for the label that follows. A longer text widens its button
    // and shifts everything to its right.
    for (QPushButton* b : {m_send, m_draft, m_abort}) {
        // Push buttons in a QDialog are auto-default, so Enter would press whichever one has the
        // focus. Switching that off leaves the send button as the one default.
        b->setAutoDefault(false);
        const int w = std::max(b == m_draft ? Dlu(0, 0, 57, 0).width() : row.width(), b->minimumSizeHint().width());
        b->setGeometry(x, row.y(), w, row.height());
        x += w + qRound(3 * kUnitX);
    }
    m_send->setDefault(true);
    connect(m_send, &QPushButton::clicked, this, &CDlgCompose::OnOK);
    connect(m_draft, &QPushButton::clicked, this, &CDlgCompose::OnSaveDraft);
    connect(m_abort, &QPushButton::clicked, this, &CDlgCompose::OnCancel);

    auto* kindLabel = new QLabel(Text("表示方法"), m_client);
    const QRect kindRow = Dlu(154, 26, 30, 10);
    // For x = 286 the label keeps its template place, max(308, 292) = 308; wider buttons push it
    // right. The combo box then takes the space from the label to x 584, so it shrinks instead of
    // leaving the row.
    kindLabel->setGeometry(std::max(kindRow.x(), x + 6), kindRow.y(), kindLabel->sizeHint().width(), kindRow.height());
    m_kind = new QComboBox(m_client);
    for (const char* kind : kKinds)
        m_kind->addItem(Text(kind));
    const int kindX = kindLabel->geometry().right() + 6;
    m_kind->setGeometry(kindX, row.y(), Dlu(292, 0, 0, 0).x() - kindX, row.height());

    m_listLabel = new QLabel(Text("送信可能なMurex　　　　　　　　　　→　選択された宛先"), m_client);
    place(m_listLabel, Dlu(7, 47, 285, 10));
    m_userLabel = new QLabel(Text("宛　先 ﾕｰｻﾞｰ:"), m_client);
    place(m_userLabel, Dlu(7, 47, 46, 10));
    m_userLabel->resize(std::max(m_userLabel->width(), m_userLabel->sizeHint().width()), m_userLabel->height());
    m_toUser = new QLineEdit(m_client);
    m_toUser->setMaxLength(128);
    place(m_toUser, Dlu(53, 44, 84, 14));
    m_hostLabel = new QLabel(Text("→ﾎｽﾄ名:"), m_client);
    place(m_hostLabel, Dlu(142, 47, 34, 10));
    m_toHost = new QLineEdit(m_client);
    place(m_toHost, Dlu(176, 44, 84, 14));

    m_tree = new QTreeWidget(m_client);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setIconSize(QSize(16, 16));
    place(m_tree, Dlu(7, 59, 102, 55));
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_filling) OnSelChangedTree();
    });
    m_list = new QTreeWidget(m_client);
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({Text("宛先"), Text("所属"), Text("ﾊﾟｿｺﾝ名")});
    m_list->setColumnWidth(0, 100);
    m_list->setColumnWidth(1, 100);
    m_list->setColumnWidth(2, 80);
    m_list->setIconSize(QSize(16, 16));
    place(m_list, Dlu(124, 59, 168, 55));

    m_subjectLabel = new QLabel(Text("件名:"), m_client);
    m_subjectLabel->resize(m_subjectLabel->sizeHint().width(), Dlu(0, 0, 0, 10).height());
    m_subject = new QLineEdit(m_client);
    m_subject->setMaxLength(256);
    m_subject->resize(Dlu(0, 0, 266, 14).size());

    m_editBody = new CColorEdit(m_client);
    m_editBody->SetSideMargins(5);
}

void CDlgCompose::BuildMenu()
{
    for (const MenuSpec& entry : ComposeMenuSpec()) {
        QMenu* menu = m_menuBar->addMenu(Text(entry.title));
        for (const MenuItemSpec& item : entry.items) {
            if (item.command == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(Text(item.text));
            // The number is also kept on the action, so that an action can be found by its
            // command.
            action->setData(item.command);
            // The command is captured by value, as the slot runs long after this loop has ended.
            // Menu and toolbar both end in OnCommand and so behave alike.
            connect(action, &QAction::triggered, this, [this, command = item.command] { OnCommand(command); });
        }
    }
}

// ---- ComposeDialog ----

void CDlgCompose::ShowWindow()
{
    show();
    raise();
    activateWindow();
}

void CDlgCompose::FocusControl(int control)
{
    if (control == IDC_COMPOSE_BODY)
        m_editBody->setFocus();
    else if (control == IDC_COMPOSE_SUBJECT)
        m_subject->setFocus();
}

void CDlgCompose::MoveTo(const WindowRect& rect)
{
    // The rectangle is the window's outer one, as StoreClipRect stored it.
    const QSize frame = frameGeometry().size() - size();
    move(rect.left, rect.top);
    // resize() takes the size without the frame, so the frame is subtracted first: an outer width
    // of 600 with 16 pixels of frame gives 584. The lower bound of 1 keeps a degenerate rectangle
    // from giving an empty or negative size.
    resize(std::max(1, rect.right - rect.left - frame.width()), std::max(1, rect.bottom - rect.top - frame.height()));
}

// Layout 0 shows the tree and the list, any other value the two recipient edits. The body's top
// comes from m_nMode and not from the argument, so m_nMode has to be set before this call for the
// rows to fit together.
void CDlgCompose::SetLayout(int layout)
{
    const bool list = layout == 0;
    const int y = list ? 180 : 100;
    m_subject->move(kSubjectLeft, y);
    m_subjectLabel->move(10, y + 3);
    m_tree->setVisible(list);
    m_list->setVisible(list);
    m_listLabel->setVisible(list);
    for (QWidget* w : {static_cast<QWidget*>(m_userLabel), static_cast<QWidget*>(m_toUser),
                       static_cast<QWidget*>(m_hostLabel), static_cast<QWidget*>(m_toHost)})
        w->setVisible(!list);
    LayoutBody();
}

void CDlgCompose::LayoutBody()
{
    // A resize can arrive before the controls exist. The body is the last one BuildControls
    // creates, so once it is set the subject and the toolbar used below are there too.
    if (!m_editBody) return;
    const int top = m_nMode == 0 ? kBodyTopList : kBodyTopOther;
    const int width = m_client->width();
    m_editBody->setGeometry(0, top, width, std::max(1, m_client->height() - top));
    m_subject->resize(std::max(1, width - kSubjectLeft), m_subject->height());
    m_toolBar->setGeometry(0, 0, width, m_toolBar->sizeHint().height());
}

void CDlgCompose::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutBody();
}

void CDlgCompose::UpdateControls()
{
    m_subject->setText(Show(m_strSubject));
    // A kind outside the range selects the nearest end, so the box does not lose its selection.
    m_kind->setCurrentIndex(std::clamp<int>(m_nKind, 0, MSGKIND_DIAMOND_DUST));
    m_toUser->setText(Show(m_strToUser));
    m_toHost->setText(Show(m_strToHost));
    LayoutBody();
}

// Moves the work file's text into the body, with line ends made CR LF and an optional quote mark
// on each line: "a\nb" becomes "> a\r\n> b\r\n" when quoting. A missing, empty or oversized file
// leaves the body and the baseline as they were.
void CDlgCompose::LoadQuotedText(bool quote)
{
    // The quote file is also the running cipher job's work file: it belongs to the job until it ends.
    if (CipherBusy()) return;
    std::string bytes;
    const std::string& path = m_doc.m_strTempFile;
    if (!murex::readWholeFile(path, bytes, kMaxOpenFileBytes) || bytes.empty()) return;
    std::string text;
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        std::size_t end = bytes.find('\n', begin);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        text += (quote ? "> " : "") + line + "\r\n";
        // Steps over the line feed. At the last line end is the size, so begin passes it and the
        // loop stops; a final line feed adds no extra empty line.
        begin = end + 1;
    }
    SetBodyText(text);
    // The same text becomes the baseline, so a later send or cancel can tell whether the user has
    // changed anything.
    m_rowDraft.m_strBody = text;
    // The file is destroyed only after its text has been taken over; a second call then finds
    // nothing to load.
    m_doc.m_util.ShredFile(path);
}

// ---- the recipient tree ----

QTreeWidgetItem* CDlgCompose::InsertSorted(QTreeWidgetItem* parent, const QString& text, int data, bool user)
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, Qt::UserRole, data);
    item->setIcon(0, user ? Picture(144, 211, QStyle::SP_FileIcon) : Picture(136, 138, QStyle::SP_DirIcon));
    // Siblings are ordered by their CP932 bytes, not by Qt's string order. Only a greater sibling
    // stops the walk, so an equal text lands behind those already there.
    const std::string key = Bytes(text);
    int at = 0;
    const int count = parent ? parent->childCount() : m_tree->topLevelItemCount();
    while (at < count) {
        const QTreeWidgetItem* sibling = parent ? parent->child(at) : m_tree->topLevelItem(at);
        if (Bytes(sibling->text(0)) > key) break;
        ++at;
    }
    if (parent) {
        parent->insertChild(at, item);
        parent->setExpanded(true);
    } else {
        m_tree->insertTopLevelItem(at, item);
    }
    m_tree->setCurrentItem(item);  // the list follows each insertion
    return item;
}

void CDlgCompose::FillUserTree()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_tree->clear();
    m_list->clear();
    QTreeWidgetItem* root = InsertSorted(nullptr, Text("全体"), kNoPeer, false);
    std::vector<std::pair<std::string, QTreeWidgetItem*>> groups;
    int index = 0;
    for (const CPeerItem& peer : m_doc.m_listPeers.Peers()) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == peer.m_strGroup; });
        if (it == groups.end()) {
            groups.emplace_back(peer.m_strGroup, InsertSorted(root, Show(peer.m_strGroup), kNoPeer, false));
            // emplace_back may move the vector's storage, which invalidates the iterator, so it is
            // taken again from the end.
            it = groups.end() - 1;
        }
        // Peers get their tags in document order, while their place in the tree follows the label.
        // The last node inserted stays current, so after a fill the recipient list is the one for
        // that node.
        InsertSorted(it->second, Show(peer.Label()), index++, true);
    }
    QApplication::restoreOverrideCursor();
}

void CDlgCompose::OnRefresh()
{
    // Recipients gathered from the old tree must not survive its rebuilding.
    m_listSend.clear();
    FillUserTree();
}

// Returns the labels of the users under a node: for a user its own label, for a group its members,
// for the root everybody. A null node or a childless group gives an empty list.
std::vector<std::string> CDlgCompose::CollectUsers(QTreeWidgetItem* node) const
{
    std::vector<std::string> out;
    if (!node) return out;
    if (node->childCount() == 0) {
        if (node->data(0, Qt::UserRole).toInt() != kNoPeer) out.push_back(Bytes(node->text(0)));
        return out;
    }
    // Depth first in tree order: every node under this one that is not a group.
    std::vector<QTreeWidgetItem*> stack;
    // Children are pushed last to first so that the first one is popped first: A, B, C go on as C,
    // B, A and come off as A, B, C.
    for (int i = node->childCount() - 1; i >= 0; --i)
        stack.push_back(node->child(i));
    while (!stack.empty()) {
        QTreeWidgetItem* n = stack.back();
        stack.pop_back();
        if (n->data(0, Qt::UserRole).toInt() != kNoPeer) out.push_back(Bytes(n->text(0)));
        for (int i = n->childCount() - 1; i >= 0; --i)
            stack.push_back(n->child(i));
    }
    return out;
}

void CDlgCompose::OnSelChangedTree()
{
    FillRecipientList(CollectUsers(m_tree->currentItem()));
}

void CDlgCompose::FillRecipientList(const std::vector<std::string>& labels)
{
    m_list->clear();
    const QIcon icon = Picture(179, 0, QStyle::SP_FileIcon);
    for (const std::string& label : labels) {
        std::string group, host, user;
        if (!m_doc.m_listPeers.LookupPeer(label, group, host, user)) break;
        auto* row = new QTreeWidgetItem(QStringList{Show(user), Show(group), Show(host)});
        row->setIcon(0, icon);
        // Each row goes to the top, so labels a, b, c are shown as c, b, a. The top row matters in
        // mode 0: OnOK looks up that peer before sending, and OnSaveDraft stores it as the draft's
        // recipient.
        m_list->insertTopLevelItem(0, row);
    }
}

// ---- font and colours ----

void CDlgCompose::SetEditorFont()
{
    const DocFont& f = m_doc.m_logFont;
    QFont font = m_editBody->font();
    if (!f.faceName.empty()) font.setFamily(Show(f.faceName));
    // The stored height is in tenths of a point: 120 gives 12 points. The clamp also turns zero or
    // a negative height into 1, as Qt rejects point sizes below that.
    font.setPointSize(std::clamp(f.height / 10, 1, 200));
    // A weight of 0 or less means none was set and becomes 400, the normal weight; 700 stays bold.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(f.weight > 0 ? f.weight : 400, 1, 1000)));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    m_editBody->setFont(font);
    m_editBody->SetColors(ColorOf(m_doc.m_crText), ColorOf(m_doc.m_crBack));
    const QColor text = ColorOf(m_doc.m_crText);
    // The one-line fields take over the text colour alone and keep their own font and background.
    for (QLineEdit* edit : {m_subject, m_toUser, m_toHost}) {
        QPalette p = edit->palette();
        p.setColor(QPalette::Text, text);
        edit->setPalette(p);
    }
}

// ---- reading the controls ----

void CDlgCompose::Tell(const char* utf8, int icon)
{
    m_doc.Prompt().tell(murex::cp932(utf8), icon ? murex::PromptIcon::Information : murex::PromptIcon::None);
}

bool CDlgCompose::TakeControlValues()
{
    const auto subject = murex::qstringToCp932(m_subject->text());
    const auto user = murex::qstringToCp932(m_toUser->text());
    const auto host = murex::qstringToCp932(m_toHost->text());
    if (!subject || !user || !host) {
        Tell("件名か宛先に使えない文字が含まれています。");
        return false;
    }
    // Members change only after all three texts have converted, so a refused character leaves the
    // previous values intact.
    m_strSubject = *subject;
    m_strToUser = *user;
    m_strToHost = *host;
    // The combo box reports -1 when nothing is selected, which becomes kind 0.
    m_nKind = std::max(0, m_kind->currentIndex());
    return true;
}

// An absent value means that the body could not be converted and the user has been told. An empty
// body is still a value, which OnOK asks about separately.
std::optional<std::string> CDlgCompose::ReadBody()
{
    auto body = m_editBody->Cp932Text();
    if (!body) Tell("ﾒｯｾｰｼﾞ文に使えない文字が含まれています。");
    return body;
}

std::string CDlgCompose::BodyText() const
{
    return m_editBody->Cp932Text().value_or(std::string());
}

void CDlgCompose::SetBodyText(const std::string& text)
{
    m_editBody->SetWindowText(text);
}

// ---- sending, drafts, cancelling ----

void CDlgCompose::OnOK()
{
    // While the body's own cipher job runs, the body on screen is not what the user asked to send.
    if (m_bCryptPending && m_doc.IsCipherJobRunning(true)) return;
    if (!TakeControlValues()) return;
    const std::optional<std::string> body = ReadBody();
    if (!body) return;
    std::string user = m_strToUser, host = m_strToHost;
    // In mode 0 the recipient edits are hidden, so the top row of the list stands in for them. An
    // empty list gives empty names to the lookup below.
    if (m_nMode == 0) {
        const QTreeWidgetItem* first = m_list->topLevelItem(0);
        user = first ? Bytes(first->text(0)) : std::string();
        host = first ? Bytes(first->text(2)) : std::string();
    }
    murex::PromptService& prompt = m_doc.Prompt();
    // Only this one peer is looked up beforehand; for the others m_listReceived shows after the
    // request whether they were reached.
    if (!m_doc.FindPeer(host, user)) {
        prompt.tell(user + murex::cp932("さんはﾈｯﾄにいないので送信できません。"), murex::PromptIcon::None);
        return;
    }
    if (m_strSubject.empty()) {
        Tell("件名を入力して下さい");
        m_subject->setFocus();
        return;
    }
    // At most one question is asked. An unchanged body is questioned except in mode 3, where a
    // stored draft may well be sent as it is.
    if (body->empty()) {
        if (!prompt.askYesNo(murex::cp932("ﾒｯｾｰｼﾞ文が記入されておりません。本当に送ってよろしいですか？"))) return;
    } else if (*body == LoadedText() && m_nMode != 3) {
        if (!prompt.askYesNo(murex::cp932("ﾒｯｾｰｼﾞが変更されておりません。本当に送ってよろしいですか？"))) return;
    }

    // One request for all recipients: the main view sends one record to each, all with one time,
    // reports who received it and offers network undo only when that was exactly one.
    m_listSend.clear();
    m_listReceived.clear();
    if (m_nMode != 0) {
        m_listSend.push_back({murex::cp932("返信先"), m_strToHost, m_strToUser});
    } else {
        for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = m_list->topLevelItem(i);
            // The list's columns are user, group and computer, while a recipient is given as
            // group, computer, user; hence the order 1, 2, 0.
            m_listSend.push_back({Bytes(row->text(1)), Bytes(row->text(2)), Bytes(row->text(0))});
        }
    }
    // Counted before the request, to be compared with the number of receivers: with three wanted
    // and two received, the window stays open.
    const std::size_t wanted = m_listSend.size();
    m_doc.RequestSend(CSendContent{m_id, m_strSubject, *body, m_nKind}, 0);
    m_listSend.clear();
    // The user has been told who was not reached; the body and the draft stay for another try.
    if (m_listReceived.size() != wanted) return;

    // The draft leaves its box only once everyone has received the message.
    if (m_nMode == 3) {
        m_doc.RemoveRow(m_doc.m_listDrafts, m_rowDraft);
        m_doc.UpdateViews(30 + BOX_DRAFTS);
        AfterDraftChange();
    }
    m_editBody->clear();
    hide();
}

// Refreshes the views only while the drafts box is the one on display; another box's contents have
// not changed.
void CDlgCompose::AfterDraftChange()
{
    if (m_doc.m_nCurBox != BOX_DRAFTS) return;
    m_doc.UpdateViews(BOX_DRAFTS);
    m_doc.NotifyTextView({}, 0);
}

void CDlgCompose::OnSaveDraft()
{
    if (!TakeControlValues()) return;
    const std::optional<std::string> body = ReadBody();
    if (!body) return;
    if (m_strSubject.empty()) {
        Tell("件名を入力して下さい");
        m_subject->setFocus();
        return;
    }
    // An unchanged draft is not stored a second time; the window closes as after a save.
    if (m_nMode == 3 && m_strSubject == m_rowDraft.m_strSubject && *body == LoadedText()) {
        Tell("書きかけ箱ﾒｯｾｰｼﾞの変更はされませんでした。");
        m_editBody->clear();
        hide();
        return;
    }
    CMsg msg;
    msg.m_strFrom = m_doc.m_strUser;
    if (m_nMode != 0) {
        msg.m_strTo = m_strToUser;
        msg.m_strToHost = m_strToHost;
    } else if (const QTreeWidgetItem* first = m_list->topLevelItem(0)) {
        // A draft has room for one recipient, so of a longer list the top row is kept. With an
        // empty list both fields stay empty.
        msg.m_strTo = Bytes(first->text(0));
        msg.m_strToHost = Bytes(first->text(2));
    }
    msg.m_strFromHost = !m_doc.m_strHost.empty()
                            ? m_doc.m_strHost
                            : murex::cp932("ﾈｯﾄﾜｰｸｶｰﾄﾞが検出できません。動作には常にﾈｯﾄﾜｰｸｶｰﾄﾞが必要です。");
    msg.m_time = murex::OleDate::now();
    msg.m_strSubject = m_strSubject;
    msg.m_strBody = *body;
    msg.m_nIncoming = 0;
    m_doc.AddToBox(m_doc.m_listDrafts, msg);
    // The draft is on disk before the body goes: a failed save keeps the body for another try.
    if (!m_doc.SaveBox(m_doc.m_listDrafts, m_doc.m_strDraftFile)) return;
    m_doc.UpdateViews(20 + BOX_DRAFTS);
    AfterDraftChange();
    m_editBody->clear();
    hide();
}

// QRect's right() and bottom() name the last pixel inside, so 1 is added to store exclusive edges:
// left 100 and width 600 give right() 699, stored as 700. MoveTo relies on this when it takes
// right minus left as the width.
void CDlgCompose::StoreClipRect()
{
    const QRect r = frameGeometry();
    m_doc.Profile().writeString("settings", "DlgClipRect",
                                m_doc.m_util.RectToStr(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
}

// Also reached through reject(), so Escape and the window's close button ask the same question. A
// body that is empty or equal to the loaded text is dropped without asking.
void CDlgCompose::OnCancel()
{
    const std::string body = BodyText();
    if (!body.empty() && body != LoadedText() &&
        !m_doc.Prompt().askYesNo(murex::cp932("文章が書きかけ中です。文章を破棄していいですか？")))
        return;
    StoreClipRect();
    m_editBody->clear();
    hide();
}

// Unlike OnCancel this asks nothing and leaves the body in place, so the text is still there when
// the window is shown again.
void CDlgCompose::OnAbort()
{
    hide();
}
