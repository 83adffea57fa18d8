/*
 * Hosts the main view's logic in a widget: what the logic asks of its shell becomes tray, menu,
 * window and cursor calls, and what the user does on the tray or in the menus goes back to it as
 * notifications and command ids. The constructor builds the menus, the tray icon and the picture,
 * then attaches the windows and makes the logic last, because the logic may call back into the
 * widget at once. The destructor drops the logic before the windows. Screen painting and printing
 * share one drawing routine.
 */
#include "ui/views/murex_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>

#include <string>

#include "core/doc_commands.h"
#include "core/murex_doc.h"
#include "platform/app_dir.h"
#include "platform/cp932.h"
#include "ui/common/resource_icon.h"
#include "ui/frame/frame_commands.h"
#include "ui/views/main_view_windows.h"
#include "ui/views/view_printer.h"

namespace {

// The tray pictures, one per state, drawn at build time and found beside the program; a picture that
// is missing falls back to the style's, so the icon never vanishes.
QIcon TrayPicture(int icon)
{
    // Every value other than the new and blink states maps to the idle picture, so the file name
    // is built from these three ids only.
    const int id = icon == TRAYICON_NEW || icon == TRAYICON_BLINK ? icon : TRAYICON_IDLE;
    return ResourceIcon("icon" + std::to_string(id) + ".png",
                        id == TRAYICON_IDLE ? QStyle::SP_ComputerIcon : QStyle::SP_MessageBoxInformation);
}

TrayMouse ToTrayMouse(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return TrayMouse::LeftDown;
    case QSystemTrayIcon::DoubleClick:
        return TrayMouse::LeftDoubleClick;
    case QSystemTrayIcon::Context:
        return TrayMouse::RightUp;
    // Reasons without a counterpart, such as a middle click, are still passed on, as Other.
    default:
        return TrayMouse::Other;
    }
}

}  // namespace

CMurexView::CMurexView(MainViewServices services, std::function<void()> exitFrame, QWidget* parent)
    : QWidget(parent), m_exitFrame(std::move(exitFrame))
{
    // This promises Qt that each paint covers the whole widget, so Qt does not erase the
    // background first; both branches of OnDraw must therefore fill the full area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    services.shell = this;
    // An interval of zero or less means the caller set none, so the system's own is used. services
    // is a by-value copy, so the caller's struct stays as it was.
    if (services.doubleClickMs <= 0) services.doubleClickMs = QApplication::doubleClickInterval();
    BuildMenus();
    // Without a tray m_tray stays null, and SetTrayIcon and RemoveTrayIcon then do nothing.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray = new QSystemTrayIcon(this);
        // The tray reports a click and then, for a double click, the double click; the logic
        // tells them apart by its timer. A click always ends the press at once.
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            const TrayMouse mouse = ToTrayMouse(reason);
            m_logic->OnTrayNotify(kTrayIconId, mouse);
            if (mouse == TrayMouse::LeftDown || mouse == TrayMouse::LeftDoubleClick)
                m_logic->OnTrayNotify(kTrayIconId, TrayMouse::LeftUp);
        });
    }
    if (const std::string tile = murex::findResource(kViewTileFile); !tile.empty())
        m_tile = QPixmap(QString::fromStdString(tile));
    // The phrase bar and the compose dialog are made for this widget, before the logic asks for them.
    m_windows = dynamic_cast<MainViewWindows*>(services.windows);
    // The cast gives null for a missing factory as well as for one that does not implement
    // MainViewWindows; nothing is attached or detached then.
    if (m_windows && services.doc) m_windows->AttachMainView(this, *services.doc);
    m_logic = std::make_unique<MainView>(services);
    // Called after m_logic is assigned, so that a callback which goes through m_logic finds it
    // set.
    m_logic->OnCreate();
    m_logic->OnInitialUpdate();
}

CMurexView::~CMurexView()
{
    // The logic goes while the windows it asked for are still there; DetachMainView then needs the
    // document alive, so the view must be destroyed before it.
    m_logic.reset();
    if (m_windows) m_windows->DetachMainView();
    // Override cursors form one stack for the whole application, so one left on it would outlast
    // this view.
    while (m_waitDepth > 0)
        SetWaitCursor(false);
}

QAction* CMurexView::AddCommand(QMenu* menu, const char* text, int command)
{
    QAction* action = menu->addAction(murex::cp932ToDisplay(murex::cp932(text)));
    // m_logic is read when the action fires, not here, which is why the menus can be built before
    // the logic exists.
    connect(action, &QAction::triggered, this, [this, command] { m_logic->OnCommand(command); });
    return action;
}

