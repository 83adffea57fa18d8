// What the main view's logic needs of its own widget and of the main frame: the tray icon and its
// menu, the wait cursor, the screen and the frame's exit. The widget implements it; tests record.
#pragma once

#include <string>

// Icons of the tray and their tips (CP932 in the code that uses them).
inline constexpr int TRAYICON_IDLE = 194;
inline constexpr int TRAYICON_NEW = 148;
inline constexpr int TRAYICON_BLINK = 211;

// The tray menu's items: which of the two window commands can be chosen.
struct TrayMenuState {
    bool showEnabled = true;  // "ﾄﾚｲから出す(&M)"
    bool hideEnabled = true;  // "ﾄﾚｲに入れる(&I)"
};

class MainViewShell {
public:
    virtual ~MainViewShell() = default;
    // Shows icon with tip in the tray (added on the first call); nothing where no tray exists.
    virtual void SetTrayIcon(int icon, const std::string& tip) = 0;
    virtual void RemoveTrayIcon() = 0;
    // Shows the tray menu at the cursor; its commands come back to the view.
    virtual void ShowTrayMenu(const TrayMenuState& state) = 0;
    virtual bool IsMainWindowVisible() const = 0;
    virtual void BringMainWindowToFront() = 0;
    virtual void MakeMainWindowTopmost() = 0;
    // Ends a topmost state: the window goes back among the normal windows, on top of them; neither
    // moved nor resized.
    virtual void EndMainWindowTopmost() = 0;
    virtual void SetWaitCursor(bool on) = 0;
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    // Stores the layout of the main frame and really closes it.
    virtual void SaveLayoutAndExit() = 0;
};
