// The document's notifications to its views and the menu commands it carries out itself.
#include <algorithm>

#include "core/command_dialogs.h"
#include "core/doc_commands.h"
#include "core/murex_doc.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "platform/prompt.h"

namespace {
constexpr char kSettings[] = "Settings";
constexpr char kDefaultHomePage[] = "https://www.quillon-soft.example/";
}  // namespace

// Null and already listed views are ignored, so a view hears each notification once. RemoveView
// drops only the pointer, so a view has to be taken out before it is destroyed.
void CMurexDoc::AddView(DocView* view)
{
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void CMurexDoc::RemoveView(DocView* view)
{
    // Removing a view that is not listed changes nothing.
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

// Every view in turn, in the order they were added. A handler may remove views; a copy keeps the walk safe.
template <typename Call> void CMurexDoc::ForEachView(Call call)
{
    const std::vector<DocView*> views = m_views;
    // The look-up in the live list skips a view that an earlier handler removed, since its pointer
    // may no longer be valid. A view added during the walk is not in the copy and first hears the
    // next notification.
    for (DocView* view : views)
        if (std::find(m_views.begin(), m_views.end(), view) != m_views.end()) call(*view);
}

// The code goes to the views unchanged. OnEmptyTrash sends 10 plus the box number, OnFindMessage
// sends 5.
void CMurexDoc::UpdateViews(int boxCode)
{
    ForEachView([&](DocView& v) { v.OnBoxUpdate(boxCode); });
}
void CMurexDoc::NotifyMsgArrived(const CMsg& msg, int kind)
{
    // The reference may point into a list that a handler changes, so the walk uses its own copy.
    const CMsg copy = msg;
    ForEachView([&](DocView& v) { v.OnMsgArrived(copy, kind); });
}
void CMurexDoc::NotifyUndoRequest(const CMsg& msg, int kind)
{
    const CMsg copy = msg;
    ForEachView([&](DocView& v) { v.OnMsgRetract(copy, kind); });
}
// The row comes by value and so needs no further copy, unlike the messages that come by reference.
void CMurexDoc::NotifySaveShownText(CMsgRow row, int code)
{
    ForEachView([&](DocView& v) { v.OnSaveShownText(row, code); });
}
void CMurexDoc::RequestComposeFromRow(CMsgRow row, int code)
{
    ForEachView([&](DocView& v) { v.OnComposeFromRow(row, code); });
}
void CMurexDoc::NotifyInfoList(int code)
{
    ForEachView([&](DocView& v) { v.OnPeerList(code); });
}
void CMurexDoc::RequestCompose(int kind, std::string subject)
{
    // Capturing by reference is enough, because the walk ends before this function returns.
    ForEachView([&](DocView& v) { v.OnCompose(kind, subject); });
}
void CMurexDoc::NotifyCipherJob(const CCryptRequest& request, int code)
{
    const CCryptRequest copy = request;
    ForEachView([&](DocView& v) { v.OnCipherJob(copy, code); });
}
void CMurexDoc::RequestSend(CSendContent content, int code)
{
    ForEachView([&](DocView& v) { v.OnSendContent(content, code); });
}
void CMurexDoc::NotifyTextView(std::string text, int code)
{
    ForEachView([&](DocView& v) { v.OnTextView(text, code); });
}
void CMurexDoc::NotifyRowDrag(CMsgRow row, int code)
{
    ForEachView([&](DocView& v) { v.OnRowDrag(row, code); });
}
void CMurexDoc::NotifyListCommand(const CMsg& msg, int code)
{
    const CMsg copy = msg;
    ForEachView([&](DocView& v) { v.OnListCommand(copy, code); });
}
void CMurexDoc::NotifyMailSeen(int code)
{
    ForEachView([&](DocView& v) { v.OnMailSeen(code); });
}
void CMurexDoc::NotifyChatLine(const CMsg& msg, int code)
{
    const CMsg copy = msg;
    ForEachView([&](DocView& v) { v.OnChatLine(copy, code); });
}
void CMurexDoc::RequestShowMsg(const CMsg& msg, int code)
{
    const CMsg copy = msg;
    ForEachView([&](DocView& v) { v.OnShowMsg(copy, code); });
}

void CMurexDoc::SendViewCommand(int code)
{
    // Only the exit command is queued; other codes reach the views before this call returns. The
    // queued call needs a running event loop and is dropped if m_queue is destroyed first, so it
    // does not run on a document that is gone.
    if (code != VIEWCMD_EXIT) {
        ForEachView([&](DocView& v) { v.OnViewCommand(code); });
        return;
    }
    // Runs after the command that asked has returned; the code travels by value.
    QMetaObject::invokeMethod(
        &m_queue, [this, code] { ForEachView([&](DocView& v) { v.OnViewCommand(code); }); },
        Qt::QueuedConnection);
}

// True means that the command belongs here, even when the user cancelled it or its handler did
// nothing. False tells the caller that the id is not handled here.
bool CMurexDoc::OnCommand(int command)
{
    switch (command) {
    case ID_FILE_EMPTY_TRASH:
        OnEmptyTrash();
        return true;
    case ID_FILE_EXIT_RESIDENT:
        OnExitResident();
        return true;
    case ID_EDIT_UNDO:
        OnNetworkUndo();
        return true;
    case ID_EDIT_FIND_MESSAGE:
        OnFindMessage();
        return true;
    case ID_VIEW_INFO_LIST:
        OnInfoList();
        return true;
    case ID_MODE_BUSY:
        OnBusy();
        return true;
    case ID_MODE_NO_SPECIAL:
        OnNoSpecial();
        return true;
    case ID_DESKTOP_PASTE_MEMO:
        OnPasteMemo();
        return true;
    case ID_MESSAGE_NEW:
    case ID_MESSAGE_NORMAL:
        RequestCompose(MSGKIND_NORMAL, {});
        return true;
    // Plain composes with MSGKIND_NONE; it is not another name for the normal kind above.
    case ID_MESSAGE_PLAIN:
        RequestCompose(MSGKIND_NONE, {});
        return true;
    case ID_MESSAGE_MEMO:
        RequestCompose(MSGKIND_MEMO, {});
        return true;
    case ID_MESSAGE_UFO:
        RequestCompose(MSGKIND_UFO, {});
        return true;
    case ID_MESSAGE_BUILDING:
        RequestCompose(MSGKIND_BUILDING, {});
        return true;
    case ID_MESSAGE_SNOW:
        RequestCompose(MSGKIND_SNOW, {});
        return true;
    case ID_MESSAGE_DIAMOND_DUST:
        RequestCompose(MSGKIND_DIAMOND_DUST, {});
        return true;
    case ID_SETTINGS_ADD_USER:
        OnAddUser();
        return true;
    case ID_SETTINGS_PHRASE_BUTTONS:
        OnEditPhraseButtons();
        return true;
    case ID_SETTINGS_PASSWORD:
        OnChangePassword();
        return true;
    case ID_SETTINGS_SYSTEM:
        OnSystemSettings();
        return true;
    // Despite its name, this id leads to the tips dialog in OnMessageSettings.
    case ID_HELP_MESSAGE:
        OnMessageSettings();
        return true;
    case ID_HELP_HOME_PAGE:
        OnHomePage();
        return true;
    default:
        return false;
    }
}

void CMurexDoc::OnEmptyTrash()
{
    if (!m_prompt->askYesNo(murex::cp932("ｺﾞﾐ箱を空にします。よろしいですか？"))) return;
    if (!ChangeableBox(BOX_TRASH)) return;
    CMsgItemList emptied;
    // StoreBox is given only the box number, so the member list must already be empty when it
    // runs. The swap does that without copying and keeps the old items for putting back.
    emptied.swap(m_listTrash);
    if (!StoreBox(BOX_TRASH)) {
        m_listTrash.swap(emptied);  // the file still holds them
        return;
    }
    // Reached only after the store succeeded, so views never redraw for an emptying that was
    // rolled back.
    UpdateViews(10 + BOX_TRASH);
}

void CMurexDoc::OnExitResident()
{
    SendViewCommand(VIEWCMD_EXIT);
}

void CMurexDoc::OnNetworkUndo()
{
    if (!m_prompt->askOkCancel(murex::cp932("禁断のﾈｯﾄﾜｰｸｱﾝﾄﾞｩを使いますか？"),
                               murex::PromptIcon::Information))
        return;
    // Cleared once the user confirms, whether or not the peer is then found. Cancelling leaves it
    // set.
    m_bUndoReady = false;
    if (FindPeer(m_msgLastSent.m_strToHost, m_msgLastSent.m_strTo))
        SendUndoRequest(m_msgLastSent);
    else
        Tell(m_msgLastSent.m_strTo + murex::cp932(" さんのﾊﾟｿｺﾝが見つかりません"));
}

void CMurexDoc::OnFindMessage()
{
    // The document does no searching itself; the views act on this code.
    UpdateViews(5);
}

void CMurexDoc::OnInfoList()
{
    NotifyInfoList(0);
}

void CMurexDoc::OnBusy()
{
    SendViewCommand(VIEWCMD_TOGGLE_BUSY);
}

// Read from the profile on each call, with 0 as the default. OnBusy does not write this value; it
// only sends the views a command.
bool CMurexDoc::OnUpdateBusy() const
{
    return m_profile->readInt(kSettings, UserValueName("no_accept"), 0) != 0;
}

void CMurexDoc::OnNoSpecial()
{
    const std::string name = UserValueName("tokusyu");
    // Any nonzero value becomes 0, and zero or a missing value becomes 1.
    m_profile->writeInt(kSettings, name, m_profile->readInt(kSettings, name, 0) != 0 ? 0 : 1);
}

bool CMurexDoc::OnUpdateNoSpecial() const
{
    return m_profile->readInt(kSettings, UserValueName("tokusyu"), 0) != 0;
}

void CMurexDoc::OnPasteMemo()
{
    // Without a host name the row below could not name a destination.
    if (m_strHost.empty()) return;
    // The peer fields get the document's own user and host, so the memo is addressed to the user's
    // own machine.
    CMsgRow row;
    row.m_strName = m_strUser;
    row.m_strPeerHost = m_strHost;
    RequestComposeFromRow(row, 1);
}

void CMurexDoc::OnAddUser()
{
    if (!m_dialogs) return;
    const auto outcome = RunWizardUntilDone([this] { return m_dialogs->RunAddUserWizard(*this); }, *m_prompt,
                                            murex::cp932("ﾕｰｻﾞｰ追加ｳｨｻﾞｰﾄﾞを中止しますか？"));
    // Without an outcome the user, password and hint all stay as they were.
    if (!outcome) return;
    m_strUser = outcome->user;
    m_strPassword = outcome->password;
    m_strHint = outcome->hint;
    // UserValueName is given only the value's own name, so the new user is set before this write.
    m_profile->writeInt(kSettings, UserValueName("second_key"), outcome->secondKey);
}

void CMurexDoc::OnEditPhraseButtons()
{
    SendViewCommand(VIEWCMD_EDIT_PHRASES);
}

void CMurexDoc::OnChangePassword()
{
    if (!m_prompt->askYesNo(murex::cp932("「Murex21」のﾕｰｻﾞｰﾊﾟｽﾜｰﾄﾞを変更しますか？"))) return;
    // Without dialogs a default-constructed outcome goes through the same test below, instead of
    // an early return as in OnAddUser.
    const PasswordChangeOutcome outcome =
        m_dialogs ? m_dialogs->RunPasswordChange(*this, m_strUser) : PasswordChangeOutcome{};
    if (outcome.accepted) {
        m_strPassword = outcome.password;
        m_strHint = outcome.hint;
    } else {
        m_prompt->tell(murex::cp932("ﾊﾟｽﾜｰﾄﾞは変更されませんでした。"), murex::PromptIcon::Information);
    }
}

void CMurexDoc::OnSystemSettings()
{
    SendViewCommand(VIEWCMD_SYSTEM_SETTINGS);
}

void CMurexDoc::OnMessageSettings()
{
    if (!m_dialogs) return;
    // The stored sense is inverted: 0 means the tips are not to be shown again, 1 means they are.
    // A missing value reads as 0, so the dialog is then given true.
    const TipsOutcome outcome = m_dialogs->RunTips(m_profile->readInt(kSettings, "point", 0) == 0);
    if (outcome.accepted) m_profile->writeInt(kSettings, "point", outcome.dontShowAgain ? 0 : 1);
}

void CMurexDoc::OnHomePage()
{
    m_util.ShellOpen(m_profile->readString(kSettings, "homepage", kDefaultHomePage));
}
