// Runs one test of the calling test program again under an Xvfb of its own: Xvfb picks a free
// display (-displayfd), the child gets that display, the xcb platform on its command line (which
// wins over the offscreen platform of the test home) and a mark in its environment that makes it
// do the work instead of starting another run. Xvfb is ended when the child has.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <string>

#include "test_env.h"

namespace murex::test {

struct XvfbChild {
    bool skipped = false;  // Xvfb is not installed
    bool ended = false;
    int exitCode = -1;
    std::string output;
};

// filter: the child's --gtest_filter; mark: the environment variable the child sees set.
inline XvfbChild RunUnderXvfb(const QString& filter, const char* mark, int timeoutMs = 60000)
{
    XvfbChild result;
    const QString program = QStandardPaths::findExecutable("Xvfb");
    if (program.isEmpty()) {
        result.skipped = true;
        return result;
    }
    QProcess xvfb;
    xvfb.start(program, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    if (!xvfb.waitForStarted(10000)) return result;
    QByteArray display;
    while (!display.contains('\n') && xvfb.waitForReadyRead(10000))
        display += xvfb.readAllStandardOutput();
    if (display.contains('\n')) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", ":" + QString::fromLatin1(display.trimmed()));
        env.insert(mark, "1");
        // The xcb platform's desktop bus library keeps a buffer the leak checker reports; it is not ours.
        const QString suppressions = QString::fromStdString(testHome()) + "/xcb-leaks.supp";
        QFile file(suppressions);
        if (file.open(QIODevice::WriteOnly)) file.write("leak:libdbus-1.so\n");
        file.close();
        const QString lsan = env.value("LSAN_OPTIONS");
        env.insert("LSAN_OPTIONS", (lsan.isEmpty() ? QString() : lsan + ":") + "suppressions=" + suppressions);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter, "-platform", "xcb"});
        result.ended = child.waitForFinished(timeoutMs);
        if (!result.ended) child.kill();
        child.waitForFinished(5000);
        result.exitCode = child.exitCode();
        result.output = QString::fromLocal8Bit(child.readAll()).toStdString();
    } else {
        result.output = "Xvfb did not report its display";
    }
    xvfb.terminate();
    if (!xvfb.waitForFinished(5000)) xvfb.kill();
    xvfb.waitForFinished(5000);
    return result;
}

}  // namespace murex::test
