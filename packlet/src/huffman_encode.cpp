// Huffman coder (kind 2): a static code over the byte values that occur plus up to ten frequent digrams.
#include <packlet/packlet.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "buffer_format.h"
#include "huffman_format.h"
#include "tables.h"

using namespace packlet::detail;

namespace {

struct Digram {
    uint32_t count;
    uint8_t first;
    uint8_t second;
};

// The up to ten most frequent two-byte sequences seen at least three times, in descending count;
// a tie goes to the sequence with the lower first byte, then the lower second byte. Only the rows of
// first bytes that occur can hold counts.
int pickDigrams(const uint32_t* pairCount, const uint64_t* byteCount, Digram* list)
{
    int n = 0;
    for (int first = 0; first < 256; ++first) {
        if (byteCount[first] == 0) continue;
        for (int pair = first << 8; pair < (first + 1) << 8; ++pair) {
            const uint32_t c = pairCount[pair];
            if (c < 3 || (n == MaxDigrams && c <= list[n - 1].count)) continue;
            int at = 0;
            while (at < n && list[at].count >= c)
                ++at;
            const int kept = n < MaxDigrams ? n : n - 1;
            std::memmove(list + at + 1, list + at, (kept - at) * sizeof(Digram));
            list[at] = Digram{c, static_cast<uint8_t>(pair >> 8), static_cast<uint8_t>(pair)};
            n = kept + 1;
        }
    }
    return n;
}

// Builds the codes by count - 1 merges of the two lightest groups; false when a code grows too long.
bool buildCodes(HuffSymbol* sym, int count)
{
    for (int merge = 1; merge < count; ++merge) {
        int lightest = -1;
        int second = -1;
        for (int i = 0; i < count; ++i) {
            if (!sym[i].active) continue;
            if (lightest < 0) {
                lightest = i;
            } else if (second < 0) {
                second = i;
                if (sym[second].weight < sym[lightest].weight) std::swap(lightest, second);
            } else if (sym[i].weight < sym[lightest].weight) {
                second = lightest;
                lightest = i;
            } else if (sym[i].weight < sym[second].weight) {
                second = i;
            }
        }
        for (int i = 0; i < count; ++i) {
            const int group = sym[i].group;
            if (group != lightest && group != second) continue;
            if (sym[i].length == MaxCodeBits) return false;
            sym[i].bits[sym[i].length++] = group == second ? 1 : 0;
            sym[i].group = lightest;
        }
        sym[lightest].weight += sym[second].weight;
        sym[second].active = 0;
    }
    // The bit of the last merge comes first.
    for (int i = 0; i < count; ++i) {
        std::memset(sym[i].code, 0, sizeof sym[i].code);
        for (int b = 0; b < sym[i].length; ++b) {
            if (sym[i].bits[sym[i].length - 1 - b]) sym[i].code[b / 32] |= 0x80000000u >> (b % 32);
        }
    }
    return true;
}

// Writes a code as whole bytes, most significant bit first, and returns the end.
uint8_t* putCodeBytes(uint8_t* out, const HuffSymbol& s)
{
    for (long i = 0; i < codeBytes(s.length); ++i)
        *out++ = static_cast<uint8_t>(s.code[i / 4] >> (24 - 8 * (i % 4)));
    return out;
}

// A code as the data loop writes it: the bits right-aligned, most significant first.
struct Code {
    uint64_t bits;
    uint32_t length;
};

// The longest code the writer takes in one piece. Codes are far shorter for any input the coder accepts:
// a code of L bits needs a total weight of at least fib(L + 2), and the weights sum to less than 3 * 2^32,
// so L stays below 49.
constexpr int MaxWrittenBits = 56;

// Appends codes to the data stream; the caller keeps the stream within its limit. The pending bits
// (fewer than 8 between calls) sit at the top of a 64-bit word, which put stores whole and then moves
// on by the bytes completed: no branch, at the price of 8 bytes of room after the stream's end.
class BitWriter {
public:
    explicit BitWriter(uint8_t* out) : start_(out), out_(out) {}

    uint8_t* position() const { return out_; }
    uint64_t bitCount() const { return 8 * static_cast<uint64_t>(out_ - start_) + count_; }

