/*
 * Drives the search dialog over a document with four received messages and one in the trash, and
 * checks what it finds, shows and deletes. The fixture fills the boxes before it makes the dialog;
 * its Search() helper works through the dialog's own widgets and returns the subjects found.
 * Outcomes are read from the dialog's list, from the document's lists in memory and from the box
 * files on disk. A recording view attached to the document notes the messages shown and the
 * refills asked for. The last test covers the slot that makes the dialog once for a parent widget.
 */
#include "ui/dialogs/dlg_search.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>

#include "../startup/startup_fixture.h"
#include "platform/cp932.h"

using namespace startup_test;

namespace {

// Stands in for the main view: it displays nothing and keeps the document's calls in order, so a
// test can also prove that a call was not made.
struct Recorder : DocView {
    void OnBoxUpdate(int code) override { boxCodes.push_back(code); }
    void OnTextView(const std::string& text, int code) override { texts.push_back({text, code}); }
    void OnShowMsg(const CMsg& msg, int) override { shown.push_back(msg.m_strSubject); }
    std::vector<int> boxCodes;
    std::vector<std::pair<std::string, int>> texts;
    std::vector<std::string> shown;
};

// Strings are taken as they are, so the caller passes CP932 bytes. The state follows from the
// minute: odd minutes give 1, even ones 0.
CMsg Message(const std::string& from, const std::string& to, const std::string& subject, const std::string& body,
             int minute)
{
    CMsg m;
    m.m_strFrom = from;
    m.m_strTo = to;
    m.m_strFromHost = "PC-FROM";
    m.m_strToHost = "PC-TO";
    m.m_strSubject = subject;
    m.m_strBody = body;
    m.m_time = murex::OleDate::fromParts(2026, 12, 18, 9, minute, 0);
    m.m_nState = minute % 2;
    return m;
}

// The dialog is declared last and so destroyed first, while the document it searches still exists.
struct SearchTest : testing::Test {
    DocRig rig;
    Recorder views;
    std::unique_ptr<CDlgSearch> dialog;

    void SetUp() override
    {
        CMurexDoc& doc = *rig.doc;
        std::filesystem::create_directories(doc.m_strUserDir);
        // Followed by "BC" this makes the bytes 83 41 42 43, in which a plain byte search would
        // find "ABC" at offset 1.
        const std::string a = "\x83\x41";  // ア, whose second byte is 'A'
        doc.AddToBox(doc.m_listReceived, Message(murex::cp932("山田"), "me", "ABC report", "body one", 1));
        doc.AddToBox(doc.m_listReceived, Message("tanaka", "me", "abc lower", murex::cp932("表の話"), 2));
        doc.AddToBox(doc.m_listReceived, Message("suzuki", murex::cp932("山田"), a + "BC", "x", 3));
        doc.AddToBox(doc.m_listReceived, Message(murex::cp932("山田"), "you", "third", "ABC inside", 4));
        // Its subject also contains "ABC", so a search that strayed into the wrong box would show
        // it.
        doc.AddToBox(doc.m_listTrash, Message("old", "me", "ABC gone", "", 5));
        doc.AddView(&views);
        dialog = std::make_unique<CDlgSearch>(doc);
        dialog->show();
    }
    // The document was given a pointer to views, which is destroyed before rig, so it is detached
    // here.
    void TearDown() override { rig.doc->RemoveView(&views); }

