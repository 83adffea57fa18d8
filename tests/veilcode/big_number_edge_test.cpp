// Edge cases of the big numbers as one table: the value (or "fail" for status 1), the diagnostic line on
// stderr and whether the division-by-zero message reached the message handler.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <veilcode/message.h>

#include "big_ops.h"
#include "gmp_bridge.h"

namespace {

using veilcode_test::FromMpz;

// A failed number becomes "fail" before its digits are asked for, so the table can hold both
// outcomes as plain text.
std::string Show(CQBigNumber x)
{
    return x.GetStatus() != 0 ? "fail" : x.ToDisplay(10);
}

// Joins the return code and the value, which is written in decimal whatever radix was read: "ff"
// in radix 16 gives "0:255". After a failure nothing follows the colon, so "12a" in radix 10 gives
// "1:".
std::string Read(const std::string& text, uint16_t radix)
{
    CQBigNumber x;
    int rc = x.FromDisplay(text, radix);
    return std::to_string(rc) + ":" + (rc == 0 ? Show(x) : "");
}

// For operands too large for the integer constructor, such as 99999999999. The return code is
// dropped, so pass only decimal text that is known to read in.
CQBigNumber N(const char* decimal)
{
    CQBigNumber x;
    x.FromDisplay(decimal, 10);
    return x;
}

// Goes through GMP because reading text fails from 2^800 on, while the cases need operands up to
// 2^815.
CQBigNumber Power2(int k)
{
    return FromMpz(mpz_class(1) << k);
}

// One row of the table. The defaults are expectations too: a row that names no diagnostic and no
// message box fails if the operation prints or reports anything.
struct EdgeCase {
    const char* name;
    std::function<std::string()> run;
    std::string want;
    std::string diagnostic = "";  // expected stderr text
    bool messageBox = false;
};

// Written as byte escapes, so the comparison does not depend on the encoding of this source file.
const std::string kDivideByZero = "0\x82\xc5\x8f\x9c\x8e\x5a\x82\xb5\x82\xdc\x82\xb5\x82\xbd.";

// Numbers have 51 digits of 16 bits, and "used" is the index of the highest digit in use, 0 to 50.
// The limits differ by operation: reading text and adding like signs fail from 2^800 on, while
// products and left shifts may fill all 816 bits. A product also fails up front when the two used
// values add up to more than 50: 2^800 * 2^16 has 50 + 1, but 2^400 * 2^415 has 25 + 25 and fits.
// The remainder by 2 is the bare parity, so -7 % 2 is 1 where -7 % 3 is -1.
const EdgeCase kEdgeCases[] = {
    {"long 65536 keeps two digits",
     [] {
         // 65536 is digit 1 followed by digit 0, so the highest index in use is 1.
         CQBigNumber x(65536);
         return Show(x) + " used " + std::to_string(x.GetUsed());
     },
     "65536 used 1"},
    {"long -65536 keeps two digits",
     [] {
         // Assignment from an integer is tried here, where the row above uses the constructor.
         CQBigNumber x;
         x = -65536;
         return Show(x) + " used " + std::to_string(x.GetUsed());
     },
     "-65536 used 1"},
    {"long minimum", [] { return Show(CQBigNumber(INT32_MIN)); }, "-2147483648"},
    {"empty text reads as zero", [] { return Read("", 10); }, "0:0"},
    {"12a is no decimal", [] { return Read("12a", 10); }, "1:"},
    {"ff in radix 16", [] { return Read("ff", 16); }, "0:255"},
    {"minus zero reads as plain zero",
     [] {
         // Reads the sign field itself, which must be cleared for zero whatever the text said.
         CQBigNumber x;
         x.FromDisplay("-0", 10);
         return std::to_string(x.GetSign());
     },
     "0"},
    {"2^800 - 1 reads in",
     [] { return Read(mpz_class((mpz_class(1) << 800) - 1).get_str(), 10).substr(0, 2); }, "0:"},
    {"2^800 does not read", [] { return Read(mpz_class(mpz_class(1) << 800).get_str(), 10); },
     "1:", "Oops status == TRUE in +\n"},
    {"zero displays as 0", [] { return CQBigNumber().ToDisplay(10); }, "0"},
    {"-255 in radix 16", [] { return CQBigNumber(-255).ToDisplay(16); }, "-FF"},
    {"radix 17 gives nothing", [] { return CQBigNumber(5).ToDisplay(17); }, ""},
    {"-7 / 2 truncates", [] { return Show(CQBigNumber(-7) / 2); }, "-3"},
    {"-7 % 3 takes the dividend's sign", [] { return Show(CQBigNumber(-7) % 3); }, "-1"},
    {"-7 % 2 is the parity", [] { return Show(CQBigNumber(-7) % 2); }, "1"},
    {"5 % 7 is 5", [] { return Show(CQBigNumber(5) % 7); }, "5"},
    {"7 / 0 fails and tells", [] { return Show(CQBigNumber(7) / 0); }, "fail", "Oops status == TRUE in /\n",
     true},
    {"mod 0 fails and tells", [] { return Show(CQBigNumber(7).mod(0)); }, "fail",
     "Oops status == TRUE in /\n", true},
    {"top-of-range division reports the last doubling",
     [] { return (FromMpz((mpz_class(1) << 816) - 1) / 3).ToDisplay(16).substr(0, 4); }, "5555",
     "Oops status == TRUE in <<(2)\n"},
    {"residue sum equal to the modulus", [] { return Show(CQBigNumber(65537).mod(65537)); }, "0"},
    {"mod reduces all 51 digits", [] { return Show(FromMpz((mpz_class(1) << 815) + 12345).mod(1000003)); },
     "489759"},
    {"mod2 after mod with the same modulus",
     [] {
         // The first result is dropped; the call is there to leave the residues for 1000003
         // behind. The mod2 of a different object must then work with them: 123456789 - 123 *
         // 1000003 = 456420.
         CQBigNumber(5000000).mod(1000003);
         return Show(CQBigNumber(123456789).mod2(1000003));
     },
     "456420"},
    {"powmod2 leaves its modulus in the residue cache",
     [] {
         // Three separate objects take part: mod sets the cache up for 999983, powmod2 moves it to
         // 1000003, and mod2 must answer for 1000003.
         CQBigNumber(5).mod(999983);
         CQBigNumber(3).powmod2(100, 1000003);
         return Show(CQBigNumber(123456789).mod2(1000003));
     },
     "456420"},
    {"mod of a negative modulus fails", [] { return Show(CQBigNumber(100).mod(-7)); }, "fail"},
    {"mod2 of a negative modulus fails", [] { return Show(CQBigNumber(100).mod2(-7)); }, "fail"},
    {"0 ^ 0 is 1", [] { return Show(CQBigNumber(0).pow(0)); }, "1"},
    {"2 ^ -1 is 0", [] { return Show(CQBigNumber(2).pow(-1)); }, "0"},
    {"0 ^ -1 fails", [] { return Show(CQBigNumber(0).pow(-1)); }, "fail"},
    {"(-1) ^ 3 is -1", [] { return Show(CQBigNumber(-1).pow(3)); }, "-1"},
    {"2 ^ 815 fits", [] { return CQBigNumber(2).pow(815).ToDisplay(16).substr(0, 2); }, "80"},
    {"2 ^ 816 fails", [] { return Show(CQBigNumber(2).pow(816)); }, "fail", "Oops status == TRUE in *(2)\n"},
    {"131071 ^ 48 fits", [] { return std::to_string(Show(CQBigNumber(131071).pow(48)).size()); }, "246"},
    {"powmod by zero fails", [] { return Show(CQBigNumber(3).powmod(5, 0)); }, "fail"},
    {"powmod of a negative base fails", [] { return Show(CQBigNumber(-3).powmod(5, 7)); }, "fail"},
    {"powmod2 of a negative exponent fails", [] { return Show(CQBigNumber(3).powmod2(-5, 7)); }, "fail"},
    {"powmod modulo 1 is 0", [] { return Show(CQBigNumber(12345).powmod(0, 1)); }, "0"},
    {"powmod2 modulo 1 is 0", [] { return Show(CQBigNumber(12345).powmod2(77, 1)); }, "0"},
    {"invmod 3 mod 7", [] { return Show(CQBigNumber().invmod(3, 7)); }, "5"},
    {"invmod -3 mod 7", [] { return Show(CQBigNumber().invmod(-3, 7)); }, "2"},
    {"invmod 2 mod 4 has none", [] { return Show(CQBigNumber().invmod(2, 4)); }, "0"},
    {"gcd 12 0", [] { return Show(CQBigNumber(12).gcd(0)); }, "12"},
    {"gcd 0 12", [] { return Show(CQBigNumber(0).gcd(12)); }, "12"},
    {"lcm 4 6", [] { return Show(CQBigNumber(4).lcm(6)); }, "12"},
    {"sqrt 99", [] { return Show(CQBigNumber(99).sqrt()); }, "9"},
    {"sqrt of 49 digits", [] { return Show((Power2(799) * 2 - 1).sqrt() - (Power2(399) * 2 - 1)); }, "0"},
    {"sqrt at 50 digits fails", [] { return Show(Power2(800).sqrt()); }, "fail"},
    {"cube root 1000", [] { return Show(CQBigNumber(1000).root(3)); }, "10"},
    {"cube root 0", [] { return Show(CQBigNumber(0).root(3)); }, "0"},
    {"fifth root rounds down", [] { return Show(N("99999999999").root(5)); }, "158"},
    {"nCr 5 0 fails", [] { return Show(CQBigNumber().nCr(5, 0)); }, "fail"},
    {"nCr 5 5", [] { return Show(CQBigNumber().nCr(5, 5)); }, "1"},
    {"nCr 52 5", [] { return Show(CQBigNumber().nCr(52, 5)); }, "2598960"},
    {"nPr 10 3", [] { return Show(CQBigNumber().nPr(10, 3)); }, "720"},
    {"factorial 20", [] { return Show(CQBigNumber(20).factorial()); }, "2432902008176640000"},
    {"factorial 65536 fails", [] { return Show(CQBigNumber(65536).factorial()); }, "fail"},
    {"Legendre 2 mod 7 is a residue", [] { return std::to_string(CQBigNumber(2).Legendre(7)); }, "1"},
    {"Legendre 3 mod 7 is none", [] { return std::to_string(CQBigNumber(3).Legendre(7)); }, "6"},
    {"product of used 50 and used 1 fails before work", [] { return Show(Power2(800) * Power2(16)); }, "fail",
     "Oops status == TRUE in *(1)\n"},
    {"used 25 times used 25 fits", [] { return Show((Power2(400) * Power2(415)) >> 815); }, "1"},
    {"a sum from 2^800 fails", [] { return Show(Power2(805) + 0); }, "fail", "Oops status == TRUE in +\n"},
    {"left shift past digit 50", [] { return Show(CQBigNumber(1) << 816); }, "fail",
     "Oops status == TRUE in <<(1)\n"},
    {"left shift out of digit 50", [] { return Show(Power2(815) << 1); }, "fail",
     "Oops status == TRUE in <<(2)\n"},
    {"failed operands are contagious", [] { return Show((CQBigNumber(1) / 0 + 1) * 3); }, "fail",
     "Oops status == TRUE in /\n", true},
    {"and", [] { return Show(CQBigNumber(-12).and_(10, 1)); }, "8"},
    {"or keeps sign by mode 1", [] { return Show(CQBigNumber(-12).or_(3, 1)); }, "-15"},
    {"xor by mode 2", [] { return Show(CQBigNumber(-12).xor_(10, 2)); }, "-6"},
};

// GoogleTest finds this overload by argument lookup and prints the row's name in place of the raw
// bytes of the struct.
void PrintTo(const EdgeCase& c, std::ostream* os)
{
    *os << c.name;
}

class Edge : public testing::TestWithParam<EdgeCase> {};

// Runs one row with the message handler and stderr both intercepted, then compares the result, the
// exact diagnostic text and the number of messages.
TEST_P(Edge, BehavesAsDocumented)
{
    // The handler holds references to these two locals, so it has to be taken out again before the
    // test returns.
    int boxes = 0;
    std::string boxText;
    veilcode::SetMessageHandler([&](const std::string& text) {
        ++boxes;
        boxText = text;
    });
    testing::internal::CaptureStderr();
    std::string got = GetParam().run();
    std::string diagnostics = testing::internal::GetCapturedStderr();
    veilcode::SetMessageHandler({});

    EXPECT_EQ(got, GetParam().want);
    EXPECT_EQ(diagnostics, GetParam().diagnostic);
    // An exact count, so a chain such as (1 / 0 + 1) * 3 must report the division once and stay
    // silent in the later steps.
    EXPECT_EQ(boxes, GetParam().messageBox ? 1 : 0);
    if (GetParam().messageBox) {
        EXPECT_EQ(boxText, kDivideByZero);
    }
}

// Test names may hold only letters, digits and underscores, so "7 / 0 fails and tells" turns into
// "7___0_fails_and_tells". They must also be unique: two rows whose names differ only in which
// punctuation mark they use would collide.
INSTANTIATE_TEST_SUITE_P(BigNumber, Edge, testing::ValuesIn(kEdgeCases),
                         [](const testing::TestParamInfo<EdgeCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(BigNumberComparison, FailedNumbersAreNeverEqual)
{
    // A failed number equals nothing, itself included, much like a floating-point NaN. Comparing
    // with == is therefore no way to find out whether a number failed; GetStatus is.
    CQBigNumber failed = CQBigNumber(1) / 0;
    CQBigNumber zero;
    EXPECT_FALSE(failed == zero);
    EXPECT_TRUE(failed != failed);
    EXPECT_TRUE(failed < zero);  // the ordering looks at magnitudes only, and these are both zero
    EXPECT_TRUE(CQBigNumber(-5) < CQBigNumber(-3));
    EXPECT_TRUE(CQBigNumber(3) > CQBigNumber(-300));
}

// The four steps share one object and depend on their order: 41 is returned and becomes 42, then
// 43 is returned, then 43 again while x drops to 42, and finally 41.
TEST(BigNumberIncrement, PrefixAndPostfixReturnNewAndOldValues)
{
    CQBigNumber x(41);
    EXPECT_EQ(Show(x++), "41");
    EXPECT_EQ(Show(++x), "43");
    EXPECT_EQ(Show(x--), "43");
    EXPECT_EQ(Show(--x), "41");
}

}  // namespace
