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

// qhat, rhat = (hi:lo) / d and its remainder, the first guess of a quotient limb (hi <= d).
void EstimateQuotient(Limb hi, Limb lo, Limb d, Wide& qhat, Wide& rhat)
{
    Wide num = (static_cast<Wide>(hi) << 64) | lo;
    if (hi >= d) {
        // The quotient would not fit a limb; the correction loop takes it down from here.
        qhat = num / d;
        rhat = num - qhat * d;
        return;
    }
#if defined(__x86_64__)
    // One hardware division of 128 by 64 bits instead of the general 128-bit routine.
    Limb q;
    Limb r;
    __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d));
    qhat = q;
    rhat = r;
#else
    qhat = num / d;
    rhat = num % d;
#endif
}

// q = a / d for a single-limb divisor; returns the remainder.
Limb DivModSingle(const Limb* a, int an, Limb d, Limb* q)
{
    Limb rem = 0;
    for (int i = an - 1; i >= 0; --i) {
        Wide qi;
        Wide ri;
        EstimateQuotient(rem, a[i], d, qi, ri);
        q[i] = static_cast<Limb>(qi);
        rem = static_cast<Limb>(ri);
    }
    return rem;
}

// Montgomery arithmetic modulo an odd m of N limbs, R = 2^(64 N). The limb count is a template
// parameter so that the inner loops unroll and the running sum stays in registers.
template <int N> struct Montgomery {
    const Limb* m;
    Limb inv;  // -m^-1 mod 2^64

    explicit Montgomery(const Limb* mod) : m(mod)
    {
        Limb x = 1;  // Newton iteration for m[0]^-1 mod 2^64
        for (int i = 0; i < 7; ++i)
            x *= 2 - m[0] * x;
        inv = ~x + 1;
    }

    // out = a * b / R mod m, for a and b below m; out may alias a or b.
    void Mul(const Limb* a, const Limb* b, Limb* out) const
    {
        Limb t[N + 2] = {};
        for (int i = 0; i < N; ++i) {
            Limb carry = 0;
            for (int j = 0; j < N; ++j) {
                Wide cur = static_cast<Wide>(a[j]) * b[i] + t[j] + carry;
                t[j] = static_cast<Limb>(cur);
                carry = static_cast<Limb>(cur >> 64);
            }
            Wide top = static_cast<Wide>(t[N]) + carry;
            t[N] = static_cast<Limb>(top);
            t[N + 1] = static_cast<Limb>(top >> 64);

            Limb q = t[0] * inv;
            Wide cur = static_cast<Wide>(q) * m[0] + t[0];
            carry = static_cast<Limb>(cur >> 64);
            for (int j = 1; j < N; ++j) {
                cur = static_cast<Wide>(q) * m[j] + t[j] + carry;
                t[j - 1] = static_cast<Limb>(cur);
                carry = static_cast<Limb>(cur >> 64);
            }
            top = static_cast<Wide>(t[N]) + carry;
            t[N - 1] = static_cast<Limb>(top);
            t[N] = t[N + 1] + static_cast<Limb>(top >> 64);
        }
        // t is below 2m: subtract m once when t is not below it.
        Limb diff[N];
        Limb borrow = 0;
        for (int j = 0; j < N; ++j) {
            Wide d = static_cast<Wide>(t[j]) - m[j] - borrow;
            diff[j] = static_cast<Limb>(d);
            borrow = static_cast<Limb>(d >> 64) & 1;
        }
        bool keep = t[N] == 0 && borrow != 0;
        for (int j = 0; j < N; ++j)
            out[j] = keep ? t[j] : diff[j];
    }

    // out = a * a / R mod m, for a below m; out may alias a. The square takes about half the
    // products of Mul (each cross product once, then doubled), the reduction the same as there.
    void Sqr(const Limb* a, Limb* out) const
    {
        Limb t[2 * N + 1] = {};
        for (int i = 0; i < N; ++i) {
            Limb carry = 0;
            for (int j = i + 1; j < N; ++j) {
                Wide cur = static_cast<Wide>(a[i]) * a[j] + t[i + j] + carry;
                t[i + j] = static_cast<Limb>(cur);
                carry = static_cast<Limb>(cur >> 64);
            }
            t[i + N] = carry;
        }
        t[2 * N] = t[2 * N - 1] >> 63;
        for (int k = 2 * N - 1; k > 0; --k)
            t[k] = (t[k] << 1) | (t[k - 1] >> 63);
        t[0] <<= 1;
        Limb carry = 0;
        for (int i = 0; i < N; ++i) {
            Wide sq = static_cast<Wide>(a[i]) * a[i];
            Wide lo = static_cast<Wide>(t[2 * i]) + static_cast<Limb>(sq) + carry;
            t[2 * i] = static_cast<Limb>(lo);
            Wide hi = static_cast<Wide>(t[2 * i + 1]) + static_cast<Limb>(sq >> 64) + static_cast<Limb>(lo >> 64);
            t[2 * i + 1] = static_cast<Limb>(hi);
            carry = static_cast<Limb>(hi >> 64);
        }
        t[2 * N] += carry;
        Reduce(t, out);
    }

    // out = t / R mod m for t (2N + 1 limbs, destroyed) below m * R.
    void Reduce(Limb* t, Limb* out) const
    {
        for (int i = 0; i < N; ++i) {
            const Limb q = t[i] * inv;
            Limb carry = 0;
            for (int j = 0; j < N; ++j) {
                Wide cur = static_cast<Wide>(q) * m[j] + t[i + j] + carry;
                t[i + j] = static_cast<Limb>(cur);
                carry = static_cast<Limb>(cur >> 64);
            }
            for (int k = i + N; carry != 0 && k <= 2 * N; ++k) {
                const Limb sum = t[k] + carry;
                carry = sum < carry;
                t[k] = sum;
            }
        }
        // t[N ..] is below 2m: subtract m once when it is not below it.
        const Limb* x = t + N;
        Limb diff[N];
        Limb borrow = 0;
        for (int j = 0; j < N; ++j) {
            Wide d = static_cast<Wide>(x[j]) - m[j] - borrow;
            diff[j] = static_cast<Limb>(d);
            borrow = static_cast<Limb>(d >> 64) & 1;
        }
        const bool keep = x[N] == 0 && borrow != 0;
        for (int j = 0; j < N; ++j)
            out[j] = keep ? x[j] : diff[j];
    }

    // out = x * R mod m, for x below m.
    void ToForm(const Limb* x, Limb* out) const
    {
        Limb shifted[2 * N] = {};
        std::memcpy(shifted + N, x, sizeof(Limb) * N);
        Limb q[N + 1];
        DivModLimbs(shifted, 2 * N, m, N, q, out);
    }
};

