/*
 * Shows the boxes as a tree under one root and is the receiving side of a row drag. A selection
 * goes to BoxTreeLogic as the item's name in CP932; drag notifications move the shared drag image,
 * mark the box under the cursor and end in a drop or a cancel. The logic knows items by name only,
 * so an item's text must convert back to the name it was built from.
 */
#include "ui/views/tree_view.h"

#include <QHeaderView>

#include "core/murex_doc.h"
#include "platform/cp932.h"
#include "ui/common/resource_icon.h"
#include "ui/views/row_drag.h"

CMurexTreeView::CMurexTreeView(CMurexDoc& doc, RowDrag& drag, QWidget* parent)
    : QTreeWidget(parent), m_doc(doc), m_drag(drag), m_logic(doc)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    setIndentation(14);
    // A narrow pane scrolls sideways instead of cutting the box names short.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The only column is also the last one; stretched, it would take the pane's width instead of
    // its contents'.
    header()->setStretchLastSection(false);
    m_doc.AddView(this);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The item is null when the tree has no current one, and while the tree is rebuilt a
        // change of current item is not the user's choice.
        if (!item || m_building) return;
        m_logic.OnSelect(murex::qstringToCp932(item->text(0)).value_or(std::string()));
    });
}

CMurexTreeView::~CMurexTreeView()
{
    m_doc.RemoveView(this);
}

void CMurexTreeView::BuildBoxTree()
{
    // The root's picture and the boxes' picture, each with the one shown while selected.
    const QIcon rootIcon = ResourceIcon("bitmap181.png", QStyle::SP_DriveHDIcon, "bitmap182.png");
    const QIcon boxIcon = ResourceIcon("bitmap184.png", QStyle::SP_DirClosedIcon, "bitmap183.png");
    m_building = true;
    clear();
    // clear has deleted the items, so the old highlight pointer is dropped without being touched.
    m_hDropTarget = nullptr;
    // The first text is the root and the rest are its boxes, so the list must not be empty.
    const auto texts = BoxTreeLogic::ItemTexts();
    auto* root = new QTreeWidgetItem(this, {murex::cp932ToDisplay(texts[0])});
    root->setIcon(0, rootIcon);
    for (std::size_t i = 1; i < texts.size(); ++i) {
        auto* box = new QTreeWidgetItem(root, {murex::cp932ToDisplay(texts[i])});
        box->setIcon(0, boxIcon);
    }
    expandAll();
    m_building = false;
}

void CMurexTreeView::OnInitialUpdate()
{
    BuildBoxTree();
    // Runs after m_building is false again, so this selection reaches the logic just as a click
    // would.
    setCurrentItem(topLevelItem(0)->child(0));  // "受信箱"
}

QTreeWidgetItem* CMurexTreeView::ItemOf(const std::string& name) const
{
    const QString text = murex::cp932ToDisplay(name);
    // The search has to be recursive because the boxes lie below the root; with equal names the
    // first match is taken.
    const auto found = findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

void CMurexTreeView::SetDropHighlight(QTreeWidgetItem* item)
{
    if (m_hDropTarget == item) return;
    if (m_hDropTarget) {
        // An empty value removes the item's own colour, so it is drawn in the style's colours
        // again.
        m_hDropTarget->setData(0, Qt::BackgroundRole, {});
        m_hDropTarget->setData(0, Qt::ForegroundRole, {});
    }
    m_hDropTarget = item;
    if (item) {
        item->setBackground(0, palette().highlight());
        item->setForeground(0, palette().highlightedText());
    }
}

QTreeWidgetItem* CMurexTreeView::ItemAtScreen(const CMsgRow& row) const
{
    const QPoint local = viewport()->mapFromGlobal(QPoint(row.m_nX, row.m_nY));
    // Checked first, so that a cursor beside the pane does not count as over a row at the same
    // height.
    if (!viewport()->rect().contains(local)) return nullptr;
    return itemAt(local);
}

void CMurexTreeView::OnRowDrag(const CMsgRow& row, int code)
{
    // Notices that arrive after the drag has ended are ignored, so a late move cannot bring the
    // highlight back.
    if (!m_drag.IsActive()) return;
    QTreeWidgetItem* item = code == 2 ? nullptr : ItemAtScreen(row);
    switch (code) {
    case 0:
        m_drag.MoveTo(QPoint(row.m_nX, row.m_nY));
        // Over the root or the shown box a highlight given before stays.
        if (!item)
            SetDropHighlight(nullptr);
        else if (m_logic.IsDropTarget(murex::qstringToCp932(item->text(0)).value_or(std::string())))
            SetDropHighlight(item);
        break;
    case 1: {
        // The drag and its highlight end before the logic is called, so nothing the drop sets off
        // finds a drag still active.
        m_drag.End();
        SetDropHighlight(nullptr);
        std::optional<std::string> name;
        // name stays unset when the release was over no item, which the logic can tell from a name
        // that is empty because it did not convert.
        if (item) name = murex::qstringToCp932(item->text(0)).value_or(std::string());
        m_logic.OnDrop(name);
        break;
    }
    case 2:
        m_drag.End();
        SetDropHighlight(nullptr);
        m_logic.OnCancel();
        break;
    default:
        break;
    }
}
