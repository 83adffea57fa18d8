#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <veilcode/export.h>

namespace veilcode::detail {
struct BigNumberAccess;
}

// Signed integer of 816 bits of magnitude (51 digits of 16 bits, least significant first) with an
// error status that every arithmetic result inherits from a failed operand. Sums stay below 2^800,
// products and left shifts may reach bit 815. Values are copied whole and never allocate.
class VEILCODE_API CQBigNumber {
public:
    static constexpr int kDigits = 51;

    CQBigNumber();
    CQBigNumber(int32_t v);  // NOLINT: integers convert implicitly, as operands of the arithmetic
    CQBigNumber(const CQBigNumber&) = default;
    CQBigNumber& operator=(const CQBigNumber&) = default;
    CQBigNumber operator=(int32_t v);

    CQBigNumber operator++();
    CQBigNumber operator--();
    CQBigNumber operator++(int);
    CQBigNumber operator--(int);

    // Reads the number from text in the radix; 0 on success, 1 on a bad character, a digit not below the
    // radix or a value of 2^800 or more.
    int FromDisplay(std::string_view text, uint16_t radix);
    // The number as text in radix 2 to 16 (upper-case digits, "-" for negatives); the empty text for other
    // radixes. Clears the sign of a zero in this object.
    std::string ToDisplay(uint16_t radix);

    int GetStatus() const { return status; }
    void SetStatus(int s) { status = s; }
    int GetSign() const { return sign; }
    void SetSign(int s) { sign = s; }
    char GetUsed() const { return static_cast<char>(used); }
    void SetUsed(char u) { used = static_cast<int8_t>(u); }
    uint16_t GetValue(uint16_t index) const { return index < kDigits ? value[index] : 0; }
    void SetValue(uint16_t digit, uint16_t index)
    {
        if (index < kDigits) value[index] = digit;
    }

    // 1 when |this| > |b|, 2 when smaller, 0 when equal.
    char WhichABSBig(const CQBigNumber& b) const;

    // Digit-wise logic; the sign mode s selects how the result's sign is formed (see the implementation).
    // Named with a trailing underscore because and/or/xor are reserved words of C++.
    CQBigNumber and_(const CQBigNumber& b, int s = 0) const;
    CQBigNumber or_(const CQBigNumber& b, int s = 0) const;
    CQBigNumber xor_(const CQBigNumber& b, int s = 0) const;

    CQBigNumber factorial() const;
    CQBigNumber sqrt() const;
    CQBigNumber root(int k) const;
    CQBigNumber gcd(const CQBigNumber& b) const;
    CQBigNumber lcm(const CQBigNumber& b) const;
    // Inverse of a modulo m, 0 when there is none; also stored into this.
    CQBigNumber invmod(const CQBigNumber& a, const CQBigNumber& m);
    CQBigNumber mod(const CQBigNumber& m) const;
    CQBigNumber mod2(const CQBigNumber& m) const;
    CQBigNumber nPr(int n, int r);
    CQBigNumber nCr(int n, int r);
    CQBigNumber pow(const CQBigNumber& e) const;
    CQBigNumber powmod(const CQBigNumber& e, const CQBigNumber& m) const;
    CQBigNumber powmod2(const CQBigNumber& e, const CQBigNumber& m) const;
    int Legendre(CQBigNumber p) const;
    int32_t ToLongInt() const;
    uint32_t ToUnsignedLongInt() const;

private:
    friend struct veilcode::detail::BigNumberAccess;

    int32_t status;
    int32_t sign;
    int8_t used;
    uint16_t value[kDigits];
};
