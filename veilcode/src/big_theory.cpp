// Number theory of the big numbers: remainders through the residue cache, powers, modular powers and
// inverses, divisors, roots, counting functions and digit-wise logic.
#include <algorithm>

#include "big_access.h"
#include "big_ops.h"
#include "diagnostics.h"

using veilcode::detail::BigNumberAccess;
using veilcode::detail::kNumberLimbs;
using veilcode::detail::Limb;

namespace {

using Access = BigNumberAccess;

// Residues 65536^i mod m of the modulus that `mod` met last. Each thread keeps its own cache, so threads
// never share or wait on it; the values depend on the modulus only, so results are the same either way.
struct ResidueCache {
    // Zero until the first CacheModulus call. Its callers settle a zero modulus beforehand, so the
    // unfilled table is never taken for a filled one.
    CQBigNumber modulus;
    CQBigNumber residues[CQBigNumber::kDigits];
};

ResidueCache& Residues()
{
    thread_local ResidueCache cache;
    return cache;
}

// Rebuilds the whole table only when m differs from the modulus stored last. For m = 1000 it
// starts 1, 536, 296, since 65536 mod 1000 is 536 and 536 * 536 = 287296.
void CacheModulus(const CQBigNumber& m)
{
    ResidueCache& cache = Residues();
    if (cache.modulus == m) return;
    cache.modulus = m;
    for (int i = 0; i < CQBigNumber::kDigits; ++i)
        cache.residues[i] = Access::DigitPower(i) % m;
}

// Sum of residue i times digit i over the digits of x; fails (with the operators' reports) from 2^800 on.
CQBigNumber ResidueSum(const CQBigNumber& x)
{
    // Reads the table of whatever modulus this thread cached last, so CacheModulus must have run
    // for the wanted one. The sign of x plays no part. With m = 1000, x = 200000 has the digits
    // 3392 and 3, giving 3392 + 3 * 536 = 5000: congruent to x, but not yet below m.
    const ResidueCache& cache = Residues();
    CQBigNumber sum;
    for (int i = 0; i <= Access::UsedIndex(x); ++i) {
        uint16_t digit = Access::Digit(x, i);
        if (digit != 0) sum = sum + cache.residues[i] * CQBigNumber(digit);
        if (Access::IsFailed(sum)) break;
    }
    return sum;
}

bool IsMagnitudeOne(const CQBigNumber& x)
{
    return Access::BitLength(x) == 1;
}

bool IsOdd(const CQBigNumber& x)
{
    return (Access::Digit(x, 0) & 1) != 0;
}

// True when base^e, computed without reduction, would reach m; base below m, m below 2^400.
bool PowerReaches(const CQBigNumber& base, const CQBigNumber& e, const CQBigNumber& m)
{
    if (Access::BitLength(base) < 2 || Access::IsZero(e)) return false;
    int mBits = Access::BitLength(m);
    // The base is at least 2 here, so the power is at least 2^e, and 2^mBits already exceeds m:
    // for m = 1000, mBits is 10 and 2^10 = 1024. This also keeps the loop below short.
    if (Access::BitLength(e) > 16 || static_cast<int>(e.ToUnsignedLongInt()) >= mBits) return true;
    CQBigNumber p = base;
    // p is below m before each step, so the product stays under m * m and within 2^800. With base
    // 3 and m = 1000, e = 6 ends at 729 and answers false, while e = 7 reaches 2187.
    for (uint32_t i = 1; i < e.ToUnsignedLongInt() && p.WhichABSBig(m) == 2; ++i)
        p = p * base;
    return p.WhichABSBig(m) != 2;
}

enum class Reduction { Remainder, Residues };

CQBigNumber Reduce(const CQBigNumber& x, const CQBigNumber& m, Reduction how)
{
    return how == Reduction::Remainder ? x % m : x.mod(m);
}

// this^e mod m by squaring and multiplying over every bit of e, reducing each product.
CQBigNumber PowMod(const CQBigNumber& self, const CQBigNumber& e, const CQBigNumber& m, Reduction how)
{
    if (Access::IsFailed(self) || Access::IsFailed(e) || Access::IsFailed(m) || Access::Negative(self) ||
        Access::Negative(e) || Access::Negative(m) || Access::IsZero(m)) {
        return Access::Failed();
    }
    CQBigNumber base = Reduce(self, m, how);
    if (Access::IsFailed(base)) return base;
    if (Access::UsedIndex(m) <= 24) {
        // Below 2^400 no product of residues and no residue sum can leave the range, so the result is the
        // plain modular power; compute it on limbs. The only trace the stepwise reduction leaves is the
        // residue cache, which it fills once a product reaches m.
        if (how == Reduction::Residues && CQBigNumber(2) < m && PowerReaches(base, e, m)) CacheModulus(m);
        if (IsMagnitudeOne(m)) return CQBigNumber();
        Limb bw[kNumberLimbs];
        Limb ew[kNumberLimbs];
        Limb mw[kNumberLimbs];
        Limb rw[kNumberLimbs] = {};
        Access::ToLimbs(base, bw);
        int en = Access::ToLimbs(e, ew);
        int mn = Access::ToLimbs(m, mw);
        veilcode::detail::PowModLimbs(bw, ew, en, mw, mn, rw);
        return Access::FromLimbs(rw, mn, false);
    }
    CQBigNumber r(1);
    // Bits are taken from the top down; r stays 1 through the leading zeros. For e = 5 (binary
    // 101) it then becomes base, base^2 and base^5.
    for (int i = Access::UsedIndex(e); i >= 0; --i) {
        for (int bit = 15; bit >= 0; --bit) {
            r = Reduce(r * r, m, how);
            if (Access::IsFailed(r)) return r;
            if ((Access::Digit(e, i) >> bit) & 1) {
                r = Reduce(r * base, m, how);
                if (Access::IsFailed(r)) return r;
            }
        }
    }
    return r;
}

// from times from + 1 ... times to (1 for an empty range); stops at the first failed product.
CQBigNumber Product(int64_t from, int64_t to)
{
    CQBigNumber p(1);
    // The 64-bit counter can step past an upper end of INT_MAX without overflow, while each factor
    // still fits the 32-bit cast.
    for (int64_t i = from; i <= to && !Access::IsFailed(p); ++i)
        p = p * CQBigNumber(static_cast<int32_t>(i));
    return p;
}

enum class Logic { And, Or, Xor };

// Combines the magnitudes and sets the sign apart: mode 2 keeps the sign of a, mode 1 applies op
// to the two signs, other modes ask for no sign. For -6 and 3, And gives 2, and mode 2 turns it
// into -2.
CQBigNumber DigitLogic(const CQBigNumber& a, const CQBigNumber& b, Logic op, int mode)
{
    if (Access::IsFailed(a) || Access::IsFailed(b)) return Access::Failed();
    Limb aw[kNumberLimbs];
    Limb bw[kNumberLimbs];
    Access::ToLimbs(a, aw);
    Access::ToLimbs(b, bw);
    for (int i = 0; i < kNumberLimbs; ++i) {
        aw[i] = op == Logic::And ? (aw[i] & bw[i]) : op == Logic::Or ? (aw[i] | bw[i]) : (aw[i] ^ bw[i]);
    }
    bool na = Access::Negative(a);
    bool nb = Access::Negative(b);
    bool negative = false;
    if (mode == 2) {
        negative = na;
    } else if (mode == 1) {
        negative = op == Logic::And ? (na && nb) : op == Logic::Or ? (na || nb) : (na != nb);
    }
    return Access::FromLimbs(aw, kNumberLimbs, negative);
}

}  // namespace

