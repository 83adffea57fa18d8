#include "platform/cp932.h"

#include <gtest/gtest.h>

#include <QString>

using namespace murex;

TEST(Cp932, ConvertsBothWaysByteForByte)
{
    // 表 has the trail byte 0x5C; half-width katakana are single bytes.
    const std::string sjis = "\x95\x5C\x8E\xA6 \xD2\xAF\xBE\xB0\xBC\xDE";
    EXPECT_EQ(utf8ToCp932("表示 ﾒｯｾｰｼﾞ"), sjis);
    EXPECT_EQ(cp932ToUtf8(sjis), "表示 ﾒｯｾｰｼﾞ");
    EXPECT_EQ(cp932ToQString(sjis), QString::fromUtf8("表示 ﾒｯｾｰｼﾞ"));
    EXPECT_EQ(qstringToCp932(QString::fromUtf8("受信箱")), cp932("受信箱"));
    EXPECT_EQ(utf16ToCp932(u"表"), "\x95\x5C");
    EXPECT_EQ(cp932("\\~"), "\\~");  // ASCII stays ASCII
}

TEST(Cp932, ReportsWhatCannotBeConvertedInsteadOfSubstituting)
{
    ConversionError error;
    EXPECT_FALSE(utf8ToCp932("ab\xF0\x9F\x98\x80", &error));  // an emoji has no CP932 form
    EXPECT_EQ(error.offset, 2u);
    EXPECT_FALSE(utf8ToCp932("a\xFF", &error));  // not UTF-8
    EXPECT_EQ(error.offset, 1u);
    EXPECT_FALSE(cp932ToUtf8("ok\x81", &error));  // a lead byte without its trail
    EXPECT_EQ(error.offset, 2u);
    EXPECT_FALSE(utf16ToCp932(std::u16string(1, char16_t(0xD800))));  // lone surrogate
    EXPECT_THROW(cp932("\xF0\x9F\x98\x80"), std::logic_error);
}

TEST(Cp932, DisplayReplacesOnlyTheBadBytes)
{
    EXPECT_EQ(cp932ToDisplay("a\x80\x95\x5C"), QString::fromUtf8("a\xEF\xBF\xBD表"));
    const QString bad(QChar(0xFFFD));
    struct Case {
        std::string bytes;
        QString shown;
    };
    const Case cases[] = {
        {"\x95", bad},                                        // lead byte at the end
        {"\x81\x20z", bad + " z"},                            // lead byte with a trail that cannot be one
        {"\xFF\xFF\xFF", bad + bad + bad},                    // one mark per bad byte
        {"\x80\x95\x5C\xA0", bad + QString::fromUtf8("表") + bad},  // good text between bad bytes
        {"", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cp932ToDisplay(c.bytes), c.shown) << c.bytes;
    std::string alternating;
    for (int i = 0; i < 100000; ++i)
        alternating += "a\xFF";
    const QString shown = cp932ToDisplay(alternating);
    ASSERT_EQ(shown.size(), 200000);
    EXPECT_EQ(shown.count(QChar(0xFFFD)), 100000);
}

TEST(Cp932, CountsAndCutsWithoutSplittingDoubleByteCharacters)
{
    const std::string text = "a\x95\x5C"
                             "b\x8E\xA6";  // a 表 b 示
    EXPECT_EQ(cp932CharCount(text), 4u);
    struct Case {
        std::size_t max, length;
    };
    for (const Case c : {Case{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 4}, {5, 4}, {6, 6}, {99, 6}})
        EXPECT_EQ(cp932CutLength(text, c.max), c.length) << "max " << c.max;
    EXPECT_EQ(cp932Cut(text, 2), "a");
    EXPECT_EQ(cp932CutLength("ab\x95", 3), 2u);  // a trailing lone lead byte is never kept
}

// The find walks characters: a needle is found at a character start, never at the second byte of a
// double-byte character, even where the bytes there match.
TEST(Cp932, FindsOnlyAtCharacterBoundaries)
{
    const std::string hyo = "\x95\x5C";  // 表, whose second byte is '\'
    const std::string a = "\x83\x41";    // ア, whose second byte is 'A'
    struct Case {
        std::string text, needle;
        std::size_t at;
    };
    const Case cases[] = {
        {"ABC", "ABC", 0},
        {"xABC", "abc", std::string::npos},  // letter case counts
        {"abc", "ABC", std::string::npos},
        {hyo, "\\", std::string::npos},
        {hyo + "\\", "\\", 2},
        {a + "BC", "ABC", std::string::npos},  // "ABC" would start inside ア
        {a + "ABC", "ABC", 2},
        {"x" + a + a, a, 1},
        {"\x5C" + a, "\x5C\x83", 0},                   // a match may end in the middle of a character
        {"\xB1" "A", "A", 1},                           // half-width kana are single bytes
        {"\x83", "\x83", 0},                            // a lone lead byte at the end is one byte
        {a, a + "x", std::string::npos},                // longer than the text
        {cp932("受信箱の箱"), cp932("箱"), 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp932Find(c.text, c.needle), c.at) << cp932ToDisplay(c.text).toStdString();
        EXPECT_EQ(cp932Contains(c.text, c.needle), c.at != std::string::npos);
    }
    EXPECT_TRUE(cp932Contains("abc", ""));
    EXPECT_FALSE(cp932Contains("", "a"));
}
