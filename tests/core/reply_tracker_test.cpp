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

CMsg ReplyTo(const CMsg& sent, std::int32_t result)
{
    CMsg r = sent;
    r.m_nResult = result;
    return r;
}

}  // namespace

TEST(ReplyTracker, RemembersTheLastThousandMessagesSent)
{
    ReplyTracker tracker;
    for (int n = 1; n <= 1001; ++n)
        tracker.MessageSent(Sent(n));
    EXPECT_FALSE(tracker.Accept(ReplyTo(Sent(1), MSGRES_ACCEPTED)));  // the oldest was let go
    EXPECT_TRUE(tracker.Accept(ReplyTo(Sent(2), MSGRES_ACCEPTED)));
    EXPECT_TRUE(tracker.Accept(ReplyTo(Sent(1001), MSGRES_BUSY)));
    EXPECT_FALSE(tracker.Accept(ReplyTo(Sent(1001), MSGRES_BUSY)));  // each answer once
}
