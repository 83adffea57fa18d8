/*
 * Drives the login dialog through its real widgets and checks the prompts, the result and the
 * strings it hands back. A fixture starts a document with a fixed user and, where a test needs
 * one, writes a genuine user file that the tests then copy and damage. The last_login setting has
 * to be written before a dialog is built, because it decides which user is preselected. Prompts
 * are recorded by a script, so a test clears the record just before the clicks it wants to judge.
 */
#include "ui/startup/dlg_login.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "crypt/cipher_file.h"
#include "platform/cp932.h"
#include "startup_fixture.h"
#include "ui/common/second_key_box.h"
#include "ui/startup/dlg_open_end.h"
#include "ui/startup/open_pages.h"
#include "ui/startup/open_pro_sheet.h"
#include "wait_for.h"

using namespace startup_test;

namespace {

// The code is appended unconverted: digits have the same bytes in CP932 as in ASCII.
std::string Damaged(const char* code)
{
    return murex::cp932("ﾕｰｻﾞｰ認証に失敗しました。ﾕｰｻﾞｰを削除してください。") + code;
}

// The number field at distance from the end, rewritten to hold value under key.
std::string WithNumber(CMurexDoc& doc, std::string file, std::int64_t distance, std::int64_t value,
                       const std::string& key)
{
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    std::string field;
    EXPECT_TRUE(WriteCipherNumber(doc.m_util, field, value, key, doc.m_szKeys[KEY_N]));
    // The field is replaced by one of its own length, so the file keeps its size and the other
    // distances from the end stay valid. This needs distance to be at least the field's size and
    // at most the file's. The file came in by value, so the caller's good bytes are untouched.
    file.replace(file.size() - static_cast<std::size_t>(distance), field.size(), field);
    return file;
}

// Types into whichever edit of the pair is showing, so it works with either pass_view setting. The
// click is delivered before mouseClick returns, so a caller can check prompts and result straight
// away.
void Login(CDlgLogin& dialog, const char* password)
{
    dialog.PasswordPair()->Visible()->setText(QString::fromUtf8(password));
    QTest::mouseClick(dialog.LoginButton(), Qt::LeftButton);
}

// A rig with a valid file for alice, whose password is "correct horse" and hint "the horse". The
// base constructor has already made the document, so its keys are ready here. The bytes and the
// parsed trailer are kept so that a test can compute where a field lies and damage a copy.
struct LoginRig : DocRig {
    std::string good;  // the bytes of a good user file
    TrailerInfo info;

    LoginRig()
    {
        good = ReadBytes(WriteUserFile(*doc, "alice", "correct horse", "the horse"));
        const KeyTable& k = doc->m_szKeys;
        EXPECT_EQ(ReadTrailer(doc->m_util.m_cipher, good, k[KEY_P], k[KEY_Q],
                              {k[KEY_N], k[KEY_BUILTIN_E], k[KEY_BUILTIN_D]}, info),
                  TrailerStatus::Ok);
    }
};

}  // namespace

// Each damaged file is met by both the Hint and the Login button, which must give the same message
// and leave the try count at 0. The good file is then put back to show that the same clicks
// succeed.
TEST(DlgLogin, UserFilesAreJudgedExactlyAndOnlyAPasswordTryCounts)
{
    LoginRig rig;
    const std::string te = rig.doc->m_szKeys[KEY_BUILTIN_E];
    // Distance from the end to the lenC field; lenD follows 16 bytes later, hence outer - 16. With
    // lenK 100 and lenH 20, outer would be 186 and lenD would start 170 bytes before the end.
    // These two fields are written under the prefix key read from the trailer, while lenK and lenH
    // use the built-in one.
    const std::int64_t outer = 66 + rig.info.lenK + rig.info.lenH;
    std::string marker = rig.good;
    // Only the last byte changes and the lengths stay valid, so code 2101 comes from the marker
    // alone.
    marker.back() = '\x0F';
    const struct {
        const char* name;
        std::string file;  // empty: no user file at all
        std::string message;
    } cases[] = {
        {"no user file", "", murex::cp932("このﾕｰｻﾞｰ名は正しくありません。")},
        {"marker", marker, Damaged("2101")},
        {"lenK 0", WithNumber(*rig.doc, rig.good, 18, 0, te), Damaged("2102")},
        {"lenH beyond the file", WithNumber(*rig.doc, rig.good, 34, 1 << 20, te), Damaged("2102")},
        {"lenD 0", WithNumber(*rig.doc, rig.good, outer - 16, 0, rig.info.prefixE), Damaged("2103")},
        {"lenC beyond the file", WithNumber(*rig.doc, rig.good, outer, 1 << 20, rig.info.prefixE),
         Damaged("2103")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = UserFilePath("alice");
        // Only the file goes; the folder stays, so alice is still listed and can be selected.
        if (c.file.empty())
            std::filesystem::remove(path);
        else
            ASSERT_TRUE(murex::replaceFileAtomically(path, c.file));
        rig.profile.writeString("Settings", "last_login", "alice");
        CDlgLogin dialog(*rig.doc, rig.prompt);
        dialog.show();
        // Text from earlier that the failed Hint click must not leave standing.
        dialog.HintEdit()->setText("earlier");
        rig.prompt.clear();
        QTest::mouseClick(dialog.HintButton(), Qt::LeftButton);
        Login(dialog, "correct horse");
        // One message from the Hint click and one from the Login click.
        EXPECT_EQ(rig.prompt.texts(), (std::vector<std::string>{c.message, c.message}));
        EXPECT_EQ(dialog.HintEdit()->text(), QString());  // no hint read before: it stays empty
        EXPECT_EQ(dialog.m_nTries, 0);
        EXPECT_TRUE(dialog.isVisible());
    }

    // The last case left a damaged file in place. last_login still names alice from the loop.
    ASSERT_TRUE(murex::replaceFileAtomically(UserFilePath("alice"), rig.good));
    CDlgLogin dialog(*rig.doc, rig.prompt);
    dialog.show();
    rig.prompt.clear();
    QTest::mouseClick(dialog.HintButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.HintEdit()->text(), "the horse");
    EXPECT_TRUE(rig.prompt.texts().empty());
    Login(dialog, "correct horse");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_strUser, "alice");
    EXPECT_EQ(dialog.m_strPassword, "correct horse");
    EXPECT_EQ(dialog.m_strHint, "the horse");
}

