/*
 * Checks a date kept as a count of days from 30 December 1899, and the number texts that go with
 * it. The date tests convert calendar parts to the value and back, round to whole seconds and
 * expect an invalid status for values out of range. The number tests set strict parsing, which
 * takes nothing but blanks around a number, against lenient parsing of a leading number. The
 * six-decimal format is compared with std::to_chars over fixed and seeded random values.
 */
#include "platform/number_text.h"
#include "platform/ole_date.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace murex;

TEST(OleDate, KnownDatesAndTheirParts)
{
    struct Case {
        int y, mo, d, h, mi, s;
        double value;
    };
    // Below zero the fraction still counts forward from midnight: -1.25 is one day before the
    // 30th, plus a quarter of a day, so 06:00 on the 29th.
    const Case cases[] = {
        {2001, 1, 1, 12, 0, 0, 36892.5},     {1899, 12, 30, 0, 0, 0, 0.0},
        {1899, 12, 29, 6, 0, 0, -1.25},      {1900, 1, 1, 18, 0, 0, 2.75},
        {100, 1, 1, 0, 0, 0, OleDate::kMin}, {2024, 2, 29, 23, 59, 59, 45351.0 + 86399.0 / 86400},
    };
    for (const auto& c : cases) {
        const OleDate date = OleDate::fromParts(c.y, c.mo, c.d, c.h, c.mi, c.s);
        ASSERT_TRUE(date.isValid());
        EXPECT_DOUBLE_EQ(date.value(), c.value) << c.y << "-" << c.mo << "-" << c.d;
        const auto p = OleDate(c.value).toParts();
        ASSERT_TRUE(p);
        EXPECT_EQ(std::tie(p->year, p->month, p->day, p->hour, p->minute, p->second),
                  std::tie(c.y, c.mo, c.d, c.h, c.mi, c.s));
    }
    const auto p = OleDate(36892.5).toParts();
    EXPECT_EQ(p->dayOfWeek, 2);  // 1 January 2001 was a Monday
    EXPECT_EQ(p->dayOfYear, 1);
}

TEST(OleDate, RoundsToTheNearestSecond)
{
    const double second = 1.0 / 86400;
    const auto up = OleDate(36892.5 + 0.6 * second).toParts();
    const auto down = OleDate(36892.5 + 0.4 * second).toParts();
    EXPECT_EQ(up->second, 1);
    EXPECT_EQ(down->second, 0);
    // The carry runs from the seconds all the way up to the year.
    const auto carry = OleDate(36892.0 - 0.3 * second).toParts();  // 23:59:59.7 on 31 December 2000
    EXPECT_EQ(carry->year, 2001);
    EXPECT_EQ(carry->month, 1);
    EXPECT_EQ(carry->day, 1);
    EXPECT_EQ(carry->hour, 0);
    // 59.7 seconds round to 60, which must appear as the next minute and not as 12:00:60.
    EXPECT_EQ(formatTimeText(OleDate(36892.5 + 59.7 * second)), "2001/01/01 12:01:00");
    // Local clock to the whole second.
    const OleDate now = OleDate::now();
    // In seconds the value is in the billions, where a double is exact to about a millionth. The
    // tolerance absorbs that but not a fraction of a second.
    EXPECT_NEAR(now.value() * 86400, std::round(now.value() * 86400), 1e-3);
}

TEST(OleDate, OutsideValuesBecomeInvalid)
{
    // NaN compares false with both limits, so a test for "below the minimum or above the maximum"
    // would let it through.
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), OleDate::kMax + 1, OleDate::kMin - 1};
    for (double v : bad) {
        const OleDate d(v);
        EXPECT_EQ(d.status(), OleDate::Invalid) << v;
        EXPECT_FALSE(d.toParts());
        EXPECT_EQ(formatTimeText(d), "");
    }
    EXPECT_EQ(OleDate(1.0, static_cast<OleDate::Status>(7)).status(), OleDate::Invalid);
    EXPECT_EQ(OleDate(1.0, OleDate::Null).status(), OleDate::Null);
    EXPECT_FALSE(OleDate::fromParts(2001, 2, 29, 0, 0, 0).isValid());
    EXPECT_FALSE(OleDate::fromParts(2001, 1, 1, 24, 0, 0).isValid());
}

