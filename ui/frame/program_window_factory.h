// The windows the main view opens, as the program makes them, and the windows its cipher queue
// reaches. The compose dialog and the phrase bar, the peer-list dialog, the chat windows and the
// message windows are made for the main view's widget once it exists (its children: they go with it).
#pragma once

#include <QPointer>

#include <functional>
#include <memory>

#include "core/cipher_job_queue.h"
#include "core/window_factory.h"
#include "ui/cipher/qt_cipher_windows.h"
#include "ui/common/text_save_dialog.h"
#include "ui/common/window_registry.h"
#include "ui/views/main_view_windows.h"

class CDlgCompose;
class CDlgPhraseBar;
class ArrivalFactory;
class CMurexDoc;
class MainView;
class MainViewShell;
class PeerListHandle;
class QObject;
class QWidget;
class SoundService;
namespace murex {
class PromptService;
}

class ProgramWindowFactory : public WindowFactory, public CipherWindows, public MainViewWindows {
public:
    // parent: the window the progress dialog belongs to (may be set later).
    // sound plays the arrival displays' wave files (null: silent).
    explicit ProgramWindowFactory(murex::PromptService& prompt, SoundService* sound = nullptr);
    ~ProgramWindowFactory() override;

    void SetParentWindow(QWidget* parent);
    // Where the windows that take cipher results (compose, message windows) register themselves.
    WindowRegistry& Registry() { return m_registry; }
    // The document and the main window's shell the tips and the settings sheet work on (null: those
    // commands do nothing).
    void SetDocument(CMurexDoc* doc, MainViewShell* shell)
    {
        m_doc = doc;
        m_shell = shell;
    }
    murex::PromptService& Prompt() const { return m_prompt; }
    // Where the commands go that a window does not carry out itself (the main window's route).
    void SetCommandRoute(std::function<bool(int command)> route) { m_route = std::move(route); }
    // The file dialogs of the compose dialog, and the save dialog of the chat and message windows
    // (tests choose the files; null: the platform's dialogs).
    void SetFileChoosers(std::function<std::string()> open, TextSaveChooser save);

    // MainViewWindows.
    void AttachMainView(QWidget* view, CMurexDoc& doc) override;
    void DetachMainView() override;
    QWidget* PhraseBar() const override;
    // The compose dialog's window once it has been made (null before the first opening).
    CDlgCompose* ComposeWindow() const;
    // The main view's logic, once the attached widget has made it (null before and after).
    MainView* Logic() const;
    // The main view that the arrival displays' close requests go to, once it exists; widget is
    // its widget, after which the requests are dropped.
    void SetMainView(MainView* view, QObject* widget);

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
    CMurexDoc* m_doc = nullptr;
    MainViewShell* m_shell = nullptr;
    WindowRegistry m_registry;
    std::unique_ptr<QtCipherWindows> m_cipherWindows;
    std::unique_ptr<PendingCompose> m_compose;
    std::unique_ptr<PendingPeerList> m_peers;
    std::function<bool(int)> m_route;
    std::function<std::string()> m_chooseOpen;
    TextSaveChooser m_chooseSave;
    // Made for the main view's widget: children of it, gone with it.
    QPointer<QWidget> m_view;
    QPointer<CDlgPhraseBar> m_phraseBar;
    QPointer<CDlgCompose> m_composeDlg;
    std::unique_ptr<PeerListHandle> m_peerList;
    std::unique_ptr<ArrivalFactory> m_arrivals;
};
