// Enciphering and deciphering the shown message through the main view's job queue with the real
// worker: the result lands on the message that asked, whatever is shown when the job ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "doc_pair.h"
#include "core/main_view.h"
#include "core/main_view_shell.h"
#include "crypt/crypt_prompts.h"
#include "no_windows.h"
#include "platform/atomic_file.h"
#include "ui/cipher/cipher_job_runner.h"
#include "ui/cipher/qt_cipher_windows.h"
#include "ui/common/window_registry.h"
#include "views_rig.h"

namespace {

using murex::test::Instance;
using murex::test::ViewsRig;
using murex::test::waitFor;

// A shell with no window behind it: its actions do nothing, the main window counts as visible, and
// the screen has a fixed size, so MainView runs without a tray or a display.
struct QuietShell : MainViewShell {
    void SetTrayIcon(int, const std::string&) override {}
    void RemoveTrayIcon() override {}
    void ShowTrayMenu(const TrayMenuState&) override {}
    bool IsMainWindowVisible() const override { return true; }
    void BringMainWindowToFront() override {}
    void MakeMainWindowTopmost() override {}
    void EndMainWindowTopmost() override {}
    void SetWaitCursor(bool) override {}
    int ScreenWidth() const override { return 1280; }
    int ScreenHeight() const override { return 1024; }
    void SaveLayoutAndExit() override {}
};

// Answers with one password; a new password waits until the gate opens.
struct GatedPrompts : CryptPrompts {
    // Runs on the job's thread. It reports through asked that the job has come this far, then
    // holds the job there until the gate opens, and passes the answer to accept before returning
    // it. What accept returns is ignored, and the second key goes back as it came.
    PasswordAnswer AskNewPassword(const std::string& secondKey,
                                  const std::function<std::string(const PasswordAnswer&)>& accept) override
    {
        asked = true;
        // Nothing but the gate ends this loop, not even a cancel, so a test that closes the gate
        // must open it again before it waits for the job.
        while (!gate)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        PasswordAnswer answer{true, "a long password", "hint", secondKey};
        accept(answer);
        return answer;
    }
    PasswordAnswer AskTextPassword(const std::string&, const std::string& secondKey) override
    {
        return {true, "a long password", {}, secondKey};
    }
    murex::PromptAnswer Ask(const murex::Prompt&) override { return murex::PromptAnswer::Yes; }
    // Atomic because the test thread and the worker both use them. The gate starts open, so a job
    // is held only where a test closes it.
    std::atomic<bool> gate{true}, asked{false};
};

CMsg Received(std::string subject, std::string body, int second)
{
    CMsg m;
    m.m_strFrom = "alice";
    m.m_strFromHost = "HOSTA";
    m.m_strTo = "bob";
    m.m_strToHost = "HOSTB";
    m.m_strSubject = std::move(subject);
    m.m_strBody = std::move(body);
    m.m_time = murex::OleDate::fromParts(2026, 12, 1, 10, 0, second);
    m.m_nState = MSGSTATE_OPENED;
    m.m_nIncoming = 1;
    return m;
}

// Reads from the file, since the result must be stored and not just shown. The fallback text tells
// a lost message from one with an empty body.
std::string BodyOnFile(CMurexDoc& doc, const std::string& subject)
{
    CMsgItemList list;
    doc.LoadBox(list, doc.m_strAcceptFile);
    for (const CMsgItem& item : list)
        if (item.m_strSubject == subject) return item.m_strBody;
    return "(missing)";
}

struct CipherFixture : testing::Test {
    MapHostResolver resolver;
    Instance in{"bob", "HOSTB", "127.0.0.2", &resolver, 31200, {}};
    CMurexDoc& doc = *in.doc;
    std::shared_ptr<GatedPrompts> prompts = std::make_shared<GatedPrompts>();
    QtCipherJobRunner runner{prompts};
    WindowRegistry registry;
    QtCipherWindows cipherWindows{registry, nullptr};
    murex::test::NoWindows windows;
    QuietShell shell;
    std::unique_ptr<MainView> mainView;
    std::unique_ptr<ViewsRig> views;

