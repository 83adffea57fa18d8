/*
 * Shows the peers of the document's list as a tree of root, groups and peers, and starts chats,
 * messages, busy mode and refusals from it. The tree holds no data of its own: RebuildTree makes
 * it from m_listPeers, and the commands go back from the current item's label to the list through
 * SelectedPeer. A refresh empties the list, announces presence, waits and then rebuilds, so item
 * pointers do not survive it; the choice is remembered by label in m_chosen and m_chosenPeer.
 * PeerListHandle owns the window, creates it on demand and drops it when the window asks to be
 * closed.
 */
#include "ui/peers/dlg_peer_list.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "core/murex_doc.h"
#include "platform/cp932.h"
#include "platform/ole_date.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "ui/common/resource_icon.h"

namespace {

// Used twice in a refresh, so one refresh waits about 40 ms in all.
constexpr int kRefreshPauseMs = 20;
constexpr int kLabelRole = Qt::UserRole;      // the item's CP932 text
constexpr int kPeerRole = Qt::UserRole + 1;   // true on a peer leaf
constexpr int kImageRole = Qt::UserRole + 2;  // the first image of the item's pair
constexpr int kIdOk = 1;  // "閉じる", Enter
// The position here is also the position in m_buttons; Button() relies on both having the same
// order.
constexpr int kButtonIds[6] = {kIdOk, IDC_PEER_REFRESH, IDC_PEER_CHAT, IDC_PEER_NEW_MESSAGE, IDC_PEER_BUSY,
                               IDC_PEER_REFUSE};

// The picture pair of an image index; the pair's second picture shows while the item is selected.
QIcon StateIcon(int image)
{
    // Each icon is built at its first use and kept for all later rebuilds. The index must be 0 to
    // 7, and the entry after it in kPeerImageIds must exist too, so the -1 of ImageOfState must
    // never get here.
    static QIcon icons[8];
    QIcon& icon = icons[image];
    if (icon.isNull())
        icon = ResourceIcon("bitmap" + std::to_string(kPeerImageIds[image]) + ".png", QStyle::SP_FileIcon,
                            "bitmap" + std::to_string(kPeerImageIds[image + 1]) + ".png");
    return icon;
}

// A state outside the three known ones gives -1, and RebuildTree then makes no leaf for that peer.
int ImageOfState(std::int32_t state)
{
    switch (state) {
    case PEER_ACCEPTING:
        return IMG_ACCEPTING;
    case PEER_REFUSED:
        return IMG_REFUSED;
    case PEER_BUSY:
        return IMG_BUSY;
    default:
        return -1;
    }
}

// The busy and refuse texts are only starting values; SetBusyText and OnSelChanged replace them to
// fit the current state.
QString ButtonText(int id)
{
    switch (id) {
    case kIdOk:
        return QString::fromUtf8("閉じる");
    case IDC_PEER_REFRESH:
        return QString::fromUtf8("最新の情報に更新");
    case IDC_PEER_CHAT:
        return QString::fromUtf8("2人でﾁｬｯﾄ");
    case IDC_PEER_NEW_MESSAGE:
        return QString::fromUtf8("ﾒｯｾｰｼﾞの新規作成");
    case IDC_PEER_BUSY:
        return QString::fromUtf8("忙しいﾓｰﾄﾞに変更");
    default:
        return QString::fromUtf8("お断りする");
    }
}

}  // namespace

