// Exact output of the three coders for inputs whose encoding can be worked out by hand.
#include <algorithm>

#include <gtest/gtest.h>

#include <packlet/packlet.h>

#include "coders.h"
#include "reference_decoder.h"

namespace packlet::test {
namespace {

// The 16 header bytes, all fields big-endian: magic, version 0x0100, kind, uncompressed length,
// and a total that counts the header too. A length of 300 becomes 00 00 01 2C.
Bytes headerBytes(uint16_t kind, uint32_t srcLength, uint32_t total)
{
    Bytes b{'Q', 'S', 'C', 'o', 0x01, 0x00};
    b.push_back(static_cast<uint8_t>(kind >> 8));
    b.push_back(static_cast<uint8_t>(kind));
    for (uint32_t v : {srcLength, total})
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<uint8_t>(v >> shift));
    return b;
}

Bytes concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Decodes with the reference decoder instead of the library's own, so a mistake shared by coder
// and decoder cannot cancel out. The checks are EXPECTs because ASSERT cannot be used in a
// function that returns a value; after a failure the caller still gets the buffer, empty if there
// was no gain.
Bytes encodeOrFail(const Coder& c, const Bytes& in)
{
    QCompress q;
    const Encoded e = encodeWith(q, c, in);
    EXPECT_GT(e.result, 0);
    EXPECT_EQ(referenceDecode(e.buffer), in);
    return e.buffer;
}

// A run's count is one byte, so 300 splits into 255 + 45. Two items of 3 bytes after the header
// make the total 22.
TEST(PackletGolden, RunLength300EqualBytesAreRunsOf255And45)
{
    const Bytes expected = concat(headerBytes(1, 300, 22), {0, 255, 'A', 0, 45, 'A'});
    EXPECT_EQ(encodeOrFail(runLength, Bytes(300, 'A')), expected);
}

// After 0, 1 the next byte selects the pattern: 0 means three bytes and 1 means four, each
// followed by a count, and from 3 on it is itself the count of a pair run. ABAB has only two pairs
// and stays literal.
TEST(PackletGolden, RunLengthPatternsOfOneToFourBytes)
{
    // Each input ends in a run of 100 'Z' (the item 0, 100, 'Z') so that the buffer shrinks.
    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"xxABABAB", {2, 'x', 'x', 0, 1, 3, 'A', 'B'}},
        {"ABAB", {4, 'A', 'B', 'A', 'B'}},
        {"ABCABCABCABC", {0, 1, 0, 4, 'A', 'B', 'C'}},
        {"ABCDABCDABCDABCDABCD", {0, 1, 1, 5, 'A', 'B', 'C', 'D'}},
    };
    for (const auto& [text, items] : cases) {
        Bytes in(text.begin(), text.end());
        in.insert(in.end(), 100, 'Z');
        // The 3 is the closing run of 'Z'. For "xxABABAB" the input is 108 bytes and the total 16
        // + 8 + 3 = 27.
        Bytes expected = concat(
            headerBytes(1, static_cast<uint32_t>(in.size()), static_cast<uint32_t>(16 + items.size() + 3)),
            items);
        expected = concat(expected, {0, 100, 'Z'});
        EXPECT_EQ(encodeOrFail(runLength, in), expected) << text;
    }
}

// A literal item's count is one byte too, so the 256th pending literal needs an item of its own.
// The values 0 to 255 in rising order contain no repeat that could become a run.
TEST(PackletGolden, RunLength256PendingLiteralsSplitInto255And1)
{
    Bytes in(100, 'A');
    for (int b = 0; b < 256; ++b)
        in.push_back(static_cast<uint8_t>(b));
    const Bytes out = encodeOrFail(runLength, in);
    // Header, run of 'A', count byte with 255 literals, then count byte with the last one: 277
    // bytes.
    ASSERT_EQ(out.size(), 16u + 3 + 256 + 2);
    EXPECT_EQ(Bytes(out.begin() + 16, out.begin() + 20), (Bytes{0, 100, 'A', 255}));
    // Index 275 is the second count byte, right after the 255 literals that start at index 20.
    EXPECT_EQ(out[19 + 256], 1);
    EXPECT_EQ(out.back(), 255);
}

