/*
 * Pins the byte layout of one message record and checks how the reader treats whole, joined, cut
 * and oversized input, then covers the code-to-text tables and row copying. A hex dump and a
 * message built field by field describe the same record, so writer and reader are each held to
 * fixed bytes. The reader returns a state and the bytes it consumed, and that count leads the
 * caller to the next record.
 */
#include "core/msg.h"
#include "core/msg_codes.h"
#include "core/msg_row.h"

#include <gtest/gtest.h>

#include "platform/cp932.h"

using murex::Archive;

namespace {

std::string fromHex(std::string_view hex)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
        i += 2;
    }
    return out;
}

CMsg sampleMsg()
{
    CMsg m;
    m.m_strFrom = "taro";
    m.m_strTo = "hanako";
    m.m_strToHost = "PC02";
    m.m_strFromHost = "PC01";
    m.m_time = murex::OleDate(36892.5);
    m.m_strSubject = "\x95\x5C\x8E\xA6";                   // 表示: trail byte 0x5C
    m.m_strBody = "\x97\x5C\x92\xE8\r\n\x82\xC5\x82\xB7";  // 予定 CR LF です
    m.m_nKind = MSGKIND_NORMAL;
    m.m_nIncoming = 1;
    return m;
}

// A one-byte length stands before each text, so taro is 04 74 61 72 6f. The first row ends with
// the little-endian double 36892.5, and four 32-bit integers close the record: 50 + 16 = 66 bytes.
const char* const kSampleHex =
    "04 74 61 72 6f 06 68 61 6e 61 6b 6f 04 50 43 30 32 04 50 43 30 31 00 00 00 00 00 00 00 00 90 03 e2 40"
    " 04 95 5c 8e a6 0a 97 5c 92 e8 0d 0a 82 c5 82 b7 00 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00";

}  // namespace

TEST(MsgRecord, GoldenBytes)
{
    // An empty message still takes 34 bytes: six zero lengths, 12 bytes for the time and four
    // integers of 4 bytes.
    EXPECT_EQ(WriteMsgRecord(CMsg()), std::string(34, '\0'));
    EXPECT_EQ(WriteMsgRecord(sampleMsg()), fromHex(kSampleHex));

    CMsg back;
    const auto r = ReadMsgRecord(fromHex(kSampleHex), back);
    EXPECT_EQ(r.state, Archive::State::Ok);
    EXPECT_EQ(r.consumed, 66u);
    EXPECT_EQ(static_cast<const MsgFields&>(back), sampleMsg());
    EXPECT_EQ(static_cast<const MsgFields&>(*CMsg::CreateObject()), CMsg());
}

TEST(MsgRecord, RecordsBackToBackAndInPieces)
{
    CMsg second = sampleMsg();
    second.m_nResult = MSGRES_ACCEPTED;
    second.m_strBody = std::string(70000, 'b');  // a 7-byte length prefix
    const std::string stream = WriteMsgRecord(sampleMsg()) + WriteMsgRecord(second);

    CMsg a, b;
    const auto r1 = ReadMsgRecord(stream, a);
    ASSERT_EQ(r1.state, Archive::State::Ok);
    const auto r2 = ReadMsgRecord(std::string_view(stream).substr(r1.consumed), b);
    ASSERT_EQ(r2.state, Archive::State::Ok);
    EXPECT_EQ(r1.consumed + r2.consumed, stream.size());
    EXPECT_EQ(static_cast<const MsgFields&>(a), sampleMsg());
    EXPECT_EQ(b.m_strBody.size(), 70000u);
    EXPECT_EQ(b.m_nResult, MSGRES_ACCEPTED);

    // Every cut inside the first record asks for more and leaves the target untouched.
    const std::string one = WriteMsgRecord(sampleMsg());
    for (std::size_t cut = 0; cut < one.size(); ++cut) {
        CMsg partial;
        EXPECT_EQ(ReadMsgRecord(std::string_view(one).substr(0, cut), partial).state,
                  Archive::State::NeedMore)
            << cut;
        // From a cut of 5 on, the sender text is complete in the input, so a reader that filled
        // the target as it went would show taro here.
        EXPECT_EQ(partial.m_strFrom, "");
    }
}

TEST(MsgRecord, BadRecordsAreRefusedWithinTheirCaps)
{
    murex::ArchiveLimits limits;
    limits.maxText = 1000;
    limits.maxRecord = 4000;
    CMsg msg;
    const std::string huge = "\xFF\xFF\xFF\xFF\xFF\xFF\x7F";  // claims a text of 2 GiB
    // The prefix alone breaks maxText, so the answer is Bad at once and not a request for more
    // bytes.
    EXPECT_EQ(ReadMsgRecord(huge, msg, limits).state, Archive::State::Bad);

    CMsg big = sampleMsg();
    // Each text stays under maxText, but five of 900 bytes make 4500 and pass maxRecord, so only
    // the total can refuse this record.
    big.m_strSubject = std::string(900, 's');
    big.m_strBody = std::string(900, 'b');
    big.m_strFrom = std::string(900, 'f');
    big.m_strTo = std::string(900, 't');
    big.m_strToHost = std::string(900, 'h');
    EXPECT_EQ(ReadMsgRecord(WriteMsgRecord(big), msg, limits).state, Archive::State::Bad);
}

TEST(MsgCodes, TextsOfTheTables)
{
    EXPECT_EQ(MsgStateText(MSGSTATE_UNOPENED), murex::cp932("未"));
    EXPECT_EQ(MsgStateText(MSGSTATE_FAILED), murex::cp932("失敗"));
    EXPECT_EQ(MsgStateText(4), "");
    EXPECT_EQ(MsgKindMenuText(MSGKIND_NORMAL), murex::cp932("通常のﾒｯｾｰｼﾞ(&N)"));
    EXPECT_EQ(MsgKindMenuText(MSGKIND_DIAMOND_DUST), murex::cp932("ﾀﾞｲﾔﾓﾝﾄﾞﾀﾞｽﾄを見せてあげる(&D)"));
    EXPECT_EQ(MsgKindMenuText(MSGKIND_LAST + 1), "");
    EXPECT_EQ(MsgKindMenuText(-1), "");
}

TEST(MsgRow, CopiesEveryMember)
{
    CMsgRow row{"s", "name", "to", "from", "host", "subj", "body", "2001/01/01 12:00:00", 17, -4, "x"};
    const CMsgRow copy = row;
    EXPECT_EQ(copy, row);
    EXPECT_EQ(copy.m_nX, 17);
    EXPECT_EQ(copy.m_nY, -4);
}