// Three dialogs over the same good file: four wrong tries and a right one, five wrong ones, and
// giving up at the first question. Each dialog starts its own count.
TEST(DlgLogin, FourWrongPasswordsCountDownAndTheFifthEndsWithoutAQuestion)
{
    LoginRig rig;
    rig.profile.writeString("Settings", "last_login", "alice");
    const auto remaining = [](int n) {
        return murex::cp932("残りﾁｬﾝｽ　") + std::to_string(n) + murex::cp932(" 回です。");
    };
    const std::string question = murex::cp932("ﾛｸﾞｲﾝﾊﾟｽﾜｰﾄﾞが違います。あきらめますか？");
    {
        CDlgLogin dialog(*rig.doc, rig.prompt);
        dialog.show();
        rig.prompt.clear();
        for (int i = 0; i < 4; ++i)
            Login(dialog, "wrong horse");  // each question answered No
        // A count follows each question answered No: after the first wrong try 5 - 1 = 4 remain,
        // after the fourth 1.
        EXPECT_EQ(rig.prompt.texts(),
                  (std::vector<std::string>{question, remaining(4), question, remaining(3), question,
                                            remaining(2), question, remaining(1)}));
        EXPECT_TRUE(dialog.isVisible());
        Login(dialog, "correct horse");
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // The successful try is counted too: four wrong and one right make 5.
        EXPECT_EQ(dialog.m_nTries, 5);
    }
    {
        CDlgLogin dialog(*rig.doc, rig.prompt);
        dialog.show();
        for (int i = 0; i < 4; ++i)
            Login(dialog, "wrong horse");
        // Cleared after the fourth try, so an empty record below means the fifth asked nothing.
        rig.prompt.clear();
        Login(dialog, "wrong horse");
        EXPECT_TRUE(rig.prompt.texts().empty());
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    {
        CDlgLogin dialog(*rig.doc, rig.prompt);
        dialog.show();
        // Queued before the click, since the question is asked and answered inside it.
        rig.prompt.queue(murex::PromptAnswer::Yes);  // gives up at the first wrong one
        Login(dialog, "wrong horse");
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
    }
}

// With no user to choose, the typed password doesn't matter. With bob, whose folder holds no user
// file, the complaint is about the password and not the user, so the field check comes first.
TEST(DlgLogin, EmptyFieldsAreReportedBeforeAnyFileIsRead)
{
    DocRig rig;
    {
        CDlgLogin dialog(*rig.doc, rig.prompt);  // no user folder at all
        dialog.show();
        EXPECT_EQ(dialog.UserBox()->count(), 0);
        Login(dialog, "pw");
        // The record wasn't cleared before, so this also shows that opening the dialog with no
        // users asks nothing.
        EXPECT_EQ(rig.prompt.texts(),
                  std::vector<std::string>{murex::cp932("ﾕｰｻﾞｰがいません。新規ﾕｰｻﾞｰを追加してください。")});
        EXPECT_EQ(rig.prompt.asked()[0].icon, murex::PromptIcon::Information);
    }
    std::filesystem::create_directories(UserFolderPath("bob"));
    rig.profile.writeString("Settings", "last_login", "bob");
    CDlgLogin dialog(*rig.doc, rig.prompt);
    dialog.show();
    rig.prompt.clear();
    Login(dialog, "");
    EXPECT_EQ(rig.prompt.texts(), std::vector<std::string>{murex::cp932("ﾊﾟｽﾜｰﾄﾞを入力してください。")});
    EXPECT_EQ(dialog.m_nTries, 0);
}

TEST(DlgLogin, ListsSafeUserFoldersAndPreselectsTheExactNameFirst)
{
    DocRig rig;
    const std::string data = murex::appDataDir();
    for (const char* name : {"bobby", "bob", "Carol", "\xE6\x98\x9F"})  // 星: listed in CP932
        std::filesystem::create_directories(data + name);
    for (const char* unlisted :
         {"a\x01z", "\xF0\x9F\x98\x80", "\xFF\xFE"})  // control, no CP932 form, not UTF-8
        std::filesystem::create_directories(data + unlisted);
    std::ofstream(data + "plainfile") << "not a folder";

    // Builds a fresh dialog for each setting, as the selection follows last_login. The names are
    // sorted because directory order isn't fixed; the comparison is by byte, which puts "Carol"
    // before "bob" and the CP932 name last.
    const auto selectedFor = [&](const std::string& last) {
        rig.profile.writeString("Settings", "last_login", last);
        CDlgLogin dialog(*rig.doc, rig.prompt);
        std::vector<std::string> listed = dialog.ListedUsers();
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, (std::vector<std::string>{"Carol", "bob", "bobby", murex::cp932("星")}));
        return dialog.SelectedUser();
    };
    EXPECT_EQ(selectedFor("bob"), "bob");  // even when "bobby" is listed first
    EXPECT_EQ(selectedFor("bobby"), "bobby");
    EXPECT_EQ(selectedFor("carol"), "Carol");  // a beginning, letter case ignored
    EXPECT_EQ(selectedFor("car"), "Carol");
    EXPECT_EQ(selectedFor(murex::cp932("星")), murex::cp932("星"));
    // No listed name begins with this, so nothing is selected rather than the first entry.
    EXPECT_EQ(selectedFor("dave"), "");
    EXPECT_EQ(selectedFor(""), "");
}

