// The compose dialog: how each opening request fills it, the order of the send checks, one send
// request for the recipients with the body and the draft kept unless every one received it, drafts
// and cancelling, the recipient tree.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "compose_rig.h"
#include "platform/atomic_file.h"
#include "scripted_prompt.h"
#include "ui/common/qt_utility_gui.h"

namespace {

using composetest::B;
using composetest::ViewSide;
using murex::test::DocPair;
using murex::PromptAnswer;

// The tests open the compose dialog through the document, press its buttons or call its handlers,
// and compare the fields, the prompts shown and the draft box. A request from the document reaches
// ScriptedSend, which stands in the main view's place, passes the opening on to the real main view
// logic and keeps the send for itself. Quote file text has to be written before a request that
// loads it, and prompt answers queued before the step that asks. One dialog serves a whole test,
// so each request also has to replace what the last one left.
CMsgRow Row(std::string name, std::string host, std::string subject)
{
    CMsgRow row;
    row.m_strName = std::move(name);
    row.m_strPeerHost = std::move(host);
    row.m_strSubject = std::move(subject);
    return row;
}

// The main view's part of a send, scripted: it records each request and says who received it. The
// main view itself opens the dialog.
struct ScriptedSend : DocView {
    // Both pointers are borrowed: SetUp fills view and Open fills dlg. A send before Open would go
    // through a null dlg in OnSendContent.
    MainView* view = nullptr;
    CDlgCompose* dlg = nullptr;
    void OnCompose(int kind, const std::string& subject) override { view->OnOpenCompose(kind, subject); }
    void OnComposeFromRow(const CMsgRow& row, int code) override { view->OnReplyCompose(row, code); }
    // When false, m_listReceived is left alone, which is how a send that reached nobody looks to
    // the dialog.
    bool deliver = true;
    std::vector<CSendContent> contents;
    std::vector<std::vector<CRecipient>> lists;
    void OnSendContent(const CSendContent& content, int) override
    {
        contents.push_back(content);
        // A copy taken during the call, so later changes to the dialog's list do not alter what
        // the test compares.
        lists.push_back(dlg->m_listSend);
        if (deliver) dlg->m_listReceived = dlg->m_listSend;
    }
};

// The member order matters: pair takes the address of gui, side and doc refer into pair, and
// destruction runs the other way, so the view goes before its document.
struct ComposeFixture : testing::Test {
    QtUtilityGui gui;  // the screen the dialog's stored place is checked against
    DocPair pair{{}, nullptr, &gui};
    ViewSide side{*pair.a};
    CMurexDoc& doc = side.doc();
    murex::test::ScriptedPrompt& prompt = pair.a->prompt;
    ScriptedSend send;

