// Pictures of windows for a person to look at, taken under a real X server: the test runs one test of
// its own program again on an Xvfb of its own (xvfb_child.h); the child, marked by IsXvfbChild, takes
// the pictures.
// Pictures go to screenshots/ beside the test program; each is also checked for texts cut off.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_env.h"
#include "xvfb_child.h"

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
    const XvfbRun run = RunSelfUnderXvfb(testName, mark, 90000);
    if (run.skipped) GTEST_SKIP() << run.output;
    ASSERT_TRUE(run.ended) << "the run under Xvfb did not end: " << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(QFile::exists(ShotDir() + "/" + firstShot + ".png")) << run.output;
}

}  // namespace murex::test
