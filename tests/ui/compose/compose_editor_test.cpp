// The compose dialog as an editor: quoting, text files byte for byte, new/open/save, the toolbar,
// and the body's cipher requests with their size limit and the read-only body while they run.
#include <gtest/gtest.h>

#include <QMenuBar>

#include "compose_rig.h"
#include "core/cipher_job_codes.h"
#include "core/cipher_job_queue.h"
#include "crypt/marked_block.h"
#include "platform/atomic_file.h"
#include "ui/common/tip_toolbar.h"
#include "ui/compose/compose_commands.h"

namespace {

using composetest::B;
using composetest::ViewSide;
using murex::test::DocPair;

// The queue takes each request and starts its job, and tells whether a job runs.
struct CipherRequests : DocView, CipherJobQuery {
    bool* running = nullptr;
    std::vector<CCryptRequest> requests;
    void OnCipherJob(const CCryptRequest& request, int) override
    {
        requests.push_back(request);
        *running = true;
    }
    bool IsCipherJobRunning(bool) const override { return *running; }
};

struct EditorFixture : testing::Test {
    DocPair pair;
    ViewSide side{*pair.a};
    CMurexDoc& doc = side.doc();
    CipherRequests cipher;
    bool jobRunning = false;
    std::vector<std::string> opened, saved;
    std::string openPath, savePath;
    CDlgCompose* dlg = nullptr;

    void SetUp() override
    {
        side.windows.SetFileChoosers(
            [this] {
                opened.push_back(openPath);
                return openPath;
            },
            [this] {
                saved.push_back(savePath);
                return savePath;
            });
        doc.RequestCompose(MSGKIND_NORMAL, "");
        dlg = side.dlg();
        ASSERT_NE(dlg, nullptr);
        // The queue itself is the main view's: here a request is only recorded, and a job runs
        // while jobRunning says so.
        doc.RemoveView(&side.logic());
        cipher.running = &jobRunning;
        doc.AddView(&cipher);
        doc.m_viewState.m_cipherJobs = &cipher;
    }
    void TearDown() override
    {
        doc.RemoveView(&cipher);
        doc.m_viewState.m_cipherJobs = nullptr;
    }
    std::string Path(const char* name) const { return doc.m_strUserDir + "/" + name; }
    static std::string Read(const std::string& path)
    {
        std::string out;
        murex::readWholeFile(path, out, 1 << 20);
        return out;
    }
};

TEST_F(EditorFixture, QuotingPutsTheMarkInFrontOfEveryLineWithoutTouchingWorkFiles)
{
    dlg->SetBodyText("one\r\n\r\ntwo");
    ASSERT_TRUE(murex::replaceFileAtomically(doc.m_strTempFile, "another job's file"));
    jobRunning = true;  // another window's job: quoting works in memory only
    dlg->OnCommand(ID_COMPOSE_QUOTE_REPLY);
    EXPECT_EQ(dlg->BodyText(), "> one\r\n> \r\n> two\r\n");
    dlg->OnCommand(ID_COMPOSE_QUOTE_REPLY);
    EXPECT_EQ(dlg->BodyText(), "> > one\r\n> > \r\n> > two\r\n");
    EXPECT_EQ(Read(doc.m_strTempFile), "another job's file");
    // Nor is the quote file read into the body while a job may be using it.
    doc.RequestComposeFromRow(CMsgRow{.m_strName = "bob", .m_strPeerHost = "HOSTB", .m_strSubject = "s"}, 0);
    EXPECT_EQ(dlg->BodyText(), "> > one\r\n> > \r\n> > two\r\n");
    EXPECT_EQ(Read(doc.m_strTempFile), "another job's file");
    jobRunning = false;
    dlg->SetBodyText("");
    dlg->OnQuoteReply();
    EXPECT_EQ(dlg->BodyText(), "");
}

TEST_F(EditorFixture, TextFilesComeBackByteForByte)
{
    const std::string longLine(5000, 'x');
    const std::string bytes = B("一行目") + "\r\n" + longLine + B("終わり") + "\r\n\r\nlast\r\n";
    openPath = Path("in.txt");
    ASSERT_TRUE(murex::replaceFileAtomically(openPath, bytes));
    dlg->OnCommand(ID_COMPOSE_FILE_OPEN);
    EXPECT_EQ(dlg->FilePath(), openPath);
    EXPECT_EQ(dlg->windowTitle(), QString::fromStdString(openPath) + QString::fromUtf8(" - Murex21 ﾒｯｾｰｼﾞｴﾃﾞｨﾀ"));
    dlg->OnCommand(ID_COMPOSE_FILE_SAVE);  // over the file it came from, without asking
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(Read(openPath), bytes);

    // After "新規作成" the save asks for a name instead of overwriting the file opened before.
    dlg->OnCommand(ID_COMPOSE_FILE_NEW);
    EXPECT_EQ(dlg->BodyText(), "");
    EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("Murex21 ﾒｯｾｰｼﾞｴﾃﾞｨﾀ"));
    dlg->OnCommand(ID_COMPOSE_EDIT_UNDO);  // the new body was one edit
    EXPECT_NE(dlg->BodyText(), "");
    dlg->OnCommand(ID_COMPOSE_FILE_NEW);
    dlg->SetBodyText("fresh");
    savePath = Path("out.txt");
    dlg->OnCommand(ID_COMPOSE_FILE_SAVE);
    EXPECT_EQ(saved.size(), 1u);
    EXPECT_EQ(Read(savePath), "fresh");
    EXPECT_EQ(Read(openPath), bytes);

