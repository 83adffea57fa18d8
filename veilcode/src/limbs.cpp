#include "limbs.h"

#include <bit>
#include <cstring>

namespace veilcode::detail {

namespace {

__extension__ using SWide = __int128;

// out[0 .. n) = a[0 .. n) shifted left by s bits (0 <= s < 64); returns the bits shifted out.
Limb ShiftLeft(Limb* out, const Limb* a, int n, int s)
{
    if (s == 0) {
        std::memmove(out, a, sizeof(Limb) * n);
        return 0;
    }
    Limb carry = 0;
    for (int i = 0; i < n; ++i) {
        Limb w = a[i];
        out[i] = (w << s) | carry;
        carry = w >> (64 - s);
    }
    return carry;
}

// q = a / d for a single-limb divisor; returns the remainder.
Limb DivModSingle(const Limb* a, int an, Limb d, Limb* q)
{
    Limb rem = 0;
    for (int i = an - 1; i >= 0; --i) {
        Wide cur = (static_cast<Wide>(rem) << 64) | a[i];
        q[i] = static_cast<Limb>(cur / d);
        rem = static_cast<Limb>(cur % d);
    }
    return rem;
}

// Montgomery arithmetic modulo an odd m of n limbs, R = 2^(64 n).
struct Montgomery {
    const Limb* m;
    int n;
    Limb inv; // -m^-1 mod 2^64

    Montgomery(const Limb* mod, int limbs) : m(mod), n(limbs)
    {
        Limb x = 1; // Newton iteration for m[0]^-1 mod 2^64
        for (int i = 0; i < 7; ++i) x *= 2 - m[0] * x;
        inv = ~x + 1;
    }

    // out = a * b / R mod m, for a and b below m; out may alias a or b.
    void Mul(const Limb* a, const Limb* b, Limb* out) const
    {
        Limb t[kNumberLimbs + 2] = {};
        for (int i = 0; i < n; ++i) {
            Limb carry = 0;
            for (int j = 0; j < n; ++j) {
                Wide cur = static_cast<Wide>(a[j]) * b[i] + t[j] + carry;
                t[j] = static_cast<Limb>(cur);
                carry = static_cast<Limb>(cur >> 64);
            }
            Wide top = static_cast<Wide>(t[n]) + carry;
            t[n] = static_cast<Limb>(top);
            t[n + 1] = static_cast<Limb>(top >> 64);

            Limb q = t[0] * inv;
            Wide cur = static_cast<Wide>(q) * m[0] + t[0];
            carry = static_cast<Limb>(cur >> 64);
            for (int j = 1; j < n; ++j) {
                cur = static_cast<Wide>(q) * m[j] + t[j] + carry;
                t[j - 1] = static_cast<Limb>(cur);
                carry = static_cast<Limb>(cur >> 64);
            }
            top = static_cast<Wide>(t[n]) + carry;
            t[n - 1] = static_cast<Limb>(top);
            t[n] = t[n + 1] + static_cast<Limb>(top >> 64);
        }
        if (t[n] != 0 || CompareLimbs(t, SignificantLimbs(t, n), m, n) >= 0) {
            Limb borrow = 0;
            for (int j = 0; j < n; ++j) {
                Wide d = static_cast<Wide>(t[j]) - m[j] - borrow;
                t[j] = static_cast<Limb>(d);
                borrow = static_cast<Limb>(d >> 64) & 1;
            }
        }
        std::memcpy(out, t, sizeof(Limb) * n);
    }

