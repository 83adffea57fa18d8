/*
 * Shows the message rows kept by m_logic in a tree widget and passes user input back to it.
 * Changes come back through the hooks given to m_logic, and OnChanged applies them to the items,
 * so item n must stand for row n of m_logic.Rows() at all times. Commands, selection, header
 * clicks and double clicks go to m_logic as row numbers. A row drag is run here instead of by Qt:
 * startDrag begins it, the mouse handlers report each step to m_logic and move the picture in the
 * shared RowDrag, and m_dragging marks that this view owns it.
 */
#include "ui/views/list_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "core/murex_doc.h"
#include "platform/cp932.h"
#include "ui/views/box_icon.h"
#include "ui/views/row_drag.h"

namespace {

QString Shown(const std::string& cp932)
{
    return murex::cp932ToDisplay(cp932);
}

// The picture of a drag of several rows: a small stack of sheets.
QPixmap SeveralRowsImage()
{
    QPixmap image(32, 32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (int i = 2; i >= 0; --i) {
        // The offsets run 10, 6, 2, so the sheet nearest the top left is painted last and lies
        // over the others.
        const QRect sheet(2 + i * 4, 2 + i * 4, 20, 22);
        painter.fillRect(sheet, Qt::white);
        painter.setPen(Qt::darkGray);
        painter.drawRect(sheet);
    }
    painter.setPen(Qt::gray);
    for (int y = 14; y < 28; y += 4)
        painter.drawLine(13, y, 26, y);
    return image;
}

}  // namespace

CMurexListView::CMurexListView(CMurexDoc& doc, RowDrag& drag,
                               std::function<void(int, const std::string&)> status, QWidget* parent)
    : QTreeWidget(parent), m_doc(doc), m_drag(drag),
      m_logic(doc, MsgListHooks{
                       .changed = [this](ListChange change, int row) { OnChanged(change, row); },
                       .status = std::move(status),
                       .firstColumnTitle =
                           [this](const std::string& title, int width) {
                               headerItem()->setText(0, Shown(title));
                               setColumnWidth(0, width);
                           },
                       .waitCursor =
                           [](bool on) {
                               // Qt stacks override cursors, so each call with true needs one with
                               // false, or the wait cursor stays.
                               if (on)
                                   QApplication::setOverrideCursor(Qt::WaitCursor);
                               else
                                   QApplication::restoreOverrideCursor();
                           },
                       .showSearch =
                           [this] {
                               // m_showSearch may be unset; the request is then dropped instead of
                               // calling an empty function.
                               if (m_showSearch) m_showSearch();
                           },
                       .pause = {},
                   })
{
    setColumnCount(4);
    setHeaderLabels({Shown(MsgListLogic::FirstColumnTitle(BOX_RECEIVED)), QString::fromUtf8("件名"),
                     QString::fromUtf8("時刻"), QString::fromUtf8("開封")});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // The tree must not sort by itself: its items would leave the order of m_logic.Rows() and row
    // numbers would point at the wrong messages. Header clicks go to m_logic.ColumnClick instead.
    setSortingEnabled(false);
    setIconSize(QSize(16, 16));
    // Pressing on a selected row keeps the selection for a drag of all of them; the drag is ours.
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    header()->setStretchLastSection(false);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { m_logic.ColumnClick(column); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                OnSelectionChanged(selected, deselected);
            });
    // Starting widths, used until the first resizeEvent sets them from the real viewport.
    const auto widths = MsgListLogic::ColumnWidths(kDefaultListWidth);
    for (int c = 0; c < 4; ++c)
        setColumnWidth(c, widths[c]);
    m_doc.AddView(this);
}

CMurexListView::~CMurexListView()
{
    m_doc.RemoveView(this);
    // m_drag is shared and outlives this view, so a drag begun here is ended here. m_dragging
    // keeps the view from ending one that it did not start.
    if (m_dragging) m_drag.End();
}

bool CMurexListView::OnCommand(int command)
{
    // Tests whether the view knows the command, not whether it is enabled: ID_LIST_DELETE with
    // nothing selected still reaches m_logic, with an empty row list, and counts as handled. The
    // -1 says that no row was under the cursor.
    if (!OnUpdateCommand(command)) return false;
    m_logic.OnCommand(command, -1, SelectedRows());
    return true;
}

