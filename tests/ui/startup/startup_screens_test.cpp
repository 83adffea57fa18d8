// Pictures of the login dialog and of every wizard page, taken under Xvfb with the Japanese font, into
// screenshots/ beside the test program; each picture is also checked for texts cut off by their
// widgets. Under the offscreen platform the test runs itself again under xvfb-run.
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

// The child run: Xvfb's display, the xcb platform (named on the command line, which wins over the
// offscreen platform the test home sets) and a mark that stops it from starting another run.
constexpr char kChildMark[] = "MUREX_STARTUP_SCREENS_CHILD";

TEST(StartupScreens, LoginAndWizardPagesUnderXvfb)
{
    if (qEnvironmentVariableIsSet(kChildMark)) {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        return ShootUnderXvfb();
    }
    const QString xvfbProgram = QStandardPaths::findExecutable("Xvfb");
    if (xvfbProgram.isEmpty()) GTEST_SKIP() << "Xvfb is missing: no screenshots taken";
    QProcess xvfb;
    xvfb.start(xvfbProgram, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    ASSERT_TRUE(xvfb.waitForStarted(10000));
    QByteArray display;
    while (!display.contains('\n') && xvfb.waitForReadyRead(10000))
        display += xvfb.readAllStandardOutput();
    ASSERT_TRUE(display.contains('\n')) << "Xvfb did not report its display";

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", ":" + QString::fromLatin1(display.trimmed()));
    env.insert(kChildMark, "1");
    // The xcb platform's desktop bus library keeps a buffer the leak checker reports; it is not ours.
    const QString suppressions = QString::fromStdString(murex::test::testHome()) + "/xcb-leaks.supp";
    QFile file(suppressions);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("leak:libdbus-1.so\n");
    file.close();
    QString lsan = env.value("LSAN_OPTIONS");
    env.insert("LSAN_OPTIONS", (lsan.isEmpty() ? QString() : lsan + ":") + "suppressions=" + suppressions);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=StartupScreens.LoginAndWizardPagesUnderXvfb", "-platform", "xcb"});
    const bool ended = child.waitForFinished(60000);
    if (!ended) child.kill();
    child.waitForFinished(5000);
    xvfb.terminate();
    if (!xvfb.waitForFinished(5000)) xvfb.kill();
    xvfb.waitForFinished(5000);
    const std::string output = QString::fromLocal8Bit(child.readAll()).toStdString();
    ASSERT_TRUE(ended) << "the run under Xvfb did not end: " << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_TRUE(QFile::exists(ShotDir() + "/login.png")) << output;
}