    // Waiting comes first because the presence cycle empties the peer list and would drop peers
    // added earlier. The main view logic is then taken off the document and reached only through
    // send, so an opening is handled once and no real send starts. The peers are added as g1, g2,
    // g1, so the tree has to group them and cannot just follow the order of arrival.
    void SetUp() override
    {
        side.WaitForFirstPresenceCycle();
        send.view = &side.logic();
        doc.RemoveView(&side.logic());
        doc.AddView(&send);
        doc.m_listPeers.AddPeer("g1", "HOSTB", "bob", PEER_ACCEPTING);
        doc.m_listPeers.AddPeer("g2", "HOSTC", "carol", PEER_ACCEPTING);
        doc.m_listPeers.AddPeer("g1", "HOSTD", "dave", PEER_ACCEPTING);
    }
    void TearDown() override { doc.RemoveView(&send); }
    // Goes through the document as the program does, then takes the dialog from the window
    // factory, which owns the access to it. Later requests in a test refill this same dialog, so
    // the reference stays in use.
    CDlgCompose& Open(int kind = MSGKIND_NORMAL, std::string subject = {})
    {
        doc.RequestCompose(kind, std::move(subject));
        CDlgCompose* dlg = side.dlg();
        EXPECT_NE(dlg, nullptr);
        send.dlg = dlg;
        return *dlg;
    }
    // Converts back to CP932, the encoding of the document's strings and of the texts made with B.
    std::string Text(QLineEdit* edit) const { return *murex::qstringToCp932(edit->text()); }
};

TEST_F(ComposeFixture, OpeningRequestsFillTheDialog)
{
    struct Case {
        // The row codes open these modes: 0 and 3 give mode 1, 1 gives mode 2, 2 gives mode 3.
        // Only code 0 puts "RE:" in front, and the test for an existing prefix is case-sensitive:
        // "RE:hello" stays as it is, "re:hello" becomes "RE:re:hello".
        int code;  // -1: UM_COMPOSE
        std::string rowSubject;
        int mode;
        std::string subject;
        std::string body;  // after a quote file of "l1\r\nl2\r\n"
        int kind;
    } cases[] = {
        {-1, "", 0, B("電話がありました。"), "kept\r\n", MSGKIND_UFO},
        {0, "hello", 1, "RE:hello", "> l1\r\n> l2\r\n", MSGKIND_NORMAL},
        {0, "RE:hello", 1, "RE:hello", "> l1\r\n> l2\r\n", MSGKIND_NORMAL},
        {0, "re:hello", 1, "RE:re:hello", "> l1\r\n> l2\r\n", MSGKIND_NORMAL},
        {1, "memo", 2, "", "kept\r\n", MSGKIND_MEMO},
        {2, "draft", 3, "draft", "l1\r\nl2\r\n", MSGKIND_NONE},
        {3, "to peer", 1, "to peer", "> l1\r\n> l2\r\n", MSGKIND_NORMAL},
    };
    CDlgCompose& dlg = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Every case starts with a known body and a fresh quote file, so a body that is still
        // "kept" shows the file was not read into it.
        dlg.SetBodyText("kept\r\n");
        side.WriteQuoteFile("l1\r\nl2\r\n");
        if (c.code < 0)
            doc.RequestCompose(MSGKIND_UFO, c.subject);
        else
            doc.RequestComposeFromRow(Row("bob", "HOSTB", c.rowSubject), c.code);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.m_nMode, c.mode);
        EXPECT_EQ(Text(dlg.SubjectEdit()), c.subject);
        EXPECT_EQ(dlg.KindBox()->currentIndex(), c.kind);
        EXPECT_EQ(dlg.BodyText(), c.body);
        // isVisibleTo looks at the hidden state inside the dialog: mode 0 picks recipients from
        // the tree, the other modes name one in the edits.
        EXPECT_EQ(dlg.Tree()->isVisibleTo(&dlg), c.mode == 0);
        EXPECT_EQ(dlg.ToUserEdit()->isVisibleTo(&dlg), c.mode != 0);
        if (c.mode != 0) {
            EXPECT_EQ(Text(dlg.ToUserEdit()), "bob");
            EXPECT_EQ(Text(dlg.ToHostEdit()), "HOSTB");
        }
        // A body was loaded from the quote file, which is shredded; the others leave it.
        const bool loaded = c.code == 0 || c.code == 2 || c.code == 3;
        EXPECT_EQ(doc.m_util.IsFileMissing(doc.m_strTempFile), loaded);
        if (loaded) {
            // The remembered text includes the quote marks, so for code 0 it is "> l1\r\n> l2\r\n"
            // and not the file's own bytes.
            EXPECT_EQ(dlg.LoadedText(), c.body);
        }
    }
    // The case after the draft was a reply to "to peer", so this also shows that such an opening
    // leaves the remembered draft row alone.
    EXPECT_EQ(dlg.m_rowDraft.m_strSubject, "draft");
}

// Each case trips at most one check, and the exact list of texts shows that the other checks
// stayed silent. An unchanged body is questioned for a reply but not for a draft.
TEST_F(ComposeFixture, SendChecksComeInOrder)
{
    struct Case {
        const char* name;
        int mode;  // 1 reply, 3 draft
        std::string user, subject, body;
        // When true, body is ignored and the loaded text stays: "> quoted\r\n" for a reply,
        // "quoted\r\n" for a draft.
        bool bodyAsLoaded;
        std::vector<PromptAnswer> answers;
        std::vector<std::string> told;  // texts shown, in order
        bool sent;
    } cases[] = {
        {"not on line", 1, "zoe", "s", "b", false, {}, {"zoe" + B("さんはﾈｯﾄにいないので送信できません。")}, false},
        {"no subject", 1, "bob", "", "b", false, {}, {B("件名を入力して下さい")}, false},
        {"empty body, no", 1, "bob", "s", "", false, {PromptAnswer::No},
         {B("ﾒｯｾｰｼﾞ文が記入されておりません。本当に送ってよろしいですか？")}, false},
        {"empty body, yes", 1, "bob", "s", "", false, {PromptAnswer::Yes},
         {B("ﾒｯｾｰｼﾞ文が記入されておりません。本当に送ってよろしいですか？")}, true},
        {"unchanged reply, no", 1, "bob", "s", "", true, {PromptAnswer::No},
         {B("ﾒｯｾｰｼﾞが変更されておりません。本当に送ってよろしいですか？")}, false},
        {"unchanged draft", 3, "bob", "s", "", true, {}, {}, true},
        {"changed", 1, "bob", "s", "new text", false, {}, {}, true},
    };
    CDlgCompose& dlg = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        side.WriteQuoteFile("quoted\r\n");
        // Mode 3 is asked for with code 2 and mode 1 with code 0. zoe on HOSTZ is not among the
        // peers of SetUp.
        doc.RequestComposeFromRow(Row(c.user, c.user == "bob" ? "HOSTB" : "HOSTZ", c.subject), c.mode == 3 ? 2 : 0);
        // Set after the opening, because a reply has turned "s" into "RE:s" and an empty subject
        // into something with a prefix.
        dlg.SubjectEdit()->setText(QString::fromStdString(c.subject));
        if (!c.bodyAsLoaded) dlg.SetBodyText(c.body);
        // Read before the click, since a successful send empties the body.
        const std::string body = dlg.BodyText();
        for (PromptAnswer a : c.answers)
            prompt.queue(a);
        // Drops texts from the opening, so told covers the click alone.
        prompt.clear();
        send.contents.clear();
        send.lists.clear();
        QTest::mouseClick(dlg.SendButton(), Qt::LeftButton);
        EXPECT_EQ(prompt.texts(), c.told);
        // An ASSERT, because contents[0] and lists[0] are read below when a send was expected.
        ASSERT_EQ(send.contents.size(), c.sent ? 1u : 0u);
        EXPECT_EQ(dlg.isVisible(), !c.sent);
        if (!c.sent) {
            EXPECT_EQ(dlg.BodyText(), body);
            continue;
        }
        EXPECT_EQ(send.contents[0].m_strSubject, c.subject);
        EXPECT_EQ(send.contents[0].m_strBody, body);
        EXPECT_EQ(send.contents[0].m_hWndFrom, dlg.Id());
        // With one recipient there is no group from the tree, so the first field holds the fixed
        // label "返信先".
        EXPECT_EQ(send.lists[0], (std::vector<CRecipient>{{B("返信先"), "HOSTB", "bob"}}));
        EXPECT_EQ(dlg.BodyText(), "");
    }
}

