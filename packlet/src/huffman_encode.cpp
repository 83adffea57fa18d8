// Huffman coder (kind 2): a static code over the byte values that occur plus up to ten frequent digrams.
#include <packlet/packlet.h>

#include <algorithm>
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

// Appends codes to the data stream; the caller keeps the stream within its limit.
class BitWriter {
public:
    explicit BitWriter(uint8_t* out) : out_(out) {}

    // Appends the low n bits of value, 1 <= n <= 32.
    void put(uint32_t value, int n)
    {
        acc_ = (acc_ << n) | value;
        count_ += n;
        if (count_ >= 32) {
            count_ -= 32;
            writeBe32(out_, static_cast<uint32_t>(acc_ >> count_));
            out_ += 4;
        }
    }

    // Appends a code of any length, 32 bits at a time.
    void putLong(const HuffSymbol& s)
    {
        for (int done = 0; done < s.length; done += 32) {
            const int n = s.length - done < 32 ? s.length - done : 32;
            put(s.code[done / 32] >> (32 - n), n);
        }
    }

    uint8_t* finish()
    {
        for (; count_ >= 8; count_ -= 8)
            *out_++ = static_cast<uint8_t>(acc_ >> (count_ - 8));
        if (count_ > 0) *out_++ = static_cast<uint8_t>(acc_ << (8 - count_));
        count_ = 0;
        return out_;
    }

private:
    uint8_t* out_;
    uint64_t acc_ = 0;
    int count_ = 0;
};

}  // namespace

long QCompress::QHuffman(uint8_t* dst, const uint8_t* src, long len)
{
    if (len < 1 || len > MaxLength || dst == nullptr || src == nullptr) return -1;
    if (len <= 17) return 0;
    startHeader(dst, KindHuffman, len);
    Tables& t = *t_;

    // Bytes, and overlapping two-byte sequences (in the rows of the bytes that occur, cleared first).
    uint64_t byteCount[256] = {};
    for (long i = 0; i < len; ++i)
        ++byteCount[src[i]];
    for (int b = 0; b < 256; ++b) {
        if (byteCount[b] != 0) std::memset(t.pairCount + (b << 8), 0, 256 * sizeof t.pairCount[0]);
    }
    for (long i = 0; i + 1 < len; ++i)
        ++t.pairCount[src[i] << 8 | src[i + 1]];

    Digram digrams[MaxDigrams];
    const int pairSymbols = pickDigrams(t.pairCount, byteCount, digrams);

    HuffSymbol* sym = t.symbols;
    int symbolOf[256];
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
    // one matches), else the byte. Digrams are chained by first byte.
    int firstDigram[256];
    int nextDigram[MaxDigrams];
    std::fill(firstDigram, firstDigram + 256, -1);
    for (int d = pairSymbols - 1; d >= 0; --d) {
        nextDigram[d] = firstDigram[digrams[d].first];
        firstDigram[digrams[d].first] = d;
    }
    bool longCodes = false;
    for (int i = 0; i < count; ++i)
        longCodes = longCodes || sym[i].length > 32;

    const uint64_t maxBits = 8 * static_cast<uint64_t>(len - 1 - (out - dst));
    uint64_t bits = 0;
    BitWriter writer(out);
    for (long pos = 0; pos < len;) {
        const uint8_t c = src[pos];
        int index = symbolOf[c];
        long step = 1;
        if (pos + 1 < len) {
            for (int d = firstDigram[c]; d >= 0; d = nextDigram[d]) {
                if (digrams[d].second == src[pos + 1]) {
                    index = byteSymbols + d;
                    step = 2;
                    break;
                }
            }
        }
        const HuffSymbol& s = sym[index];
        bits += s.length;
        if (bits > maxBits) return 0;
        if (longCodes)
            writer.putLong(s);
        else
            writer.put(s.code[0] >> (32 - s.length), s.length);
        pos += step;
    }
    const long total = writer.finish() - dst;
    finishHeader(dst, total);
    return total;
}
