/*
 * Turns selections and drops on the box tree into changes of the document, which holds the shown
 * box and the dragged rows. A selection sets the shown box; a later drop takes that box as its
 * source. A drop passes three checks before anything moves: a different, existing target, a
 * permitted pair of boxes and a readable target file. Whether it ends by drop or cancel, the drag
 * rows are released.
 */
#include "core/box_tree_logic.h"

#include "core/murex_doc.h"
#include "platform/cp932.h"
#include "platform/prompt.h"

std::optional<std::string> MoveRefusalText(int from, int to)
{
    const bool mail = from == BOX_RECEIVED || from == BOX_SENT;
    if (mail && to == BOX_DRAFTS) return murex::cp932("送信箱や受信箱から書きかけ箱には移動できません。");
    if ((from == BOX_RECEIVED && to == BOX_SENT) || (from == BOX_SENT && to == BOX_RECEIVED))
        return murex::cp932("送信箱と受信箱で移動はできません。");
    if (from == BOX_DRAFTS && (to == BOX_RECEIVED || to == BOX_SENT))
        return murex::cp932("書きかけ箱から送信箱や受信箱には移動はできません。");
    // Pairs not named above pass, such as a move within one box; OnDrop has already turned that
    // one away through IsDropTarget.
    return std::nullopt;
}

std::vector<std::string> BoxTreeLogic::ItemTexts()
{
    std::vector<std::string> texts{murex::cp932("全体")};
    // Relies on the box constants being consecutive from BOX_RECEIVED to BOX_DRAFTS.
    for (int box = BOX_RECEIVED; box <= BOX_DRAFTS; ++box)
        texts.push_back(CMurexDoc::BoxName(box));
    return texts;
}

void BoxTreeLogic::OnSelect(const std::string& name)
{
    const int box = m_doc.GetBoxIndex(name);
    m_doc.m_nCurBox = box;
    m_doc.UpdateViews(box);
    m_doc.NotifyTextView({}, 0);
}

bool BoxTreeLogic::IsDropTarget(const std::string& name) const
{
    const int box = m_doc.GetBoxIndex(name);
    return box != BOX_NONE && box != m_doc.m_nCurBox;
}

bool BoxTreeLogic::OnDrop(const std::optional<std::string>& name)
{
    bool moved = false;
    const int from = m_doc.m_nCurBox;
    CMsgItemList* source = m_doc.GetBox(from);
    if (name && source && IsDropTarget(*name)) {
        const int to = m_doc.GetBoxIndex(*name);
        if (const auto refusal = MoveRefusalText(from, to)) {
            m_doc.Prompt().tell(*refusal, murex::PromptIcon::None);
        } else if (m_doc.IsBoxFileUnread(m_doc.BoxFilePath(to))) {
            // The target could not be saved: the rows would leave their box and arrive nowhere.
            m_doc.Prompt().tell(murex::cp932("移動先のメールボックスのファイルを読み込めないため、移動できません。"),
                                murex::PromptIcon::Warning);
        } else {
            // The rows are copies taken when the drag began; each finds its message by its texts.
            const std::vector<DragEntry> rows = m_doc.m_listDragRows;
            // A row leaves the source only after MoveRow reports success, so a message that could
            // not be moved stays where it was.
            for (const DragEntry& entry : rows)
                if (m_doc.MoveRow(*source, to, entry.row)) m_doc.RemoveRow(*source, entry.row);
            m_doc.UpdateViews(to + 10);
            m_doc.UpdateViews(from + 10);
            m_doc.NotifyTextView({}, 0);
            moved = true;
        }
    }
    // Reached by moved, refused and ignored drops alike, and only after the loop is done with the
    // rows.
    m_doc.FreeRowEntries(m_doc.m_listDragRows);
    return moved;
}

void BoxTreeLogic::OnCancel()
{
    m_doc.FreeRowEntries(m_doc.m_listDragRows);
}
