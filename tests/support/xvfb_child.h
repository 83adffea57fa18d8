// Runs one test of the calling program again in a child process on an Xvfb server of its own (a
// free display found by Xvfb itself), with the xcb platform named on the command line, which wins
// over the offscreen platform of the test home. A mark in the child's environment tells it that it
// is the child, so it never starts another run. The server is ended when the child has finished.
// The child gets no XAUTHORITY: the private server takes connections without a cookie.
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <string>

#include "test_env.h"

namespace murex::test {

struct XvfbRun {
    bool skipped = false;  // no Xvfb: reason holds why
    bool ended = false;
    int exitCode = -1;
    std::string output;
};

inline bool IsXvfbChild(const char* mark)
{
    return qEnvironmentVariableIsSet(mark);
}

inline XvfbRun RunSelfUnderXvfb(const QString& testFilter, const char* mark, int timeoutMs = 60000,
                                const char* screen = "1280x1024x24")
{
    XvfbRun run;
    const QString xvfbProgram = QStandardPaths::findExecutable("Xvfb");
    if (xvfbProgram.isEmpty()) {
        run.skipped = true;
        run.output = "Xvfb is missing: no screenshots taken";
        return run;
    }
    QProcess xvfb;
    xvfb.start(xvfbProgram, {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"});
    if (!xvfb.waitForStarted(10000)) {
        run.output = "Xvfb did not start";
        return run;
    }
    QByteArray display;
    while (!display.contains('\n') && xvfb.waitForReadyRead(10000))
        display += xvfb.readAllStandardOutput();
    if (display.contains('\n')) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", ":" + QString::fromLatin1(display.trimmed()));
        env.remove("XAUTHORITY");
        env.insert(mark, "1");
        // The xcb platform's desktop bus library keeps a buffer the leak checker reports; it is not ours.
        const QString suppressions = QString::fromStdString(testHome()) + "/xcb-leaks.supp";
        QFile file(suppressions);
        if (file.open(QIODevice::WriteOnly)) file.write("leak:libdbus-1.so\n");
        file.close();
        const QString lsan = env.value("LSAN_OPTIONS");
        if (!lsan.contains("suppressions="))  // the run's own list, where it names one, holds
            env.insert("LSAN_OPTIONS", (lsan.isEmpty() ? QString() : lsan + ":") +
                                           "suppressions=" + suppressions + ":print_suppressions=0");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=" + testFilter, "-platform", "xcb"});
        run.ended = child.waitForFinished(timeoutMs);
        if (!run.ended) child.kill();
        child.waitForFinished(5000);
        run.exitCode = child.exitCode();
        run.output = QString::fromLocal8Bit(child.readAll()).toStdString();
    } else {
        run.output = "Xvfb did not report its display";
    }
    xvfb.terminate();
    if (!xvfb.waitForFinished(5000)) xvfb.kill();
    xvfb.waitForFinished(5000);
    return run;
}

}  // namespace murex::test
