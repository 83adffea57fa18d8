// The message display window over a document: a cipher result goes into the window's text and its
// message's own box file; the text view follows only while it shows that message; a failed block
// keeps the body; a window outside the boxes saves nothing; Esc through the program's factory.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <filesystem>

#include "core/murex_doc.h"
#include "crypt/marked_block.h"
#include "fixed_user.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "scripted_prompt.h"
#include "test_env.h"
#include "ui/common/tip_toolbar.h"
#include "ui/compose/dlg_compose.h"
#include "ui/frame/program_window_factory.h"
#include "ui/message/dlg_msg_view.h"
#include "ui/views/murex_view.h"

namespace {

// Records what the document sends to its views, so a test can check each notification without a
// real main view. Messages opened through the program have this spy and a real view attached side
// by side.
struct TextViewSpy : DocView {
    std::vector<std::string> shown;
    std::vector<CCryptRequest> jobs;
    std::vector<int> composeCodes;
    void OnTextView(const std::string& text, int code) override
    {
        // Texts sent with another code are dropped, so an expectation on `shown` covers code 0
        // alone.
        if (code == 0) shown.push_back(text);
    }
    void OnCipherJob(const CCryptRequest& request, int) override { jobs.push_back(request); }
    void OnComposeFromRow(const CMsgRow&, int code) override { composeCodes.push_back(code); }
};

std::string FileText(const std::string& path)
{
    // The read's result is not checked; the comparison made by the caller is what shows a failed
    // read.
    std::string out;
    murex::readWholeFile(path, out, 1 << 20);
    return out;
}

// The subject is what tells two messages apart, since StoredBody looks them up by it. The body has
// two lines of 12 characters with a CRLF between them and none at the end, which the selection and
// quoting tests count on.
CMsg Message(const char* subject, int minute)
{
    CMsg m;
    m.m_strFrom = "bob";
    m.m_strTo = "alice";
    m.m_strFromHost = "HOSTB";
    m.m_strToHost = "HOSTA";
    m.m_strSubject = subject;
    m.m_strBody = "plain line 1\r\nplain line 2";
    m.m_time = murex::OleDate::fromParts(2026, 12, 19, 9, minute, 0);
    m.m_nKind = MSGKIND_NORMAL;
    m.m_nIncoming = 1;
    return m;
}

// Holds a document with two received messages, of which only `shown` is the one the document
// currently displays. Tests open a window either directly with Open or through the real factory
// and main view with OpenThroughProgram.
struct MsgWindow : testing::Test {
    murex::Profile profile{murex::test::testHome() + "/msg.ini"};
    murex::test::ScriptedPrompt prompt;
    murex::test::FixedUser user{"alice"};
    std::unique_ptr<CMurexDoc> doc;
    TextViewSpy spy;
    CMsg shown = Message("shown", 1), other = Message("other", 2);

