// The message display window "ﾒｯｾｰｼﾞの表示": one message on its own with its sender, recipient,
// both computers, subject and text, a menu and a toolbar. From it the user replies, starts a new
// message, enciphers or deciphers the text (saved back into the message's box), copies and saves
// the text. The main view keeps MessageWindowHandle; destroying it closes the window.
#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>
#include <map>
#include <string>

#include "core/window_factory.h"
#include "ui/cipher/qt_cipher_windows.h"
#include "ui/common/text_save_dialog.h"
#include "ui/message/msg_view_logic.h"
#include "ui/views/text_view_logic.h"

class CMurexDoc;
class CTipToolBarCtrl;
class QAction;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;

// Commands of the window's menu and toolbar.
enum MsgViewCommand : int {
    ID_MSG_REPLY = 32804,
    ID_MSG_ENCRYPT = 32829,
    ID_MSG_DECRYPT = 32835,
    ID_MSG_NEW = 32839,
    ID_MSG_CLOSE = 32850,
    ID_MSG_SAVE_TEXT = 32851,
    ID_MSG_COPY = 32854,
    ID_MSG_SELECT_COPY = 32855,
    ID_MSG_UNDO = 32857,
    ID_MSG_CUT = 32858,
    ID_MSG_PASTE = 32859,
    ID_MSG_DELETE = 32860,
    ID_MSG_SELECT_ALL = 32861,
    ID_MSG_SETTINGS = 32773,
    ID_MSG_HELP_SEARCH = 32788,
    ID_MSG_ABOUT = 57664,
    ID_MSG_HELP = 57670,
};
inline constexpr int kMsgViewToolBarId = 168;

struct MsgViewServices {
    // Asks the main view to close the window named by its opening time and number.
    std::function<void(const murex::OleDate& opened, int id)> close;
    // Commands the window does not carry out itself (help, About, settings); false: not handled.
    std::function<bool(int command)> route;
    TextSaveChooser chooseSaveFile;
};

class CDlgMsgView : public QDialog, public TextViewWindow, public CipherResultReceiver {
    Q_OBJECT
public:
    CDlgMsgView(CMurexDoc& doc, MsgViewServices services, QWidget* parent = nullptr);

    void SetWindowId(WindowId id) { m_logic.SetWindowId(id); }
    // The message, the box it is filed in, and what names the window for closing.
    void ShowMessage(const CMsg& msg, int box, const murex::OleDate& opened, int id);
    MsgViewLogic& Logic() { return m_logic; }

    // Carries out a command of the menu or toolbar; false when nobody takes it (grayed).
    bool OnCommand(int command);
    bool IsCommandEnabled(int command) const;

    // The header field of a control id (1138, 1141, 1139, 1101, 1087) and the text control.
    QLineEdit* Field(int id) const;
    QPlainTextEdit* TextControl() const { return m_editBody; }
    CTipToolBarCtrl* ToolBar() const { return m_toolBar; }
    QMenuBar* MenuBar() const { return m_menuBar; }
    QAction* MenuAction(int command) const;

    // MarkedTextWindow: the shown text as CP932 lines.
    int LineCount() const override { return m_text.LineCount(); }
    std::string Line(int index) const override { return m_text.Line(index); }
    void SetWindowText(const std::string& text) override;

    // CipherResultReceiver.
    void OnCipherResult(std::int32_t result, const std::string& dest) override;

protected:
    void accept() override {}  // Enter does nothing
    void reject() override;    // Esc and the close box
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenu();
    void BuildToolBar();
    void OnSaveAsText();

    CMurexDoc& m_doc;
    MsgViewServices m_services;
    TextBuffer m_text;
    MsgViewLogic m_logic;
    murex::OleDate m_opened;
    int m_nId = 0;
    QMenuBar* m_menuBar = nullptr;
    CTipToolBarCtrl* m_toolBar = nullptr;
    std::map<int, QLineEdit*> m_fields;
    QPlainTextEdit* m_editBody = nullptr;
    std::map<int, QAction*> m_actions;
};

// What the main view keeps of a message window.
class MessageWindowHandle : public MessageWindow {
public:
    explicit MessageWindowHandle(CDlgMsgView* dialog) : m_dialog(dialog) {}
    ~MessageWindowHandle() override;
    void ShowMessage() override;
    CDlgMsgView* Dialog() const { return m_dialog; }

private:
    QPointer<CDlgMsgView> m_dialog;
};
