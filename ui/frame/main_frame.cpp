/*
 * Builds the main window and routes its commands. Menu items, toolbar buttons and keys end in
 * CommandRouter, which asks the active view, the document, this frame and the application in turn;
 * a timer and the opening of a menu refresh the states through the same route. The frame also
 * serves as the document's window directory, handing out ids for windows and showing or hiding
 * them on request. Closing hides the window until SaveLayoutAndExit, the callback given to the
 * main view, stores the layout and lets the close through.
 */
#include "ui/frame/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "core/murex_doc.h"
#include "platform/app_dir.h"
#include "platform/cp932.h"
#include "ui/dialogs/dlg_search.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "ui/frame/doc_command_target.h"
#include "ui/frame/frame_commands.h"
#include "ui/frame/frame_splitter.h"
#include "ui/frame/program_window_factory.h"
#include "ui/views/list_view.h"
#include "ui/views/murex_view.h"
#include "ui/views/row_drag.h"
#include "ui/views/text_view.h"
#include "ui/views/tree_view.h"

namespace {

constexpr char kSettings[] = "Settings";
constexpr char kHelpFile[] = "murex21.html";
constexpr char kIconFile[] = "icon128.png";
constexpr int kUpdateMs = 500;

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

int ReadAtLeast(const murex::Profile& profile, const char* name, int def, int min)
{
    return std::max(profile.readInt(kSettings, name, def), min);
}

}  // namespace

CMainFrame::CMainFrame(const FrameServices& services)
    : CPersistentFrame(*services.profile), m_profileRef(*services.profile), m_doc(*services.doc),
      m_trayAvailable(services.trayAvailable)
{
    setWindowTitle(Text(kMainWindowTitle));
    if (const std::string icon = murex::findResource(kIconFile); !icon.empty())
        setWindowIcon(QIcon(QString::fromStdString(icon)));
    m_docTarget = std::make_unique<DocCommandTarget>(m_doc);
    // The route holds plain pointers, so m_docTarget must exist by now and outlive its use. The
    // view is a callback because the active pane changes and no view exists yet.
    m_router = std::make_unique<CommandRouter>(CommandRouter::Route{
        .activeView = [this] { return ActiveView(); },
        .document = m_docTarget.get(),
        .frame = this,
        .application = services.application,
    });

    // Order counts here: the toolbar reuses the actions made for the menus, and the status panes
    // must exist before OnCreateClient creates the list view, whose callback writes to them.
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    BuildKeys();

    m_doc.m_tool.SetWindowDirectory(this);
    OnCreateClient(services.mainView);

    // A null now (the application lost the focus) or a widget outside the panes leaves
    // m_activePane as it was, so a command chosen from the menu still goes to the view last used.
    // The ancestor test covers child widgets inside a view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (int i = 0; i < static_cast<int>(m_viewPanes.size()); ++i)
            if (now && m_viewPanes[i] && (now == m_viewPanes[i] || m_viewPanes[i]->isAncestorOf(now)))
                m_activePane = i;
    });
    // Toolbar buttons follow the state of their commands, as menus do when they open.
    auto* update = new QTimer(this);
    connect(update, &QTimer::timeout, this, &CMainFrame::UpdateCommandStates);
    update->start(kUpdateMs);
    UpdateCommandStates();
}

CMainFrame::~CMainFrame()
{
    // The views go first, while the drag object they share and the route still exist.
    delete takeCentralWidget();
    // The document outlives the frame and would otherwise keep a pointer to it.
    m_doc.m_tool.SetWindowDirectory(nullptr);
}

