// The windows the main view opens: arrival displays, chat and message windows, the compose and
// peer-list dialogs, the phrase bar, the tips and the settings. The window layer implements them;
// tests record what was asked. Texts are CP932 bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/command_dialogs.h"
#include "core/msg.h"
#include "core/msg_row.h"
#include "core/recipient.h"
#include "core/utility.h"
#include "platform/ole_date.h"

// Focus targets of the compose dialog.
inline constexpr int IDC_COMPOSE_BODY = 1064;
inline constexpr int IDC_COMPOSE_SUBJECT = 1087;

// What an arrival display is made from. kind is the message kind (1-6); index counts the memo or
// building windows already open; random1 and random2 (1-99) place a snowflake or a crystal.
struct ArrivalRequest {
    std::int32_t kind = 0;
    CMsg msg;
    int index = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    int random1 = 0;
    int random2 = 0;
};

// One arrival display (notice, memo, UFO, building, snowflake, crystal), created shown and topmost;
// destroying the object closes its window.
class ArrivalDisplay {
public:
    virtual ~ArrivalDisplay() = default;
    virtual const CMsg& Msg() const = 0;
};

// One chat window. Its pair: m_strFrom the peer's user, m_strTo the own user, m_strFromHost the
// peer's computer, m_strToHost the own computer.
class ChatWindow {
public:
    virtual ~ChatWindow() = default;
    virtual const CMsg& Pair() const = 0;
    virtual void AddLine(const std::string& label, const std::string& text) = 0;
    virtual void Focus() = 0;
};

// One message display window. The main view fills the fields, then asks it to show the message.
class MessageWindow {
public:
    virtual ~MessageWindow() = default;
    virtual void ShowMessage() = 0;

    CMsg m_msg;
    murex::OleDate m_opened;
    int m_nId = 0;
    int m_nBox = 0;
};

// The compose dialog: one object for the run; its window is made on first use.
class ComposeDialog {
public:
    virtual ~ComposeDialog() = default;
    // Creates the window, shown, when there is none; else shows it.
    virtual void ShowWindow() = 0;
    virtual void FocusControl(int control) = 0;
    virtual void MoveTo(const WindowRect& rect) = 0;
    // Mode 0: recipient tree and list; 1-3: user and computer fields.
    virtual void SetLayout(int mode) = 0;
    // Loads the quote work file into the body, with "> " before each line when quote is set.
    virtual void LoadQuotedText(bool quote) = 0;
    // Fills the controls from the fields below.
    virtual void UpdateControls() = 0;
    // Takes the document's message font and colours anew, when the window exists.
    virtual void SetEditorFont() {}

    std::int32_t m_nMode = 0;
    std::int32_t m_nKind = 0;
    std::string m_strSubject;
    std::string m_strToUser;
    std::string m_strToHost;
    CMsgRow m_rowDraft;
    std::vector<CRecipient> m_listSend;  // the recipients of the pending send
    // Filled by the main view's send: the recipients whose computer took the message.
    std::vector<CRecipient> m_listReceived;
};

// The peer-list dialog: one object for the run; its window exists only while it is shown.
class PeerListDialog {
public:
    virtual ~PeerListDialog() = default;
    virtual bool HasWindow() const = 0;
    virtual void Create() = 0;
    virtual void Destroy() = 0;
    // Rebuilds the tree from the document's peer list.
    virtual void Rebuild() = 0;
};

class WindowFactory {
public:
    virtual ~WindowFactory() = default;
    virtual std::unique_ptr<ArrivalDisplay> CreateArrival(const ArrivalRequest& request) = 0;
    // A chat window with the given pair, created shown.
    virtual std::unique_ptr<ChatWindow> CreateChat(const CMsg& pair) = 0;
    // A message display window, created shown.
    virtual std::unique_ptr<MessageWindow> CreateMessageWindow() = 0;
    virtual ComposeDialog& Compose() = 0;
    virtual PeerListDialog& PeerList() = 0;
    virtual void CreatePhraseBar() = 0;
    // The usage tips, modal, with "次回からこのﾒｯｾｰｼﾞを表示しない" preset as given.
    virtual TipsOutcome RunTips(bool dontShowAgain) = 0;
    virtual void RunSystemSettings() = 0;
    virtual void EditPhraseButtons() = 0;
};
