// The document's mail boxes: finding, adding, marking, moving and removing messages, and the box files.
#include <cerrno>
#include <sys/stat.h>

#include "core/msg_codes.h"
#include "core/murex_doc.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "platform/prompt.h"

namespace {

// The largest box file read; far above any real box, it only keeps a damaged file from taking the memory.
constexpr std::size_t kMaxBoxFileBytes = std::size_t(1) << 30;

// First row key: the list name, subject and time text.
bool sameRowKey(const CMsgItem& item, const CMsgRow& row)
{
    // A row holds its time only as text, so the item's time is formatted before comparing; two
    // times that format alike count as the same.
    return item.m_strListName == row.m_strName && item.m_strSubject == row.m_strSubject &&
           murex::formatTimeText(item.m_time) == row.m_strTime;
}

// Second row key: recipient, sender, subject and time text.
bool sameRecipientKey(const CMsgItem& item, const CMsgRow& row)
{
    // Compares the addressing fields themselves where the first key relies on the list name, so it
    // tells apart messages whose list name, subject and time text agree.
    return item.m_strTo == row.m_strTo && item.m_strFrom == row.m_strFrom &&
           item.m_strSubject == row.m_strSubject && murex::formatTimeText(item.m_time) == row.m_strTime;
}

// Scans from the front, so among messages with equal keys the one that was added first wins.
// Callers must test for end() before using the result.
template <typename Match> CMsgItemList::iterator findFirst(CMsgItemList& list, Match match)
{
    for (auto it = list.begin(); it != list.end(); ++it)
        if (match(*it)) return it;
    return list.end();
}

// Indexed by the BOX_ constants, so the order here must stay that of 0 to 3.
const char* const kBoxNames[] = {"受信箱", "送信箱", "ゴミ箱", "書きかけの箱"};

}  // namespace

// Body and state are not part of the key, so a message is still found after its text was edited or
// it was marked opened.
bool SameMessageKey(const MsgFields& item, const MsgFields& msg)
{
    return item.m_strFrom == msg.m_strFrom && item.m_strTo == msg.m_strTo &&
           item.m_strSubject == msg.m_strSubject &&
           murex::formatTimeText(item.m_time) == murex::formatTimeText(msg.m_time);
}

// The pointer is to the document's own list, which BoxIndexOf recognises by address; outside 0-3
// it is null, and callers must test for that.
CMsgItemList* CMurexDoc::GetBox(int box)
{
    switch (box) {
    case BOX_RECEIVED:
        return &m_listReceived;
    case BOX_SENT:
        return &m_listSent;
    case BOX_TRASH:
        return &m_listTrash;
    case BOX_DRAFTS:
        return &m_listDrafts;
    default:
        return nullptr;
    }
}

std::string CMurexDoc::BoxName(int box)
{
    // The range check comes before the array access: BOX_NONE (99) would otherwise index far past
    // the four names.
    return box >= BOX_RECEIVED && box <= BOX_DRAFTS ? murex::cp932(kBoxNames[box]) : std::string();
}

int CMurexDoc::GetBoxIndex(std::string_view name) const
{
    for (int box = BOX_RECEIVED; box <= BOX_DRAFTS; ++box)
        if (name == BoxName(box)) return box;
    return BOX_NONE;
}

// Must pair each box with the same index as GetBox does, or one box would be written into the file
// of another.
std::string CMurexDoc::BoxFilePath(int box) const
{
    switch (box) {
    case BOX_RECEIVED:
        return m_strAcceptFile;
    case BOX_SENT:
        return m_strSendFile;
    case BOX_TRASH:
        return m_strTrashFile;
    case BOX_DRAFTS:
        return m_strDraftFile;
    default:
        return {};
    }
}

// Changes the list in memory only; AppendAndStore also writes the file.
void CMurexDoc::AddToBox(CMsgItemList& list, const CMsg& msg)
{
    CMsgItem item;
    MsgToItem(msg, item);
    list.push_back(std::move(item));
}

