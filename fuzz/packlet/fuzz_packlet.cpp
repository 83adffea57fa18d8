// Decodes arbitrary data and round-trips it through the coders.
// PACKLET_FUZZ_KIND 1 to 3: the input is a 2-byte big-endian uncompressed length and a payload of that
// kind; 0: the input is a whole buffer for AutoDeCompress.
#include <packlet/packlet.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using Encode = long (QCompress::*)(uint8_t*, const uint8_t*, long);
using Decode = long (QCompress::*)(uint8_t*, long, const uint8_t*, long);

// Both tables are indexed by kind - 1, so their order has to match the kinds 1 to 3.
constexpr Encode encoders[] = {&QCompress::QRunLength, &QCompress::QHuffman, &QCompress::QSlide};
constexpr Decode decoders[] = {&QCompress::QDeRunLength, &QCompress::QDeHuffman, &QCompress::QDeSlide};

// Buffers of exactly the size asked, so that the sanitizer sees every overrun.
std::unique_ptr<uint8_t[]> exact(size_t size)
{
    return std::unique_ptr<uint8_t[]>(new uint8_t[size == 0 ? 1 : size]);
}

// The packed buffer is no larger than the input and the encoder is not told its size, so an
// encoder that writes more shows up as an overrun. A result of zero or less counts as not packed
// and ends the check.
void roundTrip(QCompress& q, int kind, const uint8_t* data, size_t size)
{
    const long len = static_cast<long>(size);
    auto packed = exact(size);
    const long total = (q.*encoders[kind - 1])(packed.get(), data, len);
    if (total <= 0) return;
    auto unpacked = exact(size);
    if (q.AutoDeCompress(unpacked.get(), len, packed.get(), total) != len ||
        std::memcmp(unpacked.get(), data, size) != 0)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (packlet::SetMessageHandler([](const std::string&) {}), true);
    (void)quiet;
    static QCompress q;
    const int kind = PACKLET_FUZZ_KIND;

    if (kind == 0) {
        // The length read from the input is used only from 0 to 1 MiB, which bounds the
        // allocation. Otherwise the capacity comes from the input size: 5000 bytes give 904.
        const long wanted = q.GetSrcLength(data, static_cast<long>(size));
        const long capacity = wanted >= 0 && wanted <= (1 << 20) ? wanted : static_cast<long>(size % 4096);
        auto dst = exact(static_cast<size_t>(capacity));
        auto src = exact(size);
        std::memcpy(src.get(), data, size);
        q.AutoDeCompress(dst.get(), capacity, src.get(), static_cast<long>(size));
        for (int k = 1; k <= 3; ++k)
            roundTrip(q, k, data, size);
        return 0;
    }

    if (size < 2) return 0;
    // The two bytes give 0 to 65535; 1 and 44 mean 300.
    const long outLength = data[0] << 8 | data[1];
    // A 16-byte header replaces the two length bytes, so an input of 10 bytes makes a buffer of
    // 24.
    const size_t total = 16 + size - 2;
    auto src = exact(total);
    uint8_t* header = src.get();
    std::memcpy(header, "QSCo\x01\x00\x00", 7);
    header[7] = static_cast<uint8_t>(kind);
    header[8] = header[9] = 0;
    header[10] = data[0];
    header[11] = data[1];
    // Writes the total length with the highest byte first: 24 becomes 0, 0, 0, 24.
    for (int i = 0; i < 4; ++i)
        header[12 + i] = static_cast<uint8_t>(total >> (24 - 8 * i));
    std::memcpy(src.get() + 16, data + 2, size - 2);
    auto dst = exact(static_cast<size_t>(outLength));
    const long got = (q.*decoders[kind - 1])(dst.get(), outLength, src.get(), static_cast<long>(total));
    // Damaged payloads may give less or an error; only a result beyond the destination size fails.
    if (got > outLength) __builtin_trap();
    roundTrip(q, kind, data, size);
    return 0;
}
