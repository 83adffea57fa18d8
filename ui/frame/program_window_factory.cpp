#include "ui/frame/program_window_factory.h"

#include "core/crypt_request.h"
#include "core/main_view.h"
#include "core/murex_doc.h"
#include "platform/cp932.h"
#include "platform/prompt.h"
#include "ui/arrival/arrival_factory.h"
#include "ui/cipher/cipher_job_runner.h"
#include "ui/compose/dlg_compose.h"
#include "ui/compose/dlg_phrase_bar.h"
#include "ui/dialogs/dlg_tips.h"
#include "ui/message/dlg_msg_view.h"
#include "ui/peers/dlg_im.h"
#include "ui/peers/dlg_peer_list.h"
#include "ui/settings/sys_pro_sheet.h"
#include "ui/views/murex_view.h"

// Stand-in while no main view exists to own the compose dialog: opening it says so; it never holds
// recipients, so nothing is ever sent from it.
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

// m_registry is declared before m_cipherWindows and so exists when QtCipherWindows takes it. The
// progress dialogs have no parent until SetParentWindow is called.
ProgramWindowFactory::ProgramWindowFactory(murex::PromptService& prompt, SoundService* sound)
    : m_prompt(prompt), m_cipherWindows(std::make_unique<QtCipherWindows>(m_registry, nullptr)),
      m_compose(std::make_unique<PendingCompose>(*this)), m_peers(std::make_unique<PendingPeerList>()),
      m_arrivals(std::make_unique<ArrivalFactory>(ArrivalServices{.prompts = &prompt, .sound = sound}))
{
}

ProgramWindowFactory::~ProgramWindowFactory()
{
    // Done in the body, while the registry and the other members still exist for the windows being
    // deleted.
    DetachMainView();
}

void ProgramWindowFactory::SetFileChoosers(std::function<std::string()> open, TextSaveChooser save)
{
    m_chooseOpen = std::move(open);
    m_chooseSave = std::move(save);
}

void ProgramWindowFactory::AttachMainView(QWidget* view, CMurexDoc& doc)
{
    // Comes first because it also clears m_view and m_doc; run after the assignments it would undo
    // them. A second attach thus drops the former view's windows.
    DetachMainView();
    m_view = view;
    m_doc = &doc;
    // The callbacks ask Logic() each time instead of keeping a pointer, because the logic may be
    // made after this call and may go before the dialog does.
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

// May be called repeatedly: the QPointers are null once their windows are gone, and deleting null
// does nothing. It also drops a document given through SetDocument, so tips and settings do
// nothing until one is set again.
void ProgramWindowFactory::DetachMainView()
{
    delete m_composeDlg.data();  // stores its place while the document still exists
    delete m_phraseBar.data();
    m_peerList.reset();
    m_view = nullptr;
    m_doc = nullptr;
}

QWidget* ProgramWindowFactory::PhraseBar() const
{
    return m_phraseBar.data();
}

CDlgCompose* ProgramWindowFactory::ComposeWindow() const
{
    return m_composeDlg.data();
}

// Null in three cases: the widget is gone, it is not a CMurexView, or it has not made its logic
// yet. Callers must test the result.
MainView* ProgramWindowFactory::Logic() const
{
    auto* view = qobject_cast<CMurexView*>(m_view.data());
    return view && view->HasLogic() ? &view->Logic() : nullptr;
}

void ProgramWindowFactory::SetParentWindow(QWidget* parent)
{
    m_parent = parent;
    // Only the cipher windows object is replaced. The registry stays, so windows registered
    // earlier keep their ids and can still be found.
    m_cipherWindows = std::make_unique<QtCipherWindows>(m_registry, parent);
}

void ProgramWindowFactory::TellNotAvailable(const char* window) const
{
    m_prompt.tell(murex::cp932(window) + murex::cp932("の画面は、このﾊﾞｰｼﾞｮﾝではまだ使えません。"),
                  murex::PromptIcon::Information);
}

std::unique_ptr<ArrivalDisplay> ProgramWindowFactory::CreateArrival(const ArrivalRequest& request)
{
    return m_arrivals->Create(request);
}

void ProgramWindowFactory::SetMainView(MainView* view, QObject* widget)
{
    m_arrivals->SetMainView(view, widget);
}

std::unique_ptr<ChatWindow> ProgramWindowFactory::CreateChat(const CMsg& pair)
{
    // Without a document there is no window, so the caller must be ready for null.
    if (!m_doc) return nullptr;
    ChatServices services{.close =
                              [this](const CMsg& p) {
                                  // The chat window only asks to be closed; the main view's logic
                                  // is told which pair it was and decides.
                                  if (MainView* logic = Logic()) logic->CloseChatWindow(p);
                              },
                          .chooseSaveFile = m_chooseSave};
    auto* dialog = new CDlgIM(*m_doc, pair, std::move(services), m_view);
    dialog->show();
    return std::make_unique<ChatWindowHandle>(dialog);
}

// The id is the window's own entry in the registry: a cipher result finds it, or nobody.
std::unique_ptr<MessageWindow> ProgramWindowFactory::CreateMessageWindow()
{
    if (!m_doc) return nullptr;
    // The window gets the route and the save chooser as they are set at this moment, so
    // SetCommandRoute and SetFileChoosers belong before the first window is opened.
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

// One compose dialog for the main view, made on first use with the view as its parent.
ComposeDialog& ProgramWindowFactory::Compose()
{
    if (m_composeDlg) return *m_composeDlg;
    if (!m_view || !m_doc) return *m_compose;
    ComposeServices services{.doc = m_doc, .route = m_route, .chooseOpenFile = m_chooseOpen,
                             .chooseSaveFile = m_chooseSave};
    auto* dlg = new CDlgCompose(services, m_view);
    dlg->SetId(m_registry.Add(dlg));
    m_composeDlg = dlg;
    return *dlg;
}

PeerListDialog& ProgramWindowFactory::PeerList()
{
    if (m_peerList) return *m_peerList;
    return *m_peers;
}

void ProgramWindowFactory::CreatePhraseBar()
{
    // A second call while the bar exists changes nothing, so there is one bar at a time.
    if (m_phraseBar || !m_view || !m_doc) return;
    m_phraseBar = new CDlgPhraseBar(*m_doc, m_view);
    m_phraseBar->move(0, 0);
    m_phraseBar->show();
}

TipsOutcome ProgramWindowFactory::RunTips(bool dontShowAgain)
{
    if (!m_doc) return {};
    CDlgTips tips(m_doc->Profile(), dontShowAgain, m_parent);
    const bool accepted = tips.exec() == QDialog::Accepted;
    // DontShow() is reported even when the dialog was cancelled; the caller tells the two apart by
    // the first field.
    return {accepted, tips.DontShow()};
}

void ProgramWindowFactory::RunSystemSettings()
{
    if (m_doc) ::RunSystemSettings(*m_doc, m_shell, &Compose(), {.prompt = &m_prompt});
}

void ProgramWindowFactory::EditPhraseButtons()
{
    if (m_phraseBar)
        m_phraseBar->EditPhraseButtons();
    else
        TellNotAvailable("定型ﾎﾞﾀﾝの変更");
}

std::unique_ptr<CipherProgressDialog> ProgramWindowFactory::CreateProgress(std::function<void()> cancel)
{
    return m_cipherWindows->CreateProgress(std::move(cancel));
}

// The asking window, found by its id while it exists.
bool ProgramWindowFactory::DeliverCipherResult(std::int32_t kind, WindowId target, std::int32_t result,
                                               const std::string& dest)
{
    return m_cipherWindows->DeliverCipherResult(kind, target, result, dest);
}
