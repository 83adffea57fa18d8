// The windows the main view opens, as the program makes them, and the windows its cipher queue
// reaches. The peer-list dialog, the chat windows and the message windows are made for the main
// view's widget once it exists (its children: they go with it). Families whose windows are not built
// yet (compose, phrase bar, tips, settings, arrival displays) are inert stand-ins: they make no
// window, and a command that would open one tells the user plainly that it is not available yet.
#pragma once

#include <QPointer>

#include <functional>
#include <memory>

#include "core/cipher_file_item.h"
#include "core/window_factory.h"
#include "ui/common/text_save_dialog.h"
#include "ui/common/window_registry.h"
#include "ui/views/main_view_windows.h"

class MainView;
class PeerListHandle;
class QWidget;
namespace murex {
class PromptService;
}

class ProgramWindowFactory : public WindowFactory, public CipherWindows, public MainViewWindows {
public:
    // parent: the window the progress dialog belongs to (may be set later).
    explicit ProgramWindowFactory(murex::PromptService& prompt);
    ~ProgramWindowFactory() override;

    void SetParentWindow(QWidget* parent) { m_parent = parent; }
    // Where the commands go that a window does not carry out itself (the main window's route).
    void SetCommandRoute(std::function<bool(int command)> route) { m_route = std::move(route); }
    // The save dialogs of the chat and message windows (tests choose the files; null: the platform's).
    void SetTextSaveChooser(TextSaveChooser chooser) { m_chooseSave = std::move(chooser); }

    // MainViewWindows.
    void AttachMainView(QWidget* view, CMurexDoc& doc) override;
    void DetachMainView() override;
    QWidget* PhraseBar() const override { return nullptr; }
    // The main view's logic, once the attached widget has made it (null before and after).
    MainView* Logic() const;
    WindowRegistry& Registry() { return m_registry; }

    // WindowFactory.
    std::unique_ptr<ArrivalDisplay> CreateArrival(const ArrivalRequest& request) override;
    std::unique_ptr<ChatWindow> CreateChat(const CMsg& pair) override;
    std::unique_ptr<MessageWindow> CreateMessageWindow() override;
    ComposeDialog& Compose() override;
    PeerListDialog& PeerList() override;
    void CreatePhraseBar() override;
    TipsOutcome RunTips(bool dontShowAgain) override;
    void RunSystemSettings() override;
    void EditPhraseButtons() override;

    // CipherWindows.
    std::unique_ptr<CipherProgressDialog> CreateProgress(std::function<void()> cancel) override;
    bool DeliverCipherResult(std::int32_t kind, WindowId target, std::int32_t result,
                             const std::string& dest) override;

    // The message shown for a window that is not built yet (UTF-8 name of the window).
    void TellNotAvailable(const char* window) const;

private:
    struct PendingCompose;
    struct PendingPeerList;

    murex::PromptService& m_prompt;
    QWidget* m_parent = nullptr;
    std::unique_ptr<PendingCompose> m_compose;
    std::unique_ptr<PendingPeerList> m_peers;
    std::function<bool(int)> m_route;
    TextSaveChooser m_chooseSave;
    WindowRegistry m_registry;
    // Made for the main view's widget: children of it, gone with it.
    QPointer<QWidget> m_view;
    CMurexDoc* m_doc = nullptr;
    std::unique_ptr<PeerListHandle> m_peerList;
};
