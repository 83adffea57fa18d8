#include "limbs.h"

#include <bit>
#include <cstring>

namespace veilcode::detail {

namespace {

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

// Reciprocal of a normalised two-limb divisor d1:d0 (top bit of d1 set): floor((2^192 - 1) / (d1:d0)) - 2^64.
Limb Reciprocal3by2(Limb d1, Limb d0)
{
    Wide qi;
    Wide ri;
    EstimateQuotient(~d1, ~Limb{0}, d1, qi, ri);  // floor((2^128 - 1) / d1) - 2^64
    Limb v = static_cast<Limb>(qi);
    Limb p = d1 * v + d0;
    if (p < d0) {
        --v;
        if (p >= d1) {
            --v;
            p -= d1;
        }
        p -= d1;
    }
    const Wide t = static_cast<Wide>(v) * d0;
    const Limb t1 = static_cast<Limb>(t >> 64);
    const Limb t0 = static_cast<Limb>(t);
    p += t1;
    if (p < t1) {
        --v;
        if (p > d1 || (p == d1 && t0 >= d0)) --v;
    }
    return v;
}

// q = (u2:u1:u0) / (d1:d0) and r1:r0 its remainder, for (u2:u1) below (d1:d0), with the reciprocal above.
void Divide3by2(Limb u2, Limb u1, Limb u0, Limb d1, Limb d0, Limb inverse, Limb& q, Limb& r1, Limb& r0)
{
    const Wide estimate = static_cast<Wide>(inverse) * u2 + ((static_cast<Wide>(u2) << 64) | u1);
    Limb q1 = static_cast<Limb>(estimate >> 64);
    const Limb q0 = static_cast<Limb>(estimate);
    const Limb top = u1 - q1 * d1;
    const Wide d = (static_cast<Wide>(d1) << 64) | d0;
    Wide rem = ((static_cast<Wide>(top) << 64) | u0) - d - static_cast<Wide>(d0) * q1;
    ++q1;
    if (static_cast<Limb>(rem >> 64) >= q0) {
        --q1;
        rem += d;
    }
    if (rem >= d) {
        ++q1;
        rem -= d;
    }
    q = q1;
    r1 = static_cast<Limb>(rem >> 64);
    r0 = static_cast<Limb>(rem);
}

// u[0 .. n) -= q * v[0 .. n); returns the limb still to be subtracted above.
Limb SubMul(Limb* u, const Limb* v, int n, Limb q)
{
    Limb borrow = 0;
    for (int i = 0; i < n; ++i) {
        const Wide p = static_cast<Wide>(q) * v[i] + borrow;
        const Limb lo = static_cast<Limb>(p);
        const Limb ui = u[i];
        u[i] = ui - lo;
        borrow = static_cast<Limb>(p >> 64) + (ui < lo);
    }
    return borrow;
}

// u[0 .. n) += v[0 .. n); returns the carry out.
Limb AddTo(Limb* u, const Limb* v, int n)
{
    Limb carry = 0;
    for (int i = 0; i < n; ++i) {
        const Wide sum = static_cast<Wide>(u[i]) + v[i] + carry;
        u[i] = static_cast<Limb>(sum);
        carry = static_cast<Limb>(sum >> 64);
    }
    return carry;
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

// A sum of products of limbs, column by column: the lowest 128 bits, and the carries out of them counted
// in a third limb, all kept in registers.
struct Column {
    Wide low = 0;
    Limb high = 0;

    void Add(Wide p)
    {
        low += p;
        high += low < p;
    }
    // Takes the lowest limb off and moves the rest down.
    Limb Shift()
    {
        const Limb out = static_cast<Limb>(low);
        low = (low >> 64) | (static_cast<Wide>(high) << 64);
        high = 0;
        return out;
    }
};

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
        Reduce(
            [a, b](int k, Column& c) {
#pragma GCC unroll 16
                for (int j = k < N ? 0 : k - N + 1; j <= k && j < N; ++j)
                    c.Add(static_cast<Wide>(a[j]) * b[k - j]);
            },
            out);
    }

    // out = a * a / R mod m, for a below m; out may alias a. Each cross product is formed once and added
    // twice.
    void Sqr(const Limb* a, Limb* out) const
    {
        Reduce(
            [a](int k, Column& c) {
#pragma GCC unroll 16
                for (int j = k < N ? 0 : k - N + 1; j < k - j; ++j) {
                    const Wide p = static_cast<Wide>(a[j]) * a[k - j];
                    c.Add(p);
                    c.Add(p);
                }
                if (k % 2 == 0 && k / 2 < N) c.Add(static_cast<Wide>(a[k / 2]) * a[k / 2]);
            },
            out);
    }

