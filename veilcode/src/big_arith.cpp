// Construction, comparison and the four arithmetic operations of the big numbers, with the range rules:
// sums of like-signed operands fail from 2^800 on, products and left shifts from 2^816 on.
#include <algorithm>
#include <bit>
#include <cstring>

#include "big_access.h"
#include "big_ops.h"
#include "diagnostics.h"

using veilcode::detail::BigNumberAccess;
using veilcode::detail::kNumberLimbs;
using veilcode::detail::kProductLimbs;
using veilcode::detail::Limb;

namespace {

constexpr int kDigits = CQBigNumber::kDigits;

// A digit of the magnitude above `used` counts as zero, whatever SetValue left there.
int Clamp(int used)
{
    // SetUsed stores whatever it is given, so the index is held to 0 to 50 here before it drives a
    // loop over the digits.
    return used < 0 ? 0 : (used > kDigits - 1 ? kDigits - 1 : used);
}

}  // namespace

namespace veilcode::detail {

CQBigNumber BigNumberAccess::Failed()
{
    CQBigNumber x;
    x.status = 1;
    return x;
}

CQBigNumber BigNumberAccess::FromLimbs(const Limb* w, int n, bool negative)
{
    // Digits and limbs share their byte order, so the magnitude is copied as it stands. Every copy has
    // the same fixed size, which the compiler turns into a few vector moves.
    static_assert(std::endian::native == std::endian::little);
    Limb limbs[kNumberLimbs];
    for (int i = 0; i < kNumberLimbs; ++i) {
        limbs[i] = i < n ? w[i] : 0;
    }
    // Limb 12 holds digits 48 to 50; what lies above them cannot be kept.
    limbs[kNumberLimbs - 1] &= 0xFFFF'FFFF'FFFF;
    const int top = SignificantLimbs(limbs, kNumberLimbs) - 1;
    CQBigNumber x;
    std::memcpy(x.value, limbs, sizeof x.value);
    // Index of the highest non-zero digit. For 2^80, limb 1 is 0x10000: 47 leading zeros give (63
    // - 47) / 16 = 1, so used is 4 * 1 + 1 = 5.
    x.used = static_cast<int8_t>(top < 0 ? 0 : 4 * top + (63 - std::countl_zero(limbs[top])) / 16);
    // A zero never gets a sign here, which lets Add pass the sign of its leading operand without
    // looking at the result.
    x.sign = (negative && top >= 0) ? 1 : 0;
    return x;
}

int BigNumberAccess::ToLimbs(const CQBigNumber& x, Limb* w)
{
    // The digits go over whole, then those above `used` are cleared.
    const int used = UsedIndex(x);
    const int top = used / 4;
    // Keeps used % 4 + 1 digits of the top limb: used = 5 gives top 1 and a shift of 32, so the
    // mask 0xFFFFFFFF passes digits 4 and 5.
    const Limb mask = ~Limb{0} >> (48 - 16 * (used % 4));
    // The digits fill only six of this limb's eight bytes, so the rest must be cleared before the
    // copy.
    w[kNumberLimbs - 1] = 0;
    std::memcpy(w, x.value, sizeof x.value);
    for (int i = 0; i < kNumberLimbs; ++i) {
        w[i] = i < top ? w[i] : i == top ? (w[i] & mask) : 0;
    }
    return SignificantLimbs(w, top + 1);
}

bool BigNumberAccess::IsZero(const CQBigNumber& x)
{
    for (int i = UsedIndex(x); i >= 0; --i) {
        if (x.value[i] != 0) return false;
    }
    return true;
}

bool BigNumberAccess::IsSmallPositive(const CQBigNumber& x, uint16_t v)
{
    return x.status == 0 && x.sign == 0 && x.used == 0 && x.value[0] == v;
}

int BigNumberAccess::UsedIndex(const CQBigNumber& x)
{
    return Clamp(x.used);
}

int BigNumberAccess::BitLength(const CQBigNumber& x)
{
    for (int i = UsedIndex(x); i >= 0; --i) {
        // 65541 has digit 1 equal to 1, with 15 leading zeros, which gives 16 + 1 = 17 bits.
        if (x.value[i] != 0) return 16 * i + (16 - std::countl_zero(x.value[i]));
    }
    return 0;
}

CQBigNumber BigNumberAccess::Negated(const CQBigNumber& x)
{
    CQBigNumber y = x;
    // A zero gets the sign too; in a subtraction it vanishes again, because Add builds its result
    // with FromLimbs.
    y.sign = Negative(x) ? 0 : 1;
    return y;
}

CQBigNumber BigNumberAccess::Magnitude(const CQBigNumber& x)
{
    CQBigNumber y = x;
    y.sign = 0;
    return y;
}

bool BigNumberAccess::Equal(const CQBigNumber& a, const CQBigNumber& b)
{
    if (a.status != 0 || b.status != 0) return false;
    // Sign and used are compared as stored, so two numbers are equal only in the same normalised
    // form; a zero with a sign differs from a plain zero.
    if (a.sign != b.sign || a.used != b.used) return false;
    for (int i = UsedIndex(a); i >= 0; --i) {
        if (a.value[i] != b.value[i]) return false;
    }
    return true;
}

bool BigNumberAccess::Greater(const CQBigNumber& a, const CQBigNumber& b)
{
    if (Equal(a, b)) return false;
    if (Negative(a) != Negative(b)) return !Negative(a);
    char which = a.WhichABSBig(b);
    // Of two negatives the one with the smaller magnitude is greater: for -3 and -5 the comparison
    // gives 2, so -3 > -5.
    return Negative(a) ? which == 2 : which == 1;
}

// Works on sign and magnitude: like signs add, unlike signs subtract the smaller magnitude from
// the larger. For 5 + (-8), x is -8 and y is 5; the difference 3 takes the sign of x and gives -3.
CQBigNumber BigNumberAccess::Add(const CQBigNumber& a, const CQBigNumber& b)
{
    if (a.status != 0 || b.status != 0) return Failed();
    // The operand of larger magnitude leads and gives the sign.
    const CQBigNumber& x = a.WhichABSBig(b) == 2 ? b : a;
    const CQBigNumber& y = &x == &a ? b : a;
    Limb xw[kNumberLimbs];
    Limb yw[kNumberLimbs];
    int n = ToLimbs(x, xw);
    ToLimbs(y, yw);
    Limb out[kNumberLimbs + 1] = {};
    if (Negative(x) == Negative(y)) {
        Limb carry = 0;
        for (int i = 0; i < kNumberLimbs; ++i) {
            Wide sum = static_cast<Wide>(xw[i]) + yw[i] + carry;
            out[i] = static_cast<Limb>(sum);
            carry = static_cast<Limb>(sum >> 64);
        }
        // Digit 50 (bits 800 to 815, in limb 12) must stay clear.
        if (carry != 0 || (out[kNumberLimbs - 1] >> 32) != 0) {
            Diagnose("+");
            return Failed();
        }
    } else {
        // The difference is never larger than x, so it needs no range check, even when x is a
        // product that reaches into digit 50.
        Limb borrow = 0;
        // With normalised operands y has no limbs beyond the n of x, and no borrow is left after
        // the last one.
        for (int i = 0; i < n; ++i) {
            Wide diff = static_cast<Wide>(xw[i]) - yw[i] - borrow;
            out[i] = static_cast<Limb>(diff);
            // A negative difference wraps around and fills the upper half with ones; one bit of it
            // is the borrow.
            borrow = static_cast<Limb>(diff >> 64) & 1;
        }
    }
    return FromLimbs(out, kNumberLimbs, Negative(x));
}

CQBigNumber BigNumberAccess::Multiply(const CQBigNumber& a, const CQBigNumber& b)
{
    if (a.status != 0 || b.status != 0) return Failed();
    // Digits i and j multiply into position i + j or higher, so an index sum above 50 is already
    // out of range. A sum of exactly 50 can still carry into digit 51, as with two top digits of
    // 0xFFFF; the check after the multiplication catches that.
    if (UsedIndex(a) + UsedIndex(b) > kDigits - 1) {
        Diagnose("*(1)");
        return Failed();
    }
    // Zero times a negative number ends here as a plain zero without a sign.
    if (IsZero(a) || IsZero(b)) return CQBigNumber();
    Limb aw[kNumberLimbs];
    Limb bw[kNumberLimbs];
    int an = ToLimbs(a, aw);
    int bn = ToLimbs(b, bw);
    Limb out[kProductLimbs];
    MulLimbs(aw, an, bw, bn, out);
    // The product must stay below 2^816: limb 12 holds bits 768 to 831.
    const int n = SignificantLimbs(out, an + bn);
    if (n > kNumberLimbs || (n == kNumberLimbs && (out[kNumberLimbs - 1] >> 48) != 0)) {
        Diagnose("*(2)");
        return Failed();
    }
    return FromLimbs(out, n, Negative(a) != Negative(b));
}

// The order of the cases matters: failed operands first, then a dividend smaller than the divisor,
// then division by zero, then the short cuts for 1 and 2. Divisors of -1 and -2 take the long
// division, since the short cuts require a positive sign.
void BigNumberAccess::Divide(const CQBigNumber& a, const CQBigNumber& b, CQBigNumber* quotient,
                             CQBigNumber* remainder)
{
    CQBigNumber q;
    CQBigNumber r;
    if (a.status != 0 || b.status != 0) {
        q = r = Failed();
    } else if (a.WhichABSBig(b) == 2) {
        // The quotient stays 0 and the dividend is the remainder. A zero divisor is never the
        // larger magnitude, so 0 / 0 passes on to the zero test.
        r = a;
    } else if (IsZero(b)) {
        Diagnose("/");
        ReportMessage(kDivideByZeroText);
        q = r = Failed();
    } else if (IsSmallPositive(b, 1)) {
        q = a;
    } else if (IsSmallPositive(b, 2)) {
        // Dividends below 2 were handled above, so this quotient is at least 1 and the shift
        // cannot leave a zero with a sign.
        q = ShiftRight(a, 1);
        r = CQBigNumber(a.value[0] & 1);
    } else {
        // The bitwise long division this replaces aligned the divisor by doubling it; at the top of the
        // range the last doubling attempt left the range and reported it. Keep that report.
        int shift = CQBigNumber::kDigits * 16 - BitLength(b);
        if (BitLength(a) == CQBigNumber::kDigits * 16) {
            CQBigNumber top = ShiftLeft(Magnitude(b), shift);
            if (top.WhichABSBig(a) != 1) Diagnose("<<(2)");
        }
        Limb aw[kNumberLimbs];
        Limb bw[kNumberLimbs];
        int an = ToLimbs(a, aw);
        int bn = ToLimbs(b, bw);
        Limb qw[kNumberLimbs + 1] = {};
        Limb rw[kNumberLimbs] = {};
        DivModLimbs(aw, an, bw, bn, qw, rw);
        // -7 / 3 divides 7 by 3 into 2 and 1; the signs differ, so the quotient is -2, and the
        // remainder follows the dividend as -1.
        q = FromLimbs(qw, kNumberLimbs, Negative(a) != Negative(b));
        r = FromLimbs(rw, kNumberLimbs, Negative(a));
    }
    // Stored only after the last use of a and b, so a result may overwrite an operand.
    if (quotient) *quotient = q;
    if (remainder) *remainder = r;
}

CQBigNumber BigNumberAccess::ShiftLeft(const CQBigNumber& a, int32_t bits)
{
    if (a.status != 0 || IsZero(a)) return a;
    // The count is taken modulo 65536: -1 becomes 65535, which fails the range test below for a
    // non-zero number.
    int count = static_cast<uint16_t>(bits);
    int digits = count / 16;
    int rest = count % 16;
    int used = UsedIndex(a);
    if (used + digits >= kDigits) {
        Diagnose("<<(1)");
        return Failed();
    }
    int top = used + digits;
    // Only a top digit landing at index 50 has no room for its overflow; in lower positions the
    // overflow becomes the carry stored after the loop.
    if (top == kDigits - 1 && rest != 0 && (a.value[used] >> (16 - rest)) != 0) {
        Diagnose("<<(2)");
        return Failed();
    }
    CQBigNumber x;
    x.sign = a.sign;
    uint16_t carry = 0;
    for (int i = 0; i <= used; ++i) {
        // Shifting 0xABCD by 20 means one digit and 4 bits: v is 0xABCD0, 0xBCD0 goes to digit 1
        // and the carry 0xA to digit 2.
        uint32_t v = static_cast<uint32_t>(a.value[i]) << rest;
        x.value[i + digits] = static_cast<uint16_t>(v) | carry;
        carry = static_cast<uint16_t>(v >> 16);
    }
    if (carry != 0) {
        x.value[top + 1] = carry;
        ++top;
    }
    while (top > 0 && x.value[top] == 0)
        --top;
    x.used = static_cast<int8_t>(top);
    return x;
}

// Shifts the magnitude, so negatives round towards zero: -7 >> 1 is -3.
CQBigNumber BigNumberAccess::ShiftRight(const CQBigNumber& a, int32_t bits)
{
    if (a.status != 0) return a;
    int count = static_cast<uint16_t>(bits);
    int digits = count / 16;
    int rest = count % 16;
    int used = UsedIndex(a);
    CQBigNumber x;
    x.sign = a.sign;  // a right shift keeps the sign even when the result becomes zero
    // Every digit is shifted out. A negative count also ends here, since -1 is read as 65535.
    if (used < digits) return x;
    for (int i = digits; i <= used; ++i) {
        // Each result digit takes its upper bits from the next digit, and zeros above used. For
        // 65536 >> 4 the first pair is 0x10000, giving 0x1000; the second gives 0, and the loop
        // below lowers top to 0.
        uint32_t pair = a.value[i] | (i + 1 <= used ? static_cast<uint32_t>(a.value[i + 1]) << 16 : 0);
        x.value[i - digits] = static_cast<uint16_t>(pair >> rest);
    }
    int top = used - digits;
    while (top > 0 && x.value[top] == 0)
        --top;
    x.used = static_cast<int8_t>(top);
    return x;
}

CQBigNumber BigNumberAccess::DigitPower(int index)
{
    // The index is not checked; callers must keep it within 0 to 50.
    CQBigNumber x;
    x.value[index] = 1;
    x.used = static_cast<int8_t>(index);
    return x;
}

}  // namespace veilcode::detail

