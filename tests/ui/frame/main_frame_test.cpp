// The main frame offscreen: its first placement and rows, what it stores at exit and restores at the
// next start, the hidden start, the close box, the menus, toolbar and status bar, the command route.
#include "ui/frame/main_frame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDesktopServices>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/host_resolver.h"
#include "core/murex_doc.h"
#include "fixed_user.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "scripted_prompt.h"
#include "test_env.h"
#include "ui/frame/frame_commands.h"
#include "ui/compose/dlg_compose.h"
#include "ui/frame/program_window_factory.h"
#include "ui/peers/dlg_peer_list.h"
#include "ui/views/murex_view.h"
#include "wait_for.h"

namespace {

using murex::test::waitFor;

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// One start of the program over a profile that outlives it: document, window factory and frame.
struct Start {
    Start(murex::Profile& profile, murex::test::ScriptedPrompt& prompt, bool tray = true) : windows(prompt)
    {
        doc = std::make_unique<CMurexDoc>(DocServices{.profile = &profile,
                                                      .prompt = &prompt,
                                                      .startup = &user,
                                                      .resolver = &resolver,
                                                      .hostName = std::string("HOSTA")});
        std::filesystem::create_directories(doc->m_strUserDir);
        FrameServices s{.profile = &profile, .doc = doc.get()};
        s.mainView.windows = &windows;
        s.mainView.pause = [](int) {};
        s.mainView.presenceTargets = {QHostAddress::LocalHost};
        s.trayAvailable = [tray] { return tray; };
        frame = std::make_unique<CMainFrame>(s);
        frame->ActivateFrame();
        QApplication::processEvents();
    }
    // The exit command's end: the layout is stored and the frame closes.
    void Exit()
    {
        QSignalSpy exited(frame.get(), &CMainFrame::exited);
        frame->SaveLayoutAndExit();
        EXPECT_TRUE(waitFor([&] { return exited.count() == 1; }, 2000));
        frame.reset();
    }

    murex::test::FixedUser user{"alice"};
    MapHostResolver resolver;
    ProgramWindowFactory windows;
    std::unique_ptr<CMurexDoc> doc;
    std::unique_ptr<CMainFrame> frame;
};

struct FrameTest : testing::Test {
    FrameTest()
    {
        // The pictures the build drew, where the program looks first.
        for (const char* name : {"bitmap208.png", "icon128.png"})
            std::filesystem::copy_file(std::string(MUREX_TEST_RES_DIR) + "/" + name,
                                       std::string(std::getenv("MUREX21_HOME")) + "/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
        profile.writeInt("Settings", "port", 31200);
        profile.writeInt("Settings", "point", 0);
    }
    murex::Profile profile{murex::test::testHome() + "/frame.ini"};
    murex::test::ScriptedPrompt prompt;
};

QList<int> Rows(const CMainFrame& f)
{
    return f.OuterSplitter().sizes();
}

TEST_F(FrameTest, EmptyProfileOpensAtTheOriginWithTheDefaultRows)
{
    Start start(profile, prompt);
    CMainFrame& f = *start.frame;
    EXPECT_EQ(f.windowTitle(), "Murex21");
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.pos(), QPoint(0, 0));
    EXPECT_EQ(f.size(), QSize(640, 450));
    const QList<int> rows = Rows(f);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], 83);
    EXPECT_EQ(rows[1], 100);
    EXPECT_GE(rows[2], 100);  // the last row takes what the window has left
    EXPECT_EQ(f.InnerSplitter().sizes().value(0), 100);
    EXPECT_EQ(&f.MainView(), f.OuterSplitter().widget(0));
    EXPECT_EQ(f.PaneText(0), U(kIdleStatusText));
    // At the default width every menu has its place on the bar, none behind the overflow's "»".
    for (QAction* menu : f.menuBar()->actions())
        EXPECT_LE(f.menuBar()->actionGeometry(menu).right(), f.menuBar()->rect().right()) << menu->text().toStdString();
}

TEST_F(FrameTest, LayoutAndPlacementComeBackAtTheNextStart)
{
    {
        Start first(profile, prompt);
        CMainFrame& f = *first.frame;
        f.move(40, 30);
        f.resize(700, 520);
        QApplication::processEvents();
        f.OuterSplitter().setSizes({120, 150, 150});
        f.InnerSplitter().setSizes({180, 400});
        QApplication::processEvents();
        first.Exit();
    }
    EXPECT_EQ(profile.readString("Window size", "Rect"), "0040 0030 0740 0550");
    EXPECT_EQ(profile.readInt("Window size", "icon", -1), 0);
    EXPECT_EQ(profile.readInt("Window size", "max", -1), 0);
    EXPECT_EQ(profile.readInt("Settings", "1_row0", 0), 120);
    EXPECT_EQ(profile.readInt("Settings", "2_col0", 0), 180);

    Start next(profile, prompt);
    CMainFrame& f = *next.frame;
    EXPECT_EQ(f.pos(), QPoint(40, 30));
    EXPECT_EQ(f.size(), QSize(700, 520));
    EXPECT_EQ(Rows(f).value(0), 120);
    EXPECT_EQ(Rows(f).value(1), 150);
    EXPECT_EQ(f.InnerSplitter().sizes().value(0), 180);
}

