/*
 * Checks a password prompt that the user cannot dismiss: Esc and the close box are ignored, and it
 * closes on a non-empty password or when the program calls Abandon. The hint is given at
 * construction and stays hidden until its button is pressed. Each test starts from the dialog its
 * Rig has already shown.
 */
#include "ui/cipher/dlg_security.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "fake_sound.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "scripted_prompt.h"
#include "test_env.h"

namespace {

using murex::test::CountingSound;

// Members are built in the order declared, so the profile, prompt and sound must stand before the
// dialog that is handed them.
struct Rig {
    murex::Profile profile{murex::test::testHome() + "/prompts.ini"};
    murex::test::ScriptedPrompt prompt;
    CountingSound sound;
    CDlgSecurity dialog{profile, prompt, &sound, murex::cp932("春の日")};
    Rig()
    {
        profile.writeInt("Settings", "pass_view", 0);
        dialog.show();
    }
};

TEST(DlgSecurity, EscapeAndTheCloseBoxLeaveItOpen)
{
    Rig rig;
    EXPECT_EQ(rig.dialog.windowTitle(), QString::fromUtf8("ｾｷｭﾘﾃｨ"));
    QTest::keyClick(&rig.dialog, Qt::Key_Escape);
    rig.dialog.close();
    EXPECT_TRUE(rig.dialog.isVisible());
    EXPECT_EQ(rig.dialog.result(), 0);
    rig.dialog.Abandon();
    EXPECT_FALSE(rig.dialog.isVisible());
    // QDialog::Rejected is 0, the value result() already had above, so it is the visibility that
    // tells Abandon from an ignored Esc.
    EXPECT_EQ(rig.dialog.result(), QDialog::Rejected);
}

TEST(DlgSecurity, AnEmptyPasswordIsRefusedWithTheErrorBeep)
{
    Rig rig;
    QTest::keyClick(&rig.dialog, Qt::Key_Return);
    EXPECT_EQ(rig.prompt.texts(), std::vector<std::string>{murex::cp932("ﾊﾟｽﾜｰﾄﾞを入力してください。")});
    EXPECT_EQ(rig.prompt.asked()[0].icon, murex::PromptIcon::Information);
    EXPECT_EQ(rig.sound.stops, 1);
    EXPECT_TRUE(rig.dialog.isVisible());

    // Visible() gives whichever edit is showing, so this step does not depend on the hide setting.
    rig.dialog.PasswordPair()->Visible()->setText(QString::fromUtf8("パスワード"));
    QTest::keyClick(&rig.dialog, Qt::Key_Return);
    EXPECT_EQ(rig.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(rig.dialog.m_strPassword, murex::cp932("パスワード"));
}

TEST(DlgSecurity, TheHintShowsOnlyOnRequestAndTypingGoesOn)
{
    Rig rig;
    EXPECT_TRUE(rig.dialog.ShownHint()->text().isEmpty());
    // Moving to the hidden edit first means the focus check below proves that typing continues in
    // the showing edit, not simply in the plain one.
    QTest::mouseClick(rig.dialog.HideBox(), Qt::LeftButton);  // to the hidden edit
    EXPECT_EQ(rig.profile.readInt("Settings", "pass_view", 0), 1);
    QTest::mouseClick(rig.dialog.HintButton(), Qt::LeftButton);
    EXPECT_EQ(rig.dialog.ShownHint()->text(), QString::fromUtf8("春の日"));
    EXPECT_EQ(rig.dialog.focusWidget(), rig.dialog.PasswordPair()->m_hidden);
}

}  // namespace