int Bit(const Limb* e, int bit)
{
    return static_cast<int>((e[bit / 64] >> (bit % 64)) & 1);
}

template <int N> void PowModOdd(const Limb* base, const Limb* e, int en, const Limb* m, Limb* r)
{
    Montgomery<N> mont(m);
    // Fixed window of four bits: table[i] = base^i in Montgomery form.
    Limb table[16][N];
    Limb one[N] = {1};
    mont.ToForm(one, table[0]);
    mont.ToForm(base, table[1]);
    for (int i = 2; i < 16; ++i)
        mont.Mul(table[i - 1], table[1], table[i]);

    auto windowAt = [e](int low) {
        int window = 0;
        for (int b = 3; b >= 0; --b)
            window = window * 2 + Bit(e, low + b);
        return window;
    };
    // Start at the window that holds the top set bit; leading zero windows would only square 1.
    int bits = en * 64;
    while (bits > 0 && Bit(e, bits - 1) == 0)
        --bits;
    int top = bits == 0 ? -4 : (bits - 1) / 4 * 4;
    Limb acc[N];
    std::memcpy(acc, table[top < 0 ? 0 : windowAt(top)], sizeof(acc));
    for (top -= 4; top >= 0; top -= 4) {
        for (int s = 0; s < 4; ++s)
            mont.Sqr(acc, acc);
        int window = windowAt(top);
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

}  // namespace

int SignificantLimbs(const Limb* a, int n)
{
    while (n > 0 && a[n - 1] == 0)
        --n;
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
        Wide qhat;
        Wide rhat;
        EstimateQuotient(un[j + bn], un[j + bn - 1], vn[bn - 1], qhat, rhat);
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
    bool odd = (m[0] & 1) != 0;
    switch (odd ? mn : 0) {
    case 1:
        return PowModOdd<1>(b, e, en, m, r);
    case 2:
        return PowModOdd<2>(b, e, en, m, r);
    case 3:
        return PowModOdd<3>(b, e, en, m, r);
    case 4:
        return PowModOdd<4>(b, e, en, m, r);
    case 5:
        return PowModOdd<5>(b, e, en, m, r);
    case 6:
        return PowModOdd<6>(b, e, en, m, r);
    case 7:
        return PowModOdd<7>(b, e, en, m, r);
    default:
        return PowModPlain(b, e, en, m, mn, r);
    }
}

}  // namespace veilcode::detail