TEST_F(FrameTest, StoredValuesOutsideTheirBoundsAreNotUsed)
{
    // Minimum sizes hold, and a window stored on a screen that is gone opens at the default place.
    profile.writeInt("Settings", "1_row0", 2);
    profile.writeInt("Settings", "2_row0", 10);
    profile.writeString("Window size", "Rect", "9000 9000 9640 9450");
    Start start(profile, prompt);
    EXPECT_EQ(start.frame->pos(), QPoint(0, 0));
    EXPECT_EQ(start.frame->size(), QSize(640, 450));
    EXPECT_EQ(Rows(*start.frame).value(0), 10);
    EXPECT_EQ(Rows(*start.frame).value(1), 50);
}

TEST_F(FrameTest, NakaStartsHiddenAndIsStoredMinimised)
{
    profile.writeInt("Settings", "naka", 1);
    Start start(profile, prompt);
    EXPECT_FALSE(start.frame->isVisible());
    EXPECT_TRUE(start.frame->MainView().Logic().IsTimerActive(ID_TIMER_PRESENCE));
    profile.writeInt("Settings", "2_col1", 300);
    start.Exit();
    EXPECT_EQ(profile.readInt("Window size", "icon", 0), 1);
    // The window was never shown: its panes had no sizes, and the stored ones stay.
    EXPECT_EQ(profile.readInt("Settings", "1_row0", -1), -1);
    EXPECT_EQ(profile.readInt("Settings", "2_col1", -1), 300);
}

// Takes the URLs the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls.push_back(url); }
};

// The help commands of the frame's menu and the ones other windows route to it (the message
// window's "ﾍﾙﾌﾟ" and "検索") open the help page, at its contents or its index.
TEST_F(FrameTest, EveryHelpCommandOpensTheHelpPage)
{
    const std::string page = std::string(std::getenv("MUREX21_HOME")) + "/murex21.html";
    ASSERT_TRUE(murex::replaceFileAtomically(page, "<html></html>"));
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    Start start(profile, prompt);
    const std::vector<std::pair<int, QString>> cases = {
        {ID_HELP_INDEX, ""}, {ID_HELP, ""}, {ID_HELP_FINDER, "index"}, {ID_HELP_SEARCH, "index"}};
    for (const auto& [command, fragment] : cases) {
        catcher.urls.clear();
        EXPECT_TRUE(start.frame->Router().Update(command).enabled) << command;
        EXPECT_TRUE(start.frame->Router().Execute(command)) << command;
        ASSERT_EQ(catcher.urls.size(), 1u) << command;
        EXPECT_EQ(catcher.urls[0].toLocalFile().toStdString(), page);
        EXPECT_EQ(catcher.urls[0].fragment(), fragment);
    }
    EXPECT_TRUE(prompt.texts().empty());
    QDesktopServices::unsetUrlHandler("file");
}

TEST_F(FrameTest, CloseBoxHidesTheWindowAndTheProgramRunsOn)
{
    Start start(profile, prompt);
    CMainFrame& f = *start.frame;
    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(f.MainView().Logic().IsTimerActive(ID_TIMER_PRESENCE));
    EXPECT_TRUE(f.MainView().Logic().HasPresenceSocket());
    // "ﾄﾚｲに入れる(&X)" is the same close; the second start shows the hidden window again.
    f.ShowIfHidden();
    EXPECT_TRUE(f.isVisible());
    f.CommandAction(ID_APP_EXIT)->trigger();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(FrameTest, WithoutATrayTheCloseBoxMinimises)
{
    Start start(profile, prompt, /*tray=*/false);
    CMainFrame& f = *start.frame;
    f.close();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.isMinimized());
    f.RaiseForSecondStart();
    EXPECT_FALSE(f.isMinimized());
}

std::vector<std::pair<QString, int>> Items(QMenu* menu)
{
    std::vector<std::pair<QString, int>> out;
    for (const QAction* a : menu->actions())
        out.emplace_back(a->isSeparator() ? QString("-") : a->text(),
                         a->isSeparator() ? 0 : a->data().toInt());
    return out;
}