TEST(OleDate, TextsIgnoreTheProcessLocale)
{
    // Both locales write a decimal comma, so text made with printf would read "36892,500000".
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        if (!std::setlocale(LC_ALL, name)) GTEST_SKIP() << "locale " << name << " is not installed";
        EXPECT_EQ(OleDate(36892.5).toFixedText(), "36892.500000") << name;
        EXPECT_EQ(formatFixed6(-0.1234567), "-0.123457");
        EXPECT_EQ(parseDouble("36892.5"), 36892.5);
        EXPECT_EQ(formatTimeText(OleDate(36892.5)), "2001/01/01 12:00:00");
    }
    // The locale belongs to the whole process and would reach later tests.
    std::setlocale(LC_ALL, "C");
}

TEST(NumberText, ParsesOnlyWholeNumbers)
{
    EXPECT_EQ(parseDouble(" 36892.500000\r\n"), 36892.5);
    EXPECT_EQ(parseDouble("+1e3"), 1000.0);
    // "1e999" is well formed but too large for a double, and is refused rather than read as
    // infinity.
    for (const char* bad : {"", " ", "+", "1,5", "1.5x", "nan", "inf", "+-1", "1e999"})
        EXPECT_FALSE(parseDouble(bad)) << bad;
    EXPECT_EQ(parseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(parseInt32(" 42 "), 42);
    for (const char* bad : {"2147483648", "4.0", "0x10", "", "--1"})
        EXPECT_FALSE(parseInt32(bad)) << bad;
}

TEST(NumberText, LeadingNumbersLikeTheCRuntime)
{
    struct Case {
        const char* text;
        double d;
        std::int32_t l;
    };
    // Each function reads as far as the text fits its type: "+7.5e1z" is 75 as a double, but the
    // integer stops at the point and gives 7. No leading number gives 0, and integers out of range
    // stop at the 32-bit limits.
    const Case cases[] = {
        {"36892.500000", 36892.5, 36892},
        {"  -12abc", -12.0, -12},
        {"x12", 0.0, 0},
        {"", 0.0, 0},
        {"+7.5e1z", 75.0, 7},
        {"nan", 0.0, 0},
        {".5", 0.5, 0},
        {"99999999999", 99999999999.0, INT32_MAX},
        {"-99999999999", -99999999999.0, INT32_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(leadingDouble(c.text), c.d) << c.text;
        EXPECT_EQ(leadingInt32(c.text), c.l) << c.text;
    }
}

// The six-decimal text is written with integer arithmetic for everyday values; it must round
// exactly as the standard formatter does, ties included.
TEST(NumberText, FixedSixDecimalsAsTheStandardFormatter)
{
    const auto standard = [](double v) {
        // Room for 1e300, which takes 301 digits, a point and six decimals. to_chars writes no
        // terminator, so the end comes from ptr.
        char buf[400];
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6).ptr);
    };
    std::vector<double> values = {0.0,        -0.0,         0.0000005,   0.0000015,    0.0000025,
                                  -0.0000005, 1e-300,       5e-324,      36892.5,      2958465.999999,
                                  4294967295.9999995, 4294967296.0, 1e300, -1e17, 0.1234565, 12.0000005};
    // The fixed seed makes a failure repeatable.
    std::mt19937_64 random(42);
    for (int i = 0; i < 200000; ++i) {
        const double scale = std::ldexp(1.0, static_cast<int>(random() % 80) - 40);
        // The top 53 bits divided by 2^53 give a number from 0 up to 1. Less 0.5 it takes both
        // signs, and the scale runs from 2^-40 to 2^39.
        values.push_back((static_cast<double>(random() >> 11) / 9007199254740992.0 - 0.5) * scale);
        // Values a few units away from a tie at the sixth decimal.
        const double tie = (static_cast<double>(random() % 100000000) + 0.5) / 1e6;
        // Moves to the neighbouring double below or above. A draw of 123456 gives 0.1234565, where
        // that single step can decide how the sixth decimal rounds.
        values.push_back(std::nextafter(tie, random() % 2 ? 0.0 : 1e9));
    }
    for (double v : values)
        ASSERT_EQ(formatFixed6(v), standard(v)) << std::hexfloat << v;
}
