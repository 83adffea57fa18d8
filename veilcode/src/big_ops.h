#pragma once

// Operators of the big numbers that the library uses inside but does not export. An integer operand is
// first made a number by the constructor from int32_t.
#include <veilcode/big_number.h>

CQBigNumber operator+(const CQBigNumber& a, const CQBigNumber& b);
CQBigNumber operator-(const CQBigNumber& a, const CQBigNumber& b);
CQBigNumber operator*(const CQBigNumber& a, const CQBigNumber& b);
CQBigNumber operator/(const CQBigNumber& a, const CQBigNumber& b);
CQBigNumber operator%(const CQBigNumber& a, const CQBigNumber& b);
CQBigNumber operator<<(const CQBigNumber& a, int32_t bits);
CQBigNumber operator>>(const CQBigNumber& a, int32_t bits);

// Compound assignments store into the left operand and return a copy of it.
CQBigNumber operator+=(CQBigNumber& a, const CQBigNumber& b);
CQBigNumber operator-=(CQBigNumber& a, const CQBigNumber& b);
CQBigNumber operator*=(CQBigNumber& a, const CQBigNumber& b);
CQBigNumber operator/=(CQBigNumber& a, const CQBigNumber& b);
CQBigNumber operator%=(CQBigNumber& a, const CQBigNumber& b);
CQBigNumber operator<<=(CQBigNumber& a, int32_t bits);
CQBigNumber operator>>=(CQBigNumber& a, int32_t bits);

// Equal is false when either operand failed; the ordering looks at signs and magnitudes only.
bool operator==(const CQBigNumber& a, const CQBigNumber& b);
bool operator!=(const CQBigNumber& a, const CQBigNumber& b);
bool operator>(const CQBigNumber& a, const CQBigNumber& b);
bool operator<(const CQBigNumber& a, const CQBigNumber& b);
bool operator<=(const CQBigNumber& a, const CQBigNumber& b);
bool operator>=(const CQBigNumber& a, const CQBigNumber& b);
