/*
 * Checks the byte format of an archive for text, integers and dates, in both directions. Most
 * tests either write values and compare the bytes as hex before reading them back, or feed
 * hand-made bytes to a reader and look at the state it ends in. Ok, NeedMore and Bad tell a whole
 * value, a cut one and a refused one apart, and once a read has failed the reads after it fail as
 * well. Some cases lower the limits to reach the refusals with little data.
 */
#include "platform/archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace murex;

namespace {

// Shows at most max bytes, separated by spaces: the bytes FE 00 give "FE 00".
std::string hex(std::string_view bytes, std::size_t max = 16)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < max; ++i) {
        if (i) out += ' ';
        // Without the cast, a char of 0x80 or more could be negative and index before the table.
        out += digits[static_cast<unsigned char>(bytes[i]) >> 4];
        out += digits[static_cast<unsigned char>(bytes[i]) & 15];
    }
    return out;
}

// Each call starts a new archive, so a failure in one case cannot carry over to the next. The
// result of readText is dropped because the state says more.
Archive::State readOneText(std::string_view bytes, std::string& text, ArchiveLimits limits = {})
{
    Archive ar(bytes, limits);
    ar.readText(text);
    return ar.state();
}

}  // namespace

TEST(Archive, TextLengthPrefixes)
{
    struct Case {
        std::size_t length;
        const char* prefix;
    };
    // Lengths up to 254 take one byte. From 255 on, FF comes before a 16-bit length, and from
    // 65534 on, FF FF FF comes before a 32-bit one. 65534 cannot use the shorter form because its
    // bytes, FF FE FF, are the mark of UTF-16 text. 70000 is 0x11170, hence 70 11 01 00.
    const Case cases[] = {{0, "00"},
                          {254, "FE"},
                          {255, "FF FF 00"},
                          {65533, "FF FD FF"},
                          {65534, "FF FF FF FE FF 00 00"},
                          {70000, "FF FF FF 70 11 01 00"}};
    for (const auto& c : cases) {
        const std::string text(c.length, 'x');
        Archive out;
        out.writeText(text);
        // Each byte takes two digits and a space, except that the last has no space: "FF FF 00"
        // has 8 characters, and (8 + 1) / 3 is 3.
        const std::size_t prefix = (std::string(c.prefix).size() + 1) / 3;
        EXPECT_EQ(hex(out.bytes(), prefix), c.prefix) << c.length;
        EXPECT_EQ(out.bytes().size(), prefix + c.length);

        std::string back;
        Archive in(out.bytes());
        EXPECT_TRUE(in.readText(back));
        EXPECT_EQ(back, text);
        // The reader must stop right behind the text, or a following value would be read from the
        // wrong place.
        EXPECT_EQ(in.position(), out.bytes().size());
    }
}

TEST(Archive, IntegersAndDatesAreLittleEndian)
{
    Archive out;
    out.writeInt32(-2);
    out.writeDate(OleDate(36892.5));
    out.writeDate(OleDate(0.0, OleDate::Null));
    // The integer takes 4 bytes and each date 12, a 4-byte status and an 8-byte double, 28 in all;
    // the default limit of 16 would cut the comparison short. The null date has status 2.
    EXPECT_EQ(hex(out.bytes(), 40),
              "FE FF FF FF 00 00 00 00 00 00 00 00 90 03 E2 40 02 00 00 00 00 00 00 00 00 00 00 00");
    Archive in(out.bytes());
    std::int32_t n = 0;
    OleDate a, b;
    EXPECT_TRUE(in.readInt32(n) && in.readDate(a) && in.readDate(b));
    EXPECT_EQ(n, -2);
    EXPECT_EQ(a, OleDate(36892.5));
    EXPECT_EQ(b.status(), OleDate::Null);
}

TEST(Archive, ReadsTheUtf16FormAsCp932)
{
    struct Case {
        std::string bytes, text;
    };
    // The lengths are given because the bytes contain zeros. After the mark FF FE FF comes the
    // number of 16-bit units, in one byte or, after another FF, in two; the units are low byte
    // first, so 68 88 is U+8868.
    const Case cases[] = {
        {std::string("\xFF\xFE\xFF\x01\x68\x88", 6), "\x95\x5C"},    // 表, 1-byte unit count
        {std::string("\xFF\xFE\xFF\x00", 4), ""},                    // empty
        {std::string("\xFF\xFE\xFF\x02\x41\x00\x42\x00", 8), "AB"},  // ASCII units
        {std::string("\xFF\xFE\xFF\xFF\x02\x00\x42\x30\x44\x30", 10),
         "\x82\xA0\x82\xA2"},  // あい, 3-byte count
    };
    // Shared by all the cases, so the empty text must also clear what the case before it left.
    std::string text;
    for (const auto& c : cases) {
        EXPECT_EQ(readOneText(c.bytes, text), Archive::State::Ok) << c.text;
        EXPECT_EQ(text, c.text);
    }
}

