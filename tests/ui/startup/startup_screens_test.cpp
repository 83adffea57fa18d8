// Pictures of the login dialog and of every wizard page, taken under Xvfb with the Japanese font, into
// screenshots/ beside the test program; each picture is also checked for texts cut off by their
// widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QWizard>

#include <filesystem>

#include "platform/cp932.h"
#include "screen_shots.h"
#include "startup_fixture.h"
#include "ui/startup/dlg_login.h"
#include "ui/startup/open_pages.h"
#include "ui/startup/open_pro_sheet.h"

using namespace startup_test;
using namespace murex::test;

namespace {

// Needs a real user file for alice, since the Hint button reads it, and a folder with a Japanese
// name so that the user box holds one. The wizard is filled with valid entries because each next()
// must pass its page's checks to reach the following picture.
void ShootUnderXvfb()
{
    ExpectScreenChildReady();
    DocRig rig;
    WriteUserFile(*rig.doc, "alice", "correct horse", "the horse");
    std::filesystem::create_directories(UserFolderPath(murex::cp932("星子")));
    rig.profile.writeString("Settings", "last_login", "alice");
    {
        CDlgLogin login(*rig.doc, rig.prompt);
        login.PasswordPair()->Visible()->setText("secret");
        login.HintButton()->click();
        QCoreApplication::processEvents();
        Shoot(&login, "login");
    }
    COpenProSeet sheet(QString::fromUtf8("環境設定ｳｨｻﾞｰﾄﾞ"), nullptr, 0, *rig.doc, rig.prompt);
    Shoot(&sheet, "wizard-1-welcome");
    sheet.next();
    Shoot(&sheet, "wizard-2-department");
    sheet.next();
    sheet.PassPage()->UserEdit()->setText(QString::fromUtf8("花子"));
    sheet.PassPage()->HintEdit()->setText(QString::fromUtf8("春の雨の日"));
    sheet.PassPage()->PasswordEdit()->setText("spring rain 7");
    sheet.PassPage()->ReentryEdit()->setText("spring rain 7");
    Shoot(&sheet, "wizard-3-password");
    sheet.next();
    Shoot(&sheet, "wizard-4-second-key");
    sheet.next();
    Shoot(&sheet, "wizard-5-end");
    COpenProSeet add(QString::fromUtf8("ﾕｰｻﾞｰ追加ｳｨｻﾞｰﾄﾞ"), nullptr, 1, *rig.doc, rig.prompt);
    // The sheet opens on the password page once shown; only then can back() lead to the two-step
    // welcome.
    add.show();
    add.back();
    Shoot(&add, "wizard-add-welcome");
}

}  // namespace

constexpr char kChildMark[] = "MUREX_STARTUP_SCREENS_CHILD";

// The same test takes both roles: the run carrying the mark takes the pictures, the other one
// starts it. The name passed below must keep matching this suite and test, or the pictures are
// never taken.
TEST(StartupScreens, LoginAndWizardPagesUnderXvfb)
{
    if (IsXvfbChild(kChildMark)) return ShootUnderXvfb();
    RunUnderXvfb("StartupScreens.LoginAndWizardPagesUnderXvfb", kChildMark, "login");
}
