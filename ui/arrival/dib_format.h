// The bitmap file format the arrival pictures are stored in, read without trusting it: every offset,
// size, count and dimension is checked against the file and a cap before anything is taken from it.
// Standard C++ only, so a fuzz target can drive it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace arrival {

inline constexpr std::size_t kDibFileHeaderBytes = 14;
inline constexpr std::size_t kDibInfoHeaderBytes = 40;
inline constexpr std::uint16_t kDibMagic = 19778;  // "BM"
// Caps far above the program's own pictures (600 x 196 at most).
inline constexpr std::int32_t kDibMaxDimension = 8192;
inline constexpr std::size_t kDibMaxFileBytes = 64u << 20;
inline constexpr int kDibMaxColors = 256;

enum class DibStatus {
    Ok,
    TooShort,   // fewer bytes than the file header
    NotBitmap,  // the file does not begin with "BM"
    Damaged,    // a header field does not fit the file or the caps
};

// What a bitmap file holds: the information header with its colour table, and the pixel bits.
struct DibData {
    std::vector<std::uint8_t> header;  // the bytes between the file header and the pixel offset
    std::vector<std::uint8_t> bits;    // imageSize bytes of pixels, rows bottom-up
    std::size_t colorTable = 0;        // offset of the colour table in header
    std::uint32_t imageSize = 0;
    int colors = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    int bitCount = 0;
};

// Parses a whole file. On any status but Ok, out is left empty.
DibStatus ParseDib(std::span<const std::uint8_t> file, DibData& out);

// The colour-table entry i as 0xAARRGGBB with alpha 255 (i < colors).
std::uint32_t DibColor(const DibData& dib, int i);

// The pixels as 0xAARRGGBB, width * height of them, top row first. A colour index beyond the
// table gives black.
std::vector<std::uint32_t> DibPixels(const DibData& dib);

}  // namespace arrival
