/*
 * Searches one mail box and keeps the hits twice: as tree items for display and as CMsgRow keys in
 * m_rows, matched by index. ReadControls copies the controls into m_nBox, m_nField and m_strFind,
 * and DoSearch fills both lists from them. Show and delete go from a selected item to its key and
 * let the document find the message by that key. Any code that adds or removes a row must
 * therefore change both lists alike.
 */
#include "ui/dialogs/dlg_search.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "core/murex_doc.h"
#include "platform/cp932.h"
#include "platform/ole_date.h"
#include "ui/views/box_icon.h"

namespace {

// Counted in the edit's UTF-16 units, not in CP932 bytes: 255 double-byte characters make 510
// bytes in m_strFind.
constexpr int kFindChars = 255;

// What a row shows, in column order; also its key (recipient, sender, subject, time text).
CMsgRow RowOf(const CMsgItem& item)
{
    CMsgRow row;
    row.m_strName = item.m_strTo;
    row.m_strTo = item.m_strTo;
    row.m_strFrom = item.m_strFrom;
    row.m_strSubject = item.m_strSubject;
    row.m_strTime = murex::formatTimeText(item.m_time);
    row.m_strState = MsgStateText(item.m_nState);
    return row;
}

}  // namespace

// Returns a reference into item, so the result must not outlive it. Any field value outside the
// first three cases selects the body.
const std::string& SearchedText(const CMsgItem& item, int field)
{
    switch (field) {
    case SEARCH_FIELD_RECIPIENT:
        return item.m_strFrom;
    case SEARCH_FIELD_SENDER:
        return item.m_strTo;
    case SEARCH_FIELD_SUBJECT:
        return item.m_strSubject;
    default:
        return item.m_strBody;
    }
}

std::function<void()> MakeSearchDialogSlot(CMurexDoc& doc, QWidget* parent)
{
    // Copies of the returned function share this one pointer and so the same dialog. QPointer
    // turns null when the dialog is destroyed, so a deleted dialog is never mistaken for a live
    // one. The document is captured by reference and must outlive the slot.
    auto dialog = std::make_shared<QPointer<CDlgSearch>>();
    return [&doc, parent, dialog] {
        if (!*dialog) *dialog = new CDlgSearch(doc, parent);
        (*dialog)->ShowDialog();
    };
}

