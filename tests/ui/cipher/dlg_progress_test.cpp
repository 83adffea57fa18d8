/*
 * Steps one progress dialog through a job by hand and counts the stop requests that reach its
 * callback. Esc and the close box do not close the dialog: they count as the stop button, and do
 * nothing while it is disabled.
 */
#include "ui/cipher/dlg_progress.h"

#include <gtest/gtest.h>

#include <QTest>

TEST(DlgProgress, ReportsAndTheStopButton)
{
    int cancels = 0;
    CDlgProgress dialog([&] { ++cancels; });
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("変換中です..."));
    EXPECT_EQ(dialog.StatusText(), QString::fromUtf8("初期化中"));
    EXPECT_EQ(dialog.PercentText(), QString::fromUtf8("0％　終了しました..."));
    EXPECT_FALSE(dialog.CancelEnabled());

    // Esc, Enter and the close box while "中止" is disabled change nothing.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Return);
    dialog.close();
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(dialog.isVisible());

    dialog.EnableCancel(true);
    dialog.SetStatus(QString::fromUtf8("解析中です..."));
    dialog.ShowProgress(80);
    EXPECT_TRUE(dialog.CancelEnabled());
    EXPECT_EQ(dialog.Position(), 80);
    EXPECT_EQ(dialog.PercentText(), QString::fromUtf8("80％　終了しました..."));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    dialog.close();
    // One request came from Esc and one from the close box. The first does not disable the button,
    // so the callback must bear being called again.
    EXPECT_EQ(cancels, 2);
    EXPECT_TRUE(dialog.isVisible());  // open until the job ends

    // 80 still allowed stopping; 81 takes the button away, and Esc no longer counts.
    dialog.ShowProgress(81);
    EXPECT_FALSE(dialog.CancelEnabled());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(cancels, 2);
}
