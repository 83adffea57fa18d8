// The application object: makes sure one instance runs, assembles the program's services once,
// builds the document (wizard or login), the main frame with its views and the listening channels,
// and takes them down again in order at exit.
#pragma once

#include <memory>

#include "core/murex_tool.h"
#include "platform/profile.h"
#include "platform/single_instance.h"
#include "ui/common/qt_prompt_service.h"
#include "ui/common/qt_sound_service.h"
#include "ui/common/qt_utility_gui.h"
#include "ui/frame/command_router.h"

class CMainFrame;
class CMurexDoc;
class ProgramCommandDialogs;
class ProgramWindowFactory;
class QtCipherJobRunner;
class QtCryptPrompts;
class QtStartupDialogs;

class CMurexApp : public CommandTarget {
public:
    // The profile path and the single-instance name are the program's own unless given (tests).
    explicit CMurexApp(std::string profilePath = murex::Profile::defaultPath(),
                       std::string instanceName = murex::programName());
    ~CMurexApp() override;

    // True when the program runs on; false when it must end (a second start, or a start-up that was
    // abandoned or failed, which has told the user why).
    bool InitInstance();
    // Takes the frame, the views, the cipher worker and the document down, in that order.
    void ExitInstance();

    CMainFrame* Frame() const { return m_frame.get(); }
    CMurexDoc* Document() const { return m_doc.get(); }

    // The application's commands: About, the document's save command (Ctrl+S) and the print set-up.
    bool OnCommand(int command) override;
    std::optional<CommandState> OnUpdateCommand(int command) const override;

private:
    bool TellFirstInstance();
    void SaveEmptyDocument();

    murex::Profile m_profile;
    QtPromptService m_prompt;
    QtSoundService m_sound;
    QtUtilityGui m_gui;
    murex::SingleInstance m_instance;
    CMurexTool m_tool;
    std::unique_ptr<QtStartupDialogs> m_startup;
    std::unique_ptr<ProgramWindowFactory> m_windows;
    std::unique_ptr<ProgramCommandDialogs> m_dialogs;
    std::shared_ptr<QtCryptPrompts> m_cryptPrompts;
    std::unique_ptr<QtCipherJobRunner> m_cipher;
    std::unique_ptr<CMurexDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
};