CDlgSearch::CDlgSearch(CMurexDoc& doc, QWidget* parent) : QDialog(parent), m_doc(doc)
{
    setWindowTitle(QString::fromUtf8("ﾒｯｾｰｼﾞの検索"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* folder = new QGroupBox(QString::fromUtf8("検索ﾌｫﾙﾀﾞ"), this);
    auto* folderLayout = new QGridLayout(folder);
    m_boxes = new QButtonGroup(this);
    int id = 0;
    for (const char* name : {"受信箱", "送信箱", "ｺﾞﾐ箱", "書きかけ箱"}) {
        auto* radio = new QRadioButton(QString::fromUtf8(name), folder);
        // The id is the box number later passed to GetBox, so the order of the names matters. It
        // also gives the grid cell: id 3 lands in row 1, column 1.
        m_boxes->addButton(radio, id);
        folderLayout->addWidget(radio, id / 2, id % 2);
        ++id;
    }
    m_boxes->button(0)->setChecked(true);
    top->addWidget(folder);

    auto* what = new QGridLayout;
    m_field = new QComboBox(this);
    // The order must match the SEARCH_FIELD_ constants, because the combo box index is used
    // directly as the field.
    for (const char* name : {"受信者", "送信者", "ﾀｲﾄﾙ", "本文"})
        m_field->addItem(QString::fromUtf8(name));
    m_find = new QLineEdit(this);
    m_find->setMaxLength(kFindChars);
    what->addWidget(m_field, 0, 0);
    what->addWidget(new QLabel(QString::fromUtf8("検索文字"), this), 1, 0);
    what->addWidget(m_find, 1, 1);
    what->setColumnStretch(1, 1);
    top->addLayout(what, 1);
    layout->addLayout(top);

    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setIconSize(QSize(16, 16));
    m_list->setHeaderLabels({QString::fromUtf8("差出人"), QString::fromUtf8("受信者"), QString::fromUtf8("件名"),
                             QString::fromUtf8("時刻"), QString::fromUtf8("開封")});
    // The time column takes a whole time text in the font in use.
    const int timeWidth = m_list->fontMetrics().horizontalAdvance("2000/00/00 00:00:00") + 16;
    const int widths[] = {80, 60, 210, std::max(120, timeWidth), 60};
    for (int c = 0; c < 5; ++c)
        m_list->setColumnWidth(c, widths[c]);
    m_list->setMinimumSize(560, 260);
    layout->addWidget(m_list, 1);

    auto* buttons = new QHBoxLayout;
    m_search = new QPushButton(QString::fromUtf8("検索"), this);
    m_show = new QPushButton(QString::fromUtf8("表示"), this);
    m_delete = new QPushButton(QString::fromUtf8("削除"), this);
    m_end = new QPushButton(QString::fromUtf8("終了"), this);
    for (QPushButton* b : {m_search, m_show, m_delete})
        b->setEnabled(false);
    for (QPushButton* b : {m_search, m_show, m_delete, m_end}) {
        // A focused auto-default button would take Enter as a click; with this off, the key
        // reaches keyPressEvent and shows the selected messages.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // Position 3 lies between the delete and end buttons, so the end button is pushed to the right
    // edge.
    buttons->insertStretch(3, 1);
    layout->addLayout(buttons);

    connect(m_search, &QPushButton::clicked, this, &CDlgSearch::DoSearch);
    connect(m_show, &QPushButton::clicked, this, &CDlgSearch::OnButtonShow);
    connect(m_delete, &QPushButton::clicked, this, &CDlgSearch::OnButtonDelete);
    connect(m_end, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_find, &QLineEdit::textChanged, this, &CDlgSearch::OnFindEdited);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CDlgSearch::OnSelectionChanged);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CDlgSearch::OnButtonShow);
}

CDlgSearch::~CDlgSearch() = default;

// show() does nothing for a window that is already visible, so raising and activating are what
// bring an open search forward.
void CDlgSearch::ShowDialog()
{
    show();
    raise();
    activateWindow();
}

// Box and field are stored before the text is converted. On a false return they are already new,
// while m_strFind still holds its previous value.
bool CDlgSearch::ReadControls()
{
    // checkedId() is -1 when no radio button is checked; the clamp turns that into box 0.
    m_nBox = std::max(0, m_boxes->checkedId());
    m_nField = m_field->currentIndex();
    const auto text = murex::qstringToCp932(m_find->text());
    if (!text) return false;
    m_strFind = *text;
    return true;
}

void CDlgSearch::OnFindEdited()
{
    const bool readable = ReadControls();
    // Both tests are needed: after a failed conversion m_strFind may still hold an older,
    // non-empty text.
    m_search->setEnabled(readable && !m_strFind.empty());
}

void CDlgSearch::DoSearch()
{
    // While this is false, OnSelectionChanged ignores the selection signals that clearing the list
    // can raise.
    m_bSearched = false;
    if (!ReadControls()) {
        m_doc.Prompt().tell(murex::cp932("検索文字に使えない文字が含まれています"), murex::PromptIcon::None);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_list->clear();
    m_rows.clear();
    // A null box leaves the list empty, and the search still counts as done.
    if (CMsgItemList* box = m_doc.GetBox(m_nBox)) {
        for (const CMsgItem& item : *box)
            if (murex::cp932Contains(SearchedText(item, m_nField), m_strFind)) AppendRow(item);
    }
    QApplication::restoreOverrideCursor();
    m_bSearched = true;
}

void CDlgSearch::AppendRow(const CMsgItem& item)
{
    const CMsgRow row = RowOf(item);
    auto* entry = new QTreeWidgetItem(m_list);
    entry->setIcon(0, BoxIcon(m_nBox));
    const std::string* texts[] = {&row.m_strTo, &row.m_strFrom, &row.m_strSubject, &row.m_strTime, &row.m_strState};
    for (int c = 0; c < 5; ++c)
        entry->setText(c, murex::cp932ToDisplay(*texts[c]));
    // Pushed in the same call as the tree item, so that the key's index equals the row's index.
    m_rows.push_back(row);
}

void CDlgSearch::OnSelectionChanged()
{
    if (!m_bSearched) return;
    const bool any = !m_list->selectedItems().isEmpty();
    m_show->setEnabled(any);
    m_delete->setEnabled(any);
}

// Returns the topmost selected row, or -1 when nothing is selected, which ends the loop in
// OnButtonDelete.
int CDlgSearch::FirstSelectedRow() const
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->isSelected()) return i;
    return -1;
}

