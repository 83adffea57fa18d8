// Huffman decoder (kind 2). Bits are matched against the codes shortest first; among equal codes the
// one listed first wins. A trie of the codes gives that answer; a table over the next LookupBits bits
// gives it at once for all short codes, and a table over the next FastBits bits gives every whole code
// that follows in them, so that one look-up often yields several symbols.
#include <packlet/packlet.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "buffer_format.h"
#include "huffman_format.h"
#include "tables.h"

using namespace packlet::detail;

namespace {

// Lookup entries: kind in the top two bits; a symbol entry holds its bytes (bits 0-15), its code length
// (bits 16-20) and whether it is a digram (bit 21); a node entry holds the trie node to go on from.
constexpr uint32_t EntryDead = 0;
constexpr uint32_t EntrySymbol = 1u << 30;
constexpr uint32_t EntryNode = 2u << 30;
constexpr uint32_t EntryKindMask = 3u << 30;
constexpr uint32_t EntryPair = 1u << 21;

uint32_t symbolEntry(const OutSymbol& s, int length)
{
    return EntrySymbol | (s.isPair ? EntryPair : 0) | static_cast<uint32_t>(length) << 16 |
           static_cast<uint32_t>(s.second) << 8 | s.first;
}

class TrieBuilder {
public:
    TrieBuilder(TrieNode* nodes, const OutSymbol* symbols) : nodes_(nodes), symbols_(symbols) { addNode(); }

    // Adds a code given as ceil(bits / 8) bytes; the first code to end at a node keeps it.
    void add(const uint8_t* code, int bits, int symbol)
    {
        int node = 0;
        for (int b = 0; b < bits; ++b) {
            const int bit = code[b / 8] >> (7 - b % 8) & 1;
            if (nodes_[node].child[bit] < 0) {
                const int next = addNode();
                nodes_[node].child[bit] = next;
            }
            node = nodes_[node].child[bit];
        }
        if (bits > 0 && nodes_[node].symbol < 0) nodes_[node].symbol = symbol;
    }

    // Fills the entries of every LookupBits-bit value that starts with the given prefix.
    void fillLookup(uint32_t* lookup, int node, int depth, uint32_t prefix) const
    {
        const uint32_t first = prefix << (LookupBits - depth);
        const uint32_t span = 1u << (LookupBits - depth);
        if (node < 0) {
            fill(lookup + first, span, EntryDead);
        } else if (nodes_[node].symbol >= 0) {
            fill(lookup + first, span, symbolEntry(symbols_[nodes_[node].symbol], depth));
        } else if (depth == LookupBits) {
            lookup[first] = EntryNode | static_cast<uint32_t>(node);
        } else {
            fillLookup(lookup, nodes_[node].child[0], depth + 1, prefix << 1);
            fillLookup(lookup, nodes_[node].child[1], depth + 1, prefix << 1 | 1);
        }
    }

private:
    static void fill(uint32_t* entries, uint32_t count, uint32_t value)
    {
        for (uint32_t i = 0; i < count; ++i)
            entries[i] = value;
    }

    int addNode()
    {
        nodes_[count_] = TrieNode{{-1, -1}, -1};
        return count_++;
    }

    TrieNode* nodes_;
    const OutSymbol* symbols_;
    int count_ = 0;
};

// Fast entries: the bits they take in byte 0 (so that the entry itself can be the shift count), the
// output bytes from byte 1 on (at most FastBytes) and their count in byte 7; 0 where the prefix starts
// with no code of FastBits bits or fewer.
constexpr int FastBytes = 6;
constexpr int FastCountShift = 56;
static_assert(FastBits < 16);

// The bits of the fast table for an output of the given length: filling it costs about a tenth of
// decoding into it, and the widest table is FastBits.
int fastBitsFor(long outLength)
{
    return std::clamp(static_cast<int>(std::bit_width(static_cast<unsigned long>(outLength))) - 5, 4,
                      FastBits);
}

// Fills the fast table of fastBits bits from the lookup table: the symbols a prefix decodes to, one after
// another, for as long as each code lies wholly within the prefix. The lookup table sees the first
// LookupBits of the bits left, those beyond the prefix read as zero: the symbol it gives depends on the
// bits it sees alone when its code is no longer than the bits left.
void fillFast(uint64_t* fast, int fastBits, const uint32_t* lookup)
{
    const uint32_t mask = (1u << fastBits) - 1;
    for (uint32_t prefix = 0; prefix <= mask; ++prefix) {
        uint64_t bytes = 0;
        int count = 0;
        int used = 0;
        for (;;) {
            const uint32_t rest = prefix << used & mask;
            const uint32_t entry = lookup[fastBits > LookupBits ? rest >> (fastBits - LookupBits)
                                                                : rest << (LookupBits - fastBits)];
            if ((entry & EntryKindMask) != EntrySymbol) break;
            const int length = static_cast<int>(entry >> 16 & 31);
            const int n = entry & EntryPair ? 2 : 1;
            if (used + length > fastBits || count + n > FastBytes) break;
            bytes |= static_cast<uint64_t>(entry & (n == 2 ? 0xFFFFu : 0xFFu)) << (8 + 8 * count);
            count += n;
            used += length;
        }
        fast[prefix] = count == 0 ? 0 : bytes | static_cast<uint64_t>(count) << FastCountShift | used;
    }
}

// Stores bytes 1 to 7 of a fast entry (its output bytes first) and a zero byte.
void storeEntry(uint8_t* out, uint64_t entry)
{
    const uint64_t bytes = entry >> 8;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &bytes, sizeof bytes);
    } else {
        for (int i = 0; i < 8; ++i)
            out[i] = static_cast<uint8_t>(bytes >> (8 * i));
    }
}