    void SetUp() override
    {
        // The toolbar's picture, where the program looks first.
        std::filesystem::copy_file(std::string(MUREX_TEST_RES_DIR) + "/bitmap168.png",
                                   std::string(std::getenv("MUREX21_HOME")) + "/bitmap168.png",
                                   std::filesystem::copy_options::overwrite_existing);
        profile.writeInt("Settings", "port", 4100);
        doc = std::make_unique<CMurexDoc>(DocServices{.profile = &profile, .prompt = &prompt, .startup = &user,
                                                      .hostName = std::string("HOSTA")});
        std::filesystem::create_directories(doc->m_strUserDir);
        // Both messages go into the same box and are saved before any window opens, so a later
        // read of the file finds the plain bodies unless a cipher result has replaced them.
        doc->AddToBox(doc->m_listReceived, shown);
        doc->AddToBox(doc->m_listReceived, other);
        ASSERT_TRUE(doc->SaveBox(doc->m_listReceived, doc->m_strAcceptFile));
        doc->m_nCurBox = BOX_RECEIVED;
        // Makes `shown` the text view's message. `other` lies in the same box but is not
        // displayed, which gives the case where the text view must not follow.
        doc->m_msgShown = shown;
        doc->AddView(&spy);
    }
    void TearDown() override
    {
        // The view holds a pointer to the factory, so it goes first. Deletions it posted are then
        // run by hand, because no event loop is turning here, while the factory and the document
        // still exist.
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        windows.reset();
        // The spy is declared after the document and so is destroyed before it; it is taken off
        // the view list while both are alive.
        doc->RemoveView(&spy);
    }
    // The program's window factory and main view over the document, `other` shown through them in
    // a message window, which is returned (null when none opened).
    std::unique_ptr<ProgramWindowFactory> windows;
    std::unique_ptr<CMurexView> view;
    CDlgMsgView* OpenThroughProgram()
    {
        profile.writeInt("Settings", "itiran", 0);
        windows = std::make_unique<ProgramWindowFactory>(prompt);
        MainViewServices s;
        s.doc = doc.get();
        s.windows = windows.get();
        s.pause = [](int) {};
        // A loopback address keeps the presence traffic of the real view on this machine.
        s.presenceTargets = {QHostAddress("127.0.0.9")};
        view = std::make_unique<CMurexView>(s, [] {});
        // The request travels through the document to its views, so the main view has to be
        // constructed before this call.
        doc->RequestShowMsg(other, 0);
        if (doc->m_viewState.m_listMsgWnd.size() != 1) return nullptr;
        // The cast is unchecked: it relies on the entry having been made by ProgramWindowFactory.
        // The dialog stays owned on the program's side, so callers get a bare pointer that is no
        // longer usable once the window closes.
        return static_cast<MessageWindowHandle&>(*doc->m_viewState.m_listMsgWnd[0]).Dialog();
    }
    // The body the box file holds for a message.
    std::string StoredBody(const CMsg& m)
    {
        // Loads the file into a fresh list instead of looking at the document's own one, so the
        // answer is what was really saved. The text for a missing message differs from every body
        // the tests expect.
        CMsgItemList list;
        doc->LoadBox(list, doc->m_strAcceptFile);
        for (const CMsgItem& i : list)
            if (i.m_strSubject == m.m_strSubject) return i.m_strBody;
        return "(missing)";
    }
    // Builds the window without factory or main view and hands ownership to the caller. The box
    // argument decides whether a cipher result is also saved: BOX_RECEIVED reaches the box file,
    // BOX_NONE changes only the window.
    std::unique_ptr<CDlgMsgView> Open(const CMsg& m, int box)
    {
        auto w = std::make_unique<CDlgMsgView>(*doc, MsgViewServices{});
        w->ShowMessage(m, box, murex::OleDate::now(), 0);
        return w;
    }
};

TEST_F(MsgWindow, TheEncipherResultLeavesTheBlockInTheBoxFileAndTheShownTextFollows)
{
    struct Case {
        CMsg msg;
        bool textViewFollows;
    } cases[] = {{shown, true}, {other, false}};
    for (const Case& c : cases) {
        spy.shown.clear();
        auto w = Open(c.msg, BOX_RECEIVED);
        EXPECT_EQ(w->Field(1087)->text(), QString::fromStdString(c.msg.m_strSubject));
        // The command only hands out a request. The spy records it and no cipher runs, so the test
        // plays the job itself: it writes the result file below and then reports the outcome to
        // the window.
        w->OnCommand(ID_MSG_ENCRYPT);
        ASSERT_EQ(spy.jobs.size(), 1u);
        EXPECT_EQ(spy.jobs[0].m_nTargetKind, CRYPT_TARGET_MSG_WINDOW);
        // Emptied so that the second case again counts exactly one job.
        spy.jobs.clear();
        ASSERT_TRUE(murex::replaceFileAtomically(doc->m_strTextCipherFile, "cipher bytes of the job"));
        w->OnCipherResult(JOBRES_ENCRYPTED, doc->m_strTextCipherFile);
        const std::string block = w->Logic().Msg().m_strBody;
        // rfind with position 0 can match only at the start, so this asks whether the body begins
        // with the marker line.
        EXPECT_EQ(block.rfind(kBlockBeginLine, 0), 0u) << block;
        EXPECT_EQ(w->Line(0), kBlockBeginLine);
        EXPECT_EQ(StoredBody(c.msg).rfind(kBlockBeginLine, 0), 0u);
        EXPECT_NE(StoredBody(c.msg).find("Y2lwaGVyIGJ5dGVzIG9mIHRoZSBqb2I="), std::string::npos);
        // For `shown` the view gets the new block exactly once; for `other` it gets nothing,
        // although that message's window and box file have changed just the same.
        EXPECT_EQ(spy.shown, c.textViewFollows ? std::vector<std::string>{block} : std::vector<std::string>{});
    }
}

TEST_F(MsgWindow, AFailedBlockWriteKeepsTheBodyAndAWindowOutsideTheBoxesSavesNothing)
{
    auto w = Open(shown, BOX_RECEIVED);
    std::filesystem::remove(doc->m_strTextCipherFile);
    w->OnCipherResult(JOBRES_ENCRYPTED, doc->m_strTextCipherFile);  // the job's file is gone
    // Neither the window's copy nor the stored one may change when the block cannot be built, or
    // the message text would be lost.
    EXPECT_EQ(w->Logic().Msg().m_strBody, shown.m_strBody);
    EXPECT_EQ(StoredBody(shown), shown.m_strBody);
    EXPECT_FALSE(prompt.texts().empty());  // the user was told

    // The same message and a usable result file, but no box: the window shows the block while the
    // stored body stays plain.
    auto lost = Open(shown, BOX_NONE);
    ASSERT_TRUE(murex::replaceFileAtomically(doc->m_strTextCipherFile, "cipher"));
    lost->OnCipherResult(JOBRES_ENCRYPTED, doc->m_strTextCipherFile);
    EXPECT_EQ(lost->Line(0), kBlockBeginLine);
    EXPECT_EQ(StoredBody(shown), shown.m_strBody);
    // Covers both windows above: the failed result and the one outside the boxes each leave the
    // text view alone, even though `shown` is its current message.
    EXPECT_TRUE(spy.shown.empty());
    lost->OnCipherResult(JOBRES_CANCELLED, {});
}

TEST_F(MsgWindow, NoWorkFileIsWrittenWhileAJobRuns)
{
    // Answers yes for either value of the argument, so whichever kind of job a command asks about,
    // one appears to be running.
    struct RunningJob : CipherJobQuery {
        bool IsCipherJobRunning(bool) const override { return true; }
    } running;
    doc->m_viewState.m_cipherJobs = &running;
    // Known contents are put into both work files first; finding them unchanged afterwards proves
    // that no command wrote there.
    ASSERT_TRUE(murex::replaceFileAtomically(doc->m_strTextFile, "the running job's text"));
    ASSERT_TRUE(murex::replaceFileAtomically(doc->m_strTempFile, "the running job's work"));
    auto w = Open(shown, BOX_RECEIVED);
    for (const int command : {ID_MSG_ENCRYPT, ID_MSG_DECRYPT, ID_MSG_REPLY})
        w->OnCommand(command);
    EXPECT_TRUE(spy.jobs.empty());
    EXPECT_TRUE(spy.composeCodes.empty());
    EXPECT_EQ(FileText(doc->m_strTextFile), "the running job's text");
    EXPECT_EQ(FileText(doc->m_strTempFile), "the running job's work");
    // The document holds a bare pointer to a local object, so it is cleared before that object
    // goes out of scope. It also ends the pretended job, and the same reply command now gets
    // through.
    doc->m_viewState.m_cipherJobs = nullptr;
    w->OnCommand(ID_MSG_REPLY);
    EXPECT_EQ(spy.composeCodes, std::vector<int>{0});
}

TEST_F(MsgWindow, MenuAndToolbar)
{
    auto w = Open(shown, BOX_RECEIVED);
    for (const int grayed : {ID_MSG_UNDO, ID_MSG_CUT, ID_MSG_PASTE, ID_MSG_DELETE})
        EXPECT_FALSE(w->MenuAction(grayed)->isEnabled()) << grayed;
    EXPECT_TRUE(w->MenuAction(ID_MSG_ENCRYPT)->isEnabled());
    EXPECT_EQ(w->ToolBar()->Items(), (std::vector<int>{ID_MSG_SAVE_TEXT, 0, ID_MSG_COPY, 0, ID_MSG_NEW, ID_MSG_REPLY,
                                                        0, ID_MSG_ENCRYPT, ID_MSG_DECRYPT, 0, ID_MSG_SETTINGS, 0,
                                                        ID_MSG_HELP}));
    EXPECT_EQ(w->ToolBar()->NeedText(ID_MSG_COPY), murex::cp932("ｺﾋﾟ-"));
    w->OnCommand(ID_MSG_SELECT_ALL);
    // The body is 26 bytes, but Qt's selection holds one separator character for the line break in
    // place of CR and LF: 12 + 1 + 12 = 25.
    EXPECT_EQ(w->TextControl()->textCursor().selectedText().size(), 25);
}

// Through the program's factory and main view: reply opens the compose dialog to the sender with
// the text quoted; a new message opens it without a subject.
TEST_F(MsgWindow, ReplyAndNewMessageOpenTheComposeDialog)
{
    CDlgMsgView* w = OpenThroughProgram();
    ASSERT_TRUE(w);

    EXPECT_TRUE(w->OnCommand(ID_MSG_REPLY));
    CDlgCompose* compose = windows->ComposeWindow();
    ASSERT_TRUE(compose);
    EXPECT_TRUE(compose->isVisible());
    EXPECT_EQ(compose->ToUserEdit()->text(), "bob");
    EXPECT_EQ(compose->ToHostEdit()->text(), "HOSTB");
    EXPECT_EQ(compose->SubjectEdit()->text(), "RE:other");
    // Every line gets the quote mark and a closing CRLF, including the last one, which had none in
    // the original body.
    EXPECT_EQ(compose->BodyText(), "> plain line 1\r\n> plain line 2\r\n");
    EXPECT_FALSE(std::filesystem::exists(doc->m_strTempFile));  // the quote file is gone

    // Hidden first so that the visibility check below tests the new command and not the reply
    // before it. The factory shows the same dialog again, with the earlier "RE:other" subject
    // cleared.
    compose->hide();
    EXPECT_TRUE(w->OnCommand(ID_MSG_NEW));
    EXPECT_EQ(windows->ComposeWindow(), compose);
    EXPECT_TRUE(compose->isVisible());
    EXPECT_TRUE(compose->SubjectEdit()->text().isEmpty());
    EXPECT_TRUE(prompt.texts().empty());
}

// Through the program's factory and main view: Esc takes the window's entry away; a result that
// comes afterwards finds nobody.
TEST_F(MsgWindow, EscapeRemovesTheEntryWithoutACrash)
{
    CDlgMsgView* w = OpenThroughProgram();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Logic().Box(), BOX_RECEIVED);
    QTest::keyClick(w->TextControl(), Qt::Key_Return);  // Enter does nothing
    EXPECT_EQ(doc->m_viewState.m_listMsgWnd.size(), 1u);
    const WindowId id = 1;
    QTest::keyClick(w->TextControl(), Qt::Key_Escape);
    EXPECT_TRUE(doc->m_viewState.m_listMsgWnd.empty());
    // The entry leaves the list at once, while a deletion posted by the close waits for the event
    // loop. It is run here so the late result arrives after it; `w` must not be used from this
    // point.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(windows->DeliverCipherResult(CRYPT_TARGET_MSG_WINDOW, id, JOBRES_ENCRYPTED, {}));
}

}  // namespace
