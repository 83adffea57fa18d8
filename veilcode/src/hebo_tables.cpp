#include "hebo_tables.h"

#include <algorithm>
#include <utility>

namespace veilcode::detail {

namespace {

// Byte re-orderings. Each maps position j to a partner (partner of partner = j) and complements both
// bytes of a pair, or neither, so that each is an involution. For the length mod 4:
//   0: reverse the block; complement a pair when its lower position is even.
//   1: swap neighbours (0,1), (2,3), ...; complement pair i when i is a multiple of 3; the last byte
//      stays in place and is complemented.
//   2: swap the two halves (j with j + len/2); complement a pair when j is odd.
//   3: in each whole group of four swap (4g, 4g+2) and (4g+1, 4g+3), complementing the second pair; of the
//      three bytes left at the end swap the outer two and complement the middle one.
struct Partner {
    size_t index;
    bool complement;
};

Partner PartnerOf(size_t j, size_t len)
{
    switch (len % 4) {
    case 0: {
        size_t other = len - 1 - j;
        return {other, std::min(j, other) % 2 == 0};
    }
    case 1:
        if (j == len - 1) return {j, true};
        return {j ^ 1, (j / 2) % 3 == 0};
    case 2: {
        size_t half = len / 2;
        size_t low = j < half ? j : j - half;
        return {j < half ? j + half : j - half, low % 2 == 1};
    }
    default: {
        size_t tail = len - 3;
        if (j >= tail) return {j == tail + 1 ? j : (j == tail ? tail + 2 : tail), j == tail + 1};
        return {j ^ 2, (j % 4) % 2 == 1};
    }
    }
}

// Bit permutations on one byte, for the length mod 4: 0 reverses the eight bits, 1 swaps the nibbles,
// 2 swaps neighbouring bits, 3 swaps neighbouring bit pairs.
unsigned char PermuteBits(unsigned char b, size_t len)
{
    unsigned v = b;
    switch (len % 4) {
    case 0:
        v = ((v & 0xF0) >> 4) | ((v & 0x0F) << 4);
        v = ((v & 0xCC) >> 2) | ((v & 0x33) << 2);
        v = ((v & 0xAA) >> 1) | ((v & 0x55) << 1);
        break;
    case 1:
        v = ((v & 0xF0) >> 4) | ((v & 0x0F) << 4);
        break;
    case 2:
        v = ((v & 0xAA) >> 1) | ((v & 0x55) << 1);
        break;
    default:
        v = ((v & 0xCC) >> 2) | ((v & 0x33) << 2);
        break;
    }
    return static_cast<unsigned char>(v);
}

// The scramble of every block length up to a block's as one gather: byte j of the result is the input byte at from[j],
// complemented when flip[j] is 0xFF, then put through the bit permutation of the length. Built by running
// the re-ordering rules above on the positions themselves.
struct Layout {
    unsigned char from[kMaxScrambleBytes];
    unsigned char flip[kMaxScrambleBytes];
};

struct Tables {
    Layout layouts[kMaxScrambleBytes + 1];
    unsigned char bits[4][256];
};

Tables BuildTables()
{
    Tables t{};
    for (size_t len = 0; len <= kMaxScrambleBytes; ++len) {
        Layout& l = t.layouts[len];
        for (size_t j = 0; j < len; ++j)
            l.from[j] = static_cast<unsigned char>(j);
        for (size_t j = 0; j < len; ++j) {
            Partner p = PartnerOf(j, len);
            if (p.index > j) {
                std::swap(l.from[j], l.from[p.index]);
                std::swap(l.flip[j], l.flip[p.index]);
            }
            if (p.index >= j && p.complement) {
                l.flip[j] ^= 0xFF;
                if (p.index != j) l.flip[p.index] ^= 0xFF;
            }
        }
    }
    for (size_t mod = 0; mod < 4; ++mod)
        for (unsigned b = 0; b < 256; ++b)
            t.bits[mod][b] = PermuteBits(static_cast<unsigned char>(b), mod);
    return t;
}

const Tables& ScrambleTables()
{
    static const Tables tables = BuildTables();
    return tables;
}

}  // namespace

void ScrambleByRules(unsigned char* data, size_t len)
{
    for (size_t j = 0; j < len; ++j) {
        Partner p = PartnerOf(j, len);
        if (p.index > j) std::swap(data[j], data[p.index]);
        if (p.index >= j && p.complement) {
            data[j] = static_cast<unsigned char>(~data[j]);
            if (p.index != j) data[p.index] = static_cast<unsigned char>(~data[p.index]);
        }
    }
    for (size_t j = 0; j < len; ++j)
        data[j] = PermuteBits(data[j], len);
}

void Scramble(unsigned char* data, size_t len)
{
    static constexpr unsigned char kNoStream[kMaxScrambleBytes] = {};
    if (len > kMaxScrambleBytes) return ScrambleByRules(data, len);
    ScrambleBetween(data, len, kNoStream);
}

void ScrambleBetween(unsigned char* data, size_t len, const unsigned char* stream)
{
    const Tables& t = ScrambleTables();
    const Layout& l = t.layouts[len];
    const unsigned char* bits = t.bits[len % 4];
    unsigned char in[kMaxScrambleBytes];
    std::copy(data, data + len, in);
    for (size_t j = 0; j < len; ++j) {
        const size_t from = l.from[j];
        data[j] = static_cast<unsigned char>(bits[in[from] ^ stream[from] ^ l.flip[j]] ^ stream[j]);
    }
}

}  // namespace veilcode::detail
