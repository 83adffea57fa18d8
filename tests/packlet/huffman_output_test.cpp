// The Huffman coder's bytes on varied inputs, held to what it has always written: a faster encoder must
// write the same table and the same stream, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>

#include "coders.h"
#include "reference_decoder.h"

namespace packlet::test {
namespace {

// 64-bit FNV-1a style: each byte is XORed in first, then the product wraps modulo 2^64. An empty
// buffer returns the starting value, 0x14650fb0739d0383, which is the hash listed for the two
// cases of size 0.
uint64_t fnv1a(const Bytes& b)
{
    uint64_t h = 1469598103934665603u;
    for (const uint8_t c : b)
        h = (h ^ c) * 1099511628211u;
    return h;
}

// Byte k repeated fib(k) times: the rarest bytes get codes longer than 32 bits.
Bytes fibonacciBlocks(int symbols)
{
    Bytes out;
    uint64_t a = 1, b = 1;
    // The counts run 1, 1, 2, 3, 5 and so on. With such weights each Huffman merge joins the sum
    // so far with the next symbol, so the tree becomes a chain and the code length grows by about
    // one per symbol.
    for (int k = 0; k < symbols; ++k) {
        out.insert(out.end(), a, static_cast<uint8_t>(k));
        const uint64_t c = a + b;
        a = b;
        b = c;
    }
    return out;
}

TEST(PackletHuffmanOutput, KeepsItsBytes)
{
    const struct {
        const char* name;
        Bytes data;
        long size;
        uint64_t hash;
    } cases[] = {
        {"18 bytes", hexText(18), 0, 0x14650fb0739d0383u},
        {"100 equal bytes", Bytes(100, 'q'), 32, 0x07c1d71cae03e4dbu},
        {"hex text", hexText(100000), 49694, 0x7f4f209758cb5933u},
        {"CP932 text", cp932Text(100000), 63236, 0x258a95036b00c5bbu},
        {"mixed text", mixedText(100001), 54441, 0xbfb60f9ff74862c0u},
        {"long runs", longRuns(70000), 61050, 0x842b146e3e5019a7u},
        {"all byte values skewed", skewedAllBytes(90000), 66565, 0xdd7f063b890cf037u},
        {"English text", repeat("The quick brown fox jumps over the lazy dog. ", 3000), 70645, 0x652065004b993f97u},
        {"random", randomBytes(20000, 7), 0, 0x14650fb0739d0383u},
    };
    // One object serves all the cases, so state left behind by one input would show up in the hash
    // of a later one.
    QCompress q;
    for (const auto& c : cases) {
        const Encoded e = encodeWith(q, huffman, c.data);
        EXPECT_EQ(e.result, c.size) << c.name;
        EXPECT_EQ(fnv1a(e.buffer), c.hash) << c.name;
    }
}

TEST(PackletHuffmanOutput, CodesLongerThan32Bits)
{
    // 36 blocks make 39,088,168 bytes in all, the 38th Fibonacci number less one.
    const Bytes in = fibonacciBlocks(36);
    QCompress q;
    const Encoded e = encodeWith(q, huffman, in);
    ASSERT_GT(e.result, 0);
    const auto table = referenceHuffmanTable(e.buffer);
    ASSERT_TRUE(table);
    size_t longest = 0;
    for (const auto& s : table->bytes)
        longest = std::max(longest, s.code.size());
    // Without this check the size and hash below could go on passing with an input that no longer
    // reaches codes wider than a 32-bit word.
    EXPECT_GT(longest, 32u);
    EXPECT_EQ(e.result, 7844588);
    EXPECT_EQ(fnv1a(e.buffer), 0xb3fb7b70a19397f1u);
    Bytes back(in.size());
    EXPECT_EQ(q.QDeHuffman(back.data(), static_cast<long>(back.size()), e.buffer.data(), e.result),
              static_cast<long>(in.size()));
    EXPECT_TRUE(back == in);
}

}  // namespace
}  // namespace packlet::test
