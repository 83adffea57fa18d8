// Cross-check of the big numbers against GMP on random operands of every size up to the range limits,
// with the library's own rules (range failures, signs, the remainder by 2, the residue sums) applied to
// GMP's exact results.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "big_ops.h"
#include "gmp_bridge.h"

namespace {

using namespace veilcode_test;

// What the model predicts for one operation. When failed is set, the value and sign are not
// compared.
struct Outcome {
    bool failed = false;
    mpz_class value;
    int sign = -1;  // expected sign field when it differs from the value's (a right shift to zero)
};

Outcome Fail()
{
    return {true, 0};
}
Outcome Value(const mpz_class& v)
{
    return {false, v};
}

// Compares status, value, used count and sign. The used count is checked separately because a
// result with leading zero digits still counted would have the right value and yet break the
// library's digit bookkeeping.
void ExpectOutcome(const CQBigNumber& got, const Outcome& want, const std::string& what)
{
    // The digits left in a failed number are unspecified here, so only its status counts.
    if (want.failed) {
        EXPECT_EQ(got.GetStatus(), 1) << what;
        return;
    }
    ASSERT_EQ(got.GetStatus(), 0) << what;
    EXPECT_EQ(ToMpz(got), want.value) << what;
    EXPECT_EQ(got.GetUsed(), UsedOf(abs(want.value))) << what;
    int sign = want.sign >= 0 ? want.sign : (want.value < 0 ? 1 : 0);
    EXPECT_EQ(got.GetSign(), sign) << what;
}

// Writes the operands in hex for the failure text, so a failing round can be repeated by hand.
std::string Describe(std::initializer_list<mpz_class> values)
{
    std::string out;
    for (const mpz_class& v : values)
        out += v.get_str(16) + " ";
    return out;
}

bool Negative(const mpz_class& v)
{
    return v < 0;
}

// The library refuses a product in two places. 2^800 * 2^16 has used values 50 + 1 and fails
// before any work; 2^415 * 2^415 passes with 25 + 25, but its result 2^830 is out of range.
bool MulFails(const mpz_class& x, const mpz_class& y)
{
    return UsedOf(abs(x)) + UsedOf(abs(y)) > 50 || abs(x * y) >= kTwo816;
}

// Residue reduction: sums of residue times digit, a second such sum, then an exact remainder.
Outcome ModelMod(const mpz_class& a, const mpz_class& m)
{
    // A value already below the modulus comes back with its sign, so -5 mod 7 stays -5. Past this
    // line only the magnitude counts: -7 mod 3 gives 1.
    if (abs(a) < m) return Value(a);
    if (m == 1) return Value(0);
    if (m == 2) return Value(mpz_odd_p(a.get_mpz_t()) ? 1 : 0);
    // Replaces each power of 65536 by its residue. For 70000 and modulus 999 the digits are 4464
    // and 1, and 65536 leaves 601, so the sum is 4464 + 601 = 5065. Both 70000 and 5065 leave 70.
    auto residueSum = [&m](mpz_class x) {
        mpz_class sum = 0;
        mpz_class power = 1;
        for (; x != 0; x >>= 16, power <<= 16)
            sum += (power % m) * (x & 0xFFFF);
        return sum;
    };
    mpz_class sum = residueSum(abs(a));
    // The sums obey the library's limit for additions, so a large modulus can make a reduction
    // fail although the true residue would fit.
    if (sum >= kTwo800) return Fail();
    if (sum < m) return Value(sum);
    sum = residueSum(sum);
    if (sum >= kTwo800) return Fail();
    return Value(sum % m);
}

// GMP's % truncates, so the result takes the dividend's sign. The explicit mpz_class gives both
// branches one type, since a % m is an expression object.
Outcome ModelRemainder(const mpz_class& a, const mpz_class& m)
{
    return Value(abs(a) < m ? a : mpz_class(a % m));
}

// Square and multiply over every bit of the exponent's digits, failing where a product leaves the range.
Outcome ModelPowMod(const mpz_class& b, const mpz_class& e, const mpz_class& m, bool residues)
{
    // The only difference between the models of powmod and powmod2 is this choice of reduction.
    auto reduce = [&](const mpz_class& x) { return residues ? ModelMod(x, m) : ModelRemainder(x, m); };
    Outcome base = reduce(b);
    if (base.failed) return base;
    mpz_class r = 1;
    // Starts at the top bit of the highest digit in use, so leading zero bits are squared and
    // reduced too. That matters for exponent 0 and modulus 1, where the starting 1 must become 0.
    // For 3^5 mod 7 the set bits 101 take r through 3, 2, 4 and 5.
    for (int bit = 16 * (UsedOf(e) + 1) - 1; bit >= 0; --bit) {
        if (MulFails(r, r)) return Fail();
        Outcome next = reduce(r * r);
        if (next.failed) return next;
        r = next.value;
        if (mpz_tstbit(e.get_mpz_t(), bit)) {
            if (MulFails(r, base.value)) return Fail();
            next = reduce(r * base.value);
            if (next.failed) return next;
            r = next.value;
        }
    }
    return Value(r);
}

// An operation with its random operands, its model and its comparison; rounds is lower where one
// check is slow.
struct Property {
    const char* name;
    int rounds;
    std::function<void(Operands&)> check;
};

// Each check draws operands, derives the outcome from GMP's exact result and compares. Draws come
// from one seeded sequence, so adding or moving a draw changes all operands after it in that
// property.
const Property kProperties[] = {
    {"add", 3000,
     [](Operands& g) {
         mpz_class a = g.Signed(816), b = g.Signed(816);
         bool like = Negative(a) == Negative(b);
         // Only like signs add magnitudes and can leave the range; unlike signs subtract them, so
         // even operands of 816 bits succeed.
         Outcome want = like && abs(a) + abs(b) >= kTwo800 ? Fail() : Value(a + b);
         ExpectOutcome(FromMpz(a) + FromMpz(b), want, Describe({a, b}));
     }},
    {"subtract", 3000,
     [](Operands& g) {
         mpz_class a = g.Signed(816), b = g.Signed(816);
         // a - b adds b with its sign flipped, so a zero b counts as negative.
         bool like = Negative(a) == !(Negative(b));
         // With b = 0 the flipped sign shows: -2^800 - 0 counts as like signs and fails, while
         // 2^800 - 0 succeeds.
         Outcome want = like && abs(a) + abs(b) >= kTwo800 ? Fail() : Value(a - b);
         ExpectOutcome(FromMpz(a) - FromMpz(b), want, Describe({a, b}));
     }},
    {"multiply", 3000,
     [](Operands& g) {
         // Two operands of full size nearly always overflow, so half the rounds use a shorter one
         // to reach products that fit.
         mpz_class a = g.Signed(816), b = g.Signed(g.Uniform(0, 1) ? 816 : 420);
         Outcome want = MulFails(a, b) ? Fail() : Value(a * b);
         ExpectOutcome(FromMpz(a) * FromMpz(b), want, Describe({a, b}));
     }},
    {"divide", 3000,
     [](Operands& g) {
         mpz_class a = g.Signed(816), b = g.Signed(g.Uniform(0, 1) ? 816 : 64);
         if (g.Uniform(0, 20) == 0) b = g.Uniform(0, 1) ? 2 : -2;
         if (b == 0) b = 3;
         mpz_class q = a / b;  // GMP's operators truncate toward zero
         mpz_class r = a % b;
         // The remainder by 2 is the parity, 1 for -7 where GMP gives -1. Magnitudes below 2 are
         // returned as they are, so -1 stays -1; a divisor of -2 follows the ordinary rule.
         if (b == 2 && abs(a) >= 2) r = mpz_odd_p(a.get_mpz_t()) ? 1 : 0;
         // Division near the top of the range can print a diagnostic although its result is right,
         // so stderr is swallowed.
         testing::internal::CaptureStderr();
         ExpectOutcome(FromMpz(a) / FromMpz(b), Value(q), "q " + Describe({a, b}));
         ExpectOutcome(FromMpz(a) % FromMpz(b), Value(r), "r " + Describe({a, b}));
         testing::internal::GetCapturedStderr();
     }},
    {"divide limb patterns", 3000,
     [](Operands& g) {
         // Limbs of extreme values, where a quotient limb's first estimate overflows or is one too large
         // and the divisor must be added back.
         auto limbs = [&g](int count) {
             static const char* const kLimbs[] = {
                 "0", "1", "8000000000000000", "ffffffffffffffff", "7fffffffffffffff", "fffffffffffffffe"};
             mpz_class v = 0;
             for (int i = 0; i < count; ++i) {
                 // The seventh choice mixes in a random limb, so the extreme patterns also meet
                 // ordinary neighbours.
                 const int pick = g.Uniform(0, 6);
                 mpz_class limb = pick < 6 ? mpz_class(kLimbs[pick], 16) : g.Magnitude(64);
                 v = (v << 64) + limb;
             }
             return v;
         };
         mpz_class a = limbs(g.Uniform(2, 12)), b = limbs(g.Uniform(2, 7));
         if (a >= kTwo800) a >>= 16;
         if (b < 3) b = 3;
         testing::internal::CaptureStderr();
         ExpectOutcome(FromMpz(a) / FromMpz(b), Value(a / b), "q " + Describe({a, b}));
         ExpectOutcome(FromMpz(a) % FromMpz(b), Value(a % b), "r " + Describe({a, b}));
         testing::internal::GetCapturedStderr();
     }},
    {"shift", 3000,
     [](Operands& g) {
         mpz_class a = g.Signed(816);
         int n = g.Uniform(0, 20) == 0 ? -g.Uniform(1, 100) : g.Uniform(0, 900);
         // The shift count is taken as 16 bits: -1 acts as 65535, which makes a nonzero left shift
         // fail and a right shift give zero.
         unsigned count = static_cast<uint16_t>(n);
         mpz_class left = abs(a) << count;
         Outcome want = a == 0 ? Value(0)
                        : UsedOf(abs(a)) + count / 16 >= 51 || left >= kTwo816
                            ? Fail()
                            : Value(Negative(a) ? -left : left);
         ExpectOutcome(FromMpz(a) << n, want, "<< " + std::to_string(n) + " " + Describe({a}));
         mpz_class right = abs(a) >> count;
         Outcome down = Value(Negative(a) ? -right : right);
         // A negative number shifted right to zero keeps its sign field, as -1 >> 1 does, so the
         // sign is stated instead of derived from the value.
         down.sign = Negative(a) ? 1 : 0;
         ExpectOutcome(FromMpz(a) >> n, down, ">> " + std::to_string(n) + " " + Describe({a}));
     }},
    {"mod", 1500,
     [](Operands& g) {
         mpz_class a = g.Signed(816), m = g.Magnitude(g.Uniform(0, 1) ? 816 : 400);
         if (m == 0) m = 5;
         testing::internal::CaptureStderr();
         ExpectOutcome(FromMpz(a).mod(FromMpz(m)), ModelMod(a, m), Describe({a, m}));
         testing::internal::GetCapturedStderr();
     }},
    {"powmod", 300,
     [](Operands& g) {
         // With a modulus of at most 400 bits the reduced products stay in range; the larger ones
         // exercise the failures.
         mpz_class b = g.Magnitude(816), m = g.Magnitude(g.Uniform(0, 2) ? 400 : 816);
         mpz_class e = g.Magnitude(g.Uniform(0, 1) ? 816 : 40);
         if (m == 0) m = 7;
         testing::internal::CaptureStderr();
         ExpectOutcome(FromMpz(b).powmod(FromMpz(e), FromMpz(m)), ModelPowMod(b, e, m, false),
                       Describe({b, e, m}));
         testing::internal::GetCapturedStderr();
     }},
    {"powmod2", 300,
     [](Operands& g) {
         mpz_class b = g.Magnitude(816), m = g.Magnitude(g.Uniform(0, 2) ? 400 : 816);
         mpz_class e = g.Magnitude(g.Uniform(0, 1) ? 816 : 40);
         if (m == 0) m = 7;
         testing::internal::CaptureStderr();
         ExpectOutcome(FromMpz(b).powmod2(FromMpz(e), FromMpz(m)), ModelPowMod(b, e, m, true),
                       Describe({b, e, m}));
         testing::internal::GetCapturedStderr();
     }},
    {"invmod", 1500,
     [](Operands& g) {
         mpz_class a = g.Signed(799), m = g.Magnitude(799);
         if (m < 2) m = 11;
         mpz_class inverse;
         // GMP reports a missing inverse by returning 0 and the library by the value 0, so the two
         // are brought together here.
         if (mpz_invert(inverse.get_mpz_t(), a.get_mpz_t(), m.get_mpz_t()) == 0) inverse = 0;
         CQBigNumber self;
         CQBigNumber got = self.invmod(FromMpz(a), FromMpz(m));
         ExpectOutcome(got, Value(inverse), Describe({a, m}));
         // invmod also stores its result in the object it is called on, so that copy is checked as
         // well.
         ExpectOutcome(self, Value(inverse), "stored " + Describe({a, m}));
     }},
    {"gcd", 1500,
     [](Operands& g) {
         mpz_class a = g.Signed(816), b = g.Signed(g.Uniform(0, 1) ? 816 : 100);
         mpz_class want = gcd(a, b);
         ExpectOutcome(FromMpz(a).gcd(FromMpz(b)), Value(want), Describe({a, b}));
     }},
    {"to display", 3000,
     [](Operands& g) {
         mpz_class a = g.Signed(816);
         int radix = g.Uniform(2, 16);
         std::string want = a.get_str(radix);
         for (char& c : want)
             c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         CQBigNumber x = FromMpz(a);
         EXPECT_EQ(x.ToDisplay(static_cast<uint16_t>(radix)), want) << radix << " " << Describe({a});
     }},
    {"from display", 3000,
     [](Operands& g) {
         mpz_class a = g.Signed(816);
         int radix = g.Uniform(2, 16);
         // A negative base makes GMP write upper-case digits, so both letter cases are read.
         std::string text = a.get_str(g.Uniform(0, 1) ? radix : -radix);
         CQBigNumber x;
         testing::internal::CaptureStderr();
         int rc = x.FromDisplay(text, static_cast<uint16_t>(radix));
         testing::internal::GetCapturedStderr();
         // Operands have up to 816 bits, but text reads in only below 2^800.
         if (abs(a) >= kTwo800) {
             EXPECT_EQ(rc, 1) << text;
         } else {
             ASSERT_EQ(rc, 0) << text;
             ExpectOutcome(x, Value(a), text);
         }
     }},
};

void PrintTo(const Property& p, std::ostream* os)
{
    *os << p.name;
}

class CrossCheck : public testing::TestWithParam<Property> {};

TEST_P(CrossCheck, AgreesWithGmp)
{
    uint64_t seed = 1469598103934665603u;  // fixed per property: FNV-1a of its name
    for (const char* c = GetParam().name; *c; ++c)
        seed = (seed ^ static_cast<unsigned char>(*c)) * 1099511628211u;
    // The seed depends on the name alone, so a failure comes back on every run, and renaming a
    // property gives it other operands.
    Operands operands(seed);
    // Stops at the first failing round, since later ones would bury its operands in output.
    for (int i = 0; i < GetParam().rounds && !HasFailure(); ++i)
        GetParam().check(operands);
}

INSTANTIATE_TEST_SUITE_P(BigNumber, CrossCheck, testing::ValuesIn(kProperties),
                         [](const testing::TestParamInfo<Property>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
