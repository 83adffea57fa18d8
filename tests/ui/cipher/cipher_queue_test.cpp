// The main view's cipher job queue: the file checks, one job at a time, the progress dialog, the end
// codes; then the real worker behind the real runner, with scripted prompts.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/main_view.h"
#include "core/window_factory.h"
#include "crypt/crypt_prompts.h"
#include "doc_pair.h"
#include "fake_cipher_jobs.h"
#include "fake_shell.h"
#include "no_windows.h"
#include "platform/cp932.h"
#include "scripted_prompt.h"
#include "ui/cipher/cipher_job_runner.h"
#include "ui/cipher/dlg_password.h"
#include "ui/cipher/dlg_progress.h"
#include "ui/cipher/qt_crypt_prompts.h"

namespace {

using murex::test::waitFor;

// ---- fakes of the windows the main view needs ----

using murex::test::FakeShell;
using NoWindows = murex::test::NoWindows;
using FakeRunner = murex::test::FakeCipherRunner;
using FakeCipherWindows = murex::test::FakeCipherWindows;

// Records what the document tells its text views, which is where the result of a
// CRYPT_TARGET_TEXT_VIEW job shows up.
struct TextViewLog : DocView {
    void OnTextView(const std::string& text, int code) override { calls.emplace_back(text, code); }
    std::vector<std::pair<std::string, int>> calls;
};

// One main view on a document, with the queue's services.
struct QueueRig {
    // Members are built in this order: the resolver comes before the instance that takes its
    // address, and the view comes last because it is given pointers to the others.
    MapHostResolver resolver;
    murex::test::Instance in{"alice", "HOSTA", "127.0.0.1", &resolver, 30000, {}};
    NoWindows windows;
    FakeShell shell;
    FakeCipherWindows cipherWindows;
    TextViewLog textView;
    std::unique_ptr<MainView> view;

