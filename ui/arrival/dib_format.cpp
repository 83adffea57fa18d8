/*
 * Checks the bytes of a bitmap file and converts its pixels to 32-bit colours. ParseDib tests each
 * size and offset before relying on it and copies header and bits into a DibData only once
 * everything fits. DibColor and DibPixels then work on that copy alone, so the file's bytes are no
 * longer needed.
 */
#include "ui/arrival/dib_format.h"

#include <cstring>

namespace arrival {

namespace {

constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kOpaque = 0xFF000000u;

std::uint16_t U16(const std::uint8_t* p)
{
    // Values are put together byte by byte, so neither the alignment of p nor the byte order of
    // the machine matters.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::int32_t S32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(U32(p));
}

bool KnownBitCount(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

int DefaultColors(int bits)
{
    // One entry for each possible index, such as 16 for 4 bits; deeper pixels hold their colour
    // themselves and need no table.
    return bits <= 8 ? 1 << bits : 0;
}

// Bytes of one row: bits per pixel times width rounded up to whole 32-bit words.
std::uint64_t RowBytes(std::int32_t width, int bits)
{
    // 10 pixels of 24 bits are 240 bits: (240 + 31) / 32 = 8 words, or 32 bytes.
    return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bits) + 31) / 32 * 4;
}

}  // namespace

DibStatus ParseDib(std::span<const std::uint8_t> file, DibData& out)
{
    // Cleared before the first check, so every failure leaves out empty.
    out = DibData{};
    if (file.size() < kDibFileHeaderBytes) return DibStatus::TooShort;
    if (U16(file.data()) != kDibMagic) return DibStatus::NotBitmap;
    if (file.size() > kDibMaxFileBytes) return DibStatus::Damaged;

    const std::uint64_t pixelOffset = U32(file.data() + 10);
    // This must pass before the info header is read: it proves that both headers lie inside the
    // file. It also keeps the subtraction on headerBytes from wrapping.
    if (pixelOffset < kDibFileHeaderBytes + kDibInfoHeaderBytes || pixelOffset > file.size())
        return DibStatus::Damaged;
    const std::uint8_t* info = file.data() + kDibFileHeaderBytes;
    const std::uint64_t headerBytes = pixelOffset - kDibFileHeaderBytes;

    const std::uint32_t infoSize = U32(info);
    const std::int32_t width = S32(info + 4);
    const std::int32_t height = S32(info + 8);
    const int bitCount = U16(info + 14);
    const std::uint32_t compression = U32(info + 16);
    const std::uint32_t sizeImage = U32(info + 20);
    const std::uint32_t clrUsed = U32(info + 32);

    if (infoSize < kDibInfoHeaderBytes || infoSize > headerBytes) return DibStatus::Damaged;
    // Refusing a negative height also refuses bitmaps stored from the top down, so DibPixels can
    // rely on bottom-up rows.
    if (width <= 0 || width > kDibMaxDimension || height <= 0 || height > kDibMaxDimension)
        return DibStatus::Damaged;
    if (!KnownBitCount(bitCount) || compression != kCompressionNone) return DibStatus::Damaged;

    const std::uint64_t needed = RowBytes(width, bitCount) * static_cast<std::uint64_t>(height);
    // The size field may be 0, and then the computed size counts. A larger stated size is accepted
    // if the file holds that many bytes.
    const std::uint64_t imageSize = sizeImage != 0 ? sizeImage : needed;
    if (imageSize < needed || imageSize > file.size() - pixelOffset) return DibStatus::Damaged;

    const std::uint64_t colors = clrUsed != 0 ? clrUsed : static_cast<std::uint64_t>(DefaultColors(bitCount));
    // The whole colour table must end before the pixels begin, which is what lets DibColor read
    // any entry below colors without a check.
    if (colors > static_cast<std::uint64_t>(kDibMaxColors) || infoSize + colors * 4 > headerBytes)
        return DibStatus::Damaged;

    out.header.assign(info, info + headerBytes);
    out.bits.assign(file.data() + pixelOffset, file.data() + pixelOffset + imageSize);
    // The copied header starts at the info header, so the table's offset within it is simply
    // infoSize.
    out.colorTable = infoSize;
    out.imageSize = static_cast<std::uint32_t>(imageSize);
    out.colors = static_cast<int>(colors);
    out.width = width;
    out.height = height;
    out.bitCount = bitCount;
    return DibStatus::Ok;
}

std::uint32_t DibColor(const DibData& dib, int i)
{
    // An entry holds blue, green, red and an unused byte; i must be below dib.colors.
    const std::uint8_t* q = dib.header.data() + dib.colorTable + static_cast<std::size_t>(i) * 4;
    return kOpaque | (static_cast<std::uint32_t>(q[2]) << 16) | (static_cast<std::uint32_t>(q[1]) << 8) | q[0];
}

std::vector<std::uint32_t> DibPixels(const DibData& dib)
{
    std::vector<std::uint32_t> out;
    if (dib.width <= 0 || dib.height <= 0) return out;
    const std::size_t w = static_cast<std::size_t>(dib.width), h = static_cast<std::size_t>(dib.height);
    const std::size_t stride = static_cast<std::size_t>(RowBytes(dib.width, dib.bitCount));
    // Too few bits for the stated size give an empty result instead of a read past the end.
    if (dib.bits.size() < stride * h) return out;
    out.resize(w * h);
    // A pixel may name an entry the table lacks, such as index 200 with 16 colours; it becomes
    // opaque black.
    auto indexed = [&](int index) { return index < dib.colors ? DibColor(dib, index) : kOpaque; };
    for (std::size_t row = 0; row < h; ++row) {
        const std::uint8_t* src = dib.bits.data() + (h - 1 - row) * stride;  // rows are stored bottom-up
        std::uint32_t* dst = out.data() + row * w;
        for (std::size_t x = 0; x < w; ++x) {
            switch (dib.bitCount) {
            // The leftmost pixel is in the highest bit: x = 9 reads byte 1 shifted by 6. With 4
            // bits the even x takes the upper half of the byte.
            case 1: dst[x] = indexed((src[x / 8] >> (7 - x % 8)) & 1); break;
            case 4: dst[x] = indexed((src[x / 2] >> (x % 2 ? 0 : 4)) & 0xF); break;
            case 8: dst[x] = indexed(src[x]); break;
            case 16: {
                const std::uint16_t v = U16(src + x * 2);  // 5-5-5
                // Repeating the top bits at the bottom spreads 0 to 31 over the full range: 31
                // becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132.
                const auto five = [](unsigned c) { return static_cast<std::uint32_t>((c << 3) | (c >> 2)); };
                dst[x] = kOpaque | (five((v >> 10) & 31) << 16) | (five((v >> 5) & 31) << 8) | five(v & 31);
                break;
            }
            case 24: dst[x] = kOpaque | (src[x * 3 + 2] << 16) | (src[x * 3 + 1] << 8) | src[x * 3]; break;
            // ParseDib lets only 32 bits reach this case; the fourth byte is ignored and the pixel
            // made opaque.
            default: dst[x] = kOpaque | (src[x * 4 + 2] << 16) | (src[x * 4 + 1] << 8) | src[x * 4]; break;
            }
        }
    }
    return out;
}

}  // namespace arrival
