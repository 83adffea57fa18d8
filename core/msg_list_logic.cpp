/*
 * Keeps the rows of the shown mail box as text copies and reports each change of them through
 * hooks. Box updates from the document refill, extend or empty the rows, while user actions come
 * in as row indices. An action turns its index into a CMsgRow, looks the message up in the box by
 * those texts, and passes the result on to the document. m_rowSel remembers the row last handled
 * and supplies the fields that a list row does not hold. m_bReady is false while rows are rebuilt
 * or deleted, so that selections the widget reports meanwhile are ignored.
 */
#include "core/msg_list_logic.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/murex_doc.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "platform/prompt.h"

namespace {

constexpr char kSettings[] = "Settings";
constexpr int kRowPauseMs = 100;

// The date as one increasing number: before the epoch the fraction is stored as a positive time of
// day behind a negative day number.
double Linear(const murex::OleDate& date)
{
    const double v = date.value();
    if (v >= 0) return v;
    // -1.25 stands for day -1 at 06:00: trunc gives -1, the fraction 0.25 is added, and the result
    // is -0.75. Compared raw, -1.25 would sort before -1.0, although it is six hours later.
    const double day = std::trunc(v);
    return day + (day - v);
}

// The three text columns compare CP932 bytes, so their order follows character codes and not a
// dictionary. The time column compares dates, not the shown text.
bool Less(const ListRow& a, const ListRow& b, int column)
{
    switch (column) {
    case 0:
        return a.name < b.name;
    case 1:
        return a.subject < b.subject;
    case 2:
        return Linear(a.date) < Linear(b.date);
    default:
        return a.state < b.state;
    }
}

bool SameRowTexts(const CMsgRow& a, const ListRow& b)
{
    // The state is left out because it can change while the row still stands for the same message.
    return a.m_strName == b.name && a.m_strSubject == b.subject && a.m_strTime == b.time;
}

}  // namespace

bool ListRow::Unopened() const
{
    // A row keeps the state only as text, so this holds just as long as MakeRow and MarkRowOpened
    // take their texts from StateText too.
    return state == MsgListLogic::StateText(MSGSTATE_UNOPENED);
}

std::string PeerHostOf(const CMsg& msg)
{
    return msg.m_nIncoming != 0 ? msg.m_strFromHost : msg.m_strToHost;
}

MsgListLogic::MsgListLogic(CMurexDoc& doc, MsgListHooks hooks) : m_doc(doc), m_hooks(std::move(hooks)) {}

std::array<int, 4> MsgListLogic::ColumnWidths(int width)
{
    const int w0 = static_cast<int>(width * 0.2);
    const int w1 = static_cast<int>(width * 0.4);
    const int w2 = static_cast<int>(width * 0.3);
    // The last column takes what the cuts leave over, so the four always add up to width: 333
    // gives 66, 133, 99 and 35.
    return {w0, w1, w2, width - w0 - w1 - w2};
}

std::string MsgListLogic::FirstColumnTitle(int box)
{
    switch (box) {
    case BOX_RECEIVED:
        return murex::cp932("差出人");
    case BOX_SENT:
        return murex::cp932("受取人");
    default:
        return murex::cp932("名前");
    }
}

std::string MsgListLogic::StateText(std::int32_t state)
{
    switch (state) {
    case MSGSTATE_UNOPENED:
        return murex::cp932("未");
    case MSGSTATE_OPENED:
        return murex::cp932("済");
    case MSGSTATE_BUSY:
        return murex::cp932("忙");
    case MSGSTATE_FAILED:
        return murex::cp932("失敗");
    default:
        return {};
    }
}

