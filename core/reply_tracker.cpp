#include "core/reply_tracker.h"

#include "core/msg_codes.h"

ReplyTracker::Pending ReplyTracker::KeyOf(const CMsg& msg, const std::string& host)
{
    return {msg.m_strFrom, msg.m_strTo, msg.m_strSubject, murex::formatTimeText(msg.m_time), host};
}

void ReplyTracker::Push(std::deque<Pending>& list, Pending key)
{
    if (list.size() >= kMaxPending) list.pop_front();
    list.push_back(std::move(key));
}

bool ReplyTracker::Take(std::deque<Pending>& list, const Pending& key)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->from == key.from && it->to == key.to && it->subject == key.subject && it->time == key.time &&
            it->host == key.host) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

void ReplyTracker::MessageSent(const CMsg& msg)
{
    Push(awaitingReply_, KeyOf(msg, msg.m_strToHost));
}

void ReplyTracker::UndoSent(const CMsg& msg)
{
    Push(awaitingUndo_, KeyOf(msg, msg.m_strToHost));
}

void ReplyTracker::ChatLineSent(const std::string& user, const std::string& host)
{
    for (const auto& p : chatPeers_)
        if (p.to == user && p.host == host) return;
    Push(chatPeers_, {{}, user, {}, {}, host});
}

bool ReplyTracker::Accept(const CMsg& reply)
{
    // Replies name the replier as m_strTo on m_strToHost, the computer the connection must come from.
    const Pending key = KeyOf(reply, reply.m_strToHost);
    switch (reply.m_nResult) {
    case MSGRES_ACCEPTED:
        if (!Take(awaitingReply_, key)) return false;
        Push(awaitingNoEffects_, key);
        return true;
    case MSGRES_REFUSED:
    case MSGRES_BUSY:
        return Take(awaitingReply_, key);
    case MSGRES_NO_EFFECTS:
        return Take(awaitingNoEffects_, key);
    case MSGRES_UNDO_DONE:
    case MSGRES_UNDO_LATER:
    case MSGRES_UNDO_NOT_FOUND:
        return Take(awaitingUndo_, key);
    case MSGRES_CHAT_BUSY:
    case MSGRES_CHAT_REFUSED:
        for (const auto& p : chatPeers_)
            if (p.to == reply.m_strTo && p.host == reply.m_strToHost) return true;
        return false;
    default:
        return true;  // chat lines and unknown codes are judged by their own handlers
    }
}
