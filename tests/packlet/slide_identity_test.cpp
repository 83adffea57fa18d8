// The sliding-window coder against the same tree walk written plainly from its rules: the bytes must be
// the same on every kind of input, since the tree's shape decides which of several equal matches is sent.
#include <gtest/gtest.h>

#include <packlet/packlet.h>

#include <algorithm>

#include "plain_slide.h"
#include "test_data.h"

namespace packlet::test {
namespace {

Bytes slide(QCompress& q, const Bytes& in)
{
    Bytes out(in.size());
    const long n = q.QSlide(out.data(), in.data(), static_cast<long>(in.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// Periodic bytes: matches of every length up to the maximum, strings equal over all 18 bytes (which
// replace the older node) and window wrap-around.
Bytes periodic(size_t size, size_t period)
{
    Bytes out(size);
    for (size_t i = 0; i < size; ++i)
        out[i] = static_cast<uint8_t>("abcdefghijklmnopqrstuvwxyz0123"[i % period] ^ (i / 5000 % 3));
    return out;
}

TEST(PackletSlideIdentity, SameBytesAsThePlainTreeWalk)
{
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"18 bytes", hexText(18)},
        {"35 zero bytes", Bytes(35, 0)},
        {"equal bytes over the window", Bytes(10000, 0x5A)},
        {"period 1 to 30",
         [] {
             Bytes all;
             for (size_t p = 1; p <= 30; ++p) {
                 const Bytes part = periodic(3000 + 37 * p, p);
                 all.insert(all.end(), part.begin(), part.end());
             }
             return all;
         }()},
        {"random", randomBytes(50000, 3)},
        {"random over a small alphabet",
         [] {
             Bytes b = randomBytes(60000, 5);
             for (auto& c : b)
                 c = static_cast<uint8_t>('a' + c % 3);
             return b;
         }()},
        {"hex text", hexText(120000)},
        {"CP932 text", cp932Text(120000)},
        {"long runs", longRuns(120000)},
        {"all byte values skewed", skewedAllBytes(80000)},
        {"mixed text", mixedText(120000)},
        {"English text", repeat("The quick brown fox jumps over the lazy dog. ", 2000)},
    };
    QCompress q;
    for (const auto& c : cases) {
        // Every length cut at a few places, so that the input ends inside a match too.
        for (size_t cut : {size_t{0}, size_t{1}, size_t{7}, size_t{17}}) {
            if (c.data.size() <= cut) continue;
            const Bytes in(c.data.begin(), c.data.end() - static_cast<long>(cut));
            const Bytes got = slide(q, in), want = plainSlide(in);
            const auto differ = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
            EXPECT_TRUE(got == want) << c.name << ", " << in.size() << " bytes: " << got.size() << " against "
                                     << want.size() << " bytes out, first difference at "
                                     << (differ.first - got.begin());
        }
    }
}

}  // namespace
}  // namespace packlet::test
