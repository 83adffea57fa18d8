// The box tree: the left pane of the main window's middle row, "全体" with the four boxes below it.
// Choosing a box shows it in the list; rows dragged from the list are dropped here onto a box.
#pragma once

#include <QTreeWidget>

#include "core/box_tree_logic.h"
#include "core/doc_view.h"

class CMurexDoc;
class RowDrag;

class CMurexTreeView : public QTreeWidget, public DocView {
    Q_OBJECT
public:
    // Registers itself with the document; drag must outlive it.
    CMurexTreeView(CMurexDoc& doc, RowDrag& drag, QWidget* parent = nullptr);
    ~CMurexTreeView() override;

    // Builds the items and selects "受信箱"; call once the views are registered with the document.
    void OnInitialUpdate();
    // The item of a box name (CP932), or null.
    QTreeWidgetItem* ItemOf(const std::string& name) const;
    // The item carrying the drop highlight, or null.
    QTreeWidgetItem* DropTarget() const { return m_hDropTarget; }

    // The drag point is a screen point; the tree hit-tests it in its own area.
    void OnRowDrag(const CMsgRow& row, int code) override;

private:
    void BuildBoxTree();
    void SetDropHighlight(QTreeWidgetItem* item);
    QTreeWidgetItem* ItemAtScreen(const CMsgRow& row) const;

    CMurexDoc& m_doc;
    RowDrag& m_drag;
    BoxTreeLogic m_logic;
    QTreeWidgetItem* m_hDropTarget = nullptr;
    bool m_building = false;
};