CQBigNumber::CQBigNumber() : status(0), sign(0), used(0), value{} {}

CQBigNumber::CQBigNumber(int32_t v) : status(0), sign(v < 0 ? 1 : 0), used(0), value{}
{
    // Negated as unsigned, because -v would overflow for the smallest int32_t; its magnitude comes
    // out as 2^31.
    uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    value[0] = static_cast<uint16_t>(magnitude);
    value[1] = static_cast<uint16_t>(magnitude >> 16);
    used = magnitude >= 65536 ? 1 : 0;
}

CQBigNumber CQBigNumber::operator=(int32_t v)
{
    *this = CQBigNumber(v);
    return *this;
}

// Returns a copy, so ++(++x) raises x only once. The step goes through Add and its range rule:
// reaching 2^800 turns this object into a failed number.
CQBigNumber CQBigNumber::operator++()
{
    *this = *this + CQBigNumber(1);
    return *this;
}

CQBigNumber CQBigNumber::operator--()
{
    *this = *this - CQBigNumber(1);
    return *this;
}

CQBigNumber CQBigNumber::operator++(int)
{
    CQBigNumber old = *this;
    ++*this;
    return old;
}

CQBigNumber CQBigNumber::operator--(int)
{
    CQBigNumber old = *this;
    --*this;
    return old;
}

