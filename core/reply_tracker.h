// What this instance has sent and may still hear an answer to. A reply that answers nothing we sent to
// that computer is dropped: a peer cannot make us file messages we never sent or report undos we
// never asked for.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "core/msg.h"

class ReplyTracker {
public:
    // A new message went to msg.m_strToHost; its 6000, 7000 or 7002 is expected (and after 6000 one 7001).
    void MessageSent(const CMsg& msg);
    // An undo request for msg went to msg.m_strToHost; its 8888, 8911 or 9999 is expected.
    void UndoSent(const CMsg& msg);
    // A chat line went to user on host; 8001 and 8002 from there are accepted.
    void ChatLineSent(const std::string& user, const std::string& host);

    // Whether a reply with this record's result code answers something sent to replyHost, the
    // computer the connection came from. Consumes what it answers.
    bool Accept(const CMsg& reply);

private:
    struct Pending {
        std::string from, to, subject, time, host;
    };
    static Pending KeyOf(const CMsg& msg, const std::string& host);
    static bool Take(std::deque<Pending>& list, const Pending& key);
    static void Push(std::deque<Pending>& list, Pending key);

    static constexpr std::size_t kMaxPending = 1000;
    std::deque<Pending> awaitingReply_, awaitingNoEffects_, awaitingUndo_, chatPeers_;
};