CQBigNumber CQBigNumber::mod(const CQBigNumber& m) const
{
    if (Access::IsFailed(*this) || Access::IsFailed(m) || Access::Negative(m)) return Access::Failed();
    if (WhichABSBig(m) == 2) return *this;
    if (Access::IsZero(m)) return *this % m;  // the division-by-zero failure and its reports
    if (IsMagnitudeOne(m)) return CQBigNumber();
    if (m == CQBigNumber(2)) return CQBigNumber(IsOdd(*this) ? 1 : 0);
    CacheModulus(m);
    CQBigNumber sum = ResidueSum(*this);
    // The sum can be far larger than m, so mod2 runs it through the residues again and then
    // divides: 200000 mod 1000 goes through 5000 to 0.
    if (!Access::IsFailed(sum) && sum >= m) return sum.mod2(m);
    return sum;
}

CQBigNumber CQBigNumber::mod2(const CQBigNumber& m) const
{
    if (Access::IsFailed(*this) || Access::IsFailed(m) || Access::Negative(m)) return Access::Failed();
    CQBigNumber sum = ResidueSum(*this);
    // A zero m ends the loop too, because the failed division makes sum a failed number.
    while (!Access::IsFailed(sum) && sum >= m)
        sum = sum % m;
    return sum;
}

