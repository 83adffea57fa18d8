/*
 * Decodes a coded buffer without calling the library, so that tests have a second opinion on the
 * bytes. The header is checked first and gives the kind, the decoded length and the total length;
 * the kind then picks the run-length, Huffman or sliding-window decoder. The decoders stay within
 * the total from the header and report bad data as an empty optional. The Huffman table can also
 * be read on its own, for tests that look at the codes.
 */
#include "reference_decoder.h"

#include <map>

namespace packlet::test {
namespace {

// Big-endian read; the caller must make sure that four bytes exist from at onwards.
uint32_t be32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

struct Header {
    int kind;
    size_t outLength;
    size_t total;
};

std::optional<Header> readHeader(const Bytes& b)
{
    if (b.size() < 16 || b[0] != 'Q' || b[1] != 'S' || b[2] != 'C' || b[3] != 'o') return std::nullopt;
    Header h{b[6] << 8 | b[7], be32(b, 8), be32(b, 12)};
    // The total includes the 16 header bytes. It may be smaller than the buffer, in which case the
    // bytes after it are ignored.
    if (h.total < 16 || h.total > b.size()) return std::nullopt;
    return h;
}

std::optional<Bytes> decodeRunLength(const Bytes& b, const Header& h)
{
    Bytes out;
    size_t i = 16;
    auto need = [&](size_t n) { return i + n <= h.total; };
    while (i < h.total) {
        // A nonzero byte n is followed by n bytes to copy as they are; a zero byte introduces a
        // run or the end.
        if (b[i] != 0) {
            const size_t n = b[i];
            if (!need(1 + n)) return std::nullopt;
            out.insert(out.end(), b.begin() + i + 1, b.begin() + i + 1 + n);
            i += 1 + n;
            continue;
        }
        if (!need(2)) return std::nullopt;
        size_t width, countAt;
        if (b[i + 1] == 0) break;
        if (b[i + 1] == 2) return std::nullopt;
        // After the zero, a value above 2 is itself the count of a one-byte pattern: 00 05 41
        // gives five 41s. After 00 01, a third byte above 2 is the count of a two-byte pattern: 00
        // 01 04 41 42 gives 41 42 four times. A third byte of 0 or 1 means a width of 3 or 4, with
        // the count in the byte after it.
        if (b[i + 1] > 2) {
            width = 1;
            countAt = i + 1;
        } else {
            if (!need(3) || b[i + 2] == 2) return std::nullopt;
            width = b[i + 2] > 2 ? 2 : (b[i + 2] == 0 ? 3 : 4);
            countAt = width == 2 ? i + 2 : i + 3;
        }
        // Covers the count byte and the whole pattern, so it has to come before b[countAt] is
        // read.
        if (countAt + 1 + width > h.total) return std::nullopt;
        for (int k = 0; k < b[countAt]; ++k)
            out.insert(out.end(), b.begin() + countAt + 1, b.begin() + countAt + 1 + width);
        i = countAt + 1 + width;
    }
    return out;
}

std::optional<HuffmanTable> readTable(const Bytes& b, size_t total)
{
    HuffmanTable table;
    size_t i = 16;
    for (int part = 0; part < 2; ++part) {
        if (i >= total) return std::nullopt;
        size_t count = b[i++];
        // A single byte cannot hold 256, so zero stands for it among the single-byte symbols. For
        // the pairs zero means that there are none.
        if (part == 0 && count == 0) count = 256;
        // The symbol's one or two bytes plus the byte with its code length in bits.
        const size_t head = part == 0 ? 2 : 3;
        for (size_t s = 0; s < count; ++s) {
            if (i + head > total) return std::nullopt;
            TableEntry e;
            e.text.assign(b.begin() + i, b.begin() + i + head - 1);
            const size_t bits = b[i + head - 1];
            i += head;
            // Codes are padded to whole bytes, so a 10-bit code takes two bytes, highest bit
            // first.
            if (i + (bits + 7) / 8 > total) return std::nullopt;
            for (size_t k = 0; k < bits; ++k)
                e.code += (b[i + k / 8] >> (7 - k % 8) & 1) ? '1' : '0';
            i += (bits + 7) / 8;
            (part == 0 ? table.bytes : table.pairs).push_back(e);
        }
    }
    table.dataOffset = i;
    return table;
}

// Reads bits one by one and looks the text read so far up among all codes.
std::optional<Bytes> decodeHuffman(const Bytes& b, const Header& h)
{
    const auto table = readTable(b, h.total);
    if (!table) return std::nullopt;
    // emplace keeps the first entry for a code, so a single byte wins over a pair with the same
    // code.
    std::map<std::string, Bytes> codes;
    for (const auto* list : {&table->bytes, &table->pairs})
        for (const auto& e : *list)
            if (!e.code.empty()) codes.emplace(e.code, e.text);
    Bytes out;
    std::string read;
    // The decoded length ends the loop, not an end mark, so padding bits after the last symbol are
    // not looked at.
    for (size_t bit = table->dataOffset * 8; out.size() < h.outLength; ++bit) {
        // Code lengths come from one byte and reach 255 at most, so 256 unmatched bits can no
        // longer become a code.
        if (bit / 8 >= h.total || read.size() >= 256) return std::nullopt;
        read += (b[bit / 8] >> (7 - bit % 8) & 1) ? '1' : '0';
        const auto it = codes.find(read);
        if (it == codes.end()) continue;
        out.insert(out.end(), it->second.begin(), it->second.end());
        read.clear();
    }
    // A pair as the last symbol can overshoot the length by one byte.
    if (out.size() != h.outLength) return std::nullopt;
    return out;
}

// The window of 4096 bytes, zero at first, written from position 4078 on.
std::optional<Bytes> decodeSlide(const Bytes& b, const Header& h)
{
    uint8_t window[4096] = {};
    // 4078 is 4096 less 18, the longest match (15 + 3).
    size_t r = 4078;
    Bytes out;
    // Each byte goes into the window at once, so a match may overlap its own output: one that
    // starts at the last byte written repeats that byte.
    auto put = [&](uint8_t c) {
        out.push_back(c);
        window[r] = c;
        r = (r + 1) % 4096;
    };
    size_t i = 16;
    while (i < h.total) {
        const uint8_t flags = b[i++];
        for (int item = 0; item < 8 && i < h.total; ++item) {
            // Flags are used from the lowest bit up; 1 is a literal byte, 0 a two-byte match.
            if (flags >> item & 1) {
                put(b[i++]);
                continue;
            }
            if (i + 2 > h.total) break;
            // The high nibble of the second byte extends the position and the low nibble is the
            // length less 3: bytes 34 12 give position 0x134 and length 5.
            const size_t position = b[i] | (b[i + 1] & 0xf0) << 4;
            const size_t length = (b[i + 1] & 0x0f) + 3;
            i += 2;
            for (size_t k = 0; k < length; ++k)
                put(window[(position + k) % 4096]);
        }
    }
    return out;
}

}  // namespace

std::optional<HuffmanTable> referenceHuffmanTable(const Bytes& buffer)
{
    const auto h = readHeader(buffer);
    if (!h || h->kind != 2) return std::nullopt;
    return readTable(buffer, h->total);
}

std::optional<Bytes> referenceDecode(const Bytes& buffer)
{
    const auto h = readHeader(buffer);
    if (!h) return std::nullopt;
    std::optional<Bytes> out;
    switch (h->kind) {
    case 1:
        out = decodeRunLength(buffer, *h);
        break;
    case 2:
        out = decodeHuffman(buffer, *h);
        break;
    case 3:
        out = decodeSlide(buffer, *h);
        break;
    default:
        return std::nullopt;
    }
    // The run-length and sliding-window decoders stop at the end of their data without looking at
    // the length, so it is compared here.
    if (out && out->size() != h->outLength) return std::nullopt;
    return out;
}

}  // namespace packlet::test