// An empty result means that the command does not belong to this view, which is different from a
// known command that is disabled.
std::optional<CommandState> CMurexListView::OnUpdateCommand(int command) const
{
    const bool any = selectionModel()->hasSelection();
    switch (command) {
    case ID_LIST_DELETE:
        return CommandState{.enabled = any};
    case ID_LIST_REPLY:
        return CommandState{.enabled = m_logic.CanReply(any)};
    case ID_CRYPT_ENCRYPT:
    case ID_CRYPT_DECRYPT:
        return CommandState{};
    default:
        return std::nullopt;
    }
}

void CMurexListView::OnInitialUpdate()
{
    m_logic.OnInitialUpdate();
}

void CMurexListView::FillItem(QTreeWidgetItem* item, const ListRow& row) const
{
    item->setText(0, Shown(row.name));
    item->setText(1, Shown(row.subject));
    item->setText(2, Shown(row.time));
    item->setText(3, Shown(row.state));
    item->setIcon(0, BoxIcon(row.box));
    // Starts from the view's plain font every time, so refilling a row whose message has been
    // opened takes the bold away again.
    QFont f = font();
    f.setBold(row.Unopened());
    for (int c = 0; c < 4; ++c)
        item->setFont(c, f);
}

// m_logic must have updated Rows() before it reports Reset, Inserted or Changed, as the new
// content is read from there. For Removed, only the row number is used, and it must be the
// position the item still has in the tree.
void CMurexListView::OnChanged(ListChange change, int row)
{
    const auto& rows = m_logic.Rows();
    switch (change) {
    case ListChange::Reset:
        clear();
        for (const ListRow& r : rows)
            FillItem(new QTreeWidgetItem(this), r);
        break;
    case ListChange::Inserted: {
        auto* item = new QTreeWidgetItem();
        // Filled before it is inserted, so the tree never shows a blank row.
        FillItem(item, rows[row]);
        insertTopLevelItem(row, item);
        break;
    }
    case ListChange::Changed:
        if (QTreeWidgetItem* item = topLevelItem(row)) FillItem(item, rows[row]);
        break;
    case ListChange::Removed:
        delete takeTopLevelItem(row);
        break;
    }
}

std::vector<int> CMurexListView::SelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Qt returns selected rows in selection order, not from top to bottom, so they are sorted here
    // for callers.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CMurexListView::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // Only a row that became selected is shown; focus moves and deselections are not. A click on one
    // of several selected rows leaves it alone selected: that row is shown.
    const QModelIndexList rows = selected.indexes();
    if (rows.isEmpty()) {
        const std::vector<int> remaining = SelectedRows();
        // The current row tells two cases apart. Clicking row 2 while 1, 2 and 3 are selected
        // leaves 2 selected and current, so it is shown. Ctrl-clicking row 2 while 1 and 2 are
        // selected leaves 1, but 2 is current, so nothing is shown.
        if (!deselected.isEmpty() && remaining.size() == 1 && remaining[0] == currentIndex().row())
            m_logic.OnRowSelected(remaining[0]);
        return;
    }
    const QModelIndex current = currentIndex();
    // When several rows are added at once, the current one wins. Extending from row 2 to row 5
    // with Shift adds 3, 4 and 5, and row 5 is shown; the front row is the fallback if the current
    // one is not among them.
    int row = rows.front().row();
    for (const QModelIndex& index : rows)
        if (index.row() == current.row()) row = current.row();
    m_logic.OnRowSelected(row);
}

int CMurexListView::RowAt(QPoint viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    return index.isValid() ? index.row() : -1;
}

void CMurexListView::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    const auto widths = MsgListLogic::ColumnWidths(viewport()->width());
    for (int c = 0; c < 4; ++c)
        setColumnWidth(c, widths[c]);
}

// Gives global coordinates, which both m_logic.DragTo and RowDrag are fed during a drag.
QPoint CMurexListView::DragPoint(QPoint viewportPos) const
{
    return viewport()->mapToGlobal(viewportPos);
}

QPixmap CMurexListView::DragImage(int startRow, QPoint start, QPoint& hotspot) const
{
    if (SelectedRows().size() > 1) {
        // The picture's corner trails the cursor by 20 pixels up and to the left.
        hotspot = QPoint(18, 18);
        return SeveralRowsImage();
    }
    QRect rect = visualRect(model()->index(startRow, 0));
    // Widened from the first column to the whole viewport, so the picture shows the complete row.
    rect.setLeft(0);
    rect.setRight(viewport()->width() - 1);
    // A press at (50, 45) on a row whose top is at 40 gives the hotspot (48, 3).
    hotspot = start - rect.topLeft() - QPoint(2, 2);
    return viewport()->grab(rect);
}