void MsgListLogic::Pause(int ms) const
{
    if (m_hooks.pause)
        m_hooks.pause(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void MsgListLogic::Changed(ListChange change, int row) const
{
    if (m_hooks.changed) m_hooks.changed(change, row);
}

void MsgListLogic::Wait(bool on) const
{
    if (m_hooks.waitCursor) m_hooks.waitCursor(on);
}

void MsgListLogic::ShowCount()
{
    if (!m_hooks.status) return;
    m_hooks.status(1, murex::cp932("ﾃﾞｰﾀは ") + std::to_string(m_rows.size()) + murex::cp932(" 個です"));
    m_hooks.status(2, m_doc.m_strUser + murex::cp932(" さんがﾛｸﾞｲﾝ中"));
}

void MsgListLogic::SetTitle(int box)
{
    if (!m_hooks.firstColumnTitle) return;
    // The width comes from the profile, not from the widget: the default of 500 gives the first
    // column 100.
    const int width = m_doc.Profile().readInt(kSettings, "2_col1", kDefaultListWidth);
    m_hooks.firstColumnTitle(FirstColumnTitle(box), ColumnWidths(width)[0]);
}

ListRow MsgListLogic::MakeRow(CMsgItem& item, int box) const
{
    ListRow row;
    row.name = item.m_nIncoming != 0 ? item.m_strFrom : item.m_strTo;
    row.subject = item.m_strSubject;
    row.time = murex::formatTimeText(item.m_time);
    row.state = StateText(item.m_nState);
    row.date = item.m_time;
    row.box = box;
    // The box's own item receives the texts the row shows, which is why item is not const.
    item.m_strListName = row.name;
    item.m_strListState = row.state;
    return row;
}

void MsgListLogic::OnInitialUpdate()
{
    for (int box = BOX_RECEIVED; box <= BOX_DRAFTS; ++box)
        m_doc.LoadBox(*m_doc.GetBox(box), m_doc.BoxFilePath(box));
    // Box updates that come before this point are dropped, so none can save a box that has not
    // been loaded yet.
    m_bStarted = true;
    SetTitle(m_doc.m_nCurBox);
    FillFromBox(m_doc.m_nCurBox);
}

void MsgListLogic::FillFromBox(int box)
{
    CMsgItemList* list = m_doc.GetBox(box);
    if (!list) return;
    // Replacing the rows can make the widget report selections; OnRowSelected ignores them until
    // the rows and the count are complete.
    m_bReady = false;
    Wait(true);
    m_rows.clear();
    m_doc.LoadBox(*list, m_doc.BoxFilePath(box));  // the list always shows the file's content
    // New messages stand at the back of a box, so walking it backwards puts the newest row first.
    // A sort chosen by ColumnClick is lost with each refill.
    for (auto it = list->rbegin(); it != list->rend(); ++it)
        m_rows.push_back(MakeRow(*it, box));
    Changed(ListChange::Reset, -1);
    ShowCount();
    m_bReady = true;
    Wait(false);
}

void MsgListLogic::AppendRecord(int box)
{
    CMsgItemList* list = m_doc.GetBox(box);
    if (!list || list->empty()) return;
    m_bReady = false;
    Wait(true);
    // The document must already have put the new message at the back of the box. Its row goes to
    // the top even when the list is sorted by another column.
    m_rows.insert(m_rows.begin(), MakeRow(list->back(), box));
    Changed(ListChange::Inserted, 0);
    ShowCount();
    m_bReady = true;
    Wait(false);
}

void MsgListLogic::OnBoxUpdate(int hint)
{
    if (!m_bStarted) return;
    Wait(true);
    // For the box hints the last digit names the box and the tens digit the action: 12 saves box 2
    // and refills the list if that box is shown, 22 only adds its newest message. Hints 5 and 99
    // name no box, so their branches leave list alone.
    const int box = hint % 10;
    const bool shown = box == m_doc.m_nCurBox;
    CMsgItemList* list = m_doc.GetBox(box);
    if (hint >= 0 && hint <= 3) {
        if (shown) {
            SetTitle(box);
            FillFromBox(box);
        }
    } else if (hint == 5) {
        if (m_hooks.showSearch) m_hooks.showSearch();
    } else if (hint >= 10 && hint <= 13) {
        // The save must come before the refill, because FillFromBox reloads the box from its file
        // and would otherwise bring back the old content.
        m_doc.SaveBox(*list, m_doc.BoxFilePath(box));
        if (shown) {
            SetTitle(box);
            FillFromBox(box);
        }
    } else if (hint >= 20 && hint <= 23) {
        // The document has stored what arrived; the list only shows it.
        if (shown) AppendRecord(box);
    } else if (hint >= 30 && hint <= 33) {
        m_doc.SaveBox(*list, m_doc.BoxFilePath(box));
    } else if (hint == 99) {
        m_rows.clear();
        Changed(ListChange::Reset, -1);
    }
    Wait(false);
}

void MsgListLogic::OnListCommand(const CMsg& msg, int code)
{
    const std::string time = murex::formatTimeText(msg.m_time);
    switch (code) {
    case 0:
        // The sent box is saved whichever box is shown; only the change to the row depends on the
        // view.
        m_doc.SaveBox(m_doc.m_listSent, m_doc.m_strSendFile);
        if (m_doc.m_nCurBox == BOX_SENT) MarkRowOpened(msg, true);
        break;
    case LISTCMD_RECEIVED_OPENED:
        if (m_doc.m_nCurBox == BOX_RECEIVED) MarkRowOpened(msg, false);
        break;
    case 3:
        OnEncrypt();
        break;
    case 4:
        OnDecrypt();
        break;
    case 10:
        // The text view is emptied only when msg matches the row last handled, so the text of
        // another message stays in place.
        if (msg.m_strFrom == m_rowSel.m_strName && msg.m_strSubject == m_rowSel.m_strSubject &&
            time == m_rowSel.m_strTime)
            m_doc.NotifyTextView({}, 0);
        break;
    default:
        break;
    }
}

void MsgListLogic::ColumnClick(int column)
{
    if (column < 0 || column > 3) return;
    Wait(true);
    // Each column remembers its own next direction. Time starts with false, so its first click
    // puts the newest on top, while the other columns start ascending.
    const bool ascending = m_bNextAscending[column];
    m_bNextAscending[column] = !ascending;
    // Being stable, the sort keeps equal rows in their former order: a click on time and then on
    // name leaves each name's rows ordered by time.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const ListRow& a, const ListRow& b) {
        // Descending order swaps the arguments. Negating Less would make equal rows count as less
        // than each other, which std::stable_sort does not allow.
        return ascending ? Less(a, b, column) : Less(b, a, column);
    });
    Changed(ListChange::Reset, -1);
    Wait(false);
}