TEST_F(FrameTest, MenuBarHoldsEveryItemWithItsCommand)
{
    Start start(profile, prompt);
    const QList<QAction*> menus = start.frame->menuBar()->actions();
    std::vector<QString> titles;
    for (const QAction* m : menus)
        titles.push_back(m->text());
    EXPECT_EQ(titles, (std::vector<QString>{U("ﾌｧｲﾙ(&F)"), U("編集(&E)"), U("表示(&V)"), U("Murexﾓｰﾄﾞ(&W)"),
                                            U("ﾃﾞｽｸﾄｯﾌﾟ(&D)"), U("ﾒｯｾｰｼﾞ(&M)"), U("送受信ﾛｸﾞの暗号(&T)"),
                                            U("設定(&S)"), U("ﾍﾙﾌﾟ(&H)")}));
    using Items_ = std::vector<std::pair<QString, int>>;
    EXPECT_EQ(Items(menus[0]->menu()), (Items_{{U("ｺﾞﾐ箱ﾌｫﾙﾀﾞを空にする(&G)"), 32809},
                                               {"-", 0},
                                               {U("ﾄﾚｲに入れる(&X)"), 57665},
                                               {U("常駐Murex21の終了(&J)"), 32826}}));
    EXPECT_EQ(Items(menus[1]->menu()), (Items_{{U("元に戻す(&U)\tCtrl+Z"), 57643},
                                               {"-", 0},
                                               {U("ﾒｯｾｰｼﾞを検索(&F)\tCtrl+F"), 32849},
                                               {"-", 0},
                                               {U("ﾒｯｾｰｼﾞを削除(&D)\tDEL"), 32774}}));
    const Items_ messages = Items(menus[5]->menu());
    ASSERT_EQ(messages.size(), 10u);
    EXPECT_EQ(messages[1], (std::pair<QString, int>{U("返信(&H)"), 32804}));
    EXPECT_EQ(messages[9], (std::pair<QString, int>{U("ﾀﾞｲﾔﾓﾝﾄﾞﾀﾞｽﾄを見せてあげる(&D)"), 32823}));
    EXPECT_EQ(Items(menus[8]->menu()).back(), (std::pair<QString, int>{U("ﾊﾞｰｼﾞｮﾝ情報(&A)..."), 57664}));

    // The route decides: the document's undo waits for a sent message; the list's commands wait
    // for the list view; the busy mode carries its check mark.
    CMainFrame& f = *start.frame;
    f.UpdateCommandStates();
    EXPECT_FALSE(f.CommandAction(ID_EDIT_UNDO)->isEnabled());
    EXPECT_FALSE(f.CommandAction(ID_LIST_DELETE)->isEnabled());
    EXPECT_TRUE(f.CommandAction(ID_MESSAGE_NEW)->isEnabled());
    EXPECT_TRUE(f.CommandAction(ID_VIEW_TOOLBAR)->isChecked());
    f.CommandAction(ID_MODE_BUSY)->trigger();
    f.UpdateCommandStates();
    EXPECT_TRUE(f.CommandAction(ID_MODE_BUSY)->isChecked());
    f.CommandAction(ID_VIEW_TOOLBAR)->trigger();
    EXPECT_TRUE(f.ToolBar().isHidden());
    EXPECT_FALSE(f.CommandAction(ID_VIEW_TOOLBAR)->isChecked());
}

