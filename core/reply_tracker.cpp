/*
 * Decides whether an incoming reply answers something that was sent. Sent messages and undo
 * requests wait as keys in separate lists, and a matching reply takes its key out, so it counts
 * once. An accepted message moves to a further list, where a later no-effects reply can still
 * match. Chat peers are only looked up, not taken.
 */
#include "core/reply_tracker.h"

#include "core/msg_codes.h"

namespace {

bool SameAddress(const QHostAddress& a, const QHostAddress& b)
{
    // A null address matches nothing, not even another null one. The tolerant comparison lets an
    // IPv4 address equal its IPv6-mapped form.
    return !a.isNull() && a.isEqual(b, QHostAddress::TolerantConversion);
}

}  // namespace

ReplyTracker::Pending ReplyTracker::KeyOf(const CMsg& msg, const std::string& host, const QHostAddress& address)
{
    return {msg.m_strFrom, msg.m_strTo, msg.m_strSubject, murex::formatTimeText(msg.m_time), host, address};
}

void ReplyTracker::Push(std::deque<Pending>& list, Pending key)
{
    // A full list gives up its oldest entry, whose reply will then no longer match.
    if (list.size() >= kMaxPending) list.pop_front();
    list.push_back(std::move(key));
}

bool ReplyTracker::Take(std::deque<Pending>& list, const Pending& key)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->from == key.from && it->to == key.to && it->subject == key.subject && it->time == key.time &&
            it->host == key.host && SameAddress(it->address, key.address)) {
            // Only the first equal entry goes, so a message recorded twice can be answered twice.
            list.erase(it);
            return true;
        }
    }
    return false;
}

void ReplyTracker::MessageSent(const CMsg& msg, const QHostAddress& address)
{
    Push(awaitingReply_, KeyOf(msg, msg.m_strToHost, address));
}

void ReplyTracker::UndoSent(const CMsg& msg, const QHostAddress& address)
{
    Push(awaitingUndo_, KeyOf(msg, msg.m_strToHost, address));
}

void ReplyTracker::ChatLineSent(const std::string& user, const std::string& host, const QHostAddress& address)
{
    // A known peer is not added again and keeps its place, so its age counts from its first line.
    for (const auto& p : chatPeers_)
        if (p.to == user && p.host == host && SameAddress(p.address, address)) return;
    Push(chatPeers_, {{}, user, {}, {}, host, address});
}

bool ReplyTracker::Accept(const CMsg& reply, const QHostAddress& from)
{
    // Replies name the replier as m_strTo on m_strToHost, the computer the message went to.
    const Pending key = KeyOf(reply, reply.m_strToHost, from);
    switch (reply.m_nResult) {
    case MSGRES_ACCEPTED:
        // The entry must still be waiting; a repeated acceptance finds none and adds nothing to
        // awaitingNoEffects_.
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
        // The entry stays, so one peer can send several such replies.
        for (const auto& p : chatPeers_)
            if (p.to == reply.m_strTo && p.host == reply.m_strToHost && SameAddress(p.address, from)) return true;
        return false;
    default:
        return false;  // chat lines are judged by their own handler; unknown codes answer nothing
    }
}
