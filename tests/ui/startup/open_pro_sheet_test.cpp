/*
 * Walks the user wizard from page to page and checks what it leaves in the settings and on disk. A
 * sheet built with 0 is the first-run form with a department page; one built with 1 adds a user
 * and opens on the password page. The pages check their entries on next(), and Finish starts a job
 * that goes on after the click returns, so tests wait for it before judging prompts or folders.
 * One test runs the whole path: document constructor, abandoned wizard, second wizard, then a
 * login with the file it wrote.
 */
#include "ui/startup/open_pro_sheet.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>

#include "platform/autostart.h"
#include "core/password_rules.h"
#include "core/user_name.h"
#include "platform/cp932.h"
#include "startup_fixture.h"
#include "ui/common/second_key_box.h"
#include "ui/startup/dlg_login.h"
#include "ui/startup/dlg_open_end.h"
#include "ui/startup/open_pages.h"
#include "ui/startup/qt_startup_dialogs.h"
#include "wait_for.h"
#include "scripted_prompt.h"

using namespace startup_test;

namespace {

const QString kSheetCaption = QString::fromUtf8("ﾕｰｻﾞｰ追加ｳｨｻﾞｰﾄﾞ");

// Only fills the edits; nothing is checked until the caller calls next(). The arguments are UTF-8,
// like the string literals of the tests.
void FillPassPage(COpenProSeet& sheet, const char* user, const char* password, const char* reentry,
                  const char* hint)
{
    CDlgOpenPass* page = sheet.PassPage();
    page->UserEdit()->setText(QString::fromUtf8(user));
    page->PasswordEdit()->setText(QString::fromUtf8(password));
    page->ReentryEdit()->setText(QString::fromUtf8(reentry));
    page->HintEdit()->setText(QString::fromUtf8(hint));
}

// From the password page to the end page with the entries given.
void ToEndPage(COpenProSeet& sheet, const char* user, const char* password)
{
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(sheet.currentId(), COpenProSeet::kPassPage);
    FillPassPage(sheet, user, password, password, "a hint");
    sheet.next();
    ASSERT_EQ(sheet.currentId(), COpenProSeet::kKeyPage);
    // The key page is left as it stands; no choice is needed to pass it.
    sheet.next();
    ASSERT_EQ(sheet.currentId(), COpenProSeet::kEndPage);
}

// Asks the end page and not the sheet's visibility, because a job that fails leaves the sheet
// open. Returns false if the job is still running when the wait gives up.
bool JobEnded(const COpenProSeet& sheet)
{
    return murex::test::waitFor([&] { return !sheet.EndPage()->IsRunning(); }, 20000);
}

}  // namespace

// The form with 0 starts at the welcome and announces three steps. The form with 1 skips the
// welcome at first, but Back still reaches it, and there it announces two.
TEST(OpenProSeet, FirstRunOpensOnTheWelcomeAndAddUserOnThePasswordPage)
{
    DocRig rig;
    COpenProSeet first(QString::fromUtf8("環境設定ｳｨｻﾞｰﾄﾞ"), nullptr, 0, *rig.doc, rig.prompt);
    first.show();
    EXPECT_EQ(first.currentId(), COpenProSeet::kStartPage);
    EXPECT_TRUE(first.StartPage()->ThreeSteps()->isVisible());
    EXPECT_FALSE(first.StartPage()->TwoSteps()->isVisible());
    first.next();
    EXPECT_EQ(first.currentId(), COpenProSeet::kBusyoPage);
    // The host name comes from the services the rig gave the document, not from the machine
    // running the test.
    EXPECT_EQ(first.BusyoPage()->HostEdit()->text(), "HOSTA");
    EXPECT_FALSE(first.BusyoPage()->StartupBox()->isChecked());

    COpenProSeet add(kSheetCaption, nullptr, 1, *rig.doc, rig.prompt);
    add.show();
    EXPECT_EQ(add.currentId(), COpenProSeet::kPassPage);
    // In this form the department page doesn't exist, so its accessor returns null and must not be
    // followed.
    EXPECT_EQ(add.BusyoPage(), nullptr);
    add.back();
    EXPECT_EQ(add.currentId(), COpenProSeet::kStartPage);
    EXPECT_TRUE(add.StartPage()->TwoSteps()->isVisible());
    EXPECT_FALSE(add.StartPage()->ThreeSteps()->isVisible());
    // The key page hasn't been visited yet; its value before any choice is already "no key".
    EXPECT_EQ(add.KeyPage()->Key(), SecondKeyBox::kNoKey);
    EXPECT_TRUE(rig.prompt.texts().empty());
}

