// The compose dialog "ﾒｯｾｰｼﾞの作成": the recipients (every user under a node of the tree of peers
// heard by presence, or one fixed user and computer), the subject, the message kind and the body.
// It sends through the document and the main view, keeps drafts in the drafts box, and doubles as
// a small text editor with its own menu and toolbar (files, clipboard, quoting, the body's cipher).
// One window for the run: shown and hidden, never closed.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/window_factory.h"
#include "ui/cipher/qt_cipher_windows.h"

class CColorEdit;
class CMurexDoc;
class CTipToolBarCtrl;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The window's title while it holds no file.
inline constexpr char kComposeTitle[] = "ﾒｯｾｰｼﾞの作成";
inline constexpr char kEditorTitle[] = "Murex21 ﾒｯｾｰｼﾞｴﾃﾞｨﾀ";
// The largest text file the editor opens.
inline constexpr std::size_t kMaxOpenFileBytes = 4u << 20;

struct ComposeServices {
    CMurexDoc* doc = nullptr;
    // Commands the dialog does not carry out itself go the main window's way (null: nowhere).
    std::function<bool(int command)> route;
    // The file dialogs: a chosen path, or empty when cancelled (null: the platform's dialogs).
    std::function<std::string()> chooseOpenFile;
    std::function<std::string()> chooseSaveFile;
    // The id the dialog's cipher requests carry.
    WindowId id = 0;
};

class CDlgCompose : public QDialog, public ComposeDialog, public CipherResultReceiver {
    Q_OBJECT
public:
    CDlgCompose(const ComposeServices& services, QWidget* parent);
    ~CDlgCompose() override;

    // ComposeDialog.
    void ShowWindow() override;
    void FocusControl(int control) override;
    void MoveTo(const WindowRect& rect) override;
    void SetLayout(int layout) override;
    void LoadQuotedText(bool quote) override;
    void UpdateControls() override;

    // The dialog's own commands.
    void OnOK();
    void OnSaveDraft();
    void OnCancel();
    void OnRefresh();
    // A menu or toolbar command: the dialog's own, else the main window's route.
    bool OnCommand(int command);

    // Editor commands.
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnAbort();
    void OnQuoteReply();
    void OnEncrypt();
    void OnDecrypt();
    void OnEncryptDone();
    void OnDecryptDone();
    void OnCipherResult(std::int32_t result, const std::string& dest) override;

    // The body as CP932 (CR LF between lines) and its replacement.
    std::string BodyText() const;
    void SetBodyText(const std::string& text);
    // Whether a cipher job of the body is on its way (the body is read-only meanwhile).
    bool IsCipherPending() const { return m_bCryptPending; }
    // The text last loaded from the quote work file.
    const std::string& LoadedText() const { return m_rowDraft.m_strBody; }
    const std::string& FilePath() const { return m_strFilePath; }
    // Rebuilds the body's font and colours from the document's settings.
    void SetEditorFont();
    WindowId Id() const { return m_id; }
    void SetId(WindowId id) { m_id = id; }

    // The controls, for the window's tests.
    QTreeWidget* Tree() const { return m_tree; }
    QTreeWidget* RecipientList() const { return m_list; }
    QLineEdit* SubjectEdit() const { return m_subject; }
    QLineEdit* ToUserEdit() const { return m_toUser; }
    QLineEdit* ToHostEdit() const { return m_toHost; }
    QComboBox* KindBox() const { return m_kind; }
    CColorEdit* Body() const { return m_editBody; }
    CTipToolBarCtrl* ToolBar() const { return m_toolBar; }
    QMenuBar* MenuBar() const { return m_menuBar; }
    QPushButton* SendButton() const { return m_send; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void reject() override { OnCancel(); }
    void accept() override { OnOK(); }

private:
    void BuildControls();
    void BuildMenu();
    void FillUserTree();
    QTreeWidgetItem* InsertSorted(QTreeWidgetItem* parent, const QString& text, int data, bool user);
    void OnSelChangedTree();
    std::vector<std::string> CollectUsers(QTreeWidgetItem* node) const;
    void FillRecipientList(const std::vector<std::string>& labels);
    bool TakeControlValues();
    std::optional<std::string> ReadBody();
    void AfterDraftChange();
    void StoreClipRect();
    void Tell(const char* utf8, int icon = 0);
    bool ReadTextFile(const std::string& path, std::string& text);
    void WriteBodyTo(const std::string& path);
    void SetFileTitle();
    bool CipherBusy() const;
    void WatchJob();
    void EndJob();
    void LayoutBody();

    CMurexDoc& m_doc;
    ComposeServices m_services;
    WindowId m_id;
    std::string m_strFilePath;
    bool m_bCryptPending = false;

    QWidget* m_client = nullptr;
    QMenuBar* m_menuBar = nullptr;
    CTipToolBarCtrl* m_toolBar = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_draft = nullptr;
    QPushButton* m_abort = nullptr;
    QComboBox* m_kind = nullptr;
    QLabel* m_listLabel = nullptr;
    QLabel* m_userLabel = nullptr;
    QLabel* m_hostLabel = nullptr;
    QLineEdit* m_toUser = nullptr;
    QLineEdit* m_toHost = nullptr;
    QTreeWidget* m_tree = nullptr;
    QTreeWidget* m_list = nullptr;
    QLabel* m_subjectLabel = nullptr;
    QLineEdit* m_subject = nullptr;
    CColorEdit* m_editBody = nullptr;
    bool m_filling = false;
    QTimer* m_jobWatch = nullptr;
};