CMsgRow MsgListLogic::ReadRow(int row) const
{
    // Fields that a list row lacks, such as the peer's computer, carry over from m_rowSel. An
    // index out of range returns m_rowSel unchanged, so callers that need a real row check the
    // index first.
    CMsgRow out = m_rowSel;
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return out;
    const ListRow& r = m_rows[row];
    out.m_strName = r.name;
    out.m_strSubject = r.subject;
    out.m_strTime = r.time;
    out.m_strState = r.state;
    return out;
}

int MsgListLogic::FindRow(const CMsg& msg, bool byRecipient) const
{
    const std::string& name = byRecipient ? msg.m_strTo : msg.m_strFrom;
    const std::string time = murex::formatTimeText(msg.m_time);
    // Messages with equal name, subject and time text cannot be told apart here; the topmost row
    // wins, so the answer can depend on the current sort.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].name == name && m_rows[i].subject == msg.m_strSubject && m_rows[i].time == time)
            return static_cast<int>(i);
    return -1;
}

void MsgListLogic::MarkRowOpened(const CMsg& msg, bool byRecipient)
{
    const int row = FindRow(msg, byRecipient);
    if (row < 0) return;
    // Only the shown text changes here; the message in the box and its file are not touched.
    m_rows[row].state = StateText(MSGSTATE_OPENED);
    Changed(ListChange::Changed, row);
}

void MsgListLogic::OnRowSelected(int row)
{
    if (!m_bReady || row < 0 || row >= static_cast<int>(m_rows.size())) return;
    ShowRowMessage(row);
}