    // out = x * R mod m, for x below m.
    void ToForm(const Limb* x, Limb* out) const
    {
        Limb shifted[2 * kNumberLimbs] = {};
        std::memcpy(shifted + n, x, sizeof(Limb) * n);
        Limb q[2 * kNumberLimbs + 1];
        int sn = SignificantLimbs(shifted, 2 * n);
        if (sn < n) sn = n;
        DivModLimbs(shifted, sn, m, n, q, out);
    }
};

int Bit(const Limb* e, int bit) { return static_cast<int>((e[bit / 64] >> (bit % 64)) & 1); }

void PowModOdd(const Limb* base, const Limb* e, int en, const Limb* m, int mn, Limb* r)
{
    Montgomery mont(m, mn);
    // Fixed window of four bits: table[i] = base^i in Montgomery form.
    Limb table[16][kNumberLimbs];
    Limb one[kNumberLimbs] = {1};
    mont.ToForm(one, table[0]);
    mont.ToForm(base, table[1]);
    for (int i = 2; i < 16; ++i) mont.Mul(table[i - 1], table[1], table[i]);

    Limb acc[kNumberLimbs];
    std::memcpy(acc, table[0], sizeof(Limb) * mn);
    int bits = en * 64;
    for (int top = bits - 4; top >= 0; top -= 4) {
        for (int s = 0; s < 4; ++s) mont.Mul(acc, acc, acc);
        int window = 0;
        for (int b = 3; b >= 0; --b) window = window * 2 + Bit(e, top + b);
        if (window != 0) mont.Mul(acc, table[window], acc);
    }
    mont.Mul(acc, one, r);
}

void PowModPlain(const Limb* base, const Limb* e, int en, const Limb* m, int mn, Limb* r)
{
    Limb acc[kNumberLimbs] = {1};
    Limb product[kProductLimbs];
    Limb q[kProductLimbs + 1];
    auto mulMod = [&](const Limb* b) {
        MulLimbs(acc, mn, b, mn, product);
        DivModLimbs(product, 2 * mn, m, mn, q, acc);
    };
    for (int bit = en * 64 - 1; bit >= 0; --bit) {
        mulMod(acc);
        if (Bit(e, bit)) mulMod(base);
    }
    std::memcpy(r, acc, sizeof(Limb) * mn);
}

} // namespace

int SignificantLimbs(const Limb* a, int n)
{
    while (n > 0 && a[n - 1] == 0) --n;
    return n;
}

int CompareLimbs(const Limb* a, int an, const Limb* b, int bn)
{
    if (an != bn) return an < bn ? -1 : 1;
    for (int i = an - 1; i >= 0; --i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

void MulLimbs(const Limb* a, int an, const Limb* b, int bn, Limb* out)
{
    std::memset(out, 0, sizeof(Limb) * (an + bn));
    for (int j = 0; j < bn; ++j) {
        Limb carry = 0;
        Limb bj = b[j];
        for (int i = 0; i < an; ++i) {
            Wide cur = static_cast<Wide>(a[i]) * bj + out[i + j] + carry;
            out[i + j] = static_cast<Limb>(cur);
            carry = static_cast<Limb>(cur >> 64);
        }
        out[j + an] = carry;
    }
}

void DivModLimbs(const Limb* a, int an, const Limb* b, int bn, Limb* q, Limb* r)
{
    if (bn == 1) {
        r[0] = DivModSingle(a, an, b[0], q);
        return;
    }
    // Long division with normalised divisor (the classic algorithm D).
    int s = std::countl_zero(b[bn - 1]);
    Limb vn[kProductLimbs];
    Limb un[kProductLimbs + 1];
    ShiftLeft(vn, b, bn, s);
    un[an] = ShiftLeft(un, a, an, s);
    for (int j = an - bn; j >= 0; --j) {
        Wide num = (static_cast<Wide>(un[j + bn]) << 64) | un[j + bn - 1];
        Wide qhat = num / vn[bn - 1];
        Wide rhat = num - qhat * vn[bn - 1];
        while ((qhat >> 64) != 0 ||
               static_cast<Wide>(static_cast<Limb>(qhat)) * vn[bn - 2] > ((rhat << 64) | un[j + bn - 2])) {
            --qhat;
            rhat += vn[bn - 1];
            if ((rhat >> 64) != 0) break;
        }
        SWide k = 0;
        SWide t = 0;
        for (int i = 0; i < bn; ++i) {
            Wide p = qhat * vn[i];
            t = static_cast<SWide>(un[i + j]) - k - static_cast<SWide>(static_cast<Limb>(p));
            un[i + j] = static_cast<Limb>(t);
            k = static_cast<SWide>(p >> 64) - (t >> 64);
        }
        t = static_cast<SWide>(un[j + bn]) - k;
        un[j + bn] = static_cast<Limb>(t);
        q[j] = static_cast<Limb>(qhat);
        if (t < 0) {
            --q[j];
            Wide carry = 0;
            for (int i = 0; i < bn; ++i) {
                Wide sum = static_cast<Wide>(un[i + j]) + vn[i] + carry;
                un[i + j] = static_cast<Limb>(sum);
                carry = sum >> 64;
            }
            un[j + bn] += static_cast<Limb>(carry);
        }
    }
    for (int i = 0; i < bn; ++i) {
        r[i] = s == 0 ? un[i] : (un[i] >> s) | (un[i + 1] << (64 - s));
    }
}

void PowModLimbs(const Limb* base, const Limb* e, int en, const Limb* m, int mn, Limb* r)
{
    Limb b[kNumberLimbs] = {};
    std::memcpy(b, base, sizeof(Limb) * mn);
    if (m[0] & 1) {
        PowModOdd(b, e, en, m, mn, r);
    } else {
        PowModPlain(b, e, en, m, mn, r);
    }
}

} // namespace veilcode::detail