char CQBigNumber::WhichABSBig(const CQBigNumber& b) const
{
    // The index of the top digit decides first: 65536 (used 1) beats 65535 (used 0) without a look
    // at the digits. This holds only for normalised numbers, so code that sets digits directly
    // must also set used. Sign and status play no part.
    if (used != b.used) return used > b.used ? 1 : 2;
    for (int i = Clamp(used); i >= 0; --i) {
        if (value[i] != b.value[i]) return value[i] > b.value[i] ? 1 : 2;
    }
    return 0;
}

int32_t CQBigNumber::ToLongInt() const
{
    // Keeps the low 31 bits, so 2^31 + 7 gives 7; with the top bit masked off, the negation below
    // cannot overflow.
    int32_t v = static_cast<int32_t>((static_cast<uint32_t>(value[1] & 0x7FFF) << 16) | value[0]);
    return sign != 0 ? -v : v;
}

uint32_t CQBigNumber::ToUnsignedLongInt() const
{
    // The low 32 bits of the magnitude; the sign is ignored, so -1 gives 1.
    return (static_cast<uint32_t>(value[1]) << 16) | value[0];
}

CQBigNumber operator+(const CQBigNumber& a, const CQBigNumber& b)
{
    return BigNumberAccess::Add(a, b);
}

