// Runs a widget test on a real X server: the test starts a private Xvfb and runs itself again in a
// child process on it (the child's QApplication takes "-platform xcb"). Without Xvfb the test is
// skipped with the reason.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include <string>

#include "test_env.h"

namespace arrival_test {

struct XvfbRun {
    bool skipped = false;
    bool passed = false;
    std::string detail;
};

inline bool OnXServer()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

inline XvfbRun RunThisTestOnXvfb()
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) return {true, false, "Xvfb is not installed (scripts/deps.sh installs it)"};
    QProcess server;
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    if (!server.waitForStarted(5000)) return {true, false, "Xvfb did not start"};
    QByteArray number;
    while (!number.contains('\n') && server.waitForReadyRead(10000)) number += server.readAllStandardOutput();
    number = number.trimmed();
    if (number.isEmpty()) {
        server.kill();
        server.waitForFinished(2000);
        return {true, false, "Xvfb gave no display number: " + server.readAllStandardError().toStdString()};
    }
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", ":" + QString::fromLatin1(number));
    env.remove("XAUTHORITY");
    // The X11 platform's system libraries keep a few allocations of their own to the end (D-Bus);
    // the leak checker of a sanitizer build is told so, and still watches everything else.
    const QString suppressions = QString::fromStdString(murex::test::testHome()) + "/xcb-leaks.supp";
    QFile file(suppressions);
    if (file.open(QIODevice::WriteOnly)) file.write("leak:libdbus-1.so\n");
    file.close();
    if (!env.value("LSAN_OPTIONS").contains("suppressions="))  // the run's own list, where it names one, holds
        env.insert("LSAN_OPTIONS", env.value("LSAN_OPTIONS") + (env.contains("LSAN_OPTIONS") ? ":" : "") +
                                       "suppressions=" + suppressions + ":print_suppressions=0");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QString("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name()), "-platform", "xcb"});
    const bool finished = child.waitForFinished(90000);
    const QByteArray output = child.readAll();
    if (!finished) child.kill(), child.waitForFinished(2000);
    server.terminate();
    if (!server.waitForFinished(3000)) server.kill(), server.waitForFinished(2000);
    const bool passed = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                        output.contains("[  PASSED  ] 1 test");
    return {false, passed, output.toStdString()};
}

}  // namespace arrival_test

// Put first in a test body: in the parent it runs the test on Xvfb and ends the body.
#define MUREX_RUN_ON_XVFB()                                                   \
    do {                                                                      \
        if (!::arrival_test::OnXServer()) {                                   \
            const ::arrival_test::XvfbRun run = ::arrival_test::RunThisTestOnXvfb(); \
            if (run.skipped) GTEST_SKIP() << run.detail;                      \
            ASSERT_TRUE(run.passed) << run.detail;                            \
            return;                                                           \
        }                                                                     \
    } while (false)