void CMainFrame::OnCreateClient(MainViewServices viewServices)
{
    m_wndOuterSplitter = new FrameSplitter(Qt::Vertical);
    m_wndOuterSplitter->setObjectName("outerSplitter");
    setCentralWidget(m_wndOuterSplitter);
    // The view is made inside the frame, so that what it does to "its" window reaches the frame.
    viewServices.doc = &m_doc;
    // The compose dialog's commands that it does not carry out itself take the frame's route.
    if (auto* windows = dynamic_cast<ProgramWindowFactory*>(viewServices.windows))
        windows->SetCommandRoute([this](int command) { return m_router->Execute(command); });
    m_view = new CMurexView(
        viewServices, [this] { SaveLayoutAndExit(); }, m_wndOuterSplitter);
    m_viewPanes[0] = m_view;
    m_wndInnerSplitter = new FrameSplitter(Qt::Horizontal);
    m_wndInnerSplitter->setObjectName("innerSplitter");
    // The tree, list and text views, registered with the document after the main view.
    m_rowDrag = std::make_unique<RowDrag>();
    m_tree = new CMurexTreeView(m_doc, *m_rowDrag);
    m_list = new CMurexListView(m_doc, *m_rowDrag, [this](int pane, const std::string& text) {
        SetPaneText(pane, murex::cp932ToDisplay(text));
    });
    m_list->SetSearchDialog(MakeSearchDialogSlot(m_doc, m_list));
    m_text = new CMurexTextView(m_doc, 0);
    m_viewPanes[1] = m_tree;
    m_viewPanes[2] = m_list;
    m_viewPanes[3] = m_text;
    // The rows keep the sizes the frame gives them, however small: a view's own size hint does not widen them.
    for (QWidget* pane : m_viewPanes)
        pane->setMinimumSize(1, 1);
    // addWidget makes the splitter the parent of a pane, so deleting the central widget in the
    // destructor takes the views along.
    m_wndInnerSplitter->addWidget(m_viewPanes[1]);
    m_wndInnerSplitter->addWidget(m_viewPanes[2]);
    m_wndOuterSplitter->addWidget(m_view);
    m_wndOuterSplitter->addWidget(m_wndInnerSplitter);
    m_wndOuterSplitter->addWidget(m_viewPanes[3]);
    const murex::Profile& p = m_profileRef;
    // Values go by position, in the order of the addWidget calls, and the panes must be in place
    // already because SetIdealSizes sets a stretch factor per pane. A stored "1_row0" of 4 becomes
    // 10.
    m_wndOuterSplitter->SetIdealSizes({ReadAtLeast(p, "1_row0", 83, 10), ReadAtLeast(p, "2_row0", 100, 50),
                         ReadAtLeast(p, "3_row0", 100, 50)});
    m_wndInnerSplitter->SetIdealSizes({ReadAtLeast(p, "2_col0", 100, 100), ReadAtLeast(p, "2_col1", 100, 100)});
    m_list->OnInitialUpdate();
    m_tree->OnInitialUpdate();
}

QAction* CMainFrame::MakeAction(int command, const char* menuText)
{
    // One action per command, kept in m_actions: a second request returns the first action with
    // its first text, so the menu and the toolbar show one shared state.
    if (auto it = m_actions.find(command); it != m_actions.end()) return it->second;
    auto* action = new QAction(Text(menuText), this);
    action->setData(command);
    action->setStatusTip(QString::fromStdString(CommandPrompt(command)));
    action->setToolTip(QString::fromStdString(CommandTip(command)));
    // The toolbar later gives this shared action an icon, which the menu would otherwise show too.
    action->setIconVisibleInMenu(false);
    connect(action, &QAction::triggered, this, [this, command] {
        m_router->Execute(command);
        // Refreshed at once rather than at the next timer tick. The frame is still alive here even
        // after an exit command, since SaveLayoutAndExit defers exited to the event loop.
        UpdateCommandStates();
    });
    m_actions[command] = action;
    return action;
}

void CMainFrame::BuildMenus()
{
    // The nine menus share the window's default 640 pixels: items padded as narrowly as a classic
    // menu bar's, so none goes behind the overflow button.
    menuBar()->setStyleSheet("QMenuBar { spacing: 0px; } QMenuBar::item { padding: 2px 5px; }");
    for (const MenuSpec& entry : MainMenuSpec()) {
        QMenu* menu = menuBar()->addMenu(Text(entry.title));
        for (const MenuItemSpec& item : entry.items) {
            if (item.command == 0)
                menu->addSeparator();
            else
                menu->addAction(MakeAction(item.command, item.text));
        }
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
    }
}

void CMainFrame::BuildToolBar()
{
    m_wndToolBar = addToolBar(Text("Murex21"));
    m_wndToolBar->setObjectName("mainToolBar");
    m_wndToolBar->setIconSize(QSize(kToolbarButtonSize, kToolbarButtonSize));
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    const QPixmap strip(QString::fromStdString(murex::findResource(kToolbarStripFile)));
    int image = 0;
    for (const int command : ToolbarCommands()) {
        if (command == 0) {
            m_wndToolBar->addSeparator();
            continue;
        }
        QAction* action = m_actions.count(command) ? m_actions[command] : MakeAction(command, "");
        // A missing strip file gives a null pixmap; the buttons then have no icon and show their
        // action's text.
        if (!strip.isNull())
            action->setIcon(
                QIcon(strip.copy(image * kToolbarButtonSize, 0, kToolbarButtonSize, kToolbarButtonSize)));
        ++image;
        m_wndToolBar->addAction(action);
    }
}

