// Pictures of windows for a person to look at, taken under a real X server: the test starts its own
// Xvfb on a free display (-displayfd), runs one test of its own program again there on the xcb
// platform, and ends the Xvfb afterwards. The child run is marked so that it never starts another.
// Pictures go to screenshots/ beside the test program; each is also checked for texts cut off.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_env.h"

namespace murex::test {

inline QString ShotDir()
{
    return QCoreApplication::applicationDirPath() + "/screenshots";
}

// Every visible label and button is at least as large as its text needs.
inline void ExpectNothingCut(QWidget* window, const char* name)
{
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->text().isEmpty()) continue;
        const int need = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        EXPECT_GE(label->height(), need) << name << ": " << label->text().toStdString();
        if (!label->wordWrap()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << name << ": " << label->text().toStdString();
        }
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty()) continue;
        EXPECT_GE(button->width(), button->minimumSizeHint().width()) << name << ": " << button->text().toStdString();
    }
}

// Shows the window, checks it and saves screenshots/<name>.png.
inline void Shoot(QWidget* window, const char* name)
{
    window->show();
    QCoreApplication::processEvents();
    ExpectNothingCut(window, name);
    EXPECT_TRUE(window->grab().save(ShotDir() + "/" + name + ".png")) << name;
}

// Whether this run is the child under Xvfb (then the pictures are taken here).
inline bool IsScreenChild(const char* mark)
{
    return qEnvironmentVariableIsSet(mark);
}

// In the child: the platform and the Japanese font, and the pictures the build drew where the program
// looks first (when the test knows where they are). Call before taking pictures.
inline void ExpectScreenChildReady()
{
#ifdef MUREX_TEST_RES_DIR
    const char* home = std::getenv("MUREX21_HOME");
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(MUREX_TEST_RES_DIR, ec))
        if (home && entry.path().extension() == ".png")
            std::filesystem::copy_file(entry.path(), std::filesystem::path(home) / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing, ec);
#endif
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ASSERT_TRUE(QDir().mkpath(ShotDir()));
    EXPECT_TRUE(QFontDatabase::families().contains("IPAGothic") || QFontDatabase::families().contains("IPAPGothic"))
        << "the Japanese font (fonts-ipafont-gothic) is missing";
}

// In the parent: runs testName (Suite.Case) again under a new Xvfb with mark set, waits for it and
// ends the Xvfb; skips where Xvfb is missing. firstShot is a picture the child must have written.
inline void RunUnderXvfb(const char* testName, const char* mark, const char* firstShot)
{
    const QString xvfbProgram = QStandardPaths::findExecutable("Xvfb");
    if (xvfbProgram.isEmpty()) GTEST_SKIP() << "Xvfb is missing: no screenshots taken";
    QProcess xvfb;
    xvfb.start(xvfbProgram, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    ASSERT_TRUE(xvfb.waitForStarted(10000));
    QByteArray display;
    while (!display.contains('\n') && xvfb.waitForReadyRead(10000))
        display += xvfb.readAllStandardOutput();
    if (!display.contains('\n')) {
        xvfb.kill();
        xvfb.waitForFinished(5000);
        FAIL() << "Xvfb did not report its display";
    }

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", ":" + QString::fromLatin1(display.trimmed()));
    env.insert(mark, "1");
    // The xcb platform's desktop bus library keeps a buffer the leak checker reports; it is not ours.
    const QString suppressions = QString::fromStdString(testHome()) + "/xcb-leaks.supp";
    QFile file(suppressions);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("leak:libdbus-1.so\n");
        file.close();
    }
    const QString lsan = env.value("LSAN_OPTIONS");
    if (!lsan.contains("suppressions="))  // the run's own list, where it names one, holds
        env.insert("LSAN_OPTIONS", (lsan.isEmpty() ? QString() : lsan + ":") + "suppressions=" + suppressions);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The platform named on the command line wins over the offscreen platform the test home sets.
    child.start(QCoreApplication::applicationFilePath(),
                {QString("--gtest_filter=") + testName, "-platform", "xcb"});
    const bool ended = child.waitForFinished(90000);
    if (!ended) child.kill();
    child.waitForFinished(5000);
    xvfb.terminate();
    if (!xvfb.waitForFinished(5000)) xvfb.kill();
    xvfb.waitForFinished(5000);
    const std::string output = QString::fromLocal8Bit(child.readAll()).toStdString();
    ASSERT_TRUE(ended) << "the run under Xvfb did not end: " << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_TRUE(QFile::exists(ShotDir() + "/" + firstShot + ".png")) << output;
}

}  // namespace murex::test
