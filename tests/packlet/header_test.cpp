// The buffer header and its queries, and the dispatch of AutoDeCompress.
#include <gtest/gtest.h>

#include <packlet/packlet.h>

#include "coders.h"
#include "reference_decoder.h"

namespace packlet::test {
namespace {

// Version and kind share the first 32-bit word, so version 0x0102 and kind 2 give 01 02 00 02. No
// payload follows, whatever total claims.
Bytes header(uint16_t version, uint16_t kind, uint32_t srcLength, uint32_t total)
{
    Bytes b{'Q', 'S', 'C', 'o'};
    for (uint32_t v : {uint32_t(version) << 16 | kind, srcLength, total})
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<uint8_t>(v >> shift));
    return b;
}

// Each field has distinct bytes, so a wrong byte order or offset changes the answer.
TEST(PackletHeader, QueriesReadTheBigEndianFields)
{
    QCompress q;
    const Bytes h = header(0x0102, 2, 0x01020304, 0x0A0B0C0D);
    const long size = static_cast<long>(h.size());
    // The library's own version, independent of the 0x0102 in the buffer.
    EXPECT_EQ(q.GetDllVersion(), 256);
    EXPECT_EQ(q.IsPacklet(h.data(), size), 1);
    EXPECT_EQ(q.CheckVersion(h.data(), size), 0x0102);
    EXPECT_EQ(q.GetKindOfCompress(h.data(), size), 2);
    EXPECT_EQ(q.GetSrcLength(h.data(), size), 0x01020304);
    // The total is reported as written, although only 16 bytes were passed; comparing it with the
    // real size is left to the decoders.
    EXPECT_EQ(q.GetDestLength(h.data(), size), 0x0A0B0C0D);
}

TEST(PackletHeader, WithoutMagicEveryQueryRefuses)
{
    QCompress q;
    Bytes h = header(256, 1, 100, 30);
    // One letter in the wrong case is enough to lose the magic.
    h[3] = 'O';
    const long size = static_cast<long>(h.size());
    EXPECT_EQ(q.IsPacklet(h.data(), size), 0);
    EXPECT_EQ(q.CheckVersion(h.data(), size), -1);
    EXPECT_EQ(q.GetKindOfCompress(h.data(), size), -1);
    EXPECT_EQ(q.GetSrcLength(h.data(), size), -1);
    EXPECT_EQ(q.GetDestLength(h.data(), size), -1);
    EXPECT_EQ(q.IsPacklet(nullptr, 0), 0);
}

// The sizes 5, 7, 11 and 15 are each one byte short of the field's end. The whole header is in
// memory, so the -1 must come from the size argument and not from the contents.
TEST(PackletHeader, QueriesNeverReadPastTheGivenSize)
{
    QCompress q;
    const Bytes h = header(256, 3, 100, 30);
    EXPECT_EQ(q.IsPacklet(h.data(), 4), 1);  // the magic alone, whatever follows
    EXPECT_EQ(q.IsPacklet(h.data(), 3), 0);
    EXPECT_EQ(q.CheckVersion(h.data(), 5), -1);
    EXPECT_EQ(q.GetKindOfCompress(h.data(), 7), -1);
    EXPECT_EQ(q.GetSrcLength(h.data(), 11), -1);
    EXPECT_EQ(q.GetDestLength(h.data(), 15), -1);
    EXPECT_EQ(q.GetDestLength(h.data(), 16), 30);
}

TEST(PackletHeader, HugeSourceLengthStaysPositiveForTheCallerToRefuse)
{
    QCompress q;
    const Bytes h = header(256, 1, 0xFFFFFFFF, 16);
    // In a signed 32-bit value this length would turn into -1 and look like a refusal. The check
    // relies on a long wider than 32 bits.
    EXPECT_EQ(q.GetSrcLength(h.data(), 16), 4294967295L);
    uint8_t dst[16];
    // The promised length is far above the capacity of 16, so the decode is refused.
    EXPECT_EQ(q.AutoDeCompress(dst, sizeof dst, h.data(), 16), -1);
}

TEST(PackletHeader, UnknownKindIsRefused)
{
    QCompress q;
    uint8_t dst[32];
    // 0 and 4 lie just outside the valid kinds 1 to 3; 0x0101 has a valid low byte and is refused
    // only if both bytes are read.
    for (uint16_t kind : {0, 4, 0x0101}) {
        // Length 0 and total 16 agree with the buffer, leaving the kind as the only reason to
        // refuse.
        Bytes h = header(256, kind, 0, 16);
        EXPECT_EQ(q.GetKindOfCompress(h.data(), 16), -1) << kind;
        EXPECT_EQ(q.AutoDeCompress(dst, sizeof dst, h.data(), 16), -1) << kind;
    }
}

// Tries all nine pairs of writer and reader; only the three matching ones may return the text's
// length.
TEST(PackletHeader, EachDecoderRefusesTheOtherKinds)
{
    QCompress q;
    const Bytes text = mixedText(3000);
    for (const Coder& writer : allCoders) {
        const Encoded e = encodeWith(q, writer, text);
        ASSERT_GT(e.result, 0) << writer.name;
        Bytes out(text.size());
        for (const Coder& reader : allCoders) {
            const long got =
                (q.*reader.decode)(out.data(), static_cast<long>(out.size()), e.buffer.data(), e.result);
            const long expected = reader.kind == writer.kind ? static_cast<long>(text.size()) : -1;
            EXPECT_EQ(got, expected) << writer.name << " read by " << reader.name;
        }
        // The same buffer must decode through the dispatch, which has to pick the decoder from the
        // kind in the header.
        EXPECT_EQ(q.AutoDeCompress(out.data(), static_cast<long>(out.size()), e.buffer.data(), e.result),
                  static_cast<long>(text.size()));
    }
}

TEST(PackletHeader, CodersWriteVersionKindAndLengths)
{
    QCompress q;
    const Bytes text = mixedText(3000);
    for (const Coder& c : allCoders) {
        const Encoded e = encodeWith(q, c, text);
        ASSERT_GT(e.result, 0) << c.name;
        const long size = static_cast<long>(e.buffer.size());
        EXPECT_EQ(q.CheckVersion(e.buffer.data(), size), 256);
        EXPECT_EQ(q.GetKindOfCompress(e.buffer.data(), size), c.kind);
        EXPECT_EQ(q.GetSrcLength(e.buffer.data(), size), 3000);
        // The coder's return value and the total in the header must be the same number, because
        // callers pass the one and decoders check the other.
        EXPECT_EQ(q.GetDestLength(e.buffer.data(), size), e.result);
    }
}

TEST(PackletHeader, CopiesAndSeparateObjectsWorkIndependently)
{
    QCompress a;
    const Bytes text = cp932Text(5000);
    const Encoded first = encodeWith(a, slide, text);
    // The copy is made from an object that has already encoded, then assigned back. Both must
    // repeat the first buffer exactly, so neither the copying nor b's run before a's may leave a
    // trace in the result.
    QCompress b(a);
    a = b;
    EXPECT_EQ(encodeWith(b, slide, text).buffer, first.buffer);
    EXPECT_EQ(encodeWith(a, slide, text).buffer, first.buffer);
    EXPECT_LT(sizeof(QCompress), 64u);  // the tables live on the heap
}

}  // namespace
}  // namespace packlet::test