// The table takes 9 bytes and the 50 bits take 7, the last padded with zeros to 0xC0, so the total
// is 16 + 9 + 7 = 32.
TEST(PackletGolden, Huffman100EqualBytes)
{
    // 'A' weighs 100 and gets 0; "AA" weighs 2 x 99 and gets 1; the data is 50 one-bits.
    const Bytes expected = concat(headerBytes(2, 100, 32), {1, 'A', 1, 0x00, 1, 'A', 'A', 1, 0x80, 0xFF, 0xFF,
                                                            0xFF, 0xFF, 0xFF, 0xFF, 0xC0});
    EXPECT_EQ(encodeOrFail(huffman, Bytes(100, 'A')), expected);
}

TEST(PackletGolden, HuffmanTiesGoToTheLowerIndex)
{
    // A and B weigh 50 each, "AA" and "BB" 98 each: both ties give 0 to the lower index.
    Bytes in(100, 'A');
    // "AB" occurs only once, at the border, and so gets no code. The stream is 25 times 10 and 25
    // times 11, 100 bits in 13 bytes; 0xBF holds the last "AA" and the first three "BB".
    std::fill(in.begin() + 50, in.end(), 'B');
    const Bytes expected =
        concat(headerBytes(2, 100, 45),
               {2,    'A',  2,    0x00, 'B',  2,    0x40, 2,    'A',  'A',  2,    0x80, 'B',  'B', 2,
                0xC0, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xBF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0});
    EXPECT_EQ(encodeOrFail(huffman, in), expected);
}

// Two-byte sequences, each followed by a separator byte used only once.
Bytes separated(const std::vector<std::pair<std::string, int>>& sequences)
{
    // The long run of 'z' makes the input compressible and puts "zz" first among the pairs.
    Bytes in(2000, 'z');
    // Distinct separators keep pairs across a border at one occurrence, below the three needed.
    // They stay distinct for up to 128 sequences, after which the byte wraps to 0; the largest use
    // here is 11 x 5 = 55.
    uint8_t separator = 0x80;
    for (const auto& [text, times] : sequences) {
        for (int i = 0; i < times; ++i) {
            in.insert(in.end(), text.begin(), text.end());
            in.push_back(separator++);
        }
    }
    return in;
}

// Returns the digrams in table order, or an empty list if the reference decoder finds no valid
// table.
std::vector<std::string> pairsOf(const Bytes& buffer)
{
    std::vector<std::string> out;
    const auto table = referenceHuffmanTable(buffer);
    if (table) {
        for (const auto& e : table->pairs)
            out.emplace_back(e.text.begin(), e.text.end());
    }
    return out;
}

TEST(PackletGolden, HuffmanDigramsNeedThreeOccurrencesAndTiesGoToTheFirstScanned)
{
    // "xy" with two occurrences gets no entry, "uv" with three does.
    EXPECT_EQ(pairsOf(encodeOrFail(huffman, separated({{"xy", 2}, {"uv", 3}}))),
              (std::vector<std::string>{"zz", "uv"}));

    // Written from "Kk" down to "Aa", so that the expected rising order must come from the scan
    // and not from the position in the input.
    std::vector<std::pair<std::string, int>> eleven;
    for (char c = 'K'; c >= 'A'; --c)
        eleven.push_back({{c, static_cast<char>(c + 32)}, 5});
    const auto pairs = pairsOf(encodeOrFail(huffman, separated(eleven)));
    // The table holds ten digrams at most here: "zz" takes one place and "Aa" to "Ii" the other
    // nine.
    ASSERT_EQ(pairs.size(), 10u);
    EXPECT_EQ(pairs.front(), "zz");
    for (size_t i = 1; i < pairs.size(); ++i)  // count 5 each, in scan order, "Kk" left out
        EXPECT_EQ(pairs[i], std::string({static_cast<char>('A' + i - 1), static_cast<char>('a' + i - 1)}));
}

// A count of 256 does not fit the byte, so 0 stands for it; an input with all byte values is
// needed to reach this.
TEST(PackletGolden, HuffmanWithAllByteValuesWritesZeroAsTheCount)
{
    const Bytes in = skewedAllBytes(20000);
    const Bytes out = encodeOrFail(huffman, in);
    EXPECT_EQ(out[16], 0);
    const auto table = referenceHuffmanTable(out);
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->bytes.size(), 256u);
}

