// Every coder over inputs of many sizes and kinds: the result is within its limit and decodes back,
// through AutoDeCompress and through the reference decoder.
#include <gtest/gtest.h>

#include <packlet/packlet.h>

#include <thread>

#include "coders.h"
#include "message_capture.h"
#include "reference_decoder.h"

namespace packlet::test {
namespace {

// Any allows either outcome, Shrinks demands a positive result and NoGain a result of 0. Whatever
// is encoded must still decode back.
enum class Expect { Any, Shrinks, NoGain };

struct Input {
    std::string name;
    Bytes data;
    // Indexed like allCoders, so the two orders must stay the same.
    Expect expect[3];  // run-length, Huffman, sliding window
};

std::vector<Input> inputs()
{
    constexpr Expect A = Expect::Any, S = Expect::Shrinks, N = Expect::NoGain;
    std::vector<Input> list = {
        {"one byte", Bytes(1, 'x'), {N, N, N}},
        {"17 bytes", Bytes(17, 'x'), {N, N, N}},
    };
    // The sizes sit on both sides of small limits and of the 4096-byte window. Huffman has to gain
    // on hex text only at the three large sizes, since its table weighs too much on short input.
    for (size_t size : {18, 19, 34, 35, 4095, 4096, 4097})
        list.push_back({"hex text of " + std::to_string(size), hexText(size), {A, size > 4000 ? S : A, A}});
    for (size_t size : {18, 19, 34, 35, 4096})
        list.push_back({"equal bytes of " + std::to_string(size), Bytes(size, 0x5A), {A, A, A}});
    list.push_back({"random 4096", randomBytes(4096), {N, N, N}});
    list.push_back({"random 1 MiB", randomBytes(1 << 20), {N, N, N}});
    list.push_back({"long runs", longRuns(300000), {S, S, S}});
    list.push_back({"hex text", hexText(200000), {A, S, S}});
    list.push_back({"CP932 text", cp932Text(200000), {A, S, S}});
    list.push_back({"all byte values skewed", skewedAllBytes(200000), {A, S, A}});
    list.push_back({"English text", repeat("The quick brown fox jumps over the lazy dog. ", 900), {A, S, S}});
    return list;
}

class PackletRoundTrip : public MessageCapture {};

TEST_F(PackletRoundTrip, EveryCoderDecodesBackExactly)
{
    QCompress q;
    for (const Input& input : inputs()) {
        for (int c = 0; c < 3; ++c) {
            const Coder& coder = allCoders[c];
            SCOPED_TRACE(input.name + " / " + coder.name);
            const Encoded e = encodeWith(q, coder, input.data);
            const long len = static_cast<long>(input.data.size());
            // A result of 0 means that the coder found no gain and there is nothing to decode,
            // hence the continue further down.
            if (input.expect[c] == Expect::NoGain) {
                EXPECT_EQ(e.result, 0);
            } else if (input.expect[c] == Expect::Shrinks) {
                EXPECT_GT(e.result, 0);
            }
            if (e.result <= 0) continue;
            EXPECT_LE(e.result, len);
            // The sliding window (kind 3) may return exactly the input's length, while the other
            // two must come out strictly shorter.
            if (coder.kind != 3) {
                EXPECT_LT(e.result, len);
            }

            Bytes out(input.data.size());
            EXPECT_EQ(q.AutoDeCompress(out.data(), len, e.buffer.data(), e.result), len);
            EXPECT_EQ(out, input.data);
            // Checked apart from AutoDeCompress, since an encoder and decoder of the same library
            // could share a mistake and still agree.
            EXPECT_EQ(referenceDecode(e.buffer), input.data);
        }
    }
    // Checked after all inputs: decoding sound data must not report anything.
    EXPECT_TRUE(messages.empty());
}

TEST_F(PackletRoundTrip, OutputIsTheSameOnEveryCall)
{
    // The sliding window keeps bytes of earlier calls unless each call clears it.
    QCompress q;
    const Bytes shortText = hexText(40);
    const Encoded first = encodeWith(q, slide, shortText);
    // Run just for its effect on the object: it pushes 10000 unrelated bytes through the coder
    // before the short text is encoded again.
    encodeWith(q, slide, randomBytes(10000, 9));
    EXPECT_EQ(encodeWith(q, slide, shortText).buffer, first.buffer);
    // A new object has no earlier calls behind it, so this also shows that the first result did
    // not depend on history.
    QCompress fresh;
    EXPECT_EQ(encodeWith(fresh, slide, shortText).buffer, first.buffer);
}

TEST_F(PackletRoundTrip, DecodersNeedOnlyTheUncompressedLength)
{
    const Bytes text = mixedText(10000);
    QCompress q;
    for (const Coder& c : allCoders) {
        const Encoded e = encodeWith(q, c, text);
        // Stops the test here, because the decodes below need a real encoded buffer.
        ASSERT_GT(e.result, 0) << c.name;
        Bytes out(text.size());
        EXPECT_EQ((q.*c.decode)(out.data(), static_cast<long>(out.size()), e.buffer.data(), e.result),
                  static_cast<long>(text.size()))
            << c.name;
        // An output length one byte short must give -1, not a truncated result counted as success.
        EXPECT_EQ((q.*c.decode)(out.data(), static_cast<long>(out.size()) - 1, e.buffer.data(), e.result), -1)
            << c.name;
    }
}

TEST_F(PackletRoundTrip, ObjectsOnSeveralThreadsAreIndependent)
{
    const Bytes text = mixedText(100000);
    QCompress q;
    // Encoded on the main thread before the others start; the threads only read it.
    std::vector<Bytes> expected;
    for (const Coder& c : allCoders)
        expected.push_back(encodeWith(q, c, text).buffer);
    // One int per thread, so each thread writes its own element and no lock is needed.
    std::vector<int> good(4, 0);
    std::vector<std::thread> threads;
    for (int n = 0; n < 4; ++n) {
        // n is captured by value because the loop goes on changing it while the thread runs; the
        // other captures are references, and stay valid because the threads are joined before the
        // test ends.
        threads.emplace_back([&, n] {
            QCompress own;  // on this thread's stack
            for (int round = 0; round < 3; ++round) {
                for (int c = 0; c < 3; ++c) {
                    const Encoded e = encodeWith(own, allCoders[c], text);
                    Bytes out(text.size());
                    const long got = own.AutoDeCompress(out.data(), static_cast<long>(out.size()),
                                                        e.buffer.data(), e.result);
                    // The condition adds 1 when the encoded bytes, the returned length and the
                    // decoded bytes are all right, and 0 otherwise.
                    good[n] +=
                        e.buffer == expected[c] && got == static_cast<long>(text.size()) && out == text;
                }
            }
        });
    }
    for (auto& t : threads)
        t.join();
    // Three rounds of three coders make 9 per thread. The counts are compared after the joins, on
    // the main thread.
    EXPECT_EQ(good, std::vector<int>(4, 9));
}

}  // namespace
}  // namespace packlet::test
