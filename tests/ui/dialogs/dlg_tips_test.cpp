/*
 * Checks the tips dialog, which steps through twenty tips and keeps its place in the profile's
 * "number", and the About box. Making the dialog already moves on by one tip and stores the new
 * number, and each further step does the same, so the tests compare the text shown with the stored
 * number after every move. The Help command is tested through the program's window factory, with
 * the dialog closed from a callback.
 */
#include "ui/dialogs/dlg_tips.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <climits>

#include "../startup/startup_fixture.h"
#include "platform/cp932.h"
#include "ui/dialogs/about_dlg.h"
#include "ui/frame/program_command_dialogs.h"
#include "ui/frame/program_window_factory.h"

using namespace startup_test;

namespace {

struct TipsTest : testing::Test {
    DocRig rig;
    // -99 stands for a missing entry; no case here expects it as a stored number.
    int Number() { return rig.profile.readInt("Settings", "number", -99); }
    QString Shown(const CDlgTips& d) { return d.TipEdit()->toPlainText(); }
    QString Tip(int i) { return murex::cp932ToDisplay(TipText(i)); }
};

// Where the dialog starts from the stored "number", and what it stores; a number near the integer
// limit is clamped as it is read.
TEST_F(TipsTest, StartsAfterTheTipShownLast)
{
    struct Case {
        std::optional<int> stored;
        int shown;  // -1: "最終項目です。"
        int storedAfter;
    };
    // The next number is the stored one plus one, and it wraps after the last tip: 18 gives 19,
    // and 19 gives 0. A negative result shows the closing text, so -5 gives -4 and no tip. INT_MIN
    // is raised to -21 before the step and ends at -20, which avoids running far below zero.
    const Case cases[] = {{std::nullopt, 0, 0}, {0, 1, 1},         {18, 19, 19},          {19, 0, 0},
                          {-5, -1, -4},         {INT_MAX, 0, 0},   {INT_MIN, -1, -1 - kTipCount + 1}};
    for (const Case& c : cases) {
        if (c.stored)
            rig.profile.writeInt("Settings", "number", *c.stored);
        else
            rig.profile.remove("Settings", "number");
        // The dialog is never shown here: its constructor alone picks the tip and stores the
        // number.
        CDlgTips d(rig.profile, false);
        EXPECT_EQ(Shown(d), c.shown < 0 ? QString::fromUtf8("最終項目です。") : Tip(c.shown))
            << c.stored.value_or(-99);
        EXPECT_EQ(Number(), c.storedAfter) << c.stored.value_or(-99);
    }
}

TEST_F(TipsTest, NextStepsThroughAllTwentyAndAfterMinusFiveComesTipZero)
{
    rig.profile.writeInt("Settings", "number", -5);
    CDlgTips d(rig.profile, false);
    d.show();
    // The constructor has already gone from -5 to -4, so the first click gives -3.
    for (int n : {-3, -2, -1}) {
        d.NextButton()->click();
        EXPECT_EQ(Number(), n);
        EXPECT_EQ(Shown(d), QString::fromUtf8("最終項目です。"));
    }
    d.NextButton()->click();
    EXPECT_EQ(Shown(d), Tip(0));
    // Twenty steps from tip 0 make one full round: i runs to 20, and 20 % 20 is 0 again.
    for (int i = 1; i <= kTipCount; ++i) {
        d.NextButton()->click();
        EXPECT_EQ(Number(), i % kTipCount);
    }
    EXPECT_EQ(Shown(d), Tip(0));
    EXPECT_EQ(Tip(19), QString::fromUtf8("ﾊﾞｸﾞを見つけましたらぜひ連絡ください。"));
}

// Escape and the close box show the next tip; only "閉じる" closes, and the check box is reset by
// every next tip.
TEST_F(TipsTest, OnlyCloseEndsTheDialogAndNextResetsTheBox)
{
    // Nothing is stored yet, so the dialog starts at tip 0, and Escape and the close box bring it
    // to 1 and 2.
    CDlgTips d(rig.profile, false);
    d.show();
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Number(), 1);
    d.close();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Number(), 2);
    d.DontShowBox()->setChecked(true);
    d.NextButton()->click();
    EXPECT_FALSE(d.DontShowBox()->isChecked());
    d.DontShowBox()->setChecked(true);
    d.CloseButton()->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.DontShow());
}

// The Help command presets the box from "point" (0 when missing) and stores the box at "閉じる".
TEST_F(TipsTest, TheHelpCommandStoresTheBoxAsPoint)
{
    ProgramWindowFactory windows(rig.prompt);
    windows.SetDocument(rig.doc.get(), nullptr);
    ProgramCommandDialogs dialogs({}, windows);
    rig.profile.remove("Settings", "point");
    bool preset = false;
    // Registered before RunTips(), which returns only when the dialog has closed; the callback is
    // what closes it.
    WhenShown<CDlgTips>([&](CDlgTips* d) {
        preset = d->DontShowBox()->isChecked();
        d->DontShowBox()->setChecked(false);
        d->CloseButton()->click();
    });
    // The true passed in must appear as the ticked box, and the box cleared in the callback must
    // come back as dontShowAgain.
    const TipsOutcome outcome = dialogs.RunTips(true);
    EXPECT_TRUE(preset);
    EXPECT_TRUE(outcome.accepted);
    EXPECT_FALSE(outcome.dontShowAgain);
}

TEST(AboutDlg, ShowsTheProgramsAndTheCipherLibrarysVersions)
{
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), QString::fromUtf8("ﾊﾞｰｼﾞｮﾝ情報"));
    EXPECT_EQ(about.m_strVersion, "Veilcode Version1.3");
    EXPECT_EQ(about.VersionLabel()->text(), "Veilcode Version1.3");
    bool software = false;
    // The label is found by its text among all the labels, so its place in the layout does not
    // matter.
    for (const QLabel* label : about.findChildren<QLabel*>())
        software |= label->text() == QString::fromUtf8(kSoftwareVersionText);
    EXPECT_TRUE(software);
    EXPECT_EQ(about.palette().color(QPalette::Window), QColor(250, 255, 250));
}

}  // namespace
