// Text input and output of the big numbers in radix 2 to 16.
#include <algorithm>
#include <cstring>
#include <utility>

#include "big_access.h"
#include "big_ops.h"

using Access = veilcode::detail::BigNumberAccess;
using veilcode::detail::kNumberLimbs;
using veilcode::detail::Limb;

namespace {

// Value of a digit character (lower-case a to f count as upper case), or -1 for any other character.
int DigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

template <uint32_t Radix> constexpr int ChunkDigits()
{
    int k = 0;
    for (uint64_t p = Radix; p <= 0xFFFFFFFFu; p *= Radix)
        ++k;
    return k;
}

template <uint32_t Radix> constexpr uint32_t ChunkBase()
{
    uint64_t p = 1;
    for (int i = 0; i < ChunkDigits<Radix>(); ++i)
        p *= Radix;
    return static_cast<uint32_t>(p);
}

// Appends the digits of the magnitude w[0 .. n) (32-bit words, destroyed) most significant first, by
// repeated short division by the largest power of the radix that fits a word.
template <uint32_t Radix> void AppendDigits(uint32_t* w, int n, std::string& out)
{
    constexpr uint32_t kBase = ChunkBase<Radix>();
    constexpr int kChunk = ChunkDigits<Radix>();
    char digits[CQBigNumber::kDigits * 16 + 32];
    int count = 0;
    while (n > 0) {
        uint64_t rem = 0;
        for (int i = n - 1; i >= 0; --i) {
            uint64_t cur = (rem << 32) | w[i];
            w[i] = static_cast<uint32_t>(cur / kBase);
            rem = cur % kBase;
        }
        while (n > 0 && w[n - 1] == 0)
            --n;
        for (int d = 0; d < kChunk && (n > 0 || rem != 0); ++d) {
            digits[count++] = "0123456789ABCDEF"[rem % Radix];
            rem /= Radix;
        }
    }
    if (count == 0) digits[count++] = '0';
    std::reverse(digits, digits + count);
    out.append(digits, count);
}

using Appender = void (*)(uint32_t*, int, std::string&);

template <uint32_t... R>
constexpr Appender PickAppender(uint16_t radix, std::integer_sequence<uint32_t, R...>)
{
    Appender result = nullptr;
    ((radix == R + 2 ? (result = &AppendDigits<R + 2>, 0) : 0), ...);
    return result;
}

}  // namespace

namespace {

// Reads the magnitude of text (digits of the radix only) into limbs, taking as many digits at a time
// as fit one multiplier below 2^32. False on a character that is no digit of the radix or a value of
// 2^800 or more; the limbs are then unspecified.
bool ReadMagnitude(std::string_view text, uint16_t radix, Limb* w, int& n)
{
    uint32_t chunkBase = radix;
    int chunkDigits = 1;
    while (static_cast<uint64_t>(chunkBase) * radix <= 0xFFFFFFFFu) {
        chunkBase *= radix;
        ++chunkDigits;
    }
    n = 0;
    size_t i = 0;
    while (i < text.size()) {
        uint32_t chunk = 0, scale = 1;
        for (int d = 0; d < chunkDigits && i < text.size(); ++d, ++i) {
            const int digit = DigitValue(text[i]);
            if (digit < 0 || digit >= radix) return false;
            chunk = chunk * radix + static_cast<uint32_t>(digit);
            scale *= radix;
        }
        // w = w * scale + chunk
        Limb carry = chunk;
        for (int k = 0; k < n; ++k) {
            const veilcode::detail::Wide cur = static_cast<veilcode::detail::Wide>(w[k]) * scale + carry;
            w[k] = static_cast<Limb>(cur);
            carry = static_cast<Limb>(cur >> 64);
        }
        if (carry != 0) {
            if (n == kNumberLimbs) return false;
            w[n++] = carry;
        }
        // Below 2^800: at most 12 full limbs and 32 bits of the 13th.
        if (n == kNumberLimbs && (w[n - 1] >> 32) != 0) return false;
    }
    return true;
}

}  // namespace

int CQBigNumber::FromDisplay(std::string_view text, uint16_t radix)
{
    const bool negative = !text.empty() && text.front() == '-';
    std::string_view digits = negative ? text.substr(1) : text;
    Limb limbs[kNumberLimbs] = {};
    int n = 0;
    if (radix >= 2 && radix <= 16 && ReadMagnitude(digits, radix, limbs, n)) {
        *this = Access::FromLimbs(limbs, n, false);
        // A zero stays unsigned, as every other result: "-" and "-0" read as 0.
        Access::SetNegative(*this, negative && !Access::IsZero(*this));
        return 0;
    }
    // A text that does not read: digit by digit, so that the number keeps what was read up to the
    // failing character, with the status of a failed step.
    *this = CQBigNumber();
    const CQBigNumber base(radix);
    for (char c : digits) {
        *this = *this * base;
        if (status != 0) return 1;
        int digit = DigitValue(c);
        if (digit < 0 || digit >= radix) return 1;
        *this = *this + CQBigNumber(digit);
        if (status != 0) return 1;
    }
    Access::SetNegative(*this, negative && !Access::IsZero(*this));
    return 0;
}

std::string CQBigNumber::ToDisplay(uint16_t radix)
{
    std::string out;
    if (radix < 2 || radix > 16) return out;
    if (Access::IsZero(*this)) sign = 0;
    if (Access::Negative(*this)) out += '-';
    if (status != 0) {
        // A failed number divides to nothing but zeros.
        out += '0';
        return out;
    }
    Limb limbs[kNumberLimbs];
    int n = Access::ToLimbs(*this, limbs);
    uint32_t words[2 * kNumberLimbs];
    for (int i = 0; i < n; ++i) {
        words[2 * i] = static_cast<uint32_t>(limbs[i]);
        words[2 * i + 1] = static_cast<uint32_t>(limbs[i] >> 32);
    }
    int wn = 2 * n;
    while (wn > 0 && words[wn - 1] == 0)
        --wn;
    PickAppender(radix, std::make_integer_sequence<uint32_t, 15>())(words, wn, out);
    return out;
}
