// The message list: the right pane of the main window's middle row. It draws the rows of
// MsgListLogic (bold while unopened), reports selection, clicks, keys and the context menu to it,
// and starts the row drag onto the box tree.
#pragma once

#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

#include "core/doc_view.h"
#include "core/msg_list_logic.h"
#include "ui/frame/command_router.h"

class CMurexDoc;
class QMenu;
class RowDrag;

class CMurexListView : public QTreeWidget, public DocView, public CommandTarget {
    Q_OBJECT
public:
    // status puts a text into a pane of the frame's status bar (null: nowhere). Registers itself with
    // the document; drag must outlive it.
    CMurexListView(CMurexDoc& doc, RowDrag& drag, std::function<void(int, const std::string&)> status,
                   QWidget* parent = nullptr);
    ~CMurexListView() override;

    // Loads the boxes and shows the shown box; call once the views are registered with the document.
    void OnInitialUpdate();
    MsgListLogic& Logic() { return m_logic; }
    // The search dialog's owner slot: shown on the document's find command.
    void SetSearchDialog(std::function<void()> show) { m_showSearch = std::move(show); }
    // Popup menu 147 with its items enabled as for a click on a row or beside the rows.
    std::unique_ptr<QMenu> MakeContextMenu(bool rowUnderCursor, int row);
    std::vector<int> SelectedRows() const;
    // The drag point of a list position: the screen point the box tree maps into its own area.
    QPoint DragPoint(QPoint viewportPos) const;

    // The list's commands while it is the active view: delete, reply, encrypt, decrypt.
    bool OnCommand(int command) override;
    std::optional<CommandState> OnUpdateCommand(int command) const override;

    void OnBoxUpdate(int hint) override { m_logic.OnBoxUpdate(hint); }
    void OnListCommand(const CMsg& msg, int code) override { m_logic.OnListCommand(msg, code); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions actions) override;

private:
    void OnChanged(ListChange change, int row);
    void FillItem(QTreeWidgetItem* item, const ListRow& row) const;
    void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    QPixmap DragImage(int startRow, QPoint start, QPoint& hotspot) const;
    int RowAt(QPoint viewportPos) const;

    CMurexDoc& m_doc;
    RowDrag& m_drag;
    std::function<void()> m_showSearch;
    MsgListLogic m_logic;
    QPoint m_pressPos;
    bool m_dragging = false;
};