void CMurexView::BuildMenus()
{
    m_trayMenu = new QMenu(this);
    m_showAction = AddCommand(m_trayMenu, "ﾄﾚｲから出す(&M)", ID_VIEW_SHOW_FROM_TRAY);
    m_hideAction = AddCommand(m_trayMenu, "ﾄﾚｲに入れる(&I)", ID_VIEW_HIDE_TO_TRAY);
    m_trayMenu->addSeparator();
    AddCommand(m_trayMenu, "常駐Murex21の終了(&E)", ID_VIEW_EXIT_RESIDENT);
    m_contextMenu = new QMenu(this);
    AddCommand(m_contextMenu, "定型ﾎﾞﾀﾝの変更(&B)", ID_SETTINGS_PHRASE_BUTTONS);  // the document carries it out
}

void CMurexView::SetTrayIcon(int icon, const std::string& tip)
{
    if (!m_tray) return;
    m_tray->setIcon(TrayPicture(icon));
    m_tray->setToolTip(murex::cp932ToDisplay(tip));
    m_tray->show();
}

void CMurexView::RemoveTrayIcon()
{
    // The object is only hidden, so a later SetTrayIcon can show it again.
    if (m_tray) m_tray->hide();
}

void CMurexView::PrepareTrayMenu(const TrayMenuState& state)
{
    m_showAction->setEnabled(state.showEnabled);
    m_hideAction->setEnabled(state.hideEnabled);
}

void CMurexView::ShowTrayMenu(const TrayMenuState& state)
{
    PrepareTrayMenu(state);
    // On Windows a tray menu closes on a click elsewhere only if its owner is in the foreground,
    // so the window is activated before the popup.
    activateWindow();
    m_trayMenu->popup(QCursor::pos());
}

bool CMurexView::IsMainWindowVisible() const
{
    return window()->isVisible();
}

void CMurexView::BringMainWindowToFront()
{
    window()->raise();
    window()->activateWindow();
}

void CMurexView::MakeMainWindowTopmost()
{
    QWidget* top = window();
    // Read before the flag changes, so that a window that was hidden, for example in the tray, is
    // not shown by this call.
    const bool visible = top->isVisible();
    top->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (visible) top->show();  // changing the flags hides a shown window
}

void CMurexView::EndMainWindowTopmost()
{
    QWidget* top = window();
    // Tested first, so that a window without the flag is not hidden and shown again for nothing.
    if (top->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        const bool visible = top->isVisible();
        top->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        if (visible) top->show();
    }
    if (top->isVisible()) top->raise();
}

void CMurexView::SetWaitCursor(bool on)
{
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Counts this view's own cursors: after two calls with on and one with off the depth is 1
        // and the wait cursor stays. An off at depth 0 is ignored, so it cannot remove a cursor
        // set elsewhere.
        ++m_waitDepth;
    } else if (m_waitDepth > 0) {
        QApplication::restoreOverrideCursor();
        --m_waitDepth;
    }
}

int CMurexView::ScreenWidth() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size().width() : 0;
}

int CMurexView::ScreenHeight() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size().height() : 0;
}

void CMurexView::SaveLayoutAndExit()
{
    if (m_exitFrame)
        m_exitFrame();
    else
        QCoreApplication::quit();
}

void CMurexView::OnDraw(QPainter& painter, QSize size) const
{
    if (m_tile.isNull()) {
        painter.fillRect(QRect(QPoint(0, 0), size), palette().window());
        return;
    }
    // A size of 1000 by 100 gets columns at 0, 409 and 818 and rows at 0 and 59, six copies, the
    // last of which run past the edges.
    for (int y = 0; y < size.height(); y += kViewTileHeight)
        for (int x = 0; x < size.width(); x += kViewTileWidth)
            painter.drawPixmap(x, y, m_tile, 0, 0, kViewTileWidth, kViewTileHeight);
}

bool CMurexView::PrintView(QPrinter* printer)
{
    // The page is drawn at the widget's current size, not the paper's.
    return PrintPages(this, printer, [this](QPainter& painter) { OnDraw(painter, size()); });
}

std::optional<CommandState> CMurexView::OnUpdateCommand(int command) const
{
    if (command == ID_FILE_PRINT) return CommandState{};
    return std::nullopt;
}

bool CMurexView::OnCommand(int command)
{
    if (command != ID_FILE_PRINT) return false;
    // The command counts as handled whatever PrintView returns, so a cancelled print is not
    // offered to another target.
    PrintView();
    return true;
}

void CMurexView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    OnDraw(painter, size());
    if (m_painted) return;
    // Set before the timer is started, so that a repaint arriving first does not queue a second
    // call.
    m_painted = true;
    // The tips are modal: offered once the paint has finished.
    QTimer::singleShot(0, this, [this] { m_logic->OnFirstPaint(); });
}

void CMurexView::contextMenuEvent(QContextMenuEvent* event)
{
    // popup returns at once; the chosen command arrives later through its action's triggered
    // signal.
    m_contextMenu->popup(event->globalPos());
}