    // An empty file leaves body and title but is remembered; a missing one is refused.
    const QString title = dlg->windowTitle();
    openPath = Path("empty.txt");
    ASSERT_TRUE(murex::replaceFileAtomically(openPath, ""));
    dlg->OnFileOpen();
    EXPECT_EQ(dlg->BodyText(), "fresh");
    EXPECT_EQ(dlg->windowTitle(), title);
    EXPECT_EQ(dlg->FilePath(), openPath);
    openPath = Path("missing.txt");
    pair.a->prompt.clear();
    dlg->OnFileOpen();
    EXPECT_EQ(pair.a->prompt.texts(), (std::vector<std::string>{B("選択されたﾌｧｲﾙが開けません。")}));
    EXPECT_EQ(dlg->BodyText(), "fresh");
}

TEST_F(EditorFixture, MenuAndToolbarCarryTheCommands)
{
    std::vector<QString> menus;
    for (QAction* a : dlg->MenuBar()->actions())
        menus.push_back(a->text());
    EXPECT_EQ(menus, (std::vector<QString>{QString::fromUtf8("ﾌｧｲﾙ(&F)"), QString::fromUtf8("編集(&E)"),
                                           QString::fromUtf8("表示(&V)"), QString::fromUtf8("ｸﾘｯﾌﾟﾎﾞｰﾄﾞ(&C)"),
                                           QString::fromUtf8("ﾒｯｾｰｼﾞ(&D)"), QString::fromUtf8("作成ﾒｯｾｰｼﾞの暗号(&T)"),
                                           QString::fromUtf8("ﾍﾙﾌﾟ(&H)")}));
    CTipToolBarCtrl& bar = *dlg->ToolBar();
    ASSERT_EQ(bar.Items(), ComposeToolBar().items);
    EXPECT_EQ(bar.ButtonOf(ID_COMPOSE_QUOTE_REPLY)->toolTip(), QString::fromUtf8("返信用に「 > 」を付ける"));
    EXPECT_EQ(bar.ButtonOf(ID_SETTINGS_SYSTEM)->toolTip(), QString::fromUtf8("ｼｽﾃﾑ設定"));
    EXPECT_EQ(bar.ImageOf(ID_HELP_INDEX), 11);
    // A command of the main window goes its way.
    std::vector<int> routed;
    ComposeServices services{.doc = &doc, .route = [&](int c) {
                                 routed.push_back(c);
                                 return true;
                             }};
    CDlgCompose own(services, side.view.get());
    own.ToolBar()->ButtonOf(ID_SETTINGS_SYSTEM)->trigger();
    EXPECT_EQ(routed, (std::vector<int>{ID_SETTINGS_SYSTEM}));
}

TEST_F(EditorFixture, BodyCipherHasItsLimitAndIsReadOnlyWhileItsJobRuns)
{
    // 10,240 bytes as written (CR LF counted) are taken; one more is refused.
    const std::string line(98, 'a');
    std::string exact;
    for (int i = 0; i < 102; ++i)
        exact += line + "\r\n";  // 102 * 100 = 10,200
    exact += std::string(40, 'b');
    ASSERT_EQ(exact.size(), 10240u);
    dlg->SetBodyText(exact + "c");
    pair.a->prompt.clear();
    dlg->OnEncrypt();
    EXPECT_TRUE(cipher.requests.empty());
    ASSERT_EQ(pair.a->prompt.texts().size(), 1u);
    EXPECT_EQ(pair.a->prompt.texts()[0].find(B("ｻｲｽﾞが大きすぎます。")), 0u);

    dlg->SetBodyText(exact);
    dlg->OnEncrypt();
    ASSERT_EQ(cipher.requests.size(), 1u);
    EXPECT_EQ(cipher.requests[0].m_strPath, doc.m_strTextFile);
    EXPECT_EQ(cipher.requests[0].m_nTargetKind, CRYPT_TARGET_COMPOSE);
    EXPECT_EQ(cipher.requests[0].m_hWndTarget, dlg->Id());
    EXPECT_EQ(Read(doc.m_strTextFile), exact);
    EXPECT_TRUE(dlg->Body()->isReadOnly());
    // Edits cannot land meanwhile: the result replaces the body as it was asked for.
    dlg->OnCommand(ID_COMPOSE_QUOTE_REPLY);
    dlg->OnFileNew();
    EXPECT_EQ(dlg->BodyText(), exact);
    // Nor is the plain body sent: sending waits for the job (no check of the message even starts).
    pair.a->prompt.clear();
    dlg->OnOK();
    EXPECT_TRUE(pair.a->prompt.texts().empty());
    EXPECT_TRUE(dlg->isVisible());
    ASSERT_TRUE(murex::replaceFileAtomically(doc.m_strTextCipherFile, "cipher bytes"));
    jobRunning = false;
    dlg->OnCipherResult(JOBRES_ENCRYPTED, doc.m_strTextCipherFile);
    EXPECT_FALSE(dlg->Body()->isReadOnly());
    EXPECT_EQ(dlg->BodyText().find(kBlockBeginLine), 0u);

    // A job that ends without a result gives the body back once the queue is idle.
    dlg->SetBodyText("short");
    dlg->OnEncrypt();
    EXPECT_TRUE(dlg->Body()->isReadOnly());
    jobRunning = false;
    EXPECT_TRUE(murex::test::waitFor([&] { return !dlg->Body()->isReadOnly(); }, 2000));
    // A result for a request that is no longer pending changes nothing.
    dlg->OnCipherResult(JOBRES_ENCRYPTED, doc.m_strTextCipherFile);
    EXPECT_EQ(dlg->BodyText(), "short");
}

}  // namespace
