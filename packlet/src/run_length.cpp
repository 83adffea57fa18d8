// Run-length coder (kind 1). Payload items:
//   n (1..255), n bytes          literal run
//   0, n, b                      n copies of b
//   0, 1, n, b1 b2               n copies of a pair (n >= 3; 0 and 1 select the next two forms)
//   0, 1, 0, n, b1 b2 b3         n copies of a triple
//   0, 1, 1, n, b1 b2 b3 b4      n copies of a quad
//   0, 0                         end
// The sequences 0, 2 and 0, 1, 2 are invalid.
#include <packlet/packlet.h>

#include <cstring>

#include "buffer_format.h"
#include "tables.h"

using namespace packlet::detail;

struct QCompress::RunCursor {
    const uint8_t* src;
    long len;
    long pos;
    uint8_t* dst;
    long out;
};

namespace {

constexpr long MaxCount = 255;

// True when the width-byte pattern at p repeats twice right after it.
bool repeatsTwice(const uint8_t* p, int width)
{
    return std::memcmp(p, p + width, width) == 0 && std::memcmp(p, p + 2 * width, width) == 0;
}

}  // namespace

// Writes the count bytes just before the input position as literal runs of at most 255 bytes.
int QCompress::ClearThrough(RunCursor& cur, long count)
{
    const uint8_t* from = cur.src + cur.pos - count;
    while (count > 0) {
        const long n = count < MaxCount ? count : MaxCount;
        if (cur.out + 1 + n >= cur.len) return 1;
        cur.dst[cur.out] = static_cast<uint8_t>(n);
        std::memcpy(cur.dst + cur.out + 1, from, n);
        cur.out += 1 + n;
        from += n;
        count -= n;
    }
    return 0;
}

// Measures the run of the width-byte pattern at the input position and writes its item.
int QCompress::ProcessRun(RunCursor& cur, int width)
{
    const uint8_t* pattern = cur.src + cur.pos;
    long n = 3;
    while (n < MaxCount && cur.pos + (n + 1) * width <= cur.len &&
           std::memcmp(pattern + n * width, pattern, width) == 0)
        ++n;

    static constexpr uint8_t prefix[5][3] = {{}, {0}, {0, 1}, {0, 1, 0}, {0, 1, 1}};
    static constexpr int prefixLength[5] = {0, 1, 2, 3, 3};
    const long itemSize = prefixLength[width] + 1 + width;
    if (cur.out + itemSize >= cur.len) return 1;
    uint8_t* out = cur.dst + cur.out;
    std::memcpy(out, prefix[width], prefixLength[width]);
    out[prefixLength[width]] = static_cast<uint8_t>(n);
    std::memcpy(out + prefixLength[width] + 1, pattern, width);
    cur.out += itemSize;
    cur.pos += n * width;
    return 0;
}

long QCompress::QRunLength(uint8_t* dst, const uint8_t* src, long len)
{
    if (len < 1 || len > MaxLength || dst == nullptr || src == nullptr) return -1;
    if (len <= 17) return 0;
    startHeader(dst, KindRunLength, len);
    RunCursor cur{src, len, 0, dst, HeaderSize};
    long pending = 0;
    while (cur.pos < len) {
        const long left = len - cur.pos;
        if (left < 3) {
            pending += left;
            cur.pos = len;
            break;
        }
        int width = 0;
        for (int w = 1; w <= 4 && left >= 3 * w; ++w) {
            if (repeatsTwice(src + cur.pos, w)) {
                width = w;
                break;
            }
        }
        if (width != 0) {
            if (ClearThrough(cur, pending) != 0 || ProcessRun(cur, width) != 0) return 0;
            pending = 0;
            continue;
        }
        ++cur.pos;
        if (++pending == MaxCount) {
            if (ClearThrough(cur, pending) != 0) return 0;
            pending = 0;
        }
    }
    if (ClearThrough(cur, pending) != 0) return 0;
    finishHeader(dst, cur.out);
    return cur.out;
}

long QCompress::QDeRunLength(uint8_t* dst, long dstCapacity, const uint8_t* src, long srcLength)
{
    Payload in;
    if (!openPayload(dst, dstCapacity, src, srcLength, KindRunLength, in)) return -1;
    const uint8_t* p = in.data;
    const uint8_t* const end = in.data + in.size;
    long out = 0;
    auto damaged = [] {
        // "おっと(in QCompress::QDeRunLength)"
        showMessage("\x82\xa8\x82\xc1\x82\xc6(in QCompress::QDeRunLength)");
        return -1L;
    };

    while (p < end) {
        if (*p != 0) {
            const long n = *p++;
            if (end - p < n || in.outLength - out < n) return damaged();
            std::memcpy(dst + out, p, n);
            p += n;
            out += n;
            continue;
        }
        // An escape: find the pattern width and the count.
        if (end - p < 2) return damaged();
        int width;
        long skip;
        if (p[1] == 0) {
            break;
        } else if (p[1] == 2) {
            return damaged();
        } else if (p[1] != 1) {
            width = 1;
            skip = 1;
        } else if (end - p < 3) {
            return damaged();
        } else if (p[2] == 2) {
            return damaged();
        } else if (p[2] >= 3) {
            width = 2;
            skip = 2;
        } else {
            width = p[2] == 0 ? 3 : 4;
            skip = 3;
        }
        if (end - p < skip + 1 + width) return damaged();
        const long n = p[skip];
        const uint8_t* pattern = p + skip + 1;
        if ((in.outLength - out) / width < n) return damaged();
        for (long i = 0; i < n; ++i, out += width)
            std::memcpy(dst + out, pattern, width);
        p = pattern + width;
    }
    return out;
}