void CMainFrame::BuildStatusBar()
{
    // The first three are fixed; the fourth is a minimum, and its stretch of 1 lets it take the
    // rest of the bar.
    static constexpr int kWidths[] = {280, 110, 170, 10};
    for (int i = 0; i < 4; ++i) {
        m_panes[i] = new QLabel;
        m_panes[i]->setFrameShape(QFrame::Panel);
        m_panes[i]->setFrameShadow(QFrame::Sunken);
        if (i < 3)
            m_panes[i]->setFixedWidth(kWidths[i]);
        else
            m_panes[i]->setMinimumWidth(kWidths[i]);
        statusBar()->addWidget(m_panes[i], i == 3 ? 1 : 0);
    }
    m_panes[0]->setText(Text(kIdleStatusText));
}

void CMainFrame::BuildKeys()
{
    const std::pair<QKeySequence, int> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_P), ID_FILE_PRINT},
        {QKeySequence(Qt::CTRL | Qt::Key_S), ID_FILE_SAVE},
        {QKeySequence(Qt::CTRL | Qt::Key_V), ID_EDIT_PASTE},
        {QKeySequence(Qt::Key_Delete), ID_LIST_DELETE},
    };
    // These actions stay out of m_actions, so UpdateCommandStates does not gray them; Execute does
    // the check instead, and Delete does nothing while ID_LIST_DELETE is disabled.
    for (const auto& [key, command] : keys) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, command = command] { m_router->Execute(command); });
        addAction(action);
    }
}

QAction* CMainFrame::CommandAction(int command) const
{
    const auto it = m_actions.find(command);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::UpdateCommandStates()
{
    for (const auto& [command, action] : m_actions) {
        const CommandState state = m_router->Update(command);
        action->setEnabled(state.enabled);
        // A check mark needs a checkable action, hence the order. Once checkable an action stays
        // so, which lets the mark go off again. Qt flips the mark itself on a click; setting it
        // from the state restores what the command's target reports.
        action->setCheckable(state.checked || action->isCheckable());
        action->setChecked(state.checked);
    }
}

CommandTarget* CMainFrame::ActiveView() const
{
    // Null when the pane is not a CommandTarget; the router then skips this stop.
    return dynamic_cast<CommandTarget*>(m_viewPanes[m_activePane]);
}

void CMainFrame::SetPaneText(int pane, const QString& text)
{
    if (pane >= 1 && pane < static_cast<int>(m_panes.size())) m_panes[pane]->setText(text);
}

QString CMainFrame::PaneText(int pane) const
{
    return pane >= 0 && pane < static_cast<int>(m_panes.size()) ? m_panes[pane]->text() : QString();
}

bool CMainFrame::event(QEvent* event)
{
    // Qt sends this event with a menu or toolbar item's prompt, and with an empty one when the
    // pointer leaves. QMainWindow would show it as a temporary message that covers the panes, so
    // it is consumed here.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        m_panes[0]->setText(tip.isEmpty() ? Text(kIdleStatusText) : tip);
        return true;
    }
    return CPersistentFrame::event(event);
}

// ---- closing ----

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_bClosing) {
        event->accept();
        return;
    }
    // Ignoring the event keeps the frame alive; the toggle below then takes it off the screen.
    event->ignore();
    m_doc.NotifyInfoList(1);
    m_doc.m_tool.ToggleWindowByTitle(kMainWindowTitle);
}

void CMainFrame::SaveLayoutAndExit()
{
    // A window never shown this session (started in the tray) has no pane sizes of its own:
    // the stored ones stay for the next start.
    if (m_wndOuterSplitter->IsLaidOut() && m_wndInnerSplitter->IsLaidOut()) {
        const QList<int> rows = m_wndOuterSplitter->sizes();
        const QList<int> cols = m_wndInnerSplitter->sizes();
        m_profileRef.writeInt(kSettings, "1_row0", rows.value(0));
        m_profileRef.writeInt(kSettings, "2_row0", rows.value(1));
        m_profileRef.writeInt(kSettings, "3_row0", rows.value(2));
        m_profileRef.writeInt(kSettings, "1_col0", m_wndOuterSplitter->width());
        m_profileRef.writeInt(kSettings, "2_col0", cols.value(0));
        m_profileRef.writeInt(kSettings, "2_col1", cols.value(1));
    }
    if (HasBeenActivated()) StorePlacement();
    // Set before close, or closeEvent would refuse it and hide the window instead.
    m_bClosing = true;
    close();
    // Runs inside a menu command: whoever owns the frame deletes it once the command has returned.
    QTimer::singleShot(0, this, &CMainFrame::exited);
}

// ---- second start ----

void CMainFrame::RaiseForSecondStart()
{
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    // Raised last, since a modal window blocks the frame and would otherwise lie behind it.
    if (QWidget* popup = QApplication::activeModalWidget(); popup && popup != this) {
        popup->raise();
        popup->activateWindow();
    }
}

void CMainFrame::ShowIfHidden()
{
    // The call toggles, so a window already visible would be hidden by it.
    if (!isVisible()) m_doc.m_tool.ToggleWindowByTitle(kMainWindowTitle);
}