int CMurexDoc::MarkOpened(CMsgItemList& list, const CMsg& msg)
{
    const auto it = findFirst(list, [&](const CMsgItem& i) { return SameMessageKey(i, msg); });
    if (it == list.end()) return 0;
    it->m_nState = MSGSTATE_OPENED;
    return 1;
}

// Two messages are passed because the lookup and the new text can come from different ones: key
// finds the item, source supplies only the body.
int CMurexDoc::UpdateBody(CMsgItemList& list, const CMsg& key, const CMsg& source)
{
    const auto it = findFirst(list, [&](const CMsgItem& i) { return SameMessageKey(i, key); });
    if (it == list.end()) return 0;
    it->m_strBody = source.m_strBody;
    return 1;
}

int CMurexDoc::BoxHoldingMsg(const CMsg& msg)
{
    const auto holds = [&](int box) {
        CMsgItemList* list = GetBox(box);
        return list && findFirst(*list, [&](const CMsgItem& i) { return SameMessageKey(i, msg); }) != list->end();
    };
    // The shown box goes first because one key can be in several boxes, for example after MoveRow
    // has copied a message and before the source row is removed.
    if (holds(m_nCurBox)) return m_nCurBox;
    for (int box = BOX_RECEIVED; box <= BOX_DRAFTS; ++box)
        if (holds(box)) return box;
    return BOX_NONE;
}

int CMurexDoc::RemoveMsg(CMsgItemList& list, const CMsg& msg)
{
    const auto it = findFirst(list, [&](const CMsgItem& i) { return SameMessageKey(i, msg); });
    if (it == list.end()) return 0;
    list.erase(it);
    return 1;
}

int CMurexDoc::RemoveRow(CMsgItemList& list, const CMsgRow& row)
{
    const auto it = findFirst(list, [&](const CMsgItem& i) { return sameRowKey(i, row); });
    if (it == list.end()) return 0;
    list.erase(it);
    return 1;
}

int CMurexDoc::RemoveRowByRecipient(CMsgItemList& list, const CMsgRow& row)
{
    const auto it = findFirst(list, [&](const CMsgItem& i) { return sameRecipientKey(i, row); });
    if (it == list.end()) return 0;
    list.erase(it);
    return 1;
}

// When no row matches, out is left as the caller passed it.
int CMurexDoc::GetRowMsg(CMsgItemList& list, const CMsgRow& row, CMsg& out)
{
    const auto it = findFirst(list, [&](const CMsgItem& i) { return sameRowKey(i, row); });
    if (it == list.end()) return 0;
    ItemToMsg(*it, out);
    return 1;
}

int CMurexDoc::GetRowMsgByRecipient(CMsgItemList& list, const CMsgRow& row, CMsg& out)
{
    const auto it = findFirst(list, [&](const CMsgItem& i) { return sameRecipientKey(i, row); });
    if (it == list.end()) return 0;
    ItemToMsg(*it, out);
    return 1;
}

// Copies the message to the end of the target and leaves it in source; removing it there takes a
// separate call such as RemoveRow. The 1 means that the row was found in source. Neither box file
// is written.
int CMurexDoc::MoveRow(CMsgItemList& source, int targetBox, const CMsgRow& row)
{
    CMsg msg;
    if (!GetRowMsg(source, row, msg)) return 0;
    if (CMsgItemList* target = GetBox(targetBox)) AddToBox(*target, msg);
    return 1;
}

int CMurexDoc::MoveRowByRecipient(CMsgItemList& source, int targetBox, const CMsgRow& row)
{
    CMsg msg;
    if (!GetRowMsgByRecipient(source, row, msg)) return 0;
    if (CMsgItemList* target = GetBox(targetBox)) AddToBox(*target, msg);
    return 1;
}

void CMurexDoc::CopyMsg(const CMsg& source, CMsg& target)
{
    // The cast to the common base limits the assignment to the MsgFields part; whatever the target
    // holds beyond it stays.
    static_cast<MsgFields&>(target) = source;
}

