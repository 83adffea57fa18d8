/*
 * Drives the password-change dialog through its edits and buttons against a real user file. The
 * fixture writes that file with the old password, and each test then looks at the prompts, the
 * dialog's result and the file to see what a click on OK did. Refused input must leave the file
 * byte for byte as it was, while a finished job must make it open with the new password and not
 * with the old one. The job runs in the background, so tests that start it either wait for its end
 * or cancel it.
 */
#include "ui/settings/dlg_change_pass.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

#include "../startup/startup_fixture.h"
#include "platform/cp932.h"
#include "ui/startup/user_file_check.h"
#include "wait_for.h"

using namespace startup_test;

namespace {

constexpr char kOld[] = "old horse 1";
constexpr char kNew[] = "new horse 2";

struct ChangePassTest : testing::Test {
    DocRig rig;
    std::string userFile;

    void SetUp() override
    {
        rig.doc->m_strPassword = kOld;
        userFile = WriteUserFile(*rig.doc, rig.doc->m_strUser, kOld, "old hint");
        // The other tests read and open the file through this path, so SetUp stops if the helper
        // wrote it anywhere else.
        ASSERT_EQ(userFile, rig.doc->m_strUserDir + "/userfile.pdt");
    }
    // The texts go into whichever edit of each pair is visible, so this works with passwords shown
    // or hidden. Call it after the dialog is built, since the setting decides that.
    void Fill(CDlgChangePass& d, const QString& current, const QString& password, const QString& again,
              const QString& hint)
    {
        d.OldPair()->Visible()->setText(current);
        d.NewPair()->Visible()->setText(password);
        d.AgainPair()->Visible()->setText(again);
        d.HintEdit()->setText(hint);
    }
    // Runs the same check on the file as a given password would meet, and keeps only the status,
    // so a test can tell acceptance from a wrong password.
    UserFileStatus Opens(const std::string& password)
    {
        return CheckUserFileAt(*rig.doc, userFile, &password).status;
    }
};

TEST_F(ChangePassTest, FiveWrongCurrentPasswordsAreToldTheirChancesAndTheSixthEndsTheDialog)
{
    CDlgChangePass d(*rig.doc, rig.prompt);
    d.show();
    // The edits are filled once for all six clicks. A refused try must therefore leave the text in
    // place, or the next click would complain of an empty password instead.
    Fill(d, "wrong one", kNew, kNew, "hint");
    // The number announced is what remains after the failed try: 5 after the first click, 1 after
    // the fifth. The sixth click has none left and gets the shorter message.
    for (int left = 5; left >= 1; --left) {
        rig.prompt.clear();
        d.OkButton()->click();
        ASSERT_EQ(rig.prompt.texts().size(), 1u);
        EXPECT_EQ(rig.prompt.texts()[0], murex::cp932("ﾊﾟｽﾜｰﾄﾞが違います。残りﾁｬﾝｽ　") + std::to_string(left) +
                                             murex::cp932(" 回です。"));
        EXPECT_TRUE(d.isVisible());
    }
    rig.prompt.clear();
    d.OkButton()->click();
    EXPECT_EQ(rig.prompt.texts(), std::vector<std::string>{murex::cp932("ﾊﾟｽﾜｰﾄﾞが違います。")});
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.isVisible());
}

TEST_F(ChangePassTest, TheChecksRefuseInOrderAndStartNoJob)
{
    struct Case {
        const char *current, *password, *again, *hint, *message;
    };
    // The rows follow the order of the checks. An empty new password is also too short, yet it
    // gets the "enter a password" message, so emptiness is tested before length; "seven77" has 7
    // characters, one below the limit.
    const Case cases[] = {
        {"", kNew, kNew, "h", "ﾊﾟｽﾜｰﾄﾞを入力して下さい"},
        {kOld, "", "", "h", "ﾊﾟｽﾜｰﾄﾞを入力して下さい"},
        {kOld, "seven77", "seven77", "h", "ﾊﾟｽﾜｰﾄﾞは半角で 8 文字以上必要です"},
        {kOld, kNew, kNew, "", "「連想ｷｰ」がありません。必ず設定して下さい。"},
        {kOld, kNew, kNew, kNew, "ﾊﾟｽﾜｰﾄﾞと「連想ｷｰ」は変えて下さい！"},
        {kOld, kNew, "new horse 3", "h", "再入力が違います"},
    };
    const std::string before = ReadBytes(userFile);
    for (const Case& c : cases) {
        // Each row gets a dialog of its own, so no row inherits texts or used-up tries from the
        // one before.
        CDlgChangePass d(*rig.doc, rig.prompt);
        d.show();
        rig.prompt.clear();
        Fill(d, c.current, QString::fromUtf8(c.password), c.again, QString::fromUtf8(c.hint));
        d.OkButton()->click();
        EXPECT_EQ(rig.prompt.texts(), std::vector<std::string>{murex::cp932(c.message)}) << c.message;
        EXPECT_FALSE(d.IsRunning());
        EXPECT_TRUE(d.isVisible());
    }
    EXPECT_EQ(ReadBytes(userFile), before);
}