// Reads the data stream most significant bit first; never past its end.
class BitReader {
public:
    BitReader(const uint8_t* begin, const uint8_t* end) : in_(begin), end_(end) {}

    // Tops the buffer up to at least 57 bits while input lasts; bits past the end read as zero.
    void refill()
    {
        if (end_ - in_ >= 8) {
            uint64_t word;
            std::memcpy(&word, in_, sizeof word);
            if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
            buffer_ |= word >> count_;
            in_ += (63 - count_) >> 3;
            count_ |= 56;
            return;
        }
        while (count_ <= 56 && in_ < end_) {
            buffer_ |= static_cast<uint64_t>(*in_++) << (56 - count_);
            count_ += 8;
        }
    }

    uint32_t peek(int n) const { return static_cast<uint32_t>(buffer_ >> (64 - n)); }
    int available() const { return count_; }

    void skip(int n)
    {
        buffer_ <<= n;
        count_ -= n;
    }

private:
    const uint8_t* in_;
    const uint8_t* end_;
    uint64_t buffer_ = 0;
    int count_ = 0;
};

}  // namespace

long QCompress::QDeHuffman(uint8_t* dst, long dstCapacity, const uint8_t* src, long srcLength)
{
    Payload in;
    if (!openPayload(dst, dstCapacity, src, srcLength, KindHuffman, in)) return -1;
    auto damaged = [] {
        showMessage(huffmanDamagedText);
        return -1L;
    };
    Tables& t = *t_;
    const uint8_t* p = in.data;
    const uint8_t* const end = in.data + in.size;

    // The table: byte symbols, then pair symbols.
    TrieBuilder trie(t.trie, t.outSymbols);
    int symbols = 0;
    for (int part = 0; part < 2; ++part) {
        if (p == end) return damaged();
        int count = *p++;
        if (part == 0 && count == 0) count = 256;
        const int head = part == 0 ? 2 : 3;
        for (int i = 0; i < count; ++i) {
            if (end - p < head) return damaged();
            const int bits = p[head - 1];
            if (end - p - head < codeBytes(bits)) return damaged();
            t.outSymbols[symbols] = OutSymbol{p[0], p[1], part == 1};
            trie.add(p + head, bits, symbols++);
            p += head + codeBytes(bits);
        }
    }
    trie.fillLookup(t.lookup, 0, 0, 0);
    const int fastBits = fastBitsFor(in.outLength);
    fillFast(t.fast, fastBits, t.lookup);

    // The data: runs of fast entries while they hold whole codes, the rest one symbol at a time, through
    // the trie where the code is longer than LookupBits.
    const uint64_t* const fast = t.fast;
    const uint32_t* const lookup = t.lookup;
    const TrieNode* const nodes = t.trie;
    const long limit = in.outLength;
    BitReader bits(p, end);
    long out = 0;
    // Fast entries per refill: all of their bits are in the buffer, and their eight-byte stores stay
    // within the output.
    constexpr int run = 4;
    static_assert(run * FastBits <= 56);
    while (out < limit) {
        while (limit - out >= run * 8) {
            bits.refill();
            if (bits.available() < run * fastBits) break;
            int k = 0;
#pragma GCC unroll 4
            for (; k < run; ++k) {
                const uint64_t entry = fast[bits.peek(fastBits)];
                if (entry == 0) break;
                storeEntry(dst + out, entry);
                out += static_cast<long>(entry >> FastCountShift);
                bits.skip(static_cast<int>(entry & 63));
            }
            if (k < run) break;
        }
        if (out == limit) break;
        bits.refill();
        uint32_t entry = lookup[bits.peek(LookupBits)];
        if ((entry & EntryKindMask) == EntryNode) {
            if (bits.available() < LookupBits) return damaged();
            bits.skip(LookupBits);
            int node = static_cast<int>(entry & ~EntryKindMask);
            while (nodes[node].symbol < 0) {
                bits.refill();
                if (bits.available() == 0) return damaged();
                node = nodes[node].child[bits.peek(1)];
                bits.skip(1);
                if (node < 0) return damaged();
            }
            entry = symbolEntry(t.outSymbols[nodes[node].symbol], 0);
        } else if ((entry & EntryKindMask) == EntrySymbol) {
            const int length = static_cast<int>(entry >> 16 & 31);
            if (length > bits.available()) return damaged();
            bits.skip(length);
        } else {
            return damaged();
        }
        if ((entry & EntryPair) && limit - out < 2) return damaged();
        dst[out++] = static_cast<uint8_t>(entry);
        if (entry & EntryPair) dst[out++] = static_cast<uint8_t>(entry >> 8);
    }
    return out;
}