void CMurexDoc::ItemToMsg(const CMsgItem& item, CMsg& msg)
{
    static_cast<MsgFields&>(msg) = item;
}

void CMurexDoc::MsgToItem(const CMsg& msg, CMsgItem& item)
{
    static_cast<MsgFields&>(item) = msg;
}

void CMurexDoc::UpdateShownBody(const CMsg& source)
{
    if (CMsgItemList* list = GetBox(m_nCurBox)) {
        UpdateBody(*list, m_msgShown, source);
        SaveBox(*list, BoxFilePath(m_nCurBox));
    }
    m_msgShown.m_strBody = source.m_strBody;
}

int CMurexDoc::LoadBox(CMsgItemList& list, const std::string& path)
{
    // Emptied first, so a second load replaces the messages instead of adding them again.
    ClearBox(list);
    const int box = BoxIndexOf(list);
    struct stat st {};
    int result = BOXREAD_END;
    // lstat does not follow links, so a link whose target is gone is not mistaken for a missing
    // file and replaced.
    if (lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        // Only a file that is not there is created; one that merely failed to read is left alone.
        murex::replaceFileAtomically(path, {});
    } else {
        std::string bytes;
        result = murex::readWholeFile(path, bytes, kMaxBoxFileBytes)
                     ? m_tool.ReadBoxRecords(list, bytes, kBoxBeginMarker, kBoxEndMarker)
                     : -1;
    }
    // Writing the box now would replace messages that are in the file but not in the list; the user
    // is told once, when the box becomes unreadable.
    if (box != BOX_NONE) {
        // Tests the flag before it is updated below, so only the change from readable to
        // unreadable is told. If ChangeableBox retries and fails again, the user hears nothing;
        // after a successful load clears the flag, a new failure is told again.
        if (result == -1 && !m_boxUnreadable[box]) {
            const std::string shownPath = murex::utf8ToCp932(path).value_or(path);
            m_prompt->tell(murex::cp932("メールボックスのファイルを読み込めません。"
                                        "ファイルを守るため、このボックスには保存しません。") +
                               "\n" + shownPath,
                           murex::PromptIcon::Error);
        }
        m_boxUnreadable[box] = result == -1;
    }
    return result;
}

bool CMurexDoc::IsBoxFileUnread(const std::string& path) const
{
    for (int box = BOX_RECEIVED; box <= BOX_DRAFTS; ++box)
        if (m_boxUnreadable[box] && BoxFilePath(box) == path) return true;
    return false;
}

void CMurexDoc::LoadBoxes()
{
    // Saves killed before their rename leave temporaries beside the files they were to replace.
    for (const std::string* path : {&m_strAcceptFile, &m_strSendFile, &m_strTrashFile, &m_strDraftFile,
                                    &m_strRefuseFile, &m_strButtonFile, &m_strUserFile})
        murex::removeLeftoverTemporaries(*path);
    // Runs after the clean-up and needs the file paths to be set.
    for (int box = BOX_RECEIVED; box <= BOX_DRAFTS; ++box)
        LoadBox(*GetBox(box), BoxFilePath(box));
}

bool CMurexDoc::ChangeableBox(int box)
{
    CMsgItemList* list = GetBox(box);
    if (!list) return false;
    // The file may have become readable since the last load; a successful reload clears the flag
    // and brings its messages into the list before anything is changed.
    if (m_boxUnreadable[box]) LoadBox(*list, BoxFilePath(box));
    if (!m_boxUnreadable[box]) return true;
    return false;  // the failed load told the user why the box stays as it is
}

// Compares addresses, not contents, so a copy of a box, or any list that is not one of the four,
// gives BOX_NONE.
int CMurexDoc::BoxIndexOf(const CMsgItemList& list) const
{
    const CMsgItemList* boxes[] = {&m_listReceived, &m_listSent, &m_listTrash, &m_listDrafts};
    for (int box = BOX_RECEIVED; box <= BOX_DRAFTS; ++box)
        if (boxes[box] == &list) return box;
    return BOX_NONE;
}