CQBigNumber CQBigNumber::pow(const CQBigNumber& e) const
{
    if (Access::IsFailed(*this) || Access::IsFailed(e)) return Access::Failed();
    if (Access::IsZero(e)) return CQBigNumber(1);
    bool negativeBase = Access::Negative(*this);
    // Settled before the sign and size checks of e, since a magnitude of 1 never grows: only the
    // parity of e matters, and only for -1.
    if (IsMagnitudeOne(*this)) return CQBigNumber(negativeBase && IsOdd(e) ? -1 : 1);
    // Any other nonzero base has a magnitude of 2 or more, so its negative power truncates to 0; a
    // zero base would mean dividing by zero.
    if (Access::Negative(e)) return Access::IsZero(*this) ? Access::Failed() : CQBigNumber();
    int length = Access::BitLength(*this);
    if (length > 2) {
        if (Access::BitLength(e) > 16) return Access::Failed();
        // The base is at least 2^(length - 1), so past this bound the power is beyond 2^815. For
        // 1000 the length is 10: e = 102 gives 102 * 8 = 816 and fails here, e = 101 gives 808 and
        // is left to the multiplications.
        if (static_cast<int64_t>(e.ToUnsignedLongInt()) * (length - 2) > 815) return Access::Failed();
    }
    CQBigNumber r(1);
    // High bit first, so r is always the base raised to a leading part of e, and a failed step
    // means that the full power is out of range as well.
    for (int bit = Access::BitLength(e) - 1; bit >= 0; --bit) {
        r = r * r;
        if (Access::IsFailed(r)) return r;
        if ((Access::Digit(e, bit / 16) >> (bit % 16)) & 1) {
            r = r * *this;
            if (Access::IsFailed(r)) return r;
        }
    }
    return r;
}

CQBigNumber CQBigNumber::powmod(const CQBigNumber& e, const CQBigNumber& m) const
{
    return PowMod(*this, e, m, Reduction::Remainder);
}

CQBigNumber CQBigNumber::powmod2(const CQBigNumber& e, const CQBigNumber& m) const
{
    return PowMod(*this, e, m, Reduction::Residues);
}

CQBigNumber CQBigNumber::invmod(const CQBigNumber& a, const CQBigNumber& m)
{
    if (Access::IsFailed(a) || Access::IsFailed(m)) return *this = Access::Failed();
    CQBigNumber d = Access::Magnitude(m);
    CQBigNumber r0 = Access::Magnitude(a);
    CQBigNumber r1 = d;
    CQBigNumber c0(Access::Negative(a) ? -1 : 1);
    CQBigNumber c1;
    // Modulo d, r0 = c0 * a and r1 = c1 * a hold in every round. For a = 3 and m = 10, c0 ends at
    // -3 and becomes 7, and 3 * 7 = 21 leaves 1.
    while (!Access::IsZero(r1)) {
        CQBigNumber q;
        CQBigNumber r2;
        Access::Divide(r0, r1, &q, &r2);
        CQBigNumber c2 = c0 - q * c1;
        r0 = r1;
        r1 = r2;
        c0 = c1;
        c1 = c2;
    }
    // No inverse is answered with 0, which callers such as Char2E tell apart from a failed number.
    if (!(r0 == CQBigNumber(1))) return *this = CQBigNumber();
    if (Access::Negative(c0)) c0 = c0 + d;
    return *this = c0;
}

CQBigNumber CQBigNumber::gcd(const CQBigNumber& b) const
{
    if (Access::IsFailed(*this) || Access::IsFailed(b)) return Access::Failed();
    CQBigNumber x = Access::Magnitude(*this);
    CQBigNumber y = Access::Magnitude(b);
    if (Access::IsZero(x)) return y;
    if (Access::IsZero(y)) return x;
    while (!Access::IsZero(x)) {
        // The swap keeps the divisor y nonzero: 12 and 18 go through the remainders 6 and 0,
        // leaving y = 6.
        if (x < y) std::swap(x, y);
        x = x % y;
    }
    return y;
}

CQBigNumber CQBigNumber::lcm(const CQBigNumber& b) const
{
    CQBigNumber x = Access::Magnitude(*this);
    CQBigNumber y = Access::Magnitude(b);
    return (x * y) / x.gcd(y);
}

