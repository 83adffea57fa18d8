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

bool sameMessageKey(const MsgFields& item, const MsgFields& msg)
{
    return item.m_strFrom == msg.m_strFrom && item.m_strTo == msg.m_strTo &&
           item.m_strSubject == msg.m_strSubject &&
           murex::formatTimeText(item.m_time) == murex::formatTimeText(msg.m_time);
}

// First row key: the list name, subject and time text.
bool sameRowKey(const CMsgItem& item, const CMsgRow& row)
{
    return item.m_strListName == row.m_strName && item.m_strSubject == row.m_strSubject &&
           murex::formatTimeText(item.m_time) == row.m_strTime;
}

// Second row key: recipient, sender, subject and time text.
bool sameRecipientKey(const CMsgItem& item, const CMsgRow& row)
{
    return item.m_strTo == row.m_strTo && item.m_strFrom == row.m_strFrom &&
           item.m_strSubject == row.m_strSubject && murex::formatTimeText(item.m_time) == row.m_strTime;
}

template <typename Match> CMsgItemList::iterator findFirst(CMsgItemList& list, Match match)
{
    for (auto it = list.begin(); it != list.end(); ++it)
        if (match(*it)) return it;
    return list.end();
}

const char* const kBoxNames[] = {"受信箱", "送信箱", "ゴミ箱", "書きかけの箱"};

}  // namespace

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
    return box >= BOX_RECEIVED && box <= BOX_DRAFTS ? murex::cp932(kBoxNames[box]) : std::string();
}

int CMurexDoc::GetBoxIndex(std::string_view name) const
{
    for (int box = BOX_RECEIVED; box <= BOX_DRAFTS; ++box)
        if (name == BoxName(box)) return box;
    return BOX_NONE;
}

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

void CMurexDoc::AddToBox(CMsgItemList& list, const CMsg& msg)
{
    CMsgItem item;
    MsgToItem(msg, item);
    list.push_back(std::move(item));
}

int CMurexDoc::MarkOpened(CMsgItemList& list, const CMsg& msg)
{
    const auto it = findFirst(list, [&](const CMsgItem& i) { return sameMessageKey(i, msg); });
    if (it == list.end()) return 0;
    it->m_nState = MSGSTATE_OPENED;
    return 1;
}

int CMurexDoc::UpdateBody(CMsgItemList& list, const CMsg& key, const CMsg& source)
{
    const auto it = findFirst(list, [&](const CMsgItem& i) { return sameMessageKey(i, key); });
    if (it == list.end()) return 0;
    it->m_strBody = source.m_strBody;
    return 1;
}

int CMurexDoc::BoxHoldingMsg(const CMsg& msg)
{
    const auto holds = [&](int box) {
        CMsgItemList* list = GetBox(box);
        return list && findFirst(*list, [&](const CMsgItem& i) { return sameMessageKey(i, msg); }) != list->end();
    };
    if (holds(m_nCurBox)) return m_nCurBox;
    for (int box = BOX_RECEIVED; box <= BOX_DRAFTS; ++box)
        if (holds(box)) return box;
    return BOX_NONE;
}

int CMurexDoc::RemoveMsg(CMsgItemList& list, const CMsg& msg)
{
    const auto it = findFirst(list, [&](const CMsgItem& i) { return sameMessageKey(i, msg); });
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
    ClearBox(list);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        // Only a file that is not there is created; one that merely failed to read is left alone.
        m_unreadBoxFiles.erase(path);
        murex::replaceFileAtomically(path, {});
        return BOXREAD_END;
    }
    std::string bytes;
    std::string error;
    if (!murex::readWholeFile(path, bytes, kMaxBoxFileBytes, &error)) {
        // Saving the (empty) box now would replace every message the file holds.
        if (m_unreadBoxFiles.insert(path).second) {
            const std::string shownPath = murex::utf8ToCp932(path).value_or(path);
            m_prompt->tell(murex::cp932("メールボックスのファイルを読み込めません。"
                                        "ファイルを守るため、このボックスには保存しません。") +
                               "\n" + shownPath + "\n" + error,
                           murex::PromptIcon::Error);
        }
        return -1;
    }
    m_unreadBoxFiles.erase(path);
    return m_tool.ReadBoxRecords(list, bytes, kBoxBeginMarker, kBoxEndMarker);
}

void CMurexDoc::ClearBox(CMsgItemList& list)
{
    list.clear();
}

bool CMurexDoc::SaveBox(const CMsgItemList& list, const std::string& path)
{
    if (IsBoxFileUnread(path)) return false;
    std::string error;
    murex::AtomicFileWriter file;
    if (file.open(path) &&
        WriteBoxRecords(list, [&file](std::string_view piece) { return file.write(piece); }) &&
        file.commit(&error))
        return true;
    if (error.empty()) error = file.lastError();
    const std::string shownPath = murex::utf8ToCp932(path).value_or(path);
    m_prompt->tell(murex::cp932("メールボックスを保存できませんでした。") + "\n" + shownPath + "\n" + error,
                   murex::PromptIcon::Error);
    return false;
}

void CMurexDoc::AddRowEntry(std::vector<DragEntry>& list, std::int32_t item, const CMsgRow& row)
{
    list.push_back({item, row});
}

void CMurexDoc::FreeRowEntries(std::vector<DragEntry>& list)
{
    list.clear();
}
