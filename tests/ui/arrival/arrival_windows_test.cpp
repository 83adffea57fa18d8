// The arrival windows on the offscreen platform: where they stand, what they play, what they ask
// of their owner, and how the main view lets them go.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "arrival_fakes.h"
#include "core/host_resolver.h"
#include "core/main_view.h"
#include "core/msg_codes.h"
#include "core/murex_doc.h"
#include "fixed_user.h"
#include "no_windows.h"
#include "platform/profile.h"
#include "test_env.h"
#include "ui/arrival/arrival_factory.h"
#include "ui/arrival/dlg_arrived.h"
#include "ui/arrival/dlg_building.h"
#include "ui/arrival/dlg_falling.h"
#include "ui/arrival/dlg_memo.h"
#include "ui/arrival/dlg_ufo.h"
#include "ui/views/murex_view.h"
#include "wait_for.h"
#include "scripted_prompt.h"

namespace {

using arrival_test::Harness;
using arrival_test::Message;
constexpr int W = 1024, H = 768;

// Gives the concrete window behind a display, or null when the factory made another type. The
// display still owns it, so the pointer is good only as long as the unique_ptr lives.
template <typename T> T* As(const std::unique_ptr<ArrivalDisplay>& display)
{
    return dynamic_cast<T*>(display.get());
}

// Opens a display through the factory with fixed numbers in place of random ones, which makes the
// falling paths repeatable: with r1 at 50 a snowflake starts at half the width, x = 512. The
// services point into h, so h has to outlive the display.
std::unique_ptr<ArrivalDisplay> Make(Harness& h, int kind, int index = 0, CMsg msg = Message("alice", "hello"),
                                     int r1 = 50, int r2 = 99)
{
    return CreateArrivalDisplay(
        {.kind = kind, .msg = msg, .index = index, .screenWidth = W, .screenHeight = H, .random1 = r1, .random2 = r2},
        h.Services());
}

// sendEvent delivers straight to the widget and returns after its handler has run, so the result
// can be checked on the next line and no keyboard focus is needed.
void PressKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

TEST(ArrivalWindows, MemoStripStacksMeasuresItsTextInItsOwnFaceAndRings)
{
    Harness h;
    // All three strips share one harness, which is why its sound list holds three entries further
    // down.
    const auto first = Make(h, MSGKIND_MEMO, 0);
    const auto second = Make(h, MSGKIND_MEMO, 1, Message("alice", ""));
    const auto last = Make(h, MSGKIND_MEMO, 31);
    auto* memo = As<CDlgMemo>(first);
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Text(), QString::fromUtf8("alice さんより。hello"));
    EXPECT_EQ(memo->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(As<CDlgMemo>(second)->geometry().topLeft(), QPoint(0, 25));
    EXPECT_EQ(As<CDlgMemo>(last)->geometry().topLeft(), QPoint(512, 0));
    EXPECT_EQ(memo->height(), 25);
    // The width follows the text in the strip's own font plus 50 pixels, so the expected value is
    // measured here too and does not depend on which fonts are installed.
    EXPECT_EQ(memo->width(), QFontMetrics(memo->TextFont(), memo).horizontalAdvance(memo->Text()) + 50);
    EXPECT_LT(As<CDlgMemo>(second)->width(), memo->width());  // an empty subject: only sender and " さんより。"
    EXPECT_EQ(h.sound.waves, (std::vector<std::string>{"kane.wav", "kane.wav", "kane.wav"}));
    EXPECT_EQ(memo->CloseButton()->geometry(), QRect(0, 0, 21, 25));

    // The painted text ends inside the strip, short of the black right edge.
    const QImage image = memo->grab().toImage();
    // Columns are scanned from left to right, so the last dark pixel found is the rightmost one.
    // The border and the 21 columns of the button are left out, since their dark pixels are not
    // text. Without any ink the value stays -1 and the first check fails.
    int rightmostInk = -1;
    for (int x = 1; x < image.width() - 1; ++x)
        for (int y = 2; y < image.height() - 2; ++y)
            if (qGray(image.pixel(x, y)) < 100 && x > 21) rightmostInk = x;
    // The bounds leave room for differences between fonts: in a strip 200 wide the ink must end
    // between 75 and 180.
    EXPECT_GT(rightmostInk, 25 + memo->width() / 4);
    EXPECT_LT(rightmostInk, memo->width() - 20);
    EXPECT_EQ(image.pixel(image.width() / 2, 1), qRgb(255, 200, 200));
    EXPECT_EQ(image.pixel(image.width() - 1, 5), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(30, 0), qRgb(255, 255, 255));

    // Neither Enter nor Escape may ask for a close; the click further down is the one that does.
    PressKey(memo, Qt::Key_Return);
    PressKey(memo, Qt::Key_Escape);
    EXPECT_TRUE(h.owner.closes.empty());
    QTest::mouseClick(memo->CloseButton(), Qt::LeftButton);
    EXPECT_EQ(h.owner.closes, (std::vector<std::pair<int, std::string>>{{MSGKIND_MEMO, "hello"}}));
}

TEST(ArrivalWindows, BuildingRisesFromBelowTheScreenAndStops402PixelsUp)
{
    Harness h;
    const auto display = Make(h, MSGKIND_BUILDING, 2);
    auto* building = As<CDlgBuilding>(display);
    ASSERT_NE(building, nullptr);
    // The top edge starts at 768, so the whole building is still below the screen.
    EXPECT_EQ(building->geometry(), QRect(300, H, 150, 400));
    EXPECT_TRUE(building->TimerRunning());
    EXPECT_EQ(h.sound.waves, std::vector<std::string>{"bill.wav"});
    EXPECT_EQ(building->CloseButton()->geometry(), QRect(0, 375, 150, 25));
    // Each step lifts the building by two pixels. After 200 steps it has risen 400 and must still
    // be moving; step 201 brings it to 402 and stops it, with its foot at 366 + 400 = 766.
    for (int i = 0; i < 200; ++i) building->OnTimerStep();
    EXPECT_TRUE(building->TimerRunning());
    building->OnTimerStep();
    EXPECT_EQ(building->Step(), 201);
    EXPECT_EQ(building->geometry(), QRect(300, H - 402, 150, 400));
    EXPECT_FALSE(building->TimerRunning());
    // A building whose column would pass the screen's right edge stands in the middle.
    EXPECT_EQ(As<CDlgBuilding>(Make(h, MSGKIND_BUILDING, 7))->x(), W / 2 - 75);
    PressKey(building, Qt::Key_Escape);
    EXPECT_TRUE(h.owner.closes.empty());
}

TEST(ArrivalWindows, AMissingBuildingPictureIsReportedAndTheWindowStillCloses)
{
    Harness h;
    // The folder exists but holds no picture, so findFile returns an empty string.
    h.folder = murex::test::testHome();  // no pictures there
    const auto display = Make(h, MSGKIND_BUILDING, 0);
    auto* building = As<CDlgBuilding>(display);
    EXPECT_EQ(h.prompts.texts(), std::vector<std::string>{murex::cp932("biru.bmpのﾌｧｲﾙの読み込みに失敗しました。")});
    // Without its picture the building neither moves nor plays its sound, but it keeps the full
    // 150 by 400 so that the close button has its place.
    EXPECT_FALSE(building->TimerRunning());
    EXPECT_TRUE(h.sound.waves.empty());
    EXPECT_EQ(building->size(), QSize(150, 400));
    // The paint finds no picture: that is told once, after the paint, however often it paints.
    building->grab();
    building->grab();
    // The report about the failed paint comes through the event loop, so it has to be waited for;
    // it is not there yet when grab returns.
    EXPECT_TRUE(murex::test::waitFor([&] { return h.prompts.texts().size() == 2; }, 2000));
    // Another turn of the loop gives a second report from the second grab the chance to arrive
    // before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(h.prompts.texts().back(), murex::cp932("ビットマップの転送に失敗しました。"));
    EXPECT_EQ(h.prompts.texts().size(), 2u);
    QTest::mouseClick(building->CloseButton(), Qt::LeftButton);
    EXPECT_EQ(h.owner.closes.size(), 1u);
}

TEST(ArrivalWindows, UfoSoundsPutsOutItsLegsLandsAndOnlyThenOffersItsButton)
{
    Harness h;
    const auto display = Make(h, MSGKIND_UFO, 0, Message("alice", "tea?"));
    auto* ufo = As<CDlgUfo>(display);
    ASSERT_NE(ufo, nullptr);
    EXPECT_EQ(ufo->geometry(), QRect(212, -200, 600, 196));
    EXPECT_EQ(ufo->Shape(), CDlgUfo::BodyRegion());
    // Rows must go up in step, because the loop only moves the UFO forward. Steps 99 and 279 stand
    // just before the sound and the legs, which proves that neither comes early. A row with an
    // empty point leaves the position unchecked.
    const struct {
        int step;
        QPoint at;
        std::size_t waves;
        bool legs;
    } table[] = {{99, {}, 0, false}, {100, {98, -44}, 1, false}, {279, {}, 1, false},
                 {280, {294, 460}, 1, true}, {300, {212, 568}, 1, true}};
    for (const auto& row : table) {
        while (ufo->Step() < row.step) ufo->OnTimerStep();
        if (!row.at.isNull()) {
            EXPECT_EQ(ufo->pos(), row.at) << row.step;
        }
        EXPECT_EQ(h.sound.waves.size(), row.waves) << row.step;
        EXPECT_EQ(ufo->Shape() == CDlgUfo::LandedRegion(), row.legs) << row.step;
        EXPECT_TRUE(ufo->CloseButton()->isHidden()) << row.step;
        EXPECT_FALSE(ufo->Landed()) << row.step;
    }
    // The harness records the pauses and does not wait, so both are checked without costing any
    // time.
    EXPECT_EQ(h.pauses, (std::vector<int>{100, 100}));
    // The window began 196 high and has been cut to 193 by now. Landed at 573, its lower edge is
    // at 766, the same height above the screen's bottom as a standing building.
    EXPECT_EQ(ufo->height(), 193);
    // This is step 301, the first one that lands; the row for 300 has shown that the button was
    // still hidden.
    ufo->OnTimerStep();
    EXPECT_EQ(ufo->geometry(), QRect(206, 573, 600, 193));
    EXPECT_TRUE(ufo->Landed());
    EXPECT_FALSE(ufo->TimerRunning());
    EXPECT_FALSE(ufo->CloseButton()->isHidden());
    PressKey(ufo, Qt::Key_Return);
    EXPECT_TRUE(h.owner.closes.empty());
    QTest::mouseClick(ufo->CloseButton(), Qt::LeftButton);
    // The row for step 300 counted one sound, so the second one was played after it.
    EXPECT_EQ(h.sound.waves, (std::vector<std::string>{"ufo.wav", "ufo.wav"}));
    EXPECT_EQ(h.owner.closes, (std::vector<std::pair<int, std::string>>{{MSGKIND_UFO, "tea?"}}));
}

TEST(ArrivalWindows, UfoWithoutItsPictureSaysSoAndStaysStill)
{
    Harness h;
    h.folder = murex::test::testHome();
    const auto display = Make(h, MSGKIND_UFO);
    // Only the report and the stopped timer differ from a normal start: the window still has the
    // outline of its body.
    EXPECT_EQ(h.prompts.texts(), std::vector<std::string>{murex::cp932("ufostand.bmpのﾌｧｲﾙの読み込みに失敗しました。")});
    EXPECT_FALSE(As<CDlgUfo>(display)->TimerRunning());
    EXPECT_EQ(As<CDlgUfo>(display)->Shape(), CDlgUfo::BodyRegion());
}

TEST(ArrivalWindows, SnowflakeAndCrystalFallThenAskToBeLetGo)
{
    Harness h;
    const auto flake = Make(h, MSGKIND_SNOW, 0, CMsg{}, 50, 99);
    const auto crystal = Make(h, MSGKIND_DIAMOND_DUST, 0, CMsg{}, 50, 64);
    auto* snow = As<CDlgSnow>(flake);
    auto* ice = As<CDlgDiamond>(crystal);
    ASSERT_TRUE(snow && ice);
    EXPECT_EQ(snow->geometry(), QRect(512, -50, 32, 32));
    // The crystal starts at minus its own height, so its lower edge just touches the top of the
    // screen.
    EXPECT_EQ(ice->geometry(), QRect(512, -128, 128, 128));
    EXPECT_EQ(snow->Shape(), CDlgSnow::SnowRegion());
    EXPECT_EQ(ice->Shape(), CDlgDiamond::CrystalRegion());
    EXPECT_TRUE(snow->testAttribute(Qt::WA_TransparentForMouseEvents));  // a snowflake is not dragged
    EXPECT_FALSE(ice->testAttribute(Qt::WA_TransparentForMouseEvents));
    // After 200 steps both are already below the 768 lines of the screen, at 818 and 896, yet no
    // end may be reported. The end belongs to step 201, which still moves them once more.
    for (int i = 0; i < 200; ++i) snow->OnTimerStep(), ice->OnTimerStep();
    EXPECT_EQ(snow->pos(), QPoint(512, 818));
    EXPECT_EQ(ice->pos(), QPoint(512, 896));
    EXPECT_TRUE(h.owner.ended.empty());
    snow->OnTimerStep();
    ice->OnTimerStep();
    EXPECT_EQ(snow->pos(), QPoint(512, 822));
    EXPECT_EQ(ice->pos(), QPoint(509, 898));
    EXPECT_FALSE(snow->TimerRunning() || ice->TimerRunning());
    // The windows hide themselves but are not destroyed: the recording owner only notes the
    // request, and flake and crystal still hold them.
    EXPECT_TRUE(snow->isHidden() && ice->isHidden());
    // Each display hands over its own address, by which an owner can tell which of several falling
    // windows has ended.
    EXPECT_EQ(h.owner.ended, (std::vector<std::pair<int, ArrivalDisplay*>>{{MSGKIND_SNOW, flake.get()},
                                                                           {MSGKIND_DIAMOND_DUST, crystal.get()}}));
    EXPECT_TRUE(h.sound.waves.empty());
}

TEST(ArrivalWindows, FallingWindowsWithoutTheirPictureStayStillAndSilent)
{
    Harness h;
    h.folder = murex::test::testHome();
    const auto flake = Make(h, MSGKIND_SNOW);
    const auto crystal = Make(h, MSGKIND_DIAMOND_DUST);
    // Unlike the building and the UFO, falling windows do not report a missing picture.
    EXPECT_TRUE(h.prompts.texts().empty());
    EXPECT_FALSE(As<CDlgSnow>(flake)->TimerRunning());
    // The snowflake has no shape at all without its picture, whereas the crystal's outline is set
    // regardless.
    EXPECT_TRUE(As<CDlgSnow>(flake)->Shape().isEmpty());
    EXPECT_EQ(As<CDlgDiamond>(crystal)->Shape(), CDlgDiamond::CrystalRegion());  // its shape comes first
}

TEST(ArrivalWindows, DisplaysAreDraggedByAnyPointButTheSnowflakeIsNot)
{
    Harness h;
    // The grips on the memo and the building lie clear of their close buttons, which cover the
    // memo's first 21 columns and the building's last 25 rows.
    const struct {
        int kind;
        QPoint grip;
        bool moves;
    } table[] = {{MSGKIND_MEMO, {60, 12}, true},
                 {MSGKIND_BUILDING, {75, 200}, true},
                 {MSGKIND_UFO, {300, 90}, true},
                 {MSGKIND_DIAMOND_DUST, {64, 64}, true},
                 {MSGKIND_SNOW, {16, 16}, false}};
    for (const auto& row : table) {
        // A new display for each row, so every drag begins at that kind's starting position.
        const auto display = Make(h, row.kind);
        auto* window = dynamic_cast<QWidget*>(display.get());
        const QPoint before = window->pos();
        QTest::mousePress(window, Qt::LeftButton, {}, row.grip);
        QTest::mouseMove(window, row.grip + QPoint(30, 40));
        QTest::mouseRelease(window, Qt::LeftButton, {}, row.grip + QPoint(30, 40));
        // The window must follow the pointer by the same distance: the memo goes from (0, 0) to
        // (30, 40).
        EXPECT_EQ(window->pos(), row.moves ? before + QPoint(30, 40) : before) << row.kind;
    }
}

TEST(ArrivalWindows, NoticeShowsSenderAndSubjectAndClosesWithEnterButNotEscape)
{
    Harness h;
    const auto display = Make(h, MSGKIND_NORMAL, 0, Message("佐藤", "会議の件"));
    auto* notice = As<CDlgArrived>(display);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->windowTitle(), QString::fromUtf8("ﾒｯｾｰｼﾞが届きました！"));
    EXPECT_EQ(notice->FromEdit()->text(), QString::fromUtf8("佐藤"));
    EXPECT_EQ(notice->SubjectEdit()->text(), QString::fromUtf8("会議の件"));
    EXPECT_TRUE(notice->FromEdit()->isReadOnly());
    EXPECT_EQ(notice->OkButton()->text(), QString::fromUtf8("確認"));
    PressKey(notice, Qt::Key_Escape);
    EXPECT_TRUE(h.owner.closes.empty());
    EXPECT_TRUE(notice->isVisible());
    PressKey(notice, Qt::Key_Return);
    QTest::mouseClick(notice->OkButton(), Qt::LeftButton);
    // Enter and the click each leave one request. The recording owner does not act on the first,
    // so the notice is still open for the second.
    EXPECT_EQ(h.owner.closes.size(), 2u);
    EXPECT_EQ(h.owner.closes[0].first, MSGKIND_NORMAL);
    EXPECT_TRUE(notice->isVisible());  // only the owner closes it
}

