/*
 * Plays the user of the new-password prompt, first on a bare CDlgPassword and then through
 * QtCryptPrompts. In the bare tests a prompt that passes its checks either accepts at once or,
 * when m_onCandidate is set, waits with OK disabled for a verdict. In the QtCryptPrompts tests a
 * thread started with std::async asks and waits for the answer, while the test thread finds the
 * open dialog, fills it in and polls the future. A scripted prompt records the messages instead of
 * showing them.
 */
#include "ui/cipher/dlg_password.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <future>

#include "platform/cp932.h"
#include "platform/profile.h"
#include "scripted_prompt.h"
#include "test_env.h"
#include "ui/cipher/dlg_security.h"
#include "ui/cipher/qt_crypt_prompts.h"
#include "wait_for.h"

namespace {

// The setting is written before a test builds its dialog, because the dialog takes its starting
// edits from it. The ini path is the same for each test and the first one ends with 1 written, so
// without this reset a later dialog could open on the hidden edits.
struct Rig {
    murex::Profile profile{murex::test::testHome() + "/prompts.ini"};
    murex::test::ScriptedPrompt prompt;
    Rig() { profile.writeInt("Settings", "pass_view", 0); }
};

// setText replaces the whole content, so a second call on the same edit does not append to the
// first text.
void Type(QLineEdit* edit, const char* utf8)
{
    edit->setText(QString::fromUtf8(utf8));
}

TEST(DlgPassword, HideBoxSwitchesThePairsCarryingTheTextAndWritesTheSetting)
{
    Rig rig;
    CDlgPassword dialog(rig.profile, rig.prompt);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("ﾊﾟｽﾜｰﾄﾞを入力してください"));
    EXPECT_FALSE(dialog.HideBox()->isChecked());  // "pass_view" 0: the plain edits
    EXPECT_EQ(dialog.PasswordPair()->Visible(), dialog.PasswordPair()->m_plain);
    // The two texts differ in their last character, so a switch that mixed up the password and the
    // re-entry would show.
    Type(dialog.PasswordPair()->m_plain, "abcdefgh");
    Type(dialog.ReentryPair()->m_plain, "abcdefgX");

    QTest::mouseClick(dialog.HideBox(), Qt::LeftButton);
    // The fallback is 0 while 1 is expected, so a setting that was not written fails here; the
    // read after the second click uses 1 against 0 for the same reason.
    EXPECT_EQ(rig.profile.readInt("Settings", "pass_view", 0), 1);
    EXPECT_EQ(dialog.PasswordPair()->Visible(), dialog.PasswordPair()->m_hidden);
    EXPECT_EQ(dialog.PasswordPair()->m_hidden->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.PasswordPair()->Text(), "abcdefgh");
    EXPECT_EQ(dialog.ReentryPair()->Text(), "abcdefgX");

    // The newer text goes into the hidden edit, so the switch back must copy in that direction too
    // and not bring back "abcdefgh".
    Type(dialog.PasswordPair()->m_hidden, "typed hidden");
    QTest::mouseClick(dialog.HideBox(), Qt::LeftButton);
    EXPECT_EQ(rig.profile.readInt("Settings", "pass_view", 1), 0);
    EXPECT_EQ(dialog.PasswordPair()->Visible(), dialog.PasswordPair()->m_plain);
    EXPECT_EQ(dialog.PasswordPair()->Text(), "typed hidden");

    // The next prompt opens the way the setting now says.
    rig.profile.writeInt("Settings", "pass_view", 1);
    CDlgPassword next(rig.profile, rig.prompt);
    EXPECT_TRUE(next.HideBox()->isChecked());
    EXPECT_EQ(next.PasswordPair()->Visible(), next.PasswordPair()->m_hidden);
}