bool MsgListLogic::ShowRowMessage(int row)
{
    m_rowSel = ReadRow(row);
    const int box = m_doc.m_nCurBox;
    CMsgItemList* list = m_doc.GetBox(box);
    if (!list) return false;
    if (box == BOX_RECEIVED && !m_bReceiptIdle) return false;  // a notice is being sent
    CMsg msg;
    if (!m_doc.GetRowMsg(*list, m_rowSel, msg)) return false;
    m_doc.m_msgShown = msg;
    // A notice goes out only for a received message still shown as unopened, and only if its
    // sender is found among the peers. Otherwise the text is shown without one.
    if (box == BOX_RECEIVED && m_rowSel.m_strState == StateText(MSGSTATE_UNOPENED) &&
        m_doc.FindPeer(msg.m_strFromHost, msg.m_strFrom)) {
        // While this flag is down, another selection in the received box is turned away above, so
        // no second notice can start inside this one.
        m_bReceiptIdle = false;
        // The document marks it opened once the sender has the notice (code 1 of UM_LIST_COMMAND);
        // a notice that fails leaves it unopened.
        m_doc.SendOpenedNotice(msg);
        m_bReceiptIdle = true;
    }
    // ReadRow carried over the previous row's computer, so it is set anew from the message that
    // was found.
    m_rowSel.m_strPeerHost = PeerHostOf(msg);
    m_doc.NotifyTextView(msg.m_strBody, 0);
    return true;
}

void MsgListLogic::RemoveRowAt(int row)
{
    // The row goes before the report, so a widget that reads Rows() in the hook finds the
    // shortened list.
    m_rows.erase(m_rows.begin() + row);
    Changed(ListChange::Removed, row);
}

void MsgListLogic::DeleteRows(const std::vector<CMsgRow>& rows, int box)
{
    CMsgItemList* list = m_doc.GetBox(box);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The pause falls between rows, not before the first: three rows wait twice, 200 ms in
        // all.
        if (i > 0) Pause(kRowPauseMs);
        m_rowSel = rows[i];
        m_doc.RemoveRow(*list, rows[i]);
        // Saving after each removal keeps the file in step even if the loop does not reach its
        // end.
        m_doc.SaveBox(*list, m_doc.BoxFilePath(box));
        m_doc.NotifyTextView({}, 0);
        // Each removal shifts the indices below it, so the row is found again by its texts: once
        // row 2 is gone, the former row 5 is row 4.
        const auto it = std::find_if(m_rows.begin(), m_rows.end(),
                                     [&](const ListRow& r) { return SameRowTexts(rows[i], r); });
        if (it != m_rows.end()) RemoveRowAt(static_cast<int>(it - m_rows.begin()));
        ShowCount();
    }
}

void MsgListLogic::UndoRows(const std::vector<CMsgRow>& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) Pause(kRowPauseMs);
        m_rowSel = rows[i];
        CMsg msg;
        // A row without a matching sent message is skipped and the rest go on. Nothing is removed
        // from the list here; the request only goes out to the recipient's computer.
        if (!m_doc.GetRowMsg(m_doc.m_listSent, rows[i], msg)) continue;
        m_doc.m_msgShown = msg;
        if (m_doc.FindPeer(msg.m_strToHost, msg.m_strTo))
            m_doc.SendUndoRequest(msg);
        else
            m_doc.Prompt().tell(msg.m_strTo + murex::cp932(" さんのﾊﾟｿｺﾝが見つかりません"),
                                murex::PromptIcon::None);
    }
}

void MsgListLogic::OnDeleteMessage(const std::vector<int>& selected)
{
    std::vector<int> order = selected;
    std::sort(order.begin(), order.end());
    std::vector<CMsgRow> rows;
    // The texts are copied before anything is removed, since the indices in selected hold only for
    // the list as it is now.
    for (int i : order)
        if (i >= 0 && i < static_cast<int>(m_rows.size())) rows.push_back(ReadRow(i));
    if (rows.empty()) return;
    const int box = m_doc.m_nCurBox;
    m_bReady = false;
    Wait(true);
    if (box == BOX_SENT) {
        if (m_doc.Prompt().askOkCancel(murex::cp932("禁断のﾈｯﾄﾜｰｸｱﾝﾄﾞｩを使いますか？"),
                                       murex::PromptIcon::Information))
            UndoRows(rows);
    } else if (box == BOX_RECEIVED) {
        if (m_doc.Prompt().askOkCancel(murex::cp932("このﾊﾟｿｺﾝのﾒｯｾｰｼﾞを削除しますか？"
                                                    "（相手のﾊﾟｿｺﾝのﾒｯｾｰｼﾞは削除できません）"),
                                       murex::PromptIcon::Information))
            DeleteRows(rows, box);
    } else if (box == BOX_TRASH || box == BOX_DRAFTS) {
        // These two boxes delete at once, without a question.
        DeleteRows(rows, box);
    }
    m_bReady = true;
    Wait(false);
}