// The factory with a real main view: close requests and ended falls reach the view's lists after the
// window's handler has returned.
struct WithMainView : testing::Test {
    // Sends arrivals to the real factory and leaves the other windows to NoWindows.
    struct Windows : murex::test::NoWindows {
        std::unique_ptr<ArrivalDisplay> CreateArrival(const ArrivalRequest& r) override { return arrivals->Create(r); }
        // Borrowed from the fixture. CreateArrival uses it unchecked, so SetUp must set it before
        // the first message arrives.
        ArrivalFactory* arrivals = nullptr;
    };
    murex::Profile profile{murex::test::testHome() + "/view.ini"};
    // Answers the document's prompts; those of the arrival windows go to the harness.
    murex::test::ScriptedPrompt prompt;
    murex::test::FixedUser startup{"bob"};
    MapHostResolver resolver;
    // Declared before the factory, whose services point into it. Members are destroyed in reverse
    // order, so the factory goes first.
    Harness h;
    ArrivalFactory factory{h.Services()};
    Windows windows;
    std::unique_ptr<CMurexDoc> doc;
    std::unique_ptr<CMurexView> view;

    void SetUp() override
    {
        windows.arrivals = &factory;
        profile.writeInt("Settings", "port", 31100);
        profile.writeInt("Settings", "point", 0);
        doc = std::make_unique<CMurexDoc>(DocServices{.profile = &profile,
                                                      .prompt = &prompt,
                                                      .startup = &startup,
                                                      .resolver = &resolver,
                                                      .hostName = std::string("HOSTB")});
        MainViewServices s{.doc = doc.get(), .windows = &windows};
        // An empty pause, so the view does not hold up the test.
        s.pause = [](int) {};
        s.presenceTargets = {QHostAddress::LocalHost};
        view = std::make_unique<CMurexView>(s, [] {});
        // Has to follow the view's construction, as the factory is given both the view and its
        // logic.
        factory.SetMainView(&view->Logic(), view.get());
    }
    // The view was built on a plain pointer to the document, so it goes first. The document's
    // lists own the arrival windows, which therefore go while the factory and the harness still
    // exist.
    void TearDown() override
    {
        view.reset();
        doc.reset();
    }
};