CQBigNumber CQBigNumber::sqrt() const
{
    // From 50 digits on the trial squares leave the range, so the root cannot be decided.
    if (Access::IsFailed(*this) || Access::Negative(*this) || Access::UsedIndex(*this) >= 50) {
        return Access::Failed();
    }
    CQBigNumber r;
    // Starts at the highest bit the root can have and keeps each bit whose trial square does not
    // pass the number, which rounds the root down: 10 gives 3.
    for (int bit = 16 * (Access::UsedIndex(*this) / 2) + 15; bit >= 0; --bit) {
        CQBigNumber trial = r + (CQBigNumber(1) << bit);
        if (!(*this < trial * trial)) r = trial;
    }
    return r;
}

CQBigNumber CQBigNumber::root(int k) const
{
    if (k <= 0 || Access::IsFailed(*this) || Access::Negative(*this)) return Access::Failed();
    if (k == 1) return *this;
    if (k == 2) return sqrt();
    if (Access::IsZero(*this)) return *this;
    int u = Access::UsedIndex(*this);
    CQBigNumber lo = Access::DigitPower(u / k);
    CQBigNumber hi = Access::DigitPower((u + 1 + k - 1) / k);
    CQBigNumber kk(k);
    // lo^k <= *this < hi^k holds throughout, so lo ends as the root rounded down. For k = 3, the
    // number 30 starts between 1 and 65536 and closes at 3 and 4.
    while (hi - lo > CQBigNumber(1)) {
        CQBigNumber mid = (hi + lo) / CQBigNumber(2);
        CQBigNumber p = mid.pow(kk);
        // A power that failed has left the range and so counts as too large.
        if (Access::IsFailed(p) || p > *this) {
            hi = mid;
        } else if (p == *this) {
            return mid;
        } else {
            lo = mid;
        }
    }
    // "おっとこんなこともあるんだ(root). 要調査(n)." - remarks on outcomes the search should not reach
    if (hi == lo) {
        veilcode::detail::Remark(
            "\x82\xa8\x82\xc1\x82\xc6\x82\xb1\x82\xf1\x82\xc8\x82\xb1\x82\xc6\x82\xe0\x82\xa0"
            "\x82\xe9\x82\xf1\x82\xbe(root). \x97\x76\x92\xb2\x8d\xb8(1).");
        return hi;
    }
    CQBigNumber top = hi.pow(kk);
    if (Access::IsFailed(top) || top > *this) return lo;
    veilcode::detail::Remark(
        "\x82\xa8\x82\xc1\x82\xc6\x82\xb1\x82\xf1\x82\xc8\x82\xb1\x82\xc6\x82\xe0\x82\xa0"
        "\x82\xe9\x82\xf1\x82\xbe(root). \x97\x76\x92\xb2\x8d\xb8(2).");
    return hi;
}

CQBigNumber CQBigNumber::factorial() const
{
    if (Access::IsFailed(*this) || (Access::Negative(*this) && !Access::IsZero(*this)) ||
        !(*this < CQBigNumber(65536))) {
        return Access::Failed();
    }
    // For 0 and 1 the range is empty and the product 1.
    return Product(2, ToLongInt());
}

CQBigNumber CQBigNumber::nPr(int n, int r)
{
    if (n < r || r <= 0) return *this = Access::Failed();
    return *this = Product(static_cast<int64_t>(n) - r + 1, n);
}

CQBigNumber CQBigNumber::nCr(int n, int r)
{
    if (n < r || r <= 0) return *this = Access::Failed();
    // The smaller of r and n - r gives the same count with a shorter product: 5 over 3 becomes 4 *
    // 5 / 2! = 10. With r = n the product is empty and the result 1.
    int k = std::min(r, n - r);
    return *this = Product(static_cast<int64_t>(n) - k + 1, n) / CQBigNumber(k).factorial();
}

int CQBigNumber::Legendre(CQBigNumber p) const
{
    // Euler's criterion, which needs an odd prime p: a quadratic residue gives 1, a multiple of p
    // gives 0, and a non-residue gives p - 1 rather than -1. For 3 and p = 7 that is 27 mod 7 = 6.
    CQBigNumber e = (p - CQBigNumber(1)) / CQBigNumber(2);
    return powmod(e, p).ToLongInt();
}

CQBigNumber CQBigNumber::and_(const CQBigNumber& b, int s) const
{
    return DigitLogic(*this, b, Logic::And, s);
}
CQBigNumber CQBigNumber::or_(const CQBigNumber& b, int s) const
{
    return DigitLogic(*this, b, Logic::Or, s);
}
CQBigNumber CQBigNumber::xor_(const CQBigNumber& b, int s) const
{
    return DigitLogic(*this, b, Logic::Xor, s);
}
