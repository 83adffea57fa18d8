#include "ui/frame/program_window_factory.h"

#include "core/crypt_request.h"
#include "core/main_view.h"
#include "platform/cp932.h"
#include "platform/prompt.h"
#include "ui/cipher/cipher_job_runner.h"
#include "ui/cipher/qt_cipher_windows.h"
#include "ui/message/dlg_msg_view.h"
#include "ui/peers/dlg_im.h"
#include "ui/peers/dlg_peer_list.h"
#include "ui/views/murex_view.h"

// Stand-in until the compose dialog is built: opening it says so; it never holds recipients, so
// nothing is ever sent from it.
struct ProgramWindowFactory::PendingCompose : ComposeDialog {
    explicit PendingCompose(const ProgramWindowFactory& owner) : owner_(owner) {}
    void ShowWindow() override { owner_.TellNotAvailable("ﾒｯｾｰｼﾞ作成"); }
    void FocusControl(int) override {}
    void MoveTo(const WindowRect&) override {}
    void SetLayout(int) override {}
    void LoadQuotedText(bool) override {}
    void UpdateControls() override {}
    const ProgramWindowFactory& owner_;
};

// The peer list before the main view's widget exists (and after it has gone): no window.
struct ProgramWindowFactory::PendingPeerList : PeerListDialog {
    bool HasWindow() const override { return false; }
    void Create() override {}
    void Destroy() override {}
    void Rebuild() override {}
};

ProgramWindowFactory::ProgramWindowFactory(murex::PromptService& prompt)
    : m_prompt(prompt), m_compose(std::make_unique<PendingCompose>(*this)),
      m_peers(std::make_unique<PendingPeerList>())
{
}

ProgramWindowFactory::~ProgramWindowFactory() = default;

void ProgramWindowFactory::TellNotAvailable(const char* window) const
{
    m_prompt.tell(murex::cp932(window) + murex::cp932("の画面は、このﾊﾞｰｼﾞｮﾝではまだ使えません。"),
                  murex::PromptIcon::Information);
}

void ProgramWindowFactory::AttachMainView(QWidget* view, CMurexDoc& doc)
{
    m_view = view;
    m_doc = &doc;
    PeerListServices services{
        .broadcastPresence =
            [this] {
                if (MainView* logic = Logic()) logic->BroadcastPresence();
            },
        .openChat =
            [this](const std::string& host, const std::string& user) {
                if (MainView* logic = Logic()) logic->OpenChatWindow(host, user);
            },
    };
    m_peerList = std::make_unique<PeerListHandle>(doc, std::move(services), view);
}

void ProgramWindowFactory::DetachMainView()
{
    m_peerList.reset();
    m_view = nullptr;
    m_doc = nullptr;
}

MainView* ProgramWindowFactory::Logic() const
{
    auto* view = qobject_cast<CMurexView*>(m_view.data());
    return view && view->HasLogic() ? &view->Logic() : nullptr;
}

// Arrival displays come with their own windows; until then a message arrives, is stored and shown
// in the boxes, but plays no display.
std::unique_ptr<ArrivalDisplay> ProgramWindowFactory::CreateArrival(const ArrivalRequest&)
{
    return nullptr;
}

std::unique_ptr<ChatWindow> ProgramWindowFactory::CreateChat(const CMsg& pair)
{
    if (!m_doc) return nullptr;
    ChatServices services{.close =
                              [this](const CMsg& p) {
                                  if (MainView* logic = Logic()) logic->CloseChatWindow(p);
                              },
                          .chooseSaveFile = m_chooseSave};
    auto* dialog = new CDlgIM(*m_doc, pair, std::move(services), m_view);
    dialog->show();
    return std::make_unique<ChatWindowHandle>(dialog);
}

std::unique_ptr<MessageWindow> ProgramWindowFactory::CreateMessageWindow()
{
    if (!m_doc) return nullptr;
    MsgViewServices services{.close =
                                 [this](const murex::OleDate& opened, int id) {
                                     if (MainView* logic = Logic()) logic->CloseMessageWindow(opened, id);
                                 },
                             .route = m_route,
                             .chooseSaveFile = m_chooseSave};
    auto* dialog = new CDlgMsgView(*m_doc, std::move(services), m_view);
    dialog->SetWindowId(m_registry.Add(dialog));
    dialog->show();
    return std::make_unique<MessageWindowHandle>(dialog);
}

ComposeDialog& ProgramWindowFactory::Compose()
{
    return *m_compose;
}

PeerListDialog& ProgramWindowFactory::PeerList()
{
    if (m_peerList) return *m_peerList;
    return *m_peers;
}

void ProgramWindowFactory::CreatePhraseBar() {}

// The start-up tips are offered on every first paint: until they exist, nothing is shown and
// nothing is written.
TipsOutcome ProgramWindowFactory::RunTips(bool)
{
    return {};
}

void ProgramWindowFactory::RunSystemSettings()
{
    TellNotAvailable("ｼｽﾃﾑ設定");
}

void ProgramWindowFactory::EditPhraseButtons()
{
    TellNotAvailable("定型ﾎﾞﾀﾝの変更");
}

std::unique_ptr<CipherProgressDialog> ProgramWindowFactory::CreateProgress(std::function<void()> cancel)
{
    return MakeCipherProgressDialog(std::move(cancel), m_parent);
}

bool ProgramWindowFactory::DeliverCipherResult(std::int32_t kind, WindowId target, std::int32_t result,
                                               const std::string& dest)
{
    return QtCipherWindows(m_registry, m_parent).DeliverCipherResult(kind, target, result, dest);
}