TEST_F(WithMainView, AClosedWindowLeavesItsListOnlyAfterItsHandler)
{
    view->Logic().OnMessageArrived(Message("alice", "one"), MSGKIND_MEMO);
    view->Logic().OnMessageArrived(Message("alice", "two"), MSGKIND_MEMO);
    ASSERT_EQ(doc->m_viewState.m_listMemo.size(), 2u);
    // A borrowed pointer: once the list has dropped the memo it points to a destroyed window and
    // must not be used.
    auto* first = dynamic_cast<CDlgMemo*>(doc->m_viewState.m_listMemo[0].get());
    QTest::mouseClick(first->CloseButton(), Qt::LeftButton);
    EXPECT_EQ(doc->m_viewState.m_listMemo.size(), 2u);  // still there while the click is handled
    // The removal is queued, so it needs a turn of the event loop. Dropping the entry at once
    // would destroy the window inside its own click handler.
    ASSERT_TRUE(murex::test::waitFor([&] { return doc->m_viewState.m_listMemo.size() == 1u; }, 2000));
    EXPECT_EQ(doc->m_viewState.m_listMemo[0]->Msg().m_strSubject, "two");
    // A third memo takes index 1, on top of the second.
    view->Logic().OnMessageArrived(Message("alice", "three"), MSGKIND_MEMO);
    EXPECT_EQ(dynamic_cast<CDlgMemo*>(doc->m_viewState.m_listMemo[1].get())->pos(), QPoint(0, 25));
}