// Replaces Qt's own drag, so no QDrag is created. The row comes from the press position, because
// Qt calls this after the mouse has already moved some way; a press below the last row starts
// nothing.
void CMurexListView::startDrag(Qt::DropActions)
{
    const int row = RowAt(m_pressPos);
    if (row < 0 || m_dragging || m_drag.IsActive()) return;
    m_logic.BeginDrag(SelectedRows(), row);
    QPoint hotspot;
    const QPixmap image = DragImage(row, m_pressPos, hotspot);
    m_drag.Begin(image, hotspot, DragPoint(m_pressPos));
    m_dragging = true;
    grabMouse();
}

void CMurexListView::mousePressEvent(QMouseEvent* event)
{
    if (m_dragging) {
        // The right button cancels the drag. The last argument of DragTo is the step: 0 for a
        // move, 1 for the drop, 2 for a cancel, which needs no position. Other buttons are
        // swallowed while the drag goes on.
        if (event->button() == Qt::RightButton) {
            m_dragging = false;
            releaseMouse();
            m_logic.DragTo(0, 0, 2);
            if (m_drag.IsActive()) m_drag.End();
        }
        event->accept();
        return;
    }
    // Kept for startDrag, which takes the row and the hotspot from it.
    if (event->button() == Qt::LeftButton) m_pressPos = event->position().toPoint();
    QTreeWidget::mousePressEvent(event);
}

void CMurexListView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QTreeWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint point = DragPoint(event->position().toPoint());
    m_logic.DragTo(point.x(), point.y(), 0);
    m_drag.MoveTo(point);
    event->accept();
}

void CMurexListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QTreeWidget::mouseReleaseEvent(event);
        return;
    }
    // Releasing another button does not drop the rows; the drag continues until the left one is
    // released.
    if (event->button() != Qt::LeftButton) return;
    m_dragging = false;
    releaseMouse();
    const QPoint point = DragPoint(event->position().toPoint());
    m_logic.DragTo(point.x(), point.y(), 1);
    if (m_drag.IsActive()) m_drag.End();  // nobody took the drop
    event->accept();
}

void CMurexListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    // A double click on the empty area passes -1.
    if (event->button() == Qt::LeftButton) m_logic.OnDoubleClick(RowAt(event->position().toPoint()));
}

void CMurexListView::wheelEvent(QWheelEvent* event)
{
    event->accept();  // the wheel does not scroll the list
}

void CMurexListView::keyPressEvent(QKeyEvent* event)
{
    // Only the plain key deletes; Shift+Delete and other combinations go on to the base class.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        m_logic.OnCommand(ID_LIST_DELETE, currentIndex().row(), SelectedRows());
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

std::unique_ptr<QMenu> CMurexListView::MakeContextMenu(bool rowUnderCursor, int row)
{
    auto menu = std::make_unique<QMenu>(this);
    const ListMenuState state = m_logic.ContextMenuState(rowUnderCursor);
    const auto add = [&](const char* text, int command, bool enabled) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setEnabled(enabled);
        // The row is fixed when the menu is built, but the selection is read when the action is
        // triggered. The text after the tab in a label is just displayed in the shortcut column
        // and binds no key.
        connect(action, &QAction::triggered, this,
                [this, command, row] { m_logic.OnCommand(command, row, SelectedRows()); });
    };
    add("元に戻す(&U)\tCtrl+Z", ID_EDIT_UNDO, state.undo);
    add("ﾒｯｾｰｼﾞを削除(&D)\tDEL", ID_LIST_DELETE, state.remove);
    menu->addSeparator();
    add("新規ﾒｯｾｰｼﾞ(&S)", ID_MESSAGE_NEW, state.newMessage);
    add("返信(&H)", ID_LIST_REPLY, state.reply);
    menu->addSeparator();
    add("暗号化(&A)", ID_CRYPT_ENCRYPT, state.encrypt);
    add("暗号解除(&F)", ID_CRYPT_DECRYPT, state.decrypt);
    return menu;
}

void CMurexListView::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_dragging) return;
    const QPoint pos = viewport()->mapFromGlobal(event->globalPos());
    const int row = RowAt(pos);
    // A click on a row that is not selected selects it, so the commands act on the row shown.
    if (row >= 0 && !selectionModel()->isRowSelected(row, QModelIndex())) setCurrentItem(topLevelItem(row));
    std::unique_ptr<QMenu> menu = MakeContextMenu(row >= 0, row);
    // exec returns once the menu has closed, so the menu lives until its action has run and is
    // then deleted at the end of this function.
    menu->exec(event->globalPos());
}
