// Sliding-window decoder (kind 3). The window is the output itself: window position (4078 + i) mod 4096
// holds output byte i once written, and zero before, so references copy from earlier output.
#include <packlet/packlet.h>

#include <cstring>

#include "buffer_format.h"
#include "tables.h"

using namespace packlet::detail;

namespace {

void copy8(uint8_t* to, const uint8_t* from)
{
    uint64_t word;
    std::memcpy(&word, from, sizeof word);
    std::memcpy(to, &word, sizeof word);
}

}  // namespace

long QCompress::QDeSlide(uint8_t* dst, long dstCapacity, const uint8_t* src, long srcLength)
{
    Payload in;
    if (!openPayload(dst, dstCapacity, src, srcLength, KindSlide, in)) return -1;
    const uint8_t* p = in.data;
    const uint8_t* const end = in.data + in.size;
    const long limit = in.outLength;
    long out = 0;
    unsigned flags = 0;
    for (;;) {
        flags >>= 1;
        if ((flags & 0x100) == 0) {
            if (p == end) break;
            flags = *p++ | 0xff00u;
        }
        if (flags & 1) {
            if (p == end) break;
            if (out == limit) {
                showMessage("Oops!");
                return -1;
            }
            dst[out++] = *p++;
            continue;
        }
        if (end - p < 2) break;
        const int position = p[0] | (p[1] & 0xf0) << 4;
        const long length = (p[1] & 0x0f) + SlideThreshold + 1;
        p += 2;
        if (limit - out < length) {
            showMessage("Oops!");
            return -1;
        }
        const int r = (SlideN - SlideF + out) & (SlideN - 1);
        const int d = (r - position) & (SlideN - 1);
        const long distance = d == 0 ? SlideN : d;
        if (out >= distance && distance >= 8 && limit - out >= 24) {
            // Eight bytes at a time, each word read only after it was written whole: 24 bytes, of which
            // the ones past the match are written again by the items that follow.
            uint8_t* to = dst + out;
            const uint8_t* from = to - distance;
            for (int k = 0; k < 24; k += 8)
                copy8(to + k, from + k);
            out += length;
            continue;
        }
        if (out >= distance && distance >= length) {
            std::memcpy(dst + out, dst + out - distance, length);
            out += length;
            continue;
        }
        for (long k = 0; k < length; ++k, ++out)
            dst[out] = out >= distance ? dst[out - distance] : 0;
    }
    if (out != limit) showMessage("Oops!");
    return out;
}