    // out = t / R mod m for the product t whose column k the call products(k, column) adds, t below m * R.
    // The multiples of m that clear the low limbs are added column by column with the product's own terms
    // (product scanning), so the whole sum stays in registers; out is written only at the end.
    template <class Products> void Reduce(Products products, Limb* out) const
    {
        Limb q[N];
        Column c;
#pragma GCC unroll 16
        for (int k = 0; k < N; ++k) {
            products(k, c);
#pragma GCC unroll 16
            for (int j = 0; j < k; ++j)
                c.Add(static_cast<Wide>(q[j]) * m[k - j]);
            q[k] = static_cast<Limb>(c.low) * inv;
            c.Add(static_cast<Wide>(q[k]) * m[0]);
            c.Shift();
        }
        Limb t[N];
#pragma GCC unroll 16
        for (int k = N; k < 2 * N; ++k) {
            if (k < 2 * N - 1) products(k, c);  // the top column holds carries only
#pragma GCC unroll 16
            for (int j = k - N + 1; j < N; ++j)
                c.Add(static_cast<Wide>(q[j]) * m[k - j]);
            t[k - N] = c.Shift();
        }
        // t (with the limb above it) is below 2m: subtract m once when t is not below it.
        const Limb top = static_cast<Limb>(c.low);
        Limb diff[N];
        Limb borrow = 0;
#pragma GCC unroll 16
        for (int j = 0; j < N; ++j) {
            const Wide d = static_cast<Wide>(t[j]) - m[j] - borrow;
            diff[j] = static_cast<Limb>(d);
            borrow = static_cast<Limb>(d >> 64) & 1;
        }
        const bool keep = top == 0 && borrow != 0;
#pragma GCC unroll 16
        for (int j = 0; j < N; ++j)
            out[j] = keep ? t[j] : diff[j];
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
    // Column by column: the products of one output limb are summed in three limbs kept in registers
    // (sum the low two, count the carries out of them), so nothing is read back from out.
    Wide sum = 0;
    for (int k = 0; k < an + bn - 1; ++k) {
        Limb carries = 0;
        const int last = k < an ? k : an - 1;
        for (int i = k < bn ? 0 : k - bn + 1; i <= last; ++i) {
            const Wide p = static_cast<Wide>(a[i]) * b[k - i];
            sum += p;
            carries += sum < p;
        }
        out[k] = static_cast<Limb>(sum);
        sum = (sum >> 64) | (static_cast<Wide>(carries) << 64);
    }
    out[an + bn - 1] = static_cast<Limb>(sum);
}

void DivModLimbs(const Limb* a, int an, const Limb* b, int bn, Limb* q, Limb* r)
{
    if (bn == 1) {
        r[0] = DivModSingle(a, an, b[0], q);
        return;
    }
    // Long division with a normalised divisor (the classic algorithm D); each quotient limb comes from
    // the top three limbs of the running remainder over the top two of the divisor, through a reciprocal
    // computed once, and is then at most one too large.
    const int s = std::countl_zero(b[bn - 1]);
    Limb vn[kProductLimbs];
    Limb un[kProductLimbs + 1];
    ShiftLeft(vn, b, bn, s);
    un[an] = ShiftLeft(un, a, an, s);
    const Limb d1 = vn[bn - 1];
    const Limb d0 = vn[bn - 2];
    const Limb inverse = Reciprocal3by2(d1, d0);
    for (int j = an - bn; j >= 0; --j) {
        Limb* u = un + j;
        const Limb u2 = u[bn];
        const Limb u1 = u[bn - 1];
        Limb qj;
        if (u2 == d1 && u1 == d0) {
            // The estimate would not fit a limb: take the largest one and correct it against the whole
            // divisor.
            qj = ~Limb{0};
            const Limb borrow = SubMul(u, vn, bn, qj);
            Limb top = u2 - borrow;
            bool negative = u2 < borrow;
            while (negative) {
                --qj;
                const Limb carry = AddTo(u, vn, bn);
                const Limb sum = top + carry;
                if (sum < top) negative = false;
                top = sum;
            }
            u[bn] = top;
        } else {
            Limb r1;
            Limb r0;
            Divide3by2(u2, u1, u[bn - 2], d1, d0, inverse, qj, r1, r0);
            const Limb borrow = SubMul(u, vn, bn - 2, qj);
            const bool low = r0 < borrow;
            u[bn - 2] = r0 - borrow;
            u[bn - 1] = r1 - low;
            u[bn] = 0;
            if (r1 < static_cast<Limb>(low)) {
                // The estimate was one too large: add the divisor back (the carry out cancels the wrap).
                --qj;
                AddTo(u, vn, bn);
            }
        }
        q[j] = qj;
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