void CMurexDoc::ClearBox(CMsgItemList& list)
{
    list.clear();
}

bool CMurexDoc::SaveBox(const CMsgItemList& list, const std::string& path)
{
    // A box whose file could not be read is left as it is; its load told the user.
    const int box = BoxIndexOf(list);
    // Both checks are needed: the path catches a different list aimed at an unread box's file, the
    // index catches an unread box's list aimed at another path.
    if (IsBoxFileUnread(path) || (box != BOX_NONE && m_boxUnreadable[box])) return false;
    std::string error;
    murex::AtomicFileWriter file;
    // The chain stops at the first failure, so commit, which puts the new file in place, is
    // reached only after every piece was written.
    if (file.open(path) &&
        WriteBoxRecords(list, [&file](std::string_view piece) { return file.write(piece); }) &&
        file.commit(&error))
        return true;
    // A failed open or write never reaches commit, which leaves error empty; the reason then comes
    // from the writer.
    if (error.empty()) error = file.lastError();
    // One report at a time: a burst of arrivals while the disk refuses must not pile up boxes.
    if (m_bTellingSaveFailure) return false;
    m_bTellingSaveFailure = true;
    // The path is UTF-8 but the prompt takes CP932; a path that cannot be converted is shown
    // unconverted.
    const std::string shownPath = murex::utf8ToCp932(path).value_or(path);
    m_prompt->tell(murex::cp932("メールボックスを保存できませんでした。") + "\n" + shownPath + "\n" + error,
                   murex::PromptIcon::Error);
    m_bTellingSaveFailure = false;
    return false;
}

bool CMurexDoc::StoreBox(int box)
{
    const CMsgItemList* list = GetBox(box);
    return list && SaveBox(*list, BoxFilePath(box));
}

bool CMurexDoc::AppendAndStore(int box, const CMsg& msg)
{
    // Must precede the append: the check may reload the box, which clears the list and would drop
    // a message added before it.
    if (!ChangeableBox(box)) return false;
    CMsgItemList* list = GetBox(box);
    AddToBox(*list, msg);
    if (StoreBox(box)) return true;
    list->pop_back();
    return false;
}

int CMurexDoc::RemoveAndStore(int box, const CMsg& msg)
{
    if (!ChangeableBox(box)) return -1;
    CMsgItemList* list = GetBox(box);
    const auto it = findFirst(*list, [&](const CMsgItem& i) { return SameMessageKey(i, msg); });
    if (it == list->end()) return 0;
    // Remembers the position before the item is unlinked. With A, B, C and B removed, next is C,
    // and a failed save splices B back before C. For the last item next is end(), which puts it
    // back last.
    const auto next = std::next(it);
    CMsgItemList taken;
    // Splicing moves the node itself, so the item can return without having been copied.
    taken.splice(taken.begin(), *list, it);
    if (StoreBox(box)) return 1;
    list->splice(next, taken);
    return -1;
}

int CMurexDoc::MarkOpenedAndStore(int box, const CMsg& msg)
{
    // An unreadable box gives -1, not 0: whether the message exists is unknown until the file has
    // been read.
    if (!ChangeableBox(box)) return -1;
    CMsgItemList* list = GetBox(box);
    const auto it = findFirst(*list, [&](const CMsgItem& i) { return SameMessageKey(i, msg); });
    if (it == list->end()) return 0;
    // Kept because the item may already have been in any state, including opened; a failed save
    // restores exactly that one.
    const std::int32_t before = it->m_nState;
    it->m_nState = MSGSTATE_OPENED;
    if (StoreBox(box)) return 1;
    it->m_nState = before;
    return -1;
}

// The entry holds its own copy of the row, so it can still serve as a key for the row functions
// after the list on screen has changed.
void CMurexDoc::AddRowEntry(std::vector<DragEntry>& list, std::int32_t item, const CMsgRow& row)
{
    list.push_back({item, row});
}

void CMurexDoc::FreeRowEntries(std::vector<DragEntry>& list)
{
    list.clear();
}