CDlgPeerList::CDlgPeerList(CMurexDoc& doc, PeerListServices services, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_services(std::move(services))
{
    setWindowFlag(Qt::Window);
    setWindowTitle(QString::fromUtf8("通信可能なMurex"));
    setModal(false);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setIconSize(QSize(16, 16));
    // Items stand in the order of their text, not of insertion, so a position says nothing about a
    // peer and items are found again by label.
    m_tree->setSortingEnabled(true);
    m_tree->sortByColumn(0, Qt::AscendingOrder);
    // With this policy the tree passes the event on to its parent, where contextMenuEvent of the
    // dialog answers it.
    m_tree->setContextMenuPolicy(Qt::DefaultContextMenu);
    for (int i = 0; i < 6; ++i) {
        m_buttons[i] = new QPushButton(ButtonText(kButtonIds[i]), this);
        // Keeps Enter on the close button even while another button has the focus.
        m_buttons[i]->setAutoDefault(false);
    }
    Button(kIdOk)->setDefault(true);

    auto* side = new QVBoxLayout;
    for (const int id : {IDC_PEER_REFRESH, IDC_PEER_CHAT, IDC_PEER_NEW_MESSAGE, IDC_PEER_BUSY, IDC_PEER_REFUSE})
        side->addWidget(Button(id));
    side->addStretch(1);
    side->addWidget(Button(kIdOk));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(side);
    resize(420, 320);

    connect(Button(kIdOk), &QPushButton::clicked, this, &CDlgPeerList::accept);
    connect(Button(IDC_PEER_REFRESH), &QPushButton::clicked, this, &CDlgPeerList::OnButtonRefresh);
    connect(Button(IDC_PEER_CHAT), &QPushButton::clicked, this, &CDlgPeerList::OnChat);
    connect(Button(IDC_PEER_NEW_MESSAGE), &QPushButton::clicked, this, &CDlgPeerList::OnNewMessage);
    connect(Button(IDC_PEER_BUSY), &QPushButton::clicked, this, &CDlgPeerList::OnBusy);
    connect(Button(IDC_PEER_REFUSE), &QPushButton::clicked, this, &CDlgPeerList::OnRefuse);
    // The only place where the choice is recorded. RebuildTree blocks this signal, so falling back
    // to the root does not overwrite m_chosen, and a peer missing from one rebuild is selected
    // again when a later one finds it.
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] {
        m_chosen = LabelOf(m_tree->currentItem());
        m_chosenPeer = IsPeerItem(m_tree->currentItem());
        OnSelChanged();
    });
    // A double click on the root or a group has no effect, because OnNewMessage stops when no peer
    // is selected.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { OnNewMessage(); });

    m_root = InsertTreeItem(nullptr, murex::cp932("全体"), IMG_GROUP, false);
    // Needs the buttons, so it comes after they are made.
    SetBusyText();
    if (!m_doc.m_listPeers.LoadRefused(m_doc.m_strRefuseFile))
        m_doc.Prompt().tell(murex::cp932("お断りﾘｽﾄのﾌｧｲﾙを読めませんでした。"), murex::PromptIcon::Warning);
}

// Callers use the result without a check, so they may pass only ids listed in kButtonIds.
QPushButton* CDlgPeerList::Button(int id) const
{
    for (int i = 0; i < 6; ++i)
        if (kButtonIds[i] == id) return m_buttons[i];
    return nullptr;
}

// Reads the stored CP932 bytes and not the displayed text, because the peer list is searched and
// the refuse list toggled with this label.
std::string CDlgPeerList::LabelOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kLabelRole).toByteArray().toStdString() : std::string();
}

bool CDlgPeerList::IsPeerItem(const QTreeWidgetItem* item)
{
    return item && item->data(0, kPeerRole).toBool();
}

int CDlgPeerList::ImageOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kImageRole).toInt() : -1;
}

// The peer flag keeps a group and a peer with the same label apart. Without it the root is tried
// first, then the groups; with it only the items two levels below the root are compared.
QTreeWidgetItem* CDlgPeerList::FindItem(const std::string& label, bool peer) const
{
    if (!m_root) return nullptr;
    if (!peer && LabelOf(m_root) == label) return m_root;
    for (int g = 0; g < m_root->childCount(); ++g) {
        QTreeWidgetItem* group = m_root->child(g);
        if (!peer && LabelOf(group) == label) return group;
        if (!peer) continue;
        for (int i = 0; i < group->childCount(); ++i)
            if (LabelOf(group->child(i)) == label) return group->child(i);
    }
    return nullptr;
}

