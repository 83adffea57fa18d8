/*
 * Checks that ReplyTracker accepts an answer only for one of the last thousand messages it was
 * told about, and each answer once.
 */
#include "core/reply_tracker.h"

#include <gtest/gtest.h>

#include "core/msg_codes.h"

namespace {

CMsg Sent(int n)
{
    CMsg m;
    m.m_strFrom = "alice";
    m.m_strTo = "bob";
    m.m_strToHost = "HOSTB";
    m.m_strSubject = "message " + std::to_string(n);
    m.m_time = murex::OleDate(36892.5);
    return m;
}

// Copying the sent message and changing just the result keeps every other field equal for the
// match.
CMsg ReplyTo(const CMsg& sent, std::int32_t result)
{
    CMsg r = sent;
    r.m_nResult = result;
    return r;
}

}  // namespace

TEST(ReplyTracker, RemembersTheLastThousandMessagesSent)
{
    const QHostAddress peer("127.0.0.2");
    ReplyTracker tracker;
    // One message more than the tracker holds.
    for (int n = 1; n <= 1001; ++n)
        tracker.MessageSent(Sent(n), peer);
    EXPECT_FALSE(tracker.Accept(ReplyTo(Sent(1), MSGRES_ACCEPTED), peer));  // the oldest was let go
    EXPECT_TRUE(tracker.Accept(ReplyTo(Sent(2), MSGRES_ACCEPTED), peer));
    EXPECT_TRUE(tracker.Accept(ReplyTo(Sent(1001), MSGRES_BUSY), peer));
    EXPECT_FALSE(tracker.Accept(ReplyTo(Sent(1001), MSGRES_BUSY), peer));  // each answer once
}
