// The arrival displays on a real X server (window shapes need one): each one mid-flight and at its
// end, checked by the pixels of the screen, with screenshots kept in the build folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <string>

#include "arrival_fakes.h"
#include "core/msg_codes.h"
#include "ui/arrival/arrival_factory.h"
#include "ui/arrival/dlg_building.h"
#include "ui/arrival/dlg_falling.h"
#include "ui/arrival/dlg_memo.h"
#include "ui/arrival/dlg_ufo.h"
#include "wait_for.h"
#include "xvfb_child.h"

namespace {

constexpr char kXvfbMark[] = "MUREX_ARRIVAL_SCREEN_CHILD";

// In the parent: runs the current test again on an Xvfb of its own, the size of the desktop below.
void RunThisTestOnXvfb()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const murex::test::XvfbRun run = murex::test::RunSelfUnderXvfb(
        QString("%1.%2").arg(info->test_suite_name(), info->name()), kXvfbMark, 90000, "1024x768x24");
    if (run.skipped) GTEST_SKIP() << run.output;
    EXPECT_TRUE(run.ended && run.exitCode == 0 && run.output.find("[  PASSED  ] 1 test") != std::string::npos)
        << run.output;
}

// Put first in a test body: in the parent it runs the test on Xvfb and ends the body.
#define MUREX_RUN_ON_XVFB()                          \
    do {                                             \
        if (!murex::test::IsXvfbChild(kXvfbMark)) {  \
            RunThisTestOnXvfb();                     \
            return;                                  \
        }                                            \
    } while (false)

using arrival_test::Harness;
using arrival_test::Message;
const QRgb kDesktop = qRgb(0, 128, 64);

// A plain coloured window over the whole screen, standing in for the desktop.
struct Desktop : QWidget {
    Desktop() : QWidget(nullptr, Qt::FramelessWindowHint)
    {
        setGeometry(0, 0, 1024, 768);
        show();
    }
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kDesktop); }
};

struct Screen : testing::Test {
    Harness h;
    std::unique_ptr<Desktop> desktop;

    void SetUp() override
    {
        h.prompts.clear();
        desktop = std::make_unique<Desktop>();
        ASSERT_TRUE(murex::test::waitFor([&] { return Grab().pixel(512, 384) == kDesktop; }, 5000));
    }

    std::unique_ptr<ArrivalDisplay> Open(int kind, CMsg msg = Message("佐藤", "会議は三時から"), int index = 0)
    {
        ArrivalServices services = h.Services();
        services.stepsByCaller = true;
        return CreateArrivalDisplay({.kind = kind, .msg = msg, .index = index, .screenWidth = 1024,
                                     .screenHeight = 768, .random1 = 50, .random2 = 64},
                                    services);
    }

    static QImage Grab() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32); }

    // Waits until the screen shows what is expected and has stopped changing (every window has
    // painted after its last move), then keeps the picture under name.
    static QImage Settled(const std::function<bool(const QImage&)>& ready, const QString& name)
    {
        QImage shot, before;
        murex::test::waitFor(
            [&] {
                before = shot;
                shot = Grab();
                return ready(shot) && shot == before;
            },
            5000);
        QDir().mkpath(MUREX_ARTIFACT_DIR "/arrival");
        shot.save(MUREX_ARTIFACT_DIR "/arrival/" + name + ".png");
        return shot;
    }
};

TEST_F(Screen, MemoStripShowsItsColourAtItsEdge)
{
    MUREX_RUN_ON_XVFB();
    const auto display = Open(MSGKIND_MEMO);
    auto* memo = dynamic_cast<CDlgMemo*>(display.get());
    const QRect g = memo->geometry();
    const QImage shot = Settled([&](const QImage& s) { return s.pixel(g.center().x(), 2) == qRgb(255, 200, 200); }, "memo");
    EXPECT_EQ(shot.pixel(g.center().x(), 2), qRgb(255, 200, 200));
    EXPECT_EQ(shot.pixel(g.right(), 10), qRgb(0, 0, 0));         // the dark right edge
    EXPECT_EQ(shot.pixel(g.center().x(), 0), qRgb(255, 255, 255));  // the light top edge
    EXPECT_EQ(shot.pixel(g.right() + 3, 10), kDesktop);
    EXPECT_EQ(shot.pixel(10, g.bottom() + 3), kDesktop);
}