QTreeWidgetItem* CDlgPeerList::InsertTreeItem(QTreeWidgetItem* parent, const std::string& text, int image,
                                              bool peer)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, murex::cp932ToDisplay(text));
    item->setData(0, kLabelRole, QByteArray::fromStdString(text));
    item->setData(0, kPeerRole, peer);
    item->setData(0, kImageRole, image);
    item->setIcon(0, StateIcon(image));
    // From here the tree owns the item, and clearing the tree deletes it.
    if (parent)
        parent->addChild(item);
    else
        m_tree->addTopLevelItem(item);
    return item;
}

// The tree is made anew from the peer list; the item the user chose (by its label) is selected
// again, and while it is missing the root is, so a button never acts on a peer the user did not pick.
void CDlgPeerList::RebuildTree()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    {
        // Blocks the selection signal for this scope only; that is why OnSelChanged is called by
        // hand after it.
        const QSignalBlocker quiet(m_tree);
        // Deletes every item, so m_root is invalid until the next line sets it again.
        m_tree->clear();
        m_root = InsertTreeItem(nullptr, murex::cp932("全体"), IMG_GROUP, false);
        std::map<std::string, QTreeWidgetItem*> groups;
        for (const CPeerItem& peer : m_doc.m_listPeers.Peers()) {
            const int image = ImageOfState(peer.m_nState);
            // One node per group name: the first peer of a group creates it, later ones reuse it.
            // The node is made before the image is checked, so a group whose peers all have an
            // unknown state still appears, without leaves.
            auto [it, added] = groups.try_emplace(peer.m_strGroup, nullptr);
            if (added) it->second = InsertTreeItem(m_root, peer.m_strGroup, IMG_GROUP, false);
            if (image >= 0) InsertTreeItem(it->second, peer.Label(), image, true);
        }
        m_tree->expandAll();
        QTreeWidgetItem* again = m_chosen.empty() ? nullptr : FindItem(m_chosen, m_chosenPeer);
        m_tree->setCurrentItem(again ? again : m_root);
    }
    OnSelChanged();
    QGuiApplication::restoreOverrideCursor();
}

// Without a pause service the calling thread sleeps, and the window neither repaints nor takes
// input meanwhile.
void CDlgPeerList::Pause(int ms) const
{
    if (m_services.pause)
        m_services.pause(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The order matters: the list is emptied before the announcement, so that only peers entered since
// then are shown. Those entered after the second pause appear with the next RebuildTree.
void CDlgPeerList::OnButtonRefresh()
{
    m_doc.m_listPeers.ClearPeers();
    Pause(kRefreshPauseMs);
    if (m_services.broadcastPresence) m_services.broadcastPresence();
    Pause(kRefreshPauseMs);
    RebuildTree();
}

// A leaf enables chat and refuse; the refuse button reads after the peer (the last leaf below a
// node, as a node's peers are collected).
void CDlgPeerList::OnSelChanged()
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    const bool leaf = item && item->childCount() == 0;
    Button(IDC_PEER_CHAT)->setEnabled(leaf);
    Button(IDC_PEER_REFUSE)->setEnabled(leaf);
    // Each peer met on the way down overwrites the one before: for a group with leaves a, b and c
    // the button reads after c.
    std::string last;
    std::function<void(const QTreeWidgetItem*)> collect = [&](const QTreeWidgetItem* at) {
        if (IsPeerItem(at)) last = LabelOf(at);
        for (int i = 0; i < at->childCount(); ++i)
            collect(at->child(i));
    };
    if (item) collect(item);
    // With no peer at or below the item the button keeps its previous text.
    if (last.empty()) return;
    Button(IDC_PEER_REFUSE)
        ->setText(QString::fromUtf8(m_doc.IsRefused(last) ? "お断りを解除" : "お断りする"));
}

// The names may be used only when this returns true. It checks the item itself and does not rely
// on grayed buttons, since the double click and the context menu reach the same commands with a
// group selected.
bool CDlgPeerList::SelectedPeer(std::string& group, std::string& host, std::string& user) const
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (!IsPeerItem(item)) return false;
    return m_doc.m_listPeers.LookupPeer(LabelOf(item), group, host, user);
}

