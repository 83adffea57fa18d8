// The two-person chat window "2人でﾁｬｯﾄ": one peer (a user on a computer), its log, the input
// line and the chat password pair. A line is enciphered with the password shown and sent to the
// peer as a chat record on the reply channel; arriving lines are deciphered with the password
// shown now. The main view makes and closes these windows; ChatWindowHandle is what it keeps.
#pragma once

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

#include "core/msg.h"
#include "core/window_factory.h"
#include "ui/cipher/dlg_password.h"
#include "ui/common/text_save_dialog.h"
#include "ui/views/text_view_logic.h"

class CMurexDoc;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

inline constexpr int kChatInputChars = 256;

struct ChatServices {
    // Asks the main view to close this window (by its pair); the window goes later, never inside
    // its own handler.
    std::function<void(const CMsg& pair)> close;
    TextSaveChooser chooseSaveFile;
};

class CDlgIM : public PassViewDialog {
    Q_OBJECT
public:
    // pair: m_strFrom the peer's user, m_strTo the own user, m_strFromHost the peer's computer,
    // m_strToHost the own computer.
    CDlgIM(CMurexDoc& doc, const CMsg& pair, ChatServices services, QWidget* parent = nullptr);
    ~CDlgIM() override;

    const CMsg& Pair() const { return m_msg; }
    // Deciphers a line with the password shown and appends "label : text" to the log.
    void AddLine(const std::string& label, const std::string& cipherText);
    void OnSend();
    void OnSaveLog();
    void OnClearLog();

    // The chat password in use (CP932); empty when it cannot be held in CP932.
    std::string Password() const;
    const std::string& Log() const { return m_log.Text(); }
    QLineEdit* InputLine() const { return m_editLine; }
    QPlainTextEdit* LogView() const { return m_editLog; }
    PasswordEditPair* PasswordPair() const { return m_pairs[0].get(); }
    QPushButton* SendButton() const { return m_send; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* ClearButton() const { return m_clear; }
    QPushButton* CloseButton() const { return m_closeButton; }

protected:
    void reject() override;
    void accept() override { OnSend(); }
    void closeEvent(QCloseEvent* event) override;

private:
    void AppendLog(const std::string& line);

    CMurexDoc& m_doc;
    ChatServices m_services;
    CMsg m_msg;
    TextBuffer m_log;
    QPlainTextEdit* m_editLog = nullptr;
    QLineEdit* m_editLine = nullptr;
    QLineEdit* m_editPeer = nullptr;
    QLineEdit* m_editPeerHost = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_closeButton = nullptr;
};

// What the main view keeps of a chat window: destroying it closes the window (later, so that a
// window's own button can ask for its closing).
class ChatWindowHandle : public ChatWindow {
public:
    explicit ChatWindowHandle(CDlgIM* dialog);
    ~ChatWindowHandle() override;
    const CMsg& Pair() const override { return m_pair; }
    void AddLine(const std::string& label, const std::string& text) override;
    void Focus() override;
    CDlgIM* Dialog() const { return m_dialog; }

private:
    CMsg m_pair;
    QPointer<CDlgIM> m_dialog;
};