    const std::string textA = "first line of A\r\nsecond line of A";
    const std::string textB = "B stays as it is";

    void SetUp() override
    {
        doc.RemoveView(&in.view);
        CMsgItemList items;
        doc.AddToBox(items, Received("A", textA, 1));
        doc.AddToBox(items, Received("B", textB, 2));
        ASSERT_TRUE(doc.SaveBox(items, doc.m_strAcceptFile));
        MainViewServices s{.doc = &doc, .windows = &windows, .shell = &shell};
        s.pause = [](int) {};
        s.cipher = &runner;
        s.cipherWindows = &cipherWindows;
        mainView = std::make_unique<MainView>(s);
        // The text view asks for a job through a document notification, so the main view has to be
        // registered to receive it.
        doc.AddView(mainView.get());
        views = std::make_unique<ViewsRig>(doc);
    }
    // Reverse of SetUp: the views go first, and the document drops its pointer to the main view
    // before that is destroyed.
    void TearDown() override
    {
        views.reset();
        doc.RemoveView(mainView.get());
        mainView.reset();
    }
    // Looks the row up by the subject in column 1, because the list's order depends on the message
    // times. Returns -1 when no row matches.
    int RowOf(const std::string& subject) const
    {
        for (int i = 0; i < views->list->topLevelItemCount(); ++i)
            if (views->Row(i)->text(1) == QString::fromStdString(subject)) return i;
        return -1;
    }
    bool JobDone() const { return !mainView->IsCipherJobRunning(); }
};

TEST_F(CipherFixture, AJobForOneMessageLandsOnItWhileAnotherIsShown)
{
    views->Select(RowOf("A"));
    EXPECT_EQ(views->Text(), "first line of A\nsecond line of A");
    prompts->gate = false;
    views->list->Logic().OnEncrypt();
    ASSERT_TRUE(mainView->IsCipherJobRunning());
    // Waits until the job is inside the password prompt, so the change of selection below surely
    // happens while it runs.
    ASSERT_TRUE(waitFor([&] { return prompts->asked.load(); }, 10000));

    views->Select(RowOf("B"));  // the user moves on while the job runs
    EXPECT_EQ(views->Text().toStdString(), textB);
    // While the job runs nothing writes its work files: a second request is refused with a message.
    in.prompt.clear();
    views->list->Logic().OnEncrypt();
    EXPECT_EQ(in.prompt.texts().size(), 1u);

    prompts->gate = true;
    ASSERT_TRUE(waitFor([&] { return JobDone(); }, 30000));
    EXPECT_EQ(views->Text().toStdString(), textB);
    EXPECT_EQ(BodyOnFile(doc, "B"), textB);
    const std::string block = BodyOnFile(doc, "A");
    // Searching back from position 0 can match only there, so this checks that the body starts
    // with the begin line.
    EXPECT_EQ(block.rfind(kBlockBeginLine, 0), 0u) << block;
    EXPECT_NE(block.find(kBlockEndLine), std::string::npos);

    // Coming back shows the block from the box; deciphering gives the text back.
    views->Select(RowOf("A"));
    EXPECT_TRUE(views->Text().startsWith(QString::fromLatin1(kBlockBeginLine)));
    views->list->Logic().OnDecrypt();
    ASSERT_TRUE(waitFor([&] { return JobDone(); }, 30000));
    // The box gets the text back byte for byte, CR LF included, while the view shows one line end
    // more after the last line.
    EXPECT_EQ(BodyOnFile(doc, "A"), textA);
    EXPECT_EQ(views->Text(), "first line of A\nsecond line of A\n");
    EXPECT_TRUE(doc.m_util.IsFileMissing(doc.m_strTextFile));  // no plain text left in a work file
}

TEST_F(CipherFixture, TheTextLimitAndATextWithoutABlock)
{
    struct Case {
        std::size_t bytes;
        bool starts;
    };
    for (const Case c : {Case{10240, true}, Case{10241, false}}) {
        // Lines of 100 bytes joined by CR LF, as the work file holds them.
        std::string text;
        // Each line adds 102 bytes. For 10240, 100 lines make 10200 and the rest is 40 bytes of y;
        // for 10241 it is 41. The line ends count towards the limit.
        while (text.size() + 102 <= c.bytes)
            text += std::string(100, 'x') + "\r\n";
        text += std::string(c.bytes - text.size(), 'y');
        CMsgItemList items;
        doc.AddToBox(items, Received("long", text, 3));
        ASSERT_TRUE(doc.SaveBox(items, doc.m_strAcceptFile));
        doc.UpdateViews(BOX_RECEIVED);
        views->Select(RowOf("long"));
        in.prompt.clear();
        // With the gate shut an accepted job cannot finish before the check below, so running or
        // not shows whether it was started.
        prompts->gate = false;
        views->list->Logic().OnEncrypt();
        EXPECT_EQ(mainView->IsCipherJobRunning(), c.starts) << c.bytes;
        if (!c.starts) {
            EXPECT_EQ(in.prompt.texts(),
                      std::vector<std::string>{murex::cp932("ｻｲｽﾞが大きすぎます（暗号の上限は10,240ﾊﾞｲﾄです）")});
        }
        // Cancelled before the gate opens, so the password arrives in a job already given up and
        // the body stays plain. For the refused size there is no job and the wait ends at once.
        runner.Cancel();
        prompts->gate = true;
        ASSERT_TRUE(waitFor([&] { return JobDone(); }, 30000));
        EXPECT_EQ(BodyOnFile(doc, "long"), text);
    }

    // Deciphering a text without a block says so and starts nothing; the cipher work file is empty.
    views->Select(0);
    in.prompt.clear();
    views->list->Logic().OnDecrypt();
    EXPECT_FALSE(mainView->IsCipherJobRunning());
    EXPECT_EQ(in.prompt.texts(), std::vector<std::string>{murex::cp932("暗号文では無いか、または暗号文が壊れています")});
    EXPECT_EQ(std::filesystem::file_size(doc.m_strTextCipherFile), 0u);
}

TEST_F(CipherFixture, TheQuoteFileIsWrittenOnlyWhenNoJobRuns)
{
    struct Compose : DocView {
        std::vector<int> codes;
        void OnComposeFromRow(const CMsgRow&, int code) override { codes.push_back(code); }
    } compose;
    doc.AddView(&compose);
    views->Select(RowOf("B"));
    // Code 1 writes the quote file and goes no further; code 0 also hands the row to the views for
    // composing.
    doc.NotifySaveShownText({}, 1);
    EXPECT_TRUE(compose.codes.empty());
    std::string quote;
    ASSERT_TRUE(murex::readWholeFile(doc.m_strTempFile, quote, 1 << 20));
    EXPECT_EQ(quote, textB);
    doc.NotifySaveShownText({}, 0);
    EXPECT_EQ(compose.codes, std::vector<int>{0});

    views->Select(RowOf("A"));
    prompts->gate = false;
    views->list->Logic().OnEncrypt();
    ASSERT_TRUE(waitFor([&] { return prompts->asked.load(); }, 10000));
    in.prompt.clear();
    doc.NotifySaveShownText({}, 0);  // the quote file is the running job's work file
    // Still the one entry from before: the refused request must not start composing with a file
    // the job is using.
    EXPECT_EQ(compose.codes, std::vector<int>{0});
    EXPECT_EQ(in.prompt.texts().size(), 1u);
    runner.Cancel();
    prompts->gate = true;
    ASSERT_TRUE(waitFor([&] { return JobDone(); }, 30000));
    EXPECT_EQ(BodyOnFile(doc, "A"), textA);  // a cancelled job changes nothing
    // compose is local to this test, so the document must let go of it before it is destroyed.
    doc.RemoveView(&compose);
}

}  // namespace