// ---- the window directory ----

WindowId CMainFrame::IdOf(QWidget* window) const
{
    // A window keeps the id of its first lookup. Ids count up and are not given to a second
    // window, so an id the document still holds cannot come to mean another one.
    for (const auto& [id, widget] : m_windowIds)
        if (widget == window) return id;
    const WindowId id = m_nextWindowId++;
    m_windowIds[id] = window;
    return id;
}

QWidget* CMainFrame::WindowOf(WindowId id) const
{
    const auto it = m_windowIds.find(id);
    return it == m_windowIds.end() ? nullptr : it->second.data();
}

std::optional<WindowId> CMainFrame::MainWindow() const
{
    return IdOf(const_cast<CMainFrame*>(this));
}

std::optional<WindowId> CMainFrame::FindTopLevel(std::string_view title) const
{
    const QString wanted = murex::cp932ToDisplay(std::string(title));
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // A message box or menu may carry the same title and would be mistaken for the window.
        if (qobject_cast<QMessageBox*>(top) || qobject_cast<QMenu*>(top)) continue;
        if (top->windowTitle() == wanted) return IdOf(top);
    }
    return std::nullopt;
}

bool CMainFrame::IsVisible(WindowId window) const
{
    const QWidget* widget = WindowOf(window);
    return widget && widget->isVisible();
}

bool CMainFrame::TrayAvailable() const
{
    // A function supplied with the services decides alone; the real tray is asked just without
    // one.
    if (m_trayAvailable) return m_trayAvailable();
    // The view makes its icon only when a tray exists at start; a tray that came later holds none.
    return m_view && m_view->HasTrayIcon() && QSystemTrayIcon::isSystemTrayAvailable();
}

void CMainFrame::Hide(WindowId window)
{
    QWidget* widget = WindowOf(window);
    if (!widget) return;
    // Without a tray nothing could bring a hidden main window back: it goes to the task bar instead.
    if (widget == this && !TrayAvailable())
        showMinimized();
    else
        widget->hide();
}

void CMainFrame::ShowAndActivate(WindowId window)
{
    QWidget* widget = WindowOf(window);
    if (!widget) return;
    // show alone would leave a minimized window minimized, the state Hide uses when there is no
    // tray.
    if (widget->isMinimized())
        widget->showNormal();
    else
        widget->show();
    widget->raise();
    widget->activateWindow();
}

// ---- the frame's own commands ----

std::optional<CommandState> CMainFrame::OnUpdateCommand(int command) const
{
    // Must list the same commands as OnCommand: one listed just here would end the router's walk
    // without being carried out. nullopt passes the command on to the application.
    switch (command) {
    case ID_APP_EXIT:
    case ID_HELP_INDEX:
    case ID_HELP_FINDER:
    case ID_HELP:
    case ID_HELP_SEARCH:
        return CommandState{};
    case ID_VIEW_TOOLBAR:
        // isHidden tells whether the bar itself was switched off; isVisible would also be false
        // while the whole frame is hidden.
        return CommandState{.checked = !m_wndToolBar->isHidden()};
    case ID_VIEW_STATUS_BAR:
        return CommandState{.checked = !statusBar()->isHidden()};
    default:
        return std::nullopt;
    }
}

bool CMainFrame::OnCommand(int command)
{
    switch (command) {
    case ID_APP_EXIT:
        close();  // hides: see closeEvent
        return true;
    case ID_VIEW_TOOLBAR:
        m_wndToolBar->setVisible(m_wndToolBar->isHidden());
        return true;
    case ID_VIEW_STATUS_BAR:
        statusBar()->setVisible(statusBar()->isHidden());
        return true;
    case ID_HELP_INDEX:
    case ID_HELP:
        OpenHelp("");
        return true;
    case ID_HELP_FINDER:
    case ID_HELP_SEARCH:
        OpenHelp("index");
        return true;
    default:
        return false;
    }
}

void CMainFrame::OpenHelp(const char* fragment)
{
    const std::string path = murex::findResource(kHelpFile);
    if (path.empty()) {
        m_doc.Prompt().tell(murex::cp932("ﾍﾙﾌﾟﾌｧｲﾙが見つかりません。"), murex::PromptIcon::Warning);
        return;
    }
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    // For "index" the address ends in murex21.html#index; for an empty fragment the page opens at
    // its top.
    if (*fragment) url.setFragment(QString::fromLatin1(fragment));
    if (!QDesktopServices::openUrl(url))
        m_doc.Prompt().tell(murex::cp932("ﾍﾙﾌﾟを開くﾌﾞﾗｳｻﾞが見つかりません。"), murex::PromptIcon::Warning);
}