TEST(PackletGolden, Slide100ZeroBytesReferToTheInitialZeros)
{
    // Five references of 18 and one of 10 under one flag byte; the first points at window position 4060.
    const Bytes out = encodeOrFail(slide, Bytes(100, 0));
    ASSERT_EQ(out.size(), 16u + 1 + 6 * 2);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 16), headerBytes(3, 100, 29));
    EXPECT_EQ(out[16], 0x00);
    // Position 4060 is 0xFDC: the first byte holds the low eight bits, the upper half of the
    // second the F, and its lower half the length minus 3, so 15 means 18.
    EXPECT_EQ(out[17], 0xDC);
    EXPECT_EQ(out[18], 0xFF);
    for (int item = 1; item < 5; ++item)
        EXPECT_EQ(out[18 + 2 * item] & 0x0F, 15) << item;
    // 7 + 3 = 10, the rest after 5 x 18 = 90 bytes.
    EXPECT_EQ(out[28] & 0x0F, 7);
}

// The items of a sliding-window payload: a literal as its byte, a reference as "<length>".
std::vector<std::string> slideItems(const Bytes& buffer)
{
    std::vector<std::string> items;
    size_t i = 16;
    // Flags are read from the lowest bit up, a set bit meaning a literal. The last flag byte may
    // have unused bits, so the inner loop also stops at the end of the buffer. A reference is
    // taken as two whole bytes, so the buffer must not be cut inside one.
    while (i < buffer.size()) {
        const uint8_t flags = buffer[i++];
        for (int bit = 0; bit < 8 && i < buffer.size(); ++bit) {
            if (flags >> bit & 1) {
                items.emplace_back(1, static_cast<char>(buffer[i++]));
            } else {
                items.push_back("<" + std::to_string((buffer[i + 1] & 0x0F) + 3) + ">");
                i += 2;
            }
        }
    }
    return items;
}

// The first 'q' is a literal and the other 39 split into 18 + 18 + 3. The later "ab" matches only
// two bytes, while the length field starts at 3, so it stays literal.
TEST(PackletGolden, SlideSplitsLongMatchesAndKeepsTwoByteMatchesLiteral)
{
    Bytes in(40, 'q');
    const std::string tail = "abXabYab";
    in.insert(in.end(), tail.begin(), tail.end());
    EXPECT_EQ(slideItems(encodeOrFail(slide, in)),
              (std::vector<std::string>{"q", "<18>", "<18>", "<3>", "a", "b", "X", "a", "b", "Y", "a", "b"}));
}

// Answer 0 means no gain and -1 a refused argument. With 16 bytes of header, 18 equal bytes would
// still need 19 as a run-length buffer.
TEST(PackletGolden, ShortInputsGiveNoGainAndBadArgumentsAreRefused)
{
    QCompress q;
    Bytes dst(32);
    for (const Coder& c : allCoders) {
        const Bytes equal(18, 'A');
        EXPECT_EQ((q.*c.encode)(dst.data(), equal.data(), 18), 0) << c.name;
        const Bytes random = randomBytes(18);
        EXPECT_EQ((q.*c.encode)(dst.data(), random.data(), 18), 0) << c.name;
        EXPECT_EQ((q.*c.encode)(dst.data(), equal.data(), 17), 0) << c.name;
        EXPECT_EQ((q.*c.encode)(dst.data(), equal.data(), 0), -1) << c.name;
        EXPECT_EQ((q.*c.encode)(dst.data(), equal.data(), -5), -1) << c.name;
        // 2^32 is one more than the 32-bit length field can hold. The refusal has to come before
        // any input is read, since only 18 bytes exist.
        EXPECT_EQ((q.*c.encode)(dst.data(), equal.data(), 0x100000000L), -1)
            << c.name;  // no header can hold it
        EXPECT_EQ((q.*c.encode)(nullptr, equal.data(), 18), -1) << c.name;
        EXPECT_EQ((q.*c.decode)(nullptr, 100, equal.data(), 18), -1) << c.name;
    }
}

}  // namespace
}  // namespace packlet::test