// Each selected row opens its message; a row whose message has left the box opens nothing.
void CDlgSearch::OnButtonShow()
{
    ReadControls();
    CMsgItemList* box = m_doc.GetBox(m_nBox);
    if (!box) return;
    // Copies of the messages are collected before the first one is opened, so nothing that opening
    // changes can disturb the lookups.
    std::vector<CMsg> found;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (!m_list->topLevelItem(i)->isSelected()) continue;
        CMsg msg;
        if (m_doc.GetRowMsgByRecipient(*box, m_rows[static_cast<std::size_t>(i)], msg)) found.push_back(msg);
    }
    for (const CMsg& msg : found)
        m_doc.RequestShowMsg(msg, 0);
    // Searching again rebuilds the rows from the box as it now stands, which also drops the
    // selection.
    DoSearch();
}

// No question: the selected rows' messages go to the trash (from the trash: for good), the boxes are
// saved, and the list view refills when it shows one of the boxes touched.
void CDlgSearch::OnButtonDelete()
{
    CMsgItemList* box = m_doc.GetBox(m_nBox);
    if (!box) return;
    // Looks for the first selected row afresh each time, because every removal shifts the rows
    // below. With rows 1 and 3 selected, row 1 goes first, the old row 3 is then found at index 2,
    // and the next look returns -1.
    for (int i = FirstSelectedRow(); i >= 0; i = FirstSelectedRow()) {
        const CMsgRow row = m_rows[static_cast<std::size_t>(i)];
        if (m_nBox != BOX_TRASH) {
            m_doc.MoveRowByRecipient(*box, BOX_TRASH, row);
            m_doc.RemoveRowByRecipient(*box, row);
            // The trash file first: a message leaves its box's file only once the trash's file holds it.
            if (m_doc.SaveBox(m_doc.m_listTrash, m_doc.BoxFilePath(BOX_TRASH)))
                m_doc.SaveBox(*box, m_doc.BoxFilePath(m_nBox));
        } else {
            m_doc.RemoveRowByRecipient(m_doc.m_listTrash, row);
            m_doc.SaveBox(m_doc.m_listTrash, m_doc.BoxFilePath(BOX_TRASH));
        }
        // takeTopLevelItem hands ownership to the caller, hence the delete. The key at the same
        // index must go too, or later rows would act on the wrong message.
        delete m_list->takeTopLevelItem(i);
        m_rows.erase(m_rows.begin() + i);
    }
    // Deleting from another box also changes the trash, so a main list showing either of them is
    // refreshed.
    if (m_doc.m_nCurBox == m_nBox || m_doc.m_nCurBox == BOX_TRASH) {
        m_doc.UpdateViews(m_doc.m_nCurBox);
        m_doc.NotifyTextView({}, 0);
    }
}

// QDialog::accept is not called, so the window stays open after showing messages.
void CDlgSearch::accept()
{
    OnButtonShow();
}

void CDlgSearch::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    // Other keys keep their QDialog handling, including Escape, which leads to reject().
    QDialog::keyPressEvent(event);
}

// Only hides, without calling QDialog::reject, so no finished or rejected signal is sent.
void CDlgSearch::reject()
{
    hide();
}
