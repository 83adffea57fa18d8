// The message list's logic: the rows of the shown mail box, newest first, with their sort, the box
// updates the document reports, showing a row (and the opened notice), deleting and network undo,
// the row drag's start and the commands on a row. The list widget draws Rows() and reports the
// user's actions; tests drive it without a widget. Rows are copies of their messages' texts, never
// pointers into a box: a row finds its message by its key texts.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/doc_commands.h"
#include "core/msg_row.h"
#include "platform/ole_date.h"

class CMurexDoc;
class CMsgItem;
class CMsg;

// Default of Settings "2_col1", the list width the first column's title width comes from.
inline constexpr int kDefaultListWidth = 500;

struct ListRow {
    std::string name, subject, time, state;  // the four column texts
    murex::OleDate date;                     // for the sort by time
    std::int32_t box = 0;                    // the image: the box it belongs to
    bool Unopened() const;                   // drawn bold
};

// What the list tells its widget.
enum class ListChange { Reset, Inserted, Changed, Removed };

struct MsgListHooks {
    std::function<void(ListChange, int row)> changed;
    std::function<void(int pane, const std::string& text)> status;  // the frame's status bar
    std::function<void(const std::string& title, int width)> firstColumnTitle;
    std::function<void(bool on)> waitCursor;
    std::function<void()> showSearch;     // the search dialog's owner slot
    std::function<void(int ms)> pause;    // null: a blocking sleep
};

// The context menu's items that can be chosen.
struct ListMenuState {
    bool undo = false, remove = false, newMessage = true, reply = false, encrypt = false, decrypt = false;
    bool operator==(const ListMenuState&) const = default;
};

class MsgListLogic {
public:
    MsgListLogic(CMurexDoc& doc, MsgListHooks hooks);

    // Column widths for a client width: 20 %, 40 %, 30 % (cut toward zero) and the rest.
    static std::array<int, 4> ColumnWidths(int width);
    // Column 0's title for a box: "差出人", "受取人" or "名前" (CP932).
    static std::string FirstColumnTitle(int box);
    // "未", "済", "忙", "失敗" for the open states 0 to 3 (CP932); empty for others.
    static std::string StateText(std::int32_t state);

    // Loads the four box files and shows the received box.
    void OnInitialUpdate();
    void OnBoxUpdate(int hint);
    void OnListCommand(const CMsg& msg, int code);

    void FillFromBox(int box);
    void AppendRecord(int box);
    void ColumnClick(int column);

    // The row that became selected (not a focus change or a deselection).
    void OnRowSelected(int row);
    // Delete or network undo of the selected rows (indices into Rows()).
    void OnDeleteMessage(const std::vector<int>& selected);
    void OnDoubleClick(int row);
    // Reply to the row (-1: the row last shown). A row whose message is not found does nothing.
    void OnReply(int row = -1);
    void OnEncrypt();
    void OnDecrypt();
    ListMenuState ContextMenuState(bool rowUnderCursor) const;
    bool CanReply(bool anySelected) const;
    // Carries out a command of the context menu or the keys; false for another command.
    bool OnCommand(int command, int row, const std::vector<int>& selected);

    // The start of a row drag: the selected rows become the document's drag rows.
    void BeginDrag(const std::vector<int>& selected, int startRow);
    // A drag point (in the coordinates the tree hit-tests) for the tree: move 0, drop 1, cancel 2.
    void DragTo(int x, int y, int code);

    const std::vector<ListRow>& Rows() const { return m_rows; }
    bool IsReady() const { return m_bReady; }
    CMsgRow ReadRow(int row) const;
    // The first row showing msg as a received (byRecipient false) or sent message; -1 when none.
    int FindRow(const CMsg& msg, bool byRecipient) const;

    CMsgRow m_rowSel;
    std::array<bool, 4> m_bNextAscending{true, true, false, true};
    bool m_bReceiptIdle = true;

private:
    ListRow MakeRow(CMsgItem& item, int box) const;
    void SetTitle(int box);
    void ShowCount();
    void Pause(int ms) const;
    void Changed(ListChange change, int row) const;
    void Wait(bool on) const;
    void MarkRowOpened(const CMsg& msg, bool byRecipient);
    bool ShowRowMessage(int row);
    void RemoveRowAt(int row);
    void DeleteRows(const std::vector<CMsgRow>& rows, int box);
    void UndoRows(const std::vector<CMsgRow>& rows);

    CMurexDoc& m_doc;
    MsgListHooks m_hooks;
    std::vector<ListRow> m_rows;
    bool m_bReady = false;
    bool m_bStarted = false;  // after the initial update: box updates are acted on
};

// The peer's computer of a message: the sender's for a received one, the recipient's otherwise.
std::string PeerHostOf(const CMsg& msg);