void MsgListLogic::OnDoubleClick(int row)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    m_rowSel = ReadRow(row);
    const int box = m_doc.m_nCurBox;
    CMsgItemList* list = m_doc.GetBox(box);
    CMsg msg;
    if (!list || !m_doc.GetRowMsg(*list, m_rowSel, msg)) return;
    m_doc.m_msgShown = msg;
    m_rowSel.m_strPeerHost = PeerHostOf(msg);
    // A draft goes on to composing; a message of another box is opened for reading.
    if (box == BOX_DRAFTS) {
        m_doc.NotifySaveShownText(m_rowSel, 1);
        m_doc.RequestComposeFromRow(m_rowSel, 2);
    } else {
        m_doc.RequestShowMsg(msg, 0);
    }
}

void MsgListLogic::OnReply(int row)
{
    // Both -1 and an index past the end fall back to the row last handled. m_rowSel itself changes
    // only after the message is found.
    CMsgRow target = row >= 0 ? ReadRow(row) : m_rowSel;
    CMsgItemList* list = m_doc.GetBox(m_doc.m_nCurBox);
    CMsg msg;
    if (!list || !m_doc.GetRowMsg(*list, target, msg)) return;
    target.m_strPeerHost = PeerHostOf(msg);
    m_rowSel = target;
    m_doc.NotifySaveShownText(target, 0);
}

void MsgListLogic::OnEncrypt()
{
    // This acts on the message last shown, not on the row under the cursor, and does nothing while
    // its body is empty. Code 10 asks the text view for encryption, 11 for decryption.
    if (!m_doc.m_msgShown.m_strBody.empty()) m_doc.NotifyTextView(murex::cp932("暗号"), 10);
}

void MsgListLogic::OnDecrypt()
{
    if (!m_doc.m_msgShown.m_strBody.empty()) m_doc.NotifyTextView(murex::cp932("復号"), 11);
}

ListMenuState MsgListLogic::ContextMenuState(bool rowUnderCursor) const
{
    ListMenuState state;
    state.undo = m_doc.OnUpdateNetworkUndo();
    state.remove = state.reply = state.encrypt = state.decrypt = rowUnderCursor;
    return state;
}

bool MsgListLogic::CanReply(bool anySelected) const
{
    return anySelected && m_doc.m_nCurBox == BOX_RECEIVED;
}

bool MsgListLogic::OnCommand(int command, int row, const std::vector<int>& selected)
{
    // True means that the command belongs to the list, even if its action found nothing to do.
    switch (command) {
    case ID_EDIT_UNDO:
        m_doc.OnNetworkUndo();
        return true;
    case ID_LIST_DELETE:
        OnDeleteMessage(selected);
        return true;
    case ID_MESSAGE_NEW:
        m_doc.OnSendNew();
        return true;
    case ID_LIST_REPLY:
        OnReply(row);
        return true;
    case ID_CRYPT_ENCRYPT:
        OnEncrypt();
        return true;
    case ID_CRYPT_DECRYPT:
        OnDecrypt();
        return true;
    default:
        return false;
    }
}

void MsgListLogic::BeginDrag(const std::vector<int>& selected, int startRow)
{
    // The rows of the previous drag are released first, so the document holds the rows of one drag
    // only.
    m_doc.FreeRowEntries(m_doc.m_listDragRows);
    std::vector<int> order = selected;
    std::sort(order.begin(), order.end());
    for (int i : order)
        if (i >= 0 && i < static_cast<int>(m_rows.size())) m_doc.AddRowEntry(m_doc.m_listDragRows, i, ReadRow(i));
    // The row where the drag began becomes m_rowSel, which DragTo then sends with every point.
    m_rowSel = ReadRow(startRow);
}

void MsgListLogic::DragTo(int x, int y, int code)
{
    m_rowSel.m_nX = x;
    m_rowSel.m_nY = y;
    m_doc.NotifyRowDrag(m_rowSel, code);
}
