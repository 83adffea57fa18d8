/*
 * Builds the main view over a real document with faked services and checks its menus, its exit
 * path, its wait cursor and its topmost switching. The fixture owns the document and the fakes,
 * while each test holds the view that MakeView returns, so the view goes away before what it
 * points to. Callbacks given to the view record presence messages in sent and count exits, which
 * lets a test trigger a menu action and read what followed.
 */
#include "ui/views/murex_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <memory>
#include <string>
#include <vector>

#include "core/host_resolver.h"
#include "core/murex_doc.h"
#include "core/startup_dialogs.h"
#include "fixed_user.h"
#include "no_windows.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "scripted_prompt.h"
#include "test_env.h"

namespace {

using murex::test::FixedUser;
using NoWindows = murex::test::NoWindows;

struct ViewFixture : testing::Test {
    murex::Profile profile{murex::test::testHome() + "/view.ini"};
    murex::test::ScriptedPrompt prompt;
    FixedUser startup{"alice"};
    MapHostResolver resolver;
    std::unique_ptr<CMurexDoc> doc;
    NoWindows windows;
    std::vector<std::int32_t> sent;
    int exits = 0;

    // The settings are written before the document that receives the profile is built. A second
    // call in the same test would replace doc while the first view still points to the old one.
    std::unique_ptr<CMurexView> MakeView()
    {
        profile.writeInt("Settings", "port", 31000);
        profile.writeInt("Settings", "point", 0);
        doc = std::make_unique<CMurexDoc>(DocServices{.profile = &profile,
                                                      .prompt = &prompt,
                                                      .startup = &startup,
                                                      .resolver = &resolver,
                                                      .hostName = std::string("HOSTA")});
        MainViewServices s{.doc = doc.get(), .windows = &windows};
        s.pause = [](int) {};
        // Presence goes to the loopback address alone, so a test run is not announced on the
        // network.
        s.presenceTargets = {QHostAddress::LocalHost};
        s.presenceSent = [this](std::int32_t kind) { sent.push_back(kind); };
        return std::make_unique<CMurexView>(s, [this] { ++exits; });
    }
};

std::vector<QString> Texts(const QMenu* menu)
{
    std::vector<QString> out;
    for (const QAction* a : menu->actions())
        out.push_back(a->isSeparator() ? QString("-") : a->text());
    return out;
}

TEST_F(ViewFixture, MenusHoldTheirCommandsAndTheTrayMenuGraysOne)
{
    auto view = MakeView();
    EXPECT_EQ(Texts(view->TrayMenu()), (std::vector<QString>{QString::fromUtf8("ﾄﾚｲから出す(&M)"),
                                                             QString::fromUtf8("ﾄﾚｲに入れる(&I)"), "-",
                                                             QString::fromUtf8("常駐Murex21の終了(&E)")}));
    EXPECT_EQ(Texts(view->ContextMenu()), (std::vector<QString>{QString::fromUtf8("定型ﾎﾞﾀﾝの変更(&B)")}));
    view->PrepareTrayMenu({.showEnabled = false, .hideEnabled = true});
    EXPECT_FALSE(view->TrayMenu()->actions()[0]->isEnabled());
    EXPECT_TRUE(view->TrayMenu()->actions()[1]->isEnabled());
}

TEST_F(ViewFixture, StartsWithoutATrayAndExitsThroughTheMenu)
{
    auto view = MakeView();
    // The offscreen platform has no tray: the view goes on without the icon.
    EXPECT_FALSE(view->HasTrayIcon());
    view->SetTrayIcon(TRAYICON_NEW, "tip");
    EXPECT_TRUE(view->Logic().IsTimerActive(ID_TIMER_PRESENCE));
    EXPECT_TRUE(view->Logic().HasPresenceSocket());
    // The separator takes index 2, so index 3 is the exit command.
    view->TrayMenu()->actions()[3]->trigger();
    // The bye is the sole entry: nothing was reported as sent between construction and exit.
    EXPECT_EQ(sent, (std::vector<std::int32_t>{PRESENCE_BYE}));
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(view->Logic().IsTimerActive(ID_TIMER_PRESENCE));
}

TEST_F(ViewFixture, ShellReportsTheScreenAndBalancesTheWaitCursor)
{
    auto view = MakeView();
    EXPECT_GT(view->ScreenWidth(), 0);
    EXPECT_EQ(view->Logic().m_cxScreen, view->ScreenWidth());
    view->SetWaitCursor(true);
    // Two on and one off leave one request open when the view is destroyed; without the balance
    // the application would keep the override cursor.
    view->SetWaitCursor(true);
    view->SetWaitCursor(false);
    view.reset();  // restores what is left
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace

// The settings sheet sets the topmost state both ways; ending it leaves the window shown.
TEST_F(ViewFixture, TheMainWindowIsMadeTopmostAndBackAgain)
{
    auto view = MakeView();
    QWidget top;
    view->setParent(&top);
    top.show();
    view->MakeMainWindowTopmost();
    EXPECT_TRUE(top.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt hides a window when its flags change, so it has to be shown again after each switch.
    EXPECT_TRUE(top.isVisible());
    view->EndMainWindowTopmost();
    EXPECT_FALSE(top.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(top.isVisible());
    // top is declared after view and dies first; a view still parented to it would be deleted by
    // top and again by its unique_ptr.
    view->setParent(nullptr);
}
