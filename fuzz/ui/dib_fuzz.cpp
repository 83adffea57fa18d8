// Bitmap files of any content: the reader either refuses them or yields pixels within its buffers.
#include <cstddef>
#include <cstdint>

#include "ui/arrival/dib_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    arrival::DibData dib;
    if (arrival::ParseDib({data, size}, dib) != arrival::DibStatus::Ok) {
        if (!dib.header.empty() || !dib.bits.empty()) __builtin_trap();
        return 0;
    }
    const auto pixels = arrival::DibPixels(dib);
    if (pixels.size() != static_cast<std::size_t>(dib.width) * static_cast<std::size_t>(dib.height)) __builtin_trap();
    for (int i = 0; i < dib.colors; ++i) (void)arrival::DibColor(dib, i);
    return 0;
}