    // Needs 8 bytes of room at position().
    void put(const Code& c)
    {
        acc_ |= c.bits << (64 - count_ - c.length);
        count_ += c.length;
        const uint64_t word = __builtin_bswap64(acc_);
        std::memcpy(out_, &word, sizeof word);
        out_ += count_ >> 3;
        acc_ <<= count_ & ~7u;
        count_ &= 7;
    }

    // Writes only the bytes completed.
    void putTight(const Code& c)
    {
        acc_ |= c.bits << (64 - count_ - c.length);
        for (count_ += c.length; count_ >= 8; count_ -= 8) {
            *out_++ = static_cast<uint8_t>(acc_ >> 56);
            acc_ <<= 8;
        }
    }

    uint8_t* finish()
    {
        if (count_ > 0) *out_++ = static_cast<uint8_t>(acc_ >> 56);
        count_ = 0;
        return out_;
    }

private:
    uint8_t* const start_;
    uint8_t* out_;
    uint64_t acc_ = 0;
    uint32_t count_ = 0;
};

}  // namespace

long QCompress::QHuffman(uint8_t* dst, const uint8_t* src, long len)
{
    if (len < 1 || len > MaxLength || dst == nullptr || src == nullptr) return -1;
    if (len <= 17) return 0;
    startHeader(dst, KindHuffman, len);
    Tables& t = *t_;

    // Bytes, and overlapping two-byte sequences (into rows that are all zero between calls), both from
    // eight bytes read at once. Bytes are counted in four tables, so that runs of one byte do not wait on
    // their own counter.
    uint32_t quarterCount[4][256] = {};
    uint32_t* const pairCount = t.pairCount;
    long at = 0;
    for (; at + 9 <= len; at += 8) {
        uint64_t word;
        std::memcpy(&word, src + at, sizeof word);
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
        ++pairCount[word >> 48];
        ++pairCount[word >> 40 & 0xFFFF];
        ++pairCount[word >> 32 & 0xFFFF];
        ++pairCount[word >> 24 & 0xFFFF];
        ++pairCount[word >> 16 & 0xFFFF];
        ++pairCount[word >> 8 & 0xFFFF];
        ++pairCount[word & 0xFFFF];
        ++pairCount[(word & 0xFF) << 8 | src[at + 8]];
        for (int k = 0; k < 8; ++k)
            ++quarterCount[k & 3][word >> (56 - 8 * k) & 0xFF];
    }
    for (; at < len; ++at) {
        ++quarterCount[0][src[at]];
        if (at + 1 < len) ++pairCount[src[at] << 8 | src[at + 1]];
    }
    uint64_t byteCount[256];
    for (int b = 0; b < 256; ++b)
        byteCount[b] =
            uint64_t{quarterCount[0][b]} + quarterCount[1][b] + quarterCount[2][b] + quarterCount[3][b];

    Digram digrams[MaxDigrams];
    const int pairSymbols = pickDigrams(pairCount, byteCount, digrams);
    // Only the rows of the bytes that occur hold counts.
    for (int b = 0; b < 256; ++b) {
        if (byteCount[b] != 0) std::memset(pairCount + (b << 8), 0, 256 * sizeof pairCount[0]);
    }

    HuffSymbol* sym = t.symbols;
    int symbolOf[256];
    uint8_t symbolByte[256];
    int byteSymbols = 0;
    auto startSymbol = [&](int index, uint64_t weight) {
        sym[index].group = index;
        sym[index].active = 1;
        sym[index].weight = weight;
        sym[index].length = 0;
    };
    for (int b = 0; b < 256; ++b) {
        if (byteCount[b] == 0) continue;
        symbolOf[b] = byteSymbols;
        symbolByte[byteSymbols] = static_cast<uint8_t>(b);
        startSymbol(byteSymbols++, byteCount[b]);
    }
    const int count = byteSymbols + pairSymbols;
    for (int d = 0; d < pairSymbols; ++d)
        startSymbol(byteSymbols + d, 2 * static_cast<uint64_t>(digrams[d].count));
    if (!buildCodes(sym, count)) return 0;

    // The table, and the limit of the whole buffer: it must stay below len bytes.
    long tableSize = 2;
    for (int i = 0; i < count; ++i)
        tableSize += (i < byteSymbols ? 2 : 3) + codeBytes(sym[i].length);
    if (HeaderSize + tableSize >= len) return 0;
    uint8_t* out = dst + HeaderSize;
    *out++ = static_cast<uint8_t>(byteSymbols);
    for (int b = 0; b < 256; ++b) {
        if (byteCount[b] == 0) continue;
        *out++ = static_cast<uint8_t>(b);
        *out++ = static_cast<uint8_t>(sym[symbolOf[b]].length);
        out = putCodeBytes(out, sym[symbolOf[b]]);
    }
    *out++ = static_cast<uint8_t>(pairSymbols);
    for (int d = 0; d < pairSymbols; ++d) {
        const HuffSymbol& s = sym[byteSymbols + d];
        *out++ = digrams[d].first;
        *out++ = digrams[d].second;
        *out++ = static_cast<uint8_t>(s.length);
        out = putCodeBytes(out, s);
    }

    // The data: the digram at the position when there is one (the pairs of the list differ, so at most
    // one matches), else the byte. Codes by byte value, digram d at 256 + d; a row of digrams per first
    // byte that starts any (row 0: none), giving 256 + d for the second byte of digram d, else 0.
    // Every code has a bit at least: 18 bytes or more make two symbols or more.
    Code codes[256 + MaxDigrams];
    for (int index = 0; index < count; ++index) {
        const HuffSymbol& s = sym[index];
        if (s.length > MaxWrittenBits) return 0;
        const uint64_t bits = (uint64_t{s.code[0]} << 32 | s.code[1]) >> (64 - s.length);
        codes[index < byteSymbols ? symbolByte[index] : 256 + index - byteSymbols] = {bits,
                                                                                      uint32_t(s.length)};
    }
    uint8_t rowOf[256] = {};
    uint16_t pairRow[1 + MaxDigrams][256] = {};
    int rows = 0;
    for (int d = 0; d < pairSymbols; ++d) {
        uint8_t& row = rowOf[digrams[d].first];
        if (row == 0) row = static_cast<uint8_t>(++rows);
        pairRow[row][digrams[d].second] = static_cast<uint16_t>(256 + d);
    }

    const uint64_t maxBits = 8 * static_cast<uint64_t>(len - 1 - (out - dst));
    BitWriter writer(out);
    // The stream ends below dst + len - 1. While it reaches no further than dst + len - 9, a code of up
    // to MaxWrittenBits bits keeps it within that limit and its whole-word store within the buffer, so
    // that no check is needed; near the end each code is checked against the limit and written tight.
    const uint8_t* const roomy = dst + len - 9;
    static_assert(7 + MaxWrittenBits < 8 * 8);
    long pos = 0;
    // The symbol at a position, which it passes; the second byte is looked at only while one is left,
    // unless the caller knows that it is.
    auto symbolAt = [&](long& at, bool secondLeft) {
        const uint8_t c = src[at++];
        if (rowOf[c] != 0 && (secondLeft || at < len)) {
            const unsigned pair = pairRow[rowOf[c]][src[at]];
            if (pair != 0) {
                ++at;
                return pair;
            }
        }
        return unsigned{c};
    };
    // Four symbols at a time while eight bytes are left (each takes two at most), their codes written
    // in one store where they fit it; one by one, each put leaves the stream 7 bytes further at most.
    const uint8_t* const roomyForFour = roomy - 3 * 7;
    while (len - pos >= 8 && writer.position() <= roomyForFour) {
        const Code& a = codes[symbolAt(pos, true)];
        const Code& b = codes[symbolAt(pos, true)];
        const Code& c = codes[symbolAt(pos, true)];
        const Code& d = codes[symbolAt(pos, true)];
        if (a.length + b.length + c.length + d.length <= MaxWrittenBits) {
            const uint64_t ab = a.bits << b.length | b.bits;
            const uint64_t cd = c.bits << d.length | d.bits;
            writer.put({ab << (c.length + d.length) | cd, a.length + b.length + c.length + d.length});
        } else {
            writer.put(a);
            writer.put(b);
            writer.put(c);
            writer.put(d);
        }
    }
    while (pos < len && writer.position() <= roomy)
        writer.put(codes[symbolAt(pos, false)]);
    while (pos < len) {
        const Code& code = codes[symbolAt(pos, false)];
        if (writer.bitCount() + code.length > maxBits) return 0;
        writer.putTight(code);
    }
    const long total = writer.finish() - dst;
    finishHeader(dst, total);
    return total;
}
