// The main view's widget and frame as tests see them: the tray, the menus and the wait cursor are
// recorded, the screen has a fixed size, and the exit runs onExit.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/main_view_shell.h"

namespace murex::test {

struct FakeShell : MainViewShell {
    void SetTrayIcon(int i, const std::string& t) override
    {
        icon = i;
        tip = t;
    }
    void RemoveTrayIcon() override { icon = 0; }
    void ShowTrayMenu(const TrayMenuState& state) override { menus.push_back(state); }
    bool IsMainWindowVisible() const override { return visibleFrom ? *visibleFrom : visible; }
    void BringMainWindowToFront() override {}
    void MakeMainWindowTopmost() override {}
    void EndMainWindowTopmost() override {}
    void SetWaitCursor(bool on) override { waitDepth += on ? 1 : -1; }
    int ScreenWidth() const override { return screenWidth; }
    int ScreenHeight() const override { return screenHeight; }
    void SaveLayoutAndExit() override
    {
        log.push_back("save layout and close");
        if (onExit) onExit();
    }

    int icon = 0;
    std::string tip;
    std::vector<TrayMenuState> menus;
    int waitDepth = 0;
    std::vector<std::string> log;
    bool visible = true;
    const bool* visibleFrom = nullptr;  // when set, the main window is visible while this is true
    int screenWidth = 1280, screenHeight = 1024;
    std::function<void()> onExit;
};

}  // namespace murex::test
