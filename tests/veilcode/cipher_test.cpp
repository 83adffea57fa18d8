// The cipher object: the check masks, key derivation, the block cipher round trip, the keyed scramble and
// its remembered keys, and the codings.
#include <gtest/gtest.h>

#include <set>

#include <functional>
#include <random>
#include <string>

#include <veilcode/veilcode.h>

#include "gmp_bridge.h"
#include "hebo_tables.h"

namespace {

std::string Digits(size_t count, char fill = '7')
{
    return std::string(count, fill);
}

// Upper-case hex of the bytes, the only letter case that the hex readers of the cipher accept.
std::string Hex(const std::string& bytes)
{
    std::string out;
    CCipher().Bin2CharHex(out, bytes);
    return out;
}

// Takes the low byte of each generator value, so a fixed seed gives the same bytes on every run.
std::string RandomBytes(std::mt19937& rng, size_t n)
{
    std::string out(n, '\0');
    for (char& c : out)
        c = static_cast<char>(rng() & 0xFF);
    return out;
}

// Two primes of about 197 bits: n stays below 2^396 like the system's modulus.
struct KeyPair {
    std::string p;
    std::string q;
    std::string n;
    // The start values are fixed, so every KeyPair holds the same numbers, and far enough apart
    // that p and q differ. They are kept as decimal text because that is what the cipher's methods
    // take.
    KeyPair()
    {
        mpz_class a;
        mpz_class b;
        mpz_nextprime(a.get_mpz_t(), mpz_class((mpz_class(1) << 197) + 12345).get_mpz_t());
        mpz_nextprime(b.get_mpz_t(), mpz_class((mpz_class(1) << 197) + 987654321).get_mpz_t());
        p = a.get_str();
        q = b.get_str();
        n = mpz_class(a * b).get_str();
    }
};

// A named call and the code it must return: an OR of bits for the checking methods, a negative
// number for the hex readers.
struct MaskCase {
    const char* name;
    std::function<int(CCipher&)> run;
    int want;
};

void PrintTo(const MaskCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string kHex = "00112233";

// Drops the derived exponent, since the mask rows look only at the return value; E2D below does
// the same.
int Char2E(CCipher& c, const std::string& p, const std::string& q, const std::string& text)
{
    std::string e;
    return c.Char2E(p, q, text, e);
}

int E2D(CCipher& c, const std::string& p, const std::string& q, const std::string& e)
{
    std::string d;
    return c.E2D_(p, q, e, d);
}

int Cipher(CCipher& c, const std::string& e, const std::string& n, const std::string& hex)
{
    // The marker text shows whether a refused call wrote anything. That case returns -1, a value
    // no row using this helper expects, so the row fails.
    std::string out = "untouched";
    int mask = c.Cipher_(e, n, hex, out);
    return mask != 0 && out != "untouched" ? -1 : mask;  // a refused call writes nothing
}

// The byte form, run on a copy of the object as it was, must report the same mask and append nothing when
// it refuses.
int Hebo(CCipher& c, const std::string& k1, const std::string& k2, const std::string& hex)
{
    // The copy must be taken before c is used. HeboCipher changes the keys an object remembers,
    // and a later copy would start from a different state than c did.
    CCipher twin(c);
    std::string bin = "untouched";
    const int binMask = twin.HeboCipherBin(k1, k2, hex, bin);
    std::string out = "untouched";
    int mask = c.HeboCipher(k1, k2, hex, out);
    if (binMask != mask || (mask != 0 && bin != "untouched")) return -1;
    return mask != 0 && out != "untouched" ? -1 : mask;
}

// Each failed check sets its own bit, and independent failures add up: for Char2E, p of "a", q of
// "3" and an empty text give 0x01 + 0x08 + 0x10 = 0x19. Some checks shut out others: text that is
// no number is not also reported as too small. CipherCheck with 481, 481 and 201 characters gives
// just the length bits 0x02 + 0x08 + 0x40, though 201 is odd as well. The small keys can be
// followed by hand: 61 * 53 = 3233, and 5 and 7 give phi 4 * 6 = 24.
const MaskCase kMasks[] = {
    {"Char2E accepts", [](CCipher& c) { return Char2E(c, "61", "53", "pw"); }, 0},
    {"Char2E p not a number", [](CCipher& c) { return Char2E(c, "6x", "53", "pw"); }, 0x01},
    {"Char2E p below 4", [](CCipher& c) { return Char2E(c, "3", "53", "pw"); }, 0x02},
    {"Char2E q not a number", [](CCipher& c) { return Char2E(c, "61", "5x", "pw"); }, 0x04},
    {"Char2E q below 4", [](CCipher& c) { return Char2E(c, "61", "-53", "pw"); }, 0x08},
    {"Char2E empty text", [](CCipher& c) { return Char2E(c, "61", "53", ""); }, 0x10},
    {"Char2E all at once", [](CCipher& c) { return Char2E(c, "a", "3", ""); }, 0x19},
    {"Char2E text over 100 bytes", [](CCipher& c) { return Char2E(c, "61", "53", Digits(101, 'x')); }, 0x100},
    {"Char2E phi out of range",
     [](CCipher& c) { return Char2E(c, "1" + Digits(200, '0'), "1" + Digits(200, '0'), "pw"); }, 0x100},
    {"E2D_ accepts", [](CCipher& c) { return E2D(c, "5", "7", "5"); }, 0},
    {"E2D_ e not a number", [](CCipher& c) { return E2D(c, "5", "7", "5e"); }, 0x10},
    {"E2D_ e below 2", [](CCipher& c) { return E2D(c, "5", "7", "1"); }, 0x20},
    {"E2D_ phi below e", [](CCipher& c) { return E2D(c, "5", "7", "25"); }, 0x40},
    {"E2D_ e equal to phi has no inverse", [](CCipher& c) { return E2D(c, "5", "7", "24"); }, 0x80},
    {"E2D_ p and q bad", [](CCipher& c) { return E2D(c, "x", "2", "5"); }, 0x09},
    {"Cipher_ accepts", [](CCipher& c) { return Cipher(c, "7", "3233", kHex); }, 0},
    {"Cipher_ exponent 1", [](CCipher& c) { return Cipher(c, "1", "3233", kHex); }, 0x01},
    {"Cipher_ exponent text over 480",
     [](CCipher& c) { return Cipher(c, Digits(479, '0') + "17", "3233", kHex); }, 0x02},
    {"Cipher_ n of 255", [](CCipher& c) { return Cipher(c, "7", "255", kHex); }, 0x04},
    {"Cipher_ n text over 480", [](CCipher& c) { return Cipher(c, "7", Digits(477, '0') + "3233", kHex); },
     0x08},
    {"Cipher_ exponent equal to n", [](CCipher& c) { return Cipher(c, "3233", "3233", kHex); }, 0x10},
    {"Cipher_ n of 255 below the exponent", [](CCipher& c) { return Cipher(c, "300", "255", "00"); }, 0x14},
    {"Cipher_ exponent 1 and n 0", [](CCipher& c) { return Cipher(c, "1", "0", "00"); }, 0x15},
    {"Cipher_ odd hex", [](CCipher& c) { return Cipher(c, "7", "3233", "001"); }, 0x20},
    {"Cipher_ hex over 200", [](CCipher& c) { return Cipher(c, "7", "3233", Digits(202, 'A')); }, 0x40},
    {"Cipher_ lower-case hex", [](CCipher& c) { return Cipher(c, "7", "3233", "00ab"); }, 0x80},
    {"Cipher_ result over 100 bytes",
     [](CCipher& c) {
         // Keeps anything the big numbers print on stderr out of the test's output.
         testing::internal::CaptureStderr();
         int mask = Cipher(c, "3", "1" + Digits(236, '0') + "1", Digits(200, 'F'));
         testing::internal::GetCapturedStderr();
         return mask;
     },
     0x100},
    {"HeboCipher accepts", [](CCipher& c) { return Hebo(c, "1234", "99999", kHex); }, 0},
    {"HeboCipher key1 of 1", [](CCipher& c) { return Hebo(c, "1", "99999", kHex); }, 0x01},
    {"HeboCipher key1 text over 480",
     [](CCipher& c) { return Hebo(c, Digits(481, '0') + "5", "99999", kHex); }, 0x02},
    {"HeboCipher key2 below 256", [](CCipher& c) { return Hebo(c, "12", "255", kHex); }, 0x04},
    {"HeboCipher key2 text over 480",
     [](CCipher& c) { return Hebo(c, "12", Digits(481, '0') + "999", kHex); }, 0x08},
    {"HeboCipher key1 not below key2", [](CCipher& c) { return Hebo(c, "99999", "99999", kHex); }, 0x10},
    {"HeboCipher key2 below 256 and below key1", [](CCipher& c) { return Hebo(c, "300", "255", kHex); }, 0x14},
    {"HeboCipher key1 of 1 and key2 of 0", [](CCipher& c) { return Hebo(c, "1", "0", "ab"); }, 0x95},
    {"HeboCipher odd hex", [](CCipher& c) { return Hebo(c, "1234", "99999", "ABC"); }, 0x20},
    {"HeboCipher hex over 200", [](CCipher& c) { return Hebo(c, "1234", "99999", Digits(202, '0')); }, 0x40},
    {"HeboCipher lower-case hex", [](CCipher& c) { return Hebo(c, "1234", "99999", "ab"); }, 0x80},
    {"HeboCipher characters beside the digit ranges",
     [](CCipher& c) {
         // Tries the neighbours of the digit ranges: ':' follows '9', '@' precedes 'A', 'G'
         // follows 'F', '/' precedes '0', and 0xB0 is '0' with its top bit set. Each must give
         // exactly 0x80; one that does not turns the result into 1.
         int mask = 0;
         for (const char* hex : {"0:", "@A", "G0", "/0", "\xB0\x30"})
             mask |= Hebo(c, "1234", "99999", hex) == 0x80 ? 0 : 1;
         return mask;
     },
     0},
    {"HeboCipher bad last character", [](CCipher& c) { return Hebo(c, "1234", "99999", Digits(199, '0') + "x"); },
     0x80},
    {"HeboCipher bad character past 200",
     [](CCipher& c) { return Hebo(c, "1234", "99999", Digits(200, '0') + "x0"); }, 0x40},
    {"HeboCipher 201 characters with a bad one",
     [](CCipher& c) { return Hebo(c, "1234", "99999", "x" + Digits(200, '0')); }, 0xE0},
    {"HeboCipher a failing key fails again",
     [](CCipher& c) { return Hebo(c, "x", "99999", kHex) == 0x01 ? Hebo(c, "x", "99999", kHex) : -2; }, 0x01},
    {"CharHex2Bin empty",
     [](CCipher& c) {
         // The output starts as "x" to show that an empty input clears it and is no error.
         std::string out = "x";
         return c.CharHex2Bin(out, "") == 0 && out.empty() ? 0 : -2;
     },
     0},
    {"CharHex2Bin odd",
     [](CCipher& c) {
         std::string out;
         return c.CharHex2Bin(out, "ABC");
     },
     -1},
    {"CharHex2Bin over 200",
     [](CCipher& c) {
         std::string out;
         return c.CharHex2Bin(out, Digits(202, '0'));
     },
     -2},
    {"CharHex2Bin bad character",
     [](CCipher& c) {
         std::string out;
         return c.CharHex2Bin(out, "0g");
     },
     -4},
    {"CharHex2Bin lower case",
     [](CCipher& c) {
         std::string out;
         return c.CharHex2Bin(out, "0a");
     },
     -4},
    {"CStringHex2Bin over 200",
     [](CCipher& c) {
         // 203 characters are both too many and odd; the length is what gets reported.
         std::string out;
         return c.CStringHex2Bin(out, Digits(203, '0'));
     },
     -2},
    {"RSA accepts",
     [](CCipher& c) {
         // RSA takes raw bytes instead of hex, and its bits are numbered differently from those of
         // Cipher_: a small n is 0x02 here and 0x04 there.
         std::string out;
         return c.RSA("7", "3233", "ab", out);
     },
     0},
    {"RSA exponent 1",
     [](CCipher& c) {
         std::string out;
         return c.RSA("1", "3233", "ab", out);
     },
     0x01},
    {"RSA n below 256",
     [](CCipher& c) {
         std::string out;
         return c.RSA("7", "200", "ab", out);
     },
     0x02},
    {"RSA count over 65535",
     [](CCipher& c) {
         // 65536 bytes break two limits at once, the count (0x04) and the block size (0x100).
         std::string out;
         return c.RSA("7", "3233", Digits(65536), out);
     },
     0x104},
    {"RSA exponent not below n",
     [](CCipher& c) {
         std::string out;
         return c.RSA("3235", "3233", "ab", out);
     },
     0x08},
    {"RSA exponent and n share a factor",
     [](CCipher& c) {
         // 61 divides 3233 = 61 * 53, so this exponent is refused although it lies in range.
         std::string out;
         return c.RSA("61", "3233", "ab", out);
     },
     0x10},
    {"RSA over 102 bytes",
     [](CCipher& c) {
         // 102 bytes are 816 bits, all that a big number holds, so 103 is the first size refused.
         std::string out;
         return c.RSA("7", "3233", Digits(103), out);
     },
     0x100},
    {"CipherCheck lengths", [](CCipher& c) { return c.CipherCheck(Digits(481), Digits(481), Digits(201)); },
     0x4A},
    {"CipherCheck passes on", [](CCipher& c) { return c.CipherCheck("1", "3233", kHex); }, 0x01},
    {"E2DCheck lengths", [](CCipher& c) { return c.E2DCheck(Digits(481), Digits(481), Digits(481)); }, 0x15},
    {"E2DCheck passes on", [](CCipher& c) { return c.E2DCheck("5", "7", "24"); }, 0x80},
};

class Masks : public testing::TestWithParam<MaskCase> {};

TEST_P(Masks, ReportTheFailedChecks)
{
    // A new object for each row, so keys remembered by one row cannot influence another.
    CCipher cipher;
    EXPECT_EQ(GetParam().run(cipher), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Cipher, Masks, testing::ValuesIn(kMasks),
                         [](const testing::TestParamInfo<MaskCase>& info) {
                             // Turns the row's name into a legal test name; rows must still differ
                             // after punctuation has become underscores.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(CipherKeys, Char2EGivesAnExponentCoprimeWithPhiThatE2DInverts)
{
    KeyPair keys;
    // phi is computed with GMP, apart from the cipher, so a wrong phi inside the cipher cannot
    // confirm itself.
    mpz_class phi = (mpz_class(keys.p) - 1) * (mpz_class(keys.q) - 1);
    CCipher cipher;
    for (const char* text : {"57394secret", "a", "806245pass word", "\x7f\x7f\x7f"}) {
        std::string e;
        std::string d;
        ASSERT_EQ(cipher.Char2E(keys.p, keys.q, text, e), 0) << text;
        mpz_class ev(e);
        EXPECT_EQ(gcd(ev, phi), 1) << text;
        EXPECT_TRUE(ev >= 1 && ev < phi) << text;
        ASSERT_EQ(cipher.E2D_(keys.p, keys.q, e, d), 0) << text;
        // The defining property of the pair: e * d leaves 1 modulo phi, which is what lets d undo
        // e.
        EXPECT_EQ(mpz_class(ev * mpz_class(d) % phi), 1) << text;
    }
}

TEST(CipherKeys, Char2ESearchGoesOnFromTwoPastPhiMinusTwo)
{
    // phi = 24; the text's number 22 has no inverse, 23 is phi - 1, so the search restarts at 2 and
    // stops at 5, the first number from 2 on that is coprime with 24.
    CCipher cipher;
    std::string e;
    // The byte 0x16 is 22, which shares the factor 2 with 24; the byte 0x15 below is 21, which
    // shares 3.
    ASSERT_EQ(cipher.Char2E("5", "7", "\x16", e), 0);
    EXPECT_EQ(e, "5");
    ASSERT_EQ(cipher.Char2E("5", "7", "\x15", e), 0);
    EXPECT_EQ(e, "5");  // 21 and 22 have no inverse either
}

TEST(CipherKeys, LongTextsAreTakenModuloPhiAndKeepTheirOwnExponent)
{
    // Texts whose number reaches phi start the search from their remainder, so they do not all end at the
    // first small number coprime with phi.
    KeyPair keys;
    const mpz_class phi = (mpz_class(keys.p) - 1) * (mpz_class(keys.q) - 1);
    CCipher cipher;
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        // At 66 or 67 bytes the text's number has over 520 bits, well past phi with about 394.
        // Fill letter and suffix change with i, so no two texts are alike.
        const std::string text = "57394" + std::string(60, 'a' + i % 26) + std::to_string(i);
        std::string e;
        ASSERT_EQ(cipher.Char2E(keys.p, keys.q, text, e), 0);
        mpz_class x;
        // Reads the text as one number with the first byte most significant, the same order the
        // cipher uses.
        mpz_import(x.get_mpz_t(), text.size(), 1, 1, 0, 0, text.data());
        // Guards the premise: if a text's number were below phi, the reduction would not be tested
        // at all.
        ASSERT_GE(x, phi);
        const mpz_class ev(e);
        EXPECT_EQ(gcd(ev, phi), 1);
        EXPECT_GE(ev, x % phi);  // the first coprime number from the remainder on
        // Numbers coprime with phi lie close together, so a result far from the remainder would
        // mean the search had started somewhere else.
        EXPECT_LT(ev - x % phi, 1000);
        seen.insert(e);
    }
    EXPECT_EQ(seen.size(), 20u);
    // In a small case: 5 * 7 gives phi 24; 0x0101 = 257 is 17 modulo 24, which is coprime.
    std::string e;
    ASSERT_EQ(cipher.Char2E("5", "7", "\x01\x01", e), 0);
    EXPECT_EQ(e, "17");
}

TEST(CipherBlocks, DecipheringWithDReturnsThePieces)
{
    KeyPair keys;
    CCipher cipher;
    std::string e;
    std::string d;
    ASSERT_EQ(cipher.Char2E(keys.p, keys.q, "57394block key", e), 0);
    ASSERT_EQ(cipher.E2D_(keys.p, keys.q, e, d), 0);
    std::mt19937 rng(20261219);
    for (int round = 0; round < 200; ++round) {
        // The length runs from 1 to 64 bytes, drawn before the bytes themselves.
        std::string piece = RandomBytes(rng, 1 + rng() % 64);
        if (round % 10 == 0) piece[0] = '\0';  // leading zero bytes do not come back
        std::string there;
        std::string back;
        ASSERT_EQ(cipher.Cipher_(e, keys.n, Hex(piece), there), 0);
        // Two hex characters per byte, so at most 99 bytes. That stays within the 200 characters
        // Cipher_ accepts, which the way back below relies on.
        EXPECT_LE(there.size(), 2u * 99);
        ASSERT_EQ(cipher.Cipher_(d, keys.n, there, back), 0);
        // The block travels as a number, which has no leading zeros. 00 00 41 comes back as 41,
        // and a block of nothing but zeros comes back empty.
        size_t first = piece.find_first_not_of('\0');
        EXPECT_EQ(back, Hex(first == std::string::npos ? "" : piece.substr(first))) << round;
    }
}

TEST(CipherBlocks, VariantsAgreeAndZeroGivesNoBytes)
{
    KeyPair keys;
    CCipher cipher;
    std::string a;
    std::string b;
    std::string c;
    // CipherBN and CipherBNold take the keys as numbers, so the same exponent and modulus are
    // prepared in both forms.
    CQBigNumber e(65537);
    CQBigNumber n;
    n.FromDisplay(keys.n, 10);
    ASSERT_EQ(cipher.Cipher_("65537", keys.n, "0102030405060708", a), 0);
    ASSERT_EQ(cipher.CipherBN(e, n, "0102030405060708", b), 0);
    ASSERT_EQ(cipher.CipherBNold(e, n, "0102030405060708", c), 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(cipher.Cipher("65537", keys.n, "0102030405060708"), a);
    std::string bytes;
    // RSA returns raw bytes, so its result is turned into hex before it is compared with the
    // others.
    ASSERT_EQ(cipher.RSA("65537", keys.n, std::string("\1\2\3\4\5\6\7\x08", 8), bytes), 0);
    EXPECT_EQ(Hex(bytes), a);
    // Starts non-empty to show that the result of a zero block replaces the old content with
    // nothing.
    std::string zero = "x";
    ASSERT_EQ(cipher.Cipher_("65537", keys.n, "0000", zero), 0);
    EXPECT_EQ(zero, "");
}

// The two keys satisfy the rule that key1 must be below key2: key1 has 30 digits and key2 has 50.
// Swapped, they are refused, which a later case makes use of.
class Scramble : public testing::Test {
protected:
    static constexpr const char* kKey1 = "123456789012345678901234567890";
    static constexpr const char* kKey2 = "98765432109876543210987654321098765432109876543210";
};

TEST_F(Scramble, TwiceGivesBackEveryLengthAndOnceChangesIt)
{
    std::mt19937 rng(7);
    CCipher cipher;
    // Goes up to 100 bytes, the 200 hex characters that HeboCipher accepts.
    for (size_t len = 0; len <= 100; ++len) {
        std::string in = Hex(RandomBytes(rng, len));
        std::string once;
        std::string twice;
        ASSERT_EQ(cipher.HeboCipher(kKey1, kKey2, in, once), 0) << len;
        ASSERT_EQ(cipher.HeboCipher(kKey1, kKey2, once, twice), 0) << len;
        // The byte form appends to its output where the hex form replaces it. "kept" must
        // therefore still stand in front of the result.
        std::string bin = "kept";
        ASSERT_EQ(cipher.HeboCipherBin(kKey1, kKey2, in, bin), 0) << len;
        EXPECT_EQ(Hex(bin), Hex("kept") + once) << len;
        EXPECT_EQ(once.size(), in.size());
        EXPECT_EQ(twice, in) << len;
        // An empty block has nothing that could change.
        if (len > 0) {
            EXPECT_NE(once, in) << len;
        }
        std::string plain;
        std::string back;
        cipher.HeboCipherOld(plain, RandomBytes(rng, len));
        // The unkeyed form is checked from its own output: plain is scrambled into back, and back
        // into plain again. The last call overwrites plain, hence the copy to compare with.
        std::string copy = plain;
        cipher.HeboCipherOld(back, plain);
        cipher.HeboCipherOld(plain, back);
        EXPECT_EQ(plain, copy) << len;
    }
}

TEST_F(Scramble, TablesFollowTheRulesAtEveryBlockLength)
{
    std::mt19937 rng(11);
    // The bound is included, so the largest block that the tables cover is tested as well.
    for (size_t len = 0; len <= veilcode::detail::kMaxScrambleBytes; ++len) {
        std::string fast = RandomBytes(rng, len);
        std::string ruled = fast;
        // Both functions work in place, so each gets its own copy of the same random bytes.
        // ScrambleByRules serves as the reference: a change to the tables or to the rules alone
        // shows up here with the block length at which they part.
        veilcode::detail::Scramble(reinterpret_cast<unsigned char*>(fast.data()), len);
        veilcode::detail::ScrambleByRules(reinterpret_cast<unsigned char*>(ruled.data()), len);
        EXPECT_EQ(Hex(fast), Hex(ruled)) << len;
    }
}

TEST_F(Scramble, KnownAnswers)
{
    // These vectors freeze the re-orderings and bit permutations (one length per remainder mod 4);
    // enciphered data depends on them.
    struct Vector {
        const char* in;
        const char* fixed;  // stages 2 and 3 alone
        const char* keyed;  // keys 1000 and 987654321987654321
    };
    const Vector kVectors[] = {
        {"0001020304050607", "1F605F20C0BF80FF", "06053398DD892667"},
        {"000102030405060708", "EFFF302050408F9F7F", "3002864BF8CA1F963B"},
        {"00010203040506070809", "0AF60BFB0600FD01FC08", "F06CACA50FF5985A510E"},
        {"000102030405060708090A", "08F300FB09F201FA0AF902", "7017D24A30EDC7B572A3D0"},
    };
    CCipher cipher;
    for (const Vector& v : kVectors) {
        std::string bytes;
        std::string out;
        // CharHex2Bin returns the number of bytes, so a positive result means the vector was read;
        // its errors are negative.
        ASSERT_GT(cipher.CharHex2Bin(bytes, v.in), 0);
        // Takes no keys, so this result depends on the fixed stages alone. If it holds and the
        // keyed answer below does not, the difference lies in what the keys add.
        cipher.HeboCipherOld(out, bytes);
        EXPECT_EQ(Hex(out), v.fixed) << v.in;
        ASSERT_EQ(cipher.HeboCipher("1000", "987654321987654321", v.in, out), 0);
        EXPECT_EQ(out, v.keyed) << v.in;
    }
}

TEST_F(Scramble, FreshCopiedAndReusedObjectsAgree)
{
    std::string in = Hex("remembered keys!");
    // This object makes the first call with nothing remembered and the second with its own keys
    // still in place. The copy and the assigned object inherit that state, and all must give the
    // same text.
    CCipher reused;
    std::string first;
    ASSERT_EQ(reused.HeboCipher(kKey1, kKey2, in, first), 0);
    std::string again;
    ASSERT_EQ(reused.HeboCipher(kKey1, kKey2, in, again), 0);
    CCipher copy(reused);
    std::string copied;
    ASSERT_EQ(copy.HeboCipher(kKey1, kKey2, in, copied), 0);
    CCipher assigned;
    assigned = reused;
    std::string fromAssigned;
    ASSERT_EQ(assigned.HeboCipher(kKey1, kKey2, in, fromAssigned), 0);
    EXPECT_EQ(again, first);
    EXPECT_EQ(copied, first);
    EXPECT_EQ(fromAssigned, first);

    // Other keys in between, then the first pair again.
    std::string other;
    // Only the first key changes, so keeping a stream because the second key still matches would
    // be caught by the comparison below.
    ASSERT_EQ(reused.HeboCipher("4444", kKey2, in, other), 0);
    EXPECT_NE(other, first);
    // Going back to the first pair must rebuild the stream for it, not go on with the one for
    // "4444".
    ASSERT_EQ(reused.HeboCipher(kKey1, kKey2, in, again), 0);
    EXPECT_EQ(again, first);
}

TEST_F(Scramble, FailedCallLeavesNoStaleStream)
{
    std::string in = Hex("stale stream?");
    CCipher cipher;
    std::string out;
    ASSERT_EQ(cipher.HeboCipher(kKey1, kKey2, in, out), 0);
    // A new first key passes its checks and is remembered, but the block is refused.
    EXPECT_EQ(cipher.HeboCipher("5555", kKey2, "ABC", out), 0x20);
    std::string after;
    // Uses the same keys as the refused call. If that call had stored "5555" but kept the stream
    // of kKey1, the keys would seem unchanged and the old stream would be used again.
    ASSERT_EQ(cipher.HeboCipher("5555", kKey2, in, after), 0);
    std::string fresh;
    // A new object remembers nothing, so its answer is the reference.
    ASSERT_EQ(CCipher().HeboCipher("5555", kKey2, in, fresh), 0);
    EXPECT_EQ(after, fresh);
    // Likewise when the second key fails after the first changed.
    EXPECT_EQ(cipher.HeboCipher(kKey1, "12", in, out), 0x14);
    ASSERT_EQ(cipher.HeboCipher(kKey1, kKey2, in, after), 0);
    ASSERT_EQ(CCipher().HeboCipher(kKey1, kKey2, in, fresh), 0);
    EXPECT_EQ(after, fresh);
}

// The byte form against the hex form, each on a copy of one object that has already scrambled with other
// keys, so that remembered keys and streams are exercised too.
TEST_F(Scramble, TheByteFormActsAsTheHexFormOfItsBytes)
{
    std::mt19937 rng(5);
    struct Case {
        std::string key1, key2, bytes;
    };
    std::vector<Case> cases;
    // The lengths cover the first few remainders modulo 4 and both sides of the 100-byte limit;
    // 101 and 150 must be refused.
    for (size_t len : {0, 1, 2, 3, 4, 5, 50, 99, 100, 101, 150})
        cases.push_back({kKey1, kKey2, RandomBytes(rng, len)});
    // One row for each key rule, then one that breaks key rules and the length limit together, so
    // that combined masks are compared too.
    cases.push_back({"1", kKey2, "key1 of 1"});
    cases.push_back({"12", "255", "key2 below 256"});
    cases.push_back({kKey2, kKey1, "key1 not below key2"});
    cases.push_back({"1", "0", RandomBytes(rng, 101)});
    CCipher used;
    std::string ignored;
    // Gives the object other keys to remember, so the copies made from it start with a state that
    // has to be replaced.
    ASSERT_EQ(used.HeboCipher("4444", "77777", Hex("warm up"), ignored), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key1.substr(0, 4) + " " + c.key2.substr(0, 4) + " " + std::to_string(c.bytes.size()));
        // Both copies come from the same unchanged object; running the two forms one after the
        // other on a single object would let the first affect the second.
        CCipher fromHex(used), fromBytes(used);
        std::string hexOut = "kept", bytesOut = "kept";
        const int hexMask = fromHex.HeboCipherBin(c.key1, c.key2, Hex(c.bytes), hexOut);
        EXPECT_EQ(fromBytes.HeboCipherBytes(c.key1, c.key2, c.bytes, bytesOut), hexMask);
        EXPECT_EQ(bytesOut, hexOut);
        // Guards against both forms agreeing on a wrong refusal. The rows with bad keys all have a
        // key1 other than kKey1, so success is due exactly when key1 is kKey1 and the block has at
        // most 100 bytes.
        EXPECT_EQ(hexMask == 0, c.bytes.size() <= 100 && c.key1 == kKey1);
        // Both objects go on alike.
        std::string afterHex, afterBytes;
        // Compares what each form leaves behind, after refused calls as well: the next block must
        // come out the same from both.
        ASSERT_EQ(fromHex.HeboCipher(kKey1, kKey2, Hex("next"), afterHex), 0);
        ASSERT_EQ(fromBytes.HeboCipher(kKey1, kKey2, Hex("next"), afterBytes), 0);
        EXPECT_EQ(afterBytes, afterHex);
    }
}

class Codings : public testing::Test {
protected:
    void SetUp() override
    {
        // The handler writes into this fixture, so TearDown has to remove it before the fixture is
        // destroyed; a message reported later would reach a dead object.
        veilcode::SetMessageHandler([this](const std::string& text) { messages.push_back(text); });
    }
    void TearDown() override { veilcode::SetMessageHandler({}); }
    std::vector<std::string> messages;
    CCipher cipher;
};

// The common start of the cipher's messages. Each goes on with the method's name and a number
// telling which check failed.
const std::string kOops = "\x82\xa8\x82\xc1\x82\xc6(in CCipher::";

TEST_F(Codings, HexBothWays)
{
    std::string hex;
    // The length is given because the first byte is zero, where a plain literal would already end.
    cipher.Bin2CharHex(hex, std::string("\x00\xFF\xA5", 3));
    EXPECT_EQ(hex, "00FFA5");
    std::string bytes;
    EXPECT_EQ(cipher.CharHex2Bin(bytes, "00FFA5"), 3);
    EXPECT_EQ(bytes, std::string("\x00\xFF\xA5", 3));
    EXPECT_EQ(cipher.CStringHex2CString(cipher.CString2CStringHex("Murex")), "Murex");
    // This call and the next answer with an empty string instead of an error code.
    EXPECT_EQ(cipher.CString2CStringHex(Digits(128)), "");
    EXPECT_EQ(cipher.CStringHex2CString("00"), "");
    EXPECT_EQ(cipher.Bin2CStringHex("AZ"), "415A");
}

TEST_F(Codings, HexCharToCharTakesOnlyUpperCaseDigits)
{
    std::string out;
    EXPECT_EQ(cipher.HexCharToChar(out, "41FF", 2), 0);
    EXPECT_EQ(out, "A\xFF");
    // The pairs before the bad one stay in the output, so "A" is left. The message number names
    // the position: _1 for the first digit of a pair, _2 for the second, as with "4a" below.
    EXPECT_EQ(cipher.HexCharToChar(out, "41:1", 2), 1);  // ':' follows '9' but is no digit
    EXPECT_EQ(out, "A");
    EXPECT_EQ(cipher.HexCharToChar(out, "4a", 1), 1);
    // The missing second pair is reported as a bad first digit, so the count may exceed the text
    // without reading past it.
    EXPECT_EQ(cipher.HexCharToChar(out, "41", 2), 1);  // fewer characters than the count asks for
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], kOops + "HexCharToChar_1)");
    EXPECT_EQ(messages[1], kOops + "HexCharToChar_2)");
    EXPECT_EQ(messages[2], kOops + "HexCharToChar_1)");
}

TEST_F(Codings, PercentBothWays)
{
    std::string text;
    cipher.CharToPercentChar(text, "A\x0F");
    EXPECT_EQ(text, "%41%0F");
    std::string out;
    EXPECT_EQ(cipher.PercentCharToChar(out, "%41%0F", 2), 0);
    EXPECT_EQ(out, "A\x0F");
    // The numbers follow the three characters of a group: _1 for a missing percent sign, _2 for
    // the first digit and _3 for the second.
    EXPECT_EQ(cipher.PercentCharToChar(out, "%41x0F", 2), 1);
    EXPECT_EQ(out, "A");
    EXPECT_EQ(cipher.PercentCharToChar(out, "%G1", 1), 1);
    EXPECT_EQ(cipher.PercentCharToChar(out, "%4?", 1), 1);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], kOops + "PercentCharToChar_1)");
    EXPECT_EQ(messages[1], kOops + "PercentCharToChar_2)");
    EXPECT_EQ(messages[2], kOops + "PercentCharToChar_3)");
}

