#pragma once

#include <veilcode/big_number.h>

#include "limbs.h"

namespace veilcode::detail {

// The library's own view of a number: raw fields, limb conversions and the primitive operations that the
// operators and members are built from.
struct BigNumberAccess {
    static constexpr int kTop = CQBigNumber::kDigits - 1;  // index of digit 50

    static CQBigNumber Failed();
    static CQBigNumber FromLimbs(const Limb* w, int n, bool negative);
    // Magnitude as limbs (kNumberLimbs of them, digits above `used` ignored); returns the significant count.
    static int ToLimbs(const CQBigNumber& x, Limb* w);

    static bool Negative(const CQBigNumber& x) { return x.sign != 0; }
    static bool IsZero(const CQBigNumber& x);
    static bool IsFailed(const CQBigNumber& x) { return x.status != 0; }
    static int UsedIndex(const CQBigNumber& x);
    // Equal to +v (a valid, normalised single-digit number).
    static bool IsSmallPositive(const CQBigNumber& x, uint16_t v);
    static int BitLength(const CQBigNumber& x);
    static CQBigNumber Negated(const CQBigNumber& x);
    static CQBigNumber Magnitude(const CQBigNumber& x);
    static void ClearSign(CQBigNumber& x) { x.sign = 0; }
    static void SetNegative(CQBigNumber& x, bool negative) { x.sign = negative ? 1 : 0; }

    static bool Equal(const CQBigNumber& a, const CQBigNumber& b);
    static bool Greater(const CQBigNumber& a, const CQBigNumber& b);

    static CQBigNumber Add(const CQBigNumber& a, const CQBigNumber& b);
    static CQBigNumber Multiply(const CQBigNumber& a, const CQBigNumber& b);
    // Truncating division; either result pointer may be null.
    static void Divide(const CQBigNumber& a, const CQBigNumber& b, CQBigNumber* quotient,
                       CQBigNumber* remainder);
    static CQBigNumber ShiftLeft(const CQBigNumber& a, int32_t bits);
    static CQBigNumber ShiftRight(const CQBigNumber& a, int32_t bits);
    // The number whose only non-zero digit is a 1 at the index (65536^index).
    static CQBigNumber DigitPower(int index);
    static uint16_t Digit(const CQBigNumber& x, int index) { return x.value[index]; }
};

}  // namespace veilcode::detail
