// What this instance has sent and may still hear an answer to. A reply that answers nothing we sent,
// or comes from another address than the one it went to, is dropped: a peer cannot make us file
// messages we never sent or report undos we never asked for, and a real reply is accepted whatever
// the peer list holds at that moment.
#pragma once

#include <QHostAddress>

#include <cstddef>
#include <deque>
#include <string>

#include "core/msg.h"

class ReplyTracker {
public:
    // A new message went to msg.m_strToHost at address; its 6000, 7000 or 7002 is expected (and
    // after 6000 one 7001).
    void MessageSent(const CMsg& msg, const QHostAddress& address);
    // An undo request for msg went to msg.m_strToHost at address; its 8888, 8911 or 9999 is expected.
    void UndoSent(const CMsg& msg, const QHostAddress& address);
    // A chat line went to user on host at address; 8001 and 8002 from there are accepted.
    void ChatLineSent(const std::string& user, const std::string& host, const QHostAddress& address);

    // Whether a reply with this record's result code, arrived from the address from, answers something
    // sent there. Consumes what it answers.
    bool Accept(const CMsg& reply, const QHostAddress& from);

private:
    struct Pending {
        std::string from, to, subject, time, host;
        QHostAddress address;
    };
    static Pending KeyOf(const CMsg& msg, const std::string& host, const QHostAddress& address);
    static bool Take(std::deque<Pending>& list, const Pending& key);
    static void Push(std::deque<Pending>& list, Pending key);

    static constexpr std::size_t kMaxPending = 1000;
    std::deque<Pending> awaitingReply_, awaitingNoEffects_, awaitingUndo_, chatPeers_;
};
