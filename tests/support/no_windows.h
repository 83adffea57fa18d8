// Windows without a screen, for running the main view in tests and test instances: the dialogs do
// nothing (the peer list only remembers whether it is open) and no window is made. Override what a
// test needs to see.
#pragma once

#include <memory>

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

}  // namespace murex::test