TEST(DlgPassword, OkChecksThePairShowingAndStaysOpenOnAFailure)
{
    Rig rig;
    CDlgPassword dialog(rig.profile, rig.prompt);
    dialog.show();
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(rig.prompt.texts(), std::vector<std::string>{murex::cp932("ﾊﾟｽﾜｰﾄﾞを入力して下さい")});
    EXPECT_EQ(rig.prompt.asked()[0].icon, murex::PromptIcon::None);
    EXPECT_TRUE(dialog.isVisible());

    // Only the showing pair counts: text left in the hidden edits is not read.
    Type(dialog.PasswordPair()->m_hidden, "abcdefgh");
    // Clearing the record before each click makes the next whole-vector comparison cover that
    // click alone: exactly one message, or none.
    rig.prompt.clear();
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(rig.prompt.texts(), std::vector<std::string>{murex::cp932("ﾊﾟｽﾜｰﾄﾞを入力して下さい")});

    Type(dialog.PasswordPair()->m_plain, "日本語文");  // 8 bytes
    Type(dialog.ReentryPair()->m_plain, "日本語文");
    // The pair matches and is long enough, so the check gets as far as the hint, which may not
    // equal the password. The focus then moves to the field the user has to change.
    Type(dialog.HintEdit(), "日本語文");
    rig.prompt.clear();
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(rig.prompt.texts(),
              std::vector<std::string>{murex::cp932("ﾊﾟｽﾜｰﾄﾞと「連想ｷｰ」は変えて下さい！")});
    EXPECT_EQ(dialog.focusWidget(), dialog.HintEdit());

    Type(dialog.HintEdit(), "a day in spring");
    // With the hint now acceptable, the re-entry is the one thing wrong: 7 bytes in code page 932
    // against the password's 8.
    Type(dialog.ReentryPair()->m_plain, "日本語X");
    rig.prompt.clear();
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(rig.prompt.texts(), std::vector<std::string>{murex::cp932("再入力が違います")});
    EXPECT_EQ(dialog.focusWidget(), dialog.ReentryPair()->m_plain);

    Type(dialog.ReentryPair()->m_plain, "日本語文");
    rig.prompt.clear();
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(rig.prompt.texts().empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The result is held in code page 932, two bytes for each of these characters: 8 bytes, where
    // UTF-8 would give 12.
    EXPECT_EQ(dialog.m_strPassword, murex::cp932("日本語文"));
    EXPECT_EQ(dialog.m_strHint, "a day in spring");
}

TEST(DlgPassword, ACandidateWaitsForJudgementAndARefusalReopensInput)
{
    Rig rig;
    CDlgPassword dialog(rig.profile, rig.prompt);
    int candidates = 0;
    // Setting this callback changes what OK does: a pair that passes the checks is reported as a
    // candidate, and the dialog stays open instead of accepting.
    dialog.m_onCandidate = [&] { ++candidates; };
    dialog.show();
    Type(dialog.PasswordPair()->m_plain, "abcdefgh");
    Type(dialog.ReentryPair()->m_plain, "abcdefgh");
    Type(dialog.HintEdit(), "hint");
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(candidates, 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    QTest::keyClick(&dialog, Qt::Key_Return);  // no second candidate while one is judged
    EXPECT_EQ(candidates, 1);

    const std::string weak = murex::cp932("この文字列は解析される心配があります。別のﾊﾟｽﾜｰﾄﾞにして下さい。");
    // Refuse ends the waiting state: it shows the reason, enables OK again and puts the focus back
    // on the showing password edit.
    dialog.Refuse(weak);
    EXPECT_EQ(rig.prompt.texts(), std::vector<std::string>{weak});
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_EQ(dialog.focusWidget(), dialog.PasswordPair()->m_plain);
    // Nothing was retyped, so a second candidate shows that the refusal left the texts in their
    // edits.
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(candidates, 2);
}

// ---- the prompts as the worker thread asks them ----

using murex::test::waitFor;

TEST(QtCryptPrompts, ANewPasswordIsJudgedOnTheWorkerWhileTheWindowsRunOn)
{
    Rig rig;
    QtCryptPrompts prompts(rig.profile, rig.prompt, nullptr);
    // The judge answers by call number: call 1 returns the refusal text, call 2 an empty string,
    // which means accepted. The counter is atomic because the asking runs on another thread than
    // the one that reads it here.
    std::atomic<int> judged{0};
    const std::string weak = murex::cp932("この文字列は解析される心配があります。別のﾊﾟｽﾜｰﾄﾞにして下さい。");
    // The async policy is needed: a deferred task would not start until get(), so no dialog would
    // open and the polls below would not see the future ready.
    auto asked = std::async(std::launch::async, [&] {
        return prompts.AskNewPassword("5", [&](const PasswordAnswer&) { return ++judged == 1 ? weak : ""; });
    });
    ASSERT_TRUE(waitFor([&] { return prompts.OpenDialog() != nullptr; }, 5000));
    auto* dialog = qobject_cast<CDlgPassword*>(prompts.OpenDialog());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    // Not modal, so the other windows stay usable while the question is open; staying on top keeps
    // it in sight.
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);

    Type(dialog->PasswordPair()->m_plain, "abcdefgh");
    Type(dialog->ReentryPair()->m_plain, "abcdefgh");
    Type(dialog->HintEdit(), "hint");
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    // The verdict is not there yet when the click returns, so the test waits for the message
    // instead of checking for it at once.
    ASSERT_TRUE(waitFor([&] { return rig.prompt.texts().size() == 1; }, 5000));
    EXPECT_EQ(rig.prompt.texts()[0], weak);  // refused: the prompt stays open for another try
    EXPECT_TRUE(dialog->OkButton()->isEnabled());
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    // Calling get() straight away would block the thread the dialog runs on, and the answer could
    // not arrive. Polling with a zero timeout keeps that thread free until the result is ready.
    ASSERT_TRUE(
        waitFor([&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 5000));
    const PasswordAnswer answer = asked.get();
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.password, "abcdefgh");
    EXPECT_EQ(answer.hint, "hint");
    // The second key was not typed by anyone: it is the first argument of AskNewPassword, handed
    // back with the answer.
    EXPECT_EQ(answer.secondKey, "5");
    EXPECT_EQ(judged, 2);
    // The answer can be ready before the dialog is gone, so its disappearance is waited for
    // separately.
    EXPECT_TRUE(waitFor([&] { return prompts.OpenDialog() == nullptr; }, 5000));
}

TEST(QtCryptPrompts, CancelAndShutdownAnswerCancelled)
{
    Rig rig;
    QtCryptPrompts prompts(rig.profile, rig.prompt, nullptr);
    // The future is taken by reference because a std::future cannot be copied.
    auto ready = [](auto& f) { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };

    auto cancelled = std::async(std::launch::async, [&] {
        return prompts.AskNewPassword("12", [](const PasswordAnswer&) { return ""; });
    });
    ASSERT_TRUE(waitFor([&] { return prompts.OpenDialog() != nullptr; }, 5000));
    QTest::keyClick(prompts.OpenDialog(), Qt::Key_Escape);  // "ｷｬﾝｾﾙ" of the new-password prompt
    ASSERT_TRUE(waitFor([&] { return ready(cancelled); }, 5000));
    EXPECT_FALSE(cancelled.get().ok);

    // The decryption prompt has no cancel; only the end of the program answers for the user.
    auto open = std::async(std::launch::async, [&] { return prompts.AskTextPassword("hint", "12"); });
    ASSERT_TRUE(waitFor([&] { return qobject_cast<CDlgSecurity*>(prompts.OpenDialog()) != nullptr; }, 5000));
    // A QPointer turns null when its object is destroyed, so the test can later prove the deletion
    // without touching a dead dialog.
    QPointer<QDialog> dialog = prompts.OpenDialog();
    QTest::keyClick(dialog, Qt::Key_Escape);
    // This wait is expected to run out, so its limit is short; the limits of 5000 are reached on a
    // failure alone.
    EXPECT_FALSE(waitFor([&] { return ready(open); }, 100));
    // Shutdown must release the thread that is still waiting; it gets an answer with ok false, as
    // if cancelled.
    prompts.Shutdown();
    ASSERT_TRUE(waitFor([&] { return ready(open); }, 5000));
    EXPECT_FALSE(open.get().ok);
    // An object given to deleteLater goes away when its DeferredDelete event is delivered. No
    // event loop is running here to do that, so the event is sent by hand before the pointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    // Once shut down, nothing more is asked.
    EXPECT_FALSE(prompts.AskTextPassword("hint", "12").ok);
    // After Shutdown a yes/no question is answered Yes without a user, so a caller has to be ready
    // for a Yes that nobody pressed.
    EXPECT_EQ(
        prompts.Ask({"?", murex::kAppCaption, murex::PromptIcon::Question, murex::PromptButtons::YesNo}),
        murex::PromptAnswer::Yes);
}

}  // namespace
