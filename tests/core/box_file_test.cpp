/*
 * Pins down the text form of the box files by writing messages with WriteBoxRecords and reading
 * them back with ReadBoxRecords. One test fixes the exact bytes; the others compare what loads
 * back, from ordinary fields to cut, damaged and forged records. item() supplies a message with
 * fixed names and date, so a test spells out just the fields it is about, and roundTrip() joins
 * the write and the read.
 */
#include "core/box_file.h"

#include <gtest/gtest.h>

#include "core/msg_codes.h"
#include "platform/cp932.h"

namespace {

CMsgItem item(std::string subject, std::string body, std::int32_t result = MSGRES_ACCEPTED,
              std::int32_t kind = 1, std::int32_t state = 0, std::int32_t incoming = 1)
{
    CMsgItem m;
    m.m_strFrom = "taro";
    m.m_strTo = "hanako";
    m.m_strToHost = "PC02";
    m.m_strFromHost = "PC01";
    // This date is written as 36892.500000, the text that the date cases search for and replace.
    m.m_time = murex::OleDate(36892.5);
    m.m_strSubject = std::move(subject);
    m.m_strBody = std::move(body);
    m.m_nResult = result;
    m.m_nKind = kind;
    m.m_nState = state;
    m.m_nIncoming = incoming;
    return m;
}

CMsgItemList roundTrip(const CMsgItemList& list, int* result = nullptr)
{
    CMsgItemList back;
    const int r = ReadBoxRecords(WriteBoxRecords(list), back);
    if (result) *result = r;
    return back;
}

}  // namespace

TEST(BoxFile, GoldenRecord)
{
    const std::string expected = std::string(kBoxBeginMarker) +
                                 "\r\n"
                                 "taro\r\nhanako\r\nPC02\r\nPC01\r\n"
                                 "36892.500000\r\n"
                                 "6000101\r\n"
                                 "\x95\x5C\x8E\xA6\r\n"                          // 表示
                                 "\x97\x5C\x92\xE8\r\n\r\n\x82\xC5\x82\xB7\r\n"  // 予定, empty line, です
                                 + std::string(kBoxEndMarker) + "\r\n\r\n";
    EXPECT_EQ(kBoxBeginMarker.size(), 62u);
    EXPECT_EQ(kBoxEndMarker.size(), 62u);
    EXPECT_EQ(WriteBoxRecords({item("\x95\x5C\x8E\xA6", "\x97\x5C\x92\xE8\r\n\r\n\x82\xC5\x82\xB7")}),
              expected);
    EXPECT_EQ(WriteBoxRecords({}), "");
}

TEST(BoxFile, RoundTripKeepsEveryField)
{
    struct Case {
        CMsgItem saved;
        std::string body;  // as it loads back
    };
    // Trailing blank lines are lost and a lone LF becomes CR LF, but a body line equal to a marker
    // survives.
    const Case cases[] = {
        {item("empty body", ""), ""},
        {item("inner empty lines", "a\r\n\r\n\r\nb"), "a\r\n\r\n\r\nb"},
        {item("trailing lines are lost", "a\r\n\r\n  \r\n"), "a"},
        {item("\x95\x5C", "\x95\x5C\r\n\x95\x5C"), "\x95\x5C\r\n\x95\x5C"},
        {item("result 0", "x", 0, 0, 1, 0), "x"},
        {item("busy", "x", MSGRES_BUSY, 6, 2, 0), "x"},
        {item("undo", "x", MSGRES_UNDO_DONE, 3, 3, 1), "x"},
        {item("negative result", "x", -12, 5, 0, 1), "x"},
        {item("marker-like last line", "a\n" + std::string(kBoxEndMarker) + "\r"),
         "a\r\n" + std::string(kBoxEndMarker)},
        {item("marker-like lines", std::string(kBoxBeginMarker) + "\n" + std::string(kBoxEndMarker) + " \r\nz"),
         std::string(kBoxBeginMarker) + "\r\n" + std::string(kBoxEndMarker) + " \r\nz"},
    };
    CMsgItemList list;
    for (const auto& c : cases)
        list.push_back(c.saved);
    int result = 0;
    const CMsgItemList back = roundTrip(list, &result);
    EXPECT_EQ(result, BOXREAD_END);
    ASSERT_EQ(back.size(), std::size(cases));
    auto it = back.begin();
    for (const auto& c : cases) {
        // Slicing to MsgFields leaves the saved fields; the body is then swapped for the form in
        // which it loads back.
        MsgFields expected = c.saved;
        expected.m_strBody = c.body;
        EXPECT_EQ(static_cast<const MsgFields&>(*it), expected) << c.saved.m_strSubject;
        ++it;
    }
}

