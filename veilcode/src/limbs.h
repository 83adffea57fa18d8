#pragma once

#include <cstdint>

// Magnitude arithmetic on little-endian arrays of 64-bit limbs. These routines carry the heavy work of
// the big numbers (products, long division, modular powers); they know nothing of signs, status or the
// range limits, which the callers check before and after.
namespace veilcode::detail {

using Limb = uint64_t;
__extension__ using Wide = unsigned __int128;

// 816 bits fit in 13 limbs; products of two such numbers in 26.
constexpr int kNumberLimbs = 13;
constexpr int kProductLimbs = 2 * kNumberLimbs;

// Number of limbs up to the highest non-zero one (0 for zero).
int SignificantLimbs(const Limb* a, int n);
// -1, 0 or 1 as a is below, equal to or above b (both given with their significant length).
int CompareLimbs(const Limb* a, int an, const Limb* b, int bn);
// out[0 .. an + bn) = a * b for an, bn >= 1; out must not overlap a or b.
void MulLimbs(const Limb* a, int an, const Limb* b, int bn, Limb* out);
// q[0 .. an - bn] = a / b and r[0 .. bn) = a % b, for an >= bn >= 1 and b[bn - 1] != 0.
void DivModLimbs(const Limb* a, int an, const Limb* b, int bn, Limb* q, Limb* r);
// r[0 .. mn) = base^e mod m for 1 <= mn <= kNumberLimbs, base below m, m[mn - 1] != 0 and m above 1
// (Montgomery multiplication for odd moduli of up to 7 limbs, plain products and remainders otherwise).
void PowModLimbs(const Limb* base, const Limb* e, int en, const Limb* m, int mn, Limb* r);

}  // namespace veilcode::detail