TEST_F(WithMainView, FinishedSnowflakesGoAndUndoClosesTheRest)
{
    view->Logic().OnMessageArrived(Message("alice", "snow"), MSGKIND_SNOW);
    // The timer handler is called directly, so the test need not wait for real ticks.
    view->Logic().OnTimer(ID_TIMER_SNOW);
    view->Logic().OnTimer(ID_TIMER_SNOW);
    ASSERT_EQ(doc->m_viewState.m_listSnow.size(), 2u);
    auto* flake = dynamic_cast<CDlgSnow*>(doc->m_viewState.m_listSnow[0].get());
    // Counting from 0 to 200 makes 201 steps, the last of which ends the fall. The flake stays
    // alive through all of them because its removal waits for the event loop.
    for (int i = 0; i <= 200; ++i) flake->OnTimerStep();
    ASSERT_TRUE(murex::test::waitFor([&] { return doc->m_viewState.m_listSnow.size() == 1u; }, 2000));
    view->Logic().OnMessageRetracted(Message("alice", "snow"), MSGKIND_SNOW);
    // No waiting here: a retracted message must empty the list before the call returns.
    EXPECT_TRUE(doc->m_viewState.m_listSnow.empty());
}

TEST_F(WithMainView, ARequestLeftWhenTheViewHasGoneIsDropped)
{
    view->Logic().OnMessageArrived(Message("alice", "ufo"), MSGKIND_UFO);
    ASSERT_EQ(doc->m_viewState.m_listUfo.size(), 1u);
    // Asks the factory directly, which leaves the request queued; the view then goes before the
    // event loop has had a turn.
    factory.RequestClose(MSGKIND_UFO, doc->m_viewState.m_listUfo[0]->Msg());
    view.reset();
    // Gives the queued request its turn, so that one which had outlived the view would run here.
    QCoreApplication::processEvents();
    EXPECT_EQ(doc->m_viewState.m_listUfo.size(), 1u);  // the document still holds it until it is destroyed
}

}  // namespace