TEST_F(Codings, BytesAndNumbers)
{
    CQBigNumber x = cipher.Bin2BigNumber(std::string("\x00\x00\x01\x02\x03", 5));
    EXPECT_EQ(x.ToDisplay(16), "10203");
    // 0x10203 splits into the digits 0x0001 and 0x0203, so the highest index is 1; the leading
    // zero bytes add nothing.
    EXPECT_EQ(x.GetUsed(), 1);
    std::string bytes;
    // Three bytes come back from the five put in, because the number does not record leading
    // zeros.
    EXPECT_EQ(cipher.BigNumber2Bin(bytes, x), 3);
    EXPECT_EQ(bytes, "\x01\x02\x03");
    // Zero still gives one zero byte here, unlike Cipher_, whose result for a zero block is empty.
    EXPECT_EQ(cipher.BigNumber2Bin(bytes, CQBigNumber()), 1);
    EXPECT_EQ(bytes, std::string(1, '\0'));
    // 102 bytes of 0xFF fill all 51 digits of 16 bits. One byte more fails, however small its
    // value.
    EXPECT_EQ(cipher.Bin2BigNumber(Digits(102, '\xFF')).GetStatus(), 0);
    EXPECT_EQ(cipher.Bin2BigNumber(Digits(103, '\x01')).GetStatus(), 1);
    std::string version;
    cipher.GetVersion(version);
    EXPECT_EQ(version, "Veilcode Version1.3");
}

}  // namespace
