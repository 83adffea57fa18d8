// The peer-list dialog "通信可能なMurex": the peers heard by presence as a tree (the root "全体",
// a node per group, a leaf "user - host" per peer with the picture of its state), and the buttons
// for a chat, a new message, busy mode, the refuse list and a refresh. The selected peer stays
// selected across the rebuilds every presence datagram causes, so a button always acts on the peer
// the user chose. PeerListHandle is the object the main view keeps for the run; the window exists
// only while the list is shown.
#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>
#include <string>

#include "core/window_factory.h"

class CMurexDoc;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Control ids of the buttons, as the commands of the dialog know them.
inline constexpr int IDC_PEER_REFRESH = 1077;
inline constexpr int IDC_PEER_CHAT = 1079;
inline constexpr int IDC_PEER_NEW_MESSAGE = 1090;
inline constexpr int IDC_PEER_BUSY = 1137;
inline constexpr int IDC_PEER_REFUSE = 1138;
inline constexpr int ID_PEER_MENU_NEW_MESSAGE = 32862;
inline constexpr int ID_PEER_MENU_CHAT = 32863;

// The picture pairs (image, selected image) of the tree's items, and the pictures' resource ids.
enum PeerImage : int { IMG_GROUP = 0, IMG_ACCEPTING = 2, IMG_REFUSED = 4, IMG_BUSY = 6 };
inline constexpr int kPeerImageIds[8] = {136, 138, 144, 211, 212, 142, 215, 213};

struct PeerListServices {
    std::function<void()> broadcastPresence;
    std::function<void(const std::string& host, const std::string& user)> openChat;
    std::function<void(int ms)> pause;  // null: a blocking sleep
};

class CDlgPeerList : public QDialog {
    Q_OBJECT
public:
    // Reads the refuse-list file into the document's refuse list (a missing file is made empty).
    CDlgPeerList(CMurexDoc& doc, PeerListServices services, QWidget* parent = nullptr);

    void RebuildTree();
    void OnButtonRefresh();
    void OnChat();
    void OnNewMessage();
    void OnBusy();
    void OnRefuse();

    QTreeWidget* Tree() const { return m_tree; }
    QPushButton* Button(int id) const;
    // The CP932 label of an item (the root "全体", a group, or "user - host"); whether it is a peer.
    static std::string LabelOf(const QTreeWidgetItem* item);
    static bool IsPeerItem(const QTreeWidgetItem* item);
    // The item of a label, or null.
    QTreeWidgetItem* FindItem(const std::string& label, bool peer) const;
    // The image of an item's pair that is not the selected one.
    static int ImageOf(const QTreeWidgetItem* item);

signals:
    // Enter or "閉じる": the owner takes the window away.
    void closeRequested();

protected:
    void accept() override { emit closeRequested(); }
    void reject() override {}  // Esc does nothing
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QTreeWidgetItem* InsertTreeItem(QTreeWidgetItem* parent, const std::string& text, int image, bool peer);
    void OnSelChanged();
    void SetBusyText();
    // The peer of the selected item: false when it is not a listed peer.
    bool SelectedPeer(std::string& group, std::string& host, std::string& user) const;
    void Pause(int ms) const;

    CMurexDoc& m_doc;
    PeerListServices m_services;
    QTreeWidget* m_tree = nullptr;
    QTreeWidgetItem* m_root = nullptr;
    // The item the user chose (its label, whether a peer): a rebuild selects it again when it is
    // back, also after rebuilds in which it was missing (a refresh empties the list until the
    // answers come in).
    std::string m_chosen;
    bool m_chosenPeer = false;
    QPushButton* m_buttons[6] = {};
};

class PeerListHandle : public PeerListDialog {
public:
    PeerListHandle(CMurexDoc& doc, PeerListServices services, QWidget* parent);
    ~PeerListHandle() override;
    bool HasWindow() const override { return m_window != nullptr; }
    void Create() override;
    void Destroy() override;
    void Rebuild() override;
    CDlgPeerList* Window() const { return m_window; }

private:
    CMurexDoc& m_doc;
    PeerListServices m_services;
    QPointer<QWidget> m_parent;
    QPointer<CDlgPeerList> m_window;
};