TEST_F(Screen, BuildingRisesAndStands)
{
    MUREX_RUN_ON_XVFB();
    const auto display = Open(MSGKIND_BUILDING, Message("佐藤", "ビル"), 1);
    auto* building = dynamic_cast<CDlgBuilding*>(display.get());
    for (int i = 0; i < 100; ++i) building->OnTimerStep();
    QImage shot = Settled([](const QImage& s) { return s.pixel(225, 700) != kDesktop; }, "building_rising");
    EXPECT_NE(shot.pixel(225, 700), kDesktop);  // its top is at 768 - 200
    EXPECT_EQ(shot.pixel(225, 560), kDesktop);
    while (building->TimerRunning()) building->OnTimerStep();
    shot = Settled([](const QImage& s) { return s.pixel(225, 370) != kDesktop; }, "building_standing");
    EXPECT_NE(shot.pixel(225, 370), kDesktop);  // top at 768 - 402 = 366
    EXPECT_EQ(shot.pixel(225, 362), kDesktop);
    EXPECT_EQ(shot.pixel(145, 500), kDesktop);
}

TEST_F(Screen, UfoFliesInItsBodyAndLandsShowingTheDesktopBetweenItsLegs)
{
    MUREX_RUN_ON_XVFB();
    const auto display = Open(MSGKIND_UFO);
    auto* ufo = dynamic_cast<CDlgUfo*>(display.get());
    for (int i = 0; i < 150; ++i) ufo->OnTimerStep();
    QPoint at = ufo->pos();
    QImage shot = Settled([&](const QImage& s) { return s.pixel(at + QPoint(300, 120)) != kDesktop; }, "ufo_flying");
    EXPECT_NE(shot.pixel(at + QPoint(300, 120)), kDesktop);
    EXPECT_EQ(shot.pixel(at + QPoint(20, 20)), kDesktop);     // outside the body's ellipse
    EXPECT_EQ(shot.pixel(at + QPoint(255, 186)), kDesktop);   // no legs yet
    while (ufo->TimerRunning()) ufo->OnTimerStep();
    at = ufo->pos();
    EXPECT_EQ(at, QPoint(206, 573));
    shot = Settled([&](const QImage& s) { return s.pixel(at + QPoint(255, 186)) != kDesktop; }, "ufo_landed");
    EXPECT_NE(shot.pixel(at + QPoint(255, 186)), kDesktop);   // the middle leg
    EXPECT_EQ(shot.pixel(at + QPoint(150, 188)), kDesktop);   // between the legs, below the body
    EXPECT_EQ(shot.pixel(at + QPoint(5, 5)), kDesktop);
    // The sender's line is written on the body once it has landed.
    int ink = 0;
    for (int x = 80; x < 300; ++x)
        for (int y = 43; y < 58; ++y) ink += qGray(shot.pixel(at + QPoint(x, y))) < 60;
    EXPECT_GT(ink, 20);
}

TEST_F(Screen, SnowflakeFallsRoundAndIsGoneAtItsEnd)
{
    MUREX_RUN_ON_XVFB();
    const auto display = Open(MSGKIND_SNOW);
    auto* snow = dynamic_cast<CDlgSnow*>(display.get());
    for (int i = 0; i < 100; ++i) snow->OnTimerStep();
    const QPoint at = snow->pos();
    QImage shot = Settled([&](const QImage& s) { return s.pixel(at + QPoint(16, 16)) != kDesktop; }, "snow_falling");
    EXPECT_NE(shot.pixel(at + QPoint(16, 16)), kDesktop);
    EXPECT_EQ(shot.pixel(at + QPoint(1, 1)), kDesktop);  // the round window's corner
    while (snow->TimerRunning()) snow->OnTimerStep();
    EXPECT_EQ(h.owner.ended.size(), 1u);
}

TEST_F(Screen, CrystalIsCutToItsArms)
{
    MUREX_RUN_ON_XVFB();
    const auto display = Open(MSGKIND_DIAMOND_DUST);
    auto* crystal = dynamic_cast<CDlgDiamond*>(display.get());
    for (int i = 0; i < 100; ++i) crystal->OnTimerStep();
    const QPoint at = crystal->pos();
    EXPECT_EQ(at, QPoint(640, 438));
    const QPoint inArm(72, 24), betweenArms(100, 12);
    ASSERT_TRUE(CDlgDiamond::CrystalRegion().contains(inArm));
    ASSERT_FALSE(CDlgDiamond::CrystalRegion().contains(betweenArms));
    const QImage shot = Settled([&](const QImage& s) { return s.pixel(at + inArm) != kDesktop; }, "crystal_drifting");
    EXPECT_NE(shot.pixel(at + inArm), kDesktop);
    EXPECT_EQ(shot.pixel(at + betweenArms), kDesktop);
    while (crystal->TimerRunning()) crystal->OnTimerStep();
    Settled([&](const QImage& s) { return s.pixel(at + inArm) == kDesktop; }, "crystal_ended");
    EXPECT_EQ(h.owner.ended.size(), 1u);
}

TEST_F(Screen, NoticeStandsInTheMiddle)
{
    MUREX_RUN_ON_XVFB();
    const auto display = Open(MSGKIND_NORMAL);
    const QImage shot = Settled([](const QImage& s) { return s.pixel(512, 384) != kDesktop; }, "notice");
    EXPECT_NE(shot.pixel(512, 384), kDesktop);
}

}  // namespace
