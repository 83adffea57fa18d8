#include "app/murex_app.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include <cstdio>

#include "app/library_messages.h"
#include "core/murex_doc.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "ui/cipher/cipher_job_runner.h"
#include "ui/cipher/qt_crypt_prompts.h"
#include "ui/dialogs/about_dlg.h"
#include "ui/frame/frame_commands.h"
#include "ui/frame/main_frame.h"
#include "ui/frame/program_command_dialogs.h"
#include "ui/frame/program_window_factory.h"
#include "ui/startup/qt_startup_dialogs.h"
#include "ui/views/view_printer.h"
#include "ui/views/murex_view.h"

CMurexApp::CMurexApp(std::string profilePath, std::string instanceName)
    : m_profile(std::move(profilePath)), m_instance(instanceName), m_tool(&m_prompt)
{
}

CMurexApp::~CMurexApp()
{
    ExitInstance();
}

bool CMurexApp::TellFirstInstance()
{
    m_instance.askRaise();
    // Above the window just raised, so that the word is seen.
    std::unique_ptr<QMessageBox> box(
        QtPromptService::MakeBox({murex::cp932("Murexは起動しているよっ")}, nullptr));
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->exec();
    m_instance.askShowIfHidden();
    return false;
}

bool CMurexApp::InitInstance()
{
    switch (m_instance.start()) {
    case murex::SingleInstance::Start::Running:
        return TellFirstInstance();
    case murex::SingleInstance::Start::Starting:
        return false;  // the first is still in its wizard or login
    case murex::SingleInstance::Start::Unguarded:
        // Better a program that runs than none; a second copy could then start too.
        std::fprintf(stderr, "murex21: no single-instance guard: %s\n", m_instance.error().c_str());
        break;
    case murex::SingleInstance::Start::First:
        break;
    }

    RouteLibraryMessages(m_prompt);
    m_startup = std::make_unique<QtStartupDialogs>(m_prompt);
    m_windows = std::make_unique<ProgramWindowFactory>(m_prompt, &m_sound);
    m_dialogs = std::make_unique<ProgramCommandDialogs>(
        [this](CMurexDoc& doc) { return m_startup->RunAddUserWizard(doc); }, *m_windows);
    m_cryptPrompts = std::make_shared<QtCryptPrompts>(m_profile, m_prompt, &m_sound);
    m_cipher = std::make_unique<QtCipherJobRunner>(m_cryptPrompts,
                                                   [prompts = m_cryptPrompts] { prompts->Shutdown(); });

    // The document runs the wizard or the login before any window exists.
    m_doc = std::make_unique<CMurexDoc>(DocServices{
        .profile = &m_profile,
        .prompt = &m_prompt,
        .startup = m_startup.get(),
        .dialogs = m_dialogs.get(),
        .sound = &m_sound,
        .gui = &m_gui,
    });
    if (m_doc->m_bStartFailed) return false;

    FrameServices frame{.profile = &m_profile, .doc = m_doc.get(), .application = this};
    frame.mainView.windows = m_windows.get();
    frame.mainView.cipher = m_cipher.get();
    frame.mainView.cipherWindows = m_windows.get();
    m_frame = std::make_unique<CMainFrame>(frame);
    m_windows->SetParentWindow(m_frame.get());
    m_windows->SetMainView(&m_frame->MainView().Logic(), &m_frame->MainView());
    m_windows->SetDocument(m_doc.get(), &m_frame->MainView());
    m_tool.SetWindowDirectory(m_frame.get());
    QObject::connect(m_frame.get(), &CMainFrame::exited, qApp, &QCoreApplication::quit);

    // A second start finds this instance once its main window exists.
    m_instance.listen();
    QObject::connect(&m_instance, &murex::SingleInstance::raiseRequested, m_frame.get(),
                     &CMainFrame::RaiseForSecondStart);
    QObject::connect(&m_instance, &murex::SingleInstance::showIfHiddenRequested, m_frame.get(), [this] {
        // The second start shows the main window through the tool, as the tray does.
        if (!m_frame->isVisible()) m_tool.ToggleWindowByTitle(murex::kAppCaption);
    });

    if (!m_doc->OnNewDocument()) return false;  // the listening channels could not be opened
    m_frame->ActivateFrame();
    return true;
}

void CMurexApp::ExitInstance()
{
    m_instance.stopListening();
    m_tool.SetWindowDirectory(nullptr);
    if (m_windows) {
        m_windows->SetParentWindow(nullptr);
        m_windows->SetDocument(nullptr, nullptr);
    }
    m_frame.reset();  // the views go with it; the main view stops its cipher job
    if (m_cipher) m_cipher->Shutdown();
    if (m_cryptPrompts) m_cryptPrompts->Shutdown();
    m_cipher.reset();
    m_doc.reset();
    m_cryptPrompts.reset();
    m_dialogs.reset();
    m_windows.reset();
    m_startup.reset();
    UnrouteLibraryMessages();
}

std::optional<CommandState> CMurexApp::OnUpdateCommand(int command) const
{
    if (command == ID_APP_ABOUT || command == ID_FILE_SAVE || command == ID_FILE_PRINT_SETUP) return CommandState{};
    return std::nullopt;
}

bool CMurexApp::OnCommand(int command)
{
    switch (command) {
    case ID_APP_ABOUT:
    {
        CAboutDlg about(m_frame.get());
        about.exec();
        return true;
    }
    case ID_FILE_SAVE:
        SaveEmptyDocument();
        return true;
    case ID_FILE_PRINT_SETUP:
        RunPageSetup(m_frame.get());
        return true;
    default:
        return false;
    }
}

// The document keeps nothing of its own in a file: saving it writes an empty file where asked.
void CMurexApp::SaveEmptyDocument()
{
    const QString path = QFileDialog::getSaveFileName(m_frame.get(), QString::fromUtf8("名前を付けて保存"),
                                                      QString::fromUtf8("Murex"));
    if (path.isEmpty()) return;
    std::string error;
    if (!murex::replaceFileAtomically(QFile::encodeName(path).toStdString(), {}, &error))
        m_prompt.tell(murex::cp932("ﾌｧｲﾙを保存できませんでした。"), murex::PromptIcon::Warning);
}
