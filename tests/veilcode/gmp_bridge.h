#pragma once

// Conversions between CQBigNumber and GMP through the digit accessors (independent of the library's own
// text routines) and random operands for the cross-checks.
#include <gmpxx.h>

#include <random>

#include <veilcode/big_number.h>

namespace veilcode_test {

inline const mpz_class kTwo800 = mpz_class(1) << 800;
inline const mpz_class kTwo816 = mpz_class(1) << 816;

inline mpz_class ToMpz(const CQBigNumber& x)
{
    mpz_class v = 0;
    for (int i = x.GetUsed(); i >= 0; --i)
        v = (v << 16) + x.GetValue(static_cast<uint16_t>(i));
    return x.GetSign() == 1 ? mpz_class(-v) : v;
}

// Value below 2^816 in magnitude, normalised.
inline CQBigNumber FromMpz(const mpz_class& v)
{
    CQBigNumber x;
    mpz_class m = abs(v);
    int used = 0;
    for (int i = 0; i < CQBigNumber::kDigits && m != 0; ++i) {
        mpz_class digit = m & 0xFFFF;
        x.SetValue(static_cast<uint16_t>(digit.get_ui()), static_cast<uint16_t>(i));
        if (digit != 0) used = i;
        m >>= 16;
    }
    x.SetUsed(static_cast<char>(used));
    x.SetSign(v < 0 ? 1 : 0);
    return x;
}

// `used` of a magnitude as the library normalises it.
inline int UsedOf(const mpz_class& v)
{
    size_t bits = v == 0 ? 0 : mpz_sizeinbase(v.get_mpz_t(), 2);
    return bits == 0 ? 0 : static_cast<int>((bits - 1) / 16);
}

class Operands {
public:
    explicit Operands(uint64_t seed) : rng_(seed) {}

    // A magnitude of up to maxBits bits: sizes spread evenly, with extra weight at the range edges and
    // on runs of one bits, where carries and borrows travel furthest.
    mpz_class Magnitude(int maxBits)
    {
        static constexpr int kEdges[] = {0, 1, 16, 17, 399, 400, 401, 799, 800, 801, 815, 816};
        int bits = Uniform(0, maxBits);
        if (Uniform(0, 5) == 0) bits = std::min(maxBits, kEdges[Uniform(0, 11)]);
        mpz_class v = 0;
        int pattern = Uniform(0, 7);
        for (int i = 0; i < bits; i += 16) {
            uint64_t digit = pattern == 0 ? 0xFFFF : pattern == 1 ? (i == 0 ? 1 : 0) : Uniform(0, 0xFFFF);
            v = (v << 16) + static_cast<unsigned long>(digit);
        }
        if (bits > 0) {
            v &= (mpz_class(1) << bits) - 1;
            mpz_setbit(v.get_mpz_t(), bits - 1);
        }
        return v;
    }

    mpz_class Signed(int maxBits)
    {
        mpz_class v = Magnitude(maxBits);
        return Uniform(0, 1) ? mpz_class(-v) : v;
    }

    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

private:
    std::mt19937_64 rng_;
};

}  // namespace veilcode_test