    // Runs one search the way a user would set it up and returns the subjects in row order. They
    // come from the row keys and not from the cells, so they are the stored CP932 bytes.
    std::vector<std::string> Search(int box, int field, const std::string& text)
    {
        dialog->BoxRadios()->button(box)->setChecked(true);
        dialog->FieldCombo()->setCurrentIndex(field);
        dialog->FindEdit()->setText(murex::cp932ToDisplay(text));
        dialog->DoSearch();
        std::vector<std::string> subjects;
        for (int i = 0; i < dialog->List()->topLevelItemCount(); ++i)
            subjects.push_back(dialog->RowKey(i).m_strSubject);
        return subjects;
    }
    void SelectAll() { dialog->List()->selectAll(); }
    // Loads the box file into a separate list, so the count tells what was saved and leaves the
    // document's memory alone. A negative result from LoadBox fails the test.
    std::size_t FileRecords(int box)
    {
        CMsgItemList list;
        EXPECT_GE(rig.doc->LoadBox(list, rig.doc->BoxFilePath(box)), 0);
        return list.size();
    }
};

// "受信者" searches the sender (shown in the column headed "受信者"), "送信者" the recipient.
TEST_F(SearchTest, FieldsAreCrossedCaseCountsAndNoMatchStartsInsideACharacter)
{
    using V = std::vector<std::string>;
    struct Case {
        int field;
        std::string find;
        V subjects;
    };
    const std::string a = "\x83\x41";
    const Case cases[] = {
        {SEARCH_FIELD_RECIPIENT, murex::cp932("山田"), {"ABC report", "third"}},
        {SEARCH_FIELD_SENDER, murex::cp932("山田"), {a + "BC"}},
        {SEARCH_FIELD_SUBJECT, "ABC", {"ABC report"}},  // not "abc lower", not ア+"BC"
        {SEARCH_FIELD_SUBJECT, "abc", {"abc lower"}},
        {SEARCH_FIELD_BODY, "ABC", {"third"}},
        {SEARCH_FIELD_BODY, "\\", {}},  // the second byte of 表
        {SEARCH_FIELD_SUBJECT, "nothing", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Search(BOX_RECEIVED, c.field, c.find), c.subjects) << c.field << " " << c.find;

    // The first row is the message of minute 1: its state 1 is shown as "済", and the recipient
    // "me" stands in column 0 under the heading "差出人".
    Search(BOX_RECEIVED, SEARCH_FIELD_RECIPIENT, murex::cp932("山田"));
    const QTreeWidgetItem* row = dialog->List()->topLevelItem(0);
    EXPECT_EQ(row->text(0), "me");
    EXPECT_EQ(row->text(1), QString::fromUtf8("山田"));
    EXPECT_EQ(row->text(2), "ABC report");
    EXPECT_EQ(row->text(3), "2026/12/18 09:01:00");
    EXPECT_EQ(row->text(4), QString::fromUtf8("済"));
    EXPECT_EQ(dialog->List()->headerItem()->text(0), QString::fromUtf8("差出人"));
}

TEST_F(SearchTest, SearchIsEnabledByTextAndShowAndDeleteBySelection)
{
    // The button follows every edit: one character enables it, and taking that character away
    // disables it again.
    EXPECT_FALSE(dialog->SearchButton()->isEnabled());
    QTest::keyClicks(dialog->FindEdit(), "A");
    EXPECT_TRUE(dialog->SearchButton()->isEnabled());
    QTest::keyClick(dialog->FindEdit(), Qt::Key_Backspace);
    EXPECT_FALSE(dialog->SearchButton()->isEnabled());
    QTest::keyClicks(dialog->FindEdit(), "ABC");
    dialog->FieldCombo()->setCurrentIndex(SEARCH_FIELD_SUBJECT);
    dialog->SearchButton()->click();
    // Finding rows selects none of them, so the buttons that act on a selection stay off.
    EXPECT_FALSE(dialog->ShowButton()->isEnabled());
    dialog->List()->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(dialog->ShowButton()->isEnabled());
    EXPECT_TRUE(dialog->DeleteButton()->isEnabled());
    dialog->List()->clearSelection();
    EXPECT_FALSE(dialog->DeleteButton()->isEnabled());
}

// Showing opens each selected row's message, skips a row whose message has left the box, and
// searches again with nothing selected.
TEST_F(SearchTest, ShowOpensTheFoundMessagesAndSkipsOnesThatLeft)
{
    Search(BOX_RECEIVED, SEARCH_FIELD_RECIPIENT, murex::cp932("山田"));
    SelectAll();
    // The message leaves the box while the dialog still lists two rows, so the first row now
    // points at nothing.
    rig.doc->RemoveRowByRecipient(rig.doc->m_listReceived, dialog->RowKey(0));  // gone meanwhile
    dialog->ShowButton()->click();
    EXPECT_EQ(views.shown, std::vector<std::string>{"third"});
    // The new search after showing drops the stale row and leaves only "third".
    EXPECT_EQ(dialog->List()->topLevelItemCount(), 1);
    EXPECT_TRUE(dialog->List()->selectedItems().isEmpty());
    SelectAll();
    QTest::keyClick(dialog->List(), Qt::Key_Return);  // Enter shows as well
    // Enter on the one remaining row opens "third" a second time.
    EXPECT_EQ(views.shown.size(), 2u);
}

TEST_F(SearchTest, DeletingThreeRowsMovesThemToTheTrashAndRefillsTheList)
{
    // The received box is made the current one, so deleting from it must refresh the view.
    rig.doc->m_nCurBox = BOX_RECEIVED;
    // "r" occurs in "ABC report", "abc lower" and "third" but not in the fourth subject, so one
    // message stays behind.
    ASSERT_EQ(Search(BOX_RECEIVED, SEARCH_FIELD_SUBJECT, "r").size(), 3u);
    SelectAll();
    dialog->DeleteButton()->click();
    EXPECT_EQ(dialog->List()->topLevelItemCount(), 0);
    EXPECT_EQ(rig.doc->m_listReceived.size(), 1u);
    // The one message already there plus the three moved.
    EXPECT_EQ(rig.doc->m_listTrash.size(), 4u);
    EXPECT_TRUE(rig.prompt.texts().empty());  // no question, no failed save
    EXPECT_EQ(FileRecords(BOX_RECEIVED), 1u);
    EXPECT_EQ(FileRecords(BOX_TRASH), 4u);
    // One refill and one emptied text for all three rows together, not one for each.
    EXPECT_EQ(views.boxCodes, std::vector<int>{BOX_RECEIVED});
    EXPECT_EQ(views.texts, (std::vector<std::pair<std::string, int>>{{"", 0}}));
    // "ABC gone" has no "r", so the three found here are the ones just moved.
    EXPECT_EQ(Search(BOX_TRASH, SEARCH_FIELD_SUBJECT, "r").size(), 3u);
}

// A trash that cannot be saved keeps the message in its box's file: it is never in neither file.
TEST_F(SearchTest, AFailedTrashSaveLeavesTheBoxFileAsItWas)
{
    CMurexDoc& doc = *rig.doc;
    // Writes all four messages first, so the count at the end has a known starting point.
    ASSERT_TRUE(doc.SaveBox(doc.m_listReceived, doc.BoxFilePath(BOX_RECEIVED)));
    // create_directories() fails where a regular file has the name, so a file must go first;
    // removing one that does not exist is no error.
    std::filesystem::remove(doc.BoxFilePath(BOX_TRASH));
    std::filesystem::create_directories(doc.BoxFilePath(BOX_TRASH));  // no file can take its place
    ASSERT_EQ(Search(BOX_RECEIVED, SEARCH_FIELD_SUBJECT, "third").size(), 1u);
    SelectAll();
    dialog->DeleteButton()->click();
    EXPECT_FALSE(rig.prompt.texts().empty());  // the failed save is told
    EXPECT_EQ(FileRecords(BOX_RECEIVED), 4u);
}

TEST_F(SearchTest, DeletingFromTheTrashRemovesForGood)
{
    rig.doc->m_nCurBox = BOX_SENT;  // neither box shown: no refill
    // Only the trash is searched, although "ABC report" in the received box would match as well.
    ASSERT_EQ(Search(BOX_TRASH, SEARCH_FIELD_SUBJECT, "ABC").size(), 1u);
    SelectAll();
    dialog->DeleteButton()->click();
    EXPECT_TRUE(rig.doc->m_listTrash.empty());
    // Deleting from the trash must not touch the box where messages with similar subjects lie.
    EXPECT_EQ(rig.doc->m_listReceived.size(), 4u);
    EXPECT_EQ(FileRecords(BOX_TRASH), 0u);
    EXPECT_TRUE(views.boxCodes.empty());
}

// Hiding keeps the found rows; showing again brings them back as they were.
TEST_F(SearchTest, EndAndEscapeHideAndKeepTheRows)
{
    Search(BOX_RECEIVED, SEARCH_FIELD_SUBJECT, "ABC");
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    // ShowDialog() runs no new search, so the one row must have survived the hiding.
    dialog->ShowDialog();
    EXPECT_EQ(dialog->List()->topLevelItemCount(), 1);
    dialog->EndButton()->click();
    EXPECT_FALSE(dialog->isVisible());
}

}  // namespace

// The list view's slot makes one dialog, as a window of its own, and shows the same one again.
TEST(SearchSlot, MakesTheDialogOnceAndShowsItAgain)
{
    DocRig rig;
    QWidget list;
    // The slot refers to the document and the parent widget, so both are declared before it and
    // outlive it.
    const auto show = MakeSearchDialogSlot(*rig.doc, &list);
    show();
    const auto made = list.findChildren<CDlgSearch*>();
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(made[0]->isVisible());
    // The dialog is a child of the list, which owns it and lets findChildren() find it, yet it
    // must open as a separate window.
    EXPECT_TRUE(made[0]->isWindow());
    made[0]->FindEdit()->setText("kept");
    made[0]->hide();
    show();
    // The child count proves that no second dialog was made, and the kept text that the first was
    // not reset.
    EXPECT_EQ(list.findChildren<CDlgSearch*>().size(), 1);
    EXPECT_TRUE(made[0]->isVisible());
    EXPECT_EQ(made[0]->FindEdit()->text(), "kept");
}