TEST(Archive, Utf16CharactersWithoutACp932FormBecomeQuestionMarks)
{
    // Uses the longer count in all cases, even for short texts; the length must fit 16 bits, as
    // 60000 does.
    const auto units = [](std::u16string_view s) {
        std::string out("\xFF\xFE\xFF\xFF", 4);
        out += static_cast<char>(s.size() & 0xFF);
        out += static_cast<char>(s.size() >> 8);
        for (char16_t u : s) {
            out += static_cast<char>(u & 0xFF);
            out += static_cast<char>(u >> 8);
        }
        return out;
    };
    struct Case {
        const char* what;
        std::u16string utf16;
        std::string cp932;
    };
    const Case cases[] = {
        {"lone surrogate", u"A\xD800" u"B", "A?B"},
        {"character outside CP932 (U+00E9)", u"caf\u00E9", "caf?"},
        {"pair outside the plane: one mark", u"x\U0001F600y", "x?y"},
        {"mixed with Japanese", u"\u8868\u00E9\u3042", "\x95\x5C?\x82\xA0"},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(readOneText(units(c.utf16), text), Archive::State::Ok) << c.what;
        EXPECT_EQ(text, c.cp932) << c.what;
    }
    // A long text of nothing but such characters stays linear and exact.
    std::u16string many(60000, u'\u00E9');
    // The single Z shows that each replaced character still takes exactly one place.
    many[1000] = u'Z';
    std::string text;
    EXPECT_EQ(readOneText(units(many), text), Archive::State::Ok);
    std::string expected(60000, '?');
    expected[1000] = 'Z';
    EXPECT_EQ(text, expected);
}

TEST(Archive, ShortInputAsksForMoreAndBadInputIsRefused)
{
    std::string text;
    // Every strict prefix of a whole text needs more bytes.
    Archive out;
    // 300 letters and a 3-byte prefix make 303 bytes, so the cuts run from 0 to 301.
    out.writeText(std::string(300, 'y'));
    for (std::size_t cut = 0; cut < out.bytes().size(); cut += 7)
        EXPECT_EQ(readOneText(std::string_view(out.bytes()).substr(0, cut), text), Archive::State::NeedMore)
            << cut;

    ArchiveLimits small;
    small.maxText = 100;
    small.maxRecord = 1000;
    struct Case {
        const char* what;
        std::string bytes;
    };
    // These must be Bad and not NeedMore, even where the bytes are incomplete: waiting for more
    // cannot bring the length under the cap. In the last case 51 units are 102 bytes, so the cap
    // of 100 applies to bytes, not units.
    const Case bad[] = {
        {"text over its cap", std::string("\x65", 1) + std::string(101, 'z')},
        {"length over the cap before its bytes arrive", std::string("\xFF\xFF\xFF\x00\x00\x00\x10", 7)},
        {"64-bit length marker", std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 7)},
        {"UTF-16 length 65534 (FF FE FF) over the cap", std::string("\xFF\xFE\xFF\xFF\xFE\xFF\x41\x00", 8)},
        {"UTF-16 over its cap", std::string("\xFF\xFE\xFF\x33", 4) + std::string(102, 'A')},
    };
    for (const auto& c : bad)
        EXPECT_EQ(readOneText(c.bytes, text, small), Archive::State::Bad) << c.what;

    // A record larger than its cap is bad even when each text fits.
    Archive big;
    // Each text takes 1 + 99 bytes, so ten fill the record cap of 1000 and twelve need 1200.
    for (int i = 0; i < 12; ++i)
        big.writeText(std::string(99, 'r'));
    Archive in(big.bytes(), small);
    // The single results do not matter, since the failure sticks and shows in the state
    // afterwards.
    for (int i = 0; i < 12; ++i)
        in.readText(text);
    EXPECT_EQ(in.state(), Archive::State::Bad);
}

TEST(Archive, NonNumberDatesAreBadAndFailureSticks)
{
    Archive out;
    out.writeInt32(0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    out.writeDate(OleDate(0.0));
    std::string bytes = out.bytes();
    // Offset 8 skips the 4-byte integer and the date's 4-byte status.
    std::memcpy(bytes.data() + 8, &nan, 8);  // the date's double becomes NaN
    Archive in(bytes);
    std::int32_t n = 5;
    // Starts with a value other than the one written, so that a failed read that stored something
    // would be noticed.
    OleDate d(1.0);
    EXPECT_TRUE(in.readInt32(n));
    EXPECT_FALSE(in.readDate(d));
    EXPECT_EQ(in.state(), Archive::State::Bad);
    EXPECT_EQ(d, OleDate(1.0));  // untouched
    EXPECT_FALSE(in.readInt32(n));
    EXPECT_EQ(in.state(), Archive::State::Bad);

    // A finite date outside the OLE range is kept as an invalid date.
    Archive far;
    // This zero serves as the status of a date built by hand; the 8 bytes added below hold its
    // double, which therefore starts at offset 4.
    far.writeInt32(0);
    const double huge = 1e12;
    std::string farBytes = far.bytes() + std::string(8, '\0');
    std::memcpy(farBytes.data() + 4, &huge, 8);
    Archive farIn(farBytes);
    // The read succeeds, unlike with NaN: the value is a number, and the date itself carries the
    // invalid status.
    EXPECT_TRUE(farIn.readDate(d));
    EXPECT_EQ(d.status(), OleDate::Invalid);
}