    // The runner belongs to the test and must outlive the rig, since the view may still use it
    // while it is being destroyed. Tests therefore declare the runner first.
    explicit QueueRig(CipherJobRunner& runner)
    {
        MainViewServices s{.doc = in.doc.get(), .windows = &windows, .shell = &shell};
        s.pause = [](int) {};
        s.cipher = &runner;
        s.cipherWindows = &cipherWindows;
        view = std::make_unique<MainView>(s);
        in.doc->AddView(&textView);
    }
    ~QueueRig()
    {
        // Both steps run while the document, the fake windows and the shell still exist: the log
        // leaves the document's list, then the view goes. With a job still open, this is also
        // where the end of the worker is waited for.
        in.doc->RemoveView(&textView);
        view.reset();
    }
    CMurexDoc& doc() { return *in.doc; }
    // A running count of stop sounds; tests compare it with an earlier value rather than with
    // zero.
    int beeps() const { return in.sound.stops; }
    std::string Write(const std::string& name, const std::string& content)
    {
        // The temporary stream is closed at the end of its statement, so the content is in the
        // file on return. Binary mode keeps \r\n as written.
        const std::string path = doc().m_strUserDir + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    void Ask(const std::string& path, std::int32_t kind = CRYPT_TARGET_COMPOSE, WindowId target = 7)
    {
        // Sends the request through the document, as a window would, and not straight to the view.
        // 600 is the code that asks for a start; a notification with 601 starts nothing.
        doc().NotifyCipherJob({path, kind, target}, 600);
    }
};

std::string Slurp(const std::string& path)
{
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// ---- the queue with a fake worker ----

TEST(CipherQueue, RefusesFilesItCannotProcess)
{
    FakeRunner runner;
    QueueRig rig(runner);
    const std::string readOnly = rig.Write("ro.pdt", "text");
    ::chmod(readOnly.c_str(), 0444);
    const std::string folder = rig.doc().m_strUserDir + "/folder";
    std::filesystem::create_directory(folder);
    struct Case {
        std::string path;
        const char* text;
        murex::PromptIcon icon;
    };
    // Expected texts are written in UTF-8 here and converted to cp932 for the comparison, because
    // the prompt receives them in that encoding.
    const Case cases[] = {
        {rig.doc().m_strUserDir + "/missing.pdt", "ﾌｧｲﾙの読み込みｴﾗｰ", murex::PromptIcon::Information},
        {readOnly, "読みとり専用ﾌｧｲﾙですので処理されません。", murex::PromptIcon::Warning},
        {folder, "ｼｽﾃﾑﾌｧｲﾙですので処理されません。", murex::PromptIcon::None},
        {rig.Write(".hidden.pdt", "text"), "隠しﾌｧｲﾙですので処理されません。", murex::PromptIcon::None},
        {rig.Write("empty.pdt", ""), "ﾌｧｲﾙが空なので登録されません。", murex::PromptIcon::None},
    };
    int beeps = rig.beeps();
    for (const Case& c : cases) {
        // Clearing first makes the count below belong to this case alone, so a second message for
        // the same file would fail.
        rig.in.prompt.clear();
        rig.Ask(c.path);
        const auto asked = rig.in.prompt.asked();
        ASSERT_EQ(asked.size(), 1u) << c.path;
        EXPECT_EQ(asked[0].text, murex::cp932(c.text)) << c.path;
        EXPECT_EQ(asked[0].icon, c.icon) << c.path;
        // The expected count goes up by one per refused file, so a missing beep and a doubled one
        // both fail.
        EXPECT_EQ(rig.beeps(), ++beeps) << c.path;
    }
    EXPECT_EQ(runner.starts, 0);
    // A refused file must also leave the list and open neither the progress dialog nor the wait
    // cursor, or it would stand in the way of the next request.
    EXPECT_TRUE(rig.doc().m_listCipherFiles.empty());
    EXPECT_EQ(rig.cipherWindows.progress.open, 0);
    EXPECT_EQ(rig.shell.waitDepth, 0);
}

TEST(CipherQueue, StartsOneJobWithItsDirectionAndPaths)
{
    FakeRunner runner;
    QueueRig rig(runner);
    // Both settings are written before the request, since the job setup is filled when the job
    // starts. The second key arrives as the text "5", the cpu value as a number.
    rig.doc().Profile().writeInt("Settings", rig.doc().UserValueName("second_key"), 5);
    rig.doc().Profile().writeInt("Settings", "cpu", 2);
    // A long path keeps every character: the result must sit where the windows read it.
    const std::string plain = rig.Write(std::string(240, 'p') + ".pdt", "text");
    rig.doc().NotifyCipherJob({plain, CRYPT_TARGET_COMPOSE, 7}, 601);  // not a request to start
    EXPECT_EQ(runner.starts, 0);

    rig.Ask(plain);
    ASSERT_EQ(runner.starts, 1);
    EXPECT_EQ(runner.setup.direction, 0);
    EXPECT_EQ(runner.setup.mode, 10);
    EXPECT_EQ(runner.setup.source, plain);
    // The file name has 244 characters, and 248 with the suffix, so a shorter fixed buffer on the
    // way would cut it and fail here.
    EXPECT_EQ(runner.setup.dest, plain + ".hv3");
    EXPECT_EQ(runner.setup.work1, rig.doc().m_strTempFile);
    EXPECT_EQ(runner.setup.work2, rig.doc().m_strHexFile);
    EXPECT_EQ(runner.setup.secondKey, "5");
    EXPECT_EQ(runner.setup.cpu, 2);
    EXPECT_EQ(runner.setup.keys, rig.doc().m_szKeys);
    EXPECT_TRUE(rig.doc().m_listCipherFiles.empty());
    EXPECT_EQ(rig.cipherWindows.progress.open, 1);
    EXPECT_EQ(rig.cipherWindows.progress.status, murex::cp932("解析中です..."));
    EXPECT_EQ(rig.shell.waitDepth, 1);

    // A second request while the job runs starts nothing, and a window that wants to write the shared
    // work files is told to wait.
    const std::string cipher = rig.Write("mail.pdt.hv3", "data");
    rig.Ask(cipher);
    EXPECT_EQ(runner.starts, 1);
    rig.in.prompt.clear();
    // Asked with true, the check also tells the user, which the prompt count below proves. The
    // call with false further down is the plain question.
    EXPECT_TRUE(rig.doc().IsCipherJobRunning(true));
    EXPECT_EQ(rig.in.prompt.asked().size(), 1u);

    // The dialog's cancel only passes the wish on to the runner. The job counts as running until
    // the runner reports its end, here with 300.
    rig.cipherWindows.cancel();
    EXPECT_EQ(runner.cancels, 1);
    runner.End(300);
    // Nothing runs after the end, so the request refused meanwhile was not kept for later and has
    // to be made again.
    EXPECT_FALSE(rig.doc().IsCipherJobRunning(false));

    rig.Ask(cipher);
    ASSERT_EQ(runner.starts, 2);
    EXPECT_EQ(runner.setup.direction, 1);
    // For deciphering, the setup carries the path of the request unchanged as dest. The name of
    // the plain file comes from the worker with its end report.
    EXPECT_EQ(runner.setup.dest, cipher);
}

TEST(CipherQueue, CancelStaysPossibleUpToEightyPercent)
{
    FakeRunner runner;
    QueueRig rig(runner);
    rig.Ask(rig.Write("a.pdt", "text"));
    runner.callbacks.progress(80);
    runner.callbacks.progress(81);
    EXPECT_EQ(rig.cipherWindows.progress.percents, (std::vector<int>{80, 81}));
    // The first entry dates from the start of the job, the other two from the reports: 80 still
    // allows a cancel, 81 is the first value that does not.
    EXPECT_EQ(rig.cipherWindows.progress.enabled, (std::vector<bool>{true, true, false}));
    runner.End(600);
    runner.callbacks.progress(10);  // a late report after the end is ignored
    EXPECT_EQ(rig.cipherWindows.progress.percents.size(), 2u);
}

TEST(CipherQueue, EachEndCodeGivesItsMessageAndOneBeep)
{
    const std::string fileError =
        "ﾌｧｲﾙｴﾗｰです。ﾃﾞｰﾀが壊れています。下記ﾌｧｲﾙがﾊｰﾄﾞﾃﾞｨｽｸにあるか確認してください。\n";
    struct Case {
        std::int32_t result;
        std::string message;  // UTF-8, empty for none
    };
    // 600 and 601 are the two successful ends and hand over a result. 800 names the failed file
    // after its text, 801 reports a wrong password, and the remaining codes end without a message.
    const Case cases[] = {
        {600, ""},
        {601, ""},
        {300, ""},
        {803, ""},
        {804, ""},
        {809, ""},
        {800, fileError + "/work/failed"},
        {801, "ﾊﾟｽﾜｰﾄﾞが違います...。"},
    };
    for (const Case& c : cases) {
        FakeRunner runner;
        QueueRig rig(runner);
        rig.Ask(rig.Write("a.pdt", "text"));
        // Taken after the request, so that only the sound of the end is counted.
        const int beeps = rig.beeps();
        rig.in.prompt.clear();
        runner.End(c.result, "/work/failed", "/work/dest");
        const auto texts = rig.in.prompt.texts();
        if (c.message.empty())
            EXPECT_TRUE(texts.empty()) << c.result;
        else
            EXPECT_EQ(texts, std::vector<std::string>{murex::cp932(c.message)}) << c.result;
        EXPECT_EQ(rig.beeps(), beeps + 1) << c.result;
        EXPECT_EQ(rig.shell.waitDepth, 0) << c.result;
        EXPECT_EQ(rig.cipherWindows.progress.open, 0) << c.result;
        EXPECT_EQ(rig.cipherWindows.deliveries.size(), c.result == 600 || c.result == 601 ? 1u : 0u);
        // The first end has closed the job. Without that guard a repeated report would beep again
        // and could deliver the result twice.
        runner.End(c.result);  // a second end report changes nothing
        EXPECT_EQ(rig.beeps(), beeps + 1) << c.result;
    }
}

TEST(CipherQueue, HandsTheResultBackByTargetKind)
{
    FakeRunner runner;
    QueueRig rig(runner);
    rig.Ask(rig.Write("a.pdt", "text"), CRYPT_TARGET_MSG_WINDOW, 42);
    // The window's id and kind given with the request must come back with the result, because the
    // end report carries only the code and the paths.
    runner.End(601, {}, "/work/plain");
    ASSERT_EQ(rig.cipherWindows.deliveries.size(), 1u);
    EXPECT_EQ(rig.cipherWindows.deliveries[0].kind, CRYPT_TARGET_MSG_WINDOW);
    EXPECT_EQ(rig.cipherWindows.deliveries[0].target, 42u);
    EXPECT_EQ(rig.cipherWindows.deliveries[0].result, 601);
    EXPECT_EQ(rig.cipherWindows.deliveries[0].dest, "/work/plain");

    rig.Ask(rig.Write("b.pdt", "text"), CRYPT_TARGET_TEXT_VIEW, 0);
    runner.End(600);
    rig.Ask(rig.Write("c.pdt", "text"), CRYPT_TARGET_TEXT_VIEW, 0);
    runner.End(601);
    using Call = std::pair<std::string, int>;
    // Text view jobs are announced through the document: 600 becomes the text for enciphered with
    // code 2, 601 the one for deciphered with code 3. The delivery count below stays at 1, so they
    // do not also go to a window.
    EXPECT_EQ(rig.textView.calls, (std::vector<Call>{{murex::cp932("暗号"), 2}, {murex::cp932("復号"), 3}}));
    EXPECT_EQ(rig.cipherWindows.deliveries.size(), 1u);

    // The asking window closed meanwhile: nobody reads the plain result, so it is shredded.
    rig.cipherWindows.targetOpen = false;
    // A real file is needed here, as its removal is the thing observed.
    const std::string plain = rig.Write("plain.pdt", "secret");
    rig.Ask(rig.Write("d.pdt.hv3", "data"), CRYPT_TARGET_COMPOSE, 9);
    runner.End(601, {}, plain);
    EXPECT_FALSE(std::filesystem::exists(plain));
}

// ---- the real worker ----

// Answers every prompt at once with a fixed password; the first new password may wait for a gate.
struct ScriptedCryptPrompts : CryptPrompts {
    PasswordAnswer AskNewPassword(const std::string& secondKey,
                                  const std::function<std::string(const PasswordAnswer&)>& accept) override
    {
        // Counted before the wait, so a test can tell that the worker has reached the prompt while
        // the gate still holds it there.
        ++newAsked;
        while (gate && !*gate)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        PasswordAnswer answer{true, password, "a hint", secondKey};
        // Runs the check handed in by the worker and keeps its text; an empty text means the
        // password was accepted. The worker writes this plain string, so read it only once the job
        // has ended.
        refusal = accept(answer);
        return answer;
    }
    // Gives the same password as the prompt for a new one, without which the round trip could not
    // decipher its own result.
    PasswordAnswer AskTextPassword(const std::string&, const std::string& secondKey) override
    {
        ++textAsked;
        return {true, password, {}, secondKey};
    }
    murex::PromptAnswer Ask(const murex::Prompt&) override { return murex::PromptAnswer::Yes; }

    std::string password = "correct horse";
    std::atomic<int> newAsked{0}, textAsked{0};
    std::string refusal;
    // Not owned, and null means no waiting. The flag must live as long as a worker may still be
    // polling it.
    std::atomic<bool>* gate = nullptr;
};

// The real runner, recording each job's end code.
struct RecordingRunner : CipherJobRunner {
    explicit RecordingRunner(std::shared_ptr<CryptPrompts> prompts) : inner(std::move(prompts)) {}
    bool IsCryptFile(const std::string& path, std::string_view e, std::string_view n) override
    {
        return inner.IsCryptFile(path, e, n);
    }
    bool Start(const CipherJobSetup& setup, CipherJobCallbacks callbacks) override
    {
        // The view's own callback is wrapped: the code is recorded first and then passed on, so
        // results is complete by the time the view counts the job as ended. The wrapper keeps
        // this, so the recorder must outlive the job.
        auto done = std::move(callbacks.done);
        callbacks.done = [this, done](std::int32_t result, const std::string& failed,
                                      const std::string& dest) {
            results.push_back(result);
            done(result, failed, dest);
        };
        return inner.Start(setup, std::move(callbacks));
    }
    void Cancel() override { inner.Cancel(); }
    bool IsRunning() const override { return inner.IsRunning(); }
    void Shutdown() override { inner.Shutdown(); }
    QtCipherJobRunner inner;
    std::vector<std::int32_t> results;
};

// Replaces the fake progress window where a test needs a real button to look for or click.
std::unique_ptr<CipherProgressDialog> RealProgress(std::function<void()> cancel)
{
    return MakeCipherProgressDialog(std::move(cancel), nullptr);
}

// Looks only at visible progress dialogs and finds the button by its label. Null therefore also
// serves as proof that the dialog has been closed or hidden.
QPushButton* StopButton()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<CDlgProgress*>(top); dialog && dialog->isVisible())
            for (auto* button : dialog->findChildren<QPushButton*>())
                if (button->text() == QString::fromUtf8("中止")) return button;
    return nullptr;
}

TEST(CipherQueueWorker, EnciphersAQueuedTextAndDeciphersItBack)
{
    auto prompts = std::make_shared<ScriptedCryptPrompts>();
    QtCipherJobRunner runner(prompts);
    QueueRig rig(runner);
    rig.cipherWindows.makeProgress = RealProgress;
    const std::string text = "line 1\r\nline 2\r\n" + std::string(3000, 'x');
    // This is the document's own text work file, not one made by Write, because the test checks
    // below that the plain text in it does not survive the job.
    const std::string work = rig.doc().m_strTextFile;
    std::ofstream(work, std::ios::binary) << text;

    rig.Ask(work, CRYPT_TARGET_COMPOSE, 7);
    // Checked before any waiting, so the dialog has to be open by the time the request returns.
    ASSERT_TRUE(StopButton());
    ASSERT_TRUE(waitFor([&] { return !rig.view->IsCipherJobRunning(); }, 20000));
    ASSERT_EQ(rig.cipherWindows.deliveries.size(), 1u);
    EXPECT_EQ(rig.cipherWindows.deliveries[0].result, 600);
    EXPECT_EQ(rig.cipherWindows.deliveries[0].target, 7u);
    EXPECT_EQ(rig.cipherWindows.deliveries[0].dest, work + ".hv3");
    EXPECT_EQ(prompts->refusal, "");
    EXPECT_FALSE(std::filesystem::exists(work));  // the plain work file does not stay
    EXPECT_EQ(StopButton(), nullptr);             // the progress dialog is gone

    // The result is classified as enciphered; with its last byte changed it is plain again.
    const std::string cipher = work + ".hv3";
    const std::string bytes = Slurp(cipher);
    EXPECT_TRUE(runner.IsCryptFile(cipher, rig.doc().m_szKeys[KEY_BUILTIN_E], rig.doc().m_szKeys[KEY_N]));
    std::string changed = bytes;
    // One changed bit is enough for the content check to fail. The direction follows the content
    // and not the suffix, so the copy is enciphered once more, to changed.pdt.hv3.hv3.
    changed.back() ^= 0x01;
    const std::string copy = rig.Write("changed.pdt.hv3", changed);
    rig.Ask(copy, CRYPT_TARGET_COMPOSE, 8);
    ASSERT_TRUE(waitFor([&] { return !rig.view->IsCipherJobRunning(); }, 20000));
    ASSERT_EQ(rig.cipherWindows.deliveries.size(), 2u);
    EXPECT_EQ(rig.cipherWindows.deliveries[1].result, 600);  // enciphered, as a plain file
    EXPECT_EQ(rig.cipherWindows.deliveries[1].dest, copy + ".hv3");

    rig.Ask(cipher, CRYPT_TARGET_MSG_WINDOW, 9);
    ASSERT_TRUE(waitFor([&] { return !rig.view->IsCipherJobRunning(); }, 20000));
    ASSERT_EQ(rig.cipherWindows.deliveries.size(), 3u);
    EXPECT_EQ(rig.cipherWindows.deliveries[2].result, 601);
    // The suffix is taken off again, so the result lands at the path of the first source, which
    // was removed above.
    EXPECT_EQ(rig.cipherWindows.deliveries[2].dest, work);
    EXPECT_EQ(Slurp(work), text);
    // One text password in three jobs shows that the changed copy was never treated as enciphered.
    EXPECT_EQ(prompts->textAsked, 1);
}

TEST(CipherQueueWorker, StopButtonEndsTheJobWith300)
{
    std::atomic<bool> pressed{false};
    auto prompts = std::make_shared<ScriptedCryptPrompts>();
    // Holds the worker inside its prompt, so the job cannot finish before the click.
    prompts->gate = &pressed;
    RecordingRunner runner(prompts);
    QueueRig rig(runner);
    rig.cipherWindows.makeProgress = RealProgress;
    const std::string text(5000, 'y');
    const std::string work = rig.Write("cancel.pdt", text);

    rig.Ask(work, CRYPT_TARGET_COMPOSE, 7);
    QPushButton* stop = StopButton();
    ASSERT_TRUE(stop);
    ASSERT_TRUE(stop->isEnabled());
    ASSERT_TRUE(waitFor([&] { return prompts->newAsked == 1; }, 5000));
    // The order matters: with the gate opened before the click, the worker could go on and end
    // with 600 instead of 300.
    QTest::mouseClick(stop, Qt::LeftButton);
    pressed = true;
    const int beeps = rig.beeps();
    ASSERT_TRUE(waitFor([&] { return !rig.view->IsCipherJobRunning(); }, 20000));
    // Comparing the whole list also proves that the end was reported once.
    EXPECT_EQ(runner.results, std::vector<std::int32_t>{300});
    EXPECT_TRUE(rig.cipherWindows.deliveries.empty());
    EXPECT_TRUE(rig.in.prompt.texts().empty());
    EXPECT_EQ(rig.beeps(), beeps + 1);
    // A cancelled job must leave no partial output that could be taken for an enciphered file.
    EXPECT_FALSE(std::filesystem::exists(work + ".hv3"));
    EXPECT_EQ(Slurp(work), text);  // the source is left as it was
    EXPECT_EQ(StopButton(), nullptr);
}

TEST(CipherQueueWorker, TheEndWaitsOneSecondForAWorkerThatDoesNotStop)
{
    // The prompt holds the worker and nothing from outside answers it.
    std::atomic<bool> answered{false};
    auto prompts = std::make_shared<ScriptedCryptPrompts>();
    prompts->gate = &answered;
    {
        // The runner stays in this scope after the rig has gone, so that its state can still be
        // asked below.
        QtCipherJobRunner runner(prompts);
        auto rig = std::make_unique<QueueRig>(runner);
        rig->Ask(rig->Write("held.pdt", "a text whose prompt is held"));
        ASSERT_TRUE(waitFor([&] { return prompts->newAsked == 1; }, 5000));
        const auto start = std::chrono::steady_clock::now();
        // Destroying the view shuts the runner down, and that blocks until the worker ends or the
        // waiting time is over. The gate is still closed, so here the time runs out.
        rig.reset();
        const auto waited = std::chrono::steady_clock::now() - start;
        // The lower bound allows 50 ms for timer rounding, the upper one 1500 ms for a slow
        // machine. Without the lower bound, a shutdown that did not wait at all would pass.
        EXPECT_GE(waited, std::chrono::milliseconds(kCipherShutdownWaitMs - 50));
        EXPECT_LT(waited, std::chrono::milliseconds(kCipherShutdownWaitMs + 1500));
        EXPECT_FALSE(runner.IsRunning());
    }
    // The worker that was let go keeps its record and ends on its own.
    answered = true;
    // A count of 1 means that the worker has dropped its share of the prompts. The test must not
    // return earlier, as the worker polls the local flag through the gate pointer.
    EXPECT_TRUE(waitFor([&] { return prompts.use_count() == 1; }, 10000));
}

// The program's own prompts: the windows keep running while one is open, and the end of the view
// answers an open prompt so that the worker ends.
TEST(CipherQueueWorker, ThePromptOpensBesideTheRunningWindows)
{
    murex::Profile profile(murex::test::testHome() + "/prompts.ini");
    murex::test::ScriptedPrompt boxes;
    auto prompts = std::make_shared<QtCryptPrompts>(profile, boxes, nullptr);
    // The second argument is the runner's way to close an open prompt at shutdown. Its lambda
    // shares ownership of the prompts, so they exist for as long as the runner can call it.
    QtCipherJobRunner runner(prompts, [prompts] { prompts->Shutdown(); });
    auto rig = std::make_unique<QueueRig>(runner);
    rig->cipherWindows.makeProgress = RealProgress;
    const std::string work = rig->Write("prompted.pdt", "some text to hide");

    rig->Ask(work, CRYPT_TARGET_COMPOSE, 7);
    // The dialog is opened for the worker and not by the request itself, so the test has to wait
    // for it to appear.
    ASSERT_TRUE(waitFor([&] { return prompts->OpenDialog() != nullptr; }, 10000));
    auto* dialog = qobject_cast<CDlgPassword*>(prompts->OpenDialog());
    ASSERT_TRUE(dialog);
    dialog->PasswordPair()->Visible()->setText("a password");
    // Both fields get the same text, since a new password is entered twice.
    dialog->ReentryPair()->Visible()->setText("a password");
    dialog->HintEdit()->setText("hint");
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !rig->view->IsCipherJobRunning(); }, 20000));
    ASSERT_EQ(rig->cipherWindows.deliveries.size(), 1u);
    EXPECT_EQ(rig->cipherWindows.deliveries[0].result, 600);

    // A decryption waits on its prompt; the view goes away meanwhile.
    rig->Ask(work + ".hv3", CRYPT_TARGET_COMPOSE, 8);
    ASSERT_TRUE(waitFor([&] { return prompts->OpenDialog() != nullptr; }, 10000));
    EXPECT_TRUE(rig->view->IsCipherJobRunning());
    // The view goes while the password dialog is still open. Unlike the held worker above, this
    // one has its prompt answered by the shutdown callback and can end.
    rig.reset();
    EXPECT_FALSE(runner.IsRunning());
}

}  // namespace