TEST(BoxFile, CutAndDamagedFiles)
{
    const std::string two = WriteBoxRecords({item("one", "1"), item("two", "2")});
    // The first marker stands at position 0, so a search from 1 finds the second record's; adding
    // 5, the length of the subject line with its line end, cuts the file right behind that
    // subject.
    const std::size_t second = two.find(kBoxBeginMarker, 1);
    const std::size_t subjectEnd = two.find("two\r\n", second) + 5;

    CMsgItemList list;
    EXPECT_EQ(ReadBoxRecords(two.substr(0, subjectEnd), list), BOXREAD_CUT);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().m_strSubject, "one");

    // Noise between records is skipped; a record whose numbers line is too short is dropped.
    std::string noisy = "garbage\r\n" + two;
    // replace touches the first match alone, so the first record is damaged and the second stays
    // whole.
    noisy.replace(noisy.find("6000101"), 7, "01");
    list.clear();
    EXPECT_EQ(ReadBoxRecords(noisy, list), BOXREAD_END);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().m_strSubject, "two");

    // Lines with only LF, a last line without its line end, and a date that is not a number.
    list.clear();
    // 7002600 splits into result 7002 and kind 6, with state 0 and incoming 0 behind them.
    const std::string lf = std::string(kBoxBeginMarker) + "\na\nb\nH\nG\nnot a date\n7002600\ns\nbody\n" +
                           std::string(kBoxEndMarker);
    EXPECT_EQ(ReadBoxRecords(lf, list), BOXREAD_END);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().m_time, murex::OleDate(0.0));
    EXPECT_EQ(list.front().m_nResult, 7002);
    EXPECT_EQ(list.front().m_nKind, 6);
    EXPECT_EQ(list.front().m_strBody, "body");

    // A date beyond the range of a date-time is taken as the nearest one: it stays valid and keyed.
    const struct {
        const char* line;
        double value;
    } dates[] = {{"1e300", murex::OleDate::kMax},
                 {"2958466.5", murex::OleDate::kMax},
                 {"-1e300", murex::OleDate::kMin},
                 {"36892.5", 36892.5}};
    for (const auto& d : dates) {
        SCOPED_TRACE(d.line);
        list.clear();
        std::string record = WriteBoxRecords({item("dated", "1")});
        const std::size_t at = record.find("36892.500000");
        ASSERT_NE(at, std::string::npos);
        record.replace(at, 12, d.line);
        ASSERT_EQ(ReadBoxRecords(record, list), BOXREAD_END);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_TRUE(list.front().m_time.isValid());
        EXPECT_EQ(list.front().m_time.value(), d.value);
        EXPECT_FALSE(murex::formatTimeText(list.front().m_time).empty());
    }
}

TEST(BoxFile, InjectionLoadsBackAsTheSavedMessage)
{
    const std::string end(kBoxEndMarker), begin(kBoxBeginMarker);
    // Both fields try to start a record of their own: the subject carries a begin marker after a
    // line break, the body a complete record.
    CMsgItem forged =
        item("subject\r\n" + begin, "x\r\n" + end + "\r\n" + begin + "\r\nforged\r\n" + end + "  \r\nz");
    forged.m_strFrom = "ta\nro";
    forged.m_nKind = 12;  // from a newer version
    forged.m_nState = -1;

    int result = 0;
    const CMsgItemList back = roundTrip({forged, item("next", "n")}, &result);
    EXPECT_EQ(result, BOXREAD_END);
    ASSERT_EQ(back.size(), 2u);
    const CMsgItem& m = back.front();
    EXPECT_EQ(m.m_strBody, forged.m_strBody);
    // CR and LF each become one space, so the subject stays on its own line.
    EXPECT_EQ(m.m_strSubject, "subject  " + begin);
    EXPECT_EQ(m.m_strFrom, "ta ro");
    // Kind and state have one digit each in the numbers line, so 12 loads back as 9 and -1 as 0,
    // and the result in front of them is not disturbed.
    EXPECT_EQ(m.m_nKind, 9);
    EXPECT_EQ(m.m_nState, 0);
    EXPECT_EQ(m.m_nResult, MSGRES_ACCEPTED);
    EXPECT_EQ(back.back().m_strSubject, "next");
}

TEST(BoxFile, MarkerFoundOnlyAsAWholeSearchPiece)
{
    // Between records, long lines are looked at in pieces of 255 bytes.
    const std::string record = WriteBoxRecords({item("s", "b")});
    CMsgItemList list;
    // 255 dashes fill exactly one piece, so the next piece begins with the marker.
    EXPECT_EQ(ReadBoxRecords(std::string(255, '-') + record, list), BOXREAD_END);
    EXPECT_EQ(list.size(), 1u);
    list.clear();
    // Ten dashes and the marker make one line of 72 bytes, looked at as a single piece that
    // differs from the marker, so the record is missed without an error.
    EXPECT_EQ(ReadBoxRecords(std::string(10, '-') + record, list), BOXREAD_END);
    EXPECT_EQ(list.size(), 0u);
}
