// Dragging rows of the message list onto the box tree with the mouse, offscreen.
#include <gtest/gtest.h>

#include <QLabel>

#include "doc_pair.h"
#include "views_rig.h"

namespace {

using murex::test::Instance;
using murex::test::SendMouse;
using murex::test::ViewsRig;

CMsg Received(std::string subject, int second)
{
    CMsg m;
    m.m_strFrom = "alice";
    m.m_strFromHost = "HOSTA";
    m.m_strTo = "bob";
    m.m_strToHost = "HOSTB";
    m.m_strSubject = std::move(subject);
    m.m_strBody = "body";
    m.m_time = murex::OleDate::fromParts(2026, 12, 1, 10, 0, second);
    m.m_nState = MSGSTATE_OPENED;
    m.m_nIncoming = 1;
    return m;
}

// Reads the box file instead of the list in memory, so a move counts only once it is written. The
// order is that of the file, oldest first here, the reverse of the list's rows.
std::vector<std::string> SubjectsOnFile(CMurexDoc& doc, const std::string& path)
{
    CMsgItemList list;
    doc.LoadBox(list, path);
    std::vector<std::string> out;
    for (const CMsgItem& item : list)
        out.push_back(item.m_strSubject);
    return out;
}

struct DragFixture : testing::Test {
    MapHostResolver resolver;
    Instance in{"bob", "HOSTB", "127.0.0.2", &resolver, 31300, {}};
    CMurexDoc& doc = *in.doc;
    std::unique_ptr<ViewsRig> views;

    void SetUp() override
    {
        doc.RemoveView(&in.view);
        CMsgItemList items;
        for (int i = 0; i < 3; ++i)
            doc.AddToBox(items, Received("m" + std::to_string(i), i));
        ASSERT_TRUE(doc.SaveBox(items, doc.m_strAcceptFile));
        views = std::make_unique<ViewsRig>(doc);
    }
    QWidget* ListArea() const { return views->list->viewport(); }
    QPoint RowPoint(int row) const { return views->list->visualItemRect(views->Row(row)).center(); }
    // The centre of a box item of the tree, in list viewport coordinates.
    QPoint OverBox(int box) const
    {
        QTreeWidgetItem* item = views->tree->ItemOf(CMurexDoc::BoxName(box));
        const QPoint inTree = views->tree->visualItemRect(item).center();
        return ListArea()->mapFromGlobal(views->tree->viewport()->mapToGlobal(inTree));
    }
    void Press(QPoint at) { SendMouse(ListArea(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    // A move event names no button of its own; the held left button is in the last argument.
    void Move(QPoint to) { SendMouse(ListArea(), QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton); }
    void Release(QPoint at) { SendMouse(ListArea(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    // Presses, moves 3 pixels and then 30, so the drag begins with a small step and then passes a
    // start distance such as Qt's default of 10. The button stays down: the caller goes on with
    // Move and ends with Release.
    void StartDragAt(QPoint start)
    {
        Press(start);
        Move(start + QPoint(3, 0));
        Move(start + QPoint(30, 0));
    }
};

TEST_F(DragFixture, DroppingARowOnTheTrashMovesItAndRewritesBothFiles)
{
    const QPoint start = RowPoint(0);  // "m2", the newest
    StartDragAt(start);
    ASSERT_TRUE(views->drag.IsActive());
    ASSERT_TRUE(views->drag.ImageWindow());
    EXPECT_FALSE(views->drag.ImageWindow()->pixmap().isNull());
    // The rows being dragged are kept in the document, and both a drop and a cancel have to empty
    // this list.
    ASSERT_EQ(doc.m_listDragRows.size(), 1u);

    Move(OverBox(BOX_TRASH));
    EXPECT_EQ(views->tree->DropTarget(), views->tree->ItemOf(CMurexDoc::BoxName(BOX_TRASH)));
    Move(OverBox(BOX_RECEIVED));  // the shown box takes no highlight; the one given stays
    EXPECT_EQ(views->tree->DropTarget(), views->tree->ItemOf(CMurexDoc::BoxName(BOX_TRASH)));
    Move(OverBox(BOX_TRASH));
    Release(OverBox(BOX_TRASH));

    EXPECT_FALSE(views->drag.IsActive());
    EXPECT_TRUE(doc.m_listDragRows.empty());
    EXPECT_EQ(views->tree->DropTarget(), nullptr);
    // The row has to leave one file and enter the other; checking just one would miss a lost or
    // doubled message.
    EXPECT_EQ(SubjectsOnFile(doc, doc.m_strAcceptFile), (std::vector<std::string>{"m0", "m1"}));
    EXPECT_EQ(SubjectsOnFile(doc, doc.m_strTrashFile), std::vector<std::string>{"m2"});
    EXPECT_EQ(views->list->topLevelItemCount(), 2);
    EXPECT_TRUE(in.prompt.texts().empty());
}

TEST_F(DragFixture, ARightClickCancelsAndARefusedDropSaysWhy)
{
    StartDragAt(RowPoint(1));
    ASSERT_TRUE(views->drag.IsActive());
    // Cancelled over the trash, where a release would otherwise be a valid drop, so the unchanged
    // file below shows that the cancel worked.
    SendMouse(ListArea(), QEvent::MouseButtonPress, OverBox(BOX_TRASH), Qt::RightButton,
              Qt::LeftButton | Qt::RightButton);
    EXPECT_FALSE(views->drag.IsActive());
    EXPECT_TRUE(doc.m_listDragRows.empty());
    Release(OverBox(BOX_TRASH));  // the release after a cancel moves nothing
    EXPECT_EQ(SubjectsOnFile(doc, doc.m_strAcceptFile).size(), 3u);

    views->list->clearSelection();
    StartDragAt(RowPoint(2));
    Move(OverBox(BOX_SENT));
    Release(OverBox(BOX_SENT));
    EXPECT_EQ(in.prompt.texts(), std::vector<std::string>{murex::cp932("送信箱と受信箱で移動はできません。")});
    EXPECT_EQ(SubjectsOnFile(doc, doc.m_strAcceptFile).size(), 3u);
    // The refusal leaves the message where it was, with no copy in the target file.
    EXPECT_TRUE(SubjectsOnFile(doc, doc.m_strSendFile).empty());
}

}  // namespace
