// Takes the pictures of the views under Xvfb with the Japanese font; they land in the build
// folder's screenshots/ for a person to look at.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <filesystem>

TEST(ViewsScreenshot, TheViewsAreDrawnUnderARealXServer)
{
    const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    // The X platform's D-Bus library keeps a buffer to the end; the picture tool is not checked for leaks.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
    run.setProcessEnvironment(env);
    run.start(xvfb, {"-a", "-s", "-screen 0 1024x768x24", MUREX_SCREENSHOT_TOOL, MUREX_SCREENSHOT_DIR});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    for (const char* name : {"views-received.png", "views-drag.png", "views-after-drop.png", "views-trash.png"})
        EXPECT_GT(std::filesystem::file_size(std::string(MUREX_SCREENSHOT_DIR) + "/" + name), 1000u) << name;
}