// Each row fills a fresh sheet and presses Next once. A refused row must give exactly one message
// and stay on the page; an accepted one moves on silently. Neither may create the user's folder,
// which is why several accepted rows can use the same name "u".
TEST(OpenProSeet, PasswordPageChecksInOrderAndMakesNoFolder)
{
    DocRig rig;
    std::filesystem::create_directories(UserFolderPath("taken"));
    // The message is CP932 while the data folder is a UTF-8 path, so the path is converted before
    // it is joined in. The conversion must succeed, as its result is dereferenced unchecked.
    const std::string exists =
        murex::cp932("このﾕｰｻﾞｰ名のﾌｫﾙﾀﾞはすでに存在します。別のﾕｰｻﾞｰ名にして下さい。\nもしこのﾕｰｻﾞｰを"
                     "削除したい場合は、\n") +
        *murex::utf8ToCp932(murex::appDataDir()) + murex::cp932("の「taken」さんのﾌｫﾙﾀﾞを削除して下さい。");
    // Both sides of the upper limit: 88 bytes pass and 89 are refused. They are named variables
    // because the table keeps only their c_str() pointers, which must stay valid through the loop.
    // At the lower end 7 bytes fail, while four full-width characters pass, being 8 bytes in
    // CP932.
    const std::string p88(88, 'p'), p89(89, 'p');
    const struct {
        const char* name;
        const char *user, *password, *reentry, *hint;
        std::string message;  // empty: accepted
    } cases[] = {
        {"no user name", "", "abcdefgh", "abcdefgh", "h", murex::cp932("ﾕｰｻﾞｰ名を入力して下さい")},
        {"path in the name", "../x", "abcdefgh", "abcdefgh", "h", UnsafeUserNameMessage()},
        {"no password", "u", "", "", "h", murex::cp932("ﾊﾟｽﾜｰﾄﾞを入力して下さい")},
        {"7 bytes", "u", "abcdefg", "abcdefg", "h", murex::cp932("ﾊﾟｽﾜｰﾄﾞは半角で 8 文字以上必要です")},
        {"89 bytes", "u", p89.c_str(), p89.c_str(), "h", PasswordTooLongMessage()},
        {"no hint", "u", "abcdefgh", "abcdefgh", "",
         murex::cp932("「連想ｷｰ」がありません。必ず設定して下さい。")},
        {"hint is the password", "u", "abcdefgh", "abcdefgh", "abcdefgh",
         murex::cp932("ﾊﾟｽﾜｰﾄﾞと連想ｷｰは変えて下さい！")},
        {"re-entry differs", "u", "abcdefgh", "abcdefgX", "h", murex::cp932("再入力が違います")},
        {"folder exists", "taken", "abcdefgh", "abcdefgh", "h", exists},
        {"4 full-width", "u", "漢字仮名", "漢字仮名", "h", ""},
        {"88 bytes", "u", p88.c_str(), p88.c_str(), "h", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        COpenProSeet sheet(kSheetCaption, nullptr, 1, *rig.doc, rig.prompt);
        sheet.show();
        FillPassPage(sheet, c.user, c.password, c.reentry, c.hint);
        rig.prompt.clear();
        sheet.next();
        if (c.message.empty()) {
            EXPECT_TRUE(rig.prompt.texts().empty());
            EXPECT_EQ(sheet.currentId(), COpenProSeet::kKeyPage);
            // The sheet takes the name over when the page is left; both accepted rows use "u".
            EXPECT_EQ(sheet.m_strUser, "u");
        } else {
            EXPECT_EQ(rig.prompt.texts(), std::vector<std::string>{c.message});
            EXPECT_EQ(sheet.currentId(), COpenProSeet::kPassPage);
        }
        EXPECT_FALSE(std::filesystem::exists(UserFolderPath("u")));
        EXPECT_FALSE(std::filesystem::exists(murex::appDataDir() + "x"));
    }
}

// The document's constructor runs the dialogs itself, so the test acts from callbacks armed
// beforehand. The first wizard is abandoned, a second one finishes, and the constructor then
// returns with the new user. A second document on the same settings gets the login dialog instead.
TEST(OpenProSeet, FirstRunFinishWritesTheUserFileAndTheSettingsAndTheLoginAcceptsIt)
{
    murex::Profile profile(murex::test::testHome() + "/first.ini");
    murex::test::ScriptedPrompt prompt;
    QtStartupDialogs dialogs(prompt);
    // The second run. It starts at the welcome again, although the entries typed in the first one
    // are still there.
    const auto finish = [&prompt](COpenProSeet* sheet) {
        EXPECT_EQ(sheet->currentId(), COpenProSeet::kStartPage);
        sheet->next();
        EXPECT_EQ(sheet->BusyoPage()->GroupEdit()->text(), QString::fromUtf8("ｸﾞﾙｰﾌﾟ"));
        sheet->BusyoPage()->GroupEdit()->clear();
        // Queued before next(), which asks the question and takes the answer before it returns.
        prompt.queue(murex::PromptAnswer::Yes);  // an empty department becomes ｸﾞﾙｰﾌﾟ
        sheet->next();
        EXPECT_EQ(sheet->PassPage()->UserEdit()->text(), "hanako");  // kept from the abandoned run
        FillPassPage(*sheet, "hanako", "spring rain 7", "spring rain 7", "the season");
        sheet->next();
        // Choice 2, which must turn up below as the value of hanakosecond_key.
        QTest::mouseClick(sheet->KeyPage()->KeyBox()->button(2), Qt::LeftButton);
        sheet->next();
        sheet->button(QWizard::FinishButton)->click();
    };
    // The first run is abandoned on the password page; No to the question runs the wizard again.
    WhenShown<COpenProSeet>([&prompt, finish](COpenProSeet* sheet) {
        EXPECT_EQ(sheet->windowTitle(), QString::fromUtf8("環境設定ｳｨｻﾞｰﾄﾞ"));
        EXPECT_TRUE(sheet->StartPage()->ThreeSteps()->isVisible());
        sheet->next();
        // The department still has its default name, so this step raises no question and reaches
        // the password page.
        sheet->next();
        sheet->PassPage()->UserEdit()->setText("hanako");
        // Has to be in the queue before reject(), which asks whether to stop the wizard.
        prompt.queue(murex::PromptAnswer::No);
        sheet->reject();
        WhenShown<COpenProSeet>(finish);
    });
    {
        // Returns only when the second wizard has finished, so the callback above must already be
        // armed.
        CMurexDoc doc(DocServices{
            .profile = &profile, .prompt = &prompt, .startup = &dialogs, .hostName = std::string("HOSTA")});
        EXPECT_FALSE(doc.m_bStartFailed);
        EXPECT_EQ(doc.m_strUser, "hanako");
        EXPECT_EQ(doc.m_strPassword, "spring rain 7");
        EXPECT_EQ(doc.m_nPort, 4100);
        EXPECT_EQ(doc.m_nTry, 1);
        EXPECT_EQ(doc.m_nWait, 5);
        // The first text recorded is the question from the abandoned run; the one about the empty
        // department comes later.
        EXPECT_EQ(prompt.texts()[0], murex::cp932("ﾕｰｻﾞｰ設定ｳｨｻﾞｰﾄﾞを中止しますか？"));
    }
    // Read after the document is gone, so these values are what it left in the profile. The
    // defaults passed here differ from the expected numbers, so an entry that was never written
    // fails.
    EXPECT_EQ(profile.readInt("Settings", "port", 0), 4100);
    EXPECT_EQ(profile.readString("Settings", "group", ""), murex::cp932("ｸﾞﾙｰﾌﾟ"));
    EXPECT_EQ(profile.readInt("Settings", "hanakosecond_key", 12), 2);
    EXPECT_EQ(profile.readInt("Settings", "try", 0), 1);
    EXPECT_EQ(profile.readInt("Settings", "wait", 0), 5);
    EXPECT_TRUE(std::filesystem::exists(UserFilePath("hanako")));
    EXPECT_FALSE(std::filesystem::exists(UserFolderPath("hanako") + "/clip_data.ini"));
    EXPECT_FALSE(std::filesystem::exists(murex::autostartEntryPath()));  // the box was left alone

    // The next start logs the same user in through the login dialog.
    WhenShown<CDlgLogin>([](CDlgLogin* login) {
        // The finished wizard left hanako as the user to preselect.
        EXPECT_EQ(login->SelectedUser(), "hanako");
        login->PasswordPair()->Visible()->setText("spring rain 7");
        QTest::mouseClick(login->LoginButton(), Qt::LeftButton);
    });
    // The user file now exists, so this constructor brings up the login dialog and not the wizard.
    CMurexDoc again(DocServices{
        .profile = &profile, .prompt = &prompt, .startup = &dialogs, .hostName = std::string("HOSTA")});
    EXPECT_FALSE(again.m_bStartFailed);
    EXPECT_EQ(again.m_strUser, "hanako");
    // The login typed only a password, so the hint was read back from the user file.
    EXPECT_EQ(again.m_strHint, "the season");
}

// A job that refuses the password must undo its folder. Otherwise the password page would reject
// the same name as already existing, and the user couldn't simply try again.
TEST(OpenProSeet, AWeakPasswordTakesTheFolderAwaySoTheSameNameIsAcceptedAgain)
{
    DocRig rig;
    COpenProSeet sheet(kSheetCaption, nullptr, 1, *rig.doc, rig.prompt);
    sheet.show();
    ToEndPage(sheet, "weakling", "good horse 1");
    // Set on the sheet directly, because the password page would stop 89 bytes before any job
    // started.
    sheet.m_strPassword.assign(89, 'p');  // past the page, a password the job cannot use: 809
    rig.prompt.clear();
    sheet.button(QWizard::FinishButton)->click();
    EXPECT_TRUE(sheet.EndPage()->IsRunning());
    EXPECT_FALSE(sheet.button(QWizard::FinishButton)->isEnabled());  // no second Finish
    // Besides the disabled button, the page itself refuses to validate while the job runs.
    EXPECT_FALSE(sheet.validateCurrentPage());
    ASSERT_TRUE(JobEnded(sheet));
    EXPECT_EQ(rig.prompt.texts(),
              std::vector<std::string>{murex::cp932(
                  "設定したﾊﾟｽﾜｰﾄﾞ文字列は解析される心配があります。別のﾊﾟｽﾜｰﾄﾞにして下さい。")});
    EXPECT_FALSE(std::filesystem::exists(UserFolderPath("weakling")));
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_TRUE(sheet.button(QWizard::FinishButton)->isEnabled());

    // Two steps back: from the end page to the key page, then to the password page.
    sheet.back();
    sheet.back();
    rig.prompt.clear();
    // Leaving the password page again puts "good horse 1" in place of the 89 bytes. No prompt on
    // the way shows that the name is free.
    ToEndPage(sheet, "weakling", "good horse 1");
    EXPECT_TRUE(rig.prompt.texts().empty());
    sheet.button(QWizard::FinishButton)->click();
    // A successful job closes the sheet by itself, so the wait is for it to disappear.
    ASSERT_TRUE(murex::test::waitFor([&] { return !sheet.isVisible(); }, 20000));
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_TRUE(sheet.Outcome().finished);
    EXPECT_EQ(sheet.Outcome().user, "weakling");
    // The check takes the password by pointer; the lambda keeps the string alive for the call.
    const UserFileCheck check = [&] {
        const std::string password = "good horse 1";
        return CheckUserFileAt(*rig.doc, UserFilePath("weakling"), &password);
    }();
    EXPECT_EQ(check.status, UserFileStatus::Accepted);
    EXPECT_EQ(check.hint, "a hint");
}

TEST(OpenProSeet, CancelDuringTheJobStopsItAndTakesTheFolderAway)
{
    DocRig rig;
    COpenProSeet sheet(kSheetCaption, nullptr, 1, *rig.doc, rig.prompt);
    sheet.show();
    ToEndPage(sheet, "quitter", "good horse 1");
    sheet.button(QWizard::FinishButton)->click();
    // The folder is already there when the click returns, while the job is still at work, so a
    // cancel has something to remove.
    EXPECT_TRUE(std::filesystem::exists(UserFolderPath("quitter")));
    sheet.reject();
    // Checked with no wait in between: the job has ended and the folder is gone by the time
    // reject() returns.
    EXPECT_FALSE(sheet.EndPage()->IsRunning());
    EXPECT_FALSE(std::filesystem::exists(UserFolderPath("quitter")));
    EXPECT_FALSE(sheet.Outcome().finished);
    QCoreApplication::processEvents();  // a report still on its way is dropped
    EXPECT_FALSE(sheet.isVisible());

    // The next run opens with the entries as they were left.
    sheet.show();
    // It was closed on the end page but starts from the password page again.
    EXPECT_EQ(sheet.currentId(), COpenProSeet::kPassPage);
    EXPECT_EQ(sheet.PassPage()->UserEdit()->text(), "quitter");
}

// An empty department asks first: No keeps the user on the page, and a typed name passes without a
// question.
TEST(OpenProSeet, DepartmentPageAsksBeforeTakingTheDefaultName)
{
    DocRig rig;
    COpenProSeet sheet(QString::fromUtf8("環境設定ｳｨｻﾞｰﾄﾞ"), nullptr, 0, *rig.doc, rig.prompt);
    sheet.show();
    sheet.next();
    EXPECT_EQ(sheet.BusyoPage()->GroupEdit()->text(), QString::fromUtf8("ｸﾞﾙｰﾌﾟ"));
    sheet.BusyoPage()->GroupEdit()->clear();
    // Nothing is queued, so the script answers No.
    sheet.next();  // No
    EXPECT_EQ(rig.prompt.texts(), std::vector<std::string>{murex::cp932(
                                      "部署名を入力して下さい。又は「ｸﾞﾙｰﾌﾟ」という名称に設定しますか")});
    EXPECT_EQ(sheet.currentId(), COpenProSeet::kBusyoPage);
    sheet.BusyoPage()->GroupEdit()->setText(QString::fromUtf8("営業部"));
    sheet.next();
    EXPECT_EQ(sheet.currentId(), COpenProSeet::kPassPage);
    // The edit holds Unicode text, but the page hands the name on in CP932.
    EXPECT_EQ(sheet.BusyoPage()->Group(), murex::cp932("営業部"));

    // The start-at-login box writes and removes the entry at each click.
    sheet.back();
    QCheckBox* box = sheet.BusyoPage()->StartupBox();
    QTest::mouseClick(box, Qt::LeftButton);
    // Written by the click alone; Finish is never pressed in this test.
    EXPECT_TRUE(murex::autostartEntryPresent(murex::autostartEntryPath(), murex::runningProgram()));
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(std::filesystem::exists(murex::autostartEntryPath()));
}
