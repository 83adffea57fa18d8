// How the document reaches its views. Every notification goes to each registered view in turn
// (main view, tree, list, text), synchronously; a view that has no handler for it ignores it.
// The message numbers are those the windows know the notifications by.
#pragma once

#include <cstdint>
#include <string>

#include "core/crypt_request.h"
#include "core/msg.h"
#include "core/msg_row.h"
#include "core/send_content.h"

inline constexpr int WM_APP = 0x8000;
enum ViewMessage : int {
    UM_BOX_UPDATE = WM_APP + 3,
    UM_MSG_ARRIVED = WM_APP + 6,
    UM_MSG_RETRACT = WM_APP + 7,
    UM_TRAY_NOTIFY = WM_APP + 8,
    UM_SAVE_SHOWN_TEXT = WM_APP + 9,
    UM_COMPOSE_FROM_ROW = WM_APP + 10,
    UM_PEER_LIST = WM_APP + 11,
    UM_COMPOSE = WM_APP + 12,
    UM_CIPHER_DONE = WM_APP + 13,
    UM_CIPHER_JOB = WM_APP + 14,
    UM_CIPHER_PROGRESS = WM_APP + 16,
    UM_SEND_CONTENT = WM_APP + 17,
    UM_TEXT_VIEW = WM_APP + 18,
    UM_ROW_DRAG = WM_APP + 19,
    UM_LIST_COMMAND = WM_APP + 20,
    UM_MAIL_SEEN = WM_APP + 21,
    UM_VIEW_COMMAND = WM_APP + 22,
    UM_CHAT_LINE = WM_APP + 24,
    UM_SHOW_MSG = WM_APP + 25,
    UM_CIPHER_RESULT = WM_APP + 26,
};

// Code of UM_LIST_COMMAND: the notice of a received message reached its sender, the message is opened.
inline constexpr int LISTCMD_RECEIVED_OPENED = 1;

// Codes of UM_VIEW_COMMAND.
inline constexpr int VIEWCMD_EXIT = 1;
inline constexpr int VIEWCMD_SYSTEM_SETTINGS = 2;
inline constexpr int VIEWCMD_EDIT_PHRASES = 3;
inline constexpr int VIEWCMD_TOGGLE_BUSY = 5;

class DocView {
public:
    virtual ~DocView() = default;

    // UM_BOX_UPDATE. The document writes a box file itself before it tells of the change (codes 10-13,
    // 20-23, 30-33): the list only shows, refilling (10-13) or appending the last item (20-23).
    virtual void OnBoxUpdate(int /*boxCode*/) {}
    virtual void OnMsgArrived(const CMsg& /*msg*/, int /*kind*/) {}               // UM_MSG_ARRIVED
    virtual void OnMsgRetract(const CMsg& /*msg*/, int /*kind*/) {}               // UM_MSG_RETRACT
    virtual void OnSaveShownText(const CMsgRow& /*row*/, int /*code*/) {}         // UM_SAVE_SHOWN_TEXT
    virtual void OnComposeFromRow(const CMsgRow& /*row*/, int /*code*/) {}        // UM_COMPOSE_FROM_ROW
    virtual void OnPeerList(int /*code*/) {}                                      // UM_PEER_LIST
    virtual void OnCompose(int /*kind*/, const std::string& /*subject*/) {}       // UM_COMPOSE
    virtual void OnCipherJob(const CCryptRequest& /*request*/, int /*code*/) {}   // UM_CIPHER_JOB
    virtual void OnSendContent(const CSendContent& /*content*/, int /*code*/) {}  // UM_SEND_CONTENT
    virtual void OnTextView(const std::string& /*text*/, int /*code*/) {}         // UM_TEXT_VIEW
    virtual void OnRowDrag(const CMsgRow& /*row*/, int /*code*/) {}               // UM_ROW_DRAG
    virtual void OnListCommand(const CMsg& /*msg*/, int /*code*/) {}              // UM_LIST_COMMAND
    virtual void OnMailSeen(int /*code*/) {}                                      // UM_MAIL_SEEN
    virtual void OnViewCommand(int /*code*/) {}                                   // UM_VIEW_COMMAND
    virtual void OnChatLine(const CMsg& /*msg*/, int /*code*/) {}                 // UM_CHAT_LINE
    virtual void OnShowMsg(const CMsg& /*msg*/, int /*code*/) {}                  // UM_SHOW_MSG
};