// Eight bytes pass the length check, and so do eight full-width characters; the job then writes a
// user file that opens with the new password only.
TEST_F(ChangePassTest, ARealJobMakesTheNextLoginNeedTheNewPassword)
{
    for (const QString& password : {QString(kNew), QString::fromUtf8("春夏秋冬東西南北")}) {
        CDlgChangePass d(*rig.doc, rig.prompt);
        d.SetUser(rig.doc->m_strUser);
        d.show();
        // The current password comes from the document, which the end of each round updates. The
        // second round therefore changes the password that the first round set, not the original
        // one.
        Fill(d, QString::fromStdString(rig.doc->m_strPassword), password, password, QString::fromUtf8("季節"));
        // A random prefix can make the password weak (809): the dialog then stays for another try.
        for (int attempt = 0; attempt < 5 && d.isVisible(); ++attempt) {
            d.OkButton()->click();
            EXPECT_TRUE(d.IsRunning());
            EXPECT_FALSE(d.OkButton()->isEnabled());
            ASSERT_TRUE(murex::test::waitFor([&] { return !d.IsRunning(); }, 60000));
            // The end of the job and the dialog's reaction to it are separate steps; pending
            // events are handled here so that the visibility tested next is up to date.
            QCoreApplication::processEvents();
        }
        ASSERT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // The password is kept as CP932 bytes, so the eight full-width characters become 16 bytes.
        const std::string bytes = *murex::qstringToCp932(password);
        EXPECT_EQ(d.m_strNewPassword, bytes);
        EXPECT_EQ(d.m_strHint, murex::cp932("季節"));
        EXPECT_EQ(Opens(bytes), UserFileStatus::Accepted);
        // The document still holds the previous password here, because the dialog only hands the
        // new one back in m_strNewPassword.
        EXPECT_EQ(Opens(rig.doc->m_strPassword), UserFileStatus::WrongPassword);
        rig.doc->m_strPassword = bytes;  // as the document's command keeps it
    }
    EXPECT_FALSE(std::filesystem::exists(rig.doc->m_strUserDir + "/clip_data.ini"));
}

// Cancelling while the job runs ends the dialog at once and joins the worker; the old file and the
// document's keys stay as they were.
TEST_F(ChangePassTest, ACancelDuringTheJobKeepsTheOldFileAndKeys)
{
    const std::string before = ReadBytes(userFile);
    const KeyTable keys = rig.doc->m_szKeys;
    CDlgChangePass d(*rig.doc, rig.prompt);
    d.show();
    Fill(d, kOld, kNew, kNew, "hint");
    d.OkButton()->click();
    ASSERT_TRUE(d.IsRunning());
    d.reject();
    // No waiting in between: by the time reject() returns, the job must be over.
    EXPECT_FALSE(d.IsRunning());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    QCoreApplication::processEvents();  // a report still on its way is dropped
    EXPECT_EQ(rig.doc->m_szKeys, keys);
    // The job may win the race and write the file before the cancel arrives. That run proves
    // nothing about the file, so it is skipped, but the keys have been compared by then either
    // way.
    if (ReadBytes(userFile) != before) GTEST_SKIP() << "the job ended before the cancel reached it";
    EXPECT_EQ(Opens(kOld), UserFileStatus::Accepted);
}

TEST_F(ChangePassTest, NoJobStartsWhileACipherJobRuns)
{
    int asked = 0;
    struct RunningJob : CipherJobQuery {
        explicit RunningJob(int& asked) : asked_(asked) {}
        bool IsCipherJobRunning(bool tellUser) const override
        {
            // Only queries that ask for the user to be told are counted, so silent ones don't
            // disturb the expected count of 1.
            asked_ += tellUser ? 1 : 0;
            return true;
        }
        int& asked_;
    } running(asked);
    rig.doc->m_viewState.m_cipherJobs = &running;
    CDlgChangePass d(*rig.doc, rig.prompt);
    d.show();
    Fill(d, kOld, kNew, kNew, "hint");
    d.OkButton()->click();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(d.IsRunning());
    EXPECT_TRUE(d.isVisible());
    rig.doc->m_viewState.m_cipherJobs = nullptr;
}

// With "pass_view" 1 the checks read the hidden edits; the box carries every text across.
TEST_F(ChangePassTest, TheHideBoxCarriesTheTextsAcross)
{
    // This must be stored before the dialog is built, as that is when the starting state of the
    // box is taken from it.
    rig.profile.writeInt("Settings", "pass_view", 1);
    CDlgChangePass d(*rig.doc, rig.prompt);
    d.show();
    EXPECT_TRUE(d.HideBox()->isChecked());
    EXPECT_EQ(d.OldPair()->Visible(), d.OldPair()->m_hidden);
    // The repeated password differs on purpose. The mismatch message after the switch then shows
    // that the other texts arrived well enough to pass the earlier checks.
    Fill(d, kOld, kNew, "typed again", "hint");
    d.HideBox()->click();
    EXPECT_EQ(rig.profile.readInt("Settings", "pass_view", -1), 0);
    EXPECT_EQ(d.OldPair()->Visible(), d.OldPair()->m_plain);
    EXPECT_EQ(d.OldPair()->m_plain->text(), kOld);
    EXPECT_EQ(d.AgainPair()->m_plain->text(), "typed again");
    d.OkButton()->click();
    EXPECT_EQ(rig.prompt.texts(), std::vector<std::string>{murex::cp932("再入力が違います")});
}

}  // namespace