CQBigNumber operator-(const CQBigNumber& a, const CQBigNumber& b)
{
    // A subtraction that leaves the range is reported by Add, under "+".
    return BigNumberAccess::Add(a, BigNumberAccess::Negated(b));
}

CQBigNumber operator*(const CQBigNumber& a, const CQBigNumber& b)
{
    return BigNumberAccess::Multiply(a, b);
}

CQBigNumber operator/(const CQBigNumber& a, const CQBigNumber& b)
{
    CQBigNumber q;
    BigNumberAccess::Divide(a, b, &q, nullptr);
    return q;
}

CQBigNumber operator%(const CQBigNumber& a, const CQBigNumber& b)
{
    CQBigNumber r;
    BigNumberAccess::Divide(a, b, nullptr, &r);
    return r;
}

CQBigNumber operator<<(const CQBigNumber& a, int32_t bits)
{
    return BigNumberAccess::ShiftLeft(a, bits);
}
CQBigNumber operator>>(const CQBigNumber& a, int32_t bits)
{
    return BigNumberAccess::ShiftRight(a, bits);
}

CQBigNumber operator+=(CQBigNumber& a, const CQBigNumber& b)
{
    // The right side is complete before a is written, so a += a works; the other compound
    // assignments follow the same pattern.
    return a = a + b;
}
CQBigNumber operator-=(CQBigNumber& a, const CQBigNumber& b)
{
    return a = a - b;
}
CQBigNumber operator*=(CQBigNumber& a, const CQBigNumber& b)
{
    return a = a * b;
}
CQBigNumber operator/=(CQBigNumber& a, const CQBigNumber& b)
{
    return a = a / b;
}
CQBigNumber operator%=(CQBigNumber& a, const CQBigNumber& b)
{
    return a = a % b;
}
CQBigNumber operator<<=(CQBigNumber& a, int32_t bits)
{
    return a = a << bits;
}
CQBigNumber operator>>=(CQBigNumber& a, int32_t bits)
{
    return a = a >> bits;
}

bool operator==(const CQBigNumber& a, const CQBigNumber& b)
{
    return BigNumberAccess::Equal(a, b);
}
bool operator!=(const CQBigNumber& a, const CQBigNumber& b)
{
    // True whenever an operand failed, even for a failed number compared with itself.
    return !BigNumberAccess::Equal(a, b);
}
bool operator>(const CQBigNumber& a, const CQBigNumber& b)
{
    return BigNumberAccess::Greater(a, b);
}
bool operator<(const CQBigNumber& a, const CQBigNumber& b)
{
    // Defined as what remains, so exactly one of ==, > and < holds for a pair; <= and >= are built
    // on that.
    return !(a == b) && !(a > b);
}
bool operator<=(const CQBigNumber& a, const CQBigNumber& b)
{
    return !(a > b);
}
bool operator>=(const CQBigNumber& a, const CQBigNumber& b)
{
    return !(a < b);
}