TEST_F(FrameTest, ToolbarHasItsEighteenButtonsAndStatusPanes)
{
    Start start(profile, prompt);
    CMainFrame& f = *start.frame;
    std::vector<QString> tips;
    int separators = 0;
    for (QAction* a : f.ToolBar().actions()) {
        if (a->isSeparator()) {
            ++separators;
            continue;
        }
        tips.push_back(a->toolTip());
        EXPECT_FALSE(a->icon().isNull()) << a->toolTip().toStdString();
    }
    EXPECT_EQ(separators, 6);
    EXPECT_EQ(tips,
              (std::vector<QString>{
                  U("ﾄﾚｲに入れる"), U("情報一覧ﾀﾞｲｱﾛｸﾞ"), U("元に戻す"), U("ﾒｯｾｰｼﾞを削除"), U("新規ﾒｯｾｰｼﾞ"),
                  U("返信"), U("目立たないﾒﾓのﾒｯｾｰｼﾞ"), U("UFOを飛ばすﾒｯｾｰｼﾞ"), U("ﾋﾞﾙの建築ﾒｯｾｰｼﾞ"),
                  U("ﾎﾞﾀﾝ雪を静かに降らす"), U("ﾀﾞｲﾔﾓﾝﾄﾞﾀﾞｽﾄを見せてあげる"), U("暗号化"), U("暗号解除"),
                  U("新規ﾕｰｻﾞｰ追加"), U("定型ﾎﾞﾀﾝの変更"), U("ﾊﾟｽﾜｰﾄﾞの変更"), U("ｼｽﾃﾑ設定"), U("ﾍﾙﾌﾟ")}));
    EXPECT_EQ(f.ToolBar().iconSize(), QSize(32, 32));

    const QList<QLabel*> panes = f.statusBar()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panes.size(), 4);
    EXPECT_EQ(panes[0]->width(), 280);
    EXPECT_EQ(panes[1]->width(), 110);
    EXPECT_EQ(panes[2]->width(), 170);
    // A command's prompt shows in pane 0 while it is pointed at, then the idle text returns.
    f.CommandAction(ID_MESSAGE_NEW)->showStatusText(&f);
    EXPECT_EQ(f.PaneText(0), QString::fromStdString(CommandPrompt(ID_MESSAGE_NEW)));
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(&f, &none);
    EXPECT_EQ(f.PaneText(0), U(kIdleStatusText));
    f.SetPaneText(2, U("alice"));
    EXPECT_EQ(f.PaneText(2), U("alice"));
}

TEST_F(FrameTest, ComposeAndPeerListOpenWithoutAWord)
{
    Start start(profile, prompt);
    // The compose dialog is built: it opens without a word.
    start.frame->CommandAction(ID_MESSAGE_NEW)->trigger();
    EXPECT_TRUE(prompt.texts().empty());
    ASSERT_NE(start.windows.ComposeWindow(), nullptr);
    EXPECT_TRUE(start.windows.ComposeWindow()->isVisible());
    // The peer list is built: it opened at the start and the command toggles it without a word.
    prompt.clear();
    EXPECT_TRUE(start.doc->m_viewState.m_bPeerListShown);
    start.frame->CommandAction(ID_VIEW_INFO_LIST)->trigger();
    EXPECT_FALSE(start.doc->m_viewState.m_bPeerListShown);
    start.frame->CommandAction(ID_VIEW_INFO_LIST)->trigger();
    EXPECT_TRUE(start.doc->m_viewState.m_bPeerListShown);
    EXPECT_TRUE(prompt.texts().empty());
}

// A new message to a peer chosen in the peer list opens the compose dialog addressed to that peer.
TEST_F(FrameTest, ThePeerListsNewMessageAddressesTheComposeDialog)
{
    Start start(profile, prompt);
    CDlgPeerList* peers = static_cast<PeerListHandle&>(start.windows.PeerList()).Window();
    ASSERT_TRUE(peers);
    start.doc->m_listPeers.AddPeer("A", "HOSTB", "bob", PEER_ACCEPTING);
    peers->RebuildTree();
    peers->Tree()->setCurrentItem(peers->FindItem("bob - HOSTB", true));
    peers->Button(IDC_PEER_NEW_MESSAGE)->click();
    CDlgCompose* compose = start.windows.ComposeWindow();
    ASSERT_NE(compose, nullptr);
    EXPECT_TRUE(compose->isVisible());
    EXPECT_EQ(compose->ToUserEdit()->text(), "bob");
    EXPECT_EQ(compose->ToHostEdit()->text(), "HOSTB");
    EXPECT_TRUE(prompt.texts().empty());
}

// ---- the window directory ----

TEST_F(FrameTest, WindowDirectoryFindsTheProgramsWindowsByTitle)
{
    Start start(profile, prompt);
    CMainFrame& f = *start.frame;
    const auto main = f.MainWindow();
    ASSERT_TRUE(main);
    EXPECT_EQ(f.FindTopLevel("Murex21"), main);
    auto other = std::make_unique<QWidget>();
    other->setWindowTitle(U("ﾁｬｯﾄ"));
    other->show();
    const auto found = f.FindTopLevel(murex::cp932("ﾁｬｯﾄ"));
    ASSERT_TRUE(found);
    EXPECT_TRUE(f.IsVisible(*found));
    f.Hide(*found);
    EXPECT_FALSE(other->isVisible());
    f.ShowAndActivate(*found);
    EXPECT_TRUE(other->isVisible());
    other.reset();
    // A window that has closed is simply not found any more.
    EXPECT_FALSE(f.IsVisible(*found));
    EXPECT_FALSE(f.FindTopLevel(murex::cp932("ﾁｬｯﾄ")));
    f.ShowAndActivate(*found);  // harmless
}

}  // namespace

#include "main_frame_test.moc"
