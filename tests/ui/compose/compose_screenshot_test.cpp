// Pictures of the compose dialog (list and single modes), the phrase bar over the main view's
// picture and the phrase editor, taken under an Xvfb of the test's own with the Japanese font, into
// screenshots/ beside the test program, for a person to look at; each is checked for cut-off texts.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "compose_rig.h"
#include "ui/compose/dlg_phrase_edit.h"
#include "xvfb_child.h"

namespace {

using composetest::B;
using composetest::ViewSide;

// The test runs in two processes. The parent starts this same program again under Xvfb with the
// mark below, and the child, which recognises the mark, opens the real windows, checks them for
// cut-off texts and saves the pictures. The parent judges the child by its exit code and by the
// picture files. Both find the folder from the program's own path, so no path is passed between
// them.
constexpr char kChildMark[] = "MUREX_COMPOSE_SCREENS_CHILD";

QString ShotDir()
{
    return QCoreApplication::applicationDirPath() + "/screenshots";
}

// Only texts shown inside the window count; hidden or empty widgets are passed over. The checks
// are EXPECTs, so one run reports every cut text it finds.
void ExpectNothingCut(QWidget* window, const char* name)
{
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->text().isEmpty()) continue;
        EXPECT_GE(label->width(), label->sizeHint().width()) << name << ": " << label->text().toStdString();
        EXPECT_GE(label->height(), label->sizeHint().height()) << name << ": " << label->text().toStdString();
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty()) continue;
        // Buttons are held to the minimum size hint, a looser bound than the full size hint used
        // for labels.
        EXPECT_GE(button->width(), button->minimumSizeHint().width()) << name << ": " << button->text().toStdString();
    }
    // Every menu of a menu bar has its place on the bar, none in the overflow behind "»".
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (QAction* menu : bar->actions())
            EXPECT_LE(bar->actionGeometry(menu).right(), bar->rect().right()) << name << ": " << menu->text().toStdString();
}

// The window is shown and given time before it is measured, because sizes are settled only once
// the layout has run.
void Shoot(QWidget* window, const char* name)
{
    window->show();
    window->raise();
    QCoreApplication::processEvents();
    // The condition is never true, so this is a fixed wait of 200 ms.
    murex::test::waitFor([] { return false; }, 200);  // let the window manager-less server draw
    ExpectNothingCut(window, name);
    EXPECT_TRUE(window->grab().save(ShotDir() + "/" + name + ".png")) << name;
}

void ShootUnderXvfb()
{
    // Saving a picture does not create its folder, so nothing below could succeed without it.
    ASSERT_TRUE(QDir().mkpath(ShotDir()));
    EXPECT_TRUE(QFontDatabase::families().contains("IPAGothic") || QFontDatabase::families().contains("IPAPGothic"))
        << "the Japanese font (fonts-ipafont-gothic) is missing";
    murex::test::DocPair pair;
    ViewSide side(*pair.a);
    side.WaitForFirstPresenceCycle();
    CMurexDoc& doc = side.doc();
    doc.m_listPeers.AddPeer(B("営業部"), "HOSTB", B("山田"), PEER_ACCEPTING);
    doc.m_listPeers.AddPeer(B("営業部"), "HOSTC", B("佐藤"), PEER_ACCEPTING);
    doc.m_listPeers.AddPeer(B("開発部"), "HOSTD", "dave", PEER_ACCEPTING);

    side.view->resize(720, 90);
    Shoot(side.view.get(), "phrase-bar");

    // The main view is still on the document here, so the click opens the dialog the way the
    // program does.
    QTest::mouseClick(side.bar()->Button(1), Qt::LeftButton);
    CDlgCompose* dlg = side.dlg();
    ASSERT_NE(dlg, nullptr);
    // Selecting the root lists all three peers instead of the one chosen at opening.
    dlg->Tree()->setCurrentItem(dlg->Tree()->topLevelItem(0));
    dlg->SetBodyText(B("お客様からお電話がありました。\r\n折り返しお願いします。\r\n"));
    Shoot(dlg, "compose-list");

    // Written before the request, which loads and quotes it.
    side.WriteQuoteFile(B("3時に伺います。\r\nよろしくお願いします。"));
    doc.RequestComposeFromRow(CMsgRow{.m_strName = B("山田"), .m_strPeerHost = "HOSTB",
                                      .m_strSubject = B("打ち合わせ")},
                              0);
    Shoot(dlg, "compose-single");

    CDlgPhraseEdit editor(pair.a->prompt);
    editor.SetTexts(side.bar()->Captions());
    Shoot(&editor, "phrase-editor");
}

}  // namespace

TEST(ComposeScreens, ComposePhraseBarAndEditorUnderXvfb)
{
    if (murex::test::IsXvfbChild(kChildMark)) {
        // On another platform plugin the pictures would not come from the Xvfb screen.
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        return ShootUnderXvfb();
    }
    // The string must match this test's suite and name, because it tells the child what to run;
    // rename both together.
    const murex::test::XvfbRun run =
        murex::test::RunSelfUnderXvfb("ComposeScreens.ComposePhraseBarAndEditorUnderXvfb", kChildMark);
    if (run.skipped) GTEST_SKIP() << run.output;
    ASSERT_TRUE(run.ended) << "the run under Xvfb did not end: " << run.output;
    // Failed checks in the child reach the parent only through the exit code, so its output is
    // attached.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : {"phrase-bar", "compose-list", "compose-single", "phrase-editor"})
        EXPECT_TRUE(QFile::exists(ShotDir() + "/" + name + ".png")) << name << run.output;
}
