// Windows without a screen, for running the main view in tests and test instances: the dialogs do
// nothing (the peer list only remembers whether it is open) and no window is made; the shell has no
// tray and counts the wait cursor. Override what a test needs to see.
#pragma once

#include <memory>

#include "core/main_view_shell.h"
#include "core/window_factory.h"

namespace murex::test {

struct NoWindows : WindowFactory {
    struct Peers : PeerListDialog {
        bool HasWindow() const override { return open; }
        void Create() override { open = true; }
        void Destroy() override { open = false; }
        void Rebuild() override {}
        bool open = false;
    };
    struct NoCompose : ComposeDialog {
        void ShowWindow() override {}
        void FocusControl(int) override {}
        void MoveTo(const WindowRect&) override {}
        void SetLayout(int) override {}
        void LoadQuotedText(bool) override {}
        void UpdateControls() override {}
    };

    std::unique_ptr<ArrivalDisplay> CreateArrival(const ArrivalRequest&) override { return nullptr; }
    std::unique_ptr<ChatWindow> CreateChat(const CMsg&) override { return nullptr; }
    std::unique_ptr<MessageWindow> CreateMessageWindow() override { return nullptr; }
    ComposeDialog& Compose() override { return compose; }
    PeerListDialog& PeerList() override { return peers; }
    void CreatePhraseBar() override {}
    TipsOutcome RunTips(bool) override { return {}; }
    void RunSystemSettings() override {}
    void EditPhraseButtons() override {}

    Peers peers;
    NoCompose compose;
};

struct NoShell : MainViewShell {
    void SetTrayIcon(int, const std::string&) override {}
    void RemoveTrayIcon() override {}
    void ShowTrayMenu(const TrayMenuState&) override {}
    bool IsMainWindowVisible() const override { return true; }
    void BringMainWindowToFront() override {}
    void MakeMainWindowTopmost() override {}
    void EndMainWindowTopmost() override {}
    void SetWaitCursor(bool on) override { waitDepth += on ? 1 : -1; }
    int ScreenWidth() const override { return 1280; }
    int ScreenHeight() const override { return 1024; }
    void SaveLayoutAndExit() override {}
    int waitDepth = 0;
};

}  // namespace murex::test
