// The program's main window "Murex21": menu bar, toolbar, four-pane status bar and the splitter
// rows of the four views (main view on top; box tree | message list; text view). Closing it only
// hides it; SaveLayoutAndExit stores the splitter sizes and really closes it. It is also the
// program's window directory (windows found by title) and the frame stop of the command route.
#pragma once

#include <QPointer>

#include <array>
#include <functional>
#include <map>
#include <memory>

#include "core/main_view.h"
#include "core/window_directory.h"
#include "ui/frame/command_router.h"
#include "ui/frame/frame_splitter.h"
#include "ui/frame/persistent_frame.h"

class CMurexDoc;
class CMurexListView;
class CMurexTextView;
class CMurexTreeView;
class CMurexView;
class RowDrag;
class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;

struct FrameServices {
    murex::Profile* profile = nullptr;
    CMurexDoc* doc = nullptr;
    CommandTarget* application = nullptr;
    // What the main view is given (its shell is the view itself).
    MainViewServices mainView;
    // Whether a system tray holds the program's icon (null: ask the system). Without one the close
    // box minimises the window, which would otherwise be unreachable.
    std::function<bool()> trayAvailable;
};

class CMainFrame : public CPersistentFrame, public WindowDirectory, public CommandTarget {
    Q_OBJECT
public:
    explicit CMainFrame(const FrameServices& services);
    ~CMainFrame() override;

    // The real end of the window: stores the splitter sizes and the placement, then closes it.
    void SaveLayoutAndExit();

    // A second start of the program asks for these.
    void RaiseForSecondStart();
    void ShowIfHidden();

    // Status-bar panes 1 (messages in the box) and 2 (the user); pane 0 holds the prompts.
    void SetPaneText(int pane, const QString& text);
    QString PaneText(int pane) const;

    const CommandRouter& Router() const { return *m_router; }
    // The action of a menu or toolbar command (null for an unknown one).
    QAction* CommandAction(int command) const;
    // Brings every menu item and toolbar button up to date with the route.
    void UpdateCommandStates();

    CMurexView& MainView() const { return *m_view; }
    CMurexTreeView& TreeView() const { return *m_tree; }
    CMurexListView& ListView() const { return *m_list; }
    CMurexTextView& TextView() const { return *m_text; }
    QSplitter& OuterSplitter() const { return *m_wndOuterSplitter; }
    QSplitter& InnerSplitter() const { return *m_wndInnerSplitter; }
    QToolBar& ToolBar() const { return *m_wndToolBar; }

    // WindowDirectory.
    std::optional<WindowId> MainWindow() const override;
    std::optional<WindowId> FindTopLevel(std::string_view title) const override;
    bool IsVisible(WindowId window) const override;
    void Hide(WindowId window) override;
    void ShowAndActivate(WindowId window) override;

    // CommandTarget: the frame's own commands.
    bool OnCommand(int command) override;
    std::optional<CommandState> OnUpdateCommand(int command) const override;

signals:
    // The frame has really closed (after SaveLayoutAndExit): the program ends.
    void exited();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void OnCreateClient(MainViewServices viewServices);
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void BuildKeys();
    QAction* MakeAction(int command, const char* menuText);
    CommandTarget* ActiveView() const;
    void OpenHelp(const char* fragment);
    bool TrayAvailable() const;
    WindowId IdOf(QWidget* window) const;
    QWidget* WindowOf(WindowId id) const;

    murex::Profile& m_profileRef;
    CMurexDoc& m_doc;
    std::function<bool()> m_trayAvailable;
    FrameSplitter* m_wndOuterSplitter = nullptr;
    FrameSplitter* m_wndInnerSplitter = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    std::array<QLabel*, 4> m_panes{};
    CMurexView* m_view = nullptr;
    std::unique_ptr<RowDrag> m_rowDrag;  // outlives the views, which the splitters delete
    CMurexTreeView* m_tree = nullptr;
    CMurexListView* m_list = nullptr;
    CMurexTextView* m_text = nullptr;
    std::array<QWidget*, 4> m_viewPanes{};  // view, tree, list, text
    int m_activePane = 0;
    std::map<int, QAction*> m_actions;
    std::unique_ptr<CommandTarget> m_docTarget;
    std::unique_ptr<CommandRouter> m_router;
    bool m_bClosing = false;
    mutable std::map<WindowId, QPointer<QWidget>> m_windowIds;
    mutable WindowId m_nextWindowId = 1;
};