// Starts with the hidden edit showing (pass_view 1) and switches to the plain one by a click.
TEST(DlgLogin, HideBoxCarriesTheTypedPasswordAndTheSettingChoosesTheEdit)
{
    LoginRig rig;
    rig.profile.writeString("Settings", "last_login", "alice");
    rig.profile.writeInt("Settings", "pass_view", 1);
    CDlgLogin dialog(*rig.doc, rig.prompt);
    dialog.show();
    EXPECT_EQ(dialog.PasswordPair()->Visible(), dialog.PasswordPair()->m_hidden);
    dialog.PasswordPair()->m_hidden->setText("correct horse");
    QTest::mouseClick(dialog.HideBox(), Qt::LeftButton);
    // The setting is stored at the click, without waiting for a login.
    EXPECT_EQ(rig.profile.readInt("Settings", "pass_view", 1), 0);
    EXPECT_EQ(dialog.PasswordPair()->Visible(), dialog.PasswordPair()->m_plain);
    // Nothing was typed into the plain edit, so acceptance proves the text was carried over.
    QTest::mouseClick(dialog.LoginButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(DlgLogin, AUserAddedThroughTheWizardIsListedLastAndSelected)
{
    LoginRig rig;
    rig.profile.writeString("Settings", "last_login", "alice");
    CDlgLogin dialog(*rig.doc, rig.prompt);
    dialog.show();
    dialog.HintEdit()->setText("old");
    // Armed before the click below, because that click runs the wizard modally and returns only
    // once it has closed.
    WhenShown<COpenProSeet>([](COpenProSeet* sheet) {
        EXPECT_EQ(sheet->windowTitle(), QString::fromUtf8("ﾕｰｻﾞｰ追加ｳｨｻﾞｰﾄﾞ"));
        EXPECT_EQ(sheet->currentId(), COpenProSeet::kPassPage);
        EXPECT_EQ(sheet->BusyoPage(), nullptr);
        sheet->PassPage()->UserEdit()->setText("newcomer");
        sheet->PassPage()->PasswordEdit()->setText("new horse 1");
        sheet->PassPage()->ReentryEdit()->setText("new horse 1");
        sheet->PassPage()->HintEdit()->setText("a hint");
        sheet->next();
        sheet->KeyPage()->KeyBox()->setValue(2);
        sheet->next();
        sheet->button(QWizard::FinishButton)->click();
    });
    QTest::mouseClick(dialog.NewUserButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.ListedUsers().back(), "newcomer");
    EXPECT_EQ(dialog.SelectedUser(), "newcomer");
    EXPECT_EQ(dialog.HintEdit()->text(), QString());
    // The key is the user name followed directly by second_key. The default of 12 differs from the
    // 2 chosen, so a missing entry fails.
    EXPECT_EQ(rig.profile.readInt("Settings", "newcomersecond_key", 12), 2);
    // Accepted only if the file the wizard wrote opens with the password typed there.
    Login(dialog, "new horse 1");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_strUser, "newcomer");
}
