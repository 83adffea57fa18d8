// The Huffman decoder against the plain reference decoder on tables the coder never writes: codes that
// repeat or extend a shorter one, digrams among them, streams that end anywhere, and outputs long
// enough for the decoder's widest tables. Both must give the same bytes or both refuse.
#include <gtest/gtest.h>

#include <packlet/packlet.h>

#include <random>

#include "message_capture.h"
#include "reference_decoder.h"

namespace packlet::test {
namespace {

class PackletHuffmanDecode : public MessageCapture {};

void putCode(Bytes& b, uint32_t code, int bits)
{
    b.push_back(static_cast<uint8_t>(bits));
    for (int i = 0; i < (bits + 7) / 8; ++i)
        b.push_back(static_cast<uint8_t>(code >> (24 - 8 * i)));
}

// A complete code of 2^k codes of k bits, the first ones digrams, with extra codes of random lengths
// slipped in among them (each one a duplicate or an extension of a k-bit code, or shadowing some).
Bytes oddTable(std::mt19937& rng)
{
    const int k = 1 + static_cast<int>(rng() % 4);
    const int pairs = static_cast<int>(rng() % 3);
    std::vector<Bytes> byteEntries, pairEntries;
    for (int i = 0; i < 1 << k; ++i) {
        Bytes e;
        if (i < pairs) e.push_back(static_cast<uint8_t>(rng()));
        e.push_back(static_cast<uint8_t>(rng()));
        putCode(e, static_cast<uint32_t>(i) << (32 - k), k);
        (i < pairs ? pairEntries : byteEntries).push_back(e);
    }
    for (int extra = static_cast<int>(rng() % 3); extra > 0; --extra) {
        Bytes e{static_cast<uint8_t>(rng())};
        putCode(e, static_cast<uint32_t>(rng()), 1 + static_cast<int>(rng() % 14));
        byteEntries.insert(byteEntries.begin() + static_cast<long>(rng() % (byteEntries.size() + 1)), e);
    }
    Bytes table{static_cast<uint8_t>(byteEntries.size())};
    for (const Bytes& e : byteEntries)
        table.insert(table.end(), e.begin(), e.end());
    table.push_back(static_cast<uint8_t>(pairEntries.size()));
    for (const Bytes& e : pairEntries)
        table.insert(table.end(), e.begin(), e.end());
    return table;
}

Bytes buffer(uint32_t outLength, const Bytes& payload)
{
    const uint32_t total = static_cast<uint32_t>(16 + payload.size());
    Bytes b{'Q', 'S', 'C', 'o', 0x01, 0x00, 0, 2};
    for (uint32_t v : {outLength, total})
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<uint8_t>(v >> shift));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

TEST_F(PackletHuffmanDecode, AgreesWithTheReferenceOnOddTables)
{
    std::mt19937 rng(2024);
    QCompress q;
    int decoded = 0;
    for (int round = 0; round < 400; ++round) {
        // Every twentieth output is long enough for the widest fast table.
        const uint32_t outLength =
            1 + static_cast<uint32_t>(round % 20 == 0 ? 150000 + rng() % 50000 : rng() % 3000);
        Bytes payload = oddTable(rng);
        const size_t streamBytes = rng() % (outLength / 2 + 16);
        for (size_t i = 0; i < streamBytes; ++i)
            payload.push_back(static_cast<uint8_t>(rng()));
        const Bytes in = buffer(outLength, payload);
        const auto expected = referenceDecode(in);
        Bytes out(outLength);
        const long got =
            q.QDeHuffman(out.data(), static_cast<long>(outLength), in.data(), static_cast<long>(in.size()));
        ASSERT_EQ(got, expected ? static_cast<long>(outLength) : -1L) << "round " << round;
        if (expected) {
            ASSERT_TRUE(out == *expected) << "round " << round;
            ++decoded;
        }
    }
    // The stream is random: a fair share of the rounds must decode for the comparison to mean much.
    EXPECT_GT(decoded, 100);
}

}  // namespace
}  // namespace packlet::test
