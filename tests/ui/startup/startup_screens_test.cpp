// Pictures of the login dialog and of every wizard page, taken under Xvfb with the Japanese font, into
// screenshots/ beside the test program; each picture is also checked for texts cut off by their
// widgets. Under the offscreen platform the test runs itself again on an Xvfb server of its own.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QWizard>

#include <filesystem>

#include "platform/cp932.h"
#include "startup_fixture.h"
#include "xvfb_child.h"
#include "ui/startup/dlg_login.h"
#include "ui/startup/open_pages.h"
#include "ui/startup/open_pro_sheet.h"

using namespace startup_test;

namespace {

QString ShotDir()
{
    return QCoreApplication::applicationDirPath() + "/screenshots";
}

// Every visible label and button is at least as large as its text needs.
void ExpectNothingCut(QWidget* window, const char* name)
{
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->text().isEmpty()) continue;
        const int need =
            label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        EXPECT_GE(label->height(), need) << name << ": " << label->text().toStdString();
        if (!label->wordWrap()) {
            EXPECT_GE(label->width(), label->sizeHint().width())
                << name << ": " << label->text().toStdString();
        }
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty()) continue;
        EXPECT_GE(button->width(), button->minimumSizeHint().width())
            << name << ": " << button->text().toStdString();
    }
}

void Shoot(QWidget* window, const char* name)
{
    window->show();
    QCoreApplication::processEvents();
    ExpectNothingCut(window, name);
    EXPECT_TRUE(window->grab().save(ShotDir() + "/" + name + ".png")) << name;
}

void ShootUnderXvfb()
{
    ASSERT_TRUE(QDir().mkpath(ShotDir()));
    EXPECT_TRUE(QFontDatabase::families().contains("IPAGothic") ||
                QFontDatabase::families().contains("IPAPGothic"))
        << "the Japanese font (fonts-ipafont-gothic) is missing";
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
    add.show();
    add.back();
    Shoot(&add, "wizard-add-welcome");
}

}  // namespace

// The child run under Xvfb carries this mark, so it never starts another run.
constexpr char kChildMark[] = "MUREX_STARTUP_SCREENS_CHILD";

TEST(StartupScreens, LoginAndWizardPagesUnderXvfb)
{
    if (murex::test::IsXvfbChild(kChildMark)) {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        return ShootUnderXvfb();
    }
    const murex::test::XvfbRun run =
        murex::test::RunSelfUnderXvfb("StartupScreens.LoginAndWizardPagesUnderXvfb", kChildMark);
    if (run.skipped) GTEST_SKIP() << run.output;
    ASSERT_TRUE(run.ended) << "the run under Xvfb did not end: " << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(QFile::exists(ShotDir() + "/login.png")) << run.output;
}
