// The message list widget: its context menu, the wheel, and which selection changes show a row.
#include <gtest/gtest.h>

#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>

#include "doc_pair.h"
#include "views_rig.h"

namespace {

using murex::test::Instance;
using murex::test::ViewsRig;

// Sixty received messages are stored in the accept file before a test builds its ViewsRig, so the
// list loads more rows than fit its height. Shown stands beside the text view as another view of
// the document and records the texts a selection sends out.
struct ListWidgetFixture : testing::Test {
    MapHostResolver resolver;
    Instance in{"bob", "HOSTB", "127.0.0.2", &resolver, 31500, {}};
    CMurexDoc& doc = *in.doc;
    struct Shown : DocView {
        std::vector<std::string> texts;
        void OnTextView(const std::string& text, int code) override
        {
            // Empty texts and other codes are dropped, so the vector gets an entry only when a row
            // is shown, and a deselection leaves no trace.
            if (code == 0 && !text.empty()) texts.push_back(text);
        }
    } shown;

    void SetUp() override
    {
        doc.RemoveView(&in.view);
        CMsgItemList items;
        for (int i = 0; i < 60; ++i) {
            CMsg m;
            m.m_strFrom = "alice";
            m.m_strTo = "bob";
            m.m_strSubject = "s" + std::to_string(i);
            m.m_strBody = "body " + std::to_string(i);
            // The minute grows with i and the list puts the newest first, so row r holds body 59 -
            // r: row 0 is "body 59", row 3 is "body 56".
            m.m_time = murex::OleDate::fromParts(2026, 12, 1, 10, i, 0);
            m.m_nState = MSGSTATE_OPENED;
            m.m_nIncoming = 1;
            doc.AddToBox(items, m);
        }
        ASSERT_TRUE(doc.SaveBox(items, doc.m_strAcceptFile));
        doc.AddView(&shown);
    }
    // shown is declared after in and is destroyed before it, so the document must drop its pointer
    // first.
    void TearDown() override { doc.RemoveView(&shown); }
};

TEST_F(ListWidgetFixture, ContextMenuItemsAndTheirStates)
{
    ViewsRig views(doc);
    doc.m_bUndoReady = true;
    auto menu = views.list->MakeContextMenu(false, -1);
    std::vector<std::pair<QString, bool>> items;
    for (const QAction* a : menu->actions())
        items.emplace_back(a->isSeparator() ? QString("-") : a->text(), a->isSeparator() || a->isEnabled());
    const std::vector<std::pair<QString, bool>> expected{
        {QString::fromUtf8("元に戻す(&U)\tCtrl+Z"), true}, {QString::fromUtf8("ﾒｯｾｰｼﾞを削除(&D)\tDEL"), false},
        {"-", true},
        {QString::fromUtf8("新規ﾒｯｾｰｼﾞ(&S)"), true},      {QString::fromUtf8("返信(&H)"), false},
        {"-", true},
        {QString::fromUtf8("暗号化(&A)"), false},          {QString::fromUtf8("暗号解除(&F)"), false},
    };
    EXPECT_EQ(items, expected);
}

TEST_F(ListWidgetFixture, TheWheelDoesNotScrollAndOnlyANewSelectionShowsARow)
{
    ViewsRig views(doc);
    QScrollBar* bar = views.list->verticalScrollBar();
    views.list->doItemsLayout();  // the scroll range is laid out lazily
    // Without room to scroll, the value 0 checked after the wheel event would prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    QWheelEvent wheel(QPointF(10, 10), views.list->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(views.list->viewport(), &wheel);
    EXPECT_EQ(bar->value(), 0);

    views.Select(0);
    EXPECT_EQ(shown.texts, std::vector<std::string>{"body 59"});
    views.list->clearSelection();  // a deselection shows nothing
    views.list->setCurrentIndex(views.list->model()->index(3, 0));
    // NoUpdate moves the current index to row 5 and leaves row 3 selected, so no "body 54" may
    // appear below.
    views.list->selectionModel()->setCurrentIndex(views.list->model()->index(5, 0),
                                                  QItemSelectionModel::NoUpdate);  // focus alone
    EXPECT_EQ(shown.texts, (std::vector<std::string>{"body 59", "body 56"}));

    // A click on one of two selected rows leaves it alone selected and shows it.
    views.Row(4)->setSelected(true);  // added to the selection: shown
    // Row 3 is already selected, so this only takes row 4 away and no row is newly selected; "body
    // 56" must still be recorded a second time.
    views.list->selectionModel()->setCurrentIndex(views.list->model()->index(3, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(shown.texts, (std::vector<std::string>{"body 59", "body 56", "body 55", "body 56"}));
}

}  // namespace