TEST_F(ComposeFixture, TreeGroupsPeersAndTheListShowsTheUsersUnderTheNode)
{
    CDlgCompose& dlg = Open(MSGKIND_NORMAL, "s");
    QTreeWidget* tree = dlg.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), QString::fromUtf8("全体"));
    ASSERT_EQ(root->childCount(), 2);
    // bob and dave share g1 although carol was added between them.
    EXPECT_EQ(root->child(0)->text(0), "g1");
    EXPECT_EQ(root->child(0)->child(0)->text(0), "bob - HOSTB");
    EXPECT_EQ(root->child(0)->child(1)->text(0), "dave - HOSTD");
    EXPECT_EQ(root->child(1)->child(0)->text(0), "carol - HOSTC");
    // After the fill the last inserted user is selected and listed alone.
    ASSERT_EQ(dlg.RecipientList()->topLevelItemCount(), 1);
    EXPECT_EQ(dlg.RecipientList()->topLevelItem(0)->text(0), "dave");
    // "全体": every user, in the reverse of the tree's order.
    tree->setCurrentItem(root);
    std::vector<QString> users;
    for (int i = 0; i < dlg.RecipientList()->topLevelItemCount(); ++i)
        users.push_back(dlg.RecipientList()->topLevelItem(i)->text(0));
    EXPECT_EQ(users, (std::vector<QString>{"carol", "dave", "bob"}));
    // The list's columns are user, group, host, while a CRecipient is written as group, host,
    // user.
    EXPECT_EQ(dlg.RecipientList()->topLevelItem(0)->text(1), "g2");
    EXPECT_EQ(dlg.RecipientList()->topLevelItem(0)->text(2), "HOSTC");

    // One request for the three rows, each row its own recipient; the body goes.
    dlg.SetBodyText("to all");
    QTest::mouseClick(dlg.SendButton(), Qt::LeftButton);
    ASSERT_EQ(send.lists.size(), 1u);
    // The recipients follow the list from top to bottom: carol, dave, bob.
    EXPECT_EQ(send.lists[0], (std::vector<CRecipient>{{"g2", "HOSTC", "carol"}, {"g1", "HOSTD", "dave"},
                                                       {"g1", "HOSTB", "bob"}}));
    EXPECT_EQ(dlg.BodyText(), "");

    // With no peers only "全体" is left, and a send names nobody.
    doc.m_listPeers.ClearPeers();
    dlg.OnRefresh();
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(dlg.RecipientList()->topLevelItemCount(), 0);
    doc.RequestCompose(MSGKIND_NORMAL, "s");
    prompt.clear();
    dlg.OnOK();
    // The name in front of "さん" is empty here; with a named recipient such as zoe the text starts
    // with the name.
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{B("さんはﾈｯﾄにいないので送信できません。")}));
    // Still the one request from the send to all.
    EXPECT_EQ(send.lists.size(), 1u);
}

