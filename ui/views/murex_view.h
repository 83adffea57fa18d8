// The main view's widget: the top pane of the main frame. It wires the tray icon (where a tray
// exists), the tray and context menus, painting and the main frame to the logic in MainView.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "core/main_view.h"
#include "core/main_view_shell.h"
#include "ui/frame/command_router.h"

class MainViewWindows;
class QAction;
class QMenu;
class QPainter;
class QPrinter;
class QSystemTrayIcon;

// The picture tiled over the view.
inline constexpr char kViewTileFile[] = "bitmap162.png";
inline constexpr int kViewTileWidth = 409;
inline constexpr int kViewTileHeight = 59;

class CMurexView : public QWidget, public MainViewShell, public CommandTarget {
    Q_OBJECT
public:
    // services.shell is this widget; the other services are the caller's. exitFrame stores the
    // frame's layout and closes it (null: the application quits); it runs inside a menu command,
    // so it must not delete this view at once (deleteLater or a queued close).
    CMurexView(MainViewServices services, std::function<void()> exitFrame, QWidget* parent = nullptr);
    ~CMurexView() override;

    MainView& Logic() { return *m_logic; }
    bool HasLogic() const { return m_logic != nullptr; }
    QMenu* TrayMenu() const { return m_trayMenu; }
    QMenu* ContextMenu() const { return m_contextMenu; }
    bool HasTrayIcon() const { return m_tray != nullptr; }

    // MainViewShell.
    void SetTrayIcon(int icon, const std::string& tip) override;
    void RemoveTrayIcon() override;
    void ShowTrayMenu(const TrayMenuState& state) override;
    bool IsMainWindowVisible() const override;
    void BringMainWindowToFront() override;
    void MakeMainWindowTopmost() override;
    void EndMainWindowTopmost() override;
    void SetWaitCursor(bool on) override;
    int ScreenWidth() const override;
    int ScreenHeight() const override;
    void SaveLayoutAndExit() override;

    // Fills the tray menu's enabled states without showing it (ShowTrayMenu does both).
    void PrepareTrayMenu(const TrayMenuState& state);

    // The view's drawing: the picture tiled from the top left over size, rows of its height, copies
    // its width apart (a plain fill where the picture is missing).
    void OnDraw(QPainter& painter, QSize size) const;
    // Ctrl+P while the view is active: the print dialog, then every page drawn as the view.
    // printer null: the program's printer, with the dialog; given: printed as it is (tests).
    bool PrintView(QPrinter* printer = nullptr);

    // CommandTarget: the print command.
    bool OnCommand(int command) override;
    std::optional<CommandState> OnUpdateCommand(int command) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildMenus();
    QAction* AddCommand(QMenu* menu, const char* text, int command);

    MainViewWindows* m_windows = nullptr;
    QPixmap m_tile;
    std::unique_ptr<MainView> m_logic;
    std::function<void()> m_exitFrame;
    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_trayMenu = nullptr;
    QMenu* m_contextMenu = nullptr;
    QAction* m_showAction = nullptr;
    QAction* m_hideAction = nullptr;
    int m_waitDepth = 0;
    bool m_painted = false;
};