void CDlgPeerList::OnChat()
{
    std::string group, host, user;
    if (!SelectedPeer(group, host, user)) return;
    if (m_services.openChat) m_services.openChat(host, user);
}

void CDlgPeerList::OnNewMessage()
{
    std::string group, host, user;
    if (!SelectedPeer(group, host, user)) return;
    m_doc.NotifyTextView({}, 0);
    // The row carries just the peer's user, computer and the current time; the subject is left
    // unset.
    CMsgRow row;
    row.m_strName = user;
    row.m_strPeerHost = host;
    row.m_strTime = murex::formatTimeText(murex::OleDate::now());
    m_doc.NotifySaveShownText(row, 3);
}

// The state is read from the profile each time and not kept in the window, so this has to be
// called again after a change.
void CDlgPeerList::SetBusyText()
{
    const bool busy = m_doc.Profile().readInt("Settings", m_doc.UserValueName("no_accept"), 0) != 0;
    Button(IDC_PEER_BUSY)->setText(QString::fromUtf8(busy ? "忙しいﾓｰﾄﾞの解除" : "忙しいﾓｰﾄﾞに変更"));
}

void CDlgPeerList::OnBusy()
{
    m_doc.SendViewCommand(VIEWCMD_TOGGLE_BUSY);
    OnButtonRefresh();
    SetBusyText();
}

// Only a listed peer is put on the refuse list or taken off it; the file follows at once.
void CDlgPeerList::OnRefuse()
{
    std::string group, host, user;
    if (!SelectedPeer(group, host, user)) return;
    // Both toggles come before the refresh, which empties the peer list and deletes the current
    // item. A failed save only warns; the toggles are not taken back.
    m_doc.m_listPeers.ToggleRefused(LabelOf(m_tree->currentItem()));
    m_doc.m_listPeers.TogglePeerRefused(group, host, user);
    if (!m_doc.m_listPeers.SaveRefused(m_doc.m_strRefuseFile))
        m_doc.Prompt().tell(murex::cp932("お断りﾘｽﾄのﾌｧｲﾙに書き込めませんでした。"), murex::PromptIcon::Warning);
    OnButtonRefresh();
}

void CDlgPeerList::closeEvent(QCloseEvent* event)
{
    event->ignore();  // the close box does nothing, as Esc
}

void CDlgPeerList::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* message = menu.addAction(QString::fromUtf8("ﾒｯｾｰｼﾞの新規作成(&N)"));
    QAction* chat = menu.addAction(QString::fromUtf8("ﾁｬｯﾄ(&C)"));
    // Waits until the menu closes and gives null when nothing was picked, so neither command runs
    // then.
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == message) OnNewMessage();
    if (chosen == chat) OnChat();
}

// ---- PeerListHandle ----

PeerListHandle::PeerListHandle(CMurexDoc& doc, PeerListServices services, QWidget* parent)
    : m_doc(doc), m_services(std::move(services)), m_parent(parent)
{
}

// Deleted at once and not later, because the window's close handler holds a pointer to this
// handle. If the window is already gone the pointer is null and nothing happens.
PeerListHandle::~PeerListHandle()
{
    delete m_window.data();
}

void PeerListHandle::Create()
{
    if (m_window) return;
    m_window = new CDlgPeerList(m_doc, m_services, m_parent);
    // The window is also the context of the connection, so the handler goes with it. Only a close
    // asked for by the window clears the shown flag; a plain Destroy leaves it alone.
    QObject::connect(m_window, &CDlgPeerList::closeRequested, m_window, [this] {
        m_doc.m_viewState.m_bPeerListShown = false;
        Destroy();
    });
    m_window->show();
}

// The window goes after the event at hand, which may be one of its own.
void PeerListHandle::Destroy()
{
    if (!m_window) return;
    CDlgPeerList* window = m_window;
    // Cleared before the deletion is due, so Create can make a new window and Rebuild leaves the
    // departing one alone.
    m_window = nullptr;
    window->hide();
    window->deleteLater();
}

void PeerListHandle::Rebuild()
{
    if (m_window) m_window->RebuildTree();
}
