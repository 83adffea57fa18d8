// Damaged and hostile buffers: each gives its failure, and no decoder touches memory outside the two
// buffers (the buffers are sized exactly, for AddressSanitizer to see any overrun).
#include <gtest/gtest.h>

#include <packlet/packlet.h>

#include "coders.h"
#include "message_capture.h"

namespace packlet::test {
namespace {

// Builds a header followed by payload. A total of 0 means the true size, so a 3-byte payload gets
// 19; a nonzero total is written as given, which lets a case pass 15 and contradict the 16 header
// bytes. Only the low byte of kind is written, so kinds above 255 cannot be made here.
Bytes buffer(uint16_t kind, uint32_t srcLength, const Bytes& payload, uint32_t total = 0)
{
    if (total == 0) total = static_cast<uint32_t>(16 + payload.size());
    Bytes b{'Q', 'S', 'C', 'o', 0x01, 0x00, 0, static_cast<uint8_t>(kind)};
    for (uint32_t v : {srcLength, total})
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<uint8_t>(v >> shift));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// A sound buffer of the coder whose header claims a total cut short by cut bytes.
Bytes cutShort(const Coder& c, const Bytes& in, uint32_t cut)
{
    // The total in bytes 12 to 15 is lowered together with the buffer. If only the buffer shrank,
    // the header check would refuse it without a message and the decoder would not get as far as
    // the cut. Example: 300 'A' encode to 22 bytes; a cut of 3 leaves 19 and drops the last item
    // 0, 45, 'A', so 255 bytes come out.
    QCompress q;
    Bytes b = encodeWith(q, c, in).buffer;
    const uint32_t total = static_cast<uint32_t>(b.size()) - cut;
    for (int i = 0; i < 4; ++i)
        b[12 + i] = static_cast<uint8_t>(total >> (24 - 8 * i));
    b.resize(total);
    return b;
}

// The input must shrink: encodeWith cuts the buffer to nothing when the coder reports no gain or
// an error.
Bytes sound(const Coder& c, const Bytes& in)
{
    QCompress q;
    return encodeWith(q, c, in).buffer;
}

struct Case {
    std::string name;
    Bytes src;
    long srcLength;  // bytes the caller passes; the buffer is cut to them
    long capacity;
    // The answer of AutoDeCompress: -1 for a refusal, otherwise the bytes written, which can be
    // fewer than the header promises.
    long expected;
    std::string message;  // empty: none
};

// A srcLength of -1 stands for the whole of src. Header contradictions are expected to give -1 in
// silence, while a bad item or code also reports its coder's message.
std::vector<Case> cases()
{
    const Bytes text = mixedText(3000);
    const long n = static_cast<long>(text.size());
    // Two items, 0, 255, 'A' and 0, 45, 'A', so a cut of 3 falls exactly between them.
    const Bytes a300(300, 'A');
    const Bytes rl = sound(runLength, text);
    const Bytes hf = sound(huffman, text);
    const Bytes sl = sound(slide, text);
    // Passing one byte less than these sizes puts the header's total just above the source length,
    // the smallest contradiction possible.
    const long rlSize = static_cast<long>(rl.size());
    const long hfSize = static_cast<long>(hf.size());
    const long slSize = static_cast<long>(sl.size());
    const std::string R = runLengthMessage, H = huffmanMessage, S = slideMessage;
    // The expected counts follow from whole items. 100 zero bytes make five references of 18 and
    // one of 10: cutting 1 byte breaks the last and leaves 5 x 18 = 90, cutting 4 removes two and
    // leaves 72. The 20-bit Huffman code needs three stream bytes, so one byte fails and three
    // give one 'a'. Stream byte 0xE0 starts with three one-bits, and the second digram would
    // already bring the output to 4 of 3 bytes.
    return {
        // The header against the two buffers, for every kind.
        {"run-length shorter than a header", rl, 15, n, -1, ""},
        {"Huffman total above the source length", hf, hfSize - 1, n, -1, ""},
        {"sliding window total above the source length", sl, slSize - 1, n, -1, ""},
        {"total below 16", buffer(3, 0, {}, 15), 16, 0, -1, ""},
        {"run-length length above the capacity", rl, rlSize, n - 1, -1, ""},
        {"Huffman length above the capacity", hf, hfSize, n - 1, -1, ""},
        {"sliding window length above the capacity", sl, slSize, n - 1, -1, ""},
        {"uncompressed length 2^32 - 1", buffer(1, 0xFFFFFFFF, {3, 'a', 'b', 'c'}), 20, 1 << 20, -1, ""},

        // Run-length items.
        {"item 0, 2", buffer(1, 10, {2, 'a', 'b', 0, 2, 'c'}), -1, 10, -1, R},
        {"item 0, 1, 2", buffer(1, 10, {0, 1, 2, 'a', 'b'}), -1, 10, -1, R},
        {"literal run past the total", buffer(1, 10, {5, 'a', 'b'}), -1, 10, -1, R},
        {"byte run past the length", buffer(1, 10, {0, 20, 'a'}), -1, 10, -1, R},
        {"quad run past the length", buffer(1, 10, {0, 1, 1, 3, 'a', 'b', 'c', 'd'}), -1, 10, -1, R},
        {"escape cut at the end", buffer(1, 10, {3, 'a', 'b', 'c', 0}), -1, 10, -1, R},
        {"pair run cut", buffer(1, 10, {0, 1, 5, 'a'}), -1, 10, -1, R},
        {"triple run cut", buffer(1, 10, {0, 1, 0, 3, 'a', 'b'}), -1, 10, -1, R},
        {"end item stops early", buffer(1, 6, {3, 'a', 'b', 'c', 0, 0, 3, 'x', 'y', 'z'}), -1, 6, 3, ""},
        {"run-length cut between items", cutShort(runLength, a300, 3), -1, 300, 255, ""},

        // Huffman table and stream.
        {"Huffman table past the end", buffer(2, 4, {5, 'a', 1, 0x00}), -1, 4, -1, H},
        {"Huffman code bytes past the end", buffer(2, 4, {1, 'a', 200, 0x00}), -1, 4, -1, H},
        {"Huffman pair count missing", buffer(2, 4, {1, 'a', 1, 0x00}), -1, 4, -1, H},
        {"Huffman pair entry past the end", buffer(2, 4, {1, 'a', 1, 0x00, 1, 'a', 'a'}), -1, 4, -1, H},
        {"Huffman stream ends early", cutShort(huffman, text, 3), -1, n, -1, H},
        {"Huffman stream of a long code ends early", buffer(2, 1, {1, 'a', 20, 0, 0, 0, 0, 0x00}), -1, 1, -1,
         H},
        {"Huffman long code", buffer(2, 1, {1, 'a', 20, 0, 0, 0, 0, 0, 0, 0}), -1, 1, 1, ""},
        {"Huffman bits match no code", buffer(2, 4, {2, 'a', 2, 0x00, 'b', 2, 0x40, 0, 0xFF}), -1, 4, -1, H},
        {"Huffman digram past the length", buffer(2, 3, {1, 'a', 1, 0x00, 1, 'a', 'a', 1, 0x80, 0xE0}), -1, 3,
         -1, H},
        {"Huffman empty output", buffer(2, 0, {1, 'a', 1, 0x00, 0}), -1, 0, 0, ""},

        // Sliding-window items.
        {"reference past the length", buffer(3, 2, {0x00, 0xDC, 0xFF}), -1, 2, -1, S},
        {"literal past the length", buffer(3, 1, {0xFF, 'a', 'b'}), -1, 1, -1, S},
        {"sliding window cut inside a reference", cutShort(slide, Bytes(100, 0), 1), -1, 100, 90, S},
        {"sliding window cut between references", cutShort(slide, Bytes(100, 0), 4), -1, 100, 72, S},
    };
}

class PackletDamaged : public MessageCapture {};

TEST_F(PackletDamaged, EachBufferGivesItsFailureAndNothingWorse)
{
    // One object serves all cases, so state left behind by a failed decode can show up in a later
    // case.
    QCompress q;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const long srcLength = c.srcLength < 0 ? static_cast<long>(c.src.size()) : c.srcLength;
        // Copying just the passed bytes makes the allocation end where the caller's claim ends; in
        // the longer original, a read past srcLength would still hit valid memory.
        const Bytes src(c.src.begin(), c.src.begin() + srcLength);
        // For a capacity of 0 data() may be null, and the empty Huffman output must still give 0
        // rather than -1.
        Bytes dst(static_cast<size_t>(c.capacity));
        // Messages add up over calls, so they are dropped before each decode.
        messages.clear();
        const long got = q.AutoDeCompress(dst.data(), c.capacity, src.data(), srcLength);
        EXPECT_EQ(got, c.expected);
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty());
        } else {
            // Comparing the whole list also catches a message reported twice.
            EXPECT_EQ(messages, std::vector<std::string>{c.message});
        }
    }
}

TEST(PackletMessages, DefaultHandlerWritesTheTextToStderr)
{
    // An empty handler selects the default one.
    packlet::SetMessageHandler({});
    QCompress q;
    // A run of 2 is refused as an item. The header itself is consistent and its length of 10 fits
    // dst, so the decode gets far enough to report the message.
    const Bytes b = buffer(1, 10, {0, 2, 'c'});
    uint8_t dst[10];
    testing::internal::CaptureStderr();
    EXPECT_EQ(q.AutoDeCompress(dst, 10, b.data(), static_cast<long>(b.size())), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), runLengthMessage + "\n");
}

}  // namespace
}  // namespace packlet::test