TEST_F(ComposeFixture, AFailedSendKeepsTheBodyAndTheDraft)
{
    // A draft being edited; the send does not reach its recipient.
    CMsg draft;
    draft.m_strFrom = "alice";
    draft.m_strTo = "bob";
    draft.m_strToHost = "HOSTB";
    draft.m_strSubject = "plan";
    draft.m_strBody = "text";
    draft.m_time = murex::OleDate::fromParts(2026, 12, 1, 9, 0, 0);
    doc.AddToBox(doc.m_listDrafts, draft);
    // Set on the entry in the box, so that its list name equals the name in the row below.
    doc.m_listDrafts.back().m_strListName = "bob";
    CMsgRow row = Row("bob", "HOSTB", "plan");
    // The row repeats the stored draft's recipient, subject and time, so it stands for that entry
    // when the draft is opened with code 2.
    row.m_strTime = murex::formatTimeText(draft.m_time);
    CDlgCompose& dlg = Open();
    side.WriteQuoteFile("text");
    doc.RequestComposeFromRow(row, 2);
    dlg.SetBodyText("text, changed");
    send.deliver = false;
    dlg.OnOK();
    EXPECT_EQ(send.contents.size(), 1u);
    // The edited text has to survive, not the text loaded from the file.
    EXPECT_EQ(dlg.BodyText(), "text, changed");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(doc.m_listDrafts.size(), 1u);

    // Received: the draft goes from the box and its file.
    send.deliver = true;
    // Sent again without a new opening: the failed attempt must have left the body, the recipient
    // and the link to the draft usable.
    dlg.OnOK();
    EXPECT_TRUE(doc.m_listDrafts.empty());
    CMsgItemList stored;
    // Loads the file into a separate list, so the check covers the disk as well as the box in
    // memory.
    doc.LoadBox(stored, doc.m_strDraftFile);
    EXPECT_TRUE(stored.empty());
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(ComposeFixture, DraftsAndCancelling)
{
    CDlgCompose& dlg = Open(MSGKIND_NORMAL, "subject");
    dlg.SetBodyText("first");
    // Index 1 depends on the order in which findChildren returns the dialog's push buttons; one
    // placed ahead of it shifts the index.
    QTest::mouseClick(dlg.findChildren<QPushButton*>()[1], Qt::LeftButton);  // "書きかけ箱に保存"
    ASSERT_EQ(doc.m_listDrafts.size(), 1u);
    // Opening selects the last inserted user, dave, so the draft is addressed to him without any
    // click in the tree.
    EXPECT_EQ(doc.m_listDrafts.front().m_strTo, "dave");
    EXPECT_EQ(doc.m_listDrafts.front().m_strBody, "first");
    EXPECT_EQ(doc.m_listDrafts.front().m_strFromHost, "HOSTA");
    CMsgItemList stored;
    doc.LoadBox(stored, doc.m_strDraftFile);
    EXPECT_EQ(stored.size(), 1u);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.BodyText(), "");

    // Editing it unchanged adds nothing; a changed one is a second draft.
    CMsgRow row = Row("dave", "HOSTD", "subject");
    side.WriteQuoteFile("first");
    doc.RequestComposeFromRow(row, 2);
    prompt.clear();
    dlg.OnSaveDraft();
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{B("書きかけ箱ﾒｯｾｰｼﾞの変更はされませんでした。")}));
    EXPECT_EQ(doc.m_listDrafts.size(), 1u);
    // Written again because loading the draft shreds the quote file.
    side.WriteQuoteFile("first");
    doc.RequestComposeFromRow(row, 2);
    dlg.SetBodyText("second");
    dlg.OnSaveDraft();
    EXPECT_EQ(doc.m_listDrafts.size(), 2u);

    // Cancelling a written body asks; No keeps everything, Yes empties it and stores the place.
    doc.RequestCompose(MSGKIND_NORMAL, "x");
    dlg.SetBodyText("written");
    prompt.queue(PromptAnswer::No);
    dlg.OnCancel();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.BodyText(), "written");
    prompt.queue(PromptAnswer::Yes);
    dlg.move(30, 40);
    dlg.OnCancel();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.BodyText(), "");
    // The first ten characters are left and top, each as four digits and a space; the rest depends
    // on the dialog's size and is not compared.
    EXPECT_EQ(pair.a->profile.readString("settings", "DlgClipRect").substr(0, 10), "0030 0040 ");
    // The next opening puts it back there; a place off the screen is not used.
    dlg.move(100, 100);
    doc.RequestCompose(MSGKIND_NORMAL, "");
    // The dialog was moved to 100, 100 after closing, so 30, 40 can only come from the stored
    // place.
    EXPECT_EQ(dlg.frameGeometry().topLeft(), QPoint(30, 40));
    pair.a->profile.writeString("settings", "DlgClipRect", "9000 9000 9400 9600");
    doc.RequestCompose(MSGKIND_NORMAL, "");
    EXPECT_EQ(dlg.frameGeometry().topLeft(), QPoint(30, 40));
}

}  // namespace
